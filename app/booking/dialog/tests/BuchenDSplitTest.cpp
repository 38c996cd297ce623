// Split vouchers typed into the booking dialog: F2 (or Ctrl+Alt+S) switches split entry at an
// account field; the first line books the main account, every further line one counter account
// against it with the rest of the balance proposed, and the line that balances ends the voucher.
// An open split is never left half: a failing line goes alone, cancelling removes the voucher.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/masterdata/FBuchenKontoEinst.h"
#include "base/controls/FCustBrowse.h"
#include "base/controls/CCtrls.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include <QtCore/QScopeGuard>
#include "plugins/actions/ActionMgr.h"
#include "tests/Zahlen.h"

class BuchenDSplit : public BuchenD {
protected:
    // A split's first line of 120 on the bank, and the counter line's account 7000 typed: the
    // rest stands proposed.
    void restAuf7000()
    {
        splitErsteZeile("2800", "120");
        QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_Return);
        splitFeld(QStringLiteral("7000"));
    }
    // Each account's balance over the stored movements, debit positive.
    static std::map<int32_t, Currency> kontenSummen()
    {
        std::map<int32_t, Currency> summen;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            summen[int32_t(m.fKonto_ID)] += m.fSollbuchung ? JournalKontoBetrag(m)->LBetragPrimaer() : -JournalKontoBetrag(m)->LBetragPrimaer();
        return summen;
    }
    void splitFeld(const QString& text)
    {
        buchenDTippen(dialog, text);
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // Date, document type and number typed; the focus stands in the debit field.
    void splitKopf()
    {
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        for (const char* f : {"15032024", "1", "S1"})
            splitFeld(QString::fromLatin1(f));
        ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    }
    // The first line: the main account on the credit side, with the voucher's total.
    void splitErsteZeile(const char* haupt, const char* betrag)
    {
        splitKopf();
        buchenDTaste(dialog, Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
        // The field may still show the main account of the voucher before: it is typed over.
        buchenDStrg(dialog, Qt::Key_A);
        splitFeld(QString::fromLatin1(haupt));
        // A foreign main account takes the amount in its own currency, on the second line.
        ASSERT_EQ(QApplication::focusWidget(), dialog->isMitFremdWaehrung ? TfmBuchenD::ZweiteZeile(dialog->beBrutto)
                                                                           : buchenDZeile(dialog->beBrutto));
        ASSERT_NO_FATAL_FAILURE(betragTippen(QString::fromLatin1(betrag)));
        splitFeld(QStringLiteral("Aufteilung"));
    }
    // A stored split: 300 on the main account (bank) against three revenue lines of 100 ("Teil 1"
    // to "Teil 3").
    void splitDreiTeile(const char* haupt = "2800")
    {
        splitErsteZeile(haupt, "300");
        for (const char* text : {"Teil 1", "Teil 2", "Teil 3"}) {
            buchenDTaste(dialog, Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
            splitFeld(QStringLiteral("4000"));
            ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("100")));
            splitFeld(QString::fromLatin1(text));
        }
        ASSERT_FALSE(dialog->SplitEroeffnet());
    }
    static bool splitTab(const QWidget* w) { return w->focusPolicy() & Qt::TabFocus; }
    static bool splitGrau(const QWidget* w) { return w->palette().color(QPalette::Base) == QColor(160, 160, 160); }
};

TEST_F(BuchenDSplit, F2SwitchesSplitEntryAtAnAccountFieldUntilTheFirstLineIsSaved)
{
    oeffnen();
    splitKopf();
    splitFeld(QStringLiteral("2800"));
    buchenDTippen(dialog, QStringLiteral("4000"));
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);

    // In the credit field: the credit side is emptied and fixed, the debit side stays open.
    buchenDTaste(dialog, Qt::Key_F2);
    EXPECT_FALSE(dialog->NoSplit());
    EXPECT_TRUE(dialog->miSplitBuchung->isChecked());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung Splitt-Buchung"));
    EXPECT_EQ(dialog->edHaben->text(), QString());
    EXPECT_TRUE(splitGrau(dialog->edHaben));
    EXPECT_FALSE(splitTab(dialog->edHaben));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("2800"));
    EXPECT_FALSE(splitGrau(dialog->edSoll));
    EXPECT_TRUE(splitTab(dialog->edSoll));
    EXPECT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    // The voucher fields are the voucher's now: they are no longer in the entry order.
    for (QWidget* w : {static_cast<QWidget*>(dialog->edBelegdatum), static_cast<QWidget*>(dialog->edBelegart),
                       static_cast<QWidget*>(dialog->edBelegnummer)}) {
        EXPECT_FALSE(splitTab(w)) << w->objectName().toStdString();
        EXPECT_TRUE(splitGrau(w)) << w->objectName().toStdString();
    }
    EXPECT_EQ(dialog->Header()->fID, 0);

    // Outside the account fields, while no line is saved yet: split goes off again.
    buchenDTaste(dialog, Qt::Key_F2);
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_FALSE(dialog->miSplitBuchung->isChecked());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung"));
    for (QWidget* w : {static_cast<QWidget*>(dialog->edBelegdatum), static_cast<QWidget*>(dialog->edBelegart),
                       static_cast<QWidget*>(dialog->edBelegnummer), static_cast<QWidget*>(dialog->edSoll),
                       static_cast<QWidget*>(dialog->edHaben)}) {
        EXPECT_TRUE(splitTab(w)) << w->objectName().toStdString();
        EXPECT_FALSE(splitGrau(w)) << w->objectName().toStdString();
    }
    // The focus goes to the account field left empty.
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);

    // Ctrl+Alt+S in the debit field: the debit side is fixed; the menu item shows it checked.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDKurzwahl(dialog, Qt::Key_S);
    EXPECT_TRUE(dialog->miSplitBuchung->isChecked());
    EXPECT_EQ(dialog->edSoll->text(), QString());
    EXPECT_FALSE(splitTab(dialog->edSoll));
    EXPECT_TRUE(splitTab(dialog->edHaben));
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);
    // F2 again in an account field switches off and empties that field.
    buchenDTippen(dialog, QStringLiteral("4000"));
    buchenDTaste(dialog, Qt::Key_F2);
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_EQ(dialog->edHaben->text(), QString());

    // Outside the account fields while split is off: nothing happens.
    QTest::mouseClick(dialog->edBelegart, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_F2);
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung"));
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
}

