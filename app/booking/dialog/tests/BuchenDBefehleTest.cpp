// Showing the booking dialog for a trust cash-book user (KassaB.ini in the program folder),
// refusing to close or to change the fiscal year over an open split, and the profit-or-loss
// command of the extras menu.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDate>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

class BuchenDBefehle : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        befehleOrdnerVorher = ProgOrdnerINST;
        ProgOrdnerINST = befehleOrdner.path() + u'/';
    }
    void TearDown() override
    {
        ProgOrdnerINST = befehleOrdnerVorher;
        BuchenD::TearDown();
    }
    void befehleKassaB(const QString& abschnitt, const QList<std::pair<const char*, const char*>>& werte)
    {
        TIniFile ini(ProgOrdnerINST + QStringLiteral("KassaB.ini"));
        for (const auto& [schluessel, wert] : werte)
            ini.WriteString(abschnitt, QString::fromLatin1(schluessel), QString::fromLatin1(wert));
    }
    static bool befehleFixiert(const QWidget* w)
    {
        return !(w->focusPolicy() & Qt::TabFocus) && w->palette().color(QPalette::Base) == QColor(160, 160, 160);
    }
    QTemporaryDir befehleOrdner;
    QString befehleOrdnerVorher;
};

TEST_F(BuchenDBefehle, ATrustCashBookUserStartsWithTodayAndThePresetTypeFixedAndTheCounterOn)
{
    befehleKassaB(QStringLiteral("BUCHHALTER"), {{"Aktiv", "J"}, {"DatumFix", "J"}, {"Belegart", "1"},
                                                 {"Bankkonten", "2800,2900"}, {"EAVorschlag", "E"}, {"FormularEIN", "3"}});
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Today lies outside the fiscal year of the test client: the date's own warning.
    ui.services.ExpectMessage(QStringLiteral("Achtung!! Belegdatum ist nicht im aktuellen Buchungsjahr!"), mrOk);
    oeffnen();
    EXPECT_TRUE(dialog->TreuhandKassaUser);
    EXPECT_EQ(dialog->TreuhandKassaBankkonten, QStringLiteral("2800,2900,"));
    EXPECT_EQ(dialog->TreuhandKassaEAVorschlag, QStringLiteral("E"));
    EXPECT_EQ(dialog->TreuhandKassaFormularEIN, 3);
    EXPECT_EQ(dialog->TreuhandKassaFormularAUS, 1);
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

TEST_F(BuchenDBefehle, AUserWithoutASectionIsANormalUser)
{
    befehleKassaB(QStringLiteral("KASSIER"), {{"Aktiv", "J"}, {"DatumFix", "J"}, {"Belegart", "1"}});
    oeffnen();
    EXPECT_FALSE(dialog->TreuhandKassaUser);
    EXPECT_EQ(dialog->TreuhandKassaBankkonten, QStringLiteral(","));
    EXPECT_EQ(dialog->TreuhandKassaFormularEIN, 1);
    EXPECT_EQ(dialog->edBelegdatum->displayText(), QStringLiteral("__.01.2024"));
    EXPECT_TRUE(dialog->edBelegdatum->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(dialog->edBelegart->text().isEmpty());
    EXPECT_FALSE(dialog->miBelegZaehler->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
}

TEST_F(BuchenDBefehle, TheFiscalYearStaysWhileASplitIsOpen)
{
    oeffnen();
    for (const char* f : {"15032024", "1", "S1", ""}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    buchenDTaste(dialog, Qt::Key_F2);
    for (const char* f : {"2800", "300", "Aufteilung"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->SplitEroeffnet());
    ui.services.ExpectMessage(QStringLiteral("Korrektur bzw. Splitt zuerst beenden!"), mrOk);
    EXPECT_FALSE(dialog->BJWechselErlaubt());

    // Finished, the switch is allowed and resets the dialog.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    for (const char* f : {"", "4000", "", "Rest"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_FALSE(dialog->SplitEroeffnet());
    EXPECT_EQ(buchenDBestand(), (BuchenDBestand {1, 2, 2, 2, 0}));
    EXPECT_TRUE(dialog->BJWechselErlaubt());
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
    ui.services.ExpectMessage(QStringLiteral("Gewinn: 100,00 EUR"), mrOk);
    dialog->miBilanzsumme->trigger();

    tippen({"16032024", "1", "R2", "2800", "4000", "-250", "Ausgabe"});
    ui.services.ExpectMessage(QStringLiteral("Verlust: 150,00 EUR"), mrOk);
    dialog->miBilanzsumme->trigger();
}
