// The assignment editor of the ledger accounts as the bookkeeper meets it: opened from the main
// menu on a client with bookings and its standard structures, accounts dragged onto sums of the
// basis structure, the values following, the structure saved and the balance sheet computed
// afterwards showing the new assignment.

#include "app/structureeditors/FEAGliederungE1CodeD.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/structureeditors/FEAGliederungEditD.h"
#include "app/structureeditors/FEAKontozuordnungEdit2D.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/shell/FMainShared.h"
#include "app/structures/EAGldSaldoAbfrage.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/FEAGldAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/FormStates.h"
#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QTreeWidget>

namespace {

// The fixture's client has accounts that no basis sum holds: the check before each save finds them
// and the user stores anyway.
const QString kMitBefunden = QStringLiteral("Die Gliederung enthält Fehler:");

// Amounts are compared as the text a cell shows, so every expected value goes through the same
// two-decimal format with grouped thousands; comparing raw numbers would miss a wrong format.
QString betragText(double v) { return FormatFloat(QStringLiteral("#,##0.00"), Extended(v)); }

// Searches depth-first and returns the first sum of that name, or null when there is none. Account
// lines never match, even with an equal text, but their own lines below are still visited.
TEAGliederungEx* zeileNamens(TEAGliederungEx* p, const QString& name)
{
    if (!p->Rec().fIstDaten && p->BezeichnungEff() == name)
        return p;
    // Walks only the lines that Lebende() hands out, so a sum that was deleted is not found here
    // although its object may still exist.
    for (TEAGliederungEx* k : p->Lebende())
        if (TEAGliederungEx* f = zeileNamens(k, name))
            return f;
    return nullptr;
}

// Names are compared in full, numeral and punctuation included. A change of wording in the
// standard basis makes the look-ups return null, and the tests then stop at their null checks.
const QString kVorraete = QStringLiteral("I. Vorräte");
const QString kKasse = QStringLiteral("IV. Kassenbestand, Schecks, Guthaben bei Kreditinstituten");

class Kontozuordnung : public BuchenD {
protected:
    // Builds the client every test starts from: accounts first, then the standard structures, then
    // the bookings. The balances the tests expect follow from the four vouchers below.
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal assertion in the base set-up leaves only that function. Without this check the
        // lines below would run on a fixture that is half built.
        if (HasFatalFailure())
            return;
        // The IDs of three accounts are kept because the tests look up lines by account ID. The
        // account 9000 serves only as the other side of a booking, so its ID is dropped.
        kasse = konto("2700");
        miete = konto("7400", saAufwand);
        konto("9000");
        // An account the standard basis does not know: it starts unassigned.
        waren = konto("2990");
        // This folder is a global that outlives the test; TearDown empties it again so that the
        // next test does not inherit it.
        ProgImportOrdnerSTD = GrundvorlagenImportOrdner();
        StandardBasisAnlegen();
        oeffnen();
        // The fourth and fifth entries are the debit and the credit account. This leaves 80.00 on
        // 2700, 30.25 on 7400 and 250.00 on 2990, all on the debit side, and these are the figures
        // the tests add up.
        alleTippen({{"15032024", "1", "R100", "2800", "4000", "120,50", "Verkauf"},
                    {"16032024", "1", "R101", "2700", "4000", "80", "Barverkauf"},
                    {"20042024", "1", "R102", "7400", "2800", "30,25", "Miete"},
                    {"21042024", "1", "R103", "2990", "9000", "250", "Wareneinlage"}});
        dialog->close();
        // An object released with deleteLater goes when the event loop gets to it, and a test does
        // not return to one. Delivering the deferred deletions here takes the booking dialog away
        // before an editor is opened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TearDown() override
    {
        // The pointer is already null when the window closed and deleted itself. An editor still
        // open has to go before the base fixture is taken down, since it works on that fixture's
        // client.
        if (editor)
            delete editor.data();
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }
    // The editor as the main menu opens it, shown and built.
    void oeffneEditor()
    {
        // The command is looked up by the name of its menu item. An unknown name yields an empty
        // function, which the assertion catches before it would be called. Callers check
        // HasFatalFailure(), because the assertions here leave only this helper.
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWAStFinanzbuchhaltungBasisgliederungSachkonten"));
        ASSERT_TRUE(befehl);
        befehl(nullptr);
        editor = TfmEAKontozuordnungEdit2D::AktKontozuordnung();
        ASSERT_NE(editor.data(), nullptr);
        ASSERT_TRUE(editor->isVisible());
        editor->activateWindow();
        // Key events and setFocus() need an active window, and in a test run no user activates
        // one. Tests that open a dialog or edit a name repeat this before they send further keys.
        QApplication::setActiveWindow(editor);
        QApplication::processEvents();
        QApplication::processEvents();
        // The testers stay attached for the rest of the test and check the models' consistency at
        // each later change. They belong to their model and are deleted with it; in Warning mode
        // they write a message instead of ending the run.
        for (QAbstractItemModel* m : {static_cast<QAbstractItemModel*>(editor->fLinks), static_cast<QAbstractItemModel*>(editor->fGuV),
                                      static_cast<QAbstractItemModel*>(editor->fBilanz)})
            new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::Warning, m);
    }
    // The texts of a tree's first column, depth-first.
    static QStringList texte(QTreeView* v)
    {
        // Reads the model and not the painted rows, so collapsed branches are included as well.
        // The invalid index stands for the root, which is where the recursion starts.
        QStringList r;
        std::function<void(const QModelIndex&)> alle = [&](const QModelIndex& p) {
            for (int i = 0; i < v->model()->rowCount(p); ++i) {
                const QModelIndex c = v->model()->index(i, 0, p);
                r << c.data().toString();
                alle(c);
            }
        };
        alle({});
        return r;
    }
    // A line that the tree does not show has an invalid index, and its text is then empty.
    // Comparing with a formatted amount therefore also proves that the line is in the tree.
    QString wertLinks(TEAGliederungEx* z) const { return editor->fLinks->IndexVon(z).siblingAtColumn(1).data().toString(); }
    // Searches the editor's present structure at each call. It therefore still works after a
    // command that loaded the structure anew, when a pointer taken earlier may no longer belong to
    // it.
    TEAGliederungEx* sumLinks(const QString& name) const { return zeileNamens(editor->EAGliederung(), name); }
    // The top-level line of a side, and the first sum below a line.
    TEAGliederungEx* gruppe(TEAGliederungSubAllowed seite) const
    {
        // Returns null when no top-level line is of that side. If there were several, the last one
        // would be returned.
        TEAGliederungEx* r = nullptr;
        for (TEAGliederungEx* g : editor->EAGliederung()->Lebende())
            if (g->Rec().LSubAllowed_Nr() == seite)
                r = g;
        return r;
    }
    static TEAGliederungEx* ersteSumme(TEAGliederungEx* p)
    {
        // Only direct children count, and account lines standing before the sum are skipped.
        for (TEAGliederungEx* k : p->Lebende())
            if (!k->Rec().fIstDaten)
                return k;
        return nullptr;
    }
    // A new sum made with Ins on a line, its name left as it comes.
    TEAGliederungEx* neueSummeUnter(TEAGliederungEx* p)
    {
        // Works through the keyboard as the user does: the line is selected, Ins creates the sum
        // and opens its name for editing, Esc ends that editing. Returns null when no sum came
        // into being.
        QApplication::setActiveWindow(editor);
        editor->Markieren(editor->vtvGliederung, p);
        editor->vtvGliederung->setFocus();
        QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
        // The key goes to the widget that has the focus, which is the name's edit field. Sent to
        // the tree itself, Esc would ask to close the whole window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The new sum is recognised by its default name. A second child called "Neu" would make
        // this ambiguous, and the last one would win, so tests rename or delete a sum before
        // asking for another below the same line.
        TEAGliederungEx* neu = nullptr;
        for (TEAGliederungEx* k : p->Lebende())
            if (!k->Rec().fIstDaten && k->BezeichnungEff() == QStringLiteral("Neu"))
                neu = k;
        return neu;
    }
    // A drop as the view hands it to the model: lines of a source model onto a line (row -1: on it).
    bool ziehe(TEAGldBaumModell* quelle, std::vector<TEAGliederungEx*> zeilen, TEAGliederungEx* ziel, int reihe = -1)
    {
        // The mime data stays owned by this function; the model reads it during the two calls
        // below and it is released afterwards.
        std::unique_ptr<QMimeData> mime(quelle->MimeFuer(zeilen));
        const QModelIndex z = editor->fLinks->IndexVon(ziel);
        // A view asks the same question before it accepts a drop. On refusal nothing is changed,
        // and the tests for forbidden targets rely on the false returned here.
        if (!editor->fLinks->canDropMimeData(mime.get(), Qt::MoveAction, reihe, 0, z))
            return false;
        // The result of the drop itself is not passed on. A test that needs the effect checks the
        // new parent, the value or the lists.
        editor->fLinks->dropMimeData(mime.get(), Qt::MoveAction, reihe, 0, z);
        return true;
    }
    // The computed balance-sheet line linked to the basis sum of that name.
    static int64_t bilanzWert(const QString& name)
    {
        // The balance sheet is read from the database at each call, so it reflects what was saved
        // and not what an open editor holds.
        TEAGliederungEx bilanz;
        EXPECT_TRUE(bilanz.Laden(gtBilanz, 1));
        TEAGliederungEx* z = zeileNamens(&bilanz, name);
        EXPECT_NE(z, nullptr) << name.toStdString();
        TEAGldSaldoAbfrage q;
        // The whole of 2024 covers every voucher these tests book, from March to May.
        q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
        // The expectation on the null pointer above does not end the function, so a missing line
        // has to be handled here; it counts as 0.
        return z ? q.Saldo(*z) : 0;
    }

    // Account IDs filled by SetUp: 2700, 2990 and 7400. The accounts 2700 and 2990 belong to the
    // balance sheet, 7400 to the P&L.
    int32_t kasse = 0, waren = 0, miete = 0;
    // Becomes null by itself when the window is destroyed. The tests therefore accept two outcomes
    // of closing: the pointer is null, or the window still exists but is hidden.
    QPointer<TfmEAKontozuordnungEdit2D> editor;
};

// Takes two accounts along both ways into a sum, one from the list of unassigned accounts and one
// from another sum of the tree. It then follows the change through the save into the computed
// balance sheet.
TEST_F(Kontozuordnung, AccountsDraggedOntoBalanceSheetSumsMoveTheirValuesAndTheSavedBasisFeedsTheBalanceSheet)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Basisgliederung von Sachkonten - Ändern"));
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    TEAGliederungEx* kassenSumme = sumLinks(kKasse);
    ASSERT_NE(vorraete, nullptr);
    ASSERT_NE(kassenSumme, nullptr);
    EXPECT_EQ(wertLinks(vorraete), betragText(0));
    // The cash sum may hold other accounts besides 2700, so its balance-sheet value is remembered
    // now and only the difference is checked after the save.
    const int64_t bilanzKasseVorher = bilanzWert(kKasse);
    EXPECT_EQ(bilanzWert(kVorraete), 0);

    // The unassigned account waits in the balance-sheet list with its balance.
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    // An unassigned account has a line in the structure too. It hangs directly under a top-level
    // line, and the list shows it because no sum holds it yet.
    ASSERT_NE(warenZeile, nullptr);
    const QModelIndex inListe = editor->fBilanz->IndexVon(warenZeile);
    ASSERT_TRUE(inListe.isValid()) << texte(editor->vtvBilanz).join(u'|').toStdString();
    EXPECT_EQ(inListe.siblingAtColumn(1).data().toString(), betragText(250));
    // Each account belongs to one of the two lists; a balance-sheet account turning up among the
    // P&L accounts would offer it to the wrong side.
    EXPECT_FALSE(editor->fGuV->IndexVon(warenZeile).isValid());

    // Dragged from the list onto the sum: the sum shows its value, the list no longer the account.
    ASSERT_TRUE(ziehe(editor->fBilanz, {warenZeile}, vorraete));
    // The drop moves the existing line and makes no copy, so the pointer taken before the drop
    // stays usable.
    EXPECT_EQ(warenZeile->Vorgaenger(), vorraete);
    EXPECT_EQ(wertLinks(vorraete), betragText(250));
    EXPECT_FALSE(editor->fBilanz->IndexVon(warenZeile).isValid());
    EXPECT_TRUE(editor->fLinks->IndexVon(warenZeile).isValid());

    // The cash account moves within the tree from its sum to the stock.
    TEAGliederungEx* kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    ASSERT_NE(kassenZeile, nullptr);
    // Proves the starting position. If the template already placed 2700 elsewhere, the move below
    // would show nothing.
    ASSERT_EQ(kassenZeile->Vorgaenger(), kassenSumme);
    ASSERT_TRUE(ziehe(editor->fLinks, {kassenZeile}, vorraete));
    // 250.00 of the goods account plus 80.00 of the cash account.
    EXPECT_EQ(wertLinks(vorraete), betragText(330));
    // This role holds the line's change mark against the template. In these tests 0 is unchanged,
    // 1 moved to another parent, 5 changed values in the same place, and 6 a line that the
    // template does not have.
    EXPECT_EQ(editor->fLinks->IndexVon(kassenZeile).data(Qt::UserRole + 1).toInt(), 1) << "moved to another parent than the template's";

    // F12 saves and closes; the check comes with the evaluation engine and says so.
    ui.services.ExpectMessage(kMitBefunden, mrYes);
    // The expected question is registered before the key is sent, because it is put and answered
    // while the key click is still running.
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F12);
    // The window may only be marked for deletion when it closes; this carries the deletion out, so
    // that the check below sees the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    // An expectation left over would mean that the question about the findings was never asked.
    EXPECT_EQ(ui.services.Pending(), 0);

    // Reads the structure back into an object of its own, so the result depends on the stored rows
    // and not on what the editor had in memory.
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    ASSERT_NE(basis.SearchByKontoID(waren), nullptr);
    EXPECT_EQ(basis.SearchByKontoID(waren)->Vorgaenger()->BezeichnungEff(), kVorraete);
    EXPECT_EQ(basis.SearchByKontoID(kasse)->Vorgaenger()->BezeichnungEff(), kVorraete);
    // Both sides are raw currency integers, which avoids rounding in the comparison. The stock has
    // 250 + 80 = 330.
    EXPECT_EQ(bilanzWert(kVorraete), Currency::FromString(QStringLiteral("330")).Raw());
    // The cash sum must have lost exactly the 80 of account 2700, whatever else it contains.
    EXPECT_EQ(bilanzKasseVorher - bilanzWert(kKasse), Currency::FromString(QStringLiteral("80")).Raw());
}

