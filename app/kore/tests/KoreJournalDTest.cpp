// The cost booking form as the booking dialog opens it for a split it cannot complete or is asked
// to show: lines typed cell by cell, the open rest, the rest rule, the rebuild of the rest and
// the close of an incomplete split.

#include "app/kore/FKontoBewegungB.h"
#include "app/kore/FKoreJournalD.h"
#include "app/kore/FKoreZeileAufteilen.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/masterdata/FKoreJournalB.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "base/forms/FormStates.h"
#include "base/utils/IniFiles.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FKostenart.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "app/balances/tests/XlsxLesen.h"
#include "tests/ExportUmgebung.h"
#include "app/services/HBBase.h"
#include "plugins/actions/ActionMgr.h"
#include "app/shell/FMainShared.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <optional>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

namespace {

// Sends the key to the window rather than to a widget, so it takes the same way as a real key
// press: shortcuts and mnemonics are tried, and the widget with the focus gets the rest. The form
// therefore has to be active first, which is what aktivieren is for. A failed ASSERT leaves only
// this function; the calling test goes on.
void taste(TfmKoreJournalD* f, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // A widget has no window handle before its native window exists, so this works only on a form
    // that has been shown.
    QWindow* handle = f->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, mods);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, mods);
    // The second round picks up events that the handlers run in the first one have posted, such as
    // a cell editor opening or the focus moving on.
    QApplication::processEvents();
    QApplication::processEvents();
}

// Activation is asynchronous, so the loop gives the events at most 50 rounds of up to 10 ms. It
// gives up without an error; a test that depends on the focus checks it itself. It is needed again
// after a nested dialog has closed, since that dialog had taken the activation from the form.
void aktivieren(QWidget* f)
{
    f->activateWindow();
    QApplication::setActiveWindow(f);
    for (int i = 0; i < 50 && !f->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Cells of one row as typed, each left with Enter (an empty text keeps what the cell shows).
void zellen(TfmKoreJournalD* f, std::initializer_list<const char*> werte)
{
    for (const char* w : werte) {
        // A text starting with a tab character types nothing and leaves the cell with Tab instead
        // of Enter. This is how the percentage is reached: Enter in the amount can finish the row,
        // Tab goes on to the next cell. In {"P1", "K1", "", "KA1", "\t", "33,3333"} the amount is
        // passed over and 33,3333 lands in the percentage.
        if (*w == '\t') {
            taste(f, Qt::Key_Tab);
            continue;
        }
        if (*w)
            buchenDTippen(f, QString::fromUtf8(w));
        taste(f, Qt::Key_Return);
    }
}

// The cost type "KAM" of the given kind, taking quantities in hours.
void kostenartMitEinheit(TKoarttyp art)
{
    // The unit is inserted first because the cost type stores its ID. Quantity entry and unit are
    // set together: the form enables the source's quantity field for this cost type and shows
    // "Std" in the unit column.
    const int32_t einheit = qktest::MandantTestDb::Insert<TBaseMengeneinheit>([](TBaseMengeneinheit& m) {
        m.fCode = 1;
        m.SKurzbezeichnung(QStringLiteral("Std"));
    })->fID;
    qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
        r.SCode(QStringLiteral("KAM"));
        r.fMengeneingabe = true;
        r.fMengeneinheit_ID = einheit;
        r.SArt_Nr(art);
    });
}

// The table answers a null item for a row or cell that does not exist, so the row count has to be
// asserted before a cell of a new row is read.
QString zelle(TfmKoreJournalD* f, int zeile, int spalte) { return f->lvZeilen->item(zeile, spalte)->text(); }

// A header field typed over and left with Tab.
void feld(QLineEdit* e, const char* text)
{
    // Selecting the whole text makes the typed characters replace the old content. The closing Tab
    // matters as much as the text: the form takes a field over when it is left, so after "90,00"
    // and Tab in the total, Gesamt() already answers 90. The keys go straight to the field here,
    // not through the window as in taste.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromUtf8(text));
    QTest::keyClick(e, Qt::Key_Tab);
}

// A stored calculatory entry nr (empty: none typed) over betrag on 15.03.2024 with the rows typed
// cell by cell (by default one row K1 taking the whole amount), booked by keys; answers its first
// cost movement (0: none).
int32_t freiBuchen(TScriptedUiServices& services, const char* nr, const char* betrag,
                   std::initializer_list<std::initializer_list<const char*>> zeilen = {{"P1", "K1", "", "KA1", ""}})
{
    // The script for the form is registered before the form is opened, because the call that opens
    // it returns only after the form has closed; the lambda runs in between.
    services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        feld(f->edJournalDatum, "15.03.2024");
        if (*nr)
            feld(f->edBelegnummer, nr);
        // The total has to be in place before the first row is inserted, as a new row takes the
        // rest open at that moment. This is why the default row can leave its amount empty and
        // still carry the whole sum.
        feld(f->edGesamtBetrag, betrag);
        f->lvZeilen->setFocus();
        // One Insert is enough for several rows: as long as a rest is open after a row, the form
        // starts the next row by itself. With 90,00 and a first row of 50,00 the second row opens
        // with 40,00.
        taste(f, Qt::Key_Insert);
        for (const auto& zeile : zeilen)
            zellen(f, zeile);
        taste(f, Qt::Key_F12);
    });
    // 0 asks for a new entry; the ID of a cost movement opens the booking it belongs to.
    TfmKoreJournalB::Detail()(0);
    // Reads the first movement of the whole table, not the one just written. With earlier cost
    // bookings in the database the answer belongs to the oldest in key order, so a test that books
    // several times has to find its new movement another way.
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.GetPB()->First();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

} // namespace

// Follows one third of 100.00 through the form: 33.3333 percent gives 33.33 and leaves 66.67 for
// the second row; 33.33 typed there leaves 33.34, which the third row keeps. The rounding
// difference thus ends up in the last row, and the stored lines add up to exactly 100.00.
TEST_F(KoreBuchung, AnExpenseWithoutDistributionIsSplitOverThreeCostCentresInTheFormByKeys)
{
    // The account demands cost centres but has no distribution to fill them from. That combination
    // makes the booking stop and open the form.
    const int32_t konto = kontoVon(sachkonto("6500", saAufwand));
    sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    oeffnen();
    // Set inside the script and checked after the booking, because an ASSERT failing in the script
    // leaves only the lambda.
    bool gezeigt = false;
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        ASSERT_NE(f, nullptr);
        gezeigt = true;
        aktivieren(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Fibu-Kostenrechnungsbuchung - Ändern"));
        EXPECT_EQ(f->lbsollbuchung->text(), QStringLiteral("SOLL"));
        ASSERT_EQ(f->lvZeilen->rowCount(), 1) << "one line of the whole amount to fill in";
        EXPECT_EQ(f->Gesamt(), C("100"));
        EXPECT_EQ(f->NochOffen(), C("0"));
        ASSERT_EQ(QApplication::focusWidget(), f->lvZeilen) << "the form opens on its lines";
        EXPECT_FALSE(f->sbNext->isEnabled()) << "no stepping away while the booking waits on the form";
        // The star marks what this account's split must carry: cost centres, no cost objects.
        EXPECT_EQ(f->lvZeilen->horizontalHeaderItem(TfmKoreJournalD::spKostenstelle)->text(), QStringLiteral("Kst *"));
        EXPECT_EQ(f->lvZeilen->horizontalHeaderItem(TfmKoreJournalD::spKostentraeger)->text(), QStringLiteral("Ktr"));
        // The step is refused in the method as well, not just by the disabled button, so keys or
        // other callers cannot leave the waiting booking either.
        EXPECT_FALSE(f->Blaettern(1));
        taste(f, Qt::Key_Return);
        ASSERT_TRUE(f->edZelle->isVisible()) << "Enter opens the row at its profit centre";
        // One third by percentage: the amount is rounded to the cent, the rest opens a new row.
        zellen(f, {"P1", "K1", "", "KA1", "\t", "33,3333"});
        // 33.3333 percent of 100.00 is 33.3333, rounded to 33.33. The remaining 66.67 is reason
        // enough for the form to open a second row.
        ASSERT_EQ(f->lvZeilen->rowCount(), 2);
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spBetrag), dez("33,33"));
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spBetrag), dez("66,67")) << "a new row takes the open rest";
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spKostenart), QStringLiteral("KA1")) << "and the last row's cost type";
        // The two empty texts stand for the cost object, which stays empty, and the cost type,
        // which the new row has already taken over from the row above.
        zellen(f, {"P1", "K2", "", "", "33,33"});
        ASSERT_EQ(f->lvZeilen->rowCount(), 3);
        EXPECT_EQ(f->NochOffen(), C("0")) << "the new row holds the rest";
        // The empty amount keeps the 33.34 that the row was opened with. With nothing left open no
        // fourth row starts, and the focus returns to the list.
        zellen(f, {"P1", "K3", "", "", ""});
        EXPECT_FALSE(f->edZelle->isVisible()) << "a complete split goes back to the list";
        EXPECT_EQ(f->edNochOffen->text(), dez("0,00"));
        taste(f, Qt::Key_F12);
    });
    // The collector has to exist before the booking is typed, since the message is sent while the
    // booking runs, before the form appears.
    TSammelBroadcastRecv log(TLogMessage::Klasse, TLogMessage::StandardLevel);
    tippen({"15032024", "1", "D1", "6500", "2800", "100,00", "Aufwand"});
    EXPECT_TRUE(gezeigt) << "an incomplete split opens the form";
    // The one line holds the whole amount; the first thing it lacks is its cost type.
    EXPECT_EQ(log.Texte().filter(QStringLiteral("Kore-Buchung:")), QStringList {QStringLiteral("Kore-Buchung: Kostenart fehlt!")});
    // Nothing pending means that the scripted dialogs have really been shown; without this check a
    // form that never opened could go unnoticed.
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    const auto z = bewegungen(kbs[0]);
    ASSERT_EQ(z.size(), 3u);
    const char* codes[] = {"K1", "K2", "K3"};
    const char* betraege[] = {"33.33", "33.33", "33.34"};
    // The movements come back in key order, which here is the order in which the rows were typed,
    // so K3 with its extra cent is the last one.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(z[i].kst, QLatin1String(codes[i]));
        EXPECT_EQ(z[i].betrag, C(betraege[i])) << i;
    }
    EXPECT_EQ(summe(z), C("100")) << "to the cent";
    EXPECT_EQ(monatsSalden(), C("100")) << "the cost balances follow the lines";
}

