/*
 * Checks a tree control whose nodes show database records, together with the column settings that
 * decide what each cell displays. The fixture fills the account table, builds a tree and supplies
 * helpers for columns, colour rules, nodes and settings streams. One group of tests works on the
 * settings alone: writing, reading old or damaged streams, merging and copying. The other hangs
 * nodes into the tree and follows cell texts, colours and hints from the record through the node's
 * cache to the Qt model. Nodes are handed to the tree as raw pointers and deleted by its free
 * handler, so a test must release its own smart pointer once the tree has taken over the deletion.
 */
#include "ExampleForms.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkVirtualTree.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtGui/QDragMoveEvent>
#include <QtWidgets/QHeaderView>

namespace {

// A node of the example tree: every record shows picture 0.
class TExNode : public TMkVTNodeData {
public:
    using TMkVTNodeData::TMkVTNodeData;
    int GetImageIndex() override { return 0; }
    // Hands out the held record directly, whereas LDataRec() raises once the record is gone from
    // the table. The cache test uses this to look at the record's owner.
    TRecord* Copy() const { return FDataRec.get(); }
};

class VirtualTree : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        tree = std::make_unique<TMkCVirtualStringTree>();
        // Notes each node's data before deleting it, so tests can check which nodes were freed and
        // in what order. A test that still holds such a node in a unique_ptr has to call
        // release(), otherwise it is deleted twice. A node added without data arrives here as
        // null, which delete accepts.
        tree->OnFreeNode = [this](TMkCVirtualStringTree* sender, const QModelIndex& node) {
            freed.push_back(sender->GetNodeData(node));
            delete sender->GetNodeData(node);
        };
    }
    // The tree goes first: its destruction runs the free handler, which still needs the freed
    // list. Clearing nodes afterwards deletes just what the tests have not released, so a node
    // that is still in the tree must have been released by then.
    void TearDown() override
    {
        tree.reset();
        nodes.clear();
        ExampleFormsTest::TearDown();
    }
    // The account columns: name, place and an inactive number column.
    TMkTreeColumns* KontoColumns(TMkVirtualTreeData* data)
    {
        TMkTreeColumns* set = data->Add("Beispiel", "TExKonto");
        auto add = [&](const char* caption, const char* prop, bool active) {
            TMkTreeColumn* c = set->Add();
            c->Caption = caption;
            c->SPropName(prop);
            c->Active = active;
            return c;
        };
        add("Name", "Name", true);
        add("Ort", "Ort", true);
        // Being inactive empties the cell text of this column, but colour rules attached to it
        // still take effect, as the case for account 2000 in the colour test shows.
        add("Nr", "KontoNr", false);
        return set;
    }
    // The record read here is a local that ends with the call; the node lives on with its own
    // copy. The caller owns the node until it is given to the tree. The set may be null, which
    // makes a node without any cell texts.
    std::unique_ptr<TExNode> KontoNode(int32_t nr, TMkTreeColumns* set)
    {
        TExKonto k;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
        // compile in a function that has a result.
        EXPECT_TRUE(ReadKonto(nr, k));
        auto node = std::make_unique<TExNode>(&k, tree.get());
        node->SData(set);
        return node;
    }
    // The konto number ties the customer to an account: the tree test finds customers by it
    // through key 2, and the property KontoRel.Name follows it to the account's name.
    void InsertKunde(uint32_t nr, const QString& name, int32_t konto)
    {
        TExKunde k;
        k.SetDictionary(dict);
        k.d.Nummer = nr;
        StrToChar(name, k.d.Name, 30);
        k.d.Konto = konto;
        k.GetPB()->Insert();
    }
    // Condition and hint are both expressions over the record, written with the class name without
    // its T, as in ExKonto.KontoNr. A fixed hint therefore needs quotes of its own: "\"Zelle\""
    // shows Zelle, and "\"Konto \" + ExKonto.Ort" shows Konto Wien for account 1000.
    static TMkColumnColorEntry& Rule(TMkColumn* c, const QString& cond, TColor color, bool bold = false,
                                     const QString& hint = {}, bool entireRow = false)
    {
        TMkColumnColorEntry& e = c->AddColorEntry();
        e.SCondition(cond);
        e.SColor(color);
        e.SBold(bold);
        e.SHintText(hint);
        e.SEntireRow(entireRow);
        return e;
    }
    static QByteArray Written(const TMkVirtualTreeData& data)
    {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        data.Write(b);
        return bytes;
    }
    static void ReadFrom(TMkVirtualTreeData& data, const QByteArray& bytes)
    {
        // QBuffer wants a pointer to a byte array it may change, so the constant input is copied
        // first.
        QByteArray copy = bytes;
        QBuffer b(&copy);
        b.open(QIODevice::ReadOnly);
        data.Read(b);
    }

    std::unique_ptr<TMkCVirtualStringTree> tree;
    std::vector<std::unique_ptr<TExNode>> nodes;
    // Holds addresses of nodes that are already deleted. They may be compared with other pointers
    // but not followed.
    std::vector<TVTData> freed;
};

// Everything of one column that the stream carries.
void ExpectSameColumn(TMkTreeColumn* a, TMkTreeColumn* b)
{
    EXPECT_EQ(a->Status, b->Status);
    EXPECT_EQ(a->Caption, b->Caption);
    EXPECT_EQ(a->Alignment, b->Alignment);
    EXPECT_EQ(a->LPropName(), b->LPropName());
    EXPECT_EQ(a->LFormatStr(), b->LFormatStr());
    EXPECT_EQ(a->Active, b->Active);
    EXPECT_EQ(a->Bold, b->Bold);
    // A failed ASSERT leaves just this helper, not the calling test. It is needed here because the
    // loop indexes both lists with the size of the first.
    ASSERT_EQ(a->ColorList().size(), b->ColorList().size());
    for (size_t i = 0; i < a->ColorList().size(); ++i) {
        const TMkColumnColorEntry& x = a->ColorList()[i];
        const TMkColumnColorEntry& y = b->ColorList()[i];
        EXPECT_EQ(x.LCondition(), y.LCondition());
        EXPECT_EQ(x.LColor(), y.LColor());
        EXPECT_EQ(x.LBold(), y.LBold());
        EXPECT_EQ(x.LHintText(), y.LHintText());
        EXPECT_EQ(x.LEntireRow(), y.LEntireRow());
    }
}

