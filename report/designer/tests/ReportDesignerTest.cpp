// The designer window as a user meets it: forms opened, components selected, placed, moved and
// resized with the mouse and the keys, properties edited in the inspector, the form saved and
// loaded again; and the option dialogs of the program's own components.
#include "report/designer/ReportDataEd.h"
#include "report/designer/ReportDesigner.h"
#include "report/designer/ReportOptionDialogs.h"
#include "report/forms/StandardForms.h"

#include "tests/TestSupport.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Looks a standard form up by its list id and returns the body read from its file. An unknown id
// records a failure and gives an empty array instead of ending the test, because gtest's ASSERT
// macros return without a value and can't stand in a function that has a result.
QByteArray StandardBody(int listenId)
{
    const TStandardForm* f = FindStandardForm(listenId);
    EXPECT_TRUE(f);
    return f ? ReadFormFile(f->file).body : QByteArray();
}

// A designer window opened on a body, shown and active, with helpers that reach it by component
// and property names. The helpers ask the window afresh on each call, so they stay right after a
// selection or layout change. A body that can't be opened is recorded as a failure, but the test
// body still runs on, since a constructor can't use ASSERT.
struct TOpenDesigner {
    TMkDesigner win;
    explicit TOpenDesigner(const QByteArray& body)
    {
        QString error;
        EXPECT_TRUE(win.OpenBody(body, &error)) << error.toStdString();
        win.show();
        win.activateWindow();
        // Shortcuts such as Ctrl+S and the keyboard focus work in an active window, so the tests
        // must not send keys before the window system has made this one active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&win));
    }
    TDesignSurface* surface() const { return win.Surface(); }
    // The centre of a component in the surface's own pixels, ready for a mouse event on the
    // surface. It holds until the next move or change of layout, so fetch it right before the
    // click. A component that isn't drawn records a failure and gives the point (0, 0).
    QPoint CenterOf(const QString& name) const
    {
        const auto r = surface()->RectOf(win.Manager()->FindComponent(name));
        EXPECT_TRUE(r) << name.toStdString();
        return r ? r->center() : QPoint();
    }
    // Finds the inspector row by the exact text of column 0, the property's name; column 1 holds
    // the value. The search runs over the rows as they are now, so the component that has the
    // property must be selected first. A missing name records a failure and gives -1.
    int RowOf(const QString& prop) const
    {
        for (int r = 0; r < win.Inspector()->rowCount(); ++r)
            if (win.Inspector()->item(r, 0)->text() == prop)
                return r;
        ADD_FAILURE() << "no row " << prop.toStdString();
        return -1;
    }
    // Types a value into the inspector as a user does: the row, F2, the text, Enter.
    void TypeProp(const QString& prop, const QString& text)
    {
        QTableWidget* t = win.Inspector();
        const int row = RowOf(prop);
        t->setFocus();
        t->setCurrentCell(row, 1);
        // A row outside the visible part of the table is brought into view first, so that the cell
        // editor opens where it can be seen and the search below finds it.
        t->scrollToItem(t->item(row, 1));
        QTest::keyClick(t, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        // The view places its cell editor under the viewport and disposes of closed ones later, so
        // an editor from an earlier call may still be among the children. The visible one belongs
        // to this edit.
        for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        // This leaves TypeProp alone; the calling test goes on and its next check of the value
        // shows the damage.
        ASSERT_TRUE(editor) << prop.toStdString();
        // The editor opens with the old value in it; with the whole text selected the typed text
        // replaces it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the view commits the editor's text queued
    }
    // The text shown to the user, which can differ in form from the stored value: a Width of 100.5
    // is typed as "100,5". Tests that care about the stored value ask the component itself.
    QString Cell(const QString& prop) const { return win.Inspector()->item(RowOf(prop), 1)->text(); }
    // Finds the tool button of a component class. The toolbar's actions carry the class name as
    // object name, and the toolbar hands out the button it made for an action. Null when the
    // palette has no entry for the class.
    QToolButton* PaletteButton(const TRClassInfo* cls) const
    {
        auto* bar = win.findChild<QToolBar*>(QStringLiteral("Palette"));
        for (QAction* a : bar->actions())
            if (a->objectName() == cls->Name())
                return qobject_cast<QToolButton*>(bar->widgetForAction(a));
        return nullptr;
    }
};

// Runs fn on the next modal window once it is open (looked for every 10 ms, for 5 s at most).
void OnModal(std::function<void(QWidget*)> fn)
{
    // Call this before the action that opens the dialog: a modal exec() doesn't return until the
    // dialog is closed, and a timer ticking inside its event loop is what gets at the window
    // meanwhile. The timer has no parent and disposes of itself after its one run.
    auto* timer = new QTimer;
    // The count lives behind a shared pointer because the lambda is not mutable and so couldn't
    // change a captured number.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, fn = std::move(fn)] {
        QWidget* w = QApplication::activeModalWidget();
        // Without a window, ticks 1 to 499 return here and wait for the next; tick 500, after
        // about 5 s, falls through and reports the failure below.
        if (!w && ++*tries < 500)
            return;
        // Stopped before fn runs, because the waiting below and the keys typed in fn process
        // events, and a timer still running would start fn a second time.
        timer->stop();
        // The timer is the sender of the signal being handled, so its deletion is left to the
        // event loop.
        timer->deleteLater();
        ASSERT_TRUE(w) << "no modal window opened";
        // The window system may call the dialog active a moment before the application does,
        // and keys typed before that go to the window behind it.
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->isActiveWindow(); }, 5000)) << "the modal window did not become active";
        fn(w);
    });
    timer->start(10);
}

// Press, move with the button held, release.
void Drag(QWidget* w, QPoint from, QPoint by)
{
    // Both points are pixels of w, and "by" is the offset from the press. The whole way is made in
    // a single move event, so a handler sees one large step and not a series of small ones.
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    const QPointF to(from + by);
    // The event is built by hand to state that the left button is held: a move is caused by no
    // button, hence NoButton first, while the set of pressed buttons contains the left one. A
    // handler that checks the pressed buttons would otherwise take it for plain hovering.
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // Sent and not posted, so the move has been handled before the release follows.
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + by);
}

// A key as the user types it: to the focused widget; a button's mnemonic clicks it animated, so
// the click lands a moment later, when the button is up again (on a busy machine well after a
// fixed wait).
void Key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // Without a focused widget the key goes to the window itself, where shortcuts and the default
    // button still get it.
    QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(f, k, m);
    // Keys without Alt press no mnemonic and are handled when keyClick returns, so there is
    // nothing to wait for.
    if (!(m & Qt::AltModifier))
        return;
    // Guarded pointers, because the click awaited here may run code that deletes a button; a
    // deleted one reads as null and counts as released. Where the mnemonic only moves the focus to
    // a field, no button is down and the wait ends at once.
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        buttons << b;
    EXPECT_TRUE(QTest::qWaitFor([&buttons] {
        return std::none_of(buttons.begin(), buttons.end(), [](const QPointer<QAbstractButton>& b) { return b && b->isDown(); });
    }, 10000)) << "the button's click did not land";
    // Lets through what the click has queued, so that the caller sees the state after it.
    QCoreApplication::processEvents();
}

