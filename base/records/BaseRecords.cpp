/*
 * Presents the binary content of a master record as a seekable stream, although it is stored as a
 * row of fixed-size segment records. Load reads the segments into memory, reads and writes work on
 * these copies, and Save replaces the stored records within one transaction; the destructor saves
 * changes still pending. In exact-size mode the first four bytes of the first segment hold the
 * content length: fPosition counts them, offsets passed in by callers do not. QIODevice keeps a
 * position of its own, which SyncDevicePos brings back in line after a move.
 */
#include "base/records/BaseRecords.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDebug>

#include <cstring>

QK_DEFINE_CLASS(TDataSegment, "BaseRecords")

QByteArray TDataSegment::GetBytes()
{
    FCapturedBytes = GetData();
    return FCapturedBytes;
}

namespace {
// Rounds up: 10 bytes in segments of 4 give (10 + 3) / 4 = 3, and 0 bytes give 0. segmentSize must
// be positive, which Load asserts.
int32_t segmentsFor(int32_t bytes, int32_t segmentSize) { return (bytes + segmentSize - 1) / segmentSize; }

// The payload must hold at least 4 bytes; the number is taken in the machine's byte order, as Save
// writes it.
int32_t readSizeField(const QByteArray& payload)
{
    int32_t size = 0;
    std::memcpy(&size, payload.constData(), 4);
    return size;
}
} // namespace

