// The structure editor as the bookkeeper meets it: a balance sheet or P&L opened from its list in
// the main menu on a client with bookings and the standard structures, its link lines and values,
// the basis lines marked by their assignment, sums created and deleted by keys, basis lines
// dragged into a sum, the close question and the saved structure read back.

#include "app/structureeditors/FEAGliederungE1CodeD.h"
#include "app/structureeditors/FEAGliederungEditD.h"
#include "app/structureeditors/FEAKontozuordnungEdit2D.h"
#include "app/structureeditors/FEAKostenartzuordnungEdit2D.h"
#include "app/structures/tests/GezeigteAuswahlZeilen.h"
#include "app/structures/tests/StandardBasis.h"
#include "app/structureeditors/EAGliederungNummer.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structureeditors/FRichTextEditor.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/evaluation/EAFormatMgr.h"
#include "app/shell/FMainShared.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGliederungHelper.h"
#include "app/structures/FEAGldAuswahl.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAFormelDaten.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrlsLists.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/controls/CCtrlsRich.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/forms/FormStates.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <functional>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

QString editBetrag(double v) { return FormatFloat(QStringLiteral("#,##0.00"), Extended(v)); }

// The first link line below p in tree order that stands for a line of that name.
TEAGliederungEx* linkNamens(TEAGliederungEx* p, const QString& name)
{
    if (p->ExterneGliederung() && p->ExterneGliederung()->BezeichnungEff() == name)
        return p;
    for (TEAGliederungEx* k : p->Lebende())
        if (TEAGliederungEx* f = linkNamens(k, name))
            return f;
    return nullptr;
}

// The top line (level 2) a line stands under.
TEAGliederungEx* obersteZeile(TEAGliederungEx* z)
{
    while (z->Level() > 2)
        z = z->Vorgaenger();
    return z;
}

TEAGliederungEx* summeNamens(TEAGliederungEx* p, const QString& name)
{
    if (!p->Rec().fIstDaten && !p->ExterneGliederung() && p->BezeichnungEff() == name)
        return p;
    for (TEAGliederungEx* k : p->Lebende())
        if (TEAGliederungEx* f = summeNamens(k, name))
            return f;
    return nullptr;
}

// A new key-figure structure number 1 named "Kennzahlen 1", and a sum line of it whose matchcode
// is its name in capitals followed by "KZ".
void kennzahlenRoot(TEAGliederungEx& k)
{
    k.Rec().SArt_Nr(gtKennzahlen);
    k.InitAsNewSumme(gtKennzahlen);
    k.Rec().fIstRoot = true;
    k.Rec().fPosIndex = 1;
    k.Rec().SBezeichnung(QStringLiteral("Kennzahlen 1"));
}

TEAGliederungEx* kennzahl(TEAGliederungEx* p, const char* name)
{
    auto* l = new TEAGliederungEx(p);
    l->InitAsNewSumme(gtKennzahlen);
    l->Rec().SSubAllowed_Nr(gaAlle);
    l->Rec().SBezeichnung(QString::fromLatin1(name));
    l->Rec().SMatchcode(QString::fromLatin1(name).toUpper() + QStringLiteral("KZ"));
    return l;
}

const QString kKassenLinie = QStringLiteral("IV. Kassenbestand, Schecks, Guthaben bei Kreditinstituten");

class GliederungEdit : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        konto("2700");
        konto("7400", saAufwand);
        ProgImportOrdnerSTD = GrundvorlagenImportOrdner();
        StandardBasisAnlegen();
        oeffnen();
        alleTippen({{"16032024", "1", "R101", "2700", "4000", "80", "Barverkauf"}});
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The lists open as children of the main window.
        vorher = Application().MainForm();
        host = new stammtest::StammMdiHost;
        Application().SetMainForm(host);
        host->show();
    }
    void TearDown() override
    {
        if (editor)
            delete editor.data();
        if (liste)
            delete liste.data();
        Application().SetMainForm(vorher);
        delete host;
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }
    // The list of the menu command; the first structure in it opened by Enter.
    void oeffneListe(const char* befehl)
    {
        const auto b = FMainFibuModulBefehle().value(QString::fromLatin1(befehl));
        ASSERT_TRUE(b) << befehl;
        // The list the command opens is the one that was not open before it.
        QSet<QWidget*> offen;
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<TfmBaseEAGliederungB*>(w) && w->isVisible())
                offen.insert(w);
        b(nullptr);
        QApplication::processEvents();
        liste = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* l = qobject_cast<TfmBaseEAGliederungB*>(w); l && l->isVisible() && (!offen.contains(l) || !liste))
                liste = l;
        ASSERT_NE(liste.data(), nullptr) << "no list of " << befehl;
    }
    // The names the list shows, in its order.
    QStringList zeilen() const
    {
        QStringList r;
        for (int i = 0; i < liste->lvData->topLevelItemCount(); ++i)
            r << liste->lvData->topLevelItem(i)->text(0).trimmed() + u' ' + liste->lvData->topLevelItem(i)->text(1);
        return r;
    }
    void listenTaste(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(liste->window());
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, Qt::Key(key), mods);
        QApplication::processEvents();
    }
    void oeffneEditor(const char* befehl, const QString& name = QString())
    {
        oeffneListe(befehl);
        if (HasFatalFailure())
            return;
        editorAusListe(name);
    }
    // Enter on the structure of that name (the first without one) in the open list.
    void editorAusListe(const QString& name = QString())
    {
        ASSERT_GT(liste->lvData->topLevelItemCount(), 0) << "the list shows the standard structure";
        QTreeWidgetItem* zeile = liste->lvData->topLevelItem(0);
        for (int i = 0; i < liste->lvData->topLevelItemCount(); ++i)
            if (!name.isEmpty() && liste->lvData->topLevelItem(i)->text(1) == name)
                zeile = liste->lvData->topLevelItem(i);
        liste->lvData->setCurrentItem(zeile);
        QApplication::setActiveWindow(liste->window());
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, Qt::Key_Return);
        QApplication::processEvents();
        editor = qobject_cast<TfmEAGliederungEditD*>(liste->detailForm());
        ASSERT_NE(editor.data(), nullptr);
        ASSERT_TRUE(editor->isVisible());
        QApplication::setActiveWindow(editor);
        QApplication::processEvents();
        QApplication::processEvents();
        for (QAbstractItemModel* m : {static_cast<QAbstractItemModel*>(editor->fLinks), static_cast<QAbstractItemModel*>(editor->fBasisModell)})
            new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::Warning, m);
    }
    // The balance sheet opened from its list, and its link line of the cash.
    void oeffneBilanz()
    {
        oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
        if (HasFatalFailure())
            return;
        kassenLink = linkNamens(editor->EAGliederung(), kKassenLinie);
        ASSERT_NE(kassenLink, nullptr);
    }
    // Escape in the editor's tree, the close question answered No, the window gone.
    void schliessenOhneSpeichern(const QString& name)
    {
        ui.services.ExpectMessage(QStringLiteral("Beim Schließen der ") + name, mrNo);
        taste(editor->vtvGliederung, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void bilanzSchliessenOhneSpeichern()
    {
        ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
        editor->close();
    }
    // A key-figure structure of that number with one top line (and a sum below it); its root's id.
    static int32_t kennzahlen(int32_t nummer, const QString& oben, const QString& darunter = QString())
    {
        TEAGliederungEx k;
        k.Rec().SArt_Nr(gtKennzahlen);
        k.InitAsNewSumme(gtKennzahlen);
        k.Rec().fIstRoot = true;
        k.Rec().fPosIndex = nummer;
        k.Rec().SBezeichnung(QStringLiteral("Kennzahlen %1").arg(nummer));
        auto* l = new TEAGliederungEx(&k);
        l->InitAsNewSumme(gtKennzahlen);
        l->Rec().SSubAllowed_Nr(gaAlle);
        l->Rec().SBezeichnung(oben);
        if (!darunter.isEmpty()) {
            auto* u = new TEAGliederungEx(l);
            u->InitAsNewSumme(gtKennzahlen);
            u->Rec().SSubAllowed_Nr(gaAlle);
            u->Rec().SBezeichnung(darunter);
            u->Rec().SMatchcode(QStringLiteral("UMSATZKZ"));
        }
        k.Speichern();
        return k.Rec().fID;
    }
    void taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(editor);
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key), mods);
    }
    QModelIndex links(TEAGliederungEx* z) const { return editor->fLinks->IndexVon(z); }
    // The first sum under the expense group of the editor's basis.
    TEAGliederungEx* ersteAufwandsumme() const
    {
        for (TEAGliederungEx* g : editor->BasisStruktur()->Lebende())
            if (g->Rec().LSubAllowed_Nr() == gaAufwand)
                for (TEAGliederungEx* k : g->Lebende())
                    if (!k->Rec().fIstDaten)
                        return k;
        return nullptr;
    }
    void markiere(TEAGliederungEx* z)
    {
        editor->Markieren(editor->vtvGliederung, z);
        QApplication::setActiveWindow(editor);
        editor->vtvGliederung->setFocus();
    }
    bool ziehe(TEAGldBaumModell* quelle, std::vector<TEAGliederungEx*> zeilen, TEAGliederungEx* ziel, int reihe = -1)
    {
        std::unique_ptr<QMimeData> mime(quelle->MimeFuer(zeilen));
        const QModelIndex z = links(ziel);
        if (!editor->fLinks->canDropMimeData(mime.get(), Qt::MoveAction, reihe, 0, z))
            return false;
        editor->fLinks->dropMimeData(mime.get(), Qt::MoveAction, reihe, 0, z);
        return true;
    }

    TFormBase* vorher = nullptr;
    stammtest::StammMdiHost* host = nullptr;
    QPointer<TfmBaseEAGliederungB> liste;
    QPointer<TfmEAGliederungEditD> editor;
    TEAGliederungEx* kassenLink = nullptr;
};

// The balance-sheet editor and the P&L editor show the basis half of their kind in the base tree;
// the other half is read as second part, and the half is never written back.
TEST_F(GliederungEdit, TheBalanceSheetAndThePAndLEditorShowTheirHalfOfTheBasis)
{
    const struct {
        const char* befehl;
        TEAGliederungArt art;
        std::vector<TEAGliederungSubAllowed> eigene, andere;
    } faelle[] = {
        {"miBWAStFinanzbuchhaltungBilanz", gtBilanz, {gaAktiv, gaPassiv}, {gaAufwand, gaErtrag}},
        {"miBWAStFinanzbuchhaltungGuVKERF", gtGuV, {gaAufwand, gaErtrag}, {gaAktiv, gaPassiv}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.befehl);
        oeffneEditor(f.befehl);
        if (HasFatalFailure())
            return;
        TEAGliederungEx* basis = editor->BasisStruktur();
        ASSERT_NE(basis, nullptr);
        EXPECT_EQ(basis->BasisFilter(), f.art);
        // Edited in the window, and so is the basis it reads.
        EXPECT_TRUE(editor->EAGliederung()->inGUIEdit);
        EXPECT_TRUE(basis->inGUIEdit);
        const auto seite = [](TEAGliederungEx* b, TEAGliederungSubAllowed s) -> TEAGliederungEx* {
            for (TEAGliederungEx* g : b->Lebende())
                if (g->Rec().LSubAllowed_Nr() == s)
                    return g;
            return nullptr;
        };
        for (TEAGliederungSubAllowed s : f.eigene) {
            ASSERT_NE(seite(basis, s), nullptr) << int(s);
            EXPECT_TRUE(editor->fBasisModell->IndexVon(seite(basis, s)).isValid()) << "shown in the base tree";
        }
        for (TEAGliederungSubAllowed s : f.andere)
            EXPECT_EQ(seite(basis, s), nullptr) << int(s);
        TEAGliederungEx* teil2 = editor->EAGliederung()->BasisGliederungTeil2();
        ASSERT_NE(teil2, nullptr) << "read with the companions";
        for (TEAGliederungSubAllowed s : f.andere)
            EXPECT_NE(seite(teil2, s), nullptr) << int(s);
        EXPECT_THROW(basis->Speichern(), Exception);
        delete editor.data();
        delete liste.data();
    }
}

