// The main window's service commands of journal processing, run by their component names as
// the main window runs them: the balance recomputations and the journal check.

#include "app/program/Programm.h"
#include "SaldenNeuFixture.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/settlement/FJournalKorrekturErgebnis.h"
#include "app/settlement/JournalBefehle.h"
#include "app/booking/FJournalSucheD.h"
#include "app/booking/JournalSuche.h"

#include "base/forms/UiServices.h"

#include <QtCore/QPointer>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

namespace {

class JournalBefehleTest : public SaldenNeuFixture {
protected:
    // Entfernen in TearDown undoes Installieren, and the two teardown steps run in the reverse
    // order of these setup steps: the program's parts go first, the base fixture last.
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        // What the program's start installs.
        Programm::Installieren();
    }
    void TearDown() override
    {
        // Collected first: deleting one window may delete others of the list.
        QList<QPointer<TfmJournalKorrekturErgebnis>> fenster;
        // Closed windows are collected too, not just the visible ones that jbErgebnisFenster
        // finds, because a hidden result window would otherwise outlive the test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfmJournalKorrekturErgebnis*>(w))
                fenster << f;
        // A QPointer turns null when its window has already gone along with an earlier one, and
        // deleting null does nothing.
        for (const auto& f : fenster)
            delete f.data();
        // deleteLater only queues an event, and no event loop follows in TearDown. Delivering the
        // event here destroys those objects while the installed program parts and the fixture
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Programm::Entfernen();
        SaldenNeuFixture::TearDown();
    }

    // Looks the command up by name in the main window's table, so a name missing there fails the
    // test instead of being called. The assertion is fatal only to this helper: the calling test
    // carries on after it.
    static void jbAusfuehren(const char* name)
    {
        const auto befehl = FMainFibuModulBefehle().value(QString::fromLatin1(name));
        ASSERT_TRUE(befehl) << name;
        befehl(nullptr);
    }

    // Returns the first visible result window, or null if there is none. With two of them open it
    // can't tell old from new, so a test deletes its window before it runs the next command.
    static TfmJournalKorrekturErgebnis* jbErgebnisFenster()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TfmJournalKorrekturErgebnis*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
};

TEST_F(JournalBefehleTest, BothRecomputationsRestoreDamagedBalances)
{
    zeileBuchen(bank, erloes, "100", datum(2024, 3, 5));
    zeileBuchen(bank, erloes, "50.25", datum(2024, 3, 20));
    // The reference for both rounds, taken before any damage: 100 and 50.25 in March make 150.25
    // for the bank.
    const auto monate = saldenMonate();
    ASSERT_EQ(monate.at({bank, 2024, 3, 0}).a, C("150.25"));
    for (const char* befehl : {"Saldenneuberechnen1", "Saldenneuberechnenquick1"}) {
        SCOPED_TRACE(befehl);
        beschaedigen<TBaseSaldoMonat>(monatsSaldoID(bank, 2024, 3), [&](TBaseSaldoMonat& r) { r.fSoll_Umsatz = C("999"); });
        // Without this guard the comparison after the command would also pass if the damage had
        // never reached the stored balance.
        ASSERT_NE(saldenMonate(), monate);
        jbAusfuehren(befehl);
        EXPECT_EQ(saldenMonate(), monate);
    }
}

// The gross run counts the VAT of a net movement for this one run only.
TEST_F(JournalBefehleTest, TheGrossRunCountsTheVatOfNetMovementsOnlyWhileItRuns)
{
    const int32_t kto = konto("8100", saAufwand);
    // ids.first is the movement on kto, the side whose monthly balance is examined below.
    const auto ids = zeileBuchen(kto, bank, "100", datum(2024, 6, 1));
    beschaedigen<TBaseKontoBewegung>(ids.first, [&](TBaseKontoBewegung& s) {
        s.SBetragstyp_Nr(btNetto);
        s.fMwst_KB = s.fMwst_KB_Euro = s.fMwst_KB_Fremd = C("20");
    });

    jbAusfuehren("miInternEinAusSaldenneuberechnenquickBrutto");
    // Net 100 plus the planted VAT of 20 gives 120.
    EXPECT_EQ(saldenMonate().at({kto, 2024, 6, 0}).a, C("120"));
    EXPECT_FALSE(glbEinAusBRUTTOtest);

    // The VAT is still in the movement, so a return to 100 shows that the gross figure came from
    // the run's switch and not from changed postings.
    jbAusfuehren("Saldenneuberechnenquick1");
    EXPECT_EQ(saldenMonate().at({kto, 2024, 6, 0}).a, C("100"));
}

