// User-defined export definitions run as the user runs them: the browse "Export Konfigurationen"
// from the main menu, the file chosen when the definition names none, the run counted and dated;
// the list "Saldenliste" exports the lines of the trial balance being printed, to the cent.

#include "app/accountingreports/DefinitionParameterSeite.h"
#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/accountingreports/AuswertungFilter.h"
#include "app/accountingreports/FExportB.h"
#include "app/accountingreports/FExImParameterD.h"
#include "app/accountingreports/FExportD.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balances/Saldenliste.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/shell/FMainSharedTree.h"
#include "app/shell/ProgProfiles.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/records/Filters.h"
#include "base/values/Values.h"
#include "base/schema/MkExport.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccAttrib.h"
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/FExportFormatD.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "base/utils/Ziputils.h"
#include "tests/Zahlen.h"

#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>
#include "platform/WaitIndicator.h"
#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>

#include <array>
#include <functional>
#include <map>

namespace {

class ExportDefinitionLauf : public TAuswertungFenster<BuchenD> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        belegBuchen(rechnungArt, "R100", tag(2024, 3, 15), 0, {{bank, erloes, "120.50"}});
        belegBuchen(rechnungArt, "R101", tag(2024, 3, 16), 0, {{bank, erloes, "80.01"}});
        belegBuchen(rechnungArt, "R102", tag(2024, 4, 20), 0, {{erloes, bank, "30.25"}});
        hauptfenster();
        // The browse is a child window of the program's main window.
        host = std::make_unique<stammtest::StammMdiHost>();
        Application().SetMainForm(host.get());
        host->show();
        exportVorher = ProgExportOrdner;
        ProgExportOrdner = tmp.file(QStringLiteral("Export/"));
    }
    void TearDown() override
    {
        ProgExportOrdner = exportVorher;
        Application().SetMainForm(nullptr);
        host.reset();
        TAuswertungFenster<BuchenD>::TearDown();
    }

    // A text definition over the trial balance's lines: account, debit, credit and balance,
    // with a head line; its id.
    int32_t saldenDefinition(int32_t code, const QString& datei)
    {
        TExportMgr mgr;
        mgr.colNames = true;
        auto* p = new TObjectListExport(&mgr);
        p->instanceName = QStringLiteral("Salden");
        p->SetListName(QStringLiteral("Saldenliste"));
        for (const auto& [name, pfad] : std::vector<std::pair<const char*, const char*>> {
                 {"Konto", "Salden.Konto.Ktonr"}, {"Soll", "Salden.Soll"}, {"Haben", "Salden.Haben"}, {"Saldo", "Salden.Saldo"}}) {
            TExportField* f = mgr.fields.Add();
            f->name = QString::fromLatin1(name);
            f->expr = QString::fromLatin1(pfad);
        }
        int32_t id = 0;
        gebucht([&] {
            TExport e;
            e.fCode = code;
            e.SBezeichnung(QStringLiteral("Salden zum Steuerberater"));
            e.SDateiname(datei);
            e.SArt_Nr(eaText);
            e.GetPB()->Insert();
            id = int32_t(e.fID);
            FExportD::SpeichereExportMgr(mgr, e);
        });
        return id;
    }
    static std::unique_ptr<TExport> lies(int32_t id)
    {
        auto e = std::make_unique<TExport>();
        e->GetPB()->SetStatusFilter({4});
        e->SetKeyID(id);
        e->GetPB()->Curr();
        EXPECT_EQ(e->GetPB()->status(), 0);
        return e;
    }
    static QStringList zeilen(const QString& datei)
    {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<keine Datei>")};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Alt with the key as the window system delivers it to the window holding w.
    static void altTaste(QWidget* w, int key)
    {
        QWindow* handle = w->window()->windowHandle();
        ASSERT_NE(handle, nullptr);
        qt_handleKeyEvent(handle, QEvent::KeyPress, key, Qt::AltModifier);
        qt_handleKeyEvent(handle, QEvent::KeyRelease, key, Qt::AltModifier);
        QApplication::processEvents();
    }
    // Insert in the definition list opens the window of a new definition; none if it did not open.
    static TfmExportD* neueDefinition(TfmExportB* b)
    {
        fokus(b->lvData);
        QTest::keyClick(b->lvData, Qt::Key_Insert);
        QApplication::processEvents();
        return qobject_cast<TfmExportD*>(b->detailForm());
    }
    // A new definition with its code, name and file typed into its head; none if it did not open.
    static TfmExportD* neueDefinition(TfmExportB* b, const char* code, const char* name, const QString& datei)
    {
        TfmExportD* d = neueDefinition(b);
        if (!d)
            return nullptr;
        tippe(d->edCode, QString::fromLatin1(code));
        tippe(d->edBezeichnung, QString::fromUtf8(name));
        tippe(d->edDateiname, datei);
        return d;
    }
    // The file's lines with each cell trimmed, in sorted order.
    static QStringList zeilenGetrimmt(const QString& datei)
    {
        QStringList z = zeilen(datei);
        for (QString& zeile : z) {
            QStringList zellen = zeile.split(u';');
            for (QString& c : zellen)
                c = c.trimmed();
            zeile = zellen.join(u';');
        }
        z.sort();
        return z;
    }
    TfmExportB* browse()
    {
        waehlen({"&Extras", "&Export", "&Allgemein..."});
        auto* b = host->findChild<TfmExportB*>();
        if (b) {
            QApplication::setActiveWindow(host.get());
            for (int i = 0; i < 50 && !host->isActiveWindow(); ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return b;
    }

    // The stored filter of the definition's list pipeline, changed for every user.
    static void filterAendern(int32_t id, const std::function<void(TValueFilter&)>& aendern)
    {
        std::unique_ptr<TExport> e = lies(id);
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*e);
        aendern(*m->GetPipeline(1)->GetValueFilter());
        FExportD::SpeicherePipelineFilter(*m, *e, 0);
    }
    // The browse with its one definition selected and focused; none when it did not open.
    TfmExportB* browseAufDefinition()
    {
        TfmExportB* b = browse();
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        b->lvData->setFocus();
        return b;
    }

    // Saves the definition window with F12 (typed into its name) and reads back the stored
    // definition of the code; none when it was not stored.
    static std::unique_ptr<TExport> speichernUndLesen(TfmExportD* d, int32_t code)
    {
        fokus(d->edBezeichnung);
        QTest::keyClick(d->edBezeichnung, Qt::Key_F12);
        QApplication::processEvents();
        auto e = std::make_unique<TExport>();
        e->GetPB()->SetStatusFilter({4, 9});
        e->SetKeyCode(false, code);
        e->GetPB()->Curr();
        return e->GetPB()->status() == 0 ? std::move(e) : nullptr;
    }
    static void druecke(QAbstractButton* k)
    {
        ASSERT_TRUE(k->isEnabled()) << k->objectName().toStdString();
        fokus(k);
        QTest::keyClick(k, Qt::Key_Space);
        QApplication::processEvents();
    }
    // A closed selection box stepped to the entry with the arrow keys.
    static void waehle(QComboBox* c, const QString& text)
    {
        const int ziel = c->findText(text);
        ASSERT_GE(ziel, 0) << text.toStdString();
        fokus(c);
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < ziel; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->currentText(), text);
    }
    static void fokus(QWidget* w)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // The edit's text replaced by typing, then left with Tab.
    static void tippe(QWidget* w, const QString& text)
    {
        fokus(w);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
    }

    qktest::TempFolder tmp;
    std::unique_ptr<stammtest::StammMdiHost> host;
    QString exportVorher;
};

// The menu opens the list of definitions; Alt+E runs the selected one. Without a file of its own
// the definition asks for one: a cancel writes nothing and counts nothing; a chosen file gets the
// export (outside a print the run's own trial balance of the current fiscal year, to the cent)
// and the closing message, and the run is counted and dated.
TEST_F(ExportDefinitionLauf, TheBrowseRunsTheSelectedDefinitionIntoTheChosenFileAndCountsIt)
{
    const int32_t id = saldenDefinition(7, QString());
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Export Konfigurationen"));
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    QStringList spalten;
    for (int c = 0; c < 5; ++c)
        spalten << b->lvData->topLevelItem(0)->text(c).trimmed();
    EXPECT_EQ(spalten, (QStringList {QStringLiteral("Spez."), QStringLiteral("7"), QStringLiteral("Salden zum Steuerberater"),
                                     QStringLiteral("Text"), QString()}));
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    b->lvData->setFocus();

    const QString datei = tmp.file(QStringLiteral("salden.txt"));
    ui.services.ExpectFileDialog(datei, false);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_EQ(lies(id)->fAnzahl_Exporte, 0) << "a cancelled run is not counted";

    ui.services.ExpectFileDialog(datei);
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt.\r\n") + datei, mrOk);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList z = zeilen(datei);
    ASSERT_FALSE(z.isEmpty());
    EXPECT_EQ(z[0], QStringLiteral("Konto;Soll;Haben;Saldo"));
    // Each booked account with the year's turnovers; opening + debit - credit = balance.
    const auto betrag = [](const QString& t) { return Currency::FromDouble(QLocale().toDouble(t.trimmed())); };
    std::map<QString, std::array<Currency, 3>> konten;
    for (const QString& l : z.mid(1)) {
        const QStringList f = l.split(u';');
        ASSERT_EQ(f.size(), 4) << l.toStdString();
        konten[f[0].trimmed()] = {betrag(f[1]), betrag(f[2]), betrag(f[3])};
    }
    EXPECT_EQ(konten[QStringLiteral("2800")], (std::array {Currency::FromDouble(200.51), Currency::FromDouble(30.25), Currency::FromDouble(170.26)}));
    EXPECT_EQ(konten[QStringLiteral("4000")], (std::array {Currency::FromDouble(30.25), Currency::FromDouble(200.51), Currency::FromDouble(-170.26)}));
    EXPECT_GT(konten.size(), 2u) << "accounts without turnover too";
    EXPECT_EQ(glbSaldenlisteBerechnung(), nullptr) << "no trial balance stays current after the run";
    const std::unique_ptr<TExport> e = lies(id);
    EXPECT_EQ(e->fAnzahl_Exporte, 1);
    EXPECT_EQ(e->Lzuletzt_exportiert().ToDate(), QDate::currentDate());
}

