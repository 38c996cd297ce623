/*
 * Copies rectangular cell ranges out of an .xlsx workbook and writes them as tables into a new
 * WordprocessingML document with a fixed page sequence. Configurations are queued with AddConfig,
 * and Start works through them in that order. TMappe turns workbook cells into the texts they
 * display, a tree of TBlock holds the document in memory while tables take the place of
 * placeholders, and the writer functions finally walk that tree into XML. The target document is
 * written only as the last step, so an error while reading the workbook is raised before the
 * target is touched.
 */
#include "app/bwa/ExportEAGldXLSToDOC.h"

#include "app/extendedstructures/OfficePaket.h"

#include "base/utils/Rtl.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// ---------------------------------------------------------------- reading the workbook

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// zahl is set only for cells shown through a number or date format; it makes the writer align the
// text to the right.
struct TZelle {
    QString text;
    bool zahl = false;
};

// The constructor reads what all sheets share: sheet names, shared texts and cell formats. A
// sheet's own cells are parsed anew on each call of Zellen, so repeated ranges of one sheet cost a
// full pass each.
class TMappe {
public:
    explicit TMappe(const QString& datei) : fDatei(datei)
    {
        const QByteArray mappe = teil("xl/workbook.xml", true);
        QHash<QString, QString> ziele;
        {
            // Relationships are collected first because a sheet element names its part only
            // through a relationship id.
            QXmlStreamReader x(teil("xl/_rels/workbook.xml.rels", true));
            while (!x.atEnd())
                if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
                    ziele.insert(x.attributes().value(QStringLiteral("Id")).toString(), x.attributes().value(QStringLiteral("Target")).toString());
            pruefen(x);
        }
        QXmlStreamReader x(mappe);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != u"sheet")
                continue;
            // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
            // "/xl/worksheets/sheet1.xml" only loses its slash, as part names are looked up
            // without one.
            QString ziel = ziele.value(x.attributes().value(kRelNs, QStringLiteral("id")).toString());
            // A target is relative to the workbook's folder unless it starts at the package root.
            ziel = ziel.startsWith(u'/') ? ziel.mid(1) : QStringLiteral("xl/") + ziel;
            fBlaetter.emplace_back(x.attributes().value(QStringLiteral("name")).toString(), ziel);
        }
        // The loop also ends when the XML is malformed, so the reader's state has to be checked
        // after it; the other loops here do the same.
        pruefen(x);
        gemeinsameTexte();
        formate();
    }

    // The part of the first sheet of exactly this name; empty when there is none.
    QString Blatt(const QString& name) const
    {
        for (const auto& [n, teil] : fBlaetter)
            if (n == name)
                return teil;
        return QString();
    }

    // The shown text of every cell of the range, by (row, column), 1-based.
    std::map<std::pair<int, int>, TZelle> Zellen(const QString& blatt, int x, int y, int breite, int hoehe) const
    {
        // Sparse: a cell the sheet does not store has no entry, and the caller has to supply the
        // blank.
        std::map<std::pair<int, int>, TZelle> z;
        QXmlStreamReader r(teil(blatt.toUtf8().constData(), true));
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement() || r.name() != u"c")
                continue;
            const auto [zeile, spalte] = zellbezug(r.attributes().value(QStringLiteral("r")).toString());
            const QString typ = r.attributes().value(QStringLiteral("t")).toString();
            // A cell without a style attribute gives 0 here, which is the first entry of fFormate.
            const int stil = r.attributes().value(QStringLiteral("s")).toInt();
            QString wert, inline_;
            // The children are consumed before the range is tested, so the reader stands at the
            // end of the cell in either case. A formula is skipped; what counts is its stored
            // result in "v".
            while (r.readNextStartElement()) {
                if (r.name() == u"v")
                    wert = r.readElementText();
                else if (r.name() == u"is")
                    inline_ = texte(r);
                else
                    r.skipCurrentElement();
            }
            // The range is half open: y = 5 and hoehe = 3 accept rows 5, 6 and 7.
            if (zeile < y || zeile >= y + hoehe || spalte < x || spalte >= x + breite)
                continue;
            TZelle c;
            // The type says how the value is to be read: "s" is an index into the shared texts,
            // "str" and "e" hold the text itself, and a cell of another type or none is a number.
            // A cell with a style but no value stays an empty text.
            if (typ == u"s") {
                const int i = wert.toInt();
                c.text = i >= 0 && i < fTexte.size() ? fTexte[i] : QString();
            } else if (typ == u"inlineStr")
                c.text = inline_;
            else if (typ == u"str" || typ == u"e")
                c.text = wert;
            else if (typ == u"b")
                c.text = wert == u"1" ? QStringLiteral("WAHR") : QStringLiteral("FALSCH");
            else if (!wert.isEmpty()) {
                c.text = zahlText(wert, stil);
                c.zahl = true;
            }
            z[std::make_pair(zeile, spalte)] = c;
        }
        pruefen(r);
        return z;
    }

