/*
 * Reads and writes text files line by line, turning bytes into QString and back, and builds CSV
 * splitting, amount parsing and a balance report on top. Reader and writer each count lines so
 * that a refused encoding can be reported with its place. The CSV helper pulls lines from its
 * reader, and splits the header and the details with the same rule, so separator and enclosing
 * character must be set before the first line is split. Failures to open, write or convert are
 * raised as exceptions, while the end of a file and a text that is no amount come back as false.
 */
#include "app/converters/framework/TextDateien.h"

#include "app/converters/framework/VtlImportLines.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>

#include <algorithm>

TVtlTextReader::TVtlTextReader(const QString& datei, TTextKodierung kodierung) : fDatei(datei), fFile(datei), fKodierung(kodierung)
{
    if (!fFile.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(datei, fFile.errorString()));
}

bool TVtlTextReader::ReadLine(QString& text)
{
    if (fFile.atEnd())
        return false;
    QByteArray b = fFile.readLine();
    ++fZeile;
    // Takes off every trailing CR and LF, so "abc\r\r\n" gives "abc"; a CR inside the line stays
    // in the text.
    while (b.endsWith('\n') || b.endsWith('\r'))
        b.chop(1);
    if (fZeile == 1 && b.startsWith("\xEF\xBB\xBF")) {
        if (fKodierung == TTextKodierung::Ansi)
            throw EConvertError(QStringLiteral("%1 Zeile 1: Die Datei ist in UTF-8 gespeichert, erwartet ist Windows-1252").arg(fDatei));
        b.remove(0, 3);
    }
    if (fKodierung == TTextKodierung::Utf8) {
        QStringDecoder d(QStringDecoder::Utf8);
        text = d(b);
        if (d.hasError())
            throw EConvertError(QStringLiteral("%1 Zeile %2: Die Zeile ist nicht in UTF-8").arg(fDatei).arg(fZeile));
    } else {
        // Plain letters in UTF-16 carry a zero byte each, which is how such a file shows itself
        // here.
        if (b.contains('\0'))
            throw EConvertError(QStringLiteral("%1 Zeile %2: Die Zeile ist nicht in Windows-1252 (UTF-16?)").arg(fDatei).arg(fZeile));
        if (SiehtNachUtf8Aus(b))
            throw EConvertError(QStringLiteral("%1 Zeile %2: Die Zeile ist nicht in Windows-1252 (UTF-8?)").arg(fDatei).arg(fZeile));
        text = AnsiToStr(b);
    }
    return true;
}

bool TVtlTextReader::ReadChars(int n, QString& text)
{
    if (fFile.atEnd())
        return false;
    const QByteArray b = fFile.read(n);
    text = fKodierung == TTextKodierung::Utf8 ? QString::fromUtf8(b) : AnsiToStr(b);
    return true;
}

TVtlTextWriter::TVtlTextWriter(const QString& datei, bool ersetzen, TTextKodierung kodierung) : fDatei(datei), fFile(datei), fKodierung(kodierung)
{
    if (!fFile.open(ersetzen ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, fFile.errorString()));
}

TVtlTextWriter::~TVtlTextWriter()
{
    if (fFile.isOpen())
        fFile.close();
}

void TVtlTextWriter::Write(const QString& text)
{
    QByteArray b;
    if (fKodierung == TTextKodierung::Utf8) {
        b = text.toUtf8();
    } else {
        b = StrToAnsi(text);
        // A character outside Windows-1252 comes back as "?": refused rather than changed. Plain
        // ASCII, most lines, maps one to one and needs no look back.
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        // Converting back exposes replaced characters, and it happens before the write, so no part
        // of a refused text reaches the file. fZeile counts finished lines, hence the + 1 for the
        // one in progress.
        if (!ascii && AnsiToStr(b) != text)
            throw EConvertError(QStringLiteral("%1 Zeile %2: \"%3\" enthält Zeichen, die Windows-1252 nicht kennt").arg(fDatei).arg(fZeile + 1).arg(text.left(60)));
    }
    if (fFile.write(b) != b.size())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(fDatei, fFile.errorString()));
}

void TVtlTextWriter::WriteLine(const QString& text)
{
    Write(text + QStringLiteral("\r\n"));
    ++fZeile;
}

// QFile buffers, so a full disk may only show at this flush. The destructor closes without
// raising, so a caller that must know of a failure has to call this; a second call does nothing.
void TVtlTextWriter::Close()
{
    if (!fFile.isOpen())
        return;
    if (!fFile.flush())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(fDatei, fFile.errorString()));
    fFile.close();
}

// With ";" and a double quote, a;"b;c""d";e gives the three fields a, b;c"d and e. An empty line
// gives one empty field, and "a;" gives two.
QStringList CsvTeilen(const QString& zeile, QChar sep, QChar umschl, qsizetype hoechstens)
{
    QStringList r;
    QString feld;
    bool drin = false;
    for (qsizetype i = 0; i < zeile.size(); ++i) {
        if (hoechstens > 0 && r.size() == hoechstens)
            return r;
        const QChar c = zeile[i];
        if (!umschl.isNull() && c == umschl) {
            // Only inside an enclosed field does a pair stand for one character; outside, "" opens
            // and closes at once and leaves the field empty.
            if (drin && i + 1 < zeile.size() && zeile[i + 1] == umschl) {
                feld += c;
                ++i;
            } else {
                drin = !drin;
            }
        } else if (c == sep && !drin) {
            r << feld;
            feld.clear();
        } else {
            feld += c;
        }
    }
    // The last field has no separator after it and is added here. With a limit of 2, "a;b" still
    // needs this for b, but "a;b;" already has both fields and must not get a third.
    if (hoechstens <= 0 || r.size() < hoechstens)
        r << feld;
    return r;
}