// Closing with an unsaved change has to ask. Cancel must leave window and change alone, and No
// must close without touching the database. Afterwards the menu must be able to open a new editor.
TEST_F(Kontozuordnung, ClosingAsksWhetherToSaveAndCancelKeepsTheEditorOpen)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    // The question is about lost changes, so the test makes one first.
    ASSERT_TRUE(ziehe(editor->fBilanz, {warenZeile}, sumLinks(kVorraete)));
    const QString frage = QStringLiteral("Beim Schließen der Kontozuordnung gehen alle Änderungen verloren!\r\n\r\n"
                                         "Sollen die Änderungen gespeichert werden?");
    // Esc asks; Cancel keeps the window and the change.
    ui.services.ExpectMessage(frage, mrCancel);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Escape);
    // A fatal check, since the next lines use the window.
    ASSERT_FALSE(editor.isNull());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(warenZeile->Vorgaenger()->BezeichnungEff(), kVorraete);
    // No closes without storing anything.
    ui.services.ExpectMessage(frage, mrNo);
    // The same key again, now answered with No. The change is still pending after the cancelled
    // attempt, so the question comes a second time.
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    EXPECT_EQ(ui.services.Pending(), 0);
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    // The stored structure must still have the account outside the stock, although the editor
    // showed it there until it was closed.
    EXPECT_NE(basis.SearchByKontoID(waren)->Vorgaenger()->BezeichnungEff(), kVorraete);
    // The menu opens one editor only; a second call brings it to the front.
    oeffneEditor();
    if (HasFatalFailure())
        return;
    // The first window is remembered before the command runs again. Comparing the pointers shows
    // that the second call returned the same window and made no other.
    QPointer<TfmEAKontozuordnungEdit2D> erstes = editor;
    FMainFibuModulBefehle().value(QStringLiteral("miBWAStFinanzbuchhaltungBasisgliederungSachkonten"))(nullptr);
    EXPECT_EQ(TfmEAKontozuordnungEdit2D::AktKontozuordnung().data(), erstes.data());
}

