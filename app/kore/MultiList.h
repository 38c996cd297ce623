#pragma once
// Several owning lists seen as one sequence: a global index walks the lists in the order they
// were added.

#include <memory>
#include <vector>

template <class T>
class TMultiList {
public:
    using TListe = std::vector<std::unique_ptr<T>>;

    void AddList(const TListe& liste) { FLists.push_back(&liste); }

    int Count() const
    {
        int n = 0;
        for (const TListe* l : FLists)
            n += int(l->size());
        return n;
    }

    // The element at a global index; none below 0 or beyond the lists.
    T* Item(int index) const
    {
        if (index < 0)
            return nullptr;
        for (const TListe* l : FLists) {
            if (index < int(l->size()))
                return (*l)[size_t(index)].get();
            index -= int(l->size());
        }
        return nullptr;
    }

    // Starts before the first element and moves while the next global index holds one.
    class TMultiListEnumerator {
    public:
        explicit TMultiListEnumerator(const TMultiList* liste) : fListe(liste) { }
        bool MoveNext()
        {
            if (!fListe->Item(fIndex + 1))
                return false;
            ++fIndex;
            return true;
        }
        T* GetCurrent() const { return fListe->Item(fIndex); }

    private:
        const TMultiList* fListe;
        int fIndex = -1;
    };
    TMultiListEnumerator GetEnumerator() const { return TMultiListEnumerator(this); }

    class iterator {
    public:
        iterator(TMultiListEnumerator e, bool anfang) : fE(e), fGueltig(anfang && fE.MoveNext()) { }
        T* operator*() const { return fE.GetCurrent(); }
        iterator& operator++()
        {
            fGueltig = fE.MoveNext();
            return *this;
        }
        bool operator!=(const iterator& o) const { return fGueltig != o.fGueltig; }

    private:
        TMultiListEnumerator fE;
        bool fGueltig;
    };
    iterator begin() const { return iterator(GetEnumerator(), true); }
    iterator end() const { return iterator(GetEnumerator(), false); }

private:
    std::vector<const TListe*> FLists;
};
