// The validation list as the user meets it behind "Extras|Datenbank|Validierung...": rules
// entered with keys and refused without database, table or condition, written into an exchange
// file from the detail and read back by the list's import, and rules that initialise fields kept
// from everyone but the internal administrator.

#include "app/masterdata/tests/StammFenster.h"
#include "app/validations/FTabellenvalidierung.h"
#include "app/validations/ValidierungDatei.h"
#include "app/balances/tests/XlsxLesen.h"
#include "app/services/tests/StdWaitProtokoll.h"
#include "app/shell/SharedProfiles.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FListviewColumnsB.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/ExportUmgebung.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QPushButton>

namespace {

// Shared helpers for the tests below. regel stores a rule directly in the test database, waehle
// puts the list's current row on it so that the next key acts on it, and nachCode reads the stored
// state back through a fresh record. Assertions on nachCode therefore speak about the database,
// not about what a form shows.
class Validierungsfenster : public stammtest::StammFenster {
protected:
    // One test switches InternerAdmin on and does not switch it back itself. Resetting it here
    // also covers a test left early by an ASSERT, since gtest still runs TearDown then; otherwise
    // later tests could start with the administrator's rights.
    void TearDown() override
    {
        InternerAdmin = false;
        StammFenster::TearDown();
    }
    // Stores an active rule on Mandant/Adresse whose condition compares Matchcode with its
    // previous state; aufgaben marks it as a workflow. The short name is read as UTF-8 because
    // callers pass umlauts, while codes are plain Latin-1. The caller owns the returned record,
    // but dropping it leaves the row in place: several tests ignore the result and still find the
    // rule in the list.
    static std::unique_ptr<TTabellenvalidierung> regel(const char* code, const char* kurz, bool aufgaben)
    {
        return qktest::MandantTestDb::Insert<TTabellenvalidierung>([&](TTabellenvalidierung& v) {
            v.SCode(QString::fromLatin1(code));
            v.SKurzbezeichnung(QString::fromUtf8(kurz));
            v.fAufgaben = aufgaben;
            v.fAktiv = true;
            v.SDatenbankname(QStringLiteral("Mandant"));
            v.STabellenname(QStringLiteral("Adresse"));
            v.SAusdruck(QStringLiteral("Adresse.Matchcode <> Adresse_Old.Matchcode"));
        });
    }
    // Looks a rule up by its code and returns null when the read ends with a status other than 0.
    // Tests use that null to prove that a save was refused or a rule is gone, so check the result
    // before using it where the rule may be missing.
    static std::unique_ptr<TTabellenvalidierung> nachCode(const char* code)
    {
        auto v = std::make_unique<TTabellenvalidierung>();
        v->GetPB()->SetStatusFilter({4, 9});
        v->SetKeyCode(false, QString::fromLatin1(code));
        v->GetPB()->Get(5);
        return v->GetPB()->status() == 0 ? std::move(v) : nullptr;
    }
    // The code has to match column 0 exactly. Without a match, value(0) on the empty result gives
    // a null item, the list loses its current row and the ASSERT names the code. An ASSERT in a
    // helper leaves just the helper, so the calling test runs on after the failure.
    static void waehle(TFormCustomBrowse* b, const char* code)
    {
        b->lvData->setCurrentItem(b->lvData->findItems(QString::fromLatin1(code), Qt::MatchExactly, 0).value(0));
        ASSERT_NE(b->lvData->currentItem(), nullptr) << code;
    }
};

} // namespace

