// A new user's first day, through the program's own start (what main calls) on a fresh
// installation in a temporary home: the administrator's password, the first client with its
// fiscal year, company record and nation through the dialogs, the master-data lists of the menus,
// and a second start that finds the client as it was left.

#include "app/program/Programm.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/FMandant.h"
#include "app/masterdata/FNation.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FibuParams.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/FMkDBError.h"
#include <QtWidgets/QPlainTextEdit>
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "platform/SettingsStore.h"
#include "plugins/env/PluginConfig.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

QWidget* fokus()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
}
void aktiv(QWidget* f)
{
    f->activateWindow();
    QApplication::setActiveWindow(f->window());
    QApplication::processEvents();
}
void setzeFokus(QWidget* w)
{
    aktiv(w);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}
// Replaces what the focused control shows and leaves it with Tab.
void tippe(const QString& text, bool verlassen = true)
{
    QWidget* w = fokus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
    if (verlassen)
        QTest::keyClick(w, Qt::Key_Tab);
}
void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(fokus(), k, m); }

class ErsterTag : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        // A fresh home: the start lays the installation out below it.
        qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("home/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", tmp.file(QStringLiteral("home/.config")).toUtf8());
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("home/.config/settings")));
        // An Austrian user's regional settings, which the start checks.
        vorherLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FibuParams() = TFibuParams();
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        Programm::Entfernen();
        FinalizePluginConfig();
        ProgOrdnerINST.clear();
        ProgBasisOrdnerINST.clear();
        QLocale::setDefault(vorherLocale);
        Application().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString() << "\nLog:\n"
                                                      << ui.services.Log().join(u'\n').toStdString();
    }
    static TfmMainFibu* hauptfenster() { return qobject_cast<TfmMainFibu*>(Application().MainForm()); }
    // Runs the program through its start; arbeit runs once the client is open and no dialog stands,
    // and ends with the program's own exit command.
    int starten(const std::function<void(TfmMainFibu&)>& arbeit)
    {
        // Each run as a new process would find it: not ending, no window shown yet.
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        bool gelaufen = false;
        // The client's opening has run to its end (its last step is this one).
        int seitOffen = -1;
        ShellHooks().MandantGeoeffnet.push_back([&seitOffen](TfmMainShared&) { seitOffen = 0; });
        auto* warten = new QTimer(qApp);
        QObject::connect(warten, &QTimer::timeout, warten, [&, warten] {
            TfmMainFibu* main = hauptfenster();
            if (seitOffen < 0 || ++seitOffen < 10 || !main || !dbMandant || ui.services.Pending() != 0
                || QApplication::activeModalWidget() || gelaufen)
                return;
            gelaufen = true;
            warten->stop();
            warten->deleteLater();
            TApplication::Instance().Guard(main, [&] { arbeit(*main); });
            main->miEnde->trigger();
        });
        warten->start(50);
        const int rc = Programm::Starten({});
        ShellHooks().MandantGeoeffnet.pop_back();
        if (!gelaufen) {
            delete warten;
            ADD_FAILURE() << "the client never opened";
        }
        return rc;
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    QLocale vorherLocale;
};

