// User groups and record permissions over a real client database: resolving the protected
// record, the group code kept with the permissions and the removal rules of groups.

#include "datamodel/records/DMandantKlBenutzergruppe.h"

#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/tests/MandantFixture.h"

#include "base/records/SSMkAccDict.h"

namespace {

// Fixture with one group and one nation, around which the tests build permissions. A permission
// names its record by database, table and primary key.
class BenutzergruppeTest : public MandantFixture {
protected:
    // As a member initialiser this insert runs while the fixture is being constructed, before
    // SetUp. The base class must therefore have the database ready by then. Each test gets a new
    // fixture and so its own group with code 10.
    std::unique_ptr<TBenutzergruppe> gruppe = qktest::MandantTestDb::Insert<TBenutzergruppe>([](TBenutzergruppe& g) {
        g.fCode = 10;
        g.SBezeichnung(QStringLiteral("Buchhaltung"));
    });
    std::unique_ptr<TBaseNation> nation =
        qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("AT")); });

    static QString mandantDb() { return dbMandant->fName; }

    // Stores a permission for the fixture's group. ReInit has to come first, because it sets the
    // primary key to KeinDatensatz and would undo the value given here.
    std::unique_ptr<TDSBerechtigung> recht(int32_t code, const QString& db, const QString& tabelle, int32_t pk)
    {
        return qktest::MandantTestDb::Insert<TDSBerechtigung>([&](TDSBerechtigung& r) {
            r.ReInit();
            r.SBenutzergruppe(gruppe.get());
            r.fCode = code;
            r.SDatenbankname(db);
            r.STabellenname(tabelle);
            r.fPrimarykey = pk;
            r.SArt_Nr(TBerechtigungsart(1));
        });
    }
};

TEST_F(BenutzergruppeTest, APermissionResolvesItsRecord)
{
    auto r = recht(1, mandantDb(), QStringLiteral("Nation"), nation->fID);
    TMandantBase* d = r->LDatensatz();
    ASSERT_NE(d, nullptr);
    // The cast is valid because the permission names the table "Nation".
    EXPECT_EQ(+static_cast<TBaseNation*>(d)->fID, +nation->fID);
    EXPECT_EQ(r->LDatensatzIdText(), d->IdText());
    EXPECT_FALSE(r->LDatensatzIdText().isEmpty());
}

TEST_F(BenutzergruppeTest, APermissionWithoutItsRecordResolvesToNone)
{
    TDSBerechtigung neu;
    neu.ReInit();
    // A new permission points to no record. Even with an existing database and table filled in
    // below, it must resolve to null and an empty text.
    EXPECT_EQ(+neu.fPrimarykey, TDSBerechtigung::KeinDatensatz);
    neu.SDatenbankname(mandantDb());
    neu.STabellenname(QStringLiteral("Nation"));
    EXPECT_EQ(neu.LDatensatz(), nullptr);
    EXPECT_EQ(neu.LDatensatzIdText(), QString());

    struct Fall {
        QString db;
        QString tabelle;
        int32_t pk;
    };
    // Each case spoils exactly one of the three parts and keeps the others valid, so each part is
    // shown to be enough to stop the lookup.
    const Fall faelle[] = {
        {QStringLiteral("Nirgends"), QStringLiteral("Nation"), nation->fID}, // database not open
        {mandantDb(), QStringLiteral("Keine_Tabelle"), nation->fID},        // no such table
        {mandantDb(), QStringLiteral("Nation"), nation->fID + 1000},        // no such record
    };
    // Counts on through the loop and the last permission, which gives the group's permissions the
    // different codes 1 to 4.
    int code = 0;
    for (const Fall& f : faelle) {
        auto r = recht(++code, f.db, f.tabelle, f.pk);
        EXPECT_EQ(r->LDatensatz(), nullptr) << f.db.toStdString() << "/" << f.tabelle.toStdString();
        EXPECT_EQ(r->LDatensatzIdText(), QString());
    }

    // A record removed after the permission was given.
    auto r = recht(++code, mandantDb(), QStringLiteral("Nation"), nation->fID);
    // Resolved once before the removal, so the null afterwards also shows that the permission
    // doesn't hold on to the record it found earlier.
    ASSERT_NE(r->LDatensatz(), nullptr);
    nation->GetPB()->Remove();
    ASSERT_EQ(nation->GetPB()->status(), 0);
    EXPECT_EQ(r->LDatensatz(), nullptr);
}

