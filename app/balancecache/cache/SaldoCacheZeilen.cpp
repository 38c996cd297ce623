/*
 * Keeps the amounts of G/L accounts, cost types and fixed assets in rows owned by lists, and
 * converts rows to and from fixed-length data strings. asDataString and SetDataString walk the
 * same offsets, so a change to one needs the same change in the other and breaks strings already
 * stored. The lists find rows through hash maps filled by Add, so key fields must be set before
 * Add or be followed by Reindex. The functions near the end build the text keys that tell data
 * kinds, override levels and cost centres apart.
 */
#include "app/balancecache/cache/SaldoCacheZeilen.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QtEndian>

#include <cstring>

// The position is the value index: it selects the amount in a fixed-asset row, its place in the
// data string and the query field it is filled from. Reordering the names would relabel stored
// amounts.
const char* const SaldoCacheAfABetragArtNamen[SaldoCacheAfABetragArten] = {
    "Abgang",
    "AFA_GWG",
    "Anschaffungswert_Anfang",
    "Anschaffungswert_Ende",
    "Ausserordentliche_AfA",
    "Buchwert_Abgang",
    "Kumulierte_AfA_Abgang",
    "AFA_kumuliert_Anfang",
    "AFA_kumuliert_Ende",
    "Abschreibung",
    "Buchwert_Anfang",
    "Buchwert_Ende",
    "Umbuchung_Abgang",
    "Umbuchung_Zugang",
    "Zugang",
};

QString SaldoCacheAfAFunktionsname(TSaldoCacheAfABetragArt art)
{
    // "AFA_GWG" stays as it is, "Zugang" becomes "AFA_Zugang".
    const QString n = QString::fromLatin1(SaldoCacheAfABetragArtNamen[art]);
    return n.startsWith(QLatin1String("AFA_")) ? n : QStringLiteral("AFA_") + n;
}

namespace {

void pruefePeriode(int Index, int anzahl)
{
    if (Index < 0 || Index >= anzahl)
        throw ERangeError(QStringLiteral("Periode %1 außerhalb des Bereichs").arg(Index));
}

void pruefeGroesse(const QByteArray& s, int groesse)
{
    if (s.size() < groesse)
        throw ERangeError(QStringLiteral("Datenstring zu kurz (%1 statt %2 Bytes)").arg(s.size()).arg(groesse));
}

// Little-endian integers and amounts at fixed offsets of a data string.
void schreibe32(char* p, int32_t v) { qToLittleEndian<qint32>(v, p); }
int32_t lies32(const char* p) { return qFromLittleEndian<qint32>(p); }
// The raw 64-bit value is stored, so an amount comes back without rounding.
void schreibeBetrag(char* p, Currency c) { qToLittleEndian<qint64>(c.Raw(), p); }
Currency liesBetrag(const char* p) { return Currency::FromRaw(qFromLittleEndian<qint64>(p)); }

// A number or code in the ANSI code page: at most 11 characters, zero-terminated, rest zero.
void schreibeText(char* p, const QString& t)
{
    // The text is cut twice, because 11 characters can become more than 11 bytes in a multi-byte
    // code page. The twelfth byte of the field thus stays zero.
    const QByteArray b = StrToAnsi(t.left(11)).left(11);
    std::memset(p, 0, 12);
    std::memcpy(p, b.constData(), size_t(b.size()));
}
QString liesText(const char* p) { return AnsiToStr(p, qsizetype(strnlen(p, 12))); }

template <size_t N>
void schreibeBlock(char* p, const std::array<Currency, N>& w, int von, int bis)
{
    // Both ends are included and an amount takes 8 bytes: 0 to 13 fills 112 bytes, 1 to 13 fills
    // 104. The indexes are not checked against N.
    for (int i = von; i <= bis; ++i, p += 8)
        schreibeBetrag(p, w[size_t(i)]);
}
template <size_t N>
void liesBlock(const char* p, std::array<Currency, N>& w, int von, int bis)
{
    for (int i = von; i <= bis; ++i, p += 8)
        w[size_t(i)] = liesBetrag(p);
}

} // namespace

