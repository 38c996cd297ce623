// "AGP CSV": the groups of a total line and net booking lines, the VAT from the credit account's
// rate with the rounding rest against the group total, the swapped accounts, the account filter,
// the settings file's fields, the faults that stop the file, and the customer lines.

#include "app/converters/AgpKonverter.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "app/converters/tests/KonverterLauf.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace agptest {

using J = TVtlBewImpLine;

// Expected amounts are read by Currency directly and not by agp::Betrag, so a mistake in the
// converter's own parsing cannot cancel itself out in the comparison.
Currency geld(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// Tests write an input file into the temporary folder, run the converter into its subfolder "aus"
// and check what is read back from there. googletest builds a new fixture for each test, so no
// file carries over.
class AgpKonverter : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(tmp.file(QStringLiteral("aus"))); }
    void schreiben(const QString& name, const QStringList& zeilen) { ansiDateiSchreiben(tmp.file(name), zeilen); }
    QStringList zeilen(const char* name) { return ansiDateiZeilen(tmp.file(QStringLiteral("aus/")) + QLatin1String(name)); }
    // The journal of the booking file, 19 % on 4000 and 10 % on 4100; the error text, empty when none.
    QString journal(const QString& ein, std::vector<J>& j)
    {
        // Stands for the client's account table: the converter asks it for an account's VAT rate.
        // Any other account gets 0, which means a booking without VAT.
        const auto satz = [](const QString& k) { return k == QLatin1String("4000") ? Currency(19) : k == QLatin1String("4100") ? Currency(10) : Currency(); };
        try {
            TVtlTextWriter w(tmp.file(QStringLiteral("aus/Journal.txt")), true);
            agp::Journal(tmp.file(ein), satz, w);
            // The journal is read back below, so the writer has to be closed first.
            w.Close();
        } catch (const Exception& e) {
            // On an error j stays as the caller passed it; lines are read back only after a
            // complete run.
            return e.Message();
        }
        for (const QString& z : zeilen("Journal.txt"))
            j.push_back(J::FromString(z));
        return {};
    }
    qktest::TempFolder tmp;
};

// Buchung;Kto-Nr;GKto-Nr;Monat;Betrag;Kontraktnummer;Beleg-Dat;Beleg;ZAHLSL;Kostenstelle
QString b(const char* kto, const char* gkto, const char* betrag, const char* beleg = "R1", const char* datum = "15.03.2027")
{
    // The date fills %4 and the receipt number %5, the reverse of the parameter order, because the
    // file has the date column first. All values go in with one arg call, so a percent sign inside
    // a value is not replaced again.
    return QStringLiteral("B;%1;%2;03;%3;K-77;%4;%5;14;KST1").arg(QLatin1String(kto), QLatin1String(gkto), QLatin1String(betrag), QLatin1String(datum), QLatin1String(beleg));
}

TEST(AgpBetrag, PointsAreDroppedTheCommaIsTheDecimalAndNoNumberIsAnError)
{
    EXPECT_EQ(agp::Betrag(QStringLiteral("1.234,56")), geld("1234.56"));
    EXPECT_EQ(agp::Betrag(QStringLiteral("-0,005")), geld("-0.005"));
    // An empty field is zero and not an error, unlike text that is no number.
    EXPECT_EQ(agp::Betrag(QString()), Currency());
    EXPECT_THROW(agp::Betrag(QStringLiteral("12x")), EConvertError);
}

// Each net line of 50.00 at 19 % gives 9.50 VAT and 59.50 gross, together 119.00. A total of
// 119.02 leaves a rest of 0.02, which makes the last booking 59.52 with 9.52 VAT. At 119.03 the
// rest reaches three cents and both bookings stay as calculated.
TEST_F(AgpKonverter, TheRestBelowThreeCentsAgainstTheTotalGoesToTheLastBooking)
{
    struct TFall {
        const char *summe, *letzteBrutto, *letzteMwst;
    } faelle[] = {{"119,00", "59.50", "9.50"}, {"119,02", "59.52", "9.52"}, {"118,98", "59.48", "9.48"}, {"119,03", "59.50", "9.50"}};
    for (const TFall& f : faelle) {
        // The line with counter account 0 carries the group's total; the two lines after it are
        // the net bookings.
        schreiben(QStringLiteral("g.csv"), {b("20001", "0", f.summe), b("20001", "4000", "50,00"), b("20001", "4000", "50,00")});
        std::vector<J> j;
        // ASSERT leaves the whole test at the first failing row, which keeps the index accesses
        // below within the vector.
        ASSERT_EQ(journal(QStringLiteral("g.csv"), j), QString()) << f.summe;
        ASSERT_EQ(j.size(), 2u) << "the total line books nothing";
        EXPECT_EQ(j[0].Betrag(J::Brutto), geld("59.50")) << f.summe;
        EXPECT_EQ(j[0].Betrag(J::Mwst), geld("9.50")) << f.summe;
        EXPECT_EQ(j[1].Betrag(J::Brutto), geld(f.letzteBrutto)) << f.summe;
        // The rest goes into gross and VAT alike, so the net amount stays 50.00: 59.52 less 9.52.
        EXPECT_EQ(j[1].Betrag(J::Mwst), geld(f.letzteMwst)) << f.summe;
        // The rate stays the account's 19 even when the VAT has taken up the rest.
        EXPECT_EQ(j[1].Betrag(J::Mwst_Prozent), Currency(19));
        EXPECT_EQ(j[1].Wert(J::Soll_Konto), QStringLiteral("20001"));
        EXPECT_EQ(j[1].Wert(J::Haben_Konto), QStringLiteral("4000"));
    }
}

