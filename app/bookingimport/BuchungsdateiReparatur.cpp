/*
 * Turns three kinds of booking files into a copy beside the original for the import to read. Each
 * converter first tells by the file name whether the file is its own, then reads the lines up to
 * the first empty one, rebuilds them and writes the copy through a QSaveFile. datei changes only
 * after that copy is committed, so a false result leaves it naming the original. Amounts are
 * computed as whole ten-thousandths, which keeps sums and tax shares free of floating-point error.
 */
#include "app/bookingimport/BuchungsdateiReparatur.h"

#include "app/bookingimport/VtlBewImpLine.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <optional>

namespace BuchungsImport {

namespace {

// Amount in ten-thousandths; text that does not parse counts as 0, so the callers add up fields
// without checking them first.
int64_t zahl(const QString& text)
{
    Currency c;
    return Currency::TryFromString(text.trimmed(), c) ? c.Raw() : 0;
}

// Four decimals in their shortest form with a comma: 1200000 is "120", 125000 is "12,5".
QString kurz(int64_t roh)
{
    QString t = Currency::FromRaw(roh).ToString();
    return t.replace(u'.', u',');
}

// T × A ÷ N to the cent, half a cent away from zero (all in ten-thousandths).
int64_t anteil(int64_t t, int64_t a, int64_t n)
{
    if (n == 0)
        return 0;
    // The product of two 64-bit amounts can exceed 64 bits. With t 200000 (20.00), a 333300
    // (33.33) and n 1000000 (100.00) the quotient is 666.6 cents, which rounds to 667 and returns
    // as 66700 (6.67).
    const __int128 z = __int128(t) * a;
    const __int128 d = __int128(n) * 100;
    const bool negativ = (z < 0) != (d < 0);
    // Integer division cuts toward zero, so half the divisor is added to absolute values and the
    // sign is put back at the end.
    const __int128 az = z < 0 ? -z : z, ad = d < 0 ? -d : d;
    const __int128 cent = (2 * az + ad) / (2 * ad);
    return int64_t((negativ ? -cent : cent) * 100);
}

// The lines of a file up to its end or its first empty line, as read.
QStringList zeilenBisLeer(QFile& ein)
{
    QStringList zeilen;
    while (!ein.atEnd()) {
        QByteArray b = ein.readLine();
        while (b.endsWith('\n') || b.endsWith('\r'))
            b.chop(1);
        if (b.isEmpty())
            break;
        zeilen << AnsiToStr(b);
    }
    return zeilen;
}

// Fields at TABs; a double quote encloses a field that may hold TABs ("" stands for one quote).
QStringList tabFelder(const QString& zeile)
{
    // The result has at least one field, even for an empty line. Enclosing quotes are dropped, and
    // a quote left open draws the rest of the line, TABs included, into its field.
    QStringList felder;
    QString feld;
    bool inAnf = false;
    for (qsizetype i = 0; i < zeile.size(); ++i) {
        const QChar c = zeile[i];
        if (c == u'"') {
            if (inAnf && i + 1 < zeile.size() && zeile[i + 1] == u'"') {
                feld += u'"';
                ++i;
            } else
                inAnf = !inAnf;
        } else if (c == u'\t' && !inAnf) {
            felder << feld;
            feld.clear();
        } else
            feld += c;
    }
    felder << feld;
    return felder;
}

bool istDatum(const QString& t)
{
    const QStringList teile = t.trimmed().split(u'.');
    if (teile.size() != 3)
        return false;
    bool ok[3];
    TDateTime d;
    const int tag = teile[0].toInt(&ok[0]), monat = teile[1].toInt(&ok[1]), jahr = teile[2].toInt(&ok[2]);
    return ok[0] && ok[1] && ok[2] && TDateTime::TryEncodeDate(jahr, monat, tag, d);
}

// Only the last extension is replaced: a.b.txt gives a.b.IMP in the same folder.
QString impName(const QString& datei)
{
    const QFileInfo fi(datei);
    return fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".IMP");
}

// Writes the converted lines beside datei; true when the copy is complete.
bool impSchreiben(const QString& datei, const QStringList& zeilen)
{
    // The target is replaced only in commit, which also fails after an earlier write error; an
    // older copy therefore survives a failure.
    QSaveFile aus(impName(datei));
    if (!aus.open(QIODevice::WriteOnly))
        return false;
    for (const QString& z : zeilen)
        aus.write(StrToAnsi(z) + "\r\n");
    return aus.commit();
}

} // namespace

