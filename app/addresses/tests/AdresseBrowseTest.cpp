// The address and customer lists of the main menu on a real client, worked with keys: a new
// customer entered from the customer list appears in it with its account; a new address from the
// address list starts without a role; the customer's open items open from its list.

#include "AdressenFenster.h"

#include "app/addresses/FBelegrelationB.h"
#include "app/addresses/FBelegrelationD.h"
#include "plugins/actions/ActionMgr.h"
#include "app/addresses/FKontoSucheB.h"
#include "app/addresses/FKundenSucheB.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include "datamodel/services/VOZeraMgr.h"
#include "tests/TestSupport.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/masterdata/FLieferantB.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>

namespace {

using adrtest::AdressenFenster;
using adrtest::Partner;

using AdressListen = AdressenFenster;

// Drives the whole path by keyboard: the menu command opens the list, Insert opens the dialog, and
// Ok saves. The result is then read from the list's columns, not from the database.
TEST_F(AdressListen, ANewCustomerFromTheCustomerListIsListedWithItsAccount)
{
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    // The exact comparison at the end rests on this empty start; with another customer present,
    // column 0 would hold more than LISTE.
    EXPECT_TRUE(Spalte(b, 0).isEmpty());
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbKunde->isChecked()) << "a new customer of the customer list";
    FeldTippe(d->edMatchcode, QStringLiteral("LISTE"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Liste KG"));
    // Saving a customer asks for its currency, so it is typed before Ok; a question at that point
    // would stand in the way of the save.
    FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
    FeldTippe(d->edKuZahlungsbed->edit, QStringLiteral("1"));
    // Moves the focus out of the payment terms field, so that look-up field has been left before
    // Ok is pressed.
    Fokus(d->edFirmenname1);
    Ok();
    // Lets queued events run, so the list has had the chance to refresh before its columns are
    // read.
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("LISTE")});
    // value(0) of an empty column is an empty string, so a missing row fails the expectation
    // instead of reading past the end of the list.
    EXPECT_FALSE(Spalte(b, 1).value(0).isEmpty()) << "its account number";
    EXPECT_FALSE(TransactionActive());
}

// VORHANDEN is a customer, yet it appears in this list as well, because the address list shows
// addresses whatever their role. The new address next to it must start with neither role.
TEST_F(AdressListen, ANewAddressFromTheAddressListStartsWithoutARole)
{
    Partner(QStringLiteral("VORHANDEN"), true);
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("VORHANDEN")});
    ASSERT_NE(b->FindEdit(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), b->FindEdit()) << "the list starts in its search field";
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbKunde->isChecked());
    EXPECT_FALSE(d->cbLieferant->isChecked());
    // With the customer box off, the customer page is hidden too. The page control is asked by
    // index, hence the detour over indexOf.
    EXPECT_FALSE(d->pcAdresse->isTabVisible(d->pcAdresse->indexOf(d->tsKundenAdresse)));
    FeldTippe(d->edMatchcode, QStringLiteral("NEUE"));
    FeldTippe(d->edFirmenname1, QStringLiteral("Neue Adresse"));
    Ok();
    QApplication::processEvents();
    // The new row stands first although it was entered second, because the list is ordered by
    // match code and NEUE sorts before VORHANDEN.
    EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("NEUE"), QStringLiteral("VORHANDEN")}));
}

// Del in the address list removes the address after the question; one that another user removed
// meanwhile ends without an error and leaves the list.
TEST_F(AdressListen, DeletingAnAddressRemovesItAlsoWhenAnotherUserWasFirst)
{
    // The lambda returns a value, and gtest's ASSERT macros need a function returning void, so a
    // failed insert is reported with EXPECT here.
    const auto adresse = [](const char* matchcode) {
        TAdresse a;
        a.Init();
        a.SMatchcode(QString::fromLatin1(matchcode));
        a.SFirmenname_1(QString::fromLatin1(matchcode));
        a.GetPB()->Insert();
        EXPECT_EQ(a.GetPB()->status(), 0);
        return int32_t(a.fID);
    };
    const int32_t eins = adresse("EINS"), zwei = adresse("ZWEI");
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("EINS"), QStringLiteral("ZWEI")}));
    // Both rounds use row 0: the first deletes EINS, after which ZWEI has moved up into that row.
    // The flag says whether the address is removed behind the list's back beforehand.
    for (const auto& [zeile, id, vorher] : {std::tuple {0, eins, false}, std::tuple {0, zwei, true}}) {
        SCOPED_TRACE(id);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        if (vorher) {
            // Another user removes the address first.
            TAdresse a;
            // The removal goes through a separate record object, so the list still shows the row
            // when Delete is pressed on it.
            a.SetKeyID(id);
            a.GetPB()->Curr();
            ASSERT_EQ(a.GetPB()->status(), 0);
            a.GetPB()->Remove();
            ASSERT_EQ(a.GetPB()->status(), 0);
        }
        // The answer is registered before the key press, because the question comes up while the
        // key is being handled.
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        Fokus(b->lvData);
        QTest::keyClick(b->lvData, Qt::Key_Delete);
        QApplication::processEvents();
        // Nothing pending means the question was really asked, in the second round too, where the
        // address had already gone.
        EXPECT_EQ(ui.services.Pending(), 0);
        // Reading the id gives status 4 once its address is gone; 0 would mean that the record was
        // still found.
        EXPECT_EQ(StammRecordZuIDAdresse(id)->GetPB()->status(), 4);
        EXPECT_FALSE(TransactionActive());
    }
    EXPECT_TRUE(Spalte(b, 0).isEmpty());
}

// Among marked rows an address another user removed meanwhile is passed over without an error;
// the other marked addresses are deleted and the rest stays.
TEST_F(AdressListen, DeletingMarkedAddressesPassesOverOneAnotherUserRemovedFirst)
{
    // The names are inserted in alphabetical order, so ids[i] belongs to row i of the list. The
    // loops below use the same index for both.
    QList<int32_t> ids;
    for (const char* mc : {"ANNA", "BERTA", "CAESAR", "DORA"}) {
        TAdresse a;
        a.Init();
        a.SMatchcode(QString::fromLatin1(mc));
        a.SFirmenname_1(QString::fromLatin1(mc));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        ids << int32_t(a.fID);
    }
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("ANNA"), QStringLiteral("BERTA"), QStringLiteral("CAESAR"), QStringLiteral("DORA")}));
    Fokus(b->lvData);
    // Ctrl+Space marks the current row. Rows 0 to 2 are ANNA, BERTA and CAESAR; DORA stays
    // unmarked as the control.
    for (int zeile : {0, 1, 2}) {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    }
    ASSERT_EQ(b->lvData->LMarkers()->GetCount(), 3);
    // Another user removes the second marked address first.
    {
        TAdresse a;
        // ids[1] is BERTA, the middle one of the marked rows, so the deletion has to carry on past
        // it to reach CAESAR.
        a.SetKeyID(ids[1]);
        a.GetPB()->Curr();
        ASSERT_EQ(a.GetPB()->status(), 0);
        a.GetPB()->Remove();
        ASSERT_EQ(a.GetPB()->status(), 0);
    }
    // With marked rows the question speaks of all of them, so a single Yes covers the three
    // deletions.
    ui.services.ExpectMessage(QStringLiteral("Alle markierten Zeilen wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "no error for the address gone already";
    // BERTA is checked along with the other two: it is gone whichever side removed it.
    for (int i : {0, 1, 2})
        EXPECT_EQ(StammRecordZuIDAdresse(ids[i])->GetPB()->status(), 4) << i;
    EXPECT_EQ(StammRecordZuIDAdresse(ids[3])->GetPB()->status(), 0) << "not marked";
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("DORA")});
    // The marks must go as well, including the one of the address that was passed over; a mark
    // left behind would keep the count above 0.
    EXPECT_EQ(b->lvData->LMarkers()->GetCount(), 0);
    EXPECT_FALSE(TransactionActive());
}

