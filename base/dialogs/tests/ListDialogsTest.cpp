// The column editor, the colour rules and the format dialog driven by keys from a record list
// over the example account table: what the list shows afterwards.

#include "ListDialogsFixture.h"

#include "base/dialogs/FExportFormatD.h"

namespace {

using ListDialogsTest = ListDialogsFixture;

TEST_F(ListDialogsTest, ColumnEditorAddsHidesAndReordersTheListsColumns)
{
    ASSERT_EQ(Captions(), QStringList({"Nummer", "Name", "Ort"}));
    // The driver runs inside EditColumns, which returns after the editor has closed, so the checks
    // below it see the list with the new columns.
    EditColumns([&](TfmListviewColumnsB* b) {
        EXPECT_EQ(b->windowTitle(), "Spalteneditor");
        // The last row is no column but the place behind them: it can't be edited, and Insert
        // there appends.
        EXPECT_EQ(LdRows(b->lvList), QStringList({"Nummer", "Name", "Ort", "      (...)"}));
        EXPECT_EQ(b->SelectedRow(), 3) << "the closing row is selected";
        EXPECT_FALSE(b->btnAendern->isEnabled());
        // a new column on the closing row: appended
        ExpectColumn([&](TfmListviewColumnsD* d) {
            EXPECT_EQ(d->edWidth->GetAsLongint(), 50);
            EXPECT_EQ(d->edAlignment->currentText(), "Linksbündig");
            LdType(d->edPropname, "Name");
            LdType(d->edCaption, "Inhaber");
            LdPress(d, Qt::Key_F12);
        });
        // The key returns only when the detail has closed with F12, so the new row can be checked
        // at once.
        LdPress(b->lvList, Qt::Key_Insert);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"Nummer", "Name", "Ort", "Inhaber", "      (...)"}));
        // the designed number column is only marked deleted
        LdPress(b->lvList, Qt::Key_Home);
        LdPress(b->lvList, Qt::Key_Delete);
        EXPECT_EQ(b->lvList->topLevelItem(0)->text(0), "Nummer - gelöscht");
        EXPECT_EQ(b->btnLoeschen->text(), "&Lö. aufheben");
        // the place moves one up
        LdPress(b->lvList, Qt::Key_Down);
        // Home left the selection on row 0, so two steps down reach "Ort" in row 2. Ctrl+Up swaps
        // it with "Name", and the selection follows it to row 1.
        LdPress(b->lvList, Qt::Key_Down);
        EXPECT_TRUE(b->sbUp->isEnabled());
        LdPress(b->lvList, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"Nummer - gelöscht", "Ort", "Name", "Inhaber", "      (...)"}));
        EXPECT_EQ(b->SelectedRow(), 1);
        EXPECT_FALSE(b->sbUp->isEnabled() && b->SelectedIndex() == 0);
        // Escape doesn't discard anything in the column editor: the captions checked next already
        // show the changes.
        LdPress(b->lvList, Qt::Key_Escape);
    });
    EXPECT_EQ(Captions(), QStringList({"Ort", "Name", "Inhaber"}));
    const std::vector<int32_t> numbers = browse->Numbers();
    ASSERT_EQ(numbers.size(), 3u);
    // Each row is compared with the record whose number the list reports for it, so no sort order
    // is assumed. "Inhaber" is bound to Name as well, hence the name twice.
    for (int row = 0; row < 3; ++row) {
        TExKonto k;
        ASSERT_TRUE(ReadKonto(numbers[size_t(row)], k));
        EXPECT_EQ(Row(row), QStringList({k.Ort(), k.Name(), k.Name()}));
    }
    const auto& entries = browse->FindCustomizedListView(QStringLiteral("lvData"))->FamilyFormstateLVI()->Columns;
    // Four entries stand behind three visible columns, because the deleted designed one is kept
    // with its status. The single move marked both columns that changed places.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Status, csGeloescht);
    EXPECT_EQ(entries[1].Status, csVerschoben);
    EXPECT_EQ(entries[2].Status, csVerschoben);
    EXPECT_EQ(entries[3].Status, csEingefuegt);
}

