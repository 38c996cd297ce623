#pragma once
// Packing and unpacking streams over another stream, in the zlib format (RFC 1950) or the
// bzip2 format. The packing stream writes at the target's position; the unpacking stream reads
// from the source's position and may read ahead of the end of the packed data, so callers
// position the source again before reading anything behind it.
// Errors never leave through Qt's read and write calls: a failed transfer reports a short
// count (the stream primitives then raise EReadError / EWriteError) and CompressionError() tells
// a damaged packed stream from a plain end of data.

#include "base/utils/Rtl.h"

#include <QtCore/QIODevice>

#include <functional>
#include <memory>

enum TCompressionFormat { cfZlib, cfBzip2 };

QK_DECLARE_EXCEPTION(ECompressionStreamError, EStreamError);

class TCompressionStream : public QIODevice {
public:
    // zlib at the default level (window of 15 bits), bzip2 with 900 kB blocks.
    TCompressionStream(QIODevice& target, TCompressionFormat format);
    ~TCompressionStream() override;
    // Writes the rest of the packed stream; raises ECompressionStreamError or EWriteError.
    void Finish();
    // Called with the count of unpacked bytes taken so far, after every write.
    std::function<void(int64_t)> OnProgress;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TDecompressionStream : public QIODevice {
public:
    TDecompressionStream(QIODevice& source, TCompressionFormat format);
    ~TDecompressionStream() override;
    // True after a read met damaged packed data (as opposed to the end of the packed stream).
    bool CompressionError() const;
    QString ErrorText() const;
    // Called with the count of unpacked bytes delivered so far.
    std::function<void(int64_t)> OnProgress;
    bool isSequential() const override { return true; }
    bool atEnd() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
