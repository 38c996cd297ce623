/*
 * Turns entered account numbers, bank codes, BICs and texts into the form a bank file takes;
 * nothing is kept between calls. The cleaners for account numbers and bank codes strip separators
 * first and then judge the rest: an empty result means there was nothing to judge, Ungueltig that
 * the value cannot be used, so callers have to tell the two apart. Record text runs through
 * SchreibeSatz into ZeichensatzFiltern, where format and payment kind decide which characters
 * survive; V3 takes no part in that path.
 */
#include "app/banking/BankFelder.h"

#include <QtCore/QIODevice>

namespace EB {

namespace {

// An empty text counts as all zeros too; both callers ask NurZiffern first, which has already
// turned empty away.
bool istNull(const QString& s)
{
    for (QChar c : s)
        if (c != u'0')
            return false;
    return true;
}

QString ohne(const QString& s, const QString& zeichen)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (!zeichen.contains(c))
            r += c;
    return r;
}

// Leading zeros go, the last character stays.
QString ohneFuehrendeNullen(const QString& s)
{
    // Stopping one short of the end leaves "0" of "000" instead of nothing, so istNull can still
    // reject it.
    qsizetype i = 0;
    while (i + 1 < s.size() && s.at(i) == u'0')
        ++i;
    return s.mid(i).trimmed();
}

} // namespace

bool NurZiffern(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool LfdNummerKleiner(const QString& lfd, const QString& neu)
{
    if (lfd.isEmpty())
        return true;
    // As numbers 999 is less than 1000, as text it is not. A single other character in either
    // value makes the whole comparison textual.
    return NurZiffern(lfd) && NurZiffern(neu) ? lfd.toULongLong() < neu.toULongLong() : lfd < neu;
}

Currency AufCent(Currency betrag)
{
    const int64_t raw = betrag.Raw();
    // Raw counts ten-thousandths, so 100 of them are a cent. Division truncates toward zero, hence
    // the half cent is added away from zero: 12350 becomes 12400, and -12350 becomes -12400.
    const int64_t cent = (raw >= 0 ? raw + 50 : raw - 50) / 100;
    return Currency::FromRaw(cent * 100);
}

QString KontonummerBereinigen(const QString& konto, const QString& nationISO)
{
    QString k = ohne(konto, QStringLiteral("+:'?")).toUpper();
    if (k.isEmpty())
        return k;
    if (nationISO == u"AT" || nationISO == u"DE") {
        // Separators go before the zeros, since a zero may stand behind one: "0-012.345" becomes
        // "0012345" and then "12345".
        k = ohneFuehrendeNullen(ohne(k, QStringLiteral(".,-/ ")));
        const int max = nationISO == u"AT" ? 11 : 10;
        if (!NurZiffern(k) || k.size() > max || istNull(k))
            return Ungueltig;
        return k;
    }
    if (nationISO == u"CH" || nationISO == u"LI") {
        // Leading zeros and grouping stay here, only the separators are unified: "12/345.6"
        // becomes "12-345-6". The limit of 16 counts the hyphens.
        for (QChar& c : k)
            if (c == u' ' || c == u'/' || c == u'.' || c == u',')
                c = u'-';
        return k.size() > 16 ? Ungueltig : k;
    }
    return k;
}

QString BankleitzahlBereinigen(const QString& blz, const QString& nationISO)
{
    // Separators alone come out empty and are answered as empty, not as Ungueltig. Only AT and DE
    // have a length limit.
    const QString b = ohneFuehrendeNullen(ohne(blz, QStringLiteral(".,-/ ")));
    if (b.isEmpty())
        return b;
    if (!NurZiffern(b) || istNull(b))
        return Ungueltig;
    if ((nationISO == u"AT" && b.size() > 5) || (nationISO == u"DE" && b.size() > 8))
        return Ungueltig;
    return b;
}

QString SwiftBereinigen(const QString& bic)
{
    QString r;
    // Upper case comes first, otherwise the filter would drop lower-case letters.
    for (QChar c : bic.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            r += c;
    return r;
}

bool IstWaehrungsCode(const QString& text)
{
    if (text.size() != 3)
        return false;
    for (QChar c : text)
        if (!c.isLetter())
            return false;
    return true;
}

QString EdifactMaskieren(const QString& text)
{
    static const QString dienst = QStringLiteral("+:'?");
    QString r;
    r.reserve(text.size() + 4);
    // "A+B" becomes "A?+B", while "AB'" becomes "AB": a service character in last place is
    // dropped, not escaped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (dienst.contains(c)) {
            // A release character at the very end would escape the segment terminator.
            if (i == text.size() - 1)
                break;
            r += u'?';
        }
        r += c;
    }
    return r;
}

