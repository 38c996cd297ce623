// The correction run of the tax due on payment: a paid item whose cash-basis tax was never
// transferred gets the transfer posted, a tax line left on the interim account that no item
// accounts for is reversed once, and a run that only resolves assignments posts nothing.

#include "app/settlement/OPVereinnahmtKorrektur.h"

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlUVAKopf.h"

class OPVereinnKorrFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        ust = konto("3500");
        zwischen = konto("3509");
        hfaID = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                    h.SNation_Code(QStringLiteral("A"));
                    h.fUST_Zwischenkonto_ID = sachVon(zwischen);
                })->fID;
        TBaseBuchungsjahr bj;
        TBaseHausfinanzamt hf;
        ASSERT_TRUE(OPLiesID(bj, j2024) && OPLiesID(hf, hfaID));
        TUVA::CreateUngedruckteUVA(&bj, &hf, 0);
        korrektur.SbuchenAbDatum(datum(2024, 1, 1));
        korrektur.SBelegart_ID(zahlungArt);
        korrektur.SVereinnahmtRechnungen(true);
        TKonto gegen;
        ASSERT_TRUE(OPLiesID(gegen, bank));
        korrektur.SGegenKonto(&gegen);
    }
    static int32_t sachVon(int32_t kontoID)
    {
        TBaseKonto k;
        EXPECT_TRUE(OPLiesID(k, kontoID));
        return k.fSachkonto_ID;
    }
    // An invoice of 120.00 taxed on receipt, its 20.00 VAT moved onto the interim account, paid
    // on 2 April 2024 by a payment that never transferred the tax.
    int32_t bezahlteRechnungOhneUmbuchung()
    {
        std::unique_ptr<TKontoBewegung> r;
        const int32_t id = offenerOP(r);
        vereinnahmtZeile(r->fJouHead_ID, zwischen, ust, hfaID);
        gebucht([&] {
            TOPHeader o;
            ASSERT_TRUE(lies(o, id));
            o.SUST_Version_Nr(uvVereinnahmt);
            o.GetPB()->Update();
        });
        TOPBewegung b;
        bewFuellen(b, id, Bew(C("-120"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 4, 2)));
        b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        // The payment settles the item but leaves its tax reserved: the user is warned once it is stored.
        ui.services.ExpectMessage(QStringLiteral(" wurde ausgeglichen. Der Reservierte Steuerbetrag ist aber nicht 0,00!\r\n"
                                                 "Wenden Sie sich bitte an Qxr Dorvent GmbH."),
                                  IDOK);
        gebucht([&] { b.GetPB()->Insert(); });
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(bezahlt(id));
        return id;
    }
    // The vouchers of a source text: their numbers.
    std::vector<QString> belege(const QString& quelle)
    {
        std::vector<QString> r;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle() == quelle)
                r.push_back(h.LBelegnummer());
        return r;
    }
    Currency restSteuer(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        TOPBerechnungItem item;
        item.SOPHeader(&o);
        item.StarteBerechnung(false, false);
        return pri(item.LVereinnahmtUstSteuerSumme());
    }

    TOPVereinnahmtNichtNullKorrektur korrektur;
    int32_t ust = 0, zwischen = 0, hfaID = 0;
};

TEST_F(OPVereinnKorrFix, APaidItemGetsItsMissingCashBasisTransferPostedOnce)
{
    const int32_t id = bezahlteRechnungOhneUmbuchung();
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        EXPECT_TRUE(ui.services.Log().join(u'\n').contains(o.IdText() + QStringLiteral(" wurde ausgeglichen.")))
            << ui.services.Log().join(u'\n').toStdString();
    }
    ASSERT_EQ(restSteuer(id), C("-20"));
    korrektur.Start();
    EXPECT_EQ(belege(QStringLiteral("OP-Zus. Korr V")), std::vector<QString>({QStringLiteral("202404")}));
    const auto seiten = zeilenSeiten(QStringLiteral("autom. Steuer nach verreinn. Entgelt"));
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten)
        EXPECT_EQ(s.steuer, C("20"));
    EXPECT_EQ(restSteuer(id), C("0"));
    // The item's own transfer is accounted for and stays; a second run finds nothing to do.
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V2")).empty());
    korrektur.Start();
    EXPECT_EQ(belege(QStringLiteral("OP-Zus. Korr V")).size(), 1u);
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V2")).empty());
}

TEST_F(OPVereinnKorrFix, ATaxLineNoItemAccountsForIsReversedOnceOnTheInterimAccount)
{
    const auto ids = belegBuchen(zahlungArt, "X1", datum(2023, 11, 5), j2023, {{bank, erloes, "100"}});
    TBaseKontoBewegung bankSeite;
    ASSERT_TRUE(OPLiesID(bankSeite, ids[0].first));
    vereinnahmtZeile(bankSeite.fJouHead_ID, zwischen, ust, hfaID);
    korrektur.SBJEnde(true);
    for (int lauf = 0; lauf < 2; ++lauf)
        korrektur.Start();
    // Posted at the end of the fiscal year of the earliest posting date, never twice.
    EXPECT_EQ(belege(QStringLiteral("OP-Zus. Korr V2")), std::vector<QString>({QStringLiteral("202412")}));
    const auto storno = zeilenSeiten(QStringLiteral("STO autom. Ust auf Zwischenkonto"));
    ASSERT_EQ(storno.size(), 2u);
    for (const Seite& s : storno)
        EXPECT_EQ(s.steuer, C("20"));
}

TEST_F(OPVereinnKorrFix, ResolvingAssignmentsOnlyPostsNothing)
{
    const int32_t id = bezahlteRechnungOhneUmbuchung();
    const int32_t zwischenSeite = [&] {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fKonto_ID == zwischen)
                return int32_t(kb.fID);
        return 0;
    }();
    ASSERT_NE(zwischenSeite, 0);
    korrektur.SNurZuweisungenAufloesen(true);
    korrektur.Start();
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V")).empty());
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V2")).empty());
    // The transfer now belongs to the invoice's item, whose tax is still to be transferred.
    TBaseKontoBewegung kb;
    ASSERT_TRUE(OPLiesID(kb, zwischenSeite));
    EXPECT_EQ(int32_t(kb.fVereinnahmt_OPH_ID), id);
    EXPECT_EQ(restSteuer(id), C("-20"));
}

TEST_F(OPVereinnKorrFix, TheCorrectionDateIsTheLaterOfLastMovementAndEarliestDateOrItsYearsEnd)
{
    const struct {
        TDateTime letzte;
        bool bjEnde;
        TDateTime erwartet;
    } faelle[] = {
        {datum(2023, 5, 10), false, datum(2024, 1, 1)},
        {datum(2023, 5, 10), true, datum(2024, 12, 31)},
        {datum(2024, 3, 7), false, datum(2024, 3, 7)},
    };
    for (const auto& f : faelle) {
        korrektur.SBJEnde(f.bjEnde);
        EXPECT_EQ(korrektur.KorrekturDatum(f.letzte).Value(), f.erwartet.Value());
    }
}
