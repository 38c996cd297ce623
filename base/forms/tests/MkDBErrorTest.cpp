// The database error window as the user meets it: raised through the central exception
// handler, its details toggled, closed with the keyboard; and the folder chooser.

#include "base/forms/tests/FormsTestSupport.h"

#include "base/forms/FException.h"
#include "base/forms/FMkDBError.h"
#include "base/forms/MkDBExceptionHandler.h"
#include "base/forms/SelectDirectory.h"
#include "base/records/SSMkAcc.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

// The window-system entry Qt's own key simulation uses: shortcuts first, then the focus widget.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

// A key as the window system delivers it to the window's focused widget.
void SystemKey(QWidget* window, int key)
{
    // windowHandle() is null until the widget has a native window, so the window must have been
    // shown before.
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::NoModifier);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::NoModifier);
    // Runs what the keys have set going, so the caller can check the effect straight away.
    QApplication::processEvents();
}

// Window activation may be granted late, so this keeps processing events for at most 50 rounds. It
// gives up without a message; the focus check in the calling test then shows the failure.
void Activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    for (int i = 0; i < 50 && !window->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Builds the context of a failed operation on the fixed table Konto and index 1, so tests differ
// just in status and operation number. The new object is handed on to the EMkError made from it.
TMkContext* Context(int16_t status, int16_t op)
{
    auto* c = new TMkContext();
    c->fStatus = status;
    c->fOp = op;
    c->fFileName = QStringLiteral("/daten/firma/Konto.dat");
    c->fTableName = QStringLiteral("Konto");
    c->fKeyNo = 1;
    return c;
}

// Raises e inside a handler chain as an uncaught exception reaches it.
template <class E>
bool Handle(E& e)
{
    // Starts as false, so a result of true can come only from HandleDBException having set it.
    bool handled = false;
    HandleDBException(nullptr, e, handled);
    return handled;
}

} // namespace

using DBErrorWindow = FormsTest;

