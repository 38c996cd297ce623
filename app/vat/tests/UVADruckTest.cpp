// The print run of the VAT return through the program's start: computed, marked, rebooked,
// printed and written as the tax office's file in one run; a failure in the rebooking or a trial
// print leaves the books and the periods as they were; the order of the periods and the
// questions before a reprint; the journal of the rebooking.
#include "app/vat/tests/UVAFixture.h"

#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "report/ReportPipeline.h"
#include "app/services/HBBase.h"
#include "app/vat/UVADruck.h"
#include "app/vat/FONUploader.h"
#include "app/vat/forms/FUVASelbstbemessung.h"

#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <optional>
#include <tuple>

// Runs TUVADruck jobs against the test database the fixture sets up and checks what they leave
// behind. A test books sales and purchases, builds a job, calls Drucken and then reads the month's
// record, account balances, journal and written files back from storage, so the checks do not rely
// on what the job says of itself. Where a run must stop, a snapshot of the bookings taken
// beforehand is compared afterwards. Dialogs and questions are answered by expectations registered
// before the run, and the print dialog by a hook that TearDown clears. Jobs start as batch jobs;
// tests of the dialogs switch that off.
class UVADruckTest : public UVAFixture {
protected:
    void SetUp() override
    {
        // The fixture has to be set up first because the details below are stored in its database.
        // A fatal assertion inside it returns from that function alone, so without the check after
        // this call the rest would run on a half-built fixture.
        UVAFixture::SetUp();
        if (HasFatalFailure())
            return;
        u20 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
        v20 = detail(maVorsteuer, svVorsteuer, 1);
        gebucht([&] {
            TBaseUVADetail d;
            d.SetKeyID(u20);
            d.GetPB()->Curr();
            // This text appears in the printed list as the label of the output tax line. The input
            // tax detail gets none here, which is why its expected list lines go straight from the
            // code to the rate.
            d.SBezeichnung(QStringLiteral("Lieferungen 20%"));
            d.GetPB()->Update();
        });
        finanzamtZuordnen();
        // The upload window asks before it sends; only the test that expects it switches it on.
        hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fFON_Webservice = false; });
    }
    void TearDown() override
    {
        // The hook outlives the test object, so it is emptied here; otherwise a hook set by one
        // test would go on answering the print dialog in the next.
        ListenDruck::SetDruckDialogHook({});
        UVAFixture::TearDown();
    }

    // A job for the return of the months von to bis of 2024, rebooked as "UM" voucher.
    TUVADruck job(int vonMonat, int bisMonat)
    {
        TUVADruck j;
        j.InternalMode = UVAListe::kUVA;
        j.von = tag(2024, vonMonat, 1);
        // The end is the first of the month after, less one day, so month lengths need no table:
        // for February 2024 it is 1 March minus a day, the 29th.
        j.bis = TDateTime::FromDate(QDate(2024, bisMonat, 1).addMonths(1).addDays(-1));
        j.Hausfinanzamt = QStringLiteral("A");
        j.UMBuchen = true;
        j.Belegart = QStringLiteral("UM");
        // Two digits padded with zero: a job for January to March gets voucher number 202403,
        // named by its last month. The quarterly test relies on this form when it compares voucher
        // numbers.
        j.BelegNummer = QStringLiteral("2024%1").arg(bisMonat, 2, 10, QLatin1Char('0'));
        // As a batch job the run opens neither the print dialog nor the levy dialog. Tests that
        // want them set this to false.
        j.StapelDruck = true;
        j.DateiName = export_.filePath(QStringLiteral("UVA%1.pdf").arg(bisMonat));
        return j;
    }
    // The office's refund house bank: Bank Austria with the client's IBAN.
    int32_t rueckzahlungsbankSetzen()
    {
        const int32_t bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& k) {
                                 k.SBezeichnung_1(QStringLiteral("Bank Austria"));
                                 k.SSwiftcode(QStringLiteral("BKAUATWW"));
                             })->fID;
        const int32_t hausbank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                                     h.fCode = 9;
                                     h.fBank_ID = bank;
                                     h.SIBAN(QStringLiteral("AT611904300234573201"));
                                 })->fID;
        // The office points to the house bank, and the house bank in turn to the bank, so the
        // three records have to be made in this order.
        hausfinanzamtAendern([&](TBaseHausfinanzamt& h) { h.fRueckzahlung_ID = hausbank; });
        // The bank's ID is handed back rather than the house bank's, because a printed period
        // stores the bank itself and is compared with it.
        return bank;
    }
    // Sales of 100 at 20 % and purchases of 40 at 20 % in the month, processed.
    void monatBuchen(int monat)
    {
        // Month 3 gives the vouchers R3 and E3. Output tax 20 less input tax 8 leaves 12 payable
        // for a month, the figure behind the balances of -12 and -48 in the tests.
        const QByteArray n = QByteArray::number(monat);
        buchen(("R" + n).constData(), tag(2024, monat, 5), {{ust, u20, "20", "100", "20"}});
        buchen(("E" + n).constData(), tag(2024, monat, 9), {{vst, v20, "20", "40", "8"}});
        // Both entries are dated before the 28th, a day that exists in any month, so both are
        // included in the processing.
        verarbeiten(tag(2024, monat, 28));
    }
    // The month's record: printed, and the rebooking header it names (output tax).
    struct Periode {
        bool da = false, gedruckt = false;
        int32_t ust = 0;
        // The defaulted comparison covers all three members, so a test can show in one line that a
        // refused reprint changed neither the mark nor the rebooking header.
        bool operator==(const Periode&) const = default;
    };
    Periode periode(int32_t p)
    {
        TBaseUVA u;
        // With these two statuses filtered, the lookup's outcome is read from status() below
        // instead of being taken for granted.
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(finanzamt, p);
        u.GetPB()->Curr();
        // A month without a record gives the default value with da false. Expecting gedruckt to be
        // false therefore holds both for a missing record and for one that exists unmarked.
        if (u.GetPB()->status() != 0)
            return {};
        // The fields are converted to plain values, so the result stays usable after the record
        // object is gone.
        return {true, bool(u.fGedruckt), int32_t(u.fUst_Umb_JouHead_ID)};
    }
    // The month's record as stored.
    std::unique_ptr<TUVA> satz(int32_t p)
    {
        // The record is returned on the heap and owned by the caller, who can read fields that
        // Periode does not carry, such as amounts, the refund and the transfer.
        auto u = std::make_unique<TUVA>();
        u->GetPB()->SetStatusFilter({4, 9});
        u->SetKeyPeriode(finanzamt, p);
        u->GetPB()->Curr();
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. On a failed lookup the caller still gets an object, and the period in
        // the message tells which month was missing.
        EXPECT_EQ(u->GetPB()->status(), 0) << p;
        return u;
    }
    void gedrucktSetzen(int32_t p)
    {
        gebucht([&] {
            TBaseUVA u;
            u.GetPB()->SetStatusFilter({4, 9});
            u.SetKeyPeriode(finanzamt, p);
            u.GetPB()->Curr();
            const bool neu = u.GetPB()->status() != 0;
            if (neu) {
                u.Init();
                u.fHausfinanzamt_ID = finanzamt;
                u.fMwst_Periode = p;
            }
            u.fGedruckt = true;
            neu ? u.GetPB()->Insert() : u.GetPB()->Update();
        });
    }
    void quartalsweise()
    {
        jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) { bj.SUVA_Art_Nr(uaVierteljj); });
    }
    // The automatic rebooking vouchers of the tax (output and input tax each one a return).
    static int umbuchungen()
    {
        int n = 0;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // Walks the whole journal and adds one per matching header. The source text is trimmed
        // first, so padding in the stored field cannot hide a match. A month with output and input
        // tax counts 2.
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            n += h.LQuelle().trimmed() == QLatin1String("UVA Umb.");
        return n;
    }
    // The files of the tax office's folder.
    QStringList fonDateien() const
    {
        return QDir(UVAFinanzOnlineOrdner()).entryList(QDir::Files, QDir::Name);
    }
    static QByteArray lesen(const QString& datei)
    {
        QFile f(datei);
        // A file that is missing or cannot be opened gives an empty array, so a check for its
        // beginning or content fails in the ordinary way.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Each line stands whole in the printed text; _ is a decimal separator, ~ a grouping one
    // that the locale may leave out.
    static void zeilenErwartet(const QString& text, std::initializer_list<const char*> zeilen)
    {
        for (const char* zeile : zeilen) {
            // Escaping comes first and decides what the replacements must look for: it leaves the
            // underscore alone but turns ~ into a backslash and ~. So 2~600_00 becomes a pattern
            // that matches 2.600,00 as well as 2600.00. Replacing before escaping would escape the
            // brackets of the character classes too.
            const QString muster = QRegularExpression::escape(QString::fromUtf8(zeile))
                                       .replace(u'_', QStringLiteral("[.,]"))
                                       .replace(QStringLiteral("\\~"), QStringLiteral("[.,]?"));
            // The line must begin at the start of the text or after a line break and must be
            // followed by one, so an extra column at either end makes the check fail.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)") + muster + QStringLiteral("\r?\n")).match(text).hasMatch())
                << zeile << "\n" << text.toStdString();
        }
    }

    // IDs of the 20 % output tax and input tax details, filled in SetUp and used in the tests'
    // bookings.
    int32_t u20 = 0, v20 = 0;
};

