// The Word export of an extended structure: the print list written as a .docx package (document,
// styles, header and footer parts) without any office program, one table row per print row.

#include "app/extendedstructures/ErwGliederungExport.h"
#include "app/extendedstructures/OfficePaket.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamWriter>


#include <cmath>

namespace {

// Elements and attributes are written by namespace URI, not by prefix. Each part has to bind the
// prefix with writeNamespace before its root element; otherwise QXmlStreamWriter makes up a prefix
// of its own.
const QString W = OfficePaket::WordNs();
const QString R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Word measures in twentieths of a point: 1440 to the inch, or 566.9 to the centimetre, taken as
// 567. So 21.0 cm becomes 11907, 29.7 cm becomes 16840 and 0.01 cm becomes 6. Negative lengths
// work as well: -1 cm gives -567.
int twips(double cm) { return int(std::lround(cm * 567.0)); }
double cmVonCurrency(Currency c) { return double(c.Raw()) / double(Currency::Scale); }

// One paragraph style. It is filled by position in stile(), so the order of the members matters.
// An empty `basis` marks the root style, which alone receives font, line spacing and default
// alignment; every other style writes only what differs from its base.
struct TStil {
    QString id, basis;
    double groesse = 0;  // points; 0 keeps the base's
    bool fett = false, kursiv = false;
    QString ausrichtung; // "", "right", "center"
    // Space after the paragraph and left indent, both in centimetres; 0 writes nothing and leaves
    // the inherited value.
    double nachCm = 0, einzugCm = 0;
};

// Builds the complete style sheet: one root, the general styles derived from it, a family of nine
// styles per kind of row, and the styles of head, foot and column headings. StarteWordExport
// addresses them by id, so an id changed here must be changed there too, or Word falls back to its
// default paragraph format.
std::vector<TStil> stile(bool einruecken)
{
    std::vector<TStil> s = {
        {QStringLiteral("Veltara_Basis"), QString(), 8},
        {QStringLiteral("Veltara_Texte"), QStringLiteral("Veltara_Basis")},
        {QStringLiteral("Veltara_Betraege"), QStringLiteral("Veltara_Basis"), 0, false, false, QStringLiteral("right")},
        {QStringLiteral("Veltara_Uebersch"), QStringLiteral("Veltara_Texte")},
        {QStringLiteral("Veltara_SummenBez"), QStringLiteral("Veltara_Texte")},
        {QStringLiteral("Veltara_Summen"), QStringLiteral("Veltara_Betraege")},
        {QStringLiteral("Veltara_DatenBez"), QStringLiteral("Veltara_Texte")},
    };
    // Font size and following space of the nine heading levels, read at position l - 1; both
    // arrays must cover each pass of the loop below.
    static const double groessen[] = {12, 11, 10, 10, 9, 9, 9, 9, 9};
    static const double nach[] = {0.28, 0.24, 0.21, 0.18, 0.15, 0.12, 0.10, 0.08, 0.06};
    for (int l = 1; l <= 9; ++l) {
        // Levels 1 and 2 start at the margin, and each further level moves in by 0.25 cm: level 3
        // by 0.25, level 9 by 1.75.
        const double einzug = einruecken && l >= 2 ? (l - 2) * 0.25 : 0;
        const QString n = QString::number(l);
        // Level 4, for example, gets 10 points, bold and italic, 0.18 cm after the paragraph and,
        // when indenting, 0.5 cm on the left. From level 6 on the headings are no longer bold.
        s.push_back({QStringLiteral("Veltara_Uebersch_") + n, QStringLiteral("Veltara_Uebersch"), groessen[l - 1], l <= 5, true, QString(),
                     nach[l - 1], einzug});
        s.push_back({QStringLiteral("Veltara_SummenBez_") + n, QStringLiteral("Veltara_SummenBez"), 9, true, true, QString(), 0, einzug});
        // The nine styles for sums are alike except for the name; having one per level lets a
        // template format each level differently.
        s.push_back({QStringLiteral("Veltara_Summen_") + n, QStringLiteral("Veltara_Summen"), 9});
        s.push_back({QStringLiteral("Veltara_DatenBez_") + n, QStringLiteral("Veltara_DatenBez"), 0, false, false, QString(), 0, einzug});
    }
    s.push_back({QStringLiteral("Veltara_Daten_Betraege"), QStringLiteral("Veltara_Betraege"), 9});
    s.push_back({QStringLiteral("Veltara_Kopftext_1"), QStringLiteral("Veltara_Texte"), 16, true, false, QStringLiteral("center")});
    s.push_back({QStringLiteral("Veltara_Kopftext_2"), QStringLiteral("Veltara_Texte"), 10, true, false, QStringLiteral("center")});
    s.push_back({QStringLiteral("Veltara_Kopftext_3"), QStringLiteral("Veltara_Texte")});
    s.push_back({QStringLiteral("Veltara_Kopftext_4"), QStringLiteral("Veltara_Texte"), 7, false, false, QStringLiteral("right")});
    s.push_back({QStringLiteral("Veltara_Kopftext_5"), QStringLiteral("Veltara_Texte"), 6, false, false, QStringLiteral("right")});
    s.push_back({QStringLiteral("Veltara_Tabellen_Ueberschrift_1a"), QStringLiteral("Veltara_Texte"), 7});
    s.push_back({QStringLiteral("Veltara_Tabellen_Ueberschrift_1b"), QStringLiteral("Veltara_Tabellen_Ueberschrift_1a"), 0, false, false,
                 QStringLiteral("center")});
    s.push_back({QStringLiteral("Veltara_Fusstext_1a"), QStringLiteral("Veltara_Texte"), 9});
    s.push_back({QStringLiteral("Veltara_Fusstext_1b"), QStringLiteral("Veltara_Fusstext_1a"), 0, false, false, QStringLiteral("center")});
    s.push_back({QStringLiteral("Veltara_Fusstext_1c"), QStringLiteral("Veltara_Fusstext_1a"), 0, false, false, QStringLiteral("right")});
    return s;
}

// An XML part under construction: the writer `x` appends to the array `b`.
class TXml {
public:
    TXml() : x(&b)
    {
        x.writeStartDocument(QStringLiteral("1.0"), true);
    }
    // Closes whatever elements are still open and returns the text. To be called once, after the
    // last element has been written.
    QByteArray fertig()
    {
        x.writeEndDocument();
        return b;
    }
    // Must stay declared before the writer, which is built on its address: members are constructed
    // in this order and destroyed in reverse, so the array exists as long as the writer does.
    QByteArray b;
    QXmlStreamWriter x;
};

void w(QXmlStreamWriter& x, const char* name, const QString& val) { OfficePaket::WordWert(x, name, val); }

// Writes a complete paragraph in the given style. An empty text still yields a paragraph with one
// empty run, which matters because a table cell has to contain at least one paragraph.
void absatz(QXmlStreamWriter& x, const QString& stil, const QString& text)
{
    x.writeStartElement(W, QStringLiteral("p"));
    x.writeStartElement(W, QStringLiteral("pPr"));
    w(x, "pStyle", stil);
    x.writeEndElement();
    // Line breaks of a heading become breaks inside the paragraph.
    const QStringList teile = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    x.writeStartElement(W, QStringLiteral("r"));
    for (qsizetype i = 0; i < teile.size(); ++i) {
        // A break goes between two pieces and not after the last: "Saldo\r\n01.2024" becomes text,
        // break, text. The pattern tries \r\n first, so that a Windows line end counts as one
        // break and not two.
        if (i > 0)
            x.writeEmptyElement(W, QStringLiteral("br"));
        x.writeStartElement(W, QStringLiteral("t"));
        // Without this attribute Word drops spaces at the start and end of the text, which the
        // foot's " " cells consist of. The prefix xml is predefined and needs no declaration.
        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        x.writeCharacters(teile[i]);
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
}

// Writes a paragraph made of text, field, text, field, as in "Seite 1 von 1" for the page count in
// the foot.
void feldAbsatz(QXmlStreamWriter& x, const QString& stil, const QString& vor, const QString& feld1, const QString& mitte, const QString& feld2)
{
    x.writeStartElement(W, QStringLiteral("p"));
    x.writeStartElement(W, QStringLiteral("pPr"));
    w(x, "pStyle", stil);
    x.writeEndElement();
    auto lauf = [&](const QString& t) { OfficePaket::WordLauf(x, t); };
    auto feld = [&](const QString& f) {
        x.writeStartElement(W, QStringLiteral("fldSimple"));
        x.writeAttribute(W, QStringLiteral("instr"), f);
        // The "1" is just the stored result of the field; Word replaces it with the real number
        // when it lays out the pages.
        lauf(QStringLiteral("1"));
        x.writeEndElement();
    };
    lauf(vor);
    feld(feld1);
    lauf(mitte);
    feld(feld2);
    x.writeEndElement();
}

// Switches off all six kinds of table line, so that the only visible rules are those zelleBeginnen
// sets on single cells.
void keineRaender(QXmlStreamWriter& x)
{
    x.writeStartElement(W, QStringLiteral("tblBorders"));
    for (const char* r : {"top", "left", "bottom", "right", "insideH", "insideV"})
        w(x, r, QStringLiteral("nil"));
    x.writeEndElement();
}

// A table of the column widths (cm), its rows indented by `einzug` cm (negative: into the margin).
void tabelleBeginnen(QXmlStreamWriter& x, const std::vector<double>& breiten, double einzug = 0)
{
    // The table is left open on return. The caller adds the rows, each with as many cells as
    // `breiten` has entries, and closes the element itself.
    x.writeStartElement(W, QStringLiteral("tbl"));
    x.writeStartElement(W, QStringLiteral("tblPr"));
    // Attributes may follow writeEmptyElement as long as nothing else is written in between; the
    // sum computed next writes nothing, so they still land on tblW.
    x.writeEmptyElement(W, QStringLiteral("tblW"));
    double summe = 0;
    for (double b : breiten)
        summe += b;
    x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(summe)));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
    if (einzug != 0) {
        x.writeEmptyElement(W, QStringLiteral("tblInd"));
        x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(einzug)));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
    }
    keineRaender(x);
    // With the fixed layout Word keeps the given widths and does not stretch a column to suit its
    // content.
    w(x, "tblLayout", QStringLiteral("fixed"));
    x.writeStartElement(W, QStringLiteral("tblCellMar"));
    // The first entry is spelled as a pair so that the compiler can deduce the type for the rest.
    // The side margins come to 6 twips, so text starts almost at the cell's edge and nearly the
    // full column width is usable.
    for (const auto& [seite, wert] : {std::pair{"top", 0}, {"bottom", 0}, {"left", twips(0.01)}, {"right", twips(0.01)}}) {
        x.writeEmptyElement(W, QString::fromLatin1(seite));
        x.writeAttribute(W, QStringLiteral("w"), QString::number(wert));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
    }
    x.writeEndElement();
    x.writeEndElement();
    // The grid repeats the widths of the single columns. Each is rounded by itself, so their sum
    // can differ from tblW by a few twips.
    x.writeStartElement(W, QStringLiteral("tblGrid"));
    for (double b : breiten) {
        x.writeEmptyElement(W, QStringLiteral("gridCol"));
        x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(b)));
    }
    x.writeEndElement();
}

