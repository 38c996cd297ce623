// The program's own report components: visibility, margin mirror, new page by expression, memo
// height, text fix-ups, PDF links, and the column subtotal and carry-over rows of cross tables.
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportStream.h"
#include "report/tests/CrossTableFixture.h"
#include "report/tests/ListReportFixture.h"

#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

// Collects plain text commands only, in the order they were drawn. Backgrounds, images and rich
// text are left out, but a text command with an empty text still counts, so the size can be
// compared with the number of commands.
QStringList Texts(const TReportPage& p)
{
    QStringList out;
    for (const TDrawCommand& c : p.commands)
        if (c.kind == TDrawKind::Text)
            out << c.text;
    return out;
}

// Finds a text by its upper left corner, given in millimetres from the paper's edge. Less than 50
// micrometres of difference is accepted in each direction, so 30 mm matches from 29951 to 30049.
// The first match wins; with none the result is a null string, which compares equal to an empty
// one.
QString TextAtMm(const TReportPage& page, double leftMm, double topMm)
{
    for (const TDrawCommand& c : page.commands)
        if (c.kind == TDrawKind::Text && std::llabs(c.left - MmToMicron(leftMm)) < 50 && std::llabs(c.top - MmToMicron(topMm)) < 50)
            return c.text;
    return {};
}

using TSimple = TListReport;

} // namespace

TEST(ReportComponents, VisibilityIsFalseOnlyForZero)
{
    // Five records for the five kinds of flag: "0" and " 0 " hide the text, so blanks around the
    // zero do not matter. An empty flag, "1" and a word such as "nein" leave it visible, hence b,
    // c and d remain.
    TSimple s({QStringLiteral("Text"), QStringLiteral("Flag")},
        {{QStringLiteral("a"), QStringLiteral("0")}, {QStringLiteral("b"), QStringLiteral("")}, {QStringLiteral("c"), QStringLiteral("1")},
            {QStringLiteral("d"), QStringLiteral("nein")}, {QStringLiteral("e"), QStringLiteral(" 0 ")}});
    auto* t = s.band->Add<TCppDBText>(QStringLiteral("T"));
    t->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    t->SetProp(QStringLiteral("VisibleExpr"), QStringLiteral("Flag"));
    const auto pages = s.Print();
    EXPECT_EQ(Texts(pages.at(0)), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST(ReportComponents, MarginMirrorOnEvenPages)
{
    // The expected margins of page 2. Duplex along the horizontal swaps left and right (15 becomes
    // 5), along the vertical top and bottom (10 becomes 20), and without duplex both stay as on
    // page 1.
    struct TCase { const char* duplex; double evenLeft; double evenTop; };
    for (const TCase& c : {TCase{"dpHorizontal", 5, 10}, TCase{"dpVertical", 15, 20}, TCase{"dpNone", 15, 10}}) {
        std::vector<QVariantList> rows;
        // Paper of 100 mm less 10 and 20 mm of margins leaves 70 mm, room for 14 rows of 5 mm, so
        // 40 rows reach an even page for certain.
        for (int i = 0; i < 40; ++i)
            rows.push_back({QString::number(i)});
        TSimple s({QStringLiteral("Nr")}, rows);
        TMkReport* rep = s.mgr->Report();
        rep->SetPaper(100, 100);
        // The order is top, bottom, left, right, as the positions on page 1 show: 15 mm from the
        // left and 10 mm from the top.
        rep->SetMargins(10, 20, 15, 5);
        rep->SetProp(QStringLiteral("PrinterSetup.Duplex"), QString::fromLatin1(c.duplex));
        s.band->SetProp(QStringLiteral("Height"), 5.0);
        s.band->Add<TCppBorderXChange>(QStringLiteral("Spiegel"));
        auto* t = s.band->Add<TCppDBText>(QStringLiteral("T"));
        t->SetProp(QStringLiteral("DataField"), QStringLiteral("Nr"));
        const auto pages = s.Print();
        ASSERT_GE(pages.size(), 2u) << c.duplex;
        EXPECT_EQ(pages[0].commands.front().left, MmToMicron(15)) << c.duplex;
        EXPECT_EQ(pages[0].commands.front().top, MmToMicron(10)) << c.duplex;
        EXPECT_EQ(pages[1].commands.front().left, MmToMicron(c.evenLeft)) << c.duplex;
        EXPECT_EQ(pages[1].commands.front().top, MmToMicron(c.evenTop)) << c.duplex;
        // Never printed itself: one text per row.
        EXPECT_EQ(Texts(pages[0]).size(), pages[0].commands.size());
    }
}

TEST(ReportComponents, NewPageAfterGroupByExpression)
{
    for (const char* flag : {"1", "0"}) {
        // The two A records form one group. With the flag "1" the groups A, B and C take a page
        // each, three in all; a break per record would give four. With "0" everything stays on one
        // page.
        TSimple s({QStringLiteral("G"), QStringLiteral("NP")},
            {{QStringLiteral("A"), QString::fromLatin1(flag)}, {QStringLiteral("A"), QString::fromLatin1(flag)},
                {QStringLiteral("B"), QString::fromLatin1(flag)}, {QStringLiteral("C"), QString::fromLatin1(flag)}});
        auto* g = s.mgr->Report()->Add<TRGroup>(QStringLiteral("Gruppe"));
        g->SetProp(QStringLiteral("BreakName"), QStringLiteral("G"));
        auto* head = g->Add<TRGroupHeaderBand>(QStringLiteral("Kopf"));
        // The component sits in the group header and reads its expression from a field, so the
        // data decides about the page break and not the layout.
        auto* np = head->Add<TCppCustomNewPageAfterGroup>(QStringLiteral("Seitenwechsel"));
        np->SetProp(QStringLiteral("NewPageExpr"), QStringLiteral("NP"));
        auto* t = head->Add<TCppDBText>(QStringLiteral("T"));
        t->SetProp(QStringLiteral("DataField"), QStringLiteral("G"));
        EXPECT_EQ(s.Print().size(), flag[0] == '1' ? 3u : 1u) << flag;
    }
}

TEST(ReportComponents, MemoHeight)
{
    TppQxrMemo m;
    m.SetBounds(0, 0, 0, 5);
    // Without a width no line can be laid out, and the height is 0 instead of the result of an
    // endless wrap.
    EXPECT_EQ(m.CalcPrintHeight(QStringLiteral("Text")), 0);
    m.SetBounds(0, 0, 40, 5);
    const double one = m.CalcPrintHeight(QStringLiteral("Zeile"));
    const double three = m.CalcPrintHeight(QStringLiteral("Zeile\nZeile\nZeile"));
    // A single line has to come out between 3 and 6 mm, which leaves room for differences between
    // the fonts of the machines the test runs on.
    EXPECT_GT(one, 3.0);
    EXPECT_LT(one, 6.0);
    EXPECT_NEAR(three, 3 * one, 0.5);
    // A line break at the very end opens no further line. The comparison is exact, as both texts
    // must be measured as the same single line.
    EXPECT_EQ(m.CalcPrintHeight(QStringLiteral("Zeile\r\n")), one);
    // A long text wraps at the memo's width.
    EXPECT_GT(m.CalcPrintHeight(QString(40, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("wort "))), 2 * one);
}

TEST(ReportComponents, FixupReplacesInEveryStringProperty)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* band = mgr->Report()->Add<TRDetailBand>(QStringLiteral("D"));
    auto* a = band->Add<TCppDBText>(QStringLiteral("A"));
    a->SetProp(QStringLiteral("DataField"), QStringLiteral("Kunde.Name"));
    auto* b = band->Add<TCppDBURLLabel>(QStringLiteral("B"));
    b->SetProp(QStringLiteral("URL"), QStringLiteral("Kunde.Web"));
    // The result counts the replacements: one in the field name of A, one in the URL property of
    // B. The properties differ in name and owner, so the search cannot be limited to data fields.
    EXPECT_EQ(FixupReportReplace(*mgr, QStringLiteral("Kunde."), QStringLiteral("Adresse.")), 2);
    EXPECT_EQ(a->Str(QStringLiteral("DataField")), QStringLiteral("Adresse.Name"));
    EXPECT_EQ(b->Str(QStringLiteral("URL")), QStringLiteral("Adresse.Web"));
}

// Fixing one component up looks at it and its children only; one outside the manager cannot be
// resolved at all and is named.
TEST(ReportComponents, FixupOfOneComponentListsItsOwnUnresolvedReferences)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* band = mgr->Report()->Add<TRDetailBand>(QStringLiteral("D"));
    auto* region = band->Add<TCppRegion>(QStringLiteral("R"));
    auto* innen = region->Add<TCppDBText>(QStringLiteral("Innen"));
    innen->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Kunden"));
    auto* gut = region->Add<TCppDBText>(QStringLiteral("Gut"));
    // Names a pipeline the manager really has. This reference resolves and must therefore be
    // missing from both lists below.
    gut->SetProp(QStringLiteral("DataPipeline"), mgr->GetPipeline(0)->Name());
    auto* aussen = band->Add<TCppDBText>(QStringLiteral("Aussen"));
    aussen->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Lieferanten"));

    // Only the region's subtree is searched, so "Aussen", which hangs on the band beside the
    // region, is not reported here. The whole manager reports both, in the order of the component
    // tree.
    EXPECT_EQ(FixupReportComp(*mgr, *region), QStringList {QStringLiteral("Innen.DataPipeline = Kunden")});
    EXPECT_EQ(FixupPMgr(*mgr), (QStringList {QStringLiteral("Innen.DataPipeline = Kunden"),
                                             QStringLiteral("Aussen.DataPipeline = Lieferanten")}));
    // Belongs to no manager, so there is nothing to resolve names against. The list then holds the
    // bare component name, without a property and a value.
    TCppDBText frei;
    frei.SetName(QStringLiteral("Frei"));
    EXPECT_EQ(FixupReportComp(*mgr, frei), QStringList {QStringLiteral("Frei")});
}