private:
    QByteArray teil(const char* name, bool noetig) const
    {
        // A required part that is absent raises an error naming it; an optional one gives an empty
        // array.
        if (std::optional<QByteArray> t = OfficePaket::Teil(fDatei, name))
            return *std::move(t);
        if (noetig)
            throw EReadError(QStringLiteral("Die Arbeitsmappe \"%1\" kann nicht gelesen werden (%2).").arg(fDatei, QString::fromUtf8(name)));
        return QByteArray();
    }
    void pruefen(const QXmlStreamReader& x) const { OfficePaket::MappeLesbar(x, fDatei); }
    static QString texte(QXmlStreamReader& r) { return OfficePaket::MappenText(r); }

    void gemeinsameTexte()
    {
        QXmlStreamReader r(teil("xl/sharedStrings.xml", false));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"si")
                fTexte.push_back(texte(r));
        }
        pruefen(r);
    }

    void formate()
    {
        // Number formats defined by the workbook itself, by id. The file format places them before
        // cellXfs, so they are known when the xf entries are resolved.
        QHash<int, QString> codes;
        QXmlStreamReader r(teil("xl/styles.xml", false));
        // The style sheet also has xf elements under cellStyleXfs. A cell's style index counts
        // only those in cellXfs, and taking in the others would shift every index.
        bool inXfs = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"numFmt")
                codes.insert(r.attributes().value(QStringLiteral("numFmtId")).toInt(), r.attributes().value(QStringLiteral("formatCode")).toString());
            else if (r.isStartElement() && r.name() == u"cellXfs")
                inXfs = true;
            else if (r.isEndElement() && r.name() == u"cellXfs")
                inXfs = false;
            else if (inXfs && r.isStartElement() && r.name() == u"xf") {
                const int id = r.attributes().value(QStringLiteral("numFmtId")).toInt();
                // An entry is added even when the id is unknown and its code empty, because the
                // position in the list is the style index.
                fFormate.push_back(codes.contains(id) ? codes.value(id) : eingebaut(id));
            }
        }
        pruefen(r);
    }

    // Built-in formats are referred to by id alone, without a code in the style sheet. An id not
    // listed here gives an empty code, and the number is then shown in general format.
    static QString eingebaut(int id)
    {
        switch (id) {
        case 1: return QStringLiteral("0");
        case 2: return QStringLiteral("0.00");
        case 3: return QStringLiteral("#,##0");
        case 4: return QStringLiteral("#,##0.00");
        case 9: return QStringLiteral("0%");
        case 10: return QStringLiteral("0.00%");
        case 14: return QStringLiteral("dd.mm.yyyy");
        default: return QString();
        }
    }

    // The number as its cell shows it: a date format as a date, otherwise the number pattern
    // (colours, quoted texts and fill characters of the pattern left out).
    QString zahlText(const QString& wert, int stil) const
    {
        // Text that does not parse as a number is passed through unchanged.
        bool ok = false;
        const double v = wert.toDouble(&ok);
        if (!ok)
            return wert;
        QString code = stil >= 0 && stil < fFormate.size() ? fFormate[stil] : QString();
        code.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]|\"[^\"]*\"|\\\\.|_.|\\*.")));
        // Only the first section, the one for positive values, decides between date and number. A
        // digit placeholder in it rules out a date.
        const QString erster = code.section(u';', 0, 0).toLower();
        if (!erster.contains(u'0') && !erster.contains(u'#') && erster.contains(QRegularExpression(QStringLiteral("[dmy]")))) {
            // Day serials count from this base: 45292 is 01.01.2024. The cast drops the time of
            // day, so 45292.75 gives the same date, and the output order is fixed whatever the
            // pattern says.
            const QDate d = QDate(1899, 12, 30).addDays(qint64(v));
            return d.toString(QStringLiteral("dd.MM.yyyy"));
        }
        const TDecimalNumber zahl = TDecimalNumber::FromExtended(Extended(v), 15);
        if (code.trimmed().isEmpty() || code.compare(u"general", Qt::CaseInsensitive) == 0)
            return FloatToStrGeneral(zahl, 15);
        // The whole code is passed on, with its sections for negative and zero values.
        return FormatFloat(code, zahl);
    }

    // "AB12" as (12, 28).
    static std::pair<int, int> zellbezug(const QString& r)
    {
        // The letters are digits of base 26 without a zero: A gives 1, then B gives 1 * 26 + 2 =
        // 28. The remaining "12" is the row, which comes first in the pair as in the keys of
        // Zellen.
        int spalte = 0, i = 0;
        for (; i < r.size() && r[i].isLetter(); ++i)
            spalte = spalte * 26 + (r[i].toUpper().unicode() - u'A' + 1);
        return {r.mid(i).toInt(), spalte};
    }

    QString fDatei;
    // Sheet name and part path, in workbook order.
    std::vector<std::pair<QString, QString>> fBlaetter;
    // Shared texts, addressed by their position in the part.
    QStringList fTexte;
    // Number format codes by style index; empty means general format.
    QStringList fFormate;
};

