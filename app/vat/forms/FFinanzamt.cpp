/*
 * Builds the list and detail windows for two code tables, VAT rates and tax offices, and hooks
 * them into the menu and the look-up registry. The detail forms work on the record held by
 * dsDataSource: plain fields are bound to it, while nation, bank and the account's entry kind are
 * shown after a refresh and written back before a restore. A nation steers the rest, as it
 * prefills new records, numbers the rate codes and limits both lists through a filter chained
 * behind the standard one. Installation must run once, because it appends a hook that repeats the
 * look-up registration for each client opened.
 */
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FUVASelbstbemessung.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/shell/FMainShared.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/LookUpBrowser.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtWidgets/QFormLayout>
#include "app/masterdata/FBank.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/forms/Application.h"
#include "datamodel/records/DMandantKlBank.h"
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <climits>

// Returns a record owned by the caller, or null when no home nation is known either.
std::unique_ptr<TRecord> VorschlagNation(bool amtZuerst)
{
    // Each link must hold: a company record, an office ID other than 0, the stored office and its
    // nation. If one is missing, control drops to the home nation below instead of failing.
    if (amtZuerst && firmenStamm && firmenStamm->fHausfinanzamt_ID != 0)
        if (auto h = StammRecordZuID(TBaseHausfinanzamt::StaticClass(), firmenStamm->fHausfinanzamt_ID))
            if (auto n = StammRecordZuID(TNation::StaticClass(), static_cast<TBaseHausfinanzamt*>(h.get())->fNation_ID))
                return n;
    const auto* n = mandantInland ? mandantInland->Nation() : nullptr;
    // The home nation is loaded afresh by its ID, so the caller gets a TNation of its own and not
    // a pointer into the shared mandantInland.
    return n ? StammRecordZuID(TNation::StaticClass(), n->ID) : nullptr;
}

// ---------------------------------------------------------------- VAT rates

TfmMwstProzentD::TfmMwstProzentD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmMwstProzentD"));
    setWindowTitle(QStringLiteral("MwSt-Prozentsatz"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMwstProzent::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* n, TRecord* ziel) { static_cast<TMwstProzent*>(ziel)->SNation(static_cast<TBaseNation*>(n)); };
    // Codes are counted per nation, so a changed nation is the moment to propose one.
    edNation->nachAenderung = [this] { codeVorschlagen(); };
    edCode = StammFeld<TMkNumericEdit>(this, f, "Code", "edCode", QStringLiteral("&Code:"));
    // Codes are whole numbers of at most three characters.
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(3);
    edProzentsatz = StammFeld<TMkNumericEdit>(this, f, "Prozentsatz", "edProzentsatz", QStringLiteral("&Prozentsatz:"));
    edProzentsatz->setMaxLength(6);
    // Passing true prefers the nation of the company's own tax office; a new tax office, further
    // down, passes false and starts from the home nation directly.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        auto n = VorschlagNation(true);
        static_cast<TMwstProzent*>(dsDataSource->GetDataRec())->SNation(static_cast<TBaseNation*>(n.get()));
    });
    // The base handler is called explicitly to fill the bound fields; the nation reference is not
    // one of them and is shown from the refreshed record afterwards.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edNation->Schreiben(); });
    // A new rate starts at the nation because that triggers the code proposal; an existing one
    // starts at the percentage.
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edProzentsatz;
    resize(380, 180);
}