TEST_F(UVADruckTest, AMonthRunsFromTheComputationToThePdfAndTheFileWithThePeriodMarkedAndTheTaxRebooked)
{
    monatBuchen(1);
    TUVADruck j = job(1, 1);
    j.Drucken();
    // ListenUVABerechnung is the global pointer through which the print lists find the current
    // computation. Left set, it would point at a computation the finished run no longer holds.
    EXPECT_EQ(ListenUVABerechnung(), nullptr) << "the run clears its computation";
    EXPECT_TRUE(lesen(j.DateiName).startsWith("%PDF")) << "the return printed to its PDF";
    const Periode p = periode(202401);
    EXPECT_TRUE(p.gedruckt);
    EXPECT_NE(p.ust, 0) << "the month names its rebooking";
    EXPECT_EQ(saldo(zahllast), C("-12")) << "20 output tax less 8 input tax on the liability";
    // Both collecting accounts at zero show that the two taxes were moved over completely: 20 and
    // 8 left them, and their difference of 12 stands on the liability.
    EXPECT_EQ(saldo(sammel[suUmsatzsteuer]), C("0"));
    EXPECT_EQ(saldo(sammel[svVorsteuer]), C("0"));
    EXPECT_TRUE(fonDateien().contains(QStringLiteral("UV202401.xml")));
    // The file carries the base of 100, not the tax of 20, with two decimals and a point.
    EXPECT_TRUE(lesen(UVAFinanzOnlineOrdner() + QStringLiteral("UV202401.xml")).contains("<KZ022 type=\"kz\">100.00</KZ022>"));
}

// A file the authority's schema refuses (a tax number one digit too long gives a ten-digit office
// number) is written for the user to see, but the run says why it is no return.
TEST_F(UVADruckTest, AReturnFileTheAuthoritysSchemaRefusesEndsTheRunWithItsReason)
{
    // Has to be changed before the run, which takes the number from the office's record when it
    // writes the file.
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.SSteuernummer(QStringLiteral("1234/5678")); });
    monatBuchen(1);
    TUVADruck j = job(1, 1);
    try {
        j.Drucken();
        ADD_FAILURE() << "a refused file ended as a return";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("UV202401.xml entspricht nicht dem Schema"))) << e.Message().toStdString();
        // The message has to name the refused element as well as the file, so that the user can
        // tell that the tax number is the cause.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("FASTNR"))) << e.Message().toStdString();
    }
    // The file is still in the folder after the exception: the schema is checked on what was
    // written, and a refusal does not remove it.
    EXPECT_TRUE(fonDateien().contains(QStringLiteral("UV202401.xml")));
}

