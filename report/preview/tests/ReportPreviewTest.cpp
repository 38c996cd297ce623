// The preview as a user meets it: page x/y, paging with the buttons, a link clicked with the mouse.
#include "report/preview/ReportPreview.h"
#include "report/preview/ReportPrintCancel.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace {

// A list report whose every row is a link: row 7 shows "Beleg 7" and carries the target
// "-OeffneBeleg,7,,". The two trailing commas give empty arguments, which the split has to drop
// again.
std::unique_ptr<TPipelineMgr> LinkedList(int rows)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* data = mgr->Add<TObjectListPipeline>(QStringLiteral("Daten"));
    std::vector<QVariantList> v;
    for (int i = 1; i <= rows; ++i)
        v.push_back({QStringLiteral("Beleg %1").arg(i), QStringLiteral("-OeffneBeleg,%1,,").arg(i)});
    data->SetList({QStringLiteral("Text"), QStringLiteral("Ziel")}, v);
    TMkReport* rep = mgr->Report();
    rep->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
    auto* band = rep->Add<TRDetailBand>(QStringLiteral("Detail"));
    band->SetProp(QStringLiteral("Height"), 10.0);
    auto* url = band->Add<TCppDBURLLabel>(QStringLiteral("Link"));
    url->SetBounds(0, 0, 60, 6);
    // Both properties name a field of the pipeline, not a text or an address: the shown text comes
    // from "Text", the link of the same record from "Ziel".
    url->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    url->SetProp(QStringLiteral("URL"), QStringLiteral("Ziel"));
    return mgr;
}

