// The print runner's own services: the credentials' store and the scrambler of earlier versions, the print-form lookup over a real
// client database, the signing program and the e-mail sender against a loopback SMTP server.

#include "app/printing/ListenDruck.h"
#include "app/printing/TextSchluessel.h"

#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DTresor.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "base/values/Validators.h"
#include "tests/AlteVerschleierung.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"
#include "tests/LoopbackSmtp.h"
#include "tests/TinySmtpServer.h"
#include "tests/RecordingDesktop.h"
#include "tests/RecordingWait.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

// The scrambler of earlier versions reads back what their writer stored, with the constants it
// used and only with those.
TEST(Scrambler, ReadsWhatEarlierVersionsStoredWithTheirConstants)
{
    // The samples cover the edges: no text, a single character, ASCII, umlauts and a euro sign
    // that lies outside Latin-1, and 300 equal characters, more than one byte can count.
    const QString texte[] = {QString(), QStringLiteral("a"), QStringLiteral("Geheim 123"),
                             QStringLiteral("Größe ÄÖÜ ß €"), QString(300, QLatin1Char('x'))};
    for (const QString& t : texte) {
        const QString v = qktest::AltVerschleiert(t, 1234, 5678, 91);
        EXPECT_EQ(ListenDruck::EntschluesseleText(v, 1234, 5678, 91), t);
        // An empty text has no characters to garble and would come back equal under another key,
        // so it is left out here. 1234 + 256 = 1490 has the same low byte as 1234 (0x4D2 and
        // 0x5D2), so the check also fails if only the low byte of the start key counted.
        if (!t.isEmpty())
            EXPECT_NE(ListenDruck::EntschluesseleText(v, 1234 + 256, 5678, 91), t) << "another start key reads nonsense";
    }
}

// The credentials of a client's records over a real system database and the installation's key.
class Zugangsdaten : public ::testing::Test {
protected:
    // Stands in for the conversion service: it hands out a plain proxy and does nothing in its
    // third pass, so the fixture can open a new system database without real conversion code.
    class OhneKonvertierung : public IDBConvert {
    public:
        std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
        void ThirdPass(int) override { }
    };
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        // Settings, key file and database all lie in the fixture's own temporary folder, so each
        // test starts without entries or keys of another one. The path is set before any test
        // encrypts something.
        DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("Prog/schluessel")));
        InitializeDataModelUnits();
        DSystem::ConvertService = std::make_shared<OhneKonvertierung>();
        DSystem::OpenDB(tmp.file(QStringLiteral("system")));
    }
    void TearDown() override
    {
        // Comes first so that a transaction left open by a test that stopped early is ended before
        // the units are finalized.
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        // The key path is static state and outlives the fixture; it must not keep pointing into a
        // temporary folder that is about to go.
        DGeheimnis::SetSchluesselDatei(QString());
    }
    // Reads the stored bytes directly from the system database, past DTresor and its decryption,
    // so that a test can judge what is really kept. The record holds them as Base64 text, which is
    // trimmed before decoding. Without a record the result is empty.
    static QByteArray Eintrag(const QString& verweis)
    {
        DSystemBase::TBaseSGeheimnis r;
        // The first character of a reference only marks it as one; the remaining 22 of its 23
        // characters are the key of the entry.
        r.SetKeyKennung(verweis.mid(1));
        r.GetPB()->SetStatusFilter({4});
        r.GetPB()->Get(5);
        return r.GetPB()->status() == 0 ? QByteArray::fromBase64(r.LWert().trimmed().toLatin1()) : QByteArray();
    }
    // As a member it is created before SetUp and removed after TearDown, so the database can still
    // be closed properly in its folder.
    qktest::TempFolder tmp;
};