TEST_F(UVADruckTest, TheListShowsEachLineWithBaseAndTaxAndTheBalance)
{
    monatBuchen(1);
    TUVADruck j = job(1, 1);
    // With a .txt name the list comes out as text with semicolons between its columns, which can
    // be compared line by line, unlike the PDF.
    j.DateiName = export_.filePath(QStringLiteral("UVA.txt"));
    j.Probedruck = true;
    j.Drucken();
    const QString text = QString::fromLatin1(lesen(j.DateiName));
    EXPECT_TRUE(text.contains(QStringLiteral("Umsatzsteuervoranmeldung"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01/2024")));
    // Each line with its code, text, rate, base and tax; the sums per kind and the balance.
    zeilenErwartet(text, {"1;Lieferungen 20%;20_00;100_00;20_00", "Summe;100_00;20_00", "1;20_00;40_00;8_00", "Summe;40_00;8_00",
                          "Zahllast / Gutschrift;12_00"});
}

TEST_F(UVADruckTest, ForAnOfficeWhoseNationKeepsAnotherCurrencyTheListTheFileAndThePeriodShowThatCurrency)
{
    // The books keep euro, the office's nation CZK at 26 today: 100 and 20 become 2600 and
    // 520, 40 and 8 become 1040 and 208. The rebooking posts the book's euro.
    nationMitEigenerWaehrung();
    monatBuchen(1);
    // A trial print comes first to get the list as text. It leaves the month unprinted, so the
    // real run after it starts from the same state.
    TUVADruck probe = job(1, 1);
    probe.DateiName = export_.filePath(QStringLiteral("UVA.txt"));
    probe.Probedruck = true;
    probe.Drucken();
    const QString text = QString::fromLatin1(lesen(probe.DateiName));
    // All amounts are the euro figures times 26, and the balance follows from them: 520 less 208
    // is 312, the same as 12 euro times 26.
    zeilenErwartet(text, {"1;Lieferungen 20%;20_00;2~600_00;520_00", "Summe;2~600_00;520_00", "1;20_00;1~040_00;208_00",
                          "Zahllast / Gutschrift;312_00"});
    TUVADruck j = job(1, 1);
    j.Drucken();
    EXPECT_TRUE(lesen(UVAFinanzOnlineOrdner() + QStringLiteral("UV202401.xml")).contains("<KZ022 type=\"kz\">2600.00</KZ022>"));
    // The record is read directly here because Periode holds no amounts.
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(finanzamt, 202401);
    u.GetPB()->Curr();
    ASSERT_EQ(u.GetPB()->status(), 0);
    EXPECT_TRUE(u.fGedruckt);
    EXPECT_EQ(Currency(u.fUst_Betrag), C("520")) << "the period keeps the office's currency";
    EXPECT_EQ(Currency(u.fVst_Betrag), C("208"));
    // Were the converted figures posted, -312 would stand here.
    EXPECT_EQ(saldo(zahllast), C("-12")) << "the liability in the book's euro";
}

TEST_F(UVADruckTest, WithItsJournalTheRebookingPrintsTheVouchersItProcessedAndNoOthers)
{
    monatBuchen(1);
    vorschauMitschreiben();
    // Both passes run on the same month. The second is a reprint, which a batch job does without
    // asking and which replaces the first pass's rebooking, so new vouchers are processed for the
    // journal to show.
    for (const bool mitJournal : {false, true}) {
        SCOPED_TRACE(mitJournal);
        // Emptied in each pass so that the count below covers that pass alone.
        vorschauen.clear();
        TUVADruck j = job(1, 1);
        j.UmbDrucken = mitJournal;
        // Set in both passes, so the difference in recorded previews can come only from
        // UmbDrucken. The return itself adds none: the first pass expects an empty list.
        j.Vorschau = true;
        j.Drucken();
        EXPECT_NE(periode(202401).ust, 0) << "rebooked";
        if (!mitJournal) {
            EXPECT_TRUE(vorschauen.empty());
            continue;
        }
        ASSERT_EQ(vorschauen.size(), 1u) << "the journal on the screen";
        // The recorded texts of the preview are joined with a separator, so a search cannot match
        // across the seam between two of them.
        const QString text = vorschauen[0].join(u'|');
        EXPECT_TRUE(text.contains(QStringLiteral("Verarbeitungsprotokoll"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("autom. Zahllastumb."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("202401")));
        // The month's sales and purchases were processed before, at another moment.
        EXPECT_FALSE(text.contains(QStringLiteral("R1"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("E1")));
    }
}

TEST_F(UVADruckTest, TheNewReconciliationOfAnOfficeOutsideAustriaSaysThereIsNone)
{
    buchen("R1", tag(2024, 1, 5), {{ust, u20, "20", "100", "20"}});
    verarbeiten(tag(2024, 1, 31));
    // The office's nation is switched to Germany after the booking, through the same record the
    // office already refers to; no other part of the setup changes.
    gebucht([&] {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(nation);
        n.GetPB()->Curr();
        n.SInterne_Zuordnung_Nr(lrDeutschland);
        n.GetPB()->Update();
    });
    TUVADruck j = job(1, 1);
    j.InternalMode = UVAListe::kVerprobung;
    // job() asks for a rebooking by default, but a reconciliation is a list alone, so the request
    // is taken back.
    j.UMBuchen = false;
    j.NeueVerprobung = true;
    try {
        j.Drucken();
        ADD_FAILURE() << "the run ended without tree or message";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die neue Verprobung gibt es nur für eine österreichische UVA."));
    }
    // The job's own flag has to stay false as well, so that a caller who looks at the job does not
    // take the refused run for a print.
    EXPECT_FALSE(j.Gedruckt);
}

TEST_F(UVADruckTest, TheReconciliationListsEachEntryWithBookedAndComputedTaxAndItsMovements)
{
    // Booked one cent below 20 % of 100, so that the booked and the computed column differ. Over
    // both sales 29.99 is booked, while 150 at 20 % gives 30.00.
    buchen("R1", tag(2024, 1, 5), {{ust, u20, "20", "100", "19.99"}});
    buchen("R2", tag(2024, 1, 17), {{ust, u20, "20", "50", "10"}});
    buchen("E1", tag(2024, 1, 9), {{vst, v20, "20", "40", "8"}});
    verarbeiten(tag(2024, 1, 31));
    TUVADruck j = job(1, 1);
    j.InternalMode = UVAListe::kVerprobung;
    j.UMBuchen = false;
    j.DateiName = export_.filePath(QStringLiteral("Verprobung.txt"));
    j.Drucken();
    const QString text = QString::fromLatin1(lesen(j.DateiName));
    EXPECT_TRUE(text.contains(QStringLiteral("Umsatzsteuer Verprobung"))) << text.toStdString();
    // Kind, period, tax account, line, rate, net, booked and computed tax; under the entry its
    // movements by date.
    for (const char* zeile : {"U;202401;4200;1;20_00;150_00;29_99;30_00", "05.01.2024;100_00;19_99", "17.01.2024;50_00;10_00",
                              "V;202401;7200;1;20_00;40_00;8_00;8_00", "09.01.2024;40_00;8_00"}) {
        // Unlike zeilenErwartet this pattern has no line end, so further columns may follow the
        // ones listed. The amounts stay below a thousand and need no grouping mark.
        const QString muster = QRegularExpression::escape(QString::fromUtf8(zeile)).replace(u'_', QStringLiteral("[.,]"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\n)") + muster).match(text).hasMatch()) << zeile << "\n" << text.toStdString();
    }
    EXPECT_FALSE(periode(202401).gedruckt) << "the reconciliation marks no month";
    EXPECT_EQ(umbuchungen(), 0);
}

TEST_F(UVADruckTest, AFailureInTheRebookingLeavesThePeriodUnmarkedNothingBookedAndNothingPrinted)
{
    const int32_t ve = detail(maVorsteuer, svErwerb, 65);
    buchen("1", tag(2024, 1, 5), {{ust, u20, "20", "100", "20"}});
    // Acquisition tax is computed: its booked 19.99 needs a rounding line on the euro-difference account.
    buchen("2", tag(2024, 1, 6), {{vst, ve, "20", "100", "19.99"}});
    verarbeiten(tag(2024, 1, 31));
    // Taken after processing, so it holds the test's own bookings and a difference can come only
    // from the run.
    const BuchenDBestand vorher = buchenDBestand();
    const int32_t euroDivVorher = firmenStamm->fEuroDiv_Konto_ID;
    // Without this account the cent between the computed 20.00 and the booked 19.99 cannot be
    // posted, which makes the rebooking fail after output tax has already been entered.
    firmenStamm->fEuroDiv_Konto_ID = 0;
    TUVADruck j = job(1, 1);
    EXPECT_THROW(j.Drucken(), Exception);
    // Put back straight after the run and before the checks, because firmenStamm is shared and the
    // second run below needs the account.
    firmenStamm->fEuroDiv_Konto_ID = euroDivVorher;
    EXPECT_FALSE(periode(202401).gedruckt);
    EXPECT_EQ(periode(202401).ust, 0);
    // The first entry succeeds and the second fails, so an unchanged stock of bookings shows that
    // they belong together and are undone together.
    EXPECT_EQ(buchenDBestand(), vorher) << "the output-tax entry written before the failure is gone";
    EXPECT_FALSE(QFile::exists(j.DateiName)) << "nothing printed";
    EXPECT_FALSE(fonDateien().contains(QStringLiteral("UV202401.xml")));
    // The computation is cleared when the run ends with an exception too, not just after a
    // complete print.
    EXPECT_EQ(ListenUVABerechnung(), nullptr);
    // With the account the same run goes through.
    j.Drucken();
    EXPECT_TRUE(periode(202401).gedruckt);
    // Output tax of 20.00 and the computed acquisition tax of 20.00 cancel out. With the booked
    // 19.99 in its place a cent would remain.
    EXPECT_EQ(saldo(zahllast), C("0"));
}

TEST_F(UVADruckTest, ATrialPrintPrintsButMarksBooksAndWritesNothing)
{
    // Only March has bookings. A real run for March would stop at the missing January, as the test
    // of the order of periods shows.
    monatBuchen(3);
    const BuchenDBestand vorher = buchenDBestand();
    // March while January and February are unprinted: a trial print does not ask for them.
    TUVADruck j = job(3, 3);
    j.Probedruck = true;
    j.Drucken();
    EXPECT_TRUE(lesen(j.DateiName).startsWith("%PDF"));
    // job() asks for a rebooking, so this also shows that Probedruck takes precedence over
    // UMBuchen.
    EXPECT_EQ(buchenDBestand(), vorher);
    for (int32_t p : {202401, 202402, 202403})
        EXPECT_FALSE(periode(p).gedruckt) << p;
    EXPECT_TRUE(fonDateien().isEmpty());
}

// A batch refunds a surplus to the office's refund house bank in the company's name; a name
// FinanzOnline refuses stops the run before the month is marked, booked or written.
TEST_F(UVADruckTest, ABatchRefundToARecipientFinanzOnlineRefusesStopsBeforeAnythingIsMarkedOrWritten)
{
    // Purchases only: 40 input tax to get back.
    buchen("E1", tag(2024, 1, 9), {{vst, v20, "20", "200", "40"}});
    verarbeiten(tag(2024, 1, 28));
    // The batch takes the bank for the refund from the office's record, since no dialog asks for
    // it.
    rueckzahlungsbankSetzen();
    const auto firmenname = [](const QString& name) {
        TBaseFirma firma;
        firma.GetPB()->SetStatusFilter({4, 9});
        firma.GetPB()->First();
        // The company record may or may not exist yet, and the lambda is called twice, so it
        // inserts or updates depending on what the lookup found.
        const bool da = firma.GetPB()->status() == 0;
        if (!da)
            firma.Init();
        firma.SName_1(name);
        // The second name is emptied so that the recipient consists of the first name alone; the
        // last check expects exactly that text in the element.
        firma.SName_2(QString());
        if (da)
            firma.GetPB()->Update();
        else
            firma.GetPB()->Insert();
    };
    firmenname(QStringLiteral("Huber & Sohn"));
    const BuchenDBestand vorher = buchenDBestand();
    TUVADruck j = job(1, 1);
    try {
        j.Drucken();
        ADD_FAILURE() << "the refund went to a name FinanzOnline refuses";
    } catch (const EValidationViolation& e) {
        // Catching this exception type and looking for the element's name ties the stop to the
        // recipient's name. A different failure would not pass as the expected one.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NAMEE"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(periode(202401).gedruckt);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_TRUE(fonDateien().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(j.DateiName));

    firmenname(QStringLiteral("Huber und Sohn"));
    TUVADruck wieder = job(1, 1);
    wieder.Drucken();
    EXPECT_TRUE(periode(202401).gedruckt);
    // The refund goes into a file of its own beside the return, with the prefix RZ and the same
    // period in its name.
    const QByteArray rz = lesen(UVAFinanzOnlineOrdner() + QStringLiteral("RZ202401.xml"));
    EXPECT_TRUE(rz.contains("<NAMEE>Huber und Sohn</NAMEE>")) << rz.constData();
}

TEST_F(UVADruckTest, PeriodsArePrintedInOrderAndAReprintIsAskedFor)
{
    monatBuchen(1);
    // February stays without bookings. The message still names January, the first unprinted month,
    // and not the one directly before March.
    monatBuchen(3);
    {
        TUVADruck j = job(3, 3);
        try {
            j.Drucken();
            ADD_FAILURE() << "March printed before January";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Bitte zuerst UVA 1.2024 drucken."));
        }
        EXPECT_FALSE(periode(202403).gedruckt);
    }
    job(1, 1).Drucken();
    // Kept to compare the whole record after the refused reprint, including the ID of the
    // rebooking header.
    const Periode erst = periode(202401);
    ASSERT_TRUE(erst.gedruckt);
    // Outside a batch a reprint is asked for; No keeps everything, Yes replaces the rebooking.
    TUVADruck j = job(1, 1);
    j.StapelDruck = false;
    j.DateiName.clear();
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    ui.services.ExpectMessage(QStringLiteral("UVA bereits gedruckt! Wollen Sie die UVA erneut drucken?"), mrNo);
    // The exception comes from the answer No. A cancelled print dialog ends a run without one, as
    // the dialog test shows, so the refusing hook cannot be what stopped this run.
    EXPECT_THROW(j.Drucken(), ESilentRIViolation);
    EXPECT_EQ(periode(202401), erst);
    // A fresh job is a batch job again. The refusing hook is still set, yet the run completes, so
    // a batch does not depend on the dialog.
    j = job(1, 1);
    j.Drucken();
    const Periode dann = periode(202401);
    EXPECT_TRUE(dann.gedruckt);
    EXPECT_NE(dann.ust, 0);
    // One header for output tax and one for input tax. Had the first rebooking stayed, there would
    // be 4 and the liability would not be back at -12.
    EXPECT_EQ(umbuchungen(), 2) << "the earlier automatic rebooking is replaced, not booked twice";
    EXPECT_EQ(saldo(zahllast), C("-12"));
}

TEST_F(UVADruckTest, WithoutRebookingAnEarlierAutomaticRebookingIsKeptRemovedOrTheRunCancelled)
{
    monatBuchen(1);
    // This run makes the automatic rebooking that the three cases then find.
    job(1, 1).Drucken();
    const Periode erst = periode(202401);
    ASSERT_NE(erst.ust, 0);
    const QString frage = QStringLiteral("Für diesen Zeitraum existieren bereits automatisch durchgeführte Umbuchungen");
    struct Fall {
        int antwort;
        // Whether the rebooking is still there after the run; abgebrochen tells whether the run
        // ended with an exception.
        bool bleibt;
        bool abgebrochen;
    };
    // The order matters because the cases share one month: Cancel and No keep the rebooking and
    // leave it for the next case, while Yes removes it and so has to come last.
    for (const Fall& f : {Fall {mrCancel, true, true}, Fall {mrNo, true, false}, Fall {mrYes, false, false}}) {
        TUVADruck j = job(1, 1);
        j.UMBuchen = false;
        // The jobs are batch jobs and are asked all the same: unlike the reprint question, this
        // one is put in a batch too.
        ui.services.ExpectMessage(frage, f.antwort);
        if (f.abgebrochen)
            EXPECT_THROW(j.Drucken(), Exception) << f.antwort;
        else
            j.Drucken();
        EXPECT_EQ(periode(202401).ust != 0, f.bleibt) << f.antwort;
        // With the rebooking removed the liability falls back to 0, so its entries are gone along
        // with the reference in the period.
        EXPECT_EQ(saldo(zahllast), f.bleibt ? C("-12") : C("0")) << f.antwort;
    }
}

TEST_F(UVADruckTest, AQuarterlyReturnMarksItsThreeMonthsAndAllPeriodsRebookQuarterByQuarter)
{
    quartalsweise();
    // The quarter's bookings lie in February alone. January and March are marked because the
    // return covers them, not because they contain anything.
    monatBuchen(2);
    TUVADruck j = job(1, 3);
    j.Drucken();
    for (int32_t p : {202401, 202402, 202403})
        EXPECT_TRUE(periode(p).gedruckt) << p;
    EXPECT_FALSE(periode(202404).gedruckt);
    EXPECT_EQ(saldo(zahllast), C("-12"));

    // One booked month in each remaining quarter, so that each of them has 12 to move.
    monatBuchen(5);
    monatBuchen(8);
    monatBuchen(11);
    TUVADruck alle = job(4, 4);
    alle.StapelDruck = true;
    alle.DateiName.clear();
    // The range passed here decides what is rebooked, not the job's own April: the checks below
    // find the months from April to December marked.
    alle.AlleUmbuchen(tag(2024, 4, 1), tag(2024, 12, 31), false);
    for (int32_t p = 202404; p <= 202412; ++p)
        EXPECT_TRUE(periode(p).gedruckt) << p;
    QStringList nummern;
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // Collects the voucher numbers of the automatic rebookings over the whole year, including that
    // of the first quarter printed above.
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (int32_t(h.fBelegart_ID) == umbuchungArt && h.LQuelle().trimmed() == QLatin1String("UVA Umb."))
            nummern << h.LBelegnummer().trimmed();
    nummern.sort();
    // Output and input tax are separate headers of one rebooking, so a number can occur twice; the
    // duplicates go before the comparison.
    nummern.removeDuplicates();
    const QStringList erwartet {QStringLiteral("202403"), QStringLiteral("202406"), QStringLiteral("202409"), QStringLiteral("202412")};
    EXPECT_EQ(nummern, erwartet) << "one rebooking per quarter, numbered by its last month";
    // Four quarters with 12 payable each.
    EXPECT_EQ(saldo(zahllast), C("-48"));

    // February begins no calendar quarter, so the range cannot be cut into whole quarters and is
    // refused.
    TUVADruck schief = job(2, 2);
    try {
        schief.AlleUmbuchen(tag(2024, 2, 1), tag(2024, 12, 31), false);
        ADD_FAILURE() << "a quarter starting in February";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bei schiefem Wirtschaftsjahr und quartalsweiser UVA müssen die UVAs einzeln gedruckt werden!"));
    }
}

TEST_F(UVADruckTest, TheRunIsRefusedWithoutOfficeDocumentOrLiabilityAccount)
{
    monatBuchen(1);
    const BuchenDBestand vorher = buchenDBestand();
    // The beginning shared by two of the messages. The texts are compared in full, so the line
    // break here and the space that starts each continuation are part of what is expected.
    const QString kopf = QStringLiteral("Für die automatische Umbuchung der Steuer (und Kammerumlage) auf das Zahllastkonto\r\n");
    struct Fall {
        std::function<void(TUVADruck&)> aendern;
        QString meldung;
    };
    // Each entry spoils a single thing in a job that would otherwise run, so the message can be
    // traced to that one change.
    const std::vector<Fall> faelle {
        {[](TUVADruck& j) { j.Hausfinanzamt = QStringLiteral("X"); }, QStringLiteral("Hausfinanzamt existiert nicht")},
        {[](TUVADruck& j) { j.BelegNummer.clear(); }, kopf + QStringLiteral(" muss eine Belegart und Belegnummer angegeben werden!")},
        {[](TUVADruck& j) { j.Belegart = QStringLiteral("XX"); }, QStringLiteral("Belegart nicht gefunden!")},
        {[](TUVADruck& j) { j.von = j.bis = tag(2030, 1, 31); }, QStringLiteral("Datum muss innerhalb eines Buchungsjahres liegen.")},
        {[](TUVADruck& j) { j.NurDiesesUVAKonto = QStringLiteral("9999"); }, QStringLiteral("Konto nicht gefunden!")},
    };
    for (const Fall& f : faelle) {
        // A new job for each case, so that one case's change does not carry over into the next.
        TUVADruck j = job(1, 1);
        f.aendern(j);
        try {
            j.Drucken();
            ADD_FAILURE() << f.meldung.toStdString();
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), f.meldung);
        }
    }
    // Comes after the table because it changes the stored office and is not undone; run earlier,
    // it would leave the other cases without a liability account as well.
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fSachkonto_ID = 0; });
    try {
        job(1, 1).Drucken();
        ADD_FAILURE() << "no liability account";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), kopf + QStringLiteral(" muss ein Zahllastkonto im Hausfinanzamt hinterlegt sein!"));
    }
    // One comparison covers all the refusals above, since any of them leaving a booking behind
    // would still show here.
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(periode(202401).gedruckt);
    // From January 2024 to January 2025 the range crosses the turn of the year and is refused. The
    // full year from January to December passes, and an exception there would fail the test.
    TUVADruck jahr = job(1, 1);
    jahr.bis = tag(2025, 1, 31);
    EXPECT_THROW(jahr.CheckDatumInKalenderjahr(), EValidationViolation);
    job(1, 12).CheckDatumInKalenderjahr();
}

TEST_F(UVADruckTest, OutsideABatchThePrintDialogAndTheSelfAssessmentDialogDecide)
{
    monatBuchen(1);
    TUVADruck j = job(1, 1);
    j.StapelDruck = false;
    j.DateiName = export_.filePath(QStringLiteral("dialog.pdf"));
    // The archive's print options reach the return data the form prints.
    j.BelegArchivPDFMitLinks = true;
    j.BelegArchivExterneUIDStattBelegnummerDrucken = true;
    // Filled while the levy dialog is open. If it stays empty, there was no current computation at
    // that moment.
    std::optional<std::tuple<bool, bool, bool>> optionen;
    // The user cancels the print dialog: nothing is marked or booked.
    const BuchenDBestand vorher = buchenDBestand();
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    // Cancelling the print dialog lets Drucken return normally, whereas cancelling the levies
    // further down ends it with an exception.
    j.Drucken();
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(periode(202401).gedruckt);
    // Confirmed, the self-assessed levies are asked for the month; cancelling them cancels the
    // run before anything is marked or booked.
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
    // Registers the answer to the next levy dialog: which key to press and where to put the
    // offered periods. The list is captured by reference and filled during Drucken, so it has to
    // live until the run is over.
    auto levies = [this, &optionen](Qt::Key taste, QStringList& perioden) {
        ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [taste, &perioden, &optionen](TFormBase* form) {
            if (TUVABerechnung* b = ListenUVABerechnung()) {
                const TUVAData& u = b->UVARecord();
                // The options are copied, because the computation they belong to is gone after the
                // run.
                optionen = std::tuple {u.BelegArchivPDFMitLinks, u.BelegArchivExterneUIDStattBelegnummerDrucken, u.BelegArchivAktiv};
            }
            auto* d = static_cast<TfmUvaSelbstbemessungD*>(form);
            for (int i = 0; i < d->cbPeriode->count(); ++i)
                perioden << d->cbPeriode->itemText(i);
            // Keys go to the focused widget of the active window, so the dialog has to be made
            // active before a key is sent.
            QApplication::setActiveWindow(d);
            buchenDTaste(d, taste);
            // If the key had no effect, the dialog would stay open and the test would hang. The
            // failure is recorded and the dialog closed as cancelled.
            if (d->ModalResult() == mrNone) {
                ADD_FAILURE() << "the key did not end the dialog";
                d->SetModalResult(mrCancel);
            }
        });
    };
    QStringList perioden;
    levies(Qt::Key_Escape, perioden);
    EXPECT_THROW(j.Drucken(), ESilentRIViolation);
    ASSERT_TRUE(optionen.has_value()) << "the levies are asked while the return is printed";
    // The first two were set on the job. The third is not a job setting but follows from the
    // global archive state, so it is computed here in the same way instead of being fixed.
    EXPECT_EQ(*optionen, std::make_tuple(true, true, glbBelegArchivAktiv || glbVOZeraMgr().Aktiv()));
    EXPECT_EQ(perioden, QStringList {QStringLiteral("1.2024")});
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(periode(202401).gedruckt);
    // Saved: printed, marked and booked.
    perioden.clear();
    levies(Qt::Key_F12, perioden);
    // The same job object runs a third time after two cancelled runs, so a cancellation must leave
    // it usable.
    j.Drucken();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(perioden, QStringList {QStringLiteral("1.2024")});
    EXPECT_TRUE(periode(202401).gedruckt);
    EXPECT_TRUE(lesen(j.DateiName).startsWith("%PDF"));
}

TEST_F(UVADruckTest, InTheOfficesOwnCurrencyTheSelfAssessmentDialogShowsAndStoresTheLevyInThatCurrency)
{
    // The books keep euro, the office's nation CZK at 26 today; the month holds a levy of 10
    // euro entered before, as a full amount or, as older records are, in its book field only.
    const int32_t czk = nationMitEigenerWaehrung();
    const int32_t db = qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([](TBaseSelbstbemkennzeichen& k) {
                           k.SShort(QStringLiteral("DB"));
                           k.SXMLCode(QStringLiteral("040"));
                       })->fID;
    monatBuchen(1);
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
    // The passes share the month. The first leaves it printed and in CZK, so the second has to
    // reset the record and is asked about the reprint.
    for (const bool nurBuchfeld : {false, true}) {
        SCOPED_TRACE(nurBuchfeld ? "book field only" : "full amount");
        gebucht([&] {
            TUVA r;
            r.GetPB()->SetStatusFilter({4, 9});
            r.SetKeyPeriode(finanzamt, 202401);
            r.GetPB()->Curr();
            const bool neu = r.GetPB()->status() != 0;
            if (neu) {
                r.Init();
                r.fHausfinanzamt_ID = finanzamt;
                r.fMwst_Periode = 202401;
            }
            // Set to euro in both passes, because the first pass's print stored the record in the
            // office's currency.
            r.fWaehrung_1_ID = eur;
            r.fSelbstbemKennz1_ID = db;
            UVASatzBetragSchreiben(r, UVASatzGruppe(0), C("10"));
            // Clearing both full-amount fields leaves the 10 euro in the book field alone. The
            // dialog must show the same 260 from either form.
            if (nurBuchfeld) {
                r.fSelbstbem1_Euro = Currency();
                r.fSelbstbem1_Fremd = Currency();
            }
            qklayout::SDate(r.fSelbstbem1_Von, tag(2024, 1, 1));
            qklayout::SDate(r.fSelbstbem1_Bis, tag(2024, 1, 1));
            neu ? r.GetPB()->Insert() : r.GetPB()->Update();
            // A fatal assertion in a lambda leaves the lambda alone; the test itself would go on
            // and fail at the later checks.
            ASSERT_EQ(r.GetPB()->status(), 0);
        });
        std::vector<Currency> gezeigt;
        if (nurBuchfeld)
            ui.services.ExpectMessage(QStringLiteral("UVA bereits gedruckt! Wollen Sie die UVA erneut drucken?"), mrYes);
        ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [&gezeigt](TFormBase* form) {
            auto* d = static_cast<TfmUvaSelbstbemessungD*>(form);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            const auto& z = d->zeilen[0];
            // Read before anything is typed: the stored 10 euro times 26. The total beside it must
            // agree, as this is the only levy.
            gezeigt.push_back(z.edBetrag->GetAsCurrency());
            gezeigt.push_back(d->SummeAS30());
            z.edBetrag->setFocus();
            z.edBetrag->selectAll();
            QTest::keyClicks(z.edBetrag, QStringLiteral("520"));
            // Leaving the field completes the input, so the total is read again after the Tab and
            // not directly after the last digit.
            QTest::keyClick(z.edBetrag, Qt::Key_Tab);
            gezeigt.push_back(d->SummeAS30());
            buchenDTaste(d, Qt::Key_F12);
        });
        TUVADruck j = job(1, 1);
        j.StapelDruck = false;
        j.Drucken();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(gezeigt, (std::vector<Currency> {C("260"), C("260"), C("520")})) << "10 euro shown as 260 CZK, then typed over";
        auto satzJetzt = satz(202401);
        TUVA& u = *satzJetzt;
        EXPECT_TRUE(u.fGedruckt);
        EXPECT_EQ(int32_t(u.fWaehrung_1_ID), czk);
        EXPECT_EQ(Currency(u.fSelbstbem1_Fremd), C("520")) << "what the user typed, in the office's currency";
        // 520 divided by 26.
        EXPECT_EQ(Currency(u.fSelbstbem1), C("20")) << "the book part at today's rate";
        EXPECT_EQ(Currency(u.fSelbstbem1_Euro), C("20"));
        // Equal to the typed levy by coincidence of the numbers: this is the month's output tax of
        // 20 euro times 26.
        EXPECT_EQ(Currency(u.fUst_Betrag), C("520")) << "the return's own figures in CZK";
    }
}