// A finding must not block the save for good, but the user has to confirm it. The check is
// replaced by one with a fixed finding, so that the whole text of the question can be compared.
TEST_F(Kontozuordnung, AStructureWithFindingsIsStoredOnlyWhenTheUserSaysSo)
{
    // The check of the evaluation engine stands in here with one finding on the stock.
    StrukturEditorHooks().Pruefen = [](TEAGliederungEx& root, bool) {
        // A finding is a line and a text. The line is looked up in the tree passed in, because the
        // check bar later selects exactly this line in the editor.
        return std::vector<TEAGldBefund> {{zeileNamens(&root, kVorraete), QStringLiteral("Basis: Befund")}};
    };
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    ASSERT_TRUE(ziehe(editor->fBilanz, {warenZeile}, sumLinks(kVorraete)));
    const QString frage = QStringLiteral("Die Gliederung enthält Fehler:\r\n\r\nBasis: Befund\r\n\r\nSoll sie trotzdem gespeichert werden?");
    // Loads the basis anew at each call and tells whether the goods account is stored below the
    // stock. The test calls it before and after the confirmed save to see when the database
    // changed.
    const auto gespeichert = [&] {
        TEAGliederungEx basis;
        EXPECT_TRUE(basis.Laden(gtBasis, 1));
        return basis.SearchByKontoID(waren)->Vorgaenger()->BezeichnungEff() == kVorraete;
    };
    // The check bar shows the finding and selects its line.
    QTest::mouseClick(editor->sbPruefen, Qt::LeftButton);
    EXPECT_EQ(editor->lbErrorText->text(), QStringLiteral("Basis: Befund"));
    // Nothing was selected by hand before the click, so this selection comes from the check bar.
    EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {sumLinks(kVorraete)});
    // "&Speichern" asks first; No stores nothing and the window stays.
    ui.services.ExpectMessage(frage, mrNo);
    QTest::mouseClick(editor->nbSave, Qt::LeftButton);
    // After No the moved account is still only in the editor; the stored structure has its old
    // place.
    EXPECT_FALSE(gespeichert());
    ASSERT_FALSE(editor.isNull());
    // Yes stores it.
    ui.services.ExpectMessage(frage, mrYes);
    QTest::mouseClick(editor->nbSave, Qt::LeftButton);
    EXPECT_TRUE(gespeichert());
    // The saved structure has not been checked by the bar yet, so the bar goes from the finding's
    // text back to its starting text.
    EXPECT_EQ(editor->lbErrorText->text(), QStringLiteral("Gliederung prüfen"));
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The basis can carry a mark that its P&L has to be checked along with it. The same finding in the
// P&L is ignored without the mark and holds the save with it.
TEST_F(Kontozuordnung, AMarkedPAndLCompanionIsCheckedWithTheBasisAndItsFindingsHoldTheSave)
{
    // The stand-in check finds fault with the P&L only.
    StrukturEditorHooks().Pruefen = [](TEAGliederungEx& root, bool) {
        std::vector<TEAGldBefund> r;
        // The answer depends on the kind of the tree passed in. The basis itself never gets a
        // finding, so a question can only come from a check of the P&L.
        if (root.Art() == gtGuV)
            r.push_back({&root, QStringLiteral("GuV: Befund")});
        return r;
    };
    TEAGliederungEx guv;
    // The P&L has to be stored before the editor opens, because it is later pulled in by the ID of
    // the P&L with number 1.
    guv.InitAsNewSumme(gtGuV);
    guv.Rec().SBezeichnung(QStringLiteral("GuV"));
    guv.Speichern();
    oeffneEditor();
    if (HasFatalFailure())
        return;
    // Unmarked, the P&L is not the basis's business: the save asks nothing.
    ASSERT_FALSE(editor->EAGliederung()->MustValidateBasisGuV);
    QTest::mouseClick(editor->nbSave, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);

    // Pulled in as companion, it is marked, and its finding holds the save.
    ASSERT_NE(editor->EAGliederung()->SearchOrCreateZusatzgliederung(TEAGliederungEx::RootID(gtGuV, 1)), nullptr);
    // Pulling the P&L in is what sets the mark; the test does not set it itself.
    ASSERT_TRUE(editor->EAGliederung()->MustValidateBasisGuV);
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    // The save needs a visible effect, otherwise nobody could tell from the database whether it
    // was refused or carried out.
    ASSERT_TRUE(ziehe(editor->fBilanz, {warenZeile}, sumLinks(kVorraete)));
    const auto gespeichert = [&] {
        TEAGliederungEx basis;
        EXPECT_TRUE(basis.Laden(gtBasis, 1));
        return basis.SearchByKontoID(waren)->Vorgaenger()->BezeichnungEff() == kVorraete;
    };
    const QString frage = QStringLiteral("Die Gliederung enthält Fehler:\r\n\r\nGuV: Befund\r\n\r\nSoll sie trotzdem gespeichert werden?");
    ui.services.ExpectMessage(frage, mrNo);
    QTest::mouseClick(editor->nbSave, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The finding is in the P&L, yet the basis must not be written either: the two are held
    // together.
    EXPECT_FALSE(gespeichert()) << "nothing written";
    ui.services.ExpectMessage(frage, mrYes);
    QTest::mouseClick(editor->nbSave, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(gespeichert());
}

// Each refusal is checked twice, by its message or the refused drop and by the structure that
// stays as it was.
TEST_F(Kontozuordnung, CommandsRefuseWrongSelectionsAndPlaces)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* root = editor->EAGliederung();
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    TEAGliederungEx* kassenSumme = sumLinks(kKasse);
    const QString genauEin = QStringLiteral("Es muss genau EIN Datensatz markiert sein!");
    // One case is a selection and the message Ins must answer with. The root is refused although
    // it is a single line, because sums cannot be made at that level.
    struct Fall {
        const char* was;
        std::vector<TEAGliederungEx*> markiert;
        QString meldung;
    } const faelle[] = {
        {"two sums", {vorraete, kassenSumme}, genauEin},
        {"the root", {root}, QStringLiteral("Hier können keine Summen angelegt werden!")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // The selection is put together line by line, since a case may need several lines at once.
        // Each select() adds to the last, so the old selection has to be cleared first.
        editor->vtvGliederung->selectionModel()->clearSelection();
        for (TEAGliederungEx* z : f.markiert)
            editor->vtvGliederung->selectionModel()->select(editor->fLinks->IndexVon(z), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Counts the children of the stock and of the root together. A sum created below either of
        // them in spite of the message would raise the count.
        const size_t vorher = vorraete->Lebende().size() + root->Lebende().size();
        ui.services.ExpectMessage(f.meldung, mrOk);
        editor->vtvGliederung->setFocus();
        QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(vorraete->Lebende().size() + root->Lebende().size(), vorher) << "no sum was created";
    }
    // A P&L account cannot be dropped onto a balance-sheet sum, nor a line into itself.
    TEAGliederungEx* miete = nullptr;
    // The local variable hides the fixture's account ID of the same name: here it is the line. It
    // is found by the displayed text, which begins with the account number.
    for (int32_t id : editor->GuVKonten())
        if (editor->EAGliederung()->SearchByKontoID(id)->TextBildschirm().startsWith(QStringLiteral("7400")))
            miete = editor->EAGliederung()->SearchByKontoID(id);
    ASSERT_NE(miete, nullptr);
    TEAGliederungEx* vorherParent = miete->Vorgaenger();
    // The drop is refused by the model before anything moves; the parent is compared afterwards to
    // make sure.
    EXPECT_FALSE(ziehe(editor->fLinks, {miete}, vorraete));
    EXPECT_EQ(miete->Vorgaenger(), vorherParent);
    // The line above the stock dropped onto the stock would become a child of its own child and
    // cut the branch off from the root.
    EXPECT_FALSE(ziehe(editor->fLinks, {vorraete->Vorgaenger()}, vorraete));
    // From a list an account cannot go onto a top-level line.
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    // The goods account already hangs under this line, which is exactly what being unassigned
    // means, so such a drop would assign nothing.
    EXPECT_FALSE(ziehe(editor->fBilanz, {warenZeile}, warenZeile->Vorgaenger()));
    // "suchen" in a list needs exactly one line.
    editor->vtvBilanz->selectionModel()->clearSelection();
    // With the selection cleared there are no lines at all, and the message is the same one that
    // two marked lines get.
    ui.services.ExpectMessage(genauEin, mrOk);
    editor->vtvBilanz->setFocus();
    QTest::keyClick(editor->vtvBilanz, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The caption of the delete command and the availability of the others depend on the selection.
// The test goes through the kinds of selection twice, once for the shortcuts and once with the
// popup open.
TEST_F(Kontozuordnung, ThePopupNamesWhatDeleteRemovesAndOffersOnlyWhatTheSelectionAllows)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kassenSumme = sumLinks(kKasse);
    TEAGliederungEx* kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    ASSERT_NE(kassenSumme, nullptr);
    ASSERT_NE(kassenZeile, nullptr);
    TEAGliederungEx* neu = neueSummeUnter(kassenSumme);
    ASSERT_NE(neu, nullptr);
    // The account line and the new sum are children of the cash sum. Only in an expanded branch do
    // they have a rectangle over which the popup can be opened.
    editor->vtvGliederung->expand(editor->fLinks->IndexVon(kassenSumme));
    QTreeView* v = editor->vtvGliederung;
    // Replaces the whole selection. An empty list leaves nothing selected, which is a case of its
    // own in the table.
    const auto markiere = [&](std::vector<TEAGliederungEx*> zeilen) {
        v->selectionModel()->clearSelection();
        for (TEAGliederungEx* z : zeilen)
            v->selectionModel()->select(editor->fLinks->IndexVon(z), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // An empty delete caption stands for a hidden command. The last field tells whether
    // "Ändern..." is available in the popup; it says nothing about the shortcut.
    struct Fall {
        const char* was;
        std::vector<TEAGliederungEx*> markiert;
        QString loeschen;
        bool aendern;
    } const faelle[] = {
        {"a sum", {kassenSumme}, QStringLiteral("Summe(n) löschen"), true},
        {"an account line", {kassenZeile}, QStringLiteral("Kontozuordnung(en) löschen"), false},
        {"an account line beside a sum", {kassenZeile, neu}, QStringLiteral("Kontozuordnung(en), Summe(n) löschen"), false},
        {"nothing", {}, QString(), true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        markiere(f.markiert);
        // The shortcuts follow the selection; the popup opened over it shows the same states
        // and disables "Ändern..." over account lines.
        for (bool popup : {false, true}) {
            if (popup) {
                // The popup is opened over a marked line, so without one there is nothing to open
                // it on. The case then ends after the round for the shortcuts.
                if (f.markiert.empty())
                    break;
                // Emits the signal the view sends on a right click, at the middle of the first
                // marked line.
                emit v->customContextMenuRequested(v->visualRect(editor->fLinks->IndexVon(f.markiert.front())).center());
                ASSERT_TRUE(editor->pmCommand->isVisible());
                // Opening the popup must not lose the other marked lines. Both lists are sorted
                // because only their contents matter, not the order of selection.
                auto markiert = editor->Markierte(v), erwartet = f.markiert;
                std::sort(markiert.begin(), markiert.end());
                std::sort(erwartet.begin(), erwartet.end());
                EXPECT_EQ(markiert, erwartet);
            }
            EXPECT_EQ(editor->miSummelschen->isVisible(), !f.loeschen.isEmpty());
            if (!f.loeschen.isEmpty())
                EXPECT_EQ(editor->miSummelschen->text(), f.loeschen);
            // For an account line the command is enabled in the first round and disabled in the
            // second: "false or not popup" gives true, then false. For a sum it is enabled both
            // times.
            EXPECT_EQ(editor->miE1Code->isEnabled(), f.aendern || !popup);
            EXPECT_TRUE(editor->miinDateiSpeichern->isEnabled());
            editor->pmCommand->close();
        }
    }
    // Ctrl+A over an account line opens nothing and never selects every line of the tree.
    markiere({kassenZeile});
    // The window has to be active again, since the popup of the last round had taken over the
    // keyboard.
    QApplication::setActiveWindow(editor);
    v->setFocus();
    QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A would select everything in an ordinary tree view; here it is the shortcut of
    // "Ändern...". Afterwards not even the account line marked before is reported as selected.
    EXPECT_TRUE(editor->Markierte(v).empty());
    // Del with nothing selected removes nothing.
    markiere({});
    // The children are counted under the sum whose lines were selected last, where a wrong
    // deletion would show.
    const size_t kinder = kassenSumme->Lebende().size();
    QTest::keyClick(v, Qt::Key_Delete);
    EXPECT_EQ(kassenSumme->Lebende().size(), kinder);
    // The template commands need a template.
    for (const bool mitVorbild : {true, false}) {
        SCOPED_TRACE(mitVorbild ? "with a template" : "without a template");
        // The round without a template has to come second, because the reference to it is erased
        // here and not put back.
        if (!mitVorbild)
            editor->EAGliederung()->Rec().SRoot_Base_GUID(QString());
        ASSERT_EQ(editor->EAGliederung()->Rec().LRoot_Base_GUID().isEmpty(), !mitVorbild);
        // Marking a line again makes the commands take their state from the changed structure.
        markiere({kassenSumme});
        for (QAction* a : {editor->miAnderesVorbildauswaehlen, editor->miVorbildzuruecksetzen, editor->miallenderungenaufVorbildzuruecksetzen})
            EXPECT_EQ(a->isEnabled(), mitVorbild) << a->text().toStdString();
    }
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The lists can show the unassigned accounts or all of them. The assigned ones must be
// recognisable and lead to their place in the tree, and deleting such an entry takes back the
// assignment, not the account.
TEST_F(Kontozuordnung, TheAllAccountsListShowsAssignedAccountsAndDeleteUnassignsThem)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    ASSERT_NE(kassenZeile, nullptr);
    EXPECT_FALSE(editor->fBilanz->IndexVon(kassenZeile).isValid()) << "an assigned account is not in the unassigned list";
    QTest::mouseClick(editor->rbAlleKontenAnzeigen, Qt::LeftButton);
    const QModelIndex i = editor->fBilanz->IndexVon(kassenZeile);
    ASSERT_TRUE(i.isValid());
    // The third column marks an assigned account with "i"; its tooltip ends with the name of the
    // sum that holds it, so the place can be read without searching the tree.
    EXPECT_EQ(i.siblingAtColumn(2).data().toString(), QStringLiteral("i"));
    EXPECT_EQ(i.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 50, 200));
    EXPECT_TRUE(i.siblingAtColumn(2).data(Qt::ToolTipRole).toString().endsWith(kKasse));
    // A double-click on an assigned account shows it in the tree.
    editor->vtvGliederung->selectionModel()->clearSelection();
    // The click goes to a point in the viewport, so the row has to be scrolled into view before
    // its rectangle is taken.
    editor->vtvBilanz->scrollTo(i);
    const QPoint punkt = editor->vtvBilanz->visualRect(i).center();
    // An item view accepts a double-click only on the item that was pressed before, so a single
    // click on the same point goes first.
    QTest::mouseClick(editor->vtvBilanz->viewport(), Qt::LeftButton, {}, punkt);
    QTest::mouseDClick(editor->vtvBilanz->viewport(), Qt::LeftButton, {}, punkt);
    EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {kassenZeile});
    const QString kasseVorher = wertLinks(sumLinks(kKasse));
    // "löschen" puts the balance-sheet account back under the assets.
    editor->vtvBilanz->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    editor->vtvBilanz->setFocus();
    QTest::keyClick(editor->vtvBilanz, Qt::Key_Delete);
    ASSERT_NE(kassenZeile->Vorgaenger(), nullptr);
    // Unassigning moves the line under the assets' top-level line, at level 2 with the root at
    // level 1. That is the place where the list looks for unassigned accounts.
    EXPECT_EQ(kassenZeile->Vorgaenger()->Rec().LSubAllowed_Nr(), gaAktiv);
    EXPECT_EQ(kassenZeile->Vorgaenger()->Level(), 2);
    // The sum now holds the value of the accounts left in it, without the cash account's 80.
    int64_t rest = 0;
    // KontoWert() gives ten-thousandths as an integer, so 80.00 is 800000. The sum is added up in
    // integers and divided only for the text.
    for (TEAGliederungEx* k : sumLinks(kKasse)->Lebende())
        rest += editor->KontoWert(k->Rec().fKonto_ID);
    EXPECT_EQ(wertLinks(sumLinks(kKasse)), betragText(double(rest) / 10000));
    // The recomputed total would also agree if the cash account had never left the sum, so the
    // value must differ from the one read before.
    EXPECT_NE(wertLinks(sumLinks(kKasse)), kasseVorher);
    // The account class keeps only accounts of that prefix in the lists.
    QTest::mouseClick(editor->rbNichtZugeordnete, Qt::LeftButton);
    editor->edKontoklasse->setFocus();
    // Typed as single keys, so the list is filtered while the user writes.
    QTest::keyClicks(editor->edKontoklasse, QStringLiteral("27"));
    const QStringList liste = texte(editor->vtvBilanz);
    // An empty list would let the loop below pass without checking a single account.
    ASSERT_FALSE(liste.isEmpty());
    for (const QString& t : liste)
        EXPECT_TRUE(t.startsWith(QStringLiteral("27"))) << t.toStdString();
}

// Works through the settings dialog of a sum that the template has, then through that of a new
// sum. In the first, each panel compares with the template and can restore it; in the second there
// is nothing to compare with.
TEST_F(Kontozuordnung, TheSumSettingsShowWhatDiffersFromTheTemplateAndPutItBack)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    editor->Markieren(editor->vtvGliederung, vorraete);
    editor->vtvGliederung->setFocus();
    // The function is run when the dialog of that name opens, which happens inside the key click
    // further down. It has to end the dialog itself with F12, or the click would not return.
    ui.services.ExpectModal(QStringLiteral("fmEAGliederungE1CodeD"), [](TFormBase* f) {
        auto* d = static_cast<TfmEAGliederungE1CodeD*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Einstellungen Summe - Ändern"));
        // The dialog starts with the values of the line that is selected in the tree.
        EXPECT_EQ(d->edBezeichnung->text(), kVorraete);
        // A template line: every setting equal to the template is green.
        for (QLabel* p : {d->pnE1CodeChanged, d->pnBezeichnungChanged, d->pnKontoklassechanged, d->pnFristigkeitChanged})
            EXPECT_EQ(TfmEAGliederungE1CodeD::PanelZustand(p), 1) << p->objectName().toStdString();
        // A basis structure shows the term class of its balance-sheet sums, no davon line and no format level.
        EXPECT_FALSE(d->edFristigkeit->isHidden());
        // isHidden() tells whether the field itself was hidden. isVisible() would also depend on
        // its parents and could be false for another reason.
        EXPECT_TRUE(d->edDavonVon->isHidden());
        EXPECT_TRUE(d->edFormatLevel->isHidden());
        QApplication::setActiveWindow(d);
        d->edE1Code->setFocus();
        // The template's code is empty, so any text is a change and the panel goes from state 1 to
        // 2. The double-click on the panel takes the typed code out again and the state returns to
        // 1.
        QTest::keyClicks(d->edE1Code, QStringLiteral("9140"));
        EXPECT_EQ(TfmEAGliederungE1CodeD::PanelZustand(d->pnE1CodeChanged), 2) << "changed against the template";
        QTest::mouseDClick(d->pnE1CodeChanged, Qt::LeftButton);
        EXPECT_EQ(d->edE1Code->text(), QString()) << "the template's code came back";
        EXPECT_EQ(TfmEAGliederungE1CodeD::PanelZustand(d->pnE1CodeChanged), 1);
        // "bis" follows "von" until it is set apart.
        d->edKontoklasseVon->setFocus();
        QTest::keyClicks(d->edKontoklasseVon, QStringLiteral("13"));
        // Only the lower bound was typed. The upper one takes the same text as long as the user
        // gives it none of its own, so 13 alone means the class from 13 to 13.
        EXPECT_EQ(d->edKontoklasseBis->text(), QStringLiteral("13"));
        EXPECT_EQ(TfmEAGliederungE1CodeD::PanelZustand(d->pnKontoklassechanged), 2);
        d->edBMDCode->setFocus();
        QTest::keyClicks(d->edBMDCode, QStringLiteral("V1"));
        // F12 goes to whichever field has the focus, as for a user who has just typed into it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    // Ctrl+A opens the dialog and returns only when it is closed, so the values can be checked
    // right after it.
    QTest::keyClick(editor->vtvGliederung, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(vorraete->Rec().LBMDCode(), QStringLiteral("V1"));
    EXPECT_EQ(vorraete->Rec().LKontoklasse_Von(), QStringLiteral("13"));
    EXPECT_EQ(vorraete->Rec().LKontoklasse_Bis(), QStringLiteral("13"));
    // The code was typed and then restored, so nothing of it may arrive in the line, while the
    // account class and the BMD code do.
    EXPECT_EQ(vorraete->Rec().LE1Code(), QString());
    EXPECT_EQ(editor->fLinks->IndexVon(vorraete).data(Qt::UserRole + 1).toInt(), 5) << "changed values, same place";
    // "BMD" shows the code beside the sum's name.
    QTest::mouseClick(editor->cbBMDCodes, Qt::LeftButton);
    // The names are redrawn so that the text built with the code is asked for again; the line
    // itself has not changed.
    editor->fLinks->Neuzeichnen();
    EXPECT_EQ(editor->fLinks->IndexVon(vorraete).data().toString(), kVorraete + QStringLiteral(" (V1)"));

    // A new sum has no template: every panel is olive and its matchcode follows its name.
    ui.services.ExpectModal(QStringLiteral("fmEAGliederungE1CodeD"), [](TFormBase* f) {
        // In state 0 a panel has no template value. Its double-click therefore leaves the typed
        // name alone, where it restored the value in the first dialog.
        auto* d = static_cast<TfmEAGliederungE1CodeD*>(f);
        for (QLabel* p : {d->pnE1CodeChanged, d->pnBezeichnungChanged, d->pnMatchcodeChanged})
            EXPECT_EQ(TfmEAGliederungE1CodeD::PanelZustand(p), 0) << p->objectName().toStdString();
        QApplication::setActiveWindow(d);
        d->edBezeichnung->setFocus();
        d->edBezeichnung->selectAll();
        QTest::keyClicks(d->edBezeichnung, QStringLiteral("Handelswaren"));
        EXPECT_TRUE(d->edMatchcode->text().startsWith(QStringLiteral("HANDELSWAREN"))) << d->edMatchcode->text().toStdString();
        QTest::mouseDClick(d->pnBezeichnungChanged, Qt::LeftButton);
        EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Handelswaren")) << "without template nothing comes back";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    // The modal dialog had been made the active window, so the editor must be activated again
    // before Ins can reach its tree.
    QApplication::setActiveWindow(editor);
    editor->Markieren(editor->vtvGliederung, vorraete);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The focus must have moved from the tree to the name's edit field. Otherwise Return below
    // would go to the tree and not finish the name.
    ASSERT_NE(QApplication::focusWidget(), editor->vtvGliederung) << "the new sum's name is being edited";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The new sum stays selected after its name is accepted, which is how the test gets hold of
    // it.
    TEAGliederungEx* neu = editor->Markierte(editor->vtvGliederung).front();
    ASSERT_NE(neu, vorraete);
    EXPECT_EQ(neu->Vorgaenger(), vorraete);
    EXPECT_EQ(neu->BezeichnungEff(), QStringLiteral("Neu"));
    // The user's own sums carry this flag; it keeps them apart from the program's sums, for
    // example in their colour.
    EXPECT_TRUE(neu->Rec().fIstEnduser);
    EXPECT_EQ(editor->fLinks->IndexVon(neu).data(Qt::UserRole + 1).toInt(), 6) << "a line the template does not know";
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(neu->BezeichnungEff(), QStringLiteral("Handelswaren"));
    EXPECT_TRUE(neu->Rec().LMatchcode().contains(QStringLiteral("HANDELSWAREN")));
}

// Two sums, one of the assets and one of the liabilities, can stand in for each other. The link is
// stored only in the liabilities sum, whichever of the two was edited, and the tests below set it
// from both ends.
TEST_F(Kontozuordnung, TheSumSettingsChooseAReplacementSumOfTheOtherSideAndLinkItTheWayTheSidesSay)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    TEAGliederungEx* passivOben = gruppe(gaPassiv);
    ASSERT_NE(passivOben, nullptr);
    TEAGliederungEx* passiv = ersteSumme(passivOben);
    ASSERT_NE(passiv, nullptr);
    // The link is stored as the ID of a sum and 0 means no partner, so both sums need a real ID.
    ASSERT_NE(vorraete->Rec().fID, 0);
    ASSERT_NE(passiv->Rec().fID, 0);
    // In the chooser: the sums of the liabilities only, the one wanted chosen (none: "Keine Auswahl").
    const auto waehle = [this](TEAGliederungEx* ziel, QStringList* gezeigt) {
        // Prepares the answer for the chooser, which opens while the settings dialog is still up.
        // It has to be called right before the key that opens the chooser. The names offered are
        // collected for the caller.
        ui.services.ExpectModalFirst(QStringLiteral("fmEAGldAuswahlB"), [ziel, gezeigt](TFormBase* form) {
            auto* a = static_cast<TfmEAGldAuswahlB*>(form);
            QTreeWidget* t = a->fmEAGldAuswahlF1->vtvGliederung;
            // Runs through all items and does not stop at the wanted one, so that the list of
            // offered names is complete.
            for (QTreeWidgetItemIterator it(t); *it; ++it) {
                *gezeigt << (*it)->text(0).trimmed();
                if (ziel && (*it)->text(0).trimmed() == ziel->BezeichnungEff())
                    t->setCurrentItem(*it);
            }
            // Without a target the command "Keine Auswahl" is used, which ends the chooser and
            // clears the partner.
            if (ziel)
                a->Waehlen();
            else
                a->miKeineAuswahl->trigger();
        });
    };
    const auto einstellungen = [&](TEAGliederungEx* summe, const std::function<void(TfmEAGliederungE1CodeD*)>& tun) {
        // The steps are copied into the function, and the dialog that runs them has ended when
        // this helper returns. References the steps hold to local variables of the test are
        // therefore still good.
        ui.services.ExpectModal(QStringLiteral("fmEAGliederungE1CodeD"), [tun](TFormBase* f) {
            auto* d = static_cast<TfmEAGliederungE1CodeD*>(f);
            QApplication::setActiveWindow(d);
            tun(d);
            // Back in the dialog after the chooser: F12 stores.
            QApplication::setActiveWindow(d);
            // The steps may have left the focus in a field or on a button. A fixed field takes it
            // back so that F12 always starts from the same place.
            d->edE1Code->setFocus();
            QTest::keyClick(d->edE1Code, Qt::Key_F12);
        });
        QApplication::setActiveWindow(editor);
        editor->Markieren(editor->vtvGliederung, summe);
        editor->vtvGliederung->setFocus();
        QTest::keyClick(editor->vtvGliederung, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
    };

    QStringList gezeigt;
    einstellungen(vorraete, [&](TfmEAGliederungE1CodeD* d) {
        EXPECT_TRUE(d->edErsatzgliederung->text().isEmpty());
        // "Betrag der Summe verwenden" makes sense only with a partner, so the box is disabled
        // until one is chosen.
        EXPECT_FALSE(d->cbErsatzGldSummeVerwenden->isEnabled());
        d->edErsatzgliederung->setFocus();
        waehle(passiv, &gezeigt);
        QTest::keyClick(d->edErsatzgliederung, Qt::Key_F4);
        EXPECT_EQ(d->Ersatzgliederung(), passiv);
        EXPECT_EQ(d->edErsatzgliederung->text(), passiv->BezeichnungEff());
        // The template has no partner for this sum, so choosing one is a change against it.
        EXPECT_EQ(TfmEAGliederungE1CodeD::PanelZustand(d->pnErsatzgliederungChanged), 2) << "the template has no replacement";
        ASSERT_TRUE(d->cbErsatzGldSummeVerwenden->isEnabled());
        d->cbErsatzGldSummeVerwenden->setFocus();
        QTest::keyClick(d->cbErsatzGldSummeVerwenden, Qt::Key_Space);
    });
    EXPECT_TRUE(gezeigt.contains(passiv->BezeichnungEff()));
    EXPECT_FALSE(gezeigt.contains(kVorraete)) << "the own side is no choice";
    // The chooser limits its offer by a flag on the structure's own lines. A flag left off would
    // keep lines out of the next choice, so all must be set again, parent and sum alike.
    EXPECT_TRUE(vorraete->Vorgaenger()->SelVisible && vorraete->SelVisible) << "after the dialog every line is offered again";
    // An assets sum is named by its partner; both take "Betrag der Summe verwenden".
    EXPECT_EQ(passiv->Rec().fAlternativGld_ID, vorraete->Rec().fID);
    // The assets sum was edited, yet its own ID field stays 0. The partner names it, and the
    // assets sum finds the partner by searching backwards with RevErsatzgliederung().
    EXPECT_EQ(vorraete->Rec().fAlternativGld_ID, 0);
    EXPECT_TRUE(vorraete->Rec().fAltGldNachSumme);
    EXPECT_TRUE(passiv->Rec().fAltGldNachSumme);
    EXPECT_EQ(vorraete->RevErsatzgliederung(), passiv);

    // Opened again it shows the partner; "Keine Auswahl" takes the link away on both sides.
    einstellungen(vorraete, [&](TfmEAGliederungE1CodeD* d) {
        EXPECT_EQ(d->edErsatzgliederung->text(), passiv->BezeichnungEff());
        d->edErsatzgliederung->setFocus();
        QStringList egal;
        waehle(nullptr, &egal);
        // This time the button opens the chooser instead of F4.
        QTest::keyClick(d->nbErsatzgliederung, Qt::Key_Space);
        EXPECT_TRUE(d->edErsatzgliederung->text().isEmpty());
        EXPECT_FALSE(d->cbErsatzGldSummeVerwenden->isChecked());
    });
    EXPECT_EQ(passiv->Rec().fAlternativGld_ID, 0);
    EXPECT_FALSE(passiv->Rec().fAltGldNachSumme);
    // The link is in the other sum, but the flag for the amount was set in both. Clearing the
    // partner has to reset both, or one of them would keep using an amount without a partner.
    EXPECT_FALSE(vorraete->Rec().fAltGldNachSumme);
    EXPECT_EQ(vorraete->RevErsatzgliederung(), nullptr);

    // A liabilities sum names its partner itself.
    gezeigt.clear();
    // Now the edited sum is the one that stores the link, so the ID goes into the line whose
    // dialog was open.
    einstellungen(passiv, [&](TfmEAGliederungE1CodeD* d) {
        d->edErsatzgliederung->setFocus();
        waehle(vorraete, &gezeigt);
        QTest::keyClick(d->edErsatzgliederung, Qt::Key_F4);
    });
    EXPECT_FALSE(gezeigt.contains(passiv->BezeichnungEff()));
    EXPECT_EQ(passiv->Rec().fAlternativGld_ID, vorraete->Rec().fID);
    EXPECT_EQ(vorraete->Rec().fAlternativGld_ID, 0);
}

// The editor reads the balances when it opens and keeps them, so later bookings appear only after
// a message from the main window. The second half checks the command that orders accounts by
// number.
TEST_F(Kontozuordnung, AChangedFiscalYearReloadsTheValuesAndSortingPutsAccountsInNumberOrder)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kassenSumme = sumLinks(kKasse);
    const QString vorher = wertLinks(kassenSumme);
    // A voucher booked meanwhile shows once the main window reports the changed year.
    oeffnen();
    Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
    QApplication::processEvents();
    // Another 55.55 on the debit side of the cash account, which changes the value of its sum as
    // soon as the editor reads again.
    tippen({"10052024", "1", "R104", "2700", "4000", "55,55", "Nachtrag"});
    dialog->close();
    EXPECT_EQ(wertLinks(kassenSumme), vorher) << "the editor keeps the balances it read";
    TShellMessageEvent gewechselt(FMainFibuBJ::WM_BJGEWECHSELT, 0, 0);
    // The event is sent directly and handled before the call returns, so the new values can be
    // read at once.
    QCoreApplication::sendEvent(editor, &gewechselt);
    int64_t summe = 0;
    for (TEAGliederungEx* k : kassenSumme->Lebende())
        summe += editor->KontoWert(k->Rec().fKonto_ID);
    EXPECT_EQ(wertLinks(kassenSumme), betragText(double(summe) / 10000));
    // The comparison before this one uses the editor's own balances and would also hold if nothing
    // had been reloaded. Only this difference proves that the new voucher arrived.
    EXPECT_NE(wertLinks(kassenSumme), vorher);

    // The cash account moved behind the other accounts of its sum comes back in number order.
    TEAGliederungEx* kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    ASSERT_GE(kassenSumme->Lebende().size(), 2u);
    // TransferTo() to the same parent puts the line behind its siblings, which spoils the number
    // order on purpose.
    kassenZeile->TransferTo(kassenSumme);
    ASSERT_EQ(kassenSumme->Lebende().back(), kassenZeile);
    editor->mialleKontennachKontonummersortieren->trigger();
    QStringList nummern;
    // The displayed text starts with the account number, and the part up to the first blank is
    // taken.
    for (TEAGliederungEx* k : kassenSumme->Lebende())
        nummern << k->TextBildschirm().section(u' ', 0, 0);
    QStringList sortiert = nummern;
    sortiert.sort();
    EXPECT_EQ(nummern, sortiert);
    // The cash account had been moved to the end, so finding it first shows that the command
    // really changed the order.
    EXPECT_EQ(kassenSumme->Lebende().front(), kassenZeile) << nummern.join(u',').toStdString();
}

// Declining must write nothing. Accepting saves the structure, with its usual question about
// findings, and then stores it in the folder of the office's own templates.
TEST_F(Kontozuordnung, TheBasisBecomesATemplateForOtherClientsAfterTheQuestion)
{
    QTemporaryDir tmp;
    const QString vorherUSR = ProgImportOrdnerUSR;
    // The templates are written to a temporary folder, so none from another run can be found. The
    // path needs its closing slash, because the subfolder is appended to it.
    ProgImportOrdnerUSR = tmp.path() + u'/';
    oeffneEditor();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(editor->nbExport->text(), QStringLiteral("als Vorbild"));
    const QString frage = QStringLiteral("Soll dieser Mandant als Vorbild (Kanzleistandard) für andere Mandanten dienen?");
    // A template has a folder of its own, named by the structure's GUID without the braces.
    const QString ordner = tmp.path() + QStringLiteral("/FBGlbGld/") + QString(editor->EAGliederung()->MyGUID()).remove(u'{').remove(u'}');
    // No keeps everything as it was.
    ui.services.ExpectMessage(frage, mrNo);
    QTest::mouseClick(editor->nbExport, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(ordner));
    // Yes saves the structure and stores it as template; the button then says so.
    ui.services.ExpectMessage(frage, mrYes);
    // The two questions come in this order: first whether the client shall be a template, then
    // whether to save in spite of the findings.
    ui.services.ExpectMessage(kMitBefunden, mrYes);
    QTest::mouseClick(editor->nbExport, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/gld.txt")));
    EXPECT_EQ(editor->nbExport->text(), QStringLiteral("ist Vorbild"));
    EXPECT_FALSE(editor->nbExport->isEnabled());
    // The stored template holds the structure as it was saved.
    TEAGliederungSyncMgr mgr;
    // A new manager finds the template by the GUID alone, so it works from the stored files and
    // owes nothing to the editor's state.
    const TEAGldSyncItem* item = mgr.FindItemByGUID(editor->EAGliederung()->MyGUID(), QString(), false);
    ASSERT_NE(item, nullptr);
    // A template of the office, not one that came with the program.
    EXPECT_FALSE(item->Standard);
    std::unique_ptr<TEAGliederungEx> vorlage = mgr.LoadTree(*item);
    ASSERT_NE(vorlage, nullptr);
    EXPECT_NE(zeileNamens(vorlage.get(), kVorraete), nullptr);
    // The editor goes while its template folder is still set; afterwards the global gets its old
    // value and the temporary folder is removed at the end of the test.
    delete editor.data();
    ProgImportOrdnerUSR = vorherUSR;
}

// Goes once around: saved to a file, changed, loaded back. Accounts opened in the meantime must
// not be lost, and a file of another format must leave the structure alone.
TEST_F(Kontozuordnung, AStructureFileKeepsTheSavedStateAndLoadingItPutsItBack)
{
    QTemporaryDir tmp;
    const QString datei = tmp.filePath(QStringLiteral("basis.zbw"));
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    ASSERT_TRUE(ziehe(editor->fBilanz, {warenZeile}, sumLinks(kVorraete)));
    // Written straight into the line as a second thing to recognise in the file, besides the moved
    // account. The later value V2 then shows whether loading really went back to V1.
    sumLinks(kVorraete)->Rec().SBMDCode(QStringLiteral("V1"));
    // The file command saves first, then writes the file the user names.
    ui.services.ExpectMessage(kMitBefunden, mrYes);
    ui.services.ExpectFileDialog(datei);
    // Both answers are prepared before the command runs: the question of the save comes first, the
    // file name second.
    editor->miinDateiSpeichern->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(QFileInfo::exists(datei));
    {
        // Reads the file without the editor, so that a mistake in writing cannot be hidden by a
        // matching one in loading. The tree is released at the end of the block.
        std::unique_ptr<TEAGliederungEx> inhalt = TEAGliederungSyncMgr().LoadTreeCreateFromZIP(datei);
        ASSERT_NE(inhalt, nullptr);
        TEAGliederungEx* v = zeileNamens(inhalt.get(), kVorraete);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Rec().LBMDCode(), QStringLiteral("V1"));
        EXPECT_NE(inhalt->SearchByKontoID(waren), nullptr);
        EXPECT_EQ(inhalt->SearchByKontoID(waren)->Vorgaenger()->BezeichnungEff(), kVorraete);
    }
    // Changed and saved afterwards; loading the file brings its state back into the editor.
    sumLinks(kVorraete)->Rec().SBMDCode(QStringLiteral("V2"));
    // An account opened while the window is open gets its line at the next save.
    const int32_t offen = konto("2940");
    // Opening an account does not reach the structure in an editor that is already open.
    ASSERT_EQ(editor->EAGliederung()->SearchByKontoID(offen), nullptr);
    ui.services.ExpectMessage(kMitBefunden, mrYes);
    QTest::mouseClick(editor->nbSave, Qt::LeftButton);
    // Saving adds a line for each account that has none yet, so the structure in memory is
    // complete again and not just the stored one.
    EXPECT_NE(editor->EAGliederung()->SearchByKontoID(offen), nullptr);
    // An account opened since finds its place when the file is loaded.
    const int32_t neu = konto("2950");
    ASSERT_EQ(editor->EAGliederung()->SearchByKontoID(neu), nullptr);
    // The structure's number is remembered because the file brings a root line of its own; loading
    // must replace the contents and keep the number.
    const int32_t nummer = editor->EAGliederung()->Rec().fPosIndex;
    // The suggested name is the code of the kind and the number filled up to three digits, so
    // number 1 ends in "001.zbw".
    EXPECT_EQ(editor->EAGliederung()->ZbwDateiVorschlag(), EAGliederungArtCode(gtBasis) + QStringLiteral("%1.zbw").arg(nummer, 3, 10, QLatin1Char('0')));
    ui.services.ExpectFileDialog(datei);
    editor->miausDateiladen->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: aus Datei laden")));
    // The file was written before 2950 was opened and cannot contain it. Loading therefore has to
    // compare with the client's accounts as well.
    EXPECT_NE(editor->EAGliederung()->SearchByKontoID(neu), nullptr) << "the accounts missing in the file are completed";
    EXPECT_EQ(editor->EAGliederung()->Rec().fPosIndex, nummer);
    ASSERT_NE(sumLinks(kVorraete), nullptr);
    // V2 had been saved to the database in between; the file's V1 still replaces it in the editor.
    EXPECT_EQ(sumLinks(kVorraete)->Rec().LBMDCode(), QStringLiteral("V1"));
    EXPECT_TRUE(editor->fLinks->IndexVon(sumLinks(kVorraete)).isValid()) << "the tree shows the loaded structure";
    EXPECT_EQ(editor->EAGliederung()->SearchByKontoID(waren)->Vorgaenger()->BezeichnungEff(), kVorraete);
    // A file that is no structure file says so.
    QFile kaputt(tmp.filePath(QStringLiteral("kaputt.zbw")));
    // The file exists and can be read but is not an archive. That leads to the message about the
    // format, with the file name in two places.
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("keine Gliederung");
    // Closed before the command runs, so that its contents are on disk when the editor opens it.
    kaputt.close();
    ui.services.ExpectFileDialog(kaputt.fileName());
    ui.services.ExpectMessage(QStringLiteral("Datei: \"%1\" nicht gefunden oder unbekanntes Dateiformat!\r\nFehler beim Öffnen der Zip "
                                             "Datei!\r\n%1\r\nNot a zip archive")
                                  .arg(kaputt.fileName()),
                              mrOk);
    editor->miausDateiladen->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(editor->fLinks->IndexVon(sumLinks(kVorraete)).isValid()) << "the structure stays as it was";
}

// Widths and splitter position are kept in the user's form profile. The first window changes them
// and is destroyed, and a second one has to come up with the same layout.
TEST_F(Kontozuordnung, ColumnWidthsAndTheListHeightSurviveClosingAndReopening)
{
    // The user's form profile, as the shell keeps it after the log-in.
    std::unique_ptr<TFormStates> eigene;
    // Without a log-in there may be no profile. The test then lends one of its own, which must
    // stay alive across both windows, and leaves an existing one in place.
    if (!PersistentFormStates) {
        eigene = std::make_unique<TFormStates>();
        PersistentFormStates = eigene.get();
    }
    oeffneEditor();
    if (HasFatalFailure())
        return;
    // Both windows get the same size. The splitter divides the space it has, so different sizes
    // would give different heights even from the same profile.
    editor->resize(1000, 700);
    QApplication::processEvents();
    // Three different widths on three trees, so that values exchanged between them would be
    // noticed.
    editor->vtvGliederung->header()->resizeSection(0, 310);
    editor->vtvGuV->header()->resizeSection(0, 222);
    editor->vtvBilanz->header()->resizeSection(1, 133);
    const QList<int> hoehen = editor->spSplitter2->sizes();
    ASSERT_EQ(hoehen.size(), 2);
    // Moves the border while the total stays the same: of 400 and 200 it would make 480 and 120.
    editor->spSplitter2->setSizes({hoehen[0] + hoehen[1] - 120, 120});
    QApplication::processEvents();
    // The height is measured after the layout has settled and is not taken as 120, since the
    // splitter may correct the wish to a size its parts allow.
    const int guvHoehe = editor->vtvGuV->height();
    // Destroyed and not only hidden, so that the second call has to build a new window and take
    // its layout from the profile.
    delete editor.data();
    oeffneEditor();
    if (HasFatalFailure())
        return;
    editor->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(editor->vtvGliederung->header()->sectionSize(0), 310);
    EXPECT_EQ(editor->vtvGuV->header()->sectionSize(0), 222);
    EXPECT_EQ(editor->vtvBilanz->header()->sectionSize(1), 133);
    // Two pixels are allowed for rounding when the space is divided again.
    EXPECT_NEAR(editor->vtvGuV->height(), guvHoehe, 2);
    delete editor.data();
    // The global points to the profile owned by this test and has to be cleared before that object
    // is destroyed.
    if (eigene)
        PersistentFormStates = nullptr;
}

// Returning to the template's position means the right parent and also the right place among its
// siblings.
TEST_F(Kontozuordnung, ALineMovedAwayGoesBackToItsTemplatePosition)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kassenSumme = sumLinks(kKasse);
    TEAGliederungEx* kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    // A copy of the children in their order, taken before the move. Comparing the whole list later
    // finds an account that came back at the wrong end.
    const std::vector<TEAGliederungEx*> vorher = kassenSumme->Lebende();
    ASSERT_TRUE(ziehe(editor->fLinks, {kassenZeile}, sumLinks(kVorraete)));
    ASSERT_EQ(editor->fLinks->IndexVon(kassenZeile).data(Qt::UserRole + 1).toInt(), 1);
    editor->Markieren(editor->vtvGliederung, kassenZeile);
    editor->mianurspruenglichePositionverschieben->trigger();
    EXPECT_EQ(kassenZeile->Vorgaenger(), kassenSumme);
    EXPECT_EQ(kassenSumme->Lebende(), vorher) << "in the template's order";
    // With parent and position restored nothing differs from the template, so the mark falls from
    // 1 back to 0.
    EXPECT_EQ(editor->fLinks->IndexVon(kassenZeile).data(Qt::UserRole + 1).toInt(), 0) << "no change mark any more";
    EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {kassenZeile});
}

// Two commands with different reach: one goes to the template's predecessor and has to be refused
// here, the other drops all changes against the template in use.
TEST_F(Kontozuordnung, TheTemplateCommandsTakeTheTemplateBackWholeAndRefuseAMissingPredecessor)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kassenSumme = sumLinks(kKasse);
    TEAGliederungEx* kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    ASSERT_TRUE(ziehe(editor->fLinks, {kassenZeile}, sumLinks(kVorraete)));
    ASSERT_EQ(editor->fLinks->IndexVon(kassenZeile).data(Qt::UserRole + 1).toInt(), 1);

    // The standard basis derives from no other template.
    ui.services.ExpectMessage(QStringLiteral("Kein Vorgänger vorhanden!"), mrOk);
    editor->miVorbildzuruecksetzen->trigger();
    EXPECT_EQ(kassenZeile->Vorgaenger(), sumLinks(kVorraete)) << "a refused command changes nothing";
    // The command empties and refills the views even when it is refused, so the line must be found
    // in the tree again.
    ASSERT_TRUE(editor->fLinks->IndexVon(kassenZeile).isValid()) << "the views are filled again";

    editor->miallenderungenaufVorbildzuruecksetzen->trigger();
    // The line is looked up again, because taking back all changes may put other line objects into
    // the structure. The sum is expected to be the same object as before.
    kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    ASSERT_NE(kassenZeile, nullptr);
    EXPECT_EQ(kassenZeile->Vorgaenger(), kassenSumme) << "back in the template's place";
    EXPECT_EQ(editor->fLinks->IndexVon(kassenZeile).data(Qt::UserRole + 1).toInt(), 0) << "no change mark any more";
}

// These commands do nothing for ordinary users. For the internal administrator there are two ways
// to generate matchcodes, one for lines without any and one for all, and a copy of a node as text.
TEST_F(Kontozuordnung, TheInternalAdministratorGeneratesMatchcodesAndCopiesNodesToTheClipboard)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    // A sum of the user's own without matchcode, and a template sum with an edited one.
    auto* eigene = new TEAGliederungEx(vorraete);
    // The parent given to the constructor already makes the line part of the structure, so it is
    // neither inserted nor deleted here.
    eigene->InitAsNewSumme(gtBasis);
    eigene->Rec().SBezeichnung(QStringLiteral("Rohstoffe"));
    // No matchcode and marked as the user's own: this is the line that the command for new ones
    // has to pick. The stock above it keeps "XYZ" and must be passed over by that command.
    eigene->Rec().SMatchcode(QString());
    eigene->Rec().fIstEnduser = true;
    vorraete->Rec().SMatchcode(QStringLiteral("XYZ"));
    // Without the internal mode nothing happens.
    editor->miAutoMatchcodeNurNeue->trigger();
    EXPECT_TRUE(eigene->Rec().LMatchcode().isEmpty());
    // The mode is a global; its old value is kept here and put back at the end of the test.
    const bool vorher = InternerAdmin;
    InternerAdmin = true;
    editor->miAutoMatchcodeNurNeue->trigger();
    EXPECT_TRUE(eigene->Rec().LMatchcode().endsWith(QStringLiteral("ROHSTOFFE"))) << eigene->Rec().LMatchcode().toStdString();
    EXPECT_FALSE(eigene->Rec().fIstEnduser) << "a sum that got its matchcode is no longer the user's";
    EXPECT_EQ(vorraete->Rec().LMatchcode(), QStringLiteral("XYZ")) << "only new ones";
    // The second command also replaces matchcodes that exist, so the edited "XYZ" has to
    // disappear.
    editor->miAutoMatchcode->trigger();
    EXPECT_NE(vorraete->Rec().LMatchcode(), QStringLiteral("XYZ"));
    // The matchcode is derived from the name in capitals with the umlaut written out: "Vorräte"
    // becomes "VORRAETE".
    EXPECT_TRUE(vorraete->Rec().LMatchcode().contains(QStringLiteral("VORRAETE"))) << vorraete->Rec().LMatchcode().toStdString();
    // The copy puts the selected sum and what it shows open into the clipboard.
    QApplication::clipboard()->clear();
    editor->Markieren(editor->vtvGliederung, sumLinks(kKasse));
    // Only what is open in the tree is copied. Expanding the cash sum is what brings its accounts
    // into the text.
    editor->vtvGliederung->setExpanded(editor->fLinks->IndexVon(sumLinks(kKasse)), true);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_C, Qt::ControlModifier);
    const QStringList zeilen = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    // One line for the sum and one for each child, separated by CR LF and without an empty line at
    // the end.
    ASSERT_EQ(zeilen.size(), 1 + qsizetype(sumLinks(kKasse)->Lebende().size()));
    EXPECT_EQ(zeilen.front(), kKasse + u'\t' + wertLinks(sumLinks(kKasse)));
    // Children are indented by two blanks, and the first account below the cash sum begins with
    // 27.
    EXPECT_TRUE(zeilen[1].startsWith(QStringLiteral("  27"))) << zeilen[1].toStdString();
    InternerAdmin = vorher;
}

// The bar keeps a position in the list of findings. The steps lead past both ends to show that it
// stops there and neither wraps around nor loses the selected line.
TEST_F(Kontozuordnung, TheCheckBarStepsThroughTheFindingsAndStopsAtBothEnds)
{
    StrukturEditorHooks().Pruefen = [](TEAGliederungEx& root, bool) {
        return std::vector<TEAGldBefund> {{zeileNamens(&root, kVorraete), QStringLiteral("erster Befund")},
                                          {zeileNamens(&root, kKasse), QStringLiteral("zweiter Befund")}};
    };
    oeffneEditor();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(editor->sbNextError->isEnabled()) << "before a check";
    // One step is a button and what must be shown after it. Starting at the first finding,
    // "previous" stays there, "next" goes to the second, another "next" stays, and "previous"
    // returns to the first.
    struct Schritt {
        QToolButton* knopf;
        const char* text;
        const QString* zeile;
    } const schritte[] = {
        {editor->sbPruefen, "erster Befund", &kVorraete},   {editor->sbPrevError, "erster Befund", &kVorraete},
        {editor->sbNextError, "zweiter Befund", &kKasse},   {editor->sbNextError, "zweiter Befund", &kKasse},
        {editor->sbPrevError, "erster Befund", &kVorraete},
    };
    for (const Schritt& s : schritte) {
        QTest::mouseClick(s.knopf, Qt::LeftButton);
        EXPECT_EQ(editor->lbErrorText->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(editor->lbErrorText->toolTip(), QString::fromUtf8(s.text));
        // The tree follows the bar at each step, including the steps that do not move on.
        EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {sumLinks(*s.zeile)});
    }
    // Without findings the bar says so.
    StrukturEditorHooks().Pruefen = [](TEAGliederungEx&, bool) { return std::vector<TEAGldBefund>(); };
    // A new check replaces the old list; without findings the text changes even though an older
    // finding was still shown.
    QTest::mouseClick(editor->sbPruefen, Qt::LeftButton);
    EXPECT_EQ(editor->lbErrorText->text(), QStringLiteral("keine Fehler gefunden"));
}

// Del means something different for each line: a sum dissolves and leaves its accounts to its
// parent, an account line goes back to the unassigned ones, and sums in use or at the top level
// are refused.
TEST_F(Kontozuordnung, DeletingASumLeavesItsChildrenInItsPlaceAndDeletingAnAccountUnassignsIt)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    // A sum of the user's own below the stock, with two accounts.
    editor->Markieren(editor->vtvGliederung, vorraete);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    TEAGliederungEx* neu = nullptr;
    for (TEAGliederungEx* k : vorraete->Lebende())
        if (!k->Rec().fIstDaten)
            neu = k;
    // The stock holds no other sum, so the sum found among its children is the one just created.
    ASSERT_NE(neu, nullptr);
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    TEAGliederungEx* kassenZeile = editor->EAGliederung()->SearchByKontoID(kasse);
    ASSERT_TRUE(ziehe(editor->fBilanz, {warenZeile}, neu));
    ASSERT_TRUE(ziehe(editor->fLinks, {kassenZeile}, neu));
    // Each drop on a line puts the account behind those already there, and this order has to
    // survive the deletion of the sum.
    EXPECT_EQ(neu->Lebende(), (std::vector<TEAGliederungEx*> {warenZeile, kassenZeile}));
    // Del on the sum: its accounts take its place in their order.
    QApplication::setActiveWindow(editor);
    editor->Markieren(editor->vtvGliederung, neu);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    // The deleted line is only marked as no longer alive; its object still exists and may be
    // asked.
    EXPECT_FALSE(neu->Lebt());
    EXPECT_EQ(warenZeile->Vorgaenger(), vorraete);
    EXPECT_EQ(kassenZeile->Vorgaenger(), vorraete);
    const auto kinder = vorraete->Lebende();
    // The two accounts must stand next to each other in their old order. Other accounts of the
    // stock may come before or after them, so the position itself is not compared.
    const auto w = std::find(kinder.begin(), kinder.end(), warenZeile);
    ASSERT_NE(w, kinder.end());
    // Makes sure there is a line behind the goods account before it is looked at.
    ASSERT_NE(w + 1, kinder.end());
    EXPECT_EQ(*(w + 1), kassenZeile);
    // Dissolving a sum moves its accounts one level up, so the total of the stock above it stays
    // 250 + 80.
    EXPECT_EQ(wertLinks(vorraete), betragText(330));
    // Del on an account line puts a balance-sheet account back below the assets.
    editor->Markieren(editor->vtvGliederung, warenZeile);
    // The tree has kept the focus since the last key, so marking another line is enough.
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    EXPECT_EQ(warenZeile->Vorgaenger()->Level(), 2);
    EXPECT_EQ(warenZeile->Vorgaenger()->Rec().LSubAllowed_Nr(), gaAktiv);
    EXPECT_TRUE(editor->fBilanz->IndexVon(warenZeile).isValid()) << "back in the list of unassigned accounts";
    // A sum the balance sheet stands on cannot go.
    TEAGliederungEx bilanz;
    // The refusal names each structure that uses the sum by number and name, so the balance sheet
    // is loaded to build the expected text from its own data.
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    editor->Markieren(editor->vtvGliederung, vorraete);
    ui.services.ExpectMessage(QStringLiteral("Diese Summe (%1) kann nicht gelöscht werden!\r\nSie ist in folgenden Gliederungen in Verwendung:"
                                             "\r\n\r\n%2 %3\r\n\r\nEs müssen vorher alle Zuordnungen entfernt werden!")
                                  .arg(kVorraete)
                                  .arg(bilanz.Rec().fPosIndex)
                                  .arg(bilanz.Rec().LBezeichnung().trimmed()),
                              mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(vorraete->Lebt());
    // A top-level line is never deleted.
    TEAGliederungEx* aktiv = warenZeile->Vorgaenger();
    // The parent of the unassigned account is the top-level line of the assets, which makes it a
    // ready example of a line that is refused for its level.
    editor->Markieren(editor->vtvGliederung, aktiv);
    ui.services.ExpectMessage(QStringLiteral("Eine Summe dieser Ebene kann nicht Gelöscht werden."), mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(aktiv->Lebt());
}

} // namespace

namespace {

// The ledger-account structures of the P&L and of the balance sheet, opened from their lists in
// the evaluations' master data on a structure of the kind with its "Summe" group and one sum.
class SachkontoGliederung : public Kontozuordnung {
protected:
    // The lists open as windows inside a main window, so a host for them is registered as the
    // application's main form after the common set-up.
    void SetUp() override
    {
        Kontozuordnung::SetUp();
        if (HasFatalFailure())
            return;
        // The application has one main form; the former one is kept so that TearDown can put it
        // back.
        vorher = Application().MainForm();
        host = new stammtest::StammMdiHost;
        Application().SetMainForm(host);
        host->show();
    }
    void TearDown() override
    {
        // Taken down in reverse: the editor, then the list it was opened from, then the host. The
        // main form is switched back before the host is deleted, so the application never points
        // to a deleted window.
        if (editor)
            delete editor.data();
        if (liste)
            delete liste.data();
        Application().SetMainForm(vorher);
        delete host;
        Kontozuordnung::TearDown();
    }
    static int32_t anlegen(TEAGliederungArt art, const QString& summe)
    {
        // Builds the smallest usable structure, a root with one group and one sum below it, stores
        // it and returns the root's ID. The tree is local; what remains is in the database.
        TEAGliederungEx g;
        g.Rec().SArt_Nr(art);
        g.InitAsNewSumme(art);
        g.Rec().fIstRoot = true;
        // Each kind counts its structures separately, so number 1 is free for the P&L even when a
        // balance sheet with number 1 exists.
        g.Rec().fPosIndex = 1;
        g.Rec().SBezeichnung(EAGliederungArtName(art));
        auto* gruppe = new TEAGliederungEx(&g);
        gruppe->InitAsNewSumme(art);
        // The group accepts accounts of either side. It is the first top-level line, which is
        // where unassigned accounts of such a structure are kept.
        gruppe->Rec().SSubAllowed_Nr(gaAlle);
        gruppe->Rec().SBezeichnung(QStringLiteral("Summe"));
        auto* s = new TEAGliederungEx(gruppe);
        s->InitAsNewSumme(art);
        s->Rec().SSubAllowed_Nr(gaAlle);
        s->Rec().SBezeichnung(summe);
        g.Speichern();
        return g.Rec().fID;
    }
    // The menu command's list; its structure opened by Enter (after vorEnter, when given).
    void oeffneListe(const char* befehl, const std::function<void()>& vorEnter = {})
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(befehl));
        ASSERT_TRUE(b) << befehl;
        b(nullptr);
        QApplication::processEvents();
        // The command does not return its window, so the visible list is searched among all
        // widgets. Earlier lists must be closed by then, or one of them could be taken instead.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* l = qobject_cast<TfmBaseEAGliederungB*>(w); l && l->isVisible())
                liste = l;
        ASSERT_NE(liste.data(), nullptr) << befehl;
        // The tests store exactly one structure before they call this, so the first row is the
        // right one.
        ASSERT_EQ(liste->lvData->topLevelItemCount(), 1);
        liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
        // Runs between showing the list and opening the entry. This is the gap in which another
        // user could change the data.
        if (vorEnter)
            vorEnter();
        QApplication::setActiveWindow(liste->window());
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, Qt::Key_Return);
        QApplication::processEvents();
        // With such a step the opening may fail as intended, so the caller checks the outcome and
        // no editor is demanded here.
        if (vorEnter)
            return;
        // The list creates the editor as its detail window; the cast gives null when it is a
        // window of another kind.
        editor = qobject_cast<TfmEAKontozuordnungEdit2D*>(liste->detailForm());
        ASSERT_NE(editor.data(), nullptr);
        ASSERT_TRUE(editor->isVisible());
        QApplication::setActiveWindow(editor);
        QApplication::processEvents();
        // As with the editor from the main menu, the models are watched for the rest of the test.
        for (QAbstractItemModel* m : {static_cast<QAbstractItemModel*>(editor->fLinks), static_cast<QAbstractItemModel*>(editor->fGuV),
                                      static_cast<QAbstractItemModel*>(editor->fBilanz)})
            new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::Warning, m);
    }
    void taste(QWidget* w, int key)
    {
        // Activates the editor and moves the focus first, so a key reaches the given widget even
        // after another window had been in front.
        QApplication::setActiveWindow(editor);
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key));
    }

    // The main form that was registered before this fixture replaced it.
    TFormBase* vorher = nullptr;
    stammtest::StammMdiHost* host = nullptr;
    // Null as soon as the list is closed or deleted, so TearDown can delete what is left.
    QPointer<TfmBaseEAGliederungB> liste;
};

} // namespace