TEST_F(ErsterTag, ANewUserSetsUpTheFirstClientAndFindsItAgainAfterARestart)
{
    // --- first start: the administrator chooses his password and adds client 12
    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [this](TFormBase* f) {
        aktiv(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        setzeFokus(dlg->edPasswort);
        tippe(QStringLiteral("geheim"), false);
        taste(Qt::Key_Tab);
        tippe(QStringLiteral("geheim"), false);
        setzeFokus(dlg->edMandant);
        ui.services.ExpectModal(QStringLiteral("fmMandantB"), [this](TFormBase* bf) {
            aktiv(bf);
            auto* b = static_cast<TfmMandantB*>(bf);
            ui.services.ExpectModal(QStringLiteral("fmMandantD"), [](TFormBase* df) {
                aktiv(df);
                setzeFokus(static_cast<TfmMandantD*>(df)->edCode);
                tippe(QStringLiteral("12"), false);
                taste(Qt::Key_Tab);
                tippe(QStringLiteral("ERSTE"), false);
                taste(Qt::Key_Tab);
                tippe(QStringLiteral("Erste GmbH"), false);
                taste(Qt::Key_F12);
            });
            b->lvData->setFocus();
            taste(Qt::Key_Insert);
            ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        taste(Qt::Key_F4);
        EXPECT_EQ(dlg->edMandant->text(), QStringLiteral("12"));
        ui.services.ExpectMessage(QStringLiteral("Soll dieser Mandant neu angelegt werden?"), mrYes);
        // the new client's first fiscal year, then its company record with the first nation
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [this](TFormBase* yf) {
            auto* d = static_cast<TfmBuchungsjahrD*>(yf);
            setzeFokus(d->edVonDatum);
            tippe(QStringLiteral("01.01.2026"));
            ui.services.ExpectModal(QStringLiteral("fmFirmaD"), [this](TFormBase* ff) {
                auto* fd = static_cast<TfmFirmaD*>(ff);
                setzeFokus(fd->edName_1);
                tippe(QStringLiteral("Erste GmbH"));
                setzeFokus(fd->edNation);
                ui.services.ExpectModal(QStringLiteral("fmNationB"), [this](TFormBase* bf) {
                    auto* b = static_cast<TfmNationB*>(bf);
                    ui.services.ExpectModal(QStringLiteral("fmNationD"), [](TFormBase* df) {
                        auto* nd = static_cast<TfmNationD*>(df);
                        aktiv(nd);
                        QTest::keyClicks(nd->edBezeichnung, QStringLiteral("Österreich"));
                        QTest::keyClicks(nd->edCode, QStringLiteral("A"));
                        QTest::keyClick(nd->edCode, Qt::Key_Tab);
                        QTest::keyClick(nd->edCode, Qt::Key_F12);
                    });
                    aktiv(b);
                    QTest::keyClick(b->lvData, Qt::Key_Insert);
                    QApplication::processEvents();
                    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
                    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
                    QTest::keyClick(b->lvData, Qt::Key_Return);
                });
                QTest::keyClick(fd->edNation, Qt::Key_F4);
                EXPECT_EQ(fd->edNation->text(), QStringLiteral("A"));
                setzeFokus(fd->edWaehrung_Primaer);
                tippe(QStringLiteral("EUR"));
                setzeFokus(fd->edName_1);
                QTest::mouseClick(fd->nbOk, Qt::LeftButton);
            });
            setzeFokus(d->edVonDatum);
            QTest::mouseClick(d->nbOk, Qt::LeftButton);
        });
        aktiv(dlg);
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
    });
    QStringList geoeffnet;
    const int rc = starten([&](TfmMainFibu& main) {
        // the program set the current fiscal year itself
        ASSERT_NE(AktBuchungsJahr, nullptr);
        EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), QDate(2026, 1, 1));
        EXPECT_EQ(main.edBuchungsJahr->currentText(), QStringLiteral("01.01.2026 - 31.12.2026"));
        // every built list of the master-data menus opens inside the main window
        for (const char* befehl : {"miStammdatenKundenBereiche", "miStammdatenLieferantenBereiche", "miStammdatenKundenBranchen",
                                   "miStammdatenKundenZahlungsbedingungen", "miStammdatenTabellenallgemeinWaehrungen",
                                   "miStammdatenSachkontenMwstBereiche", "miStammdatenFirmendatenBuchungsjahr",
                                   "miBuchenEroeffnungsbuchungen"}) {
            SCOPED_TRACE(befehl);
            QAction* a = main.Aktion(QString::fromLatin1(befehl));
            ASSERT_NE(a, nullptr);
            const QList<QMdiSubWindow*> vorher = main.MdiArea->subWindowList();
            a->trigger();
            QApplication::processEvents();
            QMdiSubWindow* neu = nullptr;
            for (QMdiSubWindow* w : main.MdiArea->subWindowList())
                if (!vorher.contains(w) && w->isVisible())
                    neu = w;
            ASSERT_NE(neu, nullptr) << "the list opened as a child of the main window";
            EXPECT_NE(neu->widget(), nullptr);
            geoeffnet << QString::fromLatin1(befehl);
            neu->close();
            QApplication::processEvents();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(geoeffnet.size(), 8);

    // --- second start: the administrator logs in with his password and finds his client
    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [](TFormBase* f) {
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        setzeFokus(dlg->edAnmeldename);
        tippe(QStringLiteral("ADMIN"));
        setzeFokus(dlg->edPasswort);
        tippe(QStringLiteral("geheim"));
        setzeFokus(dlg->edMandant);
        tippe(QStringLiteral("12"));
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
    });
    bool wieder = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  wieder = true;
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(AktBuchungsJahr->LBis_Datum().ToDate(), QDate(2026, 12, 31));
                  EXPECT_EQ(main.edBuchungsJahr->currentText(), QStringLiteral("01.01.2026 - 31.12.2026"));
                  ASSERT_NE(firmenStamm, nullptr);
                  EXPECT_EQ(firmenStamm->LName_1().trimmed(), QStringLiteral("Erste GmbH"));
              }),
              0);
    EXPECT_TRUE(wieder);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
