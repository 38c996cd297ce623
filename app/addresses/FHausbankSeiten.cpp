// The payment pages of the house-bank dialog: formats, identifiers and line limits of the
// payment files, the names of the files (typed, picked or built automatically), the Swiss
// identifiers, and the two settings of the statement automation that live outside the house bank.

#include "app/addresses/FHausbankD.h"
#include "app/addresses/FHausbankSeiten.h"

#include "app/masterdata/FVZOptionen.h"
#include "app/services/FSystemInfoD.h"
#include "app/services/QxrLibText.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/services/EBankingOrdner.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/FEnumB.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/SelectDirectory.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

// Builds the payment pages of the dialog and keeps their fields consistent. The country decides
// through zahlungsverkehrEinrichten which format, lengths and identifiers apply; a change of the
// format text then runs formatGeaendert, which reads the format id from the record and shows or
// locks dependent fields. nachRefresh fills the controls that nachRestore and
// einstellungenSchreiben carry back by hand, and fRefresh keeps loading from counting as an edit.
// On saving, DoValidate checks the typed paths, and DoSave writes the two outside settings only
// once the house bank was stored.
QAction* Auswahlknopf(TFormCustomDetail* form, QLineEdit* edit, std::function<void()> waehlen)
{
    auto* a = edit->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit2ID)), QLineEdit::TrailingPosition);
    // The action takes its name from the edit, so the edit must be named before this call:
    // "edAutoBasis" loses its first two letters and gives "acAutoBasis".
    a->setObjectName(QStringLiteral("ac") + edit->objectName().mid(2));
    a->setText(QStringLiteral("..."));
    a->setShortcut(Qt::Key_F4);
    // Several edits of one form carry F4. Limiting the shortcut to the edit with the focus keeps
    // them from competing for the key.
    a->setShortcutContext(Qt::WidgetShortcut);
    // The callback is captured by value because it runs long after this function has returned;
    // with the form as context object the connection ends when the form is destroyed.
    QObject::connect(a, &QAction::triggered, form, [form, waehlen] { TApplication::Instance().Guard(form, waehlen); });
    return a;
}

namespace {

// An empty folder stays empty: adding a separator would turn "no folder" into the root directory.
QString mitTrenner(const QString& ordner)
{
    return ordner.isEmpty() || ordner.endsWith(u'/') ? ordner : ordner + u'/';
}

// Without a loaded client the code is "0", so the callers still get a usable path element.
QString mandantCode()
{
    return QString::number(FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0);
}

// The program's folder of the electronic-banking files of all clients.
QString ebankingOrdner() { return QDir::cleanPath(EBankingOrdner::Export() + QStringLiteral("..")) + u'/'; }

// Relative names count from the installation, as the payment runs and the statement import resolve them.
QString vollerPfad(const QString& pfad) { return EBankingOrdner::VollerPfad(pfad); }

// The folder part of a typed file name, with its separator (empty when it has none).
QString ordnerVon(const QString& datei)
{
    const QString t = QString(datei).replace(u'\\', u'/');
    return t.left(t.lastIndexOf(u'/') + 1);
}

// Maps an enumerator to the id kept in fDatentraegerformat_ID: the base of the enumeration plus
// the enumerator's value. Comparisons with the record have to go through it, not through the bare
// enumerator.
int32_t formatID(TDatentraeger f) { return EIDTDatentraeger + int32_t(f); }

// The stored value is a negation: 1 means future open items are left out, and a missing entry
// counts as 1. The check box shows the opposite, so callers test for != 1.
int iniZukuenftigeOP()
{
    return CreateProgIni(QStringLiteral("Bankautomatik.ini"))->ReadInteger(QStringLiteral("Default"), QStringLiteral("KeineZukuenftigenOP"), 1);
}

// Hands the new form layout back through f. The page builders reuse one variable for it, so fields
// created after a call land in the group opened last.
QGroupBox* gruppe(QWidget* parent, QVBoxLayout* spalte, const QString& titel, QFormLayout*& f)
{
    auto* g = new QGroupBox(titel, parent);
    f = new QFormLayout(g);
    spalte->addWidget(g);
    return g;
}

} // namespace

QString TfmHausbankD::MandantExportOrdner() { return EBankingOrdner::Relativ(EBankingOrdner::Export()); }

// nachRefresh proposes this name and nachRestore recognises it by comparing text, so both must
// build it here. Code 12 gives "SEPA_Ueberweisung_12.XML" or "SEPA_Lastschrift_12.XML" behind the
// client's relative export folder.
QString TfmHausbankD::SEPAStandardDatei(bool sepaEinzug, const QString& code)
{
    return MandantExportOrdner() + (sepaEinzug ? QStringLiteral("SEPA_Lastschrift_") : QStringLiteral("SEPA_Ueberweisung_")) + code
           + QStringLiteral(".XML");
}

// The pages are inserted at the fixed positions 1, 2 and 3, so the order of these calls matters,
// and the Swiss page is addressed by its index 3 right after it is inserted.
void TfmHausbankD::seitenAnlegen()
{
    zahlungsverkehrAnlegen();
    dateienAnlegen();
    pgSchweiz = new QWidget(pcSeiten);
    pgSchweiz->setObjectName(QStringLiteral("pgSchweiz"));
    pcSeiten->insertTab(3, pgSchweiz, QStringLiteral("-> Schweiz"));
    auto* s = new QFormLayout(pgSchweiz);
    // The stored identifiers hold 7 characters: longer input would be cut off unseen.
    edIDLSV = StammTextFeld<TMkEdit>(this, s, "ID_LSV", "edIDLSV", "ID-LSV-Nummer:", 7);
    edIDIZV = StammTextFeld<TMkEdit>(this, s, "ID_IZV", "edIDIZV", "ID-IZV-Nummer:", 7);
    connect(edIDLSV, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { senderRegel(); }); });
    // The page starts hidden; formatGeaendert shows it while the record's format is dtCH.
    pcSeiten->setTabVisible(3, false);
    resize(940, 640);
}