// Finds a push button by its exact text. Qt's text() keeps the "&" of a mnemonic, so such a button
// has to be asked for with it. Null when there is none.
QPushButton* ButtonOf(QWidget* w, const QString& text)
{
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// Opens and writes back the standard forms one by one, with a fresh designer for each so that
// nothing is carried over. Comparing bytes and not properties also catches a changed order or a
// value written in another form. A form that can't be opened ends the test; a difference in bytes
// is recorded and the loop goes on.
TEST(ReportDesigner, EveryStandardFormSavesToIdenticalBytes)
{
    for (const TStandardForm& f : StandardForms()) {
        const QByteArray body = ReadFormFile(f.file).body;
        TMkDesigner win;
        ASSERT_TRUE(win.OpenBody(body)) << f.fileName.toStdString();
        EXPECT_EQ(win.Body(), body) << f.fileName.toStdString();
        // Neither opening a form nor asking for its body may count as a change, or closing an
        // untouched form would try to save it.
        EXPECT_FALSE(win.Modified());
    }
}

// Follows one label through the whole round: selected by a click, edited in the inspector, saved
// by Ctrl+S, read back by the form reader and opened in a second designer.
TEST(ReportDesigner, SelectEditSaveAndLoadAgain)
{
    TOpenDesigner d(StandardBody(9));
    QByteArray saved;
    // The hook takes the place of a file: it receives the finished body and returns true for a
    // successful save. Its second argument carries the reason of a failed one.
    d.win.onSave = [&](const QByteArray& body, QString&) { saved = body; return true; };

    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, d.CenterOf(QStringLiteral("Titel")));
    ASSERT_TRUE(d.win.Selected());
    EXPECT_EQ(d.win.Selected()->Name(), QStringLiteral("Titel"));
    EXPECT_EQ(d.Cell(QStringLiteral("Caption")), QStringLiteral("Kundenliste"));
    EXPECT_EQ(d.Cell(QStringLiteral("Width")), QStringLiteral("120"));
    EXPECT_EQ(d.Cell(QStringLiteral("Font.Color")), QStringLiteral("0")); // a number without a stored value

    d.TypeProp(QStringLiteral("Caption"), QStringLiteral("Kunden nach Nummer"));
    // Numbers are typed with a decimal comma: "100,5" has to arrive in the property as 100.5.
    d.TypeProp(QStringLiteral("Width"), QStringLiteral("100,5"));
    d.TypeProp(QStringLiteral("Font.Style"), QStringLiteral("[fsBold, fsItalic]"));
    EXPECT_EQ(d.win.Selected()->Str(QStringLiteral("Caption")), QStringLiteral("Kunden nach Nummer"));
    EXPECT_FLOAT_EQ(d.win.Selected()->Prop(QStringLiteral("Width")).toFloat(), 100.5f);
    EXPECT_EQ(d.Cell(QStringLiteral("Font.Style")), QStringLiteral("[fsBold, fsItalic]"));
    EXPECT_TRUE(d.win.Modified());

    QTest::keyClick(&d.win, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(saved.isEmpty());
    // The successful save has cleared the mark that the edits above set.
    EXPECT_FALSE(d.win.Modified());
    auto back = ReadFormBody(saved);
    TRComponent* t = back->FindComponent(QStringLiteral("Titel"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Str(QStringLiteral("Caption")), QStringLiteral("Kunden nach Nummer"));
    // A set property is stored as a list of its element names; the brackets and commas belong to
    // the inspector's text alone.
    EXPECT_EQ(t->Prop(QStringLiteral("Font.Style")).toStringList(), (QStringList{QStringLiteral("fsBold"), QStringLiteral("fsItalic")}));
    // Loaded again, the saved form gives the same bytes.
    TMkDesigner again;
    ASSERT_TRUE(again.OpenBody(saved));
    EXPECT_EQ(again.Body(), saved);
}

// Types refused values one after another into the same label and checks three things: a message
// appears, the cell shows the old value again, and after the whole series the body equals the one
// taken before it.
TEST(ReportDesigner, BadValuesAreRefusedAndChangeNothing)
{
    TOpenDesigner d(StandardBody(9));
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, d.CenterOf(QStringLiteral("Titel")));
    const QByteArray before = d.win.Body();
    // The property, the refused text and the old value the cell must show again.
    struct TCase { const char* prop; const char* text; const char* shown; };
    // A word where a number belongs, a fraction for the font size, a word that is no truth value,
    // and two bad names. "Seite" is a well-formed identifier, so what refuses it is that the form
    // already uses the name; "2x" is refused because it starts with a digit.
    for (const TCase& c : {TCase{"Width", "breit", "120"}, TCase{"Font.Size", "12,5", "14"}, TCase{"Visible", "ja", "True"},
             TCase{"Name", "Seite", "Titel"}, TCase{"Name", "2x", "Titel"}}) {
        // A fresh string for each case: it stays empty if no message box opens, and that is what
        // the check after the typing looks for.
        QString text;
        // Set up before TypeProp, because the message box opens while the typed value is being
        // committed and blocks until Return closes it here.
        OnModal([&](QWidget* box) {
            // QMessageBox gives the label with its message this object name.
            text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        d.TypeProp(QString::fromLatin1(c.prop), QString::fromLatin1(c.text));
        EXPECT_FALSE(text.isEmpty()) << c.prop;
        EXPECT_EQ(d.Cell(QString::fromLatin1(c.prop)), QString::fromLatin1(c.shown)) << c.prop;
    }
    EXPECT_EQ(d.win.Body(), before);
    // A damaged body leaves the designer with the form it had.
    QString error;
    // The length is given because the bytes contain zeros, at the first of which a plain C string
    // would end: 20 characters of text, 4 bytes and the 4 characters of TPF0 make 28. The data
    // stops there, so there is no form to read.
    EXPECT_FALSE(d.win.OpenBody(QByteArray("Formularversion 0002\x10\x00\x00\x00TPF0", 28), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(d.win.Body(), before);
}

// One label's life with mouse and keys on the customer list. Mouse distances are whole pixels, so
// their results are checked to 0.3 mm, about one pixel (25.4 / 96 = 0.26 mm); the keys move by
// exact steps and are checked to 1e-4.
TEST(ReportDesigner, PlaceMoveResizeAndDeleteWithMouseAndKeys)
{
    TOpenDesigner d(StandardBody(9));
    TRComponent* detail = d.win.Manager()->FindComponent(QStringLiteral("Detail"));
    const QRect band = d.surface()->BandRect(static_cast<TRBand*>(detail));
    ASSERT_FALSE(band.isNull());

    // A label from the palette, placed where the band is clicked.
    QToolButton* labelButton = d.PaletteButton(TRLabel::StaticClass());
    ASSERT_TRUE(labelButton);
    // A palette click places nothing yet. It arms the class, and the next click on the surface
    // creates the component and disarms it again.
    QTest::mouseClick(labelButton, Qt::LeftButton);
    EXPECT_EQ(d.win.ArmedClass(), TRLabel::StaticClass());
    // kZoom turns thousandths of a millimetre into pixels, so 60000 is 60 mm from the band's left
    // edge. At 96 pixels an inch that is 226.8, rounded to 227 pixels, which read back as 60.06
    // mm. Two pixels down keeps the click inside the band.
    const QPoint at = band.topLeft() + QPoint(int(std::lround(60000 * TDesignSurface::kZoom)), 2);
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, at);
    TRComponent* added = d.win.Selected();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Name(), QStringLiteral("RLabel1"));
    EXPECT_EQ(added->Parent(), detail);
    EXPECT_EQ(d.win.ArmedClass(), nullptr);
    EXPECT_NEAR(added->Real(QStringLiteral("Left")), 60.0, 0.3);
    // A new label shows its own name as its caption until it is given another.
    EXPECT_EQ(added->Str(QStringLiteral("Caption")), QStringLiteral("RLabel1"));

    // Dragged 10 mm to the right; its corner dragged 5 mm wider.
    auto* p = static_cast<TRPrintable*>(added);
    // 10 mm are 37.8 pixels; the rounded 38 pixels are 10.05 mm, well within the tolerance below.
    const int mm10 = int(std::lround(10000 * TDesignSurface::kZoom));
    const double left = p->Real(QStringLiteral("Left")), width = p->Real(QStringLiteral("Width"));
    QPoint from = d.surface()->RectOf(added)->center();
    Drag(d.surface(), from, QPoint(mm10, 0));
    EXPECT_NEAR(p->Real(QStringLiteral("Left")), left + 10, 0.3);
    // The inspector shows the new place once the mouse is let go.
    EXPECT_EQ(d.Cell(QStringLiteral("Left")), TMkDesigner::PropText(*added, added->ClassInfo()->IndexOf(QStringLiteral("Left"))));
    const QRect r = *d.surface()->RectOf(added);
    // The rectangle is fetched again because the drag has moved it. QRect's bottomRight is the
    // last pixel still inside, so the press hits the corner of the label and not the band beside
    // it.
    from = r.bottomRight();
    const int mm5 = int(std::lround(5000 * TDesignSurface::kZoom));
    Drag(d.surface(), from, QPoint(mm5, 0));
    EXPECT_NEAR(p->Real(QStringLiteral("Width")), width + 5, 0.3);

    // Keys: arrows move by a tenth of a millimetre, Ctrl by a millimetre, Shift resizes.
    d.surface()->setFocus();
    // Read anew after the drags, since the key steps are measured from here.
    const double l2 = p->Real(QStringLiteral("Left")), t2 = p->Real(QStringLiteral("Top")), w2 = p->Real(QStringLiteral("Width"));
    QTest::keyClick(d.surface(), Qt::Key_Right);
    QTest::keyClick(d.surface(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(d.surface(), Qt::Key_Down);
    QTest::keyClick(d.surface(), Qt::Key_Left, Qt::ShiftModifier);
    // Right adds 0.1 and Ctrl+Right 1.0, together 1.1. Shift+Left leaves the place alone and takes
    // 0.1 off the width.
    EXPECT_NEAR(p->Real(QStringLiteral("Left")), l2 + 1.1, 1e-4);
    EXPECT_NEAR(p->Real(QStringLiteral("Top")), t2 + 0.1, 1e-4);
    EXPECT_NEAR(p->Real(QStringLiteral("Width")), w2 - 0.1, 1e-4);

    // Tab walks on to the next component; Delete removes the selected one.
    QTest::keyClick(d.surface(), Qt::Key_Tab);
    EXPECT_NE(d.win.Selected(), added);
    QTest::keyClick(d.surface(), Qt::Key_Backtab);
    // Must hold before the key below, or Delete would remove another component of the form.
    ASSERT_EQ(d.win.Selected(), added);
    QTest::keyClick(d.surface(), Qt::Key_Delete);
    EXPECT_EQ(d.win.Selected(), nullptr);
    EXPECT_FALSE(d.win.Manager()->FindComponent(QStringLiteral("RLabel1")));
    EXPECT_EQ(d.win.Body(), StandardBody(9)); // back to the form it was
}

// Two edits in the inspector that reach beyond the edited cell: a band's height changes the
// drawing, and a component's new name changes the properties that refer to it.
TEST(ReportDesigner, BandHeightAndReferencesThroughTheInspector)
{
    TOpenDesigner d(StandardBody(9));
    TRBand* detail = static_cast<TRBand*>(d.win.Manager()->FindComponent(QStringLiteral("Detail")));
    const QRect before = d.surface()->BandRect(detail);
    // The band's caption strip selects the band.
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, before.topLeft() + QPoint(30, -5));
    ASSERT_EQ(d.win.Selected(), detail);
    d.TypeProp(QStringLiteral("Height"), QStringLiteral("10"));
    // Height() counts thousandths of a millimetre, so the typed 10 mm are 10000.
    EXPECT_EQ(detail->Height(), 10000);
    EXPECT_GT(d.surface()->BandRect(detail).height(), before.height());

    // A reference names a component of the form; renaming it carries the references along.
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, d.CenterOf(QStringLiteral("Titel")));
    TRComponent* report = d.win.Manager()->Report();
    const QString pipeline = report->Str(QStringLiteral("DataPipeline"));
    TRComponent* pl = d.win.Manager()->FindComponent(pipeline);
    ASSERT_TRUE(pl);
    // Selected by a call and not by a click; the inspector then shows the pipeline's properties
    // just the same.
    d.win.Select(pl);
    d.TypeProp(QStringLiteral("Name"), QStringLiteral("Debitoren"));
    // Checked twice: the stored text carries the new name, and the report still resolves it to the
    // same pipeline object.
    EXPECT_EQ(report->Str(QStringLiteral("DataPipeline")), QStringLiteral("Debitoren"));
    EXPECT_EQ(d.win.Manager()->Report()->DataPipeline(), pl);
}

// The same round through a file on disk: written, opened, changed, saved in place and read by the
// loader without the designer.
TEST(ReportDesigner, FileSavedAndOpenedAgain)
{
    qktest::TempFolder dir;
    const QString file = dir.file(QStringLiteral("Kundenliste.zfm"));
    qktest::writeAll(file, FindStandardForm(9)->file);
    TMkDesigner win;
    QString error;
    ASSERT_TRUE(win.OpenFile(file, &error)) << error.toStdString();
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Formular gestalten - Kundenliste"));
    win.Select(win.Manager()->FindComponent(QStringLiteral("Titel")));
    // Takes the value as the user would type it, with a decimal comma, and returns false when it
    // is refused.
    ASSERT_TRUE(win.SetSelectedProp(QStringLiteral("Top"), QStringLiteral("1,5")));
    ASSERT_TRUE(win.Save(&error)) << error.toStdString();
    // Read from the disk, which shows that the save has kept what surrounds the body, too: the
    // list id and the variant name.
    TFormFile f;
    ASSERT_TRUE(LoadFormFile(file, f, error)) << error.toStdString();
    EXPECT_EQ(f.body, win.Body());
    EXPECT_EQ(f.listenId, 9);
    EXPECT_EQ(f.variante, QStringLiteral("Kundenliste"));
    // A cut file is an error with its reason; the open form stays.
    const QByteArray whole = qktest::readAll(file);
    const QString cut = dir.file(QStringLiteral("kaputt.zfm"));
    // Half of the bytes is enough to break the file while its beginning is still intact.
    qktest::writeAll(cut, whole.left(whole.size() / 2));
    EXPECT_FALSE(win.OpenFile(cut, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(win.Body(), f.body);
    // Without a file or hook there is nowhere to save to.
    TMkDesigner fresh;
    EXPECT_FALSE(fresh.Save(&error));
    EXPECT_FALSE(error.isEmpty());
}

// Covers which fields are enabled and the three ways out of the dialog: Return, a direct Save()
// and Escape. The dialog works on a reference to the subtotal, and each stands in a block of its
// own, so the next one has to load its fields from what was stored.
TEST(ReportOptionDialogs, PageBreakOptionsOfTheSubtotal)
{
    // The manager owns the tree; the pointers taken from it below are good for as long as it
    // lives.
    auto mgr = TPipelineMgr::CreateDefault();
    auto* sub = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"))->Add<TCppSubtotal>(QStringLiteral("Zs"));
    sub->SetProp(QStringLiteral("MaxTop"), 250.0);
    {
        TfmSeitenwechselOptionen dlg(*sub);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Seitenwechsel Optionen"));
        EXPECT_TRUE(dlg.edBreakAt->isEnabled());
        EXPECT_TRUE(dlg.cbSeite2->isEnabled());
        // The second-page position can be edited only with its box ticked, and the box starts
        // clear because no MaxTop2 is set.
        EXPECT_FALSE(dlg.edBreak2At->isEnabled());
        EXPECT_EQ(dlg.edBreak2At->value(), 0.0);
        EXPECT_EQ(dlg.edBreakAt->value(), 250.0);
        dlg.cbSeite2->click();
        EXPECT_TRUE(dlg.edBreak2At->isEnabled());
        // Four decimals on purpose: a spin box left at Qt's default of two would round this to
        // 240.12, and the check after the dialog would fail.
        dlg.edBreak2At->setValue(240.1234);
        // Ticking the first-line box disables the other three fields without clearing them. When
        // it is taken off again, the second position is enabled at once because its own box is
        // still ticked.
        dlg.cbFirstLine->click();
        EXPECT_FALSE(dlg.edBreakAt->isEnabled());
        EXPECT_FALSE(dlg.cbSeite2->isEnabled());
        EXPECT_FALSE(dlg.edBreak2At->isEnabled());
        dlg.cbFirstLine->click();
        EXPECT_TRUE(dlg.edBreak2At->isEnabled());
        // Needed for the Return below: QDialog passes that key on only to a default button that is
        // visible.
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Return); // OK is the default
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_NEAR(sub->Real(QStringLiteral("MaxTop2")), 240.1234, 1e-4);
    EXPECT_FALSE(sub->AtFirstLine());
    {
        // Clearing the second-page box stores 0; cancel changes nothing.
        TfmSeitenwechselOptionen dlg(*sub);
        EXPECT_TRUE(dlg.cbSeite2->isChecked());
        dlg.cbSeite2->click();
        EXPECT_EQ(dlg.edBreak2At->value(), 0.0);
        // The step that OK takes, called directly without closing the dialog.
        dlg.Save();
    }
    EXPECT_EQ(sub->Real(QStringLiteral("MaxTop2")), 0.0);
    {
        TfmSeitenwechselOptionen dlg(*sub);
        // This tick lives in the dialog alone; Escape leaves without Save(), so the subtotal must
        // not see it.
        dlg.cbFirstLine->click();
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    }
    EXPECT_FALSE(sub->AtFirstLine());
}

TEST(ReportOptionDialogs, CrossTableSettings)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* ct = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"))->Add<TCppRegionCT>(QStringLiteral("Kreuz"));
    // The third entry in the dialog's order of properties, so its box, index 2, has to start
    // ticked along with index 0.
    ct->SetProp(QStringLiteral("SummeYDrucken"), true);
    TfmCTSettings dlg(*ct);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Kreuztabelle Eigenschaften"));
    // "Haupt-Kreuztabelle" is on for a new cross table.
    for (size_t i = 0; i < dlg.boxes.size(); ++i)
        EXPECT_EQ(dlg.boxes[i]->isChecked(), i == 0 || i == 2) << i;
    // Two boxes go off and one goes on, so storing is checked in both directions; a Save() that
    // wrote only ticked boxes would leave MainCT and SummeYDrucken true.
    dlg.boxes[0]->click();
    dlg.boxes[2]->click();
    dlg.boxes[6]->click();
    dlg.show();
    QTest::mouseClick(ButtonOf(&dlg, QStringLiteral("OK")), Qt::LeftButton);
    EXPECT_FALSE(ct->Bool(QStringLiteral("MainCT")));
    EXPECT_FALSE(ct->Bool(QStringLiteral("SummeYDrucken")));
    EXPECT_TRUE(ct->Bool(QStringLiteral("UebertragYDrucken")));
    EXPECT_TRUE(ButtonOf(&dlg, QStringLiteral("Abbruch")));
}

// Works through the line editor on a grid that takes its sizes from a master grid: clicking
// styles, editing sizes with and without the master, inserting and deleting columns, and renaming.
// The steps build on each other, so the expected widths depend on their order.
TEST(ReportOptionDialogs, GridLineEditor)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* band = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
    auto* master = band->Add<TCppBGGrid>(QStringLiteral("Vorbild"));
    master->SetColumnWidth(1, 30);
    auto* grid = band->Add<TCppBGGrid>(QStringLiteral("Gitter"));
    // The master is referred to by name, and the grid then reports the master's column widths as
    // its own.
    grid->SetProp(QStringLiteral("MasterBGGrid"), QStringLiteral("Vorbild"));
    TfmCppGridLineSelect dlg(*grid);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(dlg.edName->text(), QStringLiteral("Gitter"));
    EXPECT_EQ(dlg.cxMaster->currentText(), QStringLiteral("Vorbild"));
    EXPECT_EQ(dlg.WidthEdit(1)->value(), 30.0); // the master's width

    // Seven left clicks bring a segment back to no line, passing every style.
    TGridSegmentShape* s = dlg.VertShape(1, 1);
    // Starting from no line, the clicks give single, fat and double, then the same three switched
    // by the second visibility expression, and the seventh is back at no line.
    std::vector<std::pair<TCppBGGrid::TLineStyle, bool>> seen;
    for (int i = 0; i < 7; ++i) {
        QTest::mouseClick(s, Qt::LeftButton);
        seen.emplace_back(s->segment.style, s->segment.useVisibleExpr2);
    }
    using G = TCppBGGrid;
    EXPECT_EQ(seen, (std::vector<std::pair<G::TLineStyle, bool>>{{G::ltSinge, false}, {G::ltFat, false}, {G::ltDouble, false},
                        {G::ltSinge, true}, {G::ltFat, true}, {G::ltDouble, true}, {G::ltInvisible, false}}));
    // Right click paints the last left click's style; the top line gets a fat switchable line.
    QTest::mouseClick(s, Qt::LeftButton);
    QTest::mouseClick(s, Qt::LeftButton); // fat
    QTest::mouseClick(dlg.HorizShape(2, 1), Qt::RightButton);
    EXPECT_EQ(dlg.HorizShape(2, 1)->segment.style, G::ltFat);
    EXPECT_EQ(dlg.HorizShape(2, 1)->Colour(), QColor(Qt::red));

    // With the master kept, a width edited is the master's.
    dlg.WidthEdit(3)->setValue(7.5);
    // Applies the fields to the grid while the dialog stays open, so the checks below can look at
    // the grid between the edits.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("nbRefresh")), Qt::LeftButton);
    EXPECT_EQ(master->ColumnWidth(3), 7.5);
    EXPECT_EQ(grid->ColumnWidth(3), 7.5);
    // Empties the field again before the master is dropped, so that the 7.5 doesn't become a width
    // of the grid's own.
    dlg.WidthEdit(3)->setValue(0);
    // No master and "Anwenden": the widths are the grid's own from then on.
    dlg.cxMaster->setCurrentIndex(0);
    dlg.WidthEdit(2)->setValue(12.5);
    dlg.HeightEdit(1)->setValue(4);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("nbRefresh")), Qt::LeftButton);
    EXPECT_EQ(grid->Str(QStringLiteral("MasterBGGrid")), QString());
    // Nobody typed this width: the field showed the master's 30, and applying without a master
    // stored it in the grid itself.
    EXPECT_EQ(grid->ColumnWidth(1), 30.0);
    EXPECT_EQ(grid->ColumnWidth(2), 12.5);
    EXPECT_EQ(grid->RowHeight(1), 4.0);
    EXPECT_EQ(grid->Vert(1, 1).style, G::ltFat);
    EXPECT_EQ(grid->Horiz(2, 1).style, G::ltFat);
    // The stored property has to agree with the data built from the live lines and sizes, since
    // the property is what a form keeps.
    EXPECT_EQ(grid->Str(QStringLiteral("BGGridData")), grid->GridData());
    // The grid has been cut loose, so its new sizes no longer reach the former master.
    EXPECT_EQ(master->ColumnWidth(1), 30.0);

    // "^" at column 1 copies column 1 into 2; "X" at column 1 takes it out again.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btInsert1")), Qt::LeftButton);
    EXPECT_EQ(grid->ColumnWidth(2), 30.0);
    EXPECT_EQ(grid->ColumnWidth(3), 12.5);
    EXPECT_EQ(dlg.WidthEdit(3)->value(), 12.5);
    // The widths move back to 30, 12.5, and the last of the twelve columns, which has no right
    // neighbour to take over, becomes 0.
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btDelete1")), Qt::LeftButton);
    EXPECT_EQ(grid->ColumnWidth(1), 30.0);
    EXPECT_EQ(grid->ColumnWidth(2), 12.5);
    EXPECT_EQ(grid->ColumnWidth(12), 0.0);

    // The name is the component's name.
    dlg.edName->setText(QStringLiteral("Raster"));
    dlg.SaveToGrid();
    EXPECT_EQ(grid->Name(), QStringLiteral("Raster"));
}

// Properties that are edited in a dialog of their own, opened by Enter in the inspector: first the
// subtotal's options, then the expression editor with and without the translation hook.
TEST(ReportDesigner, OptionsAndExpressionsFromTheInspector)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* band = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
    auto* sub = band->Add<TCppSubtotal>(QStringLiteral("Zs"));
    // Given a size so that there is something to click on; the link goes beside it at 60 so that
    // the two don't overlap.
    sub->SetBounds(0, 0, 50, 5);
    auto* url = band->Add<TCppDBURLLabel>(QStringLiteral("Link"));
    url->SetBounds(60, 0, 30, 5);
    // The designer reads its own form from these bytes. The components made above are not the ones
    // it edits, so the checks below look theirs up by name.
    TOpenDesigner d(WriteFormBody(*mgr));
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, d.CenterOf(QStringLiteral("Zs")));
    // The options property shows a button text, and Enter on it opens the dialog.
    EXPECT_EQ(d.Cell(QStringLiteral("Optionen")), QStringLiteral("(...)"));
    OnModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Seitenwechsel Optionen"));
        auto* e = w->findChild<QDoubleSpinBox*>(QStringLiteral("edBreakAt"));
        e->setValue(200);
        QTest::keyClick(w, Qt::Key_Return);
    });
    d.win.Inspector()->setFocus();
    d.win.Inspector()->setCurrentCell(d.RowOf(QStringLiteral("Optionen")), 1);
    // Returns only after the dialog has been closed by the handler set up above, so the result can
    // be checked in the next lines.
    QTest::keyClick(d.win.Inspector(), Qt::Key_Return);
    TRComponent* zs = d.win.Manager()->FindComponent(QStringLiteral("Zs"));
    EXPECT_EQ(zs->Real(QStringLiteral("MaxTop")), 200.0);
    EXPECT_TRUE(d.win.Modified());

    // An expression property: the editor with the translation hook's button.
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, d.CenterOf(QStringLiteral("Link")));
    TRComponent* seenComp = nullptr;
    // The hook gets the component being edited and the text in the editor, and its answer replaces
    // that text: "Adresse" comes back as "U(Adresse)". An empty optional is the way to leave it
    // without a result.
    RegisterMKPrintUebersetzungSelect([&](TRComponent& c, const QString& formula) -> std::optional<QString> {
        seenComp = &c;
        return QStringLiteral("U(%1)").arg(formula);
    });
    OnModal([](QWidget* w) {
        auto* edit = w->findChild<QPlainTextEdit*>(QStringLiteral("edAusdruck"));
        edit->setPlainText(QStringLiteral("Adresse"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btUebersetzung")), Qt::LeftButton);
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("U(Adresse)"));
        QTest::mouseClick(ButtonOf(w, QStringLiteral("OK")), Qt::LeftButton);
    });
    d.win.Inspector()->setFocus();
    d.win.Inspector()->setCurrentCell(d.RowOf(QStringLiteral("PrintData")), 1);
    QTest::keyClick(d.win.Inspector(), Qt::Key_Return);
    // Taken out again at once: the hook is registered for the whole program, and this one refers
    // to a local variable of the test.
    RegisterMKPrintUebersetzungSelect({});
    TRComponent* link = d.win.Manager()->FindComponent(QStringLiteral("Link"));
    EXPECT_EQ(seenComp, link);
    EXPECT_EQ(link->Str(QStringLiteral("PrintData")), QStringLiteral("U(Adresse)"));
    EXPECT_EQ(d.Cell(QStringLiteral("PrintData")), QStringLiteral("U(Adresse)"));
    // Every text property of the program's own components opens the editor, too.
    OnModal([](QWidget* w) {
        w->findChild<QPlainTextEdit*>(QStringLiteral("edAusdruck"))->setPlainText(QStringLiteral("Homepage"));
        QTest::mouseClick(ButtonOf(w, QStringLiteral("OK")), Qt::LeftButton);
    });
    d.win.Inspector()->setCurrentCell(d.RowOf(QStringLiteral("URL")), 1);
    QTest::keyClick(d.win.Inspector(), Qt::Key_Return);
    EXPECT_EQ(link->Str(QStringLiteral("URL")), QStringLiteral("Homepage"));
}