// A cell with a bottom rule `rand` of `randSz` eighths of a point (none when empty) and, with
// `obenLinie`, a single top rule.
void zelleBeginnen(QXmlStreamWriter& x, double breite, const QString& rand = QString(), int randSz = 0, bool grau = false,
                   bool obenLinie = false)
{
    // The cell is left open on return: the caller has to write at least one paragraph and then
    // close it. The properties must come first in the cell, so they are finished here.
    x.writeStartElement(W, QStringLiteral("tc"));
    x.writeStartElement(W, QStringLiteral("tcPr"));
    x.writeEmptyElement(W, QStringLiteral("tcW"));
    x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(breite)));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("dxa"));
    // The border element is written only if it will contain a line. Within it the top line comes
    // before the bottom one, as the schema prescribes; a size of 4 is half a point.
    if (!rand.isEmpty() || obenLinie) {
        x.writeStartElement(W, QStringLiteral("tcBorders"));
        const auto linie = [&x](const char* seite, const QString& art, int sz) {
            x.writeEmptyElement(W, QString::fromLatin1(seite));
            x.writeAttribute(W, QStringLiteral("val"), art);
            x.writeAttribute(W, QStringLiteral("sz"), QString::number(sz));
            x.writeAttribute(W, QStringLiteral("space"), QStringLiteral("0"));
            x.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
        };
        if (obenLinie)
            linie("top", QStringLiteral("single"), 4);
        if (!rand.isEmpty())
            linie("bottom", rand, randSz);
        x.writeEndElement();
    }
    if (grau) {
        x.writeEmptyElement(W, QStringLiteral("shd"));
        x.writeAttribute(W, QStringLiteral("val"), QStringLiteral("pct25"));
        x.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
        x.writeAttribute(W, QStringLiteral("fill"), QStringLiteral("auto"));
    }
    // Cells align at the bottom, so a one-line heading stands level with the last line of a
    // two-line neighbour.
    w(x, "vAlign", QStringLiteral("bottom"));
    x.writeEndElement();
}

