#pragma once
// A cursor over objects that a supplier delivers in blocks. The block of the cursor and its two
// neighbours are kept, so stepping to and fro near a block boundary asks the supplier nothing.

#include "base/utils/Rtl.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class T>
class TTripleBufferdList {
public:
    // One block in sequence order; the list owns the objects in it.
    using TObjectList = std::vector<T*>;
    // Fills the empty list with the objects next to last in the given direction (including last
    // when asked from Init) and sets eof when nothing lies beyond the delivered ones.
    using TTripleBufferdListNeedData = std::function<void(const T* last, bool dirForward, TObjectList& list, bool& eof)>;

    TTripleBufferdList() = default;
    ~TTripleBufferdList()
    {
        for (TObjectList& b : FBlock)
            Clear(b);
    }
    TTripleBufferdList(const TTripleBufferdList&) = delete;
    TTripleBufferdList& operator=(const TTripleBufferdList&) = delete;

    // Starts a new sequence standing on first; the caller moves once in dirForward to leave it.
    void Init(const T* first, bool dirForward)
    {
        for (TObjectList& b : FBlock)
            Clear(b);
        fEoF = false;
        fBoF = false;
        FCurrBlockIndex = 1;
        FCurrIndex = dirForward ? 0 : -1;
        Ask(first, dirForward, FBlock[1], dirForward ? fEoF : fBoF);
        if (!dirForward)
            FCurrIndex = int32_t(FBlock[1].size()) - 1;
        // Nothing delivered: there is no object to continue from, so no move may ask again.
        if (FBlock[1].empty())
            Invalidate();
    }

    bool Next()
    {
        if (!GetValid())
            return false;
        ++FCurrIndex;
        if (FCurrIndex >= int32_t(FBlock[FCurrBlockIndex].size())) {
            ++FCurrBlockIndex;
            if (FCurrBlockIndex > 2) {
                // The beginning is no longer known once the oldest block is dropped.
                if (!FBlock[0].empty())
                    fBoF = false;
                Clear(FBlock[0]);
                TObjectList spare = std::move(FBlock[0]);
                FBlock[0] = std::move(FBlock[1]);
                FBlock[1] = std::move(FBlock[2]);
                FBlock[2] = std::move(spare);
                FCurrBlockIndex = 2;
            }
            FCurrIndex = 0;
            TObjectList& cur = FBlock[FCurrBlockIndex];
            const TObjectList& before = FBlock[FCurrBlockIndex - 1];
            if (cur.empty() && !fEoF && !before.empty())
                Ask(before.back(), true, cur, fEoF);
        }
        if (FCurrIndex < int32_t(FBlock[FCurrBlockIndex].size()))
            return true;
        Invalidate();
        return false;
    }

    bool Prev()
    {
        if (!GetValid())
            return false;
        --FCurrIndex;
        if (FCurrIndex < 0) {
            --FCurrBlockIndex;
            if (FCurrBlockIndex < 0) {
                if (!FBlock[2].empty())
                    fEoF = false;
                Clear(FBlock[2]);
                TObjectList spare = std::move(FBlock[2]);
                FBlock[2] = std::move(FBlock[1]);
                FBlock[1] = std::move(FBlock[0]);
                FBlock[0] = std::move(spare);
                FCurrBlockIndex = 0;
            }
            TObjectList& cur = FBlock[FCurrBlockIndex];
            const TObjectList& after = FBlock[FCurrBlockIndex + 1];
            if (cur.empty() && !fBoF && !after.empty())
                Ask(after.front(), false, cur, fBoF);
            FCurrIndex = int32_t(cur.size()) - 1;
        }
        if (FCurrIndex >= 0)
            return true;
        Invalidate();
        return false;
    }

    bool Move(bool dirForward) { return dirForward ? Next() : Prev(); }

    T* GetCurr() const
    {
        if (!GetValid() || FCurrIndex >= int32_t(FBlock[FCurrBlockIndex].size()))
            return nullptr;
        return FBlock[FCurrBlockIndex][size_t(FCurrIndex)];
    }
    T* Curr() const { return GetCurr(); }

    const TObjectList& GetCurrBlock() const
    {
        Assert(FCurrBlockIndex >= 0 && FCurrBlockIndex <= 2, QStringLiteral("TripleBufferdList.GetCurrBlock"));
        return FBlock[FCurrBlockIndex];
    }

    bool GetValid() const { return FCurrBlockIndex != -1 && FCurrIndex != -1; }

    void SetOnNeedData(TTripleBufferdListNeedData onNeedData) { FOnNeedData = std::move(onNeedData); }
    const TTripleBufferdListNeedData& OnNeedData() const { return FOnNeedData; }

private:
    static void Clear(TObjectList& list)
    {
        for (T* o : list)
            delete o;
        list.clear();
    }

    void Invalidate()
    {
        FCurrBlockIndex = -1;
        FCurrIndex = -1;
    }

    void Ask(const T* last, bool dirForward, TObjectList& list, bool& eof)
    {
        Assert(bool(FOnNeedData), QStringLiteral("TripleBufferdList.OnNeedData"));
        bool atEnd = false;
        try {
            FOnNeedData(last, dirForward, list, atEnd);
        } catch (...) {
            // A half-delivered block would break the sequence order; start again after Init.
            Clear(list);
            Invalidate();
            throw;
        }
        eof = atEnd;
    }

    TObjectList FBlock[3];
    int32_t FCurrBlockIndex = -1;
    int32_t FCurrIndex = -1;
    bool fEoF = false;
    bool fBoF = false;
    TTripleBufferdListNeedData FOnNeedData;
};
