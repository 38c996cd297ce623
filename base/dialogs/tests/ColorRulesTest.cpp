// Colour rules edited from the column editor's "Farbe..." colour the list's rows; the rule list
// keeps its order, copies after the original and refuses formulas of the wrong kind.

#include "ListDialogsFixture.h"

#include "base/dialogs/FListViewColorB.h"
#include "base/dialogs/FListViewColorD.h"
#include "base/forms/DynImageStore.h"

namespace {

// Only condition and colour are set, the other fields keep the defaults of TMkColorRule. A TColor
// holds red in its lowest byte, so 0x0000FF is red and 0x00FF00 is green.
TMkColorRule CrRule(const QString& condition, TColor color)
{
    TMkColorRule r;
    r.Condition = condition;
    r.Color = color;
    return r;
}

class ColorRulesTest : public ListDialogsFixture {
protected:
    // The rule list over rules, worked by driver.
    void EditRules(std::vector<TMkColorRule>& rules, const std::function<void(TfmListViewColorB*)>& driver)
    {
        // The expectation has to stand before Execute opens the list. The driver is captured by
        // value, so the copy does not depend on the caller's temporary.
        ui.ExpectModal(QStringLiteral("fmListViewColorB"), [driver](TFormBase* f) {
            auto* b = static_cast<TfmListViewColorB*>(f);
            driver(b);
            // A driver that leaves the list open would keep Execute from returning, so the list is
            // cancelled for it.
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
        // The list works on the caller's vector, which is why the tests can read the edited rules
        // from it afterwards.
        TfmListViewColorB::Execute(rules, TExKonto::StaticClass(), nullptr);
    }
    // Only announces the rule dialog. The caller must then press the key that opens it, Insert for
    // a new rule or Shift+Insert for a copy. The driver is copied because the lambda passed in is
    // a temporary that is gone by the time the dialog appears.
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
        // Three dialogs are nested here: rule list, rule and palette. Each one is announced inside
        // the driver of the dialog that opens it, just before the click or key that does so.
        ui.ExpectModal(QStringLiteral("fmListViewColorB"), [&](TFormBase* f) {
            auto* b = static_cast<TfmListViewColorB*>(f);
            EXPECT_EQ(LdRows(b->lvList), QStringList({"      (...)"})) << "a column without rules";
            ExpectRule([&](TfmListViewColorD* r) {
                LdType(r->edCondition, "ExKonto.Ort = 'Graz'");
                ui.ExpectModal(QStringLiteral("fmColorD"), [&](TFormBase* p) {
                    auto* palette = static_cast<TfmColorD*>(p);
                    EXPECT_EQ(palette->windowTitle(), "Farbe auswählen");
                    QTest::mouseClick(palette->findChild<TColorShape*>(QStringLiteral("shRed")), Qt::LeftButton);
                });
                QTest::mouseClick(r->shColor, Qt::LeftButton);
                // The same red is QColor(255, 0, 0) when a test compares the cells of the list,
                // since TColor counts its bytes from red upwards.
                EXPECT_EQ(r->shColor->BrushColor(), TColor(0x0000FF));
                // Space toggles the check box, so the check after it also proves that a new rule
                // starts without the whole-row option.
                r->cbGesamteZeile->setFocus();
                LdPress(r->cbGesamteZeile, Qt::Key_Space);
                EXPECT_TRUE(r->cbGesamteZeile->isChecked());
                LdPress(r, Qt::Key_F12);
            });
            // With no rules yet, the closing row is the only one that can be selected.
            EXPECT_FALSE(b->miAendern->isEnabled()) << "the closing row is no rule to change";
            LdPress(b->lvList, Qt::Key_Insert);
            EXPECT_EQ(LdRows(b->lvList), QStringList({"ExKonto.Ort = 'Graz'", "      (...)"}));
            // Escape closes the rule list without taking back the rule; F12 in the rule dialog has
            // already put it there.
            LdPress(b->lvList, Qt::Key_Escape);
        });
        d->btnFarbe->click();
    }
};

// Goes the whole way from column editor through column detail and rule list to the painted cells,
// and checks that a rule stored with one column can colour the entire row.
TEST_F(ColorRulesTest, RuleMadeThroughTheColumnEditorColoursTheMatchingRow)
{
    // Taken from the Wien row before any rule exists, as the reference for the rows that must stay
    // uncoloured.
    const QColor plain = CellColor(0, 0);
    EditColumns([&](TfmListviewColumnsB* b) {
        ExpectColumn([&](TfmListviewColumnsD* d) {
            EditRulesOfColumn(d);
            LdPress(d, Qt::Key_F12);
        });
        // End selects the closing row and Up the last real column, index 2 (Ort), which Return
        // then opens.
        LdPress(b->lvList, Qt::Key_End);
        LdPress(b->lvList, Qt::Key_Up);
        LdPress(b->lvList, Qt::Key_Return);
        EXPECT_EQ(b->lvList->topLevelItem(2)->text(4), "Ja") << "the column shows that it colours";
        EXPECT_EQ(b->lvList->topLevelItem(2)->text(6), "Ja");
        LdPress(b->lvList, Qt::Key_Escape);
    });

    const QColor red(255, 0, 0);
    // The rule hangs on the column Ort but was made for the whole row, so all three cells of row 1
    // must be red while rows 0 and 2 keep the plain colour.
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
        EXPECT_EQ(LdRows(b->lvList), QStringList({"ExKonto.KontoNr = 1000", "ExKonto.KontoNr = 2000", "      (...)"}));
        // The list opens with the closing row selected, so neither moving nor copying is offered.
        EXPECT_FALSE(b->sbUp->isEnabled());
        EXPECT_FALSE(b->btnKopieren->isEnabled()) << "the closing row is no rule";
        LdPress(b->lvList, Qt::Key_Home);
        EXPECT_FALSE(b->sbUp->isEnabled());
        EXPECT_TRUE(b->sbDown->isEnabled());
        // a copy goes right after its original
        ExpectRule([&](TfmListViewColorD* d) {
            // The copy's dialog starts with the values of the original. Adding "0" at the end
            // turns 1000 into 10000, which tells the copy from the original in the row checks
            // below.
            EXPECT_EQ(d->edCondition->text(), "ExKonto.KontoNr = 1000");
            EXPECT_EQ(d->shColor->BrushColor(), TColor(0x0000FF));
            d->edCondition->setFocus();
            LdPress(d->edCondition, Qt::Key_End);
            LdType(d->edCondition, "0");
            LdPress(d, Qt::Key_F12);
        });
        LdPress(b->lvList, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(LdRows(b->lvList),
                  QStringList({"ExKonto.KontoNr = 1000", "ExKonto.KontoNr = 10000", "ExKonto.KontoNr = 2000", "      (...)"}));
        EXPECT_EQ(b->SelectedRow(), 1);
        // the last rule cannot move down, nor past the closing row
        LdPress(b->lvList, Qt::Key_Down);
        // Down went from the copy at index 1 to the last rule at index 2. Only the closing row
        // follows, and it must stay last, so button, menu item and Ctrl+Down all have to refuse.
        EXPECT_FALSE(b->sbDown->isEnabled());
        EXPECT_FALSE(b->miDown->isEnabled());
        LdPress(b->lvList, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(b->lvList->topLevelItem(2)->text(0), "ExKonto.KontoNr = 2000");
        // Index 3 is the closing row. The moved rule stops in front of it: 1000, 10000, 2000
        // becomes 10000, 2000, 1000, with 1000 at index 2.
        b->MoveTo(0, 3);
        EXPECT_EQ(LdRows(b->lvList),
                  QStringList({"ExKonto.KontoNr = 10000", "ExKonto.KontoNr = 2000", "ExKonto.KontoNr = 1000", "      (...)"}));
        // The selected row is now the rule for 1000, so 10000 and 2000 remain.
        LdPress(b->lvList, Qt::Key_Delete);
        LdPress(b->lvList, Qt::Key_Escape);
    });
    // ASSERT ends the test on a wrong count, before the indexing below could reach past the
    // vector.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].Condition, "ExKonto.KontoNr = 10000");
    // The copy was given no colour of its own, so this red comes from the original.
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
    // Ort is text and cannot serve as a condition, KontoNr is a number and cannot serve as a hint,
    // and the third case names an unknown property. An empty condition is accepted.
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
                LdType(d->edCondition, QString::fromUtf8(c.condition));
                LdType(d->edHinweis, QString::fromUtf8(c.hint));
                if (c.message) {
                    // The message must be expected before F12, because F12 is what makes the
                    // dialog check its formulas.
                    ui.ExpectMessage(QString::fromUtf8(c.message), mrOk);
                    LdPress(d, Qt::Key_F12);
                    // A refused rule leaves the dialog open. Escape then drops it, so no row is
                    // added for this case.
                    EXPECT_EQ(d->ModalResult(), mrNone);
                    LdPress(d, Qt::Key_Escape);
                } else {
                    LdPress(d, Qt::Key_F12);
                }
            });
            // Going to the closing row first makes accepted rules line up in table order, which
            // the indexes checked at the end rely on.
            LdPress(b->lvList, Qt::Key_End);
            LdPress(b->lvList, Qt::Key_Insert);
        }
        LdPress(b->lvList, Qt::Key_Escape);
    });
    // Of the five cases only the last two are stored.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].Condition, "");
    EXPECT_EQ(rules[1].HintText, "'Ort ' + ExKonto.Ort");
}

