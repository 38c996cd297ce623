// Showing the booking dialog for a trust cash-book user (KassaB.ini in the program folder) and
// giving the presets back after a corrected voucher, refusing to close or to change the fiscal
// year over an open split, and the profit-or-loss command of the extras menu.

#include "app/booking/FBuchungszeilenLoeschen.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/utils/IniFiles.h"
#include "tests/Zahlen.h"

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

// Drives the booking dialog with typed keys, clicks and triggered menu actions, then checks its
// fields, the focus and the stored records. Presets are written to ini files before oeffnen(), so
// the dialog finds them when it opens. Message boxes and modal windows are announced to
// ui.services before the action that raises them; Pending() at 0 shows that they all came.
// buchenDBestand() gives record counts that can be compared as a whole, which proves that a
// refused or merely typed voucher stored nothing. The one helper defined here tells whether a
// preset has locked a field.
class BuchenDBefehle : public BuchenDProgOrdner {
protected:
    // Both signs must hold: Tab no longer stops at the field and its base colour is the grey 160.
    // A field showing only one of them counts as not fixed, so EXPECT_FALSE on this helper passes
    // as soon as either sign is gone.
    static bool befehleFixiert(const QWidget* w)
    {
        return !(w->focusPolicy() & Qt::TabFocus) && w->palette().color(QPalette::Base) == QColor(160, 160, 160);
    }
};

TEST_F(BuchenDBefehle, ATrustCashBookUserStartsWithTodayAndThePresetTypeFixedAndTheCounterOn)
{
    // The section name has to be the user the tests work as, BUCHHALTER; a section for another
    // name has no effect, as the test with KASSIER shows. FormularAUS is left out on purpose of
    // the check below, where it comes out as 1.
    kassaB(QStringLiteral("BUCHHALTER"), {{"Aktiv", "J"}, {"DatumFix", "J"}, {"Belegart", "1"},
                                          {"Bankkonten", "2800,2900"}, {"EAVorschlag", "E"}, {"FormularEIN", "3"}});
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Today lies outside the fiscal year of the test client: the date's own warning.
    ui.services.ExpectMessage(QStringLiteral("Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!"), mrOk);
    oeffnen();
    EXPECT_TRUE(dialog->TreuhandKassaUser);
    // The dialog keeps the account list with a closing comma: "2800,2900" in the ini becomes
    // "2800,2900,". With no entry at all only the comma remains.
    EXPECT_EQ(dialog->TreuhandKassaBankkonten, QStringLiteral("2800,2900,"));
    EXPECT_EQ(dialog->TreuhandKassaEAVorschlag, QStringLiteral("E"));
    EXPECT_EQ(dialog->TreuhandKassaFormularEIN, 3);
    EXPECT_EQ(dialog->TreuhandKassaFormularAUS, 1);
    // Run after opening and again after the reset, so both ways must end in the same state.
    // ChangeLevel() at clEmpty matters most: a date and type filled in by presets must not count
    // as a voucher already begun.
    auto pruefen = [&] {
        EXPECT_EQ(dialog->edBelegdatum->displayText(), heute);
        EXPECT_TRUE(befehleFixiert(dialog->edBelegdatum));
        EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("1"));
        EXPECT_TRUE(befehleFixiert(dialog->edBelegart));
        EXPECT_TRUE(dialog->miBelegZaehler->isChecked());
        EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    };
    pruefen();
    // A reset clears fixings and counter first: the preset turns them on again.
    ui.services.ExpectMessage(QStringLiteral("Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!"), mrOk);
    QTest::mouseClick(dialog->nbReset, Qt::LeftButton);
    pruefen();
}