// Runs the same path for both kinds: one side is listed, an account is assigned, unassigned and
// assigned again, then saved. Balance sheet and P&L differ only in the table and in the widgets
// picked from it.
TEST_F(SachkontoGliederung, EachKindListsOnlyItsSideAndAnAccountDraggedOntoASumIsSavedThere)
{
    struct Fall {
        const char* befehl;
        TEAGliederungArt art;
        const char* klasse;
        const char* summe;
        double betrag;
    };
    // The amounts come from the vouchers of the set-up: 250.00 on 2990 for the balance sheet and
    // 30.25 on 7400 for the P&L.
    const Fall faelle[] = {
        {"miBWAStFinanzbuchhaltungSABilanz", gtSaBilanz, "TfmEASaBilanzEdit2D", "Umlaufvermögen", 250},
        {"miBWAStFinanzbuchhaltungSAGuV", gtSaGuV, "TfmEASaGuVEdit2D", "Raumkosten", 30.25},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.klasse);
        anlegen(f.art, QString::fromUtf8(f.summe));
        oeffneListe(f.befehl);
        if (HasFatalFailure())
            return;
        // Each kind has an editor class of its own behind the common one, and the list must have
        // opened the matching one.
        EXPECT_STREQ(editor->metaObject()->className(), f.klasse);
        EXPECT_EQ(editor->EAGliederung()->Art(), f.art);
        const bool guv = f.art == gtSaGuV;
        // The kind fixes the account class: the other side's list stays empty and cannot be chosen.
        EXPECT_TRUE((guv ? editor->rbAufwandErtrag : editor->rbAktivPassiv)->isChecked());
        EXPECT_FALSE(editor->rbAlle->isEnabled());
        EXPECT_FALSE((guv ? editor->rbAktivPassiv : editor->rbAufwandErtrag)->isEnabled());
        // The model of the other side exists in the window but has no rows, so nothing from there
        // could be dragged.
        EXPECT_EQ((guv ? editor->fBilanz : editor->fGuV)->rowCount(), 0);
        TCVirtualStringTree* eigene = guv ? editor->vtvGuV : editor->vtvBilanz;
        TEAGldBaumModell* modell = guv ? editor->fGuV : editor->fBilanz;
        // The accounts of the kind's side wait unassigned under the "Summe" group, no other.
        const int32_t konto = guv ? miete : waren;
        // The account of the other side is not merely hidden from the list; it has no line in this
        // structure at all.
        EXPECT_EQ(editor->EAGliederung()->SearchByKontoID(guv ? waren : miete), nullptr);
        TEAGliederungEx* zeile = editor->EAGliederung()->SearchByKontoID(konto);
        ASSERT_NE(zeile, nullptr);
        // Opening the editor has added the missing accounts under the first top-level line,
        // although the structure was stored without any account.
        EXPECT_EQ(zeile->Vorgaenger(), editor->EAGliederung()->Lebende().front());
        const QModelIndex i = modell->IndexVon(zeile);
        ASSERT_TRUE(i.isValid()) << texte(eigene).join(u'|').toStdString();
        EXPECT_EQ(i.siblingAtColumn(1).data().toString(), betragText(f.betrag));

        TEAGliederungEx* summe = sumLinks(QString::fromUtf8(f.summe));
        ASSERT_NE(summe, nullptr);
        ASSERT_TRUE(ziehe(modell, {zeile}, summe));
        EXPECT_EQ(zeile->Vorgaenger(), summe);
        EXPECT_FALSE(modell->IndexVon(zeile).isValid());
        // In the all-accounts list the assigned account shows "i"; "löschen" puts it back under
        // the first top-level line, where the list finds its unassigned accounts.
        taste(editor->rbAlleKontenAnzeigen, Qt::Key_Space);
        ASSERT_TRUE(editor->rbAlleKontenAnzeigen->isChecked());
        // A new index is needed, since the account was not in the list while only the unassigned
        // ones were shown.
        const QModelIndex alle = modell->IndexVon(zeile);
        ASSERT_TRUE(alle.isValid());
        EXPECT_EQ(alle.siblingAtColumn(2).data().toString(), QStringLiteral("i"));
        eigene->selectionModel()->select(alle, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        taste(eigene, Qt::Key_Delete);
        // These kinds have no separate line for the assets, so unassigning leads to the first
        // top-level line instead.
        EXPECT_EQ(zeile->Vorgaenger(), editor->EAGliederung()->Lebende().front());
        // Dragged onto the sum again and saved by F12 (every account of the side has its line,
        // so the check finds nothing): the stored structure has it there.
        taste(editor->rbNichtZugeordnete, Qt::Key_Space);
        ASSERT_TRUE(ziehe(modell, {zeile}, summe));
        // No question is announced here. One would show that the check found something it should
        // not.
        taste(editor->vtvGliederung, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull() || !editor->isVisible());
        TEAGliederungEx gespeichert;
        // Read back from the database by kind and number after the window has gone.
        ASSERT_TRUE(gespeichert.Laden(f.art, 1));
        ASSERT_NE(gespeichert.SearchByKontoID(konto), nullptr);
        EXPECT_EQ(gespeichert.SearchByKontoID(konto)->Vorgaenger()->BezeichnungEff(), QString::fromUtf8(f.summe));
        if (editor)
            delete editor.data();
        // The list is deleted within the loop, because the next case searches for a visible list
        // and must find its own.
        delete liste.data();
    }
}

