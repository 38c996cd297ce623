// The depreciation engine: recomputes the fiscal-year records of one asset in one category year
// by year and per half-year, by method, with disposals, subsidies, tax reliefs, valuation reserves,
// the memo value and projected years. Nothing is written here; the year records and their data
// modes change in memory and the category manager writes them.
//
// Rounding: every product or quotient is rounded once to the cent, half away from zero, in each
// currency part (no step at four decimals before: 0.005 over a product is a whole cent up). The rest left by rounding goes to the last
// half-year of the asset's life (a half whose remaining book value falls below the smaller of
// 10.00 and half its depreciation takes everything down to the memo value), so the asset never
// goes below its memo value and a low-value item goes to zero.

#include "app/assets/AfaManager.h"
#include "app/assets/AfaBuchen.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"

#include <QtCore/QDate>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// An amount of the register: book-currency and euro part.
struct B {
    // Both parts go through every calculation side by side, and each is rounded by itself. Nothing
    // converts one into the other here, so a step that touches one part has to handle the other as
    // well.
    Currency p, e;
    B operator+(B o) const { return {p + o.p, e + o.e}; }
    B operator-(B o) const { return {p - o.p, e - o.e}; }
    B operator-() const { return {-p, -e}; }
    B& operator+=(B o) { return *this = *this + o; }
    B& operator-=(B o) { return *this = *this - o; }
    // Both parts have to be zero. An amount whose euro part has run out while a cent is left in
    // the book part still counts as not zero, which is why some checks test cmp() in addition.
    bool zero() const { return p == Currency() && e == Currency(); }
};

// x * num / den to the cent, half away from zero, in one step; 0 for a zero divisor.
Currency mulDiv(Currency x, __int128 num, __int128 den) { return MulDivRound(x, num, den); }
// The same exact ratio is applied to each part, so the two results can differ by rounding alone.
B mulDiv(B x, __int128 num, __int128 den) { return {mulDiv(x.p, num, den), mulDiv(x.e, num, den)}; }

// x times a ratio of two amounts (each a raw currency value).
B mulRatio(B x, Currency num, Currency den) { return mulDiv(x, num.Raw(), den.Raw()); }

// x * f with f a ratio that is itself a product of ratios (kept as long double), to the cent,
// half away from zero, in one step; the margin absorbs the long double's error at an exact half.
Currency mulF(Currency x, long double f)
{
    // The raw value has four decimals, so dividing by 100 gives cents. 1.2350 is raw 12350 and v
    // is 123.5; the whole part is 123, the remainder reaches the half, and the result is 124
    // cents, stored as raw 12400.
    const long double v = static_cast<long double>(x.Raw()) * f / 100.0L;
    const long double r = v < 0 ? -v : v;
    long long q = static_cast<long long>(r);
    if (r - static_cast<long double>(q) > 0.5L - 1e-9L)
        ++q;
    // The rounding ran on the absolute value and the sign comes back here, so -1.2350 becomes
    // -1.24, the mirror image of the positive case.
    return Currency::FromRaw((v < 0 ? -q : q) * 100);
}
B mulF(B x, long double f) { return {mulF(x.p, f), mulF(x.e, f)}; }

// A zero denominator gives 0, which the callers read as "no share". A disposal from an empty base
// therefore takes nothing instead of dividing by zero.
long double ratio(Currency num, Currency den)
{
    return den == Currency() ? 0.0L : static_cast<long double>(num.Raw()) / static_cast<long double>(den.Raw());
}

// Percentages and years of life are held as Currency too. A rate is applied as pz.Raw() over
// k100.Raw(), so the fixed-point scale cancels out: 20 % is 200000 / 1000000.
const Currency k100 = Currency(100);
const Currency k10 = Currency(10);
// Half a year of useful life in the same fixed-point form as N and U, so lives can be compared
// exactly with ==.
const Currency kHalb = Currency::FromRaw(Currency::Scale / 2);

// The field offsets of every stored amount of a year record.
struct Felder {
    // An offset of -1 marks an amount that has no stored field. Werte skips those entries when it
    // reads and writes.
    std::array<int, abAnzahl> off1 {}, off2 {};
    Felder()
    {
        off1.fill(-1);
        off2.fill(-1);
        const TLayoutDesc& d = TBaseAnlagegutBeweg::Layout();
        for (int b = 0; b < abAnzahl; ++b) {
            if (!TAnlagegutBeweg::BetragGespeichert(TAfaBewegBetrag(b)))
                continue;
            // Fields are matched by name, with the suffix _1 for the book-currency part and _2 for
            // the euro part. If no field of the layout matches, the offset stays at -1 and the
            // amount is neither loaded nor saved.
            const QByteArray n = TAnlagegutBeweg::BetragFeld(TAfaBewegBetrag(b));
            for (int i = 0; i < d.fieldCount; ++i) {
                if (n + "_1" == d.fields[i].name)
                    off1[b] = d.fields[i].offset;
                else if (n + "_2" == d.fields[i].name)
                    off2[b] = d.fields[i].offset;
            }
        }
    }
};
const Felder& felder()
{
    // The name search over the whole layout runs once, on the first call, and later calls reuse
    // the table. This relies on the record layout staying fixed while the program runs.
    static const Felder f;
    return f;
}

// The stored amounts of one year record, worked on in place of the record's buffer.
struct Werte {
    // Indexed by TAfaBewegBetrag. Entries without a stored field start at zero and are left alone
    // by lies().
    std::array<B, abAnzahl> v {};
    // Copies the raw 64-bit values straight out of the record's buffer; memcpy avoids any demand
    // on the alignment of the fields. From here on the amounts in this object and in the record
    // are separate, so the call has to be repeated if the record's buffer is replaced.
    void lies(TAnlagegutBeweg& r)
    {
        const Felder& f = felder();
        const uint8_t* d = r.GetDataPtr();
        for (int b = 0; b < abAnzahl; ++b)
            if (f.off1[b] >= 0) {
                int64_t a, c;
                std::memcpy(&a, d + f.off1[b], sizeof a);
                std::memcpy(&c, d + f.off2[b], sizeof c);
                v[size_t(b)] = {Currency::FromRaw(a), Currency::FromRaw(c)};
            }
    }
    // Writes back all stored amounts, so an amount set directly in the record since lies() is
    // overwritten. The fields that are not amounts, such as the remaining life and the method, are
    // changed in the record itself and are not affected.
    void schreibe(TAnlagegutBeweg& r) const
    {
        const Felder& f = felder();
        uint8_t* d = r.GetDataPtr();
        for (int b = 0; b < abAnzahl; ++b)
            if (f.off1[b] >= 0) {
                const int64_t a = v[size_t(b)].p.Raw(), c = v[size_t(b)].e.Raw();
                std::memcpy(d + f.off1[b], &a, sizeof a);
                std::memcpy(d + f.off2[b], &c, sizeof c);
            }
        // The buffer was changed behind the record's accessors, so whatever the record has cached
        // from it must be dropped.
        r.ClearCache();
    }
    B& operator[](TAfaBewegBetrag b) { return v[size_t(b)]; }
    B operator[](TAfaBewegBetrag b) const { return v[size_t(b)]; }

    // The derived values the engine reads.
    B AW_HJ() const { return v[abAnlagewert_Anfang] + v[abAnlagewert_Zugang1] - v[abAnlagewert_Abgang0] - v[abAnlagewert_Abgang1]; }
    // Cost at the year's end. Additions of the second half enter here and not in AW_HJ(), so a
    // half-year figure does not see an asset bought in the second half.
    B AW_Ende() const { return AW_HJ() + v[abAnlagewert_Zugang2] - v[abAnlagewert_Abgang2]; }
    B BW_AnfMZ() const { return v[abBuchwert_Anfang] + v[abAbschr_Zuschr1] + v[abAbschr_Zuschr2]; }
    B BW_Zugang() const { return v[abBuchwert_Zugang1] + v[abBuchwert_Zugang2]; }
    B Akt1() const { return v[abAbschr_Aktuell1_Alleine]; }
    // The two correction amounts belong to the second half: they lower the closing book value and
    // leave the half-year value as it is.
    B Akt2() const { return v[abAbschr_Aktuell2_Alleine] + v[abAbschr_Korr1] + v[abAbschr_Korr2]; }
    B Korr() const { return v[abAbschr_Korr1] + v[abAbschr_Korr2]; }
    // Computed afresh from the current entries at each call, so the result depends on which steps
    // have already run. With an opening value of 1000.00 and a first half of 100.00 it gives
    // 900.00; once 225.00 is entered as abBuchwert_Abgang1 it gives 675.00.
    B BW_HJ() const { return BW_AnfMZ() + v[abBuchwert_Zugang1] - v[abBuchwert_Abgang0] - v[abBuchwert_Abgang1] - Akt1(); }
    B BW_Ende() const { return BW_HJ() + v[abBuchwert_Zugang2] - v[abBuchwert_Abgang2] - Akt2(); }
    B Abschr_Abgang() const { return v[abAbschr_Abgang0] + v[abAbschr_Abgang1] + v[abAbschr_Abgang2]; }
    // Accumulated depreciation at the year's end: the opening amount less write-ups and the
    // depreciation that leaves with disposals, plus the depreciation of both halves. It becomes
    // the next year's abAbschr_Anfang, except in the euro changeover year.
    B Abschr_Ende() const
    {
        return v[abAbschr_Anfang] - v[abAbschr_Zuschr1] - v[abAbschr_Zuschr2] - v[abAbschr_Abgang0] - v[abAbschr_Abgang1] + Akt1()
            - v[abAbschr_Abgang2] + Akt2();
    }
    // A group of opening, additions and disposals per half-year.
    B gHJ(TAfaBewegBetrag anf) const { return v[anf] + v[anf + 1] - v[anf + 2]; }
    // Counts on the enum order Anfang, Zugang1, Abgang1, Zugang2, Abgang2 without gaps. Inserting
    // or moving an enumerator inside such a group would make this add up the wrong amounts without
    // any error.
    B gEnde(TAfaBewegBetrag anf) const { return gHJ(anf) + v[anf + 3] - v[anf + 4]; }
    // A valuation reserve: Anfang, Zugang1, Abgang1, Verbrauch1, Zugang2, Abgang2, Verbrauch2.
    B rHJ(TAfaBewegBetrag anf) const { return v[anf] + v[anf + 1] - v[anf + 2] - v[anf + 3]; }
    // The same dependence on the enum order, here over seven consecutive entries. Consumption is
    // subtracted like a disposal, so after both halves this is the reserve that the next year
    // opens with.
    B rEnde(TAfaBewegBetrag anf) const { return rHJ(anf) + v[anf + 4] - v[anf + 5] - v[anf + 6]; }
};

TAfaBewegBetrag off(TAfaBewegBetrag b, int n) { return TAfaBewegBetrag(int(b) + n); }

// The fiscal years of the client, earliest first.
std::vector<std::unique_ptr<TBuchungsjahr>> alleJahre()
{
    // Each year is copied into an object of its own because bj is overwritten as the cursor moves
    // on. The sort matters to the caller: lauf() takes the first entry that begins after the
    // current year as the following year.
    std::vector<std::unique_ptr<TBuchungsjahr>> r;
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
        auto k = std::make_unique<TBuchungsjahr>();
        k->Init();
        k->CopyDataFrom(&bj);
        r.push_back(std::move(k));
    }
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a->LBis_Datum() < b->LBis_Datum(); });
    return r;
}

TDateTime incYear(TDateTime d, int n)
{
    // Works on the calendar date, so a time of day is dropped. Qt moves a day that the target
    // month lacks to that month's last day, for example 29 February plus one year to 28 February.
    return TDateTime::FromDate(d.ToDate().addYears(n));
}
TDateTime incMonth(TDateTime d, int n)
{
    return TDateTime::FromDate(d.ToDate().addMonths(n));
}
// The euro part of a book-currency amount at the book currency's euro rate, to the cent.
Currency euroAus(Currency buch)
{
    TbetragRec b;
    b.SWaehrungPrimaer(nullptr);
    b.SetInternBetragPri(buch);
    b.EuroReCalc();
    return b.InternBetragEuro();
}

