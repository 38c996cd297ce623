/*
 * Serves the amounts of a fixed asset's yearly depreciation movement: stored amounts come from the
 * record's field pairs, derived ones from a table of formulas evaluated on first read and cached.
 * Betrag is the way in for readers; it applies the reserve view and the printing rules for
 * transferred assets and otherwise falls through to roh, which fills the cache through berechne,
 * whose operands come from roh or Betrag again. Changes to stored amounts must be followed by
 * ClearCache, or derived values stay stale. Interest and transfer-in amounts live outside that
 * clearing and are dropped separately when the record changes rows. The rest adds, compares and
 * zeroes whole movements and exposes the amounts as properties.
 */
#include "datamodel/records/DMandantKlAnlageBeweg.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Describes one amount by its name and the prefix of its field pair. An empty feld marks a derived
// amount, and the loops over stored amounts skip it.
struct AfaBewegInfo {
    const char* name;
    const char* feld;
};

#define AFA_INFO_S(N, F) {#N, #F},
#define AFA_INFO_D(N) {#N, ""},
// The table is indexed directly by TAfaBewegBetrag, so the entries of AFA_BEWEG_BETRAEGE must
// stand in the same order as the enum values.
const AfaBewegInfo afaBewegInfos[abAnzahl] = {AFA_BEWEG_BETRAEGE(AFA_INFO_S, AFA_INFO_D)};
#undef AFA_INFO_S
#undef AFA_INFO_D

// One operand of a derived amount: added (+1) or taken off (-1), read from its cache or as its
// getter returns it (only there can the printing rules change a derived value).
struct AfaTerm {
    TAfaBewegBetrag b;
    // berechne ignores the sign of a formula's first term, because that term is simply copied as
    // the starting value. Each formula therefore has to begin with an added amount.
    int vorzeichen;
    bool alsGeliefert = false;
};

AfaTerm afaPlus(TAfaBewegBetrag b) { return {b, 1}; }
AfaTerm afaMinus(TAfaBewegBetrag b) { return {b, -1}; }

