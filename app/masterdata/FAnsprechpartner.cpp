/*
 * Edits the contact persons of an address in a detail dialog and lists them in a browse form. The
 * list narrows itself to one address through a fixed key range and hands that address to the
 * details it creates; both forms keep their own copy. In the detail, nachInit presets a new
 * record, nachRefresh shows a record in the controls that need more than a field name, and
 * vorRestore writes them back. SetfuerAdresse has to run before the list is shown or a new record
 * is set up, because the range and the presets depend on it. Changes travel back to the address
 * window through the list's RefreshData.
 */
#include "app/masterdata/FAnsprechpartner.h"

#include "app/masterdata/KontaktExport.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKontaktart.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"

#include "app/masterdata/FBank.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FNation.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/utils/PhoneUtils.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraUtilsMail.h"


#include <QtGui/QFocusEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <climits>

namespace {

// The caller owns the copy, so a form does not depend on how long the address passed in lives.
// Null stays null, which both forms read as "no address".
std::unique_ptr<TBaseAdresse> kopie(const TBaseAdresse* a)
{
    return std::unique_ptr<TBaseAdresse>(a ? static_cast<TBaseAdresse*>(const_cast<TBaseAdresse*>(a)->CreateCopy()) : nullptr);
}

// The caption "Ansprechpartner" and the matchcode "MEIER  " give "Ansprechpartner für 'MEIER'".
// Both values go in with one arg call, so a percent sign inside the caption is not taken for the
// second placeholder.
QString fuer(const QString& caption, const TBaseAdresse& a)
{
    return QStringLiteral("%1 für '%2'").arg(caption, a.LMatchcode().trimmed());
}

// Key numbers of the contact table that the list offers. They go unchanged to SetKeyNo and to the
// range calls, so they must agree with the table's keys.
constexpr int kAbteilung = 1, kName = 3, kFavoriten = 10;

} // namespace

// ---------------------------------------------------------------- detail

