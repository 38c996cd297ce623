// The template dialog "Vorbild" as a user meets it: the overview of the store from the main
// menu, and the choice of a template for a structure with OK, "Kein Vorbild" and Escape.

#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGliederungVorbild.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"
#include "app/structures/tests/EAGliederungZeileNamens.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "tests/MandantTestDb.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Points the two global import folders at a temporary directory, so each test decides which
// templates the store holds. The tests share one pattern: queue a handler with
// ui.services.ExpectModal, call the function that opens the dialog, let the handler work the
// dialog by keys or clicks, then check the returned GUID or the changed structure. The handler has
// to be queued first, because the call comes back only after the dialog has closed.
class VorbildAuswahl : public BuchenD {
protected:
    void TearDown() override
    {
        // These globals outlive the test while the paths in them lie below this fixture's tmp, so
        // they are emptied before the next test could look for templates there.
        ProgImportOrdnerSTD.clear();
        ProgImportOrdnerUSR.clear();
        BuchenD::TearDown();
    }
    // A standard folder holding the shipped templates whose folder names start as given.
    void standardOrdner(const QStringList& anfaenge)
    {
        // The shipped templates are read from beside the test executable and only copied, so a
        // test may move or change its copies freely.
        const QDir quelle(QCoreApplication::applicationDirPath() + QStringLiteral("/Import/FBSTDGLD"));
        for (const QString& t : quelle.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // none_of is true for an empty list, so standardOrdner({}) skips every folder and
            // leaves a store without standard templates. A prefix takes each folder that starts
            // with it, so a short one may bring in several templates.
            if (std::none_of(anfaenge.begin(), anfaenge.end(), [&](const QString& a) { return t.startsWith(a); }))
                continue;
            // Nothing is removed first, so a second call within one test adds its templates to
            // those of the first call.
            QDir().mkpath(tmp.file(QStringLiteral("std/FBStdGld/") + t));
            for (const QString& f : QDir(quelle.filePath(t)).entryList(QDir::Files))
                QFile::copy(quelle.filePath(t + u'/' + f), tmp.file(QStringLiteral("std/FBStdGld/") + t + u'/' + f));
        }
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("std")) + u'/';
        // The user's folder starts out empty. Tests put templates below it in FBGlbGld, the
        // counterpart of FBStdGld in the standard folder.
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        QDir().mkpath(ProgImportOrdnerUSR);
    }
    // The dialog on the screen, laid out, as the user meets it.
    static void zeigen(TFormBase* form)
    {
        // Qt reports isVisible() as false for every child of a window that is not shown, and the
        // row positions read later need a finished layout. A failed wait ends only this helper,
        // not the handler that called it.
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    static void taste(QWidget* f, int key) { buchenDTaste(f, key); }
    // The texts of column c in display order, top-level rows only, so an index in the result is
    // also the row number in the tree.
    static QStringList spalte(QTreeWidget* t, int c)
    {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            r << t->topLevelItem(i)->text(c);
        return r;
    }
    qktest::TempFolder tmp;
};

// GUID of the shipped balance sheet template. Its folder name begins with the same characters
// without the brace, and its files contain this text, which lets a test turn a copy into another
// template by replacing it.
const QString kBilanz = QStringLiteral("{0516C928-D5F2-4229-AD7A-407FB61F6FC9}");

