// Structure keys and cost master data over a real client database: outline numbering, roots,
// sums, copies of whole structures, short names, the clean-up of empty cost balances on removal
// and the cost types that mirror expense G/L accounts.

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/values/CTypInfo.h"

#include "EnumHelfer.h"
#include "MandantFixture.h"

#include <map>
#include <memory>

namespace {

// Tests structure nodes, cost centres, cost objects and cost types through the database, with
// small trees and master records built by the helpers below. knoten, sachkonto and zuordnen build
// a tree with accounts assigned to it, saldo adds month balances, and zeilen counts what a step
// has left in a table. Two global hooks, for account balances and for archive relations, are
// replaced by some tests and put back in TearDown. Refused operations are run through fehler,
// which turns the exception into its message.
class Kore : public MandantFixture {
protected:
    // Both hooks are remembered while the fixture is built, before a test body can replace them.
    const std::function<void(TRecord*)> m_archivStandard = BelegArchivRelationDeleteByRecord;
    const std::function<Currency(int32_t)> koreSaldoStandard = GliederschluesselKontoSaldoInl;
    void TearDown() override
    {
        // The tests install lambdas that capture their local variables by reference. Those are
        // gone by now, so the hooks must be put back before anything else can call them.
        GliederschluesselKontoSaldoInl = koreSaldoStandard;
        BelegArchivRelationDeleteByRecord = m_archivStandard;
        // The company record and the account snapshots are held outside the fixture and would
        // otherwise carry over into the next test.
        FreeFirmenStamm();
        ClearKtoSnapshotList();
        MandantFixture::TearDown();
    }

    static std::unique_ptr<TGliederschluessel> knoten(TGliederkopfart art, int32_t vorgaenger, const char* name,
                                                      int32_t rootCode = 0)
    {
        auto g = std::make_unique<TGliederschluessel>();
        g->Init();
        g->SArt_Nr(art);
        g->fVorgaenger = vorgaenger;
        g->fRootCode = rootCode;
        g->SKurzbezeichnung(QString::fromUtf8(name));
        g->SBezeichnung(QString::fromUtf8(name));
        // The node is inserted first and updated afterwards, because root and sub-root may have to
        // hold its own ID.
        g->GetPB()->Insert();
        EXPECT_EQ(g->GetPB()->status(), 0);
        if (vorgaenger == 0) {
            // A node without predecessor is its own root and its own sub-root.
            g->fRoot = g->fSubRoot = g->fID;
            g->GetPB()->Update();
        } else {
            // The predecessor is read from the database, so it must have been stored, with its
            // root set, before a child is created.
            TBaseGliederschluessel v;
            v.SetKeyID(vorgaenger);
            v.GetPB()->Curr();
            g->fRoot = v.fRoot;
            // The sub-root is the first-level node of the branch. With root 1, A 2 below it and B
            // 3 below A, A gets sub-root 2 as its own, and B takes over 2 from A.
            g->fSubRoot = v.fVorgaenger == 0 ? g->fID : v.fSubRoot;
            g->GetPB()->Update();
        }
        return g;
    }

    static std::unique_ptr<TSachkonto> sachkonto(const char* nr, TSachkontoart art)
    {
        auto sk = std::make_unique<TSachkonto>();
        sk->Init();
        sk->SKtonr(QString::fromLatin1(nr));
        // Number and matchcode are linked on purpose: account 7100 gets "mc7100", which a later
        // test finds again as the short name of a cost type.
        sk->SMatchcode(QStringLiteral("mc") + QString::fromLatin1(nr));
        sk->SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
        sk->SArt_Nr(art);
        sk->SMwst_Art_Nr(maKeine);
        sk->GetPB()->Insert();
        EXPECT_EQ(sk->GetPB()->status(), 0);
        return sk;
    }

    static void zuordnen(const TGliederschluessel& g, const TSachkonto& sk, TGliederschlArt art)
    {
        qktest::MandantTestDb::Insert<TBaseSachkontoGliederung>([&](TBaseSachkontoGliederung& z) {
            // Node, root and sub-root are copied as they stand in g now. The node must therefore
            // have come through knoten completely before an account is assigned to it.
            z.fGliederschl_ID = g.fID;
            z.fGliederschl_Root = g.fRoot;
            z.fGliederschl_SubRoot = g.fSubRoot;
            z.fSachkonto_ID = sk.fID;
            z.SGliederschl_Art_Nr(art);
        });
    }

    // rec on the first row of the key set into it; false when there is none.
    static bool erster(TRecord& rec)
    {
        rec.GetPB()->SetStatusFilter({4, 9});
        return RecFirstOfKey(&rec) != nullptr;
    }

    static int zeilen(TRecord& rec)
    {
        rec.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        // First starts over on each call, so a test can count with the same record object again
        // after a change.
        for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
            ++n;
        return n;
    }