bool KonvertiereQxrBuchungen(QString& datei, QString& fehler)
{
    if (!QFileInfo(datei).fileName().contains(QStringLiteral("Qxr_Buchungen")))
        return false;
    QFile ein(datei);
    if (!ein.open(QIODevice::ReadOnly))
        return false;
    const QStringList zeilen = zeilenBisLeer(ein);
    ein.close();
    if (zeilen.isEmpty() || !zeilen.front().startsWith(QStringLiteral("J\t0")))
        return false;
    QStringList aus;
    for (qsizetype n = 0; n < zeilen.size(); ++n) {
        QStringList f = tabFelder(zeilen[n]);
        // Tested on each line before it is changed: a single line of this form leaves the whole
        // file unconverted, without a message.
        if (f.size() >= 40 && (f[35].trimmed().isEmpty() || istDatum(f[35])))
            return false; // the current layout already
        if (f.size() <= 40 || f.size() <= 11) {
            fehler = QStringLiteral("%1 Zeile %2: die Zeile hat kein Feld 41 für den Inhalt von Feld 36").arg(QFileInfo(datei).fileName()).arg(n + 1);
            return false;
        }
        f[40] = f[35];
        f[35].clear();
        // Indexes count from 0, so f[9] is field 10 and f[11] is field 12. Net 1000000 and tax
        // 200000 give a gross of 1200000, that is 120.
        const int64_t summe = zahl(f[9]) + zahl(f[11]);
        f[9] = Currency::FromRaw(summe).ToString(2).replace(u'.', u',');
        // A quoted field's TAB would shift every field after it in the plain TAB layout.
        for (QString& feld : f)
            feld.replace(u'\t', u' ');
        aus << f.join(u'\t');
    }
    if (!impSchreiben(datei, aus))
        return false;
    datei = impName(datei);
    return true;
}

// Every line must begin with J, otherwise the file stays as it is. The copy is written and the
// result is true even when no line needed the exchange.
bool TauscheSollHabenSplitCSV(QString& datei, QString& fehler)
{
    if (QFileInfo(datei).suffix().toUpper() != QLatin1String("CSV"))
        return false;
    QFile ein(datei);
    if (!ein.open(QIODevice::ReadOnly))
        return false;
    const QStringList zeilen = zeilenBisLeer(ein);
    ein.close();
    using F = TVtlBewImpLine;
    QStringList aus;
    // The line before as it was written, after any exchange of its own, so a run of split lines is
    // compared with corrected sides.
    std::optional<TVtlBewImpLine> vorher;
    try {
        for (const QString& z : zeilen) {
            if (!z.startsWith(u'J'))
                return false;
            // Padding makes every index below AnzahlFelder valid; further fields stay in teile and
            // are written back unchanged.
            QStringList teile = z.split(u';');
            while (teile.size() < F::AnzahlFelder)
                teile << QString();
            TVtlBewImpLine l;
            for (int i = 0; i < F::AnzahlFelder; ++i)
                l.Felder[size_t(i)] = teile[i];
            if (vorher) {
                const QString s = l.Wert(F::Soll_Konto).trimmed(), h = l.Wert(F::Haben_Konto).trimmed();
                const QString vs = vorher->Wert(F::Soll_Konto).trimmed(), vh = vorher->Wert(F::Haben_Konto).trimmed();
                if (s != vs && h != vh && l.Wert(F::Lfnd_Nr).trimmed() == vorher->Wert(F::Lfnd_Nr).trimmed() && (h == vs || s == vh)) {
                    const QString soll = l.Wert(F::Soll_Konto);
                    l.Setze(F::Soll_Konto, l.Wert(F::Haben_Konto));
                    l.Setze(F::Haben_Konto, soll);
                    // A blank amount stays blank instead of turning into a zero.
                    for (F::Feld b : {F::Brutto, F::Brutto_Inland, F::Mwst, F::Mwst_Inland, F::Skonto, F::Skonto_Inland, F::Skontotoleranz,
                                      F::Skontotoleranz_Inland})
                        if (!l.Wert(b).trimmed().isEmpty())
                            l.SetzeBetrag(b, -l.Betrag(b));
                }
            }
            for (int i = 0; i < F::AnzahlFelder; ++i)
                teile[i] = l.Felder[size_t(i)];
            aus << teile.join(u';');
            vorher = l;
        }
    } catch (const Exception& e) {
        fehler = e.Message();
        return false;
    }
    if (aus.isEmpty() || !impSchreiben(datei, aus))
        return false;
    datei = impName(datei);
    return true;
}

