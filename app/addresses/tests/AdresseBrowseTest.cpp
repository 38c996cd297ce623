// The address and customer lists of the main menu on a real client, worked with keys: a new
// customer entered from the customer list appears in it with its account; a new address from the
// address list starts without a role; the customer's open items open from its list.

#include "AdressenFenster.h"

#include "app/addresses/FKontoSucheB.h"
#include "datamodel/records/DMandantKlDiverse.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FLieferantB.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtWidgets/QCheckBox>

namespace {

using adrtest::AdressenFenster;
using adrtest::Partner;

using AdressListen = AdressenFenster;

TEST_F(AdressListen, ANewCustomerFromTheCustomerListIsListedWithItsAccount)
{
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Spalte(b, 0).isEmpty());
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbKunde->isChecked()) << "a new customer of the customer list";
    FeldTippe(d->edMatchcode, QStringLiteral("LISTE"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Liste KG"));
    FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
    FeldTippe(d->edKuZahlungsbed->edit, QStringLiteral("1"));
    Fokus(d->edFirmenname1);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("LISTE")});
    EXPECT_FALSE(Spalte(b, 1).value(0).isEmpty()) << "its account number";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(AdressListen, ANewAddressFromTheAddressListStartsWithoutARole)
{
    Partner(QStringLiteral("VORHANDEN"), true);
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("VORHANDEN")});
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbKunde->isChecked());
    EXPECT_FALSE(d->cbLieferant->isChecked());
    EXPECT_FALSE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsKundenAdresse)));
    FeldTippe(d->edMatchcode, QStringLiteral("NEUE"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Neue Adresse"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("NEUE"), QStringLiteral("VORHANDEN")}));
}

TEST_F(AdressListen, TheCustomersOpenItemsOpenFromItsList)
{
    Partner(QStringLiteral("OFFEN"), true);
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    ui.services.ExpectModal("fmOPHeaderEditorB", [](TFormBase* f) {
        auto* e = static_cast<TfmOPHeaderEditorB*>(f);
        ASSERT_NE(e->fuerKonto(), nullptr);
        EXPECT_EQ(e->fuerKonto()->LKontoart_Nr(), kaKundenkonto);
        QApplication::setActiveWindow(f);
        QTest::keyClick(e->lvData, Qt::Key_Escape);
    });
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(AdressListen, TheWordSearchStartsWithTheFindTextAndTheListGoesToTheCustomerChosen)
{
    Partner(QStringLiteral("ANTON"), true);
    const QString meier = Partner(QStringLiteral("MEIER"), true);
    Partner(QStringLiteral("MEISTER"), true);
    Partner(QStringLiteral("MEINL"), false);
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->FindEdit(), nullptr);
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* s = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(s);
        EXPECT_EQ(s->FuerKontoArt(), int(kaKundenkonto));
        EXPECT_EQ(s->edSuchWort->text(), QStringLiteral("MEI"));
        auto* z = dynamic_cast<TKontosuche*>(s->lvData->GetSelectedRec());
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->LMatchcode().trimmed(), QStringLiteral("MEIER")) << "the vendor MEINL is not listed";
        Fokus(s->lvData);
        QTest::keyClick(s->lvData, Qt::Key_Return);
    });
    Fokus(b->FindEdit());
    QTest::keyClicks(b->FindEdit(), QStringLiteral("mei"));
    QTest::keyClick(b->FindEdit(), Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(b->FindEdit()->text().contains(u'W', Qt::CaseInsensitive)) << b->FindEdit()->text().toStdString();
    auto* k = dynamic_cast<TBaseKunde*>(b->lvData->GetSelectedRec());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LKtonr().trimmed(), meier);
}

TEST_F(AdressListen, TheVendorListsWordSearchGoesToTheVendorChosen)
{
    Partner(QStringLiteral("ALFA"), false);
    Partner(QStringLiteral("BERTA"), false);
    const QString zeta = Partner(QStringLiteral("ZETA"), false);
    Partner(QStringLiteral("ZETKIN"), true);
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->FindEdit(), nullptr);
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* s = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(s);
        EXPECT_EQ(s->FuerKontoArt(), int(kaLieferantenkonto));
        auto* z = dynamic_cast<TKontosuche*>(s->lvData->GetSelectedRec());
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->LMatchcode().trimmed(), QStringLiteral("ZETA")) << "the customer ZETKIN is not listed";
        Fokus(s->lvData);
        QTest::keyClick(s->lvData, Qt::Key_Return);
    });
    Fokus(b->FindEdit());
    QTest::keyClicks(b->FindEdit(), QStringLiteral("zet"));
    QTest::keyClick(b->FindEdit(), Qt::Key_W, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto* l = dynamic_cast<TBaseLieferant*>(b->lvData->GetSelectedRec());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->LKtonr().trimmed(), zeta) << "the list stands on the vendor chosen, not on its first row";
}

TEST_F(AdressListen, AnAddressWithArchiveDocumentsShowsTheArchiveSymbolWhileTheArchiveIsActive)
{
    Partner(QStringLiteral("MITBELEG"), true);
    Partner(QStringLiteral("OHNEBELEG"), true);
    auto a = StammRecordZuID(TAdresse::StaticClass(), adresseVon(QStringLiteral("MITBELEG")));
    TBaseBelegArchivRelation r;
    r.Init();
    r.STabelle_Name(a->GetTableName());
    r.fRow_ID = static_cast<TAdresse*>(a.get())->fID;
    r.SExterneUID(QStringLiteral("DOK1"));
    r.GetPB()->Insert();
    for (bool aktiv : {false, true}) {
        SCOPED_TRACE(aktiv);
        glbBelegArchivAktiv = aktiv;
        // Customers count on their address.
        auto* b = static_cast<TfmKundeB*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TfmKundeB>(), host));
        ASSERT_NE(b, nullptr);
        QApplication::processEvents();
        b->lvData->grab();
        ASSERT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("MITBELEG"), QStringLiteral("OHNEBELEG")}));
        EXPECT_EQ(!b->lvData->topLevelItem(0)->icon(0).isNull(), aktiv);
        EXPECT_TRUE(b->lvData->topLevelItem(1)->icon(0).isNull());
        const bool eintrag = !b->findChildren<QAction*>(QStringLiteral("miBeleganzeige")).isEmpty();
        EXPECT_EQ(eintrag, aktiv) << "the menu entry only with the archive";
        b->close();
        QApplication::processEvents();
    }
    glbBelegArchivAktiv = false;
}

} // namespace
