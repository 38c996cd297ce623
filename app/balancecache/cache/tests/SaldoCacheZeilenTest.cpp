// Rows of the balance cache: their data strings byte by byte and back, the effective value of a
// term, the override marker, and the look-ups of their lists.

#include "app/balancecache/cache/SaldoCacheZeilen.h"

#include <gtest/gtest.h>

#include <QtCore/QtEndian>

namespace {

// Fills account, cost and asset rows, writes them out as data strings, reads those into fresh rows
// and checks the result both through the getters and at fixed byte offsets. The offset checks
// matter because a round trip alone would still pass if writer and reader moved a field together.
// Further tests cover values derived from the stored ones, the lists that own the rows, and the
// text keys built for data kinds. Amounts in the bytes are compared as the raw 64-bit integer of
// Currency.
Currency zc(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// The offset counts bytes, and the eight bytes found there are read as little-endian whatever the
// host's byte order.
int64_t betragBei(const QByteArray& s, int offset) { return qFromLittleEndian<qint64>(s.constData() + offset); }

} // namespace

TEST(SaldoCacheZeilen, AccountRowDataStringHasItsLayoutAndReadsBack)
{
    TSaldoCacheKonto k;
    k.Konto_ID = 4711;
    k.Ktonr = QStringLiteral("2800");
    k.SachkontoArt = saAufwand;
    k.DefaultFristigkeit = frMittelfristig;
    // Each series starts at its own hundred, so a value landing in the wrong block or period shows
    // up as a wrong number.
    for (int i = 0; i < SaldoCacheKontoPerioden; ++i) {
        k.SetWert(true, i, true, Currency(100 + i));
        k.SetWert(false, i, true, Currency(200 + i));
        k.SetWert(true, i, false, Currency(300 + i));
        k.SetWert(false, i, false, Currency(400 + i));
        k.SetWert_F(true, i, true, frKurzfristig, Currency(500 + i));
        k.SetWert_F(false, i, false, frLangfristig, Currency(600 + i));
    }
    const QByteArray s = k.asDataString();
    ASSERT_EQ(s.size(), SaldoCacheKontoDatenGroesse);
    EXPECT_EQ(qFromLittleEndian<qint32>(s.constData()), 4711);
    // Debit primary, debit euro, credit primary, credit euro; then the term parts.
    struct Block {
        int offset;
        int ersterWert;
    } const bloecke[] = {{4, 100}, {116, 200}, {228, 300}, {340, 400}, {452, 500}, {1684, 600}};
    // A block is 14 periods of 8 bytes, 112 in all, hence 4, 116, 228 and 340. Term parts start at
    // 452 with three terms for each side and currency, 336 bytes a group. The long-term credit
    // euro block is the last of the twelve: 452 + 11 * 112 = 1684, ending at 1796 where the number
    // begins.
    for (const Block& b : bloecke)
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(betragBei(s, b.offset + 8 * i), Currency(b.ersterWert + i).Raw()) << b.offset << " " << i;
    // The explicit length 12 keeps the zero padding in the comparison; without it the literal
    // would end at the first zero.
    EXPECT_EQ(s.mid(1796, 12), QByteArray("2800\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(s[1808], char(saAufwand));
    EXPECT_EQ(s[1809], char(frMittelfristig));
    EXPECT_EQ(s[1810], '*');

    TSaldoCacheKonto z;
    z.SetDataString(s);
    EXPECT_EQ(z.asDataString(), s);
    EXPECT_EQ(z.Ktonr, QStringLiteral("2800"));
    EXPECT_EQ(z.DefaultFristigkeit, frMittelfristig);
    EXPECT_EQ(z.GetWert_F(false, 13, false, frLangfristig), Currency(613));
}

TEST(SaldoCacheZeilen, DataStringsWithoutEndMarkerOrTooShort)
{
    TSaldoCacheKonto k;
    k.Konto_ID = 9;
    k.SetWert(true, 3, true, Currency(7));
    QByteArray s = k.asDataString();
    // Only the last byte is spoilt, so the length is still right. Such a string is ignored without
    // an exception and the row keeps its initial values.
    s[SaldoCacheKontoDatenGroesse - 1] = 'x';
    TSaldoCacheKonto ohne;
    ohne.SetDataString(s);
    EXPECT_EQ(ohne.Konto_ID, 0);
    EXPECT_EQ(ohne.GetWert(true, 3, true), Currency());

    struct Fall {
        const char* name;
        std::function<void(const QByteArray&)> lesen;
        int groesse;
    } const faelle[] = {
        {"account", [](const QByteArray& b) { TSaldoCacheKonto().SetDataString(b); }, SaldoCacheKontoDatenGroesse},
        {"cost", [](const QByteArray& b) { TSaldoCacheKore().SetDataString(b); }, SaldoCacheKoreDatenGroesse},
        {"asset", [](const QByteArray& b) { TSaldoCacheAfAKonto().SetDataString(b); }, SaldoCacheAfADatenGroesse},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Length is what throws: one byte too few fails even though the string ends in the marker
        // character, while a full-length string of zeros is accepted quietly.
        EXPECT_THROW(f.lesen(QByteArray(f.groesse - 1, '*')), ERangeError);
        EXPECT_NO_THROW(f.lesen(QByteArray(f.groesse, '\0')));
    }
}

TEST(SaldoCacheZeilen, LongNumbersAreCutToElevenCharacters)
{
    TSaldoCacheKonto k;
    k.Ktonr = QStringLiteral("123456789012345");
    TSaldoCacheKonto z;
    z.SetDataString(k.asDataString());
    EXPECT_EQ(z.Ktonr, QStringLiteral("12345678901"));
    TSaldoCacheAfAKonto a;
    a.Ktonr = QStringLiteral("0700-ÄÖÜ-LANGE-NUMMER");
    TSaldoCacheAfAKonto b;
    b.SetDataString(a.asDataString());
    // The umlauts count as one character each: 5 + 3 + 1 + 2 makes the eleven that are kept.
    EXPECT_EQ(b.Ktonr, QStringLiteral("0700-ÄÖÜ-LA"));
}

TEST(SaldoCacheZeilen, CostRowSumsPeriodFourteenAndKnowsWhenItIsEmpty)
{
    TSaldoCacheKore leer;
    leer.Koart_ID = 3;
    TSaldoCacheKore gelesen;
    gelesen.SetDataString(leer.asDataString());
    // An ID alone does not make a row non-empty; here no amount was set.
    EXPECT_TRUE(gelesen.IsEmpty);

    TSaldoCacheKore k;
    k.Koart_ID = 255;
    k.Profitcenter_ID = 16;
    k.Mengeneinheit_ID = 4;
    k.Code = QStringLiteral("KA1");
    k.SetWert(false, 2, 3, false, zc("10.5"));
    k.SetWert(false, 12, 3, false, zc("-0.25"));
    k.SetWert(true, 7, 0, true, zc("1"));
    const QByteArray s = k.asDataString();
    ASSERT_EQ(s.size(), SaldoCacheKoreDatenGroesse);
    // Variable euro values of allocations (art 3) at 12 + 416*3 + 312, periods 1..13.
    EXPECT_EQ(betragBei(s, 12 + 416 * 3 + 312 + 8 * (2 - 1)), zc("10.5").Raw());
    EXPECT_EQ(s[SaldoCacheKoreDatenGroesse - 1], '*');
    TSaldoCacheKore z;
    z.SetDataString(s);
    EXPECT_FALSE(z.IsEmpty);
    // Period 14 was never set; it is the sum of periods 1 to 13 of the same series, here 10.5 -
    // 0.25.
    EXPECT_EQ(z.GetWert(false, 14, 3, false), zc("10.25"));
    EXPECT_EQ(z.GetWert(true, 14, 0, true), zc("1"));
    EXPECT_EQ(z.GetWert(true, 14, 1, true), Currency());
    EXPECT_EQ(z.Code, QStringLiteral("KA1"));
    EXPECT_EQ(z.Mengeneinheit_ID, 4);
    // Each ID becomes eight upper-case hex digits, 255 giving 000000FF and 16 giving 00000010. A
    // second ID of 0 is left out, as the next check shows.
    EXPECT_EQ(z.Schluessel(), QStringLiteral("000000FF00000010"));
    EXPECT_EQ(TSaldoCacheKore::Key(255, 0), QStringLiteral("000000FF"));
    EXPECT_THROW(z.GetWert(true, 15, 0, true), ERangeError);
    EXPECT_THROW(z.GetWert(true, 1, 4, true), ERangeError);
}

TEST(SaldoCacheZeilen, EffectiveValueOfATerm)
{
    TSaldoCacheKonto k;
    k.DefaultFristigkeit = frKurzfristig;
    k.SetWert(true, 5, true, Currency(100));
    k.SetWert_F(true, 5, true, frKurzfristig, Currency(1));
    k.SetWert_F(true, 5, true, frMittelfristig, Currency(20));
    k.SetWert_F(true, 5, true, frLangfristig, Currency(300));
    struct Fall {
        TFristigkeit f;
        // The plain value 100 counts towards the row's default term only: short is 100 + 1, medium
        // and long are just their own parts, and all terms give 100 + 1 + 20 + 300 = 421.
        int erwartet;
    } const faelle[] = {{frAlle, 421}, {frKurzfristig, 101}, {frMittelfristig, 20}, {frLangfristig, 300}};
    for (const Fall& f : faelle)
        EXPECT_EQ(k.GetWert_Eff(true, 5, true, f.f), Currency(f.erwartet)) << f.f;
    // Writing the term part of "all" writes nothing.
    k.SetWert_F(true, 5, true, frAlle, Currency(9999));
    EXPECT_EQ(k.GetWert_Eff(true, 5, true, frAlle), Currency(421));
    k.SetWert(true, 6, true, SaldoCacheKeinOverride);
    k.SetWert_F(true, 6, true, frKurzfristig, Currency(5));
    // The marker comes back unchanged; adding the term part 5 would turn it into an ordinary
    // amount that no longer compares equal.
    EXPECT_EQ(k.GetWert_Eff(true, 6, true, frAlle), SaldoCacheKeinOverride);
    EXPECT_EQ(SaldoCacheKeinOverride.Raw(), int64_t(0x8000000000000001ULL));
    // Account periods run from 0 to 13, so 14 is out of range here, unlike in cost rows where it
    // is the sum.
    EXPECT_THROW(k.GetWert(true, 14, true), ERangeError);
}

TEST(SaldoCacheZeilen, ListsFindRowsByIdNumberAndKeyAndForgetRemovedOnes)
{
    TSaldoCacheKontoList l;
    TSaldoCacheKonto* neu = l.SearchOrCreateItemByKontoID(17);
    EXPECT_EQ(neu->Konto_ID, 17);
    EXPECT_EQ(neu->DefaultFristigkeit, frKurzfristig);
    EXPECT_EQ(l.SearchOrCreateItemByKontoID(17), neu);
    auto z = std::make_unique<TSaldoCacheKonto>();
    z->Konto_ID = 18;
    z->Ktonr = QStringLiteral("4000");
    TSaldoCacheKonto* b = l.Add(std::move(z));
    EXPECT_EQ(l.SearchItemByKtonr(QStringLiteral("4000")), b);
    // This look-up has to come right before the removal, so that the list's last hit is the row
    // about to go.
    EXPECT_EQ(l.SearchItemByKontoID(18), b);
    l.Remove(b);
    // From here on b may only be compared, not dereferenced, since the list owned the row.
    EXPECT_EQ(l.SearchItemByKontoID(18), nullptr) << "the memo of the last look-up goes with its row";
    EXPECT_EQ(l.SearchItemByKtonr(QStringLiteral("4000")), nullptr);
    EXPECT_EQ(l.Count(), 1);

    TSaldoCacheKoreList kl;
    EXPECT_EQ(kl.SearchItemByKoartID(5, 0), nullptr);
    EXPECT_EQ(kl.Count(), 0) << "the cost list never creates rows on look-up";
    auto r = std::make_unique<TSaldoCacheKore>();
    r->Koart_ID = 5;
    r->Mengeneinheit_ID = 2;
    TSaldoCacheKore* kr = kl.Add(std::move(r));
    EXPECT_EQ(kl.SearchItemByKoartID(5, 0), kr);
    QStringList ids;
    kl.FillKoartIDListByMengeneinheit(2, ids);
    EXPECT_EQ(ids, QStringList {QStringLiteral("@K5")});
    kl.Remove(kr);
    EXPECT_EQ(kl.SearchItemByKoartID(5, 0), nullptr);
}

TEST(SaldoCacheZeilen, DataKindKeys)
{
    struct Fall {
        TSaldoCacheArt art;
        int ebene;
        const char* code;
        int32_t kst, ktr;
        const char* key;
    } const faelle[] = {
        {scaSaldo, 0, "1", 0, 0, "S"},
        {scaSaldo, 1, "1", 0, 0, "S1"},
        {scaSaldo, 2, "", 0, 0, "S+"},
        {scaBudget, 1, "1", 0, 0, "B1"},
        {scaAfA, 0, "1", 0, 0, "A"},
        {scaSaldo, 0, "", 12, 0, "SS0000000012"},
        {scaSaldo, 1, "1", 12, 0, "S1S0000000012"},
        {scaMenge, 0, "", 0, 7, "MT0000000007"},
        {scaMengeBudget, 0, "", -3, 0, "TS-0000000003"},
    };
    for (const Fall& f : faelle) {
        // With both IDs zero the load code stays empty, so the key ends after the kind and level.
        const QString lade = f.kst != 0 || f.ktr != 0 ? SaldoCacheKoreLadeCode(f.kst, f.ktr) : QString();
        EXPECT_EQ(SaldoCacheDatenArtKey(f.art, f.ebene, QString::fromLatin1(f.code), lade), QString::fromLatin1(f.key));
    }
    EXPECT_EQ(SaldoCacheAfAFunktionsname(scfAbgang), QStringLiteral("AFA_Abgang"));
    EXPECT_EQ(SaldoCacheAfAFunktionsname(scfAFA_GWG), QStringLiteral("AFA_GWG"));
    // The prefix is AFA_ in capitals even where the enumerator spells it AfA.
    EXPECT_EQ(SaldoCacheAfAFunktionsname(scfAfA_kumuliert_Ende), QStringLiteral("AFA_kumuliert_Ende"));
}
