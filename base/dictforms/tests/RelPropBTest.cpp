// The relation-property chooser over record classes whose one-to-many relations are decorated.

#include "base/dictforms/FRelPropB.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"

#include <gtest/gtest.h>

namespace {

#pragma pack(push, 1)
// The tests look at class information and not at rows, so one packed id is row enough for all
// three record classes.
struct RelRow {
    int32_t id;
};
#pragma pack(pop)

// Konto: "Posten" (one to many), "Waehrung" (to one); Waehrung: "Kurse" (one to many).
TPropDeco kontoDecos[2] = {{TPropDecoFlags(PropDecoFlag(pdRelation) | PropDecoFlag(pdMultiple)), 0, nullptr},
                           {PropDecoFlag(pdRelation), 0, nullptr}};
// The entry carries no property name; its place in the array stands for the matching AddProp call,
// here "Kurse".
TPropDeco waehrungDecos[1] = {{TPropDecoFlags(PropDecoFlag(pdRelation) | PropDecoFlag(pdMultiple)), 0, nullptr}};
// Both numbers equal the length of the array behind them and must change with it when a property
// is added.
TPropDecoList kontoDecoList {2, 2, kontoDecos};
TPropDecoList waehrungDecoList {1, 1, waehrungDecos};
TTableInfo tiRelKonto {QStringLiteral("Konto"), {}, nullptr, nullptr, &kontoDecoList};
TTableInfo tiRelWaehrung {QStringLiteral("Waehrung"), {}, nullptr, nullptr, &waehrungDecoList};
TTableInfo tiRelPosten {QStringLiteral("Posten"), {}, nullptr, nullptr, nullptr};

class TRelPosten : public TLayoutRecord<RelRow> {
    QK_OBJECT(TRelPosten, TLayoutRecord<RelRow>, TRecordClassInfo)
};
class TRelWaehrung : public TLayoutRecord<RelRow> {
    QK_OBJECT(TRelWaehrung, TLayoutRecord<RelRow>, TRecordClassInfo)
};
class TRelKonto : public TLayoutRecord<RelRow> {
    QK_OBJECT(TRelKonto, TLayoutRecord<RelRow>, TRecordClassInfo)
};

} // namespace

QK_DEFINE_CLASS_EX(TRelPosten, "RelPropBTest", [](auto& m) { m.SetTableInfo(&tiRelPosten); })
QK_DEFINE_CLASS_EX(TRelWaehrung, "RelPropBTest", [](auto& m) {
    m.SetTableInfo(&tiRelWaehrung);
    // TRelPosten serves as the target here too; having no properties of its own, it ends the path
    // after "Kurse".
    m.AddProp(QStringLiteral("Kurse"), TRelPosten::StaticClass()->ClassInfo(), nullptr, nullptr);
})
QK_DEFINE_CLASS_EX(TRelKonto, "RelPropBTest", [](auto& m) {
    m.SetTableInfo(&tiRelKonto);
    m.AddProp(QStringLiteral("Posten"), TRelPosten::StaticClass()->ClassInfo(), nullptr, nullptr);
    // Added second, after "Posten", because the tests address the children by index: 0 is the
    // relation, 1 the class that leads on.
    m.AddProp(QStringLiteral("Waehrung"), TRelWaehrung::StaticClass()->ClassInfo(), nullptr, nullptr);
})

TEST(RelPropTree, RelationsAreLeavesOtherClassesLeadOn)
{
    TRelPropTree tree(TRelKonto::StaticClass());
    const TPropNode& root = tree.Root();
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_TRUE(root.children[0]->relation);
    EXPECT_EQ(root.children[1]->name, QStringLiteral("Waehrung"));
    // the first level is filled at once
    ASSERT_EQ(root.children[1]->children.size(), 1u);
    EXPECT_TRUE(root.children[1]->children[0]->relation);
    // The path is found whatever its case, while SelectedText answers the declared spelling.
    const TPropNode* n = tree.Follow(QStringLiteral("waehrung.KURSE"));
    EXPECT_EQ(TRelPropTree::SelectedText(n), QStringLiteral("Waehrung.Kurse"));
    // One unknown step spoils the whole path: "Waehrung" exists, "Nichts" does not, and the text
    // is empty instead of "Waehrung".
    EXPECT_EQ(TRelPropTree::SelectedText(tree.Follow(QStringLiteral("Waehrung.Nichts"))), QString());
}

TEST(RelPropB, APresetPathIsSelectedAndOnlyRelationsCanBeChosen)
{
    TScriptedUiScope ui;
    auto* f = TFormBase::CreateForm<TfmRelPropB>();
    f->SetRecordClass(TRelKonto::StaticClass());
    f->SetSelectedText(QStringLiteral("waehrung.kurse"));
    // The script has to be registered before ShowModal, which runs it while the form is open; the
    // lambda captures by reference, so the form must live until then.
    ui.services.ExpectModal(QStringLiteral("fmRelPropB"), [&](TFormBase*) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Detaildaten"));
        EXPECT_FALSE(f->sbStatus->isVisible());
        ASSERT_NE(f->tvAltMultiRel->currentItem(), nullptr);
        EXPECT_EQ(f->tvAltMultiRel->currentItem()->text(0), QStringLiteral("Kurse"));
        QTreeWidgetItem* waehrung = f->tvAltMultiRel->currentItem()->parent();
        f->tvAltMultiRel->setCurrentItem(waehrung);
        f->miAuswaehlen->trigger(); // no relation: stays open
        EXPECT_EQ(f->ModalResult(), mrNone);
        // The top-level item stands for Konto itself, so its child 0 is "Posten", a relation that
        // may be chosen.
        f->tvAltMultiRel->setCurrentItem(f->tvAltMultiRel->topLevelItem(0)->child(0));
        f->miAuswaehlen->trigger();
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // The choice replaces the preset path, and it is still readable after the dialog has closed,
    // until the test frees the form.
    EXPECT_EQ(f->GetSelectedText(), QStringLiteral("Posten"));
    delete f;
}
