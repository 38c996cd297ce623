// The client list of the installation worked with keys: an administrator adds, changes,
// deactivates, reactivates and removes clients from the main menu; other users only see the
// active ones. A fresh installation gets its first client through the log-in's client field and
// opens it through the real log-in.

#include "StammFenster.h"

#include "app/masterdata/FMandant.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/program/Programm.h"
#include "app/mainwindow/FMainFibuDienste.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"

#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"

#include <QtWidgets/QMenu>

namespace {

using stammtest::StammFenster;

// Fixture for the client list inside a logged-in main window. Tests log in with anmelden(), put
// clients into the table with mandant(), open the list with liste() and compare the table through
// gespeichert().
class Mandanten : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // The temporary folder becomes the client base folder, so a stored folder such as "./12/"
        // means a folder 12 inside it.
        systemInfo->SetMandantBasisOrdner(tmp.path() + u'/');
    }
    void TearDown() override
    {
        // The user is logged out before the base class takes down what the log-in rests on. The
        // test for a null FibuInfo comes first because it is dereferenced right after.
        if (FibuInfo && FibuInfo->Angemeldet())
            FibuInfo->Abmelden();
        StammFenster::TearDown();
    }
    // Inserts a user with a password and logs in as that user. The admin flag decides whether the
    // client list may be changed or just read.
    static void anmelden(const char* login, bool admin)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.SetzePasswort(QStringLiteral("geheim"));
        s.fFibu = true;
        s.fAdministrator = admin;
        s.fInteraktiv_Anmelden = true;
        s.GetPB()->Insert();
        ASSERT_TRUE(FibuInfo->Anmelden(QString::fromLatin1(login), QStringLiteral("geheim")));
    }
    // Writes a client straight to the table, past the form and its checks. Code 5 gets the folder
    // "./5/", the same shape the form proposes.
    static void mandant(int code, const char* match, bool aktiv = true)
    {
        DFibuKl::TMandant m;
        m.Init();
        m.fCode = code;
        m.SMatchcode(QString::fromLatin1(match));
        m.SBezeichnung(QStringLiteral("Mandant %1").arg(code));
        m.SOrdner(QStringLiteral("./%1/").arg(code));
        m.fAktiv = aktiv;
        m.GetPB()->Insert();
    }
    // The stored clients as "code matchcode folder (inaktiv)".
    static QStringList gespeichert()
    {
        QStringList t;
        DFibuKl::TMandant m;
        m.GetPB()->SetStatusFilter({9});
        // Walks the table from its first record to status 9. Rows come in code order, for example
        // "5 AKTIV ./5/", with " (inaktiv)" added for a deactivated client.
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            t << QStringLiteral("%1 %2 %3%4").arg(m.fCode).arg(m.LMatchcode().trimmed(), m.LOrdner().trimmed(),
                                                    m.fAktiv ? QString() : QStringLiteral(" (inaktiv)"));
        return t;
    }
    static std::string txt(const QStringList& l) { return l.join(u'|').toStdString(); }
    // Opens the list by its menu command, the way a user reaches it. Callers check the result for
    // null before using it.
    TfmMandantB* liste() { return Befehl<TfmMandantB>("miStammdatenSystemeinstellungenMandanten"); }
};

// Adds three clients through the form to show the three ways a folder comes about: proposed from
// the code, typed by the user, and emptied.
TEST_F(Mandanten, AnAdministratorAddsAClientWhoseFolderIsProposedRelative)
{
    anmelden("CHEF", true);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Mandanten"));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMandantD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d->edCode);
    EXPECT_TRUE(d->cbAktiv->isChecked());
    // Entering the code does two things: the folder "./12/" is proposed and the focus goes on to
    // the match code.
    Tippe(QStringLiteral("12"));
    EXPECT_EQ(d->edOrdner->text(), QStringLiteral("./12/")) << "below the client base folder it is stored relative";
    EXPECT_EQ(QApplication::focusWidget(), d->edMatchcode);
    Tippe(QStringLiteral("erste"));
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("ERSTE"));
    Tippe(QStringLiteral("Erste GmbH"));
    Ok();
    QApplication::processEvents();
    // After OK on a new client the form is still open, so Cancel closes it before the list is used
    // again.
    d->nbCancel->click();
    QApplication::processEvents();
    // a folder typed without separator gets one, an emptied one the default
    struct Fall {
        const char* code;
        const char* match;
        QString ordner;
    };
    // The folder typed for client 13 also lies below the base folder but is kept as an absolute
    // path and just gains the closing slash. For client 14 the emptied field falls back to
    // "./14/".
    for (const Fall& f : {Fall {"13", "ZWEI", tmp.file(QStringLiteral("anderswo"))}, Fall {"14", "DREI", QString()}}) {
        Taste(b->lvData, Qt::Key_Insert);
        d = Detail<TfmMandantD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edCode, QString::fromLatin1(f.code));
        FeldTippe(d->edMatchcode, QString::fromLatin1(f.match));
        FeldTippe(d->edOrdner, f.ordner);
        Ok();
        QApplication::processEvents();
        d->nbCancel->click();
        QApplication::processEvents();
    }
    // The table is read by code, 12, 13, 14, while the list shows the same clients by match code:
    // DREI, ERSTE, ZWEI.
    EXPECT_EQ(txt(gespeichert()), "12 ERSTE ./12/|13 ZWEI " + tmp.file("anderswo").toStdString() + "/|14 DREI ./14/");
    EXPECT_EQ(txt(Spalte(b, 1)), "DREI|ERSTE|ZWEI") << "listed by match code";
    // The form must not leave a database transaction open once the clients are stored.
    EXPECT_FALSE(TransactionActive());
}

