#pragma once
// The program's real start on a fresh installation in a temporary home, for the tests that follow
// a new user: the first start's dialogs that make client 12 of a nation, later starts that log in
// to it, and the keys a user types into the main window's menus, the booking entry and the fields.
// Every step runs through the program's own start (what main calls), so nothing is installed or
// inserted that the shipped program would not make itself.

#include "base/forms/FormStates.h"
#include "app/program/Programm.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/FMandant.h"
#include "app/masterdata/FNation.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FibuParams.h"
#include "app/services/DBSichern.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/FDBSichernD.h"
#include "app/services/FibuProxyMgr.h"
#include "app/services/tests/AlleProgsTestBenutzer.h"
#include "app/shell/DBStateMgr.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/services/ProgUtils.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/SettingsStore.h"
#include "plugins/env/PluginConfig.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QLockFile>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>


namespace programmstart {

inline QWidget* fokus()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w : QApplication::activeWindow();
}
inline void aktiv(QWidget* f)
{
    f->activateWindow();
    QApplication::setActiveWindow(f->window());
    QApplication::processEvents();
}
inline void setzeFokus(QWidget* w)
{
    aktiv(w);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}
// Replaces what the focused control shows and leaves it with Tab.
inline void tippe(const QString& text, bool verlassen = true)
{
    QWidget* w = fokus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    // Letters beyond ASCII (umlauts) come as the text of a key the keyboard has no code for.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    if (verlassen)
        QTest::keyClick(w, Qt::Key_Tab);
}
inline void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(fokus(), k, m); }
// The last row of a list that shows the text in one of its columns; none when none does.
inline QTreeWidgetItem* zeileMit(QTreeWidget* lv, const QString& text)
{
    QTreeWidgetItem* r = nullptr;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        for (int c = 0; c < lv->columnCount(); ++c)
            if (lv->topLevelItem(i)->text(c).trimmed() == text)
                r = lv->topLevelItem(i);
    return r;
}
// Runs f inside a transaction, as the program's own writes do; an error aborts it.
inline void gebucht(const std::function<void()>& f)
{
    BeginTransaction();
    try {
        f();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    EndTransaction();
}
template <class Rec, class Fill>
int32_t einfuegen(Fill fill)
{
    Rec r;
    r.Init();
    fill(r);
    r.GetPB()->Insert();
    EXPECT_EQ(r.GetPB()->status(), 0);
    if constexpr (requires { r.fID; })
        return r.fID;
    else
        return 0;
}

// The primary part of an account's balance in the current fiscal year.
inline Currency saldo(const char* nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(QString::fromLatin1(nr));
    k.GetPB()->Curr();
    EXPECT_EQ(k.GetPB()->status(), 0) << nr;
    return k.GetPB()->status() == 0 ? k.LSaldo() : Currency();
}
inline Currency betrag(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// The movement the voucher numbered beleg booked on account nr.
inline std::unique_ptr<TBaseKontoBewegung> gebuchteBewegung(const char* nr, const char* beleg)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(QString::fromLatin1(nr));
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return nullptr;
    auto m = std::make_unique<TBaseKontoBewegung>();
    m->GetPB()->SetStatusFilter({4, 9});
    for (m->GetPB()->First(); m->GetPB()->status() == 0; m->GetPB()->Next()) {
        if (int32_t(m->fKonto_ID) != int32_t(k.fID))
            continue;
        TBaseJournalHeader h;
        h.SetKeyID(m->fJouHead_ID);
        h.GetPB()->Curr();
        if (h.LBelegnummer_Alt().trimmed() == QLatin1String(beleg))
            return m;
    }
    return nullptr;
}
// The VAT-return line of a movement as "nation kind code" ("A U1": Austrian output tax, line 1).
inline QString steuerzeile(const TBaseKontoBewegung& m)
{
    TBaseUVADetail d;
    d.GetPB()->SetStatusFilter({4});
    d.SetKeyID(m.fUVA_Detail_ID);
    d.GetPB()->Curr();
    if (d.GetPB()->status() != 0)
        return QString();
    return d.LNation_Code().trimmed() + (d.LMwst_Art_Nr() == maVorsteuer ? QStringLiteral(" V") : QStringLiteral(" U"))
        + QString::number(d.fCode);
}
inline QString nationCode(int32_t id)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4});
    n.SetKeyID(id);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? n.LCode().trimmed() : QString();
}

