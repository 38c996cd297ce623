/*
 * Checks the typed pointer list, the integer list and the binary-ordered string list. Ownership is
 * observed through TItem, whose destructor enters its Id in g_freed; the fixture empties that
 * record before each test, and a test then compares the recorded numbers with what the list should
 * have freed. The TMeta and TAnimal types do the same job for classes that are known only at run
 * time.
 */
#include "base/utils/Collect.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Objects that record their destruction, so ownership can be checked without leaks.
std::multiset<int> g_freed;

class TItem {
public:
    explicit TItem(int id = 0) : Id(id) { }
    // Virtual, because the lists delete derived items through a TItem pointer.
    virtual ~TItem() { g_freed.insert(Id); }
    int Id;
};
class TSpecialItem : public TItem {
public:
    using TItem::TItem;
};
class TOtherItem : public TItem {
public:
    using TItem::TItem;
};

class CollectTest : public ::testing::Test {
protected:
    void SetUp() override { g_freed.clear(); }
    // True for exactly one destruction: the multiset would count a second one, so a double free
    // fails as well as a leak.
    bool freed(int id) const { return g_freed.count(id) == 1; }
};

// A small run-time class system like the TObject family: class objects with a parent chain.
struct TMeta {
    QString name;
    const TMeta* parent;
    QString ClassName() const { return name; }
    // Walks from this class up the parent chain and compares addresses, so a class inherits from
    // itself. For kDog and &kAnimal the second step matches; for kDog and &kCat the chain ends and
    // the result is false. A null other never matches, because the loop stops before comparing it.
    bool InheritsFrom(const TMeta* other) const
    {
        for (const TMeta* m = this; m; m = m->parent)
            if (m == other)
                return true;
        return false;
    }
};
// Identity is the address, so these objects must not be copied for a comparison.
const TMeta kAnimal {"TAnimal", nullptr};
const TMeta kDog {"TDog", &kAnimal};
const TMeta kCat {"TCat", &kAnimal};
struct TAnimal {
    explicit TAnimal(const TMeta* m) : meta(m) { }
    virtual ~TAnimal() = default;
    bool InheritsFrom(const TMeta* m) const { return meta->InheritsFrom(m); }
    const TMeta* meta;
};

} // namespace

TEST_F(CollectTest, TypedListAcceptsItsClassDerivedClassesAndNull)
{
    // The declared base is TItem, but the class given at run time is narrower, so a plain TItem
    // compiles and is refused only when the call runs. The items live on the stack, which works
    // because a list does not own its items unless told to.
    TTypedList<TItem> list(ClassOf<TSpecialItem>());
    TSpecialItem special(1);
    TItem plain(2);
    TOtherItem other(3);
    EXPECT_EQ(list.Add(&special), 0);
    EXPECT_EQ(list.Add(nullptr), 1);
    EXPECT_THROW(list.Add(&plain), EAssertionFailed);
    EXPECT_THROW(list.Insert(0, &other), EAssertionFailed);
    EXPECT_THROW(list.Put(0, &plain), EAssertionFailed);
    // The three refused calls changed nothing: the count is still 2 and index 0 still holds
    // special.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), &special);
    // Only the end is compared, as the class sits in an unnamed namespace whose spelling depends
    // on the compiler.
    EXPECT_TRUE(list.itemType().ClassName().endsWith(QStringLiteral("::TSpecialItem")));

    TTypedList<TItem> wide;
    wide.Add(&plain);
    wide.Insert(0, &other);
    EXPECT_EQ(wide.First(), &other);
    EXPECT_EQ(wide.Last(), &plain);
    EXPECT_THROW(TTypedList<TItem>{TItemClass<TItem>()}, EAssertionFailed); // no class given
}

