/*
 * Implements the fixed-asset records: assets, their depreciation categories, group trees,
 * disposals, subsidies and reserves. Asset register values are summed for one fiscal year over the
 * main asset and its additional investments, then cached until the year or the record's state
 * changes. Group codes are stored in the asset as sort texts; writing an asset recomputes them,
 * and a changed group code rewrites the assets below that group. Amount fields are handed out as
 * amount objects that are refilled from the record on access and need an explicit write back.
 * Further parts convert an asset's journal reference to and from text and clear references to rows
 * that are gone.
 */
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/AnlagegutVerweise.h"

#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <climits>
#include <optional>
#include <set>

// Receives a job name and its arguments for work to be done after the transaction. The
// depreciation categories below use it for their creation and deletion; while it is unset, no job
// is handed over.
std::function<void(const QString&, const QStringList&)> AnlageAddAfterTransaction;

namespace {

// Engine operation: the last row whose key is less than or equal to the key buffer.
constexpr int16_t anlageGetLessOrEqual = 11;

// The register values and the test for a current asset refer to this one category, so the client
// settings must be loaded before either is used.
int32_t anlageHauptAfaKategorie()
{
    Assert(MandantDivEinstellung != nullptr, QStringLiteral("Keine Mandanteneinstellungen geladen!"));
    return MandantDivEinstellung->LAFA_Kategorie_ID();
}

// One node of a group path as the sort code needs it.
struct AnlageGruppenKnoten {
    int32_t code = 0;
    int32_t vorgaenger = 0;
};

// Copies the two values out of a short-lived record, so a walk up the tree holds no open rows. Id
// 0 and a missing row both give no node.
std::optional<AnlageGruppenKnoten> anlageGruppeLesen(int32_t id)
{
    if (id == 0)
        return std::nullopt;
    TBaseAnlageGruppe g;
    g.GetPB()->SetStatusFilter({4});
    g.SetKeyID(id);
    g.GetPB()->Curr();
    if (g.GetPB()->status() != 0)
        return std::nullopt;
    return AnlageGruppenKnoten {g.fCode, g.fVorgaenger_ID};
}

// Pads to five digits so that text order equals number order: 12 becomes "00012". A missing level
// becomes "00000" and sorts before its deeper siblings.
QString anlageCode5(const std::optional<AnlageGruppenKnoten>& k)
{
    return k ? QStringLiteral("%1").arg(k->code, 5, 10, QLatin1Char('0')) : QStringLiteral("00000");
}

// Maps the hierarchy number to its field. This helper and the four after it treat every value
// other than 1, 2 and 3 as hierarchy 4, and they must agree with each other, or an asset would be
// read through one hierarchy and written through another.
int32_t& anlageGruppenID(TBaseAnlagegut& a, int hierarchie)
{
    switch (hierarchie) {
    case 1:
        return a.fAnlageGruppe1_ID;
    case 2:
        return a.fAnlageGruppe2_ID;
    case 3:
        return a.fAnlageGruppe3_ID;
    default:
        return a.fAnlageGruppe4_ID;
    }
}

// The writing counterpart for the sort text; BeforeChange calls it for the hierarchies 1 to 4.
void anlageSetzeGruppenCode(TBaseAnlagegut& a, int hierarchie, const QString& code)
{
    switch (hierarchie) {
    case 1:
        a.SAnlageGruppe1_Code(code);
        break;
    case 2:
        a.SAnlageGruppe2_Code(code);
        break;
    case 3:
        a.SAnlageGruppe3_Code(code);
        break;
    default:
        a.SAnlageGruppe4_Code(code);
        break;
    }
}

// Relation slot from the asset to its group. Each hierarchy has its own, so the groups of several
// hierarchies can be open on one asset at the same time.
const int& anlageGruppenSlot(int hierarchie)
{
    switch (hierarchie) {
    case 1:
        return rAnlagegutAnlageGruppe1;
    case 2:
        return rAnlagegutAnlageGruppe2;
    case 3:
        return rAnlagegutAnlageGruppe3;
    default:
        return rAnlagegutAnlageGruppe4;
    }
}

// Relation slot in the opposite direction, from a group to its assets.
const int& anlageGueterSlot(int hierarchie)
{
    switch (hierarchie) {
    case 1:
        return rAnlageGruppeAnlagegueter1;
    case 2:
        return rAnlageGruppeAnlagegueter2;
    case 3:
        return rAnlageGruppeAnlagegueter3;
    default:
        return rAnlageGruppeAnlagegueter4;
    }
}

// Returns the key setter that finds the assets of a group in this hierarchy. It goes together with
// anlageGueterSlot when listing, and with anlageIDsDerRelation when collecting ids.
void (TBaseAnlagegut::*anlageGueterKey(int hierarchie))(int32_t)
{
    switch (hierarchie) {
    case 1:
        return &TBaseAnlagegut::SetKeyRAnlageGruppe1;
    case 2:
        return &TBaseAnlagegut::SetKeyRAnlageGruppe2;
    case 3:
        return &TBaseAnlagegut::SetKeyRAnlageGruppe3;
    default:
        return &TBaseAnlagegut::SetKeyRAnlageGruppe4;
    }
}

// The ids of the rows rec's relation key (set by setKey to id) positions on, read before any of
// them is written.
template <class Rec>
std::vector<int32_t> anlageIDsDerRelation(int32_t id, void (Rec::*setKey)(int32_t))
{
    // Id 0 means no relation. Searching for it would hit the rows that have no parent at all, so
    // it returns an empty list at once.
    std::vector<int32_t> ids;
    if (id == 0)
        return ids;
    Rec r;
    r.GetPB()->SetStatusFilter({4, 9});
    (r.*setKey)(id);
    // The status is tested after the first read and after each Next, so a missing first row and
    // the end of the rows both end the loop without adding an id.
    for (bool ok = RecFirstOfKey(&r) != nullptr && r.GetPB()->status() == 0; ok;
         ok = (r.GetPB()->Next(), r.GetPB()->status() == 0))
        ids.push_back(r.fID);
    return ids;
}

} // namespace

// ---------------------------------------------------------------- amount group of a record

TAnlageBetragFeld::~TAnlageBetragFeld() = default;

// Creates the amount object on first use and refills it from the record's prefixed fields on each
// call. Changes made to the returned object are therefore lost unless Schreibe puts them back, and
// the pointer is valid until Freigeben.
TbetragRec* TAnlageBetragFeld::Lies(TRecord& rec)
{
    if (!fBetrag)
        fBetrag = std::make_unique<TbetragRec>();
    fBetrag->ReadFromRecord(rec, QString(), fPrefix);
    return fBetrag.get();
}

// Writes straight into the record's fields and leaves the cached object alone; the next Lies picks
// up the new values. The value must not be null.
void TAnlageBetragFeld::Schreibe(TRecord& rec, const TbetragRec* value) { value->SaveToRecord(rec, QString(), fPrefix); }

void TAnlageBetragFeld::Freigeben() { fBetrag.reset(); }

// ---------------------------------------------------------------- TAnlagegut

TAnlagegut::~TAnlagegut() = default;

TSachkonto* TAnlagegut::LSachkonto() { return qklayout::RelToOne<TSachkonto>(this, rAnlagegutSachkonto, fSachkonto_ID, 0); }

// The account number is kept in the asset beside the id, so both have to change together. Without
// an account the id becomes 0 and the number empty.
void TAnlagegut::SSachkonto(TBaseSachkonto* value)
{
    fSachkonto_ID = value ? value->fID : 0;
    SSachkonto_Ktonr(value ? value->LKtonr() : QString());
}