TEST_F(BenutzergruppeTest, APermissionNamesItsCodeAndTable)
{
    TDSBerechtigung r;
    r.ReInit();
    r.fCode = 4;
    r.SDatenbankname(QStringLiteral("Mandant"));
    r.STabellenname(QStringLiteral("Konto"));
    EXPECT_EQ(r.IdText(), QStringLiteral("Datensatzberechtigung Code '4' für 'Mandant/Konto'"));
}

TEST_F(BenutzergruppeTest, TheGroupCodeFollowsTheGroup)
{
    auto r1 = recht(1, mandantDb(), QStringLiteral("Nation"), 1);
    auto r2 = recht(2, mandantDb(), QStringLiteral("Nation"), 2);
    // The code was copied from the group when the permission was filled; the next step checks that
    // it doesn't go stale.
    EXPECT_EQ(+r1->fBenutzergruppe_Code, 10);
    gruppe->fCode = 20;
    // Storing the group with its new code has to carry the 20 into both permissions already
    // stored.
    gruppe->GetPB()->Update();
    ASSERT_EQ(gruppe->GetPB()->status(), 0);
    for (int32_t id : {int32_t(r1->fID), int32_t(r2->fID)}) {
        // Reads the rows again, because r1 and r2 are copies in memory that were filled with the
        // old code 10.
        TBaseDSBerechtigung r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        EXPECT_EQ(+r.fBenutzergruppe_Code, 20);
    }
    TDSBerechtigung ohne;
    ohne.ReInit();
    ohne.SBenutzergruppe(gruppe.get());
    // Taking the group away clears the copied code along with the ID.
    ohne.SBenutzergruppe(nullptr);
    EXPECT_EQ(+ohne.fBenutzergruppe_ID, 0);
    EXPECT_EQ(+ohne.fBenutzergruppe_Code, 0);
}

TEST_F(BenutzergruppeTest, AGroupWithPermissionsStaysAndOneWithoutTakesItsMembers)
{
    // The membership refers to the user through fSBenutzer_ID, so the 7 set here is the value
    // expected in fBenutzer_ID, not the row's own ID.
    auto benutzer = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& b) { b.fSBenutzer_ID = 7; });
    auto mitglied = qktest::MandantTestDb::Insert<TBenGruppeBenutzer>([&](TBenGruppeBenutzer& m) {
        m.SBenutzergruppe(gruppe.get());
        m.SBenutzer(benutzer.get());
    });
    EXPECT_EQ(+mitglied->fBenutzer_ID, 7);
    ASSERT_NE(mitglied->LBenutzer(), nullptr);
    EXPECT_EQ(+mitglied->LBenutzer()->fSBenutzer_ID, 7);
    ASSERT_NE(gruppe->LBenGruppe_Benutzer_Benutzergruppe(), nullptr);
    EXPECT_EQ(+gruppe->LBenGruppe_Benutzer_Benutzergruppe()->fID, +mitglied->fID);

    auto r = recht(1, mandantDb(), QStringLiteral("Nation"), 1);
    // The one permission is enough to refuse the removal. The exception may leave a transaction
    // open, so it is ended before anything else is written.
    EXPECT_ANY_THROW(gruppe->GetPB()->Remove());
    AbortAnyTransaction();

    r->GetPB()->Remove();
    ASSERT_EQ(r->GetPB()->status(), 0);
    // The group is read afresh for the second attempt instead of reusing the object whose removal
    // was refused.
    TBenutzergruppe g;
    g.SetKeyID(gruppe->fID);
    g.GetPB()->Curr();
    g.GetPB()->Remove();
    ASSERT_EQ(g.GetPB()->status(), 0);
    TBaseBenGruppeBenutzer m;
    // The only membership stored was that of this group, so reading the first entry must now end
    // with status 9. The filter lets this expected status through.
    m.GetPB()->SetStatusFilter({9});
    m.GetPB()->First();
    EXPECT_EQ(m.GetPB()->status(), 9);
}

} // namespace
