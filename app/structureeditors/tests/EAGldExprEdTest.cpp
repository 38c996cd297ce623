// The line pages of the structure formula editor as the user meets them: the pages of the
// collection's basis, P&L, balance sheet, formulas and key figures, a double-click naming a line,
// the insert menu and which of its items fit the line, the search over all pages, and the
// restriction to cost accounting.

#include "app/masterdata/tests/StammFenster.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/structureeditors/FEAFormatOptionFrames.h"
#include "app/structureeditors/FEAFormatierungD.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structures/tests/GezeigteAuswahlZeilen.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/FEAGldAuswahl.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "base/dialogs/FormelEditor.h"
#include "base/values/Formula.h"
#include "tests/TestSupport.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

using stammtest::StammFenster;

// Builds one line below parent. An empty mc gives a line without a positive name, and neg is the
// name of its value with the sign reversed; the tests rely on lines having one, both or neither.
// The pointer returned is also what KnotenVon takes to find the line on a page.
TEAGliederungEx* zeile(TEAGliederungEx* parent, TEAGliederungArt art, const QString& bez, const QString& mc,
                       TEAGliederungSubAllowed side = gaAlle, const QString& neg = QString())
{
    auto* z = new TEAGliederungEx(parent);
    z->InitAsNewSumme(art);
    z->Rec().SBezeichnung(bez);
    z->Rec().SMatchcode(mc);
    z->Rec().SNegativMatchcode(neg);
    // With gaAlle the side stays as InitAsNewSumme left it, so only lines given a definite side
    // are restricted.
    if (side != gaAlle)
        z->Rec().SSubAllowed_Nr(side);
    return z;
}

// Runs the formula editor on a small tree that is built anew for each test, so flags changed on a
// line do not carry over. The helpers work the editor through key and mouse events where they can,
// because focus, current line and menu state are part of what is tested.
class ExprEdSeiten : public StammFenster {
protected:
    // A formula collection as it stands in memory: copies of the basis, the P&L, the balance
    // sheet and the key figures first, then the formula groups.
    void SetUp() override
    {
        StammFenster::SetUp();
        formeln.InitAsNewSumme(gtFormeln);
        formeln.Rec().SBezeichnung(QStringLiteral("Formeln"));
        basis = zeile(&formeln, gtBasis, QStringLiteral("Basisgliederung"), QString());
        aktiv = zeile(basis, gtBasis, QStringLiteral("Aktiv"), QString(), gaAktiv);
        kassa = zeile(aktiv, gtBasis, QStringLiteral("Kassa"), QStringLiteral("KASSA"), gaAktiv, QStringLiteral("KASSANEG"));
        // Bank has a negative name only. It is the case in which the editor must build names
        // without a positive matchcode, such as BANKNEG_A or BANKNEG_Positiv_ID.
        nurNeg = zeile(aktiv, gtBasis, QStringLiteral("Bank"), QString(), gaAktiv, QStringLiteral("BANKNEG"));
        passiv = zeile(basis, gtBasis, QStringLiteral("Passiv"), QString(), gaPassiv);
        kredit = zeile(passiv, gtBasis, QStringLiteral("Kredit"), QStringLiteral("KREDIT"), gaPassiv);
        aufwand = zeile(basis, gtBasis, QStringLiteral("Aufwand"), QString(), gaAufwand);
        miete = zeile(aufwand, gtBasis, QStringLiteral("Miete"), QStringLiteral("MIETE"), gaAufwand, QStringLiteral("MIETENEG"));
        ertrag = zeile(basis, gtBasis, QStringLiteral("Ertrag"), QString(), gaErtrag);
        // A basis line without a side: together with Aufwand and Ertrag it has to vanish when the
        // editor is restricted to cost accounting.
        sonstige = zeile(basis, gtBasis, QStringLiteral("Ausgegliedert"), QString());
        guv = zeile(&formeln, gtGuV, QStringLiteral("G.u.V."), QString());
        rohertrag = zeile(guv, gtGuV, QStringLiteral("Rohertrag"), QStringLiteral("ROHERTRAG"));
        bilanz = zeile(&formeln, gtBilanz, QStringLiteral("Bilanz"), QString());
        anlagen = zeile(bilanz, gtBilanz, QStringLiteral("Anlagen"), QStringLiteral("ANLAGEN"), gaAktiv);
        // This copy has no lines of its own, yet its page is expected among the visible ones.
        kennzahlKopie = zeile(&formeln, gtKennzahlen, QStringLiteral("Kennzahlen"), QString());
        benutzer = zeile(&formeln, gtFormeln, QStringLiteral("Benutzerfunktionen"), QString());
        umsatz = zeile(benutzer, gtFormeln, QStringLiteral("Umsatz gesamt"), QStringLiteral("UMSATZ"));
    }