// A code cell takes its code from its table's browse, shown at the cell: a typed code that names
// no record opens it, and so does F4 in the cell.
TEST_F(KoreBuchung, ACodeCellChoosesFromItsTablesBrowseForAnUnknownCodeAndOnF4)
{
    const int32_t konto = kontoVon(sachkonto("6510", saAufwand));
    sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    oeffnen();
    // The browse's row of the code given is chosen with Enter.
    auto waehlen = [&](const char* browse, const char* gesucht) {
        // The script runs later, when the browse opens, and by then the parameter of waehlen is
        // gone; so the searched code is captured by value. Each call of waehlen prepares exactly
        // one opening of the browse.
        ui.services.ExpectModal(QString::fromLatin1(browse), [gesucht](TFormBase* s) {
            auto* b = static_cast<TFormCustomBrowse*>(s);
            // One reader serves both browses: it asks the record which table it belongs to.
            // Another record, or no selection at all, gives an empty text, which cannot match a
            // searched code.
            auto code = [](TRecord* r) {
                if (auto* k = dynamic_cast<TBaseKostenstelle*>(r))
                    return k->LCode().trimmed();
                if (auto* a = dynamic_cast<TBaseKostenart*>(r))
                    return a->LCode().trimmed();
                return QString();
            };
            bool da = false;
            // The loop stops on the match and leaves it as the current item, so the Enter below
            // takes precisely that record.
            for (int i = 0; i < b->lvData->ItemCount() && !da; ++i) {
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
                da = code(b->lvData->GetSelectedRec()) == QLatin1String(gesucht);
            }
            ASSERT_TRUE(da) << gesucht;
            b->lvData->setFocus();
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
    };
    std::vector<QString> nachWahl;
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        taste(f, Qt::Key_Return);
        // The choice is prepared before the cells are typed, because Enter behind the unknown code
        // "XX" opens the browse at once, in the middle of zellen.
        waehlen("fmKostenstelleB", "K2");
        zellen(f, {"P1", "XX"});
        nachWahl.push_back(zelle(f, 0, TfmKoreJournalD::spKostenstelle));
        // After the choice the form has gone on to the next cell. Escape closes that editor only;
        // the K2 chosen before stays in the row.
        taste(f, Qt::Key_Escape);
        aktivieren(f);
        f->lvZeilen->setFocus();
        // Ctrl+A goes directly to the selected row's cost type, without passing through the cells
        // before it.
        taste(f, Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(f->edZelle->isVisible());
        waehlen("fmKostenartB", "KA1");
        taste(f, Qt::Key_F4);
        // F4 puts the chosen code into the open editor. It reaches the row with the Enter that
        // follows, which is why the same code is collected twice: here from the editor and below
        // from the cell.
        nachWahl.push_back(f->edZelle->text());
        taste(f, Qt::Key_Return);
        taste(f, Qt::Key_Escape);
        nachWahl.push_back(zelle(f, 0, TfmKoreJournalD::spKostenart));
        aktivieren(f);
        taste(f, Qt::Key_F12);
    });
    tippen({"15032024", "1", "D9", "6510", "2800", "100,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(nachWahl, (std::vector<QString> {QStringLiteral("K2"), QStringLiteral("KA1"), QStringLiteral("KA1")}));
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    EXPECT_EQ(aufteilung(kbs[0]), (std::vector<QString> {QStringLiteral("K2 ") + C("100").ToString()}));
}

// A split is taken over as proportions, not as amounts. The first booking puts 40 percent of
// 100.00 on K1 and the rest of 60.00 on K2; used for a booking of 50.00 this gives 20.00 and
// 30.00. The first booking must come out of it unchanged.
TEST_F(KoreBuchung, TheFormTakesTheSplitOfAnotherBookingOfTheAccountChosenFromItsMovements)
{
    const int32_t konto = kontoVon(sachkonto("6500", saAufwand));
    sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    oeffnen();
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        taste(f, Qt::Key_Return);
        // The tab passes over the amount, so 40 is a percentage: 40.00 for K1, and the second row
        // opens with 60.00.
        zellen(f, {"P1", "K1", "", "KA1", "\t", "40"});
        zellen(f, {"P1", "K2", "", "", ""});
        taste(f, Qt::Key_F12);
    });
    tippen({"15032024", "1", "D1", "6500", "2800", "100,00", "Aufwand"});
    ASSERT_EQ(ui.services.Pending(), 0);
    const auto erste = kontoBewegungen(konto, 0);
    ASSERT_EQ(erste.size(), 1u);
    // The booking dialog is active again once the form has gone.
    aktivieren(dialog);

    bool gewaehlt = false;
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_EQ(f->lvZeilen->rowCount(), 1);
        ASSERT_TRUE(f->nbAufteilungVonKB->isEnabled());
        // The browse is scripted inside the running form's script, before the click that opens it,
        // because the click returns only when the browse has closed.
        ui.services.ExpectModal(QStringLiteral("fmKontoBewegungB"), [&](TFormBase* s) {
            auto* b = static_cast<TfmKontoBewegungB*>(s);
            for (int i = 0; i < b->lvData->ItemCount(); ++i) {
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
                auto* kb = dynamic_cast<TBaseKontoBewegung*>(b->lvData->GetSelectedRec());
                if (kb && kb->fID == erste[0])
                    break;
            }
            // The selection is read again after the loop: if no row matches, the loop ends on the
            // last row, and the check reports that instead of copying a wrong split.
            auto* kb = dynamic_cast<TBaseKontoBewegung*>(b->lvData->GetSelectedRec());
            ASSERT_NE(kb, nullptr);
            ASSERT_EQ(int32_t(kb->fID), erste[0]) << "the first booking is listed";
            gewaehlt = true;
            b->lvData->setFocus();
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        f->nbAufteilungVonKB->click();
        EXPECT_TRUE(gewaehlt);
        // 40 of 100 applied to 50.00 gives 20.00, and 60 of 100 gives 30.00; nothing stays open,
        // so the split can be confirmed as it is.
        ASSERT_EQ(f->lvZeilen->rowCount(), 2) << "the chosen booking's split, scaled to this total";
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spBetrag), dez("20,00"));
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spBetrag), dez("30,00"));
        EXPECT_EQ(f->NochOffen(), C("0"));
        aktivieren(f);
        taste(f, Qt::Key_F12);
    });
    tippen({"20032024", "1", "D2", "6500", "2800", "50,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto alle = kontoBewegungen(konto, 0);
    ASSERT_EQ(alle.size(), 2u);
    // The order in which the two movements are read is not taken for granted; the second booking
    // is simply the one that is not the first.
    const int32_t zweite = alle[0] == erste[0] ? alle[1] : alle[0];
    const auto z = bewegungen(zweite);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].kst, QStringLiteral("K1"));
    EXPECT_EQ(z[0].betrag, C("20"));
    EXPECT_EQ(z[1].kst, QStringLiteral("K2"));
    EXPECT_EQ(z[1].betrag, C("30"));
    EXPECT_EQ(summe(bewegungen(erste[0])), C("100")) << "the chosen booking keeps its own split";
}

TEST_F(KoreBuchung, TheFormAddsASmallRestToTheEditedRowAndAnIncompleteSplitIsNeverSaved)
{
    const int32_t konto = kontoVon(sachkonto("6600", saAufwand));
    sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    oeffnen();
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_EQ(QApplication::focusWidget(), f->lvZeilen) << "the form opens on its lines";
        taste(f, Qt::Key_Return);
        // Codes typed in lower case are taken in upper case.
        zellen(f, {"p1", "k1", "", "ka1", "33,33"});
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spKostenstelle), QStringLiteral("K1"));
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spTyp), QStringLiteral("F"));
        zellen(f, {"P1", "K2", "", "", "66,60"});
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spBetrag), dez("66,60")) << "the rest before was 0: kept";
        // The row had opened with 66.67, so nothing was open before the edit. Typing 66.60 frees
        // 0.07, and this goes to a new row rather than back into the row just changed.
        ASSERT_EQ(f->lvZeilen->rowCount(), 3) << "0.07 still open: a new row";
        taste(f, Qt::Key_Escape);
        // The new row exists only because of its open first cell. Cancelling that cell drops the
        // row, and its 0.07 is open again.
        ASSERT_EQ(f->lvZeilen->rowCount(), 2) << "cancelling a new row's first cell removes it";
        EXPECT_EQ(f->NochOffen(), C("0.07"));
        // Ctrl+B opens the amount of the selected row; 0.01 left over goes to that row.
        taste(f, Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(f->edZelle->isVisible());
        // 33.33 and 66.66 make 99.99. The missing cent is added to the row being edited, so the
        // cell shows 66.67 although 66.66 was typed.
        zellen(f, {"66,66"});
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spBetrag), dez("66,67"));
        EXPECT_EQ(f->NochOffen(), C("0"));
        // Deleting a row leaves a rest too large to be taken by the other one.
        f->lvZeilen->setCurrentCell(0, TfmKoreJournalD::spProfitcenter);
        // Removing K1 with its 33.33 leaves K2 with 66.67 of 100.00. A deletion does not change
        // the other rows; the rest is merely shown as open.
        taste(f, Qt::Key_Delete);
        ASSERT_EQ(f->lvZeilen->rowCount(), 1);
        EXPECT_EQ(f->NochOffen(), C("33.33"));
        // Closing now refuses; the bookkeeper keeps the form and lets the rest be spread.
        ui.services.ExpectMessage(QStringLiteral("Der Gesamtbetrag stimmt nicht mit der Summe der Korezeilen überein\n"
                                                 "Gesamte Kore-Buchung löschen und Fibu-Buchung abbrechen?"),
                                  mrNo);
        // Escape with a rest open asks whether to give up the whole booking. Answering No returns
        // to the form with its rows as they were.
        taste(f, Qt::Key_Escape);
        ASSERT_TRUE(f->isVisible());
        EXPECT_TRUE(f->nbRestAufteilen->isEnabled());
        // The rest of 33.33 is spread over the rows present. K2 is the only one and goes from
        // 66.67 to 100.00, after which there is nothing left to spread and the button is disabled.
        f->nbRestAufteilen->click();
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spBetrag), dez("100,00"));
        EXPECT_FALSE(f->nbRestAufteilen->isEnabled());
        taste(f, Qt::Key_F12);
    });
    tippen({"15032024", "1", "E1", "6600", "2800", "100,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    const auto z = bewegungen(kbs[0]);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].kst, QStringLiteral("K2"));
    EXPECT_EQ(z[0].betrag, C("100"));

    // Closed incomplete and the cost booking deleted: the G/L booking is taken back as well.
    const BuchenDBestand vorher = buchenDBestand();
    // This time the form is left at once. Its single row carries the full 10.00, so the total is
    // right, and the question names the missing cost centre instead of a difference in the sums.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        taste(f, Qt::Key_Escape);
    });
    // The two messages come in this order: first the question about the cost booking, then the
    // notice that the G/L booking is cancelled. Both are registered before typing starts, as they
    // appear while tippen is still running.
    ui.services.ExpectMessage(QStringLiteral("Kostenstelle bzw. Kostenträger fehlt!\nGesamte Kore-Buchung löschen und Fibu-Buchung abbrechen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Abbruch durch Kore-Buchung!"), mrOk);
    // Back in the booking dialog after the form closed.
    dialog->activateWindow();
    // tippen types from the first field on. The dialog therefore has to be active, with the cursor
    // at the start of the voucher date, or the values would land in the wrong fields.
    QApplication::setActiveWindow(dialog);
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Home);
    tippen({"15032024", "1", "E2", "6600", "2800", "10,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    // Comparing the whole stock before and after also covers records that a look at this account
    // alone would miss.
    EXPECT_EQ(buchenDBestand(), vorher) << "never saved without its cost movements";
    // Giving up from within the form must end the transaction as well; one left open would also
    // hold the bookings that follow.
    EXPECT_FALSE(TransactionActive());
}

// What a complete-looking written split still lacks goes to the log, movement by movement in the
// order of the checks; the form opens on it, and closing it deleted takes the booking back.
TEST_F(KoreBuchung, TheLogNamesWhatTheWrittenSplitLacksFirst)
{
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    // What the account's one distribution record lacks or carries instead.
    enum Verteilung { vollstaendig, ohneProfitcenter, ohneKst, ktrStattKst };
    // Every case gives the account a mode and one distribution record that does not fit it. There
    // are two texts per case because two checks speak: the one writing the split reports to the
    // log, the one in the form asks on closing. Their wording and spelling differ and are compared
    // literally, so the strings must not be made alike.
    const struct {
        const char* ktonr;
        TKoreKonto modus;
        Verteilung verteilung;
        const char* log;
        const char* pruefung;
    } faelle[] = {
        {"6710", kkKostentraeger, vollstaendig, "Kore-Buchung: Dieses Sachkonto darf nur mit Kostenträger gebucht werden!",
         "Dieses Sachkonto darf nur mit Kostentraeger bebucht werden!"},
        {"6720", kkKstUndKtr, vollstaendig, "Kore-Buchung: Dieses Sachkonto muss mit Kostenstelle und -träger gebucht werden!",
         "Kostenstelle bzw. Kostenträger fehlt!"},
        {"6730", kkKostenstellen, ohneProfitcenter, "Kore-Buchung: Profitcenter fehlt!", "Profitcenter darf nicht leer sein!"},
        {"6740", kkKostenstellen, ohneKst, "Kore-Buchung: Kostenstelle bzw. Kostentraeger fehlt!", "Kostenstelle bzw. Kostenträger fehlt!"},
        {"6750", kkKostenstellen, ktrStattKst, "Kore-Buchung: Dieses Sachkonto muss mit Kostenstelle gebucht werden!",
         "Dieses Sachkonto muß mit Kostenstelle bebucht werden!"},
    };
    oeffnen();
    bool erste = true;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.ktonr);
        const int32_t konto = kontoVon(sachkonto(fall.ktonr, saAufwand));
        // Has to come before the case's mode is set, because koreVerteilung itself sets the
        // account to cost centres and would overwrite it.
        koreVerteilung(konto, {"100"});
        sachkontoAendern(konto, [&](TBaseSachkonto& sk) {
            sk.SKostenrechnung_Nr(fall.modus);
            if (fall.verteilung == vollstaendig)
                return;
            // Changes the record just created by koreVerteilung. The key is positioned on the
            // account, and the check below makes sure that the record read really belongs to it
            // before it is altered.
            TBaseSachkontoKst v;
            v.GetPB()->SetStatusFilter({4, 9});
            v.SetKeySachkonto(sk.fID, 0);
            v.GetPB()->Get(9);
            ASSERT_EQ(v.fSachkonto_ID, sk.fID);
            // Three of the four variants are made here: without profit centre, without cost
            // centre, and with a cost object in place of the cost centre. The last one clears the
            // cost centre like the second and then adds the object.
            if (fall.verteilung == ohneProfitcenter)
                v.fProfitcenter_ID = 0;
            else
                v.fKostenstelle_ID = 0;
            if (fall.verteilung == ktrStattKst)
                v.fKostentraeger_ID = ktr;
            v.GetPB()->Update();
        });
        // A collector of its own for each case keeps the messages of earlier accounts out of the
        // comparison.
        TSammelBroadcastRecv log(TLogMessage::Klasse, TLogMessage::StandardLevel);
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* f = static_cast<TfmKoreJournalD*>(form);
            aktivieren(f);
            taste(f, Qt::Key_Escape);
        });
        ui.services.ExpectMessage(QString::fromUtf8(fall.pruefung) + QStringLiteral("\nGesamte Kore-Buchung löschen und Fibu-Buchung abbrechen?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("Abbruch durch Kore-Buchung!"), mrOk);
        // Right after opening, the dialog already stands on its first field. In later rounds the
        // cancelled booking has left the cursor elsewhere, so it is put back first.
        if (!erste) {
            dialog->activateWindow();
            QApplication::setActiveWindow(dialog);
            QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
            buchenDTaste(dialog, Qt::Key_Home);
        }
        erste = false;
        tippen({"15032024", "1", QStringLiteral("L") + QLatin1String(fall.ktonr), QString::fromLatin1(fall.ktonr), "2800", "10,00", "Aufwand"});
        EXPECT_EQ(ui.services.Pending(), 0);
        // The comparison is with a list of exactly one text: the check stops at the first thing
        // missing and does not report the others.
        EXPECT_EQ(log.Texte().filter(QStringLiteral("Kore-Buchung:")), QStringList {QString::fromUtf8(fall.log)});
        EXPECT_TRUE(kontoBewegungen(konto, 0).empty()) << "never saved without its cost movements";
    }
}