TEST_F(CollectTest, IndexErrorsAreListErrors)
{
    TTypedList<TItem> list;
    EXPECT_THROW(list.First(), EListError);
    EXPECT_THROW(list.Last(), EListError);
    EXPECT_THROW(list.Get(0), EListError);
    EXPECT_THROW(list.Pop(), EListError);
    // Index 1 lies beyond the end of an empty list, even for an insertion.
    EXPECT_THROW(list.Insert(1, nullptr), EListError);
    TItem a(1);
    list.Add(&a);
    EXPECT_THROW(list.Get(-1), EListError);
    EXPECT_THROW(list.Put(1, &a), EListError);
    TItem absent(2);
    // Removing an item that is not in the list is an error and leaves the item alone.
    EXPECT_THROW(list.RemoveItem(&absent), EListError);
    EXPECT_FALSE(freed(2));
    try {
        // The message names the requested index, 5, and not the count, which is 1.
        list.Get(5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Listenindex überschreitet das Maximum (5)"));
    }
}

TEST_F(CollectTest, OwningListFreesWhatItDrops)
{
    auto* list = new TTypedList<TItem>(ClassOf<TItem>(), true);
    for (int i = 1; i <= 5; ++i)
        list->Add(new TItem(i));
    // The Ids go from 1,2,3,4,5 to 2,3,4,5 here. Index 1 is then 3, and removing it leaves 2,4,5.
    // Put makes that 6,4,5, and extracting index 1 leaves 6,5 for the destructor.
    list->Delete(0);          // frees 1
    EXPECT_TRUE(freed(1));
    TItem* three = list->Get(1);
    EXPECT_EQ(list->Remove(three), 1); // frees 3
    EXPECT_TRUE(freed(3));
    list->Put(0, new TItem(6)); // overwrites 2, frees it
    EXPECT_TRUE(freed(2));
    TItem* extracted = list->Extract(list->Get(1)); // 4 leaves without being freed
    EXPECT_FALSE(freed(4));
    // After Extract the caller owns the item and has to delete it.
    delete extracted;
    EXPECT_THROW(list->Pop(), EAssertionFailed); // never hands out an owned item
    EXPECT_EQ(list->Count(), 2);
    delete list; // frees 6 and 5
    EXPECT_TRUE(freed(5));
    EXPECT_TRUE(freed(6));
    // The size counts repeats too, so six entries mean that each of the six items was freed once.
    EXPECT_EQ(g_freed.size(), 6u);
}

TEST_F(CollectTest, NonOwningListLeavesItemsAliveUntilFreeAll)
{
    auto* list = new TTypedList<TItem>();
    TItem* a = new TItem(1);
    TItem* b = new TItem(2);
    list->Add(a);
    list->Add(b);
    // Delete and Clear only drop pointers here. Both items must survive, since they are added
    // again below.
    list->Delete(0);
    list->Clear();
    EXPECT_TRUE(g_freed.empty());
    list->Add(a);
    list->Add(b);
    list->Add(nullptr);
    delete list;
    EXPECT_TRUE(g_freed.empty()); // the ordinary destructor only drops references

    list = new TTypedList<TItem>();
    list->Add(a);
    list->Add(b);
    list->Add(nullptr);
    // The null entry is passed over, while a and b are each freed once although the list does not
    // own them.
    TTypedList<TItem>::FreeAll(list);
    EXPECT_TRUE(freed(1) && freed(2));
    TTypedList<TItem>::FreeAll(nullptr);       // no list: nothing
    TTypedList<TItem>::FreeAllItems(nullptr);

    auto* third = new TTypedList<TItem>(ClassOf<TItem>(), true);
    third->Add(new TItem(3));
    third->DestroyAll(); // frees the items once even on an owning list
    // Destroying the items and dropping them from an owning list must not both free them.
    EXPECT_EQ(g_freed.count(3), 1u);
}

TEST_F(CollectTest, DeleteItemsFreesEveryAcceptedItem)
{
    // Both kinds of list must give the same result: these calls free the items even where the list
    // is not the owner.
    for (bool owns : {false, true}) {
        g_freed.clear();
        TTypedList<TItem> list(ClassOf<TItem>(), owns);
        for (int i = 1; i <= 6; ++i)
            list.Add(new TItem(i));
        // Ids 2, 4 and 6 sit at indexes 1, 3 and 5. Removing them shifts the rest, yet no item may
        // be skipped and 1, 3, 5 must keep their order.
        list.DeleteItems([](TItem* item) { return item->Id % 2 == 0; });
        ASSERT_EQ(list.Count(), 3);
        EXPECT_EQ(list[0]->Id, 1);
        EXPECT_EQ(list[1]->Id, 3);
        EXPECT_EQ(list[2]->Id, 5);
        EXPECT_EQ(g_freed, std::multiset<int>({2, 4, 6}));
        list.DeleteItem(0);
        EXPECT_TRUE(freed(1));
        list.RemoveItem(list.Last());
        EXPECT_TRUE(freed(5));
        list.FreeAllItems();
        EXPECT_EQ(list.Count(), 0);
        // DeleteItem and RemoveItem took 1 and 5, so FreeAllItems had only 3 left; a total of six
        // rules out a repeat.
        EXPECT_EQ(g_freed.size(), 6u);
    }
}

TEST_F(CollectTest, StackOperationsOnANonOwningList)
{
    TTypedList<TItem> list;
    TItem a(1), b(2);
    // Push returns the index of the new item, and Pop takes from the same end, so the last item in
    // is the first out.
    EXPECT_EQ(list.Push(&a), 0);
    EXPECT_EQ(list.Push(&b), 1);
    EXPECT_EQ(list.Pop(), &b);
    EXPECT_EQ(list.Pop(), &a);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CollectTest, AddListNeedsTheSameOrANarrowerClass)
{
    TTypedList<TItem> items;
    TTypedList<TItem> specials(ClassOf<TSpecialItem>());
    TTypedList<TItem> others(ClassOf<TOtherItem>());
    TSpecialItem s1(1), s2(2);
    TItem plain(3);
    specials.Add(&s1);
    specials.Add(&s2);
    items.Add(&plain);

    // Appends in source order and leaves the source list as it was, which the count of specials
    // confirms further down.
    items.AddList(&specials);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items[1], &s1);
    EXPECT_EQ(items[2], &s2);
    // The item class of the source list decides.
    EXPECT_THROW(specials.AddList(&items), EAssertionFailed);  // more general class
    EXPECT_THROW(others.AddList(&specials), EAssertionFailed); // unrelated class
    // The template argument is spelled out because nullptr gives the compiler no type to deduce.
    EXPECT_THROW(items.AddList<TItem>(nullptr), EAssertionFailed);
    EXPECT_EQ(specials.Count(), 2);

    TTypedList<TSpecialItem> typed;
    typed.Add(&s1);
    items.AddList(&typed); // a list declared for a derived base
    EXPECT_EQ(items.Last(), &s1);
}

