#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"

#include "app/services/archive/tests/ArchivTestSupport.h"
#include "base/forms/UiServices.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QThread>

using archivtest::Dokument;

namespace {

// The information a plug-in hands over; counts its own destruction.
class GenericInfoFake : public TObjectWithInterface, public IGenericArchivInfo {
public:
    explicit GenericInfoFake(int* freed) : m_freed(freed)
    {
        config.SetBasisURL(QStringLiteral("http://effektiv/perl"));
        config.SetArchiv(QStringLiteral("eff"));
        config.SetLog(true);
        config.Setpf(QStringLiteral("EXT"));
        ini.SetBasisURL(QStringLiteral("http://datei/perl"));
        ini.SetLog(true);
    }
    ~GenericInfoFake() override { ++*m_freed; }
    int GetBuild() override { return 4; }
    IBelegarchivConfigurationBase* GetConfig() override { return &config; }
    IBelegarchivConfigurationBase* GetINIConfig() override { return &ini; }
    int GetMajor() override { return 1; }
    int GetMinor() override { return 2; }
    QString GetProductName() override { return QStringLiteral("Fake"); }
    int GetRevision() override { return 3; }
    QString GetVersion() override { return QStringLiteral("1.2.4"); }
    bool GetHasPluginFunction(int) override { return false; }
    TBelegarchivConfigurationBase config;
    TBelegarchivConfigurationBase ini;

private:
    int* m_freed;
};

void genericInfoWaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

} // namespace

class GenericArchivInfoTest : public ::testing::Test {
protected:
    void SetUp() override { IGenericBelegArchivInfo::FreeArchivInfo(); }
    void TearDown() override
    {
        IGenericBelegArchivInfo::FreeArchivInfo();
        glbBelegArchivAktiv = false;
    }
    void add(const QString& name, std::function<void(const QVariantList&, QVariant&)> fn)
    {
        TCustomActionExItm* item = plugin.AddAction();
        item->SetName(name);
        item->SetPublicFunction(std::move(fn));
    }
    TCustomActionListEx plugin;
};

TEST_F(GenericArchivInfoTest, WithoutPluginNothingIsCalledAndNothingReturned)
{
    EXPECT_EQ(IGenericBelegArchivInfo::ArchivInfo(), nullptr);
    glbBelegArchivAktiv = true;
    EXPECT_EQ(IGenericBelegArchivInfo::BelegAnzeigeURLByBarcode(QStringLiteral("RE1")), QString());
    TBelegarchivConfigurationBase config;
    IGenericBelegArchivInfo::SetArchivConfig(config);
    EXPECT_EQ(IGenericBelegArchivInfo::ArchivInfo(), nullptr);
}

TEST_F(GenericArchivInfoTest, InformationIsAskedOnceCopiedAndTheHandedObjectFreed)
{
    int calls = 0;
    int freed = 0;
    bool giveNothing = true;
    add(QStringLiteral("PPGetArchivInfo"), [&](const QVariantList&, QVariant& r) {
        ++calls;
        IGenericArchivInfo* info = giveNothing ? nullptr : new GenericInfoFake(&freed);
        r = qulonglong(quintptr(info));
    });
    EXPECT_EQ(IGenericBelegArchivInfo::ArchivInfo(), nullptr);
    giveNothing = false;
    IGenericArchivInfo* info = IGenericBelegArchivInfo::ArchivInfo();
    ASSERT_NE(info, nullptr) << "a plug-in that gave nothing is asked again";
    EXPECT_EQ(IGenericBelegArchivInfo::ArchivInfo(), info);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(info->GetMajor(), 1);
    EXPECT_EQ(info->GetMinor(), 2);
    EXPECT_EQ(info->GetRevision(), 3);
    EXPECT_EQ(info->GetBuild(), 4);
    EXPECT_EQ(info->GetVersion(), QStringLiteral("1.2.4"));
    EXPECT_EQ(info->GetConfig()->GetBasisURL(), QStringLiteral("http://effektiv/perl"));
    EXPECT_EQ(info->GetConfig()->Getpf(), QStringLiteral("EXT"));
    EXPECT_TRUE(info->GetConfig()->GetLog());
    EXPECT_EQ(info->GetINIConfig()->GetBasisURL(), QStringLiteral("http://datei/perl"));
    EXPECT_FALSE(info->GetINIConfig()->GetLog()) << "the file configuration carries no log switch";
}

