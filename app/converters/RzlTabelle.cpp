/*
 * Loads a delimited list whole in the constructor, which maps the header names to column positions
 * and keeps each non-blank record with its line number. Zeile() then selects the current record,
 * and the call operator finds a field through spalte() and falls back to the default. Betrag()
 * builds on that operator, while the two date functions convert a text handed to them and use the
 * current record only for the line number in their messages. A text that cannot be converted
 * throws EConvertError.
 */
#include "app/converters/RzlTabelle.h"

#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

namespace RzlListe {

QString rzlKonto(const QString& k) { return k.size() > 3 ? k : k.rightJustified(4, u'0'); }

bool kurz(const QString& k) { return k.size() <= 4; }

QString ohneNullKonto(const QString& k) { return k == QLatin1String("0000") ? QString() : k; }

TRzlTabelle::TRzlTabelle(const QString& datei, QChar sep, int kopfZeile, const std::function<QString(const QString&)>& kopf) : fDatei(datei)
{
    TVtlTextReader r(datei);
    QString z;
    int nr = 0;
    while (r.ReadLine(z)) {
        ++nr;
        if (nr < kopfZeile)
            continue;
        if (nr == kopfZeile) {
            const QStringList k = CsvTeilen(kopf ? kopf(z) : z, sep);
            // Names are stored trimmed and in lower case, so spalte() matches without regard to
            // case. When a name occurs twice, the later column replaces the earlier one.
            for (int i = 0; i < k.size(); ++i)
                fSpalten.insert(k[i].trimmed().toLower(), i);
            continue;
        }
        if (z.trimmed().isEmpty())
            continue;
        fZeilen.push_back({nr, CsvTeilen(z, sep)});
    }
}

QString TRzlTabelle::Datei() const { return QFileInfo(fDatei).fileName(); }

int TRzlTabelle::spalte(const char* name) const
{
    // The stored text is compared as well, because the same address may later hold another name. A
    // missing column is remembered too, as -1.
    if (const auto it = fNamen.find(name); it != fNamen.end() && it->second.second == name)
        return it->second.first;
    const auto it = fSpalten.constFind(QString::fromUtf8(name).toLower());
    const int i = it == fSpalten.constEnd() ? -1 : *it;
    fNamen[name] = {i, std::string(name)};
    return i;
}

QString TRzlTabelle::operator()(const char* name, const char* def) const
{
    const int i = spalte(name);
    // A record may have fewer fields than the header; its absent fields count as empty.
    if (i < 0 || i >= fZeilen[fAkt].second.size())
        return QString::fromUtf8(def);
    const QString w = fZeilen[fAkt].second[i].trimmed();
    return w.isEmpty() ? QString::fromUtf8(def) : w;
}

Currency TRzlTabelle::Betrag(const char* name, bool ohneLeer) const
{
    QString t = (*this)(name);
    if (ohneLeer)
        t.remove(u' ');
    Currency c;
    if (t.isEmpty())
        return c;
    if (!DezimalKommaBetrag(t, c))
        throw EConvertError(QStringLiteral("%1 Zeile %2 Spalte \"%3\": \"%4\" ist kein gültiger Betrag")
                                .arg(Datei()).arg(ZeilenNr()).arg(QString::fromUtf8(name), t));
    return c;
}

TDateTime TRzlTabelle::Datum(const QString& t) const
{
    const QDate d = DatumTMJ(t);
    if (!d.isValid())
        throw EConvertError(QStringLiteral("%1 Zeile %2: \"%3\" ist kein gültiges Datum").arg(Datei()).arg(ZeilenNr()).arg(t));
    return TDateTime::FromDate(d);
}

TDateTime TRzlTabelle::DatumTTMMJJ(const QString& t) const
{
    bool ziffern = t.size() == 6;
    for (QChar c : t)
        ziffern = ziffern && c.isDigit();
    QDate d;
    if (ziffern) {
        int jahr = 2000 + t.mid(4, 2).toInt();
        // In 2024, year 44 stays 2044, while 45 gives 2045, beyond the limit, and becomes 1945.
        if (jahr > QDate::currentDate().year() + 20)
            jahr -= 100;
        d = QDate(jahr, t.mid(2, 2).toInt(), t.left(2).toInt());
    }
    if (!d.isValid())
        throw EConvertError(QStringLiteral("%1 Zeile %2: \"%3\" ist kein gültiges Datum (TTMMJJ)").arg(Datei()).arg(ZeilenNr()).arg(t));
    return TDateTime::FromDate(d);
}

} // namespace RzlListe
