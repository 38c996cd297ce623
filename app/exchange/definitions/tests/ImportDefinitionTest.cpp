// Import definitions in their stored body and in ZIM files, and their runs: a definition that
// reads ";" lines with a look-up of the nation into the postal codes of a client, checked against
// the file; the web source over https with its certificate and credentials; a queue message
// claimed once; damaged files refused before anything is stored.

#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/ImportLauf.h"
#include "app/exchange/definitions/Warteschlange.h"
#include "app/exchange/definitions/tests/PostleitzahlImport.h"

#include "base/forms/UiServices.h"
#include "base/records/FilterMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/schema/MkImport.h"
#include "base/utils/LogUtils.h"
#include "base/utils/ProfileScope.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/FilterProfiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <map>

namespace {

QByteArray int32(int32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
QByteArray text(const char* t) { return int32(int32_t(qstrlen(t))) + QByteArray(t); }


class ImportDefinition : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeFilterProfiles();
        usrVorher = ProgImportOrdnerUSR;
        stdVorher = ProgImportOrdnerSTD;
        basisVorher = ProgBasisOrdnerINST;
        ProgImportOrdnerUSR = tmp.file(QStringLiteral("usr")) + u'/';
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("std")) + u'/';
        ProgBasisOrdnerINST = tmp.file(QStringLiteral("inst")) + u'/';
        for (const QString& d : {ProgImportOrdnerUSR, ProgImportOrdnerSTD, ProgBasisOrdnerINST})
            QDir().mkpath(d);
        const struct {
            const char* code;
            const char* iso;
            const char* name;
        } laender[] = {{"A", "AT", "Österreich"}, {"D", "DE", "Deutschland"}};
        for (const auto& l : laender)
            nation[l.code] = qktest::MandantTestDb::Insert<TNation>([&](TNation& n) {
                                 n.SCode(QString::fromLatin1(l.code));
                                 n.SISO_Code(QString::fromLatin1(l.iso));
                                 n.SBezeichnung(QString::fromUtf8(l.name));
                             })->fID;
    }
    void TearDown() override
    {
        ProgImportOrdnerUSR = usrVorher;
        ProgImportOrdnerSTD = stdVorher;
        ProgBasisOrdnerINST = basisVorher;
        FinalizeFilterProfiles();
        ImportDaten::WebEinstellungen() = {};
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }

    // Lines "nation;postal code;place": the nation looked up by its code, the postal code
    // inserted or changed with the nation's id, and the dialling code from the parameter.
    static std::unique_ptr<TImportMgr> plzManager() { return PostleitzahlImportManager(); }
    static std::unique_ptr<TImport> definition(int32_t code, const QString& datei, bool standard = false)
    {
        std::unique_ptr<TImport> d;
        BeginTransaction();
        d = qktest::MandantTestDb::Insert<TImport>([&](TImport& i) {
            i.fStandard = standard;
            i.fCode = code;
            i.SBezeichnung(QStringLiteral("Postleitzahlen %1").arg(code));
            i.SDateiname(datei);
            i.SArt_Nr(iaText);
        });
        FImportD::SpeichereImportMgr(*plzManager(), *d);
        EndTransaction();
        return d;
    }
    static std::unique_ptr<TImport> lies(bool standard, int32_t code)
    {
        auto d = std::make_unique<TImport>();
        d->GetPB()->SetStatusFilter({4, 9});
        d->SetKeyCode(standard, code);
        d->GetPB()->Get(5);
        return d->GetPB()->status() == 0 ? std::move(d) : nullptr;
    }
    static QByteArray komponente(const TImportMgr& m)
    {
        QByteArray b;
        QBuffer puffer(&b);
        puffer.open(QIODevice::WriteOnly);
        m.WriteComponent(puffer);
        return b;
    }
    static QByteArray zim(TBaseImport& d)
    {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        ZIM::SaveAnyImportToStream(b, d);
        return b.data();
    }
    static bool laden(const QByteArray& datei, bool standard)
    {
        QByteArray d = datei;
        QBuffer b(&d);
        b.open(QIODevice::ReadOnly);
        return FImportB::LoadFromStream(b, standard);
    }
    static void filterSetzen(int32_t id, int pipeline, const QByteArray& daten)
    {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, TBFilter::ArtImport, 0, FImportD::PipelineHerkunft(id, pipeline), QString());
        ASSERT_NE(p, nullptr);
        p->CreateStream();
        p->stream()->write(daten);
        p->SetEmpty(false);
        p->SetActive(true);
        p->Save();
    }
    // The postal codes of the client as "nation id;nation;code;place;dialling code".
    static QStringList postleitzahlen()
    {
        QStringList r;
        TBasePostleitzahl p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            r << QStringLiteral("%1;%2;%3;%4;%5").arg(p.fNation_ID).arg(p.LNation_Code().trimmed(), p.LPlz().trimmed(), p.LOrt().trimmed(),
                                                                     p.LTelefon_Vorwahl().trimmed());
        r.sort();
        return r;
    }
    template <class T> static int anzahl()
    {
        T r;
        r.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }

    qktest::MandantTestDb db;
    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    std::map<std::string, int32_t> nation;
    QString usrVorher, stdVorher, basisVorher;
};

