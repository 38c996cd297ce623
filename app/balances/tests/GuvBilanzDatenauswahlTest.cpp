// The data selection of the classic structure prints worked with keys: each print form keeps
// its own selection in its body, the program's standard forms only show theirs, and Escape
// changes nothing.

#include "app/balances/FGuvBilanzDatenauswahl.h"
#include "app/balances/tests/FensterAktiv.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/printing/ListenDruckLauf.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QCheckBox>

#include <array>
#include <functional>

namespace {

using Auswahl = std::array<bool, 8>;

// In the order of the dialog's tab chain: balances VJ, LJ, NJ, budgets VJ, LJ, NJ, monthly and
// opening values.
Auswahl alsFeld(const TGuvBilanzDatenauswahl& a)
{
    return {a.DruckenSaldoVJ, a.DruckenSaldoLJ, a.DruckenSaldoNJ, a.DruckenBudgetVJ,
            a.DruckenBudgetLJ, a.DruckenBudgetNJ, a.DruckenMonatswerte, a.DruckenAnfangswerte};
}

std::vector<QCheckBox*> kaestchen(TfmGuvBilanzDatenauswahl* f)
{
    return {f->cbSaldoVJ, f->cbSaldoLJ, f->cbSaldoNJ, f->cbBudgetVJ, f->cbBudgetLJ, f->cbBudgetNJ, f->cbMonatswerte, f->cbAnfangswerte};
}

Auswahl angezeigt(TfmGuvBilanzDatenauswahl* f)
{
    Auswahl a {};
    const auto k = kaestchen(f);
    for (size_t i = 0; i < k.size(); ++i)
        a[i] = k[i]->isChecked();
    return a;
}

constexpr Auswahl kStandard {true, true, true, true, true, true, false, false};

class GuvBilanzDatenauswahl : public BuchenD {
protected:
    // A print form of the customer list (any list's form carries the selection), read back
    // from the database.
    std::unique_ptr<TFormular> formular(int32_t code, TFormularHerkunft herkunft = fhSpezifisch)
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                               f.fListen_ID = 9;
                               f.SKategorie_Nr(fkKUL);
                               f.fCode = code;
                               f.SHerkunft_Nr(herkunft);
                               f.SVariante(QStringLiteral("Gliederung %1").arg(code));
                           })->fID;
        return lies(id);
    }
    static std::unique_ptr<TFormular> lies(int32_t id)
    {
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(id);
        f->GetPB()->Get(5);
        return f;
    }
    // Opens the dialog for the form; `bedienen` works it with keys and checks what it shows.
    bool bearbeiten(TFormular& form, std::function<void(TfmGuvBilanzDatenauswahl*)> bedienen)
    {
        ui.services.ExpectModal(QStringLiteral("fmGuvBilanzDatenauswahl"), [&](TFormBase* base) {
            auto* f = qobject_cast<TfmGuvBilanzDatenauswahl*>(base);
            ASSERT_NE(f, nullptr);
            fensterAktiv(f);
            bedienen(f);
        });
        return GuvBilanzDatenauswahlBearbeiten(form);
    }
};

TEST_F(GuvBilanzDatenauswahl, EachFormKeepsTheSelectionChosenWithKeys)
{
    const auto erstes = formular(1);
    const auto zweites = formular(2);
    EXPECT_EQ(alsFeld(GuvBilanzDatenauswahlLesen(erstes.get())), kStandard);

    // Space toggles the focused box, Tab moves on: the next year's balances off, monthly and
    // opening values on; Enter is OK.
    EXPECT_TRUE(bearbeiten(*erstes, [](TfmGuvBilanzDatenauswahl* f) {
        EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Gliederungen - Datenauswahl")));
        EXPECT_EQ(angezeigt(f), kStandard);
        for (QCheckBox* c : kaestchen(f))
            EXPECT_TRUE(c->isEnabled());
        f->cbSaldoVJ->setFocus();
        QApplication::processEvents();
        for (int key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab,
                        Qt::Key_Space, Qt::Key_Tab, Qt::Key_Space})
            buchenDTaste(f, key, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        EXPECT_EQ(angezeigt(f), (Auswahl {true, true, false, true, true, true, true, true}));
        buchenDTaste(f, Qt::Key_Return);
    }));
    constexpr Auswahl gewaehlt {true, true, false, true, true, true, true, true};
    EXPECT_EQ(alsFeld(GuvBilanzDatenauswahlLesen(lies(erstes->fID).get())), gewaehlt);
    EXPECT_EQ(alsFeld(GuvBilanzDatenauswahlLesen(lies(zweites->fID).get())), kStandard);
    // The form still prints: its body keeps the list's pipelines beside the selection.
    const auto mgr = ListenDruck::LadePipelineMgr(lies(erstes->fID).get(), 0, nullptr);
    EXPECT_EQ(mgr->GetPipelineCount(), ReadFormBody(ReadFormFile(FindStandardForm(9)->file).body)->GetPipelineCount());

    // Reopened it shows the stored selection; Escape leaves it as it was.
    EXPECT_FALSE(bearbeiten(*lies(erstes->fID), [&](TfmGuvBilanzDatenauswahl* f) {
        EXPECT_EQ(angezeigt(f), gewaehlt);
        f->cbSaldoVJ->setFocus();
        QApplication::processEvents();
        buchenDTaste(f, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_FALSE(f->cbSaldoVJ->isChecked());
        buchenDTaste(f, Qt::Key_Escape);
    }));
    EXPECT_EQ(alsFeld(GuvBilanzDatenauswahlLesen(lies(erstes->fID).get())), gewaehlt);
}

TEST_F(GuvBilanzDatenauswahl, AStandardFormOfTheProgramShowsItsSelectionOnly)
{
    const auto form = formular(3, fhStandard);
    EXPECT_TRUE(bearbeiten(*form, [](TfmGuvBilanzDatenauswahl* f) {
        EXPECT_EQ(angezeigt(f), kStandard);
        for (QCheckBox* c : kaestchen(f))
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        buchenDTaste(f, Qt::Key_Return);
    }));
    EXPECT_TRUE(ListenDruck::FormularBody(*lies(form->fID)).isEmpty());
}

TEST_F(GuvBilanzDatenauswahl, WithoutAFormTheGivenManagerHoldsTheSelection)
{
    const std::unique_ptr<TPipelineMgr> mgr = TPipelineMgr::CreateDefault();
    {
        std::unique_ptr<TfmGuvBilanzDatenauswahl> f(TFormBase::CreateForm<TfmGuvBilanzDatenauswahl>());
        f->SetPManager(mgr.get());
        f->LoadPropcoll();
        EXPECT_EQ(angezeigt(f.get()), kStandard);
        f->cbBudgetLJ->setChecked(false);
        f->cbAnfangswerte->setChecked(true);
        f->SavePropcoll();
    }
    // The text survives the manager's stream, as a form body carries it.
    const std::unique_ptr<TPipelineMgr> gelesen = ReadFormBody(WriteFormBody(*mgr));
    std::unique_ptr<TfmGuvBilanzDatenauswahl> f(TFormBase::CreateForm<TfmGuvBilanzDatenauswahl>());
    f->SetPManager(gelesen.get());
    f->LoadPropcoll();
    EXPECT_EQ(angezeigt(f.get()), (Auswahl {true, true, true, true, false, true, false, true}));
}

} // namespace
