// The formula collection and the form layouts as the user meets them from the menu: the lists of
// their structures, the editor's tree with the values of the current year, new, renamed and
// deleted lines, the formulas written with matchcodes and stored with identifiers, the line
// panel of a form layout (data kinds, references, levels, row format, permissions) and what is
// written when the structure is saved.

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/bwa/EAGldAuswVorbild.h"
#include "app/bwa/FEAFormelEditD.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/bwa/FEAGldAuswertungD.h"

#include "app/evaluation/EAFormatMgr.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/evaluation/tests/FormatSaetze.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/tests/StammFenster.h"
#include "app/program/Programm.h"
#include "app/services/AfterTransaction.h"
#include "app/structureeditors/FEAFormatierungD.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structureeditors/FRichTextEditor.h"
#include "app/structures/EAFormatVerweis.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/FEAGldAuswahl.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/tests/GezeigteAuswahlZeilen.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/controls/CCtrlsListView.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/controls/CCtrlsRich.h"
#include "base/controls/RtfIO.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QTextDocument>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

using stammtest::StammFenster;

// A line below parent with description, matchcode, formula and data kind.
TEAGliederungEx* zeile(TEAGliederungEx* parent, const char* bez, const char* matchcode = "", const char* formel = "",
                       TEAGliederungExtArt art = eaaFormel)
{
    // The constructor hangs the new line below parent, so the returned pointer is for setting
    // further fields and the callers here never delete it. Passing a null parent is not possible,
    // since the next line asks it for its root.
    auto* z = new TEAGliederungEx(parent);
    // The kind comes from the root of the tree, which lets the same helper build lines of the
    // formula collection, of a P&L structure and of a form layout.
    z->InitAsNewSumme(parent->Root()->Art());
    z->Rec().SBezeichnung(QString::fromUtf8(bez));
    z->Rec().SMatchcode(QString::fromLatin1(matchcode));
    z->Rec().SExtDatenArt_Nr(art);
    // The formula goes into the line as raw text. It skips the formula editor, which would replace
    // matchcodes by identifiers, so a formula given here stays exactly as written until a test
    // edits it.
    z->Formel = QString::fromUtf8(formel);
    return z;
}

// Expected amounts run through a formatter with two decimals instead of being spelled out, so no
// test writes the separators itself. betrag(1234.5) is what a line with "= 1000 + 234.5" has to
// show.
QString betrag(double v) { return FormatFloat(QStringLiteral("#,##0.00"), Extended(v)); }

// The living children of a line by description (the group of deleted lines left out).
QStringList kinder(TEAGliederungEx* z)
{
    QStringList t;
    // Direct children only, in the order of the tree. The group of deleted lines is passed over
    // because its presence would otherwise change each expected list once a test has deleted
    // something.
    for (TEAGliederungEx* k : z->Lebende())
        if (k->Rec().fPosIndex != kGeloeschtePosIndex)
            t << k->BezeichnungEff();
    return t;
}

// Depth-first search that tests a child before descending into it and returns the first match, or
// nullptr. The root itself is not compared, and unlike kinder() the group of deleted lines is not
// left out. With equal descriptions the earlier line in the tree wins, so the lines built for
// these tests carry distinct names within one structure.
TEAGliederungEx* finde(TEAGliederungEx* root, const QString& bez)
{
    for (TEAGliederungEx* k : root->Lebende()) {
        if (k->BezeichnungEff() == bez)
            return k;
        if (TEAGliederungEx* f = finde(k, bez))
            return f;
    }
    return nullptr;
}

// Base of both groups of tests in this file. SetUp stores the basis, sammlung() adds the formula
// collection, oeffnen() brings a structure into the editor through its menu command, and
// gespeichert() reads the stored state for comparison. Windows that answer modally are announced
// before the click that opens them.
class FormelEditor : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // Every structure but the basis needs the basis.
        TEAGliederungEx basis;
        basis.InitAsNewSumme(gtBasis);
        basis.Rec().SBezeichnung(QStringLiteral("Basis"));
        // The position of a root is the number it is loaded by: sammlung() and several tests fetch
        // this structure again with Laden(gtBasis, 1).
        basis.Rec().fPosIndex = 1;
        basis.NoSyncAfterLoad = true;
        basis.Speichern();
    }
    void TearDown() override
    {
        // Editors a test left open, for example after a failed assertion, are deleted before the
        // base class takes down its part. The cast leaves windows of other classes alone.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfmEAFormelEditD*>(w))
                delete d;
        StammFenster::TearDown();
    }

    // The formula collection: one group of the user's with its lines; the reserved groups are
    // the copies of the basis and its companions the load puts first (a basis sum among them).
    void sammlung()
    {
        {
            // The basis gets a sum before the collection exists, so that the load of the
            // collection has a basis line to copy. Tests look this copy up as "Reserviert" and
            // check that it cannot be changed.
            TEAGliederungEx basis;
            basis.NoSyncAfterLoad = true;
            // A fatal assertion leaves just sammlung(), not the test that called it. If the basis
            // cannot be loaded, the test goes on without a collection and fails again where it
            // opens the list.
            ASSERT_TRUE(basis.Laden(gtBasis, 1));
            zeile(&basis, "Reserviert", "RESERVIERT");
            basis.Speichern();
        }
        TEAGliederungEx s;
        s.InitAsNewSumme(gtFormeln);
        s.Rec().SBezeichnung(QStringLiteral("Formelsammlung"));
        s.Rec().fPosIndex = 1;
        TEAGliederungEx* eigene = zeile(&s, "Eigene");
        eigene->Rec().fPosIndex = 20;
        // The three formulas give three kinds of result: the number 1234.5, the text "Hallo", and
        // a failure, because the third divides 1 by that text. Their order counts, since a formula
        // may name only lines computed before its own: "Kaputt" has to stand behind "Gruss".
        zeile(eigene, "Umsatz", "UMSATZ", "= 1000 + 234.5");
        zeile(eigene, "Gruss", "GRUSS", "= \"Hallo\"");
        zeile(eigene, "Kaputt", "KAPUTT", "= 1 / Gruss");
        // A sum without formula whose children have none either, so the three of them show 0.
        // Tests delete it to see its children move up, expand it for the clipboard and use its
        // parts as drag sources.
        TEAGliederungEx* summe = zeile(eigene, "Summe", "SUMME");
        zeile(summe, "Teil A", "TEIL_A");
        zeile(summe, "Teil B", "TEIL_B");
        s.Speichern();
        // This is the form in which a stored formula names the line: its GUID turned into an
        // identifier. Tests compare formulas typed with the matchcode UMSATZ against it.
        umsatzID = EAGldGUIDIdentifier(finde(&s, QStringLiteral("Umsatz"))->MyGUID());
    }
    // Reads the structure into a new object, so assertions see what was written and not the tree
    // of an open editor. A failed load is reported but still returns an object; callers that
    // search it then get nullptr from finde().
    static std::unique_ptr<TEAGliederungEx> gespeichert(TEAGliederungArt art, int32_t code)
    {
        auto g = std::make_unique<TEAGliederungEx>();
        g->NoSyncAfterLoad = true;
        EXPECT_TRUE(g->Laden(art, code));
        return g;
    }
    // Opens the structure in row `row` of the command's list in the editor.
    TfmEAFormelEditD* oeffnen(const char* befehl, int row = 0)
    {
        // The list is opened by the name of the menu command, as the user would reach it. If no
        // list comes up the result is nullptr, which the calling tests check before they touch the
        // editor.
        auto* b = Befehl<TFormCustomBrowse>(befehl);
        if (!b)
            return nullptr;
        // Kept for tests that go back to the list after the editor is open, to read its title,
        // delete a row or open another structure in the same window.
        liste = b;
        // Rows count from 0 in the list's order by number: with layouts 7 and 9 stored, row 0 is
        // layout 7 and row 1 is layout 9.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(row));
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmEAFormelEditD>(b);
        QApplication::processEvents();
        return d;
    }
    // The expression editor that opens next: the text typed over its own, then F12.
    void imEditor(const QString& text, const QString& matchcode = QString())
    {
        // The handler runs later, when the click made after this call opens the formula editor. By
        // then imEditor() has returned, so both texts are captured by value; references would
        // point to parameters that no longer exist.
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [text, matchcode](TFormBase* form) {
            auto* e = static_cast<TfmEAGldExprEd*>(form);
            e->show();
            QApplication::setActiveWindow(e);
            QApplication::processEvents();
            // A null string, the default, means that the matchcode is left as it stands. The test
            // is isNull() and not isEmpty(), so a caller has to omit the argument rather than pass
            // "".
            if (!matchcode.isNull()) {
                e->edMatchcode->setFocus();
                QTest::keyClick(e->edMatchcode, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(e->edMatchcode, matchcode);
            }
            e->meExpression->setFocus();
            // Selecting the whole text first makes the typed formula replace the old one. Without
            // it the new text would be inserted at the cursor.
            QTest::keyClick(e->meExpression, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e->meExpression, text);
            QTest::keyClick(e->meExpression, Qt::Key_F12);
        });
    }
    // The lines the page "Formeln" of the formula editor shows for the marked line (only those
    // named in nur), as GezeigteAuswahlZeilen gives them; the editor is left with Abbrechen.
    QStringList formelSeite(TfmEAFormelEditD* d, TEAGliederungEx* z, const QStringList& nur)
    {
        // The button works on the marked line, so marking comes before the click. The handler may
        // capture by reference here, in contrast to imEditor(), because the click returns after
        // the modal editor has closed and the locals are still in place.
        d->Markieren(z);
        QStringList gezeigt;
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* form) {
            auto* e = static_cast<TfmEAGldExprEd*>(form);
            e->show();
            QApplication::setActiveWindow(e);
            QApplication::processEvents();
            gezeigt = GezeigteAuswahlZeilen(*e->fmFormeln, nur);
            // Leaving by the cancel button keeps the line's formula untouched, which lets a test
            // look at the page for several lines one after the other in the same editor.
            e->btAbbrechen->click();
        });
        klick(d->nbFormel);
        // Shows that the formula editor really opened. An empty result is a legitimate
        // expectation, as for the line "Umsatz", and without this check it would also pass if the
        // click had done nothing.
        EXPECT_EQ(ui.services.Pending(), 0);
        return gezeigt;
    }
    // "Vorbild" on the first layout of the list: the editor on a model copy.
    TfmEAFormelEditD* modellOeffnen()
    {
        // Goes through the list's own button instead of the Return key. Other than oeffnen() it
        // does not set liste, so a test that needs the list afterwards must not rely on that
        // member.
        auto* b = Befehl<TFormCustomBrowse>("miBWASammFormulargestaltungFormularlayout");
        if (!b)
            return nullptr;
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        klick(b->nbVorbild);
        auto* d = Detail<TfmEAFormelEditD>(b);
        QApplication::processEvents();
        return d;
    }
    // Presses Space on the button through the same helper that sends the other keys, rather than
    // calling click() on it. The button is thus operated the way a keyboard user does it.
    static void klick(QAbstractButton* b) { Taste(b, Qt::Key_Space); }
    // Searches the tree the editor holds, with its unsaved changes; gespeichert() is the
    // counterpart for the stored tree. The result is nullptr if the description does not occur.
    static TEAGliederungEx* linie(TfmEAFormelEditD* d, const char* bez) { return finde(d->EAGliederung(), QString::fromUtf8(bez)); }

    // Null until oeffnen() has found its list.
    TFormCustomBrowse* liste = nullptr;
    // Empty until sammlung() has stored the collection.
    QString umsatzID;
};

