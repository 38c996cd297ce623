// The voucher fields of the booking dialog: the highest document number of a type, and the
// extras menu's removal item that only works on the user's own list.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>

// Drives the open booking dialog with real key events and reads the results back from its fields,
// its extras menu and the stored movements. Each test writes its master data and earlier vouchers
// first, then calls oeffnen(), then types on the focused widget, leaving a field with Enter. Focus
// therefore decides where text lands, and some tests assert it before typing on. The vouchers
// typed and stored here go through the same client database that the checks walk afterwards.
class BuchenDFelder : public BuchenD {
protected:
    // Returns the record id that kopfGespeichert() needs, while the tests type the code into the
    // dialog. The name is padded to two digits: code 8 gives "H08".
    int32_t felderBelegart(int code)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([code](TBaseBelegart& r) {
            r.fCode = code;
            r.SBezeichnung(QStringLiteral("H%1").arg(code, 2, 10, QLatin1Char('0')));
        })->fID;
    }
};

TEST_F(BuchenDFelder, TheHighestNumberSkipsPastTheLastStoredOne)
{
    const int32_t art = felderBelegart(8);
    // The last stored voucher carries a lower number than an earlier one.
    kopfGespeichert(art, tag(2024, 3, 10), QStringLiteral("9"));
    // Stored second and dated a day later, so "last" and "highest" differ: 9 leads to 10, 4 leads
    // to 5.
    kopfGespeichert(art, tag(2024, 3, 11), QStringLiteral("4"));
    oeffnen();
    for (const char* t : {"15032024", "8"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegnummer);
    // A number already typed must give way to the shortcut and must not count as the highest,
    // which would give 78.
    buchenDTippen(dialog, QStringLiteral("77"));
    buchenDKurzwahl(dialog, Qt::Key_H);
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("10"));
    // The counter's proposal follows the last stored voucher instead.
    buchenDKurzwahl(dialog, Qt::Key_Z);
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("5"));
}

TEST_F(BuchenDFelder, AHighestNumberOfATypeWithoutVouchersIsOne)
{
    felderBelegart(8);
    const int32_t andere = felderBelegart(9);
    // Stored under the other type only; a search that ignored the type would propose 31 instead of
    // 1.
    kopfGespeichert(andere, tag(2024, 3, 10), QStringLiteral("30"));
    oeffnen();
    for (const char* t : {"15032024", "8"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    buchenDKurzwahl(dialog, Qt::Key_H);
    EXPECT_EQ(dialog->edBelegnummer->text(), QStringLiteral("1"));
}

TEST_F(BuchenDFelder, RemovingLinesIsOfferedOnlyOverTheUsersOwnList)
{
    oeffnen();
    // The item's state is read while the menu is really open, and the menu is closed again so that
    // the next call opens it afresh.
    const auto angeboten = [&] {
        dialog->pmExtras->popup(dialog->nbExtras->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        const bool an = dialog->miBuchungszeilenLoeschen->isEnabled();
        dialog->pmExtras->close();
        QApplication::processEvents();
        return an;
    };
    EXPECT_TRUE(angeboten());
    dialog->cbAlleBenutzerBuchungen->setEnabled(true);
    dialog->cbAlleBenutzerBuchungen->setChecked(true);
    EXPECT_FALSE(angeboten());
    // Switching back shows that the block is lifted again with the box.
    dialog->cbAlleBenutzerBuchungen->setChecked(false);
    EXPECT_TRUE(angeboten());
}

// The goods group on a type that books with one: its code stands in the field, its vendor posting
// account fills a general-ledger debit side, and the line's movements keep the group.
TEST_F(BuchenDFelder, AGoodsGroupFillsTheGeneralLedgerDebitSideAndStaysWithTheMovements)
{
    const int32_t wareneinsatz = kontoVon(sachkonto("5000", saAufwand));
    const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) {
                               g.fCode = 12;
                               g.fBuchKontoLI_ID = wareneinsatz;
                           })->fID;
    // The type is changed before oeffnen(), so the dialog meets it with the group switched on.
    gebucht([&] {
        TBaseBelegart a;
        a.SetKeyID(rechnungArt);
        a.GetPB()->Curr();
        a.fMit_Warengruppe = true;
        a.fSoll_Kontoartfilter = true;
        a.SSoll_Kontoart_Nr(kaSachkonto);
        a.GetPB()->Update();
    });
    oeffnen();
    EXPECT_FALSE(dialog->edWarengruppe->isVisible());
    for (const char* t : {"15032024", "1", "W1"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->edWarengruppe->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), dialog->edWarengruppe);
    // An unknown group is not kept.
    buchenDTippen(dialog, QStringLiteral("99"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edWarengruppe->text(), QString());
    EXPECT_EQ(dialog->edSoll->text(), QString());
    // Enter has left the field, so a click brings the focus back for the second try.
    QTest::mouseClick(dialog->edWarengruppe, Qt::LeftButton);
    buchenDTippen(dialog, QStringLiteral("12"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edWarengruppe->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("5000"));
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    // The empty last entry is a spare Enter. The loop stops once a line is stored, so no further
    // key reaches the next voucher.
    for (const char* t : {"2800", "50", "Ware", ""}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
        if (buchenDBestand().zeilen == 1)
            break;
    }
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next(), ++n)
        EXPECT_EQ(int32_t(m.fWarengruppe_ID), gruppe);
    // Without the count, an empty table would pass the loop above. One line gives two movements,
    // debit 5000 and credit 2800.
    EXPECT_EQ(n, 2);

    // Taken back for correction, the line shows its group again and is stored with it again.
    ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) "
                                             "gelöscht!\r\nBuchung korrigieren?"),
                              mrYes);
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
    // The question comes up during trigger(), so its answer has to be registered beforehand.
    dialog->miKorrigiereZeile->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->IstKorrektur());
    EXPECT_EQ(dialog->edWarengruppe->text(), QStringLiteral("12"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    // Enter on the unchanged text stores the line again and ends the correction.
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    n = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next(), ++n)
        EXPECT_EQ(int32_t(m.fWarengruppe_ID), gruppe);
    // Still two: had the old movements stayed beside the new ones, the walk would count four.
    EXPECT_EQ(n, 2);
}
