// The print forms as the user meets them behind "Extras|Formularverwaltung|Alle Formulare": a
// new form entered with keys, designed in the report designer opened from its detail, and printed
// by the report engine from what the designer saved; standard forms stay as they are.

#include "app/masterdata/tests/StammFenster.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/forms/FDruckerzuordnung.h"
#include "app/printing/forms/FFormular.h"
#include "app/printing/tests/IppTestDrucker.h"
#include "app/shell/FMainShared.h"
#include "app/printing/forms/FFormularAuswahl.h"
#include "app/printing/ListenDaten.h"
#include "base/dialogs/FormelEditor.h"
#include "base/controls/CustomizedListView.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FormStates.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/BaseRecords.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/SharedMandantTypes.h"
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
#include "report/designer/ReportDataEd.h"
#include "report/designer/ReportDesigner.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace {

class Formularfenster : public stammtest::StammFenster {
protected:
    static int32_t formular(int16_t liste, int32_t code, const char* variante, TFormularHerkunft herkunft,
                            TFormularKategorie kategorie = fkKTL, int32_t sprache = 0)
    {
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.fListen_ID = liste;
                   f.SKategorie_Nr(kategorie);
                   f.fCode = code;
                   f.fSprache_ID = sprache;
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
    // The variants the list shows, sorted.
    static QStringList gezeigt(TfmFormularB* b)
    {
        QStringList v;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            v << b->lvData->topLevelItem(i)->text(3);
        v.sort();
        return v;
    }
    // Switches the detail's notebook to the page by a click on its tab.
    static void seite(TfmFormularD* d, const char* name)
    {
        const int i = d->pcSeiten->indexOf(d->pcSeiten->findChild<QWidget*>(QLatin1String(name)));
        ASSERT_GE(i, 0) << name;
        QTabBar* reiter = d->pcSeiten->tabBar();
        QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(i).center());
        QApplication::processEvents();
        ASSERT_EQ(d->pcSeiten->currentWidget()->objectName(), QLatin1String(name));
    }
    // Opens the form's detail from the list (Enter on its row) at its printer page.
    TfmFormularD* druckerSeite(TfmFormularB* b, const char* variante)
    {
        waehle(b, QString::fromUtf8(variante));
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmFormularD>(b);
        if (d)
            seite(d, "tsDrucker");
        return d;
    }
    static std::unique_ptr<TDruckerzuordnung> zuordnung(int32_t formular, int32_t benutzer)
    {
        auto z = std::make_unique<TDruckerzuordnung>();
        z->GetPB()->SetStatusFilter({4, 9});
        z->SetKeyFormularIDBenutzerID(formular, benutzer);
        z->GetPB()->Get(5);
        return z->GetPB()->status() == 0 ? std::move(z) : nullptr;
    }
    static void zuordnen(int32_t formular, int32_t benutzer, const char* drucker)
    {
        TDruckerzuordnung z;
        z.Init();
        z.fFormular_ID = formular;
        z.fBenutzer_ID = benutzer;
        z.SFormulardrucker(QString::fromLatin1(drucker));
        z.GetPB()->Insert();
        ASSERT_EQ(z.GetPB()->status(), 0);
    }
    // Logs a system user in; answers its id.
    static int32_t anmelden(const char* name, bool administrator)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(name));
        s.SName(QString::fromLatin1(name));
        s.fAdministrator = administrator;
        s.GetPB()->Insert();
        // A logged-in user has his records in the client and the program database.
        qktest::MandantTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer& m) { m.fSBenutzer_ID = s.fID; });
        DFibuBase::TBasePBenutzer p;
        p.ReInit();
        p.fSBenutzer_ID = s.fID;
        p.GetPB()->SetStatusFilter({5}); // the program database outlives each test's client
        p.GetPB()->Insert();
        EXPECT_NE(systemInfo, nullptr);
        if (systemInfo)
            systemInfo->SBenutzer(&s);
        return s.fID;
    }
    static void abmelden()
    {
        TSBenutzer s;
        s.Init();
        if (systemInfo)
            systemInfo->SBenutzer(&s);
    }
    // The printers this computer offers: the tests' machine has no print scheduler, so a list
    // stands in for its destinations (trays are asked from the printers themselves).
    void drucker(QStringList namen)
    {
        Printerinfo::SetDruckerliste([namen] { return namen; });
    }
    void SetUp() override
    {
        StammFenster::SetUp();
        // The designers keep their settings beside the test's files, not in the user's folder.
        TfmFormularD::SetStorageName(tmp.file(QStringLiteral("RBuilder/RBuilder.ini")));
    }
    void TearDown() override
    {
        TfmFormularD::SetStorageName(DefaultDesignerStorageName());
        Printerinfo::SetDruckerliste(nullptr);
        StammFenster::TearDown();
    }
    // A stored form opened from "Alle Formulare" by its variant.
    TfmFormularD* formularOeffnen(const QString& variante)
    {
        auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
        if (!b)
            return nullptr;
        waehle(b, variante);
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmFormularD>(b);
    }
    // The open designer: a window of the main window's frame, or one of its own.
    // The data selection that opens before a form of a list no factory supplies is designed: fn
    // works it and closes it; the test fails when none opens.
    static void datenauswahl(std::function<void(TfmDataEd*)> fn)
    {
        auto* timer = new QTimer;
        auto versuche = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, versuche, fn = std::move(fn)] {
            TfmDataEd* dlg = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfmDataEd*>(w); d && d->isVisible())
                    dlg = d;
            if (!dlg && ++*versuche < 500)
                return;
            timer->stop();
            timer->deleteLater();
            ASSERT_NE(dlg, nullptr) << "no data selection opened";
            // A user's keys reach the dialog once it is the active window; sent before, they
            // land in the window beneath, which the modal dialog blocks.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg)) << "the data selection takes the focus";
            fn(dlg);
        });
        timer->start(10);
    }
    static void datenauswahlOk()
    {
        datenauswahl([](TfmDataEd* dlg) { QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Return); });
    }
    static TMkDesigner* offenerDesigner()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<TMkDesigner*>(w); d && d->isVisible())
                return d;
            for (TMkDesigner* d : w->findChildren<TMkDesigner*>())
                if (d->isVisible())
                    return d;
        }
        return nullptr;
    }
    // A new form of the client opened from the list of all forms; its window.
    TfmFormularD* neuesFormularOeffnen(int16_t liste, const char* variante)
    {
        formular(liste, 5, variante, fhSpezifisch);
        auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        waehle(b, QString::fromUtf8(variante));
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmFormularD>(b);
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
    datenauswahlOk();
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
    EXPECT_TRUE(des->isAncestorOf(QApplication::focusWidget())) << "the focus stays in the designer";
    QTest::keyClick(des, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(des->Modified());

    auto gespeichert = lesen(neu->fID);
    ASSERT_NE(gespeichert, nullptr);
    EXPECT_FALSE(ListenDruck::FormularBody(*gespeichert).isEmpty());
    EXPECT_TRUE(drucktexte(*gespeichert).contains(QStringLiteral("Ihr Kontoblatt")));

    // The after-save routine the designed report names runs with the bytes stored.
    QList<QByteArray> nachSpeichern;
    ReportRoutines::RegisterBodyRoutine(QStringLiteral("FormularGespeichert"),
                                        [&](TPipelineMgr&, const QByteArray& body) { nachSpeichern << body; });
    const auto routineWeg = qScopeGuard([] { ReportRoutines::Unregister(QStringLiteral("FormularGespeichert")); });
    des->Select(des->Manager());
    ASSERT_TRUE(des->SetSelectedProp(QStringLiteral("OnAfterSave"), QStringLiteral("FormularGespeichert")));
    QTest::keyClick(des, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(nachSpeichern.size(), 1);
    gespeichert = lesen(neu->fID);
    EXPECT_EQ(nachSpeichern[0], ListenDruck::FormularBody(*gespeichert));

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

// "&Merkm..." is there once the client describes attributes of print forms, and like the design
// it is closed for standard forms outside internal administration.
TEST_F(Formularfenster, TheAttributesOfAFormFollowWhetherItMayBeDesigned)
{
    formular(120, 1, "Kontoblatt Standard", fhStandard);
    formular(120, 2, "Kontoblatt Global", fhGlobal);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    auto oeffnen = [&](const char* variante) {
        waehle(b, QString::fromUtf8(variante));
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmFormularD>(b);
    };
    auto* d = oeffnen("Kontoblatt Global");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->nbMerkmale->isVisibleTo(d)) << "no attributes described";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();

    TBaseMerkmalBeschreibung m;
    m.Init();
    m.STableName(TMandantMerkmale::MBTabellenname(TFormular::StaticClass()));
    m.SBezeichnung(QStringLiteral("Abteilung"));
    m.STyp_Nr(mtText);
    m.fOrdnung = 1;
    m.GetPB()->Insert();
    ASSERT_EQ(m.GetPB()->status(), 0);
    MandantMerkmale()->NeuLaden();
    const auto adminZurueck = qScopeGuard([] { InternerAdmin = false; });
    struct Fall {
        const char* variante;
        bool internerAdmin;
        bool offen;
    };
    for (const Fall& f : {Fall {"Kontoblatt Global", false, true}, Fall {"Kontoblatt Standard", false, false},
                          Fall {"Kontoblatt Standard", true, true}}) {
        InternerAdmin = f.internerAdmin;
        d = oeffnen(f.variante);
        ASSERT_NE(d, nullptr) << f.variante;
        EXPECT_EQ(d->nbMerkmale->text(), QStringLiteral("&Merkm..."));
        EXPECT_TRUE(d->nbMerkmale->isVisibleTo(d)) << f.variante;
        EXPECT_EQ(d->nbMerkmale->isEnabled(), f.offen) << f.variante << " " << f.internerAdmin;
        if (f.offen) {
            ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [&](TFormBase* w) {
                auto* md = static_cast<TfmMerkmalD*>(w);
                auto* e = md->sbMerkmale()->findChild<QLineEdit*>(QStringLiteral("edMerkmal_Abteilung"));
                ASSERT_NE(e, nullptr);
                QTest::keyClicks(e, QString::fromLatin1(f.internerAdmin ? "Zentrale" : "Verkauf"));
                QTest::keyClick(md->nbUebernehmen, Qt::Key_Space);
            });
            Taste(d->nbMerkmale, Qt::Key_Space);
            EXPECT_EQ(ui.services.Pending(), 0);
            Taste(d->edVariante, Qt::Key_F12);
            QApplication::processEvents();
            auto gespeichert = nachVariante(QString::fromUtf8(f.variante));
            ASSERT_NE(gespeichert, nullptr);
            EXPECT_TRUE(gespeichert->MerkmalString().contains(QString::fromLatin1(f.internerAdmin ? "Zentrale" : "Verkauf")))
                << gespeichert->MerkmalString().toStdString();
            continue;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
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
        {{fkKTL}, 1, 8}, // the account sheets, trial balances and the cash report
        {{fkMA, fkZV, fkEV}, 3, 5},
        {{fkAN}, 1, 1},
        {{fkOLD}, 1, 0},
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

TEST_F(Formularfenster, TheProgramsListsAreRegisteredWithTheirNamesAndCategories)
{
    struct {
        const char* liste;
        const char* name;
        const char* kategorie;
    } const faelle[] = {
        {"2", "Angebot", "AN Angebot"},
        {"9", "Übersichtsliste", "UEL Übersichtsliste"},
        {"43", "Saldenliste (Sachkonten)", "KTL Kontobewegungen"},
        {"62", "Buchungsjournal", "JOL Journal"},
        {"86", "Vorlage", "VOR Vorlage"},
        {"111", "Mahnung", "MA Mahnungen ALT"},
    };
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    for (const auto& f : faelle) {
        FeldTippe(d->edListe, QString::fromLatin1(f.liste));
        EXPECT_EQ(d->lbListe->text(), QString::fromUtf8(f.name)) << f.liste;
        EXPECT_EQ(d->lbKategorie->text(), QString::fromUtf8(f.kategorie)) << f.liste;
    }
    // A number between the program's lists is none of them.
    QStringList angeboten;
    ui.services.ExpectModal(QStringLiteral("fmListeB"), [&](TFormBase* f) {
        auto* wahl = static_cast<TfmListeB*>(f);
        for (int i = 0; i < wahl->lvData->topLevelItemCount(); ++i)
            angeboten << wahl->lvData->topLevelItem(i)->text(0);
        wahl->miSchliessen->trigger();
    });
    FeldTippe(d->edListe, QStringLiteral("28"));
    EXPECT_EQ(d->lbListe->text(), QString());
    EXPECT_FALSE(angeboten.contains(QStringLiteral("28")));
    ASSERT_GE(angeboten.size(), 3);
    EXPECT_EQ(angeboten.mid(0, 3), (QStringList {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})) << "in number order";
    EXPECT_TRUE(angeboten.contains(QStringLiteral("123")));
    ui.services.ExpectMessage(QStringLiteral("speichern?"), stammtest::kNein);
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
    // The mass-message lists stay registered as such, in their order.
    ASSERT_EQ(MassMessageAnz(), 9);
    EXPECT_EQ(MassMessageListenID(0), 111);
    EXPECT_EQ(MassMessageListenID(8), 123);
}

TEST_F(Formularfenster, AChainedFormIsEnteredWithItsCopiesConditionMediumAndTemplate)
{
    const int32_t nachfolger = formular(120, 77, "Nachsendung", fhSpezifisch);
    formular(int16_t(LIDVorlage), 5, "Briefkopf", fhSpezifisch, fkVOR);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->edXMLDatenart->isVisibleTo(d)) << "no XML data kind outside internal administration";
    FeldTippe(d->edCode, QStringLiteral("3"));
    FeldTippe(d->edVariante, QStringLiteral("Mit Nachsendung"));
    FeldTippe(d->edListe, QStringLiteral("120"));
    FeldTippe(d->edNachfolger->edit, QStringLiteral("77"));
    EXPECT_EQ(d->edNachfolger->beschreibung->text(), QStringLiteral("Nachsendung"));
    FeldTippe(d->edNachfolgerexemplare, QStringLiteral("3"));
    Taste(d->rbFaktor, Qt::Key_Space);
    FeldTippe(d->edBedingung, QStringLiteral("Betrag > 0"));
    Taste(d->cbNachfDruckmedium, Qt::Key_Down);
    Taste(d->cbNachfDruckmedium, Qt::Key_Down);
    EXPECT_EQ(d->cbNachfDruckmedium->currentIndex(), int(nmDrucker));
    FeldTippe(d->edVorlage, QStringLiteral("5"));
    EXPECT_EQ(d->lbVorlage->text(), QStringLiteral("5 Briefkopf"));
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    auto neu = nachVariante(QStringLiteral("Mit Nachsendung"));
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->fNachfolgerform_ID, nachfolger);
    EXPECT_EQ(neu->fNachfolgerexemplare, 3);
    EXPECT_TRUE(neu->fExemplare_ist_Faktor);
    EXPECT_EQ(neu->LBedingung_Nachfolger(), QStringLiteral("Betrag > 0"));
    EXPECT_EQ(neu->LNachf_Druckmedium_Nr(), nmDrucker);
    EXPECT_EQ(neu->fVorlageform_Code, 5);

    // Opened again, the chain is shown as stored; a cleared successor and fixed copies are kept.
    waehle(b, QStringLiteral("Mit Nachsendung"));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edNachfolger->edit->text(), QStringLiteral("77"));
    EXPECT_EQ(d->edNachfolgerexemplare->value(), 3);
    EXPECT_TRUE(d->rbFaktor->isChecked());
    EXPECT_EQ(d->edBedingung->text(), QStringLiteral("Betrag > 0"));
    EXPECT_EQ(d->cbNachfDruckmedium->currentIndex(), int(nmDrucker));
    EXPECT_EQ(d->lbVorlage->text(), QStringLiteral("5 Briefkopf"));
    FeldTippe(d->edNachfolger->edit, QString());
    Taste(d->rbFix, Qt::Key_Space);
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    neu = lesen(neu->fID);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->fNachfolgerform_ID, 0);
    EXPECT_FALSE(neu->fExemplare_ist_Faktor);

    // A form of the template list names no template.
    waehle(b, QStringLiteral("Briefkopf"));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->edVorlage->isEnabled());
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Formularfenster, TheSuccessorAndTheTemplateAreChosenWithF4InTheFormList)
{
    const int32_t englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) {
                                 s.SSprache(QStringLiteral("EN"));
                                 s.SBezeichnung(QStringLiteral("Englisch"));
                             })->fID;
    formular(120, 77, "Nachsendung", fhSpezifisch, fkKTL);
    formular(120, 78, "Nachsendung englisch", fhSpezifisch, fkKTL, englisch);
    const int32_t angebot = formular(2, 79, "Angebot danach", fhSpezifisch, fkAN);
    formular(int16_t(LIDVorlage), 5, "Briefkopf", fhSpezifisch, fkVOR);
    formular(int16_t(LIDVorlage), 6, "Briefkopf englisch", fhSpezifisch, fkVOR, englisch);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edCode, QStringLiteral("4"));
    FeldTippe(d->edVariante, QStringLiteral("Mit Auswahl"));
    FeldTippe(d->edListe, QStringLiteral("120"));

    // The successor's list: every category to choose from, at this form's, and no language.
    struct Gesehen {
        QStringList zeilen;
        QString kategorie;
        bool spracheVerborgen = false, kategorieOffen = false;
    };
    auto nachfolgerWaehlen = [&](Gesehen& g, const char* kategorie, const char* variante) {
        ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&g, kategorie, variante, this](TFormBase* f) {
            auto* w = static_cast<TfmFormularB*>(f);
            g.zeilen = gezeigt(w);
            g.kategorie = w->edKategorie->text();
            g.spracheVerborgen = w->lvData->isColumnHidden(0);
            g.kategorieOffen = w->edKategorie->isEnabled();
            if (kategorie)
                FeldTippe(w->edKategorie, QString::fromLatin1(kategorie));
            waehle(w, QString::fromUtf8(variante));
            Taste(w->lvData, Qt::Key_Return);
        });
        Taste(d->edNachfolger->edit, Qt::Key_F4);
    };
    Gesehen erst;
    nachfolgerWaehlen(erst, nullptr, "Nachsendung");
    EXPECT_EQ(erst.kategorie, QStringLiteral("KTL"));
    EXPECT_TRUE(erst.kategorieOffen);
    EXPECT_TRUE(erst.spracheVerborgen);
    EXPECT_TRUE(erst.zeilen.contains(QStringLiteral("Nachsendung")));
    EXPECT_FALSE(erst.zeilen.contains(QStringLiteral("Nachsendung englisch"))) << "a form in a language is no successor";
    EXPECT_FALSE(erst.zeilen.contains(QStringLiteral("Angebot danach"))) << "another category until it is chosen";
    EXPECT_EQ(d->edNachfolger->edit->text(), QStringLiteral("77"));
    EXPECT_EQ(d->edNachfolger->beschreibung->text(), QStringLiteral("Nachsendung"));
    // Another category chosen in the list; the list opens at the successor's category next time.
    Gesehen zweit;
    nachfolgerWaehlen(zweit, "AN", "Angebot danach");
    EXPECT_EQ(d->edNachfolger->edit->text(), QStringLiteral("79"));
    Gesehen dritt;
    nachfolgerWaehlen(dritt, nullptr, "Angebot danach");
    EXPECT_EQ(dritt.kategorie, QStringLiteral("AN"));
    EXPECT_TRUE(dritt.zeilen.contains(QStringLiteral("Angebot danach")));
    EXPECT_FALSE(dritt.zeilen.contains(QStringLiteral("Nachsendung")));

    // The template's list: the template list's forms in no language.
    QStringList vorlagen;
    bool listeOffen = true;
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* f) {
        auto* w = static_cast<TfmFormularB*>(f);
        vorlagen = gezeigt(w);
        listeOffen = w->edFListe->isEnabled();
        waehle(w, QStringLiteral("Briefkopf"));
        Taste(w->lvData, Qt::Key_Return);
    });
    Taste(d->edVorlage, Qt::Key_F4);
    EXPECT_EQ(vorlagen, QStringList {QStringLiteral("Briefkopf")});
    EXPECT_FALSE(listeOffen);
    EXPECT_EQ(d->edVorlage->text().trimmed(), QStringLiteral("5"));
    EXPECT_EQ(d->lbVorlage->text(), QStringLiteral("5 Briefkopf"));
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    auto neu = nachVariante(QStringLiteral("Mit Auswahl"));
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->fNachfolgerform_ID, angebot);
    EXPECT_EQ(neu->fVorlageform_Code, 5);
}