TEST_F(GenericArchivInfoTest, FunctionSupportIsAskedAtEveryRead)
{
    int freed = 0;
    QList<int> asked;
    bool answer = true;
    add(QStringLiteral("PPGetArchivInfo"), [&](const QVariantList&, QVariant& r) { r = qulonglong(quintptr(static_cast<IGenericArchivInfo*>(new GenericInfoFake(&freed)))); });
    add(QStringLiteral("PPFunktionErlaubt"), [&](const QVariantList& p, QVariant& r) {
        asked << p.value(0).toInt();
        r = answer;
    });
    IGenericArchivInfo* info = IGenericBelegArchivInfo::ArchivInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->GetHasPluginFunction(bcsfStapelbuchen));
    answer = false;
    EXPECT_FALSE(info->GetHasPluginFunction(bcsfBelegLinkInPDF));
    EXPECT_EQ(asked, (QList<int> { bcsfStapelbuchen, bcsfBelegLinkInPDF }));
}

TEST_F(GenericArchivInfoTest, DisplayAddressOnlyForActiveArchiveAndBarcode)
{
    int calls = 0;
    add(QStringLiteral("PPGetArchivInfo"), [](const QVariantList&, QVariant& r) { r = qulonglong(0); });
    add(QStringLiteral("PPBelegAnzeigeURLByBarcode"), [&](const QVariantList& p, QVariant& r) {
        ++calls;
        r = QStringLiteral("url:") + p.value(0).toString();
    });
    struct Case {
        bool aktiv;
        const char* barcode;
        const char* url;
    };
    const Case cases[] = { { false, "RE1", "" }, { true, "", "" }, { true, "RE1", "url:RE1" } };
    int expectedCalls = 0;
    for (const Case& c : cases) {
        glbBelegArchivAktiv = c.aktiv;
        EXPECT_EQ(IGenericBelegArchivInfo::BelegAnzeigeURLByBarcode(QString::fromLatin1(c.barcode)), QString::fromLatin1(c.url));
        expectedCalls += QByteArray(c.url).isEmpty() ? 0 : 1;
        EXPECT_EQ(calls, expectedCalls) << c.aktiv << c.barcode;
    }
}

// The archive plug-in functions on a manager that talks to the tests' archive server.
class ArchivFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IGenericBelegArchivInfo::FreeArchivInfo();
        QFile ini(tmp.file(QStringLiteral("Belegarchiv.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\nArchiv=belege\r\nBelvu=" + tmp.file(QStringLiteral("belvu.sh")) + "\r\n").toUtf8());
        ini.close();
        QFile belvu(tmp.file(QStringLiteral("belvu.sh")));
        ASSERT_TRUE(belvu.open(QIODevice::WriteOnly));
        belvu.write(("#!/bin/sh\necho \"$@\" >> '" + tmp.file(QStringLiteral("belvu.txt")) + "'\n").toUtf8());
        belvu.close();
        belvu.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        functions = std::make_unique<TfmArchivFunctions>(24, tmp.file(QStringLiteral("Belegarchiv.ini")));
        functions->ArchMgr().Benutzername = [] { return QStringLiteral("anna"); };
    }
    void TearDown() override
    {
        glbBelegArchivAktiv = false;
        functions.reset();
        IGenericBelegArchivInfo::FreeArchivInfo();
    }
    QVariant call(const char* name, const QVariantList& p = {}) { return glbActionMgr()->CallPublicFunction(QString::fromLatin1(name), p); }
    // The command lines the browser program was started with, waiting for the expected count.
    QStringList browserStarts(int expected)
    {
        QStringList lines;
        genericInfoWaitFor([&] {
            QFile f(tmp.file(QStringLiteral("belvu.txt")));
            lines = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
            return lines.size() >= expected;
        });
        return lines;
    }

    qktest::TempFolder tmp;
    archivtest::ArchivServer server;
    std::unique_ptr<TfmArchivFunctions> functions;
};

TEST_F(ArchivFunctionsTest, PluginAnswersWithItsManagersInformation)
{
    IGenericArchivInfo* info = IGenericBelegArchivInfo::ArchivInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetProductName(), QStringLiteral("Archivista Veltara FIBU Integration."));
    EXPECT_EQ(info->GetConfig()->GetBasisURL(), server.basisURL());
    EXPECT_EQ(info->GetConfig()->GetArchiv(), QStringLiteral("belege"));
    EXPECT_TRUE(info->GetHasPluginFunction(bcsfStapelbuchen));
    EXPECT_EQ(functions->ArchMgr().ProductID(), QStringLiteral("VADED24"));
}

