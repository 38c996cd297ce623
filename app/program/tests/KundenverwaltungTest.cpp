// The in-house customer administration in the shipped program, in an installation that runs it:
// the tree of programme parts from "&Eigenverwaltung > &Programmteile..." kept with its keys
// (new, change, move, delete with and without the descendants, a part a note uses kept), and
// the programmes of all customers from "&Alle Programme...", current versions first.

#include "app/program/tests/ErsterMonat.h"

#include "app/addresses/AdresseWaehlen.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FKundenSucheB.h"
#include "app/addresses/FBelegrelationB.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/invoicing/EigenverwaltungDaten.h"
#include "app/invoicing/EvEtiketten.h"
#include "app/invoicing/EvMantis.h"
#include "app/invoicing/EvTicketSeite.h"
#include "app/invoicing/EvTelefonServer.h"
#include "app/shell/tests/PrivateSessionBus.h"
#include <QtCore/QMutex>
#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>
#include "app/invoicing/FEigenverwaltungB.h"
#include "app/invoicing/KundenUeberleitung.h"
#include "app/invoicing/tests/HotlineNachricht.h"
#include "app/accountingreports/ExportDefinitionZEX.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/schema/MkExport.h"
#include "app/invoicing/FPrArtikel.h"
#include "app/invoicing/FPrNotiz.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/services/FProtokollD.h"
#include "app/invoicing/FProgrammteil.h"
#include "app/masterdata/FBelegSucheB.h"
#include "app/services/archive/tests/ArchivTestSupport.h"
#include "base/utils/VersionUtils.h"
#include "app/shell/FWaehlen.h"
#include "app/printing/StapelDruck.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/DMandantExTAPI.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DTresor.h"
#include "datamodel/core/DSystemKl.h"
#include "base/utils/PelkitStrUtils.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "plugins/actions/ActionMgr.h"
#include "platform/DesktopLauncher.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/RecordingDesktop.h"
#include "tests/RecordingWait.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "app/program/tests/KillKind.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QProcess>
#include <QtCore/QUrlQuery>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>

#include <atomic>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QListWidget>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

namespace {

using namespace erstermonat;

// Fixture for the tree of programme parts in the in-house mode. It looks at the tree from two
// sides: gespeicherteTeile walks the stored records, baum walks the items of the widget. The tests
// compare both with expected lists after each kind of change, so a change that is drawn but not
// stored, or stored but not drawn, is noticed. waehle and neuerTeil drive the window by keys, and
// imHausStarten does the two program starts that the mode needs.
class Kundenverwaltung : public ErsterTag {
protected:
    // The parts as stored, each as "parent>name@sort", in key-3 order from the root down.
    static QStringList gespeicherteTeile()
    {
        // The list is depth first, a part before its children. The root gives one line of the form
        // "ALLE/Alle", a part below it a line such as "Alle>Finanzbuchhaltung>UVA@2", where the
        // path is built from descriptions and the number is the stored sort value. Tests pick
        // lines by position with mid(), so the order of the lines is part of the contract.
        QStringList zeilen;
        // A std::function is needed because the lambda calls itself by its own name. It captures
        // by reference, so zeilen and ab have to live as long as the walk, which they do as locals
        // of this method. The recursion ends at a part for which Kinder returns nothing.
        std::function<void(int32_t, const QString&)> ab = [&](int32_t id, const QString& pfad) {
            for (const auto& k : Programmteile::Kinder(id)) {
                // The description is trimmed before it goes into the path, since the expected
                // lists hold the bare names and a padded one would not compare equal.
                const QString name = pfad + QLatin1Char('>') + k->LBezeichnung().trimmed();
                zeilen << name + QStringLiteral("@%1").arg(k->fSortierung);
                ab(k->fID, name);
            }
        };
        // The roots are read in the order of the key by parent and sort value, beginning at parent
        // 0. The read is allowed to end with status 4 or 9, so an empty table leaves the list
        // empty and the loop below is not entered.
        TProgrammteil root;
        root.GetPB()->SetStatusFilter({4, 9});
        root.SetKeyVorgaenger_Sortiert(0, 0, 0);
        root.GetPB()->Get(9);
        int roots = 0;
        // Two conditions end the loop: a status other than 0 at the end of the records, and the
        // first record that has a parent, because the same key goes on to those after the roots. A
        // part whose parent does not exist is therefore not listed here, neither as a root nor as
        // a child.
        while (root.GetPB()->status() == 0 && root.fVorgaenger_ID == 0) {
            ++roots;
            zeilen << root.LMatchcode().trimmed() + QLatin1Char('/') + root.LBezeichnung().trimmed();
            // The branch is written out before Next reads the following root. This works because
            // the descent uses the record objects that Kinder returns and leaves the position of
            // root alone.
            ab(root.fID, root.LBezeichnung().trimmed());
            root.GetPB()->Next();
        }
        return zeilen;
    }
    // Renders the widget as text, two blanks for each level: the root "Alle" has none, "  Lohn"
    // has two and a part at depth three has six. It walks the items and not the visible rows, so
    // collapsed branches are included and the result does not depend on what is expanded.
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
        // The search is recursive and exact, and the text has to occur once in the whole tree. Two
        // parts with the same description would make the selection ambiguous, so that counts as a
        // failure too.
        const QList<QTreeWidgetItem*> t = tv->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // A fatal assertion leaves this helper only, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, otherwise they would go on with the
        // old selection.
        ASSERT_EQ(t.size(), 1) << text.toStdString();
        tv->setCurrentItem(t.first());
        // The keys that follow are sent to the widget with the focus, so selecting the item alone
        // would not be enough for Ins, Del or the Ctrl commands to reach the tree.
        setzeFokus(tv);
    }
    // Ins on the selected part: the detail "Gruppe" takes match code and description.
    void neuerTeil(QTreeWidget* tv, const QString& unter, const QString& matchcode, const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(waehle(tv, unter));
        // The handler has to be registered before Ins is pressed: the key opens a modal detail,
        // and the handler runs while that detail is open. After taste returns, the dialog is
        // already closed and the part is stored.
        ui.services.ExpectModal(QStringLiteral("fmProgrammteilD"), [&](TFormBase* f) {
            auto* d = qobject_cast<TfmProgrammteilD*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Gruppe"))) << d->windowTitle().toStdString();
            aktiv(d);
            EXPECT_EQ(fokus(), d->edMatchcode) << "a new part starts at its match code";
            // tippe with one argument also leaves the field, which is why the focus is expected in
            // the description right after it. With false as second argument the text is typed and
            // the focus stays, so that F12 is pressed from the description itself.
            tippe(matchcode);
            EXPECT_EQ(fokus(), d->edBezeichnung);
            tippe(name, false);
            taste(Qt::Key_F12);
        });
        taste(Qt::Key_Insert);
        // Pending counts the expected dialogs that have not come yet. Without this check a key
        // that does nothing would pass silently, because the assertions inside the handler would
        // not run at all.
        EXPECT_EQ(ui.services.Pending(), 0) << "Ins opened no detail";
    }
    // Starts in the installation's in-house mode; the internal switches are reset afterwards.
    int imHausStarten(const std::function<void(TfmMainFibu&)>& weiter)
    {
        // The client is made first. The function returns an int, so the ASSERT macros cannot be
        // used here; a fatal failure of the helper is asked for and turned into -1, which the
        // tests see as a start that did not end with 0.
        mandantAngelegt();
        if (testing::Test::HasFatalFailure())
            return -1;
        // Every program start of an existing client expects a login, so one is announced before
        // each of the two starts. The first start switches service and in-house mode on, the
        // second one runs with them and carries out weiter.
        wiederAnmeldenErwarten();
        // An exit code other than 0 is handed back unchanged and the second start is left out, so
        // the test reports the code of the start that failed.
        if (const int rc = serviceModusEinschalten(true); rc != 0)
            return rc;
        wiederAnmeldenErwarten();
        return starten(weiter);
    }
};

// One journey through the window in which each step works on the tree the step before left behind.
// After most changes the stored list is compared as a whole, so a sort value changed by accident
// in a branch that was not touched is found as well. Steps cannot be reordered without adapting
// the expected lists that follow.
TEST_F(Kundenverwaltung, TheTreeOfProgrammePartsIsKeptWithItsKeys)
{
    // The two switches are globals of the process and survive the program start inside the test.
    // The guard resets them even when an assertion leaves the test early, so the tests that run
    // afterwards begin in the ordinary mode.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const int rc = imHausStarten([&](TfmMainFibu& main) {
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        TfmProgrammteilTree* f = TfmProgrammteilTree::Offen();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Gruppen"));
        QTreeWidget* tv = f->tvGruppe;
        // The table of a new client is empty, yet the window shows a root: opening it makes and
        // stores one. The next line reads the records to show that the root is not merely drawn.
        EXPECT_EQ(baum(tv), QStringList {QStringLiteral("Alle")});
        EXPECT_EQ(gespeicherteTeile(), QStringList {QStringLiteral("ALLE/Alle")}) << "exactly one root, created on first showing";

        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Alle"), QStringLiteral("fibu"), QStringLiteral("Finanzbuchhaltung")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Alle"), QStringLiteral("lohn"), QStringLiteral("Lohn")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Finanzbuchhaltung"), QStringLiteral("op"), QStringLiteral("Offene Posten")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Offene Posten"), QStringLiteral("mahn"), QStringLiteral("Mahnwesen")));
        ASSERT_NO_FATAL_FAILURE(neuerTeil(tv, QStringLiteral("Finanzbuchhaltung"), QStringLiteral("uva"), QStringLiteral("UVA")));
        // Sort values count within a parent, in the order the parts were made. "Finanzbuchhaltung"
        // and "Lohn" get 1 and 2 below the root, and "Offene Posten" and "UVA" get 1 and 2 below
        // "Finanzbuchhaltung", although "UVA" was the fifth part typed. The list follows the tree,
        // so "Lohn" comes last.
        EXPECT_EQ(gespeicherteTeile(), (QStringList {"ALLE/Alle", "Alle>Finanzbuchhaltung@1", "Alle>Finanzbuchhaltung>Offene Posten@1",
                                                     "Alle>Finanzbuchhaltung>Offene Posten>Mahnwesen@1",
                                                     "Alle>Finanzbuchhaltung>UVA@2", "Alle>Lohn@2"}));
        TProgrammteil fibu;
        // The part was typed as "fibu" and is looked up as "FIBU". The comparison below is needed
        // in addition to the read, since it proves that the record found is the one asked for and
        // not a neighbour in the key.
        fibu.SetKeyMatchcode(QStringLiteral("FIBU"), 0);
        fibu.GetPB()->SetStatusFilter({4, 9});
        fibu.GetPB()->Get(9);
        EXPECT_EQ(fibu.LMatchcode().trimmed(), QStringLiteral("FIBU")) << "the match code is kept in upper case";

        // Enter changes the description; the node follows
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Lohn")));
        // The same detail form serves new and changed parts. What tells them apart here is the
        // field that has the focus when it opens: the match code for a new part, the description
        // for an existing one.
        ui.services.ExpectModal(QStringLiteral("fmProgrammteilD"), [&](TFormBase* d) {
            auto* g = qobject_cast<TfmProgrammteilD*>(d);
            aktiv(g);
            EXPECT_EQ(fokus(), g->edBezeichnung) << "a changed part starts at its description";
            // The typed text replaces the old description. The node is expected to read
            // "Lohnverrechnung", so the old "Lohn" must not remain in front of it.
            tippe(QStringLiteral("Lohnverrechnung"), false);
            taste(Qt::Key_F12);
        });
        taste(Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(tv->currentItem()->text(0), QStringLiteral("Lohnverrechnung"));

        // Ctrl+O moves "UVA" before "Offene Posten"; at the top it stays
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("UVA")));
        // Pressed twice on purpose. The first Ctrl+O exchanges "UVA" with "Offene Posten", the
        // second finds it already at the top of its parent and has to leave everything as it is,
        // including the selection.
        taste(Qt::Key_O, Qt::ControlModifier);
        taste(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(tv->currentItem()->text(0), QStringLiteral("UVA"));
        EXPECT_EQ(baum(tv), (QStringList {"Alle", "  Finanzbuchhaltung", "    UVA", "    Offene Posten", "      Mahnwesen",
                                          "  Lohnverrechnung"}));
        EXPECT_EQ(gespeicherteTeile().mid(2, 2), (QStringList {"Alle>Finanzbuchhaltung>UVA@1", "Alle>Finanzbuchhaltung>Offene Posten@2"}));
        setzeFokus(tv);
        // Ctrl+U is the way back. The step restores the original order, which the deletions
        // further down rely on: there "UVA" is expected with the value 2.
        taste(Qt::Key_U, Qt::ControlModifier);
        EXPECT_EQ(gespeicherteTeile().mid(2, 1), QStringList {"Alle>Finanzbuchhaltung>Offene Posten@1"});

        // Ctrl+Z and Ctrl+A collapse and expand the whole branch
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Finanzbuchhaltung")));
        taste(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(tv->currentItem()->isExpanded());
        taste(Qt::Key_A, Qt::ControlModifier);
        // value(0) yields a null pointer for an empty result where first() would not be allowed,
        // so a missing node ends in the assertion below. The child is checked together with the
        // selected node, because Ctrl+A has to open the whole branch and not just its top.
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
            // The note refers to "Mahnwesen", the lowest part of the branch, while the deletion is
            // tried on its parent "Offene Posten". The refusal therefore shows that the
            // descendants are searched for notes as well, not just the selected part.
            notiz.fProgrammteil_ID = mahn.fID;
            notiz.SBetreff(QStringLiteral("Mahnstufe 4"));
            BeginTransaction();
            notiz.GetPB()->Insert();
            EndTransaction();
        }
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Offene Posten")));
        // The message is announced before the key is pressed, since it is modal and would
        // otherwise come unexpected. The answer given to it is OK.
        ui.services.ExpectMessage(QStringLiteral("wird von einer Notiz verwendet"), mrOk);
        taste(Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "the refusal was not shown";
        // Six lines are the root and the five parts typed above. The number would also drop if the
        // children had been deleted before the reference was found, so it shows that the check
        // comes before the first deletion.
        EXPECT_EQ(gespeicherteTeile().size(), 6) << "nothing of the branch is deleted";

        // without the note Shift+Del takes the whole branch
        BeginTransaction();
        // The record object still stands on the note it inserted, so no new read is needed before
        // Remove.
        notiz.GetPB()->Remove();
        EndTransaction();
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Offene Posten")));
        taste(Qt::Key_Delete, Qt::ShiftModifier);
        // "Offene Posten" and its child "Mahnwesen" are gone. "UVA" keeps the value 2 although it
        // is now the only child: a deletion leaves gaps in the sort values and does not renumber
        // the parts that stay.
        EXPECT_EQ(gespeicherteTeile(), (QStringList {"ALLE/Alle", "Alle>Finanzbuchhaltung@1", "Alle>Finanzbuchhaltung>UVA@2",
                                                     "Alle>Lohnverrechnung@2"}));
        // Del takes the part alone: its children move up in its place
        ASSERT_NO_FATAL_FAILURE(waehle(tv, QStringLiteral("Finanzbuchhaltung")));
        taste(Qt::Key_Delete);
        // "UVA" is now a child of the root and gets the value 3, one after the 2 of
        // "Lohnverrechnung". The moved child is thus put behind the existing children, whose
        // values do not change, and does not inherit the 1 of the deleted part.
        EXPECT_EQ(gespeicherteTeile(), (QStringList {"ALLE/Alle", "Alle>Lohnverrechnung@2", "Alle>UVA@3"}));
        EXPECT_EQ(baum(tv), (QStringList {"Alle", "  Lohnverrechnung", "  UVA"}));

        // the menu brings the open window to the front instead of a second one
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        // The same pointer proves that there is one window. A second one would show the tree from
        // its own reading and fall behind the changes made in the first.
        EXPECT_EQ(TfmProgrammteilTree::Offen(), f);
        f->close();
        // The event queue is worked off before the window is asked for again, so that what closing
        // has posted is done when Offen is expected to be empty.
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
        // The number is the ID of no part, since this is the only record in the table. The orphan
        // makes the table non-empty without giving it a root, which is the case that a test for an
        // empty table alone would miss.
        waise.fVorgaenger_ID = 4711;
        waise.fSortierung = 1;
        BeginTransaction();
        waise.GetPB()->Insert();
        EndTransaction();
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        TfmProgrammteilTree* f = TfmProgrammteilTree::Offen();
        ASSERT_NE(f, nullptr);
        // Only the new root is shown. The orphan is not adopted by it and appears in neither view,
        // because both start at the roots and go down through the children.
        EXPECT_EQ(baum(f->tvGruppe), QStringList {QStringLiteral("Alle")});
        EXPECT_EQ(gespeicherteTeile(), QStringList {QStringLiteral("ALLE/Alle")});
        f->close();
        // a second showing finds the root and makes no other
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miProgrammteile"));
        // The second showing has to find the root by its missing parent. If each opening made a
        // root whenever the lowest part has a parent, this list would now have two lines.
        EXPECT_EQ(gespeicherteTeile(), QStringList {QStringLiteral("ALLE/Alle")});
        TfmProgrammteilTree::Offen()->close();
    });
    EXPECT_EQ(rc, 0);
}

// ---------------------------------------------------------------- the customer administration

