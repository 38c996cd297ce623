// DBINSPECT on the program's start path: instead of the main window the database inspector opens in
// its raw mode, any database folder below the installation behind the response to a challenge,
// and the program ends when the user closes it. The service menu's "DB Inspect" opens it over the
// open databases.

#include "app/program/tests/ErsterMonat.h"
#include "datamodel/forms/FDBInspectB.h"

#include "base/forms/FormUtils.h"
#include "base/utils/IniFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

using namespace programmstart;
using erstermonat::angeklickt;

const QString kSchluessel = QStringLiteral("Prüfschlüssel 7");

class DatenbankInspektorStart : public ErsterTag {
protected:
    void SetUp() override
    {
        ErsterTag::SetUp();
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        // The program's settings file, named after the program.
        TIniFile ini(tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/Prog/")
                              + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini")));
        ini.WriteString(QStringLiteral("DBInspect"), QStringLiteral("Schluessel"), kSchluessel);
    }
    void TearDown() override
    {
        ::DBInspect = false;
        ErsterTag::TearDown();
    }
    static TfmDBInspectB* inspektor()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfmDBInspectB*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
    // Types the text into the field and leaves it with Tab, as the user does.
    static void eingeben(QWidget* feld, const QString& text)
    {
        QApplication::setActiveWindow(feld->window());
        feld->setFocus();
        QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(feld, Qt::Key_Delete);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The response the installation's key gives to a challenge, derived here apart from the form:
    // the first four bytes of the HMAC-SHA256 of the challenge's digits, big-endian, modulo 10000.
    static QString antwort(int challenge)
    {
        const QByteArray mac =
            QMessageAuthenticationCode::hash(QByteArray::number(challenge), kSchluessel.toUtf8(), QCryptographicHash::Sha256);
        const quint32 wert = (quint32(quint8(mac[0])) << 24) | (quint32(quint8(mac[1])) << 16) | (quint32(quint8(mac[2])) << 8)
                             | quint32(quint8(mac[3]));
        return QStringLiteral("%1").arg(wert % 10000, 4, 10, QLatin1Char('0'));
    }
};

TEST_F(DatenbankInspektorStart, TheInspectorOpensAClientFolderOnlyToTheResponseAndEndsTheProgramWhenClosed)
{
    QString titel, anwendung;
    bool zuAnfangGesperrt = false, falschGesperrt = true, offen = false;
    TDictionary* mandant = nullptr;
    QStringList meldungen;
    QTimer warten;
    warten.setInterval(50);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        TfmDBInspectB* f = inspektor();
        if (!f)
            return;
        warten.stop();
        titel = f->windowTitle();
        anwendung = Application().Title();
        zuAnfangGesperrt = !f->edDatenbank->isEnabled();
        const QString richtig = antwort(f->lbChallenge->text().toInt());
        eingeben(f->edPasswort, QStringLiteral("%1").arg((richtig.toInt() + 1) % 10000, 4, 10, QLatin1Char('0')));
        falschGesperrt = !f->edDatenbank->isEnabled();
        eingeben(f->edPasswort, richtig);
        offen = f->edDatenbank->isEnabled();
        if (!offen) {
            f->close();
            return;
        }
        // A folder outside the installation is refused; the client's folder opens.
        ui.services.ExpectMessage(QStringLiteral("Im Ordner '%1' befindet sich keine Datenbank.").arg(tmp.file(QStringLiteral("inst"))),
                                  mrOk);
        eingeben(f->edDatenbank, tmp.file(QStringLiteral("inst")));
        EXPECT_EQ(f->dictionary, nullptr);
        eingeben(f->edDatenbank, QStringLiteral("FBDaten/12"));
        mandant = f->dictionary;
        if (mandant)
            meldungen << QString::number(mandant->GetTableCount());
        f->close();
    });
    warten.start();
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    EXPECT_EQ(Programm::Starten({QStringLiteral("-DBINSPECT")}), 0);
    EXPECT_EQ(hauptfenster(), nullptr) << "no main window";
    EXPECT_EQ(inspektor(), nullptr) << "closed with the program's end";
    EXPECT_EQ(titel, QStringLiteral("Datenbank Inspector"));
    EXPECT_EQ(anwendung, QStringLiteral("DB Inspector"));
    EXPECT_TRUE(zuAnfangGesperrt);
    EXPECT_TRUE(falschGesperrt) << "a wrong response leaves the database field locked";
    EXPECT_TRUE(offen);
    ASSERT_NE(mandant, nullptr) << "the client's folder below the installation";
    // The client's tables, counted apart from the inspector.
    std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("ZAEHLEN"), tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/FBDaten/12/")), -2));
    EXPECT_EQ(meldungen, QStringList {QString::number(d->GetTableCount())});
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(DatenbankInspektorStart, TheServiceMenusEntryOpensOneInspectorOverTheOpenDatabases)
{
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QStringList pfad {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"), QStringLiteral("DB Inspect")};
                  ASSERT_NO_FATAL_FAILURE(angeklickt(main, pfad));
                  QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
                  ASSERT_NE(sub, nullptr);
                  auto* f = qobject_cast<TfmDBInspectB*>(sub->widget());
                  ASSERT_NE(f, nullptr) << "a child of the main window";
                  EXPECT_FALSE(ControlVisible(f->edPasswort)) << "over the open databases no access code is asked";
                  eingeben(f->edDatenbank, QStringLiteral("Fibu"));
                  EXPECT_NE(f->dictionary, nullptr);
                  ASSERT_NO_FATAL_FAILURE(angeklickt(main, pfad));
                  EXPECT_EQ(main.MdiArea->activeSubWindow() ? main.MdiArea->activeSubWindow()->widget() : nullptr, f)
                      << "a second click brings the same window to the front";
              }),
              0);
}

} // namespace
