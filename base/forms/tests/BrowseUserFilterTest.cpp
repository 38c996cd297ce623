// The user's filter profiles of a browse: the profile menu, switching a profile on and off, and
// the hand-over of the user's filter to the list's own filter.

#include "base/forms/tests/FormsTestSupport.h"

#include "base/forms/BrowseUserFilter.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Validators.h"
#include "tests/MemoryFilterProfiles.h"

#include <QtCore/QBuffer>
#include <QtWidgets/QCheckBox>

#include <map>

namespace {

// A plain object the user filters test against.
class TUfArtikel : public TPersistent {
    QK_OBJECT(TUfArtikel, TPersistent, TClassInfo)
public:
    int32_t nr = 0;
    int32_t GetNr() const { return nr; }
    void SetNr(int32_t v) { nr = v; }
};

using UfStored = qktest::TMemFilterStored;
using TUfFilterMgr = qktest::TMemFilterMgr;
// The store is global, so profiles would leak from one test into the next if SetUp and TearDown
// did not empty it.
std::map<QString, UfStored>& UfStore() { return qktest::MemFilterStore(); }
bool& g_failDuplicate = qktest::g_memFilterFailDuplicate;

// Rights per component name, for the current user.
class TUfRights : public IFormRights {
public:
    void AddRight(TFormBase*, QObject*, TRightRestriction) override { }
    // Looks rights up by object name. A component without an entry gets a value-initialised
    // restriction, and the lookup adds that entry to the map.
    TRightRestriction QueryRight(TFormBase*, QObject* c) override { return rights[c->objectName()]; }
    TRightRestriction QueryRightByUserID(TFormBase*, QObject* c, int) override { return rights[c->objectName()]; }
    void ApplyRights(TFormBase*, bool&) override { }
    std::map<QString, TRightRestriction> rights;
};

class TUfBrowse : public TTestBrowse {
public:
    explicit TUfBrowse(QWidget* owner = nullptr) : TTestBrowse(owner)
    {
        cbFiltern = new QCheckBox(QStringLiteral("Filtern"), this);
        // The rights test addresses the control by this object name, so the two must stay equal;
        // the same goes for bbFiltername.
        cbFiltern->setObjectName(QStringLiteral("cbFiltern"));
        cbFiltern->setGeometry(10, 10, 80, 20);
        bbFiltername = new QPushButton(this);
        bbFiltername->setObjectName(QStringLiteral("bbFiltername"));
        bbFiltername->setGeometry(200, 10, 80, 20);
        userFilter = std::make_unique<TBrowseUserFilter>(this);
        userFilter->FilterRecordclass = [] { return TUfArtikel::StaticClass(); };
        userFilter->FilterHerkunft = [] { return QStringLiteral("fmArtikel"); };
        userFilter->GetPrimaryFilter = [this] { return &primary; };
    }
    bool GetFiltern() override { return true; }
    QWidget* GetcbFilternControl() override { return cbFiltern; }
    QWidget* GetbbFilternameControl() override { return bbFiltername; }
    // Counts the requests to refresh the list instead of filtering anything.
    void AnzeigeFiltern() override { ++shown; }
    QCheckBox* cbFiltern;
    QPushButton* bbFiltername;
    TValueFilter primary;
    int shown = 0;
    // Declared last and so destroyed first, while primary, whose address GetPrimaryFilter hands
    // out, still exists. The child controls go later still, in the base class destructor.
    std::unique_ptr<TBrowseUserFilter> userFilter;
};

// Builds a filter with one range on Nr and returns it in stored form. The tests use the bytes both
// as profile data and as the expected value when they compare what was written back.
QByteArray FilterBytes(int from, int to)
{
    TValueFilter f;
    f.AddRange(QStringLiteral("Nr"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), from).release(),
               TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), to).release(), false);
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    f.WriteData(b);
    return b.data();
}

void StoreProfile(const QString& name, int from, int to, bool current, bool active, bool temporary = false)
{
    UfStored p;
    p.data = FilterBytes(from, to);
    // A default record counts as empty and would be left out of the menu.
    p.empty = false;
    p.current = current;
    p.active = active;
    p.temporary = temporary;
    // The key starts with the user id 0 from SetUp and the fmArtikel that TUfBrowse supplies;
    // other values there would make the profiles invisible to the browse.
    UfStore()[QStringLiteral("0|fmArtikel|") + name] = p;
}

class BrowseUserFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UfStore().clear();
        g_failDuplicate = false;
        CurrentUserID = 0;
        SetFilterProfileClass(TUfFilterMgr::StaticClass());
        RightsMgr = &rights;
    }
    void TearDown() override
    {
        // Must come first: destroying the browse writes its profiles back, which needs the profile
        // class and the store. The rights object belongs to the fixture, so the global pointer to
        // it is cleared as well.
        browse.reset();
        RightsMgr = nullptr;
        SetFilterProfileClass(nullptr);
        UfStore().clear();
    }
    TUfBrowse* MakeBrowse()
    {
        // The fixture keeps ownership, and the returned pointer is good until the next reset. The
        // new form is built before reset deletes an old one.
        browse.reset(TFormBase::CreateForm<TUfBrowse>());
        return browse.get();
    }
    // Runs the filter against an object that has nothing but its number, so the result depends on
    // the Nr ranges alone.
    bool Passes(TValueFilter& f, int nr)
    {
        TUfArtikel a;
        a.nr = nr;
        return f.ValueTest(&a);
    }
    TUfRights rights;
    std::unique_ptr<TUfBrowse> browse;
};

} // namespace

QK_DEFINE_CLASS_EX(TUfArtikel, "BrowseUserFilterTest", [](auto& m) {
    // Filters refer to the property by the text Nr; this entry ties that name to the getter and
    // setter.
    m.AddProp(QStringLiteral("Nr"), GetTypeInfoPP(tikInteger), QK_GETORD(TUfArtikel, GetNr), QK_SETORD(TUfArtikel, SetNr));
})

TEST_F(BrowseUserFilterTest, WithoutAStoreTheFilterCommandsGo)
{
    // Takes back the profile class that SetUp has just registered.
    SetFilterProfileClass(nullptr);
    TUfBrowse* b = MakeBrowse();
    b->userFilter->BuildFilterMenu(false);
    EXPECT_FALSE(b->acFilter->isVisible());
    EXPECT_FALSE(b->acFilter->isEnabled());
    EXPECT_FALSE(b->miFilterSelect->isEnabled());
    EXPECT_EQ(nullptr, b->userFilter->currentProfile());
}

TEST_F(BrowseUserFilterTest, AUserWithoutProfilesGetsAnUnnamedOne)
{
    TUfBrowse* b = MakeBrowse();
    b->userFilter->BuildFilterMenu(false);
    ASSERT_NE(nullptr, b->userFilter->currentProfile());
    EXPECT_EQ(QStringLiteral("(unbenannt)"), b->userFilter->currentProfile()->name());
    EXPECT_TRUE(b->userFilter->currentProfile()->current());
    EXPECT_TRUE(b->miFilterSelect->actions().isEmpty());
    EXPECT_FALSE(b->cbFiltern->isEnabled()); // nothing to switch on yet
    // Clearing the menu is what writes the profiles, so the unnamed one is looked for in the store
    // only afterwards.
    b->userFilter->ClearFilterMenu();
    EXPECT_EQ(1u, UfStore().count(QStringLiteral("0|fmArtikel|(unbenannt)")));
}

