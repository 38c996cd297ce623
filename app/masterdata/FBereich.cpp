/*
 * Defines the code table of business areas, each belonging to either the customer or the supplier
 * half, with their detail form, their browses and the switch of an area to open-item management.
 * The form adds to the generic code-table fields a bank reference and a table-driven row of
 * account fields. Showing a record runs nachAnzeige, which fills these from the record; saving
 * runs vorRestore, which writes them back. The account helpers translate between the
 * general-ledger ID stored in the area and the account the selector works with. The switch
 * bypasses the form and works on the stored area, so the form must be saved before and read again
 * after.
 */
#include "app/masterdata/FBereich.h"

#include "app/masterdata/FBank.h"
#include "app/masterdata/FBereichSkontoeinst.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlBetrag.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace {

const TCodeSpalte kBereichSpalten[] = {{"Code", 60, "Code", true}, {"Bereich", 220, "Bezeichnung", false}};

// The second discount account is captioned by the half (see nachAnzeige).
const TBereichKonto kBereichKonten[13] = {
    {"Sammelkonto_ID", "edSammelkonto", "&Sammelkonto:"},
    {"Anzahlungskonto_ID", "edAnzahlungskonto", "&Anzahlungskonto:"},
    {"Kursdiffkonto_ID", "edKursdiffkonto", "&Kursdifferenzenkonto:"},
    {"Spesenkonto_ID", "edSpesenkonto", "S&pesenkonto:"},
    {"Skontokonto_ID", "edSkontokonto", "Sk&ontokonto:"},
    {"Skontokonto2_ID", "edSkontokonto2", "Skontokonto bei &VST:"},
    {"Ueberzahlkonto_ID", "edUeberzahlkonto", "&Überzahlungskonto:"},
    {"Aufw_Evidenz_Kto_ID", "edAufwEvidenz", "Evidenzkonto Aufwand:"},
    {"Erl_Evidenz_Kto_ID", "edErlEvidenz", "Evidenzkonto Erlös:"},
    {"Aktiv_Evidenz_Kto_ID", "edAktivEvidenz", "Evidenzkonto Aktiv:"},
    {"Passi_Evidenz_Kto_ID", "edPassivEvidenz", "Evidenzkonto Passiv:"},
    {"Mahnspesenkonto_ID", "edMahnspesenkonto", "&Mahnspesenkonto:"},
    {"VerzZinsenkonto_ID", "edVerzZinsenkonto", "&Verzugszinsenkonto:"},
};
// Positions in kBereichKonten, and equally in edKonten, which the constructor fills in the same
// order. Inserting or moving a table row means changing these too: kSkonto = 4 is the fifth row,
// Skontokonto_ID.
enum { kSkonto = 4, kSkonto2 = 5, kMahnspesen = 11, kVerzugszinsen = 12 };

} // namespace

// The bank reference is looked up by its numeric code. Text that is no number becomes code 0
// through toInt.
const TStammVerweis::TDef& HausbankVerweis()
{
    static const TStammVerweis::TDef def {
        TBaseHausbank::StaticClass(), [] { return TFormClass::Of<TfmHausbankB>(); },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseHausbank::MakeKeyCode(k, key, t.toInt()); },
        [](TRecord* r) { return QString::number(static_cast<TBaseHausbank*>(r)->fCode); },
        [](TRecord* r) {
            auto* h = static_cast<TBaseHausbank*>(r);
            return h->LMatchcode().trimmed() + QStringLiteral("  ") + h->LBankkonto().trimmed();
        }};
    return def;
}

namespace {

// Whether the account already has the opening item of this switch (a run stopped by an older
// program may have left some behind).
bool eroeffnungsOPVorhanden(const TBaseKonto& konto, const QString& nummer, TDateTime datum)
{
    // The number is only the year, so many accounts of one type share it. The key therefore just
    // narrows the walk to type and number, starting from an empty date, and the loop compares
    // account and date itself. An item with the same number but another date does not count.
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Journal_nach_Nummer(konto.LKontoart_Nr(), nummer, TDateTime(), 0);
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.LKontoart_Nr() == konto.LKontoart_Nr() && o.LOP_Nummer() == nummer;
         o.GetPB()->Next())
        if (o.fKonto_ID == konto.fID && o.LOP_Datum() == datum)
            return true;
    return false;
}

} // namespace

