// Maintenance of the report structures on a client: the kinds the basis structure gives the
// ledger accounts (as the program's start registers them with the data model), emptying every
// structure table from the main menu, and the E1a codes read into the basis structure.

#include "app/structures/EAGldBatchFunc.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGliederungHelper.h"
#include "app/structures/StdGliederungen.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>

namespace {

// Appends a sum line with the given description below parent and returns it. The kind is copied
// from the parent, so a line made under a basis is a basis line. Callers keep the pointer for
// later use but delete nothing themselves; what they hold in a unique_ptr is the root.
TEAGliederungEx* summe(TEAGliederungEx* parent, const char* bez)
{
    auto* n = new TEAGliederungEx(parent);
    n->InitAsNewSumme(parent->Art());
    n->Rec().SBezeichnung(QString::fromUtf8(bez));
    return n;
}

// Fixture with a booking client, seven further accounts and a basis laid out by hand. The int32_t
// members hold account ids, not account numbers. The node pointers are set by basis() and point
// into the tree it returns, so they are valid while that unique_ptr lives.
class EAGliederungHelperD : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal ASSERT in BuchenD::SetUp returns from that function alone. Without this check
        // the accounts would be created on a client that was not set up.
        if (HasFatalFailure())
            return;
        kasse = konto("2700");
        bank2 = konto("2810");
        kapital = konto("9000");
        // saAufwand makes an account a P&L account, which the completion puts below the expenses.
        // The three accounts above are created without a kind and land below the assets; kapital
        // stays there.
        miete = konto("7400", saAufwand);
        strom = konto("7410", saAufwand);
        lohn = konto("6000", saAufwand);
        zinsen = konto("8100", saAufwand);
    }
    // A basis: the cash in "Umlaufvermögen" below the assets, the bank in a money-account line,
    // the capital directly in the assets group, rent and power in "Raum", wages in
    // "Personal", revenue in "Umsatz" and the interest directly in the income group.
    std::unique_ptr<TEAGliederungEx> basis()
    {
        auto b = std::make_unique<TEAGliederungEx>();
        b->InitAsNewSumme(gtBasis);
        b->Rec().SBezeichnung(QStringLiteral("Basis"));
        // Creates the top groups and a line for the accounts that have none. It has to run first,
        // because the transfers below dereference the result of SearchByKontoID, and g is indexed
        // by the fixed group order: 0 assets, 2 expenses, 3 income.
        b->SucheFehlendeKonten();
        const auto g = b->Lebende();
        aktiv = g[0];
        TEAGliederungEx* umlauf = summe(aktiv, "Umlaufvermögen");
        TEAGliederungEx* geld = summe(umlauf, "Guthaben bei Kreditinstituten");
        // Replaces the GUID the line got on creation by the one that makes it a money-account
        // line. The bank below it reports sa2Geldkonto, while the cash, one level higher in the
        // enclosing sum, reports sa2Aktiva.
        geld->SetMyGUID(QStringLiteral("{EBD9B2E6-FDC6-48E5-8136-5C7A3513E5BC}"));
        b->SearchByKontoID(kasse)->TransferTo(umlauf);
        b->SearchByKontoID(bank2)->TransferTo(geld);
        raum = summe(g[2], "Raum");
        personal = summe(g[2], "Personal");
        umsatz = summe(g[3], "Umsatz");
        b->SearchByKontoID(miete)->TransferTo(raum);
        b->SearchByKontoID(strom)->TransferTo(raum);
        b->SearchByKontoID(lohn)->TransferTo(personal);
        b->SearchByKontoID(erloes)->TransferTo(umsatz);
        b->SearchByKontoID(zinsen)->TransferTo(g[3]);
        return b;
    }
    // Asks through the registered hook instead of calling EAGliederungHelper directly. No case
    // expects -1, so a missing registration shows up as a mismatch and not as a null access.
    static TSachkontoEAArt art(int32_t kontoID)
    {
        TEAGldSachkontoEAHlpBase* hlp = glbEAGldSachkontoEAHlpBase();
        return hlp ? hlp->SachkontoEAArt(kontoID) : TSachkontoEAArt(-1);
    }
    // Runs a main-menu command by its registered name. A name the table lacks fails the ASSERT
    // before the call, but that ends this helper only and the calling test goes on.
    static void befehl(const char* name)
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        b(nullptr);
    }
    int32_t kasse = 0, bank2 = 0, kapital = 0, miete = 0, strom = 0, lohn = 0, zinsen = 0;
    TEAGliederungEx *aktiv = nullptr, *raum = nullptr, *personal = nullptr, *umsatz = nullptr;
};