// Where a run writes: a bare name into the export folder, a relative path below the client's
// base folder, an absolute one as it is; Windows separators of definitions from elsewhere are
// read as folders; a text file gets ".txt". A definition that names no file and gets none
// refuses the run; one with another key is no run at all.
TEST_F(ExportDefinitionLauf, TheDestinationFollowsTheDefinitionsFileName)
{
    const QString basis = FibuInfo->Basisordner();
    struct Fall {
        const char* dateiname;
        QString erwartet;
    } faelle[] = {
        {"salden.txt", QDir::cleanPath(ProgExportOrdner + QStringLiteral("salden.txt"))},
        {"export/salden.csv", QDir::cleanPath(QDir(basis).absoluteFilePath(QStringLiteral("export/salden.csv")))},
        {"export\\jahr\\salden", QDir::cleanPath(QDir(basis).absoluteFilePath(QStringLiteral("export/jahr/salden.txt")))},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.dateiname);
        const int32_t id = saldenDefinition(int32_t(&fall - faelle) + 10, QString::fromLatin1(fall.dateiname));
        std::unique_ptr<TExport> e = lies(id);
        EXPECT_EQ(FExportB::DatenExport(*e, QString()), fall.erwartet);
        EXPECT_TRUE(QFile::exists(fall.erwartet));
        QFile::remove(fall.erwartet);
    }
    const QString absolut = tmp.file(QStringLiteral("anders.csv"));
    std::unique_ptr<TExport> e = lies(saldenDefinition(20, QStringLiteral("salden.txt")));
    EXPECT_EQ(FExportB::DatenExport(*e, absolut), absolut) << "a destination of the caller wins";
    EXPECT_EQ(zeilen(absolut).value(0), QStringLiteral("Konto;Soll;Haben;Saldo"));

    std::unique_ptr<TExport> ohne = lies(saldenDefinition(21, QString()));
    EXPECT_THROW(FExportB::DatenExport(*ohne, QString()), Exception);
    EXPECT_EQ(lies(int32_t(ohne->fID))->fAnzahl_Exporte, 0);
    EXPECT_EQ(FExportB::DatenExport(true, 21, absolut), QString()) << "no standard definition 21";
}

// While the trial balance of the G/L accounts prints, the definition over "Saldenliste" writes
// one line per printed account with the printed amounts, to the cent.
TEST_F(ExportDefinitionLauf, DuringTheTrialBalancePrintTheListExportWritesThePrintedAmounts)
{
    saldenDefinition(8, QString());
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    const QString datei = tmp.file(QStringLiteral("druck.txt"));
    QStringList gedruckt;
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
    ListenDruck::SetVorschauHook([&](TReportEngine& e, const QString&, QWidget*) {
        TMemoryDevice mem;
        if (!e.Print(mem).ok)
            return false;
        for (const auto& p : mem.pages)
            for (const auto& c : p.commands)
                gedruckt << c.text;
        FExportB::DatenExport(false, 8, datei);
        return true;
    });
    buchenDTaste(f, Qt::Key_F12);
    fenster(43);
    const QStringList z = zeilen(datei);
    ASSERT_GE(z.size(), 3) << z.join(u'\n').toStdString();
    EXPECT_EQ(z[0], QStringLiteral("Konto;Soll;Haben;Saldo"));
    const auto exportiert = [](const QString& t) { return Currency::FromDouble(QLocale().toDouble(t.trimmed())); };
    // The print writes amounts in the program's own format: 1.234,56.
    const auto gedrucktWert = [](QString t) { return Currency::FromDouble(t.remove(u'.').replace(u',', u'.').toDouble()); };
    struct Erwartet {
        const char* konto;
        Currency soll, haben, saldo;
    };
    const Erwartet erwartet[] = {{"2800", Currency::FromDouble(200.51), Currency::FromDouble(30.25), Currency::FromDouble(170.26)},
                                 {"4000", Currency::FromDouble(30.25), Currency::FromDouble(200.51), Currency::FromDouble(-170.26)}};
    for (const Erwartet& w : erwartet) {
        SCOPED_TRACE(w.konto);
        QStringList felder;
        for (const QString& l : z)
            if (l.section(u';', 0, 0).trimmed() == QString::fromLatin1(w.konto))
                felder = l.split(u';');
        ASSERT_EQ(felder.size(), 4) << z.join(u'\n').toStdString();
        EXPECT_EQ(exportiert(felder[1]), w.soll);
        EXPECT_EQ(exportiert(felder[2]), w.haben);
        EXPECT_EQ(exportiert(felder[3]), w.saldo);
        // The printed line of the account: number, name, opening, debit, credit, balance.
        const int i = int(gedruckt.indexOf(QString::fromLatin1(w.konto)));
        ASSERT_GE(i, 0) << gedruckt.join(u'|').toStdString();
        ASSERT_LT(i + 5, int(gedruckt.size()));
        EXPECT_EQ(gedrucktWert(gedruckt[i + 3]), exportiert(felder[1])) << gedruckt.join(u'|').toStdString();
        EXPECT_EQ(gedrucktWert(gedruckt[i + 4]), exportiert(felder[2]));
        EXPECT_EQ(gedrucktWert(gedruckt[i + 5]), exportiert(felder[3]));
    }
    EXPECT_EQ(z.size(), 3) << "one line per printed account: " << z.join(u'\n').toStdString();
}

// "Std. aktualisieren" reads the delivered definitions of the standard folder: on the first run
// the files of older versions go into "bak" unread; a standard definition takes its texts from
// the file on each refresh but keeps the file name the user gave it; an empty folder's first
// refresh changes nothing but "bak".
TEST_F(ExportDefinitionLauf, TheStandardRefreshReadsTheDeliveredDefinitionsAndKeepsTheUsersFileName)
{
    qktest::TempFolder std;
    const QString vorher = ProgImportOrdnerSTD;
    ProgImportOrdnerSTD = std.path() + u'/';
    const auto zurueck = qScopeGuard([vorher] { ProgImportOrdnerSTD = vorher; });
    const QDir zex(std.file(QStringLiteral("FBStdZEX")));
    ASSERT_TRUE(QDir().mkpath(zex.path()));
    // Two delivered files written from a definition of another installation: one of this
    // version and one under a name of an older version.
    {
        std::unique_ptr<TExport> quelle = lies(saldenDefinition(30, QStringLiteral("salden.txt")));
        for (const char* name : {"Salden zum Steuerberater.zex", "SALDEN~3.ZEX"}) {
            QFile f(zex.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ZEX::SaveAnyExportToStream(f, *quelle);
        }
        gebucht([&] { quelle->GetPB()->Remove(); });
    }
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    EXPECT_FALSE(b->nbExportieren->isEnabled()) << "nothing to run";
    b->nbStdAktualisieren->click();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(zex.filePath(QStringLiteral("bak/SALDEN~3.ZEX"))));
    EXPECT_FALSE(QFile::exists(zex.filePath(QStringLiteral("SALDEN~3.ZEX"))));
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(b->lvData->topLevelItem(0)->text(0).trimmed(), QStringLiteral("Std."));
    EXPECT_EQ(b->lvData->topLevelItem(0)->text(4).trimmed(), QStringLiteral("salden.txt"));

    TExport d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyCode(true, 30);
    d.GetPB()->Curr();
    ASSERT_EQ(d.GetPB()->status(), 0);
    // The delivered definition runs: its data source is the trial balance.
    EXPECT_EQ(zeilen(FExportB::DatenExport(d, QString())).value(0), QStringLiteral("Konto;Soll;Haben;Saldo"));
    gebucht([&] {
        d.SDateiname(QStringLiteral("eigene.txt"));
        d.SBezeichnung(QStringLiteral("umbenannt"));
        d.GetPB()->Update();
    });
    b->nbStdAktualisieren->click();
    QApplication::processEvents();
    d.GetPB()->Curr();
    EXPECT_EQ(d.LDateiname().trimmed(), QStringLiteral("eigene.txt")) << "the user's file name stays";
    EXPECT_EQ(d.LBezeichnung().trimmed(), QStringLiteral("Salden zum Steuerberater")) << "the texts come from the file";
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1) << "updated in place by its code";
}

// A data source with a filter condition is asked for in the user's run: a cancel writes and
// counts nothing; OK runs the export with the filter as the dialog left it, kept for the user.
TEST_F(ExportDefinitionLauf, TheUsersRunAsksForTheDataSourcesFiltersFirst)
{
    const int32_t id = saldenDefinition(9, QStringLiteral("gefiltert.txt"));
    filterAendern(id, [](TValueFilter& f) { f.Expression = QStringLiteral("=KontoSaldoDaten.Saldo > 0"); });
    TfmExportB* b = browseAufDefinition();
    ASSERT_NE(b, nullptr);
    const QString datei = QDir::cleanPath(ProgExportOrdner + QStringLiteral("gefiltert.txt"));
    ui.services.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [](TFormBase* d) { d->SetModalResult(mrCancel); });
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0) << "the filter is asked for";
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_EQ(lies(id)->fAnzahl_Exporte, 0);

    // Back in the list, as after the dialog.
    QApplication::setActiveWindow(host.get());
    b->lvData->setFocus();
    QApplication::processEvents();
    ui.services.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [](TFormBase* d) { d->SetModalResult(mrOk); });
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt.\r\n") + datei, mrOk);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The head line and the run's own trial balance, narrowed to the accounts with a positive
    // balance.
    const QStringList z = zeilen(datei);
    EXPECT_EQ(z.value(0), QStringLiteral("Konto;Soll;Haben;Saldo"));
    EXPECT_TRUE(z.contains(qktest::Zahl("2800;200.51;30.25;170.26"))) << z.join(u'\n').toStdString();
    EXPECT_EQ(z.size(), 2) << "the revenue account's balance is negative: " << z.join(u'\n').toStdString();
    EXPECT_EQ(lies(id)->fAnzahl_Exporte, 1);
    std::unique_ptr<TExport> e = lies(id);
    std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*e);
    FExportD::LadePipelineFilter(*m, *e, Auswertung::FilterBenutzer());
    EXPECT_EQ(m->GetPipeline(1)->GetValueFilter()->Expression, QStringLiteral("=KontoSaldoDaten.Saldo > 0")) << "kept for the user";
}