// ---------------------------------------------------------------- G/L account rows

Currency TSaldoCacheKonto::GetWert(bool prim, int Index, bool soll) const
{
    // Index 0 holds the opening balance and 13 the rebooking period. Half 0 is the book currency,
    // half 1 the euro.
    pruefePeriode(Index, SaldoCacheKontoPerioden);
    return seite(soll)[prim ? 0 : 1][size_t(Index)];
}

void TSaldoCacheKonto::SetWert(bool prim, int Index, bool soll, Currency Value)
{
    pruefePeriode(Index, SaldoCacheKontoPerioden);
    seite(soll)[prim ? 0 : 1][size_t(Index)] = Value;
}

TSaldoCacheKonto::TWerte* TSaldoCacheKonto::teil(bool soll, TFristigkeit f)
{
    switch (f) {
    case frKurzfristig: return soll ? &fWerte_S_K : &fWerte_H_K;
    case frMittelfristig: return soll ? &fWerte_S_M : &fWerte_H_M;
    case frLangfristig: return soll ? &fWerte_S_L : &fWerte_H_L;
    // frAlle has no part of its own. On this null GetWert_F gives zero and SetWert_F drops the
    // value without an error, so callers must send such amounts to SetWert.
    default: return nullptr;
    }
}

const TSaldoCacheKonto::TWerte* TSaldoCacheKonto::teil(bool soll, TFristigkeit f) const
{
    return const_cast<TSaldoCacheKonto*>(this)->teil(soll, f);
}

Currency TSaldoCacheKonto::GetWert_F(bool prim, int Index, bool soll, TFristigkeit fristigkeit) const
{
    pruefePeriode(Index, SaldoCacheKontoPerioden);
    const TWerte* t = teil(soll, fristigkeit);
    return t ? (*t)[prim ? 0 : 1][size_t(Index)] : Currency();
}

void TSaldoCacheKonto::SetWert_F(bool prim, int Index, bool soll, TFristigkeit fristigkeit, Currency Value)
{
    pruefePeriode(Index, SaldoCacheKontoPerioden);
    if (TWerte* t = teil(soll, fristigkeit))
        (*t)[prim ? 0 : 1][size_t(Index)] = Value;
}

Currency TSaldoCacheKonto::GetWert_Eff(bool prim, int Index, bool soll, TFristigkeit fristigkeit) const
{
    Currency v = GetWert(prim, Index, soll);
    // This value must be returned as it is; adding term parts would turn it into an ordinary
    // amount.
    if (IstKeinOverride(v))
        return v;
    // The undivided amount belongs to the row's default term. With short term as default, 100
    // undivided, 20 in the short and 5 in the long part, frAlle gives 125, short 120, long 5 and
    // medium 0.
    if (fristigkeit != frAlle && fristigkeit != DefaultFristigkeit)
        v = Currency();
    for (TFristigkeit f : {frKurzfristig, frMittelfristig, frLangfristig})
        if (fristigkeit == frAlle || fristigkeit == f)
            v += GetWert_F(prim, Index, soll, f);
    return v;
}

QByteArray TSaldoCacheKonto::asDataString() const
{
    // The ID takes 4 bytes, four blocks of 112 reach 452, twelve term blocks reach 1796. Then
    // follow 12 bytes of account number, the kind, the term and the end mark at 1810.
    QByteArray s(SaldoCacheKontoDatenGroesse, '\0');
    char* p = s.data();
    schreibe32(p, Konto_ID);
    int o = 4;
    for (const TWerte* w : {&fWerte_S, &fWerte_H})
        for (int h = 0; h < 2; ++h, o += 112)
            schreibeBlock(p + o, (*w)[size_t(h)], 0, 13);
    for (const auto& seiteTeile : {std::array<const TWerte*, 3> {&fWerte_S_K, &fWerte_S_M, &fWerte_S_L},
                                   std::array<const TWerte*, 3> {&fWerte_H_K, &fWerte_H_M, &fWerte_H_L}})
        for (int h = 0; h < 2; ++h)
            for (const TWerte* w : seiteTeile) {
                schreibeBlock(p + o, (*w)[size_t(h)], 0, 13);
                o += 112;
            }
    schreibeText(p + 1796, Ktonr);
    p[1808] = char(SachkontoArt);
    p[1809] = char(DefaultFristigkeit);
    p[1810] = '*';
    return s;
}

