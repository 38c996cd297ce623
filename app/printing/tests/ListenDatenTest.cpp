// The print job and the factory registry: defaults, what Assign copies and leaves, the job's own
// record copies, the order in which factories are asked and the version parts of the program.

#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlAdresse.h"

#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

namespace {

// Managers are only handed through the registry, never looked into: distinct addresses serve.
TPipelineMgr* mgr(int& slot) { return reinterpret_cast<TPipelineMgr*>(&slot); }

// Logs each call under the factory's name, so a test can tell who was asked and in which order.
// Creating answers for its one list only; modifying gives the same answer for every list.
class Fabrik : public IPipelineFactory {
public:
    Fabrik(std::vector<QString>& protokoll, QString name, uint16_t liste, TPipelineMgr* antwort, bool aendert)
        : m_protokoll(protokoll)
        , m_name(std::move(name))
        , m_liste(liste)
        , m_antwort(antwort)
        , m_aendert(aendert)
    {
    }
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        m_protokoll.push_back(QStringLiteral("create ") + m_name);
        return listenId == m_liste ? m_antwort : nullptr;
    }
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override
    {
        m_protokoll.push_back(QStringLiteral("modify ") + m_name);
        return m_aendert;
    }

private:
    // Refers to the fixture's log, so a factory must not be called once that fixture is gone.
    std::vector<QString>& m_protokoll;
    QString m_name;
    uint16_t m_liste;
    TPipelineMgr* m_antwort;
    bool m_aendert;
};

class Registry : public ::testing::Test {
protected:
    // The registry is static and outlives the fixture, while the factories write into the
    // fixture's log; none of them may stay registered after a test.
    void TearDown() override { DoneDrucksystem(); }
    std::shared_ptr<Fabrik> fabrik(const char* name, uint16_t liste, TPipelineMgr* antwort, bool aendert = false)
    {
        return std::make_shared<Fabrik>(protokoll, QString::fromLatin1(name), liste, antwort, aendert);
    }
    std::vector<QString> protokoll;
    int a = 0, b = 0, h = 0, s = 0;
};

TEST_F(Registry, TheEarliestFactoryThatAnswersWinsAndTheMainFactoryComesLast)
{
    // All four serve list 7 and are added in another order than the one expected, so the answer
    // shows that the phase decides and not the time of adding.
    TPipelineFactory::SetMainFactory(fabrik("haupt", 7, mgr(h)));
    TPipelineFactory::AddFactory(fabrik("normal", 7, mgr(b)));
    TPipelineFactory::AddFactory(fabrik("spaet", 7, mgr(s)), TPipelineFactory::phLate);
    TPipelineFactory::AddFactory(fabrik("frueh", 7, mgr(a)), TPipelineFactory::phEarly);

    EXPECT_EQ(TPipelineFactory::CreatePipelineMgr(nullptr, 7, nullptr), mgr(a));
    EXPECT_EQ(protokoll, std::vector<QString> {QStringLiteral("create frueh")}) << "no factory after the first answer";

    // No factory serves list 8, so the search runs through the three added ones and ends at the
    // main factory: four entries in the log.
    protokoll.clear();
    EXPECT_EQ(TPipelineFactory::CreatePipelineMgr(nullptr, 8, nullptr), nullptr);
    EXPECT_EQ(protokoll.size(), 4u) << "every factory and then the main factory asked";
    EXPECT_EQ(protokoll.back(), QStringLiteral("create haupt"));
    // Here the added factories are passed over: all of them would serve list 7, yet the main
    // factory's manager comes back.
    EXPECT_EQ(TPipelineFactory::CreatePipelineMgrFromFirst(nullptr, 7, nullptr), mgr(h));
}

TEST_F(Registry, ModifyCallsEveryFactoryAndTellsWhetherAnyChangedTheManager)
{
    // The first factory already reports a change. The other two must still be called, so the
    // results are gathered and the first true does not end the round.
    TPipelineFactory::AddFactory(fabrik("ja", 1, nullptr, true));
    TPipelineFactory::AddFactory(fabrik("nein", 1, nullptr, false));
    TPipelineFactory::SetMainFactory(fabrik("haupt", 1, nullptr, false));
    EXPECT_TRUE(TPipelineFactory::ModifyPipelineMgr(mgr(a), 1, nullptr));
    const std::vector<QString> erwartet {QStringLiteral("modify ja"), QStringLiteral("modify nein"),
                                         QStringLiteral("modify haupt")};
    EXPECT_EQ(protokoll, erwartet);
}

