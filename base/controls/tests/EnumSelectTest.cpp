/*
 * Tests a selection edit whose values come from one enumeration domain, base 100, and whose choice
 * ends up as an id in an order's packed row. The fixture describes the order table, inserts values
 * of three domains and binds the edit through the paths VersandRel.short and VersandRel, so a
 * choice travels through the relation's setter into d.Versand and comes back through its getter.
 * Tests that open a list call ExpectValueList first, since the list runs modally inside the call
 * that opens it; the handler stores what it saw for the checks afterwards.
 */
#include "EnumTables.h"

#include "base/controls/FEnumB.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <cstring>

#pragma pack(push, 1)
// An order whose dispatch kind is a value of the enumeration domain 100 (its id).
struct ExAuftragRow {
    int32_t Nummer;
    int32_t Versand;
};
#pragma pack(pop)

namespace {

// Takes the address of g_exDict, not its value, because the pointer is still null at static
// initialization and is set anew for each test.
TTableInfo tiExAuftrag {QStringLiteral("ExAuftrag"), {}, &g_exDict};

class TExAuftrag : public TLayoutRecord<ExAuftragRow> {
    QK_OBJECT(TExAuftrag, TLayoutRecord<ExAuftragRow>, TRecordClassInfo)
public:
    TExAuftrag() { Init(); }
    // The dispatch kind read by its id; an empty value when there is none.
    TDDEnum* GetVersandRel()
    {
        // Created at the first call and then reused, so the result stays owned by the order and a
        // later call overwrites its contents.
        if (!fVersandRel) {
            fVersandRel = std::make_unique<TDDEnum>();
            fVersandRel->SetDictionary(GetDictionary());
        }
        fVersandRel->SetKeyId(d.Versand);
        TMkPB* pb = fVersandRel->GetPB();
        // Statuses 4 and 9 are let through, so an id without a value reaches the test below; with
        // Versand 0 no row matches and the record is zeroed.
        pb->SetStatusFilter({4, 9});
        pb->Curr();
        if (pb->status() != 0)
            std::memset(&fVersandRel->d, 0, sizeof(DDEnumRow));
        return fVersandRel.get();
    }
    // Stores the id alone; null becomes 0, which GetVersandRel turns back into an empty value.
    void SetVersandRel(TDDEnum* e) { d.Versand = e ? e->d.Id : 0; }

private:
    std::unique_ptr<TDDEnum> fVersandRel;
};

} // namespace

QK_DEFINE_CLASS_EX(TExAuftrag, "EnumSelectTest", [](auto& m) {
    m.SetTableInfo(&tiExAuftrag);
    m.SetRowSize(sizeof(ExAuftragRow));
    m.AddProp(QStringLiteral("VersandRel"), TDDEnum::StaticClass()->ClassInfo(), QK_GETOBJ(TExAuftrag, GetVersandRel),
              QK_SETOBJ(TExAuftrag, TDDEnum, SetVersandRel));
})

// A value list of its own for one kind of field.
class TExVersandB : public TfmEnumB {
    Q_OBJECT
public:
    explicit TExVersandB(QWidget* owner = nullptr) : TfmEnumB(owner) { setObjectName(QStringLiteral("fmVersandB")); }
};

