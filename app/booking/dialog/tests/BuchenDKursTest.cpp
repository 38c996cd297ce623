// The exchange rate of a booking typed into the dialog: which rate of the booking's currency
// applies (buying for customers and output tax, selling otherwise; a dated rate before the
// currency's own), when a changed situation takes a new rate, and tax-only lines. Also the two
// small modal dialogs of the rate entry and the scrolling question, answered with keys.

#include "app/booking/dialog/FBuchenDKursEingabe.h"
#include "app/booking/dialog/FScrollMsgBox.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/controls/CCtrls.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <QtWidgets/QPlainTextEdit>

// Drives the booking dialog with keys and clicks and compares what it then reports: the text that
// identifies the rate situation, the rate, its date, the focus and the stored amounts. The helpers
// form a sequence: kursKonto() and kursAb() write accounts and dated rates, oeffnen() shows the
// dialog, kursBeleg() fills a fresh voucher up to the amount, and kursKonten() then swaps only its
// two accounts. Wherever a test opens the dialog, its records are written first. The two modal
// forms need no booking dialog: their answers are registered in advance, and kursFensterAktiv()
// gives them the focus before keys are sent.
class BuchenDKurs : public BuchenD {
protected:
    // A balance-sheet account kept in the currency weh; returns its account row.
    int32_t kursKonto(const char* nr, int32_t weh)
    {
        // Two ids are in play: sach is the key of the ledger record that holds the currency, while
        // the id returned is the account row that movements refer to through fKonto_ID.
        const int32_t sach = sachkonto(nr);
        gebucht([&] {
            TBaseSachkonto sk;
            sk.SetKeyID(sach);
            sk.GetPB()->Curr();
            sk.fWaehrung_1_ID = weh;
            sk.GetPB()->Update();
        });
        return kontoVon(sach);
    }
    int32_t kursAb(int32_t weh, TDateTime ab, double ankauf, double verkauf)
    {
        // Returns the id of the new record, not the rate, because the dialog appends that id to
        // its situation text and the tests have to build the same text.
        return qktest::MandantTestDb::Insert<TBaseWaehrungKurs>([&](TBaseWaehrungKurs& r) {
                   r.fWaehrung_ID = weh;
                   r.SAb_Datum(ab);
                   r.fAnkaufskurs = ankauf;
                   r.fVerkaufskurs = verkauf;
               })->fID;
    }
    // Date, type and number, then both accounts, each left with Enter.
    void kursBeleg(const char* datum, const char* soll, const char* haben)
    {
        // The typed keys go wherever the focus is, so this must start in the date field of an
        // untouched voucher. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        for (const char* f : {datum, "1", "K1", soll, haben}) {
            buchenDTippen(dialog, QString::fromLatin1(f));
            buchenDTaste(dialog, Qt::Key_Return);
        }
    }
    // Other accounts for the voucher being typed.
    void kursKonten(const char* soll, const char* haben)
    {
        // Enter after the debit account moves the focus to the credit field. That field still
        // holds the old account, so its content is selected first and the typing replaces it.
        buchenDUeberschreiben(dialog, dialog->edSoll, QString::fromLatin1(soll));
        buchenDTaste(dialog, Qt::Key_Return);
        buchenDStrg(dialog, Qt::Key_A);
        buchenDTippen(dialog, QString::fromLatin1(haben));
        buchenDTaste(dialog, Qt::Key_Return);
    }
};