class EigeneKunden : public ErsterMonat {
protected:
    // Ins in the list of "&Artikel ...": the article detail takes what a user types, F12 stores.
    void artikel(TfmMainFibu& main, TfmEigenverwaltungB* f, const char* nummer, const char* name, const char* kategorie,
                 const char* preis, const char* gruppe = nullptr)
    {
        // Drives the article list from the button to the stored record and leaves the
        // administration window active again. The list has to be closed at the end, since the
        // callers go on typing into f and would otherwise type into the list.
        aktiv(f);
        // Alt+A belongs to the main menu's "&Auswertungen"; the button is clicked
        QTest::mouseClick(f->nbArtikel, Qt::LeftButton);
        QApplication::processEvents();
        // The list opens as a window inside the main window's work area and not as a modal dialog,
        // so it is found as the active sub-window after the events are processed. A missing
        // sub-window gives a null pointer and is reported by the assertion below.
        QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
        auto* b = sub ? qobject_cast<TfmPrArtikelB*>(sub->widget()) : nullptr;
        ASSERT_NE(b, nullptr) << "\"&Artikel ...\" opened no article list";
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Programmartikel"));
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        auto* d = qobject_cast<TfmPrArtikelD*>(b->detailForm());
        ASSERT_NE(d, nullptr);
        // Pairs of field name and typed text, in the order they are filled in. The fields are
        // reached by name through Feld, so the table can be extended without a new member access.
        // The price is typed with a decimal comma, as a user types it.
        const std::pair<const char*, const char*> felder[] = {
            {"ArtikelNummer", nummer}, {"Bezeichnung", name}, {"Kategorie", kategorie}, {"Preis", preis}};
        for (const auto& [feld, text] : felder) {
            setzeFokus(d->Feld(feld));
            tippe(QString::fromUtf8(text));
        }
        // The group is optional: without it the article belongs to none and a version file has no
        // release numbers to give its programmes. With "FB" it is tied to the group that
        // releaseGruppe has to make beforehand.
        if (gruppe) {
            setzeFokus(d->edGruppe->edit);
            tippe(QString::fromLatin1(gruppe));
        }
        taste(Qt::Key_F12);
        // F12 stores the article but the detail is still there afterwards, so it is closed with
        // its cancel button. That discards nothing, as the record has been written already.
        d->nbCancel->click();
        QApplication::processEvents();
        b->close();
        QApplication::processEvents();
        aktiv(f);
    }
    // The group of the release: "&Gruppe ..." with its version numbers 6.0.2.7, code "FB".
    void releaseGruppe(TfmMainFibu& main, TfmEigenverwaltungB* f)
    {
        // Built like artikel, for the group list. It has to run before an article names the group,
        // since the article's group field refers to the code "FB" typed here.
        QTest::mouseClick(f->nbGruppe, Qt::LeftButton);
        QApplication::processEvents();
        QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
        auto* gb = sub ? qobject_cast<TfmPrGruppeB*>(sub->widget()) : nullptr;
        ASSERT_NE(gb, nullptr);
        setzeFokus(gb->lvData);
        taste(Qt::Key_Insert);
        auto* gd = qobject_cast<TfmPrGruppeD*>(gb->detailForm());
        ASSERT_NE(gd, nullptr);
        const std::pair<const char*, const char*> gfelder[] = {{"Code", "FB"}, {"Bezeichnung", "Finanzbuchhaltung"}, {"HauptVersionsNr", "6"},
                                                               {"UnterVersionsNr", "0"}, {"ReleaseNr", "2"}, {"BuildNr", "7"}};
        for (const auto& [feld, text] : gfelder) {
            setzeFokus(gd->Feld(feld));
            tippe(QString::fromLatin1(text));
        }
        taste(Qt::Key_F12);
        gd->nbCancel->click();
        QApplication::processEvents();
        gb->close();
        QApplication::processEvents();
        aktiv(f);
    }
    // Administration records are found by the customer's address and not by the account number.
    // The account number has to belong to a stored customer: kundeLesen reports a missing one as a
    // failure.
    static int32_t adresseVon(const QString& ktonr) { return kundeLesen(ktonr)->fAdresse_ID; }
    // Every version of the customer's programmes as "category/running number version active".
    static QStringList versionen(int32_t kundeAdresse)
    {
        // An empty list has two possible reasons: the customer has no administration record, or
        // the record has no programmes. Tests that need to tell them apart ask hatEV as well.
        QStringList v;
        TEigenverwaltung ev;
        if (!ev.LesenFuerKunde(kundeAdresse))
            return v;
        TProgramm p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyCode(ev.fID, 0, 0, TDateTime(2958465), INT32_MAX);
        p.GetPB()->Get(9);
        // The key goes on to the programmes of the next administration record, so the record's ID
        // is checked for every line and not just the status.
        while (p.GetPB()->status() == 0 && p.fEigenverwaltung_ID == ev.fID) {
            // Version gives four numbers even when fewer were typed: "2.0" comes back as 2.0.0.0.
            // The word " aktiv" marks the current version, so a list with two of them for one
            // programme would show that an old version was not retired.
            v << QStringLiteral("%1/%2 %3%4").arg(p.fKategorie).arg(p.fLfdNr).arg(p.Version(), p.fAktiv ? QStringLiteral(" aktiv") : QString());
            p.GetPB()->Next();
        }
        return v;
    }
    static bool hatEV(int32_t kundeAdresse)
    {
        TEigenverwaltung ev;
        return ev.LesenFuerKunde(kundeAdresse);
    }
    // Ctrl+Ins or Ctrl+Enter in the window: the programme detail takes what a user types.
    void programm(TfmEigenverwaltungB* f, bool neu, const QString& artikelNr, const QString& version, const QString& benutzer,
                  int wartung, const QString& preis, Qt::KeyboardModifiers mit = Qt::ControlModifier)
    {
        // Fills in the programme detail for both commands. The handler runs while the detail is
        // open, inside the taste call at the end, so the parameters captured by reference are
        // still valid.
        ui.services.ExpectModal(QStringLiteral("fmProgrammD"), [&](TFormBase* d) {
            auto* p = qobject_cast<TfmProgrammD*>(d);
            ASSERT_NE(p, nullptr);
            aktiv(p);
            EXPECT_TRUE(p->windowTitle().contains(QStringLiteral(" für "))) << p->windowTitle().toStdString();
            // The article is typed for a new programme only. A new version belongs to a programme
            // whose article is fixed, which is why the callers pass an empty article number for
            // it.
            if (neu) {
                setzeFokus(p->edArtikel);
                tippe(artikelNr);
            }
            setzeFokus(p->edVersion);
            tippe(version);
            setzeFokus(p->edBenutzer);
            tippe(benutzer);
            setzeFokus(p->cbWartung);
            // Home goes to the first entry and each Down one further, so wartung is the index in
            // the list whatever was selected before. That matters for a new version, which may
            // open with the values of the old one.
            taste(Qt::Key_Home);
            for (int i = 0; i < wartung; ++i)
                taste(Qt::Key_Down);
            setzeFokus(p->edPreis);
            tippe(preis);
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        // Ins makes a programme, Enter a new version of the selected one. The modifier is Ctrl by
        // default; the test of the plain keys passes none, so the same helper covers both ways to
        // the detail.
        taste(neu ? Qt::Key_Insert : Qt::Key_Return, mit);
        EXPECT_EQ(ui.services.Pending(), 0) << "no programme detail";
    }
    // The multipart form field of a request body the tracker received.
    static QByteArray formFeld(const QByteArray& body, const char* name)
    {
        // The part is found by its name attribute. Its value starts after the blank line that ends
        // the part's own headers, hence the search for two line ends and the 4 characters skipped,
        // and stops before the line end and two dashes of the next boundary. It suits values that
        // do not contain such a sequence themselves.
        const QByteArray kopf = QByteArray("name=\"") + name + "\"";
        const qsizetype at = body.indexOf(kopf);
        // A field that is missing gives a text of its own, so that a failing comparison shows the
        // difference between a field not sent and a field sent empty.
        if (at < 0)
            return QByteArray("(fehlt)");
        const qsizetype start = body.indexOf("\r\n\r\n", at) + 4;
        return body.mid(start, body.indexOf("\r\n--", start) - start);
    }
    // The tracker's address in the program ini and the password value of the user's settings as
    // an earlier version left it.
    static void mantisEinrichten(const QString& adresse, const QString& pw)
    {
        // The address goes into the program ini, the password into the settings of the user. Both
        // have to be written before the note dialog is used. The password is stored as it is
        // passed in, in the clear, which is the starting point for the tests that look at how the
        // program takes it over.
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        ini->WriteString(QStringLiteral("EV"), QStringLiteral("MantisURL"), adresse + QStringLiteral("/mantis"));
        ini->UpdateFile();
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Veltara\\EV\\Mantis"), true));
        reg.WriteString(QStringLiteral("pw"), pw);
    }
    static QStringList zeile(TfmEigenverwaltungB* f, int i)
    {
        // The texts of all columns of one row. A row that does not exist gives an empty list, for
        // which value(n) is an empty string; an expectation of an empty column would then hold as
        // well, so the number of rows is worth checking beside it.
        QStringList t;
        QTreeWidgetItem* z = f->lvData->topLevelItem(i);
        if (z)
            for (int c = 0; c < f->lvData->columnCount(); ++c)
                t << z->text(c);
        return t;
    }
    // A new client of the nation and a start that switches service and in-house mode on for the
    // next start; the internal switches are the caller's to reset.
    void imHausAnlegen()
    {
        // Two logins are announced here. The first belongs to the start inside
        // serviceModusEinschalten; the second stays open for the start that the caller makes next.
        // A caller that needs a further start has to announce its login itself.
        mandantAngelegt(QString::fromLatin1(m().nation));
        ASSERT_FALSE(HasFatalFailure());
        wiederAnmeldenErwarten();
        ASSERT_EQ(serviceModusEinschalten(true), 0);
        wiederAnmeldenErwarten();
    }
    // "Eigenverwaltung" of the main menu; the window it opened.
    TfmEigenverwaltungB* verwaltungOeffnen(TfmMainFibu& main)
    {
        // Returns a pointer, so the check for null is an EXPECT and the caller has to assert once
        // more before using the window. The same menu entry serves when the window is already
        // open.
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        EXPECT_NE(f, nullptr);
        return f;
    }
    void kundeWaehlen(TfmEigenverwaltungB* f, const QString& ktonr)
    {
        // Typing the number and leaving the field is what loads the customer. An account number
        // that exists is taken directly; other texts may open the customer search, for which the
        // test has to announce a dialog first.
        setzeFokus(f->edKunde);
        tippe(ktonr);
    }
    // Esc discards the shown customer, then the window closes.
    static void verwaltungSchliessen(TfmEigenverwaltungB* f)
    {
        // The focus is set into the free text so that Esc reaches the window from one of its
        // fields. Values that were not stored with F12 before are lost here. After the call f must
        // not be used again; tests that go on open a new window.
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        f->close();
        QApplication::processEvents();
    }
    // The customer of that account number as stored.
    static std::unique_ptr<TKunde> kundeLesen(const QString& ktonr)
    {
        // The record object is returned even when the customer is missing, with the failure
        // already recorded by the EXPECT. Callers can therefore dereference the result without a
        // check. It is a fresh read, so changes made through another object beforehand are seen if
        // they have been stored.
        auto k = std::make_unique<TKunde>();
        k->GetPB()->SetStatusFilter({4});
        k->SetKeyKtonr(ktonr);
        k->GetPB()->Curr();
        EXPECT_EQ(k->GetPB()->status(), 0) << ktonr.toStdString();
        return k;
    }
    // In-house mode on a client with the month's partners and vouchers typed (the customer's
    // invoices and the payment of the first), then weiter; the start's exit code.
    int monatImHaus(const std::function<void(TfmMainFibu&)>& weiter)
    {
        // Prepares what the balance and dunning tests need: partners come before the vouchers,
        // since the vouchers are typed on the partners' accounts. weiter runs in the same start,
        // directly after the last voucher.
        imHausAnlegen();
        if (HasFatalFailure())
            return -1;
        return starten([&](TfmMainFibu& main) {
            // A failed step leaves this lambda at once and weiter is not called. The failure stays
            // recorded in the test, so a normal exit code of the start does not hide it.
            ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
            ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
            ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
            weiter(main);
        });
    }
};

// A long journey with two customers: programmes and notes are made for Huber, then moved to Maier
// in two steps. The expected versions, rows and window titles build on the steps before, so the
// state to keep in mind is who owns which programme: first Huber both, then one each, at the end
// Maier both.
TEST_P(EigeneKunden, ACustomerKeepsItsProgrammesAndAProgrammeMovesToAnotherCustomer)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        ASSERT_FALSE(huber.isEmpty() || maier.isEmpty());
        // The address IDs are kept from the start because Huber is deleted later. After that his
        // account number leads to no customer any more, while the ID can still be used to show
        // that no administration record is left.
        const int32_t huberAdr = adresseVon(huber), maierAdr = adresseVon(maier);

        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "LOHN", "Lohnverrechnung", "4", "300,50"));
        TPrArtikel lohn;
        lohn.GetPB()->SetStatusFilter({4});
        lohn.SetKeyArtikelNummer(QStringLiteral("LOHN"));
        lohn.GetPB()->Curr();
        ASSERT_EQ(lohn.GetPB()->status(), 0) << "the article list stored no article";
        EXPECT_EQ(lohn.fKategorie, 4);
        // "300,50" was typed and 300.50 is expected as a currency value, which shows that the
        // comma was read as the decimal sign and not dropped as a group separator.
        EXPECT_EQ(Currency(lohn.fPreis), Currency::FromString(QStringLiteral("300.50")));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung"));
        EXPECT_EQ(f->nbSchliessen->text(), QStringLiteral("&Schließen"));

        // a customer without administration record: "Neu"; Esc discards it without a trace
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Neu"));
        EXPECT_EQ(f->nbSchliessen->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Huber KG"));
        // The panel collects the reasons why the customer gets no updates. A customer without
        // programmes has at least this one, so it is visible before anything has been typed.
        EXPECT_TRUE(f->pnKeineWartung->isVisible());
        EXPECT_EQ(f->pnKeineWartung->text(), QStringLiteral("kein Programm"));
        EXPECT_EQ(fokus(), f->edAnsprechpartner) << "a record not stored yet starts with its contact person";
        setzeFokus(f->meText);
        tippe(QStringLiteral("verworfen"), false);
        taste(Qt::Key_Escape);
        // The text was typed into a record that exists only in the window. Esc has to drop it
        // without storing the record, otherwise looking up a customer would leave empty
        // administration records behind.
        EXPECT_FALSE(hatEV(huberAdr)) << "Abbrechen stores nothing";
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung"));
        EXPECT_TRUE(f->edKunde->text().isEmpty());

        // the new programme stores the new record first, then gets running number 1
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        setzeFokus(f->cbDownloadSperre);
        taste(Qt::Key_Space);
        // The reasons are joined with a comma in a fixed order, the download lock before the
        // missing programme. The lock is taken back two steps later, so that the expectation "OK"
        // after the first programme holds.
        EXPECT_EQ(f->pnKeineWartung->text(), QStringLiteral("Downloadsperre, kein Programm"));
        EXPECT_EQ(fokus(), f->meText) << "the download lock hands the focus on to the free text";
        setzeFokus(f->cbDownloadSperre);
        taste(Qt::Key_Space);
        // A programme refers to its administration record by ID, and this customer has none stored
        // yet. Storing the programme therefore has to store the record first, which the next line
        // checks.
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        EXPECT_TRUE(hatEV(huberAdr));
        EXPECT_EQ(versionen(huberAdr), QStringList {QStringLiteral("0/1 5.1.0.12 aktiv")});
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        const QStringList z = zeile(f, 0);
        // Columns 0 to 3 hold name, version, date and number of users. The date is today's, as the
        // detail was left with the date it proposed.
        EXPECT_EQ(z.mid(0, 4), (QStringList {"Finanzbuchhaltung", "5.1.0.12", QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), "3"}));
        EXPECT_EQ(z.mid(9, 3), (QStringList {"J", "N", qktest::Betrag(Currency::FromString(QStringLiteral("480.00")))}));
        EXPECT_EQ(f->pnKeineWartung->text(), QStringLiteral("OK")) << "update and support on the accounting";

        // a new version keeps the old one as history; a payroll programme without maintenance
        ASSERT_NO_FATAL_FAILURE(programm(f, false, QString(), QStringLiteral("5.2.0.1"), QStringLiteral("3"), 1, QStringLiteral("480,00")));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("LOHN"), QStringLiteral("2.0"), QStringLiteral("1"), 0, QStringLiteral("300,50")));
        // Three versions are stored but two rows are shown below. The accounting has running
        // number 1 in category 0 and the payroll running number 1 in category 4: numbers are
        // counted within the category.
        EXPECT_EQ(versionen(huberAdr), (QStringList {"0/1 5.2.0.1 aktiv", "0/1 5.1.0.12", "4/1 2.0.0.0 aktiv"}));
        ASSERT_EQ(f->lvData->topLevelItemCount(), 2) << "the list shows the current versions only";
        EXPECT_EQ(zeile(f, 0).mid(0, 2), (QStringList {"Finanzbuchhaltung", "5.2.0.1"}));
        EXPECT_EQ(zeile(f, 1).mid(0, 2), (QStringList {"Lohnverrechnung", "2.0.0.0"}));

        // two notes on the accounting programme: "N" shows "m"; Del in its list deletes one
        // (the internal administrator's right), leaving "J"
        for (const char* betreff : {"Mahnlauf prüfen", "Lizenz verlängern"}) {
            f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
            ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
                auto* n = qobject_cast<TfmPrNotizD*>(d);
                ASSERT_NE(n, nullptr);
                aktiv(n);
                EXPECT_EQ(fokus(), n->edBetreff) << "a new note starts at its subject";
                EXPECT_EQ(n->lbKunde->text(), huber + QStringLiteral(" Huber KG"));
                EXPECT_EQ(n->lbProgramm->text(), QStringLiteral("Finanzbuchhaltung 5.2.0.1"));
                EXPECT_EQ(n->lbErstellt->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
                EXPECT_EQ(n->lbGeaendert->text(), QString()) << "a new note was never changed";
                // The subject is the field the new note starts in, so it is typed without setting
                // the focus. F12 stores the note with an empty text.
                tippe(QString::fromUtf8(betreff));
                taste(Qt::Key_F12);
            });
            setzeFokus(f->lvData);
            taste(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
            EXPECT_EQ(ui.services.Pending(), 0);
        }
        // Column 14 tells how many open notes the programme has: "m" for more than one, "J" for
        // one, empty for none. This test meets all three values as one note is deleted and the
        // other marked done.
        EXPECT_EQ(zeile(f, 0).value(14), QStringLiteral("m"));
        EXPECT_EQ(zeile(f, 1).value(14), QString()) << "the payroll programme has no notes";
        QString verbleibend;
        ui.services.ExpectModal(QStringLiteral("fmPrNotizB"), [&](TFormBase* d) {
            auto* b = qobject_cast<TfmPrNotizB*>(d);
            ASSERT_NE(b, nullptr);
            aktiv(b);
            ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
            // newest first; two notes of the same second stand in the order they were made
            EXPECT_EQ(QSet<QString>({b->lvData->topLevelItem(0)->text(TfmPrNotizB::kBetreff), b->lvData->topLevelItem(1)->text(TfmPrNotizB::kBetreff)}),
                      QSet<QString>({QStringLiteral("Mahnlauf prüfen"), QStringLiteral("Lizenz verlängern")}));
            setzeFokus(b->lvData);
            taste(Qt::Key_Delete);
            ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
            // Which of the two notes was deleted depends on their order in the list, and that is
            // not fixed for notes of the same second. The test therefore reads the subject that
            // remained and uses it in the steps below.
            verbleibend = b->lvData->topLevelItem(0)->text(TfmPrNotizB::kBetreff);
            taste(Qt::Key_Escape);
        });
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        setzeFokus(f->lvData);
        taste(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(zeile(f, 0).value(14), QStringLiteral("J"));
        // "Notiz Next Test" shows the key of each open note of the customer: the one left
        {
            TEigenverwaltung ev;
            ASSERT_TRUE(ev.LesenFuerKunde(huberAdr));
            // The expected text begins with the ID of the administration record and the category 0
            // of the accounting. The log is cleared before the command, so what is searched for
            // the subject afterwards comes from this message alone.
            ui.services.ExpectMessage(QStringLiteral("%1 / 0 / ").arg(ev.fID), mrOk);
            ui.services.ClearLog();
            f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
            f->miNotizNextTest->trigger();
            EXPECT_EQ(ui.services.Pending(), 0);
            const QString gezeigt = ui.services.Log().join(QLatin1Char('|'));
            EXPECT_TRUE(gezeigt.contains(verbleibend)) << gezeigt.toStdString();
        }
        // Ctrl+J opens the customer's open note changed last; marked done, the programme has none
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            EXPECT_EQ(n->edBetreff->text(), verbleibend);
            EXPECT_TRUE(n->windowTitle().contains(QStringLiteral(" [zuletzt geändert am: ")));
            EXPECT_EQ(n->lbGeaendert->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))) << "saved today";
            EXPECT_EQ(fokus(), n->meText) << "a changed note starts at its text";
            // Marking the note done and storing it takes it out of the open notes. The row's
            // column 14 is empty afterwards, and Ctrl+E finds the note in the list of done ones.
            setzeFokus(n->rbErledigt);
            taste(Qt::Key_Space);
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(zeile(f, 0).value(14), QString());
        ui.services.ExpectModal(QStringLiteral("fmPrNotizB"), [&](TFormBase* d) {
            auto* b = qobject_cast<TfmPrNotizB*>(d);
            aktiv(b);
            EXPECT_EQ(b->lvData->topLevelItemCount(), 1) << "the done note in the list of done notes";
            setzeFokus(b->lvData);
            taste(Qt::Key_Escape);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);

        // the overview of all programmes lists the current versions on its default key
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miAlleProgramme"));
        QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
        auto* alle = sub ? qobject_cast<TfmProgrammSelectB*>(sub->widget()) : nullptr;
        ASSERT_NE(alle, nullptr);
        EXPECT_EQ(alle->windowTitle(), QStringLiteral("Programm-History"));
        // Two rows for three stored versions: the overview leaves the history out. It covers the
        // programmes of all customers, here Huber's alone, since Maier has none yet.
        ASSERT_EQ(alle->lvData->topLevelItemCount(), 2);
        EXPECT_EQ(alle->lvData->topLevelItem(0)->text(1), QStringLiteral("5.2.0.1"));
        EXPECT_EQ(alle->lvData->topLevelItem(0)->text(13), QStringLiteral("-")) << "no programme text";
        EXPECT_EQ(alle->lvData->topLevelItem(0)->text(14), QStringLiteral("J"));
        // The overview is closed and the administration made active again before the next keys,
        // which would go to the overview otherwise.
        listeSchliessen(alle);
        aktiv(f);

        // Ctrl+H on the accounting programme: its two versions alone, newest first, the old one
        // not active; the payroll programme's history has its one version
        const auto history = [&](int zeileNr) {
            QStringList gelistet;
            ui.services.ExpectModal(QStringLiteral("fmProgrammSelectB"), [&](TFormBase* d) {
                auto* b = qobject_cast<TfmProgrammSelectB*>(d);
                ASSERT_NE(b, nullptr);
                aktiv(b);
                EXPECT_EQ(b->windowTitle(), QStringLiteral("Programm-History"));
                for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                    gelistet << b->lvData->topLevelItem(i)->text(0) + QLatin1Char(' ') + b->lvData->topLevelItem(i)->text(1)
                                    + QLatin1Char(' ') + b->lvData->topLevelItem(i)->text(14);
                setzeFokus(b->lvData);
                taste(Qt::Key_Escape);
            });
            f->lvData->setCurrentItem(f->lvData->topLevelItem(zeileNr));
            setzeFokus(f->lvData);
            taste(Qt::Key_H, Qt::ControlModifier);
            EXPECT_EQ(ui.services.Pending(), 0) << "Ctrl+H opened no history";
            return gelistet;
        };
        // The last character is the column of the current version: "J" for it and "-" for an older
        // one. The list has the newest version first, the same order as versionen gives.
        EXPECT_EQ(history(0), (QStringList {"Finanzbuchhaltung 5.2.0.1 J", "Finanzbuchhaltung 5.1.0.12 -"}));
        EXPECT_EQ(history(1), QStringList {QStringLiteral("Lohnverrechnung 2.0.0.0 J")});
        EXPECT_EQ(f->lvData->topLevelItemCount(), 2) << "the list is rebuilt after the history";
        aktiv(f);

        // the accounting programme moves to Maier with both versions; Huber keeps the payroll
        // programme, so neither its record nor the customer can go
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        // The dialog is confirmed twice. The first F12 comes with an empty customer and is
        // refused, which leaves ModalResult at mrNone and the dialog open; the second one, with
        // Maier typed, ends it.
        ui.services.ExpectModal(QStringLiteral("fmEVKundenAuswahl"), [&](TFormBase* d) {
            auto* a = qobject_cast<TfmEVKundenAuswahl*>(d);
            ASSERT_NE(a, nullptr);
            aktiv(a);
            EXPECT_TRUE(a->cbAltenKundenLoeschen->isChecked());
            setzeFokus(a->edKunde);
            taste(Qt::Key_F12);
            EXPECT_EQ(a->ModalResult(), mrNone) << "an empty customer keeps the dialog open";
            tippe(maier);
            taste(Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("Kunde auswählen!"), mrOk);
        // This message belongs to a move after which the old customer still has a programme and
        // therefore stays. The second move further down, which empties him, expects none.
        ui.services.ExpectMessage(QStringLiteral("miProgeinemKundenzuordnenClick "), mrOk);
        setzeFokus(f->lvData);
        // Triggering a disabled action does nothing, so without this assertion a disabled command
        // would show up as a missing dialog and not as what it is.
        ASSERT_TRUE(f->miZuordnen->isEnabled()) << "a command of the list with a programme selected";
        f->miZuordnen->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The old version moves together with the current one. Had just the active record been
        // given to Maier, the history would have stayed behind with Huber.
        EXPECT_EQ(versionen(maierAdr), (QStringList {"0/1 5.2.0.1 aktiv", "0/1 5.1.0.12"}));
        EXPECT_EQ(versionen(huberAdr), QStringList {QStringLiteral("4/1 2.0.0.0 aktiv")});
        EXPECT_EQ(adresseVon(huber), huberAdr) << "the old customer stays";
        EXPECT_EQ(f->edKunde->text(), maier) << "the new customer is shown";
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Ändern"));
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        EXPECT_EQ(zeile(f, 0).mid(0, 2), (QStringList {"Finanzbuchhaltung", "5.2.0.1"}));
        EXPECT_EQ(zeile(f, 0).value(14), QString()) << "the done note moved with the programme";

        // moving the payroll programme too empties the old customer's record: the record goes, and
        // the customer, who has no postings, with it
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        // Huber's one remaining programme is the payroll. The box for deleting the old customer is
        // left as the dialog sets it, and here the deletion can go through because nothing is left
        // in the record.
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmEVKundenAuswahl"), [&](TFormBase* d) {
            auto* a = qobject_cast<TfmEVKundenAuswahl*>(d);
            aktiv(a);
            setzeFokus(a->edKunde);
            tippe(maier);
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        ASSERT_TRUE(f->miZuordnen->isEnabled()) << "a command of the list with a programme selected";
        f->miZuordnen->trigger();
        EXPECT_EQ(versionen(maierAdr), (QStringList {"0/1 5.2.0.1 aktiv", "0/1 5.1.0.12", "4/1 2.0.0.0 aktiv"}));
        EXPECT_FALSE(hatEV(huberAdr)) << "the emptied record is deleted";
        // The customer is read directly and not with kundeLesen, since kundeLesen reports a
        // missing customer as a failure. Status 4 is what a search for an account number without a
        // record gives.
        TKunde weg;
        weg.GetPB()->SetStatusFilter({4});
        weg.SetKeyKtonr(huber);
        weg.GetPB()->Curr();
        EXPECT_EQ(weg.GetPB()->status(), 4) << "the old customer without postings is deleted as well";

        // F12 stores the free text and leaves the window waiting for the next customer
        EXPECT_EQ(f->edKunde->text(), maier);
        setzeFokus(f->meText);
        tippe(QStringLiteral("Wartung bis 2027"), false);
        // After the move the window shows Maier, whose record now exists. F12 stores the text and
        // empties the window, so the record is read afresh to see the stored text.
        taste(Qt::Key_F12);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung"));
        EXPECT_TRUE(f->edKunde->text().isEmpty());
        TEigenverwaltung gespeichert;
        ASSERT_TRUE(gespeichert.LesenFuerKunde(maierAdr));
        EXPECT_EQ(EVText(gespeichert.LText()), QStringLiteral("Wartung bis 2027"));
        // Ctrl+Home shows the first customer in match-code order; beyond the last one the way on closes
        setzeFokus(f->lvData);
        // The buttons are checked at both ends of the order: back is off on the first customer,
        // forward is off after the attempt to pass the last one. The shown customer must not
        // change on that attempt.
        taste(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(f->edKunde->text(), maier);
        EXPECT_FALSE(f->sbPrev->isEnabled());
        setzeFokus(f->lvData);
        taste(Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(f->edKunde->text(), maier) << "no customer after the last";
        EXPECT_FALSE(f->sbNext->isEnabled());
        EXPECT_TRUE(f->sbPrev->isEnabled());
        f->close();
    });
    EXPECT_EQ(rc, 0);
    // Checked once more outside the start. An announced dialog or message that did not appear
    // stays pending, and without this line it would go unnoticed when the assertions around it
    // were left early.
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A file names programmes by customer, article and running number; each gets a new current
// version with its group's numbers, the old one stays as history, and what went wrong is the
// protocol of the run.
TEST_P(EigeneKunden, AVersionFileGivesTheNamedProgrammesTheirGroupsVersion)
{
    // The lines of one file cover the separators, a repeated programme and the three ways a line
    // can fail. The result is checked in the protocol count, in the stored versions and in the
    // values the new version took over from the old.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        const int32_t huberAdr = adresseVon(huber);
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(releaseGruppe(main, f));
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00", "FB"));
        TPrArtikel fibu;
        fibu.GetPB()->SetStatusFilter({4});
        fibu.SetKeyArtikelNummer(QStringLiteral("FIBU"));
        fibu.GetPB()->Curr();
        ASSERT_EQ(fibu.GetPB()->status(), 0);
        EXPECT_NE(fibu.fPrGruppe_ID, 0) << "the article keeps its group";

        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1"), QStringLiteral("2"), 1, QStringLiteral("480")));
        // Maier has an administration record without programmes
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, maier));
        // Storing the free text is enough to give Maier an administration record. Without it his
        // line in the file would be the case of a customer without a record and not that of a
        // record without programmes.
        setzeFokus(f->meText);
        tippe(QStringLiteral("ohne Programm"), false);
        taste(Qt::Key_F12);

        const QString datei = tmp.file(QStringLiteral("versionen/import.txt"));
        QDir().mkpath(QFileInfo(datei).absolutePath());
        {
            QFile out(datei);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // Six lines: Huber's accounting quoted with tabs, the same one with blanks, an unknown
            // customer, Maier without programmes, Huber with an article he does not have, and an
            // empty line. The separators differ on purpose, so that tab, blank and comma are each
            // read once for a valid or a failing line.
            out.write(("\"" + huber.toUtf8() + "\"\t\"FIBU\"\t\"1\"\r\n" + huber.toUtf8() + " FIBU 1\r\n999999,FIBU,1\r\n" + maier.toUtf8()
                       + ",FIBU,1\r\n" + huber.toUtf8() + ",LOHN,1\r\n\r\n"));
        }
        // a release date after today: the new versions stand before the old one
        const QDate versionsDatum = QDate::currentDate().addDays(30);
        ui.services.ExpectModal(QStringLiteral("fmAutoVersionD"), [&](TFormBase* d) {
            auto* a = qobject_cast<TfmAutoVersionD*>(d);
            ASSERT_NE(a, nullptr);
            aktiv(a);
            EXPECT_EQ(a->edDatum->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
            setzeFokus(a->edFileName);
            tippe(datei);
            // an empty date is refused
            setzeFokus(a->edDatum);
            tippe(QString(), false);
            // The date is typed right after the refused F12 without setting the focus again. This
            // holds only if the refusal puts the user back into the date field, so the sequence
            // checks that as well.
            taste(Qt::Key_F12);
            tippe(versionsDatum.toString(QStringLiteral("dd.MM.yyyy")), false);
            taste(Qt::Key_F12);
            // The dialog stays open after the run and is closed with its button. The button is
            // looked up by its object name.
            QTest::mouseClick(a->findChild<QPushButton*>(QStringLiteral("nbSchliessen")), Qt::LeftButton);
        });
        ui.services.ExpectMessage(QStringLiteral("Datum darf nicht leer sein!"), mrOk);
        QStringList protokoll;
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* d) {
            auto* p = qobject_cast<TfmProtokollD*>(d);
            ASSERT_NE(p, nullptr);
            // The count is read while the protocol is shown, then the dialog is ended by its
            // result. Five lines are one for the unknown customer, one for Maier, two for
            // programmes not found and the closing count.
            protokoll << p->edAnz->text();
            p->SetModalResult(mrOk);
        });
        f->miAutoVersion->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(protokoll, QStringList {QStringLiteral("5")})
            << "unknown customer, no programmes and no match twice, and the count; the successes are no protocol lines";
        // two lines for the same programme give it two new versions in turn
        EXPECT_EQ(versionen(huberAdr), (QStringList {"0/1 6.0.2.7 aktiv", "0/1 6.0.2.7", "0/1 5.1.0.0"}));
        TProgramm neu;
        neu.GetPB()->SetStatusFilter({4, 9});
        TEigenverwaltung ev;
        ASSERT_TRUE(ev.LesenFuerKunde(huberAdr));
        // The key for the current version takes record, category, running number and the active
        // flag, so the read finds the second of the two new versions. Its number of users, 2, was
        // typed for version 5.1 and shows that the new version is a copy.
        neu.SetKeyAktuell(ev.fID, 0, 1, true);
        neu.GetPB()->Curr();
        ASSERT_EQ(neu.GetPB()->status(), 0);
        EXPECT_EQ(neu.LVersionsDatum().ToDate(), versionsDatum);
        EXPECT_EQ(neu.fBenutzeranzahl, 2) << "the copy keeps the programme's other values";
        f->close();
    });
    EXPECT_EQ(rc, 0);
}

// A version run that meets a running number that is no number ends there: the lines before it
// keep their new versions, the protocol shows their messages with the reason of the end, and the
// progress ran over the file's lines up to that line only.
TEST_P(EigeneKunden, AVersionRunEndedByABadRunningNumberKeepsWhatItDidAndShowsItInItsProtocol)
{
    // The complement to the run above: here the run does not get to the end of its file. What
    // matters is that the work done before the end is kept and reported and that the lines after
    // it are not touched.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(releaseGruppe(main, f));
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00", "FB"));
        for (const QString& k : {huber, maier}) {
            ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, k));
            ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1"), QStringLiteral("2"), 1, QStringLiteral("480")));
        }
        setzeFokus(f->meText);
        taste(Qt::Key_F12);
        const QString datei = tmp.file(QStringLiteral("versionen/abbruch.txt"));
        QDir().mkpath(QFileInfo(datei).absolutePath());
        {
            QFile out(datei);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write((huber.toUtf8() + ",FIBU,1\n999999,FIBU,1\n" + maier.toUtf8() + ",FIBU,eins\n" + maier.toUtf8() + ",FIBU,1\n"));
        }
        // Records the wait indication for as long as it exists, so it has to be created before the
        // run starts. It is asked after the run for the range, the positions and whether the
        // indication was ended.
        qktest::RecordingWait warten;
        ui.services.ExpectModal(QStringLiteral("fmAutoVersionD"), [&](TFormBase* d) {
            auto* a = qobject_cast<TfmAutoVersionD*>(d);
            ASSERT_NE(a, nullptr);
            aktiv(a);
            setzeFokus(a->edFileName);
            tippe(datei);
            taste(Qt::Key_F12);
            QTest::mouseClick(a->findChild<QPushButton*>(QStringLiteral("nbSchliessen")), Qt::LeftButton);
        });
        // the protocol saved as the user saves it, then read
        const QString gespeichert = tmp.file(QStringLiteral("versionen/protokoll.txt"));
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* d) {
            auto* p = qobject_cast<TfmProtokollD*>(d);
            ASSERT_NE(p, nullptr);
            // The file dialog is answered with the path before the button opens it. Saving is the
            // way to the protocol's full text; the run above needs the count alone.
            ui.services.ExpectFileDialog(gespeichert);
            QTest::mouseClick(p->nbSpeichern, Qt::LeftButton);
            p->SetModalResult(mrOk);
        });
        f->miAutoVersion->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        QString protokoll;
        {
            QFile in(gespeichert);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "no protocol saved";
            // The saved protocol is read as Latin-1. With UTF-8 the "ü" in the expected message
            // would not compare equal.
            protokoll = QString::fromLatin1(in.readAll());
        }
        EXPECT_TRUE(protokoll.contains(QStringLiteral("999999 nicht gefunden!"))) << protokoll.toStdString();
        EXPECT_TRUE(protokoll.contains(QStringLiteral("Abbruch: 'eins' ist kein gültiger Integerwert"))) << protokoll.toStdString();
        EXPECT_TRUE(protokoll.contains(QStringLiteral("1 Programme mit neuer Version."))) << protokoll.toStdString();
        EXPECT_EQ(versionen(adresseVon(huber)), (QStringList {"0/1 6.0.2.7 aktiv", "0/1 5.1.0.0"})) << "the line before the end keeps its version";
        EXPECT_EQ(versionen(adresseVon(maier)), QStringList {QStringLiteral("0/1 5.1.0.0 aktiv")}) << "nothing after the end";
        ASSERT_EQ(warten.bereiche.size(), 1u);
        // The file has four lines, so the range is 0 to 4, set before the lines are read.
        EXPECT_EQ(warten.bereiche[0], (std::pair<int64_t, int64_t> {0, 4})) << "the progress runs over the file's lines";
        std::vector<int64_t> schritte;
        for (const auto& [pos, text] : warten.infos)
            schritte.push_back(pos);
        // One position is announced before each line is worked on: 0 and 1 for the first two lines
        // and 2 for the third, which then ends the run. A 3 would mean that the fourth line had
        // been started.
        EXPECT_EQ(schritte, (std::vector<int64_t> {0, 1, 2}));
        // The abort leaves the loop in the middle, and the indication has to be ended on that way
        // too. Otherwise the program would keep showing that it is busy.
        EXPECT_EQ(warten.laufend, 0) << "the wait indication stopped";
        f->close();
    });
    EXPECT_EQ(rc, 0);
}