namespace codetabellen {
// The field names are also used as lookup keys: TfmBereichD fetches "OP_Aktiv" and
// "OP_Projektverwaltung" with Feld and uses both check boxes without a null test, so renaming one
// here has to be followed there.
const TCodeTabelle Bereich {"Bereich", "Bereich", "Bereiche", "Bereich", cvHaelfte, true,
                            {{"Code", "&Code:", 5, cfZahl},
                             {"Bezeichnung", "&Bezeichnung:", 30, cfText},
                             {"OP_Aktiv", "&OP-Verwaltung Aktiv:", 0, cfCheck},
                             {"OP_Projektverwaltung", "OP mit &Projektverwaltung:", 0, cfCheck},
                             {"SkontoBeiGutschrift", "Skonto bei Gutschriften", 0, cfCheck}},
                            {std::begin(kBereichSpalten), std::end(kBereichSpalten)},
                            false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmBereichD>(); }};
}

// Builds one labelled row: an account edit, a read-only description and the selector that ties the
// two together. The widgets have Qt parents within the form; the returned structure only gathers
// the pointers to them.
std::unique_ptr<TBereichKontoFeld> BereichKontoFeld(TFormCustomDetail* form, QFormLayout* layout, const char* name, const QString& caption)
{
    auto f = std::make_unique<TBereichKontoFeld>();
    auto* zeile = new QWidget(form->pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    f->edit = new TMkSpeedEdit(zeile);
    f->edit->setObjectName(QString::fromLatin1(name));
    f->edit->setMaxLength(12);
    f->edit->setMaximumWidth(160);
    f->beschreibung = new TMkEdit(zeile);
    f->beschreibung->setObjectName(QString::fromLatin1(name) + QStringLiteral("Bez"));
    f->beschreibung->setReadOnly(true);
    f->beschreibung->setFocusPolicy(Qt::NoFocus);
    hl->addWidget(f->edit);
    hl->addWidget(f->beschreibung, 1);
    f->label = new QLabel(caption, form->pnClient);
    f->label->setBuddy(f->edit);
    layout->addRow(f->label, zeile);
    // textEdited comes from the user's typing and not from setText, so filling the field from a
    // record does not mark the form as changed through this connection. A change made by the
    // selector is reported separately by onKontoChanged below.
    QObject::connect(f->edit, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    f->selector = new TKontoselector(form);
    f->selector->SetModus(kmSachkonto);
    f->selector->SetedKonto(f->edit);
    f->selector->SetedKontoBez(f->beschreibung);
    f->selector->onKontoChanged = [form](TKontoselector*) { form->SetDirtyData(true); };
    return f;
}

// ---------------------------------------------------------------- switch to open items

TBereichAufOPVerwaltung::TBereichAufOPVerwaltung(const TBaseBuchungsjahr& buchungsjahr)
    : fStichtag(buchungsjahr.LBis_Datum())
{
}

// Gives accounts of the area with a balance at the key date one opening item each and then turns
// the flag on, all in one transaction. Returns the number of items created, which is 0 for an area
// already switched.
int TBereichAufOPVerwaltung::Start(int32_t bereichID)
{
    int angelegt = 0;
    RunInTransaction([&] {
        TBereich bereich;
        bereich.SetKeyID(bereichID);
        bereich.GetPB()->Curr();
        if (bereich.fOP_Aktiv)
            return;
        // The half decides three things below: the document type (AR or ER), whether customers or
        // suppliers are collected, and the sign of the balance.
        const bool kunde = bereich.fFuer_Kunde;
        TBaseBelegart art;
        art.SetKeyMatchcode(kunde ? QStringLiteral("AR") : QStringLiteral("ER"));
        art.GetPB()->Curr();
        fBelegartID = art.fID;
        const TWaehrungDaten* heim = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
        // The opening items are numbered by the year of the key date: 31.12.2024 gives "2024".
        // Together with account and date this number is how eroeffnungsOPVorhanden recognises
        // them, so both must keep the same form.
        const QString nummer = QString::number(fStichtag.ToDate().year()).rightJustified(4, u'0');
        // The address IDs are collected first, so the walk over the area's customers or suppliers
        // is finished before accounts are read and items inserted.
        std::vector<int32_t> adressen;
        if (kunde) {
            TBaseKunde k;
            k.GetPB()->SetStatusFilter({9});
            k.SetKeyRBereich(bereich.fID);
            for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fBereich_ID == bereich.fID; k.GetPB()->Next())
                adressen.push_back(k.fAdresse_ID);
        } else {
            TBaseLieferant l;
            l.GetPB()->SetStatusFilter({9});
            l.SetKeyRBereich(bereich.fID);
            for (l.GetPB()->Get(9); l.GetPB()->status() == 0 && l.fBereich_ID == bereich.fID; l.GetPB()->Next())
                adressen.push_back(l.fAdresse_ID);
        }
        for (int32_t adresse : adressen) {
            TKonto konto;
            konto.GetPB()->SetStatusFilter({4, 9});
            if (kunde)
                konto.SetKeyRKunde(adresse);
            else
                konto.SetKeyRLieferant(adresse);
            konto.GetPB()->Get(5);
            // An address without an account is passed over, and so is an account that already has
            // its opening item, which keeps a repeated run from creating it twice.
            if (konto.GetPB()->status() != 0 || eroeffnungsOPVorhanden(konto, nummer, fStichtag))
                continue;
            TbetragRec eb, soll, haben, budget, budgetJahr;
            konto.Saldo_Am(fStichtag, 0, nullptr, eb, soll, haben, budget, budgetJahr, false, false);
            // Opening balance plus debits minus credits: 100 + 500 - 200 gives 400. A supplier
            // account normally stands in credit, so its sign is turned below: 0 + 200 - 900 = -700
            // becomes an item of 700. A customer's credit balance stays negative, and a zero
            // balance gets no item.
            Currency saldo = eb.LBetragPrimaer() + soll.LBetragPrimaer() - haben.LBetragPrimaer();
            if (saldo == Currency())
                continue;
            if (!kunde)
                saldo = Currency() - saldo;
            TOPHeader op;
            op.Init();
            op.SKonto(&konto);
            op.SOP_Datum(fStichtag);
            op.SValuta(fStichtag);
            op.SOP_Nummer(nummer);
            op.fWaehrung_ID = heim ? heim->ID : 0;
            op.SMahnsperre_Nr(msKeineSperre);
            op.fBelegart_ID = fBelegartID;
            op.SArt_Nr(TOPHeaderArt(0));
            op.GetPB()->Insert();
            TbetragRec betrag(heim, saldo, saldo, saldo, aeNicht);
            ErstelleOPBewegungenDirekt(op, nullptr, &betrag, nullptr, nullptr, nullptr);
            ++angelegt;
        }
        // The flag is set last, after the items exist. The check on whether the area may be
        // changed is switched off for just this update.
        bereich.fOP_Aktiv = true;
        bereich.SBereichaenderungErlaubtNichtPruefen(true);
        bereich.GetPB()->Update();
        bereich.SBereichaenderungErlaubtNichtPruefen(false);
    });
    return angelegt;
}

// ---------------------------------------------------------------- detail

TfmBereichD::TfmBereichD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::Bereich)
{
    // The base constructor has already laid out the fields of the code table; the bank, the
    // accounts and the button are appended to the same layout.
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    cbOP_Aktiv = qobject_cast<TMkCheckBox*>(Feld("OP_Aktiv"));
    cbOP_Projekt = qobject_cast<TMkCheckBox*>(Feld("OP_Projektverwaltung"));
    // clicked is emitted for the user's action but not for setChecked, so nachAnzeige has to call
    // opRegel itself once a record is shown.
    connect(cbOP_Aktiv, &QCheckBox::clicked, this, [this] { opRegel(); });
    edHausbank = new TStammVerweis(this, form, "edHausbank", QStringLiteral("Zession-/&Factoringbank:"), "Hausbank_ID", HausbankVerweis(), 5);
    for (size_t i = 0; i < edKonten.size(); ++i)
        edKonten[i] = BereichKontoFeld(this, form, kBereichKonten[i].name, QString::fromUtf8(kBereichKonten[i].caption));
    nbSkontoEinst = new QPushButton(QStringLiteral("Skontoeinstellungen"), pnClient);
    nbSkontoEinst->setObjectName(QStringLiteral("nbSkontoEinst"));
    connect(nbSkontoEinst, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSkontoEinstClick(); }); });
    form->addRow(QString(), nbSkontoEinst);
    acOPVerwaltung = NewAction(QStringLiteral("miOPVerwaltung"), QStringLiteral("OP-Verwaltung einschalten und OP Anlegen"));
    addAction(acOPVerwaltung);
    connect(acOPVerwaltung, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { OPVerwaltungEinschalten(); }); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmBereichD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmBereichD::vorRestore);
    // Dependent windows, such as the discount settings, were opened for the area shown so far and
    // are closed before the display changes.
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        dsBeforeRefresh(s);
        CloseAllDependents();
    });
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        // An area made from a model takes the model's discount settings, in the same transaction.
        auto* b = static_cast<TBaseBereich*>(dsDataSource->GetDataRec());
        // fGezeigt still holds the record last shown, which is the model, while the data source
        // already holds the new one. With model 7 and new area 12 the settings go from 7 to 12.
        // This relies on the write being reported before nachAnzeige replaces fGezeigt.
        if (mode() == dmModel && fGezeigt && fGezeigt->fID != 0 && fGezeigt->fID != b->fID)
            SkontoeinstellungenKopieren(fGezeigt->fID, b->fID, true);
    });
    resize(560, 720);
}

