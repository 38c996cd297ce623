// Split instructions in the purpose text: parsing, merging, the remainder, and a turnover split
// onto accounts and an open item, posted with one voucher.

#include "app/statements/Aufteilung.h"
#include "app/statements/tests/BankabgleichFixture.h"

namespace {

TEST(Aufteilung, InstructionsWithAmountsOpenItemsTextsAndTheRest)
{
    // "@@" starts an instruction with account and optional amount, "@O" names open items and "@T"
    // the item's text, in which "#" stands for a blank. The date after "/RE" is expected on the
    // first instruction although it stands behind the second.
    const TParseResultList l = ParseVerwendungszweck(QStringLiteral("Miete @@4711:100,00 @O12345&12346 @TMiete#Mai @@4712 Rest /RE20240531"));
    ASSERT_EQ(l.items.size(), 2u);
    EXPECT_EQ(l.items[0].Konto, QStringLiteral("4711"));
    ASSERT_TRUE(l.items[0].Betrag.has_value());
    EXPECT_EQ(*l.items[0].Betrag, Currency(100));
    EXPECT_EQ(l.items[0].OPNummer, QStringLiteral("12345&12346"));
    EXPECT_EQ(l.items[0].OPBuchungstext, QStringLiteral("Miete Mai"));
    EXPECT_EQ(l.items[0].OPDatum, TDateTime::EncodeDate(2024, 5, 31));
    EXPECT_EQ(l.items[1].Konto, QStringLiteral("4712"));
    // Without an amount the instruction stays open here; the parser sees the text alone and does
    // not know the turnover's amount.
    EXPECT_FALSE(l.items[1].Betrag.has_value());

    // buchungstext is the text of the whole turnover, given with "@#", not the text of a single
    // item.
    struct Fall {
        const char* text;
        size_t anzahl;
        const char* buchungstext;
    };
    const Fall faelle[] = {
        // Equal instructions are merged, amounts added.
        {"@@4711:1.000,50 @@4711:2,50 ", 1, ""},
        // A zero amount is kept apart.
        {"@@4711:10 @@4711:0 ", 2, ""},
        {"ohne Anweisung @#Text#der#Buchung", 0, "Text der Buchung"},
        {"@@4711:10 @#Eins @@4712 @#Zwei", 2, "Eins Zwei"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const TParseResultList r = ParseVerwendungszweck(QString::fromUtf8(f.text));
        EXPECT_EQ(r.items.size(), f.anzahl);
        EXPECT_EQ(r.Buchungstext, QString::fromUtf8(f.buchungstext));
    }
    // The dot groups thousands and the comma marks decimals: 1000.50 + 2.50 = 1003.
    EXPECT_EQ(*ParseVerwendungszweck(QStringLiteral("@@4711:1.000,50 @@4711:2,50 ")).items[0].Betrag, Currency::FromString(QStringLiteral("1003")));
}

TEST(Aufteilung, TheLastInstructionTakesTheRemainder)
{
    TFibuUmsatz u(nullptr);
    u.Betrag = Currency(250);
    u.Verwendungszweck = QStringLiteral("@@4711:100,00 @@4712:70 @@4713 ");
    // ParseResultFuer also has the turnover's amount and can fill the open one: 250 - 100 - 70 =
    // 80.
    const TParseResultList l = ParseResultFuer(u);
    ASSERT_EQ(l.items.size(), 3u);
    EXPECT_EQ(*l.items[2].Betrag, Currency(80));
}

// Adds nothing to the fixture; it gives the tests that need the database a suite name of their
// own.
class AufteilungDB : public BankabgleichFixture { };

TEST_F(AufteilungDB, ATurnoverSplitOntoAnOpenItemAndARevenueAccountIsPostedInOneVoucher)
{
    // Has to match the SaldoVortrag set on the turnover below, which the last check of this test
    // relies on.
    anfangsbestand("100");
    const int32_t id = rechnung(kundeKto, "R500", "60");
    auto mgr = manager();
    TEdifactUmsatz e;
    e.Betrag = C("100");
    e.LIN_Datum = datum(2014, 12, 31);
    // Pays 60 onto invoice R500 of the customer and leaves the rest to account 4000. "@T" sets a
    // text for its own line, "@#" the one expected for the whole turnover.
    e.Verwendungszweck = QStringLiteral("@@20001:60 @OR500 @@4000 @TZinsen @#Sammelzahlung");
    e.Eigene_BankKtonr = QString::fromLatin1(kIban);
    e.Eigene_Ist_IBAN_BIC = true;
    e.Belegnummer = 7;
    e.SaldoVortrag = C("100");
    mgr->FillFromUmsatzListe({e});
    mgr->StarteOPSuche();
    TFibuUmsatz& u = *mgr->ResultList().GetItem(0);
    EXPECT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
    // ASSERT, since the lines below index into the list.
    ASSERT_EQ(u.OPHeaderList.size(), 2u);
    EXPECT_EQ(u.OPHeaderList[0]->Konto_ID, kundeKto);
    ASSERT_EQ(u.OPHeaderList[0]->SachkontoOP.size(), 1u);
    EXPECT_EQ(u.OPHeaderList[1]->Konto_ID, erloes);
    // The remainder: 100 received less 60 for the invoice.
    EXPECT_EQ(u.OPHeaderList[1]->Betrag, C("40"));
    EXPECT_EQ(u.Buchungstext, QStringLiteral("Sammelzahlung"));
    EXPECT_EQ(u.Validate(false), QString());
    mgr->SaveToDB(false);

    // A second manager loads the turnover from the database, so that posting works on the stored
    // split and not on objects still in memory.
    auto geladen = manager();
    geladen->LadeAusDB(0);
    ASSERT_EQ(geladen->ResultList().Count(), 1);
    ASSERT_EQ(geladen->ResultList().GetItem(0)->OPHeaderList.size(), 2u);
    EXPECT_EQ(geladen->ResultList().GetItem(0)->OPHeaderList[0]->SachkontoOP.size(), 1u);
    geladen->StarteBuchen();
    // Posted turnovers leave the list. Whatever is still in it was not posted, and its log says
    // why.
    for (const auto& rest : geladen->ResultList().items)
        ADD_FAILURE() << rest->BuchenLog.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(bezahlt(id));
    // Invoice and revenue account share one voucher; a voucher for each line would give 2.
    EXPECT_EQ(belegeMitQuelle(), 1);
    // Opening balance 100 plus the turnover of 100.
    EXPECT_EQ(bankSaldo(), C("200"));
    EXPECT_EQ(geladen->SaldoVortragFalschFehler(), QString());
}

TEST_F(AufteilungDB, AnUnknownAccountOrOpenItemLeavesTheTurnoverForTheUser)
{
    auto mgr = manager();
    TEdifactUmsatz e;
    e.Betrag = C("10");
    e.LIN_Datum = datum(2014, 12, 31);
    // The first instruction names an unknown account, the second a known customer with an open
    // item RX1 that does not exist.
    e.Verwendungszweck = QStringLiteral("@@99999:5 @@20001 @ORX1 ");
    e.Belegnummer = 1;
    mgr->FillFromUmsatzListe({e});
    mgr->StarteOPSuche();
    const TFibuUmsatz& u = *mgr->ResultList().GetItem(0);
    // The turnover is kept with a warning status instead of fusUserOK. The line for the unknown
    // account is dropped, the customer's line stays.
    EXPECT_EQ(u.Status, fusMultiOPWarningCheck);
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    EXPECT_EQ(u.OPHeaderList[0]->Konto_ID, kundeKto);
}

TEST_F(AufteilungDB, InstructionsWhoseOpenItemWasNotFoundOpenNewOnesUnderThePrefix)
{
    // Loaded for its account number, which the instructions below have to name.
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    auto mgr = manager();
    TEdifactUmsatz e;
    e.Betrag = C("10");
    e.LIN_Datum = datum(2014, 12, 31);
    e.Belegnummer = 1;
    // The customer's instruction names an item not on the books; the last one an unknown account.
    e.Verwendungszweck = QStringLiteral("@@") + k.LKtonr() + QStringLiteral(":4 @ORX1 @@99999 ");
    // The control case: the same turnover with an instruction for the account alone, which is
    // complete without an open item.
    TEdifactUmsatz ok = e;
    ok.Verwendungszweck = QStringLiteral("@@") + k.LKtonr() + u' ';
    mgr->FillFromUmsatzListe({e, ok});
    mgr->StarteOPSuche();
    TFibuUmsatz& u = *mgr->ResultList().GetItem(0);
    ASSERT_EQ(u.Status, fusMultiOPWarningCheck);
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    // The starting point for the call below: the account was found, its open item was not, so the
    // line has no item yet.
    ASSERT_TRUE(u.OPHeaderList[0]->SachkontoOP.empty());
    ASSERT_EQ(mgr->ResultList().GetItem(1)->Status, fusUserOK);

    mgr->ErzeugeNichtGefundenePaylifeOP(QStringLiteral("PL"));
    ASSERT_EQ(u.OPHeaderList[0]->SachkontoOP.size(), 1u);
    const TFibuUmsatzOPH& sub = *u.OPHeaderList[0]->SachkontoOP[0];
    EXPECT_TRUE(sub.NeuerOP);
    ASSERT_TRUE(sub.OPHeader);
    // The prefix is put before the number from the instruction: "PL" and "RX1".
    EXPECT_EQ(sub.OPHeader->LOP_Nummer(), QStringLiteral("PLRX1"));
    EXPECT_EQ(int32_t(sub.OPHeader->fKonto_ID), kundeKto);
    EXPECT_EQ(sub.OPHeader->LOP_Datum(), datum(2014, 12, 31));
    // The amount from ":4" in the instruction, not the turnover's 10.
    EXPECT_EQ(sub.Betrag, C("4"));
    // A turnover whose instructions were all found is left as it is.
    EXPECT_TRUE(mgr->ResultList().GetItem(1)->OPHeaderList[0]->SachkontoOP.empty());
    // Applied twice, the line keeps its one new item.
    mgr->ErzeugeNichtGefundenePaylifeOP(QStringLiteral("PL"));
    EXPECT_EQ(u.OPHeaderList[0]->SachkontoOP.size(), 1u);
}

} // namespace