TEST_F(GliederungEdit, TheBalanceSheetShowsItsLinksWithValuesAndTheBasisMarksWhatIsAssigned)
{
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(editor->windowTitle().startsWith(QStringLiteral("Gliederung"))) << editor->windowTitle().toStdString();
    EXPECT_EQ(editor->fLinks->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Info"));
    EXPECT_TRUE(editor->pnError->isVisible()) << "P&L and balance sheets have the check bar";
    EXPECT_FALSE(editor->pnBatchFunction->isVisible()) << "the line panel belongs to key figures";
    EXPECT_FALSE(editor->pcRechts->isTabVisible(1)) << "no base key figures for a balance sheet";

    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr) << "the standard balance sheet links the basis's cash line";
    const QModelIndex i = links(kasse);
    ASSERT_TRUE(i.isValid());
    EXPECT_EQ(i.data().toString(), QStringLiteral(" <<< ") + kKassenLinie);
    EXPECT_EQ(i.siblingAtColumn(1).data().toString(), editBetrag(80));
    // The basis line it links is assigned once: blue, image 2 (5 below an assigned parent).
    TEAGliederungEx* basisKasse = kasse->ExterneGliederung();
    const QModelIndex b = editor->fBasisModell->IndexVon(basisKasse);
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 50, 200));
    EXPECT_EQ(b.data(Qt::UserRole + 1).toInt(), 2);
    EXPECT_EQ(b.siblingAtColumn(1).data().toString(), editBetrag(80));
    EXPECT_FALSE(editor->fBasisModell->flags(b) & Qt::ItemIsDragEnabled) << "a balance sheet links a basis line once";

    // The base tree's search finds the link line; the edited tree's search goes back.
    editor->Markieren(editor->vtvBaseGliederung, basisKasse);
    QApplication::setActiveWindow(editor);
    editor->vtvBaseGliederung->setFocus();
    QTest::keyClick(editor->vtvBaseGliederung, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {kasse});
    EXPECT_EQ(QApplication::focusWidget(), editor->vtvGliederung);
    editor->vtvBaseGliederung->selectionModel()->clearSelection();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor->Markierte(editor->vtvBaseGliederung), std::vector<TEAGliederungEx*> {basisKasse});

    // "Konten anzeigen" shows the accounts under the basis lines.
    const int vorher = editor->fBasisModell->rowCount(b);
    QApplication::setActiveWindow(editor);
    editor->cbKontoVisible->setFocus();
    QTest::keyClick(editor->cbKontoVisible, Qt::Key_Space);
    EXPECT_GT(editor->fBasisModell->rowCount(editor->fBasisModell->IndexVon(basisKasse)), vorher);

    // An account typed into the search shows its basis sum.
    editor->vtvBaseGliederung->selectionModel()->clearSelection();
    taste(editor->edKontoSuchen, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->edKontoSuchen, QStringLiteral("2700"));
    QTest::keyClick(editor->edKontoSuchen, Qt::Key_Tab);
    EXPECT_EQ(editor->Markierte(editor->vtvBaseGliederung), std::vector<TEAGliederungEx*> {basisKasse});
    EXPECT_TRUE(editor->edKontoSuchen->text().isEmpty());

    // Closing asks; Cancel keeps the window, No closes without saving.
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz nach UGB § 224 gehen alle Änderungen verloren!"), mrCancel);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Escape);
    EXPECT_TRUE(editor->isVisible());
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(GliederungEdit, SumsAreMadeByKeysAndAReleasedBasisLineDraggedIntoOneMovesItsValueAndIsSaved)
{
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr);
    TEAGliederungEx* summe = kasse->Vorgaenger();
    ASSERT_GE(summe->Level(), 2);

    // The root takes no sum.
    markiere(editor->EAGliederung());
    ui.services.ExpectMessage(QStringLiteral("In diese Gliederungsebene kann keine Summe eingefügt werden."), mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);

    // Insert on a link line: a new sum under its parent, named in place.
    markiere(kasse);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    QWidget* edit = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(edit)) << "the new sum's name is edited in place";
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Meine Kasse"));
    QTest::keyClick(edit, Qt::Key_Return);
    TEAGliederungEx* neu = summeNamens(editor->EAGliederung(), QStringLiteral("Meine Kasse"));
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->Vorgaenger(), summe);
    EXPECT_EQ(links(neu).siblingAtColumn(1).data().toString(), editBetrag(0));
    EXPECT_EQ(links(neu).data(Qt::UserRole + 1).toInt(), 6) << "a line the template does not have";

    // Deleting the template's link makes it inactive instead: grey, value in brackets.
    markiere(kasse);
    ui.services.ExpectMessage(QStringLiteral("Zuordnung(en) wurde(n) auf Inaktiv gesetzt!"), mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(kasse->Rec().fInaktiv);
    EXPECT_EQ(links(kasse).data().toString(), QStringLiteral(" <<< (inaktiv) ") + kKassenLinie);
    EXPECT_EQ(links(kasse).siblingAtColumn(1).data().toString(), u'(' + editBetrag(80) + u')');
    EXPECT_EQ(links(kasse).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));

    // The released basis line may be dragged again; onto the new sum it becomes a link there.
    TEAGliederungEx* basisKasse = kasse->ExterneGliederung();
    const QModelIndex b = editor->fBasisModell->IndexVon(basisKasse);
    ASSERT_TRUE(b.isValid());
    EXPECT_TRUE(editor->fBasisModell->flags(b) & Qt::ItemIsDragEnabled);
    ASSERT_TRUE(ziehe(editor->fBasisModell, {basisKasse}, neu));
    ASSERT_EQ(neu->Lebende().size(), size_t(1));
    TEAGliederungEx* link = neu->Lebende().front();
    EXPECT_EQ(link->ExterneGliederung(), basisKasse);
    EXPECT_EQ(links(neu).siblingAtColumn(1).data().toString(), editBetrag(80));
    // Assigned again: the inactive link cannot come back.
    markiere(kasse);
    ui.services.ExpectMessage(QStringLiteral("Zuordnung(en) können nicht auf Aktiv gesetzt werden!"), mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    EXPECT_TRUE(kasse->Rec().fInaktiv);

    // A level-2 line is never deleted.
    markiere(editor->EAGliederung()->Lebende().front());
    ui.services.ExpectMessage(QStringLiteral("Eine Summe dieser Ebene kann nicht Gelöscht werden."), mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);

    // F12 checks and saves; the stored structure has the new sum with its link.
    markiere(neu);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    TEAGliederungEx* gespeichert = summeNamens(&bilanz, QStringLiteral("Meine Kasse"));
    ASSERT_NE(gespeichert, nullptr);
    ASSERT_EQ(gespeichert->Lebende().size(), size_t(1));
    ASSERT_NE(gespeichert->Lebende().front()->ExterneGliederung(), nullptr);
    EXPECT_EQ(gespeichert->Lebende().front()->ExterneGliederung()->BezeichnungEff(), kKassenLinie);
}

TEST_F(GliederungEdit, TheSumSettingsOfferOnlyTheLinesAboveAsTheDavonLine)
{
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr);
    TEAGliederungEx* summe = kasse->Vorgaenger();
    TEAGliederungEx* oben = summe->Vorgaenger();
    ASSERT_NE(oben, nullptr);
    QStringList oberhalb;
    for (TEAGliederungEx* z = oben; z; z = z->Vorgaenger())
        oberhalb << z->BezeichnungEff();
    QStringList gezeigt;
    ui.services.ExpectModal(QStringLiteral("fmEAGliederungE1CodeD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmEAGliederungE1CodeD*>(f);
        QApplication::setActiveWindow(d);
        EXPECT_FALSE(d->edDavonVon->isHidden()) << "a balance sheet has davon lines";
        EXPECT_TRUE(d->edErsatzgliederung->isHidden()) << "replacements are the basis's";
        ui.services.ExpectModalFirst(QStringLiteral("fmEAGldAuswahlB"), [&](TFormBase* form) {
            auto* a = static_cast<TfmEAGldAuswahlB*>(form);
            QTreeWidget* t = a->fmEAGldAuswahlF1->vtvGliederung;
            for (QTreeWidgetItemIterator it(t); *it; ++it) {
                gezeigt << (*it)->text(0).trimmed();
                if ((*it)->text(0).trimmed() == oben->BezeichnungEff())
                    t->setCurrentItem(*it);
            }
            a->Waehlen();
        });
        d->edDavonVon->setFocus();
        QTest::keyClick(d->edDavonVon, Qt::Key_F4);
        EXPECT_EQ(d->DavonVon(), oben);
        EXPECT_EQ(d->edDavonVon->text(), oben->BezeichnungEff());
        EXPECT_EQ(TfmEAGliederungE1CodeD::PanelZustand(d->pnDavonVonChanged), 2) << "the template names no davon line";
        QApplication::setActiveWindow(d);
        d->edE1Code->setFocus();
        QTest::keyClick(d->edE1Code, Qt::Key_F12);
    });
    markiere(summe);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    for (const QString& z : gezeigt)
        EXPECT_TRUE(oberhalb.contains(z)) << z.toStdString() << " is not above the sum";
    EXPECT_FALSE(gezeigt.contains(summe->BezeichnungEff()));
    EXPECT_EQ(summe->Rec().fDavonVonGld_ID, oben->Rec().fID);
}

TEST_F(GliederungEdit, TheInternalClipboardCopiesASumWithItsLinksUnderAnotherSum)
{
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    TEAGliederungEx* root = editor->EAGliederung();
    ASSERT_GE(root->Lebende().size(), size_t(1));
    // A sum below level 2 with its children, copied under a level-2 line.
    TEAGliederungEx* quelle = nullptr;
    std::function<void(TEAGliederungEx*)> suche = [&](TEAGliederungEx* z) {
        if (!quelle && z->Level() > 2 && !z->ExterneGliederung() && !z->Lebende().empty())
            quelle = z;
        for (TEAGliederungEx* k : z->Lebende())
            suche(k);
    };
    suche(root);
    ASSERT_NE(quelle, nullptr);
    markiere(root->Lebende().front());
    EXPECT_THROW(editor->InZwischenablageKopieren(), Exception) << "Kopieren nur bei Level größer 2 möglich!";
    // A formula naming a line of the copied subtree names the copy's line after the paste.
    TEAGliederungEx* kind = quelle->Lebende().front();
    quelle->Formel = EAGldGUIDIdentifier(kind->MyGUID()) + QStringLiteral(" * 2");
    markiere(quelle);
    editor->inZwischenablagekopieren1->trigger();
    EXPECT_TRUE(EAGldInterneZwischenablage().contains(QStringLiteral("@PARENT@")));
    // Another top line than the one the copied sum stands under.
    TEAGliederungEx* oben = quelle;
    while (oben->Level() > 2)
        oben = oben->Vorgaenger();
    TEAGliederungEx* ziel = nullptr;
    for (TEAGliederungEx* l2 : root->Lebende())
        if (l2 != oben && l2->Rec().fPosIndex != kGeloeschtePosIndex && !ziel)
            ziel = l2;
    ASSERT_NE(ziel, nullptr);
    const size_t vorher = ziel->Lebende().size();
    markiere(ziel);
    ASSERT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {ziel});
    editor->miausZwischenablageholen->trigger();
    ASSERT_EQ(ziel->Lebende().size(), vorher + 1);
    TEAGliederungEx* kopie = ziel->Lebende().back();
    EXPECT_NE(kopie->MyGUID(), quelle->MyGUID()) << "pasted lines get new GUIDs";
    EXPECT_EQ(kopie->BezeichnungEff(), quelle->BezeichnungEff());
    ASSERT_EQ(kopie->Lebende().size(), quelle->Lebende().size());
    EXPECT_EQ(kopie->Formel, EAGldGUIDIdentifier(kopie->Lebende().front()->MyGUID()) + QStringLiteral(" * 2"));
    markiere(editor->EAGliederung());
    EXPECT_THROW(editor->AusZwischenablageEinfuegen(), Exception) << "Einfügen nur bei Level größer 1 möglich!";
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    editor->close();
}

TEST_F(GliederungEdit, SumsDeletedAloneOrWithTheirSubsumsAndALinkTurnedIntoARealSum)
{
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr);
    TEAGliederungEx* oben = editor->EAGliederung()->Lebende().front();
    const auto neueSumme = [&](TEAGliederungEx* unter, const QString& name) -> TEAGliederungEx* {
        markiere(unter);
        QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
        QWidget* edit = QApplication::focusWidget();
        EXPECT_TRUE(qobject_cast<QLineEdit*>(edit));
        if (!qobject_cast<QLineEdit*>(edit))
            return nullptr;
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        return summeNamens(editor->EAGliederung(), name);
    };
    TEAGliederungEx* a = neueSumme(oben, QStringLiteral("Summe A"));
    ASSERT_NE(a, nullptr);
    TEAGliederungEx* b = neueSumme(a, QStringLiteral("Summe B"));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Vorgaenger(), a);
    const int stelle = a->Position();

    // Deleting A alone: B takes its place.
    markiere(a);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete);
    EXPECT_EQ(summeNamens(editor->EAGliederung(), QStringLiteral("Summe A")), nullptr);
    EXPECT_EQ(b->Vorgaenger(), oben);
    EXPECT_EQ(b->Position(), stelle);
    // With all subsums: B and the sum below it go.
    ASSERT_NE(neueSumme(b, QStringLiteral("Summe C")), nullptr);
    markiere(b);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(summeNamens(editor->EAGliederung(), QStringLiteral("Summe B")), nullptr);
    EXPECT_EQ(summeNamens(editor->EAGliederung(), QStringLiteral("Summe C")), nullptr);

    // The link becomes a sum with the name of its line and one link to that line.
    TEAGliederungEx* basisKasse = kasse->ExterneGliederung();
    markiere(kasse);
    editor->miRichtigeSummeerstellen->trigger();
    EXPECT_EQ(kasse->ExterneGliederung(), nullptr);
    EXPECT_EQ(kasse->BezeichnungEff(), kKassenLinie);
    ASSERT_EQ(kasse->Lebende().size(), size_t(1));
    EXPECT_EQ(kasse->Lebende().front()->ExterneGliederung(), basisKasse);
    EXPECT_EQ(links(kasse).siblingAtColumn(1).data().toString(), editBetrag(80));

    // The check bar: "P" checks and steps are possible; saving resets it.
    EXPECT_FALSE(editor->sbNextError->isEnabled());
    taste(editor->sbPruefen, Qt::Key_Space);
    EXPECT_TRUE(editor->sbNextError->isEnabled());
    EXPECT_TRUE(editor->sbPrevError->isEnabled());
    EXPECT_NE(editor->lbErrorText->text(), QStringLiteral("Gliederung prüfen"));
    EXPECT_EQ(editor->lbErrorText->toolTip(), editor->lbErrorText->text());
    taste(editor->nbSave, Qt::Key_Space);
    EXPECT_TRUE(editor->isVisible()) << "\"&Speichern\" keeps the window open";
    EXPECT_EQ(editor->lbErrorText->text(), QStringLiteral("Gliederung prüfen"));
    EXPECT_FALSE(editor->sbNextError->isEnabled());
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    TEAGliederungEx* gespeichert = summeNamens(&bilanz, kKassenLinie);
    ASSERT_NE(gespeichert, nullptr);
    ASSERT_EQ(gespeichert->Lebende().size(), size_t(1));
    EXPECT_NE(gespeichert->Lebende().front()->ExterneGliederung(), nullptr);
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    editor->close();
}