// A split line names one side only: it is checked as booked against itself, so the
// opening-balance account is warned about there as on a plain line (and not refused).
TEST_F(BuchenDSplit, ASplitLineOnTheOpeningBalanceAccountIsWarnedAbout)
{
    oeffnen();
    splitKopf();
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    buchenDStrg(dialog, Qt::Key_A);
    ui.services.ExpectMessage(QStringLiteral("Das EB-Konto darf nicht bebucht werden!"), IDOK);
    splitFeld(QStringLiteral("9800"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
}

TEST_F(BuchenDSplit, ASplitVoucherTakesLinesUntilItBalancesWithTheRestProposed)
{
    oeffnen();
    splitErsteZeile("2800", "300");

    // The main line is stored and the voucher stays open.
    EXPECT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 1, 1, 0}));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung Splitt-Buchung"));
    // The main account is shown read-only; the debit side takes the counter accounts.
    EXPECT_FALSE(dialog->edHaben->isEnabled());
    EXPECT_TRUE(dialog->edHabenSplit->isVisible());
    EXPECT_EQ(dialog->edHabenSplit->text(), QStringLiteral("2800"));
    EXPECT_FALSE(dialog->edSollSplit->isVisible());
    EXPECT_TRUE(splitTab(dialog->edSoll));
    EXPECT_FALSE(splitGrau(dialog->edSoll));
    // The whole balance is proposed, in net entry.
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("300"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("300"));
    EXPECT_EQ(dialog->Eingabeart(), eaNetto);
    EXPECT_TRUE(dialog->isSplitRest);
    EXPECT_EQ(dialog->PruefSumme(), C("300"));

    // Switching split off is refused while the voucher is open.
    ui.services.ExpectMessage(QStringLiteral("Eine begonnene Splitbuchung kann nicht ausgeschaltet werden\r\nBitte Buchung fertig ausführen, oder abbrechen!"), mrOk);
    buchenDTaste(dialog, Qt::Key_F2);
    EXPECT_FALSE(dialog->NoSplit());
    EXPECT_TRUE(dialog->SplitEroeffnet());

    // From the date, Enter goes straight to the counter account.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    splitFeld(QStringLiteral("4000"));
    // A counter account without VAT shows the gross input alone: the rest stands there.
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("100")));
    splitFeld(QStringLiteral("Teil 1"));
    EXPECT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 2, 2, 2, 0}));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("200"));
    // Only the voucher's first line counts in the check sum.
    EXPECT_EQ(dialog->PruefSumme(), C("300"));

    // The proposal taken as it stands balances the voucher and ends it.
    buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("4000"));
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    splitFeld(QStringLiteral("Teil 2"));

    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung"));
    EXPECT_TRUE(dialog->edHaben->isEnabled());
    EXPECT_FALSE(dialog->edHabenSplit->isVisible());
    EXPECT_EQ(dialog->Eingabeart(), eaBrutto);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 3, 3, 2, 0}));

    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_EQ(h.LSaldoBetrag(), Currency());
    EXPECT_FALSE(bool(h.fInBearbeitung));
    // Every line belongs to the one split, in the order typed, on its own account and side.
    struct Erwartet {
        int32_t konto;
        bool soll;
        const char* betrag;
        const char* text;
    };
    const Erwartet erwartet[] = {{bank, false, "300", "Aufteilung"}, {erloes, true, "100", "Teil 1"}, {erloes, true, "200", "Teil 2"}};
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    int i = 0;
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next(), ++i) {
        ASSERT_LT(i, 3);
        SCOPED_TRACE(i);
        EXPECT_EQ(int32_t(z.fJouHead_ID), int32_t(h.fID));
        EXPECT_EQ(int(z.finSplitt_Nummer), 1);
        EXPECT_EQ(int(z.fhauptZeileSort), i + 1);
        EXPECT_EQ(z.LBuchungstext(), QString::fromUtf8(erwartet[i].text));
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(z.fID);
        m.GetPB()->Get(9);
        ASSERT_EQ(m.GetPB()->status(), 0);
        EXPECT_EQ(int32_t(m.fJouZeile_ID), int32_t(z.fID));
        EXPECT_EQ(int32_t(m.fKonto_ID), erwartet[i].konto);
        EXPECT_EQ(bool(m.fSollbuchung), erwartet[i].soll);
        EXPECT_EQ(Currency(m.fNetto_KB), C(erwartet[i].betrag));
    }
    EXPECT_EQ(i, 3);
}

