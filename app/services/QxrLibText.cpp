/*
 * Works on texts in small steps: cutting, joining and replacing pieces, building 35-character bank
 * lines, reading typed dates, searching ini-style lines and mapping import fields to columns. The
 * ini and import routines share one line form, name=value, split at the first equals sign, so a
 * value may itself contain further equals signs. For an import, DatenzeileZerlegen turns a data
 * line into columns and ZuordnungsWert then looks a field up in them. With fixed-width lines both
 * must get the same assignments in the same order, since a column is found by counting the range
 * lines before it.
 */
#include "app/services/QxrLibText.h"

#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>

#include <algorithm>
#include <array>

namespace {

constexpr int qxrLibZeilenBreite = 96;
constexpr int qxrLibBankZeile = 35;

// The cut comes before the trimming, so a blank left at the end by the cut goes too and the result
// can be shorter than 35 characters.
QString qxrLibCut35(const QString& s)
{
    return TrimControls(s.left(qxrLibBankZeile));
}

// Only A to Z are folded, so that umlauts and other letters compare as they are.
QString qxrLibUpperAZ(const QString& s)
{
    QString r = s;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return r;
}

// A line without an equals sign has neither name nor value: both helpers answer the empty text for
// it.
QString qxrLibNamePart(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}

QString qxrLibValuePart(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// Index of the first name=value line of the name (case-insensitive), -1 when none.
int qxrLibIndexOfName(const QStringList& lines, const QString& name)
{
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines.at(i).indexOf(u'=');
        if (eq >= 0 && QStringView(lines.at(i)).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool qxrLibAllDigits(const QString& s)
{
    // all_of is true for an empty text, so without this check an empty text would pass as a
    // number.
    if (s.isEmpty())
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A date number: decimal digits only, at most 65535; false otherwise.
bool qxrLibDatumZahl(const QString& s, int& out)
{
    // At most five digits reach toInt, so it cannot overflow; 99999 is then refused by the limit
    // below.
    if (!qxrLibAllDigits(s) || s.size() > 5)
        return false;
    out = s.toInt();
    return out <= 65535;
}

} // namespace

// Positions below 1 count as 1, and one behind the end gives the empty text: "ABCD" from 3 is
// "CD".
QString RestAb(const QString& text, int position)
{
    return text.mid(std::max(position, 1) - 1);
}

// Empty pieces between separators are kept, but a separator at the very end opens no further
// piece: "a;;b;" gives "a", "" and "b". An empty text gives an empty list.
void TextZerlegen(const QString& text, QStringList& list, QChar separator)
{
    list.clear();
    QString rest = text;
    qsizetype p;
    while ((p = rest.indexOf(separator)) >= 0) {
        list << TrimControls(rest.left(p));
        rest = rest.mid(p + 1);
    }
    if (!rest.isEmpty())
        list << TrimControls(rest);
}

QString TextWiederholen(const QString& text, int count)
{
    return count <= 0 ? QString() : text.repeated(count);
}

// The search includes the start position itself and runs to the end or back to the first
// character. The result is 1-based, so 0 means not found; a start outside the text also gives 0.
int ZeichenPosition(const QString& text, int start, QChar c, bool forwards)
{
    if (text.isEmpty() || text.size() < start || start < 1)
        return 0;
    if (forwards) {
        for (int i = start; i <= text.size(); ++i)
            if (text.at(i - 1) == c)
                return i;
    } else {
        for (int i = start; i >= 1; --i)
            if (text.at(i - 1) == c)
                return i;
    }
    return 0;
}

// Case does not matter for the names, and everything starting with "TAB" means the tabulator.
// "CRLF" yields only the carriage return, as the result is a single character. "KEIN" and "N"
// yield character 0, which DatenzeileZerlegen takes as fixed width. Other names stand for their
// own first character, so ";" gives ";".
QChar TrennzeichenAusName(const QString& name)
{
    if (name.isEmpty())
        throw ERangeError(QStringLiteral("Kein Trennzeichen angegeben."));
    const QString n = name.toUpper();
    if (n.startsWith(QLatin1String("TAB")))
        return QChar(9);
    if (n == QLatin1String("CRLF") || n == QLatin1String("CR"))
        return QChar(13);
    if (n == QLatin1String("LF"))
        return QChar(10);
    if (n == QLatin1String("KEIN") || n == QLatin1String("N"))
        return QChar(0);
    return name.at(0);
}

QString ZahltextNormalisieren(const QString& text, QChar decimalSeparator, QChar thousandsSeparator)
{
    if (text.isEmpty())
        throw ERangeError(QStringLiteral("Leerer Zahlentext."));
    QString r = text;
    // Thousands separators go first: in "1,234.50-" the comma is removed before the point becomes
    // one, then the trailing minus moves to the front, giving "-1234,50". In the other order the
    // new decimal comma would be removed as well.
    r.remove(thousandsSeparator);
    if (decimalSeparator != u',')
        r.replace(decimalSeparator, u',');
    if (r.endsWith(u'-'))
        r = u'-' + r.chopped(1);
    return r;
}

void TextArrayLeeren(std::span<QString> texts)
{
    for (QString& t : texts)
        t.clear();
}

// Empty entries keep their separators, so every text stays in its column: "A", "" and "C" join to
// "A;;C".
QString TextArrayVerbinden(std::span<const QString> texts, QChar separator)
{
    QString r;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            r += separator;
        r += texts[i];
    }
    return r;
}

QString FuehrendeNullenEntfernen(const QString& text)
{
    qsizetype i = 0;
    // Stopping before the last character keeps one zero of an all-zero text: "000" becomes "0",
    // "0042" becomes "42". For an empty text the limit is -1 and the loop does not run.
    while (i < text.size() - 1 && text.at(i) == u'0')
        ++i;
    return TrimControls(text.mid(i));
}

QString ErstesVorkommenErsetzen(const QString& text, const QString& search, const QString& replacement)
{
    // An empty search text would be found at position 0 and put the replacement in front, so it
    // counts as not found.
    const qsizetype p = search.isEmpty() ? -1 : text.indexOf(search);
    if (p < 0)
        return text;
    QString r = text;
    return r.replace(p, search.size(), replacement);
}

QString AlleErsetzenOhneGrossKlein(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    // The folding replaces character by character, so a position found in the folded text is valid
    // in the original too. A full upper-casing could turn "ß" into "SS" and shift all later
    // positions.
    const QString upperSearch = qxrLibUpperAZ(search);
    const QString upperText = qxrLibUpperAZ(text);
    QString r;
    qsizetype from = 0;
    qsizetype p;
    while ((p = upperText.indexOf(upperSearch, from)) >= 0) {
        r += QStringView(text).mid(from, p - from);
        r += replacement;
        from = p + search.size();
    }
    r += QStringView(text).mid(from);
    return r;
}

// A separator is set only between parts that exist: "A", "B" and "C" give "A-B C", and without the
// first part "B C".
QString TeileVerbinden35(const QString& first, const QString& second, const QString& third)
{
    QString r = first;
    if (!first.isEmpty() && !second.isEmpty())
        r += u'-';
    r += second;
    if (!r.isEmpty() && !third.isEmpty())
        r += u' ';
    r += third;
    return qxrLibCut35(r);
}

QString TeileVerbindenMitZusatz35(const QString& first, const QString& second, const QString& third,
                                  const QString& fourth)
{
    QString r = TeileVerbinden35(first, second, third);
    if (!r.isEmpty() && !fourth.isEmpty()) {
        // A part without a blank is a single word, so its whole length must fit.
        const qsizetype blank = fourth.indexOf(u' ');
        const qsizetype width = blank <= 0 ? fourth.size() : blank;
        // Only the first word of the addition must fit, with two characters for the comma and
        // blank; later words may be cut off. With 20 characters so far and a first word of 5, 27
        // fit and the addition is joined; with 30 so far, 37 do not and it is left out entirely.
        if (r.size() + width + 2 <= qxrLibBankZeile)
            r += QStringLiteral(", ") + fourth;
    }
    return qxrLibCut35(r);
}

// Without a first part the result is empty, whatever the others hold. A part is added whole or not
// at all, and the third is still tried when the second did not fit.
QString TeileAnhaengen35(const QString& first, const QString& second, const QString& third)
{
    QString r = first;
    if (!r.isEmpty()) {
        // Strictly less than 35 leaves room for the joining blank: 20 and 14 characters make
        // exactly 35.
        if (r.size() + second.size() < qxrLibBankZeile)
            r += u' ' + second;
        if (r.size() + third.size() < qxrLibBankZeile)
            r += u' ' + third;
    }
    return qxrLibCut35(r);
}

// A capital umlaut becomes two capitals, also at the start of a mixed-case word: "Ärger" gives
// "AErger".
QString UmlauteErsetzen(const QString& text)
{
    QString r;
    r.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'Ä': r += QLatin1String("AE"); break;
        case u'Ö': r += QLatin1String("OE"); break;
        case u'Ü': r += QLatin1String("UE"); break;
        case u'ä': r += QLatin1String("ae"); break;
        case u'ö': r += QLatin1String("oe"); break;
        case u'ü': r += QLatin1String("ue"); break;
        case u'ß': r += QLatin1String("ss"); break;
        default: r += c;
        }
    }
    return r;
}

// True means unusable. This is a rough test only: there must be an "@" that is neither the first
// nor the last character, and at least three characters in all. "a@b" passes, "a@" does not.
bool EMailUngueltig(const QString& text)
{
    const qsizetype p = text.indexOf(u'@') + 1;
    const qsizetype n = text.trimmed().size();
    return p < 2 || p == n || n < 3;
}

// Cuts before the first separator. With append, the separator and new ending are added even when
// the text had no separator: "a.txt" and "a" both become "a.bak" for "." and "bak".
QString TextBisTrenner(const QString& text, const QString& separator, const QString& newEnding, bool append)
{
    const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
    QString r = p < 0 ? text : text.left(p);
    if (append)
        r += separator + newEnding;
    return r;
}

QString KommaAnhaengen(const QString& list, const QString& item)
{
    return list.isEmpty() ? item : list + u',' + item;
}

QString OemZuAnsi(const QByteArray& oem)
{
    return AnsiToStr(OemToAnsiStr(oem));
}

QByteArray AnsiZuOem(const QString& text)
{
    return AnsiToOemStr(StrToAnsi(text));
}

// ---- dates ----------------------------------------------------------------------------------

TDateTime TextZuDatum(const QString& text)
{
    static const QString separators = QStringLiteral("-./\\ :");
    std::array<qsizetype, 2> sep{ -1, -1 };
    int found = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!separators.contains(text.at(i)))
            continue;
        // A third separator cannot belong to a date, and sep has room for two positions only.
        if (found == 2)
            return NullDateTime;
        sep[size_t(found++)] = i;
    }
    const int currentYear = QDate::currentDate().year();
    int n1 = 0, n2 = 0, n3 = 0;
    auto numbers = [&](const QString& a, const QString& b, const QString& c) {
        return qxrLibDatumZahl(a, n1) && qxrLibDatumZahl(b, n2) && qxrLibDatumZahl(c, n3);
    };
    if (found == 1) {
        if (!qxrLibDatumZahl(text.left(sep[0]), n1) || !qxrLibDatumZahl(text.mid(sep[0] + 1), n2))
            return NullDateTime;
        n3 = currentYear;
    } else if (found == 2) {
        if (!numbers(text.left(sep[0]), text.mid(sep[0] + 1, sep[1] - sep[0] - 1), text.mid(sep[1] + 1)))
            return NullDateTime;
    } else if (text.size() == 4) {
        if (!qxrLibDatumZahl(text.left(2), n1) || !qxrLibDatumZahl(text.mid(2, 2), n2))
            return NullDateTime;
        n3 = currentYear;
    } else if (text.size() == 6) {
        if (!numbers(text.left(2), text.mid(2, 2), text.mid(4, 2)))
            return NullDateTime;
    } else if (text.size() == 8) {
        if (!numbers(text.left(2), text.mid(2, 2), text.mid(4, 4)))
            return NullDateTime;
        // Eight digits are first read as day, month, year and reread as year, month, day when that
        // is implausible. "20120517" gives 20, 12 and 517; the year below 1300 forces the second
        // reading 2012, 05, 17.
        if (n1 > 31 || n2 > 12 || n3 < 1300) {
            if (!numbers(text.left(4), text.mid(4, 2), text.mid(6, 2)))
                return NullDateTime;
        }
    } else {
        return NullDateTime;
    }
    int day = n1, year = n3;
    // A first number above 31 cannot be a day, so the order is taken as year, month, day: "750517"
    // is 17 May 1975.
    if (n1 > 31) {
        year = n1;
        day = n3;
    }
    // Two-digit years below 50 belong to the 2000s, 50 to 99 to the 1900s: 24 becomes 2024, 75
    // becomes 1975.
    if (year < 50)
        year += 2000;
    else if (year < 100)
        year += 1900;
    TDateTime result;
    if (day < 1 || day > 31 || n2 < 1 || n2 > 12 || !TDateTime::TryEncodeDate(year, n2, day, result))
        return NullDateTime;
    return result;
}

