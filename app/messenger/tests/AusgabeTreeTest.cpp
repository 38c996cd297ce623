// The mass-sending settings of customers from the main menu: the tree of list-level settings of
// the customers' lists, the frame whose controls follow the setting's level, medium and list,
// the values written back and stored on OK, the close question, and the general option.

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/tests/StammFenster.h"
#include "app/messenger/tests/AusgabeTestDaten.h"
#include "app/messenger/FAusgabe.h"
#include "app/messenger/FAusgabeTree.h"
#include "app/messenger/FAusgabemedium.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/forms/DivDruckerMgr.h"
#include "app/printing/forms/FFormular.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "app/messenger/FormularFormel.h"
#include "app/addresses/FAdresseD.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/FormStates.h"
#include "app/messenger/MassMessenger.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "tests/MandantTestDb.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using qktest::MandantTestDb;

// Fixture for the settings window. A test prepares records, lets oeffnen run the menu command with
// a driver that operates the open window by keys and closes it again, and then reads the stored
// settings back with gespeichert or a scan of its own. Checks inside a driver see the controls,
// checks after oeffnen see only what reached the database.
class AusgabeTree : public stammtest::StammFenster {
protected:
    // The two media stand for the two kinds of node the tests need: code 100 is one the user may
    // change, code 50 is reserved. The members hold the record ids of the inserted media, not
    // these codes.
    void SetUp() override
    {
        StammFenster::SetUp();
        post = medium(100, "Versand");
        intern = medium(50, "Intern");
    }
    // InternerAdmin is global state that a test may leave true, also when a failed ASSERT ends it
    // early. Resetting it here keeps the next test from starting as the internal administrator.
    void TearDown() override
    {
        InternerAdmin = false;
        StammFenster::TearDown();
    }
    static int32_t medium(int32_t code, const char* name) { return messengerTestMedium(code, name); }
    // The stored list-level setting of a list and medium (0: the list's own).
    // The dunning letters' setting of the medium "Versand": to a file of that name.
    void mahnungNachDatei(const QString& name)
    {
        // Has to run before the window opens, because the window shows what is stored then. Id and
        // code of the medium are both written and must belong together: post is the record whose
        // code is 100. An empty name is allowed and makes the frame show the default file name.
        MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = 111;
            r.fAusgabemedium_ID = post;
            r.fAusgabemedium_Code = 100;
            r.SDruckmedium_Nr(dmDatei);
            r.SDateiname(name);
        });
    }
    static bool gespeichert(int16_t liste, int32_t mediumId, TAusgabe& a)
    {
        // The scan runs through the caller's own record, so after true that record still holds the
        // row found and its fields can be read directly. After false it has run past the last row
        // and its fields mean nothing. The address id 0 separates the list's setting from the
        // settings of single recipients, which carry the same list and medium.
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fListen_ID == liste && a.fAusgabemedium_ID == mediumId && a.fAdresse_ID == 0)
                return true;
        return false;
    }
    // Moves the tree's cursor by keys to the node with the text below the list's node.
    static void waehlen(TfmAusgabeTree* f, const QString& liste, const QString& knoten = QString())
    {
        f->tvAusgabe->setFocus();
        // Starting from the first node makes the result independent of where an earlier call left
        // the cursor.
        Taste(f->tvAusgabe, Qt::Key_Home);
        // The limit of 40 steps ends the search when the node does not exist. For "Mahnung" and
        // "Versand" the cursor goes down to the top-level node "Mahnung", opens it with Right, and
        // goes on down until a child's text contains "Versand". The list's name must match
        // exactly, while a part of the medium's text is enough.
        for (int i = 0; i < 40; ++i) {
            QTreeWidgetItem* c = f->tvAusgabe->currentItem();
            const bool listeErreicht = c && (c->parent() ? c->parent()->text(0) : c->text(0)) == liste;
            if (listeErreicht && (knoten.isEmpty() ? !c->parent() : c->parent() && c->text(0).contains(knoten)))
                return;
            // A closed list node has to be opened first, since Down would otherwise pass over its
            // children to the next list. Without a wanted child the list node itself is the goal
            // and stays as it is.
            if (listeErreicht && knoten.isEmpty() == false && !c->isExpanded() && !c->parent())
                Taste(f->tvAusgabe, Qt::Key_Right);
            Taste(f->tvAusgabe, Qt::Key_Down);
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with
        // the cursor wherever the search ended.
        ADD_FAILURE() << "no node " << liste.toStdString() << " / " << knoten.toStdString();
    }
    void oeffnen(const std::function<void(TfmAusgabeTree*)>& treiber)
    {
        // The driver is queued before the command runs, because the modal window appears while the
        // command is still being executed. Each driver has to close the window itself, so that the
        // command can return and the stored records can be checked.
        ui.services.ExpectModal(QStringLiteral("fmAusgabeTree"), [&](TFormBase* form) {
            auto* f = qobject_cast<TfmAusgabeTree*>(form);
            // An ASSERT inside a lambda leaves only that lambda. Here it keeps the driver from
            // running on a null window, while the enclosing test continues.
            ASSERT_NE(f, nullptr);
            // Focus and key presses depend on the active window, so it is activated and the
            // pending events are handled before the driver presses its first key.
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            treiber(f);
        });
        // value() yields an empty function for an unknown name, and calling that would throw. The
        // check turns a missing registration into a readable failure.
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miMassMessageEinstellungen"));
        ASSERT_TRUE(befehl) << "installed by the program's start";
        befehl(main);
    }
    // A customer with its address (number nr) and, when given, a contact person.
    int32_t kunde(const char* nr, const char* name, const char* mail, const char* ansprech = nullptr, bool geloescht = false)
    {
        // The address comes first because the customer and the contact person refer to its id.
        // That address id is also what the function returns, as the settings are stored per
        // address and not per customer. The account number is the address number with a 2 in
        // front: "101" becomes "2101".
        const int32_t a = MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
                              r.SNummer(QString::fromLatin1(nr));
                              r.SFirmenname_1(QString::fromUtf8(name));
                              r.SE_Mail(QString::fromLatin1(mail));
                          })->fID;
        MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = a;
            r.SKtonr(QStringLiteral("2%1").arg(QString::fromLatin1(nr)));
            r.fGeloescht = geloescht;
        });
        // The contact person gets a row of its own in the recipients' list, shown as the address's
        // name, a dash and the surname, such as "Huber KG - Maier".
        if (ansprech)
            MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
                r.fAdresse_ID = a;
                r.fCode = 1;
                r.SNachname(QString::fromLatin1(ansprech));
            });
        return a;
    }
    static QStringList sichtbar(TfmAusgabeTree* f)
    {
        // The window's filters hide rows instead of removing them, so the hidden ones are skipped
        // here. The names come in row order, which lets the same helper check filtering as well as
        // sorting.
        QStringList r;
        for (int i = 0; i < f->lvEmpfaenger->topLevelItemCount(); ++i)
            if (!f->lvEmpfaenger->topLevelItem(i)->isHidden())
                r << f->lvEmpfaenger->topLevelItem(i)->text(1);
        return r;
    }
    // The n-th row the user sees.
    static QTreeWidgetItem* sichtbareZeile(TfmAusgabeTree* f, int n)
    {
        // The counter goes down only at visible rows, because the && stops before n-- at a hidden
        // one. With rows visible, hidden, visible and n = 1, the first row lowers n to 0, the
        // second leaves it alone and the third is returned. With too few visible rows the result
        // is null.
        for (int i = 0; i < f->lvEmpfaenger->topLevelItemCount(); ++i)
            if (!f->lvEmpfaenger->topLevelItem(i)->isHidden() && n-- == 0)
                return f->lvEmpfaenger->topLevelItem(i);
        return nullptr;
    }
    int32_t post = 0, intern = 0;
};