TEST_F(BuchenDKurs, TheRateFollowsTheSideTheKindOfAccountAndTheDate)
{
    kursKonto("2900", usd);
    const int32_t chf = waehrung("CHF", false, 0.0);
    kursKonto("2950", chf);
    // The own rates 1.1 and 1.3 and the dated ones 1.5 and 1.6 are four different values, so a
    // result shows both which side of the rate was taken and which record it came from.
    kursSaetze(usd, 1.1, 1.3);
    const int32_t maerz = kursAb(usd, tag(2024, 3, 1), 1.5, 1.6);
    buchenDKundeAendern([&](TBaseKunde& ku) { ku.fWaehrung_1_ID = usd; });
    oeffnen();
    kursBeleg("15032024", "2800", "4000");

    struct Fall {
        const char* datum;
        const char* soll;
        const char* haben;
        // Handed to KursErmitteln() and matters where a currency has no rate record: for CHF the
        // rate is -1 with true and 1.25 with false, while the call returns true both times.
        bool ohneKursDefault;
        bool ergebnis;
        // The situation text: "*" where no rate is needed, otherwise a prefix, the currency code
        // and, only if a dated rate applies, the id of its record. Without that id the currency's
        // own rate was used.
        QString text;
        double kurs;
    };
    const QString m = QString::number(maerz);
    const Fall faelle[] = {
        // A fixed-euro currency needs no rate.
        {"15.03.2024", "2800", "4000", false, false, QStringLiteral("*"), 0},
        // A G/L side without VAT: selling rate, the dated one of the day with its record.
        {"15.03.2024", "2900", "4000", false, true, QStringLiteral("HS0USD") + m, 1.6},
        {"15.02.2024", "2900", "4000", false, true, QStringLiteral("HS0USD"), 1.3},
        // A customer decides as debit side: buying rate.
        {"15.03.2024", "20001", "4000", false, true, QStringLiteral("S0USD") + m, 1.5},
        {"15.02.2024", "20001", "4000", false, true, QStringLiteral("S0USD"), 1.1},
        // Without any rate record: none, or the currency's own rate.
        {"15.03.2024", "2950", "4000", true, true, QStringLiteral("HS0CHF"), -1},
        {"15.03.2024", "2950", "4000", false, true, QStringLiteral("HS0CHF"), 1.25},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.soll) + " " + f.datum);
        // The date is set directly, without typing. The March record starts on 1 March, so 15.03.
        // finds it and 15.02. falls back to the currency's own rate.
        dialog->edBelegdatum->setText(QString::fromLatin1(f.datum));
        kursKonten(f.soll, f.haben);
        QString text;
        double kurs = 0;
        EXPECT_EQ(dialog->KursErmitteln(text, kurs, f.ohneKursDefault), f.ergebnis);
        EXPECT_EQ(text, f.text);
        EXPECT_DOUBLE_EQ(kurs, f.kurs);
    }
}