TEST_F(AgpKonverter, HalfCentsRoundAwayFromZeroAndALongerCounterAccountIsTheDebitWithTheAmountNegated)
{
    // 0.50 at 19 % is 0.095 of VAT; -0.05 at 10 % is -0.005. The second line's longer counter
    // account turns the sides and the sign: -(-0.05) = 0.05 at 10 %.
    schreiben(QStringLiteral("h.csv"), {b("20001", "4000", "0,50", "R1"), b("4100", "20002", "-0,05", "R2"), b("20001", "4100", "-0,05", "R3"),
                                         b("20001", "4711", "1.000,00", "R4")});
    std::vector<J> j;
    ASSERT_EQ(journal(QStringLiteral("h.csv"), j), QString());
    ASSERT_EQ(j.size(), 4u);
    // Gross is net plus the rounded VAT: 0.50 + 0.10 = 0.60, 0.05 + 0.01 = 0.06 and -0.05 - 0.01 =
    // -0.06. Account 4711 has no rate, so its gross equals its net. In the second row the rate
    // comes from 4100, the credit account after the swap.
    struct TErwartet {
        const char *soll, *haben, *brutto, *mwst;
    } erwartet[] = {{"20001", "4000", "0.60", "0.10"}, {"20002", "4100", "0.06", "0.01"}, {"20001", "4100", "-0.06", "-0.01"}, {"20001", "4711", "1000", "0"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(j[i].Wert(J::Soll_Konto), QLatin1String(erwartet[i].soll)) << i;
        EXPECT_EQ(j[i].Wert(J::Haben_Konto), QLatin1String(erwartet[i].haben)) << i;
        EXPECT_EQ(j[i].Betrag(J::Brutto), geld(erwartet[i].brutto)) << i;
        EXPECT_EQ(j[i].Betrag(J::Mwst), geld(erwartet[i].mwst)) << i;
    }
    EXPECT_EQ(j[1].Wert(J::Belegnummer), QStringLiteral("R2"));
    // The input line has no such column; the converter sets the document kind itself.
    EXPECT_EQ(j[0].Wert(J::Belegart), QStringLiteral("AR"));
    EXPECT_EQ(j[0].Wert(J::Zahlungsbedingung), QStringLiteral("14"));
    // The contract number becomes the booking text.
    EXPECT_EQ(j[0].Wert(J::Buchungstext), QStringLiteral("K-77"));
    TDateTime d;
    // Datum reports success and fills d, so d is compared only once it holds a date.
    ASSERT_TRUE(j[0].Datum(J::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2027, 3, 15));
}

TEST_F(AgpKonverter, TheFilterLeavesOutWholeAccountNumbersAndTheSettingsMapFurtherFields)
{
    // agp::Journal is given no settings, only the booking file's path; the settings file lies in
    // the same folder as that file. The PreBeleg entry puts the month column before the receipt
    // number with a dash, so "B" in month 03 becomes "03-B".
    schreiben(QStringLiteral("f/AGp.cfg"), {QStringLiteral("[Default]"), QStringLiteral("FilterKTONR=4711,12"), QStringLiteral("[PreBeleg]"),
                                             QStringLiteral("@@=Monat")});
    // The empty line between D and E is passed over and does not end the reading.
    schreiben(QStringLiteral("f/b.csv"), {b("4711", "4000", "10,00", "A"), b("2", "4000", "10,00", "B"), b("12", "4000", "10,00", "C"),
                                           QStringLiteral("S;20001;4000;03;10,00;;15.03.2027;D;0;"), QString(), QStringLiteral("B;20001;4000;03;10,00;;15.03.2027;E;0;")});
    std::vector<J> j;
    ASSERT_EQ(journal(QStringLiteral("f/b.csv"), j), QString());
    ASSERT_EQ(j.size(), 2u) << "4711 and 12 filtered, the line of kind S no booking";
    EXPECT_EQ(j[0].Wert(J::Belegnummer), QStringLiteral("03-B")) << "account 2 is not in \"12\"";
    EXPECT_EQ(j[1].Wert(J::Belegnummer), QStringLiteral("03-E"));
    EXPECT_EQ(j[1].Wert(J::Zahlungsbedingung), QString()) << "term 0 is no term";
}

TEST_F(AgpKonverter, ABadDateOrAmountStopsTheFileNamingItsLine)
{
    struct TFall {
        QString zeile;
        const char* text;
    } faelle[] = {{b("20001", "4000", "10,00", "R", "31.02.2027"), "31.02.2027"}, {b("20001", "4000", "zehn"), "zehn"}};
    for (const TFall& f : faelle) {
        // The bad line comes after a total and a good booking, so the expected line number 3 shows
        // that lines count from 1 and that the total line counts too.
        schreiben(QStringLiteral("x.csv"), {b("20001", "0", "20,00"), b("20001", "4000", "10,00"), f.zeile});
        std::vector<J> j;
        const QString fehler = journal(QStringLiteral("x.csv"), j);
        EXPECT_TRUE(fehler.contains(QStringLiteral("x.csv Zeile 3"))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(QLatin1String(f.text))) << fehler.toStdString();
    }
}

TEST_F(AgpKonverter, CustomerLinesOfKindKWithTheNameFallbacksAndThePostcodesDigits)
{
    // SATZART;KONTO;KURZBEZ;BEZEICHNUNG;BRANCHE;KONTOBEZ;ANREDE;STRASSE;PLZ;ORT;LAND;TELEFON1;TELEFON2;TELEFAX;EMAIL;WEBADRESSE;USTID;...;MAHNKONDITION;ZAHLSL
    schreiben(QStringLiteral("k.csv"), {QStringLiteral("K;20001;MUSTER;Muster GmbH;;;;Ring 1;A-1010;Wien;A;01 1;;01 2;m@x.at;www.x.at;ATU12345678;;;;2;14"),
                                         QStringLiteral("L;30001;LIEF;Lieferant;;;;;;;;;;;;;;;;;;"), QStringLiteral("K;20002;;;;;;;D-80331;München;D;;;;;;;;;;x;"),
                                         QStringLiteral("K;20003;KURZ;;;;;;;;;;;;;;;;;;;")});
    {
        // No try here: an exception from the converter fails the test directly.
        TVtlTextWriter w(tmp.file(QStringLiteral("aus/Kunde.txt")), true);
        agp::Kunden(tmp.file(QStringLiteral("k.csv")), false, w);
        w.Close();
    }
    const QStringList z = zeilen("Kunde.txt");
    // Index 0 is the header line, so customers start at 1. The size is asserted first because feld
    // indexes the list unchecked.
    ASSERT_EQ(z.size(), 4) << "the header line and three customers, the line of kind L left out";
    const auto feld = [&](int i, const char* n) {
        TVtlStammKundeImpLine k;
        k.SetasString(z[i]);
        return k.Get(QLatin1String(n));
    };
    EXPECT_EQ(feld(1, "Kontonummer"), QStringLiteral("20001"));
    EXPECT_EQ(feld(1, "Name1"), QStringLiteral("Muster GmbH"));
    // The short name gives the matchcode while the full name gives Name1.
    EXPECT_EQ(feld(1, "Matchcode"), QStringLiteral("MUSTER"));
    EXPECT_EQ(feld(1, "Plz"), QStringLiteral("1010"));
    EXPECT_EQ(feld(1, "UID_Nummer"), QStringLiteral("ATU12345678"));
    // The nation is the first two letters of the VAT number, which itself is kept whole.
    EXPECT_EQ(feld(1, "UID_Nation_ISO"), QStringLiteral("AT"));
    EXPECT_EQ(feld(1, "Bestimmungsland_ISO"), QStringLiteral("AT"));
    EXPECT_EQ(feld(1, "Fax"), QStringLiteral("01 2"));
    EXPECT_EQ(feld(1, "Homepage"), QStringLiteral("www.x.at"));
    EXPECT_EQ(feld(1, "Zahlgruppe_Code"), QStringLiteral("2"));
    EXPECT_EQ(feld(1, "Zahlungsbedingung_Code"), QStringLiteral("14"));
    // Short and full name are both empty, so the name becomes an asterisk.
    EXPECT_EQ(feld(2, "Name1"), QStringLiteral("*"));
    EXPECT_EQ(feld(2, "Plz"), QStringLiteral("80331"));
    EXPECT_EQ(feld(2, "Zahlgruppe_Code"), QStringLiteral("0")) << "no number is 0";
    // With no full name the short name takes its place.
    EXPECT_EQ(feld(3, "Name1"), QStringLiteral("KURZ"));
    // This customer has neither a country nor a VAT number, so the destination stays empty and no
    // default country is filled in.
    EXPECT_EQ(feld(3, "Bestimmungsland_ISO"), QString());
}

} // namespace agptest
