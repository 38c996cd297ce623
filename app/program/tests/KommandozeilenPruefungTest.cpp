// CHECK= on the program's start path: instead of the main window the check window checks each
// listed folder, logs into LOG= and ends with 0, or with 32767 after a problem, a failure or a
// cancel; no dialog ever appears.

#include "app/program/tests/DatenbankFehler.h"
#include "app/program/tests/ErsterMonat.h"
#include "app/services/FCheckMain.h"

#include "base/schema/DBUtils.h"
#include "base/utils/LogUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

class KommandozeilenPruefung : public ErsterTag {
protected:
    void SetUp() override
    {
        ErsterTag::SetUp();
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        mandant = tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/FBDaten/12/"));
        logDatei = tmp.file(QStringLiteral("pruefen.log"));
    }
    void TearDown() override
    {
        TSystemProxy::SetNoErrMsg(false);
        ui.services.OnProcessMessages = nullptr;
        ErsterTag::TearDown();
    }

    // One start of the program as the scheduler makes it; the log file as it was written.
    int pruefen(const QStringList& schalter)
    {
        QFile::remove(logDatei);
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        QStringList argumente = schalter;
        argumente << QStringLiteral("-LOG=") + logDatei;
        const int rc = Programm::Starten(argumente);
        log = AnsiToStr(qktest::readAll(logDatei));
        return rc;
    }
    static TfmCheckMain* fenster()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfmCheckMain*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }

    QString mandant, logDatei, log;
};

// The client's folder, an empty folder and a missing one: each is logged, neither of the last two
// is a problem; the window shows the kind of the command line and the client's tables.
TEST_F(KommandozeilenPruefung, EveryFolderIsLoggedAndOnlyProblemsEndWithTheErrorCode)
{
    const QString leer = tmp.file(QStringLiteral("leer/"));
    ASSERT_TRUE(QDir().mkpath(leer));
    const QString fehlt = tmp.file(QStringLiteral("gibtsnicht/"));
    QString titel, art, tabellen, anwendung;
    QStringList liste;
    ui.services.OnProcessMessages = [&] {
        if (TfmCheckMain* f = fenster(); f && f->lxDBs->currentRow() == 0 && tabellen.isEmpty() && !f->sbTabellen->text().isEmpty()) {
            titel = f->windowTitle();
            art = f->cxDBCheckFlags->currentText();
            tabellen = f->sbTabellen->text();
            anwendung = Application().Title();
            for (int i = 0; i < f->lxDBs->count(); ++i)
                liste << f->lxDBs->item(i)->text();
        }
    };
    EXPECT_EQ(pruefen({QStringLiteral("-CHECK=") + mandant, QStringLiteral("-CHECK=") + leer, QStringLiteral("/CHECK=") + fehlt}), 0)
        << log.toStdString();
    EXPECT_EQ(ui.services.Pending(), 0) << "no dialog";
    EXPECT_EQ(hauptfenster(), nullptr) << "no main window";
    EXPECT_EQ(titel, QStringLiteral("Datenbanken prüfen"));
    EXPECT_EQ(anwendung, QStringLiteral("DB Prüfen"));
    EXPECT_EQ(art, QStringLiteral("Physisch, Primär- und Sekundärschlüssel"));
    EXPECT_EQ(liste, (QStringList {mandant, leer, fehlt}));
    // The client's tables, counted apart from the check: one catalogue entry per table file.
    std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("ZAEHLEN"), mandant, -2));
    EXPECT_EQ(tabellen, QStringLiteral("%1 Tabelle(n)").arg(d->GetTableCount()));
    EXPECT_GT(d->GetTableCount(), 50);
    d.reset();
    const QStringList erwartet {
        QStringLiteral("Optionen: Physisch, Primär- und Sekundärschlüssel"),
        QStringLiteral("Start: ") + mandant,
        QStringLiteral("Ende: ") + mandant,
        QStringLiteral("Start: ") + leer,
        QStringLiteral("Im Ordner '%1' befindet sich keine Datenbank.").arg(leer),
        QStringLiteral("Ende: ") + leer,
        QStringLiteral("Start: ") + fehlt,
        QStringLiteral("Dieser Ordner existiert nicht."),
        QStringLiteral("Ende: ") + fehlt,
        QStringLiteral("3 Datenbanken überprüft."),
    };
    qsizetype ab = 0;
    for (const QString& zeile : erwartet) {
        const qsizetype bei = log.indexOf(zeile, ab);
        EXPECT_GE(bei, 0) << zeile.toStdString() << " after position " << ab << " in\n" << log.toStdString();
        if (bei >= 0)
            ab = bei + zeile.size();
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Datenbanken prüfen"))) << "the log's title";
}

