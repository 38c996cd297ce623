// The open-item editor on a real client database: the browse restricted to an account, a
// currency or leaving an item out, its list texts, the terms taken from master data, and the
// detail form worked with keys.

#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
#include "app/booking/openitems/OPAuswahl.h"
#include "app/masterdata/FRaten.h"

#include "datamodel/records/tests/OPFixture.h"
#include "tests/MandantTestDb.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// Runs the editor's browse and its detail under scripted dialogs. A test stores its items first
// and then opens the browse, directly with oeffneEditor or through detailOeffnen, which also
// enters the detail. Results are read from the list's cells and from records loaded again.
class OPHeaderEditor : public OPFixture {
protected:
    void SetUp() override
    {
        // The database comes first, then the scripted services, which have to be in place before a
        // form can ask or show anything. The services they replace are kept for TearDown.
        OPFixture::SetUp();
        previous = SetUiServices(&ui);
    }
    void TearDown() override
    {
        // The order matters: the browse goes first, then forms waiting for deferred deletion, and
        // only then are the script's failures and leftovers checked. The database is closed last,
        // when the forms are gone.
        if (browse)
            delete browse.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        EXPECT_EQ(ui.Pending(), 0);
        SetUiServices(previous);
        // This is a global, so it is cleared here and cannot carry over into the next test.
        OPEditorBuchenErlaubt = nullptr;
        OPFixture::TearDown();
    }

