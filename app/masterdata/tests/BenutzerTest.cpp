// The users of the installation worked with keys from "Stammdaten|Systemeinstellungen|Benutzer...":
// an administrator creates and changes users, whose passwords are kept only as hashes; other
// users see the list but change nothing; the profiles of users go into a profile file and come
// back into another user.

#include "StammFenster.h"
#include "app/masterdata/tests/BenutzerRechteListe.h"

#include "app/addresses/FStandort.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/booking/ZFlowUtils.h"
#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FBenutzerRechte.h"
#include "app/masterdata/FehlenderTreiber.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/forms/FPBenutzer.h"
#include "app/printing/tests/IppTestDrucker.h"
#include "app/services/FProtokollD.h"
#include "app/services/tests/StdWaitProtokoll.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/SharedProfiles.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "base/forms/Security.h"
#include "base/records/QKData.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/DMandantEx.h"
#include "datamodel/services/ListenIDs.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <optional>

namespace {

using stammtest::StammFenster;

// The administrator CHEF seen by ANNA, who is none, and ANNA's own record.
struct Fall {
    // Login name of the user whose detail a loop pass opens; it also labels the failure messages
    // of that pass.
    const char* login;
    // True for the row that is the logged-in user's own record. The loops use it directly as the
    // expected value of isEnabled and negated for isHidden, so a change of its meaning turns many
    // expectations round at once.
    bool eigenes;
};
// The table holds good only while ANNA is logged in and is no administrator. Both tests that loop
// over it therefore create CHEF with benutzer and ANNA with anmelden before they open the list.
constexpr Fall kFremdUndEigen[] = {{"CHEF", false}, {"ANNA", true}};

// Fixture that works the users' forms by keys and compares the result with freshly read records.
// Some helpers write rows straight into the tables (benutzer, recht, filter, formular), some drive
// the forms (liste, waehle, detailVon, zusatz), and some read back what was stored (gespeichert,
// rechte, filterVon, tastenkombinationVon). A test usually logs in first, adds its rows, opens the
// list and then presses keys. A dialog or message a key will raise has to be announced to
// ui.services before that key is sent.
class Benutzer : public StammFenster {
protected:
    void TearDown() override
    {
        // The logged-in user is logged off before the base class takes its part of the fixture
        // down. Both conditions are needed because a test may end early, before anybody has logged
        // in.
        if (FibuInfo && FibuInfo->Angemeldet())
            FibuInfo->Abmelden();
        StammFenster::TearDown();
    }
    // Inserts a user and returns the ID of the new record. The display name is derived from the
    // login, so BERT is stored as "Frau/Herr BERT", which the list and RightsUserName are later
    // compared with. All users made here share one password, on which anmelden relies. A failed
    // insert is recorded as a failure but does not stop the test, since a function with a return
    // value can't use the ASSERT macros.
    static int32_t benutzer(const char* login, bool admin)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.SName(QStringLiteral("Frau/Herr %1").arg(QString::fromLatin1(login)));
        s.SetzePasswort(QStringLiteral("geheim"));
        s.fFibu = true;
        s.fAdministrator = admin;
        s.fInteraktiv_Anmelden = true;
        s.GetPB()->Insert();
        EXPECT_EQ(s.GetPB()->status(), 0) << login;
        return s.fID;
    }
    // Creates the user and then logs him in, so it must not be called for a login that the test
    // has already made with benutzer. To change the logged-in user a test logs off first and then
    // calls this with a new login, as the test of the rights mode does with ANNA.
    static int32_t anmelden(const char* login, bool admin)
    {
        const int32_t id = benutzer(login, admin);
        EXPECT_TRUE(FibuInfo->Anmelden(QString::fromLatin1(login), QStringLiteral("geheim")));
        return id;
    }
    // Reads the user by login name from the store each time, so the result shows what was really
    // saved and not what a form still holds. Null means that no record was read. A deleted user
    // still comes back, with fGeloescht set, so a test for deletion has to look at the flag and
    // not for null. The caller owns the record, which does not follow later changes: read again
    // after each save.
    static std::unique_ptr<TSBenutzer> gespeichert(const char* login)
    {
        auto s = std::make_unique<TSBenutzer>();
        s->GetPB()->SetStatusFilter({4, 9});
        s->SetKeyAnmeldename(QString::fromLatin1(login));
        s->GetPB()->Get(5);
        return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
    }
    // The list opened through the real entry of the main window's menu.
    TfmBenutzerB* liste()
    {
        // The menu entry is found by its object name, not by its place in the menu, so moving the
        // entry does no harm while renaming the object breaks every test that opens the list.
        auto* eintrag = main->findChild<QAction*>(QStringLiteral("miStammdatenSystemeinstellungenBenutzer"));
        EXPECT_NE(eintrag, nullptr);
        if (!eintrag)
            return nullptr;
        EXPECT_EQ(eintrag->text(), QStringLiteral("&Benutzer..."));
        eintrag->trigger();
        QApplication::processEvents();
        // The first users list among the MDI windows is returned. A test that needs a list built
        // anew, for example after a global setting was changed, therefore closes the old one
        // before it calls this again; otherwise it could be handed the old window.
        if (QMdiArea* mdi = host->MdiClient())
            for (QMdiSubWindow* sub : mdi->subWindowList())
                if (auto* b = qobject_cast<TfmBenutzerB*>(sub->widget()))
                    return b;
        ADD_FAILURE() << "no users window";
        return nullptr;
    }
    // Moves the list's selection to the user with that login name by keys.
    static void waehle(TfmBenutzerB* b, const char* login)
    {
        // Starts at the top and steps down until column 0 shows the login. With ANNA, BERT, CARL
        // in the list, CARL takes Home and two Downs. The limit of ten steps ends the search for a
        // login that is not shown, but it also means that a user below the eleventh row is not
        // reached.
        Taste(b->lvData, Qt::Key_Home);
        for (int i = 0; i < 10 && Spalte(b, 0).value(b->lvData->currentIndex().row()) != QString::fromLatin1(login); ++i)
            Taste(b->lvData, Qt::Key_Down);
        QApplication::processEvents();
        // A fatal assertion leaves this function alone; the calling test goes on with the wrong
        // row selected. The failure reported here is then the first one to look at, not those that
        // follow from it.
        ASSERT_EQ(Spalte(b, 0).value(b->lvData->currentIndex().row()), QString::fromLatin1(login));
    }
    // The detail of that user, opened from the list by Enter.
    static TfmBenutzerD* detailVon(TfmBenutzerB* b, const char* login)
    {
        // The result is compared with null by the callers before they use it. The pointer is good
        // while that detail is open: after an OK that closed it, the tests ask for the detail
        // again instead of keeping the old pointer.
        waehle(b, login);
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmBenutzerD>(b);
    }
    // "&Zusatzfunkt..." pressed, then the entry of its menu by keys.
    static void zusatz(TfmBenutzerB* b, QAction* eintrag)
    {
        // The menu entry's action runs inside the Return key sent below, together with the dialogs
        // it opens. File dialogs, modal forms and messages must therefore be announced before
        // zusatz is called. Making the entry the active one first lets Return trigger it wherever
        // it stands in the menu.
        Taste(b->nbZusatzfunkt, Qt::Key_Space);
        QApplication::processEvents();
        ASSERT_TRUE(b->pmZusatzfunkt->isVisible());
        b->pmZusatzfunkt->setActiveAction(eintrag);
        QTest::keyClick(b->pmZusatzfunkt, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Stores one restriction of one control directly, past the forms and their checks. Without a
    // kind it is frGesperrt, which the lists with kinds show as 0; frUnsichtbar shows as 1. So
    // recht(id, "fmBuchenD", "nbOk") comes back from rechteMitArt as "fmBuchenD.nbOk=0".
    static void recht(int32_t benutzerId, const char* formular, const char* komponente, TBeschraenkungsart art = frGesperrt)
    {
        TFormRights r;
        r.Init();
        r.SetBenutzer_ID(benutzerId);
        r.SetFormularname(QString::fromLatin1(formular));
        r.SetKomponentenname(QString::fromLatin1(komponente));
        r.SetBeschraenkung(art);
        r.GetPB()->Insert();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    // Leaves the kind out, for tests where it is enough that a control is restricted at all.
    static QStringList rechte(int32_t benutzerId) { return benutzertest::RechteVon(benutzerId, false); }
    // Keeps the kind. It is needed wherever two users restrict the same control differently,
    // because the lists without kinds would then be equal although one user's restriction had
    // replaced the other's.
    static QStringList rechteMitArt(int32_t benutzerId) { return benutzertest::RechteVon(benutzerId); }
    // The detail's page "Profile und Beschränkungen", reached by keys on its tab bar.
    static void profilSeite(TfmBenutzerD* d)
    {
        // Counts on a detail that was just opened and stands on its first page: two steps to the
        // right lead from page 0 to page 2. Called with another page in front it would end
        // elsewhere, which the assertion reports.
        Taste(d->pcSeiten->tabBar(), Qt::Key_Right);
        Taste(d->pcSeiten->tabBar(), Qt::Key_Right);
        ASSERT_EQ(d->pcSeiten->currentWidget(), d->tsProfileUndBeschraenkungen);
    }
    // The detail of that user on its page "Anzeige", reached by keys on its tab bar.
    static TfmBenutzerD* anzeigeVon(TfmBenutzerB* b, const char* login)
    {
        TfmBenutzerD* d = detailVon(b, login);
        if (!d)
            return nullptr;
        // One step from the first page. The page is checked with EXPECT, not ASSERT, because the
        // function returns a pointer; a wrong page is reported and the detail is still handed
        // back.
        Taste(d->pcSeiten->tabBar(), Qt::Key_Right);
        EXPECT_EQ(d->pcSeiten->currentWidget(), d->tsAnzeige);
        return d;
    }
    // The users list a button of the detail opens for a choice: the user is chosen by keys.
    void waehleImDialog(const char* login)
    {
        // Only announces the answer; the list opens later, when the test presses the button that
        // asks for a user. Call this before that key. The login is kept as a pointer until then,
        // so pass a string literal or something that lives as long.
        ui.services.ExpectModal(QStringLiteral("fmBenutzerB"), [login](TFormBase* f) {
            auto* w = static_cast<TfmBenutzerB*>(f);
            waehle(w, login);
            Taste(w->lvData, Qt::Key_Return);
        });
    }
    // Sets one shortcut in a user's stored profile. Loading his shortcuts first keeps those he
    // already has, so two calls for BERT give him both miA and miB. SharedProfiles holds one set
    // for the whole process: after this call it contains the shortcuts of that user, not
    // necessarily those of the logged-in one.
    static void tastenkombination(int32_t benutzerId, const char* befehl, int taste)
    {
        SharedProfiles::ShortCutsLadenFuer(benutzerId, true);
        SharedProfiles::ShortCuts()->SetShortCut(QString::fromLatin1(befehl), taste);
        SharedProfiles::ShortCutsSpeichernFuer(benutzerId, true);
    }
    // Reads the shortcut from the store and not from what is in memory, and returns -1 where the
    // user has none for that command. Because it loads into the shared set, it overwrites what the
    // main window holds; a check of that memory has to come before this call.
    static int tastenkombinationVon(int32_t benutzerId, const char* befehl)
    {
        SharedProfiles::ShortCutsLadenFuer(benutzerId, true);
        const int i = SharedProfiles::ShortCuts()->IndexOf(QString::fromLatin1(befehl));
        return i < 0 ? -1 : SharedProfiles::ShortCuts()->ShortCut(i);
    }
    // Tells whether the user has a settings record of kind 0 in the client. The key of that record
    // is set from a user record, not from a bare ID, so the user is read first.
    static bool hatEinstellung(int32_t benutzerId)
    {
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(benutzerId);
        s.GetPB()->Get(5);
        TMandantBenutzerEinstRec e;
        e.GetPB()->SetStatusFilter({4, 9});
        e.SetKeyBenutzerArt(&s, 0);
        e.GetPB()->Get(5);
        return e.GetPB()->status() == 0;
    }
    // Inserts a specific print form of the given list and returns its ID, which hex turns into the
    // origin of a filter bound to it. The category follows from the list and is looked up, so a
    // test names only list, code and variant. It starts value-initialised, which keeps it defined
    // if the lookup fails.
    static int32_t formular(int16_t liste, int32_t code, const char* variante)
    {
        TFormularKategorie kategorie {};
        EXPECT_TRUE(ListenKategorie(liste, kategorie));
        TFormular form;
        form.Init();
        form.fListen_ID = liste;
        form.fCode = code;
        form.SHerkunft_Nr(fhSpezifisch);
        form.SKategorie_Nr(kategorie);
        form.SVariante(QString::fromLatin1(variante));
        form.GetPB()->Insert();
        EXPECT_EQ(form.GetPB()->status(), 0);
        return form.fID;
    }
    static void formularEntfernen(int32_t id)
    {
        TFormular form;
        form.GetPB()->SetStatusFilter({4, 9});
        // The record has to be read before it can be removed, since Remove works on the row just
        // read. The assertion in between keeps a failed read from going on to the removal. Filters
        // bound to the form go with it, as the test of the filters shows for ANNA.
        form.SetKeyID(id);
        form.GetPB()->Get(5);
        ASSERT_EQ(form.GetPB()->status(), 0);
        form.GetPB()->Remove();
    }
    static void mandantBenutzer(int32_t id)
    {
        // Gives the user a record in the open client, with what Init sets for the rest. The tests
        // that store client data for a user, such as filters bound to forms or the display, create
        // it where they need it to exist.
        TMBenutzer m;
        m.Init();
        m.fSBenutzer_ID = id;
        m.GetPB()->Insert();
        ASSERT_EQ(m.GetPB()->status(), 0);
    }
    // Stores a filter of the open client in two rows, the filter itself and one data row, segment
    // 0, that refers to it by ID. The ID exists after the first insert only, hence the order. The
    // tests use two forms: kind 1 with the eight-digit ID of a print form as origin, and kind -1
    // with the name of a window, such as "fmKundeB".
    static void filter(int32_t benutzerId, int8_t art, const QString& herkunft, const char* name, const char* daten)
    {
        TBFilter f;
        f.Init();
        f.fSBenutzer_ID = benutzerId;
        f.fArt = art;
        f.SHerkunft(herkunft);
        f.SName(QString::fromLatin1(name));
        f.GetPB()->Insert();
        ASSERT_EQ(f.GetPB()->status(), 0);
        TBFilterdaten z;
        z.Init();
        z.fBFilter_ID = f.fID;
        z.fSegment = 0;
        z.SDaten(QByteArray(daten));
        z.GetPB()->Insert();
        ASSERT_EQ(z.GetPB()->status(), 0);
    }
    // A user's filters as "kind origin name data", by kind and name.
    static QStringList filterVon(int32_t benutzerId)
    {
        // For each filter of the user the table of data rows is read from its start and the
        // matching rows are joined in the order they are read. Blanks at the ends and zero
        // characters are taken out, so the text can be compared with what was passed to filter.
        QStringList t;
        TBFilter f;
        f.GetPB()->SetStatusFilter({4, 9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next()) {
            if (f.fSBenutzer_ID != benutzerId)
                continue;
            QString daten;
            TBFilterdaten z;
            z.GetPB()->SetStatusFilter({4, 9});
            for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                if (z.fBFilter_ID == f.fID)
                    daten += QString::fromLatin1(z.LDaten()).trimmed().remove(QChar(0));
            // The kind is shown without a sign: the cast turns -1 into 255, so the filter stored
            // with kind -1 for "Wien" reads "255 fmKundeB Wien xyz". The final sort is one of
            // texts, which puts a line beginning with "1 " before one beginning with "255".
            t << QStringLiteral("%1 %2 %3 %4").arg(int(uint8_t(f.fArt))).arg(f.LHerkunft().trimmed(), f.LName().trimmed(), daten);
        }
        t.sort();
        return t;
    }
    // Writes an ID as eight hexadecimal digits in lower case with leading zeros, so 7 becomes
    // "00000007" and 26 becomes "0000001a". This is the form in which a filter names its print
    // form, so width and letter case must stay as they are. The cast to unsigned keeps a minus
    // sign out.
    static QString hex(int32_t id) { return QStringLiteral("%1").arg(uint32_t(id), 8, 16, QLatin1Char('0')); }
    // The file's signature and login names as "signature:name,name".
    static QString kopf(const QString& datei)
    {
        // Reads only the beginning of a profile file, in the order in which it is laid out: the
        // signature with its length in front, the number of users, then that many login names,
        // each again with its length. Reading any of them out of turn would take a length from the
        // wrong place. The profile blocks after the names are left alone.
        QFile f(datei);
        // A missing file gives a text no signature equals, so the comparison in the test fails and
        // says why.
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("keine Datei");
        QString t = ReadStringFromStreamLen(f) + u':';
        const int n = ReadSmallintFromStream(f);
        // The comma stands before every name but the first: two users give "ANNA,BERT", one gives
        // "ANNA", none gives nothing after the colon.
        for (int i = 0; i < n; ++i)
            t += (i ? QStringLiteral(",") : QString()) + ReadStringFromStreamLen(f);
        return t;
    }
};

// Follows one user through creation, change and deletion. After each step the stored record is
// read again and the list's columns are compared, so both the store and its display are covered.
// The refused saves come first and must leave no record; the later steps build on the record of
// the save that succeeded.
TEST_F(Benutzer, AnAdministratorCreatesAUserWhosePasswordIsKeptOnlyAsAHash)
{
    anmelden("CHEF", true);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Benutzer"));
    EXPECT_TRUE(b->nbNeu->isEnabled());
    EXPECT_FALSE(b->miDrucken->isEnabled());
    ASSERT_NE(qobject_cast<QMdiSubWindow*>(b->parentWidget()), nullptr);
    EXPECT_EQ(b->parentWidget()->pos(), QPoint(5, 5));
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBenutzerD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d->edAnmeldename);
    // Typed into the login field, which has the focus in a new detail. The field turns it into
    // upper case, and the focus then moves on through the name to the password; that is why the
    // next texts are typed without naming a field.
    Tippe(QStringLiteral("anna"));
    EXPECT_EQ(d->edAnmeldename->text(), QStringLiteral("ANNA"));
    Tippe(QStringLiteral("Anna Muster"));
    EXPECT_EQ(QApplication::focusWidget(), d->edPasswort);
    EXPECT_EQ(d->edPasswort->echoMode(), QLineEdit::Password);
    ui.services.ExpectMessage(QStringLiteral("Ein neuer Benutzer braucht ein Passwort."), mrOk);
    Ok();
    EXPECT_EQ(gespeichert("ANNA"), nullptr);
    FeldTippe(d->edPasswort, QStringLiteral("Sonne7"));
    Tippe(QStringLiteral("Sonne8"));
    ui.services.ExpectMessage(QStringLiteral("Das Passwort muß mit dem Kontrollpasswort übereinstimmen."), mrOk);
    Ok();
    EXPECT_EQ(gespeichert("ANNA"), nullptr) << "nothing stored while the two entries differ";
    // Only the confirmation is typed again. The first entry is still in its field from before the
    // refusal, so the two now agree and the same OK stores the user.
    FeldTippe(d->edPasswortBestaetigen, QStringLiteral("Sonne7"));
    Ok();
    QApplication::processEvents();
    // OK may already have closed the detail. The list is asked whether it still has one before the
    // cancel button is touched, because d would otherwise point to a form that is gone. Other
    // tests end with the same check.
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
    auto anna = gespeichert("ANNA");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->LName().trimmed(), QStringLiteral("Anna Muster"));
    EXPECT_TRUE(anna->PasswortIstHash());
    EXPECT_FALSE(anna->LPasswort().contains(QStringLiteral("Sonne7")));
    EXPECT_TRUE(anna->PasswortPruefen(QStringLiteral("Sonne7")));
    EXPECT_FALSE(anna->PasswortPruefen(QStringLiteral("Sonne8")));
    // The rows are ordered by login name, so ANNA comes first although CHEF was created before
    // her. The texts of the other columns compared below follow the same order.
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("ANNA|CHEF"));
    EXPECT_EQ(Spalte(b, 3).join(u'|'), QStringLiteral("Nein|Ja")) << "only the logged-in user is active";

    // A change shows no password and keeps the stored one unless a new one is typed.
    waehle(b, "ANNA");
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmBenutzerD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edPasswort->text(), QString());
    FeldTippe(d->edName, QStringLiteral("Anna Neu"));
    Ok();
    QApplication::processEvents();
    anna = gespeichert("ANNA");
    EXPECT_EQ(anna->LName().trimmed(), QStringLiteral("Anna Neu"));
    EXPECT_TRUE(anna->PasswortPruefen(QStringLiteral("Sonne7")));
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("Anna Neu|Frau/Herr CHEF")) << "the list shows the change";

    // Deleting marks the user deleted; the logged-in user himself stays.
    waehle(b, "ANNA");
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    // The record must still be there: deleting sets a flag and keeps the row. The null check also
    // protects the next line, which reads the flag through the pointer.
    ASSERT_NE(gespeichert("ANNA"), nullptr);
    EXPECT_TRUE(gespeichert("ANNA")->fGeloescht);
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("CHEF")) << "deleted users are not shown at first";
    waehle(b, "CHEF");
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    // Two messages come for the logged-in user: the question, answered with Yes, and then the
    // refusal. The refusal is thus made after the confirmation, and the flag is checked afterwards
    // to see that nothing was written in between.
    ui.services.ExpectMessage(QStringLiteral("Der aktuelle Benutzer kann nicht gelöscht werden!"), mrOk);
    Taste(b->lvData, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_FALSE(gespeichert("CHEF")->fGeloescht);
    EXPECT_FALSE(TransactionActive());
}