TEST_F(VorbildAuswahl, TheOverviewFromTheMenuListsEveryTemplateAndOnlyCloses)
{
    standardOrdner({QStringLiteral("0516C928"), QStringLiteral("1DB67285"), QStringLiteral("E747B69D")});
    // Without this flag the test would pass even if the menu command opened nothing, since the
    // expectations below sit inside the handler.
    bool gezeigt = false;
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&](TFormBase* form) {
        gezeigt = true;
        zeigen(form);
        auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Vorbild"));
        // The overview has nothing to choose for, so OK and Cancel disappear and the button that
        // otherwise reads "Kein Vorbild" serves to close the dialog.
        EXPECT_FALSE(f->nbOk->isVisible());
        EXPECT_FALSE(f->nbCancel->isVisible());
        EXPECT_TRUE(f->nbKeinVorbild->isVisible());
        EXPECT_EQ(f->nbKeinVorbild->text(), QStringLiteral("Schließen"));
        // The kind column is needed here because kinds are mixed: three prefixes give five rows,
        // two "Bilanz", one "Basis" and two "G.u.V.". The choice for one kind hides it.
        EXPECT_FALSE(f->vtData->isColumnHidden(0));
        EXPECT_EQ(f->vtData->topLevelItemCount(), 5);
        EXPECT_EQ(spalte(f->vtData, 0), QStringList({QStringLiteral("Bilanz"), QStringLiteral("Bilanz"), QStringLiteral("Basis"),
                                                     QStringLiteral("G.u.V."), QStringLiteral("G.u.V.")}));
        EXPECT_EQ(spalte(f->vtData, 3), QStringList(5, QStringLiteral("ja"))) << "all from the standard folder";
        EXPECT_EQ(spalte(f->vtData, 2)[2], QStringLiteral("Basisgliederung UGB"));
        taste(f, Qt::Key_Escape);
    });
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammToolsUebersichtVorlagen"));
    // value() gives a default entry for an unknown name, so the command is checked before it is
    // called.
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    EXPECT_TRUE(gezeigt);
}

TEST_F(VorbildAuswahl, ATemplateIsChosenByKeysAndWithoutRowTheDialogStaysOpen)
{
    standardOrdner({QStringLiteral("0516C928"), QStringLiteral("1DB67285"), QStringLiteral("E747B69D")});
    // A balance sheet of the client follows the standard one and is stored as the user's template.
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    // Stores the tree as a template in the user's folder. The template goes by the structure's own
    // GUID, which is why the first case below expects bilanz.MyGUID().
    TEAGliederungSyncMgr().SaveTree(bilanz, QStringLiteral("Unsere Bilanz"));

    struct Fall {
        const char* was;
        std::function<void(TfmEAGldSyncAuswahl*)> bedienen;
        // The expected result: a template's GUID after a choice, an empty string for "Kein
        // Vorbild" and "-" for Escape. The caller can thus tell "follow no template" from "leave
        // everything as it is".
        QString guid;
    } const faelle[] = {
        {"the user's template with Enter",
         [](TfmEAGldSyncAuswahl* f) { taste(f, Qt::Key_Return); }, bilanz.MyGUID()},
        {"the next row after Down",
         [](TfmEAGldSyncAuswahl* f) {
             taste(f, Qt::Key_Down);
             taste(f, Qt::Key_Return);
         },
         kBilanz},
        {"Kein Vorbild", [](TfmEAGldSyncAuswahl* f) { f->nbKeinVorbild->click(); }, QString()},
        {"Escape", [](TfmEAGldSyncAuswahl* f) { taste(f, Qt::Key_Escape); }, QStringLiteral("-")},
    };
    for (const Fall& fall : faelle) {
        // One queued handler answers one dialog, so each pass queues its own. The checks on the
        // list are repeated for every case before the case's own action ends the dialog.
        ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&](TFormBase* form) {
            zeigen(form);
        auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
            EXPECT_TRUE(f->vtData->isColumnHidden(0));
            EXPECT_TRUE(f->nbKeinVorbild->isEnabled());
            ASSERT_EQ(f->vtData->topLevelItemCount(), 3) << "balance sheets only";
            const QDate heute = QDate::currentDate();
            QTreeWidgetItem* eigene = f->vtData->topLevelItem(0);
            EXPECT_EQ(eigene->text(2), QStringLiteral("Unsere Bilanz"));
            // Column 3 is empty for a template of the user's folder and "ja" for one of the
            // standard folder.
            EXPECT_EQ(eigene->text(3), QString());
            EXPECT_EQ(eigene->text(1), QStringLiteral("1"));
            EXPECT_EQ(eigene->text(6), heute.toString(QStringLiteral("dd.MM.yyyy")));
            EXPECT_EQ(eigene->text(7), QStringLiteral("BUCHHALTER"));
            EXPECT_EQ(eigene->text(8), QStringLiteral("ja")) << "derived from the standard balance sheet";
            // Its predecessors show yellow while it is the selected row.
            EXPECT_TRUE(f->IstVorgaenger(1));
            EXPECT_TRUE(f->IstVorgaenger(2));
            // The selected row does not count as its own predecessor; only the two standard rows
            // it derives from are marked.
            EXPECT_FALSE(f->IstVorgaenger(0));
            // The viewport is grabbed rather than the whole tree, because visualItemRect() answers
            // in viewport coordinates. The pixel is taken two to the right of the row's left edge
            // at half its height, to meet the background colour.
            const QImage bild = f->vtData->viewport()->grab().toImage();
            const QRect zeile = f->vtData->visualItemRect(f->vtData->topLevelItem(1));
            EXPECT_EQ(bild.pixelColor(zeile.left() + 2, zeile.center().y()), QColor(Qt::yellow));
            fall.bedienen(f);
        });
        // "alt" is none of the expected results, so a call that left guid untouched would fail in
        // every case, Escape included.
        QString guid = QStringLiteral("alt");
        VorbildAuswaehlen(egsGliederung, gtBilanz, QString(), guid, false, QString());
        EXPECT_EQ(guid, fall.guid) << fall.was;
    }

    // OK without a row: the message, and the dialog waits for a choice.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&](TFormBase* form) {
        zeigen(form);
        auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
        // clearSelection() leaves Qt's current item in place, so this also shows that Selected()
        // goes by the selection and not by the current row.
        f->vtData->clearSelection();
        EXPECT_EQ(f->Selected(), nullptr);
        // Queued before the click, because the message appears while click() is still running.
        ui.services.ExpectMessage(QStringLiteral("Bitte einen Datensatz auswählen!"), mrOk);
        f->nbOk->click();
        // mrNone means the dialog has not been answered, so the same handler can go on to choose a
        // row and press OK again.
        EXPECT_EQ(f->ModalResult(), mrNone);
        ASSERT_EQ(f->vtData->topLevelItemCount(), 2);
        f->vtData->setCurrentItem(f->vtData->topLevelItem(1));
        f->nbOk->click();
    });
    QString guid;
    // The last argument names the template to leave out. With the structure's own GUID there the
    // list shrinks from three rows to two, so a structure cannot be made to follow itself.
    VorbildAuswaehlen(egsGliederung, gtBilanz, QString(), guid, false, bilanz.MyGUID());
    EXPECT_EQ(guid, kBilanz) << "the structure's own template was left out";
}