TfmAnsprechpartnerD::TfmAnsprechpartnerD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAnsprechpartnerD"));
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    dsDataSource->SetDictionary(dbMandant);
    // GetAnsprechpartner casts the data source's record to this class without a check, so the two
    // have to stay in step.
    dsDataSource->SetRecClass(TAnsprechpartner::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    auto* seiten = new QTabWidget(pnClient);
    seiten->setObjectName(QStringLiteral("pcAnsprechpartner"));
    haupt->addWidget(seiten);
    auto* allgemein = new QWidget(seiten);
    allgemein->setObjectName(QStringLiteral("tsAllgemein"));
    seiten->addTab(allgemein, QStringLiteral("Allgemein"));
    auto* f = new QFormLayout(allgemein);
    // In order: the record class, the list to choose from, the search key made from the typed
    // text, the code shown, and the description shown. Text that is not a number becomes 0 in
    // toInt and is searched for as department 0.
    TStammVerweis::TDef abteilung {TAbteilung::StaticClass(), [] { return TFormClass::Of<TfmAbteilungB>(); },
                                   [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseAbteilung::MakeKeyCode(k, key, t.toInt()); },
                                   [](TRecord* r) { return QString::number(static_cast<TBaseAbteilung*>(r)->fCode); },
                                   [](TRecord* r) { return static_cast<TBaseAbteilung*>(r)->LBezeichnung(); }};
    edAbteilungCode = new TStammVerweis(this, f, "edAbteilungCode", QStringLiteral("A&bteilung:"), "Abteilung_ID", abteilung, 3);
    // The setter gets the whole department record and not just an id, since a contact carries both
    // an Abteilung_ID and an Abteilung_Code.
    edAbteilungCode->schreiben = [](TRecord* abt, TRecord* ziel) {
        static_cast<TAnsprechpartner*>(ziel)->SAbteilung(static_cast<TBaseAbteilung*>(abt));
    };
    edAbteilungCode->nachAenderung = [this] { edAbteilungExit(); };
    // The filter notes the department text when the field is entered; edAbteilungExit compares
    // against it to see whether the department really changed.
    edAbteilungCode->edit->installEventFilter(this);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "Code:", 3);
    edCode->SetDecimalLen(0);
    pnKontaktart = new QWidget(pnClient);
    pnKontaktart->setObjectName(QStringLiteral("pnKontaktart"));
    auto* kf = new QFormLayout(pnKontaktart);
    kf->setContentsMargins(0, 0, 0, 0);
    TStammVerweis::TDef kontaktart {TKontaktart::StaticClass(), [] { return TFormClass::Of<TfmKontaktartB>(); },
                                    [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKontaktart::MakeKeyCode(k, key, t); },
                                    [](TRecord* r) { return static_cast<TBaseKontaktart*>(r)->LCode(); },
                                    [](TRecord* r) { return static_cast<TBaseKontaktart*>(r)->LBezeichnung(); }};
    edKontaktartCode = new TStammVerweis(this, kf, "edKontaktartCode", QStringLiteral("Kontaktart:"), "Kontaktart_ID", kontaktart, 3);
    edKontaktartCode->schreiben = [](TRecord* ka, TRecord* ziel) {
        static_cast<TAnsprechpartner*>(ziel)->SKontaktart(static_cast<TBaseKontaktart*>(ka));
    };
    f->addRow(pnKontaktart);
    // Hidden, but still part of the data path: nachRefresh fills the field and vorRestore writes
    // it back like the visible references.
    pnKontaktart->hide();
    // The salutation in the address's language (any language without an address).
    TStammVerweis::TDef anrede {TAnrede::StaticClass(), [] { return TFormClass::Of<TfmAnredeB>(); },
                                [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                    // A salutation code can exist once per language, so the code
                                    // alone does not make a key. The loop takes the first
                                    // salutation with the typed code in the address's language and
                                    // uses that language's name for the key. Without a match the
                                    // name stays empty. fAdresse is read at each lookup, so an
                                    // address set after construction counts.
                                    TBaseAnrede an;
                                    an.GetPB()->SetStatusFilter({9});
                                    QString sprache;
                                    for (an.GetPB()->First(); an.GetPB()->status() == 0; an.GetPB()->Next())
                                        if (an.fCode == t.toInt() && (!fAdresse || fAdresse->fSprache_ID == 0 || an.fSprache_ID == fAdresse->fSprache_ID)) {
                                            sprache = an.LSprache_Sprache();
                                            break;
                                        }
                                    TBaseAnrede::MakeKeyCode(k, key, sprache, t.toInt());
                                },
                                [](TRecord* r) { return QString::number(static_cast<TBaseAnrede*>(r)->fCode); },
                                [](TRecord* r) { return static_cast<TBaseAnrede*>(r)->LAnrede(); }};
    edAnredeCode = new TStammVerweis(this, f, "edAnredeCode", QStringLiteral("&Anrede:"), "Anrede_ID", anrede, 3);
    edTitel = StammTextFeld<TMkEdit>(this, f, "Titel", "edTitel", "&Titel:", 30);
    edVorname = StammTextFeld<TMkEdit>(this, f, "Vorname", "edVorname", "&Vorname:", 30);
    edNachname = StammTextFeld<TMkEdit>(this, f, "Nachname", "edNachname", "&Nachname:", 30);
    // Each number with its dial button and its "Std" choice.
    auto nummer = [this, f](const char* feld, const char* name, const char* caption, const char* std, QRadioButton*& rb,
                            QPushButton*& waehlen) {
        // Builds one row and sets the members behind rb and waehlen, which come in by reference.
        // Only the edit is bound to a record field; the "Std" buttons are read and written
        // together in nachRefresh and vorRestore.
        auto* zeile = new QWidget(pnClient);
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        auto* e = new TMkEdit(zeile);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(30);
        e->Data()->SetDataSource(dsDataSource);
        e->Data()->SetFieldName(QString::fromLatin1(feld));
        // textEdited comes from typing and not from setText, so loading a record into the field
        // does not mark the form as changed.
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        rb = new QRadioButton(QStringLiteral("Std"), zeile);
        rb->setObjectName(QString::fromLatin1(std));
        // clicked is not sent by setChecked, so nachRefresh can set the buttons without marking
        // the form as changed.
        connect(rb, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
        waehlen = new QPushButton(QStringLiteral("Wählen..."), zeile);
        waehlen->setObjectName(QString::fromLatin1(name) + QStringLiteral("Waehlen"));
        // Without a focus policy the button leaves the cursor in the field when clicked and is
        // skipped by the Tab key.
        waehlen->setFocusPolicy(Qt::NoFocus);
        hl->addWidget(e, 1);
        hl->addWidget(rb);
        hl->addWidget(waehlen);
        auto* lb = new QLabel(QString::fromUtf8(caption), pnClient);
        lb->setBuddy(e);
        f->addRow(lb, zeile);
        // The connections outlive this call, so they capture a copy of the pointer and not the
        // reference parameter.
        QPushButton* w = waehlen;
        // The user's rights may keep the button disabled whatever the field holds.
        connect(e, &QLineEdit::textChanged, w, [this, w](const QString& t) { SecuritysafeSetEnabled(w, !t.trimmed().isEmpty()); });
        // An empty field that stays empty sends no textChanged, so the starting state has to be
        // set by hand.
        w->setEnabled(false);
        connect(w, &QPushButton::clicked, this, [this, e] { TApplication::Instance().Guard(this, [this, e] { Waehlen(e); }); });
        return e;
    };
    edTelefon = nummer("Telefon", "edTelefon", "T&elefon:", "rbStdTelefon", rbStdTelefon, nbWaehlenTelefon);
    edTelefonMobil = nummer("Telefon_mobil", "edTelefonMobil", "Telefon-&mobil:", "rbStdMobil", rbStdMobil, nbWaehlenMobil);
    edTelefonPrivat = nummer("Telefon_privat", "edTelefonPrivat", "Telefon &privat:", "rbStdPrivat", rbStdPrivat, nbWaehlenPrivat);
    // Each radio button sits in its own row widget, and Qt makes radio buttons exclusive by
    // themselves only among siblings. The group makes the three exclude one another.
    auto* stdGruppe = new QButtonGroup(this);
    for (QRadioButton* rb : {rbStdTelefon, rbStdMobil, rbStdPrivat})
        stdGruppe->addButton(rb);
    edFax = StammTextFeld<TMkEdit>(this, f, "Fax", "edFax", "&Fax:", 30);
    // Like the phone rows, but the button gets a row of its own below the field and starts
    // disabled until the field holds text.
    auto mail = [this, f](const char* feld, const char* name, const char* caption, QPushButton*& senden) {
        auto* e = StammTextFeld<TMkEdit>(this, f, feld, name, caption, 100);
        senden = new QPushButton(QStringLiteral("Senden..."), pnClient);
        senden->setObjectName(QString::fromLatin1(name) + QStringLiteral("Senden"));
        senden->setFocusPolicy(Qt::NoFocus);
        f->addRow(QString(), senden);
        QPushButton* sb = senden;
        connect(e, &QLineEdit::textChanged, sb, [sb](const QString& t) { sb->setEnabled(!t.trimmed().isEmpty()); });
        sb->setEnabled(false);
        // The address is read from the field at the click, so one that was typed but not yet saved
        // is used as well.
        connect(sb, &QPushButton::clicked, this, [this, e] {
            TApplication::Instance().Guard(this, [e] { EmailTo(e->text().trimmed(), QString(), QString(), nullptr, nullptr, true, true); });
        });
        return e;
    };
    edEMail = mail("E_Mail", "edEMail", "&E-Mail:", nbSendenEMail);
    edEMailPrivat = mail("E_Mail_privat", "edEMailPrivat", "E-Mai&l privat:", nbSendenEMailPrivat);
    edInterneAdresse = StammTextFeld<TMkEdit>(this, f, "Interne_Adresse", "edInterneAdresse", "&Int. Adresse:", 30);
    edInformation = StammTextFeld<TMkEdit>(this, f, "Information", "edInformation", "Inf&ormation:", 50);
    cbMassenaussendung = StammHaken(this, f, "Massenaussendung", "cbMassenaussendung", "Ma&ssenaussendung erlaubt");
    cbFavorit = StammHaken(this, f, "Favorit", "cbFavorit", "Favorit");
    edGeburtsdatum = StammFeld<TMkDateEditEx>(this, f, "Geburtsdatum", "edGeburtsdatum", QStringLiteral("&Geburtsdatum:"));
    edGeburtsdatum->SetEmptyDate(true);
    // Worked out once here. The visibility of the extra fields, the checkbox and the export after
    // saving follow the stored value, while KundeExportierenImEigenenModus asks again.
    istEV = EigenverwaltungEigenerModus();
    edEMail2 = StammTextFeld<TMkEdit>(this, f, "E_Mail2", "edEMail2", "&E-Mail2:", 100);
    edEMail3 = StammTextFeld<TMkEdit>(this, f, "E_Mail3", "edEMail3", "&E-Mail3:", 100);
    // The caption is a separate widget in the form layout, so it must be hidden along with its
    // field or it would stand there alone.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edEMail2), static_cast<QLineEdit*>(edEMail3)}) {
        e->setVisible(istEV);
        if (auto* lb = qobject_cast<QLabel*>(f->labelForField(e)))
            lb->setVisible(istEV);
    }
    // The box has no record field of its own. Its state is the text "Nein" in edEMail, in upper or
    // lower case, and it is saved by way of that field.
    cbKeineERechnung = new QCheckBox(QStringLiteral("Keine E-Rechnung"), pnClient);
    cbKeineERechnung->setObjectName(QStringLiteral("cbKeineERechnung"));
    f->addRow(QString(), cbKeineERechnung);
    connect(edEMail, &QLineEdit::textChanged, this, [this] { eRechnungBox(); });
    // Ticking overwrites the e-mail with "Nein". Unticking puts in the address's e-mail, or
    // nothing without an address; what the contact had before is not kept. The handler hangs on
    // clicked, so the setChecked in eRechnungBox does not set it off.
    connect(cbKeineERechnung, &QCheckBox::clicked, this, [this](bool an) {
        if (an)
            edEMail->setText(QStringLiteral("Nein"));
        else if (edEMail->text().trimmed().toUpper() == u"NEIN")
            edEMail->setText(fAdresse ? fAdresse->LE_Mail().trimmed() : QString());
        // The text was set by code, which sends no textEdited, so the change has to be reported
        // here.
        SetDirtyData(true);
    });
    nbSeminare = new QPushButton(QStringLiteral("Seminare..."), this);
    nbSeminare->setObjectName(QStringLiteral("nbSeminare"));
    Buttonleiste()->insertWidget(0, nbSeminare);
    miDSGVO = pmDetail->addAction(QStringLiteral("DSGVO..."));
    miDSGVO->setObjectName(QStringLiteral("miDSGVO"));
    // Seminars and data protection come with later parts of the program.
    connect(nbSeminare, &QPushButton::clicked, this, [] { NichtVerfuegbar(QStringLiteral("Seminare...")); });
    connect(miDSGVO, &QAction::triggered, this, [] { NichtVerfuegbar(QStringLiteral("DSGVO...")); });

    auto* erweitert = new QWidget(seiten);
    erweitert->setObjectName(QStringLiteral("tsErweitert"));
    seiten->addTab(erweitert, QStringLiteral("Erweitert"));
    auto* ev = new QVBoxLayout(erweitert);
    auto gruppe = [ev, erweitert](const char* titel) {
        auto* g = new QGroupBox(QString::fromUtf8(titel), erweitert);
        ev->addWidget(g);
        return new QFormLayout(g);
    };
    QFormLayout* ga = gruppe("Adresse");
    edStrasse = StammTextFeld<TMkEdit>(this, ga, "Strasse", "edStrasse", "Straße:", 50);
    edNation = new TStammVerweis(this, ga, "edNation", QStringLiteral("Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* n, TRecord* ziel) { static_cast<TAnsprechpartner*>(ziel)->SNation(static_cast<TBaseNation*>(n)); };
    edPLZ = StammTextFeld<TMkEdit>(this, ga, "PLZ", "edPLZ", "&Plz/Ort:", 8, true);
    edOrt = StammTextFeld<TMkEdit>(this, ga, "Ort", "edOrt", "", 35);
    QFormLayout* gp = gruppe("Postfach");
    edPostfach = StammTextFeld<TMkEdit>(this, gp, "Postfach", "edPostfach", "Postfach:", 20);
    edNationPostfach = new TStammVerweis(this, gp, "edNationPostfach", QStringLiteral("Nation:"), "NationID_Postfach", NationVerweis(), 3);
    edPLZPostfach = StammTextFeld<TMkEdit>(this, gp, "PLZ_Postfach", "edPLZPostfach", "Plz/Ort:", 8, true);
    edOrtPostfach = StammTextFeld<TMkEdit>(this, gp, "Ort_Postfach", "edOrtPostfach", "", 35);
    QFormLayout* gx = gruppe("Anlage");
    // Disabling the group box also disables the fields added to it below, so the user cannot type
    // in them.
    gx->parentWidget()->setEnabled(false);
    for (const char* n : {"edAnlageDatum", "edAnlageBenutzer"}) {
        auto* e = new TMkEdit(gx->parentWidget());
        e->setObjectName(QString::fromLatin1(n));
        gx->addRow(QString(), e);
    }
    ev->addStretch(1);
    // editingFinished comes on Return or when the field loses the focus, so the town is looked up
    // for the finished postcode and not at each keystroke.
    connect(edPLZ, &QLineEdit::editingFinished, this, [this] { plzVerlassen(edNation, edPLZ, edOrt); });
    connect(edPLZPostfach, &QLineEdit::editingFinished, this, [this] { plzVerlassen(edNationPostfach, edPLZPostfach, edOrtPostfach); });
    plzAuswahl(edNation, edPLZ, edOrt);
    plzAuswahl(edNationPostfach, edPLZPostfach, edOrtPostfach);
    // The reference fields, the phone choice and the presets depend on these three handlers:
    // presets for a new record, record to controls, and controls back to record.
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmAnsprechpartnerD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmAnsprechpartnerD::nachRefresh);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmAnsprechpartnerD::vorRestore);
    activeControls->activeAtNew = edNachname;
    activeControls->activeAtChange = edAnredeCode->edit;
    resize(560, 520);
}