// Month-exact segments begin at the first of a month, so an asset put into service on the 20th is
// counted from the 1st.
TDateTime ersterTag(TDateTime d)
{
    const QDate q = d.ToDate();
    return TDateTime::FromDate(QDate(q.year(), q.month(), 1));
}

// An event of the year is either a disposal or a subsidy, so exactly one of the two pointers is
// set. The pointers are borrowed from the lists of the category managers. nr is the order of
// collection and decides between events of the same day.
struct Ereignis {
    TDateTime datum;
    int nr;
    TAfaTeilwertabgangMgr* abgang = nullptr;
    TAfaSubventionMgr* subvention = nullptr;
};

// Working state of one recalculation run. lauf() moves from year to year and sets the members anew
// for each; the helpers read and change W, F, N and S instead of passing them around. They may
// therefore be called only in the order lauf() uses, with the current year's values loaded.
class Rechner {
public:
    // Dereferences the category, its owner and later the owner's asset without a check.
    // NeuberechnungAb() tests the category and the asset before it creates the object.
    Rechner(TAfaAnlagegutKategMgr& k) : K(k), A(*k.Owner()), kat(*k.AnlagegutKategorie()) { }

    void lauf(TAfaAnlagegutBewMgr* start, bool softMode, bool onlyOne, bool woCurr, bool woFuture);

private:
    // The euro part, or the book part in a year kept in the old national currency.
    Currency cmp(B x) const { return altJahr ? x.p : x.e; }
    // Both boundary days belong to the year.
    bool inF(TDateTime d) const { return d >= F.LVon_Datum() && d <= F.LBis_Datum(); }
    bool ersteH(TDateTime d) const { return TAfaManager::IstBisHalbjahr(F, d); }
    B awKateg() const { return {Currency(kat.fAnschaffungswert_1), Currency(kat.fAnschaffungswert_2)}; }
    B steuerbegKateg() const { return {Currency(kat.fSteuerbeg_1), Currency(kat.fSteuerbeg_2)}; }
    B fbigKateg() const { return {Currency(kat.fFbIGBetrag_1), Currency(kat.fFbIGBetrag_2)}; }
    // The same number serves as book-currency and as euro part; it is not converted.
    B memo() const { const Currency m = K.GetErinnerungsCent(); return {m, m}; }
    B betrag(const TTeilwertAbgang& t) const { return {Currency(t.fBetrag_1), Currency(t.fBetrag_2)}; }
    B betrag(const TSubvention& s) const { return {Currency(s.fBetrag_1), Currency(s.fBetrag_2)}; }
    B anlagewertAm(TDateTime d) const;
    // This category in every asset of the transfer chain, from the first.
    std::vector<TAfaAnlagegutKategMgr*> kette() const
    {
        std::vector<TAfaAnlagegutKategMgr*> r;
        // Walks from the first asset of the chain to its last successor. Assets that lack this
        // category are passed over, so the list can be shorter than the chain. The category being
        // computed is part of it too.
        for (TAfaManager* m = A.GetFirstAfaManager(); m; m = m->Nachfolger())
            if (TAfaAnlagegutKategMgr* k = m->GetAnlagegutKategMgrID(kat.fAFA_Kategorie_ID))
                r.push_back(k);
        return r;
    }
    // The main asset's manager of this category for an additional investment.
    TAfaAnlagegutKategMgr* hauptKateg() const
    {
        if (!A.istZusatzinvestition())
            return nullptr;
        // The cast relies on istZusatzinvestition(), which was tested just above. The result is
        // null when there is no main asset or when it lacks this category, and the callers then
        // treat the asset as an ordinary one.
        TAfaManager* h = static_cast<TAfaZusatzinvestitionMgr&>(A).Owner();
        return h ? h->GetAnlagegutKategMgrID(kat.fAFA_Kategorie_ID) : nullptr;
    }
    bool istAltJahr(const TBaseBuchungsjahr& bj) const;

    void restRegel(TAfaBewegBetrag verbrauch, B rest, Currency t);
    void endeDerAfa(TAfaBewegBetrag akt, B av, B rest, bool zweite);
    void datevAbrunden(TAfaBewegBetrag akt, B rest);
    B monatsgenau(bool zweite, TAnlagegutBeweg& rec, Currency restNd = Currency());
    void subventionsVerbrauch(bool zweite, TAnlagegutBeweg& rec, B h, B hi, B resSubv, B resInvP, B& cs, B& ci);
    void reserven1(TAnlagegutBeweg& rec);
    void reserven2(TAnlagegutBeweg& rec);
    void reserveAnteile(int halbjahr, long double R);

    TAfaAnlagegutKategMgr& K;
    TAfaManager& A;
    TAnlagegutKateg& kat;
    // A copy, because the run overwrites its dates, mode and ID when it goes on into projected
    // years.
    TBuchungsjahr F;
    // The amounts of the current year. They reach the record through schreibe() at the end of a
    // recalculated year; a kept year is read and not written back.
    Werte W;
    std::vector<Ereignis> E;
    // Remaining useful life in years at the start of the current year, in steps of a half for the
    // half-yearly methods. At the end of the year U is taken off and the rest carries over to the
    // next year, with zero as its floor.
    Currency N;
    // Life used up so far in the current year. After a first half that was depreciated it is 0.5,
    // so N - U is the life the second half has to spread its value over.
    Currency U;
    // 1, or -1 for a category with a negative acquisition cost. Comparisons multiply both sides by
    // it, so that "below the threshold" means "nearer to zero" for negative amounts as well.
    int S = 1;
    // Selects the part that cmp() looks at. It must be set before anything else is computed for a
    // year.
    bool altJahr = false;
    // Set in the year of putting into service when the premature depreciation is kept without a
    // reserve. The relief then goes into the second half's depreciation instead of the relief and
    // reserve amounts.
    bool VO = false;
};

bool Rechner::istAltJahr(const TBaseBuchungsjahr& bj) const
{
    return IstVorEuroUmstellung(bj);
}

B Rechner::anlagewertAm(TDateTime d) const
{
    // An unset date has no value, so the result is zero.
    if (d == TDateTime())
        return {};
    // For the current year the value has to come from W, since the record still holds the figures
    // from before this run. W already contains the disposals booked so far, so a total disposal
    // after an earlier one of 400.00 from a cost of 1000.00 finds 600.00.
    if (inF(d)) {
        switch (F.LAfaModus_Nr()) {
        case amHalbjaehrig: return W.AW_Ende();
        case amGanzjaehrig: return d >= F.LHalbjahresdatum() ? W.AW_Ende() : W.AW_HJ();
        default: break;
        }
    }
    const auto p = K.AnlagewertAm(d);
    return {p.first, p.second};
}

// A reserve whose rest would change sign against the threshold is consumed entirely.
void Rechner::restRegel(TAfaBewegBetrag verbrauch, B rest, Currency t)
{
    // rest must be the reserve after the consumption already entered in W. With a threshold of 0,
    // a reserve of 100.00 and a consumption of 120.00 the rest is -20.00, and adding it brings the
    // consumption back to 100.00. With a threshold of 10.00 a rest of 3.00 is added, so the
    // reserve ends at zero instead of lingering as a small remainder.
    if (t * int64_t(S) > cmp(rest) * int64_t(S))
        W[verbrauch] += rest;
}

void Rechner::endeDerAfa(TAfaBewegBetrag akt, B av, B rest, bool zweite)
{
    // av is the book value before this half's depreciation and rest the value after it. Example:
    // av 105.00 and depreciation 100.00 leave 5.00; half the depreciation is 50.00, so t stays at
    // 10.00, which is above 5.00. With a memo value of 0.01 the half then takes 104.99.
    const B a = W[akt];
    Currency t = k10;
    // Half of the depreciation limits the threshold for small assets. With 4.00 per half the
    // threshold is 2.00, so a rest of 8.00 is still spread over further halves instead of being
    // written off at once.
    const Currency halbe = MulDivRound(a.p, 1, 2);
    if (halbe < t)
        t = halbe;
    // An additional investment runs down to the memo value unless its main asset is at its end.
    if (TAfaAnlagegutKategMgr* hk = hauptKateg()) {
        TAfaAnlagegutBewMgr* w = hk->GetAnlagegutBewegungBj(&F);
        const Currency m = memo().p;
        // Without a record of the main asset for this year the value 1 stands in, and the main
        // asset counts as still running. The threshold is then the memo value itself, so the
        // additional investment is not closed early because its rest is small.
        const Currency h = w ? w->AnlagegutBewegung()->Betrag(zweite ? abBuchwert_Ende : abBuchwert_Halbjahr)->InternBetragPri() : Currency(1);
        const bool hauptAmEnde = w && (h == Currency() || h == m);
        if (!hauptAmEnde)
            t = m;
        else if (zweite)
            t = k10;
    }
    // A rest below the memo value ends the depreciation too: the asset never goes below it.
    const B m0 = memo();
    // Catches a half that took too much. With 50.00 left and a computed 80.00 the rest is -30.00,
    // below the memo value, and the depreciation is cut back to what is available. Low-value items
    // are left out because they may go to zero.
    const bool unterMemo = !kat.fGWG && !m0.zero() && cmp(rest) * int64_t(S) < cmp(m0) * int64_t(S);
    if (rest.zero() || cmp(rest) == Currency() || cmp(av) == Currency() || t * int64_t(S) > cmp(rest) * int64_t(S) || unterMemo) {
        // In a year before the changeover with an EU currency as primary currency the memo value
        // is not held back, and the whole book value is depreciated.
        const bool euroAlt = altJahr && mandantInland && mandantInland->Waehrung_Primaer()
            && mandantInland->Waehrung_Primaer()->EU_Waehrung;
        // If the value before this half is already smaller than the memo value, av becomes zero
        // and the half depreciates nothing; deducting the memo value would give a negative
        // depreciation.
        if (!euroAlt && !av.zero() && !kat.fGWG) {
            const B m = memo();
            if (cmp(av) * int64_t(S) >= cmp(m) * int64_t(S))
                av -= m;
            else if (!m.zero())
                av = {};
        }
        // Replaces the half's amount instead of adding to it, because av is the complete amount
        // available to this half.
        W[akt] = av;
        return;
    }
    // Reached only when the depreciation goes on. The rounding runs once per year, in the half
    // that closes it: the second half, or the single half in half-yearly mode.
    const bool datev = K.AFA_Kategorie() && K.AFA_Kategorie()->fDATEV_Runden && !altJahr;
    if (datev && (zweite || F.LAfaModus_Nr() == amHalbjaehrig))
        datevAbrunden(akt, rest);
}

// Rounds the remaining book value down to whole units by raising the half's depreciation.
void Rechner::datevAbrunden(TAfaBewegBetrag akt, B rest)
{
    auto ganz = [](Currency x) {
        return MulDivRound(x, 1, 1, 0);
    };
    // A rest of 123.40 rounds to 123, so 0.40 more is depreciated. A rest of 123.60 rounds to 124
    // and gives -0.40; the correction below turns that into 0.60. Both end at 123.00.
    B x {rest.p - ganz(rest.p), rest.e - ganz(rest.e)};
    if (x.p < Currency())
        x += B {Currency(1), Currency(1)};
    W[akt] += x;
}