// The rows of the address and customer lists are drawn without indent, also after the list
// changed: refilled after a delete, a row changed through the address dialog, rows with and
// without the archive symbol.
TEST_F(AdressListen, TheRowsStayWithoutIndentWheneverTheListChanges)
{
    // ARCHIV and BLEIBT are customers and appear in both lists. GEHT, added next, is an address
    // without a role and appears in the address list, where it can be deleted.
    for (const char* mc : {"ARCHIV", "BLEIBT"})
        Partner(QString::fromLatin1(mc), true);
    {
        TAdresse geht;
        geht.Init();
        geht.SMatchcode(QStringLiteral("GEHT"));
        geht.GetPB()->Insert();
        ASSERT_EQ(geht.GetPB()->status(), 0);
    }
    // Gives ARCHIV a document. It sorts first, so the archive symbol is expected on row 0 of both
    // lists, while the rows after it have none.
    BelegZuordnen(QStringLiteral("ARCHIV"));
    // Declared before the guard below, so it is destroyed after it: the archive is switched off
    // while the plug-in still exists.
    adrtest::StammdatenArchiv plugin;
    glbBelegArchivAktiv = true;
    // The archive info is freed after each change of the flag, here and in the guard, so the lists
    // opened next do not work with info from the earlier state.
    IGenericBelegArchivInfo::FreeArchivInfo();
    const auto aus = qScopeGuard([] {
        glbBelegArchivAktiv = false;
        IGenericBelegArchivInfo::FreeArchivInfo();
    });
    // Compares the left edge of each row's first cell with the left edge of the first header
    // section; an indent would push the cell to the right of it.
    const auto ohneEinzug = [](TFormCustomBrowse* b, const char* wann) {
        // Grabbing the widget paints it, which makes the tree lay out its rows before their
        // positions are measured.
        b->lvData->grab();
        // An empty list would pass the loop without a single comparison. The assertion leaves the
        // lambda, not the test around it.
        ASSERT_GT(b->lvData->topLevelItemCount(), 0) << wann;
        const int links = b->lvData->header()->sectionViewportPosition(0);
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = b->lvData->topLevelItem(i);
            EXPECT_EQ(b->lvData->visualRect(b->lvData->indexFromItem(item, 0)).left(), links)
                << wann << ": " << item->text(0).toStdString();
        }
    };
    // weg is the match code of the row to delete in that list; null means that the list is not put
    // through the delete step.
    struct Liste {
        const char* befehl;
        const char* weg;
    };
    for (Liste l : {Liste {"miStammdatenTabellenallgemeinAdressenallgemein", "GEHT"}, Liste {"miStammdatenKundenKundenstamm", nullptr}}) {
        SCOPED_TRACE(l.befehl);
        auto* b = Befehl<TFormCustomBrowse>(l.befehl);
        ASSERT_NE(b, nullptr);
        ohneEinzug(b, "shown");
        EXPECT_FALSE(b->lvData->topLevelItem(0)->icon(0).isNull()) << "the archive symbol on the first row";
        // A row changed through the dialog is drawn again.
        Fokus(b->lvData);
        // Row 1 is BLEIBT in both lists, so the row that is redrawn is one without the archive
        // symbol.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmAdresseD>(b);
        ASSERT_NE(d, nullptr);
        // Both rounds change the same address, so the name must differ between them. The length of
        // the command does that: "Geaendert 46" from the address list, "Geaendert 29" from the
        // customer list.
        FeldTippe(d->edFirmenname1, QStringLiteral("Geaendert %1").arg(QString::fromLatin1(l.befehl).size()));
        // The customer was stored without currency, which its save asks for.
        d->pcAdresse->setCurrentWidget(d->tsKundenAdresse);
        FeldTippe(d->edKuWaehrung->edit, QStringLiteral("EUR"));
        Ok();
        EXPECT_EQ(ui.services.Pending(), 0);
        QApplication::processEvents();
        ohneEinzug(b, "after a change");
        // Refilled after a delete (a plain address, which nothing refers to).
        if (!l.weg) {
            // The list is closed before the loop goes on, here and at the end of the other branch,
            // so a round works with one open list.
            b->close();
            QApplication::processEvents();
            continue;
        }
        const int vorher = b->lvData->topLevelItemCount();
        // The row is searched by match code instead of a fixed number, since its position depends
        // on the other rows.
        for (int i = 0; i < vorher; ++i)
            if (b->lvData->topLevelItem(i)->text(0).trimmed() == QString::fromLatin1(l.weg))
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
        // Without a match the current row would be some other one; this check keeps the Delete
        // below from hitting it.
        ASSERT_EQ(b->lvData->currentItem()->text(0).trimmed(), QString::fromLatin1(l.weg));
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
        Fokus(b->lvData);
        Taste(b->lvData, Qt::Key_Delete);
        EXPECT_EQ(ui.services.Pending(), 0);
        // One row fewer, from three to two, shows that the list was refilled before the indent is
        // measured again.
        EXPECT_EQ(b->lvData->topLevelItemCount(), vorher - 1);
        ohneEinzug(b, "after a delete");
        b->close();
        QApplication::processEvents();
    }
}

// The open items editor is a modal window, so its checks run in a callback while Ctrl+O is still
// being handled.
TEST_F(AdressListen, TheCustomersOpenItemsOpenFromItsList)
{
    Partner(QStringLiteral("OFFEN"), true);
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // The callback has to end the window itself, here with Escape; until then the key click below
    // does not return.
    ui.services.ExpectModal("fmOPHeaderEditorB", [](TFormBase* f) {
        auto* e = static_cast<TfmOPHeaderEditorB*>(f);
        ASSERT_NE(e->fuerKonto(), nullptr);
        // The editor must stand on a customer account, which shows that the selected row's account
        // was handed over.
        EXPECT_EQ(e->fuerKonto()->LKontoart_Nr(), kaKundenkonto);
        QApplication::setActiveWindow(f);
        QTest::keyClick(e->lvData, Qt::Key_Escape);
    });
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_O, Qt::ControlModifier);
    // If Ctrl+O opened nothing, the expected window would still be pending here and the callback's
    // checks would never have run.
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Ctrl+B in the customer list (an MDI window) opens the selected customer's movements of the
// current fiscal year beside it, at the last movement; the list closes them with itself.
TEST_F(AdressListen, TheCustomersMovementsOfTheFiscalYearOpenBesideItsList)
{
    const adrtest::AktuellesJahr2026 jahr2026;
    // jahr refers into jahr2026, so that helper object has to stay in scope as long as the dates
    // are compared.
    const TBuchungsjahr& jahr = jahr2026.jahr;
    Partner(QStringLiteral("BEWEGT"), true);
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    // The movements open beside the list because it is an MDI window, so this is checked as a
    // condition before the key is sent.
    ASSERT_EQ(b->FormStyle(), fsMDIChild);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    auto* k = dynamic_cast<TKunde*>(b->lvData->GetSelectedRec());
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->LKonto(), nullptr);
    // The account id is copied out of the list's record at once, so the later comparison does not
    // depend on that record.
    const int32_t konto = k->LKonto()->fID;
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_B, Qt::ControlModifier);
    // Asking the list for its dependent child proves the tie that later makes the movements close
    // together with it.
    auto* kb = qobject_cast<TfmKontoBewegungB*>(b->FindDependentChild(TFormClass::Of<TfmKontoBewegungB>()));
    ASSERT_NE(kb, nullptr) << "beside the list, as its dependent window";
    EXPECT_TRUE(kb->isVisible());
    EXPECT_EQ(kb->FormStyle(), fsMDIChild);
    ASSERT_NE(kb->fuerKonto(), nullptr);
    EXPECT_EQ(int32_t(kb->fuerKonto()->fID), konto);
    // The range must be the fiscal year's own first and last day, taken from the year record and
    // not repeated here as fixed dates.
    EXPECT_EQ(kb->VonBelegDatum.Value(), jahr.LVon_Datum().Value());
    EXPECT_EQ(kb->BisBelegDatum.Value(), jahr.LBis_Datum().Value());
    EXPECT_TRUE(kb->mustBrowseLast());
    // A QPointer turns null when its object is destroyed, so it can still be asked after the
    // close, when kb itself may dangle.
    QPointer<TfmKontoBewegungB> offen(kb);
    b->Close();
    QApplication::processEvents();
    // processEvents alone can leave objects marked with deleteLater alive; sending the deferred
    // delete events destroys them here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Either outcome is accepted, destroyed or merely hidden, because both mean that the window is
    // no longer on the screen.
    EXPECT_TRUE(offen.isNull() || !offen->isVisible()) << "closed with the list";
}

