// The account row over a real client database: its number rules, the next-number proposal, the
// guarded removal, the search words and the snapshot cache.

#include "datamodel/records/DMandantKlKonto.h"

#include "MandantFixture.h"

#include "base/records/SSMkAccEngine.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Runs TKonto through inserts, updates, removals and look-ups and reads the results back from the
// database. The helpers store rows and hand back only the new account's ID, so tests load the row
// again by SetKeyKonto_ID and Curr before they act on it. Status 0 means a row was found and 4
// that there is none. The account cache is reached through the KontoWoPB functions, and an open
// transaction is what gives it a snapshot, so the tests of sharing call BeginTransaction before
// their first look-up. The cache and the KontoNeuesPersonenkonto hook are state beyond a single
// account, and TearDown resets both.
class Konto : public MandantFixture {
protected:
    void TearDown() override
    {
        // Both resets come before the base class tears down. A test that leaves early, say by an
        // exception from Insert, would otherwise leave the hook holding a lambda whose captured
        // locals are gone.
        ClearKtoSnapshotList();
        KontoNeuesPersonenkonto = nullptr;
        MandantFixture::TearDown();
    }

    // A G/L account with its account row (written as the G/L account's own insert would).
    static int32_t sachkonto(const QString& nr, const QString& bezeichnung = QStringLiteral("Kassa"))
    {
        // The G/L account goes in first because the account row stores its ID. The matchcode is
        // derived from the number, so 2700 gets MC2700, which the search word test looks up.
        auto sk = qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& s) {
            s.SKtonr(nr);
            s.SBezeichnung(bezeichnung);
            s.SMatchcode(QStringLiteral("MC") + nr);
        });
        // Returns the ID of the account row, not of the G/L account. A test that needs the latter
        // has to read fSachkonto_ID.
        return konto(nr, kaSachkonto, sk->fID);
    }
    // Inserts through TKonto itself, so the checks and additions tied to its insert take part.
    // sachkontoID 0 means that no G/L account is linked.
    static int32_t konto(const QString& nr, TKontoart art, int32_t sachkontoID = 0)
    {
        TKonto k;
        k.Init();
        k.SKtonr(nr);
        k.SKontoart_Nr(art);
        k.fSachkonto_ID = sachkontoID;
        k.GetPB()->Insert();
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function returning
        // void. On a failure the caller still gets an ID, and the message names the number.
        EXPECT_EQ(k.GetPB()->status(), 0) << nr.toStdString();
        return k.fID;
    }
    // Asks for one exact pair of word and account. A missing pair ends in status 4, which the
    // filter admits, and the method then returns false.
    static bool suchwort(int32_t kontoID, const QString& wort)
    {
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyMatchcodeKontoID(wort, kontoID);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0;
    }
};

// Only a number made up entirely of zeros is refused: A0 has a letter and 0010 has a 1. The empty
// number passes, so the rule needs at least one character to apply.
TEST_F(Konto, AnAllZeroNumberIsRefused)
{
    const struct {
        const char* nr;
        bool erlaubt;
    } faelle[] = {{"0000", false}, {"0", false}, {"A0", true}, {"", true}, {"0010", true}};
    for (const auto& f : faelle) {
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromUtf8(f.nr));
        k.SKontoart_Nr(kaLieferantenkonto);
        if (f.erlaubt) {
            EXPECT_NO_THROW(k.GetPB()->Insert()) << f.nr;
            continue;
        }
        // Caught by hand instead of with EXPECT_THROW because the text is compared too, with the
        // refused number put in for %1. ADD_FAILURE is reached only when Insert lets the number
        // through.
        try {
            k.GetPB()->Insert();
            ADD_FAILURE() << f.nr;
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Konto kann nicht mit der Kontonummer %1 angelegt werden!").arg(f.nr));
        }
    }
}