// Walks one new rule through the chain of dependent fields: a valid database unlocks the table, a
// valid table unlocks the condition, and F12 is refused with the message for the first link that
// is still wrong. The form stays open after a refusal, so the same detail is corrected step by
// step until it can be saved.
TEST_F(Validierungsfenster, ARuleIsEnteredRefusedUntilCompleteAndWorkflowsStayOut)
{
    // W1 and V1 share table, condition and active state; apart from code and name they differ in
    // the aufgaben flag alone. W1's absence from the list can therefore be put down to that flag.
    regel("W1", "Workflow", true);
    regel("V1", "Namensänderung", false);
    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Validierungen"));
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("V1")}) << "workflow definitions have their own list";
    EXPECT_EQ(Spalte(b, 4), QStringList {QStringLiteral("Ja")});
    EXPECT_EQ(Spalte(b, 5), QStringList {QStringLiteral("Nein")});

    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmTabellenvalidierungD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbAktiv->isChecked()) << "a new rule is active";
    EXPECT_FALSE(d->edAusdruck->isEnabled());
    FeldTippe(d->edCode, QStringLiteral("V2"));
    FeldTippe(d->edKurzbezeichnung, QStringLiteral("Sperre"));
    FeldTippe(d->edDatenbank, QStringLiteral("Unbekannt"));
    EXPECT_FALSE(d->edTabelle->isEnabled());
    // The expected message and its answer are queued before the key that provokes it, because the
    // message comes up while the key or the events after it are handled.
    ui.services.ExpectMessage(QStringLiteral("Der Datenbankname ist ungültig."), mrOk);
    Taste(d->edKurzbezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    FeldTippe(d->edDatenbank, QStringLiteral("Mandant"));
    ASSERT_TRUE(d->edTabelle->isEnabled());
    FeldTippe(d->edTabelle, QStringLiteral("Gibtsnicht"));
    EXPECT_FALSE(d->edAusdruck->isEnabled());
    ui.services.ExpectMessage(QStringLiteral("Der Tabellenname ist ungültig."), mrOk);
    Taste(d->edKurzbezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    FeldTippe(d->edTabelle, QStringLiteral("Kunde"));
    ASSERT_TRUE(d->edAusdruck->isEnabled());
    // Database and table are valid now, so the empty condition is what is left to refuse.
    ui.services.ExpectMessage(QStringLiteral("Die Auslösebedingung darf nicht leer sein."), mrOk);
    Taste(d->edKurzbezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    // Three refused saves must not have left a half-filled rule behind.
    EXPECT_EQ(nachCode("V2"), nullptr);
    // A bare text field is no condition; a comparison with the previous state is.
    FeldTippe(d->edAusdruck, QStringLiteral("Kunde.Ktonr"));
    ui.services.ExpectMessage(QStringLiteral("Die Auslösebedingung muss ein Boolscher-Ausdruck sein."), mrOk);
    Taste(d->edKurzbezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    // An expression that cannot be parsed gets the same message as a well-formed one that yields
    // no truth value.
    FeldTippe(d->edAusdruck, QStringLiteral("Kunde.Ktonr ) ("));
    ui.services.ExpectMessage(QStringLiteral("Die Auslösebedingung muss ein Boolscher-Ausdruck sein."), mrOk);
    Taste(d->edKurzbezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(nachCode("V2"), nullptr);
    // The ellipsis opens the formula editor; OK writes its formula into the edit.
    ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* f) {
        auto* ed = static_cast<TfmExprEd*>(f);
        // The editor starts from the text in the edit even though saving it was refused, so a
        // faulty formula can be repaired instead of typed anew.
        EXPECT_EQ(ed->meExpression->toPlainText().trimmed(), QStringLiteral("Kunde.Ktonr ) ("));
        ed->meExpression->setFocus();
        // The old formula has to be selected and deleted first; otherwise the typed text would be
        // mixed with "Kunde.Ktonr ) (".
        ed->meExpression->selectAll();
        QTest::keyClick(ed->meExpression, Qt::Key_Delete);
        QTest::keyClicks(ed->meExpression, QStringLiteral("Kunde.Ktonr <> Kunde_Old.Ktonr"));
        ed->btOk->click();
    });
    d->acAusdruckEditor->trigger();
    QApplication::processEvents();
    // The formula was typed without the leading "= "; it is added on the way back from the editor.
    // The saved rule below carries the same prefix, whereas the conditions that regel stores have
    // none.
    EXPECT_EQ(d->edAusdruck->text(), QStringLiteral("= Kunde.Ktonr <> Kunde_Old.Ktonr")) << "the editor's stored form";
    Taste(d->edKurzbezeichnung, Qt::Key_F12);
    QApplication::processEvents();
    auto v2 = nachCode("V2");
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->LTabellenname().trimmed(), QStringLiteral("Kunde"));
    EXPECT_EQ(v2->LAusdruck().trimmed(), QStringLiteral("= Kunde.Ktonr <> Kunde_Old.Ktonr"));
    EXPECT_TRUE(v2->fAktiv);
    EXPECT_FALSE(v2->fAufgaben);

    // Another database forgets table and condition.
    waehle(b, "V2");
    Taste(b->lvData, Qt::Key_Return);
    // The detail is fetched again after the list has opened the saved rule; the pointer from the
    // first entry is not relied on after its save.
    d = Detail<TfmTabellenvalidierungD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edAusdruck->text(), QStringLiteral("= Kunde.Ktonr <> Kunde_Old.Ktonr"));
    // Table and condition refer to the old database, so moving from Mandant to Fibu empties both,
    // and without a table the condition is locked again.
    FeldTippe(d->edDatenbank, QStringLiteral("Fibu"));
    EXPECT_TRUE(d->edTabelle->text().isEmpty());
    EXPECT_TRUE(d->edAusdruck->text().isEmpty());
    EXPECT_FALSE(d->edAusdruck->isEnabled());
    // Closing with changed fields asks first. Answering No has to drop the change of database
    // together with the two emptied fields, which the last line checks on the stored rule.
    ui.services.ExpectMessage(QStringLiteral("Änderung  speichern?"), stammtest::kNein);
    d->close();
    QApplication::processEvents();
    EXPECT_EQ(nachCode("V2")->LTabellenname().trimmed(), QStringLiteral("Kunde")) << "not saved";
}

