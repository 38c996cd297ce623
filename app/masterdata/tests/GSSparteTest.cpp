// The divisions of the beverage-tax statement, entered with keys from the main menu's internal
// entry "Getränkesteuer|stammdaten|Sparten...": the revenue account is chosen among the ledger
// accounts and kept without the business's two digits, the kind of beverage by its short code.

#include "StammFenster.h"
#include "StammdatenTasten.h"

#include "app/masterdata/FGSSparte.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlKennzahlen.h"

#include <QtWidgets/QLabel>

namespace {

class GSSparte : public stammtest::StammFenster {
protected:
    static std::unique_ptr<TGSSparte> gespeichert(int32_t code)
    {
        auto s = std::make_unique<TGSSparte>();
        s->GetPB()->SetStatusFilter({4, 9});
        s->SetKeyCode(code);
        s->GetPB()->Get(5);
        return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
    }
    // The detail's window closed after its save, or cancelled when it stayed open for the next.
    void schliessen(TfmGSSparteD* d)
    {
        QApplication::processEvents();
        if (d->isVisible()) {
            d->nbCancel->click();
            QApplication::processEvents();
        }
    }
};

TEST_F(GSSparte, ADivisionKeepsItsRevenueAccountWithoutTheBusinessDigitsAndItsKindOfBeverage)
{
    Sachkonto("400001");
    Sachkonto("410001");
    auto* b = Befehl<TfmGSSparteB>("miSammelkonto");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Getränkesteuer Sammelkonto"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmGSSparteD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d->edCode) << "a new division starts in its code";
    FeldTippe(d->edCode, QStringLiteral("1"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Spirituosen"));
    FeldTippe(d->edGetraenkesteuer, QStringLiteral("10"));
    FeldTippe(d->edGetraenkeart, QStringLiteral("a"));
    EXPECT_EQ(d->edGetraenkeart->text(), QStringLiteral("A"));
    EXPECT_EQ(d->lbGetraenkeartText->text(), QStringLiteral("alkoholische Getränke"));
    // F4 offers the ledger accounts; the chosen one comes without the business's two digits.
    ui.services.ExpectModal(QStringLiteral("fmSachkontoB"), [](TFormBase* f) {
        auto* l = static_cast<TFormCustomBrowse*>(f);
        const QStringList nummern = Spalte(l, 0);
        ASSERT_TRUE(nummern.contains(QStringLiteral("410001")));
        l->lvData->setCurrentItem(l->lvData->topLevelItem(int(nummern.indexOf(QStringLiteral("410001")))));
        Taste(l->lvData, Qt::Key_Return);
    });
    Taste(d->edErloeskonto, Qt::Key_F4);
    EXPECT_EQ(d->edErloeskonto->text(), QStringLiteral("4100"));
    // Cancelled, the list leaves the number as it was.
    ui.services.ExpectModal(QStringLiteral("fmSachkontoB"),
                            [](TFormBase* f) { Taste(static_cast<TFormCustomBrowse*>(f)->lvData, Qt::Key_Escape); });
    Taste(d->edErloeskonto, Qt::Key_F4);
    EXPECT_EQ(d->edErloeskonto->text(), QStringLiteral("4100"));
    Fokus(d->edErloeskonto);
    Ok();
    EXPECT_EQ(ui.services.Pending(), 0);
    schliessen(d);
    auto s = gespeichert(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LBezeichnung().trimmed(), QStringLiteral("Spirituosen"));
    EXPECT_EQ(s->LErloes_Ktonr().trimmed(), QStringLiteral("4100"));
    EXPECT_EQ(s->LGetraenkeart_Nr(), gaAlkohGetraenke);
    EXPECT_EQ(Currency(s->fGetraenkesteuer), Currency(10));

    // Opened again, the rates of zero stand empty; a division with ice-cream tax as well is
    // refused and its stored state stays.
    b->lvData->setFocus();
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmGSSparteD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d->edBezeichnung) << "a stored division starts in its name";
    EXPECT_EQ(d->edEissteuer->text(), QString());
    EXPECT_EQ(d->edGetraenkeart->text(), QStringLiteral("A"));
    FeldTippe(d->edEissteuer, QStringLiteral("5"));
    ui.services.ExpectMessage(QStringLiteral("Getränkesteuer-Sparte kann nicht mit Eis- und Getränkesteuer sein!"), mrOk);
    Ok();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(d->isVisible());
    ui.services.ExpectMessage(QStringLiteral("speichern?"), stammtest::kNein);
    d->nbCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(Currency(gespeichert(1)->fEissteuer), Currency());
}

} // namespace