TEST_F(VirtualTree, SettingsSurviveWritingAndReading)
{
    TMkVirtualTreeData data(tree.get());
    // The -1 is there on purpose: a negative width has to come back from the stream unchanged too.
    data.HeaderWidths().Assign({120, 80, -1});
    TMkTreeColumns* konten = KontoColumns(&data);
    TMkTreeColumn* name = konten->GetItem(0);
    name->Status = csGeaendert;
    name->Alignment = taCenter;
    name->Bold = true;
    name->SFormatStr("!>");
    // Two rules on one column, differing in colour, boldness, hint and row flag, so that a value
    // stored in the wrong order or under the wrong rule shows up in the comparison.
    Rule(name, "ExKonto.KontoNr > 1500", 0x0000FF, true, "\"Groß\"", true);
    Rule(name, "ExKonto.KontoNr < 0", clWindowText, false);
    TMkTreeColumns* kunden = data.Add("Beispiel", "TExKunde");
    TMkTreeColumn* nr = kunden->Add();
    nr->SPropName("Nummer");
    nr->Alignment = taRightJustify;
    nr->Status = csEingefuegt;
    kunden->Add()->SPropName("KontoRel.Name");

    const QByteArray bytes = Written(data);
    // The signature takes 17 bytes and stands at the very start with no length in front of it,
    // unlike the names further on, which each follow a length of 4 bytes.
    EXPECT_EQ(bytes.left(17), QByteArray("MkVirtualTree 003"));
    TMkVirtualTreeData back(tree.get());
    ReadFrom(back, bytes);
    EXPECT_EQ(back.HeaderWidths().Items(), data.HeaderWidths().Items());
    ASSERT_EQ(back.GetColumnCount(), 2);
    for (int s = 0; s < 2; ++s) {
        TMkTreeColumns* a = data.GetItems(s);
        TMkTreeColumns* b = back.GetItems(s);
        EXPECT_EQ(b->DictName(), "Beispiel");
        EXPECT_EQ(b->DataRecClass(), a->DataRecClass());
        ASSERT_EQ(b->Count(), a->Count());
        for (int c = 0; c < a->Count(); ++c)
            ExpectSameColumn(a->GetItem(c), b->GetItem(c));
    }
    // the columns read back are bound to their record class
    EXPECT_NE(back.GetItems(1)->GetItem(1)->LCompoData()->DataLink(), nullptr);
    // Sets are looked up by the full name of their record class; a longer name that merely begins
    // the same way gives -1.
    EXPECT_EQ(back.IndexOf("TExKunde"), 1);
    EXPECT_EQ(back.IndexOf("TExKunden"), -1);
    // The largest column count of all sets counts here: three account columns against two customer
    // columns.
    EXPECT_EQ(back.GetMaxHeaderColumns(), 3);
    // Writing the settings again must give identical bytes, which also catches stored values that
    // the comparisons above leave out.
    EXPECT_EQ(Written(back), bytes);
}

// A stream of an older version with one set of one column "Name" (and one rule from 001 on).
QByteArray OldStream(int version, int32_t ruleCount)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    WriteStringToStream(QByteArray("MkVirtualTree 00") + QByteArray::number(version), b);
    // The counts come before what they count: one header width, which is 77, then one column set
    // with its two names, then two columns.
    WriteLongintToStream(1, b);
    WriteLongintToStream(77, b);
    WriteLongintToStream(1, b);
    WriteStringToStreamLen(QString("Beispiel"), b);
    WriteStringToStreamLen(QString("TExKonto"), b);
    WriteLongintToStream(2, b);
    for (const char* prop : {"Name", "Ort"}) {
        WriteByteToStream(csGeaendert, b);
        WriteStringToStreamLen(QString("Spalte ") + prop, b);
        WriteByteToStream(taRightJustify, b);
        WriteStringToStreamLen(QString(prop), b);
        WriteStringToStreamLen(QString("fmt"), b);
        // The format grew by version: the active flag and the rules exist from 1 on, the bold flag
        // from 2 on. The order is fixed as active, bold, rules, because the reader finds values by
        // position alone.
        if (version >= 1)
            WriteBooleanToStream(false, b);
        if (version >= 2)
            WriteBooleanToStream(true, b);
        if (version >= 1) {
            // A negative count is written as it is, and the loop below then writes no rule. That
            // produces the stream with -3 rules that the reader must take as having none.
            WriteLongintToStream(ruleCount, b);
            for (int32_t r = 0; r < ruleCount; ++r) {
                WriteStringToStreamLen(QString("ExKonto.KontoNr > %1").arg(r), b);
                WriteLongintToStream(0x00FF00 + r, b);
                // Rules in these versions end after the bold flag. Hint and row flag are absent
                // from the stream, so the reader has to leave them empty and false.
                WriteBooleanToStream(true, b);
            }
        }
    }
    return bytes;
}

