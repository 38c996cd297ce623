// Whether an opened client is new and where a takeover waits for it.

#include "app/mainwindow/FMainFibuInit.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMdiArea>

#include <gtest/gtest.h>

#include <vector>

using namespace FMainFibuInit;

namespace {

TEST(MandantUebernahme, FoldersInTheStandardImportFolder)
{
    qktest::TempFolder tmp;
    QString ordner;
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 12, ordner), ueKeine);
    // The numerically largest export of the SWS takeover, not the alphabetically last.
    QDir().mkpath(tmp.file("SWSMandant/000012/3"));
    QDir().mkpath(tmp.file("SWSMandant/000012/17"));
    QDir().mkpath(tmp.file("SWSMandant/000012/alt"));
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 12, ordner), ueSWS);
    EXPECT_EQ(ordner, tmp.file("SWSMandant/000012/17/"));
    // A cash-basis takeover wins.
    QDir().mkpath(tmp.file("EAMandant/12"));
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 12, ordner), ueEinAus);
    EXPECT_EQ(ordner, tmp.file("EAMandant/12/"));
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 13, ordner), ueKeine);
}

class MandantNeu : public shelltest::ShellDatabases { };

TEST_F(MandantNeu, NewUntilCompanyRecordAndAFiscalYearExist)
{
    EXPECT_TRUE(MandantIstNeu());
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    f.GetPB()->Insert();
    EXPECT_TRUE(MandantIstNeu()) << "no fiscal year yet";
    FMainFibuBJ::KalenderjahrAnlegen(QDate(2026, 1, 5));
    EXPECT_FALSE(MandantIstNeu());
}

// The set-up of a client when it is opened: a new one gets the euro, its first fiscal year and
// its company record through their dialogs, or is not used; an existing one starts in the user's
// fiscal year, which the box and the quick actions of the main window change.
class MandantInitialisierung : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        FibuParams() = TFibuParams();
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("Import")) + u'/';
        {
            TSBenutzer u;
            u.Init();
            u.SAnmeldename(QStringLiteral("ANNA"));
            u.fInteraktiv_Anmelden = true;
            u.SetzePasswort(QStringLiteral("geheim"));
            u.GetPB()->Insert();
        }
        ASSERT_TRUE(FibuInfo->Anmelden(QStringLiteral("ANNA"), QStringLiteral("geheim")));
        CreateMandantEinstellungen();
        main = new TfmMainFibu;
        main->SetMandant(12);
        // The settlement module's step, which the program's start installs, only counted here.
        FMainFibuInit::MandantInitHooks().FirmenstammOPZ = [this] { ++opzAufrufe; };
        // The standard structures, which the structures module imports, only counted here.
        FMainFibuInit::MandantInitHooks().StandardGliederungen = [this] { ++gliederungsAufrufe; };
        // The configured imports' standard-data browse, which lists nothing for these clients.
        FMainFibuInit::MandantInitHooks().StandardDatenBrowse = [this](bool ohneDialog, bool) {
            browseOhneDialog << ohneDialog;
            return browseAntwort;
        };
        // The steps of later parts, which the program's start writes to the protocol.
        FMainFibuInit::MandantInitHooks().NichtVerfuegbar = [this](const QString& was) { spaeter << was; };
    }
    void TearDown() override
    {
        delete main;
        FreeMandantEinstellungen();
        DatenbankenHooks() = TDatenbankenHooks();
        FMainFibuInit::MandantInitHooks() = FMainFibuInit::TMandantInitHooks();
        FMainFibuBJ::BuchungsjahrDialoge() = FMainFibuBJ::TBuchungsjahrDialoge();
        ProgImportOrdnerSTD.clear();
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
    static int32_t Jahr(int jahr)
    {
        TBaseBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(QDate(jahr, 1, 1)));
        r.SBis_Datum(TDateTime::FromDate(QDate(jahr, 12, 31)));
        r.GetPB()->Insert();
        return r.fID;
    }
    static void Firma()
    {
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.GetPB()->Insert();
    }
    static bool FirmaDa()
    {
        TBaseFirma f;
        f.SetKeyID(0);
        f.GetPB()->SetStatusFilter({4});
        f.GetPB()->Get(5);
        return f.GetPB()->status() == 0;
    }
    static int Anzahl(TRecord& r)
    {
        int n = 0;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    static bool OhneBetragImportieren()
    {
        CreateMandantEinstellungen();
        return MandantDivEinstellung2->LBuchungOhneBetragImportieren();
    }
    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
    int opzAufrufe = 0;
    int gliederungsAufrufe = 0;
    QList<bool> browseOhneDialog;
    int browseAntwort = -1;
    QStringList spaeter;
};

