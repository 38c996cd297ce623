// The filter dialogs reached from a record browse, driven with keys: what they set is applied
// by the list, and the rows it shows are checked against a scan of the table.

#include "FilterTestForms.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsListView.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/dialogs/FilterExprD.h"
#include "base/dialogs/FilterKompaktD.h"
#include "base/dialogs/FilterNameB.h"
#include "base/dialogs/FilterValueB.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/BrowseUserFilter.h"
#include "base/records/Filters.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

namespace {

class FilterBrowseTest : public FilterDialogsFixture {
protected:
    template <class T>
    static T* Child(QWidget* form, const QString& name)
    {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QStringList RowTexts(QTreeWidget* list, int row)
    {
        QStringList r;
        if (QTreeWidgetItem* it = list->topLevelItem(row))
            for (int c = 0; c < list->columnCount(); ++c)
                r << it->text(c);
        return r;
    }
};

TEST_F(FilterBrowseTest, ConditionEnteredThroughCompactAndValueFilterDialogsFiltersTheList)
{
    FillKonten();
    OpenBrowse();
    ASSERT_NE(browse->UserFilter()->currentProfile(), nullptr);

    ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase* f) {
        auto* compact = static_cast<TfmKompaktFilterDetail*>(f);
        EXPECT_EQ(compact->windowTitle(), QStringLiteral("Filtereinstellungen - Ändern"));
        EXPECT_TRUE(compact->refCtrlList().empty()) << "an empty filter shows only its heading";
        auto* detail = Child<QPushButton>(compact->sxContent, QStringLiteral("btDetail0"));
        ASSERT_NE(detail, nullptr);
        // The item's two buttons stand side by side under the "von" and "bis" columns.
        auto* cond = Child<QPushButton>(compact->sxContent, QStringLiteral("btBedingung0"));
        ASSERT_NE(cond, nullptr);
        EXPECT_FALSE(detail->geometry().intersects(cond->geometry()));
        EXPECT_EQ(detail->x(), compact->hcFelder->sectionSize(0) + 1);
        EXPECT_EQ(cond->x(), compact->hcFelder->sectionSize(0) + compact->hcFelder->sectionSize(1) + 1);
        ui.ExpectModal(QStringLiteral("fmValueFilterBrowser"), [&](TFormBase* b) {
            auto* browser = static_cast<TfmValueFilterBrowser*>(b);
            EXPECT_EQ(browser->lvFelder->topLevelItemCount(), 0);
            EXPECT_FALSE(browser->nbAendern->isEnabled());
            EXPECT_FALSE(browser->nbLoeschen->isEnabled());
            ui.ExpectModal(QStringLiteral("fmValueFilterDetail"), [&](TFormBase* d) {
                auto* det = static_cast<TfmValueFilterDetail*>(d);
                EXPECT_EQ(det->edTabelle->text(), QStringLiteral("FtKonto"));
                Retype(det->edFeld, QStringLiteral("Nummer"));
                Leave(det->edFeld);
                // The number is the table's unique key: it is chosen through a look-up edit.
                EXPECT_EQ(det->ActivePage(), TfmValueFilterDetail::tsSpeedEdit);
                EXPECT_EQ(det->edDatentyp->text(), TValueLongint::StaticClass()->GetFriendlyTypeName());
                QWidget* von = det->VonControl();
                QWidget* bis = det->BisControl();
                Retype(von, QStringLiteral("3000"));
                Leave(von);
                EXPECT_EQ(det->LBis(), det->LVon()) << "leaving \"von\" fills an empty \"bis\"";
                Retype(bis, QStringLiteral("6000"));
                det->btOk->click();
            });
            browser->nbNeu->click();
            EXPECT_EQ(RowTexts(browser->lvFelder, 0).mid(0, 3),
                      (QStringList{QStringLiteral("Nummer"), QStringLiteral("3000"), QStringLiteral("6000")}));
            EXPECT_TRUE(browser->nbAendern->isEnabled());
            browser->nbSchliessen->click();
        });
        detail->click();
        QApplication::processEvents();
        ASSERT_EQ(compact->refCtrlList().size(), 2u) << "the rows are built again from the changed filter";
        auto* bis = qobject_cast<QLineEdit*>(compact->refCtrlList()[1]);
        ASSERT_NE(bis, nullptr);
        EXPECT_EQ(bis->text(), QStringLiteral("6000"));
        Retype(bis, QStringLiteral("5000"));
        compact->btOk->click();
    });
    browse->miAktuellenFilterbearbeiten->trigger();

    ASSERT_TRUE(browse->cbFiltern->isEnabled());
    browse->cbFiltern->click();
    const auto expected = Scan([](TFtKonto& k) { return k.d.Nummer >= 3000 && k.d.Nummer <= 5000; });
    EXPECT_EQ(expected, (std::vector<int32_t>{3000, 4000, 5000}));
    EXPECT_EQ(browse->Numbers(), expected);
}