void TSaldoCacheKonto::SetDataString(const QByteArray& s)
{
    pruefeGroesse(s, SaldoCacheKontoDatenGroesse);
    const char* p = s.constData();
    // Without the end mark the row stays as it was and no error is raised. The test precedes the
    // first assignment, so no row is left half read.
    if (p[SaldoCacheKontoDatenGroesse - 1] != '*')
        return;
    Konto_ID = lies32(p);
    int o = 4;
    for (TWerte* w : {&fWerte_S, &fWerte_H})
        for (int h = 0; h < 2; ++h, o += 112)
            liesBlock(p + o, (*w)[size_t(h)], 0, 13);
    for (const auto& seiteTeile : {std::array<TWerte*, 3> {&fWerte_S_K, &fWerte_S_M, &fWerte_S_L},
                                   std::array<TWerte*, 3> {&fWerte_H_K, &fWerte_H_M, &fWerte_H_L}})
        for (int h = 0; h < 2; ++h)
            for (TWerte* w : seiteTeile) {
                liesBlock(p + o, (*w)[size_t(h)], 0, 13);
                o += 112;
            }
    Ktonr = liesText(p + 1796);
    SachkontoArt = TSachkontoart(uint8_t(p[1808]));
    DefaultFristigkeit = TFristigkeit(uint8_t(p[1809]));
}

// ---------------------------------------------------------------- cost rows

Currency TSaldoCacheKore::GetWert(bool prim, int Index, int art, bool fix) const
{
    pruefePeriode(Index, SaldoCacheKorePerioden);
    pruefePeriode(art, 4);
    return (fix ? fWerte_F : fWerte_V)[prim ? 0 : 1][size_t(art)][size_t(Index)];
}

void TSaldoCacheKore::SetWert(bool prim, int Index, int art, bool fix, Currency Value)
{
    pruefePeriode(Index, SaldoCacheKorePerioden);
    pruefePeriode(art, 4);
    (fix ? fWerte_F : fWerte_V)[prim ? 0 : 1][size_t(art)][size_t(Index)] = Value;
}

void TSaldoCacheKore::AddAlle(const TSaldoCacheKore& other)
{
    // IsEmpty is not updated here; a caller that needs it runs SummenBilden on this row
    // afterwards.
    for (int h = 0; h < 2; ++h)
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < SaldoCacheKorePerioden; ++i) {
                fWerte_F[size_t(h)][size_t(a)][size_t(i)] += other.fWerte_F[size_t(h)][size_t(a)][size_t(i)];
                fWerte_V[size_t(h)][size_t(a)][size_t(i)] += other.fWerte_V[size_t(h)][size_t(a)][size_t(i)];
            }
}

void TSaldoCacheKore::SummenBilden()
{
    // The sum replaces period 14, so repeated calls give the same result. IsEmpty follows the
    // single periods: 80 and -80 sum to 0, yet the row is not empty.
    IsEmpty = true;
    for (TWerte* w : {&fWerte_F, &fWerte_V})
        for (auto& halb : *w)
            for (auto& block : halb) {
                Currency s;
                for (int i = 0; i < 14; ++i) {
                    s += block[size_t(i)];
                    if (block[size_t(i)] != Currency())
                        IsEmpty = false;
                }
                block[14] = s;
            }
}

QString TSaldoCacheKore::Key(int32_t koart, int32_t profit)
{
    // Cost type 26 gives "0000001A", with profit centre 3 "0000001A00000003". The fixed width
    // keeps the two IDs from running together, and the length sets the total row apart.
    QString k = QString::asprintf("%08X", uint32_t(koart));
    if (profit != 0)
        k += QString::asprintf("%08X", uint32_t(profit));
    return k;
}