// Follows one setting from the tree through the frame into the database. The frame is checked at a
// list node and at a medium node, because the level decides which controls show. Then the medium
// node is changed by keys, F12 stores it, and each change is looked for in the record.
TEST_F(AusgabeTree, TheCustomersListsShowAndAMediumSettingIsEditedAndStoredOnOk)
{
    bool briefkopfVorher = false;
    oeffnen([&](TfmAusgabeTree* f) {
        EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Massenversand-Einstellungen Kunden")));
        QStringList listen;
        // Only the top level is collected, where the lists stand; the media are children below
        // them.
        for (int i = 0; i < f->tvAusgabe->topLevelItemCount(); ++i)
            listen << f->tvAusgabe->topLevelItem(i)->text(0);
        EXPECT_TRUE(listen.contains(QStringLiteral("Mahnung")));
        EXPECT_TRUE(listen.contains(QStringLiteral("Saldenbestätigung Kunden")));
        EXPECT_FALSE(listen.contains(QStringLiteral("Überweisungsmitteilung"))) << "a vendors' list";
        EXPECT_FALSE(f->frmAusgabeDetail->isVisible());

        // The list's own node: no medium, so no printer panel, and its texts can be changed.
        waehlen(f, QStringLiteral("Saldenbestätigung Kunden"));
        TfrmAusgabe* r = f->frmAusgabeDetail;
        EXPECT_TRUE(r->isVisible());
        EXPECT_FALSE(r->pnDrucker->isVisible());
        EXPECT_TRUE(r->nbTexte->isVisible());
        EXPECT_FALSE(r->cbNichtGemahnte->isVisible()) << "only for the dunning letter";

        // The dunning letter's medium node of code 100: the medium is the user's to choose.
        waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Versand"));
        ASSERT_TRUE(r->pnDrucker->isVisible());
        EXPECT_FALSE(r->nbTexte->isVisible());
        EXPECT_TRUE(r->cbNichtGemahnte->isVisible());
        EXPECT_TRUE(r->cbZahlschein->isVisible());
        EXPECT_TRUE(r->rbEMail->isEnabled());
        EXPECT_FALSE(r->cbBriefkopf->isTristate()) << "grey means 'as the list' only for an address";
        r->rbEMail->setFocus();
        // Space on the focused radio button chooses it as a user would, so the frame's own
        // handlers run and enable or show the dependent controls checked next.
        Taste(r->rbEMail, Qt::Key_Space);
        ASSERT_TRUE(r->rbEMail->isChecked());
        EXPECT_TRUE(r->cbSMTP->isEnabled());
        EXPECT_TRUE(r->cbAlle->isVisible());
        EXPECT_FALSE(r->edDateiname->isVisible()) << "only for a file";
        EXPECT_EQ(r->cbVorschlag->text(), QStringLiteral("Vorschlag wenn E-Mail Adresse"));
        // Without the client's SMTP server the box does not stay checked.
        ui.services.ExpectMessage(QStringLiteral("SMTP-Einstellungen unter"), mrOk);
        // The expected message is queued before the key is pressed, because the box raises it
        // while that key is still being handled.
        r->cbSMTP->setFocus();
        Taste(r->cbSMTP, Qt::Key_Space);
        EXPECT_FALSE(r->cbSMTP->isChecked());
        // "alle" and "keine" exclude each other.
        r->cbKeine->setFocus();
        // "keine" is checked first so that the following click on "alle" has something to undo.
        // After the window closes, "alle" is expected in the record as tsChecked in
        // fPDF_Verschluesseln.
        Taste(r->cbKeine, Qt::Key_Space);
        r->cbAlle->setFocus();
        Taste(r->cbAlle, Qt::Key_Space);
        EXPECT_FALSE(r->cbKeine->isChecked());
        // The state before the click is remembered so that the check after closing does not depend
        // on what a new setting starts with: a box that was checked must be stored as tsUnchecked,
        // one that was not as tsChecked.
        briefkopfVorher = r->cbBriefkopf->isChecked();
        r->cbBriefkopf->setFocus();
        Taste(r->cbBriefkopf, Qt::Key_Space);
        r->cbVorschlag->setFocus();
        Taste(r->cbVorschlag, Qt::Key_Space);
        Taste(f, Qt::Key_F12);
    });
    TAusgabe a;
    // ASSERT is needed here, since the following lines read the fields of the row that gespeichert
    // found.
    ASSERT_TRUE(gespeichert(111, post, a));
    EXPECT_EQ(a.LDruckmedium_Nr(), dmEMail);
    EXPECT_EQ(a.fPDF_Verschluesseln, int8_t(tsChecked));
    EXPECT_EQ(a.fBriefkopfDrucken, int8_t(briefkopfVorher ? tsUnchecked : tsChecked));
    EXPECT_TRUE(a.fVorschlag);
    EXPECT_FALSE(a.fSMTP);
    TAusgabe listeSelbst;
    EXPECT_TRUE(gespeichert(88, 0, listeSelbst)) << "the list-level settings are stored once the window loads";
}

// The same window is used in two roles. At the reserved medium only the rights matter and nothing
// is changed; at the ordinary one an emptied file name shows the default in the field while the
// record keeps an empty text.
TEST_F(AusgabeTree, AReservedMediumIsOpenOnlyToTheInternalAdministratorAndTheFileNameKeepsItsDefault)
{
    mahnungNachDatei(QStringLiteral("C:\\Briefe\\%KTONR%.pdf"));
    // Each row gives the rights of the user and whether the reserved medium's controls must then
    // be open. The user without rights comes first.
    struct Fall {
        bool admin;
        bool offen;
    } const faelle[] = {{false, false}, {true, true}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.admin);
        InternerAdmin = fall.admin;
        oeffnen([&](TfmAusgabeTree* f) {
            waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Intern"));
            EXPECT_EQ(f->frmAusgabeDetail->rbDatei->isEnabled(), fall.offen);
            // Nothing was changed, so Escape closes without a question and no message has to be
            // queued.
            Taste(f, Qt::Key_Escape);
        });
    }

    // A file medium: clearing the name brings the default back, which is stored empty.
    InternerAdmin = false;
    const QString standard = TMassMessenger::DefaultDateiname(dfPDF, true);
    oeffnen([&](TfmAusgabeTree* f) {
        waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Versand"));
        TfrmAusgabe* r = f->frmAusgabeDetail;
        ASSERT_TRUE(r->edDateiname->isVisible());
        EXPECT_EQ(r->edDateiname->text(), QStringLiteral("C:\\Briefe\\%KTONR%.pdf"));
        EXPECT_TRUE(r->rbText->isEnabled());
        r->edDateiname->setFocus();
        r->edDateiname->selectAll();
        // Delete empties the selected text and Tab then leaves the field; the default is looked
        // for only after both, when the input is complete.
        Taste(r->edDateiname, Qt::Key_Delete);
        Taste(r->edDateiname, Qt::Key_Tab);
        EXPECT_EQ(r->edDateiname->text(), standard);
        Taste(f, Qt::Key_F12);
    });
    TAusgabe a;
    ASSERT_TRUE(gespeichert(111, post, a));
    // The shown default is not written into the record. An empty stored name keeps meaning "the
    // default", whatever that is when it is next read.
    EXPECT_EQ(a.LDateiname(), QString());
}