    // Opens the browse; the setup runs before it is shown.
    void oeffneEditor(const std::function<void(TfmOPHeaderEditorB*)>& setup = {})
    {
        browse = TFormBase::CreateForm<TfmOPHeaderEditorB>();
        // Restrictions such as account or currency have to be set before Show, so that the first
        // load already follows them.
        if (setup)
            setup(browse);
        browse->Show();
        QApplication::setActiveWindow(browse);
        browse->lvData->setFocus();
        // Puts the selection on the first row, which is the row that Enter and the menu commands
        // act on in the tests below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    }
    int spalteNr(const QString& caption)
    {
        // Columns are found by caption, so a test does not depend on their position. A missing
        // caption records a failure and returns 0, a valid column, so the test runs on to its end.
        auto* h = browse->lvData->headerItem();
        for (int i = 0; i < h->columnCount(); ++i)
            if (h->text(i) == caption)
                return i;
        ADD_FAILURE() << "no column " << caption.toStdString();
        return 0;
    }
    // The cells of a column, row by row (rows with an item number only).
    QStringList editorSpalte(int col)
    {
        // Rows are filtered by their number even when another column is asked for. The lists of
        // two columns therefore line up: entry i belongs to the same item in both.
        const int nr = spalteNr(QStringLiteral("OP_Nummer"));
        QStringList s;
        for (int i = 0; i < browse->lvData->ItemCount(); ++i)
            if (!browse->lvData->Item(i)->text(nr).isEmpty())
                s << browse->lvData->Item(i)->text(col);
        return s;
    }
    // The customer's items in the browse; Enter on the first opens its detail for the driver.
    void detailOeffnen(const std::function<void(TfmOPHeaderEditorD*)>& driver)
    {
        auto konto = editorKonto(kundeKto);
        oeffneEditor([&](TfmOPHeaderEditorB* b) { b->SFuerKonto(konto.get()); });
        // The driver is queued before Enter, because the detail is modal and Enter returns only
        // after it closes. The driver must therefore finish with F12 or Escape.
        ui.ExpectModal(QStringLiteral("fmOPHeaderEditorD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmOPHeaderEditorD*>(f);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            driver(d);
        });
        QTest::keyClick(browse->lvData, Qt::Key_Return);
    }
    QStringList nummern() { return editorSpalte(spalteNr(QStringLiteral("OP_Nummer"))); }
    static std::unique_ptr<TKonto> editorKonto(int32_t id)
    {
        // The check is an EXPECT because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        auto k = std::make_unique<TKonto>();
        EXPECT_TRUE(OPLiesID(*k, id));
        return k;
    }
    static void editorTippe(const QString& text)
    {
        // The assertion leaves only this helper, not the calling test. Selecting and deleting
        // first matters, because keyClicks would otherwise add to the text already in the field.
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }

    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
    // A QPointer turns null when the form is destroyed elsewhere, so TearDown does not delete it
    // twice.
    QPointer<TfmOPHeaderEditorB> browse;
};

// ---------------------------------------------------------------- the browse

TEST_F(OPHeaderEditor, ARestrictedBrowseListsOnlyTheItemsOfItsAccountOnEveryAccountIndex)
{
    // The vendor's L1 has the same date as K1, so an index sorted by date that did not keep to the
    // account would bring it up next to the customer's items.
    const int32_t lieferantKto = lieferant("33001");
    op(kundeKto, "K1", datum(2024, 3, 1));
    op(kundeKto, "K2", datum(2024, 3, 2));
    op(lieferantKto, "L1", datum(2024, 3, 1));
    auto konto = editorKonto(kundeKto);
    oeffneEditor([&](TfmOPHeaderEditorB* b) { b->SFuerKonto(konto.get()); });
    EXPECT_EQ(nummern(), (QStringList{"K1", "K2"}));
    EXPECT_TRUE(browse->windowTitle().endsWith(QStringLiteral(" 20001 ") + konto->LKurztext()));
    // The account column is emptied when the account is fixed.
    EXPECT_EQ(browse->lvData->headerItem()->text(5), QString());
    // every index the browse offers begins with the account and keeps to it
    int indizes = 0;
    // IndexName reports through skip which keys the browse offers, and each offered key is
    // switched to and loaded again. The flags are declared inside the loop, so no value carries
    // over from the key before.
    for (int key = 1; key < 20; ++key) {
        QString name;
        bool skip = false, isDefault = false;
        browse->IndexName(key, name, skip, isDefault);
        if (skip)
            continue;
        ++indizes;
        SCOPED_TRACE(key);
        browse->SetKeyNo(int8_t(key));
        browse->RefreshData();
        const QStringList n = nummern();
        EXPECT_FALSE(n.contains(QStringLiteral("L1")));
        // The order differs from index to index, so only membership is checked: every row must be
        // one of the customer's two items.
        for (const QString& s : n)
            EXPECT_TRUE(s == QStringLiteral("K1") || s == QStringLiteral("K2")) << s.toStdString();
    }
    // Guards the loop above, which would pass without testing anything if all keys were skipped.
    EXPECT_GT(indizes, 1);
    for (int key : {1, 2, 3}) {
        QString name;
        bool skip = false, isDefault = false;
        browse->IndexName(key, name, skip, isDefault);
        EXPECT_TRUE(skip) << "journal index " << key << " is not offered";
    }
}

// Each hidden item fails just one condition: F1 is in another currency, E2 is in euro but is the
// item left out. E1 passes both and remains.
TEST_F(OPHeaderEditor, CurrencyAndLeftOutItemHideTheirItems)
{
    op(kundeKto, "E1", datum(2024, 3, 1));
    const int32_t fremd = op(kundeKto, "F1", datum(2024, 3, 2), [this](TOPHeader& o) { o.fWaehrung_ID = usd; });
    const int32_t weg = op(kundeKto, "E2", datum(2024, 3, 3));
    TWaehrung euro;
    ASSERT_TRUE(OPLiesID(euro, eur));
    TOPHeader ohne;
    ASSERT_TRUE(lies(ohne, weg));
    oeffneEditor([&](TfmOPHeaderEditorB* b) {
        b->SFuerWEH(&euro);
        b->SwoHeader(&ohne);
    });
    EXPECT_EQ(nummern(), (QStringList{"E1"}));
    EXPECT_FALSE(browse->nbAendern->isEnabled()) << "a picking browse changes nothing";
    TOPHeader f;
    ASSERT_TRUE(lies(f, fremd));
    // Asks the filter directly about the hidden item, so its absence from the list is tied to the
    // filter.
    EXPECT_FALSE(browse->Zeigen(f));
}

// The three items differ in their block, so one column check covers all three marks: nothing for
// no block, J for a general one and V for a framework agreement.
TEST_F(OPHeaderEditor, ListTextsShowBlockSearchedNumberAndProposal)
{
    const int32_t a = op(kundeKto, "A1", datum(2024, 3, 1), [](TOPHeader& o) { o.SMahnsperre_Nr(msKeineSperre); });
    const int32_t b = op(kundeKto, "B1", datum(2024, 3, 2), [](TOPHeader& o) { o.SMahnsperre_Nr(msAllgSperre); });
    const int32_t c = op(kundeKto, "C1", datum(2024, 3, 3), [](TOPHeader& o) { o.SMahnsperre_Nr(msRahmenvereinbarung); });
    bew(a, {C("100")});
    bew(b, {C("50")});
    // The payment over -50 is only proposed. B1 therefore still shows 50 as open and is starred in
    // the proposal column.
    bew(b, {C("-50"), bvZahlung, opAusgleich, zsVorschlag, "Z1"});
    bew(c, {C("10")});
    auto konto = editorKonto(kundeKto);
    oeffneEditor([&](TfmOPHeaderEditorB* br) {
        br->SFuerKonto(konto.get());
        // The number searched for hides nothing; it adds the arrows behind B1 in the list.
        br->SuchOPNummer = QStringLiteral("B1");
    });
    EXPECT_EQ(nummern(), (QStringList{"A1", "B1 <<", "C1"}));
    EXPECT_EQ(editorSpalte(spalteNr(QStringLiteral("Sperre"))), (QStringList{"", "J", "V"}));
    EXPECT_EQ(editorSpalte(spalteNr(QStringLiteral("in Zahlungsvorschlag"))), (QStringList{"", "*", ""}));
    EXPECT_EQ(editorSpalte(spalteNr(QStringLiteral("Offen"))),
              (QStringList{BetragString(C("100")), BetragString(C("50")), BetragString(C("10"))}));
    EXPECT_EQ(editorSpalte(0), (QStringList{"", "", ""}));
    // Items are never created or removed here.
    EXPECT_FALSE(browse->nbNeu->isEnabled());
    EXPECT_FALSE(browse->nbVorbild->isEnabled());
    EXPECT_FALSE(browse->nbLoeschen->isEnabled());
    // New and Delete are called directly, since disabled buttons alone would not show that the
    // methods behind them do nothing. A1 is the selected row, so it is the one read again.
    const int vorher = nummern().size();
    browse->New();
    browse->Delete();
    EXPECT_EQ(nummern().size(), vorher);
    EXPECT_TRUE(lies(*std::make_unique<TOPHeader>(), a));
}

// Both items belong to the same customer and start with the same old terms, so the selection alone
// explains why S1 changes and S2 does not.
TEST_F(OPHeaderEditor, TermsFromMasterDataReplaceDiscountAndNetDaysOfTheSelectedItemOnly)
{
    // All values differ from the old ones set below. The 5 value days are there to show that they
    // do not move the item's value date.
    auto zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& r) {
        r.fSkontotage_1 = 10;
        r.fSkontoprozent_1 = 3;
        r.fSkontotage_2 = 20;
        r.fSkontoprozent_2 = 2;
        r.fNettotage = 45;
        r.fValutatage = 5;
    });
    TBaseKunde k;
    kundeVon(kundeKto, k);
    // The command reaches the terms through the customer, so they have to be linked there before
    // the browse opens.
    k.fZahlungsbed_ID = zb->fID;
    k.GetPB()->Update();
    ASSERT_EQ(k.GetPB()->status(), 0);
    auto alt = [](TOPHeader& o) {
        o.SValuta(datum(2024, 3, 1));
        o.fNettotage = 7;
        o.fSkontotage_1 = 1;
    };
    const int32_t a = op(kundeKto, "S1", datum(2024, 3, 1), alt);
    const int32_t b = op(kundeKto, "S2", datum(2024, 3, 2), alt);
    auto konto = editorKonto(kundeKto);
    oeffneEditor([&](TfmOPHeaderEditorB* br) { br->SFuerKonto(konto.get()); });
    ASSERT_TRUE(browse->miZahlBedStammdaten->isEnabled());
    // Works on the current row, which is S1 because the browse was opened with the selection on
    // its first row.
    browse->miZahlBedStammdaten->trigger();
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    EXPECT_EQ(int(o.fSkontotage_1), 10);
    EXPECT_EQ(Currency(o.fSkontoprozent_1), C("3"));
    EXPECT_EQ(int(o.fSkontotage_2), 20);
    EXPECT_EQ(Currency(o.fSkontoprozent_2), C("2"));
    EXPECT_EQ(int(o.fNettotage), 45);
    EXPECT_EQ(o.LValuta().Value(), datum(2024, 3, 1).Value()) << "the value date stays";
    ASSERT_TRUE(lies(o, b));
    EXPECT_EQ(int(o.fNettotage), 7) << "an item not selected stays";
}