// Proposes the code after the nation's highest one. If the nation's last rate has code 7, the new
// record gets 8; a nation without rates starts at 1.
void TfmMwstProzentD::codeVorschlagen()
{
    auto* p = static_cast<TMwstProzent*>(dsDataSource->GetDataRec());
    // An existing record keeps its code, and so does a new one whose code is no longer 0. A second
    // change of nation therefore does not renumber a code already proposed or typed.
    if (mode() == dmChange || p->fCode != 0)
        return;
    const QString nation = edNation->edit->text().trimmed().toUpper();
    if (nation.isEmpty())
        return;
    TBaseMwstProzent letzte;
    letzte.GetPB()->SetStatusFilter({4, 9});
    // The largest possible code puts the search key behind the nation's real codes, so the read
    // lands on its last rate.
    letzte.SetKeyNation(nation, INT32_MAX);
    letzte.GetPB()->Get(11);
    // The read may also land on another nation's record when this one has no rates yet. Comparing
    // the nation code catches that: a rate of AT found while looking for DE gives 1, not the
    // Austrian code plus one.
    p->fCode = letzte.GetPB()->status() == 0 && letzte.LNation_Code().trimmed().toUpper() == nation ? letzte.fCode + 1 : 1;
    // Record and edit box are set together so that neither overwrites the other with an old value.
    edCode->setText(QString::number(p->fCode));
}

TfmMwstProzentB::TfmMwstProzentB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmMwstProzentB"));
    setWindowTitle(QStringLiteral("MwSt-Prozentsätze"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMwstProzent::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nation"), 60, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Prozentsatz"), 90, taRightJustify, QStringLiteral("Prozentsatz"), dsDataSource);
    lvData->Loaded();
    // The standard filter is copied before being replaced and runs first. The nation condition is
    // tested only for rows it lets through, so it can narrow the list but never bring back a
    // hidden row.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* p = dynamic_cast<TBaseMwstProzent*>(instance); displayIf && p)
            displayIf = Zeigen(p);
    };
    resize(320, 360);
}

// Defined here, where TBaseHausfinanzamt is a complete type, as the unique_ptr member needs for
// its deletion.
TfmMwstProzentB::~TfmMwstProzentB() = default;

// Keeps a copy of the office, so the filter does not depend on how long the caller's record lives;
// null lifts the limit. The method does not refresh the list, so rows already filtered stay as
// they are until the next filtering.
void TfmMwstProzentB::SetFuerHausfinanzamt(const TBaseHausfinanzamt* hf)
{
    fFuerHausfinanzamt.reset();
    if (!hf)
        return;
    fFuerHausfinanzamt = std::make_unique<TBaseHausfinanzamt>();
    // Assign takes a non-const source, hence the cast.
    fFuerHausfinanzamt->Assign(const_cast<TBaseHausfinanzamt*>(hf));
}

// Without an office every rate passes. With an office of nation ID 3, a rate with nation ID 3 is
// shown and one with 5 is not.
bool TfmMwstProzentB::Zeigen(TBaseMwstProzent* p) const
{
    return !fFuerHausfinanzamt || int32_t(p->fNation_ID) == int32_t(fFuerHausfinanzamt->fNation_ID);
}

// ---------------------------------------------------------------- tax offices

