// The form fields (Kennzahlen) of the Austrian return form, each a sum over the aggregated items
// of the computation; a field number plus 8000 is the field's correction twin.
#include "app/vat/UVABerechnung.h"

#include <QtCore/QSet>

#include <initializer_list>

namespace {

// Turns the aggregated items of a computation into the values of the form's fields.
// BerechneUVAKennzeichen is the entry point: it sets the current field name, has kennzeichenWert
// split the value by sign between a field and its twin, and confirms the name afterwards. The
// unsplit value comes from feldWert, which maps each field to rates and codes and lets
// SummeUVADetail add up the matching items. Sum fields call back into BerechneUVAKennzeichen, so
// their parts arrive already split. FCurrUVAKennzeichen is shared along the way and decides under
// which field an item is registered.
constexpr int jedeRate = -1;
// These negative values travel in the rate parameter in place of a percentage: every rate, the
// non-standard rates, and the same with 5 counted as standard.
constexpr int andereRate = -2;
constexpr int andereRateMit5 = -3;

// Because of the rounding, 19.6 counts as 20 and is standard, while 9.4 becomes 9 and is not.
bool istStandardRate(Currency satz, bool mit5)
{
    // Rounded to a whole number, half away from zero.
    const int64_t raw = satz.Raw();
    const int64_t ganz = (raw >= 0 ? raw + Currency::Scale / 2 : raw - Currency::Scale / 2) / Currency::Scale;
    for (int r : {7, 10, 12, 13, 16, 19, 20})
        if (ganz == r)
            return true;
    return mit5 && ganz == 5;
}

// Sum fields are exempt from the sign split, since their parts have been through it already. The
// caller passes the number modulo 1000, so a twin is treated like its base field.
bool istSummenFeld(int f)
{
    static const QSet<int> felder{0, 1, 6, 7, 9, 22, 25, 29, 35, 37, 67, 70, 90, 999};
    return felder.contains(f);
}

// Sets a field name for the length of a scope and puts the earlier one back, also on an exception.
class TNameSetzen {
public:
    // The initialisers run before the body, so FVorher holds the old name by the time it is
    // overwritten.
    TNameSetzen(QString& ziel, const QString& name) : FZiel(ziel), FVorher(ziel) { FZiel = name; }
    ~TNameSetzen() { FZiel = FVorher; }
    // A copy would put the old name back a second time, possibly in the middle of another scope.
    TNameSetzen(const TNameSetzen&) = delete;
    TNameSetzen& operator=(const TNameSetzen&) = delete;

private:
    QString& FZiel;
    QString FVorher;
};

} // namespace

// Adds the net base or the tax of the items that match in rate, code and the tax office's nation.
// It also registers every item it counts under the current field name, so a call is more than a
// query.
Currency TUVAData::SummeUVADetail(bool netto, TUmbListArt ula, Currency prozent, int code, TMwstart mwstart)
{
    int selektor = 0;
    if (prozent == Currency(jedeRate))
        selektor = jedeRate;
    else if (prozent == Currency(andereRate))
        selektor = andereRate;
    else if (prozent == Currency(andereRateMit5))
        selektor = andereRateMit5;
    // From here on 5 percent counts as a standard rate, so the other-rates fields leave it out;
    // field 90 picks those items up instead.
    if (selektor == andereRate && vereinnahmt2022())
        selektor = andereRateMit5;
    if (!FParent || !FHausfinanzamt)
        return Currency();
    const QString nation = FHausfinanzamt->LNation_Code().trimmed();
    Currency summe;
    for (const auto& item : FParent->UmbuchungList(ula, mwstart)) {
        bool passt = false;
        // Rates above 31 skip the standard-rate test and go to the other-rates and every-rate
        // fields; a field with a fixed rate does not take them.
        if (item->MwstProzent > Currency(31))
            passt = selektor == andereRate || selektor == andereRateMit5 || selektor == jedeRate;
        else if (selektor == jedeRate)
            passt = true;
        else if (selektor == andereRate)
            passt = !istStandardRate(item->MwstProzent, false);
        else if (selektor == andereRateMit5)
            passt = !istStandardRate(item->MwstProzent, true);
        else
            passt = item->MwstProzent == prozent;
        if (!passt || !item->UVA_Detail)
            continue;
        if (int(item->UVA_Detail->fCode) != code || item->UVA_Detail->LNation_Code().trimmed() != nation)
            continue;
        // An other-rates field names each entry with its own rate.
        const bool eigeneRate = selektor == andereRate || selektor == andereRateMit5;
        FParent->RegistriereUVAKennzeichen(FCurrUVAKennzeichen, item->UVA_Detail->fID, eigeneRate ? item->MwstProzent : prozent);
        summe += UVAWert(netto ? item->Basis : item->MwstBerechnet);
    }
    return summe;
}