TEST_F(UVADruckTest, TheCreditAndItsRefundEnteredForAPrintedMonthAreKeptInItsPeriodAndOfferedAgain)
{
    // The month is payable 12; a credit of 100 on the office's account leaves 88 to refund.
    monatBuchen(1);
    // The office's refund house bank prefills the refund.
    const int32_t bank = rueckzahlungsbankSetzen();
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
    // Types into a field that may be prefilled: old text is selected and deleted first, and the
    // Tab at the end leaves the field so that its value is taken over.
    auto feld = [](QWidget* w, const QString& text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
    };
    ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [&feld](TFormBase* form) {
        auto* d = static_cast<TfmUvaSelbstbemessungD*>(form);
        QApplication::setActiveWindow(d);
        d->cbGuthaben->setFocus();
        QTest::keyClick(d->cbGuthaben, Qt::Key_Space);
        feld(d->edGuthaben, QStringLiteral("100"));
        // The credit of 100 less the month's 12 payable.
        EXPECT_EQ(d->Rueckzahlungsbetrag(), C("88"));
        d->cbIchUebermittle->setFocus();
        QTest::keyClick(d->cbIchUebermittle, Qt::Key_Space);
        // The credit has to be entered before this, because the refund box is disabled without it,
        // as the second dialog below shows.
        d->cbRueckzahlung->setFocus();
        QTest::keyClick(d->cbRueckzahlung, Qt::Key_Space);
        EXPECT_EQ(d->edRueckBIC->text(), QStringLiteral("BKAUATWW")) << "prefilled";
        EXPECT_EQ(d->edRueckBank->text(), QStringLiteral("Bank Austria"));
        EXPECT_EQ(d->edRueckIBAN->text(), QStringLiteral("AT611904300234573201"));
        feld(d->edRueckName, QStringLiteral("Muster GmbH"));
        buchenDTaste(d, Qt::Key_F12);
        ASSERT_NE(ListenUVABerechnung(), nullptr);
        // Looked at while the run is still waiting on the dialog's return, since the computation
        // is cleared at its end.
        const TUVAData& daten = ListenUVABerechnung()->UVARecord();
        EXPECT_EQ(daten.Rueckzahlungsbetrag, C("88"));
        // Bank, BIC, IBAN and account holder are joined into one text for the return. The first
        // three come from the office's house bank, the last from what was typed.
        EXPECT_EQ(daten.RueckzahlungBank, QStringLiteral("Bank Austria Swift: BKAUATWW IBAN: AT611904300234573201 Kontowortlaut: Muster GmbH"));
        EXPECT_EQ(daten.FAGuthaben, C("100"));
    });
    TUVADruck j = job(1, 1);
    j.StapelDruck = false;
    j.Drucken();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto gespeichert = satz(202401);
    TUVA& u = *gespeichert;
    EXPECT_TRUE(u.fGedruckt);
    EXPECT_TRUE(u.fMitUserBetrag);
    EXPECT_EQ(UVASatzBetrag(u, QStringLiteral("UserBetrag")), C("100"));
    EXPECT_EQ(Currency(u.fUserBetrag), C("100")) << "the book part too";
    EXPECT_TRUE(u.fIchUebermittleRechn);
    EXPECT_FALSE(u.fMitU31) << "a payable return offers no U31";
    EXPECT_TRUE(u.fRueckzahlung);
    EXPECT_FALSE(u.fUebertragung);
    EXPECT_EQ(u.LRueckzahlung_IBAN().trimmed(), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(u.LRueckzahlung_Name().trimmed(), QStringLiteral("Muster GmbH"));
    // The period stores the bank's ID besides the typed details; the second dialog shows the
    // bank's name again.
    EXPECT_EQ(int32_t(u.fRuechzahlung_Bank_ID), bank);

    // Printed again, the dialog offers what was entered; a batch print takes the credit too.
    ui.services.ExpectMessage(QStringLiteral("UVA bereits gedruckt! Wollen Sie die UVA erneut drucken?"), mrYes)
        .ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [](TFormBase* form) {
            auto* d = static_cast<TfmUvaSelbstbemessungD*>(form);
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(d->cbGuthaben->isChecked());
            EXPECT_EQ(d->edGuthaben->GetAsCurrency(), C("100"));
            EXPECT_TRUE(d->cbIchUebermittle->isChecked());
            EXPECT_TRUE(d->cbRueckzahlung->isChecked());
            EXPECT_EQ(d->edRueckIBAN->text(), QStringLiteral("AT611904300234573201"));
            EXPECT_EQ(d->edRueckBank->text(), QStringLiteral("Bank Austria"));
            // The stored credit is set against the newly computed month: 100 less 12 again gives
            // 88.
            EXPECT_EQ(d->Rueckzahlungsbetrag(), C("88"));
            // The credit is given up: unchecked, it and its refund are gone from the period.
            d->cbGuthaben->setFocus();
            // The same key that checked the box in the first dialog now clears it, because the
            // stored credit had it checked.
            QTest::keyClick(d->cbGuthaben, Qt::Key_Space);
            EXPECT_FALSE(d->cbRueckzahlung->isEnabled());
            buchenDTaste(d, Qt::Key_F12);
        });
    TUVADruck erneut = job(1, 1);
    erneut.StapelDruck = false;
    erneut.Drucken();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto wieder = satz(202401);
    TUVA& danach = *wieder;
    // The fields must be emptied and not merely left as they were, or a later print would offer
    // the abandoned refund again.
    EXPECT_FALSE(danach.fMitUserBetrag);
    EXPECT_EQ(UVASatzBetrag(danach, QStringLiteral("UserBetrag")), C("0"));
    EXPECT_FALSE(danach.fRueckzahlung);
    EXPECT_TRUE(danach.LRueckzahlung_IBAN().trimmed().isEmpty());
    EXPECT_EQ(int32_t(danach.fRuechzahlung_Bank_ID), 0);
}