// Replaces one cost line by one line per month and compares the stored amounts. 1200.00 over a
// year gives twelve times 100.00. With all lines taken along, 150.00 is first distributed as
// 100.00 and 50.00: the first becomes 33.33, 33.34, 33.33, the second 16.67, 16.67 and, as the
// remainder, 16.66. In key order the months of the first line stand before those of the second.
TEST_F(KoreBuchung, ARowSplitOverMonthsReplacesTheMovementByOnePerMonthAndCanTakeEveryLineAlong)
{
    const struct {
        const char* ktonr;
        std::initializer_list<const char*> verteilung;
        const char* betrag;
        bool alle;
        const char* knopf;
        std::vector<const char*> erwartet; // amounts of the movements after the split, in key order
    } faelle[] = {
        // "Jahr": the percentages alternate and every month gets its twelfth.
        {"6700", {"100"}, "1200,00", false, "nbJahr",
         {"100", "100", "100", "100", "100", "100", "100", "100", "100", "100", "100", "100"}},
        // The first quarter with every line: the second line follows the first one's proportions.
        {"6710", {"66.6667", "33.3333"}, "150,00", true, "nbQuartal1", {"33.33", "33.34", "33.33", "16.67", "16.67", "16.66"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.ktonr);
        const int32_t konto = kontoVon(sachkonto(fall.ktonr, saAufwand));
        koreVerteilung(konto, fall.verteilung);
        // One dialog serves both cases. It is opened in the first round, after that round's
        // account has been set up.
        if (!dialog)
            oeffnen();
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_Home);
        // The distributions here are complete, so the booking would be split without showing
        // anything. With this menu item checked the form opens nevertheless.
        dialog->miKoreImmerAnzeigen->setChecked(true);
        // Collected while the dialogs are open and compared after the booking, when both have
        // closed.
        std::vector<QString> prozente;
        QStringList jahre;
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* f = static_cast<TfmKoreJournalD*>(form);
            aktivieren(f);
            // Registered from within the cost form's script, since the dialog is opened by the
            // Ctrl+X further down while that form is still running.
            ui.services.ExpectModal(QStringLiteral("fmKoreZeileAufteilen"), [&](TFormBase* teil) {
                auto* t = static_cast<TfmKoreZeileAufteilen*>(teil);
                EXPECT_EQ(t->windowTitle(), QStringLiteral("Kore - Automatische Aufteilung"));
                t->cbAlleZeilen->setChecked(fall.alle);
                // The buttons' year follows a start date typed before.
                for (const char* start : {"01.06.2023", "15.03.2024"}) {
                    // Setting the text by program does not send editingFinished, so the signal is
                    // sent by hand; without it the dialog would not learn of the new start date.
                    // The year button then goes to 1 January of that year: 01.06.2023 gives
                    // 01.01.2023.
                    t->edStartDatum->setText(QString::fromLatin1(start));
                    Q_EMIT t->edStartDatum->editingFinished();
                    t->nbJahr->click();
                    jahre << t->edStartDatum->text();
                }
                // The button is looked up by its object name so that a case can name it as text.
                // It is pressed after the year button and replaces the year's percentages; in the
                // first case it is the same button once more.
                t->findChild<QPushButton*>(QString::fromLatin1(fall.knopf))->click();
                for (int i = 0; i < TfmKoreZeileAufteilen::Zeilen; ++i)
                    prozente.push_back(t->edProzent[size_t(i)]->text());
                t->nbOk->click();
            });
            f->lvZeilen->setCurrentCell(0, TfmKoreJournalD::spProfitcenter);
            taste(f, Qt::Key_X, Qt::ControlModifier);
            EXPECT_TRUE(prozente.size() == 13u) << "Ctrl+X opens the split of the row";
            EXPECT_EQ(f->NochOffen(), C("0"));
            aktivieren(f);
            taste(f, Qt::Key_F12);
        });
        tippen({"15032024", "1", QStringLiteral("F") + QLatin1String(fall.ktonr), QString::fromLatin1(fall.ktonr), "2800",
                QString::fromLatin1(fall.betrag), "Aufwand"});
        EXPECT_EQ(ui.services.Pending(), 0);
        const auto kbs = kontoBewegungen(konto, 0);
        ASSERT_EQ(kbs.size(), 1u);
        const auto z = bewegungen(kbs[0]);
        ASSERT_EQ(z.size(), fall.erwartet.size());
        for (size_t i = 0; i < z.size(); ++i)
            EXPECT_EQ(z[i].betrag, C(fall.erwartet[i])) << i;
        EXPECT_EQ(jahre, (QStringList {QStringLiteral("01.01.2023"), QStringLiteral("01.01.2024")}));
        // Here the percentages are 8.3333 and 8.3334 in turn, and the twelfth takes what is left.
        // Six times 8.3333 and five times 8.3334 make 91.6668, which leaves 8.3332. The months
        // begin at index 1; index 0 is the row above them.
        if (QLatin1String(fall.knopf) == QLatin1String("nbJahr")) {
            ASSERT_EQ(prozente.size(), 13u);
            EXPECT_EQ(prozente[1], dez("8,3333"));
            EXPECT_EQ(prozente[2], dez("8,3334"));
            EXPECT_EQ(prozente[12], dez("8,3332"));
        }
    }
}

// Uses a distribution of 60 to 40 for 10.00. The form deletes one of the two rows and gets both
// back as 6.00 and 4.00 from the account's distribution. Afterwards the cost journal opens the
// stored split and is cancelled, which must change neither the movements nor the month balances.
TEST_F(KoreBuchung, TheFormRebuildsItsSplitFromTheDistributionAndTheJournalOpensAStoredSplit)
{
    const int32_t konto = kontoVon(sachkonto("6800", saAufwand));
    koreVerteilung(konto, {"60", "40"});
    oeffnen();
    dialog->miKoreImmerAnzeigen->setChecked(true);
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_EQ(f->lvZeilen->rowCount(), 2);
        EXPECT_TRUE(f->nbReset->isEnabled()) << "the account has a distribution";
        EXPECT_FALSE(f->nbLautKorrBuchung->isEnabled()) << "no corrected line";
        // The first row is selected when the form opens, so Delete works without a selection made
        // before.
        taste(f, Qt::Key_Delete);
        ASSERT_EQ(f->lvZeilen->rowCount(), 1);
        f->nbReset->click();
        ASSERT_EQ(f->lvZeilen->rowCount(), 2) << "the form reloads in place on the rebuilt split";
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spBetrag), dez("6,00"));
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spBetrag), dez("4,00"));
        EXPECT_TRUE(f->isVisible());
        aktivieren(f);
        taste(f, Qt::Key_F12);
    });
    tippen({"15032024", "1", "G1", "6800", "2800", "10,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    ASSERT_EQ(bewegungen(kbs[0]).size(), 2u);

    // The cost-accounting journal opens the stored split in the form, and opening writes nothing.
    ASSERT_TRUE(bool(TfmKoreJournalB::Detail())) << "installed by the program's start";
    // Taken before the stored split is opened, as the measure that opening and cancelling wrote
    // nothing.
    const Currency salden = monatsSalden();
    int32_t erste = 0;
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        // The second condition ends the loop at the first movement found; without it the ID would
        // be overwritten by the split's last movement.
        for (k.GetPB()->First(); k.GetPB()->status() == 0 && erste == 0; k.GetPB()->Next())
            if (k.fKontoBew_ID == kbs[0])
                erste = k.fID;
    }
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        EXPECT_EQ(f->lvZeilen->rowCount(), 2);
        EXPECT_EQ(f->Gesamt(), C("10"));
        f->nbCancel->click();
    });
    TfmKoreJournalB::Detail()(erste);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bewegungen(kbs[0]).size(), 2u);
    EXPECT_EQ(monatsSalden(), salden);
}

