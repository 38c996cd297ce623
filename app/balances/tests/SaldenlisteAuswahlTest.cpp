// Which accounts the trial balance lists and in which order: the index of the account table,
// the personal collective accounts only, the sort string of customers and vendors; the turnover
// list of personal accounts; the cash-basis diagnostic of the collective and clearing accounts.

#include "app/balances/Saldenliste.h"
#include "app/balances/tests/BilanzFixture.h"
#include "app/balances/tests/SaldenlisteExport.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlOP.h"
#include "report/ReportPipeline.h"

#include "base/records/Filters.h"
#include "base/schema/MkExport.h"
#include "base/values/Values.h"

#include <QtCore/QBuffer>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <algorithm>

namespace {

// The tests set options on a computation's StaticData(), run it through berechnet() and then look
// at its rows, either as a sequence of account numbers or one row at a time. The accounts used,
// such as kundeKto, erloes, bank and kasse, come from the base fixture.
class SaldenlisteAuswahl : public BilanzFixture {
protected:
    // Overwrites both period dates before computing, so a period set earlier on StaticData() is
    // lost; pass it as arguments instead. Other options must be set before the call. It returns
    // the object it was given, so the call can be nested in an expectation.
    static TSaldenlisteBerechnung& berechnet(TSaldenlisteBerechnung& b, QDate von = QDate(2024, 1, 1), QDate bis = QDate(2024, 12, 31))
    {
        b.StaticData().VonDatum = von;
        b.StaticData().BisDatum = bis;
        b.BerechneSaldenListe();
        return b;
    }
    // The listed account numbers, of those asked for, in list order.
    static QStringList reihenfolge(const TSaldenlisteBerechnung& b, const QStringList& nur)
    {
        // The order of the result comes from the list, not from nur. A number that has no row is
        // simply missing, so a comparison with the expected list catches both a wrong order and a
        // dropped account.
        QStringList r;
        for (const TKontoSaldoDaten& z : b.SaldenListe())
            if (nur.contains(z.Ktonr))
                r << z.Ktonr;
        return r;
    }
    // The pointer leads into b's own list: it is null when the account has no row, and it must not
    // be used after b is gone or has been computed again.
    static const TKontoSaldoDaten* zeile(const TSaldenlisteBerechnung& b, int32_t kontoID)
    {
        const auto it = std::find_if(b.SaldenListe().begin(), b.SaldenListe().end(),
                                     [&](const TKontoSaldoDaten& z) { return z.Konto_ID == kontoID; });
        return it == b.SaldenListe().end() ? nullptr : &*it;
    }
    // The customer or vendor record behind an account row.
    static void personAendern(int32_t kontoID, const std::function<void(TBaseKunde&)>& kunde,
                              const std::function<void(TBaseLieferant&)>& lieferant = {})
    {
        // Any kind of account other than kaKundenkonto is taken as a vendor, so a vendor account
        // needs the second callback. A failed ASSERT here leaves only this helper; the calling
        // test goes on.
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, kontoID));
        if (k.LKontoart_Nr() == kaKundenkonto)
            aendern<TBaseKunde>(k.fKunde_Adresse_ID, kunde);
        else
            aendern<TBaseLieferant>(k.fLieferant_Adresse_ID, lieferant);
    }
};