TEST_F(Konto, NextNumberContinuesTheHighestNumberOfItsKind)
{
    // With no customer account stored the proposal starts at 1.
    EXPECT_EQ(TKonto::NaechsteKtonr(kaKundenkonto), QStringLiteral("1"));
    // The higher number is stored first. Continuing the last insert would propose 1003, while
    // continuing the highest number gives 1010.
    konto(QStringLiteral("1009"), kaKundenkonto);
    konto(QStringLiteral("1002"), kaKundenkonto);
    // This number is above both customer numbers, so a search that ignored the kind would propose
    // 20001 for customers as well.
    konto(QStringLiteral("20000"), kaLieferantenkonto);
    EXPECT_EQ(TKonto::NaechsteKtonr(kaKundenkonto), QStringLiteral("1010"));
    EXPECT_EQ(TKonto::NaechsteKtonr(kaLieferantenkonto), QStringLiteral("20001"));
    // No G/L account yet: the vendors' numbers are not continued.
    EXPECT_EQ(TKonto::NaechsteKtonr(kaSachkonto), QStringLiteral("1"));
}

TEST_F(Konto, AddressIsTakenFromTheCustomerOrVendor)
{
    TKonto k;
    k.Init();
    k.SKtonr(QStringLiteral("300"));
    k.SKontoart_Nr(kaLieferantenkonto);
    // Only the vendor's address is set, and fAdresse_ID is left alone. The value 77 can therefore
    // reach it only through the insert.
    k.fLieferant_Adresse_ID = 77;
    k.GetPB()->Insert();
    EXPECT_EQ(int32_t(k.fAdresse_ID), 77);
}

TEST_F(Konto, NewCustomerAccountOfAnAreaCallsTheJournalCorrection)
{
    std::vector<std::pair<int32_t, int32_t>> aufrufe;
    // Records the account's ID at the moment of the call. The comparison with k.fID at the end
    // shows that the ID is already assigned when the hook runs.
    KontoNeuesPersonenkonto = [&](TKonto& k, int32_t bereich) { aufrufe.emplace_back(int32_t(k.fID), bereich); };
    // The customer has to exist before its account is inserted: the area 7 stands only here, and
    // the account leads to it through the shared address ID 601.
    qktest::MandantTestDb::Insert<TBaseKunde>([](TBaseKunde& c) {
        c.fAdresse_ID = 601;
        c.fBereich_ID = 7;
    });
    TKonto k;
    k.Init();
    k.SKtonr(QStringLiteral("10100"));
    k.SKontoart_Nr(kaKundenkonto);
    k.fKunde_Adresse_ID = 601;
    k.GetPB()->Insert();
    // These two inserts must not reach the hook: the first is a G/L account, the second a customer
    // account without a customer address. The count of calls therefore stays at 1.
    sachkonto(QStringLiteral("2900"));
    konto(QStringLiteral("10200"), kaKundenkonto);
    // Detached before the assertion, which may end the test while the lambda still refers to the
    // local vector.
    KontoNeuesPersonenkonto = nullptr;
    ASSERT_EQ(aufrufe.size(), 1u) << "G/L accounts and accounts without owner skip the service";
    EXPECT_EQ(aufrufe[0], std::make_pair(int32_t(k.fID), 7));
}

