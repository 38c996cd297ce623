// Exchange files of validations and workflow definitions on a real client with its system
// database: files written and read back, repeated and colliding imports, the older formats, and
// files made to hurt (forged lengths and counts, program actions, initialisations).

#include "app/validations/ValidierungDatei.h"

#include "app/program/Programm.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/forms/UiServices.h"
#include "base/values/Validators.h"

#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

namespace {

// A file built byte by byte, as another program or an attacker would write it.
struct Datei {
    // Bytes in the order the reader takes them. Each builder method appends here and returns the
    // object, so a chain of calls reads like the file layout; nothing checks the order, and a
    // field left out shifts all that follow.
    QByteArray b;
    // Appends neither a length nor the terminating zero, which suits the signature: it stands bare
    // at the start of the file.
    Datei& roh(const char* s)
    {
        b.append(s);
        return *this;
    }
    Datei& byte(uint8_t v)
    {
        b.append(char(v));
        return *this;
    }
    // 16 bits, low byte first, whatever the host's byte order; the task and action counts use it.
    // klein(2) appends 02 00, klein(-1) appends FF FF.
    Datei& klein(int16_t v)
    {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
        return *this;
    }
    // 32 bits, low byte first, for text lengths and action codes. Tests also call it directly to
    // announce a length that no text backs.
    Datei& ganz(int32_t v)
    {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
        return *this;
    }
    // A length prefix followed by the Latin-1 bytes. The length is taken after the conversion, so
    // an umlaut counts as one byte. "D1" becomes 02 00 00 00 44 31, and an empty text is just four
    // zero bytes.
    Datei& text(const QString& s)
    {
        const QByteArray a = s.toLatin1();
        ganz(int32_t(a.size()));
        b.append(a);
        return *this;
    }
    // Signature and the rule's own fields; aktiv is left out for the 0002 formats.
    Datei& kopf(const char* signatur, const QString& code, const QString& kurz, bool aufgaben, int aktiv = 1)
    {
        roh(signatur).text(code).text(QStringLiteral("Lange Bezeichnung")).text(QStringLiteral("Mandant"));
        text(QStringLiteral("Kunde")).text(kurz).byte(aufgaben).byte(apNormal).text(QString());
        text(QStringLiteral("Kunde.Nummer > 0"));
        // A negative value appends no byte at all, which differs from 0: that writes a byte saying
        // the rule is inactive.
        if (aktiv >= 0)
            byte(uint8_t(aktiv));
        return *this;
    }
    // An action with its extension (code, initialisation table, field, value) when code >= 0.
    Datei& aktion(TAktionsart art, const QString& programm, int32_t code = -1)
    {
        byte(uint8_t(art)).text(programm).text(QString()).text(QString()).text(QString());
        text(QStringLiteral("'info@example.org'")).text(QStringLiteral("'Betreff'")).text(QStringLiteral("'Inhalt'"));
        // With the default of -1 the record ends after the content, as the 0002 workflow format
        // has it. Code 0 or higher adds the number and three empty texts.
        if (code >= 0)
            ganz(code).text(QString()).text(QString()).text(QString());
        return *this;
    }
};

// Gives each test a fresh client in its own folder. The helpers come in pairs: regel stores a rule
// and schreibe turns it into file bytes, while lade reads bytes back and gespeichert, aktionsCodes
// and the row counts look at what really reached the tables.
class ValidierungDateiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(ordner.path(), true);
        Programm::Installieren();
        // The flag is global, so its old value is kept for TearDown. Tests start with it off, and
        // one that needs initialisations switches it on itself without having to reset it.
        fInternerAdmin = InternerAdmin;
        InternerAdmin = false;
    }
    void TearDown() override
    {
        // These checks run after each test body, so a test also fails when a UI request is still
        // pending or a failure was recorded, even if its own expectations held.
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        InternerAdmin = fInternerAdmin;
        Programm::Entfernen();
        db.Close();
    }

    // Stores a system user and a second record that points to it. The returned ID is the system
    // user's, the one that fBenutzer_ID of a task refers to.
    static int32_t benutzer(const QString& login)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(login);
        s.SName(login);
        s.GetPB()->Insert();
        TBaseMBenutzer m;
        m.Init();
        m.fSBenutzer_ID = s.fID;
        m.GetPB()->Insert();
        return s.fID;
    }

    // Only code, short name and kind vary. The fixed description matters too: the overwrite test
    // expects exactly this text back. The row is already stored on return, so children can be
    // linked to it.
    static std::unique_ptr<TTabellenvalidierung> regel(const QString& code, const QString& kurz, bool aufgaben)
    {
        return qktest::MandantTestDb::Insert<TTabellenvalidierung>([&](TTabellenvalidierung& v) {
            v.SCode(code);
            v.SKurzbezeichnung(kurz);
            v.SBezeichnung(QStringLiteral("Prüft neue Kunden"));
            v.SDatenbankname(QStringLiteral("Mandant"));
            v.STabellenname(QStringLiteral("Kunde"));
            v.SAusdruck(QStringLiteral("System.BeimEinfuegen"));
            v.fAufgaben = aufgaben;
            v.fAktiv = true;
        });
    }

    static QByteArray schreibe(TTabellenvalidierung& v)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ValidierungDatei::SaveToStream(out, v);
        return out.data();
    }

    // QBuffer needs a non-const array, hence the copy, which is declared first so that it outlives
    // the buffer. Without a target the rule is read into a local record and only the stored rows
    // remain to be checked. Exceptions pass through to the caller.
    bool lade(const QByteArray& daten, bool workflow, TTabellenvalidierung* rule = nullptr)
    {
        QByteArray kopie = daten;
        QBuffer in(&kopie);
        in.open(QIODevice::ReadOnly);
        TTabellenvalidierung r;
        return ValidierungDatei::LoadFromStream(rule ? *rule : r, in, workflow);
    }

    // Counts by walking the whole table until the first nonzero status, so an empty table gives 0.
    template <class R>
    static int zeilen()
    {
        R r;
        r.GetPB()->SetStatusFilter({9});
        int n = 0;
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    static int anzahlRegeln() { return zeilen<TBaseTabellenvalidierung>(); }
    // Counts the actions of all rules together, so actions left behind by an overwritten or
    // refused rule show up here.
    static int anzahlAktionen() { return zeilen<TBaseValidierungAktion>(); }
    // Looks up by kind and code together, so the flag must match the one the rule was stored with.
    // Returns nullptr when the lookup does not succeed.
    static std::unique_ptr<TTabellenvalidierung> gespeichert(const QString& code, bool aufgaben)
    {
        auto v = std::make_unique<TTabellenvalidierung>();
        v->GetPB()->SetStatusFilter({4});
        v->SetKeyCode(aufgaben, code);
        v->GetPB()->Get(5);
        if (v->GetPB()->status() != 0)
            return nullptr;
        return v;
    }
    // Starts at code 0 of the rule and follows the key until another rule's ID turns up. The codes
    // therefore come in key order, not in the order of insertion.
    static std::vector<int32_t> aktionsCodes(int32_t regelID)
    {
        std::vector<int32_t> codes;
        TBaseValidierungAktion a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyCode(regelID, 0);
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == regelID; a.GetPB()->Next())
            codes.push_back(a.fCode);
        return codes;
    }

    // Declared before the database so that it is destroyed after it: the folder must outlast the
    // files opened in it.
    qktest::TempFolder ordner;
    qktest::MandantGlobalTestDb db;
    TScriptedUiScope ui;
    bool fInternerAdmin = false;
};

