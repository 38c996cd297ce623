#pragma once
// The list classes the system builds its collections on: object lists restricted to a declared
// item class (owning or only referencing their items), integer lists with stack operations,
// and a string list sorted by plain UTF-16 code units.

#include "base/utils/Rtl.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <typeinfo>

// Raises EListError for a bad list index, as the class library's lists do.
[[noreturn]] void ListIndexError(qsizetype index);
// Readable class name of a type (global-namespace classes give their plain name).
QString ClassNameOf(const std::type_info& type);

// ------------------------------------------------------------------ class references

class TClassInfo; // class objects of the TObject family (base/values/TypInfo.h)

// A class reference: names a class and tells whether it derives from another one.
// Classes of the TObject family are represented by their class object, so references built at
// run time (a record class chosen by a dictionary) and at compile time agree. Other classes
// use a thrown null pointer that the other class tries to catch, which is exactly "converts
// to a pointer of that class".
class TClassRef {
public:
    TClassRef() = default;
    template <class U>
    static TClassRef Of()
    {
        if constexpr (requires { U::StaticClass(); }) {
            return FromClass<TClassInfo>(U::StaticClass());
        } else {
            TClassRef r;
            r.m_type = &typeid(U);
            r.m_thrower = [] { throw static_cast<U*>(nullptr); };
            r.m_catcher = [](void (*thrower)()) -> bool {
                try {
                    thrower();
                } catch (U*) {
                    return true;
                } catch (...) {
                }
                return false;
            };
            return r;
        }
    }
    // A class given by its class object (TClass); none for a null class object.
    template <class CI = TClassInfo>
    static TClassRef FromClass(const CI* cls)
    {
        TClassRef r;
        if (!cls)
            return r;
        r.m_class = cls;
        r.m_classInherits = [](const void* c, const void* ancestor) -> bool {
            return static_cast<const CI*>(c)->InheritsFrom(static_cast<const CI*>(ancestor));
        };
        r.m_className = [](const void* c) -> QString { return static_cast<const CI*>(c)->ClassName(); };
        return r;
    }

    bool IsSet() const { return m_type != nullptr || m_class != nullptr; }
    // The class object for classes of the TObject family, else null.
    const void* ClassObject() const { return m_class; }
    QString ClassName() const
    {
        if (m_class)
            return m_className(m_class);
        return m_type ? ClassNameOf(*m_type) : QString();
    }
    // True for the class itself and for every class publicly derived from `ancestor`.
    bool InheritsFrom(const TClassRef& ancestor) const
    {
        if (m_class && ancestor.m_class)
            return m_classInherits(m_class, ancestor.m_class);
        if (m_type && ancestor.m_type)
            return *m_type == *ancestor.m_type || ancestor.m_catcher(m_thrower);
        return false;
    }
    bool operator==(const TClassRef& o) const
    {
        if (m_class || o.m_class)
            return m_class == o.m_class;
        return m_type == o.m_type || (m_type && o.m_type && *m_type == *o.m_type);
    }

private:
    const std::type_info* m_type = nullptr;
    void (*m_thrower)() = nullptr;
    bool (*m_catcher)(void (*)()) = nullptr;
    const void* m_class = nullptr;
    bool (*m_classInherits)(const void*, const void*) = nullptr;
    QString (*m_className)(const void*) = nullptr;
};

// The item class of a list whose slots hold `Base*`: a class reference plus the test whether
// an object is an instance of it.
template <class Base>
class TItemClass : public TClassRef {
public:
    TItemClass() = default;
    template <class U>
    static TItemClass Of()
    {
        static_assert(std::is_base_of_v<Base, U>, "item class must derive from the list's base");
        static_assert(std::is_same_v<Base, U> || std::is_polymorphic_v<Base>,
                      "a narrower item class needs a polymorphic base");
        TItemClass r;
        static_cast<TClassRef&>(r) = TClassRef::Of<U>();
        if constexpr (std::is_same_v<Base, U>) {
            r.m_isInstance = [](const Base*, const TClassRef&) { return true; };
        } else if constexpr (requires { U::StaticClass(); }) {
            r.m_isInstance = byClassObject<TClassInfo>;
        } else {
            r.m_isInstance = [](const Base* obj, const TClassRef&) {
                return dynamic_cast<const U*>(obj) != nullptr;
            };
        }
        return r;
    }
    // A class of the TObject family known only at run time (a class object).
    template <class CI = TClassInfo>
    static TItemClass FromClass(const CI* cls)
    {
        TItemClass r;
        static_cast<TClassRef&>(r) = TClassRef::FromClass<CI>(cls);
        r.m_isInstance = byClassObject<CI>;
        return r;
    }
    bool IsInstance(const Base* obj) const { return m_isInstance && m_isInstance(obj, *this); }

private:
    template <class CI>
    static bool byClassObject(const Base* obj, const TClassRef& cls)
    {
        return obj->InheritsFrom(static_cast<const CI*>(cls.ClassObject()));
    }