TEST_F(BuchenDSplit, AnOpenSplitIsNeverLeftHalf)
{
    oeffnen();
    splitErsteZeile("2800", "300");
    ASSERT_TRUE(dialog->SplitEroeffnet());

    // A line refused after it was stored goes alone; the voucher stays open with its main line.
    BuchenDDialoge().NachSpeichern = [](TJournalHeader&, TJournalZeile&) { return false; };
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei OP-Ausgleich!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("100")));
    splitFeld(QStringLiteral("Teil 1"));
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 1, 1, 0}));
    EXPECT_TRUE(dialog->SplitEroeffnet());
    BuchenDDialoge().NachSpeichern = nullptr;

    // The dialog does not close over an open split.
    ui.services.ExpectMessage(QStringLiteral("Korrektur bzw. Splitt zuerst beenden!"), mrOk);
    dialog->miClose->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 1, 1, 0}));

    // The check sum counted the main line.
    EXPECT_EQ(dialog->PruefSumme(), C("300"));
    // Cancelling asks, and No keeps the voucher open.
    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrNo);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 1, 1, 0}));

    // Yes removes the whole voucher and leaves split entry.
    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 0) << "the list no longer shows the voucher's lines";
    EXPECT_EQ(dialog->PruefSumme(), Currency()) << "the voucher's amount left the check sum";
    EXPECT_EQ(dialog->edPruefSumme->text(), qktest::Zahl("0.00"));
    EXPECT_TRUE(dialog->edHaben->isEnabled());
    EXPECT_TRUE(splitTab(dialog->edHaben));
    EXPECT_TRUE(splitTab(dialog->edBelegdatum));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung"));

    // A voucher typed afterwards is an ordinary one again.
    tippen({"15032024", "1", "R2", "2800", "4000", "50", "Miete"});
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 1, 2, 2, 0}));
}

TEST_F(BuchenDSplit, ACancelThatCannotEndTheVoucherKeepsTheSplitOpenAsStored)
{
    oeffnen();
    splitErsteZeile("2800", "300");
    ASSERT_TRUE(dialog->SplitEroeffnet());
    const BuchenDBestand offen = buchenDBestand();
    ASSERT_EQ(offen.koepfe, 1);
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);

    // The voucher's lock cannot be released: nothing of it goes, and it is locked again.
    std::vector<std::pair<int32_t, bool>> sperren;
    bool freigabeScheitert = true;
    JournalBelegSperre = [&](int32_t kopf, bool sperren_) {
        sperren.emplace_back(kopf, sperren_);
        if (!sperren_ && freigabeScheitert)
            throw Exception(QStringLiteral("Sperre nicht freigegeben"));
    };
    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Sperre nicht freigegeben"), mrOk);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_EQ(sperren, (std::vector<std::pair<int32_t, bool>> {{h.fID, false}, {h.fID, true}}));
    EXPECT_TRUE(dialog->SplitEroeffnet());
    EXPECT_TRUE(dialog->miSplitBuchung->isChecked());
    EXPECT_EQ(buchenDBestand(), offen);
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 1) << "the list still shows the voucher's line";
    EXPECT_EQ(dialog->PruefSumme(), C("300")) << "the check sum keeps the voucher";

    // The voucher goes on where it stood: the line that balances it ends it.
    freigabeScheitert = false;
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("300")));
    splitFeld(QStringLiteral("Teil 1"));
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand().koepfe, 1) << "the same header took the line";
    EXPECT_EQ(buchenDBestand().zeilen, 2);
}

TEST_F(BuchenDSplit, TheRestIsProposedAgainOnRequestAndOnlyInAnOpenSplit)
{
    oeffnen();
    // Outside a split the command leaves the amounts as typed.
    splitKopf();
    splitFeld(QStringLiteral("2800"));
    splitFeld(QStringLiteral("4000"));
    buchenDTippen(dialog, QStringLiteral("70"));
    buchenDKurzwahl(dialog, Qt::Key_R);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("70"));
    EXPECT_FALSE(dialog->KursGesperrt());
    dialog->nbResetClick(false);

    splitErsteZeile("2800", "300");
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("4000"));
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    buchenDTippen(dialog, QStringLiteral("50"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("50"));
    // Ctrl+Alt+R puts the rest back; a split fixed to one foreign currency locks its rate.
    dialog->SplitWeh = usd;
    buchenDKurzwahl(dialog, Qt::Key_R);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("300"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("300"));
    EXPECT_TRUE(dialog->KursGesperrt());

    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->KursGesperrt());
    EXPECT_EQ(dialog->SplitWeh, 0);
}

