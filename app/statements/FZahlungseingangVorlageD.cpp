/*
 * Edits one booking template and stores it. Neu, Aendern or Kopieren must be called before the
 * form is shown; each fills the controls through anzeigen, and uebernehmen carries them back into
 * a record. Validate checks the input by way of speichern, and Save writes it. The fields fNeu,
 * fID and fModellID steer this: whether to insert or update, which record is meant, and whose
 * booking lines still have to be copied. The lines are edited in a separate dialog, which needs a
 * stored template, so buchungBearbeiten saves before opening it.
 */
#include "app/statements/FZahlungseingangVorlageD.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "base/controls/MkCtrls.h"

#include "app/statements/FZahlungseingangSachkonto.h"
#include "app/statements/FZEGruppeB.h"
#include "app/statements/FZahlungseingangVorlageB.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBank.h"
#include "app/services/DialogKnoepfe.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/FCustBrowse.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The counterpart of ZEHausbankNachCode: from ID to code, with 0 for no bank or an unreadable one.
int32_t vorlageHausbankCode(int32_t id)
{
    TBaseHausbank hb;
    return id != 0 && OPLiesID(hb, id) ? int32_t(hb.fCode) : 0;
}

// Moves the focus to the offending field and throws, so it does not return and the checks in
// speichern need no return after it.
void ablehnen(QWidget* feld, const QString& text)
{
    feld->setFocus(Qt::OtherFocusReason);
    throw EValidationViolation(text);
}

} // namespace