TAnsprechpartner* TfmAnsprechpartnerD::GetAnsprechpartner() { return static_cast<TAnsprechpartner*>(dsDataSource->GetDataRec()); }

// Counterpart of vorRestore: a reference field added to the form needs a line in both methods, or
// it is shown without being saved, or saved without being shown.
void TfmAnsprechpartnerD::nachRefresh(QObject* sender)
{
    // The constructor assigned this method to onAfterRefresh, so the base form's share has to be
    // called from here.
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    edAbteilungCode->Anzeigen();
    edAnredeCode->Anzeigen();
    edKontaktartCode->Anzeigen();
    pnKontaktart->hide();
    edNation->Anzeigen();
    edNationPostfach->Anzeigen();
    eRechnungBox();
    nbSeminare->setEnabled(fMode != dmNew && fMode != dmNewAndGoBack && fMode != dmModel);
    const TStdTelefonart art = GetAnsprechpartner()->LStdTelefonArt_Nr();
    rbStdTelefon->setChecked(art == staTelefon);
    rbStdMobil->setChecked(art == staMobil);
    rbStdPrivat->setChecked(art == staPrivat);
}

// Moves the reference fields and the phone choice into the record. The controls bound by field
// name are not handled here.
void TfmAnsprechpartnerD::vorRestore(QObject*)
{
    TAnsprechpartner* r = GetAnsprechpartner();
    edAbteilungCode->Schreiben();
    edAnredeCode->Schreiben();
    edKontaktartCode->Schreiben();
    edNation->Schreiben();
    edNationPostfach->Schreiben();
    // A ticked button wins even if its number is empty. With none ticked and only the mobile
    // number filled, the result is staMobil; with all three empty it stays staKeine.
    TStdTelefonart art = rbStdTelefon->isChecked() ? staTelefon : rbStdMobil->isChecked() ? staMobil : rbStdPrivat->isChecked() ? staPrivat : staKeine;
    // Without a choice the first number given is the standard.
    if (art == staKeine) {
        if (!edTelefon->text().trimmed().isEmpty())
            art = staTelefon;
        else if (!edTelefonMobil->text().trimmed().isEmpty())
            art = staMobil;
        else if (!edTelefonPrivat->text().trimmed().isEmpty())
            art = staPrivat;
    }
    r->SStdTelefonArt_Nr(art);
}