void TfmHausbankD::zahlungsverkehrAnlegen()
{
    pgZahlungsverkehr = new QWidget(pcSeiten);
    pgZahlungsverkehr->setObjectName(QStringLiteral("pgZahlungsverkehr"));
    pcSeiten->insertTab(1, pgZahlungsverkehr, QStringLiteral("Zahlungsverkehr"));
    auto* spalten = new QHBoxLayout(pgZahlungsverkehr);
    auto* links = new QVBoxLayout;
    auto* rechts = new QVBoxLayout;
    spalten->addLayout(links, 1);
    spalten->addLayout(rechts, 1);
    QFormLayout* f = nullptr;
    gruppe(pgZahlungsverkehr, links, QStringLiteral("Summendruck bei"), f);
    cbSummendruckUeb = StammHaken(this, f, "Summendruck_Ueb", "cbSummendruckUeb", "Inlands&überweisung");
    cbSummendruckScheck = StammHaken(this, f, "Summmendruck_Scheck", "cbSummendruckScheck", "Scheck&druck");
    gruppe(pgZahlungsverkehr, links, QStringLiteral("Electronic Banking"), f);
    auto* zeile = new QWidget(pgZahlungsverkehr);
    auto* zl = new QHBoxLayout(zeile);
    zl->setContentsMargins(0, 0, 0, 0);
    edDatentraeger = new TMkSpeedEdit(zeile);
    edDatentraeger->setObjectName(QStringLiteral("edDatentraeger"));
    edDatentraeger->SetEnumBase(EIDTDatentraeger);
    edDatentraeger->setMaxLength(1);
    edDatentraeger->setMaximumWidth(60);
    edDatentraegerText = new TMkEdit(zeile);
    edDatentraegerText->setObjectName(QStringLiteral("edDatentraegerText"));
    edDatentraegerText->setReadOnly(true);
    edDatentraegerText->setFocusPolicy(Qt::NoFocus);
    zl->addWidget(edDatentraeger);
    zl->addWidget(edDatentraegerText, 1);
    auto* lbFormat = new QLabel(QStringLiteral("Datenträger-&Format:"), pgZahlungsverkehr);
    lbFormat->setBuddy(edDatentraeger);
    f->addRow(lbFormat, zeile);
    // Two signals with different duties: textEdited comes only from typing and marks the form as
    // changed, while textChanged also follows setText, so the dependent fields adapt when code
    // sets the format without making the form dirty by itself.
    connect(edDatentraeger, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    connect(edDatentraeger, &QLineEdit::textChanged, this, [this] { formatGeaendert(); });
    edDatentraeger->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] { formatWaehlen(); });
    });
    edDatentraeger->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] { formatVerlassen(); });
    });
    cbSEPAUeb = StammHaken(this, f, "SEPA_Verwenden", "cbSEPAUeb", "SEPA bevorzugen bei Überweisung");
    cbSEPAEinz = StammHaken(this, f, "Einz_SEPA_Verwenden", "cbSEPAEinz", "SEPA bevorzugen bei Einziehung");
    // SEPA is the only way left: the boxes only show it.
    cbSEPAUeb->setEnabled(false);
    cbSEPAEinz->setEnabled(false);
    cbUebSEPATrennen = StammHaken(this, f, "Ueb_SEPA_Trennen", "cbUebSEPATrennen", "In- und Ausland trennen bei SEPA-Überweisung");
    cbEinzSEPATrennen = StammHaken(this, f, "Einz_SEPA_Trennen", "cbEinzSEPATrennen", "In- und Ausland trennen bei SEPA-Einziehung");
    gruppe(pgZahlungsverkehr, links, QStringLiteral("EB-Report"), f);
    cbBegleitzettel = StammHaken(this, f, "Begleitzettel_Ueb", "cbBegleitzettel", "&Begleitzettel");
    cbZahlungsliste = StammHaken(this, f, "Zahlungsliste_Ueb", "cbZahlungsliste", "Lis&te");
    gruppe(pgZahlungsverkehr, links, QStringLiteral("&Ansprechpartner bei Bank"), f);
    edSachbearbeiter = StammTextFeld<TMkEdit>(this, f, "Sachbearbeiter", "edSachbearbeiter", "", 30);
    links->addStretch(1);

    gruppe(pgZahlungsverkehr, rechts, QStringLiteral("Maximale Anzahl Zeilen pro Einziehung-/Überweisung"), f);
    // f is captured by reference, so each call adds its row to the group that is current at that
    // moment; the last two groups opened on this page therefore need no lambda of their own.
    auto zeilen = [this, &f](const char* feld, const char* name, const char* caption) {
        auto* e = StammFeld<TMkNumericEdit>(this, f, feld, name, QString::fromUtf8(caption));
        e->SetDecimalLen(0);
        e->SetShowZero(false);
        e->setMaxLength(6);
        e->setMaximumWidth(80);
        return e;
    };
    edUebInlandZeilen = zeilen("Ueb_Inland_Zeilen", "edUebInlandZeilen", "Überweisung I&nland:");
    edUebAuslandZeilen = zeilen("Ueb_Ausland_Zeilen", "edUebAuslandZeilen", "Überweisung A&usland:");
    edEinzInlandZeilen = zeilen("Einz_Inland_Zeilen", "edEinzInlandZeilen", "Einziehung In&land:");
    edEinzAuslandZeilen = zeilen("Einz_Ausland_Zeilen", "edEinzAuslandZeilen", "Einziehung Au&sland:");
    // The row is hidden, but the field remains bound to its column like the other line limits.
    f->setRowVisible(edEinzAuslandZeilen, false);
    edScheckInlandZeilen = zeilen("Scheck_Inland_Zeilen", "edScheckInlandZeilen", "Scheck Inl&and:");
    edScheckAuslZeilen = zeilen("Scheck_Ausl_Zeilen", "edScheckAuslZeilen", "Scheck Auslan&d:");
    edUebSEPAZeilen = zeilen("Ueb_SEPA_Zeilen", "edUebSEPAZeilen", "Überweisung S&EPA:");
    edEinzSEPAZeilen = zeilen("Einz_SEPA_Zeilen", "edEinzSEPAZeilen", "Einziehung SE&PA:");
    gruppe(pgZahlungsverkehr, rechts, QStringLiteral("Edifact:"), f);
    edEBSachbearbeiter = StammTextFeld<TMkEdit>(this, f, "EB_Sachbearbeiter", "edEBSachbearbeiter", "&Kontaktperson:", 30);
    // The stored reference number holds 16 characters: more would be cut off unseen.
    edLfdNummer = StammTextFeld<TMkEdit>(this, f, "Lfd_Nummer", "edLfdNummer", "&Referenz-Nummer:", 16);
    edSenderID = StammTextFeld<TMkEdit>(this, f, "EB_Sender_ID", "edSenderID", "&Sender-Kennung:", 35);
    // The labels are kept because zahlungsverkehrEinrichten renames them by country, for example
    // to "Routing No:" for US.
    lbSenderID = qobject_cast<QLabel*>(f->labelForField(edSenderID));
    edEmpfaengerID = StammTextFeld<TMkEdit>(this, f, "EB_Empfaenger_ID", "edEmpfaengerID", "&Empfänger-Kennung:", 35);
    lbEmpfaengerID = qobject_cast<QLabel*>(f->labelForField(edEmpfaengerID));
    connect(edSenderID, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { senderRegel(); }); });
    // The country is asked when the editing ends, not when the page is built, because the user can
    // change it while the form is open.
    connect(edLfdNummer, &QLineEdit::editingFinished, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            if (iso() == u"CH")
                referenzRegel();
        });
    });
    gruppe(pgZahlungsverkehr, rechts, QStringLiteral("Standard Zahlungstext für Verwendungszweck/Zahlungsreferenz"), f);
    edUebVZ = new TStammVerweis(this, f, "edUebVZ", QStringLiteral("Überweisung:"), "Ueb_VZ_Optionen_ID", VZOptionenVerweis(), 3);
    edEinzVZ = new TStammVerweis(this, f, "edEinzVZ", QStringLiteral("Einzieher:"), "Einz_VZ_Optionen_ID", VZOptionenVerweis(), 3);
    rechts->addStretch(1);
}

