// The trial balance and the account sheet over vouchers typed in the booking dialog: their
// figures agree to the cent with an independent sum of the account movements, and the public
// functions print them to the preview, to PDF and to a printer queue.

#include "app/balances/BilanzDruck.h"
#include "app/balances/Kontoblatt.h"
#include "app/balances/Saldenliste.h"
#include "app/balances/tests/BilanzFixture.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/tests/IppTestDrucker.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"

#include "bench/BenchAufrufe.h"
#include "plugins/actions/ActionMgr.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"

#include "base/values/Validators.h"
#include "tests/TestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>

#include <map>
#include <tuple>
#include "tests/PdfText.h"
#include "tests/Zahlen.h"

namespace {

// Opening balance, debits and credits of an account, summed from the rows themselves.
struct Summen {
    // Amounts are kept as positive figures per side. The sign appears first in the balance, where
    // a debit surplus is positive and a credit surplus negative.
    Currency eb, soll, haben;
    // For the bank of the three typed vouchers this gives 0 + 120.50 - 30.25 = 90.25; for the
    // revenue, 0 + 30.25 - 200.50 = -170.25.
    Currency saldo() const { return eb + soll - haben; }
};


// Every movement dated in [von, bis] and every opening balance of the fiscal year, by account row.
std::map<int32_t, Summen> unabhaengigeSummen(int32_t bjID, TDateTime von, TDateTime bis)
{
    // Rows come into being through operator[] on first use, starting at zero. An account without a
    // movement in the period and without an opening balance row has no entry, so callers look it
    // up with find, or use at() where the entry must exist.
    std::map<int32_t, Summen> r;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        // Both ends belong to the period. The fiscal year is not compared here, so the dates alone
        // decide which movements count.
        if (b.LBelegdatum() < von || b.LBelegdatum() > bis)
            continue;
        (b.fSollbuchung ? r[b.fKonto_ID].soll : r[b.fKonto_ID].haben) += buchenDBetragVon(b);
    }
    // Opening balances are picked by fiscal year and not by date, so they land in the result
    // whatever period was asked for. A caller with a period starting later in the year has to
    // disregard eb.
    TBaseSaldoJahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
        if (int32_t(j.fBuchungsjahr_ID) == bjID)
            r[j.fKonto_ID].eb += Currency(j.fEB);
    return r;
}

// The booking dialog open on a client with a cash account beside the bank and the revenue.
class BilanzBuchungen : public BilanzFixture {
protected:
    // A failed ASSERT in the base SetUp returns from that function alone, so the flag has to be
    // asked before the dialog is opened on a half-built client.
    void SetUp() override
    {
        BilanzFixture::SetUp();
        if (HasFatalFailure())
            return;
        oeffnen();
    }
    // Types into the dialog as a user does and leaves the field with Return. No field is named, so
    // the order of the calls decides where each text ends up, and one call too many or too few
    // shifts all that follow.
    void feld(const char* text)
    {
        buchenDTippen(dialog, QString::fromLatin1(text));
        buchenDTaste(dialog, Qt::Key_Return);
    }
};

// The figures the tests below rely on: bank 120.50 debit and 30.25 credit, balance 90.25; cash 80
// debit; revenue 30.25 debit and 200.50 credit, balance -170.25. Both sides add up to 230.75.
// Changing a voucher in SetUp changes the expected values in most of these tests.
class Bilanzlisten_ : public BilanzBuchungen {
protected:
    void SetUp() override
    {
        BilanzBuchungen::SetUp();
        if (HasFatalFailure())
            return;
        // Three vouchers typed as the bookkeeper types them, one in April.
        alleTippen({{"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"},
                    {"16032024", "1", "R101", "2700", "4000", "80", "Barverkauf"},
                    {"20042024", "1", "R102", "4000", "2800", "30,25", "Gutschrift"}});
        dialog->close();
    }
    // The preview hook is static and outlives the test, while the lambda set in the printing test
    // holds references to that test's locals. It is cleared here, before the base tears down, so
    // that no later preview calls into a finished test.
    void TearDown() override
    {
        ListenDruck::SetVorschauHook({});
        BilanzBuchungen::TearDown();
    }
    static TDateTime von() { return tag(2024, 1, 1); }
    static TDateTime bis() { return tag(2024, 12, 31); }

    qktest::TempFolder tmp;
};