TEST_F(VorbildAuswahl, TheOnlyBasisTemplateIsAnsweredWithoutDialog)
{
    standardOrdner({QStringLiteral("1DB67285"), QStringLiteral("0516C928")});
    QString guid;
    // No handler is queued here: the balance sheet in the store does not count for gtBasis, and
    // the single basis left is returned directly.
    VorbildAuswaehlen(egsGliederung, gtBasis, QString(), guid, false, QString());
    EXPECT_EQ(guid, StdGliederungen::kBasisStandard);

    // With a second basis template the user chooses; "Kein Vorbild" is not offered for a basis.
    standardOrdner({QStringLiteral("5C0E2B6A")});
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&](TFormBase* form) {
        zeigen(form);
        auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
        EXPECT_EQ(f->vtData->topLevelItemCount(), 2);
        EXPECT_FALSE(f->nbKeinVorbild->isEnabled());
        taste(f, Qt::Key_Down);
        taste(f, Qt::Key_Return);
    });
    // guid still holds the first basis from the call above, so the check that follows also shows
    // that the new choice replaces it.
    VorbildAuswaehlen(egsGliederung, gtBasis, QString(), guid, false, QString());
    EXPECT_EQ(guid, StdGliederungen::kBasisHGB);
}

TEST_F(VorbildAuswahl, AStructureFollowsAnotherTemplateGoesBackToItsPredecessorAndTakesTheTemplateWhole)
{
    // The full folder name is given because gld.txt and Info.ini are read from exactly this folder
    // further down.
    standardOrdner({QStringLiteral("0516C928-D5F2-4229-AD7A-407FB61F6FC9_A"), QStringLiteral("1DB67285"), QStringLiteral("E747B69D")});
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
    // A template derived from the standard balance sheet, in which one sum has another name.
    const QString neu = QStringLiteral("{6A1B5C3D-0E2F-4A7B-9C8D-1E2F3A4B5C6D}");
    const QString ordner = tmp.file(QStringLiteral("usr/FBGlbGld/6A1B5C3D"));
    QDir().mkpath(ordner);
    const QString quelle = tmp.file(QStringLiteral("std/FBStdGld/0516C928-D5F2-4229-AD7A-407FB61F6FC9_A/"));
    QStringList gld = EAFormatDateiLesen(quelle + QStringLiteral("gld.txt"));
    for (QString& z : gld)
        z.replace(kBilanz, neu).replace(QStringLiteral("II. Sachanlagen"), QStringLiteral("II. Sachanlagen (neu)"));
    EAFormatDateiSchreiben(ordner + QStringLiteral("/gld.txt"), gld);
    QStringList ini = EAFormatDateiLesen(quelle + QStringLiteral("Info.ini"));
    for (QString& z : ini)
        z.replace(kBilanz, neu);
    // Appended only after the loop, which would otherwise turn this GUID into the new one and make
    // the template its own predecessor. BasisGUID is what makes it count as derived from the
    // standard balance sheet.
    ini << QStringLiteral("BasisGUID=") + kBilanz;
    EAFormatDateiSchreiben(ordner + QStringLiteral("/Info.ini"), ini);

    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    ASSERT_NE(zeileNamens(&bilanz, QStringLiteral("II. Sachanlagen")), nullptr);
    bool vorher = false;
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&](TFormBase* form) {
        zeigen(form);
        auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
        ASSERT_EQ(f->vtData->topLevelItemCount(), 1) << "only the templates derived from the current one";
        EXPECT_FALSE(f->nbKeinVorbild->isEnabled()) << "a template to follow is asked for";
        taste(f, Qt::Key_Return);
    });
    // The callback only records that it ran. The call changes the structure in memory, both the
    // template it follows and the line names; Speichern() below stores the result.
    EXPECT_TRUE(EAGliederungVorbild::AnderesVorbildAuswaehlen(bilanz, [&] { vorher = true; }));
    EXPECT_TRUE(vorher);
    EXPECT_EQ(bilanz.Rec().LRoot_Base_GUID(), neu);
    EXPECT_NE(zeileNamens(&bilanz, QStringLiteral("II. Sachanlagen (neu)")), nullptr);
    bilanz.Speichern();

    // Back to the predecessor, the standard balance sheet; it has none of its own.
    EXPECT_TRUE(EAGliederungVorbild::VorbildZuruecksetzen(bilanz));
    EXPECT_EQ(bilanz.Rec().LRoot_Base_GUID(), kBilanz);
    EXPECT_NE(zeileNamens(&bilanz, QStringLiteral("II. Sachanlagen")), nullptr);
    // The inner catch checks the message and rethrows, so that EXPECT_THROW still sees the
    // exception and its type. The refusal concerns balance sheet number 1; the next test shows
    // that number 2 may drop its template instead.
    EXPECT_THROW(
        {
            try {
                EAGliederungVorbild::VorbildZuruecksetzen(bilanz);
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Kein Vorgänger vorhanden!"));
                throw;
            }
        },
        Exception);
    bilanz.Speichern();

    // The user's own name goes when every template change is taken over.
    zeileNamens(&bilanz, QStringLiteral("II. Sachanlagen"))->Rec().SBezeichnung(QStringLiteral("Unsere Anlagen"));
    bilanz.Speichern();
    // Loaded into a second object, so the user's name is seen to come from the stored data and not
    // from the tree it was typed into.
    TEAGliederungEx geladen;
    ASSERT_TRUE(geladen.Laden(gtBilanz, 1));
    ASSERT_NE(zeileNamens(&geladen, QStringLiteral("Unsere Anlagen")), nullptr) << "a user's change survives the load";
    EXPECT_TRUE(EAGliederungVorbild::AlleAenderungenAufVorbild(geladen));
    EXPECT_EQ(zeileNamens(&geladen, QStringLiteral("Unsere Anlagen")), nullptr);
    EXPECT_NE(zeileNamens(&geladen, QStringLiteral("II. Sachanlagen")), nullptr);

    // A template the store no longer has.
    geladen.Rec().SRoot_Base_GUID(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    // A structure that names a template the store cannot find raises an exception, while one that
    // names none, as below, simply gets false.
    EXPECT_THROW(EAGliederungVorbild::VorbildZuruecksetzen(geladen), Exception);
    TEAGliederungEx ohne;
    ohne.InitAsNewSumme(gtBilanz);
    EXPECT_FALSE(EAGliederungVorbild::AnderesVorbildAuswaehlen(ohne)) << "no template, no other one";
    EXPECT_FALSE(EAGliederungVorbild::VorbildZuruecksetzen(ohne));
}