TEST_F(Formularfenster, ThePrinterPageWritesTheAssignmentsForAllUsersAndTheUser)
{
    drucker({QStringLiteral("Empfang"), QStringLiteral("Buero Nord"), QStringLiteral("Buero Sued")});
    const int32_t id = formular(120, 6, "Kontoblatt gedruckt", fhSpezifisch);
    const int32_t anna = anmelden("Anna", true);
    zuordnen(id, 0, "Kontor");
    zuordnen(id, anna, "Alt");
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    auto* d = druckerSeite(b, "Kontoblatt gedruckt");
    ASSERT_NE(d, nullptr);
    bool beschriftet = false;
    for (QLabel* l : d->findChildren<QLabel*>())
        beschriftet = beschriftet || l->text() == QStringLiteral("Drucker für Benutzer Anna");
    EXPECT_TRUE(beschriftet);
    EXPECT_EQ(d->druckerAlle.drucker->text(), QStringLiteral("Kontor"));
    EXPECT_EQ(d->druckerBenutzer.drucker->text(), QStringLiteral("Alt"));
    EXPECT_EQ(d->lbEffDrucker->text(), QStringLiteral("Alt"));
    EXPECT_EQ(d->lbEffHerkunft->text(), DruckerherkunftBezeichnungen[size_t(TDruckerherkunft::dhBenutzerFormular)]);
    // Printers this workstation lacks can only be removed.
    for (auto* z : {&d->druckerAlle, &d->druckerBenutzer}) {
        EXPECT_FALSE(z->drucker->isEnabled());
        EXPECT_FALSE(z->schacht1->isEnabled());
        EXPECT_TRUE(z->entfernen->isVisibleTo(d));
        EXPECT_EQ(z->entfernen->toolTip(),
                  QStringLiteral("Dieser Druckertreiber existiert nicht (mehr) auf diesem PC!\r\nZum Ändern den Eintrag entfernen."));
    }

    // Declined, the user's entry stays; confirmed, it is removed and the printer for all users
    // takes effect.
    ui.services.ExpectMessage(QStringLiteral("Der Druckertreiber \"Alt\" existiert nicht (mehr) auf diesem Rechner"), stammtest::kNein);
    Taste(d->druckerBenutzer.entfernen, Qt::Key_Space);
    EXPECT_EQ(d->druckerBenutzer.drucker->text(), QStringLiteral("Alt"));
    ui.services.ExpectMessage(QStringLiteral("Soll der Eintrag entfernt werden?"), stammtest::kJa);
    Taste(d->druckerBenutzer.entfernen, Qt::Key_Space);
    EXPECT_EQ(d->druckerBenutzer.drucker->text(), QString());
    EXPECT_TRUE(d->druckerBenutzer.drucker->isEnabled());
    EXPECT_FALSE(d->druckerBenutzer.entfernen->isVisibleTo(d));
    EXPECT_EQ(d->lbEffDrucker->text(), QStringLiteral("Kontor"));
    EXPECT_EQ(d->lbEffHerkunft->text(), DruckerherkunftBezeichnungen[size_t(TDruckerherkunft::dhFormular)]);
    // The beginning of exactly one installed printer is completed to it.
    ui.services.ExpectMessage(QStringLiteral("Der Druckertreiber \"Kontor\""), stammtest::kJa);
    Taste(d->druckerAlle.entfernen, Qt::Key_Space);
    FeldTippe(d->druckerAlle.drucker, QStringLiteral("emp"));
    EXPECT_EQ(d->druckerAlle.drucker->text(), QStringLiteral("Empfang"));
    EXPECT_EQ(d->lbEffDrucker->text(), QStringLiteral("Empfang"));
    Taste(d->druckerAlle.drucker, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(zuordnung(id, anna), nullptr) << "a user row without printer deletes the user's assignment";
    auto alle = zuordnung(id, 0);
    ASSERT_NE(alle, nullptr);
    EXPECT_EQ(alle->LFormulardrucker().trimmed(), QStringLiteral("Empfang"));

    // A printer for the user, typed in other letter case, is written as a new assignment.
    d = druckerSeite(b, "Kontoblatt gedruckt");
    ASSERT_NE(d, nullptr);
    FeldTippe(d->druckerBenutzer.drucker, QStringLiteral("BUERO NORD"));
    EXPECT_EQ(d->druckerBenutzer.drucker->text(), QStringLiteral("BUERO NORD")) << "accepted as typed";
    Taste(d->druckerBenutzer.drucker, Qt::Key_F12);
    QApplication::processEvents();
    auto eigen = zuordnung(id, anna);
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(eigen->LFormulardrucker().trimmed(), QStringLiteral("BUERO NORD"));

    // A non-administrator cannot change the printer for all users.
    anmelden("Bernd", false);
    waehle(b, QStringLiteral("Kontoblatt gedruckt"));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->druckerAlle.drucker->text(), QStringLiteral("Empfang"));
    EXPECT_FALSE(d->druckerAlle.drucker->isEnabled());
    EXPECT_TRUE(d->druckerBenutzer.drucker->isEnabled());
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
    abmelden();
}

