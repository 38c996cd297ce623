// The filter dialogs on their own: conditions of the value-filter list, the parameters of a
// condition, the index chooser, the compact editor's columns and the look-up registry.

#include "FilterTestForms.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsListView.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/dialogs/FilterExprD.h"
#include "base/dialogs/FilterKompaktD.h"
#include "base/dialogs/FilterValueB.h"
#include "base/dialogs/IndexB.h"
#include "base/dialogs/LookUpBrowser.h"
#include "base/records/SSMkAccKeys.h"
#include "base/values/Validators.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <cstring>

namespace {

class ValueFilterDialogsTest : public FilterDialogsFixture {
protected:
    static QStringList FilterRow(QTreeWidget* list, int row)
    {
        QStringList r;
        if (QTreeWidgetItem* it = list->topLevelItem(row))
            for (int c = 0; c < list->columnCount(); ++c)
                r << it->text(c);
        return r;
    }
    TfmValueFilterBrowser* NewBrowser(TValueFilter* filter)
    {
        auto* b = TFormBase::CreateForm<TfmValueFilterBrowser>();
        b->valueFilter = filter;
        b->classRef = TFtKonto::StaticClass();
        return b;
    }
};

TEST_F(ValueFilterDialogsTest, WildcardTextIsStoredWithAsteriskShownWithoutAndBoundsOutOfOrderAreRefused)
{
    TFtKonto::StaticClass()->GetTable()->GetFieldByName(QStringLiteral("Ort"))->fFlags |= AttribFlag(afUpCase);
    TValueFilter filter;
    std::unique_ptr<TfmValueFilterBrowser> b(NewBrowser(&filter));
    ui.ExpectModal(QStringLiteral("fmValueFilterBrowser"), [&](TFormBase*) {
        ui.ExpectModal(QStringLiteral("fmValueFilterDetail"), [&](TFormBase* d) {
            auto* det = static_cast<TfmValueFilterDetail*>(d);
            Retype(det->edFeld, QStringLiteral("Ort"));
            Leave(det->edFeld);
            EXPECT_EQ(det->ActivePage(), TfmValueFilterDetail::tsEdit);
            EXPECT_TRUE(det->cbPlatzhalter->isChecked());
            EXPECT_FALSE(det->cbPlatzhalter->isHidden());
            Retype(det->VonControl(), QStringLiteral("g"));
            EXPECT_EQ(det->LVon(), QStringLiteral("G")) << "the field has the upper-case attribute";
            Leave(det->VonControl());
            det->btOk->click();
        });
        b->nbNeu->click();
        ASSERT_EQ(b->lvFelder->topLevelItemCount(), 1);
        EXPECT_EQ(FilterRow(b->lvFelder, 0).at(1), QStringLiteral("G*"));
        EXPECT_EQ(FilterRow(b->lvFelder, 0).at(4), QStringLiteral("Ja"));

        ui.ExpectModal(QStringLiteral("fmValueFilterDetail"), [&](TFormBase* d) {
            auto* det = static_cast<TfmValueFilterDetail*>(d);
            EXPECT_FALSE(det->edFeld->isEnabled()) << "the field of a condition is not changed";
            EXPECT_EQ(det->LVon(), QStringLiteral("G")) << "shown without its asterisk";
            det->btAbbrechen->click();
        });
        b->nbAendern->click();

        ui.ExpectModal(QStringLiteral("fmValueFilterDetail"), [&](TFormBase* d) {
            auto* det = static_cast<TfmValueFilterDetail*>(d);
            Retype(det->edFeld, QStringLiteral("Saldo"));
            Leave(det->edFeld);
            EXPECT_EQ(det->ActivePage(), TfmValueFilterDetail::tsNumeric);
            det->SVon(QStringLiteral("500"));
            det->SBis(QStringLiteral("100"));
            ui.ExpectMessage(QStringLiteral("\"Bis\" muss grösser oder gleich \"Von\" sein."), mrOk);
            det->btOk->click();
            EXPECT_EQ(det->ModalResult(), mrNone);
            Retype(det->edFeld, QString());
            ui.ExpectMessage(QStringLiteral("\"Datenfeld\" muss eingegeben werden."), mrOk);
            det->btOk->click();
            Retype(det->edFeld, QStringLiteral("Unbekannt"));
            ui.ExpectMessage(QStringLiteral("Ungültiges \"Datenfeld\"."), mrOk);
            det->btOk->click();
            EXPECT_EQ(det->ModalResult(), mrNone);
            det->btAbbrechen->click();
        });
        b->nbNeu->click();
        EXPECT_EQ(filter.Count(), 1) << "nothing is written before validation succeeds";
        b->nbSchliessen->click();
    });
    b->ShowModal();

    TFtKonto graz, wien;
    graz.SetOrt(QStringLiteral("Graz"));
    wien.SetOrt(QStringLiteral("Wien"));
    EXPECT_TRUE(filter.ValueTest(&graz));
    EXPECT_FALSE(filter.ValueTest(&wien));
}

TEST_F(ValueFilterDialogsTest, DeletingTheOnlyConditionEmptiesTheFilterAndDisablesItsCommands)
{
    TValueFilter filter;
    filter.AddRange(QStringLiteral("Nummer"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1).release(),
                    TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 9).release(), false);
    filter.AddRange(QStringLiteral("Nummer"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 20).release(),
                    TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 29).release(), true);
    std::unique_ptr<TfmValueFilterBrowser> b(NewBrowser(&filter));
    ui.ExpectModal(QStringLiteral("fmValueFilterBrowser"), [&](TFormBase*) {
        ASSERT_EQ(b->lvFelder->topLevelItemCount(), 2);
        b->lvFelder->setCurrentItem(b->lvFelder->topLevelItem(1));
        Key(b->lvFelder, Qt::Key_L, Qt::NoModifier, QStringLiteral("l")); // L deletes without a question
        ASSERT_EQ(b->lvFelder->topLevelItemCount(), 1);
        EXPECT_EQ(FilterRow(b->lvFelder, 0).mid(1, 2), (QStringList{QStringLiteral("1"), QStringLiteral("9")}));
        EXPECT_EQ(b->lvFelder->currentItem(), b->lvFelder->topLevelItem(0)) << "the last row went: the one before";
        b->nbLoeschen->click();
        EXPECT_EQ(b->lvFelder->topLevelItemCount(), 0);
        EXPECT_FALSE(b->nbAendern->isEnabled());
        EXPECT_FALSE(b->nbVorbild->isEnabled());
        EXPECT_FALSE(b->nbLoeschen->isEnabled());
        EXPECT_TRUE(b->nbNeu->isEnabled());
        b->nbSchliessen->click();
    });
    b->ShowModal();
    EXPECT_TRUE(filter.GetIsEmpty());
}