TEST_F(ListDialogsTest, DeletingTwiceRestoresAndANewColumnDeletedDisappears)
{
    EditColumns([&](TfmListviewColumnsB* b) {
        ExpectColumn([&](TfmListviewColumnsD* d) {
            LdType(d->edCaption, "Neu");
            LdType(d->edPropname, "Ort");
            LdPress(d, Qt::Key_F12);
        });
        LdPress(b->lvList, Qt::Key_Home);
        // With a column selected, Insert puts the new one before it, here at index 0, and selects
        // it.
        LdPress(b->lvList, Qt::Key_Insert);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"Neu", "Nummer", "Name", "Ort", "      (...)"}));
        EXPECT_EQ(b->SelectedRow(), 0);
        // A column added by the user has no design to go back to, so Delete drops its row at once.
        // The selection is then on "Nummer".
        LdPress(b->lvList, Qt::Key_Delete);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"Nummer", "Name", "Ort", "      (...)"}));
        LdPress(b->lvList, Qt::Key_Delete);
        // The second Delete lifts the mark of the first. The caption is the designed one again,
        // but the status ends as csGeaendert, not csOriginal.
        LdPress(b->lvList, Qt::Key_Delete);
        EXPECT_EQ(b->lvList->topLevelItem(0)->text(0), "Nummer");
        EXPECT_EQ((*b->columns)[0].Status, csGeaendert);
        LdPress(b->lvList, Qt::Key_Escape);
    });
    EXPECT_EQ(Captions(), QStringList({"Nummer", "Name", "Ort"}));
}

TEST_F(ListDialogsTest, StandardAfterAConfirmationBringsBackTheDesignedColumns)
{
    EditColumns([&](TfmListviewColumnsB* b) {
        LdPress(b->lvList, Qt::Key_Home);
        LdPress(b->lvList, Qt::Key_Delete);
        LdPress(b->lvList, Qt::Key_Escape);
    });
    // The first pass has to leave a real change behind, otherwise the reset below would prove
    // nothing.
    ASSERT_EQ(Captions(), QStringList({"Name", "Ort"}));
    EditColumns([&](TfmListviewColumnsB* b) {
        ui.ExpectMessage(QStringLiteral("Standardspalteneinstellungen wieder herstellen?"), mrNo);
        b->btnStandard->click();
        EXPECT_EQ(b->ModalResult(), mrNone) << "No keeps the dialog open";
        ui.ExpectMessage(QStringLiteral("Standardspalteneinstellungen wieder herstellen?"), mrYes);
        b->btnStandard->click();
        // For the columns of a list, Yes empties the vector and closes with mrCancel; with no
        // entries left, the list falls back to its designed columns.
        EXPECT_EQ(b->ModalResult(), mrCancel);
        EXPECT_TRUE(b->columns->empty());
    });
    EXPECT_EQ(Captions(), QStringList({"Nummer", "Name", "Ort"}));
}

TEST_F(ListDialogsTest, ColumnDetailRefusesWhatItCannotShow)
{
    struct Case {
        const char* title;
        const char* field;
        const char* message;
    };
    // Each row fails for one reason: a missing title, a field the record doesn't have, a formula
    // that breaks off.
    const Case cases[] = {
        {"", "Name", "'Titel' darf nicht leer sein."},
        {"X", "Gibtsnicht", "Gibtsnicht"},
        {"X", "= 1 +", ""},
    };
    EditColumns([&](TfmListviewColumnsB* b) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.field);
            ExpectColumn([&](TfmListviewColumnsD* d) {
                EXPECT_FALSE(d->edPropname->Button()->isEnabled()) << "no formula editor is installed";
                LdType(d->edCaption, QString::fromUtf8(c.title));
                LdType(d->edPropname, QString::fromUtf8(c.field));
                ui.ExpectMessage(QString::fromUtf8(c.message), mrOk);
                LdPress(d, Qt::Key_F12);
                EXPECT_EQ(d->ModalResult(), mrNone) << "the detail stays open";
                // Unlike in the column editor, Escape in the detail throws the input away, so the
                // count stays at 3 and the next case starts from the same list.
                LdPress(d, Qt::Key_Escape);
            });
            LdPress(b->lvList, Qt::Key_Insert);
            EXPECT_EQ(b->columns->size(), 3u) << "nothing was added";
        }
        LdPress(b->lvList, Qt::Key_Escape);
    });
    EXPECT_EQ(Captions(), QStringList({"Nummer", "Name", "Ort"}));
}

