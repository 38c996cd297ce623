// Choosing a structure line as a user meets it: the tree of the lines the caller shows, the
// search that opens the paths to its hits, lines that may not be chosen, "Keine Auswahl" and
// Escape in the dialog "Auswahl".

#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldAuswahl.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

void strgTaste(QWidget* window, int key)
{
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::ControlModifier);
    qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::processEvents();
}

class GldAuswahl : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.InitAsNewSumme(gtSuKst);
        root.Rec().SBezeichnung(QStringLiteral("Kostenstellen"));
        verwaltung = zeile(&root, "Verwaltung", "VERW_BEREICH");
        verwaltung->Rec().SE1Code(QStringLiteral("100"));
        buchhaltung = zeile(verwaltung, "Buchhaltung");
        buchhaltung->Rec().fIstDaten = true;
        buchhaltung->SelSelectable = false;
        einkauf = zeile(verwaltung, "Einkauf");
        lager = zeile(einkauf, "Lager Nord");
        produktion = zeile(&root, "Produktion", "PROD");
        fertigung = zeile(produktion, "Fertigung");
        geloescht = zeile(&root, "Gelöschte");
        geloescht->Rec().fPosIndex = kGeloeschtePosIndex;
        geloescht->SelVisible = false;
        alt = zeile(geloescht, "Alte Stelle");
    }

    static TEAGliederungEx* zeile(TEAGliederungEx* parent, const char* bez, const char* matchcode = "")
    {
        auto* n = new TEAGliederungEx(parent);
        n->InitAsNewSumme(gtSuKst);
        n->Rec().SBezeichnung(QString::fromUtf8(bez));
        n->Rec().SMatchcode(QString::fromUtf8(matchcode));
        return n;
    }

    // The frame on the screen with the structure shown.
    TfmEAGldAuswahlF* frame()
    {
        fFrame = std::make_unique<TfmEAGldAuswahlF>();
        fFrame->SetEAGliederung(&root);
        fFrame->RefreshTree();
        fFrame->show();
        return fFrame.get();
    }

    QTreeWidgetItem* knoten(const TEAGliederungEx* g) const { return fFrame ? fFrame->KnotenVon(g) : fDialogFrame->KnotenVon(g); }

    // The dialog's answer after the driver worked it: whether OK, and the chosen line.
    std::pair<bool, TEAGliederungEx*> auswaehlen(TEAGliederungEx* current, const std::function<void(TfmEAGldAuswahlB*)>& driver)
    {
        ui.services.ExpectModal(QStringLiteral("fmEAGldAuswahlB"), [&](TFormBase* form) {
            auto* d = static_cast<TfmEAGldAuswahlB*>(form);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            form->activateWindow();
            QApplication::setActiveWindow(form);
            fDialogFrame = d->fmEAGldAuswahlF1;
            driver(d);
            if (d->ModalResult() == mrNone)
                d->SetModalResult(mrCancel);
            fDialogFrame = nullptr;
        });
        TEAGliederungEx* chosen = nullptr;
        const bool ok = EAGldZeileAuswaehlen(&root, current, nullptr, chosen);
        EXPECT_EQ(ui.services.Pending(), 0);
        return {ok, chosen};
    }

    static void doppelklick(QTreeWidget* t, QTreeWidgetItem* k)
    {
        const QRect r = t->visualItemRect(k);
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
    }

    TEAGliederungEx root;
    TEAGliederungEx *verwaltung = nullptr, *buchhaltung = nullptr, *einkauf = nullptr, *lager = nullptr, *produktion = nullptr,
                    *fertigung = nullptr, *geloescht = nullptr, *alt = nullptr;
    TScriptedUiScope ui;
    std::unique_ptr<TfmEAGldAuswahlF> fFrame;
    TfmEAGldAuswahlF* fDialogFrame = nullptr;
};