// A full round trip: export from the detail, delete in the list, import in the list. The deletion
// in between matters, because a rule still present would make the final comparison pass without
// the import having done anything.
TEST_F(Validierungsfenster, ARuleWrittenFromItsDetailIsReadBackByTheListsImport)
{
    regel("V1", "Namensänderung", false);
    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    waehle(b, "V1");
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmTabellenvalidierungD>(b);
    ASSERT_NE(d, nullptr);
    // Both directions tell what they are doing and with which file.
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    // The protocol object is unplugged before it is deleted, so no plugged-in pointer to freed
    // memory remains. The guard does this on an early exit through an ASSERT as well.
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
    });
    const QString datei = tmp.file(QStringLiteral("Namensänderung (V1).zva"));
    ui.services.ExpectFileDialog(datei);
    Taste(d->nbInDateiSpeichern, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(datei));
    EXPECT_EQ(warten->titel, QStringList {QStringLiteral("Exportiere Validierung...")});
    // contains on a string list compares whole entries, so the progress text must be the bare file
    // name; the full path chosen in the dialog would not match.
    EXPECT_TRUE(warten->infos.contains(QStringLiteral("Namensänderung (V1).zva"))) << warten->infos.join(u'|').toStdString();
    // Emptied so that the exact comparison after the import sees that run's title alone. Without
    // this the list would hold the export title and the import title.
    warten->titel.clear();
    warten->infos.clear();
    d->close();
    QApplication::processEvents();

    // Removed and imported again, the rule is back as it was.
    waehle(b, "V1");
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(nachCode("V1"), nullptr);
    EXPECT_TRUE(Spalte(b, 0).isEmpty());
    // The import is answered with a list of files, the export above with a single path: the list's
    // import can take several files in one go.
    ui.services.ExpectFileDialog(QStringList {datei});
    Taste(b->nbImportieren, Qt::Key_Space);
    QApplication::processEvents();
    auto v1 = nachCode("V1");
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->LKurzbezeichnung().trimmed(), QStringLiteral("Namensänderung"));
    EXPECT_EQ(v1->LAusdruck().trimmed(), QStringLiteral("Adresse.Matchcode <> Adresse_Old.Matchcode"));
    // The test does not refresh the list itself, so the row shows that the import updated it.
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("V1")});
    EXPECT_EQ(warten->titel, QStringList {QStringLiteral("Importiere Validierung...")});
    EXPECT_TRUE(warten->infos.contains(QStringLiteral("Namensänderung (V1).zva"))) << warten->infos.join(u'|').toStdString();
}

