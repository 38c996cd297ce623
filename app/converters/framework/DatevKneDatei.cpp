/*
 * Reads a DATEV control file and the data files it names into records of numbered fields.
 * CreateAndReadDATEV walks the control records and hands each file to DateiLesen, which checks the
 * lead-in, strips the filling and passes one TLeser on to buchung or stammdaten. All of them move
 * the same position forward, so every reader must consume its item completely. Any error raises,
 * and no partly read group is returned.
 */
#include "app/converters/framework/DatevKneDatei.h"

#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace DatevKne {

namespace {

// Sizes in bytes: a data file is a multiple of kBlock and begins with kVorlauf bytes of lead-in; a
// control file consists of records of kSteuersatz bytes.
constexpr int kBlock = 256;
constexpr int kSteuersatz = 128;
constexpr int kVorlauf = 80;

QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden").arg(datei));
    return f.readAll();
}

bool ziffer(char c) { return c >= '0' && c <= '9'; }

// A forward-only position over the data. jetzt has no end check of its own, so callers test ende
// first.
class TLeser {
public:
    TLeser(const QByteArray& daten, const QString& datei) : d(daten), name(datei) { }

    // Being noreturn lets buchung end in this call without returning a record. Record 0 stands for
    // an error before the first record.
    [[noreturn]] void fehler(int satz, const QString& was) const
    {
        throw EConvertError(QStringLiteral("%1 Satz %2: %3").arg(name).arg(satz).arg(was));
    }

    bool ende() const { return i >= d.size(); }
    char jetzt() const { return d[i]; }

    // Takes at least one and at most max digits. Surplus digits stay in place and are then read as
    // the next field mark, which fails as unknown.
    QString ziffern(int satz, int max)
    {
        const qsizetype von = i;
        while (!ende() && ziffer(d[i]) && i - von < max)
            ++i;
        if (i == von)
            fehler(satz, QStringLiteral("Ziffern erwartet"));
        return QString::fromLatin1(d.mid(von, i - von));
    }

    // A text up to its end mark 0x1C (not taken into the value).
    QString text(int satz, int max)
    {
        const qsizetype von = i;
        while (!ende() && d[i] != '\x1c' && i - von <= max)
            ++i;
        if (ende() || d[i] != '\x1c')
            fehler(satz, QStringLiteral("Textfeld ohne Ende"));
        const QByteArray t = d.mid(von, i - von);
        // Stepping over the end mark puts the position on the next field mark.
        ++i;
        return AnsiToStr(t);
    }

    QByteArray d;
    QString name;
    qsizetype i = 0;
};

// One booking record from the current position through its "y".
TSatz buchung(TLeser& l, int nr)
{
    TSatz s;
    s.Nummer = nr;
    // The caller has already seen "+" or "-" here. The sign is kept apart from the digits in 502,
    // so whoever uses the amount must combine the two.
    s.Felder[501] = QString(QLatin1Char(l.jetzt()));
    ++l.i;
    s.Felder[502] = l.ziffern(nr, 10);
    while (!l.ende()) {
        const char c = l.jetzt();
        ++l.i;
        switch (c) {
        case 'y': return s;
        // Fields that are not stored, like this one, are still read, since the position must land
        // on the next mark.
        case 'l': l.ziffern(nr, 2); break;
        case 'a': s.Felder[506] = l.ziffern(nr, 9); break;
        case '\xbd': s.Felder[508] = l.text(nr, 12); break;
        case '\xbe': l.text(nr, 12); break;
        case 'd': s.Felder[512] = l.ziffern(nr, 4); break;
        case 'e': s.Felder[514] = l.ziffern(nr, 9); break;
        case '\xbb': s.Felder[516] = l.text(nr, 8); break;
        case '\xbc': l.text(nr, 8); break;
        case 'h': l.ziffern(nr, 10); break;
        case '\x1e': s.Felder[524] = l.text(nr, 60); break;
        case '\xba': s.Felder[526] = l.text(nr, 15); break;
        case '\xb3': s.Felder[530] = l.text(nr, 3); break;
        case 'm':
            // The sign is optional: "m1234" gives "+" and "1234", "m-500" gives "-" and "500".
            s.Felder[531] = QStringLiteral("+");
            if (!l.ende() && (l.jetzt() == '+' || l.jetzt() == '-')) {
                s.Felder[531] = QString(QLatin1Char(l.jetzt()));
                ++l.i;
            }
            s.Felder[532] = l.ziffern(nr, 12);
            break;
        case '\xb4': s.Felder[534] = l.text(nr, 3); break;
        case 'n': s.Felder[536] = l.ziffern(nr, 11); break;
        default: l.fehler(nr, QStringLiteral("unbekannte Feldkennung 0x%1").arg(uchar(c), 2, 16, QLatin1Char('0')));
        }
    }
    l.fehler(nr, QStringLiteral("Satz ohne Ende (Datei abgeschnitten)"));
}

