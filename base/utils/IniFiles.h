#pragma once
// Ini files in their classic format: [sections] with key=value lines, names compared without
// regard to case, values read with one pair of enclosing quotes removed. Files are read and
// written in Windows-1252 unless they start with a UTF-8 or UTF-16 byte-order mark, which is
// kept. Every write goes to disk at once and replaces the file atomically.

#include "base/utils/Rtl.h"
#include "platform/IniData.h"

#include <QtCore/QStringList>

class TIniFile {
public:
    // Einmal reads the file at the first access only: for a caller that reads many keys of a file
    // no other process writes meanwhile (a list over hundreds of folders).
    enum class TLesen { JedesMal, Einmal };
    explicit TIniFile(const QString& fileName, TLesen lesen = TLesen::JedesMal);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& def) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // Decimal or hexadecimal ("$1F", "0x1F"); the default for a missing or invalid value.
    int ReadInteger(const QString& section, const QString& ident, int def) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    bool ReadBool(const QString& section, const QString& ident, bool def) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    // "." is the decimal separator in both directions.
    double ReadFloat(const QString& section, const QString& ident, double def) const;
    void WriteFloat(const QString& section, const QString& ident, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    void ReadSection(const QString& section, QStringList& idents) const;
    void ReadSections(QStringList& sections) const;
    void ReadSectionValues(const QString& section, QStringList& lines) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);
    // Writes are immediate; kept for callers that flush explicitly.
    void UpdateFile() { }

private:
    enum class Encoding { Ansi, Utf8Bom, Utf16Bom };
    void load() const;
    void save();

    QString m_fileName;
    mutable TIniData m_data;
    mutable Encoding m_encoding = Encoding::Ansi;
    TLesen m_lesen = TLesen::JedesMal;
    mutable bool m_geladen = false;
};