TEST_F(EAGliederungHelperD, TheBasisGivesEveryAccountTheKindOfItsSide)
{
    ASSERT_NE(glbEAGldSachkontoEAHlpBase(), nullptr) << "registered by the program's start";
    EXPECT_EQ(art(kasse), sa2Undefiniert) << "a client without basis";
    auto b = basis();
    // The kinds are taken from the saved basis, not from the tree in memory: before this save the
    // same query for the cash gave sa2Undefiniert.
    b->Speichern();
    // The kind comes from the sum an account stands in. The rent in "Raum" gets sa2Aufwaende,
    // whereas kapital and zinsen stand directly in a top group and stay undefined, although the
    // info text still names that group.
    struct Fall {
        int32_t konto;
        TSachkontoEAArt art;
        const char* info;
    } const faelle[] = {
        {kasse, sa2Aktiva, "Umlaufvermögen"},
        {bank2, sa2Geldkonto, "Guthaben bei Kreditinstituten"},
        {kapital, sa2Undefiniert, "Aktiv"},
        {miete, sa2Aufwaende, "Raum"},
        {lohn, sa2Aufwaende, "Personal"},
        {erloes, sa2Ertraege, "Umsatz"},
        {zinsen, sa2Undefiniert, "Ertrag"},
    };
    auto& hlp = EAGliederungHelper::GetEAGldSachkontoEAHlp();
    for (const Fall& f : faelle) {
        EXPECT_EQ(art(f.konto), f.art) << f.info;
        EXPECT_EQ(hlp.SachkontoEAInfo(f.konto), QString::fromUtf8(f.info));
    }
    EXPECT_EQ(art(999999), sa2Undefiniert) << "an account the basis does not know";

    // Moved and saved: the kind follows the saved basis.
    b->SearchByKontoID(zinsen)->TransferTo(umsatz);
    // No Clear() stands between this save and the next query, so the save itself has to make the
    // helper's map follow. The lines after it drop the map by hand and check the way back from the
    // stored rows.
    b->Speichern();
    EXPECT_EQ(art(zinsen), sa2Ertraege);

    // Read again from the stored basis after the map was dropped.
    hlp.Clear();
    EXPECT_EQ(art(zinsen), sa2Ertraege);
    EXPECT_EQ(art(bank2), sa2Geldkonto);
}

TEST_F(EAGliederungHelperD, AnAccountTwiceInTheBasisHasNoKindAndNamesBothPlaces)
{
    auto b = basis();
    // A second line of the rent below "Personal", as a basis read from an old file may have.
    auto* zweite = new TEAGliederungEx(personal);
    // Switching fIstDaten on and setting the account id turns the new sum into a second data line
    // for the rent. It stays in memory, which is enough because Load(*b) takes the tree itself.
    zweite->InitAsNewSumme(gtBasis);
    zweite->Rec().fIstDaten = true;
    zweite->Rec().fKonto_ID = miete;
    auto& hlp = EAGliederungHelper::GetEAGldSachkontoEAHlp();
    hlp.Load(*b);
    EXPECT_EQ(hlp.SachkontoEAArt(miete), sa2Undefiniert);
    EXPECT_EQ(hlp.SachkontoEAInfo(miete), QStringLiteral("Raum, Personal"));
    EXPECT_EQ(hlp.SachkontoEAArt(strom), sa2Aufwaende);
}

