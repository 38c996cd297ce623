// What a list printed for one cost centre shows of an asset: the share of the cost line of that
// centre, in every stored amount of the years it prints.

#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/utils/DivUtils.h"

#include <algorithm>

namespace {

// The share of one line in an amount: a percentage of it, or the line's part of the sum of all
// lines; to the cent, half away from zero.
Currency anteil(const TAnlagegutKst& zeile, Currency summe, Currency betrag)
{
    // Both values enter as raw numbers of the same scale, so only their ratio counts: a 30 percent
    // line takes 75.00 of 250.00, and an amount line of 200 in a sum of 800 takes 250.00 of
    // 1000.00.
    const Currency wert(zeile.fWert);
    const Currency nenner = zeile.LAufteilungsart_Nr() == atProzent ? Currency(100) : summe;
    return MulDivRound(betrag, wert.Raw(), nenner.Raw());
}

} // namespace

// Replaces the stored amounts of this year in memory by the share of the line chosen in
// druckKostenstelleWaehlen(). Without a chosen line or a loaded movement the amounts stay whole.
void TAfaAnlagegutBewMgr::KoreAufteilen()
{
    TAfaManager* m = fOwner ? fOwner->Owner() : nullptr;
    TAfaKoreMgr* gewaehlt = m ? m->DruckAnlagegutKstMgr() : nullptr;
    // The split overwrites its own input, so a second pass for the same line would take a share of
    // a share; fKoreAufgeteilt, set at the very end, prevents that.
    if (!gewaehlt || !fAnlagegutBewegung || fKoreAufgeteilt == gewaehlt)
        return;
    std::vector<const TAnlagegutKst*> zeilen;
    for (const auto& l : m->DruckKoreListe())
        if (l->Live() && l->KoreBew())
            zeilen.push_back(l->KoreBew());
    // With one line the asset is printed whole.
    if (zeilen.size() <= 1)
        return;
    Currency summe;
    for (const TAnlagegutKst* z : zeilen)
        summe = summe + Currency(z->fWert);
    const bool letzte = zeilen.back() == gewaehlt->KoreBew();
    const auto teil = [&](Currency betrag) {
        if (!letzte)
            return anteil(*gewaehlt->KoreBew(), summe, betrag);
        // The last line keeps what rounding leaves over.
        Currency rest = betrag;
        // Subtracting the other shares makes the lines add up to the full amount: three equal
        // lines of 100.00 get 33.33, 33.33 and 33.34. The last line's own value is not read, so
        // after lines of 50 and 30 percent it takes the remaining 20 whatever it states.
        for (size_t i = 0; i + 1 < zeilen.size(); ++i)
            rest = rest - anteil(*zeilen[i], summe, betrag);
        return rest;
    };
    TAnlagegutBeweg& b = *fAnlagegutBewegung;
    // The stored values are split, not what a transfer year shows of them while printing.
    const bool printing = b.printing;
    b.printing = false;
    for (int i = 0; i < abAnzahl; ++i) {
        const auto x = TAfaBewegBetrag(i);
        if (!TAnlagegutBeweg::BetragGespeichert(x) || x == abAbschr_Zuschr1 || x == abAbschr_Zuschr2)
            continue;
        std::unique_ptr<TbetragRec> v = b.Betrag(x)->CreateCopy();
        v->SetInternBetragPri(teil(v->InternBetragPri()));
        v->SetInternBetragEuro(teil(v->InternBetragEuro()));
        v->SetInternBetragF(teil(v->InternBetragF()));
        b.SetzeBetrag(x, v.get());
    }
    b.printing = printing;
    b.ClearCache();
    // The year's sale proceeds are split the same way.
    SummeErloese();
    // The call above guarantees that the record exists. The share replaces the cached sum, so
    // later calls of SummeErloese() return the share too.
    fSummeErloese->SetInternBetragPri(teil(fSummeErloese->InternBetragPri()));
    fSummeErloese->SetInternBetragEuro(teil(fSummeErloese->InternBetragEuro()));
    fSummeErloese->SetInternBetragF(teil(fSummeErloese->InternBetragF()));
    fKoreAufgeteilt = gewaehlt;
}

namespace {
std::unique_ptr<TbetragRec> leereErloese()
{
    return std::make_unique<TbetragRec>(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr, Currency(), Currency(),
                                        Currency(), aeNicht);
}
} // namespace