TEST_F(ValueFilterDialogsTest, ParametersAreNumberedMovedAndRemovedAndCancelChangesNothing)
{
    TValueFilter filter;
    filter.SetExpression(QStringLiteral("=1 = 1"));
    std::unique_ptr<TfmExprFilterD> dlg(TFormBase::CreateForm<TfmExprFilterD>());
    dlg->SetValueFilter(&filter);
    ui.ExpectModal(QStringLiteral("fmExprFilterD"), [&](TFormBase*) {
        for (int i = 0; i < 3; ++i)
            dlg->nbParHinzu->click();
        EXPECT_EQ(dlg->paramNames(),
                  (QStringList{QStringLiteral("Unbenannt 0"), QStringLiteral("Unbenannt 1"), QStringLiteral("Unbenannt 2")}));
        EXPECT_FALSE(dlg->sbParDown->isEnabled()) << "the last row cannot move down";
        EXPECT_TRUE(dlg->sbParUp->isEnabled());
        dlg->lvParameter->setCurrentItem(dlg->lvParameter->topLevelItem(1));
        dlg->nbParLoeschen->click();
        dlg->nbParHinzu->click();
        EXPECT_EQ(dlg->paramNames(),
                  (QStringList{QStringLiteral("Unbenannt 0"), QStringLiteral("Unbenannt 2"), QStringLiteral("Unbenannt 3")}));
        dlg->lvParameter->setCurrentItem(dlg->lvParameter->topLevelItem(0));
        EXPECT_FALSE(dlg->sbParUp->isEnabled()) << "the first row cannot move up";
        dlg->sbParDown->click();
        EXPECT_EQ(dlg->paramNames().at(1), QStringLiteral("Unbenannt 0"));
        EXPECT_EQ(dlg->lvParameter->currentItem(), dlg->lvParameter->topLevelItem(1)) << "the moved row stays chosen";
        while (dlg->lvParameter->topLevelItemCount() > 0)
            dlg->nbParLoeschen->click();
        EXPECT_FALSE(dlg->edParBez->isEnabled());
        EXPECT_FALSE(dlg->nbParLoeschen->isEnabled());
        dlg->nbParHinzu->click();
        dlg->btAbbrechen->click();
    });
    EXPECT_EQ(dlg->ShowData(dmChange), mrCancel);
    EXPECT_TRUE(filter.GetParamNames()->isEmpty());
    EXPECT_EQ(filter.Expression, QStringLiteral("=1 = 1"));
}