// One part of a template package; a file that is no such package, or a part larger than any
// style sheet could be, is refused.
QByteArray paketTeil(const QString& datei, const char* name)
{
    // The bytes are moved out of the optional, which saves a copy. A missing value becomes an
    // EReadError that names both the template and the part, and this ends the export.
    if (std::optional<QByteArray> t = OfficePaket::Teil(datei, name))
        return *std::move(t);
    throw EReadError(QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden (%2).").arg(datei, QString::fromLatin1(name)));
}

} // namespace

// Works out the column widths in centimetres in two passes: first the sum of the fixed widths,
// then the result, in which a negative width becomes the space left over. In portrait format with
// 18 cm, fixed columns of 2.2, 2.2 and 1.2 cm use 5.6 cm and leave 12.4 cm for a column of
// negative width.
std::vector<double> TErwGliederungExportMgr::WordSpaltenbreiten() const
{
    const double maximal = WordMaximalbreite();
    // Twelve points, about 0.42 cm, is the least width of a fixed column. A width of 0.1 cm
    // therefore counts as 0.42 in the sum and in the result alike; the two passes must apply the
    // same minimum.
    const double minimal = 12.0 / 72.0 * 2.54;
    double positiv = 0;
    for (const TErwGliederungExportColumnConfigItem& c : ColumnConfig)
        if (c.Breite > Currency())
            positiv += std::max(cmVonCurrency(c.Breite), minimal);
    // The small allowance keeps a set of columns that fills the page exactly from being refused
    // because of rounding in the floating-point sum.
    if (positiv > maximal + 1e-9)
        throw Exception(QStringLiteral("Gesamtbreite (") + FormatFloat(QStringLiteral("0.00"), Extended(positiv)) +
                        QStringLiteral(") größer Maximalbreite (") + FormatFloat(QStringLiteral("0.00"), Extended(maximal)) + QStringLiteral(")"));
    std::vector<double> r;
    for (const TErwGliederungExportColumnConfigItem& c : ColumnConfig) {
        // Columns of width zero get no entry, so the result can be shorter than ColumnConfig.
        // StarteWordExport applies the same filter to its own list, and position i in both must
        // mean the same column.
        if (c.Breite == Currency())
            continue;
        r.push_back(c.Breite > Currency() ? std::max(cmVonCurrency(c.Breite), minimal) : maximal - positiv);
    }
    return r;
}

// Gives 18.0 cm in portrait and 26.7 cm in landscape. The 3 cm deducted are the left and right
// margins that StarteWordExport writes into pgMar, so the numbers have to be changed together.
// Mirrored margins only change sides, and the sum stays the same.
double TErwGliederungExportMgr::WordMaximalbreite() const
{
    // A4 with 2 cm left and 1 cm right margin.
    return (Querformat ? 29.7 : 21.0) - 3.0;
}