// The formulas of the derived amounts outside the interest and reserve-view groups.
const std::vector<AfaTerm>& afaFormel(TAfaBewegBetrag b)
{
    // Built once on the first call. An amount without a definition keeps an empty formula, which
    // berechne reports by its Assert.
    static const std::vector<std::vector<AfaTerm>> formeln = [] {
        std::vector<std::vector<AfaTerm>> f(abAnzahl);
        // Only the terms are recorded here; operands are resolved when the amount is read. A
        // formula may therefore use another derived amount wherever that one is defined, as long
        // as no amount depends on itself.
        auto def = [&](TAfaBewegBetrag b, std::initializer_list<AfaTerm> terme) { f[b] = terme; };
        // The groups whose derived values follow one pattern: opening, additions and disposals
        // per half-year, and for the reserves their use per half-year.
        auto gruppe = [&](TAfaBewegBetrag anfang, bool reserve) {
            // The members are addressed by their distance from the opening, so the enum must keep
            // each group contiguous and in exactly the order listed below. Inserting a member
            // shifts the meaning of all that follow it.
            const int o = anfang;
            auto m = [&](int i) { return TAfaBewegBetrag(o + i); };
            if (!reserve) {
                // Anfang, Zugang1, Abgang1, Zugang2, Abgang2, Zugang, Abgang, Ende, Halbjahr
                def(m(5), {afaPlus(m(1)), afaPlus(m(3))});
                def(m(6), {afaPlus(m(2)), afaPlus(m(4))});
                // With opening 100, additions 20 and 10 and disposals 5 and 15, the half-year
                // value is 100 + 20 - 5 = 115 and the closing value, which builds on it, 115 + 10
                // - 15 = 110.
                def(m(8), {afaPlus(m(0)), afaPlus(m(1)), afaMinus(m(2))});
                def(m(7), {afaPlus(m(8)), afaPlus(m(3)), afaMinus(m(4))});
            } else {
                // Anfang, Zugang1, Abgang1, Verbrauch1, Zugang2, Abgang2, Verbrauch2, Zugang,
                // Abgang, Verbrauch, Ende, Halbjahr
                def(m(7), {afaPlus(m(1)), afaPlus(m(4))});
                def(m(8), {afaPlus(m(2)), afaPlus(m(5))});
                def(m(9), {afaPlus(m(3)), afaPlus(m(6))});
                // Use reduces a reserve just as a disposal does. Opening 100, addition 20,
                // disposal 5 and use 15 give 100 at half-year; a second half with 10, 5 and 25
                // then closes at 80.
                def(m(11), {afaPlus(m(0)), afaPlus(m(1)), afaMinus(m(2)), afaMinus(m(3))});
                def(m(10), {afaPlus(m(11)), afaPlus(m(4)), afaMinus(m(5)), afaMinus(m(6))});
            }
        };
        for (TAfaBewegBetrag g : {abSteuerbeg_Anfang, abFbIGBetrag_Anfang, abStille_Rueck_Anfang, abSubventionen_Anfang,
                                  abSubventionenInvP_Anfang})
            gruppe(g, false);
        for (TAfaBewegBetrag g : {abBewResGwg_Anfang, abBewResSubv_Anfang, abBewResInvP_Anfang,
                                  abBewResSteuerbeg_Anfang, abBewResStille_Anfang})
            gruppe(g, true);

        def(abAnlagewert_Zugang, {afaPlus(abAnlagewert_Zugang1), afaPlus(abAnlagewert_Zugang2)});
        def(abAnlagewert_Abgang,
            {afaPlus(abAnlagewert_Abgang0), afaPlus(abAnlagewert_Abgang1), afaPlus(abAnlagewert_Abgang2)});
        // Abgang0 is taken off together with the first half-year's disposals, so it already lowers
        // the half-year value and must not be subtracted again in the closing value.
        def(abAnlagewert_Halbjahr, {afaPlus(abAnlagewert_Anfang), afaPlus(abAnlagewert_Zugang1),
                                    afaMinus(abAnlagewert_Abgang0), afaMinus(abAnlagewert_Abgang1)});
        def(abAnlagewert_Ende,
            {afaPlus(abAnlagewert_Halbjahr), afaPlus(abAnlagewert_Zugang2), afaMinus(abAnlagewert_Abgang2)});

        def(abAbschr_Zuschr, {afaPlus(abAbschr_Zuschr1), afaPlus(abAbschr_Zuschr2)});
        def(abAbschr_Korr, {afaPlus(abAbschr_Korr1), afaPlus(abAbschr_Korr2)});
        def(abAbschr_Abgang, {afaPlus(abAbschr_Abgang0), afaPlus(abAbschr_Abgang1), afaPlus(abAbschr_Abgang2)});
        // The write-ups are read through Betrag, so they count as zero while a transferred-away
        // asset is printed. The cached result keeps the printing state of its first read until the
        // cache is cleared.
        def(abAbschr_AnfangMitZuschr, {afaPlus(abAbschr_Anfang), {abAbschr_Zuschr, -1, true}});
        def(abAbschr_Aktuell1, {afaPlus(abAbschr_Aktuell1_Alleine)});
        // The corrections of both half-years count as depreciation of the second one.
        def(abAbschr_Aktuell2, {afaPlus(abAbschr_Aktuell2_Alleine), afaPlus(abAbschr_Korr1), afaPlus(abAbschr_Korr2)});
        // With 50 alone in each half-year and corrections of 10 and -5, Aktuell1 is 50, Aktuell2
        // is 55 and this total 105, while abAbschr_Aktuell_Alleine stays at 100.
        def(abAbschr_Aktuell, {afaPlus(abAbschr_Aktuell1), afaPlus(abAbschr_Aktuell2)});
        def(abAbschr_Aktuell_Alleine, {afaPlus(abAbschr_Aktuell1_Alleine), afaPlus(abAbschr_Aktuell2_Alleine)});
        def(abAbschr_Halbjahr, {afaPlus(abAbschr_AnfangMitZuschr), afaMinus(abAbschr_Abgang0),
                                afaMinus(abAbschr_Abgang1), afaPlus(abAbschr_Aktuell1)});
        def(abAbschr_Ende, {afaPlus(abAbschr_Halbjahr), afaMinus(abAbschr_Abgang2), afaPlus(abAbschr_Aktuell2)});

        // The write-ups enter with the opposite sign to abAbschr_AnfangMitZuschr: what leaves the
        // accumulated depreciation raises the book value, so the sum of the two is unaffected.
        def(abBuchwert_AnfangMitZuschr, {afaPlus(abBuchwert_Anfang), {abAbschr_Zuschr, 1, true}});
        def(abBuchwert_Zugang, {afaPlus(abBuchwert_Zugang1), afaPlus(abBuchwert_Zugang2)});
        def(abBuchwert_Abgang, {afaPlus(abBuchwert_Abgang0), afaPlus(abBuchwert_Abgang1), afaPlus(abBuchwert_Abgang2)});
        // Opening 1000, write-ups 20, an addition of 100 and first-half depreciation of 60 give
        // 1060. With second-half depreciation of 55 and no other movement the closing book value
        // is 1005.
        def(abBuchwert_Halbjahr, {afaPlus(abBuchwert_AnfangMitZuschr), afaPlus(abBuchwert_Zugang1),
                                  afaMinus(abBuchwert_Abgang0), afaMinus(abBuchwert_Abgang1),
                                  afaMinus(abAbschr_Aktuell1)});
        def(abBuchwert_Ende, {afaPlus(abBuchwert_Halbjahr), afaPlus(abBuchwert_Zugang2), afaMinus(abBuchwert_Abgang2),
                              afaMinus(abAbschr_Aktuell2)});
        return f;
    }();
    return formeln[b];
}