TEST_F(EAGliederungHelperD, BWAAllesLoeschenAsksAndThenEmptiesEveryStructureTable)
{
    ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    // The template folder is a global. The guard resets it even when an ASSERT below leaves the
    // test early.
    const auto zurueck = qScopeGuard([] { ProgImportOrdnerSTD.clear(); });
    // Created before the import so that the standard basis finds the account and can place it in
    // its depreciation line.
    const int32_t afa = konto("7000", saAufwand);
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    // Makes sure there is a format row to delete; otherwise the zero count at the end could come
    // from a table that was empty all along.
    gebucht([] {
        TBaseEAFormatierung f;
        f.Init();
        f.GetPB()->Insert();
    });
    const int zeilen = buchenDZahl<TBaseEAGliederung>();
    ASSERT_GT(zeilen, 0);
    EXPECT_EQ(art(kasse), sa2Geldkonto) << "the standard basis holds the cash in its money line";
    EXPECT_EQ(art(afa), sa2Afakonto) << "and the depreciation in its line";
    EXPECT_EQ(art(miete), sa2Aufwaende);

    ui.services.ExpectMessage(QStringLiteral("Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen?"), mrNo);
    befehl("miBWASammTestsonstigesBWAAllesLoeschen");
    EXPECT_EQ(buchenDZahl<TBaseEAGliederung>(), zeilen) << "No keeps everything";

    ui.services.ExpectMessage(QStringLiteral("Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen?"), mrYes);
    befehl("miBWASammTestsonstigesBWAAllesLoeschen");
    EXPECT_EQ(buchenDZahl<TBaseEAGliederung>(), 0);
    EXPECT_EQ(buchenDZahl<TBaseEAFormatierung>(), 0);
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(art(kasse), sa2Undefiniert) << "the kinds went with the basis";
}

// A client copied by hand still names its source's structures; the command gives every root a
// GUID of its own after the warning, and No changes nothing.
TEST_F(EAGliederungHelperD, NewRootGUIDsAreGivenOnlyAfterTheWarning)
{
    auto b = basis();
    b->Speichern();
    const QString vorher = b->MyGUID();
    const QString frage = QStringLiteral("Achtung! Nur in kopierten Mandanten ausführen! Vorher Mandant SICHERN! Fortfahren?");
    // Asks the list of stored roots and not the tree b in memory, so it shows what the command
    // wrote. An empty string means there is no basis number 1.
    const auto rootGUID = [] {
        for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
            if (r.art == gtBasis && r.nummer == 1)
                return r.guid;
        return QString();
    };
    ASSERT_EQ(rootGUID(), vorher);
    ui.services.ExpectMessage(frage, mrNo);
    befehl("miBWASammTestsonstigesRootGUIDsneuvergeben");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(rootGUID(), vorher) << "No keeps the GUIDs";
    ui.services.ExpectMessage(frage, mrYes);
    befehl("miBWASammTestsonstigesRootGUIDsneuvergeben");
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString neu = rootGUID();
    EXPECT_FALSE(neu.isEmpty());
    EXPECT_NE(neu, vorher);
    TEAGliederungEx geladen;
    // Reads the basis as stored, without the sync with a template that can follow a load.
    geladen.NoSyncAfterLoad = true;
    ASSERT_TRUE(geladen.Laden(gtBasis, 1));
    EXPECT_EQ(geladen.MyGUID(), neu);
    EXPECT_NE(geladen.SearchByKontoID(miete), nullptr) << "the lines stay";
    EXPECT_EQ(TransactionCount(), 0);
}