// Built once and then cached, together with fAbgangDatum, which is set as a side effect. Disposals
// on the first and last day of the fiscal year count. Without owner or fiscal year the result is a
// zero record and an empty date.
const TbetragRec* TAfaAnlagegutBewMgr::SummeErloese()
{
    if (fSummeErloese)
        return fSummeErloese.get();
    fSummeErloese = leereErloese();
    fAbgangDatum = TDateTime();
    if (!fOwner || !fBuchungsjahr)
        return fSummeErloese.get();
    bool total = false;
    for (const auto& t : fOwner->TeilwertabgangListe()) {
        // A disposal marked for deletion is no longer one of the year.
        TTeilwertAbgang* r = t->DataMode != dmRemove ? t->Record() : nullptr;
        if (!r || r->LDatum() < fBuchungsjahr->LVon_Datum() || r->LDatum() > fBuchungsjahr->LBis_Datum())
            continue;
        fSummeErloese->Addition(r->LErloesRec());
        // Among several full disposals the latest date wins: 31 March and 30 June give 30 June.
        // Partial disposals add proceeds but set no date.
        if (r->fTotalabgang && (!total || fAbgangDatum < r->LDatum())) {
            total = true;
            fAbgangDatum = r->LDatum();
        }
    }
    if (!total && fOwner->AnlagegutKategorie() && fOwner->AnlagegutKategorie()->fGWGSofortAbgang)
        fAbgangDatum = fBuchungsjahr->LBis_Datum();
    return fSummeErloese.get();
}

TDateTime TAfaAnlagegutBewMgr::AbgangDatum()
{
    // Called for its side effect, since the date is only valid once the sum has been built.
    SummeErloese();
    return fAbgangDatum;
}

void TAfaAnlagegutBewMgr::AdditionErloese(TAfaAnlagegutBewMgr& andere)
{
    // A sum not built yet starts at zero here, without reading this manager's own disposals;
    // SummeErloese() then returns what was accumulated. Of the two disposal dates the later one
    // stays.
    if (!fSummeErloese)
        fSummeErloese = leereErloese();
    fSummeErloese->Addition(andere.SummeErloese());
    const TDateTime d = andere.AbgangDatum();
    if (d != TDateTime() && (fAbgangDatum == TDateTime() || fAbgangDatum < d))
        fAbgangDatum = d;
}

std::vector<std::unique_ptr<TAfaKoreMgr>>& TAfaManager::DruckKoreListe()
{
    // An additional investment is split by the lines of its main asset, and by its own list only
    // when it has no owner.
    if (istZusatzinvestition())
        if (TAfaManager* haupt = static_cast<TAfaZusatzinvestitionMgr*>(this)->Owner())
            return haupt->KoreListe();
    return fKoreListe;
}

void TAfaManager::SetDruckKostenstelle(int32_t kst, int32_t prf, int32_t ktr, bool alleKtr)
{
    // Starts at the first manager of the transfer chain, so the call may come from any link and
    // still reaches all of them with their additional investments.
    for (TAfaManager* glied = GetFirstAfaManager(); glied; glied = glied->Nachfolger()) {
        for (auto& z : glied->fZusatzListe)
            z->druckKostenstelleWaehlen(kst, prf, ktr, alleKtr);
        glied->druckKostenstelleWaehlen(kst, prf, ktr, alleKtr);
    }
}

void TAfaManager::druckKostenstelleWaehlen(int32_t kst, int32_t prf, int32_t ktr, bool alleKtr)
{
    // Cleared first, so that an asset without a matching row does not keep the line of an earlier
    // selection.
    fDruckAnlagegutKstMgr = nullptr;
    const int32_t standard = firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0;
    for (auto& l : DruckKoreListe()) {
        TAnlagegutKst* r = l->KoreBew();
        if (!r || !l->Live() || r->fKostenstelle_ID != kst)
            continue;
        // A row without profit centre is compared as the company's default; prf 0 accepts every
        // profit centre.
        const int32_t profit = r->fProfitcenter_ID ? int32_t(r->fProfitcenter_ID) : standard;
        if ((prf != 0 && profit != prf) || (!alleKtr && r->fKostentraeger_ID != ktr))
            continue;
        if (!fDruckAnlagegutKstMgr) {
            fDruckAnlagegutKstMgr = l.get();
            continue;
        }
        TAnlagegutKst& erste = *fDruckAnlagegutKstMgr->KoreBew();
        // Rows can only be merged into one line when they agree in fKostenart_ID; otherwise the
        // calculation stops here.
        if (r->fKostenart_ID != erste.fKostenart_ID)
            throw Exception(QStringLiteral("Berechnung nicht möglich! ") + fAnlagegut->IdText()
                            + QStringLiteral(" enthält in der Koreaufteilung zwei Zeilen mit der selben Kostenstelle/Kostenträger und Profitcenter!"));
        // Moving the value leaves the sum of all lines, and so the other lines' shares, unchanged:
        // 30 and 20 become 50 and 0. A repeated pass over the same list, as main asset and
        // additional investments make, just adds 0.
        erste.fWert = Currency(erste.fWert) + Currency(r->fWert);
        r->fWert = Currency();
    }
    if (!fDruckAnlagegutKstMgr || fKategListe.empty())
        return;
    // Only the first category is split, and in it at most the first six years; amounts beyond
    // these stay whole.
    TAfaAnlagegutKategMgr& k = *fKategListe.front();
    for (int i = 0; i < std::min(6, k.AnlagegutBewegungCount()); ++i)
        k.LAnlagegutBewegung(i)->KoreAufteilen();
}