TEST_F(FilterBrowseTest, ConditionWithAParameterWrittenInTheFormulaEditorFiltersTheList)
{
    FillKonten();
    OpenBrowse();
    ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase* f) {
        auto* compact = static_cast<TfmKompaktFilterDetail*>(f);
        auto* cond = Child<QPushButton>(compact->sxContent, QStringLiteral("btBedingung0"));
        ASSERT_NE(cond, nullptr);
        EXPECT_TRUE(cond->toolTip().isEmpty());
        ui.ExpectModal(QStringLiteral("fmExprFilterD"), [&](TFormBase* d) {
            auto* dlg = static_cast<TfmExprFilterD*>(d);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Filterbedingung - Ändern"));
            EXPECT_FALSE(dlg->edParBez->isEnabled());
            dlg->nbParHinzu->click();
            ASSERT_TRUE(dlg->edParBez->isEnabled());
            EXPECT_EQ(dlg->edParBez->text(), QStringLiteral("Unbenannt 0"));
            Retype(dlg->edParBez, QStringLiteral("Ort"));
            Leave(dlg->edParBez);
            Retype(dlg->edParWert, QStringLiteral("Graz"));
            Leave(dlg->edParWert);
            EXPECT_EQ(RowTexts(dlg->lvParameter, 0), (QStringList{QStringLiteral("Ort"), QStringLiteral("Graz")}));
            ui.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* e) {
                auto* ed = static_cast<TfmExprEd*>(e);
                EXPECT_EQ(ed->windowTitle(), QStringLiteral("Ausdruckseditor - Ändern"));
                FocusOn(ed->meExpression);
                Type(ed->meExpression, QStringLiteral("=FtKonto.Ort = Filterparameter('Ort')"));
                ed->btOk->click();
            });
            dlg->edExpr->Button()->click(); // the ellipsis button: the condition is not typed in place
            EXPECT_EQ(dlg->edExpr->text(), QStringLiteral("=FtKonto.Ort = Filterparameter('Ort')"));
            dlg->btOk->click();
        });
        cond->click();
        QApplication::processEvents();
        auto* rebuilt = Child<QPushButton>(compact->sxContent, QStringLiteral("btBedingung0"));
        ASSERT_NE(rebuilt, nullptr);
        EXPECT_EQ(rebuilt->toolTip(), QStringLiteral("=FtKonto.Ort = Filterparameter('Ort')"));
        ASSERT_EQ(compact->refCtrlList().size(), 1u) << "the parameter's value edit";
        EXPECT_EQ(static_cast<QLineEdit*>(compact->refCtrlList()[0])->text(), QStringLiteral("Graz"));
        compact->btOk->click();
    });
    browse->miAktuellenFilterbearbeiten->trigger();
    ASSERT_TRUE(browse->cbFiltern->isEnabled());
    browse->cbFiltern->click();
    const auto expected = Scan([](TFtKonto& k) { return k.GetOrt() == QStringLiteral("Graz"); });
    EXPECT_EQ(expected, (std::vector<int32_t>{1000, 4000, 7000, 10000}));
    EXPECT_EQ(browse->Numbers(), expected);
}

TEST_F(FilterBrowseTest, NamedFilterCopiedUnderAFreeNameIsChosenAndFiltersTheList)
{
    FillKonten();
    {
        TValueFilter f;
        f.AddRange(QStringLiteral("Nummer"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 4000).release(),
                   TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 7000).release(), false);
        StoreProfile(QStringLiteral("Mitte"), f, true);
    }
    OpenBrowse();
    EXPECT_EQ(browse->Numbers(), (std::vector<int32_t>{4000, 5000, 6000, 7000}));

    ui.ExpectModal(QStringLiteral("fmFilterNameB"), [&](TFormBase* f) {
        auto* names = static_cast<TfmFilterNameB*>(f);
        EXPECT_EQ(names->windowTitle(), QStringLiteral("Filter definieren"));
        ASSERT_EQ(names->lvFelder->topLevelItemCount(), 1);
        EXPECT_EQ(RowTexts(names->lvFelder, 0),
                  (QStringList{QStringLiteral("Mitte"), QStringLiteral("Ja"), QStringLiteral("Ja"), QStringLiteral("Nein")}));
        ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase* c) {
            auto* compact = static_cast<TfmKompaktFilterDetail*>(c);
            EXPECT_EQ(compact->filterName(), QStringLiteral("Kopie von Mitte"));
            ASSERT_EQ(compact->refCtrlList().size(), 2u);
            // A name another profile uses is refused and the dialog stays open.
            Retype(compact->edName, QStringLiteral("Mitte"));
            ui.ExpectMessage(QStringLiteral("Ein Filter 'Mitte' existiert bereits."), mrOk);
            compact->btOk->click();
            EXPECT_EQ(compact->ModalResult(), mrNone);
            Retype(compact->edName, QStringLiteral("Anfang"));
            Retype(compact->refCtrlList()[0], QStringLiteral("1000"));
            Retype(compact->refCtrlList()[1], QStringLiteral("2000"));
            compact->btOk->click();
        });
        names->nbKopieren->click();
        ASSERT_EQ(names->lvFelder->topLevelItemCount(), 2);
        EXPECT_EQ(names->lvFelder->currentItem()->text(0), QStringLiteral("Anfang"));
        // Declining the delete question keeps the profile.
        ui.ExpectMessage(QStringLiteral("Filter 'Anfang' wirklich löschen?"), mrNo);
        names->nbLoeschen->click();
        EXPECT_EQ(names->lvFelder->topLevelItemCount(), 2);
        names->nbSchliessen->click();
    });
    browse->miFilterdefinieren->trigger();

    QAction* anfang = nullptr;
    for (QAction* a : browse->miFilterSelect->actions())
        if (a->text() == QStringLiteral("Anfang"))
            anfang = a;
    ASSERT_NE(anfang, nullptr) << "the new profile is offered in the filter menu";
    if (!browse->cbFiltern->isChecked())
        browse->cbFiltern->click();
    anfang->trigger();
    const auto expected = Scan([](TFtKonto& k) { return k.d.Nummer >= 1000 && k.d.Nummer <= 2000; });
    EXPECT_EQ(expected, (std::vector<int32_t>{1000, 2000}));
    EXPECT_EQ(browse->Numbers(), expected);
}