TEST_F(VirtualTree, OlderStreamsReadBackWithTheDefaultsOfANewColumn)
{
    struct Case {
        int version;
        int32_t ruleCount;
        bool active, bold;
        size_t rules;
    };
    // Version 0 stores neither flag, so a column is active and not bold. Version 1 stores active
    // as false, and version 2 also stores bold as true. In each case the stored value is the
    // opposite of the default, so a skipped flag cannot go unnoticed.
    for (const Case& c : {Case {0, 0, true, false, 0}, Case {1, 2, false, false, 2}, Case {2, 1, false, true, 1},
                          Case {2, -3, false, true, 0}}) {
        SCOPED_TRACE(c.version);
        TMkVirtualTreeData data(tree.get());
        ReadFrom(data, OldStream(c.version, c.ruleCount));
        EXPECT_EQ(data.HeaderWidths().Items(), QList<int32_t>({77}));
        ASSERT_EQ(data.GetColumnCount(), 1);
        TMkTreeColumns* set = data.GetItems(0);
        ASSERT_EQ(set->Count(), 2) << "the second column follows the first exactly";
        for (int i = 0; i < 2; ++i) {
            TMkTreeColumn* col = set->GetItem(i);
            EXPECT_EQ(col->Status, csGeaendert);
            EXPECT_EQ(col->Alignment, taRightJustify);
            EXPECT_EQ(col->LPropName(), i == 0 ? "Name" : "Ort");
            EXPECT_EQ(col->Caption, i == 0 ? "Spalte Name" : "Spalte Ort");
            EXPECT_EQ(col->LFormatStr(), "fmt");
            EXPECT_EQ(col->Active, c.active);
            EXPECT_EQ(col->Bold, c.bold);
            ASSERT_EQ(col->ColorList().size(), c.rules);
            for (size_t r = 0; r < c.rules; ++r) {
                EXPECT_EQ(col->ColorList()[r].LCondition(), QString("ExKonto.KontoNr > %1").arg(r));
                EXPECT_EQ(col->ColorList()[r].LColor(), TColor(0x00FF00 + r));
                EXPECT_TRUE(col->ColorList()[r].LBold());
                EXPECT_TRUE(col->ColorList()[r].LHintText().isEmpty());
                EXPECT_FALSE(col->ColorList()[r].LEntireRow());
            }
        }
    }
}

TEST_F(VirtualTree, UnknownSignatureGivesEmptySettingsAndDamagedStreamsRaise)
{
    TMkVirtualTreeData data(tree.get());
    KontoColumns(&data);
    data.HeaderWidths().Assign({10, 20});
    const QByteArray good = Written(data);

    TMkVirtualTreeData target(tree.get());
    ReadFrom(target, good);
    ASSERT_EQ(target.GetColumnCount(), 1);
    // The rest of the stream stays intact and only the version differs. The target was filled just
    // before, so the empty result proves that old settings are dropped and not merely left unread.
    ReadFrom(target, QByteArray("MkVirtualTree 004") + good.mid(17));
    EXPECT_EQ(target.GetColumnCount(), 0);
    EXPECT_EQ(target.HeaderWidths().Count(), 0);

    // Every proper beginning of a good stream must raise, even one that ends within the signature.
    // That sets a stream cut short apart from a complete signature of an unknown version, which
    // quietly gives empty settings.
    for (int len = 0; len < good.size(); ++len) {
        TMkVirtualTreeData cut(tree.get());
        EXPECT_THROW(ReadFrom(cut, good.left(len)), EReadError) << len;
    }
    // a status or alignment outside its enumeration is damage, not a value
    const int statusPos = 17 + 4 + 2 * 4 + 4 + (4 + 8) + (4 + 8) + 4;
    // The position adds up to 61: signature 17, width count 4, two widths 8, set count 4, two
    // names of 8 letters with their lengths 24, column count 4. If the format changes, this check
    // fails before the wrong byte is damaged.
    ASSERT_EQ(good.at(statusPos), char(csOriginal));
    // Offset 0 is the status byte. Offset 9 is the alignment: past the status byte, the 4 bytes of
    // the caption's length and the 4 letters of "Name".
    for (int offset : {0, 1 + 4 + 4}) {
        QByteArray bad = good;
        bad[statusPos + offset] = char(9);
        TMkVirtualTreeData damaged(tree.get());
        EXPECT_THROW(ReadFrom(damaged, bad), EReadError) << offset;
    }
}