// The same forms, with a user logged in who is no administrator. Each way to a change is tried:
// the buttons, the Insert key, the menu entry for profiles, and finally the detail of another
// user, where the fields are locked and F12 must not store anything.
TEST_F(Benutzer, AUserWhoIsNoAdministratorSeesTheUsersButChangesNone)
{
    benutzer("CHEF", true);
    anmelden("ANNA", false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    for (QPushButton* k : {b->nbNeu, b->nbVorbild, b->nbLoeschen})
        EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
    Taste(b->lvData, Qt::Key_Insert);
    QApplication::processEvents();
    EXPECT_EQ(b->detailForm(), nullptr) << "Insert opens no new user";
    // Profiles are loaded only into himself: another user's need an administrator.
    waehle(b, "CHEF");
    EXPECT_FALSE(b->miProfileAusDateiLaden->isEnabled());
    waehle(b, "ANNA");
    EXPECT_TRUE(b->miProfileAusDateiLaden->isEnabled());
    waehle(b, "CHEF");
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmBenutzerD>(b);
    ASSERT_NE(d, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*> {d->edAnmeldename, d->edName, d->edPasswort, d->cbAdministrator, d->nbOk})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d->edWorkflowPasswort->isHidden()) << "another user's workflow password field is not shown";
    // F12 goes to the form itself and so passes by the locked OK button. The two checks below read
    // CHEF's record again and would show a password or a right that had been overwritten.
    QTest::keyClick(d, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_TRUE(gespeichert("CHEF")->PasswortPruefen(QStringLiteral("geheim")));
    EXPECT_TRUE(gespeichert("CHEF")->fAdministrator);
}

// In the in-house customer administration the fourth information holds the ticket-system
// password: so labelled and masked; elsewhere it is a plain information.
TEST_F(Benutzer, TheFourthInformationIsTheMaskedTicketPasswordInTheInHouseAdministration)
{
    anmelden("CHEF", true);
    const QString vorher = EigenverwaltungActiv;
    // EigenverwaltungActiv is global to the process. The guard puts the old value back even when
    // an assertion leaves the test early; without it later tests would run in the mode of the last
    // row of the table.
    const auto zurueck = qScopeGuard([vorher] { EigenverwaltungActiv = vorher; });
    const struct {
        const char* eigenverwaltung;
        const char* beschriftung;
        QLineEdit::EchoMode anzeige;
    } faelle[] = {
        {"Qxr", "OTRS Passwort:", QLineEdit::Password},
        {"", "Information &4:", QLineEdit::Normal},
    };
    // The mode is set before the list and the detail are opened, and both are closed at the end of
    // each pass, so label and masking are read from a form created under that pass's mode.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eigenverwaltung);
        EigenverwaltungActiv = QString::fromLatin1(f.eigenverwaltung);
        auto* b = liste();
        ASSERT_NE(b, nullptr);
        waehle(b, "CHEF");
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmBenutzerD>(b);
        ASSERT_NE(d, nullptr);
        // The label is looked up through the page's form layout as the one that belongs to the
        // input field. This ties the text to the field that is masked, which a search for the text
        // alone would not do.
        auto* dl = qobject_cast<QFormLayout*>(d->tsDiverse->layout());
        ASSERT_NE(dl, nullptr);
        auto* label = qobject_cast<QLabel*>(dl->labelForField(d->edInformation4));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(f.beschriftung));
        EXPECT_EQ(d->edInformation4->echoMode(), f.anzeige);
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
        b->close();
        QApplication::processEvents();
    }
}

// The ticket password is stored encrypted: the form shows it decrypted, an older row's clear one
// is encrypted by the next save, and one this installation's key does not open stays stored.
TEST_F(Benutzer, TheTicketPasswordIsStoredEncryptedAndShownDecrypted)
{
    // Goes through the life of the ticket password: a clear value as in an older row, its
    // encryption by a plain save, a newly typed one, a save without a change, and a save under a
    // different key. After each step both the raw bytes of the record and the decrypted value are
    // looked at.
    qktest::TempFolder tmp;
    const QString schluessel = tmp.file(QStringLiteral("Prog/")) + DGeheimnis::SchluesselDateiName();
    DGeheimnis::SetSchluesselDatei(schluessel);
    // Key file and mode are process-wide, so both are put back on every way out of the test. The
    // guard is declared after the temporary folder and is therefore destroyed before it: the path
    // into the folder is given up before the folder itself goes.
    const auto zurueck = qScopeGuard([ev = EigenverwaltungActiv] {
        DGeheimnis::SetSchluesselDatei(QString());
        EigenverwaltungActiv = ev;
    });
    EigenverwaltungActiv.clear();
    anmelden("CHEF", true);
    {
        auto anna = gespeichert("ANNA");
        if (!anna) {
            benutzer("ANNA", false);
            anna = gespeichert("ANNA");
        }
        // The call names the base class, so the plain setter is used whatever the derived class
        // does with this field. The row then holds the clear text, which is the starting point the
        // first save has to deal with. The mode is switched on only after that.
        anna->TBaseSBenutzer::SInformation_4(QStringLiteral("alt-klar"));
        anna->GetPB()->Update();
    }
    EigenverwaltungActiv = QStringLiteral("EV");
    // Returns the whole stored field as bytes, without a conversion or decryption on the way. That
    // makes it fit both for finding clear text anywhere in the field and for an exact comparison
    // of two states.
    const auto roh = [] {
        auto a = gespeichert("ANNA");
        return QByteArray(a->fInformation_4, sizeof a->fInformation_4);
    };
    // Opens ANNA's detail, lets the caller look at or fill the fields, and then saves with F12.
    // Detail and list are closed at the end, so the next call reads the record anew and does not
    // find text left over from the last one.
    const auto bearbeiten = [&](const std::function<void(TfmBenutzerD*)>& tun) {
        auto* b = liste();
        ASSERT_NE(b, nullptr);
        waehle(b, "ANNA");
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmBenutzerD>(b);
        ASSERT_NE(d, nullptr);
        tun(d);
        QTest::keyClick(d, Qt::Key_F12);
        QApplication::processEvents();
        if (b->detailForm())
            d->nbCancel->click();
        QApplication::processEvents();
        b->close();
        QApplication::processEvents();
    };
    // Nothing is typed here; the detail is only opened and saved. That alone has to replace the
    // clear text in the record, while the decrypted value stays the same.
    bearbeiten([](TfmBenutzerD* d) { EXPECT_EQ(d->edInformation4->text(), QStringLiteral("alt-klar")); });
    EXPECT_FALSE(roh().contains("alt-klar")) << "still in clear text after the save";
    EXPECT_EQ(gespeichert("ANNA")->LTicket_Passwort(), QStringLiteral("alt-klar"));

    bearbeiten([](TfmBenutzerD* d) { FeldTippe(d->edInformation4, QStringLiteral("Neu-Ticket5")); });
    EXPECT_FALSE(roh().contains("Neu-Ticket")) << "typed password stored in clear text";
    EXPECT_EQ(gespeichert("ANNA")->LTicket_Passwort(), QStringLiteral("Neu-Ticket5"));
    // Opened and saved once more without a change. If the save encrypted what is already
    // encrypted, or took the encrypted text for the password, the value read afterwards would
    // differ from the typed one.
    bearbeiten([](TfmBenutzerD* d) { EXPECT_EQ(d->edInformation4->text(), QStringLiteral("Neu-Ticket5")); });
    EXPECT_EQ(gespeichert("ANNA")->LTicket_Passwort(), QStringLiteral("Neu-Ticket5"));

    // Under another installation's key: shown empty, the stored one kept by a save.
    const QByteArray vorher = roh();
    // With another key file the stored value can't be opened, so the field is empty. The save that
    // follows must not take the empty field as a new password: the bytes kept in vorher have to
    // stay exactly as they are. Going back to the first key then shows that the password can still
    // be read.
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("andere/Prog/")) + DGeheimnis::SchluesselDateiName());
    bearbeiten([](TfmBenutzerD* d) { EXPECT_EQ(d->edInformation4->text(), QString()); });
    EXPECT_EQ(roh(), vorher);
    DGeheimnis::SetSchluesselDatei(schluessel);
    EXPECT_EQ(gespeichert("ANNA")->LTicket_Passwort(), QStringLiteral("Neu-Ticket5"));
}

// Writes profile files first for the selected user and then for two marked ones, and loads them
// into CARL. ANNA has a shortcut, two restrictions and a settings record; BERT has one restriction
// and none of the rest. Because the two differ in every part, the state of CARL tells which block
// had the last word for which part.
TEST_F(Benutzer, ProfilesOfMarkedUsersGoIntoAFileAndComeBackIntoTheSelectedUser)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    const int32_t bert = benutzer("BERT", false);
    const int32_t carl = benutzer("CARL", false);
    // The key code only has to be recognisable later; the tests use different codes wherever it
    // matters from which user a shortcut came.
    tastenkombination(anna, "miA", 0x70);
    recht(anna, "fmBuchenD", "nbOk");
    recht(anna, "fmBuchenD", "edText");
    recht(bert, "fmKundeD", "nbLoeschen");
    recht(carl, "fmCarlD", "edEigenes");
    {
        TMandantBenutzerEinstRec e;
        e.Init();
        // The settings record is bound to its user through the user's record. It has to exist
        // before the file is written, as it is what ANNA's block carries and BERT's does not.
        e.SBenutzer(gespeichert("ANNA").get());
        e.SArt(0);
        e.GetPB()->Insert();
        ASSERT_EQ(e.GetPB()->status(), 0);
    }
    auto* b = liste();
    ASSERT_NE(b, nullptr);

    // No mark: the selected user alone goes into the file.
    const QString nurAnna = tmp.file(QStringLiteral("anna.zpr"));
    waehle(b, "ANNA");
    ui.services.ExpectFileDialog(nurAnna);
    zusatz(b, b->miProfileInDateiSpeichern);
    EXPECT_EQ(kopf(nurAnna), QStringLiteral("Veltaraprofile 1.1:ANNA"));
    // Two marked users, in the order they were marked.
    const QString beide = tmp.file(QStringLiteral("beide.zpr"));
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    waehle(b, "BERT");
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    ui.services.ExpectFileDialog(beide);
    zusatz(b, b->miProfileInDateiSpeichern);
    // ANNA was still selected from the first export and was marked before BERT. The file names
    // them in that order, and the loading below goes through the blocks in the same order, so the
    // last one is BERT's.
    EXPECT_EQ(kopf(beide), QStringLiteral("Veltaraprofile 1.1:ANNA,BERT"));
    EXPECT_EQ(b->lvData->LMarkers()->GetCount(), 0) << "the marks are cleared";

    // Loaded into CARL: every block in turn, the rights of the last block stand, the mail setting
    // of the block that has one.
    waehle(b, "CARL");
    // All answers are laid out before the menu entry is used, because file dialog, choice and
    // closing message come up while it runs. The middle one also checks what the choice shows for
    // this file: two users, the target's name in the text, and the box for restrictions ticked.
    ui.services.ExpectFileDialog(beide);
    ui.services.ExpectModal(QStringLiteral("fmProfileAuswaehlenD"), [](TFormBase* f) {
        auto* d = static_cast<TfmProfileAuswaehlenD*>(f);
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Profileinstellungen auswählen"))) << d->windowTitle().toStdString();
        EXPECT_EQ(d->lbBenutzer->count(), 2);
        EXPECT_EQ(d->lbBenutzer->item(0)->text(), QStringLiteral("ANNA"));
        EXPECT_TRUE(d->lbInfo->text().startsWith(QStringLiteral("Die Einstellungen des Benutzers 'CARL' werden mit den "
                                                                "ausgewählten Einstellungen aus der Datei '")));
        EXPECT_TRUE(d->cbBeschraenkungen->isChecked());
        EXPECT_TRUE(d->cbBeschraenkungen->isEnabled()) << "an administrator takes over rights";
        d->nbOk->click();
    });
    ui.services.ExpectMessage(QStringLiteral("Profile wurden geladen."), mrOk);
    zusatz(b, b->miProfileAusDateiLaden);
    // ANNA's block first gives CARL her two restrictions and miA, in place of his own. BERT's
    // block then puts his single restriction in their place and leaves no shortcut. The settings
    // record stays from ANNA's block, since BERT's has none to put there.
    EXPECT_EQ(rechte(carl).join(u'|'), QStringLiteral("fmKundeD.nbLoeschen"));
    EXPECT_EQ(tastenkombinationVon(carl, "miA"), -1) << "BERT's block, which has none, came last";
    EXPECT_TRUE(hatEinstellung(carl)) << "ANNA's block carried a settings record";
    EXPECT_EQ(rechte(anna).size(), 2) << "the users in the file keep theirs";

    // ANNA's file with "Beschränkungen" cleared: the shortcuts come, the rights stay.
    ui.services.ExpectFileDialog(nurAnna);
    ui.services.ExpectModal(QStringLiteral("fmProfileAuswaehlenD"), [](TFormBase* f) {
        auto* d = static_cast<TfmProfileAuswaehlenD*>(f);
        // The box is cleared before OK, so this load takes everything from ANNA's block except her
        // two restrictions. CARL keeps the one he got from BERT, while miA, lost in the load
        // before, is back.
        d->cbBeschraenkungen->setChecked(false);
        d->nbOk->click();
    });
    ui.services.ExpectMessage(QStringLiteral("Profile wurden geladen."), mrOk);
    zusatz(b, b->miProfileAusDateiLaden);
    EXPECT_EQ(rechte(carl).join(u'|'), QStringLiteral("fmKundeD.nbLoeschen"));
    EXPECT_EQ(tastenkombinationVon(carl, "miA"), 0x70);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Benutzer, AFileOfAnotherKindLoadsNothingAndTheProtocolSaysWhy)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    recht(anna, "fmBuchenD", "nbOk");
    // Inside this test the name hides the table type of the same name above. Each entry is a file
    // name and the bytes the file is given.
    struct Fall {
        const char* name;
        QByteArray inhalt;
    };
    QByteArray fremd;
    {
        QBuffer puffer(&fremd);
        puffer.open(QIODevice::WriteOnly);
        // Written with the same kind of length in front as a genuine signature, so the text is
        // read without trouble and then differs from the expected one. This is the case of a
        // proper file of some other kind.
        WriteStringToStreamLen(QStringLiteral("ZVA version 0004"), puffer);
    }
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    // The second file does not begin like anything the program writes; its size is given because
    // the content is raw bytes. Both files have to end the same way: one line in the protocol that
    // names the expected signature, and ANNA's restriction untouched.
    for (const Fall& f : {Fall {"fremd.zpr", fremd}, Fall {"kaputt.zpr", QByteArray("\xff\xff\xff\x7fVeltara", 11)}}) {
        const QString datei = tmp.file(QString::fromLatin1(f.name));
        qktest::writeAll(datei, f.inhalt);
        waehle(b, "ANNA");
        ui.services.ExpectFileDialog(datei);
        const QString protokoll = tmp.file(QStringLiteral("protokoll.txt"));
        // The answer for the protocol's save dialog is announced inside this handler, since that
        // dialog comes up while the protocol is open. The protocol is saved first and closed
        // after, as its lines can't be saved once it is gone.
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [this, &protokoll](TFormBase* fm) {
            auto* d = static_cast<TfmProtokollD*>(fm);
            EXPECT_EQ(d->meTitel->toPlainText(), QStringLiteral("Veltara Profile laden:"));
            EXPECT_EQ(d->edAnz->text(), QStringLiteral("1"));
            // With a client open OK prints; the lines are read from the saved text.
            ui.services.ExpectFileDialog(protokoll);
            d->nbSpeichern->click();
            d->nbCancel->click();
        });
        zusatz(b, b->miProfileAusDateiLaden);
        EXPECT_EQ(rechte(anna).join(u'|'), QStringLiteral("fmBuchenD.nbOk")) << f.name;
        QFile text(protokoll);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << f.name;
        const QString zeilen = QString::fromLatin1(text.readAll());
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Ungültige Signatur"))) << zeilen.toStdString();
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Erwartet: Veltaraprofile 1.1"))) << zeilen.toStdString();
    }
}

