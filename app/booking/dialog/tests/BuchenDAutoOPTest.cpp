// The dialog's line save rebooks a down-payment invoice onto the client's liability account.

#include "BuchenDFixture.h"

#include "datamodel/records/DMandantKlEinst.h"

#include <gtest/gtest.h>

namespace {

class BuchenDAutoOP : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        autoOPPassiv = konto("3520");
        autoOPAufwand = konto("5020", saAufwand);
        MandantDivEinstellung2->SetAkontoRechUmbPassivKto_ID(autoOPPassiv);
        MandantDivEinstellung2->SetAkontoRechUmbAufwKto_ID(autoOPAufwand);
    }
    void TearDown() override
    {
        if (MandantDivEinstellung2)
            MandantDivEinstellung2->SetAkontoRechUmbuchung(false);
        BuchenD::TearDown();
    }

    // The booking lines of the only voucher with their text, and the rebooking movements' sides.
    static QStringList autoOPZeilenTexte()
    {
        QStringList r;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            QString t = z.LBuchungstext();
            if (const qsizetype e = t.indexOf(QChar(0)); e >= 0)
                t.truncate(e);
            r << t;
        }
        return r;
    }

    int32_t autoOPPassiv = 0, autoOPAufwand = 0;
};

TEST_F(BuchenDAutoOP, AnInvoiceAddedToADownPaymentItemIsRebookedWithItsLine)
{
    MandantDivEinstellung2->SetAkontoRechUmbuchung(true);
    // The down-payment item the bookkeeper adds the invoice to.
    op(kundeKto, "R8", tag(2024, 4, 1), [](TOPHeader& o) { o.fIstAkontoRechnung = true; });
    oeffnen();
    ui.services.ExpectMessage(QStringLiteral("Neuer OP für 20001 konnte NICHT angelegt werden!"), mrYes);
    tippen({"01042024", "1", "R8", "20001", "4000", "240", "Anzahlung"});
    EXPECT_EQ(autoOPZeilenTexte(), QStringList({QStringLiteral("Anzahlung"), QStringLiteral("autom. Umbuchung")}));
    int gefunden = 0;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        if (m.fKonto_ID == autoOPPassiv) {
            ++gefunden;
            EXPECT_FALSE(bool(m.fSollbuchung)) << "the side of the revenue";
            EXPECT_EQ(Currency(m.fNetto_KB), C("240"));
        } else if (m.fKonto_ID == autoOPAufwand) {
            ++gefunden;
            EXPECT_TRUE(bool(m.fSollbuchung));
            EXPECT_EQ(Currency(m.fNetto_KB), C("240"));
        }
    }
    EXPECT_EQ(gefunden, 2);
}

TEST_F(BuchenDAutoOP, AnOrdinaryInvoiceIsNotRebooked)
{
    MandantDivEinstellung2->SetAkontoRechUmbuchung(true);
    oeffnen();
    tippen({"01042024", "1", "R9", "20001", "4000", "240", "Rechnung"});
    EXPECT_EQ(autoOPZeilenTexte(), QStringList({QStringLiteral("Rechnung")}));
}

} // namespace
