// The on-account and cash-basis tax rows of an open item: read during a full calculation from
// the movements that carry the item as on-account header and from the cash-basis transfers that
// follow its invoice and payment lines, merged so that a transfer and its reversal cancel.

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPAusgleichKopie.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <cmath>

void TOPBerechnungItem::SBetragOPAlt(TBaseOPBewegung* value) { OPAusgleichKopie(fBetragOPAlt, value); }
void TOPBerechnungItem::SSkontoOPAlt(TBaseOPBewegung* value) { OPAusgleichKopie(fSkontoOPAlt, value); }
void TOPBerechnungItem::SNeuerOPAusgleichskonto(TBaseKonto* value) { OPAusgleichKopie(FNeuerOPAusgleichskonto, value); }
void TOPBerechnungItem::SSkKostenstelle(TBaseKostenstelle* value) { OPAusgleichKopie(FSkKostenstelle, value); }
void TOPBerechnungItem::SSkProfitcenter(TBaseProfitcenter* value) { OPAusgleichKopie(FSkProfitcenter, value); }
void TOPBerechnungItem::SAkontoMwstSammelkonto(TBaseMwstSammelkonto* value)
{
    OPAusgleichKopie(fAkontoMwstSammelkonto, value);
}
void TOPBerechnungItem::SAkontoUvaDetail(TBaseUVADetail* value) { OPAusgleichKopie(fAkontoUVADetail, value); }

void TOPBerechnungItem::NeuerOPBetragSetzen(const TbetragRec& betrag)
{
    for (auto* f : {&FSummeOffen, &FSummeRechnungen, &FSummeEntstehung, &FVSummeOffen, &FVSummeRechnungen,
                    &FVSummeEntstehung, &FSummeOffenAm, &FSummeRechnungenAm, &FSummeEntstehungAm})
        if (*f)
            (*f)->Assign(betrag);
}

bool TOPBerechnungItem::ListMitAkontoAusgleich() const
{
    // Outside a settlement, or for its main item, the item's own flag decides. Otherwise the two
    // flags must differ: an on-account item under an on-account main item gives false, under an
    // ordinary one true.
    TOPBerechnungItem* haupt = FOPZusammenfuehrung ? FOPZusammenfuehrung->LHauptOPItem() : nullptr;
    if (!haupt || haupt == this)
        return FistAkontoZahlung;
    return FistAkontoZahlung != haupt->FistAkontoZahlung;
}

namespace {

// A G/L account is the output-tax or input-tax interim account of a home tax office.
bool opstIstZwischenkonto(int32_t kontoID)
{
    TBaseKonto k;
    if (!OPLiesID(k, kontoID) || k.LKontoart_Nr() != kaSachkonto)
        return false;
    THausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next())
        if (k.fSachkonto_ID != 0
            && (hf.fUST_Zwischenkonto_ID == k.fSachkonto_ID || hf.fVST_Zwischenkonto_ID == k.fSachkonto_ID))
            return true;
    return false;
}

std::unique_ptr<TbetragRec> opstGruppe(TBaseKontoBewegung& kb, const char* gruppe)
{
    auto b = std::make_unique<TbetragRec>();
    b->ReadFromRecord(kb, QStringLiteral("Waehrung"), QString::fromLatin1(gruppe));
    return b;
}

// Adds b to the sum, creating the sum from it on first use.
void opstDazu(std::unique_ptr<TbetragRec>& summe, const TbetragRec& b)
{
    if (!summe)
        summe = b.CreateCopy();
    else
        summe->Addition(&b);
}