// "mei" fits two customers and a vendor. The search opened from the customer list stands on MEIER,
// and Return must carry that choice back to the list behind it.
TEST_F(AdressListen, TheWordSearchStartsWithTheFindTextAndTheListGoesToTheCustomerChosen)
{
    Partner(QStringLiteral("ANTON"), true);
    // The account number is kept because the final check identifies the customer by it and not by
    // its row.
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
        // Typed in lower case, the text reaches the search in capitals.
        EXPECT_EQ(s->edSuchWort->text(), QStringLiteral("MEI"));
        auto* z = dynamic_cast<TKontosuche*>(s->lvData->GetSelectedRec());
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->LMatchcode().trimmed(), QStringLiteral("MEIER")) << "the vendor MEINL is not listed";
        Fokus(s->lvData);
        QTest::keyClick(s->lvData, Qt::Key_Return);
    });
    Fokus(b->FindEdit());
    QTest::keyClicks(b->FindEdit(), QStringLiteral("mei"));
    // Alt+W has to act as a command. The check further down makes sure that no W was typed into
    // the find field along the way.
    QTest::keyClick(b->FindEdit(), Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(b->FindEdit()->text().contains(u'W', Qt::CaseInsensitive)) << b->FindEdit()->text().toStdString();
    // ANTON sorts ahead of MEIER, so a list that simply stayed on its first row would fail the
    // comparison of account numbers.
    auto* k = dynamic_cast<TBaseKunde*>(b->lvData->GetSelectedRec());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LKtonr().trimmed(), meier);
}

// In another sort order Alt+W in the find field still starts the word search with its text, and
// the customer chosen is shown in account-number order.
TEST_F(AdressListen, AfterAnotherSortOrderTheWordSearchStillStartsAndEndsInAccountOrder)
{
    Partner(QStringLiteral("ANTON"), true);
    const QString meier = Partner(QStringLiteral("MEIER"), true);
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    // Both key builders are called just for the key number they give back; the buffer k is
    // overwritten by the second call and not used for a search.
    int8_t matchcode = 0, ktonr = 0;
    TKeyBuffer k {};
    TBaseKunde::MakeKeyKunde_Matchcode(matchcode, k, QString());
    TBaseKunde::MakeKeyKtonr(ktonr, k, QString());
    // If both orders had the same number, switching to match code order would change nothing and
    // the test would prove nothing.
    ASSERT_NE(matchcode, ktonr);
    b->SetIndex(matchcode);
    QApplication::processEvents();
    // Confirms that the list really left account order, since the end of the test expects it to
    // have come back there.
    ASSERT_EQ(b->GetKeyNo(), matchcode);
    ASSERT_NE(b->FindEdit(), nullptr);
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* s = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(s);
        // The typed text must reach the search although the list is sorted by match code at this
        // point.
        EXPECT_EQ(s->edSuchWort->text(), QStringLiteral("MEI"));
        Fokus(s->lvData);
        QTest::keyClick(s->lvData, Qt::Key_Return);
    });
    Fokus(b->FindEdit());
    QTest::keyClicks(b->FindEdit(), QStringLiteral("mei"));
    QTest::keyClick(b->FindEdit(), Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Choosing a customer moves the list from match code order to account order, where the
    // customer's number is its position.
    EXPECT_EQ(b->GetKeyNo(), ktonr) << "account-number order";
    auto* kunde = dynamic_cast<TBaseKunde*>(b->lvData->GetSelectedRec());
    ASSERT_NE(kunde, nullptr);
    EXPECT_EQ(kunde->LKtonr().trimmed(), meier);
}

// The button is the second way into the word search. With nothing typed, the search opens with an
// empty word and shows customers from the beginning.
TEST_F(AdressListen, TheWordSearchButtonWithAnEmptyFindTextSearchesAllCustomers)
{
    Partner(QStringLiteral("ERSTER"), true);
    // AAL sorts before ERSTER, so a search that also listed vendors would open on it and fail the
    // check of the account kind.
    Partner(QStringLiteral("AAL"), false);
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->sbAdresssuche, nullptr);
    ui.services.ExpectModal("fmKontoSucheB", [&](TFormBase* f) {
        auto* s = static_cast<TfmKontoSucheB*>(f);
        QApplication::setActiveWindow(s);
        EXPECT_EQ(s->FuerKontoArt(), int(kaKundenkonto));
        EXPECT_TRUE(s->edSuchWort->text().isEmpty());
        auto* z = dynamic_cast<TKontosuche*>(s->lvData->GetSelectedRec());
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->fKontoart, int8_t(kaKundenkonto)) << "the vendor AAL, first by its word, is not listed";
        s->lvData->setFocus();
        // Escape leaves the search without a choice; this test is about what is listed, not about
        // where the list goes afterwards.
        QTest::keyClick(s->lvData, Qt::Key_Escape);
    });
    QTest::mouseClick(b->sbAdresssuche, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The mirror of the customer search: the vendor list must ask for vendor accounts and take the
// vendor chosen.
TEST_F(AdressListen, TheVendorListsWordSearchGoesToTheVendorChosen)
{
    // ALFA and BERTA sort before ZETA, so the target is the third vendor and cannot be confused
    // with a list that stayed on its first row.
    Partner(QStringLiteral("ALFA"), false);
    Partner(QStringLiteral("BERTA"), false);
    const QString zeta = Partner(QStringLiteral("ZETA"), false);
    // This customer fits "zet" as well, so the text alone would not keep it out; the account kind
    // has to.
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
    // Queued events run first, so the selection is read after the list has had the chance to move.
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto* l = dynamic_cast<TBaseLieferant*>(b->lvData->GetSelectedRec());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->LKtonr().trimmed(), zeta) << "the list stands on the vendor chosen, not on its first row";
}

TEST_F(AdressListen, TheCustomerSearchJoinsTheNameLinesAndHidesBlockedInHouseCustomersUnlessAllAreAsked)
{
    // One case per pattern of filled name lines, with the text expected in the name column of the
    // search.
    struct Fall {
        const char* matchcode;
        const char* name2;
        const char* name3;
        const char* name;
    };
    // An empty line leaves no gap: LUECKE has no second line, and its name reads "LUECKE GmbH
    // Dritte" with a single blank before the third.
    const Fall faelle[] = {
        {"DREI", "Zweite", "Dritte", "DREI GmbH Zweite Dritte"},
        {"LUECKE", "", "Dritte", "LUECKE GmbH Dritte"},
        {"EINE", "", "", "EINE GmbH"},
    };
    // konten runs parallel to faelle: konten[i] is the account number of faelle[i], which the
    // loops below rely on.
    QStringList konten;
    for (const Fall& f : faelle) {
        konten << Partner(QString::fromLatin1(f.matchcode), true);
        // The further name lines are written straight to the stored address, before a search
        // window is opened.
        auto a = StammRecordZuIDAdresse(adresseVon(QString::fromLatin1(f.matchcode)));
        a->SFirmenname_2(QString::fromLatin1(f.name2));
        a->SFirmenname_3(QString::fromLatin1(f.name3));
        a->GetPB()->Update();
    }
    const int32_t gesperrt = adresseVon(QStringLiteral("LUECKE"));
    // The in-house administration blocks one of them.
    struct Zurueck {
        // The hook and the flag are global. Resetting them in a destructor also covers an ASSERT
        // that leaves the test early.
        ~Zurueck()
        {
            TfmKundenSucheB::EigenverwaltungGesperrt() = nullptr;
            EVAlleKundenAnzeigen = false;
        }
    } zurueck;
    // The hook gets a copy of the blocked address id and answers true for that address alone.
    TfmKundenSucheB::EigenverwaltungGesperrt() = [gesperrt](int32_t adresse) { return adresse == gesperrt; };
    for (bool alle : {false, true}) {
        SCOPED_TRACE(alle);
        EVAlleKundenAnzeigen = alle;
        // The window is created directly as an MDI child of the test's host, anew in each round,
        // so it is built under the current flag.
        auto* b = static_cast<TfmKundenSucheB*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TfmKundenSucheB>(), host));
        ASSERT_NE(b, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(b->windowTitle(), QStringLiteral("SuchBegriffe"));
        const QStringList worte = Spalte(b, 0), nummern = Spalte(b, 1), namen = Spalte(b, 2);
        QStringList gelistet = nummern;
        // A customer can have several search rows, one per word, so its number may repeat.
        // Duplicates are removed before the accounts are compared.
        gelistet.removeDuplicates();
        gelistet.sort();
        QStringList erwartet;
        // With the flag off, two accounts are expected, DREI and EINE; with it on, LUECKE joins
        // them.
        for (int i = 0; i < 3; ++i)
            if (alle || qstrcmp(faelle[i].matchcode, "LUECKE") != 0)
                erwartet << konten.at(i);
        // Both sides are sorted, because the window orders its rows by word and the expected
        // numbers come in the order of the cases.
        erwartet.sort();
        EXPECT_EQ(gelistet, erwartet) << "every search row of the blocked customer only with all customers";
        for (int i = 0; i < 3; ++i) {
            // The match code is itself one of the search words, so it leads to a row of that
            // customer; name and number are read from the same row.
            const int zeile = worte.indexOf(QString::fromLatin1(faelle[i].matchcode));
            // The blocked customer has no row in the first round, so there is nothing to look up
            // for it.
            if (!erwartet.contains(konten.at(i)))
                continue;
            ASSERT_GE(zeile, 0) << faelle[i].matchcode;
            EXPECT_EQ(namen.at(zeile), QString::fromLatin1(faelle[i].name));
            EXPECT_EQ(nummern.at(zeile), konten.at(i));
        }
        b->close();
        QApplication::processEvents();
    }
}

