#include "app/bookingimport/BuchungsdateiReparatur.h"

#include "app/bookingimport/VtlBewImpLine.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace BuchungsImport {

namespace {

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
    const __int128 z = __int128(t) * a;
    const __int128 d = __int128(n) * 100;
    const bool negativ = (z < 0) != (d < 0);
    const __int128 az = z < 0 ? -z : z, ad = d < 0 ? -d : d;
    const __int128 cent = (2 * az + ad) / (2 * ad);
    return int64_t((negativ ? -cent : cent) * 100);
}

} // namespace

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
    int64_t n = 0, t = 0, rn = 0, rt = 0, p = 0;
    while (!ein.atEnd()) {
        QByteArray b = ein.readLine();
        while (b.endsWith('\n') || b.endsWith('\r'))
            b.chop(1);
        if (b.isEmpty())
            break;
        const QString z = AnsiToStr(b);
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
            if (t == 0) {
                q = steuer;
                p = prozent;
            } else {
                rn -= a;
                if (rn == 0)
                    q = rt;
                else {
                    q = anteil(t, a, n);
                    rt -= q;
                }
            }
        }
        if (feld(201, 1) != QLatin1String("S"))
            std::swap(erstes, zweites);
        using F = TVtlBewImpLine;
        TVtlBewImpLine l;
        l.Setze(F::Satzart, QStringLiteral("J"));
        l.Setze(F::Lfnd_Nr, QString::number(zaehler));
        l.Setze(F::Belegdatum, feld(141, 2) + u'.' + feld(139, 2) + u'.' + feld(135, 4));
        l.Setze(F::Belegart, feld(83, 8).trimmed());
        l.Setze(F::Belegnummer, feld(97, 3).trimmed());
        l.Setze(F::Waehrung, feld(219, 3).trimmed());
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