// The booking entry opened from the main window's menu with keys: "&Buchen", its first entry
// "&Buchungserfassung...".
inline TfmBuchenD* buchungserfassungOeffnen(TfmMainFibu& main)
{
    aktiv(&main);
    QTest::keyClick(&main, Qt::Key_B, Qt::AltModifier);
    QApplication::processEvents();
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menue, nullptr) << "Alt+B opened no menu";
    if (!menue)
        return nullptr;
    EXPECT_EQ(menue->title(), QStringLiteral("&Buchen"));
    EXPECT_EQ(menue->activeAction() ? menue->activeAction()->objectName() : QString(), QStringLiteral("miBuchungserfassung"));
    QTest::keyClick(menue, Qt::Key_Return);
    for (int i = 0; i < 50 && !TfmBuchenD::Instanz(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    TfmBuchenD* d = TfmBuchenD::Instanz();
    EXPECT_NE(d, nullptr) << "the booking entry did not open";
    if (!d)
        return nullptr;
    aktiv(d);
    for (int i = 0; i < 50 && !d->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return d;
}

// The list window the main menu's command opens inside the main window.
inline QWidget* menueListe(TfmMainFibu& main, const char* befehl)
{
    QAction* a = main.Aktion(QString::fromLatin1(befehl));
    EXPECT_NE(a, nullptr) << befehl;
    if (!a)
        return nullptr;
    a->trigger();
    QApplication::processEvents();
    QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

// Insert in the list the main menu's command opens (given back in liste): the detail it opened
// beside itself, active.
template <class D>
D* neuInListe(TfmMainFibu& main, const char* befehl, TFormCustomBrowse*& liste)
{
    liste = qobject_cast<TFormCustomBrowse*>(menueListe(main, befehl));
    EXPECT_NE(liste, nullptr) << befehl;
    if (!liste)
        return nullptr;
    aktiv(liste);
    liste->lvData->setFocus();
    QTest::keyClick(liste->lvData, Qt::Key_Insert);
    QApplication::processEvents();
    auto* d = qobject_cast<D*>(liste->detailForm());
    EXPECT_NE(d, nullptr) << "Insert opened no detail";
    if (d)
        aktiv(d);
    return d;
}

// One voucher as the bookkeeper types it, every field left with Enter: date, type, number, debit,
// credit, gross amount, the rate (kept as the accounts propose it: Enter passes it by) and the
// text, whose Enter saves the line.
inline void belegTippen(TfmBuchenD* d, const QStringList& felder)
{
    ASSERT_EQ(QApplication::focusWidget(), d->edBelegdatum);
    for (int i = 0; i < felder.size(); ++i) {
        if (i == 6) {
            ASSERT_EQ(QApplication::focusWidget(), d->edText) << "Enter leads from the amount to the text";
            continue;
        }
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr) << i;
        if (i == 0)
            QTest::keyClick(w, Qt::Key_Home);
        QTest::keyClicks(w, felder[i]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
}

// A voucher as the bookkeeper types it with its document in the archive: date, type and number
// with Enter, the document number clicked into its field, then the rest as belegTippen does.
inline void belegMitDokumentTippen(TfmBuchenD* d, const QStringList& felder, const QString& beleg)
{
    ASSERT_EQ(QApplication::focusWidget(), d->edBelegdatum);
    ASSERT_NO_FATAL_FAILURE(belegTippen(d, felder.mid(0, 3)));
    QTest::mouseClick(d->edExtBelegnummer, Qt::LeftButton);
    QTest::keyClicks(d->edExtBelegnummer, beleg);
    QTest::mouseClick(d->edSoll, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), d->edSoll);
    for (int i = 3; i < felder.size(); ++i) {
        if (i == 6) {
            ASSERT_EQ(QApplication::focusWidget(), d->edText) << "Enter leads from the amount to the text";
            continue;
        }
        QTest::keyClicks(QApplication::focusWidget(), felder[i]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
}

class ErsterTag : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        // A fresh home: the start lays the installation out below it.
        qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("home/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", tmp.file(QStringLiteral("home/.config")).toUtf8());
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("home/.config/settings")));
        // The remote-control lock files of a program folder of the test's own: beside the build's
        // programs they would be shared with every test program running at the same time.
        TFibuProxyMgr::InitProgOrdner(tmp.file(QStringLiteral("inst/Prog")));
        // An Austrian user's regional settings, which the start checks.
        vorherLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FibuParams() = TFibuParams();
        // Each start here stands for a new process: no window settings of an earlier test's user.
        FreeFormProfiles();
        // No test reaches the central bank's rate feed: a local port nobody listens on.
        FremdwaehrungskurseHost = QStringLiteral("http://127.0.0.1:9");
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        Programm::Entfernen();
        FinalizePluginConfig();
        FremdwaehrungskurseHost = QStringLiteral("https://www.ecb.europa.eu");
        // A program start never leaves the service mode; the next test stands for a new process.
        InternerAdmin = false;
        ProgOrdnerINST.clear();
        ProgBasisOrdnerINST.clear();
        TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath());
        QLocale::setDefault(vorherLocale);
        // The start fixed the formats of this run's locale; the next run starts from its own.
        FollowLocaleFormatSettings();
        Application().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString() << "\nLog:\n"
                                                      << ui.services.Log().join(u'\n').toStdString();
    }
    static TfmMainFibu* hauptfenster() { return qobject_cast<TfmMainFibu*>(Application().MainForm()); }
    // Tells when the start's second stage has returned. Its steps deliver events themselves (wait
    // windows, messages), so a run from inside them would meet a window whose start has not ended.
    class StartEnde : public QObject {
    public:
        bool fertig = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() != QEvent::Type(WM_STARTUP) || !qobject_cast<TfmMainShared*>(o))
                return false;
            o->event(e);
            fertig = true;
            return true;
        }
    };
    // Runs the program through its start; arbeit runs once the client is open and no dialog stands,
    // and ends with the program's own exit command.
    int starten(const std::function<void(TfmMainFibu&)>& arbeit, const QStringList& argumente = {})
    {
        // Each run as a new process would find it: not ending, no window shown yet.
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        bool gelaufen = false;
        StartEnde ende;
        qApp->installEventFilter(&ende);
        // The client's opening has run to its end (its last step is this one).
        bool offen = false;
        // Its place, not the last one: the program's first start installs its own hooks after it.
        const auto platz = ShellHooks().MandantGeoeffnet.size();
        ShellHooks().MandantGeoeffnet.push_back([&offen](TfmMainShared&) { offen = true; });
        auto* warten = new QTimer(qApp);
        QObject::connect(warten, &QTimer::timeout, warten, [&, warten] {
            // Not from inside a step of the start still running (its wait window delivers events too).
            const auto bereit = [&] {
                return offen && ende.fertig && hauptfenster() && dbMandant && ui.services.Pending() == 0
                       && !QApplication::activeModalWidget() && GetWaitCount() == 0 && !gelaufen;
            };
            if (!bereit())
                return;
            // What the start posted for later is delivered first; it may still bring a dialog.
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            TfmMainFibu* main = hauptfenster();
            if (!bereit())
                return;
            gelaufen = true;
            warten->stop();
            warten->deleteLater();
            TApplication::Instance().Guard(main, [&] { arbeit(*main); });
            main->miEnde->trigger();
        });
        warten->start(10);
        const int rc = Programm::Starten(argumente);
        qApp->removeEventFilter(&ende);
        ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
        if (!gelaufen) {
            delete warten;
            ADD_FAILURE() << "the client never opened";
        }
        return rc;
    }

    // A second client 13 "ZWEITE": a copy of client 12's books in a folder of its own beside it.
    void zweiterMandant(QString& ordner13) { kopierterMandant(13, QStringLiteral("ZWEITE"), QStringLiteral("Zweite"), ordner13); }
    // Another client: a copy of the open client's books in the folder name beside it.
    void kopierterMandant(int code, const QString& matchcode, const QString& name, QString& ordner)
    {
        const QString ordner12 = DBSichernOrdner(dbMandant->fLocation);
        ordner = DBSichernOrdner(QDir(ordner12 + QStringLiteral("..")).absoluteFilePath(name));
        const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
        ASSERT_NE(mgr, nullptr);
        mgr->CloseMandant(false);
        ASSERT_EQ(dbMandant, nullptr);
        ASSERT_TRUE(ordnerKopieren(ordner12, ordner));
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);
        mandantEintragen(code, matchcode, ordner, name + QStringLiteral(" GmbH"));
    }
    // The record of an active client in the folder.
    static void mandantEintragen(int code, const QString& matchcode, const QString& ordner, const QString& bezeichnung)
    {
        DFibuKl::TMandant m;
        m.fCode = code;
        m.SMatchcode(matchcode);
        m.SOrdner(ordner);
        m.fAktiv = true;
        BeginTransaction();
        m.GetPB()->Insert();
        // a new client record starts without a description
        m.SBezeichnung(bezeichnung);
        m.GetPB()->Update();
        EndTransaction();
    }

    // A start that switches the service mode on for the next start (with the in-house customer
    // administration when mitEV); its exit code.
    int serviceModusEinschalten(bool mitEV)
    {
        return starten([mitEV](TfmMainFibu&) {
            std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
            ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("JJJ"));
            if (mitEV)
                ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("EV"), QStringLiteral("JJJ"));
        });
    }

    // A new proposal in the list of runs: Insert opens its editor (the dialog of that name), the
    // run's name and due date are typed and F11 lists the candidates; nehmen marks those to take
    // (false: none), Ctrl+O takes them into the run's lines and F12 saves the run. Answers the
    // number of lines, -1 when nothing was taken.
    int vorschlagAnlegen(TfmZahlungsverkehrB* liste, const QString& editor, const QString& bezeichnung, const QString& faellig,
                         const std::function<bool(TfmZahlungsverkehrD&)>& nehmen)
    {
        int zeilen = -1;
        ui.services.ExpectModal(editor, [&](TFormBase* f) {
            auto* d = qobject_cast<TfmZahlungsverkehrD*>(f);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            setzeFokus(d->edBezeichnung);
            tippe(bezeichnung);
            setzeFokus(d->edDatum);
            tippe(faellig);
            taste(Qt::Key_F11);
            QApplication::processEvents();
            if (nehmen(*d)) {
                setzeFokus(d->lvJournalOP);
                taste(Qt::Key_O, Qt::ControlModifier);
                QApplication::processEvents();
                zeilen = d->lvZahlOP->topLevelItemCount();
            }
            setzeFokus(d->lvZahlOP);
            taste(Qt::Key_F12);
            QApplication::processEvents();
        });
        setzeFokus(liste->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the proposal's editor did not open";
        return zeilen;
    }

    // The clearing dialog a payment opens: the partner's only open item taken with Enter, F12.
    void ausgleichErwarten()
    {
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* f) {
            auto* a = static_cast<TfmOPAusgleich4*>(f);
            aktiv(a);
            ASSERT_EQ(a->lvData->topLevelItemCount(), 1) << "the invoice is the partner's only open item";
            a->lvData->setCurrentItem(a->lvData->topLevelItem(0));
            QTest::keyClick(a->lvData, Qt::Key_Return);
            EXPECT_EQ(a->nbClose->text(), QStringLiteral("&OK"));
            QTest::keyClick(a->lvData, Qt::Key_F12);
        });
    }
    // A payment typed into a booking entry opened afresh (a saved line leaves its accounts for the
    // next one), the clearing dialog taking the partner's only item; the entry stays open.
    TfmBuchenD* zahlungTippen(TfmMainFibu& main, const QStringList& felder)
    {
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        EXPECT_NE(d, nullptr);
        if (!d)
            return nullptr;
        ausgleichErwarten();
        belegTippen(d, felder);
        EXPECT_EQ(ui.services.Pending(), 0) << "the clearing dialog did not open";
        return d;
    }
    // The dialogs of the first start as the administrator works them: his password chosen, client
    // 12 added, its first fiscal year and its company record in the nation.
    void ersterStartErwarten(const QString& nation = QStringLiteral("A"))
    {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [this, nation](TFormBase* f) {
            if (vorAnmeldung)
                vorAnmeldung();
            aktiv(f);
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            setzeFokus(dlg->edPasswort);
            tippe(QStringLiteral("geheim"), false);
            taste(Qt::Key_Tab);
            tippe(QStringLiteral("geheim"), false);
            neuerMandantErwarten(dlg, QStringLiteral("12"), QStringLiteral("ERSTE"), QStringLiteral("Erste GmbH"), 1, nation);
            aktiv(dlg);
            QTest::keyClick(dlg->edMandant, Qt::Key_F12);
        });
    }

    // In the log-in dialog: a new client added through its list (number, short name, name), the
    // list then holding that many clients, then the program's questions, its first fiscal year
    // (unless mitBuchungsjahr is false: a cash-basis takeover starts in the calendar year without
    // asking) and its company record in the nation (firma: what else the user sets in that record).
    void neuerMandantErwarten(TfmAnmeldung* dlg, const QString& code, const QString& kurz, const QString& name, int mandanten,
                              const QString& nation = QStringLiteral("A"), const std::function<void(TfmFirmaD*)>& firma = {},
                              bool mitBuchungsjahr = true)
    {
        setzeFokus(dlg->edMandant);
        ui.services.ExpectModal(QStringLiteral("fmMandantB"), [this, code, kurz, name, mandanten](TFormBase* bf) {
            aktiv(bf);
            auto* b = static_cast<TfmMandantB*>(bf);
            ui.services.ExpectModal(QStringLiteral("fmMandantD"), [code, kurz, name](TFormBase* df) {
                aktiv(df);
                setzeFokus(static_cast<TfmMandantD*>(df)->edCode);
                tippe(code, false);
                taste(Qt::Key_Tab);
                tippe(kurz, false);
                taste(Qt::Key_Tab);
                tippe(name, false);
                taste(Qt::Key_F12);
            });
            b->lvData->setFocus();
            taste(Qt::Key_Insert);
            ASSERT_EQ(b->lvData->topLevelItemCount(), mandanten);
            QTreeWidgetItem* neu = zeileMit(b->lvData, code);
            ASSERT_NE(neu, nullptr) << "the new client " << code.toStdString() << " in the list";
            b->lvData->setCurrentItem(neu);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        taste(Qt::Key_F4);
        EXPECT_EQ(dlg->edMandant->text(), code);
        ui.services.ExpectMessage(QStringLiteral("Soll dieser Mandant neu angelegt werden?"), mrYes);
        // the company record with the first nation
        const TScriptedUiServices::TModalDriver firmaDialog = [this, name, nation, firma](TFormBase* ff) {
            auto* fd = static_cast<TfmFirmaD*>(ff);
            setzeFokus(fd->edName_1);
            tippe(name);
            setzeFokus(fd->edNation);
            // the nations come with the standard data: the client's is chosen
            ui.services.ExpectModal(QStringLiteral("fmNationB"), [nation](TFormBase* bf) {
                auto* b = static_cast<TfmNationB*>(bf);
                aktiv(b);
                QTreeWidgetItem* gewaehlt = zeileMit(b->lvData, nation);
                ASSERT_NE(gewaehlt, nullptr) << "the nation " << nation.toStdString() << " of the standard data";
                b->lvData->setCurrentItem(gewaehlt);
                QTest::keyClick(b->lvData, Qt::Key_Return);
            });
            QTest::keyClick(fd->edNation, Qt::Key_F4);
            EXPECT_EQ(fd->edNation->text(), nation);
            setzeFokus(fd->edWaehrung_Primaer);
            tippe(QStringLiteral("EUR"));
            if (firma)
                firma(fd);
            setzeFokus(fd->edName_1);
            QTest::mouseClick(fd->nbOk, Qt::LeftButton);
        };
        if (!mitBuchungsjahr) {
            ui.services.ExpectModal(QStringLiteral("fmFirmaD"), firmaDialog);
            return;
        }
        // the new client's first fiscal year, then its company record
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [this, firmaDialog](TFormBase* yf) {
            auto* d = static_cast<TfmBuchungsjahrD*>(yf);
            setzeFokus(d->edVonDatum);
            tippe(QStringLiteral("01.01.2026"));
            ui.services.ExpectModal(QStringLiteral("fmFirmaD"), firmaDialog);
            setzeFokus(d->edVonDatum);
            QTest::mouseClick(d->nbOk, Qt::LeftButton);
        });
    }

    // ANNA keeps the books (the accounting right) but has no cost-accounting right and is no
    // administrator; her password is "anna". Laid out by the administrator in a run of the program.
    void annaAnlegen()
    {
        wiederAnmeldenErwarten();
        ASSERT_EQ(starten([](TfmMainFibu&) {
                      const int32_t id = alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
                      BeginTransaction();
                      TSBenutzer u;
                      u.SetKeyID(id);
                      u.GetPB()->Get(5);
                      u.fFibu = true;
                      u.fKore = false;
                      u.SetzePasswort(QStringLiteral("anna"));
                      u.GetPB()->Update();
                      EndTransaction();
                  }),
                  0);
        ASSERT_EQ(ui.services.Pending(), 0);
    }
    // A later start: the administrator (or another user) logs in to client 12 with his password;
    // with mitVorAnmeldung the test's look at the log-in dialog comes first, nachF12 acts on the
    // dialog after its last key.
    void wiederAnmeldenErwarten(bool mitVorAnmeldung = false, const QString& name = QStringLiteral("ADMIN"),
                                const QString& passwort = QStringLiteral("geheim"), const QString& mandant = QStringLiteral("12"),
                                const std::function<void(TfmAnmeldung*)>& nachF12 = {})
    {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [this, mitVorAnmeldung, name, passwort, mandant, nachF12](TFormBase* f) {
            if (mitVorAnmeldung && vorAnmeldung)
                vorAnmeldung();
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            setzeFokus(dlg->edAnmeldename);
            tippe(name);
            setzeFokus(dlg->edPasswort);
            tippe(passwort);
            setzeFokus(dlg->edMandant);
            tippe(mandant);
            QTest::keyClick(dlg->edMandant, Qt::Key_F12);
            if (nachF12)
                nachF12(dlg);
        });
    }

    // Client 12 of the first start with the program switched to service mode; the test's next
    // start logs in again.
    void imServiceModus()
    {
        ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
        wiederAnmeldenErwarten();
        ASSERT_EQ(serviceModusEinschalten(false), 0);
        wiederAnmeldenErwarten();
    }

    // Client 12 of the nation as the first start leaves it, for a test that does not check the first
    // start itself: the first such test of the build's test processes makes it through the first
    // start's dialogs, each later one gets a copy of the installation it left (its paths are
    // relative to the home). The test's next start logs in to it as every later start does.
    // Called before the test changes its home or queues its own dialogs.
    void mandantAngelegt(const QString& nation = QStringLiteral("A"))
    {
        const QString home = tmp.file(QStringLiteral("home"));
        const QDir temp(qktest::VorlagenOrdner());
        const QString praefix = vorlagenPraefix(nation);
        const QString vorlage = temp.filePath(praefix + vorlagenStand());
        if (QFileInfo::exists(vorlage)) {
            ASSERT_TRUE(ordnerKopieren(vorlage, home));
            return;
        }
        // Shards start together: one makes the client, the others wait for it. Only a dead
        // holder's lock counts as stale; a slow start is not.
        QLockFile sperre(temp.filePath(praefix + QStringLiteral("lock")));
        sperre.setStaleLockTime(0);
        ASSERT_TRUE(sperre.lock());
        if (QFileInfo::exists(vorlage)) {
            ASSERT_TRUE(ordnerKopieren(vorlage, home));
            return;
        }
        const auto hook = std::exchange(vorAnmeldung, nullptr);
        ersterStartErwarten(nation);
        const int rc = starten([](TfmMainFibu&) { });
        vorAnmeldung = hook;
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(ui.services.Pending(), 0);
        // Copied beside its place and renamed into it whole, so no process sees half of it.
        const QString neu = vorlage + QStringLiteral(".neu");
        QDir(neu).removeRecursively();
        ASSERT_TRUE(ordnerKopieren(home, neu));
        ASSERT_TRUE(QDir().rename(neu, vorlage));
        // Templates of another state stay: a process that started before a file of the program
        // folder changed still copies its own, and the run's folder goes when the run ends.
    }
    // The template's name: its owner (the build's program folder) and nation, then what made it.
    static QString vorlagenPraefix(const QString& nation)
    {
        const QByteArray besitzer = QCoreApplication::applicationDirPath().toUtf8();
        return QStringLiteral("qk-erstertag-%1-%2-")
            .arg(QString::fromLatin1(QCryptographicHash::hash(besitzer, QCryptographicHash::Sha1).toHex().left(12)), nation);
    }
    // What the first start depends on: the programs, libraries and data files of the program's
    // folder and the standard data it installs from, by name, size and time. A rebuild or a new
    // data file gives another name, so no test ever copies a client an older build made.
    static QString vorlagenStand()
    {
        static const QString stand = [] {
            QCryptographicHash h(QCryptographicHash::Sha1);
            const QDir bin(QCoreApplication::applicationDirPath());
            const auto dazu = [&h, &bin](const QFileInfo& f) {
                h.addData(QStringLiteral("%1|%2|%3\n").arg(bin.relativeFilePath(f.filePath())).arg(f.size())
                              .arg(f.lastModified().toMSecsSinceEpoch()).toUtf8());
            };
            // Not the logs, settings and protocols the programs write beside themselves while they
            // run (the asset repair's "afaKorr.txt").
            for (const QFileInfo& f : bin.entryInfoList(QDir::Files, QDir::Name))
                if (f.suffix() != QLatin1String("log") && f.suffix() != QLatin1String("ini") && f.suffix() != QLatin1String("txt"))
                    dazu(f);
            QStringList daten;
            QDirIterator it(bin.filePath(QStringLiteral("Import")), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                daten << it.next();
            daten.sort();
            for (const QString& d : daten)
                dazu(QFileInfo(d));
            return QString::fromLatin1(h.result().toHex().left(16));
        }();
        return stand;
    }
    static bool ordnerKopieren(const QString& von, const QString& nach)
    {
        QDir quelle(von);
        if (!QDir().mkpath(nach))
            return false;
        for (const QFileInfo& e : quelle.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString ziel = QDir(nach).filePath(e.fileName());
            if (e.isDir() ? !ordnerKopieren(e.filePath(), ziel) : !QFile::copy(e.filePath(), ziel))
                return false;
        }
        return true;
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    QLocale vorherLocale;
    // The next start's log-in makes the second client 13 through its dialogs, as the first start
    // made client 12; the program then works in it.
    void zweitenMandantErwarten()
    {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [this](TFormBase* f) {
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            setzeFokus(dlg->edAnmeldename);
            tippe(QStringLiteral("ADMIN"));
            setzeFokus(dlg->edPasswort);
            tippe(QStringLiteral("geheim"));
            neuerMandantErwarten(dlg, QStringLiteral("13"), QStringLiteral("ZWEITE"), QStringLiteral("Zweite GmbH"), 2);
            aktiv(dlg);
            QTest::keyClick(dlg->edMandant, Qt::Key_F12);
        });
    }
    // Runs when the first log-in dialog stands, with the program's hooks installed.
    std::function<void()> vorAnmeldung;
};

