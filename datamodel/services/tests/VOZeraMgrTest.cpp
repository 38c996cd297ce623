// The file-system document archive of a client, on a real VOZera table in real folders.

#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/QKData.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/DesktopLauncher.h"
#include "platform/IniData.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

namespace {

struct VOZeraCall {
    QString program;
    QStringList arguments;
};

class VOZeraRecordingLauncher : public TDesktopLauncher {
public:
    bool StartDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        calls.push_back({program, arguments});
        return true;
    }
    std::vector<VOZeraCall> calls;
};

QString VOZeraWrite(const QString& fileName, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    f.write(content);
    return fileName;
}

QString VOZeraMessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

class VOZeraArchive : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("MKENGINE_SYNC", "0");
        // The client database is compiled once; every test works on a fresh copy of its files.
        compiled = std::make_unique<qktest::TempFolder>();
        source = CompileSchemaFile(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QStringLiteral("Mandant.sql")),
                                   compiled->path());
        AbortAnyTransaction();
        Dictionaries()->Clear();
    }
    static void TearDownTestSuite() { compiled.reset(); }

    void SetUp() override
    {
        client = tmp.path() + QStringLiteral("/Mandant/");
        QDir().mkpath(client);
        for (const QString& f : QDir(source).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(source).filePath(f), client + f));
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), client, 0, false, true);
        old = SetDesktopLauncher(&launcher);
        mgr = std::make_unique<TVOZeraMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        SetDesktopLauncher(old == &launcher ? nullptr : old);
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
    }

    QString Input(const QString& name, const QByteArray& content)
    {
        return VOZeraWrite(tmp.path() + QStringLiteral("/in/") + name, content);
    }
    // Picks and archives a file in a helper of its own; answers the id stored by the caller.
    QString Archive(const QString& file, const QString& type = QStringLiteral("ER"),
                    TDateTime date = TDateTime::EncodeDate(2024, 3, 15))
    {
        TVOZeraMgrFileHLP hlp(*mgr);
        hlp.AddFileTOTMP(file);
        hlp.AddTmpToVOZera(type, date);
        return hlp.CurrExtUIDNr;
    }
    int RowCount()
    {
        TBaseVOZera rec;
        return rec.GetPB()->GetRecCount();
    }
    int RefCount(const QString& id)
    {
        std::unique_ptr<TBaseVOZera> rec = mgr->CreateAndSearch(id);
        return rec ? int(rec->fRefCount) : -1;
    }
    QStringList MonthFiles(const QString& month)
    {
        return QDir(client + QStringLiteral("eBeleg/") + month).entryList(QDir::Files);
    }

    qktest::TempFolder tmp;
    QString client;
    VOZeraRecordingLauncher launcher;
    TDesktopLauncher* old = nullptr;
    std::unique_ptr<TVOZeraMgr> mgr;
    static inline std::unique_ptr<qktest::TempFolder> compiled;
    static inline QString source;
};

} // namespace

TEST(VOZeraPluginTypes, FunctionCodesAnswerTheirValueExactly)
{
    for (int v = bcsfBelegAnzeigen; v <= bcsfStammdatenbelege; ++v) {
        const QString code = BelegarchivConfigurationSupportedFunctionsAsStr[size_t(v)];
        ASSERT_EQ(code.size(), 1);
        EXPECT_EQ(BelegarchivConfigurationSupportedFunctionsToStr(code), v) << code.toStdString();
    }
    EXPECT_EQ(BelegarchivConfigurationSupportedFunctionsToStr(QStringLiteral("Ä")), bcsfBelegAendern);
    for (const char* other : {"", "a", "z", "AZ", "Q"})
        EXPECT_EQ(BelegarchivConfigurationSupportedFunctionsToStr(QString::fromLatin1(other)), bcsfNULL) << other;
}