TEST_F(VirtualTree, MergeTakesChangedAndInsertedColumnsAtTheirPlace)
{
    // the user's saved settings: name and place
    TMkVirtualTreeData target(tree.get());
    target.HeaderWidths().Assign({100, 60});
    TMkTreeColumns* mine = target.Add("Beispiel", "TExKonto");
    for (const char* p : {"Name", "Ort"}) {
        TMkTreeColumn* c = mine->Add();
        c->SPropName(p);
        c->Caption = QString("mein ") + p;
    }
    // the new standard settings
    TMkVirtualTreeData standard(tree.get());
    // Six different widths, one per account column, so the merged header shows which source column
    // each inserted width came from.
    standard.HeaderWidths().Assign({1, 2, 3, 4, 5, 6});
    TMkTreeColumns* std1 = standard.Add("Beispiel", "TExKonto");
    struct Col {
        const char* prop;
        TMkColumnStatus status;
        const char* caption;
    };
    // KontoNr first (no predecessor) -> beginning; Name changed -> assigned in place; "Name"
    // inserted again -> nothing; the text length after a predecessor the target lacks -> end
    for (const Col& c : {Col {"KontoNr", csEingefuegt, "neu Nr"}, Col {"Name", csGeaendert, "neu Name"},
                         Col {"Name", csEingefuegt, "doppelt"}, Col {"Ort", csOriginal, "unverändert"},
                         Col {"=ExKonto.Ort + \"!\"", csOriginal, "nicht beim Benutzer"},
                         Col {"=Textlaenge(ExKonto.Ort)", csGeaendert, "neu Länge"}}) {
        TMkTreeColumn* col = std1->Add();
        col->SPropName(c.prop);
        col->Status = c.status;
        col->Caption = c.caption;
    }
    // a set for customers the user never had: only its changed and inserted columns arrive
    TMkTreeColumns* std2 = standard.Add("Beispiel", "TExKunde");
    for (const Col& c : {Col {"Nummer", csGeaendert, "Nr"}, Col {"KontoRel.Name", csGeloescht, "weg"},
                         Col {"Anrede", csEingefuegt, "Anrede"}}) {
        TMkTreeColumn* col = std2->Add();
        col->SPropName(c.prop);
        col->Status = c.status;
        col->Caption = c.caption;
    }

    // Tracing the widths from {100, 60}: KontoNr goes in at 0 with source width 1, giving {1, 100,
    // 60}. The text length goes in at 3 with width 6, giving {1, 100, 60, 6}. Nummer goes in at 0
    // with width 1, and Anrede, third in its source, at 1 with width 3. The result is {1, 3, 1,
    // 100, 60, 6}. Changing a column already present, such as Name, touches no width.
    target.AddVirtualTreeData(&standard);

    ASSERT_EQ(target.GetColumnCount(), 2);
    QStringList props, captions;
    // The pointer taken before the merge still serves here, since the existing set is extended in
    // place and not replaced.
    for (int i = 0; i < mine->Count(); ++i) {
        props << mine->GetItem(i)->LPropName();
        captions << mine->GetItem(i)->Caption;
    }
    EXPECT_EQ(props, QStringList({"KontoNr", "Name", "Ort", "=Textlaenge(ExKonto.Ort)"}));
    // "mein Ort" survives because the standard column Ort is marked as original; a differing
    // caption alone does not overwrite the user's own.
    EXPECT_EQ(captions, QStringList({"neu Nr", "neu Name", "mein Ort", "neu Länge"}));
    // the widths of the inserted columns were inserted at their positions; the header is one
    // for all sets: account columns at 0 and 3, then customer columns at 0 and 1
    EXPECT_EQ(target.HeaderWidths().Items(), QList<int32_t>({1, 3, 1, 100, 60, 6}));

    TMkTreeColumns* kunden = target.GetItems(1);
    EXPECT_EQ(kunden->DataRecClass(), "TExKunde");
    ASSERT_EQ(kunden->Count(), 2);
    EXPECT_EQ(kunden->GetItem(0)->LPropName(), "Nummer");
    EXPECT_EQ(kunden->GetItem(1)->LPropName(), "Anrede");

    // an inserted column placed after its predecessor, found in the target
    TMkVirtualTreeData more(tree.get());
    TMkTreeColumns* m = more.Add("Beispiel", "TExKonto");
    // This column has no status of its own set and serves as the predecessor. The target has
    // KontoNr at 0, so the inserted column must land at 1.
    m->Add()->SPropName("KontoNr");
    TMkTreeColumn* after = m->Add();
    after->SPropName("=TextGross(ExKonto.Name)");
    after->Status = csEingefuegt;
    target.AddVirtualTreeData(&more);
    EXPECT_EQ(mine->IndexOf("=TextGross(ExKonto.Name)"), 1);

    TPersistent other;
    // A merge source of the wrong class and a null source are both refused with an assertion.
    // Assign, by contrast, answers a wrong class with EConvertError.
    EXPECT_THROW(target.AddVirtualTreeData(&other), EAssertionFailed);
    EXPECT_THROW(target.AddVirtualTreeData(nullptr), EAssertionFailed);
}

TEST_F(VirtualTree, ColumnSetsNeedTheirNamesAndCopyIntoListViewColumns)
{
    EXPECT_THROW(TMkTreeColumns(tree.get(), "", "TExKonto"), EAssertionFailed);
    EXPECT_THROW(TMkTreeColumns(tree.get(), "Beispiel", ""), EAssertionFailed);

    TMkVirtualTreeData data(tree.get());
    // Without any set the answer is -1, not 0.
    EXPECT_EQ(data.GetMaxHeaderColumns(), -1);
    TMkTreeColumns* set = KontoColumns(&data);
    EXPECT_EQ(set->IndexOf("Ort"), 1);
    // Property names are compared with regard to case.
    EXPECT_EQ(set->IndexOf("ort"), -1);
    EXPECT_EQ(set->DataSource()->parent(), tree.get());
    Rule(set->GetItem(1), "ExKonto.KontoNr = 1000", 0x123456);
    data.HeaderWidths().Assign({150, 90});

    // The returned columns belong to one buffer inside the settings. The next call refills it, so
    // a caller must not count on keeping an earlier result.
    TMkCListViewColumns* lv = data.GetAsMkCListViewColumns(0);
    ASSERT_EQ(lv->Count(), 3);
    EXPECT_EQ(lv->GetItem(0)->width, 150);
    EXPECT_EQ(lv->GetItem(1)->width, 90);
    EXPECT_EQ(lv->GetItem(2)->width, 0) << "no header width for the third column";
    EXPECT_EQ(lv->GetItem(1)->LPropName(), "Ort");
    EXPECT_EQ(lv->GetItem(1)->ColorList().size(), 1u);
    EXPECT_FALSE(lv->GetItem(2)->Active);
    EXPECT_EQ(data.GetAsMkCListViewColumns(0), lv) << "one buffer, refilled";
    EXPECT_EQ(lv->Count(), 3);

    // Settings can exist without a tree. The customer set added next must vanish, which shows that
    // Assign replaces the contents and does not add to them.
    TMkVirtualTreeData copy(nullptr);
    copy.Add("Beispiel", "TExKunde");
    copy.Assign(&data);
    ASSERT_EQ(copy.GetColumnCount(), 1);
    EXPECT_EQ(copy.GetItems(0)->DataRecClass(), "TExKonto");
    EXPECT_EQ(copy.HeaderWidths().Items(), QList<int32_t>({150, 90}));
    for (int i = 0; i < set->Count(); ++i)
        ExpectSameColumn(copy.GetItems(0)->GetItem(i), set->GetItem(i));
    TPersistent other;
    EXPECT_THROW(copy.Assign(&other), EConvertError);
}

