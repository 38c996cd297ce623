// The payout report and card-settlement interfaces without a client: the journal lines each file
// gives (accounts, amounts, texts, dates), the settings files in their order of precedence, the
// grouping of card transactions and the account look-up, and errors that name file and line and
// register no import.

#include "app/converters/Konverter.h"
#include "app/converters/tests/KonverterLauf.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace zahlungsanbietertest {

using F = TVtlBewImpLine;

// The expected values are written with a decimal point although the fixture sets the comma as
// decimal separator, so they stay independent of the notation used in the input files.
Currency cent(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

using TErgebnis = TKonverterLauf;

// Number separators, converter registry and program folder are global to the process. The fixture
// therefore sets all three before a test and puts them back or clears them afterwards; a test that
// changed one without this pairing would affect whatever runs next.
class ZahlungsanbieterKonverter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The inputs carry amounts such as "-1.234,50", and the cost line is expected as "100,00".
        // Fixing comma and point here keeps the results the same on a machine with other regional
        // settings.
        SetNumberSeparators(u',', u'.');
        // The registry is emptied before registering, so entries left by other tests cannot stand
        // beside those added by the next line.
        VtlImpCreatorMgr::Leeren();
        Konverter::AlleRegistrieren();
        // The old value has to be saved before the folder is replaced below, otherwise TearDown
        // would restore the temporary path.
        progVorher = ProgOrdnerINST;
        QDir().mkpath(tmp.file(QStringLiteral("prog")));
        // The program folder starts out empty, so a run finds settings there only if the test
        // wrote them under "prog/". The path ends with a slash, as does the output folder passed
        // in lauf().
        ProgOrdnerINST = tmp.file(QStringLiteral("prog")) + u'/';
    }
    void TearDown() override
    {
        ProgOrdnerINST = progVorher;
        VtlImpCreatorMgr::Leeren();
        FollowLocaleNumberSeparators();
    }
    // Each list entry becomes one line of the file, so an entry's position is the line number an
    // error message is expected to name: the third entry is "Zeile 3". Missing subfolders are
    // created first, which lets a name such as "s/STRIPE.cfg" be used directly. The text is stored
    // in the ANSI code page with CR LF after every line, including the last.
    void schreiben(const QString& name, const QStringList& zeilen)
    {
        QDir().mkpath(QFileInfo(tmp.file(name)).absolutePath());
        qktest::writeAll(tmp.file(name), StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    // Slashes in the input's name become underscores, so the output goes to a single folder below
    // the temporary one: "s/payout.csv" gives "aus_s_payout.csv/". Runs of the same input name
    // within a test share that folder.
    TErgebnis lauf(const char* konverter, const QString& name)
    {
        return konverterLauf(konverter, tmp.file(name), tmp.file(QStringLiteral("aus_") + QString(name).replace(u'/', u'_')) + u'/');
    }

    // GoogleTest builds a new fixture object for each test, so each test gets its own folder and
    // settings files of one test cannot be found by another.
    qktest::TempFolder tmp;
    QString progVorher;
};

// A data row needs ten fields in this order. When a row is changed, its empty fields must keep
// their commas, or the amounts and cost fields move into the wrong column.
const QString stripeKopf = QStringLiteral("id,Description,Failure Message,Created (UTC),Arrival Date (UTC),Payment Net,Payment Fees,Kostenstelle,Kostentraeger,Profitcenter");

// Every payout row gives two bookings, first the net amount against the payout account, then the
// fee against the expense account, both with the voucher account on the credit side.
TEST_F(ZahlungsanbieterKonverter, StripeGivesANetAndAFeeBookingPerLineWithTheConfiguredAccounts)
{
    // The settings lie beside the input and supply all three accounts and the document type
    // expected below.
    schreiben(QStringLiteral("s/STRIPE.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Auszahlung=2800"), QStringLiteral("Spesen=7790"),
                                               QStringLiteral("Gutschein=2890"), QStringLiteral("Belegart=ST")});
    // The first row covers a quoted comma, a time after the date and a thousands point. The second
    // has no arrival date and no fee but a failure message and a profit centre. The empty entry
    // between them is a real empty line of the file.
    schreiben(QStringLiteral("s/payout.csv"),
              {stripeKopf, QStringLiteral("po_1,\"Payout, May\",,2023-05-07 12:00,2023-05-09 00:00:00,\"-1.234,50\",\"3,25\",K1,T1,"), QString(),
               QStringLiteral("po_2,Refund,card declined,2023-05-08 08:00,,\"100,00\",,,,P1")});
    const TErgebnis r = lauf("STRIPE CSV", QStringLiteral("s/payout.csv"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 4u);
    EXPECT_EQ(r.loeschen, tmp.file(QStringLiteral("s/payout.csv"))) << "the input goes once it was imported, as asked";
    const struct {
        const char *lfnd, *soll, *brutto;
    } erwartet[] = {{"1", "2800", "-1234.50"}, {"1", "7790", "3.25"}, {"3", "2800", "100"}, {"3", "7790", "0"}};
    for (size_t i = 0; i < 4; ++i) {
        const TVtlBewImpLine& l = r.j[i];
        EXPECT_EQ(l.Wert(F::Lfnd_Nr), QLatin1String(erwartet[i].lfnd)) << i << ": the empty line uses up its number";
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(erwartet[i].soll)) << i;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QStringLiteral("2890")) << i;
        EXPECT_EQ(l.Betrag(F::Brutto), cent(erwartet[i].brutto)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst), Currency()) << i;
        EXPECT_TRUE(l.Wert(F::Mwst_Prozent).isEmpty()) << i << ": no rate, the accounts decide";
        EXPECT_EQ(l.Wert(F::Belegart), QStringLiteral("ST")) << i;
    }
    TDateTime d;
    ASSERT_TRUE(r.j[0].Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2023, 5, 7));
    EXPECT_EQ(r.j[0].Wert(F::Belegnummer), QStringLiteral("2023-05-07"));
    // Only the date part of the arrival column enters the text. The blank at the end belongs to
    // the expected value when there is no failure message, so it must not be trimmed here.
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Payout, May 2023-05-09 "));
    EXPECT_EQ(r.j[0].Wert(F::Kostenstelle), QStringLiteral("K1"));
    EXPECT_EQ(r.j[0].Wert(F::Kostentraeger), QStringLiteral("T1"));
    EXPECT_EQ(r.j[2].Wert(F::Buchungstext), QStringLiteral("Refund\\r\\ncard declined")) << "the line break kept as the journal writes it";
    // The profit centre has no field on the booking line: each booking is followed by its cost line.
    EXPECT_EQ(r.j[2].Wert(F::Kore_Zeilen), QStringLiteral("J"));
    // Only po_2 names a profit centre, and both of its bookings get a cost line, hence two. The
    // lines are tab-separated, with the profit centre at index 6 and the amount at index 10,
    // counted from 0.
    ASSERT_EQ(r.kore.size(), 2);
    EXPECT_EQ(r.kore[0].split(u'\t').value(6), QStringLiteral("P1"));
    EXPECT_EQ(r.kore[0].split(u'\t').value(10), QStringLiteral("100,00"));
}