// Slot and id are chosen by the same hierarchy number, which keeps each loaded group with its own
// field.
TAnlageGruppe* TAnlagegut::LAnlageGruppe(int hierarchie)
{
    return qklayout::RelToOne<TAnlageGruppe>(this, anlageGruppenSlot(hierarchie), anlageGruppenID(*this, hierarchie), 0);
}

TKostenstelle* TAnlagegut::LKostenstelle()
{
    return qklayout::RelToOne<TKostenstelle>(this, rAnlagegutKostenstelle, fKostenstelle_ID, 0);
}

TAnlagegut* TAnlagegut::LAnlagegutVorgaenger()
{
    return qklayout::RelToOne<TAnlagegut>(this, rAnlagegutAnlagegutVorgaenger, fVorgaenger_ID, 0);
}

// An asset stores just its predecessor, so the successor is found by searching for the asset that
// names this one. An unsaved asset with id 0 must stop here, because id 0 would match assets
// without a predecessor.
TAnlagegut* TAnlagegut::LAnlagegutNachfolger()
{
    if (fID == 0)
        return nullptr;
    auto* r = static_cast<TAnlagegut*>(RecSlot(this, TAnlagegut::StaticClass(), rAnlagegutAnlagegutNachfolger));
    r->SetKeyRAnlagegutVorgaenger(fID);
    r->GetPB()->SetStatusFilter({4});
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? r : nullptr;
}

TBuchungsjahr* TAnlagegut::LUmbuchungsjahr()
{
    return qklayout::RelToOne<TBuchungsjahr>(this, rAnlagegutUmbuchungsjahr, fUmbuchungsjahr_ID, 0);
}

TAnlagegut* TAnlagegut::LHauptanlagegut()
{
    return qklayout::RelToOne<TAnlagegut>(this, rAnlagegutHauptanlagegut, fHauptanlagegut_ID, 0);
}

TAnlagegut* TAnlagegut::LZusatzinvestitionen()
{
    return RecToMany<TAnlagegut>(this, rAnlagegutZusatzinvestitionen, fID, &TAnlagegut::SetKeyRHauptanlagegut);
}

// The ordered access names the same slot as LZusatzinvestitionen, so walking one list moves the
// other. The ordered relations of the categories and cost centres below share their slots in the
// same way.
QK_REL_RANGE(TAnlagegut, Zusatzinvestitionen_Zusatzinvestitionen, TAnlagegut, rAnlagegutZusatzinvestitionen,
             MakeKeyZusatzinvestitionen, 0, 0, false)

TAnlagegutKateg* TAnlagegut::LAnlagegut_Kategorien()
{
    return RecToMany<TAnlagegutKateg>(this, rAnlagegutAnlagegut_Kategorien, fID, &TAnlagegutKateg::SetKeyRAnlagegut);
}

QK_REL_RANGE(TAnlagegut, Anlagegut_Kategorien_AnlagegutKategorie, TAnlagegutKateg, rAnlagegutAnlagegut_Kategorien,
             MakeKeyAnlagegutKategorie, 0, 0)

TAnlagegutKst* TAnlagegut::LAnlagegut_Kst()
{
    return RecToMany<TAnlagegutKst>(this, rAnlagegutAnlagegut_Kst, fID, &TAnlagegutKst::SetKeyRAnlagegut);
}

QK_REL_RANGE(TAnlagegut, Anlagegut_Kst_Anlagegut, TAnlagegutKst, rAnlagegutAnlagegut_Kst, MakeKeyAnlagegut, 0, 0)

QString TAnlagegut::LBezeichnung()
{
    // Falls back from the first name to the match code, and then to code and account, such as "15
    // - 0400", so that lists and messages have something to show.
    if (!LBezeichnung1().isEmpty())
        return LBezeichnung1();
    if (!LMatchCode().isEmpty())
        return LMatchCode();
    return QString::number(fCode) + QStringLiteral(" - ") + LSachkonto_Ktonr();
}

QString TAnlagegut::IdText()
{
    const QString sp = QStringLiteral(" ");
    // Additional investments are identified by their own number within the main asset, so that
    // number is put in front of the account and code.
    if (fZusatzinvestition)
        return QStringLiteral("Zusatzinvestition ") + QString::number(fZusatzinv_Nummer) + QStringLiteral(" zu Anlagegut: ")
            + LSachkonto_Ktonr() + sp + QString::number(fCode) + sp + sp + LBezeichnung() + sp + LInventarnummer();
    return QStringLiteral("Anlagegut: ") + LSachkonto_Ktonr() + sp + QString::number(fCode) + sp + LBezeichnung() + sp
        + LInventarnummer();
}

TbetragRec* TAnlagegut::LVersicherungswert() { return fVersicherungswert.Lies(*this); }

void TAnlagegut::SVersicherungswert(const TbetragRec* value) { fVersicherungswert.Schreibe(*this, value); }

// Builds a 20-character text from up to four group levels, topmost first and without the root. An
// asset in group 12 below group 3 below the root gets "00003", "00012" and two times "00000". An
// asset without a group gets twenty zeros.
QString TAnlagegut::GruppenSortCode(int hierarchie)
{
    std::optional<AnlageGruppenKnoten> g = anlageGruppeLesen(anlageGruppenID(*this, hierarchie));
    std::optional<AnlageGruppenKnoten> p1, p2, p3;
    std::set<int32_t> gesehen;
    while (g && g->vorgaenger != 0) {
        std::optional<AnlageGruppenKnoten> v = anlageGruppeLesen(g->vorgaenger);
        // A predecessor that has none itself is the root, so the walk ends with g on the level
        // directly below it. A missing predecessor ends the walk as well.
        if (!v || v->vorgaenger == 0)
            break;
        // A damaged tree whose predecessors run in a circle has no root to sort under.
        if (!gesehen.insert(g->vorgaenger).second)
            throw EValidationViolation(QStringLiteral("Zyklus in den Anlagengruppen der Hierarchie %1").arg(hierarchie));
        // The nodes move down one place on each step up. In a path of more than four levels the
        // lowest ones drop out, so assets in deeper groups sort together with their fourth level.
        p3 = p2;
        p2 = p1;
        p1 = g;
        g = v;
    }
    // Codes above 99999 take more than five digits; cutting to 20 characters keeps the length of
    // the text bounded.
    return (anlageCode5(g) + anlageCode5(p1) + anlageCode5(p2) + anlageCode5(p3)).left(20);
}

// Recomputes the four sort texts before the asset is written. The rewriting after a changed group
// code relies on this, since it just updates the assets and sets no field itself.
void TAnlagegut::BeforeChange()
{
    TBaseAnlagegut::BeforeChange();
    for (int n = 1; n <= 4; ++n)
        anlageSetzeGruppenCode(*this, n, GruppenSortCode(n));
}

// The flag remembers that the search was made, so an asset without a main category is not looked
// up again each time. The record belongs to this asset and is released by ClearCache.
TAnlagegutKateg* TAnlagegut::LHauptKategorie()
{
    if (!fHauptKategorieGelesen) {
        fHauptKategorieGelesen = true;
        auto k = std::make_unique<TAnlagegutKateg>();
        k->GetPB()->SetStatusFilter({4});
        k->SetKeyAnlagegutKategorie(fID, anlageHauptAfaKategorie());
        k->GetPB()->Curr();
        if (k->GetPB()->status() == 0)
            fHauptKategorie = std::move(k);
    }
    return fHauptKategorie.get();
}