// The list still shows an entry whose rows have been deleted. Opening it must lead to a message
// and a refreshed list, not to an editor on an empty structure.
TEST_F(SachkontoGliederung, AStructureGoneBeforeItOpensIsSaidAndTheListRefreshed)
{
    const int32_t id = anlegen(gtSaGuV, QStringLiteral("Raumkosten"));
    oeffneListe("miBWAStFinanzbuchhaltungSAGuV", [&] {
        // Another workstation removes the structure after the list has shown it.
        // Its lines go deepest first, then the root.
        std::vector<std::pair<QString, int32_t>> zeilen;
        TEAGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        // The IDs are collected first and the rows removed afterwards, so the pass through the
        // table is not disturbed by its own deletions.
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fID == id || z.fRoot_ID == id)
                zeilen.emplace_back(z.LLinearSort(), z.fID);
        // The sort path grows with the depth of a line, so ordering by its length, longest first,
        // gives children before their parents and the root last.
        std::sort(zeilen.begin(), zeilen.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& [pfad, zid] : zeilen) {
            // Each row is read again by its ID into a record of its own, because it has to be the
            // current record before it can be removed.
            TEAGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyID(zid);
            g.GetPB()->Curr();
            ASSERT_EQ(g.GetPB()->status(), 0);
            g.GetPB()->Remove();
        }
        // Proves that the structure is gone before Enter is pressed. The assertions in here leave
        // only this function, so the test asks for fatal failures after the call.
        ASSERT_FALSE(TEAGliederungEx().LadenID(id));
        ui.services.ExpectMessage(QStringLiteral("\"EAGliederung\" existiert nicht mehr oder wurde geändert!\r\nDie Übersicht wird aktualisiert."), mrOk);
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ui.services.Pending(), 0);
    // The refreshed list no longer has the only entry it showed.
    EXPECT_EQ(liste->lvData->topLevelItemCount(), 0);
    auto* d = qobject_cast<TfmEAKontozuordnungEdit2D*>(liste->detailForm());
    // Both are accepted: no detail window at all, or one that was created but never shown.
    EXPECT_TRUE(!d || !d->isVisible());
}

