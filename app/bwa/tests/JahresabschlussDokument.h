#pragma once
// The year-end document's tests: a workbook written cell by cell as a spreadsheet program would,
// and the document read back as its top-level blocks: a paragraph as its text ("--" for a page
// break), a table as "[rows x columns A1=text;B3=text]" of its non-empty cells, nested tables in
// the text of their cell; a part that is no well-formed XML ends the list with its error.

#include "app/balances/tests/XlsxLesen.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

#include "base/utils/CZahlenScope.h"

#include <xlsxwriter.h>

#include <functional>
#include <variant>
#include <vector>

namespace jahresabschluss {

struct TZahl {
    double wert;
    const char* format;
};
struct TDatum {
    int jahr, monat, tag;
};
using TWert = std::variant<const char*, TZahl, TDatum>;
struct TZellWert {
    int zeile, spalte; // from 1, as the cell references count
    TWert wert;
};
struct TBlatt {
    const char* name;
    std::vector<TZellWert> zellen;
};

inline void MappeSchreiben(const QString& datei, const std::vector<TBlatt>& blaetter)
{
    const TCZahlenScope cZahlen;
    lxw_workbook* wb = workbook_new(QFile::encodeName(datei).constData());
    for (const TBlatt& b : blaetter) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, b.name);
        for (const TZellWert& z : b.zellen) {
            const auto r = lxw_row_t(z.zeile - 1);
            const auto c = lxw_col_t(z.spalte - 1);
            if (const auto* t = std::get_if<const char*>(&z.wert))
                worksheet_write_string(ws, r, c, *t, nullptr);
            else if (const auto* n = std::get_if<TZahl>(&z.wert)) {
                lxw_format* f = workbook_add_format(wb);
                format_set_num_format(f, n->format);
                worksheet_write_number(ws, r, c, n->wert, f);
            } else {
                const TDatum& d = std::get<TDatum>(z.wert);
                lxw_format* f = workbook_add_format(wb);
                format_set_num_format(f, "dd.mm.yyyy");
                lxw_datetime dt {d.jahr, d.monat, d.tag, 0, 0, 0};
                worksheet_write_datetime(ws, r, c, &dt, f);
            }
        }
    }
    workbook_close(wb);
}

namespace detail {

inline QString absatz(QXmlStreamReader& x)
{
    QString s;
    while (!x.atEnd() && !(x.readNext() == QXmlStreamReader::EndElement && x.name() == u"p")) {
        if (!x.isStartElement())
            continue;
        if (x.name() == u"t")
            s += x.readElementText();
        else if (x.name() == u"br" && x.attributes().value(QStringLiteral("w:type")) == u"page")
            s += QStringLiteral("--");
    }
    return s;
}

inline QString tabelle(QXmlStreamReader& x);

inline QString zelle(QXmlStreamReader& x)
{
    QStringList teile;
    while (!x.atEnd() && !(x.readNext() == QXmlStreamReader::EndElement && x.name() == u"tc")) {
        if (!x.isStartElement())
            continue;
        const QString t = x.name() == u"p" ? absatz(x) : x.name() == u"tbl" ? tabelle(x) : QString();
        if (!t.isEmpty())
            teile << t;
    }
    return teile.join(u' ');
}

inline QString tabelle(QXmlStreamReader& x)
{
    int zeilen = 0, spalten = 0, spalte = 0;
    QStringList zellen;
    while (!x.atEnd() && !(x.readNext() == QXmlStreamReader::EndElement && x.name() == u"tbl")) {
        if (!x.isStartElement())
            continue;
        if (x.name() == u"tr") {
            ++zeilen;
            spalte = 0;
        } else if (x.name() == u"tc") {
            ++spalte;
            spalten = std::max(spalten, spalte);
            const QString t = zelle(x);
            if (!t.isEmpty())
                zellen << QStringLiteral("%1%2=%3").arg(QChar(u'A' + spalte - 1)).arg(zeilen).arg(t);
        }
    }
    return QStringLiteral("[%1x%2 %3]").arg(zeilen).arg(spalten).arg(zellen.join(u';'));
}

} // namespace detail

inline QStringList Bloecke(const QString& docx)
{
    QStringList b;
    QXmlStreamReader x(XlsxTeil(docx, "word/document.xml"));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"p")
            b << detail::absatz(x);
        else if (x.name() == u"tbl")
            b << detail::tabelle(x);
    }
    // A document the word processor could not read shows in the comparison.
    if (x.hasError())
        b << QStringLiteral("XML-Fehler: ") + x.errorString();
    return b;
}

} // namespace jahresabschluss