TEST_F(GliederungEdit, ColumnWidthsComeBackFromTheProfileAndTheRightPageKeepsItsMinimum)
{
    std::unique_ptr<TFormStates> eigene;
    if (!PersistentFormStates) {
        eigene = std::make_unique<TFormStates>();
        PersistentFormStates = eigene.get();
    }
    const QString profil = QStringLiteral("fmEAGliederungBasisD.Layout.fmEAGliederungEditD");
    PersistentFormStates->GetFormState(profil)->GetCustomInfo().buffer() = QByteArrayLiteral("C0=breit\r\nC2=77\r\nB1=66\r\nRW=10");
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(editor->vtvGliederung->header()->sectionSize(0), 300) << "a value that is no number keeps the designed width";
    EXPECT_EQ(editor->vtvBaseGliederung->header()->sectionSize(1), 66);
    EXPECT_EQ(editor->spSplitter->sizes().value(1), 30) << "the right page is never narrower than 30";
    editor->vtvBasisKennzGliederung->header()->resizeSection(0, 123);
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    editor->close();
    delete editor.data();
    const QString gespeichert = QString::fromUtf8(PersistentFormStates->Find(profil)->GetCustomInfo().data());
    // The hidden info column keeps the width it was given.
    for (const char* name : {"C0=", "C1=", "C2=77", "B0=", "B1=66", "G0=123", "G1=", "RW="})
        EXPECT_TRUE(gespeichert.contains(QString::fromLatin1(name))) << name << " in " << gespeichert.toStdString();
    // The list keeps its place in the same profile.
    delete liste.data();
    if (eigene)
        PersistentFormStates = nullptr;
}

TEST_F(GliederungEdit, ANewStructureStartsFromTheTemplateDialogWithTheNameOfItsKind)
{
    const auto b = FMainFibuModulBefehle().value(QStringLiteral("miBWAStFinanzbuchhaltungBilanz"));
    ASSERT_TRUE(b);
    b(nullptr);
    QApplication::processEvents();
    for (QWidget* w : QApplication::allWidgets())
        if (auto* l = qobject_cast<TfmBaseEAGliederungB*>(w); l && l->isVisible())
            liste = l;
    ASSERT_NE(liste.data(), nullptr);
    // The template dialog cancelled: nothing opens, nothing is stored.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) { static_cast<TfmEAGldSyncAuswahl*>(f)->nbCancel->click(); });
    QApplication::setActiveWindow(liste->window());
    liste->lvData->setFocus();
    QTest::keyClick(liste->lvData, Qt::Key_Insert);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto* abgebrochen = qobject_cast<TfmEAGliederungEditD*>(liste->detailForm());
    EXPECT_TRUE(!abgebrochen || !abgebrochen->isVisible());
    EXPECT_FALSE(TEAGliederungEx().Laden(gtBilanz, 2));
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) { static_cast<TfmEAGldSyncAuswahl*>(f)->nbKeinVorbild->click(); });
    QApplication::setActiveWindow(liste->window());
    liste->lvData->setFocus();
    QTest::keyClick(liste->lvData, Qt::Key_Insert);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    editor = qobject_cast<TfmEAGliederungEditD*>(liste->detailForm());
    ASSERT_NE(editor.data(), nullptr);
    EXPECT_EQ(editor->EAGliederung()->BezeichnungEff(), QStringLiteral("Bilanz"));
    EXPECT_EQ(editor->EAGliederung()->Art(), gtBilanz);
    // No template: the balance sheet's two sides, completed as a new structure is, and nothing
    // below them.
    QStringList oben;
    for (TEAGliederungEx* l : editor->EAGliederung()->Lebende())
        if (l->Rec().fPosIndex != kGeloeschtePosIndex) {
            oben << l->BezeichnungEff();
            EXPECT_TRUE(l->Lebende().empty()) << l->BezeichnungEff().toStdString();
        }
    EXPECT_EQ(oben, QStringList({QStringLiteral("Aktiv"), QStringLiteral("Passiv")}));
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    editor->close();
}

TEST_F(GliederungEdit, TheInternalAdministratorsMatchcodesAndSideSwap)
{
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    struct Admin {
        bool vorher = InternerAdmin;
        Admin() { InternerAdmin = true; }
        ~Admin() { InternerAdmin = vorher; }
    } admin;
    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr);
    TEAGliederungEx* summe = kasse->Vorgaenger();
    editor->miAutoMatchcode->trigger();
    EXPECT_FALSE(summe->Rec().LMatchcode().isEmpty()) << "every sum with a name gets a matchcode";
    EXPECT_TRUE(kasse->Rec().LMatchcode().isEmpty()) << "link lines get none";
    const QString name = summe->Rec().LBezeichnung();
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(summe->Rec().LNegativBezeichnung().isEmpty());
    markiere(summe);
    editor->miAufwandErtrag->trigger();
    EXPECT_TRUE(summe->Rec().LBezeichnung().isEmpty());
    EXPECT_EQ(summe->Rec().LNegativBezeichnung(), name);
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    editor->close();
}

TEST_F(GliederungEdit, LinesAreNumberedByTheRowFormatSetOfTheCodeGiven)
{
    // Row format set 3: two levels of arabic numbers on every format level.
    TEAFormatMgr m(efgiReihe, QStringLiteral("Test"));
    m.New();
    m.EAFormatierungEx()->Rec()->fCode = 3;
    m.EAFormatierungEx()->Rec()->SBezeichnung(QStringLiteral("Nummern"));
    for (int level = 0; level <= 30; ++level) {
        TEAFormatOptionList* l = m.Level().GetItemsByLevel(level);
        l->New(eaftNummerierung_Anzahl)->SetWertAsString(QStringLiteral("2"));
        l->New(eaftNummerierung_Format)->SetWertAsString(QStringLiteral("0"));
        l->New(eaftNummerierung_Delimiter)->SetWertAsString(QStringLiteral("."));
    }
    m.SaveToDB();
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    // A sum of level 3 or deeper whose parent is no subtotal.
    TEAGliederungEx* z = nullptr;
    std::function<void(TEAGliederungEx*)> suche = [&](TEAGliederungEx* l) {
        if (!z && l->Level() >= 3 && !l->ExterneGliederung() && !l->Rec().fIstDaten && !l->Vorgaenger()->Rec().fZwischensumme && !l->Rec().fZwischensumme)
            z = l;
        for (TEAGliederungEx* k : l->Lebende())
            suche(k);
    };
    suche(editor->EAGliederung());
    ASSERT_NE(z, nullptr);
    const QString name = z->BezeichnungEff();
    // The first set from code 1 on is the one of code 3; the field shows its code.
    EXPECT_EQ(links(z).data().toString(), QStringLiteral("%1.%2. %3").arg(EAGldEigeneNummer(*z->Vorgaenger())).arg(EAGldEigeneNummer(*z)).arg(name));
    EXPECT_EQ(editor->edFormat->text(), QStringLiteral("3"));
    // Without numbering only the name; with the format level its level in front.
    taste(editor->cbMitNummerierung, Qt::Key_Space);
    EXPECT_EQ(links(z).data().toString(), name);
    taste(editor->cbMitFormatLevel, Qt::Key_Space);
    if (z->DesignFormatLevel() != 0)
        EXPECT_EQ(links(z).data().toString(), QStringLiteral("(%1) %2").arg(z->DesignFormatLevel()).arg(name));
    taste(editor->cbMitFormatLevel, Qt::Key_Space);
    taste(editor->cbMitNummerierung, Qt::Key_Space);
    // A code without a set from there on: the default set with its own numbering.
    const QString mitDrei = links(z).data().toString();
    taste(editor->edFormat, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->edFormat, QStringLiteral("8"));
    QTest::keyClick(editor->edFormat, Qt::Key_Tab);
    EXPECT_NE(links(z).data().toString(), mitDrei);
    EXPECT_TRUE(links(z).data().toString().endsWith(name));
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    editor->close();
}

TEST_F(GliederungEdit, ACopyOfTheBalanceSheetIsStoredUnderTheNextNumberWithItsLinks)
{
    const auto b = FMainFibuModulBefehle().value(QStringLiteral("miBWAStFinanzbuchhaltungBilanz"));
    ASSERT_TRUE(b);
    b(nullptr);
    QApplication::processEvents();
    for (QWidget* w : QApplication::allWidgets())
        if (auto* l = qobject_cast<TfmBaseEAGliederungB*>(w); l && l->isVisible())
            liste = l;
    ASSERT_NE(liste.data(), nullptr);
    ASSERT_EQ(liste->lvData->topLevelItemCount(), 1);
    liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
    listenTaste(Qt::Key_Insert, Qt::ShiftModifier);
    editor = qobject_cast<TfmEAGliederungEditD*>(liste->detailForm());
    ASSERT_NE(editor.data(), nullptr);
    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr) << "the copy has the original's links";
    EXPECT_EQ(editor->EAGliederung()->Rec().fID, 0);
    QApplication::setActiveWindow(editor);
    editor->vtvGliederung->setFocus();
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int bilanzen = 0;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
        bilanzen += r.art == gtBilanz;
    EXPECT_EQ(bilanzen, 2);
    TEAGliederungEx kopie;
    ASSERT_TRUE(kopie.Laden(gtBilanz, 2));
    TEAGliederungEx* k = linkNamens(&kopie, kKassenLinie);
    ASSERT_NE(k, nullptr);
    TEAGliederungEx original;
    ASSERT_TRUE(original.Laden(gtBilanz, 1));
    EXPECT_NE(kopie.MyGUID(), original.MyGUID());
    TEAGliederungEx* kasseOriginal = linkNamens(&original, kKassenLinie);
    ASSERT_NE(kasseOriginal, nullptr) << "the original stays as it was";
    // The copy follows the original's template: its template lines keep their GUIDs.
    EXPECT_FALSE(original.Rec().LRoot_Base_GUID().isEmpty());
    EXPECT_EQ(kopie.Rec().LRoot_Base_GUID(), original.Rec().LRoot_Base_GUID());
    ASSERT_NE(original.BaseTree(), nullptr);
    ASSERT_NE(original.BaseTree()->SearchByGUID(kasseOriginal->MyGUID()), nullptr) << "the cash link comes from the template";
    EXPECT_EQ(k->MyGUID(), kasseOriginal->MyGUID());
    EXPECT_EQ(liste->lvData->topLevelItemCount(), 2) << "the list shows the copy after the save";

    // A copy of a structure bound to a tax form is a free structure: stored, without the codes.
    {
        TEAGliederungEx e1;
        ASSERT_TRUE(e1.Laden(gtBilanz, 1));
        e1.Rec().SE1Code(QStringLiteral("E1a"));
        TEAGliederungEx* kasseE1 = linkNamens(&e1, kKassenLinie);
        ASSERT_NE(kasseE1, nullptr);
        kasseE1->Vorgaenger()->Rec().SE1Code(QStringLiteral("9040"));
        e1.Speichern();
    }
    liste->RefreshData();
    liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
    ASSERT_EQ(liste->lvData->currentItem()->text(0).trimmed(), QStringLiteral("1"));
    listenTaste(Qt::Key_Insert, Qt::ShiftModifier);
    editor = qobject_cast<TfmEAGliederungEditD*>(liste->detailForm());
    ASSERT_NE(editor.data(), nullptr);
    EXPECT_FALSE(editor->Gesperrt());
    taste(editor->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TEAGliederungEx frei;
    ASSERT_TRUE(frei.Laden(gtBilanz, 3)) << "the copy is stored";
    EXPECT_TRUE(frei.Rec().LE1Code().trimmed().isEmpty());
    TEAGliederungEx* kasseFrei = linkNamens(&frei, kKassenLinie);
    ASSERT_NE(kasseFrei, nullptr);
    EXPECT_TRUE(kasseFrei->Vorgaenger()->Rec().LE1Code().trimmed().isEmpty());
    TEAGliederungEx gebunden;
    ASSERT_TRUE(gebunden.Laden(gtBilanz, 1));
    EXPECT_EQ(gebunden.Rec().LE1Code().trimmed(), QStringLiteral("E1a"));
    EXPECT_EQ(linkNamens(&gebunden, kKassenLinie)->Vorgaenger()->Rec().LE1Code().trimmed(), QStringLiteral("9040"));
}