TEST_F(VirtualTree, CellTextsAreComputedOnceUntilTheNodeIsRefreshed)
{
    TMkTreeColumns* set = KontoColumns(tree->LData());
    auto node = KontoNode(1000, set);
    // The tree receives a plain pointer while the unique_ptr still holds the node. Both refer to
    // the same object until the end of the test, where the tree deletes it and the pointer is
    // released.
    const QModelIndex n = tree->AddChild(QModelIndex(), node.get());
    std::vector<QModelIndex> refreshed;
    tree->OnRefreshNode = [&](const QModelIndex& i) { refreshed.push_back(i); };

    // The search looks through texts already computed, ignoring case, and does not compute any
    // itself. A node that has never been shown is therefore not found.
    EXPECT_FALSE(node->StrVorhanden("meier")) << "nothing computed yet";
    EXPECT_EQ(node->GetCellText(0), "Meier");
    EXPECT_EQ(node->GetCellText(1), "Wien");
    EXPECT_EQ(node->GetCellText(2), "") << "inactive column";
    EXPECT_EQ(node->GetCellText(7), "");
    EXPECT_TRUE(node->StrVorhanden("mEIER"));
    EXPECT_TRUE(node->StrVorhanden("wien"));
    EXPECT_FALSE(node->StrVorhanden("graz"));
    EXPECT_EQ(node->Copy()->OwnerPB(), nullptr) << "the copy's block is released after computing";

    // The table changes behind the node's back. Neither the node nor the model notices until a
    // refresh drops the cached texts.
    UpdateAsOtherUser(1000, "Maier");
    EXPECT_EQ(node->GetCellText(0), "Meier") << "cached";
    EXPECT_EQ(tree->Model()->data(n, Qt::DisplayRole).toString(), "Meier");
    tree->RefreshNode(n);
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0], n);
    EXPECT_FALSE(node->HasCellTexts());
    // The refresh discards texts without computing new ones, so even the new name is not found.
    // The model's next read fetches it from the table, and from then on the search succeeds.
    EXPECT_FALSE(node->StrVorhanden("maier")) << "the cache went with the refresh";
    EXPECT_EQ(tree->Model()->data(n, Qt::DisplayRole).toString(), "Maier");
    EXPECT_TRUE(node->StrVorhanden("maier"));

    // without a column set there are no texts
    auto bare = KontoNode(2000, nullptr);
    EXPECT_EQ(bare->GetCellText(0), "");
    EXPECT_FALSE(bare->StrVorhanden("huber"));
    // With no columns to build a text from, the node falls back on the original identification.
    EXPECT_EQ(bare->LIdText(), bare->OriginalIDText());
    TExKonto k;
    ASSERT_TRUE(ReadKonto(2000, k));
    const TKeyBuffer key = k.ExtractToKeyBuffer(0);
    // The identifier is the class name, a slash and the bytes of key 0, here the account number.
    EXPECT_EQ(bare->LID(), "TExKonto/" + AnsiToStr(reinterpret_cast<const char*>(key.key), key.len));
    // A node without a record answers with empty texts and null and does not raise, unlike a node
    // whose record has been deleted.
    TExNode none(nullptr, tree.get());
    EXPECT_EQ(none.LID(), "");
    EXPECT_EQ(none.LIdText(), "");
    EXPECT_EQ(none.LDataRec(), nullptr);
    EXPECT_EQ(none.VirtualTree(), tree.get());
    tree->DeleteNode(n);
    node.release();  // freed by the tree's user handler
}

TEST_F(VirtualTree, ColoursAndHintsComeFromTheCellOrTheWholeRow)
{
    TMkTreeColumns* set = KontoColumns(tree->LData());
    // column 0: a whole-row rule for every account, hint "Konto"; column 1 no rule;
    // column 2: an own colour for account 2000 and bold
    Rule(set->GetItem(0), "ExKonto.KontoNr >= 1000", 0x0000AA, false, "\"Konto \" + ExKonto.Ort", true);
    // Both row rules apply to every account. The later one decides the colour, 0x0000BB, but its
    // empty hint does not displace the earlier one, so the cases below still expect "Konto Wien".
    Rule(set->GetItem(0), "ExKonto.KontoNr >= 1000", 0x0000BB, false, "", true);
    Rule(set->GetItem(2), "ExKonto.KontoNr = 2000", 0x00CC00, true, "\"Zelle\"");
    // Boldness can come from the column itself as well as from a rule, so column 1 is bold
    // although the row rules are not.
    set->GetItem(1)->Bold = true;

    struct Case {
        int32_t nr;
        int column;
        TColor color;
        bool bold;
        QString hint;
    };
    const TColor unchanged = 0x777777;
    // Account 1000 fails the rule of column 2 and takes the row's colour and hint there; account
    // 2000 meets it and gets the cell's own. Column 1 has no rule and shows the row's colour with
    // its own boldness.
    for (const Case& c : {Case {1000, 0, 0x0000BB, false, "Konto Wien"}, Case {1000, 1, 0x0000BB, true, "Konto Wien"},
                          Case {1000, 2, 0x0000BB, false, "Konto Wien"}, Case {2000, 2, 0x00CC00, true, "Zelle"},
                          Case {2000, 1, 0x0000BB, true, "Konto Graz"}}) {
        SCOPED_TRACE(testing::Message() << c.nr << "/" << c.column);
        auto node = KontoNode(c.nr, set);
        TColor color = unchanged;
        bool bold = false;
        node->GetColor(c.column, color, bold);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(bold, c.bold);
        QString hint;
        node->GetHintText(c.column, hint);
        EXPECT_EQ(hint, c.hint);
    }

    // computed once: a rule added later counts only after the cache was cleared
    auto node = KontoNode(1000, set);
    TColor color = unchanged;
    bool bold = false;
    node->GetColor(1, color, bold);
    // The cached colour hides the new rule at first. Once the cache is cleared, the cell's own
    // rule gives 0x00DD00 in place of the row's 0x0000BB.
    Rule(set->GetItem(1), "ExKonto.KontoNr = 1000", 0x00DD00);
    node->GetColor(1, color, bold);
    EXPECT_EQ(color, 0x0000BB);
    node->ClearLocalCache();
    node->GetColor(1, color, bold);
    EXPECT_EQ(color, 0x00DD00);

    // without any applying rule the colour stays as it was
    TMkVirtualTreeData plain(tree.get());
    auto quiet = KontoNode(1000, KontoColumns(&plain));
    // The node exists already, but nothing has been computed for it, so this rule is taken into
    // account and simply does not apply.
    Rule(plain.GetItems(0)->GetItem(0), "ExKonto.KontoNr > 5000", 0x0000FF);
    color = unchanged;
    quiet->GetColor(0, color, bold);
    EXPECT_EQ(color, unchanged);
    EXPECT_FALSE(bold);
    // The starting value shows the difference from the colour: with no rule applying, the caller's
    // colour is kept, while the hint is overwritten with an empty text.
    QString hint = "x";
    quiet->GetHintText(0, hint);
    EXPECT_EQ(hint, "");
}