const QByteArray kPlzDatei = "A;1010;Wien\r\nA;8010;Graz\r\nD;80331;München\r\n";

// The records a file of "nation;code;place" lines should give, computed from the file itself.
QStringList erwartet(const QByteArray& datei, const std::map<std::string, int32_t>& nation, const QString& vorwahl)
{
    QStringList r;
    for (const QString& zeile : AnsiToStr(datei).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList f = zeile.split(u';');
        r << QStringLiteral("%1;%2;%3;%4;%5").arg(nation.at(f[0].toStdString())).arg(f[0], f[1], f[2], vorwahl);
    }
    r.sort();
    return r;
}

} // namespace

TEST_F(ImportDefinition, AZimFileCarriesHeaderFiltersAndBodyAndReadsBackIntoAnotherClientDefinition)
{
    std::unique_ptr<TImport> d = definition(17, QStringLiteral("plz.txt"));
    BeginTransaction();
    filterSetzen(int32_t(d->fID), 1, "gespeicherter Filter");
    EndTransaction();
    const QByteArray datei = zim(*d);
    // The layout computed apart from the writer: signature, code, two texts, two filter blocks
    // (the look-up pipeline has none) and the body in whole segments.
    const QByteArray kopf = QByteArray("ZIM version 0002") + int32(17) + text("Postleitzahlen 17") + text("plz.txt") + int32(2) + int32(0)
        + int32(20) + QByteArray("gespeicherter Filter");
    ASSERT_TRUE(datei.startsWith(kopf));
    const QByteArray body = datei.mid(kopf.size());
    EXPECT_EQ(body.size() % 4096, 0);
    EXPECT_TRUE(body.startsWith("Importversion 0001"));
    const QByteArray strom = komponente(*plzManager());
    EXPECT_EQ(qFromLittleEndian<int32_t>(body.constData() + 18), strom.size());
    EXPECT_EQ(body.mid(22, strom.size()), strom);

    // Into a client without the definition: inserted with the file's head, filters and body.
    BeginTransaction();
    d->GetPB()->Remove();
    EndTransaction();
    ASSERT_EQ(lies(false, 17), nullptr);
    EXPECT_TRUE(laden(datei, false));
    std::unique_ptr<TImport> neu = lies(false, 17);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->LBezeichnung().trimmed(), QStringLiteral("Postleitzahlen 17"));
    EXPECT_EQ(neu->LDateiname().trimmed(), QStringLiteral("plz.txt"));
    EXPECT_EQ(komponente(*FImportD::LadeImportMgr(*neu)), strom);
    EXPECT_EQ(FImportD::FilterDaten(*neu, 1), QByteArray("gespeicherter Filter"));
    EXPECT_EQ(zim(*neu), datei) << "a second trip gives the same file";
}