// Uses one form for three attempts: the code of an active client, then the code of an inactive one
// answered with No, then the same again answered with Yes.
TEST_F(Mandanten, ADuplicateCodeIsRefusedOrOffersTheInactiveClientsReactivation)
{
    anmelden("CHEF", true);
    mandant(5, "AKTIV");
    mandant(6, "RUHEND", false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(txt(Spalte(b, 1)), "AKTIV") << "inactive clients are not listed at first";
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmMandantD>(b);
    ASSERT_NE(d, nullptr);
    // Code 5 belongs to an active client, so OK gives a message and stores nothing. The form stays
    // in new mode with its entries, and the next attempt changes just the code.
    FeldTippe(d->edCode, QStringLiteral("5"));
    FeldTippe(d->edMatchcode, QStringLiteral("NEU"));
    ui.services.ExpectMessage(QStringLiteral("existiert bereits."), mrOk);
    Ok();
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("NEU")) << "the entries stay";
    EXPECT_EQ(d->mode(), dmNew);
    const QString frage = QStringLiteral("ist bereits vorhanden, aber als Inaktiv gekennzeichnet.\r\nReaktivieren?");
    FeldTippe(d->edCode, QStringLiteral("6"));
    // The answer is registered before OK because the question appears and is answered while OK is
    // running.
    ui.services.ExpectMessage(frage, mrNo);
    Ok();
    EXPECT_EQ(d->mode(), dmNew);
    EXPECT_EQ(d->edMatchcode->text(), QStringLiteral("NEU"));
    ui.services.ExpectMessage(frage, mrYes);
    Ok();
    // Yes turns the new entry into a change of the stored client 6. What was typed gives way to
    // the stored data, so "NEU" is replaced by "RUHEND".
    EXPECT_EQ(d->mode(), dmChange);
    EXPECT_EQ(d->edMatchcode->text().trimmed(), QStringLiteral("RUHEND")) << "the stored client is shown";
    EXPECT_TRUE(d->cbAktiv->isChecked());
    Ok();
    QApplication::processEvents();
    EXPECT_FALSE(TransactionActive());
    // Still two clients: the refused code 5 added no record, and client 6 is active under its old
    // match code.
    EXPECT_EQ(txt(gespeichert()), "5 AKTIV ./5/|6 RUHEND ./6/");
}

// Goes through the display modes, then deactivates client 1 in the form and deletes client 3 from
// the list. The steps build on each other, since the row numbers used depend on the mode and on
// the rows left.
TEST_F(Mandanten, DisplayModesChangesAndRemovalForAnAdministrator)
{
    anmelden("CHEF", true);
    mandant(1, "EINS");
    mandant(2, "ZWEI", false);
    mandant(3, "DREI");
    {
        // the client's rights go with it
        DFibuKl::TMandantenrecht r;
        r.Init();
        r.fSBenutzer_ID = FibuInfo->SBenutzer()->fID;
        // The right belongs to client 3, the one deleted further down, and it is the single right
        // in the table. That lets the check at the end simply look for an empty table.
        r.fMandant_Code = 3;
        r.fBerechtigt = true;
        r.GetPB()->Insert();
    }
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    struct Fall {
        Qt::Key taste;
        const char* zeilen;
    };
    for (Fall f : {Fall {Qt::Key_I, "ZWEI"}, Fall {Qt::Key_J, "DREI|EINS|ZWEI"}, Fall {Qt::Key_K, "DREI|EINS"}}) {
        Taste(b->lvData, f.taste, Qt::ControlModifier);
        EXPECT_EQ(txt(Spalte(b, 1)), f.zeilen);
    }
    EXPECT_TRUE(b->miAktiveAnzeigen->isChecked());
    // deactivating through the detail leaves the list of active ones
    b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
    // Row 1 of "DREI|EINS" is client 1, and Return opens it for a change.
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmMandantD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d->edMatchcode);
    // The typed text replaces the old match code "EINS" as a whole, so "ERSTER" is what gets
    // stored.
    Tippe(QStringLiteral("ERSTER"));
    Taste(d->cbAktiv, Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(txt(Spalte(b, 1)), "DREI");
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // Client 3 is now the one row left. The confirmation is answered with Yes as soon as Delete
    // asks for it.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(txt(gespeichert()), "1 ERSTER ./1/ (inaktiv)|2 ZWEI ./2/ (inaktiv)");
    DFibuKl::TMandantenrecht r;
    r.GetPB()->SetStatusFilter({9});
    r.GetPB()->First();
    // Reading the first record gives 9 when the table is empty.
    EXPECT_EQ(r.GetPB()->status(), 9) << "the removed client's rights are gone";
}

