// The client info over real system, program-global and client databases: client users follow
// the program users, placeholder system users up to number 1000, the logged-in user's client
// record, the insert cascade, the open and close of a client, the area-change check and the
// combined profit-centre/cost-centre code.

#include "datamodel/records/DMandantKlMandantInfo.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/Validators.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include "MandantFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Runs the client info against real record tables: the tests store rows through the record
// classes, trigger the code with CreateMandantInfo, DMandant::OpenDB or a single check function,
// and read the result back with fresh records. mandantInfo, the DFibuKl hooks and trays and
// DMandant::AnmeldeKontext are process-wide, so the fixtures that touch them put them back in
// TearDown. Order matters with the users: rows stored before CreateMandantInfo are picked up by
// its catch-up walk, rows stored afterwards arrive through the insert cascade.
class MandantInfoGlobal : public ::testing::Test {
protected:
    void SetUp() override { db.Open(tmp.path(), true); }
    void TearDown() override
    {
        // The client info holds a client user record, so it goes while the databases it was built
        // on are still open. After a test that has freed it itself this is a second call.
        FreeMandantInfo();
        db.Close();
    }

    // ASSERT_EQ leaves only this helper; after a failed insert the calling test runs on.
    static void systemBenutzer(int32_t id)
    {
        TSBenutzer s;
        s.Init();
        s.fID = id;
        s.SAnmeldename(QStringLiteral("U%1").arg(id));
        s.GetPB()->Insert();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    static void mandantBenutzer(int32_t id)
    {
        TMBenutzer m;
        m.Init();
        m.fSBenutzer_ID = id;
        // The printer of form 1 marks the row: from it a test can tell whether an existing client
        // user was kept or filled afresh.
        m.SFormulardrucker(1, QStringLiteral("Laser"));
        m.GetPB()->Insert();
        ASSERT_EQ(m.GetPB()->status(), 0);
    }
    static std::set<int32_t> mandantBenutzerIds()
    {
        std::set<int32_t> ids;
        TMBenutzer m;
        m.GetPB()->SetStatusFilter({9});
        // The loop ends on the first non-zero status, and 9 is in the filter because running off
        // the last row is the expected way out. An empty table gives an empty set.
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            ids.insert(m.fSBenutzer_ID);
        return ids;
    }
    static std::map<int32_t, QString> systemBenutzer()
    {
        std::map<int32_t, QString> namen;
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({9});
        // Joins log-in name and name with a bar. The name is cut at its first zero character and
        // trimmed, so user 3, stored without a name, becomes "U3|".
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            namen[s.fID] = s.LAnmeldename() + u'|' + s.LName().section(QChar(0), 0, 0).trimmed();
        return namen;
    }

    // Declared before db and so destroyed after it: the folder still exists while the database
    // object is taken down.
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

TEST_F(MandantInfoGlobal, ClientUsersFollowTheProgramUsers)
{
    // Every system user gets its program user.
    for (int32_t id : {1, 2, 3})
        systemBenutzer(id);
    // The client knows user 2 already: the walk from the newest program user stops there.
    mandantBenutzer(2);
    // Up to here no cascade to the client users is installed, so the three users stored above have
    // no client user except number 2, stored by hand.
    CreateMandantInfo();
    // User 3 is missing and gets its row, user 2 is found and ends the walk, so user 1 is not
    // reached and stays without a client user.
    EXPECT_EQ(mandantBenutzerIds(), (std::set<int32_t> {2, 3}));
    // The record of user 2 keeps its settings.
    TMBenutzer m;
    m.SetKeySBenutzerID(2);
    m.GetPB()->Curr();
    EXPECT_EQ(m.LFormulardrucker(1), QStringLiteral("Laser"));
    // Without a logged-in user the held record is empty.
    ASSERT_NE(mandantInfo->Benutzer(), nullptr);
    EXPECT_EQ(int32_t(mandantInfo->Benutzer()->fSBenutzer_ID), 0);
}

TEST_F(MandantInfoGlobal, PlaceholderSystemUsersUpToTheLastClientUser)
{
    for (int32_t id : {1, 2, 3})
        systemBenutzer(id);
    // The highest client user sets how far the system users are filled up: 4 gets a placeholder as
    // well as 5, although no client user 4 was stored.
    mandantBenutzer(5);
    CreateMandantInfo();
    const auto namen = systemBenutzer();
    ASSERT_EQ(namen.size(), 5u);
    EXPECT_EQ(namen.at(4), QStringLiteral("AUTO4|*** automatisch angelegt"));
    EXPECT_EQ(namen.at(5), QStringLiteral("AUTO5|*** automatisch angelegt"));
    EXPECT_EQ(namen.at(3), QStringLiteral("U3|"));
}

TEST_F(MandantInfoGlobal, PlaceholdersStopAtUserThousand)
{
    // No system user exists, so the numbers 1 to 1000 are all created; 1001 and 1002 lie beyond
    // the limit and stay without one, even though client user 1002 exists.
    mandantBenutzer(1002);
    CreateMandantInfo();
    const auto namen = systemBenutzer();
    EXPECT_EQ(namen.size(), 1000u);
    EXPECT_EQ(namen.rbegin()->first, 1000);
    EXPECT_EQ(namen.begin()->second, QStringLiteral("AUTO1|*** automatisch angelegt"));
}

TEST_F(MandantInfoGlobal, PlaceholderSystemUsersCannotLogIn)
{
    systemBenutzer(1);
    mandantBenutzer(3);
    CreateMandantInfo();
    for (int32_t id : {2, 3}) {
        TSBenutzer s;
        s.SetKeyID(id);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        EXPECT_TRUE(s.fGeloescht) << id;
        EXPECT_FALSE(s.fInteraktiv_Anmelden) << id;
        // Never an empty password: neither an empty entry nor the log-in name opens it.
        EXPECT_FALSE(s.TBaseSBenutzer::LPasswort().trimmed().isEmpty()) << id;
        EXPECT_FALSE(s.PasswortPruefen(QString())) << id;
        EXPECT_FALSE(s.PasswortPruefen(QStringLiteral("AUTO%1").arg(id))) << id;
    }
    // The user that was there stays as it was.
    TSBenutzer u1;
    u1.SetKeyID(1);
    u1.GetPB()->Curr();
    EXPECT_FALSE(u1.fGeloescht);
}

TEST_F(MandantInfoGlobal, AnInsertedProgramUserGetsItsClientUser)
{
    CreateMandantInfo();
    EXPECT_TRUE(mandantBenutzerIds().empty());
    // A new system user brings its program user, and that one its client user.
    systemBenutzer(1);
    EXPECT_EQ(mandantBenutzerIds(), (std::set<int32_t> {1}));
    // An existing client user is filled afresh.
    mandantBenutzer(2);
    // Client user 2 is there before its system user. The cascade takes over that row instead of
    // storing a second one, and the printer "Laser" is lost, whereas the catch-up walk leaves an
    // existing row alone.
    systemBenutzer(2);
    EXPECT_EQ(mandantBenutzerIds(), (std::set<int32_t> {1, 2}));
    TMBenutzer m;
    m.SetKeySBenutzerID(2);
    m.GetPB()->Curr();
    EXPECT_EQ(m.LFormulardrucker(1), QString());
    // Freed, the cascade is gone.
    FreeMandantInfo();
    // The hook is process-wide; left installed, it would run on the next inserted program user
    // with the client info already gone.
    EXPECT_FALSE(bool(DFibuKl::TPBenutzerOnAfterInsert));
}

// Opening a client builds the client info through the registration; the close frees it.
class MandantInfoOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        qktest::MandantTestDb::Vorlage();
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DMandant::ConvertService = std::make_shared<qktest::NoDatabaseConversion>();
        user = std::make_unique<DSystemBase::TBaseSBenutzer>();
        user->SAnmeldename(QStringLiteral("MAIER"));
        user->fFibu = true;
        mandant = std::make_unique<DFibuBase::TBaseMandant>();
        mandant->fCode = 1;
        mandant->SArt(QString());
        // The context gets callbacks that capture this fixture, not the records themselves, so it
        // must be cleared before the fixture is destroyed.
        DMandant::AnmeldeKontext.sBenutzer = [this] { return user.get(); };
        DMandant::AnmeldeKontext.mandant = [this] { return mandant.get(); };
    }
    void TearDown() override
    {
        // A transaction left open by a failed test ends first, then the client closes while user
        // and mandant still exist, because the callbacks hand out their raw pointers. Once the two
        // are reset the callbacks return null until the context is cleared below.
        AbortAnyTransaction();
        DMandant::CloseDB();
        mandant.reset();
        user.reset();
        FinalizeDataModelUnits();
        // Takes back the registration, so that a later test that opens a client does not build the
        // client info unasked.
        DMandant::UnregisterMandantObjekt(QStringLiteral("mandantInfo"));
        DMandant::AnmeldeKontext = {};
        DMandant::ConvertService.reset();
    }