// Finds the next free number at the end of a department. Gaps left by deleted persons are not
// filled.
int32_t TfmAnsprechpartnerD::naechsteNummer(int32_t abteilung) const
{
    const int32_t adresse = fAdresse ? int32_t(fAdresse->fID) : 0;
    TBaseAnsprechpartner letzte;
    letzte.GetPB()->SetStatusFilter({4, 9});
    // The key carries the largest possible number, so the search starts behind the last person of
    // this department.
    letzte.SetKeyAbteilung(adresse, abteilung, INT32_MAX);
    letzte.GetPB()->Get(11);
    // The read may land on another address or department, so both are checked before the number
    // counts. If the last person has number 4, the result is 5; a department without persons gives
    // 1.
    return letzte.GetPB()->status() == 0 && letzte.fAdresse_ID == adresse && letzte.fAbteilung_Code == abteilung ? letzte.fCode + 1 : 1;
}

// Runs after the department reference has changed. It fills in the number and the mailing default
// for a contact being entered; in dmChange, or without a valid department, both stay as they are.
void TfmAnsprechpartnerD::edAbteilungExit()
{
    eRechnungBox();
    auto* abt = static_cast<TBaseAbteilung*>(edAbteilungCode->Record());
    const QString text = edAbteilungCode->edit->text().trimmed();
    if (fMode == dmChange || !abt)
        return;
    // A contact without a number becomes the next person of the department; a number given stays.
    if (edCode->GetAsLongint() == 0) {
        // For a department whose last person is number 3 this puts in 4. The number is only a
        // proposal read from the stored contacts; nothing is reserved.
        edCode->SetAsLongint(naechsteNummer(abt->fCode));
        SetDirtyData(true);
    }
    // Another department brings its mailing default.
    if (text != fEnterText) {
        // Remembering the new text afterwards matters: a second call for the same department then
        // leaves alone a box the user has switched by hand.
        cbMassenaussendung->setChecked(abt->fMassenaussendung);
        fEnterText = text;
        SetDirtyData(true);
    }
}