// Checks with fresh reads that the main category has a movement in the given year. It leaves the
// caches alone, and a missing category counts as no movement.
bool TAnlagegut::HasAktBewBJ(TBaseBuchungsjahr& bj)
{
    TBaseAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyAnlagegutKategorie(fID, anlageHauptAfaKategorie());
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return false;
    TBaseAnlagegutBeweg b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyBuchungsjahr(k.fID, bj.fID);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0;
}

TBaseBuchungsjahr& TAnlagegut::aktJahr()
{
    Assert(AktBuchungsJahr != nullptr, QStringLiteral("Kein aktuelles Buchungsjahr gewählt!"));
    return *AktBuchungsJahr;
}

// An asset is current when it has a movement this year and is not totally disposed of. A partial
// disposal ("TW"), or one of an additional investment ("Z.Abg."), leaves it current.
bool TAnlagegut::LIstAktuell()
{
    TBaseBuchungsjahr& bj = aktJahr();
    return HasAktBewBJ(bj) && BrowserAbgangTextBJ(bj) != QLatin1String("Abg.");
}

void TAnlagegut::addiereKategorie(TAnlagegutKateg* kateg, TBaseBuchungsjahr& bj, bool hauptanlage)
{
    // An asset without a record in the main depreciation category has no register values there.
    if (!kateg)
        return;
    // Adds to the sums instead of setting them, because the main asset and its additional
    // investments pass through here one after the other. BerechneWerte must have reset them first.
    fBrowserAnschaffungswert += kateg->LAnschaffungswert()->LBetragPrimaer();
    // Without a movement in the year, the acquisition value still counts, while book value,
    // depreciation and disposal value get nothing from this category.
    if (TAnlagegutBeweg* bew = kateg->LAktuelleBewegungBJ(bj)) {
        fBrowserBuchwert += bew->LBuchwert_Ende()->LBetragPrimaer();
        fBrowserAbschreibung += bew->LAbschr_Aktuell()->LBetragPrimaer();
        FBrowserBuchwertAbgang += bew->LBuchwert_Abgang()->LBetragPrimaer();
    }
    wertcached = true;

    TBaseTeilwertAbgang tw;
    tw.GetPB()->SetStatusFilter({4, 9});
    // The key is set to the last possible row of the year's final day, so reading at or before it
    // finds the latest disposal up to the year's end. The test below drops it if it belongs to
    // another category or lies before the year's start.
    tw.SetKeyAbgangsdatum(kateg->fID, bj.LBis_Datum(), INT32_MAX);
    tw.GetPB()->Get(anlageGetLessOrEqual);
    if (tw.GetPB()->status() == 0 && tw.fAnlagegut_Kateg_ID == kateg->fID && !(tw.LDatum() < bj.LVon_Datum())) {
        // The main asset's disposal decides the text. Additional investments, marked with "Z.",
        // are shown just when nothing was set before, so the first of them with a disposal wins.
        if (hauptanlage)
            AbgText = tw.fTotalabgang ? QStringLiteral("Abg.") : QStringLiteral("TW");
        else if (AbgText.isEmpty())
            AbgText = tw.fTotalabgang ? QStringLiteral("Z.Abg.") : QStringLiteral("Z.TW");
    }
    // The mark for an immediately disposed low-value asset comes last and does not replace a real
    // disposal.
    if (AbgText.isEmpty() && kateg->fGWGSofortAbgang)
        AbgText = QStringLiteral("G.Abg.");
}

// Computes the register columns together for one year. The result is reused while the same year is
// asked for; alternating between two years computes anew on each change.
void TAnlagegut::BerechneWerte(TBaseBuchungsjahr& bj)
{
    if (wertcached && FLastBJID == bj.fID)
        return;
    FLastBJID = bj.fID;
    AbgText.clear();
    fBrowserAnschaffungswert = fBrowserAbschreibung = fBrowserBuchwert = FBrowserBuchwertAbgang = Currency();
    // The main asset must come first, because its disposal text has priority over those of the
    // additional investments.
    addiereKategorie(LHauptKategorie(), bj, true);
    // One level is added: each additional investment contributes its own main category but not
    // further investments hanging below it.
    for (int32_t id : anlageIDsDerRelation<TBaseAnlagegut>(fID, &TBaseAnlagegut::SetKeyRHauptanlagegut)) {
        TAnlagegut zusatz;
        zusatz.SetKeyID(id);
        zusatz.GetPB()->Curr();
        addiereKategorie(zusatz.LHauptKategorie(), bj, false);
    }
}

// This method and the four after it read their value from the same calculation, so a list showing
// all the columns pays for it once per asset and year.
Currency TAnlagegut::BrowserAnschaffungswertBJ(TBaseBuchungsjahr& bj)
{
    BerechneWerte(bj);
    return fBrowserAnschaffungswert;
}

Currency TAnlagegut::BrowserAbschreibungBJ(TBaseBuchungsjahr& bj)
{
    BerechneWerte(bj);
    return fBrowserAbschreibung;
}

Currency TAnlagegut::BrowserBuchwertBJ(TBaseBuchungsjahr& bj)
{
    BerechneWerte(bj);
    return fBrowserBuchwert;
}

Currency TAnlagegut::BrowserBuchwertAbgangBJ(TBaseBuchungsjahr& bj)
{
    BerechneWerte(bj);
    return FBrowserBuchwertAbgang;
}

QString TAnlagegut::BrowserAbgangTextBJ(TBaseBuchungsjahr& bj)
{
    BerechneWerte(bj);
    return AbgText;
}

// The versions without a year use the current fiscal year and fail with a message when none is
// selected.
Currency TAnlagegut::LBrowserAnschaffungswert() { return BrowserAnschaffungswertBJ(aktJahr()); }
Currency TAnlagegut::LBrowserAbschreibung() { return BrowserAbschreibungBJ(aktJahr()); }
Currency TAnlagegut::LBrowserBuchwert() { return BrowserBuchwertBJ(aktJahr()); }
Currency TAnlagegut::LBrowserBuchwertAbgang() { return BrowserBuchwertAbgangBJ(aktJahr()); }
QString TAnlagegut::LBrowserAbgangText() { return BrowserAbgangTextBJ(aktJahr()); }

// The remembered year may stay, since BerechneWerte trusts it just while wertcached is set. The
// main category and its flag have to be reset together, or a dropped record would be taken for a
// missing one.
void TAnlagegut::ClearCache()
{
    wertcached = false;
    fHauptKategorie.reset();
    fHauptKategorieGelesen = false;
}

// The cached values belong to the row held so far, so they are dropped before the record's state
// changes.
void TAnlagegut::BeforeStateChange()
{
    ClearCache();
    TBaseAnlagegut::BeforeStateChange();
}

void TAnlagegut::CleanUp()
{
    fVersicherungswert.Freigeben();
    ClearCache();
    TBaseAnlagegut::CleanUp();
}

// ---------------------------------------------------------------- TAnlagegutKateg

TAnlagegutKateg::~TAnlagegutKateg() = default;