TEST_F(SaldenlisteAuswahl, TheAccountsAreReadInTheChosenIndexOfTheirTable)
{
    // Matchcodes against the number order; created as revenue, bank, cash.
    for (const auto& [konto, mc] : {std::pair {erloes, "AAA"}, std::pair {bank, "CCC"}, std::pair {kasse, "BBB"}})
        sachkontoAendern(konto, [mc = mc](TBaseSachkonto& sk) { sk.SMatchcode(QString::fromLatin1(mc)); });
    // The three orders differ on purpose: by number 2700, 2800, 4000; by matchcode AAA, BBB, CCC,
    // which is 4000, 2700, 2800; by creation 4000, 2800, 2700. The last one is also expected for
    // the unknown values "99" and "X".
    const QStringList drei = {QStringLiteral("2700"), QStringLiteral("2800"), QStringLiteral("4000")};
    struct Fall {
        const char* sortierung;
        QStringList erwartet;
    } const faelle[] = {
        {"1", {QStringLiteral("2700"), QStringLiteral("2800"), QStringLiteral("4000")}},
        {"2", {QStringLiteral("4000"), QStringLiteral("2700"), QStringLiteral("2800")}},
        {"0", {QStringLiteral("4000"), QStringLiteral("2800"), QStringLiteral("2700")}},
        {"99", {QStringLiteral("4000"), QStringLiteral("2800"), QStringLiteral("2700")}},
        {"X", {QStringLiteral("4000"), QStringLiteral("2800"), QStringLiteral("2700")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sortierung);
        TSaldenlisteBerechnung b;
        // Nothing is booked in this test, so the accounts have to be listed without turnover.
        b.StaticData().MitNullUmsaetzen = true;
        b.StaticData().Sortierung = QString::fromLatin1(f.sortierung);
        EXPECT_EQ(reihenfolge(berechnet(b), drei), f.erwartet);
    }
    // A matchcode range selects by matchcode, whatever the order.
    TSaldenlisteBerechnung b;
    b.StaticData().MitNullUmsaetzen = true;
    // With this option the two Ktonr bounds hold matchcodes. From "B" to "CCC" takes BBB (2700)
    // and CCC (2800), the upper bound included, and leaves out AAA (4000).
    b.StaticData().KontoNachMatchcode = true;
    b.StaticData().VonKtonr = QStringLiteral("B");
    b.StaticData().BisKtonr = QStringLiteral("CCC");
    EXPECT_EQ(reihenfolge(berechnet(b), drei), (QStringList {QStringLiteral("2700"), QStringLiteral("2800")}));
}

TEST_F(SaldenlisteAuswahl, TheUserFiltersAccountRangesNarrowTheAccountsRead)
{
    const QStringList drei = {QStringLiteral("2700"), QStringLiteral("2800"), QStringLiteral("4000")};
    // Adds one closed range of string values on a field path. release() gives up the ownership of
    // both values, so nothing on this side deletes them after the call.
    auto bereich = [](TValueFilter& f, const char* feld, const char* von, const char* bis) {
        f.AddRange(QString::fromLatin1(feld), TValueString::StaticClass()->CreateFromStr(QString::fromLatin1(von)).release(),
                   TValueString::StaticClass()->CreateFromStr(QString::fromLatin1(bis)).release(), true);
    };
    struct Fall {
        const char* name;
        // The callbacks refer to bereich by reference and run inside this test, while it still
        // exists.
        std::function<void(TValueFilter&)> setzen;
        QStringList erwartet;
    } const faelle[] = {
        {"a G/L number range", [&](TValueFilter& f) { bereich(f, "Konto.Sachkonto.Ktonr", "2700", "2799"); }, {QStringLiteral("2700")}},
        {"two ranges of one field", [&](TValueFilter& f) {
             // Ranges on one field add up: 2700 comes from the first and 4000 from the second,
             // while 2800 lies in neither. If both had to hold, nothing would be left. The
             // lower-case path shows that the spelling of the field does not split them into two
             // conditions.
             bereich(f, "konto.sachkonto.Ktonr", "2700", "2700");
             bereich(f, "Konto.Sachkonto.Ktonr", "4000", "4999");
         }, {QStringLiteral("2700"), QStringLiteral("4000")}},
        {"a customer range does not touch G/L accounts", [&](TValueFilter& f) { bereich(f, "Konto.Kunde.Ktonr", "1", "2"); }, drei},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Declared before the computation, which keeps only a pointer to it, so the filter is
        // destroyed after its user.
        TValueFilter filter;
        f.setzen(filter);
        TSaldenlisteBerechnung b;
        b.StaticData().MitNullUmsaetzen = true;
        b.StaticData().KontoFilter = &filter;
        EXPECT_EQ(reihenfolge(berechnet(b), drei), f.erwartet);
    }
}

TEST_F(SaldenlisteAuswahl, OnlyCurrentPersonalCollectiveAccounts)
{
    // The customer is booked first, then its 2024 year balance is loaded and pointed at the
    // collective account.
    belegBuchen(rechnungArt, "R1", tag(2024, 3, 1), 0, {{kundeKto, erloes, "100"}});
    TBaseSaldoJahr sj;
    ASSERT_TRUE(jahrSaldo(sj, j2024, kundeKto));
    // This link is what makes an account a personal collective account for the year; the expected
    // list has just the account referred to here, number 2000.
    sj.fPers_EBKonto_ID = debitoren;
    gebucht([&] { sj.GetPB()->Update(); });
    TSaldenlisteBerechnung alle;
    alle.StaticData().MitNullUmsaetzen = true;
    // The counter-check: without the restriction the same data gives more than one row, so the
    // single row below is due to NurPersKonto.
    EXPECT_GT(berechnet(alle).SaldenListe().size(), 1u);
    TSaldenlisteBerechnung nur;
    nur.StaticData().MitNullUmsaetzen = true;
    nur.StaticData().NurPersKonto = true;
    berechnet(nur);
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(nur.SaldenListe().size(), 1u);
    EXPECT_EQ(nur.SaldenListe()[0].Ktonr, QStringLiteral("2000"));
}

TEST_F(SaldenlisteAuswahl, PersonalAccountsSortByAreaIndustryGroupAndAddress)
{
    // Each part has a fixed width: three numbers of ten digits, then texts of 5, 10 and 40
    // characters, 85 in all. The leading zeros make a comparison of texts agree with one of
    // numbers: 3 sorts before 12, where the plain digits would put "12" first.
    EXPECT_EQ(Bilanzlisten::PersonenSortString(3, 12, 0, QStringLiteral("A"), QStringLiteral("1010"), QStringLiteral("MAIER")),
              QStringLiteral("0000000003") + QStringLiteral("0000000012") + QStringLiteral("0000000000") + QStringLiteral("A    ")
                  + QStringLiteral("1010      ") + QStringLiteral("MAIER").leftJustified(40, u' '));
    const int32_t kunde2 = kundeMitAdresse("20002");
    // The area leads the sort string, so area 5 puts 20001 behind 20002 with area 3, against the
    // order of the account numbers. The postal code set here comes too late in the string to
    // change that.
    personAendern(kundeKto, [](TBaseKunde& k) {
        k.fGebiet_Code = 5;
        k.SAdresse_Plz(QStringLiteral("1010"));
    });
    personAendern(kunde2, [](TBaseKunde& k) {
        k.fGebiet_Code = 3;
        k.fBranche_Code = 9;
        k.SAdresse_Matchcode(QStringLiteral("ZEBRA"));
    });
    struct Fall {
        const char* sortierung;
        QStringList erwartet;
    } const faelle[] = {
        {"1", {QStringLiteral("20001"), QStringLiteral("20002")}},
        {"S", {QStringLiteral("20002"), QStringLiteral("20001")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sortierung);
        TSaldenlisteBerechnung b;
        // Customers only, and without turnover, since nothing is booked here.
        b.StaticData().Sachkonten = false;
        b.StaticData().Kundenkonten = true;
        b.StaticData().MitNullUmsaetzen = true;
        b.StaticData().Sortierung = QString::fromLatin1(f.sortierung);
        berechnet(b);
        EXPECT_EQ(reihenfolge(b, {QStringLiteral("20001"), QStringLiteral("20002")}), f.erwartet);
        const TKontoSaldoDaten* z = zeile(b, kunde2);
        ASSERT_NE(z, nullptr);
        // Checked in both orders: the sort string is filled even when the list is sorted by
        // number. Parts the customer lacks appear as zeros or blanks and keep their width.
        EXPECT_EQ(z->SpezialSortStr, Bilanzlisten::PersonenSortString(3, 9, 0, QString(), QString(), QStringLiteral("ZEBRA")));
    }
}

// The special order compares the sort strings as the database orders keys: an umlaut goes with
// its letter, whatever the machine's locale says.
TEST_F(SaldenlisteAuswahl, TheSpecialOrderFollowsTheDatabasesCollatingSequence)
{
    const int32_t kunde2 = kundeMitAdresse("20002");
    personAendern(kundeKto, [](TBaseKunde& k) { k.SAdresse_Matchcode(QStringLiteral("Birne")); });
    // By character code "Ä" (U+00C4) comes after "B" (U+0042), so a plain comparison would list
    // Birne, 20001, first. Collated as a form of A, Äpfel leads and 20002 comes first.
    personAendern(kunde2, [](TBaseKunde& k) { k.SAdresse_Matchcode(QStringLiteral("Äpfel")); });
    TSaldenlisteBerechnung b;
    b.StaticData().Sachkonten = false;
    b.StaticData().Kundenkonten = true;
    b.StaticData().MitNullUmsaetzen = true;
    b.StaticData().Sortierung = QStringLiteral("S");
    berechnet(b);
    EXPECT_EQ(reihenfolge(b, {QStringLiteral("20001"), QStringLiteral("20002")}), (QStringList {QStringLiteral("20002"), QStringLiteral("20001")}));
}

TEST_F(SaldenlisteAuswahl, TheTurnoverListCountsRevenueRelevantPostingsByTheirContraAccounts)
{
    // Only the invoice type is marked, for customers and vendors alike. The payment type stays
    // unmarked, which is why Z1 must not show up in the turnover.
    aendern<TBaseBelegart>(rechnungArt, [](TBaseBelegart& a) {
        a.fKU_Umsatzrelevant = true;
        a.fLI_Umsatzrelevant = true;
    });
    const int32_t lief = lieferant("30001");
    lieferantBereich(lief);
    const int32_t aufwand = konto("5000", saAufwand);
    // Each posting reads debit account, credit account, amount. For the customer the first quarter
    // has debits of 100, 40 and 7 and a credit of 15; only the 100 falls outside March.
    belegBuchen(rechnungArt, "R1", tag(2024, 2, 10), 0, {{kundeKto, erloes, "100"}});
    belegBuchen(rechnungArt, "R2", tag(2024, 3, 5), 0, {{kundeKto, erloes, "40"}});
    belegBuchen(rechnungArt, "R3", tag(2024, 3, 6), 0, {{kundeKto, kasse, "7"}});
    belegBuchen(rechnungArt, "G1", tag(2024, 3, 8), 0, {{erloes, kundeKto, "15"}});
    belegBuchen(zahlungArt, "Z1", tag(2024, 3, 20), 0, {{bank, kundeKto, "100"}});
    // Booked in 2023 and in March, so that it counts both in the previous year's period and in the
    // previous year's month.
    belegBuchen(rechnungArt, "R0", tag(2023, 3, 2), j2023, {{kundeKto, erloes, "60"}});
    belegBuchen(rechnungArt, "E1", tag(2024, 3, 9), 0, {{aufwand, lief, "50"}});

    auto liste = [&](bool kunden, const QStringList& filter) {
        // Held by pointer and returned, because the rows that zeile() finds live inside the
        // computation and are read after this lambda has ended.
        auto b = std::make_unique<TSaldenlisteBerechnung>();
        TSaldoListeStatic& s = b->StaticData();
        s.Sachkonten = false;
        s.Kundenkonten = kunden;
        s.Lieferantenkonten = !kunden;
        s.Umsatzliste = true;
        s.VorjahrDrucken = true;
        // The patterns name contra accounts to leave out: "27*" masks the cash account 2700, so
        // the 7 of R3 drops out and 147 becomes 140. An empty list masks nothing.
        s.Umsatzliste_Filter = filter;
        berechnet(*b, QDate(2024, 1, 1), QDate(2024, 3, 31));
        return b;
    };
    struct Fall {
        const char* name;
        QStringList filter;
        const char* soll;
    } const faelle[] = {
        {"every contra account", {}, "147"},
        {"the cash masked", {QStringLiteral("27*")}, "140"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto b = liste(true, f.filter);
        const TKontoSaldoDaten* z = zeile(*b, kundeKto);
        // A null row ends the test here instead of being dereferenced below.
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->Umsatz_Soll, C(f.soll)) << "the payment is no revenue";
        EXPECT_EQ(z->Umsatz_Haben, C("15"));
        // 147 - 15 = 132 without a mask, 140 - 15 = 125 with the cash masked.
        EXPECT_EQ(z->Umsatz_Saldo, z->Umsatz_Soll - C("15"));
        // The month is the one in which the period ends: for a period up to 31 March it starts on
        // 1 March, and its counterpart a year earlier ends on 31 March 2023.
        EXPECT_EQ(z->Umsatz_MonatVonDatum, QDate(2024, 3, 1));
        // R1 from February is in the period but not in the month: 147 - 100 = 47, or 140 - 100 =
        // 40 with the mask.
        EXPECT_EQ(z->Umsatz_SollMonat, z->Umsatz_Soll - C("100"));
        EXPECT_EQ(z->Umsatz_SollVorjahr, C("60"));
        EXPECT_EQ(z->Umsatz_SollVorjahrMonat, C("60"));
        EXPECT_EQ(z->Umsatz_MonatBisDatumVorjahr, QDate(2023, 3, 31));
    }
    // A vendor's purchases turn sign.
    const auto v = liste(false, {});
    const TKontoSaldoDaten* z = zeile(*v, lief);
    ASSERT_NE(z, nullptr);
    // The purchase credits the vendor with 50, shown as -50; the balance is then 0 - (-50) = 50,
    // so purchases read as a positive turnover.
    EXPECT_EQ(z->Umsatz_Haben, C("-50"));
    EXPECT_EQ(z->Umsatz_Saldo, C("50"));
    ASSERT_EQ(v->SaldenListe().size(), 1u) << "vendors without turnover are left out";
}

TEST_F(SaldenlisteAuswahl, DiscountsAndOverpaymentsOnRevenueItemsCountWhenAskedFor)
{
    aendern<TBaseBelegart>(rechnungArt, [](TBaseBelegart& a) { a.fKU_Umsatzrelevant = true; });
    // Two settlements on an invoice's item: a discount of 3 and an overpayment of 2.
    const int32_t posten = op(kundeKto, "R1", tag(2024, 3, 1), [&](TOPHeader& o) { o.fBelegart_ID = rechnungArt; });
    const auto skonto = belegBuchen(zahlungArt, "S1", tag(2024, 3, 10), 0, {{erloes, kundeKto, "3"}});
    const auto ueber = belegBuchen(zahlungArt, "U1", tag(2024, 3, 11), 0, {{kasse, kundeKto, "2"}});
    // Ties each settlement's account movement to the item and says whether it is a discount or an
    // overpayment. The names are captured again by value, since C++17 does not let a lambda
    // capture structured bindings directly.
    for (const auto& [kb, vorgang] : {std::pair {skonto[0].second, bvSkonto}, std::pair {ueber[0].second, bvUeberzahlung}})
        qktest::MandantTestDb::Insert<TBaseOPBewegung>([&, kb = kb, vorgang = vorgang](TBaseOPBewegung& m) {
            m.fOPHeader_ID = posten;
            m.fKontoBew_ID = kb;
            m.SBuchvorgang_Nr(vorgang);
            m.fFindIt = ++findIt;
        });
    struct Fall {
        const char* name;
        bool skonto, ueberzahlung;
        const char* haben;
    } const faelle[] = {
        {"neither", false, false, "0"},
        {"discounts", true, false, "3"},
        {"overpayments", false, true, "2"},
        {"both", true, true, "5"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSaldenlisteBerechnung b;
        TSaldoListeStatic& s = b.StaticData();
        s.Sachkonten = false;
        s.Kundenkonten = true;
        s.Umsatzliste = true;
        // Keeps the customer's row in the list when neither kind is asked for; otherwise there
        // would be no row on which to check the 0.
        s.MitNullUmsaetzen = true;
        // The two options work independently and add up: 3 for the discount, 2 for the
        // overpayment, 5 with both.
        s.Umsatzliste_Skonto = f.skonto;
        s.Umsatzliste_Ueberzahlung = f.ueberzahlung;
        const TKontoSaldoDaten* z = zeile(berechnet(b), kundeKto);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->Umsatz_Haben, C(f.haben));
    }
}

TEST_F(SaldenlisteAuswahl, TheCashBasisDiagnosticListsTheDaysTheTotalChanges)
{
    // The cash is the revenue evidence account of the customer's area.
    TKonto k;
    // The area refers to the G/L record, not to the account row, so the account is loaded first to
    // get at that ID.
    ASSERT_TRUE(OPLiesID(k, kasse));
    bereichAendern(kundeKto, [&](TBaseBereich& b) { b.fErl_Evidenz_Kto_ID = k.fSachkonto_ID; });
    EXPECT_EQ(TSaldoListeStatic::TestEinAusKontenNull(), QString()) << "nothing booked";
    // D1 raises the evidence account to 50 on 10 March and D2 brings it back to 0 on 12 March. D3
    // falls on the same day but touches only bank and revenue, so its 80 appears nowhere.
    belegBuchen(rechnungArt, "D1", tag(2024, 3, 10), 0, {{kasse, bank, "50"}});
    belegBuchen(rechnungArt, "D2", tag(2024, 3, 12), 0, {{bank, kasse, "50"}});
    belegBuchen(rechnungArt, "D3", tag(2024, 3, 12), 0, {{bank, erloes, "80"}});
    // The amounts in the user's decimal separator.
    const QString komma = QLocale().decimalPoint();
    // One line for each day on which the total changes, with the total after that day, not the
    // day's movement. Every line ends in CR LF, the last one too.
    EXPECT_EQ(TSaldoListeStatic::TestEinAusKontenNull(),
              QStringLiteral("10.03.2024 50") + komma + QStringLiteral("00\r\n12.03.2024 0") + komma + QStringLiteral("00\r\n"));
}

} // namespace

namespace {

// The list export "Saldenliste" over the trial balance being printed: one line per line of the
// computation with its account (read through the computation) and its amounts. Outside a print
// the run computes the current fiscal year's trial balance for itself, accounts without turnover
// included, and leaves no computation current afterwards.
TEST_F(SaldenlisteAuswahl, TheListExportReadsTheLinesOfTheCurrentTrialBalance)
{
    belegBuchen(rechnungArt, "X1", tag(2024, 3, 10), 0, {{kasse, bank, "50.25"}});
    belegBuchen(rechnungArt, "X2", tag(2024, 4, 12), 0, {{bank, erloes, "80"}});
    QStringList namen;
    TObjectListExport::GetObjectListExportGeneratorNames(namen);
    // Counts the name rather than just looking for it, so a second registration under the same
    // name fails as well.
    EXPECT_EQ(namen.count(QStringLiteral("Saldenliste")), 1) << "registered once by the program's start";
    const auto exportieren = [] {
        return saldenlisteExport(
            {{"Konto", "Saldenliste.Konto.Ktonr"}, {"Soll", "Saldenliste.Soll"}, {"Haben", "Saldenliste.Haben"}, {"Saldo", "Saldenliste.Saldo"}});
    };
    // Each exported line against the computation's line; the debit and credit totals.
    const auto vergleichen = [](const QStringList& zeilen, const TSaldenlisteBerechnung& b) {
        std::pair<Currency, Currency> summen;
        EXPECT_EQ(zeilen.size(), int(b.SaldenListe().size())) << zeilen.join(u'\n').toStdString();
        // Stops at the shorter of the two lists, so a wrong number of lines is reported above
        // without reading past an end.
        for (size_t i = 0; i < b.SaldenListe().size() && i < size_t(zeilen.size()); ++i) {
            const TKontoSaldoDaten& z = b.SaldenListe()[i];
            SCOPED_TRACE(z.Ktonr.toStdString());
            const QStringList felder = zeilen[int(i)].split(u';');
            EXPECT_EQ(felder.size(), 4) << zeilen[int(i)].toStdString();
            // value() gives an empty text for a missing column, so a short line fails the
            // comparison instead of stopping the program.
            EXPECT_EQ(felder.value(0).trimmed(), z.Ktonr);
            // Opening + debit - credit = balance, as exported.
            const auto wert = [](const QString& t) { return Currency::FromDouble(QLocale().toDouble(t.trimmed())); };
            EXPECT_EQ(wert(felder.value(1)), z.Soll);
            EXPECT_EQ(wert(felder.value(2)), z.Haben);
            EXPECT_EQ(wert(felder.value(3)), z.Saldo);
            summen.first += wert(felder.value(1));
            summen.second += wert(felder.value(2));
        }
        return summen;
    };
    {
        SCOPED_TRACE("outside a print");
        // The current fiscal year supplies the dates for the comparison below.
        ASSERT_NE(AktBuchungsJahr, nullptr);
        TSaldenlisteBerechnung jahr;
        // The comparison needs the settings the export uses for its own run: the whole current
        // year, with accounts that have no turnover. Otherwise the lines would not match one to
        // one.
        jahr.StaticData().MitNullUmsaetzen = true;
        berechnet(jahr, AktBuchungsJahr->LVon_Datum().ToDate(), AktBuchungsJahr->LBis_Datum().ToDate());
        const QStringList zeilen = exportieren();
        EXPECT_EQ(glbSaldenlisteBerechnung(), nullptr) << "the run's own computation ends with it";
        const auto [soll, haben] = vergleichen(zeilen, jahr);
        // Both postings lie in the year: 50.25 + 80 = 130.25. Every posting has a debit and a
        // credit side, so the credit total is the same.
        EXPECT_EQ(soll, Currency::FromDouble(130.25));
        EXPECT_EQ(haben, soll);
        // Without turnover: more lines than the three accounts booked.
        EXPECT_GT(zeilen.size(), 3);
    }
    TSaldenlisteBerechnung b;
    // March only and without idle accounts: X1 leaves the cash and the bank, while X2 from April
    // is outside the period.
    berechnet(b, QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_GE(b.SaldenListe().size(), 2u);
    // Setting this pointer stands for a running print: the export now reads b instead of computing
    // a list for itself.
    glbSaldenlisteBerechnung() = &b;
    // Declared after b, so it clears the global pointer before b is destroyed, also when a failed
    // ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([] { glbSaldenlisteBerechnung() = nullptr; });
    const auto [soll, haben] = vergleichen(exportieren(), b);
    EXPECT_EQ(soll, Currency::FromDouble(50.25)) << "the printed period's, not the year's";
    EXPECT_EQ(haben, soll);
    EXPECT_EQ(glbSaldenlisteBerechnung(), &b) << "the print's computation stays current";
}

// The trial balance's options reach a form's head under the pipeline's user name
// "SaldenListeKopf" too: the user's filter as its conditions read and the fields of the two open
// zero-balance groups, which have no values once the list is computed; nothing outside the print.
TEST_F(SaldenlisteAuswahl, TheFormsHeadByItsUserNameShowsTheFilterAndOffersTheOpenGroups)
{
    // Lives outside the loop, because the computations only point to it.
    TValueFilter filter;
    filter.AddRange(QStringLiteral("Konto.Ktonr"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("2800")).release(),
                    TValueString::StaticClass()->CreateFromStr(QStringLiteral("2800")).release(), true);
    for (const bool mitFilter : {true, false}) {
        SCOPED_TRACE(mitFilter);
        TSaldenlisteBerechnung b;
        b.StaticData().KeineNullSalden = true;
        b.StaticData().KontoFilter = mitFilter ? &filter : nullptr;
        berechnet(b);
        // The computation must be finished and current before the factory is called; without a
        // current one the factory changes nothing, as the end of this test shows.
        glbSaldenlisteBerechnung() = &b;
        const auto zurueck = qScopeGuard([] { glbSaldenlisteBerechnung() = nullptr; });
        std::unique_ptr<TPipelineMgr> m = TPipelineMgr::CreateDefault(QStringLiteral("Mgr"));
        // The pipeline's own name is "Optionen", so the factory can recognise it only by the user
        // name.
        m->Add<TObjectListPipeline>(QStringLiteral("Optionen"))->SetProp(QStringLiteral("UserName"), QStringLiteral("SaldenListeKopf"));
        ASSERT_TRUE(TPipelineFactory::ModifyPipelineMgr(m.get(), 43, nullptr));
        TDataPipeline* kopf = m->PipelineByName(QStringLiteral("Optionen"));
        // Moves to the first record; the fields are read from there.
        kopf->First();
        ASSERT_FALSE(kopf->Eof());
        EXPECT_EQ(kopf->FieldValue(QStringLiteral("VonDatum")).toString(), QStringLiteral("01.01.2024"));
        const QString text = kopf->FieldValue(QStringLiteral("Filter")).toString();
        // One check for both passes: the quoted value must appear with the filter and must be
        // missing without it.
        EXPECT_EQ(text.contains(QStringLiteral("\"2800\"")), mitFilter) << text.toStdString();
        // The options object itself: its published properties and the paths through its sums.
        EXPECT_EQ(static_cast<TObjectPipeline*>(kopf)->GetInstance().AsObject(), &b.StaticData());
        EXPECT_TRUE(kopf->FieldNames().contains(QStringLiteral("Summe_Passiva")));
        // A path is followed through the sum object to its property; an unknown last part, as in
        // GibtEsNicht below, is refused.
        EXPECT_TRUE(kopf->SupportField(QStringLiteral("Summe_Passiva.SachkontoEAArt")));
        EXPECT_EQ(kopf->FieldValue(QStringLiteral("Summe_Passiva.SachkontoEAArt")).toInt(), 9);
        EXPECT_FALSE(kopf->SupportField(QStringLiteral("Summe_Passiva.GibtEsNicht")));
        for (const char* feld : {"NichtGedruckte1.Saldo", "NichtGedruckte1.ErsatzText", "NichtGedruckte2.Soll", "NichtGedruckte2.Konto"}) {
            // Supported and empty are two different things: a form may name these fields, yet it
            // gets an invalid value because no group is open any more after the computation.
            EXPECT_TRUE(kopf->SupportField(QString::fromLatin1(feld))) << feld;
            EXPECT_FALSE(kopf->FieldValue(QString::fromLatin1(feld)).isValid()) << feld << ": every group is closed into the lines";
        }
    }
    // Outside the print the factory leaves the form alone.
    std::unique_ptr<TPipelineMgr> m = TPipelineMgr::CreateDefault(QStringLiteral("Mgr"));
    // The guard in the loop has set the current computation back to null, so the factory reports
    // false.
    m->Add<TObjectListPipeline>(QStringLiteral("SaldenListKopf"));
    EXPECT_FALSE(TPipelineFactory::ModifyPipelineMgr(m.get(), 43, nullptr));
}

} // namespace