// The master-data items from the current position through the end mark "z": each item "t" with
// its three-digit number, then its value as a text (0x1E ... 0x1C) or as digits; "y" closes a
// group of items. Values keep their bytes (as Latin-1): the converter decides their code page.
void stammdaten(TLeser& l, std::vector<TSatz>& saetze)
{
    // nr counts items, not groups: a "y" leaves it unchanged.
    for (int nr = 1;;) {
        if (l.ende())
            l.fehler(nr, QStringLiteral("Datenende fehlt (Datei abgeschnitten)"));
        const char c = l.jetzt();
        ++l.i;
        if (c == 'z')
            return;
        if (c == 'y')
            continue;
        if (c != 't')
            l.fehler(nr, QStringLiteral("unbekannte Feldkennung 0x%1").arg(uchar(c), 2, 16, QLatin1Char('0')));
        TSatz s;
        s.Nummer = nr;
        // The limit of three separates number and value where digits follow directly: "t1035" is
        // item 103 with the value 5. An item with no value is kept without field 904, and Wert
        // then gives empty text.
        s.Felder[902] = l.ziffern(nr, 3);
        if (!l.ende() && l.jetzt() == '\x1e') {
            ++l.i;
            const qsizetype von = l.i;
            while (!l.ende() && l.jetzt() != '\x1c')
                ++l.i;
            if (l.ende())
                l.fehler(nr, QStringLiteral("Textfeld ohne Ende"));
            s.Felder[904] = QString::fromLatin1(l.d.mid(von, l.i - von));
            ++l.i;
        } else if (!l.ende() && ziffer(l.jetzt())) {
            s.Felder[904] = l.ziffern(nr, 20);
        }
        saetze.push_back(std::move(s));
        ++nr;
    }
}

} // namespace

QString TSatz::Wert(int id) const
{
    const auto it = Felder.find(id);
    return it == Felder.end() ? QString() : it->second;
}

// Returns -1 for a missing, empty or non-numeric field, so a caller can tell that from a real 0.
long long TSatz::Zahl(int id) const
{
    bool ok = false;
    const long long n = Wert(id).toLongLong(&ok);
    return ok ? n : -1;
}

QString TDatei::Art() const
{
    const auto it = Kopf.find(305);
    return it == Kopf.end() ? QString() : it->second;
}