TEST_F(ValueFilterDialogsTest, IndexChooserOffersOnlyUniqueIndexesNotHidden)
{
    TTable* table = TFtKonto::StaticClass()->GetTable();
    ASSERT_NE(table, nullptr);
    auto* k2 = new TIndex(table, 2, QStringLiteral("Ort"), 0x02);
    k2->AddSegment(table->GetFieldByName(QStringLiteral("Ort")));
    k2->AddSegment(table->GetFieldByName(QStringLiteral("Nummer")));
    table->AddIndex(k2);
    for (bool hideTwo : {false, true}) {
        std::unique_ptr<TfmIndexB> chooser(TFormBase::CreateForm<TfmIndexB>());
        chooser->SetTable(table);
        chooser->SetSelectedText(QStringLiteral("2"));
        std::bitset<256> hidden;
        hidden.set(2, hideTwo);
        chooser->DoNotUseIndex(hidden);
        ui.ExpectModal(QStringLiteral("fmIndexB"), [&](TFormBase*) {
            QStringList captions;
            for (int i = 0; i < chooser->lvData->topLevelItemCount(); ++i)
                captions << chooser->lvData->topLevelItem(i)->text(0);
            EXPECT_EQ(captions.size(), hideTwo ? 1 : 2) << "the index with duplicates is never offered";
            EXPECT_EQ(chooser->lvData->currentItem(), chooser->lvData->topLevelItem(hideTwo ? 0 : 1));
            chooser->miAuswaehlen->trigger();
        });
        EXPECT_EQ(chooser->ShowModal(), mrOk);
        EXPECT_EQ(chooser->GetSelectedText(), hideTwo ? QStringLiteral("0") : QStringLiteral("2"));
    }
}

TEST_F(ValueFilterDialogsTest, OddWidthChangesGiveTheExtraPixelToBisThenVonAlternately)
{
    std::unique_ptr<TfmKompaktFilterDetail> f(TFormBase::CreateForm<TfmKompaktFilterDetail>());
    f->sxFelderResize(600);
    const int von = f->SectionWidth(1), bis = f->SectionWidth(2);
    f->sxFelderResize(603); // +3: one each, the odd pixel to "bis"
    EXPECT_EQ(f->SectionWidth(1), von + 1);
    EXPECT_EQ(f->SectionWidth(2), bis + 2);
    f->sxFelderResize(604); // +1: to "von" this time
    EXPECT_EQ(f->SectionWidth(1), von + 2);
    EXPECT_EQ(f->SectionWidth(2), bis + 2);
    f->sxFelderResize(602); // -2: one each
    EXPECT_EQ(f->SectionWidth(1), von + 1);
    EXPECT_EQ(f->SectionWidth(2), bis + 1);
}

