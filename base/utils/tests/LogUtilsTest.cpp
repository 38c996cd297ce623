/*
 * Checks TLogHeader in its three forms of output: the text layout, the binary layout and the
 * continuous mode that writes each line as it is added. The text tests compare whole files with
 * blocks put together from the constants below. The binary tests write a log into a buffer, then
 * read it back whole, cut short or damaged. In continuous mode the order of calls matters: naming
 * the file opens nothing, the first line opens it, and a flush, stop or clear ends the block.
 */
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace {

// Adds the day number and the fraction of the day: 10:00:05 contributes 36005 / 86400.
// Milliseconds are fixed at 0.
TDateTime DT(int y, int m, int d, int h, int mi, int s)
{
    return TDateTime(TDateTime::EncodeDate(y, m, d).Value() + TDateTime::EncodeTime(h, mi, s, 0).Value());
}

const QByteArray Eq = QByteArray(80, '=') + "\r\n";
const QByteArray Dash = QByteArray(80, '-') + "\r\n";

// The example log: "Import" at 15.03.2024 10:00:00 with one two-line entry.
void fillImport(TLogHeader& log)
{
    log.setZeitpunkt(DT(2024, 3, 15, 10, 0, 0));
    log.setBezeichnung(QStringLiteral("Import"));
    log.AddData(DT(2024, 3, 15, 10, 0, 5), QStringLiteral("A\r\nB"));
}

// The leading '=' rule is left out because the closing rule of one block also opens the next, so
// appended blocks can be written as ImportBlock + ImportBlock. It must stay below Eq and Dash, as
// constants in one file are initialized in the order they stand.
const QByteArray ImportBlock = "15.03.2024 10:00:00\tImport\r\n" + Dash
    + "15.03.2024 10:00:05\tA\r\n\t\t\tB\r\n" + Eq;

} // namespace

TEST(Log, TextLayoutOfSaveAndAppend)
{
    qktest::TempFolder tmp;
    const QString name = tmp.file("import.log");
    TLogHeader log;
    fillImport(log);
    log.SaveToFile(name);
    EXPECT_EQ(qktest::readAll(name), Eq + ImportBlock);
    log.AppendToFile(name);
    EXPECT_EQ(qktest::readAll(name), Eq + ImportBlock + ImportBlock); // no leading '=' rule again
    log.SaveToFile(name);
    EXPECT_EQ(qktest::readAll(name), Eq + ImportBlock); // saving starts the file anew
    log.AppendToFile(tmp.file("new.log"));
    EXPECT_EQ(qktest::readAll(tmp.file("new.log")), Eq + ImportBlock);
    // Missing folders are not created. Saving and appending report this with different exception
    // types, so a caller that handles both needs both.
    EXPECT_THROW(log.SaveToFile(tmp.file("no/dir/x.log")), EFCreateError);
    EXPECT_THROW(log.AppendToFile(tmp.file("no/dir/x.log")), EFOpenError);
}

TEST(Log, TextBlocksOfLines)
{
    struct Case { const char* text; const char* block; };
    // Each block is what follows the time stamp. Empty text gives no tab at all, a lone \r breaks
    // a line just as \r\n does, and a break at the end adds no empty line. Umlauts come out as
    // single bytes.
    const Case cases[] = {
        {"", "\r\n"},
        {"eins", "\teins\r\n"},
        {"a\rb\r\nc", "\ta\r\n\t\t\tb\r\n\t\t\tc\r\n"},
        {"nur\r\n", "\tnur\r\n"},
        {"Größe", "\tGr\xf6\xdf" "e\r\n"},
    };
    for (const auto& c : cases) {
        TLogHeader log;
        log.setZeitpunkt(DT(2024, 1, 2, 3, 4, 5));
        log.AddData(DT(2024, 1, 2, 3, 4, 6), QString::fromUtf8(c.text));
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        log.SaveToStream(buf);
        // No title was set, so the header line ends right after the time, without a tab.
        const QByteArray expected = Eq + "02.01.2024 03:04:05\r\n" + Dash + "02.01.2024 03:04:06" + c.block + Eq;
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(Log, AddClearNotifyAndMergeLogs)
{
    TLogHeader log;
    QStringList events;
    log.setOnNotify([&](TLogHeader* sender, TLogOp op, TLogData* line) {
        EXPECT_EQ(sender, &log);
        // A clear passes a null line, so the text may be read in the add branch only.
        events << (op == loAdd ? QStringLiteral("add:") + line->text() : QStringLiteral("clear"));
        if (op == loClear) {
            EXPECT_EQ(line, nullptr);
        }
    });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.zeitpunkt().Value(), -693593.0); // empty date-time 0001-01-01
    log.AddData(DT(2024, 1, 1, 8, 0, 0), QStringLiteral("eins"));
    TLogHeader other;
    other.AddData(DT(2024, 1, 1, 9, 0, 0), QStringLiteral("zwei"));
    other.AddData(DT(2024, 1, 1, 9, 0, 1), QStringLiteral("drei"));
    log.AddLogData(other);
    EXPECT_FALSE(log.empty());
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.GetItem(2)->text(), QStringLiteral("drei"));
    EXPECT_EQ(log.GetItem(1)->zeitpunkt().Value(), DT(2024, 1, 1, 9, 0, 0).Value());
    EXPECT_THROW(log.GetItem(3), EListError);
    log.setBezeichnung(QStringLiteral("x"));
    log.Clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.bezeichnung(), QString());
    // Merging reports each line taken over as an add of its own, while clearing reports once for
    // the whole log.
    EXPECT_EQ(events, QStringList({"add:eins", "add:zwei", "add:drei", "clear"}));
    EXPECT_EQ(&TLogHeader::GlobalLog(), &TLogHeader::GlobalLog());
}

