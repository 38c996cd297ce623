/*
 * Reads the first sheet of a workbook in two separate ways, one for each file format. For .xlsx
 * the relationships lead to the part holding the sheet, the shared texts are loaded because cells
 * refer to them by index, and the cells are gathered by row and column before being joined into
 * lines. For .xls FreeXL opens the file and the whole grid is walked cell by cell, giving lists of
 * texts without separators or quoting. Neither way keeps state between calls, and failures to read
 * are raised as EReadError.
 */
#include "app/converters/MappeText.h"

#include "app/extendedstructures/OfficePaket.h"
#include "base/utils/Rtl.h"
#include "base/utils/NumberSeparators.h"

#include <freexl.h>

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QXmlStreamReader>

#include <QtCore/QScopeGuard>

#include <cmath>
#include <map>

namespace MappeText {

namespace {

// For parts a workbook cannot do without: a missing one raises an error naming file and part. The
// shared texts are optional and are therefore fetched without this helper.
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
    // The letters are digits of base 26 running from 1 to 26: in "AB12", A gives 1, B gives 1 * 26
    // + 2 = 28, the digit 1 ends the loop, and the result is 27. A reference without leading
    // capitals gives -1.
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
    // The pair has to go first; replaced singly, its two characters would leave two blanks instead
    // of one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    // The quotes inside are doubled before the outer ones are added, so a;"b" becomes "a;""b""".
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
        // atEnd() is also true after an XML error, so the loop ends the same way for a damaged
        // part as for a complete one. The reader is therefore handed on for checking after the
        // loop.
        OfficePaket::MappeLesbar(x, datei);
    }
    QString blatt;
    {
        QXmlStreamReader x(teil(datei, "xl/workbook.xml"));
        // Stops at the first sheet whose relationship has a target; an entry with an unknown id is
        // passed over.
        while (!x.atEnd() && blatt.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
                blatt = ziele.value(x.attributes().value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), QStringLiteral("id")).toString());
        OfficePaket::MappeLesbar(x, datei);
    }
    if (blatt.isEmpty())
        throw EReadError(QStringLiteral("Die Arbeitsmappe \"%1\" hat kein Tabellenblatt.").arg(datei));
    // A target with a leading slash counts from the root of the package, any other from "xl/":
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    blatt = blatt.startsWith(u'/') ? blatt.mid(1) : QStringLiteral("xl/") + blatt;
    QStringList gemeinsam;
    // Cells name a shared text by its position, so every "si" element must add exactly one entry,
    // even an empty one; otherwise all later texts would shift.
    if (std::optional<QByteArray> t = OfficePaket::Teil(datei, "xl/sharedStrings.xml")) {
        QXmlStreamReader x(*t);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                gemeinsam << OfficePaket::MappenText(x);
        OfficePaket::MappeLesbar(x, datei);
    }
    // Sorted by row and then column, so the output does not depend on the order in which the cells
    // are stored.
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
        // Each child of the cell has to be consumed completely, including those not needed such as
        // a formula; otherwise the loop would end at the child's end tag and miss the value after
        // it.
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
            // Applies only to cells without a type: "5.0" becomes "5" and "1E3" becomes "1000",
            // while "2.5" stays as stored. Text that looks like a number, such as "007", carries a
            // type and is kept.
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
            // Cells left out of the file are filled up to keep the columns in place: values in A
            // and D give "a;;;d". Rows left out are not filled, so a line's position need not be
            // its row number.
            while (f.size() < s)
                f << QString();
            f << feld(t);
        }
        r2 << f.join(u';');
    }
    return r2;
}

} // namespace MappeText

namespace MappeText {

namespace {

// A number as a user of this program types it: decimal separator of the program, no grouping.
QString zahlText(double d)
{
    if (d == double(qint64(d)) && std::abs(d) < 1e15)
        return QString::number(qint64(d));
    // Ten decimals hide binary rounding noise, so 0.1 + 0.2 gives 0.3. The zeros are cut while the
    // point is still there, which protects those of the whole part.
    QString t = QString::number(d, 'f', 10);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t.replace(u'.', NumberDecimalSeparator());
}

// FreeXL gives dates as "YYYY-MM-DD" and date-times as "YYYY-MM-DD HH:MM:SS".
QString datumText(const QString& t)
{
    // Only the first ten characters are rearranged: "2024-03-05 10:30:00" becomes "05.03.2024
    // 10:30:00". Text that does not start with a valid date is returned unchanged.
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return t;
    return d.toString(QStringLiteral("dd.MM.yyyy")) + t.mid(10);
}

} // namespace

QList<QStringList> XlsErstesBlatt(const QString& datei)
{
    const auto fehler = [&datei](const QString& was) {
        return EReadError(QStringLiteral("Die Arbeitsmappe \"%1\" kann nicht gelesen werden (%2).").arg(datei, was));
    };
    if (!QFile::exists(datei))
        throw fehler(QStringLiteral("Datei nicht gefunden"));
    const void* h = nullptr;
    if (const int rc = freexl_open(QFile::encodeName(datei).constData(), &h); rc != FREEXL_OK || !h)
        throw fehler(QStringLiteral("kein Excel-Format, Fehler %1").arg(rc));
    // Closes the handle on every way out from here, including the exceptions below.
    const auto schliessen = qScopeGuard([h] { freexl_close(h); });
    unsigned int blaetter = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &blaetter) != FREEXL_OK || blaetter == 0)
        throw EReadError(QStringLiteral("Die Arbeitsmappe \"%1\" hat kein Tabellenblatt.").arg(datei));
    // FreeXL takes the dimensions and the cells from the active sheet, so it must be selected
    // before either is asked for.
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK)
        throw fehler(QStringLiteral("erstes Tabellenblatt"));
    unsigned int zeilen = 0;
    unsigned short spalten = 0;
    if (freexl_worksheet_dimensions(h, &zeilen, &spalten) != FREEXL_OK)
        throw fehler(QStringLiteral("Größe des Tabellenblatts"));
    QList<QStringList> r;
    for (unsigned int z = 0; z < zeilen; ++z) {
        QStringList f;
        for (unsigned short sp = 0; sp < spalten; ++sp) {
            FreeXL_CellValue c;
            // An unreadable cell becomes an empty one, which keeps the cells after it in their
            // columns.
            if (freexl_get_cell_value(h, z, sp, &c) != FREEXL_OK) {
                f << QString();
                continue;
            }
            switch (c.type) {
            case FREEXL_CELL_INT:
                f << QString::number(c.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                f << zahlText(c.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                f << QString::fromUtf8(c.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                f << datumText(QString::fromUtf8(c.value.text_value));
                break;
            case FREEXL_CELL_TIME:
                f << QString::fromUtf8(c.value.text_value);
                break;
            default:
                f << QString();
            }
        }
        // trailing empty cells of a row say nothing
        while (!f.isEmpty() && f.last().isEmpty())
            f.removeLast();
        // An empty row is added too, so the index in r is the row's index in the sheet. The rows
        // can differ in length, and a caller must check the size before taking a column.
        r << f;
    }
    return r;
}

} // namespace MappeText