TEST_F(VorbildAuswahl, AStructureThatFallsBackToNoTemplateOwnsItsLinesAndKeepsNoChangeMarks)
{
    standardOrdner({QStringLiteral("0516C928-D5F2-4229-AD7A-407FB61F6FC9_A"), QStringLiteral("1DB67285"), QStringLiteral("E747B69D")});
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
    // A second balance sheet on the standard one, with a sum the user renamed.
    TEAGliederungEx zweite;
    zweite.InitAsNewSumme(gtBilanz);
    zweite.Rec().SBezeichnung(QStringLiteral("Bilanz intern"));
    // Fills the new, still empty balance sheet with the template's lines, so the line looked up
    // next exists only after this call.
    EAGliederungVorbild::InitNewRoot(zweite, kBilanz);
    TEAGliederungEx* sach = zeileNamens(&zweite, QStringLiteral("II. Sachanlagen"));
    ASSERT_NE(sach, nullptr);
    // Kept for two later comparisons: the detached structure must have given this line a new GUID,
    // and the first balance sheet must still carry this one.
    const QString vorlageGUID = sach->MyGUID();
    ASSERT_TRUE(sach->Rec().fHatVorbild);
    sach->Rec().SBezeichnung(QStringLiteral("Unsere Anlagen"));
    zweite.Speichern();
    // Laden() below finds the structure by this number, so a different one would load the wrong
    // balance sheet.
    ASSERT_EQ(zweite.Rec().fPosIndex, 2) << "the standard balance sheet holds number 1";

    TEAGliederungEx geladen;
    ASSERT_TRUE(geladen.Laden(gtBilanz, 2));
    ASSERT_NE(zeileNamens(&geladen, QStringLiteral("Unsere Anlagen")), nullptr);
    ASSERT_TRUE(zeileNamens(&geladen, QStringLiteral("Unsere Anlagen"))->Rec().LBase_Changes().contains(u'Y'))
        << "the save marked the user's name against the template";
    // The standard balance sheet has no predecessor; a second one may stand without template.
    EXPECT_TRUE(EAGliederungVorbild::VorbildZuruecksetzen(geladen));
    // Three things show the detachment: the root names no template, the info text says so, and the
    // user's line has a new GUID that is not empty.
    EXPECT_TRUE(geladen.Rec().LRoot_Base_GUID().isEmpty());
    EXPECT_EQ(geladen.VorbildInfo, QStringLiteral("Kein Vorbild"));
    TEAGliederungEx* eigen = zeileNamens(&geladen, QStringLiteral("Unsere Anlagen"));
    ASSERT_NE(eigen, nullptr) << "the user's lines stay";
    EXPECT_NE(eigen->MyGUID(), vorlageGUID) << "a later template must not take the line over by its GUID";
    EXPECT_FALSE(eigen->MyGUID().isEmpty());
    geladen.Speichern();

    TEAGliederungEx wieder;
    ASSERT_TRUE(wieder.Laden(gtBilanz, 2));
    // Counts the visited nodes, the root included. The lower bound of 10 keeps the recursive check
    // from passing on a tree that lost its lines.
    int zeilen = 0;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(TEAGliederungEx*)> pruefen = [&](TEAGliederungEx* n) {
        ++zeilen;
        EXPECT_FALSE(n->Rec().fHatVorbild) << n->BezeichnungEff().toStdString();
        EXPECT_TRUE(n->Rec().LBase_Changes().isEmpty()) << n->BezeichnungEff().toStdString();
        for (const auto& k : n->Nachfolger())
            pruefen(k.get());
    };
    pruefen(&wieder);
    EXPECT_GT(zeilen, 10);
    ASSERT_NE(zeileNamens(&wieder, QStringLiteral("Unsere Anlagen")), nullptr);
    // The GUID given on detaching is the one that was stored; saving and loading do not hand out
    // another. eigen points into geladen, which has to stay alive until here.
    EXPECT_EQ(zeileNamens(&wieder, QStringLiteral("Unsere Anlagen"))->MyGUID(), eigen->MyGUID());
    // The standard balance sheet keeps its template and its lines their GUIDs.
    TEAGliederungEx erste;
    ASSERT_TRUE(erste.Laden(gtBilanz, 1));
    EXPECT_EQ(erste.Rec().LRoot_Base_GUID(), kBilanz);
    ASSERT_NE(zeileNamens(&erste, QStringLiteral("II. Sachanlagen")), nullptr);
    EXPECT_EQ(zeileNamens(&erste, QStringLiteral("II. Sachanlagen"))->MyGUID(), vorlageGUID);
}