void TfmBereichD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    // A copy is kept because the data source's record takes on other contents when a new area is
    // written; see onAfterWrite in the constructor.
    fGezeigt = std::make_unique<TBaseBereich>();
    fGezeigt->Assign(static_cast<TBaseBereich*>(dsDataSource->GetDataRec()));
    edHausbank->Anzeigen();
    for (size_t i = 0; i < edKonten.size(); ++i)
        BereichKontoAnzeigen(*edKonten[i], dsDataSource->GetDataRec(), kBereichKonten[i].feld);
    // The bank applies to customer areas only. Hiding the edit's parent takes away the whole row,
    // not just the input. The dunning and interest accounts, in contrast, stay visible for
    // suppliers and are merely disabled.
    edHausbank->label->setVisible(fFuerKunde);
    edHausbank->edit->parentWidget()->setVisible(fFuerKunde);
    edKonten[kSkonto2]->label->setText(fFuerKunde ? QStringLiteral("Skontokonto bei &VST:") : QStringLiteral("Skontokonto bei &UST:"));
    for (int i : {kMahnspesen, kVerzugszinsen})
        edKonten[size_t(i)]->edit->setEnabled(fFuerKunde);
    acOPVerwaltung->setVisible(InternerAdmin);
    acOPVerwaltung->setEnabled(InternerAdmin);
    opRegel();
}