TEST_F(EAGliederungHelperD, E1ImportCodesTheSumsCarriesAgreeingCodesUpAndLogsConflictsAndGaps)
{
    auto b = basis();
    // Two sums without accounts get no code from the file. The one below the income stays out of
    // the expected log because its group carries 9040; the one below the expenses appears, since
    // that group ends without a code.
    summe(umsatz->Vorgaenger(), "Sonstige Erträge");
    summe(raum->Vorgaenger(), "Sonstiger Aufwand");
    b->Speichern();

    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("E1.txt"));
    // Columns are found by their header: the second import below leaves out "Bez" and still works.
    // The row with an empty code and the row for 1234 add nothing to the expected log.
    EAFormatDateiSchreiben(datei, {QStringLiteral("Bez\tKtonr\tE1a"), QStringLiteral("Miete\t7400\t9150"),
                                   QStringLiteral("Strom\t7410\t9160"), QStringLiteral("Lohn\t6000\t9170"),
                                   QStringLiteral("Umsatz\t4000\t9040"), QStringLiteral("ohne Code\t2700\t"),
                                   QStringLiteral("unbekannt\t1234\t9999")});
    ui.services.ExpectFileDialog(datei);
    // Rent and power disagree on their sum; rent and wages make the expenses disagree, which
    // leaves the root without code: its uncoded groups and the expenses' uncoded sum are gaps.
    ui.services.ExpectMessage(QStringLiteral("Konto: 7410 ParentCode9150 NewCode 9160\nBasis->Aktiv\nBasis->Passiv\n"
                                             "Basis->ausgegliedert\nBasis->Gelöschte\nAufwand->Sonstiger Aufwand\n"),
                              mrOk);
    befehl("E1Import1");

    TEAGliederungEx geladen;
    ASSERT_TRUE(geladen.Laden(gtBasis, 1));
    const auto code = [&](int32_t konto) { return geladen.SearchByKontoID(konto)->Vorgaenger()->Rec().LE1Code(); };
    EXPECT_EQ(code(miete), QStringLiteral("9150")) << "the first code stays on a conflict";
    EXPECT_EQ(code(lohn), QStringLiteral("9170"));
    EXPECT_EQ(code(erloes), QStringLiteral("9040"));
    EXPECT_EQ(code(kasse), QString());
    const auto gruppen = geladen.Lebende();
    EXPECT_EQ(gruppen[2]->Rec().LE1Code(), QString()) << "the expense sums disagree";
    EXPECT_EQ(gruppen[3]->Rec().LE1Code(), QStringLiteral("9040")) << "an uncoded sum does not disagree";
    EXPECT_EQ(geladen.Rec().LE1Code(), QString()) << "a conflict below leaves the root without code";

    // A second import starts from no codes at all.
    EAFormatDateiSchreiben(datei, {QStringLiteral("Ktonr\tE1a"), QStringLiteral("7410\t9160")});
    ui.services.ExpectFileDialog(datei);
    ui.services.ExpectMessage(QString(), mrOk);
    befehl("E1Import1");
    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtBasis, 1));
    EXPECT_EQ(wieder.SearchByKontoID(miete)->Vorgaenger()->Rec().LE1Code(), QStringLiteral("9160"));
    EXPECT_EQ(wieder.SearchByKontoID(lohn)->Vorgaenger()->Rec().LE1Code(), QString());
    EXPECT_EQ(wieder.SearchByKontoID(erloes)->Vorgaenger()->Rec().LE1Code(), QString());
    EXPECT_EQ(wieder.Rec().LE1Code(), QStringLiteral("9160")) << "the only coded group gives the root its code";
}

TEST_F(EAGliederungHelperD, ALayoutPullingInAnAssetLineOfTheBasisOrALedgerKeyFigureForbidsCostAccounting)
{
    auto b = basis();
    b->Speichern();
    auto kennzahlen = std::make_unique<TEAGliederungEx>();
    kennzahlen->InitAsNewSumme(gtKennzahlen);
    kennzahlen->Rec().SBezeichnung(QStringLiteral("Kennzahlen"));
    TEAGliederungEx* koreKz = summe(kennzahlen.get(), "nur Kore");
    koreKz->Rec().SDatenEinschraenkung_Nr(gdKore);
    summe(kennzahlen.get(), "Fibu");
    // Saved before the table below is built, because a layout line links to a structure and to its
    // lines by their record ids.
    kennzahlen->Speichern();
    TEAGliederungEx* fibuKz = kennzahlen->Lebende()[1];

    // ext names the structure or basis line pulled in and sub a line inside that structure, 0
    // standing for none. The first case climbs from "Umsatz" over the income group to the root and
    // takes its first group, the assets.
    struct Fall {
        const char* was;
        TEAGliederungExtArt art;
        int32_t ext, sub;
        bool kore;
    } const faelle[] = {
        {"an asset sum of the basis", eaaBasis, umsatz->Vorgaenger()->Vorgaenger()->Lebende()[0]->Rec().fID, 0, false},
        {"an expense sum of the basis", eaaBasis, raum->Rec().fID, 0, true},
        {"a cost-accounting key figure", eaaKennzahlen, kennzahlen->Rec().fID, koreKz->Rec().fID, true},
        {"a ledger key figure", eaaKennzahlen, kennzahlen->Rec().fID, fibuKz->Rec().fID, false},
    };
    for (const Fall& f : faelle) {
        TEAGliederungEx layout;
        layout.InitAsNewSumme(gtAuswertung);
        TEAGliederungEx* z = summe(&layout, "Zeile");
        z->Rec().SExtDatenArt_Nr(f.art);
        z->Rec().fExtEAGliederung_ID = f.ext;
        z->Rec().fExtSubEAGld_ID = f.sub;
        const TAuswertungErlaubt e = AuswertungErlaubt(layout);
        EXPECT_EQ(e.Kore, f.kore) << f.was;
        EXPECT_TRUE(e.Sachkonto) << f.was;
    }
}

} // namespace
