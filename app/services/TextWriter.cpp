/*
 * Every text passes through one encoding, fixed at construction, and then through a single
 * byte-writing routine that turns a short write into an exception. The constructor opens the file
 * or throws, so the other methods can rely on an open file.
 */
#include "app/services/TextWriter.h"

TTextWriter::TTextWriter(const QString& dateiName, bool neu, std::unique_ptr<TTextEncoding> kodierung)
    : fDatei(dateiName), fKodierung(kodierung ? std::move(kodierung) : TTextEncoding::Ansi())
{
    const QIODevice::OpenMode modus = QIODevice::WriteOnly | (neu ? QIODevice::Truncate : QIODevice::Append);
    if (!fDatei.open(modus))
        throw EFCreateError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(dateiName, fDatei.errorString()));
    // A byte-order mark only opens a file, never the middle of one appended to.
    if (fDatei.size() == 0)
        Schreiben(fKodierung->GetPreamble());
}

TTextWriter::~TTextWriter() = default;

void TTextWriter::Schreiben(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // QFile buffers its output, so a write that succeeds here may still fail on the way to the
    // disk; Flush() brings that to light.
    if (fDatei.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Schreibfehler in \"%1\": %2").arg(fDatei.fileName(), fDatei.errorString()));
}

void TTextWriter::Write(const QString& text) { Schreiben(fKodierung->GetBytes(text)); }

void TTextWriter::WriteLine(const QString& zeile) { Schreiben(fKodierung->GetBytes(zeile + QStringLiteral("\r\n"))); }

void TTextWriter::Flush()
{
    if (!fDatei.flush())
        throw EWriteError(QStringLiteral("Schreibfehler in \"%1\": %2").arg(fDatei.fileName(), fDatei.errorString()));
}