TEST_F(Registry, WithoutFactoriesThereIsNoManagerAndTheMainFactoryIsRequiredForFromFirst)
{
    EXPECT_EQ(TPipelineFactory::CreatePipelineMgr(nullptr, 9, nullptr), nullptr);
    EXPECT_FALSE(TPipelineFactory::ModifyPipelineMgr(mgr(a), 9, nullptr));
    // Without a main factory this call is an assertion failure, whereas CreatePipelineMgr above
    // just gives null.
    EXPECT_THROW(TPipelineFactory::CreatePipelineMgrFromFirst(nullptr, 9, nullptr), EAssertionFailed);
}

TEST_F(Registry, StandardFactoriesServeTheirListAndRemovedFactoriesAreNotAsked)
{
    // The function passed in does not look at the list number. That list 117 gets no manager is
    // therefore the work of the registration for 93.
    RegisterStdPipelineFactory([this](QObject*, uint16_t, TObject*) { return mgr(a); }, 93);
    EXPECT_EQ(TPipelineFactory::CreatePipelineMgr(nullptr, 93, nullptr), mgr(a));
    EXPECT_EQ(TPipelineFactory::CreatePipelineMgr(nullptr, 117, nullptr), nullptr);
    auto f = fabrik("weg", 5, mgr(b));
    TPipelineFactory::AddFactory(f);
    // Removal goes by the same shared pointer that was added, which is why the test keeps it in f.
    TPipelineFactory::RemoveFactory(f);
    EXPECT_EQ(TPipelineFactory::CreatePipelineMgr(nullptr, 5, nullptr), nullptr);
    // The removed factory would have logged "create weg" if it had been asked; the standard
    // factory writes no log.
    EXPECT_TRUE(protokoll.empty());
}

TEST(DruckInfo, DefaultsOfANewJob)
{
    // A new job shows its file and has the PDF encryption checked, so a test that just wants a
    // plain file has to switch both off.
    TDruckInfo di;
    EXPECT_EQ(di.Dateiformat, dfPDF);
    EXPECT_TRUE(di.Dateianzeigen);
    EXPECT_TRUE(di.SchachtNachAbsoluterSeite);
    EXPECT_EQ(di.PDFVerschluesseln, tsChecked);
    EXPECT_EQ(di.Druckmedium, dmDrucker);
    EXPECT_EQ(di.Exemplare, 0);
    EXPECT_EQ(di.Formular(), nullptr);
}

