// The picker "Formular drucken" as a browse window's print opens it when several overview forms
// match the window: the matching forms by code, Enter prints the chosen one from the window's
// list; a print from the list with marks prints them with one dialog; the popup keeps the form
// among the menu favourites.

#include "app/masterdata/tests/StammFenster.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/HBBaseDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "app/printing/forms/FFormularDruckB.h"
#include "app/printing/tests/DruckDialogDatei.h"
#include "app/shell/FMainSharedTree.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkMarkers.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

class FormularDruck : public stammtest::StammFenster {
protected:
    void TearDown() override
    {
        ListenDruck::SetDruckDialogHook({});
        TVirtualUIHlp::SetPrintFileHook({});
        StammFenster::TearDown();
    }
    static int32_t uebersicht(int32_t code, const char* variante, int32_t sprache = 0)
    {
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.fListen_ID = 9;
                   f.SKategorie_Nr(fkUEL);
                   f.fCode = code;
                   f.fSprache_ID = sprache;
                   f.SHerkunft_Nr(fhSpezifisch);
                   f.SVariante(QString::fromUtf8(variante));
               })->fID;
    }
    // "Datei" with Alt+A, the path typed over the one the dialog remembers, Enter.
    static bool inDatei(TfmDruckenD& dlg, const QString& pfad)
    {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.rbDrucker->setFocus();
        QTest::keyClick(dlg.rbDrucker, Qt::Key_A, Qt::AltModifier);
        QTest::qWait(250);
        dlg.edAdressierung->setFocus();
        QTest::keyClick(dlg.edAdressierung, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dlg.edAdressierung, pfad);
        QTest::keyClick(dlg.edAdressierung, Qt::Key_Return);
        return dlg.result() == QDialog::Accepted;
    }
    static std::unique_ptr<TFormular> lesen(int32_t id)
    {
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(id);
        f->GetPB()->Get(5);
        return f;
    }
    static QStringList varianten(TfmFormularB* b)
    {
        QStringList v;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            v << b->lvData->topLevelItem(i)->text(3);
        return v;
    }
    qktest::TempFolder tmp;
};

TEST_F(FormularDruck, SeveralMatchingOverviewFormsOpenThePickerAndEnterPrintsTheChosenOne)
{
    uebersicht(2, "Formulare lang");
    uebersicht(1, "Formulare kurz");
    const int32_t englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) {
                                 s.SSprache(QStringLiteral("E"));
                                 s.SBezeichnung(QStringLiteral("Englisch"));
                             })->fID;
    uebersicht(3, "Formulare englisch", englisch);
    uebersicht(4, "Kunden");
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    QStringList gezeigt;
    bool spalteListe = true, aendernSichtbar = true, neuSichtbar = true, loeschenSichtbar = true;
    ui.services.ExpectModal(QStringLiteral("fmFormularDruckB"), [&](TFormBase* f) {
        auto* p = static_cast<TfmFormularDruckB*>(f);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Formular drucken"));
        gezeigt = varianten(p);
        spalteListe = !p->lvData->isColumnHidden(1) && p->lvData->columnWidth(1) > 0;
        aendernSichtbar = p->nbAendern->isVisible();
        neuSichtbar = p->nbNeu->isVisible() || p->nbVorbild->isVisible();
        loeschenSichtbar = p->nbLoeschen->isVisible();
        EXPECT_TRUE(p->nbDrucken->isVisible());
        EXPECT_EQ(p->nbDrucken->text(), QStringLiteral("Drucken"));
        Taste(p->lvData, Qt::Key_Home);
        Taste(p->lvData, Qt::Key_Down);
        Taste(p->lvData, Qt::Key_Return);
    });
    QString gedruckt;
    bool formWaehlbar = true;
    QPoint abstand(-1000, -1000);
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        gedruckt = dlg.formular() ? dlg.formular()->LVariante().trimmed() : QString();
        formWaehlbar = dlg.formAuswahl();
        abstand = QRect(dlg.pos(), dlg.frameGeometry().size()).center() - host->frameGeometry().center();
        EXPECT_FALSE(dlg.bildschirm()) << "the picker prints without preview";
        return qktest::DruckDialogInDatei(dlg, tmp.file(QStringLiteral("uebersicht.pdf")));
    });
    b->miDrucken->trigger();
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("Formulare kurz"), QStringLiteral("Formulare lang")}))
        << "by code; other texts and forms of a language left out";
    EXPECT_FALSE(spalteListe) << "the list is fixed";
    EXPECT_FALSE(aendernSichtbar || neuSichtbar || loeschenSichtbar);
    EXPECT_EQ(gedruckt, QStringLiteral("Formulare lang")) << "Down and Enter chose the second";
    EXPECT_FALSE(formWaehlbar) << "a print from the list keeps the chosen form";
    EXPECT_LE(abstand.manhattanLength(), 2) << "centred on the main window, off by " << abstand.x() << "," << abstand.y();
    EXPECT_TRUE(qktest::readAll(tmp.file(QStringLiteral("uebersicht.pdf"))).startsWith("%PDF"));

    // Escape in the picker prints nothing.
    gedruckt.clear();
    ui.services.ExpectModal(QStringLiteral("fmFormularDruckB"), [&](TFormBase* f) {
        Taste(static_cast<TfmFormularDruckB*>(f)->lvData, Qt::Key_Escape);
    });
    b->miDrucken->trigger();
    EXPECT_TRUE(gedruckt.isEmpty());
}