QString OPNummerZiffern(const QString& text)
{
    QString r(12, u'0');
    // Filled from the right, so "RE-2024/17" gives "000000202417"; of more than twelve digits the
    // last twelve stay.
    qsizetype pos = 11;
    for (qsizetype i = text.size() - 1; i >= 0 && pos >= 0; --i)
        if (text.at(i) >= u'0' && text.at(i) <= u'9')
            r[pos--] = text.at(i);
    return r;
}

QByteArray ZeichensatzFiltern(const QString& text, TFormat format, TArt art)
{
    // Only V2 payments within the country keep lower case; elsewhere it is raised before the
    // filter sees it.
    const bool v2Inland = format == TFormat::V2 && art != TArt::Ausland;
    const QString t = v2Inland ? text : text.toUpper();
    QString extra;
    switch (format) {
    case TFormat::V2:
        extra = art == TArt::Ausland ? QStringLiteral("():?'") : QStringLiteral("%&()*:?<=>ßäöüÄÖÜabcdefghijklmnopqrstuvwxyz");
        break;
    case TFormat::DTAUS:
        extra = QStringLiteral("%&*$ßÄÖÜ");
        break;
    case TFormat::DTA:
        extra = QStringLiteral("()%&*:?'$!\";=");
        break;
    case TFormat::V3:
        break;
    }
    QByteArray r;
    r.reserve(t.size());
    for (QChar c : t) {
        const char16_t u = c.unicode();
        const bool basis = u == u' ' || u == u'+' || u == u',' || u == u'-' || u == u'.' || u == u'/'
                           || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z');
        // A character that is not allowed becomes a dot instead of vanishing, so the columns
        // behind it keep their place.
        if (!basis && !extra.contains(c)) {
            r += '.';
            continue;
        }
        // Code page 850 of the permitted characters beyond ASCII.
        switch (u) {
        case u'ä': r += char(0x84); break;
        case u'ö': r += char(0x94); break;
        case u'ü': r += char(0x81); break;
        case u'Ä': r += char(0x8E); break;
        case u'Ö': r += char(0x99); break;
        case u'Ü': r += char(0x9A); break;
        case u'ß': r += char(0xE1); break;
        default: r += char(u); break;
        }
    }
    return r;
}

void SchreibeSatz(QIODevice& datei, const QString& text, TFormat format, TArt art)
{
    if (format == TFormat::V3)
        return;
    datei.write(ZeichensatzFiltern(text, format, art));
}

QString LastschriftSchluessel(int kundenZahlart, bool einziehung)
{
    if (einziehung) {
        if (kundenZahlart == 2)
            return QStringLiteral("66");
        if (kundenZahlart == 5)
            return QStringLiteral("82");
    }
    return QStringLiteral("83");
}

QString BestandskontrollnummerAusLfdNummer(const QString& lfdNummer, TFormat format, const QString& senderID,
                                           QString& warnung)
{
    warnung.clear();
    switch (format) {
    case TFormat::V3:
        return ohne(lfdNummer, QStringLiteral("+:'?"));
    case TFormat::DTAUS: {
        // Scans back over the trailing digits; everything before them becomes zeros of the same
        // length. "AB12" gives "0012", and "A1B2" gives "0002", since the 1 stands before the last
        // letter.
        qsizetype i = lfdNummer.size();
        while (i > 0 && lfdNummer.at(i - 1).isDigit())
            --i;
        if (i == 0)
            return lfdNummer;
        warnung = QStringLiteral("Datenträgerformat \"DE\": Die Bestandskontrollnummer darf nur Ziffern enthalten.\r\n"
                                 "Der Alpha-Teil wurde durch 0en ersetzt.");
        return QString(i, u'0') + lfdNummer.mid(i);
    }
    case TFormat::DTA:
        // On a mismatch the old number is given up entirely and counting restarts at 001 behind
        // the sender's five characters, padded with blanks if shorter.
        if (lfdNummer.left(5) != senderID.left(5)) {
            warnung = QStringLiteral("Datenträgerformat \"CH\": Die ersten 5 Stellen der Bestandskontrollnummer wurde mit der "
                                     "Senderkennung belegt.");
            return senderID.left(5).leftJustified(5, u' ') + QStringLiteral("001");
        }
        return lfdNummer;
    case TFormat::V2:
        break;
    }
    return lfdNummer;
}

} // namespace EB
