/*
 * Finds a cell by pattern in the raw text of sheet1.xml, takes its style index, then walks
 * styles.xml once and collects fonts, fills, borders and cell styles in file order. The position
 * in each list is the id that the file's references use, so an entry is added for each element,
 * even an empty one. Only after the walk are the ids resolved and copied into the result, which
 * stays at its defaults where an id has no entry.
 */
#pragma once
// The format of one cell of a written .xlsx file as the spreadsheet reads it: its fill, its four
// borders and its font, looked up through the cell's style in the workbook's styles.

#include "app/balances/tests/XlsxLesen.h"

#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

#include <array>
#include <vector>

struct XlsxRand {
    QString art, farbe; // "thin", "FF0000FF"; empty without a border
    bool operator==(const XlsxRand&) const = default;
};

struct XlsxZellFormat {
    bool gefunden = false;
    QString fuellung; // the solid fill's colour, empty without a fill
    QMap<QString, XlsxRand> rand; // "left", "right", "top", "bottom"
    QString fontName, fontFarbe;
    double fontGroesse = 0;
    bool fett = false, kursiv = false, unter = false, durch = false;
};

// The format of the cell "C5" (empty and not found when the sheet has no such cell).
inline XlsxZellFormat XlsxFormat(const QString& datei, const QString& zelle)
{
    XlsxZellFormat r;
    // The closing quote after the reference keeps "C5" from matching "C50"; the style is seen only
    // when it directly follows the reference.
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"(?: s=\"(\\d+)\")?").arg(zelle));
    const auto m = re.match(XlsxTeil(datei, "xl/worksheets/sheet1.xml"));
    if (!m.hasMatch())
        return r;
    r.gefunden = true;
    // A cell without a style attribute uses style 0, the first entry of cellXfs.
    const int stil = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();

    struct Font {
        QString name, farbe;
        double groesse = 0;
        bool fett = false, kursiv = false, unter = false, durch = false;
    };
    std::vector<Font> fonts;
    std::vector<QString> fuellungen;
    std::vector<QMap<QString, XlsxRand>> raender;
    // For example, s="3" with xfs[3] = {1, 2, 0} means fonts[1], fuellungen[2] and raender[0].
    std::vector<std::array<int, 3>> xfs; // font, fill, border
    QXmlStreamReader x(XlsxTeil(datei, "xl/styles.xml"));
    QString bereich, seite;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString n = x.name().toString();
        const auto a = x.attributes();
        // cellStyleXfs is tracked only so that its xf elements are not counted: cell style indexes
        // refer to cellXfs alone. The section also tells a font's color from a border's.
        if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs")
            bereich = n;
        else if (bereich == u"fonts" && n == u"font")
            fonts.emplace_back();
        else if (bereich == u"fonts" && !fonts.empty()) {
            Font& f = fonts.back();
            if (n == u"b")
                f.fett = true;
            else if (n == u"i")
                f.kursiv = true;
            else if (n == u"u")
                f.unter = true;
            else if (n == u"strike")
                f.durch = true;
            else if (n == u"sz")
                f.groesse = a.value(QLatin1String("val")).toDouble();
            else if (n == u"name")
                f.name = a.value(QLatin1String("val")).toString();
            else if (n == u"color")
                f.farbe = a.value(QLatin1String("rgb")).toString();
        } else if (bereich == u"fills" && n == u"fill")
            fuellungen.emplace_back();
        else if (bereich == u"fills" && n == u"fgColor" && !fuellungen.empty())
            fuellungen.back() = a.value(QLatin1String("rgb")).toString();
        else if (bereich == u"borders" && n == u"border")
            raender.emplace_back();
        else if (bereich == u"borders" && !raender.empty() && (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")) {
            // The colour is a child element of its side, so the side is remembered until that
            // element arrives.
            seite = n;
            if (a.hasAttribute(QLatin1String("style")))
                raender.back()[seite].art = a.value(QLatin1String("style")).toString();
        } else if (bereich == u"borders" && n == u"color" && !raender.empty() && !seite.isEmpty())
            raender.back()[seite].farbe = a.value(QLatin1String("rgb")).toString();
        else if (bereich == u"cellXfs" && n == u"xf")
            xfs.push_back({a.value(QLatin1String("fontId")).toInt(), a.value(QLatin1String("fillId")).toInt(), a.value(QLatin1String("borderId")).toInt()});
    }
    // The cell still counts as found here, but its format stays at the defaults.
    if (size_t(stil) >= xfs.size())
        return r;
    const auto [font, fill, border] = xfs[size_t(stil)];
    if (size_t(fill) < fuellungen.size())
        r.fuellung = fuellungen[size_t(fill)];
    // A side that has a colour but no style draws no line, so it is left out of the result.
    if (size_t(border) < raender.size())
        for (auto it = raender[size_t(border)].begin(); it != raender[size_t(border)].end(); ++it)
            if (!it->art.isEmpty())
                r.rand.insert(it.key(), it.value());
    if (size_t(font) < fonts.size()) {
        const Font& f = fonts[size_t(font)];
        r.fontName = f.name;
        r.fontFarbe = f.farbe;
        r.fontGroesse = f.groesse;
        r.fett = f.fett;
        r.kursiv = f.kursiv;
        r.unter = f.unter;
        r.durch = f.durch;
    }
    return r;
}
