// What a run takes from the report's settings: its units, the separators of printed numbers,
// rich text with its formatting, a grid going on over the pages of its band, computed
// properties, and properties a run reads that do not change while it prints.
#include "report/ReportEngine.h"
#include "report/tests/ListReportFixture.h"

#include "report/ReportFormFile.h"
#include "tests/TestSupport.h"

#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using TList = TListReport;

const TDrawCommand* FindText(const TReportPage& p, const QString& text)
{
    for (const TDrawCommand& c : p.commands)
        if ((c.kind == TDrawKind::Text || c.kind == TDrawKind::RichText) && c.text == text)
            return &c;
    return nullptr;
}

} // namespace

TEST(ReportUnits, PublishedSizesAreInTheReportsUnits)
{
    struct TCase { const char* units; double left, top, width; double mm; };
    // Each case puts the label's left edge at 25,4 mm from the margin.
    for (const TCase& c : {TCase{"utMillimeters", 25.4, 5, 20, 1}, TCase{"utInches", 1, 5 / 25.4, 20 / 25.4, 25.4},
             TCase{"utMMThousandths", 25400, 5000, 20000, 0.001}, TCase{"utScreenPixels", 96, 5 * 96 / 25.4, 20 * 96 / 25.4, 25.4 / 96},
             TCase{"utPrinterPixels", 600, 5 * 600 / 25.4, 20 * 600 / 25.4, 25.4 / 600}}) {
        TList s({QStringLiteral("Nr")}, {{QStringLiteral("1")}});
        TMkReport* rep = s.mgr->Report();
        rep->SetProp(QStringLiteral("Units"), QString::fromLatin1(c.units));
        rep->SetMargins(10, 10, 15, 10); // the printer setup stays in millimetres
        s.band->SetProp(QStringLiteral("Height"), 10 / c.mm);
        auto* t = s.band->Add<TRLabel>(QStringLiteral("L"));
        t->SetProp(QStringLiteral("Caption"), QStringLiteral("x"));
        t->SetBounds(c.left, c.top, c.width, 5 / c.mm);
        auto* t2 = s.band->Add<TRLabel>(QStringLiteral("L2"));
        t2->SetProp(QStringLiteral("Caption"), QStringLiteral("y"));
        const auto pages = s.Print();
        ASSERT_EQ(pages.size(), 1u) << c.units;
        const TDrawCommand* d = FindText(pages[0], QStringLiteral("x"));
        ASSERT_TRUE(d) << c.units;
        EXPECT_NEAR(double(d->left), 15000 + 25400, 2) << c.units;
        EXPECT_NEAR(double(d->top), 10000 + 5000, 2) << c.units;
        EXPECT_NEAR(double(d->width), 20000, 2) << c.units;
        EXPECT_NEAR(double(d->height), 5000, 2) << c.units;
        EXPECT_NEAR(MicronToUnit(t, 25400), 25.4 / c.mm, 1e-9) << c.units;
        // Read back from its body the form has the same unit.
        auto back = ReadFormBody(WriteFormBody(*s.mgr));
        auto* t2back = static_cast<TRPrintable*>(back->FindComponent(QStringLiteral("L")));
        ASSERT_TRUE(t2back);
        EXPECT_NEAR(double(t2back->Left()), 25400, 2) << c.units;
    }
    EXPECT_EQ(MicronsPerUnit(QStringLiteral("unknown")), 1000.0);
}

