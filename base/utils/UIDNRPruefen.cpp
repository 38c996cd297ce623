#include "base/utils/UIDNRPruefen.h"

#include <initializer_list>

namespace {

// Positions are 1-based like the rules are written: s[1..2] is the country prefix.
class Vat {
public:
    explicit Vat(const QString& s) : m_s(s) { }
    int len() const { return int(m_s.length()); }
    QChar at(int pos) const { return pos >= 1 && pos <= len() ? m_s[pos - 1] : QChar(); }
    int val(int pos) const { return at(pos).unicode() - 48; }
    bool isDigit(int pos) const { QChar c = at(pos); return c >= u'0' && c <= u'9'; }
    bool isLetter(int pos) const { QChar c = at(pos); return c >= u'A' && c <= u'Z'; }
    bool digits(int a, int b) const
    {
        for (int i = a; i <= b; ++i)
            if (!isDigit(i))
                return false;
        return true;
    }
    bool allZero(int a, int b) const
    {
        for (int i = a; i <= b; ++i)
            if (at(i) != u'0')
                return false;
        return true;
    }
    int64_t number(int a, int b) const
    {
        int64_t n = 0;
        for (int i = a; i <= b; ++i)
            n = n * 10 + val(i);
        return n;
    }
    // Weighted sum from position p; non-digits keep their weight slot but add nothing.
    int W(std::initializer_list<int> weights, int p, bool digitSums = false) const
    {
        int sum = 0;
        int k = 0;
        for (int w : weights) {
            const int pos = p + k++;
            if (pos > len())
                break;
            if (!isDigit(pos))
                continue;
            int prod = val(pos) * w;
            if (digitSums) {
                int ds = 0;
                for (; prod > 0; prod /= 10)
                    ds += prod % 10;
                prod = ds;
            }
            sum += prod;
        }
        return sum;
    }
    int Ws(std::initializer_list<int> weights, int p) const { return W(weights, p, true); }

private:
    QString m_s;
};

int mod(int64_t a, int m) { return int(((a % m) + m) % m); }

TUIDNrCheckResult lengthIs(const Vat& s, int n)
{
    if (s.len() < n)
        return uidZuKurz;
    if (s.len() > n)
        return uidZuLang;
    return uidOK;
}

TUIDNrCheckResult compare(bool ok) { return ok ? uidOK : uidPruefsummeFalsch; }

#define QK_LENGTH(n)                                        \
    do {                                                    \
        const TUIDNrCheckResult r_ = lengthIs(s, n);        \
        if (r_ != uidOK)                                    \
            return r_;                                      \
    } while (0)
#define QK_REQUIRE(cond)                                    \
    do {                                                    \
        if (!(cond))                                        \
            return uidFalschesZeichen;                      \
    } while (0)

TUIDNrCheckResult checkDE(const Vat& s)
{
    QK_LENGTH(11);
    QK_REQUIRE(s.digits(3, 11));
    QK_REQUIRE(s.at(3) != u'0');
    int product = 10;
    for (int i = 3; i <= 10; ++i) {
        int sum = (s.val(i) + product) % 10;
        if (sum == 0)
            sum = 10;
        product = (2 * sum) % 11;
    }
    int check = 11 - product;
    if (product == 1)
        check = 0;
    return compare(check == s.val(11));
}

TUIDNrCheckResult checkES(const Vat& s)
{
    QK_LENGTH(11);
    QK_REQUIRE(s.digits(4, 10));
    QK_REQUIRE(s.isDigit(3) || s.isLetter(3));
    if (s.isLetter(3)) {
        const int c = mod(10 - mod(s.Ws({2, 1, 2, 1, 2, 1, 2}, 4), 10), 10);
        const QChar last = s.at(11);
        int v = last.unicode() - 48;
        if (last >= u'A' && last <= u'Z')
            v = last.unicode() - 64;
        return compare(c == v);
    }
    static const QLatin1String letters("TRWAGMYFPDXBNJZSQVHLCKE");
    return compare(s.at(11) == QChar(letters[int(s.number(3, 10) % 23)]));
}

TUIDNrCheckResult checkGB(const Vat& s)
{
    if (s.len() <= 6)
        return uidZuKurz;
    if (s.len() > 14)
        return uidZuLang;
    if (s.len() == 7) {
        QK_REQUIRE(s.digits(5, 7));
        const int64_t n = s.number(5, 7);
        const QString pre = QString(s.at(3)) + s.at(4);
        if ((pre == QLatin1String("GD") && n < 500) || (pre == QLatin1String("HA") && n >= 500))
            return uidOK;
        return uidFalschesZeichen;
    }
    if (s.len() != 11 && s.len() != 14)
        return uidZuKurz;
    QK_REQUIRE(s.digits(3, 11) && !s.allZero(3, 11));
    QK_REQUIRE(s.number(10, 11) < 97);
    if (s.len() == 14)
        QK_REQUIRE(s.digits(12, 14));
    const int t = s.W({8, 7, 6, 5, 4, 3, 2, 10, 1}, 3);
    return compare(t % 97 == 0 || (t + 55) % 97 == 0);
}

TUIDNrCheckResult checkIE(const Vat& s)
{
    if (s.len() < 10)
        return uidZuKurz;
    if (s.len() > 11)
        return uidZuLang;
    if (s.len() == 11)
        return uidVielleichtRichtig;
    int t;
    const QChar c4 = s.at(4);
    if (c4 == u'*' || c4 == u'+' || s.isLetter(4)) {
        QK_REQUIRE(s.at(3) >= u'7' && s.at(3) <= u'9' && s.digits(5, 9));
        t = s.W({2, 0, 7, 6, 5, 4, 3}, 3);
    } else {
        QK_REQUIRE(s.digits(3, 9) && !s.allZero(3, 9));
        t = s.W({8, 7, 6, 5, 4, 3, 2}, 3);
    }
    const int r = t % 23;
    return compare(s.at(10) == (r == 0 ? QChar(u'W') : QChar(char16_t(64 + r))));
}

TUIDNrCheckResult checkIT(const Vat& s)
{
    QK_LENGTH(13);
    QK_REQUIRE(s.digits(3, 12));
    QK_REQUIRE(!s.allZero(3, 9));
    const int64_t o = s.number(10, 12);
    QK_REQUIRE(!(o == 0 || (o > 100 && o != 120 && o != 121 && o != 999)));
    return compare(mod(10 - mod(s.Ws({1, 2, 1, 2, 1, 2, 1, 2, 1, 2}, 3), 10), 10) == s.val(13));
}

TUIDNrCheckResult checkLT(const Vat& s)
{
    if (s.len() <= 10 || s.len() == 12 || s.len() == 13)
        return uidZuKurz;
    if (s.len() > 14)
        return uidZuLang;
    int r;
    if (s.len() == 11) {
        QK_REQUIRE(s.digits(3, 11));
        QK_REQUIRE(s.at(10) == u'1');
        r = s.W({1, 2, 3, 4, 5, 6, 7, 8}, 3) % 11;
        if (r == 10)
            r = (s.W({3, 4, 5, 6, 7, 8, 9, 1}, 3) % 11) % 10;
        return compare(r == s.val(11));
    }
    QK_REQUIRE(s.digits(3, 14));
    QK_REQUIRE(s.at(13) == u'1');
    r = s.W({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}, 3) % 11;
    if (r == 10)
        r = (s.W({3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4}, 3) % 11) % 10;
    return compare(r == s.val(14));
}

TUIDNrCheckResult checkNL(const Vat& s)
{
    QK_LENGTH(14);
    QK_REQUIRE(s.digits(3, 11) && s.digits(13, 14));
    QK_REQUIRE(s.at(12) == u'B');
    if (s.W({9, 8, 7, 6, 5, 4, 3, 2}, 3) % 11 == s.val(11))
        return uidOK;
    // The newer sole-proprietor numbers pass the modulo-97 test of "NL" + number instead.
    int64_t n = 2321;
    for (int i = 3; i <= 14; ++i) {
        if (i == 12)
            n = n * 100 + 11;
        else
            n = n * 10 + s.val(i);
    }
    return compare(n % 97 == 1);
}

TUIDNrCheckResult checkByCountry(const Vat& s)
{
    const QString cc = QString(s.at(1)) + s.at(2);
    auto is = [&](const char* c) { return cc == QLatin1String(c); };

    for (const char* c : {"AD", "BG", "CH", "CZ", "GI", "IS", "RO", "XI"})
        if (is(c))
            return uidVielleichtRichtig;
    const struct { const char* cc; int len; } onlyLength[] = {{"LV", 13}, {"MT", 10}, {"NO", 14}, {"SK", 12}};
    for (const auto& e : onlyLength) {
        if (is(e.cc)) {
            QK_LENGTH(e.len);
            return uidVielleichtRichtig;
        }
    }
    if (is("AT")) {
        QK_LENGTH(11);
        QK_REQUIRE(s.at(3) == u'U');
        QK_REQUIRE(s.digits(4, 11));
        return compare(mod(96 - s.Ws({1, 2, 1, 2, 1, 2, 1}, 4), 10) == s.val(11));
    }
    if (is("BE")) {
        QK_LENGTH(12);
        QK_REQUIRE(s.digits(3, 12));
        return compare(s.number(11, 12) == 97 - s.number(3, 10) % 97);
    }
    if (is("CY")) {
        QK_LENGTH(11);
        QK_REQUIRE(s.digits(3, 10));
        return s.isLetter(11) ? uidVielleichtRichtig : uidFalschesZeichen;
    }
    if (is("DE"))
        return checkDE(s);
    if (is("DK")) {
        QK_LENGTH(10);
        QK_REQUIRE(s.at(3) != u'0');
        QK_REQUIRE(s.digits(3, 10));
        return compare(s.W({2, 7, 6, 5, 4, 3, 2, 1}, 3) % 11 == 0);
    }
    if (is("EE")) {
        QK_LENGTH(11);
        QK_REQUIRE(s.digits(3, 11));
        return compare(mod(10 - s.W({3, 7, 1, 3, 7, 1, 3, 7}, 3) % 10, 10) == s.val(11));
    }
    if (is("EL")) {
        QK_LENGTH(11);
        int r = s.W({256, 128, 64, 32, 16, 8, 4, 2}, 3) % 11;
        if (r == 10)
            r = 0;
        return compare(r == s.val(11));
    }
    if (is("ES"))
        return checkES(s);
    if (is("FI")) {
        QK_LENGTH(10);
        QK_REQUIRE(s.digits(3, 10));
        const int r = s.W({7, 9, 10, 5, 8, 4, 2}, 3) % 11;
        if (r == 1)
            return uidPruefsummeFalsch;
        return compare((r == 0 ? 0 : 11 - r) == s.val(10));
    }
    if (is("FR")) {
        QK_LENGTH(13);
        QK_REQUIRE(s.digits(3, 13));
        return compare((s.number(5, 13) * 100 + 12) % 97 == s.number(3, 4));
    }
    if (is("GB"))
        return checkGB(s);
    if (is("HR")) {
        QK_LENGTH(13);
        QK_REQUIRE(s.digits(3, 13));
        return uidVielleichtRichtig;
    }
    if (is("HU")) {
        QK_LENGTH(10);
        QK_REQUIRE(s.digits(3, 10));
        return compare(mod(10 - s.W({9, 7, 3, 1, 9, 7, 3}, 3) % 10, 10) == s.val(10));
    }
    if (is("IE"))
        return checkIE(s);
    if (is("IT"))
        return checkIT(s);
    if (is("LT"))
        return checkLT(s);
    if (is("LU")) {
        QK_LENGTH(10);
        QK_REQUIRE(s.digits(3, 10));
        QK_REQUIRE(s.number(3, 8) != 0);
        return compare(s.number(3, 8) % 89 == s.number(9, 10));
    }
    if (is("NL"))
        return checkNL(s);
    if (is("PL")) {
        QK_LENGTH(12);
        QK_REQUIRE(s.digits(3, 11));
        const int r = s.W({6, 5, 7, 2, 3, 4, 5, 6, 7}, 3) % 11;
        if (r == 10)
            return uidPruefsummeFalsch;
        return compare(r == s.val(12));
    }
    if (is("PT")) {
        QK_LENGTH(11);
        QK_REQUIRE(s.digits(3, 11));
        QK_REQUIRE(s.at(3) != u'0');
        const int r = s.W({9, 8, 7, 6, 5, 4, 3, 2}, 3) % 11;
        return compare((r > 1 ? 11 - r : 0) == s.val(11));
    }
    if (is("SE")) {
        QK_LENGTH(14);
        QK_REQUIRE(s.digits(3, 14));
        const int64_t tail = s.number(13, 14);
        QK_REQUIRE(tail >= 1 && tail <= 94);
        return compare(mod(10 - s.Ws({2, 1, 2, 1, 2, 1, 2, 1, 2}, 3) % 10, 10) == s.val(12));
    }
    if (is("SI")) {
        QK_LENGTH(10);
        QK_REQUIRE(s.digits(3, 10));
        const int r = s.W({8, 7, 6, 5, 4, 3, 2}, 3) % 11;
        if (r == 0)
            return uidPruefsummeFalsch;
        return compare((r == 1 ? 0 : 11 - r) == s.val(10));
    }
    return uidNationUnbekannt;
}

} // namespace