// A filter bound to a print form names it by ID, which means nothing in a client where the form is
// another record. ANNA's filters are written to a file, the forms are then replaced, and the load
// into CARL has to find the form again by list and variant, report the filter whose form is gone,
// and take the window's filter as it is.
TEST_F(Benutzer, FiltersComeBackBoundToThePrintFormOfTheSameListAndVariant)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    const int32_t carl = benutzer("CARL", false);
    mandantBenutzer(anna);
    mandantBenutzer(carl);
    const int32_t monat = formular(14, 1, "Monat");
    const int32_t jahr = formular(14, 2, "Jahr");
    // Three filters for three cases: one whose form will exist again under a new ID, one whose
    // form will not, and one of a window, which is bound to no form. CARL's own filter is there to
    // see whether the load replaces it.
    filter(anna, 1, hex(monat), "Offen", "abc");
    filter(anna, 1, hex(jahr), "Alt", "def");
    filter(anna, int8_t(-1), QStringLiteral("fmKundeB"), "Wien", "xyz");
    filter(carl, 1, hex(monat), "Eigen", "ccc");
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    const QString datei = tmp.file(QStringLiteral("filter.zpr"));
    waehle(b, "ANNA");
    ui.services.ExpectFileDialog(datei);
    zusatz(b, b->miProfileInDateiSpeichern);

    // In the client the monthly form is another record now, the yearly one is gone.
    formularEntfernen(monat);
    formularEntfernen(jahr);
    formular(14, 4, "Quartal");
    // Same list and variant as before but another code, so a match by code would fail. A further
    // form is inserted ahead of it, and the assertion below makes sure the ID is really a new one;
    // with the old ID the filter would fit without having been bound again.
    const int32_t monatNeu = formular(14, 3, "Monat");
    ASSERT_NE(monatNeu, monat);
    QString liste14;
    ListenBezeichnung(14, liste14);
    const QString protokoll = tmp.file(QStringLiteral("protokoll.txt"));
    waehle(b, "CARL");
    ui.services.ExpectFileDialog(datei);
    ui.services.ExpectModal(QStringLiteral("fmProfileAuswaehlenD"), [](TFormBase* f) {
        auto* d = static_cast<TfmProfileAuswaehlenD*>(f);
        EXPECT_TRUE(d->cbFilter->isChecked());
        d->nbOk->click();
    });
    ui.services.ExpectMessage(QStringLiteral("Profile wurden geladen."), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [this, &protokoll](TFormBase* fm) {
        auto* d = static_cast<TfmProtokollD*>(fm);
        EXPECT_EQ(d->edAnz->text(), QStringLiteral("1")) << "one line for the one filter without its form";
        ui.services.ExpectFileDialog(protokoll);
        d->nbSpeichern->click();
        d->nbCancel->click();
    });
    zusatz(b, b->miProfileAusDateiLaden);
    // "Offen" now carries the ID of the new monthly form instead of the stored one, with its data
    // unchanged. "Alt" is missing, as no form of the variant "Jahr" exists, and is the one line in
    // the protocol. CARL's "Eigen" is gone.
    EXPECT_EQ(filterVon(carl).join(u'|'), QStringLiteral("1 %1 Offen abc|255 fmKundeB Wien xyz").arg(hex(monatNeu)))
        << "CARL's own list filter is replaced";
    EXPECT_EQ(filterVon(anna).join(u'|'), QStringLiteral("255 fmKundeB Wien xyz")) << "her list filters went with their forms";
    QFile text(protokoll);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString zeilen = QString::fromLatin1(text.readAll());
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Der Filter 'Alt' konnte nicht geladen werden, da die spezifische Liste '%1/ Jahr/  ' "
                                               "nicht existiert").arg(liste14)))
        << zeilen.toStdString();
    EXPECT_FALSE(TransactionActive());
}

// Covers two things that depend on who is logged in: for which users an administrator may load
// profiles, and the choice of a user for the rights mode through the hook RightsUserBrowser, which
// leaves its result in the globals RightsUserID and RightsUserName.
TEST_F(Benutzer, TheRightsModeChoosesItsUserFromTheUsersListOfAnAdministrator)
{
    anmelden("CHEF", true);
    const int32_t bert = benutzer("BERT", false);
    ASSERT_TRUE(RightsUserBrowser) << "installed by the program's start";
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    // An administrator loads profiles into himself and into users who are not logged in.
    waehle(b, "CHEF");
    EXPECT_TRUE(b->miProfileAusDateiLaden->isEnabled());
    waehle(b, "BERT");
    EXPECT_TRUE(b->miProfileAusDateiLaden->isEnabled());
    {
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeySBenutzerID(bert);
        p.GetPB()->Get(5);
        ASSERT_EQ(p.GetPB()->status(), 0);
        // Stands in for a log-in of BERT on another computer: the counter in his program record is
        // set directly, without an actual second session.
        p.fAktivzaehler = -1;
        p.GetPB()->Update();
    }
    // The selection goes to another user and back, so the menu entry is set anew for BERT after
    // his record was changed. Without the detour the selection would not change and the old state
    // could remain.
    waehle(b, "CHEF");
    waehle(b, "BERT");
    EXPECT_FALSE(b->miProfileAusDateiLaden->isEnabled()) << "BERT is logged in now";
    // Both results are emptied first, so the values found after the call can only come from the
    // choice made in the list.
    RightsUserID = 0;
    RightsUserName.clear();
    // The list's top-left corner in screen coordinates; only its height is compared with the frame
    // of the window that opens.
    const QPoint ecke = b->mapToGlobal(QPoint(0, 0));
    ui.services.ExpectModal(QStringLiteral("fmBenutzerB"), [ecke](TFormBase* f) {
        auto* w = static_cast<TfmBenutzerB*>(f);
        EXPECT_TRUE(w->isRightsUserBrowser);
        // Below-right of the form's top-left corner, not below the whole form (the test screen is
        // narrower than the list, so only its top says so).
        EXPECT_EQ(w->frameGeometry().top(), ecke.y());
        waehle(w, "BERT");
        for (QPushButton* k : {w->nbAendern, w->nbNeu, w->nbVorbild})
            EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
        Taste(w->lvData, Qt::Key_Return);
    });
    RightsUserBrowser(b);
    EXPECT_EQ(RightsUserID, bert);
    EXPECT_EQ(RightsUserName, QStringLiteral("Frau/Herr BERT"));

    // Anyone else is refused.
    FibuInfo->Abmelden();
    anmelden("ANNA", false);
    // Set to 0 again so the last check can tell that the refused call chose nobody. The list
    // passed along is still the one opened by CHEF; the refusal goes by who is logged in now.
    RightsUserID = 0;
    EXPECT_THROW(RightsUserBrowser(b), EValidationViolation);
    EXPECT_EQ(RightsUserID, 0);
}

} // namespace

