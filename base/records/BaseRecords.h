#pragma once
// Data of unbounded size kept in a table of fixed row length: a series of segment rows, each
// holding the key of its master row, a segment number and a payload of fixed size, read and
// written as one stream.

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>

#include <memory>
#include <vector>

class TFilter;

// The base class of segment rows; every segment table class implements the abstract operations.
class TDataSegment : public TRecord {
    QK_OBJECT(TDataSegment, TRecord, TRecordClassInfo)
public:
    virtual int16_t GetSegNo() = 0;
    virtual void SetSegNo(int16_t value) = 0;
    // The payload, always its full size.
    virtual QByteArray GetData() = 0;
    // Stores bytes into the payload; an empty string clears it.
    virtual void SetData(const QByteArray& value) = 0;
    // Copies the master row's key into the segment's foreign-key fields.
    virtual void SetMaster(TRecord* aMaster) = 0;
    // A new filter over exactly the segments of aMaster, in segment order (the caller owns it).
    virtual TFilter* CreateFilter(TRecord* aMaster) = 0;
    virtual int GetSegmentSize() = 0;

    // The payload's bytes, kept in FCapturedBytes as well.
    QByteArray GetBytes();
    void SetBytes(const QByteArray& value) { SetData(value); }

    QByteArray FCapturedBytes;
};
using TDataSegmentClass = const TRecordClassInfo*;

// All segments of one master row as one stream. Plain mode: the concatenated payloads of the used
// segments. Exact-size mode: the first 4 bytes of the first payload hold the stream's size and
// its bytes follow. Changes are written back as a whole on Save and on destruction.
class TMultiRecStream : public QIODevice {
public:
    TMultiRecStream(TRecord* nMaster, TDataSegmentClass dsClass, bool withExactSize);
    // A stream that starts empty and replaces whatever segments the master had when saved.
    static TMultiRecStream* CreateEmpty(TRecord* nMaster, TDataSegmentClass dsClass, bool withExactSize);
    ~TMultiRecStream() override;
    TMultiRecStream(const TMultiRecStream&) = delete;
    TMultiRecStream& operator=(const TMultiRecStream&) = delete;

    void Load();
    void Save();
    void SwitchToExactSize();
    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    // Origins: 0 from the beginning, 1 from the current position, 2 from the end.
    int Seek(int offset, int origin);
    void SetSize(int newSize);
    int GetSize() const;
    int GetPosition() const { return FExactSize >= 0 ? fPosition - 4 : fPosition; }
    void Clear();

    TRecord* master() const { return fMaster; }
    bool ownMaster() const { return fOwnMaster; }
    void SetOwnMaster(bool value) { fOwnMaster = value; }
    bool touched() const { return FTouched; }
    int UsedCount() const { return fUsedCount; }
    int SegmentCount() const { return int(fRecList.size()); }
    int SegmentSize() const { return fSegmentSize; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return GetSize(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct EmptyTag { };
    TMultiRecStream(TRecord* nMaster, TDataSegmentClass dsClass, bool withExactSize, EmptyTag);
    TDataSegment* NewSegment() const;
    // A block over the master's segments (tolerating 4 and 9) through segment rec.
    std::unique_ptr<TMkPB> SegmentBlock(TDataSegment* rec) const;
    // Position and size changes without telling the device base (reads and writes move its
    // position themselves).
    int MoveTo(int offset, int origin);
    void Resize(int newSize);
    void SyncDevicePos();
    int ReadBytes(uint8_t* buffer, int count);
    int WriteBytes(const uint8_t* buffer, int count);

    TRecord* fMaster = nullptr;
    bool fOwnMaster = false;
    TDataSegmentClass fDsClass = nullptr;
    std::vector<std::unique_ptr<TDataSegment>> fRecList;
    int32_t fPosition = 0;
    int32_t fSegmentSize = 0;
    int32_t fUsedCount = 0;
    bool FTouched = false;
    int32_t FExactSize = -1;
};