// The month-exact depreciation of a half, cut into segments at its partial disposals. Declining
// balance takes its rate of the book value the year starts from (as the half-yearly method
// does), linear on the book value (a declining balance switched over) the book value of the
// half over the remaining life restNd; both by the months of each segment, so the switch keeps
// the pro rata of an asset put into service within the half.
B Rechner::monatsgenau(bool zweite, TAnlagegutBeweg& rec, Currency restNd)
{
    // Unlike the other methods this one enters its results in W itself, both the depreciation and
    // the book value leaving with each disposal, because each segment needs the book value that
    // the segment before it left.
    const TAbschreibungsart art = rec.LAbschreibungsart_Nr();
    const Currency pz = Currency(rec.fAbschreibungsprozent);
    const Currency nd = Currency(rec.fNutzungsdauer);
    const TDateTime ib = A.Anlagegut()->LInbetriebnahmeDatum();
    const bool vomBuchwert = art == aaDegressiv || art == aaLinear;
    TDateTime a;
    B base, bwBase;
    const TAfaBewegBetrag akt = zweite ? abAbschr_Aktuell2_Alleine : abAbschr_Aktuell1_Alleine;
    const TAfaBewegBetrag bwAbg = zweite ? abBuchwert_Abgang2 : abBuchwert_Abgang1;
    if (!zweite) {
        // An asset put into service within this half starts at the first of that month. One that
        // was already running starts with the half.
        a = TAfaManager::IstImErstenHalbjahr(F, ib) ? ersterTag(ib) : F.LVon_Datum();
        base = W[abAnlagewert_Anfang] + W[abAnlagewert_Zugang1] - W[abAnlagewert_Abgang0];
        bwBase = W.BW_AnfMZ() + W[abBuchwert_Zugang1] - W[abBuchwert_Abgang0];
    } else {
        a = TAfaManager::IstImZweitenHalbjahr(F, ib) ? ersterTag(ib) : TDateTime(F.LHalbjahresdatum() + 1.0);
        base = W.AW_HJ() + W[abAnlagewert_Zugang2];
        // Declining balance adds the first half's depreciation back, so both halves use the same
        // base. From an opening value of 1000.00 at 20 %, the first half takes 100.00 and leaves
        // 900.00; adding 100.00 gives 1000.00 again, and the second half takes 100.00 too.
        bwBase = W.BW_HJ() + W[abBuchwert_Zugang2] + (art == aaDegressiv ? W.Akt1() : B {});
    }
    // E is sorted by date, so the cuts come out in order. The entry without a disposal added at
    // the end, dated the day after the half, closes the last segment; a half without disposals
    // consists of that segment alone.
    std::vector<std::pair<TDateTime, TAfaTeilwertabgangMgr*>> schritte;
    for (const Ereignis& ev : E) {
        if (!ev.abgang)
            continue;
        const TDateTime d = ev.abgang->Record()->LDatum();
        const bool zaehlt = zweite ? TAfaManager::IstImZweitenHalbjahr(F, d) : TAfaManager::IstImErstenHalbjahr(F, d);
        if (zaehlt)
            schritte.push_back({d, ev.abgang});
    }
    schritte.push_back({zweite ? TDateTime(F.LBis_Datum() + 1.0) : TDateTime(F.LHalbjahresdatum() + 1.0), nullptr});
    for (const auto& [x, abgang] : schritte) {
        long double R = 0;
        // Share of the cost still present that this disposal takes. With a base of 1000.00 a
        // disposal of 250.00 gives 0.25; the base then drops to 750.00, and a second disposal of
        // 250.00 gives one third.
        if (abgang)
            R = ratio(betrag(*abgang->Record()).e, base.e);
        const bool rechnet = art == aaLinear || nd != Currency() || (art == aaDegressiv && pz != Currency());
        if (rechnet) {
            const int mon = A.DiffInMonaten(a, x);
            // Worked numbers for the three formulas: declining 20 % of 1200.00 for 3 months is
            // 60.00; linear on a book value of 1200.00 with 3 years left is 200.00 for 6 months;
            // linear on a cost of 1200.00 with a life of 5 years is 60.00 for 3 months.
            B amt;
            if (art == aaDegressiv)
                amt = mulDiv(bwBase, __int128(pz.Raw()) * mon, __int128(k100.Raw()) * 12);
            else if (art == aaLinear)
                // The half that ends the remaining life takes what is left in its last segment.
                amt = N == Currency()                               ? B {}
                    : restNd <= Currency() || (!abgang && restNd <= kHalb) ? (zweite ? W.BW_Ende() : W.BW_HJ())
                                                                  : mulDiv(bwBase, __int128(mon) * Currency::Scale, __int128(restNd.Raw()) * 12);
            else
                amt = mulDiv(base, __int128(mon) * Currency::Scale, __int128(nd.Raw()) * 12);
            const B bw = zweite ? W.BW_Ende() : W.BW_HJ();
            // The sign comes from the computed amount, so that "takes at least what is left" also
            // holds for assets with negative values.
            const int sg = amt.p < Currency() ? -1 : 1;
            if (amt.p * int64_t(sg) >= bw.p * int64_t(sg)) {
                // What is left goes, down to the memo value once it is used up.
                if (!bw.zero()) {
                    // The book value is read again after this addition to see whether it has
                    // reached zero. With 80.00 left and 100.00 computed, 80.00 is taken and the
                    // memo value given back. If just the memo value was left, the two lines cancel
                    // out and nothing changes.
                    W[akt] += bw;
                    if ((zweite ? W.BW_Ende() : W.BW_HJ()).zero())
                        W[akt] -= memo();
                }
            } else {
                W[akt] += amt;
            }
        }
        if (!zweite || rechnet) {
            const B bw = zweite ? W.BW_Ende() : W.BW_HJ();
            // Taken after the segment's depreciation was entered: with 900.00 left and a share of
            // 0.25, 225.00 leaves. In the closing segment R is 0 and nothing is added.
            W[bwAbg] += mulF(bw, R);
            // The next segment starts at the first of the month in which the disposal falls.
            a = ersterTag(x);
        }
        if (abgang) {
            // The disposal reduces the base after its own share was computed. For the methods
            // working on the book value, that base shrinks by the same share, so the later months
            // depreciate what is still owned.
            base -= betrag(*abgang->Record());
            if (vomBuchwert)
                bwBase -= mulF(bwBase, R);
        }
    }
    // Empty on purpose: the caller adds the return value to the half's depreciation, which is
    // already entered in W. Returning the sum would count it twice.
    return {};
}

// The consumption of the subsidy and investment-premium reserves of a half by a method other
// than linear on the book value: each subsidy of the chain up to the half adds its share.
void Rechner::subventionsVerbrauch(bool zweite, TAnlagegutBeweg& rec, B h, B hi, B resSubv, B resInvP, B& cs, B& ci)
{
    // h and hi are the subsidies and premiums still present; resSubv and resInvP are the reserves
    // before this half's consumption. The results are added to cs and ci, which the caller passes
    // in as zero.
    const TAbschreibungsart art = rec.LAbschreibungsart_Nr();
    const Currency pz = Currency(rec.fAbschreibungsprozent);
    const Currency nd = Currency(rec.fNutzungsdauer);
    const TDateTime ib = A.Anlagegut()->LInbetriebnahmeDatum();
    B gs, gi;
    std::vector<TSubvention*> relevant;
    // A transferred asset goes on consuming the subsidies its predecessors received.
    for (TAfaAnlagegutKategMgr* k : kette())
        for (auto& s : k->SubventionListe()) {
            if (!s->Live())
                continue;
            const TDateTime d = A.SubventDatum(s->Record()->LDatum());
            // There is no lower limit on the date, so subsidies of earlier years go on being
            // consumed. Those dated after the half are left out.
            if (zweite ? d > F.LBis_Datum() : !ersteH(d))
                continue;
            relevant.push_back(s->Record());
            (s->Record()->fInvPraemie ? gi : gs) += betrag(*s->Record());
        }
    // Relates what is still present to what was granted, which brings in the disposals so far. If
    // 1000.00 was granted and 250.00 left with a disposal, the ratio is 0.75, and each subsidy
    // below is consumed at three quarters of its share.
    const long double rs = ratio(cmp(h), cmp(gs)), ri = ratio(cmp(hi), cmp(gi));
    if (rs == 0 && ri == 0)
        return;
    for (TSubvention* s : relevant) {
        if (art == aaDegressiv && pz != Currency()) {
            cs += mulDiv(resSubv, pz.Raw(), __int128(k100.Raw()) * 2);
            ci += mulDiv(resInvP, pz.Raw(), __int128(k100.Raw()) * 2);
        } else if (art == aaLinearAnlage) {
            Currency y = A.DiffInJahren(ib, A.SubventDatum(s->LDatum()));
            // A subsidy dated before the asset was put into service is spread over the full life.
            if (y < Currency())
                y = Currency();
            const Currency rem = nd - y;
            // A subsidy is spread over the life left when it was granted. With a life of 10 years
            // one received at the start gives 1/20 per half, one received after 2 years 1/16. When
            // no life was left it adds nothing, which also keeps the divisor above zero.
            if (rem > Currency()) {
                const long double f = 1.0L / (2.0L * rem.ToDouble());
                if (s->fInvPraemie)
                    ci += mulF(betrag(*s), ri * f);
                else
                    cs += mulF(betrag(*s), rs * f);
            }
        }
    }
}

void Rechner::reserven1(TAnlagegutBeweg& rec)
{
    // Needs the final depreciation of the first half, because several reserves are measured
    // against it or against the book value it leaves. It must also run before reserveAnteile(1),
    // which takes the disposal's share from the reserve after consumption.
    const TAbschreibungsart art = rec.LAbschreibungsart_Nr();
    const Currency pz = Currency(rec.fAbschreibungsprozent);
    const Currency nd = Currency(rec.fNutzungsdauer);
    const TDateTime ib = A.Anlagegut()->LInbetriebnahmeDatum();
    const bool laeuft = F.LAfaModus_Nr() != amKeine && ersteH(ib);
    // T1: only once the book value is used up at the half-year.
    Currency t1;
    // While a book value remains, t1 is 0 and restRegel() merely prevents taking more than the
    // reserve holds. Once the asset is used up, small remainders of the reserves are cleared along
    // with it.
    if (W.BW_HJ().zero()) {
        t1 = k10;
        const Currency h = MulDivRound(W.Akt1().p, 1, 2);
        if (h < t1)
            t1 = h;
    }
    // 1. premature depreciation
    W[abBewResSteuerbeg_Verbrauch1] = {};
    if (kat.LSteuerbeguenstArt_Nr() == saVorzeitig) {
        // The reserve may not exceed the book value. With an opening value of 600.00, a reserve of
        // 550.00 and 100.00 of depreciation, x is -50.00; 50.00 is consumed and both stand at
        // 500.00.
        const B x = W.BW_AnfMZ() + W.BW_Zugang() - W[abBewResSteuerbeg_Anfang] - W[abBewResSteuerbeg_Zugang1] - W.Akt1();
        if (cmp(x) < Currency())
            W[abBewResSteuerbeg_Verbrauch1] = -x;
        restRegel(abBewResSteuerbeg_Verbrauch1, W.rHJ(abBewResSteuerbeg_Anfang), Currency());
    }
    // 2. hidden reserves
    W[abBewResStille_Verbrauch1] = {};
    if (laeuft) {
        // bs is what is left of the reserve and sr the transferred amount itself. Methods on the
        // book value consume bs, methods on the cost consume sr, so the reserve falls in the same
        // pattern as the asset.
        const B bs = W[abBewResStille_Anfang] + W[abBewResStille_Zugang1];
        const B sr = W[abStille_Rueck_Anfang] + W[abStille_Rueck_Zugang1];
        B v;
        switch (art) {
        // One half of the remaining life: a reserve of 1000.00 with 5 years left gives 1000.00 /
        // 10, that is 100.00. A life of zero gives no consumption instead of a zero divisor.
        case aaLinear: v = N == Currency() ? B {} : mulDiv(bs, Currency::Scale, __int128(N.Raw()) * 2); break;
        case aaDegressiv: v = mulDiv(bs, pz.Raw(), __int128(k100.Raw()) * 2); break;
        case aaLinearAnlage: v = nd == Currency() ? B {} : mulDiv(sr, Currency::Scale, __int128(nd.Raw()) * 2); break;
        case aaLinearProzent: v = mulDiv(sr, pz.Raw(), __int128(k100.Raw()) * 2); break;
        default: break;
        }
        W[abBewResStille_Verbrauch1] = v;
        restRegel(abBewResStille_Verbrauch1, W.rHJ(abBewResStille_Anfang), t1);
    }
    // 3. subsidies and investment premiums
    W[abBewResSubv_Verbrauch1] = {};
    W[abBewResInvP_Verbrauch1] = {};
    if (laeuft) {
        B cs, ci;
        if (art != aaLinear) {
            subventionsVerbrauch(false, rec, W[abSubventionen_Anfang] + W[abSubventionen_Zugang1],
                                 W[abSubventionenInvP_Anfang] + W[abSubventionenInvP_Zugang1],
                                 W[abBewResSubv_Anfang] + W[abBewResSubv_Zugang1], W[abBewResInvP_Anfang] + W[abBewResInvP_Zugang1], cs, ci);
        } else {
            // With linear depreciation on the book value the reserve falls in proportion to the
            // depreciation. A reserve of 300.00 on a book value of 1000.00 with 100.00 depreciated
            // gives 30.00.
            const B bv = W.BW_AnfMZ() + W.BW_Zugang();
            cs = W[abBewResSubv_Anfang] + W[abBewResSubv_Zugang1] + W[abBewResSubv_Zugang2];
            ci = W[abBewResInvP_Anfang] + W[abBewResInvP_Zugang1] + W[abBewResInvP_Zugang2];
            // When there is no book value to measure against, cs and ci keep the complete reserve,
            // and all of it is consumed.
            if (bv.p != Currency()) {
                cs = mulRatio(cs, W.Akt1().p, bv.p);
                ci = mulRatio(ci, W.Akt1().p, bv.p);
            }
        }
        W[abBewResSubv_Verbrauch1] = cs;
        W[abBewResInvP_Verbrauch1] = ci;
        restRegel(abBewResSubv_Verbrauch1, W.rHJ(abBewResSubv_Anfang), t1);
        restRegel(abBewResInvP_Verbrauch1, W.rHJ(abBewResInvP_Anfang), t1);
    }
    // 4. low-value item reserve
    W[abBewResGwg_Verbrauch1] = {};
    if (kat.fMitBewertungsreserve && F.LAfaModus_Nr() != amKeine) {
        const B x = W[abAnlagewert_Anfang] + W[abAnlagewert_Zugang1] - W[abAnlagewert_Abgang0];
        const Currency gnd = Currency(kat.fGesamtNutzungsdauer);
        // Spread evenly over the total life of the category: a cost of 800.00 over 4 years gives
        // 100.00 per half. If either life is zero, nothing is consumed.
        W[abBewResGwg_Verbrauch1] = (nd != Currency() && gnd != Currency()) ? mulDiv(x, Currency::Scale, __int128(gnd.Raw()) * 2) : B {};
        restRegel(abBewResGwg_Verbrauch1, W.rHJ(abBewResGwg_Anfang), t1);
    }
}

