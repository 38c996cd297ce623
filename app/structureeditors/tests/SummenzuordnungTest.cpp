// The assignment editors of cost-type structures and of the sums of cost centres, cost objects and
// profit centres as the cost accountant meets them: a new structure made from its list in the main
// menu, records dragged onto a sum, listed with and without the placed ones, unassigned by Del,
// stored by F12 and opened again, records new since then standing unassigned.

#include "app/structureeditors/FEAGliederungEditD.h"
#include "app/structureeditors/FEAKostenartzuordnungEdit2D.h"
#include "app/structures/tests/StandardBasis.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/structures/FEAGldSyncAuswahl.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/Application.h"
#include "base/values/SysFormat.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

namespace {

// Drives the assignment editors by keys, clicks and model calls against a test database, from the
// menu command to the stored structure. A test goes through oeffneListe, then editorAusListe, then
// the helpers that add, drag, select and store. These helpers share the two guarded pointers liste
// and editor, so they must not run before the step that fills them. Much is read back from the
// models and the tree behind the windows, and the stored result is loaded into a separate tree.
class Summenzuordnung : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal assertion in the base only leaves the base's SetUp, so without this check the
        // rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        StandardBasisAnlegen();
        // Remembered before the host takes its place, so that TearDown can put it back.
        vorher = Application().MainForm();
        host = new stammtest::StammMdiHost;
        Application().SetMainForm(host);
        host->show();
    }
    // Takes the windows down from the inside out: editor, list, then host. A window already
    // destroyed has turned its guarded pointer null and is skipped, so nothing is deleted twice.
    void TearDown() override
    {
        if (editor)
            delete editor.data();
        if (liste)
            delete liste.data();
        // Put back before the host is deleted, otherwise the application would keep a pointer to a
        // destroyed main form.
        Application().SetMainForm(vorher);
        delete host;
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }
    // Three records of the master data, inserted out of code order; their ids by code.
    template <class T>
    static QHash<QString, int32_t> stammsaetze(std::initializer_list<std::pair<const char*, const char*>> saetze)
    {
        // Keyed by code, so a code given twice would leave only the later id. Codes are read as
        // Latin-1 but names as UTF-8, because names such as "Süd" carry umlauts.
        QHash<QString, int32_t> r;
        for (const auto& [code, name] : saetze)
            r.insert(QString::fromLatin1(code), qktest::MandantTestDb::Insert<T>([&](T& s) {
                                                   s.SCode(QString::fromLatin1(code));
                                                   s.SBezeichnung(QString::fromUtf8(name));
                                               })->fID);
        return r;
    }
    // Runs the menu command registered under the name and then looks for the list window it
    // brought up. Assertions in here return only from this helper; callers have to ask
    // HasFatalFailure before they use liste.
    void oeffneListe(const char* befehl)
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(befehl));
        ASSERT_TRUE(b) << befehl;
        Application().Guard(nullptr, [&] { b(nullptr); });
        QApplication::processEvents();
        // Cleared first, so that a list from an earlier call cannot pass for the new one. Hidden
        // lists are ignored, and with several visible ones the last found would win.
        liste = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* l = qobject_cast<TfmBaseEAGliederungB*>(w); l && l->isVisible())
                liste = l;
        ASSERT_NE(liste.data(), nullptr) << "no list of " << befehl;
    }
    // Window and list get the focus before the key is sent, and the events it posted are worked
    // off before returning, so callers can look at the result at once.
    void listenTaste(int key)
    {
        QApplication::setActiveWindow(liste->window());
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, Qt::Key(key));
        QApplication::processEvents();
    }
    // Gives each row as number and name, such as "1 Summenkostenstelle"; the first column is
    // trimmed so that padding does not matter.
    QStringList zeilen() const
    {
        QStringList r;
        for (int i = 0; i < liste->lvData->topLevelItemCount(); ++i)
            r << liste->lvData->topLevelItem(i)->text(0).trimmed() + u' ' + liste->lvData->topLevelItem(i)->text(1);
        return r;
    }
    // The editor the list opened (Insert: a new structure without template; Enter: the first one).
    void editorAusListe(int key)
    {
        // The answer to the template question must be registered before the key goes out, since
        // the dialog opens while the key is being handled. Any other key works on the first row,
        // so the list must not be empty then.
        if (key == Qt::Key_Insert)
            ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) { static_cast<TfmEAGldSyncAuswahl*>(f)->nbKeinVorbild->click(); });
        else
            liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
        listenTaste(key);
        // Nothing pending shows that the template dialog really came up for Insert.
        EXPECT_EQ(ui.services.Pending(), 0);
        editor = qobject_cast<TfmEAStammzuordnungEdit2D*>(liste->detailForm());
        ASSERT_NE(editor.data(), nullptr);
        ASSERT_TRUE(editor->isVisible());
        QApplication::setActiveWindow(editor);
        QApplication::processEvents();
        // Watches the right list's model for as long as it lives, being its child. Breaches of the
        // model rules are logged as warnings and do not stop the run.
        new QAbstractItemModelTester(editor->fStamm, QAbstractItemModelTester::FailureReportingMode::Warning, editor->fStamm);
    }
    // The right list's rows as "text|value|info".
    QStringList rechts() const
    {
        QStringList r;
        // Read through the view's own model, so the rows are those the list offers at this moment.
        // A placed record is missing unless all are shown, and then ends in "i", as in "K2
        // Vertrieb||i".
        QAbstractItemModel* m = editor->vtvStamm->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data().toString() + u'|' + m->index(i, 1).data().toString() + u'|' + m->index(i, 2).data().toString();
        return r;
    }
    // Searched anew on each call, by the editor's kind of record and the id. The tree keeps
    // ownership of the line.
    TEAGliederungEx* zeile(int32_t id) const { return editor->EAGliederung()->SearchByStammID(editor->Stamm(), id); }
    // The top line is the first living root that does not carry the position index of deleted
    // lines. Unassigned records hang directly below it, which is why the tests compare a record's
    // parent with it. Null if there is none.
    TEAGliederungEx* summe() const
    {
        for (TEAGliederungEx* g : editor->EAGliederung()->Lebende())
            if (g->Rec().fPosIndex != kGeloeschtePosIndex)
                return g;
        return nullptr;
    }
    // A new sum below the top line, named in place by keys.
    TEAGliederungEx* neueSumme(const QString& name)
    {
        // Insert works from the marked line, so the top line is marked to get the new sum directly
        // below it.
        editor->Markieren(editor->vtvGliederung, summe());
        editor->vtvGliederung->setFocus();
        QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
        QWidget* edit = QApplication::focusWidget();
        // If Insert did not open the name field in place, the keys would go to some other widget;
        // null makes the caller's assertion stop the test instead.
        if (!qobject_cast<QLineEdit*>(edit))
            return nullptr;
        // Selects whatever the field already holds, so that the typed name replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        // Sums and unassigned records are both children of the top line, so data lines are skipped
        // and only a sum can match the name.
        for (TEAGliederungEx* k : summe()->Lebende())
            if (!k->Rec().fIstDaten && k->BezeichnungEff() == name)
                return k;
        return nullptr;
    }
    // Carries out a drop through the model without moving the mouse. False means the target
    // refused and nothing was moved; true means the drop was admitted, so callers check the
    // outcome themselves.
    bool ziehe(std::vector<TEAGliederungEx*> zeilen, TEAGliederungEx* ziel)
    {
        std::unique_ptr<QMimeData> mime(editor->fStamm->MimeFuer(zeilen));
        const QModelIndex z = editor->fLinks->IndexVon(ziel);
        // Row -1 with a valid parent is Qt's way of saying "onto this item" rather than between
        // two of its children.
        if (!editor->fLinks->canDropMimeData(mime.get(), Qt::MoveAction, -1, 0, z))
            return false;
        editor->fLinks->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, z);
        return true;
    }
    void markiere(int32_t id)
    {
        QItemSelectionModel* s = editor->vtvStamm->selectionModel();
        s->clearSelection();
        const QModelIndex i = editor->fStamm->IndexVon(zeile(id));
        // The record must be listed on the right at this moment. A placed one is found only while
        // the box for showing all is ticked, so tests tick it first.
        ASSERT_TRUE(i.isValid()) << id;
        s->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Moves the current row along without touching the selection just made.
        s->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        editor->vtvStamm->setFocus();
    }
    void speichern()
    {
        QApplication::setActiveWindow(editor);
        editor->vtvGliederung->setFocus();
        QTest::keyClick(editor->vtvGliederung, Qt::Key_F12);
        QApplication::processEvents();
        // Windows closed with deleteLater go only when their deferred delete events are delivered,
        // which processEvents does not do here. Afterwards editor may be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TFormBase* vorher = nullptr;
    // Owned by the fixture, whereas vorher is only borrowed.
    stammtest::StammMdiHost* host = nullptr;
    // Both windows can be destroyed by the program itself, so they are held by pointers that turn
    // null.
    QPointer<TfmBaseEAGliederungB> liste;
    QPointer<TfmEAStammzuordnungEdit2D> editor;
};