// The first kept row that matches absorbs a new one: an equal row adds, an opposite row subtracts.
// Tax 19.00 on base 100.00 and its crossed counterpart with the same amounts leave zero, and the
// kept row disappears. Unmatched rows are appended at once, so later new rows can merge with
// earlier new ones.
template <class Z>
void opstZusammenfassen(std::vector<std::unique_ptr<Z>>& liste, std::vector<std::unique_ptr<Z>>& neue)
{
    for (auto& n : neue) {
        bool genommen = false;
        for (auto it = liste.begin(); it != liste.end(); ++it) {
            Z& alt = **it;
            const bool gleich = alt.IstGleich(*n), gegen = !gleich && alt.IstGegenteil(*n);
            if (!gleich && !gegen)
                continue;
            TbetragRec betrag(*alt.LBetrag()), basis(*alt.LBasisBetrag());
            if (gleich) {
                betrag.Addition(n->LBetrag());
                basis.Addition(n->LBasisBetrag());
            } else {
                betrag.Subtraktion(n->LBetrag());
                basis.Subtraktion(n->LBasisBetrag());
            }
            alt.SBetrag(&betrag);
            alt.SBasisBetrag(&basis);
            // Both amounts must be zero; a row whose tax has cancelled but whose base has not
            // stays in the list. Erasing invalidates the iterator, so the loop has to end here.
            if (betrag.CompareAllZero() && basis.CompareAllZero())
                liste.erase(it);
            genommen = true;
            break;
        }
        if (!genommen)
            liste.push_back(std::move(n));
    }
    neue.clear();
}

} // namespace

// Turns each movement that names this header as its on-account header into a signed debit/credit
// row and merges the rows at the end. The totals are added to and not reset here, so a second call
// counts the movements again.
void TOPBerechnungItem::akontoZeilenSammeln()
{
    TOPHeader* oph = LOPHeader();
    if (!oph)
        return;
    TBaseKonto eigenes;
    const bool vendor = OPLiesID(eigenes, oph->fKonto_ID) && eigenes.LKontoart_Nr() == kaLieferantenkonto;
    const bool mitAm = LOPAm().Value() != 0.0;
    const bool ersteZeilen = fAkontoZeilen.empty();
    std::vector<std::unique_ptr<TOPBerechnungAkontoZeile>> neue;
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRAkonto_OP_Header(oph->fID);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fAkonto_OP_Header_ID == oph->fID; kb.GetPB()->Next()) {
        TBaseKonto k;
        // This check comes before the cutoff date, so a movement on a wrong or unreadable account
        // stops the calculation even if its date would have excluded it.
        if (!OPLiesID(k, kb.fKonto_ID) || k.LKontoart_Nr() != kaSachkonto)
            throw Exception(QStringLiteral("akonto auf nicht Sachkonto"));
        // The counter movement the data model wrote for it: the other main side of its line.
        TKontoBewegung soll, haben;
        if (!OPHauptBewegungen(kb.fJouZeile_ID, soll, haben))
            continue;
        const bool interim = opstIstZwischenkonto(kb.fKonto_ID);
        TKontoBewegung& eigen = kb.fSollbuchung ? soll : haben;
        TKontoBewegung& gegen = kb.fSollbuchung ? haben : soll;
        // Outside vendor items the movement itself is the row's debit side, unless it lies on an
        // interim account; for a vendor item it is the other way round. A vendor without interim
        // account and a customer with one thus both take the counter movement.
        TKontoBewegung* sollSeite = vendor != interim ? &gegen : &eigen;
        TKontoBewegung* habenSeite = vendor != interim ? &eigen : &gegen;
        auto steuer = opstGruppe(kb, "Mwst_KB");
        auto basis = opstGruppe(kb, "Netto_KB");
        // If the chosen debit side was posted in credit, 19.00 becomes -19.00. A reversal with
        // swapped sides then has the same accounts on each side and the opposite sign, so the two
        // rows add up to zero.
        if (!sollSeite->fSollbuchung) {
            steuer->Multiplikation(-1.0, false);
            basis->Multiplikation(-1.0, false);
        }
        sollSeite->fSollbuchung = true;
        habenSeite->fSollbuchung = false;
        // Whole days are compared, so a movement dated on the cutoff day still counts. A later one
        // enters neither the totals nor the rests nor the rows.
        if (mitAm && std::floor(kb.LBelegdatum().Value()) > std::floor(LOPAm().Value()))
            continue;
        opstDazu(FAkontoUstSteuerSumme, *steuer);
        opstDazu(FAkontoUstBasisSumme, *basis);
        if (FOPZusammenfuehrung) {
            // The item's first row replaces any earlier rest, later rows add to it. This works
            // because neue is merged only after the loop and so stays filled from the first row
            // on.
            if (ersteZeilen && neue.empty()) {
                fRestMwstBetrag = steuer->CreateCopy();
                fRestBasisbetrag = basis->CreateCopy();
            } else {
                opstDazu(fRestMwstBetrag, *steuer);
                opstDazu(fRestBasisbetrag, *basis);
            }
        }
        auto z = std::make_unique<TOPBerechnungAkontoZeile>();
        z->SBetrag(steuer.get());
        z->SBasisBetrag(basis.get());
        z->SSollKB(sollSeite);
        z->SHabenKB(habenSeite);
        z->SProzent(Currency(kb.fMwst_Prozent));
        neue.push_back(std::move(z));
    }
    opstZusammenfassen(fAkontoZeilen, neue);
}