// The rows are search words, not addresses, so Return has to get from the row to its customer and
// on to that customer's address.
TEST_F(AdressListen, TheCustomerSearchOpensTheAddressOfTheRowsCustomer)
{
    Partner(QStringLiteral("SUCHE"), true);
    auto* b = static_cast<TfmKundenSucheB*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TfmKundenSucheB>(), host));
    ASSERT_NE(b, nullptr);
    QApplication::processEvents();
    // The row is found by its word instead of being taken as the first, since other words of the
    // same customer may sort ahead of it.
    const int zeile = Spalte(b, 0).indexOf(QStringLiteral("SUCHE"));
    ASSERT_GE(zeile, 0);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edMatchcode->text().trimmed(), QStringLiteral("SUCHE"));
    EXPECT_TRUE(d->cbKunde->isChecked());
    // The first dialog is closed before Insert, so the one fetched next is the dialog of the new
    // record.
    d->close();
    QApplication::processEvents();
    Taste(b->lvData, Qt::Key_Insert);
    d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->edMatchcode->text().trimmed().isEmpty());
    EXPECT_TRUE(d->cbKunde->isChecked()) << "a new record of the customer search is a customer";
}

TEST_F(AdressListen, TheCustomerListShowsTheAddressColumnsAndOffersTheDateRepairOnlyToInternalAdministrators)
{
    Partner(QStringLiteral("SPALTEN"), true);
    // The address columns are filled in the stored record before the list is opened, so the list
    // reads them on its first fill.
    auto a = StammRecordZuIDAdresse(adresseVon(QStringLiteral("SPALTEN")));
    a->SFirmenname_2(QStringLiteral("Abteilung Nord"));
    a->SStrasse(QStringLiteral("Ring 4"));
    a->SOrt(QStringLiteral("Graz"));
    a->GetPB()->Update();
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    const QStringList erwartet {QStringLiteral("Matchcode"), QStringLiteral("Ktonr"), QStringLiteral("Name"), QStringLiteral("Name-2"),
                                QStringLiteral("Straße"), QStringLiteral("Plz"), QStringLiteral("Ort")};
    QStringList koepfe;
    for (int i = 0; i < b->lvData->columnCount(); ++i)
        koepfe << b->lvData->headerItem()->text(i);
    // Just the first seven headings are compared; columns that follow them do not disturb the
    // test.
    EXPECT_EQ(koepfe.mid(0, erwartet.size()), erwartet);
    // Columns 3, 4 and 6 are Name-2, Straße and Ort, counted from 0 in the headings above.
    EXPECT_EQ(Spalte(b, 3), QStringList {QStringLiteral("Abteilung Nord")});
    EXPECT_EQ(Spalte(b, 4), QStringList {QStringLiteral("Ring 4")});
    EXPECT_EQ(Spalte(b, 6), QStringList {QStringLiteral("Graz")});
    EXPECT_TRUE(b->miOPBearbeiten->isVisible());
    struct Zurueck {
        // InternerAdmin is a global flag; the destructor clears it even when an assertion ends the
        // test early.
        ~Zurueck() { InternerAdmin = false; }
    } zurueck;
    // True comes first, so the second round also shows that an entry once offered disappears
    // again.
    for (bool admin : {true, false}) {
        SCOPED_TRACE(admin);
        InternerAdmin = admin;
        // Invoking the signal runs what is connected to the opening of the menu, without a popup
        // that would have to be closed.
        QMetaObject::invokeMethod(b->pmCommand, "aboutToShow");
        EXPECT_EQ(b->miKBBelegdatum->isVisible(), admin);
        EXPECT_EQ(b->miKBBelegdatum->isEnabled(), admin);
    }
}

// Builds two pairs of account movement and open item movement, one with differing dates and one
// already in step, and expects the repair to write just the first.
TEST_F(AdressListen, TheDateRepairGivesTheOpenItemMovementsTheDateOfTheirAccountMovement)
{
    // Open items are computed in the client's home currency.
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4});
    w.SetKeyCode(1);
    w.GetPB()->Curr();
    ASSERT_EQ(w.GetPB()->status(), 0);
    TMandantInlandDatenbank quelle;
    // The client is set up after the currency was read, because it needs that currency's id.
    MandantMitWaehrung(quelle, w.fID);
    // Declared after quelle, so the client is freed before quelle is destroyed, whichever way the
    // test ends.
    const auto frei = qScopeGuard([] { FreeMandantInland(); });
    const QString nr = Partner(QStringLiteral("DATUM"), true);
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4});
    // The account is found through the number that came back when the partner was created; its id
    // ties the records below together.
    konto.SetKeyKtonr(nr);
    konto.GetPB()->Curr();
    ASSERT_EQ(konto.GetPB()->status(), 0);
    TBaseOPHeader op;
    op.Init();
    op.fKonto_ID = konto.fID;
    op.SOP_Nummer(QStringLiteral("R1"));
    op.GetPB()->Insert();
    ASSERT_EQ(op.GetPB()->status(), 0);
    const TDateTime richtig = TDateTime::EncodeDate(2026, 3, 1), falsch = TDateTime::EncodeDate(2026, 2, 27);
    // Two account movements, the open-item movement of the first with another date.
    std::vector<int32_t> opBew;
    // Both account movements carry 1 March 2026. The open item movements get 27 February in the
    // first round and 1 March in the second, so one of two is wrong.
    for (TDateTime opDatum : {falsch, richtig}) {
        TBaseKontoBewegung kb;
        kb.Init();
        kb.fKonto_ID = konto.fID;
        // The vector grows by one per round, so the two movements get the values 1 and 2 and do
        // not coincide.
        kb.fJouHead_ID = int32_t(opBew.size()) + 1;
        kb.SBelegnummer_Alt(QStringLiteral("R1"));
        kb.SBelegdatum(richtig);
        kb.GetPB()->Insert();
        ASSERT_EQ(kb.GetPB()->status(), 0);
        TBaseOPBewegung ob;
        ob.Init();
        ob.fOPHeader_ID = op.fID;
        // This id ties the open item movement to the account movement whose date it should carry.
        ob.fKontoBew_ID = kb.fID;
        ob.fFindIt = kb.fID;
        ob.SBelegnummer(QString::number(kb.fID));
        ob.SBelegdatum(opDatum);
        ob.GetPB()->Insert();
        ASSERT_EQ(ob.GetPB()->status(), 0);
        opBew.push_back(ob.fID);
    }
    EXPECT_EQ(KundeOPBelegdatumAngleichen(konto.fID), 1) << "the movement whose date matches is not written";
    // Both are read again from the database: the first must have changed, and the second must
    // still have the date it had.
    for (int32_t id : opBew) {
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({4});
        ob.SetKeyID(id);
        ob.GetPB()->Curr();
        ASSERT_EQ(ob.GetPB()->status(), 0);
        EXPECT_EQ(double(ob.LBelegdatum()), double(richtig));
    }
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(KundeOPBelegdatumAngleichen(konto.fID), 0) << "nothing left to repair";
}

