/*
 * Checks how a form drives its customised list views and how those lists find their saved entries
 * in the form states. The form adds two counting lists, which write each adjust, store and free
 * into a log owned by the fixture. The fixture sets the log pointer and the form state set before
 * a form is created, because creation already uses both.
 */
#include "FormsTestSupport.h"

namespace {

// Counts what the form asks of its customised lists.
class TCountingListView : public TBaseCustomizedListView {
public:
    TCountingListView(TFormBase* form, const QString& name, QStringList* log)
        : TBaseCustomizedListView(form, name, true, true), m_log(log) { }
    // The base part still exists while this body runs, so Name() can be used. The log has to
    // outlive the list.
    ~TCountingListView() override { *m_log << QStringLiteral("free ") + Name(); }
    void AdjustColumns() override { *m_log << QStringLiteral("adjust ") + Name(); }
    void StoreColumn() override { *m_log << QStringLiteral("store ") + Name(); }

private:
    QStringList* m_log;
};

class TListForm : public TFormBase {
public:
    explicit TListForm(QWidget* owner = nullptr) : TFormBase(owner) { setObjectName(QStringLiteral("fmListe_2")); }
    // The order of insertion matters: adjusting and storing are expected to follow it. The
    // unique_ptr makes the container the owner.
    void AddCustomizedListView() override
    {
        for (const char* name : {"lvListe", "lvZweite"})
            LCustomizedListViews().emplace_back(QString::fromLatin1(name),
                                                std::make_unique<TCountingListView>(this, QString::fromLatin1(name), s_log));
    }
    // The lists are made during construction: the log must be there before.
    static QStringList* s_log;
};
QStringList* TListForm::s_log = nullptr;

class CustomizedListViews : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        PersistentFormStates = new TFormStates;
        TListForm::s_log = &log;
    }
    void TearDown() override
    {
        FreeFormProfiles();
        // The log is a fixture member and dies with it, so the static pointer must not keep its
        // address.
        TListForm::s_log = nullptr;
        FormsTest::TearDown();
    }
    QStringList log;
};

TEST_F(CustomizedListViews, FormAdjustsOnShowStoresOnCloseAndFreesTheLists)
{
    QPointer<TListForm> form = TFormBase::CreateForm<TListForm>();
    EXPECT_EQ(form->LCustomizedListViews().size(), 2u) << "added after construction";
    ASSERT_NE(form->FindCustomizedListView(QStringLiteral("LVLISTE")), nullptr) << "names compare without case";
    EXPECT_EQ(form->FindCustomizedListView(QStringLiteral("lvFehlt")), nullptr);
    EXPECT_TRUE(log.isEmpty());
    form->Show();
    EXPECT_EQ(log, (QStringList {"adjust lvListe", "adjust lvZweite"}));
    log.clear();
    form->Close();
    // Only the first two entries are compared, so closing may log more after the stores.
    EXPECT_EQ(log.mid(0, 2), (QStringList {"store lvListe", "store lvZweite"}));
    // If closing has already destroyed the form, the QPointer is null and the delete does nothing.
    delete form.data();
    EXPECT_TRUE(log.contains("free lvListe"));
    EXPECT_TRUE(log.contains("free lvZweite"));
}

TEST_F(CustomizedListViews, EntriesAreTakenByNameOrFromAnUnnamedOneOrAdded)
{
    TFormState* family = PersistentFormStates->GetFormState(QStringLiteral("fmListe"));
    // Filled before the form exists, because the lists pick their entries while it is being
    // created.
    TMkCListViewInfos& infos = family->GetListViewInfos();
    infos.Add().Name = QStringLiteral("lvAndere");
    infos.Add();  // unnamed, from an older profile
    QPointer<TListForm> form = TFormBase::CreateForm<TListForm>();
    ASSERT_NE(form->FamilyFormState(), form->FormState()) << "fmListe_2 belongs to the family fmListe";
    auto* first = form->FindCustomizedListView(QStringLiteral("lvListe"));
    auto* second = form->FindCustomizedListView(QStringLiteral("lvZweite"));
    // Two entries exist at the start. lvListe takes the unnamed one at index 1; lvZweite finds
    // neither its name nor an unnamed entry and is added at index 2, which makes three.
    ASSERT_EQ(infos.Count(), 3);
    // Addresses are compared, so the list must refer to the stored entry itself and not to a copy.
    EXPECT_EQ(first->FamilyFormstateLVI(), &infos.GetItem(1)) << "the unnamed entry takes the name";
    EXPECT_EQ(infos.GetItem(1).Name, "lvListe");
    EXPECT_EQ(second->FamilyFormstateLVI(), &infos.GetItem(2));
    EXPECT_EQ(infos.GetItem(0).Name, "lvAndere") << "a named entry of another list is left alone";
    TMkCListViewInfos& own = form->FormState()->GetListViewInfos();
    // Nothing was prepared in the form's own state, so both lists add an entry there, in creation
    // order.
    ASSERT_EQ(own.Count(), 2);
    EXPECT_EQ(first->FormStateLVI(), &own.GetItem(0));
    EXPECT_EQ(own.GetItem(1).Name, "lvZweite");
    delete form.data();
}

} // namespace
