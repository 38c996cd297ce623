#pragma once
// Readers and writers of import/export files: native engine files (one data line per text line)
// and formatted files (one text format per record kind). A reader imports each top-level record
// with its nested lines in one transaction and writes the lines of rejected records to an error
// file beside the input, which re-imports exactly what failed.

#include "app/exchange/engine/ImpExpFormat.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>

class TRecord;

struct TFormatListInfo {
    TBaseImpExpFormat* format = nullptr;
    int32_t level = 1;
    QString IdentString;
};

class TImpExpReadWriteBase {
public:
    virtual ~TImpExpReadWriteBase() = default;
    std::vector<TFormatListInfo> FormatList;
    std::function<void(const QString& ident, int32_t& level, TBaseImpExpFormat*& format)> OnGetImpExpFormatLevel;

    void AddImpExpFormat(const QString& identString, int32_t level, TBaseImpExpFormat* format);
    virtual int32_t GetImpExpFormat(const QString& identText, TBaseImpExpFormat*& format);
    int FindImpExpFormatIndex(const QString& text) const;
};

class TImpExporterWriteBase : public TImpExpReadWriteBase {
public:
    std::function<TImpExpObject(const TImpExpObject&)> OnGetRealObject;
    virtual void WriteExporterLine(TBaseImpExporter& ie) = 0;
    void WriteOne(const QString& dataName, const TImpExpObject& rec, bool withSub);
    // Every record from the first one the record's block reaches (its key and filter).
    void WriteMany(const QString& dataName, TRecord* rec, bool withSub);

protected:
    // WriteOne with the import/exporter of the run's last record, made anew when it is none or
    // cannot read another.
    void WriteOne(std::unique_ptr<TBaseImpExporter>& ie, const QString& dataName, const TImpExpObject& rec, bool withSub);
    void WriteExporter(TBaseImpExporter& ie);
};

class TImpExporterFormatedWrite : public TImpExporterWriteBase {
public:
    void WriteExporterLine(TBaseImpExporter& ie) override;
    virtual void WriteExternalFile(const QString& fileName, const QString& text);
    virtual void WriteTextLine(const QString& text) = 0;
    virtual void WriteText(const QString& text) = 0;
    QString BaseDir;
};

// Writes into a device (Windows-1252, CRLF); external fields are refused without a folder.
class TImpExporterWriteToStream : public TImpExporterFormatedWrite {
public:
    explicit TImpExporterWriteToStream(QIODevice* out) : m_out(out) { }
    void WriteTextLine(const QString& text) override { WriteText(text + QStringLiteral("\r\n")); }
    void WriteText(const QString& text) override;

protected:
    QIODevice* m_out = nullptr;
};

class TImpExporterWriteToFile : public TImpExporterWriteToStream {
public:
    // The folder of the output becomes the writer's base folder (the process's current folder
    // stays as it is).
    static std::unique_ptr<TImpExporterWriteToFile> CreateForOutput(const QString& outputName, bool clearOutput);
    ~TImpExporterWriteToFile() override;

private:
    TImpExporterWriteToFile() : TImpExporterWriteToStream(nullptr) { }
    QFile m_file;
};

// Told when the outermost reading of an input begins (with the input's folder, empty for a
// stream) and when it has ended, after a failure too; the end must not raise.
struct TImpExpLeseBeobachter {
    std::function<void(const QString& ordner)> Beginn;
    std::function<void()> Ende;
};
void AddImpExpLeseBeobachter(TImpExpLeseBeobachter b);

class TImpExporterReadBase : public TImpExpReadWriteBase {
public:
    ~TImpExporterReadBase() override;
    std::function<void(const TImpExpObject&)> AfterWriteRecord;
    bool FreeCreatedRecs = true;
    int32_t counter = 0;
    int32_t ZeilenNr = 0;
    // Lines that went to the error output.
    int32_t ErrFileCount = 0;
    // The whole input stands or falls in the caller's transaction: the first record that fails
    // aborts it and its error is passed on; nothing stays, so no error output is kept either.
    bool AllesOderNichts = false;

