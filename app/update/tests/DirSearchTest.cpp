// "Datenbank Verzeichnis": where the folder dialog starts for a typed folder, the "UNC" buttons
// (off for a network path, a linked folder becomes its real path), the chosen folder with its
// separator, and the start's question loop: Cancel gives up, No asks again, Yes creates both.

#include "app/update/FDirSearch.h"

#include "base/forms/UiServices.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Checks the choice of the database folders, from the start folder of the folder dialog through
// the fields' buttons to the question loop at program start. Dialogs and messages are scripted:
// each answer is queued before the call that needs it, and Pending() at zero shows that all were
// used. tippen replaces a field's text through key events instead of setText, so the form reacts
// as it does to a user's typing.
void tippen(QLineEdit* feld, const QString& text)
{
    feld->setFocus();
    feld->selectAll();
    QTest::keyClick(feld, Qt::Key_Delete);
    QTest::keyClicks(feld, text);
}

TEST(DirSearch, TheFolderDialogStartsAtTheNearestExistingFolder)
{
    qktest::TempFolder tmp;
    // Cleaned so that the comparison does not fail over a doubled or closing slash in the
    // temporary path.
    const QString da = QDir::cleanPath(tmp.path());
    struct Fall {
        QString text;
        QString start;
    };
    // Missing parts are dropped from the end until a folder exists: da/fehlt/unter gives da, and a
    // path with no existing part ends at "/". Drive letter paths and an empty text give an empty
    // start folder.
    const Fall faelle[] = {
        {da + QStringLiteral("/fehlt/unter"), da},
        {da + QStringLiteral("/fehlt/unter/"), da},
        {da, da},
        {QStringLiteral("C:"), QString()},
        {QStringLiteral("C:\\fehlt"), QString()},
        {QString(), QString()},
        {QStringLiteral("/fehlt-ganz/unter"), QStringLiteral("/")},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(DirSearchStartOrdner(f.text), f.start) << f.text.toStdString();
}

TEST(DirSearch, TheButtonsOfTheFieldsWorkAsTheUserMeetsThem)
{
    TScriptedUiScope ui;
    qktest::TempFolder tmp;
    QDir().mkpath(tmp.file(QStringLiteral("echt/daten")));
    // "verweis" points to "echt", so verweis/daten and echt/daten are the same folder under two
    // names.
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("echt")), tmp.file(QStringLiteral("verweis"))));
    TfmDirSearch d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Datenbank Verzeichnis"));
    d.show();
    // Qt gives a widget the keyboard focus only in the active window, and tippen relies on
    // setFocus.
    QApplication::setActiveWindow(&d);
    tippen(d.edSysDir, QStringLiteral("\\\\server\\freigabe\\FBSystem"));
    EXPECT_FALSE(d.nbUNCsys1->isEnabled()) << "already a network path";
    tippen(d.edSysDir, tmp.file(QStringLiteral("verweis/daten")));
    EXPECT_TRUE(d.nbUNCsys1->isEnabled());
    QTest::mouseClick(d.nbUNCsys1, Qt::LeftButton);
    // The expected path is made canonical too, since the temporary folder may itself lie behind a
    // link.
    EXPECT_EQ(d.edSysDir->text(), QFileInfo(tmp.file(QStringLiteral("echt/daten"))).canonicalFilePath() + u'/');

    // The ellipsis opens the folder dialog; the chosen folder comes back with its separator.
    tippen(d.edFibuDir, tmp.file(QStringLiteral("echt/fehlt/auch")));
    // The scripted choice has no closing separator; the field adds it, as the comparison below
    // shows.
    ui.services.ExpectFileDialog(tmp.file(QStringLiteral("echt/daten")));
    d.findChild<QAction*>(QStringLiteral("edFibuDirSelect"))->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d.edFibuDir->text(), tmp.file(QStringLiteral("echt/daten")) + u'/');
    // A cancelled dialog leaves the field alone.
    ui.services.ExpectFileDialog(QString(), false);
    d.findChild<QAction*>(QStringLiteral("edFibuDirSelect"))->trigger();
    EXPECT_EQ(d.edFibuDir->text(), tmp.file(QStringLiteral("echt/daten")) + u'/');
}