// ---------------------------------------------------------------- the detail form

TEST_F(OPHeaderEditor, TheDetailStoresTermsAndEmptiesTheBlockDateOfABlockWithoutEnd)
{
    // The item starts with a block and an end date, so the test can see both go. The net due date
    // follows from these terms: 1 March plus 30 days is 31 March, and with 14 days it is 15 March.
    const int32_t a = op(kundeKto, "D1", datum(2024, 3, 1), [](TOPHeader& o) {
        o.SValuta(datum(2024, 3, 1));
        o.fNettotage = 30;
        o.SKU_Zahlart_Nr(zkOhne);
        o.SMahnsperre_Nr(msAllgSperre);
        o.SMahnsperreBis(datum(2024, 6, 30));
    });
    detailOeffnen([&](TfmOPHeaderEditorD* d) {
        EXPECT_EQ(d->edOP_Nummer->text(), QStringLiteral("D1"));
        EXPECT_TRUE(d->gbKunde->isVisibleTo(d));
        EXPECT_FALSE(d->nbDelete->isEnabled());
        EXPECT_TRUE(d->edMahnsperreBis->isEnabled());
        EXPECT_EQ(d->lbFaellig_Netto->text(), QStringLiteral("31.03.2024"));
        d->edNettotage->setFocus();
        editorTippe(QStringLiteral("14"));
        // Leaving the field with Tab takes up the new number of days; the label is compared only
        // after that.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(d->lbFaellig_Netto->text(), QStringLiteral("15.03.2024")) << "due date follows the days";
        d->cbMahnsperre->setFocus();
        // "N": no block; the end date loses its meaning
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Five steps down lead from the general block to the entry without one. The entries stand
        // in the order of the enum, so the index can be compared with its value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(d->cbMahnsperre->currentIndex(), int(msKeineSperre));
        EXPECT_FALSE(d->edMahnsperreBis->isEnabled());
        // The customer's payment kinds by their texts, the item's shown; the next one chosen.
        ASSERT_EQ(d->cbKU_Zahlart->count(), int(zkEinzug) + 1);
        EXPECT_EQ(d->cbKU_Zahlart->itemText(int(zkAbbuchung)), QStringLiteral("Lastschrift/SEPA B2B (2 Tage)"));
        EXPECT_EQ(d->cbKU_Zahlart->currentIndex(), int(zkOhne));
        d->cbKU_Zahlart->setFocus();
        // One step is enough because zkAbbuchung follows zkOhne directly in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(d->cbKU_Zahlart->currentIndex(), int(zkAbbuchung));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    EXPECT_EQ(o.LKU_Zahlart_Nr(), zkAbbuchung);
    EXPECT_EQ(int(o.fNettotage), 14);
    EXPECT_EQ(o.LMahnsperre_Nr(), msKeineSperre);
    // The form only disabled the date field, so the old 30 June has to be dropped when the item is
    // stored.
    EXPECT_EQ(o.LMahnsperreBis().Value(), 0.0) << "the block date of an item without block is stored empty";
    // The browse behind the detail must show the change too, without being opened again.
    EXPECT_EQ(editorSpalte(spalteNr(QStringLiteral("Sperre"))), (QStringList{""}));
}

// Calls the clearing directly, without a form. The refusal comes as an exception, and the item
// with its open 100 must still be unpaid afterwards.
TEST_F(OPHeaderEditor, ClearingIsRefusedWithoutTheAccountingRightAndBooksNothing)
{
    const int32_t a = op(kundeKto, "Z1", datum(2024, 3, 1));
    bew(a, {C("100")});
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    try {
        TfmOPHeaderEditorD::OP_Ausgleich(o);
        // Reached only when nothing was thrown. It records a failure and lets the check on the
        // item still run.
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Fibu\" ausgewählt sein!"));
    }
    EXPECT_FALSE(bezahlt(a));
}