    void StartReading();
    // The folder the input lies in, empty when it is no file.
    virtual QString EingabeOrdner() const { return {}; }

protected:
    virtual QString ReadNextLine(bool first);
    virtual QString ReadLine(bool first) = 0;
    // The next line of the input as it stands, false at its end.
    virtual bool ReadRawLine(QString& text) = 0;
    virtual void DataLineWantsBin(TDataLine& line, const QString& fileName) { Q_UNUSED(line); Q_UNUSED(fileName); }
    virtual void WriteErrorLine(const QString& text) { Q_UNUSED(text); }
    void Buffer(const QString& raw) { m_buffer.append(raw); }
    // The messages from here on name this line of the input.
    void MeldungenZurZeile(int32_t zeile);
    // The number of the line last read.
    int32_t LetzteZeile = 0;
    // An external file of the line being parsed that cannot be read: its record fails when the
    // line is examined, not the record before it, which the line follows.
    void RefuseLine(const QString& why) { m_binError = why; }

    TDataLine DataLine;
    QString DataString;

private:
    bool ReadRecordTree(TBaseImpExporter* parent);
    bool NextLine();
    void Parse();
    void Settle(bool failed, bool lookahead);
    void SettleBefore(bool failed, int keep);
    // Commits the open group of records before the last `eigene` buffered lines, or rejects it
    // when its close raises.
    void GruppeSchliessen(int eigene);
    QStringList m_buffer;
    // The open group's transaction and close; none while every record is its own.
    std::function<void()> m_gruppe;
    bool m_gruppeOffen = false;
    // The record being read is one of a group.
    bool m_gruppenSatz = false;
    // The last group was refused: a record that continues it is refused too.
    bool m_gruppeVerworfen = false;
    bool m_examined = true;
    QString m_binError;
    QString m_lineError;
    TErrorLogAction m_action = elaWriteOnError;
};

class TImpExporterFormatedRead : public TImpExporterReadBase {
protected:
    QString ReadLine(bool first) override;
    bool ReadRawLine(QString& text) override;
    virtual bool ReadTextLine(QString& text) = 0;
    virtual bool ReadTextChars(int count, QString& text) = 0;
    virtual bool PeekTextChars(int count, QString& text) = 0;
};

// Reads from a device (Windows-1252, CRLF or LF); rejected lines go to err (dropped without).
class TImpExporterReadFromStream : public TImpExporterFormatedRead {
public:
    TImpExporterReadFromStream(QIODevice* in, QIODevice* err) : m_in(in), m_err(err) { }
    virtual bool CanReadExternal() const { return false; }

protected:
    bool ReadTextLine(QString& text) override;
    bool ReadTextChars(int count, QString& text) override;
    bool PeekTextChars(int count, QString& text) override;
    void WriteErrorLine(const QString& text) override;
    void DataLineWantsBin(TDataLine& line, const QString& fileName) override;
    QIODevice* m_in = nullptr;
    QIODevice* m_err = nullptr;
};

class TImpExporterReadFromFile : public TImpExporterReadFromStream {
public:
    static std::unique_ptr<TImpExporterReadFromFile> CreateForInput(const QString& inputName);
    // Settles the error file: deleted when nothing was rejected, else renamed to ".ERR" (or, with
    // RenameErrorFileToTextFile, put in the input's place, the input kept as ".BAK").
    ~TImpExporterReadFromFile() override;
    bool CanReadExternal() const override { return true; }
    QString EingabeOrdner() const override { return BaseDir; }

    QString FileName;
    QString BaseDir;
    QString ErrFileName;
    bool RenameErrorFileToTextFile = false;

protected:
    void DataLineWantsBin(TDataLine& line, const QString& fileName) override;

private:
    TImpExporterReadFromFile() : TImpExporterReadFromStream(nullptr, nullptr) { }
    void CreateErrorFile();
    QFile m_inFile;
    QFile m_errFile;
};

// Loads the engine objects a native file describes (configurations, format lists); the caller
// owns the result, none when the file produced none.
template <class T>
std::unique_ptr<T> LoadImpExpObject(const QString& fileName);
std::unique_ptr<TExportable> LoadImpExpObjectRaw(const QString& fileName);

template <class T>
std::unique_ptr<T> LoadImpExpObject(const QString& fileName)
{
    std::unique_ptr<TExportable> o = LoadImpExpObjectRaw(fileName);
    if (auto* t = dynamic_cast<T*>(o.get())) {
        o.release();
        return std::unique_ptr<T>(t);
    }
    return nullptr;
}