// "..." beside the file name chooses its folder: the folders a run names itself (its list, its day)
// stay below the chosen one with the name, a cancelled dialog changes nothing.
TEST_F(AusgabeTree, TheFileNamesFolderIsChosenInAFolderDialog)
{
    // A setting without a name makes the field start with the default, whose folders the rest of
    // the test relies on.
    mahnungNachDatei(QString());
    InternerAdmin = false;
    const QString standard = TMassMessenger::DefaultDateiname(dfPDF, true);
    // The expected result is built from the default name, so its beginning is made sure of first.
    // With another beginning, the cut in the next step would take off the wrong characters.
    ASSERT_TRUE(standard.startsWith(QStringLiteral(".\\Export\\%ART%\\%DATUM%\\"))) << standard.toStdString();
    // Cutting the 9 characters of ".\Export\" leaves the part that the run fills in, with its
    // separators turned into slashes: "%ART%/%DATUM%/" and the file name. Behind the chosen
    // "/daten/Briefe/" this gives "/daten/Briefe/%ART%/%DATUM%/" and the name.
    const QString rest = standard.mid(QStringLiteral(".\\Export\\").size()).replace(u'\\', u'/');
    oeffnen([&](TfmAusgabeTree* f) {
        waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Versand"));
        TfrmAusgabe* r = f->frmAusgabeDetail;
        ASSERT_TRUE(r->nbDateiname->isVisible());
        ASSERT_EQ(r->edDateiname->text(), standard);
        // Clearing the log makes sure that the dialog title found below comes from this click and
        // not from an earlier dialog.
        ui.services.ClearLog();
        // The second argument false lets the dialog end as cancelled. The field must then still
        // hold the default, which is also the starting point for the second, confirmed choice.
        ui.services.ExpectFileDialog(QString(), false);
        r->nbDateiname->setFocus();
        Taste(r->nbDateiname, Qt::Key_Space);
        EXPECT_EQ(r->edDateiname->text(), standard) << "cancelled";
        EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FolderDialog: Ziel Verzeichnis"))) << ui.services.Log().join(u'|').toStdString();
        ui.services.ExpectFileDialog(QStringLiteral("/daten/Briefe/"));
        Taste(r->nbDateiname, Qt::Key_Space);
        EXPECT_EQ(r->edDateiname->text(), QStringLiteral("/daten/Briefe/") + rest);
        Taste(f, Qt::Key_F12);
    });
    // Nothing pending means that both queued folder dialogs were really opened; a button that did
    // nothing would leave one behind.
    EXPECT_EQ(ui.services.Pending(), 0);
    TAusgabe a;
    ASSERT_TRUE(gespeichert(111, post, a));
    EXPECT_EQ(a.LDateiname(), QStringLiteral("/daten/Briefe/") + rest);
}

// "..." beside the read-only form formula opens the formula editor: what is written there is the
// setting's formula once stored; a cancelled editor changes nothing.
TEST_F(AusgabeTree, TheFormFormulaIsWrittenInTheFormulaEditor)
{
    // The order of the cases matters. The first stores a formula, and the second needs it there to
    // show that a cancelled editor leaves it in place.
    struct Fall {
        const char* code;
        bool ok;
    } const faelle[] = {{"written and taken", true}, {"cancelled", false}};
    // Lives outside the loop to carry the formula from the first round into the second. It is
    // empty at the start, which is also what the first opening must show.
    QString gespeicherteFormel;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.code);
        oeffnen([&](TfmAusgabeTree* f) {
            waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Versand"));
            TfrmAusgabe* r = f->frmAusgabeDetail;
            EXPECT_TRUE(r->edFormularFormel->isReadOnly());
            EXPECT_EQ(r->edFormularFormel->text(), gespeicherteFormel);
            // The editor opens from within the driver of the settings window, so its own driver is
            // queued here, right before the button is pressed.
            ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* form) {
                auto* ed = static_cast<TfmExprEd*>(form);
                if (!fall.ok) {
                    ed->btAbbrechen->click();
                    return;
                }
                ed->meExpression->setFocus();
                // The old text is selected and deleted before typing, so that the new formula
                // replaces it and is not added to it.
                ed->meExpression->selectAll();
                Taste(ed->meExpression, Qt::Key_Delete);
                QTest::keyClicks(ed->meExpression, QStringLiteral("= 2 * 21"));
                ed->btOk->click();
            });
            r->nbFormularFormel->setFocus();
            Taste(r->nbFormularFormel, Qt::Key_Space);
            EXPECT_EQ(ui.services.Pending(), 0);
            if (fall.ok) {
                // Only the part "2 * 21" is looked for. The text is then kept exactly as the frame
                // shows it and compared with the record, so the test does not depend on how the
                // editor writes out the rest.
                EXPECT_TRUE(r->edFormularFormel->text().contains(QStringLiteral("2 * 21"))) << r->edFormularFormel->text().toStdString();
                gespeicherteFormel = r->edFormularFormel->text();
            } else {
                EXPECT_EQ(r->edFormularFormel->text(), gespeicherteFormel);
            }
            // The window is closed with F12 in the cancelled case too, so the unchanged formula
            // goes through storing as well.
            Taste(f, Qt::Key_F12);
        });
        TAusgabe a;
        ASSERT_TRUE(gespeichert(111, post, a));
        EXPECT_EQ(a.LFormular_Formel(), gespeicherteFormel);
        // The stored formula chooses the form as the mailing evaluates it.
        TFormularFormelHlp hlp;
        // The formula is evaluated in both rounds and must give 2 * 21 = 42 each time, as the
        // second round left the stored one alone.
        EXPECT_EQ(hlp.CalcFF(a.LFormular_Formel()), 42);
    }
}

// Covers the two ways a change is kept. Settings wait for OK, so closing with changes asks first;
// the general option on the second page is written by its click and takes no part in that
// question.
TEST_F(AusgabeTree, ClosingWithChangesAsksAndTheGeneralOptionIsWrittenAtOnce)
{
    // Cancel stays, No closes without storing.
    oeffnen([&](TfmAusgabeTree* f) {
        waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Versand"));
        TfrmAusgabe* r = f->frmAusgabeDetail;
        r->rbFax->setFocus();
        Taste(r->rbFax, Qt::Key_Space);
        // The question is answered with Cancel first, so the window and the change are still there
        // for the second Escape, which is answered with No and ends the driver.
        ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert!"), mrCancel);
        Taste(f, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        ui.services.ExpectMessage(QStringLiteral("Änderungen speichern?"), mrNo);
        Taste(f, Qt::Key_Escape);
    });
    TAusgabe a;
    // The record exists although the answer was No, because the window stores the list-level
    // settings when it loads. What has to be missing is the chosen fax: the medium must still be
    // dmDrucker.
    ASSERT_TRUE(gespeichert(111, post, a));
    EXPECT_EQ(a.LDruckmedium_Nr(), dmDrucker);

    // Unchanged, Escape closes without a question; the general option is stored on the click.
    oeffnen([&](TfmAusgabeTree* f) {
        // No message is queued in this driver, because the changed option must not count as an
        // unsaved setting when Escape closes the window.
        f->pcSeiten->setCurrentIndex(1);
        f->cbBriefkopfLinks->setFocus();
        Taste(f->cbBriefkopfLinks, Qt::Key_Space);
        Taste(f, Qt::Key_Escape);
    });
    // The option is read into a fresh record after the window was closed with Escape, so a true
    // value can only come from the database.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_TRUE(einst->LBriefkopfLinksDrucken());
}

// The window's pop-up menu, opened by the menu key where the user stands: "&OK" (F12) stores the
// changes and closes, "&Schließen" (Esc) closes after the question about the changes.
TEST_F(AusgabeTree, ThePopUpMenuStoresWithOkAndClosesWithSchliessen)
{
    // The pop-up is open once the menu key is handled; its letter chooses the entry.
    const auto imMenue = [](QWidget* bei, Qt::Key buchstabe, QStringList& eintraege) {
        // The event is sent to the given widget directly, as the menu key would send it, with the
        // widget's centre as its position. The caller chooses the widget and thereby the place
        // where the user stands.
        QContextMenuEvent menuTaste(QContextMenuEvent::Keyboard, bei->rect().center());
        QApplication::sendEvent(bei, &menuTaste);
        QApplication::processEvents();
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without an open menu the lambda ends here, before the null pointer is used. The entry
        // list then stays as it was, and the caller's comparison fails as well.
        ASSERT_NE(m, nullptr) << "no pop-up";
        eintraege.clear();
        // The entries are collected before the letter is pressed, since choosing one closes the
        // menu and the window with it. Text and shortcut are joined with a blank, as in "&OK F12".
        for (QAction* a : m->actions())
            eintraege << a->text() + u' ' + a->shortcut().toString();
        QTest::keyClick(m, buchstabe);
        QApplication::processEvents();
    };
    const QStringList erwartet = {QStringLiteral("&OK F12"), QStringLiteral("&Schließen Esc")};
    // Closing without storing comes first and must leave the printer in the record, then OK stores
    // the fax. In the opposite order the first case would store the fax and the second could no
    // longer find the printer.
    struct Fall {
        Qt::Key buchstabe;
        TDruckmedium gespeichert;
    } const faelle[] = {{Qt::Key_S, dmDrucker}, {Qt::Key_O, dmFax}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.buchstabe);
        oeffnen([&](TfmAusgabeTree* f) {
            waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Versand"));
            TfrmAusgabe* r = f->frmAusgabeDetail;
            r->rbFax->setFocus();
            Taste(r->rbFax, Qt::Key_Space);
            ASSERT_TRUE(r->rbFax->isChecked());
            // Only "&Schließen" asks about the changes. For "&OK" no message is queued, and the
            // check of what is pending afterwards shows that the expected question was asked.
            if (fall.buchstabe == Qt::Key_S)
                ui.services.ExpectMessage(QStringLiteral("Datensätze wurden geändert!"), mrNo);
            QStringList eintraege;
            f->tvAusgabe->setFocus();
            imMenue(f->tvAusgabe, fall.buchstabe, eintraege);
            EXPECT_EQ(eintraege, erwartet);
            EXPECT_EQ(ui.services.Pending(), 0);
        });
        TAusgabe a;
        ASSERT_TRUE(gespeichert(111, post, a));
        EXPECT_EQ(a.LDruckmedium_Nr(), fall.gespeichert);
    }
}