// Both tests rely on the enum keeping these groups contiguous, with Anfang first and Halbjahr
// last.
bool afaIstZinsen(TAfaBewegBetrag b) { return b >= abAnlagewert_Zinsen_Anfang && b <= abAnlagewert_Zinsen_Halbjahr; }
bool afaIstBewRes(TAfaBewegBetrag b) { return b >= abBewRes_Anfang && b <= abBewRes_Halbjahr; }

// The asset-value member an interest amount copies.
TAfaBewegBetrag afaZinsenQuelle(TAfaBewegBetrag b)
{
    // Indexed by the distance from abAnlagewert_Zinsen_Anfang, so the order must match the
    // interest members of the enum. Abgang0 has no entry of its own but is contained in the copied
    // disposal total, half-year and closing values.
    static const TAfaBewegBetrag quelle[] = {abAnlagewert_Anfang,  abAnlagewert_Zugang1, abAnlagewert_Abgang1,
                                            abAnlagewert_Zugang2, abAnlagewert_Abgang2, abAnlagewert_Zugang,
                                            abAnlagewert_Abgang,  abAnlagewert_Ende,    abAnlagewert_Halbjahr};
    return quelle[b - abAnlagewert_Zinsen_Anfang];
}

// Openings and the book-value additions are blank on the register of an asset that received a
// transfer; the asset-value additions show what came in by the transfer.
bool afaIstZuZeile(TAfaBewegBetrag b)
{
    // An amount listed here also escapes the blanking for transferred-away assets, because Betrag
    // decides it before it looks at istUmbuchenWeg.
    switch (b) {
    case abAnlagewert_Anfang:
    case abBuchwert_Anfang:
    case abAbschr_Anfang:
    case abSteuerbeg_Anfang:
    case abFbIGBetrag_Anfang:
    case abBewResGwg_Anfang:
    case abBewResSubv_Anfang:
    case abBewResInvP_Anfang:
    case abBewResSteuerbeg_Anfang:
    case abBewResStille_Anfang:
    case abStille_Rueck_Anfang:
    case abSubventionen_Anfang:
    case abSubventionenInvP_Anfang:
    case abBuchwert_AnfangMitZuschr:
    case abAbschr_AnfangMitZuschr:
    case abBuchwert_Zugang1:
    case abBuchwert_Zugang2:
    case abBuchwert_Zugang:
    case abAnlagewert_Zugang1:
    case abAnlagewert_Zugang2:
    case abAnlagewert_Zugang:
        return true;
    default:
        return false;
    }
}

// The offsets of the 164 amount fields in table order: all book-currency fields, then all
// secondary-currency fields.
const std::vector<uint16_t>& afaBetragsFelder()
{
    // Worked out once from the table layout, so later additions and comparisons of movements need
    // no name lookups.
    static const std::vector<uint16_t> offsets = [] {
        const TLayoutDesc& d = TBaseAnlagegutBeweg::Layout();
        std::vector<QByteArray> namen;
        for (const AfaBewegInfo& i : afaBewegInfos)
            if (*i.feld)
                namen.push_back(QByteArray(i.feld));
        std::vector<uint16_t> o;
        for (const char* suffix : {"_1", "_2"})
            for (int f = 0; f < d.fieldCount; ++f) {
                const QByteArray n(d.fields[f].name);
                if (d.fields[f].kind != TLayoutKind::Curr || !n.endsWith(suffix))
                    continue;
                // The length check together with the suffix test makes this an exact match:
                // Anlagewert_Anfang_1 belongs to the prefix Anlagewert_Anfang and not to a shorter
                // prefix that begins the same way.
                for (const QByteArray& name : namen)
                    if (n.size() == name.size() + 2 && n.startsWith(name)) {
                        o.push_back(d.fields[f].offset);
                        break;
                    }
            }
        return o;
    }();
    return offsets;
}