// Finds a button by its exact caption, so a changed caption makes this return null and the click
// that follows has no target.
QPushButton* Button(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(ReportPreview, PagesAndClickableLinks)
{
    auto mgr = LinkedList(60); // 27 rows of 10 mm per page: 3 pages
    TReportEngine engine(*mgr);
    TfmPreview preview(engine);
    QString error;
    ASSERT_TRUE(preview.Start(TPrintOptions{}, &error)) << error.toStdString();
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Seite 1/3"));
    QTest::mouseClick(Button(preview, QStringLiteral(">")), Qt::LeftButton);
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Seite 2/3"));
    QTest::mouseClick(Button(preview, QStringLiteral(">|")), Qt::LeftButton);
    EXPECT_EQ(preview.CurrentPage(), 3);
    // On the last page the forward button must leave the page at 3 and not run past the end.
    QTest::mouseClick(Button(preview, QStringLiteral(">")), Qt::LeftButton);
    EXPECT_EQ(preview.CurrentPage(), 3);
    QTest::mouseClick(Button(preview, QStringLiteral("|<")), Qt::LeftButton);
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Seite 1/3"));

    QString calledName;
    QStringList calledArgs;
    // The hook is static and captures two locals by reference, so it is taken out again at the
    // end, before they go out of scope.
    TfmPreview::SetActionHook([&](const QString& name, const QStringList& args) {
        calledName = name;
        calledArgs = args;
        return true;
    });
    QWidget* page = preview.findChild<QScrollArea*>()->widget();
    // repaint paints at once instead of queueing, so page 1 has been drawn again before its link
    // areas are read.
    page->repaint();
    ASSERT_FALSE(preview.Links().empty());
    const TLinkArea& l = preview.Links().front();
    // The link area is used directly as widget coordinates. A quarter of the way in and half way
    // down lies well inside the first row's area.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(int(l.x + l.w / 4), int(l.y + l.h / 2)));
    EXPECT_EQ(calledName, QStringLiteral("OeffneBeleg"));
    EXPECT_EQ(calledArgs, QStringList{QStringLiteral("1")});
    TfmPreview::SetActionHook({});
}

TEST(ReportPreview, TheWholeWidthAndTheUsersWidths)
{
    auto mgr = LinkedList(3);
    TReportEngine engine(*mgr);
    TfmPreview preview(engine);
    ASSERT_TRUE(preview.Start(TPrintOptions{}));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QWidget* page = preview.findChild<QScrollArea*>()->widget();
    // The width at 100 % is the reference: the user's width must leave it alone, and leaving the
    // whole-width mode must bring it back.
    const int hundert = page->width();

    preview.SetBenutzerbreite(700, 1100);
    EXPECT_EQ(preview.width(), 700) << "a portrait page takes the portrait width";
    EXPECT_EQ(page->width(), hundert) << "the user's width keeps the zoom";

    auto* scroll = preview.findChild<QScrollArea*>();
    preview.SetGanzeBreite(true);
    // The layout and the scroll bars settle through events, so the queue is emptied before
    // anything is measured, here and after each resize.
    QApplication::processEvents();
    for (int breite : {700, 1000, 1400}) {
        preview.resize(breite, preview.height());
        QApplication::processEvents();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << breite;
        EXPECT_LE(page->width(), scroll->viewport()->width()) << breite;
        // The room of the scroll bar down stays free while the page's height is in the balance.
        EXPECT_GE(page->width(), scroll->viewport()->width() - scroll->verticalScrollBar()->sizeHint().width() - 4)
            << "the page fills the window's width " << breite;
        // A lower bound that does not depend on the viewport: at 1000 pixels the page must be
        // wider than 500, so a collapsed viewport cannot satisfy the checks above by itself.
        EXPECT_GT(page->width(), breite / 2);
    }
    preview.SetGanzeBreite(false);
    EXPECT_EQ(page->width(), hundert);
}

TEST(ReportPreview, ActionLinksSplitAsDefined)
{
    // The limit is six items with the name counted: "-F,1,2,3,4,5" has six and passes, one
    // argument more makes seven and is refused. "-Fn,,," leaves no arguments at all. Name and
    // arguments are compared only for accepted links.
    struct TCase { const char* link; bool ok; const char* name; QStringList args; };
    for (const TCase& c : {TCase{"-Fn,a", true, "Fn", {QStringLiteral("a")}}, TCase{"-Fn,,,", true, "Fn", {}},
             TCase{"-Fn", true, "Fn", {}}, TCase{"-F,1,2,3,4,5", true, "F", {"1", "2", "3", "4", "5"}},
             TCase{"-F,1,2,3,4,5,6", false, "", {}}, TCase{"https://example.org", false, "", {}}}) {
        QString name;
        QStringList args;
        EXPECT_EQ(TfmPreview::SplitActionLink(QString::fromLatin1(c.link), name, args), c.ok) << c.link;
        if (c.ok) {
            EXPECT_EQ(name, QString::fromLatin1(c.name));
            EXPECT_EQ(args, c.args);
        }
    }
}

TEST(ReportPrintCancel, CancelStopsTheRunWithAnError)
{
    // At 27 rows a page 300 rows need 12 pages, so the run is far from its end when page 3 is
    // cancelled.
    auto mgr = LinkedList(300);
    TfmPrintCancel dlg;
    dlg.show();
    TPrintOptions o;
    dlg.Attach(o);
    // The user presses "Abbrechen" while page 3 is being prepared.
    auto progress = o.progress;
    // Wraps the window's own callback, which runs first: the label already reads page 3 when the
    // click sets the flag, and the run finds it at its next query.
    o.progress = [&](int page, int pass) {
        progress(page, pass);
        if (page == 3)
            QTest::mouseClick(dlg.findChild<QPushButton*>(), Qt::LeftButton);
    };
    TMemoryDevice dev;
    const TPrintResult r = TReportEngine(*mgr).Print(dev, o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("Der Druck wurde abgebrochen."));
    EXPECT_TRUE(dev.pages.empty());
    // The label still names page 3, so no later page was reported after the cancel.
    EXPECT_EQ(dlg.Text(), QStringLiteral("Seite 3 wird vorbereitet..."));
}

TEST(ReportPreview, ClickOnEditableTextRegeneratesThePage)
{
    auto mgr = TPipelineMgr::CreateDefault();
    mgr->Add<TObjectListPipeline>(QStringLiteral("Daten"))->SetList({QStringLiteral("Text")}, {{QStringLiteral("<b>Hinweis</b>")}});
    mgr->Report()->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
    auto* band = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
    auto* rt = band->Add<TCppDBEditableRichText>(QStringLiteral("Text"));
    rt->SetBounds(0, 0, 60, 6);
    rt->SetProp(QStringLiteral("DataField"), QStringLiteral("Text"));
    TReportEngine engine(*mgr);
    TfmPreview preview(engine);
    ASSERT_TRUE(preview.Start(TPrintOptions{}));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QWidget* page = preview.findChild<QScrollArea*>()->widget();
    page->repaint();
    // One record with one editable text gives exactly one area, and it is marked editable although
    // no link was set on it.
    ASSERT_EQ(preview.Links().size(), 1u);
    EXPECT_TRUE(preview.Links().front().editable);
    // Copied, not referenced: the click drops the generated pages, and the areas belong to the
    // page shown.
    const TLinkArea l = preview.Links().front();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(int(l.x + 2), int(l.y + l.h / 2)));
    EXPECT_EQ(preview.Regenerations(), 1);
    // The cache holds just the one page made anew; a stale copy left beside it would make the sum
    // larger than the page's own size.
    EXPECT_EQ(engine.CachedBytes(), engine.GetPage(1)->ByteSize());
    // The text prints with its formatting.
    EXPECT_EQ(engine.GetPage(1)->commands.front().kind, TDrawKind::RichText);
    // The command keeps the markup's formatting, while its plain text is "Hinweis" without the
    // tags.
    EXPECT_EQ(PlainText(engine.GetPage(1)->commands.front()), QStringLiteral("Hinweis"));
}

TEST(ReportPreview, PageKeysAndPrintButton)
{
    auto mgr = LinkedList(60);
    TReportEngine engine(*mgr);
    TfmPreview preview(engine);
    ASSERT_TRUE(preview.Start(TPrintOptions{}));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.CurrentPage(), 2);
    // With Ctrl, End and Home go to the last and first page; the page keys alone move by one.
    QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(preview.StatusText(), QStringLiteral("Seite 3/3"));
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.CurrentPage(), 2);
    QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(preview.CurrentPage(), 1);
    int printed = 0;
    // Adding up instead of assigning also counts the calls: 3 means one call with three pages, a
    // second call would give 6.
    TfmPreview::SetPrintHook([&](TfmPreview& p) { printed += p.PageCount(); });
    QTest::mouseClick(Button(preview, QStringLiteral("Drucken...")), Qt::LeftButton);
    EXPECT_EQ(printed, 3);
    TfmPreview::SetPrintHook({});
}