TEST_F(BuchenDSplit, ACounterAccountWithVatTakesTheRestAsGrossAndBalancesTheVoucher)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    ASSERT_NO_FATAL_FAILURE(restAuf7000());
    // The rest stays the gross amount: net and VAT follow the account's rate.
    EXPECT_EQ(dialog->edMwstP->text(), QStringLiteral("20"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("100"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("20"));
    for (QWidget* w = QApplication::focusWidget(); w != dialog->edText && w; w = QApplication::focusWidget())
        buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("Ware"));

    EXPECT_FALSE(dialog->SplitEroeffnet());
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_TRUE(h.CreateSaldoRec()->CompareAllZero());
    std::map<int32_t, Currency> jeKonto = kontenSummen();
    EXPECT_EQ(jeKonto.size(), 3u);
    EXPECT_EQ(jeKonto[aufwand], C("100"));
    EXPECT_EQ(jeKonto[steuerSammelKonto(maVorsteuer)], C("20"));
    EXPECT_EQ(jeKonto[bank], -C("120"));

    // Another counter account takes the rest anew, in its VAT: an amount typed before goes.
    splitErsteZeile("2800", "120");
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    QTest::mouseClick(buchenDZeile(dialog->beBrutto), Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTippen(dialog, QStringLiteral("50"));
    EXPECT_FALSE(dialog->isSplitRest);
    buchenDUeberschreiben(dialog, dialog->edSoll, QStringLiteral("7000"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->isSplitRest);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("100"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("20"));
    // Leaving the same account again keeps an amount typed since.
    QTest::mouseClick(buchenDZeile(dialog->beBrutto), Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTippen(dialog, QStringLiteral("60"));
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("60"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("50"));
}

// A rate typed while the rest stands proposed keeps the rest as the gross amount: net and VAT
// follow the rate and the voucher still balances with the line.
TEST_F(BuchenDSplit, ARateTypedOverTheProposedRestKeepsTheRestAsGross)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    ASSERT_NO_FATAL_FAILURE(restAuf7000());
    ASSERT_TRUE(dialog->isSplitRest);
    ASSERT_EQ(dialog->Eingabeart(), eaNetto);
    ASSERT_NO_FATAL_FAILURE(buchenDUeberschreiben(dialog, dialog->edMwstP, QStringLiteral("10")));
    EXPECT_EQ(dialog->Eingabeart(), eaBrutto);
    EXPECT_FALSE(dialog->isSplitRest);
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("120"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beMwst)), C("10.91"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("109.09"));
    for (QWidget* w = QApplication::focusWidget(); w != dialog->edText && w; w = QApplication::focusWidget())
        buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("Ware"));
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "the voucher balanced with its second line";
    std::map<int32_t, Currency> jeKonto = kontenSummen();
    EXPECT_EQ(jeKonto[aufwand], C("109.09"));
    EXPECT_EQ(jeKonto[steuerSammelKonto(maVorsteuer)], C("10.91"));
    EXPECT_EQ(jeKonto[bank], -C("120"));
}

TEST_F(BuchenDSplit, AForeignMainAccountFixesTheSplitsCurrencyAndRate)
{
    const int32_t sach = sachkonto("2900");
    gebucht([&] {
        TBaseSachkonto sk;
        sk.SetKeyID(sach);
        sk.GetPB()->Curr();
        sk.fWaehrung_1_ID = usd;
        sk.GetPB()->Update();
    });
    kontoVon(sach);
    qktest::MandantTestDb::Insert<TBaseWaehrungKurs>([&](TBaseWaehrungKurs& r) {
        r.fWaehrung_ID = usd;
        r.SAb_Datum(tag(2024, 3, 1));
        r.fAnkaufskurs = 1.3;
        r.fVerkaufskurs = 1.4;
    });
    oeffnen();
    splitErsteZeile("2900", "300");
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(dialog->SplitWeh, usd);
    EXPECT_DOUBLE_EQ(dialog->SplitKurs, 1.4);
    EXPECT_TRUE(dialog->KursGesperrt());

    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog->SplitWeh, 0);
    EXPECT_FALSE(dialog->KursGesperrt());
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
}