    // Opens the editor on the collection and runs body while it is shown.
    void zeigen(const std::function<void(TfmEAGldExprEd*)>& vorher, const std::function<void(TfmEAGldExprEd*)>& body)
    {
        // The formula is declared before the editor and so destroyed after it; the editor holds a
        // pointer to it from SetFormula on.
        TFormula f;
        std::unique_ptr<TfmEAGldExprEd> ed(TFormBase::CreateForm<TfmEAGldExprEd>());
        ed->EAGliederung = &formeln;
        // Settings such as NurKore, Kennzahl or ShowReadOnly have to be made here, before the
        // names are registered and the dialog is shown.
        if (vorher)
            vorher(ed.get());
        // The names are registered while the formula is still empty, and the editor gets the
        // formula only after that, so it starts with the line names known.
        EAGldNamenRegistrieren(f, ed->MatchCodeList());
        f.SetFormula(QString());
        ed->SetFormula(&f);
        // This only queues the handler; it runs inside ShowData below. Capturing by reference is
        // therefore fine, as all the locals outlive that call.
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase*) {
            ed->show();
            QApplication::processEvents();
            body(ed.get());
            // A failed ASSERT in body returns from body alone, so this click is still reached and
            // the dialog does not stay open. It also means that each run through zeigen ends by
            // cancelling; a test of saving has to open the editor itself.
            ed->btAbbrechen->click();
        });
        ed->ShowData(dmChange);
    }

    // Pages left out are hidden and not removed, so they still count in count() and have to be
    // filtered by their visibility.
    static QStringList sichtbareSeiten(TfmEAGldExprEd* e)
    {
        QStringList r;
        for (int i = 0; i < e->pcInfo->count(); ++i)
            if (e->pcInfo->isTabVisible(i))
                r << e->pcInfo->tabText(i);
        return r;
    }
    // Shows the page by keys on the tab bar and selects the line by keys in its tree.
    static QTreeWidget* seite(TfmEAGldExprEd* e, const QString& caption)
    {
        // Ctrl+Tab goes on to the next visible page and wraps at the end, so a page left of the
        // current one is reached too. Going from Formeln to Basisgld., for example, passes
        // Basis-Kennzahlen and then starts again at Variablen. The bound of one step per page ends
        // the walk when the caption does not exist.
        for (int i = 0; i < e->pcInfo->count() && e->pcInfo->tabText(e->pcInfo->currentIndex()) != caption; ++i)
            QTest::keyClick(e->pcInfo, Qt::Key_Tab, Qt::ControlModifier);
        // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void.
        EXPECT_EQ(e->pcInfo->tabText(e->pcInfo->currentIndex()), caption);
        TfmEAGldAuswahlF* f = e->AktiveAuswahl();
        return f ? f->vtvGliederung : nullptr;
    }
    // Finds a line by the start of its caption, walking down from the top, so the first match in
    // tree order wins: "Umsatz" stops at "Umsatz gesamt". The line found is left as the current
    // one, which is what doppelklick and menue work on.
    static bool waehle(QTreeWidget* t, const QString& bezeichnung)
    {
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Home);
        for (int i = 0; i < 100; ++i) {
            QTreeWidgetItem* k = t->currentItem();
            if (k && k->text(0).trimmed().startsWith(bezeichnung))
                return true;
            // Closed nodes are opened as a user would.
            if (k && k->childCount() > 0 && !k->isExpanded())
                QTest::keyClick(t, Qt::Key_Right);
            // After a node was opened, Down enters its first child; without the opening, the walk
            // would step over everything beneath it.
            QTest::keyClick(t, Qt::Key_Down);
        }
        // On the last line Down changes nothing, so the remaining rounds pass without effect and
        // the result is false. Tests also use this to show that a line is not on a page.
        return false;
    }
    static void doppelklick(QTreeWidget* t)
    {
        // Scrolling comes first because the rectangle is taken in viewport coordinates; a line out
        // of view would give a point that no click can hit.
        t->scrollToItem(t->currentItem());
        const QPoint p = t->visualRect(t->currentIndex().siblingAtColumn(0)).center();
        // A real double click: press and release, then the double-click press.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // Opens the insert menu by the context-menu key on the tree.
    static QMenu* menue(TfmEAGldExprEd* e, QTreeWidget* t)
    {
        // The event is made by hand and sent to the viewport, with the centre of the current line
        // as the position, both local and global. The line has to be selected beforehand, as
        // currentItem() is used unchecked.
        QContextMenuEvent c(QContextMenuEvent::Keyboard, t->visualItemRect(t->currentItem()).center(),
                            t->viewport()->mapToGlobal(t->visualItemRect(t->currentItem()).center()));
        QApplication::sendEvent(t->viewport(), &c);
        QApplication::processEvents();
        // Null when the menu did not open, which the callers assert before using it.
        return e->pmInsertMenu->isVisible() ? e->pmInsertMenu : nullptr;
    }
    static QStringList sichtbareEintraege(QMenu* m)
    {
        // Entries that open a submenu are listed by their own caption, such as Fristigkeiten, but
        // the items inside are not. Separators are actions as well and have to be skipped.
        QStringList r;
        for (QAction* a : m->actions())
            if (a->isVisible() && !a->isSeparator())
                r << a->text();
        return r;
    }
    // Moves by keys in the open menu to the item and presses Enter.
    static bool druecke(QMenu* m, const QString& text)
    {
        // The active item is checked before each step, so one that is already highlighted is taken
        // without moving. A menu just opened may have no active item, hence the null check. Hidden
        // items cannot be reached by keys, so false also means that the item is not offered.
        for (int i = 0; i < 40; ++i) {
            if (m->activeAction() && m->activeAction()->text() == text) {
                // On an entry with a submenu, Return opens the submenu instead of triggering
                // anything; the caller then goes on in that menu.
                QTest::keyClick(m, Qt::Key_Return);
                QApplication::processEvents();
                return true;
            }
            QTest::keyClick(m, Qt::Key_Down);
        }
        return false;
    }
    static QString ausdruck(TfmEAGldExprEd* e) { return e->meExpression->toPlainText(); }

    // The root is held by value and handed to the editor by address; it lives as long as the
    // fixture and thus longer than any editor opened in a test.
    TEAGliederungEx formeln;
    TEAGliederungEx *basis, *aktiv, *kassa, *nurNeg, *passiv, *kredit, *aufwand, *miete, *ertrag, *sonstige;
    TEAGliederungEx *guv, *rohertrag, *bilanz, *anlagen, *kennzahlKopie, *benutzer, *umsatz;
};

