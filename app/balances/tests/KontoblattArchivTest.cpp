// The archive documents of an account sheet: below each account ("Basis") the documents of its
// lines, each once in line order, loaded from the archive in groups of 19 ids and made once per
// account, and below each document its pages; nothing without the print setting, and a clear
// error while the program has no archive functions.

#include "app/balances/BilanzDruck.h"
#include "app/balances/Kontoblatt.h"
#include "app/balances/tests/BilanzFixture.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/services/IGenericBelegArchiv.h"
#include "report/ReportPipeline.h"
#include "tests/ArchivDokumente.h"

#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <map>
#include <set>

namespace {

class KontoblattArchiv : public BilanzFixture {
protected:
    void SetUp() override
    {
        BilanzFixture::SetUp();
        if (HasFatalFailure())
            return;
        // 42 vouchers on the bank: 40 distinct archive ids, the first one filed again by the last
        // voucher, one voucher without an id.
        for (int i = 1; i <= 42; ++i) {
            const auto b = belegBuchen(rechnungArt, QStringLiteral("R%1").arg(i, 2, 10, QChar(u'0')).toLatin1().constData(), tag(2024, i <= 28 ? 3 : 4, i <= 28 ? i : i - 28),
                                       0, {{bank, erloes, "1"}});
            const QString id = i == 42 ? QStringLiteral("BA-01") : i == 41 ? QString() : QStringLiteral("BA-%1").arg(i, 2, 10, QChar(u'0'));
            TBaseKontoBewegung m;
            ASSERT_TRUE(OPLiesID(m, b[0].first));
            aendern<TBaseJournalHeader>(m.fJouHead_ID, [id](TBaseJournalHeader& h) { h.SExterneUID(id); });
        }
        glbBelegArchivAktiv = true;
    }
    void TearDown() override
    {
        glbKontoBlattBerechnung() = nullptr;
        glbBelegArchivAktiv = false;
        archiv.reset();
        BilanzFixture::TearDown();
    }
    // The archive's two functions as its plug-in offers them, each call recorded.
    void archivFunktionen()
    {
        archiv = std::make_unique<qktest::TArchivFunktionen>();
        archiv->dokumente[QStringLiteral("BA-02")] = std::make_unique<qktest::TArchivDokument>(QStringLiteral("BA-02"), 3);
        archiv->dokumente[QStringLiteral("BA-05")] = std::make_unique<qktest::TArchivDokument>(QStringLiteral("BA-05"), 1);
    }
    // The bank's sheet of 2024 on a form with the account master and the archive pipelines,
    // filled by the program's account-sheet factory.
    std::unique_ptr<TPipelineMgr> blatt(TKontoBlattBerechnung& b, bool belegeDrucken)
    {
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        b.StaticData.VonKtoNr = b.StaticData.BisKtoNr = QStringLiteral("2800");
        b.StaticData.BelegArchivBelegeDrucken = belegeDrucken;
        glbKontoBlattBerechnung() = &b;
        std::unique_ptr<TPipelineMgr> m = TPipelineMgr::CreateDefault(QStringLiteral("Konto"));
        for (const char* name : {"Basis", "KontoBewegung", "ArchivBelege", "ArchivBelegSeiten"})
            m->Add<TObjectListPipeline>(QString::fromLatin1(name));
        EXPECT_TRUE(TPipelineFactory::ModifyPipelineMgr(m.get(), 17, nullptr));
        return m;
    }
    static QStringList werte(TDataPipeline& p, const char* feld)
    {
        QStringList r;
        for (p.First(); !p.Eof(); p.Next())
            r << p.FieldValue(QString::fromLatin1(feld)).toString();
        return r;
    }