namespace {

// The user's saved filters (program-global and client) and profiles as "where:name".
QStringList einstellungenVon(int32_t benutzerId)
{
    // Collects three tables in one sorted list: the profiles and filters kept for the whole
    // program and the filters of the open client. The lines hold kinds and names but no IDs, so
    // the lists of two users can be compared directly, as the test of the model user does.
    // Contents are not compared: two filters of the same name with different data look the same
    // here.
    QStringList t;
    DFibuKl::TBenutzereinst pe;
    pe.GetPB()->SetStatusFilter({4, 9});
    for (pe.GetPB()->First(); pe.GetPB()->status() == 0; pe.GetPB()->Next())
        if (pe.fSBenutzer_ID == benutzerId)
            t << QStringLiteral("Profil:%1").arg(int(pe.fArt));
    DFibuKl::TBFilter pf;
    pf.GetPB()->SetStatusFilter({4, 9});
    for (pf.GetPB()->First(); pf.GetPB()->status() == 0; pf.GetPB()->Next())
        if (pf.fSBenutzer_ID == benutzerId)
            t << QStringLiteral("Filter:") + pf.LName().trimmed();
    // Without the namespace in front this is the filter table of the open client, a different one
    // from DFibuKl::TBFilter read just before. The different texts in front keep filters of the
    // same name in the two tables apart.
    TBFilter mf;
    mf.GetPB()->SetStatusFilter({4, 9});
    for (mf.GetPB()->First(); mf.GetPB()->status() == 0; mf.GetPB()->Next())
        if (mf.fSBenutzer_ID == benutzerId)
            t << QStringLiteral("Mandantfilter:") + mf.LName().trimmed();
    t.sort();
    return t;
}

int32_t programmFilter(int32_t benutzerId, const char* name)
{
    // Creates a program-wide filter together with one data row, so a test can see whether the row
    // goes or stays with its filter. The ID is returned because segmenteVon needs it after the
    // filter itself may be gone.
    DFibuKl::TBFilter f;
    f.Init();
    f.fSBenutzer_ID = benutzerId;
    f.fArt = 1;
    f.SName(QString::fromLatin1(name));
    f.GetPB()->Insert();
    EXPECT_EQ(f.GetPB()->status(), 0);
    DFibuKl::TBFilterdaten z;
    z.Init();
    z.fBFilter_ID = f.fID;
    z.GetPB()->Insert();
    EXPECT_EQ(z.GetPB()->status(), 0);
    return f.fID;
}

int segmenteVon(int32_t filterId)
{
    // Counts the data rows that refer to this filter ID, whether or not the filter still exists. A
    // result of 0 after a deletion therefore shows that no rows were left behind. The comparison
    // adds 1 for a match and 0 otherwise.
    int n = 0;
    DFibuKl::TBFilterdaten z;
    z.GetPB()->SetStatusFilter({4, 9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        n += z.fBFilter_ID == filterId;
    return n;
}

} // namespace

// CHEF and ANNA get the same sorts of rows, so each deletion can be checked twice: ANNA's entries
// must be gone and CHEF's unchanged. Both questions are answered with No before they are answered
// with Yes, which shows that nothing is deleted ahead of the answer.
TEST_F(Benutzer, AnAdministratorDeletesAUsersRestrictionsAndSettingsFromTheProfilesPage)
{
    const int32_t chef = anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    tastenkombination(anna, "miA", 0x70);
    tastenkombination(chef, "miC", 0x71);
    recht(anna, "fmBuchenD", "nbOk");
    recht(anna, "fmBuchenD", "edText");
    recht(chef, "fmKundeD", "nbLoeschen");
    filter(anna, 1, hex(7), "Offene", "x");
    filter(chef, 1, hex(7), "Meine", "y");
    const int32_t global = programmFilter(anna, "Global");
    // The data row has to be there at the start; otherwise the later count of 0 would prove
    // nothing. The checks on ANNA's two filters just below serve the same purpose.
    ASSERT_EQ(segmenteVon(global), 1);
    const QStringList chefVorher = einstellungenVon(chef);
    ASSERT_TRUE(einstellungenVon(anna).contains(QStringLiteral("Mandantfilter:Offene")));
    ASSERT_TRUE(einstellungenVon(anna).contains(QStringLiteral("Filter:Global")));

    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    profilSeite(d);
    EXPECT_EQ(d->pcSeiten->tabText(d->pcSeiten->currentIndex()), QStringLiteral("Profile und Beschränkungen"));
    ASSERT_TRUE(d->nbBeschraenkungenLoeschen->isEnabled());
    ASSERT_TRUE(d->nbProfileLoeschen->isEnabled());

    // Answering No keeps everything; Yes removes the user's restrictions and nobody else's.
    ui.services.ExpectMessage(QStringLiteral("Alle Beschränkungen löschen?"), mrNo);
    Taste(d->nbBeschraenkungenLoeschen, Qt::Key_Space);
    EXPECT_EQ(rechte(anna).size(), 2);
    ui.services.ExpectMessage(QStringLiteral("Alle Beschränkungen löschen?"), mrYes);
    Taste(d->nbBeschraenkungenLoeschen, Qt::Key_Space);
    EXPECT_EQ(rechte(anna), QStringList());
    EXPECT_EQ(rechte(chef), QStringList {QStringLiteral("fmKundeD.nbLoeschen")});
    EXPECT_FALSE(TransactionActive());

    ui.services.ExpectMessage(QStringLiteral("Alle Benutzereinstellungen löschen?"), mrNo);
    Taste(d->nbProfileLoeschen, Qt::Key_Space);
    EXPECT_EQ(tastenkombinationVon(anna, "miA"), 0x70);
    ui.services.ExpectMessage(QStringLiteral("Alle Benutzereinstellungen löschen?"), mrYes);
    Taste(d->nbProfileLoeschen, Qt::Key_Space);
    EXPECT_EQ(einstellungenVon(anna), QStringList()) << "profiles and filters of both databases are gone";
    // The filter is gone by now, but its ID still finds rows left behind. Deleting filters without
    // their data rows would show here as 1.
    EXPECT_EQ(segmenteVon(global), 0) << "with their data rows";
    EXPECT_EQ(einstellungenVon(chef), chefVorher);
    EXPECT_EQ(tastenkombinationVon(chef, "miC"), 0x71);
    EXPECT_FALSE(TransactionActive());
    d->nbCancel->click();
    QApplication::processEvents();
}

// The own settings go by the user's "Löschen" and by the set-up of the demonstration client,
// which the program's start gives the hook: the store and what the main window holds alike.
TEST_F(Benutzer, DeletingTheOwnSettingsClearsWhatTheMainWindowHolds)
{
    const int32_t chef = anmelden("CHEF", true);
    // Two ways lead to the same deletion: the button in the user's own detail and the hook used
    // when a demonstration client is set up. Each pass first builds the settings again, as the
    // pass before has deleted them, and both passes share the checks at the end.
    for (const bool knopf : {true, false}) {
        SCOPED_TRACE(knopf ? "Löschen" : "set-up of the demonstration client");
        tastenkombination(chef, "miC", 0x71);
        filter(chef, int8_t(-1), QStringLiteral("fmKundeB"), "Wien", "xyz");
        // The main window holds the logged-in user's shortcuts in memory, as after his log-in.
        FMainSharedKomponenten::ProfilLaden(*main);
        // The shortcut must really be in memory before the deletion. Otherwise the later check
        // that it is gone from memory would succeed without anything having been cleared.
        ASSERT_GE(SharedProfiles::ShortCuts()->IndexOf(QStringLiteral("miC")), 0);
        // A window closed earlier left its state; an open one holds its own.
        ASSERT_NE(PersistentFormStates, nullptr);
        // Two remembered window states with opposite expectations: the one of the closed window
        // has to disappear, the one marked active has to stay, since that window is open and still
        // holds its state.
        PersistentFormStates->AddFormPos(QStringLiteral("fmKundeB"), QPoint(40, 30));
        PersistentFormStates->AddFormPos(QStringLiteral("fmOffen"), QPoint(50, 20));
        PersistentFormStates->Find(QStringLiteral("fmOffen"))->SetActive(true);
        // Stays null in the pass that goes through the hook, and the end of the loop closes a
        // detail only when there is one.
        TfmBenutzerD* d = nullptr;
        if (knopf) {
            auto* b = liste();
            ASSERT_NE(b, nullptr);
            d = detailVon(b, "CHEF");
            ASSERT_NE(d, nullptr);
        }
        // In the program the accounting main window is the application's main form; the
        // fixture's host only carries the windows.
        Application().SetMainForm(main);
        if (knopf) {
            ui.services.ExpectMessage(QStringLiteral("Alle Benutzereinstellungen löschen?"), mrYes);
            Taste(d->nbProfileLoeschen, Qt::Key_Space);
            EXPECT_EQ(ui.services.Pending(), 0);
        } else {
            ASSERT_TRUE(FMainFibuInit::MandantInitHooks().BenutzerEinstellungenLoeschen);
            FMainFibuInit::MandantInitHooks().BenutzerEinstellungenLoeschen();
        }
        // The fixture's host is put back before the checks, so a failed assertion further down
        // does not leave the other window as main form.
        Application().SetMainForm(host);
        // This has to be looked at before tastenkombinationVon is called: that helper loads the
        // shortcuts from the store into the same shared set and would hide what was left in
        // memory.
        EXPECT_LT(SharedProfiles::ShortCuts()->IndexOf(QStringLiteral("miC")), 0) << "memory follows the store";
        EXPECT_EQ(PersistentFormStates->Find(QStringLiteral("fmKundeB")), nullptr);
        EXPECT_NE(PersistentFormStates->Find(QStringLiteral("fmOffen")), nullptr);
        EXPECT_EQ(filterVon(chef), QStringList());
        EXPECT_FALSE(TransactionActive());
        // What the main window writes back at the end brings nothing back.
        SharedProfiles::ShortCutsSpeichern();
        EXPECT_EQ(tastenkombinationVon(chef, "miC"), -1);
        if (d) {
            d->nbCancel->click();
            QApplication::processEvents();
        }
    }
}

// Goes through CHEF's and ANNA's details with ANNA logged in. The state of the buttons is compared
// first, and then the handlers are called directly, so the right is checked in the handlers too
// and not merely by a locked button.
TEST_F(Benutzer, OnlyAnAdministratorDeletesRestrictionsAUserDeletesOnlyHisOwnSettings)
{
    const int32_t chef = benutzer("CHEF", true);
    const int32_t anna = anmelden("ANNA", false);
    recht(anna, "fmBuchenD", "nbOk");
    tastenkombination(chef, "miC", 0x71);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    for (const Fall& f : kFremdUndEigen) {
        auto* d = detailVon(b, f.login);
        ASSERT_NE(d, nullptr);
        for (QPushButton* k : {d->nbBeschraenkungenKopieren, d->nbBeschraenkungenLoeschen, d->nbMandanten, d->nbProfileKopieren,
                               d->nbProfileHinzufuegen, d->nbProfileVerteilen})
            EXPECT_FALSE(k->isEnabled()) << f.login << " " << k->objectName().toStdString();
        EXPECT_TRUE(d->nbBeschraenkungenAnzeigen->isEnabled()) << f.login;
        // Added restrictions narrow rights: only his own may a user add to.
        EXPECT_EQ(d->nbBeschraenkungenHinzufuegen->isEnabled(), f.eigenes) << f.login;
        EXPECT_EQ(d->nbProfileLoeschen->isEnabled(), f.eigenes) << f.login;
        // A click that reaches the button some other way changes nothing either.
        EXPECT_THROW(d->nbBeschraenkungenLoeschenClick(), EValidationViolation);
        EXPECT_THROW(d->nbBeschraenkungenKopierenClick(), EValidationViolation);
        EXPECT_THROW(d->nbMandantenClick(), EValidationViolation);
        EXPECT_THROW(d->nbProfileKopierenClick(), EValidationViolation);
        EXPECT_THROW(d->nbProfileHinzufuegenClick(), EValidationViolation);
        EXPECT_THROW(d->nbProfileVerteilenClick(), EValidationViolation);
        // Left out for her own record, because there the call is allowed and would ask for a user
        // to take restrictions from. The buttons tested before it are locked in both details, so
        // their handlers must refuse in both.
        if (!f.eigenes)
            EXPECT_THROW(d->nbBeschraenkungenHinzufuegenClick(), EValidationViolation);
        d->nbCancel->click();
        QApplication::processEvents();
    }
    EXPECT_EQ(rechte(anna), QStringList {QStringLiteral("fmBuchenD.nbOk")});
    EXPECT_EQ(tastenkombinationVon(chef, "miC"), 0x71);
}

// The list starts with its own column widths each time; a width changed by the user is not carried
// over. If column 1 starts at 120 pixels and is widened to 270, the list opened next must show 120
// again, even though a store for window states is at hand.
TEST_F(Benutzer, TheListKeepsItsColumnLayout)
{
    anmelden("CHEF", true);
    // A store of form states of this test alone, where a closed list would leave its columns.
    struct Zustaende {
        QWidget* host;
        // Taken when the object is created, which is before the global pointer is turned to the
        // private store below. In the other order it would remember the private store, and the
        // destructor would restore a pointer to an object about to go.
        TFormStates* vorher = PersistentFormStates;
        TFormStates eigene;
        // The order matters: lists still open are deleted while the private store exists and is in
        // use, then the global pointer goes back, and only after that does the member eigene
        // itself end. This also holds when an assertion leaves the test early.
        ~Zustaende()
        {
            for (TfmBenutzerB* b : host->findChildren<TfmBenutzerB*>())
                delete b;
            PersistentFormStates = vorher;
        }
    } zustaende {host};
    PersistentFormStates = &zustaende.eigene;
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    const int breite = b->lvData->columnWidth(1);
    b->lvData->header()->resizeSection(1, breite + 150);
    // Becomes null by itself when the window is deleted, so the test can tell a closed and deleted
    // list from one that is only hidden.
    QPointer<TfmBenutzerB> offen(b);
    Taste(b->lvData, Qt::Key_Escape);
    // A window that closes with a deferred deletion is deleted when that event is delivered, and
    // processEvents alone need not do so here. Sending these events explicitly makes sure that the
    // old list is gone and liste opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(offen.isNull()) << "the list is closed";
    b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->lvData->columnWidth(1), breite);
}

// ANNA and BERT restrict one control in common, nbOk, but with different kinds, and each has one
// control of his own. That overlap separates the two buttons: adding must keep ANNA's kind,
// copying must bring BERT's.
TEST_F(Benutzer, AnAdministratorAddsCopiesAndShowsTheRestrictionsOfAnotherUser)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    const int32_t bert = benutzer("BERT", false);
    recht(anna, "fmBuchenD", "nbOk");
    recht(anna, "fmBuchenD", "edText");
    recht(bert, "fmBuchenD", "nbOk", frUnsichtbar);
    recht(bert, "fmKundeD", "nbLoeschen");
    const QStringList bertVorher = rechteMitArt(bert);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    profilSeite(d);
    for (QPushButton* k : {d->nbBeschraenkungenKopieren, d->nbBeschraenkungenHinzufuegen, d->nbBeschraenkungenAnzeigen,
                           d->nbBeschraenkungenLoeschen, d->nbMandanten})
        EXPECT_TRUE(k->isEnabled()) << k->objectName().toStdString();

    // Adding keeps ANNA's own restriction of the same control; a second time changes nothing.
    const QStringList vereint {QStringLiteral("fmBuchenD.edText=0"), QStringLiteral("fmBuchenD.nbOk=0"),
                               QStringLiteral("fmKundeD.nbLoeschen=0")};
    for (int mal = 0; mal < 2; ++mal) {
        waehleImDialog("BERT");
        Taste(d->nbBeschraenkungenHinzufuegen, Qt::Key_Space);
        EXPECT_EQ(rechteMitArt(anna), vereint) << mal;
    }
    // Copying replaces them by BERT's.
    waehleImDialog("BERT");
    Taste(d->nbBeschraenkungenKopieren, Qt::Key_Space);
    EXPECT_EQ(rechteMitArt(anna), bertVorher);
    EXPECT_EQ(rechteMitArt(bert), bertVorher) << "the source keeps his own";
    // A choice cancelled changes nothing.
    recht(anna, "fmEigenD", "edEigen");
    ui.services.ExpectModal(QStringLiteral("fmBenutzerB"), [](TFormBase* f) {
        Taste(static_cast<TfmBenutzerB*>(f)->lvData, Qt::Key_Escape);
    });
    Taste(d->nbBeschraenkungenKopieren, Qt::Key_Space);
    // Two restrictions copied from BERT and the one just added make three. Had the cancelled
    // choice started the copy, the added one would be missing and the count would be 2.
    EXPECT_EQ(rechteMitArt(anna).size(), 3);

    // The list shows ANNA's restrictions alone and offers nothing to change.
    ui.services.ExpectModal(QStringLiteral("fmBenutzerrechteB"), [](TFormBase* f) {
        auto* w = static_cast<TfmBenutzerrechteB*>(f);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Beschränkungen für ANNA"));
        // Each column is compared on its own, so the rows have to be read across: fmBuchenD with
        // nbOk and kind 1, fmEigenD with edEigen and kind 0, fmKundeD with nbLoeschen and kind 0.
        // Restrictions of BERT would show as extra entries.
        EXPECT_EQ(Spalte(w, 0).join(u'|'), QStringLiteral("fmBuchenD|fmEigenD|fmKundeD"));
        EXPECT_EQ(Spalte(w, 1).join(u'|'), QStringLiteral("nbOk|edEigen|nbLoeschen"));
        EXPECT_EQ(Spalte(w, 2).join(u'|'), QStringLiteral("1|0|0"));
        for (QPushButton* k : {w->nbNeu, w->nbAendern, w->nbVorbild, w->nbLoeschen})
            EXPECT_FALSE(k->isVisible()) << k->objectName().toStdString();
        EXPECT_FALSE(w->miDrucken->isEnabled());
        Taste(w->lvData, Qt::Key_Escape);
    });
    Taste(d->nbBeschraenkungenAnzeigen, Qt::Key_Space);
    EXPECT_FALSE(TransactionActive());
    d->nbCancel->click();
    QApplication::processEvents();
}

// The edited user chosen as his own source: a copy would first delete what it copies (his
// restrictions, meaning full rights, and his filters); it is refused and nothing changes.
TEST_F(Benutzer, TheEditedUserIsRefusedAsTheSourceOfHisOwnRestrictionsAndProfiles)
{
    // Tries the same user as source and target on all four buttons and then on the two routines
    // behind them. After each attempt restrictions and filters are compared with their state
    // before, because a refusal that comes too late would already have deleted something.
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    recht(anna, "fmBuchenD", "nbOk");
    recht(anna, "fmKundeD", "nbLoeschen", frUnsichtbar);
    filter(anna, 1, hex(7), "Offen", "aaa");
    const QStringList rechteVorher = rechteMitArt(anna);
    const QStringList filterVorher = filterVon(anna);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    profilSeite(d);
    const QString abgelehnt = QStringLiteral("Quelle und Ziel sind derselbe Benutzer; es wird nichts übertragen.");
    for (QPushButton* knopf : {d->nbBeschraenkungenKopieren, d->nbBeschraenkungenHinzufuegen, d->nbProfileKopieren,
                               d->nbProfileHinzufuegen}) {
        // The buttons are open as usual, since the source is not known until the user is picked in
        // the list. The refusal comes after that choice, which is why a message is expected
        // following it.
        ASSERT_TRUE(knopf->isEnabled()) << knopf->objectName().toStdString();
        waehleImDialog("ANNA");
        ui.services.ExpectMessage(abgelehnt, mrOk);
        Taste(knopf, Qt::Key_Space);
        // Shows that the list and the refusal really came up. Without this a button that did
        // nothing at all would pass the other checks.
        EXPECT_EQ(ui.services.Pending(), 0) << knopf->objectName().toStdString();
        EXPECT_EQ(rechteMitArt(anna), rechteVorher) << knopf->objectName().toStdString();
        EXPECT_EQ(filterVon(anna), filterVorher) << knopf->objectName().toStdString();
        EXPECT_FALSE(TransactionActive());
    }
    // The routines refuse it as well, whoever calls them.
    EXPECT_THROW(BenutzerProfile::RechteKopieren(anna, anna, true), EValidationViolation);
    EXPECT_THROW(BenutzerProfile::ProfileUebertragen(anna, anna, TProfilAuswahl {}, true), EValidationViolation);
    EXPECT_EQ(rechteMitArt(anna), rechteVorher);
    EXPECT_EQ(filterVon(anna), filterVorher);
    d->nbCancel->click();
    QApplication::processEvents();
}

// Restrictions are stored under a user's ID, which a user still being typed in does not have. The
// button must therefore save him first; the test presses it without any OK and finds both the user
// and his copied restriction in the store.
TEST_F(Benutzer, ANewUserIsSavedBeforeRestrictionsAreCopiedToHim)
{
    anmelden("CHEF", true);
    const int32_t bert = benutzer("BERT", false);
    recht(bert, "fmKundeD", "nbLoeschen");
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBenutzerD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("neu"));
    FeldTippe(d->edPasswort, QStringLiteral("Sonne7"));
    Tippe(QStringLiteral("Sonne7"));
    profilSeite(d);
    waehleImDialog("BERT");
    Taste(d->nbBeschraenkungenKopieren, Qt::Key_Space);
    auto neu = gespeichert("NEU");
    ASSERT_NE(neu, nullptr) << "the new user was stored first";
    EXPECT_EQ(rechte(neu->fID), QStringList {QStringLiteral("fmKundeD.nbLoeschen")});
    // After that save the form works on the stored record. If it still stood in the mode for a new
    // user, a later OK would try to insert him a second time.
    EXPECT_EQ(d->mode(), dmChange);
    d->nbCancel->click();
    QApplication::processEvents();
}