TEST(ReportComponents, LinkImageCarriesBothLinksAndFollowsItsExpression)
{
    // A small picture is encoded in memory, so the test needs no file. The inner block ends the
    // buffer's life before the bytes are handed to the image component.
    QByteArray png;
    {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    TSimple s({QStringLiteral("Web"), QStringLiteral("Datei"), QStringLiteral("Zeigen")},
        {{QStringLiteral("https://example.org/1"), QStringLiteral("beleg1.pdf"), QStringLiteral("1")},
            {QStringLiteral("https://example.org/2"), QStringLiteral("beleg2.pdf"), QStringLiteral("0")},
            {QStringLiteral("https://example.org/3"), QStringLiteral("beleg3.pdf"), QStringLiteral("")}});
    auto* img = s.band->Add<TCppDBURLImage>(QStringLiteral("Bild"));
    img->SetProp(QStringLiteral("Picture"), png);
    img->SetProp(QStringLiteral("URL"), QStringLiteral("Web"));
    // One image carries two targets, each read from its own field: the ordinary link and the one
    // for the extra device. Both must arrive in the same draw command.
    img->SetProp(QStringLiteral("URLExtraDev"), QStringLiteral("Datei"));
    img->SetProp(QStringLiteral("VisibleExpr"), QStringLiteral("Zeigen"));
    const auto pages = s.Print();
    ASSERT_EQ(pages.size(), 1u);
    QStringList links;
    // Both links are joined with a bar, so one comparison shows that they belong to the same
    // record and have not been mixed between rows.
    for (const TDrawCommand& c : pages[0].commands)
        if (c.kind == TDrawKind::Image)
            links << c.link + QLatin1Char('|') + c.linkExtraDev;
    // The second record's expression is "0": its image is not printed.
    EXPECT_EQ(links, (QStringList{QStringLiteral("https://example.org/1|beleg1.pdf"), QStringLiteral("https://example.org/3|beleg3.pdf")}));
}

TEST(ReportComponents, PdfDeviceReportsLinksAndAnchors)
{
    TSimple s({QStringLiteral("Text"), QStringLiteral("Web"), QStringLiteral("Anker")},
        {{QStringLiteral("Beleg"), QStringLiteral("https://example.org/b/1"), QStringLiteral("B1")}});
    auto* u = s.band->Add<TCppDBURLLabel>(QStringLiteral("U"));
    u->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    // Only the link for the extra device is set and the ordinary URL stays empty. With the file
    // device option set below, it is the one that must reach the PDF.
    u->SetProp(QStringLiteral("URLExtraDev"), QStringLiteral("Web"));
    auto* a = s.band->Add<TCppDBAnchorLabel>(QStringLiteral("A"));
    a->SetBounds(50, 0, 20, 5);
    a->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    a->SetProp(QStringLiteral("AnchorName"), QStringLiteral("Anker"));
    qktest::TempFolder dir;
    std::vector<TPageLinkRect> links;
    TPdfOptions po;
    // The device fills the caller's list through this pointer. The list is declared before the
    // device and so is destroyed after it.
    po.links = &links;
    auto dev = CreatePdfDevice(dir.file(QStringLiteral("l.pdf")), po);
    TPrintOptions o;
    o.fileDevice = true;
    ASSERT_TRUE(TReportEngine(*s.mgr).Print(*dev, o).ok);
    ASSERT_EQ(links.size(), 2u);
    // Pages count from 1. The positions are millimetres from the paper's edge: the label at 0 lies
    // at the left margin of 15, the anchor at 50 lies at 15 + 50 = 65.
    EXPECT_EQ(links[0].page, 1);
    EXPECT_EQ(links[0].uri, QStringLiteral("https://example.org/b/1"));
    EXPECT_DOUBLE_EQ(links[0].left, 15.0);
    // The anchor's name comes from the field "Anker", while its visible text comes from "Text". It
    // appears in the same list as the links, but with the anchor filled.
    EXPECT_EQ(links[1].anchor, QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(links[1].left, 65.0);
}

// Twenty rows of two columns (each cell "1") over two pages, with the options given.
static std::vector<TReportPage> ZwanzigZeilen(std::initializer_list<const char*> options, bool mainCT = true)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* rows = mgr->Add<TObjectPipeline>(QStringLiteral("Zeilen"));
    // The pipeline asks for its count and its values by callback. Records count from 0, the names
    // from 1, so record 0 is "R1" and record 19 is "R20".
    rows->Bind({QStringLiteral("Name")}, [] { return 20; }, [](int r, const QString&) { return QVariant(QStringLiteral("R%1").arg(r + 1)); });
    auto* cols = mgr->Add<TObjectPipeline>(QStringLiteral("Spalten"));
    // Each column gives the fixed text "1", whatever the row. Every sum is then simply a number of
    // cells, and a cell can be told from a total, which prints with two decimals.
    cols->Bind({QStringLiteral("Name"), QStringLiteral("Wert")}, [] { return 2; },
        [](int c, const QString& f) { return f == QLatin1String("Name") ? QVariant(QStringLiteral("C%1").arg(c + 1)) : QVariant(QStringLiteral("1")); });
    TCppRegionCT* ct = AddCrossTable(*mgr, 210, 100, options);
    ct->SetProp(QStringLiteral("LabelFieldX"), QStringLiteral("Name"));
    ct->SetProp(QStringLiteral("MainCT"), mainCT);
    // The cross table manager is one object for the whole process and keeps state between prints.
    // It is reset before the run, so nothing of an earlier test enters the sums, and after it, so
    // nothing is left for the next.
    TCppRegionCTMgr::Instance().Reset();
    TMemoryDevice dev;
    EXPECT_TRUE(TReportEngine(*mgr).Print(dev, {}).ok);
    TCppRegionCTMgr::Instance().Reset();
    return dev.pages;
}

TEST(ReportCrossTab, ColumnSubtotalBeforeTheBreakAndCarryOverAfterIt)
{
    // Across the page the label column stands at 10 mm, the two value columns at 30 and 50 mm and
    // the row total at 70 mm, each 20 mm wide. The rows are 5 mm high.
    const auto pages = ZwanzigZeilen({"ZwischensummeYDrucken", "UebertragYDrucken", "SummeYDrucken", "SummeXDrucken"});
    ASSERT_EQ(pages.size(), 2u);
    // Label row and row 1 at 10 mm, rows 2 to 12 from 20 mm; row 13 at 75 mm is the last with
    // room for a subtotal row below it.
    EXPECT_EQ(TextAtMm(pages[0], 30, 10), QStringLiteral("C1"));
    EXPECT_EQ(TextAtMm(pages[0], 30, 75), QStringLiteral("1"));
    EXPECT_EQ(TextAtMm(pages[0], 70, 75), QStringLiteral("2,00"));
    // 13 rows with a "1" in each column make 13,00 per column; the total column adds 13 rows of
    // 2,00 and gives 26,00.
    EXPECT_EQ(TextAtMm(pages[0], 30, 80), QStringLiteral("13,00"));
    EXPECT_EQ(TextAtMm(pages[0], 50, 80), QStringLiteral("13,00"));
    EXPECT_EQ(TextAtMm(pages[0], 70, 80), QStringLiteral("26,00"));
    // The carry-over row, the total column's included; the column totals after the last row.
    EXPECT_EQ(TextAtMm(pages[1], 30, 10), QStringLiteral("13,00"));
    EXPECT_EQ(TextAtMm(pages[1], 70, 10), QStringLiteral("26,00"));
    EXPECT_EQ(TextAtMm(pages[1], 30, 15), QStringLiteral("1"));
    // After the carry-over at 10 mm the seven rows 14 to 20 stand from 15 to 45 mm, so the totals
    // follow at 50 mm. They cover both pages: 13 + 7 = 20 per column and 40 together.
    EXPECT_EQ(TextAtMm(pages[1], 30, 50), QStringLiteral("20,00"));
    EXPECT_EQ(TextAtMm(pages[1], 70, 50), QStringLiteral("40,00"));
    // Every row once: 13 on the first page, 7 on the second.
    int cells = 0;
    for (const auto& p : pages)
        cells += int(Texts(p).count(QStringLiteral("1")));
    // 20 rows with two cells each. Only texts that are exactly "1" count, so totals such as "2,00"
    // cannot hide a lost row or a repeated one.
    EXPECT_EQ(cells, 40);
}

TEST(ReportCrossTab, NoSubtotalRowWithoutColumnTotalsAndTheLabelColumnKeptFree)
{
    // Without column totals the subtotal option prints no subtotal row, so no carry-over either.
    auto pages = ZwanzigZeilen({"ZwischensummeYDrucken", "UebertragYDrucken"});
    ASSERT_EQ(pages.size(), 2u);
    // Each computed sum prints with two decimals while the cells print as "1", so the absence of
    // ",00" proves that no subtotal, carry-over or total was drawn.
    for (const auto& p : pages)
        EXPECT_FALSE(Texts(p).join(u' ').contains(QStringLiteral(",00"))) << Texts(p).join(u' ').toStdString();
    // A table that is not the main one prints no labels but leaves their column free.
    pages = ZwanzigZeilen({}, false);
    ASSERT_FALSE(pages.empty());
    // With no label row above it the first row of cells starts at the top margin of 10 mm, but
    // still at 30 mm from the left. The place of the label column at 10 mm stays empty.
    EXPECT_EQ(TextAtMm(pages[0], 30, 10), QStringLiteral("1"));
    EXPECT_EQ(TextAtMm(pages[0], 10, 10), QString());
}

TEST(ReportComponents, PageBreakBeforeBandsAndBackgrounds)
{
    TSimple s({QStringLiteral("Nr")}, {{1}, {2}, {3}});
    auto* t = s.band->Add<TCppDBText>(QStringLiteral("T"));
    t->SetProp(QStringLiteral("DataField"), QStringLiteral("Nr"));
    t->SetProp(QStringLiteral("Transparent"), false);
    t->SetProp(QStringLiteral("Color"), 0x0000FF); // red as a TColor
    auto* sum = s.mgr->Report()->Add<TRSummaryBand>(QStringLiteral("Abschluss"));
    sum->Add<TRLabel>(QStringLiteral("Ende"))->SetProp(QStringLiteral("Caption"), QStringLiteral("Ende"));
    auto pages = s.Print();
    ASSERT_EQ(pages.size(), 1u);
    // The background must come before the text in the list, since the commands are drawn in order
    // and a later rectangle would cover the text.
    EXPECT_EQ(pages[0].commands[0].kind, TDrawKind::Rect);
    // A TColor holds red in its lowest byte, the draw command holds it in the highest: 0x0000FF
    // has to arrive as 0xFF0000. Passed on unchanged it would draw blue.
    EXPECT_EQ(pages[0].commands[0].brushColor, 0xFF0000);
    // The summary alone moves to a new page; the three records stay together on the first.
    sum->SetProp(QStringLiteral("NewPage"), true);
    pages = s.Print();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Texts(pages[1]), QStringList{QStringLiteral("Ende")});
    // A detail band with a page break before it: one record per page.
    s.band->SetProp(QStringLiteral("NewPage"), true);
    // Three pages for the records and one for the summary. The break before the first record must
    // not leave an empty page ahead of it, which would make five.
    EXPECT_EQ(s.Print().size(), 4u);
    s.mgr->Report()->SetProp(QStringLiteral("PDFSettings.Title"), QStringLiteral("Liste"));
    EXPECT_EQ(s.mgr->Report()->PdfOptions().title, QStringLiteral("Liste"));
}