QByteArray TSaldoCacheKore::asDataString() const
{
    QByteArray s(SaldoCacheKoreDatenGroesse, '\0');
    char* p = s.data();
    schreibe32(p, Koart_ID);
    schreibe32(p + 4, Profitcenter_ID);
    schreibe32(p + 8, Mengeneinheit_ID);
    for (int a = 0; a < 4; ++a) {
        // One art takes four blocks of 104 = 416 bytes, so the code starts at 12 + 4 * 416 = 1676.
        // Periods 0 and 14 are not stored.
        char* b = p + 12 + 416 * a;
        schreibeBlock(b, fWerte_F[0][size_t(a)], 1, 13);
        schreibeBlock(b + 104, fWerte_F[1][size_t(a)], 1, 13);
        schreibeBlock(b + 208, fWerte_V[0][size_t(a)], 1, 13);
        schreibeBlock(b + 312, fWerte_V[1][size_t(a)], 1, 13);
    }
    schreibeText(p + 1676, Code);
    p[1688] = '*';
    return s;
}

void TSaldoCacheKore::SetDataString(const QByteArray& s)
{
    pruefeGroesse(s, SaldoCacheKoreDatenGroesse);
    const char* p = s.constData();
    if (p[SaldoCacheKoreDatenGroesse - 1] != '*')
        return;
    Koart_ID = lies32(p);
    Profitcenter_ID = lies32(p + 4);
    Mengeneinheit_ID = lies32(p + 8);
    for (int a = 0; a < 4; ++a) {
        const char* b = p + 12 + 416 * a;
        liesBlock(b, fWerte_F[0][size_t(a)], 1, 13);
        liesBlock(b + 104, fWerte_F[1][size_t(a)], 1, 13);
        liesBlock(b + 208, fWerte_V[0][size_t(a)], 1, 13);
        liesBlock(b + 312, fWerte_V[1][size_t(a)], 1, 13);
    }
    Code = liesText(p + 1676);
    // The string holds no profit centre code, so an old one is cleared and has to be looked up
    // again by ID. Sums and IsEmpty are not stored either and are rebuilt next.
    Profitcenter_Code.clear();
    SummenBilden();
}

// ---------------------------------------------------------------- fixed-asset rows

Currency TSaldoCacheAfAKonto::GetWert(bool prim, int Index) const
{
    pruefePeriode(Index, SaldoCacheAfABetragArten);
    return fWerte[prim ? 0 : 1][size_t(Index)];
}

void TSaldoCacheAfAKonto::SetWert(bool prim, int Index, Currency Value)
{
    pruefePeriode(Index, SaldoCacheAfABetragArten);
    fWerte[prim ? 0 : 1][size_t(Index)] = Value;
}

QByteArray TSaldoCacheAfAKonto::asDataString() const
{
    QByteArray s(SaldoCacheAfADatenGroesse, '\0');
    char* p = s.data();
    schreibe32(p, Konto_ID);
    // 15 amounts of 8 bytes fill 120, which puts the second half at 124 and the account number at
    // 244.
    schreibeBlock(p + 4, fWerte[0], 0, SaldoCacheAfABetragArten - 1);
    schreibeBlock(p + 124, fWerte[1], 0, SaldoCacheAfABetragArten - 1);
    schreibeText(p + 244, Ktonr);
    p[256] = '*';
    return s;
}

void TSaldoCacheAfAKonto::SetDataString(const QByteArray& s)
{
    pruefeGroesse(s, SaldoCacheAfADatenGroesse);
    const char* p = s.constData();
    if (p[SaldoCacheAfADatenGroesse - 1] != '*')
        return;
    Konto_ID = lies32(p);
    liesBlock(p + 4, fWerte[0], 0, SaldoCacheAfABetragArten - 1);
    liesBlock(p + 124, fWerte[1], 0, SaldoCacheAfABetragArten - 1);
    Ktonr = liesText(p + 244);
}

// ---------------------------------------------------------------- lists

