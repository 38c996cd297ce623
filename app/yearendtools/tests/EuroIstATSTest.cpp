// The repair of euro amounts that old data stored equal to the book amounts, in a schilling book
// (EUR the secondary currency at 13.7603): a movement of 137.60 ATS with 27.52 ATS VAT gets 10.00
// and 2.00 EUR (137.60 / 13.7603 = 9.99978, 27.52 / 13.7603 = 1.99996), an open-item movement of
// 1,376.03 ATS gets 100.00 EUR; amounts whose euro part differs and the check alone stay.

#include "datamodel/records/tests/SaldoFixture.h"

#include "app/journalcheck/JournalKorrektur.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"

namespace {

class EuroIstATS : public SaldoFixture {
protected:
    EuroIstATS() { schillingBuch = true; }

    int32_t bewegung(const char* netto, const char* nettoEuro, const char* mwst, const char* mwstEuro)
    {
        auto b = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) {
            r.fKonto_ID = ebKonto;
            r.fBuchungsjahr_ID = j2024;
            r.fWaehrung_1_ID = ats;
            r.SWaehrung_Auto_Nr(aeNicht);
            r.SBelegdatum(datum(2024, 3, 1));
            r.fNetto_KB = C(netto);
            r.fNetto_KB_Euro = C(nettoEuro);
            r.fMwst_KB = C(mwst);
            r.fMwst_KB_Euro = C(mwstEuro);
        });
        return b->fID;
    }
};

TEST_F(EuroIstATS, EuroAmountsEqualToTheBookAmountsGetTheEarliestRate)
{
    const int32_t gleich = bewegung("137.60", "137.60", "27.52", "27.52");
    const int32_t eigen = bewegung("137.60", "10.01", "0", "0");
    auto op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& r) {
        r.fKonto_ID = ebKonto;
        r.fWaehrung_ID = ats;
        r.SOP_Nummer(QStringLiteral("R1"));
    });
    auto opb = qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& r) {
        r.fOPHeader_ID = op->fID;
        r.fWaehrung_1_ID = ats;
        r.fBetrag = r.fBetrag_Euro = C("1376.03");
        r.fFindIt = 1;
    });

    TJournalKorrektur nurPruefen;
    nurPruefen.PruefeEuroIstATS(false);
    TBaseKontoBewegung b;
    ASSERT_TRUE(LiesID(b, gleich));
    EXPECT_EQ(Currency(b.fNetto_KB_Euro), C("137.60")) << "the check alone writes nothing";

    TJournalKorrektur k;
    gebucht([&] { k.PruefeEuroIstATS(true); });
    ASSERT_TRUE(LiesID(b, gleich));
    EXPECT_EQ(Currency(b.fNetto_KB_Euro), C("10.00"));
    EXPECT_EQ(Currency(b.fMwst_KB_Euro), C("2.00"));
    EXPECT_EQ(Currency(b.fNetto_KB), C("137.60")) << "the book part stays";
    ASSERT_TRUE(LiesID(b, eigen));
    EXPECT_EQ(Currency(b.fNetto_KB_Euro), C("10.01")) << "a euro part of its own stays";
    TBaseOPBewegung o;
    ASSERT_TRUE(LiesID(o, opb->fID));
    EXPECT_EQ(Currency(o.fBetrag_Euro), C("100.00"));
    EXPECT_EQ(Currency(o.fBetrag), C("1376.03"));
}

} // namespace