TEST_F(CollectTest, ItemTypeCanOnlyBeWidenedWhileItemsAreHeld)
{
    TTypedList<TItem> list(ClassOf<TSpecialItem>());
    // With no items held, even an unrelated class can replace the old one.
    list.SItemType(ClassOf<TOtherItem>()); // empty: anything goes
    EXPECT_TRUE(list.itemType() == TClassRef::Of<TOtherItem>());
    TOtherItem o(1);
    list.Add(&o);
    // The TOtherItem already held would not fit the new class. Widening to TItem covers it, and a
    // plain item is accepted afterwards.
    EXPECT_THROW(list.SItemType(ClassOf<TSpecialItem>()), EAssertionFailed);
    list.SItemType(ClassOf<TItem>());
    TItem plain(2);
    list.Add(&plain);
    EXPECT_TRUE(list.itemType() == TClassRef::Of<TItem>());
}

TEST_F(CollectTest, RunTimeClassObjectsDecideMembership)
{
    // All animals share one C++ type, so only the meta pointer, asked through InheritsFrom, tells
    // them apart. A dog list refuses a sibling class and also the parent class.
    TTypedList<TAnimal> dogs(TItemClass<TAnimal>::FromClass(&kDog));
    TAnimal dog(&kDog), cat(&kCat), animal(&kAnimal);
    dogs.Add(&dog);
    EXPECT_THROW(dogs.Add(&cat), EAssertionFailed);
    EXPECT_THROW(dogs.Add(&animal), EAssertionFailed);
    EXPECT_EQ(dogs.itemType().ClassName(), QStringLiteral("TDog"));

    TTypedList<TAnimal> animals(TItemClass<TAnimal>::FromClass(&kAnimal));
    animals.AddList(&dogs);
    EXPECT_EQ(animals.Count(), 1);
    EXPECT_THROW(dogs.AddList(&animals), EAssertionFailed);
    EXPECT_THROW(dogs.SItemType(TItemClass<TAnimal>::FromClass(&kCat)), EAssertionFailed);
    // The null pointer is given as a TMeta so that the call compiles; a list without a class is
    // refused at construction.
    EXPECT_THROW(TTypedList<TAnimal>{TItemClass<TAnimal>::FromClass<TMeta>(nullptr)}, EAssertionFailed);
}