// An initialising action locks its rule for ordinary users: the list does not let them delete it,
// and in the detail the active switch stays usable while code, name, database, table and condition
// are disabled.
TEST_F(Validierungsfenster, ARuleThatInitialisesFieldsIsOnlySwitchedOnAndOff)
{
    auto v = regel("V1", "Sperre setzen", false);
    // This action is what makes the difference. V1 is otherwise stored exactly like the rules that
    // the other tests edit and delete freely. It is attached through the stored rule, so the rule
    // has to be inserted first.
    qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
        a.STabellenvalidierung(v.get());
        a.SAktionsart_Nr(aaInitialisierung);
        a.fCode = 1;
        a.SInitialisierungsTab(QStringLiteral("Kunde"));
        a.SInitialisierungsFeld(QStringLiteral("Kunde.Sperre"));
    });
    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    waehle(b, "V1");
    QApplication::processEvents();
    EXPECT_FALSE(b->nbLoeschen->isEnabled());
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmTabellenvalidierungD>(b);
    ASSERT_NE(d, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*> {d->edCode, d->edKurzbezeichnung, d->edDatenbank, d->edTabelle, d->edAusdruck})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_TRUE(d->cbAktiv->isEnabled());
    // regel stores the rule as active, so one press of Space turns it off. F12 is then sent to the
    // check box too, since the edits are disabled and take no keyboard input.
    Taste(d->cbAktiv, Qt::Key_Space);
    Taste(d->cbAktiv, Qt::Key_F12);
    QApplication::processEvents();
    auto aus = nachCode("V1");
    ASSERT_NE(aus, nullptr);
    EXPECT_FALSE(aus->fAktiv);
    EXPECT_EQ(aus->LKurzbezeichnung().trimmed(), QStringLiteral("Sperre setzen"));

    // The internal administrator may delete it.
    InternerAdmin = true;
    waehle(b, "V1");
    QApplication::processEvents();
    // Setting the flag raises no event of its own, so the button states are worked out again by an
    // explicit call before the delete button is checked.
    b->FormAdjustButtons(nullptr);
    EXPECT_TRUE(b->nbLoeschen->isEnabled());
}

