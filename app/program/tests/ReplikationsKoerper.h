#pragma once
// The body of a finished transaction file, unpacked by libbz2 itself, apart from the program's
// own streams.

#include <QtCore/QByteArray>

#include <bzlib.h>
#include <gtest/gtest.h>

namespace programmtest {

// The whole bzip2 stream behind the 25-byte head.
inline QByteArray Entpacken(const QByteArray& datei)
{
    bz_stream s {};
    if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK)
        return {};
    QByteArray body = datei.mid(25), aus;
    s.next_in = body.data();
    s.avail_in = unsigned(body.size());
    char puffer[65536];
    int rc = BZ_OK;
    while (rc == BZ_OK) {
        s.next_out = puffer;
        s.avail_out = sizeof puffer;
        rc = BZ2_bzDecompress(&s);
        aus.append(puffer, qsizetype(sizeof puffer - s.avail_out));
    }
    BZ2_bzDecompressEnd(&s);
    EXPECT_EQ(rc, BZ_STREAM_END) << "a complete bzip2 stream";
    return aus;
}

} // namespace programmtest