TEST_F(VirtualTree, ANodeWhoseRecordWasDeletedSaysSo)
{
    TMkTreeColumns* set = KontoColumns(tree->LData());
    auto node = KontoNode(2000, set);
    EXPECT_FALSE(node->OriginalIDText().isEmpty());
    EXPECT_EQ(node->GetCellText(0), "Huber");
    DeleteAsOtherUser(2000);
    // Dropping the cache makes the next access go to the table, where the record is now gone.
    // Without it the old text would still be returned.
    node->ClearLocalCache();
    const QString expected = node->OriginalIDText() + " existiert nicht mehr!";
    // Runs one access and demands both the exception type and its message. An exception of another
    // type is not caught here and fails the test.
    auto expectGone = [&](const std::function<void()>& f, const char* what) {
        try {
            f();
            ADD_FAILURE() << what << " did not raise";
        } catch (const EMkVTNodeDataRecGeloeschtViolation& e) {
            EXPECT_EQ(e.Message(), expected) << what;
        }
    };
    expectGone([&] { node->LDataRec(); }, "LDataRec");
    expectGone([&] { node->GetCellText(0); }, "GetCellText");
    TColor color = 0;
    bool bold = false;
    // The failed attempt at the texts does not settle the colours: they are computed separately
    // and raise for themselves.
    expectGone([&] { node->GetColor(0, color, bold); }, "GetColor");
    QString hint;
    expectGone([&] { node->GetHintText(0, hint); }, "GetHintText");
    expectGone([&] { node->LIdText(); }, "LIdText");
    expectGone([&] { node->Remove(); }, "Remove");
    // the failed computation leaves empty texts for every column
    EXPECT_EQ(node->GetCellText(1), "");
    // Even a failed computation counts as done, which keeps further text reads from raising until
    // the cache is cleared.
    EXPECT_TRUE(node->HasCellTexts());

    // deleted before the node's first read: the copy keeps the values taken at creation
    auto early = KontoNode(1000, set);
    DeleteAsOtherUser(1000);
    EXPECT_EQ(early->GetCellText(0), "Meier");
    EXPECT_EQ(early->GetCellText(1), "Wien");
    early->ClearLocalCache();
    // Only the first read could use the values copied at creation. After clearing, the node turns
    // to the table and finds the record missing.
    EXPECT_THROW(early->GetCellText(0), EMkVTNodeDataRecGeloeschtViolation);
}

TEST_F(VirtualTree, RemoveDeletesTheRecord)
{
    auto node = KontoNode(1000, nullptr);
    ASSERT_EQ(CountKonten(), 2);
    // Removes the table row, not the node object, which stays with its unique_ptr. The other
    // account must be left alone.
    node->Remove();
    TExKonto k;
    EXPECT_FALSE(ReadKonto(1000, k));
    EXPECT_TRUE(ReadKonto(2000, k));
    EXPECT_EQ(CountKonten(), 1);
}