// A client without a record for the user counts as allowed, and a record says allowed or not.
// Three clients cover the cases: 901 is never changed, 902 starts locked by a record, and 903
// starts without one and gets one. The codes above 900 set them apart from other clients the list
// may show.
TEST_F(Benutzer, TheClientsAUserMayOpenAreCheckedAndOnlyChangesAreStored)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    const auto mandant = [](int32_t code, const char* name) {
        DFibuBase::TBaseMandant m;
        m.Init();
        m.fCode = code;
        m.SMatchcode(QString::fromLatin1(name));
        m.SBezeichnung(QStringLiteral("Firma %1").arg(QString::fromLatin1(name)));
        m.GetPB()->SetStatusFilter({5});
        m.GetPB()->Insert();
    };
    mandant(901, "NORD");
    mandant(902, "SUED");
    mandant(903, "WEST");
    // Inside this test the name hides the fixture's helper for restrictions. It gives three
    // answers: "-" where there is no record, "ja" or "nein" by the record's flag. The difference
    // between "-" and "ja" matters, as both mean allowed but only one of them was written.
    const auto recht = [](int32_t benutzerId, int32_t code) -> QString {
        DFibuBase::TBaseMandantenrecht r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeySBenutzerIDMandantCode(benutzerId, code);
        r.GetPB()->Get(5);
        return r.GetPB()->status() != 0 ? QStringLiteral("-") : r.fBerechtigt ? QStringLiteral("ja") : QStringLiteral("nein");
    };
    // What the program's record layer may have created for ANNA is set aside: 902 is locked.
    for (int32_t code : {901, 902, 903}) {
        // Takes away a record where one is found and goes on quietly where there is none, so the
        // test starts from a known state in either case.
        DFibuBase::TBaseMandantenrecht r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeySBenutzerIDMandantCode(anna, code);
        r.GetPB()->Get(5);
        if (r.GetPB()->status() == 0)
            r.GetPB()->Remove();
    }
    {
        DFibuBase::TBaseMandantenrecht r;
        r.Init();
        r.fSBenutzer_ID = anna;
        r.fMandant_Code = 902;
        r.fBerechtigt = false;
        r.GetPB()->Insert();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    // The list's rows of the three clients as "code:checked".
    const auto zustand = [](TfmMandantenRechteD* w) {
        // Gives the state as one line, for example "901:x 902:o 903:x", where x is a checked
        // client. Clients with codes up to 900 are left out, so other clients in the installation
        // do not disturb the comparison.
        QStringList t;
        for (int i = 0; i < w->lvMandanten->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = w->lvMandanten->topLevelItem(i);
            if (it->text(0).toInt() > 900)
                t << it->text(0) + (it->checkState(0) == Qt::Checked ? QStringLiteral(":x") : QStringLiteral(":o"));
        }
        return t.join(u' ');
    };
    // Makes the client's row the current one, so the next key acts on it. A code that is not in
    // the list is reported here; the key would otherwise change some other row.
    const auto zeile = [](TfmMandantenRechteD* w, const char* code) {
        for (int i = 0; i < w->lvMandanten->topLevelItemCount(); ++i)
            if (w->lvMandanten->topLevelItem(i)->text(0) == QString::fromLatin1(code)) {
                w->lvMandanten->setCurrentItem(w->lvMandanten->topLevelItem(i));
                return;
            }
        ADD_FAILURE() << code;
    };
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    profilSeite(d);

    // 903 unchecked and 902 checked by Space; F12 writes the two changes only.
    ui.services.ExpectModal(QStringLiteral("fmMandantenRechteD"), [&](TFormBase* f) {
        auto* w = static_cast<TfmMandantenRechteD*>(f);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Zulässige Mandanten für 'ANNA'"));
        EXPECT_EQ(w->lvMandanten->headerItem()->text(1), QStringLiteral("Matchcode"));
        // 902 is unchecked because of its record; 901 and 903 are checked although they have none.
        // This is the starting point against which the form decides what has changed.
        EXPECT_EQ(zustand(w), QStringLiteral("901:x 902:o 903:x"));
        zeile(w, "903");
        Taste(w->lvMandanten, Qt::Key_Space);
        zeile(w, "902");
        Taste(w->lvMandanten, Qt::Key_Space);
        EXPECT_EQ(zustand(w), QStringLiteral("901:x 902:x 903:o"));
        QTest::keyClick(w->lvMandanten, Qt::Key_F12);
    });
    Taste(d->nbMandanten, Qt::Key_Space);
    // 901 was checked before and after, so nothing was written for it. The existing record of 902
    // changed to allowed, and 903, which had none, got one that locks it.
    EXPECT_EQ(recht(anna, 901), QStringLiteral("-")) << "an unchanged client gets no record";
    EXPECT_EQ(recht(anna, 902), QStringLiteral("ja"));
    EXPECT_EQ(recht(anna, 903), QStringLiteral("nein"));

    // "&Keine" and Esc store nothing; "&Alle" and OK set 903 again, whose record stays.
    ui.services.ExpectModal(QStringLiteral("fmMandantenRechteD"), [&](TFormBase* f) {
        auto* w = static_cast<TfmMandantenRechteD*>(f);
        EXPECT_EQ(zustand(w), QStringLiteral("901:x 902:x 903:o"));
        Taste(w->nbKeine, Qt::Key_Space);
        EXPECT_EQ(zustand(w), QStringLiteral("901:o 902:o 903:o"));
        QTest::keyClick(w->lvMandanten, Qt::Key_Escape);
    });
    Taste(d->nbMandanten, Qt::Key_Space);
    EXPECT_EQ(recht(anna, 902), QStringLiteral("ja"));
    ui.services.ExpectModal(QStringLiteral("fmMandantenRechteD"), [&](TFormBase* f) {
        auto* w = static_cast<TfmMandantenRechteD*>(f);
        Taste(w->nbAlle, Qt::Key_Space);
        EXPECT_EQ(zustand(w), QStringLiteral("901:x 902:x 903:x"));
        // A check on one of several selected clients goes to all of them.
        zeile(w, "902");
        // Shift and Down extend the selection from 902 to 903, and one Space then acts on both:
        // with all three checked the line becomes "901:x 902:o 903:o". The second Space checks
        // both again, so the form is left with all clients allowed.
        Taste(w->lvMandanten, Qt::Key_Down, Qt::ShiftModifier);
        Taste(w->lvMandanten, Qt::Key_Space);
        EXPECT_EQ(zustand(w), QStringLiteral("901:x 902:o 903:o"));
        Taste(w->lvMandanten, Qt::Key_Space);
        EXPECT_EQ(zustand(w), QStringLiteral("901:x 902:x 903:x"));
        w->nbOk->setFocus();
        QTest::keyClick(w->nbOk, Qt::Key_Return);
    });
    Taste(d->nbMandanten, Qt::Key_Space);
    EXPECT_EQ(recht(anna, 901), QStringLiteral("-"));
    EXPECT_EQ(recht(anna, 903), QStringLiteral("ja"));
    EXPECT_FALSE(TransactionActive());
    d->nbCancel->click();
    QApplication::processEvents();
}

namespace {

// The client filter of the user by name as "active current".
QString filterZustand(int32_t benutzerId, const char* name)
{
    // Looks up one filter of the user by name and describes its two flags, for example "aktiv
    // aktuell" or "inaktiv alt". The first match decides, so the name should be unique for that
    // user. "keiner" keeps a missing filter apart from one with both flags off.
    TBFilter f;
    f.GetPB()->SetStatusFilter({4, 9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (f.fSBenutzer_ID == benutzerId && f.LName().trimmed() == QString::fromLatin1(name))
            return QStringLiteral("%1 %2").arg(f.fAktiv ? "aktiv" : "inaktiv", f.fAktuell ? "aktuell" : "alt");
    return QStringLiteral("keiner");
}

// Sets both flags on every client filter the user has at the time of the call, so it belongs after
// the filters were inserted. The flags are what later tells an extended filter from a copied one.
void filterAktivSetzen(int32_t benutzerId)
{
    TBFilter f;
    f.GetPB()->SetStatusFilter({4, 9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (f.fSBenutzer_ID == benutzerId) {
            f.fAktiv = true;
            f.fAktuell = true;
            f.GetPB()->Update();
        }
}

} // namespace

// Takes BERT's profiles over to ANNA in three ways: extended, replaced without filters, replaced
// with filters. Both have a shortcut miA and a filter "Offen" with different contents, which shows
// whose entry won; miB and "Neu" exist at BERT only and show whether anything came at all.
TEST_F(Benutzer, AnAdministratorExtendsOrReplacesAUsersProfilesByThoseOfAnother)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    const int32_t bert = benutzer("BERT", false);
    tastenkombination(anna, "miA", 0x70);
    tastenkombination(bert, "miA", 0x72);
    tastenkombination(bert, "miB", 0x71);
    filter(anna, 1, hex(7), "Offen", "aaa");
    filter(bert, 1, hex(7), "Offen", "bbb");
    filter(bert, 1, hex(8), "Neu", "nnn");
    filterAktivSetzen(bert);
    programmFilter(anna, "Global");
    recht(anna, "fmBuchenD", "nbOk");
    recht(bert, "fmKundeD", "nbLoeschen");
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    // His own profiles an administrator neither replaces nor extends here; he distributes them.
    auto* d = detailVon(b, "CHEF");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->nbProfileKopieren->isEnabled());
    EXPECT_FALSE(d->nbProfileHinzufuegen->isEnabled());
    EXPECT_TRUE(d->nbProfileVerteilen->isEnabled());
    d->nbCancel->click();
    QApplication::processEvents();

    d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    profilSeite(d);
    ASSERT_TRUE(d->nbProfileHinzufuegen->isEnabled());
    // Announces the form in which the parts to take over are chosen, checks its text, and sets the
    // box for filters as asked. The buttons first ask for the source user, so waehleImDialog is
    // called ahead of it each time. The parameter filter hides the fixture's helper of that name
    // inside the lambda.
    const auto teile = [this](const char* text, bool filter) {
        ui.services.ExpectModal(QStringLiteral("fmProfileAuswaehlenD"), [text, filter](TFormBase* f) {
            auto* w = static_cast<TfmProfileAuswaehlenD*>(f);
            EXPECT_EQ(w->lbInfo->text(), QString::fromUtf8(text));
            // Between users restrictions and the mail setting never go, and there is no file.
            EXPECT_TRUE(w->cbBeschraenkungen->isHidden());
            EXPECT_TRUE(w->cbOutlookEinstellungen->isHidden());
            EXPECT_TRUE(w->lbBenutzer->isHidden());
            EXPECT_TRUE(w->cbFilter->isChecked());
            w->cbFilter->setChecked(filter);
            w->nbOk->click();
        });
    };

    // Extended: ANNA's own entries and her filter of the same name stay; BERT's others come, the
    // filter inactive and not current.
    waehleImDialog("BERT");
    teile("Die Einstellungen des Benutzers 'ANNA' werden mit den ausgewählten Einstellungen des Benutzers 'BERT' erweitert.", true);
    Taste(d->nbProfileHinzufuegen, Qt::Key_Space);
    // miA stays at 0x70, ANNA's own, although BERT has 0x72 for it, while miB arrives with BERT's
    // 0x71. Among the filters "Offen" keeps her data "aaa" and "Neu" is added with BERT's.
    EXPECT_EQ(tastenkombinationVon(anna, "miA"), 0x70);
    EXPECT_EQ(tastenkombinationVon(anna, "miB"), 0x71);
    EXPECT_EQ(filterVon(anna).join(u'|'), QStringLiteral("1 %1 Offen aaa|1 %2 Neu nnn").arg(hex(7), hex(8)));
    EXPECT_EQ(filterZustand(anna, "Neu"), QStringLiteral("inaktiv alt"));
    EXPECT_TRUE(einstellungenVon(anna).contains(QStringLiteral("Filter:Global"))) << "program-wide filters are not merged";
    EXPECT_EQ(rechte(anna), QStringList {QStringLiteral("fmBuchenD.nbOk")});

    // Replaced without "Filter": the shortcuts are BERT's, the filters ANNA's.
    waehleImDialog("BERT");
    teile("Die Einstellungen des Benutzers 'ANNA' werden mit den ausgewählten Einstellungen des Benutzers 'BERT' "
          "überschrieben.",
          false);
    Taste(d->nbProfileKopieren, Qt::Key_Space);
    // Now miA is 0x72, so her own value was replaced. Her two filters are still there because the
    // box for filters was cleared, which shows that the parts are handled separately.
    EXPECT_EQ(tastenkombinationVon(anna, "miA"), 0x72);
    EXPECT_EQ(filterVon(anna).size(), 2);
    // With "Filter" every filter of ANNA in both databases gives way to BERT's.
    waehleImDialog("BERT");
    teile("Die Einstellungen des Benutzers 'ANNA' werden mit den ausgewählten Einstellungen des Benutzers 'BERT' "
          "überschrieben.",
          true);
    Taste(d->nbProfileKopieren, Qt::Key_Space);
    // The data is part of the compared lines, so "Offen" must now hold BERT's "bbb" in place of
    // "aaa". In contrast to the extending before, the flags are taken over as well.
    EXPECT_EQ(filterVon(anna), filterVon(bert));
    EXPECT_EQ(filterZustand(anna, "Neu"), QStringLiteral("aktiv aktuell")) << "a copy is the filter as it stands";
    EXPECT_FALSE(einstellungenVon(anna).contains(QStringLiteral("Filter:Global")));
    EXPECT_EQ(rechte(anna), QStringList {QStringLiteral("fmBuchenD.nbOk")}) << "restrictions are not profiles";
    EXPECT_EQ(tastenkombinationVon(bert, "miA"), 0x72) << "the source keeps his own";
    EXPECT_FALSE(TransactionActive());
    d->nbCancel->click();
    QApplication::processEvents();
}

// Hands ANNA's profiles to several users at once. The other users cover the cases: BERT has
// nothing yet, CARL has a shortcut of the same name, DORA counts as logged in, and EMIL is
// deleted. The last two must not be offered and must stay unchanged.
TEST_F(Benutzer, AnAdministratorDistributesAUsersProfilesToUsersWhoAreNotLoggedIn)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    const int32_t bert = benutzer("BERT", false);
    const int32_t carl = benutzer("CARL", false);
    const int32_t dora = benutzer("DORA", false);
    const int32_t emil = benutzer("EMIL", false);
    tastenkombination(anna, "miA", 0x70);
    tastenkombination(carl, "miA", 0x75);
    filter(anna, 1, hex(7), "Offen", "aaa");
    {
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeySBenutzerID(dora);
        p.GetPB()->Get(5);
        ASSERT_EQ(p.GetPB()->status(), 0);
        // Marks DORA as logged in by her counter alone, and EMIL is flagged as deleted a few lines
        // below. Both are done in the records before the form opens, so its list can leave them
        // out.
        p.fAktivzaehler = -1;
        p.GetPB()->Update();
        auto e = gespeichert("EMIL");
        e->fGeloescht = true;
        e->GetPB()->Update();
    }
    // The text the window's title is expected to show for ANNA. It is taken from the record
    // itself, so the test does not fix how that text is put together.
    const QString annaText = gespeichert("ANNA")->IdText();
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    profilSeite(d);
    const auto teile = [this](const char* text) {
        ui.services.ExpectModal(QStringLiteral("fmProfileAuswaehlenD"), [text](TFormBase* f) {
            auto* w = static_cast<TfmProfileAuswaehlenD*>(f);
            EXPECT_EQ(w->lbInfo->text(), QString::fromUtf8(text));
            w->nbOk->click();
        });
    };

    // Marked in another order than their names, they are named sorted.
    ui.services.ExpectModal(QStringLiteral("fmNichtAktiveBenutzerB"), [&annaText](TFormBase* f) {
        auto* w = static_cast<TfmNichtAktiveBenutzerB*>(f);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Profile von %1 zu markierten Benutzern hinzufügen").arg(annaText));
        // CHEF is missing too, as he is the one logged in. ANNA, the source herself, is in the
        // list because she is neither logged in nor deleted.
        EXPECT_EQ(Spalte(w, 0).join(u'|'), QStringLiteral("ANNA|BERT|CARL")) << "logged in, deleted: not offered";
        waehle(w, "CARL");
        Taste(w->lvData, Qt::Key_Space, Qt::ControlModifier);
        waehle(w, "BERT");
        Taste(w->lvData, Qt::Key_Space, Qt::ControlModifier);
        Taste(w->lvData, Qt::Key_Return);
    });
    // CARL was marked before BERT, yet the text names "BERT, CARL". Extending means that CARL
    // keeps 0x75 for miA while BERT, who had none, gets 0x70; both receive the filter.
    teile("Die Einstellungen der Benutzer 'BERT, CARL' werden mit den ausgewählten Einstellungen des Benutzers 'ANNA' erweitert.");
    Taste(d->nbProfileVerteilen, Qt::Key_Space);
    EXPECT_EQ(tastenkombinationVon(bert, "miA"), 0x70);
    EXPECT_EQ(tastenkombinationVon(carl, "miA"), 0x75) << "CARL keeps his own";
    for (int32_t id : {bert, carl})
        EXPECT_EQ(filterVon(id).join(u'|'), QStringLiteral("1 %1 Offen aaa").arg(hex(7))) << id;
    EXPECT_EQ(tastenkombinationVon(dora, "miA"), -1);
    EXPECT_EQ(tastenkombinationVon(emil, "miA"), -1);

    // Without a mark the focused user is the target.
    tastenkombination(anna, "miZ", 0x7a);
    // No row is marked this time, so the user with the focus, BERT, is taken alone. The new
    // shortcut miZ reaches him and not CARL, which shows that the marks of the first round are not
    // used again.
    ui.services.ExpectModal(QStringLiteral("fmNichtAktiveBenutzerB"), [](TFormBase* f) {
        auto* w = static_cast<TfmNichtAktiveBenutzerB*>(f);
        waehle(w, "BERT");
        Taste(w->lvData, Qt::Key_Return);
    });
    teile("Die Einstellungen des Benutzers 'BERT' werden mit den ausgewählten Einstellungen des Benutzers 'ANNA' erweitert.");
    Taste(d->nbProfileVerteilen, Qt::Key_Space);
    EXPECT_EQ(tastenkombinationVon(bert, "miZ"), 0x7a);
    EXPECT_EQ(tastenkombinationVon(carl, "miZ"), -1);
    EXPECT_FALSE(TransactionActive());
    d->nbCancel->click();
    QApplication::processEvents();
}

// Shift and Insert opens a new user from the selected one as a model. What a user owns lies in
// several tables, and each is given something at ANNA so it can be looked for at the new user:
// shortcut, client filter, program-wide filter and restriction.
TEST_F(Benutzer, AUserCreatedFromAModelTakesOverItsProfilesFiltersAndRestrictions)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    tastenkombination(anna, "miA", 0x70);
    filter(anna, 1, hex(7), "Offen", "aaa");
    const int32_t global = programmFilter(anna, "Global");
    recht(anna, "fmBuchenD", "nbOk");
    const QStringList annaVorher = einstellungenVon(anna);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    waehle(b, "ANNA");
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    auto* d = Detail<TfmBenutzerD>(b);
    ASSERT_NE(d, nullptr);
    // Checked before any typing: in the plain mode for a new user the rest of the test would fail
    // for a reason that is hard to see.
    ASSERT_EQ(d->mode(), dmModel);
    FeldTippe(d->edAnmeldename, QStringLiteral("NEU"));
    FeldTippe(d->edPasswort, QStringLiteral("Sonne7"));
    Tippe(QStringLiteral("Sonne7"));
    Ok();
    QApplication::processEvents();
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
    auto neu = gespeichert("NEU");
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(tastenkombinationVon(neu->fID, "miA"), 0x70);
    EXPECT_EQ(filterVon(neu->fID).join(u'|'), QStringLiteral("1 %1 Offen aaa").arg(hex(7)));
    // The lists hold no IDs, so those of the new user and the model can be compared as a whole.
    // The checks that follow make sure that the entries were copied and not moved: ANNA still has
    // hers, including the data row of the program-wide filter.
    EXPECT_EQ(einstellungenVon(neu->fID), annaVorher) << "profiles and filters of both databases";
    EXPECT_EQ(rechte(neu->fID), QStringList {QStringLiteral("fmBuchenD.nbOk")});
    EXPECT_EQ(einstellungenVon(anna), annaVorher) << "the model keeps hers";
    EXPECT_EQ(segmenteVon(global), 1) << "the model's filter keeps its data row";
    EXPECT_FALSE(TransactionActive());
}