TbetragRec* TAnlagegutKateg::LAnschaffungswert() { return fAnschaffungswert.Lies(*this); }
void TAnlagegutKateg::SAnschaffungswert(const TbetragRec* value) { fAnschaffungswert.Schreibe(*this, value); }
TbetragRec* TAnlagegutKateg::LSteuerbeguenstigung_Rec() { return fSteuerbeguenstigung_Rec.Lies(*this); }
void TAnlagegutKateg::SSteuerbeguenstigung_Rec(const TbetragRec* value) { fSteuerbeguenstigung_Rec.Schreibe(*this, value); }
TbetragRec* TAnlagegutKateg::LFbIGBetrag_Rec() { return fFbIGBetrag_Rec.Lies(*this); }
void TAnlagegutKateg::SFbIGBetrag_Rec(const TbetragRec* value) { fFbIGBetrag_Rec.Schreibe(*this, value); }

// Keeps the movement of one fiscal year. Asking for another year reuses the same object, so a
// pointer from an earlier call then shows the new year, or is invalid if that year has no
// movement.
TAnlagegutBeweg* TAnlagegutKateg::LAktuelleBewegungBJ(TBaseBuchungsjahr& bj)
{
    if (fAktuelleBewegung && FLastBJID == bj.fID)
        return fAktuelleBewegung.get();
    if (!fAktuelleBewegung)
        fAktuelleBewegung = std::make_unique<TAnlagegutBeweg>();
    fAktuelleBewegung->GetPB()->SetStatusFilter({4});
    fAktuelleBewegung->SetKeyBuchungsjahr(fID, bj.fID);
    fAktuelleBewegung->GetPB()->Curr();
    FLastBJID = bj.fID;
    if (fAktuelleBewegung->GetPB()->status() != 0) {
        // A miss is not remembered: the object is dropped and the next call reads again, so a
        // movement created in the meantime is found.
        fAktuelleBewegung.reset();
        return nullptr;
    }
    return fAktuelleBewegung.get();
}

TAnlagegutBeweg* TAnlagegutKateg::LAktuelleBewegung()
{
    Assert(AktBuchungsJahr != nullptr, QStringLiteral("Kein aktuelles Buchungsjahr gewählt!"));
    return LAktuelleBewegungBJ(*AktBuchungsJahr);
}

TDDEnum* TAnlagegutKateg::LAbschreibungsart()
{
    return RecEnumRel(this, rAnlagegutKategAbschreibungsart, fAbschreibungsart_ID);
}
// No selection is stored as -1 here and in the other selection fields of these records, unlike
// references to rows, which use 0.
void TAnlagegutKateg::SAbschreibungsart(TDDEnum* value) { fAbschreibungsart_ID = value ? value->d.Id : -1; }
TDDEnum* TAnlagegutKateg::LSteuerbeguenstArt()
{
    return RecEnumRel(this, rAnlagegutKategSteuerbeguenstArt, fSteuerbeguenstArt_ID);
}
void TAnlagegutKateg::SSteuerbeguenstArt(TDDEnum* value) { fSteuerbeguenstArt_ID = value ? value->d.Id : -1; }

TAnlagegut* TAnlagegutKateg::LAnlagegut()
{
    return qklayout::RelToOne<TAnlagegut>(this, rAnlagegutKategAnlagegut, fAnlagegut_ID, 0);
}

TAFAKategorie* TAnlagegutKateg::LAFA_Kategorie()
{
    return qklayout::RelToOne<TAFAKategorie>(this, rAnlagegutKategAFA_Kategorie, fAFA_Kategorie_ID, 0);
}

QK_REL_RANGE(TAnlagegutKateg, Teilwertabgaenge_Code, TTeilwertAbgang, rAnlagegutKategTeilwertabgaenge, MakeKeyCode, 0, 0)
QK_REL_RANGE(TAnlagegutKateg, Teilwertabgaenge_Abgangsdatum, TTeilwertAbgang, rAnlagegutKategTeilwertabgaenge,
             MakeKeyAbgangsdatum, 0, TDateTime(), 0)
QK_REL_RANGE(TAnlagegutKateg, Subventionen_Code, TSubvention, rAnlagegutKategSubventionen, MakeKeyCode, 0, 0)
QK_REL_RANGE(TAnlagegutKateg, Subventionen_Subventionsdatum, TSubvention, rAnlagegutKategSubventionen,
             MakeKeySubventionsdatum, 0, TDateTime(), 0)
QK_REL_RANGE(TAnlagegutKateg, StilleRuecklagen_Code, TStilleRuecklage, rAnlagegutKategStilleRuecklagen, MakeKeyCode, 0, 0)
QK_REL_RANGE(TAnlagegutKateg, StilleRuecklagen_StilleRuecklage, TStilleRuecklage, rAnlagegutKategStilleRuecklagen,
             MakeKeyStilleRuecklage, 0, QString(), 0)
QK_REL_RANGE(TAnlagegutKateg, Anlagegut_Bewegungen_Buchungsjahr, TAnlagegutBeweg, rAnlagegutKategAnlagegut_Bewegungen,
             MakeKeyBuchungsjahr, 0, 0)

void TAnlagegutKateg::ClearCache() { fAktuelleBewegung.reset(); }

// The movement was read with this category's id and would be wrong for the next row.
void TAnlagegutKateg::BeforeStateChange()
{
    ClearCache();
    TBaseAnlagegutKateg::BeforeStateChange();
}

void TAnlagegutKateg::CleanUp()
{
    fAnschaffungswert.Freigeben();
    fSteuerbeguenstigung_Rec.Freigeben();
    fFbIGBetrag_Rec.Freigeben();
    ClearCache();
    TBaseAnlagegutKateg::CleanUp();
}

// ---------------------------------------------------------------- TAFAKategorie

void TAFAKategorie::AfterInsert(int16_t status)
{
    TBaseAFAKategorie::AfterInsert(status);
    // The job is handed over just after a successful insert, with the id of the new category as
    // its argument.
    if (status == 0 && AnlageAddAfterTransaction)
        AnlageAddAfterTransaction(QStringLiteral("AFAKATEGANLEGEN"), {QString::number(fID)});
}

bool TAFAKategorie::BeforeRemove()
{
    // Inside the work after the transaction the removal takes the normal path. This test has to
    // come first, or the job would hand itself over again.
    if (fInAfterTransaction)
        return TBaseAFAKategorie::BeforeRemove();
    if (fCode == 1)
        throw EValidationViolation(QStringLiteral("Afa-Kategorie mit Code 1 kann nicht gelöscht werden!"));
    // A direct removal is turned into a job, and false is returned instead of going on to the
    // base. The category with code 1 is refused before anything is handed over.
    if (AnlageAddAfterTransaction)
        AnlageAddAfterTransaction(QStringLiteral("AFAKATEGLOESCHEN"), {QString::number(fID)});
    return false;
}

// ---------------------------------------------------------------- TAnlageGruppe

std::unique_ptr<TAnlageGruppe> TAnlageGruppe::LeseRoot(int hierarchie, bool* gespeichert)
{
    // A root group has no predecessor, and its code equals the hierarchy number, so hierarchy 2 is
    // found under predecessor 0 and code 2. If it is missing, an unsaved group with default values
    // is returned, and gespeichert tells the two cases apart.
    auto g = std::make_unique<TAnlageGruppe>();
    g->GetPB()->SetStatusFilter({4, 9});
    g->SetKeyGruppenKategorie(0, hierarchie);
    g->GetPB()->Curr();
    const bool da = g->GetPB()->status() == 0;
    if (!da) {
        g->Init();
        g->fCode = hierarchie;
        g->SBezeichnung(hierarchie == 1   ? QStringLiteral("Anlagengruppe")
                        : hierarchie == 2 ? QStringLiteral("Brandabschnitt")
                                          : QStringLiteral("Gruppe ") + QString::number(hierarchie));
        g->fVorgaenger_ID = 0;
    }
    // The caller may pass no pointer when the difference does not matter.
    if (gespeichert)
        *gespeichert = da;
    return g;
}

