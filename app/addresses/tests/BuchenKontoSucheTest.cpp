// The booking dialog's account field with the address windows installed as the program's start
// installs them: part of a customer's name typed in the debit field opens the account search on
// that customer, the account chosen is booked with its open item.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FKontoSucheB.h"
#include "app/booking/FBuchenSuchenToolWin.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"

namespace {

// The address windows come with the program's installation, which the booking fixture takes.
class BuchenMitKontoSuche : public BuchenD {
protected:
    // A customer stored through the address save, in the area of the fixture's customer.
    int32_t kunde(const char* matchcode, const char* ktonr)
    {
        TBaseKunde vorbild;
        kundeVon(kundeKto, vorbild);
        TAdresse a;
        a.Init();
        a.SMatchcode(QString::fromLatin1(matchcode));
        a.SFirmenname_1(QString::fromLatin1(matchcode) + QStringLiteral(" KG"));
        TKunde k;
        k.Init();
        k.SKtonr(QString::fromLatin1(ktonr));
        k.fBereich_ID = vorbild.fBereich_ID;
        k.fZahlungsbed_ID = vorbild.fZahlungsbed_ID;
        k.fWaehrung_1_ID = vorbild.fWaehrung_1_ID;
        // A customer saved through its window always has a currency and payment terms.
        if (k.fWaehrung_1_ID == 0) {
            TBaseWaehrung w;
            w.GetPB()->First();
            k.fWaehrung_1_ID = w.fID;
        }
        if (k.fZahlungsbed_ID == 0) {
            TBaseZahlungsbedingung z;
            z.GetPB()->SetStatusFilter({9});
            z.GetPB()->First();
            if (z.GetPB()->status() != 0) {
                z.Init();
                z.fCode = 1;
                z.SBezeichnung(QStringLiteral("Sofort"));
                z.GetPB()->Insert();
            }
            k.fZahlungsbed_ID = z.fID;
        }
        TAdresseRollen r;
        r.adresse = &a;
        r.kunde = {&k, true, true};
        gebucht([&] { AdresseRollenSchreiben(r); });
        adresse = a.fID;
        TKonto* konto = k.LKonto();
        return konto ? konto->fID : 0;
    }
    int32_t adresse = 0; // of the customer stored last
};

TEST_F(BuchenMitKontoSuche, PartOfTheNameInTheDebitFieldFindsTheCustomerAndBooksItsInvoice)
{
    const int32_t meier = kunde("MEIERHOF", "20077");
    const int32_t meierAdresse = adresse;
    kunde("MEISSNER", "20078");
    ASSERT_NE(meier, 0);
    oeffnen();
    ui.services.ExpectModal("fmKontoSucheB", [](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        auto* s = dynamic_cast<TKontosuche*>(b->lvData->GetSelectedRec());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->LMatchcode().trimmed(), QStringLiteral("MEIERHOF")) << "the list opens on the typed text";
        EXPECT_EQ(b->FuerKontoArt(), 255);
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    for (const char* f : {"01042024", "1", "R9", "meierh"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    QApplication::processEvents();
    EXPECT_EQ(dialog->edSoll->text(), QStringLiteral("20077"));
    // The bookkeeper goes on in the credit field, as after a number typed.
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dialog->edHaben);
    for (const char* f : {"4000", "240", "Rechnung"}) {
        buchenDTippen(dialog, QString::fromLatin1(f));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    bool gefunden = false;
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        if (int32_t(o.fKonto_ID) == meier) {
            gefunden = true;
            EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("R9"));
        }
    EXPECT_TRUE(gefunden) << "the invoice's open item is on the customer found";
    // The customer's window opens its open items, the invoice among them.
    ui.services.ExpectModal("fmAdresseD", [this, meier](TFormBase* f) {
        auto* d = static_cast<TfmAdresseD*>(f);
        ui.services.ExpectModal("fmOPHeaderEditorB", [meier](TFormBase* g) {
            auto* e = static_cast<TfmOPHeaderEditorB*>(g);
            ASSERT_NE(e->fuerKonto(), nullptr);
            EXPECT_EQ(int32_t(e->fuerKonto()->fID), meier);
            EXPECT_EQ(e->lvData->topLevelItemCount(), 1);
            QApplication::setActiveWindow(g);
            QTest::keyClick(e->lvData, Qt::Key_Escape);
        });
        QApplication::setActiveWindow(d);
        d->miKuOPBearbeiten->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        QApplication::setActiveWindow(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    TfmAdresseD::Zeigen(meierAdresse, dialog);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace

// The booking dialog's search window: F6 opens the account search on the customers, the chosen
// account's number lands in the window's account field.
TEST_F(BuchenMitKontoSuche, TheSearchWindowsCustomerKeyOpensTheAccountSearchOnTheCustomers)
{
    ASSERT_NE(kunde("MEIERHOF", "20077"), 0);
    oeffnen();
    QWidget* knopf = dialog->atbAktionsleiste->widgetForAction(dialog->acSuchen);
    ASSERT_NE(knopf, nullptr);
    QTest::mouseClick(knopf, Qt::LeftButton);
    QApplication::processEvents();
    auto* suchen = qobject_cast<TfmBuchenSuchenToolWin*>(dialog->SuchenFenster());
    ASSERT_NE(suchen, nullptr);
    ui.services.ExpectModal("fmKontoSucheB", [](TFormBase* f) {
        auto* b = static_cast<TfmKontoSucheB*>(f);
        EXPECT_EQ(b->FuerKontoArt(), 0) << "customers";
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QTest::keyClicks(b->lvData, QStringLiteral("MEIERH"));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    QApplication::setActiveWindow(suchen);
    suchen->edSearchKto->setFocus();
    QTest::keyClick(suchen->edSearchKto, Qt::Key_F6);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(suchen->edSearchKto->text(), QStringLiteral("20077"));
}
