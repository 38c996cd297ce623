/*
 * Checks browse windows that list values or records and return a chosen row: the enum selection
 * for one domain, a record browse and the simple browse. Most windows run modally, so a handler
 * registered with ui.ExpectModal before the show call acts inside the window and has to close it.
 * What the list shows is copied to local variables there and compared after the window has closed.
 * The tests own their forms and delete them by hand, with QPointer noticing when one is gone.
 */
#include "EnumTables.h"

#include "base/controls/FEnumB.h"
#include "base/forms/FBaseSimpleB.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

namespace {

void SendKey(QWidget* w, int key)
{
    // sendEvent delivers the key to w at once and returns after it is handled, so the event can
    // live on the stack. It carries no modifier and goes to w whether or not w has the focus.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class EnumBrowseTest : public EnumTablesTest {
protected:
    void TearDown() override
    {
        // The form goes before the base class tears down, because it was created with the
        // fixture's dict. If a test has already deleted it, the QPointer is null and this does
        // nothing.
        delete form.data();
        EnumTablesTest::TearDown();
    }
    // Three neighbouring domains (base ids 50, 100, 150); 100 is the one under test, entered out of code order.
    void FillDomains()
    {
        AddValue(50, 1, "Z", "Vorher");
        AddValue(100, 2, "M", "Monat");
        AddValue(100, 1, "J", "Jahr");
        AddValue(100, 3, "Q", "Quartal");
        AddValue(150, 1, "A", "Nachher");
        AddValue(150, 2, "B", "Nachher 2");
    }
    // The short codes and texts of the rows shown.
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < form->lvData->ItemCount(); ++i)
            rows << form->lvData->Item(i)->text(0) + "|" + form->lvData->Item(i)->text(1);
        return rows;
    }
    QPointer<TfmEnumB> form;
};

TEST_F(EnumBrowseTest, DomainOfThreeValuesShowsExactlyThemThreeRowsHighAndSelects)
{
    FillDomains();
    form = TfmEnumB::CreateAsEnumSelectDict(nullptr, bsSelect, 100, dict);
    EXPECT_TRUE(form->windowTitle().startsWith("Auswahl"));
    EXPECT_EQ(form->enumBase(), 100);
    EXPECT_EQ(form->GetKeyNo(), 2) << "ordered by short code";
    EXPECT_TRUE(form->GetDetailClass().IsNull());
    EXPECT_EQ(form->lvData->headerItem()->text(0), "Kurz");
    EXPECT_EQ(form->lvData->headerItem()->text(1), "Text");
    // Filled inside the handler, while the list is open. The -1 makes sure that a handler that did
    // not run is noticed.
    QStringList shown;
    int rowsHigh = -1;
    ui.ExpectModal("fmEnumB", [&](TFormBase*) {
        // Pending layout and show events have to be processed before rows and heights are
        // measured.
        QApplication::processEvents();
        shown = Rows();
        TMkCListView* lv = form->lvData;
        rowsHigh = lv->Scroll()->MaxRows();
        EXPECT_EQ(form->height(), form->GetHeightForLines(3)) << "the list's client area holds exactly three rows";
        EXPECT_FALSE(form->nbAendern->isVisible());
        EXPECT_FALSE(form->nbLoeschen->isVisible());
        EXPECT_FALSE(form->pnButtons->isVisible());
        EXPECT_FALSE(form->miNeu->isVisible());
        // SetRow counts from 1, unlike Item(i) in Rows. Sorted by short code the rows are J, M, Q,
        // so row 2 is M, although M was entered first.
        lv->SetRow(2);
        QApplication::processEvents();
        EXPECT_TRUE(form->ValidSelection());
        EXPECT_TRUE(form->miAuswaehlen->isEnabled());
        EXPECT_EQ(lv->GetRow(), 2);
        // Enter on the focused list chooses, although Enter otherwise moves on like Tab.
        EXPECT_TRUE(TFormBase::EnterAsTab());
        EXPECT_EQ(QApplication::focusWidget(), lv);
        SendKey(lv, Qt::Key_Return);
    });
    EXPECT_EQ(form->ShowModalAndSelect(QRect()), mrOk);
    EXPECT_EQ(shown, (QStringList {"J|Jahr", "M|Monat", "Q|Quartal"}));
    EXPECT_EQ(rowsHigh, 3);
    // The caller owns the returned record. It is a copy of the choice that can be read after the
    // window has closed.
    std::unique_ptr<TRecord> rec = form->CreateSelectedRec();
    ASSERT_TRUE(rec);
    EXPECT_EQ(static_cast<TDDEnum*>(rec.get())->GetShort(), "M");
    EXPECT_EQ(static_cast<TDDEnum*>(rec.get())->GetOrdinal(), 2);
}