// The settings files are added one after the other and none is removed. Each new account thus
// shows that the more specific file wins over those still present, which is why the order of the
// steps matters.
TEST_F(ZahlungsanbieterKonverter, StripeTakesTheInputsOwnSettingsFirstThenTheFoldersThenTheProgramFolders)
{
    const auto cfg = [&](const QString& name, const char* konto) {
        schreiben(name, {QStringLiteral("[Default]"), QStringLiteral("Auszahlung=") + QLatin1String(konto)});
    };
    const QStringList datei = {stripeKopf, QStringLiteral("po_1,x,,2023-05-07,,\"1,00\",,,,")};
    schreiben(QStringLiteral("k/payout.csv"), datei);
    // A run without any journal line returns "-", so a failed import cannot pass for the empty
    // account that the first check expects.
    const auto soll = [&] {
        const TErgebnis r = lauf("STRIPE CSV", QStringLiteral("k/payout.csv"));
        return r.j.empty() ? QStringLiteral("-") : r.j[0].Wert(F::Soll_Konto);
    };
    EXPECT_EQ(soll(), QString()) << "no settings at all: empty accounts";
    cfg(QStringLiteral("prog/STRIPE.cfg"), "1000");
    EXPECT_EQ(soll(), QStringLiteral("1000"));
    cfg(QStringLiteral("k/STRIPE.cfg"), "2000");
    EXPECT_EQ(soll(), QStringLiteral("2000"));
    // The input's own settings file is named after its base name with an underscore added:
    // "payout.csv" looks for "payout_.cfg".
    cfg(QStringLiteral("k/payout_.cfg"), "3000");
    EXPECT_EQ(soll(), QStringLiteral("3000"));
}

