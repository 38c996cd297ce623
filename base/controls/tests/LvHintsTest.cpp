/*
 * Tests how TLvHints turns a format string and a list of values into hint text, first through its
 * static functions and then through OnShowHint on a real browse form. The form tests enter two
 * records and simulate the mouse with HintAt(), which works out a point in a cell and passes a
 * filled THintInfo. Column hint data and the list's own handler both contribute to the result.
 */
#include "ExampleForms.h"

#include "base/controls/LvHints.h"
#include "base/controls/MkCListView.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"

#include <QtWidgets/QHeaderView>

#include <climits>

namespace {

TEST(LvHints, TranslateFormatString)
{
    // Inputs hold a literal backslash. \n and \r work in either case, another escaped character
    // loses its backslash ("x\q" gives "xq"), and a lone backslash at the end is dropped.
    const std::pair<QString, QString> cases[] = {
        {"a\\nb", "a\nb"}, {"a\\Nb", "a\nb"}, {"a\\rb", "a\rb"}, {"\\R", "\r"}, {"\\\\", "\\"},
        {"x\\q", "xq"},    {"end\\", "end"},  {"", ""},          {"plain", "plain"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TLvHints::TranslateFormatString(in), out) << in.toStdString();
}

TEST(LvHints, FormatValues)
{
    TValueList empty(TValue::StaticClass());
    EXPECT_EQ(TLvHints::FormatValues(empty), QString());
    TValueList list(TValue::StaticClass());
    // The first value is the format and the rest are its arguments. release() takes each value out
    // of its unique_ptr, so that pointer no longer frees it.
    list.Add(TValueString::StaticClass()->CreateFromStr("%d/%s").release());
    list.Add(TValueLongint::StaticClass()->CreateFromStr("42").release());
    list.Add(TValueString::StaticClass()->CreateFromStr("Wien").release());
    EXPECT_EQ(TLvHints::FormatValues(list), "42/Wien");
    delete list.Get(0);  // Put does not free the value it replaces
    list.Put(0, TValueString::StaticClass()->CreateFromStr("%d/%s/%s").release());
    // Three directives now face two values, 42 and "Wien", so the last %s has nothing to take.
    EXPECT_THROW(TLvHints::FormatValues(list), EConvertError) << "more directives than values";
    TValueList noText(TValue::StaticClass());
    noText.Add(TValueLongint::StaticClass()->CreateFromStr("1").release());
    // The first value must be text to serve as a format, and a longint is refused.
    EXPECT_THROW(TLvHints::FormatValues(noText), EAssertionFailed);
    list.Clear();
    noText.Clear();
}

class LvHintsBrowse : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        browse = TFormBase::CreateForm<TExKontoBrowse>();
        browse->resize(560, 300);
        browse->Show();
    }
    void TearDown() override
    {
        delete browse.data();
        ExampleFormsTest::TearDown();
    }
    // The hint at the middle of a cell (viewport coordinates).
    QString HintAt(int row, int column, THintInfo& info)
    {
        TMkCListView* lv = browse->lvData;
        int x = 0;
        // Skips the columns to the left; half the width of the column itself then gives its
        // middle.
        for (int c = 0; c < column; ++c)
            x += lv->header()->sectionSize(c);
        x += lv->header()->sectionSize(column) / 2;
        info.HintControl = lv;
        info.CursorPos = QPoint(x, lv->visualItemRect(lv->Item(row)).center().y());
        // A marker for the control's own hint, which shows afterwards whether OnShowHint replaced
        // the text.
        QString text = "own";
        bool canShow = true;
        hints.OnShowHint(text, canShow, info);
        return text;
    }
    TLvHints hints;
    QPointer<TExKontoBrowse> browse;
};

TEST_F(LvHintsBrowse, CellHintJoinsColumnAndListTexts)
{
    TMkCListView* lv = browse->lvData;
    TMkHintCompoDataItem* item = lv->Data(0);
    item->showHint = true;
    item->hintFormatString = "Konto %d\\n%s";
    item->hintPropList = "KontoNr, GibtEsNicht";
    THintInfo info;
    // An unknown property does not spoil the whole hint: its error text takes the place of its
    // value, and KontoNr is still formatted.
    EXPECT_EQ(HintAt(1, 0, info), "Konto 2000\nError: GibtEsNicht");
    EXPECT_EQ(info.HideTimeout, INT_MAX);
    EXPECT_EQ(info.CursorRect.left(), 0);
    EXPECT_EQ(info.CursorRect.width(), lv->header()->sectionSize(0));

    lv->ShowHint = true;
    lv->onGetHintText = [](QObject*, TRecord* rec, int col, QString& text) {
        text = QStringLiteral("Liste %1/%2").arg(static_cast<TExKonto*>(rec)->Name()).arg(col);
    };
    EXPECT_EQ(HintAt(0, 0, info), "Konto 1000\nError: GibtEsNicht\nListe Meier/0") << "the column's text first";
    item->hintFormatString = " \\n ";
    item->hintPropList.clear();
    EXPECT_EQ(HintAt(0, 0, info), "Liste Meier/0") << "a blank format gives no text";
    // The column's handler supplies text even though the format is still blank.
    item->onGetHintText = [](QObject*, TInstance, QString& text) { text = "Spalte"; };
    EXPECT_EQ(HintAt(0, 0, info), "Spalte\nListe Meier/0");
}

TEST_F(LvHintsBrowse, OutsideTheRowsTheControlsOwnHintStays)
{
    TMkCListView* lv = browse->lvData;
    lv->Data(1)->showHint = true;
    lv->Data(1)->hintFormatString = "%s";
    lv->Data(1)->hintPropList = "KontoNr";
    THintInfo info;
    info.HintControl = lv;
    // Two records do not fill the form, so a point 2 pixels above the viewport's bottom lies below
    // the last row.
    info.CursorPos = QPoint(80, lv->viewport()->height() - 2);
    QString text = "own";
    bool canShow = true;
    hints.OnShowHint(text, canShow, info);
    EXPECT_EQ(text, "own");
    EXPECT_EQ(info.CursorRect, TLvHints::GetEmptyRec(lv));
    // The hint area begins right under the second row, the last one with a record.
    EXPECT_EQ(info.CursorRect.top(), lv->visualItemRect(lv->Item(1)).bottom() + 1);
    // A format error becomes the hint text.
    THintInfo cell;
    // KontoNr, given to %d in the test above, meets %s here. The exact message is left open.
    EXPECT_FALSE(HintAt(0, 1, cell).isEmpty());
    EXPECT_NE(HintAt(0, 1, cell), "own");
    // A column whose hint data shows nothing gives no text for its cells.
    EXPECT_EQ(HintAt(0, 2, cell), QString());
}

} // namespace