// Makes rows from the transfer lines of the movement's voucher: with eigeneZeile just the
// movement's own line, otherwise the lines behind it. It also writes to the database, since an
// unassigned transfer is claimed for this item.
void TOPBerechnungItem::vereinnahmtZeilenVonKB(int32_t kbID, bool eigeneZeile)
{
    TOPHeader* oph = LOPHeader();
    TKontoBewegung start;
    if (!oph || !OPLiesID(start, kbID))
        return;
    TBaseJournalZeile startZeile;
    if (!OPLiesID(startZeile, start.fJouZeile_ID))
        return;
    // The transfer lines stand behind the movement's own line in its voucher.
    std::vector<int32_t> zeilen;
    if (eigeneZeile) {
        zeilen.push_back(startZeile.fID);
    } else {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Header(start.fJouHead_ID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == start.fJouHead_ID; z.GetPB()->Next())
            if (z.fID != startZeile.fID && (z.finSplitt_Nummer > startZeile.finSplitt_Nummer
                    || (z.finSplitt_Nummer == startZeile.finSplitt_Nummer && z.fID > startZeile.fID)))
                zeilen.push_back(z.fID);
    }
    const int32_t umbuchungQuelle = 0;
    for (int32_t zeileID : zeilen) {
        TKontoBewegung soll, haben;
        if (!OPHauptBewegungen(zeileID, soll, haben))
            continue;
        if (!soll.fVereinnahmt_Umb && !haben.fVereinnahmt_Umb)
            continue;
        // One transfer can stand behind two payment lines of the same voucher. The list keeps the
        // movement IDs already taken, so the second pass skips it.
        if (std::find(FVereinnahmtKBListe.begin(), FVereinnahmtKBListe.end(), int32_t(soll.fID)) != FVereinnahmtKBListe.end())
            continue;
        // A transfer is taken when neither side names an owner yet or one side names this header;
        // otherwise it belongs to another item.
        const bool frei = soll.fVereinnahmt_OPH_ID == 0 && haben.fVereinnahmt_OPH_ID == 0;
        const bool eigen = soll.fVereinnahmt_OPH_ID == oph->fID || haben.fVereinnahmt_OPH_ID == oph->fID
            || (umbuchungQuelle != 0 && (soll.fVereinnahmt_OPH_ID == umbuchungQuelle || haben.fVereinnahmt_OPH_ID == umbuchungQuelle));
        if (!frei && !eigen)
            continue;
        if (frei) {
            // The transfer belongs to this item from now on.
            TKontoBewegung& ziel = OPMitSammelkonten(soll.fKonto_ID) ? haben : soll;
            // The record is read again by its ID inside the transaction and changed only if found.
            // The local copy takes the header ID only after the update, so it does not claim an
            // owner that was not written.
            RunInTransaction([&] {
                auto schreib = JournalBewegungKopie(ziel);
                schreib->GetPB()->SetStatusFilter({4, 9});
                schreib->SetKeyID(ziel.fID);
                schreib->GetPB()->Curr();
                if (schreib->GetPB()->status() == 0) {
                    schreib->fVereinnahmt_OPH_ID = oph->fID;
                    schreib->GetPB()->Update();
                    ziel.fVereinnahmt_OPH_ID = oph->fID;
                }
            });
        }
        FVereinnahmtKBListe.push_back(soll.fID);
        FVereinnahmtKBListe.push_back(haben.fID);
        auto steuer = opstGruppe(soll, "Mwst_KB");
        auto basis = opstGruppe(soll, "Netto_KB");
        TKontoBewegung* sollSeite = &soll;
        TKontoBewegung* habenSeite = &haben;
        // The flagged movement always ends up as the row's credit side. A transfer flagged in
        // credit gives 19.00; its reversal, flagged in debit, is turned round and gives -19.00 on
        // the same accounts, so merging adds the two up to zero.
        if (soll.fVereinnahmt_Umb) {
            steuer->Multiplikation(-1.0, false);
            basis->Multiplikation(-1.0, false);
            std::swap(sollSeite, habenSeite);
        }
        // The cutoff limits only the totals and the noted movement ID. The rests and rows below
        // take later transfers too, unlike the on-account rows.
        const bool bisAm = LOPAm().Value() == 0.0 || std::floor(soll.LBelegdatum().Value()) <= std::floor(LOPAm().Value());
        if (bisAm) {
            opstDazu(FVereinnahmtUstSteuerSumme, *steuer);
            opstDazu(FVereinnahmtUstBasisSumme, *basis);
            TKontoBewegung& unmarkiert = soll.fVereinnahmt_Umb ? haben : soll;
            TOPZusammenfuehrung::GlbVereinnahmtTestMerken(unmarkiert.fID);
        }
        // An empty list marks the first row, which replaces the old rests. Merging can empty the
        // list, so collecting again after a merge would start the rests anew.
        if (fVereinnahmtZeilenListe.empty()) {
            fRestMwstBetragVereinnahmt = steuer->CreateCopy();
            fRestBasisbetragVereinnahmt = basis->CreateCopy();
        } else {
            opstDazu(fRestMwstBetragVereinnahmt, *steuer);
            opstDazu(fRestBasisbetragVereinnahmt, *basis);
        }
        TBaseJournalZeile jz;
        auto z = std::make_unique<TOPBerechnungVereinnahmtZeile>();
        z->SBetrag(steuer.get());
        z->SBasisBetrag(basis.get());
        z->SSollKB(sollSeite);
        z->SHabenKB(habenSeite);
        z->SProzent(OPLiesID(jz, zeileID) ? Currency(jz.fMwst_Prozent) : Currency(soll.fMwst_Prozent));
        fVereinnahmtZeilenListe.push_back(std::move(z));
    }
}