// A value an earlier version scrambled still reads; whatever is stored now goes into the
// installation's store (AES-256-GCM, bound to its handle and area): the field holds a reference
// of 23 characters, the entry nonce, tag and as many cipher bytes as the value has, never the
// value. Another area, another key or a missing entry reads nothing; saving an unchanged value
// keeps its entry, a changed one gets a new one, a scrambled one moves into the store.
TEST_F(Zugangsdaten, OldScrambledValuesReadAndEveryNewValueGoesIntoTheEncryptedStore)
{
    const ListenDruck::TTextSchluessel lse = ListenDruck::LSESchluessel();
    // A second area, needed further down to show that it cannot read a reference written by the
    // first.
    const ListenDruck::TTextSchluessel fon = ListenDruck::TTextSchluessel::Lesen("FinanzOnline");
    const QString alt = qktest::AltLSE(QStringLiteral("Geheim 123"));
    EXPECT_TRUE(ListenDruck::TTextSchluessel::Veraltet(alt));
    EXPECT_EQ(lse.Entschluesseln(alt), QStringLiteral("Geheim 123"));

    const QString verweis = lse.Verschluesseln(QStringLiteral("Geheim 123"));
    // Stops the test on failure, because the following steps use the reference as a key into the
    // store.
    ASSERT_EQ(verweis.size(), DTresor::VerweisLaenge);
    EXPECT_TRUE(DTresor::IstVerweis(verweis));
    EXPECT_FALSE(ListenDruck::TTextSchluessel::Veraltet(verweis));
    EXPECT_EQ(lse.Entschluesseln(verweis), QStringLiteral("Geheim 123"));
    const QByteArray eintrag = Eintrag(verweis);
    // GCM does not pad: the ten ASCII characters of "Geheim 123" give ten cipher bytes, and the
    // nonce and tag add their fixed lengths.
    EXPECT_EQ(eintrag.size(), DGeheimnis::NonceLaenge + DGeheimnis::TagLaenge + 10);
    EXPECT_FALSE(eintrag.contains("Geheim")) << "the store never holds the value";
    // Equal values get different references, so two stored fields must not be compared to find out
    // whether their values are equal.
    EXPECT_NE(lse.Verschluesseln(QStringLiteral("Geheim 123")), verweis) << "every value an entry of its own";
    // An empty value gets no entry and no reference; an empty field therefore means that nothing
    // is stored.
    EXPECT_TRUE(lse.Verschluesseln(QString()).isEmpty());
    // The failure is an exception and not an empty text, so a caller cannot mistake an unreadable
    // secret for one that was never entered.
    EXPECT_THROW(fon.Entschluesseln(verweis), EGeheimnisUnlesbar) << "bound to its area";

    // Aendern takes the new clear text and the field as stored, and compares the text with what
    // the field stands for. Equal text returns the very same reference, so an unchanged save adds
    // no entry.
    EXPECT_EQ(lse.Aendern(QStringLiteral("Geheim 123"), verweis), verweis);
    const QString anders = lse.Aendern(QStringLiteral("Neu 456"), verweis);
    EXPECT_NE(anders, verweis);
    EXPECT_EQ(lse.Entschluesseln(anders), QStringLiteral("Neu 456"));
    // The text is the same as the one behind the field, but the field is still scrambled, so
    // keeping it is not enough: a reference has to come back.
    const QString umgezogen = lse.Aendern(QStringLiteral("Geheim 123"), alt);
    EXPECT_TRUE(DTresor::IstVerweis(umgezogen));
    EXPECT_EQ(lse.Entschluesseln(umgezogen), QStringLiteral("Geheim 123"));

    // Has the full shape of a reference, the marker 0x03 and 22 characters, so it passes as one
    // and fails only when its entry is looked up.
    const QString fehlt = QChar(0x03) + QString(22, u'A');
    // Written as try and catch because the message matters too: it has to tell a missing entry
    // from one that cannot be decrypted.
    try {
        lse.Entschluesseln(fehlt);
        ADD_FAILURE() << "a missing entry read";
    } catch (const EGeheimnisUnlesbar& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nicht gespeichert"))) << e.Message().toStdString();
    }
    EXPECT_EQ(lse.Anzeige(fehlt), QString()) << "a window shows it empty, to be typed anew";
    // The entry is still in the database, only the key file is another one. This step has to stay
    // last, since the references made above cannot be read after it.
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("anders/schluessel")));
    EXPECT_THROW(lse.Entschluesseln(verweis), EGeheimnisUnlesbar) << "another installation's key";
}

