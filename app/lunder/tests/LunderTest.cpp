// The start menu of the installation medium on media made in a temporary folder: the edition by
// its marker file, the first button's caption from "Bravell.prg", hidden and disabled installers,
// the window's height by the buttons shown, and a click handing the file to the desktop.

#include "app/lunder/FMainLunder.h"

#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Missing folders are created first, so a name may contain a path. Without content an empty file
// results, which is enough for a marker. The return type must stay void for ASSERT_TRUE to
// compile.
void datei(const qktest::TempFolder& tmp, const QString& name, const QByteArray& inhalt = QByteArray())
{
    const QString pfad = tmp.file(name);
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// The properties of a button that the cases compare: caption, enabled state and bold font.
struct Knopf {
    QString text;
    bool an;
    bool fett;
};

// Entries that were hidden never got a button, so they are missing here rather than listed as
// disabled. The order is that of the window.
std::vector<Knopf> knoepfe(const TfmMainLunder& w)
{
    std::vector<Knopf> k;
    for (QPushButton* b : w.Knoepfe)
        k.push_back({b->text(), b->isEnabled(), b->font().bold()});
    return k;
}

// Each case lists the files of a medium and the exact buttons expected from top to bottom. A
// missing package disables the first button, a missing engine installer removes its button, and
// the contents button is enabled in every case.
TEST(Lunder, TheMediumsEditionAndInstallersDecideTheButtons)
{
    struct Fall {
        const char* name;
        // Path relative to the medium folder, and the content.
        std::vector<std::pair<QString, QByteArray>> dateien;
        std::vector<Knopf> erwartet;
    };
    const QString fibu = QStringLiteral("Veltara Finanzbuchhaltung installieren");
    const QString einAus = QStringLiteral("Veltara Einnahmen-/Ausgabenrechnung installieren");
    const QString inhalt = QStringLiteral("CD Inhalt anzeigen");
    const QString btrieve = QStringLiteral("Btrieve V13 Datenbank installieren");
    const Fall faelle[] = {
        {"income/expense medium without a package", {}, {{einAus, false, true}, {inhalt, true, false}}},
        {"accounting medium with its package",
         {{"VELTARA Finanzbuchhaltung.txt", {}}, {"veltara-fibu_2026.9_amd64.deb", "x"}},
         {{fibu, true, true}, {inhalt, true, false}}},
        {"accounting medium whose program file says E",
         {{"VELTARA Finanzbuchhaltung.txt", {}}, {"DudIvar/Veltara/RADare/Bravell.prg", "EinAus\r\n"}},
         {{einAus, false, true}, {inhalt, true, false}}},
        {"an empty program file keeps the accounting caption",
         {{"VELTARA Finanzbuchhaltung.txt", {}}, {"DudIvar/Veltara/RADare/Bravell.prg", ""}},
         {{fibu, false, true}, {inhalt, true, false}}},
        {"both engine folders with an installer",
         {{"VELTARA Finanzbuchhaltung.txt", {}}, {"PVSW.WGE/Install_Btrieve.exe", "x"}, {"PVSW.BTRV/Install_Btrieve.exe", "x"}},
         {{fibu, false, true}, {btrieve, true, false}, {btrieve, true, false}, {inhalt, true, false}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new folder for each case keeps the files of one medium out of the next.
        qktest::TempFolder tmp;
        for (const auto& [name, daten] : f.dateien)
            datei(tmp, name, daten);
        TfmMainLunder w(tmp.path());
        const std::vector<Knopf> k = knoepfe(w);
        // This has to stop the test, because the loop below indexes the expected list by the size
        // of the actual one.
        ASSERT_EQ(k.size(), f.erwartet.size());
        for (size_t i = 0; i < k.size(); ++i) {
            EXPECT_EQ(k[i].text, f.erwartet[i].text) << i;
            EXPECT_EQ(k[i].an, f.erwartet[i].an) << i;
            EXPECT_EQ(k[i].fett, f.erwartet[i].fett) << i;
        }
        // 45 per button, the bottom panel and 20.
        EXPECT_EQ(w.height(), int(k.size()) * 45 + 36 + 20);
        EXPECT_EQ(w.width(), 650);
        EXPECT_EQ(w.Knoepfe.front()->width(), 630);
    }
}

// Covers the way from a click to the launcher with a recorder in place of the real desktop, so
// nothing is really opened.
TEST(Lunder, AClickHandsTheNewestPackageOrTheMediumFolderToTheDesktop)
{
    qktest::TempFolder tmp;
    datei(tmp, QStringLiteral("VELTARA Finanzbuchhaltung.txt"));
    datei(tmp, QStringLiteral("veltara-fibu_2026.9_amd64.deb"), "x");
    datei(tmp, QStringLiteral("veltara-fibu_2026.10_amd64.deb"), "x");
    qktest::RecordingDesktop desktop;
    // The launcher is global. The previous one goes back before the first ASSERT, since an early
    // return would otherwise leave it pointing at the destroyed recorder.
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    {
        TfmMainLunder w(tmp.path());
        w.show();
        QTest::mouseClick(w.Knoepfe.front(), Qt::LeftButton);
        QTest::mouseClick(w.Knoepfe.back(), Qt::LeftButton);
        // Closing starts nothing, which is why only two calls are expected below.
        QTest::mouseClick(w.btnSchliessen, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    SetDesktopLauncher(vorher);
    ASSERT_EQ(desktop.calls.size(), 2);
    // The package is a plain file without execute permission, so it goes through xdg-open, and
    // 2026.10 must win over 2026.9.
    EXPECT_EQ(desktop.calls[0], (QStringList {"xdg-open", tmp.file(QStringLiteral("veltara-fibu_2026.10_amd64.deb"))}));
    EXPECT_EQ(desktop.calls[1], (QStringList {"xdg-open", tmp.path() + u'/'}));
}

// The same file "Setup" is tried without and with execute permission, which alone decides between
// it and the package.
TEST(Lunder, TheMediumsSetupProgramIsTheFirstEntryAndRunsItself)
{
    qktest::TempFolder tmp;
    datei(tmp, QStringLiteral("VELTARA Finanzbuchhaltung.txt"));
    datei(tmp, QStringLiteral("veltara-fibu_2026.9_amd64.deb"), "x");
    // Not executable: no program, the package stays the entry.
    datei(tmp, QStringLiteral("Setup"), "#!/bin/sh\n");
    {
        // LunderInstallation reads nothing but RootDir, so the manager needs no LoadConfig here.
        TLunderMgr mgr;
        mgr.RootDir = tmp.path() + u'/';
        EXPECT_EQ(LunderInstallation(mgr), QStringLiteral("veltara-fibu_2026.9_amd64.deb"));
    }
    // The window is built only after this change, because the first entry's file is chosen once,
    // in the constructor.
    QFile::setPermissions(tmp.file(QStringLiteral("Setup")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    {
        TfmMainLunder w(tmp.path());
        w.show();
        EXPECT_EQ(w.Knoepfe.front()->text(), QStringLiteral("Veltara Finanzbuchhaltung installieren"));
        EXPECT_TRUE(w.Knoepfe.front()->isEnabled());
        QTest::mouseClick(w.Knoepfe.front(), Qt::LeftButton);
    }
    SetDesktopLauncher(vorher);
    ASSERT_EQ(desktop.calls.size(), 1);
    // The list holds the program alone: it is started directly, without xdg-open in front and
    // without arguments.
    EXPECT_EQ(desktop.calls[0], (QStringList {tmp.file(QStringLiteral("Setup"))}));
}

} // namespace