bool TfmAnsprechpartnerD::eventFilter(QObject* watched, QEvent* event)
{
    // Only a move from another control enters the field: the window coming back after a list
    // or a message does not.
    if (event->type() == QEvent::FocusIn && edAbteilungCode && watched == edAbteilungCode->edit) {
        // When the text is chosen from a list, the focus returns with the new department already
        // in the field. Taking that as the entry text would make both texts equal in
        // edAbteilungExit, and the new department's mailing default would be left out.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(event)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason)
            fEnterText = edAbteilungCode->edit->text().trimmed();
    }
    // The event is passed on in any case; the filter only looks at it.
    return TFormCustomMerkmalDetail::eventFilter(watched, event);
}

// Derives the box from the e-mail text, so typing "nein" ticks it and any other text unticks it.
// Outside the mode held in istEV it is hidden and unticked.
void TfmAnsprechpartnerD::eRechnungBox()
{
    cbKeineERechnung->setVisible(istEV);
    cbKeineERechnung->setChecked(istEV && edEMail->text().trimmed().toUpper() == u"NEIN");
}

void TfmAnsprechpartnerD::plzVerlassen(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort)
{
    // A registered postcode of the nation gives an empty town.
    if (!ort->text().trimmed().isEmpty() || plz->text().trimmed().isEmpty())
        return;
    // The nation is compared in upper case, so "de" finds the postcodes stored under "DE".
    const QString n = nation->edit->text().trimmed().toUpper(), p = plz->text().trimmed();
    TBasePostleitzahl pl;
    pl.GetPB()->SetStatusFilter({4, 9});
    // The key has no town, since that is what is being looked for. The record read can therefore
    // belong to another postcode: for 12345 it may be 12346, and the comparison below then leaves
    // the town empty.
    pl.SetKeyPostleitzahl(n, p, QString());
    pl.GetPB()->Get(9);
    if (pl.GetPB()->status() == 0 && pl.LNation_Code().trimmed().toUpper() == n && pl.LPlz().trimmed() == p) {
        ort->setText(pl.LOrt().trimmed());
        SetDirtyData(true);
    }
}

// Puts the selection button inside the postcode field. Both postcode fields of the form get one,
// each tied to its own nation and town.
void TfmAnsprechpartnerD::plzAuswahl(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort)
{
    QAction* a = plz->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)), QLineEdit::TrailingPosition);
    a->setObjectName(QStringLiteral("acPlzWaehlen"));
    a->setShortcut(Qt::Key_F4);
    // Both postcode fields use F4. Limited to the widget, the key works for the field that has the
    // focus, and the two do not clash.
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this,
            [this, nation, plz, ort] { TApplication::Instance().Guard(this, [this, nation, plz, ort] { plzWaehlen(nation, plz, ort); }); });
}

void TfmAnsprechpartnerD::plzWaehlen(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort)
{
    // A choice fills the fields by code, which does not count as typing, so the form is marked as
    // changed here. A false result leaves the state as it is.
    if (PlzWaehlenInFelder(nation, plz, ort))
        SetDirtyData(true);
}

// Dials the number as it stands in the field, saved or not. The address's first phone number goes
// along into CheckAndExpandExtension, and the dial prefix is put in front only after that. Without
// loaded settings the prefix is empty.
void TfmAnsprechpartnerD::Waehlen(QLineEdit* nummer)
{
    const QString firma = fAdresse ? fAdresse->LTelefon_1().trimmed() : QString();
    const QString n = CheckAndExpandExtension(firma, nummer->text().trimmed());
    const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
    FWaehlen::NummerWaehlen(TApplication::Instance().MainForm(), praefix + n, GetAnsprechpartner()->Bezeichnung(), fAdresse.get(),
                            GetAnsprechpartner());
}

void TfmAnsprechpartnerD::DoSave()
{
    // Saving comes first, so that the export below starts from the stored contact.
    TFormCustomMerkmalDetail::DoSave();
    if (!istEV)
        return;
    // Stays empty if there is no address or the address belongs to no customer; the export is
    // called with the empty number all the same.
    QString ktonr;
    if (fAdresse) {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyAdresseID(fAdresse->fID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0)
            ktonr = k.LKtonr().trimmed();
    }
    KundeExportierenImEigenenModus(ktonr);
}

bool TfmAnsprechpartnerD::EigenverwaltungEigenerModus()
{
    // The order protects the pointers: FibuInfo and its client are tested before the code is read.
    // Client codes 0 and 1 qualify, 2 and above do not.
    return !EigenverwaltungActiv.isEmpty() && FibuInfo && FibuInfo->Mandant() && FibuInfo->Mandant()->fCode < 2;
}

void TfmAnsprechpartnerD::KundeExportierenImEigenenModus(const QString& ktonr)
{
    if (!EigenverwaltungEigenerModus())
        return;
    // The export is a hook that may not be set, so it is tested before the call.
    if (!KundeExportieren)
        return NichtVerfuegbar(QStringLiteral("Export in die Warenwirtschaft"));
    KundeExportieren(ktonr);
}