// The notes of every customer: "&Notizen..." lists the open ones and the resubmissions due,
// the quick filters switch between due, open, done and all; the customer window's indicator
// shows open notes ("m" for more than one, blinking or never by the ini); the next start opens
// the resubmissions due by itself.
TEST_P(EigeneKunden, TheNotesOverviewsListEveryCustomersNotesByTheirFilter)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString morgen = QDate::currentDate().addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
    // Collects the open note overviews from the work area. It is used for two statements: that a
    // start opened none or one, and that the menu does not open a second one.
    const auto uebersichten = [](TfmMainFibu& main) {
        QList<TfmPrNotizB*> offen;
        for (QMdiSubWindow* sub : main.MdiArea->subWindowList())
            if (auto* b = qobject_cast<TfmPrNotizB*>(sub->widget()))
                offen << b;
        return offen;
    };
    // The subjects are sorted, so the comparison does not depend on the order in which notes made
    // within the same second are listed.
    const auto betreffe = [](TfmPrNotizB* b) {
        QStringList t;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            t << b->lvData->topLevelItem(i)->text(TfmPrNotizB::kBetreff);
        t.sort();
        return t;
    };
    // Declared outside the first start because the second one selects the same customer again. The
    // client and its notes are stored and carry over; the windows do not.
    QString huber;
    int rc = starten([&](TfmMainFibu& main) {
        EXPECT_TRUE(uebersichten(main).isEmpty()) << "no resubmission is due in a new client";
        huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_FALSE(huber.isEmpty());
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        EXPECT_FALSE(f->pnNotiz->isVisible()) << "no open note yet";
        EXPECT_FALSE(f->miJuengsteNotiz->isEnabled());

        // four notes through Shift+Ctrl+N: open, due today, due tomorrow, done
        struct Neu {
            const char* betreff;
            QRadioButton* TfmPrNotizD::*status;
            QString datum;
        };
        const Neu neue[] = {{"offen", &TfmPrNotizD::rbOffen, {}},
                            {"heute fällig", &TfmPrNotizD::rbWiedervorlage, heute},
                            {"morgen fällig", &TfmPrNotizD::rbWiedervorlage, morgen},
                            {"erledigt", &TfmPrNotizD::rbErledigt, {}}};
        int nr = 0;
        for (const Neu& n : neue) {
            f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
            ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
                auto* nd = qobject_cast<TfmPrNotizD*>(d);
                ASSERT_NE(nd, nullptr);
                aktiv(nd);
                tippe(QString::fromUtf8(n.betreff));
                setzeFokus(nd->*n.status);
                taste(Qt::Key_Space);
                // The date is typed after the state was chosen, as it is the choice of
                // resubmission that makes the field usable. The check for isEnabled would fail
                // with the two steps exchanged.
                if (!n.datum.isEmpty()) {
                    EXPECT_TRUE(nd->edVorlageDatum->isEnabled());
                    setzeFokus(nd->edVorlageDatum);
                    tippe(n.datum);
                }
                taste(Qt::Key_F12);
            });
            setzeFokus(f->lvData);
            taste(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
            EXPECT_EQ(ui.services.Pending(), 0);
            // The single open note can only be looked at after the first round, since from the
            // second on there are two. Steady means that the timer for blinking does not run.
            if (++nr == 1) {
                EXPECT_TRUE(f->pnNotiz->isVisible()) << "one open note shows the indicator";
                EXPECT_FALSE(f->lbNotizMehr->isVisible()) << "one open note: no \"m\"";
                EXPECT_TRUE(f->miJuengsteNotiz->isEnabled());
                EXPECT_FALSE(f->tmNotiz->isActive()) << "steady by default";
            }
        }
        EXPECT_TRUE(f->pnNotiz->isVisible());
        // The note marked done does not count, the one for tomorrow does: open, due today and due
        // tomorrow make three. The indicator thus counts what is not done, while the overview
        // below leaves tomorrow's note out.
        EXPECT_TRUE(f->lbNotizMehr->isVisible()) << "three notes not done";
        f->close();
        QApplication::processEvents();

        // "&Notizen...": every customer's open notes and the resubmissions due, no new note
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miPrNotizen"));
        QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
        auto* b = sub ? qobject_cast<TfmPrNotizB*>(sub->widget()) : nullptr;
        ASSERT_NE(b, nullptr) << "\"&Notizen...\" opened no overview";
        EXPECT_EQ(b->Filter(), pnfOffene);
        EXPECT_TRUE(b->miFilter[pnfOffene]->isChecked());
        EXPECT_FALSE(b->miNeu->isEnabled()) << "the overview makes no notes";
        // Two of the four notes: the open one and the resubmission due today. Tomorrow's is not
        // due yet and the done one is finished.
        EXPECT_EQ(betreffe(b), (QStringList {"heute fällig", "offen"}));
        QTreeWidgetItem* z = b->lvData->topLevelItem(0);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->text(2), QStringLiteral("Finanzbuchhaltung 5.1.0.12"));
        EXPECT_EQ(z->text(3), huber);
        // The cell shows the account number and its tooltip begins with the customer's name,
        // followed by a line break and further lines that are not compared here.
        EXPECT_TRUE(z->toolTip(3).startsWith(QStringLiteral("Huber KG\n"))) << z->toolTip(3).toStdString();
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        EXPECT_EQ(ui.services.Pending(), 0);
        // Expected subjects for each filter. Tomorrow's resubmission appears under pnfAlle alone.
        // The last entry goes back to pnfOffene, so the window ends with the filter it was opened
        // with.
        const std::pair<TPrNotizFilter, QStringList> filter[] = {
            {pnfVorzulegende, {"heute fällig"}},
            {pnfErledigte, {"erledigt"}},
            {pnfAlle, {"erledigt", "heute fällig", "morgen fällig", "offen"}},
            {pnfOffene, {"heute fällig", "offen"}}};
        for (const auto& [fi, erwartet] : filter) {
            b->miFilter[fi]->trigger();
            EXPECT_EQ(b->Filter(), fi);
            EXPECT_TRUE(b->miFilter[fi]->isChecked());
            EXPECT_EQ(betreffe(b), erwartet) << int(fi);
        }
        // a second "&Notizen..." brings the same window to the front
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miPrNotizen"));
        EXPECT_EQ(uebersichten(main).size(), 1);
        listeSchliessen(b);
        // a blinking indicator, for the next window
        CreateProgIni(TfmMainShared::ShellIniName())->WriteString(QStringLiteral("Common"), QStringLiteral("Notizanzeige"), QStringLiteral("b"));
    });
    ASSERT_EQ(rc, 0);
    wiederAnmeldenErwarten();
    rc = starten([&](TfmMainFibu& main) {
        const QList<TfmPrNotizB*> offen = uebersichten(main);
        // The first start found nothing due and opened no overview. Now the note for today exists,
        // so the program opens the overview by itself, filtered to what is due and not to the open
        // notes that the menu entry shows.
        ASSERT_EQ(offen.size(), 1) << "a resubmission due today opens its overview at start";
        EXPECT_EQ(offen.first()->Filter(), pnfVorzulegende);
        EXPECT_TRUE(offen.first()->miFilter[pnfVorzulegende]->isChecked());
        EXPECT_EQ(betreffe(offen.first()), QStringList {"heute fällig"});
        listeSchliessen(offen.first());

        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_TRUE(f->tmNotiz->isActive()) << "\"b\" blinks";
        EXPECT_EQ(f->tmNotiz->interval(), 300);
        f->close();
        QApplication::processEvents();
        // The window is closed before the value is changed and opened again afterwards, as an open
        // window would keep the mode it began with. The notes are unchanged, so the hidden
        // indicator is due to the setting and not to missing notes.
        CreateProgIni(TfmMainShared::ShellIniName())->WriteString(QStringLiteral("Common"), QStringLiteral("Notizanzeige"), QStringLiteral("n"));
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_EQ(f->lvData->topLevelItemCount(), 1);
        EXPECT_FALSE(f->pnNotiz->isVisible()) << "\"n\" never shows the indicator";
        EXPECT_FALSE(f->lbNotizMehr->isVisible());
        f->close();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The hotline desk: a number typed into the main window's telephone search names the caller in
// the window (nothing written); a call the telephony reports through the shell's call display
// comes to the window instead of the call window and goes into the customer's call list once;
// an outgoing call does neither; "Pause"/"Rollen" and the headset keys run the configured
// telephone command, the "..." buttons dial the customer's numbers with it.
TEST_P(EigeneKunden, TheHotlineDeskShowsTheCallerKeepsTheCallListAndDials)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    QList<QStringList> gestartet;
    // The function that starts the telephone command is replaced by one that writes down program
    // and arguments. Nothing is started, and a true is returned as for a successful start. The old
    // function is kept so that the guard can put it back.
    const auto starterVorher = TelProgrammStarten();
    TelProgrammStarten() = [&gestartet](const QString& programm, const QStringList& argumente) {
        gestartet << (QStringList {programm} + argumente);
        return true;
    };
    // The replacement refers to the local list gestartet, so it must not remain installed after
    // the test. The guard was declared after the list and therefore runs before the list is
    // destroyed. It also removes the telephone settings written below.
    const auto zurueck = qScopeGuard([&] {
        TelProgrammStarten() = starterVorher;
        TRegistry reg(HKEY_CURRENT_USER);
        reg.DeleteKey(QStringLiteral("\\Software\\Veltara\\Fibu"));
    });
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Veltara\\Fibu\\"), true));
        // The telephone settings have to stand before the program starts, since the buttons for
        // accepting and ending are already expected to be enabled when the window opens.
        reg.WriteBool(QStringLiteral("UseTel"), true);
        reg.WriteString(QStringLiteral("UseTelCommand"), QStringLiteral("/usr/bin/softphone"));
    }
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        const int32_t huberAdr = adresseVon(huber);
        // the numbers as the address detail stores them
        {
            TBaseAdresse a;
            a.GetPB()->SetStatusFilter({4});
            a.SetKeyID(huberAdr);
            a.GetPB()->Get(5);
            ASSERT_EQ(a.GetPB()->status(), 0);
            // The numbers are set in the record directly and with blanks, the way the address form
            // keeps them. The search below is typed with the same blanks, while dialling is
            // expected to leave them out.
            a.STelefon_1(QStringLiteral("0512 345678"));
            a.SFax(QStringLiteral("0512 345679"));
            a.GetPB()->Update();
            ASSERT_EQ(a.GetPB()->status(), 0);
            // Huber's contact person, whom the new administration record takes
            BeginTransaction();
            // Only the mobile number is filled in. The two dial buttons of the contact person are
            // later pressed one after the other, and just one of them may start the command.
            TAnsprechpartner ap;
            ap.ReInit();
            ap.fAdresse_ID = huberAdr;
            ap.SNachname(QStringLiteral("Kern"));
            ap.STelefon_mobil(QStringLiteral("0664 1234567"));
            ap.GetPB()->Insert();
            EndTransaction();
        }
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->sbAbheben->isEnabled()) << "the tel: protocol accepts through its command";
        EXPECT_TRUE(f->sbAuflegen->isEnabled());
        // Huber gets an administration record (OK stores it and empties the window)
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        tippe(QStringLiteral("Hotline"), false);
        taste(Qt::Key_F12);
        ASSERT_TRUE(hatEV(huberAdr));
        // Reads the record anew on each call, so the result is what is stored and not what the
        // window shows. The lambda copies the address ID and needs no reference to the test's
        // variables.
        const auto anrufliste = [huberAdr] {
            TEigenverwaltung ev;
            EXPECT_TRUE(ev.LesenFuerKunde(huberAdr));
            return EVText(ev.LAnrufliste());
        };

        // the telephone search: the caller is named, the window stays empty, nothing is written
        EXPECT_FALSE(main.pnPhoneNbr->isHidden()) << "the in-house mode has the telephone search";
        // a click on the bar below the fiscal year opens the menu tree with the search
        if (!main.pnMenuTree->isVisible())
            main.BalkenGeklickt(10000);
        ASSERT_TRUE(main.edTelefonLookup->isVisible());
        setzeFokus(main.edTelefonLookup);
        // Typed without leaving the field: the caller is named while the user types. An exact hit
        // is shown in green, and the customer field, the focus and the stored call list stay as
        // they are.
        tippe(QStringLiteral("0512 345678"), false);
        EXPECT_EQ(f->lbKundenInfo->text(), huber + QStringLiteral(" Huber KG"));
        EXPECT_TRUE(f->lbKundenInfo->styleSheet().contains(QStringLiteral("green"))) << "an exact hit";
        EXPECT_EQ(f->lbNeueNummer->text(), QStringLiteral(" "));
        EXPECT_TRUE(f->edKunde->text().isEmpty());
        EXPECT_EQ(fokus(), main.edTelefonLookup) << "the search keeps the focus";
        EXPECT_TRUE(anrufliste().isEmpty());
        EXPECT_EQ(FWaehlen::Fenster(), nullptr) << "no call window beside the administration";
        // a double click on the caller shows the customer
        QTest::mouseDClick(f->lbKundenInfo, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Huber KG"));
        EXPECT_EQ(f->lbFax->text(), QStringLiteral("0512 345679"));

        // a call the telephony reports, as the shell's call display hands it on
        struct TAnruf : TRLTapiCall {
            int status = 1;
            int CallState() const override { return status; }
            bool Active() const override { return status != 0; }
            void Drop() override { status = 0; }
        } anruf;
        // Reports a call in the same way as the shell's call display does. The expected null
        // pointer means that no call window was opened, because the administration window took the
        // call.
        const auto melden = [&](const QString& nummer, const QString& anzeige, bool ausgehend) {
            TTAPINummer n;
            n.SetNummer(nummer);
            n.SetAnzeigename(anzeige);
            EXPECT_EQ(FWaehlen::AnrufAnzeigen(&main, n, &anruf, ausgehend), nullptr);
        };
        melden(QStringLiteral("0512 345678"), QString(), false);
        const QString login = FibuInfo->SBenutzer()->LAnmeldename().trimmed();
        // An entry of the call list has three lines: the login name, an indented time and the
        // indented number. The record separates them with carriage return and line feed, the edit
        // gives plain line feeds, so each side is split at its own line end before comparing.
        QStringList zeilen = anrufliste().split(QStringLiteral("\r\n"));
        ASSERT_EQ(zeilen.size(), 3) << anrufliste().toStdString();
        EXPECT_EQ(zeilen[0], login);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^   \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(zeilen[1]).hasMatch())
            << zeilen[1].toStdString();
        EXPECT_EQ(zeilen[2], QStringLiteral("   0512 345678"));
        EXPECT_EQ(f->meAnrufliste->toPlainText().split(u'\n'), zeilen) << "the shown customer's call list follows";
        EXPECT_EQ(f->Call(), &anruf) << "bound to the call";
        EXPECT_EQ(FWaehlen::Fenster(), nullptr);
        // the same caller again: once in the list
        melden(QStringLiteral("0512 345678"), QString(), false);
        // Still three lines and not six: a repeated call of the same number is not entered again.
        EXPECT_EQ(anrufliste().split(QStringLiteral("\r\n")).size(), 3);
        // an outgoing call to Maier (named by the display's "*" account number) loads nothing
        melden(QStringLiteral("0316 1"), QStringLiteral("Maier *") + maier, true);
        EXPECT_EQ(f->lbKundenInfo->text(), maier + QStringLiteral(" Maier GmbH"));
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(anrufliste().split(QStringLiteral("\r\n")).size(), 3);

        // the call's state: "Rollen" off while it rings on hold (14), the binding ends at 0
        anruf.status = 14;
        anruf.OnStateChange();
        EXPECT_FALSE(f->sbAuflegen->isEnabled());
        anruf.status = 0;
        anruf.OnStateChange();
        // At 0 the window lets go of the call and also clears the handler it had set. A handler
        // left behind would point into the window after it is closed.
        EXPECT_EQ(f->Call(), nullptr);
        EXPECT_FALSE(anruf.OnStateChange);
        // The button went off with state 14 and the end of the call did not switch it on again, so
        // the test does it before clicking it.
        f->sbAuflegen->setEnabled(true);

        // accept and end: buttons and the headset keys, through the configured command
        QTest::mouseClick(f->sbAbheben, Qt::LeftButton);
        QTest::mouseClick(f->sbAuflegen, Qt::LeftButton);
        // Alt+T anywhere in the window goes to the free text
        setzeFokus(f->meAnrufliste);
        taste(Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), f->meText);
        setzeFokus(f->meText);
        // The headset sends these two keys. They have to work from within the free text as well,
        // which is why the focus is put there before they are pressed.
        taste(Qt::Key_Pause);
        taste(Qt::Key_ScrollLock);
        const auto gestartetText = [&gestartet] {
            QStringList t;
            for (const QStringList& g : gestartet)
                t << g.join(u' ');
            return t.join(QStringLiteral(" | ")).toStdString();
        };
        // Accepting and ending by button and then by key give the same pair of commands twice, in
        // the order of the steps. An extra entry here would mean that a key was handled twice.
        EXPECT_EQ(gestartet, (QList<QStringList> {{"/usr/bin/softphone", "-TAKE="}, {"/usr/bin/softphone", "-DROP="},
                                                  {"/usr/bin/softphone", "-TAKE="}, {"/usr/bin/softphone", "-DROP="}}))
            << gestartetText();
        // "..." beside telephone 1 and fax dial the shown customer's numbers
        gestartet.clear();
        QTest::mouseClick(f->nbTelefon1, Qt::LeftButton);
        QTest::mouseClick(f->nbFax, Qt::LeftButton);
        QTest::mouseClick(f->nbTelefon2, Qt::LeftButton);
        // Three buttons were clicked but the customer has no second telephone number, so two
        // starts are expected.
        ASSERT_EQ(gestartet.size(), 2) << "an empty number dials nothing: " << gestartetText();
        EXPECT_EQ(gestartet[0].first(), QStringLiteral("/usr/bin/softphone"));
        // Only the end of the argument is compared. The number is passed on without its blanks,
        // and what the program puts before the digits depends on its dialling settings.
        EXPECT_TRUE(gestartet[0].last().endsWith(QStringLiteral("512345678"))) << gestartet[0].join(u' ').toStdString();
        EXPECT_TRUE(gestartet[1].last().endsWith(QStringLiteral("512345679"))) << gestartet[1].join(u' ').toStdString();
        // the contact person's "..." dial its numbers; an empty one dials nothing
        gestartet.clear();
        ASSERT_EQ(f->lbApName->text(), QStringLiteral("Kern"));
        QTest::mouseClick(f->nbApTelefon, Qt::LeftButton);
        QTest::mouseClick(f->nbApMobil, Qt::LeftButton);
        ASSERT_EQ(gestartet.size(), 1) << gestartetText();
        EXPECT_TRUE(gestartet[0].last().endsWith(QStringLiteral("6641234567"))) << gestartet[0].join(u' ').toStdString();
        taste(Qt::Key_Escape);
        f->close();
        QApplication::processEvents();
        // without the window the call window takes the calls again
        TTAPINummer n;
        n.SetNummer(QStringLiteral("0512 345678"));
        // With the administration closed nobody takes the call, and the call display opens its own
        // window. That is the counterpart to the null pointer that melden expects.
        EXPECT_NE(FWaehlen::AnrufAnzeigen(&main, n, &anruf, false), nullptr);
        if (FWaehlen::Fenster())
            FWaehlen::Fenster()->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A telephony automation server of the test's own on the private bus: it answers the properties
// it was given, keeps every call it got and reports a new number when told. It lives in a thread
// of its own, since the desk waits for its answers in the window's thread.
class TelefonServerAttrappe : public QDBusVirtualObject {
public:
    // Opens a connection of its own to the given bus under a fixed name, so only one such object
    // can use that name at a time. The object is then moved into the thread, where the bus calls
    // are answered while the window's thread waits for them.
    explicit TelefonServerAttrappe(const QString& adresse)
        : fBus(QDBusConnection::connectToBus(adresse, QStringLiteral("xphone-attrappe")))
    {
        fThread.start();
        moveToThread(&fThread);
    }
    ~TelefonServerAttrappe() override
    {
        // The names are given back first, so no further call arrives. Then the thread is ended and
        // waited for, as a QThread must not be destroyed while it runs. The connection is closed
        // last, because Beenden still needs it.
        Beenden();
        fThread.quit();
        fThread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("xphone-attrappe"));
    }
    bool Starten()
    {
        // The object is registered before the service name. A client that sees the name on the bus
        // can then call the object at once; the other way round there would be a moment without an
        // answer. Each step is done only if the one before succeeded.
        return fBus.isConnected() && fBus.registerVirtualObject(TRLTapiXPhone::Pfad, this)
               && fBus.registerService(TRLTapiXPhone::Dienst);
    }
    void Beenden()
    {
        // Called by the test to show a server that is not running, and again by the destructor.
        // The second call finds nothing registered and changes nothing.
        if (fBus.isConnected()) {
            fBus.unregisterService(TRLTapiXPhone::Dienst);
            fBus.unregisterObject(TRLTapiXPhone::Pfad);
        }
    }
    // The call as the server sees it, then its new-number event.
    void Melden(const QString& refNumber, const QString& ziel, int exact, int incomming, int connected)
    {
        {
            // The values are complete before the signal goes out, because the signal itself
            // carries none: the desk reads the properties in answer to it. The lock ends with the
            // block, so it is not held while sending and an immediate read in the other thread can
            // proceed.
            QMutexLocker l(&fSperre);
            fWerte = {{QStringLiteral("RefNumber"), refNumber},
                      {QStringLiteral("DestinationAddress"), ziel},
                      {QStringLiteral("ExactHit"), exact},
                      {QStringLiteral("Incomming"), incomming},
                      {QStringLiteral("Connected"), connected}};
        }
        fBus.send(QDBusMessage::createSignal(TRLTapiXPhone::Pfad, TRLTapiXPhone::Schnittstelle, QStringLiteral("NewNumber")));
    }
    QStringList Rufe()
    {
        // Returns a copy made under the lock. The test thread can compare it at leisure while the
        // server thread goes on adding calls.
        QMutexLocker l(&fSperre);
        return fRufe;
    }
    void RufeLeeren()
    {
        QMutexLocker l(&fSperre);
        fRufe.clear();
    }
    int Lesungen()
    {
        // The number of complete reads so far. Tests note it before a report and wait until it
        // grows, which tells them that the desk has fetched the values.
        QMutexLocker l(&fSperre);
        return fLesungen;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        // Runs in the server's thread, and the lock covers the whole method since every branch
        // that answers touches the shared values or the lists.
        QMutexLocker l(&fSperre);
        if (m.interface() == QLatin1String("org.freedesktop.DBus.Properties") && m.member() == QLatin1String("GetAll")) {
            // A read of the properties is counted but not entered in the list of calls. The
            // expected call lists thus contain what the desk did, not how often it looked.
            ++fLesungen;
            c.send(m.createReply(QVariant::fromValue(fWerte)));
            return true;
        }
        if (m.interface() == QLatin1String("org.freedesktop.DBus.Properties") && m.member() == QLatin1String("Set")
            && m.arguments().size() == 3) {
            // The third argument of a property change is a variant inside a D-Bus variant and has
            // to be unwrapped twice before it can be read as text. The call is noted as
            // "name=value", e.g. the address to dial followed by the plain method name "Dial".
            const QString wert = m.arguments()[2].value<QDBusVariant>().variant().toString();
            fWerte.insert(m.arguments()[1].toString(), wert);
            fRufe << m.arguments()[1].toString() + u'=' + wert;
            c.send(m.createReply());
            return true;
        }
        if (m.interface() == TRLTapiXPhone::Schnittstelle) {
            fRufe << m.member();
            c.send(m.createReply());
            return true;
        }
        // False tells Qt that the message was not handled, and Qt then answers the caller with an
        // error. Without that answer a caller would wait until its time-out.
        return false;
    }

private:
    QThread fThread;
    QDBusConnection fBus;
    // Guards the values, the calls and the read counter, which the test's thread and the server's
    // thread both use.
    QMutex fSperre;
    QVariantMap fWerte;
    QStringList fRufe;
    int fLesungen = 0;
};

