// The result window of the journal check on a real form: the entries with findings and their
// findings as nodes, Enter checks the chosen entry again, Escape closes.

#include "SaldenNeuFixture.h"

#include "app/settlement/FJournalKorrekturErgebnis.h"

#include "base/forms/Application.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

namespace {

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
    void TearDown() override
    {
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SaldenNeuFixture::TearDown();
    }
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
    zeileBuchen(bank, erloes, "5", datum(2024, 3, 1));
    const auto a = zeileBuchen(bank, erloes, "10", datum(2024, 3, 2));
    const auto b = zeileBuchen(bank, erloes, "20", datum(2024, 3, 3));
    beschaedigen<TBaseKontoBewegung>(a.second, [](TBaseKontoBewegung& r) { r.fMwst_Hausf_ID = 2; });
    beschaedigen<TBaseKontoBewegung>(b.first, [](TBaseKontoBewegung& r) {
        r.fMwst_Bereich_ID = 1;
        r.fUVA_Konto_ID = 1;
    });

    form = JournalPruefen(false);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Journalüberprüfung"));
    QTreeWidget* baum = form->tvFehler;
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    EXPECT_TRUE(baum->topLevelItem(0)->text(0).contains(QStringLiteral("02.03.2024"))) << baum->topLevelItem(0)->text(0).toStdString();
    ASSERT_EQ(baum->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(baum->topLevelItem(0)->child(0)->text(0), QStringLiteral("1 4000 Hausfinanzamt nicht Leer trotz nicht steuerbarer Buchung!"));
    EXPECT_EQ(baum->topLevelItem(1)->childCount(), 2);

    // Mended in the meantime: checked again, the entry shows no findings any more.
    beschaedigen<TBaseKontoBewegung>(b.first, [](TBaseKontoBewegung& r) { r.fMwst_Bereich_ID = 0; });
    jkeAktivieren();
    baum->setFocus();
    baum->setCurrentItem(baum->topLevelItem(1)->child(1));
    jkeTaste(form, Qt::Key_Return);
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    ASSERT_EQ(baum->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(baum->topLevelItem(1)->child(0)->text(0), QStringLiteral("1 2800 UVA_Konto nicht Leer trotz nicht steuerbarer Buchung!"));

    jkeTaste(form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!form || !form->isVisible());
}

} // namespace