// The form multiplies by KoreVorzeichen() between what it shows and what it stores. Account 4100
// stands on the credit side, so the sign is -1: rows of 6.00 and 4.00 are typed as positive
// amounts and stored as -6 and -4.
TEST_F(KoreBuchung, ACreditOnACostCentreAccountShowsItsRowsPositiveAndStoresThemNegated)
{
    const int32_t konto = kontoVon(sachkonto("4100", saAufwand));
    koreVerteilung(konto, {"100"});
    oeffnen();
    dialog->miKoreImmerAnzeigen->setChecked(true);
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        EXPECT_EQ(f->lbsollbuchung->text(), QStringLiteral("HABEN"));
        EXPECT_EQ(f->KoreVorzeichen(), -1);
        ASSERT_EQ(f->lvZeilen->rowCount(), 1);
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spBetrag), dez("10,00"));
        // A second row of 4.00 as shown: stored with the opposite sign.
        taste(f, Qt::Key_B, Qt::ControlModifier);
        ASSERT_TRUE(f->edZelle->isVisible());
        EXPECT_EQ(f->edZelle->text(), dez("10,00"));
        // Lowering the only row from 10.00 to 6.00 opens a rest of 4.00. The new row shows it as
        // positive too, so the bookkeeper does not deal with the sign at all.
        zellen(f, {"6,00"});
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spBetrag), dez("6,00"));
        ASSERT_EQ(f->lvZeilen->rowCount(), 2) << "the open rest starts a new row";
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spBetrag), dez("4,00"));
        zellen(f, {"P1", "K2", "", "", ""});
        EXPECT_FALSE(f->edZelle->isVisible());
        EXPECT_EQ(f->NochOffen(), C("0"));
        taste(f, Qt::Key_F12);
    });
    tippen({"15032024", "1", "H1", "2800", "4100", "10,00", "Erlös"});
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    const auto z = bewegungen(kbs[0]);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].kst, QStringLiteral("K1"));
    EXPECT_EQ(z[0].betrag, C("-6"));
    EXPECT_EQ(z[1].kst, QStringLiteral("K2"));
    EXPECT_EQ(z[1].betrag, C("-4"));
}

// With the client's options on, a row takes its allocation target cost centre, additional field 1
// and, for a cost type with a unit, the quantity after the amount; the options off hide them.
TEST_F(KoreBuchung, TheClientsOptionsOpenTheAllocationTargetAdditionalFieldAndQuantityCells)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    // The stored options; the quantity option is the program's own, held while the client is open.
    gebucht([] {
        MandantDivEinstellung->SKoreDirektUmbuchenAktiv(true);
        MandantDivEinstellung->SKoreZusatzfeld1Aktiv(true);
        MandantDivEinstellung->GetPB()->Update();
    });
    // This option is set on the object in memory and is not part of the Update above, so it needs
    // no write, but it has to be taken back separately at the end.
    MandantDivEinstellung->KoreMengeneingabe = true;
    // The cost type with a unit must exist before the row is typed; the quantity cell makes sense
    // only with it.
    kostenartMitEinheit(kaFix);
    qktest::MandantTestDb::Insert<TBaseKoreZusatzfeld1>([](TBaseKoreZusatzfeld1& r) { r.SCode(QStringLiteral("Z1A")); });
    const int32_t konto = kontoVon(sachkonto("6600", saAufwand));
    sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    oeffnen();
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        ASSERT_NE(f, nullptr);
        aktivieren(f);
        EXPECT_FALSE(f->lvZeilen->isColumnHidden(TfmKoreJournalD::spUmlage));
        EXPECT_FALSE(f->lvZeilen->isColumnHidden(TfmKoreJournalD::spZ1));
        EXPECT_TRUE(f->lvZeilen->isColumnHidden(TfmKoreJournalD::spZ2)) << "field 2 is off";
        EXPECT_FALSE(f->lvZeilen->isColumnHidden(TfmKoreJournalD::spMenge));
        // The row menu offers the cells the options open.
        emit f->pmZeile->aboutToShow();
        // The menu is never opened on the screen. Announcing it by its signal is enough to make
        // the form set the state of the items, which are then found by their object names.
        for (const char* name : {"miUmlage", "miZusatzfeld1", "miZusatzfeld2", "miMenge"}) {
            QAction* a = nullptr;
            for (QAction* x : f->pmZeile->actions())
                if (x->objectName() == QLatin1String(name))
                    a = x;
            ASSERT_NE(a, nullptr) << name;
            // Only the second additional field was left off, so it is the one item that may not be
            // offered.
            const bool an = QLatin1String(name) != QLatin1String("miZusatzfeld2");
            EXPECT_EQ(a->isEnabled() && a->isVisible(), an) << name;
        }
        taste(f, Qt::Key_Return);
        // Profit centre, cost centre, allocation target, field 1, cost object, cost type, amount, quantity.
        zellen(f, {"P1", "K1", "K2", "Z1A", "", "KAM", "100,00", "5"});
        // With the quantity option on, Enter in the amount does not finish the row but leads to
        // the quantity. The eight texts above therefore match the eight cells now open.
        EXPECT_FALSE(f->edZelle->isVisible()) << "the quantity completes the row";
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spMenge), dez("5,00"));
        EXPECT_FALSE(f->lvZeilen->isColumnHidden(TfmKoreJournalD::spEinheit));
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spEinheit), QStringLiteral("Std")) << "the cost type's unit";
        taste(f, Qt::Key_F12);
    });
    tippen({"15032024", "1", "D2", "6600", "2800", "100,00", "Aufwand"});
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    // The movement is read by the key of its account movement and through the fuller class, which
    // gives access to the allocation target.
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRKonto_Bewegung(kbs[0]);
    k.GetPB()->Get(9);
    ASSERT_EQ(k.GetPB()->status(), 0);
    ASSERT_NE(k.LAnzeigeUmlNachKostenstelle(), nullptr);
    EXPECT_EQ(k.LAnzeigeUmlNachKostenstelle()->LCode().trimmed(), QStringLiteral("K2"));
    EXPECT_EQ(k.LZusatzfeld1_Code().trimmed(), QStringLiteral("Z1A"));
    EXPECT_EQ(Currency(k.fMenge), C("5"));
    // Both kinds of option are taken back: the one held in memory directly, the stored ones by
    // another Update.
    MandantDivEinstellung->KoreMengeneingabe = false;
    gebucht([] {
        MandantDivEinstellung->SKoreDirektUmbuchenAktiv(false);
        MandantDivEinstellung->SKoreZusatzfeld1Aktiv(false);
        MandantDivEinstellung->GetPB()->Update();
    });
}

// A calculatory entry has no G/L booking behind it, so the form supplies the voucher number, date,
// total and text itself. One row over 90.00 must give one movement without an account movement, a
// journal header of the cost kind and month balances of 90. After that the test checks that an
// entry without a row leaves no header behind.
TEST_F(KoreBuchung, ACalculatoryBookingIsTypedWithItsOwnHeaderFromTheCostJournal)
{
    // The journal opens the form through a function put in place from outside. The fixture's SetUp
    // installs the program for this reason.
    ASSERT_TRUE(bool(TfmKoreJournalB::Detail())) << "installed by the program's start";
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        ASSERT_NE(f, nullptr);
        aktivieren(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Kalkulatorische-Kostenrechnungsbuchung - Neu"));
        EXPECT_TRUE(f->edJournalDatum->text().startsWith(QStringLiteral("__."))) << "the day is left to type";
        EXPECT_FALSE(f->edGesamtBetrag->isReadOnly());
        feld(f->edJournalDatum, "15.03.2024");
        feld(f->edBelegnummer, "K7");
        feld(f->edGesamtBetrag, "90,00");
        feld(f->edKoreBuchungstext, "Kalk. Miete");
        EXPECT_EQ(f->Gesamt(), C("90"));
        // No row exists yet, so the full total counts as open; the first inserted row then takes
        // it.
        EXPECT_EQ(f->NochOffen(), C("90"));
        f->lvZeilen->setFocus();
        taste(f, Qt::Key_Insert);
        ASSERT_EQ(f->lvZeilen->rowCount(), 1);
        EXPECT_EQ(zelle(f, 0, TfmKoreJournalD::spBetrag), dez("90,00")) << "a new row takes the open rest";
        zellen(f, {"P1", "K1", "", "KA1", ""});
        EXPECT_EQ(f->NochOffen(), C("0"));
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(0);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The database started without cost movements, so the first record is the one just typed.
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.GetPB()->First();
    ASSERT_EQ(k.GetPB()->status(), 0);
    EXPECT_EQ(k.LBuchungsart_Nr(), kbHaendisch);
    EXPECT_EQ(k.fKontoBew_ID, 0) << "no G/L movement";
    EXPECT_EQ(Currency(k.fBetrag), C("90"));
    EXPECT_EQ(k.LKst_Code().trimmed(), QStringLiteral("K1"));
    TJournalHeader jh;
    ASSERT_TRUE(OPLiesID(jh, k.fJouHead_ID));
    EXPECT_EQ(jh.LJournalart_Nr(), jaKore);
    EXPECT_EQ(jh.LBelegnummer().trimmed(), QStringLiteral("K7"));
    EXPECT_EQ(jh.LBelegdatum(), datum(2024, 3, 15));
    EXPECT_EQ(jh.LKore_Buchungstext(), QStringLiteral("Kalk. Miete"));
    EXPECT_EQ(k.LDatum(), datum(2024, 3, 15)) << "the line takes the entry's date";
    EXPECT_EQ(monatsSalden(), C("90")) << "the cost balances follow the line";

    // Opening a new entry writes nothing, nor does typing its date; left without a line, it
    // leaves nothing behind, whether cancelled or confirmed.
    auto koepfe = [] {
        // Counts the journal headers of all kinds. Only the comparison with the count taken before
        // matters, so headers from the fixture do no harm.
        int n = 0;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            ++n;
        return n;
    };
    const int vorher = koepfe();
    // Cancel and OK are tried in turn, as both have to leave an empty entry unwritten. The
    // trailing underscore in the name keeps the function taste usable inside the loop.
    for (const int taste_ : {Qt::Key_Escape, Qt::Key_F12}) {
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* f = qobject_cast<TfmKoreJournalD*>(form);
            aktivieren(f);
            EXPECT_EQ(f->edBelegnummer->text(), QString()) << "a new entry starts empty";
            feld(f->edJournalDatum, "16.03.2024");
            // Counted while the form is still open: the header may not be written on leaving the
            // date field, only once there is a line to go with it.
            EXPECT_EQ(koepfe(), vorher) << "nothing written while the entry has no line";
            taste(f, taste_);
        });
        TfmKoreJournalB::Detail()(0);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(koepfe(), vorher);
    }
}