TEST_F(Formularfenster, ThePrinterFieldsChooseAmongTheInstalledPrintersAndThePrintersTrays)
{
    qktest::IppTestDrucker ipp;
    drucker({QStringLiteral("Buero Nord"), QStringLiteral("Buero Sued"), QStringLiteral("Empfang"), ipp.uri()});
    const int32_t id = formular(120, 7, "Kontoblatt Schacht", fhSpezifisch);
    const int32_t anna = anmelden("Anna", true);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    auto* d = druckerSeite(b, "Kontoblatt Schacht");
    ASSERT_NE(d, nullptr);
    auto& z = d->druckerBenutzer;
    EXPECT_FALSE(z.schacht1->isEnabled()) << "no printer, no trays";

    // The beginning of two printers opens the list at the first of them.
    QStringList angeboten;
    ui.services.ExpectModal(QStringLiteral("fmDruckerB"), [&](TFormBase* f) {
        auto* wahl = static_cast<TfmDruckerB*>(f);
        EXPECT_TRUE(wahl->windowTitle().startsWith(QStringLiteral("Drucker"))) << wahl->windowTitle().toStdString();
        for (int i = 0; i < wahl->lvData->topLevelItemCount(); ++i)
            angeboten << wahl->lvData->topLevelItem(i)->text(0);
        EXPECT_EQ(wahl->lvData->currentItem()->text(0), QStringLiteral("Buero Nord"));
        Taste(wahl->lvData, Qt::Key_Down);
        Taste(wahl->lvData, Qt::Key_Return);
    });
    FeldTippe(z.drucker, QStringLiteral("buero"));
    EXPECT_EQ(angeboten, QStringList({QStringLiteral("Buero Nord"), QStringLiteral("Buero Sued"), QStringLiteral("Empfang"), ipp.uri()}));
    EXPECT_EQ(z.drucker->text(), QStringLiteral("Buero Sued"));

    // A printer that prints on paper offers its trays; a typed tray it does not have opens them.
    FeldTippe(z.drucker, ipp.uri());
    ASSERT_TRUE(z.schacht1->isEnabled());
    EXPECT_TRUE(z.schacht2->isEnabled());
    QStringList schaechte;
    ui.services.ExpectModal(QStringLiteral("fmSchachtB"), [&](TFormBase* f) {
        auto* wahl = static_cast<TfmSchachtB*>(f);
        EXPECT_TRUE(wahl->windowTitle().startsWith(QStringLiteral("Schächte"))) << wahl->windowTitle().toStdString();
        for (int i = 0; i < wahl->lvData->topLevelItemCount(); ++i)
            schaechte << wahl->lvData->topLevelItem(i)->text(0) + u'=' + wahl->lvData->topLevelItem(i)->text(1);
        EXPECT_EQ(wahl->lvData->currentItem()->text(0), QStringLiteral("tray-1")) << "the first beginning with the text";
        Taste(wahl->lvData, Qt::Key_Down);
        Taste(wahl->lvData, Qt::Key_Return);
    });
    FeldTippe(z.schacht1, QStringLiteral("tray"));
    EXPECT_EQ(schaechte, QStringList({QStringLiteral("main=1"), QStringLiteral("tray-1=2"), QStringLiteral("tray-2=3"), QStringLiteral("manual=4")}));
    EXPECT_EQ(z.schacht1->text(), QStringLiteral("tray-2"));
    EXPECT_EQ(z.schacht2->text(), QStringLiteral("tray-2")) << "the following pages take the first page's tray";
    FeldTippe(z.schacht2, QStringLiteral("manual"));
    EXPECT_EQ(z.schacht2->text(), QStringLiteral("manual")) << "a tray of the printer is taken without the list";
    EXPECT_EQ(d->lbEffSchacht2->text(), QStringLiteral("manual"));
    Taste(z.schacht2, Qt::Key_F12);
    QApplication::processEvents();
    auto eigen = zuordnung(id, anna);
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(eigen->LFormulardrucker().trimmed(), ipp.uri());
    EXPECT_EQ(eigen->fSchacht_Erste_Seite, 3);
    EXPECT_EQ(eigen->fSchacht_Folgeseite, 4);

    // Another printer empties both trays; one that prints on no paper has none.
    d = druckerSeite(b, "Kontoblatt Schacht");
    ASSERT_NE(d, nullptr);
    auto& w = d->druckerBenutzer;
    EXPECT_EQ(w.schacht1->text(), QStringLiteral("tray-2"));
    EXPECT_EQ(w.schacht2->text(), QStringLiteral("manual"));
    FeldTippe(w.drucker, QStringLiteral("Empfang"));
    EXPECT_EQ(w.schacht1->text(), QString());
    EXPECT_EQ(w.schacht2->text(), QString());
    EXPECT_FALSE(w.schacht1->isEnabled());
    Taste(w.drucker, Qt::Key_F12);
    QApplication::processEvents();
    eigen = zuordnung(id, anna);
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(eigen->LFormulardrucker().trimmed(), QStringLiteral("Empfang"));
    EXPECT_EQ(eigen->fSchacht_Erste_Seite, -1);
    EXPECT_EQ(eigen->fSchacht_Folgeseite, -1);
    abmelden();
}