TEST_F(GldAuswahl, TheTreeShowsTheVisibleLinesWithTheirCodesAndOpensTheTopLevels)
{
    TfmEAGldAuswahlF* f = frame();
    EXPECT_FALSE(f->pnSearch->isVisible()) << "the frame alone has no search panel";
    EXPECT_FALSE(f->nbKeineAuswahl->isVisible());
    ASSERT_EQ(f->vtvGliederung->topLevelItemCount(), 1);
    QTreeWidgetItem* r = f->vtvGliederung->topLevelItem(0);
    EXPECT_EQ(TfmEAGldAuswahlF::ZeileVon(r), &root);
    ASSERT_EQ(r->childCount(), 2) << "the hidden group of deleted lines is left out";
    EXPECT_EQ(knoten(alt), nullptr) << "and its lines with it";
    EXPECT_EQ(r->child(0)->text(0), QStringLiteral(" Verwaltung (100)"));
    EXPECT_EQ(r->child(0)->text(1), QStringLiteral("VERW_BEREICH"));
    EXPECT_EQ(r->child(1)->text(0), QStringLiteral(" Produktion"));
    struct Fall {
        TEAGliederungEx* zeile;
        bool offen;
        int kinder;
    };
    const Fall faelle[] = {{&root, true, 2}, {verwaltung, true, 2}, {einkauf, false, 1}, {buchhaltung, false, 0}, {lager, false, 0}};
    for (const Fall& c : faelle) {
        QTreeWidgetItem* k = knoten(c.zeile);
        ASSERT_NE(k, nullptr) << c.zeile->Rec().LBezeichnung().toStdString();
        EXPECT_EQ(k->isExpanded(), c.offen) << c.zeile->Rec().LBezeichnung().toStdString();
        EXPECT_EQ(k->childCount(), c.kinder) << c.zeile->Rec().LBezeichnung().toStdString();
    }
    // An assignment line never has children of its own in the tree.
    zeile(buchhaltung, "Unter Daten");
    f->RefreshTree();
    EXPECT_EQ(knoten(buchhaltung)->childCount(), 0);
    // Lines that may not be chosen are red; the root never is.
    EXPECT_EQ(knoten(buchhaltung)->foreground(0).color(), QColor(Qt::red));
    EXPECT_NE(knoten(einkauf)->foreground(0).color(), QColor(Qt::red));
    root.SelSelectable = false;
    f->RefreshTree();
    EXPECT_NE(knoten(&root)->foreground(0).color(), QColor(Qt::red));
}

TEST_F(GldAuswahl, SearchingOpensThePathsToTheHitsFromTheFourthCharacterAndHighlightsThem)
{
    TfmEAGldAuswahlF* f = frame();
    auto offen = [&] {
        std::vector<bool> r;
        for (TEAGliederungEx* z : {&root, verwaltung, einkauf, produktion})
            r.push_back(knoten(z)->isExpanded());
        return r;
    };
    const QColor maroon(128, 0, 0);
    f->edSearch->setText(QStringLiteral("lag"));
    EXPECT_EQ(offen(), (std::vector<bool> {true, true, false, true})) << "three characters change nothing";
    EXPECT_NE(knoten(lager)->background(0).color(), maroon);

    f->edSearch->setText(QStringLiteral("lage"));
    EXPECT_EQ(offen(), (std::vector<bool> {true, true, true, false})) << "the path to the hit opens, everything else closes";
    EXPECT_EQ(knoten(lager)->background(0).color(), maroon);
    EXPECT_EQ(knoten(lager)->foreground(0).color(), QColor(192, 192, 192));
    EXPECT_NE(knoten(lager)->background(1).color(), maroon) << "only the cell that holds the text";
    EXPECT_NE(knoten(einkauf)->background(0).color(), maroon);

    // The matchcode column is searched as well; a line that may not be chosen stays red.
    f->edSearch->setText(QStringLiteral("prod"));
    EXPECT_EQ(offen(), (std::vector<bool> {true, false, false, false})) << "a hit opens its ancestors, not itself";
    EXPECT_EQ(knoten(produktion)->background(0).color(), maroon) << "its name holds the text too";
    EXPECT_EQ(knoten(produktion)->background(1).color(), maroon);
    f->edSearch->setText(QStringLiteral("BUCHH"));
    EXPECT_TRUE(knoten(verwaltung)->isExpanded());
    EXPECT_EQ(knoten(buchhaltung)->background(0).color(), maroon);
    EXPECT_EQ(knoten(buchhaltung)->foreground(0).color(), QColor(Qt::red));

    // Back to three characters: the highlighting goes, the tree stays as it is.
    f->edSearch->setText(QStringLiteral("BUC"));
    EXPECT_NE(knoten(buchhaltung)->background(0).color(), maroon);
    EXPECT_TRUE(knoten(verwaltung)->isExpanded());
}

TEST_F(GldAuswahl, SeveralLinesAreSelectedOnlyAmongSiblingsAndThenNoneIsTheSelection)
{
    TfmEAGldAuswahlF* f = frame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTreeWidget* t = f->vtvGliederung;
    auto klick = [&](TEAGliederungEx* z, Qt::KeyboardModifiers m) {
        QTest::mouseClick(t->viewport(), Qt::LeftButton, m, t->visualItemRect(knoten(z)).center());
    };
    klick(verwaltung, Qt::NoModifier);
    EXPECT_EQ(f->SelectedEAGliederung(), verwaltung);
    klick(produktion, Qt::ControlModifier);
    EXPECT_TRUE(knoten(verwaltung)->isSelected());
    EXPECT_EQ(f->SelectedEAGliederung(), nullptr) << "two lines are no choice";
    klick(einkauf, Qt::ControlModifier);
    EXPECT_TRUE(knoten(einkauf)->isSelected()) << "the line clicked last counts";
    EXPECT_FALSE(knoten(verwaltung)->isSelected()) << "no line of another level stays selected";
    EXPECT_FALSE(knoten(produktion)->isSelected());
    // The right button selects the line beneath it as well.
    QTest::mouseClick(t->viewport(), Qt::RightButton, Qt::NoModifier, t->visualItemRect(knoten(fertigung)).center());
    EXPECT_EQ(f->SelectedEAGliederung(), fertigung);
    f->UnSelect();
    EXPECT_TRUE(t->selectedItems().isEmpty());
    EXPECT_EQ(f->SelectedEAGliederung(), nullptr);
}