// A form layout that moves to another template, or back, first gives up the evaluations its old
// template brought; one without template keeps them as its own.
TEST_F(VorbildAuswahl, AFormLayoutChangingItsTemplateGivesUpTheEvaluationsTheOldOneBrought)
{
    // An empty list copies no shipped template, so the store holds only the two layouts made below
    // and the dialog later shows a single row.
    standardOrdner({});
    // The template T of a form layout, and T2 derived from it.
    TEAGliederungEx muster;
    muster.InitAsNewSumme(gtAuswertung);
    muster.Rec().SBezeichnung(QStringLiteral("Layout-Muster"));
    // Passing muster to the constructor hangs the line below it, so it is stored with muster and
    // becomes part of the template. It is not deleted here, as a structure holds its children in
    // smart pointers.
    auto* zeile = new TEAGliederungEx(&muster);
    zeile->InitAsNewSumme(gtAuswertung);
    zeile->Rec().SBezeichnung(QStringLiteral("Umsatz"));
    muster.Speichern();
    const QString t = muster.MyGUID();
    const QString ordnerT = TEAGliederungSyncMgr().SaveTree(muster, QStringLiteral("Layout-Muster"));
    const QString t2 = NeueEAGldGUID();
    const QString ordnerT2 = tmp.file(QStringLiteral("usr/FBGlbGld/T2"));
    QDir().mkpath(ordnerT2);
    QStringList gld = EAFormatDateiLesen(ordnerT + QStringLiteral("/gld.txt"));
    for (QString& z : gld)
        z.replace(t, t2).replace(QStringLiteral("Umsatz"), QStringLiteral("Umsatz (neu)"));
    EAFormatDateiSchreiben(ordnerT2 + QStringLiteral("/gld.txt"), gld);
    QStringList ini = EAFormatDateiLesen(ordnerT + QStringLiteral("/Info.ini"));
    for (QString& z : ini)
        z.replace(t, t2);
    // Added after the replacement for the same reason as in the balance sheet test: T2 must name
    // T, and the loop would have changed t into t2.
    ini << QStringLiteral("BasisGUID=") + t;
    EAFormatDateiSchreiben(ordnerT2 + QStringLiteral("/Info.ini"), ini);

    TEAGliederungEx layout;
    layout.InitAsNewSumme(gtAuswertung);
    layout.Rec().SBezeichnung(QStringLiteral("Unser Layout"));
    EAGliederungVorbild::InitNewRoot(layout, t);
    // Saved before any evaluation is inserted, because each evaluation refers to the layout by its
    // record ID.
    layout.Speichern();
    ASSERT_NE(zeileNamens(&layout, QStringLiteral("Umsatz")), nullptr);
    int code = 0;
    // Inserts an evaluation for the layout and returns its ID. vorbild is the GUID of the template
    // evaluation it came from, empty for one the user made; the running code keeps the records
    // apart.
    const auto auswertung = [&](const QString& vorbild) {
        return qktest::MandantTestDb::Insert<TBaseEAGldAuswertung>([&](TBaseEAGldAuswertung& a) {
                   a.fEAGliederung_ID = layout.Rec().fID;
                   a.fCode = ++code;
                   a.SBezeichnung(QStringLiteral("Auswertung %1").arg(code));
                   a.SBase_GUID(vorbild);
               })->fID;
    };
    // Tells three outcomes apart: nullopt when the record is gone, an empty string when it belongs
    // to the user, and a GUID when it still counts as brought by a template.
    const auto vorhanden = [](int32_t id) {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(id);
        a.GetPB()->Curr();
        return a.GetPB()->status() == 0 ? std::optional<QString>(a.LBase_GUID()) : std::nullopt;
    };
    // The GUID is freshly made and matches nothing in T, so having one at all is what marks an
    // evaluation as the template's.
    const int32_t vomVorbild = auswertung(NeueEAGldGUID());
    const int32_t eigene = auswertung(QString());

    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&](TFormBase* form) {
        zeigen(form);
        ASSERT_EQ(static_cast<TfmEAGldSyncAuswahl*>(form)->vtData->topLevelItemCount(), 1);
        taste(form, Qt::Key_Return);
    });
    ASSERT_TRUE(EAGliederungVorbild::AnderesVorbildAuswaehlen(layout));
    // Nothing is left pending, so the dialog was really shown and its handler used.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(layout.Rec().LRoot_Base_GUID(), t2);
    EXPECT_NE(zeileNamens(&layout, QStringLiteral("Umsatz (neu)")), nullptr);
    EXPECT_FALSE(vorhanden(vomVorbild)) << "the old template's evaluation goes";
    EXPECT_EQ(vorhanden(eigene), std::optional<QString>(QString())) << "the user's own stays";
    layout.Speichern();

    // Back to T: what T2 brought goes again.
    const int32_t vonT2 = auswertung(NeueEAGldGUID());
    ASSERT_TRUE(EAGliederungVorbild::VorbildZuruecksetzen(layout));
    EXPECT_EQ(layout.Rec().LRoot_Base_GUID(), t);
    EXPECT_FALSE(vorhanden(vonT2));
    layout.Speichern();
    // T has no predecessor: the layout stands without template and keeps its evaluations as its own.
    const int32_t vonT = auswertung(NeueEAGldGUID());
    ASSERT_TRUE(EAGliederungVorbild::VorbildZuruecksetzen(layout));
    EXPECT_TRUE(layout.Rec().LRoot_Base_GUID().isEmpty());
    // The record is still there but its GUID is now empty: with no template to follow, the
    // evaluation has become the user's own, and a later change of template would leave it alone
    // like eigene.
    EXPECT_EQ(vorhanden(vonT), std::optional<QString>(QString()));
    EXPECT_EQ(vorhanden(eigene), std::optional<QString>(QString()));
}