namespace {

void SendKey(QWidget* w, int key, const QString& text = QString())
{
    // sendEvent is synchronous and does not take ownership, so the event may live on the stack;
    // when the key opens a modal list, the call returns after the list has closed.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// A selection edit with enumeration base 100 over an order's dispatch kind: it shows the short
// code of the chosen value and holds the value in the order's relation.
class EnumSelect : public EnumTablesTest {
protected:
    void SetUp() override
    {
        EnumTablesTest::SetUp();
        TTable* t = dict->AddTable(new TTable(5, QStringLiteral("ExAuftrag"), QStringLiteral("Auftrag.dat")));
        auto* fNr = new TField(51, QStringLiteral("Nummer"), 1, 0, 4);
        auto* fVersand = new TField(52, QStringLiteral("Versand"), 1, 4, 4);
        t->AddField(fNr);
        t->AddField(fVersand);
        auto* k0 = new TIndex(t, 0, QStringLiteral("Nummer"), 0x00);
        k0->AddSegment(fNr);
        t->AddIndex(k0);
        TExAuftrag::StaticClass()->GetTable();
        // Within domain 100 the order of insertion, the order of ids (J, M, Q, HJ, W1, W2) and the
        // order of short codes (HJ, J, M, Q, W1, W2) all differ, so a list read by the wrong key
        // is noticed. Domains 50 and 150 lie on either side and reveal a scan that runs past the
        // ends.
        AddValue(50, 1, "W", "Vorher");
        AddValue(100, 2, "M", "Monat");
        AddValue(100, 1, "J", "Jahr");
        AddValue(100, 6, "W2", "Woche 2");
        AddValue(100, 4, "HJ", "Halbjahr");
        AddValue(100, 5, "W1", "Woche 1");
        AddValue(100, 3, "Q", "Quartal");
        AddValue(150, 1, "A", "Anders");
        host = std::make_unique<QWidget>();
        ds = new TMkDataSource(host.get());
        ds->SetDictionary(dict);
        ds->SetRecClass(TExAuftrag::StaticClass());
        ds->Init();
        ed = new TMkSpeedEdit(host.get());
        ed->Data()->SetDataSource(ds);
        ed->Data()->SetPropName(QStringLiteral("VersandRel.short"));
        ed->Data()->SetRelPropName(QStringLiteral("VersandRel"));
        ed->SetEnumBase(100);
        ed->Loaded();
    }
    void TearDown() override
    {
        // Deletes the data source and the edit as children of host, before the base class deletes
        // the dictionary they use.
        host.reset();
        EnumTablesTest::TearDown();
    }
    TExAuftrag* Auftrag() { return static_cast<TExAuftrag*>(ds->GetDataRec()); }
    // The order's value id (copied out of the packed row).
    int32_t Versand() { return Auftrag()->d.Versand; }
    QString SelectedShort() const
    {
        auto* e = dynamic_cast<TDDEnum*>(ed->SelectedRecord());
        return e ? e->GetShort() : QString();
    }
    // The value list shown: checks it, moves to the row with `choose` (none: Escape) and ends it
    // with a key on the list.
    void ExpectValueList(const QString& choose, const QString& formName = QStringLiteral("fmEnumB"))
    {
        // The lambda runs later, when the form is open, so it copies choose; a reference could
        // point to a temporary string that is already gone.
        ui.ExpectModal(formName, [this, choose](TFormBase* f) {
            QApplication::processEvents();
            auto* list = qobject_cast<TfmEnumB*>(f);
            ASSERT_NE(list, nullptr);
            shownBase = list->enumBase();
            shownStyle = list->style();
            shownDict = list->dictionary();
            shown.clear();
            for (int i = 0; i < list->lvData->ItemCount(); ++i)
                shown << list->lvData->Item(i)->text(0);
            auto* at = static_cast<TDDEnum*>(list->lvData->GetSelectedRec());
            openedAt = at ? at->GetShort() : QString();
            list->lvData->setFocus();
            if (choose.isEmpty()) {
                SendKey(list->lvData, Qt::Key_Escape);
                return;
            }
            // Rows count from 1, while indexOf counts from 0 and gives -1 for a missing code: W2
            // at index 5 becomes row 6, a missing code becomes 0 and fails the check.
            const int row = int(shown.indexOf(choose)) + 1;
            ASSERT_GT(row, 0) << choose.toStdString();
            list->lvData->SetRow(row);
            QApplication::processEvents();
            SendKey(list->lvData, Qt::Key_Return);
        });
    }
    void ExpectNoPending() { EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString(); }

    std::unique_ptr<QWidget> host;
    TMkDataSource* ds = nullptr;
    TMkSpeedEdit* ed = nullptr;
    // Filled by the modal handler, because the list cannot be asked once it has closed; the values
    // describe the last list shown.
    TEnumID shownBase = 0;
    TBrowseStyle shownStyle = bsBrowse;
    TDictionary* shownDict = nullptr;
    QStringList shown;
    QString openedAt;
};

TEST_F(EnumSelect, EnumBaseChoosesTheValueListAndKeysByShortCode)
{
    EXPECT_TRUE(ed->GetBrowseClass() == TFormClass::Of<TfmEnumB>());
    ed->setText("HJ");
    int8_t keyNo = -1;
    TKeyBuffer key {};
    ed->BuildKey(keyNo, key);
    int8_t expectedNo = -1;
    TKeyBuffer expected {};
    // The expected key is built directly for base 100, so the edit must have combined its own base
    // with the typed code to match it.
    TDDEnum::MakeKeyBaseShort(expectedNo, expected, QStringLiteral("HJ"), 100);
    EXPECT_EQ(keyNo, 2);
    EXPECT_EQ(expectedNo, 2);
    ASSERT_EQ(key.len, expected.len);
    EXPECT_EQ(std::memcmp(key.key, expected.key, key.len), 0);

    // a browse class of the form's own comes first; no base and no class: no browse at all
    ed->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TExKontoBrowse>(); };
    EXPECT_TRUE(ed->GetBrowseClass() == TFormClass::Of<TExKontoBrowse>());
    ed->onGetBrowseClass = nullptr;
    // The handler was removed first, because it would still supply a class without a base.
    ed->SetEnumBase(0);
    EXPECT_TRUE(ed->GetBrowseClass().IsNull());
    EXPECT_TRUE(ed->IsValid()) << "without a browse class every text is valid";
}

TEST_F(EnumSelect, TypedShortCodesSelectAValueOfTheOwnDomainOnly)
{
    struct Case {
        QString typed;
        int32_t versand;  // the order's value id afterwards
        QString text;     // the edit's text afterwards
    };
    // An id is base plus ordinal, so HJ with ordinal 4 gives 104; 0 means no value and goes with
    // an empty text.
    const Case cases[] = {
        {"M", 102, "M"},    // a complete short code
        {"HJ", 104, "HJ"},  // two characters
        {"H", 104, "HJ"},   // the beginning only one value has
        {"W2", 106, "W2"},  // complete, although another code begins the same
        {"W", 0, ""},       // shared by two values of the domain (domain 50's "W" does not count)
        {"A", 0, ""},       // a value of another domain only
        {"X", 0, ""},       // no value
        {"  ", 0, ""},      // nothing typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Starts from J, which no case ends with, so an id left untouched cannot pass for a
        // selected or a cleared one.
        Auftrag()->d.Versand = 101;
        ed->setText(c.typed);
        ed->UpdateRecordWoBClear(true);
        EXPECT_EQ(Versand(), c.versand);
        EXPECT_EQ(ed->text().trimmed(), c.text);
        EXPECT_EQ(SelectedShort(), c.text);
        EXPECT_EQ(ed->IsValid(), c.versand != 0);
    }
}

TEST_F(EnumSelect, AnAmbiguousCodeOpensTheDomainsListAtItAndTakesTheChosenValue)
{
    ed->setFocus();
    SendKey(ed, Qt::Key_W, QStringLiteral("w"));
    EXPECT_EQ(ed->text(), "W") << "an enumeration edit types upper case";
    // W begins both W1 and W2, so the text alone cannot decide. The W of domain 50 would match
    // exactly but has another base.
    ExpectValueList("W2");
    ed->UpdateRecord(srSelectCombo);
    ExpectNoPending();
    EXPECT_EQ(shownBase, 100);
    EXPECT_EQ(shownDict, dict) << "the list reads the dictionary of the edit's data source";
    EXPECT_EQ(shown, (QStringList {"HJ", "J", "M", "Q", "W1", "W2"})) << "the domain's values by short code";
    EXPECT_EQ(openedAt, "W1") << "the list opens at the first value the typed code begins";
    EXPECT_EQ(Versand(), 106);
    EXPECT_EQ(ed->text(), "W2");
    EXPECT_EQ(SelectedShort(), "W2");
    EXPECT_EQ(static_cast<TDDEnum*>(ed->SelectedRecord())->GetOrdinal(), 6);
    EXPECT_TRUE(ed->isModified());
    ASSERT_EQ(ed->SelectedRecords().size(), 1u) << "without marks the chosen row";
    EXPECT_EQ(static_cast<TDDEnum*>(ed->SelectedRecords().front().get())->GetShort(), "W2");
}

TEST_F(EnumSelect, F4DropsTheValueListDown)
{
    ed->setText("J");
    ed->setFocus();
    ExpectValueList("Q");
    SendKey(ed, Qt::Key_F4);
    ExpectNoPending();
    EXPECT_EQ(shownStyle, bsSelectCombo);
    EXPECT_EQ(openedAt, "J");
    EXPECT_EQ(Versand(), 103);
    EXPECT_EQ(ed->text(), "Q");
}

TEST_F(EnumSelect, EscapeEmptiesAfterUpdateRecordAndKeepsAfterSelectRecord)
{
    ed->setText("Q");
    ed->UpdateRecordWoB();
    ASSERT_EQ(Versand(), 103);
    ExpectValueList(QString());
    EXPECT_FALSE(ed->SelectRecord(srSelect));
    ExpectNoPending();
    EXPECT_EQ(openedAt, "Q");
    EXPECT_EQ(ed->text(), "Q");
    EXPECT_EQ(Versand(), 103);
    EXPECT_EQ(SelectedShort(), "Q");

    // No code begins with X, so the list has to decide. Escape now clears text, id and selection
    // together, whereas after SelectRecord above all three stayed as they were.
    ed->setText("X");
    ExpectValueList(QString());
    ed->UpdateRecord(srSelectCombo);
    ExpectNoPending();
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(Versand(), 0);
    EXPECT_EQ(ed->SelectedRecord(), nullptr);
    EXPECT_TRUE(ed->SelectedRecords().empty());
}

TEST_F(EnumSelect, AValueListOfItsOwnIsCreatedAsItselfForTheEditsDomain)
{
    ed->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TExVersandB>(); };
    ed->setText("J");
    EXPECT_TRUE(ed->IsValid()) << "the short code key serves the descendant too";
    ExpectValueList("M", QStringLiteral("fmVersandB"));
    EXPECT_TRUE(ed->SelectRecord(srSelect));
    ExpectNoPending();
    EXPECT_EQ(shownBase, 100);
    // The values are still found, because the base fixture has made dict the catalogue dictionary.
    EXPECT_EQ(shownDict, nullptr) << "a descendant reads the active catalogue's enumerations";
    EXPECT_EQ(Versand(), 102);
    EXPECT_EQ(ed->text(), "M");
}