TEST_F(FormularDruck, OneMatchingFormPrintsWithoutPickerAndMarkedRowsPrintWithOneDialog)
{
    const int32_t kurz = uebersicht(1, "Formulare kurz");
    uebersicht(2, "Kunden");
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
    int dokumente = 0;
    TVirtualUIHlp::SetPrintFileHook([&](const QString&) { ++dokumente; });
    int dialoge = 0;
    QString gedruckt;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        ++dialoge;
        gedruckt = dlg.formular() ? dlg.formular()->LVariante().trimmed() : QString();
        return inDatei(dlg, tmp.file(QStringLiteral("markiert%1.pdf").arg(dialoge)));
    });
    // Both rows marked with keys.
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    Taste(b->lvData, Qt::Key_Down);
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(b->lvData->HasMarkers());
    ASSERT_EQ(b->lvData->LMarkers()->GetCount(), 2);
    b->miDrucken->trigger();
    EXPECT_EQ(dialoge, 1) << "no picker, one dialog";
    EXPECT_EQ(gedruckt, QStringLiteral("Formulare kurz"));
    EXPECT_TRUE(qktest::readAll(tmp.file(QStringLiteral("markiert1.pdf"))).startsWith("%PDF"));
    EXPECT_FALSE(b->lvData->HasMarkers() && b->lvData->LMarkers()->GetCount() > 0) << "the marks are cleared";
    EXPECT_EQ(dokumente, 1) << "an overview lists the marked records in one document";

    // A form of single records prints each marked record as its own document, with one dialog.
    {
        std::unique_ptr<TFormular> form = lesen(kurz);
        auto m = ListenDruck::LadePipelineMgr(form.get(), 9, nullptr);
        ASSERT_GT(m->GetPipelineCount(), 1);
        m->GetPipeline(1)->SetProp(QStringLiteral("SingleRecord"), true);
        ListenDruck::SpeichereFormularBody(*form, WriteFormBody(*m));
    }
    dialoge = dokumente = 0;
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    Taste(b->lvData, Qt::Key_Down);
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(b->lvData->LMarkers()->GetCount(), 2);
    b->miDrucken->trigger();
    EXPECT_EQ(dialoge, 1);
    EXPECT_EQ(dokumente, 2);
}

TEST_F(FormularDruck, ThePopupPutsTheFormAmongTheFavouritesAndTakesItOutAgain)
{
    const int32_t id = uebersicht(1, "Formulare kurz");
    uebersicht(2, "Formulare lang");
    // The user's favourites and the main window's menu tree that keeps them, as the shell makes it.
    CurrentUserID = AddUser("ANNA");
    ProgProfiles::FavoritenLaden();
    auto* baum = new TMenuebaum(main->mmMain, main->atbFavoriten, main->pnMenuTree);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    const QString kennung = ProgUtilsUI::MenuPunktKennung(QStringLiteral("Formulare kurz"), faDrucken, id);
    QStringList texte;
    ui.services.ExpectModal(QStringLiteral("fmFormularDruckB"), [&](TFormBase* f) {
        auto* p = static_cast<TfmFormularDruckB*>(f);
        Taste(p->lvData, Qt::Key_Home);
        for (int i = 0; i < 2; ++i) {
            emit p->pmCommand->aboutToShow();
            p->FormAdjustButtons(p);
            texte << p->miFavoriten->text();
            p->miFavoriten->trigger();
            texte << QString::number(ProgProfiles::MenuFavoritenProxy()->IsChecked(kennung, false));
        }
        p->FormAdjustButtons(p);
        texte << p->miFavoriten->text();
        Taste(p->lvData, Qt::Key_Escape);
    });
    b->miDrucken->trigger();
    EXPECT_EQ(texte, (QStringList {QStringLiteral("zu Favoriten hinzufügen"), QStringLiteral("1"),
                                   QStringLiteral("aus Favoriten löschen"), QStringLiteral("0"),
                                   QStringLiteral("zu Favoriten hinzufügen")}));
    delete baum;
    ProgProfiles::FavoritenFreigeben();
    CurrentUserID = 0;
}

