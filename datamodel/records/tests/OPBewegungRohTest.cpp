// An open-item movement filled before its record's first use and written straight through its
// table keeps the kind, state and processing its writer set.

#include "OPFixture.h"

TEST_F(OPFixture, ARawMovementKeepsItsKindThroughTheInsert)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    struct Fall {
        TBuchvorgang bv;
        TZahlungstatus st;
        TOPBearbeitung opb;
    };
    const Fall faelle[] = {{bvKursdifferenz, zsGebucht, opErweiterung}, {bvZahlung, zsGebucht, opAusgleich}, {bvOhneZahlung, zsGebucht, opBildung}};
    int findIt = 4711;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.bv));
        TBaseOPBewegung b;
        b.fOPHeader_ID = id;
        b.fFindIt = ++findIt;
        b.SBuchvorgang_Nr(f.bv);
        b.SZahlungsstatus_Nr(f.st);
        b.SOP_Bearbeitung_Nr(f.opb);
        b.fBetrag = C("12.34");
        gebucht([&] { b.GetPB()->Insert(); });
        EXPECT_EQ(b.LBuchvorgang_Nr(), f.bv) << "in the buffer";
        TBaseOPBewegung r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(b.fID);
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        EXPECT_EQ(r.LBuchvorgang_Nr(), f.bv);
        EXPECT_EQ(r.LZahlungsstatus_Nr(), f.st);
        EXPECT_EQ(r.LOP_Bearbeitung_Nr(), f.opb);
        EXPECT_EQ(Currency(r.fBetrag), C("12.34"));
    }
}
