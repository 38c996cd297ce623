// The record classes of the program-global database over a real system and program-global
// database: rights for new clients and users, the filters of a removed form, the numbering of
// translation texts, the activity counter and stamp of a program user.

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccDD.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace DFibuKl;

namespace {

// Answers from two plain fields, so a test changes the policy between two inserts by an
// assignment. With hidden left at 0, clients with a positive code are not locked.
class FixedSecurityFilter : public IFibuSecurityFilter {
public:
    bool GetDefaultMandantensperre() override { return lockOn; }
    bool MandantGesperrt(int32_t mandantCode) override { return mandantCode == hidden; }
    bool lockOn = false;
    int32_t hidden = 0;
};

// Creating the system database asks a conversion service; a new one has nothing to convert.
class NoConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

// Opens a system and a program-global database in a temporary folder for each test and installs
// the security filter. The static helpers add rows through the record classes, so the rules that
// run on an insert take part.
class DFibuKlRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        // Must be set before the next line, which creates the system database in an empty folder.
        DSystem::ConvertService = std::make_shared<NoConvert>();
        qktest::OeffneGlobaleDatenbanken(tmp.file(QStringLiteral("system")) + u'/', tmp.file(QStringLiteral("fibu")) + u'/');
        // The filter is a member of the fixture, so TearDown has to withdraw this pointer before
        // the member is destroyed.
        SetSecurityFilter(&filter);
    }
    void TearDown() override
    {
        SetSecurityFilter(nullptr);
        // The hook a test sets captures that test's local variables by reference. Left in place,
        // the next insert of a program user would call into a finished function.
        TPBenutzerOnAfterInsert = {};
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        SetCloseClientDatabase({});
        DSystem::ConvertService.reset();
    }

    // Returns the id the record carries after its insert. Program users, rights and filters refer
    // to the system user by this number.
    static int32_t AddSystemUser(const char* login, bool administrator, bool interactive = true)
    {
        DSystemBase::TBaseSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.fAdministrator = administrator;
        s.fInteraktiv_Anmelden = interactive;
        s.GetPB()->Insert();
        return s.fID;
    }
    // Links to a system user by id only. A negative aktivzaehler marks the user as active, as the
    // counting test below relies on.
    static void AddProgramUser(int32_t sbenutzerID, int32_t aktivzaehler = 0)
    {
        TPBenutzer u;
        u.Init();
        u.fSBenutzer_ID = sbenutzerID;
        u.fAktivzaehler = aktivzaehler;
        u.GetPB()->Insert();
    }
    // The texts are derived from the code: client 7 becomes "Mandant 7" with the match code "M7",
    // so different codes give different texts.
    static void AddClient(int32_t code)
    {
        TMandant m;
        m.Init();
        m.fCode = code;
        m.SBezeichnung(QStringLiteral("Mandant %1").arg(code));
        m.SMatchcode(QStringLiteral("M%1").arg(code));
        m.GetPB()->Insert();
    }
    // (system user, client) -> granted, for every right row.
    static std::map<std::pair<int32_t, int32_t>, bool> Rights()
    {
        std::map<std::pair<int32_t, int32_t>, bool> rights;
        // The walk ends on status 9 after the last row, or at once when the table is empty.
        // Collecting into a map makes the comparisons independent of the order of the rows.
        TMandantenrecht r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            rights[{r.fSBenutzer_ID, r.fMandant_Code}] = r.fBerechtigt;
        return rights;
    }

    qktest::TempFolder tmp;
    FixedSecurityFilter filter;
};

} // namespace

TEST_F(DFibuKlRecords, NewClientUnderTheDefaultLockIsOpenOnlyToAdministrators)
{
    // The users must exist before the client, because inserting the client is what makes one right
    // for each of them.
    const int32_t admin = AddSystemUser("ADMIN", true);
    const int32_t clerk = AddSystemUser("CLERK", false);
    AddProgramUser(admin);
    AddProgramUser(clerk);
    filter.lockOn = true;
    AddClient(7);
    const std::map<std::pair<int32_t, int32_t>, bool> expected {{{admin, 7}, true}, {{clerk, 7}, false}};
    EXPECT_EQ(Rights(), expected);

    // A refused insert (the code exists) makes no rights.
    AddProgramUser(AddSystemUser("NEU", true));
    // Taken after the user NEU was added: with the lock on, that insert makes a right for client 7
    // itself and would otherwise look like a result of the refused insert.
    const auto before = Rights();
    TMandant twice;
    twice.Init();
    twice.fCode = 7;
    twice.SBezeichnung(QStringLiteral("Doppelt"));
    twice.SMatchcode(QStringLiteral("DOPPELT"));
    // The duplicate code is the expected outcome, so status 5 is let through and then read by the
    // test.
    twice.GetPB()->SetStatusFilter({5});
    twice.GetPB()->Insert();
    ASSERT_EQ(twice.GetPB()->status(), 5);
    EXPECT_EQ(Rights(), before);
}

TEST_F(DFibuKlRecords, NewClientWithoutTheDefaultLockGetsNoRights)
{
    AddProgramUser(AddSystemUser("CLERK", false));
    filter.lockOn = false;
    AddClient(7);
    EXPECT_TRUE(Rights().empty());
    // Covers the other way to have no lock: no filter at all, where the first half had a filter
    // that answers false.
    SetSecurityFilter(nullptr);
    AddClient(8);
    EXPECT_TRUE(Rights().empty()) << "without a security filter no client is locked";
}

TEST_F(DFibuKlRecords, NewProgramUserUnderTheDefaultLockGetsOneRightPerClientAfterItsHook)
{
    // Here the clients come first and the users later, the reverse of the test for new clients, so
    // the rights have to come from the insert of the user.
    AddClient(1);
    AddClient(2);
    filter.lockOn = true;
    std::vector<int32_t> hooked;
    // 99 is a value that no count here can reach, so a hook that is not called cannot pass for one
    // that saw no rights.
    size_t rightsAtHook = 99;
    // The second call overwrites the count of the first. At the clerk's hook there are no rights
    // yet; at the admin's hook there are the clerk's two, for clients 1 and 2, which gives the
    // expected 2.
    TPBenutzerOnAfterInsert = [&](TPBenutzer& u) {
        hooked.push_back(u.fSBenutzer_ID);
        rightsAtHook = Rights().size();
    };
    const int32_t clerk = AddSystemUser("CLERK", false);
    const int32_t admin = AddSystemUser("ADMIN", true);
    AddProgramUser(clerk);
    AddProgramUser(admin);
    EXPECT_EQ(hooked, std::vector<int32_t>({clerk, admin}));
    EXPECT_EQ(rightsAtHook, size_t(2)) << "the hook runs before the admin's rights are made";
    const std::map<std::pair<int32_t, int32_t>, bool> expected {
        {{clerk, 1}, false}, {{clerk, 2}, false}, {{admin, 1}, true}, {{admin, 2}, true}};
    EXPECT_EQ(Rights(), expected);
}

TEST_F(DFibuKlRecords, ClientIsSecurityFilteredAsTheFilterSays)
{
    filter.hidden = 5;
    TMandant m;
    m.fCode = 5;
    EXPECT_TRUE(m.GetIsSecurityFiltered());
    m.fCode = 6;
    EXPECT_FALSE(m.GetIsSecurityFiltered());
    SetSecurityFilter(nullptr);
    // The code goes back to 5, the one the filter hides, so only the missing filter can make the
    // answer false.
    m.fCode = 5;
    EXPECT_FALSE(m.GetIsSecurityFiltered());
}

namespace {

// The herkunft is stored as given. The test of the removed form puts the form's id at its start,
// as eight hexadecimal digits.
void AddFilter(int32_t user, int8_t art, const QString& herkunft, const QString& name)
{
    TBFilter f;
    f.Init();
    f.fSBenutzer_ID = user;
    f.fArt = art;
    f.SHerkunft(herkunft);
    f.SName(name);
    f.GetPB()->Insert();
}

// Lists kind and "herkunft/name" in the order in which First and Next deliver the rows. The caller
// compares that order too.
std::vector<std::pair<int, QString>> Filters()
{
    std::vector<std::pair<int, QString>> rows;
    TBFilter f;
    f.GetPB()->SetStatusFilter({9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        rows.emplace_back(f.fArt, f.LHerkunft() + u'/' + f.LName());
    return rows;
}

} // namespace

TEST_F(DFibuKlRecords, RemovedFormTakesItsKindOneFiltersAlong)
{
    // 0000002a is 42 in hexadecimal (2 * 16 + 10), the id the form gets below. Text after the
    // eight digits, like "Liste", still belongs to that form.
    AddFilter(1, 1, QStringLiteral("0000002aListe"), QStringLiteral("A"));
    AddFilter(1, 1, QStringLiteral("0000002a"), QStringLiteral("B"));
    AddFilter(1, 1, QStringLiteral("0000002b"), QStringLiteral("C"));      // another form
    AddFilter(1, 2, QStringLiteral("0000002aListe"), QStringLiteral("D")); // another kind
    AddFilter(1, 1, QStringLiteral("0000002"), QStringLiteral("E"));       // shorter than the id
    AddFilter(2, 1, QStringLiteral("0000002aListe"), QStringLiteral("G")); // another user's
    // The form gets id 42 after 41 others.
    TFormular form;
    // The same record is reused for all inserts, so after the loop it stands for the 42nd form,
    // the one that is removed.
    for (int32_t code = 1; code <= 42; ++code) {
        form.Init();
        form.fCode = code;
        form.GetPB()->Insert();
    }
    // The filters above are written for id 42. With another id the removal would miss them and the
    // comparison would say little, so the test stops here.
    ASSERT_EQ(form.fID, 42);
    form.GetPB()->Remove();
    ASSERT_EQ(form.GetPB()->status(), 0);
    // A, B and G are gone: same form and kind 1. G belonged to user 2, so the removal does not
    // stop at one user's filters.
    const std::vector<std::pair<int, QString>> kept {{1, QStringLiteral("0000002b/C")},
                                                      {2, QStringLiteral("0000002aListe/D")},
                                                      {1, QStringLiteral("0000002/E")}};
    EXPECT_EQ(Filters(), kept);
}

namespace {

// The kind of text is set before InitCode, because the number is chosen among the texts of that
// kind. The row is inserted at once, so that the next call counts on from it.
int32_t AddText(bool richText, bool standard)
{
    TUebersetzungVon t;
    t.Init();
    t.fisRichText = richText;
    t.InitCode(standard);
    t.SText(QStringLiteral("Text"));
    t.GetPB()->Insert();
    return t.fCode;
}

} // namespace

TEST_F(DFibuKlRecords, TranslationCodesNumberInstallationTextsFromOneAndUserTextsFromThousand)
{
    struct Step {
        bool richText, standard;
        int32_t code;
    };
    // One sequence: each step sees the rows of the steps before it.
    const Step steps[] = {
        {false, false, 1000}, // first user text
        {false, true, 1},     // first installation text, although a user text exists
        {false, true, 2},
        {false, false, 1001},
        {true, true, 1},      // rich texts are numbered on their own
        {true, false, 1000},
        {true, true, 2},
        {false, true, 3},
    };
    // The last step expects 3: the plain installation texts 1 and 2 exist by then, while the rich
    // texts 1 and 2 inserted in between do not count.
    for (const Step& s : steps)
        EXPECT_EQ(AddText(s.richText, s.standard), s.code) << "rich " << s.richText << " standard " << s.standard;
}

TEST_F(DFibuKlRecords, ProgramUserCountsItsActiveInteractiveUsers)
{
    const int32_t a = AddSystemUser("A", false);
    const int32_t b = AddSystemUser("B", false);
    const int32_t service = AddSystemUser("DIENST", false, false);
    const int32_t idle = AddSystemUser("C", false);
    // Users with a negative counter are active: a, b and the service. The service does not log in
    // interactively and idle has a positive counter, which leaves a and b.
    AddProgramUser(a, -3);
    AddProgramUser(b, -1);
    AddProgramUser(service, -2);
    AddProgramUser(idle, 4);
    TPBenutzer u;
    // The count is taken over the stored users, not over u, which was neither filled nor inserted.
    EXPECT_EQ(u.LAnzahl_aktiv(), 2);
    EXPECT_EQ(u.LAnzahl_aktiv_Exkl(a), 1);
    // Excluding a user who is not active is expected to change nothing, so the count stays 2.
    EXPECT_EQ(u.LAnzahl_aktiv_Exkl(idle), 2);
    EXPECT_EQ(u.LAnzahl_aktiv_Exkl(service), 1) << "a user that does not log in interactively takes one off";
    u.fAktivzaehler = -1;
    EXPECT_TRUE(u.LAktiv());
    u.fAktivzaehler = 1;
    EXPECT_FALSE(u.LAktiv());
}

TEST_F(DFibuKlRecords, ProgramUserStampAndPrinterTrays)
{
    TPBenutzer u;
    u.Init();
    // After Init the tray numbers are -1, the same value that stands for an unknown tray name in
    // the tray test below.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(u.fSchacht_Erste_Seite[i], -1);
        EXPECT_EQ(u.fSchacht_Folgeseite[i], -1);
    }
    // A printer is set first, so the loop below can see that InitDruckerSchaechte clears the names
    // as well as setting the trays to 0.
    u.SFormulardrucker(3, QStringLiteral("Laser"));
    u.InitDruckerSchaechte();
    for (int i = 0; i < 5; ++i) {
        // The printers are addressed from 1 to 5 by the accessor, the tray arrays from 0 to 4,
        // hence i + 1 here and i below.
        EXPECT_EQ(u.LFormulardrucker(i + 1), QString());
        EXPECT_EQ(u.fSchacht_Erste_Seite[i], 0);
        EXPECT_EQ(u.fSchacht_Folgeseite[i], 0);
    }
    // A date and a time of day are added to one stamp. The record must give back both parts on
    // their own and, put together, the same moment.
    const TDateTime stamp = TDateTime::EncodeDate(2026, 3, 31) + TDateTime::EncodeTime(17, 45, 12, 0);
    u.SZeitpunkt(stamp);
    EXPECT_EQ(u.LDatum().ToDate(), QDate(2026, 3, 31));
    EXPECT_EQ(u.LZeit().ToTime(), QTime(17, 45, 12));
    EXPECT_EQ(u.LZeitpunkt().ToDateTime(), QDateTime(QDate(2026, 3, 31), QTime(17, 45, 12)));
}

namespace {

// The values of field over the rows a to-many accessor returns, in its order.
template <class Rec, class Row, class Field>
std::vector<Field> Walk(Rec* first, Field Row::*field)
{
    // The accessor hands over a record that already stands on its first row, or null when there is
    // none. Null gives an empty list here, and the walk moves the record to the end of its rows.
    std::vector<Field> values;
    if (!first)
        return values;
    for (; first->GetPB()->status() == 0; first->GetPB()->Next())
        values.push_back(Field(first->*field)); // a copy: the packed field may be unaligned
    return values;
}

} // namespace

TEST_F(DFibuKlRecords, ClientAndRightRelationsReadTheirRows)
{
    const int32_t admin = AddSystemUser("ADMIN", true);
    const int32_t clerk = AddSystemUser("CLERK", false);
    AddProgramUser(admin);
    AddProgramUser(clerk);
    filter.lockOn = true;
    AddClient(3);
    AddClient(4);

    TMandant m;
    m.GetPB();
    m.SetKeyCode(4);
    // Reads the client whose code was just set as the key. The relation below starts from this
    // row.
    m.GetPB()->Curr();
    std::vector<int32_t> users = Walk(m.LMandantenrechte(), &TMandantenrecht::fSBenutzer_ID);
    // The test fixes which users have a right, not in what order they come, so both lists are
    // sorted before they are compared.
    std::sort(users.begin(), users.end());
    std::vector<int32_t> expected {admin, clerk};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(users, expected) << "only the rights of client 4";
    m.fCode = 0;
    EXPECT_EQ(m.LMandantenrechte(), nullptr);

    TMandantenrecht r;
    // This right was not read from the database. The accessors go by the two codes assigned here,
    // so no stored row is needed to follow them.
    r.fMandant_Code = 3;
    r.fSBenutzer_ID = clerk;
    ASSERT_NE(r.LMandant(), nullptr);
    EXPECT_EQ(r.LMandant()->LBezeichnung(), QStringLiteral("Mandant 3"));
    ASSERT_NE(r.LSBenutzer(), nullptr);
    EXPECT_EQ(r.LSBenutzer()->fID, clerk);
    r.fSBenutzer_ID = 999;
    EXPECT_EQ(r.LSBenutzer(), nullptr) << "an unknown system user reads as none";
    // Assigning no client writes 0 into the code, and a code of 0 reads back as no client.
    r.SMandant(nullptr);
    EXPECT_EQ(r.fMandant_Code, 0);
    EXPECT_EQ(r.LMandant(), nullptr);
}

TEST_F(DFibuKlRecords, ProgramUserFiltersWalkOnlyTheUsersRowsInTheIndexOrder)
{
    // The rows of users 1 and 3 lie around those of user 2, so a walk that runs past its user
    // would pick up a "Fremd".
    AddFilter(2, 1, QStringLiteral("B"), QStringLiteral("Zwei"));
    AddFilter(1, 1, QStringLiteral("A"), QStringLiteral("Fremd"));
    AddFilter(2, 0, QStringLiteral("C"), QStringLiteral("Eins"));
    AddFilter(2, 3, QStringLiteral("A"), QStringLiteral("Drei"));
    AddFilter(3, 0, QStringLiteral("A"), QStringLiteral("Fremd"));
    TPBenutzer u;
    u.fSBenutzer_ID = 2;
    // Accepts null, which the accessor returns for a user without filters, and gives an empty list
    // for it.
    auto names = [](TBFilter* f) {
        std::vector<QString> v;
        for (; f && f->GetPB()->status() == 0; f->GetPB()->Next())
            v.push_back(f->LName());
        return v;
    };
    // The kind decides the order: Eins has kind 0, Zwei 1 and Drei 3. By herkunft Drei would come
    // first, since its herkunft is A.
    EXPECT_EQ(names(u.LBFilter_Name()), std::vector<QString>({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}));
    EXPECT_EQ(names(u.LBFilter()).size(), size_t(3));
    // The accessor already answers null when no row matches, so a caller has to test the pointer
    // before walking.
    u.fSBenutzer_ID = 4;
    EXPECT_EQ(u.LBFilter_Name(), nullptr) << "a user without filters";
    u.fSBenutzer_ID = 0;
    EXPECT_EQ(u.LBFilter(), nullptr);
}

TEST_F(DFibuKlRecords, FormDataSegmentsWalkInSegmentOrderAndPointBack)
{
    TFormular form;
    form.Init();
    form.fCode = 5;
    form.GetPB()->Insert();
    TFormular other;
    other.Init();
    other.fCode = 6;
    other.GetPB()->Insert();
    // The segments go in as 3, 1, 2 and in turn for two forms, so the expected 1, 2, 3 can only
    // come from the index and from the form's own rows.
    for (int16_t seg : {int16_t(3), int16_t(1), int16_t(2)}) {
        for (TFormular* owner : {&form, &other}) {
            TFormulardaten d;
            d.Init();
            d.SFormular(owner);
            d.fSegment = seg;
            d.GetPB()->Insert();
        }
    }
    EXPECT_EQ(Walk(form.LFormulardaten_Segment(), &TFormulardaten::fSegment), std::vector<int16_t>({1, 2, 3}));
    // Three times the id of this form: the number of rows and their owner are checked in one
    // comparison.
    EXPECT_EQ(Walk(form.LFormulardaten(), &TFormulardaten::fFormular_ID), std::vector<int32_t>(3, int32_t(form.fID)));
    form.SHerkunft_Nr(DFibuBase::fhGlobal);
    ASSERT_NE(form.LHerkunft(), nullptr);
    EXPECT_EQ(form.LHerkunft()->GetOrdinal(), int(DFibuBase::fhGlobal));
    // An ordinal outside the enumeration is expected to give null, not an arbitrary value.
    form.fHerkunft_ID = -1;
    EXPECT_EQ(form.LHerkunft(), nullptr);
    TPBenutzerTaetigkeit t;
    t.Init();
    ASSERT_NE(t.LTaetigkeit(), nullptr);
    EXPECT_EQ(t.LTaetigkeit()->GetOrdinal(), int(DFibuBase::taPActiveUser));
    TFormulardaten* first = form.LFormulardaten_Segment();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->LFormular(), nullptr);
    EXPECT_EQ(int32_t(first->LFormular()->fCode), 5); // a copy: the packed field is unaligned
}

TEST_F(DFibuKlRecords, SourceTextWalksItsTranslationsByLanguage)
{
    TUebersetzungVon von;
    von.Init();
    // InitCode gives each text a code of its own before the insert: von gets 1000 and fremd, after
    // von is stored, 1001. The translations are tied to that text.
    von.InitCode(false);
    von.SText(QStringLiteral("Rechnung"));
    von.GetPB()->Insert();
    TUebersetzungVon fremd;
    fremd.Init();
    fremd.InitCode(false);
    fremd.GetPB()->Insert();
    // Inserted as fr, en, it and expected as en, fr, it, so the order has to come from the index
    // over the language.
    for (const char* lang : {"fr", "en", "it"}) {
        for (TUebersetzungVon* owner : {&von, &fremd}) {
            TUebersetzungNach n;
            n.Init();
            n.SUebersetzungVon(owner);
            n.SSprache_Sprache(QString::fromLatin1(lang));
            n.GetPB()->Insert();
        }
    }
    std::vector<QString> langs;
    for (TUebersetzungNach* n = von.LUebersetzungenNach_Sprache(); n->GetPB()->status() == 0; n->GetPB()->Next())
        langs.push_back(n->LSprache_Sprache());
    EXPECT_EQ(langs, std::vector<QString>({QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("it")}));
    // The walk above has run off the end of the rows, so the accessor is called again to get a
    // record on the first translation.
    TUebersetzungNach* n = von.LUebersetzungenNach();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->LUebersetzungVon()->LText(), QStringLiteral("Rechnung"));
}

namespace {

// Two printers with trays of their own numbers.
class FakeTrays : public IPrinterTrays {
public:
    QString GetBinName(const QString& printer, int binNo) override
    {
        for (const Tray& t : trays)
            if (t.printer == printer && t.no == binNo)
                return t.name;
        // An unknown number has an empty name, and an unknown name has the number -1.
        return QString();
    }
    int GetBinNo(const QString& printer, const QString& binName) override
    {
        for (const Tray& t : trays)
            if (t.printer == printer && t.name == binName)
                return t.no;
        return -1;
    }
    struct Tray {
        QString printer;
        int no;
        QString name;
    };
    // Number 7 exists for both printers under different names, so a lookup that ignores the
    // printer would find "Fach 1" for the second one.
    std::vector<Tray> trays {{QStringLiteral("Laser"), 7, QStringLiteral("Fach 1")},
                             {QStringLiteral("Laser"), 15, QStringLiteral("Manuell")},
                             {QStringLiteral("Tinte"), 7, QStringLiteral("Oben")}};
};

} // namespace

TEST_F(DFibuKlRecords, TrayNamesMapToTheNumbersOfTheirPrinter)
{
    FakeTrays trays;
    // The object is local to the test, so the pointer has to be withdrawn before the test ends.
    SetPrinterTrays(&trays);
    TPBenutzer u;
    u.Init();
    u.SFormulardrucker(2, QStringLiteral("Laser"));
    u.SFormulardrucker(4, QStringLiteral("Tinte"));
    // The index runs over ten trays: 1 to 5 are the first pages of printers 1 to 5, and 6 to 10
    // their following pages. Index 9 is therefore printer 4, stored in fSchacht_Folgeseite[3].
    u.SSchachtBez(2, QStringLiteral("Manuell"));  // printer 2, first page
    u.SSchachtBez(9, QStringLiteral("Oben"));     // printer 4, following pages
    u.SSchachtBez(7, QStringLiteral("Fach 1"));   // printer 2, following pages
    EXPECT_EQ(u.fSchacht_Erste_Seite[1], 15);
    EXPECT_EQ(u.fSchacht_Folgeseite[3], 7);
    EXPECT_EQ(u.fSchacht_Folgeseite[1], 7);
    EXPECT_EQ(u.fSchacht_Erste_Seite[3], -1) << "untouched";
    EXPECT_EQ(u.LSchachtBez(2), QStringLiteral("Manuell"));
    EXPECT_EQ(u.LSchachtBez(9), QStringLiteral("Oben"));
    EXPECT_EQ(u.LSchachtBez(7), QStringLiteral("Fach 1"));
    // Printer 4 is "Tinte", and "Manuell" belongs to "Laser". The name is not found for this
    // printer, so -1 replaces the 7 stored before.
    u.SSchachtBez(9, QStringLiteral("Manuell")); // a tray of another printer
    EXPECT_EQ(u.fSchacht_Folgeseite[3], -1);
    // 0 and 11 lie just outside the ten trays and are refused by both reading and writing.
    EXPECT_THROW(u.LSchachtBez(11), ERangeError);
    EXPECT_THROW(u.SSchachtBez(0, QStringLiteral("Oben")), ERangeError);

    // The published names read and write the same trays.
    const TPropInfo* p = GetPublishedPropInfo(TPBenutzer::StaticClass(), QStringLiteral("Schacht_Folgeseite_Bez4"));
    ASSERT_NE(p, nullptr);
    TPropData d;
    d.Str = QStringLiteral("Oben");
    // Calls the setter through the property information, as code that knows only the name would.
    // The 4 in the name is printer 4, so array element 3 changes from -1 back to 7.
    p->SetProc(static_cast<TObject*>(&u), *p, d);
    EXPECT_EQ(u.fSchacht_Folgeseite[3], 7);
    SetPrinterTrays(nullptr);
    EXPECT_EQ(u.LSchachtBez(9), QString()) << "no printer information, no names";
}

TEST_F(DFibuKlRecords, NewRowsStartWithTheirDefaults)
{
    TMandant m;
    m.Init();
    EXPECT_TRUE(m.fAktiv);
    EXPECT_EQ(m.LBezeichnung(), QString());
    m.fCode = 9;
    // The match code is given in small letters and expected in capitals after reading it back,
    // including the umlaut.
    m.SMatchcode(QStringLiteral("müller"));
    m.GetPB()->Insert();
    TMandant read;
    read.GetPB();
    read.SetKeyCode(9);
    // Read into a second record, so the comparison sees the stored row and not the fields that
    // were just set.
    read.GetPB()->Curr();
    EXPECT_EQ(read.LMatchcode(), QStringLiteral("MÜLLER"));

    TFormular f;
    f.Init();
    EXPECT_EQ(f.LHerkunft_Nr(), DFibuBase::fhStandard);
    EXPECT_EQ(int(f.fReserviert3), 1);
    EXPECT_EQ(int32_t(f.fReserviert5), 3200); // a copy: the packed field is unaligned
    EXPECT_EQ(f.LXMLDatenart(), QString());

    TUebersetzungVon t;
    t.Init();
    EXPECT_EQ(t.LText(), QString());
}