TEST_F(MandantInitialisierung, NewClientWithoutTheFiscalYearDialogIsNotUsed)
{
    ui.services.ExpectMessage(QStringLiteral("Das Anlegen eines Buchungsjahres ist in dieser Version noch nicht verfügbar."), mrOk);
    EXPECT_FALSE(main->MandantInitialisieren());
    EXPECT_FALSE(FirmaDa());
    TBaseWaehrung w;
    EXPECT_EQ(Anzahl(w), 1);
    w.GetPB()->First();
    EXPECT_EQ(w.LBezeichnung().trimmed(), QStringLiteral("EUR"));
    TBaseProfitcenter p;
    EXPECT_EQ(Anzahl(p), 1);
}

TEST_F(MandantInitialisierung, NewClientIsSetUpThroughTheFiscalYearAndCompanyDialogs)
{
    int32_t neuesJahr = 0;
    FMainFibuBJ::BuchungsjahrDialoge().Dialog = [&](int32_t id, QDate, bool, bool sperre) {
        EXPECT_EQ(id, 0);
        EXPECT_FALSE(sperre);
        neuesJahr = Jahr(2026);
        return true;
    };
    int modus = 0;
    DatenbankenHooks().FirmaDialog = [&](int m) {
        modus = m;
        Firma();
        return int(mrOk);
    };
    const int profileGeladen = main->ProfileLoadCount;
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(main->ProfileLoadCount, profileGeladen + 1) << "the new client's profile is saved and loaded again";
    EXPECT_EQ(browseOhneDialog, QList<bool> {false}) << "the user confirms the standard data";
    EXPECT_EQ(modus, 1);
    EXPECT_TRUE(FirmaDa());
    EXPECT_TRUE(OhneBetragImportieren());
    EXPECT_EQ(main->AktBuchungsjahr(), neuesJahr);
    EXPECT_EQ(main->edBuchungsJahr->currentText(), QStringLiteral("01.01.2026 - 31.12.2026"));
    EXPECT_EQ(main->BuchungsjahrBalkenText(), QStringLiteral("2026"));
    EXPECT_EQ(main->Aktion(QStringLiteral("acBJWechselJuengstes"))->text(), QStringLiteral("2026"));
    EXPECT_FALSE(main->Aktion(QStringLiteral("acBJWechselVorjahr"))->isVisible());
    EXPECT_EQ(gliederungsAufrufe, 1) << "a new client gets its standard structures";
    EXPECT_EQ(spaeter, QStringList()) << "every step of a new client is there";
}

// The prepare-installation run builds the demonstration client: profit centres on, cost types
// from the G/L accounts; its imports, not there yet, are told instead of skipped.
TEST_F(MandantInitialisierung, PrepareInstallSetsUpTheDemonstrationClientAndTellsWhatIsMissing)
{
    FibuParams().PrepareInstall = true;
    Firma();
    int gliederungsExporte = 0, einstellungen = 0;
    FMainFibuInit::MandantInitHooks().StandardGliederungsExporte = [&] { ++gliederungsExporte; };
    // The user's settings, which the master data delete, only counted here.
    FMainFibuInit::MandantInitHooks().BenutzerEinstellungenLoeschen = [&] { ++einstellungen; };
    // The document types the demonstration data bring, still without an invoicing kind; one that
    // settles payments keeps its kind whatever its name (the names are unique).
    struct TArt {
        const char* name;
        TOPBearbeitung op;
        TFakturierungArt erwartet;
    };
    const TArt arten[] = {
        {"AR", opBildung, faRechnung}, {"AR2", opBildung, faRechnung}, {"GU", opErweiterung, faRechnung},
        {"AN", opBildung, faAngebot},  {"FAK", opAusgleich, faKeine},  {"ER", opBildung, faKeine},
        {"ARX", opBildung, faKeine},
    };
    std::vector<int32_t> ids;
    for (const TArt& a : arten) {
        TBaseBelegart b;
        b.Init();
        b.fCode = int32_t(ids.size()) + 1;
        b.SBezeichnung(QString::fromLatin1(a.name));
        b.SOP_Bearbeitung_Nr(a.op);
        b.SFakturierungArt_Nr(faKeine);
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
        ids.push_back(int32_t(b.fID));
    }
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(browseOhneDialog, QList<bool> {true});
    EXPECT_EQ(gliederungsExporte, 1) << "the delivered exports of extended structures come in";
    EXPECT_EQ(einstellungen, 1) << "the logged-in user starts afresh";
    for (size_t i = 0; i < ids.size(); ++i) {
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(ids[i]);
        b.GetPB()->Get(5);
        ASSERT_EQ(b.GetPB()->status(), 0);
        EXPECT_EQ(b.LFakturierungArt_Nr(), arten[i].erwartet) << arten[i].name << " " << int(arten[i].op);
    }
    TBaseFirma f;
    f.SetKeyID(0);
    f.GetPB()->SetStatusFilter({4});
    f.GetPB()->Get(5);
    ASSERT_EQ(f.GetPB()->status(), 0);
    EXPECT_TRUE(f.fKoartIstSachkonto);
    ASSERT_NE(MandantDivEinstellung, nullptr);
    EXPECT_TRUE(MandantDivEinstellung->LProfitcenterAktiv());
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(spaeter, (QStringList {QStringLiteral("Der Import der Demonstrationsdaten"),
                                     QStringLiteral("Der Aufbau des Demonstrationsmandanten")}));
}