// Computes the list for three periods and compares each row with the independent sums, then checks
// the bank against the amounts as typed. The second part matters because the first compares two
// computations over the same stored rows and would not notice a voucher stored with a wrong
// amount.
TEST_F(Bilanzlisten_, TheTrialBalanceAgreesWithTheMovementsToTheCent)
{
    const auto summen = unabhaengigeSummen(j2024, von(), bis());
    struct Fall {
        const char* name;
        QDate von, bis;
    } const faelle[] = {
        {"the year", QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {"up to March", QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {"April alone", QDate(2024, 4, 1), QDate(2024, 4, 30)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The sums are taken anew for each period; the ones above cover the whole year and serve
        // the bank's check at the end.
        const auto teil = unabhaengigeSummen(j2024, tag(f.von.year(), f.von.month(), f.von.day()),
                                              tag(f.bis.year(), f.bis.month(), f.bis.day()));
        TSaldenlisteBerechnung b;
        b.StaticData().VonDatum = f.von;
        b.StaticData().BisDatum = f.bis;
        b.BerechneSaldenListe();
        Currency soll, haben;
        int gesehen = 0;
        for (const TKontoSaldoDaten& z : b.SaldenListe()) {
            SCOPED_TRACE(z.Ktonr.toStdString());
            // A listed account may have no entry in the sums; it is then compared with zeros,
            // which also catches a row showing amounts that no movement supports.
            const auto it = teil.find(z.Konto_ID);
            const Summen s = it == teil.end() ? Summen() : it->second;
            EXPECT_EQ(z.Soll, s.soll);
            EXPECT_EQ(z.Haben, s.haben);
            // The opening balance is expected where the period starts on 1 January. For April
            // alone the column has to be zero, although the independent sums still carry the
            // year's value.
            EXPECT_EQ(z.EB, f.von == QDate(2024, 1, 1) ? s.eb : Currency());
            // The balance covers the chosen period: for April alone the bank gives 0 + 0 - 30.25 =
            // -30.25, not the 90.25 of the whole year.
            EXPECT_EQ(z.Saldo, z.EB + z.Soll - z.Haben);
            soll += z.Soll;
            haben += z.Haben;
            ++gesehen;
        }
        // An empty list would pass every comparison in the loop without running one.
        EXPECT_GT(gesehen, 0);
        // Each typed voucher has both its sides on G/L accounts, so the totals agree in any
        // period: 230.75 for the year, 200.50 up to March and 30.25 in April.
        EXPECT_EQ(soll, haben) << "debit total equals credit total over the G/L accounts";
    }
    // The bank as typed: 120,50 in, 30,25 out.
    TSaldenlisteBerechnung b;
    b.StaticData().VonDatum = QDate(2024, 1, 1);
    b.StaticData().BisDatum = QDate(2024, 12, 31);
    b.BerechneSaldenListe();
    const auto bankZeile = std::find_if(b.SaldenListe().begin(), b.SaldenListe().end(),
                                        [&](const TKontoSaldoDaten& z) { return z.Konto_ID == bank; });
    // Has to stop the test here, since the lines below dereference the iterator.
    ASSERT_NE(bankZeile, b.SaldenListe().end());
    EXPECT_EQ(bankZeile->Soll, Currency::FromString(QStringLiteral("120.50")));
    EXPECT_EQ(bankZeile->Haben, Currency::FromString(QStringLiteral("30.25")));
    // The month column follows the end date, 31 December, and the last voucher is dated 20 April.
    EXPECT_EQ(bankZeile->SollMonat, Currency()) << "nothing booked in December";
    EXPECT_EQ(summen.at(bank).saldo(), bankZeile->Saldo);
}

TEST_F(Bilanzlisten_, DatesOutsideTheFiscalYearAreRefused)
{
    // The end date lies inside the fiscal year and the start before it, so one bound outside is
    // enough for the refusal.
    TSaldenlisteBerechnung b;
    b.StaticData().VonDatum = QDate(2023, 12, 1);
    b.StaticData().BisDatum = QDate(2024, 1, 31);
    try {
        b.BerechneSaldenListe();
        // Reached when nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "computed";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Von-/Bisdatum muss innerhalb des Buchungsjahres liegen!"));
    }
}

// Sets up two customers and two vendors without movements and marks one of each as deleted. With
// zero turnovers shown, the remaining one of each kind is listed; with amounts required, that one
// drops out too. The three typed vouchers touch neither kind.
TEST_F(Bilanzlisten_, DeletedCustomersAndVendorsWithoutAmountsAreLeftOut)
{
    // Marks the customer or vendor behind an account as deleted.
    auto loeschen = [](int32_t kontoID) {
        // The deletion mark sits on the customer or vendor record, not on the account, so the
        // account is read first and leads to it through the address id. A failed ASSERT in here
        // leaves the lambda alone, not the test.
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, kontoID));
        gebucht([&] {
            if (k.LKontoart_Nr() == kaKundenkonto) {
                TBaseKunde ku;
                ASSERT_TRUE(OPLiesID(ku, k.fKunde_Adresse_ID));
                ku.fGeloescht = true;
                ku.GetPB()->Update();
            } else {
                TBaseLieferant li;
                ASSERT_TRUE(OPLiesID(li, k.fLieferant_Adresse_ID));
                li.fGeloescht = true;
                li.GetPB()->Update();
            }
        });
    };
    // A second customer on an address with a number of its own (the fixture's has none).
    const auto adresse2 = adresse("Kunde 2");
    // The customer and its account are two records that have to agree in number and address.
    // loeschen later finds the customer by the address id stored in the account.
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
        r.fAdresse_ID = adresse2->fID;
        r.SKtonr(QStringLiteral("20002"));
    });
    TKonto k2;
    k2.Init();
    k2.SKtonr(QStringLiteral("20002"));
    k2.SKontoart_Nr(kaKundenkonto);
    k2.fKunde_Adresse_ID = adresse2->fID;
    k2.GetPB()->Insert();
    // Insert reports through the status, where 0 means it succeeded. Without this check, a failed
    // insert would show up later as a confusing difference in the list.
    ASSERT_EQ(k2.GetPB()->status(), 0);
    const int32_t kunde2 = k2.fID;
    const int32_t lieferant1 = lieferant("30001"), lieferant2 = lieferant("30002");
    loeschen(kunde2);
    loeschen(lieferant2);
    struct Fall {
        const char* name;
        bool kunden, mitNull;
        std::vector<int32_t> erwartet;
    } const faelle[] = {
        {"customers with zero turnovers", true, true, {kundeKto}},
        {"vendors with zero turnovers", false, true, {lieferant1}},
        {"customers, only with amounts", true, false, {}},
        {"vendors, only with amounts", false, false, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSaldenlisteBerechnung b;
        b.StaticData().VonDatum = QDate(2024, 1, 1);
        b.StaticData().BisDatum = QDate(2024, 12, 31);
        // General-ledger accounts are switched off, and exactly one of the next two flags is on,
        // so each case lists a single kind of account.
        b.StaticData().Sachkonten = false;
        b.StaticData().Kundenkonten = f.kunden;
        b.StaticData().Lieferantenkonten = !f.kunden;
        b.StaticData().MitNullUmsaetzen = f.mitNull;
        b.BerechneSaldenListe();
        std::vector<int32_t> gelistet;
        for (const TKontoSaldoDaten& z : b.SaldenListe()) {
            gelistet.push_back(z.Konto_ID);
            EXPECT_EQ(z.Saldo, Currency()) << z.Ktonr.toStdString();
        }
        // Compares number, order and identity of the rows at once. For the two cases expecting an
        // empty list this is the whole check, as the loop above then has nothing to visit.
        EXPECT_EQ(gelistet, f.erwartet);
    }
}

// Expected order by balance: bank 90.25, cash 80, revenue -170.25. The sign counts: by absolute
// amount the revenue would come first. The order also differs from the one by number, where 2700
// precedes 2800.
TEST_F(Bilanzlisten_, SortingByValuePutsTheLargestFirstAndBreaksTiesByNumber)
{
    TSaldenlisteBerechnung b;
    b.StaticData().VonDatum = QDate(2024, 1, 1);
    b.StaticData().BisDatum = QDate(2024, 12, 31);
    b.StaticData().Sortierung = QStringLiteral("W");
    b.BerechneSaldenListe();
    const auto& l = b.SaldenListe();
    // Guarantees that the loop compares at least two pairs; with fewer than two rows it would
    // check nothing.
    ASSERT_GE(l.size(), 3u);
    for (size_t i = 1; i < l.size(); ++i) {
        EXPECT_GE(l[i - 1].Saldo, l[i].Saldo);
        if (l[i - 1].Saldo == l[i].Saldo)
            EXPECT_LT(l[i - 1].Ktonr, l[i].Ktonr);
    }
}