TEST_F(Formularfenster, FurtherUsersGetTheirOwnPrinterForTheForm)
{
    drucker({QStringLiteral("Empfang"), QStringLiteral("Buero Nord")});
    const int32_t id = formular(120, 9, "Kontoblatt je Benutzer", fhSpezifisch);
    const int32_t anna = anmelden("Anna", true);
    TSBenutzer bernd;
    bernd.Init();
    bernd.SAnmeldename(QStringLiteral("Bernd"));
    bernd.SName(QStringLiteral("Bernd Berger"));
    bernd.GetPB()->Insert();
    ASSERT_EQ(bernd.GetPB()->status(), 0);
    zuordnen(id, bernd.fID, "Empfang");
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    auto* d = druckerSeite(b, "Kontoblatt je Benutzer");
    ASSERT_NE(d, nullptr);

    // The list of the users and their printers for this form; each user's detail.
    auto zeilen = [](TfmDruckerzuordnungB* l) {
        QStringList t;
        for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
            t << l->lvData->topLevelItem(i)->text(0).trimmed() + u'=' + l->lvData->topLevelItem(i)->text(2);
        return t;
    };
    auto waehleBenutzer = [](TfmDruckerzuordnungB* l, const char* name) {
        l->lvData->setCurrentItem(l->lvData->findItems(QString::fromLatin1(name), Qt::MatchStartsWith, 0).value(0));
        ASSERT_NE(l->lvData->currentItem(), nullptr) << name;
    };
    QStringList vorher, nachher, nachAnna;
    ui.services.ExpectModal(QStringLiteral("fmDruckerzuordnungB"), [&](TFormBase* f) {
        auto* l = static_cast<TfmDruckerzuordnungB*>(f);
        EXPECT_EQ(l->windowTitle(), QStringLiteral("Drucker je Benutzer für 9 Kontoblatt je Benutzer"));
        EXPECT_FALSE(l->nbNeu->isVisibleTo(l));
        EXPECT_FALSE(l->nbLoeschen->isVisibleTo(l));
        vorher = zeilen(l);
        // Bernd's printer cleared: OK removes his assignment.
        ui.services.ExpectModal(QStringLiteral("fmDruckerzuordnungD"), [&](TFormBase* g) {
            auto* z = static_cast<TfmDruckerzuordnungD*>(g);
            EXPECT_TRUE(z->windowTitle().startsWith(QStringLiteral("Drucker je Benutzer für 9 Kontoblatt je Benutzer"))) << z->windowTitle().toStdString();
            EXPECT_EQ(z->edName->text().trimmed(), QStringLiteral("Bernd Berger"));
            EXPECT_TRUE(z->edName->isReadOnly());
            EXPECT_EQ(z->edFormulardrucker1->text(), QStringLiteral("Empfang"));
            EXPECT_FALSE(z->nbDelete->isVisibleTo(z));
            FeldTippe(z->edFormulardrucker1, QString());
            Taste(z->edFormulardrucker1, Qt::Key_F12);
        });
        waehleBenutzer(l, "BERND");
        Taste(l->lvData, Qt::Key_Return);
        nachher = zeilen(l);
        // Anna without assignment: empty fields; a completed printer is stored.
        ui.services.ExpectModal(QStringLiteral("fmDruckerzuordnungD"), [&](TFormBase* g) {
            auto* z = static_cast<TfmDruckerzuordnungD*>(g);
            EXPECT_EQ(z->edFormulardrucker1->text(), QString());
            EXPECT_EQ(z->edFormularschacht11->text(), QString());
            FeldTippe(z->edFormulardrucker1, QStringLiteral("bu"));
            EXPECT_EQ(z->edFormulardrucker1->text(), QStringLiteral("Buero Nord"));
            Taste(z->edFormulardrucker1, Qt::Key_F12);
        });
        waehleBenutzer(l, "ANNA");
        Taste(l->lvData, Qt::Key_Return);
        nachAnna = zeilen(l);
        Taste(l->lvData, Qt::Key_Escape);
    });
    Taste(d->nbWeitereBenutzer, Qt::Key_Space);
    EXPECT_TRUE(vorher.contains(QStringLiteral("BERND=Empfang"))) << vorher.join(u' ').toStdString();
    EXPECT_TRUE(vorher.contains(QStringLiteral("ANNA="))) << vorher.join(u' ').toStdString();
    EXPECT_TRUE(nachher.contains(QStringLiteral("BERND="))) << nachher.join(u' ').toStdString();
    EXPECT_TRUE(nachAnna.contains(QStringLiteral("ANNA=Buero Nord"))) << nachAnna.join(u' ').toStdString();
    EXPECT_EQ(zuordnung(id, bernd.fID), nullptr);
    auto eigen = zuordnung(id, anna);
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(eigen->LFormulardrucker().trimmed(), QStringLiteral("Buero Nord"));
    EXPECT_EQ(d->druckerBenutzer.drucker->text(), QStringLiteral("Buero Nord")) << "the form's own row shows it";

    // An OK on a user without printer stores nothing; a non-administrator opens no user.
    ui.services.ExpectModal(QStringLiteral("fmDruckerzuordnungB"), [&](TFormBase* f) {
        auto* l = static_cast<TfmDruckerzuordnungB*>(f);
        ui.services.ExpectModal(QStringLiteral("fmDruckerzuordnungD"), [&](TFormBase* g) { Taste(static_cast<TfmDruckerzuordnungD*>(g)->edFormulardrucker1, Qt::Key_F12); });
        waehleBenutzer(l, "BERND");
        Taste(l->lvData, Qt::Key_Return);
        Taste(l->lvData, Qt::Key_Escape);
    });
    Taste(d->nbWeitereBenutzer, Qt::Key_Space);
    EXPECT_EQ(zuordnung(id, bernd.fID), nullptr);
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();

    anmelden("Carla", false);
    d = druckerSeite(b, "Kontoblatt je Benutzer");
    ASSERT_NE(d, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmDruckerzuordnungB"), [&](TFormBase* f) {
        auto* l = static_cast<TfmDruckerzuordnungB*>(f);
        EXPECT_FALSE(l->nbAendern->isEnabled());
        waehleBenutzer(l, "BERND");
        Taste(l->lvData, Qt::Key_Return);
        Taste(l->lvData, Qt::Key_Escape);
    });
    Taste(d->nbWeitereBenutzer, Qt::Key_Space);
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
    abmelden();
}

// A form of list 120 whose report has a title with the labels' captions.
static int32_t formularMitTexten(int32_t code, const char* variante, TFormularHerkunft herkunft, const QStringList& texte)
{
    const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                           f.fListen_ID = 120;
                           f.SKategorie_Nr(fkKTL);
                           f.fCode = code;
                           f.SHerkunft_Nr(herkunft);
                           f.SVariante(QString::fromUtf8(variante));
                       })->fID;
    TFormular f;
    f.SetKeyID(id);
    f.GetPB()->Get(5);
    auto m = ListenDruck::LadePipelineMgr(&f, 120, nullptr);
    TRComponent* titel = m->Report()->Add<TRTitleBand>(QStringLiteral("Titel"));
    for (qsizetype i = 0; i < texte.size(); ++i)
        titel->Add<TRLabel>(QStringLiteral("Text%1").arg(i))->SetProp(QStringLiteral("Caption"), texte[i]);
    ListenDruck::SpeichereFormularBody(f, WriteFormBody(*m));
    return id;
}

TEST_F(Formularfenster, ATextIsReplacedInEveryFormulaOfTheChosenForm)
{
    const int32_t id = formularMitTexten(11, "Kontoblatt Formel", fhSpezifisch, {QStringLiteral("Kunde Gruss"), QStringLiteral("Ende Kunde")});
    formular(120, 12, "Kontoblatt Standard", fhStandard);
    formular(120, 13, "Kontoblatt Global", fhGlobal);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    // Offered for global and client-specific forms; standard forms only in internal administration.
    for (auto [variante, offen] : {std::pair {"Kontoblatt Standard", false}, std::pair {"Kontoblatt Global", true},
                                   std::pair {"Kontoblatt Formel", true}}) {
        waehle(b, QString::fromUtf8(variante));
        b->FormAdjustButtons(nullptr);
        EXPECT_EQ(b->miFormelErsetzen->isEnabled(), offen) << variante;
    }
    InternerAdmin = true;
    waehle(b, QStringLiteral("Kontoblatt Standard"));
    b->FormAdjustButtons(nullptr);
    EXPECT_TRUE(b->miFormelErsetzen->isEnabled());
    InternerAdmin = false;

    waehle(b, QStringLiteral("Kontoblatt Formel"));
    b->FormAdjustButtons(nullptr);
    // Cancelled, the form stays as it was.
    ui.services.ExpectModal(QStringLiteral("fmFormelErsetzen"), [&](TFormBase* f) {
        auto* e = static_cast<TfmFormelErsetzen*>(f);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Formel ersetzen"));
        FeldTippe(e->edVon, QStringLiteral("Kunde"));
        Taste(e->edAuf, Qt::Key_Escape);
    });
    b->miFormelErsetzen->trigger();
    EXPECT_TRUE(drucktexte(*lesen(id)).contains(QStringLiteral("Kunde Gruss")));
    ui.services.ExpectModal(QStringLiteral("fmFormelErsetzen"), [&](TFormBase* f) {
        auto* e = static_cast<TfmFormelErsetzen*>(f);
        FeldTippe(e->edVon, QStringLiteral("Kunde"));
        FeldTippe(e->edAuf, QStringLiteral("Klientin"));
        Taste(e->nbOk, Qt::Key_Space);
    });
    b->miFormelErsetzen->trigger();
    const QStringList texte = drucktexte(*lesen(id));
    EXPECT_TRUE(texte.contains(QStringLiteral("Klientin Gruss"))) << texte.join(u'|').toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Ende Klientin"))) << texte.join(u'|').toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("Kunde Gruss")));
}