// A new cash-basis client tells that its takeover and the client corrections are not there
// yet; once it is set up it hears of none of them again.
TEST_F(MandantInitialisierung, NewCashBasisClientTellsItsMissingTakeoverAndCorrections)
{
    QDir().mkpath(tmp.file(QStringLiteral("Import/EAMandant/12")));
    DatenbankenHooks().FirmaDialog = [](int) {
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.fEinAus_Modus = true;
        f.GetPB()->Insert();
        return int(mrOk);
    };
    // The scale chosen meanwhile: the window takes it after the takeover.
    struct Zurueck {
        int prozent = glbScaledPrz;
        ~Zurueck() { glbScaledPrz = prozent; }
    } zurueck;
    glbScaledPrz = 125;
    ASSERT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(main->ScaledPercent(), 125);
    glbScaledPrz = zurueck.prozent;
    const QStringList einAus {QStringLiteral("Die Übernahme in den EinAus-Mandanten"),
                              QStringLiteral("Die Datenkorrektur des Mandanten")};
    EXPECT_EQ(spaeter, einAus);
    spaeter.clear();
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(spaeter, QStringList()) << "the client is no longer new";
}

TEST_F(MandantInitialisierung, NewClientWithAnSWSTakeoverTellsItIsNotAvailable)
{
    QDir().mkpath(tmp.file(QStringLiteral("Import/SWSMandant/000012/4")));
    Jahr(2026);
    DatenbankenHooks().FirmaDialog = [](int) {
        Firma();
        return int(mrOk);
    };
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(spaeter, QStringList {QStringLiteral("Die Übernahme aus SWS")});
}

TEST_F(MandantInitialisierung, ACancelledStandardDataBrowseLeavesTheNewClientUnused)
{
    browseAntwort = 0;
    DatenbankenHooks().FirmaDialog = [](int) {
        ADD_FAILURE() << "the company dialog of a client not used";
        return int(mrCancel);
    };
    const int profileGeladen = main->ProfileLoadCount;
    EXPECT_FALSE(main->MandantInitialisieren());
    EXPECT_EQ(main->ProfileLoadCount, profileGeladen) << "nothing of an unused client reaches the profile";
    EXPECT_FALSE(FirmaDa());
    EXPECT_EQ(opzAufrufe, 0);
    TBaseWaehrung w;
    EXPECT_EQ(Anzahl(w), 0) << "not even the euro";
}