// Returns the root in any case and inserts it if it was not stored yet.
std::unique_ptr<TAnlageGruppe> TAnlageGruppe::CreateRoot(int hierarchie)
{
    bool gespeichert = false;
    auto g = LeseRoot(hierarchie, &gespeichert);
    if (!gespeichert) {
        // The statuses accepted for the search do not apply to the insert, so the filter is
        // emptied first.
        g->GetPB()->SetStatusFilter({});
        g->GetPB()->Insert();
    }
    return g;
}

TAnlageGruppe* TAnlageGruppe::LVorgaenger()
{
    return qklayout::RelToOne<TAnlageGruppe>(this, rAnlageGruppeVorgaenger, fVorgaenger_ID, 0);
}

void TAnlageGruppe::SVorgaenger(TBaseAnlageGruppe* value) { fVorgaenger_ID = value ? value->fID : 0; }

// Children are the groups that name this one as predecessor. The relation with a fixed order below
// uses the same slot.
TAnlageGruppe* TAnlageGruppe::LNachfolger()
{
    return RecToMany<TAnlageGruppe>(this, rAnlageGruppeNachfolger, fID, &TAnlageGruppe::SetKeyRVorgaenger);
}

QK_REL_RANGE(TAnlageGruppe, Nachfolger_GruppenKategorie, TAnlageGruppe, rAnlageGruppeNachfolger, MakeKeyGruppenKategorie,
             0, 0)

TAnlagegut* TAnlageGruppe::LAnlagegueter(int hierarchie)
{
    // The slot and the key setter must be chosen for the same hierarchy; otherwise assets of one
    // hierarchy would land in the slot of another.
    return RecToMany<TAnlagegut>(this, anlageGueterSlot(hierarchie), fID, anlageGueterKey(hierarchie));
}

int32_t TAnlageGruppe::GetNextCode()
{
    TBaseAnlageGruppe r;
    r.GetPB()->SetStatusFilter({4, 9});
    // Reading at or before the highest possible code finds the last sibling. With the codes 1, 2
    // and 7 the result is 8, so gaps are not filled; without siblings it is 1.
    r.SetKeyGruppenKategorie(fVorgaenger_ID, INT32_MAX);
    r.GetPB()->Get(anlageGetLessOrEqual);
    if (r.GetPB()->status() != 0 || r.fVorgaenger_ID != fVorgaenger_ID)
        return 1;
    return r.fCode + 1;
}

namespace {

// Rewrites the sort codes of the assets of group id and its subtree, children first, each asset
// once. Only ids are held while walking, so deep trees keep no record objects open.
void anlageGruppeNeuSortieren(int32_t gruppeID, std::set<int32_t>& geschrieben, std::set<int32_t>& besucht)
{
    // A group already visited ends the descent, which also stops a tree whose groups run in a
    // circle.
    if (!besucht.insert(gruppeID).second)
        return;
    for (int32_t kind : anlageIDsDerRelation<TBaseAnlageGruppe>(gruppeID, &TBaseAnlageGruppe::SetKeyRVorgaenger))
        anlageGruppeNeuSortieren(kind, geschrieben, besucht);
    for (int n = 1; n <= 4; ++n)
        for (int32_t id : anlageIDsDerRelation<TBaseAnlagegut>(gruppeID, anlageGueterKey(n))) {
            // An asset can belong to groups in several hierarchies and be reached more than once;
            // the shared set keeps it to one write.
            if (!geschrieben.insert(id).second)
                continue;
            // It has to be a TAnlagegut: its BeforeChange computes the sort texts again, so an
            // update without any changed field is enough.
            TAnlagegut a;
            a.SetKeyID(id);
            a.GetPB()->Curr();
            a.GetPB()->Update();
        }
}

} // namespace

void TAnlageGruppe::AfterChange()
{
    TBaseAnlageGruppe::AfterChange();
    // Sort texts consist of group codes, so a change of name or another field needs no rewriting.
    // This avoids walking the whole subtree on each write of a group.
    if (fOrigCode == fCode)
        return;
    std::set<int32_t> geschrieben, besucht;
    anlageGruppeNeuSortieren(fID, geschrieben, besucht);
}

// Keeps the code as of the last successful operation for the comparison in AfterChange. After a
// failure it is 0.
void TAnlageGruppe::DBStateNotify(int16_t status)
{
    TBaseAnlageGruppe::DBStateNotify(status);
    fOrigCode = status == 0 ? fCode : 0;
}

// ---------------------------------------------------------------- small records

TDDEnum* TAnlagegutKst::LArt() { return RecEnumRel(this, rAnlagegutKstArt, fArt_ID); }
void TAnlagegutKst::SArt(TDDEnum* value) { fArt_ID = value ? value->d.Id : -1; }
TDDEnum* TAnlagegutKst::LAufteilungsart() { return RecEnumRel(this, rAnlagegutKstAufteilungsart, fAufteilungsart_ID); }
void TAnlagegutKst::SAufteilungsart(TDDEnum* value) { fAufteilungsart_ID = value ? value->d.Id : -1; }
TAnlagegut* TAnlagegutKst::LAnlagegut() { return qklayout::RelToOne<TAnlagegut>(this, rAnlagegutKstAnlagegut, fAnlagegut_ID, 0); }
TKostenstelle* TAnlagegutKst::LKostenstelle()
{
    return qklayout::RelToOne<TKostenstelle>(this, rAnlagegutKstKostenstelle, fKostenstelle_ID, 0);
}

TAnlagegutKateg* TStilleRuecklage::LAnlagegut_Kateg()
{
    return qklayout::RelToOne<TAnlagegutKateg>(this, rStilleRuecklageAnlagegut_Kateg, fAnlagegut_Kateg_ID, 0);
}
TbetragRec* TStilleRuecklage::LBetrag() { return fBetrag.Lies(*this); }
void TStilleRuecklage::SBetrag(const TbetragRec* value) { fBetrag.Schreibe(*this, value); }
// The amount object is released before the base clears the record it was filled from.
void TStilleRuecklage::CleanUp()
{
    fBetrag.Freigeben();
    TBaseStilleRuecklage::CleanUp();
}

TAnlagegutKateg* TSubvention::LAnlagegut_Kateg()
{
    return qklayout::RelToOne<TAnlagegutKateg>(this, rSubventionAnlagegut_Kateg, fAnlagegut_Kateg_ID, 0);
}
// The depreciation category is stored a second time in the subsidy, so both ids are set together,
// and no category clears both. Setting just the first id would leave the subsidy under the old
// depreciation category.
void TSubvention::SAnlagegut_Kateg(TBaseAnlagegutKateg* value)
{
    fAnlagegut_Kateg_ID = value ? value->fID : 0;
    fAFA_Kategorie_ID = value ? value->fAFA_Kategorie_ID : 0;
}
TAFAKategorie* TSubvention::LAFA_Kategorie()
{
    return qklayout::RelToOne<TAFAKategorie>(this, rSubventionAFA_Kategorie, fAFA_Kategorie_ID, 0);
}
TbetragRec* TSubvention::LBetrag() { return fBetrag.Lies(*this); }
void TSubvention::SBetrag(const TbetragRec* value) { fBetrag.Schreibe(*this, value); }
void TSubvention::CleanUp()
{
    fBetrag.Freigeben();
    TBaseSubvention::CleanUp();
}