// A line of an evaluation stored without its position, which may not be empty: the complete check
// and the one of the keys with integrity find it, the physical one does not.
TEST_F(KommandozeilenPruefung, TheKindOfTheCommandLineDecidesWhetherAFieldFaultIsFound)
{
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([](TfmMainFibu&) {
                  TBaseEAGldAuswZeile zeile;
                  ASSERT_NO_FATAL_FAILURE(zeileOhnePosition(zeile));
              }),
              0);
    const struct {
        const char* schalter;
        const char* art;
        int rc;
    } faelle[] = {
        {"-FULLCHECK", "Komplett", TfmCheckMain::ExitFehler},
        {"-CHECKFLAGS=ri", "Nur Primärschlüssel mit RI und Denormalisierungen", TfmCheckMain::ExitFehler},
        {"-CHECKFLAGS=fast", "Nur Physisch", 0},
        {"-CHECKFLAGS=unbekannt", "Physisch, Primär- und Sekundärschlüssel", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.schalter);
        EXPECT_EQ(pruefen({QStringLiteral("-CHECK=") + mandant, QString::fromLatin1(f.schalter)}), f.rc) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Optionen: ") + QString::fromUtf8(f.art))) << log.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("darf nicht leer sein")), f.rc != 0) << log.toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

// "Abbrechen" while the second of three folders is checked: logged, the third is never started,
// and the run ends with the error code.
TEST_F(KommandozeilenPruefung, ACancelDuringTheSecondFolderStopsBeforeTheThird)
{
    bool geklickt = false;
    ui.services.OnProcessMessages = [&] {
        TfmCheckMain* f = fenster();
        if (!geklickt && f && f->lxDBs->currentRow() == 1 && f->nbCancel->isVisible()) {
            geklickt = true;
            QTest::mouseClick(f->nbCancel, Qt::LeftButton);
        }
    };
    const QString s = QStringLiteral("-CHECK=") + mandant;
    EXPECT_EQ(pruefen({s, s, s, QStringLiteral("-FULLCHECK")}), TfmCheckMain::ExitFehler) << log.toStdString();
    EXPECT_TRUE(geklickt);
    EXPECT_TRUE(log.contains(QStringLiteral("Abbruch"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Start: ")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("3 Datenbanken überprüft."))) << log.toStdString();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A database whose rebuild was interrupted keeps what its next opening needs to finish it: the
// check names it as a problem and leaves its state as it found it.
TEST_F(KommandozeilenPruefung, AnInterruptedRebuildIsReportedAndItsStateKept)
{
    {
        TDBState st(mandant);
        st.Read();
        ASSERT_TRUE(st.AddToReorg(QStringLiteral("Konto.dat")));
        st.Lock(); // written under its lock
    }
    EXPECT_EQ(pruefen({QStringLiteral("-CHECK=") + mandant}), TfmCheckMain::ExitFehler) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("nach einem unterbrochenen Umbau nicht abgeschlossen"))) << log.toStdString();
    TDBState st(mandant);
    st.Read();
    EXPECT_TRUE(st.IsToReorg(QStringLiteral("Konto.dat"))) << "the state is kept for the next opening";
    ASSERT_TRUE(st.RemoveToReorg(QStringLiteral("Konto.dat")));
    st.Lock();
}

} // namespace