// A double click on a recipient opens its address in the address form; with more than one
// recipient selected the click only says so.
TEST_F(AusgabeTree, ADoubleClickOpensTheRecipientsAddress)
{
    // The two customers differ in name, so that the address form can show which row was opened;
    // the second row is the one used.
    kunde("101", "Huber KG", "info@huber.at");
    kunde("102", "Berger AG", "");
    oeffnen([&](TfmAusgabeTree* f) {
        waehlen(f, QStringLiteral("Mahnung"));
        f->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        ASSERT_EQ(sichtbar(f), (QStringList {QStringLiteral("Huber KG"), QStringLiteral("Berger AG")}));
        QTreeWidgetItem* zeile = sichtbareZeile(f, 1);
        f->lvEmpfaenger->selectAll();
        ASSERT_EQ(f->lvEmpfaenger->selectedItems().size(), 2);
        ui.services.ExpectMessage(QStringLiteral("Es muss genau ein Datensatz markiert sein!"), mrOk);
        // The signal is emitted by hand here, because a real mouse click would first reduce the
        // selection to the clicked row and the case of several selected rows could not arise.
        emit f->lvEmpfaenger->itemDoubleClicked(zeile, 1);
        EXPECT_EQ(ui.services.Pending(), 0);

        QString gezeigt;
        // Queued only now, after the refused attempt, so that an address form opened too early
        // would not find its driver. The name is copied out while the form is open and compared
        // after it has closed.
        ui.services.ExpectModal("fmAdresseD", [&](TFormBase* fb) {
            auto* d = static_cast<TfmAdresseD*>(fb);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            gezeigt = d->edFirmenname1->text();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // A double click comes as a click followed by the double-click event.
        const QPoint mitte = f->lvEmpfaenger->visualItemRect(zeile).center();
        // The first click leaves only this row selected, which the double click needs to be
        // accepted. The coordinates belong to the list's viewport, so the events go there and not
        // to the list widget.
        QTest::mouseClick(f->lvEmpfaenger->viewport(), Qt::LeftButton, {}, mitte);
        QTest::mouseDClick(f->lvEmpfaenger->viewport(), Qt::LeftButton, {}, mitte);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(gezeigt, QStringLiteral("Berger AG"));
        EXPECT_EQ(zeile->text(1), QStringLiteral("Berger AG"));
        Taste(f, Qt::Key_Escape);
    });
}

// The recipients' "Ansprechpartner" box is as the last OK left it; Escape keeps the stored state.
TEST_F(AusgabeTree, TheContactPersonFilterIsKeptForTheNextOpening)
{
    // The contact person gives the filter a row to show or hide. The two helpers below separate
    // setting the box from reading it, so that each state is checked in a new window.
    kunde("101", "Huber KG", "info@huber.at", "Maier");
    const auto angezeigt = [&](bool ansprechpartner, Qt::Key ende) {
        oeffnen([&](TfmAusgabeTree* f) {
            f->pcSeiten->setCurrentIndex(1);
            QApplication::processEvents();
            // Space toggles the box, so it is pressed only when the state differs from the wanted
            // one. This way the helper works from whichever state the window opened with.
            if (f->cbAnsprechpartner->isChecked() != ansprechpartner) {
                f->cbAnsprechpartner->setFocus();
                Taste(f->cbAnsprechpartner, Qt::Key_Space);
            }
            EXPECT_EQ(f->cbAnsprechpartner->isChecked(), ansprechpartner);
            Taste(f, ende);
        });
    };
    const auto beimOeffnen = [&] {
        bool an = false;
        // The window is closed with Escape, so that looking at the state cannot store it again.
        oeffnen([&](TfmAusgabeTree* f) {
            an = f->cbAnsprechpartner->isChecked();
            Taste(f, Qt::Key_Escape);
        });
        return an;
    };
    // The box starts off. Switched on and closed with F12 it opens checked; switched off and
    // closed with Escape it still opens checked; switched off and closed with F12 it opens
    // unchecked.
    EXPECT_FALSE(beimOeffnen());
    angezeigt(true, Qt::Key_F12);
    EXPECT_TRUE(beimOeffnen());
    // Changed and closed without saving: the stored state stays.
    angezeigt(false, Qt::Key_Escape);
    EXPECT_TRUE(beimOeffnen());
    angezeigt(false, Qt::Key_F12);
    EXPECT_FALSE(beimOeffnen());
}

// "Druckmedium" shows the effective medium of each recipient as an icon with its name as the
// tip, none where a hint stands; the vendors' window has no payment-slip and archive columns.
TEST_F(AusgabeTree, TheMediumColumnShowsEachRecipientsMediumAndVendorsLackTheCustomersOptions)
{
    // The address's letters go by "Versand", whose list-level setting sends e-mails.
    MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
        r.fListen_ID = 111;
        r.fAusgabemedium_ID = post;
        r.fAusgabemedium_Code = 100;
        r.SDruckmedium_Nr(dmEMail);
    });
    // This address gets a setting of its own that names the medium but no kind of output. The
    // "E-Mail" expected in its row therefore has to come from the list-level setting of the same
    // medium.
    const int32_t huber = kunde("1", "Huber KG", "info@huber.at", "Maier");
    MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
        r.fListen_ID = 111;
        r.fAdresse_ID = huber;
        r.fAusgabemedium_ID = post;
        r.fAusgabemedium_Code = 100;
    });
    oeffnen([&](TfmAusgabeTree* f) {
        f->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        f->cbAnsprechpartner->setFocus();
        Taste(f->cbAnsprechpartner, Qt::Key_Space);
        EXPECT_EQ(f->lvEmpfaenger->headerItem()->text(4), QStringLiteral("Druckmedium"));
        EXPECT_EQ(sichtbar(f), (QStringList {QStringLiteral("Huber KG"), QStringLiteral("Huber KG - Maier")}));
        QTreeWidgetItem* adresse = sichtbareZeile(f, 0);
        QTreeWidgetItem* ansprechpartner = sichtbareZeile(f, 1);
        ASSERT_TRUE(adresse && ansprechpartner);
        EXPECT_EQ(adresse->toolTip(4), QStringLiteral("E-Mail"));
        // The contact person has no active setting, so column 5 holds a hint beginning with "kein
        // " instead of a medium. Icon and tip must then be empty, as there is no medium they could
        // describe.
        EXPECT_TRUE(ansprechpartner->text(5).startsWith(QStringLiteral("kein "))) << ansprechpartner->text(5).toStdString();
        EXPECT_TRUE(ansprechpartner->toolTip(4).isEmpty()) << "a hint, no medium";
        EXPECT_TRUE(ansprechpartner->icon(4).isNull());
        for (int spalte : {10, 11})
            EXPECT_FALSE(f->lvEmpfaenger->isColumnHidden(spalte)) << spalte;
        Taste(f, Qt::Key_Escape);
    });
    // The menu command opens only the customers' window, so this one is queued by hand and opened
    // by the direct call below, whose argument false stands for the vendors.
    ui.services.ExpectModal(QStringLiteral("fmAusgabeTree"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmAusgabeTree*>(form);
        ASSERT_NE(f, nullptr);
        // Hidden columns keep their titles. Checking these first makes sure that columns 10 and 11
        // are the two meant before their hiding is tested.
        EXPECT_EQ(f->lvEmpfaenger->headerItem()->text(10), QStringLiteral("Zahlschein"));
        EXPECT_EQ(f->lvEmpfaenger->headerItem()->text(11), QStringLiteral("Archivbeleg"));
        for (int spalte : {10, 11})
            EXPECT_TRUE(f->lvEmpfaenger->isColumnHidden(spalte)) << spalte;
        EXPECT_FALSE(f->lvEmpfaenger->isColumnHidden(9)) << "nicht gemahnte OP";
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        Taste(f, Qt::Key_Escape);
    });
    MassenversandEinstellungen(false);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The recipients' column widths are kept per side: the customers' window opens as it was closed,