// Builds the input fields on the left, the read-only panel for the statement line on the right and
// the buttons below. The small lambdas create one labelled control each and are used only during
// construction.
TfmZahlungseingangVorlageD::TfmZahlungseingangVorlageD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangVorlageD"));
    SetCaption(QStringLiteral("Bankautomatik Vorlage"));
    auto* layout = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    layout->addLayout(oben);
    auto* f = new QFormLayout;
    oben->addLayout(f);
    pnInfo = new QWidget(this);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));
    auto* info = new QFormLayout(pnInfo);
    const auto anzeige = [this, info](const char* name, const char* caption) {
        auto* e = new QLineEdit(pnInfo);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        // Without a focus policy the Tab key passes over the display fields and goes from one
        // input to the next.
        e->setFocusPolicy(Qt::NoFocus);
        info->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    const auto memo = [this, info](const char* name, const char* caption) {
        auto* e = new QPlainTextEdit(pnInfo);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        info->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    edInfoKundendaten = anzeige("edInfoKundendaten", "Kundendaten:");
    edInfoBetrag = anzeige("edInfoBetrag", "Zahlbetrag:");
    edInfoVerwendungszweck = memo("edInfoVerwendungszweck", "Verwendungszweck:");
    edInfoAdresse = memo("edInfoAdresse", "Adresse:");
    pnInfo->setFixedWidth(260);
    oben->addWidget(pnInfo);
    const auto feld = [&](const char* name, const char* caption, int laenge) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (laenge > 0)
            e->setMaxLength(laenge);
        f->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    // A field with its selection list (F4 or the field's button).
    const auto liste = [&](const char* name, const char* caption, int laenge, TFormClass cls, std::function<QString(TRecord&)> code) {
        auto* e = new TCustomSpeedEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        f->addRow(QString::fromUtf8(caption), e);
        // Field, class and conversion are captured by value, because the handler runs long after
        // the constructor's local variables are gone.
        e->onSelect = TNotifyEvent(e, e, [e, cls, code](QObject*) {
            std::unique_ptr<TFormBaseBrowse> b(TFormBaseBrowse::CreateAsSelect(cls, nullptr, bsSelectCombo));
            auto* cb = dynamic_cast<TFormCustomBrowse*>(b.get());
            if (!cb || cb->ShowModalAndSelect(QRect(e->mapToGlobal(QPoint(0, e->height())), e->size())) != mrOk)
                return;
            // The conversion passed in picks the text to show, here the code of the selected
            // record. A cancelled selection has already returned and leaves the field alone.
            if (const std::unique_ptr<TRecord> r = cb->CreateSelectedRec())
                e->setText(code(*r));
        });
        return e;
    };
    const auto zahl = [&](const char* name, const char* caption, int dezimal) {
        auto* e = new TNumericEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDecimalLen(dezimal);
        e->SetNumericOptions(NumOpt(noShowZero) | NumOpt(noPunctuated));
        f->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    edHausbank = liste("edHausbank", "Hausbank:", 10, TFormClass::Of<TfmHausbankB>(), [](TRecord& r) {
        auto* hb = dynamic_cast<TBaseHausbank*>(&r);
        return hb ? QString::number(hb->fCode) : QString();
    });
    edCode = zahl("edCode", "Code:", 0);
    edBezeichnung = feld("edBezeichnung", "Bezeichnung:", 190);
    edGruppe = liste("edGruppe", "Gruppe:", 20, TFormClass::Of<TfmZEGruppeB>(), [](TRecord& r) {
        auto* g = dynamic_cast<TBaseZEGruppe*>(&r);
        return g ? g->LCode().trimmed() : QString();
    });
    cbVIP = new QCheckBox(QStringLiteral("VIP"), this);
    cbVIP->setObjectName(QStringLiteral("cbVIP"));
    f->addRow(QString(), cbVIP);
    edBetrag = zahl("edBetrag", "Betrag:", 2);
    auto* richtung = new QHBoxLayout;
    rbEingang = new QRadioButton(QStringLiteral("Zahlungseingang"), this);
    rbEingang->setObjectName(QStringLiteral("rbEingang"));
    rbAusgang = new QRadioButton(QStringLiteral("Zahlungsausgang"), this);
    rbAusgang->setObjectName(QStringLiteral("rbAusgang"));
    richtung->addWidget(rbEingang);
    richtung->addWidget(rbAusgang);
    f->addRow(QString(), richtung);
    cbBetragMussStimmen = new QCheckBox(QStringLiteral("Betrag muss stimmen"), this);
    cbBetragMussStimmen->setObjectName(QStringLiteral("cbBetragMussStimmen"));
    f->addRow(QString(), cbBetragMussStimmen);
    edToleranz = zahl("edToleranz", "Toleranz %:", 4);
    cbEinAus = new QCheckBox(QStringLiteral("Ein- u. Ausgänge"), this);
    cbEinAus->setObjectName(QStringLiteral("cbEinAus"));
    f->addRow(QString(), cbEinAus);
    // The four fields are stored together as the lines of one text; anzeigen splits it and
    // uebernehmen joins it, both relying on this order.
    const char* const kriterien[] = {"Suchkriterium 1:", "und:", "und:", "Optionen:"};
    for (int i = 0; i < 4; ++i)
        edKriterium[i] = feld(QStringLiteral("edKriterium%1").arg(i + 1).toLatin1().constData(), kriterien[i], 200);
    edBuchungstext = new QPlainTextEdit(this);
    edBuchungstext->setObjectName(QStringLiteral("edBuchungstext"));
    // Tab leaves the booking text instead of inserting a tab character into it.
    edBuchungstext->setTabChangesFocus(true);
    edBuchungstext->setMaximumHeight(60);
    f->addRow(QStringLiteral("Buchungstext:"), edBuchungstext);
    nbBuchungBearbeiten = new QPushButton(QStringLiteral("Buchung bearbeiten"), this);
    nbBuchungBearbeiten->setObjectName(QStringLiteral("nbBuchungBearbeiten"));
    f->addRow(QString(), nbBuchungBearbeiten);
    // The data source must be set up before BelegarchivButton, which receives it.
    // archivVerknuepfen keeps its record in step with the template.
    dsVorlage = new TMkDataSource(this);
    dsVorlage->setObjectName(QStringLiteral("dsVorlage"));
    dsVorlage->SetDictionary(dbMandant);
    dsVorlage->SetRecClass(TZahlungseingang::StaticClass());
    nbBelegarchiv = BelegarchivButton(this, this, dsVorlage);
    f->addRow(QString(), nbBelegarchiv);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOK = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    // clicked is emitted for user actions and not for setChecked, so filling the form in anzeigen
    // does not reset the tolerance here.
    for (QCheckBox* c : {cbBetragMussStimmen, cbEinAus})
        ConnectGuarded(c, &QCheckBox::clicked, [this, c] {
            if (fAntirekurs > 0)
                return;
            ++fAntirekurs;
            // Setting "Betrag muss stimmen" clears "Ein- u. Ausgänge"; clearing it resets the tolerance.
            if (c == cbBetragMussStimmen) {
                if (cbBetragMussStimmen->isChecked())
                    cbEinAus->setChecked(false);
                else
                    edToleranz->SetAsCurrency(Currency());
            }
            --fAntirekurs;
            // Runs after both boxes have their final state, since the enabling of the other fields
            // is derived from them.
            boxen();
        });
    ConnectGuarded(nbBuchungBearbeiten, &QPushButton::clicked, [this] { buchungBearbeiten(); });
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 620);
}

TfmZahlungseingangVorlageD::~TfmZahlungseingangVorlageD() = default;

// Proposes the code for a new template: if the record found has number 17, the result is 18. It is
// only a proposal, as the user can change it and speichern checks for duplicates.
int32_t TfmZahlungseingangVorlageD::NaechsterCode(int32_t hausbank)
{
    TBaseZahlungseingang z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyNummer(true, hausbank, QStringLiteral("99999999"), TDateTime::FromDate(QDate(9999, 12, 31)), INT32_MAX);
    // The record at or before that key; it may belong to another house bank's templates.
    z.GetPB()->Get(13);
    if (z.GetPB()->status() == 0 && z.fIstVorlage)
        return z.LBelegnummer().trimmed().toInt() + 1;
    // No record, or one that is not a template, means numbering starts at 1.
    return 1;
}

// Prepares a template in memory only; nothing is stored before Save.
void TfmZahlungseingangVorlageD::Neu(int32_t fuerHausbank)
{
    fNeu = true;
    fID = 0;
    fFuerHausbank = fuerHausbank;
    TZahlungseingang rec;
    rec.Init();
    rec.fIstVorlage = true;
    rec.fHausbank_ID = fuerHausbank;
    rec.SBelegnummer_asInteger(NaechsterCode(fuerHausbank));
    // Type W and the amount -1 appear in the form as "Ein- u. Ausgänge" ticked, an amount of 1 and
    // "Zahlungsausgang". The amount is not zero, so it already passes that check in speichern.
    rec.SUmsatzType(QStringLiteral("W"));
    rec.fBetrag = Currency::FromString(QStringLiteral("-1"));
    anzeigen(rec);
}

void TfmZahlungseingangVorlageD::Aendern(int32_t vorlageID)
{
    TZahlungseingang rec;
    // A template deleted in the meantime is reported before any field of the form is changed.
    if (!OPLiesID(rec, vorlageID))
        throw Exception(QStringLiteral("Die Vorlage ist nicht mehr vorhanden."));
    fNeu = false;
    fID = vorlageID;
    anzeigen(rec);
}

// Fills the form from the model but treats the result as new. fID stays 0 so that Save inserts a
// record, and fModellID remembers where the booking lines are to come from.
void TfmZahlungseingangVorlageD::Kopieren(int32_t modellID)
{
    TZahlungseingang rec;
    if (!OPLiesID(rec, modellID))
        throw Exception(QStringLiteral("Die Vorlage ist nicht mehr vorhanden."));
    fNeu = true;
    fID = 0;
    fModellID = modellID;
    fFuerHausbank = rec.fHausbank_ID;
    // The model's own code would be rejected as a duplicate when the copy is saved, so a new one
    // is proposed.
    rec.SBelegnummer_asInteger(NaechsterCode(rec.fHausbank_ID));
    anzeigen(rec);
}

// Gives a freshly stored copy the booking lines of its model. It does nothing unless a copy is
// pending and already has its own ID.
void TfmZahlungseingangVorlageD::modellZeilenKopieren()
{
    if (fModellID == 0 || fID == 0)
        return;
    TZahlungseingang modell, neu;
    const int32_t modellID = fModellID;
    // Cleared before the copying, so that a later Save does not add the lines a second time. From
    // here on zeilenAnzahl counts the template's own lines.
    fModellID = 0;
    if (!OPLiesID(modell, modellID) || !OPLiesID(neu, fID))
        return;
    // Source and target get a manager each. Only the target's manager is saved at the end, so the
    // model is merely read.
    TZahlungseingangMgr von {QString()};
    von.IstVorlage = true;
    TFibuUmsatz quelle(&von);
    quelle.RefreshFromRec(modell);
    TZahlungseingangMgr nach {QString()};
    nach.IstVorlage = true;
    auto ziel = std::make_unique<TFibuUmsatz>(&nach);
    ziel->RefreshFromRec(neu);
    // The model's stored lines stay as they are; the new template gets copies.
    for (const auto& z : quelle.OPHeaderList)
        z->AssignTo(ziel->NeueZeile());
    ziel->SplitEinzelnBuchen = quelle.SplitEinzelnBuchen;
    // The target is handed over only when it is complete. Its manager then owns it, and ziel must
    // not be used afterwards.
    nach.ResultList().items.push_back(std::move(ziel));
    nach.SaveToDB(false);
}

void TfmZahlungseingangVorlageD::FormShow()
{
    TFormBaseDetail::FormShow();
    // Outside select mode there is no statement line to show.
    if (!SelectMode && pnInfo->isVisible()) {
        pnInfo->setVisible(false);
        // The window shrinks by the hidden panel and its gap: from the constructor's 560 the width
        // becomes 560 - 260 - 4 = 296. Because this is tied to the panel being visible, showing
        // the form again does not shrink it further.
        resize(width() - pnInfo->width() - 4, height() + nbBuchungBearbeiten->height() + 8);
    }
    edInfoKundendaten->setText(SelectMode_Kundendaten);
    edInfoBetrag->setText(BetragString(SelectMode_Betrag));
    edInfoVerwendungszweck->setPlainText(SelectMode_Verwendungszweck);
    edInfoAdresse->setPlainText(SelectMode_Adresse);
    // The mode follows fNeu. A new template starts in the code field, an existing one in the
    // description.
    fMode = fNeu ? dmNew : dmChange;
    (fNeu ? static_cast<QWidget*>(edCode) : edBezeichnung)->setFocus(Qt::OtherFocusReason);
}

// Copies a record into the controls. The counter fAntirekurs is raised meanwhile to hold off the
// check box handler; boxen and archivVerknuepfen follow once all values are in place.
void TfmZahlungseingangVorlageD::anzeigen(TZahlungseingang& rec)
{
    ++fAntirekurs;
    const int32_t hb = vorlageHausbankCode(rec.fHausbank_ID);
    edHausbank->setText(hb != 0 ? QString::number(hb) : QString());
    edCode->SetAsCurrency(Currency(rec.LBelegnummer_asInteger()));
    edBezeichnung->setText(rec.LDateiname().trimmed());
    edGruppe->setText(rec.LZEGruppe_Code().trimmed());
    cbVIP->setChecked(rec.fVIP_Vorlage);
    const QString typ = rec.LUmsatzType().trimmed();
    // V ticks the first box and W the second. Any other type leaves both clear, which uebernehmen
    // writes back as X.
    cbBetragMussStimmen->setChecked(typ == QStringLiteral("V"));
    cbEinAus->setChecked(typ == QStringLiteral("W"));
    edToleranz->SetAsCurrency(Currency(rec.fVorlageBetragAbwProz));
    // The added line breaks ensure at least four parts, so "A\r\nB" fills two fields and empties
    // the other two.
    const QStringList zeilen = (rec.LVerwendungszweck() + QStringLiteral("\r\n\r\n\r\n\r\n")).split(QStringLiteral("\r\n"));
    for (int i = 0; i < 4; ++i)
        edKriterium[i]->setText(zeilen.value(i));
    const Currency betrag(rec.fBetrag);
    // The sign becomes the direction and the field shows the bare amount: -50 gives
    // "Zahlungsausgang" and 50. Zero counts as outgoing.
    rbAusgang->setChecked(betrag <= Currency());
    rbEingang->setChecked(betrag > Currency());
    edBetrag->SetAsCurrency(betrag < Currency() ? -betrag : betrag);
    edBuchungstext->setPlainText(rec.LBuchungstext());
    --fAntirekurs;
    boxen();
    archivVerknuepfen();
}

// Loads the current template into the data source behind the archive button. It has to run again
// after Save, because only then does a new template have an ID.
void TfmZahlungseingangVorlageD::archivVerknuepfen()
{
    auto* rec = static_cast<TZahlungseingang*>(dsVorlage->GetDataRec());
    // Without an ID, or when the record cannot be read, the data source gets an initialised record
    // and not the leftovers of the previous one.
    if (fID == 0 || !OPLiesID(*rec, fID))
        rec->Init();
    dsVorlage->SetInsertAtSave(fID == 0);
    dsVorlage->Refresh();
}

// Derives which fields can be edited from the two check boxes. Tolerance needs an amount that must
// match, and a direction makes sense only if the template is not for both. The values themselves
// are not touched.
void TfmZahlungseingangVorlageD::boxen()
{
    edToleranz->setEnabled(cbBetragMussStimmen->isChecked());
    cbEinAus->setEnabled(!cbBetragMussStimmen->isChecked());
    rbEingang->setEnabled(!cbEinAus->isChecked());
    rbAusgang->setEnabled(!cbEinAus->isChecked());
}

int32_t TfmZahlungseingangVorlageD::hausbankID() const { return ZEHausbankNachCode(edHausbank->text()); }

// The reverse of anzeigen. It changes only the fields shown in the form and stores nothing, so an
// updated record keeps its other values and speichern can use it on a trial record.
void TfmZahlungseingangVorlageD::uebernehmen(TZahlungseingang& rec)
{
    rec.fIstVorlage = true;
    rec.fHausbank_ID = hausbankID();
    rec.SBelegnummer_asInteger(int32_t(edCode->GetAsCurrency().ToDouble()));
    rec.SDateiname(edBezeichnung->text().left(190));
    rec.fVIP_Vorlage = cbVIP->isChecked();
    // The first box takes precedence, so the result is V, W or X and never a mixture.
    rec.SUmsatzType(cbBetragMussStimmen->isChecked() ? QStringLiteral("V") : cbEinAus->isChecked() ? QStringLiteral("W") : QStringLiteral("X"));
    // A tolerance left in the disabled field is not stored; types W and X get zero.
    rec.fVorlageBetragAbwProz = cbBetragMussStimmen->isChecked() ? edToleranz->GetAsCurrency() : Currency();
    QStringList k;
    for (QLineEdit* e : edKriterium)
        k << e->text();
    rec.SVerwendungszweck(k.join(QStringLiteral("\r\n")));
    const Currency b = edBetrag->GetAsCurrency();
    // The direction goes into the sign: 100 with "Zahlungsausgang" is stored as -100.
    rec.fBetrag = rbAusgang->isChecked() ? -b : b;
    rec.SBuchungstext(edBuchungstext->toPlainText().left(250));
    // Looks for the group by its code, ignoring case and outer blanks. On a match the loop stops,
    // so that g still holds the group found.
    TZEGruppe g;
    g.GetPB()->SetStatusFilter({4, 9});
    const QString code = edGruppe->text().trimmed().toUpper();
    bool gefunden = false;
    if (!code.isEmpty())
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            if (g.LCode().trimmed().toUpper() == code) {
                gefunden = true;
                break;
            }
    // An unknown code gives ID 0, which speichern uses to detect it. Otherwise the code is taken
    // from the group's record, so "miete" typed for a group "MIETE" is stored as "MIETE".
    rec.fZEGruppe_ID = gefunden ? int32_t(g.fID) : 0;
    rec.SZEGruppe_Code(gefunden ? g.LCode().trimmed() : QString());
}

// Counts the stored booking lines, including those that belong to another line. A new template
// that is not a copy has no ID to search by and counts as 0.
int TfmZahlungseingangVorlageD::zeilenAnzahl() const
{
    // A copy not stored yet has the lines of its model.
    const int32_t id = fModellID != 0 ? fModellID : fID;
    if (id == 0)
        return 0;
    TBaseZahlungseingangOP z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyZahlungseingangIDSortierungID(id, INT32_MIN, 0);
    int n = 0;
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungseingang_ID) == id; z.GetPB()->Next())
        ++n;
    return n;
}