void Rechner::reserven2(TAnlagegutBeweg& rec)
{
    // The counterpart for the second half. It builds on the first half's consumption and disposals
    // through rHJ() and gHJ(), so those must be complete, and the second half's depreciation must
    // be final.
    const TAbschreibungsart art = rec.LAbschreibungsart_Nr();
    const Currency pz = Currency(rec.fAbschreibungsprozent);
    const Currency nd = Currency(rec.fNutzungsdauer);
    const TDateTime ib = A.Anlagegut()->LInbetriebnahmeDatum();
    // Outside full-year mode there is no second half, so these consumptions stay at zero.
    const bool laeuft = F.LAfaModus_Nr() == amGanzjaehrig && ib <= F.LBis_Datum();
    Currency t2;
    {
        const B be = W.BW_Ende();
        // An asset that has come down to its memo value counts as used up as well, and that allows
        // small rests of the subsidy and premium reserves to be cleared.
        if (be.zero() || be.p == memo().p) {
            t2 = k10;
            const Currency h = MulDivRound(W[abAbschr_Aktuell2_Alleine].p, 1, 2);
            if (h < t2)
                t2 = h;
        }
    }
    // 6. premature depreciation
    W[abBewResSteuerbeg_Verbrauch2] = {};
    if (kat.LSteuerbeguenstArt_Nr() == saVorzeitig) {
        const B x = W.BW_HJ() + W[abBuchwert_Zugang2] - W.rHJ(abBewResSteuerbeg_Anfang) - W[abBewResSteuerbeg_Zugang2]
            - W[abAbschr_Aktuell2_Alleine];
        if (cmp(x) < Currency())
            W[abBewResSteuerbeg_Verbrauch2] = -x;
        restRegel(abBewResSteuerbeg_Verbrauch2, W.rEnde(abBewResSteuerbeg_Anfang), Currency());
    }
    // Amounts from an earlier calculation would distort the closing reserves that the following
    // checks take from rEnde(). reserveAnteile(2) fills them again when the half has partial
    // disposals.
    for (TAfaBewegBetrag g : {abBewResStille_Abgang2, abBewResGwg_Abgang2, abBewResSteuerbeg_Abgang2, abBewResSubv_Abgang2, abBewResInvP_Abgang2})
        W[g] = {};
    // 7. hidden reserves
    W[abBewResStille_Verbrauch2] = {};
    if (laeuft) {
        const B bs = W.rHJ(abBewResStille_Anfang) + W[abBewResStille_Zugang2];
        const B sr = W.gHJ(abStille_Rueck_Anfang) + W[abStille_Rueck_Zugang2];
        B v;
        switch (art) {
        case aaDegressiv: v = mulDiv(bs, pz.Raw(), __int128(k100.Raw()) * 2); break;
        case aaLinearAnlage: v = nd == Currency() ? B {} : mulDiv(sr, Currency::Scale, __int128(nd.Raw()) * 2); break;
        case aaLinearProzent: v = mulDiv(sr, pz.Raw(), __int128(k100.Raw()) * 2); break;
        case aaLinear:
            // N still holds the life at the start of the year, so the first half is taken off
            // here. With 3 years and 600.00, the first half consumed 600.00 / 6 = 100.00 and this
            // one takes 500.00 / 5 = 100.00. With half a year left the whole rest goes.
            if (N == Currency())
                v = {};
            else if (N == kHalb)
                v = bs;
            else
                v = mulDiv(bs, Currency::Scale, __int128((N - kHalb).Raw()) * 2);
            break;
        default: break;
        }
        W[abBewResStille_Verbrauch2] = v;
        restRegel(abBewResStille_Verbrauch2, W.rEnde(abBewResStille_Anfang), k10);
    }
    // 8. subsidies and investment premiums
    W[abBewResSubv_Verbrauch2] = {};
    W[abBewResInvP_Verbrauch2] = {};
    if (laeuft) {
        B cs, ci;
        if (art != aaLinear) {
            subventionsVerbrauch(true, rec, W.gHJ(abSubventionen_Anfang) + W[abSubventionen_Zugang2],
                                 W.gHJ(abSubventionenInvP_Anfang) + W[abSubventionenInvP_Zugang2],
                                 W[abBewResSubv_Anfang] + W[abBewResSubv_Zugang1] - W[abBewResSubv_Abgang1] + W[abBewResSubv_Zugang2],
                                 W[abBewResInvP_Anfang] + W[abBewResInvP_Zugang1] - W[abBewResInvP_Abgang1] + W[abBewResInvP_Zugang2], cs, ci);
        } else {
            const B bv = W.BW_HJ() + W[abBuchwert_Zugang2];
            cs = W.rHJ(abBewResSubv_Anfang) + W[abBewResSubv_Zugang2];
            ci = W.rHJ(abBewResInvP_Anfang) + W[abBewResInvP_Zugang2];
            // As in the first half, an empty book value means that the complete reserve is
            // consumed. The depreciation used here includes the two corrections.
            if (bv.p != Currency()) {
                cs = mulRatio(cs, W.Akt2().p, bv.p);
                ci = mulRatio(ci, W.Akt2().p, bv.p);
            }
        }
        W[abBewResSubv_Verbrauch2] = cs;
        W[abBewResInvP_Verbrauch2] = ci;
        restRegel(abBewResSubv_Verbrauch2, W.rEnde(abBewResSubv_Anfang), t2);
        restRegel(abBewResInvP_Verbrauch2, W.rEnde(abBewResInvP_Anfang), t2);
    }
    // 9. low-value item reserve
    W[abBewResGwg_Verbrauch2] = {};
    if (kat.fMitBewertungsreserve && F.LAfaModus_Nr() == amGanzjaehrig) {
        const B x = W.AW_HJ() + W[abAnlagewert_Zugang2];
        const Currency gnd = Currency(kat.fGesamtNutzungsdauer);
        W[abBewResGwg_Verbrauch2] = (nd != Currency() && gnd != Currency()) ? mulDiv(x, Currency::Scale, __int128(gnd.Raw()) * 2) : B {};
        const int sg = cmp(awKateg()) >= Currency() ? 1 : -1;
        if (cmp(W.rEnde(abBewResGwg_Anfang)) < t2 * int64_t(sg))
            W[abBewResGwg_Verbrauch2] += W.rEnde(abBewResGwg_Anfang);
    }
}

// The shares of the tax relief, hidden reserves and valuation reserves that leave with a
// partial disposal of half-year 1 or 2.
void Rechner::reserveAnteile(int halbjahr, long double R)
{
    // R is the share of the cost that leaves. The function serves both halves; the offsets 2 and 5
    // into a reserve group are its disposals of half-year 1 and 2.
    const bool h1 = halbjahr == 1;
    auto basisG = [&](TAfaBewegBetrag anf) { return h1 ? W[anf] + W[off(anf, 1)] : W.gHJ(anf) + W[off(anf, 3)]; };
    W[h1 ? abStille_Rueck_Abgang1 : abStille_Rueck_Abgang2] = mulF(basisG(abStille_Rueck_Anfang), R);
    W[h1 ? abSteuerbeg_Abgang1 : abSteuerbeg_Abgang2] = mulF(basisG(abSteuerbeg_Anfang), R);
    {
        // Measured against the remaining cost and not by R: 1000.00 against a cost of 700.00 after
        // the disposal lets 300.00 go. If the cost still covers the amount, nothing leaves, and no
        // more leaves than is present.
        const B fb = h1 ? W[abFbIGBetrag_Anfang] + W[abFbIGBetrag_Zugang1] - W.AW_HJ()
                        : W.gHJ(abFbIGBetrag_Anfang) + W[abFbIGBetrag_Zugang2] - W.AW_Ende();
        if (fb.p > Currency()) {
            const B rest = h1 ? W.gHJ(abFbIGBetrag_Anfang) : W.gEnde(abFbIGBetrag_Anfang);
            W[h1 ? abFbIGBetrag_Abgang1 : abFbIGBetrag_Abgang2] = rest.p < fb.p ? rest : fb;
        }
    }
    auto basisR = [&](TAfaBewegBetrag anf) {
        // The reserve after this half's consumption, hence the need to compute the consumption
        // first. A reserve of 300.00 with 30.00 consumed loses 67.50 to a disposal of one quarter.
        return h1 ? W[anf] + W[off(anf, 1)] - W[off(anf, 3)] : W.rHJ(anf) + W[off(anf, 4)] - W[off(anf, 6)];
    };
    for (TAfaBewegBetrag g : {abBewResGwg_Anfang, abBewResSteuerbeg_Anfang, abBewResStille_Anfang})
        W[off(g, h1 ? 2 : 5)] = mulF(basisR(g), R);
    // The ratio is a floating-point value, so a complete disposal is recognised within 0.001 of 1
    // instead of by equality.
    const bool ganz = (R - 1.0L < 0.001L && 1.0L - R < 0.001L);
    // The reserve follows the subsidy itself: it leaves with a partial disposal only if the event
    // loop has already let subsidies go in this half. A complete disposal takes it in either case.
    if (ganz || !W[h1 ? abSubventionen_Abgang1 : abSubventionen_Abgang2].zero())
        W[off(abBewResSubv_Anfang, h1 ? 2 : 5)] = mulF(basisR(abBewResSubv_Anfang), R);
    if (ganz || !W[h1 ? abSubventionenInvP_Abgang1 : abSubventionenInvP_Abgang2].zero())
        W[off(abBewResInvP_Anfang, h1 ? 2 : 5)] = mulF(basisR(abBewResInvP_Anfang), R);
}

