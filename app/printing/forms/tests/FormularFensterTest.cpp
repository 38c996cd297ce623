// The print forms as the user meets them behind "Extras|Formularverwaltung|Alle Formulare": a
// new form entered with keys, designed in the report designer opened from its detail, and printed
// by the report engine from what the designer saved; standard forms stay as they are.

#include "app/masterdata/tests/StammFenster.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/forms/FFormular.h"
#include "app/printing/forms/FFormularAuswahl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "app/printing/FormularDatei.h"
#include "app/printing/ListenDruck.h"
#include "base/records/FilterMgr.h"
#include "base/records/Filters.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"
#include "report/designer/ReportDesigner.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>

namespace {

class Formularfenster : public stammtest::StammFenster {
protected:
    static int32_t formular(int16_t liste, int32_t code, const char* variante, TFormularHerkunft herkunft)
    {
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.fListen_ID = liste;
                   f.SKategorie_Nr(fkKTL);
                   f.fCode = code;
                   f.SHerkunft_Nr(herkunft);
                   f.SVariante(QString::fromUtf8(variante));
               })->fID;
    }
    static std::unique_ptr<TFormular> lesen(int32_t id)
    {
        auto f = std::make_unique<TFormular>();
        f->GetPB()->SetStatusFilter({4, 9});
        f->SetKeyID(id);
        f->GetPB()->Get(5);
        return f->GetPB()->status() == 0 ? std::move(f) : nullptr;
    }
    static std::unique_ptr<TFormular> nachVariante(const QString& variante)
    {
        auto f = std::make_unique<TFormular>();
        f->GetPB()->SetStatusFilter({9});
        for (f->GetPB()->First(); f->GetPB()->status() == 0; f->GetPB()->Next())
            if (f->LVariante().trimmed() == variante)
                return f;
        return nullptr;
    }
    void waehle(TfmFormularB* b, const QString& variante)
    {
        b->lvData->setCurrentItem(b->lvData->findItems(variante, Qt::MatchExactly, 3).value(0));
        ASSERT_NE(b->lvData->currentItem(), nullptr) << variante.toStdString();
    }
    // The texts of every page the engine makes from the form's stored report.
    static QStringList drucktexte(TFormular& form)
    {
        auto m = ListenDruck::LadePipelineMgr(&form, uint16_t(form.fListen_ID), nullptr);
        TMemoryDevice mem;
        EXPECT_TRUE(TReportEngine(*m).Print(mem).ok);
        QStringList t;
        for (const auto& p : mem.pages)
            for (const auto& c : p.commands)
                if (!c.text.isEmpty())
                    t << c.text;
        return t;
    }
    static TMkDesigner* offenerDesigner()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TMkDesigner*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
};