// Words come back in upper case without fillers: GmbH, &, co and und drop out, and so does the
// house number 12. The ß stays as it is instead of becoming SS, and of the characters in [ANSPR.]
// only the dot is lost.
TEST_F(Konto, SearchWordsKeepOnlyRealWords)
{
    const struct {
        const char* text;
        // Passed as the second argument of McString_. It decides on words like Weg, which is kept
        // when the text is a name and dropped when it is not.
        bool name;
        QStringList woerter;
    } faelle[] = {
        {"Huber GmbH & co", true, {QStringLiteral("HUBER")}},
        {"@X", true, {QStringLiteral("@X")}},
        {"Weg", true, {QStringLiteral("WEG")}},
        {"Weg", false, {}},
        {"Hauptstraße 12", false, {QStringLiteral("HAUPTSTRAßE")}},
        {"Huber[ANSPR.]", false, {QStringLiteral("HUBER[ANSPR]")}},
        {"Müller und Söhne", true, {QStringLiteral("MÜLLER"), QStringLiteral("SÖHNE")}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TKonto::McString_(QString::fromUtf8(f.text), f.name), f.woerter) << f.text;
}

TEST_F(Konto, GLAccountRowGetsItsSearchWordsAndRenumberingReplacesTheNumberRow)
{
    // Gives four search rows: the number 2700, the matchcode MC2700, and KASSA and FILIALE from
    // the two words of the description.
    const int32_t id = sachkonto(QStringLiteral("2700"), QStringLiteral("Kassa Filiale"));
    EXPECT_TRUE(suchwort(id, QStringLiteral("2700")));
    EXPECT_TRUE(suchwort(id, QStringLiteral("MC2700")));
    EXPECT_TRUE(suchwort(id, QStringLiteral("KASSA")));
    EXPECT_TRUE(suchwort(id, QStringLiteral("FILIALE")));
    EXPECT_EQ(suchwortZeilen(id), 4);

    TKonto k;
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    k.SKtonr(QStringLiteral("2710"));
    k.GetPB()->Update();
    // Brings the search rows in line with the number just stored. The count of 4 afterwards shows
    // that the row for 2700 was replaced and no fifth one added for 2710.
    k.McUpdate(false);
    EXPECT_FALSE(suchwort(id, QStringLiteral("2700")));
    EXPECT_TRUE(suchwort(id, QStringLiteral("2710")));
    EXPECT_EQ(suchwortZeilen(id), 4);
}

TEST_F(Konto, RemovalNeedsZeroOpeningBalancesUnlessAutomatic)
{
    const int32_t id = sachkonto(QStringLiteral("4711"));
    const int worte = suchwortZeilen(id);
    // Without search rows at the start, the later check that the refusal keeps them would prove
    // nothing.
    ASSERT_GT(worte, 0);
    auto sj = qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = id;
        s.fBuchungsjahr_ID = 1;
        // A single cent, entered by hand, is already enough to block the removal.
        s.fEB = Currency::FromString(QStringLiteral("0.01"));
        s.fEB_Automatisch = false;
    });
    TKonto k;
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    try {
        k.GetPB()->Remove();
        ADD_FAILURE() << "removed with an opening balance";
    } catch (const ERIViolation& e) {
        // Only the end of the message is compared; what precedes it is left open.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" kann nicht gelöscht werden! EB muss in allen Jahren 0 sein!")))
            << e.Message().toStdString();
    }
    EXPECT_EQ(suchwortZeilen(id), worte) << "the refused removal keeps the search rows";
    // The flag must be false once the removal has been refused, so that it does not stay set
    // beyond the failed attempt.
    EXPECT_FALSE(SaldenDatenLoeschen);

    // The amount stays at 0.01 and only the flag changes, so the removal that now succeeds depends
    // on the balance being automatic, not on its being zero.
    sj->fEB_Automatisch = true;
    sj->GetPB()->Update();
    // The account is positioned and read again before the second attempt, as k last went through a
    // removal that threw.
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    k.GetPB()->Remove();
    EXPECT_EQ(k.GetPB()->status(), 0);
    EXPECT_EQ(suchwortZeilen(id), 0);
    TBaseSaldoJahr weg;
    // Status 4 is the expected result here, so it is admitted before the read.
    weg.GetPB()->SetStatusFilter({4});
    weg.SetKeyID(sj->fID);
    weg.GetPB()->Curr();
    EXPECT_EQ(weg.GetPB()->status(), 4) << "the year balance goes with the account";
}

// An account with postings cannot go: its search words and its hand-entered opening balance stay,
// and the caller's earlier writes in the same transaction too.
TEST_F(Konto, ARefusedRemovalLosesNothingAndKeepsTheCallersTransaction)
{
    const int32_t id = sachkonto(QStringLiteral("4712"));
    const int worte = suchwortZeilen(id);
    ASSERT_GT(worte, 0);
    auto sj = qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = id;
        s.fBuchungsjahr_ID = 1;
        s.fEB = Currency::FromString(QStringLiteral("100"));
        s.fEB_Automatisch = false;
    });
    qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fKonto_ID = id; });
    // Opened after the set-up, so the account 4713 is the only write made in this transaction
    // before the removal is tried.
    BeginTransaction();
    const int32_t frueher = sachkonto(QStringLiteral("4713"));
    TKonto k;
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    EXPECT_THROW(k.GetPB()->Remove(), ERIViolation);
    // Exactly the caller's transaction is still open: the refusal neither closed it nor left a
    // further one behind.
    EXPECT_EQ(TransactionCount(), 1);
    // Ended before the checks, so they see what remains after the commit, not the state inside the
    // transaction.
    EndTransaction();
    EXPECT_EQ(suchwortZeilen(id), worte) << "the search words went before the refusal";
    // Read through a new object, because sj would only show the values it already holds in memory.
    TBaseSaldoJahr eb;
    eb.GetPB()->SetStatusFilter({4});
    eb.SetKeyID(sj->fID);
    eb.GetPB()->Curr();
    ASSERT_EQ(eb.GetPB()->status(), 0) << "the opening balance went before the refusal";
    EXPECT_EQ(Currency(eb.fEB), Currency::FromString(QStringLiteral("100")));
    TBaseKonto weiter;
    weiter.GetPB()->SetStatusFilter({4});
    weiter.SetKeyKonto_ID(frueher);
    weiter.GetPB()->Curr();
    EXPECT_EQ(weiter.GetPB()->status(), 0) << "the caller's earlier write is kept";
}