TEST_F(GliederungEdit, LinesMoveWithinTheStructureOnlyToSidesThatTakeThemAndTheStructureGoesIntoAFile)
{
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr);
    TEAGliederungEx* aktiva = obersteZeile(kasse);
    TEAGliederungEx* passiva = nullptr;
    for (TEAGliederungEx* l2 : editor->EAGliederung()->Lebende())
        if (l2 != aktiva && l2->Rec().LSubAllowed_Nr() != aktiva->Rec().LSubAllowed_Nr() && l2->Rec().fPosIndex != kGeloeschtePosIndex)
            passiva = l2;
    ASSERT_NE(passiva, nullptr);
    EXPECT_FALSE(ziehe(editor->fLinks, {kasse}, passiva)) << "an asset line is refused on the other side";
    EXPECT_FALSE(ziehe(editor->fLinks, {kasse}, kasse)) << "never onto a link line";
    EXPECT_FALSE(editor->fLinks->flags(links(aktiva)) & Qt::ItemIsDragEnabled) << "top lines stay";
    ASSERT_TRUE(ziehe(editor->fLinks, {kasse}, aktiva));
    EXPECT_EQ(kasse->Vorgaenger(), aktiva);
    EXPECT_EQ(aktiva->Lebende().back(), kasse);

    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("bilanz.zbw"));
    ui.services.ExpectFileDialog(datei);
    markiere(aktiva);
    editor->miinDateiSpeichern->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(QFileInfo::exists(datei));
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    EXPECT_EQ(linkNamens(&bilanz, kKassenLinie)->Vorgaenger()->MyGUID(), aktiva->MyGUID()) << "saved first";
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    editor->close();
}

TEST_F(GliederungEdit, AKeyFigureTakesBasisAndBaseKeyFigureLinesWithItsBatchFunctionAndKeepsThemWhenSaved)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    kennzahlen(1, QStringLiteral("Basis"), QStringLiteral("Umsatz KZ"));
    const int32_t zweite = kennzahlen(2, QStringLiteral("Ergebnis"));
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 2"));
    if (HasFatalFailure())
        return;
    ASSERT_EQ(editor->EAGliederung()->Rec().fID, zweite);
    EXPECT_TRUE(editor->pnBatchFunction->isVisible());
    EXPECT_FALSE(editor->pnError->isVisible()) << "key figures have no check bar";
    EXPECT_TRUE(editor->cbInfoSpalte->isVisible());
    EXPECT_TRUE(editor->pcRechts->isTabVisible(1)) << "the base key figures of structure 1";
    TEAGliederungEx* ergebnis = summeNamens(editor->EAGliederung(), QStringLiteral("Ergebnis"));
    ASSERT_NE(ergebnis, nullptr);

    // An expense line of the basis onto the sum: a link, the sum takes the expense side.
    TEAGliederungEx* aufwand = ersteAufwandsumme();
    ASSERT_NE(aufwand, nullptr);
    ASSERT_TRUE(ziehe(editor->fBasisModell, {aufwand}, ergebnis));
    ASSERT_EQ(ergebnis->Lebende().size(), size_t(1));
    TEAGliederungEx* link = ergebnis->Lebende().front();
    EXPECT_EQ(link->ExterneGliederung(), aufwand);
    EXPECT_EQ(ergebnis->Rec().LSubAllowed_Nr(), gaAufwand);
    EXPECT_TRUE(editor->fBasisModell->flags(editor->fBasisModell->IndexVon(aufwand)) & Qt::ItemIsDragEnabled)
        << "key figures may link a basis line again";

    // The sum's panel: the batch functions, "Wert" preselected on the expense side.
    markiere(ergebnis);
    EXPECT_TRUE(editor->cxBatchFunction->isEnabled());
    EXPECT_EQ(editor->cxBatchFunction->currentText(), QStringLiteral("Wert"));
    EXPECT_FALSE(editor->cbVorzeichenverkehrt->isChecked());
    taste(editor->cbVorzeichenverkehrt, Qt::Key_Space);
    EXPECT_EQ(ergebnis->Formel, QStringLiteral("@1@ * -1"));
    // The link line shows the parent's subtraction and takes its level buttons.
    EXPECT_EQ(links(link).siblingAtColumn(2).data().toString().endsWith(QStringLiteral(" * -1")), true);
    markiere(link);
    EXPECT_TRUE(editor->rbNurKonten->isVisible());
    EXPECT_FALSE(editor->cxBatchFunction->isEnabled());
    taste(editor->rbNurKonten, Qt::Key_Space);
    EXPECT_EQ(link->Rec().LExtDatenLevelArt_Nr(), elaNurDaten);

    // A base key figure is refused on a sum of a side, taken by a new sum (of every side).
    TEAGliederungEx* umsatz = summeNamens(editor->BasisKennzahlen(), QStringLiteral("Umsatz KZ"));
    ASSERT_NE(umsatz, nullptr);
    EXPECT_FALSE(ziehe(editor->fKennzModell, {umsatz}, ergebnis));
    markiere(ergebnis);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    QWidget* edit = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(edit));
    QTest::keyClicks(edit, QStringLiteral("Kennzahl-Teil"));
    QTest::keyClick(edit, Qt::Key_Return);
    TEAGliederungEx* teil = summeNamens(editor->EAGliederung(), QStringLiteral("Kennzahl-Teil"));
    ASSERT_NE(teil, nullptr);
    EXPECT_EQ(teil->Rec().LSubAllowed_Nr(), gaAlle);
    ASSERT_TRUE(ziehe(editor->fKennzModell, {umsatz}, teil));
    ASSERT_EQ(teil->Lebende().size(), size_t(1));
    EXPECT_EQ(teil->Lebende().front()->ExterneGliederung(), umsatz);

    // A plain sum takes a formula from the expression editor, and then a percentage.
    markiere(teil);
    EXPECT_TRUE(editor->nbFormel->isEnabled());
    EXPECT_FALSE(editor->cbProzentsatz->isEnabled()) << "no formula, no percentage";
    TEAGliederungEx* ohneLinks = nullptr;
    markiere(ergebnis);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    edit = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(edit));
    QTest::keyClicks(edit, QStringLiteral("Quote"));
    QTest::keyClick(edit, Qt::Key_Return);
    ohneLinks = summeNamens(editor->EAGliederung(), QStringLiteral("Quote"));
    ASSERT_NE(ohneLinks, nullptr);
    markiere(ohneLinks);
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [](TFormBase* f) {
        auto* ed = static_cast<TfmEAGldExprEd*>(f);
        ed->show();
        QApplication::processEvents();
        ed->meExpression->setPlainText(QStringLiteral("1 / 4"));
        ed->btOk->click();
    });
    taste(editor->nbFormel, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(ohneLinks->Formel, QStringLiteral("= 1 / 4")) << "as the formula editor writes it";
    EXPECT_EQ(links(ohneLinks).siblingAtColumn(1).data().toString(), editBetrag(0.25));
    EXPECT_EQ(links(ohneLinks).siblingAtColumn(2).data().toString(), QStringLiteral("= 1 / 4"));
    EXPECT_TRUE(editor->nbFormel->font().bold());
    ASSERT_TRUE(editor->cbProzentsatz->isEnabled());
    taste(editor->cbProzentsatz, Qt::Key_Space);
    EXPECT_EQ(links(ohneLinks).siblingAtColumn(1).data().toString(), FormatFloat(QStringLiteral("#,##0.00 %"), Extended(25)));

    // Its name formula starts from the fixed name; its info text is a rich text.
    ui.services.ExpectModal(QStringLiteral("fmExprEd"), [](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        EXPECT_EQ(ed->meExpression->toPlainText(), QStringLiteral("= \"Quote\""));
        ed->btAbbrechen->click();
    });
    editor->miBezeichnungberechnen->trigger();
    EXPECT_TRUE(ohneLinks->Bezeichnung_Formel.isEmpty()) << "cancelled";
    // A name formula reads the evaluation's "System" and the line's value.
    ui.services.ExpectModal(QStringLiteral("fmExprEd"), [](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        ed->show();
        QApplication::processEvents();
        ed->meExpression->setPlainText(QStringLiteral("= System.ZeileInfo.Nummerierung + \" Quote\""));
        ed->btOk->click();
    });
    editor->miBezeichnungberechnen->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(ui.services.Failures(), QStringList());
    EXPECT_EQ(ohneLinks->Bezeichnung_Formel, QStringLiteral("= System.ZeileInfo.Nummerierung + \" Quote\""));
    ui.services.ExpectModal(QStringLiteral("fmRichTextEditor"), [](TFormBase* f) {
        auto* d = static_cast<TfmRichTextEditor*>(f);
        d->show();
        QApplication::setActiveWindow(d);
        d->reText->ReEdit()->setFocus();
        QTest::keyClicks(d->reText->ReEdit(), QStringLiteral("Anteil am Umsatz"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    markiere(ohneLinks);
    taste(editor->nbInfoText, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(RTFToPlain(ohneLinks->Beschreibung.toUtf8()).contains(QStringLiteral("Anteil am Umsatz")));
    EXPECT_TRUE(editor->nbInfoText->font().bold());

    // A structure bound to a tax form refuses changes.
    editor->EAGliederung()->Rec().SE1Code(QStringLiteral("E1a"));
    markiere(ergebnis);
    ui.services.ExpectMessage(QStringLiteral("für das Formular E1a können keine Änderungen vorgenommen werden!"), mrOk);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    editor->EAGliederung()->Rec().SE1Code(QString());

    // Saved without a check; read back, both links stand, the key figure's with its line.
    const int32_t aufwandID = aufwand->Rec().fID;
    markiere(ergebnis);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    TEAGliederungEx gelesen;
    ASSERT_TRUE(gelesen.LadenID(zweite));
    TEAGliederungEx* e = summeNamens(&gelesen, QStringLiteral("Ergebnis"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Formel, QStringLiteral("@1@ * -1"));
    TEAGliederungEx* t = summeNamens(&gelesen, QStringLiteral("Kennzahl-Teil"));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Lebende().size(), size_t(1));
    ASSERT_NE(t->Lebende().front()->ExterneGliederung(), nullptr) << "the link into key-figure structure 1 is kept";
    EXPECT_EQ(t->Lebende().front()->ExterneGliederung()->BezeichnungEff(), QStringLiteral("Umsatz KZ"));
    bool linkGelesen = false;
    for (TEAGliederungEx* k : e->Lebende())
        if (k->ExterneGliederung() && k->ExterneGliederung()->Rec().fID == aufwandID)
            linkGelesen = k->Rec().LExtDatenLevelArt_Nr() == elaNurDaten;
    EXPECT_TRUE(linkGelesen);
}

// The records of a structure: its lines and the long texts they keep.
int zeilenVon(int32_t rootID)
{
    int n = 0;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        n += g.fRoot_ID == rootID || g.fID == rootID;
    return n;
}

int formelTexte()
{
    int n = 0;
    TEAFormelDaten d;
    d.GetPB()->SetStatusFilter({4, 9});
    for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
        ++n;
    return n;
}

// Without a stored formula collection the formula editor still offers the sums of the basis,
// the P&L and the balance sheet on their own pages; a basis line picked there is stored by its
// identifier.
TEST_F(GliederungEdit, TheBaseTreesSearchStepsThroughTheLinksOfALineAndStopsAfterTheLast)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    kennzahlen(1, QStringLiteral("Basis"));
    kennzahlen(2, QStringLiteral("Ergebnis"));
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 2"));
    if (HasFatalFailure())
        return;
    TEAGliederungEx* ergebnis = summeNamens(editor->EAGliederung(), QStringLiteral("Ergebnis"));
    TEAGliederungEx* aufwand = ersteAufwandsumme();
    ASSERT_NE(ergebnis, nullptr);
    ASSERT_NE(aufwand, nullptr);
    ASSERT_TRUE(ziehe(editor->fBasisModell, {aufwand}, ergebnis));
    ASSERT_TRUE(ziehe(editor->fBasisModell, {aufwand}, ergebnis));
    ASSERT_EQ(ergebnis->Lebende().size(), size_t(2));
    TEAGliederungEx* erster = ergebnis->Lebende()[0];
    TEAGliederungEx* zweiter = ergebnis->Lebende()[1];
    ASSERT_EQ(erster->ExterneGliederung(), aufwand);
    ASSERT_EQ(zweiter->ExterneGliederung(), aufwand);

    const auto suchen = [&] {
        editor->Markieren(editor->vtvBaseGliederung, aufwand);
        QApplication::setActiveWindow(editor);
        editor->vtvBaseGliederung->setFocus();
        QTest::keyClick(editor->vtvBaseGliederung, Qt::Key_F, Qt::ControlModifier);
        return editor->Markierte(editor->vtvGliederung);
    };
    editor->vtvGliederung->selectionModel()->clearSelection();
    EXPECT_EQ(suchen(), std::vector<TEAGliederungEx*> {erster});
    EXPECT_EQ(suchen(), std::vector<TEAGliederungEx*> {zweiter}) << "the search goes on after the selected link";
    EXPECT_EQ(suchen(), std::vector<TEAGliederungEx*> {zweiter}) << "after the last link it finds nothing more";
    // A line that links elsewhere starts the search from the top again.
    markiere(ergebnis);
    EXPECT_EQ(suchen(), std::vector<TEAGliederungEx*> {erster});
    // A double click always finds the first link.
    markiere(zweiter);
    const QModelIndex b = editor->fBasisModell->IndexVon(aufwand);
    emit editor->vtvBaseGliederung->doubleClicked(b);
    EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {erster});
}

TEST_F(GliederungEdit, TheFormulaEditorOffersTheSumsOfTheBasisPAndLAndBalanceSheetOnTheirPages)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    ASSERT_EQ(TEAGliederungEx::RootID(gtFormeln, 1), 0) << "no stored formula collection";
    kennzahlen(1, QStringLiteral("Basis"), QStringLiteral("Umsatz KZ"));
    kennzahlen(2, QStringLiteral("Ergebnis"));
    {
        // The expense group gets a name for formulas.
        TEAGliederungEx b;
        ASSERT_TRUE(b.Laden(gtBasis, 1));
        for (TEAGliederungEx* k : b.Lebende())
            if (k->Rec().LSubAllowed_Nr() == gaAufwand)
                k->Rec().SMatchcode(QStringLiteral("AUFWAND_GESAMT"));
        b.Speichern();
    }
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 2"));
    if (HasFatalFailure())
        return;
    TEAGliederungEx* ergebnis = summeNamens(editor->EAGliederung(), QStringLiteral("Ergebnis"));
    ASSERT_NE(ergebnis, nullptr);
    // The key figure reads the very basis and base key figures the formula collection shows.
    TEAGliederungEx* sammlung = editor->Formelsammlung();
    ASSERT_NE(sammlung->Formelbegleiter(gtBasis), nullptr);
    EXPECT_EQ(editor->BasisStruktur(), sammlung->Formelbegleiter(gtBasis));
    ASSERT_NE(editor->BasisKennzahlen(), nullptr);
    EXPECT_EQ(editor->BasisKennzahlen(), sammlung->Formelbegleiter(gtKennzahlen));
    TEAGliederungEx basis, guv, bilanz;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    ASSERT_TRUE(guv.Laden(gtGuV, 1));
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    // The sums directly below a structure's root as a page shows them below its top line.
    const auto summen = [](TEAGliederungEx& g) {
        QStringList r;
        for (TEAGliederungEx* k : g.Lebende())
            if (!k->Rec().fIstDaten && k != g.GeloeschteGruppe())
                r << k->TextBildschirm();
        return r;
    };
    const auto seite = [](TfmEAGldAuswahlF* f) {
        QStringList r;
        if (QTreeWidgetItem* oben = f->vtvGliederung->topLevelItem(0))
            for (int i = 0; i < oben->childCount(); ++i)
                r << oben->child(i)->text(0);
        return r;
    };
    TEAGliederungEx* gewaehlt = nullptr;
    for (TEAGliederungEx* k : basis.Lebende())
        if (!gewaehlt && !k->MatchcodePrimaer().isEmpty())
            gewaehlt = k;
    ASSERT_NE(gewaehlt, nullptr);
    EXPECT_EQ(gewaehlt->MatchcodePrimaer(), QStringLiteral("AUFWAND_GESAMT"));

    markiere(ergebnis);
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmEAGldExprEd*>(f);
        ed->show();
        QApplication::processEvents();
        for (const auto& [frame, quelle] : {std::pair(ed->fmBasis, &basis), std::pair(ed->fmGuV, &guv), std::pair(ed->fmBilanz, &bilanz)}) {
            SCOPED_TRACE(quelle->Rec().LBezeichnung().toStdString());
            EXPECT_FALSE(summen(*quelle).isEmpty());
            EXPECT_EQ(seite(frame), summen(*quelle));
        }
        // The basis page by a click on its tab, the line by a double click.
        QTabBar* reiter = ed->pcInfo->tabBar();
        QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(ed->pcInfo->indexOf(ed->tsBasis)).center());
        ASSERT_EQ(ed->pcInfo->tabText(ed->pcInfo->currentIndex()), QStringLiteral("Basisgld."));
        QTreeWidget* t = ed->fmBasis->vtvGliederung;
        QTreeWidgetItem* zeile = nullptr;
        for (int i = 0; i < t->topLevelItem(0)->childCount(); ++i)
            if (t->topLevelItem(0)->child(i)->text(0) == gewaehlt->TextBildschirm())
                zeile = t->topLevelItem(0)->child(i);
        ASSERT_NE(zeile, nullptr);
        t->setCurrentItem(zeile);
        t->scrollToItem(zeile);
        const QPoint p = t->visualItemRect(zeile).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mousePress(t->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
        EXPECT_EQ(ed->meExpression->toPlainText(), gewaehlt->MatchcodePrimaer());
        ed->btOk->click();
    });
    taste(editor->nbFormel, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ergebnis->Formel.contains(EAGldGUIDIdentifier(gewaehlt->MyGUID()))) << ergebnis->Formel.toStdString();
}