TfmFinanzamtD::TfmFinanzamtD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmFinanzamtD"));
    setWindowTitle(QStringLiteral("Finanzamt"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFinanzamt::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* n, TRecord* ziel) { static_cast<TFinanzamt*>(ziel)->SNation(static_cast<TBaseNation*>(n)); };
    // An empty nation is the home nation.
    edNation->vorAufloesen = [this] {
        // Runs before the text is resolved and replaces only blank input; typed text goes on
        // unchanged.
        if (!edNation->edit->text().trimmed().isEmpty())
            return;
        if (auto n = VorschlagNation(false))
            edNation->edit->setText(static_cast<TBaseNation*>(n.get())->LCode().trimmed());
    };
    edFANummer = StammTextFeld<TMkEdit>(this, f, "FA_Nummer", "edFANummer", "&FA-Nummer:", 5);
    edFANummerNeu = StammTextFeld<TMkEdit>(this, f, "FA_Nummer_Neu", "edFANummerNeu", "&Neue FA-Nummer:", 5);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 35);
    edName1 = StammTextFeld<TMkEdit>(this, f, "Name_1", "edName1", "Name &1:", 35);
    edName2 = StammTextFeld<TMkEdit>(this, f, "Name_2", "edName2", "Name &2:", 35);
    edName3 = StammTextFeld<TMkEdit>(this, f, "Name_3", "edName3", "Name &3:", 35);
    edStrasse = StammTextFeld<TMkEdit>(this, f, "Strasse", "edStrasse", "&Straße:", 35);
    edPlz = StammTextFeld<TMkEdit>(this, f, "Plz", "edPlz", "&Plz-Ort:", 8);
    edOrt = StammTextFeld<TMkEdit>(this, f, "Ort", "edOrt", "Ort:", 35);
    QAction* plzWaehlen = edPlz->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)), QLineEdit::TrailingPosition);
    plzWaehlen->setObjectName(QStringLiteral("acPlzWaehlen"));
    plzWaehlen->setShortcut(Qt::Key_F4);
    // The widget context ties F4 to the focused postal code field, leaving the key free for the
    // other fields of the window.
    plzWaehlen->setShortcutContext(Qt::WidgetShortcut);
    connect(plzWaehlen, &QAction::triggered, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            if (auto p = PlzWaehlen(edPlz, static_cast<TBaseNation*>(edNation->Record()), edPlz->text().trimmed(), edOrt->text().trimmed()))
                plzUebernehmen(*p);
        });
    });
    // isModified() is set by typing and reset by setText(), so a postal code filled in by
    // plzUebernehmen starts no new search. Clearing the flag afterwards keeps a second leaving of
    // the field without edits from searching again.
    connect(edPlz, &QLineEdit::editingFinished, this, [this] {
        if (edPlz->isModified())
            TApplication::Instance().Guard(this, [this] { plzVerlassen(); });
        edPlz->setModified(false);
    });
    edTelefon = StammTextFeld<TMkEdit>(this, f, "Telefon", "edTelefon", "&Telefon:", 30);
    nbWaehlen = WaehlenKnopf(this, f, edTelefon, [this] { return edBezeichnung->text().trimmed(); });
    edFax = StammTextFeld<TMkEdit>(this, f, "Fax", "edFax", "F&ax:", 30);
    edEMail = StammTextFeld<TMkEdit>(this, f, "E_Mail", "edEMail", "&E- Mail:", 100);
    edKontaktperson = StammTextFeld<TMkEdit>(this, f, "Kontaktperson", "edKontaktperson", "&Kontaktperson:", 30);
    BankverbindungKnoepfe(pnClient, f, QStringLiteral("B&lz"), rbBlz, rbBIC, rbCode, [this](int kv) { kontoverbindungGewaehlt(kv); });
    // The bank is looked up by the kind of connection chosen, within the office's nation.
    const TStammVerweis::TDef bank {TBank::StaticClass(), [] { return TFormClass::Of<TfmBankB>(); },
                                    [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                        auto* fa = static_cast<TFinanzamt*>(dsDataSource->GetDataRec());
                                        // The same text means a sort code, a BIC or a bank code
                                        // depending on the kind stored in the record. The kind
                                        // must therefore be in the record before the bank text is
                                        // resolved.
                                        BankverbindungGetKey(int(fa->LKontoverbindung_Nr()), edNation->edit->text().trimmed().toUpper(),
                                                             static_cast<TBaseBank*>(edBank->Record()), t, k, key);
                                    },
                                    [this](TRecord* r) {
                                        auto* b = static_cast<TBaseBank*>(r);
                                        const int kv = int(static_cast<TFinanzamt*>(dsDataSource->GetDataRec())->LKontoverbindung_Nr());
                                        // Shows the bank by the same kind that the key function
                                        // searches with, so displayed text can be resolved again
                                        // to the same bank.
                                        return kv == kvBlz ? b->LBlz() : kv == kvSwift ? b->LSwiftcode() : QString::number(b->fCode);
                                    },
                                    [](TRecord* r) { return static_cast<TBaseBank*>(r)->LBezeichnung_1(); }};
    edBank = new TStammVerweis(this, f, "edBank", QStringLiteral("B&ank:"), "Bank_ID", bank, 15);
    StammGross(edBank->edit);
    // The bank brings its nation.
    edBank->nachAenderung = [this] {
        auto* b = static_cast<TBaseBank*>(edBank->Record());
        // Does nothing while a record loads, without a bank, for a bank without nation, or when
        // the nation already matches. Otherwise choosing a foreign bank moves the whole office to
        // that nation.
        if (fLaden || !b || b->fNation_ID == 0 || (edNation->Record() && static_cast<TBaseNation*>(edNation->Record())->fID == b->fNation_ID))
            return;
        edNation->Setzen(StammRecordZuID(TNation::StaticClass(), b->fNation_ID));
        SetDirtyData(true);
    };
    cbEingabeart = new QComboBox(pnClient);
    cbEingabeart->setObjectName(QStringLiteral("cbEingabeart"));
    cbEingabeart->addItems({QStringLiteral("Kontonummer:"), QStringLiteral("IBAN:"), QStringLiteral("Bank Code:")});
    // activated is sent for choices by the user, not for setCurrentIndex, so loading a record does
    // not mark it as changed.
    connect(cbEingabeart, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    {
        // The account's row is labelled by its entry kind.
        QFormLayout tmp;
        // The helper adds its own row to the layout it is given. A temporary layout takes that
        // row, and the field is then removed from it and placed beside the combo box.
        edBankkonto = StammTextFeld<TMkEdit>(this, &tmp, "Bankkonto", "edBankkonto", "", 35, true);
        tmp.removeWidget(edBankkonto);
        f->addRow(cbEingabeart, edBankkonto);
    }
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        auto n = VorschlagNation(false);
        static_cast<TFinanzamt*>(dsDataSource->GetDataRec())->SNation(static_cast<TBaseNation*>(n.get()));
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        // While fLaden is set, the bank and connection callbacks leave entry kind, nation and
        // dirty state alone. The scope guard resets it even if the base handler throws.
        fLaden = true;
        const auto fertig = qScopeGuard([this] { fLaden = false; });
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
        auto* fa = static_cast<TFinanzamt*>(dsDataSource->GetDataRec());
        const int kv = int(fa->LKontoverbindung_Nr());
        (kv == kvBlz ? rbBlz : kv == kvSwift ? rbBIC : rbCode)->setChecked(true);
        // Keeps a stored value within the three entries: -1 becomes 0, and 5 becomes 2.
        cbEingabeart->setCurrentIndex(std::clamp(int(fa->LBankkontoeingabeart_Nr()), 0, 2));
        // Called by hand so that the bank's caption and text fit the stored kind; with fLaden set
        // it returns before it touches the entry kind.
        kontoverbindungGewaehlt(kv);
        nbWaehlen->setEnabled(!edTelefon->text().trimmed().isEmpty());
    });
    // Counterpart of the refresh handler: moves the controls that are not bound back into the
    // record. A combo box without selection has index -1 and is stored as 0.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        edNation->Schreiben();
        edBank->Schreiben();
        static_cast<TFinanzamt*>(dsDataSource->GetDataRec())->SBankkontoeingabeart_Nr(TBankkontoeingabeart(std::max(0, cbEingabeart->currentIndex())));
    });
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edBezeichnung;
    resize(460, 480);
}