// Only the outermost call sets and confirms a name, such as "22B" for the base of field 22 or
// "8065S" for the tax of 8065. A nested call finds the name set and just returns its value, which
// leaves the items registered under the field that was asked for.
Currency TUVAData::BerechneUVAKennzeichen(bool netto, int ukz, TUmbListArt ula)
{
    // The outermost field names what its nested fields contribute.
    if (!FCurrUVAKennzeichen.isEmpty())
        return kennzeichenWert(netto, ukz, ula);
    const QString name = QString::number(ukz) + (netto ? u'B' : u'S');
    TNameSetzen setzen(FCurrUVAKennzeichen, name);
    const Currency v = kennzeichenWert(netto, ukz, ula);
    const int feld = ukz % 1000;
    if (FParent)
        FParent->BestaetigeUVAKennzeichen(feld == 898 || feld == 998 ? name + u'!' : name);
    return v;
}

// Base field and twin start from the same balance, and the sign decides which one shows it. A
// balance of -20 gives 0 on the base field and -20 on the twin. With PlusMinusTrennenBei090 set,
// the base field then shows its ulaPositiv view and the twin its ulaNegativ view.
Currency TUVAData::kennzeichenWert(bool netto, int ukz, TUmbListArt ula)
{
    const int feld = ukz % 1000;
    const int basis = ukz / 1000;
    Currency v = feldWert(netto, ukz, ula);
    // A request for a single sign view is answered unsplit, as is a sum field.
    if (ula != ulaAlle || istSummenFeld(feld))
        return v;
    // 095 is the balance itself: a credit stays negative instead of reading as nothing due.
    if (feld == 27 || feld == 28 || feld == 63 || feld == 67 || feld == 90 || feld == 95)
        return v;
    auto sicht = [&](TUmbListArt s) { return feldWert(netto, feld, s); };
    if (feld == 62) {
        // Reverse sense: input tax to be repaid counts positive on the twin.
        if (basis == 0 && v > Currency())
            v = PlusMinusTrennenBei090 ? sicht(ulaNegativ) : Currency();
        else if (basis == 8)
            v = v <= Currency() ? Currency() : (PlusMinusTrennenBei090 ? sicht(ulaPositiv) : v);
        return v;
    }
    if (basis == 0 && v < Currency())
        v = PlusMinusTrennenBei090 ? sicht(ulaPositiv) : Currency();
    else if (basis == 8)
        v = v >= Currency() ? Currency() : (PlusMinusTrennenBei090 ? sicht(ulaNegativ) : v);
    return v;
}