// The hotline desk with the telephony automation server: "Telefon" switches it on and keeps the
// choice in the user's settings; an exact incoming call of a customer shows and loads the caller
// and writes its call list once; an uncertain caller is marked, its number on the clipboard; the
// buttons, the headset keys and the dial buttons reach the server; switched off it is left alone,
// and a server that is not running leaves the desk without it and without a message.
TEST_P(EigeneKunden, TheTelephonyServerOnTheSessionBusShowsTheCallerAndKeepsTheCallList)
{
    // Without a bus of its own the test would have to use the one of the logged-in user, so it is
    // skipped there and not failed.
    const QString adresse = shelltest::ProgrammBus().Address();
    if (adresse.isEmpty())
        GTEST_SKIP() << "no session bus of our own on this machine";
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    // the program's session bus for this test alone; the desk connects anew each time
    const QByteArray busVorher = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The address of the session bus is taken from the environment, and the desk makes a new
    // connection each time it starts the server. Setting the variable before the program start is
    // thus enough to lead it to the test's bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", adresse.toLocal8Bit());
    const QString modusVorher = EigenverwaltungActiv;
    // Puts back what outlives the start: the environment, two globals and the user's choice in the
    // settings. The key is opened without creating it, so a test that failed early leaves no empty
    // key behind.
    const auto zurueck = qScopeGuard([&] {
        qputenv("DBUS_SESSION_BUS_ADDRESS", busVorher);
        EigenverwaltungActiv = modusVorher;
        EVUseTapi = false;
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey(QStringLiteral("\\Software\\Veltara\\EV"), false))
            reg.DeleteValue(QStringLiteral("UseRLTapi"));
    });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    // the installation's in-house administration is the hotline's own
    ASSERT_EQ(starten([](TfmMainFibu&) {
                  // This start does nothing but write the setting. The mode is determined while
                  // the program starts, so it takes effect in the next start, where the first
                  // assertion checks it. That next start needs a login announced of its own.
                  std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                  ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("EV_NEU"), QStringLiteral("Qxr"));
                  ini->UpdateFile();
              }),
              0);
    wiederAnmeldenErwarten();
    // The server exists before the program starts and lives longer than the start. It is
    // nevertheless not used at first, because the user's switch is still off.
    auto server = std::make_unique<TelefonServerAttrappe>(adresse);
    ASSERT_TRUE(server->Starten());
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_EQ(EigenverwaltungActiv, QStringLiteral("Qxr"));
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        const int32_t huberAdr = adresseVon(huber);
        {
            TBaseAdresse a;
            a.GetPB()->SetStatusFilter({4});
            a.SetKeyID(huberAdr);
            a.GetPB()->Get(5);
            ASSERT_EQ(a.GetPB()->status(), 0);
            a.STelefon_1(QStringLiteral("0512 345678"));
            a.GetPB()->Update();
            ASSERT_EQ(a.GetPB()->status(), 0);
        }
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        // off until the user switches it on: no server, nothing to accept or end
        EXPECT_TRUE(f->cbEVTelefon->isVisible());
        EXPECT_FALSE(f->cbEVTelefon->isChecked());
        // A running server is not enough: without the user's choice the window makes no
        // connection. The buttons are off too, as there is no telephone command set up in this
        // test that could take over.
        EXPECT_EQ(f->XPhone(), nullptr);
        EXPECT_FALSE(f->sbAuflegen->isEnabled());
        EXPECT_FALSE(f->sbAbheben->isEnabled());
        // Huber gets an administration record (OK stores it and empties the window)
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        tippe(QStringLiteral("Hotline"), false);
        taste(Qt::Key_F12);
        ASSERT_TRUE(hatEV(huberAdr));
        const auto anrufliste = [huberAdr] {
            TEigenverwaltung ev;
            EXPECT_TRUE(ev.LesenFuerKunde(huberAdr));
            return EVText(ev.LAnrufliste());
        };

        QTest::mouseClick(f->cbEVTelefon, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_NE(f->XPhone(), nullptr) << "\"Telefon\" starts the server";
        EXPECT_TRUE(f->sbAuflegen->isEnabled());
        EXPECT_TRUE(f->sbAbheben->isEnabled());
        {
            TRegistry reg(HKEY_CURRENT_USER);
            ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\EV")));
            // The choice is written at the click and not when the window closes, so it can be read
            // while the window is still open.
            EXPECT_TRUE(reg.ReadBool(QStringLiteral("UseRLTapi")));
        }
        // waits for the desk to have read the server's report
        const auto gemeldet = [&](int lesungenVorher) {
            for (int i = 0; i < 200 && server->Lesungen() == lesungenVorher; ++i)
                QTest::qWait(20);
            QApplication::processEvents();
            EXPECT_GT(server->Lesungen(), lesungenVorher) << "the desk did not read the report";
        };

        // Huber calls, the server knows him for sure: shown, loaded, written into the call list
        setzeFokus(f->edKunde);
        int lesungen = server->Lesungen();
        // The arguments are the customer's account number, the calling number, and the flags for
        // exact, incoming and connected. Here all three flags are set, the case in which the
        // caller is shown, loaded and entered in the call list.
        server->Melden(huber, QStringLiteral("+43 (0512) 345678"), 1, 1, 1);
        gemeldet(lesungen);
        EXPECT_EQ(f->lbKundenInfo->text(), huber + QStringLiteral(" Huber KG"));
        EXPECT_TRUE(f->lbKundenInfo->styleSheet().contains(QStringLiteral("green")));
        EXPECT_EQ(f->lbNeueNummer->text(), QStringLiteral(" "));
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Huber KG"));
        const QString login = FibuInfo->SBenutzer()->LAnmeldename().trimmed();
        QStringList zeilen = anrufliste().split(QStringLiteral("\r\n"));
        ASSERT_EQ(zeilen.size(), 3) << anrufliste().toStdString();
        EXPECT_EQ(zeilen[0], login);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^   \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(zeilen[1]).hasMatch())
            << zeilen[1].toStdString();
        EXPECT_EQ(zeilen[2], QStringLiteral("   +43 (0512) 345678"));
        EXPECT_EQ(f->meAnrufliste->toPlainText().split(u'\n'), zeilen) << "the shown call list follows";
        // the same caller again: once in the list
        lesungen = server->Lesungen();
        server->Melden(huber, QStringLiteral("+43 (0512) 345678"), 1, 1, 1);
        gemeldet(lesungen);
        // The server reports the same call a second time, as it may do while a call goes on. The
        // list keeps its three lines.
        EXPECT_EQ(anrufliste().split(QStringLiteral("\r\n")).size(), 3);

        // an uncertain caller: marked, its number shown and on the clipboard, nothing loaded or written
        QGuiApplication::clipboard()->clear();
        setzeFokus(f->edKunde);
        lesungen = server->Lesungen();
        // The same kind of report with the exact flag at 0. The name is marked as probable and
        // red, and even though the customer field has the focus, Huber stays loaded and Maier gets
        // no administration record.
        server->Melden(maier, QStringLiteral("0316 1"), 0, 1, 1);
        gemeldet(lesungen);
        EXPECT_EQ(f->lbKundenInfo->text(), QStringLiteral("Wahrscheinlich: ") + maier + QStringLiteral(" Maier GmbH"));
        EXPECT_TRUE(f->lbKundenInfo->styleSheet().contains(QStringLiteral("red")));
        EXPECT_EQ(f->lbNeueNummer->text(), QStringLiteral("0316 1"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0316 1"));
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_FALSE(hatEV(adresseVon(maier)));
        // a number the server found no customer for, the focus elsewhere: the number alone
        setzeFokus(f->meText);
        lesungen = server->Lesungen();
        // The server is sure of its reference, but no customer has this account number. The
        // reference is then shown as it came, and the number goes to the clipboard for the user to
        // look up.
        server->Melden(QStringLiteral("99999"), QStringLiteral("0043 1 999"), 1, 1, 1);
        gemeldet(lesungen);
        EXPECT_EQ(f->lbKundenInfo->text(), QStringLiteral("99999"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0043 1 999"));
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(anrufliste().split(QStringLiteral("\r\n")).size(), 3);

        // accept and end: the buttons and the headset keys; "..." dials through the server
        server->RufeLeeren();
        QTest::mouseClick(f->sbAbheben, Qt::LeftButton);
        QTest::mouseClick(f->sbAuflegen, Qt::LeftButton);
        setzeFokus(f->meText);
        taste(Qt::Key_Pause);
        taste(Qt::Key_ScrollLock);
        QTest::mouseClick(f->nbTelefon1, Qt::LeftButton);
        // Two pairs come from the buttons and the two keys. For dialling, the address is set first
        // and the call started after it, since the method takes no number itself. The number goes
        // over as stored, blanks included.
        EXPECT_EQ(server->Rufe(), (QStringList {QStringLiteral("DoAccept"), QStringLiteral("DoHangUp"), QStringLiteral("DoAccept"),
                                                QStringLiteral("DoHangUp"), QStringLiteral("DestinationAddress=0512 345678"),
                                                QStringLiteral("Dial")}))
            << server->Rufe().join(u',').toStdString();

        // switched off: the server is left alone and its reports change nothing
        QTest::mouseClick(f->cbEVTelefon, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(f->XPhone(), nullptr);
        EXPECT_FALSE(f->sbAuflegen->isEnabled());
        EXPECT_FALSE(f->sbAbheben->isEnabled());
        {
            TRegistry reg(HKEY_CURRENT_USER);
            ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\EV")));
            EXPECT_FALSE(reg.ReadBool(QStringLiteral("UseRLTapi")));
        }
        lesungen = server->Lesungen();
        // This report would load nothing but would at least change the shown name, so the
        // unchanged "99999" shows that it was not heard. That something does not happen can only
        // be waited for, hence the fixed 200 milliseconds.
        server->Melden(maier, QStringLiteral("0316 1"), 1, 1, 1);
        QTest::qWait(200);
        EXPECT_EQ(server->Lesungen(), lesungen);
        EXPECT_EQ(f->lbKundenInfo->text(), QStringLiteral("99999"));
        // on again and the window closed: the next window starts the server at once
        QTest::mouseClick(f->cbEVTelefon, Qt::LeftButton);
        verwaltungSchliessen(f);
        EVUseTapi = false;
        f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->cbEVTelefon->isChecked()) << "the choice comes from the user's settings";
        EXPECT_NE(f->XPhone(), nullptr);
        verwaltungSchliessen(f);
        // a server that is not running: no server, no message, nothing to end
        server->Beenden();
        f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        // The choice stays on although no server answers. The user's setting is not changed by a
        // server that happens to be off, so the desk connects again as soon as a later window
        // finds it.
        EXPECT_TRUE(f->cbEVTelefon->isChecked());
        EXPECT_EQ(f->XPhone(), nullptr);
        EXPECT_FALSE(f->sbAuflegen->isEnabled());
        verwaltungSchliessen(f);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The outward links of the shown customer: the ticket and information pages from the program
// ini open in the desktop's browser with the account number (a link that is no web address is
// refused); without the online module "Online", "Sync" and "Online LOG" are off; with it they
// call its functions, "Sync" renews the upload file from the module's result and starts the
// upload command, whose absence is said.
TEST_P(EigeneKunden, TheCustomersTicketAndOnlineLinksReachTheirPagesAndTheOnlineModule)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const int32_t huberAdr = adresseVon(huber);
        {
            std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
            // The place of "%s" is taken by the account number. More of the link follows behind
            // it, so the test would notice if the number were merely appended at the end.
            ini->WriteString(QStringLiteral("EV"), QStringLiteral("OTRSKundenLink"), QStringLiteral("https://tickets.example/kunde?nr=%s&x=1"));
            ini->WriteString(QStringLiteral("EV"), QStringLiteral("HTTPKundeninfo"), QStringLiteral("file:///etc/%s"));
            ini->UpdateFile();
        }
        // Takes the calls to the desktop and writes them down, so no browser opens. The guard
        // below is declared later and therefore puts the old launcher back before this object is
        // destroyed.
        qktest::RecordingDesktop desktop;
        TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
        const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->nbTicket->isEnabled()) << "only with a customer";
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "LOHN", "Lohnverrechnung", "4", "300,50"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("LOHN"), QStringLiteral("2.0.0.1"), QStringLiteral("1"), 1,
                                         QStringLiteral("300,50")));
        ASSERT_TRUE(f->nbTicket->isEnabled());
        QTest::mouseClick(f->nbTicket, Qt::LeftButton);
        // The number is filled into the middle of the link and the rest is unchanged. One call
        // with the opener and the link as separate arguments is expected.
        EXPECT_EQ(desktop.calls, (QList<QStringList> {{"xdg-open", "https://tickets.example/kunde?nr=" + huber + "&x=1"}}));
        ui.services.ExpectMessage(QStringLiteral("kein gültiger Link \"HTTPKundeninfo\""), mrOk);
        QTest::mouseClick(f->nbInfo, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The count stays at the one call of the ticket link, so the refused link was stopped
        // before the desktop was involved and not merely followed by a message.
        EXPECT_EQ(desktop.calls.size(), 1) << "a file link is not handed on";
        // without the online module
        EXPECT_FALSE(f->nbOnline->isEnabled());
        EXPECT_FALSE(f->nbSync->isEnabled());
        EXPECT_FALSE(f->miOnlineLog->isEnabled());
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);

        // the module registers its three functions
        QList<QPair<QString, QVariantList>> aufrufe;
        const QString zas = QDir(ProgExportOrdner).filePath(QStringLiteral("ZAS"));
        TCustomActionListEx modul;
        for (const char* name : {"ONKundeAnzeigen", "ONShowLog", "ONSyncOneKundeAndExport"}) {
            TCustomActionExItm* fn = modul.AddAction();
            fn->SetName(QString::fromLatin1(name));
            // Stands for the module's functions by name: each call is noted with its parameters.
            // The list is captured by reference, the name by value, since the loop variable is
            // gone when the function is called.
            fn->SetPublicFunction([&aufrufe, name](const QVariantList& p, QVariant&) {
                aufrufe.append({QString::fromLatin1(name), p});
                // Turned into a QByteArray so that the text is compared; comparing the two
                // pointers would not be reliable. For this function the third parameter names the
                // file to write, and two lines with the customer's number are put there as the
                // result of the module.
                if (QByteArray(name) == "ONSyncOneKundeAndExport") {
                    QFile u(p.value(2).toString());
                    if (u.open(QIODevice::WriteOnly))
                        u.write("neu1\tx\t" + p.value(1).toString().toLatin1() + "\r\nneu2\tx\t" + p.value(1).toString().toLatin1() + "\r\n");
                }
            });
        }
        // The customer is chosen again after the functions were registered, because the buttons
        // are switched when a customer is shown.
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_TRUE(f->nbOnline->isEnabled());
        QTest::mouseClick(f->nbOnline, Qt::LeftButton);
        ASSERT_EQ(aufrufe.size(), 1);
        EXPECT_EQ(aufrufe[0].first, QStringLiteral("ONKundeAnzeigen"));
        // The customer is passed by the ID of his address, as a 32-bit number. The synchronisation
        // below gets the account number in the same place, so the two calls must not be confused.
        EXPECT_EQ(aufrufe[0].second, (QVariantList {QStringLiteral("C"), QVariant(qint32(huberAdr))}));
        // "Online LOG" on the payroll programme (category 4): "XX"
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        f->miOnlineLog->trigger();
        ASSERT_EQ(aufrufe.size(), 2);
        EXPECT_EQ(aufrufe[1].second, (QVariantList {QStringLiteral("XX"), QVariant(qint32(huberAdr)), QString()}));

        // "Sync": the customer's old lines go, the others (a short one too) stay, the update follows
        QDir().mkpath(zas);
        // Four lines: two of this customer, one of another account and one without a third column.
        // The third column decides: the two own lines go, the foreign line and the short one stay,
        // although the short one cannot be assigned to anyone.
        const QByteArray alt = "alt1\tx\t" + huber.toLatin1() + "\r\nfremd\tx\t29999\r\nkurz\tx\r\nalt2\tx\t" + huber.toLatin1() + "\r\n";
        {
            QFile k(QDir(zas).filePath(QStringLiteral("KuCP.txt")));
            ASSERT_TRUE(k.open(QIODevice::WriteOnly));
            k.write(alt);
        }
        const QString befehl = QDir(ProgBasisOrdnerINST).filePath(QStringLiteral("ZAS-Tools/LIVE-upload-Kunden/ZAP to FTP.cmd"));
        // The upload command does not exist yet. The message comes after the file was renewed, as
        // the content checked below shows, so a missing command does not lose the update.
        ui.services.ExpectMessage(QStringLiteral("ZAP to FTP.cmd nicht gefunden!"), mrOk);
        QTest::mouseClick(f->nbSync, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(aufrufe.size(), 3);
        EXPECT_EQ(aufrufe[2].second,
                  (QVariantList {QStringLiteral("C"), huber, QDir(zas).filePath(QStringLiteral("Update.txt"))}));
        const auto inhalt = [](const QString& datei) {
            QFile d(datei);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray("(fehlt)");
        };
        // The kept lines come first in their old order, then the module's two new ones. The
        // content before the change is kept unchanged in the backup file.
        EXPECT_EQ(inhalt(QDir(zas).filePath(QStringLiteral("KuCP.txt"))),
                  "fremd\tx\t29999\r\nkurz\tx\r\nneu1\tx\t" + huber.toLatin1() + "\r\nneu2\tx\t" + huber.toLatin1() + "\r\n");
        EXPECT_EQ(inhalt(QDir(zas).filePath(QStringLiteral("KuCP.bak"))), alt);
        // with the upload command in place it is started in its folder
        QDir().mkpath(QFileInfo(befehl).absolutePath());
        {
            QFile b(befehl);
            ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        }
        desktop.calls.clear();
        // The result of the first round is removed, so that the second one has to produce it again
        // and cannot work with the old file.
        QFile::remove(QDir(zas).filePath(QStringLiteral("Update.txt")));
        QTest::mouseClick(f->nbSync, Qt::LeftButton);
        // A single argument, the path of the command itself. That the command is empty does not
        // matter, since the desktop object only records the call.
        EXPECT_EQ(desktop.calls, (QList<QStringList> {{befehl}}));
        EXPECT_EQ(aufrufe.size(), 4);
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Etikettendruck" (Ctrl+D): without a form of list 67 the two-line message and nothing printed;
// with one (the client's own, no body of its own: the program's label stands for it) the label
// of the shown customer into a PDF, each field as the records hold it, the balance of the
// customer's account rounded to whole euros after the month's invoices and payment.
TEST_P(EigeneKunden, TheCustomerLabelPrintsTheShownCustomersRecords)
{
    // The label is printed into a file and its text compared with values put together from the
    // records and the typed vouchers. The test first makes a customer in which every field of the
    // label has a value that can be recognised.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const int rc = monatImHaus([&](TfmMainFibu& main) {
        const QString haendler = partnerAnlegen(main, true, QStringLiteral("HAENDLER"), QStringLiteral("Händler & Söhne OG"));
        ASSERT_FALSE(haendler.isEmpty());
        const int32_t kundeAdr = adresseVon(kunde), haendlerAdr = adresseVon(haendler);
        // The customer's own billing, its second and third firm-name lines and a contact person,
        // stored as the address and contact forms store them.
        int32_t kontakt = 0;
        {
            // One transaction covers the customer, the address and the contact person, so that the
            // label is not tested on a half-made set of records.
            BeginTransaction();
            auto k = kundeLesen(kunde);
            // The customer is his own billing customer. The billing name on the label is then his
            // own name, which is why the text is later expected to contain it twice.
            k->fRechnung_Adresse_ID = kundeAdr;
            k->GetPB()->Update();
            TAdresse a;
            ASSERT_TRUE(LiesID(a, kundeAdr));
            a.SFirmenname_2(QStringLiteral("Zweite Zeile"));
            a.SFirmenname_3(QStringLiteral("Dritte Zeile"));
            a.STelefon_1(QStringLiteral("01 234567"));
            a.SE_Mail(QStringLiteral("office@huber.example"));
            a.GetPB()->Update();
            TAnsprechpartner ap;
            ap.ReInit();
            ap.fAdresse_ID = kundeAdr;
            ap.SVorname(QStringLiteral("Eva"));
            ap.SNachname(QStringLiteral("Berger"));
            ap.STelefon(QStringLiteral("01 234567-12"));
            ap.GetPB()->Insert();
            // The ID is taken after Insert. It is needed outside this block, where the
            // administration record is tied to the contact person.
            kontakt = ap.fID;
            EndTransaction();
        }
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, kunde));
        // the update medium "CDROM", stored with OK
        setzeFokus(f->edDiskettenFormat);
        taste(Qt::Key_Home);
        // Home and one Down select the second entry of the list, "CDROM", whatever was shown
        // before.
        taste(Qt::Key_Down);
        taste(Qt::Key_F12);
        ASSERT_TRUE(f->edKunde->text().isEmpty()) << "OK empties the window";
        {
            // the dealer and the contact person of the administration record
            TEigenverwaltung ev;
            // Dealer and contact person are written straight into the stored record while the
            // window is empty. The customer is chosen again below, so that the window reads these
            // values and does not overwrite them with older ones.
            ASSERT_TRUE(ev.LesenFuerKunde(kundeAdr)) << "OK stored the record";
            BeginTransaction();
            ev.fHaendler_Adresse_ID = haendlerAdr;
            ev.fAnsprechpartner_ID = kontakt;
            ev.GetPB()->Update();
            EndTransaction();
        }
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, kunde));

        const QString pdf = tmp.file(QStringLiteral("etikett.pdf"));
        // Sends the print to the file without a dialog. The hook behind it is a global, so the
        // guard clears it when the program start ends.
        nachPdf(pdf);
        const auto hookZurueck = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
        ui.services.ExpectMessage(QStringLiteral("Es wurd kein Qxr-Etikettendruck-Formular angelegt.\r\n"
                                                 "Die Produktkunden-Daten konnten nicht gedruckt werden."),
                                  mrOk);
        setzeFokus(f->meText);
        taste(Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "no message without a label form";
        // Besides the message it has to be certain that no empty or partial file was made, because
        // the same path is used for the real print afterwards.
        EXPECT_FALSE(QFileInfo::exists(pdf)) << "nothing is printed without a form";

        {
            TFormularKategorie kategorie {};
            // The category is asked from the program's own list of forms. If list 67 were not
            // registered, a form made with a guessed category would not be found and the test
            // would fail for the wrong reason.
            ASSERT_TRUE(ListenKategorie(67, kategorie)) << "the program registers list 67";
            BeginTransaction();
            // The form has a list number, a code and a name but no content. It is enough to make
            // the program print, and the layout then comes from the program.
            TBaseFormular form;
            form.ReInit();
            form.SKategorie_Nr(kategorie);
            form.fListen_ID = 67;
            form.fCode = 7;
            form.SVariante(QStringLiteral("Etikett"));
            form.SHerkunft_Nr(fhSpezifisch);
            form.GetPB()->Insert();
            EndTransaction();
        }
        aktiv(f);
        setzeFokus(f->meText);
        taste(Qt::Key_D, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_TRUE(QFileInfo::exists(pdf)) << "the label was not printed";
        const QString text = qktest::PdfText(pdf);
        ohneFehler(text, "label");

        // the values apart from the program: the records as stored, the balance from the vouchers
        TAdresse a, h;
        ASSERT_TRUE(LiesID(a, kundeAdr));
        ASSERT_TRUE(LiesID(h, haendlerAdr));
        Currency saldo;
        // The balance is worked out from the vouchers that were typed, independently of the
        // account record. Those with "K" on the debit side are the customer's invoices. The
        // amounts are written with a decimal comma and have to be changed to a point before they
        // can be read.
        for (const TBeleg& b : m().belege)
            if (QByteArray(b.soll) == "K")
                saldo = saldo + Currency::FromString(QString::fromLatin1(b.brutto).replace(u',', u'.'));
        // the first invoice is paid in full with its discount
        saldo = saldo - Currency::FromString(QString::fromLatin1(m().belege[0].brutto).replace(u',', u'.'));
        // Raw holds the amount in ten-thousandths, so adding 5000 and dividing by 10000 rounds to
        // whole units. For 110,06 and 100,01 the sum is 210,07 or 2100700; with 5000 added it is
        // 2105700, and the division gives 210. This suits a balance that is not negative, as here.
        const int64_t ganz = (saldo.Raw() + 5000) / 10000;
        const QStringList erwartet = {kunde,
                                      a.LMatchcode().trimmed(),
                                      QStringLiteral("Huber KG"),
                                      QStringLiteral("Zweite Zeile"),
                                      QStringLiteral("Dritte Zeile"),
                                      QStringLiteral("Hauptstraße 1"),
                                      a.LOrt().trimmed(),
                                      QStringLiteral("01 234567"),
                                      QStringLiteral("office@huber.example"),
                                      QStringLiteral("Eva Berger"),
                                      haendler,
                                      QStringLiteral("Händler & Söhne OG"),
                                      QStringLiteral("CDROM"),
                                      QString::number(ganz)};
        for (const QString& w : erwartet)
            EXPECT_TRUE(text.contains(w)) << w.toStdString() << " missing in:\n" << text.toStdString();
        // the customer bills itself: its firm name once as the name, once as the billing name
        EXPECT_EQ(text.count(QStringLiteral("Huber KG")), 2) << text.toStdString();
        // "Name3" is the second line and "Name2" the third: the second line prints first
        EXPECT_LT(text.indexOf(QStringLiteral("Zweite Zeile")), text.indexOf(QStringLiteral("Dritte Zeile")));
        EXPECT_EQ(ganz, 210) << "the month leaves 110,06 and 100,01 open";
        // The object that supplies the label's fields is reachable through a global while the
        // print runs. If it stayed, a later print would take the data of this customer.
        EXPECT_EQ(TKundenEtiketten::Aktuell(), nullptr) << "the label object lives only for the print";
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The dunning state of the status panel: the highest level of the items free to dun, a block
// other than the general one while it holds, an ended block counting its level, and the items of
// another billing customer marked "RechAdr: ". The month leaves two invoices of the customer open.
TEST_P(EigeneKunden, TheStatusPanelShowsTheDunningStateOfTheCustomerAndItsBillingCustomer)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const int rc = monatImHaus([&](TfmMainFibu& main) {
        const QString haendler = partnerAnlegen(main, true, QStringLiteral("HAENDLER"), QStringLiteral("Händler OG"));
        ASSERT_FALSE(haendler.isEmpty());
        auto k = kundeLesen(kunde);
        const int32_t konto = k->LKonto()->fID;
        // the customer's open items by date, read apart from the panel
        std::vector<int32_t> offen;
        {
            TBaseOPHeader o;
            o.GetPB()->SetStatusFilter({4});
            o.SetKeyRKonto(konto);
            // Reads on while the records belong to this account; the key continues with the items
            // of the next one. Paid items are skipped, since the dunning state looks at what is
            // still open.
            for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == konto; o.GetPB()->Next())
                if (!o.fBezahlt)
                    offen.push_back(o.fID);
        }
        ASSERT_EQ(offen.size(), 2u) << "the month leaves the 10 % and 13 % invoices open";
        const TDateTime gestern = TDateTime::FromDate(QDate::currentDate().addDays(-1));
        const TDateTime morgen = TDateTime::FromDate(QDate::currentDate().addDays(1));
        // Gives one item its dunning level, its block and the end of the block. Every call writes
        // all three, so nothing of an earlier case is left in the item. The record is read again
        // each time and stored in a transaction of its own.
        const auto posten = [](int32_t id, int stufe, TMahnsperre sperre, TDateTime bis) {
            BeginTransaction();
            TBaseOPHeader o;
            ASSERT_TRUE(LiesID(o, id));
            o.fMahnstufe = int16_t(stufe);
            o.SMahnsperre_Nr(sperre);
            o.SMahnsperreBis(bis);
            o.GetPB()->Update();
            EndTransaction();
        };
        // A date without a value means that a block has no end.
        const TDateTime leer(NullDateTime);
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        // The panel is worked out when a customer is read. The shown one is therefore discarded
        // first and chosen again; otherwise the text would still be that of the records before the
        // change. The check for an empty field covers the first call, when nothing is shown yet.
        const auto panel = [&](const QString& ktonr) {
            if (!f->edKunde->text().isEmpty()) {
                setzeFokus(f->meText);
                taste(Qt::Key_Escape);
            }
            kundeWaehlen(f, ktonr);
            return f->pnKeineWartung->text();
        };
        struct TFall {
            const char* was;
            int stufe1;
            TMahnsperre sperre1;
            int stufe2;
            TMahnsperre sperre2;
            int bis2; // 0 empty, -1 yesterday, 1 tomorrow
            const char* erwartet;
        };
        // The first item has level 2 and no block from the second case on, the second item varies.
        // A lawyer's block that holds replaces the level in the text. Once ended, its level 3
        // counts and is higher than 2. The general block takes its item out altogether, so its
        // level 4 is not shown and the 2 of the other item remains.
        const TFall faelle[] = {
            {"nothing dunned", 0, msKeineSperre, 0, msKeineSperre, 0, "kein Programm"},
            {"the highest level", 2, msKeineSperre, 1, msKeineSperre, 0, "kein Programm, Mahnstufe 2"},
            {"a lawyer's block without end", 2, msKeineSperre, 3, msRechtsanwalt, 0, "kein Programm, Mahnsperre"},
            {"a lawyer's block not ended yet", 2, msKeineSperre, 3, msRechtsanwalt, 1, "kein Programm, Mahnsperre"},
            {"an ended block counts its level", 2, msKeineSperre, 3, msRechtsanwalt, -1, "kein Programm, Mahnstufe 3"},
            {"the general block contributes nothing", 2, msKeineSperre, 4, msAllgSperre, 0, "kein Programm, Mahnstufe 2"},
        };
        for (const TFall& c : faelle) {
            ASSERT_NO_FATAL_FAILURE(posten(offen[0], c.stufe1, c.sperre1, leer));
            // bis2 is turned into a date here: 0 gives no end, a negative value yesterday, a
            // positive one tomorrow. Dates relative to today keep the cases valid whenever the
            // test runs.
            ASSERT_NO_FATAL_FAILURE(posten(offen[1], c.stufe2, c.sperre2, c.bis2 == 0 ? leer : c.bis2 < 0 ? gestern : morgen));
            EXPECT_EQ(panel(kunde), QString::fromUtf8(c.erwartet)) << c.was;
        }
        // The tooltip shows the same reasons as the panel, one per line. The values are still
        // those of the last case.
        EXPECT_EQ(f->pnKeineWartung->toolTip(), QStringLiteral("kein Programm\nMahnstufe 2"));
        EXPECT_EQ(f->pnKeineWartung->styleSheet(), QStringLiteral("color: red"));
        // the dealer bills to the customer: the customer's items count for it with the prefix
        {
            BeginTransaction();
            auto h = kundeLesen(haendler);
            h->fRechnung_Adresse_ID = k->fAdresse_ID;
            h->GetPB()->Update();
            EndTransaction();
        }
        EXPECT_EQ(panel(haendler), QStringLiteral("kein Programm, RechAdr: Mahnstufe 2"));
        // Any block other than the general one counts as such, and the text for the billing
        // customer changes in the same way as for the customer himself, just with the prefix.
        ASSERT_NO_FATAL_FAILURE(posten(offen[1], 1, msInkassobuero, leer));
        EXPECT_EQ(panel(haendler), QStringLiteral("kein Programm, RechAdr: Mahnsperre"));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A programme note linked to the issue tracker (a loopback web server): "in Mantis eintragen"
// stores the note, logs in with the user's login and the stored password (a clear one of earlier
// versions is taken into the credential store), reports the entry with the note's subject, its
// programme and text and the customer's number, assigns it and keeps its number; "..." opens its
// page; the note done with OK closes the entry after the question, and is stored done.
TEST_P(EigeneKunden, ANoteEntersTheIssueTrackerAndClosesItsEntryWhenDone)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    // The page of an entry as the program reads it: the category in brackets in one cell and the
    // state in another, each after its comment. The question shown later is expected to contain
    // the two words "Programmierauftraege" and "zugewiesen" taken from here.
    const QByteArray seite = "<html><table>\r\n<tr><!-- Category --><td>[Programmierauftraege] Allgemein</td></tr>\r\n"
                             "<tr><!--Status--><td " + QByteArray(48, 'a') + ">zugewiesen</td></tr></table></html>";
    // Answers by the end of the address. Reporting an entry returns a page with a link whose
    // number the program has to pick out, viewing one returns the page above, and the other
    // requests get a plain confirmation. The requests are kept by the server and compared
    // afterwards.
    qktest::LoopbackHttpServer server([&seite](const qktest::HttpRequest& r) {
        if (r.target.endsWith("bug_report.php"))
            return qktest::HttpReply(200, "<a href=\"bug_view_page.php?bug_id=4711\">4711</a>", "text/html");
        if (r.target.contains("bug_view_page.php"))
            return qktest::HttpReply(200, seite, "text/html");
        return qktest::HttpReply(200, "ok", "text/html");
    });
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_NO_FATAL_FAILURE(mantisEinrichten(server.address(), QStringLiteral("geheim")));
        qktest::RecordingDesktop desktop;
        TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
        const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            tippe(QStringLiteral("Mahnlauf prüfen"));
            setzeFokus(n->meText);
            tippe(QStringLiteral("Stufe 2 fehlt"), false);
            // The button is pressed while the note is still new. The entry's number appears in the
            // note at once, and the dialog stays open, so the page can be opened and the note
            // stored with F12.
            QTest::mouseClick(n->nbMantis, Qt::LeftButton);
            EXPECT_EQ(n->edMantisBugID->text(), QStringLiteral("4711"));
            QTest::mouseClick(n->nbMantisBug, Qt::LeftButton);
            taste(Qt::Key_F12);
        });
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        setzeFokus(f->lvData);
        taste(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(desktop.calls, (QList<QStringList> {{"xdg-open", server.address() + "/mantis/bug_view_page.php?bug_id=4711"}}));

        const QList<qktest::HttpRequest> r = server.requests();
        // Login, report and assignment, in this order. The assignment needs the number that the
        // answer to the report contained.
        ASSERT_EQ(server.requestLines(), (QStringList {"POST /mantis/login.php", "POST /mantis/bug_report.php", "POST /mantis/bug_assign.php"}));
        const TSBenutzer* b = FibuInfo->SBenutzer();
        EXPECT_EQ(formFeld(r[0].body, "username"), b->LAnmeldename().trimmed().toLatin1());
        EXPECT_EQ(formFeld(r[0].body, "password"), "geheim");
        // The texts are sent in the ANSI character set and not in UTF-8, so the expected subject
        // with its "ü" is converted in the same way before comparing.
        EXPECT_EQ(formFeld(r[1].body, "summary"), StrToAnsi(QStringLiteral("Mahnlauf prüfen")));
        // The description is put together from the programme's name and version and the note's
        // text on a line of its own.
        EXPECT_EQ(formFeld(r[1].body, "description"), "Finanzbuchhaltung: 5.1.0.12\r\nStufe 2 fehlt");
        EXPECT_EQ(formFeld(r[1].body, "custom_field_1"), huber.toLatin1());
        EXPECT_EQ(formFeld(r[1].body, "project_id"), "16");
        EXPECT_TRUE(r[1].body.contains("Content-Type: plain/text; charset=iso-8859-1")) << r[1].body.toStdString();
        EXPECT_EQ(formFeld(r[2].body, "handler_id"), "6");
        EXPECT_EQ(formFeld(r[2].body, "bug_id"), "4711");
        {
            TRegistry reg(HKEY_CURRENT_USER);
            ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\EV\\Mantis")));
            const QString pw = reg.ReadString(QStringLiteral("pw"));
            // The password was written in the clear before the start. After its first use the
            // settings hold a reference in its place, while the login above shows that the
            // password itself was still sent correctly.
            EXPECT_TRUE(DTresor::IstVerweis(pw)) << "the password stays in the clear: " << pw.toStdString();
            EXPECT_FALSE(pw.contains(QStringLiteral("geheim")));
        }

        // done with OK: the entry of the programming tasks is closed after the question
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            EXPECT_EQ(n->edMantisBugID->text(), QStringLiteral("4711")) << "the number is stored with the note";
            setzeFokus(n->rbErledigt);
            taste(Qt::Key_Space);
            // Announced inside the handler, since the question appears when F12 stores the done
            // note. The words in brackets are category and state as read from the entry's page.
            // The answer is yes, so the closing requests follow.
            ui.services.ExpectMessage(QStringLiteral("Soll der Mantiseintrag (Programmierauftraege/zugewiesen) geschlossen werden?"), mrYes);
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        const QStringList zeilen = server.requestLines().mid(3);
        // The first three requests of the making of the entry are cut off. Closing takes five:
        // login, reading the page, a remark, resolving and closing. The page has to be read before
        // the question can be asked.
        EXPECT_EQ(zeilen, (QStringList {"POST /mantis/login.php", "GET /mantis/bug_view_page.php?bug_id=4711", "POST /mantis/bugnote_add.php",
                                        "POST /mantis/bug_resolve.php", "POST /mantis/bug_close.php"}));
        const QList<qktest::HttpRequest> r2 = server.requests();
        ASSERT_GE(r2.size(), 8);
        // Counted over all requests, 0 to 2 made the entry, 3 is the login, 4 the page, 5 the
        // remark, 6 the resolving and 7 the closing. Hence index 5 for the remark and 7 for the
        // closed number.
        EXPECT_EQ(formFeld(r2[5].body, "bugnote_text"), "In EV erledigt.\r\n\r\nLetzter Eintrag:\r\n\r\nStufe 2 fehlt");
        EXPECT_EQ(formFeld(r2[7].body, "bug_id"), "4711");
        TPrNotiz notiz;
        notiz.GetPB()->SetStatusFilter({4});
        notiz.GetPB()->SetKeyNo(0);
        // The order of the first key puts the note made first at the beginning. Further down Last
        // is used for the second note.
        notiz.GetPB()->First();
        ASSERT_EQ(notiz.GetPB()->status(), 0);
        EXPECT_EQ(notiz.fPrNotiz_Art, pnaErledigt);
        EXPECT_EQ(notiz.LMantisBugID().trimmed(), QStringLiteral("4711"));

        // an answer without the entry's link: "Fehler?", the note stored without a number; an
        // entry of another category is only reported when its note is done
        const QByteArray andere = QByteArray(seite).replace("Programmierauftraege", "Allgemein");
        // The answers of the server change in the course of one dialog. The handler refers to this
        // variable and to the page above it, so both have to live as long as requests can come.
        bool mitLink = false;
        server.setHandler([&](const qktest::HttpRequest& r) {
            if (r.target.endsWith("bug_report.php"))
                return qktest::HttpReply(200, mitLink ? "<a href=\"bug_view_page.php?bug_id=4712\">" : "<p>kein Link</p>", "text/html");
            if (r.target.contains("bug_view_page.php"))
                return qktest::HttpReply(200, andere, "text/html");
            return qktest::HttpReply(200, "ok", "text/html");
        });
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            tippe(QStringLiteral("Druck prüfen"));
            // Without a link there is no number to keep. The message is shown, the number field
            // stays empty, and the dialog remains usable: the second click, now with a link in the
            // answer, enters the note.
            ui.services.ExpectMessage(QStringLiteral("Fehler?"), mrOk);
            QTest::mouseClick(n->nbMantis, Qt::LeftButton);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_TRUE(n->edMantisBugID->text().isEmpty());
            mitLink = true;
            QTest::mouseClick(n->nbMantis, Qt::LeftButton);
            EXPECT_EQ(n->edMantisBugID->text(), QStringLiteral("4712"));
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        const int vorher = int(server.requests().size());
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            EXPECT_EQ(n->edBetreff->text(), QStringLiteral("Druck prüfen"));
            setzeFokus(n->rbErledigt);
            taste(Qt::Key_Space);
            // The page now names another category. The program then only informs and does not ask,
            // so the answer is OK and not yes or no.
            ui.services.ExpectMessage(QStringLiteral("INFO: Mantiseintrag (Allgemein/zugewiesen)"), mrOk);
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        // Just the login and the reading of the page were added. A remark, a resolving or a
        // closing would mean that an entry outside the programming tasks had been changed.
        EXPECT_EQ(server.requestLines().mid(vorher), (QStringList {"POST /mantis/login.php", "GET /mantis/bug_view_page.php?bug_id=4712"}))
            << "the other category's entry stays open";
        notiz.GetPB()->Last();
        ASSERT_EQ(notiz.GetPB()->status(), 0);
        EXPECT_EQ(notiz.LBetreff().trimmed(), QStringLiteral("Druck prüfen"));
        EXPECT_EQ(notiz.fPrNotiz_Art, pnaErledigt) << "the note is stored done all the same";
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The customer panel as a user meets it: the account's balance with its open items (Ctrl+O) and
// movements ("K"), the first sales representative, the billing customer and the customers billed
// to the shown one, the dealer typed in (an unknown one clears it), the lock dated today and
// forgotten again, the contact person a new record takes from the address, and the address header
// (Ctrl+A) of a domestic customer with its contact person and of a foreign one.
TEST_P(EigeneKunden, TheCustomerPanelShowsBalanceBillingDealerAndRepresentativeAndCopiesTheAddressHeader)
{
    // Builds a headquarters with a representative and a contact person, a foreign subsidiary that
    // bills to it and a dealer, and then looks at the panel from each side. The month's customer
    // with his invoices serves for the balance, the open items and the movements.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const int rc = monatImHaus([&](TfmMainFibu& main) {
        {
            // a sales representative of the master data, code 7
            BeginTransaction();
            TBaseVertreter v;
            v.ReInit();
            // The code is what the address form refers to: below, the same 7 is typed as the
            // headquarters' first representative, so this record has to exist before the partner
            // is made.
            v.fCode = 7;
            v.SMatchcode(QStringLiteral("VERTRETER"));
            v.SName1(QStringLiteral("Max"));
            v.SName2(QStringLiteral("Vertreter"));
            v.SStrasse(QStringLiteral("Ring 2"));
            v.SPlz(QStringLiteral("1010"));
            v.SOrt(QStringLiteral("Wien"));
            v.GetPB()->Insert();
            EndTransaction();
        }
        const QString haendler = partnerAnlegen(main, true, QStringLiteral("HAENDLER"), QStringLiteral("Händler OG"));
        // The last argument runs while the address form is open, before it is stored, and fills in
        // fields that the helper does not know. Telephone and e-mail come from here and are found
        // again in the copied address header.
        const QString zentrale = partnerAnlegen(main, true, QStringLiteral("ZENTRALE"), QStringLiteral("Zentrale GmbH"), nullptr,
                                                [](TfmAdresseD* d) {
                                                    feld(d->edTelefon1, QStringLiteral("01 23456"));
                                                    feld(d->edEMail, QStringLiteral("info@zentrale.at"));
                                                    seite(d->pcAdresse, d->tsKuDetail1);
                                                    feld(d->edKuVertreter1->edit, QStringLiteral("7"));
                                                    feld(d->edKuProvision1, qktest::Zahl("12.50"));
                                                });
        ASSERT_FALSE(haendler.isEmpty() || zentrale.isEmpty());
        const TAusland giessen {"D", "35390", "Gießen", "DE123456788"};
        const QString tochter = partnerAnlegen(main, true, QStringLiteral("GIESSEN"), QStringLiteral("Gießen GmbH"), &giessen,
                                               [&](TfmAdresseD* d) {
                                                   seite(d->pcAdresse, d->tsKuDetail1);
                                                   // The subsidiary names the headquarters as its
                                                   // billing customer by account number. The
                                                   // headquarters therefore has to be made first.
                                                   feld(d->edKuReAdr->edit, zentrale);
                                               });
        ASSERT_FALSE(tochter.isEmpty());
        ASSERT_EQ(kundeLesen(tochter)->fRechnung_Adresse_ID, adresseVon(zentrale)) << "the address dialog's billing customer";
        int32_t kontakt = 0;
        {
            // two departments of the master data, the headquarters' contact person the first of
            // its address
            BeginTransaction();
            TAbteilung abt;
            for (const auto& [code, name] : {std::pair {10, "Geschäftsführung"}, std::pair {299, "Rechnung"}}) {
                // The same object is used for both departments. ReInit makes it a new record
                // before each insert. Afterwards it holds the second department, which is why the
                // one with code 10 is read again before the contact person refers to it.
                abt.ReInit();
                abt.fCode = code;
                abt.SBezeichnung(QString::fromUtf8(name));
                abt.GetPB()->Insert();
            }
            abt.GetPB()->SetStatusFilter({4});
            abt.SetKeyCode(10);
            abt.GetPB()->Curr();
            TAnsprechpartner ap;
            ap.ReInit();
            ap.fAdresse_ID = adresseVon(zentrale);
            ap.SAbteilung(&abt);
            ap.fCode = 1;
            ap.SVorname(QStringLiteral("Eva"));
            ap.SNachname(QStringLiteral("Berger"));
            ap.STelefon(QStringLiteral("01 23456 12"));
            ap.SE_Mail(QStringLiteral("eva@zentrale.at"));
            ap.GetPB()->Insert();
            kontakt = ap.fID;
            EndTransaction();
        }
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        // Shows another customer after discarding the one in the window, and makes the window
        // active again, since choosing may have opened and closed a dialog. With an empty field
        // there is nothing to discard.
        const auto waehlen = [&](const QString& ktonr) {
            if (!f->edKunde->text().isEmpty()) {
                setzeFokus(f->meText);
                taste(Qt::Key_Escape);
            }
            kundeWaehlen(f, ktonr);
            aktiv(f);
        };
        const auto adresskopf = [&] {
            // The clipboard is emptied before the command, so a command that copies nothing gives
            // an empty text and not the header of the customer before. The focus is in the call
            // list, an edit in which Ctrl+A would ordinarily select the text.
            QGuiApplication::clipboard()->clear();
            setzeFokus(f->meAnrufliste);
            taste(Qt::Key_A, Qt::ControlModifier);
            return QGuiApplication::clipboard()->text();
        };

        // a text of no customer opens the customer search, which lists customers only: the
        // vendor's number finds nothing to show and Esc leaves the window empty; a match code
        // chosen there shows its customer
        ui.services.ExpectModal(QStringLiteral("fmKundenSucheB"), [&](TFormBase* b) {
            auto* l = qobject_cast<TfmKundenSucheB*>(b);
            ASSERT_NE(l, nullptr);
            // The number typed exists, but belongs to a vendor. The search has to open because no
            // customer matches, and must not offer the vendor, who could otherwise be taken into
            // the administration.
            EXPECT_EQ(zeileMit(l->lvData, lieferant), nullptr) << "no vendor in the customers' search";
            QApplication::setActiveWindow(b);
            // Esc is sent to the widget with the focus, or to the dialog itself if none has it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Escape);
        });
        kundeWaehlen(f, lieferant);
        EXPECT_EQ(ui.services.Pending(), 0) << "the vendor's number opened no search";
        EXPECT_TRUE(f->edKunde->text().isEmpty());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung"));
        ui.services.ExpectModal(QStringLiteral("fmKundenSucheB"), [&](TFormBase* b) {
            auto* l = qobject_cast<TfmKundenSucheB*>(b);
            ASSERT_NE(l, nullptr);
            QTreeWidgetItem* z = zeileMit(l->lvData, QStringLiteral("ZENTRALE"));
            ASSERT_NE(z, nullptr);
            l->lvData->setCurrentItem(z);
            QTest::keyClick(l->lvData, Qt::Key_Return);
        });
        kundeWaehlen(f, QStringLiteral("ZENT"));
        EXPECT_EQ(ui.services.Pending(), 0) << "the match code opened no search";
        EXPECT_EQ(f->edKunde->text(), zentrale);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Neu"));
        EXPECT_EQ(f->lbMatchcode->text(), QStringLiteral("ZENTRALE"));
        EXPECT_EQ(f->lbKontoSaldo->text(), qktest::Betrag(Currency()));
        // The command follows the balance that is shown beside it. The month's customer further
        // down, with two unpaid invoices, has it enabled.
        EXPECT_FALSE(f->miOffenePosten->isEnabled()) << "nothing is open at a balance of 0";
        EXPECT_EQ(f->lbVertreterName->text(), QStringLiteral("Max Vertreter"));
        EXPECT_EQ(f->lbVertreterAnschrift->text(), QStringLiteral("Ring 2, 1010 Wien"));
        EXPECT_EQ(f->lbVertreterProzent->text(), qktest::Zahl("12.50"));
        EXPECT_TRUE(f->lbRechName->text().isEmpty()) << "the customer bills to itself";
        EXPECT_FALSE(f->lbKontoSaldoRechAdr->isVisibleTo(f));
        // The headquarters has no billing customer other than itself, and it is not listed among
        // those billed to it. The one entry is the subsidiary.
        ASSERT_EQ(f->cxRechAddr->count(), 1) << "the customer billed to the shown one, not itself";
        EXPECT_EQ(f->cxRechAddr->item(0)->text(), tochter + QStringLiteral(" Gießen GmbH"));
        // Clicks into the middle of the entry on the list's viewport, as an item view receives its
        // mouse events there and not on its frame. The tooltip of the list then shows the address
        // of the clicked customer.
        QTest::mouseClick(f->cxRechAddr->viewport(), Qt::LeftButton, {}, f->cxRechAddr->visualItemRect(f->cxRechAddr->item(0)).center());
        EXPECT_EQ(f->cxRechAddr->toolTip(), tochter + QStringLiteral("\nGießen GmbH\n\n\nHauptstraße 1\n35390 Gießen"));
        // Read from the record in the window; nothing has been stored at this point. The stored
        // value is checked after F12.
        EXPECT_EQ(f->EV().fAnsprechpartner_ID, kontakt) << "a new record takes the address's first contact person";
        const QString ort = QString::fromLatin1(m().plz) + QLatin1Char(' ') + QString::fromUtf8(m().ort);
        // The header of a domestic customer: name, contact person, street, postal code and town
        // without a nation, then the company's numbers, the account number and the contact
        // person's own numbers. The subsidiary's header further down is the foreign counterpart.
        EXPECT_EQ(adresskopf(), QStringLiteral("Zentrale GmbH\nEva Berger\nHauptstraße 1\n") + ort
                                    + QStringLiteral("\n\nTel.:\t01 23456\nE-Mail:\tinfo@zentrale.at\nKundennummer: ") + zentrale
                                    + QStringLiteral("\n\nAnsprechpartner: \nEva Berger\nTel.:\t01 23456 12\nE-Mail:\teva@zentrale.at\n"));
        // the contact group: the record's contact person, another chosen with F4, a new one made
        // with "neu"; the address's e-invoice contact made through its button
        EXPECT_EQ(f->edAnsprechpartner->text(), QStringLiteral("Geschäftsführung"));
        EXPECT_EQ(f->lbApName->text(), QStringLiteral("Eva Berger"));
        EXPECT_EQ(f->lbApTelefon->text(), QStringLiteral("01 23456 12"));
        EXPECT_TRUE(f->lbApFirmaEMail->isEnabled());
        EXPECT_TRUE(f->lbApFirmaEMail->text().contains(QStringLiteral("mailto:eva@zentrale.at?subject=Qxr-Hotline")));
        EXPECT_FALSE(f->lbApPrivatEMail->isEnabled()) << "no private e-mail";
        EXPECT_EQ(f->nbERechnung->text(), QStringLiteral("E-Rechnung neu"));
        EXPECT_FALSE(f->nbERechnung->font().bold());
        // A contact person is made from within the panel. On storing it becomes the record's
        // contact person at once, and since no telephone number was typed, the label for it has to
        // be emptied and not keep Eva Berger's.
        ui.services.ExpectModal(QStringLiteral("fmAnsprechpartnerD"), [&](TFormBase* b) {
            auto* d = qobject_cast<TfmAnsprechpartnerD*>(b);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            feld(d->edAbteilungCode->edit, QStringLiteral("10"));
            feld(d->edNachname, QStringLiteral("Huber"));
            feld(d->edVorname, QStringLiteral("Jakob"));
            setzeFokus(d->edNachname);
            taste(Qt::Key_F12);
        });
        QTest::mouseClick(f->nbApNeu, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0) << "\"neu\" opened no contact person";
        EXPECT_EQ(f->lbApName->text(), QStringLiteral("Jakob Huber"));
        const int32_t neuerKontakt = f->EV().fAnsprechpartner_ID;
        EXPECT_NE(neuerKontakt, kontakt);
        EXPECT_TRUE(f->lbApTelefon->text().isEmpty());
        // F4 offers the contact persons of this address. Taking Eva Berger again restores the
        // state that the stored record is compared with later.
        ui.services.ExpectModal(QStringLiteral("fmAnsprechpartnerB"), [&](TFormBase* b) {
            auto* l = qobject_cast<TfmAnsprechpartnerB*>(b);
            ASSERT_NE(l, nullptr);
            QTreeWidgetItem* eva = zeileMit(l->lvData, QStringLiteral("Berger"));
            ASSERT_NE(eva, nullptr) << "the address's contact persons are offered";
            l->lvData->setCurrentItem(eva);
            QTest::keyClick(l->lvData, Qt::Key_Return);
        });
        setzeFokus(f->edAnsprechpartner);
        taste(Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << "F4 offered no contact persons";
        EXPECT_EQ(f->EV().fAnsprechpartner_ID, kontakt);
        EXPECT_EQ(f->lbApName->text(), QStringLiteral("Eva Berger"));
        ui.services.ExpectModal(QStringLiteral("fmAnsprechpartnerD"), [&](TFormBase* b) {
            auto* d = qobject_cast<TfmAnsprechpartnerD*>(b);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            // The e-invoice contact is proposed with a name of its own, so it only has to be
            // confirmed. The button changes its text and becomes bold, which tells the user that
            // such a contact exists now.
            EXPECT_EQ(d->edNachname->text().trimmed(), QStringLiteral("Rechnung"));
            setzeFokus(d->edNachname);
            taste(Qt::Key_F12);
        });
        QTest::mouseClick(f->nbERechnung, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0) << "the e-invoice button opened no contact";
        EXPECT_EQ(f->nbERechnung->text(), QStringLiteral("E-Rechnung ändern"));
        EXPECT_TRUE(f->nbERechnung->font().bold());
        EXPECT_EQ(f->lbERechnungEmail->text(), QStringLiteral("info@zentrale.at"));
        // the dealer typed in; the lock dated today
        setzeFokus(f->edHaendler);
        tippe(haendler);
        EXPECT_EQ(f->lbHaendlerName->text(), QStringLiteral("Händler OG"));
        EXPECT_FALSE(f->edSperreDatum->isVisibleTo(f));
        setzeFokus(f->cbSperre);
        taste(Qt::Key_Space);
        ASSERT_TRUE(f->cbSperre->isChecked());
        EXPECT_TRUE(f->edSperreDatum->isVisibleTo(f));
        // The date field appears with the lock and is filled in with today. The user did not type
        // it, but it is stored as the date of the lock.
        EXPECT_EQ(f->edSperreDatum->date(), QDate::currentDate());
        setzeFokus(f->meText);
        taste(Qt::Key_F12);
        {
            // Everything that was chosen so far was kept in the window. The record is read back by
            // the address to show that one F12 stored dealer, lock, date and contact person
            // together.
            TEigenverwaltung ev;
            ASSERT_TRUE(ev.LesenFuerKunde(adresseVon(zentrale)));
            EXPECT_EQ(ev.fHaendler_Adresse_ID, adresseVon(haendler));
            EXPECT_TRUE(ev.fSperrKennung);
            EXPECT_EQ(ev.LSperrDatum().ToDate(), QDate::currentDate());
            EXPECT_EQ(ev.fAnsprechpartner_ID, kontakt);
        }

        // the foreign customer: its billing customer, the header in capitals with its nation
        ASSERT_NO_FATAL_FAILURE(waehlen(tochter));
        // Seen from the subsidiary, the headquarters is the billing customer. Its balance appears
        // beside the name, and the list of customers billed to the shown one is empty.
        EXPECT_EQ(f->lbRechName->text(), zentrale + QStringLiteral(" Zentrale GmbH"));
        EXPECT_TRUE(f->lbKontoSaldoRechAdr->isVisibleTo(f));
        EXPECT_EQ(f->lbKontoSaldoRechAdr->text(), qktest::Betrag(Currency()));
        EXPECT_EQ(f->cxRechAddr->count(), 0);
        QString nation;
        {
            TBaseNation n;
            n.GetPB()->SetStatusFilter({4, 9});
            // The name of the nation is looked up by its code, so the expected header does not
            // depend on how the master data spell it. The header has it in capitals.
            for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                if (n.LCode().trimmed() == QStringLiteral("D"))
                    nation = n.LBezeichnung().trimmed().toUpper();
        }
        ASSERT_FALSE(nation.isEmpty());
        // For a customer abroad the town is in capitals, where "Gießen" becomes GIESSEN, and the
        // nation follows on a line of its own. There is no contact person and there are no
        // numbers, so the account number comes directly after the address.
        EXPECT_EQ(adresskopf(), QStringLiteral("Gießen GmbH\nHauptstraße 1\n35390 GIESSEN\n") + nation + QStringLiteral("\nKundennummer: ") + tochter);
        // a double click on the billing customer shows it, as stored
        QTest::mouseDClick(f->lbRechName, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(f->edKunde->text(), zentrale);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Ändern"));
        EXPECT_EQ(f->edHaendler->text(), haendler);
        EXPECT_TRUE(f->cbSperre->isChecked());
        // the lock taken back forgets reason and date; an unknown dealer clears the dealer
        setzeFokus(f->cbSperre);
        taste(Qt::Key_Space);
        EXPECT_FALSE(f->edSperreDatum->isVisibleTo(f));
        // Unticking the lock resets the reason to the first entry and hides the date. The stored
        // record below has to show the same: flag off, reason 0 and no date.
        EXPECT_EQ(f->edSperre->currentIndex(), 0);
        setzeFokus(f->edHaendler);
        // A text that fits no customer is removed when the field is left, together with the name
        // beside it. Storing then writes 0 for the dealer, so the dealer chosen before is really
        // gone.
        tippe(QStringLiteral("NIEMAND"));
        EXPECT_TRUE(f->edHaendler->text().isEmpty());
        EXPECT_TRUE(f->lbHaendlerName->text().isEmpty());
        setzeFokus(f->meText);
        taste(Qt::Key_F12);
        {
            TEigenverwaltung ev;
            ASSERT_TRUE(ev.LesenFuerKunde(adresseVon(zentrale)));
            EXPECT_EQ(ev.fHaendler_Adresse_ID, 0);
            EXPECT_FALSE(ev.fSperrKennung);
            EXPECT_EQ(ev.fSperrGrund, 0);
            EXPECT_LE(ev.LSperrDatum().Value(), 0.0);
        }

        // the month's customer: its open items and every movement of its account
        ASSERT_NO_FATAL_FAILURE(waehlen(kunde));
        auto k = kundeLesen(kunde);
        const int32_t konto = k->LKonto()->fID;
        EXPECT_EQ(f->lbKontoSaldo->text(), qktest::Betrag(k->LKonto()->LLetzter_Saldo_Inl()));
        ASSERT_TRUE(f->miOffenePosten->isEnabled()) << "the month leaves invoices open";
        QStringList offen;
        {
            TBaseOPHeader o;
            o.GetPB()->SetStatusFilter({4});
            o.SetKeyRKonto(konto);
            for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == konto; o.GetPB()->Next())
                if (!o.fBezahlt)
                    offen << o.LOP_Nummer().trimmed();
        }
        ASSERT_EQ(offen.size(), 2);
        ui.services.ExpectModal(QStringLiteral("fmOPHeaderEditorB"), [&](TFormBase* b) {
            // Both open items of the customer have to be listed. The second loop looks for rows of
            // another account, which would mean that the window was opened without the restriction
            // to this customer.
            auto* e = qobject_cast<TfmOPHeaderEditorB*>(b);
            ASSERT_NE(e, nullptr);
            for (const QString& nr : offen)
                EXPECT_NE(zeileMit(e->lvData, nr), nullptr) << nr.toStdString();
            for (int i = 0; i < e->lvData->topLevelItemCount(); ++i)
                EXPECT_FALSE(e->lvData->topLevelItem(i)->text(0).contains(zentrale));
            QApplication::setActiveWindow(b);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Escape);
        });
        setzeFokus(f->meText);
        taste(Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "Ctrl+O opened no open items";
        int bewegungen = 0;
        {
            TKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            // Counts the account's movements by going through the whole table, independently of
            // the key the window uses. The comparison gives 0 or 1, which is added up.
            for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
                bewegungen += kb.fKonto_ID == konto;
        }
        ASSERT_GT(bewegungen, 2);
        ui.services.ExpectModal(QStringLiteral("fmKontoBewegungB"), [&](TFormBase* b) {
            auto* kb = qobject_cast<TfmKontoBewegungB*>(b);
            ASSERT_NE(kb, nullptr);
            EXPECT_EQ(kb->width(), 773);
            EXPECT_EQ(kb->lvData->topLevelItemCount(), bewegungen);
            // The number counted above serves as index of the last row. Its being current means
            // that the user sees the latest movement without scrolling.
            EXPECT_EQ(kb->lvData->currentItem(), kb->lvData->topLevelItem(bewegungen - 1)) << "opened at the last movement";
            QApplication::setActiveWindow(b);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Escape);
        });
        QTest::mouseClick(f->nbKonto, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0) << "\"K\" opened no movements";

        // "ändern" edits the shown customer's address and shows it again; "neu" without a
        // customer makes one and shows it
        ASSERT_NO_FATAL_FAILURE(waehlen(zentrale));
        ui.services.ExpectModal(QStringLiteral("fmAdresseD"), [&](TFormBase* b) {
            auto* d = qobject_cast<TfmAdresseD*>(b);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            // The name is changed in the address and has to appear in the panel without the
            // customer being chosen again. The account number stays as it was.
            feld(d->edFirmenname1, QStringLiteral("Zentrale Holding GmbH"));
            setzeFokus(d->edFirmenname1);
            taste(Qt::Key_F12);
        });
        QTest::mouseClick(f->nbAdrAendern, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0) << "\"ändern\" opened no address";
        EXPECT_EQ(f->edKunde->text(), zentrale);
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Zentrale Holding GmbH"));
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        ui.services.ExpectModal(QStringLiteral("fmAdresseD"), [&](TFormBase* b) {
            auto* d = qobject_cast<TfmAdresseD*>(b);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            // Opened from the administration, the address form is set to a customer from the
            // start. If it were not, the new address would have no account number to be shown in
            // the window.
            EXPECT_TRUE(d->cbKunde->isChecked()) << "a new address of the administration is a customer";
            feld(d->edMatchcode, QStringLiteral("NEUKUNDE"));
            feld(d->edFirmenname1, QStringLiteral("Neukunde KG"));
            feld(d->edStrasse, QStringLiteral("Gasse 3"));
            feld(d->edPlz, QString::fromLatin1(m().plz));
            feld(d->edOrt, QString::fromUtf8(m().ort));
            feld(d->edNation->edit, QString::fromLatin1(m().nation));
            seite(d->pcAdresse, d->tsKundenAdresse);
            // The payment terms are on a page of their own, which has to be opened before the
            // field can be filled in. The test then goes back to the first field and stores.
            feld(d->edKuZahlungsbed->edit, QStringLiteral("2"));
            setzeFokus(d->edFirmenname1);
            taste(Qt::Key_F12);
        });
        QTest::mouseClick(f->nbAdrNeu, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0) << "\"neu\" opened no address";
        EXPECT_FALSE(f->edKunde->text().isEmpty()) << "the new customer is shown";
        EXPECT_EQ(f->lbMatchcode->text(), QStringLiteral("NEUKUNDE"));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Neu"));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The document folders of the in-house administration on the customer drive: under "P:\" the
// months of the selected programme's group (another group's month is not offered), the last one
// chosen; "..." opens the chosen month's folder with the desktop, for "NEU" the current month's,
// made then and listed from then on; without a programme nothing is offered.
TEST_P(EigeneKunden, TheDocumentFoldersOfTheSelectedProgrammeOpenFromTheCustomerDrive)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    // A temporary directory plays the customer drive. It is removed together with its content when
    // the object goes, and the test leaves nothing on the machine.
    QTemporaryDir laufwerk;
    ASSERT_TRUE(laufwerk.isValid());
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
    const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_FALSE(huber.isEmpty());
        const QString kundenOrdner = QStringLiteral("Huber KG ") + huber;
        // The folders follow the pattern month, group, customer name with account number, and
        // "orig". The second one belongs to another group, so its month must not be offered for
        // the accounting programme.
        for (const QString& o : {QStringLiteral("202311/FIBU/"), QStringLiteral("202312/LOHN/")})
            ASSERT_TRUE(QDir(laufwerk.path()).mkpath(o + kundenOrdner + QStringLiteral("/orig")));
        CreateProgIni(QString())->WriteString(QStringLiteral("Pfade"), QStringLiteral("PLaufwerk"), laufwerk.path());
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_FALSE(f->cbPLaufwerk->isEnabled()) << "no programme, no folders";
        EXPECT_FALSE(f->nbPLaufwerk->isEnabled());
        EXPECT_EQ(f->cbPLaufwerk->count(), 0);
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        // The texts of the box in their order. Called after each step, since the entries change
        // when a folder is made.
        const auto eintraege = [f] {
            QStringList t;
            for (int i = 0; i < f->cbPLaufwerk->count(); ++i)
                t << f->cbPLaufwerk->itemText(i);
            return t;
        };
        // The month is taken from the clock of the program's services and not from the system, so
        // the test and the program agree on what the current month is.
        const QString monat = UiServices().Now().date().toString(QStringLiteral("yyyyMM"));
        // The prepared folder stands for an older month. If it were the current one, there would
        // be nothing new to make and the entry "NEU" could not be tested.
        ASSERT_NE(monat, QStringLiteral("202311"));
        EXPECT_EQ(eintraege(), (QStringList {QStringLiteral("202311"), QStringLiteral("NEU")}));
        // The box stands on its last entry. With a folder for the current month missing, that is
        // "NEU", so a click on the button without further choice makes the folder.
        EXPECT_EQ(f->cbPLaufwerk->currentText(), QStringLiteral("NEU"));
        EXPECT_TRUE(f->cbPLaufwerk->isEnabled());
        QTest::mouseClick(f->nbPLaufwerk, Qt::LeftButton);
        const QString neu = laufwerk.path() + u'/' + monat + QStringLiteral("/FIBU/") + kundenOrdner + QStringLiteral("/orig");
        ASSERT_EQ(desktop.calls.size(), 1);
        EXPECT_EQ(desktop.calls[0], (QStringList {QStringLiteral("xdg-open"), neu}));
        EXPECT_TRUE(QFileInfo(neu).isDir()) << "the current month's folder is made";
        // "NEU" has become the month just made. A second click would open the existing folder and
        // not make another one.
        EXPECT_EQ(eintraege(), (QStringList {QStringLiteral("202311"), monat}));
        f->cbPLaufwerk->setCurrentIndex(0);
        QTest::mouseClick(f->nbPLaufwerk, Qt::LeftButton);
        ASSERT_EQ(desktop.calls.size(), 2);
        EXPECT_EQ(desktop.calls[1],
                  (QStringList {QStringLiteral("xdg-open"), laufwerk.path() + QStringLiteral("/202311/FIBU/") + kundenOrdner + QStringLiteral("/orig")}));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The customer's archived documents: without the in-house archive's settings the error image says
// the archive is not active and "P" stays hidden; with them each customer read searches the
// customer's documents in a thread ("P" hidden and the wait image shown while it runs), "P" then
// lists every document of the customer, "DSGVO" marks a data-protection
// document, the row of a programme with documents of its category gets the image whose click (a
// double click too, once) and "Dokumente anzeigen" list that category; a customer without
// documents gets "P" disabled; a failed search shows its error on the error image; closing the
// window during a search drops it.
TEST_P(EigeneKunden, TheCustomersDocumentsAreSearchedInTheArchiveMarkedAndListed)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    archivtest::ArchivServer server;
    // The two flags connect the test with the handler of the archive server: aufhalten tells the
    // handler to wait, haelt reports that a request has arrived and is waiting. They are atomic
    // because the handler sleeps while the test goes on, so the two run in different threads.
    std::atomic<bool> aufhalten {false};
    std::atomic<bool> haelt {false};
    QString fehlerKonto;
    // Takes part in the document search alone; for the other scripts it returns nothing and the
    // server answers as usual. After a wait it returns nothing too, so a delayed search still gets
    // its proper result.
    server.special = [&](const QString& script, const QUrlQuery& q) -> std::optional<qktest::HttpReply> {
        if (script != QLatin1String("BelegSucheEV.pl"))
            return std::nullopt;
        // One customer's search fails with a server error and a text that the window is expected
        // to show. The comparison with an empty account number is kept out, as the account is not
        // known before the partner has been made.
        if (!fehlerKonto.isEmpty() && q.queryItemValue(QStringLiteral("knr")) == fehlerKonto)
            return qktest::HttpReply(500, "Archiv kaputt");
        // Held for at most 1000 times 10 milliseconds. If the test ends early without releasing
        // it, the request is answered after ten seconds and the server can be shut down.
        for (int i = 0; aufhalten && i < 1000; ++i) {
            haelt = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        haelt = false;
        return std::nullopt;
    };
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString meier = partnerAnlegen(main, true, QStringLiteral("MEIER"), QStringLiteral("Meier OG"));
        const QString moser = partnerAnlegen(main, true, QStringLiteral("MOSER"), QStringLiteral("Moser GmbH"));
        ASSERT_FALSE(huber.isEmpty() || meier.isEmpty() || moser.isEmpty());
        fehlerKonto = moser;
        // sub-type "10": a maintenance contract of the accounting (category 0); "89": data protection
        const std::tuple<const char*, QString, const char*> dokumente[] = {
            {"1", huber, "10"}, {"2", huber, "89"}, {"3", QStringLiteral("99999"), "10"}};
        for (const auto& [akte, knr, sub] : dokumente) {
            archivtest::Attribute a = archivtest::Dokument(QString::fromLatin1(akte), QStringLiteral("EV") + QString::fromLatin1(akte));
            a[QStringLiteral("EVKnr")] = knr;
            a[QStringLiteral("EVDokSubTyp")] = QString::fromLatin1(sub);
            server.add(a);
        }

        // without the archive's settings
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "LOHN", "Lohnverrechnung", "4", "300,50"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("LOHN"), QStringLiteral("2.0.0.1"), QStringLiteral("1"), 1,
                                         QStringLiteral("300,50")));
        EXPECT_TRUE(f->imBelegFehler->isVisibleTo(f));
        // The archive's settings are missing at this point. The window says so on its error image
        // but does not treat it as a failed search, and the server must not have been asked.
        EXPECT_EQ(f->imBelegFehler->toolTip(), QStringLiteral("Archiv nicht aktiv."));
        EXPECT_FALSE(f->nbDokumente->isVisibleTo(f));
        EXPECT_FALSE(f->lbDSGVO->isVisibleTo(f));
        EXPECT_FALSE(f->miDokumenteAnzeigen->isEnabled());
        EXPECT_TRUE(server.lines().isEmpty()) << "no archive, no request";
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));

        {
            // The settings are written while no administration window is open. The next window
            // reads them, which is why the error image is gone as soon as it opens.
            QFile ini(QDir(ProgOrdnerINST).filePath(QStringLiteral("EVArchiv.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\n").toUtf8());
        }
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->imBelegFehler->isVisibleTo(f)) << "the archive is active";
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        // The search runs in the background and its end reaches the window as an event. qWaitFor
        // keeps the events running until the button appears, which marks the end of the search.
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->nbDokumente->isVisibleTo(f); }, 10000)) << "the search never ended";
        ASSERT_FALSE(server.lines().isEmpty());
        // A request line consists of method, target and protocol, separated by blanks; the second
        // part is the target. A scheme and a host are put before it so that it can be parsed as an
        // address.
        const QUrlQuery frage(QUrl(QString::fromLatin1("http://x") + server.lines().last().section(u' ', 1, 1)));
        EXPECT_EQ(frage.queryItemValue(QStringLiteral("prodid")), QStringLiteral("EVB") + QString::number(EXEVersionInfo().major()));
        EXPECT_EQ(frage.queryItemValue(QStringLiteral("knr")), huber);
        // The category is left empty, so one request brings the documents of all programmes. The
        // rows are then marked from this result without asking again for each.
        EXPECT_EQ(frage.queryItemValue(QStringLiteral("subdok2")), QString()) << "every category";
        EXPECT_TRUE(f->nbDokumente->isEnabled());
        EXPECT_TRUE(f->lbDSGVO->isVisibleTo(f));
        EXPECT_FALSE(f->imBelegWarten->isVisibleTo(f));
        EXPECT_FALSE(f->imBelegFehler->isVisibleTo(f));
        ASSERT_EQ(f->lvData->topLevelItemCount(), 2);
        QTreeWidgetItem* fibu = nullptr;
        QTreeWidgetItem* lohn = nullptr;
        // Assigns the row to one of the two pointers according to its name, whatever the order of
        // the rows. If a programme were missing, one pointer would stay null and the assertion
        // below would report it.
        for (int i = 0; i < 2; ++i)
            (f->lvData->topLevelItem(i)->text(0) == QStringLiteral("Finanzbuchhaltung") ? fibu : lohn) = f->lvData->topLevelItem(i);
        ASSERT_TRUE(fibu && lohn);
        EXPECT_FALSE(fibu->icon(0).isNull()) << "a document of the accounting's category";
        EXPECT_TRUE(lohn->icon(0).isNull());
        f->lvData->setCurrentItem(lohn);
        EXPECT_FALSE(f->miDokumenteAnzeigen->isEnabled());
        f->lvData->setCurrentItem(fibu);
        EXPECT_TRUE(f->miDokumenteAnzeigen->isEnabled());

        // each list as the documents browse shows it: "title/category" per row
        const auto liste = [](TFormBase* d) {
            QStringList z;
            auto* b = qobject_cast<TfmBADokumentenB*>(d);
            if (!b)
                return QStringList {QStringLiteral("(kein Dokumentenfenster)")};
            for (int i = 0; i < b->Fvst->topLevelItemCount(); ++i)
                z << b->Fvst->topLevelItem(i)->text(1) + u'/' + b->Fvst->topLevelItem(i)->text(2);
            z.sort();
            return z;
        };
        const auto schliessen = [](TFormBase* d) { QTest::mouseClick(qobject_cast<TfmBADokumentenB*>(d)->nbSchliessen, Qt::LeftButton); };
        QStringList gesehen;
        QString titel;
        ui.services.ExpectModal(QStringLiteral("fmBADokumentenB"), [&](TFormBase* d) {
            gesehen = liste(d);
            titel = d->windowTitle();
            schliessen(d);
        });
        QTest::mouseClick(f->nbDokumente, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The data-protection document has no category, so nothing follows its slash. The foreign
        // document is missing, as it should be.
        EXPECT_EQ(gesehen, (QStringList {QStringLiteral("DSGVO/"), QStringLiteral("Wartungsvertrag/FIBU")}));
        EXPECT_EQ(titel, QStringLiteral("Dokumente zu Konto: ") + huber);

        // the row's image: a click, then a double click, each lists the category's documents once
        const QRect zeile = f->lvData->visualItemRect(fibu);
        // A point in the first column near its left edge, where the image is drawn, at the height
        // of the row. The header gives the column's position, so the point stays right if the list
        // has been scrolled sideways.
        const QPoint bild(f->lvData->header()->sectionViewportPosition(0) + 6, zeile.center().y());
        // First round a single click, second round a double click. One dialog is announced in
        // each, so a double click that opened the list twice would meet a dialog nobody expects.
        for (int klick = 0; klick < 2; ++klick) {
            gesehen.clear();
            ui.services.ExpectModal(QStringLiteral("fmBADokumentenB"), [&](TFormBase* d) {
                gesehen = liste(d);
                schliessen(d);
            });
            QWidget* vp = f->lvData->viewport();
            const QPoint global = vp->mapToGlobal(bild);
            // The mouse events are sent to the viewport one by one. That makes it possible to send
            // exactly the sequence of a double click: press, release, double click, release.
            const auto senden = [&](QEvent::Type t) {
                QMouseEvent e(t, bild, global, Qt::LeftButton, t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
                QApplication::sendEvent(vp, &e);
            };
            senden(QEvent::MouseButtonPress);
            senden(QEvent::MouseButtonRelease);
            if (klick == 1) {
                // the second click of a double click arrives as the double-click event
                senden(QEvent::MouseButtonDblClick);
                senden(QEvent::MouseButtonRelease);
            }
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(gesehen, QStringList {QStringLiteral("Wartungsvertrag/FIBU")}) << klick;
        }
        // The last request carries the category of the clicked programme, 0 for the accounting,
        // while the search at the choice of the customer left it empty.
        EXPECT_EQ(QUrlQuery(QUrl(QString::fromLatin1("http://x") + server.lines().last().section(u' ', 1, 1)))
                      .queryItemValue(QStringLiteral("subdok2")),
                  QStringLiteral("0"));
        gesehen.clear();
        ui.services.ExpectModal(QStringLiteral("fmBADokumentenB"), [&](TFormBase* d) {
            gesehen = liste(d);
            schliessen(d);
        });
        f->miDokumenteAnzeigen->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(gesehen, QStringList {QStringLiteral("Wartungsvertrag/FIBU")});

        // a customer without documents: "P" hidden while the search runs, then shown disabled
        aufhalten = true;
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, meier));
        ASSERT_TRUE(QTest::qWaitFor([&] { return haelt.load(); }, 10000));
        EXPECT_FALSE(f->nbDokumente->isVisibleTo(f));
        EXPECT_TRUE(f->imBelegWarten->isVisibleTo(f));
        EXPECT_FALSE(f->lbDSGVO->isVisibleTo(f)) << "the previous customer's mark goes";
        // Releases the search. Its empty result shows the button again but disabled, so the user
        // can see that the search has ended and found nothing.
        aufhalten = false;
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->nbDokumente->isVisibleTo(f); }, 10000));
        EXPECT_FALSE(f->nbDokumente->isEnabled());
        EXPECT_FALSE(f->imBelegWarten->isVisibleTo(f));
        EXPECT_FALSE(f->lbDSGVO->isVisibleTo(f));

        // a failed search: the error image carries the error, a double click shows it
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, moser));
        // For a failed search the button does not appear at all, so the wait is for the error
        // image. The button's absence is checked once the image is there.
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->imBelegFehler->isVisibleTo(f); }, 10000));
        EXPECT_TRUE(f->imBelegFehler->toolTip().contains(QStringLiteral("Archiv kaputt"))) << f->imBelegFehler->toolTip().toStdString();
        EXPECT_FALSE(f->imBelegWarten->isVisibleTo(f));
        EXPECT_FALSE(f->nbDokumente->isVisibleTo(f));
        ui.services.ExpectMessage(QStringLiteral("Archiv kaputt"), mrOk);
        QTest::mouseDClick(f->imBelegFehler, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);

        // the window closed while a search runs: the search's end reaches nothing
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        aufhalten = true;
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        // The window may only be closed when the search is certain to be running, hence the wait
        // for haelt. Closing before would test nothing but an ordinary close.
        ASSERT_TRUE(QTest::qWaitFor([&] { return haelt.load(); }, 10000));
        f->close();
        QApplication::processEvents();
        EXPECT_TRUE(TfmEigenverwaltungB::Offen().isNull());
        aufhalten = false;
        // The answer is released after the window has gone, and events run for a while. If the end
        // of the search still reached for the window, it would happen in this time and within the
        // test.
        QTest::qWait(300);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// No tracker password stored yet: "in Mantis eintragen" asks for it in a hidden edit; a cancelled