// The palette gives its colour to the shape it was opened for; "Weitere Farben..." asks for any
// colour, "Abbrechen" changes nothing; one palette serves every rule and is only hidden.
TEST_F(ColorRulesTest, PaletteColoursTheRuleOnlyWhenAColourIsChosen)
{
    std::vector<TMkColorRule> rules;
    TfmColorD* palette = TfmColorD::Instance();
    bool offered = true;
    // Stands in for the colour dialog. It changes the colour even when it returns false, so the
    // test shows that the result decides and not the value left in the parameter.
    palette->onChooseMore = [&](TColor& color) {
        // This holds for both calls: the first is cancelled and leaves the rule red, so the second
        // starts from red again.
        EXPECT_EQ(color, TColor(0x0000FF)) << "the dialog starts at the current colour";
        color = TColor(0x123456);
        return offered;
    };
    EditRules(rules, [&](TfmListViewColorB* b) {
        ExpectRule([&](TfmListViewColorD* r) {
            EXPECT_EQ(r->shColor->BrushColor(), clWindowText) << "a new rule starts in the window text colour";
            // Opens the palette from the rule's colour shape and works it once. The expectation
            // comes first, the click that opens the palette last.
            const auto pick = [&](const char* what) {
                ui.ExpectModal(QStringLiteral("fmColorD"), [&, what](TFormBase* f) {
                    auto* p = static_cast<TfmColorD*>(f);
                    EXPECT_EQ(p, palette);
                    if (QLatin1String(what) == QLatin1String("red"))
                        QTest::mouseClick(p->findChild<TColorShape*>(QStringLiteral("shRed")), Qt::LeftButton);
                    else if (QLatin1String(what) == QLatin1String("more"))
                        p->sbMore->click();
                    else
                        p->btnAbbrechen->click();
                    // Closes the palette if the chosen button has not done so, otherwise the click
                    // on the shape would not return.
                    if (p->ModalResult() == mrNone)
                        p->SetModalResult(mrCancel);
                });
                QTest::mouseClick(r->shColor, Qt::LeftButton);
            };
            pick("red");
            EXPECT_EQ(r->shColor->BrushColor(), TColor(0x0000FF));
            EXPECT_FALSE(palette->isVisible());
            // The hook holds this variable by reference, so the new value counts from the next
            // pick on.
            offered = false;
            pick("more");
            EXPECT_EQ(r->shColor->BrushColor(), TColor(0x0000FF)) << "the colour dialog was cancelled";
            offered = true;
            pick("more");
            EXPECT_EQ(r->shColor->BrushColor(), TColor(0x123456));
            // Cancelling must keep the last chosen colour, not fall back to red or to the starting
            // colour.
            pick("cancel");
            EXPECT_EQ(r->shColor->BrushColor(), TColor(0x123456));
            LdType(r->edCondition, "ExKonto.KontoNr > 0");
            LdPress(r, Qt::Key_F12);
        });
        LdPress(b->lvList, Qt::Key_Insert);
        LdPress(b->lvList, Qt::Key_Escape);
    });
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].Color, 0x123456);
    EXPECT_EQ(TfmColorD::Instance(), palette) << "the palette lives on";
}