// Logs in without the admin flag and checks the same list and form for reading only: buttons,
// display modes, shortcut and the fields of the detail.
TEST_F(Mandanten, OtherUsersSeeOnlyActiveClientsAndChangeNothing)
{
    anmelden("ANNA", false);
    mandant(1, "EINS");
    mandant(2, "ZWEI", false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(txt(Spalte(b, 1)), "EINS");
    for (QPushButton* n : {b->nbNeu, b->nbVorbild, b->nbLoeschen})
        EXPECT_FALSE(n->isEnabled()) << n->objectName().toStdString();
    // The signal a menu sends before it opens is sent by hand, so the entries take on their state
    // without a menu popping up in the test.
    emit b->pmCommand->aboutToShow();
    for (QAction* a : {b->miAktiveAnzeigen, b->miAlleAnzeigen, b->miNichtAktiveAnzeigen})
        EXPECT_FALSE(a->isVisible() || a->isEnabled());
    Taste(b->lvData, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(txt(Spalte(b, 1)), "EINS") << "the shortcut of a hidden mode does nothing";
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    // Return still opens the detail for such a user, with its fields, OK and Delete disabled.
    // Cancel is used to close it.
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmMandantD>(b);
    ASSERT_NE(d, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*> {d->nbOk, d->nbDelete, d->edCode, d->edMatchcode, d->edBezeichnung, d->edOrdner, d->cbAktiv})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    d->nbCancel->click();
    QApplication::processEvents();
    // a selection edit over the list finds no inactive client
    struct Fall {
        const char* text;
        int32_t code;
    };
    // Text "1" names an active client and gives the key for code 1. The inactive client 2, the
    // unknown 7 and the non-number "abc" give the key for code 0, which matches no client here.
    for (Fall f : {Fall {"1", 1}, Fall {"2", 0}, Fall {"7", 0}, Fall {"abc", 0}}) {
        int8_t k = 0;
        TKeyBuffer key {};
        MandantSpeedSelectKey(QString::fromLatin1(f.text), k, key);
        int8_t k2 = 0;
        TKeyBuffer erwartet {};
        DFibuKl::TMandant::MakeKeyCode(k2, erwartet, f.code);
        // The keys are binary and may contain zero bytes, so they are compared over their stated
        // length and not as C strings.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.key), key.len),
                  QByteArray(reinterpret_cast<const char*>(erwartet.key), erwartet.len))
            << f.text;
    }
}

// A fresh installation: no user, no client. The first administrator chooses his password, adds
// the first client in the client browse of the log-in and logs in to it; opening it creates its
// database in the new folder.
class ErsterMandant : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        // no client is open on a fresh installation
        delete dbMandant;
        // The pointer is cleared after the delete because TearDown closes a client database only
        // when it finds one, and the last step of the test opens a new one.
        dbMandant = nullptr;
        systemInfo->SetMandantBasisOrdner(tmp.path() + u'/');
        // What the program's start installs.
        Programm::Installieren();
    }
    // Takes things down in reverse: the client database, the program's installation, the log-in,
    // then the base class. The scripted dialogs are checked last.
    void TearDown() override
    {
        if (dbMandant)
            DMandant::CloseDB();
        Programm::Entfernen();
        if (FibuInfo && FibuInfo->Angemeldet())
            FibuInfo->Abmelden();
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // A scripted dialog or message that did not appear is still pending here, so a skipped
        // step fails the test.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // Returns the widget that would receive a key press. A missing focus is recorded as a failure,
    // and the active window then takes the keys so the helpers still have a target.
    static QWidget* fokus()
    {
        QWidget* w = QApplication::focusWidget();
        if (!w)
            ADD_FAILURE() << "no focus " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "-");
        return w ? w : QApplication::activeWindow();
    }
    static void tippe(const QString& text) { QTest::keyClicks(fokus(), text); }
    // Keys go to the widget that has the focus and not to a named field, so the test also depends
    // on the right tab order.
    static void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(fokus(), k, m); }
    // A focus widget exists only in the active window. Each driver calls this first, before it
    // types or asks for the focus.
    static void aktiv(QWidget* f)
    {
        f->activateWindow();
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
    }
    TScriptedUiScope ui;
};