// The same voucher of a partner whose tax the accounts leave open (a vendor abroad): the
// amount's Enter leads into the VAT fields, where felder[6] is typed (empty: what they show is
// kept) and Enter is pressed until the text; the rest as belegTippen.
inline void belegMitSteuerTippen(TfmBuchenD* d, const QStringList& felder)
{
    ASSERT_GE(felder.size(), 8);
    ASSERT_NO_FATAL_FAILURE(belegTippen(d, felder.mid(0, 6)));
    ASSERT_NE(QApplication::focusWidget(), d->edText) << "the entry passed the VAT by; belegTippen types this voucher";
    QTest::keyClicks(QApplication::focusWidget(), felder[6]);
    for (int i = 0; i < 4 && QApplication::focusWidget() != d->edText; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), d->edText) << "Enter leads from the VAT to the text";
    QTest::keyClicks(d->edText, felder[7]);
    QTest::keyClick(d->edText, Qt::Key_Return);
    QApplication::processEvents();
}

// The run list's "Ausgeben" with its first run current, the entry clicked in its output menu.
inline void ausgeben(TfmZahlungsverkehrB* b, QAction* eintrag)
{
    ASSERT_GE(b->lvData->topLevelItemCount(), 1) << "no run listed";
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    setzeFokus(b->lvData);
    QTest::mouseClick(b->nbDrucken, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(b->pmDruck->isVisible()) << "the output menu";
    ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << eintrag->text().toStdString();
    QTest::mouseClick(b->pmDruck, Qt::LeftButton, {}, b->pmDruck->actionGeometry(eintrag).center());
    QApplication::processEvents();
}


// Helpers of the backup and restore tests: the database menu, a voucher, the backup and restore
// dialogs and the log-in as the user works them.
// "Extras" > "Datenbank" and its entry by the entry's underlined letter, as the user types them
// (a letter two entries share only marks the first; Enter takes it).
inline void datenbankOeffnen(TfmMainFibu& main, QMenu*& db)
{
    aktiv(&main);
    QTest::keyClick(&main, Qt::Key_E, Qt::AltModifier);
    QApplication::processEvents();
    auto* extras = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(extras, nullptr) << "Alt+E opened no menu";
    // the first entry, "&Datenbank", may already have opened its sub-menu
    if (extras->title() != QStringLiteral("&Datenbank")) {
        ASSERT_EQ(extras->title(), QStringLiteral("&Extras"));
        QTest::keyClick(extras, Qt::Key_D);
        QApplication::processEvents();
    }
    db = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->title(), QStringLiteral("&Datenbank"));
}

