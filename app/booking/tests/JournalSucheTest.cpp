// The journal search on a client database: criteria, their normalising, each header once, and
// the sort order of the result.

#include "JournalSucheFixture.h"

namespace {

class JournalSucheTest : public JournalSucheFixture {
};

// Runs each row on its own list and compares names in order. Sorting by document date is the
// default, so V4 of 2023 comes first although it was inserted last. A failed row does not stop the
// others.
TEST_F(JournalSucheTest, CriteriaFindTheirVouchers)
{
    const auto datum = [](int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); };
    // The text is printed when a row fails; an empty function means default criteria.
    const struct {
        const char* fall;
        std::function<void(TJournalList&)> kriterien;
        QStringList erwartet;
    } faelle[] = {
        {"no criterion: every voucher of kind 0 with lines, by date", {}, {"V4", "V1", "V2", "V3"}},
        {"unsorted: in the order found", [](TJournalList& j) { j.fNachBelegdatumSortieren = false; }, {"V1", "V2", "V3", "V4"}},
        {"account prefix 12", [](TJournalList& j) { j.fKontoVon = j.fKontoBis = QStringLiteral("12"); }, {"V1", "V3"}},
        {"account 12 without prefix",
         [](TJournalList& j) {
             // As a prefix, 12 matches 1200 and 1210. Without the placeholder the range is 12 to
             // 12 exactly, and no account has that number.
             j.fKontoVon = j.fKontoBis = QStringLiteral("12");
             j.fKontoNummerPlatzhalter = false;
         },
         {}},
        {"reversed account range 5 to 3 with prefix",
         [](TJournalList& j) {
             // The bounds are swapped to 3 to 5, and the prefix lets 5 include 5xxx. That covers
             // 3000 in V3 and 4000 in V1 and V2, but not 2800, V4's only account.
             j.fKontoVon = QStringLiteral("5");
             j.fKontoBis = QStringLiteral("3");
         },
         {"V1", "V2", "V3"}},
        {"only from-account 28", [](TJournalList& j) { j.fKontoVon = QStringLiteral("28"); }, {"V4", "V1", "V2", "V3"}},
        {"numbers as numbers: 9 lies within 1 to 10",
         [](TJournalList& j) {
             // The setting overrides the document type: V3's 9 counts as a number although ER is
             // numbered as text. B7 of V4 is not within the range.
             j.fBelegnummerNumerisch = bnNumerisch;
             j.fBelegnummerVon = QStringLiteral("1");
             j.fBelegnummerBis = QStringLiteral("10");
         },
         {"V1", "V2", "V3"}},
        {"numbers as text: 9 does not",
         [](TJournalList& j) {
             // Compared as text, 10 lies between 1 and 10, but 9 sorts after 10 because its first
             // character is greater.
             j.fBelegnummerNumerisch = bnAlfa;
             j.fBelegnummerVon = QStringLiteral("1");
             j.fBelegnummerBis = QStringLiteral("10");
         },
         {"V2"}},
        {"reversed number range",
         [](TJournalList& j) {
             // Swapped to 1 to 10, which gives the same result as the row before.
             j.fBelegnummerNumerisch = bnAlfa;
             j.fBelegnummerVon = QStringLiteral("10");
             j.fBelegnummerBis = QStringLiteral("1");
         },
         {"V2"}},
        {"numbers as the document type says",
         [](TJournalList& j) {
             // Each voucher follows its type: AR's 9 and 10 are compared as numbers and fit, while
             // ER's 9 and B7 are compared as text and lie beyond 10.
             j.fBelegnummerNumerisch = bnStamm;
             j.fBelegnummerVon = QStringLiteral("1");
             j.fBelegnummerBis = QStringLiteral("10");
         },
         {"V1", "V2"}},
        {"document date January",
         [&](TJournalList& j) {
             // The dates are reversed on purpose and get swapped. X1 and X2 are dated in January
             // too, so the row also shows that they stay out.
             j.fBelegdatumVon = datum(2024, 1, 31);
             j.fBelegdatumBis = datum(2024, 1, 1);
         },
         {"V1"}},
        {"processed only", [](TJournalList& j) { j.fNichtVerarbeitete = false; }, {"V3"}},
        {"unprocessed only", [](TJournalList& j) { j.fVerarbeitete = false; }, {"V4", "V1", "V2"}},
        {"booking text in any case", [](TJournalList& j) { j.fBuchungstext = QStringLiteral("MIETE"); }, {"V1"}},
        {"VAT id fragment", [](TJournalList& j) { j.FUIDNr = QStringLiteral("atu123"); }, {"V3"}},
        {"barcode in upper case",
         [](TJournalList& j) {
             // Stored as ab12, so the match must not depend on case.
             j.fExterneUIDVon = QStringLiteral("AB12");
             j.fExterneUIDBis = QStringLiteral("AB12");
         },
         {"V3"}},
        {"document type ER to ER",
         [&](TJournalList& j) {
             j.fBelegartVon = belegartKopie(er);
             j.fBelegartBis = belegartKopie(er);
         },
         {"V4", "V3"}},
        {"document types reversed",
         [&](TJournalList& j) {
             // ER has code 2 and AR code 1; once swapped, the range takes in both types.
             j.fBelegartVon = belegartKopie(er);
             j.fBelegartBis = belegartKopie(ar);
         },
         {"V4", "V1", "V2", "V3"}},
        {"user",
         [&](TJournalList& j) {
             // The record is not loaded, only its user number is set, so the search has to match
             // by that number.
             j.fBenutzer = std::make_unique<TBaseMBenutzer>();
             j.fBenutzer->fSBenutzer_ID = benutzer->fSBenutzer_ID;
         },
         {"V2"}},
        {"user and document dates",
         [&](TJournalList& j) {
             j.fBenutzer = std::make_unique<TBaseMBenutzer>();
             j.fBenutzer->fSBenutzer_ID = benutzer->fSBenutzer_ID;
             // V2 meets both criteria; the other vouchers of 2024 have no user and fail the first.
             j.fBelegdatumVon = datum(2024, 1, 1);
             j.fBelegdatumBis = datum(2024, 12, 31);
         },
         {"V2"}},
        {"processed vouchers of a user", [&](TJournalList& j) {
             j.fBenutzer = std::make_unique<TBaseMBenutzer>();
             j.fBenutzer->fSBenutzer_ID = benutzer->fSBenutzer_ID;
             // V2 belongs to the user but is unprocessed, and V3 is processed but has no user, so
             // nothing meets both conditions.
             j.fNichtVerarbeitete = false;
         },
         {}},
        {"barcode from only", [](TJournalList& j) { j.fExterneUIDVon = QStringLiteral("A"); }, {"V3"}},
        {"processed vouchers in a date range",
         [&](TJournalList& j) {
             // All four vouchers lie in the range, V3 exactly on its last day; the processed state
             // then leaves only V3.
             j.fBelegdatumVon = datum(2023, 12, 1);
             j.fBelegdatumBis = datum(2024, 3, 1);
             j.fNichtVerarbeitete = false;
         },
         {"V3"}},
        {"a date range of both years",
         [&](TJournalList& j) {
             // Both ends are inclusive: V4 is dated on the first day and V2 on the last.
             j.fBelegdatumVon = datum(2023, 12, 31);
             j.fBelegdatumBis = datum(2024, 2, 5);
         },
         {"V4", "V1", "V2"}},
        {"amount 100 net, absolute", [](TJournalList& j) { j.fBetragVon = j.fBetragBis = Currency(100); }, {"V1", "V2"}},
        {"amount 120 gross only",
         [](TJournalList& j) {
             // Only V2 has 100 net plus 20 VAT; V1 without VAT stays at 100 gross.
             j.fBetragVon = j.fBetragBis = Currency(120);
             j.fBetragNetto = false;
         },
         {"V2"}},
        {"amount 20 as VAT", [](TJournalList& j) {
             // VAT is not compared by default, so it is switched on here. No net or gross amount
             // in the fixture is 20, which leaves V2's VAT as the only match.
             j.fBetragVon = j.fBetragBis = Currency(20);
             j.fBetragMwst = true;
         },
         {"V2"}},
        {"a credit of -200 found by its absolute value", [](TJournalList& j) { j.fBetragVon = j.fBetragBis = Currency(200); }, {"V4"}},
        {"not without absolute value",
         [](TJournalList& j) {
             // V4's posting is stored as -200, and no posting has +200.
             j.fBetragVon = j.fBetragBis = Currency(200);
             j.fBetragAbsolut = false;
         },
         {}},
        {"signed credit",
         [](TJournalList& j) {
             j.fBetragVon = j.fBetragBis = Currency(-200);
             j.fBetragAbsolut = false;
         },
         {"V4"}},
        {"all amount boxes off",
         [](TJournalList& j) {
             // With VAT off by default, no kind of amount is left to compare. The result is then
             // empty, not unfiltered.
             j.fBetragVon = j.fBetragBis = Currency(100);
             j.fBetragNetto = j.fBetragBrutto = false;
         },
         {}},
        {"reversed amount range", [](TJournalList& j) {
             // Unlike accounts, numbers and dates, amounts are not swapped: 200 to 100 finds
             // nothing, although V1, V2 and V4 have amounts between 100 and 200.
             j.fBetragVon = Currency(200);
             j.fBetragBis = Currency(100);
         },
         {}},
        {"open-item number prefix: a header reached twice is listed once",
         [](TJournalList& j) { j.fOPNummerVon = j.fOPNummerBis = QStringLiteral("R-1"); }, {"V1"}},
        {"open-item number without prefix",
         [](TJournalList& j) {
             // R-1 is only the beginning of R-100 and R-101; without the placeholder the whole
             // number has to match.
             j.fOPNummerVon = j.fOPNummerBis = QStringLiteral("R-1");
             j.fOPNummerPlatzhalter = false;
         },
         {}},
        {"paid open items are not wanted by default", [](TJournalList& j) { j.fOPNummerVon = QStringLiteral("R-2"); }, {}},
        {"paid open items",
         [](TJournalList& j) {
             // R-200 is the only number from R-2 upwards, and it is paid, so it appears only with
             // this box set.
             j.fOPNummerVon = QStringLiteral("R-2");
             j.fBezahlteOP = true;
         },
         {"V2"}},
        {"reversed open-item numbers, paid and open",
         [](TJournalList& j) {
             // Swapped to R-1 to R-2 with prefix, the range reaches R-100, R-101 and the paid
             // R-200, and so V1 and V2.
             j.fOPNummerVon = QStringLiteral("R-2");
             j.fOPNummerBis = QStringLiteral("R-1");
             j.fBezahlteOP = true;
         },
         {"V1", "V2"}},
        {"open-item date",
         [&](TJournalList& j) {
             // The lower bound is inclusive and there is no upper one. R-200 is dated on that very
             // day, the items of V1 on 10 January.
             j.fOPDatumVon = datum(2024, 2, 5);
             j.fBezahlteOP = true;
         },
         {"V2"}},
        {"open items of an account range",
         [](TJournalList& j) {
             // The prefix R alone would reach V1 and V2; the account range keeps only 1200. V3
             // books to 1210 but has no open item.
             j.fKontoVon = QStringLiteral("12");
             j.fKontoBis = QStringLiteral("12");
             j.fOPNummerVon = QStringLiteral("R");
             j.fBezahlteOP = true;
         },
         {"V1"}},
        {"cost centre", [&](TJournalList& j) {
             // Only the id is filled in, since that is what ties V3's debit posting to the cost
             // centre.
             j.fKostenstelle = std::make_unique<TBaseKostenstelle>();
             j.fKostenstelle->fID = kostenstelle->fID;
         },
         {"V3"}},
        {"account and text together",
         [](TJournalList& j) {
             // Account 4000 occurs in V1 and V2, and the text narrows this to V2, whatever its
             // case.
             j.fKontoVon = j.fKontoBis = QStringLiteral("4000");
             j.fBuchungstext = QStringLiteral("bank");
         },
         {"V2"}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(suche(f.kriterien), f.erwartet) << f.fall;
}

TEST_F(JournalSucheTest, AHeaderIsExaminedOncePerSearch)
{
    TJournalList jl;
    // Matches no voucher, so the search rejects all of them and remembers having done so.
    jl.fBuchungstext = QStringLiteral("gibt es nicht");
    jl.ErstelleListe();
    EXPECT_TRUE(jl.JournalList().empty());
    // Rejected once, not examined again until the list is cleared.
    TJournalHeader jh;
    // Looks the id up by name; this works because each voucher name is used once.
    jh.SetKeyID(namen.key(QStringLiteral("V1")));
    jh.GetPB()->Get(5);
    jl.AddJournalHeader(jh, true);
    EXPECT_TRUE(jl.JournalList().empty());
    jl.Clear();
    jl.AddJournalHeader(jh, true);
    // The second call must not add another entry for the same header.
    jl.AddJournalHeader(jh, true);
    EXPECT_EQ(gefunden(jl), QStringList {QStringLiteral("V1")});
    // The item reads its header back by id.
    EXPECT_EQ(jl.JournalList()[0]->Journal_Header()->fID, jh.fID);
    EXPECT_EQ(jl.JournalList()[0]->Journal_Header()->LBelegnummer(), QStringLiteral("9"));
}

// The key is one string, so plain text comparison has to put vouchers in the right order; the
// expected values below spell out its parts.
TEST_F(JournalSucheTest, TheSortKeyIsDateTypeNumberAndId)
{
    TJournalList jl;
    jl.ErstelleListe();
    QMap<QString, QString> schluessel;
    for (const auto& item : jl.JournalList())
        schluessel[namen.value(item->JournalHeaderID())] = item->SortierString;
    // The id ends the key, padded to 30 places on the left, so vouchers alike in date, type and
    // number still get different keys.
    const auto id = [&](const char* n) { return QString::number(namen.key(QString::fromLatin1(n))).rightJustified(30, u' '); };
    // AR numbers count as numbers, ER numbers as text.
    EXPECT_EQ(schluessel.value(QStringLiteral("V1")), QStringLiteral("20240110AR   ") + QString(39, u'#') + u'9' + id("V1"));
    EXPECT_EQ(schluessel.value(QStringLiteral("V4")), QStringLiteral("20231231ER   B7") + id("V4"));
    // Padding gives 40 characters. The 46 characters here are cut from the left to the last 40,
    // that is 39 sevens and the 1. In shorter numbers the # sorts before the digits, so 9 comes
    // before 10.
    EXPECT_EQ(TJournalList::BelegnummerGepolstert(QString(45, u'7') + u'1'), QString(39, u'7') + u'1');
}

TEST_F(JournalSucheTest, SavedValueFiltersApplyByIndex)
{
    TJournalList jl;
    EXPECT_FALSE(jl.FilterAvailable(2));
    // Filter numbers start at 1; 0 and 8 lie outside the range and must throw instead of being
    // ignored.
    EXPECT_THROW(jl.SUseFilter(8, true), ERangeError);
    EXPECT_THROW(jl.UseFilter(0), ERangeError);

    QStringList geladen;
    // Replaces the store by lambdas, so this test needs no filter in the database. TearDown puts
    // the empty source back.
    JournalSucheFilterQuelle().Vorhanden = [](const QString& name) { return name == QStringLiteral("Journalsuche-JournalHeader-Filter"); };
    JournalSucheFilterQuelle().Laden = [&](const QString& name) -> TJournalSucheFilter {
        geladen << name;
        // The cast relies on the filter being called with the kind of record its name stands for,
        // here a journal header.
        if (name == QStringLiteral("Journalsuche-JournalHeader-Filter"))
            return [](TRecord& r) { return static_cast<TBaseJournalHeader&>(r).LBelegdatum() >= TDateTime::EncodeDate(2024, 2, 1); };
        if (name == QStringLiteral("Journalsuche-KontoBewegung-Filter"))
            return [](TRecord& r) { return static_cast<TBaseKontoBewegung&>(r).fSollbuchung; };
        return {};
    };
    EXPECT_TRUE(jl.FilterAvailable(2));
    EXPECT_FALSE(jl.FilterAvailable(3));
    jl.SUseFilter(2, true);
    jl.ErstelleListe();
    EXPECT_EQ(gefunden(jl), (QStringList {QStringLiteral("V2"), QStringLiteral("V3")}));
    // One load serves the whole search, however many headers it checks, and filters that are not
    // switched on are not loaded.
    EXPECT_EQ(geladen, QStringList {QStringLiteral("Journalsuche-JournalHeader-Filter")});

    // The main-movement filter needs a main movement: V4 has only a credit side.
    jl.Clear();
    // Left on, the header filter would go on excluding V1 because of its January date.
    jl.SUseFilter(2, false);
    jl.SUseFilter(4, true);
    jl.ErstelleListe();
    EXPECT_EQ(gefunden(jl), (QStringList {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3")}));
}

TEST_F(JournalSucheTest, StandardFiltersAreSavedUnderTheirNames)
{
    QStringList geloescht;
    QMap<QString, QStringList> gespeichert;
    JournalSucheFilterQuelle().Loeschen = [&](const QString& name) { geloescht << name; };
    // Each condition holds a field name, a lower and an upper bound; they are joined as
    // field=from-to to make them easy to compare.
    JournalSucheFilterQuelle().Speichern = [&](const QString& name, const QList<std::array<QString, 3>>& bedingungen) {
        for (const auto& b : bedingungen)
            gespeichert[name] << b[0] + u'=' + b[1] + u'-' + b[2];
    };
    TJournalList jl;
    jl.CreateStdFilter();
    // Every filter is deleted, including those for which no standard version is saved afterwards.
    EXPECT_EQ(geloescht.size(), TJournalList::FilterAnzahl);
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        EXPECT_TRUE(geloescht.contains(TJournalList::FilterName(i))) << i;
    EXPECT_EQ(gespeichert.value(QStringLiteral("Journalsuche-JournalHeader-Filter")),
              (QStringList {QStringLiteral("Verarbeitungsdatum=01.01.1900-31.12.2100"),
                            QStringLiteral("Verarbeitet_Von.SBenutzer.Anmeldename=*-*")}));
    EXPECT_EQ(gespeichert.value(QStringLiteral("Journalsuche-JournalZeile-Filter")),
              (QStringList {QStringLiteral("UST_Entrichtdatum=01.01.1900-31.12.2100"), QStringLiteral("Mwst_Prozent=0-100")}));
    EXPECT_EQ(gespeichert.value(QStringLiteral("Journalsuche-KontoBewegung-Filter")).size(), 4);
    // Exactly three names are saved, so the deletion leaves the remaining filters empty.
    EXPECT_EQ(gespeichert.size(), 3);
}

TEST_F(JournalSucheTest, PrintingWithoutInternalLinesHidesVouchersOfOnlyInternalLines)
{
    TJournalList jl;
    // Keeps the order in which the vouchers were inserted, so V4 stands last here.
    jl.fNachBelegdatumSortieren = false;
    jl.ErstelleListe();
    const auto gezeigt = [&] {
        QStringList r;
        // The global setting is read at each call, so the same list can be shown with and without
        // internal lines and need not be searched again.
        for (const auto& item : jl.JournalList())
            if (jl.EAInternFilter(*item))
                r << namen.value(item->JournalHeaderID());
        return r;
    };
    EXPECT_EQ(gezeigt(), (QStringList {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3"), QStringLiteral("V4")}));
    glbKeineEAInternenKB = true;
    const QStringList ohneIntern = gezeigt();
    // Reset before the comparison, since the setting is global and would otherwise carry over into
    // later tests.
    glbKeineEAInternenKB = false;
    // Only V1 and V2 book to the G/L account.
    EXPECT_EQ(ohneIntern, (QStringList {QStringLiteral("V1"), QStringLiteral("V2")}));
}

} // namespace