TEST_F(ImportDefinition, AFileReadIntoAnExistingDefinitionKeepsWhatTheUserGaveIt)
{
    std::unique_ptr<TImport> d = definition(18, QStringLiteral("plz.txt"));
    const QByteArray datei = zim(*d);
    BeginTransaction();
    d->SBezeichnung(QStringLiteral("Meine Postleitzahlen"));
    d->SDateiname(QStringLiteral("eigene.txt"));
    d->GetPB()->Update();
    FImportD::SpeichereImportMgr(TImportMgr(), *d);
    EndTransaction();
    EXPECT_TRUE(laden(datei, false));
    std::unique_ptr<TImport> client = lies(false, 18);
    EXPECT_EQ(client->LBezeichnung().trimmed(), QStringLiteral("Meine Postleitzahlen"));
    EXPECT_EQ(client->LDateiname().trimmed(), QStringLiteral("eigene.txt"));
    EXPECT_EQ(FImportD::LadeImportMgr(*client)->pipelineCount(), 2) << "the body comes from the file";
    // As a standard definition the name comes from the file; the file name stays the user's.
    EXPECT_TRUE(laden(datei, true));
    std::unique_ptr<TImport> standard = lies(true, 18);
    ASSERT_NE(standard, nullptr);
    BeginTransaction();
    standard->SBezeichnung(QStringLiteral("umbenannt"));
    standard->SDateiname(QStringLiteral("anders.txt"));
    standard->GetPB()->Update();
    EndTransaction();
    EXPECT_TRUE(laden(datei, true));
    standard = lies(true, 18);
    EXPECT_EQ(standard->LBezeichnung().trimmed(), QStringLiteral("Postleitzahlen 18"));
    EXPECT_EQ(standard->LDateiname().trimmed(), QStringLiteral("anders.txt"));
    // The same file once more changes nothing and writes nothing.
    EXPECT_FALSE(laden(datei, true));
}

TEST_F(ImportDefinition, AVersion0001FileHasNoFilterBlocks)
{
    const QByteArray strom = FImportD::DatenstromVon(*plzManager());
    EXPECT_TRUE(laden(QByteArray("ZIM version 0001") + int32(40) + text("Alt") + text("alt.txt") + strom, false));
    std::unique_ptr<TImport> d = lies(false, 40);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(komponente(*FImportD::LadeImportMgr(*d)), komponente(*plzManager()));
    // A definition that was never saved: the file ends after the filter count.
    BeginTransaction();
    auto leer = qktest::MandantTestDb::Insert<TImport>([](TImport& i) {
        i.fCode = 41;
        i.SBezeichnung(QStringLiteral("Leer"));
    });
    EndTransaction();
    EXPECT_EQ(zim(*leer), QByteArray("ZIM version 0002") + int32(41) + text("Leer") + text("") + int32(0));
}

TEST_F(ImportDefinition, ADamagedFileIsRefusedAndChangesNothing)
{
    std::unique_ptr<TImport> d = definition(19, QStringLiteral("plz.txt"));
    const QByteArray gut = zim(*d);
    const QByteArray vorher = FImportD::LadeDatenstrom(*d);
    const int definitionen = anzahl<TBaseImport>();
    const QByteArray kopf = QByteArray("ZIM version 0002") + int32(19) + text("X") + text("y.txt");
    QByteArray fremd = FImportD::DatenstromVon(TImportMgr());
    fremd.replace("TImportMgr", "TAnderesDing");
    const struct {
        const char* name;
        QByteArray datei;
        const char* meldung;
    } faelle[] = {
        {"signature", QByteArray("ZIM version 0003") + int32(19), "Die Signatur 'ZIM version 0003' der Importdatei ist ungültig."},
        {"text beyond the end", QByteArray("ZIM version 0002") + int32(19) + int32(30) + "kurz", "reicht über das Ende"},
        {"text too long for its field", QByteArray("ZIM version 0002") + int32(19) + int32(51) + QByteArray(51, 'x'), "hat die Länge 51"},
        {"filter count", kopf + int32(1000000), "Filter passen nicht"},
        {"filter beyond the end", kopf + int32(1) + int32(4000) + "abc", "reicht über das Ende"},
        {"stream longer than the body", kopf + int32(0) + QByteArray("Importversion 0001") + int32(500) + "TPF0", "kürzer als angegeben"},
        {"unknown class", kopf + int32(0) + fremd, "nicht lesbar"},
        {"truncated", gut.left(gut.size() - 4096 + 30), "kürzer als angegeben"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            laden(f.datei, false);
            ADD_FAILURE() << "accepted";
        } catch (const EZIMDatei& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.meldung))) << e.Message().toStdString();
        }
        EXPECT_EQ(TransactionCount(), 0);
        EXPECT_EQ(anzahl<TBaseImport>(), definitionen);
        std::unique_ptr<TImport> jetzt = lies(false, 19);
        EXPECT_EQ(jetzt->LBezeichnung().trimmed(), QStringLiteral("Postleitzahlen 19"));
        EXPECT_EQ(FImportD::LadeDatenstrom(*jetzt), vorher);
    }
    // An empty file holds no definition: the quiet abort.
    EXPECT_THROW(laden(QByteArray(), false), EAbortWithTransaction);
}

