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
    r.LiesText(QStringLiteral(":25:1/2\r\n:60F:C160229EUR10,00\r\n:61:160301C5,NTRFNONREF\r\n:86:999?00GUTSCHRIFT?20RECHNUNG 17\r\n:62F:C160301EUR15,00\r\n"));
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
    mit.LiesText(QStringLiteral(":25:AT611904300234573201\r\n:60F:C160229EUR10,00\r\n:61:160301C5,NTRFNONREF\r\n:62F:C160301EUR15,00\r\n"));
    ASSERT_EQ(mit.GetResultList().size(), 1u);
    EXPECT_FALSE(mit.GetEmptyMt940());
    EXPECT_TRUE(mit.GetResultList()[0].Eigene_Ist_IBAN_BIC);
    EXPECT_EQ(mit.GetResultList()[0].Betrag, C("5"));
}

TEST(MT940Leser, AMalformedTurnoverLineRaises)
{
    // A broken date or amount refuses the file: "3X5,33" is not 3.00, nor is half an amount.
    for (const char* zeile : {"16x301C5,NTRFNONREF", "160301C3X5,33NTRFNONREF", "160301C,50NTRFNONREF", "160301C5,3,3NTRFNONREF",
                              "160301C5,00", "160301X5,00NTRFNONREF"}) {
        SCOPED_TRACE(zeile);
        TMT940Reader r;
        EXPECT_THROW(r.LiesText(QStringLiteral(":25:1/2\r\n:60F:C160229EUR10,00\r\n:61:") + QString::fromLatin1(zeile)
                                + QStringLiteral("\r\n:62F:C160301EUR15,00\r\n")),
                     EConvertError);
        EXPECT_TRUE(r.GetResultList().empty());
    }
}

// A statement cut short lacks its closing balance: the file is refused, not read in part, whether
// the cut falls into the last statement or between two.
TEST(MT940Leser, AStatementWithoutItsClosingBalanceRefusesTheFile)
{
    const QString erster = QStringLiteral(":20:A\r\n:25:1/2\r\n:28C:1/1\r\n:60F:C160229EUR10,00\r\n:61:160301C5,NTRFNONREF\r\n");
    const QString zweiter = QStringLiteral(":20:B\r\n:25:1/2\r\n:28C:2/1\r\n:60F:C160301EUR15,00\r\n:61:160302D1,50NTRFNONREF\r\n");
    const QString ende1 = QStringLiteral(":62F:C160301EUR15,00\r\n-\r\n"), ende2 = QStringLiteral(":62F:C160302EUR13,50\r\n-\r\n");
    TMT940Reader ganz;
    ganz.LiesText(erster + ende1 + zweiter + ende2);
    ASSERT_EQ(ganz.GetResultList().size(), 2u);
    EXPECT_EQ(ganz.GetResultList()[1].Betrag, C("-1.5"));
    for (const QString& text : {erster + ende1 + zweiter, erster + zweiter + ende2, erster}) {
        TMT940Reader r;
        EXPECT_THROW(r.LiesText(text), EConvertError);
        EXPECT_TRUE(r.GetResultList().empty());
    }
}

// Amounts wrapped onto the next line and entry dates left blank, as some banks write them.
TEST(MT940Leser, WrappedAmountsAndBlankEntryDatesAreRead)
{
    const auto sparkasse = mtLesen("self-provided/sparkassen.sta");
    ASSERT_EQ(sparkasse.size(), 1u);
    EXPECT_EQ(sparkasse[0].Betrag, C("30"));
    EXPECT_EQ(sparkasse[0].LIN_Datum, TDateTime::EncodeDate(2018, 11, 26));
    // The same statement once with entry dates, once with blanks: the same amounts.
    const auto mit = mtLesen("ASNB/mt940.txt"), ohne = mtLesen("ASNB/mt940_with_spaces_for_entry_date.txt");
    ASSERT_EQ(mit.size(), 8u);
    ASSERT_EQ(ohne.size(), mit.size());
    for (size_t i = 0; i < mit.size(); ++i)
        EXPECT_EQ(ohne[i].Betrag, mit[i].Betrag) << i;
    EXPECT_EQ(ohne[0].Betrag, C("-65"));
    EXPECT_EQ(ohne[0].LIN_Datum, TDateTime::EncodeDate(2020, 1, 1));
}

} // namespace
