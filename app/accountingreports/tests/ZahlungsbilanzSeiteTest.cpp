// The payment-balance page of the evaluations window as a user meets it: the name of the
// statistics file of a whole quarter or year, the balance of a typed quarter printed to PDF and
// again into that CSV file with the file shown on the page, no second file when the print was
// that file already, and a period outside the fiscal year refused.

#include "app/accountingreports/AuswertungDatum.h"
#include "app/accountingreports/AuswertungZahlungsbilanz.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/printing/ListenDaten.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balancecache/lists/tests/ZahlungsbilanzFixture.h"

#include "app/shell/FMainShared.h"
#include "base/controls/CCtrls.h"
#include "base/utils/IniFiles.h"
#include "tests/RecordingDesktop.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

namespace {

TEST(ZabilDateiname, OnlyAWholeQuarterOrYearHasAFile)
{
    const struct {
        QDate von, bis;
        const char* datei;
    } faelle[] = {
        {QDate(2024, 4, 1), QDate(2024, 6, 30), "ZABIL2024Q2.csv"},
        {QDate(2024, 1, 1), QDate(2024, 3, 31), "ZABIL2024Q1.csv"},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), "ZABIL2024J.csv"},
        {QDate(2024, 2, 1), QDate(2024, 4, 30), ""},
        {QDate(2024, 1, 1), QDate(2024, 6, 30), ""},
        {QDate(2024, 10, 1), QDate(2024, 11, 30), ""},
        // Only the months count: the days and the from-date's year do not.
        {QDate(2023, 10, 15), QDate(2024, 12, 20), "ZABIL2024Q4.csv"},
        {QDate(), QDate(2024, 3, 31), ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        const QString soll = *f.datei ? QStringLiteral("/ordner/") + QString::fromLatin1(f.datei) : QString();
        EXPECT_EQ(Auswertung::ZabilDateiname(f.von, f.bis, QStringLiteral("/ordner/")), soll);
    }
}