TEST_F(UVADruckTest, ACreditTransferEnteredForAPrintedMonthReachesALaterBatchComputationOfThatMonth)
{
    monatBuchen(1);
    // The target office must exist before the dialog opens, since the number 07 typed there has to
    // lead to this record.
    const int32_t ziel = qktest::MandantTestDb::Insert<TBaseFinanzamt>([](TBaseFinanzamt& f) {
                             f.SNation_Code(QStringLiteral("A"));
                             f.SFA_Nummer(QStringLiteral("07"));
                             f.SFA_Nummer_Neu(QStringLiteral("07"));
                             f.SBezeichnung(QStringLiteral("Wien 9/18/19 Klosterneuburg"));
                         })->fID;
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
    ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [](TFormBase* form) {
        auto* d = static_cast<TfmUvaSelbstbemessungD*>(form);
        QApplication::setActiveWindow(d);
        d->cbGuthaben->setFocus();
        QTest::keyClick(d->cbGuthaben, Qt::Key_Space);
        d->edGuthaben->setFocus();
        QTest::keyClicks(d->edGuthaben, QStringLiteral("100"));
        QTest::keyClick(d->edGuthaben, Qt::Key_Tab);
        d->cbUmbuchung->setFocus();
        QTest::keyClick(d->cbUmbuchung, Qt::Key_Space);
        // The fields of the transfer must be open for input once its box is checked; typing into
        // disabled ones would have no effect.
        ASSERT_TRUE(d->edUmbFANummer->isEnabled());
        d->edUmbFANummer->setFocus();
        QTest::keyClicks(d->edUmbFANummer, QStringLiteral("07"));
        d->edUmbSteuernummer->setFocus();
        QTest::keyClicks(d->edUmbSteuernummer, QStringLiteral("123/4567"));
        QTest::keyClick(d->edUmbSteuernummer, Qt::Key_Tab);
        buchenDTaste(d, Qt::Key_F12);
        ASSERT_NE(ListenUVABerechnung(), nullptr);
        // Office number and tax number joined without the slash: 07 and 123/4567 give 071234567.
        // The period itself keeps the text as typed.
        EXPECT_EQ(ListenUVABerechnung()->UVARecord().UmbuchungFASTNR_ZU, QStringLiteral("071234567"));
    });
    TUVADruck j = job(1, 1);
    j.StapelDruck = false;
    j.Drucken();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto u = satz(202401);
    EXPECT_TRUE(u->fUebertragung);
    EXPECT_FALSE(u->fRueckzahlung);
    EXPECT_EQ(u->LUebertragung_Text().trimmed(), QStringLiteral("123/4567"));
    // Must be fatal, because the next line dereferences the pointer.
    ASSERT_NE(u->LUebertragung_Finanzamt(), nullptr);
    EXPECT_EQ(int32_t(u->LUebertragung_Finanzamt()->fID), ziel);
    // A batch computation of the month, which asks nobody, finds the credit and the target.
    auto b = uva(202401, 202401);
    TUVAData& d = b->UVARecord();
    // No dialog is expected here, so the credit and the target can come only from the month's
    // stored record.
    d.BerechneSelbstbemessung(true);
    EXPECT_EQ(d.FAGuthaben, C("100"));
    EXPECT_EQ(d.UmbuchungText, QStringLiteral("123/4567"));
    EXPECT_EQ(d.UmbuchungFA_ID, ziel);
}