// Runs after a click and after each display. A shown record that has project management without
// open items is therefore corrected at once and the form counts as changed.
void TfmBereichD::opRegel()
{
    // Project management of open items needs open items.
    if (!cbOP_Aktiv->isChecked() && cbOP_Projekt->isChecked()) {
        cbOP_Projekt->setChecked(false);
        SetDirtyData(true);
    }
    // Also follows the enabled state of cbOP_Aktiv, so the dependent box cannot be edited where
    // the main one is locked.
    cbOP_Projekt->setEnabled(cbOP_Aktiv->isChecked() && cbOP_Aktiv->isEnabled());
}

// Counterpart of nachAnzeige: carries bank and accounts from the fields into the record. For a
// supplier area the hidden bank field is emptied first, so that no bank is written from it.
void TfmBereichD::vorRestore(QObject*)
{
    if (!fFuerKunde)
        edHausbank->Setzen(nullptr);
    edHausbank->Schreiben();
    for (size_t i = 0; i < edKonten.size(); ++i)
        BereichKontoSchreiben(*edKonten[i], dsDataSource->GetDataRec(), kBereichKonten[i].feld);
}

void BereichKontoSchreiben(TBereichKontoFeld& feld, TRecord* rec, const char* idFeld)
{
    // An emptied field means no account, whatever the selector still holds. In that case, or when
    // the selector has no account, 0 is stored.
    TKonto* k = feld.edit->text().trimmed().isEmpty() ? nullptr : feld.selector->Konto();
    SetOrdProp(TInstance(rec), GetPublishedPropInfo(rec->ClassType(), QString::fromLatin1(idFeld)), k ? k->fSachkonto_ID : 0);
}

