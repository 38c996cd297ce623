#pragma once
// Bytes on streams and files below any particular format: the binary stream primitives that
// every format of the base library shares, streams over caller memory, text over streams,
// file and folder handling, drives, and path texts.
//
// Byte layout of the primitives: little-endian integers, IEEE 754 doubles, no padding; strings
// carry a 4-byte length and are stored in Windows-1252. Every exact read raises EReadError when
// the stream ends early, so a damaged length never reads undefined bytes.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringConverter>
#include <QtCore/QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

// ---------------------------------------------------------------- stream primitives

// Exact transfers: raise EReadError / EWriteError on a short transfer.
void ReadBufferFromStream(QIODevice& stream, void* buffer, qint64 count);
void WriteBufferToStream(QIODevice& stream, const void* buffer, qint64 count);

void WriteByteToStream(uint8_t value, QIODevice& stream);
uint8_t ReadByteFromStream(QIODevice& stream);
void WriteShortintToStream(int8_t value, QIODevice& stream);
int8_t ReadShortintFromStream(QIODevice& stream);
void WriteBooleanToStream(bool value, QIODevice& stream);
bool ReadBooleanFromStream(QIODevice& stream);
void WriteSmallintToStream(int16_t value, QIODevice& stream);
int16_t ReadSmallintFromStream(QIODevice& stream);
void WriteLongintToStream(int32_t value, QIODevice& stream);
int32_t ReadLongintFromStream(QIODevice& stream);
void WriteCardinalToStream(uint32_t value, QIODevice& stream);
uint32_t ReadCardinalFromStream(QIODevice& stream);
void WriteInt64ToStream(int64_t value, QIODevice& stream);
int64_t ReadInt64FromStream(QIODevice& stream);
void WriteDoubleToStream(double value, QIODevice& stream);
double ReadDoubleFromStream(QIODevice& stream);
void WriteDateTimeToStream(TDateTime value, QIODevice& stream);
TDateTime ReadDateTimeFromStream(QIODevice& stream);
void WriteCurrencyToStream(Currency value, QIODevice& stream);
Currency ReadCurrencyFromStream(QIODevice& stream);

// Length (longint byte count) and Windows-1252 bytes; the byte-string form writes unconverted.
void WriteStringToStreamLen(const QString& text, QIODevice& stream);
void WriteStringToStreamLen(const QByteArray& ansi, QIODevice& stream);
// A length of 0 or below gives an empty result and reads nothing more.
QString ReadStringFromStreamLen(QIODevice& stream);
QByteArray ReadStringFromStreamLenAnsi(QIODevice& stream);
// Length in UTF-16 code units, then the code units little-endian. Written only.
void WriteUnicodeStringToStreamLen(const QString& text, QIODevice& stream);
// Byte count, then the UTF-8 bytes. Written only.
void WriteUTF8StringToStreamLen(const QByteArray& utf8, QIODevice& stream);

// Without length: the reader must know the count or a delimiter.
void WriteStringToStream(const QString& text, QIODevice& stream);
void WriteStringToStream(const QByteArray& ansi, QIODevice& stream);
QString ReadStringFromStream(QIODevice& stream, qint64 count);
QByteArray ReadStringFromStreamAnsi(QIODevice& stream, qint64 count);
// Up to count bytes; stops quietly at the end of the stream.
QString ReadStringFromStreamNoExc(QIODevice& stream, qint64 count);
QByteArray ReadStringFromStreamNoExcAnsi(QIODevice& stream, qint64 count);
// Up to the delimiter, which is consumed and not returned; EReadError when it never comes.
QByteArray ReadStringFromStreamDel(QIODevice& stream, char delimiter);

// ---------------------------------------------------------------- streams over memory

// A stream over memory the caller owns: it never reallocates. Growing within maxCapacity keeps
// the caller's buffer; growing past it fails with the stream error "TBufferStream.Realloc"
// and leaves stream and buffer as they were. Opened for reading and writing on creation.
class TBufferStream : public QIODevice {
    Q_OBJECT
public:
    TBufferStream(void* buffer, qint64 size, QObject* parent = nullptr);
    static std::unique_ptr<TBufferStream> CreateFromBuffer(void* buffer, qint64 size);
    // Size, capacity and maximum become size; the position goes back to 0.
    void SetBuffer(void* buffer, qint64 size);
    int maxCapacity() const { return fMaxCapacity; }
    // The caller's buffer must be at least that large.
    void setMaxCapacity(int value);
    qint64 capacity() const { return fCapacity; }
    void* memory() const { return fMemory; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return fSize; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    char* fMemory = nullptr;
    qint64 fSize = 0;
    qint64 fCapacity = 0;
    int fMaxCapacity = 0;
};

// ---------------------------------------------------------------- encodings of import/export files

enum TExImEncoding {
    encANSI,
    encASCII,
    encUTF16_LE_BOM,
    encUTF16_LE_NOBOM,
    encUTF16_BE_BOM,
    encUTF16_BE_NOBOM,
    encUTF7,
    encUTF8_BOM,
    encUTF8_NOBOM
};

// One text encoding: conversion both ways and the byte-order mark a writer puts first.
class TTextEncoding {
public:
    TTextEncoding(const char* codecName, QByteArray preamble, bool singleByte);
    virtual ~TTextEncoding();
    QByteArray GetBytes(const QString& text) const;
    QString GetString(const QByteArray& bytes) const;
    QByteArray GetPreamble() const { return fPreamble; }
    bool IsSingleByte() const { return fSingleByte; }
    const char* CodecName() const { return fCodecName; }

