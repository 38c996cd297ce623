#include "app/converters/MappeText.h"

#include "app/extendedstructures/OfficePaket.h"
#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

#include <map>

namespace MappeText {

namespace {

QByteArray teil(const QString& datei, const char* name)
{
    std::optional<QByteArray> t = OfficePaket::Teil(datei, name);
    if (!t)
        throw EReadError(QStringLiteral("Die Arbeitsmappe \"%1\" kann nicht gelesen werden (%2).").arg(datei, QString::fromLatin1(name)));
    return *std::move(t);
}

// The 0-based column of a cell reference such as "AB12".
int spalte(const QString& bezug)
{
    int s = 0;
    for (const QChar c : bezug) {
        if (c < u'A' || c > u'Z')
            break;
        s = s * 26 + (c.unicode() - u'A' + 1);
    }
    return s - 1;
}

QString feld(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    if (t.contains(u';') || t.contains(u'"'))
        t = u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return t;
}

} // namespace

QStringList ErstesBlattAlsText(const QString& datei)
{
    // The first sheet of the workbook and the part it is stored in.
    QHash<QString, QString> ziele;
    {
        QXmlStreamReader x(teil(datei, "xl/_rels/workbook.xml.rels"));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
                ziele.insert(x.attributes().value(QStringLiteral("Id")).toString(), x.attributes().value(QStringLiteral("Target")).toString());
        OfficePaket::MappeLesbar(x, datei);
    }
    QString blatt;
    {
        QXmlStreamReader x(teil(datei, "xl/workbook.xml"));
        while (!x.atEnd() && blatt.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
                blatt = ziele.value(x.attributes().value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), QStringLiteral("id")).toString());
        OfficePaket::MappeLesbar(x, datei);
    }
    if (blatt.isEmpty())
        throw EReadError(QStringLiteral("Die Arbeitsmappe \"%1\" hat kein Tabellenblatt.").arg(datei));
    blatt = blatt.startsWith(u'/') ? blatt.mid(1) : QStringLiteral("xl/") + blatt;
    QStringList gemeinsam;
    if (std::optional<QByteArray> t = OfficePaket::Teil(datei, "xl/sharedStrings.xml")) {
        QXmlStreamReader x(*t);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                gemeinsam << OfficePaket::MappenText(x);
        OfficePaket::MappeLesbar(x, datei);
    }
    std::map<int, std::map<int, QString>> zeilen;
    QXmlStreamReader r(teil(datei, blatt.toUtf8().constData()));
    int zeile = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"row")
            zeile = r.attributes().value(QStringLiteral("r")).toInt();
        if (!r.isStartElement() || r.name() != u"c")
            continue;
        const QString bezug = r.attributes().value(QStringLiteral("r")).toString();
        const QString typ = r.attributes().value(QStringLiteral("t")).toString();
        QString wert, text;
        while (r.readNextStartElement()) {
            if (r.name() == u"v")
                wert = r.readElementText();
            else if (r.name() == u"is")
                text = OfficePaket::MappenText(r);
            else
                r.skipCurrentElement();
        }
        if (typ == u"s")
            text = gemeinsam.value(wert.toInt());
        else if (typ != u"inlineStr") {
            text = wert;
            bool zahl = false;
            const double d = wert.toDouble(&zahl);
            if (typ.isEmpty() && zahl && d == double(qint64(d)))
                text = QString::number(qint64(d));
        }
        zeilen[zeile][spalte(bezug)] = text;
    }
    OfficePaket::MappeLesbar(r, datei);
    QStringList r2;
    for (const auto& [nr, zellen] : zeilen) {
        QStringList f;
        for (const auto& [s, t] : zellen) {
            while (f.size() < s)
                f << QString();
            f << feld(t);
        }
        r2 << f.join(u';');
    }
    return r2;
}

} // namespace MappeText