TEST_F(ValidierungDateiTest, AWorkflowWithItsChildrenReadBackWritesTheSameFile)
{
    // The workflow below contains an initialisation action, and reading such an action is refused
    // while this flag is off.
    InternerAdmin = true;
    const int32_t meier = benutzer(QStringLiteral("MEIER"));
    auto v = regel(QStringLiteral("W1"), QStringLiteral("Neukunde"), true);
    v->SVorb_Prioritaet_Nr(apHoch);
    v->SVorb_Faelligkeit(QStringLiteral("Heute+3"));
    v->GetPB()->Update();
    v->SVorb_Text(QStringLiteral("'Bitte prüfen'"));
    qktest::MandantTestDb::Insert<TValidierungAufgabe>([&](TValidierungAufgabe& a) {
        a.STabellenvalidierung(v.get());
        a.fBenutzer_ID = meier;
        a.SPrioritaet_Nr(apNiedrig);
        a.SFaelligkeit(QStringLiteral("Heute"));
        a.SText(QStringLiteral("'Anrufen'"));
    });
    // This task has no fixed user but an expression naming one, so both ways of assigning a task
    // pass through the file.
    qktest::MandantTestDb::Insert<TValidierungAufgabe>([&](TValidierungAufgabe& a) {
        a.STabellenvalidierung(v.get());
        a.SValidierterBenutzer(QStringLiteral("Kunde.Betreuer"));
    });
    auto mail = qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
        a.STabellenvalidierung(v.get());
        a.SAktionsart_Nr(aaEmailSMTP);
        // The codes 7 and 3 are stored in falling order and with a gap. Reading back 3 and 7 shows
        // that the codes come from the file; renumbering would give 1 and 2.
        a.fCode = 7;
        a.SEmpfaenger(QStringLiteral("'buchhaltung@example.org'"));
        a.SBetreff(QStringLiteral("'Neuer Kunde'"));
        a.SInhalt(QStringLiteral("Kunde -Kunde.Name-"));
    });
    auto init = qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
        a.STabellenvalidierung(v.get());
        a.SAktionsart_Nr(aaInitMitAnzeige);
        a.fCode = 3;
        a.SInitialisierungsTab(QStringLiteral("Kunde"));
        a.SInitialisierungsFeld(QStringLiteral("Kunde.Sperre"));
        a.SInhalt(QStringLiteral("'gesperrt'"));
    });
    init->SInitialisierungsWert(QStringLiteral("True"));

    const QByteArray datei = schreibe(*v);
    ASSERT_TRUE(datei.startsWith("ZWF version 0003"));

    // Another client: the rule gone, the same file read in.
    v->GetPB()->Remove();
    ASSERT_EQ(anzahlRegeln(), 0);
    TTabellenvalidierung gelesen;
    EXPECT_TRUE(lade(datei, true, &gelesen));
    EXPECT_EQ(anzahlRegeln(), 1);
    EXPECT_EQ(gelesen.LCode().trimmed(), QStringLiteral("W1"));
    EXPECT_EQ(gelesen.LVorb_Prioritaet_Nr(), apHoch);
    EXPECT_EQ(gelesen.LVorb_Text(), QStringLiteral("'Bitte prüfen'"));
    EXPECT_TRUE(gelesen.fAktiv);
    EXPECT_EQ(aktionsCodes(gelesen.fID), (std::vector<int32_t>{3, 7}));
    // Comparing the bytes covers what the checks above leave out, such as the tasks and the mail
    // texts. A field that is never written would go unnoticed here.
    EXPECT_EQ(schreibe(gelesen), datei);
}