// A new calculatory entry closed without OK is saved and then offered to the cost journal's
// delete: No keeps it, Yes removes it with its voucher.
TEST_F(KoreBuchung, ANewEntryClosedWithoutOkIsSavedAndOfferedForDeletion)
{
    // The No case has to run with its own clean-up before the Yes case, since both look at the
    // first cost movement of the whole table.
    for (const auto& [antwort, bleibt] : {std::pair {mrNo, true}, std::pair {mrYes, false}}) {
        SCOPED_TRACE(bleibt);
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* f = qobject_cast<TfmKoreJournalD*>(form);
            aktivieren(f);
            feld(f->edJournalDatum, "15.03.2024");
            feld(f->edBelegnummer, "K5");
            feld(f->edGesamtBetrag, "50,00");
            f->lvZeilen->setFocus();
            taste(f, Qt::Key_Insert);
            zellen(f, {"P1", "K1", "", "KA1", ""});
            // The text is typed after the row; closing saves it as OK would.
            feld(f->edKoreBuchungstext, "Nachher");
            f->lvZeilen->setFocus();
            // The question is expected before Escape is pressed. Its text contains the number K5,
            // which shows that it is about the entry typed here.
            ui.services.ExpectMessage(QStringLiteral("Kore-Bewegungen der Belegnummer K5 wirklich löschen?"), antwort);
            taste(f, Qt::Key_Escape);
        });
        TfmKoreJournalB::Detail()(0);
        EXPECT_EQ(ui.services.Pending(), 0);
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.GetPB()->First();
        EXPECT_EQ(k.GetPB()->status() == 0, bleibt);
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        int kore = 0;
        // Only headers of the cost kind are counted. With Yes the count must return to 0: deleting
        // the movements alone would leave an empty voucher behind.
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            kore += h.LJournalart_Nr() == jaKore;
        EXPECT_EQ(kore, bleibt ? 1 : 0);
        // After Yes there is no entry left to read; the remaining checks concern the kept one.
        if (!bleibt)
            continue;
        TJournalHeader jh;
        ASSERT_TRUE(OPLiesID(jh, k.fJouHead_ID));
        EXPECT_EQ(jh.LKore_Buchungstext(), QStringLiteral("Nachher"));
        // The kept entry is removed again for the next run.
        TfmKoreJournalB::Loeschen(k.fID);
    }
}

// Ctrl+Del deletes a free booking as a whole after the cost journal's question, and the form goes
// on with a new entry; a G/L booking's split is not deleted here.
// Previous and next of the detail forms step through the cost bookings in the order of their
// movements: Ctrl+PgUp/PgDn and the arrows to the neighbouring entry, Ctrl+Home/End to the first
// and last; at either end nothing moves.
TEST_F(KoreBuchung, CtrlPageKeysAndTheArrowsStepToTheNeighbouringCostBookings)
{
    std::vector<int32_t> ids;
    for (const auto& [nr, betrag] : {std::pair {"K1", "10,00"}, std::pair {"K2", "20,00"}, std::pair {"K3", "30,00"}}) {
        // The function's result is not used here, since it names the first movement of the table
        // and would be K1 each time. The last movement is the one just booked.
        freiBuchen(ui.services, nr, betrag);
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.GetPB()->Last();
        ASSERT_EQ(k.GetPB()->status(), 0);
        ids.push_back(k.fID);
    }
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        const auto nummer = [f] { return f->edBelegnummer->text(); };
        // The form was opened with the middle ID, so there is a neighbour on either side.
        ASSERT_EQ(nummer(), QStringLiteral("K2"));
        EXPECT_TRUE(f->sbNext->isEnabled());
        // No star in the captions: a free booking has no G/L account that could prescribe a cost
        // centre or a cost object.
        EXPECT_EQ(f->lvZeilen->horizontalHeaderItem(TfmKoreJournalD::spKostenstelle)->text(), QStringLiteral("Kst"));
        EXPECT_EQ(f->lvZeilen->horizontalHeaderItem(TfmKoreJournalD::spKostentraeger)->text(), QStringLiteral("Ktr"));
        // Alt+X reaches the text, Enter in it moves on.
        taste(f, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), f->edKoreBuchungstext);
        taste(f, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), f->edKoreBuchungstext);
        f->lvZeilen->setFocus();
        // Starting from K2, every step names the entry expected after it. The second PageDown and
        // the PageUp after Home stand at an end and must stay on K3 and K1.
        const struct {
            int key;
            const char* danach;
        } schritte[] = {{Qt::Key_PageDown, "K3"}, {Qt::Key_PageDown, "K3"}, {Qt::Key_Home, "K1"},
                        {Qt::Key_PageUp, "K1"},   {Qt::Key_End, "K3"},      {Qt::Key_PageUp, "K2"}};
        for (const auto& s : schritte) {
            taste(f, s.key, Qt::ControlModifier);
            EXPECT_EQ(nummer(), QString::fromLatin1(s.danach)) << s.danach;
            // The amount is derived from the digit in the number, K1 being 10, K2 20 and K3 30. It
            // shows that the whole entry was loaded and not just its number.
            EXPECT_EQ(f->Gesamt(), C(s.danach[1] == '1' ? "10" : s.danach[1] == '2' ? "20" : "30"));
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Kalkulatorische-Kostenrechnungsbuchung - Ändern"));
        }
        f->sbNext->click();
        EXPECT_EQ(nummer(), QStringLiteral("K3"));
        f->sbPrev->click();
        EXPECT_EQ(nummer(), QStringLiteral("K2"));
        taste(f, Qt::Key_Escape);
    });
    TfmKoreJournalB::Detail()(ids[1]);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Closing with Escape offers a new entry for deletion. Entries merely stepped through are
    // stored ones and have to survive both stepping and closing.
    for (int32_t id : ids) {
        TBaseKoreBewegung k;
        EXPECT_TRUE(OPLiesID(k, id)) << "stepping keeps every entry";
    }
}

// Deletes a free booking in two attempts, No and then Yes, within the same open form. After Yes
// the form is not closed but stands on an empty new entry, which in turn must leave nothing
// behind. The second half tries the same key on the split of a G/L booking, where the command is
// disabled.
TEST_F(KoreBuchung, CtrlDelDeletesAFreeBookingAfterAskingAndGoesOnWithANewEntry)
{
    const int32_t id = freiBuchen(ui.services, "K4", "30,00");
    ASSERT_NE(id, 0);
    // The cost vouchers by number.
    auto koreKoepfe = [] {
        QStringList r;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LJournalart_Nr() == jaKore)
                r << h.LBelegnummer().trimmed();
        return r;
    };
    ASSERT_EQ(koreKoepfe(), QStringList {QStringLiteral("K4")});
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_TRUE(f->miDelete->isEnabled());
        const QString frage = QStringLiteral("Kore-Bewegungen der Belegnummer K4 wirklich löschen?");
        ui.services.ExpectMessage(frage, mrNo);
        taste(f, Qt::Key_Delete, Qt::ControlModifier);
        // Read from the database while the form is open, since the deletion is meant to take
        // effect at once and not only on closing.
        TBaseKoreBewegung noch;
        EXPECT_TRUE(OPLiesID(noch, id)) << "No keeps it";
        EXPECT_EQ(f->lvZeilen->rowCount(), 1);
        ui.services.ExpectMessage(frage, mrYes);
        taste(f, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_FALSE(OPLiesID(noch, id));
        EXPECT_FALSE(koreKoepfe().contains(QStringLiteral("K4"))) << "the pure cost voucher goes with its lines";
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Kalkulatorische-Kostenrechnungsbuchung - Neu"));
        EXPECT_EQ(f->lvZeilen->rowCount(), 0);
        EXPECT_TRUE(f->isVisible());
        taste(f, Qt::Key_Escape);
    });
    TfmKoreJournalB::Detail()(id);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(koreKoepfe().isEmpty()) << "the new entry left empty goes too";

    // The split of a G/L booking.
    const int32_t aufwand = konto("6000", saAufwand);
    koreVerteilung(aufwand, {"100"});
    const auto ids = belegBuchen(rechnungArt, "G4", datum(2024, 3, 5), 0, {{aufwand, bank, "80"}});
    // The movement read by kbLesen belongs to a temporary pointer that lives until the end of this
    // statement, long enough for the call.
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        EXPECT_FALSE(f->miDelete->isEnabled());
        // No message is registered here. The key has to do nothing at all, not even ask.
        taste(f, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(f->lvZeilen->rowCount(), 1);
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(ersteKoreBewegung(ids[0].first));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_NE(ersteKoreBewegung(ids[0].first), 0);
}

// A re-allocation moves costs from a source to the lines. With 40.00 on K1 and 20.00 on K2 the
// source K3 gets -60.00 and is marked as such, so the balances add up to 0. Later K2 is raised to
// 30.00 and the form closed with Escape; the source must then follow to -70.00.
TEST_F(KoreBuchung, ACalculatoryReallocationWritesItsSourceAsTheNegatedSumOfTheLines)
{
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        ASSERT_NE(f, nullptr);
        aktivieren(f);
        EXPECT_TRUE(f->cbUmbuchen->isEnabled()) << "a free booking may re-allocate";
        EXPECT_FALSE(f->pnVon->isVisible());
        feld(f->edJournalDatum, "20.03.2024");
        feld(f->edGesamtBetrag, "60,00");
        // The mnemonic clicks the box after its short animation.
        taste(f, Qt::Key_U, Qt::AltModifier);
        // The box is clicked only after the mnemonic's animation, so its state cannot be checked
        // right after the key.
        QTest::qWait(250);
        EXPECT_TRUE(f->cbUmbuchen->isChecked());
        EXPECT_TRUE(f->pnVon->isVisible());
        f->lvZeilen->setFocus();
        taste(f, Qt::Key_Insert);
        zellen(f, {"P1", "K1", "", "KA1", "40,00"});
        zellen(f, {"P1", "K2", "", "", ""});
        EXPECT_EQ(f->NochOffen(), C("0"));
        // Without the source's cost centre the entry is refused.
        ui.services.ExpectMessage(QStringLiteral("Kostenstelle/träger fehlt!"), mrOk);
        // The source is still empty, so confirming is refused. The ID of 0 shows that no
        // half-finished source was written by the attempt.
        taste(f, Qt::Key_F12);
        EXPECT_EQ(f->VonBewegungID(), 0);
        feld(f->edVonKostenstelle, "K3");
        feld(f->edVonKostenart, "KA1");
        feld(f->edVonProfitcenter, "P1");
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(0);
    EXPECT_EQ(ui.services.Pending(), 0);
    // A free booking's movements have no account movement, so they are selected by their journal
    // entry. The lambda is called on the spot and delivers the first header of the cost kind, or 0
    // if there is none.
    const auto alle = bewegungen(0, [] {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LJournalart_Nr() == jaKore)
                return int32_t(h.fID);
        return int32_t(0);
    }());
    ASSERT_EQ(alle.size(), 3u);
    // Sorting by cost centre makes the checks independent of where the source stands among the
    // movements. The three codes differ, so no entry replaces another.
    std::map<QString, std::pair<Currency, bool>> nachKst;
    for (const auto& z : alle)
        nachKst[z.kst] = {z.betrag, z.von};
    EXPECT_EQ(nachKst[QStringLiteral("K1")], std::make_pair(C("40"), false));
    EXPECT_EQ(nachKst[QStringLiteral("K2")], std::make_pair(C("20"), false));
    EXPECT_EQ(nachKst[QStringLiteral("K3")], std::make_pair(C("-60"), true)) << "the source balances the lines";
    EXPECT_EQ(monatsSalden(), C("0")) << "a re-allocation moves costs, it adds none";

    // Closed without OK after a change, the entry is saved as by OK: its number, and the source
    // balancing the changed line.
    TBaseKoreBewegung erste;
    erste.GetPB()->SetStatusFilter({4, 9});
    erste.GetPB()->First();
    ASSERT_EQ(erste.GetPB()->status(), 0);
    // The header's ID is kept because the number and the movements change in the form, while the
    // entry has to remain the same.
    const int32_t kopf = erste.fJouHead_ID;
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_TRUE(f->cbUmbuchen->isChecked());
        feld(f->edBelegnummer, "U2");
        feld(f->edGesamtBetrag, "70,00");
        // The higher total leaves 10.00 open, and the form may already have begun a cell for it.
        // That cell is closed first so that the change can go to the existing K2 row.
        if (f->edZelle->isVisible())
            taste(f, Qt::Key_Escape);
        int k2 = -1;
        // The row is searched by its code, as the position of K2 in the list is not relied on.
        // Starting at -1 lets the check below notice a missing row.
        for (int r = 0; r < f->lvZeilen->rowCount(); ++r)
            if (zelle(f, r, TfmKoreJournalD::spKostenstelle) == QLatin1String("K2"))
                k2 = r;
        ASSERT_GE(k2, 0);
        f->lvZeilen->setFocus();
        f->lvZeilen->setCurrentCell(k2, TfmKoreJournalD::spProfitcenter);
        taste(f, Qt::Key_B, Qt::ControlModifier);
        // 40.00 on K1 and 30.00 on K2 reach the new total of 70.00, so no rest remains and no
        // further row opens.
        zellen(f, {"30,00"});
        EXPECT_EQ(f->NochOffen(), C("0"));
        EXPECT_FALSE(f->edZelle->isVisible());
        taste(f, Qt::Key_Escape);
    });
    TfmKoreJournalB::Detail()(erste.fID);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Emptied first; otherwise an amount from the earlier check could stand in for a movement that
    // is no longer there.
    nachKst.clear();
    for (const auto& z : bewegungen(0, kopf))
        nachKst[z.kst] = {z.betrag, z.von};
    EXPECT_EQ(nachKst[QStringLiteral("K2")], std::make_pair(C("30"), false));
    EXPECT_EQ(nachKst[QStringLiteral("K3")], std::make_pair(C("-70"), true)) << "the source follows the lines on closing too";
    EXPECT_EQ(monatsSalden(), C("0"));
    TJournalHeader jh;
    ASSERT_TRUE(OPLiesID(jh, kopf));
    EXPECT_EQ(jh.LBelegnummer().trimmed(), QStringLiteral("U2"));
}