// The standard data run in the system folder; the user's current folder comes back whether the
// step ends or fails, and a failure reaches the caller.
TEST_F(MandantInitialisierung, TheStandardDataStepGivesTheCurrentFolderBackAlsoWhenItFails)
{
    const QString zuvor = QDir::currentPath();
    const auto zurueck = qScopeGuard([zuvor] { QDir::setCurrent(zuvor); });
    ASSERT_TRUE(QDir().mkpath(tmp.file(QStringLiteral("Benutzer"))));
    ASSERT_TRUE(QDir().mkpath(tmp.file(QStringLiteral("FBSystem"))));
    const QString benutzer = QFileInfo(tmp.file(QStringLiteral("Benutzer"))).canonicalFilePath();
    const QString system = QFileInfo(tmp.file(QStringLiteral("FBSystem"))).canonicalFilePath();
    for (const bool scheitert : {false, true}) {
        SCOPED_TRACE(scheitert ? "failing step" : "step that ends");
        ASSERT_TRUE(QDir::setCurrent(benutzer));
        QString waehrend;
        const auto schritt = [&] {
            waehrend = QDir::currentPath();
            if (scheitert)
                throw Exception(QStringLiteral("Belegart.zex: defekt"));
        };
        if (scheitert)
            EXPECT_THROW(ImOrdnerAusfuehren(system + u'/', schritt), Exception);
        else
            ImOrdnerAusfuehren(system + u'/', schritt);
        EXPECT_EQ(waehrend, system);
        EXPECT_EQ(QDir::currentPath(), benutzer);
    }
    // Through the set-up of a new client: the failure stops it before the standard-data browse.
    ASSERT_TRUE(QDir::setCurrent(benutzer));
    DatenbankenHooks().StandardDatenImportieren = [] { throw Exception(QStringLiteral("Belegart.zex: defekt")); };
    DatenbankenHooks().FirmaDialog = [](int) {
        ADD_FAILURE() << "the company dialog after a failed standard-data step";
        return int(mrCancel);
    };
    EXPECT_THROW(main->MandantInitialisieren(), Exception);
    EXPECT_EQ(QDir::currentPath(), benutzer);
    EXPECT_TRUE(browseOhneDialog.isEmpty()) << "nothing after the failed step";
}

TEST_F(MandantInitialisierung, CancelledCompanyDialogLeavesNoSettingBehind)
{
    Jahr(2026);
    DatenbankenHooks().FirmaDialog = [](int) {
        // The dialog wrote its record before the user cancelled.
        Firma();
        return int(mrCancel);
    };
    EXPECT_FALSE(main->MandantInitialisieren());
    EXPECT_FALSE(FirmaDa());
    EXPECT_FALSE(OhneBetragImportieren());
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(opzAufrufe, 0) << "a client not used gets nothing";
    EXPECT_EQ(gliederungsAufrufe, 0);
}

TEST_F(MandantInitialisierung, CashBasisTakeoverStartsInTheCalendarYearWithoutTheDialog)
{
    QDir().mkpath(tmp.file(QStringLiteral("Import/EAMandant/12")));
    ui.services.SetNow(QDateTime(QDate(2027, 8, 9), QTime(9, 0)));
    DatenbankenHooks().FirmaDialog = [](int) {
        Firma();
        return int(mrOk);
    };
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(browseOhneDialog, QList<bool> {true}) << "a takeover runs the standard data without asking";
    const FMainFibuBJ::TBJ bj = FMainFibuBJ::Buchungsjahr(main->AktBuchungsjahr());
    EXPECT_EQ(bj.Von, QDate(2027, 1, 1));
    EXPECT_EQ(bj.Bis, QDate(2027, 12, 31));
}

TEST_F(MandantInitialisierung, ExistingClientStartsInTheUsersYearAndTheBoxChangesIt)
{
    Firma();
    const int32_t j24 = Jahr(2024), j25 = Jahr(2025), j26 = Jahr(2026);
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(opzAufrufe, 1) << "an existing client too gets the settlement document type and account";
    EXPECT_EQ(gliederungsAufrufe, 0) << "an existing client keeps its structures";
    EXPECT_EQ(main->AktBuchungsjahr(), j26);
    EXPECT_TRUE(main->Aktion(QStringLiteral("acBJWechselJuengstes"))->isChecked());

    // The quick action of the pre-previous year.
    main->Aktion(QStringLiteral("acBJWechselVorVorjahr"))->trigger();
    EXPECT_EQ(main->AktBuchungsjahr(), j24);
    EXPECT_TRUE(main->Aktion(QStringLiteral("acBJWechselVorVorjahr"))->isChecked());
    EXPECT_FALSE(main->Aktion(QStringLiteral("acBJWechselJuengstes"))->isChecked());

    // Keys in the box of the shown window: one up is the next younger year.
    main->show();
    main->tbAktBuchungsjahr->show();
    main->activateWindow();
    QApplication::setActiveWindow(main);
    main->edBuchungsJahr->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), main->edBuchungsJahr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(main->AktBuchungsjahr(), j25);
    EXPECT_EQ(main->edBuchungsJahr->currentText(), QStringLiteral("01.01.2025 - 31.12.2025"));
    main->hide();

    // The next log-in of the same user starts in the year he chose.
    main->BuchungsjahrUnInit();
    EXPECT_EQ(main->edBuchungsJahr->count(), 0);
    EXPECT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(main->AktBuchungsjahr(), j25);
}