// Amounts are handled as their raw 64-bit integers, so adding and comparing involve no rounding.
// The memcpy also works at offsets that are not aligned for an int64_t.
int64_t afaLeseRoh(const uint8_t* data, uint16_t offset)
{
    int64_t v;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

void afaSchreibeRoh(uint8_t* data, uint16_t offset, int64_t v) { std::memcpy(data + offset, &v, sizeof v); }

} // namespace

TAnlagegutBeweg::~TAnlagegutBeweg() = default;

const char* TAnlagegutBeweg::BetragName(TAfaBewegBetrag b) { return afaBewegInfos[b].name; }
// Returns an empty string for a derived amount, which has no fields of its own.
const char* TAnlagegutBeweg::BetragFeld(TAfaBewegBetrag b) { return afaBewegInfos[b].feld; }

// Returns the amount without the printing rules, filling the cache on first use. The object stays
// owned by the record, and the pointer is valid only until that cache entry is reset.
TbetragRec* TAnlagegutBeweg::roh(TAfaBewegBetrag b)
{
    // The interest amounts of a movement follow its asset's flag as the asset stands in memory; a
    // sum keeps what was added into it.
    if (afaIstZinsen(b) && OnGetIstZinsen && !fZinsenAddiert) {
        const int8_t ist = OnGetIstZinsen() ? 1 : 0;
        if (ist != fZinsenMit) {
            // The cached copies were made under the other flag value, as real amounts or as zeros,
            // so all of them must go before the next read.
            for (int z = abAnlagewert_Zinsen_Anfang; z <= abAnlagewert_Zinsen_Halbjahr; ++z)
                fCache[size_t(z)].reset();
            fZinsenMit = ist;
        }
    }
    if (!fCache[b]) {
        if (BetragGespeichert(b)) {
            auto r = std::make_unique<TbetragRec>();
            r->ReadFromRecord(*this, QString(), QString::fromLatin1(BetragFeld(b)));
            fCache[b] = std::move(r);
        } else {
            fCache[b].reset(berechne(b));
        }
    }
    return fCache[b].get();
}

// Computes a derived amount as a new object that the caller takes over. Reserve-view amounts never
// get here, because Betrag branches off to bewRes first.
TbetragRec* TAnlagegutBeweg::berechne(TAfaBewegBetrag b)
{
    if (afaIstZinsen(b)) {
        // Reading the source through Betrag lets the interest lines follow the printing rules of
        // the asset value. Without the asset's interest flag the copy is set to zero.
        auto kopie = Betrag(afaZinsenQuelle(b))->CreateCopy();
        if (!GetIstZinsen())
            kopie->SetZero();
        return kopie.release();
    }
    const std::vector<AfaTerm>& formel = afaFormel(b);
    Assert(!formel.empty(), QStringLiteral("TAnlagegutBeweg: kein abgeleiteter Betrag"));
    std::unique_ptr<TbetragRec> r;
    for (const AfaTerm& t : formel) {
        // The operand still belongs to the cache, which is why the first one is copied: adding
        // into it directly would change the amount it came from.
        TbetragRec* op = t.alsGeliefert ? Betrag(t.b) : roh(t.b);
        if (!r)
            r = op->CreateCopy();
        else if (t.vorzeichen > 0)
            r->Addition(op);
        else
            r->Subtraktion(op);
    }
    return r.release();
}

// Gives the additions received by transfer in one half-year, or a zero amount when none were
// added. A later addition goes on top of that zero.
TbetragRec* TAnlagegutBeweg::zugangNachUmbuchung(int halbjahr)
{
    auto& z = halbjahr == 1 ? fAnlagewert_ZugangNachUmbuchung1 : fAnlagewert_ZugangNachUmbuchung2;
    if (!z) {
        z = std::make_unique<TbetragRec>();
        z->ReadFromRecord(*this, QString(),
                          QString::fromLatin1(BetragFeld(halbjahr == 1 ? abAnlagewert_Zugang1 : abAnlagewert_Zugang2)));
        z->SetZero();
    }
    return z.get();
}

TbetragRec* TAnlagegutBeweg::bewRes(TAfaBewegBetrag b)
{
    // The position within the group, 0 for the opening up to 11 for the half-year value; the same
    // position is then read from the selected reserve group.
    const int m = b - abBewRes_Anfang;
    // The members of a reserve group lie in the same order as those of the selected view.
    auto aus = [&](TAfaBewegBetrag anfang) { return Betrag(TAfaBewegBetrag(anfang + m)); };
    switch (BewResModus) {
    case 0:
        CalcBewResSum();
        return fBewResSum[size_t(m)].get();
    case 1:
        return aus(abBewResStille_Anfang);
    case 2:
        return aus(abBewResGwg_Anfang);
    case 3:
        return aus(abBewResSteuerbeg_Anfang);
    case 4:
        return aus(abBewResSubv_Anfang);
    case 6:
        // Mode 6 shows two groups as one: a closing value of 30 in the first and 20 in the second
        // appears as 50.
        return aus(abBewResSubv_Anfang)->AdditionRec(aus(abBewResInvP_Anfang));
    default:
        return aus(abBewResInvP_Anfang);
    }
}