TEST(ReportComponents, MemoTallerThanAPageGoesOnOverThePages)
{
    // The lines are numbered, so a line that is lost, doubled or out of order where the text
    // crosses a page shows up in the comparison.
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    const QString text = lines.join(QLatin1Char('\n'));
    TSimple s({QStringLiteral("Text"), QStringLiteral("Nr")}, {{text, QStringLiteral("Eins")}, {QStringLiteral("kurz"), QStringLiteral("Zwei")}});
    TMkReport* rep = s.mgr->Report();
    // 100 mm of paper less 10 mm at top and bottom leaves 80 mm a page, far too little for 120
    // lines.
    rep->SetPaper(100, 100);
    rep->SetMargins(10, 10, 10, 10);
    s.band->SetProp(QStringLiteral("Height"), 10.0);
    s.band->SetProp(QStringLiteral("PrintHeight"), QStringLiteral("phDynamic"));
    auto* nr = s.band->Add<TCppDBText>(QStringLiteral("Nr"));
    nr->SetBounds(0, 0, 20, 5);
    nr->SetProp(QStringLiteral("DataField"), QStringLiteral("Nr"));
    auto* memo = s.band->Add<TCppDBMemo>(QStringLiteral("Memo"));
    memo->SetBounds(25, 0, 50, 5);
    memo->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    const auto pages = s.Print();
    ASSERT_GE(pages.size(), 3u);
    // The fixed text once, the memo's lines each once and in order, then the next record.
    QStringList got;
    int firsts = 0;
    for (const auto& p : pages) {
        for (const TDrawCommand& c : p.commands) {
            // The number beside the memo belongs to the record's start. It must not print again on
            // the pages where only the memo goes on.
            if (c.text == QLatin1String("Eins"))
                ++firsts;
            else if (c.left == MmToMicron(35))
                got << c.text.split(QChar::LineSeparator).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
            // No piece may reach below the bottom margin: 100 mm of paper less 10 mm is 90 mm. The
            // extra 100 micrometres allow for rounding of the text height.
            EXPECT_LE(c.top + c.height, MmToMicron(90) + 100) << c.text.left(20).toStdString();
        }
    }
    EXPECT_EQ(firsts, 1);
    got.removeAll(QString());
    // The first 120 entries must equal the source lines. The entry after them is the short memo of
    // the second record, so that record starts only when the long text has ended.
    EXPECT_EQ(got.mid(0, 120), lines);
    EXPECT_EQ(got.value(120), QStringLiteral("kurz"));
    EXPECT_EQ(Texts(pages.back()).contains(QStringLiteral("Zwei")), true);
}