// Rows are merged by the four state account figures together, and under this sort order alone. The
// revenue keeps a row of its own because it has none of them.
TEST_F(Bilanzlisten_, ThePublicSectorOrderMergesAccountsOfOneStateAccount)
{
    // Bank and cash belong to the same state account; the revenue to none.
    for (int32_t k : {bank, kasse})
        sachkontoAendern(k, [](TBaseSachkonto& sk) {
            // These four figures form the key and reappear in this order at the end of LandString,
            // as 0-1-2-3-4.
            sk.fLand_Haushaltsstelle = 1;
            sk.fLand_Ansatz = 2;
            sk.fLand_Finanzkz = 3;
            sk.fLand_Konto = 4;
        });
    TSaldenlisteBerechnung b;
    b.StaticData().VonDatum = QDate(2024, 1, 1);
    b.StaticData().BisDatum = QDate(2024, 12, 31);
    b.StaticData().Sortierung = QStringLiteral("4");
    b.BerechneSaldenListe();
    // The order is that index: the kind descending (P&L first), then the state account numbers,
    // then the creation order (the bank before the cash).
    ASSERT_EQ(b.SaldenListe().size(), 2u);
    // Without a state account the text carries the account's own number instead, which keeps such
    // accounts from falling together.
    EXPECT_EQ(b.SaldenListe()[0].LandString, QStringLiteral("0-4000"));
    const TKontoSaldoDaten& land = b.SaldenListe()[1];
    EXPECT_EQ(land.Ktonr, QStringLiteral("2800")) << "merged into the first of them";
    EXPECT_EQ(land.LandString, QStringLiteral("0-1-2-3-4"));
    // Bank and cash added up: 120.50 + 80 = 200.50. The credit side is the bank's 30.25 by itself,
    // as nothing was paid out of the cash.
    EXPECT_EQ(land.Soll, C("200.50"));
    EXPECT_EQ(land.Haben, C("30.25"));

    // Any other order keeps them apart.
    b.StaticData().Sortierung = QStringLiteral("1");
    // The same object computes a second time, so the call has to replace the former rows. Adding
    // to them would give five here instead of three.
    b.BerechneSaldenListe();
    EXPECT_EQ(b.SaldenListe().size(), 3u);
}

// Checks three forms of the sheet: single movements over the year, a later start with a
// carry-forward, and month sums. Each has its own computation object, so none can answer with
// lines prepared for other settings.
TEST_F(Bilanzlisten_, TheAccountSheetRunsItsBalanceFromTheMovements)
{
    TKontoBlattBerechnung b;
    b.StaticData.vonDatum = QDate(2024, 1, 1);
    b.StaticData.bisDatum = QDate(2024, 12, 31);
    const TOneKontoCache& c = b.Konto(bank);
    std::vector<QString> arten;
    for (const auto& z : c.Zeilen)
        arten.push_back(z.DatenTyp);
    // The letters give the kind of line: D a movement, S a sum, G the account's total. V, seen
    // further down, is the balance carried forward.
    EXPECT_EQ(arten, (std::vector<QString> {QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("S"), QStringLiteral("G")}));
    ASSERT_EQ(c.Zeilen.size(), 4u);
    EXPECT_EQ(c.Zeilen[0].Buchungstext, QStringLiteral("Miete"));
    EXPECT_EQ(c.Zeilen[0].GegenKontoKtonr, QStringLiteral("4000"));
    EXPECT_EQ(c.Zeilen[0].Belegnummer, QStringLiteral("R100"));
    EXPECT_EQ(c.Zeilen[0].Saldo, Currency::FromString(QStringLiteral("120.50")));
    // The running balance after the credit note: 120.50 - 30.25 = 90.25.
    EXPECT_EQ(c.Zeilen[1].Saldo, Currency::FromString(QStringLiteral("90.25")));
    EXPECT_TRUE(c.Zeilen[0].ErsteZeileAufKonto);
    const auto summen = unabhaengigeSummen(j2024, von(), bis());
    // The total line has to match the independent sums, which ties the running balance to the
    // stored movements and not just to the lines above it.
    EXPECT_EQ(c.Zeilen.back().Saldo, summen.at(bank).saldo());
    EXPECT_EQ(c.Zeilen.back().Soll, summen.at(bank).soll);
    EXPECT_EQ(c.Zeilen.back().Haben, summen.at(bank).haben);

    // From April: March's movements are carried forward in one line.
    TKontoBlattBerechnung april;
    april.StaticData.vonDatum = QDate(2024, 4, 1);
    april.StaticData.bisDatum = QDate(2024, 4, 30);
    const TOneKontoCache& a = april.Konto(bank);
    ASSERT_GE(a.Zeilen.size(), 2u);
    EXPECT_EQ(a.Zeilen[0].DatenTyp, QStringLiteral("V"));
    // The carry-forward keeps the debit of the time before the start, so the running balance
    // continues from 120.50 and reaches the same 90.25 after April's credit as on the sheet of the
    // whole year.
    EXPECT_EQ(a.Zeilen[0].Soll, Currency::FromString(QStringLiteral("120.50")));
    EXPECT_EQ(a.Zeilen[1].Haben, Currency::FromString(QStringLiteral("30.25")));
    EXPECT_EQ(a.Zeilen[1].Saldo, Currency::FromString(QStringLiteral("90.25")));

    // Month sums: the revenue's two March movements become one line dated 31 March.
    TKontoBlattBerechnung monate;
    monate.StaticData.vonDatum = QDate(2024, 1, 1);
    monate.StaticData.bisDatum = QDate(2024, 12, 31);
    monate.StaticData.Einzelbewegungen = false;
    // How an account is condensed is a setting of the account itself; Einzelbewegungen = false
    // lets it take effect. The change has to be stored before Konto is called below, because that
    // is where the sheet is computed.
    sachkontoAendern(erloes, [](TBaseSachkonto& sk) { sk.SSummenbildung_Nr(dsMonat); });
    const TOneKontoCache& m = monate.Konto(erloes);
    ASSERT_GE(m.Zeilen.size(), 2u);
    EXPECT_EQ(m.Zeilen[0].Buchungstext, QStringLiteral("Monatssumme"));
    EXPECT_EQ(m.Zeilen[0].BelegDatum, QDate(2024, 3, 31));
    // The two March credits in one amount: 120.50 + 80 = 200.50. The line bears the month's last
    // day, not the date of either voucher.
    EXPECT_EQ(m.Zeilen[0].Haben, Currency::FromString(QStringLiteral("200.50")));
    EXPECT_EQ(m.Zeilen[1].BelegDatum, QDate(2024, 4, 30));
}

