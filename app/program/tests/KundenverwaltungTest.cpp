// The in-house customer administration in the shipped program, in an installation that runs it:
// the tree of programme parts from "&Eigenverwaltung > &Programmteile..." kept with its keys
// (new, change, move, delete with and without the descendants, a part a note uses kept), and
// the programmes of all customers from "&Alle Programme...", current versions first.

#include "app/program/tests/ErsterMonat.h"

#include "app/invoicing/EigenverwaltungDaten.h"
#include "app/invoicing/FProgrammteil.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

namespace {

using namespace erstermonat;

class Kundenverwaltung : public ErsterTag {
protected:
    // The parts as stored, each as "parent>name@sort", in key-3 order from the root down.
    static QStringList gespeicherteTeile()
    {
        QStringList zeilen;
        std::function<void(int32_t, const QString&)> ab = [&](int32_t id, const QString& pfad) {
            for (const auto& k : Programmteile::Kinder(id)) {
                const QString name = pfad + QLatin1Char('>') + k->LBezeichnung().trimmed();
                zeilen << name + QStringLiteral("@%1").arg(k->fSortierung);
                ab(k->fID, name);
            }
        };
        TProgrammteil root;
        root.GetPB()->SetStatusFilter({4, 9});
        root.SetKeyVorgaenger_Sortiert(0, 0, 0);
        root.GetPB()->Get(9);
        int roots = 0;
        while (root.GetPB()->status() == 0 && root.fVorgaenger_ID == 0) {
            ++roots;
            zeilen << root.LMatchcode().trimmed() + QLatin1Char('/') + root.LBezeichnung().trimmed();
            ab(root.fID, root.LBezeichnung().trimmed());
            root.GetPB()->Next();
        }
        return zeilen;
    }
    static QStringList baum(QTreeWidget* tv)
    {
        QStringList zeilen;
        std::function<void(QTreeWidgetItem*, int)> ab = [&](QTreeWidgetItem* k, int tiefe) {
            zeilen << QString(tiefe * 2, QLatin1Char(' ')) + k->text(0);
            for (int i = 0; i < k->childCount(); ++i)
                ab(k->child(i), tiefe + 1);
        };
        for (int i = 0; i < tv->topLevelItemCount(); ++i)
            ab(tv->topLevelItem(i), 0);
        return zeilen;
    }
    static void waehle(QTreeWidget* tv, const QString& text)
    {
        const QList<QTreeWidgetItem*> t = tv->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(t.size(), 1) << text.toStdString();
        tv->setCurrentItem(t.first());
        setzeFokus(tv);
    }
    // Ins on the selected part: the detail "Gruppe" takes match code and description.
    void neuerTeil(QTreeWidget* tv, const QString& unter, const QString& matchcode, const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(waehle(tv, unter));
        ui.services.ExpectModal(QStringLiteral("fmProgrammteilD"), [&](TFormBase* f) {
            auto* d = qobject_cast<TfmProgrammteilD*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Gruppe"))) << d->windowTitle().toStdString();
            aktiv(d);
            EXPECT_EQ(fokus(), d->edMatchcode) << "a new part starts at its match code";
            tippe(matchcode);
            EXPECT_EQ(fokus(), d->edBezeichnung);
            tippe(name, false);
            taste(Qt::Key_F12);
        });
        taste(Qt::Key_Insert);
        EXPECT_EQ(ui.services.Pending(), 0) << "Ins opened no detail";
    }
    // Starts in the installation's in-house mode; the internal switches are reset afterwards.
    int imHausStarten(const std::function<void(TfmMainFibu&)>& weiter)
    {
        mandantAngelegt();
        if (testing::Test::HasFatalFailure())
            return -1;
        wiederAnmeldenErwarten();
        if (const int rc = serviceModusEinschalten(true); rc != 0)
            return rc;
        wiederAnmeldenErwarten();
        return starten(weiter);
    }
};

TEST_F(Kundenverwaltung, TheTreeOfProgrammePartsIsKeptWithItsKeys)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const int rc = imHausStarten([&](TfmMainFibu& main) {
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        TfmProgrammteilTree* f = TfmProgrammteilTree::Offen();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Gruppen"));
        QTreeWidget* tv = f->tvGruppe;
        EXPECT_EQ(baum(tv), QStringList {QStringLiteral("Alle")});
        EXPECT_EQ(gespeicherteTeile(), QStringList {QStringLiteral("ALLE/Alle")}) << "exactly one root, created on first showing";

        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Alle"), QStringLiteral("fibu"), QStringLiteral("Finanzbuchhaltung")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Alle"), QStringLiteral("lohn"), QStringLiteral("Lohn")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Finanzbuchhaltung"), QStringLiteral("op"), QStringLiteral("Offene Posten")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Offene Posten"), QStringLiteral("mahn"), QStringLiteral("Mahnwesen")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Finanzbuchhaltung"), QStringLiteral("uva"), QStringLiteral("UVA")));
        EXPECT_EQ(gespeicherteTeile(), (QStringList {"ALLE/Alle", "Alle>Finanzbuchhaltung@1", "Alle>Finanzbuchhaltung>Offene Posten@1",
                                                     "Alle>Finanzbuchhaltung>Offene Posten>Mahnwesen@1",
                                                     "Alle>Finanzbuchhaltung>UVA@2", "Alle>Lohn@2"}));
        TProgrammteil fibu;
        fibu.SetKeyMatchcode(QStringLiteral("FIBU"), 0);
        fibu.GetPB()->SetStatusFilter({4, 9});
        fibu.GetPB()->Get(9);
        EXPECT_EQ(fibu.LMatchcode().trimmed(), QStringLiteral("FIBU")) << "the match code is kept in upper case";

