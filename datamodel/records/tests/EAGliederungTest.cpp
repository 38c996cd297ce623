// Report-structure nodes over a real client database: the template change flags, the identity
// text, the long texts kept in text records of their own and the children in position order.

#include "datamodel/records/DMandantKlEAGliederung.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/controls/PelkitRTFUtils.h"

#include <vector>

namespace {

// Builds report-structure nodes in the test database and checks what the record class stores,
// derives and cleans up for them. A root row is inserted before each test body, and knoten hangs
// further nodes below it by storing the root's ID as both root and predecessor. Tests that care
// about stored state read the node again with lesen, so values still held by the inserting object
// cannot satisfy a check. The long texts are checked by scanning the whole text table with texte,
// so those tests rely on a table that holds only what they inserted.
class EAGliederungTest : public MandantFixture {
protected:
    std::unique_ptr<TEAGliederung> root = qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
        g.SArt_Nr(gtGuV);
        g.fPosIndex = 3;
        g.fIstRoot = true;
        g.SBezeichnung(QStringLiteral("Erfolg"));
    });

    // Runs fill last, so a test can add texts or override a default before the row is written. The
    // sort key is the position padded to four digits: position 7 gives "0007".
    template <class Fill>
    std::unique_ptr<TEAGliederung> knoten(int32_t pos, Fill fill)
    {
        return qktest::MandantTestDb::Insert<TEAGliederung>([&](TEAGliederung& g) {
            g.SArt_Nr(gtGuV);
            g.fRoot_ID = root->fID;
            g.fVorgaenger_ID = root->fID;
            g.fPosIndex = pos;
            g.SLinearSort(QStringLiteral("%1").arg(pos, 4, 10, QLatin1Char('0')));
            g.SBezeichnung(QStringLiteral("Zeile %1").arg(pos));
            fill(g);
        });
    }
    static std::vector<QByteArray> texte()
    {
        std::vector<QByteArray> result;
        TEAFormelDaten d;
        // Status 9 is what the scan is expected to end with, as any nonzero status stops the loop
        // below.
        d.GetPB()->SetStatusFilter({9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next()) {
            QByteArray t = d.LText();
            // Cuts at the first NUL so that the bytes can be compared with plain literals. Without
            // a NUL indexOf gives -1, which truncate must not receive, so the full size is used
            // instead.
            t.truncate(t.indexOf('\0') < 0 ? t.size() : t.indexOf('\0'));
            result.push_back(t);
        }
        return result;
    }
    static std::unique_ptr<TEAGliederung> lesen(int32_t id)
    {
        auto g = std::make_unique<TEAGliederung>();
        g->SetKeyID(id);
        g->GetPB()->Curr();
        // An ASSERT cannot be used in a function that returns a value. A failed read is therefore
        // reported here, but the caller still gets the object.
        EXPECT_EQ(g->GetPB()->status(), 0);
        return g;
    }
};

TEST_F(EAGliederungTest, TemplateChangeFlagsGrowAsNeeded)
{
    TEAGliederung g;
    g.Init();
    g.SetBaseChange(eabcBezeichnungFormel, true);
    // Each flag is one character at the index of its enumerator. Here that index is 32, so an
    // empty string gets 32 times N in front of the Y.
    EXPECT_EQ(g.LBase_Changes(), QString(32, u'N') + u'Y');

    struct Fall {
        const char* vorher;
        TEABaseChange was;
        bool wert;
        const char* nachher;
    };
    // The string grows up to the addressed flag even when the value is false: index 4 on an empty
    // string gives five N. It does not shrink again, as clearing the last flag of "NNY" leaves
    // "NNN", and flags already stored keep their values.
    const Fall faelle[] = {
        {"", eabcMatchcode, true, "Y"},
        {"", eabcPosIndex, false, "NNNNN"},
        {"YYY", eabcBezeichnung, false, "YNY"},
        {"N", eabcGeloescht, true, "NNY"},
        {"NNY", eabcGeloescht, false, "NNN"},
    };
    for (const Fall& f : faelle) {
        g.SBase_Changes(QString::fromLatin1(f.vorher));
        g.SetBaseChange(f.was, f.wert);
        EXPECT_EQ(g.LBase_Changes(), QString::fromLatin1(f.nachher)) << f.vorher;
        EXPECT_EQ(g.GetBaseChange(f.was), f.wert) << f.vorher;
    }
    // Only indexes 0 and 1 are stored. Reading index 2 or 32 must give false without needing the
    // string to be extended first.
    g.SBase_Changes(QStringLiteral("YY"));
    EXPECT_TRUE(g.GetBaseChange(eabcBezeichnung));
    EXPECT_FALSE(g.GetBaseChange(eabcGeloescht)) << "beyond the stored flags";
    EXPECT_FALSE(g.GetBaseChange(eabcBezeichnungFormel));
}