void BereichKontoAnzeigen(TBereichKontoFeld& feld, TRecord* rec, const char* idFeld)
{
    // A missing record or property counts as ID 0, for which KontoZuSachkonto gives false, and the
    // selector is then cleared.
    const TPropInfo* pi = rec ? GetPublishedPropInfo(rec->ClassType(), QString::fromLatin1(idFeld)) : nullptr;
    TKonto konto;
    feld.selector->SetKonto(KontoZuSachkonto(pi ? int32_t(GetOrdProp(TInstance(rec), pi)) : 0, konto) ? &konto : nullptr);
}

// Looks up the account belonging to a general-ledger ID. 0 means none and is answered without a
// read; konto is to be used only after true.
bool KontoZuSachkonto(int32_t sachkonto, TKonto& konto)
{
    if (!sachkonto)
        return false;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyRSachkonto(sachkonto);
    konto.GetPB()->Curr();
    return konto.GetPB()->status() == 0;
}

void TfmBereichD::Validate()
{
    TfmCodeTabelleD::Validate();
    // Only the first discount account is mandatory here; the second may stay empty. The focus is
    // set before the exception so that the user lands in the field concerned.
    if (edKonten[kSkonto]->edit->text().trimmed().isEmpty()) {
        SetActiveControl(edKonten[kSkonto]->edit);
        throw EValidationViolation(QStringLiteral("Skontosammelkonto darf nicht leer sein!"));
    }
}

void TfmBereichD::OPVerwaltungEinschalten()
{
    // The switch reads the area from the database by its ID, so pending input has to be stored
    // first. CheckSaved may also change the state tested next, hence the order.
    if (!CheckSaved())
        return;
    if (cbOP_Aktiv->isChecked() || !AktBuchungsJahr)
        return;
    TBereichAufOPVerwaltung(*AktBuchungsJahr).Start(static_cast<TBaseBereich*>(dsDataSource->GetDataRec())->fID);
    // Start changed the stored area behind the form's back; without reading it again the form
    // would still show and hold the old flag.
    ReRead();
    dsDataSource->Refresh();
}

void TfmBereichD::nbSkontoEinstClick()
{
    // The settings belong to a stored area, so a new or changed one must be saved before the
    // dependent browse is given its record.
    if (!CheckSaved())
        return;
    auto* b = static_cast<TfmBereichSkontoeinstB*>(CreateDependentBrowser(TFormClass::Of<TfmBereichSkontoeinstB>()));
    b->SetFuerBereich(static_cast<TBaseBereich*>(dsDataSource->GetDataRec()));
    b->SetTopLeftComponent(nbSkontoEinst, false);
    ShowDependentBrowser(b, nbSkontoEinst->geometry(), false, false, false);
    FreeDependent(b);
}

TfmBereichD::~TfmBereichD() = default;

// ---------------------------------------------------------------- browses

TfmKUBereichB::TfmKUBereichB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::Bereich, true) { }
// Both browses share one table definition and differ only in the half they pass to the base class.
TfmLIBereichB::TfmLIBereichB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::Bereich, false) { }