bool KonvertiereS8Datei(QString& datei)
{
    if (QFileInfo(datei).fileName().toUpper() != QLatin1String("S8.TXT"))
        return false;
    QFile ein(datei);
    if (!ein.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo fi(datei);
    const QString ziel = fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".IMP");
    QSaveFile aus(ziel);
    if (!aus.open(QIODevice::WriteOnly))
        return false;
    int32_t zaehler = 0;
    // State of the current voucher across its lines: n and t are its net and tax, rn and rt what
    // is left of them to share out, p the tax rate.
    int64_t n = 0, t = 0, rn = 0, rt = 0, p = 0;
    for (const QString& z : zeilenBisLeer(ein)) {
        // Columns count from 1; a line too short for a field gives an empty text.
        auto feld = [&z](int pos, int len) { return z.mid(pos - 1, len); };
        const bool kopf = feld(59, 1) == QLatin1String("F");
        QString erstes = feld(180, 10).trimmed(), zweites = feld(191, 10).trimmed();
        const int64_t g = zahl(feld(202, 17));
        const int64_t steuer = zahl(feld(303, 17));
        const int64_t prozent = zahl(feld(301, 2));
        int64_t a = 0, q = 0;
        if (kopf && zweites.isEmpty()) {
            // The voucher's head: its totals share out over the lines that follow.
            ++zaehler;
            t = steuer;
            n = g - t;
            rn = n;
            rt = t;
            p = prozent;
            continue;
        }
        // An F line that also fills the second account field is a voucher of its own: it is
        // written with its own tax and leaves no rest.
        if (kopf) {
            ++zaehler;
            a = g - steuer;
            q = steuer;
            p = prozent;
            t = steuer;
            n = a;
            rn = 0;
            rt = 0;
        } else {
            a = g;
            // When the head has no tax, each line brings its own tax and rate.
            if (t == 0) {
                q = steuer;
                p = prozent;
            } else {
                // The line that uses up the net takes the remaining tax, so the shares add up
                // exactly. Net 100.00 with tax 20.00 over 33.33, 33.33 and 33.34 gives 6.67, 6.67
                // and the rest of 6.66; rounding the last one too would make 20.01.
                rn -= a;
                if (rn == 0)
                    q = rt;
                else {
                    q = anteil(t, a, n);
                    rt -= q;
                }
            }
        }
        // With S in column 201 the first account is the debit side; otherwise the two change
        // places.
        if (feld(201, 1) != QLatin1String("S"))
            std::swap(erstes, zweites);
        using F = TVtlBewImpLine;
        TVtlBewImpLine l;
        l.Setze(F::Satzart, QStringLiteral("J"));
        l.Setze(F::Lfnd_Nr, QString::number(zaehler));
        // The file holds year, month and day without separators: 20240315 from column 135 becomes
        // 15.03.2024.
        l.Setze(F::Belegdatum, feld(141, 2) + u'.' + feld(139, 2) + u'.' + feld(135, 4));
        l.Setze(F::Belegart, feld(83, 8).trimmed());
        l.Setze(F::Belegnummer, feld(97, 3).trimmed());
        l.Setze(F::Waehrung, feld(219, 3).trimmed());
        // a is net in every branch, so the gross is a plus the tax share.
        l.Setze(F::Brutto, kurz(a + q));
        l.Setze(F::Mwst, kurz(q));
        l.Setze(F::Mwst_Prozent, kurz(p));
        l.Setze(F::Buchungstext, feld(265, 35).trimmed());
        l.Setze(F::Soll_Konto, erstes);
        l.Setze(F::Haben_Konto, zweites);
        l.Setze(F::Kore_Zeilen, QStringLiteral("S"));
        aus.write(StrToAnsi(l.AsString()) + "\r\n");
    }
    ein.close();
    if (!aus.commit())
        return false;
    datei = ziel;
    return true;
}

} // namespace BuchungsImport