TEST_F(ExprEdSeiten, ThePagesShowTheCollectionsPartsAndFormulasComeFirst)
{
    zeigen({}, [&](TfmEAGldExprEd* e) {
        EXPECT_EQ(sichtbareSeiten(e), QStringList({QStringLiteral("Variablen"), QStringLiteral("Funktionen"), QStringLiteral("Operatoren"),
                                                   QStringLiteral("Basisgld."), QStringLiteral("G.u.V."), QStringLiteral("Bilanz"),
                                                   QStringLiteral("Formeln"), QStringLiteral("Basis-Kennzahlen")}));
        // The editor opens on the formulas although their tab is the seventh of eight.
        EXPECT_EQ(e->pcInfo->currentWidget(), e->tsFormeln);
        // The formulas page leaves out the four copies; the others show their part.
        EXPECT_EQ(e->fmFormeln->KnotenVon(basis), nullptr);
        EXPECT_EQ(e->fmFormeln->KnotenVon(kennzahlKopie), nullptr);
        EXPECT_NE(e->fmFormeln->KnotenVon(umsatz), nullptr);
        EXPECT_NE(e->fmBasis->KnotenVon(kassa), nullptr);
        EXPECT_NE(e->fmGuV->KnotenVon(rohertrag), nullptr);
        EXPECT_NE(e->fmBilanz->KnotenVon(anlagen), nullptr);
        EXPECT_EQ(e->fmBasis->KnotenVon(rohertrag), nullptr);
        ASSERT_NE(e->fmFormeln->vtvGliederung->headerItem(), nullptr);
        EXPECT_EQ(e->fmFormeln->vtvGliederung->headerItem()->text(1), QStringLiteral("Matchcode"));
    });
    // Read after zeigen has returned, when the editor is already destroyed. The lines belong to
    // the caller, and a flag left changed would hide them wherever the same tree is shown next.
    EXPECT_TRUE(basis->SelVisible) << "the editor gives the lines back as it found them";
    EXPECT_TRUE(kennzahlKopie->SelVisible);
}