    qktest::TempFolder tmp;
    std::unique_ptr<DSystemBase::TBaseSBenutzer> user;
    std::unique_ptr<DFibuBase::TBaseMandant> mandant;
};

TEST_F(MandantInfoOpen, OpeningAClientMakesTheClientInfoAvailable)
{
    InstallMandantInfo();
    // Installing only registers the client info; the object itself appears with OpenDB.
    EXPECT_EQ(mandantInfo, nullptr);
    DMandant::OpenDB(tmp.file(QStringLiteral("Mandant")) + u'/');
    ASSERT_NE(mandantInfo, nullptr);
    EXPECT_NE(mandantInfo->Benutzer(), nullptr);
    // The process-wide delivery-type helper works on this client's records ...
    {
        // The nation lives only in this block, so the test holds no record of its own on the
        // client when CloseDB runs.
        TNation n;
        n.Init();
        n.SCode(QStringLiteral("A"));
        n.GetPB()->Insert();
        ASSERT_EQ(n.GetPB()->status(), 0);
        glbLieferartHlp()->SetHausfinanzamt_Nation(&n);
        EXPECT_EQ(glbLieferartHlp()->UVADetail(maUmsatzsteuer, 22), nullptr);
    }
    DMandant::CloseDB();
    EXPECT_EQ(mandantInfo, nullptr);
    // ... and lets go of them with the client.
    EXPECT_EQ(glbLieferartHlp()->Hausfinanzamt_Nation(), nullptr);
}