// Plays the archive with two small functions and goes through two nested windows: the customer's
// list of relations and the form for a new one.
TEST_F(AdressListen, ADocumentAssignedToACustomerIsCheckedInTheArchiveAndStoredOnItsAddress)
{
    Partner(QStringLiteral("ZUORDNEN"), true);
    const int32_t adresse = adresseVon(QStringLiteral("ZUORDNEN"));
    // The archive answers for the documents it holds and lets the user choose one.
    TCustomActionListEx archiv;
    // Adds a named function to the archive's action list; the application finds it under that name
    // and passes its parameters as variants.
    auto funktion = [&](const char* name, std::function<void(const QVariantList&, QVariant&)> fn) {
        TCustomActionExItm* item = archiv.AddAction();
        item->SetName(QString::fromLatin1(name));
        item->SetPublicFunction(std::move(fn));
    };
    // Just DOK2 exists, answered with a number other than 0; 0 for any other id leads to the
    // message that the document was not found.
    funktion("PPBelegByExterneUID", [](const QVariantList& p, QVariant& r) { r = qulonglong(p.value(0).toString() == u"DOK2" ? 7 : 0); });
    // The choice of a document comes back through the line edit passed as the first parameter, not
    // through the result.
    funktion("PPShowBelegeAuswahl", [](const QVariantList& p, QVariant&) {
        if (auto* feld = qobject_cast<QLineEdit*>(p.value(0).value<QObject*>()))
            feld->setText(QStringLiteral("DOK2"));
    });
    adrtest::StammdatenArchiv plugin;
    glbBelegArchivAktiv = true;
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    ui.services.ExpectModal("fmBelegrelationB", [&](TFormBase* f) {
        auto* rb = static_cast<TfmBelegrelationB*>(f);
        QApplication::setActiveWindow(rb);
        QApplication::processEvents();
        EXPECT_TRUE(Spalte(rb, 2).isEmpty());
        // The inner window is registered inside the callback of the outer one, because it opens
        // from a key pressed there.
        ui.services.ExpectModal("fmBelegrelationD", [&](TFormBase* df) {
            auto* d = static_cast<TfmBelegrelationD*>(df);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), d->edtExtBelegnummer);
            EXPECT_FALSE(d->pnlDebug->isVisible());
            // Ok without a document brings the message and leaves the form open, so the next
            // attempts run in the same window.
            ui.services.ExpectMessage(QStringLiteral("Es wurde kein Dokument ausgewählt!"), mrOk);
            Ok();
            // The archive answers 0 for this text. It was typed in lower case, and the message
            // shows it in capitals.
            FeldTippe(d->edtExtBelegnummer, QStringLiteral("nix"));
            ui.services.ExpectMessage(QStringLiteral("Beleg NIX nicht gefunden!"), mrOk);
            Ok();
            QTest::mouseClick(d->btnSelectBeleg, Qt::LeftButton);
            EXPECT_EQ(d->edtExtBelegnummer->text(), QStringLiteral("DOK2"));
            // The leading blanks play no part in the result: the comparison at the end trims the
            // stored text.
            FeldTippe(d->edtInformation_1, QStringLiteral("  Vertrag"));
            Ok();
            // Stored, the form stands ready for the next document.
            EXPECT_TRUE(d->edtExtBelegnummer->text().isEmpty());
            // After a save the form waits for another document, so it takes Escape to return to
            // the list of relations.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        Taste(rb->lvData, Qt::Key_Insert);
        // Zero inside the outer callback as well: an expected window no longer counts as pending
        // once it has opened.
        EXPECT_EQ(ui.services.Pending(), 0);
        QApplication::processEvents();
        // The list of relations has picked up the new document without being opened again.
        EXPECT_EQ(Spalte(rb, 2), QStringList {QStringLiteral("DOK2")});
        rb->lvData->setFocus();
        QTest::keyClick(rb->lvData, Qt::Key_Escape);
    });
    Taste(b->lvData, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseBelegArchivRelation r;
    r.GetPB()->SetStatusFilter({4, 9});
    // The key starts with the address and leaves its other parts empty, so the row id and the
    // document are checked on the record that was read.
    r.SetKeyKategorie(QStringLiteral("Adresse"), adresse, QString(), QString(), 0);
    r.GetPB()->Get(9);
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.fRow_ID, adresse) << "stored on the address, not on the customer";
    EXPECT_EQ(r.LExterneUID().trimmed(), QStringLiteral("DOK2"));
    EXPECT_EQ(r.LInformation_1().trimmed(), QStringLiteral("Vertrag"));
    EXPECT_FALSE(TransactionActive());
}