// Prepares a good file and a truncated copy, then loads them into a new detail under three
// conditions. A load stores the rule at once and turns the form into an editor of that stored
// rule; a failed load must undo what it had stored and leave the form ready for a new entry.
TEST_F(Validierungsfenster, ANewRuleIsLoadedFromAFileUnderItsOwnCodeOrTheTypedOneAndABrokenFileLeavesNothing)
{
    // A file written from a stored rule with one action, the rule then removed.
    const QString datei = tmp.file(QStringLiteral("Namensänderung (V1).zva"));
    {
        auto v = regel("V1", "Namensänderung", false);
        qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
            a.STabellenvalidierung(v.get());
            a.SAktionsart_Nr(aaAnzeige);
            a.fCode = 1;
            a.SBetreff(QStringLiteral("Name geändert"));
        });
        // The call gets just the rule, yet the file carries its action as well: the cases below
        // find the subject "Name geändert" again after loading.
        ValidierungDatei::SaveToFile(datei, *v);
        TValidierungAktion a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyTabellenvalidierung(v->fID, 0);
        // The key starts at the rule's id with code 0, ahead of its action with code 1. After each
        // removal the read is repeated rather than continued with Next, as the current row has
        // just gone. A row of another rule or a status other than 0 ends the loop.
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == v->fID; a.GetPB()->Get(9))
            a.GetPB()->Remove();
        // With the rule and its action gone, whatever the first case finds must have come from the
        // file.
        v->GetPB()->Remove();
    }
    QFile ganz(datei);
    ASSERT_TRUE(ganz.open(QIODevice::ReadOnly));
    const QByteArray inhalt = ganz.readAll();
    ganz.close();
    const QString kaputt = tmp.file(QStringLiteral("kaputt.zva"));
    {
        QFile k(kaputt);
        ASSERT_TRUE(k.open(QIODevice::WriteOnly));
        // Six bytes are cut from the end, leaving the start of the file intact. Reading therefore
        // gets as far as storing the rule before it fails, which is the situation the third case
        // needs. The enclosing block closes the file before anyone reads it.
        k.write(inhalt.left(inhalt.size() - 6));
    }
    // Collects the subjects of a rule's actions in key order. Rows of one rule lie next to each
    // other, so the first row with another rule id marks the end.
    const auto aktionen = [](const TTabellenvalidierung& v) {
        QStringList betreffe;
        TValidierungAktion a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyTabellenvalidierung(v.fID, 0);
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fTabellenvalid_ID == v.fID; a.GetPB()->Next())
            betreffe << a.LBetreff().trimmed();
        return betreffe;
    };

    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    // The code in the file has priority and the typed one is the fallback. With V9 typed, a free
    // V1 stores the rule as V1; if V1 already belongs to "Andere Regel", it is stored as V9. In
    // the third case V1 is free again, so its failure comes from the shortened file and not from a
    // clash of codes.
    const struct {
        const char* was;
        const char* vorhanden; // a rule of the file's code with another short name
        QString datei;
        const char* code;      // where the loaded rule is stored; none: nothing is stored
    } faelle[] = {
        {"the file's code is free", nullptr, datei, "V1"},
        {"the file's code is another rule's", "Andere Regel", datei, "V9"},
        {"the body ends early", nullptr, kaputt, nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.vorhanden)
            regel("V1", f.vorhanden, false);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmTabellenvalidierungD>(b);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->nbAusDateiLaden->isEnabled());
        FeldTippe(d->edCode, QStringLiteral("V9"));
        ui.services.ExpectFileDialog(f.datei);
        if (!f.code)
            ui.services.ExpectMessage(QStringLiteral("Lesefehler!"), mrOk);
        Taste(d->nbAusDateiLaden, Qt::Key_Space);
        QApplication::processEvents();
        // Nothing pending means that the file dialog and, for the broken file, the error message
        // really appeared.
        EXPECT_EQ(ui.services.Pending(), 0);
        // Checked for success and failure alike: a read error must also end the transaction, or
        // later writes would fall into it.
        EXPECT_FALSE(TransactionActive());
        if (f.code) {
            auto v = nachCode(f.code);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->LKurzbezeichnung().trimmed(), QStringLiteral("Namensänderung"));
            EXPECT_EQ(v->LAusdruck().trimmed(), QStringLiteral("Adresse.Matchcode <> Adresse_Old.Matchcode"));
            EXPECT_EQ(aktionen(*v), QStringList {QStringLiteral("Name geändert")});
            // In the first case the typed V9 has to give way to V1 in the edit, so that a later
            // save addresses the stored rule.
            EXPECT_EQ(d->edCode->text().trimmed(), QString::fromLatin1(f.code));
            EXPECT_FALSE(d->nbAusDateiLaden->isEnabled()) << "the form now changes the stored rule";
        } else {
            EXPECT_EQ(nachCode("V1"), nullptr) << "the rule saved before the body is gone again";
            EXPECT_EQ(nachCode("V9"), nullptr);
            EXPECT_TRUE(d->nbAusDateiLaden->isEnabled()) << "the form enters a new rule again";
            EXPECT_FALSE(Spalte(b, 0).contains(QStringLiteral("V1"))) << "nor does the list show it";
        }
        d->close();
        QApplication::processEvents();
        // Both codes are freed for the next case; the second one leaves V1 and V9 behind. These
        // removals bypass the list, hence the explicit refresh after the loop.
        for (const char* code : {"V1", "V9"})
            if (auto v = nachCode(code))
                v->GetPB()->Remove();
        b->RefreshData();
    }
}