QString DatumText(TDateTime date)
{
    if (date.Value() == NullDateTime)
        return QString();
    return date.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// ---- ini-style line lists -------------------------------------------------------------------

QString IniWertAusListe(const QStringList& lines, const QString& section, const QString& key, const QString& def)
{
    const QString header = u'[' + section + u']';
    // The header must match the whole line apart from case. Without a match i ends at the list's
    // size, the next loop does not run and the default is returned.
    int i = 0;
    while (i < lines.size() && lines.at(i).compare(header, Qt::CaseInsensitive) != 0)
        ++i;
    // The section's block runs up to the end of the list, its last line included.
    for (++i; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (TrimControls(line).isEmpty() || line.startsWith(u'['))
            break;
        if (line.contains(u'=') && TrimControls(qxrLibNamePart(line)).compare(key, Qt::CaseInsensitive) == 0) {
            // The first line with the key decides: if its value is empty, the default applies and
            // no later line is looked at. The value is returned untrimmed.
            const QString value = qxrLibValuePart(line);
            return value.isEmpty() ? def : value;
        }
    }
    return def;
}

QString LangeZeileUmbrechen(const QString& line)
{
    if (line.size() <= qxrLibZeilenBreite)
        return line;
    // The 1-based position of the equals sign is also the width of the indentation; a line without
    // one is continued without indentation.
    const int p = int(line.indexOf(u'=') + 1);
    const QString brk = QStringLiteral("\r\n") + QString(p, u' ');
    QString r = line;
    int s = 0;
    while (r.size() >= s + qxrLibZeilenBreite) {
        // Last comma at a 1-based position q with s < q <= s + 96.
        const qsizetype from = std::min<qsizetype>(s + qxrLibZeilenBreite, r.size()) - 1;
        const qsizetype q0 = from < s ? -1 : r.lastIndexOf(u',', from);
        // A comma before s belongs to a part already wrapped. Breaking there again would never
        // end, so a stretch without a comma stays long.
        if (q0 < s)
            break;
        r.insert(q0 + 1, brk);
        // The next 96 characters count from behind the break and the indentation. With p = 10 and
        // a comma at index 90, the break goes in at 91 and s becomes 103.
        s = int(q0 + 1) + 2 + p;
    }
    return r;
}

// Collects continuation lines up to the first blank line or the end of the list, then turns every
// colon into an equals sign: "F=a:1," followed by "  b:2" gives "a=1,b=2". A following name=value
// line is not recognised as a new entry, so a blank line has to end the value.
QString WertMitFortsetzung(const QStringList& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return QString();
    QString r = qxrLibValuePart(lines.at(index));
    for (int i = index + 1; i < lines.size(); ++i) {
        const QString t = TrimControls(lines.at(i));
        if (t.isEmpty())
            break;
        r += t;
    }
    return r.replace(u':', u'=');
}

int ZeileSuchen(const QStringList& lines, int start, const QString& text)
{
    for (int i = std::max(start, 0); i < lines.size(); ++i)
        if (lines.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The start line itself is examined, so to get past a section the caller must start behind its
// header.
int NaechsteSektion(const QStringList& lines, int start)
{
    for (int i = std::max(start, 0); i < lines.size(); ++i)
        if (lines.at(i).startsWith(u'['))
            return i;
    return -1;
}

// ---- field assignments of text imports --------------------------------------------------------

void DatenzeileZerlegen(const QString& line, QStringList& target, const QStringList& assignments, QChar separator)
{
    if (separator != QChar(0)) {
        TextZerlegen(line, target, separator);
        return;
    }
    target.clear();
    for (const QString& a : assignments) {
        const QString value = qxrLibValuePart(a);
        // A hyphen anywhere in the value marks a column range, here and in ZuordnungsWert, so a
        // constant must not contain one.
        if (!value.contains(u'-'))
            continue;
        int from = 0, to = 0;
        BereichLesen(value, from, to);
        // Both bounds are 1-based and inclusive: "5-12" takes eight characters from index 4. A
        // reversed range still adds an empty column, which keeps the count in ZuordnungsWert
        // right.
        target << TrimControls(line.mid(from - 1, std::max(to - from + 1, 0)));
    }
}

// The form of the value decides: digits only are a 1-based column number, a hyphen marks a fixed
// range, TRUE and FALSE become "1" and "0", and other text is a constant returned as it is. A
// missing field or column gives the empty text.
QString ZuordnungsWert(const QString& field, const QStringList& assignments, const QStringList& columns)
{
    const int index = qxrLibIndexOfName(assignments, field);
    const QString value = index < 0 ? QString() : qxrLibValuePart(assignments.at(index));
    if (value.isEmpty())
        return QString();
    if (qxrLibAllDigits(value)) {
        const int n = StrToInt(value);
        return n >= 1 && n <= columns.size() ? TrimControls(columns.at(n - 1)) : QString();
    }
    if (!value.contains(u'-')) {
        if (value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
        if (value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0");
        return value;
    }
    // A fixed range: DatenzeileZerlegen put one column per range line, in their order, so the
    // column is counted among the range lines only (constants and numbers add none).
    int column = 0;
    // With "A=1-5", "B=X" and "C=6-10", field C has one range line before it and so reads the
    // second column.
    for (int i = 0; i < index; ++i)
        if (qxrLibValuePart(assignments.at(i)).contains(u'-'))
            ++column;
    return column < columns.size() ? TrimControls(columns.at(column)) : QString();
}

// The k-th number fills the k-th text: "3,1" puts column 3 first and column 1 second. Missing or
// blank columns leave their place empty instead of moving the others up, so the returned count of
// filled texts does not tell which places are filled.
int SpaltenAuswaehlen(const QString& columnNumbers, const QStringList& columns, std::span<QString> texts)
{
    TextArrayLeeren(texts);
    QStringList numbers;
    TextZerlegen(columnNumbers, numbers, u',');
    for (int k = 0; k < numbers.size(); ++k) {
        if (size_t(k) >= texts.size())
            throw ERangeError(QStringLiteral("Zu viele Spalten: %1").arg(columnNumbers));
        const int c = StrToInt(numbers.at(k));
        if (c >= 1 && c <= columns.size() && !TrimControls(columns.at(c - 1)).isEmpty())
            texts[size_t(k)] = columns.at(c - 1);
    }
    return int(std::count_if(texts.begin(), texts.end(), [](const QString& t) { return !t.isEmpty(); }));
}

// A value names one column or several parted by slashes: "2/5/3" counts as 5. An empty list gives
// 0.
int HoechsteSpalte(const QStringList& fields)
{
    int highest = 0;
    for (const QString& line : fields) {
        const QString value = qxrLibValuePart(line);
        if (value.contains(u'/')) {
            for (const QString& part : value.split(u'/'))
                highest = std::max(highest, StrToInt(part));
        } else {
            highest = std::max(highest, StrToInt(value));
        }
    }
    return highest;
}

// Splits at the first hyphen: "5-12" gives 5 and 12. DatenzeileZerlegen passes only values that
// contain one.
void BereichLesen(const QString& range, int& from, int& to)
{
    const qsizetype p = range.indexOf(u'-');
    from = StrToInt(p < 0 ? QString() : range.left(p));
    to = StrToInt(range.mid(p + 1));
}
