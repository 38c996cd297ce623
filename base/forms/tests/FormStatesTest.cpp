/*
 * Checks how form states are stored, merged, scaled and saved to a file. Most tests fill a set and
 * either send it through WriteSet and ReadSet in memory or call its methods directly. Touching is
 * the thread that joins them: a state that was only looked up is not written, while a changed or
 * read-back one is. The last test works on the global PersistentFormStates and a profile class of
 * its own, and must undo both.
 */
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "base/utils/PelkitIOUtils.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

QByteArray WriteSet(const TFormStates& set)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    set.Write(b);
    return b.data();
}

// Errors raised by Read pass through to the caller, which the test for damaged data relies on.
void ReadSet(TFormStates& set, const QByteArray& data)
{
    QBuffer b;
    // The data must be set before the buffer is opened, because QBuffer refuses setData while
    // open.
    b.setData(data);
    b.open(QIODevice::ReadOnly);
    set.Read(b);
}

// The caption differs from the property name on purpose, so that mixing up the two would show in a
// comparison.
TMkCListViewColumn Column(const QString& prop, TMkColumnStatus status, int width = 80)
{
    TMkCListViewColumn c;
    c.PropName = prop;
    c.Caption = prop.toUpper();
    c.Status = status;
    c.Width = width;
    return c;
}

TEST(FormStates, EmptySetWritesHeaderAndZero)
{
    TFormStates set;
    // Looking up a state creates it but does not touch it, so the written count stays 0.
    set.GetFormState("fmUntouched");
    const QByteArray data = WriteSet(set);
    EXPECT_EQ(data.left(20), QByteArray("Pelkit FormState 2.0"));
    // 20 bytes of header and a 4-byte count make 24, so no entry follows.
    ASSERT_EQ(data.size(), 24);
    // The length is given explicitly, since a plain character string would end at its first zero
    // byte.
    EXPECT_EQ(data.mid(20), QByteArray("\0\0\0\0", 4));
}

TEST(FormStates, TouchedStatesSurviveWriteAndRead)
{
    TFormStates set;
    TFormState* s = set.GetFormState("fmKunden");
    s->SetFormPosSize({10, 20, 300, 200});
    s->SetIndexName("Nach Name");
    TMkCListViewInfo& lv = s->GetListViewInfos().Add();
    lv.Name = "lvData";
    lv.FColWidths = {50, -1, 120};
    TMkCListViewColumn col = Column("Name", csChanged);
    col.OrigColumn = 2;
    col.Bold = true;
    col.ColorRules.push_back({"Saldo > 0", 255, true, "positiv", true});
    lv.Columns.push_back(col);
    s->GetCustomInfo().write("custom");
    QBuffer& am = s->GetActionManagerInfo();
    // The block is built by hand as a tag without length, a count, and then names that each carry
    // their length.
    WriteStringToStream(QByteArray("AMInfo001"), am);
    WriteLongintToStream(1, am);
    WriteStringToStreamLen(QString("acNeu"), am);
    // Looked up only, so it must be missing after the round trip: the count read back is 1.
    set.GetFormState("fmNotTouched");

    TFormStates back;
    ReadSet(back, WriteSet(set));
    ASSERT_EQ(back.Count(), 1);
    TFormState* r = back.Find("FMKUNDEN");
    ASSERT_NE(r, nullptr) << "look-up ignores letter case";
    TStateRect rect;
    ASSERT_TRUE(r->GetFormPosSize(rect));
    EXPECT_EQ(rect, (TStateRect{10, 20, 300, 200}));
    EXPECT_EQ(r->GetFormIndexName(), "Nach Name");
    ASSERT_EQ(r->GetListViewInfos().Count(), 1);
    const TMkCListViewInfo& rl = r->GetListViewInfos().GetItem(0);
    EXPECT_EQ(rl.Name, "lvData");
    EXPECT_EQ(rl.FColWidths, (std::vector<int32_t>{50, -1, 120}));
    ASSERT_EQ(rl.Columns.size(), 1u);
    EXPECT_EQ(rl.Columns[0], col);
    EXPECT_EQ(r->CustomInfoBytes(), QByteArray("custom"));
    EXPECT_EQ(r->ActionManagerBytes(), s->ActionManagerBytes());
    EXPECT_TRUE(r->touched()) << "states read back are written again";
}

