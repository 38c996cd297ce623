// A new cash-basis document on a real client database: dated today in its fiscal year, without
// value date, at the company's tax office (else its home country's) with that office's country as
// VAT country and the default delivery type.

#include "datamodel/posting/tests/EAUvaFixture.h"

namespace {

class EANeuerBeleg : public EAUvaFixture {
protected:
    void SetUp() override
    {
        EAUvaFixture::SetUp();
        if (HasFatalFailure())
            return;
        lieferartR = ukLieferart("R");
        int y = 0, m = 0, d = 0;
        TDateTime::Today().DecodeDate(y, m, d);
        const auto vorhanden = TBuchungsjahr::CreateByDate(TDateTime::Today());
        jahrHeute = vorhanden ? int32_t(vorhanden->fID) : kalenderjahr(y);
    }

    void nbKundenLieferart(int32_t hf, TKUUIDLieferart art)
    {
        TBaseHausfinanzamt h;
        ASSERT_TRUE(OPLiesID(h, hf));
        h.SKunde_Lieferart_Nr(art);
        gebucht([&] { h.GetPB()->Update(); });
    }

    int32_t lieferartR = 0, jahrHeute = 0;
};

TEST_F(EANeuerBeleg, ANewDocumentTakesTheDefaultsOfTheCompany)
{
    nbKundenLieferart(hfEU, lkReverseCharge);
    struct Fall {
        const char* name;
        int32_t firmaHf, inland;
        int32_t hf, nation, lieferart;
    };
    const Fall faelle[] = {
        {"company's office", hfHeim, eu, hfHeim, heim, lieferartW},
        {"office of the home country", 0, heim, hfHeim, heim, lieferartW},
        {"office with its own delivery type", hfEU, heim, hfEU, eu, lieferartR},
        {"neither", 0, dritt, 0, 0, lieferartW},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ukFirma(f.firmaHf, f.inland);
        TEAOPHeaderEx doc;
        doc.New();
        // The same object made new again starts from the defaults once more.
        doc.GetRec().fLieferart_ID = 0;
        doc.GetRec().SDatum(datum(2024, 3, 1));
        doc.New();
        const TEAOPHeader& r = doc.GetRec();
        EXPECT_EQ(r.LDatum(), TDateTime::Today());
        EXPECT_EQ(int32_t(r.fBuchungsjahr_ID), jahrHeute);
        EXPECT_LE(r.LValuta().Value(), NullDateTime) << "no value date";
        EXPECT_EQ(int32_t(r.fMwst_Hausf_ID), f.hf);
        EXPECT_EQ(int32_t(r.fMwst_Nation_ID), f.nation);
        EXPECT_EQ(int32_t(r.fLieferart_ID), f.lieferart);
    }
}

} // namespace