TSaldoCacheKonto* TSaldoCacheKontoList::Add(std::unique_ptr<TSaldoCacheKonto> row)
{
    // The list now owns the row, and the pointer stays valid until the row is removed, even as the
    // list grows. A second row with the same key displaces the first in the maps, though both stay
    // in the list.
    TSaldoCacheKonto* r = row.get();
    r->fParent = this;
    fItems.push_back(std::move(row));
    fNachID.insert(r->Konto_ID, r);
    fNachKtonr.insert(r->Ktonr, r);
    return r;
}

void TSaldoCacheKontoList::Remove(TSaldoCacheKonto* row)
{
    const int i = IndexOf(row);
    if (i < 0)
        return;
    // The remembered hit must go before the row is destroyed, or the next search would return a
    // dangling pointer. The map entries are removed if they point to this row, since a later one
    // may have taken them over.
    if (fLetzte == row)
        fLetzte = nullptr, fLetzteID = 0;
    if (fNachID.value(row->Konto_ID) == row)
        fNachID.remove(row->Konto_ID);
    if (fNachKtonr.value(row->Ktonr) == row)
        fNachKtonr.remove(row->Ktonr);
    fItems.erase(fItems.begin() + i);
}

TSaldoCacheKonto* TSaldoCacheKontoList::SearchItemByKontoID(int32_t Konto_ID) const
{
    // Misses are not remembered, so a row added later is found. A const search writes to the list
    // here, so searches from several threads need a lock.
    if (fLetzte && fLetzteID == Konto_ID)
        return fLetzte;
    TSaldoCacheKonto* r = fNachID.value(Konto_ID, nullptr);
    if (r) {
        fLetzteID = Konto_ID;
        fLetzte = r;
    }
    return r;
}

TSaldoCacheKonto* TSaldoCacheKontoList::SearchItemByKtonr(const QString& Ktonr) const { return fNachKtonr.value(Ktonr, nullptr); }

TSaldoCacheKonto* TSaldoCacheKontoList::SearchOrCreateItemByKontoID(int32_t Konto_ID)
{
    if (TSaldoCacheKonto* r = SearchItemByKontoID(Konto_ID))
        return r;
    auto row = std::make_unique<TSaldoCacheKonto>(this);
    row->Konto_ID = Konto_ID;
    // Callers that know the term overwrite this default. The number is still empty when the row is
    // filed, so finding it by number needs a Reindex after the number is set.
    row->DefaultFristigkeit = frKurzfristig;
    return Add(std::move(row));
}

TSaldoCacheKore* TSaldoCacheKoreList::Add(std::unique_ptr<TSaldoCacheKore> row)
{
    TSaldoCacheKore* r = row.get();
    r->fParent = this;
    fItems.push_back(std::move(row));
    fNachKey.insert(r->Schluessel(), r);
    return r;
}

void TSaldoCacheKoreList::Remove(TSaldoCacheKore* row)
{
    const int i = IndexOf(row);
    if (i < 0)
        return;
    if (fLetzte == row)
        fLetzte = nullptr, fLetzteKoart = fLetzteProfit = -2;
    const QString k = row->Schluessel();
    if (fNachKey.value(k) == row)
        fNachKey.remove(k);
    fItems.erase(fItems.begin() + i);
}

TSaldoCacheKore* TSaldoCacheKoreList::SearchItemByKoartID(int32_t Koart_ID, int32_t Profitcenter_ID) const
{
    if (fLetzte && fLetzteKoart == Koart_ID && fLetzteProfit == Profitcenter_ID)
        return fLetzte;
    TSaldoCacheKore* r = fNachKey.value(TSaldoCacheKore::Key(Koart_ID, Profitcenter_ID), nullptr);
    if (r) {
        fLetzteKoart = Koart_ID;
        fLetzteProfit = Profitcenter_ID;
        fLetzte = r;
    }
    return r;
}

void TSaldoCacheKoreList::FillKoartIDListByMengeneinheit(int32_t Mengeneinheit_ID, QStringList& KoartIDList) const
{
    // The list is extended, not cleared, and gets one entry per matching row: (26, 0) and (26, 7)
    // both add "@K26".
    for (const auto& r : fItems)
        if (r->Mengeneinheit_ID == Mengeneinheit_ID)
            KoartIDList.append(QStringLiteral("@K") + QString::number(r->Koart_ID));
}