// Separates two outcomes that both leave no bookings: a file with a header only is imported with
// an empty journal, while a faulty row prevents the import altogether.
TEST_F(ZahlungsanbieterKonverter, StripeHeaderOnlyGivesAnEmptyJournalAndABadDateOrAmountStopsNamingTheLine)
{
    schreiben(QStringLiteral("h.csv"), {stripeKopf});
    TErgebnis r = lauf("STRIPE CSV", QStringLiteral("h.csv"));
    EXPECT_TRUE(r.fehler.isEmpty());
    EXPECT_TRUE(r.j.empty());
    EXPECT_EQ(r.importe, 1u) << "the journal import still runs";
    // The first date fails while its month is read as a number; the second has three valid numbers
    // but names a day that does not exist. The two cases therefore give different messages.
    const struct {
        const char *zeile, *meldung;
    } falsch[] = {
        {"p,x,,2023-0A-07,,\"1,00\",,,,", "b.csv Zeile 3: \"0A\" ist kein gültiger ganzzahliger Wert"},
        {"p,x,,2023-02-30,,\"1,00\",,,,", "b.csv Zeile 3: \"2023-02-30\" ist kein gültiges Datum"},
        // An unreadable amount is refused, never booked as 0.
        {"p,x,,2023-02-03,,12x,,,,", "b.csv Zeile 3: \"12x\" ist kein gültiger Betrag"},
    };
    for (const auto& f : falsch) {
        schreiben(QStringLiteral("b.csv"), {stripeKopf, QStringLiteral("p,x,,2023-02-01,,\"1,00\",,,,"), QString::fromLatin1(f.zeile)});
        r = lauf("STRIPE CSV", QStringLiteral("b.csv"));
        EXPECT_EQ(r.fehler, QString::fromUtf8(f.meldung));
        EXPECT_EQ(r.importe, 0u) << f.zeile;
    }
}

// Fourteen columns separated by semicolons; hobex() below builds its rows to match this order.
const QString hobexKopf = QStringLiteral("TID;Paymuldate;Type;Clearingdate;Turnoverdate;Subtype;Receipt;Nativeamount;Nativecurrency;Nativedisagio;Nativetxfee;Nativetax;Nativetransferamount;Referencenumber");

// A transaction line of the provider's list.
QString hobex(const char* tid, const char* auszahlung, const char* typ, const char* clearing, const char* karte, const char* beleg, const char* betrag,
              const char* disagio, const char* gebuehr, const char* steuer)
{
    // Turnover date, transfer amount and reference number stay empty and the currency is fixed to
    // EUR. The first arg() call fills %1 to %9, and the second one takes the remaining %10.
    return QStringLiteral("%1;%2;%3;%4;;%5;%6;%7;EUR;%8;%9;%10;;")
        .arg(QLatin1String(tid), QLatin1String(auszahlung), QLatin1String(typ), QLatin1String(clearing), QLatin1String(karte), QLatin1String(beleg),
             QLatin1String(betrag), QLatin1String(disagio), QLatin1String(gebuehr))
        .arg(QLatin1String(steuer));
}