// A stored secret is shown as one "*" per character; only an untouched mask over a stored secret
// stands for it, anything else (also "*" typed where nothing is stored) is what the user typed.
TEST_F(Zugangsdaten, MaskedSecretIsShownRecognisedAndKept)
{
    const ListenDruck::TTextSchluessel k = ListenDruck::LSESchluessel();
    // The secret contains an asterisk itself, so the test notices if a single "*" in a text were
    // enough to take it for a mask.
    const QString gespeichert = k.Verschluesseln(QStringLiteral("Pw*1"));
    EXPECT_EQ(k.Maske(gespeichert), QStringLiteral("****"));
    EXPECT_TRUE(k.Maske(QString()).isEmpty());
    // Each row gives the content of the input field, the stored value, the clear text expected
    // from both and whether the field counts as untouched. A mask of the wrong length, "**" for
    // four characters, still counts; an emptied field does not and means that the user removed the
    // secret.
    const struct {
        QString feld, gespeichert;
        QString klar;
        bool unberuehrt;
    } faelle[] = {
        {QStringLiteral("****"), gespeichert, QStringLiteral("Pw*1"), true},
        {QStringLiteral("**"), gespeichert, QStringLiteral("Pw*1"), true},
        {QStringLiteral("neu*"), gespeichert, QStringLiteral("neu*"), false},
        {QString(), gespeichert, QString(), false},
        {QStringLiteral("***"), QString(), QStringLiteral("***"), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.feld.toStdString());
        EXPECT_EQ(ListenDruck::TTextSchluessel::Unberuehrt(f.feld, f.gespeichert), f.unberuehrt);
        EXPECT_EQ(k.Klartext(f.feld, f.gespeichert), f.klar);
        // Neu gives the value to be written to the record. Decrypting it must lead to the same
        // clear text that Klartext reports for the field, also for the emptied field.
        const QString neu = k.Neu(f.feld, f.gespeichert);
        EXPECT_EQ(k.Entschluesseln(neu), f.klar);
        if (f.unberuehrt)
            EXPECT_EQ(neu, f.gespeichert.trimmed()) << "an untouched mask keeps the stored value";
    }
    // An untouched mask over a scrambled value of an earlier version moves it into the store.
    const QString alt = qktest::AltLSE(QStringLiteral("Pw*1"));
    // The four asterisks must not be stored as the value: the secret is first read out of the
    // scrambled text and then encrypted.
    const QString neu = k.Neu(QStringLiteral("****"), alt);
    EXPECT_TRUE(DTresor::IstVerweis(neu));
    EXPECT_EQ(k.Entschluesseln(neu), QStringLiteral("Pw*1"));
}

// Gives each test a client database with two languages and no forms from the fixture itself; a
// test adds the forms it needs and compares the id found with the ids it got on inserting.
class Formularsuche : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), true);
        // The ids come from the database, so the tests use these members and no fixed numbers.
        deutsch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("D")); })->fID;
        englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("E")); })->fID;
        // The language source needs the id of the German record, so it is completed after the
        // inserts and before it is handed over.
        quelle.sprache = deutsch;
        CreateMandantInland(quelle);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the client's object goes before the database is closed.
        FreeMandantInland();
        db.Close();
    }
    // Inserts one form and returns its id. A language of 0 means a form without language; list 9
    // is the default because nearly all searches below ask for it.
    int32_t formular(int32_t code, int32_t sprache, bool vorschlag, TFormularHerkunft h, int16_t liste = 9)
    {
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                   f.fListen_ID = liste;
                   f.fCode = code;
                   f.fSprache_ID = sprache;
                   f.fVorschlag = vorschlag;
                   f.SHerkunft_Nr(h);
                   f.SVariante(QStringLiteral("Form %1").arg(code));
               })->fID;
    }
    // Takes over the form found, frees it and returns just its id. No hit becomes 0, so a failed
    // search can be compared like any other result.
    static int32_t gefunden(std::unique_ptr<TFormular> f) { return f ? f->fID : 0; }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    qktest::SprachQuelle quelle {QStringLiteral("D")};
    int32_t deutsch = 0, englisch = 0;
};