TEST_F(BrowseUserFilterTest, TheCurrentActiveProfileIsHandedToTheList)
{
    StoreProfile(QStringLiteral("Klein"), 1, 10, true, true);
    StoreProfile(QStringLiteral("Groß"), 100, 200, false, false);
    UfStore()[QStringLiteral("0|fmArtikel|Leer")] = UfStored(); // empty profiles are left out
    TUfBrowse* b = MakeBrowse();
    // The list's own condition, 0 to 150. It overlaps both profiles, so the checks below can tell
    // the user's part from the list's part.
    b->primary.AddRange(QStringLiteral("Nr"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 0).release(),
                        TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 150).release(), false);
    b->userFilter->BuildFilterMenu(false);
    const QList<QAction*> items = b->miFilterSelect->actions();
    ASSERT_EQ(2, items.size());
    QStringList captions;
    for (QAction* a : items)
        captions << a->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Klein")));
    // Found by caption, so the test does not depend on the order of the menu.
    QAction* klein = items[captions.indexOf(QStringLiteral("Klein"))];
    QAction* gross = items[captions.indexOf(QStringLiteral("Groß"))];
    EXPECT_TRUE(klein->isChecked());
    EXPECT_TRUE(klein->font().bold());
    EXPECT_FALSE(gross->isChecked());
    EXPECT_TRUE(b->userFilter->filterIstAktiv());
    // The list's own range plus the one from Klein, and both must hold: 5 lies in 0 to 150 and in
    // 1 to 10, while 50 fails the second.
    EXPECT_EQ(2, b->primary.Count());
    EXPECT_TRUE(Passes(b->primary, 5));
    EXPECT_FALSE(Passes(b->primary, 50));
    EXPECT_EQ(QStringLiteral("Klein"), b->bbFiltername->text());
    EXPECT_EQ(QStringLiteral("NR  von  \"1\"  bis  \"10\""), b->bbFiltername->toolTip());
    // The check box was placed at 10 with width 80 and so ends at 90; the button, first placed at
    // 200, now stands 8 pixels beyond that.
    EXPECT_EQ(98, b->bbFiltername->x());
    EXPECT_TRUE(b->cbFiltern->isEnabled());

    // Choosing the other profile keeps the check box's state for it.
    b->cbFiltern->setChecked(true);
    b->userFilter->miFilterSelectClick(gross);
    TFilterMgr* now = b->userFilter->currentProfile();
    ASSERT_NE(nullptr, now);
    EXPECT_EQ(QStringLiteral("Groß"), now->name());
    EXPECT_TRUE(now->current());
    EXPECT_TRUE(now->active());
    EXPECT_FALSE(b->userFilter->ProfileOf(klein)->current());
    EXPECT_FALSE(b->userFilter->ProfileOf(klein)->active());
    EXPECT_TRUE(gross->isChecked());
    EXPECT_TRUE(gross->font().bold());
    EXPECT_FALSE(klein->font().bold());
    // Still two, so the range of Groß has replaced that of Klein instead of joining it. 120 lies
    // in 0 to 150 and in 100 to 200, while 5 misses the latter.
    EXPECT_EQ(2, b->primary.Count());
    EXPECT_TRUE(Passes(b->primary, 120));
    EXPECT_FALSE(Passes(b->primary, 5));
    // Only the choice of a profile has refreshed the list; building the menu and setting the check
    // box did not.
    EXPECT_EQ(1, b->shown);

    // Switched off, the list's own filter is alone again; the profiles are stored.
    b->userFilter->ClearFilterMenu();
    EXPECT_EQ(1, b->primary.Count());
    EXPECT_TRUE(UfStore()[QStringLiteral("0|fmArtikel|Groß")].current);
    EXPECT_FALSE(UfStore()[QStringLiteral("0|fmArtikel|Klein")].current);
}

TEST_F(BrowseUserFilterTest, DropDownSelectionsStartSwitchedOff)
{
    StoreProfile(QStringLiteral("Klein"), 1, 10, true, true);
    TUfBrowse* b = MakeBrowse();
    b->userFilter->BuildFilterMenu(true);
    // The stored profile is active, yet the argument true keeps it off. Its condition is loaded
    // all the same, as the user filter's count of 1 shows, but not handed to the list.
    EXPECT_FALSE(b->userFilter->filterIstAktiv());
    EXPECT_EQ(0, b->primary.Count());
    ASSERT_NE(nullptr, b->userFilter->GetUserValueFilter());
    EXPECT_EQ(1, b->userFilter->GetUserValueFilter()->Count());
}

TEST_F(BrowseUserFilterTest, RightsDecideOverCheckBoxAndButton)
{
    // A current profile with content is needed here, because the check box is disabled anyway when
    // there is nothing to switch on.
    StoreProfile(QStringLiteral("Klein"), 1, 10, true, false);
    // Each row gives the rights for check box and button, then the expected state. Disabling or
    // hiding the check box leaves the button visible, and hiding the button leaves the check box
    // usable.
    struct Case {
        TRightRestriction cb;
        TRightRestriction bb;
        bool cbEnabled;
        bool cbVisible;
        bool bbVisible;
    } cases[] = {
        {crNone, crNone, true, true, true},
        {crDisabled, crNone, false, true, true},
        {crHidden, crNone, false, false, true},
        {crNone, crHidden, true, true, false},
    };
    for (const Case& c : cases) {
        rights.rights[QStringLiteral("cbFiltern")] = c.cb;
        rights.rights[QStringLiteral("bbFiltername")] = c.bb;
        TUfBrowse* b = MakeBrowse();
        // Qt reports a child of a hidden window as not visible, so the form must be shown before
        // visibility can be checked.
        b->show();
        b->userFilter->BuildFilterMenu(false);
        EXPECT_EQ(c.cbEnabled, b->cbFiltern->isEnabled());
        EXPECT_EQ(c.cbVisible, b->cbFiltern->isVisible());
        EXPECT_EQ(c.bbVisible, b->bbFiltername->isVisible());
        // Frees the form before the next round; otherwise MakeBrowse would build the new one while
        // the old one still lived.
        browse.reset();
    }
}