TEST(FormStates, FirstOfConsecutiveEqualNamesWinsAndUnknownHeaderLeavesSet)
{
    TFormStates a;
    a.GetFormState("fmA")->SetFormPosSize({1, 1, 10, 10});
    QByteArray one = WriteSet(a);
    TFormStates b;
    b.GetFormState("fmA")->SetFormPosSize({2, 2, 20, 20});
    // In both streams the entry begins at byte 24, after header and count. That lets the two tails
    // be joined behind one header and a new count.
    QByteArray two = WriteSet(b);
    // header, count 2, then both entries with the same name
    QByteArray both = one.left(20) + QByteArray("\x02\0\0\0", 4) + one.mid(24) + two.mid(24);
    TFormStates set;
    ReadSet(set, both);
    ASSERT_EQ(set.Count(), 1);
    TStateRect r;
    ASSERT_TRUE(set.Find("fmA")->GetFormPosSize(r));
    EXPECT_EQ(r.Left, 1);

    // The text is 20 characters long like the real header, so it is the content and not the length
    // that makes Read turn it down. The state loaded before stays, and nothing is thrown.
    ReadSet(set, QByteArray("Other header 2.0....") + QByteArray(8, '\0'));
    EXPECT_EQ(set.Count(), 1);
}

TEST(FormStates, Version13DropsLastColumnOfFirstProfile)
{
    // Written field by field, because WriteSet produces only the 2.0 layout. The order of the
    // calls is the layout, so none of them may be moved.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteStringToStream(QByteArray("Pelkit FormState 1.3"), b);
    WriteLongintToStream(1, b);
    WriteStringToStreamLen(QString("fmAlt"), b);
    for (int v : {5, 6, 100, 80})
        WriteLongintToStream(v, b);
    WriteLongintToStream(2, b);  // widths
    WriteLongintToStream(40, b);
    WriteLongintToStream(60, b);
    WriteStringToStreamLen(QString("Index"), b);
    WriteLongintToStream(2, b);  // columns
    for (const char* name : {"Nummer", "Name"}) {
        WriteLongintToStream(0, b);
        WriteByteToStream(0, b);
        WriteLongintToStream(0, b);
        WriteStringToStreamLen(QString(name), b);
        WriteLongintToStream(70, b);
        WriteByteToStream(1, b);
        WriteStringToStreamLen(QString(name), b);
        WriteStringToStreamLen(QString(), b);
    }
    WriteLongintToStream(0, b);  // custom info
    TFormStates set;
    ReadSet(set, b.data());
    TFormState* s = set.Find("fmAlt");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetListViewInfos().Count(), 1);
    const auto& cols = s->GetListViewInfos().GetItem(0).Columns;
    // Two columns were written and one is left: "Name", the last, is dropped and "Nummer" stays.
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_EQ(cols[0].PropName, "Nummer");
    EXPECT_TRUE(cols[0].Active);
    EXPECT_EQ(s->GetFormIndexName(), "Index");
}

TEST(FormStates, DamagedStreamRaisesReadErrorInsteadOfReadingGarbage)
{
    TFormStates a;
    a.GetFormState("fmA")->SetFormPosSize({1, 1, 10, 10});
    const QByteArray data = WriteSet(a);
    // 22 cuts inside the 4-byte count, 30 inside the entry, and the last cut takes away a single
    // byte.
    for (int cut : {22, 30, int(data.size()) - 1}) {
        TFormStates set;
        EXPECT_THROW(ReadSet(set, data.left(cut)), EReadError) << cut;
    }
}