// The forms build up step by step and each search sees those inserted before it, so the order of
// the lines is part of the test: a form inserted earlier could change the winner of later checks.
// In the searches a language or code of 0 asks for none in particular.
TEST_F(Formularsuche, ProposedLanguageOriginAndCodeDecideInThatOrder)
{
    // Plain form in the wanted language with the more specific origin; it loses to the next one,
    // which has neither advantage but is proposed.
    const int32_t englischNormal = formular(1, englisch, false, fhSpezifisch);
    const int32_t ohneSpracheVorschlag = formular(2, 0, true, fhStandard);
    EXPECT_EQ(gefunden(ListenDruck::SucheFormular(9, englisch, 0)), ohneSpracheVorschlag)
        << "a proposed form without language beats a plain one in the language asked for";
    EXPECT_EQ(gefunden(ListenDruck::SucheFormular(9, englisch, 1)), englischNormal) << "the code comes first";
    EXPECT_EQ(gefunden(ListenDruck::SucheFormular(9, englisch, 5)), ohneSpracheVorschlag)
        << "no form of code 5: the best of any code";
    const int32_t global = formular(3, 0, true, fhGlobal);
    EXPECT_EQ(gefunden(ListenDruck::SucheFormular(9, 0, 0)), global) << "global before standard";
    // Proposed like the global form, but German: it may win only once German is asked for.
    const int32_t eigen = formular(4, deutsch, true, fhSpezifisch);
    EXPECT_EQ(gefunden(ListenDruck::SucheFormular(9, 0, 0)), global) << "without a language, none comes first";
    EXPECT_EQ(gefunden(ListenDruck::SucheFormular(9, deutsch, 0)), eigen);
    // The list is a strict condition, unlike the code, which falls back to other forms when none
    // has it.
    EXPECT_EQ(gefunden(ListenDruck::SucheFormular(10, 0, 0)), 0) << "no form of the list";
}

// Writes a shell script into the temporary folder and returns its path. The execute right is added
// to the existing ones; without it the script could not be started as a program.
QString skript(const qktest::TempFolder& tmp, const char* name, const QByteArray& inhalt)
{
    const QString p = tmp.file(QString::fromLatin1(name));
    qktest::writeAll(p, "#!/bin/sh\n" + inhalt);
    QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::ExeOwner);
    return p;
}

// The contract with the signing program is: it gets the path of the PDF as its first argument and
// writes the signed file beside it with "_signed" in its name. The return value, the error text
// and the content of the PDF are checked together.
TEST(Signieren, OnlyASignedFileReplacesThePdfAndEveryFailureFailsTheOutput)
{
    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("beleg.pdf"));
    QString fehler;

    qktest::writeAll(pdf, "unsigniert");
    // The shell cuts ".pdf" off the argument and adds the new ending: ".../beleg.pdf" becomes
    // ".../beleg_signed.pdf".
    const QString gut = skript(tmp, "gut.sh", "f=\"$1\"; printf signiert > \"${f%.pdf}_signed.pdf\"\n");
    {
        // Lives only in this block, so it records the wait window of the successful run and not
        // those of the failures below. A count of 0 running at the end shows that the window was
        // closed again.
        qktest::RecordingWait warten;
        ASSERT_TRUE(ListenDruck::SignierePDF(gut, pdf, fehler)) << fehler.toStdString();
        EXPECT_EQ(warten.titel, QStringList {QStringLiteral("Signiere PDF")});
        EXPECT_EQ(warten.laufend, 0);
    }
    EXPECT_EQ(qktest::readAll(pdf), QByteArray("signiert"));

    // Three ways to fail: an exit code other than 0, success reported without a signed file, and a
    // program that runs for eight seconds. The last one writes no file either, so it has to fail
    // whether or not the wait for it ends first.
    struct {
        const char* name;
        QByteArray inhalt;
    } const schlecht[] = {
        {"fehler.sh", "exit 3\n"},
        {"nichts.sh", "exit 0\n"},
        {"langsam.sh", "sleep 8\n"},
    };
    for (const auto& s : schlecht) {
        // The successful run left "signiert" in the file; without this reset the check that a
        // failure leaves the PDF alone would compare with the wrong content.
        qktest::writeAll(pdf, "unsigniert");
        // Cleared so that the text checked below comes from this call and not from the previous
        // round.
        fehler.clear();
        EXPECT_FALSE(ListenDruck::SignierePDF(skript(tmp, s.name, s.inhalt), pdf, fehler)) << s.name;
        EXPECT_FALSE(fehler.isEmpty());
        EXPECT_EQ(qktest::readAll(pdf), QByteArray("unsigniert")) << s.name;
        EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("beleg_signed.pdf"))));
    }
    // A program that does not exist is reported like one that fails, through the return value.
    EXPECT_FALSE(ListenDruck::SignierePDF(tmp.file(QStringLiteral("fehlt.sh")), pdf, fehler));
}

