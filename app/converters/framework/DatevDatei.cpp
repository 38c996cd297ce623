/*
 * Reads single values out of already split DATEV lines and checks the header line. KopfPruefen
 * supplies the year that Datum needs for dates written without one, so the header comes before the
 * bookings. Nothing is kept between calls; field numbers count from 1 throughout.
 */
#include "app/converters/framework/DatevDatei.h"

#include "app/converters/framework/TextDateien.h"

namespace DatevDatei {

QString Feld(const QStringList& felder, int n)
{
    if (n < 1 || n > felder.size())
        return {};
    QString v = felder[n - 1];
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2);
    v.replace(u'\t', QStringLiteral(", "));
    return v;
}

Currency Betrag(const QStringList& felder, int n)
{
    Currency c;
    if (!DezimalKommaBetrag(Feld(felder, n), c))
        return Currency();
    return c;
}

// On a refused header gueltig stays false and the other members keep their defaults, except
// abschluss, which is set before the check.
TKopf KopfPruefen(const QString& zeile)
{
    TKopf k;
    const QStringList f = CsvTeilen(zeile, u';', u'"');
    k.abschluss = zeile.contains(QStringLiteral("Abschlussbuchungen"));
    if (f.size() < 22 || Feld(f, 1) != QLatin1String("EXTF"))
        return k;
    k.gueltig = true;
    k.kategorie = Feld(f, 3).trimmed();
    k.waehrung = Feld(f, 22).trimmed();
    if (k.waehrung == QLatin1String("@"))
        k.waehrung.clear();
    k.jahr = Feld(f, 16).left(4).toInt();
    if (k.jahr == 0)
        k.jahr = Feld(f, 13).left(4).toInt();
    bool ok = false;
    k.kontolaenge = Feld(f, 14).trimmed().toInt(&ok);
    // A failed toInt leaves 0, so the default has to be put back.
    if (!ok)
        k.kontolaenge = 4;
    return k;
}

// The length decides the form: "512" is 5 December of jahr, and "050124" with jahr 2023 is 5
// January 2024. Parts that are no numbers become 0 and fail as day or month.
TDateTime Datum(const QString& text, int jahr)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    int tag = 0, monat = 0, j = jahr;
    bool ok = false;
    if (t.size() == 3) {
        tag = t.left(1).toInt();
        monat = t.mid(1, 2).toInt();
    } else if (t.size() == 4) {
        tag = t.left(2).toInt();
        monat = t.mid(2, 2).toInt();
    } else if (t.size() == 6) {
        tag = t.left(2).toInt();
        monat = t.mid(2, 2).toInt();
        const int yy = t.mid(4, 2).toInt(&ok);
        // Two digits of the year belong to the century of the header's year.
        if (ok)
            j = (jahr > 0 ? jahr / 100 * 100 : 2000) + yy;
    } else {
        tag = t.left(2).toInt();
        monat = t.mid(2, 2).toInt();
        const int yyyy = t.right(4).toInt(&ok);
        if (ok)
            j = yyyy;
    }
    TDateTime d;
    if (!TDateTime::TryEncodeDate(j, monat, tag, d))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(t));
    return d;
}

} // namespace DatevDatei