TEST_F(ValidierungDateiTest, ReadingTheSameFileTwiceOverwritesAndATakenCodeGetsTheNextFreeOne)
{
    auto v = regel(QStringLiteral("A1"), QStringLiteral("Saldo"), false);
    qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
        a.STabellenvalidierung(v.get());
        a.SAktionsart_Nr(aaAnzeige);
        a.fCode = 1;
        a.SInhalt(QStringLiteral("'Saldo zu hoch'"));
    });
    // Taken before the description changes, so the file keeps the old text and can be told apart
    // from the stored rule.
    const QByteArray datei = schreibe(*v);
    ASSERT_TRUE(datei.startsWith("ZVA version 0004"));

    // Same code, same short name: the rule is overwritten, its actions replaced.
    v->SBezeichnung(QStringLiteral("geändert"));
    v->GetPB()->Update();
    EXPECT_TRUE(lade(datei, false));
    EXPECT_EQ(anzahlRegeln(), 1);
    EXPECT_EQ(anzahlAktionen(), 1);
    EXPECT_EQ(gespeichert(QStringLiteral("A1"), false)->LBezeichnung(), QStringLiteral("Prüft neue Kunden"));

    // The code taken by a rule of another short name: the import continues after the highest code.
    regel(QStringLiteral("A5"), QStringLiteral("Anderes"), false);
    // Fetched anew because v still holds the description from before the import; updating through
    // v would write that back.
    auto a1 = gespeichert(QStringLiteral("A1"), false);
    a1->SKurzbezeichnung(QStringLiteral("Umbenannt"));
    a1->GetPB()->Update();
    EXPECT_TRUE(lade(datei, false));
    // The file brings A1 "Saldo", but A1 is now "Umbenannt" and the highest code is A5, so the
    // import becomes A6 and not the free A2. That makes three rules: A1, A5 and A6.
    EXPECT_EQ(anzahlRegeln(), 3);
    auto neu = gespeichert(QStringLiteral("A6"), false);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->LKurzbezeichnung(), QStringLiteral("Saldo"));
    // One action belongs to A1 and one to A6; A5 was created without any.
    EXPECT_EQ(anzahlAktionen(), 2);
}