TEST_F(UVADruckTest, WithTheWebServiceTheReturnsFileIsOfferedForUploadNamedByItsPeriodOutsideABatch)
{
    // Turns the web service back on, which SetUp switched off for the other tests. The second flag
    // accounts for the wording about a test transmission in the upload window.
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) {
        h.fFON_Webservice = true;
        h.fFON_NurTest = true;
    });
    monatBuchen(1);
    monatBuchen(4);
    struct Fall {
        int von, bis;
        bool quartal;
        const char* name;
        const char* datei;
    };
    // The quarter comes first because April can be printed only after January to March. The file
    // is named by the last month, UV202403.xml for the quarter, while the upload window shows Q1
    // or the month.
    for (const Fall& f : {Fall {1, 3, true, "UVA (U30) Q1 2024", "UV202403.xml"}, Fall {4, 4, false, "UVA (U30) 4 2024", "UV202404.xml"}}) {
        SCOPED_TRACE(f.name);
        // The year record is switched in each pass, so the same year is first filed by quarter and
        // then by month.
        jahresdatenAendern([&f](TBaseHausfinanzamtBJ& bj) { bj.SUVA_Art_Nr(f.quartal ? uaVierteljj : uaMonatlich); });
        // A batch run writes the file and opens no window that would stop it.
        job(f.von, f.bis).Drucken();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(fonDateien().contains(QString::fromLatin1(f.datei)));
        // Deleted so that finding the file at the end shows that the second run wrote it again.
        QFile::remove(UVAFinanzOnlineOrdner() + QString::fromLatin1(f.datei));

        // Printed again by the user: after the levies the upload window offers the file.
        TUVADruck j = job(f.von, f.bis);
        j.StapelDruck = false;
        ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
        // The expectations follow the order of the run: the reprint question, then the levies,
        // then the upload.
        ui.services.ExpectMessage(QStringLiteral("UVA bereits gedruckt! Wollen Sie die UVA erneut drucken?"), mrYes)
            .ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [](TFormBase* form) {
                QApplication::setActiveWindow(form);
                buchenDTaste(form, Qt::Key_F12);
            })
            .ExpectModal(QStringLiteral("fmFONUploaderD"), [&f](TFormBase* form) {
                // The checked cast makes a different window under this name fail at the assertion
                // below instead of being read as the wrong type.
                auto* d = qobject_cast<TfmFONUploaderD*>(form);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->lbDateien->text(), QString::fromLatin1(f.name));
                EXPECT_EQ(d->lbUebermittlung->text(), QStringLiteral("Die Steuermeldungen werden als Testübermittlung eingebracht."));
                QApplication::setActiveWindow(d);
                d->edTeilnehmer->setFocus();
                // Escape ends the upload window and the run still completes normally; the return's
                // file remains in the folder.
                QTest::keyClick(d->edTeilnehmer, Qt::Key_Escape);
            });
        j.Drucken();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(fonDateien().contains(QString::fromLatin1(f.datei)));
    }
}