TEST(ReportDevices, TextFileOfSavedComponentsIsOneRecordPerRow)
{
    // Eighty rows of 5 mm run over more than one page, so page breaks and the repeated page header
    // are part of the test: neither may leave a trace in the file.
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 80; ++i)
        rows.push_back({QStringLiteral("AT%1").arg(i), QStringLiteral("Bank Ö %1").arg(i)});
    TSimple s({QStringLiteral("IBAN"), QStringLiteral("Name")}, rows);
    auto* head = s.mgr->Report()->Add<TRHeaderBand>(QStringLiteral("Kopf"));
    // The heading is not marked for saving and therefore must not appear, even though it prints.
    head->Add<TRLabel>(QStringLiteral("Titel"))->SetProp(QStringLiteral("Caption"), QStringLiteral("Bankverbindungen"));
    s.band->SetProp(QStringLiteral("Height"), 5.0);
    auto* name = s.band->Add<TCppDBText>(QStringLiteral("Name"));
    name->SetBounds(0, 0, 40, 5);
    name->SetProp(QStringLiteral("DataField"), QStringLiteral("Name"));
    auto* iban = s.band->Add<TCppDBText>(QStringLiteral("IBAN"));
    iban->SetBounds(50, 0, 40, 5);
    iban->SetProp(QStringLiteral("DataField"), QStringLiteral("IBAN"));
    // The IBAN comes first in the file although it stands to the right and was added second: the
    // save order decides, not the position. The lengths 6 and 12 take effect only in the file
    // without a delimiter.
    for (auto [c, order, len] : {std::tuple{iban, 0, 6}, std::tuple{name, 1, 12}}) {
        c->SetProp(QStringLiteral("Save"), true);
        c->SetProp(QStringLiteral("SaveOrder"), order);
        c->SetProp(QStringLiteral("SaveLength"), len);
    }
    qktest::TempFolder dir;
    // The character NUL stands for no delimiter and selects columns of fixed width.
    for (char delim : {';', '\0'}) {
        const QString fn = dir.file(delim ? QStringLiteral("d.csv") : QStringLiteral("f.txt"));
        auto dev = CreateTextDevice(fn, delim);
        ASSERT_TRUE(TReportEngine(*s.mgr).Print(*dev, {}).ok);
        const QList<QByteArray> lines = qktest::readAll(fn).split('\n');
        ASSERT_EQ(lines.size(), 81) << delim; // 80 records and the empty rest after the last CR LF
        // Without a delimiter "AT1" is filled to 6 characters and "Bank Ö 1" from 8 to 12; with
        // one, nothing is filled. The umlaut is the single byte d6. In the literal the space after
        // it also ends the hex escape, which would otherwise take in a following digit.
        EXPECT_EQ(lines[0], delim ? QByteArray("AT1;Bank \xd6 1\r") : QByteArray("AT1   Bank \xd6 1    \r"));
        EXPECT_EQ(lines[79], delim ? QByteArray("AT80;Bank \xd6 80\r") : QByteArray("AT80  Bank \xd6 80   \r"));
    }
}

namespace {
// A print-system object that names its pipeline's manager.
class TManagerName : public TReportSystemObject {
public:
    QStringList FieldNames() const override { return {QStringLiteral("Manager")}; }
    // Answers one path only and gives an invalid value for others, or when the object is not
    // attached to a pipeline with a manager. The name is read at each call, so a manager renamed
    // later is named correctly.
    QVariant FieldValue(const QString& path) const override
    {
        const TPipelineMgr* m = Pipeline ? Pipeline->Manager() : nullptr;
        return path == QLatin1String("Manager") && m ? QVariant(m->Name()) : QVariant();
    }
};
} // namespace

TEST(ReportPipelines, ThePrintSystemClassGivesEveryPipelineZeroItsObject)
{
    auto ohne = TPipelineMgr::CreateDefault(QStringLiteral("Ohne"));
    EXPECT_EQ(ohne->PrintSystem()->System(), nullptr) << "no object without a registered class";
    EXPECT_FALSE(ohne->PrintSystem()->FieldValue(QStringLiteral("Manager")).isValid());

    // The factory is registered for the process and used for managers made from now on; the one
    // above was made earlier and has no object.
    TPrintSystemPipeline::SetSystemClass([] { return std::make_unique<TManagerName>(); });
    auto a = TPipelineMgr::CreateDefault(QStringLiteral("A"));
    // Writes the manager to a stream and reads a second one back, the other way by which a manager
    // comes into being. Only the root is kept, and it owns what was read.
    std::unique_ptr<TRComponent> geladen = ReadComponentStream(WriteComponentStream(*a)).root;
    ASSERT_NE(geladen, nullptr);
    auto* b = static_cast<TPipelineMgr*>(geladen.get());
    // Renamed after reading, because the stream brought the name "A" along. Without this the check
    // below could not tell whose manager the object sees.
    b->SetName(QStringLiteral("B"));
    EXPECT_EQ(a->PrintSystem()->FieldValue(QStringLiteral("Manager")).toString(), QStringLiteral("A"));
    EXPECT_EQ(b->PrintSystem()->FieldValue(QStringLiteral("Manager")).toString(), QStringLiteral("B"))
        << "a form read from its stream gets the class too";
    // Each manager has an object of its own. A shared one could point to a single pipeline only
    // and would name the wrong manager for the other.
    EXPECT_NE(a->PrintSystem()->System(), b->PrintSystem()->System());
    EXPECT_TRUE(a->PrintSystem()->FieldNames().contains(QStringLiteral("Manager")));
    // An empty function takes the class out again; as the setting is static, later tests would
    // otherwise get the object too.
    TPrintSystemPipeline::SetSystemClass({});
    EXPECT_FALSE(TPrintSystemPipeline::HasSystemClass());
}