TEST_F(BrowseUserFilterTest, TheCompactDialogChangesOrLeavesTheProfile)
{
    StoreProfile(QStringLiteral("Klein"), 1, 10, true, true);
    TUfBrowse* b = MakeBrowse();
    b->userFilter->BuildFilterMenu(false);
    // Stands in for the dialog: it changes name, temporary flag and filter, then cancels, so a
    // change that survives shows that the caller did not discard it.
    b->userFilter->EditFilterDialog = [](QString& name, bool& temporary, TValueFilter* f, const TClassInfo* cls, const QRect&) {
        EXPECT_EQ(TUfArtikel::StaticClass(), cls);
        name = QStringLiteral("Anders");
        temporary = true;
        f->Clear();
        f->AddRange(QStringLiteral("Nr"), TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 7).release(),
                    TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 7).release(), false);
        return int(mrCancel);
    };
    b->userFilter->miAktuellenFilterbearbeitenClick();
    EXPECT_EQ(1u, UfStore().count(QStringLiteral("0|fmArtikel|Klein")));
    EXPECT_EQ(FilterBytes(1, 10), UfStore()[QStringLiteral("0|fmArtikel|Klein")].data);
    // 3 lies in the original range 1 to 10 but not in the 7 to 7 the cancelled dialog had set.
    EXPECT_TRUE(Passes(*b->userFilter->GetUserValueFilter(), 3));

    // A copy, because the member is replaced next; calling through the member would make the new
    // function call itself.
    auto cancel = b->userFilter->EditFilterDialog;
    b->userFilter->EditFilterDialog = [cancel](QString& n, bool& t, TValueFilter* f, const TClassInfo* c, const QRect& r) {
        cancel(n, t, f, c, r);
        return int(mrOk);
    };
    b->userFilter->ChangeUserFilter();
    // The confirmed rename moves the profile: the old key is gone and the new one holds the range
    // 7 to 7.
    EXPECT_EQ(0u, UfStore().count(QStringLiteral("0|fmArtikel|Klein")));
    ASSERT_EQ(1u, UfStore().count(QStringLiteral("0|fmArtikel|Anders")));
    EXPECT_EQ(FilterBytes(7, 7), UfStore()[QStringLiteral("0|fmArtikel|Anders")].data);
    EXPECT_EQ(QStringLiteral("Anders"), b->bbFiltername->text());
    // The total over both dialog runs, the cancelled one included.
    EXPECT_EQ(2, b->shown);
}

TEST_F(BrowseUserFilterTest, ATemporaryProfileIsStoredSwitchedOffOnClose)
{
    // Stored as active, so the inactive flag found at the end must come from closing the form.
    StoreProfile(QStringLiteral("Kurz"), 1, 10, true, true, true);
    TUfBrowse* b = MakeBrowse();
    b->userFilter->BuildFilterMenu(false);
    EXPECT_TRUE(b->userFilter->filterIstAktiv());
    // Destroying the form triggers the write; the record is read from the store only after that.
    browse.reset();
    const UfStored& p = UfStore()[QStringLiteral("0|fmArtikel|Kurz")];
    EXPECT_FALSE(p.active);
    EXPECT_FALSE(p.empty);
    EXPECT_EQ(FilterBytes(1, 10), p.data);
}

TEST_F(BrowseUserFilterTest, ADuplicateNameIsReported)
{
    StoreProfile(QStringLiteral("Klein"), 1, 10, true, true);
    StoreProfile(QStringLiteral("Groß"), 100, 200, false, false);
    TUfBrowse* b = MakeBrowse();
    b->userFilter->BuildFilterMenu(false);
    // Makes the memory store refuse the next write as a duplicate.
    g_failDuplicate = true;
    b->userFilter->currentProfile()->SetName(QStringLiteral("Groß"));
    try {
        // Renaming alone reports nothing; the clash surfaces here, when the profiles are written.
        b->userFilter->ClearFilterMenu();
        ADD_FAILURE() << "no error";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(QStringLiteral("Ein Filter 'Groß' existiert bereits."), e.Message());
        // The error carries the button that shows the profile's name as the control it concerns.
        EXPECT_EQ(b->bbFiltername, e.fControl.data());
    }
    // TearDown destroys the browse next, and a write during that must not meet the refusal again.
    g_failDuplicate = false;
}