        // Enter changes the description; the node follows
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Lohn")));
        ui.services.ExpectModal(QStringLiteral("fmProgrammteilD"), [&](TFormBase* d) {
            auto* g = qobject_cast<TfmProgrammteilD*>(d);
            aktiv(g);
            EXPECT_EQ(fokus(), g->edBezeichnung) << "a changed part starts at its description";
            tippe(QStringLiteral("Lohnverrechnung"), false);
            taste(Qt::Key_F12);
        });
        taste(Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(tv->currentItem()->text(0), QStringLiteral("Lohnverrechnung"));

        // Ctrl+O moves "UVA" before "Offene Posten"; at the top it stays
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("UVA")));
        taste(Qt::Key_O, Qt::ControlModifier);
        taste(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(tv->currentItem()->text(0), QStringLiteral("UVA"));
        EXPECT_EQ(baum(tv), (QStringList {"Alle", "  Finanzbuchhaltung", "    UVA", "    Offene Posten", "      Mahnwesen",
                                          "  Lohnverrechnung"}));
        EXPECT_EQ(gespeicherteTeile().mid(2, 2), (QStringList {"Alle>Finanzbuchhaltung>UVA@1", "Alle>Finanzbuchhaltung>Offene Posten@2"}));
        setzeFokus(tv);
        taste(Qt::Key_U, Qt::ControlModifier);
        EXPECT_EQ(gespeicherteTeile().mid(2, 1), QStringList {"Alle>Finanzbuchhaltung>Offene Posten@1"});

        // Ctrl+Z and Ctrl+A collapse and expand the whole branch
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Finanzbuchhaltung")));
        taste(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(tv->currentItem()->isExpanded());
        taste(Qt::Key_A, Qt::ControlModifier);
        QTreeWidgetItem* op = tv->findItems(QStringLiteral("Offene Posten"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(tv->currentItem()->isExpanded() && op->isExpanded());

        // a part a note refers to is kept, and so is the branch above it
        TPrNotiz notiz;
        notiz.ReInit();
        {
            TProgrammteil mahn;
            mahn.SetKeyMatchcode(QStringLiteral("MAHN"), 0);
            mahn.GetPB()->SetStatusFilter({4, 9});
            mahn.GetPB()->Get(9);
            ASSERT_EQ(mahn.LMatchcode().trimmed(), QStringLiteral("MAHN"));
            notiz.fProgrammteil_ID = mahn.fID;
            notiz.SBetreff(QStringLiteral("Mahnstufe 4"));
            BeginTransaction();
            notiz.GetPB()->Insert();
            EndTransaction();
        }
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Offene Posten")));
        ui.services.ExpectMessage(QStringLiteral("wird von einer Notiz verwendet"), mrOk);
        taste(Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "the refusal was not shown";
        EXPECT_EQ(gespeicherteTeile().size(), 6) << "nothing of the branch is deleted";

        // without the note Shift+Del takes the whole branch
        BeginTransaction();
        notiz.GetPB()->Remove();
        EndTransaction();
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Offene Posten")));
        taste(Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(gespeicherteTeile(), (QStringList {"ALLE/Alle", "Alle>Finanzbuchhaltung@1", "Alle>Finanzbuchhaltung>UVA@2",
                                                     "Alle>Lohnverrechnung@2"}));
        // Del takes the part alone: its children move up in its place
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Finanzbuchhaltung")));
        taste(Qt::Key_Delete);
        EXPECT_EQ(gespeicherteTeile(), (QStringList {"ALLE/Alle", "Alle>Lohnverrechnung@2", "Alle>UVA@3"}));
        EXPECT_EQ(baum(tv), (QStringList {"Alle", "  Lohnverrechnung", "  UVA"}));

        // the menu brings the open window to the front instead of a second one
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        EXPECT_EQ(TfmProgrammteilTree::Offen(), f);
        f->close();
        QApplication::processEvents();
        EXPECT_EQ(TfmProgrammteilTree::Offen(), nullptr);
    });
    EXPECT_EQ(rc, 0);
}

// A client whose lowest part has a parent (damaged data) gets a root of its own.
TEST_F(Kundenverwaltung, APartsTableWithoutRootGetsOne)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const int rc = imHausStarten([&](TfmMainFibu& main) {
        TProgrammteil waise;
        waise.ReInit();
        waise.SMatchcode(QStringLiteral("WAISE"));
        waise.SBezeichnung(QStringLiteral("Waise"));
        waise.fVorgaenger_ID = 4711;
        waise.fSortierung = 1;
        BeginTransaction();
        waise.GetPB()->Insert();
        EndTransaction();
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        TfmProgrammteilTree* f = TfmProgrammteilTree::Offen();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(baum(f->tvGruppe), QStringList {QStringLiteral("Alle")});
        EXPECT_EQ(gespeicherteTeile(), QStringList {QStringLiteral("ALLE/Alle")});
        f->close();
        // a second showing finds the root and makes no other
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        EXPECT_EQ(gespeicherteTeile(), QStringList {QStringLiteral("ALLE/Alle")});
        TfmProgrammteilTree::Offen()->close();
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