// Takes both actions through No and then Yes. After a No the test checks that nothing changed, so
// the later removal can only come from the Yes.
TEST_F(OPHeaderEditor, TheInstalmentAgreementIsRemovedAfterItsQuestionAndTheLastDunningDateReset)
{
    const int32_t a = op(kundeKto, "D1", datum(2024, 3, 1), [](TOPHeader& o) { o.SValuta(datum(2024, 3, 1)); });
    qktest::MandantTestDb::Insert<TBaseRatenkonfigurationOP>([&](TBaseRatenkonfigurationOP& r) {
        r.fOPHeader_ID = a;
        r.fAnzahlRaten = 12;
    });
    {
        // The block ends the life of this customer record before the detail opens and changes the
        // same customer.
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        kd.SLetztes_Mahndatum(datum(2024, 2, 15));
        gebucht([&] { kd.GetPB()->Update(); });
    }
    // Looks the agreement up in the database. The search may stop at another item's agreement, so
    // the item ID is compared as well as the status.
    auto vereinbarung = [a] {
        TBaseRatenkonfigurationOP r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyROP_Header(a);
        r.GetPB()->Get(9);
        return r.GetPB()->status() == 0 && r.fOPHeader_ID == a;
    };
    detailOeffnen([&](TfmOPHeaderEditorD* d) {
        // The caption tells which state the button is in: it offers to change an existing
        // agreement and to create one when there is none.
        EXPECT_EQ(d->nbRaten->text(), QStringLiteral("Ä&ndern"));
        ASSERT_TRUE(d->nbRatenLoeschen->isEnabled());
        // Cancelling the agreement dialog keeps the agreement as it was.
        ui.ExpectModal(QStringLiteral("fmRaten"), [](TFormBase* f) {
            QApplication::setActiveWindow(f);
            QTest::keyClick(f, Qt::Key_Escape);
        });
        d->nbRaten->click();
        EXPECT_TRUE(vereinbarung());
        // The closed dialog had the activation, so the detail is made active again before the test
        // goes on in it.
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // Each queued answer serves one question, so the same text is queued again before the
        // second click.
        ui.ExpectMessage(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?"), mrNo);
        d->nbRatenLoeschen->click();
        EXPECT_TRUE(vereinbarung()) << "No keeps it";
        ui.ExpectMessage(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?"), mrYes);
        d->nbRatenLoeschen->click();
        EXPECT_FALSE(vereinbarung());
        EXPECT_EQ(d->nbRaten->text(), QStringLiteral("Neu"));
        EXPECT_FALSE(d->nbRatenLoeschen->isEnabled());

        EXPECT_EQ(d->lbLetztes_Mahndatum->text(), QStringLiteral("15.02.2024"));
        ui.ExpectMessage(QStringLiteral("\"Letzte Mahndatum\" dieses Kunden auf Null"), mrNo);
        d->miMahndatumNull->trigger();
        EXPECT_EQ(d->lbLetztes_Mahndatum->text(), QStringLiteral("15.02.2024"));
        ui.ExpectMessage(QStringLiteral("\"Letzte Mahndatum\" dieses Kunden auf Null"), mrYes);
        d->miMahndatumNull->trigger();
        EXPECT_TRUE(d->lbLetztes_Mahndatum->text().isEmpty());
        // Leaves with Escape on purpose of the check below: the reset was written by the menu
        // command itself and must survive a detail that is not saved.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    TBaseKunde kd;
    kundeVon(kundeKto, kd);
    EXPECT_EQ(kd.LLetztes_Mahndatum().Value(), 0.0);
}

} // namespace

namespace {

// Creates an agreement, shortens it in the dialog and reads the written plan back, then opens it
// again to see that the dialog starts from the stored plan.
TEST_F(OPHeaderEditor, ANewInstalmentAgreementIsPlannedOverTheInvoiceSumAndWrittenWithItsInstalments)
{
    // The value date differs from the item date of 1 March, so the date shown in the dialog tells
    // which of the two it uses.
    const int32_t a = op(kundeKto, "D3", datum(2024, 3, 1), [](TOPHeader& o) { o.SValuta(datum(2024, 3, 5)); });
    // The fraction of a cent is deliberate input: the dialog has to show 1200 and the instalments
    // have to add up to exactly that.
    bew(a, Bew(C("1200.004"), bvOhneZahlung, opBildung, zsGebucht, "D3", datum(2024, 3, 1)));
    {
        // The movement was added after the header was stored, so UpdateBezahlt runs on a freshly
        // read header and the result is written back before the browse opens.
        TOPHeader o;
        ASSERT_TRUE(lies(o, a));
        o.UpdateBezahlt(true, false);
        gebucht([&] { o.GetPB()->Update(); });
    }
    // Returns false and leaves both arguments alone when the item has no agreement. Otherwise it
    // counts and adds up the stored instalments.
    auto plan = [a](int32_t& anzahl, Currency& summe) {
        TRatenkonfigurationOP r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyROP_Header(a);
        r.GetPB()->Get(9);
        if (r.GetPB()->status() != 0 || r.fOPHeader_ID != a)
            return false;
        anzahl = 0;
        summe = Currency();
        TRatenkonfOPDetail z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Starts at the agreement's first instalment and ends at the first row that belongs to
        // another agreement.
        z.SetKeySortierung(r.fID, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fRatenOP_ID == r.fID; z.GetPB()->Next()) {
            ++anzahl;
            summe += z.LRate_Primaer();
        }
        return true;
    };
    detailOeffnen([&](TfmOPHeaderEditorD* d) {
        ASSERT_EQ(d->nbRaten->text(), QStringLiteral("Neu"));
        ui.ExpectModal(QStringLiteral("fmRaten"), [](TFormBase* f) {
            auto* r = static_cast<TfmRaten*>(f);
            QApplication::setActiveWindow(r);
            QApplication::processEvents();
            EXPECT_EQ(r->edAnzahlRaten->GetAsLongint(), 12) << "a new agreement starts with 12 instalments";
            EXPECT_EQ(r->edRechnungssumme->GetAsCurrency(), C("1200")) << "the invoice sum in whole cents";
            EXPECT_EQ(r->edRechnungsdatum->text(), QStringLiteral("05.03.2024")) << "the value date";
            // Ctrl+A makes the 6 replace the proposed 12 instead of being added to it, and Tab
            // takes the new number up before F12 saves the plan.
            r->edAnzahlRaten->setFocus();
            QTest::keyClick(r->edAnzahlRaten, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(r->edAnzahlRaten, QStringLiteral("6"));
            QTest::keyClick(r->edAnzahlRaten, Qt::Key_Tab);
            QTest::keyClick(r->vtvRaten, Qt::Key_F12);
        });
        d->nbRaten->click();
        int32_t anzahl = 0;
        Currency summe;
        // Checked while the detail is still open: the dialog writes the plan itself, so the detail
        // can later be left with Escape.
        ASSERT_TRUE(plan(anzahl, summe));
        EXPECT_EQ(anzahl, 6);
        EXPECT_EQ(summe, C("1200"));
        EXPECT_EQ(d->nbRaten->text(), QStringLiteral("Ä&ndern"));
        EXPECT_TRUE(d->nbRatenLoeschen->isEnabled());
        // Changing opens the stored plan.
        ui.ExpectModal(QStringLiteral("fmRaten"), [](TFormBase* f) {
            EXPECT_EQ(static_cast<TfmRaten*>(f)->edAnzahlRaten->GetAsLongint(), 6);
            QApplication::setActiveWindow(f);
            QTest::keyClick(f, Qt::Key_Escape);
        });
        d->nbRaten->click();
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    const QStringList offen = editorSpalte(spalteNr(QStringLiteral("Offen")));
    ASSERT_EQ(offen.size(), 1);
    EXPECT_TRUE(offen[0].startsWith(QStringLiteral("R("))) << "the list marks the agreement";
    // Writing the agreement and its instalments must not leave a transaction open.
    EXPECT_FALSE(TransactionActive());
}

} // namespace

namespace {

// ---------------------------------------------------------------- the code fields

class OPHeaderEditorAuswahl : public OPHeaderEditor {
protected:
    // A pick list the next code field opens; was runs on it.
    void liste(const char* name, const std::function<void(TfmOPAuswahlB*)>& was)
    {
        // was is captured by value because the dialog opens after liste has returned, when a
        // reference to the argument could already be dangling. liste has to be called before the
        // field whose code opens the list.
        ui.ExpectModal(QString::fromLatin1(name), [was](TFormBase* f) {
            auto* b = static_cast<TfmOPAuswahlB*>(f);
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            was(b);
        });
    }
    static QStringList zeilen(TfmOPAuswahlB* b)
    {
        // Column 0 holds the code; rows without one are left out.
        QStringList s;
        for (int i = 0; i < b->lvData->ItemCount(); ++i)
            if (!b->lvData->Item(i)->text(0).isEmpty())
                s << b->lvData->Item(i)->text(0);
        return s;
    }
    // Types a code into the field and leaves it with Tab.
    static void feld(TFormBase* d, QWidget* edit, const QString& text)
    {
        // Tab goes to the edit itself and may open a pick list, so the detail is made active again
        // before the next field is typed into.
        edit->setFocus(Qt::TabFocusReason);
        editorTippe(text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
    }
};

// For each restricted field there is a record that exists but belongs to someone else. Typing its
// code must bring up the pick list with the customer's own records instead of being accepted.
TEST_F(OPHeaderEditorAuswahl, TheCodeFieldsTakeOnlyTheBanksOfTheAccountsAddressAndTheProjectsOfTheAccount)
{
    TBaseKonto konto;
    ASSERT_TRUE(OPLiesID(konto, kundeKto));
    const int32_t andereAdresse = int32_t(adresse("Fremd")->fID);
    auto bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) {
        b.fCode = 31;
        b.SBezeichnung_1(QStringLiteral("Stadtbank"));
    });
    auto hausbank = [&](int32_t code, const char* konto_) {
        return int32_t(qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                           h.fCode = code;
                           h.fBank_ID = bank->fID;
                           h.SBankkonto(QString::fromLatin1(konto_));
                       })->fID);
    };
    // A second house bank, so that code 2 has to be looked up and cannot be met by taking the
    // first record.
    hausbank(1, "111");
    const int32_t hb2 = hausbank(2, "222");
    // Both connections use the same bank and differ in address and code, so only the address can
    // keep the second one out.
    auto verbindung = [&](int32_t adr, int32_t code) {
        return int32_t(qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& v) {
                           v.fAdresse_ID = adr;
                           v.fCode = code;
                           v.fBank_ID = bank->fID;
                           v.SBankkonto(QStringLiteral("AT%1").arg(code));
                       })->fID);
    };
    const int32_t eigene = verbindung(konto.fKunde_Adresse_ID, 1);
    verbindung(andereAdresse, 2);
    auto projekt = [&](int32_t kto, const char* nr) {
        return int32_t(qktest::MandantTestDb::Insert<TBaseProjekt>([&](TBaseProjekt& p) {
                           p.fKonto_ID = kto;
                           p.SNummer(QString::fromLatin1(nr));
                           p.SBezeichnung(QStringLiteral("Projekt ") + QString::fromLatin1(nr));
                       })->fID);
    };
    const int32_t p1 = projekt(kundeKto, "P1");
    projekt(lieferant("33009"), "P9");
    const int32_t vertreter = int32_t(qktest::MandantTestDb::Insert<TBaseVertreter>([](TBaseVertreter& v) {
                                          v.fCode = 5;
                                          v.SMatchcode(QStringLiteral("HUBER"));
                                      })->fID);
    const int32_t a = op(kundeKto, "B1", datum(2024, 3, 1));

    detailOeffnen([&](TfmOPHeaderEditorD* d) {
        // The label joins the bank's name with the account number of the house bank, which shows
        // that both records were found from the code.
        feld(d, d->fAuswahl->edHausbank, QStringLiteral("2"));
        EXPECT_EQ(d->fAuswahl->Hausbank->ID(), hb2);
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lbHausbank"))->text(), QStringLiteral("Stadtbank  222"));
        // Another address's connection is not the customer's: the list shows only the customer's.
        liste("fmOPAdresseBankAuswahlB", [](TfmOPAuswahlB* b) {
            EXPECT_EQ(zeilen(b), QStringList {QStringLiteral("1")});
            b->lvData->setFocus();
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        // Code 2 belongs to the other address, so the list opens. Enter takes its only row, and
        // the field ends up with 1 instead of the 2 typed.
        feld(d, d->fAuswahl->edAdresse_Bank, QStringLiteral("2"));
        EXPECT_EQ(d->fAuswahl->AdresseBank->ID(), eigene);
        EXPECT_EQ(d->fAuswahl->edAdresse_Bank->text(), QStringLiteral("1"));
        // Another account's project: the list of the account's own; Esc keeps the field empty.
        liste("fmOPProjektAuswahlB", [](TfmOPAuswahlB* b) {
            EXPECT_EQ(zeilen(b), QStringList {QStringLiteral("P1")});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // The list was left with Escape, so the field must drop the P9 typed and hold no project.
        // The own number P1 is then accepted without a list.
        feld(d, d->fAuswahl->edProjekt, QStringLiteral("P9"));
        EXPECT_EQ(d->fAuswahl->Projekt->ID(), 0);
        EXPECT_TRUE(d->fAuswahl->edProjekt->text().isEmpty());
        feld(d, d->fAuswahl->edProjekt, QStringLiteral("P1"));
        EXPECT_EQ(d->fAuswahl->Projekt->ID(), p1);
        d->pcSeiten->setCurrentIndex(1);
        // The array counts from 0, so index 1 is the second representative: label lbVertreter2 and
        // stored field fVertreter_2_ID. The first one must stay 0.
        feld(d, d->fAuswahl->edVertreter[1], QStringLiteral("5"));
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lbVertreter2"))->text(), QStringLiteral("HUBER"));
        // Both pick lists must have come up by now; P1 and the later codes were taken without one.
        EXPECT_EQ(ui.Pending(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    EXPECT_EQ(int32_t(o.fHausbank_ID), hb2);
    EXPECT_EQ(int32_t(o.fAdresse_Bank_ID), eigene);
    EXPECT_EQ(int32_t(o.fProjekt_ID), p1);
    EXPECT_EQ(o.LProjektnummer().trimmed(), QStringLiteral("P1"));
    EXPECT_EQ(int32_t(o.fVertreter_1_ID), 0);
    EXPECT_EQ(int32_t(o.fVertreter_2_ID), vertreter);

    // Opened again, the fields show what was stored; emptying the house bank removes it.
    detailOeffnen([&](TfmOPHeaderEditorD* d) {
        EXPECT_EQ(d->fAuswahl->edHausbank->text(), QStringLiteral("2"));
        EXPECT_EQ(d->fAuswahl->edProjekt->text(), QStringLiteral("P1"));
        // An empty code counts as an entry: the stored house bank goes back to 0, while the
        // project, which was not touched, keeps its ID.
        feld(d, d->fAuswahl->edHausbank, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    ASSERT_TRUE(lies(o, a));
    EXPECT_EQ(int32_t(o.fHausbank_ID), 0);
    EXPECT_EQ(int32_t(o.fProjekt_ID), p1);
}

} // namespace