    bool (*m_isInstance)(const Base*, const TClassRef&) = nullptr;
};

// `ClassOf<TFoo>()` converts to the item class of any list whose base TFoo derives from.
template <class U>
struct TClassOf {
    template <class Base>
    operator TItemClass<Base>() const { return TItemClass<Base>::template Of<U>(); }
};
template <class U>
constexpr TClassOf<U> ClassOf() { return {}; }

// ------------------------------------------------------------------ TTypedList

// Object list whose non-empty slots hold instances of the declared item class. An owning list
// frees the items that its delete, remove, clear and overwrite operations drop and those left
// when it is destroyed; a list that does not own them only drops the references.
template <class T>
class TTypedList {
public:
    using ItemType = T;

    explicit TTypedList(const TItemClass<T>& itemClass, bool ownsItems = false)
        : m_itemType(itemClass)
        , m_ownsItems(ownsItems)
    {
        Assert(itemClass.IsSet());
    }
    explicit TTypedList(bool ownsItems = false)
        : TTypedList(TItemClass<T>::template Of<T>(), ownsItems)
    {
    }
    TTypedList(const TTypedList&) = delete;
    TTypedList& operator=(const TTypedList&) = delete;
    virtual ~TTypedList() { Clear(); }

    const TItemClass<T>& itemType() const { return m_itemType; }
    // Widens the declared class; narrowing is refused while items are held.
    void SItemType(const TItemClass<T>& itemClass)
    {
        Assert(itemClass.IsSet() && (m_items.isEmpty() || m_itemType.InheritsFrom(itemClass)));
        m_itemType = itemClass;
    }
    bool OwnsObjects() const { return m_ownsItems; }
    void SetOwnsObjects(bool owns) { m_ownsItems = owns; }

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    T* Get(int index) const
    {
        check(index);
        return m_items.at(index);
    }
    T* operator[](int index) const { return Get(index); }
    void Put(int index, T* item)
    {
        checkItem(item);
        check(index);
        T* old = m_items.at(index);
        m_items[index] = item;
        if (m_ownsItems && old != item)
            delete old;
    }
    int Add(T* item)
    {
        checkItem(item);
        m_items.append(item);
        return Count() - 1;
    }
    void Insert(int index, T* item)
    {
        checkItem(item);
        if (index < 0 || index > Count())
            ListIndexError(index);
        m_items.insert(index, item);
    }
    T* First() const { return Get(0); }
    T* Last() const { return Get(Count() - 1); }
    int IndexOf(const T* item) const { return int(m_items.indexOf(const_cast<T*>(item))); }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    // Removes the slot; an owning list frees its item.
    void Delete(int index)
    {
        T* item = take(index);
        if (m_ownsItems)
            delete item;
    }
    // Removes the first slot holding the item; -1 when it is not in the list.
    int Remove(T* item)
    {
        const int i = IndexOf(item);
        if (i >= 0)
            Delete(i);
        return i;
    }
    // Removes the item without freeing it, whatever the ownership.
    T* Extract(T* item)
    {
        const int i = IndexOf(item);
        return i >= 0 ? take(i) : nullptr;
    }
    void Clear()
    {
        QList<T*> items;
        items.swap(m_items);
        if (m_ownsItems)
            for (T* item : items)
                delete item;
    }
    void Exchange(int i, int j)
    {
        check(i);
        check(j);
        std::swap(m_items[i], m_items[j]);
    }
    void Move(int from, int to)
    {
        check(from);
        check(to);
        m_items.move(from, to);
    }
    // Drops the empty slots.
    void Pack() { m_items.removeAll(nullptr); }
    // Orders by a compare routine returning <0, 0, >0 (stable).
    void Sort(const std::function<int(T*, T*)>& compare)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&](T* a, T* b) { return compare(a, b) < 0; });
    }

    int Push(T* item) { return Add(item); }
    T* Pop()
    {
        Assert(!m_ownsItems);
        return take(Count() - 1);
    }

    // Appends the other list's items in order; its item class must be this one or derived.
    template <class U>
    void AddList(const TTypedList<U>* other)
    {
        static_assert(std::is_convertible_v<U*, T*>, "items of the other list do not fit");
        Assert(other != nullptr && other->itemType().InheritsFrom(m_itemType));
        for (int i = 0; i < other->Count(); ++i)
            Add(other->Get(i));
    }

    // Deletes (and frees) every item the predicate accepts, walking from the front.
    void DeleteItems(const std::function<bool(T*)>& predicate)
    {
        int i = 0;
        while (i < Count()) {
            if (predicate(m_items.at(i)))
                DeleteItem(i);
            else
                ++i;
        }
    }
    // Removes the item at the index and frees it, whatever the ownership.
    void DeleteItem(int index) { delete take(index); }
    // Raises the index error for an item that is not in the list.
    void RemoveItem(T* item) { DeleteItem(IndexOf(item)); }
    // Frees every item, whatever the ownership, and empties the list.
    void FreeAllItems()
    {
        for (T*& slot : m_items) {
            T* item = slot;
            slot = nullptr;
            delete item;
        }
        m_items.clear();
    }
    static void FreeAllItems(TTypedList* list)
    {
        if (list)
            list->FreeAllItems();
    }
    // Frees every item and the list itself; nothing for no list.
    static void FreeAll(TTypedList* list)
    {
        if (list) {
            list->FreeAllItems();
            delete list;
        }
    }
    virtual void DestroyAll()
    {
        FreeAllItems();
        delete this;
    }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