TEST_F(MandantInitialisierung, FiscalYearCommandsWithoutTheirWindowsSayNotAvailable)
{
    Firma();
    Jahr(2026);
    ASSERT_TRUE(main->MandantInitialisieren());
    ui.services.ExpectMessage(QStringLiteral("\"Neues Buchungsjahr...\" ist in dieser Version noch nicht verfügbar."), mrOk);
    main->Aktion(QStringLiteral("acBuchungsjahrNeu"))->trigger();
    ui.services.ExpectMessage(QStringLiteral("\"Belegdatumssperre...\" ist in dieser Version noch nicht verfügbar."), mrOk);
    main->Aktion(QStringLiteral("acBJBelegdatumssperre"))->trigger();
    // ANNA is no administrator: the editor refuses before anything else.
    ui.services.ExpectMessage(QStringLiteral("Buchungsjahr kann nur von Administratoren geändert werden!"), mrOk);
    main->Aktion(QStringLiteral("miStammdatenFirmendatenBuchungsjahrEditor"))->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);

    // With the dialog the new year is preset to follow the youngest one.
    QDate von;
    FMainFibuBJ::BuchungsjahrDialoge().Dialog = [&](int32_t, QDate v, bool, bool) {
        von = v;
        Jahr(2027);
        return true;
    };
    main->Aktion(QStringLiteral("acBuchungsjahrNeu"))->trigger();
    EXPECT_EQ(von, QDate(2027, 1, 1));
    EXPECT_EQ(main->Aktion(QStringLiteral("acBJWechselJuengstes"))->text(), QStringLiteral("2027"));
    EXPECT_EQ(main->Aktion(QStringLiteral("acBJWechselVorjahr"))->text(), QStringLiteral("2026"));
}

// A window of the main window that refuses every change of the fiscal year.
class MandantInitVerweigerer : public TFormBase {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
            static_cast<TShellMessageEvent*>(e)->Result = FMainFibuBJ::BJWechselVerweigert;
            return true;
        }
        return TFormBase::event(e);
    }
};

TEST_F(MandantInitialisierung, WindowThatRefusesKeepsTheBoxOnThePreviousYear)
{
    Firma();
    Jahr(2025);
    const int32_t j26 = Jahr(2026);
    ASSERT_TRUE(main->MandantInitialisieren());
    auto* fenster = new MandantInitVerweigerer;
    main->MdiArea->addSubWindow(fenster);
    ui.services.ExpectMessage(QStringLiteral("Buchungsjahr konnte nicht gewechselt werden!"), mrOk);
    main->Aktion(QStringLiteral("acBJWechselVorjahr"))->trigger();
    EXPECT_EQ(main->AktBuchungsjahr(), j26);
    EXPECT_EQ(main->edBuchungsJahr->currentText(), QStringLiteral("01.01.2026 - 31.12.2026"));
    EXPECT_TRUE(main->Aktion(QStringLiteral("acBJWechselJuengstes"))->isChecked());
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(MandantInitialisierung, FiscalYearBarOpensTheSelectionOnItsTextAndTogglesTheTreeBelow)
{
    Firma();
    {
        // A fiscal year from July to June shows both dates.
        TBaseBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(QDate(2025, 7, 1)));
        r.SBis_Datum(TDateTime::FromDate(QDate(2026, 6, 30)));
        r.GetPB()->Insert();
    }
    EXPECT_FALSE(main->imBuchungsjahr->isVisibleTo(main));
    ASSERT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(main->BuchungsjahrBalkenText(), QStringLiteral("01.07.2025 - 30.06.2026"));
    main->resize(1082, 900);
    main->show();
    main->tbAktBuchungsjahr->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(main->imBuchungsjahr->isVisible());
    ASSERT_GT(main->imBuchungsjahr->height(), 400);

    QTest::mouseClick(main->imBuchungsjahr, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_TRUE(main->edBuchungsJahr->view()->isVisible());
    main->edBuchungsJahr->hidePopup();

    const bool baum = main->pnMenuTree->isVisible();
    QTest::mouseClick(main->imBuchungsjahr, Qt::LeftButton, {}, QPoint(10, main->imBuchungsjahr->height() - 5));
    EXPECT_NE(main->pnMenuTree->isVisible(), baum);
    EXPECT_FALSE(main->edBuchungsJahr->view()->isVisible());
    QTest::mouseClick(main->imBuchungsjahr, Qt::LeftButton, {}, QPoint(10, main->imBuchungsjahr->height() - 5));
    EXPECT_EQ(main->pnMenuTree->isVisible(), baum);

    // Closing the client takes the bar away.
    main->BuchungsjahrUnInit();
    EXPECT_FALSE(main->imBuchungsjahr->isVisible());
    main->hide();
}

TEST_F(MandantInitialisierung, HomeCurrencyOtherThanEuroAndCashBasisShowOnTheBar)
{
    TBaseWaehrung chf;
    chf.Init();
    chf.fCode = 7;
    chf.SBezeichnung(QStringLiteral("CHF"));
    chf.GetPB()->Insert();
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    f.fWaehrung_Pri_ID = chf.fID;
    f.fEinAus_Modus = true;
    f.GetPB()->Insert();
    Jahr(2026);
    ASSERT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(main->lbAktWEH->text(), QStringLiteral("  in CHF "));
    EXPECT_EQ(main->BuchungsjahrBalkenText(), QStringLiteral("2026 in CHF EA"));
    // The client had a currency: no euro is added.
    TBaseWaehrung w;
    EXPECT_EQ(Anzahl(w), 1);
}

} // namespace


