// The formula editor driven with keys: the check marks the position of an error in the text,
// refuses a wrong result type, turns a complex path into an expression, and a property chosen
// from the single root's list becomes the path.

#include "FilterTestForms.h"

#include "base/dialogs/FilterDialogs.h"
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/ListDialogs.h"
#include "base/values/Formula.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Uses the filter fixture for its scripted services and key helpers; the account table matters
// just for the test that offers TFtKonto as an object.
class FormelEditorTest : public FilterDialogsFixture {
protected:
    static void TypeInto(TfmExprEd* ed, const QString& text)
    {
        // The text goes in as key events rather than through setPlainText, so the editor's own key
        // handling takes part. Deleting the selection first lets a test call this repeatedly on
        // one dialog.
        FocusOn(ed->meExpression);
        ed->meExpression->selectAll();
        Key(ed->meExpression, Qt::Key_Delete);
        Type(ed->meExpression, text);
    }
};

TEST_F(FormelEditorTest, SyntaxErrorSelectsItsSpanAndKeepsTheDialogOpen)
{
    TFormula formula;
    QString text;
    // The lambda is only registered here. It runs later, inside EditFormulaText, while the dialog
    // is open, so the outcome is checked after that call returns.
    ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        TypeInto(ed, QStringLiteral("= 1 + Unbekannt + 2"));
        // Has to be announced before the click, because the message appears while click is still
        // running.
        ui.ExpectMessage(QString(), mrOk);
        ed->btOk->click();
        EXPECT_EQ(ed->ModalResult(), mrNone);
        EXPECT_EQ(ed->meExpression->textCursor().selectedText(), QStringLiteral("Unbekannt"))
            << "the unknown name is marked in the memo";
        EXPECT_EQ(ed->focusWidget(), ed->meExpression);
        // The same dialog is used again: after the refusal a valid formula must still be accepted
        // and close it.
        TypeInto(ed, QStringLiteral("= 1 + 2"));
        ed->btOk->click();
    });
    EXPECT_TRUE(EditFormulaText(&formula, text, DefaultSelOptions));
    EXPECT_EQ(text, QStringLiteral("= 1 + 2"));
    EXPECT_EQ(formula.GetFormula(), QStringLiteral("= 1 + 2"));
}

TEST_F(FormelEditorTest, ErrorAtTheEndAndWrongResultTypeAreRefused)
{
    struct Case {
        QString text;
        TFormulaTypes resultTypes;
        QString message;
        int selStart;
    };
    // "= 1 + " has six characters, so a selection start of 6 is the position behind the last one,
    // where the missing operand belongs. The -1 skips the position check for the wrong result
    // type.
    const Case cases[] = {
        {QStringLiteral("= 1 + "), 0, QString(), 6},
        {QStringLiteral("= 1 + 1"), ftsBoolean, QStringLiteral("Ungültiger Ergebnis-Typ"), -1},
    };
    for (const Case& c : cases) {
        TFormula formula;
        QString text;
        ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
            auto* ed = static_cast<TfmExprEd*>(f);
            TypeInto(ed, c.text);
            ui.ExpectMessage(c.message, mrOk);
            ed->btOk->click();
            EXPECT_EQ(ed->ModalResult(), mrNone) << c.text.toStdString();
            if (c.selStart >= 0)
                EXPECT_EQ(ed->meExpression->textCursor().selectionStart(), c.selStart) << c.text.toStdString();
            // Both cases end by cancelling, which is why EditFormulaText must return false and
            // leave text empty.
            ed->btAbbrechen->click();
        });
        EXPECT_FALSE(EditFormulaText(&formula, text, DefaultSelOptions, QPoint(), c.resultTypes));
        EXPECT_TRUE(text.isEmpty()) << "cancel leaves the caller's text";
    }
}