TEST_F(ExprEdSeiten, ADoubleClickNamesTheLineAtTheCursor)
{
    zeigen({}, [&](TfmEAGldExprEd* e) {
        e->meExpression->setFocus();
        QTest::keyClicks(e->meExpression, QStringLiteral("= "));
        QTreeWidget* t = seite(e, QStringLiteral("Basisgld."));
        ASSERT_TRUE(waehle(t, QStringLiteral("Kassa")));
        doppelklick(t);
        EXPECT_EQ(ausdruck(e), QStringLiteral("= KASSA"));
        e->meExpression->setFocus();
        // The typing leaves the memo's cursor behind the minus sign; waehle then moves the focus
        // to the tree, and the double-click still inserts at that cursor.
        QTest::keyClicks(e->meExpression, QStringLiteral(" - "));
        // A line with only its negative name is named by it.
        ASSERT_TRUE(waehle(t, QStringLiteral("Bank")));
        doppelklick(t);
        EXPECT_EQ(ausdruck(e), QStringLiteral("= KASSA - BANKNEG"));
        // The translated text names lines by GUID instead of matchcode. BANKNEG becomes the
        // identifier of the Bank line itself with _N appended, so both names of a line lead to the
        // same GUID.
        EXPECT_EQ(e->edTranslated->toPlainText(), QStringLiteral("= ") + EAGldGUIDIdentifier(kassa->MyGUID()) + QStringLiteral(" - ")
                                                      + EAGldGUIDIdentifier(nurNeg->MyGUID()) + QStringLiteral("_N"));
        // The selection of the memo is replaced.
        e->meExpression->setFocus();
        // Two steps to the left with Shift select the "EG" of BANKNEG. Inserting UMSATZ over it
        // leaves BANKN followed by UMSATZ, which gives the odd-looking BANKNUMSATZ expected below.
        QTest::keyClick(e->meExpression, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(e->meExpression, Qt::Key_Left, Qt::ShiftModifier);
        t = seite(e, QStringLiteral("Formeln"));
        ASSERT_TRUE(waehle(t, QStringLiteral("Umsatz")));
        doppelklick(t);
        EXPECT_EQ(ausdruck(e), QStringLiteral("= KASSA - BANKNUMSATZ"));
    });
}

TEST_F(ExprEdSeiten, NothingIsInsertedForAnUnselectableLineOrAReadOnlyFormula)
{
    // Set before the editor opens. The line remains visible and can become the current one; only
    // naming it is barred.
    kassa->SelSelectable = false;
    zeigen({}, [&](TfmEAGldExprEd* e) {
        QTreeWidget* t = seite(e, QStringLiteral("Basisgld."));
        ASSERT_TRUE(waehle(t, QStringLiteral("Kassa")));
        doppelklick(t);
        QMenu* m = menue(e, t);
        ASSERT_NE(m, nullptr);
        // The menu still opens and its item can be pressed, so the refusal has to come from the
        // insertion itself and not from a missing menu entry.
        EXPECT_TRUE(druecke(m, QStringLiteral("(End)wert")));
        EXPECT_EQ(ausdruck(e), QString());
    });
    // Made selectable again, so that in the second run the read-only setting is the only thing
    // that can stop the insertion.
    kassa->SelSelectable = true;
    zeigen([](TfmEAGldExprEd* e) { e->ShowReadOnly = true; }, [&](TfmEAGldExprEd* e) {
        EXPECT_FALSE(e->meExpression->isEnabled());
        QTreeWidget* t = seite(e, QStringLiteral("Basisgld."));
        ASSERT_TRUE(waehle(t, QStringLiteral("Kassa")));
        doppelklick(t);
        EXPECT_EQ(ausdruck(e), QString());
    });
}

TEST_F(ExprEdSeiten, TheInsertMenuOffersWhatFitsTheLine)
{
    const QString endwert = QStringLiteral("(End)wert"), anfang = QStringLiteral("Anfangswert"), veraenderung = QStringLiteral("Veränderung");
    const QString wert = QStringLiteral("Wert"), menge = QStringLiteral("Kore-Menge"), mengeBud = QStringLiteral("Kore-Menge Budgetiert");
    const QString einh = QStringLiteral("Kore-Mengeneinheit"), einhBud = QStringLiteral("Kore-Mengeneinheit Budgetiert");
    const QString neg = QStringLiteral(" (Neg)"), frist = QStringLiteral("Fristigkeiten"), afa = QStringLiteral("AfA");
    const QString speichern = QStringLiteral("Speichern"), abbrechen = QStringLiteral("Abbrechen");
    struct Fall {
        const char* seite;
        const char* zeile;
        QStringList eintraege;
    };
    // Names and side decide together. Kassa has both names and is on the assets side, so it gets
    // three values, the same three negated, the maturities and AfA. Bank lacks the positive name
    // and loses the first three. Kredit, on the liabilities side, has no AfA. Miete, an expense,
    // and lines without a side such as Rohertrag offer a single value plus the quantities instead
    // of opening value and change.
    const std::vector<Fall> faelle {
        {"Basisgld.", "Kassa", {endwert, anfang, veraenderung, endwert + neg, anfang + neg, veraenderung + neg, frist, afa, speichern, abbrechen}},
        {"Basisgld.", "Bank", {endwert + neg, anfang + neg, veraenderung + neg, frist, afa, speichern, abbrechen}},
        {"Basisgld.", "Kredit", {endwert, anfang, veraenderung, frist, speichern, abbrechen}},
        {"Basisgld.", "Miete", {wert, menge, mengeBud, einh, einhBud, wert + neg, speichern, abbrechen}},
        {"Bilanz", "Anlagen", {endwert, anfang, veraenderung, frist, afa, speichern, abbrechen}},
        {"G.u.V.", "Rohertrag", {wert, menge, mengeBud, einh, einhBud, speichern, abbrechen}},
        {"Formeln", "Umsatz", {wert, menge, mengeBud, einh, einhBud, speichern, abbrechen}},
    };
    zeigen({}, [&](TfmEAGldExprEd* e) {
        // All cases run in one editor, so the menu has to be fitted to the line anew each time it
        // opens; items hidden for one line must come back for the next.
        for (const Fall& f : faelle) {
            QTreeWidget* t = seite(e, QString::fromUtf8(f.seite));
            ASSERT_TRUE(waehle(t, QString::fromUtf8(f.zeile))) << f.zeile;
            QMenu* m = menue(e, t);
            ASSERT_NE(m, nullptr) << f.zeile;
            EXPECT_EQ(sichtbareEintraege(m), f.eintraege) << f.zeile;
            QTest::keyClick(m, Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_TRUE(e->isVisible()) << "Esc closes the menu, not the editor";
        }
    });
}

TEST_F(ExprEdSeiten, TheInsertMenuBuildsNamesAndCalls)
{
    struct Fall {
        const char* seite;
        const char* zeile;
        QStringList weg;   // item, then submenu item
        const char* text;
    };
    // A plain value is the name with a suffix: KASSA_A for the opening value, KASSANEG_V for the
    // negated change. Functions take the line's ID instead, as in Kurzfristig(KASSA_ID). Bank has
    // no positive name, so its ID is derived from the negative one as BANKNEG_Positiv_ID. The
    // function names do not simply follow the captions, which is why each is written out.
    const std::vector<Fall> faelle {
        {"Basisgld.", "Kassa", {QStringLiteral("(End)wert")}, "KASSA"},
        {"Basisgld.", "Kassa", {QStringLiteral("Anfangswert")}, "KASSA_A"},
        {"Basisgld.", "Kassa", {QStringLiteral("Veränderung (Neg)")}, "KASSANEG_V"},
        {"Basisgld.", "Bank", {QStringLiteral("Anfangswert (Neg)")}, "BANKNEG_A"},
        {"Basisgld.", "Kassa", {QStringLiteral("Fristigkeiten"), QStringLiteral("Kurzfristig")}, "Kurzfristig(KASSA_ID)"},
        {"Basisgld.", "Bank", {QStringLiteral("Fristigkeiten"), QStringLiteral("Langfristig")}, "Langfristig(BANKNEG_Positiv_ID)"},
        {"Basisgld.", "Kassa", {QStringLiteral("AfA"), QStringLiteral("Buchwert Ende")}, "AFA_Buchwert_Ende(KASSA_ID)"},
        {"Basisgld.", "Kassa", {QStringLiteral("AfA"), QStringLiteral("Abschreibung (GWG)")}, "AFA_GWG(KASSA_ID)"},
        {"Basisgld.", "Kassa", {QStringLiteral("AfA"), QStringLiteral("Kummulierte Abschreibung Abgang")}, "AFA_Kumulierte_AfA_Abgang(KASSA_ID)"},
        {"Basisgld.", "Kassa", {QStringLiteral("AfA"), QStringLiteral("Kummulierte Abschreibung Ende")}, "AFA_kumuliert_Ende(KASSA_ID)"},
        {"Basisgld.", "Miete", {QStringLiteral("Wert (Neg)")}, "MIETENEG"},
        {"Basisgld.", "Miete", {QStringLiteral("Kore-Mengeneinheit")}, "MengeneinheitGld(MIETE_ID)"},
        {"Formeln", "Umsatz", {QStringLiteral("Kore-Menge")}, "MengeGld(UMSATZ_ID, \"\")"},
        {"Formeln", "Umsatz", {QStringLiteral("Kore-Menge Budgetiert")}, "MengeBudgetiertGld(UMSATZ_ID, \"\")"},
        {"Formeln", "Umsatz", {QStringLiteral("Kore-Mengeneinheit Budgetiert")}, "MengeneinheitBudgetiertGld(UMSATZ_ID)"},
        {"G.u.V.", "Rohertrag", {QStringLiteral("Wert")}, "ROHERTRAG"},
    };
    zeigen({}, [&](TfmEAGldExprEd* e) {
        for (const Fall& f : faelle) {
            e->meExpression->setFocus();
            // The memo is emptied before each case; otherwise the new text would be added to that
            // of the case before.
            QTest::keyClick(e->meExpression, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e->meExpression, Qt::Key_Delete);
            QTreeWidget* t = seite(e, QString::fromUtf8(f.seite));
            ASSERT_TRUE(waehle(t, QString::fromUtf8(f.zeile))) << f.zeile;
            QMenu* m = menue(e, t);
            ASSERT_NE(m, nullptr) << f.text;
            // A path of two entries goes through a submenu: the first Return opens it, the second
            // picks the item inside.
            if (f.weg.size() > 1) {
                ASSERT_TRUE(druecke(m, f.weg[0])) << f.text;
                QApplication::processEvents();
                // The submenu is found by its object name among the children of the menu, as its
                // caption belongs to the entry that opens it.
                QMenu* sub = m->findChild<QMenu*>(f.weg[0] == QStringLiteral("AfA") ? QStringLiteral("miAfA") : QStringLiteral("miFristigkeiten"));
                ASSERT_NE(sub, nullptr);
                ASSERT_TRUE(sub->isVisible()) << f.text;
                EXPECT_TRUE(druecke(sub, f.weg[1])) << f.text;
            } else {
                EXPECT_TRUE(druecke(m, f.weg[0])) << f.text;
            }
            EXPECT_EQ(ausdruck(e), QString::fromUtf8(f.text));
        }
        // All fifteen asset values are offered.
        EXPECT_EQ(e->miAfA->actions().size(), 15);
    });
}

TEST_F(ExprEdSeiten, AHiddenValueItemStillNamesALineWithOnlyItsNegativeName)
{
    zeigen({}, [&](TfmEAGldExprEd* e) {
        QTreeWidget* t = seite(e, QStringLiteral("Basisgld."));
        ASSERT_TRUE(waehle(t, QStringLiteral("Bank")));
        // The menu does not offer this item for Bank, but trigger() works on a hidden action all
        // the same. The result must then be BANKNEG_Positiv, the unreversed value, and not
        // BANKNEG, which the negative item gives below.
        e->miWert->trigger();
        EXPECT_EQ(ausdruck(e), QStringLiteral("BANKNEG_Positiv"));
        e->meExpression->clear();
        e->miWertNeg->trigger();
        EXPECT_EQ(ausdruck(e), QStringLiteral("BANKNEG"));
    });
}

TEST_F(ExprEdSeiten, TheInsertMenuSavesAndCancelsTheEditor)
{
    // The editor is opened here without zeigen, because that helper always cancels and drops the
    // result of ShowData, and both matter in this test.
    TFormula f;
    std::unique_ptr<TfmEAGldExprEd> ed(TFormBase::CreateForm<TfmEAGldExprEd>());
    ed->EAGliederung = &formeln;
    EAGldNamenRegistrieren(f, ed->MatchCodeList());
    f.SetFormula(QString());
    ed->SetFormula(&f);
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase*) {
        ed->show();
        QApplication::processEvents();
        QTreeWidget* t = seite(ed.get(), QStringLiteral("Formeln"));
        ASSERT_TRUE(waehle(t, QStringLiteral("Umsatz")));
        doppelklick(t);
        QMenu* m = menue(ed.get(), t);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(druecke(m, QStringLiteral("Speichern")));
    });
    // The menu item must end the dialog just as OK does: the result is mrOk and the text has been
    // written back into the caller's formula.
    EXPECT_EQ(ed->ShowData(dmChange), mrOk);
    EXPECT_EQ(f.GetFormula().trimmed(), QStringLiteral("UMSATZ"));
}