// Five transactions fall into four groups, and each group gives a fee and a turnover booking,
// hence eight lines.
TEST_F(ZahlungsanbieterKonverter, HobexAddsUpTransactionsOfOneGroupIntoATurnoverAndAFeeBooking)
{
    // R1 and R2 form one group although only R1's payout date carries a time. The ELV type leads
    // to the Maestro key, the receipt M4 to the MOTO key. The line of blanks gives no booking, and
    // 77-2 has no fees at all but still gets a fee booking of 0.
    schreiben(QStringLiteral("x/hobex.csv"),
              {hobexKopf, hobex("123", "10.03.2026 06:00", "", "09.03.2026", "VISA", "R1", "100,10", "1,50", "0,10", "0,32"),
               hobex("123", "10.03.2026", "", "09.03.2026", "VISA", "R2", "50,05", "0,75", "0,10", "0,17"), QStringLiteral("   "),
               hobex("123", "10.03.2026", "ELV", "09.03.2026", "VISA", "R3", "20,00", "0,20", "0", "0,04"),
               hobex("123", "10.03.2026", "", "20260309", "MC", "M4", "30,00", "0,30", "0", "0,06"),
               hobex("77-2", "10.03.2026", "", "09.03.2026", "VISA", "R5", "5,00", "0", "0", "0")});
    const TErgebnis r = lauf("Hobex Schnittstelle", QStringLiteral("x/hobex.csv"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 8u);
    EXPECT_TRUE(r.loeschen.endsWith(QStringLiteral("hobex.csv")));
    // In the order of the group keys: payout date, terminal, clearing date, card kind, fee before
    // turnover ("-1" sorts before "0"). Without settings the credit account is the key itself.
    const struct {
        // The fee booking is the negative sum of disagio, transaction fee and tax. For the VISA
        // group that is 1.50 + 0.10 + 0.32 for R1 plus 0.75 + 0.10 + 0.17 for R2, so -2.94, of
        // which -0.49 is tax. The turnover is 100.10 + 50.05 = 150.15.
        const char *haben, *brutto, *mwst, *rnr, *text;
    } erwartet[] = {
        {"123,Maestro,DIS", "-0.24", "-0.04", "AE123", "09.03.2026, 123, VISA, 10.03.2026 DIS. + TX"},
        {"123,Maestro", "20", "0", "AE123", "09.03.2026, 123, VISA, 10.03.2026"},
        {"123,MOTO,MC,DIS", "-0.36", "-0.06", "AM123", "20260309, 123, MC, 10.03.2026 DIS. + TX"},
        {"123,MOTO,MC", "30", "0", "AM123", "20260309, 123, MC, 10.03.2026"},
        {"123,VISA,DIS", "-2.94", "-0.49", "123", "09.03.2026, 123, VISA, 10.03.2026 DIS. + TX"},
        {"123,VISA", "150.15", "0", "123", "09.03.2026, 123, VISA, 10.03.2026"},
        {"77,DIS", "0", "0", "77-2", "09.03.2026, 77-2, VISA, 10.03.2026 DIS. + TX"},
        {"77", "5", "0", "77-2", "09.03.2026, 77-2, VISA, 10.03.2026"},
    };
    for (size_t i = 0; i < r.j.size(); ++i) {
        const TVtlBewImpLine& l = r.j[i];
        const auto& e = erwartet[i];
        EXPECT_EQ(l.Wert(F::Haben_Konto), QLatin1String(e.haben)) << i;
        EXPECT_TRUE(l.Wert(F::Soll_Konto).isEmpty()) << i;
        EXPECT_EQ(l.Betrag(F::Brutto), cent(e.brutto)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst), cent(e.mwst)) << i;
        EXPECT_EQ(l.Wert(F::Rechnungsnummer), QLatin1String(e.rnr)) << i;
        EXPECT_EQ(l.Wert(F::Buchungstext), QLatin1String(e.text)) << i;
        EXPECT_EQ(l.Wert(F::Belegart), QStringLiteral("HX")) << i;
        EXPECT_EQ(l.Wert(F::Waehrung), QStringLiteral("EUR")) << i;
        // Even positions hold the fee bookings at 20 percent, odd ones the turnovers without a
        // rate. This relies on the fee preceding its turnover in each pair.
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), i % 2 ? Currency() : Currency(20)) << i;
        TDateTime d;
        ASSERT_TRUE(l.Datum(F::Belegdatum, d));
        // The document date is the clearing date and the invoice date the payout date. The group
        // with "20260309" passes too, so both notations are read as the same day, while the
        // booking text keeps the file's own spelling.
        EXPECT_EQ(d.ToDate(), QDate(2026, 3, 9)) << i;
        ASSERT_TRUE(l.Datum(F::Rechnungsdatum, d));
        EXPECT_EQ(d.ToDate(), QDate(2026, 3, 10)) << i;
    }
}