TDDEnum* TTeilwertAbgang::LAbgangsart() { return RecEnumRel(this, rTeilwertAbgangAbgangsart, fAbgangsart_ID); }
void TTeilwertAbgang::SAbgangsart(TDDEnum* value) { fAbgangsart_ID = value ? value->d.Id : -1; }
TDDEnum* TTeilwertAbgang::LIFBArt() { return RecEnumRel(this, rTeilwertAbgangIFBArt, fIFBArt_ID); }
void TTeilwertAbgang::SIFBArt(TDDEnum* value) { fIFBArt_ID = value ? value->d.Id : -1; }
TAnlagegutKateg* TTeilwertAbgang::LAnlagegut_Kateg()
{
    return qklayout::RelToOne<TAnlagegutKateg>(this, rTeilwertAbgangAnlagegut_Kateg, fAnlagegut_Kateg_ID, 0);
}
// Disposals repeat the depreciation category in the same way as subsidies, and both ids change
// here together.
void TTeilwertAbgang::SAnlagegut_Kateg(TBaseAnlagegutKateg* value)
{
    fAnlagegut_Kateg_ID = value ? value->fID : 0;
    fAFA_Kategorie_ID = value ? value->fAFA_Kategorie_ID : 0;
}
TAFAKategorie* TTeilwertAbgang::LAFA_Kategorie()
{
    return qklayout::RelToOne<TAFAKategorie>(this, rTeilwertAbgangAFA_Kategorie, fAFA_Kategorie_ID, 0);
}
TbetragRec* TTeilwertAbgang::LBetrag() { return fBetrag.Lies(*this); }
void TTeilwertAbgang::SBetrag(const TbetragRec* value) { fBetrag.Schreibe(*this, value); }
TbetragRec* TTeilwertAbgang::LErloesRec() { return fErloes.Lies(*this); }
void TTeilwertAbgang::SErloesRec(const TbetragRec* value) { fErloes.Schreibe(*this, value); }
void TTeilwertAbgang::CleanUp()
{
    fBetrag.Freigeben();
    fErloes.Freigeben();
    TBaseTeilwertAbgang::CleanUp();
}

// The voucher date is copied from the journal header, so that it can be read without loading the
// voucher; without a header it becomes empty.
void TAfaBuchung::SJournal_Header(TBaseJournalHeader* value)
{
    fJouHead_ID = value ? value->fID : 0;
    SBelegdatum(value ? value->LBelegdatum() : TDateTime());
}
TBuchungsjahr* TAfaBuchung::LBuchungsjahr()
{
    return qklayout::RelToOne<TBuchungsjahr>(this, rAfaBuchungBuchungsjahr, fBuchungsjahr_ID, 0);
}
TSachkonto* TAfaBuchung::LOrigSachkonto()
{
    return qklayout::RelToOne<TSachkonto>(this, rAfaBuchungOrigSachkonto, fOrigSachkonto_ID, 0);
}

// ---------------------------------------------------------------- journal reference text

namespace {

template <class R>
bool anlageLies(R& r, int32_t id)
{
    // Returns false for id 0 and for a missing row, so callers can treat both as no reference.
    if (id == 0)
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// The account number of the voucher's main movement; none without one.
std::optional<QString> anlageHauptKonto(TJournalHeader& h)
{
    // No main movement gives no value, whereas a movement with an unknown account gives an empty
    // text. LJouKBasText prints both as empty; SJouKBasText tells them apart when it compares.
    std::unique_ptr<TKontoBewegung> haupt = h.CreateHauptKtoBew();
    if (!haupt)
        return std::nullopt;
    TKonto* k = KontoWoPBID(haupt->fKonto_ID);
    return k ? k->LKtonr() : QString();
}

} // namespace

// Describes the asset's voucher in fields separated by bars: voucher kind, old number, date and
// main account, then "X|" without a movement, or "J|" for debit or "N|" for credit with the line's
// position. A debit on the second line ends in "J|2". Without a voucher the text is empty.
QString TAnlagegut::LJouKBasText()
{
    TJournalHeader h;
    if (!anlageLies(h, fJouHead_ID))
        return QString();
    TBaseBelegart belegart;
    const QString art = anlageLies(belegart, h.fBelegart_ID) ? belegart.LBezeichnung() : QString();
    const QChar bar(u'|');
    QString t = art + bar + h.LBelegnummer_Alt() + bar + h.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + bar;
    t += anlageHauptKonto(h).value_or(QString()) + bar;
    TBaseKontoBewegung m;
    if (fKontoBew_ID == 0 || !anlageLies(m, fKontoBew_ID))
        return t + QStringLiteral("X|");
    int position = 0;
    // Positions count from 1 in the sort order of this relation. SJouKBasText counts through the
    // same relation, so changing the order here alone would make a position mean another line.
    for (TBaseJournalZeile* z = h.LJournal_Zeilen_hauptZeileSort_inSplitt_Nummer_ID(); z && z->GetPB()->status() == 0;
         z->GetPB()->Next()) {
        ++position;
        if (z->fID == m.fJouZeile_ID)
            break;
    }
    return t + (m.fSollbuchung ? QStringLiteral("J|") : QStringLiteral("N|")) + QString::number(position);
}

// Looks up the voucher and movement described by the text and stores their ids. Both references
// are cleared first, so an empty text removes them, and a text that finds nothing leaves them at
// 0.
void TAnlagegut::SJouKBasText(const QString& text)
{
    fKontoBew_ID = 0;
    fJouHead_ID = 0;
    if (text.isEmpty())
        return;
    const QStringList teile = text.split(u'|');
    // Fields are checked when they are needed. The kind of movement and the position are asked for
    // after a voucher has matched, so a text that is too short there fails just in that case.
    auto teil = [&](int i) {
        if (i >= teile.size())
            throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(i));
        return teile[i];
    };
    const QDate datum = QDate::fromString(teil(2).trimmed(), QStringLiteral("d.M.yyyy"));
    // Malformed input raises an error, while an unknown voucher kind or a date without a fiscal
    // year below simply ends the search.
    if (!datum.isValid())
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(teil(2)));
    const TDateTime d = TDateTime::FromDate(datum);
    TBaseBelegart belegart;
    belegart.GetPB()->SetStatusFilter({4, 9});
    belegart.SetKeyMatchcode(teil(0));
    belegart.GetPB()->Curr();
    if (belegart.GetPB()->status() != 0)
        return;
    const std::unique_ptr<TBuchungsjahr> jahr = TBuchungsjahr::CreateByDate(d);
    if (!jahr)
        return;
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // The last key part is 0, so the read at or after the key starts with the first voucher that
    // has this number.
    h.SetKeyBuchungsjahrIDJournalartBelegartIDBelegnummerAltID(jahr->fID, jaFibu, belegart.fID, teil(1), 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBelegart_ID == belegart.fID && h.fBuchungsjahr_ID == jahr->fID;
         h.GetPB()->Next()) {
        // The rows are sorted by these values, so the first different number or journal kind means
        // that no further candidate follows.
        if (h.LBelegnummer_Alt() != teil(1) || h.LJournalart_Nr() != jaFibu)
            return;
        // Several vouchers can share the old number; date and main account pick the right one, and
        // the others are passed over.
        if (!(h.LBelegdatum() == d) || anlageHauptKonto(h) != std::optional<QString>(teil(3)))
            continue;
        // "X" marks a reference to the voucher alone, so no line is looked for.
        if (teil(4) == QStringLiteral("X")) {
            fJouHead_ID = h.fID;
            return;
        }
        bool ok = false;
        const int position = teil(5).trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(teil(5)));
        // Finds the line at the given position. If the position lies beyond the last line, zeileID
        // stays 0, the read below fails, and the voucher alone is stored.
        int n = 0;
        int32_t zeileID = 0;
        for (TBaseJournalZeile* z = h.LJournal_Zeilen_hauptZeileSort_inSplitt_Nummer_ID(); z && z->GetPB()->status() == 0;
             z->GetPB()->Next())
            if (++n == position) {
                zeileID = z->fID;
                break;
            }
        TJournalZeile zeile;
        TBaseKontoBewegung* m = nullptr;
        if (anlageLies(zeile, zeileID))
            m = teil(4) == QStringLiteral("J") ? zeile.FastSollKontoRec() : zeile.FastHabenKontoRec();
        fJouHead_ID = h.fID;
        fKontoBew_ID = m ? int32_t(m->fID) : 0;
        return;
    }
}