namespace {

// The form layouts of the client whose first line names that structure.
std::vector<int32_t> layoutsFuer(int32_t gliederungID)
{
    // Goes through all roots of the client and returns the numbers of the layouts found, so an
    // empty result means that none was created for the structure.
    std::vector<int32_t> r;
    for (const TEAGliederungEx::TRootInfo& i : TEAGliederungEx::AlleRoots()) {
        if (i.art != gtAuswertung)
            continue;
        TEAGliederungEx l;
        // Set before loading, so that the layout is read as it is stored and not adjusted first.
        l.NoSyncAfterLoad = true;
        // The ID alone is not enough. The line must also say that it refers to a ledger-account
        // P&L, and a layout without lines is skipped before its first line is used.
        if (l.LadenID(i.id) && !l.Lebende().empty() && l.Lebende().front()->Rec().fExtEAGliederung_ID == gliederungID
            && l.Lebende().front()->Rec().LExtDatenArt_Nr() == eaaSaGuV)
            r.push_back(i.nummer);
    }
    return r;
}

} // namespace

// For each kind the template dialog is first cancelled and then answered with "Kein Vorbild". A
// new P&L additionally asks for a form layout, once declined and once accepted.
TEST_F(SachkontoGliederung, ANewStructureStartsFromTheTemplateDialogAndANewPAndLTakesAFormLayoutWhenWanted)
{
    struct Fall {
        const char* befehl;
        TEAGliederungArt art;
        const char* name;
        int antwort; // to the form-layout question; 0: none asked
    };
    // The P&L comes twice on purpose. The second one meets an existing structure, so it gets
    // number 2 and shows that the declined layout of the first was not created late.
    const Fall faelle[] = {
        {"miBWAStFinanzbuchhaltungSABilanz", gtSaBilanz, "Sachkontogliederung Bilanz", 0},
        {"miBWAStFinanzbuchhaltungSAGuV", gtSaGuV, "Sachkontogliederung G.u.V.", mrNo},
        {"miBWAStFinanzbuchhaltungSAGuV", gtSaGuV, "Sachkontogliederung G.u.V.", mrYes},
    };
    QHash<int, int> nummern;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Counts the structures per kind: a missing entry starts at 0, so the cases get 1 for the
        // balance sheet and then 1 and 2 for the P&L.
        const int nummer = ++nummern[f.art];
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(f.befehl));
        ASSERT_TRUE(b);
        b(nullptr);
        QApplication::processEvents();
        // The kind is compared as well, so that a list of the other kind is not taken by mistake.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* l = qobject_cast<TfmBaseEAGliederungB*>(w); l && l->isVisible() && l->Art() == f.art)
                liste = l;
        ASSERT_NE(liste.data(), nullptr);
        const int vorher = liste->lvData->topLevelItemCount();
        // Ins in the list, used for both answers. The check at its end shows that the template
        // dialog really appeared.
        const auto einfuegen = [&] {
            QApplication::setActiveWindow(liste->window());
            liste->lvData->setFocus();
            QTest::keyClick(liste->lvData, Qt::Key_Insert);
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0);
        };
        // The template dialog cancelled: no window, nothing stored.
        ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* d) { static_cast<TfmEAGldSyncAuswahl*>(d)->nbCancel->click(); });
        einfuegen();
        auto* d = qobject_cast<TfmEAKontozuordnungEdit2D*>(liste->detailForm());
        EXPECT_TRUE(!d || !d->isVisible());
        // Looks under the number the structure would have received, since cancelling must not use
        // it up.
        EXPECT_FALSE(TEAGliederungEx().Laden(f.art, nummer));

        // "Kein Vorbild": the structure of the kind's name with the side's accounts unassigned.
        ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* d) { static_cast<TfmEAGldSyncAuswahl*>(d)->nbKeinVorbild->click(); });
        einfuegen();
        editor = qobject_cast<TfmEAKontozuordnungEdit2D*>(liste->detailForm());
        ASSERT_NE(editor.data(), nullptr);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->windowTitle(), f.art == gtSaGuV ? QStringLiteral("Sachkontogliederung GuV - Neu") : QStringLiteral("Sachkontogliederung Bilanz - Neu"));
        EXPECT_EQ(editor->EAGliederung()->BezeichnungEff(), QString::fromUtf8(f.name));
        EXPECT_EQ(editor->EAGliederung()->Art(), f.art);
        // The account that belongs to this kind's side; the account of the other side must be
        // missing, as in a structure that was opened from the list.
        const int32_t eigenes = f.art == gtSaGuV ? miete : waren;
        ASSERT_NE(editor->EAGliederung()->SearchByKontoID(eigenes), nullptr);
        EXPECT_EQ(editor->EAGliederung()->SearchByKontoID(f.art == gtSaGuV ? waren : miete), nullptr);
        QApplication::processEvents();
        // Saved by F12: a new P&L asks for its form layout.
        if (f.antwort) {
            // Asked after saving, so it is registered before F12. The confirmation is expected
            // only after Yes, and the layout's number in it is 1 because none exists yet.
            ui.services.ExpectMessage(QStringLiteral("Für die Auswertung dieser Gliederung ist ein Formularlayout notwendig.\r\nSoll dieses jetzt "
                                                     "automatisch angelegt werden?"),
                                      f.antwort);
            if (f.antwort == mrYes)
                ui.services.ExpectMessage(QStringLiteral("Formularlayout 1 wurde angelegt."), mrOk);
        }
        taste(editor->vtvGliederung, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(editor.isNull() || !editor->isVisible());
        TEAGliederungEx gespeichert;
        ASSERT_TRUE(gespeichert.Laden(f.art, nummer)) << "the next free number of the kind";
        EXPECT_EQ(gespeichert.BezeichnungEff(), QString::fromUtf8(f.name));
        EXPECT_NE(gespeichert.SearchByKontoID(eigenes), nullptr);
        // The first P&L has no layout after No. The second has layout 1 after Yes, and the search
        // by its ID keeps the two apart.
        EXPECT_EQ(layoutsFuer(gespeichert.Rec().fID), f.antwort == mrYes ? std::vector<int32_t> {1} : std::vector<int32_t> {});
        // The list takes up the new structure without being opened again.
        EXPECT_EQ(liste->lvData->topLevelItemCount(), vorher + 1);
        // Editor and list go before the next case, which opens a list of its own and counts its
        // rows afresh.
        if (editor)
            delete editor.data();
        delete liste.data();
    }
}