// The format chosen in the format dialog is the one the list shows the column with.
TEST_F(ListDialogsTest, FormatChosenForAColumnFormatsTheListsCells)
{
    EditColumns([&](TfmListviewColumnsB* b) {
        ExpectColumn([&](TfmListviewColumnsD* d) {
            LdType(d->edCaption, "Konto");
            LdType(d->edPropname, "KontoNr");
            // Three dialogs are nested here: column editor, detail, format dialog. Each
            // expectation is set in the driver of the dialog outside it, before the key that opens
            // the next one.
            ui.ExpectModal(QStringLiteral("fmExportFormatD"), [&](TFormBase* f) {
                auto* e = static_cast<TfmExportFormatD*>(f);
                EXPECT_TRUE(e->windowTitle().startsWith("Formate")) << e->windowTitle().toStdString();
                EXPECT_EQ(LdRows(e->lvFormate), QStringList({"Standard", "ohne Tausendertrennung", "ohne Nachkommastellen",
                                                              "Prozent", "Qxr-Numerisch"}));
                EXPECT_EQ(e->edBsp->text(), "123");
                e->lvFormate->setFocus();
                LdPress(e->lvFormate, Qt::Key_Home);
                EXPECT_EQ(e->edFormat->text(), "#,##0.00");
                // The pattern is written with comma and point in the English manner, while the
                // result follows the locale: the sample 123 becomes "123,00".
                EXPECT_EQ(e->edFormatiert->text(), "123,00");
                LdPress(e, Qt::Key_F12);
            });
            d->edFormatStr->setFocus();
            // F4 in the format edit opens the format dialog, and F12 there writes the chosen
            // pattern back into this edit.
            LdPress(d->edFormatStr, Qt::Key_F4);
            EXPECT_EQ(d->edFormatStr->text(), "#,##0.00");
            LdPress(d, Qt::Key_F12);
        });
        LdPress(b->lvList, Qt::Key_Insert);
        // Row 3 was the closing row, so the new column was appended there; the editor shows its
        // format in the third cell.
        EXPECT_EQ(b->lvList->topLevelItem(3)->text(2), "#,##0.00");
        LdPress(b->lvList, Qt::Key_Escape);
    });
    ASSERT_EQ(Captions(), QStringList({"Nummer", "Name", "Ort", "Konto"}));
    EXPECT_EQ(Row(0).at(3), "1.000,00");
    EXPECT_EQ(Row(2).at(3), "3.000,00");
}

// The formula editor sees the path with the table's name; what it answers is stored without
// that name, and a path from elsewhere becomes a formula.
TEST_F(ListDialogsTest, DataFieldFromTheFormulaEditorIsStoredRelativeToTheListsRecord)
{
    // typed goes into the data field, shown is what the formula editor must receive, answer is
    // what it returns, and stored and title are what the detail makes of that. "Name" goes out as
    // "ExKonto.Name"; the answer "ExKonto.Ort" comes back as "Ort". The table's name is matched
    // without regard to case, as "exkonto.Name" shows. A formula keeps its full paths, and in
    // titles a dot becomes a space.
    struct Case {
        const char* typed;
        const char* shown;
        const char* answer;
        const char* stored;
        const char* title;
    };
    const Case cases[] = {
        {"Name", "ExKonto.Name", "ExKonto.Ort", "Ort", "Ort"},
        {"", "ExKonto.", "exkonto.Name", "Name", "Name"},
        {"Ort", "ExKonto.Ort", "Anderes.Feld", "= Anderes.Feld", "= Anderes Feld"},
        {"= 1 + 1", "= 1 + 1", "= ExKonto.KontoNr * 2", "= ExKonto.KontoNr * 2", "= ExKonto KontoNr * 2"},
    };
    QString seen;
    QString answer;
    // text works both ways: it brings the path in and carries the answer out. Returning true
    // accepts the answer.
    ListFormulaEditor = [&](QWidget*, TFormula&, QString& text) {
        seen = text;
        text = answer;
        return true;
    };
    EditColumns([&](TfmListviewColumnsB* b) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            answer = QString::fromUtf8(c.answer);
            ExpectColumn([&](TfmListviewColumnsD* d) {
                LdType(d->edPropname, QString::fromUtf8(c.typed));
                LdPress(d->edPropname, Qt::Key_F4);
                EXPECT_EQ(seen, QString::fromUtf8(c.shown));
                EXPECT_EQ(d->edPropname->text(), QString::fromUtf8(c.stored));
                EXPECT_EQ(d->edCaption->text(), QString::fromUtf8(c.title));
                // Escape drops the column, so the cases don't build on each other.
                LdPress(d, Qt::Key_Escape);
            });
            LdPress(b->lvList, Qt::Key_Insert);
        }
        LdPress(b->lvList, Qt::Key_Escape);
    });
}