void TAnlagegutBeweg::CalcBewResSum()
{
    // The twelve sums are built in one go and reset together in ClearCache, so the first one tells
    // whether they exist.
    if (fBewResSum[0])
        return;
    for (int m = 0; m < 12; ++m) {
        // Derived members are added up like the stored ones. This is consistent because their
        // formulas only add and subtract, so the sum of the closing values equals the closing
        // value of the sums.
        auto summe = Betrag(TAfaBewegBetrag(abBewResStille_Anfang + m))->CreateCopy();
        for (TAfaBewegBetrag g : {abBewResGwg_Anfang, abBewResSteuerbeg_Anfang, abBewResSubv_Anfang, abBewResInvP_Anfang})
            summe->Addition(Betrag(TAfaBewegBetrag(g + m)));
        fBewResSum[size_t(m)] = std::move(summe);
    }
}

// Returns an amount as it is to be shown. The checks run in a fixed order: reserve view, then
// plain values when not printing, then the transfer-in rules, then the transfer-away rules. The
// returned object is borrowed and must not be freed.
TbetragRec* TAnlagegutBeweg::Betrag(TAfaBewegBetrag b)
{
    if (afaIstBewRes(b))
        return bewRes(b);
    // Interest amounts skip the rules below because berechne already took their source through
    // them.
    if (!printing || afaIstZinsen(b))
        return roh(b);
    if (afaIstZuZeile(b)) {
        if (!istUmbuchenZu)
            return roh(b);
        if (b == abAnlagewert_Zugang1)
            return zugangNachUmbuchung(1);
        if (b == abAnlagewert_Zugang2)
            return zugangNachUmbuchung(2);
        if (b == abAnlagewert_Zugang) {
            if (!fAnlagewert_ZugangNachUmbuchung) {
                fAnlagewert_ZugangNachUmbuchung = zugangNachUmbuchung(1)->CreateCopy();
                fAnlagewert_ZugangNachUmbuchung->Addition(zugangNachUmbuchung(2));
            }
            return fAnlagewert_ZugangNachUmbuchung.get();
        }
        // All blank amounts share this one object, so changing the returned value would show up in
        // every other blank amount of the record.
        return EmptyResult();
    }
    if (!istUmbuchenWeg)
        return roh(b);
    // Of the amounts not listed in afaIstZuZeile, only the half-year asset value remains visible
    // for a transferred-away asset. It counts additions received by transfer in place of the
    // ordinary first-half additions: 1000 + 200 - 300 in disposals gives 900.
    if (b == abAnlagewert_Halbjahr) {
        if (!fAnlagewert_HalbjahrNachUmbuchung) {
            auto h = roh(abAnlagewert_Anfang)->CreateCopy();
            if (fAnlagewert_ZugangNachUmbuchung1)
                h->Addition(fAnlagewert_ZugangNachUmbuchung1.get());
            h->Subtraktion(roh(abAnlagewert_Abgang0));
            h->Subtraktion(roh(abAnlagewert_Abgang1));
            fAnlagewert_HalbjahrNachUmbuchung = std::move(h);
        }
        return fAnlagewert_HalbjahrNachUmbuchung.get();
    }
    return EmptyResult();
}

// Writes a stored amount into its field pair; a derived one is refused with an exception, since it
// has no field to hold it. The value must not be null.
void TAnlagegutBeweg::SetzeBetrag(TAfaBewegBetrag b, const TbetragRec* value)
{
    if (!BetragGespeichert(b))
        throw EValidationViolation(QStringLiteral("Der Betrag %1 ist abgeleitet und kann nicht gesetzt werden")
                                       .arg(QString::fromLatin1(BetragName(b))));
    value->SaveToRecord(*this, QString(), QString::fromLatin1(BetragFeld(b)));
    // The new value may be an operand of several derived amounts, and those would otherwise keep
    // their old results.
    ClearCache();
}

// Accumulates rather than replaces: 100 followed by 50 gives 150. The first value is copied, so
// the caller keeps ownership of what it passes in.
void TAnlagegutBeweg::addZugangNachUmbuchung(std::unique_ptr<TbetragRec>& halbjahr, const TbetragRec* value)
{
    if (halbjahr)
        halbjahr->Addition(value);
    else
        halbjahr = value->CreateCopy();
    // The sum and the half-year value after the transfer are rebuilt on their next read.
    fAnlagewert_ZugangNachUmbuchung.reset();
    fAnlagewert_HalbjahrNachUmbuchung.reset();
}