TEST_F(UVADruckTest, AVatListWithoutFormGetsTheReturnDataItsEntriesAndItsPagesFromTheFactory)
{
    monatBuchen(1);
    // The designer's new form: the pipelines without data.
    std::unique_ptr<TPipelineMgr> leer(TPipelineFactory::CreatePipelineMgr(nullptr, UVAListe::kFONXML, nullptr));
    ASSERT_NE(leer, nullptr);
    EXPECT_EQ(leer->Name(), QStringLiteral("Liste"));
    // With no computation set, the pipelines exist under their names but hold no records, so a
    // form can be designed without a return at hand.
    for (const char* name : {"UVA", "UVAVerprobung", "UVADetails", "UVA_Seite2", "UVA_Seite3", "UVA_Seite4"}) {
        TDataPipeline* p = leer->PipelineByName(QString::fromLatin1(name));
        ASSERT_NE(p, nullptr) << name;
        p->First();
        EXPECT_TRUE(p->Eof()) << name;
    }
    EXPECT_EQ(leer->PipelineByName(QStringLiteral("UVAVerprobung"))->UserName(), QStringLiteral("UVA_Verprobung"));
    // While a return is printed every page reads its data, and the entries list their movements.
    auto b = uva(202401, 202401, false, [](TUVAData& d) {
        d.MitDetails = true;
        d.BelegArchivPDFMitLinks = true;
    });
    // The global pointer borrows the computation; b keeps ownership.
    ListenUVABerechnung() = b.get();
    // Clears the pointer even when a fatal assertion returns early. Locals are destroyed in
    // reverse order, so the pipeline managers below go first, then the pointer is reset, and after
    // that the computation is freed.
    const auto frei = qScopeGuard([] { ListenUVABerechnung() = nullptr; });
    // The factory alone binds nothing: the print load binds once, after the form is read.
    std::unique_ptr<TPipelineMgr> roh(TPipelineFactory::CreatePipelineMgr(nullptr, UVAListe::kFONXML, nullptr));
    ASSERT_NE(roh, nullptr);
    // Empty although a computation is current by now, which separates creating the pipelines from
    // binding them to data.
    roh->PipelineByName(QStringLiteral("UVA"))->First();
    EXPECT_TRUE(roh->PipelineByName(QStringLiteral("UVA"))->Eof());
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, UVAListe::kFONXML, nullptr, nullptr);
    ASSERT_NE(m, nullptr);
    for (const char* seite : {"UVA", "UVA_Seite2", "UVA_Seite4"}) {
        TDataPipeline* p = m->PipelineByName(QString::fromLatin1(seite));
        ASSERT_NE(p, nullptr);
        p->First();
        ASSERT_FALSE(p->Eof()) << seite;
        EXPECT_DOUBLE_EQ(p->FieldValue(QStringLiteral("Summe")).toDouble(), 12.0) << seite << ": 20 output less 8 input tax";
        EXPECT_EQ(p->FieldValue(QStringLiteral("von")).toInt(), 202401) << seite;
        EXPECT_TRUE(p->FieldValue(QStringLiteral("BelegArchivPDFMitLinks")).toBool()) << seite;
        // Not set in the computation above, so it shows that the page passes on the actual values
        // and not a fixed true.
        EXPECT_FALSE(p->FieldValue(QStringLiteral("BelegArchivExterneUIDStattBelegnummerDrucken")).toBool()) << seite;
        EXPECT_EQ(p->FieldValue(QStringLiteral("BelegArchivAktiv")).toBool(), b->UVARecord().BelegArchivAktiv) << seite;
        p->Next();
        EXPECT_TRUE(p->Eof()) << "one record";
    }
    // Each entry reads its VAT account, VAT detail and tax office by their fields, each movement
    // below it its record.
    TDataPipeline* eintraege = m->PipelineByName(QStringLiteral("UVAVerprobung"));
    TDataPipeline* details = m->PipelineByName(QStringLiteral("UVADetails"));
    for (const char* feld : {"Konto.Ktonr", "UVA_Detail.Code", "UVA_Detail.Bezeichnung", "Hausfinanzamt.Steuernummer"})
        EXPECT_TRUE(eintraege->SupportField(QString::fromLatin1(feld))) << feld;
    EXPECT_TRUE(details->SupportField(QStringLiteral("KontoBewegung.Belegnummer")));
    // An unknown field name has to be refused; otherwise the positive checks above would prove
    // nothing.
    EXPECT_FALSE(eintraege->SupportField(QStringLiteral("Konto.GibtEsNicht")));
    const QString steuernummer = b->UVARecord().Hausfinanzamt()->LSteuernummer().trimmed();
    // An empty number would make the comparison in the loop succeed for entries that found no
    // office at all.
    ASSERT_FALSE(steuernummer.isEmpty());
    int n = 0, bewegungen = 0;
    // n runs in step with the pipeline and indexes the computation's own list, so the order of the
    // entries is checked along with their values.
    for (eintraege->First(); !eintraege->Eof(); eintraege->Next(), ++n) {
        const TUVAVerpDaten& e = *b->UVAVerpDaten[size_t(n)];
        SCOPED_TRACE(e.Ktonr.toStdString());
        EXPECT_EQ(eintraege->FieldValue(QStringLiteral("Konto.Ktonr")).toString().trimmed(), e.Ktonr.trimmed());
        EXPECT_EQ(eintraege->FieldValue(QStringLiteral("Konto")).toString(), e.Ktonr) << "the account number as before";
        EXPECT_EQ(eintraege->FieldValue(QStringLiteral("UVA_Detail.Code")).toInt(), e.UVA_Detail_Code);
        EXPECT_EQ(eintraege->FieldValue(QStringLiteral("Hausfinanzamt.Steuernummer")).toString().trimmed(), steuernummer);
        // The movements follow the current entry, so they are set to their start again before
        // asking whether there are any. Both sides must agree: an entry with movements has
        // records, one without has none.
        ASSERT_EQ(int(e.DetailListe().size()) > 0, !(details->First(), details->Eof()));
        int i = 0;
        for (details->First(); !details->Eof(); details->Next(), ++i, ++bewegungen) {
            TKontoBewegung kb;
            // The movement is read from the database by its ID, so the pipeline's fields are
            // compared with the stored record and not with the computation.
            ASSERT_TRUE(LiesID(kb, e.DetailListe()[size_t(i)].KontoBewegung_ID));
            EXPECT_EQ(details->FieldValue(QStringLiteral("KontoBewegung.Belegnummer")).toString().trimmed(), kb.LBelegnummer().trimmed());
            EXPECT_EQ(details->FieldValue(QStringLiteral("KontoBewegung.ID")).toInt(), int(kb.fID));
        }
    }
    // Equal counts show that the pipeline ended neither early nor late.
    EXPECT_EQ(n, int(b->UVAVerpDaten.size()));
    // Without at least one movement the inner loop would have checked nothing and the test would
    // still pass.
    EXPECT_GT(bewegungen, 0);
}
