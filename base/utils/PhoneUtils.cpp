#include "base/utils/PhoneUtils.h"

#include <QtCore/QMutex>

namespace {

QMutex g_prefixLock;
QString g_customPrefix;
QString g_intlPrefix = QStringLiteral("00");
QString g_areaPrefix = QStringLiteral("0");

QString getPrefix(const QString& p)
{
    QMutexLocker lock(&g_prefixLock);
    return p;
}

QString setPrefix(QString& p, const QString& value)
{
    QMutexLocker lock(&g_prefixLock);
    QString old = p;
    p = value;
    return old;
}

// A country code being read is complete when it is one of these or has three digits.
const char* const kCountryCodes[] = {
    "1", "7", "20", "27", "30", "31", "32", "33", "34", "36", "39", "40", "41", "43", "44", "45",
    "46", "47", "48", "49", "51", "52", "53", "54", "55", "56", "57", "58", "60", "61", "62", "63",
    "64", "65", "66", "81", "82", "83", "84", "86", "90", "91", "92", "93", "94", "95", "98"};

// Austrian area codes; '*' matches any one digit. Tried from the last to the first.
const char* const kAustrianAreas[] = {
    "1", "10**", "57", "59", "316", "463", "501", "502", "503", "504", "505", "506", "507", "508",
    "509", "512", "517", "650", "660", "662", "664", "665", "670", "676", "677", "678", "680",
    "681", "699", "710", "711", "718", "720", "730", "732", "740", "780", "800", "802", "804",
    "810", "820", "821", "828", "900", "901", "930", "931", "939"};

bool isCompleteCountry(const QString& cc)
{
    if (cc.length() >= 3)
        return true;
    for (const char* c : kCountryCodes)
        if (cc == QLatin1String(c))
            return true;
    return false;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QString digitsOf(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (isDigit(c))
            r += c;
    return r;
}

void stripAreaPrefix(QString& area)
{
    const QString ap = GetAreaPrefix();
    if (!ap.isEmpty() && area.startsWith(ap))
        area.remove(0, ap.length());
}

} // namespace

QString GetCustomPrefix() { return getPrefix(g_customPrefix); }
QString SetCustomPrefix(const QString& prefix) { return setPrefix(g_customPrefix, prefix); }
QString GetIntlPrefix() { return getPrefix(g_intlPrefix); }
QString SetIntlPrefix(const QString& prefix) { return setPrefix(g_intlPrefix, prefix); }
QString GetAreaPrefix() { return getPrefix(g_areaPrefix); }
QString SetAreaPrefix(const QString& prefix) { return setPrefix(g_areaPrefix, prefix); }

bool ParseAnyNumber(const QString& number, QString& country, QString& area, QString& local)
{
    country.clear();
    area.clear();
    local.clear();
    const QString intl = GetIntlPrefix();
    const QString areaPrefix = GetAreaPrefix();
    QString scratch, scratchDigits;
    int state = 0;
    bool ok = false;
    for (QChar c : number) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ')
            continue;
        if (state == 1 && isDigit(c) && isCompleteCountry(country))
            state = 2;
        switch (state) {
        case 0:
            ok = true;
            if (c == u'(') {
                state = 2;
            } else if (c == u'+') {
                state = 1;
            } else {
                scratch += c;
                if (isDigit(c)) {
                    scratchDigits += c;
                    if (scratchDigits.length() == intl.length()) {
                        if (scratch == intl) {
                            state = 1;
                        } else if (scratchDigits.startsWith(areaPrefix)) {
                            area = scratchDigits;
                            state = 2;
                        } else {
                            local = scratch;
                            state = 3;
                        }
                    }
                }
            }
            break;
        case 1:
            if (c == u'(' || c == u'/') {
                state = 2;
            } else if (isDigit(c)) {
                country += c;
            } else {
                local = c;
                ok = false;
                state = 3;
            }
            break;
        case 2:
            if (c == u')' || c == u'/') {
                state = 3;
            } else if (isDigit(c)) {
                area += c;
            } else {
                local = c;
                ok = false;
                state = 3;
            }
            break;
        default:
            local += c;
            break;
        }
    }
    if (!areaPrefix.isEmpty() && area.startsWith(areaPrefix))
        area.remove(0, areaPrefix.length());
    if (area.isEmpty()) {
        area = local;
        local.clear();
    }
    return ok && !local.isEmpty();
}