// The sheet's lines answer the report their height by their texts, so that the carry-over
// subtotal leaves room for the next line: 3.5 per text line, a line feed or every 30th character
// beginning a new one.
TEST_F(Bilanzlisten_, TheSheetsLinesAnswerTheirHeightByTheirTexts)
{
    // The rent's text: 65 characters without a break, three lines.
    const QString lang = QStringLiteral("Miete fuer das Lager in der Hauptstrasse mit Nebenkosten Maerz 24");
    // The length decides the expected height: 30 + 30 + 5 characters make three lines. A shorter
    // text of up to 60 would make two and break the figures below.
    ASSERT_EQ(lang.size(), 65);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    // Leaves the loop with the record still positioned on the bank's side of the rent voucher. The
    // revenue's side bears the same number, hence the comparison of the account too.
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (int32_t(m.fKonto_ID) == bank && m.LBelegnummer_Alt().trimmed() == QLatin1String("R100"))
            break;
    // Status 0 tells that the loop ended by the break. Had it run to the end, the record would
    // hold no usable movement.
    ASSERT_EQ(m.GetPB()->status(), 0);
    // The text belongs to the journal line, so it is changed there and reaches the sheet through
    // the movement's reference. This has to happen before the sheet is computed.
    aendern<TBaseJournalZeile>(m.fJouZeile_ID, [&](TBaseJournalZeile& z) { z.SBuchungstext(lang); });
    TKontoBlattBerechnung b;
    b.StaticData.vonDatum = QDate(2024, 1, 1);
    b.StaticData.bisDatum = QDate(2024, 12, 31);
    b.StaticData.VonKtoNr = b.StaticData.BisKtoNr = QStringLiteral("2800");
    TKontoBlattBerechnung* vorher = glbKontoBlattBerechnung();
    // The loader below is not given the computation; it is reachable through this global pointer
    // alone, so the pointer has to be set before the pipelines are loaded.
    glbKontoBlattBerechnung() = &b;
    // Puts the former pointer back even when an ASSERT leaves the test early; otherwise it would
    // point to a destroyed local. The manager is declared after the guard and so is released
    // first, while the computation is still in place.
    const auto zurueck = qScopeGuard([vorher] { glbKontoBlattBerechnung() = vorher; });
    const auto mgr = ListenDruck::LadePipelineMgr(nullptr, 17, nullptr);
    ASSERT_NE(mgr, nullptr);
    TDataPipeline* p = mgr->PipelineByName(QStringLiteral("Buchungen"));
    ASSERT_NE(p, nullptr);
    struct Hoehe {
        double hoehe, naechste;
    };
    std::vector<Hoehe> hoehen;
    std::vector<QString> texte;
    // The height is asked before the check for the end, so one more reading is taken after the
    // last line. Two lines thus give three heights and two texts.
    for (p->First();; p->Next()) {
        Hoehe h {};
        p->GetNextHeight(h.hoehe, h.naechste);
        hoehen.push_back(h);
        if (p->Eof())
            break;
        texte.push_back(p->FieldValue(QStringLiteral("Text")).toString());
    }
    ASSERT_EQ(texte, (std::vector<QString> {lang, QStringLiteral("Gutschrift")}));
    // Worked out, the heights are 10.5 - 20 - 3.5 = -13 for the rent and 3.5 - 20 - 3.5 = -20 for
    // the credit note. Negative values are therefore normal here.
    ASSERT_EQ(hoehen.size(), 3u);
    // The rent: three lines less the band's own, the credit note after it one line.
    EXPECT_DOUBLE_EQ(hoehen[0].hoehe, 3 * 3.5 - 20 - 3.5);
    EXPECT_DOUBLE_EQ(hoehen[0].naechste, 3.5);
    // The last line has none after it; past the end there is no line at all.
    EXPECT_DOUBLE_EQ(hoehen[1].hoehe, 3.5 - 20 - 3.5);
    EXPECT_DOUBLE_EQ(hoehen[1].naechste, 0);
    // The same number as for the credit note, reached differently: with no line there is neither a
    // text height to add nor the band's 3.5 to take off.
    EXPECT_DOUBLE_EQ(hoehen[2].hoehe, -20);
    EXPECT_DOUBLE_EQ(hoehen[2].naechste, 0);
}

// Cancels a computation part way and then asks the same object for the same account again. A
// partial sheet left in its cache would come back the second time with too small a total.
TEST_F(Bilanzlisten_, ACancelledSheetIsNotKeptForTheNextJob)
{
    // Enough movements for the cancel check to be reached.
    for (int i = 0; i < 120; ++i) {
        const std::string nr = "M" + std::to_string(i);
        // Days run from 1 to 28, as i % 28 gives 0 to 27, and so stay valid dates within May. Each
        // voucher adds 1 to the bank's debit.
        belegBuchen(rechnungArt, nr.c_str(), tag(2024, 5, 1 + i % 28), 0, {{bank, kasse, "1"}});
    }
    TKontoBlattBerechnung b;
    b.StaticData.vonDatum = QDate(2024, 1, 1);
    b.StaticData.bisDatum = QDate(2024, 12, 31);
    // Progress starts one second into the account.
    int ablesungen = 0;
    // A clock without waiting: the first reading gives 0 and each later one 1000 milliseconds, so
    // the second has passed as soon as the computation looks again.
    b.Uhr = [&] { return ablesungen++ == 0 ? int64_t(0) : int64_t(1000); };
    std::vector<double> fortschritt;
    b.Fortschritt = [&](double f) { fortschritt.push_back(f); };
    bool abbrechen = true;
    // Reads the variable by reference, so clearing it below lets the same object run through
    // without a new callback.
    b.Abgebrochen = [&] { return abbrechen; };
    EXPECT_THROW(b.Konto(bank), EAbort);
    // Shows that the computation was under way when it was cancelled; an abort before the first
    // progress report would leave nothing partial to discard.
    ASSERT_FALSE(fortschritt.empty());
    EXPECT_GT(fortschritt.front(), 0.0);
    EXPECT_LE(fortschritt.front(), 1.0);
    abbrechen = false;
    // The full debit is 120.50 from the rent plus 120 times 1, which makes 240.50.
    const TOneKontoCache& c = b.Konto(bank);
    EXPECT_EQ(c.Zeilen.back().Soll, Currency::FromString(QStringLiteral("240.50"))) << "the whole sheet, not the part";
}

