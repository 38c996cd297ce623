/*
 * Adds up, per GL account, the asset values that the valuation of one fiscal year needs, and the
 * shares derived from them. Start walks the main assets, files each under a copy of its account
 * and chooses the columns by the category and the account's type. UebernahmeVorjahre then adds
 * what the accounts carry from before the register and drops the sums left empty. Shares are
 * rounded asset by asset through AfaAnteil, so a share column is a sum of rounded amounts. Start
 * does not clear the list, so it needs a fresh manager.
 */
#include "app/assets/AfaTeilwert.h"

#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlEinst.h"

#include "base/utils/PelkitStrUtils.h"

#include <algorithm>

Currency AfaAnteil(Currency x, int num, int den)
{
    // Raw values hold four decimals: one cent is 100.
    const __int128 v = __int128(x.Raw()) * num;
    const __int128 teiler = __int128(den) * 100;
    // Integer division truncates toward zero, so half the divisor is added with the sign of v:
    // 0.10 at 25 of 100 gives v = 25000, and 30000 / 10000 is 3 cents; -0.10 gives -3. den must be
    // positive.
    const __int128 cents = (v >= 0 ? v + teiler / 2 : v - teiler / 2) / teiler;
    return Currency::FromRaw(int64_t(cents * 100));
}

TAfaTeilwertSachkontosumme::TAfaTeilwertSachkontosumme(const TBaseSachkonto& konto) : fSachkonto(std::make_unique<TBaseSachkonto>())
{
    fSachkonto->Init();
    fSachkonto->Assign(const_cast<TBaseSachkonto*>(&konto));
}

// TeilwertNormal is tested beside BuchwertNormal because a fully written-off asset still has its
// floor: value 1000, book value 0, partial value 150. The percentage shares are left out, as they
// follow from their bases.
bool TAfaTeilwertSachkontosumme::Leer() const
{
    for (const Currency& c : {TeilwertBasisGWGAktuell, TeilwertBasisGWGVJ2, TeilwertBasisGWGVJ1, BuchwertNormal, TeilwertNormal,
                              TeilwertBasisWertpapier})
        if (c != Currency())
            return false;
    return true;
}

// The returned reference survives later appends, since the vector moves only the pointers;
// removing the sum ends it.
TAfaTeilwertSachkontosumme& TAfaTeilwertSachkontosummeListe::GetOrCreateItem(const TBaseSachkonto& konto)
{
    for (auto& s : fListe)
        if (s->Sachkonto().fID == konto.fID)
            return *s;
    fListe.push_back(std::make_unique<TAfaTeilwertSachkontosumme>(konto));
    return *fListe.back();
}

void TAfaTeilwertSachkontosummeListe::SortMe()
{
    std::stable_sort(fListe.begin(), fListe.end(), [](const auto& a, const auto& b) {
        return ACSCompareStr(a->Sachkonto().LKtonr(), b->Sachkonto().LKtonr()) < 0;
    });
}

namespace {

// The fiscal year that holds the day before the year's start; none when the client has none.
std::unique_ptr<TBuchungsjahr> vorjahr(const TBaseBuchungsjahr* bj)
{
    return bj ? TBuchungsjahr::CreateByDate(TDateTime(double(bj->LVon_Datum()) - 1.0)) : nullptr;
}

Currency zugang(TAfaAnlagegutKategMgr& k, const TBaseBuchungsjahr* bj)
{
    if (!bj)
        return Currency();
    TAfaAnlagegutBewMgr* j = k.GetAnlagegutBewegungBj(bj);
    return j ? j->AnlagegutBewegung()->Betrag(abAnlagewert_Zugang)->LBetragInland() : Currency();
}

} // namespace