TEST(ReportUnits, SubtotalLimitIsInTheReportsUnits)
{
    // The same form once in millimetres and once in inches breaks on the same rows.
    auto pagesOf = [](const char* units, double perMm) {
        std::vector<QVariantList> rows;
        for (int i = 1; i <= 40; ++i)
            rows.push_back({QString::number(i), 1.0, QStringLiteral("A")});
        TList s({QStringLiteral("Nr"), QStringLiteral("Betrag"), QStringLiteral("G")}, rows);
        TMkReport* rep = s.mgr->Report();
        rep->Add<TRGroup>(QStringLiteral("Gruppe"))->SetProp(QStringLiteral("BreakName"), QStringLiteral("G"));
        rep->SetProp(QStringLiteral("Units"), QString::fromLatin1(units));
        rep->SetPaper(100, 150);
        s.band->SetProp(QStringLiteral("Height"), 10 * perMm); // the subtotal's height is given back while it is hidden
        auto* nr = s.band->Add<TCppDBText>(QStringLiteral("Nr"));
        nr->SetBounds(0, 0, 20 * perMm, 5 * perMm);
        nr->SetProp(QStringLiteral("DataField"), QStringLiteral("Nr"));
        auto* sub = s.band->Add<TCppSubtotal>(QStringLiteral("Zwischensumme"));
        sub->SetBounds(0, 5 * perMm, 50 * perMm, 5 * perMm);
        sub->SetProp(QStringLiteral("MaxTop"), 60 * perMm);
        std::vector<int> lastNr;
        for (const TReportPage& p : s.Print()) {
            int last = 0;
            for (const TDrawCommand& c : p.commands)
                if (c.kind == TDrawKind::Text)
                    last = std::max(last, c.text.toInt());
            lastNr.push_back(last);
        }
        return lastNr;
    };
    const auto mm = pagesOf("utMillimeters", 1);
    EXPECT_GE(mm.size(), 3u);
    EXPECT_EQ(pagesOf("utInches", 1 / 25.4), mm);
}

TEST(ReportNumbers, SeparatorsOfThePrint)
{
    struct TCase { double v; const char* fmt; QChar dec, thou; const char* want; };
    for (const TCase& c : {TCase{1234.5, "#,##0.00", QLatin1Char(','), QLatin1Char('.'), "1.234,50"},
             TCase{-1234567.891, "#,##0.00", QLatin1Char('.'), QLatin1Char(','), "-1,234,567.89"},
             TCase{1234.5, "0.00", QLatin1Char('.'), QLatin1Char(','), "1234.50"},
             TCase{1234567, "#,##0", QChar(0x2019), QChar(0x2019), "1\u2019234\u2019567"}}) {
        TNumberFormat nf;
        nf.decimal = c.dec;
        nf.thousands = c.thou;
        EXPECT_EQ(FormatNumber(c.v, QString::fromLatin1(c.fmt), nf), QString::fromUtf8(c.want));
    }
    const TNumberFormat en = TNumberFormat::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(en.decimal, QLatin1Char('.'));
    EXPECT_EQ(en.thousands, QLatin1Char(','));

    // Data texts and calculated fields of a run take the run's separators.
    TList s({QStringLiteral("Betrag")}, {{1234.5}, {100.25}});
    auto* t = s.band->Add<TCppDBText>(QStringLiteral("T"));
    t->SetProp(QStringLiteral("DataField"), QStringLiteral("Betrag"));
    t->SetProp(QStringLiteral("DisplayFormat"), QStringLiteral("#,##0.00"));
    auto* raw = s.band->Add<TCppDBText>(QStringLiteral("Roh"));
    raw->SetBounds(30, 0, 20, 5);
    raw->SetProp(QStringLiteral("DataField"), QStringLiteral("Betrag"));
    auto* sum = s.mgr->Report()->Add<TRSummaryBand>(QStringLiteral("Summe"))->Add<TCppDBCalc>(QStringLiteral("S"));
    sum->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
    sum->SetProp(QStringLiteral("DataField"), QStringLiteral("Betrag"));
    TPrintOptions o;
    o.numberFormat = en;
    const auto pages = s.Print(o);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("1,234.50")));
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("100.25")));
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("1,334.75")));
    // Without settings of its own a run prints the program's fixed format.
    const auto german = s.Print();
    EXPECT_TRUE(FindText(german[0], QStringLiteral("1.334,75")));
    EXPECT_TRUE(FindText(german[0], QStringLiteral("1234,50")));
}