// The account sheet's public function prints the sheet of the account its number names: a
// customer's on the customer sheet; a number naming no account, one longer than an account
// number, or a range over accounts of two kinds is refused with the reason, no file is written,
// where before an empty general-ledger sheet was printed and reported as success.
TEST_F(Bilanzlisten_, ThePublicAccountSheetPrintsTheKindOfItsAccountAndRefusesWhatNamesNone)
{
    // The customer has no movement from SetUp, so this one gives the sheet a number and an amount
    // to be found in the PDF.
    belegBuchen(rechnungArt, "R77", tag(2024, 3, 4), 0, {{kundeKto, erloes, "77"}});
    const QString blatt = tmp.file(QStringLiteral("kunde.pdf"));
    // The arguments are the first and last account number, the first and last date, the output and
    // its target. The last account number may stay empty, as here.
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("KontoblattDrucken"),
                                                   {QStringLiteral("20001"), QString(), QStringLiteral("01.01.2024"),
                                                    QStringLiteral("31.12.2024"), QStringLiteral("PDF"), blatt})
                    .toBool());
    const QString k = qktest::PdfText(blatt);
    EXPECT_TRUE(k.contains(QStringLiteral("20001"))) << k.toStdString();
    EXPECT_TRUE(k.contains(QStringLiteral("R77"))) << "the customer's own movement";
    EXPECT_TRUE(k.contains(QRegularExpression(QStringLiteral("77[.,]00")))) << k.toStdString();

    // The second case has 13 digits and also names no account. The expected reason is the length,
    // so that check has to come before the search for the account.
    const struct {
        const char *von, *bis, *meldung;
    } faelle[] = {
        {"99999", "", "Das Konto \"99999\" existiert nicht!"},
        {"2800000000001", "", "Die Kontonummer \"2800000000001\" ist länger als 12 Zeichen!"},
        {"2700", "20001", "Die Konten \"2700\" und \"20001\" sind verschiedener Kontoart!"},
        {"2700", "99999", "Das Konto \"99999\" existiert nicht!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        const QString ziel = tmp.file(QStringLiteral("fehler.pdf"));
        // Stays empty when nothing is thrown, so the comparison below fails in that case too.
        QString meldung;
        try {
            glbActionMgr()->CallPublicFunction(QStringLiteral("KontoblattDrucken"),
                                               {QString::fromLatin1(f.von), QString::fromLatin1(f.bis), QStringLiteral("01.01.2024"),
                                                QStringLiteral("31.12.2024"), QStringLiteral("PDF"), ziel});
        } catch (const EValidationViolation& e) {
            meldung = e.Message();
        }
        // The expected texts contain an umlaut and are read as UTF-8; the account numbers above
        // are plain digits.
        EXPECT_EQ(meldung, QString::fromUtf8(f.meldung));
        // All cases share one target name, so a file written by any of them would be noticed here,
        // in its own round at the latest.
        EXPECT_FALSE(QFile::exists(ziel));
    }
}

// Sends the lists through the same public functions to each kind of output. The PDFs are read back
// as text, the preview is captured by a hook and the printer is a test queue, so no window or real
// device is needed.
TEST_F(Bilanzlisten_, ThePublicFunctionsPrintToPdfPreviewAndPrinter)
{
    // PDF: the trial balance and the bank's sheet, read back as text.
    const QString pdf = tmp.file(QStringLiteral("salden.pdf"));
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("SaldenlisteDrucken"),
                                                   {QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("PDF"), pdf})
                    .toBool());
    const QString blatt = tmp.file(QStringLiteral("blatt.pdf"));
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("KontoblattDrucken"),
                                                   {QStringLiteral("2800"), QStringLiteral("2800"), QStringLiteral("01.01.2024"),
                                                    QStringLiteral("31.12.2024"), QStringLiteral("PDF"), blatt})
                    .toBool());
    auto text = [](const QString& datei) { return qktest::PdfText(datei); };
    const QString s = text(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("Saldenliste"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("2800")));
    // The print uses the user's regional settings, so either decimal separator.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 .* 120[.,]50 +30[.,]25 +90[.,]25")))) << s.toStdString();
    // Opening balance, debits, credits and balance in this order: 120.50 + 80 + 30.25 = 230.75 on
    // each side, leaving a balance of zero.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe +0[.,]00 +230[.,]75 +230[.,]75 +0[.,]00")))) << "debits equal credits";
    const QString k = text(blatt);
    EXPECT_TRUE(k.contains(QStringLiteral("Miete"))) << k.toStdString();
    EXPECT_TRUE(k.contains(QStringLiteral("Gutschrift")));
    EXPECT_TRUE(k.contains(QStringLiteral("4000"))) << "the contra account";
    EXPECT_FALSE(k.contains(QStringLiteral("Barverkauf"))) << "only the bank's own movements";

    // The preview gets the list's pages.
    int seiten = 0;
    QStringList texte;
    // Stands in for the preview window: it receives the report engine ready to print and renders
    // into memory, where pages and texts can be counted. Returning false reports a failed preview
    // to the caller.
    ListenDruck::SetVorschauHook([&](TReportEngine& e, const QString&, QWidget*) {
        TMemoryDevice mem;
        if (!e.Print(mem).ok)
            return false;
        seiten = int(mem.pages.size());
        for (const auto& p : mem.pages)
            for (const auto& c : p.commands)
                texte << c.text;
        return true;
    });
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("SaldenlisteDrucken"),
                                                   {QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024"), QStringLiteral("Vorschau")})
                    .toBool());
    EXPECT_EQ(seiten, 1);
    EXPECT_TRUE(texte.contains(QStringLiteral("4000")));

    // A printer queue gets one job with the PDF of the sheet.
    qktest::IppTestDrucker drucker;
    // For a printer the last argument is the address of the queue, in the place where the PDF
    // output takes the file name.
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("KontoblattDrucken"),
                                                   {QStringLiteral("2700"), QStringLiteral("2700"), QStringLiteral("01.01.2024"),
                                                    QStringLiteral("31.12.2024"), QStringLiteral("Drucker"), drucker.uri()})
                    .toBool());
    const auto jobs = drucker.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    // PDF files begin with this signature, so the queue received the finished document.
    EXPECT_TRUE(jobs[0].dokument.startsWith("%PDF"));
}

} // namespace

