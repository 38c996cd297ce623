#pragma once

#include "base/controls/FCustBrowse.h"

#include <functional>

class TTable;

// A browse over the records of one owner: its key range is a fixed first segment (the owner), every
// further segment runs from its least to its greatest value, and the find field starts behind the
// fixed segment. An index without the owner leaves the range empty and browses as usual.
class TFormFixedKeyBrowse : public TFormCustomBrowse {
    Q_OBJECT
public:
    using TFormCustomBrowse::TFormCustomBrowse;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void FormShow() override;
    int ShowModalGen(const QRect& rect, bool byKey, bool asSelect, bool covered) override;

protected:
    // Empties the range and lets the browse set it for keyNo.
    void BereichNeu(int keyNo);
    // Sets the (empty) range for keyNo, or leaves it empty.
    virtual void BereichSetzen(int keyNo) = 0;
    // The range of keyNo: `fest` writes the fixed segment into each of its two keys.
    void FesterBereich(TTable* table, int keyNo, const std::function<void(TKeyBuffer&)>& fest);
};