TEST_F(ZahlungsanbieterKonverter, HobexAccountsComeFromTheFullKeyThenTheTerminalBeforeItsDashAndDefaults)
{
    // The tax section names a column after "@@" and then maps that column's values to rates, so
    // EUR gives 10. The "@" as account of [5-1,MC] is not booked as such; the look-up goes on to
    // [5].
    schreiben(QStringLiteral("c/CSVImport.cfg"),
              {QStringLiteral("[Default]"), QStringLiteral("Belegart=KK"), QStringLiteral("Zwischenkonto=2790"), QStringLiteral("[123,VISA]"),
               QStringLiteral("Zwischenkonto=2791"), QStringLiteral("Sachkonto=2000"), QStringLiteral("[123,VISA,DIS]"), QStringLiteral("Sachkonto=7790"),
               QStringLiteral("[5-1,MC]"), QStringLiteral("Sachkonto=@"), QStringLiteral("[5]"), QStringLiteral("Sachkonto=2005"),
               QStringLiteral("Zwischenkonto=2795"), QStringLiteral("[MWSTPROZENT]"), QStringLiteral("@@=Nativecurrency"),
               QStringLiteral("EUR=10")});
    // There is no header here, so the first line already counts as a transaction.
    schreiben(QStringLiteral("c/h.csv"), {hobex("123", "10.03.2026", "", "09.03.2026", "VISA", "R", "10,00", "0,10", "0", "0,02"),
                                          hobex("5-1", "10.03.2026", "", "09.03.2026", "MC", "R", "10,00", "0,10", "0", "0,02")});
    const TErgebnis r = lauf("Hobex Schnittstelle", QStringLiteral("c/h.csv"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 4u);
    // The fee of 123 takes 7790 from its own section and 2790 from the defaults, as that section
    // has no clearing account. The fee of 5-1 has no section of its own, so its credit account is
    // the shortened key "5,DIS", while its turnover gets 2795 and 2005 from [5].
    const struct {
        const char *soll, *haben;
    } erwartet[] = {{"2790", "7790"}, {"2791", "2000"}, {"2790", "5,DIS"}, {"2795", "2005"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.j[i].Wert(F::Soll_Konto), QLatin1String(erwartet[i].soll)) << i;
        EXPECT_EQ(r.j[i].Wert(F::Haben_Konto), QLatin1String(erwartet[i].haben)) << i;
        EXPECT_EQ(r.j[i].Wert(F::Belegart), QStringLiteral("KK")) << i;
    }
    EXPECT_EQ(r.j[0].Betrag(F::Mwst_Prozent), Currency(10)) << "the configured rate of the fee booking, a column translated";
}

TEST_F(ZahlungsanbieterKonverter, HobexSkipsOnlyTheProvidersHeaderAndABadDateOrAmountStopsWithoutAJournal)
{
    // In a TAB file the header does not begin with "TID;": it is data, and its payout date is none.
    QString tab = hobexKopf;
    schreiben(QStringLiteral("t.txt"), {tab.replace(u';', u'\t')});
    TErgebnis r = lauf("Hobex Schnittstelle", QStringLiteral("t.txt"));
    EXPECT_EQ(r.fehler, QStringLiteral("t.txt Zeile 1: Fehler: Paymuldate ist kein Datum!"));
    EXPECT_EQ(r.importe, 0u);
    // The first message has two blanks in a row because the missing payout date is quoted as empty
    // text. The last row shows that "1.00" is refused rather than read as 100 or 1.
    const struct {
        QString zeile;
        const char* meldung;
    } falsch[] = {
        {hobex("1", "", "", "09.03.2026", "VISA", "R", "1,00", "0", "0", "0"), "f.csv Zeile 3: Fehler:  ist kein Datum!"},
        {hobex("1", "10.03.2026", "", "2026-03-09", "VISA", "R", "1,00", "0", "0", "0"), "f.csv Zeile 3: Fehler: 2026-03-09 ist kein Datum!"},
        {hobex("1", "10.03.2026", "", "09.03.2026", "VISA", "R", "1.00", "0", "0", "0"), "f.csv Zeile 3: \"1.00\" ist kein gültiger Betrag"},
    };
    for (const auto& f : falsch) {
        // As in the payout test, a valid transaction precedes the faulty one, so an empty journal
        // proves that the first group was not written early.
        schreiben(QStringLiteral("f.csv"), {hobexKopf, hobex("1", "10.03.2026", "", "09.03.2026", "VISA", "R", "1,00", "0", "0", "0"), f.zeile});
        r = lauf("Hobex Schnittstelle", QStringLiteral("f.csv"));
        EXPECT_EQ(r.fehler, QString::fromUtf8(f.meldung)) << r.fehler.toStdString();
        EXPECT_EQ(r.importe, 0u);
        EXPECT_TRUE(r.j.empty()) << "the journal is written only after the whole file was read";
    }
}

} // namespace zahlungsanbietertest