TEST_F(Formularfenster, AnImportedFormFileBecomesAClientSpecificFormAndOtherFilesAreNamed)
{
    const int32_t id = formularMitTexten(14, "Kontoblatt Import", fhGlobal, {QStringLiteral("Importiert")});
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    const QString datei = tmp.file(QStringLiteral("import.zfm"));
    b->SaveToFile(datei, *lesen(id));
    ASSERT_TRUE(QFile::exists(datei));
    const QString kein = tmp.file(QStringLiteral("kein.zfm"));
    {
        QFile f(kein);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Hallo");
    }
    b->FormAdjustButtons(nullptr);
    ASSERT_TRUE(b->miImportieren->isEnabled());
    ui.services.ExpectFileDialog(datei);
    b->miImportieren->trigger();
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Formulare importieren"))) << ui.services.Log().join(u'\n').toStdString();
    std::vector<std::unique_ptr<TFormular>> kopien;
    {
        TFormular f;
        f.GetPB()->SetStatusFilter({9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            if (f.LVariante().trimmed() == QStringLiteral("Kontoblatt Import") && f.fID != id)
                kopien.push_back(lesen(f.fID));
    }
    ASSERT_EQ(kopien.size(), 1u);
    EXPECT_EQ(kopien[0]->LHerkunft_Nr(), fhSpezifisch);
    EXPECT_EQ(kopien[0]->fCode, 14);
    EXPECT_TRUE(drucktexte(*kopien[0]).contains(QStringLiteral("Importiert")));
    EXPECT_EQ(gezeigt(b).count(QStringLiteral("Kontoblatt Import")), 2) << "the list shows the new form";

    // A file that is no form is named, and nothing is added.
    const int vorher = int(gezeigt(b).size());
    ui.services.ExpectFileDialog(kein);
    ui.services.ExpectMessage(QStringLiteral("Nicht importiert (kein Formular oder unbekannte Liste):\r\n") + kein, mrOk);
    b->miImportieren->trigger();
    EXPECT_EQ(int(gezeigt(b).size()), vorher);

    // Several files chosen in one dialog: each form file is imported, the others are named; a file
    // that cannot be read stops the import there and the files after it stay out.
    struct Datei {
        const char* variante;
        QString pfad;
    };
    std::vector<Datei> dateien;
    int32_t code = 24;
    for (const char* v : {"Kontoblatt Import Zwei", "Kontoblatt Import Drei", "Kontoblatt Import Vier", "Kontoblatt Import Fuenf"}) {
        const int32_t f = formularMitTexten(code++, v, fhGlobal, {QString::fromLatin1(v)});
        dateien.push_back({v, tmp.file(QString::number(code) + QStringLiteral(".zfm"))});
        b->SaveToFile(dateien.back().pfad, *lesen(f));
    }
    const QString fehlt = tmp.file(QStringLiteral("fehlt.zfm"));
    struct Lauf {
        QStringList dateien;
        QString meldung;
        std::vector<std::pair<const char*, int>> danach; // the variant and how often the list shows it
    };
    const Lauf laeufe[] = {
        {{dateien[0].pfad, kein, dateien[1].pfad},
         QStringLiteral("Nicht importiert (kein Formular oder unbekannte Liste):\r\n") + kein,
         {{dateien[0].variante, 2}, {dateien[1].variante, 2}}},
        {{dateien[2].pfad, fehlt, dateien[3].pfad},
         QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(fehlt),
         {{dateien[2].variante, 2}, {dateien[3].variante, 1}}},
    };
    for (const Lauf& l : laeufe) {
        ui.services.ExpectFileDialog(l.dateien);
        ui.services.ExpectMessage(l.meldung, mrOk);
        b->miImportieren->trigger();
        for (const auto& [variante, anzahl] : l.danach)
            EXPECT_EQ(gezeigt(b).count(QString::fromLatin1(variante)), anzahl) << variante;
    }

    // A picker that only selects imports nothing.
    std::unique_ptr<TFormBaseBrowse> wahl(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmFormularB>(), nullptr, bsSelect));
    auto* w = static_cast<TfmFormularB*>(wahl.get());
    w->FormAdjustButtons(nullptr);
    EXPECT_FALSE(w->miImportieren->isEnabled());
}

// The standard forms "Kontoblatt Std A" and "B" as an update leaves them: files a.zfm and b.zfm
// in the standard import folder (answered), the forms themselves not in the client.
static QString stdFormulareEinesUpdates(qktest::TempFolder& tmp, std::unique_ptr<TFormular> (*lesen)(int32_t))
{
    const int32_t a = formularMitTexten(15, "Kontoblatt Std A", fhSpezifisch, {QStringLiteral("Standard A")});
    const int32_t c = formularMitTexten(16, "Kontoblatt Std B", fhSpezifisch, {QStringLiteral("Standard B")});
    QDir(tmp.file(QString())).mkpath(QStringLiteral("Import/FBStdZFM"));
    ProgImportOrdnerSTD = tmp.file(QStringLiteral("Import")) + u'/';
    const QString ordner = tmp.file(QStringLiteral("Import/FBStdZFM"));
    for (const auto& [id, datei] : {std::pair {a, "/a.zfm"}, std::pair {c, "/b.zfm"}}) {
        auto f = lesen(id);
        FormularDatei::SaveToFile(ordner + QLatin1String(datei), *f);
        f->GetPB()->Remove();
    }
    return ordner;
}

TEST_F(Formularfenster, TheStandardFormsOfAnUpdateAreImportedAndDeletedWhenAClientIsOpened)
{
    const QString ordner = stdFormulareEinesUpdates(tmp, &lesen);
    // What the shell runs after a client was opened.
    for (const auto& geoeffnet : ShellHooks().MandantGeoeffnet)
        geoeffnet(*main);
    EXPECT_TRUE(QDir(ordner).entryList({QStringLiteral("*.zfm")}, QDir::Files).isEmpty()) << "imported files are deleted";
    for (const char* v : {"Kontoblatt Std A", "Kontoblatt Std B"}) {
        auto f = nachVariante(QString::fromLatin1(v));
        ASSERT_NE(f, nullptr) << v;
        EXPECT_EQ(f->LHerkunft_Nr(), fhStandard) << v;
    }
    EXPECT_TRUE(drucktexte(*nachVariante(QStringLiteral("Kontoblatt Std B"))).contains(QStringLiteral("Standard B")));
    // Nothing left: opening the next client imports nothing.
    EXPECT_EQ(TfmFormularB::StdFormulareImportieren(ordner), 0);
    ProgImportOrdnerSTD.clear();
}

// An empty file among the standard forms of an update is named with its reason and stays; the
// forms after it are imported all the same (before, it ended the import without a word, so no
// later form was ever updated).
TEST_F(Formularfenster, AnEmptyStandardFormFileIsReportedAndTheFormsAfterItAreImported)
{
    const QString ordner = stdFormulareEinesUpdates(tmp, &lesen);
    const QString leer = ordner + QStringLiteral("/0-leer.zfm");
    qktest::writeAll(leer, QByteArray());
    ui.services.ExpectMessage(QStringLiteral("Nicht importiert (kein Formular oder unbekannte Liste):\r\n") + QFileInfo(leer).absoluteFilePath()
                                  + QStringLiteral(" (Die Druckformulardatei ist leer.)"),
                              mrOk);
    for (const auto& geoeffnet : ShellHooks().MandantGeoeffnet)
        geoeffnet(*main);
    EXPECT_EQ(QDir(ordner).entryList({QStringLiteral("*.zfm")}, QDir::Files), QStringList {QStringLiteral("0-leer.zfm")})
        << "the imported files are deleted, the empty one stays";
    for (const char* v : {"Kontoblatt Std A", "Kontoblatt Std B"}) {
        auto f = nachVariante(QString::fromLatin1(v));
        ASSERT_NE(f, nullptr) << v;
        EXPECT_EQ(f->LHerkunft_Nr(), fhStandard) << v;
    }
    ProgImportOrdnerSTD.clear();
}

TEST_F(Formularfenster, AFormTakesTheReportOfAnotherAndACopyTakesItsModelsReportOnce)
{
    const int32_t modell = formularMitTexten(17, "Kontoblatt Vorbild", fhGlobal, {QStringLiteral("Vom Vorbild")});
    const int32_t ziel = formular(120, 18, "Kontoblatt Ziel", fhSpezifisch);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Kontoblatt Ziel"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->nbInhaltVon->isEnabled());
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* f) {
        auto* wahl = static_cast<TfmFormularB*>(f);
        wahl->lvData->setCurrentItem(wahl->lvData->findItems(QStringLiteral("Kontoblatt Vorbild"), Qt::MatchExactly, 3).value(0));
        ASSERT_NE(wahl->lvData->currentItem(), nullptr);
        Taste(wahl->lvData, Qt::Key_Return);
    });
    Taste(d->nbInhaltVon, Qt::Key_Space);
    EXPECT_TRUE(drucktexte(*lesen(ziel)).contains(QStringLiteral("Vom Vorbild")));
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();

    // A copy of the model is client-specific and prints the model's report after its first save.
    waehle(b, QStringLiteral("Kontoblatt Vorbild"));
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cbHerkunft->currentIndex(), int(fhSpezifisch));
    FeldTippe(d->edCode, QStringLiteral("19"));
    FeldTippe(d->edVariante, QStringLiteral("Kontoblatt Kopie"));
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    auto kopie = nachVariante(QStringLiteral("Kontoblatt Kopie"));
    ASSERT_NE(kopie, nullptr);
    EXPECT_NE(kopie->fID, modell);
    EXPECT_EQ(kopie->LHerkunft_Nr(), fhSpezifisch);
    EXPECT_TRUE(drucktexte(*kopie).contains(QStringLiteral("Vom Vorbild")));

    // Saved again later, the copy keeps its own report.
    {
        auto m = ListenDruck::LadePipelineMgr(kopie.get(), 120, nullptr);
        ASSERT_EQ(FixupReportReplace(*m, QStringLiteral("Vom Vorbild"), QStringLiteral("Eigener Text")), 1);
        ListenDruck::SpeichereFormularBody(*kopie, WriteFormBody(*m));
    }
    Taste(b->lvData, Qt::Key_F5);
    waehle(b, QStringLiteral("Kontoblatt Kopie"));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edVariante, QStringLiteral("Kontoblatt Kopie 2"));
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    kopie = nachVariante(QStringLiteral("Kontoblatt Kopie 2"));
    ASSERT_NE(kopie, nullptr);
    EXPECT_TRUE(drucktexte(*kopie).contains(QStringLiteral("Eigener Text")));
}