    static std::unique_ptr<TBaseKoreSaldoMonat> saldo(int32_t koart, int32_t kst, int16_t monat, Currency wert)
    {
        return qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([&](TBaseKoreSaldoMonat& s) {
            s.fKoart_ID = koart;
            s.fKst_ID = kst;
            s.fJahr = 2024;
            s.fMonat = monat;
            // A single field takes the value: one field that is not zero must be enough to keep a
            // balance from counting as empty.
            s.fMenge_UV = wert;
        });
    }

    static QString fehler(const std::function<void()>& f)
    {
        // An empty result means that f ran through. Just Exception is caught; anything else
        // escapes and fails the test.
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
};

TEST_F(Kore, OutlineNumbersInEveryFormat)
{
    // Roman numbers drop the hundreds: 104 gives IV, like 4. Letters count without a zero digit:
    // 26 is z, 27 = 26 + 1 is aa, 52 = 26 + 26 is az, 53 = 2 * 26 + 1 is ba, 702 = 26 * 26 + 26 is
    // zz, and 703 needs a third letter. The value 0 gives an empty text in both.
    struct Fall {
        TGliederungsNumFormat format;
        int wert;
        const char* text;
    } faelle[] = {
        {gfRoemisch, 4, "IV"},   {gfRoemisch, 14, "XIV"}, {gfRoemisch, 90, "XC"},  {gfRoemisch, 104, "IV"},
        {gfRoemisch, 49, "XLIX"}, {gfRoemisch, 0, ""},     {gfAlfa_K, 1, "a"},      {gfAlfa_K, 26, "z"},
        {gfAlfa_K, 27, "aa"},    {gfAlfa_K, 52, "az"},    {gfAlfa_K, 53, "ba"},    {gfAlfa_K, 702, "zz"},
        {gfAlfa_K, 703, "aaa"},  {gfAlfa_K, 0, ""},       {gfAlfa_G, 28, "AB"},    {gfNumerisch, 12, "12"},
        {gfKeine, 12, ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TGliederschluessel::FormatWert(f.format, f.wert), QString::fromLatin1(f.text))
            << int(f.format) << " " << f.wert;
}

TEST_F(Kore, LevelsCarryTheirFormatAndDelimiter)
{
    TGliederschluessel g;
    g.Init();
    // The point comes from Init: no delimiter has been set yet.
    EXPECT_EQ(g.LFormatDel00(), QStringLiteral("."));
    EXPECT_EQ(g.LFormatDel09(), QStringLiteral("."));
    g.SFormat00_Nr(gfRoemisch);
    g.SFormat01_Nr(gfAlfa_K);
    g.SFormat02_Nr(gfNumerisch);
    g.SFormatDel02(QStringLiteral(")"));
    g.SFormat09_Nr(gfAlfa_G);
    EXPECT_EQ(g.FormatOne(0, 3, true), QStringLiteral("III."));
    EXPECT_EQ(g.FormatOne(2, 7, true), QStringLiteral("7)"));
    EXPECT_EQ(g.FormatOne(2, 7, false), QStringLiteral("7"));
    EXPECT_EQ(g.FormatOne(12, 2, false), QStringLiteral("B")) << "deeper levels use level 9";
    // Level 5 still has its point as delimiter, but without a format the whole part stays empty.
    EXPECT_EQ(g.FormatOne(5, 2, true), QString()) << "no format, no delimiter";
    // The first entry is left out: 99 appears nowhere. The following ones start at level 0, so 1
    // becomes I, 2 becomes b and 3 stays 3. A list of one entry therefore gives an empty text.
    EXPECT_EQ(g.FormatMany({99, 1, 2, 3}), QStringLiteral("I.b.3."));
    EXPECT_EQ(g.FormatMany({5}), QString());
    EXPECT_EQ(g.FormatMany({}), QString());
}

TEST_F(Kore, ANodeWithoutPredecessorIsARoot)
{
    auto root = knoten(gkBilanz, 0, "Aktiva", 1);
    // knoten never sets fIstRoot; writing the record works it out from fVorgaenger.
    EXPECT_TRUE(root->fIstRoot);
    auto zweite = knoten(gkBilanz, 0, "Passiva", 2);
    EXPECT_TRUE(zweite->fIstRoot);
    zweite->fVorgaenger = root->fID;
    zweite->GetPB()->Update();
    // Read through a separate record, so that the stored flag is checked and not the one in
    // zweite.
    TBaseGliederschluessel r;
    r.SetKeyID(zweite->fID);
    r.GetPB()->Curr();
    EXPECT_FALSE(r.fIstRoot);
}

TEST_F(Kore, IdentityTextNamesKindNamesAndCodes)
{
    auto g = knoten(gkSuKtr, 0, "Projekte", 4);
    // knoten gives both names the same text, and it is shown once. As soon as the long name
    // differs, both appear.
    EXPECT_EQ(g->IdText(), QStringLiteral("Summenkostenträgergliederung Projekte Code: 4 ID: %1").arg(int32_t(g->fID)));
    g->SBezeichnung(QStringLiteral("Alle Projekte"));
    EXPECT_EQ(g->IdText(),
              QStringLiteral("Summenkostenträgergliederung Projekte Alle Projekte Code: 4 ID: %1").arg(g->fID));
}

TEST_F(Kore, LastCodeIsTheHighestRootCodeOfTheKind)
{
    auto bilanz = knoten(gkBilanz, 0, "B", 3);
    EXPECT_EQ(bilanz->LastCode(), 3);
    // Never inserted: LastCode needs just the kind from the object and takes the codes from the
    // database.
    TGliederschluessel leer;
    leer.Init();
    leer.SArt_Nr(gkGuV);
    EXPECT_EQ(leer.LastCode(), 0) << "no P&L roots yet";
    knoten(gkBilanz, 0, "B2", 7);
    knoten(gkBilanz, bilanz->fID, "Kind", 50); // not a root: does not count
    knoten(gkKennzahlen, 0, "K", 90);
    // bilanz itself has code 3, and the 7 comes from the other root of its kind. The child's 50
    // and the 90 of another kind are passed over.
    EXPECT_EQ(bilanz->LastCode(), 7);
    EXPECT_EQ(leer.LastCode(), 0);
}

TEST_F(Kore, DepthCountsPredecessorsAndStopsAtACycle)
{
    auto a = knoten(gkGuV, 0, "A", 1);
    auto b = knoten(gkGuV, a->fID, "B");
    auto c = knoten(gkGuV, b->fID, "C");
    EXPECT_EQ(a->LAktGliederungsTiefe(), 0);
    EXPECT_EQ(c->LAktGliederungsTiefe(), 2);
    // Closes the ring A, C, B, A. Depth, sum and copy each have to end in an exception here
    // instead of running round for ever.
    a->fVorgaenger = c->fID;
    a->GetPB()->Update();
    EXPECT_FALSE(fehler([&] { c->LAktGliederungsTiefe(); }).isEmpty());
    EXPECT_FALSE(fehler([&] { TGliederschluessel::GetAktSumme(*b); }).isEmpty());
    EXPECT_FALSE(fehler([&] { b->Kopieren(); }).isEmpty());
}

TEST_F(Kore, SumsFollowTheAssignmentKindAndTheSignOfTheAccount)
{
    auto root = knoten(gkBilanz, 0, "Bilanz", 1);
    auto kind = knoten(gkBilanz, root->fID, "Kind");
    auto bestandPlus = sachkonto("2000", saBestand);
    auto bestandMinus = sachkonto("2001", saBestand);
    auto aufwand = sachkonto("7000", saAufwand);
    // Keyed by the ID of the Konto record that belongs to the G/L account, since that is what the
    // balance hook is called with.
    std::map<int32_t, Currency> salden;
    salden[KontoWoPBSachkontoID(bestandPlus->fID)->fID] = Currency(100);
    salden[KontoWoPBSachkontoID(bestandMinus->fID)->fID] = Currency(-30);
    salden[KontoWoPBSachkontoID(aufwand->fID)->fID] = Currency(50);
    ClearKtoSnapshotList();

    zuordnen(*root, *bestandPlus, gsNormal);
    // Without the balances nothing may be summed as if it were zero.
    GliederschluesselKontoSaldoInl = nullptr;
    EXPECT_FALSE(fehler([&] { root->LSummeAktBJ(); }).isEmpty());
    // at() throws for an account that is not in the map, so an unexpected request fails the test
    // instead of adding 0.
    GliederschluesselKontoSaldoInl = [&](int32_t kontoID) { return salden.at(kontoID); };
    EXPECT_EQ(root->LSummeAktBJ(), Currency(100));

    zuordnen(*kind, *bestandMinus, gsNegativ); // -30 is negative: counts
    zuordnen(*kind, *aufwand, gsNegativ);      // expense 50 signs to -50: counts
    // The sign decides whether an account counts, but its plain balance is added: 100 - 30 + 50 =
    // 120. The node alone gives -30 + 50 = 20.
    EXPECT_EQ(root->LSummeAktBJ(), Currency(120));
    EXPECT_EQ(TGliederschluessel::GetAktSumme(*kind), Currency(20));

    auto positiv = knoten(gkBilanz, root->fID, "Positiv");
    // Both accounts are now in this tree twice. That is accepted because the assignment kind
    // differs and belongs to the key of root and account.
    zuordnen(*positiv, *bestandMinus, gsPositiv); // -30: does not count
    zuordnen(*positiv, *aufwand, gsPositiv);      // signed -50: does not count
    EXPECT_EQ(TGliederschluessel::GetAktSumme(*positiv), Currency());
    salden[KontoWoPBSachkontoID(aufwand->fID)->fID] = Currency(-5); // signed 5: counts
    ClearKtoSnapshotList();
    // Signed, the expense is 5 and counts as positive; what is added is still its balance of -5.
    EXPECT_EQ(TGliederschluessel::GetAktSumme(*positiv), Currency(-5));

    auto koart = knoten(gkKoart, 0, "Kostenarten", 1);
    auto koartKind = knoten(gkKoart, koart->fID, "Kind");
    // The account has a balance of 100, so the 0 below comes from the kind of structure and not
    // from an empty account.
    zuordnen(*koartKind, *bestandPlus, gsNormal);
    EXPECT_EQ(koart->LSummeAktBJ(), Currency()) << "cost-type structures sum to 0";
}

TEST_F(Kore, CopyingARootCopiesTheTreeWithItsAssignments)
{
    auto root = knoten(gkBilanz, 0, "Aktiva", 5);
    auto a = knoten(gkBilanz, root->fID, "Anlagen");
    auto b = knoten(gkBilanz, a->fID, "Sachanlagen");
    // A reference to a node of the old tree. The copy must not keep it, which is why 0 is expected
    // there.
    a->fBasis_GS_1_ID = root->fID;
    a->GetPB()->Update();
    auto sk = sachkonto("0200", saBestand);
    zuordnen(*b, *sk, gsNormal);

    const int32_t neu = root->Kopieren();
    TBaseGliederschluessel r;
    r.SetKeyID(neu);
    r.GetPB()->Curr();
    // The copy takes the next free code of its kind: the highest was 5, so it gets 6.
    EXPECT_EQ(int32_t(r.fRootCode), 6);
    EXPECT_TRUE(r.fIstRoot);
    EXPECT_EQ(int32_t(r.fRoot), neu);
    EXPECT_EQ(int32_t(r.fSubRoot), neu);
    EXPECT_EQ(r.LKurzbezeichnung(), QStringLiteral("Aktiva"));

    TBaseGliederschluessel a2;
    // The new nodes are found by their predecessor, since Kopieren returns just the ID of the top
    // one.
    a2.SetKeyRGSVorgaenger(neu);
    ASSERT_TRUE(erster(a2));
    EXPECT_EQ(a2.LKurzbezeichnung(), QStringLiteral("Anlagen"));
    EXPECT_EQ(int32_t(a2.fRoot), neu);
    EXPECT_EQ(int32_t(a2.fSubRoot), int32_t(a2.fID)) << "a first-level node is its own sub-root";
    EXPECT_EQ(int32_t(a2.fBasis_GS_1_ID), 0);
    TBaseGliederschluessel b2;
    b2.SetKeyRGSVorgaenger(a2.fID);
    ASSERT_TRUE(erster(b2));
    EXPECT_EQ(int32_t(b2.fRoot), neu);
    // From the second level down the sub-root is the copied first-level node, not the one of the
    // source tree.
    EXPECT_EQ(int32_t(b2.fSubRoot), int32_t(a2.fID));

    TBaseSachkontoGliederung z;
    z.GetPB()->SetStatusFilter({4});
    // Root, account and kind find the copied assignment directly. It must point to the new node
    // and the new sub-root, not to those of the original.
    z.SetKeyGliederschlroot(neu, sk->fID, gsNormal);
    z.GetPB()->Get(5);
    ASSERT_EQ(z.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(z.fGliederschl_ID), int32_t(b2.fID));
    EXPECT_EQ(int32_t(z.fGliederschl_SubRoot), int32_t(a2.fID));
    TBaseSachkontoGliederung alle;
    // One assignment and three nodes before the copy make two and six after it, so nothing was
    // copied twice and the original is complete.
    EXPECT_EQ(zeilen(alle), 2);
    TBaseGliederschluessel knotenAlle;
    EXPECT_EQ(zeilen(knotenAlle), 6);
}

TEST_F(Kore, ACopyBelowItsOwnSubtreeEndsAndARefusedCopyLeavesNothing)
{
    auto root = knoten(gkGuV, 0, "GuV", 1);
    auto a = knoten(gkGuV, root->fID, "A");
    auto b = knoten(gkGuV, a->fID, "B");
    // The target lies inside the subtree being copied. The copy must take A and B as they were and
    // not the nodes it is creating, so 3 + 2 = 5 nodes remain.
    a->Kopieren(b->fID);
    TBaseGliederschluessel alle;
    EXPECT_EQ(zeilen(alle), 5);
    EXPECT_EQ(b->LAktGliederungsTiefe(), 2);

    // The same account twice in one tree is refused by the structure's unique key: the nodes
    // copied before the refusal go with it.
    auto sk = sachkonto("4000", saAufwand);
    zuordnen(*b, *sk, gsNormal);
    // root is already the root of b, so the copied assignment would repeat the account under the
    // same root and kind. By now b has the copies of A and B below it; had any of these three been
    // left behind, the count would exceed 5.
    EXPECT_FALSE(fehler([&] { b->Kopieren(root->fID); }).isEmpty());
    EXPECT_EQ(zeilen(alle), 5);
}

TEST_F(Kore, ShortNamesAreUpperCase)
{
    auto kst = qktest::MandantTestDb::Insert<TKostenstelle>([](TKostenstelle& k) {
        k.SCode(QStringLiteral("100"));
        k.SKurzbezeichnung(QStringLiteral("verw"));
    });
    // Read back through another record, so the capitals are proved to be in the database.
    TBaseKostenstelle r;
    r.SetKeyID(kst->fID);
    r.GetPB()->Curr();
    EXPECT_EQ(r.LKurzbezeichnung(), QStringLiteral("VERW"));
    auto ka = qktest::MandantTestDb::Insert<TKostenart>([](TKostenart& k) {
        k.SCode(QStringLiteral("4711"));
        k.SKurzbezeichnung(QStringLiteral("löhne"));
        k.SBezeichnung(QStringLiteral("Löhne und Gehälter"));
    });
    EXPECT_EQ(ka->LKurzbezeichnung(), QStringLiteral("LÖHNE"));
    // Just the short name is put into capitals, the umlaut included; the long name keeps its
    // spelling.
    EXPECT_EQ(ka->IdText(), QStringLiteral("Koatenart 'Löhne und Gehälter' Code: '4711' Kurzbezeichnung: 'LÖHNE'"));
}

TEST_F(Kore, RelationSettersCarryTheCodes)
{
    auto h = qktest::MandantTestDb::Insert<TBaseHierarchie>([](TBaseHierarchie& r) { r.fCode = 42; });
    TKostenstelle kst;
    kst.Init();
    // The cost centre holds the code next to the ID, so the setter must write both, and clear both
    // when it gets nullptr. Setting fHierarchie_ID alone would leave an old code behind.
    kst.SHierarchie(h.get());
    EXPECT_EQ(int32_t(kst.fHierarchie_ID), int32_t(h->fID));
    EXPECT_EQ(int32_t(kst.fHierarchie_Code), 42);
    kst.SHierarchie(nullptr);
    EXPECT_EQ(int32_t(kst.fHierarchie_ID), 0);
    EXPECT_EQ(int32_t(kst.fHierarchie_Code), 0);

    auto konzern = qktest::MandantTestDb::Insert<TBaseKonzernKostenart>([](TBaseKonzernKostenart& r) {
        r.SCode(QStringLiteral("K-1"));
    });
    TKostenart ka;
    ka.Init();
    ka.SKonzernKostenart(konzern.get());
    EXPECT_EQ(int32_t(ka.fKonzKostenart_ID), int32_t(konzern->fID));
    EXPECT_EQ(ka.LKonzern_KoartCode(), QStringLiteral("K-1"));
    // As with the hierarchy, nullptr takes the code away along with the ID.
    ka.SKonzernKostenart(nullptr);
    EXPECT_EQ(int32_t(ka.fKonzKostenart_ID), 0);
    EXPECT_EQ(ka.LKonzern_KoartCode(), QString());
}

TEST_F(Kore, RemovingACostTypeTakesItsEmptyBalancesAlong)
{
    auto ka = qktest::MandantTestDb::Insert<TKostenart>([](TKostenart& k) { k.SCode(QStringLiteral("1")); });
    auto andere = qktest::MandantTestDb::Insert<TKostenart>([](TKostenart& k) { k.SCode(QStringLiteral("2")); });
    // The balances refer to the cost type, and being empty they may go with it. The one of the
    // other cost type shows that the clean-up stays within its owner.
    saldo(ka->fID, 0, 1, Currency());
    saldo(ka->fID, 0, 2, Currency());
    saldo(andere->fID, 0, 1, Currency());
    ka->GetPB()->Remove();
    EXPECT_EQ(ka->GetPB()->status(), 0);
    TBaseKoreSaldoMonat salden;
    EXPECT_EQ(zeilen(salden), 1) << "the other cost type's balance stays";
    TBaseKostenart arten;
    EXPECT_EQ(zeilen(arten), 1);
}

TEST_F(Kore, ABalanceWithAValueStopsTheCleanUpAndTheRemoval)
{
    auto ka = qktest::MandantTestDb::Insert<TKostenart>([](TKostenart& k) { k.SCode(QStringLiteral("1")); });
    saldo(ka->fID, 0, 1, Currency());
    // Even 0.0001 counts as a value. It stands between two empty months, so the clean-up passes
    // month 1 before it is stopped, and the 3 rows expected below show that month 1 is still
    // there.
    saldo(ka->fID, 0, 2, Currency::FromString(QStringLiteral("0.0001")));
    saldo(ka->fID, 0, 3, Currency());
    EXPECT_FALSE(fehler([&] { ka->GetPB()->Remove(); }).isEmpty());
    TBaseKoreSaldoMonat salden;
    EXPECT_EQ(zeilen(salden), 3) << "the refused removal takes nothing with it";
    TBaseKostenart arten;
    EXPECT_EQ(zeilen(arten), 1);
}

TEST_F(Kore, CostCentresAndObjectsDropArchiveRelationsAndEmptyBalances)
{
    std::vector<TRecord*> archiv;
    // Records the calls in place of the real clean-up, which lets the test check that each removal
    // reports its own object, in order.
    BelegArchivRelationDeleteByRecord = [&](TRecord* r) { archiv.push_back(r); };
    auto ka = qktest::MandantTestDb::Insert<TKostenart>([](TKostenart& k) { k.SCode(QStringLiteral("1")); });
    auto kst = qktest::MandantTestDb::Insert<TKostenstelle>([](TKostenstelle& k) { k.SCode(QStringLiteral("10")); });
    auto ktr = qktest::MandantTestDb::Insert<TKostentraeger>([](TKostentraeger& k) { k.SCode(QStringLiteral("20")); });
    saldo(ka->fID, kst->fID, 1, Currency());
    // Written out here because saldo has no parameter for a cost object.
    qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([&](TBaseKoreSaldoMonat& s) {
        s.fKoart_ID = ka->fID;
        s.fKtr_ID = ktr->fID;
        s.fJahr = 2024;
        s.fMonat = 1;
    });
    kst->GetPB()->Remove();
    EXPECT_EQ(kst->GetPB()->status(), 0);
    ktr->GetPB()->Remove();
    EXPECT_EQ(ktr->GetPB()->status(), 0);
    // ASSERT, because the next lines index into the vector.
    ASSERT_EQ(archiv.size(), 2u);
    EXPECT_EQ(archiv[0], kst.get());
    EXPECT_EQ(archiv[1], ktr.get());
    TBaseKoreSaldoMonat salden;
    // The cost type still exists; its two balances went with the cost centre and the cost object.
    EXPECT_EQ(zeilen(salden), 0);
}

TEST_F(Kore, ExpenseAccountsBecomeCostTypesWhenTheCompanySaysSo)
{
    auto aufwand = sachkonto("7100", saAufwand);
    auto bestand = sachkonto("2100", saBestand);
    TBaseKostenart arten;
    TKostenart::KoartAnlegenVonSachkonto(QStringLiteral("7100"));
    EXPECT_EQ(zeilen(arten), 0) << "no company record";

    auto firma = qktest::MandantTestDb::Insert<TBaseFirma>([](TBaseFirma& f) {
        f.fID = 0;
        f.fKoartIstSachkonto = false;
    });
    // Reads the company record anew. Until this call a change to the record in the database has no
    // effect on KoartAnlegenVonSachkonto, so it is repeated after the update below.
    CreateFirmenStamm();
    TKostenart::KoartAnlegenVonSachkonto(QStringLiteral("7100"));
    EXPECT_EQ(zeilen(arten), 0) << "the company does not keep cost types as accounts";

    firma->fKoartIstSachkonto = true;
    firma->GetPB()->Update();
    CreateFirmenStamm();
    // 2100 exists but is no expense account, and 9999 does not exist. Both calls must pass without
    // an exception and without a new row.
    TKostenart::KoartAnlegenVonSachkonto(QStringLiteral("2100"));
    TKostenart::KoartAnlegenVonSachkonto(QStringLiteral("9999"));
    EXPECT_EQ(zeilen(arten), 0) << "balance-sheet and unknown accounts";

    TKostenart::KoartAnlegenVonSachkonto(QStringLiteral("7100"));
    TBaseKostenart k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyCode(QStringLiteral("7100"));
    k.GetPB()->Get(5);
    ASSERT_EQ(k.GetPB()->status(), 0);
    // The matchcode "mc7100" becomes the short name and is put into capitals like any short name
    // of a cost type.
    EXPECT_EQ(k.LKurzbezeichnung(), QStringLiteral("MC7100"));
    EXPECT_EQ(k.LBezeichnung(), QStringLiteral("Konto 7100"));

    aufwand->SBezeichnung(QStringLiteral("Mieten"));
    aufwand->GetPB()->Update();
    // The second call finds the cost type by its code and brings the description up to date; a
    // further row would make the count 2.
    TKostenart::KoartAnlegenVonSachkonto(QStringLiteral("7100"));
    EXPECT_EQ(zeilen(arten), 1);
    k.SetKeyCode(QStringLiteral("7100"));
    k.GetPB()->Get(5);
    EXPECT_EQ(k.LBezeichnung(), QStringLiteral("Mieten"));
    (void)bestand;
}

TEST_F(Kore, PseudoPropertiesCarryCodesAndEnumerations)
{
    auto h = qktest::MandantTestDb::Insert<TBaseHierarchie>([](TBaseHierarchie& r) { r.fCode = 7; });
    TKostenstelle kst;
    kst.Init();
    const TPropInfo* hierarchie = TypInfoProxy::GetPropInfo(TKostenstelle::StaticClass(), QStringLiteral("Hierarchie"));
    ASSERT_TRUE(hierarchie && hierarchie->SetProc);
    // Written by property name. The code 7 can get into kst just through the setter, as nothing
    // here assigns fHierarchie_Code.
    SetObjProp(TInstance(&kst), hierarchie, TInstance(h.get()));
    EXPECT_EQ(int32_t(kst.fHierarchie_Code), 7) << "the write goes through the setter that copies the code";
    kst.SCode(QStringLiteral("1"));
    // Stored now, so that the opposite direction, from the hierarchy to its cost centres, has a
    // row to find.
    kst.GetPB()->Insert();
    ASSERT_EQ(kst.GetPB()->status(), 0);
    const TPropInfo* kostenstellen = TypInfoProxy::GetPropInfo(THierarchie::StaticClass(), QStringLiteral("Kostenstellen"));
    ASSERT_NE(kostenstellen, nullptr);
    THierarchie hr;
    hr.SetKeyID(h->fID);
    hr.GetPB()->Curr();
    auto* erste = static_cast<TBaseKostenstelle*>(GetObjProp(TInstance(&hr), kostenstellen).AsObject());
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(int32_t(erste->fID), int32_t(kst.fID));
    // The path has two links: the first goes from the cost centre to its hierarchy, the second
    // reads the code there.
    TCPropInfoChain pfad(TKostenstelle::StaticClass(), QStringLiteral("Hierarchie.Code"));
    ASSERT_EQ(pfad.Count(), 2);
    EXPECT_EQ(pfad.CreateValue(TInstance(&kst))->GetAsString(), QStringLiteral("7"));

    auto g = knoten(gkGuV, 0, "GuV", 1);
    const TPropInfo* format = TypInfoProxy::GetPropInfo(TGliederschluessel::StaticClass(), QStringLiteral("Format03"));
    ASSERT_NE(format, nullptr);
    auto* e = static_cast<TDDEnum*>(GetObjProp(TInstance(g.get()), format).AsObject());
    ASSERT_NE(e, nullptr);
    // Format03 was never set, so the property must deliver the entry for no format and not a null
    // object.
    EXPECT_EQ(e->GetOrdinal(), int32_t(gfKeine));
    const TPropInfo* summe = TypInfoProxy::GetPropInfo(TGliederschluessel::StaticClass(), QStringLiteral("SummeAktBJ"));
    ASSERT_NE(summe, nullptr);
    // The node has no accounts assigned, so its sum is 0.
    EXPECT_EQ(GetCurrPropRaw(TInstance(g.get()), summe), Currency());
    EXPECT_NE(TypInfoProxy::GetPropInfo(TKostentraeger::StaticClass(), QStringLiteral("Kore_Salden_Monat")), nullptr);
    EXPECT_NE(TypInfoProxy::GetPropInfo(TKostenart::StaticClass(), QStringLiteral("KonzernKostenart")), nullptr);
}

TEST_F(Kore, RangesStepInTheOrderOfTheirIndexAndStayWithTheirOwner)
{
    auto root = knoten(gkBilanz, 0, "Root", 1);
    auto andere = knoten(gkBilanz, 0, "Andere", 2);
    EXPECT_EQ(root->LGSNachfolger_Sortierung_ID(), nullptr) << "no children yet";
    // Created out of order, and the sort value is written by an update after the insert. The order
    // 1, 2, 3 must therefore come from the index and not from the IDs.
    for (int sort : {3, 1, 2}) {
        auto k = knoten(gkBilanz, root->fID, "Kind");
        k->fSortierung = sort;
        k->GetPB()->Update();
    }
    // A child of the other root. A range that ran past its owner would add a fourth entry.
    knoten(gkBilanz, andere->fID, "Fremd");
    std::vector<int32_t> reihe;
    TBaseGliederschluessel* k = root->LGSNachfolger_Sortierung_ID();
    ASSERT_NE(k, nullptr);
    for (; k->GetPB()->status() == 0; k->GetPB()->Next())
        reihe.push_back(k->fSortierung);
    EXPECT_EQ(reihe, (std::vector<int32_t> {1, 2, 3}));

    auto ka = qktest::MandantTestDb::Insert<TKostenart>([](TKostenart& r) { r.SCode(QStringLiteral("1")); });
    auto kb = qktest::MandantTestDb::Insert<TKostenart>([](TKostenart& r) { r.SCode(QStringLiteral("2")); });
    // Without a balance the accessor gives nullptr, not a record with an error status, so callers
    // have to check before they step through it.
    EXPECT_EQ(ka->LKore_Salden_Monat_Koart_Monat(), nullptr);
    for (int16_t monat : {5, 2, 9})
        saldo(ka->fID, 0, monat, Currency(1));
    // Month 1 of another cost type. It would show up in the list if the range did not stop at its
    // owner.
    saldo(kb->fID, 0, 1, Currency(1));
    std::vector<int16_t> monate;
    TBaseKoreSaldoMonat* s = ka->LKore_Salden_Monat_Koart_Monat();
    ASSERT_NE(s, nullptr);
    for (; s->GetPB()->status() == 0; s->GetPB()->Next())
        monate.push_back(s->fMonat);
    EXPECT_EQ(monate, (std::vector<int16_t> {2, 5, 9}));
    EXPECT_NE(TypInfoProxy::GetPropInfo(TKostenstelle::StaticClass(), QStringLiteral("Kore_Salden_Monat_Kst_Monat")),
              nullptr);
}

TEST_F(Kore, StructureKeyEnumerationAccessorsGiveTheStoredEntry)
{
    // Each case pairs an enum value with the text and the letter of its entry, such as gfRoemisch
    // with "I,II,III,IV,..." and R. All ten levels are covered, and neighbouring levels use
    // different formats, so an accessor that reads the field of the next level is noticed.
    enumtest::PruefeAlle<TGliederschluessel>({
        QK_ENUM_FALL(TGliederschluessel, Art, EIDTGliederkopfart, gkBilanz, "Bilanzen", "B"),
        QK_ENUM_FALL(TGliederschluessel, Art, EIDTGliederkopfart, gkSuKtr, "Summenkostenträger", "T"),
        QK_ENUM_FALL(TGliederschluessel, Art, EIDTGliederkopfart, gkKennzahlen, "Sachkonto Kennzahlen", "Z"),
        QK_ENUM_FALL(TGliederschluessel, Format00, EIDTGliederungsNumFormat, gfNumerisch, "1,2,3,4,...", "N"),
        QK_ENUM_FALL(TGliederschluessel, Format01, EIDTGliederungsNumFormat, gfAlfa_K, "a,b,c,d,...", "A"),
        QK_ENUM_FALL(TGliederschluessel, Format02, EIDTGliederungsNumFormat, gfAlfa_G, "A,B,C,D,...", "G"),
        QK_ENUM_FALL(TGliederschluessel, Format03, EIDTGliederungsNumFormat, gfRoemisch, "I,II,III,IV,...", "R"),
        QK_ENUM_FALL(TGliederschluessel, Format04, EIDTGliederungsNumFormat, gfKeine, "Keine", "K"),
        QK_ENUM_FALL(TGliederschluessel, Format05, EIDTGliederungsNumFormat, gfNumerisch, "1,2,3,4,...", "N"),
        QK_ENUM_FALL(TGliederschluessel, Format06, EIDTGliederungsNumFormat, gfAlfa_K, "a,b,c,d,...", "A"),
        QK_ENUM_FALL(TGliederschluessel, Format07, EIDTGliederungsNumFormat, gfAlfa_G, "A,B,C,D,...", "G"),
        QK_ENUM_FALL(TGliederschluessel, Format08, EIDTGliederungsNumFormat, gfRoemisch, "I,II,III,IV,...", "R"),
        QK_ENUM_FALL(TGliederschluessel, Format09, EIDTGliederungsNumFormat, gfAlfa_G, "A,B,C,D,...", "G"),
        QK_ENUM_FALL(TGliederschluessel, BasisBildung, EIDTBasisBildungsTyp, bbStandard, "Standart", "S"),
        QK_ENUM_FALL(TGliederschluessel, BasisBildung, EIDTBasisBildungsTyp, bbSumme, "Summen", "A"),
    });
}

TEST_F(Kore, CostTypeEnumerationAccessorGivesTheStoredEntry)
{
    // The same check for the two kinds of cost type, with the letters F and V.
    enumtest::PruefeAlle<TKostenart>({
        QK_ENUM_FALL(TKostenart, Art, EIDTKoarttyp, kaFix, "Fixkosten", "F"),
        QK_ENUM_FALL(TKostenart, Art, EIDTKoarttyp, kaVariabel, "Variable Kosten", "V"),
    });
}

} // namespace
