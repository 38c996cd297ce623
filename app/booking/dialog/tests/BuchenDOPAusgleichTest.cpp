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
    ausgleich([](TfmOPAusgleich4* d) {
        ASSERT_EQ(d->lvData->topLevelItemCount(), 1);
        d->lvData->setCurrentItem(d->lvData->topLevelItem(0));
        QTest::keyClick(d->lvData, Qt::Key_Return);
        EXPECT_EQ(d->nbClose->text(), QStringLiteral("&OK"));
        QTest::keyClick(d->lvData, Qt::Key_F12);
    });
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

} // namespace