// ---------------------------------------------------------------- the document

const QString& W = OfficePaket::WordNs();

// A paragraph with a placeholder, a page break, a table of copied cells or the two-column table of
// the balance sheet, whose cells hold blocks of their own.
struct TBlock {
    // The kind decides which members count: name for Platzhalter, zeilen for Tabelle, links and
    // rechts for Zweispaltig, none for Seitenwechsel. Blocks are built with positional
    // initialisers, so the member order matters.
    enum TArt { Platzhalter, Seitenwechsel, Tabelle, Zweispaltig } art = Platzhalter;
    QString name;
    std::vector<std::vector<TZelle>> zeilen;
    std::vector<TBlock> links, rechts;
};

// The names given here are the ones a configuration can address; any other name finds no
// placeholder.
std::vector<TBlock> leeresDokument()
{
    const auto p = [](const char* n) { return TBlock {TBlock::Platzhalter, QString::fromLatin1(n), {}, {}, {}}; };
    const TBlock umbruch {TBlock::Seitenwechsel, {}, {}, {}, {}};
    TBlock bilanz {TBlock::Zweispaltig, {}, {}, {p("Aktiv")}, {p("Passiv")}};
    return {p("Deckblatt"), umbruch, p("Inhalt"), umbruch, p("GuV"), umbruch, bilanz, umbruch, p("Anhang"), umbruch};
}

// The block showing the placeholder, the last one found: the search runs backwards from the start
// of the document around to its end.
TBlock* platzhalter(std::vector<TBlock>& bloecke, const QString& name)
{
    // Right is searched before left because it comes later in the document. The pointer leads into
    // the vectors and is valid only until they change. A placeholder already replaced by a table
    // no longer matches.
    for (auto i = bloecke.rbegin(); i != bloecke.rend(); ++i) {
        if (i->art == TBlock::Platzhalter && i->name == name)
            return &*i;
        if (i->art == TBlock::Zweispaltig) {
            if (TBlock* b = platzhalter(i->rechts, name))
                return b;
            if (TBlock* b = platzhalter(i->links, name))
                return b;
        }
    }
    return nullptr;
}