// the vendors' keeps its own.
TEST_F(AusgabeTree, TheRecipientsColumnWidthsAreKeptPerSide)
{
    // The window settings as the login reads them, freed as the logout does.
    struct Profile {
        // The object is created before the first window and destroyed at the end of the test,
        // after the last look at the stored states. Its destructor also runs when an ASSERT leaves
        // the test early, so no profile stays loaded for the next one.
        Profile() { LoadFormProfiles(); }
        ~Profile() { FreeFormProfiles(); }
    } profil;
    oeffnen([&](TfmAusgabeTree* f) {
        EXPECT_EQ(f->lvEmpfaenger->columnWidth(2), 100);
        // Only the width is changed, and the window is left with Escape. Widths belong to the
        // window and not to the settings, so they are kept without OK and without a question.
        f->lvEmpfaenger->header()->resizeSection(2, 150);
        Taste(f, Qt::Key_Escape);
    });
    oeffnen([&](TfmAusgabeTree* f) {
        EXPECT_EQ(f->lvEmpfaenger->columnWidth(2), 150);
        Taste(f, Qt::Key_Escape);
    });
    ui.services.ExpectModal(QStringLiteral("fmAusgabeTree"), [&](TFormBase* form) {
        auto* f = qobject_cast<TfmAusgabeTree*>(form);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Massenversand-Einstellungen Lieferanten"));
        // The customers' window was closed with 150. Finding 100 here shows that the vendors'
        // window did not take over that width.
        EXPECT_EQ(f->lvEmpfaenger->columnWidth(2), 100);
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        Taste(f, Qt::Key_Escape);
    });
    MassenversandEinstellungen(false);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The states are kept under the form's name with a suffix for the side, "~KU" for customers
    // and "~LI" for vendors. With one common name the two windows would overwrite each other.
    EXPECT_NE(PersistentFormStates->Find(QStringLiteral("fmAusgabeTree~KU")), nullptr);
    EXPECT_NE(PersistentFormStates->Find(QStringLiteral("fmAusgabeTree~LI")), nullptr);
}