// Key figures are computed children first: the formula of a line offers the lines below it and
// before it, never itself, its parents or the lines after it.
TEST_F(GliederungEdit, TheFormulaOfAKeyFigureOffersOnlyTheLinesComputedBeforeIt)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    kennzahlen(1, QStringLiteral("Basis"), QStringLiteral("Umsatz KZ"));
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 1"));
    if (HasFatalFailure())
        return;
    TEAGliederungEx* basis = summeNamens(editor->EAGliederung(), QStringLiteral("Basis"));
    TEAGliederungEx* umsatz = summeNamens(editor->EAGliederung(), QStringLiteral("Umsatz KZ"));
    ASSERT_NE(basis, nullptr);
    ASSERT_NE(umsatz, nullptr);
    const struct {
        TEAGliederungEx* zeile;
        bool umsatzAngeboten;
    } faelle[] = {{basis, true}, {umsatz, false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeile->BezeichnungEff().toStdString());
        markiere(fall.zeile);
        bool angeboten = !fall.umsatzAngeboten;
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* f) {
            auto* ed = static_cast<TfmEAGldExprEd*>(f);
            ed->show();
            QApplication::processEvents();
            angeboten = ed->MatchCodeList().contains(QStringLiteral("UMSATZKZ"));
            ed->btAbbrechen->click();
        });
        taste(editor->nbFormel, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(angeboten, fall.umsatzAngeboten);
    }
}

// The key-figure pages of the formula editor show what the edited line may name: the lines
// computed before it; a line computed later stays only as the way to earlier ones, not selectable.
TEST_F(GliederungEdit, TheKeyFigurePagesOfTheFormulaEditorShowOnlyTheLinesComputedBeforeTheEditedLine)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    {
        // Oben (with Unten), Danach: computed Unten, Oben, Danach.
        TEAGliederungEx k;
        kennzahlenRoot(k);
        kennzahl(kennzahl(&k, "Oben"), "Unten");
        kennzahl(&k, "Danach");
        k.Speichern();
    }
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 1"));
    if (HasFatalFailure())
        return;
    const struct {
        const char* zeile;
        QStringList erwartet;
    } faelle[] = {
        {"Unten", {}},
        {"Oben", {QStringLiteral("Oben"), QStringLiteral("Unten*")}},
        {"Danach", {QStringLiteral("Oben*"), QStringLiteral("Unten*")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeile);
        TEAGliederungEx* z = summeNamens(editor->EAGliederung(), QString::fromLatin1(fall.zeile));
        ASSERT_NE(z, nullptr);
        markiere(z);
        QStringList aktuelle;
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* f) {
            auto* ed = static_cast<TfmEAGldExprEd*>(f);
            ed->show();
            QApplication::processEvents();
            aktuelle = GezeigteAuswahlZeilen(*ed->fmAktKennzahl);
            ed->btAbbrechen->click();
        });
        taste(editor->nbFormel, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(aktuelle, fall.erwartet);
        // The editor's own tree gets its lines back selectable.
        for (const char* n : {"Oben", "Unten", "Danach"}) {
            const TEAGliederungEx* l = summeNamens(editor->EAGliederung(), QString::fromLatin1(n));
            ASSERT_NE(l, nullptr);
            EXPECT_TRUE(l->SelVisible && l->SelSelectable) << n;
        }
    }
}

// Templates build on the basis: a balance sheet is stored as template only once the client's
// basis is one. Stored again, the template's version goes up and its first "Info" text stays.
TEST_F(GliederungEdit, ABalanceSheetBecomesATemplateOnlyAfterTheBasisAndKeepsItsFirstInfoText)
{
    QTemporaryDir tmp;
    const QString vorherUSR = ProgImportOrdnerUSR;
    ProgImportOrdnerUSR = tmp.path() + u'/';
    const auto zurueck = qScopeGuard([&] { ProgImportOrdnerUSR = vorherUSR; });
    oeffneBilanz();
    if (HasFatalFailure())
        return;
    const QString guid = editor->EAGliederung()->MyGUID();
    ASSERT_EQ(editor->nbExport->text(), QStringLiteral("als Vorbild"));
    ui.services.ExpectMessage(QStringLiteral("Es muss zuerst die Basisgliederung als Vorbild zur Verfügung gestellt werden!"), mrOk);
    taste(editor->nbExport, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(TEAGliederungSyncMgr().FindItemByGUID(guid, QString(), false), nullptr) << "nothing is stored";
    EXPECT_EQ(editor->nbExport->text(), QStringLiteral("als Vorbild"));
    {
        TEAGliederungEx basis;
        basis.NoSyncAfterLoad = true;
        ASSERT_TRUE(basis.Laden(gtBasis, 1));
        TEAGliederungSyncMgr().SaveTree(basis, QStringLiteral("Basis"));
    }
    taste(editor->nbExport, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(editor->nbExport->text(), QStringLiteral("ist Vorbild"));
    TEAGldSyncItem erste;
    {
        TEAGliederungSyncMgr mgr;
        const TEAGldSyncItem* item = mgr.FindItemByGUID(guid, QString(), false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Version, 1);
        erste = *item;
    }
    ASSERT_FALSE(erste.Info.isEmpty());
    // The first text is the one the template keeps, whatever the structure is called later.
    editor->EAGliederung()->Rec().SBezeichnung(QStringLiteral("Bilanz umbenannt"));
    TEAGliederungSyncMgr().SaveTree(*editor->EAGliederung(), editor->EAGliederung()->BezeichnungEff());
    TEAGliederungSyncMgr mgr;
    const TEAGldSyncItem* zweite = mgr.FindItemByGUID(guid, QString(), false);
    ASSERT_NE(zweite, nullptr);
    EXPECT_EQ(zweite->Version, 2);
    EXPECT_EQ(zweite->Bezeichnung, QStringLiteral("Bilanz umbenannt"));
    EXPECT_EQ(zweite->Info, erste.Info);
    bilanzSchliessenOhneSpeichern();
}

// A key-figure line standing for another line (a data line, a link to a basis line) is named
// through that line: the formula editor's page neither shows it nor lets it be chosen; nor does it
// show the deleted lines.
TEST_F(GliederungEdit, TheKeyFigurePageOfTheFormulaEditorLeavesOutDataAndLinkLines)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    const int32_t kasse = konto("2710");
    {
        TEAGliederungEx basis;
        basis.NoSyncAfterLoad = true;
        ASSERT_TRUE(basis.Laden(gtBasis, 1));
        basis.SucheFehlendeKonten(true);
        basis.Speichern();
        TEAGliederungEx* bank = basis.SearchByKontoID(kasse);
        ASSERT_NE(bank, nullptr);
        TEAGliederungEx k;
        kennzahlenRoot(k);
        TEAGliederungEx* oben = kennzahl(&k, "Oben");
        kennzahl(oben, "Eins");
        kennzahl(oben, "Verweis")->SetExterneGliederung(bank);
        TEAGliederungEx* daten = kennzahl(oben, "Daten");
        daten->Rec().fIstDaten = true;
        daten->Rec().fKonto_ID = kasse;
        kennzahl(&k, "Danach");
        k.Speichern();
    }
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 1"));
    if (HasFatalFailure())
        return;
    const auto zeileNamens = [](TEAGliederungEx* p, const QString& name) {
        std::function<TEAGliederungEx*(TEAGliederungEx*)> such = [&](TEAGliederungEx* z) -> TEAGliederungEx* {
            if (!z->IstRoot() && z->Rec().LBezeichnung() == name)
                return z;
            for (TEAGliederungEx* k : z->Lebende())
                if (TEAGliederungEx* f = such(k))
                    return f;
            return nullptr;
        };
        return such(p);
    };
    TEAGliederungEx* verweis = zeileNamens(editor->EAGliederung(), QStringLiteral("Verweis"));
    TEAGliederungEx* daten = zeileNamens(editor->EAGliederung(), QStringLiteral("Daten"));
    ASSERT_NE(verweis, nullptr);
    ASSERT_NE(daten, nullptr);
    ASSERT_NE(verweis->ExterneGliederung(), nullptr) << "the link survives the load";
    ASSERT_TRUE(daten->Rec().fIstDaten) << "the data line survives the load";
    ASSERT_NE(editor->EAGliederung()->GeloeschteGruppe(), nullptr);
    markiere(summeNamens(editor->EAGliederung(), QStringLiteral("Danach")));
    QStringList aktuelle;
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmEAGldExprEd*>(f);
        ed->show();
        QApplication::processEvents();
        aktuelle = GezeigteAuswahlZeilen(*ed->fmAktKennzahl, {QStringLiteral("Oben"), QStringLiteral("Eins"), QStringLiteral("Verweis"),
                                                              QStringLiteral("Daten"), QStringLiteral("Danach"), QStringLiteral("Gelöschte")});
        ed->btAbbrechen->click();
    });
    taste(editor->nbFormel, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(aktuelle, (QStringList{QStringLiteral("Oben*"), QStringLiteral("Eins*")}));
    // The editor's own tree gets them back.
    for (const TEAGliederungEx* l : {verweis, daten})
        EXPECT_TRUE(l->SelVisible && l->SelSelectable) << l->Rec().LBezeichnung().toStdString();
}

