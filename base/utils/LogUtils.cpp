/*
 * Collects time-stamped lines under a title and writes them as a text block, or in a binary form
 * that can be read back. A text block is a header, the lines and a closing rule. In continuous
 * mode AddData also writes the new line to a named file, which is opened when there is a line to
 * write and closed by Clear, StopContinuous or a change of name. An open FContinousStream
 * therefore means a block whose closing rule is still due.
 */
#include "base/utils/LogUtils.h"

#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/QKBaseStr.h"

#include <sys/file.h>

namespace {

// The record layer's empty date-time, 0001-01-01 00:00.
constexpr double EmptyLogTime = -693593.0;

const QString CrLf = QStringLiteral("\r\n");

QString rule(char c) { return QString(80, QLatin1Char(c)) + CrLf; }

QString stamp(TDateTime t) { return t.ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")); }

} // namespace

TLogHeader::TLogHeader() { Clear(); }

TLogHeader::~TLogHeader()
{
    try {
        StopContinuous();
    } catch (const Exception&) {
        // the closing rule could not be written; the lines before it are on disk already
    }
}

TLogHeader& TLogHeader::GlobalLog()
{
    static TLogHeader log;
    return log;
}

void TLogHeader::AddData(TDateTime time, const QString& text)
{
    auto* line = new TLogData(time, text);
    fLogDatas.Add(line);
    // The listener hears of the line before it goes to disk; if the write below throws, the line
    // is already in the list.
    if (fOnNotify)
        fOnNotify(this, loAdd, line);
    if (!FContinousFilename.isEmpty()) {
        if (!FContinousStream) {
            openContinuous();
            SaveHeader(*FContinousStream);
        }
        QStringList work;
        SaveLogData(*line, *FContinousStream, work);
        FContinousStream->flush();
    }
}

void TLogHeader::AddLogData(const TLogHeader& other)
{
    for (int i = 0; i < other.Count(); ++i)
        AddData(other.GetItem(i)->zeitpunkt(), other.GetItem(i)->text());
}

void TLogHeader::Clear()
{
    fZeitpunkt = TDateTime(EmptyLogTime);
    fBezeichnung.clear();
    fLogDatas.Clear();
    if (fOnNotify)
        fOnNotify(this, loClear, nullptr);
    // Ends the open block but keeps the file name, so the next AddData starts a new block in the
    // same file.
    FlushContinuous();
}

QString TLogHeader::FormatMultilineStr(const QString& text, QStringList& work)
{
    StringToStrings(text, work);
    if (work.isEmpty())
        return CrLf;
    // The stamp in front is 19 characters long, so with tab stops of 8 this tab leads to column
    // 24, which is where three tabs put the further lines.
    QString block = u'\t' + work.first() + CrLf;
    for (qsizetype i = 1; i < work.size(); ++i)
        block += QStringLiteral("\t\t\t") + work.at(i) + CrLf;
    return block;
}

void TLogHeader::SaveHeader(QIODevice& stream)
{
    QStringList work;
    QString text;
    // The upper rule is needed just at the start of a file; an appended block follows the closing
    // rule of the one before.
    if (stream.pos() == 0)
        text += rule('=');
    text += stamp(fZeitpunkt) + FormatMultilineStr(fBezeichnung, work) + rule('-');
    WriteStringToStream(text, stream);
}

void TLogHeader::SaveLogData(const TLogData& line, QIODevice& stream, QStringList& work)
{
    WriteStringToStream(stamp(line.zeitpunkt()) + FormatMultilineStr(line.text(), work), stream);
}

void TLogHeader::SaveLogDatas(QIODevice& stream)
{
    QStringList work;
    for (int i = 0; i < fLogDatas.Count(); ++i)
        SaveLogData(*fLogDatas.Get(i), stream, work);
}

void TLogHeader::SaveFooter(QIODevice& stream) { WriteStringToStream(rule('='), stream); }

void TLogHeader::SaveToStream(QIODevice& stream)
{
    SaveHeader(stream);
    SaveLogDatas(stream);
    SaveFooter(stream);
}

void TLogHeader::SaveToFile(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(SFileCannotCreate().arg(name));
    SaveToStream(f);
}

void TLogHeader::AppendToFile(const QString& name)
{
    std::unique_ptr<QFile> f = CreateAppendToFileStream(name);
    SaveToStream(*f);
}

// The file keeps its content and is positioned at its end, so SaveHeader sees position 0 just for
// an empty file. A file that is already locked is refused at once, not waited for; this also hits
// AppendToFile on a file this log holds open.
std::unique_ptr<QFile> TLogHeader::CreateAppendToFileStream(const QString& name)
{
    auto f = std::make_unique<QFile>(name);
    if (!f->open(QIODevice::ReadWrite)) // creates a missing file
        throw EFOpenError(SFileCannotOpen().arg(name));
    // Other writers are kept out by an exclusive lock held as long as the file is open.
    if (::flock(f->handle(), LOCK_EX | LOCK_NB) != 0 || !f->seek(f->size())) {
        f->close();
        throw EFOpenError(SFileCannotOpen().arg(name));
    }
    return f;
}

void TLogHeader::openContinuous() { FContinousStream = CreateAppendToFileStream(FContinousFilename); }

void TLogHeader::AppendToFileContinuously(const QString& name)
{
    // Naming the current file again must not write the collected lines a second time.
    if (name == FContinousFilename)
        return;
    FlushContinuous();
    FContinousFilename = name;
    if (!name.isEmpty() && !empty()) {
        openContinuous();
        SaveHeader(*FContinousStream);
        SaveLogDatas(*FContinousStream);
        FContinousStream->flush();
    }
}

void TLogHeader::FlushContinuous()
{
    if (!FContinousStream)
        return;
    std::unique_ptr<QFile> f = std::move(FContinousStream); // closed even when the rule fails
    SaveFooter(*f);
}

void TLogHeader::StopContinuous()
{
    // Cleared first, so that no later line reopens the file even if writing the closing rule
    // throws.
    FContinousFilename.clear();
    FlushContinuous();
}

void TLogHeader::Write(QIODevice& stream) const
{
    // An empty log leaves no bytes at all, not even a count, while Read expects time, title and
    // count.
    if (empty())
        return;
    WriteDateTimeToStream(fZeitpunkt, stream);
    WriteStringToStreamLen(fBezeichnung, stream);
    WriteLongintToStream(fLogDatas.Count(), stream);
    for (int i = 0; i < fLogDatas.Count(); ++i) {
        WriteDateTimeToStream(fLogDatas.Get(i)->zeitpunkt(), stream);
        WriteStringToStreamLen(fLogDatas.Get(i)->text(), stream);
    }
}

void TLogHeader::Read(QIODevice& stream)
{
    const TDateTime time = ReadDateTimeFromStream(stream);
    const QString title = ReadStringFromStreamLen(stream);
    // Time and title have been read in any case to move the stream on, but a log that is not empty
    // keeps its own. They are set before the AddData calls, which may write them in a file header.
    if (empty()) {
        fZeitpunkt = time;
        fBezeichnung = title;
    }
    const int32_t count = ReadLongintFromStream(stream);
    for (int32_t i = 0; i < count; ++i) {
        const TDateTime lineTime = ReadDateTimeFromStream(stream);
        const QString text = ReadStringFromStreamLen(stream);
        // Going through AddData lets the listener and the continuous file get the loaded lines as
        // well.
        AddData(lineTime, text);
    }
}