// FExactSize doubles as the mode switch: -1 means the length is a whole number of segments, 0 or
// more is the exact content length.
TMultiRecStream::TMultiRecStream(TRecord* nMaster, TDataSegmentClass dsClass, bool withExactSize, EmptyTag)
    : fMaster(nMaster)
    , fDsClass(dsClass)
    , fPosition(withExactSize ? 4 : 0)
    , FExactSize(withExactSize ? 0 : -1)
{
    Assert(nMaster && dsClass && dsClass->InheritsFrom(TDataSegment::StaticClass()),
           QStringLiteral("BaseRecords.TMultiRecStream.Create"));
    // Unbuffered, so that QIODevice keeps no read-ahead copy that would go stale when segments
    // change.
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

// The delegated constructor has finished when Load runs, so an exception from Load still runs the
// destructor.
TMultiRecStream::TMultiRecStream(TRecord* nMaster, TDataSegmentClass dsClass, bool withExactSize)
    : TMultiRecStream(nMaster, dsClass, withExactSize, EmptyTag {})
{
    Load();
}

// Reads no stored segments; the probe record just supplies the segment size. The stream counts as
// touched from the start, so saving it removes the old segments even if nothing was written. The
// caller owns the result.
TMultiRecStream* TMultiRecStream::CreateEmpty(TRecord* nMaster, TDataSegmentClass dsClass, bool withExactSize)
{
    auto* s = new TMultiRecStream(nMaster, dsClass, withExactSize, EmptyTag {});
    std::unique_ptr<TDataSegment> probe(s->NewSegment());
    s->fSegmentSize = probe->GetSegmentSize();
    s->FTouched = true;
    return s;
}

TMultiRecStream::~TMultiRecStream()
{
    try {
        Save();
    } catch (const std::exception& e) {
        // Nobody above a destructor can handle the failure: the open transaction is given up
        // as any unhandled failure would do.
        qWarning("TMultiRecStream: %s", e.what());
        try {
            // Failures of the rollback are swallowed too, since an exception leaving a destructor
            // would end the program.
            if (TransactionActive())
                AbortTransaction();
        } catch (...) {
        }
    }
    fRecList.clear();
    if (fOwnMaster)
        delete fMaster;
}

// The class is known at run time, so the created record is checked by a cast and deleted if it is
// no segment. The caller owns the result.
TDataSegment* TMultiRecStream::NewSegment() const
{
    TRecord* r = fDsClass->Create();
    auto* seg = dynamic_cast<TDataSegment*>(r);
    if (!seg) {
        delete r;
        Assert(false, QStringLiteral("BaseRecords.TMultiRecStream: keine Segmentklasse"));
    }
    return seg;
}

// Limits access to the segments of fMaster through the filter that rec creates. The block works on
// rec without owning it; Load and Save keep it in their own pointer.
std::unique_ptr<TMkPB> TMultiRecStream::SegmentBlock(TDataSegment* rec) const
{
    auto pb = std::make_unique<TMkPB>(rec);
    pb->SetStatusFilter({4, 9});
    pb->OwnFilter(rec->CreateFilter(fMaster));
    return pb;
}

void TMultiRecStream::Load()
{
    fRecList.clear();
    std::unique_ptr<TDataSegment> seg(NewSegment());
    fSegmentSize = seg->GetSegmentSize();
    Assert(fSegmentSize > 0, QStringLiteral("BaseRecords.TMultiRecStream.Load\r\nSegmentgröße : %1").arg(fSegmentSize));
    {
        std::unique_ptr<TMkPB> pb = SegmentBlock(seg.get());
        pb->First();
        while (pb->status() == 0) {
            // The record just read moves into the list, and the block gets a fresh one before Next
            // fills it, or the next read would overwrite this segment. SetPB(nullptr) detaches the
            // record from a block that ends with this scope.
            TDataSegment* read = seg.release();
            read->SetPB(nullptr);
            fRecList.emplace_back(read);
            seg.reset(NewSegment());
            pb->SetData(seg.get());
            pb->Next();
        }
        seg->SetPB(nullptr);
    }
    fUsedCount = int32_t(fRecList.size());
    // The stored length plus its 4 bytes must fit the segments read: with segments of 100 bytes, a
    // length of 250 needs 254 bytes and so three segments.
    if (FExactSize >= 0) {
        FExactSize = fUsedCount == 0 ? 0 : readSizeField(fRecList[0]->GetData());
        Assert(FExactSize >= 0 && (fUsedCount == 0 || int64_t(FExactSize) + 4 <= int64_t(fUsedCount) * fSegmentSize),
               QStringLiteral("BaseRecords.TMultiRecStream.Load\r\nGröße : %1\r\nSegmente : %2").arg(FExactSize).arg(fUsedCount));
        fPosition = 4;
    } else {
        fPosition = 0;
    }
    FTouched = false;
    SyncDevicePos();
}

void TMultiRecStream::Save()
{
    if (!FTouched)
        return;
    // The length is kept in FExactSize while writing and put into the first segment here, before
    // that segment is inserted.
    if (FExactSize > 0) {
        Assert(fUsedCount > 0, QStringLiteral("BaseRecords.TMultiRecStream.Save"));
        QByteArray first = fRecList[0]->GetData();
        std::memcpy(first.data(), &FExactSize, 4);
        fRecList[0]->SetData(first);
    }
    std::unique_ptr<TDataSegment> seg(NewSegment());
    std::unique_ptr<TMkPB> pb = SegmentBlock(seg.get());
    // Removing the old segments and inserting the new ones belong to one transaction, so a failure
    // between them cannot leave half of the content stored.
    BeginTransaction();
    pb->First();
    while (pb->status() == 0) {
        pb->Remove();
        pb->Next();
    }
    for (int32_t i = 0; i < fUsedCount; ++i) {
        TDataSegment* s = fRecList[size_t(i)].get();
        // Segment numbers start at 1 and follow the list order, so spare segments behind
        // fUsedCount are not stored.
        s->SetSegNo(int16_t(i + 1));
        s->SetMaster(fMaster);
        pb->SetData(s);
        try {
            pb->Insert();
        } catch (...) {
            // The segment stays in the stream: it must not keep the block that goes with this call.
            s->SetPB(nullptr);
            pb->SetData(seg.get());
            throw;
        }
        s->SetPB(nullptr);
    }
    // The block goes back to the local record, so it does not end while pointing at a segment of
    // the list.
    pb->SetData(seg.get());
    EndTransaction();
    // Cleared after the transaction has ended: if something throws earlier, the changes still
    // count as unsaved.
    FTouched = false;
}

// Reinterprets a loaded stream without moving a byte: its first four bytes become the length and
// the position goes to the content behind them. Pending changes are refused, and the length must
// fit the segments.
void TMultiRecStream::SwitchToExactSize()
{
    Assert(!FTouched && FExactSize < 0, QStringLiteral("BaseRecords.TMultiRecStream.SwitchToExactSize"));
    const int32_t size = fUsedCount == 0 ? 0 : readSizeField(fRecList[0]->GetData());
    Assert((size == 0 && fUsedCount == 0)
               || (size >= 0 && int64_t(size) + 4 <= int64_t(fUsedCount) * fSegmentSize),
           QStringLiteral("BaseRecords.TMultiRecStream.SwitchToExactSize\r\nGröße : %1\r\nSegmente : %2").arg(size).arg(fUsedCount));
    FExactSize = size;
    fPosition = 4;
    SyncDevicePos();
}

// Without an exact length the size is rounded to whole segments: 250 bytes written to an empty
// stream with segments of 100 report 300.
int TMultiRecStream::GetSize() const
{
    return FExactSize >= 0 ? FExactSize : fUsedCount * fSegmentSize;
}

// Calls the base class by name, because the overridden seek leads through Seek back to here and
// would recurse.
void TMultiRecStream::SyncDevicePos() { QIODevice::seek(GetPosition()); }

// Copies piece by piece up to each segment border. With segments of 100, exact mode and 150 bytes
// wanted from the start, fPosition is 4: 96 bytes come from the first segment and 54 from the
// second. At the end of the content the loop stops, and the result is the smaller number actually
// read.
int TMultiRecStream::ReadBytes(uint8_t* buffer, int count)
{
    int done = 0;
    while (count > 0) {
        const int32_t index = fPosition / fSegmentSize;
        const int32_t offset = fPosition % fSegmentSize;
        int32_t n = qMin(count, fSegmentSize - offset);
        if (FExactSize >= 0) {
            const int32_t streamPos = fPosition - 4;
            if (streamPos >= FExactSize)
                break;
            n = qMin(n, FExactSize - streamPos);
        }
        if (index >= fUsedCount)
            break;
        Assert(n > 0, QStringLiteral("BaseRecords.TMultiRecStream.Read"));
        const QByteArray payload = fRecList[size_t(index)]->GetData();
        Assert(payload.size() >= offset + n, QStringLiteral("BaseRecords.TMultiRecStream.Read\r\nNutzdaten zu kurz"));
        std::memcpy(buffer + done, payload.constData() + offset, size_t(n));
        fPosition += n;
        done += n;
        count -= n;
    }
    return done;
}

int TMultiRecStream::WriteBytes(const uint8_t* buffer, int count)
{
    if (count <= 0)
        return 0;
    FTouched = true;
    int done = 0;
    while (done < count) {
        const int32_t index = fPosition / fSegmentSize;
        const int32_t offset = fPosition % fSegmentSize;
        const int32_t n = qMin(count - done, fSegmentSize - offset);
        // Advances the position and, through Resize, creates segments that are missing. index and
        // offset were taken before it and still name the place to write to.
        MoveTo(n, 1);
        TDataSegment* seg = fRecList[size_t(index)].get();
        QByteArray payload = seg->GetData();
        Assert(payload.size() >= offset + n, QStringLiteral("BaseRecords.TMultiRecStream.Write\r\nNutzdaten zu kurz"));
        std::memcpy(payload.data() + offset, buffer + done, size_t(n));
        seg->SetData(payload);
        // Resize adds segments without counting them as used; the write does that, including those
        // skipped by an earlier seek past the end.
        if (index >= fUsedCount)
            fUsedCount = index + 1;
        done += n;
    }
    // Covers growth inside segments already in use, where MoveTo calls no Resize: at length 10 and
    // fPosition 14, writing 5 bytes gives 19 - 4 = 15.
    if (FExactSize >= 0 && FExactSize < fPosition - 4)
        FExactSize = fPosition - 4;
    return count;
}

// Goes through QIODevice::read, which calls readData and advances the device position along with
// fPosition; Write does the same through writeData.
int TMultiRecStream::Read(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    return int(read(static_cast<char*>(buffer), count));
}

int TMultiRecStream::Write(const void* buffer, int count)
{
    if (count <= 0)
        return 0;
    return int(write(static_cast<const char*>(buffer), count));
}

qint64 TMultiRecStream::readData(char* data, qint64 maxSize)
{
    return ReadBytes(reinterpret_cast<uint8_t*>(data), int(qMin<qint64>(maxSize, INT32_MAX)));
}

qint64 TMultiRecStream::writeData(const char* data, qint64 maxSize)
{
    // A read may be cut short, but a write must be complete, so a size that would push the
    // position beyond 32 bits is refused.
    Assert(maxSize <= INT32_MAX - int64_t(fPosition), QStringLiteral("BaseRecords.TMultiRecStream.Write"));
    return WriteBytes(reinterpret_cast<const uint8_t*>(data), int(maxSize));
}

bool TMultiRecStream::seek(qint64 pos)
{
    if (pos < 0 || pos > INT32_MAX - 4)
        return false;
    Seek(int(pos), 0);
    return true;
}

int TMultiRecStream::Seek(int offset, int origin)
{
    MoveTo(offset, origin);
    SyncDevicePos();
    return GetPosition();
}

void TMultiRecStream::SetSize(int newSize)
{
    Resize(newSize);
    SyncDevicePos();
}

// Works on internal positions that include the length field. In exact mode with length 250, offset
// 10 from the start gives 14, and offset -10 from the end gives 244. The sum is formed in 64 bits
// so that it cannot overflow before the range check. A target behind the used segments makes room
// through Resize.
int TMultiRecStream::MoveTo(int offset, int origin)
{
    const bool exact = FExactSize >= 0;
    int64_t target = 0;
    switch (origin) {
    case 0: target = int64_t(offset) + (exact ? 4 : 0); break;
    case 1: target = int64_t(fPosition) + offset; break;
    case 2: target = exact ? int64_t(FExactSize) + offset + 4 : int64_t(GetSize()) + offset; break;
    default: Assert(false, QStringLiteral("BaseRecords.TMultiRecStream.Seek\r\nOrigin : %1").arg(origin));
    }
    Assert(target >= (exact ? 4 : 0) && target <= INT32_MAX - 4,
           QStringLiteral("BaseRecords.TMultiRecStream.Seek\r\nPosition : %1").arg(target - (exact ? 4 : 0)));
    fPosition = int32_t(target);
    if (int64_t(fUsedCount) * fSegmentSize < fPosition)
        Resize(exact ? fPosition - 4 : fPosition);
    return GetPosition();
}

void TMultiRecStream::Resize(int newSize)
{
    Assert(newSize >= 0, QStringLiteral("BaseRecords.TMultiRecStream.SetSize\r\nNewSize : %1").arg(newSize));
    int32_t internalSize = newSize;
    if (FExactSize >= 0) {
        if (FExactSize != newSize)
            FTouched = true;
        FExactSize = newSize;
        internalSize = newSize > 0 ? newSize + 4 : 0;
    }
    const int32_t usedSize = fUsedCount * fSegmentSize;
    if (internalSize != usedSize)
        FTouched = true;
    // Growing leaves fUsedCount alone; new segments count once something is written to them.
    if (internalSize > usedSize) {
        // Spare segments behind the used ones are taken before new ones are made.
        const int32_t needed = segmentsFor(internalSize, fSegmentSize);
        while (int32_t(fRecList.size()) < needed) {
            std::unique_ptr<TDataSegment> seg(NewSegment());
            seg->SetMaster(fMaster);
            fRecList.push_back(std::move(seg));
        }
        return;
    }
    if (fRecList.empty())
        return;
    fUsedCount = segmentsFor(internalSize, fSegmentSize);
    const int32_t tail = internalSize % fSegmentSize;
    // Bytes behind the new end are zeroed so that old content does not reappear when the stream
    // grows again. With segments of 100 and an exact size of 150, 154 bytes are needed: two
    // segments, the second cleared from byte 54.
    if (fUsedCount > 0 && tail != 0) {
        TDataSegment* last = fRecList[size_t(fUsedCount - 1)].get();
        QByteArray payload = last->GetData();
        if (payload.size() > tail)
            std::memset(payload.data() + tail, 0, size_t(payload.size() - tail));
        last->SetData(payload);
    }
    // Must follow the update of fUsedCount, since MoveTo takes the end and the available room from
    // the new values.
    if (GetPosition() > newSize)
        MoveTo(0, 2);
    // Segments no longer used stay in the list as spares, emptied for reuse.
    for (size_t i = size_t(fUsedCount); i < fRecList.size(); ++i)
        fRecList[i]->SetData(QByteArray());
}

// Empties the segments but keeps them as spares. The stored ones remain until Save, which FTouched
// makes remove them.
void TMultiRecStream::Clear()
{
    if (fUsedCount == 0)
        return;
    fUsedCount = 0;
    for (auto& seg : fRecList)
        seg->SetData(QByteArray());
    if (FExactSize >= 0) {
        FExactSize = 0;
        fPosition = 4;
    } else {
        fPosition = 0;
    }
    FTouched = true;
    SyncDevicePos();
}