// An edit without data source names the record class itself and reads the active catalogue.
TEST_F(EnumSelect, AnUnboundEditToldTheRecordClassChecksShortCodes)
{
    auto* unbound = new TMkSpeedEdit(host.get());
    unbound->SetEnumBase(100);
    EXPECT_FALSE(unbound->IsValid()) << "no record class: no code is valid";
    unbound->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TDDEnum::StaticClass(); };
    // The second string is the code expected in the selection; empty means the text must be
    // invalid, as for the ambiguous W and for A of domain 150.
    const std::pair<QString, QString> cases[] = {{"HJ", "HJ"}, {"Q", "Q"}, {"W", ""}, {"A", ""}};
    for (const auto& [typed, found] : cases) {
        unbound->setText(typed);
        EXPECT_EQ(unbound->IsValid(), !found.isEmpty()) << typed.toStdString();
        if (!found.isEmpty())
            EXPECT_EQ(static_cast<TDDEnum*>(unbound->SelectedRecord())->GetShort(), found);
    }
}

TEST_F(EnumSelect, OnlyValueListsAreCreatedAsValueLists)
{
    try {
        // The delete frees a form that is returned against expectation; the expected path leaves
        // through the exception before it.
        delete TfmEnumB::CreateAsEnumSelect(TFormClass::Of<TExKontoBrowse>(), nullptr, bsSelect, 100);
        FAIL() << "an account browse is no value list";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().startsWith("FEnumB.TfmEnumB.CreateAsEnumSelect")) << e.Message().toStdString();
    }
}

} // namespace

#include "EnumSelectTest.moc"