// One long session in a single window. The values are read first, then come the refused changes,
// then a deletion and a drag that do take effect, and at the end F12 and a look at the stored
// tree. Later steps build on earlier ones: "Teil A" can be dragged as a child of "Eigene" because
// "Summe" was deleted before.
TEST_F(FormelEditor, TheFormulaCollectionShowsItsValuesAndKeepsItsGroups)
{
    sammlung();
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Formelsammlungen"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Formelsammlung"));
    EXPECT_FALSE(d->gbDatenart->isVisible()) << "a formula collection has no data kinds";
    // The value of every line: a number, a text, a formula that fails, a line without formula.
    EXPECT_EQ(d->BetragText(linie(d, "Umsatz")), betrag(1234.5));
    EXPECT_EQ(d->BetragText(linie(d, "Gruss")), QStringLiteral("Hallo"));
    EXPECT_EQ(d->BetragText(linie(d, "Kaputt")), QStringLiteral("-"));
    EXPECT_EQ(d->BetragText(linie(d, "Teil A")), betrag(0));
    // The root carries no amount, which is shown as an empty text and not as 0 like the sums
    // without formula.
    EXPECT_EQ(d->BetragText(d->EAGliederung()), QString());
    // The model gives the index of a line's first column; the matchcode stands in column 1 and the
    // value in column 2. Reading the model in addition to BetragText() checks what the tree
    // displays.
    const QModelIndex i = d->fModell->IndexVon(linie(d, "Umsatz"));
    EXPECT_EQ(d->fModell->data(i.siblingAtColumn(1), Qt::DisplayRole).toString(), QStringLiteral("UMSATZ"));
    EXPECT_EQ(d->fModell->data(i.siblingAtColumn(2), Qt::DisplayRole).toString(), betrag(1234.5));
    // The cost-accounting balances compute every line afresh.
    klick(d->rbKoresalden);
    EXPECT_TRUE(d->rbKoresalden->isChecked());
    // The formulas of these lines are constants, so the change of the balance source has to leave
    // the results alone: 1000 + 234.5 stays 1234.5.
    EXPECT_EQ(d->BetragText(linie(d, "Umsatz")), betrag(1234.5));
    EXPECT_EQ(d->BetragText(linie(d, "Gruss")), QStringLiteral("Hallo"));

    // Without a template there is nothing to go back to; the tree is there again afterwards.
    d->miVorbildzuruecksetzen->trigger();
    EXPECT_TRUE(d->fModell->IndexVon(linie(d, "Umsatz")).isValid());
    EXPECT_EQ(d->BetragText(linie(d, "Umsatz")), betrag(1234.5));

    // No new line beside the groups; a group is not deleted.
    d->Markieren(d->EAGliederung());
    // The answer has to be queued before the key is pressed, because the message opens and is
    // answered while the key press is still being processed. The same order holds for the other
    // expected messages and dialogs in this file.
    ui.services.ExpectMessage(QString(), mrOk);
    Taste(d->vtvGliederung, Qt::Key_Insert);
    EXPECT_EQ(d->EAGliederung()->Lebende().size(), 7u) << "four copies, two function groups and the user's";
    TEAGliederungEx* eigene = linie(d, "Eigene");
    d->Markieren(eigene);
    ui.services.ExpectMessage(QString(), mrOk);
    Taste(d->vtvGliederung, Qt::Key_Delete);
    EXPECT_TRUE(eigene->Lebt());
    // The reserved groups' formulas stay as they are.
    TEAGliederungEx* reserviert = linie(d, "Reserviert");
    d->Markieren(reserviert);
    EXPECT_FALSE(d->nbFormel->isEnabled());
    // Nothing is added to, deleted from or dragged out of a copy, which is never saved.
    ASSERT_TRUE(reserviert->NurImSpeicher());
    ui.services.ExpectMessage(QStringLiteral("Auf dieser Ebene kann kein neuer Eintrag angelegt werden."), mrOk);
    Taste(d->vtvGliederung, Qt::Key_Insert);
    EXPECT_TRUE(reserviert->Lebende().empty());
    d->Markieren(reserviert);
    ui.services.ExpectMessage(QStringLiteral("Eine Summe dieser Ebene kann nicht Gelöscht werden."), mrOk);
    Taste(d->vtvGliederung, Qt::Key_Delete);
    EXPECT_TRUE(reserviert->Lebt());
    // The braces hold the model, the dragged lines, the target and the place relative to the
    // target. This case takes a copy out of its group, the next puts a line of the user's into a
    // copy; both directions are refused.
    EXPECT_FALSE(d->DropErlaubt({d->fModell, {reserviert}, eigene, eaLetztesKind}));
    EXPECT_FALSE(d->DropErlaubt({d->fModell, {linie(d, "Umsatz")}, reserviert, eaLetztesKind}));
    d->Markieren(linie(d, "Umsatz"));
    EXPECT_TRUE(d->nbFormel->isEnabled());
    // The star on the button tells that the line has a formula. A line without one shows the plain
    // "Formel", as the test with the new line checks before and after a formula is entered.
    EXPECT_EQ(d->nbFormel->text(), QStringLiteral("Formel*"));
    EXPECT_EQ(d->meFormel->toPlainText(), QStringLiteral("= 1000 + 234.5"));

    // A deleted sum leaves its lines one level higher where it stood.
    d->Markieren(linie(d, "Summe"));
    d->vtvGliederung->setFocus();
    EXPECT_EQ(d->LoeschenText(), QStringLiteral("Summe(n) löschen"));
    Taste(d->vtvGliederung, Qt::Key_Delete);
    EXPECT_EQ(kinder(eigene), (QStringList {QStringLiteral("Umsatz"), QStringLiteral("Gruss"), QStringLiteral("Kaputt"), QStringLiteral("Teil A"),
                                            QStringLiteral("Teil B")}));
    EXPECT_EQ(d->Markierte1(), eigene) << "the parent of the deleted line is selected";

    // A line is not dragged onto its own descendants, nor beside the groups.
    TEAGliederungEx* teilA = linie(d, "Teil A");
    TEAGliederungEx* umsatz = linie(d, "Umsatz");
    EXPECT_FALSE(d->DropErlaubt({d->fModell, {eigene}, teilA, eaLetztesKind}));
    // eaVor would put the line in front of "Eigene", which is the level of the groups below the
    // root. The same line goes as last child onto "Umsatz" in the next check, so it is the level
    // that is refused and not the line.
    EXPECT_FALSE(d->DropErlaubt({d->fModell, {teilA}, eigene, eaVor}));
    ASSERT_TRUE(d->DropErlaubt({d->fModell, {teilA}, umsatz, eaLetztesKind}));
    // Hands over the same data DropErlaubt() has just accepted, in place of a drag with the mouse.
    // The asserted check before it keeps the test from dropping something the editor would have
    // refused.
    d->Drop({d->fModell, {teilA}, umsatz, eaLetztesKind});
    EXPECT_EQ(kinder(umsatz), QStringList {QStringLiteral("Teil A")});

    d->Markieren(eigene);
    // Closing can destroy the window, so the plain pointer must not be used after F12. The
    // QPointer turns null in that case, and the check below accepts both a destroyed and a hidden
    // window.
    QPointer<TfmEAFormelEditD> offen = d;
    Taste(d->vtvGliederung, Qt::Key_F12);
    // Qt holds back deletions requested with deleteLater() until control returns to the event
    // loop, and a test body never returns to one. They are therefore delivered by hand before the
    // window's state is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(offen.isNull() || !offen->isVisible()) << "saved and closed without a question";
    auto g = gespeichert(gtFormeln, 1);
    EXPECT_EQ(kinder(finde(g.get(), QStringLiteral("Eigene"))),
              (QStringList {QStringLiteral("Umsatz"), QStringLiteral("Gruss"), QStringLiteral("Kaputt"), QStringLiteral("Teil B")}));
    EXPECT_EQ(kinder(finde(g.get(), QStringLiteral("Umsatz"))), QStringList {QStringLiteral("Teil A")});
    // The deleted sum is gone from the stored tree, while its two children are still found: "Teil
    // B" below "Eigene" and "Teil A" below "Umsatz", where it was dragged.
    EXPECT_EQ(finde(g.get(), QStringLiteral("Summe")), nullptr);
}