TSaldoCacheAfAKonto* TSaldoCacheAfaKontoList::Add(std::unique_ptr<TSaldoCacheAfAKonto> row)
{
    TSaldoCacheAfAKonto* r = row.get();
    r->fParent = this;
    fItems.push_back(std::move(row));
    // Rows of unknown accounts share ID 0: they stay in the list, but the map leads to the last
    // one.
    fNachID.insert(r->Konto_ID, r);
    return r;
}

void TSaldoCacheAfaKontoList::Remove(TSaldoCacheAfAKonto* row)
{
    const int i = IndexOf(row);
    if (i < 0)
        return;
    if (fNachID.value(row->Konto_ID) == row)
        fNachID.remove(row->Konto_ID);
    fItems.erase(fItems.begin() + i);
}

TSaldoCacheAfAKonto* TSaldoCacheAfaKontoList::SearchItemByKontoID(int32_t Konto_ID) const { return fNachID.value(Konto_ID, nullptr); }

TSaldoCacheAfAKonto* TSaldoCacheAfaKontoList::SearchOrCreateItemByKontoID(int32_t Konto_ID)
{
    if (TSaldoCacheAfAKonto* r = SearchItemByKontoID(Konto_ID))
        return r;
    auto row = std::make_unique<TSaldoCacheAfAKonto>(this);
    row->Konto_ID = Konto_ID;
    return Add(std::move(row));
}

// ---------------------------------------------------------------- data-kind keys

QChar SaldoCacheArtBuchstabe(TSaldoCacheArt art)
{
    // The letters follow the order of the enumeration, as do the names below, and open the keys
    // built by SaldoCacheDatenArtKey.
    static const char buchstaben[] = "SBAMT";
    return QLatin1Char(buchstaben[art]);
}

QString SaldoCacheArtName(TSaldoCacheArt art)
{
    static const char* const namen[] = {"Saldo", "Budget", "AfA", "Menge", "Mengenbudget"};
    return QString::fromLatin1(namen[art]);
}

QString SaldoCacheKoreLadeCode(int32_t Kst_ID, int32_t Ktr_ID)
{
    // A cost centre goes before a cost object: centre 26 gives "S0000000026", cost object 26
    // without a centre "T0000000026".
    return Kst_ID != 0 ? QStringLiteral("S") + QString::asprintf("%.10d", Kst_ID) : QStringLiteral("T") + QString::asprintf("%.10d", Ktr_ID);
}

QString SaldoCacheDatenArtKey(TSaldoCacheArt art, int ebene, const QString& overrideCode, const QString& koreLadeCode)
{
    QString k(SaldoCacheArtBuchstabe(art));
    // For balances with code "1", level 1 gives "S1" and level 2 "S+1". Other levels leave the
    // code out: cost centre 26 at level 0 gives "SS0000000026".
    if (ebene == 1)
        k += overrideCode;
    else if (ebene == 2)
        k += QLatin1Char('+') + overrideCode;
    return k + koreLadeCode;
}

void TSaldoCacheKontoList::Reindex()
{
    // A changed key field of a row in the list does not reach the maps by itself. The remembered
    // hit is dropped too, otherwise a search for the old ID would still succeed.
    fNachID.clear();
    fNachKtonr.clear();
    fLetzte = nullptr;
    fLetzteID = 0;
    for (const auto& r : fItems) {
        fNachID.insert(r->Konto_ID, r.get());
        fNachKtonr.insert(r->Ktonr, r.get());
    }
}

void TSaldoCacheKoreList::Reindex()
{
    fNachKey.clear();
    fLetzte = nullptr;
    fLetzteKoart = fLetzteProfit = -2;
    for (const auto& r : fItems)
        fNachKey.insert(r->Schluessel(), r.get());
}

void TSaldoCacheAfaKontoList::Reindex()
{
    // This list remembers no last hit, so the map is all that needs rebuilding. For equal IDs the
    // later row wins, as in Add.
    fNachID.clear();
    for (const auto& r : fItems)
        fNachID.insert(r->Konto_ID, r.get());
}