TEST_F(ExprEdSeiten, CostAccountingLeavesOutTheBalanceSheetAndTheFormulas)
{
    zeigen([](TfmEAGldExprEd* e) { e->NurKore = true; }, [&](TfmEAGldExprEd* e) {
        EXPECT_EQ(sichtbareSeiten(e), QStringList({QStringLiteral("Variablen"), QStringLiteral("Funktionen"), QStringLiteral("Operatoren"),
                                                   QStringLiteral("Basisgld."), QStringLiteral("G.u.V."), QStringLiteral("Basis-Kennzahlen")}));
        // With the formulas page hidden, the editor has to start on another page, and that is the
        // basis.
        EXPECT_EQ(e->pcInfo->currentWidget(), e->tsBasis);
        // On the basis page the restriction works line by line: assets and liabilities stay, while
        // expenses, income and the line without a side go.
        EXPECT_NE(e->fmBasis->KnotenVon(aktiv), nullptr);
        EXPECT_NE(e->fmBasis->KnotenVon(passiv), nullptr);
        for (TEAGliederungEx* z : {aufwand, ertrag, sonstige})
            EXPECT_EQ(e->fmBasis->KnotenVon(z), nullptr) << z->Rec().LBezeichnung().toStdString();
    });
    // The three lines were hidden for this one editor only and must be visible again once it is
    // gone.
    for (TEAGliederungEx* z : {aufwand, ertrag, sonstige})
        EXPECT_TRUE(z->SelVisible);
}

