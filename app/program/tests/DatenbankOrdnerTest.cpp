// A start whose accounting-system folder is gone: the dialog "Datenbank Verzeichnis" shows both
// folders with "Verzeichnis nicht gefunden", the user points the program at the right folder and
// the start goes on with it; Cancel ends the start without creating anything.

#include "app/program/tests/ProgrammStart.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/update/FDirSearch.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class DatenbankOrdner : public ErsterTag {};

TEST_F(DatenbankOrdner, AMissingFolderIsAskedForAndTheStartGoesOnWithTheChosenOne)
{
    ersterStartErwarten();
    ASSERT_EQ(starten([](TfmMainFibu&) { }), 0);
    QString fibu;
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        fibu = ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("Fibu"), QString());
        ASSERT_FALSE(fibu.isEmpty());
        ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("Fibu"), tmp.file(QStringLiteral("fehlt/System/")));
    }
    const QString echt = QDir::cleanPath(QDir(ProgBasisOrdnerINST).absoluteFilePath(QString(fibu).replace(u'\\', u'/'))) + u'/';
    ASSERT_TRUE(QFileInfo(echt).isDir()) << echt.toStdString();

    // Cancel: the start ends and nothing is created.
    ui.services.ExpectModal(QStringLiteral("fmDirSearch"), [](TFormBase* f) {
        QApplication::setActiveWindow(f);
        QTest::mouseClick(static_cast<TfmDirSearch*>(f)->nbAbbrechen, Qt::LeftButton);
    });
    ui.services.ExpectMessage(QStringLiteral("System-/Fibudatenbank nicht angelegt!"), mrOk);
    startenOhneMandant();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(dbMandant, nullptr);
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("fehlt"))));

    QString gezeigt;
    ui.services.ExpectModal(QStringLiteral("fmDirSearch"), [&](TFormBase* f) {
        auto* d = static_cast<TfmDirSearch*>(f);
        gezeigt = d->Beschriftung->text() + u'|' + d->edFibuDir->text();
        QApplication::setActiveWindow(d);
        setzeFokus(d->edFibuDir);
        d->edFibuDir->selectAll();
        QTest::keyClick(d->edFibuDir, Qt::Key_Delete);
        QTest::keyClicks(d->edFibuDir, echt);
        QTest::mouseClick(d->nbOK, Qt::LeftButton);
    });
    wiederAnmeldenErwarten();
    bool offen = false;
    EXPECT_EQ(starten([&offen](TfmMainFibu&) { offen = dbMandant != nullptr; }), 0);
    EXPECT_TRUE(offen) << "the start goes on with the folder chosen";
    EXPECT_EQ(gezeigt, QStringLiteral("Verzeichnis nicht gefunden|") + tmp.file(QStringLiteral("fehlt/System/")));
}

} // namespace