// The button shows the number of relations: three are inserted directly, and a fourth comes in
// through the dialog's own menu.
TEST_F(AdressListen, TheAddressDialogsArchiveButtonCountsTheDocumentsAndAssignsOneMore)
{
    Partner(QStringLiteral("KNOPF"), true);
    const int32_t adresse = adresseVon(QStringLiteral("KNOPF"));
    for (const char* uid : {"DOK1", "DOK2", "DOK3"}) {
        TBaseBelegArchivRelation r;
        r.Init();
        r.STabelle_Name(QStringLiteral("Adresse"));
        r.fRow_ID = adresse;
        r.SExterneUID(QString::fromLatin1(uid));
        r.GetPB()->Insert();
    }
    TCustomActionListEx archiv;
    TCustomActionExItm* item = archiv.AddAction();
    item->SetName(QStringLiteral("PPBelegByExterneUID"));
    // Here the archive answers 1 for any document, so "dok4" is accepted without being set up
    // first.
    item->SetPublicFunction([](const QVariantList&, QVariant& r) { r = qulonglong(1); });
    adrtest::StammdatenArchiv plugin;
    glbBelegArchivAktiv = true;
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    // A new address has no documents to show yet.
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->nbBelegarchiv, nullptr);
    EXPECT_FALSE(d->nbBelegarchiv->isVisible());
    d->close();
    QApplication::processEvents();
    // The list is still open, and the stored address stands in its first row; its dialog must show
    // the button that was hidden for the new one.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->nbBelegarchiv->isVisible());
    EXPECT_EQ(d->nbBelegarchiv->text(), QStringLiteral("3"));
    ui.services.ExpectModal("fmBelegrelationD", [&](TFormBase* f) {
        auto* rd = static_cast<TfmBelegrelationD*>(f);
        QApplication::setActiveWindow(rd);
        QApplication::processEvents();
        // The form has to be told the id of the address, so that the new relation counts for it.
        EXPECT_EQ(rd->fTabellen_ID, adresse);
        Tippe(QStringLiteral("dok4"));
        Ok();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Menu and entry are found by their object names below the button, so the command can run
    // without the menu being opened.
    auto* menue = d->nbBelegarchiv->findChild<QMenu*>(QStringLiteral("pmBelegarchiv"));
    ASSERT_NE(menue, nullptr);
    auto* zuordnen = menue->findChild<QAction*>(QStringLiteral("miBelegInsert"));
    ASSERT_NE(zuordnen, nullptr);
    EXPECT_EQ(zuordnen->text(), QStringLiteral("Beleg zuordnen..."));
    zuordnen->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The number goes from 3 to 4 while the dialog stays open, so the button is updated after the
    // assignment itself.
    EXPECT_EQ(d->nbBelegarchiv->text(), QStringLiteral("4"));
}

// With the file-system archive a document is picked from the disk or dropped on the relation,
// archived when the relation is saved and counted on the address.
// Opened from the customer list, the dialog's arrows step through that list's customers in its
// order; an address without a customer between them is passed over, and at the end the dialog
// stays on the last one.
// A customer copied from the customer list keeps its terms, but not what belongs to the stored
// address alone: its bank connection, VAT id and customer match code.
TEST_F(AdressListen, ACopiedCustomerTakesNeitherBankConnectionNorVatIdNorMatchCode)
{
    // The model gets a bank connection, a VAT id and a contact person of its own, so each of these
    // references could be copied by mistake.
    Partner(QStringLiteral("VORLAGE"), true);
    const int32_t vorlage = adresseVon(QStringLiteral("VORLAGE"));
    TBaseAdresseBank bank;
    bank.Init();
    bank.fAdresse_ID = vorlage;
    bank.fCode = 1;
    bank.GetPB()->Insert();
    ASSERT_EQ(bank.GetPB()->status(), 0);
    TBaseAdresseUIDNR uid;
    uid.Init();
    uid.fAdresse_ID = vorlage;
    uid.SUID_Nummer(QStringLiteral("ATU13585627"));
    uid.GetPB()->Insert();
    ASSERT_EQ(uid.GetPB()->status(), 0);
    TAnsprechpartner ap;
    ap.Init();
    ap.fAdresse_ID = vorlage;
    ap.fAbteilung_Code = 1;
    ap.fCode = 1;
    ap.SNachname(QStringLiteral("Vorlage"));
    ap.GetPB()->Insert();
    ASSERT_EQ(ap.GetPB()->status(), 0);
    TBaseWaehrung w;
    // The first currency of the client is used; the dialog shows it as EUR further down.
    w.GetPB()->First();
    {
        auto k = rolle<TKunde>(vorlage);
        ASSERT_TRUE(k);
        // The currency is the one value set here that the copy must keep; the four assignments
        // after it must not come along.
        k->fWaehrung_1_ID = w.fID;
        k->fAdresse_Bank_ID = bank.fID;
        k->fAdresse_UIDNR_ID = uid.fID;
        k->fRechnungAnsprechp_ID = ap.fID;
        k->SKunde_Matchcode(QStringLiteral("VORL-KU"));
        k->GetPB()->Update();
        ASSERT_EQ(k->GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // Insert with Shift copies the selected customer, where Insert alone starts an empty one.
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->edKuBank->edit->text().isEmpty());
    EXPECT_TRUE(d->edKUUIDNummer->edit->text().isEmpty());
    EXPECT_TRUE(d->edKuMatchcode->text().trimmed().isEmpty());
    EXPECT_TRUE(d->edKuReAnsprechpartner->edit->text().isEmpty()) << "the model's contact persons stay with it";
    EXPECT_EQ(d->edKuWaehrung->edit->text(), QStringLiteral("EUR")) << "the terms come along";
    FeldTippe(d->edMatchcode, QStringLiteral("KOPIE"));
    FeldTippe(d->edKuKtonr, QStringLiteral("AUTO"));
    Fokus(d->edFirmenname1);
    Ok();
    EXPECT_EQ(ui.services.Pending(), 0);
    const int32_t kopie = adresseVon(QStringLiteral("KOPIE"));
    // An id other than 0 shows that the copy was stored, and the comparison after it shows that it
    // is an address of its own and not the changed model.
    ASSERT_NE(kopie, 0);
    ASSERT_NE(kopie, vorlage);
    // The stored record is checked as well as the form, since a reference could be saved although
    // its field looks empty.
    auto k = rolle<TKunde>(kopie);
    ASSERT_TRUE(k);
    EXPECT_EQ(int32_t(k->fWaehrung_1_ID), int32_t(w.fID));
    EXPECT_EQ(int32_t(k->fAdresse_Bank_ID), 0);
    EXPECT_EQ(int32_t(k->fAdresse_UIDNR_ID), 0);
    EXPECT_TRUE(k->LKunde_Matchcode().trimmed().isEmpty());
    EXPECT_EQ(int32_t(k->fRechnungAnsprechp_ID), 0);
    // Emptying the fields of the copy must not reach back into the model, so its bank connection
    // is read once more.
    auto alt = rolle<TKunde>(vorlage);
    EXPECT_EQ(int32_t(alt->fAdresse_Bank_ID), int32_t(bank.fID)) << "the model keeps its own";
    d->close();
    QApplication::processEvents();
}

// Carries one scenario that two tests run with a different flag, so both walk through the same
// steps and expect the same customers.
class KundenSchritte : public AdressenFenster {
protected:
    void schritte(bool listeSchliessen);
};

TEST_F(KundenSchritte, OpenedFromTheCustomerListTheArrowsStepThroughItsCustomers) { schritte(false); }

// The list's key and the customers alone still hold when the list is closed meanwhile.
TEST_F(KundenSchritte, TheStepsKeepToTheCustomersAfterTheListWasClosed) { schritte(true); }

// Opens ANTON from the customer list, closes that list if asked to, and then clicks the arrows
// past both ends, comparing the match code shown after each click.
void KundenSchritte::schritte(bool listeSchliessen)
{
    Partner(QStringLiteral("ANTON"), true);
    // The vendor BERNHARD sorts between ANTON and BERTA, so stepping through plain addresses would
    // show it after the first click.
    Partner(QStringLiteral("BERNHARD"), false);
    Partner(QStringLiteral("BERTA"), true);
    Partner(QStringLiteral("CAESAR"), true);
    // Each step saves the customer shown, which needs its currency.
    TBaseWaehrung w;
    w.GetPB()->First();
    for (const char* m : {"ANTON", "BERTA", "CAESAR"}) {
        auto k = rolle<TKunde>(adresseVon(QString::fromLatin1(m)));
        ASSERT_TRUE(k);
        k->fWaehrung_1_ID = w.fID;
        k->GetPB()->Update();
    }
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    // Fixes the order that the steps must follow and shows that the vendor is missing from the
    // list to begin with.
    ASSERT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("ANTON"), QStringLiteral("BERTA"), QStringLiteral("CAESAR")}));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edMatchcode->text().trimmed(), QStringLiteral("ANTON"));
    // The list is closed while the dialog stays open, so from here on the dialog has to step
    // without it.
    if (listeSchliessen) {
        b->close();
        QApplication::processEvents();
    }
    // The third click finds nothing after CAESAR and stays there; the last one does the same at
    // ANTON. The others move by one customer.
    const struct {
        QToolButton* knopf;
        const char* danach;
    } schritte[] = {{d->sbNext, "BERTA"}, {d->sbNext, "CAESAR"}, {d->sbNext, "CAESAR"}, {d->sbPrev, "BERTA"}, {d->sbPrev, "ANTON"},
                   {d->sbPrev, "ANTON"}};
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.danach);
        QTest::mouseClick(s.knopf, Qt::LeftButton);
        EXPECT_EQ(d->edMatchcode->text().trimmed(), QString::fromLatin1(s.danach));
        // Each customer reached by a step must still be shown in the customer role.
        EXPECT_TRUE(d->cbKunde->isChecked());
    }
    EXPECT_FALSE(d->sbPrev->isEnabled()) << "the first customer";
    d->close();
    QApplication::processEvents();
}

