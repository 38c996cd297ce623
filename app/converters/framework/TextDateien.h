#pragma once
// Text files of the converters: read line by line in Windows-1252 (or UTF-8 when asked), each
// line without its end; written with CR LF in Windows-1252 or UTF-8 without BOM. A character
// Windows-1252 cannot hold is refused with the file and line, never written as "?".
// The CSV helper splits ";"-separated lines with an optional enclosing character and gives
// fields by column name.

#include "base/utils/Rtl.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

enum class TTextKodierung { Ansi, Utf8 };

class TVtlTextReader {
public:
    // Raises EInOutError naming the file when it cannot be opened.
    explicit TVtlTextReader(const QString& datei, TTextKodierung kodierung = TTextKodierung::Ansi);
    // The next line; false at the end. A line in UTF-8 read as Windows-1252 is refused with
    // EConvertError naming file and line (its text would be garbled otherwise).
    bool ReadLine(QString& text);
    bool ReadChars(int n, QString& text);
    int Zeile() const { return fZeile; }
    const QString& Datei() const { return fDatei; }
    // The position for progress: bytes read, and the file's size.
    qint64 Position() const { return fFile.pos(); }
    qint64 Groesse() const { return fFile.size(); }

private:
    QString fDatei;
    QFile fFile;
    TTextKodierung fKodierung;
    int fZeile = 0;
};

class TVtlTextWriter {
public:
    // ersetzen: a new file (an old one replaced), else appended to.
    TVtlTextWriter(const QString& datei, bool ersetzen, TTextKodierung kodierung = TTextKodierung::Ansi);
    ~TVtlTextWriter();
    void Write(const QString& text);
    void WriteLine(const QString& text);
    // Writes what is buffered; raises EInOutError when the disk refuses it.
    void Close();

private:
    QString fDatei;
    QFile fFile;
    TTextKodierung fKodierung;
    int fZeile = 0;
};

// The non-empty lines of a list file (e.g. the files a converter already took), trimmed; none when
// the file does not exist. Written back whole, one name per line.
QStringList TextZeilenLesen(const QString& datei);
void TextZeilenSchreiben(const QString& datei, const QStringList& zeilen);

// Splits a line at sep; inside the enclosing character (when given) sep is no separator and a
// doubled enclosing character stands for one. With hoechstens > 0 only the first that many fields
// are split off (a caller that needs the leading columns of a long line).
QStringList CsvTeilen(const QString& zeile, QChar sep, QChar umschliessend = QChar(), qsizetype hoechstens = -1);

// A text field of an outside export: one enclosing double quote on each side goes, a doubled
// quote becomes one, and the remaining quotes become apostrophes.
QString TextEntquoten(QString t);

// The balance comparison a takeover leaves beside its input ("SaldoDiff….txt"): the header names
// the source, and an account gets a line only where its opening balance or balance differs.
class TSaldoDiffBericht {
public:
    TSaldoDiffBericht(const QString& datei, const QString& quelle);
    void Vergleichen(const QString& ktonr, Currency quelleEB, Currency quelleSaldo, Currency eb, Currency saldo);
    void Close() { fWriter.Close(); }

private:
    TVtlTextWriter fWriter;
};

class TCSVHelper {
public:
    void SetSeperator(QChar c) { fSep = c; }
    void SetEnclosingChar(QChar c) { fUmschl = c; }
    // The column names of the lines that follow.
    void AddHeader(const QString& zeile);
    void AddDetail(const QString& zeile);
    // Reads a file: its first line the header, NextLine the details.
    void UseFile(const QString& datei);
    bool NextLine(QString& zeile);
    // The value of a named column of the current detail (case-insensitive), def when absent.
    QString GetField(const QString& name, const QString& def = QString()) const;
    const QStringList& Felder() const { return fFelder; }

private:
    QChar fSep = u';';
    QChar fUmschl;
    QHash<QString, int> fSpalten;
    QStringList fFelder;
    std::unique_ptr<TVtlTextReader> fReader;
};

// Amounts of outside files with a decimal comma and grouping points ("1.234,56"): every "." is
// removed and the rest read with four decimals. False for a text that is no amount.
bool DezimalKommaBetrag(const QString& text, Currency& wert);

// The amount reader of the converters that take a default: every "." removed, the rest read with
// a decimal comma; the default for an empty text and for one that is no amount.
Currency TextZuBetrag(const QString& text, Currency standard);