// The user's stored filter narrows the trial balance's export as it narrows the printed list: a
// range of account numbers exports only those accounts, and their totals to the cent.
TEST_F(ExportDefinitionLauf, TheUsersFilterOnAnAccountRangeNarrowsTheTrialBalancesExport)
{
    filterAendern(saldenDefinition(9, QStringLiteral("bereich.txt")), [](TValueFilter& f) {
        f.AddRange(QStringLiteral("Konto.Ktonr"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("2000")).release(),
                   TValueString::StaticClass()->CreateFromStr(QStringLiteral("2999")).release(), true);
    });
    TfmExportB* b = browseAufDefinition();
    ASSERT_NE(b, nullptr);
    const QString datei = QDir::cleanPath(ProgExportOrdner + QStringLiteral("bereich.txt"));
    ui.services.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [](TFormBase* d) { d->SetModalResult(mrOk); });
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt.\r\n") + datei, mrOk);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList z = zeilen(datei);
    ASSERT_GE(z.size(), 2) << z.join(u'\n').toStdString();
    EXPECT_EQ(z[0], QStringLiteral("Konto;Soll;Haben;Saldo"));
    const auto betrag = [](const QString& t) { return Currency::FromDouble(QLocale().toDouble(t.trimmed())); };
    Currency soll, haben;
    for (const QString& l : z.mid(1)) {
        const QStringList f = l.split(u';');
        ASSERT_EQ(f.size(), 4) << l.toStdString();
        const QString konto = f[0].trimmed();
        EXPECT_TRUE(konto >= QStringLiteral("2000") && konto <= QStringLiteral("2999")) << l.toStdString();
        soll += betrag(f[1]);
        haben += betrag(f[2]);
    }
    EXPECT_TRUE(z.contains(qktest::Zahl("2800;200.51;30.25;170.26"))) << z.join(u'\n').toStdString();
    EXPECT_EQ(soll, Currency::FromDouble(200.51));
    EXPECT_EQ(haben, Currency::FromDouble(30.25));
}

// A definition with parameters asks for them in the user's run, one labelled row each: Escape
// writes and counts nothing; the values typed and saved with F12 go into the export, while the
// definition keeps its own values for the next run.
TEST_F(ExportDefinitionLauf, TheUsersRunAsksForTheParametersAndExportsTheTypedValues)
{
    int32_t id = 0;
    {
        TExportMgr mgr;
        auto* p = new TMkExport(&mgr);
        p->instanceName = QStringLiteral("Konto");
        // As the definition's window chooses it: a table of the client's dictionary.
        p->SetDictName(QStringLiteral("Mandant"));
        p->SetInstClassName(QStringLiteral("TBaseSachkonto"));
        p->indexNo = 1;
        for (const auto& [name, ausdruck] : std::vector<std::pair<const char*, const char*>> {
                 {"Konto", "Konto.Ktonr"}, {"Jahr", "=Exportparameter('Jahr')"}, {"Kanzlei", "=Exportparameter(2)"}}) {
            TExportField* f = mgr.fields.Add();
            f->name = QString::fromLatin1(name);
            f->expr = QString::fromLatin1(ausdruck);
        }
        mgr.paramNames = QStringList {QStringLiteral("Jahr"), QStringLiteral("Kanzlei")};
        mgr.paramValues = QStringList {QStringLiteral("2023"), QStringLiteral("Nord")};
        gebucht([&] {
            TExport e;
            e.fCode = 12;
            e.SBezeichnung(QStringLiteral("Konten mit Jahr"));
            e.SDateiname(QStringLiteral("konten.txt"));
            e.SArt_Nr(eaText);
            e.GetPB()->Insert();
            id = int32_t(e.fID);
            FExportD::SpeichereExportMgr(mgr, e);
        });
    }
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    b->lvData->setFocus();
    const QString datei = QDir::cleanPath(ProgExportOrdner + QStringLiteral("konten.txt"));
    QStringList beschriftungen;
    QList<int> oben;
    ui.services.ExpectModal(QStringLiteral("fmExImParameterD"), [&](TFormBase* d) {
        QApplication::setActiveWindow(d);
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Importparameter")));
        auto* p = static_cast<TfmExImParameterD*>(d);
        for (QLabel* l : p->sxFelder->widget()->findChildren<QLabel*>())
            beschriftungen << l->text();
        for (TOverEdit* e : p->fCtrlList)
            oben << e->y();
        buchenDTaste(d, Qt::Key_Escape);
    });
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0) << "the parameters are asked for";
    EXPECT_EQ(beschriftungen, (QStringList {QStringLiteral("Jahr:"), QStringLiteral("Kanzlei:")}));
    EXPECT_EQ(oben, (QList<int> {12, 35})) << "one row each, 23 pixels apart";
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_EQ(lies(id)->fAnzahl_Exporte, 0) << "a cancelled run is not counted";

    QApplication::setActiveWindow(host.get());
    b->lvData->setFocus();
    QApplication::processEvents();
    ui.services.ExpectModal(QStringLiteral("fmExImParameterD"), [&](TFormBase* d) {
        QApplication::setActiveWindow(d);
        auto* p = static_cast<TfmExImParameterD*>(d);
        ASSERT_EQ(p->fCtrlList.size(), 2u);
        EXPECT_EQ(p->fCtrlList[0]->text(), QStringLiteral("2023"));
        EXPECT_EQ(QApplication::focusWidget(), p->fCtrlList[0]) << "the first value takes the keys";
        p->fCtrlList[0]->selectAll();
        for (const char c : {'2', '0', '2', '4'})
            buchenDTaste(d, Qt::Key_0 + (c - '0'), QString(QChar::fromLatin1(c)));
        buchenDTaste(d, Qt::Key_F12);
    });
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt.\r\n") + datei, mrOk);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList z = zeilen(datei);
    ASSERT_FALSE(z.isEmpty());
    for (const QString& zeile : z)
        EXPECT_TRUE(zeile.endsWith(QStringLiteral(";2024;Nord"))) << zeile.toStdString();
    EXPECT_EQ(lies(id)->fAnzahl_Exporte, 1);
    std::unique_ptr<TExport> e = lies(id);
    EXPECT_EQ(FExportD::LadeExportMgr(*e)->paramValues, (QStringList {QStringLiteral("2023"), QStringLiteral("Nord")}))
        << "the typed values count for the run only";
}

// The definition's window from the list: Insert makes one with its text layout and a parameter,
// Enter changes it, Shift+Insert copies it with its stream as the user's own, Del removes the copy
// and its stream. Every step is typed into the real window and saved with F12.
TEST_F(ExportDefinitionLauf, TheDefinitionsWindowMakesChangesCopiesAndDeletesDefinitions)
{
    const auto taste = [&](QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        fokus(w);
        QTest::keyClick(w, Qt::Key(key), mods);
        QApplication::processEvents();
    };
    const auto ok = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QApplication::processEvents();
    };
    const auto gespeichert = [](int32_t code) {
        auto e = std::make_unique<TExport>();
        e->GetPB()->SetStatusFilter({4, 9});
        e->SetKeyCode(false, code);
        e->GetPB()->Curr();
        return e->GetPB()->status() == 0 ? std::move(e) : nullptr;
    };
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->miNeu->isVisible()) << "the record commands are offered";

    taste(b->lvData, Qt::Key_Insert);
    auto* d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Export Konfiguration")));
    tippe(d->edCode, QStringLiteral("5"));
    tippe(d->edBezeichnung, QStringLiteral("Kunden"));
    tippe(d->edDateiname, QStringLiteral("kunden.txt"));
    EXPECT_EQ(d->edDateiname->toolTip(), QDir::cleanPath(ProgExportOrdner + QStringLiteral("kunden.txt")));
    d->pcSeiten->setCurrentWidget(d->tsFelder);
    tippe(d->cbTrennzeichen, QStringLiteral("Komma"));
    taste(d->cbFeldueberschriften, Qt::Key_Space);
    d->pcSeiten->setCurrentWidget(d->tsParameter);
    taste(d->fParameter->nbParamHinzufuegen, Qt::Key_Space);
    ASSERT_EQ(d->fParameter->lvParameter->topLevelItemCount(), 1);
    EXPECT_EQ(d->fParameter->edParamName->text(), QStringLiteral("Unbenannt 1"));
    tippe(d->fParameter->edParamName, QStringLiteral("Jahr"));
    tippe(d->fParameter->edParamWert, QStringLiteral("2024"));
    ok();
    std::unique_ptr<TExport> neu = gespeichert(5);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->LBezeichnung().trimmed(), QStringLiteral("Kunden"));
    EXPECT_EQ(neu->LDateiname().trimmed(), QStringLiteral("kunden.txt"));
    EXPECT_EQ(neu->LArt_Nr(), eaText);
    {
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*neu);
        EXPECT_EQ(m->seperator, QChar(u','));
        EXPECT_TRUE(m->colNames);
        EXPECT_EQ(m->paramNames, QStringList {QStringLiteral("Jahr")});
        EXPECT_EQ(m->paramValues, QStringList {QStringLiteral("2024")});
    }
    EXPECT_FALSE(TransactionActive());
    if (d = qobject_cast<TfmExportD*>(b->detailForm()); d)
        d->close();
    QApplication::processEvents();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);

    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    taste(b->lvData, Qt::Key_Return);
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cbTrennzeichen->currentText(), QStringLiteral("Komma"));
    EXPECT_TRUE(d->cbFeldueberschriften->isChecked());
    EXPECT_FALSE(d->cbArt->isEnabled()) << "a stored definition keeps its kind";
    ASSERT_EQ(d->fParameter->lvParameter->topLevelItemCount(), 1);
    EXPECT_EQ(d->fParameter->lvParameter->topLevelItem(0)->text(1), QStringLiteral("2024"));
    tippe(d->edBezeichnung, QStringLiteral("Kunden neu"));
    d->pcSeiten->setCurrentWidget(d->tsParameter);
    tippe(d->fParameter->edParamWert, QStringLiteral("2025"));
    ok();
    neu = gespeichert(5);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->LBezeichnung().trimmed(), QStringLiteral("Kunden neu"));
    EXPECT_EQ(FExportD::LadeExportMgr(*neu)->paramValues, QStringList {QStringLiteral("2025")});
    if (d = qobject_cast<TfmExportD*>(b->detailForm()); d)
        d->close();
    QApplication::processEvents();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(b->lvData->topLevelItem(0)->text(2).trimmed(), QStringLiteral("Kunden neu")) << "the list shows the change";

    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    tippe(d->edCode, QStringLiteral("6"));
    tippe(d->edBezeichnung, QStringLiteral("Kunden Kopie"));
    ok();
    std::unique_ptr<TExport> kopie = gespeichert(6);
    ASSERT_NE(kopie, nullptr);
    EXPECT_NE(kopie->fID, neu->fID);
    EXPECT_FALSE(kopie->fStandard);
    {
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*kopie);
        EXPECT_EQ(m->seperator, QChar(u',')) << "the copy starts from the model's stream";
        EXPECT_EQ(m->paramNames, QStringList {QStringLiteral("Jahr")});
    }
    ASSERT_NE(gespeichert(5), nullptr) << "the model stays";
    if (d = qobject_cast<TfmExportD*>(b->detailForm()); d)
        d->close();
    QApplication::processEvents();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);

    const int32_t kopieID = int32_t(kopie->fID);
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->text(1).trimmed() == QStringLiteral("6"))
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    ui.services.ExpectMessage(QStringLiteral("Kunden Kopie"), mrYes);
    taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gespeichert(6), nullptr);
    ASSERT_NE(gespeichert(5), nullptr);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
    TExport weg;
    weg.fID = kopieID;
    EXPECT_TRUE(FExportD::LadeDefinitionsstrom(weg).isEmpty()) << "its stream goes with it";
}

