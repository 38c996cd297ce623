// Delivery types, their country rows and determinations over a real client database: the
// combined code, the copies a row keeps of its delivery type and country, and the cached
// determinations per destination class.

#include "datamodel/records/DMandantKlLieferart.h"

#include "datamodel/records/DMandantKlGeo.h"

#include "MandantFixture.h"

namespace {

class Lieferart : public MandantFixture {
protected:
    int32_t nation(const char* code, const char* iso)
    {
        TNation n;
        n.Init();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(iso));
        EXPECT_EQ(einfuegen(n), 0);
        return n.fID;
    }
    int32_t bestimmung(int32_t lnId, TBestimmung art, int32_t nationId, int32_t ust)
    {
        TLieferartBestimmung b;
        b.Init();
        b.fLieferart_Nation_ID = lnId;
        b.SBestimmung_Nr(art);
        b.fNation_ID = nationId;
        b.fUST_UVA_Detail_ID = ust;
        EXPECT_EQ(einfuegen(b), 0);
        return b.fID;
    }
};

TEST_F(Lieferart, CodeAndSubCodeReadAndWrite)
{
    TLieferart l;
    l.Init();
    struct Fall {
        const char* text;
        const char* code;
        int32_t sub;
        const char* gelesen;
    } faelle[] = {
        {"IG/2", "IG", 2, "IG/2"}, {"IG", "IG", 0, "IG"}, {"A/1/2", "A", 1, "A/1"},
        {"X/", "X", 0, "X"},       {"W/x", "W", 0, "W"},  {"R/12", "R", 12, "R/12"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        l.SCodeUndSubCode(QString::fromLatin1(f.text));
        EXPECT_EQ(l.LCode(), QString::fromLatin1(f.code));
        EXPECT_EQ(int32_t(l.fSubCode), f.sub);
        EXPECT_EQ(l.LCodeUndSubCode(), QString::fromLatin1(f.gelesen));
    }
    l.SCodeUndSubCode(QStringLiteral("IG/2"));
    l.SBezeichnung(QStringLiteral("Innergemeinschaftlich"));
    EXPECT_EQ(l.IdText(), QStringLiteral("Lieferart 'IG/2', Innergemeinschaftlich"));
}

TEST_F(Lieferart, CountryRowKeepsCopiesOfDeliveryTypeAndCountry)
{
    TLieferart l;
    l.Init();
    l.SCode(QStringLiteral("W"));
    l.fSubCode = 3;
    ASSERT_EQ(einfuegen(l), 0);
    TNation n;
    n.Init();
    n.SCode(QStringLiteral("D"));
    ASSERT_EQ(einfuegen(n), 0);

    TLieferartNation ln;
    ln.Init();
    ln.SLieferart(&l);
    ln.SNation(&n);
    EXPECT_EQ(int32_t(ln.fLieferart_ID), l.fID);
    EXPECT_EQ(ln.LCode(), QStringLiteral("W"));
    EXPECT_EQ(int32_t(ln.fSubCode), 3);
    EXPECT_EQ(int32_t(ln.fNation_ID), n.fID);
    EXPECT_EQ(ln.LNation_Code(), QStringLiteral("D"));
    ln.SLieferart(nullptr);
    ln.SNation(nullptr);
    EXPECT_EQ(int32_t(ln.fLieferart_ID), 0);
    EXPECT_EQ(ln.LCode(), QString());
    EXPECT_EQ(int32_t(ln.fSubCode), 0);
    EXPECT_EQ(int32_t(ln.fNation_ID), 0);
    EXPECT_EQ(ln.LNation_Code(), QString());
}

TEST_F(Lieferart, DeterminationsPerDestinationClass)
{
    const int32_t a = nation("A", "AT");
    const int32_t d = nation("D", "DE");
    TLieferart l;
    l.Init();
    l.SCode(QStringLiteral("W"));
    ASSERT_EQ(einfuegen(l), 0);
    TLieferartNation ln;
    ln.Init();
    ln.fLieferart_ID = l.fID;
    ln.fNation_ID = a;
    ln.SNation_Code(QStringLiteral("A"));
    ln.SCode(QStringLiteral("W"));
    ASSERT_EQ(einfuegen(ln), 0);

    // No domestic row; the EU row, a third-country row and a special case for one country.
    const int32_t eu = bestimmung(ln.fID, beEU, 0, 11);
    const int32_t dritt = bestimmung(ln.fID, beDrittland, 0, 12);
    bestimmung(ln.fID, beSonderfall, d, 13);
    EXPECT_EQ(ln.LInland(), nullptr);
    ASSERT_NE(ln.LEU(), nullptr);
    EXPECT_EQ(int32_t(ln.LEU()->fID), eu);
    EXPECT_EQ(int32_t(ln.LEU()->fUST_UVA_Detail_ID), 11);
    ASSERT_NE(ln.LDrittland(), nullptr);
    EXPECT_EQ(int32_t(ln.LDrittland()->fID), dritt);
    // The same object answers again, and the EU one is not the third-country one.
    EXPECT_EQ(ln.LEU(), ln.LEU());
    EXPECT_NE(static_cast<void*>(ln.LEU()), static_cast<void*>(ln.LDrittland()));

    // A domestic row appears once it is stored; the clean-up drops the cached objects.
    const int32_t inland = bestimmung(ln.fID, beInland, 0, 10);
    ASSERT_NE(ln.LInland(), nullptr);
    EXPECT_EQ(int32_t(ln.LInland()->fID), inland);
    ln.CleanUp();
    ASSERT_NE(ln.LInland(), nullptr);
    EXPECT_EQ(int32_t(ln.LInland()->fUST_UVA_Detail_ID), 10);
}

} // namespace