TEST(DruckInfo, AssignCopiesTheJobButNotTheSenderBinsTextsOrProposals)
{
    // Fields whose defaults are checked above get other values here, such as dfHTML for dfPDF, 3
    // copies for 0 and tsGrayed for tsChecked. A field that Assign forgets then keeps its default
    // and is noticed.
    TDruckInfo quelle, ziel;
    quelle.Druckmedium = dmEMail;
    quelle.Bildschirm = true;
    quelle.Treiber = QStringLiteral("Buero");
    quelle.Exemplare = 3;
    quelle.Sortiert = true;
    quelle.Seiten = QStringLiteral("2-3");
    quelle.Adressierung = QStringLiteral("a@b.at");
    quelle.Dokumentname = QStringLiteral("Liste");
    quelle.Kopie = 2;
    quelle.Dateiname = QStringLiteral("/tmp/x.pdf");
    quelle.Dateiformat = dfHTML;
    quelle.Via_SMTP = true;
    quelle.Dateianzeigen = false;
    quelle.PDFVerschluesseln = tsGrayed;
    quelle.VerwendeExtraDevPDFDevice = true;
    quelle.Printer().Schacht = QStringLiteral("tray-2");
    quelle.SMTP_SenderName = QStringLiteral("Quelle");
    quelle.Schacht_Erste_Seite_Bez = QStringLiteral("Q1");
    quelle.eMailText = QStringLiteral("Text");
    quelle.XMLAusgabe = QStringLiteral("X");
    quelle.SignPDFBat = QStringLiteral("sign.sh");
    quelle.ErsterTreiber = QStringLiteral("Erster");
    quelle.ErsteEMail = QStringLiteral("e@x");
    quelle.ErstesFax = QStringLiteral("0043");
    // The target has a sender of its own, so the check can tell a value that was kept from one
    // that was overwritten or cleared.
    ziel.SMTP_SenderName = QStringLiteral("Ziel");

    ziel.Assign(&quelle);
    EXPECT_EQ(ziel.Druckmedium, dmEMail);
    EXPECT_TRUE(ziel.Bildschirm);
    EXPECT_EQ(ziel.Treiber, QStringLiteral("Buero"));
    EXPECT_EQ(ziel.Exemplare, 3);
    EXPECT_TRUE(ziel.Sortiert);
    EXPECT_EQ(ziel.Seiten, QStringLiteral("2-3"));
    EXPECT_EQ(ziel.Adressierung, QStringLiteral("a@b.at"));
    EXPECT_EQ(ziel.Dokumentname, QStringLiteral("Liste"));
    EXPECT_EQ(ziel.Kopie, 2);
    EXPECT_EQ(ziel.Dateiname, QStringLiteral("/tmp/x.pdf"));
    EXPECT_EQ(ziel.Dateiformat, dfHTML);
    EXPECT_TRUE(ziel.Via_SMTP);
    EXPECT_FALSE(ziel.Dateianzeigen);
    EXPECT_EQ(ziel.PDFVerschluesseln, tsGrayed);
    EXPECT_TRUE(ziel.VerwendeExtraDevPDFDevice);
    EXPECT_EQ(ziel.Printer().Schacht, QStringLiteral("tray-2"));

    // From here on the fields Assign leaves alone: the target keeps its own sender, and the rest
    // stay empty although the source has filled them.
    EXPECT_EQ(ziel.SMTP_SenderName, QStringLiteral("Ziel"));
    EXPECT_TRUE(ziel.Schacht_Erste_Seite_Bez.isEmpty());
    EXPECT_TRUE(ziel.eMailText.isEmpty());
    EXPECT_TRUE(ziel.XMLAusgabe.isEmpty());
    EXPECT_TRUE(ziel.SignPDFBat.isEmpty());
    EXPECT_TRUE(ziel.ErsterTreiber.isEmpty());
    EXPECT_TRUE(ziel.ErsteEMail.isEmpty());
    EXPECT_TRUE(ziel.ErstesFax.isEmpty());

    // Any persistent object can be passed in, but one that is not a print job is refused by an
    // assertion.
    TPersistent fremd;
    EXPECT_THROW(ziel.Assign(&fremd), EAssertionFailed);
}

TEST(DruckInfo, TheJobKeepsItsOwnCopyOfTheRecipient)
{
    TDruckInfo di;
    {
        // The record is changed after it was handed over and destroyed at the end of the block.
        // Reading the first name afterwards therefore needs a copy made inside SetEmpfaenger.
        TAdresse a;
        a.Init();
        a.SFirmenname_1(QStringLiteral("Huber"));
        di.SetEmpfaenger(&a);
        a.SFirmenname_1(QStringLiteral("Maier"));
    }
    ASSERT_NE(di.Empfaenger(), nullptr);
    EXPECT_EQ(di.Empfaenger()->LFirmenname_1(), QStringLiteral("Huber"));
    // Null takes the recipient out of the job again.
    di.SetEmpfaenger(nullptr);
    EXPECT_EQ(di.Empfaenger(), nullptr);
}

TEST(PrintSytem, VersionPartsAndTheRunsJob)
{
    // The parts are counted from 1, so part 3 of 7.3.12.2045 is 12.
    TPrintSytem::SetProgrammversion(QStringLiteral("7.3.12.2045"));
    TPrintSytem ps;
    EXPECT_EQ(ps.Programmversion(1), 7);
    EXPECT_EQ(ps.Programmversion(2), 3);
    EXPECT_EQ(ps.Programmversion(3), 12);
    EXPECT_EQ(ps.Programmversion(4), 2045);
    EXPECT_EQ(ps.SubSeite(), 0) << "no carry-over section outside a report";
    EXPECT_EQ(ps.SubSeitenanzahl(), 0);
    TDruckInfo di;
    di.Exemplare = 4;
    ps.SetDruckInfo(&di);
    EXPECT_NE(ps.DruckInfo(), &di) << "the run holds a copy";
    EXPECT_EQ(ps.DruckInfo()->Exemplare, 4);
    // The version is static and would otherwise carry over into later tests.
    TPrintSytem::SetProgrammversion(QString());
}

} // namespace