// Works through the recipients' page in one opening, so each step starts from the filters the
// previous one left. The row counts asserted between the steps make sure of that starting point:
// three addresses, one contact person and one deleted customer are in play.
TEST_F(AusgabeTree, RecipientsAreFilteredAndASelectionTakesAMediumTogether)
{
    const int32_t huber = kunde("101", "Huber KG", "info@huber.at", "Maier");
    const int32_t berger = kunde("102", "Berger AG", "");
    kunde("103", "Zach OG", "");
    // The deleted customer appears only when its filter lets it through, so it must be missing
    // from the first lists and counts.
    kunde("104", "Alt GmbH", "", nullptr, true);
    oeffnen([&](TfmAusgabeTree* f) {
        waehlen(f, QStringLiteral("Mahnung"));
        f->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(f->cbListe->currentText(), QStringLiteral("Mahnung")) << "the list follows the setting shown";
        // Addresses only at first; the contact person is hidden.
        EXPECT_EQ(sichtbar(f), (QStringList{QStringLiteral("Huber KG"), QStringLiteral("Berger AG"), QStringLiteral("Zach OG")}));
        EXPECT_EQ(f->lbAdressenAngezeigt->text(), QStringLiteral("3"));
        EXPECT_EQ(f->lbAnsprechpartnerAngezeigt->text(), QStringLiteral("0"));
        EXPECT_EQ(f->lbAusgewaehlt->text(), QStringLiteral("1")) << "the first node is selected";
        EXPECT_EQ(f->lvEmpfaenger->topLevelItem(0)->text(2), QStringLiteral("info@huber.at"));
        EXPECT_EQ(f->lvEmpfaenger->topLevelItem(0)->text(6), QStringLiteral("Default"));

        // A header click sorts by the column, a second descending, a third back to the numbers.
        const QPoint mitte = f->lvEmpfaenger->header()->rect().center();
        // The click goes 5 pixels into the column and halfway down the header, far enough from the
        // section's left edge not to start resizing a column.
        auto kopfKlick = [&](int spalte) {
            QTest::mouseClick(f->lvEmpfaenger->header()->viewport(), Qt::LeftButton, {},
                              QPoint(f->lvEmpfaenger->header()->sectionViewportPosition(spalte) + 5, mitte.y()));
        };
        kopfKlick(1);
        EXPECT_EQ(sichtbar(f), (QStringList{QStringLiteral("Berger AG"), QStringLiteral("Huber KG"), QStringLiteral("Zach OG")}));
        kopfKlick(1);
        EXPECT_EQ(sichtbar(f), (QStringList{QStringLiteral("Zach OG"), QStringLiteral("Huber KG"), QStringLiteral("Berger AG")}));
        kopfKlick(1);
        EXPECT_EQ(sichtbar(f), (QStringList{QStringLiteral("Huber KG"), QStringLiteral("Berger AG"), QStringLiteral("Zach OG")}));

        // Unchecking "Adresse" while "Ansprechpartner" is off checks "Ansprechpartner".
        f->cbAdresse->setFocus();
        Taste(f->cbAdresse, Qt::Key_Space);
        EXPECT_TRUE(f->cbAnsprechpartner->isChecked());
        EXPECT_EQ(sichtbar(f), QStringList{QStringLiteral("Huber KG - Maier")});
        // Switching "Adresse" on again leaves both boxes checked. From here on four rows are shown
        // without a text filter: the three addresses and the contact person.
        f->cbAdresse->setFocus();
        Taste(f->cbAdresse, Qt::Key_Space);

        // The text filter runs once, half a second after the last key.
        f->edTextteil->setFocus();
        // Each letter becomes its key by its distance from A, so b gives Key_A + 1. With 100 ms
        // after each of the four keys the time since the last one stays below half a second, and
        // the count must still be the old one.
        for (QChar c : QStringLiteral("berg")) {
            Taste(f->edTextteil, Qt::Key_A + (c.toUpper().unicode() - u'A'), Qt::NoModifier);
            ui.services.Advance(100);
        }
        EXPECT_EQ(f->lbAdressenAngezeigt->text(), QStringLiteral("3")) << "not yet filtered while typing";
        // 600 ms pass the half second of the delay on the services' clock, and the wait after it
        // lets the event loop run for real so that the filter can take effect.
        ui.services.Advance(600);
        QTest::qWait(450);
        EXPECT_EQ(sichtbar(f), QStringList{QStringLiteral("Berger AG")});
        f->edTextteil->selectAll();
        Taste(f->edTextteil, Qt::Key_Delete);
        ui.services.Advance(600);
        QTest::qWait(450);
        ASSERT_EQ(sichtbar(f).size(), 4);

        // Deleted customers: unchecked hides them, checked shows only them, grey shows all.
        f->cbGeloescht->setFocus();
        // The box steps from unchecked to grey to checked and back. The counts follow: 5 rows with
        // the deleted customer among the others, then that one alone, then the 4 rows from before.
        Taste(f->cbGeloescht, Qt::Key_Space);
        EXPECT_EQ(sichtbar(f).size(), 5);
        Taste(f->cbGeloescht, Qt::Key_Space);
        EXPECT_EQ(sichtbar(f), QStringList{QStringLiteral("Alt GmbH")});
        Taste(f->cbGeloescht, Qt::Key_Space);
        ASSERT_EQ(sichtbar(f).size(), 4);
        // "E-Mail:" "nur mit" keeps the recipients with a valid address, "nur ohne" the others.
        f->cbEMailFilter->setFocus();
        Taste(f->cbEMailFilter, Qt::Key_Space);
        // The colon belongs to the active filter, where the caption continues in the choice beside
        // it. Switched off again below, the box reads "E-Mail" without it.
        EXPECT_EQ(f->cbEMailFilter->text(), QStringLiteral("E-Mail:"));
        EXPECT_EQ(sichtbar(f), QStringList{QStringLiteral("Huber KG")});
        f->cbEMailWahl->setFocus();
        Taste(f->cbEMailWahl, Qt::Key_Down);
        EXPECT_EQ(f->cbEMailWahl->currentIndex(), 1);
        // The contact person (shown since "Ansprechpartner" was checked above) has no address.
        EXPECT_EQ(sichtbar(f), (QStringList{QStringLiteral("Huber KG - Maier"), QStringLiteral("Berger AG"), QStringLiteral("Zach OG")}));
        f->cbEMailFilter->setFocus();
        Taste(f->cbEMailFilter, Qt::Key_Space);
        EXPECT_EQ(f->cbEMailFilter->text(), QStringLiteral("E-Mail"));
        ASSERT_EQ(sichtbar(f).size(), 4);

        // Two addresses selected by keys take the medium together.
        f->cbAnsprechpartner->setFocus();
        // The contact person is hidden again so that Shift+Down from the first row takes in the
        // second address. Otherwise the selection would be the first address and its contact
        // person.
        Taste(f->cbAnsprechpartner, Qt::Key_Space);
        ASSERT_EQ(sichtbar(f).size(), 3);
        f->lvEmpfaenger->setFocus();
        Taste(f->lvEmpfaenger, Qt::Key_Home);
        Taste(f->lvEmpfaenger, Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(f->lbAusgewaehlt->text(), QStringLiteral("2"));
        f->cbAusgabemedium->setFocus();
        // The entries carry the record id of their medium as data, so the position is found by id
        // and does not depend on the order or the text of the entries.
        const int versand = f->cbAusgabemedium->findData(post);
        ASSERT_GE(versand, 0);
        // The keys step through the media, each step applied to the selection.
        Taste(f->cbAusgabemedium, Qt::Key_Home);
        // On the way down other media may be set for the selection, and the last step replaces
        // them. The assertions look only at the final state, in which both rows must show
        // "Versand".
        for (int i = 0; i < versand; ++i)
            Taste(f->cbAusgabemedium, Qt::Key_Down);
        ASSERT_EQ(f->cbAusgabemedium->currentIndex(), versand);
        for (int i : {0, 1}) {
            QTreeWidgetItem* z = sichtbareZeile(f, i);
            ASSERT_NE(z, nullptr);
            EXPECT_EQ(z->text(5), QStringLiteral("Versand")) << i;
        }
        // The medium filter by code keeps those whose effective setting has it.
        f->cbMediumFilter->setFocus();
        Taste(f->cbMediumFilter, Qt::Key_Home);
        // The second half of the condition stops at the last entry when no code 100 exists, so the
        // loop ends in that case too and the next check fails instead.
        while (f->cbMediumFilter->currentText() != QStringLiteral("100") && f->cbMediumFilter->currentIndex() + 1 < f->cbMediumFilter->count())
            Taste(f->cbMediumFilter, Qt::Key_Down);
        EXPECT_EQ(sichtbar(f), (QStringList{QStringLiteral("Huber KG"), QStringLiteral("Berger AG")}));
        Taste(f, Qt::Key_F12);
    });
    // Both recipients keep their own setting for the dunning letter.
    for (int32_t adresse : {huber, berger}) {
        // Each recipient is looked for with a new record and a scan from the beginning, so the
        // order in which the two settings were stored does not matter.
        TAusgabe a;
        bool gefunden = false;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fAdresse_ID == adresse && a.fListen_ID == 111 && a.fAusgabemedium_ID == post)
                gefunden = true;
        EXPECT_TRUE(gefunden) << adresse;
    }
}

// Shows the way from the list to one recipient's own setting: the button is open for exactly one
// selected row, its dialog edits a copy of the choices with grey for "as the list", and F12 in
// both windows brings the change into the database.
TEST_F(AusgabeTree, DetailsGiveOneRecipientItsOwnSettingFromTheListsDefaultMedium)
{
    const int32_t huber = kunde("101", "Huber KG", "");
    kunde("102", "Berger AG", "");
    oeffnen([&](TfmAusgabeTree* f) {
        f->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        f->lvEmpfaenger->setFocus();
        Taste(f->lvEmpfaenger, Qt::Key_Home);
        // Extending the selection to a second row must close the button; Home then reduces it to
        // the first row again, which is Huber by number.
        Taste(f->lvEmpfaenger, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_FALSE(f->nbDetails->isEnabled()) << "one recipient at a time";
        Taste(f->lvEmpfaenger, Qt::Key_Home);
        ASSERT_TRUE(f->nbDetails->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmAusgabeD"), [&](TFormBase* form) {
            auto* d = qobject_cast<TfmAusgabeD*>(form);
            ASSERT_NE(d, nullptr);
            QApplication::setActiveWindow(d);
            TfrmAusgabe* r = d->frmAusgabe;
            // An address's own setting: grey means "as the list", the medium is the list's.
            EXPECT_TRUE(r->cbBriefkopf->isTristate());
            EXPECT_FALSE(r->rbDrucker->isEnabled());
            r->cbBrieffuss->setFocus();
            // The box has three states, so Space is repeated until it is checked. This also works
            // if the setting starts in a state other than grey.
            while (r->cbBrieffuss->checkState() != Qt::Checked)
                Taste(r->cbBrieffuss, Qt::Key_Space);
            Taste(d, Qt::Key_F12);
        });
        f->nbDetails->setFocus();
        Taste(f->nbDetails, Qt::Key_Space);
        // The dialog has closed, but the settings window has not stored yet. The row must already
        // show the changed letter foot as "[X]".
        EXPECT_EQ(f->lvEmpfaenger->topLevelItem(0)->text(8), QStringLiteral("[X]"));
        Taste(f, Qt::Key_F12);
    });
    TAusgabe a;
    bool gefunden = false;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.fAdresse_ID == huber && a.fListen_ID == 111) {
            gefunden = true;
            // Leaving the loop at once keeps the record on the row found, whose field is read
            // after the loop. Another Next would move it on.
            break;
        }
    ASSERT_TRUE(gefunden);
    EXPECT_EQ(a.fBrieffussDrucken, int8_t(tsChecked));
}

