#include "base/controls/MkCtrlsSpeed.h"

#include <cstring>

namespace {

bool IsStringType(uint8_t dataType)
{
    return dataType == 0 || dataType == 11 || dataType == 25 || dataType == 26;
}

bool SegmentEmpty(const uint8_t* bytes, int size, bool isString)
{
    for (int i = 0; i < size; ++i) {
        if (bytes[i] != 0 && !(isString && bytes[i] == ' '))
            return false;
    }
    return true;
}

bool BeginsWith(const TKeyBuffer& key, const TKeyBuffer& prefix)
{
    return prefix.len > 0 && key.len >= prefix.len && std::memcmp(key.key, prefix.key, prefix.len) == 0;
}

} // namespace

TKeyBuffer ShortenSelectKey(TTable* table, int8_t keyNo, const TKeyBuffer& key)
{
    TIndex* index = table ? table->GetIndexByNo(keyNo) : nullptr;
    if (!index)
        return key;
    std::vector<int> starts;
    int length = 0;
    for (int s = 0; s < index->GetSegmentCount(); ++s) {
        starts.push_back(length);
        length += index->GetSegment(s)->fField->fSize;
    }
    if (key.len != length)
        return key;
    TKeyBuffer shortened = key;
    int last = index->GetSegmentCount() - 1;
    for (; last >= 0; --last) {
        TField* f = index->GetSegment(last)->fField;
        if (!SegmentEmpty(key.key + starts[size_t(last)], f->fSize, IsStringType(f->fDataType)))
            break;
    }
    if (last < 0) {
        shortened.len = 0;
        return shortened;
    }
    int end = starts[size_t(last)] + index->GetSegment(last)->fField->fSize;
    if (IsStringType(index->GetSegment(last)->fField->fDataType)) {
        while (end > starts[size_t(last)] && (key.key[end - 1] == ' ' || key.key[end - 1] == 0))
            --end;
    }
    shortened.len = uint8_t(end);
    return shortened;
}

int16_t ReadSelectRecord(TRecord* rec, int8_t keyNo, const TKeyBuffer& key)
{
    TMkPB* pb = rec->GetPB();
    pb->SetStatusFilter({4, 9});
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = key;
    pb->Curr();
    if (pb->status() == 0)
        return 0;
    const TKeyBuffer prefix = ShortenSelectKey(rec->GetTable(), keyNo, key);
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = prefix;
    pb->Get(9);  // the first key greater than or equal to the prefix
    if (pb->status() != 0 || !BeginsWith(pb->keyBuffer(), prefix))
        return 4;
    // a second key with the same beginning makes the prefix ambiguous
    pb->GetKey(56);
    if (pb->status() == 0 && BeginsWith(pb->keyBuffer(), prefix))
        return 4;
    return 0;
}