void TAnlagegutBeweg::AddAnlagewert_ZugangNachUmbuchung1(const TbetragRec* value)
{
    addZugangNachUmbuchung(fAnlagewert_ZugangNachUmbuchung1, value);
}

void TAnlagegutBeweg::AddAnlagewert_ZugangNachUmbuchung2(const TbetragRec* value)
{
    addZugangNachUmbuchung(fAnlagewert_ZugangNachUmbuchung2, value);
}

bool TAnlagegutBeweg::GetIstZinsen()
{
    // The callback takes precedence over the stored asset, so a change of the flag that has not
    // been saved yet can already take effect.
    if (OnGetIstZinsen)
        return OnGetIstZinsen();
    if (fAnlagegut_Kateg_ID == 0)
        return false;
    // The movement knows only its category record, so the flag is reached in two steps, category
    // record and then asset. If either cannot be read, the answer is false.
    TBaseAnlagegutKateg kateg;
    kateg.GetPB()->SetStatusFilter({4});
    kateg.SetKeyID(fAnlagegut_Kateg_ID);
    kateg.GetPB()->Curr();
    if (kateg.GetPB()->status() != 0 || kateg.fAnlagegut_ID == 0)
        return false;
    TBaseAnlagegut anlage;
    anlage.GetPB()->SetStatusFilter({4});
    anlage.SetKeyID(kateg.fAnlagegut_ID);
    anlage.GetPB()->Curr();
    return anlage.GetPB()->status() == 0 && bool(anlage.fIstZinsen);
}

// Drops what can be rebuilt from the fields. Pointers obtained earlier from Betrag for these
// amounts are no longer valid afterwards.
void TAnlagegutBeweg::ClearCache()
{
    // The interest amounts survive: a sum record adds each movement's own into them.
    for (int b = 0; b < abAnzahl; ++b)
        if (!afaIstZinsen(TAfaBewegBetrag(b)))
            fCache[size_t(b)].reset();
    for (auto& s : fBewResSum)
        s.reset();
}

void TAnlagegutBeweg::dropZinsenUndUmbuchung(bool mitUmbuchung)
{
    for (int b = abAnlagewert_Zinsen_Anfang; b <= abAnlagewert_Zinsen_Halbjahr; ++b)
        fCache[size_t(b)].reset();
    fZinsenAddiert = false;
    // -1 means the flag has not been asked yet; it differs from both 0 and 1, so the next read
    // through the callback always takes the flag afresh.
    fZinsenMit = -1;
    if (!mitUmbuchung)
        return;
    fAnlagewert_ZugangNachUmbuchung1.reset();
    fAnlagewert_ZugangNachUmbuchung2.reset();
    fAnlagewert_ZugangNachUmbuchung.reset();
    fAnlagewert_HalbjahrNachUmbuchung.reset();
}

TDDEnum* TAnlagegutBeweg::LAbschreibungsart()
{
    return RecEnumRel(this, rAnlagegutBewegAbschreibungsart, fAbschreibungsart_ID);
}

// No value is stored as -1 here, unlike the record references below, which use 0 for none.
void TAnlagegutBeweg::SAbschreibungsart(TDDEnum* value) { fAbschreibungsart_ID = value ? value->d.Id : -1; }

TAnlagegutKateg* TAnlagegutBeweg::LAnlagegut_Kateg()
{
    return qklayout::RelToOne<TAnlagegutKateg>(this, rAnlagegutBewegAnlagegut_Kateg, fAnlagegut_Kateg_ID, 0);
}

void TAnlagegutBeweg::SAnlagegut_Kateg(TBaseAnlagegutKateg* value) { fAnlagegut_Kateg_ID = value ? value->fID : 0; }

TBuchungsjahr* TAnlagegutBeweg::LBuchungsjahr()
{
    return qklayout::RelToOne<TBuchungsjahr>(this, rAnlagegutBewegBuchungsjahr, fBuchungsjahr_ID, 0);
}

void TAnlagegutBeweg::SBuchungsjahr(TBaseBuchungsjahr* value) { fBuchungsjahr_ID = value ? value->fID : 0; }