namespace {

// The standard data are read with decimal comma and thousands point, whatever the user's
// separators; they come back afterwards, fixed ones fixed and those that followed the locale
// following it again, also when the user cancels the standard-data browse.
TEST_F(MandantInitialisierung, TheStandardDataAreReadWithTheirOwnSeparatorsAndTheUsersComeBack)
{
    struct Zurueck {
        QLocale vorher;
        ~Zurueck()
        {
            QLocale::setDefault(vorher);
            FollowLocaleFormatSettings();
        }
    } zurueck;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    struct Fall {
        bool fest;
        int browse;
    };
    for (const Fall fall : {Fall {true, -1}, Fall {false, -1}, Fall {true, 0}, Fall {false, 0}}) {
        SCOPED_TRACE(testing::Message() << "fixed " << fall.fest << ", browse " << fall.browse);
        if (fall.fest) {
            TFormatSettings englisch = FormatSettings();
            englisch.DecimalSeparator = u'.';
            englisch.ThousandSeparator = u',';
            SetFormatSettings(englisch);
        } else {
            FollowLocaleFormatSettings();
        }
        ASSERT_EQ(FormatSettings().DecimalSeparator, u'.');
        browseAntwort = fall.browse;
        QList<QPair<QChar, QChar>> gesehen;
        FMainFibuInit::MandantInitHooks().StandardDatenBrowse = [&](bool, bool) {
            gesehen << qMakePair(FormatSettings().DecimalSeparator, FormatSettings().ThousandSeparator);
            return browseAntwort;
        };
        // cancelled at the fiscal year: the client stays new for the next case
        if (fall.browse != 0)
            ui.services.ExpectMessage(QStringLiteral("Das Anlegen eines Buchungsjahres ist in dieser Version noch nicht verfügbar."),
                                      mrOk);
        EXPECT_FALSE(main->MandantInitialisieren());
        EXPECT_EQ(gesehen, (QList<QPair<QChar, QChar>> {qMakePair(QChar(u','), QChar(u'.'))}));
        EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
        EXPECT_EQ(FormatSettings().ThousandSeparator, u',');
        EXPECT_EQ(FormatSettingsFixed(), fall.fest);
    }
    // Following the locale again, the settings take up its change.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}

// Every client used gets the date from which negative VAT fields go wholly to field 090: a new
// one 1 January 2021, an existing one keeps its own.
TEST_F(MandantInitialisierung, AClientWithoutTheField090DateGetsTheFirstOf2021)
{
    const auto datum = [] { return TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LUVAGesamtsummeAufKZ90ab(); };
    Firma();
    Jahr(2026);
    ASSERT_EQ(datum().Value(), NullDateTime);
    ASSERT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(datum(), TDateTime::EncodeDate(2021, 1, 31)) << "stored as its month";
    EXPECT_FALSE(TransactionActive());
    {
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        e->SUVAGesamtsummeAufKZ90ab(TDateTime::EncodeDate(2024, 6, 10));
        e->GetPB()->Update();
    }
    ASSERT_TRUE(main->MandantInitialisieren());
    EXPECT_EQ(datum(), TDateTime::EncodeDate(2024, 6, 30));
}

} // namespace

namespace {

// The contact persons of a new client's addresses get their address's nation and a contact kind:
// the kind with ID 1 when the client has kinds, else "AP" made for them; what a person has stays.
class MandantKontakte : public MandantInitialisierung {
protected:
    template <class R, class F>
    static int32_t einfuegen(F fuellen)
    {
        R r;
        r.Init();
        fuellen(r);
        r.GetPB()->Insert();
        EXPECT_EQ(r.GetPB()->status(), 0);
        return r.fID;
    }
    static std::pair<int32_t, int32_t> nationUndArt(int32_t id)
    {
        TAnsprechpartner r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(id);
        r.GetPB()->Get(5);
        EXPECT_EQ(r.GetPB()->status(), 0);
        return {r.fNation_ID, r.fKontaktart_ID};
    }
    // Three persons: one of an address without nation or kind, one with its own nation, one
    // without address; the set-up runs; the kind they were given is checked.
    void pruefen(int32_t art)
    {
        const auto nation = [](const char* code) {
            return einfuegen<TBaseNation>([code](TBaseNation& r) {
                r.SCode(QString::fromLatin1(code));
                r.SISO_Code(QString::fromLatin1(code));
            });
        };
        const int32_t at = nation("XA");
        const int32_t ch = nation("XB");
        TBaseNation andere;
        andere.SetKeyID(ch);
        andere.GetPB()->Get(5);
        const int32_t adr = einfuegen<TBaseAdresse>([&](TBaseAdresse& r) { r.fNation_ID = at; });
        const int32_t p1 = einfuegen<TAnsprechpartner>([&](TAnsprechpartner& r) {
            r.fAdresse_ID = adr;
            r.fCode = 1;
        });
        const int32_t p2 = einfuegen<TAnsprechpartner>([&](TAnsprechpartner& r) {
            r.fAdresse_ID = adr;
            r.fCode = 2;
            r.SNation(&andere);
        });
        const int32_t p3 = einfuegen<TAnsprechpartner>([](TAnsprechpartner& r) { r.fCode = 3; });
        ui.services.ExpectMessage(QStringLiteral("Das Anlegen eines Buchungsjahres ist in dieser Version noch nicht verfügbar."), mrOk);
        EXPECT_FALSE(main->MandantInitialisieren());
        EXPECT_FALSE(TransactionActive());
        EXPECT_EQ(nationUndArt(p1), (std::pair<int32_t, int32_t> {at, art}));
        EXPECT_EQ(nationUndArt(p2), (std::pair<int32_t, int32_t> {ch, art})) << "its own nation stays";
        EXPECT_EQ(nationUndArt(p3), (std::pair<int32_t, int32_t> {0, 0})) << "a person without address is left alone";
    }
};

TEST_F(MandantKontakte, WithoutKindsTheyGetTheKindAPMadeForThem)
{
    TBaseKontaktart art;
    art.GetPB()->SetStatusFilter({9});
    art.GetPB()->First();
    ASSERT_NE(art.GetPB()->status(), 0) << "no kinds yet";
    // the kind is made when the set-up runs: its ID is known afterwards
    const int32_t erste = 1;
    pruefen(erste);
    art.GetPB()->First();
    ASSERT_EQ(art.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(art.fID), erste);
    EXPECT_EQ(art.LCode().trimmed(), QStringLiteral("AP"));
    EXPECT_EQ(art.LBezeichnung().trimmed(), QStringLiteral("Ansprechpartner"));
    art.GetPB()->Next();
    EXPECT_NE(art.GetPB()->status(), 0) << "one kind only";
}

TEST_F(MandantKontakte, WithKindsTheyGetTheKindWithID1)
{
    const int32_t ku = einfuegen<TBaseKontaktart>([](TBaseKontaktart& r) {
        r.SCode(QStringLiteral("KU"));
        r.SBezeichnung(QStringLiteral("Kunde"));
    });
    einfuegen<TBaseKontaktart>([](TBaseKontaktart& r) { r.SCode(QStringLiteral("LI")); });
    ASSERT_EQ(ku, 1);
    pruefen(ku);
}

} // namespace