TEST_F(ValidierungDateiTest, TheOldFormatIsActiveAndNumbersItsActionsInTheirOrder)
{
    const int32_t meier = benutzer(QStringLiteral("MEIER"));
    Datei d;
    // The -1 leaves out the active byte, so the blank text follows directly after the expression.
    d.kopf("ZWF version 0002", QStringLiteral("B1"), QStringLiteral("Alt"), true, -1).text(QStringLiteral(" "));
    d.klein(2);
    d.text(QStringLiteral("meier")).text(QString()).byte(apHoch).text(QString()).text(QString());
    // No user has this login. The import must still succeed instead of giving up on the whole
    // file.
    d.text(QStringLiteral("UNBEKANNT")).text(QString()).byte(apNormal).text(QString()).text(QString());
    d.klein(2).aktion(aaAnzeige, QString()).aktion(aaAbbruchMitAnzeige, QString());
    TTabellenvalidierung r;
    EXPECT_TRUE(lade(d.b, true, &r));
    EXPECT_TRUE(r.fAktiv);
    EXPECT_EQ(r.LVorb_Text(), QString()) << "a single blank stands for no text";
    // Reading as empty is not enough: the blank must leave no text record under the rule's ID.
    TValidierungText t;
    t.GetPB()->SetStatusFilter({4});
    t.SetKeyTabellenvalidID(r.fID);
    t.GetPB()->Get(5);
    EXPECT_EQ(t.GetPB()->status(), 4);
    EXPECT_EQ(aktionsCodes(r.fID), (std::vector<int32_t>{1, 2}));
    TValidierungAufgabe a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyBenutzer(r.fID, meier, 0);
    // The search may land on the next entry when MEIER has no task, so the user ID is checked
    // below as well as the status.
    a.GetPB()->Get(9);
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_EQ(a.fBenutzer_ID, meier) << "the login name is found whatever its case";
    EXPECT_EQ(a.LPrioritaet_Nr(), apHoch);
}

TEST_F(ValidierungDateiTest, AProgramActionComesInSwitchedOff)
{
    struct Fall {
        TAktionsart art;
        bool aktiv;
    };
    // All three files carry the active byte 1 and the same program text. Only aaExtern comes in
    // inactive, so the kind of action decides and not the text.
    for (const Fall f : {Fall{aaExtern, false}, Fall{aaOEM, true}, Fall{aaEmailSMTP, true}}) {
        SCOPED_TRACE(int(f.art));
        Datei d;
        // The kind's number goes into the code, so each pass works on a rule of its own and does
        // not overwrite the one before.
        d.kopf("ZVA version 0004", QStringLiteral("C%1").arg(int(f.art)), QStringLiteral("Extern"), false);
        d.text(QStringLiteral(" ")).klein(0).klein(1).aktion(f.art, QStringLiteral("/bin/sh"), 1);
        TTabellenvalidierung r;
        EXPECT_TRUE(lade(d.b, false, &r));
        auto s = gespeichert(QStringLiteral("C%1").arg(int(f.art)), false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->fAktiv, f.aktiv);
        // Read again over the stored rule, by a user who is no administrator: the program stays off.
        EXPECT_TRUE(lade(d.b, false, &r));
        EXPECT_EQ(gespeichert(QStringLiteral("C%1").arg(int(f.art)), false)->fAktiv, f.aktiv);
        // The record s was fetched before the second read, so finding the action under its ID also
        // shows that overwriting keeps the rule's ID.
        EXPECT_EQ(aktionsCodes(s->fID), std::vector<int32_t> {1}) << "the file's action replaces the stored one";
    }
}