// "Farbe..." on a new column stores the column first: cancelling the column afterwards keeps it
// with its rules, and the editor's rows stay those of the collection.
TEST_F(ColorRulesTest, NewColumnColouredAndThenCancelledStaysInTheEditor)
{
    EditColumns([&](TfmListviewColumnsB* b) {
        ExpectColumn([&](TfmListviewColumnsD* d) {
            LdType(d->edCaption, "Konto");
            LdType(d->edPropname, "KontoNr");
            // Both the list and the rule dialog are announced before the click on the colour
            // button, which runs them while the column detail is still open.
            ui.ExpectModal(QStringLiteral("fmListViewColorB"), [&](TFormBase* f) {
                auto* rules = static_cast<TfmListViewColorB*>(f);
                ExpectRule([&](TfmListViewColorD* r) {
                    LdType(r->edCondition, "ExKonto.KontoNr > 1500");
                    LdPress(r, Qt::Key_F12);
                });
                LdPress(rules->lvList, Qt::Key_Insert);
                LdPress(rules->lvList, Qt::Key_Escape);
            });
            d->btnFarbe->click();
            LdPress(d, Qt::Key_Escape);
        });
        LdPress(b->lvList, Qt::Key_Insert);
        // The cancelled column stands at index 3, ahead of the closing row.
        EXPECT_EQ(LdRows(b->lvList), QStringList({"Nummer", "Name", "Ort", "Konto", "      (...)"}));
        EXPECT_EQ(b->SelectedRow(), 3);
        LdPress(b->lvList, Qt::Key_Delete);
        EXPECT_EQ(LdRows(b->lvList), QStringList({"Nummer", "Name", "Ort", "      (...)"}))
            << "the row deleted is the one of the new column";
        // Rows and collection must shrink together; a row without its column would make Delete hit
        // the wrong entry.
        EXPECT_EQ(b->columns->size(), 3u);
        LdPress(b->lvList, Qt::Key_Escape);
    });
    EXPECT_EQ(Captions(), QStringList({"Nummer", "Name", "Ort"}));
}

} // namespace