// A delivered definition is protected outside the internal administrator mode: code, name, kind
// and the text layout stay as delivered, the run count may be corrected, and a copy of it is the
// user's own. A field whose expression does not parse stops the save on the page "Felder" with
// the field selected, and nothing is stored.
TEST_F(ExportDefinitionLauf, AStandardDefinitionIsProtectedAndABadExpressionStopsTheSave)
{
    const int32_t id = saldenDefinition(40, QStringLiteral("salden.txt"));
    gebucht([&] {
        std::unique_ptr<TExport> e = lies(id);
        e->fStandard = true;
        e->GetPB()->Update();
    });
    // A definition from elsewhere whose second field does not parse.
    int32_t kaputt = 0;
    {
        TExportMgr mgr;
        auto* p = new TObjectListExport(&mgr);
        p->instanceName = QStringLiteral("Salden");
        p->SetListName(QStringLiteral("Saldenliste"));
        for (const char* ausdruck : {"Salden.Soll", "Salden.GibtEsNicht"}) {
            TExportField* f = mgr.fields.Add();
            f->name = QString::fromLatin1(ausdruck).left(4);
            f->expr = QString::fromLatin1(ausdruck);
        }
        gebucht([&] {
            TExport e;
            e.fCode = 41;
            e.SBezeichnung(QStringLiteral("Defekt"));
            e.SArt_Nr(eaText);
            e.GetPB()->Insert();
            kaputt = int32_t(e.fID);
            FExportD::SpeichereExportMgr(mgr, e);
        });
    }
    ASSERT_FALSE(InternerAdmin);
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 2);
    const auto waehle = [b](const char* code) {
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->text(1).trimmed() == QLatin1String(code))
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
        b->lvData->setFocus();
    };
    waehle("40");
    QApplication::setActiveWindow(b->window());
    QTest::keyClick(b->lvData, Qt::Key_Return);
    QApplication::processEvents();
    auto* d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->dirtyData()) << "nothing typed yet";
    EXPECT_TRUE(d->cbStandard->isChecked());
    EXPECT_FALSE(d->cbStandard->isEnabled());
    EXPECT_FALSE(d->edCode->isEnabled());
    EXPECT_FALSE(d->edBezeichnung->isEnabled());
    EXPECT_FALSE(d->cbArt->isEnabled());
    EXPECT_FALSE(d->tsFelder->isEnabled());
    EXPECT_TRUE(d->edAnzahl->isEnabled()) << "the run count stays open";
    ASSERT_EQ(d->lvFelder->topLevelItemCount(), 4);
    EXPECT_EQ(d->lvFelder->topLevelItem(1)->text(1), QStringLiteral("Salden.Soll"));
    EXPECT_FALSE(d->dirtyData()) << "nothing typed yet";
    d->close();
    // The closed window goes as the event loop would delete it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    waehle("40");
    QApplication::setActiveWindow(b->window());
    QTest::keyClick(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::processEvents();
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbStandard->isChecked()) << "a copy is the user's own";
    EXPECT_TRUE(d->edBezeichnung->isEnabled());
    EXPECT_TRUE(d->tsFelder->isEnabled());
    d->close();
    // The closed window goes as the event loop would delete it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    waehle("41");
    QApplication::setActiveWindow(b->window());
    QTest::keyClick(b->lvData, Qt::Key_Return);
    QApplication::processEvents();
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Mgr()->fields.Count(), 2);
    EXPECT_THROW(d->Mgr()->fields.Items(1)->Parse(), Exception);
    d->pcSeiten->setCurrentWidget(d->tsParameter);
    QApplication::setActiveWindow(d->window());
    d->edBezeichnung->setFocus();
    QTest::keyClick(d->edBezeichnung, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d->edBezeichnung, QStringLiteral("Umbenannt"));
    ui.services.ExpectMessage(QStringLiteral("GibtEsNicht"), mrOk);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "the parser's error is shown";
    ASSERT_EQ(b->detailForm(), d) << "the window stays open";
    EXPECT_EQ(d->pcSeiten->currentWidget(), d->tsFelder);
    ASSERT_NE(d->lvFelder->currentItem(), nullptr);
    EXPECT_EQ(d->lvFelder->indexOfTopLevelItem(d->lvFelder->currentItem()), 1);
    EXPECT_EQ(lies(kaputt)->LBezeichnung().trimmed(), QStringLiteral("Defekt")) << "nothing stored";
    EXPECT_FALSE(TransactionActive());
    // Closing asks about the typed change; "Nein" leaves the definition as it was.
    ui.services.ExpectMessage(QStringLiteral("Änderung  speichern?"), mrNo);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(lies(kaputt)->LBezeichnung().trimmed(), QStringLiteral("Defekt"));
}