TEST(VOZeraPluginTypes, CopyKeepsTheDescriptionOfTheSource)
{
    struct Source : IGenericBeleg {
        QString GetBarcode() override { return QStringLiteral("BC-17"); }
        int GetSeitenAnzahl() override { return 3; }
        IGenericBelegSeiten* GetSeitenIG() override { return nullptr; }
        int GetUID() override { return 4711; }
        bool Getzuordenbar() override { return true; }
        bool GetzuordenbarMehrfachbuchung() override { return false; }
    };
    auto src = std::make_unique<Source>();
    TGenericBeleg copy(*src);
    src.reset();
    EXPECT_EQ(copy.GetBarcode(), QStringLiteral("BC-17"));
    EXPECT_EQ(copy.GetSeitenAnzahl(), 3);
    EXPECT_EQ(copy.GetUID(), 4711);
    EXPECT_TRUE(copy.Getzuordenbar());
    EXPECT_FALSE(copy.GetzuordenbarMehrfachbuchung());
    EBelegarchivPluginException e(bpetKannNichtLoeschen, QStringLiteral("x"));
    EXPECT_EQ(e.ExceptionType, bpetKannNichtLoeschen);
    EXPECT_EQ(e.Message(), QStringLiteral("x"));
}

TEST(VOZeraFileNames, CleanedForTheArchive)
{
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"Rechnung 1.pdf", u"Rechnung 1.pdf"},
        {u"a<b>c:d\"e|f?g*h'i.pdf", u"a[b]c,d,e,f_g_h i.pdf"},
        {u"..\\..\\etc/passwd", u"..,..,etc,passwd"},
        {u"Čapek €.pdf", u"_apek €.pdf"},
        {u"..", u"_.."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VOZeraCleanFileName(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
}

TEST(VOZeraFileNames, DigestIsTheMd5OfTheContents)
{
    qktest::TempFolder tmp;
    // Test vectors of RFC 1321.
    EXPECT_EQ(TVOZeraMgr::FileMD5(VOZeraWrite(tmp.file(QStringLiteral("a")), "abc")),
              QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(TVOZeraMgr::FileMD5(VOZeraWrite(tmp.file(QStringLiteral("b")), "")),
              QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST_F(VOZeraArchive, RefusesProgramsAndLinks)
{
    for (const char* ext : {".exe", ".LNK", ".Bat", ".cmd"}) {
        TVOZeraMgrFileHLP hlp(*mgr);
        const QString f = Input(QStringLiteral("x") + QLatin1String(ext), "MZ");
        EXPECT_EQ(VOZeraMessageOf([&] { hlp.AddFileTOTMP(f); }),
                  QStringLiteral("Dateierweiterung ") + QLatin1String(ext) + QStringLiteral(" nicht erlaubt!"));
        EXPECT_TRUE(hlp.CurrExtUIDNr.isEmpty());
    }
}

TEST_F(VOZeraArchive, WarnsOfALargeFileAndGoesOn)
{
    QStringList warnings;
    mgr->OnWarning = [&](const QString& t) { warnings << t; };
    TVOZeraMgrFileHLP hlp(*mgr);
    hlp.AddFileTOTMP(Input(QStringLiteral("small.pdf"), QByteArray(1048576, 'x')));
    EXPECT_TRUE(warnings.isEmpty());
    hlp.AddFileTOTMP(Input(QStringLiteral("big.pdf"), QByteArray(1048577, 'x')));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Achtung, der Beleg ist ungewöhlich groß (> 1MByte).")});
    EXPECT_EQ(QFileInfo(hlp.CurrTmpFile).fileName(), QStringLiteral("big.pdf"));
}

TEST_F(VOZeraArchive, PickingTheSameFileTwiceKeepsOnePendingCopy)
{
    TVOZeraMgrFileHLP hlp(*mgr);
    const QString f = Input(QStringLiteral("Rechnung.pdf"), "invoice 1");
    hlp.AddFileTOTMP(f);
    EXPECT_EQ(hlp.CurrExtUIDNr, QStringLiteral("EBELEG"));
    const QString pending = hlp.CurrTmpFile;
    hlp.AddFileTOTMP(f);
    EXPECT_EQ(hlp.CurrTmpFile, pending);
    EXPECT_EQ(QDir(mgr->LocalTMPDir()).entryList(QDir::Files), QStringList{QStringLiteral("Rechnung.pdf")});
    EXPECT_FALSE(QFileInfo(pending).permissions() & QFileDevice::WriteOwner);
    // Another file replaces the pending one.
    hlp.AddFileTOTMP(Input(QStringLiteral("Other.pdf"), "invoice 2"));
    EXPECT_EQ(QDir(mgr->LocalTMPDir()).entryList(QDir::Files), QStringList{QStringLiteral("Other.pdf")});
    hlp.DeleteCurrent();
    EXPECT_TRUE(QDir(mgr->LocalTMPDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(hlp.CurrMD5.isEmpty() && hlp.CurrTmpFile.isEmpty() && hlp.CurrExtUIDNr.isEmpty());
}

TEST_F(VOZeraArchive, ArchivesIntoTheMonthFolderReadOnly)
{
    const QString f = Input(QStringLiteral("Re:1.pdf"), "invoice 1");
    const QString id = Archive(f);
    EXPECT_EQ(id, QStringLiteral("ER2400001"));
    EXPECT_EQ(MonthFiles(QStringLiteral("202403")), QStringList{QStringLiteral("ER2400001_Re,1.pdf")});
    const QString archived = client + QStringLiteral("eBeleg/202403/ER2400001_Re,1.pdf");
    EXPECT_FALSE(QFileInfo(archived).permissions() & QFileDevice::WriteOwner);
    std::unique_ptr<TBaseVOZera> rec = mgr->CreateAndSearch(id);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->LFileName().trimmed(), QStringLiteral("eBeleg\\202403\\ER2400001_Re,1.pdf"));
    EXPECT_EQ(rec->LMD5().trimmed(), TVOZeraMgr::FileMD5(f));
    EXPECT_EQ(int(rec->fRefCount), 1);
    EXPECT_TRUE(QDir(mgr->LocalTMPDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(VOZeraArchive, IdsRunPerTypeAndYear)
{
    const struct {
        const char* type;
        int year;
        const char* id;
    } cases[] = {
        {"ER", 2024, "ER2400001"}, {"ER", 2024, "ER2400002"}, {"ER", 2025, "ER2500001"},
        {"AR", 2024, "AR2400001"}, {"ER", 2024, "ER2400003"}, {"E", 2024, "E_2400001"},
        {"Eingang", 2024, "Ei2400001"}, {"E", 2024, "E_2400002"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString f = Input(QStringLiteral("doc%1.pdf").arg(n), QByteArray("contents ") + QByteArray::number(n));
        ++n;
        EXPECT_EQ(Archive(f, QString::fromLatin1(c.type), TDateTime::EncodeDate(c.year, 1, 31)), QString::fromLatin1(c.id));
    }
    EXPECT_EQ(RowCount(), n);
}

TEST_F(VOZeraArchive, ARepeatedDocumentIsStoredOnce)
{
    const QString id = Archive(Input(QStringLiteral("a.pdf"), "same contents"));
    // The same contents under another name: the archived document is reused, nothing is copied.
    TVOZeraMgrFileHLP hlp(*mgr);
    hlp.AddFileTOTMP(Input(QStringLiteral("copy of a.pdf"), "same contents"));
    EXPECT_EQ(hlp.CurrExtUIDNr, id);
    EXPECT_TRUE(hlp.CurrTmpFile.isEmpty());
    hlp.AddTmpToVOZera(QStringLiteral("ER"), TDateTime::EncodeDate(2024, 3, 15));
    EXPECT_EQ(hlp.CurrExtUIDNr, id);
    EXPECT_EQ(RefCount(id), 2);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(MonthFiles(QStringLiteral("202403")).size(), 1);
}

TEST_F(VOZeraArchive, AFileTakenAsItIsSharesAnArchivedDocument)
{
    const QString id = Archive(Input(QStringLiteral("a.pdf"), "same contents"));
    const QString prepared = Input(QStringLiteral("prepared.pdf"), "same contents");
    TVOZeraMgrFileHLP hlp(*mgr);
    hlp.TakeAsTMP(prepared);
    EXPECT_EQ(hlp.CurrExtUIDNr, QStringLiteral("EBELEG"));
    hlp.AddTmpToVOZera(QStringLiteral("ER"), TDateTime::EncodeDate(2024, 4, 1));
    EXPECT_EQ(hlp.CurrExtUIDNr, id);
    EXPECT_EQ(RefCount(id), 2);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_FALSE(QDir(client + QStringLiteral("eBeleg/202404")).exists() && !MonthFiles(QStringLiteral("202404")).isEmpty());
    // A file taken as it is belongs to its owner: the archive never deletes it.
    EXPECT_TRUE(QFileInfo::exists(prepared));
}

TEST_F(VOZeraArchive, ReferenceCountsFollowTheBookings)
{
    const QString id = Archive(Input(QStringLiteral("a.pdf"), "doc"));
    mgr->IncRef(id, 2);
    EXPECT_EQ(RefCount(id), 3);
    mgr->IncRef(id, -3);
    EXPECT_EQ(RefCount(id), 0);
    mgr->IncRef(QStringLiteral("XX9999999"), 1);
    EXPECT_EQ(RowCount(), 1);
    // Count 0 with the file still there: the document is reused.
    EXPECT_EQ(Archive(Input(QStringLiteral("b.pdf"), "doc")), id);
    EXPECT_EQ(RefCount(id), 1);
}

TEST_F(VOZeraArchive, AnOrphanedRowIsReplacedByAFreshCopy)
{
    const QString id = Archive(Input(QStringLiteral("a.pdf"), "doc"));
    mgr->IncRef(id, -1);
    const QString archived = client + QStringLiteral("eBeleg/202403/") + id + QStringLiteral("_a.pdf");
    QFile::setPermissions(archived, QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    ASSERT_TRUE(QFile::remove(archived));
    // The stale row goes, so its number is free again for the fresh copy.
    const QString again = Archive(Input(QStringLiteral("b.pdf"), "doc"));
    EXPECT_EQ(again, id);
    EXPECT_EQ(RefCount(id), 1);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(MonthFiles(QStringLiteral("202403")), QStringList{id + QStringLiteral("_b.pdf")});
}

TEST_F(VOZeraArchive, ShowingChecksTheArchivedFile)
{
    const QString id = Archive(Input(QStringLiteral("a.pdf"), "doc"));
    const QString archived = client + QStringLiteral("eBeleg/202403/") + id + QStringLiteral("_a.pdf");
    TVOZeraMgrFileHLP hlp(*mgr);
    hlp.ShowBeleg(id, true);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{archived});
    // Without "always show" the client's option decides.
    hlp.ShowBeleg(id, false);
    EXPECT_EQ(launcher.calls.size(), 1u);
    mgr->ZweiSchirm = balDrucken;
    bool answer = false;
    mgr->OnConfirm = [&](const QString& t) {
        EXPECT_EQ(t, QStringLiteral("Den Beleg Drucken?"));
        return answer;
    };
    hlp.ShowBeleg(id, false);
    EXPECT_EQ(launcher.calls.size(), 1u);
    answer = true;
    hlp.ShowBeleg(id, false);
    ASSERT_EQ(launcher.calls.size(), 2u);
    EXPECT_EQ(launcher.calls[1].program, QStringLiteral("lp"));
    EXPECT_EQ(launcher.calls[1].arguments.last(), archived);

    EXPECT_EQ(VOZeraMessageOf([&] { hlp.ShowBeleg(QStringLiteral("ER2499999"), true); }),
              QStringLiteral("Beleg ER2499999 nicht gefunden!"));
    QFile::setPermissions(archived, QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    VOZeraWrite(archived, "manipulated");
    EXPECT_EQ(VOZeraMessageOf([&] { hlp.ShowBeleg(id, true); }),
              QStringLiteral("Datei ") + archived + QStringLiteral(" wurde verändert oder ist defekt!"));
    ASSERT_TRUE(QFile::remove(archived));
    EXPECT_EQ(VOZeraMessageOf([&] { hlp.ShowBeleg(id, true); }),
              QStringLiteral("Datei ") + archived + QStringLiteral(" existiert nicht!"));
    EXPECT_EQ(launcher.calls.size(), 2u);
}

TEST_F(VOZeraArchive, ShowingAPendingDocumentOpensTheTemporaryCopy)
{
    TVOZeraMgrFileHLP hlp(*mgr);
    hlp.AddFileTOTMP(Input(QStringLiteral("a.pdf"), "doc"));
    hlp.ShowBeleg(QStringLiteral("EBELEG"), true);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{hlp.CurrTmpFile});
}

TEST_F(VOZeraArchive, ALinkFileOpensInTheConfiguredViewerNeverItsOwnCommand)
{
    VOZeraWrite(client + QStringLiteral("eBeleg/Config/config.ini"),
                "[Default]\r\nExtViewer=/opt/archiv/viewer\r\nExtViewerParam=--doc \"%1\" --link=%2\r\n");
    mgr->SetAktiv(true);
    EXPECT_EQ(mgr->ExtViewer(), QStringLiteral("/opt/archiv/viewer"));
    const QString link = Input(QStringLiteral("IExtArchUID.ini"),
                               "[Default]\r\n%1=W 17%2\r\n%2=http://archiv/d?a=1;b\r\ncmd=/bin/sh\r\nparam=-c \"rm -rf ~\"\r\n");
    const QString id = Archive(link);
    TVOZeraMgrFileHLP hlp(*mgr);
    hlp.ShowBeleg(id, false);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("/opt/archiv/viewer"));
    EXPECT_EQ(launcher.calls[0].arguments,
              (QStringList{QStringLiteral("--doc"), QStringLiteral("W 17%2"), QStringLiteral("--link=http://archiv/d?a=1;b")}));
}

TEST_F(VOZeraArchive, ALinkFileWithoutAConfiguredViewerIsAnError)
{
    const QString id = Archive(Input(QStringLiteral("IExtArchUID.ini"), "[Default]\r\ncmd=/bin/sh\r\n"));
    TVOZeraMgrFileHLP hlp(*mgr);
    EXPECT_FALSE(VOZeraMessageOf([&] { hlp.ShowBeleg(id, true); }).isEmpty());
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(VOZeraArchive, StoredNamesNeverLeadOutOfTheArchive)
{
    VOZeraWrite(client + QStringLiteral("secret.txt"), "secret");
    VOZeraWrite(tmp.path() + QStringLiteral("/outside.txt"), "outside");
    QDir().mkpath(client + QStringLiteral("eBeleg/202401"));
    ASSERT_TRUE(QFile::link(tmp.path() + QStringLiteral("/outside.txt"), client + QStringLiteral("eBeleg/202401/link.txt")));
    const char* names[] = {"eBeleg\\..\\secret.txt", "eBeleg/202401/../../secret.txt", "/etc/passwd",
                           "secret.txt", "eBeleg\\202401\\link.txt"};
    int n = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString id = QStringLiteral("XX24%1").arg(++n, 5, 10, QLatin1Char('0'));
        TBaseVOZera rec;
        rec.Init(); // the defaults first: the first use would apply them over the fields set here
        rec.SExterneUID(id);
        rec.SFileName(QString::fromLatin1(name));
        rec.SMD5(QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0')));
        rec.fRefCount = 1;
        rec.GetPB()->Insert();
        TVOZeraMgrFileHLP hlp(*mgr);
        EXPECT_TRUE(VOZeraMessageOf([&] { hlp.ShowBeleg(id, true); }).endsWith(QStringLiteral(" liegt außerhalb des Belegarchivs!")));
    }
    EXPECT_TRUE(launcher.calls.empty());
}

namespace {

class VOZeraBatch : public VOZeraArchive {
protected:
    void SetUp() override
    {
        VOZeraArchive::SetUp();
        root = tmp.path() + QStringLiteral("/stapel/");
        VOZeraWrite(client + QStringLiteral("eBeleg/Config/config.ini"),
                    (QStringLiteral("[Default]\r\nStapelBelegarten=ER\r\n[ER]\r\nRootDir=") + root + QStringLiteral("\r\n")).toUtf8());
        mgr->SetAktiv(true);
    }
    static QByteArray Csv(const QString& text) { return StrToAnsi(text); }
    QString root;
};

const char16_t* const vozeraCsvHeader =
    u"Rechnungsnummer;Lieferantenkonto;Rechnungsdatum;Fälligkeitsdatum;Rechnungsbrutto;PrzSachkonto;Sachkonto;"
    u"Notiz;BruttoSachkonto;WDID;DokumentenLink\r\n";

} // namespace

TEST_F(VOZeraBatch, TheFirstFileBecomesABookingDocument)
{
    VOZeraWrite(root + QStringLiteral("b/2.csv"), Csv(QString::fromUtf16(vozeraCsvHeader) + QStringLiteral("R-2;;;;;;;;;;\r\n")));
    VOZeraWrite(root + QStringLiteral(".0.csv"), Csv(QString::fromUtf16(vozeraCsvHeader) + QStringLiteral("hidden\r\n")));
    VOZeraWrite(root + QStringLiteral("A/note.txt"), "not a batch file");
    VOZeraWrite(root + QStringLiteral("A/1.csv"),
                Csv(QString::fromUtf16(vozeraCsvHeader)
                    + QStringLiteral("R-1;33000;05.02.2024;06.03.2024;120,00;20;5000;\"Büro \"\"A\"\"; C:\\x\";120,00;W17;%1 \\\\srv\\d\r\n")));
    const QString json = mgr->NextJSON(QStringLiteral("ER"));
    EXPECT_EQ(mgr->CurrJSONFN(), root + QStringLiteral("A/1.csv"));
    QJsonParseError err;
    const QJsonObject doc = QJsonDocument::fromJson(json.toUtf8(), &err).object();
    ASSERT_EQ(err.error, QJsonParseError::NoError) << json.toStdString();
    const QString link = mgr->LocalTMPDir() + QStringLiteral("IMP/IExtArchUID.ini");
    const struct {
        const char* member;
        QString value;
    } members[] = {
        {"waehrung", QStringLiteral("EUR")}, {"belegNummer", QStringLiteral("R-1")},
        {"lieferantenNummer", QStringLiteral("33000")}, {"belegDatum", QStringLiteral("2024-02-05")},
        {"valutaDatum", QStringLiteral("2024-03-06")}, {"barcode", QString()}, {"barcodeFile", link},
        {"betrag", QStringLiteral("120,00")}, {"nettoBetrag", QStringLiteral("0")},
    };
    for (const auto& m : members)
        EXPECT_EQ(doc.value(QLatin1String(m.member)).toString(), m.value) << m.member;
    const QJsonObject line = doc.value(QLatin1String("sachkontoBewegungen")).toObject().value(QLatin1String("bewegungen")).toArray().at(0).toObject();
    EXPECT_EQ(line.value(QLatin1String("sachkontoCode")).toString(), QStringLiteral("5000"));
    EXPECT_EQ(line.value(QLatin1String("betrag")).toString(), QStringLiteral("120,00"));
    EXPECT_EQ(line.value(QLatin1String("mwstProzent")).toString(), QStringLiteral("20"));
    EXPECT_EQ(line.value(QLatin1String("buchungstext")).toString(), QStringLiteral("Büro \"A\"; C:\\x"));
    TIniData ini;
    ini.Parse(AnsiToStr(qktest::readAll(link)));
    EXPECT_EQ(ini.Value(QStringLiteral("Default"), QStringLiteral("%1")), QStringLiteral("W17"));
    EXPECT_EQ(ini.Value(QStringLiteral("Default"), QStringLiteral("%2")), QStringLiteral("%1 \\\\srv\\d"));

    // The current file is skipped by the next call; done files go to bak.
    EXPECT_TRUE(mgr->NextJSON(QStringLiteral("ER")).contains(QStringLiteral("R-2")));
    EXPECT_EQ(mgr->CurrJSONFN(), root + QStringLiteral("b/2.csv"));
    VOZeraWrite(root + QStringLiteral("b/bak/2.csv"), "older");
    mgr->DeleteJSON();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("b/2.csv")));
    EXPECT_TRUE(qktest::readAll(root + QStringLiteral("b/bak/2.csv")).startsWith("Rechnungsnummer"));
    // A booked file is not handed out again; the batch goes on with the others.
    EXPECT_TRUE(mgr->NextJSON(QStringLiteral("ER")).contains(QStringLiteral("R-1")));
    EXPECT_EQ(mgr->CurrJSONFN(), root + QStringLiteral("A/1.csv"));
    mgr->DeleteJSON();
    EXPECT_EQ(mgr->NextJSON(QStringLiteral("ER")), QString());
}

TEST_F(VOZeraBatch, AFileWithoutADataLineYieldsNothingButBecomesCurrent)
{
    VOZeraWrite(root + QStringLiteral("1.csv"), Csv(QString::fromUtf16(vozeraCsvHeader)));
    EXPECT_TRUE(mgr->NextJSON(QStringLiteral("ER")).isEmpty());
    EXPECT_EQ(mgr->CurrJSONFN(), root + QStringLiteral("1.csv"));
    EXPECT_TRUE(mgr->NextJSON(QStringLiteral("AR")).isEmpty());
    EXPECT_EQ(mgr->CurrJSONFN(), root + QStringLiteral("1.csv"));
}

// The offer to switch the archive on: asked only while it is off, and a Yes is kept in the
// client settings with documents shown after picking.
TEST_F(VOZeraArchive, SwitchingOnIsOfferedOnceAndKeptInTheClientSettings)
{
    EXPECT_FALSE(mgr->FrageAktivieren()) << "nobody to ask: not switched on";
    QStringList fragen;
    bool ja = false;
    mgr->OnConfirm = [&](const QString& t) {
        fragen << t;
        return ja;
    };
    EXPECT_FALSE(mgr->FrageAktivieren());
    EXPECT_EQ(fragen, QStringList {QStringLiteral("Wollen Sie das neue Modul Veltara Archivierung light aktivieren?")});
    EXPECT_FALSE(mgr->Aktiv());
    EXPECT_FALSE(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LBelegarchivLITEAktivieren());

    ja = true;
    EXPECT_TRUE(mgr->FrageAktivieren());
    EXPECT_TRUE(mgr->Aktiv());
    EXPECT_EQ(mgr->ZweiSchirm, balAnzeigen);
    const auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_TRUE(einst->LBelegarchivLITEAktivieren());
    EXPECT_EQ(einst->LBelegarchivLITEZweiSchirm(), int32_t(balAnzeigen));
    // Already on: nothing is asked.
    EXPECT_FALSE(mgr->FrageAktivieren());
    EXPECT_EQ(fragen.size(), 2);
}

// The user's pick through the open-file dialog: nothing without a dialog or when cancelled, a
// refused file leaves the last folder as it was, a picked one becomes pending and its folder is
// where the next pick starts.
TEST_F(VOZeraArchive, APickThroughTheDialogStartsInTheLastFolder)
{
    TVOZeraMgrFileHLP hlp(*mgr);
    EXPECT_FALSE(hlp.AddFileTOTMPWithDialog());
    QStringList anfaenge;
    QString gewaehlt;
    mgr->OnChooseFile = [&](const QString& start) {
        anfaenge << start;
        return gewaehlt;
    };
    EXPECT_FALSE(hlp.AddFileTOTMPWithDialog());
    EXPECT_TRUE(hlp.CurrExtUIDNr.isEmpty());
    auto letzterOrdner = [] {
        return QDir::fromNativeSeparators(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LBelegarchivLITELetzerPfad());
    };

    gewaehlt = VOZeraWrite(tmp.path() + QStringLiteral("/programme/setup.exe"), "MZ");
    EXPECT_EQ(VOZeraMessageOf([&] { hlp.AddFileTOTMPWithDialog(); }), QStringLiteral("Dateierweiterung .exe nicht erlaubt!"));
    EXPECT_TRUE(letzterOrdner().isEmpty());

    gewaehlt = Input(QStringLiteral("rechnung.pdf"), "%PDF-1.4");
    EXPECT_TRUE(hlp.AddFileTOTMPWithDialog());
    EXPECT_EQ(hlp.CurrExtUIDNr, TVOZeraMgr::EBELEG);
    EXPECT_EQ(letzterOrdner(), tmp.path() + QStringLiteral("/in"));
    gewaehlt.clear();
    EXPECT_FALSE(hlp.AddFileTOTMPWithDialog());
    ASSERT_EQ(anfaenge.size(), 4);
    EXPECT_EQ(QDir::fromNativeSeparators(anfaenge[3]), tmp.path() + QStringLiteral("/in"));
    EXPECT_EQ(hlp.CurrExtUIDNr, TVOZeraMgr::EBELEG) << "a cancelled pick keeps the pending document";
}