// The frame's look-ups: an address's own setting takes its medium and its form by code (F4 lists
// them, a code that names none is refused and the value kept), the list-level setting keeps its
// medium; the printer is chosen among the installed ones.
TEST_F(AusgabeTree, AnAddressesOwnSettingTakesItsMediumAndFormByCodeAndThePrinterIsChosenFromTheInstalledOnes)
{
    // Two fixed names replace the installed printers, so the result does not depend on the
    // machine. The guard sets the list back when the test ends, also after a failed ASSERT.
    Printerinfo::SetDruckerliste([] { return QStringList {QStringLiteral("Empfang"), QStringLiteral("Keller")}; });
    const auto ohneDrucker = qScopeGuard([] { Printerinfo::SetDruckerliste(nullptr); });
    const int32_t huber = kunde("101", "Huber KG", "");
    // The category is taken from the list itself, so that the form fits list 111. The test types
    // and reads the code 5, while the setting refers to the record id returned here.
    const int32_t form = MandantTestDb::Insert<TFormular>([](TFormular& f) {
                             f.fListen_ID = 111;
                             f.fCode = 5;
                             f.SHerkunft_Nr(fhSpezifisch);
                             TFormularKategorie k;
                             EXPECT_TRUE(ListenKategorie(111, k));
                             f.SKategorie_Nr(k);
                             f.SVariante(QStringLiteral("Mahnung Fünf"));
                         })->fID;
    oeffnen([&](TfmAusgabeTree* f) {
        // The list's setting of a medium: that medium is the setting's own.
        waehlen(f, QStringLiteral("Mahnung"), QStringLiteral("Versand"));
        TfrmAusgabe* r = f->frmAusgabeDetail;
        EXPECT_EQ(r->edAusgabemedium->text(), QStringLiteral("100"));
        EXPECT_EQ(r->lbAusgabemedium->text(), QStringLiteral("Versand"));
        EXPECT_TRUE(r->edAusgabemedium->isReadOnly());
        // The last entry is chosen with End, so "Keller" can only come from the selection made in
        // the list and not from a first entry taken by default.
        ui.services.ExpectModal(QStringLiteral("fmDruckerB"), [&](TFormBase* w) {
            auto* b = static_cast<TfmDruckerB*>(w);
            Taste(b->lvData, Qt::Key_End);
            Taste(b->lvData, Qt::Key_Return);
        });
        Taste(r->edDrucker, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << "the printers were listed";
        EXPECT_EQ(r->edDrucker->text(), QStringLiteral("Keller"));

        f->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        Taste(f->lvEmpfaenger, Qt::Key_Home);
        ASSERT_TRUE(f->nbDetails->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmAusgabeD"), [&](TFormBase* w) {
            auto* d = qobject_cast<TfmAusgabeD*>(w);
            ASSERT_NE(d, nullptr);
            QApplication::setActiveWindow(d);
            TfrmAusgabe* a = d->frmAusgabe;
            EXPECT_FALSE(a->edAusgabemedium->isReadOnly());
            // A code without a medium brings a message and must not take effect. The next input
            // starts from the unchanged field.
            ui.services.ExpectMessage(QStringLiteral("Ein Ausgabemedium mit dem Code 999 gibt es nicht."), mrOk);
            FeldTippe(a->edAusgabemedium, QStringLiteral("999"));
            EXPECT_EQ(ui.services.Pending(), 0);
            // F4 opens the media at the typed code; the next one is taken.
            FeldTippe(a->edAusgabemedium, QStringLiteral("50"));
            EXPECT_EQ(a->lbAusgabemedium->text(), QStringLiteral("Intern"));
            ui.services.ExpectModal(QStringLiteral("fmAusgabemediumB"), [&](TFormBase* w) {
                auto* b = static_cast<TfmAusgabemediumB*>(w);
                // The list opens at the typed code 50, so one step down reaches 100. Had it opened
                // elsewhere, the code taken over below would be a different one.
                Taste(b->lvData, Qt::Key_Down);
                Taste(b->lvData, Qt::Key_Return);
            });
            Taste(a->edAusgabemedium, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0) << "the media were listed";
            EXPECT_EQ(a->edAusgabemedium->text(), QStringLiteral("100"));
            EXPECT_EQ(a->lbAusgabemedium->text(), QStringLiteral("Versand"));
            // isVisibleTo asks whether the panel would show within its frame, without depending on
            // the dialog around it.
            EXPECT_TRUE(a->pnDrucker->isVisibleTo(a));
            ui.services.ExpectMessage(QStringLiteral("Ein Formular mit dem Code 7 gibt es für diese Liste nicht."), mrOk);
            FeldTippe(a->edFormular, QStringLiteral("7"));
            EXPECT_EQ(ui.services.Pending(), 0);
            // The refused code 7 must not leave a form's name beside the field, which would
            // suggest that a form was chosen.
            EXPECT_TRUE(a->lbFormular->text().isEmpty());
            ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* w) {
                auto* b = static_cast<TfmFormularB*>(w);
                // The list of forms has to be limited to the dunning letter's list, so only forms
                // made for list 111 can be chosen.
                EXPECT_EQ(b->ListenId(), 111);
                Taste(b->lvData, Qt::Key_Home);
                Taste(b->lvData, Qt::Key_Return);
            });
            Taste(a->edFormular, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0) << "the forms were listed";
            EXPECT_EQ(a->edFormular->text(), QStringLiteral("5"));
            EXPECT_EQ(a->lbFormular->text(), QStringLiteral("spz. Mahnung Fünf"));
            Taste(d, Qt::Key_F12);
        });
        Taste(f->nbDetails, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        Taste(f, Qt::Key_F12);
    });
    TAusgabe a;
    ASSERT_TRUE(gespeichert(111, post, a));
    // The printer was chosen in the list-level setting, before the address's own one was opened.
    // Both changes are stored by the same F12.
    EXPECT_EQ(a.LFormulardrucker().trimmed(), QStringLiteral("Keller"));
    bool gefunden = false;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0 && !gefunden; a.GetPB()->Next())
        gefunden = a.fAdresse_ID == huber && a.fListen_ID == 111;
    ASSERT_TRUE(gefunden);
    EXPECT_EQ(a.fAusgabemedium_ID, post);
    EXPECT_EQ(a.fFormular_ID, form);
}