TEST_F(FilterBrowseTest, BooleanConditionChosenWithItsRadioButtonsKeepsEqualBoundsAndFiltersTheList)
{
    FillKonten();
    {
        TValueFilter f;
        f.AddRange(QStringLiteral("Gesperrt"), TValueBoolean::CreateAsCopy(false).release(),
                   TValueBoolean::CreateAsCopy(false).release(), false);
        StoreProfile(QStringLiteral("Offen"), f, true);
    }
    OpenBrowse();
    EXPECT_EQ(browse->Numbers(), Scan([](TFtKonto& k) { return k.d.Gesperrt == 0; }));
    ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase* f) {
        auto* compact = static_cast<TfmKompaktFilterDetail*>(f);
        EXPECT_EQ(compact->filterName(), QStringLiteral("Offen"));
        ASSERT_EQ(compact->refCtrlList().size(), 2u);
        auto* nein = qobject_cast<QRadioButton*>(compact->refCtrlList()[0]);
        auto* ja = qobject_cast<QRadioButton*>(compact->refCtrlList()[1]);
        ASSERT_TRUE(nein && ja);
        EXPECT_EQ(nein->text(), QStringLiteral("Nein"));
        EXPECT_TRUE(nein->isChecked());
        ja->click();
        compact->btOk->click();
    });
    browse->miAktuellenFilterbearbeiten->trigger();
    if (!browse->cbFiltern->isChecked())
        browse->cbFiltern->click();
    const auto expected = Scan([](TFtKonto& k) { return k.d.Gesperrt != 0; });
    EXPECT_EQ(expected, (std::vector<int32_t>{3000, 6000, 9000}));
    EXPECT_EQ(browse->Numbers(), expected);
}

TEST_F(FilterBrowseTest, NamedFiltersAreRenamedInPlaceAndDeletingMovesToTheNewLastRow)
{
    TValueFilter f;
    f.AddRange(QStringLiteral("Nummer"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1).release(),
               TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 2).release(), false);
    StoreProfile(QStringLiteral("Eins"), f, false);
    StoreProfile(QStringLiteral("Zwei"), f, false);
    OpenBrowse();
    ui.ExpectModal(QStringLiteral("fmFilterNameB"), [&](TFormBase* form) {
        auto* names = static_cast<TfmFilterNameB*>(form);
        ASSERT_EQ(names->lvFelder->topLevelItemCount(), 2);
        QTreeWidgetItem* zwei = names->lvFelder->topLevelItem(1);
        zwei->setText(0, QStringLiteral("Drei")); // what the in-place editor commits
        ASSERT_EQ(names->filterMgrs->size(), 2u);
        EXPECT_EQ(names->filterMgrs->at(1)->name(), QStringLiteral("Drei"));
        names->lvFelder->setCurrentItem(zwei);
        ui.ExpectMessage(QStringLiteral("Filter 'Drei' wirklich löschen?"), mrYes);
        names->nbLoeschen->click();
        ASSERT_EQ(names->lvFelder->topLevelItemCount(), 1);
        EXPECT_EQ(names->lvFelder->currentItem(), names->lvFelder->topLevelItem(0)) << "the new last row";
        EXPECT_EQ(names->filterMgrs->size(), 1u);
        ui.ExpectMessage(QStringLiteral("Filter 'Eins' wirklich löschen?"), mrYes);
        names->nbLoeschen->click();
        EXPECT_EQ(names->lvFelder->topLevelItemCount(), 0);
        EXPECT_FALSE(names->nbAendern->isEnabled());
        EXPECT_FALSE(names->nbKopieren->isEnabled());
        EXPECT_FALSE(names->nbLoeschen->isEnabled());
        EXPECT_TRUE(names->nbNeu->isEnabled());
        names->nbSchliessen->click();
    });
    browse->miFilterdefinieren->trigger();
}

} // namespace
