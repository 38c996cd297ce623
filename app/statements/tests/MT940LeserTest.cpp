// The MT940 reader on public sample statements, read in place: turnovers, balances, dates,
// own and counterparty accounts, and files that are no statements.

#include "app/statements/MT940Leser.h"
#include "app/statements/tests/LeserTestHilfen.h"

#include <gtest/gtest.h>

namespace {

QString mtProbe(const char* name) { return Testdatei("mt940/wolph-mt940", name); }

std::vector<TEdifactUmsatz> mtLesen(const char* name, bool* leer = nullptr)
{
    TMT940Reader r;
    r.SetFileName(mtProbe(name));
    r.Start();
    if (leer)
        *leer = r.GetEmptyMt940();
    return r.GetResultList();
}

TEST(MT940Leser, TheTurnoversOfTwoStatementsWithTheirBalancesAndAccounts)
{
    const auto liste = mtLesen("betterplace/sepa_snippet.sta");
    ASSERT_EQ(liste.size(), 11u);
    // The first statement: opening balance, four turnovers, closing balance 1125250,4.
    Currency saldo = *liste[0].SaldoVortrag;
    EXPECT_EQ(saldo, C("766656.49"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(*liste[size_t(i)].SaldoVortrag, saldo);
        saldo += liste[size_t(i)].Betrag;
    }
    EXPECT_EQ(saldo, C("1125250.4"));
    const TEdifactUmsatz& u = liste[0];
    EXPECT_EQ(u.Betrag, C("50990.05"));
    EXPECT_EQ(u.LIN_Datum, TDateTime::EncodeDate(2007, 9, 4));
    EXPECT_EQ(u.Waehrung_Bez, QStringLiteral("EUR"));
    EXPECT_EQ(u.Belegnummer, 4);
    EXPECT_EQ(u.Eigene_BLZ, QStringLiteral("50880050"));
    EXPECT_EQ(u.Eigene_BankKtonr, QStringLiteral("0194787400888"));
    EXPECT_FALSE(u.Eigene_Ist_IBAN_BIC);
    EXPECT_EQ(u.BLZ, QStringLiteral("DRESDEFF508"));
    EXPECT_EQ(u.BankKtonr, QStringLiteral("DE14508800500194785000"));
    EXPECT_TRUE(u.Ist_IBAN_BIC);
    EXPECT_EQ(u.Adresse, QStringLiteral("KARL        KAUFMANN"));
    EXPECT_TRUE(u.Verwendungszweck.startsWith(QStringLiteral("GUTSCHRIFT EREF+EndToEndId TFNR 22 004 00001SVWZ+Verw CTSc-01")))
        << u.Verwendungszweck.toStdString();
    EXPECT_EQ(liste[3].Betrag, C("-1500"));
    // The second statement starts from its own, negative opening balance; "15000," has no decimals.
    EXPECT_EQ(*liste[4].SaldoVortrag, C("-1970431.87"));
    EXPECT_EQ(liste[4].Betrag, C("-0.08"));
    EXPECT_EQ(liste[6].Betrag, C("15000"));
    EXPECT_EQ(liste[4].Eigene_BankKtonr, QStringLiteral("0194791600888"));
}

TEST(MT940Leser, TheUnstructuredCode999IsLeftOutOfThePurposeOnlyWithItsFlag)
{
    const struct {
        bool filter999;
        const char* erster;
        const char* zweiter;
    } faelle[] = {
        {false, "999PN5477SCHECK-NR. 0000016703074", "999PN0911DAUERAUFTR.NR. 14"},
        {true, "PN5477SCHECK-NR. 0000016703074", "PN0911DAUERAUFTR.NR. 14"},
    };
    for (const auto& f : faelle) {
        TMT940Reader r;
        r.SetFileName(mtProbe("cmxl/mt940.sta"));
        r.SetFilter999(f.filter999);
        r.Start();
        const auto& liste = r.GetResultList();
        ASSERT_GE(liste.size(), 2u);
        EXPECT_EQ(liste[0].Verwendungszweck, QString::fromLatin1(f.erster)) << f.filter999;
        EXPECT_EQ(liste[1].Verwendungszweck, QString::fromLatin1(f.zweiter)) << f.filter999;
        EXPECT_EQ(liste[0].Betrag, C("-6800"));
    }
    // A structured field 86 keeps its subfields whatever the flag.
    TMT940Reader r;
    r.SetFilter999(true);
    r.LiesText(QStringLiteral(":25:1/2\r\n:60F:C160229EUR10,00\r\n:61:160301C5,NTRFNONREF\r\n:86:999?00GUTSCHRIFT?20RECHNUNG 17\r\n"));
    ASSERT_EQ(r.GetResultList().size(), 1u);
    EXPECT_EQ(r.GetResultList()[0].Verwendungszweck, QStringLiteral("GUTSCHRIFT RECHNUNG 17"));
}

TEST(MT940Leser, TheThirtiethOfFebruaryIsTheMonthsLastDay)
{
    const auto liste = mtLesen("self-provided/february_30.sta");
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].Betrag, C("-6"));
    // Booked on the 1st of March, valued on the last day of February.
    EXPECT_EQ(liste[0].LIN_Datum, TDateTime::EncodeDate(2016, 3, 1));
    EXPECT_EQ(*liste[0].SaldoVortrag, C("1200"));
    EXPECT_EQ(liste[0].Verwendungszweck, QStringLiteral("ENTGELTABSCHLUSS Pauschalen"));
}

TEST(MT940Leser, FilesThatAreNoStatementsGiveNoTurnovers)
{
    for (const char* name : {"self-provided/invalid_statement.sta", "self-provided/empty_non_swift.sta"}) {
        SCOPED_TRACE(name);
        bool leer = false;
        EXPECT_TRUE(mtLesen(name, &leer).empty());
    }
    TMT940Reader r;
    r.SetFileName(mtProbe("fehlt.sta"));
    EXPECT_THROW(r.Start(), Exception);
}

TEST(MT940Leser, AStatementWithoutTurnoversIsMarkedEmpty)
{
    TMT940Reader r;
    r.LiesText(QStringLiteral(":20:X\r\n:25:12345678/1020304050\r\n:28C:00001/001\r\n:60F:C160229EUR1200,00\r\n:62F:C160229EUR1200,00\r\n-\r\n"));
    EXPECT_TRUE(r.GetResultList().empty());
    EXPECT_TRUE(r.GetEmptyMt940());
    TMT940Reader mit;
    mit.LiesText(QStringLiteral(":25:AT611904300234573201\r\n:60F:C160229EUR10,00\r\n:61:160301C5,NTRFNONREF\r\n"));
    ASSERT_EQ(mit.GetResultList().size(), 1u);
    EXPECT_FALSE(mit.GetEmptyMt940());
    EXPECT_TRUE(mit.GetResultList()[0].Eigene_Ist_IBAN_BIC);
    EXPECT_EQ(mit.GetResultList()[0].Betrag, C("5"));
}

TEST(MT940Leser, AMalformedTurnoverLineRaises)
{
    TMT940Reader r;
    EXPECT_THROW(r.LiesText(QStringLiteral(":25:1/2\r\n:60F:C160229EUR10,00\r\n:61:16x301C5,NTRFNONREF\r\n")), EConvertError);
}

} // namespace