namespace {
// An object a list's pipeline makes for itself; counts the ones alive.
struct TGemachtesObjekt : TObject {
    // Counts up in the constructor and down in the destructor, so the test sees both a leak and an
    // object freed too early.
    static inline int alive = 0;
    TGemachtesObjekt() { ++alive; }
    ~TGemachtesObjekt() override { --alive; }
};
} // namespace

TEST(ReportPipelines, InstancesSetOrMadeAndFieldsFreed)
{
    TObjectListPipeline p;
    p.SetList({QStringLiteral("Name")}, {{QStringLiteral("Huber")}});
    EXPECT_FALSE(p.GetInstance());
    EXPECT_FALSE(p.MakeInstance()) << "no maker: nothing is made";

    // A made instance is kept by the pipeline; a root set by the caller replaces it.
    p.SetInstanceMaker([] { return std::make_unique<TGemachtesObjekt>(); });
    // The handle does not own the object, the pipeline does. It is valid only until the root is
    // replaced below; then the count is 0 and the object is gone.
    const TInstance made = p.MakeInstance();
    ASSERT_TRUE(made);
    EXPECT_EQ(p.GetInstance(), made);
    EXPECT_EQ(TGemachtesObjekt::alive, 1);
    // Replacing the root frees a made object. Setting the same one again must not, or the pipeline
    // would hold a pointer to freed memory.
    p.Setinstance(made); // the same one again stays
    EXPECT_EQ(TGemachtesObjekt::alive, 1);
    // Lives on the stack and belongs to the caller. The pipeline frees its own made object when it
    // takes this one, but must never delete this one itself.
    TObject wurzel;
    p.Setinstance(TInstance(&wurzel));
    EXPECT_EQ(p.GetInstance().AsObject(), &wurzel);
    EXPECT_EQ(TGemachtesObjekt::alive, 0);
    // The first call replaces the caller's root by a made object, the second replaces that. One
    // alive at the end means the first was freed.
    p.MakeInstance();
    p.MakeInstance(); // a second one replaces the first
    EXPECT_EQ(TGemachtesObjekt::alive, 1);

    // Freed fields: the pipeline reads no record of the list any more.
    p.First();
    EXPECT_EQ(p.FieldValue(QStringLiteral("Name")).toString(), QStringLiteral("Huber"));
    p.FreeFields();
    // Freeing the fields also ends the record position: the pipeline stands at its end, lists no
    // fields and returns an invalid value for a name it knew a moment ago.
    EXPECT_TRUE(p.Eof());
    EXPECT_TRUE(p.FieldNames().isEmpty());
    EXPECT_FALSE(p.FieldValue(QStringLiteral("Name")).isValid());
}

namespace {
// Customers A and B; each has a sub-report of its items ("A-1", "A-2"; "B-1") printed in two copies.
struct TSectionReport : TListReport {
    TMkReport* child = nullptr;
    // Builds the form on top of the simple list: the customer's text at the top of a 10 mm band
    // and the sub-report 5 mm below it. The sub-report has its own report with a detail band and a
    // summary that counts the items. Neither print behaviour nor visibility is set, so a test can
    // change the one thing it is about.
    TSectionReport() : TListReport({QStringLiteral("Kunde")}, {{QStringLiteral("A")}, {QStringLiteral("B")}})
    {
        band->SetProp(QStringLiteral("Height"), 10.0);
        auto* k = band->Add<TCppDBText>(QStringLiteral("K"));
        k->SetProp(QStringLiteral("DataField"), QStringLiteral("Kunde"));
        // The callbacks below keep this plain pointer. The manager owns both pipelines, so they
        // live equally long.
        auto* daten = static_cast<TDataPipeline*>(mgr->PipelineByName(QStringLiteral("Daten")));
        auto* posten = mgr->Add<TObjectPipeline>(QStringLiteral("Posten"));
        // The items follow the customer the report stands on.
        posten->Bind({QStringLiteral("Text")}, [daten] { return daten->Bookmark() == 0 ? 2 : 1; },
            [daten](int rec, const QString&) { return QVariant(daten->FieldValue(QStringLiteral("Kunde")).toString() + QStringLiteral("-%1").arg(rec + 1)); });
        auto* sub = band->Add<TRSubReport>(QStringLiteral("Posten_Sub"));
        sub->SetBounds(0, 5, 100, 5);
        child = sub->Add<TMkReport>(QStringLiteral("PostenBericht"));
        child->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Posten"));
        // The copies are set on the inner report, not on the sub-report component, whose Copies()
        // passes the number on.
        child->SetProp(QStringLiteral("PrinterSetup.Copies"), 2);
        auto* t = child->Add<TRDetailBand>(QStringLiteral("PostenDetail"))->Add<TCppDBText>(QStringLiteral("PT"));
        t->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Posten"));
        t->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
        auto* count = child->Add<TRSummaryBand>(QStringLiteral("PostenSumme"))->Add<TCppDBCalc>(QStringLiteral("Anzahl"));
        count->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Posten"));
        count->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
        // Counts the records of the current customer: 2 for A, 1 for B. The figure also shows that
        // the count starts again with each customer and each copy.
        count->SetProp(QStringLiteral("CalcType"), QStringLiteral("dcCount"));
    }
};

// Takes the text of any kind of command and leaves out empty ones, unlike the collector at the
// top, which goes by the kind.
QStringList TextsOf(const TReportPage& page)
{
    QStringList t;
    for (const TDrawCommand& c : page.commands)
        if (!c.text.isEmpty())
            t << c.text;
    return t;
}
} // namespace