TEST_F(Formularfenster, TheParametersOfTheFormsReportAreEditedAndStoredWithTheForm)
{
    const int32_t id = formular(120, 8, "Kontoblatt mit Parametern", fhSpezifisch);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Kontoblatt mit Parametern"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    seite(d, "tsParameter");
    ASSERT_EQ(d->lvParameter->topLevelItemCount(), 0);
    for (int i = 0; i < 3; ++i)
        Taste(d->nbParameterNeu, Qt::Key_Space);
    ASSERT_EQ(d->lvParameter->topLevelItemCount(), 3);
    EXPECT_EQ(d->lvParameter->topLevelItem(2)->text(0), QStringLiteral("Unbenannt 2"));
    EXPECT_EQ(d->lvParameter->currentItem(), d->lvParameter->topLevelItem(2)) << "the new one is selected";
    FeldTippe(d->edParameterName, QStringLiteral("Ort"));
    FeldTippe(d->edParameterWert, QStringLiteral("Graz"));
    EXPECT_EQ(d->lvParameter->topLevelItem(2)->text(1), QStringLiteral("Graz"));
    Taste(d->nbParameterAuf, Qt::Key_Space);
    EXPECT_EQ(d->lvParameter->topLevelItem(1)->text(0), QStringLiteral("Ort"));
    EXPECT_EQ(d->lvParameter->currentItem(), d->lvParameter->topLevelItem(1));
    // Removing the first selects the one after it.
    d->lvParameter->setCurrentItem(d->lvParameter->topLevelItem(0));
    Taste(d->nbParameterEntfernen, Qt::Key_Space);
    ASSERT_EQ(d->lvParameter->topLevelItemCount(), 2);
    EXPECT_EQ(d->lvParameter->currentItem()->text(0), QStringLiteral("Ort"));
    EXPECT_EQ(d->edParameterName->text(), QStringLiteral("Ort"));
    Taste(d->edParameterWert, Qt::Key_F12);
    QApplication::processEvents();

    auto f = lesen(id);
    ASSERT_NE(f, nullptr);
    auto m = ListenDruck::LadePipelineMgr(f.get(), 120, nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ParamNames(), (QStringList {QStringLiteral("Ort"), QStringLiteral("Unbenannt 1")}));
    EXPECT_EQ(m->ParamValues(), (QStringList {QStringLiteral("Graz"), QString()}));

    // Opened again, the page shows them.
    waehle(b, QStringLiteral("Kontoblatt mit Parametern"));
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    seite(d, "tsParameter");
    ASSERT_EQ(d->lvParameter->topLevelItemCount(), 2);
    EXPECT_EQ(d->lvParameter->topLevelItem(0)->text(1), QStringLiteral("Graz"));
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Formularfenster, ThePickerListsTheFormsOfTheChosenCategoryLanguageAndList)
{
    const int32_t zulu = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) {
                             s.SSprache(QStringLiteral("ZZ"));
                             s.SBezeichnung(QStringLiteral("Zulu"));
                         })->fID;
    formular(120, 1, "Kontoblatt", fhSpezifisch);
    formular(120, 2, "Kontoblatt Zulu", fhSpezifisch, fkKTL, zulu);
    formular(111, 1, "Mahnbrief", fhSpezifisch, fkMA);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(gezeigt(b), (QStringList {QStringLiteral("Kontoblatt"), QStringLiteral("Kontoblatt Zulu"), QStringLiteral("Mahnbrief")}));

    struct {
        TMkEdit* TfmFormularB::*feld;
        const char* text;
        QStringList zu_sehen;
    } const schritte[] = {
        {&TfmFormularB::edKategorie, "MA", {QStringLiteral("Mahnbrief")}},
        {&TfmFormularB::edKategorie, "", {QStringLiteral("Kontoblatt"), QStringLiteral("Kontoblatt Zulu"), QStringLiteral("Mahnbrief")}},
        {&TfmFormularB::edFListe, "120", {QStringLiteral("Kontoblatt"), QStringLiteral("Kontoblatt Zulu")}},
        {&TfmFormularB::edFSprache, "ZZ", {QStringLiteral("Kontoblatt Zulu")}},
        {&TfmFormularB::edFSprache, "", {QStringLiteral("Kontoblatt"), QStringLiteral("Kontoblatt Zulu")}},
    };
    for (const auto& s : schritte) {
        FeldTippe(b->*s.feld, QString::fromLatin1(s.text));
        QApplication::processEvents();
        EXPECT_EQ(gezeigt(b), s.zu_sehen) << s.text;
    }
    EXPECT_EQ(b->edKategorie->text(), QStringLiteral("KTL")) << "the list's category";
    EXPECT_EQ(b->lbListeText->text(), QStringLiteral("Kontoblatt Kunden Massensendung"));
    FeldTippe(b->edFSprache, QStringLiteral("ZZ"));
    EXPECT_EQ(b->lbSpracheText->text(), QStringLiteral("Zulu"));
    FeldTippe(b->edFSprache, QString());

    // A list the program does not have is chosen in the chooser; it brings its category.
    ui.services.ExpectModal(QStringLiteral("fmListeB"), [&](TFormBase* f) {
        auto* wahl = static_cast<TfmListeB*>(f);
        wahl->lvData->setCurrentItem(wahl->lvData->findItems(QStringLiteral("111"), Qt::MatchExactly, 0).value(0));
        wahl->miAuswaehlen->trigger();
    });
    FeldTippe(b->edFListe, QStringLiteral("28"));
    QApplication::processEvents();
    EXPECT_EQ(b->edFListe->text(), QStringLiteral("111"));
    EXPECT_EQ(b->edKategorie->text(), QStringLiteral("MA"));
    EXPECT_EQ(gezeigt(b), QStringList {QStringLiteral("Mahnbrief")});

    // A module fixes the list and ignores languages: one category, no list or language column,
    // and a new form takes the list.
    b->SetfuerListe(120);
    b->SetkeineSprache(true);
    QApplication::processEvents();
    EXPECT_FALSE(b->edFListe->isEnabled());
    EXPECT_FALSE(b->edKategorie->isEnabled());
    EXPECT_EQ(b->edKategorie->text(), QStringLiteral("KTL"));
    EXPECT_TRUE(b->lvData->isColumnHidden(1));
    EXPECT_TRUE(b->lvData->isColumnHidden(0));
    EXPECT_EQ(gezeigt(b), QStringList {QStringLiteral("Kontoblatt")}) << "forms in a language are not listed";
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edListe->GetAsLongint(), 120);
    EXPECT_FALSE(d->edListe->isEnabled());
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Formularfenster, AColumnHiddenByALimitedListKeepsItsWidthForTheNextList)
{
    formular(9, 1, "Uebersicht", fhSpezifisch, fkUEL);
    // A user profile of its own; the lists, which store into it when they close, go first.
    struct Profil {
        stammtest::StammMdiHost* host;
        TFormStates* vorher = PersistentFormStates;
        TFormStates eigenes;
        ~Profil()
        {
            for (TfmFormularB* b : host->findChildren<TfmFormularB*>())
                delete b;
            PersistentFormStates = vorher;
        }
    } profil {host};
    PersistentFormStates = &profil.eigenes;
    auto schliessen = [](TfmFormularB* b) {
        QPointer<TfmFormularB> offen(b);
        Taste(b->lvData, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(offen.isNull()) << "the list is closed";
    };
    auto* alle = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(alle, nullptr);
    // The user widens both columns by their header.
    alle->lvData->header()->resizeSection(0, 120);
    alle->lvData->header()->resizeSection(1, 210);
    schliessen(alle);
    // The overview forms' list has its list fixed, so its "Liste" column is hidden.
    auto* uebersicht = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungUebersichtslstFrm");
    ASSERT_NE(uebersicht, nullptr);
    EXPECT_TRUE(uebersicht->lvData->isColumnHidden(1));
    EXPECT_EQ(uebersicht->lvData->columnWidth(0), 120);
    schliessen(uebersicht);
    alle = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(alle, nullptr);
    EXPECT_FALSE(alle->lvData->isColumnHidden(1));
    EXPECT_EQ(alle->lvData->columnWidth(1), 210) << "stored with its last visible width";
    EXPECT_EQ(alle->lvData->columnWidth(0), 120);
    schliessen(alle);
}

TEST_F(Formularfenster, ThePickerOffersTheSortOrdersThatFitItsFilters)
{
    formular(120, 1, "Zuletzt", fhSpezifisch);
    formular(120, 2, "Anfang", fhSpezifisch);
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    auto index = [](const char* name) {
        TTable* t = TFormular::StaticClass()->GetTable();
        for (int i = 0; i < t->GetIndexCount(); ++i)
            if (t->GetIndex(i)->fName == QLatin1String(name))
                return int(t->GetIndex(i)->fNo);
        return -1;
    };
    auto angeboten = [b] {
        QStringList t;
        for (QAction* a : b->IndexMenu()->actions())
            t << a->text();
        return t;
    };
    auto reihe = [b] {
        QStringList v;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            v << b->lvData->topLevelItem(i)->text(3);
        return v;
    };
    struct {
        TMkEdit* TfmFormularB::*feld;
        const char* text;
        bool nachVariante;
        const char* index;
    } const schritte[] = {
        {nullptr, "", false, "CodeAllg"},
        {&TfmFormularB::edKategorie, "KTL", false, "KategorieCode"},
        {nullptr, "", true, "KategorieVariante"},
        {&TfmFormularB::edFListe, "120", true, "Variante"},
        {nullptr, "", false, "Code"},
    };
    for (const auto& s : schritte) {
        if (s.feld) {
            FeldTippe(b->*s.feld, QString::fromLatin1(s.text));
        } else {
            // The order chosen in the index menu.
            for (QAction* a : b->IndexMenu()->actions())
                if (a->text() == (s.nachVariante ? QLatin1String("Variante") : QLatin1String("Code")))
                    a->trigger();
        }
        QApplication::processEvents();
        EXPECT_EQ(angeboten(), (QStringList {QStringLiteral("Code"), QStringLiteral("Variante")})) << s.index;
        EXPECT_EQ(int(b->GetKeyNo()), index(s.index)) << s.index;
        EXPECT_EQ(reihe(), s.nachVariante ? (QStringList {QStringLiteral("Anfang"), QStringLiteral("Zuletzt")})
                                          : (QStringList {QStringLiteral("Zuletzt"), QStringLiteral("Anfang")}))
            << s.index;
    }
}

TEST_F(Formularfenster, TheMenuOpensTheOverviewAndFreeListFormsInWindowsOfTheirOwn)
{
    formular(9, 1, "Übersicht Kunden", fhSpezifisch, fkUEL);
    formular(120, 1, "Kontoblatt", fhSpezifisch);
    formular(9, 2, "Freie Abfrage", fhSpezifisch, fkDVL);
    struct {
        const char* befehl;
        QStringList zu_sehen;
        bool listeFrei;
        const char* kategorie;
    } const faelle[] = {
        {"miExtrasImportFormularverwaltungUebersichtslstFrm", {QStringLiteral("Übersicht Kunden")}, false, "UEL"},
        {"miExtrasImportFormularverwaltungFreieListenFrm", {QStringLiteral("Freie Abfrage")}, true, "DVL"},
        {"miExtrasImportFormularverwaltungAlleFormulare",
         {QStringLiteral("Freie Abfrage"), QStringLiteral("Kontoblatt"), QStringLiteral("Übersicht Kunden")}, true, ""},
    };
    QSet<TfmFormularB*> fenster;
    for (const auto& f : faelle) {
        auto* b = Befehl<TfmFormularB>(f.befehl);
        ASSERT_NE(b, nullptr) << f.befehl;
        fenster.insert(b);
        EXPECT_EQ(gezeigt(b), f.zu_sehen) << f.befehl;
        EXPECT_EQ(b->edFListe->isEnabled(), f.listeFrei) << f.befehl;
        EXPECT_EQ(b->edKategorie->text(), QString::fromLatin1(f.kategorie)) << f.befehl;
    }
    EXPECT_EQ(fenster.size(), 3) << "each limit has a window of its own";
    EXPECT_EQ(Befehl<TfmFormularB>("miExtrasImportFormularverwaltungUebersichtslstFrm")->ListenId(), 9) << "the open one comes to the front";
    EXPECT_EQ(host->MdiClient()->subWindowList().size(), 3);
}


// The recipient a letter of the overview list prints: one record with its name and amount.
class Empfaengerdaten : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        auto* p = listenId == 9 ? dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Empfaenger"))) : nullptr;
        if (!p)
            return false;
        if (klasse) {
            // Like the program's lists: the record class's fields, rows only while printing.
            p->SetRecordClass(klasse);
            p->SetList({QStringLiteral("ID"), QStringLiteral("Firmenname_1")},
                       druckt ? std::vector<QVariantList> {{adresse, QStringLiteral("Huber")}} : std::vector<QVariantList> {});
        } else {
            p->SetList({QStringLiteral("Name"), QStringLiteral("Betrag")}, {{QStringLiteral("Huber"), betrag}});
        }
        return true;
    }
    double betrag = 0;
    const TClassInfo* klasse = nullptr;
    bool druckt = false;
    int32_t adresse = 0;
};

// The report of a letter of one recipient per document (a single-record pipeline) with its
// name in the text.
static int32_t brief(int32_t id, const char* variante)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("Brief"));
    m->Add<TObjectListPipeline>(QStringLiteral("Empfaenger"))->SetProp(QStringLiteral("SingleRecord"), true);
    auto* band = m->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
    band->SetProp(QStringLiteral("Height"), 10.0);
    auto* text = band->Add<TRLabel>(QStringLiteral("Text"));
    text->SetProp(QStringLiteral("Caption"), QString::fromUtf8(variante));
    text->SetProp(QStringLiteral("Width"), 80.0);
    text->SetProp(QStringLiteral("Height"), 5.0);
    TFormular f;
    f.SetKeyID(id);
    f.GetPB()->Get(5);
    ListenDruck::SpeichereFormularBody(f, WriteFormBody(*m));
    return id;
}

TEST_F(Formularfenster, TheSuccessorsConditionIsWrittenInTheFormulaEditorOverWhatThePrintOffers)
{
    auto daten = std::make_shared<Empfaengerdaten>();
    TPipelineFactory::AddFactory(daten);
    const auto weg = qScopeGuard([&] { TPipelineFactory::RemoveFactory(daten); });
    const int32_t mahnung = brief(formular(9, 21, "Mahnung", fhSpezifisch, fkUEL), "Mahnung");
    const int32_t zahlschein = brief(formular(9, 22, "Zahlschein", fhSpezifisch, fkUEL), "Zahlschein");
    {
        auto m = lesen(mahnung);
        m->fNachfolgerform_ID = zahlschein;
        m->GetPB()->Update();
        ASSERT_EQ(m->GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Mahnung"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);

    // The editor offers the recipient's fields as variables and the print system as an object.
    // The scripted dialog is shown and active, so that its keys take their way through the window.
    auto zeige = [](TfmExprEd* ed) {
        ed->show();
        QApplication::setActiveWindow(ed);
        QApplication::processEvents();
    };
    auto tippe = [](TfmExprEd* ed, const QString& text) {
        Fokus(ed->meExpression);
        QTest::keyClick(ed->meExpression, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed->meExpression, text);
        QTest::keyClick(ed->meExpression, Qt::Key_F12);
    };
    ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        zeige(ed);
        Taste(ed->tvObj, Qt::Key_Home);
        QStringList variablen;
        for (int i = 0; i < ed->lvProps->topLevelItemCount(); ++i)
            variablen << ed->lvProps->topLevelItem(i)->text(0) + QStringLiteral(" ") + ed->lvProps->topLevelItem(i)->text(1);
        EXPECT_TRUE(variablen.contains(QStringLiteral("Betrag ") + GetFriendlyTypeName(ftReal))) << variablen.join(u',').toStdString();
        EXPECT_TRUE(variablen.contains(QStringLiteral("Name ") + GetFriendlyTypeName(ftString))) << variablen.join(u',').toStdString();
        QStringList objekte;
        for (int i = 0; i < ed->tvObj->topLevelItemCount(); ++i)
            objekte << ed->tvObj->topLevelItem(i)->text(0);
        EXPECT_TRUE(objekte.contains(QStringLiteral("PrintSystem"))) << objekte.join(u',').toStdString();
        tippe(ed, QStringLiteral("Betrag > 100"));
    });
    Taste(d->edBedingung, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(d->edBedingung->text(), QStringLiteral("Betrag > 100")) << "the expression without the editor's mark";

    // A name the print does not offer is refused with the formula's message and changes nothing.
    ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        zeige(ed);
        EXPECT_EQ(ed->meExpression->toPlainText().trimmed(), QStringLiteral("= Betrag > 100"));
        ui.services.ExpectMessage(QStringLiteral("Unbekannte Variable: Saldo"), mrOk);
        tippe(ed, QStringLiteral("= Saldo > 100"));
        EXPECT_TRUE(ed->isVisible()) << "the editor stays open";
        QTest::keyClick(ed->meExpression, Qt::Key_Escape);
    });
    d->acBedingungEditor->trigger();
    QApplication::processEvents();
    EXPECT_EQ(d->edBedingung->text(), QStringLiteral("Betrag > 100"));
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(lesen(mahnung)->LBedingung_Nachfolger(), QStringLiteral("Betrag > 100"));

    // The print reads the condition on the recipient printed: the payment slip follows only above 100.
    QStringList gezeigt;
    ListenDruck::SetVorschauHook([&](TReportEngine&, const QString& name, QWidget*) {
        gezeigt << name;
        return true;
    });
    const auto ohneVorschau = qScopeGuard([] { ListenDruck::SetVorschauHook({}); });
    const int32_t adresse = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
                                a.SNummer(QStringLiteral("Huber"));
                                a.SMatchcode(QStringLiteral("HUBER"));
                                a.SFirmenname_1(QStringLiteral("Huber"));
                            })->fID;
    TAdresse huber;
    huber.SetKeyID(adresse);
    huber.GetPB()->Get(5);
    for (auto [betrag, dokumente] : {std::pair {150.0, 2}, std::pair {50.0, 1}}) {
        daten->betrag = betrag;
        gezeigt.clear();
        auto form = lesen(mahnung);
        auto m = ListenDruck::LadePipelineMgr(form.get(), 9, nullptr);
        TDruckInfo di;
        di.Bildschirm = true;
        di.SetFormular(form.get());
        EXPECT_TRUE(ListenDruck::DruckeListe(*m, di, &huber)) << betrag;
        di.SetFormular(nullptr);
        EXPECT_EQ(gezeigt.size(), dokumente) << betrag << ": " << gezeigt.join(u',').toStdString();
    }
}