namespace {

// A customer kept in dollars, with an invoice in euro in January and dollar invoices typed in
// the booking dialog in March and June (at 1.25).
class Dollarblatt : public BilanzBuchungen {
protected:
    // The order matters: the euro invoice is booked first, then the rate and the customer's
    // currency are set, and the dollar invoices are typed last. At 1.25 dollars to the euro, 100
    // dollars become 80 euro and 25 dollars become 20.
    void SetUp() override
    {
        BilanzBuchungen::SetUp();
        if (HasFatalFailure())
            return;
        belegBuchen(rechnungArt, "E1", tag(2024, 1, 10), 0, {{kundeKto, erloes, "50"}});
        kursSaetze(usd, 1.25, 1.25);
        buchenDKundeAendern([&](TBaseKunde& ku) { ku.fWaehrung_1_ID = usd; });
        // std::tuple turns the literals into plain character pointers, so both entries have the
        // same type although their texts differ in length; the list in the loop requires that.
        for (const auto& [datum, nr, dollar] : {std::tuple {"15032024", "D1", "100"}, std::tuple {"15062024", "D2", "25"}}) {
            // Starts each voucher from an empty dialog. Pending events are then processed, so that
            // the focus has settled before the first key is sent.
            Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
            QApplication::processEvents();
            for (const char* f : {datum, "1", nr, "20001", "4000"})
                feld(f);
            // The dialog has to have recognised the customer's currency by now; without it there
            // would be no second amount line for the dollars.
            ASSERT_TRUE(dialog->isMitFremdWaehrung);
            // The dollar amount goes into the second line of the gross field. The click on the
            // text field then leaves the amount, and the last feld call types where that click put
            // the focus.
            buchenDUeberschreiben(dialog, TfmBuchenD::ZweiteZeile(dialog->beBrutto), QString::fromLatin1(dollar));
            QTest::mouseClick(dialog->edText, Qt::LeftButton);
            feld("Dollar");
        }
        dialog->close();
    }
    // Computes the customer's sheet from the given date to the end of the year. The caller's
    // settings are applied last and may override the dates. The lines are returned as a copy,
    // since the computation ends with this function.
    std::vector<TKontoBlattDetailData> blatt(QDate von, const std::function<void(TStaticKontoData&)>& setzen)
    {
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = von;
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        setzen(b.StaticData);
        return b.Konto(kundeKto).Zeilen;
    }
};

TEST_F(Dollarblatt, TheCarryForwardAndTheSumsComePerCurrency)
{
    // From April: the euro invoice and the March dollars are carried forward each in their
    // currency, the running balance in euro (50 + 80, then + 20).
    const auto z = blatt(QDate(2024, 4, 1), [](TStaticKontoData& s) { s.mit_FW = true; });
    std::vector<QString> arten;
    // Joins kind and currency into one word, so a single comparison checks both along with the
    // order. The total line has no currency and appears as a bare G.
    for (const auto& l : z)
        arten.push_back(l.DatenTyp + l.Waehrung);
    EXPECT_EQ(arten, (std::vector<QString> {"VEUR", "VUSD", "DUSD", "SEUR", "SUSD", "G"}));
    ASSERT_EQ(z.size(), 6u);
    EXPECT_EQ(z[0].Soll, C("50"));
    // The amount columns are in the line's currency while the balance is in euro: 100 dollars add
    // 80, giving 50 + 80 = 130.
    EXPECT_EQ(z[1].Soll, C("100"));
    EXPECT_EQ(z[1].Saldo, C("130"));
    EXPECT_EQ(z[2].Soll, C("25"));
    EXPECT_EQ(z[2].Saldo, C("150"));
    // The dollar sum includes what was carried forward: 100 + 25 = 125 dollars. The euro total in
    // the next line is 50 + 80 + 20 = 150.
    EXPECT_EQ(z[4].Soll, C("125"));
    EXPECT_EQ(z[5].Saldo, C("150"));

    // Only the account's own currency marks the sheet's first line.
    const auto nur = blatt(QDate(2024, 1, 1), [](TStaticKontoData& s) { s.nur_FW = true; });
    ASSERT_GE(nur.size(), 3u);
    // The euro invoice is still listed under nur_FW, but it does not count as the start of the
    // sheet; the mark passes to the first line in dollars.
    EXPECT_EQ(nur[0].Waehrung, QStringLiteral("EUR"));
    EXPECT_FALSE(nur[0].ErsteZeileAufKonto);
    EXPECT_EQ(nur[1].Waehrung, QStringLiteral("USD"));
    EXPECT_TRUE(nur[1].ErsteZeileAufKonto) << "nur_FW keeps the currencies apart too";
    EXPECT_EQ(nur[1].Soll, C("100"));
    const auto alle = blatt(QDate(2024, 1, 1), [](TStaticKontoData& s) { s.mit_FW = true; });
    ASSERT_GE(alle.size(), 2u);
    EXPECT_TRUE(alle[0].ErsteZeileAufKonto);
    EXPECT_FALSE(alle[1].ErsteZeileAufKonto);
}

// A split voucher typed in the booking dialog: the bank pays 300 against 100 and 200.
class Splitblatt : public BilanzBuchungen {
protected:
    // Enters the voucher by keyboard and mouse, checking the focus at each turn. The text goes to
    // whichever field has the focus, so a wrong one would put an account number into an amount or
    // a text without any error.
    void SetUp() override
    {
        BilanzBuchungen::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* f : {"15032024", "1", "S1"})
            feld(f);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
        // F2 skips the debit account, which leaves that side open for several lines; the bank is
        // then entered on the credit side with the full amount.
        buchenDTaste(dialog, Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
        feld("2800");
        // The helper contains its own ASSERTs, which end the helper alone. This wrapper passes
        // such a failure on and stops SetUp.
        ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("300")));
        feld("Aufteilung");
        for (const auto& [konto, betrag, text] : {std::tuple {"4000", "100", "Teil 1"}, std::tuple {"2700", "200", "Teil 2"}}) {
            // Clicking the date and pressing Return brings the focus back to the debit account
            // from wherever the previous line left it.
            QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
            buchenDTaste(dialog, Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
            feld(konto);
            // a split line's net amount without VAT stops at the gross amount on the way to the text
            ASSERT_NO_FATAL_FAILURE(betragTippen(QString::fromLatin1(betrag)));
            feld(text);
        }
        // One line for the bank and one for each of the two parts. With 100 + 200 = 300 the split
        // closes by itself, as the next check confirms.
        ASSERT_EQ(buchenDBestand().zeilen, 3);
        ASSERT_FALSE(dialog->SplitEroeffnet()) << "the voucher balanced";
        dialog->close();
    }
    // Builds a new computation for each call, so changes stored between two calls show up in the
    // second. The result is a copy and stays valid after the computation is gone.
    TOneKontoCache blatt(bool zeilen, bool mitFW = false)
    {
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        b.StaticData.mitGegenkontenZeilenDrucken = zeilen;
        b.StaticData.mit_FW = mitFW;
        return b.Konto(bank);
    }
};

TEST_F(Splitblatt, WithoutContraLinesTheSplitShowsDiv)
{
    const TOneKontoCache c = blatt(false);
    ASSERT_EQ(c.Zeilen.size(), 3u) << "the movement, the year's sum, the total";
    // With more than one contra account there is no single number to show, so this fixed word
    // takes its place and the accounts move into the text.
    EXPECT_EQ(c.Zeilen[0].GegenKontoKtonr, QStringLiteral("DIV"));
    EXPECT_EQ(c.Zeilen[0].Haben, C("300"));
    EXPECT_TRUE(c.Zeilen[0].Buchungstext.startsWith(QStringLiteral("Aufteilung\r\n"))) << c.Zeilen[0].Buchungstext.toStdString();
    EXPECT_TRUE(c.Zeilen[0].Buchungstext.contains(QStringLiteral("4000"))) << "the contra accounts follow the text";
}