TEST_F(ValueFilterDialogsTest, LookUpOfAKeyFieldAndKeysMadeFromTypedText)
{
    TTable* table = TFtKonto::StaticClass()->GetTable();
    TField* nummer = table->GetFieldByName(QStringLiteral("Nummer"));
    TField* name = table->GetFieldByName(QStringLiteral("Name"));
    TRelate* relation = nullptr;
    TField* lookUp = nullptr;
    EXPECT_TRUE(GetLookUpInfo(TFtKonto::StaticClass(), nummer, relation, lookUp));
    EXPECT_EQ(relation, nullptr);
    EXPECT_EQ(lookUp, nummer) << "a unique key field is looked up in its own table";
    EXPECT_FALSE(GetLookUpInfo(TFtKonto::StaticClass(), name, relation, lookUp)) << "Name allows duplicates";
    EXPECT_EQ(CreateLookUpBrowser(table, table, nummer), nullptr) << "no browse registered, no hook";

    int8_t keyNo = -1;
    TKeyBuffer key;
    std::memset(&key, 0xAB, sizeof key);
    EXPECT_TRUE(MakeLookUpKey(table, table, nummer, QStringLiteral("abc"), keyNo, key));
    EXPECT_EQ(keyNo, 0);
    int32_t segment = -1;
    std::memcpy(&segment, key.key, 4);
    EXPECT_EQ(segment, 0) << "a text that is no number gives 0";
    EXPECT_TRUE(MakeLookUpKey(table, table, nummer, QStringLiteral("4000"), keyNo, key));
    std::memcpy(&segment, key.key, 4);
    EXPECT_NE(segment, 0);

    std::memset(&key, 0xAB, sizeof key);
    EXPECT_FALSE(MakeLookUpKey(table, table, name, QStringLiteral("Konto"), keyNo, key));
    const TKeyBuffer zero{};
    EXPECT_EQ(std::memcmp(&key, &zero, sizeof key), 0) << "without a unique index the key stays all zero";

    // The installed hook refines the answer, and the previous one comes back when it is restored.
    TMakeLookUpKeyHook before = SetMakeLookUpKeyHook(
        [](TTable*, TTable*, TField*, const QString&, int8_t& no, TKeyBuffer&, bool& found) {
            no = 1;
            found = true;
        });
    EXPECT_TRUE(MakeLookUpKey(table, table, name, QStringLiteral("Konto"), keyNo, key));
    EXPECT_EQ(keyNo, 1);
    SetMakeLookUpKeyHook(before);
    EXPECT_FALSE(MakeLookUpKey(table, table, name, QStringLiteral("Konto"), keyNo, key));
}

TEST_F(ValueFilterDialogsTest, CompactEditorReadOnlyOffersNoInputAndResetAsksFirst)
{
    TValueFilter filter;
    filter.AddRange(QStringLiteral("Ort"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("A")).release(),
                    TValueString::StaticClass()->CreateFromStr(QStringLiteral("M")).release(), false);
    for (bool readOnly : {true, false}) {
        std::unique_ptr<TfmKompaktFilterDetail> f(TFormBase::CreateForm<TfmKompaktFilterDetail>());
        f->AddFilter(&filter, TFtKonto::StaticClass());
        f->SetReadOnly(readOnly);
        int resets = 0;
        f->OnRuecksetzen = [&] { ++resets; };
        ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase*) {
            ASSERT_EQ(f->refCtrlList().size(), 2u);
            EXPECT_EQ(static_cast<QLineEdit*>(f->refCtrlList()[0])->text(), QStringLiteral("A"));
            EXPECT_EQ(f->refCtrlList()[0]->isEnabled(), !readOnly);
            EXPECT_EQ(f->btOk->isHidden(), readOnly);
            EXPECT_EQ(f->btZuruecksetzen->isHidden(), readOnly);
            if (!readOnly) {
                ui.ExpectMessage(QStringLiteral("Filter wirklich zurücksetzen?"), mrNo);
                f->btZuruecksetzen->click();
                EXPECT_EQ(resets, 0);
                ui.ExpectMessage(QStringLiteral("Filter wirklich zurücksetzen?"), mrYes);
                f->btZuruecksetzen->click();
                EXPECT_EQ(resets, 1);
                EXPECT_EQ(f->btAbbrechen->text(), QStringLiteral("Schließen"));
            }
            f->btAbbrechen->click();
        });
        EXPECT_EQ(f->ShowData(dmChange), mrCancel);
    }
}