TEST(Log, BinaryLayoutRoundTrip)
{
    TLogHeader empty;
    QByteArray none;
    QBuffer noneBuf(&none);
    noneBuf.open(QIODevice::WriteOnly);
    // A log without lines writes nothing, not even a time or a count of 0.
    empty.Write(noneBuf);
    EXPECT_EQ(none.size(), 0);

    TLogHeader log;
    fillImport(log);
    log.AddData(DT(2024, 3, 15, 10, 1, 0), QString());
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    log.Write(out);
    // time, "Import", count 2, then per line time and text
    QByteArray expected;
    QBuffer exp(&expected);
    exp.open(QIODevice::WriteOnly);
    WriteDateTimeToStream(DT(2024, 3, 15, 10, 0, 0), exp);
    expected += QByteArray::fromHex("06000000") + "Import" + QByteArray::fromHex("02000000");
    // The bytes before this were appended past the buffer, whose position still stands behind the
    // time at 8. Without the seek to 22 the next time would overwrite the title length and what
    // follows it.
    exp.seek(expected.size());
    WriteDateTimeToStream(DT(2024, 3, 15, 10, 0, 5), exp);
    // Lengths are four bytes, lowest first, and count the line break too: A, CR, LF and B make 4.
    expected += QByteArray::fromHex("04000000") + "A\r\nB";
    exp.seek(expected.size());
    WriteDateTimeToStream(DT(2024, 3, 15, 10, 1, 0), exp);
    expected += QByteArray::fromHex("00000000");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TLogHeader copy;
    int added = 0;
    copy.setOnNotify([&](TLogHeader*, TLogOp op, TLogData*) { added += op == loAdd; });
    copy.Read(in);
    EXPECT_EQ(copy.zeitpunkt().Value(), log.zeitpunkt().Value());
    EXPECT_EQ(copy.bezeichnung(), QStringLiteral("Import"));
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetItem(0)->text(), QStringLiteral("A\r\nB"));
    EXPECT_EQ(added, 2);

    // reading into a log with lines keeps its own time and title and appends
    TLogHeader busy;
    busy.setBezeichnung(QStringLiteral("eigen"));
    busy.AddData(DT(2020, 1, 1, 0, 0, 0), QStringLiteral("alt"));
    // The first Read left the buffer at its end, so it must be rewound before the same bytes can
    // be read again.
    in.seek(0);
    busy.Read(in);
    EXPECT_EQ(busy.bezeichnung(), QStringLiteral("eigen"));
    EXPECT_EQ(busy.Count(), 3);
}

TEST(Log, TruncatedBinaryLogKeepsTheLinesReadBefore)
{
    TLogHeader log;
    fillImport(log);
    log.AddData(DT(2024, 3, 15, 10, 1, 0), QStringLiteral("zweite Zeile"));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    log.Write(out);
    // Header: time 8, title length 4, title 6, count 4, together 22. First line: time 8, length 4,
    // text 4. The second line therefore starts at byte 38, and from that cut on the first line is
    // complete.
    const qsizetype secondLineAt = 8 + 4 + 6 + 4 + 8 + 4 + 4;
    // Starts at 0, so an empty stream must raise the read error as well, and stops one byte short
    // of the whole log.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        QByteArray part = bytes.left(cut);
        QBuffer in(&part);
        in.open(QIODevice::ReadOnly);
        TLogHeader copy;
        EXPECT_THROW(copy.Read(in), EReadError) << "cut at " << cut;
        EXPECT_EQ(copy.Count(), cut >= secondLineAt ? 1 : 0) << "cut at " << cut;
    }
    // a damaged count ends in the read error, not in a crash or a huge allocation
    QByteArray damaged = bytes;
    // Byte 21 is the highest of the count, so 2 turns into 0x7F000002, over two thousand million
    // lines.
    damaged[8 + 4 + 6 + 3] = '\x7f';
    QBuffer in(&damaged);
    in.open(QIODevice::ReadOnly);
    TLogHeader copy;
    EXPECT_THROW(copy.Read(in), EReadError);
    // Both real lines are read and kept; the error comes at the third, where the data ends.
    EXPECT_EQ(copy.Count(), 2);
}

