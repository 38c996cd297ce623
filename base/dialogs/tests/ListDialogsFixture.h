/*
 * Fills the example table with three accounts, opens a browse form over them and offers helpers
 * that press keys and read back what its list shows. EditColumns registers a driver and opens the
 * column editor itself; ExpectColumn only registers one, so it has to come before the key that
 * opens the detail. Form profiles live in the in-memory store, so a saved layout lasts no longer
 * than its test. TearDown clears the hooks and fails the test if an expected dialog is still
 * pending.
 */
#pragma once
// The example account list with the list dialogs installed, and the steps that open them.

#include "base/controls/tests/ExampleForms.h"

#include "base/controls/CustomizedListView.h"
#include "base/dialogs/FColorD.h"
#include "base/dialogs/FListviewColumnsB.h"
#include "base/dialogs/FListviewColumnsD.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>


// A key as the user presses it in the window w: to its focused control.
inline void LdPress(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* win = w->window();
    QApplication::setActiveWindow(win);
    // w mainly selects the window: the key goes to whatever has the focus there, and to w itself
    // only if nothing has. To reach a certain control, focus it first.
    QWidget* target = win->focusWidget() ? win->focusWidget() : w;
    QTest::keyClick(target, Qt::Key(key), mods);
}

inline void LdType(QWidget* edit, const QString& text)
{
    QApplication::setActiveWindow(edit->window());
    // With the Tab reason a QLineEdit that gains the focus selects its content, so the typed text
    // replaces the old one instead of being added to it.
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, text);
}

inline QStringList LdRows(QTreeWidget* tw, int col = 0)
{
    QStringList rows;
    for (int i = 0; i < tw->topLevelItemCount(); ++i)
        rows << tw->topLevelItem(i)->text(col);
    return rows;
}

class ListDialogsFixture : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        m_prevLocale = QLocale();
        // The expected cell texts, such as "1.000,00", need German separators; the previous
        // default locale comes back in TearDown.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        InsertKonto(3000, "Gruber", "Linz");
        // Each profile created gets the same store, so one reads what another has written. The
        // lambda holds this and must be unset before the fixture goes.
        SetProfileClass([this](TProfileScope, int, int, const QString&) { return new TMemoryProfile(&store); });
        LoadFormProfiles();
        InstallListDialogs();
        browse = TFormBase::CreateForm<TExKontoBrowse>();
        browse->resize(560, 300);
        browse->Show();
        QCoreApplication::processEvents();
        browse->RefreshData();
    }
    void TearDown() override
    {
        // The form goes first, while the profiles and their store still exist. The QPointer is
        // null if it was deleted earlier, and deleting null does nothing.
        delete browse.data();
        TfmColorD::Release();
        FreeFormProfiles();
        SetProfileClass(nullptr);
        TCustomizedListView::ColumnEditorHook = nullptr;
        TCustomizedListView::ColumnDetailHook = nullptr;
        ListFormulaEditor = nullptr;
        ExampleFormsTest::TearDown();
        QLocale::setDefault(m_prevLocale);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.Pending(), 0);
    }
    TMkCListView* lv() { return browse->lvData; }
    QStringList Captions()
    {
        QStringList c;
        for (int i = 0; i < lv()->ActualColumnCount(); ++i)
            c << lv()->headerItem()->text(i);
        return c;
    }
    QStringList Row(int row)
    {
        QStringList c;
        for (int i = 0; i < lv()->ActualColumnCount(); ++i)
            c << lv()->Item(row)->text(i);
        return c;
    }
    QColor CellColor(int row, int col)
    {
        QColor color;
        bool bold = false, italic = false;
        lv()->CellStyle(row, col, false, color, bold, italic);
        return color;
    }
    // The column editor over the list, worked by driver.
    void EditColumns(const std::function<void(TfmListviewColumnsB*)>& driver)
    {
        ui.ExpectModal(QStringLiteral("fmListviewColumnsB"), [driver](TFormBase* f) {
            auto* b = static_cast<TfmListviewColumnsB*>(f);
            driver(b);
            // A driver that returns early, for instance on a failed ASSERT, would leave the dialog
            // open and the test hanging; cancelling ends it.
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
        browse->miColumnEdit->trigger();
    }
    // The next column detail, worked by driver.
    void ExpectColumn(const std::function<void(TfmListviewColumnsD*)>& driver)
    {
        ui.ExpectModal(QStringLiteral("fmListviewColumnsD"), [driver](TFormBase* f) {
            auto* d = static_cast<TfmListviewColumnsD*>(f);
            driver(d);
            if (d->ModalResult() == mrNone)
                d->SetModalResult(mrCancel);
        });
    }

    QByteArray store;
    QPointer<TExKontoBrowse> browse;
    QLocale m_prevLocale;
};