inline void datenbankMenue(TfmMainFibu& main, Qt::Key buchstabe)
{
    QMenu* db = nullptr;
    ASSERT_NO_FATAL_FAILURE(datenbankOeffnen(main, db));
    QTest::keyClick(db, buchstabe);
    QApplication::processEvents();
    if (auto* offen = qobject_cast<QMenu*>(QApplication::activePopupWidget()); offen == db)
        QTest::keyClick(db, Qt::Key_Return);
    QApplication::processEvents();
}

// An entry of "Extras" > "Datenbank" without an underlined letter, reached with the arrow keys.
inline void datenbankEintrag(TfmMainFibu& main, const QString& text)
{
    QMenu* db = nullptr;
    ASSERT_NO_FATAL_FAILURE(datenbankOeffnen(main, db));
    for (int i = 0; i < db->actions().size() && (!db->activeAction() || db->activeAction()->text() != text); ++i) {
        QTest::keyClick(db, Qt::Key_Down);
        QApplication::processEvents();
    }
    ASSERT_NE(db->activeAction(), nullptr);
    ASSERT_EQ(db->activeAction()->text(), text);
    QTest::keyClick(db, Qt::Key_Return);
    QApplication::processEvents();
}

// One voucher typed into the booking entry, which closes again.
inline void barverkauf(TfmMainFibu& main, const char* beleg, const char* brutto)
{
    TfmBuchenD* d = buchungserfassungOeffnen(main);
    ASSERT_NE(d, nullptr);
    const int vorher = d->lvJournal->topLevelItemCount();
    belegTippen(d, {"15012026", "1", QString::fromLatin1(beleg), "2700", "4000", QString::fromLatin1(brutto), "", "Barverkauf"});
    EXPECT_EQ(d->lvJournal->topLevelItemCount(), vorher + 1);
    d->close();
    QApplication::processEvents();
}