TEST_F(EnumBrowseTest, NeighbouringDomainsStayOutAndALongDomainKeepsTheWindowHeight)
{
    FillDomains();
    // The codes are padded to two digits, "01" to "30", so that their order as text is also their
    // order as numbers.
    for (int i = 1; i <= 30; ++i)
        AddValue(200, i, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Wert %1").arg(i));
    // "00" would sort before "01" and show up first if the next domain leaked into the list.
    AddValue(250, 1, "00", "Fremd");
    // A count of -1 stands for a domain too long for the window, where only the first two rows are
    // compared. Base 120 lies between two domains and has no values, so its list must be empty.
    struct Case {
        int32_t base;
        QStringList first;
        int count;
    } cases[] = {
        {150, {"A|Nachher", "B|Nachher 2"}, 2},
        {50, {"Z|Vorher"}, 1},
        {200, {"01|Wert 1", "02|Wert 2"}, -1},
        {120, {}, 0},
    };
    for (const Case& c : cases) {
        form = TfmEnumB::CreateAsEnumSelectDict(nullptr, bsSelect, c.base, dict);
        // The height before showing is the upper limit for a long domain; short domains shrink the
        // window to their rows.
        const int designed = form->height();
        QStringList shown;
        int maxRows = 0;
        ui.ExpectModal("fmEnumB", [&](TFormBase*) {
            QApplication::processEvents();
            shown = Rows();
            maxRows = form->lvData->Scroll()->MaxRows();
            SendKey(form->lvData, Qt::Key_Escape);
        });
        EXPECT_NE(form->ShowModalAndSelect(QRect()), mrOk);
        if (c.count >= 0) {
            EXPECT_EQ(shown, c.first) << c.base;
            if (c.count > 0)
                EXPECT_EQ(maxRows, c.count) << c.base;
        } else {
            ASSERT_GE(shown.size(), 2);
            EXPECT_EQ(shown.mid(0, 2), c.first);
            // A full window keeps its size, down to whole rows.
            EXPECT_LE(form->height(), designed);
            // Rounding down to whole rows may cost less than one row height. With rows of 20 and a
            // height of 400, for example, the result must be above 380.
            EXPECT_GT(form->height(), designed - form->lvData->GetRowHeight());
            EXPECT_EQ(form->height(), form->GetHeightForLines(maxRows)) << "a full window shows whole rows";
            for (const QString& row : shown)
                EXPECT_TRUE(row.startsWith("0") || row.startsWith("1") || row.startsWith("2") || row.startsWith("3"));
            EXPECT_FALSE(shown.contains("00|Fremd"));
        }
        // Assigning a new form to the QPointer does not delete the old one, so each pass removes
        // its own.
        delete form.data();
    }
}

TEST_F(EnumBrowseTest, FilterHandlersPassExactlyTheOwnDomain)
{
    form = TfmEnumB::CreateAsEnumSelectDict(nullptr, bsSelect, 100, dict);
    TDDEnum e;
    for (int32_t base : {50, 100, 150}) {
        e.d.Base = base;
        // Both flags start as the opposite of what is expected: false for base 100, true for 50
        // and 150. A handler that left them untouched would fail in each pass.
        bool show = base != 100;
        bool go = base != 100;
        form->fiStandardFilter(nullptr, &e, show);
        form->fiStandardFilterStop(nullptr, &e, go);
        EXPECT_EQ(show, base == 100) << base;
        EXPECT_EQ(go, base == 100) << base;
    }
    TExKonto other;
    bool show = true;
    form->fiStandardFilter(nullptr, &other, show);
    EXPECT_FALSE(show) << "a record of another table is no value of the domain";
    form->SetEnumBase(150);
    // show is still false from the foreign record, so the true below has to come from the handler
    // and the new base.
    e.d.Base = 150;
    form->fiStandardFilter(nullptr, &e, show);
    EXPECT_TRUE(show);
}

// Enter on the focused list of a record browse: in a selection window it chooses the row, in a
// list window it opens the row's detail for changing; a modifier leaves Enter to the form.
TEST_F(EnumBrowseTest, EnterOnTheFocusedListOfARecordBrowse)
{
    InsertKonto(1000, "Meier", "Wien");
    InsertKonto(2000, "Huber", "Graz");
    InsertKonto(3000, "Gruber", "Linz");
    QPointer<TExKontoBrowse> browse = TFormBaseBrowse::CreateAsSelect<TExKontoBrowse>(nullptr, bsSelect);
    QWidget* focusAfterShiftEnter = nullptr;
    ui.ExpectModal("fmKontoBrowse", [&](TFormBase*) {
        QApplication::processEvents();
        browse->Select(2000);
        browse->lvData->setFocus();
        // Built by hand because SendKey sends no modifiers. Shift+Enter is tried first, while the
        // window must stay open.
        QKeyEvent shiftEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
        QApplication::sendEvent(browse->lvData, &shiftEnter);
        focusAfterShiftEnter = QApplication::focusWidget();
        EXPECT_FALSE(browse->GetFlag(bfAcceptSelection)) << "Shift+Enter chooses nothing";
        browse->lvData->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), browse->lvData);
        // Enter in the list's open context menu is the menu's
        browse->pmCommand->popup(browse->lvData->mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), browse->pmCommand);
        SendKey(browse->pmCommand, Qt::Key_Return);
        EXPECT_FALSE(browse->GetFlag(bfAcceptSelection)) << "Enter in the context menu chose the row";
        // The menu has to be closed and its events processed before the list can take the focus
        // for the Enter that ends the window.
        browse->pmCommand->close();
        QApplication::processEvents();
        browse->lvData->setFocus();
        SendKey(browse->lvData, Qt::Key_Return);
    });
    EXPECT_EQ(browse->ShowModalAndSelect(QRect()), mrOk);
    EXPECT_EQ(focusAfterShiftEnter, browse->lvData);
    std::unique_ptr<TRecord> rec = browse->CreateSelectedRec();
    ASSERT_TRUE(rec);
    // 2000 is the row picked by Select, not the first one, so the choice really follows the
    // selection.
    EXPECT_EQ(static_cast<TExKonto*>(rec.get())->KontoNr(), 2000);
    delete browse.data();

    browse = TFormBase::CreateForm<TExKontoBrowse>();
    browse->resize(560, 300);
    browse->Show();
    QApplication::processEvents();
    browse->Select(3000);
    browse->lvData->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), browse->lvData);
    // Starts as dmNew so that dmChange can only come from the handler. Cancelling the detail ends
    // the modal call without accepting changes.
    TDetailMode mode = dmNew;
    QString name;
    ui.ExpectModal("fmKontoDetail", [&](TFormBase* f) {
        auto* d = static_cast<TExKontoDetail*>(f);
        mode = d->mode();
        name = d->edName->text();
        d->SetModalResult(mrCancel);
    });
    SendKey(browse->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.Pending(), 0) << "Enter in a list window opens the detail";
    EXPECT_EQ(mode, dmChange);
    EXPECT_EQ(name, "Gruber");
    delete browse.data();
}

// ---------------------------------------------------------------- simple browse

class SimpleBrowseTest : public ExampleFormsTest {};

TEST_F(SimpleBrowseTest, CloseReturnsCancelAndSelectionNeedsAnItem)
{
    QPointer<TFormBaseSimpleB> f = TFormBase::CreateForm<TFormBaseSimpleB>();
    EXPECT_TRUE(f->GetDetailClass().IsNull());
    EXPECT_EQ(f->miSchliessen->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(f->miAuswaehlen->shortcut(), QKeySequence(Qt::Key_Return));
    f->lvData->setColumnCount(1);
    auto* item = new QTreeWidgetItem(f->lvData, QStringList {"Eins"});
    // Both start opposite to the expected result, which exposes a handler that did not run.
    bool before = true;
    bool after = false;
    ui.ExpectModal("FormBaseSimpleB", [&](TFormBase*) {
        before = f->ValidSelection();
        item->setSelected(true);
        after = f->ValidSelection();
        // Closing through the menu item gives mrCancel even though a row is selected at that
        // moment.
        f->miSchliessen->trigger();
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    delete f.data();
}

} // namespace