// A click on a column's header sorts the recipients by what the column stands for, as the manager
// orders them: the forms by the form itself (its record), not by the text shown, a recipient
// without own form (its list's default) first; again descending, a third click back to the numbers.
TEST_F(AusgabeTree, AHeaderClickSortsTheRecipientsByWhatTheColumnStandsFor)
{
    TFormularKategorie k;
    ASSERT_TRUE(ListenKategorie(111, k));
    const auto formular = [k](int32_t code) {
        return MandantTestDb::Insert<TFormular>([&](TFormular& f) {
                   f.fListen_ID = 111;
                   f.fCode = code;
                   f.SHerkunft_Nr(fhSpezifisch);
                   f.SKategorie_Nr(k);
                   f.SVariante(QStringLiteral("Mahnung %1").arg(code));
               })->fID;
    };
    // The form of code 2 is made first.
    const int32_t zwei = formular(2), eins = formular(1);
    const int32_t huber = kunde("101", "Huber KG", ""), berger = kunde("102", "Berger AG", "");
    kunde("103", "Corn OG", "");
    for (auto [adresse, form] : {std::pair {huber, zwei}, {berger, eins}})
        MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = 111;
            r.fAdresse_ID = adresse;
            r.fAusgabemedium_ID = post;
            r.fAusgabemedium_Code = 100;
            r.fFormular_ID = form;
        });
    oeffnen([&](TfmAusgabeTree* f) {
        f->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        QHeaderView* kopf = f->lvEmpfaenger->header();
        const auto klick = [&](int spalte) {
            QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(spalte) + 5, kopf->height() / 2));
            QStringList r;
            // Each row is given as name and form, so one comparison covers both the order and the
            // form that belongs to each recipient.
            for (int i = 0; i < f->lvEmpfaenger->topLevelItemCount(); ++i)
                r << f->lvEmpfaenger->topLevelItem(i)->text(1) + u'/' + f->lvEmpfaenger->topLevelItem(i)->text(6);
            return r.join(u' ');
        };
        EXPECT_EQ(klick(6), "Corn OG/Default Huber KG/2 Mahnung 2 Berger AG/1 Mahnung 1");
        EXPECT_EQ(klick(6), "Berger AG/1 Mahnung 1 Huber KG/2 Mahnung 2 Corn OG/Default");
        // The numbers are 101, 102 and 103, so the third click must bring back Huber, Berger,
        // Corn.
        EXPECT_EQ(klick(6), "Huber KG/2 Mahnung 2 Berger AG/1 Mahnung 1 Corn OG/Default") << "by number";
        Taste(f, Qt::Key_Escape);
    });
}

// Three rows are edited together and one alone: the form is set for both addresses and the contact
// person at once, and then the contact person is made active. Rows show the setting in effect,
// whereas the final count looks at what is stored, which is why the two can differ.
TEST_F(AusgabeTree, ASelectionWithTwoFormsShowsDiverseAndTheContactPersonCanTakeTheLetters)
{
    auto formular = [](int32_t code) {
        TFormular f;
        f.Init();
        f.fListen_ID = 111;
        f.fCode = code;
        f.SHerkunft_Nr(fhSpezifisch);
        f.SVariante(QStringLiteral("Mahnung %1").arg(code));
        // The id is read only after the insert, as the settings below have to refer to the stored
        // record.
        f.GetPB()->Insert();
        return f.fID;
    };
    const int32_t f1 = formular(1), f2 = formular(2);
    const int32_t huber = kunde("101", "Huber KG", "", "Maier");
    const int32_t berger = kunde("102", "Berger AG", "");
    for (auto [adresse, form] : {std::pair{huber, f1}, {berger, f2}})
        MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = 111;
            r.fAdresse_ID = adresse;
            r.fAusgabemedium_ID = post;
            r.fAusgabemedium_Code = 100;
            r.fFormular_ID = form;
            // The letterhead is set to grey explicitly, so that its column counts as taken from
            // the list and stays unpainted, although the address has a setting of its own.
            r.fBriefkopfDrucken = int8_t(tsGrayed);
        });
    oeffnen([&](TfmAusgabeTree* f) {
        f->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        f->cbAnsprechpartner->setFocus();
        Taste(f->cbAnsprechpartner, Qt::Key_Space);
        // Rows in number order: Huber, its contact person, Berger.
        f->lvEmpfaenger->setFocus();
        Taste(f->lvEmpfaenger, Qt::Key_Home);
        EXPECT_FALSE(f->cbAnsprechpartnerAktiv->isEnabled()) << "no contact person selected";
        EXPECT_EQ(f->cbFormular->currentText(), QStringLiteral("1 Mahnung 1"));
        // Shift+End extends the selection from the first row over all three. Their forms differ,
        // and the box then says "Diverse" instead of naming one.
        Taste(f->lvEmpfaenger, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(f->cbFormular->currentText(), QStringLiteral("Diverse"));
        // Choosing a form sets it for every selected recipient.
        f->cbFormular->setFocus();
        // The box is walked with keys until the wanted form is shown, or to its last entry if that
        // form is missing. The form reached last is the one that all selected rows keep.
        Taste(f->cbFormular, Qt::Key_Home);
        while (f->cbFormular->currentText() != QStringLiteral("2 Mahnung 2") && f->cbFormular->currentIndex() + 1 < f->cbFormular->count())
            Taste(f->cbFormular, Qt::Key_Down);
        for (int i : {0, 2})
            EXPECT_EQ(f->lvEmpfaenger->topLevelItem(i)->text(6), QStringLiteral("2 Mahnung 2")) << i;
        EXPECT_EQ(f->lvEmpfaenger->topLevelItem(1)->text(6), QStringLiteral("Default")) << "an inactive contact's own setting does not apply";
        // The contact person alone takes the letters instead of its address.
        f->lvEmpfaenger->setFocus();
        Taste(f->lvEmpfaenger, Qt::Key_Home);
        // Home and Down without Shift leave only the contact person's row selected, which the box
        // for the active contact person needs.
        Taste(f->lvEmpfaenger, Qt::Key_Down);
        ASSERT_TRUE(f->cbAnsprechpartnerAktiv->isEnabled());
        EXPECT_FALSE(f->cbAnsprechpartnerAktiv->isChecked());
        f->cbAnsprechpartnerAktiv->setFocus();
        Taste(f->cbAnsprechpartnerAktiv, Qt::Key_Space);
        EXPECT_TRUE(f->cbAnsprechpartnerAktiv->isChecked());
        // The form was already chosen for this contact person while it was selected with the
        // others. Activating it only makes that setting count, without choosing the form again.
        EXPECT_EQ(f->lvEmpfaenger->topLevelItem(1)->text(6), QStringLiteral("2 Mahnung 2")) << "now it applies";
        // Own values are painted green, a hint grey, the rest plain.
        const QColor gruen(0xC8, 0xF0, 0xC8);
        QTreeWidgetItem* adresse = f->lvEmpfaenger->topLevelItem(0);
        EXPECT_EQ(adresse->background(6).color(), gruen) << "its own form";
        EXPECT_EQ(adresse->background(0).color(), gruen) << "its own medium";
        // A column without a value of its own is recognised by having no brush at all, so the
        // style is compared here and not a colour.
        EXPECT_EQ(adresse->background(7).style(), Qt::NoBrush) << "letterhead grey: as the list's";
        Taste(f, Qt::Key_F12);
    });
    int formZwei = 0;
    bool ansprechpartnerAktiv = false;
    TAusgabe a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        // The settings of other lists and the list-level ones, whose address id is 0, are left
        // out, so that only recipients' own settings are counted.
        if (a.fListen_ID != 111 || a.fAdresse_ID == 0)
            continue;
        if (a.fFormular_ID == f2)
            ++formZwei;
        if (a.fAnsprechpartner_ID != 0 && a.fAnsprechpartnerAktiv)
            ansprechpartnerAktiv = true;
    }
    // The three are the settings of Huber, Berger and the contact person Maier. Maier's was stored
    // too, although the row had shown "Default" when the form was chosen.
    EXPECT_EQ(formZwei, 3);
    EXPECT_TRUE(ansprechpartnerAktiv);
}

} // namespace