// Works through the log-in with dialogs nested three deep: log-in, client browse, client form.
// Each inner driver is registered just before the key that opens its dialog.
TEST_F(ErsterMandant, TheFirstClientIsAddedAtTheLogInAndOpened)
{
    QString ordner;
    ui.services.ExpectModal("fmAnmeldung", [this, &ordner](TFormBase* f) {
        aktiv(f);
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        // The focus is already on the password and no user name is typed; the checks after the
        // log-in find the user ADMIN. The password is entered twice because it is being chosen
        // here.
        ASSERT_EQ(QApplication::focusWidget(), dlg->edPasswort);
        tippe("geheim");
        taste(Qt::Key_Tab);
        tippe("geheim");
        dlg->edMandant->setFocus();
        // F4 opens the client browse; the administrator adds client 12 there and picks it
        ui.services.ExpectModal("fmMandantB", [this](TFormBase* bf) {
            aktiv(bf);
            auto* b = static_cast<TfmMandantB*>(bf);
            EXPECT_TRUE(b->lvData->topLevelItemCount() == 0);
            EXPECT_TRUE(b->nbNeu->isEnabled()) << "the administrator may add clients here";
            ui.services.ExpectModal("fmMandantD", [](TFormBase* df) {
                aktiv(df);
                auto* d = static_cast<TfmMandantD*>(df);
                ASSERT_EQ(QApplication::focusWidget(), d->edCode);
                tippe("12");
                taste(Qt::Key_Tab);
                tippe("ERSTE");
                taste(Qt::Key_Tab);
                tippe("Erste GmbH");
                taste(Qt::Key_F12);
            });
            b->lvData->setFocus();
            taste(Qt::Key_Insert);
            // Insert returns when the client form has been worked and closed, so the new client is
            // already in the list.
            ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
            // Return picks the client and ends the browse. Code and match code then appear in the
            // log-in's fields.
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        taste(Qt::Key_F4);
        EXPECT_EQ(dlg->edMandant->text(), QStringLiteral("12"));
        EXPECT_EQ(dlg->edMandantMatch->text().trimmed(), QStringLiteral("ERSTE"));
        ordner = tmp.file(QStringLiteral("12")) + u'/';
        // Client 12 has a record but no folder yet, so the log-in asks whether to set it up. Yes
        // lets the log-in go through but creates nothing, as the folder check after it shows.
        ui.services.ExpectMessage(QStringLiteral("existiert nicht.\r\nSoll dieser Mandant neu angelegt werden?"), mrYes);
        aktiv(dlg);
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
    });
    QString name, pw;
    int code = 0;
    // The whole scripted dialog runs inside this call. It returns 1 for a completed log-in and
    // hands back the client's code.
    ASSERT_EQ(FAnmeldung::MandantAnmelden(name, pw, code, false, true, 2), 1);
    EXPECT_EQ(code, 12);
    EXPECT_EQ(FibuInfo->SBenutzer()->LAnmeldename().trimmed(), QStringLiteral("ADMIN"));
    ASSERT_NE(FibuInfo->Mandant(), nullptr);
    EXPECT_EQ(FibuInfo->Mandant()->LOrdner().trimmed(), QStringLiteral("./12/"));
    EXPECT_FALSE(QFileInfo(ordner).exists());
    // the shell opens the client in its folder as stored, relative to the client base folder
    const QString stored = FibuInfo->Mandant()->LOrdner().trimmed();
    // The stored "./12/" is joined to the base folder and cleaned to a plain path ending in "/12".
    // cleanPath takes off the closing slash, so it is added again.
    ShellHooks().MandantOeffnen(QDir::cleanPath(QDir(systemInfo->MandantBasisOrdner()).absoluteFilePath(stored)) + u'/');
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_FALSE(QDir(ordner).entryList(QDir::Files).isEmpty()) << "the database was created in the new folder";
}

} // namespace