// A sub-report placed from the palette comes with its own report and detail band over the data
// of the report it stands in, and goes into the body with them.
TEST(ReportDesigner, ASubReportFromThePaletteBringsItsReport)
{
    TOpenDesigner d(StandardBody(9));
    auto* detail = static_cast<TRBand*>(d.win.Manager()->FindComponent(QStringLiteral("Detail")));
    const QRect band = d.surface()->BandRect(detail);
    QToolButton* b = d.PaletteButton(TRSubReport::StaticClass());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->toolTip(), QStringLiteral("Unterbericht"));
    QTest::mouseClick(b, Qt::LeftButton);
    // 120 mm from the band's left edge and 2 pixels below its top, still within the detail band.
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, band.topLeft() + QPoint(int(std::lround(120000 * TDesignSurface::kZoom)), 2));
    // The cast gives null if something other than the new sub-report is selected, which the next
    // line reports.
    auto* sub = dynamic_cast<TRSubReport*>(d.win.Selected());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->Parent(), detail);
    ASSERT_TRUE(sub->ChildReport());
    // Taken over from the report around it, so the sub-report has data without further settings.
    EXPECT_EQ(sub->ChildReport()->Str(QStringLiteral("DataPipeline")), QStringLiteral("Kunden"));
    ASSERT_TRUE(sub->ChildReport()->Band(TRDetailBand::StaticClass()));

    // Written and read without the designer, which shows that the child report and its band are
    // part of the saved form and not just of the open window.
    std::unique_ptr<TPipelineMgr> wieder = ReadFormBody(WriteFormBody(*d.win.Manager()));
    auto* gelesen = dynamic_cast<TRSubReport*>(wieder->FindComponent(sub->Name()));
    ASSERT_TRUE(gelesen);
    ASSERT_TRUE(gelesen->ChildReport());
    EXPECT_TRUE(gelesen->ChildReport()->Band(TRDetailBand::StaticClass()));
}

