// A client database in the server mode, through the whole program: the compiled client
// database moves to a PostgreSQL server with the folder-moving tool, and the record layer and
// the data model open it, post a voucher and read back what the posting wrote.

#include "datamodel/records/tests/SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include "base/schema/DBUtils.h"
#include "engine/tests/TestServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

#include <map>

namespace {

// Moves a test client from local files to a fresh PostgreSQL database and checks that the data
// model works on it as before. SetUp closes the local database, runs the move tool as a separate
// process and opens the same folder again, so later calls through the record layer reach the
// server. The test then posts a header and a line with a debit and a credit movement in one
// transaction. Afterwards it reads line, movements and monthly balances back through new objects,
// not from the ones it posted.
class ServerClient : public SaldoFixture {
protected:
    void SetUp() override
    {
        // The fixture opened a local copy: it moves to the server before anything is written.
        AbortAnyTransaction();
        // The tool is another process working on the same folder, so this process gives up its
        // database object first. The pointer is cleared because it stays null until the folder is
        // opened again.
        delete dbMandant;
        dbMandant = nullptr;
        enginetest::TestServer& server = enginetest::TestServer::get();
        ASSERT_TRUE(server.ok()) << server.error();
        conninfo = server.newDatabase();
        ASSERT_FALSE(conninfo.empty()) << server.error();
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dbmove"),
                   {QStringLiteral("to-server"), db.folder(), QString::fromStdString(conninfo), QStringLiteral("mandant")});
        // False also when the tool could not be started, so the exit code below is read only after
        // a real end. The limit is two minutes.
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        qktest::MandantTestDb::Oeffne(db.folder());
        // The base SetUp comes last: what it prepares for the test then goes to the moved
        // database.
        SaldoFixture::SetUp();
    }

    std::string conninfo;
};

TEST_F(ServerClient, AVoucherPostedIntoAServerClientIsReadBackWithItsMovementsAndBalances)
{
    QFile dict(db.folder() + QStringLiteral("File.ddf"));
    ASSERT_TRUE(dict.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dict.readLine().startsWith("mkengine server file")) << "the dictionary's records are on the server";
    EXPECT_TRUE(TDBState::HasDB(db.folder())) << "and the program finds the database";

    const int32_t belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                                 b.fCode = 1;
                                 b.SBezeichnung(QStringLiteral("ER"));
                                 b.fBelegnummerNumerisch = true;
                             })->fID;
    const int32_t bank = konto("2800"), aufwand = konto("7000", saAufwand);
    const TDateTime datum = TDateTime::EncodeDate(2024, 3, 14);
    const Currency betrag = C("123.45");
    // Builds one side of the posting for account k, with the same amount in the three net fields.
    auto bewegung = [&](int32_t k) {
        auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        m->Init();
        m->fKonto_ID = k;
        m->fWaehrung_1_ID = eur;
        m->SBetragstyp_Nr(btBrutto);
        m->SWaehrung_Auto_Nr(aeNicht);
        m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = betrag;
        return m;
    };
    BeginTransaction();
    TJournalHeader kopf;
    kopf.Init();
    kopf.SJournalart_Nr(jaFibu);
    kopf.fBelegart_ID = belegart;
    kopf.fBuchungsjahr_ID = j2024;
    kopf.SBelegdatum(datum);
    // The header goes in before the line, which refers to it and is looked up by its fID below.
    kopf.GetPB()->Insert();
    ASSERT_EQ(kopf.GetPB()->status(), 0);
    auto soll = bewegung(aufwand);
    auto haben = bewegung(bank);
    TJournalZeile zeile;
    zeile.Init();
    zeile.SJournal_Header(&kopf);
    zeile.fhauptZeileSort = 1;
    zeile.finSplitt_Nummer = 1;
    zeile.SUST_Entrichtdatum(datum);
    zeile.DoAdd(soll.get(), haben.get(), true);
    EndTransaction();

    TBaseJournalZeile gelesen;
    gelesen.SetKeyID(zeile.fID);
    gelesen.GetPB()->Curr();
    ASSERT_EQ(gelesen.GetPB()->status(), 0) << "the journal line";
    EXPECT_EQ(int32_t(gelesen.fJouHead_ID), kopf.fID);

    std::map<std::pair<int32_t, bool>, Currency> bewegungen;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(kopf.fID);
    // Starts at the first movement at or after this header's key and ends at the first one of
    // another header. Amounts are added up, so a movement written twice would show as 246.90.
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopf.fID; m.GetPB()->Next())
        bewegungen[{int32_t(m.fKonto_ID), bool(m.fSollbuchung)}] += Currency(m.fNetto_KB);
    EXPECT_EQ(bewegungen, (std::map<std::pair<int32_t, bool>, Currency>{{{aufwand, true}, betrag}, {{bank, false}, betrag}}));

    std::map<int32_t, std::pair<Currency, Currency>> maerz;
    TBaseSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fMonat == 3 && s.fFremdwaehrung_ID == 0 && s.fWaehrung_1_ID == eur)
            maerz[int32_t(s.fKonto_ID)] = {Currency(s.fSoll_Umsatz), Currency(s.fHaben_Umsatz)};
    // Comparing whole maps also fails when another account has a euro row for March.
    EXPECT_EQ(maerz, (std::map<int32_t, std::pair<Currency, Currency>>{{aufwand, {betrag, Currency()}}, {bank, {Currency(), betrag}}}));
}

}  // namespace
