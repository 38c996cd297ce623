// The client-free parts of the SWS takeover: a payment split over the archived open items adds up
// to the payment to the cent and leaves the right rests (a later line of a settled payment and a
// group that cancels are written whole, never lost), the closing log names what stays open, the
// short codes of document symbols stay unique, only four-digit folders are fiscal years, the
// files' amounts read alike in every locale, and "SachComp.txt" lists renamed accounts.

#include "app/converters/SwsKonverter.h"
#include "app/converters/framework/TextDateien.h"

#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace {

// Reads the amount from its decimal text, so an expected value such as 16.67 never passes through
// a binary fraction.
Currency geld(const char* t) { return Currency::FromString(QLatin1String(t)); }

// Creates the parent folder first, so callers can name a file in a folder that does not exist yet,
// such as "2017/Sachkonten.txt". Lines are joined with CR LF and the last one is ended too; the
// text goes through StrToAnsi because the lines hold umlauts, as in "Erlöse".
void schreiben(const QString& datei, const QStringList& zeilen)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    qktest::writeAll(datei, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Reads the file back through TVtlTextReader and keeps blank lines, so a test can also expect an
// empty line at the end. A file without lines gives an empty list.
QStringList zeilen(const QString& datei)
{
    QStringList r;
    TVtlTextReader l(datei);
    QString z;
    while (l.ReadLine(z))
        r << z;
    return r;
}

// Tab-separated column names of the archive. The items the tests write must hold their five values
// in this order: payment number, account, document date, document number, open amount.
const char* const kArchivKopf = "ZABuchungsnummer\tKontonummer\tBelegdatum\tBelegnummer\tBetragOPLand";

// A payment line as the journal conversion hands it over: customer credited, bank debited.
TVtlBewImportLine zahlung(const char* brutto, const char* mwst = "0", const char* satz = "0")
{
    TVtlBewImportLine l;
    l.Set(QStringLiteral("Soll_Konto"), QStringLiteral("2800"));
    l.Set(QStringLiteral("Haben_Konto"), QStringLiteral("20001"));
    l.SetBetrag(QStringLiteral("Brutto"), geld(brutto));
    l.SetBetrag(QStringLiteral("Mwst"), geld(mwst));
    l.SetMwstProzent(geld(satz));
    return l;
}

// GoogleTest builds a new fixture for each test, so the folder and the open items in "a" start
// empty every time. Within a test the order of calls matters: archiv() loads the items, and each
// Aufteilen() lowers what the next call and the log see.
class SwsAufteilung : public ::testing::Test {
protected:
    qktest::TempFolder tmp;
    Sws::TZahlungsAufteilung a;
    void archiv(const QStringList& posten)
    {
        const QString d = tmp.file(QStringLiteral("OPArchiv.txt"));
        schreiben(d, QStringList{QLatin1String(kArchivKopf)} + posten);
        a.ArchivLesen(d);
    }
};

TEST_F(SwsAufteilung, APaymentOfTwoInvoicesIsSplitIntoTheirOpenAmountsAndSettlesBoth)
{
    archiv({QStringLiteral("77\t20001\t03.02.2025\tR1\t60.00"), QStringLiteral("77\t20001\t05.02.2025\tR2\t40.00")});
    QString meldung;
    // The first argument is the archive's payment number, which picks the items to settle; the 1
    // is the sign for a customer's payment, where open amounts are positive.
    const auto teile = a.Aufteilen(QStringLiteral("77"), zahlung("100"), 1, meldung);
    ASSERT_EQ(teile.size(), 2u);
    EXPECT_EQ(teile[0].Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("R1"));
    EXPECT_EQ(teile[0].GetDatum(QStringLiteral("Rechnungsdatum")).ToDate(), QDate(2025, 2, 3));
    EXPECT_EQ(teile[0].GetBetrag(QStringLiteral("Brutto")), geld("60"));
    EXPECT_EQ(teile[1].Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("R2"));
    EXPECT_EQ(teile[1].GetBetrag(QStringLiteral("Brutto")), geld("40"));
    EXPECT_TRUE(meldung.isEmpty());
    // A settled payment keeps its key with an empty list of items. Were the key removed, at()
    // would throw here.
    EXPECT_TRUE(a.Posten().at(QStringLiteral("77")).empty());
    const QString log = tmp.file(QStringLiteral("Journal.txt.log"));
    // The list names the payments that were booked. Number 77 is in it and has no item left, so
    // the log gets no line.
    a.LogSchreiben(log, {QStringLiteral("77")});
    EXPECT_TRUE(zeilen(log).isEmpty());
}

TEST_F(SwsAufteilung, SharesRoundedToTheCentAddUpToThePaymentAndItsTax)
{
    // Three invoices of equal open amounts share 100.00 with 20 % tax 16.67: the shares and their
    // taxes are rounded to the cent and the last one takes the rest.
    archiv({QStringLiteral("5\t20001\t01.03.2025\tA\t10.00"), QStringLiteral("5\t20001\t02.03.2025\tB\t10.00"),
            QStringLiteral("5\t20001\t03.03.2025\tC\t10.00")});
    QString meldung;
    const auto teile = a.Aufteilen(QStringLiteral("5"), zahlung("100", "16.67", "20"), 1, meldung);
    ASSERT_EQ(teile.size(), 3u);
    Currency brutto, mwst;
    for (const auto& t : teile) {
        brutto += t.GetBetrag(QStringLiteral("Brutto"));
        mwst += t.GetBetrag(QStringLiteral("Mwst"));
        // Raw() counts ten-thousandths, so 100 raw units are one cent: 33.33 is 333300. A
        // remainder would mean a share with fractions of a cent.
        EXPECT_EQ(t.GetBetrag(QStringLiteral("Brutto")).Raw() % 100, 0);
    }
    EXPECT_EQ(brutto, geld("100"));
    EXPECT_EQ(mwst, geld("16.67"));
    // 100.00 * 10 / 30 gives 33.33 for the first two shares, and the last takes 100.00 - 66.66 =
    // 33.34. The tax needs the same care: three times 5.56 would be 16.68, a cent more than 16.67.
    EXPECT_EQ(teile[0].GetBetrag(QStringLiteral("Brutto")), geld("33.33"));
    EXPECT_EQ(teile[0].GetBetrag(QStringLiteral("Mwst")), geld("5.56"));
    EXPECT_EQ(teile[2].GetBetrag(QStringLiteral("Brutto")), geld("33.34"));
}

TEST_F(SwsAufteilung, APartialPaymentLeavesTheRestOpenAndTheLogListsItAndPaymentsNeverBooked)
{
    archiv({QStringLiteral("9\t20001\t10.01.2025\tR7\t80.00"), QStringLiteral("12\t33001\t11.01.2025\tE4\t25.50")});
    QString meldung;
    const auto teile = a.Aufteilen(QStringLiteral("9"), zahlung("50"), 1, meldung);
    ASSERT_EQ(teile.size(), 1u);
    EXPECT_EQ(teile[0].Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("R7"));
    EXPECT_EQ(teile[0].GetBetrag(QStringLiteral("Brutto")), geld("50"));
    // 80.00 - 50.00 leaves 30.00 in the stored item, and this rest is what the log prints below.
    EXPECT_EQ(a.Posten().at(QStringLiteral("9"))[0].betrag, geld("30"));
    const QString log = tmp.file(QStringLiteral("Journal.txt.log"));
    a.LogSchreiben(log, {QStringLiteral("9")});
    // Payment 12 is missing from the booked list, so its line starts with "gelöscht" and shows the
    // full 25.50; payment 9 shows only its rest. The comparison covers the order of the lines as
    // well.
    EXPECT_EQ(zeilen(log), QStringList({QStringLiteral("gelöscht 12 33001 E4 11.01.2025 25.50"), QStringLiteral("9 20001 R7 10.01.2025 30.00")}));
}

TEST_F(SwsAufteilung, WithAnEUDeliveryASingleItemIsSettledByTheAmountWithoutTax)
{
    archiv({QStringLiteral("3\t33001\t10.01.2025\tE1\t-100.00")});
    TVtlBewImportLine l = zahlung("120", "20", "20");
    // Delivery type "E" makes the amount without tax count against the item: 120 - 20 = 100
    // settles the open -100.00 exactly. The line written still carries the gross 120.
    l.Set(QStringLiteral("Soll_LI_UID_Lieferart_Short"), QStringLiteral("E"));
    QString meldung;
    // A payment to a vendor (q = -1), whose open amount is negative.
    const auto teile = a.Aufteilen(QStringLiteral("3"), l, -1, meldung);
    ASSERT_EQ(teile.size(), 1u);
    EXPECT_EQ(teile[0].GetBetrag(QStringLiteral("Brutto")), geld("120"));
    EXPECT_EQ(a.Posten().count(QStringLiteral("3")), 1u);
    EXPECT_TRUE(a.Posten().at(QStringLiteral("3")).empty());
}

TEST_F(SwsAufteilung, ALaterLineOfASettledPaymentAndItemsThatCancelAreWrittenWholeAndReported)
{
    archiv({QStringLiteral("4\t20001\t01.01.2025\tR1\t60.00"), QStringLiteral("4\t20001\t02.01.2025\tR2\t40.00"),
            QStringLiteral("8\t20001\t03.01.2025\tR3\t50.00"), QStringLiteral("8\t20001\t04.01.2025\tG3\t-50.00")});
    QString meldung;
    // 60 + 40 uses up both items of payment 4, so the 15 that follow find nothing to be split over
    // and must come back as one line.
    ASSERT_EQ(a.Aufteilen(QStringLiteral("4"), zahlung("100"), 1, meldung).size(), 2u);
    const auto spaeter = a.Aufteilen(QStringLiteral("4"), zahlung("15"), 1, meldung);
    ASSERT_EQ(spaeter.size(), 1u);
    EXPECT_EQ(spaeter[0].GetBetrag(QStringLiteral("Brutto")), geld("15"));
    EXPECT_TRUE(meldung.contains(QStringLiteral("ungeteilt"))) << meldung.toStdString();
    // Emptied so that the check below can only be met by the text of the next call.
    meldung.clear();
    // The items of payment 8 add up to 50 - 50 = 0, and shares in proportion to a sum of 0 cannot
    // be formed.
    const auto null = a.Aufteilen(QStringLiteral("8"), zahlung("10"), 1, meldung);
    ASSERT_EQ(null.size(), 1u);
    EXPECT_EQ(null[0].GetBetrag(QStringLiteral("Brutto")), geld("10"));
    EXPECT_TRUE(meldung.contains(QStringLiteral("ergeben 0"))) << meldung.toStdString();
}

TEST_F(SwsAufteilung, AnArchiveLineWithoutAmountStopsTheRead)
{
    const QString d = tmp.file(QStringLiteral("OPArchiv.txt"));
    // The line ends with a tab, so the amount column is there but empty. It must throw rather than
    // count as 0.
    schreiben(d, {QLatin1String(kArchivKopf), QStringLiteral("1\t20001\t01.01.2025\tR1\t")});
    EXPECT_THROW(a.ArchivLesen(d), EConvertError);
    schreiben(d, {QLatin1String(kArchivKopf), QStringLiteral("1\t20001\t01.01.2025\tR1\t1.2.3")});
    EXPECT_THROW(a.ArchivLesen(d), EConvertError);
}

TEST(SwsBelegart, ShortSymbolsGetUniqueCodesOverTheRun)
{
    // Holds the codes given so far and is passed to every call, so the results below depend on the
    // order of the calls.
    QHash<QString, QString> liste;
    // "ER01" loses its zero and takes "ER1". The symbol "ER1" then finds that code taken and gets
    // "ERA", and "ER1X" finds both taken and gets "ERB". Asking for "ER01" again returns its first
    // code.
    EXPECT_EQ(Sws::BelegartKurzErmitteln(liste, QStringLiteral("ER01")), QStringLiteral("ER1"));
    EXPECT_EQ(Sws::BelegartKurzErmitteln(liste, QStringLiteral("ER1")), QStringLiteral("ERA"));
    EXPECT_EQ(Sws::BelegartKurzErmitteln(liste, QStringLiteral("ER01")), QStringLiteral("ER1"));
    EXPECT_EQ(Sws::BelegartKurzErmitteln(liste, QStringLiteral("ER1X")), QStringLiteral("ERB"));
    EXPECT_EQ(Sws::BelegartKurzErmitteln(liste, QStringLiteral("AR")), QStringLiteral("AR"));
}

TEST(SwsOrdner, OnlyFoldersOfFourDigitsAreFiscalYearsOldestFirst)
{
    qktest::TempFolder tmp;
    for (const char* o : {"2019", "2017", "Alt1", "2018x", "tmp_", "2018"})
        QDir().mkpath(tmp.file(QLatin1String(o)));
    // Four digits, but a file: the name alone must not make it a fiscal year.
    schreiben(tmp.file(QStringLiteral("2016")), {QStringLiteral("eine Datei, kein Ordner")});
    QStringList namen;
    for (const QString& j : Sws::JahresOrdner(tmp.path()))
        namen << QFileInfo(j).fileName();
    EXPECT_EQ(namen, QStringList({QStringLiteral("2017"), QStringLiteral("2018"), QStringLiteral("2019")}));
}

TEST(SwsBetrag, AmountsAndDatesReadAlikeInEveryLocale)
{
    // The default locale belongs to the whole process, so it is kept here and put back after the
    // loop. The EXPECT checks carry on after a failure; an ASSERT in the loop would leave the
    // function before the restore.
    const QLocale vorher;
    for (const char* l : {"de_AT", "C", "en_US"}) {
        QLocale::setDefault(QLocale(QLatin1String(l)));
        EXPECT_EQ(Sws::Betrag(QStringLiteral("1234.5600"), QStringLiteral("f")), geld("1234.56")) << l;
        EXPECT_EQ(Sws::Betrag(QStringLiteral("-0,50"), QStringLiteral("f")), geld("-0.5")) << l;
        EXPECT_EQ(Sws::Betrag(QString(), QStringLiteral("f")), Currency()) << l;
        // A point or a comma may each be the decimal sign, but a text with both is refused.
        EXPECT_THROW(Sws::Betrag(QStringLiteral("1.234,56"), QStringLiteral("f")), EConvertError) << l;
        EXPECT_EQ(Sws::BetragOderNull(QStringLiteral("abc")), Currency()) << l;
        EXPECT_EQ(Sws::Datum(QStringLiteral("31.12.2024"), QStringLiteral("d")).ToDate(), QDate(2024, 12, 31)) << l;
        EXPECT_THROW(Sws::Datum(QStringLiteral("31.13.2024"), QStringLiteral("d")), EConvertError) << l;
    }
    QLocale::setDefault(vorher);
}

TEST(SwsSachkonten, RenamedAccountsAreListedWithTheLinesOfEachNewName)
{
    qktest::TempFolder tmp;
    const QString kopf = QStringLiteral("Kontonummer\tBezeichnung1\tKontenKlasse");
    schreiben(tmp.file(QStringLiteral("2017/Sachkonten.txt")), {kopf, QStringLiteral("2700\tKasse\t2"), QStringLiteral("4000\tErlöse\t4")});
    // Account 2700 changes its name in 2018 and returns to the old one in 2019, while 4000 keeps
    // its name throughout.
    schreiben(tmp.file(QStringLiteral("2018/Sachkonten.txt")), {kopf, QStringLiteral("2700\tKassa\t2"), QStringLiteral("4000\tErlöse\t4")});
    schreiben(tmp.file(QStringLiteral("2019/Sachkonten.txt")), {kopf, QStringLiteral("2700\tKasse\t2"), QStringLiteral("4000\tErlöse\t4")});
    // Another sub-folder with the file is read as well.
    schreiben(tmp.file(QStringLiteral("alt/Sachkonten.txt")), {kopf, QStringLiteral("5000\tWareneinsatz\t5")});
    const QString datei = Sws::SachkontoCompare(tmp.path());
    EXPECT_EQ(QFileInfo(datei).fileName(), QStringLiteral("SachComp.txt"));
    // Each name of 2700 is listed once with the folder where it first appears, so 2019 adds no
    // line. Accounts 4000 and 5000 have one name only and are left out. An empty line closes the
    // account's group.
    EXPECT_EQ(zeilen(datei), QStringList({QStringLiteral("2017 2700\tKasse\t2"), QStringLiteral("2018 2700\tKassa\t2"), QString()}));
}

} // namespace