    std::unique_ptr<qktest::TArchivFunktionen> archiv;
};

TEST_F(KontoblattArchiv, EachAccountsDocumentsComeOnceInLineOrderLoadedInGroupsOf19)
{
    archivFunktionen();
    TKontoBlattBerechnung b;
    const std::unique_ptr<TPipelineMgr> m = blatt(b, true);
    TDataPipeline* basis = m->PipelineByName(QStringLiteral("Basis"));
    TDataPipeline* belege = m->PipelineByName(QStringLiteral("ArchivBelege"));
    TDataPipeline* seiten = m->PipelineByName(QStringLiteral("ArchivBelegSeiten"));
    ASSERT_TRUE(basis && belege && seiten);
    basis->First();
    ASSERT_FALSE(basis->Eof());
    const QStringList ids = werte(*belege, "BelegID");
    ASSERT_EQ(ids.size(), 40) << ids.join(u',').toStdString();
    EXPECT_EQ(ids.front(), QStringLiteral("BA-01"));
    EXPECT_EQ(ids.count(QStringLiteral("BA-01")), 1) << "an id filed twice is one document";
    // Three calls: 19, 19 and 2 ids.
    ASSERT_EQ(archiv->vorgeladen.size(), 3);
    EXPECT_EQ(archiv->vorgeladen[0].split(u',').size(), 19);
    EXPECT_EQ(archiv->vorgeladen[1].split(u',').size(), 19);
    EXPECT_EQ(archiv->vorgeladen[2].split(u',').size(), 2);
    // The page counts the archive knows, the first line that shows each document.
    const QStringList anzahl = werte(*belege, "Seiten");
    EXPECT_EQ(anzahl[ids.indexOf(QStringLiteral("BA-02"))], QStringLiteral("3"));
    EXPECT_EQ(anzahl[ids.indexOf(QStringLiteral("BA-05"))], QStringLiteral("1"));
    EXPECT_EQ(anzahl[ids.indexOf(QStringLiteral("BA-07"))], QStringLiteral("0")) << "not in the archive";
    const QStringList belegnummern = werte(*belege, "KontoBlattDetail.Belegnummer");
    EXPECT_EQ(belegnummern[ids.indexOf(QStringLiteral("BA-02"))], QStringLiteral("R02"));
    // The pages of the current document.
    for (belege->First(); !belege->Eof() && belege->FieldValue(QStringLiteral("BelegID")).toString() != QLatin1String("BA-02");)
        belege->Next();
    ASSERT_FALSE(belege->Eof());
    EXPECT_EQ(werte(*seiten, "Seite"), (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(werte(*seiten, "Seiten"), (QStringList {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3")}));
    EXPECT_EQ(werte(*seiten, "BelegID").count(QStringLiteral("BA-02")), 3);
    // Each page's picture for the form's image, as PNG bytes: page 2 is red 20.
    seiten->First();
    seiten->Next();
    const QImage bild = QImage::fromData(seiten->FieldValue(QStringLiteral("Picture")).toByteArray(), "PNG");
    ASSERT_FALSE(bild.isNull());
    EXPECT_EQ(bild.pixelColor(0, 0), QColor(20, 0, 0));
    for (belege->First(); !belege->Eof() && belege->FieldValue(QStringLiteral("BelegID")).toString() != QLatin1String("BA-07");)
        belege->Next();
    EXPECT_TRUE(werte(*seiten, "Seite").isEmpty()) << "a document the archive does not hold has no pages";
    // Made once per account.
    werte(*belege, "BelegID");
    EXPECT_EQ(archiv->vorgeladen.size(), 3);
}

TEST_F(KontoblattArchiv, WithoutThePrintSettingNothingIsAskedAndWithoutTheArchiveFunctionsThePrintSaysSo)
{
    archivFunktionen();
    {
        TKontoBlattBerechnung b;
        const std::unique_ptr<TPipelineMgr> m = blatt(b, false);
        m->PipelineByName(QStringLiteral("Basis"))->First();
        EXPECT_TRUE(werte(*m->PipelineByName(QStringLiteral("ArchivBelege")), "BelegID").isEmpty());
        EXPECT_TRUE(archiv->vorgeladen.isEmpty());
    }
    // The program as it ships has no document archive's functions.
    archiv.reset();
    TKontoBlattBerechnung b;
    const std::unique_ptr<TPipelineMgr> m = blatt(b, true);
    m->PipelineByName(QStringLiteral("Basis"))->First();
    try {
        werte(*m->PipelineByName(QStringLiteral("ArchivBelege")), "BelegID");
        ADD_FAILURE() << "documents without the archive's functions";
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("noch nicht"))) << e.Message().toStdString();
    }
}

// The form's "KontoBlattDruckInfo" holds the run's options and counts the documents of the account
// the sheet stands on, also on a form that lists all accounts one after the other; outside the
// run it has no record.
TEST_F(KontoblattArchiv, TheFormsPrintInfoCountsTheDocumentsOfTheAccountItsListStandsOn)
{
    for (const char* id : {"KA-1", "KA-2"}) {
        const auto b = belegBuchen(rechnungArt, id, tag(2024, 5, 2), 0, {{kasse, erloes, "1"}});
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, b[0].first));
        aendern<TBaseJournalHeader>(m.fJouHead_ID, [id](TBaseJournalHeader& h) { h.SExterneUID(QString::fromLatin1(id)); });
    }
    archivFunktionen();
    TKontoBlattBerechnung b;
    b.StaticData.vonDatum = QDate(2024, 1, 1);
    b.StaticData.bisDatum = QDate(2024, 12, 31);
    b.StaticData.VonKtoNr = QStringLiteral("2700");
    b.StaticData.BisKtoNr = QStringLiteral("2800");
    b.StaticData.BelegArchivBelegeDrucken = true;
    b.StaticData.BelegArchivKontoblattNichtDrucken = true;
    glbKontoBlattBerechnung() = &b;
    std::unique_ptr<TPipelineMgr> m = TPipelineMgr::CreateDefault(QStringLiteral("Konto"));
    for (const char* name : {"Buchungen", "KontoBlattDruckInfo", "ArchivBelege"})
        m->Add<TObjectListPipeline>(QString::fromLatin1(name));
    ASSERT_TRUE(TPipelineFactory::ModifyPipelineMgr(m.get(), 17, nullptr));
    TDataPipeline* zeilen = m->PipelineByName(QStringLiteral("Buchungen"));
    TDataPipeline* info = m->PipelineByName(QStringLiteral("KontoBlattDruckInfo"));
    TDataPipeline* belege = m->PipelineByName(QStringLiteral("ArchivBelege"));
    info->First();
    ASSERT_FALSE(info->Eof());
    EXPECT_EQ(info->FieldValue(QStringLiteral("BelegArchivAktiv")).toInt(), 1) << "an active archive when the run was made";
    EXPECT_EQ(info->FieldValue(QStringLiteral("BelegArchivKontoblattNichtDrucken")).toInt(), 1);
    EXPECT_EQ(info->FieldValue(QStringLiteral("BelegArchivBelegeDrucken")).toInt(), 1);
    EXPECT_EQ(info->FieldValue(QStringLiteral("KontoArt")).toString(), QStringLiteral("S"));
    EXPECT_EQ(info->FieldValue(QStringLiteral("bisDatum")).toString(), QStringLiteral("31.12.2024"));
    // The cash's two documents on its lines, the bank's 40 on its own; the documents of the
    // line's account below any line.
    std::map<QString, std::set<int>> anzahl, dokumente;
    for (zeilen->First(); !zeilen->Eof(); zeilen->Next()) {
        const QString konto = zeilen->FieldValue(QStringLiteral("Konto")).toString();
        anzahl[konto].insert(info->FieldValue(QStringLiteral("AktuelleAnzahlBelege")).toInt());
        dokumente[konto].insert(int(werte(*belege, "BelegID").size()));
    }
    EXPECT_EQ(anzahl, (std::map<QString, std::set<int>> {{QStringLiteral("2700"), {2}}, {QStringLiteral("2800"), {40}}}));
    EXPECT_EQ(dokumente, anzahl);
    glbKontoBlattBerechnung() = nullptr;
    info->First();
    EXPECT_TRUE(info->Eof()) << "no options outside the run";
    // Made without an archive, the run says so.
    glbBelegArchivAktiv = false;
    TKontoBlattBerechnung ohne;
    EXPECT_FALSE(ohne.StaticData.BelegArchivAktiv);
}

} // namespace