QString CleanUpUIDNr(const QString& text)
{
    QString r;
    r.reserve(text.size());
    for (QChar c : text)
        if (c != u'-' && c != u'/' && c != u'.' && c != u' ')
            r += c;
    return r;
}

TUIDNrCheckResult CheckUIDNr(const QString& vatId)
{
    QString t = vatId.trimmed();
    t.remove(u' ');
    t.remove(u'.');
    const Vat s(t);
    if (s.len() < 3)
        return uidZuKurz;
    if (!s.isLetter(1) || !s.isLetter(2))
        return uidISONationCodeFehlt;
    return checkByCountry(s);
}

QString UIDNrCheckResultToText(TUIDNrCheckResult result)
{
    switch (result) {
    case uidOK: return QStringLiteral("Prüfsumme der UID-Nr. ist korrekt");
    case uidVielleichtRichtig: return QStringLiteral("UID-Nr. kann nicht überprüft werden");
    case uidZuKurz: return QStringLiteral("UID-Nr. ist zu kurz");
    case uidNationUnbekannt: return QStringLiteral("Nation zur UID-Nr. ist unbekannt");
    case uidZuLang: return QStringLiteral("UID-Nr. ist zu Lang");
    case uidPruefsummeFalsch: return QStringLiteral("Prüfsumme der UID-Nr. ist falsch");
    case uidFalschesZeichen: return QStringLiteral("UID-Nr. enthält ungültige Zeichen");
    case uidISONationCodeFehlt: return QStringLiteral("UID-Nr. beginnt nicht mit ISO-Nationencode");
    case uidSonstigerFehler: return QStringLiteral("UID-Nr. ist fehlerhaft");
    }
    return QStringLiteral("UID-Nr. ist fehlerhaft");
}

bool CheckSteuerNummer(const QString& taxNumber, int taxOffice)
{
    if (taxNumber.length() != 7 || taxOffice < 0 || taxOffice > 99)
        return false;
    const Vat s(QStringLiteral("%1").arg(taxOffice, 2, 10, QChar(u'0')) + taxNumber.left(6));
    if (!s.digits(1, 8))
        return false;
    const int d = s.Ws({1, 2, 1, 2, 1, 2, 1, 2}, 1);
    return taxNumber[6].unicode() - 48 == mod(100 - d, 10);
}