TEST_F(ExprEdSeiten, TheSearchRunsOnEveryPageAndKeyFiguresHaveTheirPage)
{
    // A tree of its own, apart from the formula collection. It is declared outside zeigen because
    // the editor refers to it until it is destroyed.
    TEAGliederungEx kennzahl;
    kennzahl.InitAsNewSumme(gtKennzahlen);
    TEAGliederungEx* quote = zeile(&kennzahl, gtKennzahlen, QStringLiteral("Eigenkapitalquote"), QStringLiteral("EKQUOTE"));
    zeigen([&](TfmEAGldExprEd* e) { e->Kennzahl = &kennzahl; }, [&](TfmEAGldExprEd* e) {
        // This page is not the one called Basis-Kennzahlen: it shows the tree passed as Kennzahl,
        // and without one it is not among the visible pages.
        EXPECT_TRUE(sichtbareSeiten(e).contains(QStringLiteral("Kennzahlen")));
        EXPECT_NE(e->fmAktKennzahl->KnotenVon(quote), nullptr);
        e->edSearch->setFocus();
        // The match may lie inside the word and ignores case: "quot" finds Eigenkapitalquote, and
        // "ROHE" further down finds Rohertrag.
        QTest::keyClicks(e->edSearch, QStringLiteral("quot"));
        // A hit is recognised by its line having a background brush. A line that is not on the
        // page counts as not marked, so a false result alone does not prove that the line is
        // shown.
        const auto markiert = [](TfmEAGldAuswahlF* f, TEAGliederungEx* z) {
            QTreeWidgetItem* k = f->KnotenVon(z);
            return k && k->background(0).style() != Qt::NoBrush;
        };
        EXPECT_TRUE(markiert(e->fmAktKennzahl, quote));
        // Selecting all makes the next typing replace the old search text. The marks of the
        // previous search have to go with it, which the check on quote shows.
        QTest::keyClick(e->edSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e->edSearch, QStringLiteral("kass"));
        EXPECT_FALSE(markiert(e->fmAktKennzahl, quote));
        EXPECT_TRUE(markiert(e->fmBasis, kassa));
        QTest::keyClick(e->edSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e->edSearch, QStringLiteral("ROHE"));
        EXPECT_TRUE(markiert(e->fmGuV, rohertrag));
        QTest::keyClick(e->edSearch, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e->edSearch, QStringLiteral("Umsatz"));
        EXPECT_TRUE(markiert(e->fmFormeln, umsatz));
        EXPECT_FALSE(markiert(e->fmBasis, kassa));
        // The key figure's line is named like any other.
        QTreeWidget* t = seite(e, QStringLiteral("Kennzahlen"));
        ASSERT_TRUE(waehle(t, QStringLiteral("Eigenkapital")));
        doppelklick(t);
        EXPECT_EQ(ausdruck(e), QStringLiteral("EKQUOTE"));
    });
}