TEST(TIntList, CreatesFromSeparatedText)
{
    struct Case { const char* text; const char* seps; std::vector<int32_t> values; };
    // Each character of the second text is a separator by itself, and white space around a number
    // is dropped. Both "$" and "0x" introduce hexadecimal, so $10 is 16 and 0x1F is 31. Without
    // separators the whole text is one number. The lowest value is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const Case good[] = {
        {"1, 2 ,3", ",", {1, 2, 3}},
        {"1;2,3", ";,", {1, 2, 3}},
        {"\t-7\r\n", ",", {-7}},
        {"$10,0x1F,+5", ",", {16, 31, 5}},
        {"2147483647,-2147483648", ",", {2147483647, -2147483647 - 1}},
        {"12", "", {12}},
    };
    for (const Case& c : good) {
        TIntList list(QString::fromLatin1(c.text), QString::fromLatin1(c.seps));
        EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), c.values) << c.text;
    }
    // An empty part is an error even at the end, as in "1,". A blank inside a part does not
    // separate, and 2147483648 is one above the 32-bit maximum.
    for (const char* bad : {"1,,2", "", "1,x", "2147483648", "1 2", "1,"}) {
        EXPECT_THROW(TIntList(QString::fromLatin1(bad), QStringLiteral(",")), EConvertError) << bad;
    }
    try {
        // The message quotes the part without its trailing blank.
        TIntList list(QStringLiteral("4,a b ,5"), QStringLiteral(","));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'a b' ist kein gültiger Integerwert"));
    }
}

TEST(TIntList, ListAndStackOperations)
{
    TIntList list;
    list.Assign({5, 3, 9});
    list.Push(1);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Pop(), 1);
    // After the pop the list is 5,3,9. The insertion makes it 7,5,3,9, and Put replaces the 5 at
    // index 1 with 4.
    list.Insert(0, 7);
    list.Put(1, 4);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), std::vector<int32_t>({7, 4, 3, 9}));
    list.Sort();
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), std::vector<int32_t>({3, 4, 7, 9}));
    list.Delete(0);
    EXPECT_EQ(list.First(), 4);
    EXPECT_EQ(list.IndexOf(9), 2);
    // The element type differs from the list's own, so Assign has to convert each value.
    const std::vector<long> source = {1, 2};
    list.Assign(source); // replaces, does not append
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_THROW(list.Pop(), EListError);
    EXPECT_THROW(list.Get(0), EListError);
    EXPECT_THROW(list.Insert(1, 0), EListError);
}

TEST(TBinStringList, SortsByCodeUnits)
{
    TBinStringList list;
    EXPECT_TRUE(list.Sorted());
    EXPECT_TRUE(list.CaseSensitive());
    for (const QString& s : {QStringLiteral("a"), QStringLiteral("Ä"), QStringLiteral("B"),
                             QStringLiteral("Z"), QStringLiteral("b")})
        list.Add(s);
    // Code unit order puts capitals before small letters and "Ä" (0xC4) after "b" (0x62); a German
    // dictionary order would differ.
    EXPECT_EQ(list.Strings(), QStringList({"B", "Z", "a", "b", QStringLiteral("Ä")}));
    EXPECT_EQ(list.IndexOf(QStringLiteral("a")), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("A")), -1);
    EXPECT_EQ(list.Add(QStringLiteral("a")), 2); // duplicate ignored
    EXPECT_EQ(list.Count(), 5);
    int at = -1;
    // On a miss Find reports where the text would go: "Y" belongs between "B" and "Z", so index 1.
    EXPECT_FALSE(list.Find(QStringLiteral("Y"), at));
    EXPECT_EQ(at, 1);

    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add(QStringLiteral("Z")), EListError);
    list.SetDuplicates(dupAccept);
    list.Add(QStringLiteral("Z"));
    EXPECT_EQ(list.Count(), 6);

    // Changing the case rule changes the order of strings already held: "a" must now come before
    // "Z", where it stood behind it.
    list.SetCaseSensitive(false); // falls back to the locale-aware, case-blind order
    EXPECT_GE(list.IndexOf(QStringLiteral("A")), 0);
    EXPECT_LT(list.IndexOf(QStringLiteral("a")), list.IndexOf(QStringLiteral("Z")));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_THROW(list.Get(5), EListError);
}