// A stored calculatory entry of K9 50,00 and K2 40,00 on 15.03.2024; answers a cost movement of it.
static int32_t kalkulatorischBuchen(KoreBuchung&, TScriptedUiServices& services)
{
    // K9 is not among the cost centres of the fixture, so the calling test has to insert it first;
    // otherwise the form would open its browse for the unknown code. The second row is left with
    // its 40.00, the rest of 90.00 after 50.00, and takes the cost type from the first. The
    // voucher number stays empty.
    return freiBuchen(services, "", "90,00", {{"P1", "K9", "", "KA1", "50,00"}, {"P1", "K2", "", "", ""}});
}

static std::vector<TDateTime> zeilenDaten()
{
    // Takes the movements of the whole table in key order, without looking at the entry. The
    // result describes one entry only as long as it is the only one in the database.
    std::vector<TDateTime> r;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        r.push_back(k.LDatum());
    return r;
}

// The entry's date and the dates of its lines are separate values. Changing the first asks whether
// the lines shall follow: 20.03. with No leaves both on 15.03., 22.03. with Yes moves both. On the
// way the detail fields below the list are compared with the selected row.
TEST_F(KoreBuchung, AMovedEntryOffersToRedateItsLinesAndTheSelectedRowShowsItsCodesWithTheirNames)
{
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
        r.SCode(QStringLiteral("K9"));
        r.SBezeichnung(QStringLiteral("Lager"));
    });
    const int32_t id = kalkulatorischBuchen(*this, ui.services);
    ASSERT_NE(id, 0);
    EXPECT_EQ(zeilenDaten(), (std::vector<TDateTime> {datum(2024, 3, 15), datum(2024, 3, 15)}));

    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        // The currency of the lines with its rate, and the amount column named after it.
        EXPECT_EQ(f->edWEHBez->text(), QStringLiteral("EUR"));
        EXPECT_EQ(f->edKurs->text(), dez("1,0000")) << "an EU currency shows its euro rate";
        EXPECT_EQ(f->lvZeilen->horizontalHeaderItem(TfmKoreJournalD::spBetrag)->text(), QStringLiteral("Betrag (EUR)"));
        f->lvZeilen->setFocus();
        f->lvZeilen->setCurrentCell(0, TfmKoreJournalD::spProfitcenter);
        // The fields show code and name joined by a comma. K9 was given the name "Lager"; K2 and
        // KA1 have none, so nothing follows their comma.
        EXPECT_EQ(f->edDetailKst->text(), QStringLiteral("K9, Lager"));
        EXPECT_EQ(f->edDetailKoart->text(), QStringLiteral("KA1, "));
        taste(f, Qt::Key_Down);
        EXPECT_EQ(f->edDetailKst->text(), QStringLiteral("K2, ")) << "the row below, shown as the selection moves";
        EXPECT_FALSE(f->edDetailUmlageKst->isVisible()) << "no allocation targets without the client's option";

        // No keeps the lines' dates; yes moves them with the entry.
        ui.services.ExpectMessage(QStringLiteral("Soll das Datum 20.03.2024 in alle Korezeilen übernommen werden?"), mrNo);
        // The question appears when the field is left, that is, with the Tab inside feld. The
        // answer therefore has to be registered one line earlier.
        feld(f->edJournalDatum, "20.03.2024");
        // Read from the database with the form still open, so that lines changed against the
        // answer No would be noticed here.
        EXPECT_EQ(zeilenDaten(), (std::vector<TDateTime> {datum(2024, 3, 15), datum(2024, 3, 15)}));
        ui.services.ExpectMessage(QStringLiteral("Soll das Datum 22.03.2024 in alle Korezeilen übernommen werden?"), mrYes);
        feld(f->edJournalDatum, "22.03.2024");
        EXPECT_EQ(zelle(f, 1, TfmKoreJournalD::spDatum), QStringLiteral("22.03.2024"));
        // The same date again asks nothing.
        feld(f->edJournalDatum, "22.03.2024");
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(id);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zeilenDaten(), (std::vector<TDateTime> {datum(2024, 3, 22), datum(2024, 3, 22)}));
}

// Runs once without and once with the client's quantity option. Visibility depends on this option,
// whereas whether the field is enabled depends on the cost type: KAM with its unit allows a
// quantity, KA1 does not. Changing to KA1 also puts the typed 3 back to 0,00 and the kind from V
// to F.
TEST_F(KoreBuchung, TheSourceTakesAQuantityOnlyForACostTypeWithAUnitAndANewSourceTakesItsKind)
{
    kostenartMitEinheit(kaVariabel);
    for (bool menge : {false, true}) {
        SCOPED_TRACE(menge);
        MandantDivEinstellung->KoreMengeneingabe = menge;
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* f = qobject_cast<TfmKoreJournalD*>(form);
            aktivieren(f);
            feld(f->edJournalDatum, "20.03.2024");
            taste(f, Qt::Key_U, Qt::AltModifier);
            QTest::qWait(250);
            ASSERT_TRUE(f->pnVon->isVisible());
            EXPECT_EQ(f->edVonMenge->isVisible(), menge) << "the source quantity shows with the client's quantity option";
            feld(f->edVonKostenart, "KAM");
            EXPECT_TRUE(f->edVonMenge->isEnabled());
            EXPECT_EQ(f->edVonKoartTyp->text(), QStringLiteral("V")) << "the cost type's kind";
            feld(f->edVonMenge, "3");
            feld(f->edVonKostenart, "KA1");
            EXPECT_FALSE(f->edVonMenge->isEnabled()) << "a cost type without unit takes no quantity";
            EXPECT_EQ(f->edVonMenge->text(), dez("0,00"));
            EXPECT_EQ(f->edVonKoartTyp->text(), QStringLiteral("F"));
            // Cancelled without a line, so nothing is stored and the second round starts under the
            // same conditions.
            f->nbCancel->click();
        });
        TfmKoreJournalB::Detail()(0);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    MandantDivEinstellung->KoreMengeneingabe = false;
}

TEST_F(KoreBuchung, TheLineListKeepsItsColumnWidthsAndBringsBackAHiddenQuantityColumn)
{
    // A store of its own stands in for the global one during the test, so the widths checked come
    // from these runs alone. The former pointer is put back at the end; the local object does not
    // outlive the test.
    TFormStates profil;
    TFormStates* vorher = std::exchange(PersistentFormStates, &profil);
    // Each run: the quantity option, the widths the list opens with (0: not checked), the
    // widths set before closing.
    const struct {
        bool menge;
        int betragErwartet, mengeErwartet;
        int betrag, mengeBreite;
    } laeufe[] = {{false, 0, 0, 123, 0}, {true, 123, 70, 140, 90}, {true, 140, 90, 140, 90}};
    for (const auto& l : laeufe) {
        SCOPED_TRACE(l.betrag);
        // The allocation column goes with the quantity's option in these runs.
        MandantDivEinstellung->KoreMengeneingabe = l.menge;
        gebucht([&] {
            MandantDivEinstellung->SKoreDirektUmbuchenAktiv(l.menge);
            MandantDivEinstellung->GetPB()->Update();
        });
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* f = qobject_cast<TfmKoreJournalD*>(form);
            EXPECT_EQ(f->lvZeilen->isColumnHidden(TfmKoreJournalD::spMenge), !l.menge);
            EXPECT_EQ(f->lvZeilen->isColumnHidden(TfmKoreJournalD::spUmlage), !l.menge);
            if (l.betragErwartet != 0) {
                EXPECT_EQ(f->lvZeilen->columnWidth(TfmKoreJournalD::spBetrag), l.betragErwartet) << "the stored width";
                EXPECT_EQ(f->lvZeilen->columnWidth(TfmKoreJournalD::spMenge), l.mengeErwartet)
                    << "a quantity column hidden in the stored layout comes back at 70";
                // A column that was hidden when the layout was saved has no usable width in it.
                // The defaults apply only in the second run, the first one to show these columns.
                if (l.mengeErwartet == 70) {
                    EXPECT_EQ(f->lvZeilen->columnWidth(TfmKoreJournalD::spEinheit), 50) << "and the unit column at 50";
                    EXPECT_EQ(f->lvZeilen->columnWidth(TfmKoreJournalD::spUmlage), 50) << "and the allocation column at 50";
                }
            }
            f->lvZeilen->setColumnWidth(TfmKoreJournalD::spBetrag, l.betrag);
            if (l.menge)
                f->lvZeilen->setColumnWidth(TfmKoreJournalD::spMenge, l.mengeBreite);
            // The widths are kept on Cancel as well; they belong to the form and not to the entry.
            f->nbCancel->click();
        });
        TfmKoreJournalB::Detail()(0);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    MandantDivEinstellung->KoreMengeneingabe = false;
    gebucht([] {
        MandantDivEinstellung->SKoreDirektUmbuchenAktiv(false);
        MandantDivEinstellung->GetPB()->Update();
    });
    PersistentFormStates = vorher;
}