TEST_F(ArchivFunctionsTest, HandedConfigurationOverridesOnlyWhatItSets)
{
    TBelegarchivConfigurationBase settings;
    settings.SetBasisURL(QStringLiteral("http://mandant/perl/avclient"));
    settings.SetLog(true);
    settings.Setpf(QStringLiteral("EXT"));
    IGenericBelegArchivInfo::SetArchivConfig(settings);
    TBelegarchivConfiguration& effective = functions->ArchMgr().Config();
    EXPECT_EQ(effective.BasisURL(), QStringLiteral("http://mandant/perl/avclient"));
    EXPECT_EQ(effective.Archiv(), QStringLiteral("belege")) << "an empty archive name keeps the file's";
    EXPECT_TRUE(effective.Log());
    IGenericArchivInfo* info = IGenericBelegArchivInfo::ArchivInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetConfig()->GetBasisURL(), QStringLiteral("http://mandant/perl/avclient")) << "the cached copy was refreshed";
    EXPECT_TRUE(info->GetHasPluginFunction(bcsfBelegAendern));
    EXPECT_FALSE(info->GetHasPluginFunction(bcsfStapelbuchen)) << "the D3 connection shows at once";
    EXPECT_EQ(functions->ArchMgr().INIConfig().BasisURL(), server.basisURL()) << "the file configuration stays";

    settings.Setpf(QString());
    settings.SetBasisURL(QString());
    settings.SetLog(false);
    IGenericBelegArchivInfo::SetArchivConfig(settings);
    EXPECT_EQ(effective.BasisURL(), server.basisURL());
    EXPECT_FALSE(effective.Log());
    EXPECT_TRUE(IGenericBelegArchivInfo::ArchivInfo()->GetHasPluginFunction(bcsfStapelbuchen));
}

TEST_F(ArchivFunctionsTest, DocumentsAreShownInTheBrowserProgram)
{
    server.add(Dokument(QStringLiteral("5"), QStringLiteral("RE5")));
    archivtest::Attribute assigned = Dokument(QStringLiteral("6"), QStringLiteral("RE6"));
    assigned["MDzuordenbar"] = QStringLiteral("0");
    server.add(assigned);
    glbBelegArchivAktiv = true;

    EXPECT_FALSE(call("PPDokumentAnzeigen", { QStringLiteral("RE6"), true }).toBool()) << "an assigned document is not shown";
    EXPECT_TRUE(call("PPDokumentAnzeigen", { QStringLiteral("RE5"), false, true }).toBool());
    QStringList starts = browserStarts(1);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0], server.basisURL() + QStringLiteral("/BelegAnsicht.pl?archiv=belege&barcode=RE5&ohne_focus=False&selectversion= /nopopup"));
    EXPECT_TRUE(functions->ArchMgr().BelvuVisible);
    {
        TScriptedUiScope ui;
        ui.services.ExpectMessage(QStringLiteral("Keinen Beleg mit dem Barcode \"RE404\" gefunden."), mrOk);
        // Nothing was shown: the caller is told so.
        EXPECT_FALSE(call("PPDokumentAnzeigen", { QStringLiteral("RE404") }).toBool());
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    EXPECT_TRUE(functions->ArchMgr().ShowBelegByAkte(QStringLiteral("5"), false));
    starts = browserStarts(2);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[1], server.basisURL() + QStringLiteral("/BelegAnsicht.pl?archiv=belege&akte=5&ohne_focus=False"));
    {
        TScriptedUiScope ui;
        ui.services.ExpectMessage(QStringLiteral("kein Beleg mit der Aktennummer \"99\" gefunden."), mrOk);
        EXPECT_TRUE(functions->ArchMgr().ShowBelegByAkte(QStringLiteral("99"), false));
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    EXPECT_EQ(call("PPBelegAnzeigeURLByBarcode", { QStringLiteral("RE5") }).toString(),
              server.basisURL() + QStringLiteral("/BelegAnsicht.pl?archiv=belege&barcode=RE5&ohne_focus=False&selectversion="));
    EXPECT_EQ(call("PPBelegPreviewBuchenURLByBarcode", { QStringLiteral("RE5") }).toString(),
              server.basisURL() + QStringLiteral("/BelegPreviewBuchen.pl?archiv=belege&barcode=RE5"));
    EXPECT_EQ(call("PPBelegPreviewBuchenURLByBarcode", { QStringLiteral("RE404") }).toString(), QString());
}

TEST_F(ArchivFunctionsTest, NullAddressReachesOnlyAShownBrowserAndAutomationNeverClosesIt)
{
    TArchivistaMgr& mgr = functions->ArchMgr();
    mgr.ShowBrowser(QStringLiteral("null"), false);
    EXPECT_FALSE(mgr.BelvuVisible);
    mgr.ShowBrowser(QStringLiteral("http://a/b"), false);
    mgr.ShowBrowser(QStringLiteral("null"), false);
    mgr.AutomationStart = [] { return true; };
    mgr.CloseBrowser();
    EXPECT_TRUE(mgr.BelvuVisible);
    mgr.AutomationStart = [] { return false; };
    mgr.CloseBrowser();
    EXPECT_FALSE(mgr.BelvuVisible);
    const QStringList starts = browserStarts(3);
    EXPECT_EQ(starts, (QStringList { QStringLiteral("http://a/b"), QStringLiteral("null"), QStringLiteral("-CLOSE") }));
}