TEST_F(Splitblatt, WithCurrenciesApartTheDivTextNamesTheTransactionAmounts)
{
    // The contra movements were made in dollars at 1.25: 125 and 250 USD for 100 and 200 euro.
    const QStringList gegen = blatt(false).Zeilen[0].GegenKontoIDs.split(u',');
    ASSERT_EQ(gegen.size(), 2);
    for (const QString& id : gegen)
        aendern<TBaseKontoBewegung>(id.toInt(), [&](TBaseKontoBewegung& m) {
            // Changes currency and foreign amount in the stored movements and leaves the home
            // amounts alone. Both figures are thus available, and the setting decides which one
            // the text names.
            m.fWaehrung_1_ID = usd;
            m.fNetto_KB_Fremd = Currency(m.fNetto_KB) * C("1.25");
        });
    const auto dollar = TMandantInlandDatenbank::Waehrung(usd);
    ASSERT_TRUE(dollar);
    const QString usdName = dollar->Bezeichnung;
    // Each case also names the amount that must be absent, since a text listing both currencies
    // would otherwise satisfy the first check.
    struct Fall {
        bool mitFW;
        QString erwartet, nicht;
    } const faelle[] = {
        {false, QStringLiteral("2700: ") + qktest::Zahl("200.00 EUR"), qktest::Zahl("250.00")},
        {true, QStringLiteral("2700: ") + qktest::Zahl("250.00 ") + usdName, qktest::Zahl("200.00")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.mitFW ? "mit_FW" : "home currency");
        const TOneKontoCache c = blatt(false, f.mitFW);
        ASSERT_FALSE(c.Zeilen.empty());
        const QString text = c.Zeilen[0].Buchungstext;
        EXPECT_EQ(c.Zeilen[0].GegenKontoKtonr, QStringLiteral("DIV"));
        EXPECT_TRUE(text.contains(f.erwartet)) << text.toStdString();
        EXPECT_FALSE(text.contains(f.nicht)) << text.toStdString();
    }
}