bool ParseCanonicalNumber(const QString& number, QString& country, QString& area, QString& local,
                          QString& subaddress, QString& name)
{
    country.clear();
    area.clear();
    local.clear();
    subaddress.clear();
    name.clear();
    enum { Plus, Country, Open, Area, Blank, Local, Sub, Name, Done } state = Plus;
    bool ok = false;
    for (QChar c : number) {
        if (state == Done)
            break;
        ok = true;
        switch (state) {
        case Plus:
            if (c == u'+')
                state = Country;
            else
                ok = false;
            break;
        case Country:
            if (c == u' ')
                state = Open;
            else if (isDigit(c) && country.length() < 3)
                country += c;
            else
                ok = false;
            break;
        case Open:
            if (c == u'(')
                state = Area;
            else
                ok = false;
            break;
        case Area:
            if (c == u')')
                state = Blank;
            else if (isDigit(c))
                area += c;
            else
                ok = false;
            break;
        case Blank:
            if (c == u' ')
                state = Local;
            else
                ok = false;
            break;
        case Local:
        case Sub:
        case Name:
            if (c == u'\r' || c == u'\n')
                state = Done;
            else if (state == Local && c == u'|')
                state = Sub;
            else if (state != Name && c == u'^')
                state = Name;
            else if (state == Local)
                local += c;
            else if (state == Sub)
                subaddress += c;
            else
                name += c;
            break;
        case Done:
            break;
        }
        if (!ok)
            break;
    }
    stripAreaPrefix(area);
    return ok;
}

bool IsCanonicalNumber(const QString& number)
{
    QString c, a, l, s, n;
    return ParseCanonicalNumber(number, c, a, l, s, n);
}

QString BuildCanonicalNumber(const QString& country, const QString& area, const QString& local,
                             const QString& subaddress, const QString& name)
{
    QString r = QStringLiteral("+%1 (%2) %3").arg(country, area, local);
    if (!subaddress.isEmpty())
        r += u'|' + subaddress;
    if (!name.isEmpty())
        r += u'^' + name;
    return r;
}

bool ExtractAC(const QString& country, QString& area, QString& local)
{
    if (country != QLatin1String("43"))
        return false;
    constexpr int n = int(sizeof kAustrianAreas / sizeof kAustrianAreas[0]);
    for (int i = n - 1; i >= 0; --i) {
        const QLatin1String pat(kAustrianAreas[i]);
        if (area.length() < pat.size())
            continue;
        bool match = true;
        for (int k = 0; k < pat.size() && match; ++k)
            match = pat[k] == u'*' || pat[k] == area[k];
        if (match) {
            local = area.mid(pat.size()) + local;
            area.truncate(pat.size());
            return true;
        }
    }
    if (area.length() > 4) {
        local = area.mid(4) + local;
        area.truncate(4);
        return true;
    }
    return false;
}

bool IsExtension(const QString& text)
{
    return text.startsWith(u'-') || text.startsWith(QLatin1String("DW"));
}

QString ExpandExtension(const QString& number, const QString& extension)
{
    if (extension.isEmpty())
        return QString();
    int cut = number.indexOf(u'-');
    const int dw = number.indexOf(QLatin1String("DW"));
    if (dw >= 0 && (cut < 0 || dw < cut))
        cut = dw;
    const QString base = cut >= 0 ? number.left(cut) : number;
    if (extension.startsWith(u'-'))
        return base + extension;
    if (extension.startsWith(QLatin1String("DW")))
        return base + u'-' + extension.mid(2);
    return base + u'-' + extension;
}

QString CheckAndExpandExtension(const QString& number, const QString& text)
{
    return IsExtension(text) ? ExpandExtension(number, text) : text;
}

QString DialableExpandNumber(const QString& number, const QString& defaultCountry, const QString& defaultArea)
{
    QString country, area, local;
    ParseAnyNumber(number, country, area, local);
    if (country.isEmpty()) {
        country = defaultCountry;
        if (area.isEmpty())
            area = defaultArea;
    }
    if (!country.isEmpty())
        return GetIntlPrefix() + country + area + digitsOf(local);
    return GetAreaPrefix() + area + digitsOf(local);
}

QString TranslateNumber(const QString& number, const QString& ownCountry, const QString& ownArea)
{
    QString country, area, local, result;
    if (ParseAnyNumber(number, country, area, local)) {
        if (country == ownCountry)
            country.clear();
        if (!country.isEmpty()) {
            result = GetIntlPrefix() + country + area + local;
        } else {
            if (area == ownArea)
                area.clear();
            else if (!area.isEmpty())
                area = GetAreaPrefix() + area;
            result = area + local;
        }
    } else {
        result = number;
    }
    return GetCustomPrefix() + result;
}