// A split fixed to one foreign currency refuses a second one for a further line and the split's
// rate comes back; a euro-zone currency is not restricted.
TEST_F(BuchenDSplit, ASplitFixedToAForeignCurrencyRefusesASecondOneForAFurtherLine)
{
    const int32_t chf = waehrung("CHF", false, 0.0);
    const int32_t sach = sachkonto("2900");
    gebucht([&] {
        TBaseSachkonto sk;
        sk.SetKeyID(sach);
        sk.GetPB()->Curr();
        sk.fWaehrung_1_ID = usd;
        sk.GetPB()->Update();
    });
    kontoVon(sach);
    qktest::MandantTestDb::Insert<TBaseWaehrungKurs>([&](TBaseWaehrungKurs& r) {
        r.fWaehrung_ID = usd;
        r.SAb_Datum(tag(2024, 3, 1));
        r.fAnkaufskurs = 1.3;
        r.fVerkaufskurs = 1.4;
    });
    mandantInland->NeuLaden();
    oeffnen();
    splitErsteZeile("2900", "300");
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_EQ(dialog->SplitWeh, usd);
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("4000"));
    const auto waehlen = [&](const char* name) {
        ui.services.ExpectModal(QStringLiteral("fmWaehrungB"), [name](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            QTreeWidgetItem* zeile = nullptr;
            for (int i = 0; i < b->lvData->topLevelItemCount() && !zeile; ++i)
                for (int c = 0; c < b->lvData->columnCount() && !zeile; ++c)
                    if (b->lvData->topLevelItem(i)->text(c).trimmed() == QString::fromLatin1(name))
                        zeile = b->lvData->topLevelItem(i);
            ASSERT_NE(zeile, nullptr) << name;
            b->lvData->setCurrentItem(zeile);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
    };
    const auto kurs = [&](TBetragEingabeComp* be) {
        return static_cast<TCustomNumericEdit*>(TfmBuchenD::KursZeile(be))->GetAsDouble();
    };
    // Another currency outside the euro zone: refused, the split's currency and rate stay.
    waehlen("CHF");
    ui.services.ExpectMessage(QStringLiteral("Es ist nur eine nicht Euro-Währung im Splitt erlaubt!"), mrOk);
    dialog->miFremdW->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto brutto = [&] {
        const TWaehrungDaten* w = dialog->beBrutto->Betrag().InternFWaehrung();
        return w ? w->ID : 0;
    };
    EXPECT_TRUE(dialog->isMitFremdWaehrung);
    EXPECT_EQ(brutto(), usd);
    EXPECT_NE(brutto(), chf);
    EXPECT_DOUBLE_EQ(kurs(dialog->beBrutto), 1.4);
    EXPECT_DOUBLE_EQ(kurs(dialog->beNetto), 1.4);
    // A euro-zone currency is taken.
    waehlen("ATS");
    dialog->miFremdW->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(brutto(), ats);

    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    // Back in the dialog after the browse closed.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {0, 0, 0, 0, 0}));
}

// A counter line of a stored split voucher taken back: its movements go, the voucher reopens on
// the main side with the line's values, and saving books the line anew in its own record.
TEST_F(BuchenDSplit, ACounterLineOfAStoredSplitIsCorrectedInsideTheReopenedSplit)
{
    const int32_t miete = kontoVon(sachkonto("6100", saAufwand));
    oeffnen();
    splitErsteZeile("2800", "300");
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("100")));
    splitFeld(QStringLiteral("Teil 1"));
    buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    splitFeld(QStringLiteral("Teil 2"));
    ASSERT_FALSE(dialog->SplitEroeffnet());
    ASSERT_EQ(buchenDBestand(), (BuchenDBestand {1, 3, 3, 2, 0}));
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), 3);

    // The line was made long ago: the correction makes it anew.
    gebucht([&] {
        TJournalZeile z;
        z.SetKeyID(lv->topLevelItem(1)->data(0, kBuchenDRolleZeile).toInt());
        z.GetPB()->Curr();
        z.SErstellungsDatumZeit(TDateTime::EncodeDate(2020, 1, 1));
        z.GetPB()->Update();
    });
    const int32_t korrZeile = splitZeileKorrigieren(1);
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_TRUE(dialog->IstKorrektur());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung Splitt-Korrektur"));
    EXPECT_EQ(dialog->edHabenSplit->text(), QStringLiteral("2800"));
    EXPECT_FALSE(dialog->edHaben->isEnabled());
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("4000"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("100"));
    EXPECT_EQ(dialog->Eingabeart(), eaBrutto) << "the line comes back in the gross entry it was typed in";
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Teil 1"));
    // The line stays without its movement; its row shows it being corrected.
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 3, 2, 2, 0}));
    QTreeWidgetItem* korr = nullptr;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (lv->topLevelItem(i)->data(0, kBuchenDRolleZeile).toInt() == korrZeile)
            korr = lv->topLevelItem(i);
    ASSERT_NE(korr, nullptr);
    EXPECT_EQ(korr->text(jsBelegNr), QStringLiteral("KORR"));

    // Another account for the line: it balances the voucher again and ends it.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    splitFeld(QStringLiteral("6100"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    splitFeld(QStringLiteral("Miete"));
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 3, 3, 3, 0}));
    auto umsatz = [](int32_t konto) {
        Currency summe;
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == konto)
                summe += Currency(m.fSoll_Umsatz);
        return summe;
    };
    EXPECT_EQ(umsatz(erloes), C("200")) << "the corrected line's turnover was taken back";
    EXPECT_EQ(umsatz(miete), C("100"));
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyID(korrZeile);
    z.GetPB()->Curr();
    ASSERT_EQ(z.GetPB()->status(), 0) << "the line keeps its record";
    EXPECT_EQ(z.LBuchungstext(), QStringLiteral("Miete"));
    EXPECT_EQ(z.LErstellungsDatumZeit().ToDate(), QDate::currentDate()) << "the corrected line counts as made now";
    ASSERT_NE(z.FastSollKontoRec(), nullptr);
    EXPECT_EQ(int32_t(z.FastSollKontoRec()->fKonto_ID), miete);
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LSaldoBetrag(), Currency());
    EXPECT_FALSE(bool(h.fInBearbeitung));
}

