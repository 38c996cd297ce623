// The journal-line browse: one row per line with its voucher's data, the accounts of both sides and
// the amounts; one instance at a time.

#include "app/booking/FJournalZeilenB.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// Books two vouchers through the posting fixture, opens the browse window and compares the cells
// of its two rows with what was booked. The window is reached through static calls: Oeffnen hands
// it out, Instanz tells whether one exists. TearDown deletes a window still open before the
// database fixture goes down.
class JournalZeilenBTest : public OPUtilsFixture {
protected:
    void TearDown() override
    {
        // Covers a test that stopped at a failed ASSERT with the window still open; after a normal
        // run Instanz is null and the delete does nothing.
        delete TfmJournalZeilenB::Instanz();
        // processEvents does not deliver deferred deletes, so they are flushed here while the
        // fixture's data still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OPUtilsFixture::TearDown();
    }

    static QStringList zeile(TfmJournalZeilenB* b, int i)
    {
        QStringList r;
        for (int c = 0; c < 9; ++c)
            r << b->lvData->Item(i)->text(c);
        return r;
    }
};

TEST_F(JournalZeilenBTest, EachLineShowsItsVoucherAccountsAndAmounts)
{
    const int32_t kunde = kundeKto;
    belegBuchen(rechnungArt, "R5", datum(2024, 3, 5), 0, {{kunde, erloes, "150"}});
    belegBuchen(zahlungArt, "B7", datum(2024, 3, 9), 0, {{bank, kunde, "40.5"}});
    TfmJournalZeilenB* b = TfmJournalZeilenB::Oeffnen();
    ASSERT_NE(b, nullptr);
    QApplication::setActiveWindow(b);
    b->lvData->setFocus();
    // The key goes to whichever widget has the focus, which is why the window is activated and the
    // list focused first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("JournalZeilen"));
    QStringList spalten;
    for (int c = 0; c < 9; ++c)
        spalten << b->lvData->headerItem()->text(c);
    EXPECT_EQ(spalten, QStringList({"Belegdatum", "Belegart", "BelegNr", "Soll Kto", "Haben Kt", "Netto", "Mwst", "Brutto", "Text"}));
    ASSERT_EQ(b->lvData->ItemCount(), 2);
    const QStringList r1 = zeile(b, 0);
    EXPECT_EQ(r1.mid(0, 5), QStringList({"05.03.2024", "AR", "R5", "20001", "4000"}));
    EXPECT_EQ(r1[7], BetragString(C("150")));
    const QStringList r2 = zeile(b, 1);
    EXPECT_EQ(r2.mid(0, 5), QStringList({"09.03.2024", "BA", "B7", "2800", "20001"}));
    EXPECT_EQ(r2[7], BetragString(C("40.5")));
    EXPECT_EQ(b->lvData->headerItem()->textAlignment(7) & Qt::AlignRight, Qt::AlignRight);

    // A second opening brings the same window; closing it frees the slot.
    EXPECT_EQ(TfmJournalZeilenB::Oeffnen(), b);
    delete b;
    EXPECT_EQ(TfmJournalZeilenB::Instanz(), nullptr);
}

} // namespace
