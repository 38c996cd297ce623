#pragma once
// A text file written line by line: lines end with CR LF and are encoded as the caller asks
// (Windows-1252 when none is given). The file is closed when the writer is freed.

#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <memory>

class TTextWriter {
public:
    // neu: start a new file in place of any older one of the name; else lines are appended.
    // Raises EFCreateError when the file cannot be opened.
    TTextWriter(const QString& dateiName, bool neu, std::unique_ptr<TTextEncoding> kodierung = nullptr);
    virtual ~TTextWriter();
    TTextWriter(const TTextWriter&) = delete;
    TTextWriter& operator=(const TTextWriter&) = delete;

    // Raise EWriteError when the bytes do not reach the file (a full disk must not pass silently).
    void Write(const QString& text);
    void WriteLine(const QString& zeile = QString());
    void Flush();
    QString DateiName() const { return fDatei.fileName(); }

private:
    void Schreiben(const QByteArray& bytes);

    QFile fDatei;
    std::unique_ptr<TTextEncoding> fKodierung;
};

// The name the other units of the base package use for the same writer.
using TStreamTextWriter = TTextWriter;