TEST_F(EAGliederungTest, TheIdentityTextOfARootOmitsTheSortKey)
{
    auto zeile = knoten(7, [](TEAGliederung&) {});
    ASSERT_NE(root->LArt(), nullptr);
    const QString art = root->LArt()->GetText();
    EXPECT_FALSE(art.isEmpty());
    // The parts are kind, position, sort key and quoted name. For the root the name follows the
    // position directly, while the node below shows both 7 and 0007.
    EXPECT_EQ(root->IdText(), art + QStringLiteral(" 3 \"Erfolg\""));
    EXPECT_EQ(zeile->IdText(), art + QStringLiteral(" 7 0007 \"Zeile 7\""));
}

TEST_F(EAGliederungTest, ACopyGetsTextRecordsOfItsOwn)
{
    auto quelle = knoten(1, [](TEAGliederung& g) {
        g.SFormel(QStringLiteral("[A]+[B]"));
        g.SFormel2(QStringLiteral("[C]"));
        g.SBezeichnung_Formel(QStringLiteral("'Summe'"));
        g.SBeschreibung_Unf(QStringLiteral("Umsatz"));
    });
    // Each of the four long texts occupies one text record, and the root adds none.
    EXPECT_EQ(texte().size(), 4u);
    // The source is read anew and none of its texts is touched before Assign, so the copy has to
    // obtain texts that this object has not been asked for yet.
    auto q = lesen(quelle->fID);
    TEAGliederung kopie;
    kopie.Init();
    kopie.Assign(q.get());
    kopie.fPosIndex = 2;
    kopie.SLinearSort(QStringLiteral("0002"));
    ASSERT_EQ(einfuegen(kopie), 0);
    // Four records of the source plus four of the copy. Sharing records would leave the count at
    // 4, and removing one node would then take the texts of the other.
    EXPECT_EQ(texte().size(), 8u);
    // The unary plus turns each field into a plain number, so the pairs hold copies of the IDs and
    // not the field type of the record.
    for (auto [a, b] : {std::pair(+kopie.fFormelDaten_ID, +quelle->fFormelDaten_ID),
                        std::pair(+kopie.fFormel2Daten_ID, +quelle->fFormel2Daten_ID),
                        std::pair(+kopie.fBeschrDaten_ID, +quelle->fBeschrDaten_ID),
                        std::pair(+kopie.fBezeichnungDaten_ID, +quelle->fBezeichnungDaten_ID)}) {
        EXPECT_NE(a, 0);
        EXPECT_NE(a, b);
    }
    auto k = lesen(kopie.fID);
    EXPECT_EQ(k->LFormel(), QStringLiteral("[A]+[B]"));
    EXPECT_EQ(k->LFormel2(), QStringLiteral("[C]"));
    EXPECT_EQ(k->LBezeichnung_Formel(), QStringLiteral("'Summe'"));
    // Compared trimmed because only the wording matters here, not white space around it. The
    // formatted description is compared exactly with that of the source below.
    EXPECT_EQ(k->LBeschreibung_Unf().trimmed(), QStringLiteral("Umsatz"));
    EXPECT_EQ(k->LBeschreibung(), q->LBeschreibung());
}