void Rechner::lauf(TAfaAnlagegutBewMgr* start, bool softMode, bool onlyOne, bool woCurr, bool woFuture)
{
    // Both flags change while the run goes on. The calls for the successor and the additional
    // investments at the end need the values the caller passed for these two: woCurr0 for the one,
    // softMode0 for the other.
    const bool softMode0 = softMode, woCurr0 = woCurr;
    bool umgebucht = false;
    A.UnCacheAfaSumme();
    auto& liste = K.AnlagegutBewListe();
    // MyIndex is used as the position in the list from here on, so it has to match.
    K.Renumber();
    const auto jahre = alleJahre();
    TAnlagegut& anl = *A.Anlagegut();
    const TDateTime anschaffung = anl.LAnschaffungsdatum();
    const TDateTime ib = anl.LInbetriebnahmeDatum();

    int M = start->MyIndex;
    TAfaAnlagegutBewMgr* L = start;
    TAfaAnlagegutBewMgr* P = start->VorjahresBewegung();
    bool Q = true;
    // The number of years that may be projected. Projected years that stand directly before the
    // start year count against it, so starting in the middle of a projection does not lengthen it.
    int budget = A.Vorschau() ? 5 : 10;
    for (int i = M - 1; i >= 0 && !liste[size_t(i)]->RealBj; --i)
        --budget;
    if (start->Buchungsjahr())
        F.CopyDataFrom(start->Buchungsjahr());
    // The start year as the client knows it.
    auto findeJahr = [&](TDateTime bis) -> const TBuchungsjahr* {
        for (const auto& j : jahre)
            if (j->LBis_Datum() == bis)
                return j.get();
        return nullptr;
    };
    bool gefunden = false;
    bool D = false;
    // The end date identifies the year. If the client has such a year, its current data replaces
    // the copy held by the start record.
    if (const TBuchungsjahr* j = findeJahr(F.LBis_Datum())) {
        F.CopyDataFrom(const_cast<TBuchungsjahr*>(j));
        gefunden = true;
    }
    // -1 means that no year was handled. The clean-up at the end then uses the position of the
    // start record.
    int letzterIndex = -1;
    if (!gefunden) {
        // The start year lies beyond the client's years: a projected year.
        softMode = false;
        Q = false;
        // Skips the years and still runs the clean-up and the calls for dependent assets.
        if (woFuture || budget <= 0)
            goto ende;
    }
    for (;;) {
        // First in each pass, because cmp() depends on it.
        altJahr = istAltJahr(F);
        // 2. premature depreciation without reserve in the year of putting into service
        VO = kat.fVorztgAfaOhneBewRes && inF(ib);
        // 3. the year's record
        if (M >= int(liste.size())) {
            // Running past the end of the list adds a record. In a real year it will be inserted;
            // in a projected year it keeps dmNothing. softMode is dropped because a new record has
            // no remaining life of its own to keep.
            auto m = std::make_unique<TAfaAnlagegutBewMgr>(&K);
            TAnlagegutBeweg neu;
            neu.Init();
            neu.fAnlagegut_Kateg_ID = kat.fID;
            neu.fBuchungsjahr_ID = F.fID;
            m->SAnlagegutBewegung(&neu);
            m->SBuchungsjahr(&F);
            m->RealBj = Q;
            if (Q) {
                softMode = false;
                m->DataMode = dmInsert;
            } else {
                m->DataMode = dmNothing;
            }
            liste.push_back(std::move(m));
            K.Renumber();
            // Taken from the list because m was moved into it. The records are held by unique_ptr,
            // so L, P and start stay valid when the vector grows.
            L = liste.back().get();
        } else {
            L = liste[size_t(M)].get();
            if (Q) {
                // A record standing where a real year goes becomes that year.
                L->RealBj = true;
                L->SBuchungsjahr(&F);
                L->AnlagegutBewegung()->fBuchungsjahr_ID = F.fID;
                if (L->DataMode == dmNothing)
                    softMode = false;
                // A record not yet stored stays an insert, a projected one becomes an insert, and
                // one that was marked for update or removal becomes an update. A record due for
                // removal is thus kept once its year is needed again.
                if (L->DataMode != dmInsert)
                    L->DataMode = L->DataMode == dmNothing ? dmInsert : dmUpdate;
            } else {
                // A projected year is never written, whatever it was before.
                L->RealBj = false;
                L->DataMode = dmNothing;
                L->SBuchungsjahr(&F);
            }
        }
        letzterIndex = M;
        TAnlagegutBeweg& rec = *L->AnlagegutBewegung();
        // The transfer links are cleared for each year passed and set again at the end for the
        // last year, so an earlier link does not survive on a year that is no longer the last.
        rec.SIstUmbuchenWeg(false);
        L->UmbuchungNachfolger = nullptr;
        // From here to schreibe() the amounts live in W. The life, the rate and the method are
        // still read and changed in rec.
        W.lies(rec);
        D = false;
        // 4. a kept year
        if ((woCurr && L == start) || L->Locked()) {
            // The amounts stay as they are; just the life for the following year is worked out. A
            // full year uses 1, but 0.5 when the asset was put into service in its second half: 5
            // becomes 4 or 4.5.
            N = Currency(rec.fRestNutzungsdauer);
            switch (F.LAfaModus_Nr()) {
            case amHalbjaehrig: N -= kHalb; break;
            case amGanzjaehrig:
                if (ib >= F.LVon_Datum())
                    N -= ersteH(ib) ? Currency(1) : kHalb;
                else
                    N -= Currency(1);
                break;
            default: break;
            }
            if (N < Currency())
                N = Currency();
            // Disposals are not booked again in a kept year. D records that there were some,
            // because the stop rule below needs to know.
            for (TAfaAnlagegutKategMgr* k : kette())
                for (auto& t : k->TeilwertabgangListe())
                    if (t->Live() && inF(t->Record()->LDatum()))
                        D = true;
            woCurr = false;
        } else {
            // 5. opening values
            TAfaAnlagegutBewMgr* erste = K.GetErsteBewegung();
            // True for a first record whose opening values may be entered by hand: an asset taken
            // over with a history. Its book value is then an input and must not be reset.
            const bool uebernahme = L == erste && L->istAnfangAenderbar();
            // The first year of a transferred asset continues its predecessor's last year.
            TAfaManager* vorg = A.Vorgaenger();
            TAfaAnlagegutKategMgr* vk = vorg ? vorg->GetAnlagegutKategMgrID(kat.fAFA_Kategorie_ID) : nullptr;
            TAfaAnlagegutBewMgr* vl = vk ? vk->GetLetzteBewegung() : nullptr;
            bool vomVorgaenger = false;
            if (L == erste) {
                for (TAfaBewegBetrag b : {abStille_Rueck_Zugang1, abStille_Rueck_Zugang2, abSteuerbeg_Zugang1, abSteuerbeg_Zugang2,
                                          abFbIGBetrag_Zugang1, abFbIGBetrag_Zugang2})
                    W[b] = {};
                if (!vorg) {
                    rec.SIstUmbuchenZu(false);
                    L->UmbuchungVorgaenger = nullptr;
                }
                const TSteuerbeguenstigungsart sa = kat.LSteuerbeguenstArt_Nr();
                const bool mitSteuerbeg = sa == saIFB || sa == saVorzeitig || sa == saPraemie;
                if (vl) {
                    TAnlagegutBeweg& pr = *vl->AnlagegutBewegung();
                    // Assign() replaces the whole record with the predecessor's, so its own ID is
                    // saved first and both keys are restored afterwards. Without this the record
                    // would carry the key of the other asset's row.
                    const int32_t id = rec.fID;
                    rec.Assign(&pr);
                    rec.fID = id;
                    rec.fAnlagegut_Kateg_ID = kat.fID;
                    // The buffer has new contents, so the amounts read earlier are out of date.
                    W.lies(rec);
                    N = Currency(rec.fRestNutzungsdauer);
                    if (vl->Buchungsjahr() && vorg->Anlagegut()->LInbetriebnahmeDatum() >= vl->Buchungsjahr()->LVon_Datum()) {
                        if (F.LAfaModus_Nr() == amHalbjaehrig)
                            N -= kHalb;
                        else if (F.LAfaModus_Nr() == amGanzjaehrig)
                            N -= ersteH(ib) ? Currency(1) : kHalb;
                    }
                    if (N < Currency())
                        N = Currency();
                    P = vl;
                    vomVorgaenger = true;
                } else if (uebernahme) {
                    W[abAnlagewert_Anfang] = awKateg();
                    rec.fGWG_BewReserve = bool(kat.fMitBewertungsreserve);
                    // Cost and book value are given and the accumulated depreciation follows from
                    // them: 1000.00 less 400.00 is 600.00.
                    W[abAbschr_Anfang] = W[abAnlagewert_Anfang] - W[abBuchwert_Anfang];
                    // Fills the opening relief from the category when none is there, so a relief
                    // that was entered stays.
                    if (mitSteuerbeg && W[abSteuerbeg_Anfang].zero()) {
                        W[abSteuerbeg_Anfang] = steuerbegKateg();
                        if (!A.IstImport && sa == saVorzeitig)
                            W[abBewResSteuerbeg_Anfang] = steuerbegKateg();
                    }
                    if (VO) {
                        W[abSteuerbeg_Anfang] = {};
                        W[abBewResSteuerbeg_Anfang] = {};
                    }
                } else {
                    // A newly acquired asset has no history, so every opening amount is zero and
                    // its values enter as additions of the half in which it was acquired.
                    for (TAfaBewegBetrag b : {abAnlagewert_Anfang, abBuchwert_Anfang, abAbschr_Anfang, abSteuerbeg_Anfang, abFbIGBetrag_Anfang,
                                              abBewResGwg_Anfang, abBewResSubv_Anfang, abBewResInvP_Anfang, abBewResSteuerbeg_Anfang,
                                              abBewResStille_Anfang, abStille_Rueck_Anfang, abSubventionen_Anfang, abSubventionenInvP_Anfang})
                        W[b] = {};
                    rec.fGWG_BewReserve = false;
                    B sumr;
                    for (auto& r : K.StilleRueckListe())
                        if (r->Live())
                            sumr += B {Currency(r->Record()->fBetrag_1), Currency(r->Record()->fBetrag_2)};
                    const bool h1 = ersteH(anschaffung);
                    W[h1 ? abStille_Rueck_Zugang1 : abStille_Rueck_Zugang2] = sumr;
                    W[abBewResStille_Zugang1] = h1 ? sumr : B {};
                    W[abBewResStille_Zugang2] = h1 ? B {} : sumr;
                    W[abBewResSteuerbeg_Zugang1] = {};
                    W[abBewResSteuerbeg_Zugang2] = {};
                    // With fVorztgAfaOhneBewRes nothing is entered here: the relief is added to
                    // the second half's depreciation instead, in the year of putting into service.
                    if (!kat.fVorztgAfaOhneBewRes && mitSteuerbeg) {
                        W[h1 ? abSteuerbeg_Zugang1 : abSteuerbeg_Zugang2] = steuerbegKateg();
                        if (sa == saVorzeitig)
                            W[h1 ? abBewResSteuerbeg_Zugang1 : abBewResSteuerbeg_Zugang2] = steuerbegKateg();
                    }
                    W[abFbIGBetrag_Zugang1] = h1 ? fbigKateg() : B {};
                    W[abFbIGBetrag_Zugang2] = h1 ? B {} : fbigKateg();
                }
            } else if (P) {
                // The opening values are the closing values of the previous record, which is
                // complete at this point. That is why a change in one year is carried through all
                // the years after it.
                Werte p;
                p.lies(*P->AnlagegutBewegung());
                W[abFbIGBetrag_Zugang1] = {};
                W[abFbIGBetrag_Zugang2] = {};
                rec.fGWG_BewReserve = bool(kat.fMitBewertungsreserve);
                W[abAnlagewert_Anfang] = p.AW_Ende();
                W[abBuchwert_Anfang] = p.BW_Ende();
                // With a second write-up in this year, the relief, subsidy and related reserve
                // openings are not carried over, and the stored ones stay in force.
                if (W[abAbschr_Zuschr2].zero()) {
                    W[abSteuerbeg_Anfang] = p.gEnde(abSteuerbeg_Anfang);
                    W[abBewResSteuerbeg_Anfang] = p.rEnde(abBewResSteuerbeg_Anfang);
                    W[abBewResSubv_Anfang] = p.rEnde(abBewResSubv_Anfang);
                    W[abBewResInvP_Anfang] = p.rEnde(abBewResInvP_Anfang);
                    W[abSubventionen_Anfang] = p.gEnde(abSubventionen_Anfang);
                    W[abSubventionenInvP_Anfang] = p.gEnde(abSubventionenInvP_Anfang);
                }
                W[abFbIGBetrag_Anfang] = p.gEnde(abFbIGBetrag_Anfang);
                W[abBewResGwg_Anfang] = p.rEnde(abBewResGwg_Anfang);
                W[abBewResStille_Anfang] = p.rEnde(abBewResStille_Anfang);
                W[abStille_Rueck_Anfang] = p.gEnde(abStille_Rueck_Anfang);
                if (Q && MandantDivEinstellung && MandantDivEinstellung->LEuroUmstellung()
                    && MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() == int32_t(rec.fBuchungsjahr_ID)) {
                    // The changeover year opens with euro values converted from the book values.
                    W[abBuchwert_Anfang].e = euroAus(W[abBuchwert_Anfang].p);
                    W[abAnlagewert_Anfang].e = euroAus(W[abAnlagewert_Anfang].p);
                    // Derived from the two converted values so that cost less book value still
                    // gives the accumulated depreciation in euro to the cent; converting it by
                    // itself could be off by a rounding.
                    W[abAbschr_Anfang] = W[abAnlagewert_Anfang] - W[abBuchwert_Anfang];
                } else {
                    W[abAbschr_Anfang] = p.Abschr_Ende();
                }
            }
            // 6. useful life
            bool lebensdauer = vomVorgaenger;
            if (!lebensdauer) {
                // An additional investment runs on the remaining life of its main asset.
                TAfaAnlagegutKategMgr* hk = hauptKateg();
                TAfaAnlagegutBewMgr* w = hk ? hk->GetAnlagegutBewegungBj(&F) : nullptr;
                if (w && w->DataMode != dmRemove) {
                    // Taken from the main asset's record of the same year, so the main asset has
                    // to be calculated before its additional investments.
                    N = Currency(w->AnlagegutBewegung()->fRestNutzungsdauer);
                    rec.fRestNutzungsdauer = N;
                    rec.SAbschreibungsart_Nr(w->AnlagegutBewegung()->LAbschreibungsart_Nr());
                    if (L != start && !softMode && P) {
                        rec.fNutzungsdauer = Currency(P->AnlagegutBewegung()->fNutzungsdauer);
                        rec.fAbschreibungsprozent = Currency(P->AnlagegutBewegung()->fAbschreibungsprozent);
                    }
                    lebensdauer = true;
                }
            }
            if (!lebensdauer && !softMode && A.Nachfolger() && anl.fUmbuchungsjahr_ID != 0 && anl.fUmbuchungsjahr_ID == F.fID) {
                // The transfer year takes the life of the category on the new account.
                if (TAfaAnlagegutKategMgr* nk = A.Nachfolger()->GetAnlagegutKategMgrID(kat.fAFA_Kategorie_ID)) {
                    TAnlagegutKateg& nr = *nk->AnlagegutKategorie();
                    rec.fNutzungsdauer = Currency(nr.fGesamtNutzungsdauer);
                    rec.fAbschreibungsprozent = Currency(nr.fAbschreibungsprozent);
                    rec.SAbschreibungsart_Nr(nr.LAbschreibungsart_Nr());
                    // The start year keeps its stored remaining life. Any later year receives the
                    // life that the previous year left in N.
                    if (L == start)
                        N = Currency(rec.fRestNutzungsdauer);
                    else
                        rec.fRestNutzungsdauer = N;
                    lebensdauer = true;
                }
            }
            // The life was already settled by the predecessor, the main asset or the transfer, so
            // this branch does nothing on purpose.
            if (lebensdauer) {
            } else if (L == start || softMode) {
                N = Currency(rec.fRestNutzungsdauer);
            } else {
                // The usual case for later years: life, rate and method follow from the previous
                // year. An individual method is not passed on, because its amounts belong to the
                // one year they were entered for.
                rec.fRestNutzungsdauer = N;
                if (P) {
                    TAnlagegutBeweg& pr = *P->AnlagegutBewegung();
                    rec.fAbschreibungsprozent = Currency(pr.fAbschreibungsprozent);
                    if (pr.LAbschreibungsart_Nr() != aaIndividuell)
                        rec.SAbschreibungsart_Nr(pr.LAbschreibungsart_Nr());
                    rec.fNutzungsdauer = Currency(pr.fNutzungsdauer);
                }
            }
            const TAbschreibungsart art0 = rec.LAbschreibungsart_Nr();
            // 7. acquisition
            for (TAfaBewegBetrag b : {abAnlagewert_Zugang1, abAnlagewert_Zugang2, abBewResGwg_Zugang1, abBewResGwg_Zugang2})
                W[b] = {};
            // The acquisition cost is an addition in the year that contains the acquisition date.
            // In the years before and after it, the additions stay zero.
            if (inF(anschaffung)) {
                const bool h1 = ersteH(anschaffung);
                W[h1 ? abAnlagewert_Zugang1 : abAnlagewert_Zugang2] = awKateg();
                if (kat.fMitBewertungsreserve)
                    W[h1 ? abBewResGwg_Zugang1 : abBewResGwg_Zugang2] = awKateg();
            }
            // With the individual method the amounts are input and must survive the recalculation.
            // The other methods start from zero, because the steps below add to these entries.
            if (art0 != aaIndividuell) {
                W[abAbschr_Aktuell1_Alleine] = {};
                W[abAbschr_Aktuell2_Alleine] = {};
            }
            for (TAfaBewegBetrag b : {abBuchwert_Abgang0, abBuchwert_Abgang1, abBuchwert_Abgang2, abAnlagewert_Abgang0,
                                      abAnlagewert_Abgang1, abAnlagewert_Abgang2})
                W[b] = {};
            // 8. events of the year in date order
            E.clear();
            int nr = 0;
            // Events are collected from the whole transfer chain, since a disposal or subsidy
            // recorded on a predecessor affects the same year here.
            for (TAfaAnlagegutKategMgr* k : kette()) {
                for (auto& t : k->TeilwertabgangListe())
                    if (t->Live() && inF(t->Record()->LDatum())) {
                        E.push_back({t->Record()->LDatum(), ++nr, t.get(), nullptr});
                        D = true;
                    }
                for (auto& s : k->SubventionListe())
                    if (s->Live() && inF(A.SubventDatum(s->Record()->LDatum())))
                        E.push_back({A.SubventDatum(s->Record()->LDatum()), ++nr, nullptr, s.get()});
            }
            std::stable_sort(E.begin(), E.end(), [](const Ereignis& a, const Ereignis& b) {
                const QDate da = a.datum.ToDate(), db = b.datum.ToDate();
                // Compared by day, so a time of day has no influence. Events of one day keep the
                // order of collection, which puts a category's disposals before its subsidies.
                return da != db ? da < db : a.nr < b.nr;
            });
            // 9. disposals without depreciation
            auto auffrischen = [&](TTeilwertAbgang& t) {
                // Brings a disposal in line with the cost on its date. A total disposal takes the
                // amount now present, even if the cost was changed since it was recorded, and an
                // amount equal to the full cost counts as complete. This writes to the disposal
                // record in memory.
                const B full = anlagewertAm(t.LDatum());
                const bool eq = cmp(full) == cmp(betrag(t));
                if (eq || t.fTotalabgang) {
                    t.fBetrag_1 = full.p;
                    t.fBetrag_2 = full.e;
                }
                return eq;
            };
            for (const Ereignis& ev : E) {
                if (!ev.abgang)
                    continue;
                TTeilwertAbgang& t = *ev.abgang->Record();
                // The amount is refreshed before it is added up, and each one added lowers the
                // value that the next event of the year finds through W.
                auffrischen(t);
                if (t.fOhneAbschreibung)
                    W[abAnlagewert_Abgang0] += betrag(t);
            }
            W[abAbschr_Abgang0] = {};
            if (!W[abAnlagewert_Abgang0].zero() && W[abAnlagewert_Anfang].p != Currency()) {
                // The book value leaves in proportion to the cost. From a cost of 1000.00 with a
                // book value of 600.00, a disposal of 250.00 takes 150.00 of book value and 100.00
                // of accumulated depreciation.
                W[abBuchwert_Abgang0] = mulRatio(W[abAnlagewert_Abgang0], W[abBuchwert_Anfang].p, W[abAnlagewert_Anfang].p);
                W[abAbschr_Abgang0] = W[abAnlagewert_Abgang0] - W[abBuchwert_Abgang0];
            }
            // 10. resets
            if (L != erste || uebernahme) {
                for (TAfaBewegBetrag b : {abSteuerbeg_Zugang1, abSteuerbeg_Zugang2, abBewResSteuerbeg_Zugang1, abBewResSteuerbeg_Zugang2})
                    W[b] = {};
            }
            for (TAfaBewegBetrag b : {abSubventionen_Zugang1, abSubventionen_Abgang1, abSubventionen_Zugang2, abSubventionen_Abgang2,
                                      abSubventionenInvP_Zugang1, abSubventionenInvP_Abgang1, abSubventionenInvP_Zugang2,
                                      abSubventionenInvP_Abgang2, abBewResSubv_Zugang1, abBewResSubv_Zugang2, abBewResInvP_Zugang1,
                                      abBewResInvP_Zugang2, abFbIGBetrag_Abgang1, abFbIGBetrag_Abgang2})
                W[b] = {};
            // 11. subsidies and disposals with depreciation
            {
                // Running balances as of the event being handled, so that a disposal takes its
                // share of the subsidies granted up to its date and not of later ones.
                B SUB = W[abSubventionen_Anfang], INV = W[abSubventionenInvP_Anfang];
                B BASE = W[abAnlagewert_Anfang] + W[abAnlagewert_Zugang1] - W[abAnlagewert_Abgang0];
                bool zweiteHaelfteBegonnen = false;
                for (const Ereignis& ev : E) {
                    if (ev.subvention) {
                        TSubvention& s = *ev.subvention->Record();
                        const TDateTime d = ev.datum;
                        const bool inv = s.fInvPraemie;
                        const B bt = betrag(s);
                        if (ersteH(d) && d >= F.LVon_Datum()) {
                            W[inv ? abSubventionenInvP_Zugang1 : abSubventionen_Zugang1] += bt;
                            W[inv ? abBewResInvP_Zugang1 : abBewResSubv_Zugang1] += bt;
                        } else if (TAfaManager::IstImZweitenHalbjahr(F, d)) {
                            W[inv ? abSubventionenInvP_Zugang2 : abSubventionen_Zugang2] += bt;
                            W[inv ? abBewResInvP_Zugang2 : abBewResSubv_Zugang2] += bt;
                        }
                        (inv ? INV : SUB) += bt;
                        continue;
                    }
                    TTeilwertAbgang& t = *ev.abgang->Record();
                    if (t.fOhneAbschreibung)
                        continue;
                    // Refreshed a second time, because the disposals booked earlier in this loop
                    // have meanwhile lowered the cost.
                    const bool eq = auffrischen(t);
                    const bool h1 = ersteH(t.LDatum());
                    if (h1) {
                        W[abAnlagewert_Abgang1] += betrag(t);
                    } else {
                        // Additions of the second half join the base once, before the first
                        // disposal of that half.
                        if (!zweiteHaelfteBegonnen) {
                            BASE += W[abAnlagewert_Zugang2];
                            zweiteHaelfteBegonnen = true;
                        }
                        W[abAnlagewert_Abgang2] += betrag(t);
                    }
                    // With a subsidy of 100.00 and a base of 1000.00 a disposal of 250.00 takes
                    // 25.00. The balances go on as 75.00 and 750.00, so a further 250.00 takes
                    // 25.00 again.
                    const long double R = ratio(cmp(betrag(t)), cmp(BASE));
                    const B subAnteil = mulF(SUB, R), invAnteil = mulF(INV, R);
                    // The subsidy itself is booked out for complete disposals and where the
                    // disposal asks for it. The running balances drop either way, so the shares of
                    // later disposals stay right.
                    if (eq || t.fTotalabgang || t.fSubventionAbgang) {
                        W[h1 ? abSubventionen_Abgang1 : abSubventionen_Abgang2] += subAnteil;
                        W[h1 ? abSubventionenInvP_Abgang1 : abSubventionenInvP_Abgang2] += invAnteil;
                    }
                    SUB -= subAnteil;
                    INV -= invAnteil;
                    BASE -= betrag(t);
                }
            }
            // 12. a low-value item leaving at once
            if (kat.fGWG && kat.fGWGSofortAbgang) {
                // The whole cost leaves in the year's closing half.
                if (F.LAfaModus_Nr() == amGanzjaehrig)
                    W[abAnlagewert_Abgang2] += W.AW_Ende();
                else
                    W[abAnlagewert_Abgang1] += W.AW_HJ();
            }
            // 13. sign, book-value additions
            S = cmp(awKateg()) >= Currency() ? 1 : -1;
            // rHJ() subtracts the first-half disposals of the reserves, so they have to be zero
            // before the consumption is computed. reserveAnteile(1) enters them later.
            for (TAfaBewegBetrag b : {abBewResStille_Abgang1, abBewResGwg_Abgang1, abBewResSteuerbeg_Abgang1, abBewResSubv_Abgang1,
                                      abBewResInvP_Abgang1, abBuchwert_Zugang1, abBuchwert_Zugang2})
                W[b] = {};
            if (inF(anschaffung))
                W[ersteH(anschaffung) ? abBuchwert_Zugang1 : abBuchwert_Zugang2] = awKateg();
            // 14. first half-year
            U = Currency();
            const bool gwgOhneRes = kat.fGWG && !kat.fMitBewertungsreserve;
            const bool monatsgenauKat = kat.fMonatsgenau;
            {
                TAbschreibungsart art = rec.LAbschreibungsart_Nr();
                // These methods work on the cost, which stays the same from year to year. The
                // others work on the book value, which falls with each half.
                const bool vomAnlagewert = art == aaLinearAnlage || art == aaLinearProzent || art == aaIndividuell;
                const B base = vomAnlagewert ? W[abAnlagewert_Anfang] + W[abAnlagewert_Zugang1] - W[abAnlagewert_Abgang0]
                                             : W.BW_AnfMZ() + W[abBuchwert_Zugang1] - W[abBuchwert_Abgang0];
                const Currency pz = Currency(rec.fAbschreibungsprozent);
                const Currency nd = Currency(rec.fNutzungsdauer);
                B amt;
                if (F.LAfaModus_Nr() != amKeine && ersteH(ib)) {
                    if (!gwgOhneRes) {
                        // Declining balance goes over to linear once linear gives more: at the
                        // latest in the last year of the remaining life.
                        if (art == aaDegressiv && (N <= Currency(1) || (pz > Currency() && N * pz < k100))) {
                            // With 20 % and 4 years left, 4 * 20 is 80, below 100: linear gives 25
                            // % a year and is the larger. The new method is saved in the record,
                            // so the second half and the following years stay linear.
                            art = aaLinear;
                            rec.SAbschreibungsart_Nr(aaLinear);
                        }
                        switch (art) {
                        // Half-yearly share of the remaining life: 1000.00 with 5 years left is
                        // 1000.00 / 10 = 100.00. The month-exact branch has entered its amounts
                        // already and returns zero.
                        case aaLinear:
                            amt = monatsgenauKat ? monatsgenau(false, rec, N)
                                                 : (N == Currency() ? B {} : mulDiv(base, Currency::Scale, __int128(N.Raw()) * 2));
                            break;
                        case aaDegressiv:
                            amt = monatsgenauKat ? monatsgenau(false, rec) : mulDiv(base, pz.Raw(), __int128(k100.Raw()) * 2);
                            break;
                        case aaLinearAnlage:
                            amt = monatsgenauKat ? monatsgenau(false, rec)
                                                 : (nd == Currency() ? B {} : mulDiv(base, Currency::Scale, __int128(nd.Raw()) * 2));
                            break;
                        case aaLinearProzent: amt = mulDiv(base, pz.Raw(), __int128(k100.Raw()) * 2); break;
                        default: break;
                        }
                        U += kHalb;
                    } else {
                        U += kHalb;
                        // A low-value item without a reserve is written off within the year: half
                        // now and the rest in the second half, or everything at once when the year
                        // has a single half. If it also leaves at once, U is set to N so that no
                        // life remains.
                        if (F.LAfaModus_Nr() == amGanzjaehrig)
                            amt = mulDiv(base, 1, 2);
                        else {
                            amt = base;
                            if (kat.fGWGSofortAbgang)
                                U = N;
                        }
                    }
                    if (art != aaIndividuell)
                        W[abAbschr_Aktuell1_Alleine] += amt;
                }
            }
            // Without a rate or a life the method depreciates nothing. The check for the end of
            // depreciation is then skipped, since it could write off a value or round it although
            // no depreciation is running.
            auto rateNull = [&]() {
                switch (rec.LAbschreibungsart_Nr()) {
                case aaLinear: return Currency(rec.fRestNutzungsdauer) == Currency();
                case aaDegressiv:
                case aaLinearProzent: return Currency(rec.fAbschreibungsprozent) == Currency();
                case aaLinearAnlage: return Currency(rec.fNutzungsdauer) == Currency();
                default: return false;
                }
            };
            // 16. end of depreciation in the first half
            if (rec.LAbschreibungsart_Nr() != aaIndividuell && !rateNull()) {
                // Built without abBuchwert_Abgang1, because for the half-yearly methods partial
                // disposals are applied after the depreciation of the full holding.
                const B av = W.BW_AnfMZ() + W[abBuchwert_Zugang1] - W[abBuchwert_Abgang0];
                endeDerAfa(abAbschr_Aktuell1_Alleine, av, av - W.Akt1(), false);
            }
            // 17. first-half reserves
            reserven1(rec);
            // 18. first-half partial disposals
            {
                const B avb = W[abAnlagewert_Anfang] + W[abAnlagewert_Zugang1] - W[abAnlagewert_Abgang0];
                if (cmp(avb) != Currency()) {
                    Currency pre;
                    for (auto& t : K.TeilwertabgangListe())
                        if (t->Live() && TAfaManager::IstImErstenHalbjahr(F, t->Record()->LDatum()) && t->Record()->LDatum() < ib)
                            pre = cmp(betrag(*t->Record()));
                    // R is the share of the cost that leaves in this half. RP is the part of it
                    // that left before the asset was put into service and so must not carry any
                    // depreciation.
                    const long double R = ratio(cmp(W[abAnlagewert_Abgang1]), cmp(avb));
                    const long double RP = ratio(pre, cmp(W[abAnlagewert_Abgang1]));
                    if (R != 0) {
                        // monatsgenau() has already booked the book value leaving at each disposal
                        // date, so this would take it a second time.
                        if (!monatsgenauKat) {
                            // The book value that leaves: the value without the disposals that
                            // already left without depreciation.
                            const B vor = W.BW_AnfMZ() + W[abBuchwert_Zugang1] - W[abBuchwert_Abgang0] - mulF(W.Akt1(), 1.0L - RP);
                            W[abBuchwert_Abgang1] = mulF(vor, R);
                            W[abAbschr_Aktuell1_Alleine] = mulF(W.Akt1(), 1.0L - RP * R);
                            // Limits what leaves to the opening value while some cost remains.
                            // With 100.00 opening and 105.00 computed, h is 5.00 and 100.00
                            // leaves. With exactly 100.00 computed, h becomes the memo value,
                            // which then stays with the asset.
                            B h = W[abBuchwert_Abgang1] - W.BW_AnfMZ();
                            if (h.p <= memo().p)
                                h += memo();
                            const bool gleich = (h.p <= Currency()) == (W.BW_AnfMZ().p <= Currency());
                            if (W.AW_HJ().p != Currency() && gleich)
                                W[abBuchwert_Abgang1] -= h;
                        }
                        reserveAnteile(1, R);
                    }
                }
            }
            // 19. end of life of a low-value item in the first half
            if (kat.fGWG && !kat.fGWGSofortAbgang && Currency(kat.fGesamtNutzungsdauer) != Currency(1) && N <= kHalb
                && F.LAfaModus_Nr() == amGanzjaehrig)
                W[abAnlagewert_Abgang1] += W.AW_HJ();
            // 20.
            W[abAbschr_Abgang1] = W[abAnlagewert_Abgang1].zero() ? B {} : W[abAnlagewert_Abgang1] - W[abBuchwert_Abgang1];
            // 21. second half-year
            {
                // Read again, because the first half may have changed declining balance to linear.
                const TAbschreibungsart art = rec.LAbschreibungsart_Nr();
                const bool vomAnlagewert = art == aaLinearAnlage || art == aaLinearProzent || art == aaIndividuell;
                B base = vomAnlagewert ? W.AW_HJ() + W[abAnlagewert_Zugang2] : W.BW_HJ() + W[abBuchwert_Zugang2];
                const Currency pz = Currency(rec.fAbschreibungsprozent);
                const Currency nd = Currency(rec.fNutzungsdauer);
                if (F.LAfaModus_Nr() == amGanzjaehrig && cmp(base) != Currency() && ib <= F.LBis_Datum()) {
                    B amt;
                    if (kat.fGWG && kat.fGWGSofortAbgang) {
                        if (N == Currency(1))
                            U += ersteH(ib) ? kHalb : Currency(1);
                        // The item leaves at once, so all that is left is depreciated in this
                        // half.
                        amt = base;
                    } else if (!gwgOhneRes) {
                        const B a0 = base;
                        // The first half has used part of the life and lowered the base, and the
                        // two balance out: 1000.00 over 5 years gives 100.00, then 900.00 over 4.5
                        // years gives 100.00 again. With no life remaining the whole base is
                        // taken.
                        const Currency rem = N - U;
                        switch (art) {
                        case aaLinear:
                            if (monatsgenauKat)
                                amt = monatsgenau(true, rec, rem);
                            else if (N == Currency())
                                amt = {};
                            else if (rem == Currency())
                                amt = base;
                            else
                                amt = mulDiv(base, Currency::Scale, __int128(rem.Raw()) * 2);
                            break;
                        case aaDegressiv:
                            // Declining balance works on the value at the start of the year, so
                            // the first half's depreciation goes back into the base. a0 keeps the
                            // value without it for the yearly rounding below.
                            base += W.Akt1();
                            amt = monatsgenauKat ? monatsgenau(true, rec) : mulDiv(base, pz.Raw(), __int128(k100.Raw()) * 2);
                            break;
                        case aaLinearAnlage:
                            amt = monatsgenauKat ? monatsgenau(true, rec)
                                                 : (nd == Currency() ? B {} : mulDiv(base, Currency::Scale, __int128(nd.Raw()) * 2));
                            break;
                        case aaLinearProzent: amt = mulDiv(base, pz.Raw(), __int128(k100.Raw()) * 2); break;
                        default: break;
                        }
                        // Year rounding: the second half takes the year's amount less the first.
                        const bool datev = K.AFA_Kategorie() && K.AFA_Kategorie()->fDATEV_Runden;
                        // Two rounded halves can miss the rounded year. A cost of 999.99 over 3
                        // years gives 166.67 per half, 333.34 together, while the year is 333.33;
                        // the second half becomes 166.66. This is applied when both halves came
                        // out equal, as they do in an undisturbed year.
                        if (MandantDivEinstellung && MandantDivEinstellung->LAFA_BuchwertRundung_AufJAHR() && !datev
                            && amt.p != Currency() && amt.p == W.Akt1().p) {
                            B jahr;
                            bool hat = true;
                            switch (art) {
                            case aaDegressiv: jahr = mulDiv(a0 + W.Akt1(), pz.Raw(), k100.Raw()); break;
                            case aaLinearAnlage: jahr = nd == Currency() ? B {} : mulDiv(a0, Currency::Scale, nd.Raw()); break;
                            case aaLinearProzent: jahr = mulDiv(a0, pz.Raw(), k100.Raw()); break;
                            case aaLinear: jahr = rem == Currency() ? a0 : mulDiv(a0, Currency::Scale, rem.Raw()); break;
                            default: hat = false; break;
                            }
                            if (hat)
                                amt = jahr - W.Akt1();
                        }
                        U += kHalb;
                    } else {
                        // The second part of a low-value item: what the first half left over is
                        // taken completely.
                        amt = base;
                        U += kHalb;
                    }
                    if (art != aaIndividuell) {
                        W[abAbschr_Aktuell2_Alleine] += amt;
                        if (VO)
                            W[abAbschr_Aktuell2_Alleine] += steuerbegKateg();
                        const bool datev = K.AFA_Kategorie() && K.AFA_Kategorie()->fDATEV_Runden;
                        if (MandantDivEinstellung2 && MandantDivEinstellung2->LAFAaufEURrunden() && !datev) {
                            // Raises the year's depreciation to the next whole unit. 333.33 rounds
                            // to 333, x is -0.33 and becomes 0.67, which gives 334.00; 333.60 gets
                            // 0.40 and also ends at 334.00. The second half takes the difference
                            // if it has an amount, otherwise the first; with neither there is
                            // nothing to adjust.
                            const B jahr = W.Akt1() + W[abAbschr_Aktuell2_Alleine];
                            auto ganz = [](Currency x) {
                                return MulDivRound(x, 1, 1, 0);
                            };
                            B x {ganz(jahr.p) - jahr.p, ganz(jahr.e) - jahr.e};
                            const TAfaBewegBetrag ziel = !W[abAbschr_Aktuell2_Alleine].zero() ? abAbschr_Aktuell2_Alleine
                                : !W.Akt1().zero()                                             ? abAbschr_Aktuell1_Alleine
                                                                                               : abAnzahl;
                            if (ziel != abAnzahl) {
                                if (x.p < Currency())
                                    x += B {Currency(1), Currency(1)};
                                W[ziel] += x;
                            }
                        }
                    }
                }
            }
            // 22.
            if (kat.fGWG && Currency(rec.fNutzungsdauer) == Currency())
                rec.fNutzungsdauer = Currency(1);
            // 24. end of depreciation in the second half
            if (rec.LAbschreibungsart_Nr() != aaIndividuell && !rateNull()) {
                // Runs after all additions to the second half, so the relief and the rounding are
                // also held to the book value that is available.
                const B av = W.BW_HJ() + W[abBuchwert_Zugang2];
                endeDerAfa(abAbschr_Aktuell2_Alleine, av, av - W[abAbschr_Aktuell2_Alleine], true);
            }
            // 25. second-half reserves
            reserven2(rec);
            // 26. second-half partial disposals
            {
                const B avb = W.AW_HJ() + W[abAnlagewert_Zugang2];
                long double R = 0, RP = 0;
                if (cmp(avb) != Currency()) {
                    Currency pre;
                    for (auto& t : K.TeilwertabgangListe())
                        if (t->Live() && TAfaManager::IstImZweitenHalbjahr(F, t->Record()->LDatum()) && t->Record()->LDatum() < ib)
                            pre = cmp(betrag(*t->Record()));
                    R = ratio(cmp(W[abAnlagewert_Abgang2]), cmp(avb));
                    RP = ratio(pre, cmp(W[abAnlagewert_Abgang2]));
                }
                if (R != 0) {
                    if (!monatsgenauKat) {
                        // The same split as in the first half, starting from the half-year value.
                        // The corrections are taken off as well, so the part that leaves is
                        // measured on the value after them.
                        const B vor = W.BW_HJ() + W[abBuchwert_Zugang2] - mulF(W[abAbschr_Aktuell2_Alleine], 1.0L - RP) - W.Korr();
                        W[abBuchwert_Abgang2] = mulF(vor, R);
                        W[abAbschr_Aktuell2_Alleine] = mulF(W[abAbschr_Aktuell2_Alleine], 1.0L - RP * R);
                        B h = W[abBuchwert_Abgang2] - W.BW_HJ();
                        if (h.p < memo().p)
                            h += memo();
                        const bool gleich = (h.p <= Currency()) == (W.BW_HJ().p <= Currency());
                        if (W.AW_Ende().p != Currency() && gleich)
                            W[abBuchwert_Abgang2] -= h;
                    }
                    reserveAnteile(2, R);
                }
            }
            // 27.
            W[abAbschr_Abgang2] = W[abAnlagewert_Abgang2].zero() ? B {} : W[abAnlagewert_Abgang2] - W[abBuchwert_Abgang2];
            // 28.
            N -= U;
            // The life is exhausted at zero. A negative value would otherwise enter the next year
            // as a divisor.
            if (N < Currency())
                N = Currency();
            // 29. end of life of a low-value item at the year's end
            if (kat.fGWG && !kat.fGWGSofortAbgang && Currency(kat.fGesamtNutzungsdauer) != Currency(1) && N == Currency()) {
                if (F.LAfaModus_Nr() == amGanzjaehrig) {
                    W[abAnlagewert_Abgang2] += W.AW_Ende();
                    // The cost leaving has just grown, so the depreciation leaving with it is
                    // worked out again from the new amount.
                    W[abAbschr_Abgang2] = W[abAnlagewert_Abgang2].zero() ? B {} : W[abAnlagewert_Abgang2] - W[abBuchwert_Abgang2];
                } else {
                    W[abAnlagewert_Abgang1] += W.AW_HJ();
                    W[abAbschr_Abgang1] = W[abAnlagewert_Abgang1].zero() ? B {} : W[abAnlagewert_Abgang1] - W[abBuchwert_Abgang1];
                }
            }
            // Makes the year's result visible in the record. The next pass reads it through P, and
            // additional investments look at it for their own year.
            W.schreibe(rec);
        }
        // Stop rules.
        if (Q && anl.fUmbuchungsjahr_ID != 0 && anl.fUmbuchungsjahr_ID == F.fID) {
            // The asset ends on this account with the transfer year; the successor continues
            // below.
            umgebucht = true;
            break;
        }
        if (onlyOne)
            break;
        if (kat.fMitBewertungsreserve) {
            // An item with a valuation reserve goes on after its cost has left, until the reserve
            // is consumed.
            if (W.rEnde(abBewResGwg_Anfang).zero())
                break;
        } else if (W.AW_Ende().zero() && (!W.Abschr_Abgang().zero() || D)) {
            break;
        }
        // An additional investment ends with its main asset.
        if (TAfaAnlagegutKategMgr* hk = hauptKateg()) {
            TAfaAnlagegutBewMgr* w = hk->GetAnlagegutBewegungBj(&F);
            // Without a year of the main asset, or after its total disposal, there is nothing left
            // for the additional investment to follow.
            if (!w || w->AbgangsArt == aaTotalabgang)
                break;
        }
        // The next later fiscal year, or a projected year after the latest one. Projected
        // years are rebuilt by every run and never written.
        {
            const TBuchungsjahr* naechstes = nullptr;
            // The search stops for good once the run has entered projected years. jahre is sorted,
            // so the first year that starts after the current one is the next, even if there is a
            // gap between them.
            if (Q)
                for (const auto& j : jahre)
                    if (j->LVon_Datum() > F.LBis_Datum()) {
                        naechstes = j.get();
                        break;
                    }
            if (naechstes) {
                F.CopyDataFrom(const_cast<TBuchungsjahr*>(naechstes));
            } else {
                softMode = false;
                if (woFuture || budget <= 0)
                    break;
                // Taken before F is changed, since all three new dates depend on it. After a year
                // ending on 31 December the projected year runs from 1 January to 31 December with
                // 30 June as its half-year date.
                const TDateTime von = F.LBis_Datum() + 1.0;
                if (Q)
                    F.SAfaModus_Nr(amGanzjaehrig);
                // Projected years are twelve months long and in full-year mode. The mode is set on
                // leaving the last real year and stays in F for the projected years that follow.
                F.SVon_Datum(von);
                F.SBis_Datum(incYear(von, 1) - 1.0);
                F.SHalbjahresdatum(incMonth(von, 6) - 1.0);
                F.fID = 0;
                Q = false;
                --budget;
            }
        }
        ++M;
        P = L;
    }
ende:
    if (!onlyOne) {
        // Records behind the last year handled belong to a longer earlier calculation. Those
        // already stored are marked for removal, the others are dropped from the list. Going
        // backwards keeps the remaining positions valid while entries are erased.
        const int behind = letzterIndex < 0 ? start->MyIndex : letzterIndex;
        for (int i = int(liste.size()) - 1; i > behind; --i) {
            TAfaAnlagegutBewMgr* m = liste[size_t(i)].get();
            if (m->DataMode == dmUpdate || m->DataMode == dmRemove)
                m->DataMode = dmRemove;
            else
                liste.erase(liste.begin() + i);
        }
        K.Renumber();
    }
    // An additional investment goes along when its main asset was transferred.
    if (umgebucht && A.istZusatzinvestition() && !A.Nachfolger()) {
        // The main asset has moved to a new account while this investment has no successor yet. It
        // is transferred with the main asset's transfer year and account, and stays where it is if
        // that year cannot be read.
        TAfaManager* h = static_cast<TAfaZusatzinvestitionMgr&>(A).Owner();
        if (h && h->Nachfolger()) {
            TBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4});
            bj.SetKeyID(h->Anlagegut()->fUmbuchungsjahr_ID);
            bj.GetPB()->Curr();
            TSachkonto sk;
            sk.GetPB()->SetStatusFilter({4});
            sk.SetKeyID(h->Nachfolger()->Anlagegut()->fSachkonto_ID);
            sk.GetPB()->Curr();
            if (bj.GetPB()->status() == 0) {
                bj.FreePrivatePB();
                A.Umbuchen(&bj, sk.GetPB()->status() == 0 ? &sk : nullptr);
            }
        }
    }
    // The successor continues from this asset's last year.
    if (TAfaManager* nf = A.Nachfolger()) {
        // The last year is final at this point, so the successor can take it as its opening. The
        // successor's own run then goes on to the next asset of the chain, until one has no
        // successor.
        TAfaAnlagegutBewMgr* l = K.GetLetzteBewegung();
        TAfaAnlagegutKategMgr* o = nf->GetAnlagegutKategMgrID(kat.fAFA_Kategorie_ID);
        if (l && o) {
            TAfaAnlagegutBewMgr* first = o->GetErsteBewegung();
            if (!first) {
                auto m = std::make_unique<TAfaAnlagegutBewMgr>(o);
                TAnlagegutBeweg r;
                r.Init();
                // The successor's first record starts as a copy of the last year here and loses
                // the ID, so it is stored as a row of its own. Where the last year is a
                // projection, the copy stays one as well.
                r.Assign(l->AnlagegutBewegung());
                r.ClearAutoIncs();
                r.fID = 0;
                m->SAnlagegutBewegung(&r);
                m->RealBj = l->DataMode != dmNothing;
                m->SBuchungsjahr(l->Buchungsjahr());
                m->SetAfterLoadBewegung(l->AfterLoadBewegung());
                m->DataMode = l->DataMode != dmNothing ? dmInsert : dmNothing;
                o->AnlagegutBewListe().push_back(std::move(m));
                o->Renumber();
                first = o->AnlagegutBewListe().back().get();
            }
            o->NeuberechnungAb(first, softMode, onlyOne, woCurr0, woFuture);
            // Set after the successor's run, because that run resets transfer marks and may change
            // the list. The first record is therefore looked up again instead of reusing the
            // pointer from before.
            l->AnlagegutBewegung()->SIstUmbuchenWeg(true);
            l->UmbuchungNachfolger = o->GetErsteBewegung();
            if (l->UmbuchungNachfolger) {
                l->UmbuchungNachfolger->AnlagegutBewegung()->SIstUmbuchenZu(true);
                l->UmbuchungNachfolger->UmbuchungVorgaenger = l;
            }
        }
    }
    if (!onlyOne) {
        // Only an asset's first year can be one the asset came in by a transfer.
        for (size_t i = 1; i < liste.size(); ++i) {
            liste[i]->AnlagegutBewegung()->SIstUmbuchenZu(false);
            liste[i]->UmbuchungVorgaenger = nullptr;
        }
        // Comes last, because additional investments take life, method and end of depreciation
        // from this asset's records, which are now complete. They get the softMode the caller
        // asked for.
        A.SyncZusatzinvestitionnenAb(start, softMode0);
    }
}

} // namespace

// Entry point for recalculating this category from the start record onwards. Without a start
// record, category or asset it returns without changing anything. Each call has its own Rechner,
// so the nested run for a successor does not disturb the state of the run that started it.
void TAfaAnlagegutKategMgr::NeuberechnungAb(TAfaAnlagegutBewMgr* start, bool softMode, bool onlyOne, bool woCurr, bool woFuture)
{
    if (!start || !fAnlagegutKateg || !fOwner->Anlagegut())
        return;
    Rechner r(*this);
    r.lauf(start, softMode, onlyOne, woCurr, woFuture);
}