// Turns this record into a running sum by adding the stored amounts of another movement.
void TAnlagegutBeweg::AdditionBetraege(TAnlagegutBeweg& afaBew)
{
    // Each movement's interest amounts are judged by its own asset, before the fields are summed.
    for (int b = abAnlagewert_Zinsen_Anfang; b <= abAnlagewert_Zinsen_Halbjahr; ++b) {
        TbetragRec* dazu = afaBew.Betrag(TAfaBewegBetrag(b));
        // Betrag hands out the cached object itself, so the addition stays in the cache. If this
        // record holds 100 with the flag and the other 50 without it, the interest amount stays
        // 100 while the asset value becomes 150. Summing the fields first would make it a copy of
        // 150.
        Betrag(TAfaBewegBetrag(b))->Addition(dazu);
    }
    // From now on roh no longer reacts to the flag, which would throw the accumulated interest
    // amounts away.
    fZinsenAddiert = true;
    uint8_t* ziel = GetDataPtr();
    const uint8_t* quelle = afaBew.GetDataPtr();
    for (uint16_t o : afaBetragsFelder())
        afaSchreibeRoh(ziel, o, afaLeseRoh(ziel, o) + afaLeseRoh(quelle, o));
    ClearCache();
}

// Compares both currencies of the stored amounts only; derived amounts follow from these. Interest
// and transfer-in amounts take no part.
bool TAnlagegutBeweg::EqualsBetraege(TAnlagegutBeweg& afaBew)
{
    const uint8_t* a = GetDataPtr();
    const uint8_t* b = afaBew.GetDataPtr();
    for (uint16_t o : afaBetragsFelder())
        if (afaLeseRoh(a, o) != afaLeseRoh(b, o))
            return false;
    return true;
}

// Tells whether the same asset has equal amounts for the same fiscal year in another depreciation
// category. A missing row at any step of the search counts as not equal.
bool TAnlagegutBeweg::EqualsBetraegeKateg(TBaseAFAKategorie& afaKategorie)
{
    // A movement without its category row has no counterpart in another category.
    if (fAnlagegut_Kateg_ID == 0)
        return false;
    TBaseAnlagegutKateg eigene;
    eigene.GetPB()->SetStatusFilter({4});
    eigene.SetKeyID(fAnlagegut_Kateg_ID);
    eigene.GetPB()->Curr();
    if (eigene.GetPB()->status() != 0)
        return false;
    TBaseAnlagegutKateg kateg;
    kateg.GetPB()->SetStatusFilter({4});
    // The path leads from this movement's category record to the asset, from there to the asset's
    // record in the other category, and then to that record's movement of the same year.
    kateg.SetKeyAnlagegutKategorie(eigene.fAnlagegut_ID, afaKategorie.fID);
    kateg.GetPB()->Curr();
    if (kateg.GetPB()->status() != 0)
        return false;
    TAnlagegutBeweg andere;
    andere.GetPB()->SetStatusFilter({4});
    andere.SetKeyBuchungsjahr(kateg.fID, fBuchungsjahr_ID);
    andere.GetPB()->Curr();
    return andere.GetPB()->status() == 0 && EqualsBetraege(andere);
}

// Zeroes one set of stored amounts in both currencies. With Anfang set only the openings are
// cleared and nurHJ2 has no effect; otherwise the openings are kept and either all other amounts
// or just those of the second half-year are cleared.
void TAnlagegutBeweg::NulleBetraege(bool Anfang, bool nurHJ2)
{
    // Field members by half-year: openings end in "Anfang", the second half-year's in "2".
    uint8_t* data = GetDataPtr();
    const TLayoutDesc& d = Layout();
    for (const AfaBewegInfo& info : afaBewegInfos) {
        if (!*info.feld)
            continue;
        const QByteArray feld(info.feld);
        const bool istAnfang = feld.endsWith("Anfang");
        // The field prefix decides, not the amount's name. With Anfang false and nurHJ2 true, a
        // prefix ending in 2 is cleared while one ending in 1 or 0 is kept.
        const bool hj2 = !istAnfang && feld.endsWith('2');
        const bool nullen = Anfang ? istAnfang : (!istAnfang && (hj2 || !nurHJ2));
        if (!nullen)
            continue;
        for (int f = 0; f < d.fieldCount; ++f) {
            const QByteArray n(d.fields[f].name);
            if (n == feld + "_1" || n == feld + "_2")
                afaSchreibeRoh(data, d.fields[f].offset, 0);
        }
    }
    ClearCache();
}

TbetragRec* TAnlagegutBeweg::EmptyResult()
{
    // Built on first use as well: a record that is only read never runs Init.
    if (!fEmptyResult) {
        fEmptyResult = std::make_unique<TbetragRec>();
        fEmptyResult->ReadFromRecord(*this, QString(), QStringLiteral("Anlagewert_Anfang"));
        fEmptyResult->SetZero();
    }
    return fEmptyResult.get();
}