TEST_F(ArchivFunctionsTest, AWindowsProgramNameStartsTheBrowserOfThatNameWithoutTheEnding)
{
    TArchivistaMgr& mgr = functions->ArchMgr();
    mgr.Config().SetBelvu(tmp.file(QStringLiteral("belvu.sh")) + QStringLiteral(".EXE"));
    mgr.ShowBrowser(QStringLiteral("http://a/c"), true);
    mgr.CloseBrowser();
    EXPECT_EQ(browserStarts(2), (QStringList { QStringLiteral("http://a/c /nopopup"), QStringLiteral("-CLOSE") }));
}

TEST_F(ArchivFunctionsTest, WorkflowFunctionsGiveTheBarcode)
{
    server.special = [](const QString& script, const QUrlQuery&) -> std::optional<qktest::HttpReply> {
        if (script != QLatin1String("WFNextBeleg.pl"))
            return std::nullopt;
        return qktest::HttpReply(200, archivtest::Antwort({ archivtest::BelegXml(Dokument(QStringLiteral("8"), QStringLiteral("ER8"))) }));
    };
    EXPECT_EQ(call("PPWFNextBeleg", { QStringLiteral("ER") }).toString(), QStringLiteral("ER8"));
    EXPECT_TRUE(server.lines().last().endsWith(QStringLiteral("&documententyp=ER&benutzer=anna")));
}

TEST_F(ArchivFunctionsTest, SearchThreadHandsItsDocumentsToTheMainThread)
{
    archivtest::Attribute a = Dokument(QStringLiteral("9"), QStringLiteral("EV9"));
    a["EVDokSubTyp"] = QStringLiteral("50");
    a["EVKnr"] = QStringLiteral("1234");
    server.add(a);
    a = Dokument(QStringLiteral("10"), QStringLiteral("EV10"));
    a["EVDokSubTyp"] = QStringLiteral("51");
    a["EVKnr"] = QStringLiteral("1234");
    server.add(a);
    TArchivistaMgr& mgr = functions->ArchMgr();
    TArchivistaBelege received;
    bool finished = false;
    TBelegSucheEVThread* thread = mgr.BelegSucheEVThread(QStringLiteral("1234"), QStringLiteral("5"), QStringLiteral("0"));
    QPointer<TBelegSucheEVThread> guard(thread);
    thread->OnFinished = [&](TBelegSucheEVThread* sender) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        received = std::move(sender->FBelege);
        finished = true;
    };
    thread->OnError = [](TBelegSucheEVThread*, const Exception& e) { ADD_FAILURE() << e.Message().toStdString(); };
    thread->start();
    genericInfoWaitFor([&] { return finished; });
    ASSERT_TRUE(finished);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->EVDokSubTyp1(), QStringLiteral("Korrespondenz"));
    genericInfoWaitFor([&] { return guard.isNull(); });
    EXPECT_EQ(server.lines().last(), QStringLiteral("GET /perl/avclient/BelegSucheEV.pl?prodid=VADED24&archiv=belege&knr=1234&subdok1=5&subdok2=0"));
}

TEST_F(ArchivFunctionsTest, FailedSearchThreadDeactivatesTheArchiveWhenAsked)
{
    server.special = [](const QString&, const QUrlQuery&) { return std::optional<qktest::HttpReply>(qktest::HttpReply(500, "kaputt")); };
    TArchivistaMgr mgr(QStringLiteral("EVB24"), true, tmp.file(QStringLiteral("Belegarchiv.ini")));
    TScriptedUiScope ui;
    ui.services.ExpectMessage(QStringLiteral("Das Archiv wird deaktiviert."), mrOk);
    QString error;
    TBelegSucheEVThread* thread = mgr.BelegSucheEVThread(QStringLiteral("1"), QString(), QString());
    QPointer<TBelegSucheEVThread> guard(thread);
    thread->OnError = [&](TBelegSucheEVThread*, const Exception& e) { error = e.Message(); };
    thread->OnFinished = [](TBelegSucheEVThread*) { ADD_FAILURE() << "a failed search finished"; };
    thread->start();
    genericInfoWaitFor([&] { return !error.isEmpty(); });
    EXPECT_EQ(error, QStringLiteral("Veltara Belegarchiv: \n\rkaputt"));
    EXPECT_FALSE(mgr.Config().Aktiv());
    EXPECT_EQ(ui.services.Pending(), 0);
    genericInfoWaitFor([&] { return guard.isNull(); });
    EXPECT_TRUE(guard.isNull()) << "the thread frees itself when it ends";
}
