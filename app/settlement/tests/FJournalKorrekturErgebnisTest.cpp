// The result window of the journal check on a real form: the entries with findings and their
// findings as nodes, Enter checks the chosen entry again, Escape closes.

#include "SaldenNeuFixture.h"

#include "app/settlement/FJournalKorrekturErgebnis.h"

#include "base/forms/Application.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

namespace {

// Passes the key through the native window, so it takes the same way through shortcuts and focus
// as a real one. The form must have been shown before, as windowHandle() is null without a native
// window.
void jkeTaste(QWidget* form, int k)
{
    QWindow* handle = form->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, k, Qt::NoModifier, QString());
    qt_handleKeyEvent(handle, QEvent::KeyRelease, k, Qt::NoModifier, QString());
    QApplication::processEvents();
}

class FJournalKorrekturErgebnisTest : public SaldenNeuFixture {
protected:
    // The form goes before the fixture takes its data down. If it has already deleted itself, the
    // QPointer is null and the delete does nothing.
    void TearDown() override
    {
        delete form;
        // processEvents leaves deleteLater requests pending here, so they are delivered
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SaldenNeuFixture::TearDown();
    }
    // Activation arrives through the event loop and shortcuts need an active window. The wait is
    // bounded: 50 rounds of at most 10 ms, about half a second.
    void jkeAktivieren()
    {
        form->activateWindow();
        QApplication::setActiveWindow(form);
        for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QPointer<TfmJournalKorrekturErgebnis> form;
};

TEST_F(FJournalKorrekturErgebnisTest, ShowsTheFindingsAndChecksAnEntryAgainOnEnter)
{
    // A correct entry, which must not appear in the tree: three are booked, two are shown.
    zeileBuchen(bank, erloes, "5", datum(2024, 3, 1));
    const auto a = zeileBuchen(bank, erloes, "10", datum(2024, 3, 2));
    const auto b = zeileBuchen(bank, erloes, "20", datum(2024, 3, 3));
    // One damaged field on the credit side of the second entry gives one finding; two on the debit
    // side of the third give two.
    beschaedigen<TBaseKontoBewegung>(a.second, [](TBaseKontoBewegung& r) { r.fMwst_Hausf_ID = 2; });
    beschaedigen<TBaseKontoBewegung>(b.first, [](TBaseKontoBewegung& r) {
        r.fMwst_Bereich_ID = 1;
        r.fUVA_Konto_ID = 1;
    });

    form = JournalPruefen(false);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Journalüberprüfung"));
    QTreeWidget* baum = form->tvFehler;
    EXPECT_FALSE(baum->isHeaderHidden()) << "one column under a visible header";
    EXPECT_EQ(baum->columnCount(), 1);
    EXPECT_TRUE(baum->header()->sectionsMovable());
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    EXPECT_TRUE(baum->topLevelItem(0)->text(0).contains(QStringLiteral("02.03.2024"))) << baum->topLevelItem(0)->text(0).toStdString();
    ASSERT_EQ(baum->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(baum->topLevelItem(0)->child(0)->text(0), QStringLiteral("1 4000 Hausfinanzamt nicht Leer trotz nicht steuerbarer Buchung!"));
    EXPECT_EQ(baum->topLevelItem(1)->childCount(), 2);

    // Mended in the meantime: checked again, the entry shows no findings any more.
    beschaedigen<TBaseKontoBewegung>(b.first, [](TBaseKontoBewegung& r) { r.fMwst_Bereich_ID = 0; });
    jkeAktivieren();
    baum->setFocus();
    // A finding is chosen, not the entry itself: Enter must check the entry it hangs under.
    baum->setCurrentItem(baum->topLevelItem(1)->child(1));
    jkeTaste(form, Qt::Key_Return);
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    // Only fMwst_Bereich_ID was mended; fUVA_Konto_ID is still 1, so one of the two findings
    // remains.
    ASSERT_EQ(baum->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(baum->topLevelItem(1)->child(0)->text(0), QStringLiteral("1 2800 UVA_Konto nicht Leer trotz nicht steuerbarer Buchung!"));

    jkeTaste(form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing may delete the form or merely hide it; either counts as closed.
    EXPECT_TRUE(!form || !form->isVisible());
}

} // namespace

namespace {

// A letter typed into the form's window as the keyboard delivers it.
void jkeBuchstabe(QWidget* form, int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWindow* handle = form->windowHandle();
    ASSERT_NE(handle, nullptr);
    // The text goes along with the key code, so that "i" and "I" reach the form as different
    // input.
    qt_handleKeyEvent(handle, QEvent::KeyPress, k, mods, text);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, k, mods, text);
    QApplication::processEvents();
}

// Starts with the same findings as the test above, one on entry a and two on entry b, and sends
// the ignore file to a temporary folder. ProgExportOrdner is global, so its former value is kept
// and put back in TearDown.
class JournalKorrekturIgnorieren : public FJournalKorrekturErgebnisTest {
protected:
    void SetUp() override
    {
        FJournalKorrekturErgebnisTest::SetUp();
        vorher = ProgExportOrdner;
        // The file name is appended directly to the folder, so the slash has to be part of it.
        ProgExportOrdner = ordner.path() + u'/';
        zeileBuchen(bank, erloes, "5", datum(2024, 3, 1));
        a = zeileBuchen(bank, erloes, "10", datum(2024, 3, 2));
        b = zeileBuchen(bank, erloes, "20", datum(2024, 3, 3));
        beschaedigen<TBaseKontoBewegung>(a.second, [](TBaseKontoBewegung& r) { r.fMwst_Hausf_ID = 2; });
        beschaedigen<TBaseKontoBewegung>(b.first, [](TBaseKontoBewegung& r) {
            r.fMwst_Bereich_ID = 1;
            r.fUVA_Konto_ID = 1;
        });
    }
    void TearDown() override
    {
        ProgExportOrdner = vorher;
        FJournalKorrekturErgebnisTest::TearDown();
    }
    // zeileBuchen hands out movement ids, while the ignore file lists the ids of journal headers;
    // this leads from one to the other.
    static int32_t kopfVon(int32_t bewegung)
    {
        TBaseKontoBewegung k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyID(bewegung);
        k.GetPB()->Curr();
        return k.fJouHead_ID;
    }
    // Ignored entries stay in the tree as hidden items, so topLevelItemCount() alone does not tell
    // what the user sees.
    QStringList sichtbar() const
    {
        QStringList t;
        for (int i = 0; i < form->tvFehler->topLevelItemCount(); ++i)
            if (!form->tvFehler->topLevelItem(i)->isHidden())
                t << form->tvFehler->topLevelItem(i)->text(0);
        return t;
    }
    // The placeholder keeps a file that was never written apart from an empty one.
    QString datei() const
    {
        QFile f(TfmJournalKorrekturErgebnis::IgnoreDatei());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(keine)");
    }
    // Runs a fresh check in a new window, which is when the ignore file takes effect on the
    // entries. The previous form is deleted first so that only one exists.
    void oeffnen()
    {
        delete form;
        form = JournalPruefen(false);
        ASSERT_TRUE(form);
        jkeAktivieren();
        form->tvFehler->setFocus();
    }

    QTemporaryDir ordner;
    QString vorher;
    // For each entry the id of the debit movement, then that of the credit movement.
    std::pair<int32_t, int32_t> a, b;
};

TEST_F(JournalKorrekturIgnorieren, AnIgnoredEntryStaysHiddenAtTheNextCheckOfTheClient)
{
    EXPECT_TRUE(TfmJournalKorrekturErgebnis::IgnoreDatei().startsWith(ProgExportOrdner + QStringLiteral("JK2Ignore")));
    EXPECT_TRUE(TfmJournalKorrekturErgebnis::IgnoreDatei().endsWith(QStringLiteral(".txt")));
    oeffnen();
    ASSERT_EQ(sichtbar().size(), 2);
    EXPECT_EQ(datei(), QStringLiteral("(keine)")) << "no file until something is ignored";
    const QString ersterEintrag = form->tvFehler->topLevelItem(0)->text(0);
    // a message line chosen: upper-case letters do nothing, "i" hides the line
    form->tvFehler->setCurrentItem(form->tvFehler->topLevelItem(0)->child(0));
    jkeBuchstabe(form, Qt::Key_I, QStringLiteral("I"), Qt::ShiftModifier);
    jkeBuchstabe(form, Qt::Key_D, QStringLiteral("D"), Qt::ShiftModifier);
    EXPECT_FALSE(form->tvFehler->topLevelItem(0)->child(0)->isHidden());
    EXPECT_EQ(datei(), QStringLiteral("(keine)"));
    jkeBuchstabe(form, Qt::Key_I, QStringLiteral("i"));
    EXPECT_TRUE(form->tvFehler->topLevelItem(0)->child(0)->isHidden());
    const QString id = QString::number(kopfVon(a.second));
    // Ignoring a single message records the header id of its entry, so the file knows entries and
    // not messages.
    EXPECT_EQ(datei(), id + u'\n');
    // the entry itself: its id is appended a second time
    form->tvFehler->setCurrentItem(form->tvFehler->topLevelItem(0));
    jkeBuchstabe(form, Qt::Key_I, QStringLiteral("i"));
    EXPECT_TRUE(form->tvFehler->topLevelItem(0)->isHidden());
    // The id now stands there twice; the next check has to cope with the repetition.
    EXPECT_EQ(datei(), id + u'\n' + id + u'\n');

    // the next check shows the other entry only
    oeffnen();
    EXPECT_EQ(form->tvFehler->topLevelItemCount(), 2) << "the checker still reports it";
    ASSERT_EQ(sichtbar().size(), 1);
    EXPECT_NE(sichtbar().front(), ersterEintrag);
}

TEST_F(JournalKorrekturIgnorieren, DChecksTheEntryAgainAndLeavesTheTreeAsItIs)
{
    oeffnen();
    ASSERT_EQ(form->tvFehler->topLevelItem(1)->childCount(), 2);
    beschaedigen<TBaseKontoBewegung>(b.first, [](TBaseKontoBewegung& r) { r.fMwst_Bereich_ID = 0; });
    form->tvFehler->setCurrentItem(form->tvFehler->topLevelItem(1));
    jkeBuchstabe(form, Qt::Key_D, QStringLiteral("d"));
    // One finding was mended, so Enter would leave one here; "d" checks without rebuilding the
    // nodes.
    EXPECT_EQ(form->tvFehler->topLevelItem(1)->childCount(), 2) << "the findings shown stay";
    EXPECT_EQ(datei(), QStringLiteral("(keine)"));
    // Schließen closes
    form->nbSchliessen->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!form || !form->isVisible());
}

// The ignore file is named by the open client's code: what one client hides, another still shows.
TEST_F(JournalKorrekturIgnorieren, TwoClientsKeepTheirOwnIgnoreFiles)
{
    // The test creates the global FibuInfo itself, so none may exist yet. The guard frees it even
    // when an ASSERT leaves the test early.
    ASSERT_EQ(FibuInfo, nullptr);
    DFibuKl::CreateFibuInfo(ordner.path() + QStringLiteral("/Fibu"));
    const auto ohneFibu = qScopeGuard([] { DFibuKl::FreeFibuInfo(); });
    // The open client, by its record of the clients' list.
    const auto alsMandant = [&](int32_t code) {
        DFibuKl::TMandant m;
        m.Init();
        m.fCode = code;
        m.SMatchcode(QStringLiteral("M%1").arg(code));
        FibuInfo->SMandant(&m);
        EXPECT_EQ(TfmJournalKorrekturErgebnis::IgnoreDatei(), ProgExportOrdner + QStringLiteral("JK2Ignore%1.txt").arg(code));
        oeffnen();
    };
    // Both clients look at the same journal in the test database, so only their ignore files can
    // make the visible entries differ.
    const QString idA = QString::number(kopfVon(a.second)), idB = QString::number(kopfVon(b.first));
    alsMandant(12);
    ASSERT_EQ(sichtbar().size(), 2);
    const QString eintragA = form->tvFehler->topLevelItem(0)->text(0), eintragB = form->tvFehler->topLevelItem(1)->text(0);
    form->tvFehler->setCurrentItem(form->tvFehler->topLevelItem(0));
    jkeBuchstabe(form, Qt::Key_I, QStringLiteral("i"));
    EXPECT_EQ(datei(), idA + u'\n');

    // The other client ignores nothing yet; what it ignores goes into its own file.
    alsMandant(13);
    EXPECT_EQ(sichtbar(), (QStringList {eintragA, eintragB}));
    EXPECT_EQ(datei(), QStringLiteral("(keine)"));
    form->tvFehler->setCurrentItem(form->tvFehler->topLevelItem(1));
    jkeBuchstabe(form, Qt::Key_I, QStringLiteral("i"));
    EXPECT_EQ(datei(), idB + u'\n');

    // Each client is opened a second time: 12 hid the first entry and sees the second, 13 the
    // other way round.
    alsMandant(12);
    EXPECT_EQ(datei(), idA + u'\n') << "the first client's file is untouched";
    EXPECT_EQ(sichtbar(), QStringList {eintragB});
    alsMandant(13);
    EXPECT_EQ(sichtbar(), QStringList {eintragA});
}

} // namespace