// Two rounds through the same form: first a file picked with the button, then one dropped onto it.
// At the end the archived files are read back.
TEST_F(AdressListen, WithTheFileArchiveAPickedOrDroppedDocumentIsArchivedWithTheRelation)
{
    Partner(QStringLiteral("DATEI"), true);
    const int32_t adresse = adresseVon(QStringLiteral("DATEI"));
    qktest::TempFolder quelle;
    const QString vertrag = quelle.file(QStringLiteral("Vertrag.pdf"));
    const QString vollmacht = quelle.file(QStringLiteral("Vollmacht.pdf"));
    // The two files have different contents, so the check at the end can tell which of them
    // arrived in the archive.
    qktest::writeAll(vertrag, "%PDF-1.4 Vertrag");
    qktest::writeAll(vollmacht, "%PDF-1.4 Vollmacht");
    TVOZeraMgr& leicht = glbVOZeraMgr();
    // The archive manager is shared, so its file chooser is kept in order to be put back when the
    // test ends.
    const auto vorher = leicht.OnChooseFile;
    // Returns the contract's path at once, so no file dialog opens when the button is clicked.
    leicht.OnChooseFile = [&](const QString&) { return vertrag; };
    leicht.SetAktiv(true);
    // vorher is captured by value and the manager by reference: the guard needs the old chooser
    // and the living object.
    const auto aus = qScopeGuard([&leicht, vorher] {
        leicht.SetAktiv(false);
        leicht.OnChooseFile = vorher;
    });
    auto* b = Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmAdresseD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->nbBelegarchiv->isVisible()) << "the file archive keeps documents of master data";
    EXPECT_TRUE(d->nbBelegarchiv->text().isEmpty());
    auto* menue = d->nbBelegarchiv->findChild<QMenu*>(QStringLiteral("pmBelegarchiv"));
    ASSERT_NE(menue, nullptr);
    QAction* zuordnen = menue->findChild<QAction*>(QStringLiteral("miBelegInsert"));
    ASSERT_NE(zuordnen, nullptr);
    for (bool fallenLassen : {false, true}) {
        SCOPED_TRACE(fallenLassen);
        ui.services.ExpectModal("fmBelegrelationD", [&](TFormBase* f) {
            auto* rd = static_cast<TfmBelegrelationD*>(f);
            QApplication::setActiveWindow(rd);
            QApplication::processEvents();
            if (fallenLassen) {
                // The events just point to this data, so it has to live until both have been sent.
                QMimeData mime;
                mime.setUrls({QUrl::fromLocalFile(vollmacht)});
                // Qt offers a drop after the drag was accepted on entering, so both events are
                // sent in that order and both must be accepted.
                QDragEnterEvent hinein(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(rd, &hinein);
                EXPECT_TRUE(hinein.isAccepted());
                QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(rd, &drop);
                EXPECT_TRUE(drop.isAccepted());
            } else
                QTest::mouseClick(rd->btnSelectBeleg, Qt::LeftButton);
            // The field holds the same placeholder for a picked and for a dropped file; the
            // archive's own id takes its place when the relation is saved.
            EXPECT_EQ(rd->edtExtBelegnummer->text(), TVOZeraMgr::EBELEG) << "chosen, not archived yet";
            FeldTippe(rd->edtInformation_1, fallenLassen ? QStringLiteral("Vollmacht") : QStringLiteral("Vertrag"));
            Ok();
            EXPECT_EQ(ui.services.Pending(), 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        zuordnen->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    EXPECT_EQ(d->nbBelegarchiv->text(), QStringLiteral("2"));
    // Each relation names its archived document, whose file holds what was picked or dropped.
    QStringList inhalte;
    TBaseBelegArchivRelation r;
    r.GetPB()->SetStatusFilter({9});
    // The walk runs until the status is no longer 0 and takes in the relations of the whole table;
    // both must belong to this address.
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        EXPECT_EQ(r.fRow_ID, adresse);
        const QString uid = r.LExterneUID().trimmed();
        // A placeholder left in the stored relation would lead to no archived document.
        EXPECT_NE(uid, TVOZeraMgr::EBELEG);
        auto rec = leicht.CreateAndSearch(uid);
        ASSERT_TRUE(rec) << uid.toStdString();
        // The file is read from the archive's path, not from the source folder, so the comparison
        // proves that the contents were copied.
        inhalte << QString::fromLatin1(qktest::readAll(leicht.ArchivedPath(rec->LFileName().trimmed())));
    }
    // The contents are sorted, so the test does not depend on the order in which the relations are
    // read.
    inhalte.sort();
    EXPECT_EQ(inhalte, (QStringList {QStringLiteral("%PDF-1.4 Vertrag"), QStringLiteral("%PDF-1.4 Vollmacht")}));
    EXPECT_FALSE(TransactionActive());
    d->close();
    QApplication::processEvents();
}

TEST_F(AdressListen, AnAddressWithArchiveDocumentsShowsTheArchiveSymbolWhileTheArchiveIsActive)
{
    Partner(QStringLiteral("MITBELEG"), true);
    Partner(QStringLiteral("OHNEBELEG"), true);
    // Just the first of the two customers gets a document; the second shows that the symbol
    // depends on the documents and not on the archive being on.
    BelegZuordnen(QStringLiteral("MITBELEG"));
    adrtest::StammdatenArchiv plugin;
    // Off, on, and on with a plug-in that keeps no documents of master data.
    for (auto [an, stammdaten] : {std::pair {false, true}, {true, true}, {true, false}}) {
        SCOPED_TRACE(testing::Message() << an << stammdaten);
        glbBelegArchivAktiv = an;
        plugin.erlaubt = stammdaten;
        // Freed after flag and plug-in were set, so the list opened next works with the state of
        // this round.
        IGenericBelegArchivInfo::FreeArchivInfo();
        // Symbol and menu entry need both conditions, so of the three rounds just the middle one
        // expects them.
        const bool aktiv = an && stammdaten;
        // Customers count on their address.
        auto* b = static_cast<TfmKundeB*>(TFormBaseBrowse::CreateAsMDIChild(TFormClass::Of<TfmKundeB>(), host));
        ASSERT_NE(b, nullptr);
        QApplication::processEvents();
        // Painting the list comes before the icons are read, so the rows have been drawn in the
        // state of this round.
        b->lvData->grab();
        ASSERT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("MITBELEG"), QStringLiteral("OHNEBELEG")}));
        // Compares two truth values: the icon must be there in the active round and must be
        // missing in the other two.
        EXPECT_EQ(!b->lvData->topLevelItem(0)->icon(0).isNull(), aktiv);
        EXPECT_TRUE(b->lvData->topLevelItem(1)->icon(0).isNull());
        // The entry is searched by object name. In the inactive rounds it must not exist at all,
        // not merely be hidden.
        const bool eintrag = !b->findChildren<QAction*>(QStringLiteral("miBeleganzeige")).isEmpty();
        EXPECT_EQ(eintrag, aktiv) << "the menu entry only with the archive";
        if (aktiv) {
            // The customer's row opens the documents kept on its address.
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
            ui.services.ExpectModal("fmBelegrelationB", [&](TFormBase* f) {
                auto* rb = static_cast<TfmBelegrelationB*>(f);
                QApplication::setActiveWindow(rb);
                QApplication::processEvents();
                EXPECT_EQ(Spalte(rb, 2), QStringList {QStringLiteral("DOK1")});
                rb->lvData->setFocus();
                QTest::keyClick(rb->lvData, Qt::Key_Escape);
            });
            Taste(b->lvData, Qt::Key_B, Qt::AltModifier);
            EXPECT_EQ(ui.services.Pending(), 0);
        }
        // The list is closed so that the next round builds a new one, with its menu, under the new
        // state.
        b->close();
        QApplication::processEvents();
    }
    glbBelegArchivAktiv = false;
}

} // namespace