// The main line of a stored split is taken back on its own: the split reopens with the main
// account on its side against the empty counter side, its total leaves the check sum, and saving
// books the line again into its record. A new total that does not balance keeps the split open
// with the sides changed as after a first line, and the rest goes to a further counter line.
TEST_F(BuchenDSplit, TheMainLineOfAStoredSplitIsCorrectedOnItsOwnSide)
{
    oeffnen();
    ASSERT_NO_FATAL_FAILURE(splitDreiTeile());
    ASSERT_EQ(dialog->PruefSumme(), C("300"));
    const BuchenDBestand vorher = buchenDBestand();
    QTreeWidget* lv = dialog->lvJournal;
    const int32_t hauptID = lv->topLevelItem(0)->data(0, kBuchenDRolleZeile).toInt();

    EXPECT_EQ(splitZeileKorrigieren(0), hauptID);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung Splitt-Korrektur"));
    EXPECT_EQ(dialog->PruefSumme(), Currency()) << "the main line's total left the check sum";
    EXPECT_EQ(buchenDBestand().bewegungen, vorher.bewegungen - 1) << "the main line lost its movement, the line stays";
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen);
    // The main account is typed on its own side again; the counter side stays empty and grey.
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800"));
    EXPECT_TRUE(dialog->edHaben->isEnabled());
    EXPECT_TRUE(splitTab(dialog->edHaben));
    EXPECT_TRUE(dialog->edSoll->text().isEmpty());
    EXPECT_FALSE(splitTab(dialog->edSoll));
    EXPECT_TRUE(splitGrau(dialog->edSoll));
    EXPECT_FALSE(dialog->edHabenSplit->isVisible());
    EXPECT_FALSE(splitTab(dialog->edSimpleKonto)) << "the main line takes no simple account";
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("300"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Aufteilung"));

    // A larger total: the voucher does not balance, the split stays open on the main account.
    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    splitFeld(QStringLiteral("2800"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("400")));
    splitFeld(QStringLiteral("Aufteilung neu"));
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_FALSE(dialog->IstKorrektur()) << "the line is booked again";
    EXPECT_EQ(dialog->PruefSumme(), C("400"));
    EXPECT_EQ(buchenDBestand().bewegungen, vorher.bewegungen);
    EXPECT_FALSE(dialog->edHaben->isEnabled());
    EXPECT_EQ(dialog->edHabenSplit->text(), QStringLiteral("2800"));
    EXPECT_TRUE(dialog->edSoll->isEnabled());
    EXPECT_TRUE(splitTab(dialog->edSoll));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("100")) << "the rest is proposed for a counter line";
    {
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyID(hauptID);
        z.GetPB()->Curr();
        ASSERT_EQ(z.GetPB()->status(), 0) << "the main line keeps its record";
        EXPECT_EQ(z.LBuchungstext(), QStringLiteral("Aufteilung neu"));
        ASSERT_NE(z.FastHabenKontoRec(), nullptr);
        EXPECT_EQ(z.FastSollKontoRec(), nullptr);
        EXPECT_EQ(int32_t(z.FastHabenKontoRec()->fKonto_ID), bank);
    }

    // The fourth counter line takes the rest and ends the voucher.
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    splitFeld(QStringLiteral("Teil 4"));
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen + 1);
    EXPECT_EQ(dialog->PruefSumme(), C("400"));
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LSaldoBetrag(), Currency());
    EXPECT_FALSE(bool(h.fInBearbeitung));
    EXPECT_TRUE(splitTab(dialog->edSimpleKonto)) << "the next voucher may take a simple account again";
}

// A customer's credit note split over revenue lines: its main line made the open item. Taken back,
// the item goes with the line's movement; saved again, the item is made anew with the total.
TEST_F(BuchenDSplit, ACorrectedMainLineOnACustomerMakesItsOpenItemAgain)
{
    oeffnen();
    ASSERT_NO_FATAL_FAILURE(splitDreiTeile("20001"));
    const BuchenDBestand vorher = buchenDBestand();
    ASSERT_EQ(vorher.ops, 1);

    splitZeileKorrigieren(0);
    ASSERT_TRUE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand().ops, 0) << "the item went with the main line's movement";
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("20001"));
    QTest::mouseClick(dialog->edText, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(buchenDBestand(), vorher);
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.GetPB()->First();
    ASSERT_EQ(o.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(o.fKonto_ID), kundeKto);
}

// The main line of the split being entered is taken back the same way: the split is left and
// reopened on the main line, and a smaller total that the lines already booked match ends it.
TEST_F(BuchenDSplit, TheMainLineOfTheOpenSplitIsCorrectedInsideIt)
{
    oeffnen();
    ASSERT_NO_FATAL_FAILURE(splitErsteZeile("2800", "300"));
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("100")));
    splitFeld(QStringLiteral("Teil 1"));
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_EQ(dialog->PruefSumme(), C("300"));

    QTreeWidget* lv = dialog->lvJournal;
    lv->setCurrentItem(lv->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("Split-Zeile des aktuellen Split wird vor der Korrektur (inkl. OP und Korezeilen) "
                                             "gelöscht!\r\nZeile korrigieren?"),
                              mrYes);
    dialog->miKorrigiereZeile->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_TRUE(dialog->SplitEroeffnet());
    EXPECT_EQ(dialog->PruefSumme(), Currency());
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800"));
    EXPECT_TRUE(splitTab(dialog->edHaben));
    EXPECT_FALSE(splitTab(dialog->edSoll));

    QTest::mouseClick(dialog->edHaben, Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    splitFeld(QStringLiteral("2800"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("100")));
    splitFeld(QStringLiteral("Aufteilung"));
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "the voucher balances with the line booked before";
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_EQ(dialog->PruefSumme(), C("100"));
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LSaldoBetrag(), Currency());
    EXPECT_FALSE(bool(h.fInBearbeitung));
}

// A split voucher with an archive document: taking one of its lines back resets the document, as
// a whole voucher taken back does; the voucher balanced again moves the document to it again.
TEST_F(BuchenDSplit, ASplitLineTakenBackResetsTheVouchersArchiveDocument)
{
    QList<QVariantList> status;
    TCustomActionListEx archiv;
    TCustomActionExItm* funktion = archiv.AddAction();
    funktion->SetName(QStringLiteral("PPDokumentStatusAendern"));
    funktion->SetPublicFunction([&](const QVariantList& p, QVariant&) { status << p; });
    oeffnen();
    splitDreiTeile();
    ASSERT_FALSE(HasFatalFailure());
    int32_t kopf = 0;
    gebucht([&] {
        TJournalHeader h;
        h.GetPB()->First();
        h.SExterneUID(QStringLiteral("ER5"));
        h.GetPB()->Update();
        kopf = h.fID;
    });
    glbBelegArchivAktiv = true;
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    splitZeileKorrigieren(2);
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0], (QVariantList {kopf, 1, QString(), true}));

    status.clear();
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    splitFeld(QStringLiteral("Teil 2 neu"));
    ASSERT_FALSE(dialog->SplitEroeffnet());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.back().value(0).toInt(), kopf);
    EXPECT_EQ(status.back().value(1).toInt(), 3);
}