// The restore dialog as the user works it: the archive typed into "Von:" (left with Tab, which
// reads its comment), "&Rücksichern" by its letter, and the dialog closed by its focused button.
inline void ruecksichernTippen(TFormBase* f, const QString& archiv)
{
    auto* d = static_cast<TfmDBRuecksichernD*>(f);
    aktiv(d);
    if (!archiv.isEmpty()) {
        setzeFokus(d->edQuelle);
        tippe(archiv);
    }
    QTest::keyClick(fokus(), Qt::Key_R, Qt::AltModifier);
    // the button's letter clicks it a moment later, from a timer: the restore has run once its
    // info line says how it ended or the dialog ended
    EXPECT_TRUE(QTest::qWaitFor([d] {
        const QString info = d->lbInfo->text();
        return info.endsWith(QStringLiteral("rückgesichert.")) || info == QStringLiteral("Rücksicherung fehlgeschlagen!")
               || info == QStringLiteral("Rücksicherung abgebrochen!") || d->ModalResult() != mrNone;
    }, 60000)) << "the restore did not end";
}

// "&Sichern" of the backup dialog with its letter. The button clicks a moment later, from a
// timer: the backup has run once the dialog says how it ended or the dialog ended.
inline void sichernStarten(TfmDBSichernD* d)
{
    QTest::keyClick(fokus(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([d] {
        const QString info = d->lbInfo->text();
        return d->nbCancel->text() == QStringLiteral("Schließen") || info == QStringLiteral("Sicherung abgebrochen!")
               || info == QStringLiteral("Sicherung fehlgeschlagen!") || d->ModalResult() != mrNone;
    }, 60000)) << "the backup did not end";
}

// The log-in dialog's popup menu opened with the menu key on its OK button; whether "DB Sichern..."
// can be reached with the arrow keys (chosen with Enter when waehlen, else the menu is left).
inline bool anmeldungNotfallsicherung(TfmAnmeldung* dlg, bool waehlen)
{
    setzeFokus(dlg->nbOk);
    QContextMenuEvent menueTaste(QContextMenuEvent::Keyboard, QPoint(5, 5), dlg->nbOk->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dlg->nbOk, &menueTaste);
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menue) {
        ADD_FAILURE() << "the menu key opens no popup menu";
        return false;
    }
    EXPECT_EQ(menue->objectName(), QStringLiteral("pmDetail"));
    bool erreicht = false;
    for (qsizetype i = 0; i < menue->actions().size() && !erreicht; ++i) {
        QTest::keyClick(menue, Qt::Key_Down);
        erreicht = menue->activeAction() == dlg->miDBSichern;
    }
    QTest::keyClick(menue, erreicht && waehlen ? Qt::Key_Return : Qt::Key_Escape);
    return erreicht;
}