    static std::unique_ptr<TTextEncoding> Ansi();           // Windows-1252
    static std::unique_ptr<TTextEncoding> CodePage852();
    static std::unique_ptr<TTextEncoding> Unicode();        // UTF-16 LE with BOM
    static std::unique_ptr<TTextEncoding> BigEndianUnicode();
    static std::unique_ptr<TTextEncoding> UTF7();
    static std::unique_ptr<TTextEncoding> UTF8();           // with BOM

private:
    const char* fCodecName;
    QByteArray fPreamble;
    bool fSingleByte;
};

// The same encodings with an empty preamble, so writers emit no byte-order mark.
class TUnicodeEncodingNOBOM : public TTextEncoding {
public:
    TUnicodeEncodingNOBOM();
};
class TBigEndianUnicodeEncodingNOBOM : public TTextEncoding {
public:
    TBigEndianUnicodeEncodingNOBOM();
};
class TUTF8EncodingNOBOM : public TTextEncoding {
public:
    TUTF8EncodingNOBOM();
};

class TEncodingData {
public:
    TEncodingData(TExImEncoding encoding, const QString& name, std::unique_ptr<TTextEncoding> obj);
    TExImEncoding Encoding() const { return FEncoding; }
    const QString& Name() const { return FName; }
    TTextEncoding* EncodingObj() const { return FEncodingObj.get(); }

private:
    TExImEncoding FEncoding;
    QString FName;
    std::unique_ptr<TTextEncoding> FEncodingObj;
};

// The encodings offered for import and export files, each entry owning its encoding object.
class TEncDataDict {
public:
    // The process-wide table, created with its nine entries on first call.
    static TEncDataDict& EncodingData();
    const TEncodingData& operator[](TExImEncoding key) const;
    int Count() const { return int(fItems.size()); }
    const std::map<TExImEncoding, std::unique_ptr<TEncodingData>>& Items() const { return fItems; }

private:
    TEncDataDict();
    std::map<TExImEncoding, std::unique_ptr<TEncodingData>> fItems;
};

// ---------------------------------------------------------------- text over streams

// Reads text from a stream in a given encoding (no byte-order mark detection) through a
// 4096-byte buffer; ApproximatePosition estimates the bytes consumed, for progress display.
class TStreamReaderEx {
public:
    TStreamReaderEx(QIODevice& stream, const TTextEncoding& encoding);
    // The next character, or -1 at the end.
    int Read();
    // Up to count characters into buffer[index...]; returns how many were delivered.
    int Read(QChar* buffer, int index, int count);
    // A line without its break (CR, LF or CR LF); empty at the end.
    QString ReadLine();
    QString ReadToEnd();
    QString ReadStr(int count);
    int Peek();
    bool EndOfStream();
    void Close();
    int64_t ApproximatePosition() const { return FApproximatePosition; }

private:
    bool fill();
    void consumed(qint64 chars) { FApproximatePosition += chars * FBytesPerChar; }

    QIODevice* fStream;
    QStringDecoder fDecoder;
    QByteArray fPreamble;
    bool fPreambleChecked = false;
    QString fPending;
    qsizetype fPendingPos = 0;
    bool fEof = false;
    int64_t FApproximatePosition = 0;
    int FBytesPerChar;
};

// A line-oriented ANSI text file bound to a stream with a 128-byte buffer (see StreamForReset,
// StreamForRewrite, StreamForAppend). Close it before the stream goes away.
class TStreamTextFile {
public:
    TStreamTextFile() = default;
    ~TStreamTextFile();
    TStreamTextFile(const TStreamTextFile&) = delete;
    TStreamTextFile& operator=(const TStreamTextFile&) = delete;

    // Binding by name is not allowed (assertion "IOUtils.TSOpen"): these files live on streams.
    void Open(const QString& fileName);
    bool Eof();
    // Reads up to CR LF, LF or CR; false at the end of the file.
    bool ReadLn(QString& line);
    void Write(const QString& text);
    void WriteLn(const QString& text = QString());
    void Flush();
    void Close();
    bool IsOpen() const { return fStream != nullptr; }

private:
    friend void StreamForReset(QIODevice&, TStreamTextFile&);
    friend void StreamForRewrite(QIODevice&, TStreamTextFile&);
    friend void StreamForAppend(QIODevice&, TStreamTextFile&);
    enum class Mode { Closed, Input, Output };
    void bind(QIODevice& stream, Mode mode);
    bool fillBuffer();
    int peekByte();