// Each test gets its own SMTP server on the loopback and print settings that are complete for
// sending; a test then takes away or changes what it is about.
class EMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        qktest::SmtpAufTestserver(server);
        di.Via_SMTP = true;
        di.SMTP_SenderEmail = QStringLiteral("buchhaltung@firma.at");
        di.SMTP_SenderName = QStringLiteral("Buchhaltung");
    }
    // Removes the settings hook, which is not tied to the fixture; otherwise later code could be
    // directed to a server that is gone.
    void TearDown() override { SetSMTPSystemSettingsHook({}); }
    qktest::TinySmtpServer server;
    qktest::TempFolder tmp;
    TDruckInfo di;
};

TEST_F(EMail, ThePdfGoesOutAsAttachmentToEveryAddress)
{
    const QByteArray pdf = "%PDF-1.4 Kundenliste";
    qktest::writeAll(tmp.file(QStringLiteral("Kundenliste.pdf")), pdf);
    di.SMTP_BCCEmail = QStringLiteral("archiv@firma.at");
    qktest::RecordingWait warten;
    // The address text is split at the semicolons, trimmed, and blank parts are dropped: the three
    // parts here give two addresses. The address for the blind copy is added from the print
    // settings, which makes three recipients.
    ASSERT_TRUE(ListenDruck::SendeEMail(QStringLiteral(" kunde@example.at ; ;chef@example.at"),
                                        QStringLiteral("Kundenliste"), QStringLiteral("Anbei die Liste."),
                                        {tmp.file(QStringLiteral("Kundenliste.pdf"))},
                                        {QStringLiteral("Kundenliste.pdf")}, di, true, false));
    const auto mails = server.mails();
    // Stops the test on failure, because the lines below access the first mail.
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].recipients,
              (QList<QByteArray> {"<kunde@example.at>", "<chef@example.at>", "<archiv@firma.at>"}));
    EXPECT_TRUE(mails[0].data.contains("Subject: Kundenliste"));
    EXPECT_TRUE(mails[0].data.contains("Kundenliste.pdf"));
    // The 20 bytes give 28 Base64 characters, which fit on one line of a mail. A longer content
    // would be wrapped and not be found in one piece.
    EXPECT_TRUE(mails[0].data.contains(pdf.toBase64()));
    EXPECT_FALSE(mails[0].data.contains("archiv@firma.at")) << "the blind copy is no header";
    EXPECT_EQ(warten.titel, QStringList {QStringLiteral("Sende E-Mail per SMTP")});
    EXPECT_EQ(warten.laufend, 0);
}

// Without SMTP the desktop's mail program gets the mail, under its own wait caption.
TEST_F(EMail, WithoutSmtpTheMailProgramGetsItUnderItsWaitCaption)
{
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    // Restores the previous launcher on every way out, also when an ASSERT ends the test early.
    // The guard is declared after the recording launcher and so runs before that is destroyed.
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });
    const QString pdf = tmp.file(QStringLiteral("Kundenliste.pdf"));
    qktest::writeAll(pdf, "%PDF-1.4 Kundenliste");
    di.Via_SMTP = false;
    qktest::RecordingWait warten;
    ASSERT_TRUE(ListenDruck::SendeEMail(QStringLiteral("kunde@example.at"), QStringLiteral("Kundenliste"),
                                        QStringLiteral("Anbei die Liste."), {pdf}, {QStringLiteral("Kundenliste.pdf")},
                                        di, true, true));
    ASSERT_EQ(desktop.calls.size(), 1);
    // value(0) gives an empty text for an empty argument list, so the check fails normally instead
    // of reading past the end.
    EXPECT_EQ(desktop.calls[0].value(0), QStringLiteral("xdg-email"));
    EXPECT_TRUE(desktop.calls[0].contains(pdf));
    EXPECT_EQ(warten.titel, QStringList {QStringLiteral("Sende E-Mail per MAPI")});
    EXPECT_EQ(warten.laufend, 0);
    // The test server is still set up by the fixture, so an empty list shows that SMTP was really
    // not used.
    EXPECT_TRUE(server.mails().isEmpty());
}