// Opened from the customer list the dialog's own address steps keep to customers, from the
// vendor list to vendors; from the address list they pass every address.
TEST_F(KundenSchritte, TheDialogsAddressStepsKeepToTheRoleOfTheListItWasOpenedFrom)
{
    // Customer, vendor and customer are created in alphabetical order, so the order by id used
    // below is also the order of the expected names.
    Partner(QStringLiteral("ANTON"), true);
    Partner(QStringLiteral("BERNHARD"), false);
    Partner(QStringLiteral("CAESAR"), true);
    // The lists have different types, so each case brings a function that opens its list and
    // returns it as the common base class.
    const struct {
        const char* befehl;
        std::function<TFormCustomBrowse*()> oeffnen;
        QStringList schritte;
    } faelle[] = {
        {"miStammdatenKundenKundenstamm", [this] { return Befehl<TfmKundeB>("miStammdatenKundenKundenstamm"); },
         {QStringLiteral("ANTON"), QStringLiteral("CAESAR")}},
        {"miStammdatenLieferantenLieferantenstamm", [this] { return Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm"); },
         {QStringLiteral("BERNHARD")}},
        {"miStammdatenTabellenallgemeinAdressenallgemein",
         [this] { return Befehl<TfmAdresseB>("miStammdatenTabellenallgemeinAdressenallgemein"); },
         {QStringLiteral("ANTON"), QStringLiteral("BERNHARD"), QStringLiteral("CAESAR")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.befehl);
        TFormCustomBrowse* b = f.oeffnen();
        ASSERT_NE(b, nullptr);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmAdresseD>(b);
        ASSERT_NE(d, nullptr);
        // The address's own order (by ID), through the dialog's data source.
        TMkPB* pb = d->dsDataSource->GetPb();
        // The steps go through the dialog's data source and not its arrow buttons, so this checks
        // that the source itself leaves out addresses of the other role.
        pb->SetKeyNo(0);
        pb->SetStatusFilter({9});
        QStringList gesehen;
        // Collects the match codes until the source reports a status other than 0; an address
        // passed by mistake would show up in the comparison.
        for (d->dsDataSource->First(); pb->status() == 0; d->dsDataSource->Next())
            gesehen << d->GetAdresse()->LMatchcode().trimmed();
        EXPECT_EQ(gesehen, f.schritte);
        // Dialog and list are both closed before the next case opens its own.
        d->close();
        b->close();
        QApplication::processEvents();
    }
}

// Del on a booked vendor in the vendor list: the vendor is only flagged, so its address and name
// stay with its account; a vendor without bookings goes with its address, as before.
TEST_F(AdressListen, DeletingABookedVendorKeepsItsAddressAndAnUnbookedOneTakesItsAddressAlong)
{
    const QString gebucht = Partner(QStringLiteral("GEBUCHT"), false);
    const QString leer = Partner(QStringLiteral("LEER"), false);
    auto* b = Befehl<TfmLieferantB>("miStammdatenLieferantenLieferantenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
    // Makes the row with this account number current and returns its record. The Delete key
    // pressed later acts on the row left selected here.
    const auto waehlen = [&](const QString& ktonr) {
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            if (auto* l = dynamic_cast<TLieferant*>(b->lvData->GetSelectedRec()); l && l->LKtonr().trimmed() == ktonr)
                return l;
        }
        // The cast gives this return the same type as the one above; a plain nullptr would leave
        // the lambda with two different return types.
        return static_cast<TLieferant*>(nullptr);
    };
    // Returns the company name stored under the id, or an empty string when the address is gone,
    // so one call tells both whether it exists and what it is called.
    const auto adresseDa = [](int32_t id) {
        TAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(id);
        a.GetPB()->Curr();
        return a.GetPB()->status() == 0 ? a.LFirmenname_1().trimmed() : QString();
    };
    TLieferant* l = waehlen(gebucht);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->LKonto(), nullptr);
    // The id is copied before the deletion, since the record belongs to the list, which changes
    // with it.
    const int32_t adresse = l->fAdresse_ID;
    // One movement on the vendor's account is enough to make it booked and bring the other
    // question.
    TBaseKontoBewegung m;
    m.Init();
    m.fKonto_ID = l->LKonto()->fID;
    m.SBelegdatum(TDateTime::EncodeDate(2026, 1, 18));
    m.SBelegnummer_Alt(QStringLiteral("ER1"));
    m.fJouHead_ID = 1;
    m.fNetto_KB = Currency(600);
    m.GetPB()->Insert();
    ASSERT_EQ(m.GetPB()->status(), 0);
    ui.services.ExpectMessage(QStringLiteral("ist bebucht"), mrYes);
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    TBaseLieferant gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4, 9});
    // The vendor is read through its address in a fresh record, independent of what the list
    // shows.
    gespeichert.SetKeyAdresseID(adresse);
    gespeichert.GetPB()->Curr();
    ASSERT_EQ(gespeichert.GetPB()->status(), 0) << "the vendor stays";
    EXPECT_TRUE(gespeichert.fGeloescht);
    EXPECT_EQ(adresseDa(adresse), QStringLiteral("GEBUCHT GmbH")) << "the flagged vendor keeps its address";

    // The row is looked up again, because the list has changed since the first deletion and the
    // earlier pointer may no longer hold.
    l = waehlen(leer);
    ASSERT_NE(l, nullptr);
    const int32_t leereAdresse = l->fAdresse_ID;
    // The text is built before the key press, while the record it comes from still exists.
    ui.services.ExpectMessage(l->IdText() + QStringLiteral(" wirklich löschen?"), mrYes);
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(adresseDa(leereAdresse).isEmpty()) << "an address that was only this vendor goes with it";
}

// Del on a booked customer in the customer list: the question says that the account has bookings
// and that it is only flagged; afterwards its movement stays and "Gelöschte anzeigen" shows it. A
// customer without bookings keeps the plain question.
TEST_F(AdressListen, DeletingABookedCustomerFlagsItAndSaysSoItsBookingsStayAndTheListStillFindsIt)
{
    const QString gebucht = Partner(QStringLiteral("GEBUCHT"), true);
    Partner(QStringLiteral("LEER"), true);
    auto* b = Befehl<TfmKundeB>("miStammdatenKundenKundenstamm");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
    // Selects the row whose account number equals the argument and returns its record; the caller
    // passes the number that came back when the customer was created.
    const auto waehlen = [&](const QString& matchcode) {
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            if (auto* k = dynamic_cast<TKunde*>(b->lvData->GetSelectedRec()); k && k->LKtonr().trimmed() == matchcode)
                return k;
        }
        return static_cast<TKunde*>(nullptr);
    };
    TKunde* k = waehlen(gebucht);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->LKonto(), nullptr);
    // Ids and text are copied here, because the checks after the deletion need them when the row
    // has left the list.
    const int32_t konto = k->LKonto()->fID, adresse = k->fAdresse_ID;
    const QString idText = k->IdText();
    // A booking on the customer's account.
    TBaseKontoBewegung m;
    m.Init();
    m.fKonto_ID = konto;
    m.SBelegdatum(TDateTime::EncodeDate(2026, 1, 15));
    m.SBelegnummer_Alt(QStringLiteral("ER1"));
    m.fJouHead_ID = 1;
    m.fNetto_KB = Currency(1176);
    m.GetPB()->Insert();
    ASSERT_EQ(m.GetPB()->status(), 0);
    // arg with two values fills %1 and %2 in one pass, so a percent sign inside the first value
    // could not be taken for a placeholder.
    ui.services.ExpectMessage(QStringLiteral("Das Konto %1 ist bebucht. Es wird nur als gelöscht gekennzeichnet: Seine Buchungen und offenen "
                                             "Posten bleiben erhalten, und unter \"Gelöschte anzeigen\" ist es weiter zu finden.\r\n\r\n%2 wirklich löschen?")
                                  .arg(gebucht, idText),
                              mrYes);
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    TBaseKunde gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4, 9});
    gespeichert.SetKeyAdresseID(adresse);
    gespeichert.GetPB()->Curr();
    ASSERT_EQ(gespeichert.GetPB()->status(), 0) << "the customer stays";
    EXPECT_TRUE(gespeichert.fGeloescht);
    TBaseKontoBewegung bleibt;
    bleibt.GetPB()->SetStatusFilter({4, 9});
    // Date and the other parts of the key are left empty, so the read could end on another
    // account; the account is therefore checked together with the status.
    bleibt.SetKeyKonto(konto, TDateTime(), QString(), 0, 0);
    bleibt.GetPB()->Get(9);
    ASSERT_TRUE(bleibt.GetPB()->status() == 0 && bleibt.fKonto_ID == konto) << "its booking stays";
    // The amount is compared too, so the booking must have stayed as it was and not merely exist.
    EXPECT_EQ(Currency(bleibt.fNetto_KB), Currency(1176));
    // Of the two customers just LEER is left, although the flagged one is still stored.
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1) << "the active customers";
    // The list's deleted ones show it.
    ASSERT_NE(b->miGeloeschteAnzeigen, nullptr);
    EXPECT_EQ(b->miGeloeschteAnzeigen->text(), QStringLiteral("Gelöschte anzeigen"));
    b->miGeloeschteAnzeigen->trigger();
    QApplication::processEvents();
    // The view of deleted customers holds the flagged one and leaves out LEER, so the count is one
    // here as well.
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    auto* wieder = dynamic_cast<TBaseKunde*>(b->lvData->GetSelectedRec());
    ASSERT_NE(wieder, nullptr);
    EXPECT_EQ(wieder->LKtonr().trimmed(), gebucht);

    // Without bookings: the plain question.
    b->miAktiveAnzeigen->trigger();
    QApplication::processEvents();
    // The comma expression selects the first row and then yields its record; with an empty list
    // the result is null, which the assertion below reports.
    TKunde* leer = dynamic_cast<TKunde*>(b->lvData->topLevelItemCount() > 0 ? (b->lvData->setCurrentItem(b->lvData->topLevelItem(0)), b->lvData->GetSelectedRec()) : nullptr);
    ASSERT_NE(leer, nullptr);
    // Answered with No, because here it is the wording of the question that counts: it must do
    // without the sentence about bookings.
    ui.services.ExpectMessage(leer->IdText() + QStringLiteral(" wirklich löschen?"), mrNo);
    Fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}