void TfmAnsprechpartnerD::Validate()
{
    TFormCustomMerkmalDetail::Validate();
    // This asks for EigenverwaltungActiv alone and not for the client code as istEV does, so the
    // salutation is also required for clients with code 2 and above. If both entries are missing,
    // the salutation is reported first.
    if (!EigenverwaltungActiv.isEmpty() && !edAnredeCode->Record())
        EValidationViolation::CreateAndRaise(QStringLiteral("Anrede darf nicht leer sein!"), 0, edAnredeCode->edit);
    if (fAdresse && !edAbteilungCode->Record())
        EValidationViolation::CreateAndRaise(QStringLiteral("Abteilung fehlt."), 0, edAbteilungCode->edit);
}

// Has to be called before a new record is set up, because nachInit takes the address id and the
// presets from this copy. Null removes the address but leaves the caption.
void TfmAnsprechpartnerD::SetfuerAdresse(const TBaseAdresse* adresse)
{
    fAdresse = kopie(adresse);
    if (fAdresse)
        SetSaveCaption(fuer(QStringLiteral("Ansprechpartner"), *fAdresse));
}

// Hangs on onBeforeInit and presets a new record. Without an address it does nothing, not even the
// phone preset.
void TfmAnsprechpartnerD::nachInit(QObject*)
{
    auto* r = static_cast<TBaseAnsprechpartner*>(dsDataSource->GetDataRec());
    if (!fAdresse)
        return;
    // The address id ties the contact to its address; the list's key range is built on the same
    // id. The mailing flag set below is a first default that edAbteilungExit replaces with the
    // department's.
    r->fAdresse_ID = fAdresse->fID;
    // The number within the department comes when the department is chosen.
    r->fMassenaussendung = fAdresse->fMassenaussendung;
    if (!TelefonVorgabe.isEmpty()) {
        r->STelefon(TelefonVorgabe);
        r->SInterne_Adresse(QStringLiteral("~?~"));
    }
    eRechnungVorbelegen(nullptr);
}

// Only sets a flag. The presets are made in nachInit, so this call has to come before the new
// record is set up.
void TfmAnsprechpartnerD::PrepareERechnungAnsprechpartner()
{
    fERechnung = true;
}

// Presets a contact for invoices by e-mail: department 299, salutation 3, last name "Rechnung" and
// the address's e-mail. It has no effect unless PrepareERechnungAnsprechpartner was called.
void TfmAnsprechpartnerD::eRechnungVorbelegen(QObject*)
{
    if (!fERechnung || !fAdresse)
        return;
    auto* r = static_cast<TAnsprechpartner*>(dsDataSource->GetDataRec());
    r->fAdresse_ID = fAdresse->fID;
    TAbteilung abt;
    abt.GetPB()->SetStatusFilter({4});
    abt.SetKeyCode(299);
    abt.GetPB()->Curr();
    // If department 299 is not stored, the contact still gets its code, but no link to a
    // department record.
    if (abt.GetPB()->status() == 0)
        r->SAbteilung(&abt);
    else
        r->fAbteilung_Code = 299;
    // Salutation 3 in the address's language (any language when the address has none).
    TBaseAnrede an;
    // The first match ends the search. With no salutation 3 in the address's language, fAnrede_ID
    // keeps the value it had.
    an.GetPB()->SetStatusFilter({9});
    for (an.GetPB()->First(); an.GetPB()->status() == 0; an.GetPB()->Next())
        if (an.fCode == 3 && (fAdresse->fSprache_ID == 0 || an.fSprache_ID == fAdresse->fSprache_ID)) {
            r->fAnrede_ID = an.fID;
            break;
        }
    r->SNachname(QStringLiteral("Rechnung"));
    r->SE_Mail(fAdresse->LE_Mail());
    // Since this number is not 0, edAbteilungExit leaves it alone and looks for no other.
    r->fCode = 1;
}

// ---------------------------------------------------------------- browse

TfmAnsprechpartnerB::TfmAnsprechpartnerB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmAnsprechpartnerB"));
    setWindowTitle(QStringLiteral("Ansprechpartner"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAnsprechpartner::StaticClass());
    lvData->AddColumn(QStringLiteral("Abt."), 40, taRightJustify, QStringLiteral("Abteilung_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 120, taLeftJustify, QStringLiteral("Abteilung_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nachname"), 120, taLeftJustify, QStringLiteral("Nachname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Vorname"), 100, taLeftJustify, QStringLiteral("Vorname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Telefon"), 110, taLeftJustify, QStringLiteral("Telefon"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Telefon-mobil"), 110, taLeftJustify, QStringLiteral("Telefon_mobil"), dsDataSource);
    // Column 1, counted from 0, is bound to Abteilung_ID and would show a bare id; the name of the
    // department is shown instead. If a column is put in front of it, this number has to move too.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 1)
            return;
        // A void pointer has to go back to TRecord first, the type the list works with, and only
        // then down to the contact class.
        auto* p = static_cast<TBaseAnsprechpartner*>(static_cast<TRecord*>(instance));
        auto abt = StammRecordZuID(TAbteilung::StaticClass(), p->fAbteilung_ID);
        text = abt ? static_cast<TBaseAbteilung*>(abt.get())->LBezeichnung().trimmed() : QString();
    });
    lvData->Loaded();

    auto* leiste = new QWidget(pnButtons);
    auto* hl = new QHBoxLayout(leiste);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* lb = new QLabel(QStringLiteral("Firmentelefon:"), leiste);
    edFirmentelefon = new TMkEdit(leiste);
    edFirmentelefon->setObjectName(QStringLiteral("edFirmentelefon"));
    edFirmentelefon->setReadOnly(true);
    edFirmentelefon->setMaxLength(30);
    lb->setBuddy(edFirmentelefon);
    nbWaehlen = new QPushButton(QStringLiteral("Wählen..."), leiste);
    nbWaehlen->setObjectName(QStringLiteral("nbWaehlen"));
    nbWaehlen->setDefault(true);
    nbZusatzfunkt = new QPushButton(QStringLiteral("&Zusatzfunkt..."), leiste);
    nbZusatzfunkt->setObjectName(QStringLiteral("nbZusatzfunkt"));
    pmZusatzfunkt = new QMenu(nbZusatzfunkt);
    acFavorit = pmZusatzfunkt->addAction(QStringLiteral("Favorit hinzufügen"));
    acFavorit->setObjectName(QStringLiteral("acFavorit"));
    acOutlookExport = pmZusatzfunkt->addAction(QStringLiteral("Outlook Export..."));
    acOutlookExport->setObjectName(QStringLiteral("acOutlookExport"));
    nbZusatzfunkt->setMenu(pmZusatzfunkt);
    hl->addWidget(lb);
    hl->addWidget(edFirmentelefon, 1);
    hl->addWidget(nbWaehlen);
    hl->addWidget(nbZusatzfunkt);
    // Puts the bar in front of the base form's buttons. With a layout other than a horizontal box
    // it would not be placed in the layout.
    if (auto* bl = qobject_cast<QHBoxLayout*>(pnButtons->layout()))
        bl->insertWidget(0, leiste);
    ConnectGuarded(nbWaehlen, &QPushButton::clicked, [this] { nbWaehlenClick(); });
    ConnectGuarded(acFavorit, &QAction::triggered, [this] { acFavoritExecute(); });
    ConnectGuarded(acOutlookExport, &QAction::triggered, [this] { acOutlookExportExecute(); });
    resize(720, 360);
}

