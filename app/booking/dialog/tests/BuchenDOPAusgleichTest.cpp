// A payment typed into the booking dialog on a customer's account is distributed over the
// customer's open items in the clearing dialog and posted with the line; cancelling the
// clearing takes the line back. An item picked from the account field on a payment type is the
// only one offered, unless the date or the document type was changed after the pick.

#include "app/booking/FProjektnummerD.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "app/settlement/OPAusgleich.h"

#include <QtWidgets/QCheckBox>

namespace {

class BuchenDOPAusgleich : public BuchenD {
protected:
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

// Installed with the dialog, "Projektauswahl" itself asks for the project: its number typed
// within the customer's projects.
TEST_F(BuchenDOPAusgleich, TheInstalledProjectWindowTakesTheTypedNumberOfTheCustomersProject)
{
    bereichAendern(kundeKto, [](TBaseBereich& b) { b.fOP_Projektverwaltung = true; });
    projekt(kundeKto, "P1");
    auto p2 = projekt(kundeKto, "P2");
    const auto zurueck = qScopeGuard([] { TfmBuchenD::ProjektAuswahl() = nullptr; });
    oeffnen();
    ui.services.ExpectModal(QStringLiteral("fmProjektnummer"), [](TFormBase* f) {
        auto* p = static_cast<TfmProjektnummer*>(f);
        QApplication::setActiveWindow(p);
        p->edProjektNummer->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        buchenDTippen(p, QStringLiteral("P2"));
        buchenDTaste(p, Qt::Key_Return);
    });
    tippen({"15032024", "1", "R7", "20001", "4000", "50", "Projekt"});
    EXPECT_EQ(ui.services.Pending(), 0) << "the project window did not open";
    TOPHeader neu;
    neu.GetPB()->SetStatusFilter({4, 9});
    for (neu.GetPB()->First(); neu.GetPB()->status() == 0 && neu.LOP_Nummer().trimmed() != QStringLiteral("R7"); neu.GetPB()->Next()) { }
    ASSERT_EQ(neu.GetPB()->status(), 0) << "no item stored";
    EXPECT_EQ(int32_t(neu.fProjekt_ID), int32_t(p2->fID));
}

// A customer whose area keeps its items by project: the project is chosen before the save, the
// new item gets it, and extending items offers only the items of that project.
TEST_F(BuchenDOPAusgleich, TheProjectChosenForTheLineGoesIntoItsItemAndRestrictsTheClearing)
{
    bereichAendern(kundeKto, [](TBaseBereich& b) { b.fOP_Projektverwaltung = true; });
    auto p1 = projekt(kundeKto, "P1");
    auto p2 = projekt(kundeKto, "P2");
    std::unique_ptr<TKontoBewegung> r;
    const int32_t r1 = offenerOP(r);
    const int32_t r2 = offenerOP(r);
    opProjekt(r1, *p1);
    opProjekt(r2, *p2);
    QList<int32_t> gefragt;
    std::unique_ptr<TBaseProjekt> antwort;
    TfmBuchenD::ProjektAuswahl() = [&](TKonto& k, const TBaseProjekt*, std::unique_ptr<TBaseProjekt>& gewaehlt) {
        gefragt << int32_t(k.fID);
        if (!antwort)
            return false;
        gewaehlt = std::make_unique<TBaseProjekt>();
        antwort->AssignTo(gewaehlt.get());
        gewaehlt->fID = antwort->fID;
        return true;
    };
    const auto zurueck = qScopeGuard([] { TfmBuchenD::ProjektAuswahl() = nullptr; });
    oeffnen();

    // Cancelled: nothing is booked.
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei Projektnummer-Eingabe!\r\n\r\nBuchung nicht durchgeführt!"), IDOK);
    tippen({"15032024", "1", "R9", "20001", "4000", "50", "Projekt"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gefragt, QList<int32_t> {kundeKto});
    EXPECT_EQ(buchenDBestand(), vorher);

    // Chosen: the new item belongs to the project.
    antwort = std::make_unique<TBaseProjekt>();
    p2->AssignTo(antwort.get());
    antwort->fID = p2->fID;
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    tippen({"15032024", "1", "R9", "20001", "4000", "50", "Projekt"});
    ASSERT_EQ(buchenDBestand().ops, vorher.ops + 1);
    TOPHeader neu;
    neu.GetPB()->SetStatusFilter({4, 9});
    for (neu.GetPB()->First(); neu.GetPB()->status() == 0 && neu.LOP_Nummer().trimmed() != QStringLiteral("R9"); neu.GetPB()->Next()) { }
    ASSERT_EQ(neu.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(neu.fProjekt_ID), int32_t(p2->fID));
    EXPECT_EQ(neu.LProjektnummer().trimmed(), QStringLiteral("P2"));

    // Extending items of project P1: the clearing lists only that project's item.
    antwort = std::make_unique<TBaseProjekt>();
    p1->AssignTo(antwort.get());
    antwort->fID = p1->fID;
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    // On its box, where the user clicks: the box stretches over its grid cell.
    QTest::mouseClick(dialog->cbOPZuweisen, Qt::LeftButton, {}, QPoint(8, dialog->cbOPZuweisen->height() / 2));
    ASSERT_TRUE(dialog->cbOPZuweisen->isChecked());
    dialog->edBelegdatum->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QStringList gezeigt;
    ausgleich([&](TfmOPAusgleich4* d) {
        for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
            gezeigt << d->lvData->topLevelItem(i)->text(0).trimmed();
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
    ui.services.ExpectMessage(QStringLiteral("Abbruch bei OP-Ausgleich!\r\n\r\nBuchung nicht durchgeführt!"), IDOK);
    tippen({"16032024", "1", "R10", "20001", "4000", "20", "Erweitern"});
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(gezeigt.size(), 1) << gezeigt.join(u',').toStdString();
    TOPHeader o1;
    ASSERT_TRUE(lies(o1, r1));
    EXPECT_TRUE(gezeigt.first().contains(o1.LOP_Nummer().trimmed())) << gezeigt.first().toStdString();
}

// What the bookkeeper does after picking the item from the credit field, and whether the clearing
// then offers that item alone.
struct BuchenDOPGewaehltFall {
    const char* name;
    const char* datum; // typed again into the date field, or nullptr
    const char* belegart; // typed again into the document-type field, or nullptr
    bool nurGewaehlter;
};

class BuchenDOPGewaehlt : public BuchenDOPAusgleich, public ::testing::WithParamInterface<BuchenDOPGewaehltFall> {};

TEST_P(BuchenDOPGewaehlt, TheItemPickedOnAPaymentTypeIsTheOnlyOneTheSaveOffers)
{
    const BuchenDOPGewaehltFall& f = GetParam();
    belegart(3, "KA", opAusgleich);
    std::unique_ptr<TKontoBewegung> r;
    const int32_t anderer = offenerOP(r);
    const int32_t gewaehlt = offenerOP(r);
    TOPHeader o;
    ASSERT_TRUE(lies(o, gewaehlt));
    const QString nummer = o.LOP_Nummer().trimmed();
    oeffnen();
    for (const char* t : {"15032024", "2", "Z1", "2800"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edHaben);
    buchenDTippen(dialog, nummer);
    ui.services.ExpectModal(QStringLiteral("fmOPHeaderEditorBuchenB"), [&](TFormBase* form) {
        auto* b = qobject_cast<TfmOPHeaderEditorBuchenB*>(form);
        ASSERT_NE(b, nullptr);
        QTest::keyClick(b->lvData, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < b->lvData->ItemCount() && !b->lvData->Item(i)->text(3).startsWith(nummer); ++i)
            QTest::keyClick(b->lvData, Qt::Key_Down);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    buchenDTaste(dialog, Qt::Key_PageDown);
    dialog->activateWindow();
    wiederAktiv();
    ASSERT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(dialog->edHaben->text(), QStringLiteral("20001"));
    EXPECT_TRUE(dialog->cbAutoOP->isChecked()) << "a payment type clears the picked item by itself";
    EXPECT_FALSE(dialog->cbAutoOP->isVisible());
    EXPECT_EQ(dialog->selectedOPH_ID, 0);

    if (f.datum) {
        QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
        buchenDDatumTippen(dialog, QString::fromLatin1(f.datum));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    if (f.belegart) {
        QTest::mouseClick(dialog->edBelegart, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_End);
        buchenDTaste(dialog, Qt::Key_Backspace);
        buchenDTippen(dialog, QString::fromLatin1(f.belegart));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(dialog->cbAutoOP->isChecked(), f.nurGewaehlter);

    // The clearing lists what it offers; the picked item is settled in full.
    QStringList gezeigt;
    ausgleich([&](TfmOPAusgleich4* d) {
        for (int i = 0; i < d->lvData->topLevelItemCount(); ++i)
            gezeigt << d->lvData->topLevelItem(i)->text(0).trimmed();
        QTest::keyClick(d->lvData, Qt::Key_Home);
        for (int i = 0; i < d->lvData->topLevelItemCount() && !d->lvData->currentItem()->text(0).contains(nummer); ++i)
            QTest::keyClick(d->lvData, Qt::Key_Down);
        ASSERT_TRUE(d->lvData->currentItem()->text(0).contains(nummer));
        QTest::keyClick(d->lvData, Qt::Key_Return);
        QTest::keyClick(d->lvData, Qt::Key_F12);
    });
    const BuchenDBestand vorher = buchenDBestand();
    for (int i = 0; i < 12 && buchenDBestand().zeilen == vorher.zeilen; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(buchenDBestand().zeilen, vorher.zeilen + 1);
    if (f.nurGewaehlter) {
        ASSERT_EQ(gezeigt.size(), 1) << gezeigt.join(u',').toStdString();
    } else {
        ASSERT_EQ(gezeigt.size(), 2) << gezeigt.join(u',').toStdString();
        TOPHeader a;
        ASSERT_TRUE(lies(a, anderer));
        EXPECT_TRUE(gezeigt.join(u',').contains(a.LOP_Nummer().trimmed()));
    }
    EXPECT_TRUE(bezahltOP(gewaehlt));
    EXPECT_FALSE(bezahltOP(anderer));
    EXPECT_FALSE(dialog->cbAutoOP->isChecked()) << "the next line starts without a picked item";
    EXPECT_FALSE(TransactionActive());
}

INSTANTIATE_TEST_SUITE_P(Faelle, BuchenDOPGewaehlt,
                         ::testing::Values(BuchenDOPGewaehltFall {"AsPicked", nullptr, nullptr, true},
                                           BuchenDOPGewaehltFall {"SameDateAgain", "15032024", nullptr, true},
                                           BuchenDOPGewaehltFall {"OtherDate", "16032024", nullptr, false},
                                           BuchenDOPGewaehltFall {"OtherPaymentType", nullptr, "3", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