TEST_F(ImportDefinition, TheStandardRefreshReadsTheFolderAndAnUnchangedFolderWritesNothing)
{
    std::unique_ptr<TImport> d = definition(1008, QStringLiteral("plz.txt"));
    const QByteArray datei = zim(*d);
    BeginTransaction();
    d->GetPB()->Remove();
    EndTransaction();
    const QString ordner = tmp.file(QStringLiteral("std/FBStdZIM"));
    QDir().mkpath(ordner);
    qktest::writeAll(ordner + QStringLiteral("/Postleitzahlen.zim"), datei);
    qktest::writeAll(ordner + QStringLiteral("/Kunde.zim"), datei);   // of an older version
    qktest::writeAll(ordner + QStringLiteral("/kunde_gr.zim"), datei); // never read
    EXPECT_EQ(FImportB::StdImporteImportieren(ordner), 1);
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/bak/Kunde.zim")));
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/kunde_gr.zim")));
    std::unique_ptr<TImport> s = lies(true, 1008);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->fStandard);
    // At every start: the same files write no definition.
    EXPECT_EQ(FImportB::StdImporteImportieren(ordner), 0);
    EXPECT_EQ(FImportB::StdImporteImportieren(QStringLiteral("gibt/es/nicht")), 0);
    EXPECT_FALSE(QFileInfo::exists(ProgBasisOrdnerINST + QStringLiteral("gibt/es/nicht/bak")));
}

TEST_F(ImportDefinition, ARunReadsTheLinesWithTheLookUpAndCountsItself)
{
    qktest::writeAll(ProgImportOrdnerUSR + QStringLiteral("plz.txt"), kPlzDatei);
    std::unique_ptr<TImport> d = definition(20, QStringLiteral("plz.txt"));
    const QString vorher = QDir::currentPath();
    FImportB::SpezDatenImportFuerCode(20, QString(), false);
    EXPECT_EQ(postleitzahlen(), erwartet(kPlzDatei, nation, QStringLiteral("0000")));
    EXPECT_EQ(QDir::currentPath(), vorher);
    std::unique_ptr<TImport> gelaufen = lies(false, 20);
    EXPECT_EQ(gelaufen->fAnzahl_Importe, 1);
    EXPECT_EQ(gelaufen->Lzuletzt_importiert().DatePart(), TDateTime::Today().DatePart());
    EXPECT_EQ(StdLog().bezeichnung(), QStringLiteral("Import 'Postleitzahlen 20' von ''"));
    // Run again with the first parameter given: the same codes are changed, not doubled; a
    // parameter not named gets an empty value.
    const QStringList params {QStringLiteral("Vorwahl=0316")};
    FImportB::DatenImportFuerCode(false, 20, QString(), false, &params, false);
    EXPECT_EQ(postleitzahlen(), erwartet(kPlzDatei, nation, QStringLiteral("0316")));
    EXPECT_EQ(lies(false, 20)->fAnzahl_Importe, 2);
    // A code that does not exist does nothing.
    EXPECT_NO_THROW(FImportB::DatenImportFuerCode(false, 99, QString(), false, nullptr, false));
}