// The definition's window writes it as a ZEX file after saving what was typed (here the
// encoding), under the name the definition proposes; the file reads back into another
// definition with that encoding and the general filter. "Filter der Benutzer zurücksetzen"
// asks first; "Nein" keeps every filter, "Ja" takes the users' own and keeps the general one.
// "Aus Datei laden..." fills a new definition from the file; a stored one of another kind
// refuses it.
TEST_F(ExportDefinitionLauf, TheDefinitionsWindowSavesAndLoadsZEXFilesAndResetsTheUsersFilters)
{
    struct Vorschlag {
        const char* bezeichnung;
        const char* datei;
    } const vorschlaege[] = {
        {"Salden zum Steuerberater", "Salden zum Steuerberater.zex"},
        {" a/b\\c:d*e?f\"g<h>i|j ", "abcdefghij.zex"},
        {"", ".zex"},
    };
    for (const Vorschlag& v : vorschlaege)
        EXPECT_EQ(TfmExportD::ZEXDateiVorschlag(QString::fromUtf8(v.bezeichnung)), QString::fromUtf8(v.datei));

    const int32_t id = saldenDefinition(12, QStringLiteral("salden.txt"));
    const auto filterVon = [&](int32_t benutzer) {
        std::unique_ptr<TExport> e = lies(id);
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*e);
        FExportD::LadePipelineFilter(*m, *e, benutzer);
        return m->GetPipeline(1)->GetValueFilter()->Expression;
    };
    {
        std::unique_ptr<TExport> e = lies(id);
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*e);
        m->GetPipeline(1)->GetValueFilter()->Expression = QStringLiteral("Saldo > 0");
        FExportD::SpeicherePipelineFilter(*m, *e, 0);
        m->GetPipeline(1)->GetValueFilter()->Clear();
        m->GetPipeline(1)->GetValueFilter()->Expression = QStringLiteral("Saldo > 100");
        FExportD::SpeicherePipelineFilter(*m, *e, 7);
    }
    ASSERT_EQ(filterVon(7), QStringLiteral("Saldo > 100"));

    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    b->lvData->setFocus();
    QApplication::setActiveWindow(b->window());
    QTest::keyClick(b->lvData, Qt::Key_Return);
    QApplication::processEvents();
    auto* d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cbCodierung->count(), 9);
    EXPECT_EQ(d->cbCodierung->currentData().toInt(), int(encANSI));
    EXPECT_TRUE(d->cbCodierung->isEnabled());
    fokus(d->cbCodierung);
    QTest::keyClick(d->cbCodierung, Qt::Key_End);
    ASSERT_EQ(d->cbCodierung->currentData().toInt(), int(encUTF8_NOBOM));

    const QString datei = tmp.file(QStringLiteral("salden.zex"));
    ui.services.ClearLog();
    ui.services.ExpectFileDialog(datei);
    fokus(d->nbInDateiSpeichern);
    QTest::keyClick(d->nbInDateiSpeichern, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Export Konfiguration speichern")));
    EXPECT_EQ(FExportD::LadeExportMgr(*lies(id))->GetEncoding(), encUTF8_NOBOM) << "the typed change is saved first";
    EXPECT_FALSE(d->dirtyData());
    EXPECT_FALSE(TransactionActive());
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.peek(16), QByteArray("ZEX version 0002"));
        int32_t neu = 0;
        gebucht([&] {
            TExport e;
            e.fCode = 13;
            e.SBezeichnung(QStringLiteral("Eingelesen"));
            e.SArt_Nr(eaText);
            e.GetPB()->Insert();
            neu = int32_t(e.fID);
        });
        std::unique_ptr<TExport> e = lies(neu);
        gebucht([&] {
            ZEX::LoadHeader(*e, f);
            EXPECT_EQ(e->fCode, 12);
            EXPECT_EQ(e->LBezeichnung().trimmed(), QStringLiteral("Salden zum Steuerberater"));
            // The file goes into the definition 13 beside its original.
            e->fCode = 13;
            ZEX::LoadBody(*e, f);
            e->GetPB()->Update();
        });
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*e);
        EXPECT_EQ(m->GetEncoding(), encUTF8_NOBOM);
        FExportD::LadePipelineFilter(*m, *e, 0);
        EXPECT_EQ(m->GetPipeline(1)->GetValueFilter()->Expression, QStringLiteral("Saldo > 0"));
    }

    // The target file's chooser: below the client's base folder the name stays relative, so a
    // run finds the same file; elsewhere it is kept with its full path; a name gets ".txt".
    const QString basis = FibuInfo->Basisordner();
    struct Ziel {
        QString gewaehlt, gespeichert;
    } const ziele[] = {
        {QDir(basis).absoluteFilePath(QStringLiteral("export/jahr")), QStringLiteral("export/jahr.txt")},
        {tmp.file(QStringLiteral("ausserhalb.csv")), tmp.file(QStringLiteral("ausserhalb.csv"))},
    };
    for (const Ziel& z : ziele) {
        SCOPED_TRACE(z.gewaehlt.toStdString());
        ui.services.ClearLog();
        ui.services.ExpectFileDialog(z.gewaehlt);
        fokus(d->nbDateiname);
        QTest::keyClick(d->nbDateiname, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Exportdatei")));
        EXPECT_EQ(d->edDateiname->text(), z.gespeichert);
        EXPECT_TRUE(d->dirtyData());
    }
    ui.services.ExpectFileDialog(QString(), false);
    QTest::keyClick(d->nbDateiname, Qt::Key_Space);
    EXPECT_EQ(d->edDateiname->text(), ziele[1].gespeichert) << "a cancel keeps the name";
    fokus(d->edDateiname);
    QTest::keyClick(d->edDateiname, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d->edDateiname, QStringLiteral("salden.txt"));
    QTest::keyClick(d->edDateiname, Qt::Key_Tab);

    ui.services.ExpectMessage(QStringLiteral("Filter wirklich zurücksetzen?"), mrNo);
    fokus(d->nbFilterZuruecksetzen);
    QTest::keyClick(d->nbFilterZuruecksetzen, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(filterVon(7), QStringLiteral("Saldo > 100")) << "\"Nein\" keeps the user's filter";
    ui.services.ExpectMessage(QStringLiteral("Filter wirklich zurücksetzen?"), mrYes);
    QTest::keyClick(d->nbFilterZuruecksetzen, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(filterVon(7), QStringLiteral("Saldo > 0")) << "the user's own filter is gone, the general one applies";
    EXPECT_EQ(filterVon(0), QStringLiteral("Saldo > 0"));
    EXPECT_FALSE(TransactionActive());
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    // A new definition loads the file: the code typed stays, name, file name and kind come from
    // the file, and the definition is stored with the file's layout and general filter.
    QApplication::setActiveWindow(b->window());
    b->lvData->setFocus();
    QTest::keyClick(b->lvData, Qt::Key_Insert);
    QApplication::processEvents();
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    fokus(d->edCode);
    QTest::keyClicks(d->edCode, QStringLiteral("20"));
    QTest::keyClick(d->edCode, Qt::Key_Tab);
    ui.services.ClearLog();
    ui.services.ExpectFileDialog(datei);
    fokus(d->nbAusDateiLaden);
    QTest::keyClick(d->nbAusDateiLaden, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Export Konfiguration öffnen")));
    EXPECT_FALSE(TransactionActive());
    auto geladen = std::make_unique<TExport>();
    geladen->GetPB()->SetStatusFilter({4, 9});
    geladen->SetKeyCode(false, 20);
    geladen->GetPB()->Curr();
    ASSERT_EQ(geladen->GetPB()->status(), 0) << "the new definition is stored";
    EXPECT_EQ(geladen->LBezeichnung().trimmed(), QStringLiteral("Salden zum Steuerberater"));
    EXPECT_EQ(geladen->LDateiname().trimmed(), QStringLiteral("salden.txt"));
    EXPECT_EQ(geladen->LArt_Nr(), eaText);
    {
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*geladen);
        EXPECT_EQ(m->GetEncoding(), encUTF8_NOBOM);
        EXPECT_EQ(m->fields.Count(), 4);
        FExportD::LadePipelineFilter(*m, *geladen, 0);
        EXPECT_EQ(m->GetPipeline(1)->GetValueFilter()->Expression, QStringLiteral("Saldo > 0"));
    }
    EXPECT_EQ(d->lvFelder->topLevelItemCount(), 4) << "the window shows what was loaded";
    EXPECT_EQ(d->cbCodierung->currentData().toInt(), int(encUTF8_NOBOM));
    EXPECT_FALSE(d->dirtyData());
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    // A stored compact definition refuses the text definition's file and keeps its stream.
    const int32_t kompakt = qktest::MandantTestDb::Insert<TExport>([](TExport& e) {
                                e.fCode = 30;
                                e.SBezeichnung(QStringLiteral("Tabellen"));
                                e.SArt_Nr(eaKompakt);
                            })->fID;
    gebucht([&] {
        TExCompMgr m;
        m.AddTable(TBaseMengeneinheit::StaticClass());
        FExportD::SpeichereExCompMgr(m, *lies(kompakt));
    });
    const QByteArray kompaktStrom = FExportD::LadeDefinitionsstrom(*lies(kompakt));
    ASSERT_TRUE(kompaktStrom.contains("TBaseMengeneinheit"));
    b->RefreshDataFirst();
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->text(1).trimmed() == QStringLiteral("30"))
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    QApplication::setActiveWindow(b->window());
    b->lvData->setFocus();
    QTest::keyClick(b->lvData, Qt::Key_Return);
    QApplication::processEvents();
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->cbArt->currentIndex(), int(eaKompakt));
    ui.services.ExpectFileDialog(datei);
    ui.services.ExpectMessage(QStringLiteral("Die Datei enthält eine Konfiguration der Art \"Text\", diese hat die Art \"Kompakt\"."), mrOk);
    fokus(d->nbAusDateiLaden);
    QTest::keyClick(d->nbAusDateiLaden, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    std::unique_ptr<TExport> k = lies(kompakt);
    EXPECT_EQ(k->LBezeichnung().trimmed(), QStringLiteral("Tabellen"));
    EXPECT_EQ(FExportD::LadeDefinitionsstrom(*k), kompaktStrom);
    EXPECT_FALSE(TransactionActive());
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace

// The browse's pop-up puts the selected definition among the favourites; the favourite's
// action runs it as the user's run, and the pop-up then offers to take it out again.
// A definition built in its window as a user builds it: on "Datenquelle" a table of the client
// (named after its table when chosen, sorted only by a unique index), a detail below it added
// and removed, the filter dialog once the table is complete; on "Felder" fields added, edited,
// moved, named by the formula editor, formatted in the format dialog and removed; on "Parameter" a parameter moved. A data source whose name is no
// identifier, or one two sources share, stops the save on its page;
// saved, the run writes what was built; "Alle Felder" appends one field per property.
TEST_F(ExportDefinitionLauf, TheDataSourceAndFieldPagesBuildADefinitionTheRunWrites)
{
    const auto knoten = [](TfmExportD* d) {
        QStringList t;
        for (QTreeWidgetItemIterator it(d->tvDatenquellen); *it; ++it)
            t << QString((*it)->parent() ? ((*it)->parent()->parent() ? "    " : "  ") : "") + (*it)->text(0);
        return t;
    };
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    const QString datei = tmp.file(QStringLiteral("konten.txt"));
    auto* d = neueDefinition(b, "8", "Konten mit Belegen", datei);
    ASSERT_NE(d, nullptr);
    d->pcSeiten->setCurrentWidget(d->tsDatenquelle);
    EXPECT_EQ(knoten(d), QStringList {QStringLiteral("Datenquellen")});
    EXPECT_TRUE(d->nbDQEx->isEnabled()) << "an object list may start the definition";
    EXPECT_FALSE(d->nbDQEntfernen->isEnabled());
    EXPECT_FALSE(d->nbFeldHinzufuegen->isEnabled()) << "no data source, no field";

    druecke(d->nbDQHinzufuegen);
    EXPECT_EQ(knoten(d), (QStringList {QStringLiteral("Datenquellen"), QStringLiteral("  Unbenannt1")}));
    EXPECT_EQ(d->pcDQArt->currentWidget(), d->tsDQTabelle);
    EXPECT_EQ(d->cbDatenbank->currentText(), dbMandant->fName) << "the client's database";
    EXPECT_FALSE(d->nbDQFilter->isEnabled()) << "no table yet";
    waehle(d->cbHaupttabelle, QStringLiteral("TBaseKonto"));
    const QString kontoTabelle = TBaseKonto::StaticClass()->GetTableName();
    EXPECT_EQ(d->tvDatenquellen->currentItem()->text(0), kontoTabelle) << "named after its table";
    EXPECT_EQ(d->edDQBezeichnung->text(), kontoTabelle);
    // No index 99, and an index that is not unique, sort nothing; a unique one is taken.
    TTable* tabelle = TBaseKonto::StaticClass()->GetTable();
    ASSERT_NE(tabelle, nullptr);
    int eindeutig = 0, mehrfach = 0;
    for (int i = 0; i < tabelle->GetIndexCount(); ++i) {
        TIndex* x = tabelle->GetIndex(i);
        if (x->fNo > 0 && x->GetUnique() && !eindeutig)
            eindeutig = x->fNo;
        if (x->fNo > 0 && !x->GetUnique() && !mehrfach)
            mehrfach = x->fNo;
    }
    ASSERT_GT(eindeutig, 0);
    for (int nr : {99, mehrfach}) {
        if (nr == 0)
            continue;
        tippe(d->edSortierung, QString::number(nr));
        EXPECT_EQ(d->edSortierung->text(), QStringLiteral("0")) << nr;
        EXPECT_FALSE(d->nbDQFilter->isEnabled()) << nr;
    }
    tippe(d->edSortierung, QString::number(eindeutig));
    EXPECT_EQ(d->edSortierung->text(), QString::number(eindeutig));
    EXPECT_EQ(d->lbSortierungName->text(), tabelle->GetIndexByNo(eindeutig)->fName);
    ui.services.ExpectModal(QStringLiteral("fmKompaktFilterDetail"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
    druecke(d->nbDQFilter);
    EXPECT_EQ(ui.services.Pending(), 0) << "the complete table opens its filter";

    // A detail below the table; while it is there the table keeps it, and it goes again.
    druecke(d->nbDQHinzufuegen);
    EXPECT_EQ(d->pcDQArt->currentWidget(), d->tsDQDetail);
    EXPECT_EQ(knoten(d), (QStringList {QStringLiteral("Datenquellen"), QStringLiteral("  ") + kontoTabelle, QStringLiteral("    Unbenannt2")}));
    d->tvDatenquellen->setCurrentItem(d->tvDatenquellen->topLevelItem(0)->child(0));
    EXPECT_FALSE(d->nbDQHinzufuegen->isEnabled()) << "one detail per table";
    EXPECT_FALSE(d->nbDQEntfernen->isEnabled()) << "a master keeps its detail";
    d->tvDatenquellen->setCurrentItem(d->tvDatenquellen->topLevelItem(0));
    EXPECT_FALSE(d->nbDQHinzufuegen->isEnabled()) << "the definition has its table";
    EXPECT_FALSE(d->nbDQEx->isEnabled());
    d->tvDatenquellen->setCurrentItem(d->tvDatenquellen->topLevelItem(0)->child(0)->child(0));
    druecke(d->nbDQEntfernen);
    EXPECT_EQ(knoten(d), (QStringList {QStringLiteral("Datenquellen"), QStringLiteral("  ") + kontoTabelle}));
    EXPECT_EQ(d->tvDatenquellen->currentItem()->text(0), kontoTabelle) << "its master is selected";
    EXPECT_TRUE(d->nbDQHinzufuegen->isEnabled());

    // The fields: three added, edited, the second moved up and the third removed.
    d->pcSeiten->setCurrentWidget(d->tsFelder);
    const struct {
        const char *name, *ausdruck, *laenge;
    } felder[] = {{"Konto", "%1.Ktonr", "10"}, {"Nr", "%1.ID", ""}, {"Weg", "%1.Ktonr", ""}};
    for (const auto& f : felder) {
        druecke(d->nbFeldHinzufuegen);
        EXPECT_TRUE(d->edFeldName->text().startsWith(QStringLiteral("Unbenannt ")));
        tippe(d->edFeldName, QString::fromLatin1(f.name));
        tippe(d->edFeldAusdruck, QString::fromLatin1(f.ausdruck).arg(kontoTabelle));
        tippe(d->edFeldLaenge, QString::fromLatin1(f.laenge));
    }
    ASSERT_EQ(d->lvFelder->topLevelItemCount(), 3);
    EXPECT_EQ(d->lvFelder->topLevelItem(0)->text(3), QStringLiteral("10"));
    druecke(d->nbFeldEntfernen);
    d->lvFelder->setCurrentItem(d->lvFelder->topLevelItem(1));
    EXPECT_FALSE(d->nbFeldRunter->isEnabled()) << "the last field";
    druecke(d->nbFeldHoch);
    ASSERT_EQ(d->lvFelder->topLevelItemCount(), 2);
    EXPECT_EQ(d->lvFelder->topLevelItem(0)->text(0), QStringLiteral("Nr"));
    EXPECT_EQ(d->edFeldName->text(), QStringLiteral("Nr")) << "the moved field stays selected";
    fokus(d->cbFeldueberschriften);
    QTest::keyClick(d->cbFeldueberschriften, Qt::Key_Space);
    // The formula editor over the expression: a path chosen there names the still unnamed field
    // after its property and proposes the property's format; the field goes again.
    QString mitFormat = QStringLiteral("Ktonr");
    for (int i = 0; i < tabelle->GetFieldCount(); ++i)
        if (!tabelle->GetField(i)->GetFormatStr().isEmpty())
            mitFormat = tabelle->GetField(i)->fName;
    druecke(d->nbFeldHinzufuegen);
    ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        EXPECT_TRUE(ed->meExpression->toPlainText().isEmpty());
        ed->meExpression->setFocus();
        QTest::keyClicks(ed->meExpression, kontoTabelle + u'.' + mitFormat);
        ed->btOk->click();
    });
    druecke(d->nbFeldAusdruck);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edFeldName->text(), mitFormat);
    EXPECT_EQ(d->edFeldAusdruck->text(), kontoTabelle + u'.' + mitFormat);
    EXPECT_EQ(d->edFeldFormat->text(), tabelle->GetFieldByName(mitFormat)->GetFormatStr());
    EXPECT_EQ(d->lvFelder->currentItem()->text(0), mitFormat) << "the list line follows";
    // The format dialog over the format edit: its format is the field's.
    ui.services.ExpectModal(QStringLiteral("fmExportFormatD"), [&](TFormBase* f) {
        auto* e = static_cast<TfmExportFormatD*>(f);
        EXPECT_EQ(e->edFormat->text(), d->edFeldFormat->text());
        e->edFormat->setFocus();
        e->edFormat->selectAll();
        QTest::keyClicks(e->edFormat, QStringLiteral("#0"));
        e->commands.ok->click();
    });
    druecke(d->nbFeldFormat);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edFeldFormat->text(), QStringLiteral("#0"));
    EXPECT_EQ(d->lvFelder->currentItem()->text(2), QStringLiteral("#0"));
    druecke(d->nbFeldEntfernen);
    ASSERT_EQ(d->lvFelder->topLevelItemCount(), 2);

    // Two parameters, the second moved before the first.
    d->pcSeiten->setCurrentWidget(d->tsParameter);
    for (const char* name : {"Jahr", "Monat"}) {
        druecke(d->fParameter->nbParamHinzufuegen);
        tippe(d->fParameter->edParamName, QString::fromLatin1(name));
    }
    EXPECT_FALSE(d->fParameter->nbParamRunter->isEnabled()) << "the last parameter";
    druecke(d->fParameter->nbParamHoch);
    EXPECT_EQ(d->fParameter->lvParameter->topLevelItem(0)->text(0), QStringLiteral("Monat"));
    EXPECT_EQ(d->fParameter->edParamName->text(), QStringLiteral("Monat"));
    EXPECT_FALSE(d->fParameter->nbParamHoch->isEnabled()) << "now the first";

    // A name with a blank is no name an expression can address.
    d->pcSeiten->setCurrentWidget(d->tsDatenquelle);
    d->tvDatenquellen->setCurrentItem(d->tvDatenquellen->topLevelItem(0)->child(0));
    tippe(d->edDQBezeichnung, QStringLiteral("Meine Konten"));
    d->pcSeiten->setCurrentWidget(d->tsParameter);
    ui.services.ExpectMessage(QStringLiteral("'Meine Konten' ist kein gültiger Komponentenname"), mrOk);
    fokus(d->edBezeichnung);
    QTest::keyClick(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(b->detailForm(), d) << "nothing saved";
    EXPECT_EQ(d->pcSeiten->currentWidget(), d->tsDatenquelle);
    EXPECT_EQ(d->tvDatenquellen->currentItem()->text(0), QStringLiteral("Meine Konten"));
    tippe(d->edDQBezeichnung, kontoTabelle);
    // Nor is a name two sources have.
    druecke(d->nbDQHinzufuegen);
    tippe(d->edDQBezeichnung, kontoTabelle.toUpper());
    ui.services.ExpectMessage(QStringLiteral("Eine Komponente mit der Bezeichnung %1 existiert bereits").arg(kontoTabelle.toUpper()), mrOk);
    fokus(d->edBezeichnung);
    QTest::keyClick(d->edBezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(b->detailForm(), d) << "nothing saved";
    ASSERT_NE(d->tvDatenquellen->currentItem()->parent(), nullptr);
    EXPECT_NE(d->tvDatenquellen->currentItem()->parent()->parent(), nullptr) << "the detail is selected";
    druecke(d->nbDQEntfernen);
    const std::unique_ptr<TExport> gespeichert = speichernUndLesen(d, 8);
    ASSERT_NE(gespeichert, nullptr);
    {
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*gespeichert);
        ASSERT_EQ(m->GetPipelineCount(), 2);
        auto* konto = dynamic_cast<TMkExport*>(m->GetPipeline(1));
        ASSERT_NE(konto, nullptr);
        EXPECT_EQ(konto->instanceName, kontoTabelle);
        EXPECT_EQ(konto->GetInstClassName(), QStringLiteral("TBaseKonto"));
        EXPECT_EQ(konto->indexNo, eindeutig);
        ASSERT_EQ(m->fields.Count(), 2);
        EXPECT_EQ(m->fields.Items(0)->name, QStringLiteral("Nr"));
        EXPECT_EQ(m->fields.Items(1)->expr, kontoTabelle + QStringLiteral(".Ktonr"));
        EXPECT_EQ(m->fields.Items(1)->len, 10);
        EXPECT_TRUE(m->colNames);
        EXPECT_EQ(m->paramNames, (QStringList {QStringLiteral("Monat"), QStringLiteral("Jahr")}));
    }
    if (d = qobject_cast<TfmExportD*>(b->detailForm()); d)
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    // The run: one line per account, its id before its number.
    QStringList erwartet;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            erwartet << QString::number(k.fID) + u';' + k.LKtonr().trimmed();
    }
    ASSERT_FALSE(erwartet.isEmpty());
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->text(1).trimmed() == QStringLiteral("8"))
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    fokus(b->lvData);
    // The run asks the parameters in the order they were moved to.
    QStringList gefragt;
    ui.services.ExpectModal(QStringLiteral("fmExImParameterD"), [&](TFormBase* p) {
        QApplication::setActiveWindow(p);
        for (QLabel* l : static_cast<TfmExImParameterD*>(p)->sxFelder->widget()->findChildren<QLabel*>())
            gefragt << l->text();
        buchenDTaste(p, Qt::Key_F12);
    });
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt."), mrOk);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(gefragt, (QStringList {QStringLiteral("Monat:"), QStringLiteral("Jahr:")}));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zeilen(datei).value(0), QStringLiteral("Nr;Konto"));
    QStringList z = zeilenGetrimmt(datei);
    ASSERT_TRUE(z.removeOne(QStringLiteral("Nr;Konto")));
    erwartet.sort();
    EXPECT_EQ(z, erwartet);

    // "Alle Felder": one field per property of the table, addressed through the source.
    fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Return);
    QApplication::processEvents();
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    d->pcSeiten->setCurrentWidget(d->tsDatenquelle);
    d->tvDatenquellen->setCurrentItem(d->tvDatenquellen->topLevelItem(0)->child(0));
    druecke(d->nbAlleFelder);
    const int mehr = d->Mgr()->fields.Count() - 2;
    EXPECT_GT(mehr, 10);
    EXPECT_EQ(d->lvFelder->topLevelItemCount(), d->Mgr()->fields.Count());
    bool ktonr = false;
    for (int i = 2; i < d->Mgr()->fields.Count(); ++i) {
        const TExportField* f = d->Mgr()->fields.Items(i);
        EXPECT_EQ(f->expr, kontoTabelle + u'.' + f->name);
        ktonr = ktonr || f->name == QStringLiteral("Ktonr");
        EXPECT_NO_THROW(d->Mgr()->fields.Items(i)->Parse()) << f->expr.toStdString();
    }
    EXPECT_TRUE(ktonr);
    ui.services.ExpectMessage(QStringLiteral("Änderung  speichern?"), mrNo);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Detaildaten:" offers the relations of the master's table: from the accounts to their movements
