// Colour rules edited from the column editor's "Farbe..." colour the list's rows; the rule list
// keeps its order, copies after the original and refuses formulas of the wrong kind.

#include "base/controls/tests/ExampleForms.h"

#include "base/controls/CustomizedListView.h"
#include "base/dialogs/FColorD.h"
#include "base/dialogs/FListViewColorB.h"
#include "base/dialogs/FListViewColorD.h"
#include "base/dialogs/FListviewColumnsB.h"
#include "base/dialogs/FListviewColumnsD.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/DynImageStore.h"
#include "base/forms/ProfileMgr.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

void CrPress(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* win = w->window();
    QApplication::setActiveWindow(win);
    QTest::keyClick(win->focusWidget() ? win->focusWidget() : w, Qt::Key(key), mods);
}

void CrType(QWidget* edit, const QString& text)
{
    QApplication::setActiveWindow(edit->window());
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, text);
}

QStringList CrRows(QTreeWidget* tw)
{
    QStringList rows;
    for (int i = 0; i < tw->topLevelItemCount(); ++i)
        rows << tw->topLevelItem(i)->text(0);
    return rows;
}

TMkColorRule CrRule(const QString& condition, TColor color)
{
    TMkColorRule r;
    r.Condition = condition;
    r.Color = color;
    return r;
}