void TAfaTeilwertMgr::Start()
{
    if (!AktBuchungsJahr || !MandantDivEinstellung)
        return;
    TBuchungsjahr y;
    y.Init();
    y.Assign(AktBuchungsJahr);
    const std::unique_ptr<TBuchungsjahr> y1 = vorjahr(&y);
    const std::unique_ptr<TBuchungsjahr> y2 = vorjahr(y1.get());
    const int32_t kategorie = MandantDivEinstellung->LAFA_Kategorie_ID();

    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        // Additional investments reach the sums through their main asset.
        if (a.fZusatzinvestition)
            continue;
        TBaseSachkonto konto;
        konto.SetKeyID(a.fSachkonto_ID);
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            continue;
        // The sum is created before the category is looked up, so an account can stay at zero
        // here; UebernahmeVorjahre still finds it and can add the carried-in bases.
        TAfaTeilwertSachkontosumme& s = fTeilwertListe.GetOrCreateItem(konto);
        TAnlagegut kopie;
        kopie.Init();
        kopie.Assign(&a);
        TAfaManager m;
        m.SetAnlagegut(&kopie);
        TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(kategorie);
        if (!k)
            continue;
        if (k->AnlagegutKategorie()->fGWG) {
            const Currency z = zugang(*k, &y), z1 = zugang(*k, y1.get()), z2 = zugang(*k, y2.get());
            s.TeilwertBasisGWGAktuell += z;
            s.TeilwertBasisGWGAktuell_75 += AfaAnteil(z, 75, 100);
            s.TeilwertBasisGWGVJ1 += z1;
            s.TeilwertBasisGWGVJ1_50 += AfaAnteil(z1, 50, 100);
            s.TeilwertBasisGWGVJ2 += z2;
            s.TeilwertBasisGWGVJ2_25 += AfaAnteil(z2, 25, 100);
            continue;
        }
        TAfaAnlagegutBewMgr* j = k->GetAnlagegutBewegungBj(&y);
        if (!j)
            continue;
        TAnlagegutBeweg& b = *j->AnlagegutBewegung();
        switch (konto.LAfa_Art_Nr()) {
        case aaNormal: {
            const Currency bw = b.Betrag(abBuchwert_Ende)->LBetragInland();
            // The floor is applied to each asset, not to the account: with a value of 1000, a book
            // value of 100 counts as 150 and one of 400 as 400.
            const Currency f = AfaAnteil(b.Betrag(abAnlagewert_Ende)->LBetragInland(), 15, 100);
            s.BuchwertNormal += bw;
            s.TeilwertNormal += bw < f ? f : bw;
            break;
        }
        case aaWertpapier: {
            const Currency w = b.Betrag(abAnlagewert_Ende)->LBetragInland();
            s.TeilwertBasisWertpapier += w;
            s.TeilwertWertpapier_95 += AfaAnteil(w, 95, 100);
            break;
        }
        default:
            break;
        }
    }
    fTeilwertListe.SortMe();

    // The register's start year: the one holding the start date, else the earliest.
    std::unique_ptr<TBuchungsjahr> start = TBuchungsjahr::CreateByDate(MandantDivEinstellung->LAFA_StartDatum());
    if (!start)
        start = TBuchungsjahr::CreateByDate(TBuchungsjahr::AeltestesBuchungsjahr(true));
    const int32_t s = start ? start->fID : 0;
    // The account's carried values are relative to the start year. Evaluating year 10, a start in
    // year 10 gives 3 and both values keep their column; a start in year 9 gives 2, and the year
    // before it is the evaluation's second one back; 1 and 0 bring nothing in.
    UebernahmeVorjahre(s == y.fID ? 3 : y1 && s == y1->fID ? 2 : y2 && s == y2->fID ? 1 : 0);
}

void TAfaTeilwertMgr::UebernahmeVorjahre(int n)
{
    for (int i = 0; i < fTeilwertListe.Count();) {
        TAfaTeilwertSachkontosumme& s = *fTeilwertListe.GetItem(i);
        const TBaseSachkonto& k = s.Sachkonto();
        // The carried-in bases count with the share they still carry, as the register's own do.
        if (n == 3) {
            s.TeilwertBasisGWGVJ1 += k.LAfa_Teilwert_VJ1();
            s.TeilwertBasisGWGVJ1_50 += AfaAnteil(k.LAfa_Teilwert_VJ1(), 50, 100);
            s.TeilwertBasisGWGVJ2 += k.LAfa_Teilwert_VJ2();
            s.TeilwertBasisGWGVJ2_25 += AfaAnteil(k.LAfa_Teilwert_VJ2(), 25, 100);
        } else if (n == 2) {
            s.TeilwertBasisGWGVJ2 += k.LAfa_Teilwert_VJ1();
            s.TeilwertBasisGWGVJ2_25 += AfaAnteil(k.LAfa_Teilwert_VJ1(), 25, 100);
        }
        // Done for every n, 0 included, so accounts without values disappear in any case. Remove
        // shifts the next sum to position i, so only a kept one advances the index.
        if (s.Leer())
            fTeilwertListe.Remove(i);
        else
            ++i;
    }
}