TEST_F(BuchenDSplit, DeletingAnotherLineDuringASplitCorrectionKeepsTheListOnTheCorrectedLine)
{
    oeffnen();
    splitDreiTeile();
    ASSERT_FALSE(HasFatalFailure());
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    auto zeileIn = [&](int row) { return lv->topLevelItem(row)->data(0, kBuchenDRolleZeile).toInt(); };

    const int32_t korrZeile = splitZeileKorrigieren(1);
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_TRUE(dialog->IstKorrektur());

    // The last line goes by the Delete key in the list; the list stays on the line being corrected.
    dialog->JournalAnspringen();
    lv->setCurrentItem(lv->topLevelItem(3));
    const int32_t weg = zeileIn(3);
    ASSERT_NE(weg, korrZeile);
    buchenDTaste(dialog, Qt::Key_Delete);
    QApplication::processEvents();
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyID(weg);
    z.GetPB()->Curr();
    EXPECT_NE(z.GetPB()->status(), 0) << "the line is deleted";
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    ASSERT_NE(lv->currentItem(), nullptr);
    EXPECT_EQ(lv->currentItem()->data(0, kBuchenDRolleZeile).toInt(), korrZeile);
    // Another line than the corrected one leaves the correction and the split open.
    EXPECT_TRUE(dialog->IstKorrektur());
    EXPECT_TRUE(dialog->SplitEroeffnet());

    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->SplitEroeffnet());
}

// "&lösche aktuelle Buchung" while one line of a stored split is corrected deletes that split voucher
// whole (not the voucher under the list's cursor); the dialog lets the voucher go and books on.
TEST_F(BuchenDSplit, DeletingTheCurrentBookingDuringASplitLineCorrectionDeletesThatVoucherAlone)
{
    oeffnen();
    tippen({"14032024", "1", "R9", "2800", "4000", "50", "Miete"});
    splitDreiTeile();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(buchenDBestand().koepfe, 2);
    ASSERT_EQ(dialog->PruefSumme(), C("350"));
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), 5);

    splitZeileKorrigieren(2);
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_TRUE(dialog->IstKorrektur());
    lv->setCurrentItem(lv->topLevelItem(0));
    ASSERT_NE(QApplication::focusWidget(), lv);
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie die gesamte Buchung löschen?"), IDYES);
    EXPECT_TRUE(buchenDMenueWahl(dialog, dialog->miLoescheBuchung));
    EXPECT_EQ(ui.services.Pending(), 0);

    ASSERT_EQ(buchenDBestand().koepfe, 1);
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("R9"));
    EXPECT_FALSE(dialog->IstKorrektur());
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_TRUE(dialog->NoSplit());
    EXPECT_EQ(dialog->ChangeLevel(), clEmpty);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Buchungserfassung"));
    EXPECT_EQ(lv->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->PruefSumme(), C("50"));

    // The next voucher gets a header of its own.
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    tippen({"17032024", "1", "R10", "2800", "4000", "20", "Porto"});
    EXPECT_EQ(buchenDBestand().koepfe, 2);
    EXPECT_EQ(lv->topLevelItemCount(), 2);
}

// "&Löschen" outside the list while a counter line is corrected deletes that line from the voucher:
// the correction ends, and the split stays open until a line balances it again.
TEST_F(BuchenDSplit, DeletingTheCorrectedLineKeepsTheSplitOpenUntilItBalances)
{
    oeffnen();
    splitDreiTeile();
    ASSERT_FALSE(HasFatalFailure());
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    const int32_t dahinter = lv->topLevelItem(2)->data(0, kBuchenDRolleZeile).toInt();
    const int32_t korrZeile = splitZeileKorrigieren(1);
    ASSERT_TRUE(dialog->IstKorrektur());
    ASSERT_EQ(dialog->nbDeleteNeu->text(), QStringLiteral("&Löschen"));
    ASSERT_NE(QApplication::focusWidget(), dialog->lvJournal);
    dialog->nbDeleteNeu->click();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyID(korrZeile);
    z.GetPB()->Curr();
    EXPECT_NE(z.GetPB()->status(), 0) << "the corrected line is deleted";
    EXPECT_EQ(buchenDBestand().zeilen, 3);
    ASSERT_NE(lv->currentItem(), nullptr);
    EXPECT_EQ(lv->currentItem()->data(0, kBuchenDRolleZeile).toInt(), dahinter) << "the list stands where the line stood";
    EXPECT_FALSE(dialog->IstKorrektur());
    ASSERT_TRUE(dialog->SplitEroeffnet()) << "200 of 300 are booked";
    EXPECT_EQ(dialog->ChangeLevel(), clChanged);

    // The line that brings the rest ends the voucher.
    QTest::mouseClick(dialog->edSoll, Qt::LeftButton);
    buchenDStrg(dialog, Qt::Key_A);
    splitFeld(QStringLiteral("4000"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beNetto)), C("100")) << "the rest proposed";
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("100")));
    splitFeld(QStringLiteral("Teil neu"));
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand().zeilen, 4);
    EXPECT_EQ(buchenDBestand().koepfe, 1);
}