TEST_F(Formularfenster, ANewFormIsDesignedAndPrintsWhatTheDesignerSaved)
{
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Formulare"));
    EXPECT_GE(b->minimumWidth(), 630);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Formular"))) << d->windowTitle().toStdString();
    FeldTippe(d->edCode, QStringLiteral("3"));
    FeldTippe(d->edVariante, QStringLiteral("Kontoblatt mit Gruß"));
    // A list that the program does not know opens the list chooser; closed, the list is refused.
    QStringList angeboten;
    ui.services.ExpectModal(QStringLiteral("fmListeB"), [&](TFormBase* f) {
        auto* wahl = static_cast<TfmListeB*>(f);
        EXPECT_EQ(wahl->windowTitle(), QStringLiteral("Listen"));
        for (int i = 0; i < wahl->lvData->topLevelItemCount(); ++i)
            angeboten << wahl->lvData->topLevelItem(i)->text(0);
        EXPECT_EQ(wahl->lvData->currentItem(), wahl->lvData->topLevelItem(0)) << "none current: the top entry";
        wahl->miSchliessen->trigger();
    });
    FeldTippe(d->edListe, QStringLiteral("4711"));
    EXPECT_EQ(angeboten.size(), ListAnz()) << angeboten.join(u' ').toStdString();
    EXPECT_TRUE(angeboten.contains(QStringLiteral("120")));
    ui.services.ExpectMessage(QStringLiteral("Liste \"4711\" existiert nicht."), mrOk);
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(nachVariante(QStringLiteral("Kontoblatt mit Gruß")), nullptr);
    // Chosen in the chooser, the list goes into the field.
    ui.services.ExpectModal(QStringLiteral("fmListeB"), [&](TFormBase* f) {
        auto* wahl = static_cast<TfmListeB*>(f);
        wahl->lvData->setCurrentItem(wahl->lvData->findItems(QStringLiteral("120"), Qt::MatchExactly, 0).value(0));
        wahl->miAuswaehlen->trigger();
    });
    FeldTippe(d->edListe, QStringLiteral("4712"));
    EXPECT_EQ(d->edListe->GetAsLongint(), 120);
    EXPECT_EQ(d->lbListe->text(), QStringLiteral("Kontoblatt Kunden Massensendung"));
    EXPECT_EQ(d->lbKategorie->text(), QStringLiteral("KTL Kontobewegungen"));
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    auto neu = nachVariante(QStringLiteral("Kontoblatt mit Gruß"));
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->fCode, 3);
    EXPECT_EQ(neu->fListen_ID, 120);
    EXPECT_EQ(neu->LKategorie_Nr(), fkKTL) << "the list's category";
    EXPECT_EQ(neu->LHerkunft_Nr(), fhSpezifisch) << "a new form is the client's own";
    EXPECT_TRUE(ListenDruck::FormularBody(*neu).isEmpty());

    // Opened again, the form goes into the designer, which shows its variant.
    QApplication::processEvents();
    waehle(b, QStringLiteral("Kontoblatt mit Gruß"));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->edListe->isEnabled()) << "a stored form keeps its list";
    ASSERT_TRUE(d->nbGestalten->isEnabled());
    Taste(d->nbGestalten, Qt::Key_Space);
    QApplication::processEvents();
    TMkDesigner* des = offenerDesigner();
    ASSERT_NE(des, nullptr);
    EXPECT_EQ(des->windowTitle(), QStringLiteral("Formular gestalten - Kontoblatt mit Gruß"));
    EXPECT_FALSE(d->nbGestalten->isEnabled()) << "one designer per form";

    // A title with a label, its caption typed in the inspector, saved with Ctrl+S.
    TRBand* titel = des->AddBand(TRTitleBand::StaticClass());
    ASSERT_NE(titel, nullptr);
    TRComponent* label = des->AddComponent(TRLabel::StaticClass(), titel, 10, 2);
    ASSERT_NE(label, nullptr);
    des->Select(label);
    QTableWidget* t = des->Inspector();
    int zeile = -1;
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->text() == QLatin1String("Caption"))
            zeile = r;
    ASSERT_GE(zeile, 0);
    t->setFocus();
    t->setCurrentCell(zeile, 1);
    QTest::keyClick(t, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Ihr Kontoblatt"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(des, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(des->Modified());

    auto gespeichert = lesen(neu->fID);
    ASSERT_NE(gespeichert, nullptr);
    EXPECT_FALSE(ListenDruck::FormularBody(*gespeichert).isEmpty());
    EXPECT_TRUE(drucktexte(*gespeichert).contains(QStringLiteral("Ihr Kontoblatt")));

    // Changed and closed: closing writes the report back, and the detail may design again.
    TRComponent* l = des->Manager()->FindComponent(label->Name());
    ASSERT_NE(l, nullptr);
    des->Select(l);
    ASSERT_TRUE(des->SetSelectedProp(QStringLiteral("Caption"), QStringLiteral("Mit freundlichen Grüßen")));
    des->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(offenerDesigner(), nullptr);
    EXPECT_TRUE(d->nbGestalten->isEnabled());
    gespeichert = lesen(neu->fID);
    const QStringList texte = drucktexte(*gespeichert);
    EXPECT_TRUE(texte.contains(QStringLiteral("Mit freundlichen Grüßen"))) << texte.join(u'|').toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("Ihr Kontoblatt")));
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Formularfenster, StandardFormsAreNeitherDesignedNorDeletedOutsideInternalAdministration)
{
    const int32_t standard = formular(120, 1, "Kontoblatt Standard", fhStandard);
    const int32_t global = formular(120, 2, "Kontoblatt Global", fhGlobal);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);

    struct {
        const char* variante;
        const char* herkunft;
        bool gestalten;
    } const faelle[] = {
        {"Kontoblatt Standard", "Standard", false},
        {"Kontoblatt Global", "Global", true},
    };
    for (const auto& f : faelle) {
        const QString variante = QString::fromUtf8(f.variante);
        waehle(b, variante);
        EXPECT_EQ(b->lvData->currentItem()->text(4), QString::fromLatin1(f.herkunft));
        EXPECT_EQ(b->lvData->currentItem()->text(1), QStringLiteral("Kontoblatt Kunden Massensendung"));
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmFormularD>(b);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->nbGestalten->isEnabled(), f.gestalten) << f.variante;
        EXPECT_EQ(d->GestaltenErlaubt(), f.gestalten) << f.variante;
        EXPECT_EQ(d->nbLaden->isEnabled(), f.gestalten) << "a standard form is not overwritten from a file";
        EXPECT_FALSE(d->edCode->isEnabled()) << "standard and global forms keep their code";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }

    waehle(b, QStringLiteral("Kontoblatt Standard"));
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Formulare der Herkunft Standard oder Global können nicht gelöscht werden."), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_NE(lesen(standard), nullptr);
    waehle(b, QStringLiteral("Kontoblatt Global"));
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    auto g = lesen(global);
    EXPECT_TRUE(!g || g->fGeloescht) << "a global form is deleted";

    // The internal administrator may design the standard form.
    InternerAdmin = true;
    waehle(b, QStringLiteral("Kontoblatt Standard"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->nbGestalten->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    InternerAdmin = false;
}

TEST_F(Formularfenster, AFormSavedToAFileIsLoadedIntoANewFormWithItsReportAndPrinter)
{
    const int32_t id = formular(120, 4, "Kontoblatt Export", fhSpezifisch);
    {
        auto f = lesen(id);
        auto m = ListenDruck::LadePipelineMgr(f.get(), 120, nullptr);
        TRComponent* titel = m->Report()->Add<TRTitleBand>(QStringLiteral("Titel"));
        auto* l = titel->Add<TRLabel>(QStringLiteral("Gruss"));
        l->SetProp(QStringLiteral("Caption"), QStringLiteral("Aus der Datei"));
        ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*m));
        TDruckerzuordnung alle;
        alle.Init();
        alle.fFormular_ID = id;
        alle.SFormulardrucker(QStringLiteral("Kontor"));
        alle.GetPB()->Insert();
        ASSERT_EQ(alle.GetPB()->status(), 0);
    }
    const QString datei = tmp.file(QStringLiteral("export.zfm"));
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Kontoblatt Export"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    ui.services.ExpectFileDialog(datei);
    Taste(d->nbSpeichern, Qt::Key_Space);
    ASSERT_TRUE(QFile::exists(datei));
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Formular exportieren")))
        << ui.services.Log().join(u'\n').toStdString();
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();

    // A new form with its own code and variant takes the list, printer and report from the file.
    Taste(b->lvData, Qt::Key_Insert);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edCode, QStringLiteral("9"));
    FeldTippe(d->edVariante, QStringLiteral("Kontoblatt Kopie"));
    ui.services.ExpectFileDialog(datei);
    Taste(d->nbLaden, Qt::Key_Space);
    QApplication::processEvents();
    auto neu = nachVariante(QStringLiteral("Kontoblatt Kopie"));
    ASSERT_NE(neu, nullptr);
    EXPECT_NE(neu->fID, id);
    EXPECT_EQ(neu->fCode, 9) << "a code of its own stays";
    EXPECT_EQ(neu->fListen_ID, 120) << "the empty list is taken from the file";
    EXPECT_EQ(neu->LKategorie_Nr(), fkKTL);
    EXPECT_TRUE(drucktexte(*neu).contains(QStringLiteral("Aus der Datei")));
    TDruckerzuordnung alle;
    alle.GetPB()->SetStatusFilter({4, 9});
    alle.SetKeyFormularIDBenutzerID(neu->fID, 0);
    alle.GetPB()->Get(5);
    ASSERT_EQ(alle.GetPB()->status(), 0);
    EXPECT_EQ(alle.LFormulardrucker().trimmed(), QStringLiteral("Kontor"));
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Formularfenster, ResettingTheUsersFiltersKeepsTheFilterForAllUsers)
{
    const int32_t id = formular(120, 5, "Kontoblatt gefiltert", fhSpezifisch);
    auto f = lesen(id);
    std::unique_ptr<TPipelineMgr> m = ReadFormBody(ReadFormFile(FindStandardForm(9)->file).body);
    ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*m));
    TValueFilter* vf = m->GetPipeline(1)->ValueFilterObj();
    vf->AddRange(QStringLiteral("Ort"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("Graz")).release(),
                 TValueString::StaticClass()->CreateFromStr(QStringLiteral("Linz")).release(), false);
    for (int32_t benutzer : {0, 5, 7})
        ListenDruck::SpeichereFilterProfile(*m, *f, benutzer);
    auto gespeichert = [&](int32_t benutzer) {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 1, benutzer, FormularDatei::FilterProfilName(id, 1), QString());
        return p && !p->empty();
    };
    ASSERT_TRUE(gespeichert(0) && gespeichert(5) && gespeichert(7));

    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Kontoblatt gefiltert"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Filter wirklich zurücksetzen?"), stammtest::kNein);
    Taste(d->nbFilterZuruecksetzen, Qt::Key_Space);
    EXPECT_TRUE(gespeichert(5) && gespeichert(7)) << "answered no: nothing removed";
    ui.services.ExpectMessage(QStringLiteral("Filter wirklich zurücksetzen?"), stammtest::kJa);
    Taste(d->nbFilterZuruecksetzen, Qt::Key_Space);
    EXPECT_FALSE(gespeichert(5));
    EXPECT_FALSE(gespeichert(7));
    EXPECT_TRUE(gespeichert(0)) << "the filter for all users stays";
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Formularfenster, ANewFormOfAPresetListIsProposedTheNextCodeOfItsCategoryAndLanguage)
{
    struct {
        std::vector<int32_t> vorhanden; // codes of forms of list 120 already there
        int32_t vorschlag;
    } const faelle[] = {
        {{}, 1},
        {{1, 2, 6}, 7},
    };
    for (const auto& f : faelle) {
        int n = 0;
        for (int32_t code : f.vorhanden)
            formular(120, code, QStringLiteral("Vorhanden %1").arg(++n).toUtf8().constData(), fhSpezifisch);
        auto* d = TFormBaseDetail::CreateModless<TfmFormularD>(nullptr, nullptr);
        d->SetfuerListe(120);
        d->ShowData(dmNew);
        QApplication::processEvents();
        EXPECT_EQ(d->edCode->GetAsLongint(), f.vorschlag);
        EXPECT_EQ(d->edListe->GetAsLongint(), 120);
        EXPECT_FALSE(d->edListe->isEnabled()) << "the preset list stays";
        EXPECT_EQ(d->lbKategorie->text(), QStringLiteral("KTL Kontobewegungen"));
        Taste(d->edVariante, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

TEST_F(Formularfenster, TheChoosersOfferTheAllowedCategoriesAndTakeTheirTexts)
{
    struct {
        std::vector<TFormularKategorie> erlaubt;
        int zeilen;
        int listen; // lists of those categories among the registered ones
    } const faelle[] = {
        {{fkKTL}, 1, 1},
        {{fkMA, fkZV, fkEV}, 3, 3},
        {{fkAN}, 1, 0},
    };
    for (const auto& f : faelle) {
        TFormularKategorien k;
        for (TFormularKategorie c : f.erlaubt)
            k.set(size_t(c));
        std::unique_ptr<TfmFormularkategorieB> kat(TFormBase::CreateForm<TfmFormularkategorieB>());
        kat->SetKategorien(k);
        kat->SetKategorie(f.erlaubt.back());
        ui.services.ExpectModal(QStringLiteral("fmFormularkategorieB"), [&](TFormBase*) {
            EXPECT_EQ(kat->windowTitle(), QStringLiteral("Kategorien"));
            EXPECT_EQ(kat->lvData->topLevelItemCount(), f.zeilen);
            EXPECT_EQ(kat->lvData->currentItem()->text(0), FormularKategorieCode(f.erlaubt.back()));
            kat->lvData->setCurrentItem(kat->lvData->topLevelItem(0));
            kat->miAuswaehlen->trigger();
        });
        EXPECT_EQ(kat->ShowModal(), mrOk);
        EXPECT_EQ(kat->Kategorie(), f.erlaubt.front());

        std::unique_ptr<TfmListeB> liste(TFormBase::CreateForm<TfmListeB>());
        liste->SetKategorien(k);
        ui.services.ExpectModal(QStringLiteral("fmListeB"), [&](TFormBase*) {
            EXPECT_EQ(liste->lvData->topLevelItemCount(), f.listen);
            liste->miSchliessen->trigger();
        });
        EXPECT_EQ(liste->ShowModal(), mrCancel);
    }

    // Codes and list numbers as text: a known code finds its category, text no number is list 0.
    std::unique_ptr<TfmFormularkategorieB> kat(TFormBase::CreateForm<TfmFormularkategorieB>());
    kat->SetSelectedText(QStringLiteral("KTL"));
    EXPECT_EQ(kat->Kategorie(), fkKTL);
    EXPECT_EQ(kat->GetSelectedText(), QStringLiteral("KTL"));
    EXPECT_EQ(FormularKategorieText(fkKTL), QStringLiteral("Kontobewegungen"));
    kat->SetSelectedText(QStringLiteral("XYZ"));
    EXPECT_EQ(kat->Kategorie(), fkKTL) << "no category has the code";
    EXPECT_FALSE(TfmFormularkategorieB::ValidateText(QStringLiteral("KTL")));
    std::unique_ptr<TfmListeB> liste(TFormBase::CreateForm<TfmListeB>());
    liste->SetSelectedText(QStringLiteral("120"));
    EXPECT_EQ(liste->Listen_ID(), 120);
    liste->SetSelectedText(QStringLiteral("zwölf"));
    EXPECT_EQ(liste->Listen_ID(), 0);
    EXPECT_EQ(liste->GetSelectedText(), QStringLiteral("0"));
}

} // namespace