// Property paths, formulas and print lists reach the relations and the register values by these
// names.
QK_DEFINE_CLASS_EX(TAnlagegut, "DMandantKl", [](auto& m) {
    // The ledger account has its own setter, because SSachkonto also copies the account number,
    // which a plain reference by id would not do. The register values are computed and have no
    // writer, whereas the journal text can be written and resolves its references then.
    RecSetPseudoProps(m, {
        {"Sachkonto", RecPPType<TSachkonto>(), QK_GETOBJ(TAnlagegut, LSachkonto),
         QK_SETOBJ(TAnlagegut, TBaseSachkonto, SSachkonto)},
        QK_PP_REF(TAnlagegut, AnlageGruppe1, TAnlageGruppe, fAnlageGruppe1_ID),
        QK_PP_REF(TAnlagegut, AnlageGruppe2, TAnlageGruppe, fAnlageGruppe2_ID),
        QK_PP_REF(TAnlagegut, AnlageGruppe3, TAnlageGruppe, fAnlageGruppe3_ID),
        QK_PP_REF(TAnlagegut, AnlageGruppe4, TAnlageGruppe, fAnlageGruppe4_ID),
        QK_PP_REF(TAnlagegut, Kostenstelle, TKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TAnlagegut, AnlagegutVorgaenger, TAnlagegut, fVorgaenger_ID),
        QK_PP_LIST(TAnlagegut, AnlagegutNachfolger, TAnlagegut),
        QK_PP_REF(TAnlagegut, Umbuchungsjahr, TBuchungsjahr, fUmbuchungsjahr_ID),
        QK_PP_REF(TAnlagegut, Hauptanlagegut, TAnlagegut, fHauptanlagegut_ID),
        QK_PP_LIST(TAnlagegut, Zusatzinvestitionen, TAnlagegut),
        QK_PP_LIST(TAnlagegut, Zusatzinvestitionen_Zusatzinvestitionen, TAnlagegut),
        QK_PP_REF(TBaseAnlagegut, JournalHeader, TBaseJournalHeader, fJouHead_ID),
        QK_PP_REF(TBaseAnlagegut, KontoBewegung, TBaseKontoBewegung, fKontoBew_ID),
        QK_PP_LIST(TAnlagegut, Anlagegut_Kst, TAnlagegutKst),
        QK_PP_LIST(TAnlagegut, Anlagegut_Kst_Anlagegut, TAnlagegutKst),
        QK_PP_LIST(TAnlagegut, Anlagegut_Kategorien, TAnlagegutKateg),
        QK_PP_LIST(TAnlagegut, Anlagegut_Kategorien_AnlagegutKategorie, TAnlagegutKateg),
        {"Bezeichnung", GetTypeInfoPP(tikString), QK_GETSTR(TAnlagegut, LBezeichnung)},
        QK_PP_BETRAG_RW(TAnlagegut, "Versicherungswert_Rec", LVersicherungswert, SVersicherungswert),
        QK_PP_LIST(TAnlagegut, HauptKategorie, TAnlagegutKateg),
        {"BrowserAnschaffungswert", GetTypeInfoPP(tikCurrency), QK_GETCURR(TAnlagegut, LBrowserAnschaffungswert)},
        {"BrowserAbschreibung", GetTypeInfoPP(tikCurrency), QK_GETCURR(TAnlagegut, LBrowserAbschreibung)},
        {"BrowserBuchwert", GetTypeInfoPP(tikCurrency), QK_GETCURR(TAnlagegut, LBrowserBuchwert)},
        {"BrowserBuchwertAbgang", GetTypeInfoPP(tikCurrency), QK_GETCURR(TAnlagegut, LBrowserBuchwertAbgang)},
        {"BrowserAbgangText", GetTypeInfoPP(tikString), QK_GETSTR(TAnlagegut, LBrowserAbgangText)},
        {"JouKBasText", GetTypeInfoPP(tikString), QK_GETSTR(TAnlagegut, LJouKBasText), QK_SETSTR(TAnlagegut, SJouKBasText)},
        {"IstAktuell", GetTypeInfoPP(tikBoolean), QK_GETORD(TAnlagegut, LIstAktuell)},
    });
});
QK_DEFINE_CLASS_EX(TAnlagegutKateg, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseAnlagegutKateg, AnlagegutKateg, Abschreibungsart),
        QK_PP_ENUM(TBaseAnlagegutKateg, AnlagegutKateg, SteuerbeguenstArt),
        QK_PP_LIST(TBaseAnlagegutKateg, Teilwertabgaenge, TBaseTeilwertAbgang),
        QK_PP_LIST(TAnlagegutKateg, Teilwertabgaenge_Code, TTeilwertAbgang),
        QK_PP_LIST(TAnlagegutKateg, Teilwertabgaenge_Abgangsdatum, TTeilwertAbgang),
        QK_PP_LIST(TBaseAnlagegutKateg, Subventionen, TBaseSubvention),
        QK_PP_LIST(TAnlagegutKateg, Subventionen_Code, TSubvention),
        QK_PP_LIST(TAnlagegutKateg, Subventionen_Subventionsdatum, TSubvention),
        QK_PP_LIST(TBaseAnlagegutKateg, StilleRuecklagen, TBaseStilleRuecklage),
        QK_PP_LIST(TAnlagegutKateg, StilleRuecklagen_Code, TStilleRuecklage),
        QK_PP_LIST(TAnlagegutKateg, StilleRuecklagen_StilleRuecklage, TStilleRuecklage),
        QK_PP_REF(TAnlagegutKateg, Anlagegut, TAnlagegut, fAnlagegut_ID),
        QK_PP_REF(TAnlagegutKateg, AFA_Kategorie, TAFAKategorie, fAFA_Kategorie_ID),
        QK_PP_LIST(TBaseAnlagegutKateg, Anlagegut_Bewegungen, TBaseAnlagegutBeweg),
        QK_PP_LIST(TAnlagegutKateg, Anlagegut_Bewegungen_Buchungsjahr, TAnlagegutBeweg),
        QK_PP_BETRAG_RW(TAnlagegutKateg, "Anschaffungswert_Rec", LAnschaffungswert, SAnschaffungswert),
        QK_PP_BETRAG_RW(TAnlagegutKateg, "Steuerbeguenstigung_Rec", LSteuerbeguenstigung_Rec, SSteuerbeguenstigung_Rec),
        QK_PP_BETRAG_RW(TAnlagegutKateg, "FbIGBetrag_Rec", LFbIGBetrag_Rec, SFbIGBetrag_Rec),
        QK_PP_LIST(TAnlagegutKateg, AktuelleBewegung, TAnlagegutBeweg),
    });
});
QK_DEFINE_CLASS_EX(TAFAKategorie, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseAFAKategorie, Teilwertabgaenge, TBaseTeilwertAbgang),
        QK_PP_LIST(TBaseAFAKategorie, Subventionen, TBaseSubvention),
        QK_PP_LIST(TBaseAFAKategorie, Anlagegut_Kategorien, TBaseAnlagegutKateg),
    });
});
QK_DEFINE_CLASS_EX(TAnlageGruppe, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseAnlageGruppe, Anlagegueter1, TBaseAnlagegut),
        QK_PP_LIST(TBaseAnlageGruppe, Anlagegueter2, TBaseAnlagegut),
        QK_PP_LIST(TBaseAnlageGruppe, Anlagegueter3, TBaseAnlagegut),
        QK_PP_LIST(TBaseAnlageGruppe, Anlagegueter4, TBaseAnlagegut),
        QK_PP_REF(TAnlageGruppe, Vorgaenger, TAnlageGruppe, fVorgaenger_ID),
        QK_PP_LIST(TAnlageGruppe, Nachfolger, TAnlageGruppe),
        QK_PP_LIST(TAnlageGruppe, Nachfolger_GruppenKategorie, TAnlageGruppe),
    });
});
QK_DEFINE_CLASS_EX(TAnlagegutKst, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseAnlagegutKst, AnlagegutKst, Art),
        QK_PP_ENUM(TBaseAnlagegutKst, AnlagegutKst, Aufteilungsart),
        QK_PP_REF(TAnlagegutKst, Anlagegut, TAnlagegut, fAnlagegut_ID),
        QK_PP_REF(TAnlagegutKst, Kostenstelle, TKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TBaseAnlagegutKst, Kostenart, TBaseKostenart, fKostenart_ID),
        QK_PP_REF(TBaseAnlagegutKst, Kostentraeger, TBaseKostentraeger, fKostentraeger_ID),
        QK_PP_REF(TBaseAnlagegutKst, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(TBaseAnlagegutKst, Zusatzfeld1, TBaseKoreZusatzfeld1, fZusatzfeld1_ID),
        QK_PP_REF(TBaseAnlagegutKst, Zusatzfeld2, TBaseKoreZusatzfeld2, fZusatzfeld2_ID),
        QK_PP_REF(TBaseAnlagegutKst, Zusatzfeld3, TBaseKoreZusatzfeld3, fZusatzfeld3_ID),
        QK_PP_REF(TBaseAnlagegutKst, Zusatzfeld4, TBaseKoreZusatzfeld4, fZusatzfeld4_ID),
    });
});
QK_DEFINE_CLASS_EX(TStilleRuecklage, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TStilleRuecklage, Anlagegut_Kateg, TAnlagegutKateg, fAnlagegut_Kateg_ID),
        QK_PP_BETRAG_RW(TStilleRuecklage, "Betrag_Rec", LBetrag, SBetrag),
    });
});
QK_DEFINE_CLASS_EX(TSubvention, "DMandantKl", [](auto& m) {
    // The link to the asset's category goes through SAnlagegut_Kateg, so that writing it by name
    // also sets the depreciation category.
    RecSetPseudoProps(m, {
        {"Anlagegut_Kateg", RecPPType<TAnlagegutKateg>(), QK_GETOBJ(TSubvention, LAnlagegut_Kateg),
         QK_SETOBJ(TSubvention, TBaseAnlagegutKateg, SAnlagegut_Kateg)},
        QK_PP_REF(TSubvention, AFA_Kategorie, TAFAKategorie, fAFA_Kategorie_ID),
        QK_PP_BETRAG_RW(TSubvention, "Betrag_Rec", LBetrag, SBetrag),
    });
});
QK_DEFINE_CLASS_EX(TTeilwertAbgang, "DMandantKl", [](auto& m) {
    // As with subsidies, the category link uses its own setter to keep the repeated depreciation
    // category in step.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseTeilwertAbgang, TeilwertAbgang, Abgangsart),
        QK_PP_ENUM(TBaseTeilwertAbgang, TeilwertAbgang, IFBArt),
        {"Anlagegut_Kateg", RecPPType<TAnlagegutKateg>(), QK_GETOBJ(TTeilwertAbgang, LAnlagegut_Kateg),
         QK_SETOBJ(TTeilwertAbgang, TBaseAnlagegutKateg, SAnlagegut_Kateg)},
        QK_PP_REF(TTeilwertAbgang, AFA_Kategorie, TAFAKategorie, fAFA_Kategorie_ID),
        QK_PP_BETRAG_RW(TTeilwertAbgang, "Betrag_Rec", LBetrag, SBetrag),
        QK_PP_BETRAG_RW(TTeilwertAbgang, "Erloes_Rec", LErloesRec, SErloesRec),
    });
});
QK_DEFINE_CLASS_EX(TAfaBuchung, "DMandantKl", [](auto& m) {
    // Writing the journal header by name has to copy the voucher date too, hence the separate
    // setter.
    RecSetPseudoProps(m, {
        {"Journal_Header", RecPPType<TBaseJournalHeader>(), QK_GETOBJ(TBaseAfaBuchung, LJournal_Header),
         QK_SETOBJ(TAfaBuchung, TBaseJournalHeader, SJournal_Header)},
        QK_PP_REF(TAfaBuchung, Buchungsjahr, TBuchungsjahr, fBuchungsjahr_ID),
        QK_PP_REF(TAfaBuchung, OrigSachkonto, TSachkonto, fOrigSachkonto_ID),
    });
});