// For a kind other than "11" and "13" only the head is filled and Saetze stays empty; callers can
// tell by Art.
TDatei DateiLesen(const QString& datei)
{
    QByteArray roh = lesen(datei);
    TDatei r;
    r.Name = datei;
    const QString name = QFileInfo(datei).fileName();
    // The size test stands first because the byte tests after it index into the data.
    if (roh.size() < kVorlauf || roh.size() % kBlock != 0 || roh[0] != '\x1d' || roh[1] != '\x18' || roh[kVorlauf - 1] != 'y')
        throw EConvertError(QStringLiteral("%1: keine DATEV-Datendatei (Vorlauf oder Blocklänge falsch)").arg(name));
    r.Kopf[305] = QString::fromLatin1(roh.mid(6, 2));
    r.Kopf[311] = QString::fromLatin1(roh.mid(26, 2));
    const bool stamm = r.Art() == QLatin1String("13");
    if (r.Art() != QLatin1String("11") && !stamm)
        return r;
    // The blocks are filled up with zero bytes, also within a record that goes on in the next.
    roh.remove(0, kVorlauf);
    roh.replace(QByteArray(1, '\0'), QByteArray());
    TLeser l(roh, name);
    if (l.ende() || (l.jetzt() != '\xb5' && l.jetzt() != '\xb6'))
        l.fehler(0, QStringLiteral("Versionssatz fehlt"));
    while (!l.ende() && l.jetzt() != 'y')
        ++l.i;
    // Without a "y" this moves one past the end; ende compares with >=, so the loops below still
    // see the end and raise.
    ++l.i;
    if (stamm) {
        stammdaten(l, r.Saetze);
        return r;
    }
    long long summe = 0;
    for (int nr = 1;; ++nr) {
        if (l.ende())
            l.fehler(nr, QStringLiteral("Mandantensumme fehlt (Datei abgeschnitten)"));
        const char c = l.jetzt();
        if (c == '+' || c == '-') {
            TSatz s = buchung(l, nr);
            // Must come before the move below, which empties s.
            summe += (s.Wert(501) == QLatin1String("-") ? -1 : 1) * s.Zahl(502);
            r.Saetze.push_back(std::move(s));
            continue;
        }
        if (c != 'x' && c != 'w')
            l.fehler(nr, QStringLiteral("unbekannte Satzart 0x%1").arg(uchar(c), 2, 16, QLatin1Char('0')));
        ++l.i;
        // "x" marks a positive total and "w" a negative one: bookings +1000 and -1250 need
        // "w250y". Reading ends at this record.
        const long long gesamt = l.ziffern(nr, 14).toLongLong() * (c == 'w' ? -1 : 1);
        if (l.ende() || l.jetzt() != 'y')
            l.fehler(nr, QStringLiteral("Mandantensumme ohne Ende"));
        if (gesamt != summe)
            l.fehler(nr, QStringLiteral("Mandantensumme %1 stimmt nicht mit der Summe der Umsätze %2 überein").arg(gesamt).arg(summe));
        return r;
    }
}

// The control file's own name decides how the data files are called: number 12 is "ED00012" beside
// an "EV..." file, otherwise "DE012".
TGruppe CreateAndReadDATEV(const QString& steuerdatei)
{
    const QByteArray roh = lesen(steuerdatei);
    const QFileInfo fi(steuerdatei);
    const bool versand = fi.fileName().startsWith(QLatin1String("EV"), Qt::CaseInsensitive);
    if (roh.size() < 2 * kSteuersatz || roh.size() % kSteuersatz != 0)
        throw EConvertError(QStringLiteral("%1: keine DATEV-Verwaltungsdatei").arg(fi.fileName()));
    // Keyed by upper-case name, so that files in lower case are found on a case-sensitive file
    // system too.
    QHash<QString, QString> imOrdner;
    for (const QString& n : fi.absoluteDir().entryList(QDir::Files))
        imOrdner.insert(n.toUpper(), fi.absoluteDir().filePath(n));
    TGruppe g;
    // Starts after the first record, which describes no data file; the size check above guarantees
    // at least one more.
    for (qsizetype p = kSteuersatz; p < roh.size(); p += kSteuersatz) {
        const QByteArray satz = roh.mid(p, kSteuersatz);
        bool ok = false;
        const int nr = QString::fromLatin1(satz.mid(1, 5)).toInt(&ok);
        if ((satz[0] != 'V' && satz[0] != '*') || !ok)
            throw EConvertError(QStringLiteral("%1 Satz %2: kein Steuersatz einer Datendatei").arg(fi.fileName()).arg(p / kSteuersatz));
        const QString name = versand ? QStringLiteral("ED%1").arg(nr, 5, 10, QLatin1Char('0')) : QStringLiteral("DE%1").arg(nr, 3, 10, QLatin1Char('0'));
        if (satz[0] == '*') {
            // A record marked "*" is only noted by name; its file is not looked for and may be
            // absent.
            g.Uebergangen << name;
            continue;
        }
        const QString pfad = imOrdner.value(name);
        if (pfad.isEmpty())
            throw EInOutError(QStringLiteral("%1 nennt die Datendatei %2, die im Ordner %3 fehlt").arg(fi.fileName(), name, fi.absolutePath()));
        g.Dateien.push_back(DateiLesen(pfad));
    }
    return g;
}

} // namespace DatevKne