// Called with the question enabled, so that confirming the form warns about a template without
// booking lines.
void TfmZahlungseingangVorlageD::Validate() { speichern(true); }

// Only checks the input and writes nothing; Save does that. Each violation ends it with an
// exception, so a caller that gets past it may store the template.
void TfmZahlungseingangVorlageD::speichern(bool mitFrage)
{
    const int32_t hb = hausbankID();
    const int32_t code = int32_t(edCode->GetAsCurrency().ToDouble());
    TBaseZahlungseingang andere;
    andere.GetPB()->SetStatusFilter({4, 9});
    // The key starts at the lowest values for this bank, and the loop leaves as soon as another
    // bank or a record that is no template follows.
    andere.SetKeyNummer(true, hb, QString(), TDateTime(), 0);
    // While changing, the template's own record is passed over by its ID; otherwise template 12
    // could not be saved again under code 12. A new template has no record yet, so any match
    // counts.
    for (andere.GetPB()->Get(9); andere.GetPB()->status() == 0 && andere.fIstVorlage && int32_t(andere.fHausbank_ID) == hb;
         andere.GetPB()->Next())
        if (andere.LBelegnummer().trimmed().toInt() == code && (fNeu || int32_t(andere.fID) != fID))
            ablehnen(edCode, QStringLiteral("Bankautomatik Vorlage mit Code %1 existiert bereits!").arg(code));
    if (code == 0)
        ablehnen(edCode, QStringLiteral("Code darf nicht Null sein!"));
    if (edBetrag->GetAsCurrency() == Currency())
        ablehnen(edBetrag, QStringLiteral("Betrag darf nicht Null sein!"));
    if (hb == 0)
        ablehnen(edHausbank, QStringLiteral("Hausbank darf nich leer sein!"));
    if (!edGruppe->text().trimmed().isEmpty()) {
        // A trial record goes through the group search of uebernehmen, so check and storage cannot
        // disagree about which codes exist. It is discarded afterwards.
        TZahlungseingang probe;
        uebernehmen(probe);
        if (probe.fZEGruppe_ID == 0)
            ablehnen(edGruppe, QStringLiteral("Vorlagengruppe ") + edGruppe->text().trimmed() + QStringLiteral(" nicht angelegt!"));
    }
    // The question comes last, when all other checks have passed, and only if no line is found.
    // Any answer but Yes raises EAbort and stops the saving.
    if (mitFrage && zeilenAnzahl() == 0
        && UiServices().MessageBox(QStringLiteral("Es sind keine Buchungen definiert worden!\r\nDie Vorlage trotzdem speichern?"),
                                   QStringLiteral("Warnung"), MB_YESNO | MB_ICONWARNING)
               != IDYES)
        throw EAbort(QStringLiteral("Abbruch durch Enduser!"));
}