// A booking in a foreign currency taken back for correction comes back with its amount in that
// currency and at its rate; saved unchanged, it books the same amounts again.
TEST_F(BuchenDKurs, ACorrectedForeignCurrencyBookingKeepsItsForeignAmount)
{
    const int32_t dollarKonto = kursKonto("2900", usd);
    kursAb(usd, tag(2024, 3, 1), 1.5, 1.6);
    oeffnen();
    kursBeleg("15032024", "2900", "4000");
    ASSERT_NE(dialog->Fremdwaehrung(), nullptr);
    // With a foreign currency the entry goes on in the second gross line. The 160 typed there is
    // what is later found in fNetto_KB_Fremd.
    ASSERT_EQ(QApplication::focusWidget(), TfmBuchenD::ZweiteZeile(dialog->beBrutto));
    for (const char* t : {"160", "Dollar"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    // Reads the table afresh on each call and returns both amounts of the first movement on the
    // dollar account, or two zeros if there is none.
    const auto gespeichert = [&] {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == dollarKonto)
                return std::make_pair(Currency(m.fNetto_KB), Currency(m.fNetto_KB_Fremd));
        return std::make_pair(Currency(), Currency());
    };
    const auto vorher = gespeichert();
    // A zero here would mean that no movement was found, and the comparison at the end could then
    // hold between two empty results.
    ASSERT_NE(vorher.first, Currency());
    EXPECT_EQ(vorher.second, C("160"));

    // Stops the test if the correction did not start. Otherwise the loop below would not run at
    // all and the unchanged booking would look like a successful correction.
    ASSERT_NO_FATAL_FAILURE(ersteZeileKorrigieren());
    ASSERT_NE(dialog->Fremdwaehrung(), nullptr);
    EXPECT_EQ(dialog->beBrutto->Betrag().InternBetragF(), C("160"));
    EXPECT_EQ(dialog->beBrutto->Betrag().InternBetragPri(), vorher.first);
    // Enter is pressed until the correction has been saved, ten times at most, so a dialog that
    // stays in correction fails at the next check instead of hanging the test.
    for (int i = 0; i < 10 && dialog->IstKorrektur(); ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_FALSE(dialog->IstKorrektur());
    // Still one line: the corrected booking takes the place of the old one and is not added to it.
    ASSERT_EQ(buchenDBestand().zeilen, 1);
    EXPECT_EQ(gespeichert(), vorher);
}

TEST_F(BuchenDKurs, ANewRateRecordOfTheSameValueIsTakenWhenTheDateChanges)
{
    kursKonto("2900", usd);
    // Both records carry the same rates, so only the id in the situation text can tell them apart:
    // 5 March gives the first, 15 March the second.
    const int32_t erster = kursAb(usd, tag(2024, 3, 1), 1.5, 1.6);
    const int32_t zweiter = kursAb(usd, tag(2024, 3, 10), 1.5, 1.6);
    oeffnen();
    kursBeleg("05032024", "2900", "4000");
    EXPECT_EQ(dialog->WAEHCmp, QStringLiteral("HS0USD") + QString::number(erster));
    EXPECT_DOUBLE_EQ(dialog->BuchungsKurs(), 1.6);
    EXPECT_EQ(dialog->BuchungsKursDatum(), tag(2024, 3, 5));

    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDDatumTippen(dialog, QStringLiteral("15032024"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->WAEHCmp, QStringLiteral("HS0USD") + QString::number(zweiter));
    EXPECT_DOUBLE_EQ(dialog->BuchungsKurs(), 1.6);
    EXPECT_EQ(dialog->BuchungsKursDatum(), tag(2024, 3, 15));

    // Back to euro: the situation is "*" and the rate stays as it was.
    kursKonten("2800", "4000");
    EXPECT_EQ(dialog->WAEHCmp, QStringLiteral("*"));
    EXPECT_EQ(dialog->BuchungsKursDatum(), tag(2024, 3, 15));
}

// A date whose day was taken out refreshes the rate as well: the currency's own rate stands until
// the day is typed again.
TEST_F(BuchenDKurs, ADateWithoutItsDayTakesTheCurrencysOwnRate)
{
    kursKonto("2900", usd);
    kursSaetze(usd, 1.1, 1.3);
    const int32_t maerz = kursAb(usd, tag(2024, 3, 1), 1.5, 1.6);
    oeffnen();
    kursBeleg("15032024", "2900", "4000");
    ASSERT_EQ(dialog->WAEHCmp, QStringLiteral("HS0USD") + QString::number(maerz));
    ASSERT_DOUBLE_EQ(dialog->BuchungsKurs(), 1.6);

    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Home);
    // From the start of the field, two steps right put the cursor behind the day, and two
    // Backspaces remove its digits. Month and year stay.
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Backspace})
        buchenDTaste(dialog, key);
    ASSERT_EQ(dialog->edBelegdatum->displayText(), QStringLiteral("__.03.2024"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->WAEHCmp, QStringLiteral("HS0USD"));
    EXPECT_DOUBLE_EQ(dialog->BuchungsKurs(), 1.3);
    // An incomplete date gives no day for the rate, so the rate date is empty, although the rate
    // itself is set.
    EXPECT_EQ(dialog->BuchungsKursDatum(), TDateTime());

    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    // Only the day is typed, as month and year are still in the field. 20 March lies after the
    // start of the dated record, so its rate of 1.6 returns.
    buchenDDatumTippen(dialog, QStringLiteral("20"));
    ASSERT_EQ(dialog->edBelegdatum->displayText(), QStringLiteral("20.03.2024"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->WAEHCmp, QStringLiteral("HS0USD") + QString::number(maerz));
    EXPECT_DOUBLE_EQ(dialog->BuchungsKurs(), 1.6);
    EXPECT_EQ(dialog->BuchungsKursDatum(), tag(2024, 3, 20));
}

TEST_F(BuchenDKurs, TaxOnlyAndImportVatLinesAndAnOpenItemCorrectionWithoutVat)
{
    steuerStammdaten();
    const int32_t eustSach = einfuhrSammelkonto("2510", false);
    kontoVon(eustSach);
    const int32_t opKonto = steuerKonto("4100", maVorsteuer, false);
    {
        // steuerKonto() gives the id of the account row, but the open-item flag belongs to the
        // ledger record, which is reached through fSachkonto_ID.
        TBaseKonto k;
        k.SetKeyKonto_ID(opKonto);
        k.GetPB()->Curr();
        gebucht([&] {
            TBaseSachkonto sk;
            sk.SetKeyID(k.fSachkonto_ID);
            sk.GetPB()->Curr();
            sk.fOP_Verwaltung = true;
            sk.GetPB()->Update();
        });
    }
    oeffnen();
    kursBeleg("15032024", "2500", "2800");
    EXPECT_TRUE(dialog->isNurSteuer);
    EXPECT_FALSE(dialog->isEUst);

    kursKonten("2510", "2800");
    EXPECT_TRUE(dialog->isNurSteuer);
    EXPECT_TRUE(dialog->isEUst);

    // Ordinary accounts must clear both flags again, so that nothing remains from the tax accounts
    // typed before.
    kursKonten("4000", "2800");
    EXPECT_FALSE(dialog->isNurSteuer);
    EXPECT_FALSE(dialog->isEUst);

    // The collective account on the credit side makes it a tax-only line as well.
    kursKonten("4000", "2500");
    EXPECT_TRUE(dialog->isNurSteuer);

    // The same open-item ledger account on both sides books no VAT, whatever its rate.
    kursKonten("4100", "2800");
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
    // Registered before the credit account is typed, because the question comes up while that
    // field is being left.
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie eine \"OP-Korrektur\" auf dieses Sachkonto buchen?"), mrYes);
    buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("4100"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog->edMwstP->isEnabled());
    // At 20 percent, 120 gross would split into 100 net and 20 tax. Here the whole 120 has to
    // arrive as net.
    buchenDTippen(dialog, QStringLiteral("120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), Currency());
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("120"));
}

// The modal forms are driven as the user does: keys sent to the active window.
inline void kursFensterAktiv(TFormBase* form)
{
    // QApplication::focusWidget() refers to the active window, so the form must be active before
    // the focus is checked or keys are sent. Activation may need several rounds of events; after
    // 50 the wait ends without reporting a failure.
    form->activateWindow();
    QApplication::setActiveWindow(form);
    for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(BuchenDKurs, TheRatePromptTakesTheTypedRateOrKeepsTheProposal)
{
    // The answer is registered first because KursEingabe() returns only when the form is closed,
    // which the last key in this handler does.
    ui.services.ExpectModal(QStringLiteral("fmKursEingabeD"), [](TFormBase* form) {
        auto* f = qobject_cast<TfmKursEingabeD*>(form);
        ASSERT_NE(f, nullptr);
        kursFensterAktiv(f);
        EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Kurseingabe")));
        EXPECT_EQ(f->lbInfo->text(), QStringLiteral("Für USD am 15.03.2024"));
        EXPECT_EQ(QApplication::focusWidget(), f->edKurs);
        EXPECT_DOUBLE_EQ(f->edKurs->GetAsDouble(), 1.25);
        // Selecting everything makes the typing replace the proposed 1.25. The decimal sign typed
        // is a comma.
        f->edKurs->selectAll();
        buchenDTippen(f, QStringLiteral("1,3456"));
        buchenDTaste(f, Qt::Key_F12);
    });
    // The variable is both proposal and result: it goes in as 1.25 and comes back as 1.3456, which
    // the cancelled rounds below then start from.
    double kurs = 1.25;
    EXPECT_TRUE(KursEingabe(kurs, QStringLiteral("Für USD am 15.03.2024")));
    EXPECT_DOUBLE_EQ(kurs, 1.3456);

    // Escape, and the button, cancel: the proposal stays.
    for (bool knopf : {false, true}) {
        ui.services.ExpectModal(QStringLiteral("fmKursEingabeD"), [knopf](TFormBase* form) {
            auto* f = qobject_cast<TfmKursEingabeD*>(form);
            ASSERT_NE(f, nullptr);
            kursFensterAktiv(f);
            f->edKurs->selectAll();
            // Something different has to be typed before cancelling; with the proposal untouched,
            // a form that wrongly took over its field would go unnoticed.
            buchenDTippen(f, QStringLiteral("9"));
            if (knopf)
                QTest::mouseClick(f->nbCancel, Qt::LeftButton);
            else
                buchenDTaste(f, Qt::Key_Escape);
        });
        EXPECT_FALSE(KursEingabe(kurs, QStringLiteral("Für USD am 15.03.2024")));
        EXPECT_DOUBLE_EQ(kurs, 1.3456);
    }
}

TEST_F(BuchenDKurs, TheScrollingQuestionIsAnsweredWithItsKeysAndButtons)
{
    const QString text = QStringLiteral("Folgende Offene-Posten sind auch in einem Zahlungs- oder Einziehungsvorschlag:\n\nR1\nR2");
    struct Fall {
        int taste; // 0: a button
        // Read only when a button is clicked; for the keys, erwartet alone states the answer.
        bool ja;
        int erwartet;
    };
    const Fall faelle[] = {{Qt::Key_F12, true, mrYes}, {Qt::Key_Escape, false, mrNo}, {0, true, mrYes}, {0, false, mrNo}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.taste);
        // Capturing by reference works because Frage() runs the handler within the same pass of
        // the loop, while f and text still exist.
        ui.services.ExpectModal(QStringLiteral("fmScrollMsgBox"), [&](TFormBase* form) {
            auto* box = qobject_cast<TfmScrollMsgBox*>(form);
            ASSERT_NE(box, nullptr);
            kursFensterAktiv(box);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Frage"));
            EXPECT_EQ(box->lbCaption->text(), QStringLiteral("Soll die Bankautomatik verbucht werden?"));
            EXPECT_EQ(box->edMemo->toPlainText(), text);
            EXPECT_TRUE(box->edMemo->isReadOnly());
            if (f.taste)
                buchenDTaste(box, f.taste);
            else
                QTest::mouseClick(f.ja ? box->nbJa : box->nbNein, Qt::LeftButton);
        });
        EXPECT_EQ(TfmScrollMsgBox::Frage(QStringLiteral("Soll die Bankautomatik verbucht werden?"), text), f.erwartet);
    }
}

TEST_F(BuchenDKurs, TheAmountLabelsNameTheHomeCurrencyLineAndAltJumpsThere)
{
    kursKonto("2900", usd);
    oeffnen();
    kursBeleg("15032024", "2900", "4000");
    struct Fall {
        const char *name, *soll;
        bool fremd;
    } faelle[] = {{"foreign currency", "2900", true}, {"home currency", "2800", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // kursBeleg() has already produced the foreign currency case, so only the second case
        // changes the debit account. The order of the cases therefore matters.
        if (!f.fremd)
            kursKonten(f.soll, "4000");
        ASSERT_EQ(dialog->Fremdwaehrung() != nullptr, f.fremd);
        QLineEdit* erwartet = f.fremd ? TfmBuchenD::ZweiteZeile(dialog->beBrutto) : TfmBuchenD::ErsteZeile(dialog->beBrutto);
        // The shortcut of a label leads to its buddy, so the buddy has to change along with the
        // currency of the voucher.
        EXPECT_EQ(dialog->lbBrutto->buddy(), erwartet);
        EXPECT_EQ(dialog->lbNetto->buddy(),
                  f.fremd ? TfmBuchenD::ZweiteZeile(dialog->beNetto) : TfmBuchenD::ErsteZeile(dialog->beNetto));
        // The focus is first moved away: after the voucher is typed it already stands in the gross
        // line, and Alt+B would seem to work without doing anything.
        dialog->edText->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QWindow* fenster = dialog->windowHandle();
        // The key enters at the window, as from the window system, and not at a chosen widget, so
        // Qt's shortcut handling decides where it leads.
        qt_handleKeyEvent(fenster, QEvent::KeyPress, Qt::Key_B, Qt::AltModifier, QStringLiteral("b"));
        qt_handleKeyEvent(fenster, QEvent::KeyRelease, Qt::Key_B, Qt::AltModifier, QStringLiteral("b"));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), erwartet) << "Alt+B leads to the gross line in the home currency";
    }
}