void TOPBerechnungItem::vereinnahmtZeilenSammeln(TOPBewegung& b)
{
    const TBuchvorgang bv = b.LBuchvorgang_Nr();
    if (bv != bvOhneZahlung && bv != bvZahlung)
        return;
    const TZahlungstatus st = b.LZahlungsstatus_Nr();
    // Without a posted movement there is no voucher to search. Unless the entry is a proposal or
    // inactive, the item records this in FDosBewegungen.
    if (b.fKontoBew_ID == 0) {
        if (st != zsVorschlag && st != zsInaktiv)
            FDosBewegungen = true;
        return;
    }
    int32_t kbID = b.fKontoBew_ID;
    // An entry without payment may refer to another movement through fVereinnahmt_KtoB_ID; the
    // search then starts behind that movement's line.
    if (bv == bvOhneZahlung) {
        TBaseKontoBewegung kb;
        if (OPLiesID(kb, kbID) && kb.fVereinnahmt_KtoB_ID != 0)
            kbID = kb.fVereinnahmt_KtoB_ID;
    }
    vereinnahmtZeilenVonKB(kbID, false);
}

void TOPBerechnungItem::steuerZeilenZusammenfassen()
{
    // The rows are merged among themselves by feeding them back into an emptied list. A merged row
    // keeps the movements of the first row it came from.
    std::vector<std::unique_ptr<TOPBerechnungVereinnahmtZeile>> neue = std::move(fVereinnahmtZeilenListe);
    fVereinnahmtZeilenListe.clear();
    opstZusammenfassen(fVereinnahmtZeilenListe, neue);
}
