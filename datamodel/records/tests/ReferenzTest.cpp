// Small reference records over a real client database: a structure quantity of 0 removes itself,
// locations copy their address's match code, user activities store the system user's id.

#include "datamodel/records/DMandantKlReferenz.h"

#include "MandantFixture.h"

namespace {

// Writes small reference rows and checks what the record classes do by themselves on a write or an
// assignment. The quantity tests count stored rows before and after, because a record that removes
// itself still reports status 0. The other two need no stored record of their own and look at the
// fields right after the setter.
class Referenz : public MandantFixture {
protected:
    static int anzahlMengen()
    {
        int n = 0;
        TBaseGliederungMenge r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
};

TEST_F(Referenz, AZeroQuantityLeavesNoRowBehind)
{
    struct Fall {
        Currency menge;
        int zeilen;
    };
    // Only an exact zero removes the row; a very small and a negative quantity both stay.
    const Fall faelle[] = {{Currency(0), 0}, {Currency::FromRaw(100), 1}, {Currency(-3), 1}};
    int16_t monat = 1;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.menge.ToString().toStdString());
        // Rows of earlier cases remain stored, so only the difference counts.
        const int vorher = anzahlMengen();
        TGliederungMenge m;
        m.Init();
        m.fGliederS_ID = 1;
        m.fJahr = 2026;
        // A new month per case keeps the rows from sharing the same structure and period.
        m.fMonat = monat++;
        m.fMenge = f.menge;
        m.GetPB()->Insert();
        EXPECT_EQ(m.GetPB()->status(), 0);
        EXPECT_EQ(anzahlMengen() - vorher, f.zeilen);
    }
}

TEST_F(Referenz, UpdatingAQuantityToZeroRemovesIt)
{
    TGliederungMenge m;
    m.Init();
    m.fGliederS_ID = 1;
    m.fJahr = 2026;
    m.fMonat = 5;
    m.fMenge = Currency(2);
    m.GetPB()->Insert();
    ASSERT_EQ(anzahlMengen(), 1);
    m.fMenge = Currency(0);
    m.GetPB()->Update();
    EXPECT_EQ(m.GetPB()->status(), 0);
    EXPECT_EQ(anzahlMengen(), 0);
}

TEST_F(Referenz, StandortCopiesTheAddressMatchcode)
{
    auto adr = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
        a.SNummer(QStringLiteral("1"));
        a.SMatchcode(QStringLiteral("WIEN"));
    });
    TStandort s;
    s.Init();
    s.SAdresse(adr.get());
    EXPECT_EQ(int32_t(s.fAdresse_ID), int32_t(adr->fID));
    EXPECT_EQ(s.LAdressematchcode(), QStringLiteral("WIEN"));
    // Null clears the ID and the copied match code together.
    s.SAdresse(nullptr);
    EXPECT_EQ(int32_t(s.fAdresse_ID), 0);
    EXPECT_EQ(s.LAdressematchcode(), QString());
}

TEST_F(Referenz, TaetigkeitStoresTheSystemUserId)
{
    TBaseMBenutzer u;
    u.Init();
    u.fSBenutzer_ID = 4711;
    TBenutzerTaetigkeit t;
    t.Init();
    t.SBenutzer(&u);
    EXPECT_EQ(int32_t(t.fBenutzer_ID), 4711);
    t.STaetigkeit_Nr(taBuchen);
    ASSERT_NE(t.LTaetigkeit(), nullptr);
    t.STaetigkeit(nullptr);
    // A cleared activity is stored as -1, unlike the address above, which is cleared to 0.
    EXPECT_EQ(int32_t(t.fTaetigkeit_ID), -1);
    EXPECT_EQ(t.LTaetigkeit(), nullptr);
}

} // namespace