TEST_F(ImportDefinition, SourcesResolveByTheFolderRules)
{
    std::unique_ptr<TImport> d = definition(21, QStringLiteral("plz.txt"));
    const QString basis = ProgBasisOrdnerINST;
    const struct {
        const char* quelle;
        QString erwartet;
    } faelle[] = {
        {"", ProgImportOrdnerUSR + QStringLiteral("plz.txt")},
        {"andere.txt", ProgImportOrdnerUSR + QStringLiteral("andere.txt")},
        {"FBStdDAT\\", ProgImportOrdnerSTD + QStringLiteral("FBStdDAT/plz.txt")},
        {"unter\\datei.txt", basis + QStringLiteral("unter/datei.txt")},
        {"/absolut/datei.txt", QStringLiteral("/absolut/datei.txt")},
        {"https://daten.example/plz.txt", QStringLiteral("https://daten.example/plz.txt")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(FImportB::CalcFQFileName(*d, QString::fromLatin1(f.quelle)), f.erwartet.startsWith(QLatin1String("https:")) ? f.erwartet : QDir::cleanPath(f.erwartet))
            << f.quelle;
    TImportHelper helper;
    helper.SetImport(d.get());
    EXPECT_EQ(helper.Quelle(false), QDir::cleanPath(ProgImportOrdnerUSR + QStringLiteral("plz.txt")));
    EXPECT_EQ(helper.Quelle(true), QDir::cleanPath(ProgImportOrdnerSTD + QStringLiteral("plz.txt")));
}

TEST_F(ImportDefinition, ARunRefusesAnOpenTransactionAndAFailingRunRollsBackOnlyItsOwn)
{
    qktest::writeAll(ProgImportOrdnerUSR + QStringLiteral("plz.txt"), kPlzDatei);
    std::unique_ptr<TImport> d = definition(22, QStringLiteral("plz.txt"));
    BeginTransaction();
    EXPECT_THROW(FImportB::SpezDatenImportFuerCode(22, QString(), false), Exception);
    EXPECT_EQ(TransactionCount(), 1) << "the caller's transaction stays";
    AbortTransaction();
    EXPECT_TRUE(postleitzahlen().isEmpty());
    // A definition whose assignment names a field the table does not have fails the run: the
    // run is not counted, no transaction stays open and its log says why.
    std::unique_ptr<TImportMgr> m = FImportD::LadeImportMgr(*d);
    m->pipeline(1)->assignments[2]->left = QStringLiteral("Postleitzahl.GibtEsNicht");
    BeginTransaction();
    FImportD::SpeichereImportMgr(*m, *d);
    EndTransaction();
    EXPECT_THROW(FImportB::SpezDatenImportFuerCode(22, QString(), false), EAbortWithTransaction);
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(lies(false, 22)->fAnzahl_Importe, 0);
    EXPECT_TRUE(postleitzahlen().isEmpty());
    QStringList log;
    for (int i = 0; i < StdLog().Count(); ++i)
        log << StdLog().GetItem(i)->text();
    EXPECT_TRUE(log.join(u'\n').startsWith(QStringLiteral("Import abgebrochen"))) << log.join(u'\n').toStdString();
}

TEST_F(ImportDefinition, FormulasReadFilesBesideTheSourceWithoutChangingTheCurrentFolder)
{
    QDir().mkpath(tmp.file(QStringLiteral("quelle")));
    qktest::writeAll(tmp.file(QStringLiteral("quelle/plz.txt")), "A;1010;x\r\n");
    qktest::writeAll(tmp.file(QStringLiteral("quelle/ort.txt")), "Innere Stadt");
    std::unique_ptr<TImport> d = definition(23, tmp.file(QStringLiteral("quelle/plz.txt")));
    std::unique_ptr<TImportMgr> m = FImportD::LadeImportMgr(*d);
    m->pipeline(1)->assignments[3]->right = QStringLiteral("=LesenAusDatei('ort.txt')");
    BeginTransaction();
    FImportD::SpeichereImportMgr(*m, *d);
    EndTransaction();
    FImportB::SpezDatenImportFuerCode(23, QString(), false);
    EXPECT_EQ(postleitzahlen(), QStringList {QStringLiteral("%1;A;1010;Innere Stadt;0000").arg(nation["A"])});
}

TEST_F(ImportDefinition, AQueueMessageIsClaimedOnceAndLeavesOnlyAfterTheImport)
{
    std::unique_ptr<TImport> d = definition(24, QStringLiteral("Postleitzahlen"));
    {
        TWarteschlange sender(QStringLiteral(".\\Postleitzahlen"));
        sender.Senden(kPlzDatei, QStringLiteral("Postleitzahlen 24"));
    }
    {
        TWarteschlange a(QStringLiteral("Postleitzahlen")), b(QStringLiteral("./Postleitzahlen"));
        ASSERT_TRUE(a.Empfangen());
        EXPECT_FALSE(b.Empfangen()) << "one message, one receiver";
        EXPECT_EQ(qktest::readAll(a.Datei()), kPlzDatei);
    } // not committed: the message goes back
    FImportB::DatenImportFuerCode(false, 24, QString(), true, nullptr, false);
    EXPECT_EQ(postleitzahlen(), erwartet(kPlzDatei, nation, QStringLiteral("0000")));
    TWarteschlange leer(QStringLiteral("Postleitzahlen"));
    EXPECT_FALSE(leer.Empfangen()) << "the message left the queue with the import";
    for (const char* name : {"../raus", "a/b", "", ".."})
        EXPECT_THROW(TWarteschlange(QString::fromLatin1(name)), EWarteschlange) << name;
}

TEST_F(ImportDefinition, AWebSourceComesOverHttpsWithItsCredentialsAndNeverOverHttp)
{
    QString warum;
    std::optional<QSslConfiguration> tls = qktest::SelfSignedTls(tmp.path(), warum);
    if (!tls)
        GTEST_SKIP() << warum.toStdString();
    std::unique_ptr<TImport> d = definition(25, QString());
    qktest::LoopbackHttpServer sicher([](const qktest::HttpRequest& r) {
        if (r.target == "/umleiten" || r.target == "/fremd") {
            qktest::HttpReply a(302, QByteArray());
            a.headers.append(std::make_pair(QByteArray("Location"), QByteArray(r.target == "/fremd" ? "https://localhost:1/plz.txt" : "/plz.txt")));
            return a;
        }
        return qktest::HttpReply(200, kPlzDatei, "text/plain");
    }, &*tls);
    ImportDaten::WebEinstellungen().zertifikatsDatei = tmp.path() + QStringLiteral("/cert.pem");
    ImportDaten::WebEinstellungen().verbindungsTimeout = 5;
    ImportDaten::WebEinstellungen().leseTimeout = 5;
    const QString adresse = QStringLiteral("https://huber:Geheim42@127.0.0.1:%1/umleiten").arg(sicher.port());
    FImportB::DatenImportFuerImp(*d, adresse, false, nullptr, false);
    EXPECT_EQ(postleitzahlen(), erwartet(kPlzDatei, nation, QStringLiteral("0000")));
    ASSERT_EQ(sicher.requests().size(), 2) << "the redirect within the host is followed";
    EXPECT_EQ(sicher.requests().at(1).Header("Authorization"), "Basic " + QByteArray("huber:Geheim42").toBase64());
    EXPECT_EQ(StdLog().bezeichnung(), QStringLiteral("Import 'Postleitzahlen 25' von 'https://127.0.0.1:%1/umleiten'").arg(sicher.port()));
    EXPECT_EQ(QDir(ProgImportOrdnerUSR + QStringLiteral("WEB-IMPORT")).entryList(QDir::Files).size(), 1);

    // Refused: any http address (nothing is sent, with or without credentials), a redirect to another host, a server
    // whose certificate is not trusted.
    qktest::LoopbackHttpServer offen([](const qktest::HttpRequest&) { return qktest::HttpReply(200, kPlzDatei); });
    const struct {
        const char* name;
        QString adresse;
        QString trust;
        const char* meldung;
    } faelle[] = {
        {"http", QStringLiteral("http://huber:Geheim42@127.0.0.1:%1/plz.txt").arg(offen.port()), QString(), "verwendet aber kein https"},
        {"http without credentials", QStringLiteral("http://127.0.0.1:%1/plz.txt").arg(offen.port()), QString(), "verwendet kein https"},
        {"other host", QStringLiteral("https://huber:Geheim42@127.0.0.1:%1/fremd").arg(sicher.port()), tmp.path() + QStringLiteral("/cert.pem"),
         "Umleitung auf einen anderen Rechner"},
        {"untrusted", QStringLiteral("https://huber:Geheim42@127.0.0.1:%1/plz.txt").arg(sicher.port()), QString(), "fehlgeschlagen"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ImportDaten::WebEinstellungen().zertifikatsDatei = f.trust;
        const int vorher = int(sicher.requests().size());
        try {
            FImportB::DatenImportFuerImp(*d, f.adresse, false, nullptr, false);
            ADD_FAILURE() << "accepted";
        } catch (const EImportQuelle& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.meldung))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QStringLiteral("Geheim42")));
        }
        for (int i = 0; i < StdLog().Count(); ++i)
            EXPECT_FALSE(StdLog().GetItem(i)->text().contains(QStringLiteral("Geheim42")));
        EXPECT_FALSE(StdLog().bezeichnung().contains(QStringLiteral("Geheim42")));
        if (QByteArray(f.name) == "untrusted")
            EXPECT_EQ(int(sicher.requests().size()), vorher) << "no request reaches an untrusted server";
    }
    EXPECT_TRUE(offen.requests().isEmpty());
    EXPECT_EQ(lies(false, 25)->fAnzahl_Importe, 1);
}
