// A payment typed into the booking dialog on a customer's account is distributed over the
// customer's open items in the clearing dialog and posted with the line; cancelling the
// clearing takes the line back.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/settlement/OPAusgleich.h"

namespace {

class BuchenDOPAusgleich : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        OPAusgleichRegistrieren();
    }
    void TearDown() override
    {
        RegisterBaseOPBerechnung(nullptr);
        BuchenD::TearDown();
    }
    // The clearing dialog as it opens for the saved line; the driver works it.
    void ausgleich(const std::function<void(TfmOPAusgleich4*)>& driver)
    {
        ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [driver](TFormBase* f) {
            auto* d = static_cast<TfmOPAusgleich4*>(f);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            QApplication::processEvents();
            driver(d);
        });
    }
    // The booking dialog is the active window again after the clearing closed.
    void wiederAktiv()
    {
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
    }
    // The only listed item settled in full with Enter, then OK.
    static void einzigenOPAusgleichen(TfmOPAusgleich4* d)
    {
        ASSERT_EQ(d->lvData->topLevelItemCount(), 1);
        d->lvData->setCurrentItem(d->lvData->topLevelItem(0));
        QTest::keyClick(d->lvData, Qt::Key_Return);
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
        QTest::keyClick(d->lvData, Qt::Key_F12);
    }
    bool bezahltOP(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.fBezahlt;
    }
};

TEST_F(BuchenDOPAusgleich, APaymentLineOnACustomerClearsItsInvoiceAndIsPostedWithIt)
{
    std::unique_ptr<TKontoBewegung> r;
    const int32_t id = offenerOP(r);
    oeffnen();
    const BuchenDBestand vorher = buchenDBestand();
    ausgleich(einzigenOPAusgleichen);
    tippen({"15032024", "2", "Z1", "2800", "20001", "120", "Zahlung"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(bezahltOP(id));
    const BuchenDBestand nachher = buchenDBestand();
    EXPECT_EQ(nachher.koepfe, vorher.koepfe + 1);
    EXPECT_EQ(nachher.zeilen, vorher.zeilen + 1);
    EXPECT_EQ(nachher.ops, vorher.ops) << "the payment settles the invoice, no item of its own";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(BuchenDOPAusgleich, CancellingTheClearingTakesThePaymentLineBack)
{
    std::unique_ptr<TKontoBewegung> r;
    const int32_t id = offenerOP(r);
    oeffnen();
    const BuchenDBestand vorher = buchenDBestand();
    ausgleich([](TfmOPAusgleich4* d) { QTest::keyClick(d->lvData, Qt::Key_Escape); });
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei OP-Ausgleich!\r\n\r\nBuchung nicht durchgeführt!"), IDOK);
    tippen({"15032024", "2", "Z1", "2800", "20001", "120", "Zahlung"});
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(bezahltOP(id));
}

TEST_F(BuchenDOPAusgleich, ALineOnAGeneralLedgerAccountWithOpenItemsIsClearedThereAndRefusalTakesItBack)
{
    const int32_t opKto = sachkontoMitOP("1590");
    oeffnen();
    // Nothing to clear yet: the movement becomes an item of its own, its amount shown negated.
    ausgleich([this](TfmOPAusgleich4* d) {
        EXPECT_EQ(d->lvData->topLevelItemCount(), 0);
        EXPECT_EQ(d->edNochAufzuteilen->text(), BetragString(C("50")));
        ui.services.ExpectModal(QStringLiteral("fmOPHeaderD"), [](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        });
        QTest::keyClick(d->lvData, Qt::Key_Insert);
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
        QTest::keyClick(d->lvData, Qt::Key_F12);
    });
    tippen({"15032024", "2", "U1", "1590", "2800", "50", "Durchlauf"});
    EXPECT_EQ(ui.services.Pending(), 0);
    TOPHeader u1;
    u1.GetPB()->SetStatusFilter({4, 9});
    u1.SetKeyOP_Konto_nach_Datum(opKto, QString(), eur, tag(2024, 3, 15), QStringLiteral("U1"));
    u1.GetPB()->Curr();
    ASSERT_EQ(u1.GetPB()->status(), 0) << "the ledger account keeps the line as an open item";
    EXPECT_FALSE(u1.fBezahlt);

    // The counter booking settles it (the account fields keep the last voucher's accounts).
    wiederAktiv();
    ausgleich(einzigenOPAusgleichen);
    tippen({"20032024", "2", "U2", "4000", "1590", "50", "Ausgleich"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(bezahltOP(u1.fID));

    // Not closed with OK: the line goes back.
    wiederAktiv();
    const BuchenDBestand vorher = buchenDBestand();
    ausgleich([](TfmOPAusgleich4* d) { QTest::keyClick(d->lvData, Qt::Key_Escape); });
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei OP-Ausgleich!\r\n\r\nBuchung nicht durchgeführt!"), IDOK);
    tippen({"21032024", "2", "U3", "2800", "1590", "30", "Durchlauf"});
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(TransactionActive());
}

} // namespace
