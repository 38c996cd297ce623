/*
 * Shows the delivery addresses linked to one customer and adds links chosen from a second list of
 * all addresses. SetfuerKunde supplies the customer and the starting row; until it has run, New
 * does nothing. New inserts the link inside a transaction and then reloads the list. FuerFeld ties
 * the list to an input field: on opening it fetches the current customer from the caller, and on
 * choosing it turns the link into the address the field expects.
 */
#include "app/addresses/FLieferadresseKundeB.h"

#include "app/addresses/AdresseSeiten.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"

#include "base/values/Validators.h"

#include <QtWidgets/QPushButton>

namespace {

// Only the order's number is wanted: MakeKey writes it to k, and the key built from empty values
// is thrown away.
int8_t zugeordnetIndex()
{
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseLieferadresse::MakeKeyZugeordnete_Liefadressen(k, key, 0, QString(), 0);
    return k;
}

// Column 0 is the link's own Adresse_Matchcode and needs no address. The cast relies on the list
// holding TLieferadresse rows, as the constructor sets it up.
TBaseAdresse* adresseVon(TRecord* r, int col)
{
    return col == 0 ? nullptr : static_cast<TBaseLieferadresse*>(r)->LAdresse();
}

} // namespace

TfmLieferadresseKundeB::TfmLieferadresseKundeB(QWidget* owner) : TFormEigentuemerB(owner)
{
    setObjectName(QStringLiteral("fmLieferadresseKundeB"));
    setWindowTitle(QStringLiteral("Lieferadressen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TLieferadresse::StaticClass());
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Adresse_Matchcode"), dsDataSource);
    // fromUtf8 is needed for the "ß" in "Straße". All five columns name Adresse_ID as their field,
    // and the handler below puts in the address's text.
    for (const char* c : {"Name", "Name-2", "Straße", "Plz", "Ort"})
        lvData->AddColumn(QString::fromUtf8(c), 130, taLeftJustify, QStringLiteral("Adresse_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        TBaseAdresse* a = adresseVon(static_cast<TRecord*>(instance), col);
        // Leaves the text as it came, for column 0 as well as for a link whose address is not
        // found.
        if (!a)
            return;
        switch (col) {
        case 1: text = a->LFirmenname_1().trimmed(); break;
        case 2: text = a->LFirmenname_2().trimmed(); break;
        case 3: text = a->LStrasse().trimmed(); break;
        case 4: text = a->LPlz().trimmed(); break;
        case 5: text = a->LOrt().trimmed(); break;
        default: break;
        }
    });
    lvData->Loaded();
    // A link has nothing to edit: only New and Delete remain.
    for (QPushButton* b : {nbAendern, nbVorbild}) {
        b->setEnabled(false);
        b->hide();
    }
    // The menu actions are separate from the buttons and have to be withdrawn too.
    for (QAction* a : {miAendern, miVorbild}) {
        a->setEnabled(false);
        a->setVisible(false);
    }
    resize(760, 340);
}

TfmLieferadresseKundeB::~TfmLieferadresseKundeB() = default;

void TfmLieferadresseKundeB::SetfuerKunde(const TAdresse& kundenadresse, int32_t lieferadresseID)
{
    fKundeAdresseID = kundenadresse.fID;
    // Ties the list to this customer through the link's Kunde_Adresse_ID.
    SetEigentuemer(QStringLiteral("Kunde_Adresse_ID"), fKundeAdresseID, QString());
    setWindowTitle(QStringLiteral("%1 für '%2'").arg(QStringLiteral("Lieferadressen"), kundenadresse.LMatchcode().trimmed()));
    TLieferadresse l;
    l.GetPB()->SetStatusFilter({4, 9});
    l.SetKeyKundeAdresseIDAdresseID(fKundeAdresseID, lieferadresseID);
    if (lieferadresseID != 0)
        l.GetPB()->Curr();
    // The ID is tested first because without one nothing was read and the status would say nothing
    // about a link.
    const bool da = lieferadresseID != 0 && l.GetPB()->status() == 0;
    int8_t k = 0;
    TKeyBuffer key {};
    // The key needs the link's match code, hence the read above. For customer 40 and a link to
    // address 7 with match code "MAIER" the list starts at (40, "MAIER", 7); without such a link
    // it starts at (40, "", 0), ahead of the customer's first.
    TBaseLieferadresse::MakeKeyZugeordnete_Liefadressen(k, key, fKundeAdresseID, da ? l.LAdresse_Matchcode() : QString(),
                                                        da ? int32_t(l.fAdresse_ID) : 0);
    SetKeyNo(k);
    // The range of this customer is set now: the list reads its rows before it asks for it.
    int startSeg = 0;
    TKeyBuffer bereich {};
    IndexInfo(k, startSeg, bereich);
    SetKeyBuffer(key);
}

void TfmLieferadresseKundeB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormEigentuemerB::IndexName(keyNo, name, skip, isDefault);
    // Leaves a single order to choose, which is therefore also the default. The base method runs
    // first, so these values replace its own.
    skip = keyNo != zugeordnetIndex();
    isDefault = !skip;
    if (!skip)
        name = QStringLiteral("Matchcode");
}

void TfmLieferadresseKundeB::New()
{
    if (fKundeAdresseID == 0)
        return;
    // The list has this form as its owner and a unique_ptr as well. That is no double deletion,
    // since a Qt child takes itself off its parent when destroyed.
    std::unique_ptr<TfmLieferadresseAlleB> alle(TFormBaseBrowse::CreateAsSelect<TfmLieferadresseAlleB>(this, bsSelect));
    if (alle->ShowModalAndSelect(QRect(nbNeu->mapToGlobal(QPoint(0, 0)), nbNeu->size())) != mrOk)
        return;
    const std::unique_ptr<TRecord> gewaehlt = alle->CreateSelectedRec();
    // Points into gewaehlt, which lives until the end of New and so outlasts the transaction that
    // uses it.
    auto* adresse = dynamic_cast<TBaseAdresse*>(gewaehlt.get());
    if (!adresse)
        return;
    RunInTransaction([&] {
        TLieferadresse l;
        l.Init();
        l.fKunde_Adresse_ID = fKundeAdresseID;
        l.SAdresse(adresse);
        // Status 5 is let through so that an existing link can be reported with the address's own
        // text. The exception leaves the transaction's function and New as well, so the list is
        // not reloaded then.
        l.GetPB()->SetStatusFilter({5});
        l.GetPB()->Insert();
        if (l.GetPB()->status() == 5)
            throw EValidationViolation(adresse->IdText() + QStringLiteral(" existiert bereits."));
    });
    RefreshDataFirst();
}

TfmLieferadresseAlleB::TfmLieferadresseAlleB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmLieferadresseAlleB"));
    setWindowTitle(QStringLiteral("Lieferadressen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresse::StaticClass());
    // Here the rows are the addresses themselves, so each column reads its own field and no text
    // handler is needed.
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 130, taLeftJustify, QStringLiteral("Firmenname_1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name-2"), 130, taLeftJustify, QStringLiteral("Firmenname_2"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Straße"), 130, taLeftJustify, QStringLiteral("Strasse"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 130, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    fiStandard->onFilter = [](TObject*, TObject* instance, bool& displayIf) {
        auto* a = dynamic_cast<TBaseAdresse*>(instance);
        // Accepts only addresses flagged as delivery address; a row of another class is refused.
        displayIf = a && a->fIst_Lieferadresse;
    };
    resize(760, 340);
}

TStammVerweis::TDef TfmLieferadresseKundeB::FeldDef()
{
    // Typed input keeps the rules of the address number field; only the list that opens is
    // exchanged.
    TStammVerweis::TDef d = AdresseNummerVerweis();
    d.browse = [] { return TFormClass::Of<TfmLieferadresseKundeB>(); };
    return d;
}

void TfmLieferadresseKundeB::FuerFeld(TMkSpeedEdit* edit, std::function<const TAdresse*()> kundenadresse,
                                      std::function<int32_t()> lieferadresseID)
{
    // Both functions are captured by value because the handler outlives this call. They run at
    // each opening, so the list follows a customer changed in the meantime.
    edit->onInitBrowser = [kundenadresse, lieferadresseID](QObject*, TFormBaseBrowse* b) {
        auto* lb = qobject_cast<TfmLieferadresseKundeB*>(b);
        // With no customer at hand the list is left without an owner, and its New then returns at
        // once.
        if (const TAdresse* k = kundenadresse(); lb && k)
            lb->SetfuerKunde(*k, lieferadresseID());
    };
    // The field holds an address: the chosen link gives its delivery address.
    edit->onTranslateSelectedRec = [](QObject*, TFormBaseBrowse*, std::unique_ptr<TRecord>& rec) {
        auto* l = dynamic_cast<TBaseLieferadresse*>(rec.get());
        if (!l)
            return;
        TBaseAdresse* a = l->LAdresse();
        // The copy is made before reset destroys the link record through which the address was
        // reached. A link without an address leaves rec null.
        rec.reset(a ? a->CreateCopy() : nullptr);
    };
}