// Stores the kind first and only then redraws the bank, because the bank's display text is chosen
// from the record's kind. A click by the user also adapts the entry kind and marks the record as
// changed.
void TfmFinanzamtD::kontoverbindungGewaehlt(int kv)
{
    static_cast<TFinanzamt*>(dsDataSource->GetDataRec())->SKontoverbindung_Nr(TKontoverbindung(kv));
    edBank->label->setText(kv == kvBlz ? QStringLiteral("B&ank (Blz):") : kv == kvSwift ? QStringLiteral("B&ank (BIC):")
                                                                                      : QStringLiteral("B&ank (Code):"));
    edBank->Anzeigen();
    if (fLaden)
        return;
    // A sort code goes with an account number, a BIC with an IBAN; a bank code leaves the kind.
    if (kv == kvBlz)
        cbEingabeart->setCurrentIndex(beKontonummer);
    else if (kv == kvSwift)
        cbEingabeart->setCurrentIndex(beIBAN);
    SetDirtyData(true);
}

// Looks the postal code up when the user leaves the edited field; without a match nothing in the
// form is changed here.
void TfmFinanzamtD::plzVerlassen()
{
    bool gewaehlt = false;
    if (auto p = PlzNachEingabe(edPlz, edOrt, static_cast<TBaseNation*>(edNation->Record()), gewaehlt))
        plzUebernehmen(*p);
}

