#pragma once
// The text of an ini file as ordered sections of ordered key=value lines. Section and key names
// compare without regard to case; the first occurrence wins, as with the classic profile API.
// Comment and other lines are kept where they stand, so a rewritten file changes only what
// was written.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class TIniData {
public:
    TIniData() = default;
    // Parses the text; never fails (lines that are neither section nor key are kept as they are).
    void Parse(const QString& text);
    // The text again, one line break (CR LF) after every line.
    QString Text() const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The raw value after the '=' with surrounding blanks removed; `found` tells a missing key.
    QString Value(const QString& section, const QString& key, bool* found = nullptr) const;
    // Replaces the first occurrence or appends the key to the section (created at the end).
    void SetValue(const QString& section, const QString& key, const QString& value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);
    QStringList Sections() const;
    // Key names of the section in file order (each name once).
    QStringList Keys(const QString& section) const;
    // "key=value" lines of the section in file order.
    QStringList SectionValues(const QString& section) const;
    bool IsEmpty() const { return m_sections.empty() && m_preamble.isEmpty(); }
    void Clear();

private:
    struct Line {
        QString key;   // empty for comments and other lines
        QString value;
        QString raw;   // the original text, used when key is empty
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;

    QStringList m_preamble; // lines before the first section
    std::vector<Section> m_sections;
};