// (the rows that refer to the account), and below the movements to each one's voucher head (the
// row it refers to). The run writes one line per movement with its account and its voucher's
// document type; an account without movements is passed over ("falls leer").
TEST_F(ExportDefinitionLauf, ADetailSourceFollowsTheRelationsOfItsMastersTableOverTwoLevels)
{
    const QString konto = TBaseKonto::StaticClass()->GetTableName();
    const QString bewegung = TBaseKontoBewegung::StaticClass()->GetTableName();
    const QString kopf = TBaseJournalHeader::StaticClass()->GetTableName();
    QStringList erwartet;
    {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKonto_ID(kb.fKonto_ID);
            k.GetPB()->Curr();
            TBaseJournalHeader jh;
            jh.GetPB()->SetStatusFilter({4, 9});
            jh.SetKeyID(kb.fJouHead_ID);
            jh.GetPB()->Curr();
            ASSERT_EQ(k.GetPB()->status(), 0);
            ASSERT_EQ(jh.GetPB()->status(), 0);
            erwartet << k.LKtonr().trimmed() + u';' + QString::number(kb.fID) + u';' + QString::number(jh.fBelegart_ID);
        }
    }
    ASSERT_GT(erwartet.size(), 1) << "the client has bookings";
    int ohneBewegung = 0;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            ohneBewegung += !std::any_of(erwartet.begin(), erwartet.end(), [&](const QString& z) { return z.startsWith(k.LKtonr().trimmed() + u';'); });
    }
    ASSERT_GT(ohneBewegung, 0) << "some account the run passes over";

    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    const QString datei = tmp.file(QStringLiteral("bewegungen.txt"));
    auto* d = neueDefinition(b, "9", "Bewegungen der Konten", datei);
    ASSERT_NE(d, nullptr);
    d->pcSeiten->setCurrentWidget(d->tsDatenquelle);
    druecke(d->nbDQHinzufuegen);
    waehle(d->cbHaupttabelle, QStringLiteral("TBaseKonto"));
    tippe(d->edSortierung, QStringLiteral("1"));
    ASSERT_EQ(d->edSortierung->text(), QStringLiteral("1"));

    druecke(d->nbDQHinzufuegen);
    ASSERT_EQ(d->pcDQArt->currentWidget(), d->tsDQDetail);
    QStringList angeboten;
    for (int i = 0; i < d->cbDetaildaten->count(); ++i)
        angeboten << d->cbDetaildaten->itemText(i);
    for (const char* r : {"Konto_Bewegungen", "Salden_Jahre", "Sachkonto", "Adresse"})
        EXPECT_TRUE(angeboten.contains(QString::fromLatin1(r))) << r << " in " << angeboten.join(u',').toStdString();
    // Every relation offered leads to a table the detail can read.
    for (const QString& r : angeboten) {
        waehle(d->cbDetaildaten, r);
        EXPECT_NE(d->Mgr()->GetPipeline(2)->instanceClass(), nullptr) << r.toStdString();
    }
    waehle(d->cbDetaildaten, QStringLiteral("Konto_Bewegungen"));
    EXPECT_EQ(d->tvDatenquellen->currentItem()->text(0), bewegung) << "named after the table it leads to";
    waehle(d->cbUeberspringen, QStringLiteral("falls leer"));
    EXPECT_TRUE(d->nbDQFilter->isEnabled()) << "the detail is complete";
    EXPECT_TRUE(d->nbDQHinzufuegen->isEnabled()) << "a detail may have its own detail";
    druecke(d->nbDQHinzufuegen);
    waehle(d->cbDetaildaten, QStringLiteral("Journal_Header"));
    EXPECT_EQ(d->tvDatenquellen->currentItem()->text(0), kopf);
    EXPECT_EQ(d->tvDatenquellen->currentItem()->parent()->text(0), bewegung);

    d->pcSeiten->setCurrentWidget(d->tsFelder);
    for (const QString& ausdruck : {konto + QStringLiteral(".Ktonr"), bewegung + QStringLiteral(".ID"), kopf + QStringLiteral(".Belegart_ID")}) {
        druecke(d->nbFeldHinzufuegen);
        tippe(d->edFeldAusdruck, ausdruck);
    }
    const std::unique_ptr<TExport> gespeichert = speichernUndLesen(d, 9);
    ASSERT_NE(gespeichert, nullptr);
    {
        std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*gespeichert);
        ASSERT_EQ(m->GetPipelineCount(), 4);
        auto* zweite = dynamic_cast<TMkRelExport*>(m->GetPipeline(3));
        ASSERT_NE(zweite, nullptr);
        EXPECT_EQ(zweite->propName(), QStringLiteral("Journal_Header"));
        EXPECT_EQ(zweite->masterPipeline(), m->GetPipeline(2)) << "the stored definition keeps both levels";
        EXPECT_EQ(zweite->instanceClass(), TBaseJournalHeader::StaticClass());
    }
    if (d = qobject_cast<TfmExportD*>(b->detailForm()); d)
        d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->text(1).trimmed() == QStringLiteral("9"))
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
    fokus(b->lvData);
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt."), mrOk);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0);
    erwartet.sort();
    EXPECT_EQ(zeilenGetrimmt(datei), erwartet);
}