void TAnlagegutBeweg::Init()
{
    TBaseAnlagegutBeweg::Init();
    EmptyResult();
}

// Besides the cached values this resets the printing switches and the reserve view, so a reused
// record does not start with the display rules of its previous use.
void TAnlagegutBeweg::CleanUp()
{
    fEmptyResult.reset();
    ClearCache();
    dropZinsenUndUmbuchung(true);
    printing = istUmbuchenWeg = istUmbuchenZu = false;
    BewResModus = 0;
    TBaseAnlagegutBeweg::CleanUp();
}

// The printing switches and BewResModus are left as they are, so one record can step through many
// rows under the same display rules.
void TAnlagegutBeweg::BeforeStateChange()
{
    ClearCache();
    // Interest and transfer-in amounts belong to the row: a record that moves to another row
    // must not show the old row's values. A copy into this record keeps the transfer-in amounts,
    // to which the source adds its own.
    dropZinsenUndUmbuchung(!fInAssign);
    TBaseAnlagegutBeweg::BeforeStateChange();
}

// Copies the movement but adds the transfer-in amounts to those of the target: a target with 100
// that receives a source with 50 ends up with 150.
void TAnlagegutBeweg::AssignTo(TPersistent* dest)
{
    auto* d = dynamic_cast<TAnlagegutBeweg*>(dest);
    if (!d) {
        TBaseAnlagegutBeweg::AssignTo(dest);
        return;
    }
    if (fAnlagewert_ZugangNachUmbuchung1)
        d->AddAnlagewert_ZugangNachUmbuchung1(fAnlagewert_ZugangNachUmbuchung1.get());
    if (fAnlagewert_ZugangNachUmbuchung2)
        d->AddAnlagewert_ZugangNachUmbuchung2(fAnlagewert_ZugangNachUmbuchung2.get());
    // The flag must be set before the base copy, because a state change of the target during that
    // copy would otherwise discard the amounts just added.
    d->fInAssign = true;
    try {
        TBaseAnlagegutBeweg::AssignTo(dest);
    } catch (...) {
        // Left set after a failure, the flag would let the target carry its transfer-in amounts
        // over to the next row.
        d->fInAssign = false;
        throw;
    }
    d->fInAssign = false;
}

void TAnlagegutBeweg::AfterInsert(int16_t status)
{
    TBaseAnlagegutBeweg::AfterInsert(status);
    UpdateLetztesDatum(fBuchungsjahr_ID, true);
}

void TAnlagegutBeweg::AfterUpdate(int16_t status)
{
    TBaseAnlagegutBeweg::AfterUpdate(status);
    // A changed movement changes the year's register as much as a new one does.
    if (status == 0)
        UpdateLetztesDatum(fBuchungsjahr_ID, true);
}

void TAnlagegutBeweg::AfterRemove(int16_t status)
{
    TBaseAnlagegutBeweg::AfterRemove(status);
    // The year is taken from the record itself, so its fields must still hold the removed row's
    // values at this point.
    UpdateLetztesDatum(fBuchungsjahr_ID, true);
}

// Property paths reach the relations and every amount (named with the suffix "_Rec") by these
// names; the stored amounts are writable.
#define AFA_PP_S(N, F) QK_PP_BETRAG_RW(TAnlagegutBeweg, #N "_Rec", L##N, S##N),
// Derived amounts get no setter, in line with SetzeBetrag: Anlagewert_Zugang_Rec can only be read,
// while Anlagewert_Zugang1_Rec can also be written.
#define AFA_PP_D(N) QK_PP_BETRAG(TAnlagegutBeweg, #N "_Rec", L##N),
// The list expands to L and S accessors by name, so an amount added to AFA_BEWEG_BETRAEGE needs
// the matching getter on the class, and a stored one the setter too.
QK_DEFINE_CLASS_EX(TAnlagegutBeweg, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Abschreibungsart", RecPPType<TDDEnum>(), QK_GETOBJ(TAnlagegutBeweg, LAbschreibungsart),
         QK_SETOBJ(TAnlagegutBeweg, TDDEnum, SAbschreibungsart)},
        QK_PP_REF(TAnlagegutBeweg, Anlagegut_Kateg, TAnlagegutKateg, fAnlagegut_Kateg_ID),
        QK_PP_REF(TAnlagegutBeweg, Buchungsjahr, TBuchungsjahr, fBuchungsjahr_ID),
        AFA_BEWEG_BETRAEGE(AFA_PP_S, AFA_PP_D)
    });
});
#undef AFA_PP_S
#undef AFA_PP_D