// The workflow credentials on the page "Diverse": only with a workflow server; the stored password
// is never loaded into the field, a typed one is stored with its case, an empty field keeps it;
// another user's password field is not shown to somebody who is no administrator.
TEST_F(Benutzer, TheWorkflowPasswordIsStoredAsTypedAndNeverShown)
{
    // The workflow settings are one object for the whole process. It is released at the end on
    // every way out, and once more at the start, so the first detail is opened without a server
    // whatever ran before.
    const auto ende = qScopeGuard([] { FreeGlbZFlowUtils(); });
    FreeGlbZFlowUtils();
    anmelden("CHEF", true);
    benutzer("ANNA", false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    // The detail closed unless its OK did.
    const auto schliessen = [&] {
        if (b->detailForm())
            d->nbCancel->click();
        QApplication::processEvents();
    };
    EXPECT_FALSE(d->edWorkflowUser->isEnabled()) << "no workflow server";
    EXPECT_FALSE(d->edWorkflowPasswort->isEnabled());
    schliessen();

    // Set between two openings of the detail: the fields were locked in the first form, and the
    // one opened after this has them unlocked.
    GlbZFlowUtils().SetZFlowServerURI(QStringLiteral("https://workflow.example"));
    d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->edWorkflowPasswort->isEnabled());
    EXPECT_EQ(d->edWorkflowPasswort->echoMode(), QLineEdit::Password);
    FeldTippe(d->edWorkflowUser, QStringLiteral("anna.wf"));
    FeldTippe(d->edWorkflowPasswort, QStringLiteral("GeHeim9x"));
    Ok();
    QApplication::processEvents();
    auto anna = gespeichert("ANNA");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->LWorkflow_Password(), QStringLiteral("GeHeim9x")) << "kept with its case";
    EXPECT_EQ(anna->LWorkflow_User().trimmed(), QStringLiteral("ANNA.WF")) << "upper case as typed into the field";
    schliessen();

    // Opened again: the field is empty, says a password is stored, and saving keeps it.
    d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edWorkflowPasswort->text(), QString());
    EXPECT_EQ(d->edWorkflowPasswort->placeholderText(), QStringLiteral("(gespeichert)"));
    // Another field is changed so that the record is really saved again while the password field
    // is empty. The stored password must come through that save, and the field's hint says that
    // one exists.
    FeldTippe(d->edInformation3, QStringLiteral("Zimmer 3"));
    Ok();
    QApplication::processEvents();
    anna = gespeichert("ANNA");
    EXPECT_EQ(anna->LWorkflow_Password(), QStringLiteral("GeHeim9x"));
    EXPECT_EQ(QString(anna->LInformation_3()).trimmed(), QStringLiteral("Zimmer 3"));
    schliessen();
}

// ANNA edits her own record. She may change name, password and personal data, while login and
// rights are locked. After the save her record is read again to see that exactly the allowed part
// arrived, and CHEF's detail then shows what she sees of somebody else.
TEST_F(Benutzer, AUserChangesHisOwnNameAndPasswordButNeverHisRights)
{
    benutzer("CHEF", true);
    anmelden("ANNA", false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*> {d->edName, d->edPasswort, d->edPasswortBestaetigen, d->nbNeuesPW, d->nbOk,
                                                       d->cbHauptmenueAusbl, d->edInformation3})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*> {d->edAnmeldename, d->cbAdministrator, d->cbFibu, d->cbAfa, d->cbKore,
                                                       d->cbBelegarchiv, d->cbInteraktivAnmelden, d->cbBuchungenFreigeben,
                                                       d->cbAlleBuchungen})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(d->edPasswort->text(), QString()) << "the own stored password is not shown either";
    FeldTippe(d->edName, QStringLiteral("Anna Selbst"));
    FeldTippe(d->edGeburtsdatum, QStringLiteral("15.03.1980"));
    FeldTippe(d->edPasswort, QStringLiteral("Mond5"));
    Tippe(QStringLiteral("Mond5"));
    // Three steps from the first page lead to the fourth, "Diverse". The fields on the first page
    // were filled before; all pages belong to one record and are stored together by the OK below.
    Taste(d->pcSeiten->tabBar(), Qt::Key_Right);
    Taste(d->pcSeiten->tabBar(), Qt::Key_Right);
    Taste(d->pcSeiten->tabBar(), Qt::Key_Right);
    ASSERT_EQ(d->pcSeiten->currentWidget(), d->tsDiverse);
    EXPECT_EQ(d->pcSeiten->tabText(d->pcSeiten->currentIndex()), QStringLiteral("Diverse"));
    FeldTippe(d->edInformation3, QStringLiteral("Zimmer 12"));
    // Rights that reach the record past the locked boxes are not stored.
    d->cbAdministrator->setChecked(true);
    // Code can tick a box that is locked for the user, so the form now holds rights she does not
    // have. The save must drop them, which shows that the limit lies in the storing and not only
    // in the locked boxes.
    d->cbAfa->setChecked(true);
    Ok();
    QApplication::processEvents();
    auto anna = gespeichert("ANNA");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->LName().trimmed(), QStringLiteral("Anna Selbst"));
    EXPECT_TRUE(anna->PasswortPruefen(QStringLiteral("Mond5")));
    EXPECT_EQ(QString(anna->LInformation_3()).trimmed(), QStringLiteral("Zimmer 12"));
    EXPECT_EQ(anna->LGeburtsdatum().ToDate(), QDate(1980, 3, 15));
    EXPECT_FALSE(anna->fAdministrator);
    EXPECT_FALSE(anna->fAfa);
    EXPECT_TRUE(anna->fFibu);
    // The process keeps its own copy of the logged-in user. It must follow the save, or the rest
    // of the program would go on with the old name until the next log-in.
    EXPECT_EQ(FibuInfo->SBenutzer()->LName().trimmed(), QStringLiteral("Anna Selbst")) << "the process knows the change";
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();

    // Another user's password field only says there is one.
    d = detailVon(b, "CHEF");
    ASSERT_NE(d, nullptr);
    // The asterisks are a fixed text, ten of them, and say nothing about the length of the stored
    // password. In her own detail the field is empty instead, because there she can type a new
    // one.
    EXPECT_EQ(d->edPasswort->text(), QStringLiteral("**********"));
    EXPECT_EQ(d->edPasswortBestaetigen->text(), QStringLiteral("**********"));
    EXPECT_FALSE(d->edPasswort->isEnabled());
    EXPECT_FALSE(d->nbNeuesPW->isEnabled());
    d->nbCancel->click();
    QApplication::processEvents();
}

TEST_F(Benutzer, ANewPasswordIsDrawnInThreeGroupsOfFourAndStoredOnlyAsAHash)
{
    anmelden("CHEF", true);
    benutzer("ANNA", false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie ein neues Passwort erzeugen?"), mrNo);
    Taste(d->nbNeuesPW, Qt::Key_Space);
    EXPECT_EQ(d->edPasswort->text(), QString());
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie ein neues Passwort erzeugen?"), mrYes);
    Taste(d->nbNeuesPW, Qt::Key_Space);
    const QString neu = d->edPasswort->text();
    // Fourteen characters in all: three groups of four letters or digits and two hyphens, as in
    // "aB3d-Ef6h-Jk9m". The anchors at both ends make sure that nothing stands before or after.
    const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]{4}-[A-Za-z0-9]{4}-[A-Za-z0-9]{4}$"));
    EXPECT_TRUE(form.match(neu).hasMatch()) << neu.toStdString();
    EXPECT_EQ(d->edPasswortBestaetigen->text(), neu);
    EXPECT_EQ(d->edPasswort->echoMode(), QLineEdit::Normal) << "shown while new, to be handed on";
    Ok();
    QApplication::processEvents();
    auto anna = gespeichert("ANNA");
    ASSERT_NE(anna, nullptr);
    EXPECT_TRUE(anna->PasswortIstHash());
    EXPECT_TRUE(anna->PasswortPruefen(neu));
    EXPECT_FALSE(anna->PasswortPruefen(QStringLiteral("geheim")));
    // The new password was read from the field before the OK, so it can be compared with the
    // stored hash although the form may be gone by now.
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();

    // Every class of character turns up, and two passwords differ.
    QString alle;
    // 200 passwords give 2400 drawn characters. With so many, a class that can be drawn at all is
    // practically certain to appear, so a missing one points to the drawing and not to chance.
    for (int i = 0; i < 200; ++i)
        alle += TfmBenutzerD::NeuesPasswort();
    for (const char* muster : {"[A-Z]", "[a-z]", "[0-9]"})
        EXPECT_TRUE(alle.contains(QRegularExpression(QString::fromLatin1(muster)))) << muster;
    EXPECT_NE(TfmBenutzerD::NeuesPasswort(), TfmBenutzerD::NeuesPasswort());
}

// Two boxes with very similar names work together: cbFavoritenleisteAusbl hides the bar,
// cbFavoritenlisteEinbl shows the favourites in the menu. Hiding the bar ticks and locks the
// second one, so the favourites stay reachable somewhere.
TEST_F(Benutzer, HidingTheFavouritesBarPutsTheFavouritesIntoTheMenu)
{
    anmelden("CHEF", true);
    benutzer("ANNA", false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    Taste(d->pcSeiten->tabBar(), Qt::Key_Right);
    ASSERT_EQ(d->pcSeiten->currentWidget(), d->tsAnzeige);
    EXPECT_TRUE(d->cbFavoritenlisteEinbl->isEnabled());
    Taste(d->cbFavoritenleisteAusbl, Qt::Key_Space);
    EXPECT_TRUE(d->cbFavoritenlisteEinbl->isChecked());
    EXPECT_FALSE(d->cbFavoritenlisteEinbl->isEnabled());
    // The second press takes both effects back: the box for the menu is cleared and free again.
    // The third press, further down, hides the bar once more, so the state that is saved is the
    // one with both flags set.
    Taste(d->cbFavoritenleisteAusbl, Qt::Key_Space);
    EXPECT_FALSE(d->cbFavoritenlisteEinbl->isChecked());
    EXPECT_TRUE(d->cbFavoritenlisteEinbl->isEnabled());
    Taste(d->cbFavoritenleisteAusbl, Qt::Key_Space);
    Ok();
    QApplication::processEvents();
    auto anna = gespeichert("ANNA");
    ASSERT_NE(anna, nullptr);
    EXPECT_TRUE(anna->fFavoritenleisteAusbl);
    EXPECT_TRUE(anna->fFavoritenlisteEinbl);
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
    d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbFavoritenlisteEinbl->isEnabled()) << "the stored hidden bar locks the entry";
    d->nbCancel->click();
    QApplication::processEvents();
}

// The one transfer open to a user without the administrator's right: he may add restrictions to
// his own record, as that can only narrow what he may do. CHEF's restriction arrives at ANNA and
// stays with CHEF.
TEST_F(Benutzer, AUserAddsAnothersRestrictionsToHimselfOnly)
{
    const int32_t chef = benutzer("CHEF", true);
    const int32_t anna = anmelden("ANNA", false);
    recht(chef, "fmKundeD", "nbLoeschen");
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    profilSeite(d);
    // Her unsaved change is stored first, as for an administrator.
    FeldTippe(d->edName, QStringLiteral("Anna Eingeschraenkt"));
    waehleImDialog("CHEF");
    Taste(d->nbBeschraenkungenHinzufuegen, Qt::Key_Space);
    EXPECT_EQ(rechte(anna), QStringList {QStringLiteral("fmKundeD.nbLoeschen")});
    // The changed name was typed but not saved with OK. Finding it in the store shows that
    // pressing the button saved the form before the restrictions were written.
    EXPECT_EQ(gespeichert("ANNA")->LName().trimmed(), QStringLiteral("Anna Eingeschraenkt"));
    EXPECT_EQ(rechte(chef), QStringList {QStringLiteral("fmKundeD.nbLoeschen")});
    d->nbCancel->click();
    QApplication::processEvents();
}

namespace {

// Reads the user's record in the open client. The status is not passed on, so callers see to it
// that the record exists: both tests that use it have inserted one for ANNA beforehand.
std::unique_ptr<TMBenutzer> mandantBenutzerVon(int32_t benutzerId)
{
    auto m = std::make_unique<TMBenutzer>();
    m->SetKeySBenutzerID(benutzerId);
    m->GetPB()->Get(5);
    return m;
}

} // namespace

// ANNA has a client record with a colour for the status bar before the detail opens, so the test
// sees stored settings shown as well as new ones saved. The order is: a save refused because of a
// missing picture, then one with the picture switched off and a background colour chosen.
TEST_F(Benutzer, TheOwnClientDisplayIsShownCheckedAndStored)
{
    benutzer("CHEF", true);
    const int32_t anna = anmelden("ANNA", false);
    {
        TMBenutzer m;
        m.Init();
        m.fSBenutzer_ID = anna;
        m.fStatusBarFarbeAktiv = true;
        m.fStatusBarFarbe = TColor(0x00112233);
        m.GetPB()->Insert();
        ASSERT_EQ(m.GetPB()->status(), 0);
    }
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = anzeigeVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    // A reference into the detail, good only while the form is open. After the last OK the test
    // therefore reads the stored record and does not touch these fields again.
    TBenutzerAnzeigeFelder& f = d->fDarstellung;
    EXPECT_FALSE(f.tbSkalierung->isEnabled()) << "the scale is only shown";
    EXPECT_EQ(f.lbSkalierung->text(), QStringLiteral("100 %"));
    EXPECT_TRUE(f.lbMuster[1]->isEnabled());
    EXPECT_FALSE(f.lbMuster[0]->isEnabled());
    EXPECT_EQ(f.cbBildDarstellungsArt->count(), 3) << "the enumeration's texts";
    EXPECT_TRUE(f.cbStatusBarFarbe->isChecked()) << "her stored client settings";
    EXPECT_FALSE(f.cbHintergrundFarbe->isChecked());
    for (QWidget* w : f.Steuerelemente())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    // Her own picture that is not there is refused on its field; nothing is stored.
    Taste(f.cbHintergrundBild, Qt::Key_Space);
    FeldTippe(f.edHintergrundBildPfad, QStringLiteral("Bilder/fehlt.png"));
    ui.services.ExpectMessage(QStringLiteral("Hintergrundbild existiert nicht!"), mrOk);
    Ok();
    // The refusal has to have appeared. Together with the focus on the path field and the
    // unchanged record it shows that the whole save was stopped, not merely the picture left out.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f.edHintergrundBildPfad);
    EXPECT_FALSE(mandantBenutzerVon(anna)->fHintergrundBildAktiv);

    // Switched off, the picture is not checked; a colour chosen for the background switches it on.
    Taste(f.cbHintergrundBild, Qt::Key_Space);
    // Takes the place of the colour dialog: it writes the chosen colour into its argument and
    // returns true for a choice made. It has to be set before the button is pressed, or the real
    // dialog would be asked for.
    d->FarbeWaehlen = [](QColor& c) {
        c = QColor(0x99, 0x66, 0x33);
        return true;
    };
    Taste(f.btHintergrundFarbe, Qt::Key_Space);
    EXPECT_TRUE(f.cbHintergrundFarbe->isChecked());
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto m = mandantBenutzerVon(anna);
    EXPECT_FALSE(m->fHintergrundBildAktiv);
    // The path is stored although the picture is switched off. The switch alone decides whether
    // the path is checked, so a path to a missing file can be kept for later.
    EXPECT_EQ(m->LHintergrundBildPfad(), QStringLiteral("Bilder/fehlt.png"));
    EXPECT_TRUE(m->fHintergrundFarbeAktv);
    // The stored number holds blue in the higher and red in the lowest byte. From red 0x99, green
    // 0x66 and blue 0x33 comes 0x00336699, the reverse of the usual way of writing a colour.
    EXPECT_EQ(int32_t(m->fHintergrundFarbe), 0x00336699);
    EXPECT_TRUE(m->fStatusBarFarbeAktiv);
    EXPECT_EQ(int32_t(m->fStatusBarFarbe), 0x00112233);
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
}

// The counterpart to the test before: the same kind of missing picture is accepted here because
// the record is another user's. The path may well exist on ANNA's computer, which the
// administrator's can't tell.
TEST_F(Benutzer, AnAdministratorStoresAnothersClientDisplayWhosePictureIsCheckedOnlyByHimself)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    mandantBenutzer(anna);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = anzeigeVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    TBenutzerAnzeigeFelder& f = d->fDarstellung;
    EXPECT_FALSE(f.cbHintergrundBild->isChecked());
    Taste(f.cbHintergrundBild, Qt::Key_Space);
    FeldTippe(f.edHintergrundBildPfad, QStringLiteral("Bilder/anna.png"));
    f.cbBildDarstellungsArt->setFocus();
    QTest::keyClick(f.cbBildDarstellungsArt, Qt::Key_Down);
    // Read before the OK, since the box goes with the form. The test compares with whatever entry
    // the Down key reached, so it does not depend on the order of the entries.
    const int art = f.cbBildDarstellungsArt->currentIndex();
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto m = mandantBenutzerVon(anna);
    EXPECT_TRUE(m->fHintergrundBildAktiv);
    EXPECT_EQ(m->LHintergrundBildPfad(), QStringLiteral("Bilder/anna.png"));
    EXPECT_EQ(int(m->LBildDarstellungsArt_Nr()), art);
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
}