protected:
    void checkItem(const T* item) const
    {
        Assert(item == nullptr || m_itemType.IsInstance(item));
    }

private:
    void check(int index) const
    {
        if (index < 0 || index >= Count())
            ListIndexError(index);
    }
    T* take(int index)
    {
        check(index);
        return m_items.takeAt(index);
    }

    TItemClass<T> m_itemType;
    bool m_ownsItems = false;
    QList<T*> m_items;
};

// ------------------------------------------------------------------ TIntList

class TIntList {
public:
    TIntList() = default;
    // Splits at every separator character, trims blanks and control characters of each piece
    // and converts it; raises EConvertError for the first piece that is no integer.
    TIntList(const QString& text, const QString& separators);
    static TIntList CreateFromStr(const QString& text, const QString& separators)
    {
        return TIntList(text, separators);
    }

    int Count() const { return int(m_items.size()); }
    int32_t Get(int index) const;
    void Put(int index, int32_t value);
    int32_t operator[](int index) const { return Get(index); }
    int Add(int32_t value);
    void Insert(int index, int32_t value);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    int IndexOf(int32_t value) const { return int(m_items.indexOf(value)); }
    int32_t First() const { return Get(0); }
    int32_t Last() const { return Get(Count() - 1); }
    void Sort() { std::sort(m_items.begin(), m_items.end()); }

    template <class Range>
    void Assign(const Range& source)
    {
        m_items.clear();
        for (auto v : source)
            m_items.append(int32_t(v));
    }
    void Assign(std::initializer_list<int32_t> source) { Assign<std::initializer_list<int32_t>>(source); }

    void Push(int32_t value) { Add(value); }
    int32_t Pop();

    const QList<int32_t>& Items() const { return m_items; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    QList<int32_t> m_items;
};

// ------------------------------------------------------------------ TBinStringList

enum TDuplicates { dupIgnore, dupAccept, dupError };

// Sorted, case-sensitive string list; lookups are binary searches in UTF-16 code-unit order,
// independent of the user's locale. With case sensitivity switched off it compares like the
// platform's string list (locale-aware, ignoring case).
class TBinStringList {
public:
    TBinStringList() = default;
    virtual ~TBinStringList() = default;

    int Count() const { return int(m_items.size()); }
    QString Get(int index) const;
    QString operator[](int index) const { return Get(index); }
    // Sorted: inserted at its place (a duplicate follows `Duplicates`); else appended.
    int Add(const QString& s);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    int IndexOf(const QString& s) const;
    // Binary search of a sorted list: true when found; index is the match or insertion point.
    bool Find(const QString& s, int& index) const;

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }

    const QStringList& Strings() const { return m_items; }

protected:
    virtual int CompareStrings(const QString& a, const QString& b) const;

private:
    void sort();

    QStringList m_items;
    bool m_sorted = true;
    bool m_caseSensitive = true;
    TDuplicates m_duplicates = dupIgnore;
};