// An empty text still yields a paragraph, which a table cell must contain. The properties have to
// precede the text run.
void absatz(QXmlStreamWriter& x, const QString& text, bool rechts = false)
{
    x.writeStartElement(W, QStringLiteral("p"));
    if (rechts) {
        x.writeStartElement(W, QStringLiteral("pPr"));
        OfficePaket::WordWert(x, "jc", QStringLiteral("right"));
        x.writeEndElement();
    }
    if (!text.isEmpty())
        OfficePaket::WordLauf(x, text);
    x.writeEndElement();
}

// Leaves the table element open: the caller adds the rows and closes it.
void tabelleBeginnen(QXmlStreamWriter& x, int spalten)
{
    x.writeStartElement(W, QStringLiteral("tbl"));
    x.writeStartElement(W, QStringLiteral("tblPr"));
    x.writeEmptyElement(W, QStringLiteral("tblW"));
    // In the "pct" type the width counts fiftieths of a percent, so 5000 is the full text width.
    x.writeAttribute(W, QStringLiteral("w"), QStringLiteral("5000"));
    x.writeAttribute(W, QStringLiteral("type"), QStringLiteral("pct"));
    x.writeEndElement();
    x.writeStartElement(W, QStringLiteral("tblGrid"));
    for (int i = 0; i < spalten; ++i) {
        x.writeEmptyElement(W, QStringLiteral("gridCol"));
        // Equal shares by integer division: 4 columns get 2250 each. The lower bound of 1 avoids a
        // division by zero.
        x.writeAttribute(W, QStringLiteral("w"), QString::number(9000 / std::max(spalten, 1)));
    }
    x.writeEndElement();
}

// Declared ahead because the two functions call each other: a two-column block writes its sides as
// block lists.
void bloeckeSchreiben(QXmlStreamWriter& x, const std::vector<TBlock>& bloecke);

void zelleSchreiben(QXmlStreamWriter& x, const std::function<void()>& inhalt)
{
    x.writeStartElement(W, QStringLiteral("tc"));
    inhalt();
    x.writeEndElement();
}

void blockSchreiben(QXmlStreamWriter& x, const TBlock& b)
{
    switch (b.art) {
    case TBlock::Platzhalter:
        // A placeholder that no configuration filled stays visible in the document as its name in
        // angle brackets.
        absatz(x, u'<' + b.name + u'>');
        break;
    case TBlock::Seitenwechsel:
        OfficePaket::WordSeitenwechsel(x);
        break;
    case TBlock::Tabelle:
        // The first row sets the number of grid columns, which relies on all rows being equally
        // long, as Start builds them.
        tabelleBeginnen(x, b.zeilen.empty() ? 1 : int(b.zeilen.front().size()));
        for (const auto& zeile : b.zeilen) {
            x.writeStartElement(W, QStringLiteral("tr"));
            for (const TZelle& c : zeile)
                zelleSchreiben(x, [&] { absatz(x, c.text, c.zahl); });
            x.writeEndElement();
        }
        x.writeEndElement();
        break;
    case TBlock::Zweispaltig:
        tabelleBeginnen(x, 2);
        x.writeStartElement(W, QStringLiteral("tr"));
        for (const auto* seite : {&b.links, &b.rechts})
            zelleSchreiben(x, [&] {
                bloeckeSchreiben(x, *seite);
                // A cell ends with a paragraph, also after a table.
                absatz(x, QString());
            });
        x.writeEndElement();
        x.writeEndElement();
        break;
    }
}

void bloeckeSchreiben(QXmlStreamWriter& x, const std::vector<TBlock>& bloecke)
{
    for (const TBlock& b : bloecke)
        blockSchreiben(x, b);
}