// The reset group is chosen when the subtotal is added, from the groups the report has at that
// moment. The first one finds none and stays without; the second gets the last group of the list.
TEST(ReportDesigner, ANewSubtotalRestartsItsSubPagesWithTheInnermostGroup)
{
    TOpenDesigner d(StandardBody(9));
    auto* detail = static_cast<TRBand*>(d.win.Manager()->FindComponent(QStringLiteral("Detail")));
    ASSERT_TRUE(detail);
    auto* ohne = d.win.AddComponent(TCppSubtotal::StaticClass(), detail, 0, 0);
    ASSERT_TRUE(ohne);
    EXPECT_EQ(ohne->Str(QStringLiteral("ResetGroup")), QString()) << "a report without groups";
    TMkReport* rep = d.win.Manager()->Report();
    // Groups nest in the order they are added, so "Konto" lies inside "Kontoklasse" and is the
    // innermost one.
    rep->Add<TRGroup>(QStringLiteral("Kontoklasse"))->SetProp(QStringLiteral("BreakName"), QStringLiteral("Klasse"));
    rep->Add<TRGroup>(QStringLiteral("Konto"))->SetProp(QStringLiteral("BreakName"), QStringLiteral("Nr"));
    auto* neu = d.win.AddComponent(TCppSubtotal::StaticClass(), detail, 0, 10);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->Str(QStringLiteral("ResetGroup")), QStringLiteral("Konto"));
}