// Updates an existing template or inserts a new one, then does the work that needs the stored
// record. The input must have passed speichern before.
void TfmZahlungseingangVorlageD::Save()
{
    RunInTransaction([&] {
        TZahlungseingang rec;
        // Falls through to the insert not only for a new template but also when the one being
        // changed can no longer be read.
        if (!fNeu && OPLiesID(rec, fID)) {
            uebernehmen(rec);
            rec.GetPB()->Update();
            return;
        }
        rec.Init();
        // These fields have no control in the form, so uebernehmen does not set them and an insert
        // has to supply them.
        rec.SBuchDatum(TDateTime());
        // Uses the secondary currency of mandantInland; if either is missing, the currency ID is
        // 0.
        rec.fWaehrung_ID = mandantInland && mandantInland->Waehrung_Sekundaer() ? mandantInland->Waehrung_Sekundaer()->ID : 0;
        rec.SDateiTyp(QString());
        TZahlungseingangMgr m {QString()};
        rec.fUniqueFileIdent = m.GetNextFileIdent(true);
        uebernehmen(rec);
        rec.GetPB()->Insert();
        // The ID is taken over after Insert and fNeu is cleared, so the next Save updates this
        // record. This matters when "Buchung bearbeiten" has saved already and OK follows.
        fID = rec.fID;
        fNeu = false;
    });
    // Has to come after the insert, because it reads the new template back by fID.
    modellZeilenKopieren();
    fMode = dmChange;
    archivVerknuepfen();
}