QByteArray dokument(const std::vector<TBlock>& bloecke)
{
    QByteArray b;
    QXmlStreamWriter x(&b);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    // Declared before the root element so that all elements of this namespace get the prefix w.
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeStartElement(W, QStringLiteral("document"));
    x.writeStartElement(W, QStringLiteral("body"));
    bloeckeSchreiben(x, bloecke);
    // The section properties must be the last child of the body. Their measures are twentieths of
    // a point: the page is A4 upright and each margin 2 cm.
    x.writeStartElement(W, QStringLiteral("sectPr"));
    x.writeEmptyElement(W, QStringLiteral("pgSz"));
    x.writeAttribute(W, QStringLiteral("w"), QStringLiteral("11906"));
    x.writeAttribute(W, QStringLiteral("h"), QStringLiteral("16838"));
    x.writeEmptyElement(W, QStringLiteral("pgMar"));
    for (const char* seite : {"top", "right", "bottom", "left"})
        x.writeAttribute(W, QString::fromLatin1(seite), QStringLiteral("1134"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return b;
}

} // namespace

// x and y are the 1-based column and row of the top left cell. Nothing is checked here; Start
// passes over a range without width or height.
std::unique_ptr<TExportEACopyConfig> TExportEACopyConfig::QuickCreate(const QString& sheetName, const QString& wordPlaceholder, int32_t x,
                                                                      int32_t y, int32_t width, int32_t height)
{
    auto c = std::make_unique<TExportEACopyConfig>();
    c->SheetName = sheetName;
    c->WordPlaceholder = wordPlaceholder;
    c->X = x;
    c->Y = y;
    c->Width = width;
    c->Height = height;
    return c;
}

// Takes ownership. The order of the calls matters when several configurations name the same
// placeholder.
void TExportEAGldXLSToDOCMgr::AddConfig(std::unique_ptr<TExportEACopyConfig> cfg) { FConfigs.push_back(std::move(cfg)); }

void TExportEAGldXLSToDOCMgr::Start()
{
    const TMappe mappe(FileName);
    std::vector<TBlock> bloecke = leeresDokument();
    for (const auto& cfg : FConfigs) {
        const QString blatt = mappe.Blatt(cfg->SheetName);
        // An unknown sheet or an empty range is skipped without an error, and its placeholder
        // remains. The test also keeps a negative size from becoming a huge one in the casts
        // below.
        if (blatt.isEmpty() || cfg->Width <= 0 || cfg->Height <= 0)
            continue;
        const auto zellen = mappe.Zellen(blatt, cfg->X, cfg->Y, cfg->Width, cfg->Height);
        TBlock t {TBlock::Tabelle, {}, {}, {}, {}};
        // The full grid is laid out first, so cells missing from the sheet still appear as blank
        // ones and all rows have the same length.
        t.zeilen.assign(size_t(cfg->Height), std::vector<TZelle>(size_t(cfg->Width)));
        // Sheet positions become indexes from 0: with X = 2 and Y = 5, cell B5 goes to [0][0].
        // Zellen returns only cells inside the range, so the indexes fit.
        for (const auto& [ort, zelle] : zellen)
            t.zeilen[size_t(ort.first - cfg->Y)][size_t(ort.second - cfg->X)] = zelle;
        // Without a matching placeholder the table goes to the very start of the document. This
        // also happens to a second configuration for "GuV", since the first has used up the
        // placeholder; of several such tables the last one stands first.
        if (TBlock* p = platzhalter(bloecke, cfg->WordPlaceholder))
            *p = std::move(t);
        else
            bloecke.insert(bloecke.begin(), std::move(t));
    }
    // The path of the document part appears here, in the relationship target and in the part list
    // below, and must agree in all three for the document to open.
    const QByteArray typen = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
    OfficePaket::Schreiben(DocFileName, {{"[Content_Types].xml", typen}, {"_rels/.rels", rels}, {"word/document.xml", dokument(bloecke)}});
}