// "ex" starts a definition with an object list: the list chosen gives the source its class, so
// "Filter..." and "Alle Felder" work on its items; the fields address the source by its name.
TEST_F(ExportDefinitionLauf, AnObjectListSourceTakesTheClassOfItsListsItems)
{
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    auto* d = neueDefinition(b);
    ASSERT_NE(d, nullptr);
    tippe(d->edCode, QStringLiteral("9"));
    tippe(d->edBezeichnung, QStringLiteral("Salden"));
    d->pcSeiten->setCurrentWidget(d->tsDatenquelle);
    fokus(d->nbDQEx);
    QTest::keyClick(d->nbDQEx, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(d->pcDQArt->currentWidget(), d->tsDQObjectList);
    EXPECT_FALSE(d->nbDQHinzufuegen->isEnabled()) << "no detail below an object list";
    EXPECT_FALSE(d->nbAlleFelder->isEnabled()) << "no list chosen yet";
    const int ziel = d->cbObjectList->findText(QStringLiteral("Saldenliste"));
    ASSERT_GE(ziel, 0);
    fokus(d->cbObjectList);
    QTest::keyClick(d->cbObjectList, Qt::Key_Home);
    for (int i = 0; i < ziel; ++i)
        QTest::keyClick(d->cbObjectList, Qt::Key_Down);
    tippe(d->edDQBezeichnung, QStringLiteral("Salden"));
    EXPECT_TRUE(d->nbDQFilter->isEnabled());
    ASSERT_TRUE(d->nbAlleFelder->isEnabled());
    fokus(d->nbAlleFelder);
    QTest::keyClick(d->nbAlleFelder, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_GT(d->Mgr()->fields.Count(), 0);
    bool saldo = false;
    for (int i = 0; i < d->Mgr()->fields.Count(); ++i) {
        const TExportField* f = d->Mgr()->fields.Items(i);
        EXPECT_TRUE(f->expr.startsWith(QStringLiteral("Salden."))) << f->expr.toStdString();
        saldo = saldo || f->expr == QStringLiteral("Salden.Saldo");
    }
    EXPECT_TRUE(saldo);
    const int felder = d->Mgr()->fields.Count();
    const std::unique_ptr<TExport> e = speichernUndLesen(d, 9);
    ASSERT_NE(e, nullptr);
    std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*e);
    ASSERT_EQ(m->GetPipelineCount(), 2);
    auto* liste = dynamic_cast<TObjectListExport*>(m->GetPipeline(1));
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->listName(), QStringLiteral("Saldenliste"));
    EXPECT_EQ(liste->instanceName, QStringLiteral("Salden"));
    EXPECT_EQ(m->fields.Count(), felder);
}