// Takes over a chosen town. The nation is set first because the dialling code below is read from
// edNation's record.
void TfmFinanzamtD::plzUebernehmen(const TBasePostleitzahl& p)
{
    edNation->Setzen(StammRecordZuID(TNation::StaticClass(), p.fNation_ID));
    edPlz->setText(p.LPlz().trimmed());
    edOrt->setText(p.LOrt().trimmed());
    SetDirtyData(true);
    auto* nation = static_cast<TBaseNation*>(edNation->Record());
    if (!nation)
        return;
    // The country's dialling code and the town's area code, for numbers not entered yet.
    const QString land = nation->LInt_Telefonvorwahl().trimmed();
    const QString ort = p.LTelefon_Vorwahl().trimmed();
    // Country "+43" and town "1" give "+43 (1)"; without a town code the prefix "+43 " remains,
    // and with neither the text is empty.
    const QString vorwahl = (land.isEmpty() ? QString() : land + u' ') + (ort.isEmpty() ? QString() : u'(' + ort + u')');
    for (TMkEdit* e : {edTelefon, edFax})
        if (e->text().trimmed().isEmpty())
            e->setText(vorwahl);
}

TfmFinanzamtB::TfmFinanzamtB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmFinanzamtB"));
    setWindowTitle(QStringLiteral("Finanzämter"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFinanzamt::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 60, taLeftJustify, QStringLiteral("FA_Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Fa-Nr. neu"), 70, taLeftJustify, QStringLiteral("FA_Nummer_Neu"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 140, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    const auto standard = fiStandard->onFilter;
    // Same chaining as in the rate list: the standard filter decides first, then the nation,
    // unless fFuerNation is 0.
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* fa = dynamic_cast<TBaseFinanzamt*>(instance); displayIf && fa && fFuerNation != 0)
            displayIf = int32_t(fa->fNation_ID) == fFuerNation;
    };
    resize(640, 380);
}

// Connects the three lists to their menu commands. A second call would append another hook and
// register the look-ups twice per opened client.
void FinanzamtFensterInstallieren()
{
    StammListeBefehl<TfmFinanzamtB>("miStammdatenTabellenallgemeinFinanzaemter");
    StammListeBefehl<TfmMwstProzentB>("miStammdatenSachkontenMwstProzentsaetze");
    StammListeBefehl<TfmSelbstbemB>("miStammdatenSachkontenSelbstbemessungskennzeichen");
    // The client's look-ups are registered anew on every opening, after the shared ones.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) {
        RegisterLookUp(TBaseFinanzamt::StaticClass()->GetTable(), TFormClass::Of<TfmFinanzamtB>());
        RegisterLookUp(TBaseMwstProzent::StaticClass()->GetTable(), TFormClass::Of<TfmMwstProzentB>());
        RegisterLookUp(TBaseSelbstbemkennzeichen::StaticClass()->GetTable(), TFormClass::Of<TfmSelbstbemB>());
    });
}