// A sub-report's own bands, opened by Enter on the sub-report: the surface shows them, bands
// and components go into the sub-report's report, and its tab leads back to the form's own.
TEST(ReportDesigner, TheBandsOfASubReportAreEditedOnItsOwnTab)
{
    TOpenDesigner d(StandardBody(9));
    TMkReport* haupt = d.win.Manager()->Report();
    auto* detail = static_cast<TRBand*>(d.win.Manager()->FindComponent(QStringLiteral("Detail")));
    ASSERT_TRUE(detail);
    // Goes around palette and mouse, yet the sub-report still gets its own report and detail band,
    // which the lines below rely on.
    auto* sub = dynamic_cast<TRSubReport*>(d.win.AddComponent(TRSubReport::StaticClass(), detail, 120, 0));
    ASSERT_TRUE(sub && sub->ChildReport());
    TMkReport* kind = sub->ChildReport();
    TRBand* kindDetail = kind->Band(TRDetailBand::StaticClass());
    ASSERT_TRUE(kindDetail);
    QTabBar* tabs = d.win.ReportTabs();
    // One tab for the form's own report and one for the sub-report, which carries its component
    // name. Adding it doesn't change the report being edited.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Hauptbericht"));
    EXPECT_EQ(tabs->tabText(1), sub->Name());
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Printed inside its band: the behaviour typed into the inspector.
    d.win.Select(sub);
    EXPECT_EQ(d.Cell(QStringLiteral("PrintBehavior")), QStringLiteral("pbSection"));
    d.TypeProp(QStringLiteral("PrintBehavior"), QStringLiteral("pbChild"));
    EXPECT_TRUE(sub->IsChild());

    // Return opens a sub-report only from the surface; with the focus still in the inspector it
    // would go to the property there.
    d.surface()->setFocus();
    QTest::keyClick(d.surface(), Qt::Key_Return);
    EXPECT_EQ(d.win.EditedReport(), kind);
    EXPECT_EQ(tabs->currentIndex(), 1);
    // A null rectangle means that the band is not on the surface, so this pair shows that the
    // drawing was exchanged and not extended.
    EXPECT_FALSE(d.surface()->BandRect(kindDetail).isNull()) << "its detail band is drawn";
    EXPECT_TRUE(d.surface()->BandRect(detail).isNull()) << "the form's own bands are not";

    // A title band from the report menu and a label from the palette land in the sub-report.
    ASSERT_EQ(haupt->Band(TRTitleBand::StaticClass()), nullptr);
    // The menu's actions are named "band" followed by the class name. The command acts on the
    // report being edited, and so the main report must still be without a title band afterwards.
    d.win.findChild<QAction*>(QStringLiteral("bandTRTitleBand"))->trigger();
    ASSERT_TRUE(kind->Band(TRTitleBand::StaticClass()));
    EXPECT_EQ(haupt->Band(TRTitleBand::StaticClass()), nullptr);
    QTest::mouseClick(d.PaletteButton(TRLabel::StaticClass()), Qt::LeftButton);
    const QRect band = d.surface()->BandRect(kindDetail);
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, band.topLeft() + QPoint(20, 2));
    TRComponent* label = d.win.Selected();
    ASSERT_TRUE(label && label->Is(TRLabel::StaticClass()));
    EXPECT_EQ(label->Parent(), kindDetail);
    // Kept as text, because the label has to be found again in a separately read form, where this
    // pointer means nothing.
    const QString labelName = label->Name();

    // Its tab leads back: the form's bands again, nothing selected.
    tabs->setFocus();
    // The arrow key moves the tab bar from the second tab to the first, and changing the tab
    // changes the edited report.
    QTest::keyClick(tabs, Qt::Key_Left);
    EXPECT_EQ(d.win.EditedReport(), haupt);
    EXPECT_EQ(d.win.Selected(), nullptr);
    EXPECT_FALSE(d.surface()->BandRect(detail).isNull());
    EXPECT_TRUE(d.surface()->BandRect(kindDetail).isNull());

    // Saved and read again, the sub-report keeps its bands and the label on its detail band.
    std::unique_ptr<TPipelineMgr> wieder = ReadFormBody(d.win.Body());
    // Looked up by name in the new manager; the pointers from the designer's form belong to
    // another tree.
    auto* gelesen = dynamic_cast<TRSubReport*>(wieder->FindComponent(sub->Name()));
    ASSERT_TRUE(gelesen && gelesen->ChildReport());
    EXPECT_TRUE(gelesen->ChildReport()->Band(TRTitleBand::StaticClass()));
    TRComponent* l = wieder->FindComponent(labelName);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Parent(), gelesen->ChildReport()->Band(TRDetailBand::StaticClass()));

    // With the sub-report deleted while its report is open, the form's own comes back.
    d.win.EditReport(kind);
    d.win.Select(nullptr);
    d.win.EditReport(haupt);
    d.win.Select(sub);
    d.win.DeleteSelected();
    EXPECT_EQ(tabs->count(), 1);
    d.win.EditReport(kind);
    EXPECT_EQ(d.win.EditedReport(), haupt) << "a report no longer in the form is not opened";
}