TEST_F(GldAuswahl, TheDialogChoosesALineThatMayBeChosenByDoubleClick)
{
    const auto [ok, chosen] = auswaehlen(fertigung, [&](TfmEAGldAuswahlB* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Auswahl"));
        EXPECT_TRUE(d->fmEAGldAuswahlF1->pnSearch->isVisible());
        EXPECT_TRUE(d->fmEAGldAuswahlF1->nbKeineAuswahl->isVisible());
        EXPECT_EQ(d->SelectedEAGliederung(), fertigung) << "the current line is preselected";
        QTreeWidget* t = d->fmEAGldAuswahlF1->vtvGliederung;
        // Not on a line that may not be chosen, and a double-click opens nothing in the dialog.
        doppelklick(t, knoten(buchhaltung));
        EXPECT_EQ(d->ModalResult(), mrNone);
        doppelklick(t, knoten(einkauf));
        EXPECT_EQ(d->ModalResult(), mrOk);
        EXPECT_FALSE(knoten(einkauf)->isExpanded());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(chosen, einkauf);
}

TEST_F(GldAuswahl, WithTwoLinesSelectedADoubleClickDoesNothing)
{
    const auto [ok, chosen] = auswaehlen(nullptr, [&](TfmEAGldAuswahlB* d) {
        EXPECT_EQ(d->SelectedEAGliederung(), nullptr);
        QTreeWidget* t = d->fmEAGldAuswahlF1->vtvGliederung;
        t->setCurrentItem(knoten(verwaltung));
        knoten(produktion)->setSelected(true);
        const QRect r = t->visualItemRect(knoten(produktion));
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
        QApplication::processEvents();
        EXPECT_EQ(d->ModalResult(), mrNone);
        buchenDTaste(d, Qt::Key_Escape);
        EXPECT_EQ(d->ModalResult(), mrCancel);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(chosen, nullptr);
}

TEST_F(GldAuswahl, KeineAuswahlAnswersOkWithoutALineAndEscapeCancels)
{
    struct Fall {
        const char* was;
        std::function<void(TfmEAGldAuswahlB*)> tun;
        bool ok;
    };
    const Fall faelle[] = {
        {"Ctrl+K", [](TfmEAGldAuswahlB* d) { strgTaste(d, Qt::Key_K); }, true},
        {"the button", [](TfmEAGldAuswahlB* d) { d->fmEAGldAuswahlF1->nbKeineAuswahl->click(); }, true},
        {"Escape", [](TfmEAGldAuswahlB* d) { buchenDTaste(d, Qt::Key_Escape); }, false},
        {"Abbrechen", [](TfmEAGldAuswahlB* d) { d->fmEAGldAuswahlF1->nbCancel->click(); }, false},
    };
    for (const Fall& c : faelle) {
        TEAGliederungEx* chosen = lager;
        ui.services.ExpectModal(QStringLiteral("fmEAGldAuswahlB"), [&](TFormBase* form) {
            auto* d = static_cast<TfmEAGldAuswahlB*>(form);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            form->activateWindow();
            QApplication::setActiveWindow(form);
            EXPECT_EQ(d->SelectedEAGliederung(), einkauf);
            c.tun(d);
            if (d->ModalResult() == mrNone)
                d->SetModalResult(mrCancel);
        });
        const bool ok = EAGldZeileAuswaehlen(&root, einkauf, nullptr, chosen);
        EXPECT_EQ(ok, c.ok) << c.was;
        if (c.ok)
            EXPECT_EQ(chosen, nullptr) << c.was << ": the caller clears its field";
        else
            EXPECT_EQ(chosen, lager) << c.was << ": a cancel leaves the caller's line";
    }
}

TEST_F(GldAuswahl, APreselectedLineThatIsNotShownLeavesTheTreeWithoutSelection)
{
    const auto [ok, chosen] = auswaehlen(alt, [&](TfmEAGldAuswahlB* d) {
        EXPECT_EQ(d->SelectedEAGliederung(), nullptr);
        EXPECT_TRUE(d->fmEAGldAuswahlF1->vtvGliederung->selectedItems().isEmpty());
        // Typing into the search field searches at once.
        d->fmEAGldAuswahlF1->edSearch->setFocus();
        buchenDTippen(d, QStringLiteral("lager"));
        EXPECT_EQ(d->fmEAGldAuswahlF1->edSearch->text(), QStringLiteral("lager"));
        EXPECT_TRUE(knoten(einkauf)->isExpanded());
        EXPECT_FALSE(knoten(produktion)->isExpanded());
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(chosen, nullptr);
}

} // namespace