// A text condition with wildcards, as the condition list writes it, is saved with new bounds.
TEST_F(ValueFilterDialogsTest, CompactEditorSavesATextConditionWithWildcards)
{
    TValueFilter filter;
    auto wild = [](const char* text) {
        auto v = TValueStringWildCard::StaticClass()->CreateFromStr(QString::fromLatin1(text));
        static_cast<TValueStringWildCard*>(v.get())->fWildcard = true;
        return v.release();
    };
    filter.AddRange(QStringLiteral("Ort"), wild("G*"), wild("G*"), false);
    std::unique_ptr<TfmKompaktFilterDetail> f(TFormBase::CreateForm<TfmKompaktFilterDetail>());
    f->AddFilter(&filter, TFtKonto::StaticClass());
    ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase*) {
        ASSERT_EQ(f->refCtrlList().size(), 2u);
        EXPECT_EQ(static_cast<QLineEdit*>(f->refCtrlList()[0])->text(), QStringLiteral("G"));
        Retype(f->refCtrlList()[0], QStringLiteral("W"));
        Retype(f->refCtrlList()[1], QStringLiteral("W"));
        f->btOk->click();
    });
    EXPECT_EQ(f->ShowData(dmChange), mrOk);
    TFtKonto graz, wien;
    graz.SetOrt(QStringLiteral("Graz"));
    wien.SetOrt(QStringLiteral("Wien"));
    EXPECT_FALSE(filter.ValueTest(&graz));
    EXPECT_TRUE(filter.ValueTest(&wien));
}

// An enumeration condition is one drop-down list across "von" and "bis" with the names of the
// enumeration; its to value is stored as a copy of the from value.
TEST_F(ValueFilterDialogsTest, CompactEditorEnumerationRowIsOneListAcrossBothColumnsAndStoresEqualBounds)
{
    TValueFilter filter;
    filter.AddRange(QStringLiteral("Zahlart"), TValueOrd::CreateAsCopy(TValueEnum::StaticClass(), 1).release(),
                    TValueOrd::CreateAsCopy(TValueEnum::StaticClass(), 1).release(), false);
    std::unique_ptr<TfmKompaktFilterDetail> f(TFormBase::CreateForm<TfmKompaktFilterDetail>());
    f->AddFilter(&filter, TFtKonto::StaticClass());
    ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase*) {
        ASSERT_EQ(f->refCtrlList().size(), 2u);
        auto* liste = qobject_cast<QComboBox*>(f->refCtrlList()[0]);
        ASSERT_NE(liste, nullptr) << "an enumeration is chosen from a list";
        EXPECT_EQ(f->refCtrlList()[1], nullptr) << "no control of its own for \"bis\"";
        QStringList namen;
        for (int i = 0; i < liste->count(); ++i)
            namen << liste->itemText(i);
        EXPECT_EQ(namen, (QStringList{QStringLiteral("Bar"), QStringLiteral("Bank"), QStringLiteral("Scheck")}));
        EXPECT_EQ(liste->currentIndex(), 1);
        // one control across both columns: from the left edge of "von" to the right edge of "bis"
        EXPECT_EQ(liste->x(), f->SectionWidth(0) + 1);
        EXPECT_EQ(liste->width(), f->SectionWidth(1) + f->SectionWidth(2) - 2);
        FocusOn(liste);
        Key(liste, Qt::Key_Down);
        EXPECT_EQ(liste->currentIndex(), 2);
        f->btOk->click();
    });
    EXPECT_EQ(f->ShowData(dmChange), mrOk);
    auto* range = static_cast<TRangeValidator*>(filter.ValidatorList(0)->Get(0))->Get(0);
    EXPECT_EQ(static_cast<TValueOrd*>(range->FromVal())->GetValue(), 2);
    EXPECT_EQ(static_cast<TValueOrd*>(range->ToVal())->GetValue(), 2) << "to is a copy of from";
    TFtKonto bank, scheck;
    bank.SetZahlart(1);
    scheck.SetZahlart(2);
    EXPECT_FALSE(filter.ValueTest(&bank));
    EXPECT_TRUE(filter.ValueTest(&scheck));
}