// Builds all parts of the package in memory and writes the export file as the very last step, so
// an error on the way leaves that file untouched. The run in fLauf must have been started before.
// The body comes first, then styles, relationships, numbering and settings; head and foot are
// lambdas that run only when the list of parts is put together. With UseDotFile the template may
// be created on disk before the export file.
void TErwGliederungExportMgr::StarteWordExport()
{
    Assert(fLauf != nullptr, QStringLiteral("Kein Export gestartet"));
    WaitInfo(0, QStringLiteral("Liste berechnen..."));
    const TErwGliederungDruckItemList liste = ErwGliederungCreateDruckItemList(*fLauf);
    // Called before any XML is built, so columns that are too wide end the export at once.
    const std::vector<double> breiten = WordSpaltenbreiten();
    WaitInfo(0, QStringLiteral("Word Export..."));
    // Pointers into ColumnConfig, which must not change while the export runs. The filter is that
    // of WordSpaltenbreiten, so spalten[i] belongs to breiten[i].
    std::vector<const TErwGliederungExportColumnConfigItem*> spalten;
    for (const TErwGliederungExportColumnConfigItem& c : ColumnConfig)
        if (c.Breite != Currency())
            spalten.push_back(&c);

    // Writes the row of column headings into whatever table is open, either in the body or in a
    // page header.
    auto kopfZeile = [&](QXmlStreamWriter& x) {
        x.writeStartElement(W, QStringLiteral("tr"));
        // In the body the row is marked as a table heading, which Word repeats on each page.
        // Inside a page header it is repeated anyway and needs no mark.
        if (!UeberschriftImKopf) {
            x.writeStartElement(W, QStringLiteral("trPr"));
            x.writeEmptyElement(W, QStringLiteral("tblHeader"));
            x.writeEndElement();
        }
        for (size_t i = 0; i < spalten.size(); ++i) {
            const QString text = fLauf->EvalUeberschrift(spalten[i]->TabellenueberschriftFormel);
            // Only headings with text get the grey background, so blank columns stay white.
            zelleBeginnen(x, breiten[i], QString(), 0, !text.isEmpty());
            absatz(x, spalten[i]->TextSpalte ? QStringLiteral("Veltara_Tabellen_Ueberschrift_1a") : QStringLiteral("Veltara_Tabellen_Ueberschrift_1b"), text);
            x.writeEndElement();
        }
        x.writeEndElement();
    };

    // The body: one table, the column headings first unless they repeat in the page header.
    TXml doc;
    {
        QXmlStreamWriter& x = doc.x;
        // The namespaces have to be declared before the start element that is to carry them.
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeNamespace(R, QStringLiteral("r"));
        x.writeStartElement(W, QStringLiteral("document"));
        x.writeStartElement(W, QStringLiteral("body"));
        // With an empty print list no table is written, but the paragraph and the section below
        // still make a complete document with head and foot.
        if (!liste.empty()) {
            tabelleBeginnen(x, breiten);
            if (!UeberschriftImKopf)
                kopfZeile(x);
            WaitInit(int32_t(0), int32_t(liste.size()) - 1, QStringLiteral("Daten..."));
            int32_t zeile = 0;
            for (const TErwGliederungDruckItem& row : liste) {
                WaitInfo(zeile++, QStringLiteral("Daten..."));
                x.writeStartElement(W, QStringLiteral("tr"));
                // Print levels count from 0 and styles from 1, and there are nine styles per
                // family: level 0 uses style 1, level 8 and every deeper one use style 9.
                const int level = std::min(row.Level + 1, 9);
                const QString l = QString::number(level);
                for (size_t i = 0; i < spalten.size(); ++i) {
                    const TErwGliederungDruckItemText leer;
                    // A row may hold fewer items than there are columns. The missing cells are
                    // written with the empty item, because each row needs one cell per grid
                    // column.
                    const TErwGliederungDruckItemText& t = i < row.Items.size() ? row.Items[i] : leer;
                    QString rand;
                    int sz = 0;
                    // The column must allow underlining and the item must ask for it. The line
                    // grows with ErweitertesUnterstreichen: umDuenn from size 2 to 4, umNormal
                    // from a single to a double line, umDoppelt from size 4 to 6.
                    if (spalten[i]->Unterstreichen) {
                        switch (t.Unterstrichen) {
                        case umOhne: break;
                        case umDuenn: rand = QStringLiteral("single"); sz = ErweitertesUnterstreichen ? 4 : 2; break;
                        case umNormal: rand = ErweitertesUnterstreichen ? QStringLiteral("double") : QStringLiteral("single"); sz = 4; break;
                        case umDoppelt: rand = QStringLiteral("double"); sz = ErweitertesUnterstreichen ? 6 : 4; break;
                        }
                    }
                    zelleBeginnen(x, breiten[i], rand, sz);
                    QString stil;
                    // Text columns choose the style by kind of row and level; any Art other than
                    // "D" and "S" is treated as a heading. In amount columns only sums go by
                    // level, and all other rows share one style. A sum of level 3 thus uses the _3
                    // styles of both sum families.
                    if (spalten[i]->TextSpalte)
                        stil = (row.Art == QLatin1String("D") ? QStringLiteral("Veltara_DatenBez_")
                                : row.Art == QLatin1String("S") ? QStringLiteral("Veltara_SummenBez_")
                                                                : QStringLiteral("Veltara_Uebersch_")) + l;
                    else
                        stil = row.Art == QLatin1String("S") ? QStringLiteral("Veltara_Summen_") + l : QStringLiteral("Veltara_Daten_Betraege");
                    // The page change applies to the whole row and is therefore written once, in
                    // the first cell, after the cell properties and before the text.
                    if (i == 0 && row.Seitenumbruch) {
                        OfficePaket::WordSeitenwechsel(x);
                    }
                    absatz(x, stil, t.Text);
                    x.writeEndElement();
                }
                x.writeEndElement();
            }
            x.writeEndElement();
        }
        // Word wants a paragraph after a table at the end of a text; with an empty list this is
        // the only one in the body.
        absatz(x, QStringLiteral("Veltara_Basis"), QString());
        // The section properties have to be the last child of the body. The ids of head and foot
        // are resolved through docRels.
        x.writeStartElement(W, QStringLiteral("sectPr"));
        x.writeEmptyElement(W, QStringLiteral("headerReference"));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("default"));
        x.writeAttribute(R, QStringLiteral("id"), QStringLiteral("rIdHeader"));
        x.writeEmptyElement(W, QStringLiteral("footerReference"));
        x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("default"));
        x.writeAttribute(R, QStringLiteral("id"), QStringLiteral("rIdFooter"));
        // Even pages get references of their own only for two-sided printing; Word heeds them
        // because the settings then also contain evenAndOddHeaders.
        if (DoppelseitigDrucken) {
            x.writeEmptyElement(W, QStringLiteral("headerReference"));
            x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("even"));
            x.writeAttribute(R, QStringLiteral("id"), QStringLiteral("rIdHeader2"));
            x.writeEmptyElement(W, QStringLiteral("footerReference"));
            x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("even"));
            x.writeAttribute(R, QStringLiteral("id"), QStringLiteral("rIdFooter2"));
        }
        x.writeEmptyElement(W, QStringLiteral("pgSz"));
        // Landscape needs both the exchanged measures and the orient attribute: 16840 by 11907
        // twips instead of 11907 by 16840.
        x.writeAttribute(W, QStringLiteral("w"), QString::number(twips(Querformat ? 29.7 : 21.0)));
        x.writeAttribute(W, QStringLiteral("h"), QString::number(twips(Querformat ? 21.0 : 29.7)));
        if (Querformat)
            x.writeAttribute(W, QStringLiteral("orient"), QStringLiteral("landscape"));
        x.writeEmptyElement(W, QStringLiteral("pgMar"));
        x.writeAttribute(W, QStringLiteral("top"), QString::number(twips(2.5)));
        x.writeAttribute(W, QStringLiteral("bottom"), QString::number(twips(2.0)));
        // Left and right together must equal the 3 cm that WordMaximalbreite deducts, or the table
        // would no longer fit the text area.
        x.writeAttribute(W, QStringLiteral("left"), QString::number(twips(2.0)));
        x.writeAttribute(W, QStringLiteral("right"), QString::number(twips(1.0)));
        x.writeAttribute(W, QStringLiteral("header"), QString::number(twips(1.0)));
        x.writeAttribute(W, QStringLiteral("footer"), QString::number(twips(0.25)));
        x.writeAttribute(W, QStringLiteral("gutter"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
    }

    // Header: the company, the structure and its period, the tax office, the column headings when
    // asked; footer: the client and the pages. Both start 1 cm from the paper's edge: the left
    // margin is 2 cm on odd pages, 1 cm on even ones (mirrored).
    const double mitte = WordMaximalbreite() - 8.0;
    // The table of head and foot is 1 cm wider than the text area: in portrait 4.5 + 10 + 4.5 = 19
    // cm on 21 cm of paper. Starting 1 cm from the left edge it also ends 1 cm from the right.
    // That takes an indent of 1 - 2 = -1 cm on odd pages and 1 - 1 = 0 on mirrored even ones.
    const auto randEinzug = [&](bool gerade) { return 1.0 - (gerade && DoppelseitigDrucken ? 1.0 : 2.0); };
    // Returns a complete header part. The parameter affects just the indent; the content is the
    // same for odd and even pages and is read and evaluated anew on each call.
    auto kopfteil = [&](bool gerade) {
        TXml kopf;
        QXmlStreamWriter& x = kopf.x;
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeStartElement(W, QStringLiteral("hdr"));
        tabelleBeginnen(x, {4.5, mitte, 4.5}, randEinzug(gerade));
        x.writeStartElement(W, QStringLiteral("tr"));
        zelleBeginnen(x, 4.5);
        {
            TBaseFirma firma;
            firma.GetPB()->SetStatusFilter({4, 9});
            firma.SetKeyID(0);
            firma.GetPB()->Curr();
            // Without a company record all five lines are still written, but empty, so the head
            // keeps its height.
            const bool da = firma.GetPB()->status() == 0;
            for (const QString& z : {da ? firma.LName_1() : QString(), da ? firma.LName_2() : QString(), da ? firma.LName_3() : QString(),
                                     da ? firma.LStrasse() : QString(),
                                     da ? firma.LPlz().trimmed() + QLatin1Char(' ') + firma.LOrt().trimmed() : QString()})
                absatz(x, QStringLiteral("Veltara_Kopftext_3"), z.trimmed());
        }
        x.writeEndElement();
        zelleBeginnen(x, mitte);
        // The title is the name of the first entry below the root; it stays empty if there is no
        // root or the root has no entries.
        const QString bez = fLauf->Root() && !fLauf->Root()->SubItems().empty() ? fLauf->Root()->SubItems().front()->Bezeichnung : QString();
        absatz(x, QStringLiteral("Veltara_Kopftext_1"), bez);
        absatz(x, QStringLiteral("Veltara_Kopftext_2"),
               QStringLiteral("von ") + FormatDateTime(QStringLiteral("dd. mmmm yyyy"), VonDatum) + QStringLiteral(" bis ") +
                   FormatDateTime(QStringLiteral("dd. mmmm yyyy"), BisDatum));
        x.writeEndElement();
        zelleBeginnen(x, 4.5);
        {
            TBaseFirma firma;
            firma.GetPB()->SetStatusFilter({4, 9});
            firma.SetKeyID(0);
            firma.GetPB()->Curr();
            // Each step depends on the one before: no company means no tax office assignment, and
            // without that there is no tax office. The missing values appear as "--" and "---".
            TBaseHausfinanzamt* hf = firma.GetPB()->status() == 0 ? firma.LHausfinanzamt() : nullptr;
            TBaseFinanzamt* fa = hf ? hf->LFinanzamt() : nullptr;
            absatz(x, QStringLiteral("Veltara_Kopftext_4"), QStringLiteral("Finanzamt: ") + (fa ? fa->LBezeichnung().trimmed() : QStringLiteral("--")));
            absatz(x, QStringLiteral("Veltara_Kopftext_4"), QStringLiteral("Steuer-Nr: ") + (hf ? hf->LSteuernummer().trimmed() : QStringLiteral("---")));
            // The cell is aligned at the bottom, so these two empty lines lift the tax lines up.
            absatz(x, QStringLiteral("Veltara_Kopftext_4"), QString());
            absatz(x, QStringLiteral("Veltara_Kopftext_4"), QString());
        }
        x.writeEndElement();
        x.writeEndElement();
        // The second row: a rule under the head and the currency of all amounts.
        x.writeStartElement(W, QStringLiteral("tr"));
        const TWaehrungDaten* haus = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
        const double zweite[] = {4.5, mitte, 4.5};
        for (int i = 0; i < 3; ++i) {
            // All three cells carry the same bottom line, which together makes one rule across the
            // head; text stands only in the third.
            zelleBeginnen(x, zweite[i], QStringLiteral("single"), 4);
            absatz(x, QStringLiteral("Veltara_Kopftext_5"),
                   i == 2 ? QStringLiteral("Alle Beträge in : ") + (haus ? haus->Bezeichnung : QString()) : QString());
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndElement();
        // The headings in the page header need a table of their own, as their columns differ from
        // those of the head. It has no indent and uses the same widths as the body, so that both
        // line up.
        if (UeberschriftImKopf && !spalten.empty()) {
            // Without a paragraph in between, Word would join the two tables into one.
            absatz(x, QStringLiteral("Veltara_Kopftext_5"), QString());
            tabelleBeginnen(x, breiten);
            kopfZeile(x);
            x.writeEndElement();
        }
        // A header part may not end with a table either, hence the closing paragraph; the foot
        // ends in the same way.
        absatz(x, QStringLiteral("Veltara_Kopftext_5"), QString());
        x.writeEndElement();
        return kopf.fertig();
    };
    // On even pages of a two-sided layout the page number stands in the left cell.
    auto fussteil = [&](bool gerade) {
        TXml fuss;
        QXmlStreamWriter& x = fuss.x;
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeStartElement(W, QStringLiteral("ftr"));
        tabelleBeginnen(x, {4.5, mitte, 4.5}, randEinzug(gerade));
        x.writeStartElement(W, QStringLiteral("tr"));
        auto seite = [&](const QString& stil) {
            feldAbsatz(x, stil, QStringLiteral("Seite "), QStringLiteral(" PAGE "), QStringLiteral(" von "), QStringLiteral(" NUMPAGES "));
        };
        // The top line is requested for each of the three cells and so runs across the whole foot.
        zelleBeginnen(x, 4.5, QString(), 0, false, true);
        if (gerade)
            seite(QStringLiteral("Veltara_Fusstext_1a"));
        else
            absatz(x, QStringLiteral("Veltara_Fusstext_1a"), QStringLiteral(" "));
        x.writeEndElement();
        zelleBeginnen(x, mitte, QString(), 0, false, true);
        {
            // Without accounting information or a client the middle cell stays empty.
            const DFibuKl::TMandant* mandant = FibuInfo ? FibuInfo->Mandant() : nullptr;
            absatz(x, QStringLiteral("Veltara_Fusstext_1b"),
                   mandant ? QStringLiteral("Mandant %1 %2").arg(mandant->fCode).arg(mandant->LBezeichnung().trimmed()) : QString());
        }
        x.writeEndElement();
        zelleBeginnen(x, 4.5, QString(), 0, false, true);
        if (gerade)
            absatz(x, QStringLiteral("Veltara_Fusstext_1c"), QStringLiteral(" "));
        else
            seite(QStringLiteral("Veltara_Fusstext_1c"));
        x.writeEndElement();
        x.writeEndElement();
        x.writeEndElement();
        absatz(x, QStringLiteral("Veltara_Kopftext_5"), QString());
        x.writeEndElement();
        return fuss.fertig();
    };

    TXml st;
    {
        QXmlStreamWriter& x = st.x;
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeStartElement(W, QStringLiteral("styles"));
        // Writes one style element per entry. Name, basedOn and autoRedefine must precede the
        // paragraph and run properties in the schema's order.
        for (const TStil& s : stile(UeberschriftenEinruecken)) {
            x.writeStartElement(W, QStringLiteral("style"));
            x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("paragraph"));
            x.writeAttribute(W, QStringLiteral("customStyle"), QStringLiteral("1"));
            x.writeAttribute(W, QStringLiteral("styleId"), s.id);
            w(x, "name", s.id);
            if (!s.basis.isEmpty())
                w(x, "basedOn", s.basis);
            // With this mark Word takes formatting that a user applies to a paragraph into the
            // style, which changes all paragraphs of that style.
            x.writeEmptyElement(W, QStringLiteral("autoRedefine"));
            x.writeStartElement(W, QStringLiteral("pPr"));
            // Only the root style fixes spacing, line height and alignment; 240 with the rule
            // "auto" is single spacing. It has neither a following space nor an alignment of its
            // own in stile(), so the conditions below do not write spacing or jc a second time.
            if (s.basis.isEmpty()) {
                x.writeEmptyElement(W, QStringLiteral("widowControl"));
                x.writeEmptyElement(W, QStringLiteral("spacing"));
                x.writeAttribute(W, QStringLiteral("before"), QStringLiteral("0"));
                x.writeAttribute(W, QStringLiteral("after"), QStringLiteral("0"));
                x.writeAttribute(W, QStringLiteral("line"), QStringLiteral("240"));
                x.writeAttribute(W, QStringLiteral("lineRule"), QStringLiteral("auto"));
                w(x, "jc", QStringLiteral("left"));
            }
            // The 0.28 cm after a heading of level 1 become 159 twips.
            if (s.nachCm > 0) {
                x.writeEmptyElement(W, QStringLiteral("spacing"));
                x.writeAttribute(W, QStringLiteral("after"), QString::number(twips(s.nachCm)));
            }
            if (s.einzugCm > 0) {
                x.writeEmptyElement(W, QStringLiteral("ind"));
                x.writeAttribute(W, QStringLiteral("left"), QString::number(twips(s.einzugCm)));
            }
            if (!s.ausrichtung.isEmpty())
                w(x, "jc", s.ausrichtung);
            x.writeEndElement();
            x.writeStartElement(W, QStringLiteral("rPr"));
            if (s.basis.isEmpty()) {
                x.writeEmptyElement(W, QStringLiteral("rFonts"));
                for (const char* a : {"ascii", "hAnsi", "cs"})
                    x.writeAttribute(W, QString::fromLatin1(a), QStringLiteral("Arial"));
            }
            if (s.fett)
                x.writeEmptyElement(W, QStringLiteral("b"));
            if (s.kursiv)
                x.writeEmptyElement(W, QStringLiteral("i"));
            // Word counts font sizes in half points, so 8 points are written as 16. A size of 0 is
            // left out and inherited from the base.
            if (s.groesse > 0)
                w(x, "sz", QString::number(int(s.groesse * 2)));
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    }

    // Each part that is more than plain XML needs its type here under the exact name it has in the
    // package. The second head and foot are always listed, because they are always packed, even
    // when no section refers to them.
    const QByteArray contentTypes = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
        "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
        "<Override PartName=\"/word/header2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
        "<Override PartName=\"/word/footer2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "</Types>");
    // Points to the main part of the package. The template uses the same entry, since its main
    // part has the same path.
    const QByteArray rels = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>");
    // The ids of head and foot must match those written in the section properties. The targets are
    // relative to the word folder.
    const QByteArray docRels = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rIdHeader\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
        "<Relationship Id=\"rIdFooter\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"
        "<Relationship Id=\"rIdHeader2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header2.xml\"/>"
        "<Relationship Id=\"rIdFooter2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer2.xml\"/>"
        "<Relationship Id=\"rIdNumbering\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" Target=\"numbering.xml\"/>"
        "<Relationship Id=\"rIdSettings\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>"
        "</Relationships>");
    // The styles template beside the export file, when one is used.
    const QString vorlage = UseDotFile ? QFileInfo(ExportFileName).absoluteDir().filePath(QStringLiteral("VtlGlExp.dotx")) : QString();
    // The template differs from the document in the type of its main part and contains neither
    // head, foot nor settings, so these are not listed.
    const QByteArray vorlageTypes = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
        "</Types>");
    const QByteArray vorlageRels = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rIdNumbering\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" Target=\"numbering.xml\"/>"
        "</Relationships>");
    // The template needs a main part as well; a single empty paragraph is enough, as only its
    // styles and numbering are read.
    const QByteArray leeresDokument = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p/></w:body></w:document>");
    // Links the settings to the template file. It is always built but packed only when a template
    // is used. The writer takes care of escaping, and the fully encoded URL turns a space in the
    // path into %20. "External" says that the target lies outside the package.
    QByteArray settingsRels;
    {
        QXmlStreamWriter x(&settingsRels);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
        x.writeEmptyElement(QStringLiteral("Relationship"));
        x.writeAttribute(QStringLiteral("Id"), QStringLiteral("rIdVorlage"));
        x.writeAttribute(QStringLiteral("Type"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/attachedTemplate"));
        x.writeAttribute(QStringLiteral("Target"), QUrl::fromLocalFile(vorlage).toString(QUrl::FullyEncoded));
        x.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
        x.writeEndElement();
        x.writeEndDocument();
    }
    // The outline numbering of the structure's levels, from the number formats of its top key.
    TXml nummern;
    {
        QXmlStreamWriter& x = nummern.x;
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeStartElement(W, QStringLiteral("numbering"));
        x.writeStartElement(W, QStringLiteral("abstractNum"));
        x.writeAttribute(W, QStringLiteral("abstractNumId"), QStringLiteral("0"));
        w(x, "multiLevelType", QStringLiteral("multilevel"));
        TGliederschluessel top;
        top.GetPB()->SetStatusFilter({4, 9});
        top.SetKeyID(fGliederschluessel);
        top.GetPB()->Curr();
        // If the top key is not found, all nine levels are written with the format "none" and an
        // empty text.
        const bool da = top.GetPB()->status() == 0;
        QString text;
        // The text grows from level to level, as each number shows those above it too. If level 0
        // is numeric with "." and level 1 a small letter with ")", the texts are "%1." and
        // "%1.%2)". A level without a format adds nothing and repeats the text of the level above.
        for (int l = 0; l < 9; ++l) {
            TGliederungsNumFormat f = gfKeine;
            QString del;
            if (da)
                top.GetNumFormat(l, f, del);
            if (f != gfKeine)
                text += QLatin1Char('%') + QString::number(l + 1) + del;
            x.writeStartElement(W, QStringLiteral("lvl"));
            x.writeAttribute(W, QStringLiteral("ilvl"), QString::number(l));
            w(x, "start", QStringLiteral("1"));
            w(x, "numFmt", f == gfNumerisch ? QStringLiteral("decimal") : f == gfAlfa_K ? QStringLiteral("lowerLetter")
                           : f == gfAlfa_G ? QStringLiteral("upperLetter") : f == gfRoemisch ? QStringLiteral("upperRoman")
                                                                                            : QStringLiteral("none"));
            w(x, "lvlText", text);
            x.writeEndElement();
        }
        x.writeEndElement();
        // Paragraphs can refer only to a num, not to the abstract definition; this one points to
        // definition 0 and has to follow it.
        x.writeStartElement(W, QStringLiteral("num"));
        x.writeAttribute(W, QStringLiteral("numId"), QStringLiteral("1"));
        w(x, "abstractNumId", QStringLiteral("0"));
        x.writeEndElement();
        x.writeEndElement();
    }
    TXml einst;
    {
        QXmlStreamWriter& x = einst.x;
        x.writeNamespace(W, QStringLiteral("w"));
        x.writeNamespace(R, QStringLiteral("r"));
        x.writeStartElement(W, QStringLiteral("settings"));
        // Mirrored margins and separate even pages go together: the first exchanges the margins on
        // even pages, the second makes Word use the head and foot whose indent is computed for
        // that.
        if (DoppelseitigDrucken)
            x.writeEmptyElement(W, QStringLiteral("mirrorMargins"));
        if (!vorlage.isEmpty()) {
            // Attached, and its styles taken again whenever the document is opened.
            x.writeEmptyElement(W, QStringLiteral("attachedTemplate"));
            // The id must be the one in settingsRels, which is packed under the same condition.
            x.writeAttribute(R, QStringLiteral("id"), QStringLiteral("rIdVorlage"));
            x.writeEmptyElement(W, QStringLiteral("linkStyles"));
        }
        if (DoppelseitigDrucken)
            x.writeEmptyElement(W, QStringLiteral("evenAndOddHeaders"));
        x.writeEndElement();
    }

    // From here on the name `stile` means this array and hides the function of the same name; the
    // function was called further up for the style part.
    QByteArray stile = st.fertig(), nummerierung = nummern.fertig();
    if (!vorlage.isEmpty()) {
        // An existing template is kept unless RenewDotFile asks for a new one, in which case
        // changes the user made in it are lost. The new file receives the styles and numbering
        // just built.
        if (RenewDotFile || !QFile::exists(vorlage)) {
            WaitInfo(0, QStringLiteral("Erstelle DOT Datei..."));
            QFile::remove(vorlage);
            OfficePaket::Schreiben(vorlage, {{"[Content_Types].xml", vorlageTypes},
                                     {"_rels/.rels", rels},
                                     {"word/_rels/document.xml.rels", vorlageRels},
                                     {"word/document.xml", leeresDokument},
                                     {"word/styles.xml", stile},
                                     {"word/numbering.xml", nummerierung}});
        }
        // The styles are the template's, so that what the user changed there reaches the document.
        stile = paketTeil(vorlage, "word/styles.xml");
        // Read from the template like the styles, so that the document agrees with it in both. If
        // either part cannot be read, the export stops before the export file is written.
        nummerierung = paketTeil(vorlage, "word/numbering.xml");
    }
    // The parts of the document under their paths in the package, which must match the content
    // types and relationships above. Head and foot are produced here, each once for odd and once
    // for even pages.
    OfficePaket::TTeile teile {{"[Content_Types].xml", contentTypes},
                       {"_rels/.rels", rels},
                       {"word/_rels/document.xml.rels", docRels},
                       {"word/document.xml", doc.fertig()},
                       {"word/styles.xml", stile},
                       {"word/header1.xml", kopfteil(false)},
                       {"word/footer1.xml", fussteil(false)},
                       {"word/header2.xml", kopfteil(true)},
                       {"word/footer2.xml", fussteil(true)},
                       {"word/settings.xml", einst.fertig()},
                       {"word/numbering.xml", nummerierung}};
    if (!vorlage.isEmpty())
        teile.push_back({"word/_rels/settings.xml.rels", settingsRels});
    WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Berechne..."));
    WaitInfo(0, QStringLiteral("Speichern..."));
    OfficePaket::Schreiben(ExportFileName, teile);
}