TEST_F(Konto, GLAccountBudgetBlocksRemoval)
{
    const int32_t id = sachkonto(QStringLiteral("5000"));
    // One month with a budget is enough. No opening balance is stored, so the refusal can be put
    // down to the budget.
    qktest::MandantTestDb::Insert<TBaseSaldoMonat>([&](TBaseSaldoMonat& s) {
        s.fKonto_ID = id;
        s.fJahr = 2026;
        s.fMonat = 3;
        s.fBudget_2 = Currency::FromString(QStringLiteral("10"));
    });
    TKonto k;
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    try {
        k.GetPB()->Remove();
        ADD_FAILURE() << "removed with a budget";
    } catch (const ERIViolation& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Budget muss in allen Jahren 0 sein!"))) << e.Message().toStdString();
    }
}

TEST_F(Konto, CollectiveAccountMustBeAGLAccountWithoutOpeningBalance)
{
    // The customer account has no balance at all, so its kind alone must lead to the refusal.
    const int32_t kunde = konto(QStringLiteral("10000"), kaKundenkonto);
    TKonto k;
    k.SetKeyKonto_ID(kunde);
    k.GetPB()->Curr();
    try {
        k.CheckIstAlsSammelkontoErlaubt();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nur Sachkonten können Sammelkonto sein (")));
    }
    const int32_t sach = sachkonto(QStringLiteral("2000"));
    k.SetKeyKonto_ID(sach);
    k.GetPB()->Curr();
    EXPECT_NO_THROW(k.CheckIstAlsSammelkontoErlaubt());
    qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = sach;
        s.fBuchungsjahr_ID = 1;
        // Only the euro amount is given a value; fEB is not set. The euro field must therefore
        // count by itself.
        s.fEB_Euro = Currency::FromString(QStringLiteral("5"));
    });
    try {
        // k was loaded before the balance was written and is not read again. The check has to look
        // up the year balances at the time of the call.
        k.CheckIstAlsSammelkontoErlaubt();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(") muss der EB 0,00 sein!"))) << e.Message().toStdString();
    }
}