// entry sends nothing and says why; the typed one logs in, goes to the credential store (the
// settings keep only a reference) and is not asked for again.
TEST_P(EigeneKunden, TheTrackerAsksForThePasswordOnceAndKeepsItInTheCredentialStore)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    qktest::LoopbackHttpServer server([](const qktest::HttpRequest& r) {
        if (r.target.endsWith("bug_report.php"))
            return qktest::HttpReply(200, "<a href=\"bug_view_page.php?bug_id=815\">815</a>", "text/html");
        return qktest::HttpReply(200, "ok", "text/html");
    });
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_NO_FATAL_FAILURE(mantisEinrichten(server.address(), QString()));
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        // The kind of the password field is noted inside a nested dialog and checked after
        // everything has closed. It starts as false, so a dialog that did not come would be a
        // failure as well.
        bool verdeckt = false;
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            tippe(QStringLiteral("Kennwort"));
            setzeFokus(n->meText);
            tippe(QStringLiteral("Anmeldung testen"), false);
            // cancelled: nothing reaches the tracker
            ui.services.ExpectModal(QStringLiteral("fmMantisPasswortD"), [&](TFormBase* p) {
                QTest::mouseClick(qobject_cast<EvMantis::TfmMantisPasswortD*>(p)->nbAbbrechen, Qt::LeftButton);
            });
            ui.services.ExpectMessage(QStringLiteral("Ohne Passwort ist keine Anmeldung bei Mantis möglich."), mrOk);
            QTest::mouseClick(n->nbMantis, Qt::LeftButton);
            EXPECT_EQ(ui.services.Pending(), 0);
            // The server has not received a single request, not even a login. The note itself
            // stays open and without a number, and the user can try again.
            EXPECT_TRUE(server.requestLines().isEmpty());
            EXPECT_EQ(n->edMantisBugID->text(), QString());
            // typed with the keys, hidden, OK
            ui.services.ExpectModal(QStringLiteral("fmMantisPasswortD"), [&](TFormBase* p) {
                auto* pd = qobject_cast<EvMantis::TfmMantisPasswortD*>(p);
                ASSERT_NE(pd, nullptr);
                verdeckt = pd->edPasswort->echoMode() == QLineEdit::Password;
                setzeFokus(pd->edPasswort);
                QTest::keyClicks(pd->edPasswort, QStringLiteral("s3cret!"));
                QTest::mouseClick(pd->nbOk, Qt::LeftButton);
            });
            QTest::mouseClick(n->nbMantis, Qt::LeftButton);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(n->edMantisBugID->text(), QStringLiteral("815"));
            // a second entry logs in with the stored password, asking nothing
            ui.services.ExpectMessage(QStringLiteral("Soll trotzdem ein NEUER Mantis-Eintrag erstellt werden?"), mrYes);
            QTest::mouseClick(n->nbMantis, Qt::LeftButton);
            EXPECT_EQ(ui.services.Pending(), 0);
            aktiv(n);
            setzeFokus(n->meText);
            taste(Qt::Key_F12);
        });
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        setzeFokus(f->lvData);
        taste(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(verdeckt) << "the password is typed hidden";
        const QList<qktest::HttpRequest> r = server.requests();
        // Twice the same three requests: each entry logs in anew. The second login sends the
        // password from the store, as the comparison of the fourth request shows.
        ASSERT_EQ(server.requestLines(), (QStringList {"POST /mantis/login.php", "POST /mantis/bug_report.php", "POST /mantis/bug_assign.php",
                                                       "POST /mantis/login.php", "POST /mantis/bug_report.php", "POST /mantis/bug_assign.php"}));
        EXPECT_EQ(formFeld(r[0].body, "password"), "s3cret!");
        EXPECT_EQ(formFeld(r[3].body, "password"), "s3cret!");
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\EV\\Mantis")));
        const QString pw = reg.ReadString(QStringLiteral("pw"));
        EXPECT_TRUE(DTresor::IstVerweis(pw)) << "the settings keep a reference only: " << pw.toStdString();
        EXPECT_FALSE(pw.contains(QStringLiteral("s3cret")));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// While the programme list has the focus, Ins makes a programme, Enter a new version of the
// selected one and N a note of it; with the focus elsewhere the plain keys are typed text.
TEST_P(EigeneKunden, TheProgrammeListTakesThePlainKeysWhileItHasTheFocus)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miEigenVerwaltung"));
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        // The same helper as elsewhere, here without Ctrl. The list gets the focus in it before
        // the key is sent, which is the condition for the plain keys to be commands.
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00"), Qt::NoModifier));
        EXPECT_EQ(versionen(adresseVon(huber)), QStringList {QStringLiteral("0/1 5.1.0.12 aktiv")}) << "Ins made the programme";
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        ASSERT_NO_FATAL_FAILURE(programm(f, false, QString(), QStringLiteral("5.1.0.13"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00"), Qt::NoModifier));
        EXPECT_EQ(versionen(adresseVon(huber)), (QStringList {QStringLiteral("0/1 5.1.0.13 aktiv"), QStringLiteral("0/1 5.1.0.12")}))
            << "Enter made a new version";
        // Reads the subjects of all notes of the client. The second call, after the keys were
        // typed into the free text, shows that no further note was made there.
        const auto notizen = [] {
            TPrNotiz n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.GetPB()->SetKeyNo(0);
            n.GetPB()->First();
            QStringList b;
            while (n.GetPB()->status() == 0) {
                b << n.LBetreff().trimmed();
                n.GetPB()->Next();
            }
            return b;
        };
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            tippe(QStringLiteral("Tastatur"));
            taste(Qt::Key_F12);
        });
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        setzeFokus(f->lvData);
        taste(Qt::Key_N);
        EXPECT_EQ(ui.services.Pending(), 0) << "N opened no note";
        EXPECT_EQ(notizen(), QStringList {QStringLiteral("Tastatur")});
        // the free text takes the plain keys as text
        setzeFokus(f->meText);
        taste(Qt::Key_N);
        taste(Qt::Key_H);
        // The two letters have to arrive in the text one after the other. Both are commands while
        // the list has the focus, so this shows that the commands are not active in the text
        // field. Upper and lower case do not matter here.
        EXPECT_TRUE(f->meText->toPlainText().contains(QStringLiteral("nh"), Qt::CaseInsensitive)) << f->meText->toPlainText().toStdString();
        EXPECT_EQ(notizen().size(), 1);
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "i": the customer information page of the link goes to the in-house archive's browser program
// when the archive is set up, to the desktop's browser without it; only with a customer.
TEST_P(EigeneKunden, TheCustomerInformationPageIsShownInTheArchiveBrowser)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    archivtest::ArchivServer server;
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    QTemporaryDir programme;
    ASSERT_TRUE(programme.isValid());
    // A small script that may be executed takes the place of the browser program, so a check for
    // an executable file succeeds. It is not run in the test, since the launcher only records what
    // would be started.
    const QString belvu = QDir(programme.path()).filePath(QStringLiteral("Belvu"));
    {
        QFile b(belvu);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("#!/bin/sh\n");
        b.close();
        ASSERT_TRUE(b.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_FALSE(huber.isEmpty());
        {
            std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
            ini->WriteString(QStringLiteral("EV"), QStringLiteral("HTTPKundeninfo"), QStringLiteral("https://info.example/kunde?nr=%s&teil=1"));
            ini->UpdateFile();
        }
        qktest::RecordingDesktop desktop;
        TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
        const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
        const QString link = QStringLiteral("https://info.example/kunde?nr=") + huber + QStringLiteral("&teil=1");
        // without the archive's settings: the desktop's browser
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->nbInfo->isEnabled()) << "only with a customer";
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        QTest::mouseClick(f->nbInfo, Qt::LeftButton);
        // Opened through the desktop's own opener because no archive settings exist yet. With them
        // the same click starts the configured program directly, without the opener.
        EXPECT_EQ(desktop.calls, (QList<QStringList> {{QStringLiteral("xdg-open"), link}}));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));

        // with them: the archive's browser program, the page its only argument
        {
            QFile ini(QDir(ProgOrdnerINST).filePath(QStringLiteral("EVArchiv.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\nBelvu=" + belvu + "\r\n").toUtf8());
        }
        desktop.calls.clear();
        f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        // With the archive set up, choosing a customer also starts the document search. Its end is
        // awaited, so that it does not run into the clicks and the closing below.
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->nbDokumente->isVisibleTo(f); }, 10000)) << "the search never ended";
        QTest::mouseClick(f->nbInfo, Qt::LeftButton);
        EXPECT_EQ(desktop.calls, (QList<QStringList> {{belvu, link}}));
        // a link that is not http or https is refused before anything starts
        {
            std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
            // Changed while the window is open and a customer is shown. The refusal that follows
            // shows that the link is read at the click and not when the window opens.
            ini->WriteString(QStringLiteral("EV"), QStringLiteral("HTTPKundeninfo"), QStringLiteral("file:///etc/%s"));
            ini->UpdateFile();
        }
        ui.services.ExpectMessage(QStringLiteral("kein gültiger Link \"HTTPKundeninfo\""), mrOk);
        QTest::mouseClick(f->nbInfo, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(desktop.calls.size(), 1);
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
        // The settings file goes again, so that a window opened after this test finds the archive
        // not set up.
        QFile::remove(QDir(ProgOrdnerINST).filePath(QStringLiteral("EVArchiv.ini")));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The archive button beside the customer: the documents related to the customer's address,
// counted on the button once the record is stored, listed by a click; another customer's are
// not counted, and with the archive switched off the button is hidden.
TEST_P(EigeneKunden, TheArchiveButtonCountsAndListsTheDocumentsOfTheCustomersAddress)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    // Whether the document archive is active is a global of the process. It is switched on by the
    // dialog below and has to be off again when another test starts.
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    archivtest::ArchivServer archivServer;
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        ASSERT_FALSE(huber.isEmpty() || maier.isEmpty());
        const std::pair<int32_t, const char*> relationen[] = {
            {adresseVon(huber), "WARTUNGSVERTRAG"}, {adresseVon(huber), "LIZENZ"}, {adresseVon(maier), "FREMD"}};
        for (const auto& [adresse, uid] : relationen) {
            TBaseBelegArchivRelation r;
            r.Init();
            // A relation ties a document to a row of a table by the table's name and the row's ID.
            // Here it is the address of the customer, and two of the three belong to Huber.
            r.STabelle_Name(QStringLiteral("Adresse"));
            r.fRow_ID = adresse;
            r.SExterneUID(QString::fromLatin1(uid));
            r.GetPB()->Insert();
            ASSERT_EQ(r.GetPB()->status(), 0);
        }
        ASSERT_NO_FATAL_FAILURE(programmtest::BelegarchivImDialog(ui, main, true, archivServer.basisURL()));
        ASSERT_TRUE(glbBelegArchivAktiv);

        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->nbBelegarchiv, nullptr);
        EXPECT_FALSE(f->nbBelegarchiv->isVisibleTo(f)) << "no customer";
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        // A new record has been shown but not stored. The button needs the stored record, although
        // the documents themselves are tied to the address that already exists.
        EXPECT_FALSE(f->nbBelegarchiv->isVisibleTo(f)) << "the record is not stored yet";
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        // The programme stored the record in the meantime, but the button is set up when a
        // customer is read. Choosing him again makes it appear with the number.
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_TRUE(f->nbBelegarchiv->isVisibleTo(f));
        EXPECT_EQ(f->nbBelegarchiv->text(), QStringLiteral("2"));
        QStringList gezeigt;
        ui.services.ExpectModal(QStringLiteral("fmBelegrelationB"), [&](TFormBase* b) {
            auto* rb = static_cast<TfmBelegrelationB*>(b);
            QApplication::setActiveWindow(rb);
            QApplication::processEvents();
            QAbstractItemModel* m = rb->lvData->model();
            for (int i = 0; m && i < m->rowCount(); ++i)
                gezeigt << m->index(i, 2).data().toString();
            rb->lvData->setFocus();
            QTest::keyClick(rb->lvData, Qt::Key_Escape);
        });
        QTest::mouseClick(f->nbBelegarchiv, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        gezeigt.sort();
        EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("LIZENZ"), QStringLiteral("WARTUNGSVERTRAG")}));
        // emptied: nothing to count
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        EXPECT_FALSE(f->nbBelegarchiv->isVisibleTo(f));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
        // the archive switched off: hidden
        ASSERT_NO_FATAL_FAILURE(programmtest::BelegarchivImDialog(ui, main, false));
        ASSERT_FALSE(glbBelegArchivAktiv);
        // The window is opened anew after the switch. The customer now has a stored record and two
        // documents, so the hidden button can only be due to the archive being off.
        f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_FALSE(f->nbBelegarchiv->isVisibleTo(f));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The commands on the selected programme belong to the programme list: shown while it has the