// Gives the value before any sign split. The number is taken apart first: 8065 is field 65 with
// twin offset 8000. The offset matters only to sum fields built with F; other fields give the same
// value for both numbers.
Currency TUVAData::feldWert(bool netto, int ukz, TUmbListArt ula)
{
    const int feld = ukz % 1000;
    const int twin = (ukz / 1000) * 1000;
    const int j = jahr();
    const bool v2022 = vereinnahmt2022();
    auto S = [&](int rate, std::initializer_list<int> codes, TMwstart art) {
        Currency s;
        for (int c : codes)
            s += SummeUVADetail(netto, ula, Currency(rate), c, art);
        return s;
    };
    auto U = [&](int rate, std::initializer_list<int> codes) { return S(rate, codes, maUmsatzsteuer); };
    auto V = [&](int rate, std::initializer_list<int> codes) { return S(rate, codes, maVorsteuer); };
    // Parts of a sum field: the same field kind (base or twin) over all movements.
    auto F = [&](std::initializer_list<int> felder) {
        Q_ASSERT(ula == ulaAlle);
        Currency s;
        for (int f : felder)
            s += BerechneUVAKennzeichen(netto, twin + f, ulaAlle);
        return s;
    };
    // Fields named with their full number (the correction twins that 067 and 090 collect).
    auto G = [&](std::initializer_list<int> felder) {
        Currency s;
        for (int f : felder)
            s += BerechneUVAKennzeichen(netto, f, ulaAlle);
        return s;
    };
    // In 2020 and 2021 the 5 percent items have fields of their own in 809 and 909, so 898 and 998
    // must not take them as well.
    const int andere = (j == 2020 || j == 2021) ? andereRateMit5 : andereRate;
    switch (feld) {
    // Field 909 joins only in these two years; in others its items may already be inside 998 and
    // would count twice.
    case 0: {
        Currency s = F({922, 929, 925, 935, 937, 998, 906, 907, 11, 12, 15, 16, 17, 18, 19, 20, 21, 38, 52});
        if (j == 2020 || j == 2021)
            s += F({909});
        return s;
    }
    case 1: return F({822, 829, 825, 835, 837, 898, 806, 807, 809});
    case 5: {
        // The other returns contribute their whole field 0, computed on their own records and
        // registered there under field 0.
        Currency s = U(jedeRate, {50});
        for (auto& andereUVA : FAlleAnderenUVA)
            s += andereUVA->UVARecord().BerechneUVAKennzeichen(netto, 0, ulaAlle);
        return s;
    }
    case 6: return F({806, 906});
    case 7: return F({807, 907});
    case 8: return U(13, {40, 47, 48});
    case 9: return F({809, 909});
    case 10: return v2022 ? Currency() : U(5, {40, 47, 48});
    case 11: return U(jedeRate, {5});
    case 12: return U(jedeRate, {6});
    case 15: return U(jedeRate, {7});
    case 16: return U(jedeRate, {9});
    case 17: return U(jedeRate, {10});
    case 18: return U(jedeRate, {15, 20});
    case 19: return U(jedeRate, {8});
    case 20: return U(jedeRate, {4});
    case 21: return U(jedeRate, {16, 18, 19, 21, 22, 23});
    case 22: return F({822, 922});
    case 25: return F({825, 925});
    case 27:
    case 28: {
        // The taxes of 065 and 066, each over both sign views, decide which codes join.
        Currency t65, t66;
        {
            // Only asked, not part of this field: they name no entry.
            TNameSetzen gesperrt(FCurrUVAKennzeichen, QStringLiteral("LOCKED"));
            // feldWert is called directly to get both views unsplit. The inner block ends before
            // the codes are summed, so the real field name is back when their items are
            // registered.
            for (TUmbListArt s : {ulaNegativ, ulaPositiv}) {
                t65 += feldWert(false, 65, s);
                t66 += feldWert(false, 66, s);
            }
        }
        const int c = feld == 27 ? 27 : 28;
        Currency s = V(jedeRate, {c});
        // The decision rests on the tax even when the net base is asked for. Code 47 or 48 joins
        // on account of field 65, and 57 or 58 on account of field 66.
        if (t65 > Currency())
            s += V(jedeRate, {feld == 27 ? 47 : 48});
        if (t66 > Currency())
            s += V(jedeRate, {feld == 27 ? 57 : 58});
        // The input tax is returned with its sign turned.
        return -s;
    }
    case 29: return F({829, 929});
    // Code 32 has this field from 2009 and belongs to field 57 up to 2008, so the two year checks
    // must stay complementary. Code 45 moves between fields 66 and 89 in the same way.
    case 32: return j >= 2009 ? U(jedeRate, {32}) : Currency();
    case 35: return F({835, 935});
    case 37: return F({837, 937});
    case 38: return U(8, {3});
    case 44: return U(jedeRate, {44});
    case 48: return U(jedeRate, {17});
    case 52: return U(10, {3});
    case 56: return U(jedeRate, {25});
    case 57: {
        Currency s = U(jedeRate, {30, 31, 33, 34, 57, 58, 51});
        if (j <= 2008)
            s += U(jedeRate, {32});
        return s;
    }
    case 60: return V(jedeRate, {1, 27, 28});
    case 61: return V(jedeRate, {5});
    case 62: return V(jedeRate, {25});
    case 63: return V(jedeRate, {30});
    case 64: return V(jedeRate, {20, 21});
    case 65: return V(jedeRate, {10, 47, 48});
    case 66: {
        Currency s = V(jedeRate, {15, 16, 46, 49, 57, 58, 51});
        if (j <= 2008)
            s += V(jedeRate, {45});
        return s;
    }
    // The twins bring in what the input tax fields suppressed: a balance of -30 reads 0 in field
    // 60, appears as -30 in 8060 and is collected here.
    case 67:
        Q_ASSERT(ula == ulaAlle);
        return V(jedeRate, {35}) + G({8060, 8061, 8083, 8065, 8066, 8089, 8082, 8064, 8062});
    case 70: return F({71, 72, 73, 8, 75, 88, 10});
    case 71: return U(0, {40, 47, 48, 75});
    case 72: return U(20, {40, 47, 48});
    case 73: return U(10, {40, 47, 48});
    case 75: return U(16, {40, 47, 48});
    case 76: return V(jedeRate, {76});
    case 77: return V(jedeRate, {77});
    case 82: return V(jedeRate, {17});
    case 83: return V(jedeRate, {6});
    case 87: return V(jedeRate, {44});
    case 88: return U(19, {40, 47, 48});
    case 89: return j >= 2009 ? V(jedeRate, {45}) : Currency();
    // Gathers code 36 and the negative balances that the turnover fields left to their twins. A
    // new turnover field with a sign split needs its twin in this list, or its negative balance
    // drops out.
    case 90: {
        Q_ASSERT(ula == ulaAlle);
        Currency s = U(jedeRate, {36})
                     + G({8071, 8072, 8073, 8008, 8075, 8088, 8010, 8076, 8077, 8021, 8011, 8012, 8015, 8017, 8018,
                          8019, 8016, 8020, 8922, 8906, 8907, 8909, 8929, 8925, 8935, 8937, 8998, 8822, 8806, 8807,
                          8809, 8829, 8825, 8835, 8837, 8898, 8052, 8038, 8056, 8057, 8032, 8048});
        // In this case fields 10, 809 and 909 return zero and the other-rates fields skip 5
        // percent, so the items of that rate are counted here, once.
        if (v2022)
            s += U(5, {1}) + U(5, {11}) + U(5, {2}) + U(5, {40, 47, 48});
        return s;
    }
    // Read from the stored total rather than summed here, so FSumme has to be filled first. There
    // is no net side.
    case 95: return netto ? Currency() : UVAWert(FSumme.get());
    // From here the 800 numbers take code 2 and the 900 numbers codes 1 and 11. They are base
    // fields, as 806 / 1000 is 0; the twin of 806 is 8806.
    case 806: return U(13, {2});
    case 807: return U(7, {2});
    case 809: return v2022 ? Currency() : U(5, {2});
    case 822: return U(20, {2});
    case 825: return U(12, {2});
    case 829: return U(10, {2});
    case 835: return U(16, {2});
    case 837: return U(19, {2});
    case 898: {
        Currency s = U(andere, {2});
        if (j <= 2007)
            s -= U(16, {2});
        return s;
    }
    case 906: return U(13, {1, 11});
    case 907: return U(7, {1, 11});
    case 909: return v2022 ? Currency() : U(5, {1, 11});
    case 922: return U(20, {1, 11});
    case 925: return U(12, {1, 11});
    case 929: return U(10, {1, 11});
    case 935: return U(16, {1, 11});
    case 937: return U(19, {1, 11});
    case 998: {
        Currency s = U(andere, {1, 11});
        if (j <= 2007)
            s -= U(16, {1, 11});
        return s;
    }
    case 999: return F({898, 998});
    default: return Currency();
    }
}