namespace {

// The printers this computer offers: the tests' machine has no print scheduler, so a list stands
// in for its destinations (trays are asked from the printers themselves).
class BenutzerDruckerTest : public Benutzer {
protected:
    // Puts a fixed list of names in place of the installed printers. It holds for the whole
    // process from the next question on, so a test calls it before it opens a detail; the function
    // keeps its own copy of the names.
    static void drucker(QStringList namen) { Printerinfo::SetDruckerliste([namen] { return namen; }); }
    void TearDown() override
    {
        // The real printer list is put back before the base class cleans up, so tests that run
        // later in the same process do not see these names.
        Printerinfo::SetDruckerliste(nullptr);
        Benutzer::TearDown();
    }
    // Writes the printer straight into the record and so past the check in the form, which would
    // not accept a name that is not installed. This is how a test gets a user whose printer no
    // longer exists. Both steps are asserted, since an update without a record read before would
    // be of no use.
    static void druckerSpeichern(int32_t benutzerId, const QString& drucker)
    {
        TSBenutzer s;
        s.SetKeyID(benutzerId);
        s.GetPB()->Get(5);
        ASSERT_EQ(s.GetPB()->status(), 0);
        s.SDrucker(drucker);
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    // "D&rucker..." of the user's detail at the client's page, where F4 in "Standort:" opens the
    // location list for liste; danach runs in the printers form after the list closed.
    void standortListe(TfmBenutzerD* d, const std::function<void(TFormCustomBrowse*)>& liste,
                       const std::function<void(TfmPBenutzerD*)>& danach)
    {
        // The forms are nested, and so are their announcements: the location list is announced
        // from inside the printers form, right before F4 opens it. The handlers are captured by
        // reference, which works because the Space key at the end runs all of it before this
        // function returns.
        ui.services.ExpectModal(QStringLiteral("fmPBenutzerD"), [&](TFormBase* f) {
            auto* w = static_cast<TfmPBenutzerD*>(f);
            Taste(w->pcSeiten->tabBar(), Qt::Key_Right);
            ASSERT_EQ(w->pcSeiten->currentWidget(), w->tsMandant);
            ui.services.ExpectModal(QStringLiteral("fmStandortB"), [&](TFormBase* g) { liste(static_cast<TFormCustomBrowse*>(g)); });
            Taste(w->edStandort, Qt::Key_F4);
            danach(w);
        });
        Taste(d->nbDrucker, Qt::Key_Space);
        // All announced windows must have come up. If F4 opened nothing, the handlers with their
        // checks would not have run, and the test would otherwise pass unnoticed.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
};

} // namespace

TEST_F(BenutzerDruckerTest, PrinterAndFaxAreChosenAmongTheInstalledOnesAndAMissingDriverIsRemovedByItsX)
{
    // The stored printer "Alter Drucker" is left out of this list on purpose, which makes it a
    // missing driver. The three names begin differently, so the beginning of a name is enough to
    // tell them apart.
    drucker({QStringLiteral("Buero Nord"), QStringLiteral("Empfang"), QStringLiteral("Fax Zentrale")});
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    druckerSpeichern(anna, QStringLiteral("Alter Drucker"));
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);

    // A printer whose driver is gone here: shown, locked, offered for removal by the red "X".
    EXPECT_EQ(d->edDrucker->text(), QStringLiteral("Alter Drucker"));
    EXPECT_FALSE(d->edDrucker->isEnabled());
    ASSERT_FALSE(d->nbDruckerLoeschen->isHidden());
    EXPECT_EQ(d->nbDruckerLoeschen->toolTip(),
              QStringLiteral("Dieser Druckertreiber existiert nicht (mehr) auf diesem PC!\r\nZum Ändern den Eintrag entfernen."));
    EXPECT_TRUE(d->nbFaxLoeschen->isHidden()) << "no fax stored";
    EXPECT_TRUE(d->edFax->isEnabled());
    ui.services.ExpectMessage(QStringLiteral("Der Druckertreiber \"Alter Drucker\" existiert nicht (mehr)"), mrYes);
    Taste(d->nbDruckerLoeschen, Qt::Key_Space);
    EXPECT_TRUE(d->edDrucker->text().isEmpty());
    EXPECT_TRUE(d->edDrucker->isEnabled());
    EXPECT_TRUE(d->nbDruckerLoeschen->isHidden());

    // The beginning of one installed name is completed; a name not installed opens the printers.
    FeldTippe(d->edDrucker, QStringLiteral("buero"));
    // "buero" fits one installed name, regardless of letter case, and the field takes that name in
    // its own spelling. "Telefax" below is the beginning of none, so the form asks with a list
    // instead.
    EXPECT_EQ(d->edDrucker->text(), QStringLiteral("Buero Nord"));
    QStringList angeboten;
    ui.services.ExpectModal(QStringLiteral("fmDruckerB"), [&](TFormBase* f) {
        auto* w = static_cast<TfmDruckerB*>(f);
        for (int i = 0; i < w->lvData->topLevelItemCount(); ++i)
            angeboten << w->lvData->topLevelItem(i)->text(0);
        // The End key goes to the last of the three entries, "Fax Zentrale", which is then
        // expected in the fax field.
        Taste(w->lvData, Qt::Key_End);
        Taste(w->lvData, Qt::Key_Return);
    });
    FeldTippe(d->edFax, QStringLiteral("Telefax"));
    EXPECT_EQ(angeboten, QStringList({QStringLiteral("Buero Nord"), QStringLiteral("Empfang"), QStringLiteral("Fax Zentrale")}));
    EXPECT_EQ(d->edFax->text(), QStringLiteral("Fax Zentrale"));
    Taste(d->edFax, Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto s = gespeichert("ANNA");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LDrucker().trimmed(), QStringLiteral("Buero Nord"));
    EXPECT_EQ(s->LFax().trimmed(), QStringLiteral("Fax Zentrale"));
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
}

// The system's default printer is a printer of every computer: a new user starts with it, it is
// typed in any letter case, and a printer field left empty stores it.
TEST_F(BenutzerDruckerTest, AnEmptyPrinterChoiceIsTheSystemsDefaultPrinter)
{
    // The name of the default printer is not in this list, yet it must be accepted everywhere
    // below. So it is known to the form apart from the installed printers.
    drucker({QStringLiteral("Empfang")});
    anmelden("CHEF", true);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBenutzerD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edDrucker->text(), QStringLiteral("Windows Standarddrucker"));
    EXPECT_TRUE(d->edDrucker->isEnabled()) << "the default printer is no missing driver";
    EXPECT_TRUE(d->nbDruckerLoeschen->isHidden());
    FeldTippe(d->edAnmeldename, QStringLiteral("anna"));
    FeldTippe(d->edPasswort, QStringLiteral("Sonne7"));
    FeldTippe(d->edPasswortBestaetigen, QStringLiteral("Sonne7"));
    FeldTippe(d->edDrucker, QStringLiteral("windows standarddrucker"));
    // No modal form is announced for this step: the lower-case text has to be recognised directly
    // and brought into its usual spelling, without the question a name not installed would raise.
    EXPECT_EQ(d->edDrucker->text(), QStringLiteral("Windows Standarddrucker")) << "taken without the printer list";
    Ok();
    QApplication::processEvents();
    auto anna = gespeichert("ANNA");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->LDrucker().trimmed(), QStringLiteral("Windows Standarddrucker"));

    d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    // The user already has the default printer stored at this point, so what is tested is that an
    // emptied field is saved as that name and not as an empty text.
    FeldTippe(d->edDrucker, QString());
    Ok();
    QApplication::processEvents();
    anna = gespeichert("ANNA");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->LDrucker().trimmed(), QStringLiteral("Windows Standarddrucker")) << "an empty field";
}

// A location is also created from the list of the location field: code, name and the address
// by its match code, whose company name stands beside it.
TEST_F(BenutzerDruckerTest, ALocationIsCreatedInTheListOfTheLocationField)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    const int32_t huber = Adresse("Huber", true, false);
    QString matchcode;
    {
        // The match code is read back from the stored address, because the test should not assume
        // how it is formed from the name.
        TBaseAdresse a;
        a.SetKeyID(huber);
        a.GetPB()->Get(5);
        ASSERT_EQ(a.GetPB()->status(), 0);
        matchcode = a.LMatchcode().trimmed();
    }
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    standortListe(
        d,
        [&](TFormCustomBrowse* s) {
            EXPECT_EQ(s->lvData->topLevelItemCount(), 0);
            ui.services.ExpectModal(QStringLiteral("fmStandortD"), [&](TFormBase* h) {
                auto* o = static_cast<TfmStandortD*>(h);
                EXPECT_TRUE(o->windowTitle().startsWith(QStringLiteral("Standort"))) << o->windowTitle().toStdString();
                FeldTippe(o->edCode, QStringLiteral("g2"));
                EXPECT_EQ(o->edCode->text(), QStringLiteral("G2"));
                FeldTippe(o->edBezeichnung, QStringLiteral("Graz"));
                // Typed in lower case; the field finds the address and shows the match code as
                // stored, and the company name appears beside it. That the right address was found
                // is checked again by its ID in the stored location.
                FeldTippe(o->edAdresse->edit, matchcode.toLower());
                EXPECT_EQ(o->edAdresse->edit->text(), matchcode);
                EXPECT_EQ(o->edAdresse->beschreibung->text(), QStringLiteral("Huber"));
                Taste(o->edBezeichnung, Qt::Key_F12);
            });
            Taste(s->lvData, Qt::Key_Insert);
            QApplication::processEvents();
            // The new location has to appear in the list that was empty at the start. Home and
            // Return then choose it, and the printers form takes over its code and name.
            ASSERT_EQ(s->lvData->topLevelItemCount(), 1);
            Taste(s->lvData, Qt::Key_Home);
            Taste(s->lvData, Qt::Key_Return);
        },
        [&](TfmPBenutzerD* w) {
            EXPECT_EQ(w->edStandort->text(), QStringLiteral("G2"));
            EXPECT_EQ(w->lbStandortName->text(), QStringLiteral("Graz"));
            Taste(w->edStandort, Qt::Key_F12);
        });
    TBaseStandort ort;
    ort.SetKeyCode(QStringLiteral("G2"));
    ort.GetPB()->Get(5);
    ASSERT_EQ(ort.GetPB()->status(), 0);
    EXPECT_EQ(ort.LBezeichnung().trimmed(), QStringLiteral("Graz"));
    EXPECT_EQ(ort.fAdresse_ID, huber);
    EXPECT_EQ(ort.LAdressematchcode().trimmed(), matchcode);
    // The user's client record refers to the location by ID, not by code. F12 in the printers form
    // stored it; the user's detail itself was not saved.
    EXPECT_EQ(::BenutzerDrucker::Lesen<TMBenutzer>(anna)->fStandortIntern_ID, ort.fID);
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
}

// F4 in the location's address lists the addresses; the chosen one fills match code and company
// name, and a cancelled list leaves the field as it was.
TEST_F(BenutzerDruckerTest, TheLocationsAddressIsChosenWithF4InTheAddressList)
{
    anmelden("CHEF", true);
    benutzer("ANNA", false);
    // A second address is needed so that the choice below means something: with a single one,
    // Return would hit the right row without any search.
    Adresse("Auer", true, false);
    const int32_t huber = Adresse("Huber", true, false);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    standortListe(
        d,
        [&](TFormCustomBrowse* s) {
            ui.services.ExpectModal(QStringLiteral("fmStandortD"), [&](TFormBase* h) {
                auto* o = static_cast<TfmStandortD*>(h);
                FeldTippe(o->edCode, QStringLiteral("W1"));
                FeldTippe(o->edBezeichnung, QStringLiteral("Wien"));
                // Cancelled: nothing chosen.
                ui.services.ExpectModal(QStringLiteral("fmAdresseB"), [&](TFormBase* a) {
                    auto* ab = static_cast<TFormCustomBrowse*>(a);
                    Taste(ab->lvData, Qt::Key_Escape);
                });
                Taste(o->edAdresse->edit, Qt::Key_F4);
                EXPECT_TRUE(o->edAdresse->edit->text().isEmpty());
                ui.services.ExpectModal(QStringLiteral("fmAdresseB"), [&](TFormBase* a) {
                    auto* ab = static_cast<TFormCustomBrowse*>(a);
                    // The address list is shown and made the active window first, so the focus and
                    // the keys sent below reach it and not the form underneath.
                    a->show();
                    QApplication::setActiveWindow(a);
                    ASSERT_EQ(ab->lvData->topLevelItemCount(), 2);
                    ab->lvData->setFocus();
                    QTest::keyClick(ab->lvData, Qt::Key_Home, Qt::ControlModifier);
                    // The name is looked for in columns 1 and 2 of the current row, at most two
                    // steps down. With two addresses that covers the whole list, and the loop ends
                    // even if neither row fits.
                    for (int i = 0; i < 2 && !ab->lvData->currentItem()->text(1).contains(QStringLiteral("Huber"))
                                    && !ab->lvData->currentItem()->text(2).contains(QStringLiteral("Huber"));
                         ++i)
                        QTest::keyClick(ab->lvData, Qt::Key_Down);
                    QTest::keyClick(ab->lvData, Qt::Key_Return);
                });
                Taste(o->edAdresse->edit, Qt::Key_F4);
                EXPECT_EQ(o->edAdresse->beschreibung->text(), QStringLiteral("Huber"));
                Taste(o->edBezeichnung, Qt::Key_F12);
            });
            Taste(s->lvData, Qt::Key_Insert);
            QApplication::processEvents();
            ASSERT_EQ(s->lvData->topLevelItemCount(), 1);
            // The location list is left without a choice this time. The new location is stored all
            // the same, since it was saved by its own form; it is merely not assigned to the user.
            Taste(s->lvData, Qt::Key_Escape);
        },
        [](TfmPBenutzerD* w) { Taste(w->edStandort, Qt::Key_Escape); });
    TBaseStandort ort;
    ort.SetKeyCode(QStringLiteral("W1"));
    ort.GetPB()->Get(5);
    ASSERT_EQ(ort.GetPB()->status(), 0);
    EXPECT_EQ(ort.fAdresse_ID, huber) << "the address chosen in the list";
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
}

// Both users have the same missing printer stored, so the printer field is locked in both details
// and says nothing about rights. The difference shows in the fax field, the button for the removal
// and the button for the form printers, which are open to ANNA in her own record alone.
TEST_F(BenutzerDruckerTest, AnothersPrintersAreOnlyShownToAUserWhoIsNoAdministrator)
{
    drucker({QStringLiteral("Empfang")});
    const int32_t chef = benutzer("CHEF", true);
    const int32_t anna = anmelden("ANNA", false);
    druckerSpeichern(chef, QStringLiteral("Alter Drucker"));
    druckerSpeichern(anna, QStringLiteral("Alter Drucker"));
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    for (const Fall& f : kFremdUndEigen) {
        auto* d = detailVon(b, f.login);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edDrucker->text(), QStringLiteral("Alter Drucker")) << f.login;
        EXPECT_FALSE(d->edDrucker->isEnabled()) << f.login << ": a missing driver locks the field";
        EXPECT_EQ(d->edFax->isEnabled(), f.eigenes) << f.login;
        EXPECT_EQ(d->nbDruckerLoeschen->isHidden(), !f.eigenes) << f.login;
        EXPECT_EQ(d->nbDrucker->isEnabled(), f.eigenes) << f.login;
        if (!f.eigenes)
            EXPECT_THROW(d->nbDruckerClick(), EValidationViolation);
        d->nbCancel->click();
        QApplication::processEvents();
    }
}