TEST_F(BuchenDBefehle, ACorrectedVoucherGivesTheTrustCashBookUserThePresetsBack)
{
    // DatumFix is missing here, so only the type is fixed and today's date can still be
    // overwritten with a day inside the fiscal year.
    kassaB(QStringLiteral("BUCHHALTER"), {{"Aktiv", "J"}, {"Belegart", "1"}});
    // Today lies outside the fiscal year of the test client: the date's own warning.
    const QString warnung = QStringLiteral("Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!");
    ui.services.ExpectMessage(warnung, mrOk);
    oeffnen();
    ASSERT_TRUE(dialog->TreuhandKassaUser);
    buchenDUeberschreiben(dialog, dialog->edBelegdatum, QStringLiteral("15032024"));
    // Presses Enter until the debit field has the focus, because the fields in between depend on
    // the presets. The limit of six keeps a changed entry order from looping without end; the
    // assertion after it then reports the failure.
    for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edSoll; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    for (const char* f : {"2800", "4000", "120"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    for (int i = 0; i < 3 && QApplication::focusWidget() != dialog->edText; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    buchenDTippen(dialog, QStringLiteral("Kassa"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(buchenDBestand().zeilen, 1);

    // Taken back for correction: the fixed type and the counter are released.
    QTreeWidget* lv = dialog->lvJournal;
    // Queued before the key press, since Enter on the selected row raises the question at once.
    // Answered with mrYes, the stored voucher is removed and its data go back into the entry
    // fields.
    ui.services.ExpectMessage(
        QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\nBuchung korrigieren?"),
        mrYes);
    QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->topLevelItem(0)).center());
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_TRUE(dialog->IstKorrektur());
    EXPECT_FALSE(befehleFixiert(dialog->edBelegart));
    EXPECT_FALSE(dialog->miBelegZaehler->isChecked());

    // Saved, the voucher is done and the presets stand again.
    ui.services.ExpectMessage(warnung, mrOk);
    // Enter saves from the text field, so the click goes there directly instead of walking through
    // the other fields. The date warning is expected once more because finishing the correction
    // puts today's date back.
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->IstKorrektur());
    // Still one line: the corrected voucher takes the place of the one removed when the correction
    // began, it is not added to it.
    EXPECT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(dialog->edBelegdatum->displayText(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("1"));
    EXPECT_TRUE(befehleFixiert(dialog->edBelegart));
    EXPECT_TRUE(dialog->miBelegZaehler->isChecked());
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
}

TEST_F(BuchenDBefehle, AUserWithoutASectionIsANormalUser)
{
    // The section is complete but belongs to KASSIER. None of its values may reach the dialog, so
    // the checks below look for the plain defaults: no fixed date, no type, the counter off and
    // the form number 1.
    kassaB(QStringLiteral("KASSIER"), {{"Aktiv", "J"}, {"DatumFix", "J"}, {"Belegart", "1"}});
    oeffnen();
    EXPECT_FALSE(dialog->TreuhandKassaUser);
    EXPECT_EQ(dialog->TreuhandKassaBankkonten, QStringLiteral(","));
    EXPECT_EQ(dialog->TreuhandKassaFormularEIN, 1);
    // Without a fixed date the field opens with month and year filled in and the day still to be
    // typed, which is why the focus starts there.
    EXPECT_EQ(dialog->edBelegdatum->displayText(), QStringLiteral("__.01.2024"));
    EXPECT_TRUE(dialog->edBelegdatum->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(dialog->edBelegart->text().isEmpty());
    EXPECT_FALSE(dialog->miBelegZaehler->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
}

TEST_F(BuchenDBefehle, TheFiscalYearStaysWhileASplitIsOpen)
{
    oeffnen();
    for (const char* f : {"15032024", "1", "S1"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // F2 turns on split entry for the voucher typed so far. The account, amount and text that
    // follow make its first line, 300 on one side only, so the split stays open until a counter
    // line balances it.
    buchenDTaste(dialog, Qt::Key_F2);
    for (const char* f : {"2800", "300", "Aufteilung"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ui.services.ExpectMessage(QStringLiteral("Korrektur bzw. Splitt zuerst beenden!"), mrOk);
    // The call does more than return a value: when it refuses, it also tells the user why. The
    // message therefore has to be queued first, while the permitted call further down expects
    // none.
    EXPECT_FALSE(dialog->BJWechselErlaubt());

    // Finished, the switch is allowed and resets the dialog.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    for (const char* f : {"", "4000"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // No figure is typed for the amount. That the split is closed afterwards shows that the line
    // took the 300 still open from the first one.
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    buchenDTippen(dialog, QStringLiteral("Rest"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->SplitEroeffnet());
    // Compared with a plain voucher, {1, 1, 2, 2, 0}, only the second count is higher, because the
    // split was stored in two lines.
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 2, 2, 2, 0}));
    EXPECT_TRUE(dialog->BJWechselErlaubt());
    // Called after BJWechselErlaubt() has agreed; the dialog then drops its entry state and leaves
    // split mode.
    dialog->BJGewechselt();
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_TRUE(dialog->NoSplit());
}

TEST_F(BuchenDBefehle, ProfitOrLossIsTheSumOfTheBalanceSheetAccounts)
{
    oeffnen();
    EXPECT_EQ(dialog->nbExtras->text(), QStringLiteral("E&xtras"));
    EXPECT_TRUE(dialog->pmExtras->actions().contains(dialog->miBilanzsumme));
    tippen({"15032024", "1", "R1", "2800", "4000", "100", "Einnahme"});
    ui.services.ExpectMessage(QStringLiteral("Gewinn: ") + qktest::Zahl("100.00") + QStringLiteral(" EUR"), mrOk);
    dialog->miBilanzsumme->trigger();

    // The second voucher uses the same accounts with a negative amount, so the total becomes 100 -
    // 250 = -150. The sign chooses the word "Verlust", and the amount is shown as 150.00 without a
    // minus.
    tippen({"16032024", "1", "R2", "2800", "4000", "-250", "Ausgabe"});
    ui.services.ExpectMessage(QStringLiteral("Verlust: ") + qktest::Zahl("150.00") + QStringLiteral(" EUR"), mrOk);
    dialog->miBilanzsumme->trigger();
}

TEST_F(BuchenDBefehle, TheOneKeyRebookingMovesTheVoucherOntoTheVendorKeepingTheVatNation)
{
    {
        // The ini object lives only inside this block, so it is gone before oeffnen() is called
        // and the dialog looks for the rebooking type and the vendor.
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QStringLiteral("Umbuchung"), QStringLiteral("Belegart"), QStringLiteral("2"));
        ini->WriteString(QStringLiteral("Umbuchung"), QStringLiteral("Lieferant"), QStringLiteral("3390"));
    }
    // The vendor named in the ini needs an account in the test client, and the customer gets a VAT
    // nation, which the command looks for on the debit side.
    konto("3390");
    const int32_t nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("D")); })->fID;
    buchenDKundeAendern([&](TBaseKunde& ku) { ku.fMwst_Nation_ID = nation; });
    oeffnen();
    ASSERT_TRUE(dialog->miAsiUmbuchung->isVisible());
    EXPECT_EQ(dialog->miAsiUmbuchung->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
    for (const char* f : {"15032024", "1", "R1", "2800", "4000", "120", ""}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // A debit side without a VAT nation: nothing changes.
    buchenDStrg(dialog, Qt::Key_U);
    EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("4000"));

    buchenDUeberschreiben(dialog, dialog->edSoll, QStringLiteral("20001"));
    buchenDTaste(dialog, Qt::Key_Return);
    buchenDUeberschreiben(dialog, dialog->edText, QStringLiteral("Miete"));
    buchenDStrg(dialog, Qt::Key_U);
    // Type 2 and vendor 3390 come from the ini. The customer's number moves in front of the text,
    // "Miete" becoming "20001 Miete", and the emptied debit side gets the focus for the new
    // account.
    EXPECT_EQ(dialog->edBelegart->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("3390"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("20001 Miete"));
    EXPECT_EQ(dialog->edSoll->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // The nation came from customer 20001, whose account has just left the debit side; it must
    // survive on the credit side.
    EXPECT_EQ(int32_t(dialog->HabenBewegung()->fMwst_Nation_ID), nation);
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);
}

TEST_F(BuchenDBefehle, WithoutARebookingTypeTheCommandIsHidden)
{
    oeffnen();
    EXPECT_FALSE(dialog->miAsiUmbuchung->isVisible());
    // Disabled as well as hidden, so Ctrl+U cannot start the command either.
    EXPECT_FALSE(dialog->miAsiUmbuchung->isEnabled());
}

TEST_F(BuchenDBefehle, TabPassesTheFocusTrapOnlyEnterSaves)
{
    oeffnen();
    for (const char* f : {"15032024", "1", "R1", "2800", "4000", "120"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    buchenDTippen(dialog, QStringLiteral("Miete"));
    // Tab moves from the text to the button without booking, and Shift+Tab comes back in the same
    // way; the counts stay at zero both times. Only the Enter in the text field below stores the
    // voucher.
    buchenDTasteMit(dialog, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->nbOk);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    buchenDTasteMit(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edText);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 2, 2, 0}));
}

TEST_F(BuchenDBefehle, RemovingEnteredLinesWaitsForTheVoucherBeingTyped)
{
    oeffnen();
    tippen({"15032024", "1", "R1", "2800", "4000", "120", "Miete"});
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    EXPECT_TRUE(dialog->pmExtras->actions().contains(dialog->miBuchungszeilenLoeschen));

    // Something typed, or split entry on: refused with what to do first.
    buchenDTippen(dialog, QStringLiteral("16"));
    // Two typed digits of a date are already a begun voucher. The reset after the refusal clears
    // them, so that the next refusal can only come from split entry.
    ui.services.ExpectMessage(QStringLiteral("Bitte begonnene Buchung zuerst speichern oder abbrechen!"), mrOk);
    dialog->miBuchungszeilenLoeschen->trigger();
    dialog->nbResetClick(false);
    for (const char* f : {"15032024", "1", "R2"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    buchenDTaste(dialog, Qt::Key_F2);
    // No split line has been stored yet; split mode alone is enough to refuse, and with a
    // different message from the one for a begun voucher.
    ui.services.ExpectMessage(QStringLiteral("Laufende Korrektur/Splitt erst abschließen, (oder abbrechen)!"), mrOk);
    dialog->miBuchungszeilenLoeschen->trigger();
    dialog->nbResetClick(false);
    EXPECT_EQ(buchenDBestand().koepfe, 1);

    // Nothing entered: the user's lines are offered for removal, and the list follows.
    ui.services.ExpectModal(QStringLiteral("fmBuchungszeilenLoeschen"), [&](TFormBase* form) {
        // The cast relies on the announced window name. The two messages are queued inside the
        // handler because they appear during the click on the delete button, while the window is
        // still open.
        auto* f = static_cast<TfmBuchungszeilenLoeschen*>(form);
        EXPECT_EQ(f->edUser->text(), QStringLiteral("BUCHHALTER"));
        ui.services.ExpectMessage(QStringLiteral("des Benutzers: BUCHHALTER löschen?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("Es wurden 1 Buchungsvorgänge gelöscht. (0 nicht)"), mrOk);
        QTest::mouseClick(f->nbLoeschen, Qt::LeftButton);
    });
    dialog->miBuchungszeilenLoeschen->trigger();
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 0);
}

// "FS" lets the dialog's window take the whole screen, and gives it its own size back; the entry
// goes on where it was.
TEST_F(BuchenDBefehle, FsTakesTheWholeScreenAndGivesTheSizeBack)
{
    oeffnen();
    ASSERT_NE(dialog->cbFullScreen, nullptr);
    ASSERT_TRUE(dialog->cbFullScreen->isVisible());
    EXPECT_EQ(dialog->cbFullScreen->text(), QStringLiteral("FS"));
    QWidget* fenster = dialog->FrameWidget();
    // The full-screen state belongs to a window, so the checks below make sense only if the dialog
    // is its own frame and not embedded in another.
    ASSERT_EQ(fenster, dialog.data()) << "the dialog is a window of its own";
    EXPECT_FALSE(fenster->windowState() & Qt::WindowFullScreen);
    QTest::mouseClick(dialog->cbFullScreen, Qt::LeftButton);
    EXPECT_TRUE(dialog->cbFullScreen->isChecked());
    EXPECT_TRUE(fenster->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum) << "the box does not take the focus from the entry";
    QTest::mouseClick(dialog->cbFullScreen, Qt::LeftButton);
    EXPECT_FALSE(fenster->windowState() & Qt::WindowFullScreen);
}