// Without an edited line (a condition, a column formula) every key-figure line may be named,
// except those standing for another line and the deleted lines, which the page leaves out.
TEST_F(ExprEdSeiten, TheKeyFigurePageLeavesOutLinksDataLinesAndTheDeletedLines)
{
    TEAGliederungEx kennzahl;
    kennzahl.InitAsNewSumme(gtKennzahlen);
    TEAGliederungEx* quote = zeile(&kennzahl, gtKennzahlen, QStringLiteral("Eigenkapitalquote"), QStringLiteral("EKQUOTE"));
    TEAGliederungEx* link = zeile(quote, gtKennzahlen, QStringLiteral("Kassa"), QString());
    // The line stands for Kassa of the basis, which can be named on its own page, so it is left
    // out here.
    link->SetExterneGliederung(kassa);
    TEAGliederungEx* daten = zeile(quote, gtKennzahlen, QStringLiteral("Konto"), QString());
    daten->Rec().fIstDaten = true;
    TEAGliederungEx* geloescht = zeile(&kennzahl, gtKennzahlen, QStringLiteral("Gelöschte"), QString());
    // The position index alone makes this the group of deleted lines. Its child Alt carries no
    // mark of its own and even has a matchcode, but must disappear along with the group.
    geloescht->Rec().fPosIndex = kGeloeschtePosIndex;
    zeile(geloescht, gtKennzahlen, QStringLiteral("Alt"), QStringLiteral("ALT"));
    zeigen([&](TfmEAGldExprEd* e) { e->Kennzahl = &kennzahl; }, [&](TfmEAGldExprEd* e) {
        // Only one of the five lines remains. Links and data lines are dropped although their
        // parent is shown.
        EXPECT_EQ(GezeigteAuswahlZeilen(*e->fmAktKennzahl), QStringList {QStringLiteral("Eigenkapitalquote*")});
    });
    for (const TEAGliederungEx* z : {link, daten, geloescht})
        EXPECT_TRUE(z->SelVisible && z->SelSelectable) << "given back: " << z->Rec().LBezeichnung().toStdString();
}