// ---------------------------------------------------------------- area-change check

class MandantInfoBereich : public MandantFixture {
protected:
    void SetUp() override
    {
        // Two years, so that a test can put a balance into the year that counts or into the one
        // that does not.
        TBaseBuchungsjahr alt;
        alt.Init();
        alt.SVon_Datum(datum(2023, 1, 1));
        alt.SBis_Datum(datum(2023, 12, 31));
        ASSERT_EQ(einfuegen(alt), 0);
        altesJahr = alt.fID;
        TBaseBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(datum(2024, 1, 1));
        bj.SBis_Datum(datum(2024, 12, 31));
        ASSERT_EQ(einfuegen(bj), 0);
        jahr = bj.fID;
        TBaseBereich b;
        b.Init();
        b.fCode = 7;
        b.fFuer_Kunde = false;
        ASSERT_EQ(einfuegen(b), 0);
        bereich = b.fID;
    }
    // A vendor of the area with its account; returns the account's id.
    int32_t lieferant(int32_t nummer, const char* name)
    {
        // Address, vendor, account in this order: the vendor and the account carry the address's
        // id, which is known only after the address is stored. All three share the same number.
        TBaseAdresse a;
        a.Init();
        a.SNummer(QString::number(nummer));
        a.SMatchcode(QString::fromLatin1(name));
        a.SFirmenname_1(QString::fromLatin1(name));
        // Blanks are the null value of the unique GLN index.
        a.SGLN(QString());
        // EXPECT rather than ASSERT, since ASSERT works only in functions returning void and this
        // one returns the account's id.
        EXPECT_EQ(einfuegen(a), 0);
        TBaseLieferant l;
        l.Init();
        l.fAdresse_ID = a.fID;
        l.fBereich_ID = bereich;
        l.SKtonr(QString::number(nummer));
        EXPECT_EQ(einfuegen(l), 0);
        TBaseKonto k;
        k.Init();
        k.SKontoart_Nr(kaLieferantenkonto);
        k.SKtonr(QString::number(nummer));
        k.fLieferant_Adresse_ID = a.fID;
        EXPECT_EQ(einfuegen(k), 0);
        return k.fID;
    }
    // What counts is debit against credit: 100 and 100 is balanced, 0 and 30 is not. A different
    // fremd gives the same account and year a further row.
    void saldo(int32_t konto, int32_t bj, Currency soll, Currency haben, int32_t fremd = 0)
    {
        TBaseSaldoJahr s;
        s.Init();
        s.fKonto_ID = konto;
        s.fBuchungsjahr_ID = bj;
        s.fFremdwaehrung_ID = fremd;
        s.fSoll_Umsatz = soll;
        s.fHaben_Umsatz = haben;
        EXPECT_EQ(einfuegen(s), 0);
    }
    TBaseBereich& leseBereich()
    {
        // Reads into the fixture's own record, so the returned reference outlives the call; the
        // next call reads the row afresh into the same record.
        b.SetKeyID(bereich);
        b.GetPB()->Curr();
        return b;
    }

    int32_t jahr = 0, altesJahr = 0, bereich = 0;
    TBaseBereich b;
};

