/*
 * Turns ini text into a list of leading lines plus a list of sections, and back. Parse fills both
 * lists and Text writes them out in the same order. Lookups by section go through find, which
 * returns the first section whose name matches, so a later section of the same name is written
 * back but not searched. There is no index: each lookup walks the lists.
 */
#include "platform/IniData.h"

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

void TIniData::Clear()
{
    m_preamble.clear();
    m_sections.clear();
}

void TIniData::Parse(const QString& text)
{
    Clear();
    QString normalized = text;
    // CR LF must go first; replacing lone CRs before it would turn each CR LF into two line
    // breaks.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(u'\r', u'\n');
    QStringList lines = normalized.split(u'\n');
    // Text that ends in a line break leaves an empty last piece after the split. Without dropping
    // it, each round of Parse and Text would add a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString t = raw.trimmed();
        if (t.startsWith(u'[')) {
            const int close = t.indexOf(u']');
            // A '[' without a ']' is no section header and falls through to the line handling
            // below: "[a=b" becomes key "[a" with value "b".
            if (close > 0) {
                m_sections.push_back(Section{t.mid(1, close - 1).trimmed(), {}});
                // push_back may move the sections in memory, so the pointer is taken again after
                // each one.
                current = &m_sections.back();
                continue;
            }
        }
        Line line;
        line.raw = raw;
        const int eq = t.indexOf(u'=');
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line such as
        // "=x" has no key name and is kept as raw text.
        if (eq > 0 && !t.startsWith(u';')) {
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        if (current)
            current->lines.push_back(line);
        else
            m_preamble.append(raw);
    }
}

QString TIniData::Text() const
{
    QString out;
    for (const QString& l : m_preamble)
        out += l + QLatin1String("\r\n");
    for (const Section& s : m_sections) {
        out += u'[' + s.name + QLatin1String("]\r\n");
        // Key lines are rebuilt from their trimmed parts, so " a = b " comes out as "a=b"; lines
        // without a key come out unchanged.
        for (const Line& l : s.lines)
            out += (l.key.isEmpty() ? l.raw : l.key + u'=' + l.value) + QLatin1String("\r\n");
    }
    return out;
}

TIniData::Section* TIniData::find(const QString& section)
{
    for (Section& s : m_sections)
        if (sameName(s.name, section))
            return &s;
    return nullptr;
}

const TIniData::Section* TIniData::find(const QString& section) const
{
    // The cast only lets both overloads share one search; nothing is modified, and the result is
    // const again.
    return const_cast<TIniData*>(this)->find(section);
}

bool TIniData::SectionExists(const QString& section) const { return find(section) != nullptr; }

bool TIniData::ValueExists(const QString& section, const QString& key) const
{
    bool found = false;
    Value(section, key, &found);
    return found;
}

QString TIniData::Value(const QString& section, const QString& key, bool* found) const
{
    if (found)
        *found = false;
    if (const Section* s = find(section)) {
        for (const Line& l : s->lines) {
            if (!l.key.isEmpty() && sameName(l.key, key)) {
                if (found)
                    *found = true;
                return l.value;
            }
        }
    }
    return QString();
}

void TIniData::SetValue(const QString& section, const QString& key, const QString& value)
{
    Section* s = find(section);
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    for (Line& l : s->lines) {
        if (!l.key.isEmpty() && sameName(l.key, key)) {
            l.value = value;
            return;
        }
    }
    // New keys go after the last key line, so trailing blank lines stay at the end of the section.
    auto pos = s->lines.end();
    // Only blank lines are stepped over. A comment at the end of the section stops the walk, and
    // the new key lands after it.
    while (pos != s->lines.begin() && std::prev(pos)->key.isEmpty() && std::prev(pos)->raw.trimmed().isEmpty())
        --pos;
    s->lines.insert(pos, Line{key, value, QString()});
}

void TIniData::DeleteKey(const QString& section, const QString& key)
{
    if (Section* s = find(section)) {
        for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
            if (!it->key.isEmpty() && sameName(it->key, key)) {
                s->lines.erase(it);
                return;
            }
        }
    }
}

void TIniData::EraseSection(const QString& section)
{
    // Removes every section of that name, not just the first one that find would return.
    for (auto it = m_sections.begin(); it != m_sections.end();) {
        if (sameName(it->name, section))
            it = m_sections.erase(it);
        else
            ++it;
    }
}

QStringList TIniData::Sections() const
{
    QStringList r;
    for (const Section& s : m_sections)
        r.append(s.name);
    return r;
}

QStringList TIniData::Keys(const QString& section) const
{
    QStringList r;
    if (const Section* s = find(section)) {
        for (const Line& l : s->lines) {
            if (l.key.isEmpty())
                continue;
            // Names that differ only in case count as one; the spelling met first is kept.
            bool seen = false;
            for (const QString& k : r)
                seen = seen || sameName(k, l.key);
            if (!seen)
                r.append(l.key);
        }
    }
    return r;
}

QStringList TIniData::SectionValues(const QString& section) const
{
    QStringList r;
    if (const Section* s = find(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                r.append(l.key + u'=' + l.value);
    return r;
}