// Runs three kinds of sum structure through the same course in one fixture. Each round removes its
// editor and list at the end, so the next starts from its own menu command.
TEST_F(Summenzuordnung, ASumStructureIsMadeFromItsListWithTheRecordsOfItsKindAndComesBackAsStored)
{
    struct Fall {
        const char* befehl;
        const char* editorKlasse;
        const char* listenName;
        TEAGliederungArt art;
        TEAGldStamm stamm;
        const char* titel;
        const char* alleAnzeigen;
        // A function rather than ready ids, so the records are created only when their round
        // begins.
        std::function<QHash<QString, int32_t>()> anlegen;
        // Adds code K0, which sorts before K1 although it is created last.
        std::function<int32_t()> nochEiner;
    };
    const Fall faelle[] = {
        {"miBWASammKostenrechnungSummenkostenstellen", "TfmEASummenKostenstellenEdit2D", "vtvKst", gtSuKst, TEAGldStamm::Kostenstelle, "Summenkostenstelle",
         "Alle Kostenstellen anzeigen",
         [] { return stammsaetze<TBaseKostenstelle>({{"K3", "Lager"}, {"K1", "Verwaltung"}, {"K2", "Vertrieb"}}); },
         [] { return stammsaetze<TBaseKostenstelle>({{"K0", "Neu"}}).value(QStringLiteral("K0")); }},
        {"miBWASammKostenrechnungSummenkostentraeger", "TfmEASummenKostentraegerEdit2D", "vtvKtr", gtSuKtr, TEAGldStamm::Kostentraeger, "Summenkostenträger",
         "Alle Kostenträger anzeigen",
         [] { return stammsaetze<TBaseKostentraeger>({{"K3", "Auftrag C"}, {"K1", "Auftrag A"}, {"K2", "Auftrag B"}}); },
         [] { return stammsaetze<TBaseKostentraeger>({{"K0", "Neu"}}).value(QStringLiteral("K0")); }},
        {"miBWASammKostenrechnungSummenprofitcenter", "TfmEASummenProfitcenterEdit2D", "vtvProfit", gtSuPrf, TEAGldStamm::Profitcenter, "Summenprofitcenter",
         "Alle Profitcenter anzeigen",
         [] { return stammsaetze<TBaseProfitcenter>({{"K3", "Süd"}, {"K1", "Nord"}, {"K2", "West"}}); },
         [] { return stammsaetze<TBaseProfitcenter>({{"K0", "Neu"}}).value(QStringLiteral("K0")); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.befehl);
        const QHash<QString, int32_t> ids = f.anlegen();
        oeffneListe(f.befehl);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(zeilen().isEmpty());
        editorAusListe(Qt::Key_Insert);
        if (HasFatalFailure())
            return;
        // The cast in editorAusListe proves only the common base class; the class name pins the
        // exact editor.
        EXPECT_STREQ(editor->metaObject()->className(), f.editorKlasse);
        EXPECT_EQ(editor->vtvStamm->objectName(), QString::fromLatin1(f.listenName));
        EXPECT_EQ(editor->EAGliederung()->Art(), f.art);
        EXPECT_EQ(editor->Stamm(), f.stamm);
        const QString titel = QString::fromUtf8(f.titel);
        EXPECT_EQ(editor->windowTitle(), titel + QStringLiteral(" - Neu"));
        EXPECT_EQ(editor->cbAlleKontenAnzeigen->text(), QString::fromUtf8(f.alleAnzeigen));
        // Created as K3, K1, K2, so neither the order of creation nor that of the ids would pass
        // here.
        EXPECT_EQ(editor->StammIDs(), (std::vector<int32_t> {ids["K1"], ids["K2"], ids["K3"]})) << "in code order";
        // Every record unassigned, in code order, without a value.
        const auto text = [&](const char* code) { return QString::fromLatin1(code) + u' ' + zeile(ids[QString::fromLatin1(code)])->BezeichnungEff(); };
        EXPECT_EQ(rechts(), QStringList({text("K1") + QStringLiteral("||"), text("K2") + QStringLiteral("||"), text("K3") + QStringLiteral("||")}));

        // Two dragged onto a new sum leave the list of unassigned ones.
        TEAGliederungEx* dienste = neueSumme(QStringLiteral("Dienste"));
        ASSERT_NE(dienste, nullptr);
        ASSERT_TRUE(ziehe({zeile(ids["K2"]), zeile(ids["K3"])}, dienste));
        EXPECT_EQ(zeile(ids["K2"])->Vorgaenger(), dienste);
        EXPECT_EQ(rechts(), QStringList({text("K1") + QStringLiteral("||")}));
        // In the structure the sum shows them by code and name.
        const QModelIndex k3 = editor->fLinks->IndexVon(zeile(ids["K3"]));
        ASSERT_TRUE(k3.isValid());
        EXPECT_EQ(k3.data().toString(), text("K3"));
        EXPECT_EQ(k3.siblingAtColumn(1).data().toString(), QString()) << "a sum of cost centres carries no value";
        // With every record shown, the placed ones are marked.
        editor->cbAlleKontenAnzeigen->setFocus();
        // The box stays ticked for the rest of this editor's life, which markiere needs to find
        // the placed K2 below.
        QTest::keyClick(editor->cbAlleKontenAnzeigen, Qt::Key_Space);
        ASSERT_TRUE(editor->cbAlleKontenAnzeigen->isChecked());
        EXPECT_EQ(rechts(), QStringList({text("K1") + QStringLiteral("||"), text("K2") + QStringLiteral("||i"), text("K3") + QStringLiteral("||i")}));
        // Del in the list ("löschen") takes one back.
        markiere(ids["K2"]);
        QTest::keyClick(editor->vtvStamm, Qt::Key_Delete);
        // Taken back means hung below the top line again; K2 loses its "i" while K3 keeps it.
        EXPECT_EQ(zeile(ids["K2"])->Vorgaenger(), summe());
        EXPECT_EQ(rechts(), QStringList({text("K1") + QStringLiteral("||"), text("K2") + QStringLiteral("||"), text("K3") + QStringLiteral("||i")}));

        speichern();
        EXPECT_EQ(zeilen(), QStringList({QStringLiteral("1 ") + titel}));
        EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "a new structure's window closes once stored";
        // A fresh tree loaded by kind and number, so the check rests on what was stored and not on
        // the editor's memory.
        TEAGliederungEx gespeichert;
        ASSERT_TRUE(gespeichert.Laden(f.art, 1));
        ASSERT_NE(gespeichert.SearchByStammID(f.stamm, ids["K3"]), nullptr);

        // A record new since then stands among the unassigned ones when the structure opens again.
        const int32_t neu = f.nochEiner();
        // A window that was only hidden is removed here, so the structure opens in a new editor.
        if (editor)
            delete editor.data();
        editorAusListe(Qt::Key_Return);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(editor->windowTitle(), titel + QStringLiteral(" - Ändern"));
        ASSERT_NE(zeile(ids["K3"]), nullptr);
        EXPECT_EQ(zeile(ids["K3"])->Vorgaenger()->BezeichnungEff(), QStringLiteral("Dienste"));
        // K3 stayed with its sum and is therefore absent: the new editor starts with the box
        // unticked.
        EXPECT_EQ(rechts(), QStringList({QStringLiteral("K0 Neu||"), text("K1") + QStringLiteral("||"), text("K2") + QStringLiteral("||")}));
        EXPECT_NE(zeile(neu), nullptr);
        // The assignment editors ask as the account assignment does.
        ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Kontozuordnung"), mrNo);
        QApplication::setActiveWindow(editor);
        editor->vtvGliederung->setFocus();
        QTest::keyClick(editor->vtvGliederung, Qt::Key_Escape);
        EXPECT_EQ(ui.services.Pending(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (editor)
            delete editor.data();
        // Without this the old list would still be around when the next round searches for its
        // own.
        delete liste.data();
    }
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(Summenzuordnung, ACostTypeStructureTakesItsCostTypesWithTheirCostValuesAndSumsThem)
{
    const QHash<QString, int32_t> ka = stammsaetze<TBaseKostenart>({{"KA2", "Raumkosten"}, {"KA1", "Personalkosten"}});
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    // Only KA1 gets a cost value, 1234.5 in one month; KA2 has none and must show a formatted
    // zero.
    TKoreMonatTestdaten {kst, 0, ka["KA1"], pc, 2024, 3, Currency::FromString(QStringLiteral("1234.5")), Currency(), Currency()}.Einfuegen();
    oeffneListe("miBWASammKostenrechnungKostenartengliederungen");
    if (HasFatalFailure())
        return;
    editorAusListe(Qt::Key_Insert);
    if (HasFatalFailure())
        return;
    auto* koart = qobject_cast<TfmEAKostenartzuordnungEdit2D*>(editor.data());
    ASSERT_NE(koart, nullptr) << editor->metaObject()->className();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Kostenartengliederung - Neu"));
    EXPECT_EQ(editor->EAGliederung()->Art(), gtKoart);
    EXPECT_FALSE(koart->nbWieSachkonten->isVisible()) << "only the basis has accounts to follow";
    // Expected with the sign turned: 1234.5 recorded shows as -1234.5. Formatted by the program's
    // own function, so the separators follow the settings in force.
    const QString betrag = FormatFloat(QStringLiteral("#,##0.00"), Extended(-1234.5));
    const QString null = FormatFloat(QStringLiteral("#,##0.00"), Extended(0));
    EXPECT_EQ(rechts(), QStringList({QStringLiteral("KA1 Personalkosten|%1|").arg(betrag), QStringLiteral("KA2 Raumkosten|%1|").arg(null)}));

    TEAGliederungEx* personal = neueSumme(QStringLiteral("Personal"));
    ASSERT_NE(personal, nullptr);
    ASSERT_TRUE(ziehe({zeile(ka["KA1"])}, personal));
    EXPECT_EQ(rechts(), QStringList({QStringLiteral("KA2 Raumkosten|%1|").arg(null)}));
    // The sum and the line show the cost value of what they hold, signed as the list.
    EXPECT_EQ(editor->BetragText(personal), betrag);
    EXPECT_EQ(editor->BetragText(zeile(ka["KA1"])), betrag);
    // "suchen" finds the line of the one selected cost type in the structure.
    editor->cbAlleKontenAnzeigen->setFocus();
    // KA1 has already been placed, so it must be made visible again before it can be selected.
    QTest::keyClick(editor->cbAlleKontenAnzeigen, Qt::Key_Space);
    markiere(ka["KA1"]);
    QTest::keyClick(editor->vtvStamm, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {zeile(ka["KA1"])});

    speichern();
    EXPECT_EQ(zeilen(), QStringList({QStringLiteral("1 Kostenartengliederung")}));
    TEAGliederungEx gespeichert;
    ASSERT_TRUE(gespeichert.Laden(gtKoart, 1));
    ASSERT_NE(gespeichert.SearchByKoartID(ka["KA1"]), nullptr);
    EXPECT_EQ(gespeichert.SearchByKoartID(ka["KA1"])->Vorgaenger()->BezeichnungEff(), QStringLiteral("Personal"));
    // The stored sum also names its cost type in its list of accounts, as "@K" and the id: id 7
    // would stand there as "@K7".
    EXPECT_TRUE(gespeichert.SearchByKoartID(ka["KA1"])->Vorgaenger()->KontoIDListe().contains(QStringLiteral("@K") + QString::number(ka["KA1"])));
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

} // namespace