TEST(DirSearch, TheStartAsksUntilBothFoldersExistOrTheUserCancels)
{
    TScriptedUiScope ui;
    qktest::TempFolder tmp;
    QDir().mkpath(tmp.file(QStringLiteral("FBSystem")));
    QDir().mkpath(tmp.file(QStringLiteral("FBDaten/System")));
    QString sys, fib;
    // Both present: no dialog, the values stay as given.
    EXPECT_TRUE(DatenbankOrdnerErfragen(tmp.path(), sys, fib));
    EXPECT_EQ(ui.services.Pending(), 0);
    // Empty on entry, sys comes back as the default, still relative and with backslashes; it is
    // found as FBSystem under the given folder.
    EXPECT_EQ(sys, QStringLiteral(".\\FBSystem\\"));

    // sys now names a missing folder while fib falls back to its default, which exists; one
    // missing folder is enough to bring up the dialog.
    sys = QStringLiteral("fehlt/System");
    fib = QString();
    QStringList gezeigt;
    const auto eingeben = [&](const QString& neuSys) {
        // neuSys is captured by value because the handler runs long after eingeben has returned.
        // The texts are recorded before typing, so gezeigt holds what the dialog showed on
        // opening.
        ui.services.ExpectModal(QStringLiteral("fmDirSearch"), [&gezeigt, neuSys](TFormBase* f) {
            auto* d = static_cast<TfmDirSearch*>(f);
            gezeigt << d->Beschriftung->text() + u'|' + d->edSysDir->text() + u'|' + d->edFibuDir->text();
            QApplication::setActiveWindow(d);
            tippen(d->edSysDir, neuSys);
            QTest::mouseClick(d->nbOK, Qt::LeftButton);
        });
    };
    // Two rounds are queued in the order they occur: dialog, No, dialog, Yes.
    eingeben(tmp.file(QStringLiteral("neu/System")));
    ui.services.ExpectMessage(QStringLiteral("Mindestens ein Verzeichnis existiert nicht! Soll es erstellt werden?"), mrNo);
    eingeben(tmp.file(QStringLiteral("neu/System2")));
    ui.services.ExpectMessage(QStringLiteral("Mindestens ein Verzeichnis existiert nicht!"), mrYes);
    EXPECT_TRUE(DatenbankOrdnerErfragen(tmp.path(), sys, fib));
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(gezeigt.size(), 2);
    // The dialog shows full paths: the relative "fehlt/System" is completed with the given folder
    // and a closing slash.
    EXPECT_EQ(gezeigt[0], QStringLiteral("Verzeichnis nicht gefunden|") + tmp.file(QStringLiteral("fehlt/System/")) + u'|'
                              + tmp.file(QStringLiteral("FBDaten/System/")));
    EXPECT_TRUE(gezeigt[1].contains(tmp.file(QStringLiteral("neu/System/")))) << "the dialog comes back with what was typed";
    EXPECT_EQ(sys, tmp.file(QStringLiteral("neu/System2/")));
    EXPECT_EQ(fib, tmp.file(QStringLiteral("FBDaten/System/")));
    EXPECT_TRUE(QFileInfo(sys).isDir());
    EXPECT_FALSE(QFileInfo(tmp.file(QStringLiteral("neu/System"))).exists()) << "the refused folder is not made";

    // Cancel gives up and changes nothing.
    QString sys2 = QStringLiteral("weg"), fib2;
    ui.services.ExpectModal(QStringLiteral("fmDirSearch"), [](TFormBase* f) {
        QApplication::setActiveWindow(f);
        QTest::mouseClick(static_cast<TfmDirSearch*>(f)->nbAbbrechen, Qt::LeftButton);
    });
    EXPECT_FALSE(DatenbankOrdnerErfragen(tmp.path(), sys2, fib2));
    // Still the bare "weg", not completed to a full path as after a confirmed choice.
    EXPECT_EQ(sys2, QStringLiteral("weg"));
    EXPECT_FALSE(QFileInfo(tmp.file(QStringLiteral("weg"))).exists());
}

} // namespace