TEST_F(FormularDruck, AFavouriteFormPrintsFromTheMenuTreeWithTheDialogForNoRecord)
{
    const int32_t id = uebersicht(1, "Formulare kurz");
    CurrentUserID = AddUser("ANNA");
    ProgProfiles::FavoritenLaden();
    auto* baum = new TMenuebaum(main->mmMain, main->atbFavoriten, main->pnMenuTree);
    ProgUtilsUI::MenuPunktAusfuehren(QStringLiteral("Formulare kurz"), faDrucken, id, false);
    baum->MenuebaumAktualisieren();
    QTreeWidgetItem* favorit = nullptr;
    for (int i = 0; i < baum->tvMainMenu->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* k = baum->tvMainMenu->topLevelItem(i); k->text(0) == QStringLiteral("Favoriten"))
            for (int j = 0; j < k->childCount() && !favorit; ++j)
                if (k->child(j)->text(0) == QStringLiteral("Drucken: Formulare kurz"))
                    favorit = k->child(j);
    ASSERT_NE(favorit, nullptr) << "the form stands among the favourites of the menu tree";
    // The same action stands in the favourites menu and on the favourites bar, its hint the form's.
    QAction* aktion = baum->AktionZuKnoten(favorit);
    ASSERT_NE(aktion, nullptr);
    EXPECT_TRUE(main->miFavoriten->actions().contains(aktion));
    EXPECT_EQ(aktion->statusTip(), lesen(id)->IdText());
    EXPECT_FALSE(aktion->statusTip().isEmpty());
    QWidget* knopf = main->atbFavoriten->widgetForAction(aktion);
    ASSERT_NE(knopf, nullptr) << "the form has its button on the favourites bar";
    QStringList gedruckt;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        gedruckt << (dlg.formular() ? dlg.formular()->LVariante().trimmed() : QString());
        // Cancelled: nothing is printed.
        return false;
    });
    // A real double click on the node: press and release, then the double-click press.
    baum->tvMainMenu->scrollToItem(favorit);
    const QPoint p = baum->tvMainMenu->visualItemRect(favorit).center();
    QTest::mouseClick(baum->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
    QTest::mousePress(baum->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(baum->tvMainMenu->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(gedruckt, QStringList {QStringLiteral("Formulare kurz")});
    // A click on its button prints it the same way.
    main->atbFavoriten->show();
    QTest::mouseClick(knopf, Qt::LeftButton);
    ListenDruck::SetDruckDialogHook({});
    EXPECT_EQ(gedruckt, (QStringList {QStringLiteral("Formulare kurz"), QStringLiteral("Formulare kurz")}));
    delete baum;
    ProgProfiles::FavoritenFreigeben();
    CurrentUserID = 0;
}

TEST_F(FormularDruck, InSelectModeDruckenHandsBackTheChosenFormWithoutPrinting)
{
    uebersicht(1, "Formulare kurz");
    const int32_t lang = uebersicht(2, "Formulare lang");
    int dialoge = 0;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD&) {
        ++dialoge;
        return false;
    });
    std::unique_ptr<TfmFormularDruckB> p(TFormBase::CreateForm<TfmFormularDruckB>(host));
    p->SetNurAuswahl(true);
    p->SetfuerListe(9);
    bool importierbar = true;
    ui.services.ExpectModal(QStringLiteral("fmFormularDruckB"), [&](TFormBase* f) {
        auto* q = static_cast<TfmFormularDruckB*>(f);
        Taste(q->lvData, Qt::Key_End);
        q->FormAdjustButtons(q);
        importierbar = q->miImportieren->isEnabled();
        Taste(q->lvData, Qt::Key_Return);
    });
    EXPECT_EQ(p->ShowModal(), mrOk);
    std::unique_ptr<TFormular> f = p->Gewaehlt();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->fID, lang);
    EXPECT_EQ(dialoge, 0);
    EXPECT_FALSE(importierbar) << "a picker that only selects imports nothing";
}

} // namespace