TEST_F(FormelEditorTest, ComplexTextWithoutEqualsSignBecomesAnExpression)
{
    // A call with parentheses counts as complex and a dotted path does not. In "Konto;1 + 2" the
    // operator stands behind the semicolon and does not make the text complex.
    EXPECT_TRUE(TfmExprEd::IsComplex(QStringLiteral("Summe(1,2)")));
    EXPECT_FALSE(TfmExprEd::IsComplex(QStringLiteral("Konto.Bezeichnung")));
    EXPECT_FALSE(TfmExprEd::IsComplex(QStringLiteral("Konto;1 + 2")));
    TFormula formula;
    QString text = QStringLiteral("Textlaenge('abc')");
    ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        // The dialog opens with the text as the caller passed it; the leading "= " is added by the
        // check on OK, as the result below shows.
        EXPECT_EQ(ed->meExpression->toPlainText(), text);
        ed->btOk->click();
    });
    EXPECT_TRUE(EditFormulaText(&formula, text, DefaultSelOptions));
    EXPECT_EQ(text, QStringLiteral("= Textlaenge('abc')"));
}

TEST_F(FormelEditorTest, SingleRootPropertyChosenByDoubleClickIsCheckedAsPathOfTheObject)
{
    TFormula formula;
    // The callback yields an empty instance, so the property list and the path check have to work
    // from the class TFtKonto without a live object.
    formula.AddCalculatedObject(QStringLiteral("Objekt"), TFtKonto::StaticClass(),
                                [](const QString&, TInstance& instance, TPropCache*&) { instance = TInstance(); });
    QString text;
    ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        ASSERT_EQ(ed->tvObj->topLevelItemCount(), 1);
        EXPECT_EQ(ed->tvObj->topLevelItem(0)->text(0), QStringLiteral("Objekt"));
        EXPECT_EQ(ed->tvObj->currentItem(), ed->tvObj->topLevelItem(0)) << "an empty text selects the one object";
        QTreeWidgetItem* name = nullptr;
        for (int i = 0; i < ed->lvProps->topLevelItemCount(); ++i)
            if (ed->lvProps->topLevelItem(i)->text(0) == QStringLiteral("Name"))
                name = ed->lvProps->topLevelItem(i);
        // An ASSERT inside the lambda leaves the lambda alone, not the test; it keeps the lines
        // below from using a null item.
        ASSERT_NE(name, nullptr);
        ed->lvProps->setCurrentItem(name);
        FocusOn(ed->lvProps);
        Key(ed->lvProps, Qt::Key_Return); // Enter acts as a double click on the lists
        EXPECT_EQ(ed->meExpression->toPlainText(), QStringLiteral("Name"));
        EXPECT_EQ(ed->ModalResult(), mrNone) << "that Enter is not the default button";
        // A path the object does not have is refused.
        TypeInto(ed, QStringLiteral("Unbekannt"));
        ui.ExpectMessage(QString(), mrOk);
        ed->btOk->click();
        EXPECT_EQ(ed->ModalResult(), mrNone);
        TypeInto(ed, QStringLiteral("Name"));
        ed->btOk->click();
    });
    // With a single root the path starts at that object, so the result is "Name" and not
    // "Objekt.Name".
    EXPECT_TRUE(EditFormulaText(&formula, text, SelOpt(soObjects) | SelOpt(soProps) | SelOpt(soSingleRoot)));
    EXPECT_EQ(text, QStringLiteral("Name"));
}

TEST_F(FormelEditorTest, CaretOnAFunctionNameSelectsItsRowAndDoubleClickInsertsTheCall)
{
    TFormula formula;
    QString text;
    ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        // The open parenthesis leaves the formula unfinished; the function must be found from the
        // text at the caret, without a valid expression.
        TypeInto(ed, QStringLiteral("= Textlaenge("));
        QApplication::processEvents(); // the caret is followed after the key is released
        ASSERT_NE(ed->lvFunctions->currentItem(), nullptr);
        EXPECT_EQ(ed->lvFunctions->currentItem()->text(0), QStringLiteral("Textlaenge"));
        EXPECT_EQ(ed->pcInfo->currentWidget(), ed->tsFunktionen);
        // With everything selected the inserted call replaces the whole text, so the result begins
        // with the function name and no longer with "= ".
        ed->meExpression->selectAll();
        emit ed->lvFunctions->itemDoubleClicked(ed->lvFunctions->currentItem(), 0);
        EXPECT_TRUE(ed->meExpression->toPlainText().startsWith(QStringLiteral("Textlaenge(")))
            << ed->meExpression->toPlainText().toStdString();
        ed->btAbbrechen->click();
    });
    EXPECT_FALSE(EditFormulaText(&formula, text, DefaultSelOptions));
}

} // namespace