// The service that applies the rules hears of every change the list makes: a removal releases
// the rules and loads those left, a batch of imports reloads once. Without the service the user
// is told that the rules are not applied yet.
TEST_F(Validierungsfenster, TheValidationServiceReloadsAfterADeletionAndOnceAfterABatchImport)
{
    QStringList rufe;
    // The two callbacks stand in for the service and record their calls in order, so the
    // comparisons below check both the number of calls and that releasing comes before activating.
    ValidierungDatei::ValidierungsDienst() = {[&] { rufe << QStringLiteral("Freigeben"); },
                                              [&] { rufe << QStringLiteral("Aktivieren"); }};
    // The callbacks hold a reference to rufe. Locals are destroyed in reverse order, so this
    // guard, declared later, clears them before rufe disappears, and the following tests start
    // without a service.
    const auto ohne = qScopeGuard([] { ValidierungDatei::ValidierungsDienst() = {}; });
    regel("V1", "Erste", false);
    auto v2 = regel("V2", "Zweite", false);
    // Both files are written from the same record and so carry the code V2, once named "Zweite"
    // and once "Dritte". That forces a clash when they are imported together. Afterwards the
    // stored name is set back to "Zweite".
    const QString d1 = tmp.file(QStringLiteral("zweite.zva")), d2 = tmp.file(QStringLiteral("dritte.zva"));
    ValidierungDatei::SaveToFile(d1, *v2);
    v2->SKurzbezeichnung(QStringLiteral("Dritte"));
    v2->GetPB()->Update();
    ValidierungDatei::SaveToFile(d2, *v2);
    v2->SKurzbezeichnung(QStringLiteral("Zweite"));
    v2->GetPB()->Update();
    v2.reset();

    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    // The order of the cases counts: deleting V1 leaves V2, so the rules are released and loaded
    // again; deleting V2 then empties the table and there is nothing left to activate.
    const struct {
        const char* was;
        const char* code;
        QStringList rufe;
    } faelle[] = {
        {"a rule is left", "V1", {QStringLiteral("Freigeben"), QStringLiteral("Aktivieren")}},
        {"the last rule goes", "V2", {QStringLiteral("Freigeben")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        rufe.clear();
        waehle(b, f.code);
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
        Taste(b->lvData, Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(nachCode(f.code), nullptr);
        EXPECT_EQ(rufe, f.rufe);
    }
    // Two files, one of them under the next free code: the service reloads once.
    rufe.clear();
    // The list is empty at this point. The first file takes its own code V2, the second finds it
    // occupied and moves on to V3.
    ui.services.ExpectFileDialog(QStringList {d1, d2});
    Taste(b->nbImportieren, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(Spalte(b, 0), (QStringList {QStringLiteral("V2"), QStringLiteral("V3")}));
    EXPECT_EQ(rufe, (QStringList {QStringLiteral("Freigeben"), QStringLiteral("Aktivieren")})) << "once for the batch";
    // Declined, nothing is removed and the service hears nothing.
    rufe.clear();
    waehle(b, "V2");
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kNein);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_NE(nachCode("V2"), nullptr);
    EXPECT_TRUE(rufe.isEmpty());

    // Without the service the batch says so once.
    ValidierungDatei::ValidierungsDienst() = {};
    ui.services.ExpectFileDialog(QStringList {d1, d2});
    // One message is queued for two files, and the pending count of 0 below confirms that it was
    // shown.
    ui.services.ExpectMessage(ValidierungDatei::kKeinDienst, mrOk);
    Taste(b->nbImportieren, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A batch stops at a file that holds no validation: the files before it stay imported, the files
// after it are not read, and the service hears of what came in.
TEST_F(Validierungsfenster, ABatchImportStopsAtAnEmptyFileAndKeepsTheFilesBefore)
{
    const QString v1 = tmp.file(QStringLiteral("v1.zva")), leer = tmp.file(QStringLiteral("leer.zva")),
                  v2 = tmp.file(QStringLiteral("v2.zva"));
    // Each rule is stored, written to its file and removed again, so both codes are free and the
    // list starts empty. A rule that turns up later can only stem from the import.
    for (const auto& [datei, code] : {std::pair {v1, "V1"}, std::pair {v2, "V2"}}) {
        auto v = regel(code, code, false);
        ValidierungDatei::SaveToFile(datei, *v);
        v->GetPB()->Remove();
    }
    {
        // Opening for writing creates the file, and as nothing is written it stays at zero bytes.
        QFile f(leer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Spalte(b, 0).isEmpty());
    // The empty file sits in the middle on purpose: V1 shows what happens to files before it, V2
    // what happens to those after it.
    ui.services.ExpectFileDialog(QStringList {v1, leer, v2});
    Taste(b->nbImportieren, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    // Stopping halfway through the batch must not leave a transaction open.
    EXPECT_FALSE(TransactionActive());
    EXPECT_NE(nachCode("V1"), nullptr);
    EXPECT_EQ(nachCode("V2"), nullptr) << "not read after the empty file";
    EXPECT_EQ(Spalte(b, 0), QStringList {QStringLiteral("V1")}) << "the list shows what came in";
}

// The action list's pop-up: Ctrl+T writes the list into a new workbook of the export folder and
// opens it; F4 opens the column editor, whose deleted column the list hides at once.
TEST_F(Validierungsfenster, TheActionListExportsIntoATableAndTakesItsColumnsFromTheColumnEditor)
{
    auto v = regel("V1", "Namensänderung", false);
    // Two actions give the table two data rows with different recipients, so the export can be
    // checked for both.
    for (int code : {1, 2})
        qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
            a.STabellenvalidierung(v.get());
            a.SAktionsart_Nr(aaAnzeige);
            a.fCode = code;
            a.SEmpfaenger(code == 1 ? QStringLiteral("anna@example.at") : QStringLiteral("otto@example.at"));
        });
    qktest::ExportUmgebung umgebung;
    // The user's column layouts live in the profiles, read at the log-in as the program does.
    SharedProfiles::RegisterProfileClass();
    LoadFormProfiles();
    // A QPointer turns null when its widget is destroyed, so the guard can delete both windows
    // whether or not they have already gone.
    QPointer<TFormBase> liste, detail;
    const auto profile = qScopeGuard([&] {
        // The windows go before their profiles do.
        delete detail.data();
        delete liste.data();
        // Objects marked with deleteLater are destroyed here as well; otherwise they could outlive
        // the profiles that are freed on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeFormProfiles();
        SetProfileClass({});
    });
    auto* b = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    // Stored ahead of the ASSERT, so that the guard cleans up the window from here on.
    liste = b;
    ASSERT_NE(b, nullptr);
    waehle(b, "V1");
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmTabellenvalidierungD>(b);
    detail = d;
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->lvAktionen->topLevelItemCount(), 2);
    EXPECT_EQ(d->pmAktionen->actions(), (QList<QAction*> {d->miExportInTabelle, d->miColumnEdit}));

    d->lvAktionen->setFocus();
    QTest::keyClick(d->lvAktionen, Qt::Key_T, Qt::ControlModifier);
    // The workbook takes its name from the exported list widget, lvAktionen.
    const QString datei = QDir(umgebung.tmp.path()).filePath(QStringLiteral("lvAktionen.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei)) << QDir(umgebung.tmp.path()).entryList().join(u' ').toStdString();
    // An ASSERT, because the next line reads the first recorded call and needs one to exist.
    ASSERT_EQ(umgebung.desktop.calls.size(), 1);
    EXPECT_EQ(umgebung.desktop.calls[0], (QStringList {QStringLiteral("xdg-open"), datei}));
    // A workbook is a zip archive whose cell texts are gathered in the shared strings part. The
    // angle brackets around each text make it match a complete cell text, not a fragment.
    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    for (const char* t : {">Empfänger<", ">anna@example.at<", ">otto@example.at<"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t << " in " << texte.toStdString();
    // One heading row plus one row for each of the two actions.
    EXPECT_EQ(XlsxTeil(datei, "xl/worksheets/sheet1.xml").count(QRegularExpression(QStringLiteral("<row "))), 3);

    // The checks inside the callback run only if the dialog opens; this flag turns a dialog that
    // never appeared into a failure.
    bool gezeigt = false;
    ui.services.ExpectModal(QStringLiteral("fmListviewColumnsB"), [&](TFormBase* f) {
        gezeigt = true;
        auto* c = static_cast<TfmListviewColumnsB*>(f);
        QApplication::setActiveWindow(c);
        QTest::keyClick(c->lvList, Qt::Key_Home);
        // Home selects the first entry and four steps down reach the fifth. The name is checked
        // before deleting, so a changed column order fails here instead of removing a different
        // column.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(c->lvList, Qt::Key_Down);
        ASSERT_EQ(c->lvList->currentItem()->text(0), QStringLiteral("OEM Name"));
        QTest::keyClick(c->lvList, Qt::Key_Delete);
        QTest::keyClick(c->lvList, Qt::Key_Escape);
        // Ends the modal dialog if Escape has not already set a result. The deleted column stays
        // hidden even though the dialog is left this way, as the check below shows.
        if (c->ModalResult() == mrNone)
            c->SetModalResult(mrCancel);
    });
    QTest::keyClick(d->lvAktionen, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(ui.services.Pending(), 0);
    QStringList sichtbar;
    // A deleted column remains in the widget as a hidden section, so the visible headings are
    // gathered by asking the header rather than by counting columns.
    for (int s = 0; s < d->lvAktionen->columnCount(); ++s)
        if (!d->lvAktionen->header()->isSectionHidden(s))
            sichtbar << d->lvAktionen->headerItem()->text(s);
    EXPECT_EQ(sichtbar, (QStringList {"Code", "Art", "Empfänger", "Externes Programm", "Initialisierung"}));
}