// Stores the template, lets the user edit its booking lines in a dialog and saves them if the
// dialog is confirmed. A failed check throws before anything is written.
void TfmZahlungseingangVorlageD::buchungBearbeiten()
{
    // A new or changed template is stored first, without the question for missing lines.
    speichern(false);
    Save();
    TZahlungseingangMgr m {QString()};
    m.IstVorlage = true;
    TZahlungseingang rec;
    if (!OPLiesID(rec, fID))
        return;
    auto u = std::make_unique<TFibuUmsatz>(&m);
    u->RefreshFromRec(rec);
    // The plain pointer is fetched before ownership moves into the manager's list. It stays valid,
    // since only the owner changes, and the dialog uses it as its item.
    TFibuUmsatz* itm = u.get();
    m.ResultList().items.push_back(std::move(u));
    std::unique_ptr<TfmZahlungseingangSachkonto> d(TFormBase::CreateForm<TfmZahlungseingangSachkonto>());
    if (TFormBase* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    // The dialog works directly on the local manager and its item. Both are declared before it and
    // therefore outlive it.
    d->mgr = &m;
    d->itm = itm;
    d->VorlageModus = true;
    d->VorlageBetragMussStimmen = cbBetragMussStimmen->isChecked();
    if (SelectMode) {
        d->SelectMode_Kundendaten = SelectMode_Kundendaten;
        d->SelectMode_Adresse = SelectMode_Adresse;
        d->SelectMode_Verwendungszweck = SelectMode_Verwendungszweck;
        d->SelectMode_Betrag = SelectMode_Betrag;
    }
    // Cancelling drops the edited lines, but the template saved above remains stored.
    if (d->ShowModal() != mrOk)
        return;
    m.SaveToDB(false);
    // The record is read again so that the form shows its stored state after the booking lines
    // were saved.
    if (OPLiesID(rec, fID))
        anzeigen(rec);
}