// Clears references from assets to journal headers and account movements that no longer exist, and
// returns how many assets were changed.
int AnlagegutVerweiseBereinigen()
{
    // Ids are collected first and assets updated afterwards, so the updates cannot disturb the
    // position of the walk through the table. The inner block ends the walking record before the
    // second pass.
    std::vector<int32_t> anlagen;
    {
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fKontoBew_ID != 0 || a.fJouHead_ID != 0)
                anlagen.push_back(int32_t(a.fID));
    }
    int geaendert = 0;
    for (const int32_t id : anlagen) {
        // The base class is enough here: the group sort texts are not affected, so TAnlagegut's
        // recalculation is not needed. An asset that has disappeared since the first pass is
        // skipped.
        TBaseAnlagegut a;
        if (!LiesID(a, id))
            continue;
        TBaseKontoBewegung kb;
        TBaseJournalHeader jh;
        // Each reference is judged by itself, and 0 is not treated as broken. An asset whose
        // voucher exists but whose movement is gone keeps the voucher.
        const bool ohneBewegung = a.fKontoBew_ID != 0 && !LiesID(kb, int32_t(a.fKontoBew_ID));
        const bool ohneBeleg = a.fJouHead_ID != 0 && !LiesID(jh, int32_t(a.fJouHead_ID));
        if (!ohneBewegung && !ohneBeleg)
            continue;
        if (ohneBewegung)
            a.fKontoBew_ID = 0;
        if (ohneBeleg)
            a.fJouHead_ID = 0;
        // Each asset is updated in its own RunInTransaction call, not all of them in one.
        RunInTransaction([&] { a.GetPB()->Update(); });
        // Counts assets, not references: one that loses both references adds 1.
        ++geaendert;
    }
    return geaendert;
}