// A balance sheet whose template got a successor after its list was opened opens pinned to the
// template it follows, and the editor says so; the list's command moves it on to the successor.
TEST_F(GliederungEdit, ABalanceSheetWhoseTemplateHasASuccessorOpensPinnedAndItsListMovesItOn)
{
    oeffneListe("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    qktest::TempFolder vorlagen;
    const QDir quelle(QCoreApplication::applicationDirPath() + QStringLiteral("/Import/FBSTDGLD"));
    for (const QString& t : quelle.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(vorlagen.file(QStringLiteral("FBSTDGLD/") + t));
        for (const QString& f : QDir(quelle.filePath(t)).entryList(QDir::Files))
            QFile::copy(quelle.filePath(t + u'/' + f), vorlagen.file(QStringLiteral("FBSTDGLD/") + t + u'/' + f));
    }
    const QString neu = vorlagen.file(QStringLiteral("FBSTDGLD/7A1B2C3D-0000-4000-8000-000000000001/"));
    QDir().mkpath(neu);
    QFile::copy(quelle.filePath(QStringLiteral("0516C928-D5F2-4229-AD7A-407FB61F6FC9_A/gld.txt")), neu + QStringLiteral("gld.txt"));
    EAFormatDateiSchreiben(neu + QStringLiteral("Info.ini"),
                           {QStringLiteral("[Info]"), QStringLiteral("Version=1"), QStringLiteral("GUID={7A1B2C3D-0000-4000-8000-000000000001}"),
                            QStringLiteral("BasisgliederungGUID={1DB67285-858B-47B0-8A92-D015DA3C1C77}"), QStringLiteral("Art=B"),
                            QStringLiteral("BasisGUID={0516C928-D5F2-4229-AD7A-407FB61F6FC9}"), QStringLiteral("Info=Nachfolger"),
                            QStringLiteral("IstStandard=") + EAGldStandardMarke(QStringLiteral("{7A1B2C3D-0000-4000-8000-000000000001}"))});
    ProgImportOrdnerSTD = vorlagen.path() + u'/';
    editorAusListe();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(editor->EAGliederung()->Rec().fRoot_Base_Fix);
    EXPECT_EQ(editor->lbVorbildInfo->text(), QStringLiteral("Vorbild: (FIX) Standard-Bilanz nach UGB"));
    bilanzSchliessenOhneSpeichern();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(editor->EAGliederung()->Rec().LRoot_Base_GUID(), QStringLiteral("{7A1B2C3D-0000-4000-8000-000000000001}"));
    EXPECT_FALSE(editor->EAGliederung()->Rec().fRoot_Base_Fix);
    EXPECT_EQ(editor->lbVorbildInfo->text(), QStringLiteral("Vorbild: Nachfolger"));
    bilanzSchliessenOhneSpeichern();
}

TEST_F(GliederungEdit, AStructureIsDeletedFromItsListWholeUnlessAnotherStructureStillNamesItsLines)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    const int32_t eins = kennzahlen(1, QStringLiteral("Basis"), QStringLiteral("Umsatz KZ"));
    const int32_t zwei = kennzahlen(2, QStringLiteral("Ergebnis"));
    const int32_t drei = kennzahlen(3, QStringLiteral("Formular"));
    {
        // Key figures 2 link a line of key figures 1, keep a formula and an info text, and a
        // later line says "davon" of an earlier one.
        TEAGliederungEx basis;
        ASSERT_TRUE(basis.LadenID(eins));
        TEAGliederungEx k;
        ASSERT_TRUE(k.LadenID(zwei));
        TEAGliederungEx* ergebnis = summeNamens(&k, QStringLiteral("Ergebnis"));
        ASSERT_NE(ergebnis, nullptr);
        ergebnis->Formel = QStringLiteral("@1@");
        ergebnis->Beschreibung = QStringLiteral("Ergebnis des Jahres");
        auto* link = new TEAGliederungEx(ergebnis);
        link->InitAsNewSumme(gtKennzahlen);
        link->Rec().SSubAllowed_Nr(gaAlle);
        link->SetExterneGliederung(summeNamens(k.BasisKennzahlen(), QStringLiteral("Umsatz KZ")));
        ASSERT_NE(link->ExterneGliederung(), nullptr);
        auto* anteil = new TEAGliederungEx(&k);
        anteil->InitAsNewSumme(gtKennzahlen);
        anteil->Rec().SSubAllowed_Nr(gaAlle);
        anteil->Rec().SBezeichnung(QStringLiteral("davon Anteil"));
        k.Speichern();
        anteil->Rec().fDavonVonGld_ID = ergebnis->Rec().fID;
        k.Speichern();
        TEAGliederungEx f;
        ASSERT_TRUE(f.LadenID(drei));
        f.Rec().SE1Code(QStringLiteral("E1a"));
        f.Speichern();
    }
    ASSERT_GE(zeilenVon(zwei), 5);
    const int einsVorher = zeilenVon(eins), dreiVorher = zeilenVon(drei);
    const int texteVorher = formelTexte();

    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 1"));
    if (HasFatalFailure())
        return;
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Kennzahlen 1"), mrNo);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto loesche = [&](const QString& name) {
        for (int i = 0; i < liste->lvData->topLevelItemCount(); ++i)
            if (liste->lvData->topLevelItem(i)->text(1) == name)
                liste->lvData->setCurrentItem(liste->lvData->topLevelItem(i));
        ASSERT_EQ(liste->lvData->currentItem()->text(1), name);
        QApplication::setActiveWindow(liste->window());
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, Qt::Key_Delete);
        // A refusal of the database comes back through the event loop.
        for (int i = 0; i < 3 && ui.services.Pending(); ++i)
            QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << name.toStdString();
        EXPECT_FALSE(TransactionActive());
    };
    ASSERT_EQ(liste->lvData->topLevelItemCount(), 3);

    // Key figures 1 are still named by key figures 2: refused, nothing goes.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Diese Summe (Kennzahlen 1) kann nicht gelöscht werden!\r\nSie ist in folgenden Gliederungen in "
                                             "Verwendung:\r\n\r\n2 Kennzahlen 2\r\n\r\nEs müssen vorher"),
                              mrOk);
    loesche(QStringLiteral("Kennzahlen 1"));
    EXPECT_EQ(zeilenVon(eins), einsVorher);
    EXPECT_EQ(liste->lvData->topLevelItemCount(), 3);
    // One bound to a tax form stays for users other than the internal administrator.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Die Einnahmen-/Ausgaben Gliederung 3 Kennzahlen 3 für das Formular E1a kann nicht gelöscht werden!"),
                              mrOk);
    loesche(QStringLiteral("Kennzahlen 3"));
    EXPECT_EQ(zeilenVon(drei), dreiVorher);
    // Key figures 2 go whole: lines, link, the "davon" line and the texts.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    loesche(QStringLiteral("Kennzahlen 2"));
    EXPECT_EQ(zeilenVon(zwei), 0);
    EXPECT_EQ(formelTexte(), texteVorher - 2);
    TEAGliederungEx weg;
    EXPECT_FALSE(weg.Laden(gtKennzahlen, 2));
    EXPECT_EQ(liste->lvData->topLevelItemCount(), 2);
    // An evaluation defined on key figures 1 goes with them, its columns and rows too; one of
    // another structure stays.
    const auto auswertungAuf = [](int32_t gliederung, int32_t code) {
        const int32_t id = qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
                               a.fCode = code;
                               a.SBezeichnung(QStringLiteral("Kennzahlen monatlich"));
                               a.fEAGliederung_ID = gliederung;
                           })->fID;
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& s) { s.fEAGldAuswertung_ID = id; });
        qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) { z.fEAGldAuswertung_ID = id; });
        return id;
    };
    const auto gibt = [](auto rec, int32_t id) {
        rec.GetPB()->SetStatusFilter({4, 9});
        rec.SetKeyID(id);
        rec.GetPB()->Curr();
        return rec.GetPB()->status() == 0;
    };
    const auto teileVon = [](int32_t auswertung) {
        int n = 0;
        TBaseEAGldAuswSpalte s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            n += s.fEAGldAuswertung_ID == auswertung;
        TBaseEAGldAuswZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            n += z.fEAGldAuswertung_ID == auswertung;
        return n;
    };
    const int32_t auswertung = auswertungAuf(eins, 7);
    const int32_t andere = auswertungAuf(drei, 8);
    ASSERT_EQ(teileVon(auswertung), 2);
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    loesche(QStringLiteral("Kennzahlen 1"));
    EXPECT_EQ(zeilenVon(eins), 0);
    EXPECT_EQ(liste->lvData->topLevelItemCount(), 1);
    EXPECT_FALSE(gibt(TBaseEAGldAuswertung(), auswertung));
    EXPECT_EQ(teileVon(auswertung), 0);
    EXPECT_TRUE(gibt(TBaseEAGldAuswertung(), andere));
    EXPECT_EQ(teileVon(andere), 2);
    EXPECT_EQ(ui.services.Failures(), QStringList());
}


// A copy of a stored structure under another number, with that name and restriction.
int32_t kopieVon(TEAGliederungArt art, int32_t nummer, const QString& name, TEAGliederungDatenEinschraenkung einschraenkung = gdKoreUndFibu)
{
    TEAGliederungEx quelle;
    quelle.NoSyncAfterLoad = true;
    if (art == gtKennzahlen) {
        quelle.Rec().SArt_Nr(gtKennzahlen);
        quelle.InitAsNewSumme(gtKennzahlen);
        quelle.Rec().fIstRoot = true;
    } else if (!quelle.Laden(art, 1)) {
        return 0;
    }
    TEAGliederungEx k;
    k.LoadFromStrings(quelle.SaveToStrings(), true);
    k.Rec().fPosIndex = nummer;
    k.Rec().SBezeichnung(name);
    k.Rec().SDatenEinschraenkung_Nr(einschraenkung);
    k.Speichern();
    return k.Rec().fID;
}

