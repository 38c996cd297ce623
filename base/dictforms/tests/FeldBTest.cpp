// The property-path chooser over a small class family with a back reference.

#include "base/dictforms/FFeldB.h"
#include "base/forms/UiServices.h"

#include <gtest/gtest.h>

namespace {

class TAdresse : public TPersistent {
    QK_OBJECT(TAdresse, TPersistent, TClassInfo)
};
class TKunde : public TPersistent {
    QK_OBJECT(TKunde, TPersistent, TClassInfo)
};

} // namespace

QK_DEFINE_CLASS_EX(TAdresse, "FeldBTest", [](auto& m) {
    m.AddProp(QStringLiteral("Ort"), GetTypeInfoPP(tikString), nullptr, nullptr);
    m.AddProp(QStringLiteral("Plz"), GetTypeInfoPP(tikString), nullptr, nullptr);
})
QK_DEFINE_CLASS_EX(TKunde, "FeldBTest", [](auto& m) {
    m.AddProp(QStringLiteral("Name"), GetTypeInfoPP(tikString), nullptr, nullptr);
    m.AddProp(QStringLiteral("Adresse"), TAdresse::StaticClass()->ClassInfo(), nullptr, nullptr);
    // Chef has the type of its own class; this back reference exercises the depth limits of the
    // tree.
    m.AddProp(QStringLiteral("Chef"), TKunde::StaticClass()->ClassInfo(), nullptr, nullptr);
})

namespace {

// Counts edges, not nodes: a leaf gives 0, a root with a single level below it gives 1.
int Depth(const TPropNode& n)
{
    int d = 0;
    for (const auto& c : n.children)
        d = std::max(d, 1 + Depth(*c));
    return d;
}

} // namespace

TEST(PropTree, BackReferencesEndAndPathsAreFoundWithoutCase)
{
    TPropTree tree(TKunde::StaticClass(), false);
    EXPECT_EQ(tree.Root().name, QStringLiteral("TKunde"));
    ASSERT_EQ(tree.Root().children.size(), 3u);
    // Chef (the base class again) is followed to level 3 only; Adresse below it to level 4.
    EXPECT_EQ(Depth(tree.Root()), 4);
    // Chef.Chef.Adresse sits at level 3 with a class not met on the way, so it is still expanded
    // and Ort is found at level 4.
    const TPropNode* n = tree.Find(QStringLiteral("chef.chef.adresse.ort"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Path(), QStringLiteral("Chef.Chef.Adresse.Ort"));
    // The third Chef is a node at level 3 without children, so the name below it is not found.
    EXPECT_EQ(tree.Find(QStringLiteral("chef.chef.chef.name")), nullptr);
    // The beginning of a name is no match; the whole path has to agree.
    EXPECT_EQ(tree.Find(QStringLiteral("Adr")), nullptr);
    // Class mode offers only class-typed properties.
    TPropTree classes(TKunde::StaticClass(), true);
    for (const auto& c : classes.Root().children)
        EXPECT_NE(c->cls, nullptr) << c->name.toStdString();
    // Adresse and Chef remain; the string property Name drops out.
    EXPECT_EQ(classes.Root().children.size(), 2u);
}

TEST(FeldB, TypingAPathSelectsItsNodeInTheTreesSpelling)
{
    TScriptedUiScope ui;
    auto* f = TFormBase::CreateForm<TfmFeldB>();
    f->SetBaseClass(TKunde::StaticClass());
    ui.services.ExpectModal(QStringLiteral("fmFeldB"), [&](TFormBase*) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Datenfelder"));
        EXPECT_FALSE(f->btnHelp->isVisible());
        f->edProp->setText(QStringLiteral("adresse.o"));
        // QLineEdit sends textEdited only for input by the user, not for setText, so the test
        // emits it to start the look-up.
        emit f->edProp->textEdited(f->edProp->text());
        EXPECT_FALSE(f->btnOk->isEnabled());
        f->edProp->setText(QStringLiteral("adresse.ort"));
        emit f->edProp->textEdited(f->edProp->text());
        EXPECT_TRUE(f->btnOk->isEnabled());
        // Once the path is found, the typed text is replaced by the tree's own spelling.
        EXPECT_EQ(f->edProp->text(), QStringLiteral("Adresse.Ort"));
        EXPECT_EQ(f->tvProp->currentItem()->text(0), QStringLiteral("Ort"));
        // A node with children is no path to choose; its double click does nothing.
        QTreeWidgetItem* adresse = f->tvProp->currentItem()->parent();
        f->tvProp->setCurrentItem(adresse);
        EXPECT_EQ(f->edProp->text(), QStringLiteral("Adresse"));
        EXPECT_FALSE(f->btnOk->isEnabled());
        emit f->tvProp->itemDoubleClicked(adresse, 0);
        EXPECT_EQ(f->ModalResult(), mrNone);
        // Ort is a leaf, so its double click closes the form with mrOk.
        emit f->tvProp->itemDoubleClicked(adresse->child(0), 0);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(f->GetProp(), QStringLiteral("Adresse.Ort"));
    delete f;
}

TEST(FeldB, OkRefusesAPathThatIsNotInTheTree)
{
    TScriptedUiScope ui;
    auto* f = TFormBase::CreateForm<TfmFeldB>();
    f->SetBaseClass(TKunde::StaticClass());
    f->SetProp(QStringLiteral("Gibt.Es.Nicht"));
    ui.services.ExpectModal(QStringLiteral("fmFeldB"), [&](TFormBase*) {
        // Closing with mrOk is refused while the text names no node, and the script can go on with
        // the open form.
        f->SetModalResult(mrOk);
        EXPECT_TRUE(f->isVisible()) << "an unknown path keeps the dialog open";
        // An empty text is an acceptable answer, so the second mrOk closes the form.
        f->edProp->clear();
        f->SetModalResult(mrOk);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_TRUE(f->GetProp().isEmpty());
    delete f;
}