// A printed amount is rounded once from its decimal value, half away from zero: 1.005 (a double
// a hair below it) prints 1.01, not 1.00; and a calculated field sums the decimal values.
TEST(ReportNumbers, AmountsRoundOnceFromTheirDecimalValueAndSumExactly)
{
    struct TCase { double v; const char* fmt; const char* want; };
    for (const TCase& c : {TCase{1.005, "0.00", "1,01"}, TCase{-1.005, "0.00", "-1,01"}, TCase{2.675, "#,##0.00", "2,68"},
             TCase{1234567.005, "#,##0.00", "1.234.567,01"}, TCase{0.125, "0.00", "0,13"}, TCase{999.995, "#,##0.00", "1.000,00"},
             TCase{-0.004, "0.00", "0,00"}, TCase{2.5, "0", "3"}}) {
        TNumberFormat nf;
        nf.decimal = QLatin1Char(',');
        nf.thousands = QLatin1Char('.');
        EXPECT_EQ(FormatNumber(c.v, QString::fromLatin1(c.fmt), nf), QString::fromLatin1(c.want)) << c.v;
    }

    // n rows of 1.005 sum to n x 1005 thousandths, at a half cent: 3.015 and 7.035 print 3,02 and
    // 7,04 (a double sum is 3.0149999999999997 and 7.034999999999999, printed 3,01 and 7,03).
    for (const int n : {3, 7}) {
        SCOPED_TRACE(n);
        std::vector<QVariantList> zeilen(size_t(n), QVariantList {1.005});
        const int64_t tausendstel = int64_t(n) * 1005;
        const QString erwartet = QStringLiteral("%1,%2").arg(tausendstel / 1000).arg((tausendstel % 1000 + 5) / 10, 2, 10, QChar(u'0'));
        TList s({QStringLiteral("Betrag")}, zeilen);
        auto* sum = s.mgr->Report()->Add<TRSummaryBand>(QStringLiteral("Summe"))->Add<TCppDBCalc>(QStringLiteral("S"));
        sum->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
        sum->SetProp(QStringLiteral("DataField"), QStringLiteral("Betrag"));
        sum->SetProp(QStringLiteral("DisplayFormat"), QStringLiteral("#,##0.00"));
        const auto pages = s.Print();
        ASSERT_FALSE(pages.empty());
        EXPECT_TRUE(FindText(pages.back(), erwartet)) << erwartet.toStdString();
    }
}