TEST_F(ExportDefinitionLauf, AFavouriteDefinitionRunsFromItsFavouriteEntry)
{
    const int32_t id = saldenDefinition(7, QString());
    ProgProfiles::FavoritenLaden();
    ASSERT_TRUE(ProgProfiles::MenuFavoritenProxy()->Loaded());
    auto* menue = new QMenuBar(host.get());
    auto* leiste = new QToolBar(host.get());
    auto* baum = new TMenuebaum(menue, leiste, host.get());
    const auto weg = qScopeGuard([baum] {
        delete baum;
        ProgProfiles::FavoritenFreigeben();
    });
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    b->FormAdjustButtons(nullptr);
    ASSERT_TRUE(b->pmCommand->actions().contains(b->miFavoriten));
    EXPECT_EQ(b->miFavoriten->text(), QStringLiteral("zu Favoriten hinzufügen"));
    b->miFavoriten->trigger();
    EXPECT_EQ(b->miFavoriten->text(), QStringLiteral("aus Favoriten löschen"));
    ASSERT_EQ(leiste->actions().size(), 1);
    QAction* favorit = leiste->actions().first();
    EXPECT_EQ(favorit->text(), QStringLiteral("Export: Salden zum Steuerberater"));

    const QString datei = tmp.file(QStringLiteral("salden.txt"));
    ui.services.ExpectFileDialog(datei);
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt.\r\n") + datei, mrOk);
    QTest::mouseClick(leiste->widgetForAction(favorit), Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList z = zeilen(datei);
    EXPECT_EQ(z.value(0), QStringLiteral("Konto;Soll;Haben;Saldo"));
    EXPECT_TRUE(z.contains(qktest::Zahl("4000;30.25;200.51;-170.26"))) << z.join(u'\n').toStdString();
    EXPECT_EQ(lies(id)->fAnzahl_Exporte, 1);
}

// A compact definition lists whole tables: "Hinzufügen" gives an "Unbenannt" line on the
// client's database, the table chosen names it, the arrows set the order, and a line left
// without a table is gone when the definition is shown again. The definition is stored and read
// back, and its run packs every row of its tables: removed from the books, the package brings
// them back.
TEST_F(ExportDefinitionLauf, ACompactDefinitionListsItsTablesAndItsRunPacksTheirRows)
{
    for (const auto& [code, kurz] : {std::pair {901, "ZZa"}, std::pair {902, "ZZb"}})
        qktest::MandantTestDb::Insert<TBaseMengeneinheit>([&](TBaseMengeneinheit& m) {
            m.fCode = code;
            m.SKurzbezeichnung(QString::fromLatin1(kurz));
        });
    qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& a) {
        a.SCode(QStringLiteral("ZZLOHN"));
        a.SBezeichnung(QStringLiteral("Löhne"));
    });
    const QString einheiten = TBaseMengeneinheit::StaticClass()->GetTableName();
    const QString arten = TBaseKostenart::StaticClass()->GetTableName();
    const auto zeilen = [](TfmExportD* d) {
        QStringList t;
        for (int i = 0; i < d->lvTabellen->topLevelItemCount(); ++i)
            t << d->lvTabellen->topLevelItem(i)->text(0);
        return t;
    };
    TfmExportB* b = browse();
    ASSERT_NE(b, nullptr);
    auto* d = neueDefinition(b);
    ASSERT_NE(d, nullptr);
    tippe(d->edCode, QStringLiteral("9"));
    tippe(d->edBezeichnung, QStringLiteral("Kostenrechnung kompakt"));
    const QString datei = tmp.file(QStringLiteral("kore"));
    tippe(d->edDateiname, datei);
    waehle(d->cbArt, QStringLiteral("Kompakt"));
    d->pcSeiten->setCurrentWidget(d->tsDatenquelle);
    EXPECT_TRUE(d->lvTabellen->isVisibleTo(d));
    EXPECT_FALSE(d->tvDatenquellen->isVisibleTo(d));
    EXPECT_FALSE(d->tsFelder->isEnabled());
    EXPECT_FALSE(d->cbCodierung->isEnabled());
    EXPECT_FALSE(d->nbFilterZuruecksetzen->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*> {d->nbAlleFelder, d->edDQBezeichnung, d->nbDQEx, d->nbDQFilter})
        EXPECT_FALSE(w->isVisibleTo(d)) << w->objectName().toStdString();
    EXPECT_EQ(zeilen(d), QStringList {});
    EXPECT_FALSE(d->nbDQEntfernen->isEnabled());

    druecke(d->nbDQHinzufuegen);
    EXPECT_EQ(zeilen(d), QStringList {QStringLiteral("Unbenannt 1")});
    EXPECT_EQ(d->cbDatenbank->currentText(), dbMandant->fName) << "the client's database";
    waehle(d->cbHaupttabelle, QStringLiteral("TBaseKostenart"));
    druecke(d->nbDQHinzufuegen);
    waehle(d->cbHaupttabelle, QStringLiteral("TBaseMengeneinheit"));
    EXPECT_EQ(zeilen(d), (QStringList {arten, einheiten}));
    EXPECT_FALSE(d->nbTabRunter->isEnabled()) << "the last line";
    druecke(d->nbTabHoch);
    EXPECT_EQ(zeilen(d), (QStringList {einheiten, arten}));
    EXPECT_EQ(d->lvTabellen->currentItem()->text(0), einheiten) << "the moved line stays selected";
    EXPECT_FALSE(d->nbTabHoch->isEnabled());
    // Two lines without a table: one removed, one left for the save.
    druecke(d->nbDQHinzufuegen);
    druecke(d->nbDQHinzufuegen);
    EXPECT_EQ(zeilen(d), (QStringList {einheiten, arten, QStringLiteral("Unbenannt 1"), QStringLiteral("Unbenannt 2")}));
    druecke(d->nbDQEntfernen);
    EXPECT_EQ(zeilen(d), (QStringList {einheiten, arten, QStringLiteral("Unbenannt 1")}));

    std::unique_ptr<TExport> e = speichernUndLesen(d, 9);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->LArt_Nr(), eaKompakt);
    {
        std::unique_ptr<TExCompMgr> m = FExportD::LadeExCompMgr(*e);
        ASSERT_EQ(m->fDescrs.size(), 3u);
        EXPECT_EQ(m->fDescrs[0]->RecClassName(), QStringLiteral("TBaseMengeneinheit"));
        EXPECT_EQ(m->fDescrs[1]->RecClassName(), QStringLiteral("TBaseKostenart"));
        EXPECT_EQ(m->fDescrs[0]->DictName(), dbMandant->fName);
        EXPECT_EQ(m->fDescrs[2]->fTable, nullptr);
    }
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened again, the line without a table is gone; the definition keeps its kind.
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    fokus(b->lvData);
    QTest::keyClick(b->lvData, Qt::Key_Return);
    QApplication::processEvents();
    d = qobject_cast<TfmExportD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->cbArt->currentText(), QStringLiteral("Kompakt"));
    EXPECT_EQ(zeilen(d), (QStringList {einheiten, arten}));
    EXPECT_EQ(d->CompMgr()->fDescrs.size(), 2u);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();

    // Alt+E runs it into its file (".zdk" added), counted and dated.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    ui.services.ExpectMessage(QStringLiteral("Der Export wurde durchgeführt.\r\n") + datei + QStringLiteral(".zdk"), mrOk);
    altTaste(b->lvData, Qt::Key_E);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_TRUE(QFile::exists(datei + QStringLiteral(".zdk")));
    e = lies(int32_t(e->fID));
    EXPECT_EQ(e->fAnzahl_Exporte, 1);
    EXPECT_EQ(e->Lzuletzt_exportiert().ToDate(), QDate::currentDate());

    // The rows go from the books; the package, read as the accounting's exchange, brings them back.
    const int einheitenVorher = TBaseMengeneinheit().GetPB()->GetRecCount();
    const int artenVorher = TBaseKostenart().GetPB()->GetRecCount();
    gebucht([] {
        for (const TRecordClassInfo* k : {TBaseKostenart::StaticClass(), TBaseMengeneinheit::StaticClass()}) {
            std::unique_ptr<TRecord> r(k->Create());
            r->GetPB()->SetStatusFilter({9});
            for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->First())
                r->GetPB()->Remove();
        }
    });
    ASSERT_EQ(TBaseMengeneinheit().GetPB()->GetRecCount(), 0);
    TImCompMgr im;
    im.fSubSignature = QStringLiteral("FIBU");
    im.ImportFromFile(datei + QStringLiteral(".zdk"));
    EXPECT_TRUE(im.fGeschrieben) << im.fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(TBaseMengeneinheit().GetPB()->GetRecCount(), einheitenVorher);
    EXPECT_EQ(TBaseKostenart().GetPB()->GetRecCount(), artenVorher);
    QStringList gefunden;
    TBaseMengeneinheit m;
    m.GetPB()->SetStatusFilter({9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fCode > 900)
            gefunden << QStringLiteral("%1 %2").arg(m.fCode).arg(m.LKurzbezeichnung().trimmed());
    TBaseKostenart a;
    a.GetPB()->SetStatusFilter({9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.LCode().trimmed() == QStringLiteral("ZZLOHN"))
            gefunden << a.LBezeichnung().trimmed();
    EXPECT_EQ(gefunden, (QStringList {QStringLiteral("901 ZZa"), QStringLiteral("902 ZZb"), QStringLiteral("Löhne")}));
}

// A definition over the G/L accounts writes its rows as the records hold them: into ".xlsx" as a
// spreadsheet (read back from its package), into a text file as lines; a run that fails while it
// writes leaves the previous file of the definition as it was.
TEST_F(ExportDefinitionLauf, ASpreadsheetDefinitionWritesXlsxAndAFailedRunKeepsThePreviousFile)
{
    // The accounts as the records hold them, read apart from the export.
    QStringList konten;
    {
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.GetPB()->SetKeyNo(0);
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
            konten << sk.LKtonr().trimmed() + u'|' + sk.LBezeichnung().trimmed();
    }
    ASSERT_GE(konten.size(), 2);
    const QString klasse = dbMandant->GetRecordsByName(QStringLiteral("TSachkonto")) ? QStringLiteral("TSachkonto") : QStringLiteral("TBaseSachkonto");
    const auto definition = [&](int32_t code, const QString& datei) {
        TExportMgr mgr;
        mgr.colNames = true;
        auto* p = new TMkExport(&mgr);
        p->instanceName = QStringLiteral("Konto");
        p->SetDictionary(dbMandant);
        p->SetInstClassName(klasse);
        for (const auto& [name, pfad] : std::vector<std::pair<const char*, const char*>> {{"Konto", "Konto.Ktonr"}, {"Name", "Konto.Bezeichnung"}}) {
            TExportField* f = mgr.fields.Add();
            f->name = QString::fromLatin1(name);
            f->expr = QString::fromLatin1(pfad);
        }
        int32_t id = 0;
        gebucht([&] {
            TExport e;
            e.fCode = code;
            e.SBezeichnung(QStringLiteral("Konten %1").arg(code));
            e.SDateiname(datei);
            e.SArt_Nr(eaText);
            e.GetPB()->Insert();
            id = int32_t(e.fID);
            FExportD::SpeichereExportMgr(mgr, e);
        });
        return lies(id);
    };
    const auto sortiert = [](QStringList l) {
        l.sort();
        return l;
    };

    std::unique_ptr<TExport> tabelle = definition(50, QStringLiteral("konten.XLSX"));
    const QString xlsx = FExportB::DatenExport(*tabelle, QString());
    ASSERT_TRUE(xlsx.endsWith(QStringLiteral("konten.XLSX")));
    ASSERT_TRUE(qktest::readAll(xlsx).startsWith("PK")) << "a spreadsheet package";
    const QString entpackt = tmp.file(QStringLiteral("xlsx"));
    UnzipFile(xlsx, entpackt, true);
    QStringList geteilt;
    {
        QXmlStreamReader r(qktest::readAll(entpackt + QStringLiteral("/xl/sharedStrings.xml")));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t"))
                geteilt << r.readElementText();
    }
    QList<QStringList> zeilenXlsx;
    {
        QXmlStreamReader r(qktest::readAll(entpackt + QStringLiteral("/xl/worksheets/sheet1.xml")));
        bool text = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("row"))
                zeilenXlsx.append(QStringList());
            else if (r.isStartElement() && r.name() == QLatin1String("c"))
                text = r.attributes().value(QStringLiteral("t")) == QLatin1String("s");
            else if (r.isStartElement() && r.name() == QLatin1String("v") && !zeilenXlsx.isEmpty()) {
                const QString v = r.readElementText();
                zeilenXlsx.last() << (text ? geteilt.value(v.toInt()) : v);
            }
        }
    }
    ASSERT_FALSE(zeilenXlsx.isEmpty());
    EXPECT_EQ(zeilenXlsx.takeFirst(), (QStringList {QStringLiteral("Konto"), QStringLiteral("Name")}));
    QStringList ausXlsx;
    for (const QStringList& z : zeilenXlsx)
        ausXlsx << z.join(u'|');
    EXPECT_EQ(sortiert(ausXlsx), sortiert(konten));
    EXPECT_EQ(lies(int32_t(tabelle->fID))->fAnzahl_Exporte, 1);

    // The text file of a definition over the same accounts.
    std::unique_ptr<TExport> text = definition(51, QStringLiteral("konten.txt"));
    const QString txt = FExportB::DatenExport(*text, QString());
    QStringList ausText = zeilen(txt);
    ASSERT_FALSE(ausText.isEmpty());
    EXPECT_EQ(ausText.takeFirst(), QStringLiteral("Konto;Name"));
    for (QString& z : ausText)
        z = z.split(u';').replaceInStrings(QRegularExpression(QStringLiteral("^\\s+|\\s+$")), QString()).join(u'|');
    EXPECT_EQ(sortiert(ausText), sortiert(konten));

    // A run the user aborts while it writes (the wait window's abort): the previous file stays
    // whole, the run is not counted.
    const QByteArray vorher = qktest::readAll(txt);
    struct TAbbruchNachZeilen : TWaitIndicator {
        int schritte = 0;
        void InfoLazy(const QString&, int64_t) override
        {
            if (++schritte == 3)
                throw EAbort(QStringLiteral("Abbruch"));
        }
    } abbruch;
    TWaitIndicator* bisher = SetWaitIndicator(&abbruch);
    EXPECT_EQ(FExportB::DatenExport(*text, QString()), QString());
    SetWaitIndicator(bisher);
    EXPECT_GE(abbruch.schritte, 3) << "the export went on while it wrote";
    EXPECT_EQ(qktest::readAll(txt), vorher);
    EXPECT_EQ(lies(int32_t(text->fID))->fAnzahl_Exporte, 1);
}