TEST(ReportSubReports, EachPrintsOnPagesOfItsOwnInItsCopiesAfterItsBand)
{
    TSectionReport s;
    // One list per page. Each customer's band is followed at once by its items, twice because of
    // the two copies, and the next customer starts a page again: six pages in all.
    const std::vector<QStringList> want = {{QStringLiteral("A")},
        {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("2")}, {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("2")},
        {QStringLiteral("B")}, {QStringLiteral("B-1"), QStringLiteral("1")}, {QStringLiteral("B-1"), QStringLiteral("1")}};
    const auto pages = s.Print();
    ASSERT_EQ(pages.size(), want.size()) << "no empty page after the last sub-report";
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(TextsOf(pages[i]), want[i]) << "page " << i + 1;

    // The preview's pages, made again from their saved states in any order, are the same.
    TReportEngine engine(*s.mgr);
    ASSERT_TRUE(engine.Prepare({}));
    ASSERT_EQ(engine.PageCount(), int(want.size()));
    // Page 5 comes first and then a jump back to 2, so no page can lean on the one before it
    // having just been made. Customer, item and count must come from the saved state.
    for (int n : {5, 2, 6, 1, 3, 4}) {
        const TReportPage* p = engine.GetPage(n);
        ASSERT_TRUE(p);
        EXPECT_EQ(TextsOf(*p), want[size_t(n - 1)]) << "page " << n;
    }

    // Stored and read again: the same bytes, the sub-report with its report and copies.
    const QByteArray body = WriteFormBody(*s.mgr);
    QStringList errors;
    const auto again = ReadFormBody(body, &errors);
    ASSERT_TRUE(again);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Written once more, the form must give identical bytes. This also covers properties that no
    // single check here names.
    EXPECT_EQ(WriteFormBody(*again), body);
    auto* sub = dynamic_cast<TRSubReport*>(again->FindComponent(QStringLiteral("Posten_Sub")));
    ASSERT_TRUE(sub);
    ASSERT_TRUE(sub->ChildReport());
    EXPECT_EQ(sub->Copies(), 2);
    // The reference has to lead to the pipeline of the new manager; the name is resolved again
    // within the form that was read.
    EXPECT_EQ(sub->ChildReport()->DataPipeline(), again->PipelineByName(QStringLiteral("Posten")));

    // One copy, and a sub-report that is not visible prints nothing.
    s.child->SetProp(QStringLiteral("PrinterSetup.Copies"), 1);
    // With one copy there are a page for A, one for its items, one for B and one for its items.
    EXPECT_EQ(s.Print().size(), 4u);
    s.mgr->FindComponent(QStringLiteral("Posten_Sub"))->SetProp(QStringLiteral("Visible"), false);
    const auto plain = s.Print();
    // Without the sub-report nothing separates the customers, so both texts share a single page.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(TextsOf(plain[0]), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// A band that only holds its sub-reports leaves no page of its own: with the customer's text
// hidden, the pages are those of the sub-reports, also one nested in a sub-report's band that
// holds nothing else, and the preview makes the same pages again.
TEST(ReportSubReports, ABandThatOnlyHoldsSubReportsLeavesNoEmptyPage)
{
    TSectionReport s;
    s.child->SetProp(QStringLiteral("PrinterSetup.Copies"), 1);
    s.mgr->FindComponent(QStringLiteral("K"))->SetProp(QStringLiteral("Visible"), false);
    // Two pages remain, where a page for each customer's band would have made four.
    const std::vector<QStringList> want = {{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("2")},
                                           {QStringLiteral("B-1"), QStringLiteral("1")}};
    auto texte = [](const std::vector<TReportPage>& pages) {
        std::vector<QStringList> r;
        for (const TReportPage& p : pages)
            r.push_back(TextsOf(p));
        return r;
    };
    EXPECT_EQ(texte(s.Print()), want);

    // Each item's notes on pages of their own, from a band of the items' report that shows nothing.
    auto* posten = static_cast<TDataPipeline*>(s.mgr->PipelineByName(QStringLiteral("Posten")));
    auto* notizen = s.mgr->Add<TObjectPipeline>(QStringLiteral("Notizen"));
    // The note takes its text from the item the inner report stands on, giving "A-1 Notiz" for the
    // first. It proves that the nested report runs while its parent is on the right record.
    notizen->Bind({QStringLiteral("Text")}, [] { return 1; },
                  [posten](int, const QString&) { return QVariant(posten->FieldValue(QStringLiteral("Text")).toString() + QStringLiteral(" Notiz")); });
    // Item text and count are hidden, so the items' bands show nothing themselves and may leave no
    // page between the notes.
    s.mgr->FindComponent(QStringLiteral("PT"))->SetProp(QStringLiteral("Visible"), false);
    s.mgr->FindComponent(QStringLiteral("Anzahl"))->SetProp(QStringLiteral("Visible"), false);
    auto* detail = static_cast<TRBand*>(s.mgr->FindComponent(QStringLiteral("PostenDetail")));
    ASSERT_TRUE(detail);
    auto* sub = detail->Add<TRSubReport>(QStringLiteral("Notizen_Sub"));
    auto* bericht = sub->Add<TMkReport>(QStringLiteral("NotizenBericht"));
    bericht->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Notizen"));
    auto* t = bericht->Add<TRDetailBand>(QStringLiteral("NotizDetail"))->Add<TCppDBText>(QStringLiteral("NT"));
    t->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Notizen"));
    t->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    // Two items of A and one of B with a note each make three pages, each from a sub-report two
    // levels deep.
    const std::vector<QStringList> notiert = {{QStringLiteral("A-1 Notiz")}, {QStringLiteral("A-2 Notiz")}, {QStringLiteral("B-1 Notiz")}};
    EXPECT_EQ(texte(s.Print()), notiert);
    TReportEngine engine(*s.mgr);
    ASSERT_TRUE(engine.Prepare({}));
    ASSERT_EQ(engine.PageCount(), 3);
    // Last page first: the saved state has to restore the position on both levels, customer and
    // item, before the note can be made.
    for (int n : {3, 1, 2}) {
        const TReportPage* p = engine.GetPage(n);
        ASSERT_TRUE(p);
        EXPECT_EQ(TextsOf(*p), notiert[size_t(n - 1)]) << "page " << n;
    }
}

// A report over a pipeline that skips when empty prints none of its bands while the pipeline has
// no record: a sub-report of a customer without items leaves nothing, neither on pages of its
// own nor inside the band; one with items prints as before. The setting is stored with the form.
TEST(ReportSubReports, OneOverAnEmptyPipelineThatSkipsWhenEmptyPrintsNothing)
{
    for (bool child : {false, true}) {
        SCOPED_TRACE(child ? "child" : "section");
        TSectionReport s;
        s.child->SetProp(QStringLiteral("PrinterSetup.Copies"), 1);
        if (child)
            s.mgr->FindComponent(QStringLiteral("Posten_Sub"))->SetProp(QStringLiteral("PrintBehavior"), QStringLiteral("pbChild"));
        auto* daten = static_cast<TDataPipeline*>(s.mgr->PipelineByName(QStringLiteral("Daten")));
        auto* posten = static_cast<TObjectPipeline*>(s.mgr->PipelineByName(QStringLiteral("Posten")));
        // Customer B has no items.
        posten->Bind({QStringLiteral("Text")}, [daten] { return daten->Bookmark() == 0 ? 2 : 0; },
            [daten](int rec, const QString&) { return QVariant(daten->FieldValue(QStringLiteral("Kunde")).toString() + QStringLiteral("-%1").arg(rec + 1)); });
        // Prints anew at each call and sets a bar after each page, so one flat list shows the
        // texts and where the pages end.
        auto texts = [&] {
            QStringList all;
            for (const TReportPage& p : s.Print())
                all << TextsOf(p) << QStringLiteral("|");
            return all;
        };
        const QStringList filled = {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("2")};
        const QString bar = QStringLiteral("|");
        // Without the setting the empty one still prints its summary.
        const QStringList plain = child ? QStringList{QStringLiteral("A")} + filled + QStringList{QStringLiteral("B"), QStringLiteral("0"), bar}
                                        : QStringList{QStringLiteral("A"), bar} + filled + QStringList{bar, QStringLiteral("B"), bar, QStringLiteral("0"), bar};
        EXPECT_EQ(texts(), plain);
        posten->SetSkipWhenNoRecords(true);
        // Compared with the list before, only the "0" of the summary is missing, and as a section
        // also the page that held it. Customer B itself still prints.
        const QStringList skipped = child ? QStringList{QStringLiteral("A")} + filled + QStringList{QStringLiteral("B"), bar}
                                          : QStringList{QStringLiteral("A"), bar} + filled + QStringList{bar, QStringLiteral("B"), bar};
        EXPECT_EQ(texts(), skipped);

        const QByteArray body = WriteFormBody(*s.mgr);
        const auto again = ReadFormBody(body);
        ASSERT_TRUE(again);
        auto* gelesen = dynamic_cast<TDataPipeline*>(again->PipelineByName(QStringLiteral("Posten")));
        ASSERT_TRUE(gelesen);
        EXPECT_TRUE(gelesen->SkipWhenNoRecords());
        // The other pipeline of the same form was never set and must still read as false, so the
        // setting is stored for each pipeline.
        EXPECT_FALSE(dynamic_cast<TDataPipeline*>(again->PipelineByName(QStringLiteral("Daten")))->SkipWhenNoRecords());
    }

    // The form's own pipeline: empty, its title and summary print only without the setting;
    // the page header still prints.
    TListReport leer({QStringLiteral("Kunde")}, {});
    leer.mgr->Report()->Add<TRHeaderBand>(QStringLiteral("Kopf"))->Add<TRLabel>(QStringLiteral("K"))->SetProp(QStringLiteral("Caption"), QStringLiteral("Kopf"));
    leer.mgr->Report()->Add<TRTitleBand>(QStringLiteral("Titel"))->Add<TRLabel>(QStringLiteral("T"))->SetProp(QStringLiteral("Caption"), QStringLiteral("Titel"));
    leer.mgr->Report()->Add<TRSummaryBand>(QStringLiteral("Summe"))->Add<TRLabel>(QStringLiteral("S"))->SetProp(QStringLiteral("Caption"), QStringLiteral("Summe"));
    auto* daten = static_cast<TDataPipeline*>(leer.mgr->PipelineByName(QStringLiteral("Daten")));
    auto pages = leer.Print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(TextsOf(pages[0]), (QStringList{QStringLiteral("Kopf"), QStringLiteral("Titel"), QStringLiteral("Summe")}));
    // The rows are as empty as before; only the setting differs. Title and summary go, and the
    // header stays, so the page count is still 1.
    daten->SetSkipWhenNoRecords(true);
    pages = leer.Print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(TextsOf(pages[0]), QStringList{QStringLiteral("Kopf")});
}

namespace {
// The texts of a page with their tops, in the order printed.
std::vector<std::pair<QString, int64_t>> TextTops(const TReportPage& page)
{
    // The tops are micrometres from the paper's edge, so 10000 is the top margin of 10 mm.
    // Integers allow exact comparison, without a tolerance.
    std::vector<std::pair<QString, int64_t>> t;
    for (const TDrawCommand& c : page.commands)
        if (!c.text.isEmpty())
            t.emplace_back(c.text, c.top);
    return t;
}

// A sub-report on a band of the report, printing in the band, over a list of one column "Text".
TRSubReport* InBandSubReport(TPipelineMgr& mgr, TRBand* band, const QString& name, QStringList rows, double top)
{
    // The name is the stem for everything made here: "Kopf" gives the pipeline "Kopf" and the
    // components "Kopf_Sub", "KopfBericht", "KopfDetail" and "KopfT". It must be unique within the
    // manager. The print behaviour is left to the caller.
    std::vector<QVariantList> list;
    for (const QString& r : rows)
        list.push_back({r});
    mgr.Add<TObjectListPipeline>(name)->SetList({QStringLiteral("Text")}, std::move(list));
    auto* sub = band->Add<TRSubReport>(name + QStringLiteral("_Sub"));
    sub->SetBounds(0, top, 100, 5);
    auto* child = sub->Add<TMkReport>(name + QStringLiteral("Bericht"));
    child->SetProp(QStringLiteral("DataPipeline"), name);
    auto* t = child->Add<TRDetailBand>(name + QStringLiteral("Detail"))->Add<TCppDBText>(name + QStringLiteral("T"));
    t->SetProp(QStringLiteral("DataPipeline"), name);
    t->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    return sub;
}
} // namespace

// As a child, the sub-report's rows and summary print inside the band below the customer, the
// band grows to hold them, and the copies of a section do not apply.
TEST(ReportSubReports, AChildPrintsInsideItsBandWhichGrowsToHoldIt)
{
    TSectionReport s;
    auto* sub = static_cast<TRSubReport*>(s.mgr->FindComponent(QStringLiteral("Posten_Sub")));
    sub->SetProp(QStringLiteral("PrintBehavior"), QStringLiteral("pbChild"));
    const auto pages = s.Print();
    ASSERT_EQ(pages.size(), 1u) << "no pages of its own";
    // Top margin 10 mm; the sub-report 5 mm down the band; its rows and summary 10 mm each.
    const std::vector<std::pair<QString, int64_t>> want = {{QStringLiteral("A"), 10000}, {QStringLiteral("A-1"), 15000},
        {QStringLiteral("A-2"), 25000}, {QStringLiteral("2"), 35000}, {QStringLiteral("B"), 45000},
        {QStringLiteral("B-1"), 50000}, {QStringLiteral("1"), 60000}};
    // A starts at 10 mm, so its sub-report starts at 15, the second item at 25 and the count at
    // 35. That ends at 45 mm, where B begins; a band kept at its own 10 mm would have put B at 20
    // mm, over the items.
    EXPECT_EQ(TextTops(pages[0]), want);

    // Stored with its behaviour and read back the same.
    const QByteArray body = WriteFormBody(*s.mgr);
    const auto again = ReadFormBody(body);
    auto* gelesen = dynamic_cast<TRSubReport*>(again->FindComponent(QStringLiteral("Posten_Sub")));
    ASSERT_TRUE(gelesen);
    EXPECT_TRUE(gelesen->IsChild());
    EXPECT_EQ(WriteFormBody(*again), body);

    // A child taller than a page would lose rows: the print fails and says why.
    auto* posten = static_cast<TObjectPipeline*>(s.mgr->PipelineByName(QStringLiteral("Posten")));
    // 40 rows of 10 mm need 400 mm, more than the 297 mm of the paper, so no page break before the
    // band could make them fit.
    posten->Bind({QStringLiteral("Text")}, [] { return 40; }, [](int rec, const QString&) { return QVariant(QString::number(rec)); });
    TMemoryDevice lang;
    const TPrintResult r = TReportEngine(*s.mgr).Print(lang);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Der Unterbericht Posten_Sub passt nicht auf eine Seite."));
}

// Inside a region on the band a sub-report prints as it does on the band itself: as a child at
// the region's place, as a section on pages of its own after the band.
TEST(ReportSubReports, InARegionTheyPrintAsOnTheBand)
{
    for (bool kind : {true, false}) {
        SCOPED_TRACE(kind ? "child" : "section");
        TSectionReport s;
        auto* sub = static_cast<TRSubReport*>(s.mgr->FindComponent(QStringLiteral("Posten_Sub")));
        auto* rahmen = s.band->Add<TCppRegion>(QStringLiteral("Rahmen"));
        rahmen->SetBounds(0, 5, 120, 5);
        auto* einzel = rahmen->Add<TRLabel>(QStringLiteral("Marke"));
        // Stands to the right of the sub-report, which is 100 mm wide. The label shows that the
        // region's other content prints once per customer, whichever behaviour the sub-report has.
        einzel->SetBounds(110, 0, 10, 5);
        einzel->SetProp(QStringLiteral("Caption"), QStringLiteral("M"));
        // The sub-report changes its owner from the band to the region without being destroyed, so
        // the pointer stays good. Its top is now measured from the region, which already lies 5 mm
        // down; keeping the old 5 mm would add up to 10.
        rahmen->AddChild(s.band->TakeChild(sub))->SetProp(QStringLiteral("Top"), 0.0);
        s.child->SetProp(QStringLiteral("PrinterSetup.Copies"), 1);
        if (kind)
            sub->SetProp(QStringLiteral("PrintBehavior"), QStringLiteral("pbChild"));
        const auto pages = s.Print();
        if (kind) {
            ASSERT_EQ(pages.size(), 1u);
            // Label and first item share the top of 15 mm: 10 mm margin plus 5 mm of the region
            // plus 0. The rest follows as on the band itself, with B at 45 mm, so the region and
            // its band both grew.
            EXPECT_EQ(TextTops(pages[0]),
                (std::vector<std::pair<QString, int64_t>>{{QStringLiteral("A"), 10000}, {QStringLiteral("M"), 15000},
                    {QStringLiteral("A-1"), 15000}, {QStringLiteral("A-2"), 25000}, {QStringLiteral("2"), 35000},
                    {QStringLiteral("B"), 45000}, {QStringLiteral("M"), 50000}, {QStringLiteral("B-1"), 50000}, {QStringLiteral("1"), 60000}}));
        } else {
            const std::vector<QStringList> want = {{QStringLiteral("A"), QStringLiteral("M")},
                {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("2")}, {QStringLiteral("B"), QStringLiteral("M")},
                {QStringLiteral("B-1"), QStringLiteral("1")}};
            // The label stays on the customer's page while the items move to their own; four
            // pages, as the copies were set to one.
            ASSERT_EQ(pages.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_EQ(TextsOf(pages[i]), want[i]) << "page " << i + 1;
        }
    }
}

// A child's groups: each group's header before its first row, its footer with the count of its
// rows after its last, the count starting again with the next group.
TEST(ReportSubReports, AChildPrintsItsGroupsWithTheirSums)
{
    TListReport l({QStringLiteral("Kunde")}, {{QStringLiteral("A")}});
    auto* sub = InBandSubReport(*l.mgr, l.band, QStringLiteral("Posten"), {}, 0);
    sub->SetProp(QStringLiteral("PrintBehavior"), QStringLiteral("pbChild"));
    // The helper made a list with the single column "Text" and no rows. It is replaced by one with
    // a column to group by, the rows already sorted so that equal kinds stand together.
    static_cast<TObjectListPipeline*>(l.mgr->PipelineByName(QStringLiteral("Posten")))
        ->SetList({QStringLiteral("Art"), QStringLiteral("Text")},
            {{QStringLiteral("X"), QStringLiteral("x1")}, {QStringLiteral("X"), QStringLiteral("x2")}, {QStringLiteral("Y"), QStringLiteral("y1")}});
    TMkReport* kind = sub->ChildReport();
    auto* g = kind->Add<TRGroup>(QStringLiteral("ArtGruppe"));
    g->SetProp(QStringLiteral("BreakName"), QStringLiteral("Art"));
    auto* kopf = g->Add<TRGroupHeaderBand>(QStringLiteral("ArtKopf"))->Add<TCppDBText>(QStringLiteral("ArtText"));
    kopf->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Posten"));
    kopf->SetProp(QStringLiteral("DataField"), QStringLiteral("Art"));
    auto* anzahl = g->Add<TRGroupFooterBand>(QStringLiteral("ArtFuss"))->Add<TCppDBCalc>(QStringLiteral("ArtAnzahl"));
    anzahl->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Posten"));
    anzahl->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    anzahl->SetProp(QStringLiteral("CalcType"), QStringLiteral("dcCount"));
    // Ties the count to the group: X has two rows and Y one. A count running on through the report
    // would print 3 for Y.
    anzahl->SetProp(QStringLiteral("ResetGroup"), QStringLiteral("ArtGruppe"));
    const auto pages = l.Print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(TextsOf(pages[0]), (QStringList{QStringLiteral("X"), QStringLiteral("x1"), QStringLiteral("x2"), QStringLiteral("2"),
                                     QStringLiteral("Y"), QStringLiteral("y1"), QStringLiteral("1")}));
}

// Sub-reports in the page header and footer print in their bands on every page, whatever their
// behaviour; the header pushes the rows down, the footer stands above the bottom margin.
TEST(ReportSubReports, InThePageHeaderAndFooterTheyPrintOnEveryPage)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 30; ++i)
        rows.push_back({QStringLiteral("Z%1").arg(i)});
    TListReport l({QStringLiteral("Zeile")}, rows);
    l.band->Add<TCppDBText>(QStringLiteral("Z"))->SetProp(QStringLiteral("DataField"), QStringLiteral("Zeile"));
    TMkReport* rep = l.mgr->Report();
    auto* kopf = rep->Add<TRHeaderBand>(QStringLiteral("Kopfzeile"));
    // Two rows of 10 mm make the header 20 mm high. No behaviour is set here: in a page header the
    // sub-report must print in its band without being asked to.
    InBandSubReport(*l.mgr, kopf, QStringLiteral("Kopf"), {QStringLiteral("K1"), QStringLiteral("K2")}, 0);
    auto* fuss = rep->Add<TRFooterBand>(QStringLiteral("Fusszeile"));
    // Set to only 5 mm, while the row inside needs 10. The footer has to grow, and to know its
    // height before the rows are laid out, or they would run into it.
    fuss->SetProp(QStringLiteral("Height"), 5.0);
    InBandSubReport(*l.mgr, fuss, QStringLiteral("Fuss"), {QStringLiteral("F1")}, 0);

    const auto pages = l.Print();
    // 297 mm less 10 mm margins, 20 mm header and 10 mm footer: 24 rows of 10 mm a page.
    ASSERT_EQ(pages.size(), 2u);
    int zeile = 0;
    for (size_t n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n + 1);
        const auto t = TextTops(pages[n]);
        ASSERT_GE(t.size(), 4u);
        EXPECT_EQ(t[0], std::make_pair(QStringLiteral("K1"), int64_t(10000)));
        EXPECT_EQ(t[1], std::make_pair(QStringLiteral("K2"), int64_t(20000)));
        // The footer's place is counted from below: 297 mm of paper less the 10 mm margin less its
        // grown height of 10 mm is 277 mm.
        EXPECT_EQ(t.back(), std::make_pair(QStringLiteral("F1"), int64_t(277000)));
        // Skips the two header texts and the footer's. The first row follows the header at 30 mm
        // and the 24th starts at 260 mm; it ends at 270, which leaves 7 mm above the footer, too
        // little for another.
        for (size_t i = 2; i + 1 < t.size(); ++i) {
            ++zeile;
            EXPECT_EQ(t[i], std::make_pair(QStringLiteral("Z%1").arg(zeile), int64_t(30000 + 10000 * (i - 2))));
        }
        // Two header texts and one footer text are taken off: 24 rows on the first page and the
        // remaining 6 on the second. The running number goes on across the pages, so none is
        // skipped or repeated.
        EXPECT_EQ(t.size() - 3, n == 0 ? 24u : 6u);
    }
    EXPECT_EQ(zeile, 30);
    // The preview makes the pages again from their saved states, the last first.
    TReportEngine engine(*l.mgr);
    ASSERT_TRUE(engine.Prepare({}));
    ASSERT_EQ(engine.PageCount(), 2);
    for (int n : {2, 1}) {
        const TReportPage* p = engine.GetPage(n);
        ASSERT_TRUE(p);
        // The tops are compared too, not just the texts: page 2, made first, must have the same
        // header height and row positions as in the straight print.
        EXPECT_EQ(TextTops(*p), TextTops(pages[size_t(n - 1)])) << "page " << n;
    }
}