// A sum deleted in a structure that other clients follow as template is kept in the group of
// deleted lines, out of sight, so that the clients drop it too; elsewhere it is gone.
TEST_F(Kontozuordnung, DeletingASumOfATemplateKeepsItAmongTheDeletedLines)
{
    QTemporaryDir tmp;
    const QString vorherUSR = ProgImportOrdnerUSR;
    ProgImportOrdnerUSR = tmp.path() + u'/';
    // Restores the folder however the test ends, also when an assertion returns early. Declared
    // after the temporary folder, it runs before that folder is removed.
    const auto zurueck = qScopeGuard([&] { ProgImportOrdnerUSR = vorherUSR; });
    oeffneEditor();
    if (HasFatalFailure())
        return;
    // The group exists from the start, even though nothing has been deleted yet.
    ASSERT_NE(editor->EAGliederung()->GeloeschteGruppe(), nullptr);
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    const auto neueSumme = [&] { return neueSummeUnter(vorraete); };
    const auto loeschen = [&](TEAGliederungEx* z) {
        QApplication::setActiveWindow(editor);
        editor->Markieren(editor->vtvGliederung, z);
        editor->vtvGliederung->setFocus();
        QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    };
    // Not a template: the sum is gone.
    TEAGliederungEx* weg = neueSumme();
    ASSERT_NE(weg, nullptr);
    loeschen(weg);
    // The same key on the same kind of sum, but before the structure is a template: this is the
    // comparison for the second half.
    EXPECT_FALSE(weg->Lebt());

    ui.services.ExpectMessage(QStringLiteral("Soll dieser Mandant als Vorbild (Kanzleistandard) für andere Mandanten dienen?"), mrYes);
    ui.services.ExpectMessage(kMitBefunden, mrYes);
    QTest::mouseClick(editor->nbExport, Qt::LeftButton);
    // What deleting does from here on depends on this state, so the test stops if the structure
    // has not become a template.
    ASSERT_EQ(editor->nbExport->text(), QStringLiteral("ist Vorbild"));
    TEAGliederungEx* neu = neueSumme();
    ASSERT_NE(neu, nullptr);
    // The GUID is kept because the structure loaded later consists of other objects; it is the way
    // to recognise the line there.
    const QString guid = neu->MyGUID();
    // A name that occurs nowhere else, so that searching the displayed texts gives a clear answer.
    neu->Rec().SBezeichnung(QStringLiteral("Eigene Vorräte"));
    loeschen(neu);
    // The line is still alive but has moved into the group of deleted lines, where it can be told
    // from an ordinary sum by IstInGeloeschte().
    ASSERT_TRUE(neu->Lebt());
    EXPECT_TRUE(neu->IstInGeloeschte());
    EXPECT_FALSE(editor->fLinks->IndexVon(neu).isValid()) << "the deleted lines are never shown";
    EXPECT_FALSE(texte(editor->vtvGliederung).contains(QStringLiteral("Eigene Vorräte")));
    // Saved, it stays among the deleted lines.
    ui.services.ExpectMessage(kMitBefunden, mrYes);
    QTest::mouseClick(editor->nbSave, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    // A search by GUID also reaches the group of deleted lines, which the views leave out.
    TEAGliederungEx* gespeichert = basis.SearchByGUID(guid);
    ASSERT_NE(gespeichert, nullptr);
    EXPECT_TRUE(gespeichert->IstInGeloeschte());
    // The editor is closed while the template folder is still the temporary one; the guard changes
    // it back only afterwards.
    delete editor.data();
}

// A "davon" sum stays one while the sum it is part of stands above it; dragged out from under
// that sum it loses the link and is an ordinary sum again.
TEST_F(SachkontoGliederung, ADavonSumDraggedOutFromUnderItsSumLosesTheLink)
{
    {
        TEAGliederungEx g;
        // Stored first and loaded again by its ID, so the sum already has an ID of its own that
        // the "davon" link can name.
        ASSERT_TRUE(g.LadenID(anlegen(gtSaBilanz, QStringLiteral("Umlaufvermögen"))));
        TEAGliederungEx* umlauf = zeileNamens(&g, QStringLiteral("Umlaufvermögen"));
        ASSERT_NE(umlauf, nullptr);
        umlauf->Rec().fIstEnduser = true;
        const auto summe = [](TEAGliederungEx* p, const char* name) {
            auto* s = new TEAGliederungEx(p);
            s->InitAsNewSumme(gtSaBilanz);
            s->Rec().SSubAllowed_Nr(gaAlle);
            s->Rec().fIstEnduser = true;
            s->Rec().SBezeichnung(QString::fromUtf8(name));
            return s;
        };
        // Below "Umlaufvermögen" stand the "davon" sum and "Forderungen"; "Anlagevermögen" stands
        // beside it. That gives one target inside the linked sum and one outside.
        TEAGliederungEx* davon = summe(umlauf, "davon Vorräte");
        summe(umlauf, "Forderungen");
        summe(umlauf->Vorgaenger(), "Anlagevermögen");
        // The link is the ID of the sum this one is part of; 0 means an ordinary sum.
        davon->Rec().fDavonVonGld_ID = umlauf->Rec().fID;
        g.Speichern();
    }
    oeffneListe("miBWAStFinanzbuchhaltungSABilanz");
    if (HasFatalFailure())
        return;
    TEAGliederungEx* umlauf = sumLinks(QStringLiteral("Umlaufvermögen"));
    TEAGliederungEx* davon = sumLinks(QStringLiteral("davon Vorräte"));
    TEAGliederungEx* forderungen = sumLinks(QStringLiteral("Forderungen"));
    TEAGliederungEx* anlage = sumLinks(QStringLiteral("Anlagevermögen"));
    ASSERT_TRUE(umlauf && davon && forderungen && anlage);
    ASSERT_EQ(davon->Rec().fDavonVonGld_ID, umlauf->Rec().fID);
    // Still below its sum, one level deeper: the link holds.
    ASSERT_TRUE(ziehe(editor->fLinks, {davon}, forderungen));
    EXPECT_EQ(davon->Vorgaenger(), forderungen);
    // What counts is that the linked sum is somewhere above, not that it is the direct parent.
    EXPECT_EQ(davon->Rec().fDavonVonGld_ID, umlauf->Rec().fID);
    // A "davon" sum has a fixed format level that does not depend on its depth, so it is the same
    // after moving one level down.
    EXPECT_EQ(davon->DesignFormatLevel(), 98);
    // Beside its sum no longer: it is an ordinary sum of its new place.
    ASSERT_TRUE(ziehe(editor->fLinks, {davon}, anlage));
    EXPECT_EQ(davon->Vorgaenger(), anlage);
    EXPECT_EQ(davon->Rec().fDavonVonGld_ID, 0);
    // Without the link the level follows the place again, one more than that of the new parent.
    EXPECT_EQ(davon->DesignFormatLevel(), anlage->DesignFormatLevel() + 1);
}

// A sum with a replacement partner ends with the node "* Ersatzgegliederte Konten": the partner's
// accounts whose balance belongs on this side, with their total; a double-click on it goes to the
// partner, a new sum stands before it and none can be made on it.
TEST_F(Kontozuordnung, ASumWithAReplacementPartnerShowsThePartnersAccountsOfItsSide)
{
    oeffneEditor();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kassenSumme = sumLinks(kKasse);
    ASSERT_NE(kassenSumme, nullptr);
    TEAGliederungEx* passivOben = gruppe(gaPassiv);
    ASSERT_NE(passivOben, nullptr);
    TEAGliederungEx* passiv = ersteSumme(passivOben);
    ASSERT_NE(passiv, nullptr);
    // Proves that the node depends on the link, which is not set yet at this point.
    EXPECT_FALSE(editor->fLinks->ErsatzIndexVon(kassenSumme).isValid()) << "no partner, no node";
    // The goods account (250.00 on the debit side) below a liabilities sum linked to the cash sum.
    TEAGliederungEx* warenZeile = editor->EAGliederung()->SearchByKontoID(waren);
    // A debit account below a liabilities sum has its balance on the wrong side for that sum, and
    // this is what makes it appear at the partner.
    ASSERT_TRUE(ziehe(editor->fBilanz, {warenZeile}, passiv));
    passiv->Rec().fAlternativGld_ID = kassenSumme->Rec().fID;
    // The link was written straight into the line and not through the settings dialog, so the
    // editor has to be told to work it into the tree.
    editor->QuickRefresh();
    ASSERT_EQ(passiv->Ersatzgliederung(), kassenSumme);

    // Below the cash sum: the liabilities' account with a debit balance is reported there.
    const QModelIndex beiKasse = editor->fLinks->ErsatzIndexVon(kassenSumme);
    ASSERT_TRUE(beiKasse.isValid());
    EXPECT_EQ(beiKasse.row(), editor->fLinks->rowCount(beiKasse.parent()) - 1) << "the last child";
    // The text ends with the numbers of the accounts concerned; here it is the goods account
    // alone.
    EXPECT_EQ(beiKasse.data().toString(), QStringLiteral("* Ersatzgegliederte Konten 2990"));
    EXPECT_EQ(beiKasse.siblingAtColumn(1).data().toString(), betragText(250));
    // The accounts are named in the node's text and do not appear as lines below it. They could
    // otherwise be dragged from two places.
    EXPECT_EQ(editor->fLinks->rowCount(beiKasse), 0);
    // The node is no line of the structure, so it can neither be moved nor renamed.
    EXPECT_FALSE(editor->fLinks->flags(beiKasse) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(editor->fLinks->flags(beiKasse) & Qt::ItemIsEditable);
    // Below the liabilities sum: the cash sum's accounts all have debit balances, none belongs there.
    const QModelIndex beiPassiv = editor->fLinks->ErsatzIndexVon(passiv);
    // The node is there on both partners even when it has nothing to report; it then has no
    // numbers and the value 0.
    ASSERT_TRUE(beiPassiv.isValid());
    EXPECT_EQ(beiPassiv.data().toString(), QStringLiteral("* Ersatzgegliederte Konten"));
    EXPECT_EQ(beiPassiv.siblingAtColumn(1).data().toString(), betragText(0));
    // The goods account's value on the liabilities side is negative: in brackets, in red.
    const QModelIndex ware = editor->fLinks->IndexVon(warenZeile).siblingAtColumn(1);
    // The brackets are put around a text that keeps its minus sign, so the value is marked as
    // negative twice and coloured in addition.
    EXPECT_EQ(ware.data().toString(), u'(' + betragText(-250) + u')');
    EXPECT_EQ(ware.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // The top-level lines never show the node.
    EXPECT_FALSE(editor->fLinks->ErsatzIndexVon(passivOben).isValid());

    // A double-click on the node goes to the partner.
    QApplication::setActiveWindow(editor);
    editor->vtvGliederung->setFocus();
    editor->Markieren(editor->vtvGliederung, kassenSumme);
    // The node is a child of the cash sum and has a place on the screen only when that sum is
    // open; the scrolling then brings it into the viewport for the clicks.
    editor->vtvGliederung->expand(editor->fLinks->IndexVon(kassenSumme));
    editor->vtvGliederung->scrollTo(editor->fLinks->ErsatzIndexVon(kassenSumme));
    const QRect r = editor->vtvGliederung->visualRect(editor->fLinks->ErsatzIndexVon(kassenSumme));
    QTest::mouseClick(editor->vtvGliederung->viewport(), Qt::LeftButton, {}, r.center());
    // The single click must have hit the node itself. A click on a neighbouring account would make
    // the double-click test something else.
    ASSERT_TRUE(editor->fLinks->IstErsatz(editor->vtvGliederung->currentIndex()));
    QTest::mouseDClick(editor->vtvGliederung->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(editor->Markierte(editor->vtvGliederung), (std::vector<TEAGliederungEx*> {passiv}));

    // No sum can be made on the node; one made on its sum stands before it.
    const QModelIndex knoten = editor->fLinks->ErsatzIndexVon(kassenSumme);
    // The node has no line object that could be marked, so it is selected by its index.
    editor->vtvGliederung->selectionModel()->setCurrentIndex(knoten, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui.services.ExpectMessage(QStringLiteral("Hier kann keine Summe angelegt werden!"), mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The settings of the node are those of its sum, with the partner.
    editor->vtvGliederung->selectionModel()->setCurrentIndex(editor->fLinks->ErsatzIndexVon(kassenSumme),
                                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The node stands for its sum: the dialog shows the cash sum's name and the partner. It is
    // left with Esc so that nothing is stored.
    ui.services.ExpectModal(QStringLiteral("fmEAGliederungE1CodeD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmEAGliederungE1CodeD*>(f);
        EXPECT_EQ(d->edBezeichnung->text(), kKasse);
        EXPECT_EQ(d->edErsatzgliederung->text(), passiv->BezeichnungEff());
        QApplication::setActiveWindow(d);
        d->edE1Code->setFocus();
        QTest::keyClick(d->edE1Code, Qt::Key_Escape);
    });
    QTest::keyClick(editor->vtvGliederung, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    QApplication::setActiveWindow(editor);
    editor->Markieren(editor->vtvGliederung, kassenSumme);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The index is fetched again because inserting a line above the node has moved its row.
    const QModelIndex danach = editor->fLinks->ErsatzIndexVon(kassenSumme);
    ASSERT_TRUE(danach.isValid());
    EXPECT_EQ(danach.row(), editor->fLinks->rowCount(danach.parent()) - 1);
    int neu = -1;
    // Looks only at the rows before the node, so a new sum placed behind it would not be found and
    // neu would stay at -1.
    for (int i = 0; i < danach.row(); ++i)
        if (editor->fLinks->index(i, 0, danach.parent()).data().toString() == QStringLiteral("Neu"))
            neu = i;
    EXPECT_GE(neu, 0);
}

// The pixels of a node's first cell in the tree as the window paints it that are close to a colour.
static int pixelNahe(QTreeView* v, const QModelIndex& i, const QColor& farbe)
{
    // Scrolling and the pending events come before the picture is taken, so the row is in view and
    // painted in its present state.
    v->scrollTo(i);
    QApplication::processEvents();
    const QImage bild = v->viewport()->grab().toImage();
    // The row's rectangle is cut to the picture, so that no pixel outside it is read. A row that
    // is not in view gives an empty rectangle and 0.
    const QRect r = v->visualRect(i) & bild.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            // Letters are smoothed at their edges, so each channel may be up to 59 away. For cyan
            // (0, 255, 255) a pixel (40, 230, 240) counts, while (70, 255, 255) does not.
            if (std::abs(c.red() - farbe.red()) < 60 && std::abs(c.green() - farbe.green()) < 60 && std::abs(c.blue() - farbe.blue()) < 60)
                ++n;
        }
    return n;
}

// A sum the user made is written in cyan while it is selected and in green otherwise; the
// program's own sums keep the view's colours.
TEST_F(Kontozuordnung, AUserSumIsCyanWhenSelectedAndGreenOtherwise)
{
    // Colours are compared in the painted window, because the colour of a selected row is decided
    // while painting and cannot be read from the model.
    oeffneEditor();
    if (HasFatalFailure())
        return;
    editor->resize(1000, 700);
    TEAGliederungEx* vorraete = sumLinks(kVorraete);
    ASSERT_NE(vorraete, nullptr);
    TEAGliederungEx* neu = neueSummeUnter(vorraete);
    ASSERT_NE(neu, nullptr);
    // One sum of each origin: the flag is what separates the user's sum from the program's.
    ASSERT_TRUE(neu->Rec().fIstEnduser);
    ASSERT_FALSE(vorraete->Rec().fIstEnduser);
    // Both indexes are taken after the new sum was inserted. Afterwards only the selection
    // changes, so they stay good.
    const QModelIndex neuIndex = editor->fLinks->IndexVon(neu);
    const QModelIndex vorraeteIndex = editor->fLinks->IndexVon(vorraete);
    const QColor cyan(0, 255, 255);

    editor->Markieren(editor->vtvGliederung, neu);
    editor->vtvGliederung->setFocus();
    ASSERT_TRUE(editor->vtvGliederung->selectionModel()->isSelected(neuIndex));
    EXPECT_GT(pixelNahe(editor->vtvGliederung, neuIndex, cyan), 0) << "selected: cyan";
    // The model gives green even while the line is selected; the cyan above comes from the
    // painting of the selection.
    EXPECT_EQ(neuIndex.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));

    // Another line selected: the user sum is green, the selected program sum shows no cyan.
    editor->Markieren(editor->vtvGliederung, vorraete);
    ASSERT_FALSE(editor->vtvGliederung->selectionModel()->isSelected(neuIndex));
    // Dark green (0, 128, 0) is more than 60 away from cyan in two channels, so green letters
    // cannot be counted as cyan.
    EXPECT_EQ(pixelNahe(editor->vtvGliederung, neuIndex, cyan), 0);
    EXPECT_GT(pixelNahe(editor->vtvGliederung, neuIndex, QColor(Qt::darkGreen)), 0) << "not selected: green";
    // The program's sum is selected now. Without this check, cyan for every selected row would go
    // unnoticed.
    EXPECT_EQ(pixelNahe(editor->vtvGliederung, vorraeteIndex, cyan), 0);
}