// A list that has rows only while it prints: the editor types the fields by the record class.
TEST_F(Formularfenster, BeforeAnyRecordTheConditionsFieldsAreTypedByTheRecordClass)
{
    auto daten = std::make_shared<Empfaengerdaten>();
    daten->klasse = TAdresse::StaticClass();
    TPipelineFactory::AddFactory(daten);
    const auto weg = qScopeGuard([&] { TPipelineFactory::RemoveFactory(daten); });
    const int32_t brief1 = brief(formular(9, 31, "Anschreiben", fhSpezifisch, fkUEL), "Anschreiben");
    const int32_t beilage = brief(formular(9, 32, "Beilage", fhSpezifisch, fkUEL), "Beilage");
    {
        auto m = lesen(brief1);
        m->fNachfolgerform_ID = beilage;
        m->GetPB()->Update();
        ASSERT_EQ(m->GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Anschreiben"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        ed->show();
        QApplication::setActiveWindow(ed);
        QApplication::processEvents();
        Taste(ed->tvObj, Qt::Key_Home);
        QStringList variablen;
        for (int i = 0; i < ed->lvProps->topLevelItemCount(); ++i)
            variablen << ed->lvProps->topLevelItem(i)->text(0) + QStringLiteral(" ") + ed->lvProps->topLevelItem(i)->text(1);
        EXPECT_TRUE(variablen.contains(QStringLiteral("ID ") + GetFriendlyTypeName(ftInteger))) << variablen.join(u',').toStdString();
        EXPECT_TRUE(variablen.contains(QStringLiteral("Firmenname_1 ") + GetFriendlyTypeName(ftString))) << variablen.join(u',').toStdString();
        Fokus(ed->meExpression);
        QTest::keyClicks(ed->meExpression, QStringLiteral("ID > 0"));
        QTest::keyClick(ed->meExpression, Qt::Key_F12);
    });
    Taste(d->edBedingung, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(d->edBedingung->text(), QStringLiteral("ID > 0"));
    Taste(d->edVariante, Qt::Key_F12);
    QApplication::processEvents();

    // Printed for an address, the condition holds on its record: the enclosure follows.
    QStringList gezeigt;
    ListenDruck::SetVorschauHook([&](TReportEngine&, const QString& name, QWidget*) {
        gezeigt << name;
        return true;
    });
    const auto ohneVorschau = qScopeGuard([] { ListenDruck::SetVorschauHook({}); });
    daten->adresse = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
                         a.SNummer(QStringLiteral("Huber"));
                         a.SMatchcode(QStringLiteral("HUBER"));
                         a.SFirmenname_1(QStringLiteral("Huber"));
                     })->fID;
    daten->druckt = true;
    TAdresse huber;
    huber.SetKeyID(daten->adresse);
    huber.GetPB()->Get(5);
    auto form = lesen(brief1);
    auto m = ListenDruck::LadePipelineMgr(form.get(), 9, nullptr);
    TDruckInfo di;
    di.Bildschirm = true;
    di.SetFormular(form.get());
    EXPECT_TRUE(ListenDruck::DruckeListe(*m, di, &huber));
    di.SetFormular(nullptr);
    EXPECT_EQ(gezeigt.size(), 2) << gezeigt.join(u',').toStdString();
}

} // namespace

// A form of a list no factory supplies asks for its data before design, at the button; Escape
// cancels it wherever the focus stands in it, as "Abbrechen" does, and no designer opens.
TEST_F(Formularfenster, TheDataOfAListWithoutFactoryIsNamedBeforeDesignAndCancelOpensNothing)
{
    formular(120, 9, "Kontoblatt Daten", fhSpezifisch);
    auto* d = formularOeffnen(QStringLiteral("Kontoblatt Daten"));
    ASSERT_NE(d, nullptr);
    // Where the focus stands when Escape is pressed: nothing (the dialog's own first field), the
    // editable class field, the filter.
    for (const char* feld : {"", "cbKlasse", "edFilter"}) {
        SCOPED_TRACE(feld);
        bool gezeigt = false;
        bool offenNachEscape = true;
        QPoint bei;
        datenauswahl([&](TfmDataEd* dlg) {
            const auto zu = qScopeGuard([&] {
                offenNachEscape = dlg->isVisible();
                if (offenNachEscape)
                    dlg->reject();
            });
            gezeigt = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Datenauswahl"));
            bei = dlg->pos();
            if (*feld) {
                auto* w = dlg->findChild<QWidget*>(QString::fromLatin1(feld));
                ASSERT_NE(w, nullptr);
                Fokus(w);
            }
            QWidget* fokus = QApplication::focusWidget();
            ASSERT_NE(fokus, nullptr);
            EXPECT_EQ(fokus->window(), dlg) << "the dialog has the focus";
            QTest::keyClick(fokus, Qt::Key_Escape);
        });
        Taste(d->nbGestalten, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(gezeigt);
        EXPECT_FALSE(offenNachEscape) << "Escape closes the data selection";
        EXPECT_EQ(bei, d->nbGestalten->mapToGlobal(QPoint(0, d->nbGestalten->height()))) << "opened at the button";
        EXPECT_EQ(offenerDesigner(), nullptr) << "cancelled, no designer opens";
        EXPECT_TRUE(d->nbGestalten->isEnabled());
        EXPECT_TRUE(d->isVisible()) << "Escape in the dialog leaves the form open";
    }
    d->close();
    QApplication::processEvents();
}

// A list whose factory gives its pipelines (the payment balance) goes into the designer without a
// data selection, with the lines "Zeile" of its factory.
TEST_F(Formularfenster, AListWithItsFactorysPipelinesGoesIntoTheDesignerWithoutADataSelection)
{
    TfmFormularD* d = neuesFormularOeffnen(98, "Meine Zahlungsbilanz");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->nbGestalten->isEnabled());
    // A data selection that opened all the same is closed and told.
    bool gefragt = false;
    QTimer wache;
    QObject::connect(&wache, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<TfmDataEd*>(w); dlg && dlg->isVisible()) {
                gefragt = true;
                dlg->reject();
            }
    });
    wache.start(10);
    Taste(d->nbGestalten, Qt::Key_Space);
    QApplication::processEvents();
    wache.stop();
    EXPECT_FALSE(gefragt);
    TMkDesigner* des = offenerDesigner();
    ASSERT_NE(des, nullptr);
    EXPECT_NE(des->Manager()->PipelineByName(QStringLiteral("Zeile")), nullptr);
    EXPECT_EQ(des->Manager()->PipelineByName(QStringLiteral("Zahlungsbilanz")), nullptr);
    des->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    d->close();
    QApplication::processEvents();
}