TEST_F(Splitblatt, ContraLinesCarryTheRunningBalanceOnePerContraAccount)
{
    const TOneKontoCache c = blatt(true);
    // The line for the split itself, two contra lines, the year's sum and the total.
    ASSERT_EQ(c.Zeilen.size(), 5u);
    const TKontoBlattDetailData& split = c.Zeilen[0];
    EXPECT_EQ(split.Buchungstext, QStringLiteral("Split Haben: ") + BetragString(C("300")) + QStringLiteral("\r\nAufteilung"));
    // The amount stands in the text and both columns stay empty; the contra lines below carry the
    // 300, which would otherwise appear twice in the credit column.
    EXPECT_EQ(split.Soll, Currency());
    EXPECT_EQ(split.Haben, Currency());
    EXPECT_EQ(split.Saldo, Currency()) << "the balance before the posting";
    struct Erwartet {
        const char* konto;
        const char* haben;
        const char* saldo;
        const char* text;
    } const erwartet[] = {{"4000", "100", "-100", "Teil 1"}, {"2700", "200", "-300", "Teil 2"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TKontoBlattDetailData& z = c.Zeilen[i + 1];
        EXPECT_TRUE(z.IstGegenkontoZeile);
        EXPECT_EQ(z.GegenKontoKtonr, QString::fromLatin1(erwartet[i].konto));
        // Stored as a debit on the contra account, shown as a credit because the sheet looks from
        // the bank. The balance therefore runs 0 - 100 = -100, then -100 - 200 = -300.
        EXPECT_EQ(z.Haben, C(erwartet[i].haben));
        EXPECT_EQ(z.Saldo, C(erwartet[i].saldo));
        EXPECT_EQ(z.Buchungstext, QString::fromLatin1(erwartet[i].text));
    }
    EXPECT_EQ(c.Zeilen.back().DatenTyp, QStringLiteral("G"));
    EXPECT_EQ(c.Zeilen.back().Saldo, C("-300"));
}

// The movement each line hands to the report, read on demand through the computation's one
// shared record and adjusted in memory only: a contra line from the sheet's side, an ordinary
// line with its contra movement's VAT data.
TEST_F(Splitblatt, EachLineAnswersItsMovementAsTheSheetShowsIt)
{
    const int32_t detail = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
        d.fCode = 61;
        d.SMwst_Art_Nr(maUmsatzsteuer);
    })->fID;
    // The revenue part of the split: net 100 with 20 tax, not deductible, with its VAT detail.
    int32_t teil = 0;
    // The contra ids are ids of movements, not of accounts. Each is read to find the part on the
    // revenue account, as the order in the list is not relied on.
    for (const QString& id : blatt(false).Zeilen[0].GegenKontoIDs.split(u',')) {
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, id.toInt()));
        if (int32_t(m.fKonto_ID) == erloes)
            teil = int32_t(m.fID);
    }
    ASSERT_NE(teil, 0);
    aendern<TBaseKontoBewegung>(teil, [&](TBaseKontoBewegung& m) {
        m.fNichtVstAbzugsberch = true;
        m.fMitGegenUVADetail = true;
        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("20");
        m.fUVA_Detail_ID = detail;
    });
    // An ordinary payment of 120 gross whose revenue side carries the VAT detail at 20 %.
    const auto zahlung = belegBuchen(rechnungArt, "U1", tag(2024, 4, 1), 0, {{bank, erloes, "100"}});
    // The bank's side gets the tax amount and is marked gross, but no VAT detail. What the sheet
    // later shows of the detail can thus come from nowhere but the contra movement.
    aendern<TBaseKontoBewegung>(zahlung[0].first, [](TBaseKontoBewegung& m) {
        m.SBetragstyp_Nr(btBrutto);
        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("20");
    });
    // The detail, the kind of tax and the percentage are stored on the revenue's side alone.
    aendern<TBaseKontoBewegung>(zahlung[0].second, [&](TBaseKontoBewegung& m) {
        m.fUVA_Detail_ID = detail;
        m.SMwst_Art_Nr(maUmsatzsteuer);
        m.fMwst_Prozent = C("20");
    });

    // Created after all changes to the stored movements, so that the lines are built from the
    // final data.
    TKontoBlattBerechnung b;
    b.StaticData.vonDatum = QDate(2024, 1, 1);
    b.StaticData.bisDatum = QDate(2024, 12, 31);
    b.StaticData.mitGegenkontenZeilenDrucken = true;
    const TOneKontoCache& c = b.Konto(bank);
    // Finds a line by its movement and returns a pointer into the sheet, or null if there is none;
    // both results are checked before they are used.
    auto zeile = [&](int32_t bewegung) -> const TKontoBlattDetailData* {
        for (const auto& z : c.Zeilen)
            if (z.KontoBewegung_ID == bewegung)
                return &z;
        return nullptr;
    };
    const TKontoBlattDetailData* gegen = zeile(teil);
    const TKontoBlattDetailData* bezahlt = zeile(zahlung[0].first);
    ASSERT_TRUE(gegen && bezahlt);
    ASSERT_TRUE(gegen->IstGegenkontoZeile);
    ASSERT_TRUE(bezahlt->IstUVAUUpdate);
    // Despite its name the field holds the id of the contra movement, the one from which the VAT
    // data is read.
    EXPECT_EQ(bezahlt->GegenkontoID, zahlung[0].second);

    TKontoBewegung* m = b.KontoBewegung(*gegen);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(bool(m->fSollbuchung)) << "the revenue's debit, seen from the bank's credit";
    // The part was stored with 20 tax and a VAT detail and marked as not deductible. On the bank's
    // sheet it reads as gross, with the tax at zero in all three amounts and no detail.
    EXPECT_EQ(m->LBetragstyp_Nr(), btBrutto);
    for (Currency mwst : {Currency(m->fMwst_KB), Currency(m->fMwst_KB_Euro), Currency(m->fMwst_KB_Fremd)})
        EXPECT_EQ(mwst, Currency());
    EXPECT_EQ(int32_t(m->fUVA_Detail_ID), 0);
    {
        // Asking for the same line twice in a row has to return the record as it is. The braces
        // limit the counter to this one request.
        TBenchAufrufe n;
        EXPECT_EQ(b.KontoBewegung(*gegen), m);
        EXPECT_EQ(n.Anzahl(), 0) << "the shared record already holds it";
    }

    // From here on m and p are the same object and the contra line's values are overwritten.
    // Everything expected of that line has to be checked before this call, and a caller must not
    // keep the pointer across requests.
    TKontoBewegung* p = b.KontoBewegung(*bezahlt);
    ASSERT_EQ(p, m) << "one record for every line";
    EXPECT_TRUE(bool(p->fSollbuchung));
    EXPECT_EQ(p->LBetragstyp_Nr(), btNetto);
    // 100 net plus 20 tax gives 120 in each of the three amounts; the tax itself then reads zero,
    // so it is not counted twice.
    for (Currency netto : {Currency(p->fNetto_KB), Currency(p->fNetto_KB_Euro), Currency(p->fNetto_KB_Fremd)})
        EXPECT_EQ(netto, C("120")) << "net plus the tax";
    EXPECT_EQ(Currency(p->fMwst_KB), Currency());
    // These three values were set on the revenue's movement and not on the bank's, so they show
    // that the contra movement was consulted.
    EXPECT_EQ(int32_t(p->fUVA_Detail_ID), detail);
    EXPECT_EQ(p->LMwst_Art_Nr(), maUmsatzsteuer);
    EXPECT_EQ(Currency(p->fMwst_Prozent), C("20"));

    // Asked again, the contra line's own reading comes back; nothing is stored.
    EXPECT_FALSE(bool(b.KontoBewegung(*gegen)->fSollbuchung));
    EXPECT_EQ(b.KontoBewegung(*gegen)->LBetragstyp_Nr(), btBrutto);
    // Reads both movements afresh from the database: the debit side, the detail and the gross mark
    // are as stored, so the adjustments stayed in the shared record.
    TBaseKontoBewegung gespeichert;
    ASSERT_TRUE(OPLiesID(gespeichert, teil));
    EXPECT_TRUE(bool(gespeichert.fSollbuchung));
    EXPECT_EQ(int32_t(gespeichert.fUVA_Detail_ID), detail);
    ASSERT_TRUE(OPLiesID(gespeichert, zahlung[0].first));
    EXPECT_EQ(gespeichert.LBetragstyp_Nr(), btBrutto);
    // Sums and totals stand for several movements, so a caller has to be ready for null.
    EXPECT_EQ(b.KontoBewegung(c.Zeilen.back()), nullptr) << "the total line has no movement";
}

TEST_F(Splitblatt, OnTheOpenItemCollectionAccountEachContraLineNamesItsOpenItems)
{
    // The bank is the company's collection account; the revenue part made an invoice item.
    const QStringList gegen = blatt(false).Zeilen[0].GegenKontoIDs.split(u',');
    ASSERT_EQ(gegen.size(), 2);
    TBaseKonto bankKonto;
    ASSERT_TRUE(OPLiesID(bankKonto, bank));
    ASSERT_NE(firmenStamm, nullptr);
    // The company record is shared and changed in memory, so the old id goes back when the test
    // ends, also after a failed ASSERT. The capture reads it here, before the next line replaces
    // it.
    const auto zurueck = qScopeGuard([alt = int32_t(firmenStamm->fOPZusKonto_ID)] { firmenStamm->fOPZusKonto_ID = alt; });
    // The setting refers to the general-ledger account behind the bank, not to the account row
    // whose id the tests use elsewhere.
    firmenStamm->fOPZusKonto_ID = bankKonto.fSachkonto_ID;
    const int32_t posten = op(kundeKto, "R5", tag(2024, 3, 15), [&](TOPHeader& o) { o.fBelegart_ID = rechnungArt; });
    for (const QString& id : gegen) {
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, id.toInt()));
        if (int32_t(m.fKonto_ID) != erloes)
            continue;
        // Ties the open item to the movement of the revenue part. The cash part is skipped above
        // and gets no such link, which makes it the counter-example at the end.
        qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
            b.fOPHeader_ID = posten;
            b.fKontoBew_ID = m.fID;
            b.SBuchvorgang_Nr(bvOhneZahlung);
            b.fBetrag = C("100");
        });
    }
    const TOneKontoCache c = blatt(true);
    ASSERT_EQ(c.Zeilen.size(), 5u);
    // The line's own text comes first; the open item follows on a new line with document type,
    // number, date and amount.
    EXPECT_EQ(c.Zeilen[1].Buchungstext, QStringLiteral("Teil 1\r\nAR R5 15.03.2024 ") + BetragString(C("100")));
    EXPECT_EQ(c.Zeilen[2].Buchungstext, QStringLiteral("Teil 2")) << "the cash part has no open item";
}

} // namespace