QString TextEntquoten(QString t)
{
    if (t.startsWith(u'"'))
        t.remove(0, 1);
    if (t.endsWith(u'"'))
        t.chop(1);
    // Pairs must shrink first: "Fa. ""Nord""" ends as Fa. 'Nord', whereas the other order would
    // leave two apostrophes on each side.
    t.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    t.replace(u'"', u'\'');
    return t;
}

void TCSVHelper::AddHeader(const QString& zeile)
{
    fSpalten.clear();
    const QStringList namen = CsvTeilen(zeile, fSep, fUmschl);
    // Names are stored trimmed and in upper case, as GetField looks them up; of two columns with
    // the same name the later one counts.
    for (int i = 0; i < namen.size(); ++i)
        fSpalten.insert(namen[i].trimmed().toUpper(), i);
}

void TCSVHelper::AddDetail(const QString& zeile) { fFelder = CsvTeilen(zeile, fSep, fUmschl); }

void TCSVHelper::UseFile(const QString& datei)
{
    fReader = std::make_unique<TVtlTextReader>(datei);
    QString kopf;
    if (fReader->ReadLine(kopf))
        AddHeader(kopf);
}

// At the end of the file the fields of the last detail stay in place, so only the result tells
// that there is no new line.
bool TCSVHelper::NextLine(QString& zeile)
{
    if (!fReader || !fReader->ReadLine(zeile))
        return false;
    AddDetail(zeile);
    return true;
}

QString TCSVHelper::GetField(const QString& name, const QString& def) const
{
    const auto it = fSpalten.constFind(name.trimmed().toUpper());
    // A detail shorter than the header gives def for its missing columns, but a column that is
    // there and empty gives the empty text.
    if (it == fSpalten.cend() || *it >= fFelder.size())
        return def;
    return fFelder[*it];
}

bool DezimalKommaBetrag(const QString& text, Currency& wert)
{
    QString t = text.trimmed();
    // Points go before the comma becomes one: "1.234,56" turns into "1234.56", and "12.50" is read
    // as 1250.
    t.remove(u'.');
    t.replace(u',', u'.');
    if (t.isEmpty()) {
        wert = Currency();
        return true;
    }
    // More than four decimals would be cut silently: no amount.
    const qsizetype p = t.indexOf(u'.');
    // "1,2345" has 6 - 1 - 1 = 4 decimals and passes; "1,23456" has 5 and is refused with wert
    // untouched.
    if (p >= 0 && t.size() - p - 1 > 4)
        return false;
    return Currency::TryFromString(t, wert);
}

Currency TextZuBetrag(const QString& text, Currency standard)
{
    Currency c;
    // The test for empty text is needed because DezimalKommaBetrag accepts it as zero, which would
    // hide the default.
    return !text.trimmed().isEmpty() && DezimalKommaBetrag(text, c) ? c : standard;
}

TSaldoDiffBericht::TSaldoDiffBericht(const QString& datei, const QString& quelle) : fWriter(datei, true)
{
    fWriter.WriteLine(QStringList({QStringLiteral("KTONR"), quelle + QStringLiteral("-EB"), QStringLiteral("Qxr-EB"), QStringLiteral("EB-DIFF"),
                                   quelle + QStringLiteral("-Saldo"), QStringLiteral("Qxr-Saldo"), QString(), QStringLiteral("Saldo-DIFF")})
                          .join(u'\t'));
}

void TSaldoDiffBericht::Vergleichen(const QString& ktonr, Currency quelleEB, Currency quelleSaldo, Currency eb, Currency saldo)
{
    // Both pairs must match exactly; a difference is written as our value minus the source's, so
    // 100 against 120 shows as -20.
    if (eb == quelleEB && saldo == quelleSaldo)
        return;
    const auto text = [](Currency c) { return TVtlImportBaseLine::BetragText(c); };
    fWriter.WriteLine(QStringList({ktonr, text(quelleEB), text(eb), text(eb - quelleEB), text(quelleSaldo), text(saldo), text(saldo - quelleSaldo)})
                          .join(u'\t'));
}

QStringList TextZeilenLesen(const QString& datei)
{
    QStringList r;
    // A missing file counts as an empty list, but one that exists and cannot be opened still
    // raises in the reader.
    if (!QFileInfo::exists(datei))
        return r;
    TVtlTextReader l(datei);
    QString z;
    while (l.ReadLine(z))
        if (!z.trimmed().isEmpty())
            r << z.trimmed();
    return r;
}

void TextZeilenSchreiben(const QString& datei, const QStringList& zeilen)
{
    TVtlTextWriter w(datei, true);
    for (const QString& n : zeilen)
        w.WriteLine(n);
    // Closed explicitly so that a failed flush raises here instead of passing unnoticed in the
    // destructor.
    w.Close();
}