// The additional fields of the selected row: shown as the client configures them, written back to
// the row when the selection moves on and when the entry is confirmed.
TEST_F(KoreBuchung, TheAdditionalFieldsOfARowAreShownAsConfiguredAndWrittenBackWhenTheSelectionMoves)
{
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K9")); });
    qktest::MandantTestDb::Insert<TBaseKoreZusatzfeld4>([](TBaseKoreZusatzfeld4& r) {
        r.SCode(QStringLiteral("Z4A"));
        r.SBezeichnung(QStringLiteral("Projekt"));
    });
    const int32_t id = kalkulatorischBuchen(*this, ui.services);
    ASSERT_NE(id, 0);
    // Writes one caption into the program's settings file, or removes it when the text is null.
    // The captions are held in memory once they have been read, so they are reset afterwards;
    // otherwise the next form would still show the old ones.
    auto ini = [](const char* feld, const char* text) {
        std::unique_ptr<TIniFile> i = CreateProgIni(TfmMainShared::ShellIniName());
        if (text)
            i->WriteString(QStringLiteral("Zusatzfelder"), QString::fromLatin1(feld), QString::fromUtf8(text));
        else
            i->DeleteKey(QStringLiteral("Zusatzfelder"), QString::fromLatin1(feld));
        GlbZusatzfeldBeschriftung().Zuruecksetzen();
    };
    // Nothing configured: no panel.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        EXPECT_FALSE(qobject_cast<TfmKoreJournalD*>(form)->pnZusatzfelder->isVisible());
        qobject_cast<TfmKoreJournalD*>(form)->nbCancel->click();
    });
    TfmKoreJournalB::Detail()(id);

    ini("Korebewegung.Text_1", "Auftrag:");
    ini("Korebewegung.Datum_1", "Leistung:");
    // The fourth additional field and the measure number are switched on by stored options of the
    // client, unlike the text and date fields, which appear through their caption.
    gebucht([] {
        MandantDivEinstellung->SKoreZusatzfeld4Aktiv(true);
        MandantDivEinstellung->SKoreMassnahmeIDAktiv(true);
        MandantDivEinstellung->GetPB()->Update();
    });
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_TRUE(f->pnZusatzfelder->isVisible());
        EXPECT_TRUE(f->edText_1->isVisible());
        EXPECT_FALSE(f->edText_3->isVisible()) << "a field without caption stays hidden";
        EXPECT_TRUE(f->edkoreZusatzfeld4->isVisible());
        EXPECT_TRUE(f->edMassnahmenID->isVisible());
        QString caption;
        // The label is found through the field it belongs to, so the test needs no name for it.
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->buddy() == f->edText_1)
                caption = l->text();
        EXPECT_EQ(caption, QStringLiteral("Auftrag:")) << "the configured caption replaces the standard one";
        f->lvZeilen->setFocus();
        f->lvZeilen->setCurrentCell(0, TfmKoreJournalD::spProfitcenter);
        feld(f->edText_1, "A-17");
        // A month without a day is enough. It is stored as the first of March in the first date,
        // and the second date is filled with the same month and stored as its last day, 31 March.
        feld(f->edDatum_1, "03.2024");
        EXPECT_EQ(f->edDatum_2->text(), QStringLiteral("03.2024")) << "the period ends in the month it begins";
        // A code that names no field 4 is chosen from the field's browse.
        ui.services.ExpectModal(QStringLiteral("fmKoreZusatzfeld4B"), [](TFormBase* s) {
            auto* b = static_cast<TFormCustomBrowse*>(s);
            ASSERT_EQ(b->lvData->ItemCount(), 1);
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
            b->lvData->setFocus();
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        // "z4x" names no record, so leaving the field opens the browse, where the only row is
        // chosen. The same field is typed again below as "z4a", which is found in spite of its
        // small letter and needs no browse.
        feld(f->edkoreZusatzfeld4, "z4x");
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(f->edkoreZusatzfeld4->text(), QStringLiteral("Z4A"));
        EXPECT_EQ(f->edkoreZusatzfeld4Bez->text(), QStringLiteral("Projekt"));
        aktivieren(f);
        feld(f->edkoreZusatzfeld4, "z4a");
        EXPECT_EQ(f->edkoreZusatzfeld4Bez->text(), QStringLiteral("Projekt"));
        feld(f->edMassnahmenID, "47x11");
        EXPECT_EQ(f->edMassnahmenID->text(), QStringLiteral("4711")) << "digits only";
        f->lvZeilen->setFocus();
        // Moving down writes the fields back to the first row before the second row's are shown.
        // Were this step missing, A-17 would be lost or turn up in the wrong row.
        taste(f, Qt::Key_Down);
        EXPECT_TRUE(f->edText_1->text().isEmpty()) << "the next row shows its own fields";
        // The selection does not move after this input. F12 alone has to bring the 12 into the
        // second row.
        feld(f->edMassnahmenID, "12");
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(id);
    EXPECT_EQ(ui.services.Pending(), 0);
    std::vector<TKoreBewegung> zeilen(2);
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    std::vector<int32_t> ids;
    // The IDs are gathered first and the movements then read one by one through the fuller class,
    // which knows the additional fields.
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        ids.push_back(k.fID);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(OPLiesID(zeilen[0], ids[0]));
    ASSERT_TRUE(OPLiesID(zeilen[1], ids[1]));
    EXPECT_EQ(zeilen[0].LText_1().trimmed(), QStringLiteral("A-17"));
    EXPECT_EQ(zeilen[0].LDatum_1(), datum(2024, 3, 1));
    EXPECT_EQ(zeilen[0].LDatum_2(), datum(2024, 3, 31));
    EXPECT_EQ(zeilen[0].LZusatzfeld4_Code().trimmed(), QStringLiteral("Z4A"));
    EXPECT_EQ(zeilen[0].fMassnahmeId, 4711);
    EXPECT_EQ(zeilen[1].fMassnahmeId, 12) << "written with OK";
    EXPECT_TRUE(zeilen[1].LText_1().trimmed().isEmpty());
    // The captions are in a file and not in the test database, so they are removed explicitly;
    // other tests would otherwise see the panel.
    ini("Korebewegung.Text_1", nullptr);
    ini("Korebewegung.Datum_1", nullptr);
    gebucht([] {
        MandantDivEinstellung->SKoreZusatzfeld4Aktiv(false);
        MandantDivEinstellung->SKoreMassnahmeIDAktiv(false);
        MandantDivEinstellung->GetPB()->Update();
    });
}

// Without a description the form has no button for attributes. Once a text attribute named
// "Auftrag" is described for cost movements, the button opens its own dialog for the selected row.
// The value is entered for the second row, and the first must stay empty.
TEST_F(KoreBuchung, TheAttributesOfTheSelectedRowAreEnteredFromTheFormAndStoredWithTheRow)
{
    // The client's attribute descriptions, loaded as the client's opening loads them.
    CreateMandantMerkmale();
    // Releases the descriptions whenever the test is left, including through a failed ASSERT in
    // its middle.
    struct Freigeben {
        ~Freigeben() { FreeMandantMerkmale(); }
    } freigeben;
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K9")); });
    const int32_t id = kalkulatorischBuchen(*this, ui.services);
    ASSERT_NE(id, 0);
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        EXPECT_FALSE(qobject_cast<TfmKoreJournalD*>(form)->nbMerkmale->isVisible()) << "no attributes described";
        qobject_cast<TfmKoreJournalD*>(form)->nbCancel->click();
    });
    TfmKoreJournalB::Detail()(id);
    gebucht([] {
        TBaseMerkmalBeschreibung b;
        b.Init();
        // A description belongs to a table, and the name is derived from the class of the cost
        // movements. With another name the form would find no attribute for its rows.
        b.STableName(TMandantMerkmale::MBTabellenname(TKoreBewegung::StaticClass()));
        b.SBezeichnung(QStringLiteral("Auftrag"));
        b.STyp_Nr(mtText);
        b.fOrdnung = 1;
        b.GetPB()->Insert();
    });
    // The descriptions were loaded before this one was inserted, so they have to be read again for
    // the form to know it.
    MandantMerkmale()->NeuLaden();
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_TRUE(f->nbMerkmale->isVisible());
        f->lvZeilen->setFocus();
        f->lvZeilen->setCurrentCell(1, TfmKoreJournalD::spProfitcenter);
        ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [](TFormBase* m) {
            auto* md = static_cast<TfmMerkmalD*>(m);
            // The input field exists only because of the description and is named after it:
            // "edMerkmal_" followed by "Auftrag".
            auto* e = md->sbMerkmale()->findChild<QLineEdit*>(QStringLiteral("edMerkmal_Auftrag"));
            ASSERT_NE(e, nullptr);
            QTest::keyClicks(e, QStringLiteral("A-9"));
            QTest::keyClick(md->nbUebernehmen, Qt::Key_Space);
        });
        taste(f, Qt::Key_M, Qt::AltModifier);
        QTest::qWait(250);
        EXPECT_EQ(ui.services.Pending(), 0);
        aktivieren(f);
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(id);
    EXPECT_EQ(ui.services.Pending(), 0);
    std::vector<int32_t> ids;
    TBaseKoreBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        ids.push_back(b.fID);
    ASSERT_EQ(ids.size(), 2u);
    const TMandantMerkmalBeschreibung* mb = nullptr;
    for (size_t i = 0; i < 2; ++i) {
        TKoreBewegung k;
        ASSERT_TRUE(OPLiesID(k, ids[i]));
        mb = MandantMerkmale()->LMB(&k, QStringLiteral("Auftrag"));
        ASSERT_NE(mb, nullptr);
        // The lookup answers an empty text for the row without a value, so both rows can be
        // checked by the same expression.
        EXPECT_EQ(MandantMerkmale()->LMerkmal(&k, *mb).trimmed(), i == 1 ? QStringLiteral("A-9") : QString()) << "only the selected row";
    }
}

// The entry's document in an active archive: an id typed must be known there before the entry is
// written; "..." shows it; a G/L booking's own document is not changed here.
class KoreJournalArchiv : public KoreBuchung {
protected:
    // Simulates the archive by two functions that the program calls by name. The check after the
    // base class's SetUp is needed because a fatal failure there ends only that function, not this
    // one.
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        // A global switch, so TearDown has to turn it off again; tests without an archive would
        // otherwise show its fields.
        glbBelegArchivAktiv = true;
        // Registers a function under its name. The program expects the result in a reference
        // parameter, which the inner lambda fills from the return value. It holds its own copy of
        // f, because it is called long after this helper has ended.
        auto funktion = [this](const char* name, std::function<QVariant(const QVariantList&)> f) {
            TCustomActionExItm* item = archivPlugin.AddAction();
            item->SetName(QString::fromLatin1(name));
            item->SetPublicFunction([f](const QVariantList& p, QVariant& r) { r = f(p); });
        };
        // This archive knows a single document: DOK1 gives 17, every other ID gives 0, which the
        // form takes as not found.
        funktion("PPBelegByExterneUID", [](const QVariantList& p) {
            return QVariant(p.value(0).toString() == QLatin1String("DOK1") ? 17ULL : 0ULL);
        });
        // Nothing is displayed; the ID is noted so that a test can see which document was asked
        // for.
        funktion("PPDokumentAnzeigen", [this](const QVariantList& p) {
            gezeigt << p.value(0).toString();
            return QVariant(true);
        });
    }
    void TearDown() override
    {
        glbBelegArchivAktiv = false;
        KoreBuchung::TearDown();
    }
    // A member and not a local variable, so that the registered functions exist for the whole
    // test.
    TCustomActionListEx archivPlugin;
    QStringList gezeigt;
};

// The button is pressed first without an ID, which only gives a notice. Then X9 is confirmed: the
// archive answers 0, the form refuses and stays open with the row typed so far. DOK1 is accepted,
// shown on request and stored with the journal header.
TEST_F(KoreJournalArchiv, AnArchiveDocumentTypedForACalculatoryBookingMustBeKnownToTheArchive)
{
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        ASSERT_NE(f, nullptr);
        aktivieren(f);
        ASSERT_TRUE(f->edtExtBelegnummer->isVisible());
        ASSERT_TRUE(f->btShowBeleg->isVisible());
        ui.services.ExpectMessage(QStringLiteral("Es wurde kein Beleg ausgewählt."), mrOk);
        f->btShowBeleg->click();
        feld(f->edJournalDatum, "15.03.2024");
        feld(f->edBelegnummer, "K8");
        feld(f->edGesamtBetrag, "50,00");
        f->lvZeilen->setFocus();
        taste(f, Qt::Key_Insert);
        zellen(f, {"P1", "K1", "", "KA1", ""});
        feld(f->edtExtBelegnummer, "X9");
        ui.services.ExpectMessage(QStringLiteral("Beleg X9 nicht gefunden!"), mrOk);
        taste(f, Qt::Key_F12);
        EXPECT_TRUE(f->isVisible()) << "refused, the form stays";
        feld(f->edtExtBelegnummer, "DOK1");
        f->btShowBeleg->click();
        EXPECT_EQ(gezeigt, QStringList {QStringLiteral("DOK1")});
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(0);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.GetPB()->First();
    ASSERT_EQ(k.GetPB()->status(), 0);
    TJournalHeader jh;
    ASSERT_TRUE(OPLiesID(jh, k.fJouHead_ID));
    EXPECT_EQ(jh.LExterneUID().trimmed(), QStringLiteral("DOK1"));
    EXPECT_EQ(jh.LBelegnummer().trimmed(), QStringLiteral("K8"));
}