// focus, enabled only with a programme selected (the change button with them), hidden and off
// when the focus leaves it, so that their keys do nothing elsewhere.
TEST_P(EigeneKunden, TheProgrammeCommandsAreOfferedWhileTheListHasTheFocusAndAProgrammeIsSelected)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        // The six commands that work on a selected programme. They are checked together, so that
        // one left out of the common switching is found by its object name.
        const auto befehle = [f] {
            return std::vector<QAction*> {f->miProgAendern, f->miProgHistory, f->miZuordnen, f->miOffeneNotizen, f->miErledigteNotizen,
                                          f->miNeueNotiz};
        };
        // Checks visibility and usability apart, because they follow different conditions: the
        // focus decides on the first, the selection on the second. The change button stays visible
        // and only follows the usability.
        const auto stand = [&](bool sichtbar, bool frei) {
            for (QAction* a : befehle()) {
                EXPECT_EQ(a->isVisible(), sichtbar) << a->objectName().toStdString();
                EXPECT_EQ(a->isEnabled(), frei) << a->objectName().toStdString();
            }
            EXPECT_EQ(f->nbAendern->isEnabled(), frei);
        };
        {
            SCOPED_TRACE("no customer");
            stand(false, false);
        }
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        {
            SCOPED_TRACE("customer shown, the free text has the focus");
            stand(false, false);
        }
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        setzeFokus(f->lvData);
        // Clearing the current row while the list has the focus gives the mixed case: commands
        // shown but not usable.
        f->lvData->setCurrentItem(nullptr);
        {
            SCOPED_TRACE("the list has the focus, nothing selected");
            stand(true, false);
        }
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        {
            SCOPED_TRACE("the list has the focus, a programme selected");
            stand(true, true);
        }
        setzeFokus(f->meText);
        {
            SCOPED_TRACE("the focus left the list");
            stand(false, false);
        }
        // the history's key in the free text opens nothing
        taste(Qt::Key_H, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(QLatin1Char('\n')).toStdString();
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Qt's messages while a test runs, to show that a secret never reaches a log.
struct MeldungenMitschreiben {
    // Installs the recording handler and remembers the one before it. The remembered handler is
    // shared by the class, so one object at a time may exist; a second one would remember the
    // recorder as its predecessor.
    MeldungenMitschreiben() { vorher = qInstallMessageHandler(&MeldungenMitschreiben::aufnehmen); }
    ~MeldungenMitschreiben() { qInstallMessageHandler(vorher); }
    static void aufnehmen(QtMsgType t, const QMessageLogContext& c, const QString& m)
    {
        {
            // The lock covers the list alone and is released before the message is passed on. A
            // previous handler that itself caused a message would otherwise wait for a lock its
            // own thread holds.
            QMutexLocker lock(&mutex());
            alle() << m;
        }
        if (vorher)
            vorher(t, c, m);
    }
    static QStringList& alle()
    {
        // The list belongs to the function and is not emptied by the destructor. It is read after
        // the program start has ended, and messages from other threads can be added until the
        // handler is taken back.
        static QStringList a;
        return a;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    // Static because Qt takes a plain function as handler, which has no object to look into. Null
    // means that there was no handler to pass the message on to.
    static inline QtMessageHandler vorher = nullptr;
};

// The ticket page of the shown customer: the ticket server's page of the configured link for the
// account, the current user's ticket login given when the server asks for it (once a page, never
// in the address or a log), and nothing loaded, framed or navigated to from another origin.
TEST_P(EigeneKunden, TheTicketPageShowsTheCustomersTicketsAndLoadsFromTheTicketServerOnly)
{
    // The web engine's own code frees some objects with another size than it made them with and
    // leaves allocations of its own and of the font and device libraries it loads at exit; under
    // the address sanitizer (linked into the program, whatever this file was built with) the test
    // runs in a child that lets that one check pass and does not count those leaks.
    if (dlsym(RTLD_DEFAULT, "__asan_init") && qEnvironmentVariableIsEmpty("QK_TICKETSEITE_KIND")) {
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        const QString unterdrueckt = QDir(tmp.path()).filePath(QStringLiteral("lsan.supp"));
        {
            // The suppressions are kept in a temporary file that has to exist until the child has
            // ended. It is written in a block of its own so that the file is closed before the
            // child reads it.
            QFile f(unterdrueckt);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libudev.so\n");
        }
        QProcessEnvironment env = programmtest::KindUmgebung();
        // Marks the child. It runs this same test, and without the mark it would start a child of
        // its own in turn.
        env.insert(QStringLiteral("QK_TICKETSEITE_KIND"), QStringLiteral("1"));
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        // Options that are set already are kept and the new one is added behind a colon. Replacing
        // the value would lose what the calling environment asked for.
        env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("new_delete_type_mismatch=0"));
        const QString lsan = env.value(QStringLiteral("LSAN_OPTIONS"));
        env.insert(QStringLiteral("LSAN_OPTIONS"), (lsan.isEmpty() ? QString() : lsan + u':') + QStringLiteral("suppressions=") + unterdrueckt);
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        QProcess kind;
        kind.setProcessEnvironment(env);
        // The child writes to the same output as the parent, so a failed expectation in it can be
        // read in the log of the parent, which itself only sees the exit code.
        kind.setProcessChannelMode(QProcess::ForwardedChannels);
        kind.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(t->test_suite_name()), QString::fromLatin1(t->name()))});
        ASSERT_TRUE(kind.waitForFinished(600000)) << "the child did not end";
        EXPECT_EQ(kind.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kind.exitCode(), 0);
        // The child has done the work; the parent must not go on to load the web engine itself.
        return;
    }
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    // A second server on the loopback interface. Its other port makes it another origin for the
    // browser. It is there to receive nothing: any request in its list is a failure.
    qktest::LoopbackHttpServer fremd([](const qktest::HttpRequest&) { return qktest::HttpReply(200, "<title>fremd</title>", "text/html"); });
    const QString fremdeAdresse = fremd.address();
    // the login the ticket-system client makes of the user: the third information line in small
    // letters; the password with a colon, which only the first colon of the header separates
    const QByteArray passwort = "Tk:geheim-9";
    // The header value the server waits for. Basic authentication joins name and password with a
    // colon and encodes the result in Base64; the receiver divides at the first colon, so the
    // second one in the password belongs to it.
    const QByteArray erwartet = "Basic " + QByteArray("max.muster:" + passwort).toBase64();
    std::atomic<bool> abweisen {false};
    qktest::LoopbackHttpServer server([&, fremdeAdresse](const qktest::HttpRequest& r) {
        if (!r.target.startsWith("/otrs/"))
            return qktest::HttpReply(404, "nicht da", "text/html");
        // Without the right header the server refuses and names the method, which is what makes a
        // browser ask for the login. With abweisen it refuses a correct login too.
        if (abweisen || r.Header("authorization") != erwartet) {
            qktest::HttpReply a(401, "<html><head><title>Anmeldung</title></head></html>", "text/html");
            // Without this header the browser would show the refused page and not ask for a login
            // at all.
            a.headers.append(std::pair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"OTRS\""));
            return a;
        }
        if (r.target.startsWith("/otrs/bild.png"))
            return qktest::HttpReply(200, "x", "image/png");
        const QString kunde = QUrlQuery(QUrl(QString::fromLatin1(r.target)).query()).queryItemValue(QStringLiteral("CustomerID"));
        // A page with the customer's number in its title and five references to the foreign
        // server: script, style sheet, image, frame and link. The one image of its own shows that
        // content from the ticket server is still loaded.
        const QString seite = QStringLiteral(
            "<html><head><title>Tickets %1</title><script src=\"%2/x.js\"></script><link rel=\"stylesheet\" href=\"%2/s.css\"></head>"
            "<body><img src=\"/otrs/bild.png\"><img src=\"%2/y.png\"><iframe src=\"%2/z.html\"></iframe>"
            "<a id=\"weg\" href=\"%2/weg.html\">weg</a></body></html>").arg(kunde, fremdeAdresse);
        return qktest::HttpReply(200, seite.toUtf8(), "text/html; charset=utf-8");
    });
    MeldungenMitschreiben meldungen;
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        ASSERT_FALSE(huber.isEmpty() || maier.isEmpty());
        {
            TSBenutzer* b = systemInfo->Benutzer();
            ASSERT_NE(b, nullptr);
            // The name is stored with capitals and expected in small letters in the header. The
            // record is the one of the user who is logged in, so the program needs no new start to
            // use it.
            b->SInformation_3(QStringLiteral("Max.Muster"));
            b->STicket_Passwort(QString::fromLatin1(passwort));
            b->GetPB()->Update();
            ASSERT_EQ(b->GetPB()->status(), 0);
        }
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        // no link: no browser, nothing asked
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        // As long as no link is configured, not even a browser is created, so an installation
        // without a ticket server does not load the web engine.
        EXPECT_EQ(f->pnTickets->WebBrowser1(), nullptr);
        EXPECT_FALSE(f->pnTickets->isVisible());
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        {
            std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
            ini->WriteString(QStringLiteral("EV"), QStringLiteral("OTRSKundenTicketInfo"),
                             server.address() + QStringLiteral("/otrs/index.pl?Action=AgentCustomerInformationCenter;x=1&CustomerID=%s"));
            ini->UpdateFile();
        }
        // The title tells when a page has arrived and whose it is, since the server puts the
        // account number into it. The null check comes first because the browser may not have been
        // created.
        const auto titel = [&](const QString& t) {
            QWebEngineView* v = f->pnTickets->WebBrowser1();
            return v && QTest::qWaitFor([&] { return v->title() == t; }, 30000);
        };
        const auto seitenAnfragen = [&](const QString& kunde) {
            QList<qktest::HttpRequest> a;
            // The server also gets requests for the image. Only those for the page count, and the
            // account number at the end of the address assigns them to a customer.
            for (const qktest::HttpRequest& r : server.requests())
                if (r.target.startsWith("/otrs/index.pl") && r.target.endsWith("CustomerID=" + kunde.toLatin1()))
                    a << r;
            return a;
        };
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_TRUE(titel(QStringLiteral("Tickets ") + huber)) << f->pnTickets->WebBrowser1()->title().toStdString();
        QWebEngineView* v = f->pnTickets->WebBrowser1();
        EXPECT_TRUE(f->pnTickets->isVisible());
        EXPECT_TRUE(TEvTicketSeite::GleicheHerkunft(f->pnTickets->Herkunft(), QUrl(server.address())));
        // The image is requested after the page has been read. Once it was asked for, the browser
        // has worked through the references, and the foreign ones among them had their chance.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestLines().contains(QStringLiteral("GET /otrs/bild.png")); }, 30000))
            << server.requestLines().join(QLatin1Char('\n')).toStdString();
        {
            const QList<qktest::HttpRequest> a = seitenAnfragen(huber);
            // Two requests for one page: the first without a login, answered with the refusal, the
            // second with it. Sending the login with the first would give it to a server that did
            // not ask.
            ASSERT_EQ(a.size(), 2) << server.requestLines().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(a[0].Header("authorization").isEmpty()) << "the login goes only where the server asks for it";
            EXPECT_EQ(a[1].Header("authorization"), erwartet);
            EXPECT_TRUE(a[1].target.contains("Action=AgentCustomerInformationCenter;x=1")) << a[1].target.toStdString();
        }
        // The password must not be in any address, where it would end up in the log of the server
        // and in the history of the browser. The shown address is checked for it as well.
        for (const qktest::HttpRequest& r : server.requests())
            EXPECT_FALSE(r.target.contains(passwort) || r.target.contains("geheim")) << r.target.toStdString();
        EXPECT_FALSE(v->url().toString().contains(QStringLiteral("geheim")));
        EXPECT_TRUE(v->url().userInfo().isEmpty());

        // a link, a script's navigation and a window to another origin go nowhere; the page's own
        // server is still reached
        v->page()->runJavaScript(QStringLiteral("document.getElementById('weg').click(); window.open('%1/fenster.html');"
                                                "location.href = '%1/ort.html';"
                                                "setTimeout(function () { location.href = '/otrs/index.pl?CustomerID=ZWEI'; }, 100);")
                                     .arg(fremdeAdresse));
        // The last step of the script goes to the page's own server a little later than the
        // others. When its title appears, the attempts towards the foreign server are over, and
        // its empty list means that they were blocked and not just late.
        ASSERT_TRUE(titel(QStringLiteral("Tickets ZWEI"))) << v->title().toStdString();
        EXPECT_TRUE(fremd.requestLines().isEmpty()) << fremd.requestLines().join(QLatin1Char('\n')).toStdString();

        // the next customer gets his page; a refused login is given once and not again
        abweisen = true;
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, maier));
        ASSERT_TRUE(titel(QStringLiteral("Anmeldung"))) << v->title().toStdString();
        {
            const QList<qktest::HttpRequest> a = seitenAnfragen(maier);
            QStringList z;
            for (const auto& r : a) z << QString::fromLatin1(r.Header("authorization"));
            // Again two requests, although both are refused. Without a limit the browser would ask
            // again after each refusal and the program would send the same login without end.
            ASSERT_EQ(a.size(), 2) << z.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(a[1].Header("authorization"), erwartet);
        }
        // emptied: no customer's page is left standing
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        // After Esc the page of the customer must not stay visible or reachable. The origin is
        // forgotten too, so a login would be given to no server until the next page is loaded.
        EXPECT_EQ(v->url(), QUrl(QStringLiteral("about:blank")));
        EXPECT_TRUE(f->pnTickets->Herkunft().isEmpty());
        EXPECT_TRUE(fremd.requestLines().isEmpty()) << fremd.requestLines().join(QLatin1Char('\n')).toStdString();
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The lock is taken because the engine's threads may still send messages while the list is
    // read.
    QMutexLocker lock(&MeldungenMitschreiben::mutex());
    for (const QString& m : MeldungenMitschreiben::alle())
        EXPECT_FALSE(m.contains(QStringLiteral("geheim"))) << m.toStdString();
}