void TfmHausbankD::dateienAnlegen()
{
    pgDateien = new QWidget(pcSeiten);
    pgDateien->setObjectName(QStringLiteral("pgDateien"));
    pcSeiten->insertTab(2, pgDateien, QStringLiteral("Dateien"));
    auto* v = new QVBoxLayout(pgDateien);
    QFormLayout* f = nullptr;
    gruppe(pgDateien, v, QStringLiteral("Zahlungsverkehr Einziehungs-/Überweisungsdatei (Manuell)"), f);
    // Creates one file name field together with its selection button. The action is returned
    // through knopf because autoEinrichten has to switch edit and action together.
    auto datei = [this, &f](const char* feld, const char* name, const char* caption, const char* vorsatz, const char* endung,
                            bool sepa, QAction*& knopf) {
        auto* e = StammTextFeld<TMkEdit>(this, f, feld, name, caption, 254);
        const QString v = QString::fromLatin1(vorsatz), x = QString::fromLatin1(endung);
        // The default name is put together at the click, so it carries the code the form shows
        // then: code 12 with "Inland_" and ".V3" gives "Inland_12.V3".
        knopf = Auswahlknopf(this, e, [this, e, v, x, sepa] {
            dateiWaehlen(e, v + QString::number(edCode->GetAsLongint()) + x, sepa);
        });
        return e;
    };
    edDateiUebInland = datei("Datei_Ueb_Inland", "edDateiUebInland", "Überweisung &Inland:", "Inland_", ".V3", false, acDateiUebInland);
    edDateiUebAusland =
        datei("Datei_Ueb_Ausland", "edDateiUebAusland", "Überweisung &Ausland:", "Ausland_", ".V3", false, acDateiUebAusland);
    edDateiEinzInland =
        datei("Datei_Einzieher_Inl", "edDateiEinzInland", "Einziehung &Inland:", "Einzieher_", ".V3", false, acDateiEinzInland);
    edDateiUebSEPA =
        datei("Datei_Ueb_SEPA", "edDateiUebSEPA", "Überweisung &SEPA:", "SEPA_Ueberweisung_", ".XML", true, acDateiUebSEPA);
    edDateiEinzSEPA =
        datei("Datei_Einz_SEPA", "edDateiEinzSEPA", "Einziehung &SEPA:", "SEPA_Lastschrift_", ".XML", true, acDateiEinzSEPA);

    gruppe(pgDateien, v, QStringLiteral("Zusatzoptionen für SEPA XML Dateien:"), f);
    // The stored options hold 10 letters: more would be cut off unseen.
    edUebSEPAVersion = StammTextFeld<TMkEdit>(this, f, "Ueb_SEPA_Version", "edUebSEPAVersion", "Überweisung &SEPA:", 10);
    edUebSEPAVersion->setToolTip(QStringLiteral("Spezialoptionen - nur auf Anweisung\n2 = (altes Format, Deutschland)\n"
                                                "3 = RB3.2 (altes Format, Österreich)\nV = immer Verwendungszweck\n"
                                                "K = keine Sammelüberweisung"));
    edEinzSEPAVersion = StammTextFeld<TMkEdit>(this, f, "Einz_SEPA_Version", "edEinzSEPAVersion", "Einziehung &SEPA:", 10);
    edEinzSEPAVersion->setToolTip(QStringLiteral("Spezialoptionen - nur auf Anweisung\n1 = COR1 Einzieher (verkürzte Fristen)\n"
                                                 "2 = (altes Format, Deutschland)\n3 = RB3.2 (altes Format, Österreich)\n"
                                                 "V = immer Verwendungszweck\nK = keine Sammler"));
    cbSEPABIC = StammHaken(this, f, "SEPA_BIC_Verwenden", "cbSEPABIC", "zusätzlich BIC zum IBAN ausgeben");

    gruppe(pgDateien, v, QStringLiteral("Zahlungsverkehr Einziehungs-/Überweisungsdatei (Automatisch)"), f);
    cbAutoAktiv = StammHaken(this, f, "AutoDateiname_Aktiv", "cbAutoAktiv", "Aktivieren");
    // clicked fires for the user's click but not for setChecked, so loading a record does not run
    // this; nachRefresh sets the same state itself.
    connect(cbAutoAktiv, &QCheckBox::clicked, this, [this] {
        // Automatic names always carry the check number.
        if (cbAutoAktiv->isChecked())
            cbAutoBKNr->setChecked(true);
        autoEinrichten();
    });
    rbAutoFilenamesBasisIsVeltara = new QRadioButton(QStringLiteral("Basisordner:"), pgDateien);
    rbAutoFilenamesBasisIsVeltara->setObjectName(QStringLiteral("rbAutoFilenamesBasisIsVeltara"));
    edAutoStandard = new TMkEdit(pgDateien);
    edAutoStandard->setObjectName(QStringLiteral("edAutoStandard"));
    edAutoStandard->setReadOnly(true);
    edAutoStandard->setFocusPolicy(Qt::NoFocus);
    f->addRow(rbAutoFilenamesBasisIsVeltara, edAutoStandard);
    rbAutoFilenamesBasisIsUser = new QRadioButton(QStringLiteral("Benutzerdefiniert:"), pgDateien);
    rbAutoFilenamesBasisIsUser->setObjectName(QStringLiteral("rbAutoFilenamesBasisIsUser"));
    edAutoBasis = new TMkEdit(pgDateien);
    edAutoBasis->setObjectName(QStringLiteral("edAutoBasis"));
    // Bound by hand, since this row has a radio button where other fields have a caption.
    edAutoBasis->Data()->SetDataSource(dsDataSource);
    edAutoBasis->Data()->SetFieldName(QStringLiteral("AutoDateiname_Basis"));
    edAutoBasis->setMaxLength(254);
    connect(edAutoBasis, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    f->addRow(rbAutoFilenamesBasisIsUser, edAutoBasis);
    acAutoBasis = Auswahlknopf(this, edAutoBasis, [this] { basisWaehlen(); });
    // Neither button is bound to a column: nachRefresh sets them from fAutoDateiname_BenDef and
    // nachRestore writes the choice back. The click therefore has to mark the form as changed
    // itself.
    for (QRadioButton* r : {rbAutoFilenamesBasisIsVeltara, rbAutoFilenamesBasisIsUser})
        connect(r, &QRadioButton::clicked, this, [this] {
            SetDirtyData(true);
            if (fRefresh)
                return;
            autoEinrichten();
            beispielBerechnen();
        });
    cbAutoBKNr = StammHaken(this, f, "AutoDateiname_BKNr", "cbAutoBKNr", "mit Bestandskontrollnummer");
    // The box is hidden but still used: its state decides whether the example contains a check
    // number, and switching automatic names on ticks it.
    f->setRowVisible(cbAutoBKNr, false);
    connect(cbAutoBKNr, &QCheckBox::clicked, this, [this] {
        if (!fRefresh)
            beispielBerechnen();
    });
    edAutoBeispiel = new TMkEdit(pgDateien);
    edAutoBeispiel->setObjectName(QStringLiteral("edAutoBeispiel"));
    edAutoBeispiel->setReadOnly(true);
    edAutoBeispiel->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Beispiel:"), edAutoBeispiel);
    v->addStretch(1);
}

// Gives the upper-case country code of the chosen nation, or an empty string when none is chosen.
// An empty code matches no country, so the country rules below then do not apply.
QString TfmHausbankD::iso() const
{
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    return n ? n->LISO_Code().trimmed().toUpper() : QString();
}

// Applies the rules of a country to the payment page. A country other than AT, DE, CH, LI or US
// hides the page and leaves its fields as they are. The labels are reset first because the US
// branch changes them and a later change of country must undo that.
void TfmHausbankD::zahlungsverkehrEinrichten(const QString& land)
{
    lbSenderID->setText(QStringLiteral("&Sender-Kennung:"));
    lbEmpfaengerID->setText(QStringLiteral("&Empfänger-Kennung:"));
    const bool at = land == u"AT", de = land == u"DE", ch = land == u"CH" || land == u"LI", us = land == u"US";
    const bool bekannt = at || de || ch || us;
    if (!bekannt && QApplication::focusWidget() == pgAllgemein)
        edCode->setFocus(Qt::OtherFocusReason);
    pcSeiten->setTabVisible(pcSeiten->indexOf(pgZahlungsverkehr), bekannt);
    if (!bekannt)
        return;
    auto sperren = [](TMkEdit* e) {
        e->clear();
        e->setEnabled(false);
    };
    auto referenz = [this](int laenge, bool ziffern) {
        // The digits-only validator of a German bank has to go first, otherwise it would go on
        // refusing letters after a change to another country.
        edLfdNummer->setValidator(nullptr);
        if (ziffern) {
            static const QRegularExpression nurZiffern(QStringLiteral("[0-9]*"));
            static const QRegularExpression andere(QStringLiteral("[^0-9]"));
            // A validator judges only later typing, so a reference that already contains other
            // characters is emptied before the rule is set.
            if (edLfdNummer->text().contains(andere))
                edLfdNummer->clear();
            edLfdNummer->setValidator(new QRegularExpressionValidator(nurZiffern, edLfdNummer));
        }
        edLfdNummer->setMaxLength(laenge);
    };
    if (at) {
        edDatentraeger->setEnabled(true);
        referenz(16, false);
        edSenderID->setMaxLength(35);
    } else if (de) {
        formatSetzen(formatID(dtDE));
        edDatentraeger->setEnabled(false);
        referenz(10, true);
        // Locking must follow formatSetzen: a changed format text runs formatGeaendert, which
        // enables both identifiers again.
        sperren(edSenderID);
        sperren(edEmpfaengerID);
    } else if (ch) {
        formatSetzen(formatID(dtCH));
        edDatentraeger->setEnabled(false);
        referenz(16, false);
        // The Swiss reference begins with the sender. If its first five characters differ from it,
        // the whole reference is replaced by the sender, not only its start.
        if (edLfdNummer->text().left(5) != edSenderID->text())
            edLfdNummer->setText(edSenderID->text());
        edSenderID->setEnabled(true);
        edSenderID->setMaxLength(5);
        sperren(edEmpfaengerID);
    } else {
        formatSetzen(formatID(dtCH));
        edDatentraeger->setEnabled(false);
        referenz(16, false);
        edSenderID->setEnabled(true);
        edSenderID->setMaxLength(35);
        lbSenderID->setText(QStringLiteral("Sender ID"));
        edEmpfaengerID->setEnabled(true);
        edEmpfaengerID->setMaxLength(35);
        lbEmpfaengerID->setText(QStringLiteral("Routing No:"));
    }
    // The proposals below overwrite the file names, so a house bank that already exists must not
    // get past this point.
    if (mode() != dmNew && mode() != dmNewAndGoBack)
        return;
    // A new house bank is proposed the file names and the format its country's banks read.
    const QString ordner = MandantExportOrdner(), code = edCode->text().trimmed();
    QString ui, ua, ei;
    if (at) {
        ui = ordner + QStringLiteral("Inland_") + code + QStringLiteral(".V3");
        ua = ordner + QStringLiteral("Ausland_") + code + QStringLiteral(".V3");
        ei = ordner + QStringLiteral("Einzieher_") + code + QStringLiteral(".V3");
    } else {
        // Outside Austria the three kinds of payment share one file name. For a Swiss sender
        // "ABCDE" it ends in "DTALSV  .ABC"; senderRegel builds the same pattern when the sender
        // changes.
        ui = ordner + (de ? QStringLiteral("DTAUS1.TXT") : ch ? QStringLiteral("DTALSV  .") + edSenderID->text().left(3) : QStringLiteral("ACH.csv"));
        ua = ei = ui;
    }
    edDateiUebInland->setText(ui);
    edDateiUebAusland->setText(ua);
    edDateiEinzInland->setText(ei);
    const QString kurz = edDatentraeger->text().trimmed();
    // An Austrian format the user has already entered is kept; an empty or foreign one becomes
    // dtV3.
    if (at && kurz != u"1" && kurz != u"2")
        formatSetzen(formatID(dtV3));
    else if (de)
        formatSetzen(formatID(dtDE));
    else if (land == u"CH") {
        formatSetzen(formatID(dtCH));
        formatVerlassen();
    }
}

// Translates the typed short text into a format id. A negative result means there is no valid
// format; empty input gives -1 without a lookup, and so does an entry other than "1" or "2" for an
// Austrian bank.
int32_t TfmHausbankD::formatKurzID(const QString& text) const
{
    QString kurz = text.trimmed();
    // An Austrian bank writes only the two Austrian formats.
    if (iso() == u"AT" && kurz != u"1" && kurz != u"2")
        kurz.clear();
    return kurz.isEmpty() ? -1 : StammEnumID(EIDTDatentraeger, kurz);
}

void TfmHausbankD::formatSetzen(int32_t id)
{
    auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
    // Compared before the assignment below, as afterwards the old id is gone. Setting the same
    // format again, or setting one during a refresh, does not mark the form as changed.
    if (hb->fDatentraegerformat_ID != id && !fRefresh)
        SetDirtyData(true);
    // The record must have the new id before the text is set: setText runs formatGeaendert at
    // once, and that reads the id from the record to switch the fields.
    hb->fDatentraegerformat_ID = id;
    const QString kurz = StammEnumKurz(id);
    // Skipping an equal text avoids a needless signal, but it also means that formatGeaendert does
    // not run when only the id differs.
    if (edDatentraeger->text() != kurz)
        edDatentraeger->setText(kurz);
}

void TfmHausbankD::formatGeaendert()
{
    auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
    if (!hb)
        return;
    // Only text entered in the focused field is translated. When code sets the text, formatSetzen
    // has already stored the id. An entry that is not valid leaves the previous id in the record.
    if (edDatentraeger->hasFocus()) {
        const int32_t id = formatKurzID(edDatentraeger->text());
        if (id >= 0)
            hb->fDatentraegerformat_ID = id;
    }
    // Both identifiers are enabled before the format is looked at, so leaving dtV2 frees them
    // again; the dtV2 branch then locks them once more.
    edSenderID->setEnabled(true);
    edEmpfaengerID->setEnabled(true);
    const int32_t id = hb->fDatentraegerformat_ID;
    if (id == formatID(dtV3)) {
        edLfdNummer->setMaxLength(16);
    } else if (id == formatID(dtV2)) {
        // setMaxLength would cut a longer text to 8 characters. A shortened reference would be a
        // different number, so a reference of 9 or more characters is emptied instead.
        if (edLfdNummer->text().size() > 8)
            edLfdNummer->clear();
        edLfdNummer->setMaxLength(8);
        for (TMkEdit* e : {edSenderID, edEmpfaengerID}) {
            e->clear();
            e->setEnabled(false);
        }
    }
    pcSeiten->setTabVisible(pcSeiten->indexOf(pgSchweiz), id == formatID(dtCH));
    edDatentraegerText->setText(StammEnumText(id));
}

// Runs when the format field is left and makes sure a format is set. A valid entry is kept, an
// unknown one opens the list.
void TfmHausbankD::formatVerlassen()
{
    const QString text = edDatentraeger->text().trimmed();
    int32_t id = text.isEmpty() ? -1 : formatKurzID(text);
    // An unknown format is chosen from the list; nothing chosen leaves the field empty.
    if (!text.isEmpty() && id < 0)
        id = formatWaehlen() ? formatKurzID(edDatentraeger->text()) : -1;
    // An id of -1, from an empty field or a cancelled list, ends as dtV3, so the field does not
    // stay empty here.
    formatSetzen(id >= 0 ? id : formatID(dtV3));
}

// Lets the user pick a format from the list and stores it through formatSetzen. Returns true only
// if one was taken over; a locked field, a cancelled list or a missing selection gives false and
// changes nothing.
bool TfmHausbankD::formatWaehlen()
{
    if (!edDatentraeger->isEnabled() || edDatentraeger->isReadOnly())
        return false;
    // The formats are the client's own enumeration, whichever catalogue is active.
    TDictionary* const katalog = CatalogueDictionary();
    SetCatalogueDictionary(dbMandant);
    // Puts the previous catalogue back on every way out, exceptions included. The list and the
    // selected record are declared later and so are destroyed first, while the client's catalogue
    // is still active.
    const auto zurueck = qScopeGuard([katalog] { SetCatalogueDictionary(katalog); });
    std::unique_ptr<TfmEnumB> liste(TfmEnumB::CreateAsEnumSelect(this, bsSelectCombo, EIDTDatentraeger));
    int8_t k = 0;
    // Only the Austrian formats are offered.
    TDDEnum::MakeKeyBaseShort(k, liste->StandardFilter()->endKey, QStringLiteral("2"), EIDTDatentraeger);
    // The list is positioned on the current entry; an entry that is not valid is replaced by an
    // empty key.
    TKeyBuffer key {};
    TDDEnum::MakeKeyBaseShort(k, key, formatKurzID(edDatentraeger->text()) >= 0 ? edDatentraeger->text().trimmed() : QString(),
                              EIDTDatentraeger);
    liste->SetKeyNo(k);
    liste->SetKeyBuffer(key);
    if (liste->ShowModalByKeySelect(QRect(edDatentraeger->mapToGlobal(QPoint(0, 0)), edDatentraeger->size())) != mrOk)
        return false;
    const std::unique_ptr<TRecord> gewaehlt = liste->CreateSelectedRec();
    // The cast gives null for a missing record as well as for one of another type, so this one
    // test covers both.
    auto* e = dynamic_cast<TDDEnum*>(gewaehlt.get());
    if (!e)
        return false;
    formatSetzen(StammEnumID(EIDTDatentraeger, e->GetShort()));
    return true;
}

// Brings sender, reference and legacy file names into line for CH and LI. The steps build on each
// other: the sender is corrected first, and the other fields are then compared with the corrected
// value. The form is marked as changed only if a field really changed.
void TfmHausbankD::senderRegel()
{
    const QString land = iso();
    if (land != u"CH" && land != u"LI")
        return;
    // Swiss files carry a five-letter sender without umlauts; the legacy file names end in it.
    const QString sender = UmlauteErsetzen(edSenderID->text()).left(5);
    bool geaendert = false;
    if (edSenderID->text() != sender) {
        edSenderID->setText(sender);
        geaendert = true;
    }
    // A reference such as "ABCDE0001" keeps its tail as long as it starts with the sender "ABCDE";
    // with another start it is reduced to the sender alone.
    if (edLfdNummer->text().left(5) != sender) {
        edLfdNummer->setText(sender);
        geaendert = true;
    }
    if (edDateiUebInland->text().right(3) != sender.left(3)) {
        // The folder is taken from the domestic file and then given to all three names, so
        // different folders of the other two are replaced.
        const QString name = ordnerVon(edDateiUebInland->text()) + QStringLiteral("DTALSV  .") + sender.left(3);
        for (TMkEdit* e : {edDateiUebInland, edDateiUebAusland, edDateiEinzInland})
            e->setText(name);
        geaendert = true;
    }
    if (geaendert)
        SetDirtyData(true);
}

// Restores the sender as the start of the reference after the user has edited the reference. The
// sender itself is not touched, unlike in senderRegel.
void TfmHausbankD::referenzRegel()
{
    if (edLfdNummer->text().left(5) == edSenderID->text())
        return;
    edLfdNummer->setText(edSenderID->text());
    SetDirtyData(true);
}

// Only the folder is chosen; the file name already typed is kept, and the standard name is used
// when there is none. "C:\EB\zahl.xml" with the new folder "D:/Neu" becomes "D:/Neu/zahl.xml".
void TfmHausbankD::dateiWaehlen(TMkEdit* edit, const QString& standard, bool sepa)
{
    // A form opened for viewing changes nothing.
    if (edit->isReadOnly() || !edit->isEnabled())
        return;
    const QString text = QString(edit->text().trimmed()).replace(u'\\', u'/');
    QString name = text.mid(text.lastIndexOf(u'/') + 1);
    if (name.isEmpty())
        name = standard;
    // ordner is both the starting folder and the result of the dialog; a cancelled dialog returns
    // before the edit is touched.
    QString ordner = vollerPfad(ordnerVon(text));
    if (!SelectDirectoryEx(sepa ? QStringLiteral("SEPA-Datei") : QStringLiteral("EB-Datei"), QString(), ordner, true, this))
        return;
    edit->setText(mitTrenner(ordner) + name);
    SetDirtyData(true);
}

void TfmHausbankD::basisWaehlen()
{
    if (edAutoBasis->isReadOnly() || !edAutoBasis->isEnabled())
        return;
    const QString basis = edAutoBasis->text().trimmed();
    // A base that is empty or starts with "#" is not used as a starting folder; the dialog then
    // opens in the program's electronic-banking folder.
    QString ordner = basis.isEmpty() || basis.startsWith(u'#') ? vollerPfad(ebankingOrdner()) : vollerPfad(basis);
    if (!SelectDirectoryEx(QStringLiteral("Basisordner"), QString(), ordner, true, this))
        return;
    edAutoBasis->setText(mitTrenner(ordner));
    SetDirtyData(true);
    beispielBerechnen();
}

// Replaces the whole text of the field with the chosen folder, as this field holds a directory
// without a file name.
void TfmHausbankD::verzeichnisWaehlen()
{
    if (edZahlungseingPfad->isReadOnly())
        return;
    QString ordner = vollerPfad(edZahlungseingPfad->text().trimmed());
    if (!SelectDirectoryEx(QStringLiteral("Verzeichnis"), QString(), ordner, false, this))
        return;
    edZahlungseingPfad->setText(mitTrenner(ordner));
    SetDirtyData(true);
}

// Gives the base for the automatic names. The standard base ends in the client's code; a
// user-defined base is taken as typed, and if it is empty the common folder without the client's
// code is used.
QString TfmHausbankD::autoBasis() const
{
    if (!rbAutoFilenamesBasisIsUser->isChecked())
        return ebankingOrdner() + mandantCode();
    const QString basis = edAutoBasis->text().trimmed();
    return basis.isEmpty() ? ebankingOrdner() : basis;
}

void TfmHausbankD::autoEinrichten()
{
    // Viewing only: the controls stay as the form disabled them.
    if (GetIsView())
        return;
    const bool an = cbAutoAktiv->isChecked();
    rbAutoFilenamesBasisIsVeltara->setEnabled(an);
    rbAutoFilenamesBasisIsUser->setEnabled(an);
    cbAutoBKNr->setEnabled(an);
    // The user's own base can be edited only if automatic names are on and that choice is
    // selected; edit and button must agree, or the button could change a locked field.
    const bool eigen = an && rbAutoFilenamesBasisIsUser->isChecked();
    edAutoBasis->setEnabled(eigen);
    acAutoBasis->setEnabled(eigen);
    // Automatic names replace the typed ones.
    for (TMkEdit* e : {edDateiUebInland, edDateiUebAusland, edDateiEinzInland, edDateiUebSEPA, edDateiEinzSEPA})
        e->setEnabled(!an);
    for (QAction* a : {acDateiUebInland, acDateiUebAusland, acDateiEinzInland, acDateiUebSEPA, acDateiEinzSEPA})
        a->setEnabled(!an);
}

// Shows a sample name for a SEPA transfer. "0987" is just an example check number; the call gets
// the IBAN and the base as they stand in the form, even before saving.
void TfmHausbankD::beispielBerechnen()
{
    edAutoBeispiel->setText(THausbank::CalcAutoDateiname(edIBAN->text(), autoBasis(),
                                                         cbAutoBKNr->isChecked() ? QStringLiteral("0987") : QString(), zvdtUebSEPA,
                                                         QString()));
}

// Completes the form after a record was loaded. The check boxes and the base choice come first,
// because autoEinrichten and beispielBerechnen read them.
void TfmHausbankD::nachRefresh()
{
    auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
    cbSEPAUeb->setChecked(true);
    cbSEPAEinz->setChecked(true);
    if (cbAutoAktiv->isChecked())
        cbAutoBKNr->setChecked(true);
    (hb->fAutoDateiname_BenDef ? rbAutoFilenamesBasisIsUser : rbAutoFilenamesBasisIsVeltara)->setChecked(true);
    cbNurMitHausbank->setChecked(MandantDivEinstellung && MandantDivEinstellung->LMT940NurMitHausbank());
    // Read for every house bank, a new one too: a save compares the box with it and would
    // otherwise turn the program-wide value over unasked.
    try {
        cbZukuenftigeOP->setChecked(iniZukuenftigeOP() != 1);
    } catch (const std::exception&) {
        cbZukuenftigeOP->setChecked(false);
    }
    const QString code = QString::number(edCode->GetAsLongint());
    // The default is only shown where the record has no name; nachRestore takes it out again, so
    // displaying it does not turn it into a stored choice.
    if (edDateiUebSEPA->text().trimmed().isEmpty())
        edDateiUebSEPA->setText(SEPAStandardDatei(false, code));
    if (edDateiEinzSEPA->text().trimmed().isEmpty())
        edDateiEinzSEPA->setText(SEPAStandardDatei(true, code));
    edAutoStandard->setText(ebankingOrdner() + mandantCode());
    autoEinrichten();
    beispielBerechnen();
    // Cleared last, so that the changes made above still count as loading.
    fRefresh = false;
}

// Carries what the bound fields do not cover from the form into the record, the counterpart to
// nachRefresh.
void TfmHausbankD::nachRestore()
{
    auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
    hb->fAutoDateiname_BenDef = rbAutoFilenamesBasisIsUser->isChecked();
    // The record keeps only names the user chose; the defaults follow the code.
    const QString code = QString::number(hb->fCode);
    // An empty stored name stands for the default. If the default were stored, it would remain
    // fixed when the code or the export folder changes.
    if (hb->LDatei_Ueb_SEPA().trimmed() == SEPAStandardDatei(false, code))
        hb->SDatei_Ueb_SEPA(QString());
    if (hb->LDatei_Einz_SEPA().trimmed() == SEPAStandardDatei(true, code))
        hb->SDatei_Einz_SEPA(QString());
}

void TfmHausbankD::DoValidate()
{
    TFormBaseCode::DoValidate();
    // Names typed by the user go to the payment runs and the statement import as they are: no
    // control characters and no way up out of a folder, and a file name ends in a file.
    auto pruefen = [this](TMkEdit* e, bool datei) {
        const QString text = e->text().trimmed();
        if (!e->isEnabled() || text.isEmpty())
            return;
        const QString pfad = QString(text).replace(u'\\', u'/');
        // Compared element by element: "EB/../x.xml" is refused, while "EB/a..b.xml" passes
        // because the dots are part of a name.
        bool gut = !pfad.split(u'/').contains(QStringLiteral(".."));
        for (QChar c : pfad)
            gut = gut && c.unicode() >= 0x20 && c.unicode() != 0x7f;
        if (datei && (pfad.endsWith(u'/') || pfad.endsWith(QStringLiteral("/.")) || pfad == u"."))
            gut = false;
        if (gut)
            return;
        // The page is found by walking up from the edit until a parent is one of the tabs. It is
        // brought to the front before the exception, because the faulty field may lie on a hidden
        // page.
        for (QWidget* w = e; w; w = w->parentWidget())
            if (const int i = pcSeiten->indexOf(w); i >= 0) {
                pcSeiten->setCurrentIndex(i);
                break;
            }
        EValidationViolation::CreateAndRaise((datei ? QStringLiteral("Ungültiger Dateiname: ") : QStringLiteral("Ungültiges Verzeichnis: "))
                                                 + text
                                                 + QStringLiteral("\r\nErlaubt sind Namen ohne \"..\" und ohne Steuerzeichen")
                                                 + (datei ? QStringLiteral(", die mit einem Dateinamen enden.") : QStringLiteral(".")),
                                             0, e);
    };
    for (TMkEdit* e : {edDateiUebInland, edDateiUebAusland, edDateiEinzInland, edDateiUebSEPA, edDateiEinzSEPA})
        pruefen(e, true);
    pruefen(edAutoBasis, false);
    pruefen(edZahlungseingPfad, false);
}

void TfmHausbankD::DoSave()
{
    // Cleared before the base class saves, so that a mark left from an earlier save cannot pass
    // for a success of this one.
    fGeschrieben = false;
    TFormBaseCode::DoSave();
    if (!fGeschrieben)
        return;
    fGeschrieben = false;
    einstellungenSchreiben();
}

void TfmHausbankD::einstellungenSchreiben()
{
    // The client option is the client's, not the house bank's: its own transaction after the
    // house bank was stored.
    if (MandantDivEinstellung) {
        RunInTransaction([this] {
            auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
            e->SMT940NurMitHausbank(cbNurMitHausbank->isChecked());
            e->GetPB()->Update();
        });
        // The shared settings record is read again by its key, because the update went through a
        // separate record and nachRefresh takes the box's state from this one.
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->SetStatusFilter({4});
        MandantDivEinstellung->GetPB()->Get(5);
    }
    // The program-wide value of the statement automation; the house bank stays stored when the
    // file cannot be read or written.
    try {
        const bool beruecksichtigen = cbZukuenftigeOP->isChecked();
        // The file is written only if its meaning differs from the box. With 0 in the file and the
        // box unticked, true meets false and 1 is written; with no entry the value reads as 1, so
        // an unticked box writes nothing.
        if ((iniZukuenftigeOP() != 1) != beruecksichtigen) {
            auto ini = CreateProgIni(QStringLiteral("Bankautomatik.ini"));
            ini->WriteInteger(QStringLiteral("Default"), QStringLiteral("KeineZukuenftigenOP"), beruecksichtigen ? 0 : 1);
            ini->UpdateFile();
        }
    } catch (const std::exception&) {
    }
}