// Two account movements belong to one journal entry, and the document is kept in their common
// header. DOK1 is entered through the first movement's split. When the second one is opened it
// shows the same document, now locked.
TEST_F(KoreJournalArchiv, AGLBookingTakesADocumentOnlyWhenItHasNone)
{
    const int32_t aufwand = konto("6000", saAufwand);
    koreVerteilung(aufwand, {"100"});
    // Both lines use the same account, giving two movements, each with a split of its own.
    const auto ids = belegBuchen(rechnungArt, "G1", datum(2024, 3, 5), 0, {{aufwand, bank, "80"}, {aufwand, bank, "20"}});
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    gebucht([&] {
        for (const auto& [kb, _] : ids)
            ExtRemoteKoreBuchung2(kbLesen(kb).get(), true);
    });
    // Opens the split of an account movement and runs the given steps in it. The opening call
    // returns only after the form has closed, so the references captured here stay valid. The cost
    // journal works with cost movements, hence the detour over the first one of the account
    // movement.
    auto oeffnenAuf = [&](int32_t kb, const std::function<void(TfmKoreJournalD*)>& tun) {
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* f = qobject_cast<TfmKoreJournalD*>(form);
            aktivieren(f);
            tun(f);
        });
        // Opened from the cost journal on one of the movement's cost lines.
        const int32_t koreID = ersteKoreBewegung(kb);
        ASSERT_NE(koreID, 0);
        TfmKoreJournalB::Detail()(koreID);
        EXPECT_EQ(ui.services.Pending(), 0);
    };
    oeffnenAuf(ids[0].first, [&](TfmKoreJournalD* f) {
        EXPECT_TRUE(f->edtExtBelegnummer->isEnabled()) << "the booking has no document yet";
        feld(f->edtExtBelegnummer, "DOK1");
        taste(f, Qt::Key_F12);
    });
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, jh));
    EXPECT_EQ(h.LExterneUID().trimmed(), QStringLiteral("DOK1"));
    oeffnenAuf(ids[1].first, [&](TfmKoreJournalD* f) {
        EXPECT_EQ(f->edtExtBelegnummer->text(), QStringLiteral("DOK1"));
        EXPECT_FALSE(f->edtExtBelegnummer->isEnabled()) << "its document stays with the G/L booking";
        taste(f, Qt::Key_F12);
    });
}

// The row menu of the line list and its mouse: a double-click opens the cell under it, beyond
// the columns the last one that can be typed; Ctrl+Alt+T writes the shown rows into a workbook.
class KoreJournalZeilen : public KoreBuchung {
protected:
    // The export environment is created after the base class is ready and removed before it is
    // taken down, in reverse order.
    void SetUp() override
    {
        KoreBuchung::SetUp();
        umgebung.emplace();
    }
    void TearDown() override
    {
        umgebung.reset();
        KoreBuchung::TearDown();
    }
    std::optional<qktest::ExportUmgebung> umgebung;
};

// Works on a split of 100.00 into 40 and 60, so that amount and percentage of a row are the same
// number. It checks the row menu item by item, opens cells by menu and double-click, and looks
// into the workbook written by the export.
TEST_F(KoreJournalZeilen, ADoubleClickOpensTheCellUnderItAndCtrlAltTExportsTheRows)
{
    const int32_t aufwand = konto("6000", saAufwand);
    koreVerteilung(aufwand, {"40", "60"});
    const auto ids = belegBuchen(rechnungArt, "E1", datum(2024, 3, 5), 0, {{aufwand, bank, "100"}});
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    const int32_t koreID = ersteKoreBewegung(ids[0].first);
    ASSERT_NE(koreID, 0);
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        ASSERT_EQ(f->lvZeilen->rowCount(), 2);
        // Opened, the row menu offers a cell only where it can be edited; the quantity not without its option.
        emit f->pmZeile->aboutToShow();
        // Turns the menu into a list of texts: hidden items are left out, disabled ones are marked
        // with "(aus)". The quantity does not appear at all, while the other optional cells are
        // merely disabled.
        const QStringList menue = [&] {
            QStringList t;
            for (QAction* a : f->pmZeile->actions())
                if (a->isVisible())
                    t << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (aus)"));
            return t;
        }();
        EXPECT_EQ(menue, (QStringList {QStringLiteral("&Datum"), QStringLiteral("Profitcenter"), QStringLiteral("Kosten&stelle"),
                                       QStringLiteral("Von Kostenstelle (aus)"), QStringLiteral("Zusatzfeld 1 (aus)"),
                                       QStringLiteral("Zusatzfeld 2 (aus)"), QStringLiteral("Zusatzfeld 3 (aus)"),
                                       QStringLiteral("Kosten&träger"), QStringLiteral("Kosten&art"), QStringLiteral("T&yp"),
                                       QStringLiteral("&Betrag"), QStringLiteral("&Prozent"), QStringLiteral("&Ändern"), QStringLiteral("Neu"),
                                       QStringLiteral("&Löschen"), QStringLiteral("Export in &Tabelle"),
                                       QStringLiteral("&Zeile aufteilen ...")}));
        // The cost type's item opens the selected row's cost type cell.
        f->lvZeilen->setCurrentCell(0, TfmKoreJournalD::spDatum);
        // The item decides which cell opens, not the current column. The selection was put on the
        // date beforehand to show this.
        for (QAction* a : f->pmZeile->actions())
            if (a->objectName() == QLatin1String("miKostenart"))
                a->trigger();
        ASSERT_TRUE(f->edZelle->isVisible());
        EXPECT_EQ(f->lvZeilen->currentColumn(), int(TfmKoreJournalD::spKostenart));
        taste(f, Qt::Key_Escape);
        // The click goes to the viewport, where a table receives its mouse events; the item
        // rectangles used for the positions are in the same coordinates.
        auto doppelklick = [&](const QPoint& p) {
            QTest::mouseDClick(f->lvZeilen->viewport(), Qt::LeftButton, {}, p);
            QApplication::processEvents();
        };
        // On the second row's cost type: that cell opens.
        const QRect koart = f->lvZeilen->visualItemRect(f->lvZeilen->item(1, TfmKoreJournalD::spKostenart));
        doppelklick(koart.center());
        ASSERT_TRUE(f->edZelle->isVisible());
        EXPECT_EQ(f->lvZeilen->currentRow(), 1);
        EXPECT_EQ(f->lvZeilen->currentColumn(), int(TfmKoreJournalD::spKostenart));
        EXPECT_EQ(f->edZelle->text(), QStringLiteral("KA1"));
        taste(f, Qt::Key_Escape);
        ASSERT_FALSE(f->edZelle->isVisible());
        // Beyond the columns (no quantities here): the percentage, the last cell to type.
        const QRect erste = f->lvZeilen->visualItemRect(f->lvZeilen->item(0, TfmKoreJournalD::spProzent));
        // Two pixels from the right edge, at the height of the first row. No column lies there, so
        // the row is taken from the height and the cell is the last one that can be typed.
        doppelklick(QPoint(f->lvZeilen->viewport()->width() - 2, erste.center().y()));
        ASSERT_TRUE(f->edZelle->isVisible());
        EXPECT_EQ(f->lvZeilen->currentRow(), 0);
        EXPECT_EQ(f->lvZeilen->currentColumn(), int(TfmKoreJournalD::spProzent));
        taste(f, Qt::Key_Escape);

        f->lvZeilen->setFocus();
        taste(f, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(koreID);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString datei = QDir(umgebung->tmp.path()).filePath(QStringLiteral("Kostenrechnungsbuchung.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei)) << QDir(umgebung->tmp.path()).entryList().join(u' ').toStdString();
    // The call to open the file is caught and recorded by the export environment, so it can be
    // compared here together with its file name.
    ASSERT_EQ(umgebung->desktop.calls.size(), 1);
    EXPECT_EQ(umgebung->desktop.calls[0], (QStringList {QStringLiteral("xdg-open"), datei}));
    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    // The brackets belong to the surrounding XML, so the whole text of a cell has to match and not
    // just a part of it.
    for (const char* t : {">Kst *<", ">K1<", ">K2<", ">KA1<"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t << " in " << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral(">Menge<"))) << "a hidden column stays out";
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    // The blank after the tag name is part of the pattern, so only the row elements themselves are
    // counted: one for the captions and two for the lines.
    EXPECT_EQ(blatt.count(QRegularExpression(QStringLiteral("<row "))), 3) << "the captions and both rows";
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>40</v>"))) << blatt.toStdString();
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>60</v>")));
}

// A client booking in Swiss francs keeps its free cost bookings in francs: a line stored in
// euro is put into francs when the booking is confirmed, never by merely opening it.
TEST_F(KoreBuchung, AFreeBookingInAnotherCurrencyIsConvertedOnOkOnlyInAFrancClient)
{
    // Booked in euro with the usual settings. The record is then given both amounts by hand, and
    // only after that does the client change to francs.
    const int32_t id = freiBuchen(ui.services, "F1", "30,00");
    TBaseKoreBewegung k;
    ASSERT_TRUE(OPLiesID(k, id));
    // Stored in euro at 1.10 francs: 30.00 EUR, 33.00 in the book.
    gebucht([&] {
        // With 30.00 in foreign currency and 33.00 in the book the two amounts differ, so it can
        // be seen later which of them was taken over.
        k.fWaehrung_1_ID = eur;
        k.fBetrag = C("33");
        k.fBetrag_Fremd = C("30");
        k.GetPB()->Update();
    });
    const int32_t chf = waehrung("CHF", false, 0.0);
    // The client's settings were already loaded, so changing the source is not enough; they have
    // to be read again for the form to work in francs.
    quelle.primaer = chf;
    mandantInland->NeuLaden();
    // Reads the movement anew from the database each time. The record k from the beginning would
    // still show the values written by the test.
    auto gelesen = [&] {
        TBaseKoreBewegung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        EXPECT_EQ(r.GetPB()->status(), 0);
        return std::pair {int32_t(r.fWaehrung_1_ID), Currency(r.fBetrag_Fremd)};
    };
    // Opened and left without OK: nothing is written.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        EXPECT_EQ(gelesen().first, eur) << "opening writes nothing";
        taste(f, Qt::Key_Escape);
    });
    TfmKoreJournalB::Detail()(id);
    // Currency and amount are unchanged after Escape. The form may convert for itself, but the
    // record must not change without OK.
    EXPECT_EQ(gelesen(), (std::pair {eur, C("30")}));
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmKoreJournalD*>(form);
        aktivieren(f);
        taste(f, Qt::Key_F12);
    });
    TfmKoreJournalB::Detail()(id);
    EXPECT_EQ(ui.services.Pending(), 0);
    // After OK the franc is the line's currency and 33.00 its amount. The book value is taken over
    // as it is; the 30.00 euro are not converted again.
    EXPECT_EQ(gelesen(), (std::pair {chf, C("33")})) << "the book part becomes the francs' part";
}