class ColorRulesTest : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        InsertKonto(3000, "Gruber", "Linz");
        SetProfileClass([this](TProfileScope, int, int, const QString&) { return new TMemoryProfile(&store); });
        LoadFormProfiles();
        InstallListDialogs();
    }
    void TearDown() override
    {
        delete browse.data();
        TfmColorD::Release();
        FreeFormProfiles();
        SetProfileClass(nullptr);
        TCustomizedListView::ColumnEditorHook = nullptr;
        TCustomizedListView::ColumnDetailHook = nullptr;
        ExampleFormsTest::TearDown();
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.Pending(), 0);
    }
    void OpenBrowse()
    {
        browse = TFormBase::CreateForm<TExKontoBrowse>();
        browse->resize(560, 300);
        browse->Show();
        QCoreApplication::processEvents();
        browse->RefreshData();
    }
    QColor CellColor(int row, int col)
    {
        QColor color;
        bool bold = false, italic = false;
        browse->lvData->CellStyle(row, col, false, color, bold, italic);
        return color;
    }
    // The rule list over rules, worked by driver.
    void EditRules(std::vector<TMkColorRule>& rules, const std::function<void(TfmListViewColorB*)>& driver)
    {
        ui.ExpectModal(QStringLiteral("fmListViewColorB"), [driver](TFormBase* f) {
            auto* b = static_cast<TfmListViewColorB*>(f);
            driver(b);
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
        TfmListViewColorB::Execute(rules, TExKonto::StaticClass(), nullptr);
    }
    void ExpectRule(const std::function<void(TfmListViewColorD*)>& driver)
    {
        ui.ExpectModal(QStringLiteral("fmListViewColorD"), [driver](TFormBase* f) {
            auto* d = static_cast<TfmListViewColorD*>(f);
            driver(d);
            if (d->ModalResult() == mrNone)
                d->SetModalResult(mrCancel);
        });
    }

    // "Farbe..." of the column detail: the rule "Graz" in red for the whole row.
    void EditRulesOfColumn(TfmListviewColumnsD* d)
    {
        ui.ExpectModal(QStringLiteral("fmListViewColorB"), [&](TFormBase* f) {
            auto* b = static_cast<TfmListViewColorB*>(f);
            EXPECT_EQ(CrRows(b->lvList), QStringList({"      (...)"})) << "a column without rules";
            ExpectRule([&](TfmListViewColorD* r) {
                CrType(r->edCondition, "ExKonto.Ort = 'Graz'");
                ui.ExpectModal(QStringLiteral("fmColorD"), [&](TFormBase* p) {
                    auto* palette = static_cast<TfmColorD*>(p);
                    EXPECT_EQ(palette->windowTitle(), "Farbe auswählen");
                    QTest::mouseClick(palette->findChild<TColorShape*>(QStringLiteral("shRed")), Qt::LeftButton);
                });
                QTest::mouseClick(r->shColor, Qt::LeftButton);
                EXPECT_EQ(r->shColor->BrushColor(), TColor(0x0000FF));
                r->cbGesamteZeile->setFocus();
                CrPress(r->cbGesamteZeile, Qt::Key_Space);
                EXPECT_TRUE(r->cbGesamteZeile->isChecked());
                CrPress(r, Qt::Key_F12);
            });
            CrPress(b->lvList, Qt::Key_Return);
            EXPECT_EQ(CrRows(b->lvList), QStringList({"ExKonto.Ort = 'Graz'", "      (...)"}));
            CrPress(b->lvList, Qt::Key_Escape);
        });
        d->btnFarbe->click();
    }

    QByteArray store;
    QPointer<TExKontoBrowse> browse;
};

TEST_F(ColorRulesTest, RuleMadeThroughTheColumnEditorColoursTheMatchingRow)
{
    OpenBrowse();
    const QColor plain = CellColor(0, 0);
    ui.ExpectModal(QStringLiteral("fmListviewColumnsB"), [&](TFormBase* f) {
        auto* b = static_cast<TfmListviewColumnsB*>(f);
        ui.ExpectModal(QStringLiteral("fmListviewColumnsD"), [&](TFormBase* f2) {
            auto* d = static_cast<TfmListviewColumnsD*>(f2);
            EditRulesOfColumn(d);
            CrPress(d, Qt::Key_F12);
        });
        CrPress(b->lvList, Qt::Key_End);
        CrPress(b->lvList, Qt::Key_Up);
        CrPress(b->lvList, Qt::Key_Return);
        EXPECT_EQ(b->lvList->topLevelItem(2)->text(4), "Ja") << "the column shows that it colours";
        EXPECT_EQ(b->lvList->topLevelItem(2)->text(6), "Ja");
        CrPress(b->lvList, Qt::Key_Escape);
    });
    browse->miColumnEdit->trigger();

    const QColor red(255, 0, 0);
    for (int col = 0; col < 3; ++col) {
        EXPECT_EQ(CellColor(1, col), red) << "Graz, column " << col;
        EXPECT_EQ(CellColor(0, col), plain) << "Wien, column " << col;
        EXPECT_EQ(CellColor(2, col), plain) << "Linz, column " << col;
    }
}

TEST_F(ColorRulesTest, RulesKeepTheirOrderAndCopiesFollowTheOriginal)
{
    std::vector<TMkColorRule> rules = {CrRule("ExKonto.KontoNr = 1000", 0x0000FF), CrRule("ExKonto.KontoNr = 2000", 0x00FF00)};
    EditRules(rules, [&](TfmListViewColorB* b) {
        EXPECT_EQ(CrRows(b->lvList), QStringList({"ExKonto.KontoNr = 1000", "ExKonto.KontoNr = 2000", "      (...)"}));
        EXPECT_FALSE(b->sbUp->isEnabled());
        EXPECT_FALSE(b->btnKopieren->isEnabled()) << "the closing row is no rule";
        CrPress(b->lvList, Qt::Key_Home);
        EXPECT_FALSE(b->sbUp->isEnabled());
        EXPECT_TRUE(b->sbDown->isEnabled());
        // a copy goes right after its original
        ExpectRule([&](TfmListViewColorD* d) {
            EXPECT_EQ(d->edCondition->text(), "ExKonto.KontoNr = 1000");
            EXPECT_EQ(d->shColor->BrushColor(), TColor(0x0000FF));
            d->edCondition->setFocus();
            CrPress(d->edCondition, Qt::Key_End);
            CrType(d->edCondition, "0");
            CrPress(d, Qt::Key_F12);
        });
        CrPress(b->lvList, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(CrRows(b->lvList),
                  QStringList({"ExKonto.KontoNr = 1000", "ExKonto.KontoNr = 10000", "ExKonto.KontoNr = 2000", "      (...)"}));
        EXPECT_EQ(b->SelectedRow(), 1);
        // the last rule cannot move down, nor past the closing row
        CrPress(b->lvList, Qt::Key_Down);
        EXPECT_FALSE(b->sbDown->isEnabled());
        EXPECT_FALSE(b->miDown->isEnabled());
        CrPress(b->lvList, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(b->lvList->topLevelItem(2)->text(0), "ExKonto.KontoNr = 2000");
        b->MoveTo(0, 3);
        EXPECT_EQ(CrRows(b->lvList),
                  QStringList({"ExKonto.KontoNr = 10000", "ExKonto.KontoNr = 2000", "ExKonto.KontoNr = 1000", "      (...)"}));
        CrPress(b->lvList, Qt::Key_Delete);
        CrPress(b->lvList, Qt::Key_Escape);
    });
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].Condition, "ExKonto.KontoNr = 10000");
    EXPECT_EQ(rules[0].Color, 0x0000FF);
    EXPECT_EQ(rules[1].Condition, "ExKonto.KontoNr = 2000");
}

TEST_F(ColorRulesTest, ConditionsMustBeTrueOrFalseAndHintsText)
{
    struct Case {
        const char* condition;
        const char* hint;
        const char* message; // empty: accepted
    };
    const Case cases[] = {
        {"ExKonto.Ort", "", "Die Bedingung ist ungültig"},
        {"ExKonto.KontoNr > 1", "ExKonto.KontoNr", "Der Hinweis ist ungültig"},
        {"ExKonto.Gibtsnicht = 1", "", "Gibtsnicht"},
        {"", "", nullptr},
        {"ExKonto.KontoNr > 1", "'Ort ' + ExKonto.Ort", nullptr},
    };
    std::vector<TMkColorRule> rules;
    EditRules(rules, [&](TfmListViewColorB* b) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.condition);
            ExpectRule([&](TfmListViewColorD* d) {
                CrType(d->edCondition, QString::fromUtf8(c.condition));
                CrType(d->edHinweis, QString::fromUtf8(c.hint));
                if (c.message) {
                    ui.ExpectMessage(QString::fromUtf8(c.message), mrOk);
                    CrPress(d, Qt::Key_F12);
                    EXPECT_EQ(d->ModalResult(), mrNone);
                    CrPress(d, Qt::Key_Escape);
                } else {
                    CrPress(d, Qt::Key_F12);
                }
            });
            CrPress(b->lvList, Qt::Key_End);
            CrPress(b->lvList, Qt::Key_Return);
        }
        CrPress(b->lvList, Qt::Key_Escape);
    });
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].Condition, "");
    EXPECT_EQ(rules[1].HintText, "'Ort ' + ExKonto.Ort");
}

} // namespace