// Defined here, where TBaseAdresse is a complete type, because the unique_ptr needs it to delete
// the address copy.
TfmAnsprechpartnerB::~TfmAnsprechpartnerB() = default;

// Ties the list to one address and starts it in department order. With null the list gets no
// range, and Bereich answers false from then on.
void TfmAnsprechpartnerB::SetfuerAdresse(const TBaseAdresse* adresse)
{
    fFuerAdresse = kopie(adresse);
    if (!fFuerAdresse)
        return;
    setWindowTitle(fuer(QStringLiteral("Ansprechpartner"), *fFuerAdresse));
    edFirmentelefon->setText(fFuerAdresse->LTelefon_1().trimmed());
    SetKeyNo(kAbteilung);
    Bereich(kAbteilung);
}

// Limits fiStandard to the rows of the address and returns false without one. For address 17 the
// prefix is 17 with one fixed segment; for the favourites it is 17 and true with two.
bool TfmAnsprechpartnerB::Bereich(int keyNo)
{
    if (!fFuerAdresse)
        return false;
    TKeyBuffer prefix {};
    AddIntegerKeySegment(prefix, fFuerAdresse->fID);
    int segs = 1;
    if (keyNo == kFavoriten) {
        AddBooleanKeySegment(prefix, true);
        segs = 2;
    }
    return FesterSchluesselBereich(fiStandard, dsDataSource->RecClass()->GetTable(), keyNo, QStringLiteral("Adresse_ID"), prefix, segs);
}

// Offers three of the table's keys and hides the rest. Bereich puts the address id first in its
// prefix, so a key added here has to begin with the address too.
void TfmAnsprechpartnerB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = keyNo != kAbteilung && keyNo != kName && keyNo != kFavoriten;
    isDefault = keyNo == kAbteilung;
    if (keyNo == kFavoriten)
        name = QStringLiteral("Favoriten");
}

void TfmAnsprechpartnerB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    // The number of fixed segments has to match the one Bereich used for this key: 2 for the
    // favourites, otherwise 1.
    if (Bereich(keyNo))
        FesterSchluesselIndexInfo(fiStandard, keyNo == kFavoriten ? 2 : 1, startSeg, keyBuffer);
}

// With a range, the list begins at the first possible row of the address. Bereich must run first,
// since it sets up the filter whose start key is read here.
void TfmAnsprechpartnerB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    if (!Bereich(keyNo)) {
        TFormCustomBrowse::InitKey(keyNo, key, found);
        return;
    }
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

TFormBaseDetail* TfmAnsprechpartnerB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    // Gives the detail its address before it is used. qobject_cast yields null for another kind of
    // detail or for none, and the step is then skipped.
    if (auto* ap = qobject_cast<TfmAnsprechpartnerD*>(d))
        ap->SetfuerAdresse(fFuerAdresse.get());
    return d;
}

void TfmAnsprechpartnerB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    // The selected record is fetched only for a valid selection. Dialling needs a standard number,
    // so a person without one leaves the button disabled.
    auto* p = ValidSelection() ? static_cast<TAnsprechpartner*>(lvData->GetSelectedRec()) : nullptr;
    nbWaehlen->setEnabled(p && !p->StdTelefonnummer().trimmed().isEmpty());
}

int TfmAnsprechpartnerB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    // A key left over from another address or order would open the list outside this address.
    // The key is the one the list is to open at, not the selected row's: none is selected yet.
    if (Bereich(kAbteilung)) {
        const TKeyFilter* bereich = fiStandard->GetKeyFilter();
        TMkPB* pb = lvData->ListPB();
        const TKeyBuffer key = pb ? pb->keyBuffer() : TKeyBuffer {};
        // Three cases start the list afresh: another order, an empty key, and a key of another
        // address. A key left at address 12 is dropped when the range is for 17, while one within
        // address 17 is kept and the list opens there.
        if (GetKeyNo() != kAbteilung || key.len == 0
            || dsDataSource->RecClass()->CompareKeyBufferSegment(uint8_t(kAbteilung), 0, key, bereich->startKey) != coEqual) {
            SetKeyNo(kAbteilung);
            SetKeyBuffer(bereich->startKey);
        }
    }
    return TFormCustomBrowse::ShowModalEx(rect, byKey, covered);
}