TEST(ReportDesigner, PaletteHasTheProgramsComponentsWithTheirHints)
{
    TMkDesigner win;
    QStringList hints;
    for (const TPaletteEntry& e : DesignerPalette())
        hints << e.hint;
    // The hints are UTF-8 in the source because of the umlaut, so they are converted as such. They
    // are compared letter for letter, as the user sees them.
    for (const char* h : {"Zwischensumme", "Gitter", "Änderbarer DBRichText", "URL Label", "URL Iamge", "BorderXChange",
             "Gruppenwechseloptionen", "Anker Element", "Qxr Memo"})
        EXPECT_TRUE(hints.contains(QString::fromUtf8(h))) << h;
    for (const TPaletteEntry& e : DesignerPalette())
        EXPECT_FALSE(e.cls->InheritsFrom(TCppRegionCT::StaticClass())); // the cross table is not on the palette
}

// Ctrl+G makes a wide grid small and brings it back. The width from before has to survive the
// collapsed state, so the test ends with the same number in the inspector and the same pixels on
// the surface.
TEST(ReportDesigner, GridCollapsedAndExpandedByKey)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* grid = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"))->Add<TCppBGGrid>(QStringLiteral("Gitter"));
    grid->SetBounds(0, 0, 120, 8);
    TOpenDesigner d(WriteFormBody(*mgr));
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, d.CenterOf(QStringLiteral("Gitter")));
    TRComponent* g = d.win.Selected();
    ASSERT_TRUE(g && g->Name() == QStringLiteral("Gitter"));
    const int wide = d.surface()->RectOf(g)->width();
    QTest::keyClick(&d.win, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(g->Bool(QStringLiteral("Collapsed")));
    EXPECT_EQ(d.Cell(QStringLiteral("Width")), QStringLiteral("2"));
    // Collapsed it is 2 mm wide instead of 120, a sixtieth, so a tenth leaves ample room for
    // rounding to pixels.
    EXPECT_LT(d.surface()->RectOf(g)->width(), wide / 10);
    QTest::keyClick(&d.win, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(g->Bool(QStringLiteral("Collapsed")));
    EXPECT_EQ(d.Cell(QStringLiteral("Width")), QStringLiteral("120"));
    EXPECT_EQ(d.surface()->RectOf(g)->width(), wide);
}

// The structure of a form rather than its texts: a component changes its band, bands and groups
// are added from the menu, and a filled band is deleted after a question. Later steps rely on the
// label having moved to the detail band.
TEST(ReportDesigner, BandsGroupsAndMovingBetweenBands)
{
    TOpenDesigner d(StandardBody(9));
    TMkReport* rep = d.win.Manager()->Report();
    TRComponent* titel = d.win.Manager()->FindComponent(QStringLiteral("Titel"));
    TRBand* detail = rep->Band(TRDetailBand::StaticClass());
    ASSERT_TRUE(titel && detail);
    // Dragged from the page header down onto the detail band.
    const QPoint from = d.CenterOf(QStringLiteral("Titel"));
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, from);
    const QRect target = d.surface()->BandRect(detail);
    // A straight way down that puts the label's top edge 2 pixels below the band's. Two pixels are
    // 0.53 mm, which is the 0.5 checked below.
    const QPoint by(0, target.top() + 2 - d.surface()->RectOf(titel)->top());
    Drag(d.surface(), from, by);
    EXPECT_EQ(titel->Parent(), detail);
    EXPECT_EQ(d.win.Selected(), titel);
    EXPECT_NEAR(titel->Real(QStringLiteral("Top")), 0.5, 0.3);
    // Dragged above the top of its band and let go inside it: back at the top.
    const QPoint at = d.surface()->RectOf(titel)->center();
    // Three pixels are about 0.8 mm, more than the 0.5 mm the label has above it. Its top would
    // come out negative, so it is held at 0, and the label stays in its band because the pointer
    // is still inside.
    Drag(d.surface(), at, QPoint(0, -3));
    EXPECT_EQ(titel->Parent(), detail);
    EXPECT_GE(titel->Real(QStringLiteral("Top")), 0.0);

    // A title band from the report menu; asked for again, the one there is.
    auto* title = d.win.findChild<QAction*>(QStringLiteral("bandTRTitleBand"));
    ASSERT_TRUE(title);
    title->trigger();
    TRBand* tb = rep->Band(TRTitleBand::StaticClass());
    ASSERT_TRUE(tb);
    EXPECT_EQ(d.win.Selected(), tb);
    EXPECT_EQ(tb->Height(), 10000);
    EXPECT_FALSE(d.surface()->BandRect(tb).isNull());
    title->trigger();
    int titles = 0;
    // Is() counts as 0 or 1, so the sum is the number of title bands.
    for (const auto& c : rep->Children())
        titles += c->Is(TRTitleBand::StaticClass());
    EXPECT_EQ(titles, 1);

    // A group breaking on a field, asked for by the dialog.
    OnModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit, QStringLiteral("PLZ"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    d.win.findChild<QAction*>(QStringLiteral("addGroup"))->trigger();
    ASSERT_EQ(rep->Groups().size(), 1u);
    TRGroup* g = rep->Groups().front();
    EXPECT_EQ(g->Str(QStringLiteral("BreakName")), QStringLiteral("PLZ"));
    // One command has to make both bands of the group; the header becomes the selection.
    ASSERT_TRUE(g->HeaderBand() && g->FooterBand());
    EXPECT_EQ(d.win.Selected(), g->HeaderBand());
    // Drawn between the page header and the detail band, its footer after the detail band.
    EXPECT_LT(d.surface()->BandRect(g->HeaderBand()).top(), d.surface()->BandRect(detail).top());
    EXPECT_GT(d.surface()->BandRect(g->FooterBand()).top(), d.surface()->BandRect(detail).top());

    // Deleting a band with components asks first; "No" keeps it.
    d.win.Select(detail);
    // The box is answered by its standard button and not by its text, so the language of the
    // buttons doesn't matter.
    OnModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    d.surface()->setFocus();
    QTest::keyClick(d.surface(), Qt::Key_Delete);
    EXPECT_EQ(rep->Band(TRDetailBand::StaticClass()), detail);
    OnModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    d.win.DeleteSelected();
    EXPECT_EQ(rep->Band(TRDetailBand::StaticClass()), nullptr);
    // The label was dragged onto the detail band above and so goes with it.
    EXPECT_FALSE(d.win.Manager()->FindComponent(QStringLiteral("Titel")));
    // The form still saves and reads back to the same bytes.
    TMkDesigner again;
    ASSERT_TRUE(again.OpenBody(d.win.Body()));
    EXPECT_EQ(again.Body(), d.win.Body());
}

TEST(ReportDesigner, ClosingWritesTheFormBack)
{
    // With a save hook: closing saves; a failing save keeps the window open with the reason.
    {
        TOpenDesigner d(StandardBody(9));
        int saves = 0;
        bool fail = true;
        // Fails with a reason as long as "fail" is set and counts its calls, so the two attempts
        // to close can be told apart.
        d.win.onSave = [&](const QByteArray&, QString& error) {
            ++saves;
            if (fail)
                error = QStringLiteral("Datenbank gesperrt");
            return !fail;
        };
        d.win.Select(d.win.Manager()->FindComponent(QStringLiteral("Titel")));
        ASSERT_TRUE(d.win.SetSelectedProp(QStringLiteral("Left"), QStringLiteral("2")));
        QString shown;
        OnModal([&](QWidget* w) {
            shown = static_cast<QMessageBox*>(w)->text();
            QTest::keyClick(w, Qt::Key_Return);
        });
        // close() returns false when the window refuses to go. The message with the hook's reason
        // is shown within this call, which is why its handler is set up first.
        EXPECT_FALSE(d.win.close());
        EXPECT_EQ(shown, QStringLiteral("Datenbank gesperrt"));
        EXPECT_TRUE(d.win.isVisible());
        fail = false;
        EXPECT_TRUE(d.win.close());
        // One failed attempt and one that succeeded; the changes were still there for the second.
        EXPECT_EQ(saves, 2);
        EXPECT_FALSE(d.win.Modified());
    }
    // Nowhere to save to: the user is asked before changes are dropped.
    {
        TOpenDesigner d(StandardBody(9));
        d.win.Select(d.win.Manager()->FindComponent(QStringLiteral("Titel")));
        ASSERT_TRUE(d.win.SetSelectedProp(QStringLiteral("Left"), QStringLiteral("2")));
        // "No" keeps the window with its changes, so the second close() asks again.
        OnModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
        EXPECT_FALSE(d.win.close());
        OnModal([](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
        EXPECT_TRUE(d.win.close());
    }
}

// The surface and the keys work in physical sizes while the properties count in the report's
// units, here inches. A place or step taken for millimetres would be off by a factor of 25.4.
TEST(ReportDesigner, PlacesInTheReportsUnits)
{
    auto mgr = TPipelineMgr::CreateDefault();
    // Set before the height, so that the 1.0 below is meant in inches.
    mgr->Report()->SetProp(QStringLiteral("Units"), QStringLiteral("utInches"));
    mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"))->SetProp(QStringLiteral("Height"), 1.0);
    TOpenDesigner d(WriteFormBody(*mgr));
    TRBand* detail = d.win.Manager()->Report()->Band(TRDetailBand::StaticClass());
    const QRect band = d.surface()->BandRect(detail);
    EXPECT_NEAR(band.height(), 96, 1); // one inch of the screen
    QTest::mouseClick(d.PaletteButton(TCppDBText::StaticClass()), Qt::LeftButton);
    // At 96 pixels an inch this is 1 inch across and half an inch down. The tolerance of 0.02 inch
    // is about two pixels.
    QTest::mouseClick(d.surface(), Qt::LeftButton, {}, band.topLeft() + QPoint(96, 48));
    TRComponent* t = d.win.Selected();
    ASSERT_TRUE(t && t->Is(TCppDBText::StaticClass()));
    EXPECT_NEAR(t->Real(QStringLiteral("Left")), 1.0, 0.02);
    EXPECT_NEAR(t->Real(QStringLiteral("Top")), 0.5, 0.02);
    // The default size is given in millimetres and converted: 20 / 25.4 is 0.787 inch.
    EXPECT_NEAR(t->Real(QStringLiteral("Width")), 20 / 25.4, 1e-4); // the class's 20 mm
    // Ctrl+arrow moves by a millimetre.
    d.surface()->setFocus();
    const double left = t->Real(QStringLiteral("Left"));
    QTest::keyClick(d.surface(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NEAR(t->Real(QStringLiteral("Left")), left + 1 / 25.4, 1e-5);
}

// What the surface writes on components that have no fixed text: the subtotal its name, followed
// by its caption once it has one; the data text its field, or its name while it has no field; the
// page break the same word whatever its name is.
TEST(ReportDesigner, TextsOnTheBands)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* band = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
    auto* sub = band->Add<TCppSubtotal>(QStringLiteral("Zs"));
    auto* np = band->Add<TCppCustomNewPageAfterGroup>(QStringLiteral("Np"));
    auto* text = band->Add<TCppDBText>(QStringLiteral("Feld"));
    EXPECT_EQ(TDesignSurface::DesignText(*sub), QStringLiteral("Zs"));
    sub->SetProp(QStringLiteral("Caption"), QStringLiteral("Zwischensumme"));
    EXPECT_EQ(TDesignSurface::DesignText(*sub), QStringLiteral("Zs: Zwischensumme"));
    EXPECT_EQ(TDesignSurface::DesignText(*np), QStringLiteral("Seitenwechsel"));
    EXPECT_EQ(TDesignSurface::DesignText(*text), QStringLiteral("Feld"));
    text->SetProp(QStringLiteral("DataField"), QStringLiteral("Saldo"));
    EXPECT_EQ(TDesignSurface::DesignText(*text), QStringLiteral("Saldo"));
}

// The pipeline dialog from end to end: driven by the keyboard alone, then refused, cancelled and
// finally used to remove a pipeline. Between the steps the form's body serves as proof that
// nothing changed.
TEST(ReportDesigner, DataSelectionOfThePipelines)
{
    TOpenDesigner d(StandardBody(9));
    TPipelineMgr* mgr = d.win.Manager();
    // Includes the print system, which the dialog leaves out of its list; the test therefore
    // checks the difference and not a number.
    const int before = mgr->GetPipelineCount();
    // Opened from the report menu by its keys: a new record pipeline named, classed and keyed,
    // the customers renamed; the report's references follow the new name.
    OnModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfmDataEd*>(w);
        ASSERT_TRUE(dlg);
        // A failed check must not leave the dialog open.
        std::shared_ptr<void> closer(nullptr, [dlg](void*) { if (dlg->isVisible()) dlg->reject(); });
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Datenauswahl"));
        ASSERT_EQ(dlg->lbPipelines->count(), 1); // the print system is no choice
        EXPECT_EQ(dlg->edName->text(), QStringLiteral("Kunden"));
        dlg->edName->setFocus();
        dlg->edName->selectAll();
        QTest::keyClicks(dlg->edName, QStringLiteral("Debitoren"));
        Key(dlg, Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(dlg->lbPipelines->count(), 2);
        EXPECT_TRUE(dlg->edName->hasFocus());
        // Typed without selecting first: the new pipeline's name field has the focus and must let
        // the typed name take the place of a proposed one.
        QTest::keyClicks(dlg->edName, QStringLiteral("Posten"));
        Key(dlg, Qt::Key_D, Qt::AltModifier);
        EXPECT_TRUE(dlg->cbKlasse->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TOPHeader"));
        Key(dlg, Qt::Key_S, Qt::AltModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        Key(dlg, Qt::Key_H, Qt::AltModifier);
        // The entry before it stands for no master. The list already shows the name typed a moment
        // ago, although nothing has been stored in the manager yet.
        EXPECT_EQ(dlg->cbMaster->itemText(1), QStringLiteral("Debitoren"));
        // The focus is on the master list, so one step down goes from no master to "Debitoren".
        Key(dlg, Qt::Key_Down);
        Key(dlg, Qt::Key_F, Qt::AltModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Saldo <> 0"));
        Key(dlg, Qt::Key_Return);
    });
    // Comes back after the dialog is closed; by then the handler above has done its work.
    d.win.findChild<QAction*>(QStringLiteral("dataEd"))->trigger();
    ASSERT_EQ(mgr->GetPipelineCount(), before + 1);
    TDataPipeline* kunden = mgr->PipelineByName(QStringLiteral("Debitoren"));
    ASSERT_TRUE(kunden);
    // The report referred to the pipeline by its old name, so this shows that the rename was
    // carried into the references.
    EXPECT_EQ(mgr->Report()->RefTarget(QStringLiteral("DataPipeline")), kunden);
    TDataPipeline* posten = mgr->PipelineByName(QStringLiteral("Posten"));
    ASSERT_TRUE(posten);
    EXPECT_TRUE(posten->Is(TMkPipeline::StaticClass()));
    EXPECT_EQ(posten->Str(QStringLiteral("InstanceClass")), QStringLiteral("TOPHeader"));
    EXPECT_EQ(posten->Int(QStringLiteral("KeyNo")), 2);
    EXPECT_EQ(posten->RefTarget(QStringLiteral("MasterPipeline")), kunden);
    EXPECT_EQ(posten->GetFilter(), QStringLiteral("Saldo <> 0"));
    EXPECT_TRUE(d.win.Modified());

    // The form is saved with them and reads back the same.
    {
        auto again = std::make_unique<TOpenDesigner>(d.win.Body());
        EXPECT_EQ(again->win.Body(), d.win.Body());
        EXPECT_TRUE(again->win.Manager()->PipelineByName(QStringLiteral("Posten")));
    }

    // Refused OK keeps the dialog and the manager; Abbrechen drops every change; removing a
    // pipeline clears what referred to it.
    struct TCase {
        const char* what;
        std::function<void(TfmDataEd*)> edit;
        bool accepted;
        QString message;
    };
    // The names are checked against the components of the form and against the other pipelines,
    // without regard to case: "debitoren" collides with "Debitoren". A new pipeline gets a name by
    // itself, "Pipeline1", but no data class, and so can't be stored as it is.
    const TCase cases[] = {
        {"a name used by a component", [](TfmDataEd* dlg) { dlg->edName->setText(QStringLiteral("Titel")); }, false,
            QStringLiteral("Der Name \"Titel\" ist schon vergeben.")},
        {"two pipelines of one name", [](TfmDataEd* dlg) { dlg->lbPipelines->setCurrentRow(1); dlg->edName->setText(QStringLiteral("debitoren")); }, false,
            QStringLiteral("Der Name \"debitoren\" ist schon vergeben.")},
        {"no identifier", [](TfmDataEd* dlg) { dlg->edName->setText(QStringLiteral("1 Posten")); }, false,
            QStringLiteral("\"1 Posten\" ist kein gültiger Name.")},
        {"a new pipeline without class", [](TfmDataEd* dlg) { dlg->btNeu->click(); }, false,
            QStringLiteral("Für \"Pipeline1\" ist keine Datenklasse gewählt.")},
    };
    const QByteArray saved = d.win.Body();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew on the same manager for each case, so the wrong entry of one case doesn't
        // reach the next. It isn't shown; the fields are set directly and Save() is called as OK
        // would do.
        TfmDataEd dlg(*mgr, {});
        c.edit(&dlg);
        QString error;
        EXPECT_EQ(dlg.Save(&error), c.accepted);
        EXPECT_EQ(error, c.message);
        // A refused Save() must not have stored a part of the entries before it found the bad one.
        EXPECT_EQ(d.win.Body(), saved);
    }
    OnModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfmDataEd*>(w);
        ASSERT_TRUE(dlg);
        // The pipeline is taken out of the dialog's list only; Escape then has to leave the
        // manager as it was.
        Key(dlg, Qt::Key_E, Qt::AltModifier);
        Key(dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(d.win.EditData());
    EXPECT_EQ(d.win.Body(), saved);
    OnModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfmDataEd*>(w);
        ASSERT_TRUE(dlg);
        dlg->btEntfernen->click(); // the customers
        ASSERT_EQ(dlg->lbPipelines->count(), 1);
        // The remaining pipeline had the removed one as its master, and the dialog shows the link
        // gone before OK is pressed.
        EXPECT_EQ(dlg->cbMaster->currentText(), QStringLiteral("(keiner)"));
        Key(dlg, Qt::Key_Return);
    });
    EXPECT_TRUE(d.win.EditData());
    EXPECT_FALSE(mgr->PipelineByName(QStringLiteral("Debitoren")));
    EXPECT_FALSE(mgr->Report()->RefTarget(QStringLiteral("DataPipeline")));
    // The stored name itself has to be empty. A name left behind would tie the pipeline to a later
    // one that happens to be called the same.
    EXPECT_TRUE(mgr->PipelineByName(QStringLiteral("Posten"))->Str(QStringLiteral("MasterPipeline")).isEmpty());
}