TEST_F(Konto, CacheReadsAgainOutsideASnapshot)
{
    const int32_t id = sachkonto(QStringLiteral("3000"));
    // No transaction is open here. The pointer is used before the next look-up, as this test
    // relies on no lifetime beyond that.
    TKonto* a = KontoWoPB(QStringLiteral("3000"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(int32_t(a->fID), id);
    EXPECT_EQ(KontoWoPB(QStringLiteral("9999")), nullptr);
    EXPECT_EQ(KontoWoPBID(id)->LKtonr(), QStringLiteral("3000"));
}

TEST_F(Konto, CacheInsideASnapshotSharesObjectsAndEvictsTheOldest)
{
    const int32_t sach = sachkonto(QStringLiteral("3100"));
    // This account has no G/L account, so its fSachkonto_ID is 0. It is the row that a look-up for
    // G/L account 0 could wrongly find.
    konto(QStringLiteral("10001"), kaKundenkonto);
    // Needed for the ID of the G/L account, since sachkonto returns only that of the account row.
    TBaseKonto gl;
    gl.SetKeyKonto_ID(sach);
    gl.GetPB()->Curr();
    BeginTransaction();
    TKonto* a = KontoWoPB(QStringLiteral("3100"));
    ASSERT_NE(a, nullptr);
    // Compares pointers, not contents: look-ups by number, ID and G/L account must share one
    // object within the snapshot.
    EXPECT_EQ(KontoWoPBID(sach), a);
    EXPECT_EQ(KontoWoPBSachkontoID(gl.fSachkonto_ID), a);
    EXPECT_EQ(KontoWoPB(QStringLiteral("nix")), nullptr);
    EXPECT_EQ(KontoWoPBSachkontoID(0), nullptr) << "a customer account never enters the G/L index";
    // 200 numbers in all fill the index: the 201st distinct number evicts the oldest, 3100.
    for (int i = 0; i < 198; ++i)
        KontoWoPB(QStringLiteral("X%1").arg(i));
    // The index holds 3100, nix and X0 to X197, which makes 200. Asking for nix again adds no
    // number and evicts nothing; only Y is the 201st.
    EXPECT_EQ(KontoWoPB(QStringLiteral("nix")), nullptr);
    KontoWoPB(QStringLiteral("Y"));
    // A result stays readable until the snapshot changes, also after its entry was pushed out.
    EXPECT_EQ(a->LKtonr(), QStringLiteral("3100"));
    // The entry for 3100 has been pushed out by now, yet the account must still be found by ID.
    // Whether it is the same object as a is left open.
    TKonto* b = KontoWoPBID(sach);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LKtonr(), QStringLiteral("3100"));
    AbortTransaction();
}

// Inside one snapshot an account written after a look-up that found none is found by the next
// look-up, by number, id and G/L account; an account found before stays the same object.
TEST_F(Konto, CacheInsideASnapshotFindsAnAccountWrittenAfterALookUpFoundNone)
{
    sachkonto(QStringLiteral("3100"));
    BeginTransaction();
    TKonto* vorher = KontoWoPB(QStringLiteral("3100"));
    ASSERT_NE(vorher, nullptr);
    // The miss is made on purpose before the account exists, to see that it is not kept as the
    // answer for the rest of the snapshot.
    EXPECT_EQ(KontoWoPB(QStringLiteral("3200")), nullptr);
    // Stored as TBaseSachkonto without an account row, so the G/L index can be asked at a point
    // where it has nothing to return.
    auto sk = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& s) { s.SKtonr(QStringLiteral("3200")); });
    EXPECT_EQ(KontoWoPBSachkontoID(sk->fID), nullptr) << "the G/L account has no account row yet";
    const int32_t id = konto(QStringLiteral("3200"), kaSachkonto, sk->fID);
    // The three look-ups run while the list is built, before the first check in the body. Each
    // index has had or could have had its own miss, so each is asked.
    for (TKonto* k : {KontoWoPB(QStringLiteral("3200")), KontoWoPBID(id), KontoWoPBSachkontoID(sk->fID)}) {
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(int32_t(k->fID), id);
    }
    // The write in between must not discard objects already handed out, because callers may still
    // hold such a pointer.
    EXPECT_EQ(KontoWoPB(QStringLiteral("3100")), vorher);
    EXPECT_EQ(KontoWoPB(QStringLiteral("3300")), nullptr);
    AbortTransaction();
}