TEST_F(JournalBefehleTest, TheJournalCheckShowsItsFindings)
{
    const auto a = zeileBuchen(bank, erloes, "10", datum(2024, 3, 2));
    beschaedigen<TBaseKontoBewegung>(a.second, [](TBaseKontoBewegung& r) { r.fMwst_Hausf_ID = 2; });

    jbAusfuehren("miJournalPruefen2");
    TfmJournalKorrekturErgebnis* form = jbErgebnisFenster();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Journalüberprüfung"));
    // The tree has one top-level item per faulty entry and one child per message; the text starts
    // with the line number and the account, here 1 and 4000.
    ASSERT_EQ(form->tvFehler->topLevelItemCount(), 1);
    ASSERT_EQ(form->tvFehler->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(form->tvFehler->topLevelItem(0)->child(0)->text(0),
              QStringLiteral("1 4000 Hausfinanzamt nicht Leer trotz nicht steuerbarer Buchung!"));
    // Removed so that the next search can only find the window of the second command.
    delete form;

    // The conversion run checks nothing: it only converts, so it lists no findings.
    jbAusfuehren("miJournalPruefen2Conver");
    form = jbErgebnisFenster();
    ASSERT_NE(form, nullptr);
    // The planted tax office is still stored, so the empty list comes from the kind of run and not
    // from correct data.
    EXPECT_EQ(form->tvFehler->topLevelItemCount(), 0);
}

// "j" on a finding opens its voucher in the journal search's window, as the program's start
// installs it; the upper-case letter does nothing.
TEST_F(JournalBefehleTest, JOnAFindingShowsItsVoucher)
{
    TScriptedUiScope ui;
    // A correct voucher comes first, so a window that merely showed the first entry would fail the
    // comparison with kopf.
    zeileBuchen(bank, erloes, "5", datum(2024, 3, 1));
    const auto a = zeileBuchen(bank, erloes, "10", datum(2024, 3, 2));
    beschaedigen<TBaseKontoBewegung>(a.second, [](TBaseKontoBewegung& r) { r.fMwst_Hausf_ID = 2; });
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4});
    kb.SetKeyID(a.second);
    kb.GetPB()->Curr();
    ASSERT_EQ(kb.GetPB()->status(), 0);
    const int32_t kopf = kb.fJouHead_ID;

    jbAusfuehren("miJournalPruefen2");
    TfmJournalKorrekturErgebnis* form = jbErgebnisFenster();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->tvFehler->topLevelItemCount(), 1);
    form->activateWindow();
    QApplication::setActiveWindow(form);
    // Activation arrives as an event, so it is awaited for at most 50 rounds of up to 10 ms each;
    // the key handling below depends on the active window and its focus.
    for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    form->tvFehler->setFocus();
    // On the message line: the entry is that of its parent.
    form->tvFehler->setCurrentItem(form->tvFehler->topLevelItem(0)->child(0));
    // Keys enter at the window handle, as typed ones do, so Qt's shortcut and focus handling takes
    // part. Posting them straight to the tree would bypass that.
    const auto buchstabe = [form](int k, const QString& text, Qt::KeyboardModifiers mods) {
        QWindow* handle = form->windowHandle();
        ASSERT_NE(handle, nullptr);
        qt_handleKeyEvent(handle, QEvent::KeyPress, k, mods, text);
        qt_handleKeyEvent(handle, QEvent::KeyRelease, k, mods, text);
        QApplication::processEvents();
    };
    // Sent before any modal window is expected, so a window opened by mistake would be recorded as
    // a failure.
    buchstabe(Qt::Key_J, QStringLiteral("J"), Qt::ShiftModifier);
    EXPECT_EQ(ui.services.Failures().size(), 0) << "no window for the upper-case letter";
    QList<int32_t> gezeigt;
    bool einzeln = false;
    // Registered before the key press, because the callback runs while the window is open. It has
    // to close the window itself; if the window has no list, gezeigt stays empty and the
    // comparison fails without a crash.
    ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmJournalSucheD*>(f);
        einzeln = d->JHModus();
        if (d->jl())
            for (const auto& item : d->jl()->JournalList())
                gezeigt << item->JournalHeaderID();
        d->close();
    });
    buchstabe(Qt::Key_J, QStringLiteral("j"), Qt::NoModifier);
    EXPECT_EQ(ui.services.Pending(), 0) << "the voucher's window opened";
    EXPECT_EQ(gezeigt, QList<int32_t> {kopf});
    EXPECT_TRUE(einzeln) << "one voucher's window";
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    delete form;
}

} // namespace