TEST(FormStates, ScaleRules)
{
    struct Case {
        int percent;
        TStateRect before;
        TStateRect after;
        int colWidth, colAfter;
    };
    // 100 changes nothing and 301 is ignored. At 150, 400 x 300 becomes 600 x 450 and a width of
    // 80 becomes 120. A width of 600 stays instead of growing to 900, a width of 1 stays 1, and a
    // form 20000 wide, which would reach 30000, loses its position and size altogether.
    const Case cases[] = {
        {100, {0, 0, 400, 300}, {0, 0, 400, 300}, 80, 80},
        {301, {0, 0, 400, 300}, {0, 0, 400, 300}, 80, 80},
        {150, {0, 0, 400, 300}, {0, 0, 600, 450}, 80, 120},
        {150, {0, 0, 400, 300}, {0, 0, 600, 450}, 600, 600},
        {150, {0, 0, 20000, 300}, NullRect, 1, 1},
    };
    for (const Case& c : cases) {
        TFormState s;
        s.SetFormPosSize(c.before);
        s.GetListViewInfos().Add().FColWidths = {c.colWidth};
        s.Scale(c.percent);
        EXPECT_EQ(s.PosSize(), c.after) << c.percent;
        EXPECT_EQ(s.GetListViewInfos().GetItem(0).FColWidths[0], c.colAfter) << c.percent;
    }
}

TEST(FormStates, PositionTouchRulesAndLookupAddsEmptyState)
{
    TFormStates set;
    QPoint p;
    EXPECT_FALSE(set.GetFormPos("fmNeu", p));
    // The failed query has still added an empty state, which is why Find succeeds on the next
    // line.
    EXPECT_EQ(set.Count(), 1);
    TFormState* s = set.Find("fmNeu");
    s->SetFormPos(QPoint(5, INT32_MIN));  // only one axis differs
    // Untouched states are not written, so a position with only one axis set would not be stored.
    EXPECT_FALSE(s->touched());
    s->SetFormPos(QPoint(5, 7));
    EXPECT_TRUE(s->touched());
    ASSERT_TRUE(s->GetFormPos(p));
    EXPECT_EQ(p, QPoint(5, 7));
    TStateRect r;
    EXPECT_FALSE(s->GetFormPosSize(r)) << "a position alone forgets the size";
}

TEST(FormStates, ListViewWidthsExtendWithMinusOne)
{
    TFormState s;
    TMkCListViewInfo& lv = s.GetListViewInfos().Add();
    lv.FColWidths = {10, 20, 30};
    int w = 0;
    // Reading past the end reports failure and does not lengthen the list; only setting does.
    EXPECT_FALSE(lv.GetFormColWidth(5, w));
    lv.SetFormColWidth(5, 100);
    // Setting index 5 on three widths fills indexes 3 and 4 with -1, so that the new value lands
    // in its place.
    EXPECT_EQ(lv.FColWidths, (std::vector<int32_t>{10, 20, 30, -1, -1, 100}));
    // The change was made on the list view entry but has to mark the state that owns it, or it
    // would not be saved.
    EXPECT_TRUE(s.touched());
}