// Separates the value the editor has computed from the formula behind it. The formula is replaced
// directly in the tree, the old amount has to stay, and only the event of the main window may
// bring the new one.
TEST_F(FormelEditor, TheMainWindowsYearChangeComputesTheValuesAnew)
{
    sammlung();
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    TEAGliederungEx* umsatz = linie(d, "Umsatz");
    ASSERT_NE(umsatz, nullptr);
    // Asks the model for a new index at each call, so the result is what the tree shows at that
    // moment and not a text kept from before.
    const auto gezeigt = [&] { return d->fModell->data(d->fModell->IndexVon(umsatz).siblingAtColumn(2), Qt::DisplayRole).toString(); };
    EXPECT_EQ(gezeigt(), betrag(1234.5));
    // What the line reads changed behind the editor's back: the value it computed stays until
    // the main window reports a new fiscal year.
    umsatz->Formel = QStringLiteral("= 2000");
    // Still 1234.5 although the line now reads "= 2000". This proves that the value is kept;
    // without it the check after the event could pass even if the tree computed at each read.
    EXPECT_EQ(gezeigt(), betrag(1234.5));
    TShellMessageEvent gewechselt(FMainFibuBJ::WM_BJGEWECHSELT, 0, 0);
    // sendEvent() delivers directly and returns after the editor has handled the event, so the new
    // values can be checked at once without running the event loop.
    QCoreApplication::sendEvent(d, &gewechselt);
    EXPECT_EQ(d->BetragText(umsatz), betrag(2000));
    EXPECT_EQ(gezeigt(), betrag(2000)) << "the tree shows the new value";
    EXPECT_EQ(d->BetragText(linie(d, "Gruss")), QStringLiteral("Hallo"));
    // Each wait state begun while the values were computed has been ended again; a remainder would
    // show up as a count above 0.
    EXPECT_EQ(GetWaitCount(), 0);
    // The changed line makes closing ask; nothing is stored.
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Formelsammlung gehen alle Änderungen verloren!"), mrNo);
    d->close();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

// "Koresalden" reads the cost values of the current fiscal year over every cost centre; the G/L
// balances read none of them.
TEST_F(FormelEditor, TheCostBalancesReadTheCostValuesOfEveryCostCentreOfTheYear)
{
    // The fiscal year's follow-up tasks run at the end of its transaction, as in an open client.
    GlbAfterTransactionMgr().RegisterDBChangeNotification();
    // The guard takes the registration back even when an assertion ends the test early. Otherwise
    // the following tests would run with the notification still in place.
    const auto abmelden = qScopeGuard([] { GlbAfterTransactionMgr().UnRegisterDBChangeNotification(); });
    BeginTransaction();
    auto jahr = qktest::MandantTestDb::Insert<TBuchungsjahr>([](TBuchungsjahr& j) {
        j.SVon_Datum(TDateTime::EncodeDate(2024, 1, 1));
        j.SBis_Datum(TDateTime::EncodeDate(2024, 12, 31));
    });
    EndTransaction();
    // The current fiscal year is a global pointer. Its old value is kept because the test puts an
    // object of its own there.
    TBuchungsjahr* const vorher = AktBuchungsJahr;
    AktBuchungsJahr = jahr.get();
    // Declared after jahr and therefore run before jahr is destroyed. The global pointer is back
    // on its old value by the time the year object goes, so it does not dangle.
    const auto zurueck = qScopeGuard([vorher] { AktBuchungsJahr = vorher; });
    const int32_t material = KostenartInStueck();
    const int32_t buero = KoreStammAnlegen<TBaseKostenstelle>("K1", "Büro");
    const int32_t lager = KoreStammAnlegen<TBaseKostenstelle>("K2", "Lager");
    const int32_t zentrale = KoreStammAnlegen<TBaseProfitcenter>("P1", "Zentrale");
    // Amounts are built from text and not from double, so 5.25 enters exactly as written.
    const auto c = [](const char* t) { return Currency::FromString(QString::fromLatin1(t)); };
    TKoreMonatTestdaten {buero, 0, material, zentrale, 2024, 2, c("50"), c("5.25")}.Einfuegen();
    // The second record differs from the first in cost centre and month. The year's total is 50 +
    // 5.25 from the first and 25 from this one, 80.25 together; a sum over one cost centre or one
    // month would fall short.
    TKoreMonatTestdaten {lager, 0, material, zentrale, 2024, 11, c("25")}.Einfuegen();
    sammlung();
    {
        auto g = gespeichert(gtFormeln, 1);
        // The line is added after sammlung() because its formula contains the number of the cost
        // type created in this test. The byte array behind constData() is a temporary that lives
        // until the end of the whole statement, and zeile() has copied the text into a QString by
        // then.
        zeile(finde(g.get(), QStringLiteral("Eigene")), "Material", "MATERIAL",
              QStringLiteral("= Saldo(\"@K%1\")").arg(material).toUtf8().constData());
        g->Speichern();
    }
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    // The editor starts on the G/L balances. The check pins this starting point, since the amount
    // 0 that follows depends on it.
    ASSERT_TRUE(d->rbSachkontosalden->isChecked());
    EXPECT_EQ(d->BetragText(linie(d, "Material")), betrag(0)) << "no G/L balance reads cost values";
    klick(d->rbKoresalden);
    EXPECT_EQ(d->BetragText(linie(d, "Material")), betrag(80.25)) << "both cost centres, fixed and variable";
    EXPECT_EQ(d->BetragText(linie(d, "Umsatz")), betrag(1234.5));
    klick(d->rbSachkontosalden);
    // Back on the G/L balances the amount is 0 again, so the values computed for the cost balances
    // are not carried over.
    EXPECT_EQ(d->BetragText(linie(d, "Material")), betrag(0));
    // The question comes although the test changed no line, only the source of the balances.
    // Answering No closes the window without storing.
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Formelsammlung gehen alle Änderungen verloren!"), mrNo);
    d->close();
}

// The selection is "Umsatz" and the open sum "Summe", two lines, while the clipboard has to hold
// four. The same table is then read in each of its formats: plain text, CSV, HTML and rich text.
TEST_F(FormelEditor, CopiedLinesReachTheClipboardAsTextTableAndRichTextWithTheirOpenLines)
{
    sammlung();
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    TEAGliederungEx* summe = linie(d, "Summe");
    // Expanding is what brings "Teil A" and "Teil B" into the copy: the lines below a selected one
    // are taken along when they are open in the tree.
    d->vtvGliederung->expand(d->fModell->IndexVon(summe));
    d->Markieren(linie(d, "Umsatz"));
    // The Select flag adds to the selection, so "Umsatz" stays marked, and Rows covers the columns
    // of the line. A second call of Markieren() is avoided here for the sake of the first line.
    d->vtvGliederung->selectionModel()->select(d->fModell->IndexVon(summe), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Emptied first so that the checks below cannot be met by something an earlier test left on
    // the clipboard.
    QApplication::clipboard()->clear();
    d->vtvGliederung->setFocus();
    QTest::keyClick(d->vtvGliederung, Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
    const QMimeData* m = QApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    const QString umsatz = betrag(1234.5), null = betrag(0);
    // Columns are separated by tabs and lines by a line feed. A child is indented by two blanks in
    // front of its description, which carries the level into plain text.
    EXPECT_EQ(m->text(), QStringList({QStringLiteral("Umsatz\tUMSATZ\t") + umsatz, QStringLiteral("Summe\tSUMME\t") + null,
                                      QStringLiteral("  Teil A\tTEIL_A\t") + null, QStringLiteral("  Teil B\tTEIL_B\t") + null})
                             .join(u'\n'));
    // CSV has quoted fields separated by semicolons. value(0) gives an empty string when there is
    // no line at all, so a missing format fails the comparison instead of reading past the end of
    // the list.
    EXPECT_EQ(QString::fromUtf8(m->data(QStringLiteral("text/csv"))).split(u'\n').value(0),
              QStringLiteral("\"Umsatz\";\"UMSATZ\";\"%1\"").arg(umsatz));
    EXPECT_TRUE(m->html().contains(QStringLiteral("<td>Teil B</td>")));
    // The rich text holds the same table, one line a row.
    ASSERT_TRUE(m->hasFormat(RtfMimeType));
    QTextDocument rtf;
    // The rich text is not compared byte by byte. It is read into a document and flattened again,
    // which gives one line a row with " | " between the cells. Here the children stand without the
    // indent of the plain text.
    ReadRtf(m->data(RtfMimeType), rtf);
    const QStringList zeilen = DocumentToPlain(rtf, true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Fatal on purpose: the checks below read the rows at index 0 and 3, which exist only if there
    // are four.
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_EQ(zeilen[0], QStringLiteral("Umsatz | UMSATZ | ") + umsatz);
    EXPECT_EQ(zeilen[3], QStringLiteral("Teil B | TEIL_B | ") + null);
    // The open lines below were copied, and are selected with the copied ones.
    QStringList markiert;
    for (TEAGliederungEx* z : d->Markierte())
        markiert << z->BezeichnungEff();
    // Sorted because the order in which the editor lists its marked lines is not what is being
    // tested.
    std::sort(markiert.begin(), markiert.end());
    EXPECT_EQ(markiert, (QStringList {QStringLiteral("Summe"), QStringLiteral("Teil A"), QStringLiteral("Teil B"), QStringLiteral("Umsatz")}));
    ui.services.ExpectMessage(QString(), mrNo);
    d->close();
}

// Follows one reference through its forms. The user types a matchcode, the line stores an
// identifier made from the GUID, and the display turns it back into whatever the matchcode is at
// that time. That is why renaming "Umsatz" later does not break the formula of "Rohertrag".
TEST_F(FormelEditor, ANewLineGetsAFormulaWrittenWithMatchcodesAndStoredWithIdentifiers)
{
    sammlung();
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    TEAGliederungEx* eigene = linie(d, "Eigene");
    d->Markieren(eigene);
    Taste(d->vtvGliederung, Qt::Key_Insert);
    // The widget that has the focus after Insert is the edit field in the tree. If the tree itself
    // still had it, the text typed next would not reach a description.
    QWidget* edit = QApplication::focusWidget();
    ASSERT_NE(edit, d->vtvGliederung) << "the new line's description is edited in place";
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Rohertrag"));
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    TEAGliederungEx* roh = linie(d, "Rohertrag");
    ASSERT_NE(roh, nullptr);
    EXPECT_EQ(roh->Vorgaenger(), eigene);
    EXPECT_EQ(d->Markierte1(), roh);
    EXPECT_EQ(d->nbFormel->text(), QStringLiteral("Formel"));

    imEditor(QStringLiteral("= UMSATZ * 2"), QStringLiteral("roh ertrag"));
    klick(d->nbFormel);
    // The typed "= UMSATZ * 2" is stored with the identifier in place of the name; the field below
    // shows the typed form again. The amount follows from the referenced line: 1234.5 * 2 = 2469.
    EXPECT_EQ(roh->Formel, QStringLiteral("= ") + umsatzID + QStringLiteral(" * 2"));
    // The matchcode typed as "roh ertrag" is normalised: letters become capitals and the blank an
    // underscore.
    EXPECT_EQ(roh->Rec().LMatchcode(), QStringLiteral("ROH_ERTRAG"));
    EXPECT_EQ(d->meFormel->toPlainText(), QStringLiteral("= UMSATZ * 2"));
    EXPECT_EQ(d->nbFormel->text(), QStringLiteral("Formel*"));
    EXPECT_EQ(d->BetragText(roh), betrag(2469));

    // Renamed, with a matchcode of its own, the line is what the stored formula shows.
    d->Markieren(linie(d, "Umsatz"));
    Taste(d->vtvGliederung, Qt::Key_F2);
    // The edit field is fetched anew, since the one used for "Rohertrag" belonged to the edit that
    // has ended.
    edit = QApplication::focusWidget();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Erloese"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_NE(linie(d, "Erloese"), nullptr);
    // The formula typed is the one the line already has, because the helper replaces the text in
    // any case. What changes here is the matchcode.
    imEditor(QStringLiteral("= 1000 + 234.5"), QStringLiteral("erloese"));
    klick(d->nbFormel);
    EXPECT_EQ(linie(d, "Erloese")->Rec().LMatchcode(), QStringLiteral("ERLOESE"));
    d->Markieren(roh);
    EXPECT_EQ(d->meFormel->toPlainText(), QStringLiteral("= ERLOESE * 2")) << "the stored identifier shows the new matchcode";

    Taste(d->vtvGliederung, Qt::Key_F12);
    auto g = gespeichert(gtFormeln, 1);
    TEAGliederungEx* r = finde(g.get(), QStringLiteral("Rohertrag"));
    ASSERT_NE(r, nullptr);
    // The stored formula is the same as before the renaming, which shows that the new matchcode
    // touched the display of "Rohertrag" and not its formula.
    EXPECT_EQ(r->Formel, QStringLiteral("= ") + umsatzID + QStringLiteral(" * 2"));
    EXPECT_EQ(r->Rec().LMatchcode(), QStringLiteral("ROH_ERTRAG"));
}

// Formula lines are computed children first: the page "Formeln" shows what the edited line may
// name, its parents only as the way to earlier lines, and neither it nor what follows it.
TEST_F(FormelEditor, TheFormulaPageShowsOnlyTheLinesComputedBeforeTheEditedLine)
{
    sammlung();
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    // Restricts the comparison to the user's group. The reserved groups of the collection are in
    // the page's tree too, but are not part of what is checked here.
    const QStringList eigene = {"Eigene", "Umsatz", "Gruss", "Kaputt", "Summe", "Teil A", "Teil B"};
    // The star stands at lines computed earlier than the edited one. For "Teil B" these are
    // "Umsatz", "Gruss", "Kaputt" and "Teil A"; "Eigene" and "Summe" are computed after their
    // children and appear without star, as the way there. For "Umsatz" nothing comes earlier, so
    // not even its group is left. When "Summe" itself is edited it appears without star above its
    // own parts.
    const struct {
        const char* zeile;
        QStringList erwartet;
    } faelle[] = {
        {"Umsatz", {}},
        {"Kaputt", {"Eigene", "Umsatz*", "Gruss*"}},
        {"Summe", {"Eigene", "Umsatz*", "Gruss*", "Kaputt*", "Summe", "Teil A*", "Teil B*"}},
        {"Teil B", {"Eigene", "Umsatz*", "Gruss*", "Kaputt*", "Summe", "Teil A*"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeile);
        TEAGliederungEx* z = linie(d, fall.zeile);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(formelSeite(d, z, eigene), fall.erwartet);
    }
    ui.services.ExpectMessage(QString(), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A group of the collection at position 999 holds lines no formula names: the page "Formeln"
// hides it, also to a line of its own.
TEST_F(FormelEditor, TheFormulaPageHidesTheGroupAtPosition999)
{
    sammlung();
    {
        auto s = gespeichert(gtFormeln, 1);
        TEAGliederungEx* intern = zeile(s.get(), "Intern");
        // Replaces the position the line got when it was created. The lines below need no special
        // position, since the group as a whole is hidden.
        intern->Rec().fPosIndex = 999;
        zeile(intern, "Versteckt", "VERSTECKT");
        zeile(intern, "Zweite", "ZWEITE");
        s->Speichern();
    }
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    TEAGliederungEx* intern = linie(d, "Intern");
    ASSERT_NE(intern, nullptr);
    // Guards the meaning of the test. If the load gave the group another position, the expectation
    // further down would no longer be about position 999.
    ASSERT_EQ(intern->Rec().fPosIndex, 999) << "the position survives the load";
    // Edited in that group: everything else is computed before it.
    TEAGliederungEx* zweite = linie(d, "Zweite");
    ASSERT_NE(zweite, nullptr);
    // "Versteckt" is computed before "Zweite" and would be listed in an ordinary group. Its
    // absence is the point. "Eigene" has a star here, unlike in the test before, because the whole
    // group is computed ahead of the edited line.
    EXPECT_EQ(formelSeite(d, zweite, {"Eigene", "Umsatz", "Intern", "Versteckt"}), (QStringList{"Eigene*", "Umsatz*"}));
    ui.services.ExpectMessage(QString(), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Three faults are entered one after the other into the same line. What the formula editor shows
// is collected while it is open and checked after it has closed; the line must keep its old
// formula through all three rounds and in the stored structure.
TEST_F(FormelEditor, AFormulaWithASyntaxErrorIsRefusedByTheFormulaEditorAndTheLineKeepsItsFormula)
{
    sammlung();
    auto* d = oeffnen("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(d, nullptr);
    // A line after "Umsatz": its formula may name "Umsatz", never itself.
    TEAGliederungEx* gruss = linie(d, "Gruss");
    ASSERT_NE(gruss, nullptr);
    const QString vorher = gruss->Formel;
    // A parenthesis out of place, a name nobody has, and the line's own name. In each case
    // "UMSATZ" in front is a valid reference, so the marked part has to be the faulty word behind
    // it and not simply the first one.
    const struct {
        const char* formel;
        const char* markiert;
    } faelle[] = {{"= UMSATZ * ) + 2", ")"}, {"= UMSATZ * UNBEKANNT + 2", "UNBEKANNT"}, {"= UMSATZ * GRUSS", "GRUSS"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.formel);
        d->Markieren(gruss);
        QString meldung, markiert;
        // Both start as false, so the checks behind the click fail if the handler was never run.
        bool offen = false, fokus = false;
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* form) {
            auto* e = static_cast<TfmEAGldExprEd*>(form);
            e->show();
            QApplication::setActiveWindow(e);
            QApplication::processEvents();
            e->meExpression->setFocus();
            QTest::keyClick(e->meExpression, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e->meExpression, QString::fromLatin1(f.formel));
            // F12: the parser's text is shown, the faulty part marked, the editor stays open.
            ui.services.ExpectMessage(QString(), mrOk);
            QTest::keyClick(e->meExpression, Qt::Key_F12);
            // Read directly after F12, while the message of the refusal is the latest entry. The
            // log is tested for being empty first, because last() must not be called on an empty
            // list.
            meldung = ui.services.Log().isEmpty() ? QString() : ui.services.Log().last();
            markiert = e->meExpression->textCursor().selectedText();
            offen = e->isVisible();
            fokus = QApplication::focusWidget() == e->meExpression;
            // The refused formula has left the modal editor open. Escape ends it, without which
            // the click on the button below would not return.
            QTest::keyClick(e->meExpression, Qt::Key_Escape);
        });
        klick(d->nbFormel);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(meldung.contains(QStringLiteral("Syntax"))) << meldung.toStdString();
        EXPECT_TRUE(offen) << "a refused formula keeps the editor open";
        EXPECT_TRUE(fokus);
        EXPECT_EQ(markiert, QString::fromLatin1(f.markiert)) << "the faulty part is marked";
        EXPECT_EQ(gruss->Formel, vorher) << "nothing is written into the line";
    }
    // Closed without saving, the stored line has its formula too.
    ui.services.ExpectMessage(QString(), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    auto g = gespeichert(gtFormeln, 1);
    EXPECT_EQ(finde(g.get(), QStringLiteral("Gruss"))->Formel, vorher);
}

// Compares the two lists with the same steps, each with one visible structure: the collection has
// number 1 and the layout number 7. The second part checks the look-up key used when a number is
// typed, without going through the list window.
TEST_F(FormelEditor, TheFormulaAndLayoutListsOrderByNumberAndFindATypedNumber)
{
    sammlung();
    {
        TEAGliederungEx layout;
        layout.InitAsNewSumme(gtAuswertung);
        layout.Rec().SBezeichnung(QStringLiteral("Layout 7"));
        layout.Rec().fPosIndex = 7;
        layout.Speichern();
        // A layout whose root is marked deleted is not listed, as in the other structure lists.
        TEAGliederungEx weg;
        weg.InitAsNewSumme(gtAuswertung);
        weg.Rec().SBezeichnung(QStringLiteral("Layout 8"));
        weg.Rec().fPosIndex = 8;
        weg.Speichern();
        // Works on the bare record and not on the tree class. The root gets its deleted mark while
        // the record itself stays in the table, which is the state the list has to filter out.
        TEAGliederung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(TEAGliederungEx::RootID(gtAuswertung, 8));
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        r.fGeloescht = true;
        r.GetPB()->Update();
    }
    // One list with its expected title, the kind of its structures, the class needed for the
    // look-up, and the number of the structure stored above.
    struct TFall {
        const char* befehl;
        const char* titel;
        TEAGliederungArt art;
        TFormClass klasse;
        int32_t nummer;
    };
    for (const TFall& f : {TFall {"miBWASammTestsonstigesFormelsammlung", "Formelsammlungen", gtFormeln, TFormClass::Of<TfmEAFormelnB>(), 1},
                           TFall {"miBWASammFormulargestaltungFormularlayout", "Formularlayout", gtAuswertung, TFormClass::Of<TfmEAAuswertungB>(), 7}}) {
        SCOPED_TRACE(f.befehl);
        auto* b = Befehl<TFormCustomBrowse>(f.befehl);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetPrintCaption(), QString::fromUtf8(f.titel));
        ASSERT_NE(b->IndexMenu(), nullptr);
        QStringList ordnungen;
        for (QAction* a : b->IndexMenu()->actions())
            if (!a->isSeparator())
                ordnungen << a->text();
        // Separators are left out when the menu texts are gathered, so the list holds the real
        // orders. There is exactly one, by code.
        EXPECT_EQ(ordnungen, QStringList({QStringLiteral("Code")}));
        QStringList gelistet;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            gelistet << b->lvData->topLevelItem(i)->text(1);
        EXPECT_EQ(gelistet.size(), 1) << gelistet.join(u',').toStdString();
        EXPECT_FALSE(gelistet.contains(QStringLiteral("Layout 8")));
        // A typed number in a look-up of the list: the root of that number and kind.
        ASSERT_NE(TEAGliederungEx::RootID(f.art, f.nummer), 0);
        int8_t keyNo = 0;
        TKeyBuffer key {};
        // The look-up key is built for a form class. This makes sure that the class named in the
        // table is the list that was opened and not merely one it derives from.
        EXPECT_TRUE(f.klasse.IsExactly(b));
        // Turns the typed digits into a key number and a key buffer. The record object below reads
        // with exactly these two, as a look-up through the list would.
        GetSpeedSelectKey(f.klasse, QString::number(f.nummer), keyNo, key);
        TEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.GetPB()->SetKeyNo(keyNo);
        g.GetPB()->keyBuffer() = key;
        g.GetPB()->Curr();
        // A read that fails counts as 0. Since the expected id was asserted to differ from 0
        // before, a failed look-up cannot pass as equal.
        EXPECT_EQ(g.GetPB()->status() == 0 ? int32_t(g.fID) : 0, TEAGliederungEx::RootID(f.art, f.nummer));
        b->close();
        QApplication::processEvents();
    }
}

// Opens the collection once for each possible answer to the closing question and compares both the
// window and the stored tree afterwards. A second collection is refused before that, with no
// editor opened.
TEST_F(FormelEditor, ClosingAsksUnlessSavedAndTheListKeepsOneFormulaCollection)
{
    sammlung();
    auto* b = Befehl<TFormCustomBrowse>("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    ui.services.ExpectMessage(QStringLiteral("Es existiert schon eine Formelsammlung!"), mrOk);
    Taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(b->detailForm(), nullptr);

    struct TFall {
        int antwort;
        bool offen, gespeichert;
    };
    // The answer Yes has to come last. It stores the renamed line, after which a further round
    // would look for "Gruss" and get nullptr. Cancel and No leave the stored tree as it was, so
    // the next round starts from the same state.
    for (const TFall& f : {TFall {mrCancel, true, false}, TFall {mrNo, false, false}, TFall {mrYes, false, true}}) {
        SCOPED_TRACE(f.antwort);
        QPointer<TfmEAFormelEditD> d = oeffnen("miBWASammTestsonstigesFormelsammlung");
        ASSERT_FALSE(d.isNull());
        // The description is changed in the record itself, past the editor's in-place edit. The
        // question on closing therefore does not depend on the change having been typed.
        linie(d, "Gruss")->Rec().SBezeichnung(QStringLiteral("Gruß"));
        ui.services.ExpectMessage(QString(), TModalResult(f.antwort));
        Taste(d->vtvGliederung, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!d.isNull() && d->isVisible(), f.offen);
        // The tree returned by gespeichert() is a temporary that lives until the end of this
        // statement. The line found in it is compared with nullptr within the same statement and
        // not kept.
        EXPECT_EQ(finde(gespeichert(gtFormeln, 1).get(), QStringLiteral("Gruß")) != nullptr, f.gespeichert);
        // After Cancel the window is still open with its change. It is closed with No here, so
        // that the next round opens the stored collection again.
        if (f.offen) {
            ui.services.ExpectMessage(QString(), mrNo);
            Taste(d->vtvGliederung, Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(d.isNull() || !d->isVisible());
        }
    }
}

// Two attempts on the same row: first while a layout refers to a line of the collection, then
// after this reference has been cleared. The number of records is compared both times, so a partly
// executed deletion would be noticed.
TEST_F(FormelEditor, TheFormulaCollectionLeavesItsListWholeOnlyWhenNoOtherStructureLinksItsLines)
{
    sammlung();
    auto sammlungJetzt = gespeichert(gtFormeln, 1);
    const int32_t rootID = sammlungJetzt->Rec().fID;
    const int32_t umsatz = finde(sammlungJetzt.get(), QStringLiteral("Umsatz"))->Rec().fID;
    // A layout whose line stands for the collection's "Umsatz".
    int32_t verweisID = 0;
    {
        TEAGliederungEx v;
        v.InitAsNewSumme(gtAuswertung);
        v.Rec().SBezeichnung(QStringLiteral("Verweis"));
        v.Rec().fPosIndex = 9;
        // The reference goes by the record's id and leads to a single line of the collection, not
        // to its root. That is enough to hold the whole collection.
        zeile(&v, "Umsatz")->Rec().fExtEAGliederung_ID = umsatz;
        v.Speichern();
        verweisID = finde(&v, QStringLiteral("Umsatz"))->Rec().fID;
    }
    // Counts the records of a structure straight from the table: those that name the root, and the
    // root itself. The two conditions are joined by "or", so a record that meets both still counts
    // once.
    const auto zeilenVon = [](int32_t root) {
        TBaseEAGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            n += z.fRoot_ID == root || z.fID == root;
        return n;
    };
    const int vorher = zeilenVon(rootID);
    // Ensures that there is something to lose. With a count of 0 the comparison after the refused
    // deletion would be fulfilled without any meaning.
    ASSERT_GT(vorher, 5);
    auto* b = Befehl<TFormCustomBrowse>("miBWASammTestsonstigesFormelsammlung");
    ASSERT_NE(b, nullptr);
    // The list is refreshed first, as the records were changed outside of it. The window is
    // activated and the tree focused so that the Delete key arrives there, and a few rounds of
    // events give messages shown with a delay the chance to appear. No transaction may be left
    // open, neither after a refusal nor after a deletion.
    const auto loesche = [&] {
        b->RefreshData();
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        QApplication::setActiveWindow(b->window());
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Delete);
        for (int i = 0; i < 3 && ui.services.Pending(); ++i)
            QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(TransactionActive());
    };
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    // The second message follows the confirmed question. It names the structure in the way, "9
    // Verweis", by number and description as stored above.
    ui.services.ExpectMessage(QStringLiteral("Diese Summe (Formelsammlung) kann nicht gelöscht werden!\r\nSie ist in folgenden Gliederungen in "
                                             "Verwendung:\r\n\r\n9 Verweis\r\n\r\nEs müssen vorher"),
                              mrOk);
    loesche();
    EXPECT_EQ(zeilenVon(rootID), vorher);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
    // Without the link it goes with all its lines.
    {
        TEAGliederung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(verweisID);
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        // Clearing the reference in the record is enough to free the collection; the layout itself
        // stays.
        r.fExtEAGliederung_ID = 0;
        r.GetPB()->Update();
    }
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    loesche();
    EXPECT_EQ(zeilenVon(rootID), 0);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    TEAGliederungEx weg;
    // The deletion is checked a second way: the collection cannot be loaded any more under its
    // number.
    EXPECT_FALSE(weg.Laden(gtFormeln, 1));
}

// Adds to the collection what a form layout can refer to: the P&L structures 3 and 4 with one sum
// each, the layout 7 "Kennzahl" with two lines, and a row format with code 3. The helpers below
// store evaluations, column definitions and format sets, and read them back from the tables for
// comparison.
class FormularLayout : public FormelEditor {
protected:
    void SetUp() override
    {
        FormelEditor::SetUp();
        sammlung();
        // Number 1 is left free on purpose of the layout's companion P&L: the test about its
        // findings creates that one itself.
        for (int32_t code : {3, 4}) {
            TEAGliederungEx guv;
            guv.InitAsNewSumme(gtGuV);
            guv.Rec().SBezeichnung(QStringLiteral("GuV %1").arg(code));
            guv.Rec().fPosIndex = code;
            guv.NoSyncAfterLoad = true;
            zeile(&guv, "Rohertrag GuV");
            // The ids are read after saving, from the same object. They are what the lines of a
            // layout are compared with when a P&L is entered by its code.
            guv.Speichern();
            (code == 3 ? guv3 : guv4) = guv.Rec().fID;
            if (code == 3)
                rohertragGuV = guv.Lebende().front()->Rec().fID;
        }
        TEAGliederungEx k;
        k.InitAsNewSumme(gtAuswertung);
        k.Rec().SBezeichnung(QStringLiteral("Kennzahl"));
        k.Rec().fPosIndex = 7;
        // Tests compare the children in this order. The formula gives 1, so a line that doubles it
        // must show 2. The second line has the data kind of the P&L but names no structure yet.
        zeile(&k, "Quote", "", "= 1");
        zeile(&k, "Aus der GuV", "", "", eaaGuV);
        k.Speichern();
        TEAFormatMgr m(EAFormatgruppeIntAusRecord(eafReihe), QStringLiteral("Test"));
        m.New();
        m.EAFormatierungEx()->Rec()->fCode = 3;
        m.EAFormatierungEx()->Rec()->SBezeichnung(QStringLiteral("Fett"));
        m.SaveToDB();
    }
    // The layout opened in the editor and stored through its menu into the file.
    TfmEAFormelEditD* layoutInDatei(const QString& datei)
    {
        auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
        if (!d)
            return nullptr;
        // The file name is queued before the menu entry is triggered, since the dialog is answered
        // while trigger() is running.
        ui.services.ExpectFileDialog(datei);
        d->miinDateiSpeichern->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        return d;
    }
    // The template store in a folder of its own, given back when the test ends.
    void eigeneVorlagen()
    {
        // The old folder is kept for TearDown(). Its being set is at the same time the sign that
        // this method ran, so it is not to be assigned elsewhere.
        vorherUSR = ProgImportOrdnerUSR;
        // The path has to end with a slash here; QTemporaryDir::path() gives it without one.
        ProgImportOrdnerUSR = vorlagen.path() + u'/';
    }
    void TearDown() override
    {
        // Tests that did not ask for a store of their own leave vorherUSR null, and the global
        // folder is then not touched.
        if (!vorherUSR.isNull())
            ProgImportOrdnerUSR = vorherUSR;
        FormelEditor::TearDown();
    }
    // Looks through the roots at each call, so it can be used to prove that a structure has come
    // or gone. No match gives 0, which the tests treat as "does not exist".
    static int32_t rootID(TEAGliederungArt art, int32_t code)
    {
        for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
            if (r.art == art && r.nummer == code)
                return r.id;
        return 0;
    }
    // An evaluation of the layout with one value column besides the description.
    static QString auswertung(int32_t layoutID, const char* bez, int32_t code)
    {
        // One column is added by hand, yet the tests expect BEZEICHNUNG and WERT: the description
        // column is part of the new definition. The GUID is returned because it identifies the
        // evaluation in templates and files, where an id has no meaning.
        TEAGldAuswDefinition def;
        def.New(false, layoutID);
        def.Rec().SBezeichnung(QString::fromUtf8(bez));
        def.Rec().fCode = code;
        TEAGldAuswDefinition::TSpalte s;
        s.InitNeueSpalte();
        s.Rec->SMatchcode(QStringLiteral("WERT"));
        s.Rec->SBezeichnung(QStringLiteral("Wert"));
        def.Add(s);
        def.Save();
        return def.Rec().LGUID();
    }
    // A column definition "Spalten" (code 5) with one column, of that column format set when
    // given, and the layout's evaluation "Mit Spalten" (code 4) taking its columns from it;
    // answers the definition's GUID.
    static QString mitSpaltendefinition(int32_t layoutID, const char* matchcode, int32_t format = 0)
    {
        // The column definition has to be saved before the evaluation is built, since the
        // evaluation refers to it by its id. The GUID returned at the end is that of the
        // definition and not that of the evaluation.
        TEAGldAuswDefinition sd;
        sd.New(true, 0);
        sd.InitSpaltendefinition();
        sd.Rec().fCode = 5;
        sd.Rec().SBezeichnung(QStringLiteral("Spalten"));
        TEAGldAuswDefinition::TSpalte sp;
        sp.InitNeueSpalte();
        sp.Rec->SMatchcode(QString::fromUtf8(matchcode));
        sp.Rec->fEAFormatierung_ID = format;
        sd.Add(sp);
        sd.Save();
        TEAGldAuswDefinition a;
        a.New(false, layoutID);
        a.Rec().SBezeichnung(QStringLiteral("Mit Spalten"));
        a.Rec().fCode = 4;
        a.Rec().fSpaltenAusGldAusw_ID = sd.Rec().fID;
        a.Save();
        return sd.Rec().LGUID();
    }
    struct TAusw {
        QString bez, guid, baseGUID;
        // zeileAuf is the structure the first row stands on, or 0 when the evaluation has no rows.
        // Copies are recognised by it: the row has to lead to the new layout and not back to the
        // source.
        int32_t code, zeileAuf;
        QStringList spalten;
    };
    // The evaluations of a structure with their first row's structure and their columns.
    static std::vector<TAusw> auswertungenVon(int32_t gliederungID)
    {
        // The ids are gathered in a first pass and the definitions loaded in a second, so no
        // definition is loaded while the scan of the table is under way. The result has the order
        // of the scan, which is why tests that compare by index sort it by code first.
        std::vector<int32_t> ids;
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fEAGliederung_ID == gliederungID)
                ids.push_back(a.fID);
        std::vector<TAusw> r;
        for (int32_t id : ids) {
            TEAGldAuswDefinition def;
            EXPECT_TRUE(def.Load(id));
            TAusw x {def.Rec().LBezeichnung(), def.Rec().LGUID(), def.Rec().LBase_GUID(), def.Rec().fCode,
                     def.Zeilen().empty() ? 0 : int32_t(def.Zeilen().front()->Rec->fEAGliederung_ID), {}};
            for (auto* sp : def.Lebende())
                x.spalten << sp->Rec->LMatchcode();
            r.push_back(x);
        }
        return r;
    }
    // A format set of the group with one option (bold); answers its id.
    static int32_t fettesFormat(TEAFormatgruppe gruppe, const char* bez)
    {
        // The option is added before the set is saved, so both go in together. The group decides
        // whether the set is for rows or for columns of a layout.
        TEAFormatierungEx f;
        f.New(gruppe);
        f.Rec()->SBezeichnung(QString::fromUtf8(bez));
        TEAFormatOptionEx* o = f.FormatOption().Add();
        o->New();
        o->Rec()->fOption = eaftFont_Bold;
        o->Rec()->SWert(QStringLiteral("J"));
        f.Save();
        return f.Rec()->fID;
    }
    static QString formatGUID(int32_t id)
    {
        // Gives an empty string when there is no record with this id.
        TEAFormatierung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0 ? r.LGUID() : QString();
    }
    static void formatEntfernen(int32_t id)
    {
        // Removes the record directly, to play a client that lacks the set. The fatal assertions
        // end just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
        // well.
        TEAFormatierung r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        r.GetPB()->Remove();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    int32_t guv3 = 0, guv4 = 0, rohertragGuV = 0;
    // Holds the templates of one test. The folder is deleted together with the fixture object,
    // after TearDown() has pointed the program back to the old one.
    QTemporaryDir vorlagen;
    QString vorherUSR;
};

// Walks through the panel on two lines, first "Quote", then "Aus der GuV", then sets the
// permissions of the whole layout, and saves at the end. Several fields are set more than once,
// and the stored tree is compared with the last state: for the P&L that is structure 4.
TEST_F(FormularLayout, TheLinePanelSetsDataKindReferenceLevelsAndFormat)
{
    auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Formularlayout"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Formularlayout"));
    EXPECT_TRUE(d->gbDatenart->isVisible());
    EXPECT_EQ(d->BetragText(linie(d, "Quote")), betrag(1));

    // Another data kind discards the line's formula.
    TEAGliederungEx* quote = linie(d, "Quote");
    d->Markieren(quote);
    EXPECT_TRUE(d->rbFormel->isChecked());
    EXPECT_EQ(d->pcOben->currentWidget(), d->tsFormel);
    klick(d->rbKonten);
    EXPECT_EQ(d->pcOben->currentWidget(), d->tsKonten);
    EXPECT_EQ(quote->Rec().LExtDatenArt_Nr(), eaaKonto);
    EXPECT_TRUE(quote->Formel.isEmpty());
    FeldTippe(d->edVon, QStringLiteral("4000"));
    FeldTippe(d->edBis, QStringLiteral("4999"));
    EXPECT_EQ(quote->Rec().LKtonr_Von(), QStringLiteral("4000"));
    EXPECT_EQ(quote->Rec().LKtonr_Bis(), QStringLiteral("4999"));
    EXPECT_FALSE(d->cbSachkontoErlaubt->isEnabled()) << "account ranges allow only ledger evaluations";
    EXPECT_TRUE(d->cbSachkontoErlaubt->isChecked());
    EXPECT_FALSE(d->cbKoreErlaubt->isChecked());
    klick(d->rbFormel);
    // The change of the data kind clears in both directions: the formula went when accounts were
    // chosen, and the account range goes when the formula kind returns.
    EXPECT_TRUE(quote->Rec().LKtonr_Von().isEmpty());
    EXPECT_TRUE(quote->Formel.isEmpty());
    EXPECT_TRUE(d->cbSachkontoErlaubt->isEnabled());
    // The other kinds that decide: a balance sheet allows only ledger evaluations, cost types
    // only cost accounting.
    const struct {
        QRadioButton* art;
        bool kore, sachkonto;
    } erlaubnisse[] = {{d->rbBilanz, false, true}, {d->rbKoart, true, false}, {d->rbFormel, true, true}};
    for (const auto& f : erlaubnisse) {
        SCOPED_TRACE(f.art->text().toStdString());
        klick(f.art);
        // The boxes can be changed only if both evaluations are possible. With a balance sheet or
        // cost types one of the two is excluded, so both boxes are locked and show the result. The
        // last case, the formula kind, frees them again for the steps that follow.
        EXPECT_EQ(d->cbKoreErlaubt->isEnabled(), f.kore && f.sachkonto);
        EXPECT_EQ(d->cbSachkontoErlaubt->isEnabled(), f.kore && f.sachkonto);
        EXPECT_EQ(d->cbKoreErlaubt->isChecked(), f.kore);
        EXPECT_EQ(d->cbSachkontoErlaubt->isChecked(), f.sachkonto);
    }
    // The second formula, only in a form layout.
    EXPECT_EQ(d->nbFormel2->text(), QStringLiteral("F2"));
    imEditor(QStringLiteral("= 5"));
    klick(d->nbFormel2);
    EXPECT_EQ(quote->Formel2, QStringLiteral("= 5"));
    EXPECT_EQ(d->nbFormel2->text(), QStringLiteral("F2*"));
    // The description as rich text, shown as its plain text.
    ui.services.ExpectModal(QStringLiteral("fmRichTextEditor"), [](TFormBase* form) {
        auto* r = static_cast<TfmRichTextEditor*>(form);
        QApplication::setActiveWindow(r);
        // The keys must reach the inner edit widget, which is the one that takes text. F12 is then
        // sent to whatever has the focus, since that is where a user's key press would go.
        QWidget* e = r->reText->ReEdit();
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("Anteil am Umsatz"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    klick(d->nbEditText);
    EXPECT_EQ(d->edBezeichnungText->text(), QStringLiteral("Anteil am Umsatz"));
    // The description's formula reads the line's value.
    imEditor(QStringLiteral("= Wert * 100"));
    klick(d->nbBezFormel);
    EXPECT_EQ(quote->Bezeichnung_Formel, QStringLiteral("= Wert * 100"));
    // The row format by its code.
    FeldTippe(d->edFormatierung, QStringLiteral("3"));
    EXPECT_EQ(d->lbFormatierungText->text(), QStringLiteral("Fett"));
    EXPECT_NE(quote->Rec().fEAFormatierung_ID, 0);
    // The format was set by code 3 just before, so the 0 that follows comes from the unknown code.
    // It also clears the ground for the choice from the list: the format found afterwards can only
    // stem from there.
    FeldTippe(d->edFormatierung, QStringLiteral("99"));
    EXPECT_EQ(quote->Rec().fEAFormatierung_ID, 0) << "a code without format clears it";
    EXPECT_TRUE(d->lbFormatierungText->text().isEmpty());
    // Or chosen from the list of the row formats.
    ui.services.ExpectModal(QStringLiteral("fmEAFormatierungReihenB"), [](TFormBase* l) {
        auto* b = static_cast<TfmEAFormatierungReihenB*>(l);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        QTreeWidgetItem* fett = nullptr;
        // In this list the code stands in column 1. The list of the P&L structures further down
        // has it in column 0 and the description in column 1, so the two searches differ.
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(1) == QStringLiteral("3"))
                fett = b->lvData->topLevelItem(i);
        ASSERT_NE(fett, nullptr);
        b->lvData->setCurrentItem(fett);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    klick(d->nbFormatierung);
    EXPECT_EQ(d->edFormatierung->text(), QStringLiteral("3"));
    EXPECT_EQ(d->lbFormatierungText->text(), QStringLiteral("Fett"));
    EXPECT_NE(quote->Rec().fEAFormatierung_ID, 0);

    // A P&L structure by its code, with one of its sums; another structure takes the sum away.
    TEAGliederungEx* ausGuV = linie(d, "Aus der GuV");
    d->Markieren(ausGuV);
    EXPECT_TRUE(d->rbGuv->isChecked());
    EXPECT_EQ(d->pcOben->currentWidget(), d->tsGuV);
    EXPECT_EQ(d->pcUnten->currentWidget(), d->tsLevel);
    FeldTippe(d->edGuV, QStringLiteral("3"));
    EXPECT_EQ(ausGuV->Rec().fExtEAGliederung_ID, guv3);
    EXPECT_EQ(d->lbGuV->text(), QStringLiteral("GuV 3"));
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswahlB"), [](TFormBase* form) {
        auto* a = static_cast<TfmEAGldAuswahlB*>(form);
        QTreeWidget* t = a->fmEAGldAuswahlF1->vtvGliederung;
        // Matches are gathered instead of stopping at the first, because the check wants exactly
        // one. The names are trimmed before the comparison, and the full list serves as the
        // message if the count is wrong.
        QList<QTreeWidgetItem*> treffer;
        QStringList alle;
        for (QTreeWidgetItemIterator it(t); *it; ++it) {
            alle << (*it)->text(0).trimmed();
            if (alle.last() == QStringLiteral("Rohertrag GuV"))
                treffer << *it;
        }
        EXPECT_FALSE(alle.contains(QStringLiteral("Gelöschte"))) << "deleted lines are no choice";
        ASSERT_EQ(treffer.size(), 1) << alle.join(u'|').toStdString();
        t->setCurrentItem(treffer.front());
        a->Waehlen();
    });
    klick(d->nbSubGuV);
    EXPECT_EQ(ausGuV->Rec().fExtSubEAGld_ID, rohertragGuV);
    EXPECT_EQ(d->edSubGuV->text(), QStringLiteral("Rohertrag GuV"));
    // Entering the code again leads to the same structure, and the chosen sum survives. The next
    // entry, code 4, really changes it, and the sum has to go because it belongs to structure 3.
    FeldTippe(d->edGuV, QStringLiteral("3"));
    EXPECT_EQ(ausGuV->Rec().fExtSubEAGld_ID, rohertragGuV) << "the same structure keeps its sum";
    FeldTippe(d->edGuV, QStringLiteral("4"));
    EXPECT_EQ(ausGuV->Rec().fExtEAGliederung_ID, guv4);
    EXPECT_EQ(ausGuV->Rec().fExtSubEAGld_ID, 0);
    // "..." lists the P&L structures, on the current one; the one chosen goes in by its code.
    QStringList angeboten;
    QString aufDem;
    QApplication::setActiveWindow(d);
    d->nbGuV->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // This list is answered without ExpectModal(). The timer is started before the key press and
    // fires inside the event loop of the modal list; the variables taken by reference stay in
    // place because keyClick() returns after that list has closed.
    QTimer::singleShot(0, [&angeboten, &aufDem] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        auto* lv = w->findChild<QTreeWidget*>(QStringLiteral("lvData"));
        if (!lv) {
            // Without a list the dialog is closed before the failure is reported. Otherwise it
            // would stay open and the key press that opened it would not return.
            w->reject();
            FAIL() << "no list";
        }
        QTreeWidgetItem* drei = nullptr;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            angeboten << lv->topLevelItem(i)->text(1);
            if (lv->topLevelItem(i)->text(0) == QStringLiteral("3"))
                drei = lv->topLevelItem(i);
        }
        // The list has to open on the structure the line names at this moment, which is number 4.
        // Structure 3 is then picked to see a real change.
        aufDem = lv->currentItem() ? lv->currentItem()->text(0) : QString();
        if (drei)
            lv->setCurrentItem(drei);
        QTest::keyClick(lv, Qt::Key_Return);
    });
    QTest::keyClick(d->nbGuV, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(angeboten.contains(QStringLiteral("GuV 3")) && angeboten.contains(QStringLiteral("GuV 4"))) << angeboten.join(u'|').toStdString();
    EXPECT_EQ(aufDem, QStringLiteral("4"));
    EXPECT_EQ(d->edGuV->text(), QStringLiteral("3"));
    EXPECT_EQ(ausGuV->Rec().fExtEAGliederung_ID, guv3);
    EXPECT_EQ(d->lbGuV->text(), QStringLiteral("GuV 3"));
    // Back to structure 4, which is the one the stored layout is expected to name at the end.
    FeldTippe(d->edGuV, QStringLiteral("4"));

    // Levels: "bis Hierarchie" starts at level 2 without additional sub-totals.
    EXPECT_EQ(d->cxExtDatenLevelArt1->currentText(), QStringLiteral("Alle Summen und Konten"));
    EXPECT_FALSE(d->edExtDatenLevel1->isVisible());
    // One step down in the box moves from all sums and accounts to the choice by level. The field
    // for the level appears with 2 in it, and the second box starts without additional sub-totals.
    Taste(d->cxExtDatenLevelArt1, Qt::Key_Down);
    EXPECT_EQ(ausGuV->Rec().LExtDatenLevelArt_Nr(), elaNachLevel);
    EXPECT_EQ(ausGuV->Rec().fExtDatenLevel, 2);
    EXPECT_EQ(ausGuV->Rec().LExtDatenLevel2Art_Nr(), elaKeine);
    EXPECT_TRUE(d->edExtDatenLevel1->isVisible());
    EXPECT_EQ(d->cxExtDatenLevelArt2->currentText(), QStringLiteral("Keine"));
    EXPECT_FALSE(d->edExtDatenLevel2->isVisible());
    Taste(d->cxExtDatenLevelArt2, Qt::Key_Down);
    EXPECT_EQ(ausGuV->Rec().LExtDatenLevel2Art_Nr(), elaNachLevel);
    EXPECT_EQ(ausGuV->Rec().fExtDatenLevel2, 2);
    EXPECT_TRUE(d->edExtDatenLevel2->isVisible());

    // The permissions: one of the two stays.
    EXPECT_TRUE(d->cbSachkontoErlaubt->isChecked());
    EXPECT_TRUE(d->cbKoreErlaubt->isChecked());
    // Unticking the ledger leaves cost accounting as the restriction of the whole layout. The
    // setting is kept at the root, not at the marked line.
    klick(d->cbSachkontoErlaubt);
    EXPECT_EQ(d->EAGliederung()->Rec().LDatenEinschraenkung_Nr(), gdKore);
    // Unticking the last remaining permission does not lead to none: the other box is ticked
    // again, and the restriction turns from gdKore to gdFibu.
    klick(d->cbKoreErlaubt);
    EXPECT_TRUE(d->cbSachkontoErlaubt->isChecked());
    EXPECT_EQ(d->EAGliederung()->Rec().LDatenEinschraenkung_Nr(), gdFibu);

    QPointer<TfmEAFormelEditD> offen = d;
    Taste(d->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(offen.isNull() || !offen->isVisible());
    auto g = gespeichert(gtAuswertung, 7);
    TEAGliederungEx* q = finde(g.get(), QStringLiteral("Quote"));
    TEAGliederungEx* a = finde(g.get(), QStringLiteral("Aus der GuV"));
    ASSERT_NE(q, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(q->Formel2, QStringLiteral("= 5"));
    EXPECT_EQ(q->Bezeichnung_Formel, QStringLiteral("= Wert * 100"));
    // The description is stored as rich text. It is converted to plain text for the comparison,
    // and simplified() takes away the white space and line ends the format brings along.
    EXPECT_EQ(RTFToPlain(StrToAnsi(q->Beschreibung)).simplified(), QStringLiteral("Anteil am Umsatz"));
    EXPECT_TRUE(q->Formel.isEmpty());
    EXPECT_NE(q->Rec().fEAFormatierung_ID, 0);
    EXPECT_EQ(a->Rec().fExtEAGliederung_ID, guv4) << "a layout line keeps the structure it names";
    EXPECT_EQ(a->Rec().LExtDatenLevelArt_Nr(), elaNachLevel);
    EXPECT_EQ(a->Rec().fExtDatenLevel2, 2);
    EXPECT_EQ(g->Rec().LDatenEinschraenkung_Nr(), gdFibu);
}

// The P&L with number 1 is read as the layout's companion, so a fault in it concerns the layout as
// well. The test builds such a fault, picks a sum from that P&L, and answers the question on
// saving once with No and once with Yes.
TEST_F(FormularLayout, ASumOfTheCompanionPAndLMarksItAndItsFindingsHoldTheLayoutsSave)
{
    // The P&L number 1 with a line taking a basis sum above a sum of its own (the check's finding)
    // below a plain sum the layout picks.
    int32_t guv1 = 0, oben = 0;
    {
        TEAGliederungEx basis;
        basis.NoSyncAfterLoad = true;
        ASSERT_TRUE(basis.Laden(gtBasis, 1));
        TEAGliederungEx guv;
        guv.InitAsNewSumme(gtGuV);
        guv.Rec().SBezeichnung(QStringLiteral("GuV 1"));
        guv.Rec().fPosIndex = 1;
        guv.NoSyncAfterLoad = true;
        TEAGliederungEx* mitte = zeile(zeile(&guv, "Oben GuV"), "Mitte GuV");
        // The basis sum is assigned to "Mitte GuV", which gets a child in the next line. An
        // assignment belongs to the lowest sum, so this is what the check reports. "Oben GuV"
        // above it has no assignment and is the one the layout picks.
        mitte->Rec().fExtEAGliederung_ID = basis.Lebende().front()->Rec().fID;
        zeile(mitte, "Unten GuV");
        guv.Speichern();
        guv1 = guv.Rec().fID;
        oben = finde(&guv, QStringLiteral("Oben GuV"))->Rec().fID;
    }
    auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(d, nullptr);
    TEAGliederungEx* ausGuV = linie(d, "Aus der GuV");
    d->Markieren(ausGuV);
    FeldTippe(d->edGuV, QStringLiteral("1"));
    ASSERT_EQ(ausGuV->Rec().fExtEAGliederung_ID, guv1);
    EXPECT_FALSE(d->EAGliederung()->MustValidateBasisGuV) << "naming the structure reads nothing yet";
    ui.services.ExpectModal(QStringLiteral("fmEAGldAuswahlB"), [](TFormBase* form) {
        auto* a = static_cast<TfmEAGldAuswahlB*>(form);
        QTreeWidget* t = a->fmEAGldAuswahlF1->vtvGliederung;
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if ((*it)->text(0).trimmed() == QStringLiteral("Oben GuV"))
                t->setCurrentItem(*it);
        a->Waehlen();
    });
    klick(d->nbSubGuV);
    // Fatal because the following checks depend on the choice having worked: the companion is
    // marked for checking by the choice of a sum, not by the entry of the code.
    ASSERT_EQ(ausGuV->Rec().fExtSubEAGld_ID, oben);
    // The sum was chosen in the P&L read as the layout's companion: that one is to be checked.
    ASSERT_TRUE(d->EAGliederung()->MustValidateBasisGuV);
    TEAGliederungEx* begleiter = d->EAGliederung()->BasisGuVGliederung();
    ASSERT_NE(begleiter, nullptr);
    // The check is run here on the same companion, and its findings build the expected question.
    // The text therefore follows the check's wording, while one finding is tested literally to
    // make sure that it is the intended one.
    TEAGliederungValidator pruefer;
    pruefer.EAGliederung = begleiter;
    pruefer.Validate();
    ASSERT_GT(pruefer.LogCount(), 0);
    QStringList log;
    for (int i = 0; i < pruefer.LogCount(); ++i)
        log << pruefer.LogText(i);
    ASSERT_TRUE(log.join(u'|').contains(QStringLiteral("Basisgliederungssumme muss in der niedrigsten Summe zugeordnet sein!"))) << log.join(u'|').toStdString();
    const QString frage = QStringLiteral("Die Gliederung enthält Fehler:\r\n\r\n%1\r\n\r\nSoll sie trotzdem gespeichert werden?").arg(log.join(QStringLiteral("\r\n")));
    // Reads the stored reference of the line: 0 means that no sum was saved, -1 that the line
    // itself is missing. The two are kept apart so that a lost line does not look like a refused
    // save.
    const auto gespeicherteZeile = [] {
        auto g = gespeichert(gtAuswertung, 7);
        TEAGliederungEx* a = finde(g.get(), QStringLiteral("Aus der GuV"));
        return a ? a->Rec().fExtSubEAGld_ID : -1;
    };

    // F12, No: nothing is written and the window stays open.
    QPointer<TfmEAFormelEditD> offen = d;
    ui.services.ExpectMessage(frage, mrNo);
    Taste(d->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    // Still 0 in the stored tree although the open editor has the chosen sum. The answer No
    // stopped the save before anything was written.
    EXPECT_EQ(gespeicherteZeile(), 0);
    ASSERT_FALSE(offen.isNull());
    EXPECT_TRUE(offen->isVisible());
    // F12, Yes: stored as it stands.
    ui.services.ExpectMessage(frage, mrYes);
    Taste(d->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gespeicherteZeile(), oben);
    EXPECT_TRUE(offen.isNull() || !offen->isVisible());
}

// Insert opens the choice of a template first. It is cancelled once and answered with "no
// template" once. The new layout is then saved indirectly, by opening its evaluations, and F12 at
// the end finds it already stored.
TEST_F(FormularLayout, ANewLayoutStartsFromTheTemplateChoiceAndTakesTheNextFreeCode)
{
    auto* b = Befehl<TFormCustomBrowse>("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    // Cancelled, the choice creates nothing.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
    Taste(b->lvData, Qt::Key_Insert);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b->detailForm() == nullptr || !b->detailForm()->isVisible());
    EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), 5u) << "basis, collection, two P&L, one layout";

    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) {
        static_cast<TfmEAGldSyncAuswahl*>(f)->nbKeinVorbild->click();
    });
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmEAFormelEditD>(b);
    ASSERT_NE(d, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(d->EAGliederung()->BezeichnungEff(), QStringLiteral("Kennzahl"));
    EXPECT_EQ(d->pcOben->currentWidget(), d->tsCode);
    // The proposed code follows the highest one present, layout 7 from the fixture.
    EXPECT_EQ(d->edCode->text(), QStringLiteral("8")) << "code 7 is taken";
    // A first line below the root.
    Taste(d->vtvGliederung, Qt::Key_Insert);
    QWidget* edit = QApplication::focusWidget();
    QTest::keyClicks(edit, QStringLiteral("Marge"));
    QTest::keyClick(edit, Qt::Key_Return);
    // "Auswertungen" saves first and lists the evaluations of this layout.
    QString titel;
    // A new evaluation from that list starts with one row on this layout.
    int32_t neueZeileAuf = -1;
    int zeilen = 0;
    // The list opens modally once the structure is saved.
    auto* warten = new QTimer;
    int versuche = 0;
    // The list opens modally after the save, at a moment the test does not know, so a timer looks
    // for it every 10 ms. After 500 attempts, about five seconds, it gives up and the assertion
    // reports the missing list. The timer's pointer is captured by value, the results by
    // reference.
    QObject::connect(warten, &QTimer::timeout, [&, warten] {
        auto* l = qobject_cast<TfmEAGldAuswertungB*>(QApplication::activeModalWidget());
        if (!l && ++versuche < 500)
            return;
        warten->stop();
        // Deleted later and not at once, since this code runs in a call from the timer itself.
        warten->deleteLater();
        ASSERT_NE(l, nullptr);
        titel = l->windowTitle();
        EXPECT_FALSE(l->lvSelect->isVisible()) << "no side list for one structure";
        // The evaluation's own editor opens on top of the list. Its first row is read and the
        // window cancelled, so no evaluation is stored by this test.
        ui.services.ExpectModal(QStringLiteral("fmEAGldAuswertungD"), [&](TFormBase* form) {
            auto* a = static_cast<TfmEAGldAuswertungD*>(form);
            zeilen = a->Auswertung().CountZeilenAlive();
            if (zeilen > 0)
                neueZeileAuf = a->Auswertung().GetZeileAlive(0)->Rec->fEAGliederung_ID;
            a->SetModalResult(mrCancel);
        });
        klick(l->nbNeu);
        // Closes the modal list. The click on the button that opened it returns after this, and
        // the results can be checked.
        l->reject();
    });
    warten->start(10);
    klick(d->nbAuswertungen);
    EXPECT_EQ(titel, QStringLiteral("Auswertungen Kennzahl"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zeilen, 1);
    EXPECT_EQ(neueZeileAuf, d->EAGliederung()->Rec().fID) << "the list's structure";
    // Read before F12 is pressed: the layout with its line "Marge" is already in the table, which
    // shows that opening the evaluations saved it first.
    auto g = gespeichert(gtAuswertung, 8);
    EXPECT_EQ(kinder(g.get()), QStringList {QStringLiteral("Marge")});
    QPointer<TfmEAFormelEditD> offen = d;
    Taste(d->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(offen.isNull() || !offen->isVisible());
    EXPECT_EQ(b->lvData->topLevelItemCount(), 2) << "the list shows the new layout";
}

// The code is written into the root's record before the layout is opened. The test then tries to
// insert, delete and rename lines, to delete the layout from its list, and finally clears the code
// to see that the deletion works without it.
TEST_F(FormularLayout, ALayoutWithAnE1aCodeIsKeptFromUsersOtherThanTheAdministrator)
{
    {
        TEAGliederung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(gtAuswertung, 7, true);
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        r.SE1Code(QStringLiteral("E1A"));
        r.GetPB()->Update();
    }
    // The protection concerns users other than the internal administrator, so the test would prove
    // nothing with this flag set.
    ASSERT_FALSE(InternerAdmin);
    auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Geschuetzt());
    d->Markieren(linie(d, "Quote"));
    // Each key has to bring a message and leave the two lines as they are. The focus is compared
    // as well, because F2 and Insert would otherwise open the edit field in the tree.
    for (int taste : {int(Qt::Key_Insert), int(Qt::Key_Delete), int(Qt::Key_F2)}) {
        SCOPED_TRACE(taste);
        ui.services.ExpectMessage(QString(), mrOk);
        Taste(d->vtvGliederung, taste);
        EXPECT_EQ(kinder(d->EAGliederung()), (QStringList {QStringLiteral("Quote"), QStringLiteral("Aus der GuV")}));
        EXPECT_EQ(QApplication::focusWidget(), d->vtvGliederung) << "no in-place edit";
    }
    // Closing asks nothing.
    QPointer<TfmEAFormelEditD> offen = d;
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(offen.isNull() || !offen->isVisible());
    // Nor is it deleted from its list.
    ui.services.ExpectMessage(QString(), mrYes);
    // Two messages in this order: the question whether to delete, answered with Yes, and then the
    // refusal.
    ui.services.ExpectMessage(QString(), mrOk);
    Taste(liste->lvData, Qt::Key_Delete);
    EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), 5u);
    // Without the code it goes with all its lines.
    int32_t rootID = 0;
    {
        TEAGliederung r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(gtAuswertung, 7, true);
        r.GetPB()->Curr();
        // Kept before the deletion, since the id cannot be looked up afterwards and is needed to
        // search for lines left behind.
        rootID = r.fID;
        r.SE1Code(QString());
        r.GetPB()->Update();
    }
    // The record was changed outside the list, so it is read again before the row is deleted.
    liste->RefreshData();
    liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
    ui.services.ExpectMessage(QString(), mrYes);
    Taste(liste->lvData, Qt::Key_Delete);
    EXPECT_EQ(TEAGliederungEx::AlleRoots().size(), 4u);
    TBaseEAGliederung z;
    z.GetPB()->SetStatusFilter({4, 9});
    int uebrig = 0;
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        uebrig += z.fRoot_ID == rootID ? 1 : 0;
    EXPECT_EQ(uebrig, 0);
}

// A line with a reference to a sibling is the critical case for a copy. The copy's lines get GUIDs
// of their own, and a formula taken over unchanged would still name the line of the source.
TEST_F(FormularLayout, AModelCopyIsALayoutOfItsOwnWhoseFormulasNameItsOwnLines)
{
    {
        auto k = gespeichert(gtAuswertung, 7);
        TEAGliederungEx* quote = finde(k.get(), QStringLiteral("Quote"));
        // The formula is written in its stored form, with the identifier made from the GUID of
        // "Quote". The result is 1 * 2 = 2.
        zeile(k.get(), "Doppelt", "", "")->Formel = QStringLiteral("= ") + EAGldGUIDIdentifier(quote->MyGUID()) + QStringLiteral(" * 2");
        k->Speichern();
    }
    auto* d = modellOeffnen();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->BetragText(linie(d, "Doppelt")), betrag(2));
    EXPECT_EQ(d->edCode->text(), QStringLiteral("0")) << "the copy takes its code when saved";
    Taste(d->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto quelle = gespeichert(gtAuswertung, 7);
    auto kopie = gespeichert(gtAuswertung, 8);
    TEAGliederungEx* q = finde(kopie.get(), QStringLiteral("Quote"));
    ASSERT_NE(q, nullptr);
    // The GUIDs must differ, otherwise the next check would also pass for a formula that still
    // leads to the source.
    EXPECT_NE(q->MyGUID(), finde(quelle.get(), QStringLiteral("Quote"))->MyGUID());
    EXPECT_EQ(finde(kopie.get(), QStringLiteral("Doppelt"))->Formel, QStringLiteral("= ") + EAGldGUIDIdentifier(q->MyGUID()) + QStringLiteral(" * 2"));
    EXPECT_EQ(kinder(quelle.get()), kinder(kopie.get()));
}

// The longest path in this file. A layout becomes a template, is changed and stored again, serves
// for a new layout, and passes a later change of its evaluation on to that layout. The store is a
// temporary folder, so the versions 1 and 2 count from an empty one.
TEST_F(FormularLayout, AsTemplateTheLayoutTravelsWithItsEvaluationsIntoANewLayout)
{
    eigeneVorlagen();
    const int32_t layout = rootID(gtAuswertung, 7);
    const QString monat = auswertung(layout, "Monat", 4);
    auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("als Vorbild"));
    // Templates build on the basis: without its template the layout is not stored.
    ui.services.ExpectMessage(QStringLiteral("Es muss zuerst die Basisgliederung als Vorbild zur Verfügung gestellt werden!"), mrOk);
    klick(d->nbExport);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("als Vorbild"));
    EXPECT_FALSE(EAGldAuswVorbild::IstVorbild(d->EAGliederung()->MyGUID()));
    {
        auto basis = gespeichert(gtBasis, 1);
        // Provides the template of the basis that the refused attempt was missing. The layout can
        // be stored as template after this.
        TEAGliederungSyncMgr().SaveTree(*basis, QStringLiteral("Basis"));
    }
    klick(d->nbExport);
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("ist Vorbild"));
    EXPECT_FALSE(d->nbExport->isEnabled());
    const QString layoutGUID = d->EAGliederung()->MyGUID();
    {
        TEAGliederungSyncMgr mgr;
        // The pointer leads into the manager's own list and is used while that manager exists.
        // Later steps build a new manager, because the editor has written to the store in the
        // meantime.
        const TEAGldSyncItem* item = mgr.FindItemByGUID(layoutGUID, QString(), false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GldArt, gtAuswertung);
        EXPECT_EQ(item->Version, 1);
        auto vorlage = mgr.LoadTree(*item);
        ASSERT_NE(vorlage, nullptr);
        EXPECT_EQ(kinder(vorlage.get()), (QStringList {QStringLiteral("Quote"), QStringLiteral("Aus der GuV")}));
        TEAGldSyncItem e;
        // An evaluation lies in a folder below its layout's template, named "A" and its GUID
        // without braces. The GUID is copied first because remove() changes the string it is
        // called on.
        ASSERT_TRUE(EAGldSyncItemLesen(QDir(item->Ordner).filePath(u'A' + QString(monat).remove(u'{').remove(u'}')), false, e));
        EXPECT_EQ(e.Art, egsSpaltendefinition);
        EXPECT_EQ(e.GUID, monat);
        EXPECT_EQ(e.OrigRootCode, 4);
    }
    // Saved again, a template structure stores its template again.
    d->Markieren(linie(d, "Quote"));
    Taste(d->vtvGliederung, Qt::Key_Insert);
    QWidget* edit = QApplication::focusWidget();
    QTest::keyClicks(edit, QStringLiteral("Neu im Vorbild"));
    QTest::keyClick(edit, Qt::Key_Return);
    Taste(d->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        TEAGliederungSyncMgr mgr;
        const TEAGldSyncItem* item = mgr.FindItemByGUID(layoutGUID, QString(), false);
        ASSERT_NE(item, nullptr);
        // Saving the layout with F12 stored its template again without another click on the
        // button, and the version rose from 1 to 2.
        EXPECT_EQ(item->Version, 2);
        EXPECT_NE(finde(mgr.LoadTree(*item).get(), QStringLiteral("Neu im Vorbild")), nullptr);
    }

    // A new layout made from the template brings the template's evaluation on its first save.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [layoutGUID](TFormBase* f) {
        auto* w = static_cast<TfmEAGldSyncAuswahl*>(f);
        // The rows of the window stand in the order of its list, so the index of the matching GUID
        // is also the row to select.
        for (size_t i = 0; i < w->Liste().size(); ++i)
            if (w->Liste()[i].GUID == layoutGUID)
                w->vtData->setCurrentItem(w->vtData->topLevelItem(int(i)));
        w->nbOk->click();
    });
    Taste(liste->lvData, Qt::Key_Insert);
    auto* neu = Detail<TfmEAFormelEditD>(liste);
    ASSERT_NE(neu, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(kinder(neu->EAGliederung()), (QStringList {QStringLiteral("Quote"), QStringLiteral("Aus der GuV")}));
    Taste(neu->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int32_t neuID = rootID(gtAuswertung, 8);
    ASSERT_NE(neuID, 0);
    const std::vector<TAusw> uebernommen = auswertungenVon(neuID);
    ASSERT_EQ(uebernommen.size(), 1u);
    EXPECT_EQ(uebernommen[0].bez, QStringLiteral("Monat"));
    EXPECT_EQ(uebernommen[0].code, 4);
    // The new evaluation keeps the template's GUID as its base and has one of its own. This link
    // is how it later finds the changes of the template.
    EXPECT_EQ(uebernommen[0].baseGUID, monat);
    EXPECT_NE(uebernommen[0].guid, monat);
    EXPECT_EQ(uebernommen[0].zeileAuf, neuID);
    EXPECT_EQ(uebernommen[0].spalten, (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("WERT")}));
    EXPECT_EQ(auswertungenVon(layout).size(), 1u) << "the source keeps its own";

    // The template's evaluation gets a column and is stored again with its layout; the new
    // layout's evaluation takes it when the evaluation engine loads it, and keeps it.
    const auto idVon = [](const QString& guid) {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LGUID() == guid)
                return int32_t(a.fID);
        return int32_t(0);
    };
    const int32_t quelleID = idVon(monat), folgeID = idVon(uebernommen[0].guid);
    ASSERT_NE(folgeID, 0);
    {
        TEAGldAuswDefinition quelle;
        ASSERT_TRUE(quelle.Load(quelleID));
        EXPECT_TRUE(quelle.IstVorbild());
        TEAGldAuswDefinition::TSpalte s;
        s.InitNeueSpalte();
        s.Rec->SMatchcode(QStringLiteral("NEU"));
        s.Rec->SBezeichnung(QStringLiteral("Neu"));
        quelle.Add(s);
        quelle.Save();
        TEAGldAuswDefinition folge;
        ASSERT_TRUE(folge.Load(folgeID));
        EXPECT_FALSE(folge.IstVorbild()) << "the new layout is no template";
        // The source evaluation already has its new column in the table, but the template in the
        // store has not. The follower looks at the template, so there is nothing to take yet.
        EXPECT_FALSE(folge.HasSyncedOnLoad()) << "the template is unchanged yet";
    }
    {
        // The layout's window closed when the new layout's opened.
        auto vorlage = gespeichert(gtAuswertung, 7);
        ASSERT_NE(vorlage, nullptr);
        // Stores the layout with its evaluations as template again, now including the column
        // "NEU". The layout is read from the table because its editor is no longer open.
        EAGldAuswVorbild::GliederungAlsVorbild(*vorlage, true);
    }
    TEAGldAuswertungEx ex;
    // Loading through the evaluation engine brings the follower up to date. It is compared twice,
    // in the loaded object and then in the table, as the new column has to be stored as well.
    ASSERT_TRUE(ex.Load(folgeID));
    QStringList spalten;
    for (const auto& sp : ex.Spalten)
        spalten << sp->Rec.LMatchcode();
    EXPECT_EQ(spalten, (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("WERT"), QStringLiteral("NEU")}));
    const std::vector<TAusw> danach = auswertungenVon(neuID);
    ASSERT_EQ(danach.size(), 1u);
    EXPECT_EQ(danach[0].spalten, spalten) << "stored";
    EXPECT_EQ(danach[0].code, 4);
    EXPECT_EQ(danach[0].zeileAuf, neuID);
    TEAGldAuswDefinition wieder;
    ASSERT_TRUE(wieder.Load(folgeID));
    EXPECT_FALSE(wieder.HasSyncedOnLoad()) << "up to date now";
}

// A layout whose template got a successor moves onto it with the update of the standard
// structures its list's command runs: the evaluations it took from the old template are replaced
// by the successor's, its own evaluations stay.
TEST_F(FormularLayout, ALayoutMovingOntoTheSuccessorOfItsTemplateTakesTheSuccessorsEvaluations)
{
    eigeneVorlagen();
    const int32_t layout = rootID(gtAuswertung, 7);
    const QString monat = auswertung(layout, "Monat", 4);
    const QString vorlageGUID = gespeichert(gtAuswertung, 7)->MyGUID();
    EAGldAuswVorbild::GliederungAlsVorbild(*gespeichert(gtAuswertung, 7), true);
    const TEAGldSyncItem* item = nullptr;
    // Lives until the end of the test because item points into its list and the template's folder
    // is read from it further down.
    TEAGliederungSyncMgr mgr;
    item = mgr.FindItemByGUID(vorlageGUID, QString(), false);
    ASSERT_NE(item, nullptr);
    // Layout 8 follows the template, with the template's evaluation renamed and one of its own.
    int32_t folge = 0;
    {
        auto g = mgr.LoadTree(*item);
        ASSERT_NE(g, nullptr);
        // The tree read from the template gets its own GUID, while base GUID and version say which
        // template it follows and in which state. With number 8 it becomes a second layout next to
        // the source.
        g->SetMyGUID(NeueEAGldGUID());
        g->Rec().SRoot_Base_GUID(vorlageGUID);
        g->Rec().fBase_Version = item->Version;
        g->Rec().fPosIndex = 8;
        g->Speichern();
        folge = g->Rec().fID;
        // The return value is the number of evaluations taken over: the single one, "Monat".
        ASSERT_EQ(EAGldAuswVorbild::SyncItAuswertungen(*g), 1);
    }
    auswertung(folge, "Eigen", 6);
    int32_t altID = 0;
    {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fEAGliederung_ID == folge && a.LBase_GUID() == monat)
                altID = a.fID;
        ASSERT_NE(altID, 0);
        TEAGldAuswDefinition def;
        ASSERT_TRUE(def.Load(altID));
        // The renaming makes the replacement visible. If the old evaluation were kept, it would
        // still be called "Monat geändert" after the move.
        def.Rec().SBezeichnung(QStringLiteral("Monat geändert"));
        def.Save();
    }
    // The successor: the template's folder under a new GUID, derived from it.
    const QString neu = QStringLiteral("{7A1B2C3D-0000-4000-8000-0000000000B1}");
    // The folder of a template is named after its GUID without braces, so the successor's folder
    // carries the new GUID.
    const QString ordner = vorlagen.filePath(QStringLiteral("FBGlbGld/7A1B2C3D-0000-4000-8000-0000000000B1"));
    // Copies the template's files and, one level down, the folders of its evaluations.
    // QFile::copy() does not create folders, so each target folder is made first.
    for (const QString& datei : QDir(item->Ordner).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo fi(QDir(item->Ordner).filePath(datei));
        const QString ziel = QDir(ordner).filePath(datei);
        QDir().mkpath(fi.isDir() ? ziel : ordner);
        if (fi.isDir())
            for (const QString& f : QDir(fi.filePath()).entryList(QDir::Files))
                QFile::copy(QDir(fi.filePath()).filePath(f), QDir(ziel).filePath(f));
        else
            QFile::copy(fi.filePath(), ziel);
    }
    QStringList ini;
    // The copied Info.ini still has the GUID of the old template. Both GUID lines are dropped and
    // written anew below: the successor's own, and the old one as its base, which is what marks it
    // as successor.
    for (const QString& l : EAFormatDateiLesen(QDir(ordner).filePath(QStringLiteral("Info.ini"))))
        if (!l.startsWith(QLatin1String("GUID=")) && !l.startsWith(QLatin1String("BasisGUID=")))
            ini << l;
    ini << QStringLiteral("GUID=") + neu << QStringLiteral("BasisGUID=") + vorlageGUID;
    EAFormatDateiSchreiben(QDir(ordner).filePath(QStringLiteral("Info.ini")), ini);

    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammFormulargestaltungFormularlayout"));
    ASSERT_TRUE(befehl);
    // Runs the menu command directly. The update of the standard structures belongs to this
    // command and happens before the list is shown to the user.
    befehl(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(gespeichert(gtAuswertung, 8)->Rec().LRoot_Base_GUID(), neu);
    EXPECT_TRUE(gespeichert(gtAuswertung, 7)->Rec().LRoot_Base_GUID().isEmpty()) << "the template itself stays";
    std::vector<TAusw> danach = auswertungenVon(folge);
    std::sort(danach.begin(), danach.end(), [](const TAusw& x, const TAusw& y) { return x.code < y.code; });
    ASSERT_EQ(danach.size(), 2u);
    EXPECT_EQ(danach[0].bez, QStringLiteral("Monat")) << "the successor's evaluation in place of the old one";
    EXPECT_EQ(danach[0].baseGUID, monat);
    EXPECT_EQ(danach[0].code, 4);
    EXPECT_EQ(danach[1].bez, QStringLiteral("Eigen"));
    EXPECT_TRUE(danach[1].baseGUID.isEmpty());
    TEAGldAuswDefinition alt;
    // The evaluation with the old id is gone, so the one now called "Monat" is a new record and
    // not the old one renamed.
    EXPECT_FALSE(alt.Load(altID)) << "removed";
    EXPECT_EQ(auswertungenVon(layout).size(), 1u);
}

// Unlike a layout made from a template, a model copy comes straight from the layout in the table.
// The two evaluations have different codes, so the sorted copies can be told apart and compared
// one by one.
TEST_F(FormularLayout, AModelCopyTakesTheEvaluationsOfItsSource)
{
    const int32_t layout = rootID(gtAuswertung, 7);
    const QString monat = auswertung(layout, "Monat", 2);
    auswertung(layout, "Jahr", 5);
    auto* d = modellOeffnen();
    ASSERT_NE(d, nullptr);
    Taste(d->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int32_t kopie = rootID(gtAuswertung, 8);
    ASSERT_NE(kopie, 0);
    std::vector<TAusw> k = auswertungenVon(kopie);
    ASSERT_EQ(k.size(), 2u);
    // Sorted by code because the scan of the table promises no particular order; "Monat" with 2
    // then stands before "Jahr" with 5.
    std::sort(k.begin(), k.end(), [](const TAusw& x, const TAusw& y) { return x.code < y.code; });
    const struct {
        const char* bez;
        int32_t code;
    } erwartet[] = {{"Monat", 2}, {"Jahr", 5}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(erwartet[i].bez);
        EXPECT_EQ(k[i].bez, QString::fromUtf8(erwartet[i].bez));
        EXPECT_EQ(k[i].code, erwartet[i].code);
        EXPECT_EQ(k[i].zeileAuf, kopie);
        EXPECT_EQ(k[i].spalten, (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("WERT")}));
    }
    EXPECT_NE(k[0].guid, monat) << "a copy of its own";
    EXPECT_EQ(auswertungenVon(layout).size(), 2u);
    // The rows of the source still lead to the source. A copy that had moved them to the new
    // layout would be noticed here.
    EXPECT_EQ(auswertungenVon(layout)[0].zeileAuf, layout);
}

// A layout deleted from its list takes its evaluations along, their columns and rows too.
TEST_F(FormularLayout, ALayoutDeletedFromItsListTakesItsEvaluationsAlong)
{
    const int32_t layout = rootID(gtAuswertung, 7);
    auswertung(layout, "Monat", 2);
    auswertung(layout, "Jahr", 5);
    ASSERT_EQ(auswertungenVon(layout).size(), 2u);
    // Gathered before the deletion. Columns and rows refer to an evaluation by its id, and these
    // ids could not be found once the evaluations are gone.
    std::vector<int32_t> ids;
    {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fEAGliederung_ID == layout)
                ids.push_back(a.fID);
    }
    // Counts columns and rows that belong to the remembered evaluations, straight from their
    // tables. What remains after the deletion would have no owner and would show up in no list.
    const auto teile = [&] {
        int n = 0;
        TBaseEAGldAuswSpalte s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            n += std::find(ids.begin(), ids.end(), s.fEAGldAuswertung_ID) != ids.end();
        TBaseEAGldAuswZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            n += std::find(ids.begin(), ids.end(), z.fEAGldAuswertung_ID) != ids.end();
        return n;
    };
    // Makes sure that the evaluations have parts at all, so that the 0 at the end means something.
    ASSERT_GT(teile(), 2);
    auto* b = Befehl<TFormCustomBrowse>("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(b, nullptr);
    b->RefreshData();
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    QApplication::setActiveWindow(b->window());
    b->lvData->setFocus();
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    QTest::keyClick(b->lvData, Qt::Key_Delete);
    for (int i = 0; i < 3 && ui.services.Pending(); ++i)
        QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(rootID(gtAuswertung, 7), 0);
    EXPECT_TRUE(auswertungenVon(layout).empty());
    EXPECT_EQ(teile(), 0);
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// Saves the layout into a file, changes a line, and reads the file back. Then two unsuitable files
// are tried on the changed layout, which has to keep its change and not fall back to the stored
// names.
TEST_F(FormularLayout, AStructureFileBringsTheSavedLayoutBackAndAForeignFileChangesNothing)
{
    eigeneVorlagen();
    QTemporaryDir tmp;
    const QString datei = tmp.filePath(QStringLiteral("layout.zbw"));
    auto* d = layoutInDatei(datei);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QFileInfo::exists(datei));
    {
        TEAGldSyncItem info;
        auto inhalt = TEAGliederungSyncMgr().LoadTreeCreateFromZIP(datei, &info);
        EXPECT_EQ(info.GldArt, gtAuswertung);
        EXPECT_EQ(kinder(inhalt.get()), (QStringList {QStringLiteral("Quote"), QStringLiteral("Aus der GuV")}));
    }
    // The line renamed in the editor gets its name back from the file.
    const auto umbenennen = [d](const char* alt, const char* neu) {
        d->Markieren(linie(d, alt));
        Taste(d->vtvGliederung, Qt::Key_F2);
        QWidget* edit = QApplication::focusWidget();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(neu));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    // The description is the sign by which the test sees where the lines come from: "Anders" is
    // the editor's state, "Quote" the file's.
    umbenennen("Quote", "Anders");
    ASSERT_EQ(kinder(d->EAGliederung()), (QStringList {QStringLiteral("Anders"), QStringLiteral("Aus der GuV")}));
    ui.services.ExpectFileDialog(datei);
    d->miausDateiLaden->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(kinder(d->EAGliederung()), (QStringList {QStringLiteral("Quote"), QStringLiteral("Aus der GuV")}));
    EXPECT_EQ(d->BetragText(linie(d, "Quote")), betrag(1)) << "the tree shows the file's lines with their values";

    // A file of no structure, and one of the formula collection, leave the layout as it is.
    QFile kaputt(tmp.filePath(QStringLiteral("kaputt.zbw")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    // A text instead of an archive, so the file exists but cannot be read as a structure.
    kaputt.write("keine Gliederung");
    kaputt.close();
    const QString sammlungDatei = tmp.filePath(QStringLiteral("F001.zbw"));
    {
        auto s = gespeichert(gtFormeln, 1);
        EAGldAuswVorbild::GliederungInArchiv(*s, false, sammlungDatei);
    }
    // Renamed again, because the successful load has brought "Quote" back. Without this the lines
    // before and after a wrongly accepted file could look the same.
    umbenennen("Quote", "Anders");
    const struct {
        QString datei, meldung;
    } fremd[] = {{kaputt.fileName(), QStringLiteral("nicht gefunden oder unbekanntes Dateiformat!")},
                 {sammlungDatei, QStringLiteral("enthält keine Gliederung der Art \"Formularlayout\".")}};
    for (const auto& f : fremd) {
        SCOPED_TRACE(f.datei.toStdString());
        ui.services.ExpectFileDialog(f.datei);
        ui.services.ExpectMessage(f.meldung, mrOk);
        d->miausDateiLaden->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(kinder(d->EAGliederung()), (QStringList {QStringLiteral("Anders"), QStringLiteral("Aus der GuV")}));
    }
    // The renamed line is not kept.
    ui.services.ExpectMessage(QStringLiteral("Kennzahl"), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The file was loaded into the editor only. After closing with No the table still has the
    // layout as the fixture stored it.
    EXPECT_EQ(kinder(gespeichert(gtAuswertung, 7).get()), (QStringList {QStringLiteral("Quote"), QStringLiteral("Aus der GuV")}));
}

// Stores a layout that refers to a P&L and a row format, removes the three of them from the
// database, and reads the file again. The archive has to supply the missing pieces, and the lines
// have to point to the new records, whose ids may differ from the old ones.
TEST_F(FormularLayout, AStructureFileCarriesWhatItsLinesPullInForAClientThatLacksIt)
{
    eigeneVorlagen();
    QString guvGUID;
    const int32_t fett = fettesFormat(eafReihe, "Hervorgehoben");
    const QString fettGUID = formatGUID(fett);
    {
        auto k = gespeichert(gtAuswertung, 7);
        finde(k.get(), QStringLiteral("Aus der GuV"))->Rec().fExtEAGliederung_ID = guv3;
        finde(k.get(), QStringLiteral("Quote"))->Rec().fEAFormatierung_ID = fett;
        k->Speichern();
        TEAGliederungEx g;
        g.NoSyncAfterLoad = true;
        ASSERT_TRUE(g.LadenID(guv3));
        guvGUID = g.MyGUID();
    }
    QTemporaryDir tmp;
    const QString datei = tmp.filePath(QStringLiteral("layout.zbw"));
    auto* d = layoutInDatei(datei);
    ASSERT_NE(d, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Kennzahl"), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString entpackt = tmp.filePath(QStringLiteral("entpackt"));
    TEAGliederungSyncMgr::UnpackZIP(datei, entpackt);
    // Folders in the archive are named by GUID without braces. The P&L is recognised by its
    // gld.txt, the format set by its fmt.txt.
    const QString key = QString(guvGUID).remove(u'{').remove(u'}');
    EXPECT_TRUE(QFileInfo::exists(entpackt + QStringLiteral("/tmpGLBGLD/") + key + QStringLiteral("/gld.txt")));
    const QString fettKey = QString(fettGUID).remove(u'{').remove(u'}');
    EXPECT_TRUE(QFileInfo::exists(entpackt + QStringLiteral("/tmpGLBGLD/") + fettKey + QStringLiteral("/fmt.txt")));

    // The client loses the layout, the P&L and the line's format set; the store never had them.
    ASSERT_TRUE(TEAGliederungEx::LoeschenID(rootID(gtAuswertung, 7)));
    ASSERT_TRUE(TEAGliederungEx::LoeschenID(guv3));
    ASSERT_EQ(rootID(gtGuV, 3), 0);
    ASSERT_NO_FATAL_FAILURE(formatEntfernen(fett));
    // Confirms that the set is really missing, just as the check above does for the P&L. Otherwise
    // the layout could simply have found the old records.
    ASSERT_EQ(EAFormatVerweisID(fettGUID), 0);
    auto inhalt = TEAGliederungSyncMgr().LoadTreeCreateFromZIP(datei);
    EXPECT_TRUE(TEAGliederungSyncMgr::ZusatzOrdner().isEmpty()) << "the archive's folder counts for its own read only";
    EXPECT_EQ(kinder(inhalt.get()), (QStringList {QStringLiteral("Quote"), QStringLiteral("Aus der GuV")})) << "the line keeps what it pulls in";
    int32_t neu = 0, nummer = 0;
    // The structure may come back under its old GUID or as a new one that follows it; both are
    // accepted. What counts is that it is there, with the number 3 it had.
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        if (r.art == gtGuV && (r.guid == guvGUID || r.baseGuid == guvGUID)) {
            neu = r.id;
            nummer = r.nummer;
        }
    ASSERT_NE(neu, 0) << "the P&L came in from the archive";
    EXPECT_EQ(nummer, 3) << "under the number it was stored with";
    EXPECT_EQ(finde(inhalt.get(), QStringLiteral("Aus der GuV"))->Rec().fExtEAGliederung_ID, neu);
    TEAGliederungEx g;
    g.NoSyncAfterLoad = true;
    ASSERT_TRUE(g.LadenID(neu));
    EXPECT_EQ(kinder(&g), QStringList {QStringLiteral("Rohertrag GuV")});
    // The archive serves this one read. The client gets the records, but no template appears in
    // its store.
    EXPECT_EQ(TEAGliederungSyncMgr().FindItemByGUID(guvGUID, QString(), false), nullptr) << "nothing went into the store";
    // The line's format set came in from the archive as a set following it, with its option.
    const int32_t format = finde(inhalt.get(), QStringLiteral("Quote"))->Rec().fEAFormatierung_ID;
    ASSERT_NE(format, 0);
    // The reference is checked in both directions: the old GUID leads to the new record, and the
    // record leads back to the old GUID.
    EXPECT_EQ(EAFormatVerweisID(fettGUID), format);
    EXPECT_EQ(EAFormatVerweisGUID(format), fettGUID);
    EXPECT_EQ(optionenVon(format), 1);
    EXPECT_FALSE(TEAGliederungSyncMgr().HatVorlage(fettGUID)) << "nor the format set";
}

// Read in the editor, a form layout's structure file brings its evaluations back onto the
// layout, each with its GUID, code and columns, and the column definition one takes its columns
// from; nothing enters the store, and reading the file again makes no copies.
TEST_F(FormularLayout, AStructureFileBringsTheLayoutsEvaluationsAndTheirColumnSource)
{
    eigeneVorlagen();
    const int32_t layout = rootID(gtAuswertung, 7);
    const QString spaltenGUID = mitSpaltendefinition(layout, "VJ");
    const QString monat = auswertung(layout, "Monat", 2);
    // The column definitions of that GUID or following it; the evaluation of the layout's code.
    const auto spaltendefinitionen = [&] {
        // Accepts the original definition as well as one that follows it, since a file may bring
        // back either. The count matters more: a second one would be a copy too many.
        std::vector<int32_t> ids;
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fSpaltendefinition && (a.LGUID() == spaltenGUID || a.LBase_GUID() == spaltenGUID))
                ids.push_back(a.fID);
        return ids;
    };
    // Answers the id of the column source of one evaluation. -1 means that there is no such
    // evaluation, which differs from 0 for one without a source.
    const auto mitCode = [&](int32_t code) {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fEAGliederung_ID == layout && a.fCode == code)
                return a.fSpaltenAusGldAusw_ID;
        return -1;
    };
    ASSERT_EQ(spaltendefinitionen().size(), 1u);

    QTemporaryDir tmp;
    const QString datei = tmp.filePath(QStringLiteral("layout.zbw"));
    auto* d = layoutInDatei(datei);
    ASSERT_NE(d, nullptr);
    // The client loses the evaluations and the column definition; the store never had them.
    EAGldAuswVorbild::AuswertungenEntfernen(layout);
    // The definition is removed after the evaluation that refers to it.
    TEAGldAuswDefinition::Entfernen(spaltendefinitionen().front());
    ASSERT_TRUE(auswertungenVon(layout).empty());
    ASSERT_TRUE(spaltendefinitionen().empty());

    // The first round restores what was removed, the second meets what the first has brought. The
    // expected counts are the same, two evaluations and one column definition, so a second read
    // must not add anything.
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        ui.services.ExpectFileDialog(datei);
        d->miausDateiLaden->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(TEAGliederungSyncMgr::ZusatzOrdner().isEmpty()) << "the file's folder counts for its own read only";
        std::vector<TAusw> k = auswertungenVon(layout);
        ASSERT_EQ(k.size(), 2u);
        std::sort(k.begin(), k.end(), [](const TAusw& x, const TAusw& y) { return x.code < y.code; });
        EXPECT_EQ(k[0].bez, QStringLiteral("Monat"));
        EXPECT_EQ(k[0].code, 2);
        EXPECT_EQ(k[0].guid, monat) << "the file's evaluation itself";
        EXPECT_EQ(k[0].spalten, (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("WERT")}));
        EXPECT_EQ(k[0].zeileAuf, layout);
        EXPECT_EQ(k[1].bez, QStringLiteral("Mit Spalten"));
        EXPECT_EQ(k[1].code, 4);
        const std::vector<int32_t> sd = spaltendefinitionen();
        ASSERT_EQ(sd.size(), 1u) << "the column source came from the file, once";
        // The evaluation's reference must lead to the definition now in the table. An id taken
        // over from the file would point to the removed record.
        EXPECT_EQ(mitCode(4), sd.front());
        TEAGldAuswDefinition quelle;
        ASSERT_TRUE(quelle.Load(sd.front()));
        EXPECT_EQ(quelle.Rec().fCode, 5);
        QStringList spalten;
        for (auto* sp : quelle.Lebende())
            spalten << sp->Rec->LMatchcode();
        EXPECT_TRUE(spalten.contains(QStringLiteral("VJ"))) << spalten.join(u',').toStdString();
    }
    EXPECT_EQ(EAGldAuswVorlagenOrdner(QString(), spaltenGUID), QString()) << "nothing went into the store";
    ui.services.ExpectMessage(QStringLiteral("Kennzahl"), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

// Stored as template, a layout takes into the store what its lines and evaluations pull in and
// the store lacks: the P&L, the lines' format sets, the column definition an evaluation takes its
// columns from and that definition's column format; a P&L that has a template stays as it is.
TEST_F(FormularLayout, AsTemplateALayoutTakesAlongWhatItPullsInThatTheStoreLacks)
{
    eigeneVorlagen();
    {
        auto basis = gespeichert(gtBasis, 1);
        TEAGliederungSyncMgr().SaveTree(*basis, QStringLiteral("Basis"));
    }
    QString guv3GUID, guv4GUID;
    {
        auto g4 = gespeichert(gtGuV, 4);
        guv4GUID = g4->MyGUID();
        // Number 4 has a template before the layout is stored, number 3 has none. The layout
        // refers to both, so one export shows the two cases side by side.
        TEAGliederungSyncMgr().SaveTree(*g4, QStringLiteral("GuV 4"));
        guv3GUID = gespeichert(gtGuV, 3)->MyGUID();
    }
    const int32_t fett = fettesFormat(eafReihe, "Hervorgehoben");
    const int32_t spaltenFett = fettesFormat(eafSpalte, "Spalte fett");
    {
        auto k = gespeichert(gtAuswertung, 7);
        finde(k.get(), QStringLiteral("Aus der GuV"))->Rec().fExtEAGliederung_ID = guv3;
        finde(k.get(), QStringLiteral("Quote"))->Rec().fEAFormatierung_ID = fett;
        TEAGliederungEx g4;
        g4.NoSyncAfterLoad = true;
        ASSERT_TRUE(g4.LadenID(guv4));
        // This reference goes to a sum of the P&L and not to its root, as the reference to number
        // 3 above does. The structure it belongs to has to be recognised all the same.
        zeile(k.get(), "Aus GuV 4", "", "", eaaGuV)->Rec().fExtEAGliederung_ID = g4.Lebende().front()->Rec().fID;
        k->Speichern();
    }
    const QString spaltenGUID = mitSpaltendefinition(rootID(gtAuswertung, 7), "FETT", spaltenFett);
    // Noted before the export. An unchanged version afterwards shows that the existing template
    // was not written again.
    const int guv4Version = TEAGliederungSyncMgr().ReadVersion(guv4GUID);
    ASSERT_EQ(guv4Version, 1);

    auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(d, nullptr);
    klick(d->nbExport);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(d->nbExport->text(), QStringLiteral("ist Vorbild"));

    // Created after the export, so that it knows the templates the editor has just stored.
    TEAGliederungSyncMgr mgr;
    const TEAGldSyncItem* guv = mgr.FindItemByGUID(guv3GUID, QString(), false);
    ASSERT_NE(guv, nullptr) << "the P&L the layout pulls in";
    EXPECT_EQ(guv->GldArt, gtGuV);
    EXPECT_EQ(kinder(mgr.LoadTree(*guv).get()), QStringList {QStringLiteral("Rohertrag GuV")});
    EXPECT_EQ(mgr.ReadVersion(guv4GUID), guv4Version) << "a structure with a template is not stored again";
    // The return type is written out because one branch returns a pointer and the other nullptr,
    // which the compiler cannot deduce to one type. The pointers lead into the list of mgr and are
    // valid as long as that list is unchanged.
    const auto vorlage = [&](const QString& guid, TEAGldSyncArt art) -> const TEAGldSyncItem* {
        for (const TEAGldSyncItem& i : mgr.Liste())
            if (i.GUID == guid && i.Art == art)
                return &i;
        return nullptr;
    };
    const TEAGldSyncItem* zeilenFormat = vorlage(formatGUID(fett), egsFormatierungReihe);
    ASSERT_NE(zeilenFormat, nullptr) << "the line's format set";
    EXPECT_EQ(zeilenFormat->Version, 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(zeilenFormat->Ordner).filePath(QStringLiteral("fmt.txt"))));
    const TEAGldSyncItem* spalten = vorlage(spaltenGUID, egsSpaltendefinition);
    ASSERT_NE(spalten, nullptr) << "the column definition the evaluation takes its columns from";
    EXPECT_EQ(spalten->OrigRootCode, 5);
    EXPECT_NE(vorlage(formatGUID(spaltenFett), egsFormatierungSpalte), nullptr) << "the column's format set";

    // Another client's view: the line's set gone, the layout read from the template takes it back.
    const QString layoutGUID = d->EAGliederung()->MyGUID();
    ui.services.ExpectMessage(QStringLiteral("Kennzahl"), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    {
        auto k = gespeichert(gtAuswertung, 7);
        // The line gives up the format before its record is removed, so the stored layout does not
        // refer to a missing set.
        finde(k.get(), QStringLiteral("Quote"))->Rec().fEAFormatierung_ID = 0;
        k->Speichern();
    }
    ASSERT_NO_FATAL_FAILURE(formatEntfernen(fett));
    const TEAGldSyncItem* layout = mgr.FindItemByGUID(layoutGUID, QString(), false);
    ASSERT_NE(layout, nullptr);
    auto wieder = mgr.LoadTree(*layout);
    ASSERT_NE(wieder, nullptr);
    const int32_t format = finde(wieder.get(), QStringLiteral("Quote"))->Rec().fEAFormatierung_ID;
    ASSERT_NE(format, 0);
    EXPECT_EQ(EAFormatVerweisGUID(format), zeilenFormat->GUID);
    EXPECT_EQ(optionenVon(format), 1);
}

// The list reuses the open editor for the next structure. The deletion in the first layout is not
// saved yet at that moment, so the question has to come before the lines are replaced.
TEST_F(FormularLayout, OpeningAnotherLayoutInTheOpenEditorAsksToSaveFirst)
{
    {
        TEAGliederungEx k;
        k.InitAsNewSumme(gtAuswertung);
        k.Rec().SBezeichnung(QStringLiteral("Zweites"));
        k.Rec().fPosIndex = 9;
        zeile(&k, "Marge", "", "= 2");
        k.Speichern();
    }
    auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(d, nullptr);
    d->Markieren(linie(d, "Quote"));
    Taste(d->vtvGliederung, Qt::Key_Delete);
    // The list opens the second layout in the same window: the change of the first is saved.
    ui.services.ExpectMessage(QStringLiteral("Sollen die Änderungen vorher gespeichert werden?"), mrYes);
    liste->activateWindow();
    QApplication::setActiveWindow(liste);
    liste->lvData->setCurrentItem(liste->lvData->topLevelItem(1));
    Taste(liste->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The same window as before, now with the other layout. The title and lines of the first one
    // are gone from it, which is why its change is looked up in the table.
    ASSERT_EQ(Detail<TfmEAFormelEditD>(liste), d);
    EXPECT_EQ(d->EAGliederung()->BezeichnungEff(), QStringLiteral("Zweites"));
    EXPECT_EQ(kinder(gespeichert(gtAuswertung, 7).get()), QStringList {QStringLiteral("Aus der GuV")});
}

// Builds an installation folder with a standard template that has the GUID of the layout, and then
// tries to store the layout as template. The refusal must leave the user's store without it.
TEST_F(FormularLayout, AStandardTemplateIsNotStoredByAUserOtherThanTheAdministrator)
{
    eigeneVorlagen();
    QTemporaryDir standard;
    const QString vorherSTD = ProgImportOrdnerSTD;
    ProgImportOrdnerSTD = standard.path() + u'/';
    // The global folder is set back even if an assertion ends the test early. The guard is
    // declared after the temporary folder and so runs before that folder is deleted.
    const auto zurueck = qScopeGuard([vorherSTD] { ProgImportOrdnerSTD = vorherSTD; });
    {
        auto basis = gespeichert(gtBasis, 1);
        TEAGliederungSyncMgr().SaveTree(*basis, QStringLiteral("Basis"));
    }
    // The layout is a standard template of the installation.
    const QString guid = gespeichert(gtAuswertung, 7)->MyGUID();
    const QString ordner = QDir(standard.path()).filePath(QStringLiteral("FBSTDGLD/") + QString(guid).remove(u'{').remove(u'}'));
    ASSERT_TRUE(QDir().mkpath(ordner));
    // An Info.ini is enough to make the template known here; no tree is written. The mark for a
    // standard template is computed from the GUID, so it fits this one structure.
    EAFormatDateiSchreiben(QDir(ordner).filePath(QStringLiteral("Info.ini")),
                           {QStringLiteral("[Info]"), QStringLiteral("Version=3"), QStringLiteral("GUID=") + guid, QStringLiteral("Art=A"),
                            QStringLiteral("IstStandard=") + EAGldStandardMarke(guid)});
    ASSERT_FALSE(InternerAdmin);
    auto* d = oeffnen("miBWASammFormulargestaltungFormularlayout");
    ASSERT_NE(d, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Nur \"interne\" Administratoren dürfen Std. Gliederungsvorlagen/Formatierung/usw. speichern!"), mrOk);
    klick(d->nbExport);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The button alone would not prove it: its text could stay the same although a template had
    // been written. The store is asked as well.
    EXPECT_FALSE(EAGldAuswVorbild::IstVorbild(guid)) << "nothing stored";
    EXPECT_EQ(d->nbExport->text(), QStringLiteral("als Vorbild"));
    ui.services.ExpectMessage(QStringLiteral("Kennzahl"), mrNo);
    Taste(d->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace

