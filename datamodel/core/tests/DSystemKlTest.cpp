// The users of the installation over a real system database: at least one administrator who
// logs in interactively, users never removed but marked deleted, unique workflow log-ins, the
// security filter's hiding, salted password hashes, and the system context.

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <openssl/evp.h>

namespace {

// A do-nothing conversion service: DSystem gets bare proxies without hooks, and the third pass
// changes no rows. It exists because DSystem::OpenDB refuses to create a database while
// ConvertService is empty, and every test here starts from a database that is not there yet.
class DSystemKlConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

// Gives each test a new system database in its own temporary folder. Add writes a user and Read
// fetches it into a separate object, so an assertion on Read(...) speaks about the stored row and
// not about fields changed in memory. ExpectRefused covers the writes that a validation rule must
// stop.
class SystemUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        // Must come before anything touches the settings: the test of the built-in user writes to
        // the LocalMachine root, and this sends those values to the temporary folder.
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        // Has to be set before OpenDB, since the database is created through this service.
        DSystem::ConvertService = std::make_shared<DSystemKlConvert>();
        // The parent folder "inst" matters too: the system context derives its base folder from
        // it, as the last test checks.
        DSystem::OpenDB(tmp.file(QStringLiteral("inst/system")));
    }
    void TearDown() override
    {
        // A test that stops early can leave a transaction open, so it is ended before the units
        // are unloaded.
        AbortAnyTransaction();
        // Both hooks are static and outlive the test. One test installs a lambda that refers to a
        // local vector, so a hook left in place would reach into a dead stack frame at the next
        // insert.
        TSBenutzer::SBenutzerGesperrt = {};
        TSBenutzer::OnAfterInsert = {};
        // Closes the databases that are still open as well, so no CloseDB is needed before it.
        FinalizeDataModelUnits();
    }

    static std::unique_ptr<TSBenutzer> New()
    {
        // The class info creates the object through its base type. The downcast holds because it
        // is TSBenutzer's own class info, and the unique_ptr takes over the raw pointer.
        return std::unique_ptr<TSBenutzer>(static_cast<TSBenutzer*>(TSBenutzer::StaticClass()->Create()));
    }
    static std::unique_ptr<TSBenutzer> Add(const char* login, bool admin, bool interactive = true,
                                           const char* workflow = "")
    {
        auto u = New();
        u->SAnmeldename(QString::fromLatin1(login));
        u->SName(QStringLiteral("Name ") + QString::fromLatin1(login));
        u->fAdministrator = admin;
        u->fInteraktiv_Anmelden = interactive;
        u->SWorkflow_User(QString::fromLatin1(workflow));
        u->GetPB()->Insert();
        // Insert writes the assigned id back into the object, so callers can pass fID straight to
        // Read. Stored users have ids above 0; the built-in user has 0.
        EXPECT_GT(u->fID, 0);
        return u;
    }
    // Builds a new object on each call, so changes another object holds but has not written do not
    // show up here.
    static std::unique_ptr<TSBenutzer> Read(int32_t id)
    {
        auto u = New();
        u->SetKeyID(id);
        u->GetPB()->Get(5);
        return u;
    }
    // Runs a write that must fail with exactly this message; comparing the whole text pins down
    // which rule refused. Another type of exception is not caught here and fails the test. The
    // abort runs on both paths, so that a refused write leaves no transaction to the steps that
    // follow.
    static void ExpectRefused(const std::function<void()>& f, const QString& text)
    {
        try {
            f();
            ADD_FAILURE() << "accepted: " << text.toStdString();
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), text);
        }
        AbortAnyTransaction();
    }

    qktest::TempFolder tmp;
};

// The two messages spell the verb differently ("muß" here, "muss" in the next one) and are
// compared letter for letter, so neither spelling may be adjusted on its own.
const QString KeinAdmin = QStringLiteral("Es muß mindestens einen Administrator geben!");
const QString KeinIAAdmin =
    QStringLiteral("Es muss mindestens einen Administrator mit der Berechtigung zum interaktiven Anmelden geben!");

} // namespace

TEST_F(SystemUsers, DemotingAnAdministratorNeedsAnotherOne)
{
    auto a = Add("ANNA", true);
    auto b = Add("BERT", false);
    // The lambda changes the object itself, so after the refusal it still says false in memory
    // while the row says true. That is why the test goes on with a newly read copy.
    ExpectRefused([&] { a->fAdministrator = false; a->GetPB()->Update(); }, KeinAdmin);
    EXPECT_TRUE(Read(a->fID)->fAdministrator);

    auto c = Add("CARL", true);
    auto a2 = Read(a->fID);
    a2->fAdministrator = false;
    a2->GetPB()->Update();
    EXPECT_FALSE(Read(a->fID)->fAdministrator);
    // After the demotion CARL is the one administrator left. The total is 1; counted without the
    // asking user it is 0 for CARL and 1 for BERT, who is not an administrator himself.
    EXPECT_EQ(c->Anz_Administratoren(), 1);
    EXPECT_EQ(c->Anz_Andere_Admin(), 0);
    EXPECT_EQ(b->Anz_Andere_Admin(), 1);
}

TEST_F(SystemUsers, TheLastInteractiveAdministratorKeepsTheInteractiveLogIn)
{
    auto a = Add("ANNA", true);
    auto b = Add("BERT", true, false); // an administrator only for automatic log-ins
    // Both users are administrators but just ANNA may log in interactively. The total is therefore
    // 1, with 0 others seen from ANNA and 1 seen from BERT.
    EXPECT_EQ(a->Anz_IA_Administratoren(), 1);
    EXPECT_EQ(a->Anz_Andere_IA_Admin(), 0);
    EXPECT_EQ(b->Anz_Andere_IA_Admin(), 1);
    // BERT still counts as an administrator, so the general rule is met and the refusal must come
    // from the interactive one, with its own message.
    ExpectRefused([&] { a->fInteraktiv_Anmelden = false; a->GetPB()->Update(); }, KeinIAAdmin);
    EXPECT_TRUE(Read(a->fID)->fInteraktiv_Anmelden);
    ExpectRefused([&] { Read(a->fID)->GetPB()->Remove(); }, KeinIAAdmin);
    EXPECT_FALSE(Read(a->fID)->fGeloescht);
    // The other administrator may go: one who logs in interactively stays.
    EXPECT_THROW(Read(b->fID)->GetPB()->Remove(), ERIViolation);
    AbortAnyTransaction();
    // The mark is still set after the abort, so it does not depend on the transaction that was
    // open when Remove threw.
    EXPECT_TRUE(Read(b->fID)->fGeloescht);
}

TEST_F(SystemUsers, TheLastAdministratorCannotBeMarkedDeleted)
{
    auto a = Add("ANNA", true);
    Add("BERT", false);
    // Setting the mark by hand through Update falls under the same rule as Remove; otherwise it
    // would be a way around the check.
    ExpectRefused([&] { a->fGeloescht = true; a->GetPB()->Update(); }, KeinAdmin);
    EXPECT_FALSE(Read(a->fID)->fGeloescht);
    // Reads the row again because the object above still carries the mark from the refused update.
    ExpectRefused([&] { Read(a->fID)->GetPB()->Remove(); }, KeinAdmin);
    EXPECT_FALSE(Read(a->fID)->fGeloescht);
    // A deleted administrator counts for nobody.
    auto c = Add("CARL", true);
    c->fGeloescht = true;
    c->GetPB()->Update();
    // ANNA and CARL both have the administrator flag in the table, yet the count is 1 because CARL
    // is marked deleted. ANNA is thus the last one again and her demotion is refused.
    EXPECT_EQ(a->Anz_Administratoren(), 1);
    ExpectRefused([&] { a->fAdministrator = false; a->GetPB()->Update(); }, KeinAdmin);
}

TEST_F(SystemUsers, RemovingMarksTheUserDeletedAndKeepsTheRow)
{
    // Stays in place as an interactive administrator, so that removing BERT, an administrator too,
    // breaks no rule. CARL covers the case of an ordinary user.
    Add("ANNA", true);
    auto b = Add("BERT", true);
    auto c = Add("CARL", false);
    for (TSBenutzer* u : {b.get(), c.get()}) {
        SCOPED_TRACE(u->LAnmeldename().toStdString());
        auto r = Read(u->fID);
        // A permitted removal also ends in an exception, but of another type than a refusal:
        // ERIViolation means the user has been marked and the row kept, EValidationViolation means
        // nothing was changed.
        EXPECT_THROW(r->GetPB()->Remove(), ERIViolation);
        AbortAnyTransaction();
        auto again = Read(u->fID);
        EXPECT_EQ(again->GetPB()->status(), 0);
        EXPECT_TRUE(again->fGeloescht);
    }
}

TEST_F(SystemUsers, TheCurrentUserCannotBeRemoved)
{
    Add("ANNA", true);
    // Not an administrator, so neither administrator rule can apply and the refusal has to come
    // from his being the current user.
    auto b = Add("BERT", false);
    systemInfo->SBenutzer(b.get());
    ExpectRefused([&] { Read(b->fID)->GetPB()->Remove(); },
                  QStringLiteral("Der aktuelle Benutzer kann nicht gelöscht werden!"));
    EXPECT_FALSE(Read(b->fID)->fGeloescht);
}

TEST_F(SystemUsers, AWorkflowLogInBelongsToOneUserOnly)
{
    Add("ANNA", true, true, "wf.anna");
    Add("BERT", false);
    Add("CARL", false); // any number of users without one
    auto d = New();
    d->SAnmeldename(QStringLiteral("DORA"));
    d->SName(QStringLiteral("Dora"));
    // Written in another case than ANNA's "wf.anna". Both end up as WF.ANNA, as the message shows,
    // so names that differ in case alone count as the same.
    d->SWorkflow_User(QStringLiteral("WF.Anna"));
    ExpectRefused([&] { d->GetPB()->Insert(); },
                  QStringLiteral("Der FIBU-Benutzer ANNA hat bereits den Workflow-Benutzer WF.ANNA eingetragen."));
    // The object of the refused insert is used again: with a free name the same insert goes
    // through.
    d->SWorkflow_User(QStringLiteral("wf.dora"));
    d->GetPB()->Insert();
    // The same rule guards Update, and the row keeps WF.DORA afterwards.
    d->SWorkflow_User(QStringLiteral("wf.anna"));
    ExpectRefused([&] { d->GetPB()->Update(); },
                  QStringLiteral("Der FIBU-Benutzer ANNA hat bereits den Workflow-Benutzer WF.ANNA eingetragen."));
    EXPECT_EQ(Read(d->fID)->LWorkflow_User(), QStringLiteral("WF.DORA"));
}

// The workflow password lies encrypted with the installation's key, never in clear text in the
// system database; one an older version stored in clear is encrypted with the next write.
TEST_F(SystemUsers, TheWorkflowPasswordIsStoredEncrypted)
{
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("inst/Prog/")) + DGeheimnis::SchluesselDateiName());
    // Puts the key file path back when the test ends, also when it ends early through an
    // exception. The path is static, so later tests would otherwise work with a file in a deleted
    // folder.
    struct Zurueck {
        ~Zurueck() { DGeheimnis::SetSchluesselDatei(QString()); }
    } zurueck;
    auto anna = Add("ANNA", true, true, "wf.anna");
    // The longest password the field takes, made of a letter outside ASCII: the cipher text must
    // fit at full length and the letters must survive the round trip.
    const QString langes = QString(TSBenutzer::WorkflowPasswortLaenge, u'ß');
    for (const QString& passwort : {QStringLiteral("Geheim-42"), langes}) {
        SCOPED_TRACE(passwort.toStdString());
        anna->SWorkflow_Password(passwort);
        anna->GetPB()->Update();
        auto gelesen = Read(anna->fID);
        EXPECT_EQ(gelesen->LWorkflow_Password(), passwort);
        // Takes the whole field with its fixed size, so text behind a terminator would be found as
        // well.
        const QByteArray roh(gelesen->fWorkflow_Password, sizeof gelesen->fWorkflow_Password);
        // Looks for the first four characters, such as "Gehe" of "Geheim-42", in the encoding of
        // the record, so that a password stored in part would also be noticed.
        EXPECT_FALSE(roh.contains(StrToAnsi(passwort.left(4)))) << "clear text in the database";
        // The qualified call goes past the decryption in TSBenutzer and returns the field's text
        // as it is stored.
        EXPECT_FALSE(gelesen->TBaseSBenutzer::LWorkflow_Password().contains(passwort.left(4)));
    }
    // One character over the limit is refused in the setter itself, before anything is written.
    EXPECT_THROW(anna->SWorkflow_Password(langes + u'x'), EValidationViolation);
    anna->SWorkflow_Password(QString());
    EXPECT_EQ(anna->LWorkflow_Password(), QString());

    // As an older version left it: in clear text, through the bare layout.
    auto bert = Add("BERT", false);
    // The qualified setter skips the encryption, which puts clear text into the field. The Update
    // that follows encrypts it, although the password was not set again.
    bert->TBaseSBenutzer::SWorkflow_Password(QStringLiteral("alt-klar"));
    bert->GetPB()->Update();
    EXPECT_EQ(Read(bert->fID)->LWorkflow_Password(), QStringLiteral("alt-klar"));
    EXPECT_NE(Read(bert->fID)->TBaseSBenutzer::LWorkflow_Password(), QStringLiteral("alt-klar")) << "encrypted when written";

    // Under another installation's key it cannot be read, never as garbage or empty.
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("andere/Prog/")) + DGeheimnis::SchluesselDateiName());
    EXPECT_THROW(Read(bert->fID)->LWorkflow_Password(), EGeheimnisUnlesbar);
}

// In the in-house customer administration the fourth information holds the ticket password:
// encrypted like the workflow password; elsewhere it is free text and stays as typed.
TEST_F(SystemUsers, TheTicketPasswordInTheFourthInformationIsStoredEncryptedInTheInHouseAdministration)
{
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("inst/Prog/")) + DGeheimnis::SchluesselDateiName());
    const QString vorher = EigenverwaltungActiv;
    // Restores the key file path and the switch for the in-house administration, both of which are
    // shared by the whole process.
    struct Zurueck {
        QString ev;
        ~Zurueck()
        {
            DGeheimnis::SetSchluesselDatei(QString());
            EigenverwaltungActiv = ev;
        }
    } zurueck {vorher};

    // Outside it: an information as the user typed it, even when the row is written again.
    EigenverwaltungActiv.clear();
    auto frei = Add("FREI", true);
    frei->SInformation_4(QStringLiteral("Zimmer 12"));
    frei->GetPB()->Update();
    // Read through the bare layout, where cipher text would show; the text must come back exactly
    // as typed.
    EXPECT_EQ(Read(frei->fID)->TBaseSBenutzer::LInformation_4(), QStringLiteral("Zimmer 12"));

    EigenverwaltungActiv = QStringLiteral("EV");
    auto anna = Add("ANNA", false);
    const QString langes = QString(TSBenutzer::WorkflowPasswortLaenge, u'ß');
    for (const QString& passwort : {QStringLiteral("Ticket-7"), langes}) {
        SCOPED_TRACE(passwort.toStdString());
        anna->STicket_Passwort(passwort);
        anna->GetPB()->Update();
        auto gelesen = Read(anna->fID);
        EXPECT_EQ(gelesen->LTicket_Passwort(), passwort);
        const QByteArray roh(gelesen->fInformation_4, sizeof gelesen->fInformation_4);
        EXPECT_FALSE(roh.contains(StrToAnsi(passwort.left(4)))) << "clear text in the database";
    }
    try {
        // The limit is met from both sides: 25 characters were stored above, and the 26th makes
        // the setter throw with the limit in its message.
        anna->STicket_Passwort(langes + u'x');
        ADD_FAILURE() << "a password too long for the field was taken";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das OTRS-Passwort darf höchstens 25 Zeichen lang sein."));
    }
    anna->STicket_Passwort(QString());
    EXPECT_EQ(anna->LTicket_Passwort(), QString());

    // An older row in clear text is still read and encrypted when it is next written.
    auto bert = Add("BERT", false);
    bert->TBaseSBenutzer::SInformation_4(QStringLiteral("alt-klar"));
    // The switch must be off for this write, or Update would encrypt the text and there would be
    // no clear row to test with.
    EigenverwaltungActiv.clear();
    bert->GetPB()->Update();
    EXPECT_EQ(Read(bert->fID)->TBaseSBenutzer::LInformation_4(), QStringLiteral("alt-klar"));
    EigenverwaltungActiv = QStringLiteral("EV");
    EXPECT_EQ(Read(bert->fID)->LTicket_Passwort(), QStringLiteral("alt-klar"));
    // Reading and writing the row is enough to encrypt it; nobody has to enter the password again.
    Read(bert->fID)->GetPB()->Update();
    EXPECT_EQ(Read(bert->fID)->LTicket_Passwort(), QStringLiteral("alt-klar"));
    EXPECT_FALSE(Read(bert->fID)->TBaseSBenutzer::LInformation_4().contains(QStringLiteral("alt-"))) << "encrypted when written";

    // The workflow password's cipher text does not open as the ticket password.
    auto carl = Add("CARL", false);
    carl->SWorkflow_Password(QStringLiteral("wf-geheim"));
    // Copies cipher text made with the same key into the other field, in memory alone. It must be
    // refused rather than opened, so a value is bound to the field it was made for. The copy needs
    // fWorkflow_Password to be at least as long as fInformation_4.
    std::memcpy(carl->fInformation_4, carl->fWorkflow_Password, sizeof carl->fInformation_4);
    EXPECT_THROW(carl->LTicket_Passwort(), EGeheimnisUnlesbar);

    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("andere/Prog/")) + DGeheimnis::SchluesselDateiName());
    EXPECT_THROW(Read(bert->fID)->LTicket_Passwort(), EGeheimnisUnlesbar);
}

TEST_F(SystemUsers, AUserHiddenByTheSecurityFilterShowsOnlyItsFirstLetterAndId)
{
    auto a = Add("ANNA", true);
    auto m = Add("MEIER", false);
    // Compares the name through the bare layout, which keeps the real one; the getter of
    // TSBenutzer returns the masked name for a user the filter blocks.
    TSBenutzer::SBenutzerGesperrt = [](const TSBenutzer& u) { return u.TBaseSBenutzer::LAnmeldename() == u"MEIER"; };
    auto r = Read(m->fID);
    // First letter, three stars, an underscore and the id: MEIER with id 7 would read M***_7. The
    // full name "Name MEIER" is masked in the same way and begins with N.
    const QString hidden = QStringLiteral("M***_") + QString::number(m->fID);
    EXPECT_EQ(r->LAnmeldename(), hidden);
    EXPECT_EQ(r->LName(), QStringLiteral("N***_") + QString::number(m->fID));
    EXPECT_EQ(r->IdText(), QStringLiteral("Benutzer '%1'").arg(hidden));
    EXPECT_EQ(Read(a->fID)->LAnmeldename(), QStringLiteral("ANNA"));

    // On a hidden user the setters do nothing and report nothing: the field still holds "Name
    // MEIER". After OvrBenutzersperre the same call on the same object takes effect.
    r->SName(QStringLiteral("Umbenannt"));
    r->SAnmeldename(QStringLiteral("MUELLER"));
    EXPECT_EQ(r->TBaseSBenutzer::LName(), QStringLiteral("Name MEIER"));
    r->OvrBenutzersperre();
    r->SName(QStringLiteral("Umbenannt"));
    EXPECT_EQ(r->TBaseSBenutzer::LName(), QStringLiteral("Umbenannt"));
}

TEST_F(SystemUsers, AUserWithoutPasswordNeverLogsInWithAnEmptyOne)
{
    auto a = Add("ANNA", false);
    auto r = Read(a->fID);
    EXPECT_TRUE(r->LPasswort().trimmed().isEmpty());
    EXPECT_FALSE(r->PasswortPruefen(QString()));
    // Blanks alone are refused too, so an empty field padded with blanks cannot match them.
    EXPECT_FALSE(r->PasswortPruefen(QStringLiteral("   ")));
}

// The stored text is a mark, the 16-byte salt and the whole PBKDF2-HMAC-SHA256 digest of 250,000
// rounds, both base64url without padding: worked out here with the crypto library.
TEST_F(SystemUsers, PasswordsAreStoredAsAFullSaltedHashOfManyRounds)
{
    Add("ANNA", true);
    auto b = Add("BERT", false);
    b->SetzePasswort(QStringLiteral("geheim"));
    b->GetPB()->Update();
    auto r = Read(b->fID);
    const QString stored = r->LPasswort();
    // One character for the mark, 22 for the salt and 43 for the digest, 66 in all: 16 bytes are
    // 128 bits and 32 bytes are 256 bits, at 6 bits per character, rounded up.
    ASSERT_EQ(stored.size(), 1 + 22 + 43);
    EXPECT_EQ(stored.at(0), QChar(0x02));
    EXPECT_TRUE(r->PasswortIstHash());
    EXPECT_FALSE(stored.contains(QStringLiteral("geheim")));
    const auto b64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    const QByteArray salt = QByteArray::fromBase64(stored.mid(1, 22).toLatin1(), b64);
    // Has to be an ASSERT: the call below reads 16 bytes from this buffer whatever its real size.
    ASSERT_EQ(salt.size(), 16);
    QByteArray digest(32, '\0');
    ASSERT_EQ(PKCS5_PBKDF2_HMAC("geheim", 6, reinterpret_cast<const unsigned char*>(salt.constData()), 16, 250000, EVP_sha256(),
                                32, reinterpret_cast<unsigned char*>(digest.data())),
              1);
    // The digest begins behind the mark and the salt, at 1 + 22 = 23.
    EXPECT_EQ(stored.mid(23), QString::fromLatin1(digest.toBase64(b64))) << "PBKDF2-HMAC-SHA256 of 250,000 rounds";
    EXPECT_TRUE(r->PasswortPruefen(QStringLiteral("geheim")));
    EXPECT_FALSE(r->PasswortPruefen(QStringLiteral("Geheim")));
    EXPECT_FALSE(r->PasswortPruefen(QString()));
    // The same password twice: another salt, another stored text, both verify.
    auto c = Read(b->fID);
    c->SetzePasswort(QStringLiteral("geheim"));
    EXPECT_NE(c->LPasswort(), stored);
    EXPECT_NE(c->LPasswort().mid(1, 22), stored.mid(1, 22));
    EXPECT_TRUE(c->PasswortPruefen(QStringLiteral("geheim")));
}

// The short hash of earlier builds (PBKDF2-HMAC-SHA256 of 10,000 rounds over a 3-byte salt, its
// first seven bytes; salt "abc", password "geheim") verifies and is replaced by the current form
// at that log-in; a wrong password leaves it alone.
TEST_F(SystemUsers, APasswordHashStoredEarlierVerifiesAndIsRewrittenInTheCurrentForm)
{
    // Fills 15 characters: the mark, then 3 salt bytes and 7 digest bytes, which are 80 bits and
    // so 14 characters without padding.
    const QString gespeichert = QChar(0x01) + QStringLiteral("YWJjS3KDwQaN1A");
    Add("ANNA", true);
    auto b = Add("BERT", false);
    // SPasswort stores the text as given, whereas SetzePasswort hashes it first; this is how the
    // tests put old forms into a row.
    b->SPasswort(gespeichert);
    b->GetPB()->Update();
    auto r = Read(b->fID);
    // Answers true for the current form alone, so the short hash counts as one still to be
    // replaced.
    EXPECT_FALSE(r->PasswortIstHash());
    EXPECT_FALSE(r->PasswortPruefen(QStringLiteral("geheim ")));
    EXPECT_FALSE(r->PasswortPruefen(QString()));
    EXPECT_EQ(Read(b->fID)->LPasswort(), gespeichert) << "a wrong password rewrote the stored one";
    // The check writes the new form to the table itself: there is no Update here, yet the next
    // Read finds it.
    EXPECT_TRUE(r->PasswortPruefen(QStringLiteral("geheim")));
    auto danach = Read(b->fID);
    EXPECT_TRUE(danach->PasswortIstHash());
    EXPECT_EQ(danach->LPasswort().size(), 66);
    EXPECT_TRUE(danach->PasswortPruefen(QStringLiteral("geheim")));
    EXPECT_FALSE(danach->PasswortPruefen(QStringLiteral("Geheim")));
}

TEST_F(SystemUsers, AClearPasswordIsAcceptedOnceMoreAndThenReplacedByItsHash)
{
    Add("ANNA", true);
    auto b = Add("BERT", false);
    b->SPasswort(QStringLiteral("alt"));
    b->GetPB()->Update();
    auto r = Read(b->fID);
    EXPECT_FALSE(r->PasswortPruefen(QStringLiteral("falsch")));
    EXPECT_EQ(Read(b->fID)->LPasswort(), QStringLiteral("alt")) << "a wrong password converted the stored one";
    EXPECT_TRUE(r->PasswortPruefen(QStringLiteral("alt")));
    auto after = Read(b->fID);
    EXPECT_TRUE(after->PasswortIstHash());
    EXPECT_TRUE(after->PasswortPruefen(QStringLiteral("alt")));
    // Once converted, the stored text is a hash and is no longer compared as a password, so
    // entering it does not log in.
    EXPECT_FALSE(after->PasswortPruefen(after->LPasswort()));
}

TEST_F(SystemUsers, TheBuiltInUserTakesItsPasswordHashFromTheSettings)
{
    auto sys = TSBenutzer::CreateSys();
    EXPECT_EQ(sys->fID, 0);
    EXPECT_EQ(sys->LAnmeldename(), QStringLiteral("SYSTEM"));
    EXPECT_TRUE(sys->fAdministrator);
    EXPECT_EQ(sys->LDrucker(), QStringLiteral("Windows Standarddrucker"));
    // Without the setting no password opens it, not even the empty one.
    EXPECT_FALSE(sys->PasswortPruefen(QString()));

    TRegValue v;
    v.kind = TRegDataKind::String;
    // A fixed salt makes the text reproducible. The setting holds the same kind of hash as a
    // user's row.
    v.text = TSBenutzer::PasswortHash(QStringLiteral("install"), QByteArray(16, 's'));
    ASSERT_TRUE(TSettingsStore(TRegRoot::LocalMachine)
                    .WriteValue(TSBenutzer::SystemPasswortSettingsPath(), TSBenutzer::SystemPasswortSettingsName(), v));
    // The user is created anew after each change of the setting, so that the value just written is
    // the one tested.
    sys = TSBenutzer::CreateSys();
    EXPECT_TRUE(sys->PasswortPruefen(QStringLiteral("install")));
    EXPECT_FALSE(sys->PasswortPruefen(QStringLiteral("other")));
    // The short hash an earlier set-up wrote still opens it.
    v.text = QChar(0x01) + QStringLiteral("YWJjS3KDwQaN1A");
    ASSERT_TRUE(TSettingsStore(TRegRoot::LocalMachine)
                    .WriteValue(TSBenutzer::SystemPasswortSettingsPath(), TSBenutzer::SystemPasswortSettingsName(), v));
    EXPECT_TRUE(TSBenutzer::CreateSys()->PasswortPruefen(QStringLiteral("geheim")));
    EXPECT_FALSE(TSBenutzer::CreateSys()->PasswortPruefen(QStringLiteral("install")));
    // A clear text in the setting is no password of the built-in user.
    v.text = QStringLiteral("install");
    ASSERT_TRUE(TSettingsStore(TRegRoot::LocalMachine)
                    .WriteValue(TSBenutzer::SystemPasswortSettingsPath(), TSBenutzer::SystemPasswortSettingsName(), v));
    // Differs from a user in the table, whose clear password is accepted and then converted.
    EXPECT_FALSE(TSBenutzer::CreateSys()->PasswortPruefen(QStringLiteral("install")));
}

TEST_F(SystemUsers, EveryInsertReachesTheHookWithItsStatus)
{
    std::vector<std::pair<QString, int16_t>> seen;
    TSBenutzer::OnAfterInsert = [&](TSBenutzer* u, int16_t status) {
        seen.emplace_back(u->LAnmeldename(), status);
    };
    Add("ANNA", true);
    Add("BERT", false);
    // Stops the test here if a call is missing, because the lines below index into the vector.
    ASSERT_EQ(seen.size(), size_t(2));
    EXPECT_EQ(seen[0], std::make_pair(QStringLiteral("ANNA"), int16_t(0)));
    EXPECT_EQ(seen[1], std::make_pair(QStringLiteral("BERT"), int16_t(0)));
}

TEST_F(SystemUsers, TheSystemContextLivesWhileTheDatabaseIsOpen)
{
    ASSERT_NE(systemInfo, nullptr);
    // The base folder is the one above the database folder, with a closing slash: "inst/" for
    // "inst/system".
    const QString base = tmp.file(QStringLiteral("inst")) + u'/';
    EXPECT_EQ(systemInfo->Basisordner(), base);
    EXPECT_EQ(systemInfo->MandantBasisOrdner(), base);
    systemInfo->SetMandantBasisOrdner(QStringLiteral("/daten/"));
    EXPECT_EQ(systemInfo->MandantBasisOrdner(), QStringLiteral("/daten/"));
    // With an empty program folder the getter falls back to RADare/ below the base folder.
    systemInfo->SetProgrammordner(QString());
    EXPECT_EQ(systemInfo->Programmordner(), base + QStringLiteral("RADare/"));
    // Before a user has been set, the built-in one is the current user, so callers find one as
    // soon as the database is open.
    ASSERT_NE(systemInfo->Benutzer(), nullptr);
    EXPECT_EQ(systemInfo->Benutzer()->LAnmeldename(), QStringLiteral("SYSTEM"));

    // NeuLaden re-reads the current user from the table.
    {
    Add("ANNA", true);
    auto b = Add("BERT", false);
    systemInfo->SBenutzer(b.get());
    auto r = Read(b->fID);
    r->SName(QStringLiteral("Bert Neu"));
    r->GetPB()->Update();
    // The row was changed through another object, and the current user goes on showing the old
    // name until NeuLaden is called.
    EXPECT_EQ(systemInfo->Benutzer()->LName(), QStringLiteral("Name BERT"));
    systemInfo->NeuLaden();
    EXPECT_EQ(systemInfo->Benutzer()->LName(), QStringLiteral("Bert Neu"));
    }
    DSystem::CloseDB();
    EXPECT_EQ(systemInfo, nullptr);
}