// The maker's customers go to the merchandise-management program whenever an address is stored
// in the maker's own client: a new customer typed in the customer list and the same customer
// changed through "ändern" of "Eigenverwaltung" each arrive at a loopback listener as two framed
// messages (customers, then contact persons) of exactly this customer, and the marker of the
// ticket-system synchronisation follows. A listener that never answers the connection is given up
// after the connect time-out: the user reads the error, the address stays stored and no marker is
// written.
TEST_P(EigeneKunden, AStoredAddressReachesTheMerchandiseListenerAndAnUnansweredConnectionTimesOut)
{
    // loopback addresses of this test alone on the fixed port of the other side
    const QString hierHin = QStringLiteral("127.0.0.111");
    // The whole loopback network belongs to the machine, so two addresses can be used with the
    // same port. One answers, the other stays silent, and no other test uses them.
    const QString stumm = QStringLiteral("127.0.0.112");
    const QString modusVorher = EigenverwaltungActiv;
    const auto zurueck = qScopeGuard([&] { EigenverwaltungActiv = modusVorher; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    // Sets the receiver for both transfers, customers and contact persons, which have a section
    // each. The test changes it while the program runs, so the receiver is read anew for each
    // transfer.
    const auto ziel = [](const QString& host) {
        std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
        for (const char* abschnitt : {"File1", "File2"})
            ini->WriteString(QString::fromLatin1(abschnitt), QStringLiteral("Host"), host);
        ini->UpdateFile();
    };
    // The first start prepares the installation: the mode, the code of the second transfer, the
    // receiver and the client with number 1. The mode is determined at the start, so the test
    // itself needs another one.
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                  ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("EV_NEU"), QStringLiteral("Qxr"));
                  ini->WriteString(QStringLiteral("File2"), QStringLiteral("VoziCode"), QStringLiteral("1777"));
                  ini->UpdateFile();
                  ziel(hierHin);
                  // the maker's own books are client 1
                  QString ordner;
                  kopierterMandant(1, QStringLiteral("EIGEN"), QStringLiteral("Eigen"), ordner);
              }),
              0);
    // The login goes to client 1, which was made in the start before. The transfer is tied to the
    // maker's own client, as the assertion below makes sure.
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("1"));
    using hotlinetest::empfangen;
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_EQ(EigenverwaltungActiv, QStringLiteral("Qxr"));
        ASSERT_TRUE(FibuInfo && FibuInfo->Mandant());
        ASSERT_LE(FibuInfo->Mandant()->fCode, 1) << "the maker's own client";
        // the client's two export definitions: a fixed tag and the account number per customer
        BeginTransaction();
        // Without the definitions there would be nothing to export. Each one writes a fixed word
        // and the account number, so that a received line shows which export it comes from and
        // which customer it is about.
        const bool gespeichert = hotlinetest::kundenDefinitionSpeichern(902, "Kunde") && hotlinetest::kundenDefinitionSpeichern(1003, "Ansp");
        EndTransaction();
        ASSERT_TRUE(gespeichert);
        const QString marker = QDir(ProgExportOrdner).filePath(QStringLiteral("EVKundenOTRS.txt"));
        // The marker is removed before each step that is meant to write it. Its existence
        // afterwards can then only come from that step.
        QFile::remove(marker);
        QTcpServer peer;
        // The listener has to be ready before the first address is stored, as storing is what
        // starts the transfer.
        ASSERT_TRUE(peer.listen(QHostAddress(hierHin), KundenUeberleitung::Port)) << peer.errorString().toStdString();
        // both files of exactly this customer, in their order, each on its own connection
        const auto pruefen = [&](const QString& ktonr, const QString& andere) {
            const std::vector<QByteArray> roh = empfangen(peer);
            ASSERT_EQ(roh.size(), 2u) << "one connection per file";
            // The first message carries the code 902, the number of its definition. The second
            // carries 1777, the code written into the ini in the first start, and not the 1003 of
            // its definition. The words tell whether the contents were exchanged.
            const std::pair<QByteArray, QByteArray> erwartet[] = {{"902", "Kunde"}, {"1777", "Ansp"}};
            for (size_t i = 0; i < roh.size(); ++i) {
                hotlinetest::Nachricht n;
                QString fehler;
                ASSERT_TRUE(hotlinetest::zerlegen(roh[i], n, fehler)) << fehler.toStdString();
                EXPECT_EQ(n.code, erwartet[i].first);
                const QList<QByteArray> zeilen = n.inhalt.trimmed().split('\n');
                // One line means one customer. If the transfer sent all customers each time, the
                // second partner made would already bring two lines.
                ASSERT_EQ(zeilen.size(), 1) << "exactly this customer: " << n.inhalt.toStdString();
                EXPECT_TRUE(zeilen[0].contains(erwartet[i].second)) << zeilen[0].toStdString();
                EXPECT_TRUE(zeilen[0].contains(ktonr.toLatin1())) << zeilen[0].toStdString();
                if (!andere.isEmpty())
                    EXPECT_FALSE(zeilen[0].contains(andere.toLatin1())) << zeilen[0].toStdString();
            }
        };
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_FALSE(huber.isEmpty());
        ASSERT_NO_FATAL_FAILURE(pruefen(huber, QString()));
        EXPECT_TRUE(QFile::exists(marker)) << "the marker after both transfers";
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        ASSERT_NO_FATAL_FAILURE(pruefen(maier, huber));

        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        // Changes the name of the shown customer through the panel's button and stores it. The
        // dialog is modal, so the transfer has taken place when the function returns.
        const auto aendern = [&](const QString& name) {
            ui.services.ExpectModal(QStringLiteral("fmAdresseD"), [&](TFormBase* b) {
                auto* d = qobject_cast<TfmAdresseD*>(b);
                ASSERT_NE(d, nullptr);
                aktiv(d);
                feld(d->edFirmenname1, name);
                setzeFokus(d->edFirmenname1);
                taste(Qt::Key_F12);
            });
            QTest::mouseClick(f->nbAdrAendern, Qt::LeftButton);
            EXPECT_EQ(ui.services.Pending(), 0) << "\"ändern\" opened no address";
        };
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        setzeFokus(f->meText);
        EXPECT_EQ(f->edKunde->text(), huber);
        QFile::remove(marker);
        ASSERT_NO_FATAL_FAILURE(aendern(QStringLiteral("Huber & Söhne KG")));
        ASSERT_NO_FATAL_FAILURE(pruefen(huber, maier));
        EXPECT_TRUE(QFile::exists(marker));

        // A listener whose queue of connections is full: the connection is never answered.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        const auto zu = qScopeGuard([fd] { ::close(fd); });
        sockaddr_in an {};
        an.sin_family = AF_INET;
        an.sin_port = htons(KundenUeberleitung::Port);
        ASSERT_EQ(::inet_pton(AF_INET, stumm.toLatin1().constData(), &an.sin_addr), 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&an), sizeof an), 0) << std::strerror(errno);
        // With a queue length of 0 the system still holds one connection. The next socket takes
        // this place, and a further attempt is then not answered at all, which differs from a
        // refusal: a refused connection would fail at once and not show the time-out.
        ASSERT_EQ(::listen(fd, 0), 0);
        QTcpSocket fueller;
        fueller.connectToHost(stumm, KundenUeberleitung::Port);
        ASSERT_TRUE(fueller.waitForConnected(3000)) << "the one connection the queue holds";
        // The receiver is changed after the place in the queue has been taken. From now on a
        // stored address runs into the silence.
        ziel(stumm);
        QFile::remove(marker);
        QElapsedTimer uhr;
        ui.services.ExpectModal(QStringLiteral("fmAdresseD"), [&](TFormBase* b) {
            auto* d = qobject_cast<TfmAdresseD*>(b);
            ASSERT_NE(d, nullptr);
            aktiv(d);
            feld(d->edFirmenname1, QStringLiteral("Huber & Töchter KG"));
            setzeFokus(d->edFirmenname1);
            ui.services.ExpectMessage(QStringLiteral("SendToVozi Keine Verbindung zu %1:%2").arg(stumm).arg(KundenUeberleitung::Port), mrOk);
            // The clock starts directly before F12, and the key returns when the transfer has been
            // given up. At least nine seconds have to pass, so a connection that was refused at
            // once would not be taken for a time-out.
            uhr.start();
            taste(Qt::Key_F12);
            EXPECT_EQ(ui.services.Pending(), 0) << "the failed transfer was not reported";
            EXPECT_GE(uhr.elapsed(), 9000) << "given up before the connect time-out";
            // After the failed transfer the form may still be open. The handler has to close it,
            // or the modal dialog would not end.
            if (d->isVisible())
                d->close();
        });
        QTest::mouseClick(f->nbAdrAendern, Qt::LeftButton);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(QFile::exists(marker)) << "no marker after a failed transfer";
        {
            TBaseAdresse a;
            a.GetPB()->SetStatusFilter({4});
            a.SetKeyID(adresseVon(huber));
            a.GetPB()->Curr();
            ASSERT_EQ(a.GetPB()->status(), 0);
            // The address was written before the transfer was tried. A listener that does not
            // answer costs the user time but not the change.
            EXPECT_EQ(a.LFirmenname_1().trimmed(), QStringLiteral("Huber & Töchter KG")) << "stored before the transfer";
        }
        // The listener that answers has got nothing since the last check, so the failed transfer
        // was not sent to the earlier receiver instead.
        EXPECT_TRUE(empfangen(peer).empty()) << "nothing reached the answering listener";
        ziel(hierHin);
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The commands that need a customer follow the shown one: without a customer "Etikettendruck",
// "Programme aktualisieren" and "Juengste offene Notiz" are off (the last one hidden) and no notes
// indicator of the customer shown before stays behind; re-reading the programmes is offered only
// while the customer has a current programme. The amount column names the client's home currency.
TEST_P(EigeneKunden, TheCustomerCommandsFollowTheShownCustomerAndTheAmountColumnNamesTheHomeCurrency)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_FALSE(huber.isEmpty());
        QString waehrung;
        {
            // the home currency of the client's company, read apart
            TBaseFirma firma;
            firma.GetPB()->SetStatusFilter({4});
            // The company's record names two currencies and a flag for exchanging them. The test
            // finds the currency itself, so it does not take over a mistake of the window.
            firma.GetPB()->First();
            ASSERT_EQ(firma.GetPB()->status(), 0);
            TBaseWaehrung w;
            w.GetPB()->SetStatusFilter({4});
            // the secondary currency is the home one while the two are swapped
            w.SetKeyID(firma.fPrim_Sek_tauschen ? firma.fWaehrung_Sek_ID : firma.fWaehrung_Pri_ID);
            w.GetPB()->Curr();
            ASSERT_EQ(w.GetPB()->status(), 0);
            waehrung = w.LBezeichnung().trimmed();
        }
        ASSERT_FALSE(waehrung.isEmpty());
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        // Five states in one line, each as 0 or 1, so a failed comparison shows all of them at
        // once. The indicator is asked with isHidden, which tells whether it was switched off
        // itself, independently of its parent.
        const auto zustand = [f] {
            return QStringLiteral("Etikett %1, Aktualisieren %2, Notiz %3/%4, Anzeige %5")
                .arg(f->miEtikettendruck->isEnabled())
                .arg(f->miAktualisieren->isEnabled())
                .arg(f->miJuengsteNotiz->isVisible())
                .arg(f->miJuengsteNotiz->isEnabled())
                .arg(!f->pnNotiz->isHidden());
        };
        EXPECT_EQ(zustand().toStdString(), "Etikett 0, Aktualisieren 0, Notiz 0/0, Anzeige 0") << "no customer shown";

        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Neu"));
        EXPECT_EQ(f->lvData->headerItem()->text(11), QStringLiteral("Betrag (") + waehrung + QStringLiteral(")"));
        EXPECT_EQ(f->lbKontoSaldoWhg->text(), waehrung);
        // The label can be printed as soon as a customer is shown. Re-reading needs a programme,
        // and the command for the latest note is visible but has nothing to open yet.
        EXPECT_EQ(zustand().toStdString(), "Etikett 1, Aktualisieren 0, Notiz 1/0, Anzeige 0") << "a customer without programmes";

        // the window in the work area's corner, the programme detail 5 right and 25 below the window's
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->pos(), QPoint(0, 0));
        QPoint detailBei;
        // The detail is opened just to note where it stands and is then cancelled. The position is
        // compared outside the handler with a point of the window, converted to screen
        // coordinates.
        ui.services.ExpectModal(QStringLiteral("fmProgrammD"), [&](TFormBase* d) {
            detailBei = d->pos();
            d->SetModalResult(mrCancel);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "no programme detail";
        EXPECT_EQ(detailBei, f->mapToGlobal(QPoint(5, 25)));
        EXPECT_EQ(f->lvData->topLevelItemCount(), 0) << "nothing stored on cancel";
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1.0.12"), QStringLiteral("3"), 1,
                                         QStringLiteral("480,00")));
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        EXPECT_EQ(zustand().toStdString(), "Etikett 1, Aktualisieren 1, Notiz 1/0, Anzeige 0") << "with a programme";
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            tippe(QStringLiteral("Lizenz verlängern"));
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "no note";
        EXPECT_EQ(zeile(f, 0).value(14), QStringLiteral("J"));
        EXPECT_EQ(zustand().toStdString(), "Etikett 1, Aktualisieren 1, Notiz 1/1, Anzeige 1") << "with an open note";

        // Esc empties the window: nothing of the customer stays offered or shown
        setzeFokus(f->meText);
        taste(Qt::Key_Escape);
        EXPECT_TRUE(f->edKunde->text().isEmpty());
        // The same line as before the first customer. The note indicator and the commands were on
        // a moment ago, so this shows that emptying the window takes them back.
        EXPECT_EQ(zustand().toStdString(), "Etikett 0, Aktualisieren 0, Notiz 0/0, Anzeige 0") << "emptied";
        // The keys are sent to the customer field of the empty window. They belong to commands
        // that are switched off now, and neither a message nor a dialog may come.
        setzeFokus(f->edKunde);
        for (const QKeySequence& k : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_J)})
            QTest::keySequence(f->edKunde, k);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(f->lvData->topLevelItemCount(), 0) << "F5 lists no programmes without a customer";

        // shown again, with its stored record: the programme and the note come back
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Ändern"));
        EXPECT_EQ(f->focusWidget(), f->meText) << "a stored record starts with the free text";
        // The record, the programme and the note were stored, so the line is the one from before
        // the window was emptied. The focus is in the free text because the record is no longer
        // new.
        EXPECT_EQ(zustand().toStdString(), "Etikett 1, Aktualisieren 1, Notiz 1/1, Anzeige 1");
        setzeFokus(f->meText);
        taste(Qt::Key_F5);
        EXPECT_EQ(f->lvData->topLevelItemCount(), 1);
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The lock fields by keyboard: each box the user ticks hands the focus on ("&Endabnehmer" to
// "Sperre" to "DownloadSperre" to the free text), a lock reason or update medium chosen by its
// letter goes on to "&Endabnehmer" while the arrow keys only step through the values, and what
// was ticked and chosen is what F12 stores.
TEST_P(EigeneKunden, TheLockFieldsHandTheFocusOnAsTheHotlineTicksAndChoosesThem)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        ASSERT_FALSE(huber.isEmpty());
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Neu"));
        ASSERT_TRUE(f->cbEndAbnehmer->isChecked()) << "an end customer by default";
        EXPECT_FALSE(f->edSperre->isVisible());

        setzeFokus(f->cbEndAbnehmer);
        // From here on Space is pressed without setting the focus: each tick has to hand it to the
        // next box, otherwise the following Space would switch the wrong one.
        taste(Qt::Key_Space);
        EXPECT_FALSE(f->cbEndAbnehmer->isChecked());
        EXPECT_EQ(fokus(), f->cbSperre);
        taste(Qt::Key_Space);
        EXPECT_TRUE(f->cbSperre->isChecked());
        EXPECT_EQ(fokus(), f->cbDownloadSperre);
        EXPECT_TRUE(f->edSperre->isVisible()) << "the lock shows its reason";
        EXPECT_EQ(f->edSperreDatum->date(), QDate::currentDate()) << "dated today";
        taste(Qt::Key_Space);
        EXPECT_TRUE(f->cbDownloadSperre->isChecked());
        EXPECT_EQ(fokus(), f->meText);
        // The lock adds its reason to the panel, between the download lock and the missing
        // programme. "Insolvenz" is the first reason of the list and applies until another is
        // chosen.
        EXPECT_EQ(f->pnKeineWartung->text(), QStringLiteral("Downloadsperre, Insolvenz, kein Programm"));

        // the arrow keys step, a letter chooses
        setzeFokus(f->edSperre);
        // A step with the arrow changes the value and the panel but keeps the focus, so the user
        // can go further through the list. A letter is taken as a decision and moves the focus on.
        taste(Qt::Key_Down);
        EXPECT_EQ(fokus(), f->edSperre) << "a step is no choice";
        EXPECT_EQ(f->edSperre->currentText(), QStringLiteral("Betriebsaufgabe"));
        EXPECT_EQ(f->pnKeineWartung->text(), QStringLiteral("Downloadsperre, Betriebsaufgabe, kein Programm"));
        tippe(QStringLiteral("St"), false);
        EXPECT_EQ(f->edSperre->currentText(), QStringLiteral("Steuerberater"));
        EXPECT_EQ(fokus(), f->cbEndAbnehmer);
        EXPECT_EQ(f->pnKeineWartung->text(), QStringLiteral("Downloadsperre, Steuerberater, kein Programm"));
        setzeFokus(f->edDiskettenFormat);
        taste(Qt::Key_Down);
        EXPECT_EQ(fokus(), f->edDiskettenFormat);
        EXPECT_EQ(f->edDiskettenFormat->currentText(), QStringLiteral("CDROM"));
        // The update medium behaves like the reason: the arrow went to "CDROM" and stayed, the
        // letter chooses "Kein Update" and goes on to the same box.
        tippe(QStringLiteral("K"), false);
        EXPECT_EQ(f->edDiskettenFormat->currentText(), QStringLiteral("Kein Update"));
        EXPECT_EQ(fokus(), f->cbEndAbnehmer);

        setzeFokus(f->meText);
        taste(Qt::Key_F12);
        EXPECT_TRUE(f->edKunde->text().isEmpty()) << "F12 stores and empties the window";
        TEigenverwaltung ev;
        ASSERT_TRUE(ev.LesenFuerKunde(adresseVon(huber))) << "the new record stored";
        EXPECT_FALSE(ev.fEndAbnehmer);
        EXPECT_TRUE(ev.fSperrKennung);
        // The stored number is the position in the list: "Insolvenz" is 0, "Betriebsaufgabe" 1 and
        // "Steuerberater" 3. For the update medium "CDROM" is 1 and "Kein Update" 2.
        EXPECT_EQ(int(ev.fSperrGrund), 3) << "Steuerberater";
        EXPECT_EQ(ev.LSperrDatum().ToDate(), QDate::currentDate());
        EXPECT_TRUE(ev.fDownloadSperre);
        EXPECT_EQ(int(ev.fDiskformat), 2) << "Kein Update";
        f->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Kundenauswahl" of a programme's move takes the customer as the account search gives it: a
// match code that one customer alone has is taken at once, a part of one opens the customer
// search, and the edit shows the chosen customer's account number; the programme then moves to it.
TEST_P(EigeneKunden, TheMovesCustomerChoiceTakesAUniqueMatchCodeAndSearchesForAnyOther)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        const QString mair = partnerAnlegen(main, true, QStringLiteral("MAIR"), QStringLiteral("Mair OG"));
        ASSERT_FALSE(huber.isEmpty() || maier.isEmpty() || mair.isEmpty());
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "LOHN", "Lohnverrechnung", "4", "300,50"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("LOHN"), QStringLiteral("2.0"), QStringLiteral("1"), 0, QStringLiteral("300,50")));
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        QStringList gezeigt;
        ui.services.ExpectModal(QStringLiteral("fmEVKundenAuswahl"), [&](TFormBase* d) {
            auto* a = qobject_cast<TfmEVKundenAuswahl*>(d);
            ASSERT_NE(a, nullptr);
            aktiv(a);
            // Huber would lose his last programme and be deleted with it. The box is cleared so
            // that he can still be read when his versions are checked at the end.
            a->cbAltenKundenLoeschen->setChecked(false);
            // the whole match code of one customer: no search
            setzeFokus(a->edKunde);
            // Typed in small letters and in full. The match code belongs to one customer, so
            // leaving the field shows his account number at once; a search would open a dialog
            // that nobody has announced.
            tippe(QStringLiteral("maier"));
            setzeFokus(a->cbAltenKundenLoeschen);
            gezeigt << a->edKunde->text();
            // a part of two match codes: the search opens on it and its choice is shown
            ui.services.ExpectModal(QStringLiteral("fmKundenSucheB"), [&](TFormBase* b) {
                auto* l = qobject_cast<TfmKundenSucheB*>(b);
                ASSERT_NE(l, nullptr);
                QTreeWidgetItem* z = zeileMit(l->lvData, QStringLiteral("MAIR"));
                ASSERT_NE(z, nullptr);
                l->lvData->setCurrentItem(z);
                QTest::keyClick(l->lvData, Qt::Key_Return);
            });
            setzeFokus(a->edKunde);
            // "MAI" begins both MAIER and MAIR, so the program cannot decide and opens the search.
            // MAIR is chosen there, the one that the first step did not yield.
            tippe(QStringLiteral("MAI"));
            setzeFokus(a->cbAltenKundenLoeschen);
            EXPECT_EQ(ui.services.Pending(), 0) << "the part opened no search";
            gezeigt << a->edKunde->text();
            // nothing chosen in the search empties the edit
            ui.services.ExpectModal(QStringLiteral("fmKundenSucheB"), [&](TFormBase* b) {
                QApplication::setActiveWindow(b);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Escape);
            });
            setzeFokus(a->edKunde);
            // Another ambiguous beginning, this time without a choice. The field has to become
            // empty: keeping the text would leave something that is no customer, and keeping the
            // number before it would hide that nothing was chosen.
            tippe(QStringLiteral("MA"));
            setzeFokus(a->cbAltenKundenLoeschen);
            gezeigt << a->edKunde->text();
            setzeFokus(a->edKunde);
            // At the end the account number is typed and F12 pressed from the field itself, so the
            // customer is taken without the field having been left before.
            tippe(mair);
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        f->miZuordnen->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        // The three texts are the field after each attempt: the number of Maier, the number of
        // Mair and nothing.
        EXPECT_EQ(gezeigt, (QStringList {maier, mair, QString()}));
        EXPECT_EQ(versionen(adresseVon(mair)), QStringList {QStringLiteral("4/1 2.0.0.0 aktiv")}) << "moved to the customer chosen";
        EXPECT_TRUE(versionen(adresseVon(maier)).isEmpty());
        EXPECT_TRUE(versionen(adresseVon(huber)).isEmpty());
        EXPECT_EQ(f->edKunde->text(), mair) << "the new customer is shown";
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The customer search on request: F4 or a double click in the customer edit, in the dealer edit
// and in the move's "Kunde:" opens the customer search on the text typed; the customer chosen
// there is loaded, becomes the dealer (the focus going on to the update medium) or the target of
// the move; nothing chosen changes nothing.
TEST_P(EigeneKunden, F4OrADoubleClickOpensTheCustomerSearchForTheCustomerTheDealerAndTheMove)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        ASSERT_FALSE(huber.isEmpty() || maier.isEmpty());
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "LOHN", "Lohnverrechnung", "4", "300,50"));
        // the search's row of that match code chosen with Enter, or Esc without a choice
        const auto waehleIn = [&](const char* matchcode) {
            ui.services.ExpectModal(QStringLiteral("fmKundenSucheB"), [matchcode](TFormBase* b) {
                auto* l = qobject_cast<TfmKundenSucheB*>(b);
                ASSERT_NE(l, nullptr);
                if (!matchcode) {
                    QApplication::setActiveWindow(b);
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : b, Qt::Key_Escape);
                    return;
                }
                QTreeWidgetItem* z = zeileMit(l->lvData, QString::fromLatin1(matchcode));
                ASSERT_NE(z, nullptr);
                l->lvData->setCurrentItem(z);
                QTest::keyClick(l->lvData, Qt::Key_Return);
            });
        };
        waehleIn(nullptr);
        // The field is empty at this point, so F4 searches without a text. Leaving the search must
        // not load a customer or change the title.
        setzeFokus(f->edKunde);
        taste(Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << "F4 opened no search";
        EXPECT_TRUE(f->edKunde->text().isEmpty()) << "nothing chosen";
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung"));
        waehleIn("HUBER");
        QTest::mouseDClick(f->edKunde, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the double click opened no search";
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Huber KG"));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Neu"));
        // The search was a window of its own. The administration is made active again so that the
        // next keys reach it.
        aktiv(f);

        waehleIn("MAIER");
        setzeFokus(f->edHaendler);
        taste(Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << "F4 in the dealer opened no search";
        EXPECT_EQ(f->edHaendler->text(), maier);
        EXPECT_EQ(f->lbHaendlerName->text(), QStringLiteral("Maier GmbH"));
        EXPECT_EQ(f->focusWidget(), f->edDiskettenFormat) << "a chosen dealer goes on to the update medium";
        aktiv(f);

        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("LOHN"), QStringLiteral("2.0"), QStringLiteral("1"), 0, QStringLiteral("300,50")));
        {
            TEigenverwaltung ev;
            ASSERT_TRUE(ev.LesenFuerKunde(adresseVon(huber)));
            // The dealer was chosen while the record was new and not stored. It was the programme
            // that stored the record, and the choice had to go with it.
            EXPECT_EQ(ev.fHaendler_Adresse_ID, adresseVon(maier)) << "the dealer stored with the record";
        }
        ASSERT_EQ(f->lvData->topLevelItemCount(), 1);
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        ui.services.ExpectModal(QStringLiteral("fmEVKundenAuswahl"), [&](TFormBase* d) {
            auto* a = qobject_cast<TfmEVKundenAuswahl*>(d);
            ASSERT_NE(a, nullptr);
            aktiv(a);
            // Huber has to remain, as in the test above, because the move takes his last
            // programme.
            a->cbAltenKundenLoeschen->setChecked(false);
            waehleIn("MAIER");
            setzeFokus(a->edKunde);
            taste(Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0) << "F4 in the move opened no search";
            EXPECT_EQ(a->edKunde->text(), maier);
            aktiv(a);
            setzeFokus(a->edKunde);
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        f->miZuordnen->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(versionen(adresseVon(maier)), QStringList {QStringLiteral("4/1 2.0.0.0 aktiv")});
        EXPECT_EQ(f->edKunde->text(), maier);
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Anzeigen" of a note opened from the overview "&Notizen...": the detail closes and the in-house
// administration shows the note's customer, opened when it was closed and brought forward when it
// shows another customer. A note of a programme's own list has no "Anzeigen".
TEST_P(EigeneKunden, ANoteOfTheOverviewShowsItsCustomerInTheAdministration)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        ASSERT_FALSE(huber.isEmpty() || maier.isEmpty());
        TfmEigenverwaltungB* f = verwaltungOeffnen(main);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(artikel(main, f, "FIBU", "Finanzbuchhaltung", "0", "480,00"));
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, huber));
        ASSERT_NO_FATAL_FAILURE(programm(f, true, QStringLiteral("FIBU"), QStringLiteral("5.1"), QStringLiteral("1"), 1, QStringLiteral("480")));
        f->lvData->setCurrentItem(f->lvData->topLevelItem(0));
        // Starts as true, the value that would be a failure. If the dialog did not open, the
        // expectation after it would therefore not hold by accident.
        bool imProgrammAngeboten = true;
        ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
            auto* n = qobject_cast<TfmPrNotizD*>(d);
            ASSERT_NE(n, nullptr);
            aktiv(n);
            imProgrammAngeboten = !n->nbAnzeigen->isHidden();
            tippe(QStringLiteral("Rückruf"));
            taste(Qt::Key_F12);
        });
        setzeFokus(f->lvData);
        taste(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(imProgrammAngeboten) << "no \"Anzeigen\" in the programme's own notes";
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
        // The window is closed for certain, so that "Anzeigen" has to open it. The second round
        // further down covers the case of an open one.
        ASSERT_EQ(TfmEigenverwaltungB::Offen(), nullptr);

        eintragWaehlen(main, QStringLiteral("&Eigenverwaltung"), QStringLiteral("miPrNotizen"));
        QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
        auto* b = sub ? qobject_cast<TfmPrNotizB*>(sub->widget()) : nullptr;
        ASSERT_NE(b, nullptr) << "\"&Notizen...\" opened no overview";
        ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
        // Opens the one note of the overview with Enter and presses its button. The note's detail
        // has closed when the function returns, and the administration shows the customer.
        const auto anzeigen = [&] {
            ui.services.ExpectModal(QStringLiteral("fmPrNotizD"), [&](TFormBase* d) {
                auto* n = qobject_cast<TfmPrNotizD*>(d);
                ASSERT_NE(n, nullptr);
                EXPECT_FALSE(n->nbAnzeigen->isHidden()) << "the overview's note offers \"Anzeigen\"";
                EXPECT_EQ(n->edBetreff->text(), QStringLiteral("Rückruf"));
                QTest::mouseClick(n->nbAnzeigen, Qt::LeftButton);
            });
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
            setzeFokus(b->lvData);
            taste(Qt::Key_Return);
            EXPECT_EQ(ui.services.Pending(), 0) << "Enter opened no note";
        };
        ASSERT_NO_FATAL_FAILURE(anzeigen());
        f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr) << "the administration opened";
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Huber KG"));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Ändern"));
        EXPECT_EQ(f->lvData->topLevelItemCount(), 1);
        // the administration showing another customer comes forward with the note's one
        ASSERT_NO_FATAL_FAILURE(kundeWaehlen(f, maier));
        EXPECT_EQ(f->edKunde->text(), maier);
        // The overview has to be in front for Enter to reach it. Afterwards the administration is
        // expected in front, so the change of the active window is seen.
        main.MdiArea->setActiveSubWindow(sub);
        ASSERT_NO_FATAL_FAILURE(anzeigen());
        EXPECT_EQ(TfmEigenverwaltungB::Offen(), f) << "the one window";
        EXPECT_EQ(f->edKunde->text(), huber);
        // The same window as before, now with the note's customer and in front. A window that was
        // updated but left in the background would not help the user.
        EXPECT_EQ(main.MdiArea->activeSubWindow() ? main.MdiArea->activeSubWindow()->widget() : nullptr, f);
        listeSchliessen(b);
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "EVKundeAnzeigen", the public function another program calls (through the command listener):
// the in-house administration opens when it is closed and shows the named customer, marked
// "Extern: " in purple; while the user works elsewhere in the window only the mark changes; with
// the focus in the customer edit an unknown number empties the window; a telephone number is
// refused with its reason.
TEST_P(EigeneKunden, ACustomerNamedFromOutsideIsShownWhileTheCustomerEditHasTheFocus)
{
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    ASSERT_NO_FATAL_FAILURE(imHausAnlegen());
    const int rc = starten([&](TfmMainFibu& main) {
        const QString huber = partnerAnlegen(main, true, QStringLiteral("HUBER"), QStringLiteral("Huber KG"));
        const QString maier = partnerAnlegen(main, true, QStringLiteral("MAIER"), QStringLiteral("Maier GmbH"));
        ASSERT_FALSE(huber.isEmpty() || maier.isEmpty());
        ASSERT_EQ(TfmEigenverwaltungB::Offen(), nullptr);
        // Calls the function by name as the command listener does. A refusal comes as an exception
        // and is returned as its text, success as an empty text, so both can be compared in one
        // line.
        const auto vonAussen = [](const QString& text) {
            try {
                glbActionMgr()->AufrufVonAussen(QStringLiteral("EVKundeAnzeigen"), {text});
            } catch (const Exception& e) {
                return e.Message();
            }
            QApplication::processEvents();
            return QString();
        };
        EXPECT_EQ(vonAussen(huber), QString());
        TfmEigenverwaltungB* f = TfmEigenverwaltungB::Offen();
        ASSERT_NE(f, nullptr) << "the window opened";
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Huber KG"));
        // The mark shows the number as it was handed over, without the name. It is set even when
        // the customer is not loaded, which the next steps make use of.
        EXPECT_EQ(f->lbKundenInfo->text(), QStringLiteral("Extern: ") + huber);
        EXPECT_TRUE(f->lbKundenInfo->styleSheet().contains(QStringLiteral("purple")));
        EXPECT_TRUE(f->lbNeueNummer->text().isEmpty());

        // the user at the free text keeps the shown customer
        setzeFokus(f->meText);
        EXPECT_EQ(vonAussen(maier), QString());
        EXPECT_EQ(TfmEigenverwaltungB::Offen(), f) << "the one window";
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(f->lbKundenInfo->text(), QStringLiteral("Extern: ") + maier);
        // the double click on the mark shows the customer named last
        QTest::mouseDClick(f->lbKundenInfo, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(f->edKunde->text(), maier);
        EXPECT_EQ(f->lbName->text(), QStringLiteral("Maier GmbH"));
        EXPECT_TRUE(hatEV(adresseVon(huber))) << "Huber's new record stored on leaving it";

        // with the focus in the customer edit the named customer is shown, an unknown one empties
        aktiv(f);
        f->edKunde->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(vonAussen(huber), QString());
        EXPECT_EQ(f->edKunde->text(), huber);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung - Ändern"));
        f->edKunde->setFocus(Qt::OtherFocusReason);
        // The call itself succeeds although no customer has this number. With the focus in the
        // customer field the window is emptied, so the old customer is not taken for the one
        // named.
        EXPECT_EQ(vonAussen(QStringLiteral("999999")), QString());
        EXPECT_TRUE(f->edKunde->text().isEmpty());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Eigenverwaltung"));
        EXPECT_EQ(f->lbKundenInfo->text(), QStringLiteral("Extern: 999999"));

        // The text begins like a telephone link and is not looked up as a customer. The function
        // refuses it, and the reason reaches the caller as a message.
        EXPECT_EQ(vonAussen(QStringLiteral("tel://0512345678")),
                  QStringLiteral("Die Telefonsuche des Hauptfensters ist in dieser Version noch nicht verfügbar."));
        ASSERT_NO_FATAL_FAILURE(verwaltungSchliessen(f));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Runs each test of EigeneKunden once for every month listed here, at present one. A further
// nation is added to the values; the tests take postal code, town, nation and vouchers from m().
// The generated name has to differ between the values and may consist of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Nationen, EigeneKunden, ::testing::Values(oesterreich()),
                         [](const testing::TestParamInfo<TMonat>& i) { return std::string(i.param.nation); });

} // namespace