TEST_F(BuchenDSplit, ACounterLineStandsAgainstTheMainMovementSoItsSettingsOpenWhenTheAccountAsksForTheCountry)
{
    steuerStammdaten();
    const int32_t aufwand = steuerKonto("7000", maVorsteuer, false);
    sachkontoAendern(aufwand, [](TBaseSachkonto& sk) { sk.fMwst_Nation_Abfragen = true; });
    oeffnen();
    splitErsteZeile("2800", "120");
    ASSERT_TRUE(dialog->SplitEroeffnet());
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Return);
    int geoeffnet = 0;
    ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"), [&](TFormBase* form) {
        auto& d = *static_cast<TfmBuchenKontoEinst*>(form);
        ++geoeffnet;
        // Both sides of the settings stand against the split's main movement, not the empty side.
        for (TBuchenHlp* h : {d.buchenHlp()->GetSoll(), d.buchenHlp()->GetHaben()}) {
            ASSERT_NE(h->GegenKontoBewegung(), nullptr);
            EXPECT_EQ(int32_t(h->GegenKontoBewegung()->fKonto_ID), bank);
            EXPECT_FALSE(h->GegenKontoIstInSelberZeile());
        }
        buchenDKlick(d.nbCancel);
    });
    splitFeld(QStringLiteral("7000"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(geoeffnet, 1) << "the main movement is a general-ledger counter account: the settings open as the account is left";
    for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edText; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    splitFeld(QStringLiteral("Ware"));
    EXPECT_EQ(geoeffnet, 1) << "settings cancelled for the line are not asked again at its save";
    EXPECT_FALSE(dialog->SplitEroeffnet()) << "the line balanced the voucher";
}

// The check sum counted a main account with VAT at its gross amount: cancelling takes the VAT too.
TEST_F(BuchenDSplit, CancellingASplitOnAVatMainAccountTakesItsGrossOutOfTheCheckSum)
{
    steuerStammdaten();
    steuerKonto("7000", maVorsteuer, false);
    oeffnen();
    splitKopf();
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    splitFeld(QStringLiteral("7000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("120")));
    for (int i = 0; i < 3 && QApplication::focusWidget() != dialog->edText; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    splitFeld(QStringLiteral("Aufteilung"));
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_EQ(dialog->PruefSumme(), C("120"));
    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand().koepfe, 0);
    EXPECT_EQ(dialog->PruefSumme(), Currency());
}

// A tax-only main line is counted in the check sum by its VAT, not by the gross amount its stored
// line carries: cancelling the split takes out what the line added, and the sum of the vouchers
// booked before stays.
TEST_F(BuchenDSplit, CancellingASplitOnATaxOnlyMainLineLeavesTheCheckSumAsItWasBefore)
{
    steuerStammdaten();
    kontoVon(einfuhrSammelkonto("2510", false));
    oeffnen();
    tippen({"14032024", "1", "R1", "2800", "4000", "50", "Vorher"});
    ASSERT_EQ(dialog->PruefSumme(), C("50"));
    splitKopf();
    buchenDTaste(dialog, Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    buchenDStrg(dialog, Qt::Key_A);
    splitFeld(QStringLiteral("2510"));
    ASSERT_TRUE(dialog->isNurSteuer);
    buchenDTippen(dialog, QStringLiteral("20"));
    for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edText; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edText);
    splitFeld(QStringLiteral("Einfuhr"));
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ASSERT_EQ(buchenDBestand().koepfe, 2);

    ui.services.ExpectMessage(QStringLiteral("Splitt wirklich abbrechen (und löschen)?"), mrYes);
    buchenDTaste(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand().koepfe, 1);
    EXPECT_EQ(dialog->PruefSumme(), C("50"));
    EXPECT_EQ(dialog->edPruefSumme->text(), qktest::Zahl("50.00"));
}

// Once a split voucher is finished its main account comes back into its field, so that the next
// voucher books against it again; the counter account of the last line stays as it was.
TEST_F(BuchenDSplit, AfterASplitVoucherItsMainAccountStandsForTheNextVoucher)
{
    oeffnen();
    splitErsteZeile("2800", "300");
    buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    splitFeld(QStringLiteral("4000"));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QString()));
    splitFeld(QStringLiteral("Alles"));
    ASSERT_FALSE(dialog->SplitEroeffnet());
    ASSERT_EQ(buchenDBestand(), (BuchenDBestand {1, 2, 2, 2, 0}));

    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800"));
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("4000"));
    EXPECT_TRUE(dialog->edHaben->isEnabled());
    EXPECT_TRUE(splitTab(dialog->edHaben));

    // The next voucher, typed through its fields, books the carried accounts.
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    for (const char* f : {"16032024", "1", "S2"})
        splitFeld(QString::fromLatin1(f));
    for (int i = 0; i < 4 && QApplication::focusWidget() != buchenDZeile(dialog->beBrutto); ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), buchenDZeile(dialog->beBrutto));
    ASSERT_NO_FATAL_FAILURE(betragTippen(QStringLiteral("40")));
    splitFeld(QStringLiteral("Danach"));
    ASSERT_EQ(buchenDBestand().koepfe, 2);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    std::map<std::pair<int32_t, bool>, Currency> jeSeite;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        jeSeite[{int32_t(m.fKonto_ID), bool(m.fSollbuchung)}] += Currency(m.fNetto_KB);
    EXPECT_EQ((jeSeite[{bank, false}]), C("340"));
    EXPECT_EQ((jeSeite[{erloes, true}]), C("340"));
}