// The columns of a tree: deleting removes, moving keeps the statuses, "Standard" ends with OK.
TEST_F(ListDialogsTest, TreeColumnsAreRemovedAndStandardEndsWithOk)
{
    std::vector<TMkCListViewColumn> columns(3);
    for (int i = 0; i < 3; ++i) {
        columns[size_t(i)].Caption = QStringLiteral("S%1").arg(i);
        columns[size_t(i)].PropName = QStringLiteral("Name");
    }
    std::unique_ptr<TfmListviewColumnsB> b(TFormBase::CreateForm<TfmListviewColumnsB>());
    b->EditTreeColumns = true;
    // The dialog works directly on the test's vector, so columns must outlive it and can be
    // inspected while it is still open.
    b->columns = &columns;
    b->classRef = TExKonto::StaticClass();
    ui.ExpectModal(QStringLiteral("fmListviewColumnsB"), [&](TFormBase*) {
        LdPress(b->lvList, Qt::Key_Home);
        LdPress(b->lvList, Qt::Key_Delete);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"S1", "S2", "      (...)"}));
        // After the deletion "S1" is in row 0; Ctrl+Down puts it below "S2".
        LdPress(b->lvList, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"S2", "S1", "      (...)"}));
        EXPECT_EQ(columns[0].Status, csOriginal) << "tree columns keep their status when moved";
        ui.ExpectMessage(QStringLiteral("Standardspalteneinstellungen wieder herstellen?"), mrYes);
        b->btnStandard->click();
    });
    // Here the confirmed reset ends with mrOk, whereas the columns of a list end with mrCancel.
    // The vector is emptied in both cases.
    EXPECT_EQ(b->ShowModal(), mrOk);
    EXPECT_TRUE(columns.empty());
}

// A column moved from the fifth place to the second marks the unchanged columns on its way.
TEST_F(ListDialogsTest, MovingAColumnMarksTheUnchangedColumnsItPasses)
{
    std::vector<TMkCListViewColumn> columns(6);
    for (int i = 0; i < 6; ++i)
        columns[size_t(i)].Caption = QStringLiteral("S%1").arg(i + 1);
    // Two of the columns to be passed already have a status, to show that a move doesn't overwrite
    // it.
    columns[2].Status = csGeaendert;
    columns[3].Status = csEingefuegt;
    std::unique_ptr<TfmListviewColumnsB> b(TFormBase::CreateForm<TfmListviewColumnsB>());
    b->columns = &columns;
    b->classRef = TExKonto::StaticClass();
    ui.ExpectModal(QStringLiteral("fmListviewColumnsB"), [&](TFormBase*) {
        // Indexes count from 0: "S5" goes from 4 to 1, and "S2", "S3" and "S4" each slip one place
        // down.
        b->MoveTo(4, 1);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"S1", "S5", "S2", "S3", "S4", "S6", "      (...)"}));
        EXPECT_EQ(b->SelectedRow(), 1);
        LdPress(b->lvList, Qt::Key_Escape);
    });
    EXPECT_EQ(b->ShowModal(), mrOk);
    // In the new order S1, S5, S2, S3, S4, S6, the moved S5 and the untouched S2 become
    // csVerschoben. S3 and S4 keep csGeaendert and csEingefuegt, and S1 and S6 lie outside the
    // move.
    const std::vector<TMkColumnStatus> expected = {csOriginal, csVerschoben, csVerschoben, csGeaendert, csEingefuegt, csOriginal};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(columns[i].Status, expected[i]) << columns[i].Caption.toStdString();
}

} // namespace