// Every range of the account holds exactly the account's own rows, in any of its indexes, and the
// open-only ranges leave paid rows out.
TEST_F(Konto, RangesHoldOnlyTheAccountsOwnRows)
{
    const int32_t eigen = konto(QStringLiteral("20001"), kaKundenkonto);
    const int32_t fremd = konto(QStringLiteral("20002"), kaKundenkonto);
    const int32_t ohne = konto(QStringLiteral("20003"), kaKundenkonto);
    // Runs on across both accounts: the first gets N1 and N2 on 1 and 2 January, the second N3 and
    // N4 on the 3rd and 4th. A range without an upper bound could run from one account into the
    // other.
    int n = 0;
    // Two rows per account, the second paid where the table knows a paid state.
    for (int32_t k : {eigen, fremd})
        for (int i = 0; i < 2; ++i) {
            const QString nr = QStringLiteral("N%1").arg(++n);
            qktest::MandantTestDb::Insert<TBaseEAOPHeader>([&](TBaseEAOPHeader& r) {
                r.fKonto_ID = k;
                r.SArt_Nr(i == 0 ? faRechnung : faKeine);
                r.SDatum(datum(2024, 1, n));
                r.SNummer(nr);
                // Only the second header of each account is paid, which is why the two open-only
                // ranges expect 1 row and the full ones 2.
                r.fBezahlt = i == 1;
            });
            qktest::MandantTestDb::Insert<TBaseEAOPBewegung>([&](TBaseEAOPBewegung& r) {
                r.fHauptkonto_ID = k;
                r.SBelegdatum(datum(2024, 1, n));
                r.SBelegnummer(nr);
                r.fPosIndex = n;
            });
            qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& r) {
                r.fKonto_ID = k;
                // P0 and P1 occur in both accounts, so the project number cannot tell their rows
                // apart; the account ID has to.
                r.SProjektnummer(QStringLiteral("P%1").arg(i));
                r.SOP_Nummer(nr);
                r.SOP_Datum(datum(2024, 1, n));
            });
            qktest::MandantTestDb::Insert<TBaseProjekt>([&](TBaseProjekt& r) {
                r.fKonto_ID = k;
                r.SNummer(nr);
                r.SBezeichnung(QStringLiteral("Projekt ") + nr);
            });
            qktest::MandantTestDb::Insert<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& r) {
                r.fKonto_ID = k;
                r.fZahlungsverkehr_ID = n;
            });
        }

    // Pairs a range with the function that reads the owner from its rows. The owner needs its own
    // function because the field differs by table, such as fHauptkonto_ID for the EAOP movements.
    struct Fall {
        const char* name;
        std::function<TRecord*(TKonto&)> range;
        std::function<int32_t(TRecord*)> kontoVon;
        int erwartet;
    };
    // The cast is unchecked, so a reader may only be paired with a range that returns this record
    // type.
    auto ea = [](TRecord* r) { return int32_t(static_cast<TBaseEAOPHeader*>(r)->fKonto_ID); };
    auto op = [](TRecord* r) { return int32_t(static_cast<TBaseOPHeader*>(r)->fKonto_ID); };
    auto pr = [](TRecord* r) { return int32_t(static_cast<TBaseProjekt*>(r)->fKonto_ID); };
    const Fall faelle[] = {
        {"EAOPHeader_Alle_Konto_Datum", [](TKonto& k) { return k.LEAOPHeader_Alle_Konto_Datum(); }, ea, 2},
        {"EAOPHeader_Alle_Konto_Nummer", [](TKonto& k) { return k.LEAOPHeader_Alle_Konto_Nummer(); }, ea, 2},
        {"EAOPHeader_Offen_Konto_Datum", [](TKonto& k) { return k.LEAOPHeader_Offen_Konto_Datum(); }, ea, 1},
        {"EAOPHeader_Offen_Konto_Nummer", [](TKonto& k) { return k.LEAOPHeader_Offen_Konto_Nummer(); }, ea, 1},
        {"EAOPBewegungenH_Hauptkonto", [](TKonto& k) { return k.LEAOPBewegungenH_Hauptkonto(); },
         [](TRecord* r) { return int32_t(static_cast<TBaseEAOPBewegung*>(r)->fHauptkonto_ID); }, 2},
        {"OP_Header_Projektnummer_OP_Nummer_OP_Datum",
         [](TKonto& k) { return k.LOP_Header_Projektnummer_OP_Nummer_OP_Datum(); }, op, 2},
        {"Projekte_Nummer", [](TKonto& k) { return k.LProjekte_Nummer(); }, pr, 2},
        {"Projekte_Bezeichnung", [](TKonto& k) { return k.LProjekte_Bezeichnung(); }, pr, 2},
        {"ZahlungsverkehrZeilen_Drucken", [](TKonto& k) { return k.LZahlungsverkehrZeilen_Drucken(); },
         [](TRecord* r) { return int32_t(static_cast<TBaseZahlungsverkehrZeile*>(r)->fKonto_ID); }, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (int32_t id : {eigen, fremd}) {
            TKonto k;
            k.SetKeyKonto_ID(id);
            k.GetPB()->Curr();
            ASSERT_EQ(k.GetPB()->status(), 0);
            TRecord* r = f.range(k);
            ASSERT_NE(r, nullptr);
            int zeilen = 0;
            // The range arrives positioned on its first row, so the loop checks before it calls
            // Next and ends on the first status other than 0.
            for (; r->GetPB()->status() == 0; r->GetPB()->Next()) {
                EXPECT_EQ(f.kontoVon(r), id);
                ++zeilen;
            }
            // The check in the loop finds foreign rows; the count finds missing ones.
            EXPECT_EQ(zeilen, f.erwartet);
        }
        // For an account without rows a range returns nullptr, not a record with an error status.
        // Callers must test the pointer before they read the status.
        TKonto leer;
        leer.SetKeyKonto_ID(ohne);
        leer.GetPB()->Curr();
        EXPECT_EQ(f.range(leer), nullptr);
    }
}

} // namespace
