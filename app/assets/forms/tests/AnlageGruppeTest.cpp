// The asset groups as the main menu opens them by keys: one list per hierarchy below its root,
// brought to the front when open, and under a parent each new group with the next code after the
// highest.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/assets/forms/FAnlageGruppe.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QMdiSubWindow>

namespace {

class AnlageGruppe : public AfaFensterFixture {
protected:
    static QStringList spalte(TfmAnlageGruppeB* b, int s)
    {
        QStringList l;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            l << b->lvData->topLevelItem(i)->text(s).trimmed();
        return l;
    }
    // A new group typed into the detail the list opens on Insert, saved with F12.
    static void neu(TfmAnlageGruppeB* b, const QString& name, const QString& erwarteterCode)
    {
        afaTaste(b->lvData, Qt::Key_Insert);
        auto* d = qobject_cast<TfmAnlageGruppeD*>(b->detailForm());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edCode->text().trimmed(), erwarteterCode);
        EXPECT_TRUE(d->edCode->isEnabled()) << "a group below a parent may change its code";
        d->edBezeichnung->setFocus();
        QTest::keyClicks(d->edBezeichnung, name);
        afaTaste(d->edBezeichnung, Qt::Key_F12);
        afaTaste(d, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        b->RefreshDataFirst();
    }
};

TEST_F(AnlageGruppe, EachOfTheFourEntriesOpensOneListBelowItsHierarchysRootAndANewGroupTakesTheNextCodeAfterTheHighest)
{
    // The main window outlives the test hidden, as the other main-window tests keep theirs.
    static TfmMainFibu* main = new TfmMainFibu;
    Application().SetMainForm(main);
    main->show();
    QApplication::processEvents();
    const auto ende = qScopeGuard([&] {
        for (TFormBaseBrowse* f : main->findChildren<TFormBaseBrowse*>())
            delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(host);
        main->hide();
        Application().ResetTerminated();
    });
    // "A&nlagenbuchhaltung" > "&Stammdaten" > the n-th "&Anlagegruppen (n)...": the shared
    // mnemonic steps through the four entries, Enter opens the one reached.
    auto gruppen = [&](int n) -> TfmAnlageGruppeB* {
        std::vector<Qt::Key> tasten {Qt::Key_N, Qt::Key_S};
        for (int i = 0; i < n; ++i)
            tasten.push_back(Qt::Key_A);
        tasten.push_back(Qt::Key_Return);
        afaMenueTasten(main, tasten);
        auto* b = qobject_cast<TfmAnlageGruppeB*>(main->MdiClient()->activeSubWindow() ? main->MdiClient()->activeSubWindow()->widget() : nullptr);
        return b && b->KategorieNummer() == n ? b : nullptr;
    };
    const QStringList wurzeln {"Anlagengruppe", "Brandabschnitt", "Gruppe 3", "Gruppe 4"};
    for (int n = 1; n <= 4; ++n) {
        TfmAnlageGruppeB* b = gruppen(n);
        ASSERT_NE(b, nullptr) << n;
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Anlagegut-Gruppe in %1 %2").arg(n).arg(wurzeln[n - 1]));
        EXPECT_EQ(b->lvData->topLevelItemCount(), 0) << "no groups below the root yet";
    }
    EXPECT_EQ(main->MdiClient()->subWindowList().size(), 4);

    // The first again: the same window comes to the front; a new group goes below its root.
    TfmAnlageGruppeB* b = gruppen(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(main->MdiClient()->subWindowList().size(), 4);
    neu(b, QStringLiteral("Maschinen"), QStringLiteral("1"));
    // A gap below the highest code stays free.
    std::unique_ptr<TAnlageGruppe> wurzel = TAnlageGruppe::CreateRoot(1);
    qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& g) {
        g.fVorgaenger_ID = wurzel->fID;
        g.fCode = 5;
        g.SBezeichnung(QStringLiteral("Fahrzeuge"));
    });
    b->RefreshDataFirst();
    neu(b, QStringLiteral("Hallen"), QStringLiteral("6"));
    EXPECT_EQ(spalte(b, 1), (QStringList {"Maschinen", "Fahrzeuge", "Hallen"}));
    // The other hierarchies keep their own lists.
    TfmAnlageGruppeB* zwei = gruppen(2);
    ASSERT_NE(zwei, nullptr);
    zwei->RefreshDataFirst();
    EXPECT_EQ(zwei->lvData->topLevelItemCount(), 0);
}

} // namespace
