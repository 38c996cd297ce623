// VAT-return lines over a real client database: the chamber-levy rule by date, the short code
// of the tax kind with the line number, the identification text and the country copy.

#include "datamodel/records/DMandantKlUVA.h"

#include "datamodel/records/DMandantKlGeo.h"

#include "MandantFixture.h"

namespace {

// Supplies the VAT-return lines the tests work on. Two of the three tests use them purely in
// memory; the country test also stores one, which is why the fixture sits on the client database.
class UVA : public MandantFixture {
protected:
    // Init runs first so that fields not set here start from the record's defaults. The country is
    // given by its code alone, without a relation to a stored country.
    static std::unique_ptr<TUVADetail> zeile(const char* land, TMwstart art, int32_t code, bool kammerumlage = true)
    {
        auto d = std::make_unique<TUVADetail>();
        d->Init();
        d->SNation_Code(QString::fromLatin1(land));
        d->SMwst_Art_Nr(art);
        d->fCode = code;
        d->fKammerumlage = kammerumlage;
        return d;
    }
};

TEST_F(UVA, ChamberLevyCountsByDate)
{
    struct Fall {
        const char* name;
        const char* land;
        TMwstart art;
        int32_t code;
        bool kammerumlage;
        TDateTime datum;
        bool erwartet;
    } faelle[] = {
        {"A input 15 before 2004", "A", maVorsteuer, 15, true, datum(2003, 12, 31), false},
        {"A input 15 from 2004", "A", maVorsteuer, 15, true, datum(2004, 1, 1), true},
        {"A input 17 before 2004", "A", maVorsteuer, 17, true, datum(2003, 6, 1), false},
        {"A input 16 before 2004", "A", maVorsteuer, 16, true, datum(2003, 6, 1), true},
        {"A output 15 before 2004", "A", maUmsatzsteuer, 15, true, datum(2003, 6, 1), true},
        {"A line without levy, late", "A", maVorsteuer, 15, false, datum(2010, 1, 1), false},
        {"A line without levy, other code", "A", maVorsteuer, 20, false, datum(2010, 1, 1), false},
        {"D input 15 before 2004", "D", maVorsteuer, 15, true, datum(2003, 6, 1), true},
        {"D input 15 without levy", "D", maVorsteuer, 15, false, datum(2003, 6, 1), false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(zeile(f.land, f.art, f.code, f.kammerumlage)->KammerumlageDatum(f.datum), f.erwartet);
    }
}

TEST_F(UVA, ShortCodeOtherTaxableAndIdText)
{
    auto dp = zeile("A", maVorsteuer, 21);
    TUVADetail& d = *dp;
    d.SSteuer_Art_Nr(svErwerb);
    EXPECT_EQ(d.LSteuerArtShortUndCode(), QStringLiteral("VE21"));
    d.SSteuer_Art_Nr(suSicherungseigentum);
    EXPECT_EQ(d.LSteuerArtShortUndCode(), QStringLiteral("UI21"));
    // With -1 as the tax kind the letters vanish and the number 21 stands alone, so the prefix
    // comes from the tax kind and not from the VAT kind.
    d.fSteuer_Art_ID = -1;
    EXPECT_EQ(d.LSteuerArtShortUndCode(), QStringLiteral("21"));
    EXPECT_FALSE(d.LIstSonstigeSteuerbare());

    // Casting the counter needs the enumerators to be contiguous. One added inside this range is
    // expected to be not otherwise taxable and to have a short code.
    for (int art = svVorsteuer; art <= suSicherungseigentum; ++art) {
        d.SSteuer_Art_Nr(TSteuerkontoart(art));
        SCOPED_TRACE(art);
        EXPECT_EQ(d.LIstSonstigeSteuerbare(), art == suSteuerfrei || art == suNichtSteuerbar || art == svNichtSteuerbar);
        EXPECT_FALSE(TUVADetail::SteuerArtShort(TSteuerkontoart(art)).isEmpty());
    }

    auto up = zeile("A", maUmsatzsteuer, 22);
    TUVADetail& u = *up;
    u.SBezeichnung(QStringLiteral("Normalsteuersatz"));
    EXPECT_EQ(u.IdText(), QStringLiteral("UVA-Detail: A  U 22 Normalsteuersatz"));
    auto vp = zeile("D", maVorsteuer, 66);
    TUVADetail& v = *vp;
    v.SBezeichnung(QStringLiteral("Vorsteuer"));
    EXPECT_EQ(v.IdText(), QStringLiteral("UVA-Detail: D  V 66 Vorsteuer"));
}

TEST_F(UVA, CountryCopiesItsCodeAndNoneClearsIt)
{
    TNation n;
    n.Init();
    n.SCode(QStringLiteral("A"));
    n.SISO_Code(QStringLiteral("AT"));
    // The country must be stored before it is assigned, because SNation copies its ID and the test
    // compares the two.
    ASSERT_EQ(einfuegen(n), 0);
    auto dp = zeile("", maVorsteuer, 60);
    TUVADetail& d = *dp;
    d.SNation(&n);
    EXPECT_EQ(int32_t(d.fNation_ID), n.fID);
    EXPECT_EQ(d.LNation_Code(), QStringLiteral("A"));
    ASSERT_EQ(einfuegen(d), 0);
    ASSERT_NE(d.LNationRec(), nullptr);
    EXPECT_EQ(d.LNationRec()->LISO_Code(), QStringLiteral("AT"));
    // Passing null resets the ID to 0 and also empties the copied code, so the line keeps no code
    // of a country it no longer refers to.
    d.SNation(nullptr);
    EXPECT_EQ(int32_t(d.fNation_ID), 0);
    EXPECT_EQ(d.LNation_Code(), QString());
    EXPECT_EQ(d.LNationRec(), nullptr);
}

} // namespace