// The log-in dialog as the user fills it in, each field left with Tab.
inline void anmeldungTippen(TfmAnmeldung* dlg, const QString& name, const QString& passwort, const QString& mandant)
{
    for (auto [feld, text] : {std::pair{dlg->edAnmeldename, name}, std::pair{dlg->edPasswort, passwort}, std::pair{dlg->edMandant, mandant}}) {
        setzeFokus(feld);
        feld->selectAll();
        tippe(text);
    }
}

// The template folder of the open client's first report structure below the user import folder
// ("FBGlbGld/<GUID>/"); empty when the client has no structure. The record is gone on return.
inline QString ersteStrukturVorlage()
{
    QString guid;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0 && guid.isEmpty(); g.GetPB()->Next())
        guid = g.LGUID().trimmed().remove(u'{').remove(u'}');
    return guid.isEmpty() ? QString() : DBSichernOrdner(ProgImportOrdnerUSR) + QStringLiteral("FBGlbGld/") + guid + u'/';
}

// The ID of a table's first record on its first index (0 for an empty table).
inline int32_t ersteSatzID(TRecord& r)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->First();
    return r.GetPB()->status() == 0 ? *reinterpret_cast<int32_t*>(r.GetDataPtr()) : 0;
}

// The client's first price list; a new client gets "Listenpreise" (code 1), which customers need.
inline int32_t preislisteID()
{
    TBasePreisliste p;
    if (const int32_t id = ersteSatzID(p))
        return id;
    gebucht([&] {
        p.Init();
        p.fCode = 1;
        p.SBezeichnung(QStringLiteral("Listenpreise"));
        p.GetPB()->Insert();
    });
    return p.fID;
}

// A new address of the client's home nation "A" in its first language, not yet stored; false
// when the nation is missing.
inline bool neueInlandsAdresse(TAdresse& a, TNation& nation, const QString& matchcode, const QString& name)
{
    a.Init();
    a.SMatchcode(matchcode);
    a.SFirmenname_1(name);
    nation.GetPB()->SetStatusFilter({4});
    nation.SetKeyAlle_Nationen(QStringLiteral("A"));
    nation.GetPB()->Curr();
    if (nation.GetPB()->status() != 0)
        return false;
    a.SNation(&nation);
    TBaseSprache sprache;
    a.fSprache_ID = ersteSatzID(sprache);
    return true;
}

// A start as a new process would run it, for a start that ends before any client opens.
inline int startenOhneMandant(const QStringList& argumente = {})
{
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    return Programm::Starten(argumente);
}

} // namespace programmstart

// Every program test works on this fixture and its helpers.
using namespace programmstart;