// Moved into the standard folder by "make Std (intern)", a template is a standard one only once
// an internal administrator stores it there again, which writes its standard mark.
TEST_F(VorbildAuswahl, AnInternalAdministratorMovesAUserTemplateIntoTheStandardFolder)
{
    standardOrdner({QStringLiteral("0516C928-D5F2-4229-AD7A-407FB61F6FC9_A"), QStringLiteral("1DB67285"), QStringLiteral("E747B69D")});
    ASSERT_GT(StdGliederungen::UpdateStdGliederungen(), 0);
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    const QString ordner = TEAGliederungSyncMgr().SaveTree(bilanz, QStringLiteral("Unsere Bilanz"));
    // InternerAdmin is global, so the guard resets it even when an ASSERT leaves the test early;
    // later tests would otherwise run as administrator.
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    // The row of the template in the list of all templates ("" when not listed) and its "Std." text.
    const auto liste = [&](const std::function<void(TfmEAGldSyncAuswahl*)>& vorher) {
        // "-" remains when the template is not in the list. A listed one gives the text of its
        // column 3: empty for the user's folder, "ja" for a standard template.
        QString std = QStringLiteral("-");
        ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [&](TFormBase* form) {
            zeigen(form);
            auto* f = static_cast<TfmEAGldSyncAuswahl*>(form);
            // Runs before the rows are read, so the result describes the list as it stands after
            // the action.
            if (vorher)
                vorher(f);
            const qsizetype zeile = spalte(f->vtData, 2).indexOf(QStringLiteral("Unsere Bilanz"));
            if (zeile >= 0)
                std = f->vtData->topLevelItem(int(zeile))->text(3);
            taste(f, Qt::Key_Escape);
        });
        QString guid;
        VorbildAuswaehlen(kAlleVorbildArten, gtBasis, QString(), guid, false, QString());
        EXPECT_EQ(ui.services.Pending(), 0);
        return std;
    };
    // The ordinary user comes first, because that pass must leave the template in place for the
    // administrator's pass to move.
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        InternerAdmin = admin;
        const QString std = liste([&](TfmEAGldSyncAuswahl* f) {
            ASSERT_EQ(f->vtData->topLevelItem(0)->text(2), QStringLiteral("Unsere Bilanz"));
            EXPECT_EQ(f->vtData->topLevelItem(0)->toolTip(1), admin ? bilanz.MyGUID() : QString());
            // Triggered in both passes. For the ordinary user nothing may happen: the folder stays
            // and the row keeps its empty text. For the administrator the folder is gone and the
            // row disappears.
            f->mimakeStd->trigger();
        });
        // Moved without its mark, it is no template of either folder until stored again.
        EXPECT_EQ(std, admin ? QStringLiteral("-") : QString());
        EXPECT_EQ(QFileInfo::exists(ordner), !admin);
    }
    const QString standard = tmp.file(QStringLiteral("std/FBStdGld/") + QDir(ordner).dirName() + QStringLiteral("/Info.ini"));
    EXPECT_TRUE(QFileInfo::exists(standard));
    // A user may not store it there; the internal administrator may, and it is listed as standard.
    InternerAdmin = false;
    // The template now lies in the standard folder, so saving under the same GUID would write
    // there. The user gets an exception, and no second copy appears in the user's folder.
    EXPECT_THROW(TEAGliederungSyncMgr().SaveTree(bilanz, QStringLiteral("Unsere Bilanz")), Exception);
    EXPECT_FALSE(QFileInfo::exists(ordner)) << "nothing goes to the user's folder instead";
    InternerAdmin = true;
    TEAGliederungSyncMgr().SaveTree(bilanz, QStringLiteral("Unsere Bilanz"));
    EXPECT_FALSE(QFileInfo::exists(ordner));
    // The empty function means that nothing is done to the dialog before the list is read.
    EXPECT_EQ(liste({}), QStringLiteral("ja"));
    // Marked and copied into the user's folder, it is not listed there as the user's.
    InternerAdmin = false;
    const QString kopie = QDir(ordner).filePath(QStringLiteral("Info.ini"));
    QDir().mkpath(ordner);
    QFile::copy(standard, kopie);
    // Created after the copy, so its list cannot date from before it. The GUID now exists in both
    // folders but is counted once, as the standard template.
    TEAGliederungSyncMgr mgr;
    EXPECT_EQ(std::count_if(mgr.Liste().begin(), mgr.Liste().end(), [&](const TEAGldSyncItem& i) { return i.GUID == bilanz.MyGUID(); }), 1);
    EXPECT_FALSE(mgr.IstVorbild(bilanz.MyGUID())) << "the marked copy counts as no user template";
}

} // namespace