TEST_F(BenutzerDruckerTest, TheUsersFormPrintersAreStoredForAllClientsAndForTheOpenClientWithHisLocation)
{
    // A test printer that answers for its trays. Its address serves as the printer's name in the
    // list, in the fields and in the records, so trays can be offered for it; "Empfang" is only a
    // name.
    qktest::IppTestDrucker ipp;
    drucker({QStringLiteral("Empfang"), ipp.uri()});
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    TBaseStandort ort;
    ort.Init();
    ort.SCode(QStringLiteral("W1"));
    ort.SBezeichnung(QStringLiteral("Wien"));
    ort.GetPB()->Insert();
    ASSERT_EQ(ort.GetPB()->status(), 0);
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->nbDrucker->isEnabled());
    EXPECT_EQ(d->nbDrucker->text(), QStringLiteral("D&rucker..."));

    // Runs a whole session in the printers form: trays for all clients, a printer for the open
    // client, and a location refused once and then chosen. The arrays count from 0 and the groups
    // from 1, so alle[0] is group 1 and mandant[2] is group 3.
    ui.services.ExpectModal(QStringLiteral("fmPBenutzerD"), [&](TFormBase* f) {
        auto* w = static_cast<TfmPBenutzerD*>(f);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Drucker für 'ANNA'"));
        EXPECT_EQ(w->pcSeiten->tabText(0), QStringLiteral("&Alle Mandanten"));
        EXPECT_TRUE(w->pcSeiten->tabText(1).startsWith(QStringLiteral("&Mandant: "))) << w->pcSeiten->tabText(1).toStdString();
        EXPECT_EQ(w->alle[0].lbDrucker->text(), QStringLiteral("Drucker für Belege:"));
        EXPECT_EQ(w->mandant[3].lbDrucker->text(), QStringLiteral("Drucker für Etiketten:"));
        EXPECT_FALSE(w->alle[0].edSchacht1->isEnabled()) << "no printer, no trays";

        // Group 1 for all clients: the printer's trays, the following pages take the first page's.
        FeldTippe(w->alle[0].edDrucker, ipp.uri());
        ASSERT_TRUE(w->alle[0].edSchacht1->isEnabled());
        FeldTippe(w->alle[0].edSchacht1, QStringLiteral("tray-2"));
        // The tray for the following pages is filled from the first page's as soon as that one is
        // typed. It is then changed to "manual", so both values differ when they are stored and
        // can't be mistaken for each other.
        EXPECT_EQ(w->alle[0].edSchacht2->text(), QStringLiteral("tray-2"));
        FeldTippe(w->alle[0].edSchacht2, QStringLiteral("manual"));

        // Group 3 of the open client: a tray the printer lacks opens its trays.
        Taste(w->pcSeiten->tabBar(), Qt::Key_Right);
        ASSERT_EQ(w->pcSeiten->currentWidget(), w->tsMandant);
        FeldTippe(w->mandant[2].edDrucker, ipp.uri());
        QStringList schaechte;
        ui.services.ExpectModal(QStringLiteral("fmSchachtB"), [&](TFormBase* g) {
            auto* s = static_cast<TfmSchachtB*>(g);
            EXPECT_EQ(s->fDrucker, ipp.uri());
            for (int i = 0; i < s->lvData->topLevelItemCount(); ++i)
                schaechte << s->lvData->topLevelItem(i)->text(0) + u'=' + s->lvData->topLevelItem(i)->text(1);
            Taste(s->lvData, Qt::Key_Home);
            Taste(s->lvData, Qt::Key_Return);
        });
        // The printer has no tray called "fach", so its list of trays opens. Home and Return take
        // the first, "main", which then also stands for the following pages, as the stored numbers
        // at the end show.
        FeldTippe(w->mandant[2].edSchacht1, QStringLiteral("fach"));
        EXPECT_EQ(schaechte, QStringList({QStringLiteral("main=1"), QStringLiteral("tray-1=2"), QStringLiteral("tray-2=3"),
                                          QStringLiteral("manual=4")}));
        EXPECT_EQ(w->mandant[2].edSchacht1->text(), QStringLiteral("main"));

        // A code no location has opens the client's locations; left without a choice, it is
        // refused on its field and nothing is stored.
        QStringList orte;
        ui.services.ExpectModal(QStringLiteral("fmStandortB"), [&](TFormBase* g) {
            auto* s = static_cast<TFormCustomBrowse*>(g);
            EXPECT_TRUE(s->windowTitle().startsWith(QStringLiteral("Standorte"))) << s->windowTitle().toStdString();
            for (int i = 0; i < s->lvData->topLevelItemCount(); ++i)
                orte << s->lvData->topLevelItem(i)->text(0).trimmed() + u' ' + s->lvData->topLevelItem(i)->text(1).trimmed();
            Taste(s->lvData, Qt::Key_Escape);
        });
        FeldTippe(w->edStandort, QStringLiteral("XX"));
        EXPECT_EQ(orte, QStringList {QStringLiteral("W1 Wien")});
        ui.services.ExpectMessage(QStringLiteral("Der Standort \"XX\" existiert nicht."), mrOk);
        Taste(w->edStandort, Qt::Key_F12);
        EXPECT_EQ(QApplication::focusWidget(), w->edStandort);
        // The save was refused because of the location, and the printer typed for group 1 must not
        // have been stored either. One wrong field on one page holds back the data of both pages.
        EXPECT_TRUE(::BenutzerDrucker::Lesen<DFibuKl::TPBenutzer>(anna)->LFormulardrucker(1).trimmed().isEmpty());
        // F4 chooses among them: the field takes the code, the name stands beside it.
        ui.services.ExpectModal(QStringLiteral("fmStandortB"), [&](TFormBase* g) {
            auto* s = static_cast<TFormCustomBrowse*>(g);
            Taste(s->lvData, Qt::Key_Home);
            Taste(s->lvData, Qt::Key_Return);
        });
        Taste(w->edStandort, Qt::Key_F4);
        EXPECT_EQ(w->edStandort->text(), QStringLiteral("W1"));
        EXPECT_EQ(w->lbStandortName->text(), QStringLiteral("Wien"));
        Taste(w->edStandort, Qt::Key_F12);
    });
    Taste(d->nbDrucker, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(TransactionActive());

    // Stored by the trays' numbers on their printers.
    const auto p = ::BenutzerDrucker::Lesen<DFibuKl::TPBenutzer>(anna);
    EXPECT_EQ(p->LFormulardrucker(1).trimmed(), ipp.uri());
    // Trays are typed by name and stored by number: "tray-2" is 3 and "manual" is 4 in the list
    // read above. Index 0 belongs to group 1, which LFormulardrucker addresses as 1.
    EXPECT_EQ(p->fSchacht_Erste_Seite[0], 3);
    EXPECT_EQ(p->fSchacht_Folgeseite[0], 4);
    EXPECT_TRUE(p->LFormulardrucker(3).trimmed().isEmpty()) << "the client's printer is the client's";
    const auto m = ::BenutzerDrucker::Lesen<TMBenutzer>(anna);
    EXPECT_EQ(m->LFormulardrucker(3).trimmed(), ipp.uri());
    // Group 3 of the open client: "main" has number 1. Both entries are 1 because only the first
    // page's tray was chosen and the other one followed it.
    EXPECT_EQ(m->fSchacht_Erste_Seite[2], 1);
    EXPECT_EQ(m->fSchacht_Folgeseite[2], 1);
    EXPECT_TRUE(m->LFormulardrucker(1).trimmed().isEmpty());
    EXPECT_EQ(m->fStandortIntern_ID, ort.fID);

    // Opened again, the trays are shown by name; Esc stores nothing.
    ui.services.ExpectModal(QStringLiteral("fmPBenutzerD"), [&](TFormBase* f) {
        // Shows the way back from the stored numbers to names: 3 and 4 appear as "tray-2" and
        // "manual" again. The names come from the printer, so it has to be reachable when the form
        // opens.
        auto* w = static_cast<TfmPBenutzerD*>(f);
        EXPECT_EQ(w->alle[0].edSchacht1->text(), QStringLiteral("tray-2"));
        EXPECT_EQ(w->alle[0].edSchacht2->text(), QStringLiteral("manual"));
        EXPECT_EQ(w->mandant[2].edSchacht1->text(), QStringLiteral("main"));
        EXPECT_EQ(w->edStandort->text(), QStringLiteral("W1"));
        EXPECT_EQ(w->lbStandortName->text(), QStringLiteral("Wien"));
        Taste(w->alle[1].edDrucker, Qt::Key_Escape);
    });
    Taste(d->nbDrucker, Qt::Key_Space);
    d->nbCancel->click();
    QApplication::processEvents();
}

// The logged-in user changes his own printers. The process holds his program record since the
// log-in, and that copy must take the new printer without a new log-in, because printing goes by
// it.
TEST_F(BenutzerDruckerTest, TheLoggedInUserPrintsWithHisOwnNewPrintersAtOnce)
{
    drucker({QStringLiteral("Empfang")});
    anmelden("CHEF", true);
    ASSERT_TRUE(FibuInfo->PBenutzer());
    EXPECT_TRUE(FibuInfo->PBenutzer()->LFormulardrucker(2).trimmed().isEmpty());
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "CHEF");
    ASSERT_NE(d, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmPBenutzerD"), [&](TFormBase* f) {
        auto* w = static_cast<TfmPBenutzerD*>(f);
        FeldTippe(w->alle[1].edDrucker, QStringLiteral("Empf"));
        EXPECT_EQ(w->alle[1].edDrucker->text(), QStringLiteral("Empfang"));
        Taste(w->alle[1].edDrucker, Qt::Key_F12);
    });
    Taste(d->nbDrucker, Qt::Key_Space);
    // alle[1] is group 2, hence the 2 here; the same call gave an empty text before the form was
    // opened. The detail was not saved with OK, so the change came from the printers form alone.
    EXPECT_EQ(FibuInfo->PBenutzer()->LFormulardrucker(2).trimmed(), QStringLiteral("Empfang"));
    d->nbCancel->click();
    QApplication::processEvents();
}

TEST_F(Benutzer, TheTelephoneModeAndTheFirstInformationFieldsAreStoredFromTheGeneralPage)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    {
        // Gives ANNA a telephone line and a second information before the detail opens, so the
        // general page has stored values to show. The record is read by its key first and then
        // updated.
        TSBenutzer s;
        s.SetKeyID(anna);
        s.GetPB()->Get(5);
        s.STelefonleitung(QStringLiteral("Leitung 1"));
        s.SInformation_2(QStringLiteral("Zimmer 12"));
        s.GetPB()->Update();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    auto* d = detailVon(b, "ANNA");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->pcSeiten->currentWidget(), d->tsAllgemein);
    EXPECT_EQ(d->cbTelefonleitung->currentText(), QStringLiteral("Leitung 1"));
    ASSERT_EQ(d->cbTAPIModus->count(), 5);
    EXPECT_EQ(d->cbTAPIModus->currentText(), QStringLiteral("Deaktiviert"));
    EXPECT_EQ(d->cbTAPIModus->itemText(4), QStringLiteral("aus- und eingehende Anrufe mit Stammblatt"));
    EXPECT_EQ(d->edAllgemeinInformation2->text(), QStringLiteral("Zimmer 12"));
    EXPECT_EQ(d->edInformation2->text(), QStringLiteral("Zimmer 12"));

    // Typed on "Allgemein", the page "Diverse" shows the same text, and the other way round.
    FeldTippe(d->edAllgemeinInformation1, QStringLiteral("Vertrieb Nord"));
    // The first two information texts have a field on each of two pages. A text typed in either
    // must appear in the other at once; otherwise the save could take the older of the two.
    EXPECT_EQ(d->edInformation1->text(), QStringLiteral("Vertrieb Nord"));
    FeldTippe(d->edInformation2, QStringLiteral("Zimmer 14"));
    EXPECT_EQ(d->edAllgemeinInformation2->text(), QStringLiteral("Zimmer 14"));
    // Two steps down from the first entry, index 0, reach index 2. The stored mode is that index,
    // which the check of fTAPIModus below expects as 2.
    Taste(d->cbTAPIModus, Qt::Key_Down);
    Taste(d->cbTAPIModus, Qt::Key_Down);
    EXPECT_EQ(d->cbTAPIModus->currentText(), QStringLiteral("nur ausgehende Anrufe"));
    Taste(d->cbTAPIModus, Qt::Key_F12);
    QApplication::processEvents();
    const auto s = gespeichert("ANNA");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fTAPIModus, 2);
    EXPECT_EQ(s->LTelefonleitung().trimmed(), QStringLiteral("Leitung 1"));
    EXPECT_EQ(s->LInformation_1().trimmed(), QStringLiteral("Vertrieb Nord"));
    EXPECT_EQ(s->LInformation_2().trimmed(), QStringLiteral("Zimmer 14"));
    if (b->detailForm())
        d->nbCancel->click();
    QApplication::processEvents();
}

namespace {

// The wait window's "Abbrechen" pressed while it shows the block of the named user.
class AbbruchBei : public TStdWaitProtokoll {
public:
    // Takes the login of the user at whose block the loading is to be stopped.
    explicit AbbruchBei(QString login) : fLogin(std::move(login)) { }

protected:
    // Called for each message during the loading. The base class handles it first, so the window
    // already shows the block when the cancel button is pressed. Messages about other steps pass
    // through, since the text must both begin as the line of a user's profile does and contain the
    // login.
    void DoInfo(int32_t position, const QString& text) override
    {
        TStdWaitProtokoll::DoInfo(position, text);
        if (text.startsWith(QStringLiteral("Profile von")) && text.contains(fLogin))
            nbCancel->click();
    }

private:
    // Compared as a part of the message. A login that is contained in another user's login or in
    // the text itself would stop the loading at the wrong place, so a test should choose clearly
    // different names.
    QString fLogin;
};

} // namespace

// A user without a settings record leaves marker 1 in the file, and his block leaves the
// target's mail setting alone; a block with one writes it (the setting itself is the machine's
// for the logged-in person). "Abbrechen" in the wait window ends the loading: the blocks before
// stay, nothing is said to be loaded.
TEST_F(Benutzer, ABlockWithoutMailSettingKeepsTheTargetsAndAnAbortKeepsTheBlocksLoadedBefore)
{
    anmelden("CHEF", true);
    const int32_t anna = benutzer("ANNA", false);
    benutzer("BERT", false);
    const int32_t dora = benutzer("DORA", false);
    const int32_t eva = benutzer("EVA", false);
    tastenkombination(anna, "miA", 0x70);
    // The setter is called on a fresh record that is neither read nor inserted, and mail reads the
    // value back through another one. The value therefore does not live in the user's record,
    // which is why it has to be checked apart from hatEinstellung.
    const auto mailSetzen = [](bool wert) {
        TMandantBenutzerEinstRec e;
        e.SMailMitOutlookVersenden(wert);
    };
    const auto mail = [] {
        TMandantBenutzerEinstRec e;
        return e.LMailMitOutlookVersenden();
    };
    {
        TMandantBenutzerEinstRec e;
        e.Init();
        e.SBenutzer(gespeichert("ANNA").get());
        e.SArt(0);
        e.GetPB()->Insert();
        ASSERT_EQ(e.GetPB()->status(), 0);
    }
    auto* b = liste();
    ASSERT_NE(b, nullptr);
    // Writes the profile of one user into a file, with no marks set, so the selected user is the
    // one that goes in.
    const auto speichern = [&](const char* login, const QString& datei) {
        waehle(b, login);
        ui.services.ExpectFileDialog(datei);
        zusatz(b, b->miProfileInDateiSpeichern);
        ASSERT_TRUE(QFile::exists(datei));
    };
    // Loads a file into the given user and checks that everything announced was used. With geladen
    // false no closing message is announced; that is the case of an aborted loading, where the
    // message must not come.
    const auto laden = [&](const char* ziel, const QString& datei, bool geladen) {
        waehle(b, ziel);
        ui.services.ExpectFileDialog(datei);
        ui.services.ExpectModal(QStringLiteral("fmProfileAuswaehlenD"), [](TFormBase* f) {
            auto* d = static_cast<TfmProfileAuswaehlenD*>(f);
            EXPECT_TRUE(d->cbOutlookEinstellungen->isChecked());
            d->nbOk->click();
        });
        if (geladen)
            ui.services.ExpectMessage(QStringLiteral("Profile wurden geladen."), mrOk);
        zusatz(b, b->miProfileAusDateiLaden);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(TransactionActive());
    };
    const QString nurBert = tmp.file(QStringLiteral("bert.zpr")), nurAnna = tmp.file(QStringLiteral("anna.zpr"));
    speichern("BERT", nurBert);
    // Set before ANNA's file is written, so her block carries false. It is turned to true again
    // before the loads, and the two values then tell whether a block has written the setting.
    mailSetzen(false);
    speichern("ANNA", nurAnna);
    {
        // The file ends with BERT's settings marker, nothing after it.
        QFile f(nurBert);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().back(), '\x01');
    }
    mailSetzen(true);
    // BERT's file comes first: the setting stays true and DORA gets no settings record. ANNA's
    // file after it changes both. In the other order DORA would already have a record, and the
    // effect of BERT's block could not be seen.
    laden("DORA", nurBert, true);
    EXPECT_FALSE(hatEinstellung(dora)) << "BERT's block has no settings record";
    EXPECT_TRUE(mail()) << "nor a mail setting";
    laden("DORA", nurAnna, true);
    EXPECT_TRUE(hatEinstellung(dora)) << "ANNA's has";
    EXPECT_FALSE(mail());

    // ANNA and BERT in one file, the loading stopped at BERT's block.
    const QString beide = tmp.file(QStringLiteral("beide.zpr"));
    waehle(b, "ANNA");
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    waehle(b, "BERT");
    Taste(b->lvData, Qt::Key_Space, Qt::ControlModifier);
    ui.services.ExpectFileDialog(beide);
    zusatz(b, b->miProfileInDateiSpeichern);
    // Replaces the wait window for the rest of the test. It is plugged in only now, so the earlier
    // loads and the writing of the file ran without it.
    auto* warten = new AbbruchBei(QStringLiteral("BERT"));
    PlugInWaitForm(warten);
    // The window has to be taken out of use before it is deleted, or the program would keep a
    // pointer to a deleted object. The guard does both even if a check in between ends the test.
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
    });
    laden("EVA", beide, false);
    EXPECT_TRUE(warten->titel.contains(QStringLiteral("Profile lesen..."))) << warten->titel.join(u'|').toStdString();
    // If BERT's block had been applied, it would have taken miA away again, as he has no
    // shortcuts. Finding 0x70 thus shows both that ANNA's block was kept and that the abort came
    // in time.
    EXPECT_EQ(tastenkombinationVon(eva, "miA"), 0x70) << "ANNA's block stays; BERT's, which has none, did not come";
    EXPECT_TRUE(hatEinstellung(eva)) << "from ANNA's block";
}