class ZahlungsbilanzSeite : public TAuswertungFenster<ZahlungsbilanzFixture> {
protected:
    void SetUp() override
    {
        ZahlungsbilanzFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The program's export folder is one of the test's own.
        exportVorher = ProgExportOrdner;
        ProgExportOrdner = exportOrdner.path() + u'/';
        // The program's folder with its settings, and a desktop that records what it would open.
        progVorher = ProgOrdnerINST;
        ProgOrdnerINST = progOrdner.path() + u'/';
        desktopVorher = SetDesktopLauncher(&desktop);
        hauptfenster();
    }
    void TearDown() override
    {
        TAuswertungFenster<ZahlungsbilanzFixture>::TearDown();
        SetDesktopLauncher(desktopVorher);
        ProgOrdnerINST = progVorher;
        ProgExportOrdner = exportVorher;
    }
    static void portal(const char* adresse)
    {
        TIniFile(ProgOrdnerINST + TfmMainShared::ShellIniName())
            .WriteString(QStringLiteral("Zahlungsbilanz"), QStringLiteral("PortalURL"), QString::fromLatin1(adresse));
    }
    TfmBuchhaltungAuswertung* oeffnen()
    {
        waehlen({"Steuern und &Meldungen", "&Grenzüberschreitender Dienstleistungsverkehr", "&Dienstleistungsverkehr..."});
        return fenster(Auswertung::kZahlungsbilanz);
    }
    void quartal(TfmBuchhaltungAuswertung* f, const char* von, const char* bis)
    {
        tippen(f, f->edLBVonDatum, QString::fromLatin1(von));
        tippen(f, f->edLBBisDatum, QString::fromLatin1(bis));
        QTest::keyClick(f->edLBBisDatum, Qt::Key_Tab);
    }
    static QString lesen(const QString& datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    qktest::TempFolder tmp, exportOrdner, progOrdner;
    QString exportVorher, progVorher;
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* desktopVorher = nullptr;
};

TEST_F(ZahlungsbilanzSeite, AQuartersBalancePrintsAndIsWrittenIntoTheStatisticsFile)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsZahlungsbilanz);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dienstleistungsverkehr"));
    EXPECT_TRUE(f->cbZahlungsbilanzJahressummen->isChecked());
    EXPECT_TRUE(f->cbZabilOhneNationen->isVisibleTo(f));
    // The page proposes the fiscal year, a whole year whose file is not made yet: nothing shown.
    EXPECT_EQ(Auswertung::datum(f->edLBVonDatum), QDate(2024, 1, 1));
    EXPECT_EQ(Auswertung::datum(f->edLBBisDatum), QDate(2024, 12, 31));
    EXPECT_FALSE(f->edLBZabilDatei->isVisibleTo(f));
    EXPECT_FALSE(f->lbLBZabilURLInfo->isVisibleTo(f));

    // The first quarter: no file yet, so the display is hidden.
    quartal(f, "01012024", "31032024");
    const QString datei = Auswertung::ZabilOrdner() + QStringLiteral("ZABIL2024Q1.csv");
    EXPECT_FALSE(f->edLBZabilDatei->isVisibleTo(f));

    // February's export of 100 to Germany, service type 210.
    const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("zabil.pdf")));
    EXPECT_TRUE(s.contains(QStringLiteral("Dienstleistungsverkehr"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("4 +DE +210 .*100[.,]00 +0[.,]00")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("40,00")) || s.contains(QStringLiteral("40.00"))) << "May is outside\n" << s.toStdString();
    ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString();
    const QString csv = lesen(datei);
    EXPECT_TRUE(csv.contains(QStringLiteral("DE"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("210"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QRegularExpression(QStringLiteral("100[.,]00")))) << csv.toStdString();
    // The page shows the file with its time.
    EXPECT_TRUE(f->lbLBZabilURLInfo->isVisibleTo(f));
    EXPECT_EQ(f->edLBZabilDatei->text(), datei);
    EXPECT_TRUE(f->edLBZabilDateiDatum->text().contains(
        QRegularExpression(QStringLiteral("^Erstellt am: \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))))
        << f->edLBZabilDateiDatum->text().toStdString();

    // February to April is no period of the statistics.
    quartal(f, "01022024", "30042024");
    EXPECT_EQ(f->edLBZabilDatei->text(), QStringLiteral("Datei nur für Quartal bzw. Jahr möglich!"));
    EXPECT_FALSE(f->edLBZabilDateiDatum->isVisibleTo(f));
}

TEST_F(ZahlungsbilanzSeite, ThePortalOfTheSettingsOpensWithTheFileNameOnTheClipboard)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    quartal(f, "01012024", "31032024");
    druckeNachPdf(f, tmp.file(QStringLiteral("zabil.pdf")));
    const QString datei = Auswertung::ZabilOrdner() + QStringLiteral("ZABIL2024Q1.csv");
    ASSERT_TRUE(QFile::exists(datei));
    // The print may hand its own file to the desktop; what counts here is the browser's page.
    const auto seiten = [this] {
        int n = 0;
        for (const QStringList& c : desktop.calls)
            n += c.size() == 2 && c[1].startsWith(QLatin1String("https://")) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(seiten(), 0) << "the automatic opening is off";
    desktop.calls.clear();

    // No page, or no web page, in the settings: the user hears where it belongs.
    for (const char* adresse : {"", "file:///etc/passwd"}) {
        SCOPED_TRACE(adresse);
        portal(adresse);
        ui.services.ExpectMessage(QStringLiteral("Für die Datenübermittlung ist keine Webseite eingestellt"), mrOk);
        f->nbLBOpenURL->click();
        EXPECT_TRUE(desktop.calls.isEmpty());
    }
    portal("https://statistik.example/upload");
    QGuiApplication::clipboard()->clear();
    f->nbLBOpenURL->click();
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0], QStringList({QStringLiteral("xdg-open"), QStringLiteral("https://statistik.example/upload")}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), datei);

    // With the automatic opening the print opens the portal after writing the file.
    f->cbFOenBZabilOeffnen->setFocus();
    QTest::keyClick(f->cbFOenBZabilOeffnen, Qt::Key_Space);
    ASSERT_TRUE(f->cbFOenBZabilOeffnen->isChecked());
    druckeNachPdf(f, tmp.file(QStringLiteral("zabil2.pdf")));
    EXPECT_EQ(seiten(), 2);
    // The user switches it off again; the setting is kept per user.
    fenster(f->InternalMode);
    QTest::keyClick(f->cbFOenBZabilOeffnen, Qt::Key_Space);
    EXPECT_FALSE(f->cbFOenBZabilOeffnen->isChecked());
}

TEST_F(ZahlungsbilanzSeite, APrintMadeAsTheTextFileWritesNoSecondFile)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    quartal(f, "01012024", "31032024");
    const QString eigene = tmp.file(QStringLiteral("eigene.csv"));
    ListenDruck::SetDruckDialogHook([eigene](TfmDruckenD& d) {
        d.rbDatei->click();
        d.rbText->click();
        d.edAdressierung->setText(eigene);
        return true;
    });
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_TRUE(QFile::exists(eigene));
    EXPECT_FALSE(QFile::exists(Auswertung::ZabilOrdner() + QStringLiteral("ZABIL2024Q1.csv")));
}

// The protocol prints below each line ("Zeile") the movements it sums ("Kontobewegung"): those of
// its service type and nation, of its quarter, or of the whole period when the lines sum no
// quarters; a domestic service is in no line.
TEST_F(ZahlungsbilanzSeite, TheProtocolPrintsBelowEachLineItsMovements)
{
    QString t = WriteObjectText(*ReadFormBody(ReadFormFile(FindStandardForm(Auswertung::kZahlungsbilanz)->file).body));
    ASSERT_TRUE(t.contains(QStringLiteral("object Zeile: TObjectListPipeline\n    UserName = 'Zeile'\n  end\n")));
    t.replace(QStringLiteral("object Zeile: TObjectListPipeline\n    UserName = 'Zeile'\n  end\n"),
              QStringLiteral("object Zeile: TObjectListPipeline\n    UserName = 'Zeile'\n  end\n"
                             "  object Kontobewegung: TObjectListPipeline\n    UserName = 'Kontobewegung'\n  end\n"));
    const QString band = QStringLiteral("    object Detail: TRDetailBand\n      Height = 5.0\n");
    ASSERT_TRUE(t.contains(band));
    t.replace(band, QStringLiteral("    object Detail: TRDetailBand\n      Height = 10.0\n"
                                   "      object Unter: TRSubReport\n        Top = 5.0\n        Width = 185.0\n        Height = 5.0\n"
                                   "        PrintBehavior = pbChild\n"
                                   "        object UnterBericht: TMkReport\n          DataPipeline = Kontobewegung\n"
                                   "          object UnterDetail: TRDetailBand\n            Height = 5.0\n"
                                   "            object LUnter: TRLabel\n              Left = 10.0\n              Width = 20.0\n"
                                   "              Caption = 'Bew'\n            end\n"
                                   "            object UBeleg: TCppDBText\n              Left = 35.0\n              Width = 30.0\n"
                                   "              DataPipeline = Kontobewegung\n              DataField = 'Belegnummer_Alt'\n            end\n"
                                   "          end\n        end\n      end\n"));
    const std::unique_ptr<TRComponent> geaendert = ParseObjectText(t);
    auto* mgr = dynamic_cast<TPipelineMgr*>(geaendert.get());
    ASSERT_NE(mgr, nullptr);
    formular(Auswertung::kZahlungsbilanzProtokoll, 1, "Protokoll", fhSpezifisch, 0, 0, WriteFormBody(*mgr));
    waehlen({"Steuern und &Meldungen", "&Grenzüberschreitender Dienstleistungsverkehr", "Dienstleistungsverkehr-&Protokoll..."});
    TfmBuchhaltungAuswertung* f = fenster(Auswertung::kZahlungsbilanzProtokoll);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edFormular, QStringLiteral("1"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    quartal(f, "01012024", "31122024");
    const struct {
        bool jahressummen;
        // Each line with its amounts, and the movements below it.
        std::vector<std::pair<const char*, std::vector<const char*>>> zeilen;
    } faelle[] = {
        {true, {{"4 +DE +210 +100[.,]00 +-959[.,]00", {"Z1", "Z2", "Z6"}}, {"4 +US +300 +0[.,]00 +-20[.,]00", {"Z4", "Z5"}}}},
        {false,
         {{"1 +DE +210 +100[.,]00 +0[.,]00", {"Z1"}},
          {"2 +DE +210 +0[.,]00 +40[.,]00", {"Z2"}},
          {"3 +US +300 +0[.,]00 +-20[.,]00", {"Z4", "Z5"}},
          {"4 +DE +210 +0[.,]00 +-999[.,]00", {"Z6"}}}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.jahressummen);
        if (f->cbZahlungsbilanzJahressummen->isChecked() != fall.jahressummen) {
            f->cbZahlungsbilanzJahressummen->setFocus();
            QTest::keyClick(f->cbZahlungsbilanzJahressummen, Qt::Key_Space);
        }
        ASSERT_EQ(f->cbZahlungsbilanzJahressummen->isChecked(), fall.jahressummen);
        // August's service type was valid to the end of 2023.
        ui.services.ExpectMessage(QStringLiteral("Achtung! Folgende Leistungsarten sind für diesen Zeitraum nicht gültig: 300"), mrOk);
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("protokoll%1.pdf").arg(int(fall.jahressummen))));
        QString muster;
        for (const auto& [zeile, belege] : fall.zeilen) {
            muster += QStringLiteral(" *") + QString::fromLatin1(zeile) + QStringLiteral(" *");
            for (const char* b : belege)
                muster += QStringLiteral("\\n *Bew +") + QString::fromLatin1(b);
            muster += QStringLiteral("\\n");
        }
        EXPECT_TRUE(s.contains(QRegularExpression(muster))) << muster.toStdString() << "\n" << s.toStdString();
        EXPECT_FALSE(s.contains(QRegularExpression(QStringLiteral("Bew +Z3")))) << "the domestic service: " << s.toStdString();
    }
}

// The protocol shows the document-archive panel above "Weiter", without documents; a form of
// either list reads the archive's state and the panel's options under "Statisch", and "PDF mit
// Verknüpfung erzeugen" prints through the PDF device with links for that print only. The
// balance itself shows no panel and hands the form no option.
TEST_F(ZahlungsbilanzSeite, TheProtocolShowsTheArchivePanelAndAFormReadsItsOptions)
{
    const TArchivMitLinks archiv;
    const QByteArray body = formularMitStatisch(Auswertung::kZahlungsbilanz, "Zeile",
                                                {{"Statisch", "BelegArchivAktiv", ""},
                                                 {"Statisch", "BelegArchivPDFMitLinks", ""},
                                                 {"Statisch", "BelegArchivVertraulicheDrucken", ""},
                                                 {"Statisch", "keineQuartale", ""}});
    ASSERT_FALSE(body.isEmpty());
    formular(Auswertung::kZahlungsbilanz, 7, "Archiv", fhSpezifisch, 0, 0, body);
    formular(Auswertung::kZahlungsbilanzProtokoll, 7, "Archiv", fhSpezifisch, 0, 0, body);
    struct Fall {
        int16_t liste;
        bool archiv, mitLinks;
    };
    int gedruckt = 0;
    for (const Fall c : {Fall {Auswertung::kZahlungsbilanzProtokoll, false, false}, Fall {Auswertung::kZahlungsbilanzProtokoll, true, false},
                         Fall {Auswertung::kZahlungsbilanzProtokoll, true, true}, Fall {Auswertung::kZahlungsbilanz, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.liste << c.archiv << c.mitLinks);
        glbBelegArchivAktiv = c.archiv;
        const bool protokoll = c.liste == Auswertung::kZahlungsbilanzProtokoll;
        waehlen({"Steuern und &Meldungen", "&Grenzüberschreitender Dienstleistungsverkehr",
                 protokoll ? "Dienstleistungsverkehr-&Protokoll..." : "&Dienstleistungsverkehr..."});
        TfmBuchhaltungAuswertung* f = fenster(c.liste);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        quartal(f, "01012024", "31032024");
        const bool panel = c.archiv && protokoll;
        archivPanelPruefen(f, panel, f->tsZahlungsbilanz, f->nbDruckenLeistungsbilanz, c.mitLinks);
        if (!panel && c.archiv) {
            // Checked on a panel the list does not show: nothing reaches the form.
            f->cbBelegArchivPDFMitLinks->setChecked(true);
        }
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("archiv%1.pdf").arg(++gedruckt)), c.mitLinks);
        EXPECT_TRUE(zeigtWert(s, "BelegArchivAktiv", c.archiv)) << s.toStdString();
        EXPECT_TRUE(zeigtWert(s, "BelegArchivPDFMitLinks", c.mitLinks)) << s.toStdString();
        // The user works without the archive here: no in-house documents.
        EXPECT_TRUE(zeigtWert(s, "BelegArchivVertraulicheDrucken", false)) << s.toStdString();
        EXPECT_TRUE(zeigtWert(s, "keineQuartale", true)) << s.toStdString();
        if (c.mitLinks)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The designer asks the lists for their pipelines: the lines "Zeile" under the manager
// "Zahlungsbilanz" with their fields and no data, the protocol also their movements; the class
// of the options stands in for them.
TEST_F(ZahlungsbilanzSeite, TheDesignerGetsTheLinesAndForTheProtocolTheirMovementsWithoutData)
{
    const struct {
        int16_t liste;
        QStringList pipelines;
    } faelle[] = {
        {Auswertung::kZahlungsbilanz, {QStringLiteral("Zeile")}},
        {Auswertung::kZahlungsbilanzProtokoll, {QStringLiteral("Zeile"), QStringLiteral("Kontobewegung")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        const std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(fall.liste), nullptr));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name(), QStringLiteral("Zahlungsbilanz"));
        EXPECT_EQ(m->CustomPrintOptionsClass(), QStringLiteral("TZahlungsbilanzCustomPrintOptions"));
        QStringList namen;
        for (int i = 1; i < m->GetPipelineCount(); ++i) {
            TDataPipeline* p = m->GetPipeline(i);
            namen << p->Name();
            EXPECT_EQ(p->UserName(), p->Name());
            p->First();
            EXPECT_TRUE(p->Eof()) << p->Name().toStdString();
        }
        EXPECT_EQ(namen, fall.pipelines);
        EXPECT_TRUE(m->GetPipeline(1)->FieldNames().contains(QStringLiteral("Export")));
        if (fall.liste == Auswertung::kZahlungsbilanzProtokoll) {
            EXPECT_TRUE(m->GetPipeline(2)->SupportField(QStringLiteral("Belegnummer_Alt")));
            EXPECT_EQ(m->GetPipeline(2)->Str(QStringLiteral("MasterPipeline")), QStringLiteral("Zeile"));
        }
    }
    // Another list is no error: the factory answers none and the registry asks the next.
    EXPECT_EQ(Auswertung::ZahlungsbilanzFabrik()->CreatePipelineMgr(nullptr, 97, nullptr), nullptr);
}

// A client's form stored while the lines were named "Zahlungsbilanz" prints its lines, and opened
// for design it stands under the new name with its references.
TEST_F(ZahlungsbilanzSeite, AFormStoredUnderTheFormerNamesPrintsAndIsDesignedUnderTheNewOnes)
{
    QString t = WriteObjectText(*ReadFormBody(ReadFormFile(FindStandardForm(Auswertung::kZahlungsbilanz)->file).body));
    t.replace(QStringLiteral("object Zahlungsbilanz: TPipelineMgr"), QStringLiteral("object Dienstleistungsverkehr: TPipelineMgr"));
    t.replace(QStringLiteral("object Zeile: TObjectListPipeline\n    UserName = 'Zeile'\n"),
              QStringLiteral("object Zahlungsbilanz: TObjectListPipeline\n    UserName = 'Zahlungsbilanz'\n"));
    t.replace(QStringLiteral("DataPipeline = Zeile"), QStringLiteral("DataPipeline = Zahlungsbilanz"));
    ASSERT_FALSE(t.contains(QStringLiteral("Zeile")));
    const std::unique_ptr<TRComponent> alt = ParseObjectText(t);
    auto* altMgr = dynamic_cast<TPipelineMgr*>(alt.get());
    ASSERT_NE(altMgr, nullptr);
    const int32_t id = formular(Auswertung::kZahlungsbilanz, 3, "Alt", fhSpezifisch, 0, 0, WriteFormBody(*altMgr));

    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    tippen(f, f->edFormular, QStringLiteral("3"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    quartal(f, "01012024", "31032024");
    const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("alt.pdf")));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("4 +DE +210 .*100[.,]00 +0[.,]00")))) << s.toStdString();

    TFormular form;
    form.SetKeyID(id);
    form.GetPB()->Get(5);
    ASSERT_EQ(form.GetPB()->status(), 0);
    const std::unique_ptr<TPipelineMgr> entwurf = ListenDruck::LadePipelineMgr(&form, uint16_t(Auswertung::kZahlungsbilanz), nullptr);
    ASSERT_NE(entwurf, nullptr);
    ASSERT_NE(entwurf->PipelineByName(QStringLiteral("Zeile")), nullptr);
    EXPECT_EQ(entwurf->PipelineByName(QStringLiteral("Zahlungsbilanz")), nullptr);
    EXPECT_EQ(entwurf->GetPipeline(1), entwurf->PipelineByName(QStringLiteral("Zeile")));
    EXPECT_EQ(entwurf->Report()->DataPipeline(), entwurf->PipelineByName(QStringLiteral("Zeile")));
    const QString neu = WriteObjectText(*entwurf);
    EXPECT_FALSE(neu.contains(QStringLiteral("DataPipeline = Zahlungsbilanz"))) << neu.toStdString();
    EXPECT_TRUE(neu.contains(QStringLiteral("DataPipeline = Zeile"))) << neu.toStdString();
}

TEST_F(ZahlungsbilanzSeite, APeriodOutsideTheFiscalYearIsRefused)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    quartal(f, "01102023", "31122023");
    const QString pdf = tmp.file(QStringLiteral("nie.pdf"));
    nachPdf(pdf);
    ui.services.ExpectMessage(QStringLiteral("Datum nicht innerhalb des Buchungsjahres"), mrOk);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