TEST_F(GliederungEdit, TheListsOfferWhatTheirKindNeedsAndShowOnlyTheirStructures)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    for (auto [nummer, name] : {std::pair {20, "G.u.V. 20"}, std::pair {29, "G.u.V. 29"}, std::pair {3, "G.u.V. 3"}, std::pair {30, "G.u.V. 30"}})
        ASSERT_NE(kopieVon(gtGuV, nummer, QString::fromLatin1(name)), 0);
    ASSERT_NE(kopieVon(gtKennzahlen, 1, QStringLiteral("Kennzahlen 1")), 0);
    ASSERT_NE(kopieVon(gtKennzahlen, 3, QStringLiteral("Kennzahlen 3")), 0);
    ASSERT_NE(kopieVon(gtKennzahlen, 4, QStringLiteral("Kore 4"), gdKore), 0);

    // The numbers of a code filter: 20 to 29 lists 20 and 29, not 2, 3 or 30.
    oeffneListe("miBWAStFinanzbuchhaltungGuVKERF");
    if (HasFatalFailure())
        return;
    const QStringList alle = zeilen();
    EXPECT_TRUE(alle.contains(QStringLiteral("3 G.u.V. 3")) && alle.contains(QStringLiteral("30 G.u.V. 30"))) << alle.join(u'|').toStdString();
    liste->SetCodeFilter(QStringLiteral("20,21,22,23,24,25,26,27,28,29"));
    EXPECT_EQ(zeilen(), QStringList({QStringLiteral("20 G.u.V. 20"), QStringLiteral("29 G.u.V. 29")}));
    liste->SetCodeFilter(QString());
    EXPECT_EQ(zeilen(), alle);

    // Key figures: all of them in the ledger's list; in the cost-accounting list those restricted
    // to cost accounting and number 1.
    oeffneListe("miBWAStFinanzbuchhaltungKennzahlen");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(zeilen(), QStringList({QStringLiteral("1 Kennzahlen 1"), QStringLiteral("3 Kennzahlen 3"), QStringLiteral("4 Kore 4")}));
    // A new key figure reckons with the formula collection.
    ui.services.ExpectMessage(QStringLiteral("Die Formelsammlung existiert nicht!"), mrOk);
    listenTaste(Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(!liste->detailForm() || !liste->detailForm()->isVisible());
    {
        TEAGliederungEx f;
        f.Rec().SArt_Nr(gtFormeln);
        f.InitAsNewSumme(gtFormeln);
        f.Rec().fIstRoot = true;
        f.Rec().fPosIndex = 1;
        f.Rec().SBezeichnung(QStringLiteral("Formelsammlung"));
        f.Speichern();
    }
    // With it the template dialog comes; cancelled, nothing opens.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) { static_cast<TfmEAGldSyncAuswahl*>(f)->nbCancel->click(); });
    listenTaste(Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(!liste->detailForm() || !liste->detailForm()->isVisible());
    oeffneListe("miBWASammKostenrechnungKennzahlen");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(liste->NurKore());
    EXPECT_EQ(zeilen(), QStringList({QStringLiteral("1 Kennzahlen 1"), QStringLiteral("4 Kore 4")}));

    // Without the basis structure no list makes a new structure.
    EAGliederungHelper::LoescheAlleBWADaten();
    liste->RefreshData();
    EXPECT_TRUE(zeilen().isEmpty());
    ui.services.ExpectMessage(QStringLiteral("Die Basisgliederung existiert nicht!"), mrOk);
    listenTaste(Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(!liste->detailForm() || !liste->detailForm()->isVisible());
    EXPECT_TRUE(TEAGliederungEx::AlleRoots().empty());
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(GliederungEdit, TheBasisListKeepsItsOneBasisAndOpensItsAccountAssignment)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    TEAGliederungEx basis;
    ASSERT_TRUE(basis.Laden(gtBasis, 1));
    // The list the structure prints of the basis look up, as their look-up shows it.
    TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmKontozuordnungB>(), nullptr);
    QApplication::processEvents();
    for (QWidget* w : QApplication::allWidgets())
        if (auto* l = qobject_cast<TfmKontozuordnungB*>(w); l && l->isVisible())
            liste = l;
    ASSERT_NE(liste.data(), nullptr);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Basisgliederung von Sachkonten"));
    EXPECT_EQ(liste->GetPrintCaption(), QStringLiteral("Basisgliederung_von_Sachkonten"));
    EXPECT_EQ(zeilen(), QStringList({QStringLiteral("1 ") + basis.BezeichnungEff()}));

    // There is one basis: no second, and the one stays.
    ui.services.ExpectMessage(QStringLiteral("Es existiert schon eine Basisgliederung!"), mrOk);
    listenTaste(Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(!liste->detailForm() || !liste->detailForm()->isVisible());
    liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Die Basisgliederung kann nicht gelöscht werden!"), mrOk);
    listenTaste(Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_NE(TEAGliederungEx::RootID(gtBasis, 1), 0);
    EXPECT_EQ(zeilen().size(), 1);

    // A number typed into a look-up of the list finds the basis; text that is no number, none.
    const auto gefunden = [](const QString& text) {
        int8_t keyNo = 0;
        TKeyBuffer key {};
        GetSpeedSelectKey(TFormClass::Of<TfmKontozuordnungB>(), text, keyNo, key);
        TEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.GetPB()->SetKeyNo(keyNo);
        g.GetPB()->keyBuffer() = key;
        g.GetPB()->Curr();
        return g.GetPB()->status() == 0 ? int32_t(g.fID) : 0;
    };
    EXPECT_EQ(gefunden(QStringLiteral("1")), TEAGliederungEx::RootID(gtBasis, 1));
    EXPECT_EQ(gefunden(QStringLiteral("x")), 0);

    // Enter opens the ledger-account assignment of the basis.
    listenTaste(Qt::Key_Return);
    QPointer<TfmEAKontozuordnungEdit2D> zuordnung = qobject_cast<TfmEAKontozuordnungEdit2D*>(liste->detailForm());
    ASSERT_NE(zuordnung.data(), nullptr);
    EXPECT_TRUE(zuordnung->isVisible());
    EXPECT_EQ(zuordnung->EAGliederung()->Art(), gtBasis);
    EXPECT_TRUE(zuordnung->windowTitle().startsWith(QStringLiteral("Basisgliederung von Sachkonten"))) << zuordnung->windowTitle().toStdString();
    // Meanwhile the main menu opens no other editor of the basis.
    const auto menue = [](const char* befehl) {
        Application().Guard(nullptr, [&] { FMainFibuModulBefehle().value(QString::fromLatin1(befehl))(nullptr); });
        QApplication::processEvents();
    };
    ui.services.ExpectMessage(QStringLiteral("Sachkonto-Basisgliederung bitte vorher schließen!"), mrOk);
    menue("miBWASammKostenrechnungBasisgliederungKostenarten");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis().data(), nullptr);
    menue("miBWAStFinanzbuchhaltungBasisgliederungSachkonten");
    EXPECT_EQ(TfmEAKontozuordnungEdit2D::AktKontozuordnung().data(), nullptr) << "the list's editor came to the front";
    QApplication::setActiveWindow(zuordnung);
    zuordnung->vtvGliederung->setFocus();
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Kontozuordnung"), mrNo);
    QTest::keyClick(zuordnung->vtvGliederung, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(zuordnung.isNull() || !zuordnung->isVisible());
    EXPECT_EQ(ui.services.Pending(), 0);

    // With the main menu's editor of the cost types open, the list opens none.
    menue("miBWASammKostenrechnungBasisgliederungKostenarten");
    QPointer<TfmEAKostenartBasiszuordnungEdit2D> kosten = TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis();
    ASSERT_NE(kosten.data(), nullptr);
    ui.services.ExpectMessage(QStringLiteral("Kostenarten-Basisgliederung bitte vorher schließen!"), mrOk);
    listenTaste(Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(!liste->detailForm() || !liste->detailForm()->isVisible());
    delete kosten.data();
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(GliederungEdit, EachMenuListNamesItsKindOnScreenAndInPrint)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    ASSERT_NE(kopieVon(gtGuV, 5, QStringLiteral("Kore 5"), gdKore), 0);
    struct Fall {
        const char* befehl;
        const char* klasse;
        TEAGliederungArt art;
        bool nurKore;
        const char* titel;
    };
    const Fall faelle[] = {
        {"miBWAStFinanzbuchhaltungGuVKERF", "TfmEAGliederungGuVB", gtGuV, false, "G.u.V. / KERF"},
        {"miBWAStFinanzbuchhaltungBilanz", "TfmEAGliederungBilanzB", gtBilanz, false, "Bilanz"},
        {"miBWAStFinanzbuchhaltungKennzahlen", "TfmEAGliederungKennzB", gtKennzahlen, false, "Kennzahlen"},
        {"miBWAStFinanzbuchhaltungSAGuV", "TfmEAGliederungSaGuVB", gtSaGuV, false, "Sachkontogliederung G.u.V."},
        {"miBWAStFinanzbuchhaltungSABilanz", "TfmEAGliederungSaBilanzB", gtSaBilanz, false, "Sachkontogliederung Bilanz"},
        {"miBWASammKostenrechnungGuVKERF", "TfmEAGliederungGuVKoreB", gtGuV, true, "G.u.V. / KERF Kostenrechnung"},
        {"miBWASammKostenrechnungKennzahlen", "TfmEAGliederungKennzNurKoreB", gtKennzahlen, true, "Kennzahlen Kostenrechnung"},
        {"miBWASammKostenrechnungKostenartengliederungen", "TfmEAGliederungKoartB", gtKoart, false, "Kostenartengliederungen"},
        {"miBWASammKostenrechnungSummenkostenstellen", "TfmEASummenKostenstellenB", gtSuKst, false, "Summenkostenstellen"},
        {"miBWASammKostenrechnungSummenkostentraeger", "TfmEASummenKostentraegerB", gtSuKtr, false, "Summenkostenträger"},
        {"miBWASammKostenrechnungSummenprofitcenter", "TfmEASummenProfitcenterB", gtSuPrf, false, "Summenprofitcenter"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.befehl);
        oeffneListe(f.befehl);
        if (HasFatalFailure())
            return;
        EXPECT_STREQ(liste->metaObject()->className(), f.klasse);
        EXPECT_EQ(liste->Art(), f.art);
        EXPECT_EQ(liste->NurKore(), f.nurKore);
        const QString titel = QString::fromUtf8(f.titel);
        EXPECT_EQ(liste->windowTitle(), titel);
        EXPECT_EQ(liste->GetPrintCaption(), QString(titel).replace(u' ', u'_'));
        // One order only: by kind and number.
        ASSERT_NE(liste->IndexMenu(), nullptr);
        QStringList ordnungen;
        for (QAction* a : liste->IndexMenu()->actions())
            if (!a->isSeparator())
                ordnungen << a->text();
        EXPECT_EQ(ordnungen, QStringList({QStringLiteral("Code")}));
        // Both P&L lists show every P&L, the one restricted to cost accounting as well.
        if (f.art == gtGuV) {
            const QStringList z = zeilen();
            EXPECT_TRUE(std::any_of(z.cbegin(), z.cend(), [](const QString& r) { return r.startsWith(QStringLiteral("1 ")); }))
                << z.join(u'|').toStdString();
            EXPECT_TRUE(z.contains(QStringLiteral("5 Kore 5"))) << z.join(u'|').toStdString();
        }
    }
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(GliederungEdit, AKeyFigureOfCostAccountingShowsTheBasisWithoutItsBalanceSheetSide)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    kennzahlen(1, QStringLiteral("Basis"));
    ASSERT_NE(kopieVon(gtKennzahlen, 4, QStringLiteral("Kore 4"), gdKore), 0);
    const auto seiten = [&] {
        QStringList r;
        const QModelIndex wurzel = editor->fBasisModell->index(0, 0);
        for (int i = 0; i < editor->fBasisModell->rowCount(wurzel); ++i)
            r << editor->fBasisModell->index(i, 0, wurzel).data().toString();
        return r;
    };
    oeffneEditor("miBWASammKostenrechnungKennzahlen", QStringLiteral("Kore 4"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(editor->lbNurKoreInfo->isVisible());
    EXPECT_FALSE(editor->pcRechts->isTabVisible(1)) << "no base key figures in cost accounting";
    EXPECT_EQ(editor->cbKontoVisible->text(), QStringLiteral("Kostenarten anzeigen"));
    EXPECT_FALSE(editor->edKontoKlasse->isVisible()) << "the account-class filter is hidden";
    const QStringList kore = seiten();
    EXPECT_FALSE(kore.contains(QStringLiteral("Aktiv")) || kore.contains(QStringLiteral("Passiv"))) << kore.join(u'|').toStdString();
    EXPECT_TRUE(kore.contains(QStringLiteral("Aufwand")) && kore.contains(QStringLiteral("Ertrag"))) << kore.join(u'|').toStdString();
    schliessenOhneSpeichern(QStringLiteral("Kore 4"));

    // The ledger's key figures 1 show both sides.
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 1"));
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(editor->lbNurKoreInfo->isVisible());
    EXPECT_FALSE(editor->pcRechts->isTabVisible(1)) << "key figures 1 are the base key figures themselves";
    const QStringList fibu = seiten();
    for (const char* seite : {"Aktiv", "Passiv", "Aufwand", "Ertrag"})
        EXPECT_TRUE(fibu.contains(QString::fromLatin1(seite))) << seite << ' ' << fibu.join(u'|').toStdString();
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Kennzahlen 1"), mrNo);
    taste(editor->vtvGliederung, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(GliederungEdit, ACostAccountingKeyFigureReadsTheCostTypesOfTheBasisWithTheirCostValues)
{
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) {
                              r.SCode(QStringLiteral("KA1"));
                              r.SBezeichnung(QStringLiteral("Personalkosten"));
                          })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    // Cost postings always carry a profit centre (the months' indexes leave out rows without).
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    // A cost centre in March and a cost object in May of the current fiscal year, and a month of
    // the year before that does not count.
    TKoreMonatTestdaten {kst, 0, koart, pc, 2024, 3, C("40"), C("2.5"), Currency()}.Einfuegen();
    TKoreMonatTestdaten {0, ktr, koart, pc, 2024, 5, C("10"), Currency(), Currency()}.Einfuegen();
    TKoreMonatTestdaten {kst, 0, koart, pc, 2023, 12, C("1000"), Currency(), Currency()}.Einfuegen();
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    kennzahlen(1, QStringLiteral("Basis"));
    ASSERT_NE(kopieVon(gtKennzahlen, 4, QStringLiteral("Kore 4"), gdKore), 0);
    // The lines the basis tree shows below a line, by their text.
    const auto zeigt = [&](TEAGliederungEx* z) {
        QStringList r;
        const QModelIndex i = editor->fBasisModell->IndexVon(z);
        for (int n = 0; n < editor->fBasisModell->rowCount(i); ++n)
            r << editor->fBasisModell->index(n, 0, i).data().toString();
        return r;
    };
    const auto wertIn = [&](TEAGldBaumModell* m, TEAGliederungEx* z) { return m->IndexVon(z).siblingAtColumn(1).data().toString(); };
    const auto aufwandsgruppe = [&]() -> TEAGliederungEx* {
        for (TEAGliederungEx* g : editor->BasisStruktur()->Lebende())
            if (g->Rec().LSubAllowed_Nr() == gaAufwand)
                return g;
        return nullptr;
    };
    const auto koartZeile = [&](TEAGliederungEx* g) -> TEAGliederungEx* {
        for (TEAGliederungEx* k : g->Lebende())
            if (k->Rec().fIstDaten && k->Rec().fKostenart_ID == koart)
                return k;
        return nullptr;
    };

    oeffneEditor("miBWASammKostenrechnungKennzahlen", QStringLiteral("Kore 4"));
    if (HasFatalFailure())
        return;
    TEAGliederungEx* aufwand = aufwandsgruppe();
    ASSERT_NE(aufwand, nullptr);
    TEAGliederungEx* personal = koartZeile(aufwand);
    ASSERT_NE(personal, nullptr) << "every cost type stands in the basis below the expense group";
    EXPECT_FALSE(zeigt(aufwand).contains(personal->TextBildschirm())) << "data lines only with the box checked";
    taste(editor->cbKontoVisible, Qt::Key_Space);
    ASSERT_TRUE(editor->cbKontoVisible->isChecked());
    const QStringList kore = zeigt(aufwand);
    EXPECT_TRUE(kore.contains(QStringLiteral("KA1 Personalkosten"))) << kore.join(u'|').toStdString();
    for (TEAGliederungEx* k : aufwand->Lebende())
        if (k->Rec().fIstDaten && k->Rec().fKonto_ID)
            EXPECT_FALSE(kore.contains(k->TextBildschirm())) << "no account beside the cost types: " << k->TextBildschirm().toStdString();
    // The cost type's value over all cost centres and cost objects of the fiscal year (a cost
    // object's month counts against it), and its group's sum.
    EXPECT_EQ(wertIn(editor->fBasisModell, personal), editBetrag(32.5));
    EXPECT_EQ(wertIn(editor->fBasisModell, aufwand), editBetrag(32.5 * aufwand->Vorzeichen()));

    // The cost-type search stands in the account search's place: a typed code selects the sum
    // of its cost type in the basis.
    EXPECT_TRUE(editor->edKoreSuchen->isVisible());
    EXPECT_FALSE(editor->edKontoSuchen->isVisible());
    editor->vtvBaseGliederung->selectionModel()->clearSelection();
    QApplication::setActiveWindow(editor);
    editor->edKoreSuchen->setFocus();
    QTest::keyClicks(editor->edKoreSuchen, QStringLiteral("KA1"));
    QTest::keyClick(editor->edKoreSuchen, Qt::Key_Tab);
    EXPECT_EQ(editor->Markierte(editor->vtvBaseGliederung), std::vector<TEAGliederungEx*> {aufwand});
    EXPECT_TRUE(editor->edKoreSuchen->text().isEmpty());

    // The expense group dragged onto the key figure's sum brings the cost value along.
    TEAGliederungEx* summe = nullptr;
    for (TEAGliederungEx* l : editor->EAGliederung()->Lebende())
        if (l->Rec().fPosIndex != kGeloeschtePosIndex && !summe)
            summe = l;
    ASSERT_NE(summe, nullptr);
    ASSERT_TRUE(ziehe(editor->fBasisModell, {aufwand}, summe));
    ASSERT_EQ(summe->Lebende().size(), size_t(1));
    TEAGliederungEx* link = summe->Lebende().front();
    EXPECT_EQ(link->ExterneGliederung(), aufwand);
    EXPECT_EQ(wertIn(editor->fLinks, link), editBetrag(32.5 * link->Vorzeichen()));
    schliessenOhneSpeichern(QStringLiteral("Kore 4"));

    // The ledger's key figures show the basis's accounts with their balances, no cost type.
    oeffneEditor("miBWAStFinanzbuchhaltungKennzahlen", QStringLiteral("Kennzahlen 1"));
    if (HasFatalFailure())
        return;
    aufwand = aufwandsgruppe();
    ASSERT_NE(aufwand, nullptr);
    ASSERT_NE(koartZeile(aufwand), nullptr);
    if (!editor->cbKontoVisible->isChecked())
        taste(editor->cbKontoVisible, Qt::Key_Space);
    const QStringList fibu = zeigt(aufwand);
    EXPECT_FALSE(fibu.contains(QStringLiteral("KA1 Personalkosten"))) << fibu.join(u'|').toStdString();
    EXPECT_FALSE(editor->BasisStruktur()->KontoIDListe().join(u',').contains(QStringLiteral("@K"))) << "cost types count nothing here";
    schliessenOhneSpeichern(QStringLiteral("Kennzahlen 1"));
    EXPECT_EQ(ui.services.Failures(), QStringList());
}

TEST_F(GliederungEdit, OpenedAgainFromItsListTheEditorAsksAboutThePreviousStructureAndShowsTheNextWithItsValues)
{
    StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard);
    {
        TEAGliederungEx original;
        ASSERT_TRUE(original.Laden(gtBilanz, 1));
        TEAGliederungEx kopie;
        kopie.LoadFromStrings(original.SaveToStrings(), true);
        kopie.Rec().fPosIndex = 0;
        kopie.Rec().SBezeichnung(QStringLiteral("Bilanz Kopie"));
        kopie.Speichern();
    }
    oeffneEditor("miBWAStFinanzbuchhaltungBilanz");
    if (HasFatalFailure())
        return;
    const QString erste = editor->EAGliederung()->BezeichnungEff();
    ASSERT_NE(erste, QStringLiteral("Bilanz Kopie"));

    // A cash sale booked meanwhile: the next load reads the balances again.
    const auto kontoNr = [](const char* nr) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(kaSachkonto, QString::fromLatin1(nr));
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
    };
    ASSERT_NE(kontoNr("2700"), 0);
    ASSERT_NE(kontoNr("4000"), 0);
    belegBuchen(rechnungArt, "R102", tag(2024, 4, 2), 0, {{kontoNr("2700"), kontoNr("4000"), "20"}});
    // While the editor is open the list opens the copy in the same window: asked about the first
    // one (not saved on No), the copy comes with its lines and values.
    for (int i = 0; i < liste->lvData->topLevelItemCount(); ++i)
        if (liste->lvData->topLevelItem(i)->text(1) == QStringLiteral("Bilanz Kopie"))
            liste->lvData->setCurrentItem(liste->lvData->topLevelItem(i));
    ui.services.ExpectMessage(QStringLiteral("Sollen die Änderungen der aktuellen ") + erste + QStringLiteral(" gespeichert werden?"), mrNo);
    QApplication::setActiveWindow(liste->window());
    liste->lvData->setFocus();
    QTest::keyClick(liste->lvData, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(qobject_cast<TfmEAGliederungEditD*>(liste->detailForm()), editor.data());
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->EAGliederung()->BezeichnungEff(), QStringLiteral("Bilanz Kopie"));
    TEAGliederungEx* kasse = linkNamens(editor->EAGliederung(), kKassenLinie);
    ASSERT_NE(kasse, nullptr);
    EXPECT_EQ(links(kasse).siblingAtColumn(1).data().toString(), editBetrag(100));
    const QModelIndex b = editor->fBasisModell->IndexVon(kasse->ExterneGliederung());
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 50, 200)) << "the basis marks the copy's links";

    // A sum made in the copy by keys; opening the first again, Yes stores the copy first.
    markiere(kasse);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_Insert);
    QWidget* edit = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(edit));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Kasse der Kopie"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_NE(summeNamens(editor->EAGliederung(), QStringLiteral("Kasse der Kopie")), nullptr);
    const int32_t kopieID = editor->EAGliederung()->Rec().fID;
    liste->lvData->setCurrentItem(liste->lvData->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("Sollen die Änderungen der aktuellen Bilanz Kopie gespeichert werden?"), mrYes);
    QApplication::setActiveWindow(liste->window());
    liste->lvData->setFocus();
    QTest::keyClick(liste->lvData, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(editor->EAGliederung()->BezeichnungEff(), erste);
    TEAGliederungEx gespeichert;
    ASSERT_TRUE(gespeichert.LadenID(kopieID));
    EXPECT_NE(summeNamens(&gespeichert, QStringLiteral("Kasse der Kopie")), nullptr);
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der ") + erste, mrNo);
    taste(editor->vtvGliederung, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(GliederungEdit, ALineMovedBackToItsTemplatePlaceReturnsUnderItsTemplateParentOrReopensItsOwnParent)
{
    oeffneBilanz();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kasse = kassenLink;
    TEAGliederungEx* aktiva = obersteZeile(kasse);
    // The first two sums of the assets: the second is dragged in front of the first.
    std::vector<TEAGliederungEx*> sums;
    for (TEAGliederungEx* k : aktiva->Lebende())
        if (!editor->IstLink(k) && !k->Rec().fIstDaten && editor->fLinks->rowCount(links(k)) > 0)
            sums.push_back(k);
    ASSERT_GE(sums.size(), 2u);
    TEAGliederungEx *erste = sums[0], *zweite = sums[1];
    const std::vector<TEAGliederungEx*> vorlageFolge = aktiva->Lebende();
    const QAction* befehl = editor->findChild<QAction*>(QStringLiteral("mimovetoorigpos"));
    ASSERT_EQ(befehl, editor->mianurspruenglichePositionverschieben);
    EXPECT_EQ(befehl->text(), QStringLiteral("an ursprüngliche Position verschieben"));

    struct Fall {
        const char* was;
        bool andererParent;
    } const faelle[] = {{"moved within its parent", false}, {"moved under another sum", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.andererParent) {
            ASSERT_TRUE(ziehe(editor->fLinks, {zweite}, erste));
            ASSERT_EQ(zweite->Vorgaenger(), erste);
            ASSERT_EQ(links(zweite).data(Qt::UserRole + 1).toInt(), 1) << "moved under another parent";
        } else {
            ASSERT_TRUE(ziehe(editor->fLinks, {zweite}, aktiva, links(erste).row()));
            ASSERT_EQ(zweite->Vorgaenger(), aktiva);
            ASSERT_NE(aktiva->Lebende(), vorlageFolge);
            ASSERT_EQ(links(zweite).data(Qt::UserRole + 1).toInt(), 3) << "position changed only";
        }
        // The user has a sum open below the assets.
        editor->vtvGliederung->setExpanded(links(erste), true);
        ASSERT_TRUE(editor->vtvGliederung->isExpanded(links(erste)));
        markiere(zweite);
        editor->mianurspruenglichePositionverschieben->trigger();
        EXPECT_EQ(zweite->Vorgaenger(), aktiva);
        EXPECT_EQ(aktiva->Lebende(), vorlageFolge) << "in the template's order";
        EXPECT_EQ(links(zweite).data(Qt::UserRole + 1).toInt(), 0) << "no change mark any more";
        EXPECT_EQ(editor->Markierte(editor->vtvGliederung), std::vector<TEAGliederungEx*> {zweite});
        EXPECT_EQ(editor->vtvGliederung->currentIndex(), links(zweite));
        EXPECT_TRUE(editor->vtvGliederung->isExpanded(links(aktiva)));
        // Back in its own parent, the parent shows its children closed again; coming from
        // another parent, what was open stays open.
        EXPECT_EQ(editor->vtvGliederung->isExpanded(links(erste)), f.andererParent);
    }
    bilanzSchliessenOhneSpeichern();
}

TEST_F(GliederungEdit, NodesCopiedToTheClipboardStayMarkedUntilAnotherCopyTakesTheirPlace)
{
    oeffneBilanz();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* kasse = kassenLink;
    TEAGliederungEx* summe = kasse->Vorgaenger();
    TEAGliederungEx* aktiva = obersteZeile(kasse);
    const auto kursiv = [&](TEAGliederungEx* z, int spalte = 0) {
        return links(z).siblingAtColumn(spalte).data(Qt::FontRole).value<QFont>().italic();
    };
    const bool vorher = InternerAdmin;
    InternerAdmin = true;
    // The sum open with its links: the sum and what it shows are copied and marked.
    markiere(summe);
    editor->vtvGliederung->setExpanded(links(summe), true);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_C, Qt::ControlModifier);
    const QStringList zeilen = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(zeilen.size(), 1 + editor->fLinks->rowCount(links(summe)));
    EXPECT_TRUE(kursiv(summe));
    EXPECT_TRUE(kursiv(kasse));
    EXPECT_TRUE(kursiv(summe, 1)) << "the whole line";
    EXPECT_TRUE(links(summe).siblingAtColumn(1).data(Qt::FontRole).value<QFont>().bold()) << "a sum's amount stays bold";
    EXPECT_FALSE(kursiv(aktiva));
    // Marks survive a refresh of the tree.
    editor->RefreshLeftTree();
    EXPECT_TRUE(kursiv(kasse));

    // A second copy marks only what it copied.
    markiere(aktiva);
    editor->vtvGliederung->setExpanded(links(aktiva), false);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(kursiv(aktiva));
    EXPECT_FALSE(kursiv(summe));
    EXPECT_FALSE(kursiv(kasse));
    // Another program's copy takes the marks away.
    QApplication::clipboard()->setText(QStringLiteral("anderswo"));
    EXPECT_FALSE(kursiv(aktiva));
    InternerAdmin = vorher;
    bilanzSchliessenOhneSpeichern();
}

TEST_F(GliederungEdit, WhileANameIsEditedInPlaceTheKeysOfTheTreeAndTheWindowBelongToTheEditField)
{
    oeffneBilanz();
    if (HasFatalFailure())
        return;
    TEAGliederungEx* summe = kassenLink->Vorgaenger();
    const QString name = summe->Rec().LBezeichnung();
    QMenu* menue = editor->pmCommand;
    const auto rechtsklick = [&] {
        const QRect r = editor->vtvGliederung->visualRect(links(summe));
        QContextMenuEvent e(QContextMenuEvent::Mouse, r.center(), editor->vtvGliederung->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(editor->vtvGliederung->viewport(), &e);
    };
    markiere(summe);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F2);
    QWidget* edit = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(edit));
    QTest::keyClicks(edit, QStringLiteral(" neu"));
    // Neither the tree's delete, nor saving (F12), nor the tree's menu while the name is edited.
    struct Taste {
        int key;
        Qt::KeyboardModifiers mods;
    } const tasten[] = {{Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_Insert, Qt::NoModifier}, {Qt::Key_F12, Qt::NoModifier}};
    for (const Taste& t : tasten) {
        QTest::keyClick(edit, Qt::Key(t.key), t.mods);
        ASSERT_TRUE(editor->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), edit) << "still editing after key " << t.key;
        EXPECT_TRUE(summe->Lebt());
        EXPECT_EQ(summe->Lebende().size(), kassenLink->Vorgaenger()->Lebende().size());
    }
    rechtsklick();
    EXPECT_FALSE(menue->isVisible());
    // Escape cancels the edit, not the window.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(summe->Rec().LBezeichnung(), name);
    EXPECT_EQ(ui.services.Failures(), QStringList());

    // Afterwards the menu and the keys are back.
    rechtsklick();
    EXPECT_TRUE(menue->isVisible());
    menue->hide();
    markiere(summe);
    QTest::keyClick(editor->vtvGliederung, Qt::Key_F2);
    edit = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(edit));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Umbenannt"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(summe->Rec().LBezeichnung(), QStringLiteral("Umbenannt"));
    ui.services.ExpectMessage(QStringLiteral("Beim Schließen der Bilanz"), mrNo);
    taste(editor->vtvGliederung, Qt::Key_Escape);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