// A filter without conditions shows its heading with "Detail..." and the condition button and no
// row; the condition button shows the check mark only while the filter has a condition formula.
TEST_F(ValueFilterDialogsTest, CompactEditorFilterWithoutConditionsShowsOnlyItsHeading)
{
    TValueFilter ohne, mitFormel;
    mitFormel.Expression = QStringLiteral("=Nummer > 1000");
    std::unique_ptr<TfmKompaktFilterDetail> f(TFormBase::CreateForm<TfmKompaktFilterDetail>());
    f->AddNamedFilter(&ohne, TFtKonto::StaticClass(), QStringLiteral("Konten"));
    f->AddFilter(&mitFormel, TFtKonto::StaticClass());
    const auto sichtbar = [](QPushButton* b) {
        bool gezeichnet = false;
        const QImage bild = b->icon().pixmap(15, 15).toImage();
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                gezeichnet = gezeichnet || qAlpha(bild.pixel(x, y)) != 0;
        return gezeichnet;
    };
    ui.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [&](TFormBase*) {
        EXPECT_TRUE(f->refCtrlList().empty()) << "no input control without a condition";
        QStringList ueberschriften;
        for (const char* name : {"lbHeading0", "lbHeading1"}) {
            auto* l = f->sxContent->findChild<QLabel*>(QString::fromLatin1(name));
            ASSERT_NE(l, nullptr) << name;
            ueberschriften << l->text();
        }
        EXPECT_EQ(ueberschriften, (QStringList{QStringLiteral("Konten:"), QStringLiteral("FtKonto:")}));
        // the scroll box holds the two headings with their lines and buttons, nothing else
        int eingaben = 0;
        for (QWidget* w : f->sxContent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            eingaben += !qobject_cast<QLabel*>(w) && !qobject_cast<QPushButton*>(w) && !qobject_cast<QFrame*>(w);
        EXPECT_EQ(eingaben, 0);
        auto* leer = f->sxContent->findChild<QPushButton*>(QStringLiteral("btBedingung0"));
        auto* formel = f->sxContent->findChild<QPushButton*>(QStringLiteral("btBedingung1"));
        ASSERT_NE(leer, nullptr);
        ASSERT_NE(formel, nullptr);
        ASSERT_NE(f->sxContent->findChild<QPushButton*>(QStringLiteral("btDetail0")), nullptr);
        EXPECT_FALSE(sichtbar(leer)) << "an empty condition text shows the plain glyph";
        EXPECT_TRUE(leer->toolTip().isEmpty());
        EXPECT_TRUE(sichtbar(formel));
        EXPECT_EQ(formel->toolTip(), QStringLiteral("=Nummer > 1000"));
        f->btOk->click();
    });
    EXPECT_EQ(f->ShowData(dmChange), mrOk);
    EXPECT_EQ(ohne.Count(), 0);
    EXPECT_EQ(mitFormel.Expression, QStringLiteral("=Nummer > 1000"));
}

TEST_F(ValueFilterDialogsTest, FormulaConditionShowsOneRowWithItsTwoFormulas)
{
    TValueExprFilter filter;
    filter.AddRange(QStringLiteral("Nummer"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 0).release(),
                    TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 0).release(), false);
    filter.exprList << QStringLiteral("=1000") << QStringLiteral("=2000");
    std::unique_ptr<TfmValueFilterBrowser> b(NewBrowser(&filter));
    ui.ExpectModal(QStringLiteral("fmValueFilterBrowser"), [&](TFormBase*) {
        ASSERT_EQ(b->lvFelder->topLevelItemCount(), 1);
        EXPECT_EQ(FilterRow(b->lvFelder, 0), (QStringList{filter.Reference(0)->name, QStringLiteral("=1000"),
                                                         QStringLiteral("=2000"), QString(), QString()}));
        ui.ExpectModal(QStringLiteral("fmValueFilterDetail"), [&](TFormBase* d) {
            auto* det = static_cast<TfmValueFilterDetail*>(d);
            EXPECT_TRUE(det->cbExpr->isChecked());
            EXPECT_FALSE(det->cbExpr->isEnabled()) << "a formula condition stays one";
            EXPECT_EQ(det->ActivePage(), TfmValueFilterDetail::tsExpr);
            EXPECT_EQ(det->LVon(), QStringLiteral("=1000"));
            FocusOn(det->VonControl());
            Type(det->VonControl(), QStringLiteral("9"));
            EXPECT_EQ(det->LVon(), QStringLiteral("=1000")) << "formulas are chosen in the editor, not typed";
            det->btAbbrechen->click();
        });
        b->nbAendern->click();
        b->nbLoeschen->click();
        EXPECT_TRUE(filter.exprList.isEmpty()) << "the pair goes with its reference";
        b->nbSchliessen->click();
    });
    b->ShowModal();
    EXPECT_EQ(filter.Count(), 0);
}

} // namespace