// The condition of a format option reaches the pages from the format set editor; the base key
// figures come from the client's key-figure structure.
TEST_F(ExprEdSeiten, AFormatConditionPicksItsLinesFromThePages)
{
    // Unlike in the other tests, the structures are stored, because here the editor is opened by
    // the format editor and has to load them itself.
    TEAGliederungEx gespeichert;
    gespeichert.InitAsNewSumme(gtFormeln);
    gespeichert.Rec().SBezeichnung(QStringLiteral("Formeln"));
    // Only the user's group is stored; the parts and the other formula groups come with the load.
    TEAGliederungEx* gruppe = zeile(&gespeichert, gtFormeln, QStringLiteral("Benutzerfunktionen"), QString());
    gruppe->Rec().fPosIndex = 20;
    zeile(gruppe, gtFormeln, QStringLiteral("Deckungsbeitrag"), QStringLiteral("DECKUNG"));
    gespeichert.Speichern();
    TEAGliederungEx kz;
    kz.InitAsNewSumme(gtKennzahlen);
    kz.Rec().SBezeichnung(QStringLiteral("Kennzahlen"));
    zeile(&kz, gtKennzahlen, QStringLiteral("Liquidität"), QStringLiteral("LIQUI"));
    kz.Speichern();
    StandardBasisAnlegen();

    {
        // Stores a column format set with code 1 and a single font colour option on level 1. The
        // block ends the manager's life before the windows open, so they work from the database
        // only.
        TEAFormatMgr m(EAFormatgruppeIntAusRecord(eafSpalte), QStringLiteral("Test"));
        m.New();
        m.EAFormatierungEx()->Rec()->fCode = 1;
        m.EAFormatierungEx()->Rec()->SBezeichnung(QStringLiteral("Bedingt"));
        m.Level().GetItemsByLevel(1)->New(eaftFont_Color);
        m.SaveToDB();
    }
    // The list is opened through its menu command, which also brings the standard structures up to
    // date before showing it.
    auto* b = Befehl<TfmEAFormatierungBasisB>("miBWASammFormulargestaltungFormatierungenSpalten");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmEAFormatierungD>(b);
    ASSERT_NE(d, nullptr);
    Taste(d->vtLevel, Qt::Key_Home);
    for (int i = 0; i < d->vtLevel->topLevelItemCount() && d->vtLevel->currentItem()->text(0) != QStringLiteral("Werte"); ++i)
        QTest::keyClick(d->vtLevel, Qt::Key_Down);
    QApplication::processEvents();
    // Frames() can contain empty entries. The set has one option, so the frame that is left over
    // is the one of the font colour.
    TfrmEAFormatOption* frame = nullptr;
    for (const auto& f : d->GUIMgr->Frames())
        if (f)
            frame = f;
    ASSERT_NE(frame, nullptr);
    // Has to be queued before the button is pressed further down, since that key press opens the
    // dialog and returns only after it has been closed.
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* form) {
        auto* e = static_cast<TfmEAGldExprEd*>(form);
        e->show();
        QApplication::processEvents();
        EXPECT_EQ(e->pcInfo->currentWidget(), e->tsFormeln);
        QTreeWidget* t = seite(e, QStringLiteral("Formeln"));
        EXPECT_FALSE(waehle(t, QStringLiteral("Bilanz"))) << "the parts are on their own pages";
        // This group was not stored above, so finding it shows that loading the collection adds
        // the missing formula groups.
        EXPECT_TRUE(waehle(t, QStringLiteral("Standardfunktionen")));
        ASSERT_TRUE(waehle(t, QStringLiteral("Deckungsbeitrag")));
        doppelklick(t);
        // End moves the cursor behind the inserted name, so the comparison sign follows it and the
        // next double-click adds the key figure after that.
        e->meExpression->setFocus();
        QTest::keyClick(e->meExpression, Qt::Key_End);
        QTest::keyClicks(e->meExpression, QStringLiteral(" > "));
        t = seite(e, QStringLiteral("Basis-Kennzahlen"));
        ASSERT_TRUE(waehle(t, QStringLiteral("Liquidit")));
        doppelklick(t);
        EXPECT_EQ(ausdruck(e), QStringLiteral("DECKUNG > LIQUI"));
        e->btOk->click();
    });
    Taste(frame->nbBedingung, Qt::Key_Space);
    QApplication::processEvents();
    // Accepting a condition in the editor ticks the option's box without the user touching it.
    EXPECT_TRUE(frame->cbHatBedingung->isChecked());
    Fokus(d->edBezeichnung);
    Ok();
    QApplication::processEvents();
    TEAFormatierung rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    // Looks the set up by its kind and the code 1 it was given when it was created.
    rec.SetKeyArt(eafSpalte, 1);
    rec.GetPB()->Curr();
    ASSERT_EQ(rec.GetPB()->status(), 0);
    // A new manager reads the set from the database, so the check covers what was saved and not
    // what the window still holds.
    TEAFormatMgr m(EAFormatgruppeIntAusRecord(eafSpalte), QStringLiteral("Test"));
    m.LoadFromDB(rec.fID);
    // The stored condition begins with an equals sign, although the memo showed DECKUNG > LIQUI
    // without one.
    EXPECT_EQ(m.Level().FindByLevel(1)->Items(0)->Bedingung(), QStringLiteral("= DECKUNG > LIQUI"));
}

} // namespace