    static constexpr int BufSize = 128;
    QIODevice* fStream = nullptr;
    Mode fMode = Mode::Closed;
    char fBuf[BufSize];
    int fBufPos = 0;
    int fBufEnd = 0;
};

void StreamForReset(QIODevice& stream, TStreamTextFile& textFile);
void StreamForRewrite(QIODevice& stream, TStreamTextFile& textFile);
void StreamForAppend(QIODevice& stream, TStreamTextFile& textFile);

// ---------------------------------------------------------------- files and folders

// Deletes what the masks find (a mask without folder is taken inside folder); sub-folders only
// with recurse. Raises "'<path>' kann nicht gelöscht werden!" with the system reason when asked
// to; something already gone counts as deleted. True when everything found was deleted.
bool DeleteFiles(const QString& folder, const QStringList& masks, bool recurse, bool raiseOnError,
                 bool clearReadOnly, bool shellForSubFolders);
// A missing folder counts as removed. With useShell (and neither raising nor clearing
// read-only) the removal runs detached and the call returns at once.
bool RemoveDirComplete(const QString& folder, bool raiseOnError, bool clearReadOnly, bool useShell);
// Adds every sub-folder the mask finds (folder of the mask + separator + name).
bool BuildFolderList(const QString& mask, QStringList& lines, bool recursive);
bool MakeDir(const QString& path);
// True when `folder` lies in `root` also after following every symbolic link on the way.
// With create, the missing folders are made one at a time, each only after the existing part
// of the way was checked, so nothing is ever created through a link that leads out of `root`.
bool MakeDirInside(const QString& root, const QString& folder, bool create);
// Creates the file or empties it; raises EFCreateError when that fails.
void CreateNullFile(const QString& name);
// Copies the bytes and the access and modification times, not the permissions.
void FileCopyWOAttr(const QString& source, const QString& target);
// Copies what folder/mask finds (sub-folders whole) into the target folder, silently.
bool FileCopyDir(const QString& sourceFolder, const QString& targetFolder, const QString& mask);
bool isFileLocked(const QString& name);
bool isFileLockedWait(const QString& name, int budgetMs);
bool OpenFolderAndSelectFile(const QString& name);
// The file of the loaded module whose code or data holds the address (nullptr: the program).
QString GetModuleFileNameStr(const void* module = nullptr);
// GetFileVersions: declared once, in VersionUtils.h.
QString ErrorStr(int code);
// Raises EOSError with the system's text for errno (or the given code).
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseOSError(int code);

// ---------------------------------------------------------------- temporary files and folders

// The user's temporary folder with a trailing separator.
QString GetTempDir();
// Creates a new empty file with a unique name in the folder; raises EOSError on failure.
QString BuildTempFileInDir(const QString& folder, const QString& prefix);
QString BuildTempFilePath(const QString& prefix);
// Creates a new unique folder; returned with a trailing separator.
QString BuildTempDir(const QString& prefix);
// This process's own folder in the temporary folder (random name, only the user may enter it),
// removed with everything in it when the process ends; with a trailing separator. Empty when
// it cannot be created.
QString PrivateTempDir();
QString BuildTempSubDir(const QString& folder, const QString& prefix);

// ---------------------------------------------------------------- drives and volumes

enum TDriveType { dtUnknown, dtNoDrive, dtFloppy, dtFixed, dtNetwork, dtCDROM, dtRAM };

// Linux has no drive letters: a letter names no drive. A mount point or any path inside a mount
// gives the type of that mount.
TDriveType GetDriveTypeEx(QChar driveLetter);
TDriveType GetDriveTypeEx(const QString& root);
TDriveType GetDriveTypeForPath(const QString& path);
void GetPathListForDriveType(TDriveType type, QStringList& lines, int maxCount = 0);
QString GetPathForDriveType(TDriveType type);
// True when the volume at root reports a size; never raises on system failures.
bool DiskInDrive(const QString& root);
bool GetDiskFreeSpaceSafe(const QString& path, int64_t& freeBytes);
bool GetDiskSpace(const QString& path, int64_t& available, int64_t& total, int64_t& totalFree);
QString GetVolName(const QString& root);

// ---------------------------------------------------------------- path texts
// '/' and '\' both count as separators; a drive letter ("C:") or two leading separators
// (network share) are recognised as in texts that came from Windows installations.

bool IsRelPath(const QString& path);
QString MakeAbsPath(const QString& base, const QString& path);
QString MakeRelPathIfBelow(const QString& base, const QString& path);
QString ExtractRelativePathIfSubDir(const QString& base, const QString& path);
bool PathIsBelowOf(const QString& folder, const QString& path);
void DetermineInitialDirAndFileName(const QString& path, const QString& base, QString& initialDir,
                                    QString& fileName);
QString TrimQuotesFromPath(const QString& path);
QString CleanFilename(const QString& name);
QString AddDefaultFileExt(const QString& name, const QString& extension);