TEST(Log, ContinuousMode)
{
    qktest::TempFolder tmp;
    const QString name = tmp.file("job.log");
    TLogHeader log;
    log.setZeitpunkt(DT(2024, 3, 15, 10, 0, 0));
    log.setBezeichnung(QStringLiteral("Import"));
    log.AppendToFileContinuously(name);
    EXPECT_FALSE(QFileInfo::exists(name)); // nothing touched before the first line
    log.AddData(DT(2024, 3, 15, 10, 0, 5), QStringLiteral("A\r\nB"));
    // the line is on disk at once, the file still open
    EXPECT_EQ(qktest::readAll(name), Eq + "15.03.2024 10:00:00\tImport\r\n" + Dash + "15.03.2024 10:00:05\tA\r\n\t\t\tB\r\n");
    EXPECT_TRUE(isFileLocked(name));
    // Flushing writes the closing '=' rule and lets go of the file, but the mode stays on and the
    // name is kept.
    log.FlushContinuous();
    EXPECT_EQ(qktest::readAll(name), Eq + ImportBlock);
    EXPECT_FALSE(isFileLocked(name));
    EXPECT_EQ(log.ContinuousFileName(), name);
    // the next line opens the file again with a fresh header, without the first rule
    log.AddData(DT(2024, 3, 15, 10, 0, 5), QStringLiteral("A\r\nB"));
    // Treating this as a switch would write the lines already held once more, and the file would
    // no longer consist of exactly two blocks.
    log.AppendToFileContinuously(name); // same name: nothing happens
    log.StopContinuous();
    // one file, two blocks: the second holds only the line added after the flush
    EXPECT_EQ(qktest::readAll(name), Eq + ImportBlock + ImportBlock);
    EXPECT_EQ(log.ContinuousFileName(), QString());
    // After the stop the line goes into memory only. The log still holds it, which is why it turns
    // up in the second file below.
    log.AddData(DT(2024, 3, 15, 11, 0, 0), QStringLiteral("nicht in der Datei"));
    EXPECT_FALSE(qktest::readAll(name).contains("nicht in der Datei"));

    // switching to another file with lines already held writes them all at once
    const QString second = tmp.file("second.log");
    log.AppendToFileContinuously(second);
    EXPECT_TRUE(qktest::readAll(second).contains("nicht in der Datei"));
    log.Clear(); // closes the file, keeps the name
    EXPECT_TRUE(qktest::readAll(second).endsWith(Eq));
    EXPECT_EQ(log.ContinuousFileName(), second);
}

TEST(Log, ContinuousWriteErrorKeepsTheLine)
{
    qktest::TempFolder tmp;
    TLogHeader log;
    int notified = 0;
    log.setOnNotify([&](TLogHeader*, TLogOp op, TLogData*) { notified += op == loAdd; });
    // Does not fail although the folder is missing, because the file is opened only when a line
    // arrives.
    log.AppendToFileContinuously(tmp.file("no/dir/job.log"));
    EXPECT_THROW(log.AddData(DT(2024, 1, 1, 0, 0, 0), QStringLiteral("x")), EFOpenError);
    // The line is stored and reported before the error reaches the caller, so a failed write loses
    // nothing from the log in memory. Adding the line again after the error would double it.
    EXPECT_EQ(log.Count(), 1);
    EXPECT_EQ(notified, 1);
    // a second writer is kept out while the log holds its file
    const QString name = tmp.file("busy.log");
    TLogHeader first;
    first.AppendToFileContinuously(name);
    first.AddData(DT(2024, 1, 1, 0, 0, 0), QStringLiteral("eins"));
    EXPECT_THROW(TLogHeader::CreateAppendToFileStream(name), EFOpenError);
    first.StopContinuous();
    EXPECT_NO_THROW(TLogHeader::CreateAppendToFileStream(name));
}

TEST(Log, RandomBytesEndInTheReadErrorOrALog)
{
    // a valid log with single bytes changed at random: every outcome is a log or the read error
    TLogHeader log;
    fillImport(log);
    log.AddData(DT(2024, 3, 15, 10, 1, 0), QStringLiteral("zweite Zeile"));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    log.Write(out);
    // The fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    // The unsigned arithmetic wraps at 32 bits by definition.
    quint32 seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 500; ++round) {
        QByteArray damaged = bytes;
        for (int k = 0; k < 3; ++k)
            damaged[qsizetype(next() % quint32(damaged.size()))] = char(next() >> 16);
        QBuffer in(&damaged);
        in.open(QIODevice::ReadOnly);
        TLogHeader copy;
        // Only the read error is caught. Another exception type would leave the loop and fail the
        // test.
        try {
            copy.Read(in);
        } catch (const EReadError&) {
        }
        // A line takes at least 12 bytes, 8 for the time and 4 for the length, so the data limits
        // how many can be read whatever the count says. For these 62 bytes the bound is 2 + 5 = 7.
        EXPECT_LE(copy.Count(), 2 + int(damaged.size() / 12)) << round;
    }
}