// The designer opened from a form keeps where the user put its palette and how wide he made the
// inspector's names in the ini file the forms name; another file starts from the designer's own
// layout.
TEST_F(Formularfenster, TheDesignerKeepsItsLayoutInTheStorageTheFormsName)
{
    const QString ini = tmp.file(QStringLiteral("RBuilder/RBuilder.ini"));
    EXPECT_EQ(TfmFormularD::StorageName(), ini);
    EXPECT_TRUE(DefaultDesignerStorageName().endsWith(QStringLiteral("/RBuilder/RBuilder.ini")));
    TfmFormularD* d = neuesFormularOeffnen(120, "Mein Kontoblatt");
    ASSERT_NE(d, nullptr);
    const auto gestalten = [&] {
        datenauswahlOk();
        Taste(d->nbGestalten, Qt::Key_Space);
        QApplication::processEvents();
        return offenerDesigner();
    };
    const auto schliessen = [&](TMkDesigner* des) {
        des->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_EQ(offenerDesigner(), nullptr);
    };

    ASSERT_FALSE(QFileInfo(ini).absoluteDir().exists());
    TMkDesigner* des = gestalten();
    ASSERT_NE(des, nullptr);
    EXPECT_TRUE(QFileInfo(ini).absoluteDir().exists()) << "the designer's folder is made when design starts";
    EXPECT_EQ(des->StorageName(), ini);
    auto* palette = des->findChild<QToolBar*>(QStringLiteral("Palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(des->toolBarArea(palette), Qt::TopToolBarArea);
    const int breite = des->Inspector()->columnWidth(0) + 37;
    des->addToolBar(Qt::LeftToolBarArea, palette);
    des->Inspector()->setColumnWidth(0, breite);
    schliessen(des);
    ASSERT_TRUE(QFile::exists(ini)) << "its folder made first";

    des = gestalten();
    ASSERT_NE(des, nullptr);
    palette = des->findChild<QToolBar*>(QStringLiteral("Palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(des->toolBarArea(palette), Qt::LeftToolBarArea);
    EXPECT_EQ(des->Inspector()->columnWidth(0), breite);
    schliessen(des);

    const QString andere = tmp.file(QStringLiteral("andere.ini"));
    TfmFormularD::SetStorageName(andere);
    des = gestalten();
    ASSERT_NE(des, nullptr);
    palette = des->findChild<QToolBar*>(QStringLiteral("Palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(des->toolBarArea(palette), Qt::TopToolBarArea);
    EXPECT_NE(des->Inspector()->columnWidth(0), breite);
    schliessen(des);
    EXPECT_TRUE(QFile::exists(andere));
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

// The designer shows the printer the form prints on; the body stores a printer only when the
// designer sets another one.
TEST_F(Formularfenster, TheDesignerShowsTheFormsPrinterWithoutStoringItInTheBody)
{
    const int32_t id = formular(120, 7, "Kontoblatt am Kontor", fhSpezifisch);
    zuordnen(id, 0, "Kontor");
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    waehle(b, QStringLiteral("Kontoblatt am Kontor"));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmFormularD>(b);
    ASSERT_NE(d, nullptr);
    datenauswahlOk();
    Taste(d->nbGestalten, Qt::Key_Space);
    QApplication::processEvents();
    TMkDesigner* des = offenerDesigner();
    ASSERT_NE(des, nullptr);
    const QString feld = QStringLiteral("PrinterSetup.PrinterName");
    EXPECT_EQ(des->Manager()->Report()->Str(feld), QStringLiteral("Kontor"));
    auto gespeicherterDrucker = [&] {
        auto f = lesen(id);
        std::unique_ptr<TPipelineMgr> m = ReadFormBody(ListenDruck::FormularBody(*f));
        return m && m->Report() ? m->Report()->Str(feld) : QStringLiteral("(kein Bericht)");
    };
    ASSERT_NE(des->AddBand(TRTitleBand::StaticClass()), nullptr);
    QTest::keyClick(des, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(gespeicherterDrucker(), QString()) << "the assignment's printer stays out of the body";
    EXPECT_EQ(des->Manager()->Report()->Str(feld), QStringLiteral("Kontor")) << "and the designer still shows it";

    des->Select(des->Manager()->Report());
    ASSERT_TRUE(des->SetSelectedProp(feld, QStringLiteral("Empfang")));
    QTest::keyClick(des, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(gespeicherterDrucker(), QStringLiteral("Empfang")) << "a printer set in the designer is the form's own";
    des->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

// Inside the main window the designer is one of its windows, maximised; the filter all users share
// is in the designed report and written back with it.
TEST_F(Formularfenster, TheDesignerIsAWindowOfTheMainWindowAndKeepsTheFilterOfAllUsers)
{
    const int32_t id = formular(120, 6, "Kontoblatt mit Filter", fhSpezifisch);
    auto f = lesen(id);
    std::unique_ptr<TPipelineMgr> m = ReadFormBody(ReadFormFile(FindStandardForm(9)->file).body);
    ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*m));
    m->GetPipeline(1)->ValueFilterObj()->AddRange(
        QStringLiteral("Ort"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("Graz")).release(),
        TValueString::StaticClass()->CreateFromStr(QStringLiteral("Linz")).release(), false);
    ListenDruck::SpeichereFilterProfile(*m, *f, 0);
    auto profilLeer = [&] {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 1, 0, FormularDatei::FilterProfilName(id, 1), QString());
        return !p || p->empty();
    };
    ASSERT_FALSE(profilLeer());

    auto* d = formularOeffnen(QStringLiteral("Kontoblatt mit Filter"));
    ASSERT_NE(d, nullptr);
    const int fensterVorher = host->MdiClient()->subWindowList().size();
    datenauswahlOk();
    Taste(d->nbGestalten, Qt::Key_Space);
    QApplication::processEvents();
    TMkDesigner* des = offenerDesigner();
    ASSERT_NE(des, nullptr);
    auto* rahmen = qobject_cast<QMdiSubWindow*>(des->parentWidget());
    ASSERT_NE(rahmen, nullptr) << "a window of the main window's frame";
    EXPECT_EQ(rahmen->mdiArea(), host->MdiClient());
    EXPECT_TRUE(rahmen->isMaximized());
    EXPECT_EQ(host->MdiClient()->subWindowList().size(), fensterVorher + 1);
    EXPECT_FALSE(des->isModal());

    TValueFilter* vf = des->Manager()->GetPipeline(1)->ValueFilterObj();
    ASSERT_NE(vf, nullptr);
    EXPECT_FALSE(vf->GetIsEmpty()) << "the filter of all users is loaded into the designed report";
    // Cleared in the design and saved, the shared filter is empty afterwards.
    vf->Clear();
    QTest::keyClick(des, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(profilLeer());

    des->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(offenerDesigner(), nullptr);
    EXPECT_EQ(host->MdiClient()->subWindowList().size(), fensterVorher) << "its frame goes with it";
    EXPECT_TRUE(d->nbGestalten->isEnabled());
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

// A form changed from a picker that chooses (a modal window) is designed in a modal window of its
// own: a window of the main window's frame could not be reached under the picker.
TEST_F(Formularfenster, UnderAModalPickerTheDesignerIsAModalWindowOfItsOwn)
{
    formular(120, 7, "Kontoblatt gewählt", fhSpezifisch);
    formular(120, 8, "Kontoblatt Basis", fhSpezifisch);
    auto* d = formularOeffnen(QStringLiteral("Kontoblatt Basis"));
    ASSERT_NE(d, nullptr);
    const int fensterVorher = host->MdiClient()->subWindowList().size();
    bool modal = false, imRahmen = true, gesehen = false;
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* f) {
        auto* w = static_cast<TfmFormularB*>(f);
        waehle(w, QStringLiteral("Kontoblatt gewählt"));
        ui.services.ExpectModal(QStringLiteral("fmFormularD"), [&](TFormBase* g) {
            auto* gewaehlt = static_cast<TfmFormularD*>(g);
            datenauswahlOk();
            Taste(gewaehlt->nbGestalten, Qt::Key_Space);
            QApplication::processEvents();
            TMkDesigner* des = offenerDesigner();
            gesehen = des != nullptr;
            if (des) {
                modal = des->isWindow() && des->windowModality() == Qt::ApplicationModal;
                imRahmen = host->MdiClient()->subWindowList().size() != fensterVorher;
                des->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            Taste(gewaehlt->edVariante, Qt::Key_Escape);
        });
        w->Change();
        Taste(w->lvData, Qt::Key_Escape);
    });
    Taste(d->edNachfolger->edit, Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_TRUE(gesehen);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(imRahmen);
    EXPECT_EQ(offenerDesigner(), nullptr);
    Taste(d->edVariante, Qt::Key_Escape);
    QApplication::processEvents();
}

// "Inhalt von..." into a standard or global form writes the model's report into the form's body
// in the program's own table, where every client reads it; the client's table gets no body.
TEST_F(Formularfenster, TheContentOfAClientsFormGoesIntoTheProgramsBodyOfAStandardOrGlobalForm)
{
    formularMitTexten(31, "Kontoblatt Eigen", fhSpezifisch, {QStringLiteral("Vom eigenen Formular")});
    const struct {
        const char* variante;
        TFormularHerkunft herkunft;
        int32_t code;
    } faelle[] = {{"Kontoblatt Standard", fhStandard, 32}, {"Kontoblatt Global", fhGlobal, 33}};
    // Standard forms are changed only in internal administration.
    InternerAdmin = true;
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    auto* b = Befehl<TfmFormularB>("miExtrasImportFormularverwaltungAlleFormulare");
    ASSERT_NE(b, nullptr);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.variante);
        const int32_t ziel = formular(120, f.code, f.variante, f.herkunft);
        Taste(b->lvData, Qt::Key_F5);
        QApplication::processEvents();
        waehle(b, QString::fromUtf8(f.variante));
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmFormularD>(b);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->nbInhaltVon->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* w) {
            auto* wahl = static_cast<TfmFormularB*>(w);
            wahl->lvData->setCurrentItem(wahl->lvData->findItems(QStringLiteral("Kontoblatt Eigen"), Qt::MatchExactly, 3).value(0));
            ASSERT_NE(wahl->lvData->currentItem(), nullptr);
            Taste(wahl->lvData, Qt::Key_Return);
        });
        Taste(d->nbInhaltVon, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        auto gelesen = lesen(ziel);
        ASSERT_NE(gelesen, nullptr);
        EXPECT_TRUE(drucktexte(*gelesen).contains(QStringLiteral("Vom eigenen Formular")));
        DFibuKl::TFormular* spiegel = gelesen->LStdGlb_Formular();
        ASSERT_NE(spiegel, nullptr) << "the program's own record of the form";
        TMultiRecStream programm(spiegel, DFibuKl::TFormulardaten::StaticClass(), false);
        EXPECT_GT(programm.GetSize(), 0) << "the body is the program's";
        TMultiRecStream mandant(gelesen.get(), TFormulardaten::StaticClass(), false);
        EXPECT_EQ(mandant.GetSize(), 0) << "and not the client's";
        Taste(d->edVariante, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

namespace {

// A template form reads no data: opened in the designer and loaded for a print its report has
// the template manager without data pipelines; the designer may give it options of the plain
// persistent class, a print run hands in its own. Other lists keep their managers.
TEST_F(Formularfenster, ATemplateFormHasTheTemplateManagerWithoutDataPipelines)
{
    formular(int16_t(LIDVorlage), 5, "Briefkopf", fhSpezifisch, fkVOR);
    // Templates are designed by the internal administrator only.
    InternerAdmin = true;
    const auto adminZurueck = qScopeGuard([] { InternerAdmin = false; });
    auto* d = formularOeffnen(QStringLiteral("Briefkopf"));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->nbGestalten->isEnabled());
    Taste(d->nbGestalten, Qt::Key_Space);
    QApplication::processEvents();
    TMkDesigner* des = offenerDesigner();
    ASSERT_NE(des, nullptr);
    ASSERT_NE(des->Manager(), nullptr);
    EXPECT_EQ(des->Manager()->Name(), QStringLiteral("VorlageDruck"));
    des->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    std::unique_ptr<TFormular> vorlage = ListenDruck::SucheFormular(int16_t(LIDVorlage), 0, 5);
    ASSERT_NE(vorlage, nullptr);
    const auto datenPipelines = [](const TPipelineMgr& m) {
        int n = 0;
        for (int i = 0; i < m.GetPipelineCount(); ++i)
            n += dynamic_cast<TPrintSystemPipeline*>(m.GetPipeline(i)) ? 0 : 1;
        return n;
    };
    std::unique_ptr<TPipelineMgr> entwurf = ListenDruck::LadePipelineMgr(vorlage.get(), uint16_t(LIDVorlage), nullptr);
    ASSERT_NE(entwurf, nullptr);
    EXPECT_EQ(entwurf->Name(), QStringLiteral("VorlageDruck"));
    EXPECT_EQ(entwurf->CustomPrintOptionsClass(), QStringLiteral("TPersistent"));
    EXPECT_EQ(datenPipelines(*entwurf), 0);
    TPersistent optionen;
    std::unique_ptr<TPipelineMgr> druck = ListenDruck::LadePipelineMgr(vorlage.get(), uint16_t(LIDVorlage), &optionen);
    ASSERT_NE(druck, nullptr);
    EXPECT_EQ(druck->Name(), QStringLiteral("VorlageDruck"));
    EXPECT_EQ(druck->customPrintOptions, static_cast<void*>(&optionen));
    EXPECT_TRUE(druck->CustomPrintOptionsClass().isEmpty()) << "a print run's options are its own";
    // The list before the templates is none of them.
    std::unique_ptr<TPipelineMgr> andere(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(LIDVorlage - 1), nullptr));
    EXPECT_TRUE(!andere || andere->Name() != QStringLiteral("VorlageDruck"));
}

} // namespace
