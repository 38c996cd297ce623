#pragma once
// The run log of long jobs: a title, a time and time-stamped lines, saved as text in a fixed
// layout, appended to a file line by line while the job runs (so a crash keeps what was logged),
// and stored in binary form inside other streams. GlobalLog collects messages of code that has
// no log of its own.

#include "base/utils/Collect.h"
#include "base/utils/Rtl.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TLogData {
public:
    TLogData() = default;
    TLogData(TDateTime time, const QString& text) : fZeitpunkt(time), fText(text) { }
    virtual ~TLogData() = default;
    TDateTime zeitpunkt() const { return fZeitpunkt; }
    void setZeitpunkt(TDateTime value) { fZeitpunkt = value; }
    // Several lines are separated by CR (optionally CR LF).
    const QString& text() const { return fText; }
    void setText(const QString& value) { fText = value; }

private:
    TDateTime fZeitpunkt;
    QString fText;
};

enum TLogOp { loAdd, loClear };
class TLogHeader;
// line is the line just added (loAdd) or null (loClear).
using TLogNotifyEvent = std::function<void(TLogHeader* sender, TLogOp op, TLogData* line)>;

class TLogHeader {
public:
    TLogHeader();
    virtual ~TLogHeader();
    TLogHeader(const TLogHeader&) = delete;
    TLogHeader& operator=(const TLogHeader&) = delete;

    // The process-wide log, created on first use.
    static TLogHeader& GlobalLog();

    TDateTime zeitpunkt() const { return fZeitpunkt; }
    void setZeitpunkt(TDateTime value) { fZeitpunkt = value; }
    const QString& bezeichnung() const { return fBezeichnung; }
    void setBezeichnung(const QString& value) { fBezeichnung = value; }
    const TTypedList<TLogData>& logDatas() const { return fLogDatas; }
    const TLogNotifyEvent& onNotify() const { return fOnNotify; }
    void setOnNotify(TLogNotifyEvent handler) { fOnNotify = std::move(handler); }
    bool empty() const { return fLogDatas.IsEmpty(); }
    int Count() const { return fLogDatas.Count(); }
    TLogData* GetItem(int index) const { return fLogDatas.Get(index); }

    // In continuous mode the line is written to the file at once (the header first when the
    // file is not open yet); a write error leaves the line added and notified.
    void AddData(TDateTime time, const QString& text);
    void AddLogData(const TLogHeader& other);
    // Empties time, title and lines and closes a continuous file (its name stays).
    void Clear();

    // Text layout at the stream position: '=' rule (only at position 0), header, '-' rule,
    // the lines, '=' rule; ANSI with CR LF.
    void SaveToStream(QIODevice& stream);
    void SaveToFile(const QString& name);
    void AppendToFile(const QString& name);
    void AppendToFileContinuously(const QString& name);
    void FlushContinuous();
    void StopContinuous();
    QString ContinuousFileName() const { return FContinousFilename; }

    // Binary layout: time, title, line count, then time and text per line; nothing when empty.
    void Write(QIODevice& stream) const;
    // Time and title are taken only while the log has no lines; lines go through AddData.
    void Read(QIODevice& stream);

    // Creates the file when missing and opens it for appending while other writers are kept out.
    static std::unique_ptr<QFile> CreateAppendToFileStream(const QString& name);

    void SaveHeader(QIODevice& stream);
    void SaveLogDatas(QIODevice& stream);
    void SaveLogData(const TLogData& line, QIODevice& stream, QStringList& work);
    void SaveFooter(QIODevice& stream);
    static QString FormatMultilineStr(const QString& text, QStringList& work);

private:
    void openContinuous();

    TDateTime fZeitpunkt;
    QString fBezeichnung;
    TTypedList<TLogData> fLogDatas{true};
    TLogNotifyEvent fOnNotify;
    QString FContinousFilename;
    std::unique_ptr<QFile> FContinousStream;
};