TEST_F(EMail, MissingServerSenderOrRecipientIsAnErrorBeforeAnythingIsSent)
{
    // Only blanks and a separator: after splitting and trimming no recipient is left.
    EXPECT_THROW(ListenDruck::SendeEMail(QStringLiteral(" ; "), QStringLiteral("Liste"), QString(), {}, {}, di, true,
                                         false),
                 EValidationViolation);
    EXPECT_THROW(ListenDruck::SendeEMail(QStringLiteral("kein-at-zeichen"), QStringLiteral("Liste"), QString(), {}, {},
                                         di, true, false),
                 EValidationViolation);
    // From here on the recipient is valid, so the missing sender alone has to cause the error.
    di.SMTP_SenderEmail.clear();
    EXPECT_THROW(ListenDruck::SendeEMail(QStringLiteral("a@b.at"), QStringLiteral("Liste"), QString(), {}, {}, di,
                                         true, false),
                 EValidationViolation);
    SetSMTPSystemSettingsHook({});
    // The sender is filled in again so that only the server settings, removed one line above, are
    // missing.
    di.SMTP_SenderEmail = QStringLiteral("x@y.at");
    EXPECT_THROW(ListenDruck::SendeEMail(QStringLiteral("a@b.at"), QStringLiteral("Liste"), QString(), {}, {}, di,
                                         true, false),
                 EValidationViolation);
    EXPECT_TRUE(server.mails().isEmpty());
}

} // namespace

#include "app/shell/SharedProfiles.h"
#include "base/forms/ProfileMgr.h"
#include "report/ReportPipeline.h"
#include "report/ReportModel.h"

namespace {

TEST(Parameterwerte, StoredPerFormInTheUsersProfileAndTakenByName)
{
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    db.Open(tmp.path(), true);
    // The values are kept in the user's profile, so the profile class has to be registered before
    // the first save.
    SharedProfiles::RegisterProfileClass();
    ListenDruck::SpeichereParameterwerte(42, {QStringLiteral("Stichtag"), QStringLiteral("Titel")},
                                         {QStringLiteral("30.06.2026"), QStringLiteral("Halbjahr")});
    // Each entry comes back as name, tab and value, in the order saved.
    EXPECT_EQ(ListenDruck::LadeParameterwerte(42),
              (QStringList {QStringLiteral("Stichtag\t30.06.2026"), QStringLiteral("Titel\tHalbjahr")}));
    EXPECT_TRUE(ListenDruck::LadeParameterwerte(43).isEmpty()) << "another form has its own";
    EXPECT_TRUE(ListenDruck::LadeParameterwerte(-1).isEmpty());

    auto m = TPipelineMgr::CreateDefault();
    // The report knows "Titel" at another position than the stored list, has a parameter that was
    // never stored and lacks "Stichtag".
    m->SetProp(QStringLiteral("ParamNames"), QStringList {QStringLiteral("Titel"), QStringLiteral("Neu")});
    m->SetProp(QStringLiteral("ParamValues"), QStringList {QStringLiteral("Liste"), QStringLiteral("x")});
    ListenDruck::UebernimmParameterwerte(*m, 42);
    // "Titel" takes the stored "Halbjahr" although it was second in the stored list, so names
    // decide and not positions. "Neu" keeps its own value, and the stored "Stichtag" is ignored.
    EXPECT_EQ(m->ParamValues(), (QStringList {QStringLiteral("Halbjahr"), QStringLiteral("x")}));

    // Saves one value over two, to show that a save replaces the whole list of the form.
    ListenDruck::SpeichereParameterwerte(42, {QStringLiteral("T")}, {QStringLiteral("1")});
    EXPECT_EQ(ListenDruck::LadeParameterwerte(42), QStringList {QStringLiteral("T\t1")}) << "no tail of the longer list";
    // The registration is global and would outlast this test's database, so it is taken back
    // before the database closes.
    SetProfileClass({});
    db.Close();
}

} // namespace

#include "app/printing/ListenDruckLauf.h"
#include "report/ReportFormFile.h"