TEST_F(VirtualTree, TwoTablesAtTwoLevelsWithColumnsPerClass)
{
    InsertKunde(1, "Kunde Eins", 1000);
    InsertKunde(2, "Kunde Zwei", 1000);
    InsertKunde(3, "Kunde Drei", 2000);
    TMkVirtualTreeData* data = tree->LData();
    TMkTreeColumns* konten = KontoColumns(data);
    Rule(konten->GetItem(1), "ExKonto.Ort = \"Graz\"", 0x0000FF, true, "\"in Graz\"");
    TMkTreeColumns* kunden = data->Add("Beispiel", "TExKunde");
    TMkTreeColumn* nr = kunden->Add();
    nr->Caption = "Kunde";
    nr->SPropName("Nummer");
    kunden->Add()->SPropName("KontoRel.Name");
    data->HeaderWidths().Assign({140, 110, 60});
    tree->UpdateHeader();

    // roots: the accounts; children: their customers, found through the customers' key 2
    for (int32_t kontoNr : {1000, 2000}) {
        // Nodes are collected in the order in which the tree is walked: 0 is account 1000, 1 and 2
        // its customers, 3 is account 2000 and 4 its customer. The checks further down rely on
        // these positions.
        nodes.push_back(KontoNode(kontoNr, data->GetItems(data->IndexOf("TExKonto"))));
        const QModelIndex root = tree->AddChild(QModelIndex(), nodes.back().get());
        TExKunde k;
        k.SetDictionary(dict);
        TMkPB* pb = k.GetPB();
        pb->SetKeyNo(2);
        pb->InclStatusFilter({4, 9});
        k.d.Konto = kontoNr;
        // The account number has to be in the record before the key is taken from it, since the
        // search starts from that key.
        pb->ExtractToKeyBuffer();
        // The key order runs on into the next account, so the number is compared as well. For 1000
        // the loop takes customers 1 and 2 and stops at customer 3, who belongs to 2000. For 2000
        // it takes customer 3 and ends by the status.
        for (pb->Get(9); pb->status() == 0 && k.d.Konto == kontoNr; pb->Next()) {
            // Each step of the loop overwrites k, so a node must have its own copy of the record
            // and not refer to k.
            nodes.push_back(std::make_unique<TExNode>(&k, tree.get()));
            nodes.back()->SData(data->GetItems(data->IndexOf("TExKunde")));
            tree->AddChild(root, nodes.back().get());
        }
    }
    tree->resize(400, 300);
    tree->expandAll();
    tree->show();
    QApplication::processEvents();

    TMkVTModel* m = tree->Model();
    ASSERT_EQ(tree->RootNodeCount(), 2);
    EXPECT_EQ(m->columnCount(), 3);
    // One header serves both levels. Its captions come from the account set, so column 0 reads
    // "Name" although customers show their number there.
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Nr");
    EXPECT_EQ(tree->header()->sectionSize(0), 140);
    EXPECT_EQ(data->HeaderWidths().Items(), QList<int32_t>({140, 110, 60})) << "showing the tree changes no width";
    const QModelIndex graz = m->index(1, 0);
    ASSERT_EQ(tree->ChildCount(graz), 1);
    const QModelIndex wien = m->index(0, 0);
    ASSERT_EQ(tree->ChildCount(wien), 2);
    // Nodes are identified by their index in column 0; other cells of the row are reached through
    // the sibling.
    auto text = [&](const QModelIndex& node, int col) { return m->data(node.siblingAtColumn(col)).toString(); };
    EXPECT_EQ(text(wien, 0), "Meier");
    EXPECT_EQ(text(wien, 1), "Wien");
    EXPECT_EQ(text(graz, 1), "Graz");
    const QModelIndex kunde1 = m->index(0, 0, wien);
    EXPECT_EQ(text(kunde1, 0), "1");
    EXPECT_EQ(text(kunde1, 1), "Meier") << "through the relation to the account";
    EXPECT_EQ(text(m->index(0, 0, graz), 0), "3");
    EXPECT_EQ(text(m->index(0, 0, graz), 1), "Huber");
    EXPECT_EQ(tree->GetNodeLevel(kunde1), 1);
    EXPECT_EQ(tree->GetNodeLevel(wien), 0);

    // colour, boldness and hint of the cell with a rule; nothing for the others
    EXPECT_EQ(m->data(graz.siblingAtColumn(1), Qt::ForegroundRole).value<QBrush>().color(), ColorToQColor(0x0000FF));
    EXPECT_TRUE(m->data(graz.siblingAtColumn(1), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->data(graz.siblingAtColumn(1), Qt::ToolTipRole).toString(), "in Graz");
    // An invalid value, not a default colour or an empty hint, leaves the cell to the view's
    // normal appearance.
    EXPECT_FALSE(m->data(wien.siblingAtColumn(1), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(m->data(wien.siblingAtColumn(1), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(m->data(wien, Qt::DecorationRole).isNull()) << "picture 0 is the insert mark";
    EXPECT_FALSE(tree->grab().isNull());

    // tree order and refreshing a node with its children
    std::vector<TVTData> order;
    for (QModelIndex n = tree->GetFirst(); n.isValid(); n = tree->GetNext(n))
        order.push_back(tree->GetNodeData(n));
    ASSERT_EQ(order.size(), 5u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], nodes[i].get());
    std::vector<TVTData> refreshed;
    tree->OnRefreshNode = [&](const QModelIndex& n) { refreshed.push_back(tree->GetNodeData(n)); };
    tree->RefreshNodeAndChildren(wien);
    EXPECT_EQ(refreshed, std::vector<TVTData>({nodes[0].get(), nodes[1].get(), nodes[2].get()}));
    refreshed.clear();
    tree->RefreshChildren(graz);
    EXPECT_EQ(refreshed, std::vector<TVTData>({nodes[4].get()}));
    refreshed.clear();
    tree->RefreshTree();
    EXPECT_EQ(refreshed.size(), 5u);

    // resetting a node drops its children (the user frees their data) and its own cache
    m->data(wien);
    // The tree refresh above emptied the caches, so the model had to read this node once more;
    // otherwise the later check for a dropped cache would prove nothing.
    EXPECT_TRUE(nodes[0]->HasCellTexts());
    tree->ResetNode(wien);
    EXPECT_EQ(tree->ChildCount(wien), 0);
    EXPECT_FALSE(nodes[0]->HasCellTexts());
    EXPECT_EQ(freed, std::vector<TVTData>({nodes[1].get(), nodes[2].get()}));
    // The handler has already deleted these two, so the smart pointers must give them up without
    // deleting. The same holds for the nodes released below.
    nodes[1].release();
    nodes[2].release();
    // deleting a node frees its subtree, deepest first
    freed.clear();
    tree->DeleteNode(graz);
    // The customer comes before its account, so no child is left whose parent's data has already
    // gone.
    EXPECT_EQ(freed, std::vector<TVTData>({nodes[4].get(), nodes[3].get()}));
    nodes[3].release();
    nodes[4].release();
    EXPECT_EQ(tree->RootNodeCount(), 1);
    // the header widths follow the user's resizing
    tree->header()->resizeSection(1, 95);
    EXPECT_EQ(data->HeaderWidths().Get(1), 95);
    nodes[0].release();  // the remaining node goes with the tree
}

TEST_F(VirtualTree, InsertPictureDropModeAndNodeHeight)
{
    ASSERT_EQ(tree->Images()->Count(), 1);
    EXPECT_EQ(tree->InsertImageIndex(), 0);
    EXPECT_EQ(tree->InsertImage().size(), QSize(16, 16));
    EXPECT_EQ(tree->InsertImage().toImage(), CCtrlsResourceBitmap(22).toImage());

    const QModelIndex node = tree->AddChild(QModelIndex());
    const QRect r(0, 100, 50, 20);
    // The node covers 20 pixels from y = 100. The points lie near its upper edge, in its middle
    // and near its lower edge. The plain tree tells them apart, while the record tree reads all
    // three as a drop on the node.
    struct Case {
        int y;
        TCVirtualStringTree::TDropMode plain, record;
    };
    TCVirtualStringTree plainTree;
    for (const Case& c : {Case {101, TCVirtualStringTree::dmAbove, TCVirtualStringTree::dmOnNode},
                          Case {110, TCVirtualStringTree::dmOnNode, TCVirtualStringTree::dmOnNode},
                          Case {118, TCVirtualStringTree::dmBelow, TCVirtualStringTree::dmOnNode}}) {
        EXPECT_EQ(plainTree.DetermineDropMode(QPoint(5, c.y), node, r), c.plain) << c.y;
        EXPECT_EQ(tree->DetermineDropMode(QPoint(5, c.y), node, r), c.record) << c.y;
    }
    EXPECT_EQ(tree->DetermineDropMode(QPoint(5, 5), QModelIndex(), QRect()), TCVirtualStringTree::dmNowhere);

    const int one = tree->ComputeNodeHeight(nullptr, node, 0, "eine Zeile");
    const int three = tree->ComputeNodeHeight(nullptr, node, 0, "eins\nzwei\ndrei");
    EXPECT_GT(three, one);
    // The handler receives the height already computed and may replace it. It does so for an empty
    // text, giving 3; for other texts it leaves the value alone, so the ordinary height of one
    // line comes back.
    tree->OnComputeNodeHeight = [](QPainter*, const QModelIndex&, int, const QString& s, int& h) {
        if (s.isEmpty())
            h = 3;
    };
    EXPECT_EQ(tree->ComputeNodeHeight(nullptr, node, 0, ""), 3);
    EXPECT_EQ(tree->ComputeNodeHeight(nullptr, node, 0, "eine Zeile"), one);
}

// A node that shows two attribute pictures.
class TMarkedNode : public TExNode {
public:
    using TExNode::TExNode;
    // The caller becomes the owner of a newly made list. The order 1, 0 is deliberately not
    // ascending, so the test can see that it is kept.
    std::unique_ptr<TIntList> LAttributeImageIndices() override
    {
        auto list = std::make_unique<TIntList>();
        list->Assign({1, 0});
        return list;
    }
};

TEST_F(VirtualTree, DraggingDropModeOverANodeAndAttributePictures)
{
    TExNode plain(nullptr, tree.get());
    TMarkedNode marked(nullptr, tree.get());
    const QModelIndex a = tree->AddChild(QModelIndex(), &plain);
    const QModelIndex b = tree->AddChild(QModelIndex(), &marked);
    // Both nodes are local variables, so the fixture's handler must not delete them. It has to be
    // removed before anything is taken out of the tree.
    tree->OnFreeNode = nullptr;
    tree->resize(300, 200);
    tree->show();
    QApplication::processEvents();

    // the drag itself runs first (nothing selected: nothing to drag), then the event
    std::vector<QPoint> dragged;
    tree->OnDragging = [&](QObject* sender, const QPoint& p) {
        EXPECT_EQ(sender, tree.get());
        dragged.push_back(p);
    };
    tree->DoDragging(QPoint(7, 9));
    EXPECT_EQ(dragged, std::vector<QPoint>({QPoint(7, 9)}));

    // moving a drag over the upper edge of a node means a drop on that node
    const QRect r = tree->visualRect(b);
    ASSERT_TRUE(r.isValid());
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    QMimeData mime;
    // The content is empty; what counts is that the data carries the type the model offers.
    mime.setData(tree->Model()->mimeTypes().value(0), QByteArray());
    // One pixel below the node's upper edge is where a plain tree would choose a drop above the
    // node.
    const QPoint pos(r.left() + 2, r.top() + 1);
    // The enter event is sent before the move, in the order of a real drag.
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    EXPECT_EQ(tree->LastDropMode(), TCVirtualStringTree::dmOnNode);

    std::unique_ptr<TIntList> indices;
    EXPECT_EQ(tree->DoGetAttributeImageIndices(a, 0, indices), nullptr);
    EXPECT_FALSE(indices);
    // For a node with attribute pictures the call does two things: it returns the list of pictures
    // and fills in the indices to draw from it. For the plain node both stay null.
    EXPECT_EQ(tree->DoGetAttributeImageIndices(b, 0, indices), tree->GetAttributeImages());
    ASSERT_TRUE(indices);
    EXPECT_EQ(indices->Items(), QList<int32_t>({1, 0}));
    EXPECT_EQ(tree->DoGetAttributeImageIndices(b, 1, indices), nullptr) << "only in front of the first column";
    // Empties the tree while the two local nodes still exist. They end with this function, before
    // TearDown destroys the tree, which would otherwise still hold their addresses.
    tree->Clear();
    EXPECT_EQ(tree->RootNodeCount(), 0);
}

} // namespace