TEST_F(DBErrorWindow, AnEngineErrorShowsItsStatusFileAndOnDemandTheDetails)
{
    // Without a recorded stack the program line is the last line of the details, which the check
    // on lines.last() relies on.
    LastExceptionStack = nullptr;
    // Status 5 and operation 2 come back in the window: 5 in the status text and as HelpContext, 2
    // in the operation line.
    EMkError e(Context(5, 2));
    bool shown = false;
    // The function runs while the window is open inside Handle(); shown proves that it ran at all.
    ui.ExpectModal("fmMkDBError", [&](TFormBase* f) {
        shown = true;
        auto* d = static_cast<TfmMkDBError*>(f);
        Activate(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Datenbankfehler"));
        EXPECT_EQ(d->meStatusText->toPlainText(), QStringLiteral("PSQL-Datenbank (Status 5)\nGleiche Schlüssel nicht erlaubt"));
        EXPECT_EQ(d->meFilename->toPlainText(), QStringLiteral("/daten/firma/Konto.dat"));
        EXPECT_EQ(d->HelpContext, 5);
        EXPECT_EQ(d->sbDetails->toolTip(), QStringLiteral("Details ein-/ausblenden"));
        EXPECT_FALSE(d->meDetails->isVisible());
        const int closedHeight = d->height();
        EXPECT_EQ(closedHeight, TfmMkDBError::DesignedHeight);
        EXPECT_EQ(d->minimumHeight(), closedHeight);
        EXPECT_EQ(d->maximumHeight(), closedHeight) << "the size is frozen while the details are hidden";

        d->sbDetails->click();
        EXPECT_TRUE(d->meDetails->isVisible());
        // The window grows by 229 - 110 = 119 pixels, and must shrink by the same amount when the
        // details are closed.
        EXPECT_EQ(d->height(), closedHeight + (116 + 113) - (74 + 36));
        const QStringList lines = d->meDetails->toPlainText().split(u'\n');
        // Guards the fixed indexes below, since reading past the end of the list would stop the
        // whole test program.
        ASSERT_GE(lines.size(), 6);
        EXPECT_EQ(lines[0], QStringLiteral("Tabelle:     \tKonto"));
        // The padding, the tab and the blank after the number are part of the format and are
        // compared exactly.
        EXPECT_EQ(lines[1], QStringLiteral("Operation:   \tDatensatz einfügen(2) "));
        EXPECT_EQ(lines[2], QStringLiteral("Indexnummer:\t1"));
        EXPECT_EQ(lines[3], QString());
        EXPECT_EQ(lines[4], QStringLiteral("Microkernel Database Engine"));
        EXPECT_TRUE(lines.last().startsWith(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ": "))
            << "the system information follows: " << lines.last().toStdString();
        EXPECT_EQ(d->meDetails->y() + d->meDetails->height() + 12, d->pnInfo->height()) << "anchored on all sides";

        d->sbDetails->click();
        EXPECT_FALSE(d->meDetails->isVisible());
        EXPECT_EQ(d->height(), closedHeight);
        d->sbDetails->click();
        // Loading a second time would append the text again and raise the number of lines.
        EXPECT_EQ(d->meDetails->toPlainText().split(u'\n').size(), lines.size()) << "the details are loaded once";

        // Enter on the focused OK button closes the window.
        EXPECT_EQ(QApplication::focusWidget(), d->nbOk);
        // The key goes to the window, not to the button, so it reaches nbOk because that has the
        // focus, as checked just before.
        SystemKey(d, Qt::Key_Return);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    EXPECT_TRUE(Handle(e));
    EXPECT_TRUE(shown);
}

TEST_F(DBErrorWindow, ALockedRecordAsksToRepeatAndEscapeCloses)
{
    // Status 78 has a text of its own without the status number, and HelpContext stays 0.
    EMkError e(Context(78, 3));
    ui.ExpectModal("fmMkDBError", [&](TFormBase* f) {
        auto* d = static_cast<TfmMkDBError*>(f);
        Activate(d);
        EXPECT_EQ(d->meStatusText->toPlainText(),
                  QStringLiteral("Ein Datensatz ist vorübergehend gesperrt.\nBitte wiederholen Sie den Vorgang."));
        EXPECT_EQ(d->HelpContext, 0);
        // Read without a click on sbDetails: before the details are opened the text already has
        // its three lines, against six or more once opened in the test above.
        const QStringList lines = d->meDetails->toPlainText().split(u'\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1], QStringLiteral("Operation:   \tDatensatz aktualisieren(3) "));
        SystemKey(d, Qt::Key_Escape);
        // Escape ends the window with the same result as OK, so a caller cannot tell them apart.
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    EXPECT_TRUE(Handle(e));
}

TEST_F(DBErrorWindow, ALicenceErrorGetsATallerStatusText)
{
    EMkError e(Context(161, 0));
    ui.ExpectModal("fmMkDBError", [&](TFormBase* f) {
        auto* d = static_cast<TfmMkDBError*>(f);
        // The extra height follows the scaling in whole pixels: at 100 percent 100 * 20 / 100 =
        // 20, so the status text is 76 high, the file name starts at 94 and the window is 20
        // taller. At 125 percent it is 25.
        const int inc = glbScaledPrz * 20 / 100;
        EXPECT_EQ(d->meStatusText->height(), 56 + inc);
        EXPECT_EQ(d->meFilename->y(), 74 + inc);
        EXPECT_EQ(d->height(), TfmMkDBError::DesignedHeight + inc);
        EXPECT_EQ(d->meStatusText->toPlainText().split(u'\n').size(), 3);
        Click(d->nbOk);
    });
    EXPECT_TRUE(Handle(e));
}

TEST_F(DBErrorWindow, TheFolderChooserTakesOnlyExistingFoldersInsideItsRoot)
{
    qktest::TempFolder tmp;
    const QString root = tmp.path() + QStringLiteral("/wurzel");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/unten")));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/daneben")));
    // what names the case in a failure, answer and accept are what the scripted dialog returns,
    // and chosen is the expected result of the call.
    const struct {
        const char* what;
        QString answer;
        bool accept;
        bool chosen;
    } cases[] = {
        {"a folder below the root", root + QStringLiteral("/unten"), true, true},
        {"the root itself", root, true, true},
        {"a folder beside the root", tmp.path() + QStringLiteral("/daneben"), true, false},
        {"a typed folder that does not exist", root + QStringLiteral("/fehlt"), true, false},
        {"cancelled", root + QStringLiteral("/unten"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the last check of the loop could be met by the log entry of an earlier
        // case.
        ui.ClearLog();
        ui.ExpectFileDialog(c.answer, c.accept);
        // A value that is none of the answers, so a refused or cancelled choice can be seen to
        // leave the variable untouched.
        QString folder = QStringLiteral("/vorher");
        EXPECT_EQ(SelectDirectoryEx(QStringLiteral("Ordner wählen"), root, folder, true, mainForm), c.chosen);
        // An accepted folder comes back in the form QDir::cleanPath gives it.
        EXPECT_EQ(folder, c.chosen ? QDir::cleanPath(c.answer) : QStringLiteral("/vorher"));
        EXPECT_TRUE(ui.Log().contains(QStringLiteral("FolderDialog: Ordner wählen")));
    }
    ui.ExpectFileDialog(root, true);
    QString folder;
    EXPECT_TRUE(SelectDirectory(QStringLiteral("Ordner"), QString(), folder));
    EXPECT_EQ(folder, root);
}