namespace {

class Formularbody : public ::testing::Test {
protected:
    void SetUp() override { db.Open(tmp.path(), true); }
    void TearDown() override { db.Close(); }
    // Inserts a form of list 9 through the base record and reads it back by its id into the full
    // form class, which the load and save functions expect. The caller owns the result.
    std::unique_ptr<TFormular> eigenesFormular()
    {
        const int32_t id = qktest::MandantGlobalTestDb::Insert<TBaseFormular>([](TBaseFormular& f) {
                               f.fListen_ID = 9;
                               f.fCode = 7;
                               f.SHerkunft_Nr(fhSpezifisch);
                               f.SVariante(QStringLiteral("Eigene Kundenliste"));
                           })->fID;
        auto f = std::make_unique<TFormular>();
        f->SetKeyID(id);
        f->GetPB()->Curr();
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing.
        EXPECT_EQ(f->GetPB()->status(), 0);
        return f;
    }
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

TEST_F(Formularbody, TheBodyOfAFormComesBackByteForByteAndLoads)
{
    auto f = eigenesFormular();
    // Without a form, the list number decides and the standard report of list 9 is loaded.
    auto standard = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    const QByteArray body = WriteFormBody(*standard);
    ListenDruck::SpeichereFormularBody(*f, body);
    EXPECT_EQ(ListenDruck::FormularBody(*f), body);
    // The list number is 0 here, so the result has to come from the form's stored body.
    auto m = ListenDruck::LadePipelineMgr(f.get(), 0, nullptr);
    ASSERT_NE(m, nullptr);
    // Comparing the bytes written again covers the whole content without checking single
    // properties; it needs a writer that gives the same bytes for the same content.
    EXPECT_EQ(WriteFormBody(*m), body);
}

TEST_F(Formularbody, ABodyWithoutReportLoadsWithAListReportOfTwoPassesAndCachedPages)
{
    auto f = eigenesFormular();
    auto ohne = ListenDruck::LadePipelineMgr(nullptr, 9, nullptr);
    ASSERT_NE(ohne->Report(), nullptr);
    // Counted before the report is taken out, as the reference for the last check.
    const int pipelines = ohne->GetPipelineCount();
    ohne->TakeChild(ohne->Report());
    // If the report were still there, the body stored below would contain it and the rest of the
    // test would prove nothing.
    ASSERT_EQ(ohne->Report(), nullptr);
    ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*ohne));
    auto m = ListenDruck::LadePipelineMgr(f.get(), 0, nullptr);
    ASSERT_NE(m->Report(), nullptr) << "a form body without report must still print";
    EXPECT_EQ(m->Report()->Name(), QStringLiteral("Liste"));
    EXPECT_EQ(m->Report()->Str(QStringLiteral("PassSetting")), QStringLiteral("psTwoPass"));
    EXPECT_TRUE(m->Report()->Bool(QStringLiteral("CachePages")));
    EXPECT_EQ(m->GetPipelineCount(), pipelines) << "the body's pipelines stay";
}

TEST_F(Formularbody, ADamagedBodyIsAnErrorNamingTheFormNeverAnEmptyPrint)
{
    auto f = eigenesFormular();
    const QByteArray gut = WriteFormBody(*ListenDruck::LadePipelineMgr(nullptr, 9, nullptr));
    // A copy to be damaged; writing to it leaves the intact bytes in gut unchanged, from which the
    // second damage starts again.
    QByteArray body = gut;
    // The offsets 23 and 24 follow the layout that WriteFormBody produces. If its header changes,
    // both have to be moved, or the test damages something else.
    body[23] = char(0x7F); // a length far beyond the stored bytes
    ListenDruck::SpeichereFormularBody(*f, body);
    try {
        ListenDruck::LadePipelineMgr(f.get(), 0, nullptr);
        ADD_FAILURE() << "a damaged body must not load";
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Eigene Kundenliste"))) << e.Message().toStdString();
    }
    // Starts from the intact body, so that the signature is the only thing wrong this time.
    body = gut;
    body[24] = 'X'; // the component stream's signature
    ListenDruck::SpeichereFormularBody(*f, body);
    EXPECT_THROW(ListenDruck::LadePipelineMgr(f.get(), 0, nullptr), EValidationViolation);
    ListenDruck::SpeichereFormularBody(*f, QByteArray("irgendetwas anderes"));
    EXPECT_THROW(ListenDruck::LadePipelineMgr(f.get(), 0, nullptr), EValidationViolation)
        << "a body without the version word is refused";
}

} // namespace