TEST(FormStates, MergeAddsMissingColumnsActionsAndProfiles)
{
    TFormStates mine, other;
    TFormState* m = mine.GetFormState("fmX");
    // Both columns are csOriginal here, so the merge below may take over what the other set has
    // changed in them.
    m->GetListViewInfos().Add().Columns = {Column("A", csOriginal), Column("B", csOriginal)};
    auto writeBar = [](TFormState* s, QStringList names) {
        QBuffer& b = s->GetActionManagerInfo();
        WriteStringToStream(QByteArray("AMInfo001"), b);
        WriteLongintToStream(int32_t(names.size()), b);
        for (const QString& n : names)
            WriteStringToStreamLen(n, b);
    };
    writeBar(m, {"acNeu"});
    TFormState* o = other.GetFormState("fmX");
    // A brings a new width, B a deletion and C is unknown to the first set, so each column tests a
    // different merge path.
    o->GetListViewInfos().Add().Columns = {Column("A", csChanged, 99), Column("B", csDeleted), Column("C", csInserted)};
    o->GetListViewInfos().Add().Name = "second";
    // Of these three names the merge adds only acDrucken: acNeu is already there and the separator
    // is left out, which gives a count of 2.
    writeBar(o, {"acNeu", "$$Separator$$", "acDrucken"});
    other.GetFormState("fmY")->SetFormPosSize({1, 2, 3, 4});

    mine.AddPersistentFormStates(other);
    ASSERT_EQ(mine.Count(), 2);
    // The merge works in place, so m still points to the merged state even though fmY has been
    // added to the set.
    const auto& cols = m->GetListViewInfos().GetItem(0).Columns;
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].Width, 99);
    EXPECT_EQ(cols[1].Status, csDeleted);
    EXPECT_EQ(cols[2].PropName, "C");
    ASSERT_EQ(m->GetListViewInfos().Count(), 2);
    EXPECT_EQ(m->GetListViewInfos().GetItem(1).Name, "second");

    QBuffer b;
    // A separate buffer is used for reading, so the position of the state's own buffer does not
    // matter.
    b.setData(m->ActionManagerBytes());
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadStringFromStreamAnsi(b, 9), QByteArray("AMInfo001"));
    ASSERT_EQ(ReadLongintFromStream(b), 2);
    EXPECT_EQ(ReadStringFromStreamLen(b), "acNeu");
    EXPECT_EQ(ReadStringFromStreamLen(b), "acDrucken");
    TStateRect r;
    EXPECT_TRUE(mine.Find("fmY")->GetFormPosSize(r));
}

} // namespace

namespace {

// A profile kept in a file, as a per-user store on disk keeps it.
class TFileProfile : public TProfile {
public:
    explicit TFileProfile(const QString& path)
    {
        auto* f = new QFile(path);
        // ReadWrite opens an existing file without shortening it. Old bytes therefore stay until
        // saving cuts them off, which is what the test below looks at.
        f->open(QIODevice::ReadWrite);
        fStream.reset(f);
    }
};

} // namespace

// Saving fewer form states over a file that held more leaves nothing of the old profile behind.
TEST(FormStates, SavingOverALongerFileProfileCutsTheOldTail)
{
    qktest::TempFolder folder;
    const QString path = folder.file(QStringLiteral("profile.bin"));
    // The lambda holds path by reference, so the class must be reset before this test returns.
    SetProfileClass([&](TProfileScope, int, int, const QString&) { return new TFileProfile(path); });
    PersistentFormStates = new TFormStates;
    for (const char* name : {"fmBuchungen", "fmKunden", "fmLieferanten"})
        PersistentFormStates->AddFormPos(QString::fromLatin1(name), QPoint(10, 20));
    SaveFormProfiles();
    const qint64 longer = QFileInfo(path).size();
    FreeFormProfiles();

    PersistentFormStates = new TFormStates;
    PersistentFormStates->AddFormPos(QStringLiteral("fmKunden"), QPoint(30, 40));
    // Taken from the set before it is freed, as the exact content the file should have afterwards.
    const QByteArray expected = WriteSet(*PersistentFormStates);
    SaveFormProfiles();
    FreeFormProfiles();
    // Guards the premise: if the new profile were not shorter than the old file, there would be no
    // tail to cut.
    ASSERT_LT(expected.size(), longer);
    EXPECT_EQ(qktest::readAll(path), expected);

    // Loading through the normal path shows that the shortened file is also readable and holds
    // just the one state.
    LoadFormProfiles();
    QStringList names;
    PersistentFormStates->FillFormStateList(names);
    EXPECT_EQ(names, QStringList{QStringLiteral("fmKunden")});
    FreeFormProfiles();
    // Without this, later profile calls would use a lambda whose captured path no longer exists.
    SetProfileClass(nullptr);
}
