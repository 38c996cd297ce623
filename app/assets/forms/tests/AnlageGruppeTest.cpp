// The asset groups as the main menu opens them: the roots of the four hierarchies without a
// parent, and under a parent each new group with the next code after the highest.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/assets/forms/FAnlageGruppe.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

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

TEST_F(AnlageGruppe, WithoutAParentTheRootsShowAndBelowOneANewGroupTakesTheNextCodeAfterTheHighest)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miAnlagegruppen"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    QApplication::processEvents();
    auto* b = qobject_cast<TfmAnlageGruppeB*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmAnlageGruppeB>()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(spalte(b, 0), (QStringList {"1", "2", "3", "4"}));
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Anlagegut-Gruppe"));

    std::unique_ptr<TAnlageGruppe> wurzel = TAnlageGruppe::CreateRoot(1);
    b->SVorgaenger(wurzel.get());
    b->InitFilter();
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Anlagegut-Gruppe in 1 Anlagengruppe"));
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    neu(b, QStringLiteral("Maschinen"), QStringLiteral("1"));
    // A gap below the highest code stays free.
    qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& g) {
        g.fVorgaenger_ID = wurzel->fID;
        g.fCode = 5;
        g.SBezeichnung(QStringLiteral("Fahrzeuge"));
    });
    b->RefreshDataFirst();
    neu(b, QStringLiteral("Hallen"), QStringLiteral("6"));
    EXPECT_EQ(spalte(b, 1), (QStringList {"Maschinen", "Fahrzeuge", "Hallen"}));
}

} // namespace