void TfmAnsprechpartnerB::RefreshData()
{
    TFormCustomBrowse::RefreshData();
    // The address window shows the leading person and the favourites, so it hears of every change.
    if (TFormBase* owner = DependentOwner())
        owner->ChangeDependent(this);
}

void TfmAnsprechpartnerB::nbWaehlenClick()
{
    auto* p = ValidSelection() ? static_cast<TAnsprechpartner*>(lvData->GetSelectedRec()) : nullptr;
    // Repeats the condition of FormAdjustButtons, so a click without a usable selection ends here.
    if (!p || p->StdTelefonnummer().trimmed().isEmpty())
        return;
    const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
    FWaehlen::NummerWaehlen(TApplication::Instance().MainForm(), praefix + p->StdTelefonnummer().trimmed(), p->Bezeichnung(),
                            fFuerAdresse.get(), p);
}

// Marks the selected row if nothing is marked, so the actions below need to deal with markers
// only. Existing marks take precedence, and the selected row is then not added.
void TfmAnsprechpartnerB::AuswahlMarkieren()
{
    if ((!lvData->HasMarkers() || lvData->LMarkers()->GetCount() == 0) && ValidSelection())
        lvData->LMarkers()->AddMark(lvData->GetSelectedRec());
}

void TfmAnsprechpartnerB::acFavoritExecute()
{
    AuswahlMarkieren();
    if (!lvData->HasMarkers() || lvData->LMarkers()->GetCount() == 0)
        return;
    TMarkersListView* marks = lvData->LMarkers();
    // The marked persons become favourites together or not at all: an exception takes back the
    // whole transaction and is passed on.
    BeginTransaction();
    try {
        TAnsprechpartner p;
        p.GetPB()->SetStatusFilter({4});
        for (int i = 0; i < marks->GetCount(); ++i) {
            // Marks that can no longer be read and persons who are favourites already are skipped,
            // so only real changes are written.
            if (!marks->ReadRecord(i, &p) || p.fFavorit)
                continue;
            p.fFavorit = true;
            p.GetPB()->Update();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // Comes after the commit, so a failed run keeps the marks and can be repeated.
    marks->Clear();
    RefreshData();
}

void TfmAnsprechpartnerB::acOutlookExportExecute()
{
    AuswahlMarkieren();
    TfmOutlookSynchronisationD d(this);
    const DFibuKl::TMandant* m = FibuInfo ? FibuInfo->Mandant() : nullptr;
    d.MandantNr = m ? m->fCode : 0;
    // The dialog gets the ids of the marked persons and not the list itself, so they have to be
    // collected before it opens.
    if (lvData->HasMarkers()) {
        TAnsprechpartner p;
        p.GetPB()->SetStatusFilter({4});
        for (int i = 0; i < lvData->LMarkers()->GetCount(); ++i)
            if (lvData->LMarkers()->ReadRecord(i, &p))
                d.FMarkers.insert(p.fID);
    }
    d.move(nbZusatzfunkt->mapToGlobal(QPoint(0, nbZusatzfunkt->height())));
    // Marks are cleared only after OK. After a cancel they stay, including the one
    // AuswahlMarkieren may have set.
    if (d.ShowModal() == mrOk) {
        if (lvData->HasMarkers())
            lvData->LMarkers()->Clear();
        RefreshData();
    }
}

void TfmAnsprechpartnerB::Delete()
{
    // The address's reference would refuse deleting its leading person; it is cleared in the
    // deletion's own transaction, so a failed delete keeps it.
    TAnsprechpartner p;
    // Reads the person through the list's current key into a record of its own, so the list's own
    // record is not touched.
    p.GetPB()->SetKeyNo(GetKeyNo());
    p.GetPB()->keyBuffer() = GetKeyBuffer();
    p.GetPB()->SetStatusFilter({4});
    p.GetPB()->Curr();
    if (p.GetPB()->status() == 0 && p.fID != 0) {
        TAdresse a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(p.fAdresse_ID);
        a.GetPB()->Get(5);
        // The address is written only if it names this very person as the leading one; otherwise
        // it stays untouched.
        if (a.GetPB()->status() == 0 && a.fFuehrendAnsprechp_ID == p.fID) {
            a.fFuehrendAnsprechp_ID = 0;
            a.GetPB()->Update();
        }
    }
    TFormCustomBrowse::Delete();
}

// Delete may have cleared the leading person in the stored address, which makes the copy held here
// out of date. It is read again so that later details get the current address; if the read fails,
// the old copy stays.
void TfmAnsprechpartnerB::DoDelete()
{
    TFormCustomBrowse::DoDelete();
    if (!fFuerAdresse)
        return;
    TAdresse a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(fFuerAdresse->fID);
    a.GetPB()->Get(5);
    if (a.GetPB()->status() == 0)
        fFuerAdresse = kopie(&a);
}

// Opens the list for one address and returns when it is closed. The address goes in before the
// list is shown, because the range depends on it. The owner is registered before that too, so that
// RefreshData can report changes to it; an owner that is not a TFormBase, or none, is not
// informed.
void AnsprechpartnerZeigen(const TBaseAdresse& adresse, QWidget* owner)
{
    std::unique_ptr<TfmAnsprechpartnerB> b(TFormBaseBrowse::CreateAsSelect<TfmAnsprechpartnerB>(owner, bsBrowse));
    b->SetfuerAdresse(&adresse);
    if (auto* form = qobject_cast<TFormBase*>(owner))
        form->AddDependentChild(b.get());
    b->ShowModalAndBrowse(QRect());
}