TEST(ReportNumbers, DatesAndSummedTextsFollowTheFormatsOfThePrint)
{
    // Dates without a format of their own, and amounts summed from printed texts, read and
    // print in the run's settings.
    TList s({QStringLiteral("Datum"), QStringLiteral("Text")},
        {{QDate(2026, 3, 5), QStringLiteral("1,234.50-")}, {QDate(2026, 12, 24), QStringLiteral("100.25")}});
    auto* d = s.band->Add<TCppDBText>(QStringLiteral("D"));
    d->SetProp(QStringLiteral("DataField"), QStringLiteral("Datum"));
    auto* sum = s.mgr->Report()->Add<TRSummaryBand>(QStringLiteral("Summe"))->Add<TCppDBCalc>(QStringLiteral("S"));
    sum->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
    sum->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    sum->SetProp(QStringLiteral("DisplayFormat"), QStringLiteral("#,##0.00"));
    TPrintOptions o;
    o.numberFormat.decimal = QLatin1Char('.');
    o.numberFormat.thousands = QLatin1Char(',');
    o.numberFormat.datePattern = QStringLiteral("m-d-yyyy");
    const auto pages = s.Print(o);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("3-5-2026")));
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("12-24-2026")));
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("-1,134.25")));

    const TNumberFormat en = o.numberFormat;
    struct TCase { const char* text; bool ok; double value; };
    for (const TCase& c : {TCase{"1,234.00-", true, -1234}, TCase{"0.5", true, 0.5}, TCase{"1;234", false, 0}, TCase{"12 EUR", false, 0}}) {
        double v = 7;
        EXPECT_EQ(ParseCellNumber(QString::fromLatin1(c.text), v, en), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(ReportNumbers, APrintSwitchesToTheUsersRegionalSettingsAndBack)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TFormatSettings program = FormatSettings();
    program.DecimalSeparator = QLatin1Char(',');
    program.ThousandSeparator = QLatin1Char('.');
    program.ShortDateFormat = QStringLiteral("DD.MM.YYYY");
    SetFormatSettings(program);
    {
        TFormatSettingsMgr::TForPrint print;
        EXPECT_EQ(TNumberFormat::Current().decimal, QLatin1Char('.'));
        EXPECT_EQ(TNumberFormat::Current().thousands, QLatin1Char(','));
        EXPECT_EQ(FormatDateTime(TNumberFormat::Current().datePattern, TDateTime::EncodeDate(2026, 3, 5)), QStringLiteral("3/5/2026"));
        {
            // A print inside a print (a chained form) keeps the user's settings after it.
            TFormatSettingsMgr::TForPrint inner;
        }
        EXPECT_EQ(TNumberFormat::Current().decimal, QLatin1Char('.'));
    }
    EXPECT_EQ(TNumberFormat::Current().decimal, QLatin1Char(','));
    EXPECT_EQ(TNumberFormat::Current().thousands, QLatin1Char('.'));
    EXPECT_EQ(FormatDateTime(TNumberFormat::Current().datePattern, TDateTime::EncodeDate(2026, 3, 5)), QStringLiteral("05.03.2026"));
    // An exception out of the print restores the program's formats as well.
    try {
        TFormatSettingsMgr::TForPrint print;
        throw std::runtime_error("Drucker weg");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(TNumberFormat::Current().decimal, QLatin1Char(','));
    // Formats that followed the user's locale before a print follow it after it as well.
    FollowLocaleFormatSettings();
    {
        TFormatSettingsMgr::TForPrint print;
    }
    EXPECT_FALSE(FormatSettingsFixed());
    EXPECT_EQ(TNumberFormat::Current().decimal, QLatin1Char('.'));
    QLocale::setDefault(before);
    FollowLocaleFormatSettings();
}

TEST(ReportRichText, PrintsWithItsFormattingOnEveryDevice)
{
    const QString html = QStringLiteral("<p><b>Fett</b> und <i>kursiv</i></p><p>Zweite Zeile</p>");
    TList s({QStringLiteral("Text")}, {{html}, {QStringLiteral("nur Text")}});
    s.band->SetProp(QStringLiteral("Height"), 30.0);
    auto* rt = s.band->Add<TCppDBRichText>(QStringLiteral("RT"));
    rt->SetBounds(0, 0, 80, 5);
    rt->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    const auto pages = s.Print();
    ASSERT_EQ(pages.size(), 1u);
    const TDrawCommand* d = FindText(pages[0], html);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kind, TDrawKind::RichText);
    // Two paragraphs are taller than the component's own 5 mm.
    EXPECT_GT(d->height, 7000);
    ASSERT_TRUE(FindText(pages[0], QStringLiteral("nur Text")));

    // Painted: the bold run is darker than the same text painted plain.
    auto ink = [](const TReportPage& page) {
        QImage img(800, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        PaintPage(p, page, 800.0 / 210000.0 * 1.0, false);
        p.end();
        qint64 dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += 255 - qGray(img.pixel(x, y));
        return dark;
    };
    TReportPage richPage, plainPage;
    richPage.commands.push_back(*d);
    TDrawCommand plain = *d;
    plain.text = QStringLiteral("<p>Fett und kursiv</p><p>Zweite Zeile</p>");
    plainPage.commands.push_back(plain);
    EXPECT_GT(ink(richPage), 0);
    EXPECT_GT(ink(richPage), ink(plainPage));
    EXPECT_EQ(PlainText(*d), QStringLiteral("Fett und kursiv\nZweite Zeile"));

    // HTML keeps the formatting the layout knows; the text file takes the plain text; the
    // archive keeps the kind.
    qktest::TempFolder dir;
    const QString htmlFile = dir.file(QStringLiteral("rt.html")), txt = dir.file(QStringLiteral("rt.txt")),
                  zda = dir.file(QStringLiteral("rt.zda"));
    for (const auto& [dev, name] : {std::pair{CreateHtmlDevice(htmlFile), htmlFile}, std::pair{CreateTextDevice(txt), txt},
             std::pair{CreateArchiveDevice(zda), zda}})
        ASSERT_TRUE(TReportEngine(*s.mgr).Print(*dev).ok) << name.toStdString() << dev->Error().toStdString();
    const QByteArray h = qktest::readAll(htmlFile);
    EXPECT_TRUE(h.contains("font-weight:700") || h.contains("font-weight:600")) << h.toStdString();
    EXPECT_TRUE(h.contains("font-style:italic"));
    EXPECT_FALSE(h.contains("<b>Fett")); // written again by the layout, not copied from the data
    const QByteArray t = qktest::readAll(txt);
    EXPECT_TRUE(t.contains("Fett und kursiv")) << t.toStdString();
    EXPECT_FALSE(t.contains("<b>"));
    std::vector<TReportPage> back;
    QString error;
    ASSERT_TRUE(ReadArchiveFile(zda, back, error)) << error.toStdString();
    ASSERT_TRUE(FindText(back.at(0), html));
    EXPECT_EQ(FindText(back.at(0), html)->kind, TDrawKind::RichText);
}

TEST(ReportGrid, GoesOnOverThePagesOfItsBand)
{
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    TList s({QStringLiteral("Text")}, {{lines.join(QLatin1Char('\n'))}});
    TMkReport* rep = s.mgr->Report();
    rep->SetPaper(100, 100);
    rep->SetMargins(10, 10, 10, 10);
    s.band->SetProp(QStringLiteral("Height"), 10.0);
    s.band->SetProp(QStringLiteral("PrintHeight"), QStringLiteral("phDynamic"));
    auto* memo = s.band->Add<TCppDBMemo>(QStringLiteral("Memo"));
    memo->SetBounds(5, 0, 60, 5);
    memo->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    auto* grid = s.band->Add<TCppBGGrid>(QStringLiteral("Gitter"));
    // As high as the band: it stretches with the band over the pages.
    grid->SetBounds(0, 0, 80, 10);
    // Left and right edges in every row, the top and the bottom line.
    QString data(178, QLatin1Char('O'));
    for (int row = 0; row < 3; ++row) {
        data[row * 14] = QLatin1Char('X');
        data[row * 14 + 13] = QLatin1Char('X');
    }
    for (int col = 0; col < 13; ++col) {
        data[42 + col] = QLatin1Char('X');
        data[42 + 39 + col] = QLatin1Char('X');
    }
    grid->SetProp(QStringLiteral("BGGridData"), data.left(94) + QStringLiteral("000,00").repeated(14));
    const auto pages = s.Print();
    ASSERT_GE(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
        int vertical = 0, horizontal = 0;
        for (const TDrawCommand& c : pages[i].commands) {
            if (c.kind != TDrawKind::Line)
                continue;
            // Never outside the page's printable part.
            EXPECT_GE(c.top, 10000) << i;
            EXPECT_LE(c.top + c.height, 90000) << i;
            if (c.width == 0 && c.height > 0)
                ++vertical;
            if (c.height == 0)
                ++horizontal;
        }
        EXPECT_EQ(vertical, 2) << "page " << i + 1;
        // The top line on the first page only; the bottom line only where the band ends.
        const bool last = i + 1 == pages.size();
        EXPECT_EQ(horizontal, (i == 0 ? 1 : 0) + (last ? 1 : 0)) << "page " << i + 1;
    }
    EXPECT_EQ(grid->Prop(QStringLiteral("PrintRect_Top")).toFloat(), 10.0f);
}

TEST(ReportComputed, PrintHeightIsTheMemosOwnTextHeight)
{
    TList s({QStringLiteral("Nr")}, {{QStringLiteral("1")}});
    auto* m = s.band->Add<TppQxrMemo>(QStringLiteral("Memo"));
    m->SetBounds(0, 0, 30, 5);
    m->SetProp(QStringLiteral("Lines"), QStringList{QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")});
    const double mm = m->Prop(QStringLiteral("Print_Height")).toDouble();
    EXPECT_GT(mm, 5.0);
    EXPECT_NEAR(mm, m->CalcPrintHeight(QStringLiteral("eins\nzwei\ndrei")), 1e-4);
    // Read-only: a set leaves it as it is; in inches the value is the same height.
    m->SetProp(QStringLiteral("Print_Height"), 99.0);
    EXPECT_NEAR(m->Prop(QStringLiteral("Print_Height")).toDouble(), mm, 1e-4);
    s.mgr->Report()->SetProp(QStringLiteral("Units"), QStringLiteral("utInches"));
    m->SetBounds(0, 0, 30 / 25.4, 5 / 25.4);
    EXPECT_NEAR(m->Prop(QStringLiteral("Print_Height")).toDouble(), mm / 25.4, 1e-3);
    m->SetProp(QStringLiteral("Width"), 0.0);
    EXPECT_EQ(m->Prop(QStringLiteral("Print_Height")).toDouble(), 0.0);
}

TEST(ReportComputed, PropertiesTheRunReadsStayWhileItPrints)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 30; ++i)
        rows.push_back({QString::number(i), QStringLiteral("http://beispiel.at/%1").arg(i), QStringLiteral("A")});
    TList s({QStringLiteral("Nr"), QStringLiteral("Adresse"), QStringLiteral("G")}, rows);
    TMkReport* rep = s.mgr->Report();
    rep->Add<TRGroup>(QStringLiteral("Gruppe"))->SetProp(QStringLiteral("BreakName"), QStringLiteral("G"));
    rep->SetPaper(100, 100);
    s.band->SetProp(QStringLiteral("Height"), 10.0);
    auto* url = s.band->Add<TCppDBURLLabel>(QStringLiteral("Link"));
    url->SetProp(QStringLiteral("DataField"), QStringLiteral("Nr"));
    url->SetProp(QStringLiteral("URL"), QStringLiteral("Adresse"));
    auto* sub = s.band->Add<TCppSubtotal>(QStringLiteral("Zwischensumme"));
    sub->SetBounds(0, 5, 50, 5);
    sub->SetProp(QStringLiteral("MaxTop"), 40.0);
    auto* grid = s.band->Add<TCppBGGrid>(QStringLiteral("Gitter"));

    // Changes made while the report prints (here at each page start) are ignored; others
    // (a position) apply.
    int calls = 0;
    TPrintOptions o;
    o.toScreen = true;
    o.progress = [&](int, int) {
        ++calls;
        EXPECT_TRUE(rep->Printing());
        sub->SetProp(QStringLiteral("MaxTop"), 80.0);
        sub->SetProp(QStringLiteral("MaxTop2"), 70.0);
        sub->SetProp(QStringLiteral("VisibleExpr"), QStringLiteral("0"));
        url->SetProp(QStringLiteral("URL"), QStringLiteral("Nr"));
        url->SetProp(QStringLiteral("PrintData"), QStringLiteral("Nr"));
        grid->SetProp(QStringLiteral("BGGridData"), QStringLiteral("X"));
        grid->SetProp(QStringLiteral("Tag"), 7);
    };
    const auto pages = s.Print(o);
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(rep->Printing());
    EXPECT_EQ(sub->Real(QStringLiteral("MaxTop")), 40.0);
    EXPECT_EQ(sub->Real(QStringLiteral("MaxTop2")), 0.0);
    EXPECT_EQ(sub->Str(QStringLiteral("VisibleExpr")), QString());
    EXPECT_EQ(url->Str(QStringLiteral("URL")), QStringLiteral("Adresse"));
    EXPECT_EQ(url->Str(QStringLiteral("PrintData")), QString());
    EXPECT_EQ(grid->Str(QStringLiteral("BGGridData")), QString());
    EXPECT_EQ(grid->Int(QStringLiteral("Tag")), 7);
    // The limit of 40 mm held on every page: no page has a row below it (80 mm would allow
    // them down to the page's bottom).
    ASSERT_GE(pages.size(), 2u);
    for (const TReportPage& p : pages)
        for (const TDrawCommand& c : p.commands)
            if (c.kind == TDrawKind::Text && c.text.toInt() > 0)
                EXPECT_LE(c.top, MmToMicron(50)) << c.text.toStdString();
    const TDrawCommand* link = FindText(pages[0], QStringLiteral("1"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->link, QStringLiteral("http://beispiel.at/1"));

    // Outside a run a change applies and the subtotal starts afresh.
    sub->rePrint = true;
    sub->fDrawUebertrag = 3;
    sub->SetProp(QStringLiteral("MaxTop"), 50.0);
    EXPECT_EQ(sub->Real(QStringLiteral("MaxTop")), 50.0);
    EXPECT_FALSE(sub->rePrint);
    EXPECT_EQ(sub->fDrawUebertrag, -1);
    grid->SetProp(QStringLiteral("BGGridData"), QStringLiteral("x"));
    EXPECT_EQ(grid->Vert(1, 1).style, TCppBGGrid::ltSinge);
    EXPECT_TRUE(grid->Vert(1, 1).useVisibleExpr2);
}

TEST(ReportGrid, CollapsingKeepsTheWidthAndMastersPassItOn)
{
    TList s({QStringLiteral("Nr")}, {{QStringLiteral("1")}});
    TMkReport* rep = s.mgr->Report();
    rep->SetMargins(10, 10, 15, 10);
    auto* master = s.band->Add<TCppBGGrid>(QStringLiteral("Vorbild"));
    master->SetBounds(0, 0, 150, 5);
    master->SetProp(QStringLiteral("ParentWidth"), true);
    master->ParseGridData(QStringLiteral("XOOOOOOOOOOOOX"));
    master->SetColumnWidth(1, 20);
    auto* follower = s.band->Add<TCppBGGrid>(QStringLiteral("Folge"));
    follower->SetBounds(0, 0, 80, 5);
    follower->SetProp(QStringLiteral("MasterBGGrid"), QStringLiteral("Vorbild"));
    follower->ParseGridData(QStringLiteral("OXOOOOOOOOOOOO"));
    follower->SetProp(QStringLiteral("BGGridData"), follower->GridData());

    master->SetProp(QStringLiteral("Collapsed"), true);
    EXPECT_EQ(master->Real(QStringLiteral("Width")), 2.0);
    EXPECT_FALSE(master->Bool(QStringLiteral("ParentWidth")));
    EXPECT_EQ(master->Real(QStringLiteral("OrigWidth2")), 150.0);
    EXPECT_TRUE(master->Bool(QStringLiteral("OrigParentWidth")));
    EXPECT_TRUE(follower->Bool(QStringLiteral("Collapsed")));
    EXPECT_EQ(follower->Real(QStringLiteral("Width")), 2.0);
    EXPECT_EQ(follower->Real(QStringLiteral("OrigWidth2")), 80.0);

    // Stored and read again: the flag is only stored, the kept widths stay as they are.
    auto back = ReadFormBody(WriteFormBody(*s.mgr));
    auto* m2 = static_cast<TCppBGGrid*>(back->FindComponent(QStringLiteral("Vorbild")));
    ASSERT_TRUE(m2);
    EXPECT_TRUE(m2->Bool(QStringLiteral("Collapsed")));
    EXPECT_EQ(m2->Real(QStringLiteral("Width")), 2.0);
    EXPECT_EQ(m2->Real(QStringLiteral("OrigWidth2")), 150.0);

    // Printing expands it: the right edge lies at the right margin again (parent width).
    const auto pages = s.Print();
    EXPECT_FALSE(master->Bool(QStringLiteral("Collapsed")));
    EXPECT_FALSE(follower->Bool(QStringLiteral("Collapsed")));
    EXPECT_EQ(follower->Real(QStringLiteral("Width")), 80.0);
    EXPECT_TRUE(master->Bool(QStringLiteral("ParentWidth")));
    std::vector<int64_t> xs;
    for (const TDrawCommand& c : pages.at(0).commands)
        if (c.kind == TDrawKind::Line && c.width == 0)
            xs.push_back(c.left);
    std::sort(xs.begin(), xs.end());
    // Master: left edge and right margin (200 mm, less the pen of 0.75 pt); follower: after
    // column 1 of the master (20 mm).
    EXPECT_EQ(xs, (std::vector<int64_t>{15000, 35000, 200000 - 265}));

    // A column inserted in the master moves the follower's lines too.
    master->InsertColumn(1);
    EXPECT_EQ(follower->Vert(3, 1).style, TCppBGGrid::ltSinge);
    EXPECT_EQ(follower->Vert(2, 1).style, TCppBGGrid::ltSinge);
    master->DeleteColumn(1);
    EXPECT_EQ(follower->Vert(3, 1).style, TCppBGGrid::ltInvisible);
    // Masters naming each other do not loop.
    master->SetProp(QStringLiteral("MasterBGGrid"), QStringLiteral("Folge"));
    master->InsertColumn(2);
    master->SetProp(QStringLiteral("Collapsed"), true);
    EXPECT_TRUE(follower->Bool(QStringLiteral("Collapsed")));
}

TEST(ReportGrid, TheRestColumnAndRowEndInsideTheGridLessThePensWidth)
{
    TList s({QStringLiteral("Nr")}, {{QStringLiteral("1")}});
    s.mgr->Report()->SetMargins(10, 10, 10, 10);
    s.band->SetProp(QStringLiteral("Height"), 20.0);
    auto* grid = s.band->Add<TCppBGGrid>(QStringLiteral("Gitter"));
    grid->SetBounds(0, 0, 100, 20);
    grid->SetProp(QStringLiteral("Weight"), 1.5); // 529 micrometres
    // No widths or heights: the rest column and row are the whole grid. Its right edge in the
    // last row and its bottom line under the rest column.
    QString d(178, QLatin1Char('O'));
    d[2 * 14 + 13] = QLatin1Char('X');
    d[42 + 3 * 13 + 12] = QLatin1Char('X');
    grid->SetProp(QStringLiteral("BGGridData"), d.left(94) + QStringLiteral("000,00").repeated(14));
    const auto pages = s.Print();
    std::vector<std::array<int64_t, 4>> lines;
    for (const TDrawCommand& c : pages.at(0).commands)
        if (c.kind == TDrawKind::Line)
            lines.push_back({c.left, c.top, c.width, c.height});
    std::sort(lines.begin(), lines.end());
    // The bottom line reaches over the right edge's pen, so the corner ends at the grid's edge.
    EXPECT_EQ(lines, (std::vector<std::array<int64_t, 4>>{{10000, 29471, 100000, 0}, {109471, 10000, 0, 19471}}));
}

TEST(ReportGrid, SwitchedSegmentsFollowVisibleExpr2EvaluatedOncePerPrint)
{
    // Two records with L = 1 and 0 (or 0 and 1); a grid in each detail band whose left edge in
    // row 1 is switched by VisibleExpr2, its right edge always drawn.
    struct Fall {
        int ersterWert;
        const char* ausdruck;
        int links;
    };
    for (const Fall& f : {Fall{1, "", 2}, Fall{1, "L", 2}, Fall{0, "L", 0}, Fall{1, "0", 0}}) {
        TList s({QStringLiteral("L")}, {{f.ersterWert}, {1 - f.ersterWert}});
        s.band->SetProp(QStringLiteral("Height"), 10.0);
        auto* grid = s.band->Add<TCppBGGrid>(QStringLiteral("Gitter"));
        grid->SetBounds(0, 0, 50, 10);
        QString d(178, QLatin1Char('O'));
        d[0] = QLatin1Char('x');
        d[13] = QLatin1Char('X');
        grid->SetProp(QStringLiteral("BGGridData"),
                      d.left(94) + QStringLiteral("000,00").repeated(12) + QStringLiteral("005,00").repeated(2));
        grid->SetProp(QStringLiteral("VisibleExpr2"), QString::fromLatin1(f.ausdruck));
        int senkrecht = 0;
        const auto pages = s.Print();
        for (const TDrawCommand& c : pages.at(0).commands)
            senkrecht += c.kind == TDrawKind::Line && c.width == 0 ? 1 : 0;
        // The right edges of both bands, and the left edges as the first record decided.
        EXPECT_EQ(senkrecht, 2 + f.links) << "VisibleExpr2 \"" << f.ausdruck << "\", first L " << f.ersterWert;
    }
}

TEST(ReportGrid, RunsEndingAtAnOpenColumnCloseTheCorner)
{
    TList s({QStringLiteral("Nr")}, {{QStringLiteral("1")}});
    s.mgr->Report()->SetMargins(10, 10, 10, 10);
    s.band->SetProp(QStringLiteral("Height"), 20.0);
    auto* grid = s.band->Add<TCppBGGrid>(QStringLiteral("Gitter"));
    grid->SetBounds(0, 0, 100, 20);
    grid->SetProp(QStringLiteral("Weight"), 1.5);
    // Columns of 10 mm, rows of 5 mm; line 2 under columns 1-2 (then open), the vertical line
    // after column 2 in row 1 in the style of each case; the top line under columns 1-2 too.
    struct TCase { char vert; int64_t extra; };
    for (const TCase& c : {TCase{'X', 529}, TCase{'F', 1058}, TCase{'D', 1588}, TCase{'O', 0}}) {
        QString d(178, QLatin1Char('O'));
        d[2] = QLatin1Char(c.vert);
        d[42] = d[43] = QLatin1Char('X');
        d[42 + 13] = d[42 + 14] = QLatin1Char('X');
        QString widths = QStringLiteral("010,00").repeated(12) + QStringLiteral("005,00").repeated(2);
        grid->SetProp(QStringLiteral("BGGridData"), d.left(94) + widths);
        const auto pages = s.Print();
        std::vector<std::pair<int64_t, int64_t>> horiz; // top, width
        for (const TDrawCommand& cmd : pages.at(0).commands)
            if (cmd.kind == TDrawKind::Line && cmd.height == 0)
                horiz.emplace_back(cmd.top, cmd.width);
        std::sort(horiz.begin(), horiz.end());
        ASSERT_EQ(horiz.size(), 2u) << c.vert;
        EXPECT_EQ(horiz[0], (std::pair<int64_t, int64_t>{10000, 20000})) << c.vert; // the top line stays as it is
        EXPECT_EQ(horiz[1], (std::pair<int64_t, int64_t>{15000, 20000 + c.extra})) << c.vert;
    }
}