TEST_F(MandantInfoBereich, VendorsWithoutBalancesPassOneWithABalanceFails)
{
    const int32_t k1 = lieferant(33001, "ERSTER");
    const int32_t k2 = lieferant(33002, "ZWEITER");
    // Balanced in the newest year; the older year does not count.
    saldo(k1, jahr, Currency(100), Currency(100));
    // Account k2 has 50 open in the older year and no row at all in the newest one, and a missing
    // row passes like a zero balance.
    saldo(k2, altesJahr, Currency(50), Currency(0));
    EXPECT_NO_THROW(BereichaenderungErlaubt(leseBereich()));

    saldo(k2, jahr, Currency(0), Currency(30));
    // Caught by hand instead of with EXPECT_THROW, because the text of the message is checked too.
    try {
        BereichaenderungErlaubt(leseBereich());
        FAIL() << "a vendor with a balance passed";
    } catch (const EValidationViolation& e) {
        // The vendor is named by its own record class, as the user knows it.
        TBaseKonto k;
        k.SetKeyKonto_ID(k2);
        k.GetPB()->Curr();
        TLieferant l;
        // The way from the account to its vendor goes through the address id, which is also the
        // key the vendor is read by.
        l.SetKeyAdresseID(k.fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        ASSERT_EQ(l.GetPB()->status(), 0);
        EXPECT_TRUE(l.IdText().startsWith(QStringLiteral("Lieferant ")));
        EXPECT_EQ(e.Message(), QStringLiteral("Saldo von ") + l.IdText() + QStringLiteral(" nicht 0!"));
    }
    TBaseKonto k;
    k.SetKeyKonto_ID(k1);
    k.GetPB()->Curr();
    // The check of a single account must agree with that of the whole area: k1 with 100 against
    // 100 passes, k2 with 0 against 30 raises.
    EXPECT_NO_THROW(BereichaenderungErlaubtKonto(k));
    k.SetKeyKonto_ID(k2);
    k.GetPB()->Curr();
    EXPECT_THROW(BereichaenderungErlaubtKonto(k), EValidationViolation);
}

TEST_F(MandantInfoBereich, ABalanceInAForeignCurrencyRowCounts)
{
    const int32_t k1 = lieferant(33001, "ERSTER");
    saldo(k1, jahr, Currency(0), Currency(0));
    // The row without a currency is balanced at 0, so only the 12 in currency 3 can make the check
    // raise; looking at the first row alone would let the vendor pass.
    saldo(k1, jahr, Currency(12), Currency(0), 3);
    EXPECT_THROW(BereichaenderungErlaubt(leseBereich()), EValidationViolation);
}

TEST(MandantInfoCodes, ProfitCentreAndCostCentreCodes)
{
    // The combined code is split at its first backslash: "P\K\X" gives profit centre "P" and cost
    // centre "K\X". Without a backslash the whole text is the cost centre and the profit centre is
    // empty.
    struct Fall {
        const char* kombiniert;
        const char* kst;
        const char* profit;
    } faelle[] = {{"P1\\K7", "K7", "P1"}, {"K7", "K7", ""}, {"\\K7", "K7", ""}, {"P1\\", "", "P1"}, {"P\\K\\X", "K\\X", "P"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.kombiniert);
        EXPECT_EQ(KstFromProfitKst(QString::fromLatin1(f.kombiniert)), QString::fromLatin1(f.kst));
        EXPECT_EQ(ProfitFromProfitKst(QString::fromLatin1(f.kombiniert)), QString::fromLatin1(f.profit));
    }
    qktest::MandantTestDb db;
    TBaseKostenstelle k;
    k.Init();
    k.SCode(QStringLiteral("K7"));
    TBaseProfitcenter p;
    p.Init();
    p.SCode(QStringLiteral("P1"));
    // Joining writes the backslash even if one side is missing. A lone profit centre becomes
    // "P1\", which splits back into "P1" and an empty cost centre; written as "P1" it would be
    // read as a cost centre.
    EXPECT_EQ(KstAndProfitToProfitKst(nullptr, &k), QStringLiteral("\\K7"));
    EXPECT_EQ(KstAndProfitToProfitKst(&p, &k), QStringLiteral("P1\\K7"));
    EXPECT_EQ(KstAndProfitToProfitKst(&p, nullptr), QStringLiteral("P1\\"));
}

TEST_F(MandantInfoGlobal, ProgramAndSystemUserOfAClientUser)
{
    systemBenutzer(1);
    CreateMandantInfo();
    TMBenutzer m;
    m.Init();
    // The record is never inserted; both lookups go by the id in this field.
    m.fSBenutzer_ID = 1;
    ASSERT_NE(m.LSBenutzer(), nullptr);
    EXPECT_EQ(m.LSBenutzer()->LAnmeldename(), QStringLiteral("U1"));
    ASSERT_NE(m.LPBenutzer(), nullptr);
    EXPECT_EQ(int32_t(m.LPBenutzer()->fSBenutzer_ID), 1);
    // A system user that is gone: neither user exists.
    m.fSBenutzer_ID = 7;
    // User 1 was found through the same record just before, so a null here also shows that the
    // earlier result does not survive a change of the id.
    EXPECT_EQ(m.LSBenutzer(), nullptr);
    EXPECT_EQ(m.LPBenutzer(), nullptr);
    m.fSBenutzer_ID = 0;
    EXPECT_EQ(m.LPBenutzer(), nullptr);
}

// Trays named by printer and number, as a report package would report them.
class MandantInfoSchaechte : public IPrinterTrays {
public:
    QString GetBinName(const QString& printer, int binNo) override
    {
        return printer == QStringLiteral("Laser") && binNo >= 1 && binNo <= 4 ? QStringLiteral("Schacht %1").arg(binNo) : QString();
    }
    int GetBinNo(const QString& printer, const QString& binName) override
    {
        // Compares the wanted name with the names GetBinName gives for trays 1 to 4. A name that
        // none of them has ends in -1, the value the tray test later finds in the record.
        for (int i = 1; i <= 4; ++i)
            if (GetBinName(printer, i) == binName)
                return i;
        return -1;
    }
};

class MandantInfoBenutzer : public MandantFixture {
protected:
    // The trays are a local object of the test body, so the process-wide pointer to them is taken
    // back before another test can use it.
    void TearDown() override { DFibuKl::SetPrinterTrays(nullptr); }
};

TEST_F(MandantInfoBenutzer, TraysAreNamedOnTheirPrinter)
{
    TMBenutzer m;
    m.Init();
    m.SFormulardrucker(1, QStringLiteral("Tinte"));
    m.SFormulardrucker(2, QStringLiteral("Laser"));
    // Forms count from 1 and these arrays from 0, so index 1 is form 2. As tray descriptions its
    // first page is number 2 and its following pages are number 7.
    m.fSchacht_Erste_Seite[1] = 2;
    m.fSchacht_Folgeseite[1] = 3;
    EXPECT_EQ(m.LSchachtBez(7), QString()) << "no printer information installed";
    MandantInfoSchaechte schaechte;
    DFibuKl::SetPrinterTrays(&schaechte);
    EXPECT_EQ(m.LSchachtBez(2), QStringLiteral("Schacht 2"));
    EXPECT_EQ(m.LSchachtBez(7), QStringLiteral("Schacht 3"));
    // Number 1 belongs to form 1, whose printer "Tinte" has no trays, so the name is empty.
    EXPECT_EQ(m.LSchachtBez(1), QString());
    // Setting a name stores the tray number found for it: only the following-page tray changes to
    // 4, the first-page tray stays 2.
    m.SSchachtBez(7, QStringLiteral("Schacht 4"));
    EXPECT_EQ(int(m.fSchacht_Folgeseite[1]), 4);
    EXPECT_EQ(int(m.fSchacht_Erste_Seite[1]), 2);
    m.SSchachtBez(7, QStringLiteral("gibt es nicht"));
    EXPECT_EQ(int(m.fSchacht_Folgeseite[1]), -1);
}

TEST_F(MandantInfoBenutzer, TheLocationFallsBackToTheLowestCode)
{
    TMBenutzer m;
    m.Init();
    EXPECT_EQ(m.LStandort_ID(), 0);
    EXPECT_EQ(m.LStandort(), nullptr);
    // B is stored before A, so taking the first stored row or the lowest id would give B; only the
    // order by code gives A.
    auto b = qktest::MandantTestDb::Insert<TBaseStandort>([](TBaseStandort& s) { s.SCode(QStringLiteral("B")); });
    auto a = qktest::MandantTestDb::Insert<TBaseStandort>([](TBaseStandort& s) { s.SCode(QStringLiteral("A")); });
    EXPECT_EQ(m.LStandort_ID(), int32_t(a->fID));
    ASSERT_NE(m.LStandort(), nullptr);
    EXPECT_EQ(m.LStandort()->LCode(), QStringLiteral("A"));
    // A location set on the user goes before the fallback, even with a lower code present.
    m.SStandort(b.get());
    EXPECT_EQ(m.LStandort_ID(), int32_t(b->fID));
    EXPECT_EQ(m.LStandort()->LCode(), QStringLiteral("B"));
}

} // namespace