TEST_F(EAGliederungTest, RemovingANodeRemovesItsTexts)
{
    auto bleibt = knoten(1, [](TEAGliederung& g) { g.SFormel(QStringLiteral("bleibt")); });
    auto weg = knoten(2, [](TEAGliederung& g) {
        g.SBezeichnung_Formel(QStringLiteral("'Bezeichnung'"));
        g.SFormel(QStringLiteral("weg"));
    });
    EXPECT_EQ(texte().size(), 3u);
    // The texts of this object are never read before the removal, so they must be found through
    // the IDs stored in the node.
    auto w = lesen(weg->fID);
    w->GetPB()->Remove();
    ASSERT_EQ(w->GetPB()->status(), 0);
    // Of the three texts the two belonging to the removed node are gone, and the sibling's text
    // shows that the removal is limited to the node's own records.
    EXPECT_EQ(texte(), std::vector<QByteArray> {"bleibt"});
}

TEST_F(EAGliederungTest, AnEmptiedTextGoesAndAnUntouchedOneStays)
{
    auto g = knoten(1, [](TEAGliederung& r) {
        r.SFormel(QStringLiteral("F"));
        r.SFormel2(QStringLiteral("G"));
    });
    auto r = lesen(g->fID);
    // Only the first formula is touched. The second is neither read nor set on this object, so
    // Update must not mistake a text that was not loaded for one that was emptied.
    r->SFormel(QString());
    r->GetPB()->Update();
    ASSERT_EQ(r->GetPB()->status(), 0);
    // An ID of 0 means that the node has no such text. It is checked on a fresh read because the
    // cleared reference has to reach the database as well.
    EXPECT_EQ(+lesen(g->fID)->fFormelDaten_ID, 0);
    EXPECT_EQ(texte(), std::vector<QByteArray> {"G"});
    EXPECT_EQ(lesen(g->fID)->LFormel2(), QStringLiteral("G"));
}

TEST_F(EAGliederungTest, NodesDifferingOnlyInATextAreNotEqual)
{
    auto g = knoten(1, [](TEAGliederung& r) { r.SBeschreibung_Unf(QStringLiteral("eins")); });
    auto a = lesen(g->fID);
    const struct {
        void (TEAGliederung::*setzen)(const QString&);
        const char* wert;
    } faelle[] = {
        {&TEAGliederung::SBeschreibung_Unf, "zwei"},
        {&TEAGliederung::SFormel, "x"},
        {&TEAGliederung::SFormel2, "y"},
        {&TEAGliederung::SBezeichnung_Formel, "z"},
    };
    // The control case: two separate reads of the same row are equal, so each inequality below
    // comes from the one text that was set.
    EXPECT_TRUE(a->Equals(lesen(g->fID).get()));
    for (const auto& f : faelle) {
        // A fresh object per case keeps the changes from adding up. They stay in memory, as b is
        // not written back.
        auto b = lesen(g->fID);
        (b.get()->*f.setzen)(QString::fromLatin1(f.wert));
        EXPECT_FALSE(a->Equals(b.get())) << f.wert;
    }
}

TEST_F(EAGliederungTest, ChildrenInPositionOrder)
{
    std::vector<int32_t> ids;
    // Positions are inserted out of order so that neither insertion nor ID order can pass for
    // position order. Positions 10, 20, 30 belong to ids[1], ids[2], ids[0].
    for (int pos : {30, 10, 20})
        ids.push_back(knoten(pos, [](TEAGliederung&) {})->fID);
    std::vector<int32_t> gelesen;
    // The relation gives one record object that Next moves from child to child, so k stays the
    // same pointer. A null pointer means no children, and a nonzero status ends the list.
    for (TEAGliederung* k = root->LNachfolger_PosIndex_ID(); k && k->GetPB()->status() == 0; k->GetPB()->Next()) {
        gelesen.push_back(k->fID);
        ASSERT_NE(k->LVorgaenger(), nullptr);
        EXPECT_EQ(+k->LVorgaenger()->fID, +root->fID);
    }
    EXPECT_EQ(gelesen, (std::vector<int32_t> {ids[1], ids[2], ids[0]}));
    EXPECT_EQ(root->LVorgaenger(), nullptr);
    auto blatt = lesen(ids[0]);
    EXPECT_EQ(blatt->LNachfolger(), nullptr);
    ASSERT_NE(root->LNachfolger(), nullptr);
}

} // namespace