TEST_F(ValidierungDateiTest, HostileFilesAreRefusedAndLeaveNothing)
{
    // A complete head up to and including the active byte, returned by value so that each case
    // extends its own copy. What may follow is the text, the task count with its tasks, then the
    // action count with its actions.
    const auto gueltig = [] {
        Datei d;
        d.kopf("ZVA version 0004", QStringLiteral("D1"), QStringLiteral("Feind"), false);
        return d;
    };
    struct Fall {
        const char* was;
        QByteArray datei;
        QString meldung;
    };
    std::vector<Fall> faelle;
    {
        Datei d;
        // The forged length stands where the description belongs, and no bytes follow it.
        d.roh("ZVA version 0004").text(QStringLiteral("D1")).ganz(0x7fffffff);
        faelle.push_back({"huge text length", d.b, QStringLiteral("Lesefehler!")});
    }
    {
        Datei d;
        // Eight bytes follow, so the data has not run out: the sign of the length itself must lead
        // to the refusal.
        d.roh("ZVA version 0004").text(QStringLiteral("D1")).ganz(-5).roh("abcdefgh");
        faelle.push_back({"negative text length", d.b, QStringLiteral("Lesefehler!")});
    }
    faelle.push_back({"ends before the text", gueltig().b, QStringLiteral("Lesefehler!")});
    faelle.push_back({"ends before the tasks", gueltig().text(QStringLiteral(" ")).b, QStringLiteral("Lesefehler!")});
    faelle.push_back({"ends before the actions", gueltig().text(QStringLiteral(" ")).klein(0).b, QStringLiteral("Lesefehler!")});
    faelle.push_back({"huge task count", gueltig().text(QStringLiteral(" ")).klein(32000).b, QStringLiteral("Lesefehler!")});
    faelle.push_back({"negative action count", gueltig().text(QStringLiteral(" ")).klein(0).klein(-1).b, QStringLiteral("Lesefehler!")});
    // Three actions are announced and one complete one follows. Even that one must not remain
    // stored.
    faelle.push_back({"action count beyond the file",
                      gueltig().text(QStringLiteral(" ")).klein(0).klein(3).aktion(aaAnzeige, QString(), 1).b,
                      QStringLiteral("Lesefehler!")});
    // Apart from the kind 42 the action is well formed, so nothing else can cause the refusal.
    faelle.push_back({"unknown action kind",
                      gueltig().text(QStringLiteral(" ")).klein(0).klein(1).aktion(TAktionsart(42), QString(), 1).b,
                      QStringLiteral("Lesefehler!")});
    faelle.push_back({"initialisation without the internal password",
                      gueltig().text(QStringLiteral(" ")).klein(0).klein(1).aktion(aaInitialisierung, QString(), 1).b,
                      QStringLiteral("Initialisierungen können nur mit internem Passwort importiert werden!")});
    {
        Datei d;
        d.roh("ZVA version 9999").text(QStringLiteral("D1"));
        faelle.push_back({"unknown signature", d.b, QStringLiteral("SDieVersionIstUnbekannt")});
    }
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        try {
            lade(f.datei, false);
            // Reached only when lade returns without throwing. An exception of another type is not
            // caught below and fails the test at once.
            ADD_FAILURE() << "accepted";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), f.meldung);
        }
        // Nothing in this test stores a rule beforehand, so zero rows means the refused file left
        // none. A leftover would also upset the cases that follow.
        EXPECT_EQ(anzahlRegeln(), 0);
        EXPECT_EQ(anzahlAktionen(), 0);
        EXPECT_FALSE(TransactionActive());
    }
}

TEST_F(ValidierungDateiTest, AFileOfTheOtherKindOrAnEmptyFileStopsTheImport)
{
    Datei workflow;
    // Complete and well formed with no tasks or actions. The same bytes are refused as a
    // validation here and accepted as a workflow at the end, so only the expected kind makes the
    // difference.
    workflow.kopf("ZWF version 0003", QStringLiteral("E1"), QStringLiteral("Wf"), true).text(QStringLiteral(" "));
    workflow.klein(0).klein(0);
    EXPECT_THROW(lade(workflow.b, false), EValidationViolation) << "a workflow signature is unknown among validations";
    Datei falsch;
    // The signature says workflow while the task flag inside says validation. This contradiction
    // ends in a different exception from that for an unknown signature.
    falsch.kopf("ZWF version 0003", QStringLiteral("E1"), QStringLiteral("Wf"), false).text(QStringLiteral(" "));
    falsch.klein(0).klein(0);
    EXPECT_THROW(lade(falsch.b, true), EAbortWithTransaction) << "a validation inside a workflow file";
    EXPECT_THROW(lade(QByteArray(), false), EAbortWithTransaction);
    EXPECT_EQ(anzahlRegeln(), 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_TRUE(lade(workflow.b, true));
    EXPECT_EQ(anzahlRegeln(), 1);
}

TEST_F(ValidierungDateiTest, FilesAreNamedFromTheInstallationFolder)
{
    auto v = regel(QStringLiteral("F1"), QStringLiteral("Datei"), false);
    const QString vorher = ProgBasisOrdnerINST;
    // Points the global folder at the test's own, so the bare file names below must resolve there
    // and not in the working directory.
    ProgBasisOrdnerINST = ordner.path() + QStringLiteral("/");
    ValidierungDatei::SaveToFile(QStringLiteral("regel.zva"), *v);
    EXPECT_TRUE(QFile::exists(ordner.file(QStringLiteral("regel.zva"))));
    // With the rule gone, the load has to create it again from the file.
    v->GetPB()->Remove();
    EXPECT_TRUE(ValidierungDatei::LoadValidierungFromFile(QStringLiteral("regel.zva")));
    EXPECT_THROW(ValidierungDatei::LoadAufgabeFromFile(QStringLiteral("regel.zva")), EValidationViolation);
    ProgBasisOrdnerINST = vorher;
    // The rule loaded from the file must still be there after the same file was refused as a
    // workflow.
    EXPECT_NE(gespeichert(QStringLiteral("F1"), false), nullptr);
}

} // namespace
