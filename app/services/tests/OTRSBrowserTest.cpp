// The ticket browser against a ticket service of its own on 127.0.0.1: the log-in with the
// fallback passwords, the search with and without closed tickets and the list's state filter,
// attaching a file, and the dialog with its related accounts worked by keys.

#include "app/services/FOTRSBrowserB.h"
#include "app/services/FOTRSBrowserFrm.h"

#include "app/services/tests/ScriptedVtlMessages.h"
#include "base/forms/UiServices.h"
#include "datamodel/core/DGeheimnis.h"
#include "datamodel/core/DSystemKl.h"
#include "base/records/SSMkAccEngine.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QScopeGuard>
#include <QtCore/QProcess>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Gives the text of the first element of that name: "<UserLogin>huber</UserLogin>" yields "huber".
// The pattern wants an opening tag without attributes and a content without "<", so elements with
// children do not match. A missing and an empty element both compare equal to an empty string.
QString otrsTag(const QByteArray& body, const char* name)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(name)));
    const auto m = re.match(QString::fromUtf8(body));
    return m.hasMatch() ? m.captured(1) : QString();
}

// As otrsTag, but with the matches in document order, for elements that repeat. An empty list
// shows that the request did not contain the element.
QStringList otrsTags(const QByteArray& body, const char* name)
{
    QStringList werte;
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(name)));
    for (auto it = re.globalMatch(QString::fromUtf8(body)); it.hasNext();)
        werte << it.next().captured(1);
    return werte;
}

QByteArray otrsAntwort(const QByteArray& inhalt)
{
    return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        + inhalt + "</soap:Body></soap:Envelope>";
}

// A refused log-in is an ordinary answer with HTTP status 200 and an error inside the body, unlike
// the transport failures tested further down.
QByteArray otrsFehler()
{
    return otrsAntwort("<SessionCreateResponse><Error><ErrorCode>SessionCreate.AuthFail</ErrorCode>"
                       "<ErrorMessage>Authorization failing!</ErrorMessage></Error></SessionCreateResponse>");
}

// The service: accepts the passwords in gueltig; tickets 1 (open), 2 (merged), 3 (closed),
// 4 (pending) of every customer; the open search gives 1 and 2.
class OtrsDienst {
public:
    // Empty at first, so a log-in is refused until the test enters a password.
    QStringList gueltig;
    // The handler holds this and reads gueltig. Being declared after gueltig, the server is built
    // later and destroyed earlier, so the list exists for as long as requests can come in.
    qktest::LoopbackHttpServer server {[this](const qktest::HttpRequest& r) { return antwort(r); }};
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/otrs").arg(server.port()); }
    // The bodies of the requests for one operation. The blank after the name is part of the
    // search: it finds an opening tag that goes on with attributes and keeps a longer name that
    // merely starts the same way from matching.
    QList<QByteArray> aufrufe(const char* operation) const
    {
        QList<QByteArray> liste;
        for (const qktest::HttpRequest& r : server.requests())
            if (r.body.contains(QByteArray("<") + operation + " "))
                liste << r.body;
        return liste;
    }

private:
    qktest::HttpReply antwort(const qktest::HttpRequest& r)
    {
        // The log-in is the one operation that works without a session; the others must carry the
        // id handed out here or they get a SOAP fault.
        if (r.body.contains("<SessionCreate "))
            return {200, gueltig.contains(otrsTag(r.body, "Password"))
                             ? otrsAntwort("<SessionCreateResponse><SessionID>S-1</SessionID></SessionCreateResponse>")
                             : otrsFehler()};
        if (otrsTag(r.body, "SessionID") != QLatin1String("S-1"))
            return {500, otrsAntwort("<soap:Fault><faultstring>keine Sitzung</faultstring></soap:Fault>")};
        if (r.body.contains("<TicketSearch ")) {
            // One StateType in the request is enough to make it the open search. Its result still
            // contains the merged ticket 2, so that the list has to drop it by itself.
            const bool offen = !otrsTags(r.body, "StateType").isEmpty();
            return {200, otrsAntwort(offen ? "<TicketSearchResponse><TicketID>1</TicketID><TicketID>2</TicketID></TicketSearchResponse>"
                                           : "<TicketSearchResponse><TicketID>1</TicketID><TicketID>2</TicketID>"
                                             "<TicketID>3</TicketID><TicketID>4</TicketID></TicketSearchResponse>")};
        }
        if (r.body.contains("<TicketGet ")) {
            const char* stati[] = {"open", "merged", "closed successful", "pending reminder"};
            QByteArray t;
            // The ids come in one element separated by commas. Id n takes state n - 1, so 1 to 4
            // are valid: "1,2" gives the numbers 20231 (open) and 20232 (merged).
            for (const QString& id : otrsTag(r.body, "TicketID").split(QLatin1Char(','))) {
                const int n = id.toInt();
                t += "<Ticket><TicketID>" + id.toUtf8() + "</TicketID><TicketNumber>2023" + id.toUtf8()
                    + "</TicketNumber><Title>Fall " + id.toUtf8() + "</Title><StateType>" + stati[n - 1]
                    + "</StateType><State>s</State><StateID>" + id.toUtf8()
                    + "</StateID><Owner>hu</Owner><Queue>Q</Queue><Lock>unlock</Lock></Ticket>";
            }
            return {200, otrsAntwort("<TicketGetResponse>" + t + "</TicketGetResponse>")};
        }
        if (r.body.contains("<TicketUpdate "))
            return {200, otrsAntwort("<TicketUpdateResponse><TicketID>" + otrsTag(r.body, "TicketID").toUtf8()
                                     + "</TicketID></TicketUpdateResponse>")};
        return {404, QByteArray()};
    }
};

class OTRSBrowser : public ::testing::Test {
protected:
    // The browser reads settings and user through two static hooks, which are pointed at the
    // members of this fixture. The lambdas look the values up when called, so a test may change
    // einstellungen or benutzer before it creates the next frame.
    void SetUp() override
    {
        MkDBEngine();
        ScriptedVtlMessagesZeigen();
        einstellungen.insert(QStringLiteral("OTRSKundenTicketConnector"), dienst.url());
        TfrmOTRSBrowser::EinstellungLesen = [this](const QString& key, const QString& def) {
            return einstellungen.value(key, def);
        };
        TfrmOTRSBrowser::BenutzerLesen = [this] { return benutzer; };
    }
    void TearDown() override
    {
        // The hooks are static and hold this: left in place, they would point to a destroyed
        // fixture in the next test.
        TfrmOTRSBrowser::EinstellungLesen = nullptr;
        TfrmOTRSBrowser::BenutzerLesen = nullptr;
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // A scripted dialog that did not appear fails the test here.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // The numbers of the rows the user can see. The state filter hides rows and leaves them in the
    // list, so hidden ones are skipped.
    QStringList sichtbareNummern(const TfrmOTRSBrowser& f) const
    {
        QStringList n;
        for (int i = 0; i < f.vtvData->topLevelItemCount(); ++i)
            if (!f.vtvData->topLevelItem(i)->isHidden())
                n << f.vtvData->topLevelItem(i)->text(0);
        return n;
    }

    TScriptedUiScope ui;
    OtrsDienst dienst;
    QMap<QString, QString> einstellungen;
    // Log-in name of the program, then log-in and password from the information fields, then the
    // program password. With the last three empty the log-in falls back to the built-in passwords.
    TOTRSBenutzer benutzer {QStringLiteral("HUBER"), {}, {}, {}};
};

} // namespace

TEST_F(OTRSBrowser, TheLoginTakesTheUsersFieldsThenTheFallbackPasswords)
{
    struct Fall {
        const char* name;
        TOTRSBenutzer benutzer;
        QStringList gueltig;
        QString login;
        QStringList passwoerter; // as sent, in order
        bool gelingt;
    };
    // The log-in name goes out in lower case, and so does the program password ("PrOg" becomes
    // "prog"), while the password of the information field keeps its case. The second password is
    // tried after the first was refused: in the first row "Pw" is not sent, in the last row "x"
    // and "y" both are. Having passwords of their own, those users do not get the built-in ones.
    const Fall faelle[] = {
        {"information fields", {QStringLiteral("HUBER"), QStringLiteral("Max.Muster"), QStringLiteral("GeHeim"), QStringLiteral("Pw")},
         {QStringLiteral("GeHeim")}, QStringLiteral("max.muster"), {QStringLiteral("GeHeim")}, true},
        {"program password", {QStringLiteral("HUBER"), {}, {}, QStringLiteral("PrOg")}, {QStringLiteral("prog")},
         QStringLiteral("huber"), {QStringLiteral("prog")}, true},
        {"neither: both fallback passwords", {QStringLiteral("HUBER"), {}, {}, {}}, {QStringLiteral("tiskov")},
         QStringLiteral("huber"), {QStringLiteral("brumo"), QStringLiteral("tiskov")}, true},
        {"refused twice", {QStringLiteral("HUBER"), {}, QStringLiteral("x"), QStringLiteral("Y")}, {},
         QStringLiteral("huber"), {QStringLiteral("x"), QStringLiteral("y")}, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A service per case, so that its request list holds the log-ins of this case alone.
        OtrsDienst eigener;
        eigener.gueltig = f.gueltig;
        einstellungen.insert(QStringLiteral("OTRSKundenTicketConnector"), eigener.url());
        benutzer = f.benutzer;
        TfrmOTRSBrowser frame;
        frame.SetKtonr(QStringLiteral("20001"));
        if (f.gelingt) {
            frame.ReLoad();
        } else {
            try {
                frame.ReLoad();
                // Reached only when ReLoad did not throw. The expected text below is the error
                // code and the message of the service, joined by a blank.
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("SessionCreate.AuthFail Authorization failing!"));
            }
        }
        QStringList gesendet;
        for (const QByteArray& b : eigener.aufrufe("SessionCreate")) {
            EXPECT_EQ(otrsTag(b, "UserLogin"), f.login);
            gesendet << otrsTag(b, "Password");
        }
        EXPECT_EQ(gesendet, f.passwoerter);
        // After a refused log-in no search may follow.
        EXPECT_EQ(eigener.aufrufe("TicketSearch").size(), f.gelingt ? 1 : 0);
    }
}

// The ticket password of the user record lies encrypted (or, in an older row, in clear text):
// the login sends it in clear either way.
TEST_F(OTRSBrowser, TheLoginSendsTheStoredTicketPasswordDecrypted)
{
    qktest::TempFolder tmp;
    // The key file lies in the temporary folder, so the test works with a key of its own.
    DGeheimnis::SetSchluesselDatei(tmp.file(QStringLiteral("Prog/")) + DGeheimnis::SchluesselDateiName());
    // Key file path and EigenverwaltungActiv are global. The guard copies the old value before it
    // is changed and puts it back even when an assertion leaves the test early.
    const auto zurueck = qScopeGuard([ev = EigenverwaltungActiv] {
        DGeheimnis::SetSchluesselDatei(QString());
        EigenverwaltungActiv = ev;
    });
    EigenverwaltungActiv = QStringLiteral("EV");
    TSBenutzer verschluesselt, alt;
    for (TSBenutzer* u : {&verschluesselt, &alt}) {
        u->Init();
        u->SAnmeldename(QStringLiteral("HUBER"));
        u->SInformation_3(QStringLiteral("Max.Muster"));
    }
    verschluesselt.STicket_Passwort(QStringLiteral("TiCket-9"));
    // Looks at the raw bytes of the whole field, since reading it through a getter could hide what
    // is really stored.
    ASSERT_FALSE(QByteArray(verschluesselt.fInformation_4, sizeof verschluesselt.fInformation_4).contains("TiCket"));
    // The qualified call uses the setter of the base class and so goes past the encryption, which
    // gives a row as older data has it.
    alt.TBaseSBenutzer::SInformation_4(QStringLiteral("TiCket-9"));
    for (const TSBenutzer* u : {&verschluesselt, &alt}) {
        SCOPED_TRACE(u == &alt ? "older clear row" : "encrypted");
        OtrsDienst eigener;
        eigener.gueltig = {QStringLiteral("TiCket-9")};
        einstellungen.insert(QStringLiteral("OTRSKundenTicketConnector"), eigener.url());
        TfrmOTRSBrowser::BenutzerLesen = [u] { return TfrmOTRSBrowser::BenutzerVon(*u); };
        TfrmOTRSBrowser frame;
        frame.SetKtonr(QStringLiteral("20001"));
        frame.ReLoad();
        const QList<QByteArray> anmeldungen = eigener.aufrufe("SessionCreate");
        // One log-in means that the first password sent was right and no second attempt was
        // needed.
        ASSERT_EQ(anmeldungen.size(), 1);
        EXPECT_EQ(otrsTag(anmeldungen.front(), "UserLogin"), QStringLiteral("max.muster"));
        EXPECT_EQ(otrsTag(anmeldungen.front(), "Password"), QStringLiteral("TiCket-9"));
    }
}

TEST_F(OTRSBrowser, OpenTicketsFirstAllReloadsOpenOnlyFilters)
{
    dienst.gueltig = {QStringLiteral("brumo")};
    TfrmOTRSBrowser frame;
    frame.SetKtonr(QStringLiteral("20001"));
    frame.ReLoad();
    const QList<QByteArray> suche = dienst.aufrufe("TicketSearch");
    ASSERT_EQ(suche.size(), 1);
    EXPECT_EQ(otrsTags(suche[0], "CustomerID"), QStringList {QStringLiteral("20001")});
    // "pending" tickets count as open: both pending states are part of the open search.
    EXPECT_EQ(otrsTags(suche[0], "StateType"), (QStringList {QStringLiteral("open"), QStringLiteral("pending reminder"),
                                                            QStringLiteral("pending auto"), QStringLiteral("new")}));
    EXPECT_FALSE(frame.FHasAlle);
    // The merged ticket never shows.
    EXPECT_EQ(sichtbareNummern(frame), QStringList {QStringLiteral("20231")});
    // Type, name and id of the state share one column, joined by " & "; queue and lock do the same
    // in column 4.
    EXPECT_EQ(frame.vtvData->topLevelItem(0)->text(2), QStringLiteral("open & s & 1"));
    EXPECT_EQ(frame.vtvData->topLevelItem(0)->text(4), QStringLiteral("Q & unlock"));

    // setChecked does not emit clicked, so the click handler is called by hand.
    frame.rbAlle->setChecked(true);
    frame.rbAlleClick();
    ASSERT_EQ(dienst.aufrufe("TicketSearch").size(), 2);
    // The search without a state is the one for all tickets; FHasAlle then notes that the list is
    // complete.
    EXPECT_TRUE(otrsTags(dienst.aufrufe("TicketSearch")[1], "StateType").isEmpty());
    EXPECT_TRUE(frame.FHasAlle);
    EXPECT_EQ(sichtbareNummern(frame), (QStringList {QStringLiteral("20231"), QStringLiteral("20233"), QStringLiteral("20234")}));

    frame.rbNurOffene->setChecked(true);
    frame.rbNurOffeneClick();
    // With the complete list loaded, the filter works on what is there: the count stays at 2 in
    // both directions. Ticket 3 (closed) disappears, while ticket 4 (pending) remains.
    EXPECT_EQ(dienst.aufrufe("TicketSearch").size(), 2);
    EXPECT_EQ(sichtbareNummern(frame), (QStringList {QStringLiteral("20231"), QStringLiteral("20234")}));
    frame.rbAlle->setChecked(true);
    frame.rbAlleClick();
    EXPECT_EQ(dienst.aufrufe("TicketSearch").size(), 2);
}

TEST_F(OTRSBrowser, AttachingChecksTheSelectionAndTheFileAndSendsANote)
{
    dienst.gueltig = {QStringLiteral("brumo")};
    qktest::TempFolder tmp;
    TfrmOTRSBrowser frame;
    frame.SetKtonr(QStringLiteral("20001"));
    frame.ReLoad();
    // Turns the outcome into a text: the message of the exception, or an empty string when
    // attaching worked.
    const auto fehlerText = [&](const QString& datei) {
        try {
            frame.AddFileToSelected(QString(), datei);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    // This file does not exist either, so the message shows that the selection is checked before
    // the file.
    EXPECT_EQ(fehlerText(tmp.file(QStringLiteral("a.pdf"))), QStringLiteral("Kein Ticket markiert!"));
    frame.vtvData->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(fehlerText(tmp.file(QStringLiteral("fehlt.pdf"))), QStringLiteral("Datei Existiert nicht!"));
    // Neither of the two failures may have reached the service.
    EXPECT_TRUE(dienst.aufrufe("TicketUpdate").isEmpty());

    // The content type follows from the extension. ".INI" in capitals is sent as octet-stream like
    // ".txt", and for ".png" the type comes out empty.
    const struct {
        const char* datei;
        const char* art;
    } faelle[] = {{"Beleg.pdf", "application/pdf"}, {"Bravell.INI", "application/octet-stream"},
                  {"notiz.txt", "application/octet-stream"}, {"bild.png", ""}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        const QString pfad = tmp.file(QString::fromLatin1(f.datei));
        {
            // The inner block closes the file, so its content is on disk before it is attached.
            QFile d(pfad);
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
            d.write(QByteArray("Inhalt von ") + f.datei);
        }
        EXPECT_EQ(fehlerText(pfad), QString());
        // The service collects the updates of the whole loop; the last one belongs to this file.
        const QByteArray b = dienst.aufrufe("TicketUpdate").last();
        EXPECT_EQ(otrsTag(b, "TicketID"), QStringLiteral("1"));
        EXPECT_EQ(otrsTag(b, "ArticleType"), QStringLiteral("note-internal"));
        // The subject was passed as empty, so the file name takes its place.
        EXPECT_EQ(otrsTag(b, "Subject"), QString::fromLatin1(f.datei));
        EXPECT_EQ(otrsTag(b, "Body"), QStringLiteral("Datei aus Eigenverwaltung"));
        EXPECT_EQ(otrsTag(b, "Filename"), QString::fromLatin1(f.datei));
        EXPECT_EQ(otrsTag(b, "ContentType"), QString::fromLatin1(f.art));
        // The content travels as Base64; decoding it shows that the bytes arrive unchanged.
        EXPECT_EQ(QByteArray::fromBase64(otrsTag(b, "Content").toLatin1()), QByteArray("Inhalt von ") + f.datei);
    }
}

TEST_F(OTRSBrowser, RelatedAccountsGetButtonsThatReloadTheirTickets)
{
    dienst.gueltig = {QStringLiteral("brumo")};
    auto* d = TFormBase::CreateForm<TfmOTRSB>();
    std::unique_ptr<TfmOTRSB> weg(d);
    d->frmOTRSBrowser->SetKtonr(QStringLiteral("100"));
    // Neither an empty number nor the account already shown is a related account, so the list
    // stays empty and the panel hidden.
    d->AlternativeHinzufuegen(QString());
    d->AlternativeHinzufuegen(QStringLiteral("100"));
    EXPECT_TRUE(d->FAltList.isEmpty());
    EXPECT_TRUE(d->pnAlternativ->isHidden());
    for (const char* k : {"200", "300", "300", "400", "500"})
        d->AlternativeHinzufuegen(QString::fromLatin1(k));
    // The account of the frame moves to the front with the first related one, which gives a way
    // back to it. The second 300 is kept as an entry of its own.
    EXPECT_EQ(d->FAltList, (QStringList {"100", "200", "300", "300", "400", "500"}));
    EXPECT_FALSE(d->pnAlternativ->isHidden());
    const char* texte[] = {"100", "200", "300", "300", "400"};
    // The buttons show the first five entries in list order; 500 is the sixth entry and not among
    // these texts.
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(d->nbAlt[k]->isHidden()) << k;
        EXPECT_EQ(d->nbAlt[k]->text(), QString::fromLatin1(texte[k])) << k;
    }
    // Set to "all" first, so that the check after the click proves the button went back to open
    // tickets.
    d->frmOTRSBrowser->rbAlle->setChecked(true);
    d->nbAlt[4]->click();
    EXPECT_TRUE(d->frmOTRSBrowser->rbNurOffene->isChecked());
    EXPECT_EQ(d->frmOTRSBrowser->Ktonr(), QStringLiteral("400"));
    // One search for the new account: switching the filter back must not trigger a second one.
    ASSERT_EQ(dienst.aufrufe("TicketSearch").size(), 1);
    EXPECT_EQ(otrsTags(dienst.aufrufe("TicketSearch")[0], "CustomerID"), QStringList {QStringLiteral("400")});
}

TEST_F(OTRSBrowser, TheDialogAttachesTheFileToTheTicketChosenByKeys)
{
    dienst.gueltig = {QStringLiteral("brumo")};
    // The customer's invoice customer and its representative's fax field are related accounts.
    qktest::MandantTestDb db;
    // Inserts an address and returns its id, which the records below refer to.
    const auto adresse = [](const char* nummer) {
        return int32_t(qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
                           a.SNummer(QString::fromLatin1(nummer));
                           a.SFirmenname_1(QStringLiteral("Firma"));
                       })->fID);
    };
    // The link to 20002 runs through the address: customer 20001 names this address as its invoice
    // address, and the customer stored at the same address supplies the account number. The
    // referenced records are inserted first because their ids are needed.
    const int32_t rechnung = adresse("2");
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = rechnung;
        k.SKtonr(QStringLiteral("20002"));
    });
    const int32_t vertreter = int32_t(qktest::MandantTestDb::Insert<TBaseVertreter>([](TBaseVertreter& v) {
                                          v.SFax(QStringLiteral("20003"));
                                      })->fID);
    const int32_t kunde = adresse("1");
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = kunde;
        k.SKtonr(QStringLiteral("20001"));
        k.fRechnung_Adresse_ID = rechnung;
        k.fVertreter_1_ID = vertreter;
    });
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("Sicherung.txt"));
    {
        QFile d(datei);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("x");
    }
    // Registered before the call that opens the dialog. The lambda runs while the dialog is open,
    // that is inside SendFileToOTRS, so the local variables it refers to are still alive.
    ui.services.ExpectModal(QStringLiteral("fmOTRSB"), [&](TFormBase* form) {
        auto* d = static_cast<TfmOTRSB*>(form);
        d->activateWindow();
        // Without an active window there is no focus widget, and the key presses below would have
        // no target.
        QApplication::setActiveWindow(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("PFVQ"));
        EXPECT_FALSE(d->pnAlternativ->isHidden());
        EXPECT_EQ(d->FAltList, (QStringList {"20001", "20002", "20003"}));
        EXPECT_EQ(d->edFileName->text(), datei);
        // Add without a chosen ticket: the error shows and the dialog stays.
        ui.services.ExpectMessage(QStringLiteral("Kein Ticket markiert!"), mrOk);
        d->nbAdd->setFocus();
        // The key press is handled before keyClick returns, so the message box it causes had to be
        // scripted beforehand.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(d->ModalResult(), mrNone);
        // Entering the list makes its first ticket current; Space chooses it.
        d->frmOTRSBrowser->vtvData->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), d->frmOTRSBrowser->vtvData);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_EQ(d->frmOTRSBrowser->vtvData->selectedItems().size(), 1);
        // These steps fix the tab order from the list to the Add button. Another control placed in
        // between makes the focus check below fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // file line
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // file button
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // Add
        ASSERT_EQ(QApplication::focusWidget(), d->nbAdd);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    // Returns after the dialog has closed, so the update can be checked straight away.
    TfmOTRSB::SendFileToOTRS(QStringLiteral("20001"), QStringLiteral("Datensicherung"), datei);
    const QList<QByteArray> updates = dienst.aufrufe("TicketUpdate");
    ASSERT_EQ(updates.size(), 1);
    // Here a subject was given, so it is used instead of the file name, which still travels in its
    // own field.
    EXPECT_EQ(otrsTag(updates[0], "Subject"), QStringLiteral("Datensicherung"));
    EXPECT_EQ(otrsTag(updates[0], "Filename"), QStringLiteral("Sicherung.txt"));
}

TEST_F(OTRSBrowser, TransportFailuresAreErrorsThatNameTheOperationButNoPassword)
{
    qktest::TempFolder tmp;
    quint16 geschlossen = 0;
    {
        // Started to obtain a port number and gone at the end of the block: afterwards nobody
        // listens on that port and a connection fails.
        qktest::LoopbackHttpServer weg([](const qktest::HttpRequest&) { return qktest::HttpReply(200, {}); });
        geschlossen = weg.port();
    }
    // One server for two cases: the log-in gets a SOAP fault with status 500, any other operation
    // an answer held back for longer than the read timeout set below.
    qktest::LoopbackHttpServer fehler([](const qktest::HttpRequest& r) {
        if (r.body.contains("<SessionCreate "))
            return qktest::HttpReply(500, otrsAntwort("<soap:Fault><faultstring>Interner Fehler</faultstring></soap:Fault>"));
        return qktest::HttpReply(200, otrsAntwort("<SessionCreateResponse/>"), QByteArray(), 4000);
    });
    const QString basis = QStringLiteral("http://127.0.0.1:%1/otrs");
    struct Fall {
        const char* name;
        QString url;
        const char* operation;
        QString enthalten;
    } const faelle[] = {
        {"unreachable", basis.arg(geschlossen), "SessionCreate", QStringLiteral("SessionCreate: ")},
        {"SOAP fault", basis.arg(fehler.port()), "SessionCreate", QStringLiteral("SessionCreate: HTTP 500 Interner Fehler")},
        {"stalled answer", basis.arg(fehler.port()), "TicketSearch", QStringLiteral("TicketSearch: ")},
        {"not HTTP", QStringLiteral("file://%1/x").arg(tmp.path()), "SessionCreate", QStringLiteral("SessionCreate: ")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TGenericTicketConnector c(f.url);
        // Short limits, so that the stalled answer ends the call quickly.
        c.ConnectTimeout = 2;
        c.ReadTimeout = 1;
        TOTRSFehler antwort;
        try {
            if (QByteArray(f.operation) == "SessionCreate")
                c.SessionCreate(QStringLiteral("huber"), QStringLiteral("Geheim42"), antwort);
            else
                c.TicketSearch(QStringLiteral("S-1"), {QStringLiteral("20001")}, {}, antwort);
            ADD_FAILURE() << "no error";
        } catch (const ETicketConnectorError& e) {
            // The operation must come first, so that the message tells which step failed.
            EXPECT_TRUE(e.Message().startsWith(f.enthalten)) << e.Message().toStdString();
            // The message may be shown or logged, so the password of the failed log-in must not be
            // in it.
            EXPECT_FALSE(e.Message().contains(QStringLiteral("Geheim42")));
        }
    }
}

TEST_F(OTRSBrowser, AServerWithAnUntrustedCertificateGetsNothing)
{
    qktest::TempFolder tmp;
    QString why;
    std::optional<QSslConfiguration> tls = qktest::SelfSignedTls(tmp.path(), why);
    // Without a certificate the case cannot be tried; the test is skipped with the reason instead
    // of failing.
    if (!tls)
        GTEST_SKIP() << why.toStdString();
    qktest::LoopbackHttpServer sicher([](const qktest::HttpRequest&) { return qktest::HttpReply(200, otrsFehler()); }, &*tls);
    TGenericTicketConnector c(QStringLiteral("https://127.0.0.1:%1/otrs").arg(sicher.port()));
    TOTRSFehler antwort;
    // The server is ready to answer, so the exception has to come from the certificate check.
    EXPECT_THROW(c.SessionCreate(QStringLiteral("huber"), QStringLiteral("Geheim42"), antwort), ETicketConnectorError);
    // Throwing alone is not enough: no request may have arrived, because the log-in would have
    // carried the password.
    EXPECT_TRUE(sicher.requests().isEmpty());
}

TEST_F(OTRSBrowser, DoubleClickingTheFirstTicketAttachesTheFile)
{
    dienst.gueltig = {QStringLiteral("brumo")};
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("Beleg.pdf"));
    {
        QFile d(datei);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("%PDF");
    }
    std::unique_ptr<TfmOTRSB> d(TFormBase::CreateForm<TfmOTRSB>());
    d->frmOTRSBrowser->SetKtonr(QStringLiteral("20001"));
    d->frmOTRSBrowser->ReLoad();
    // Opened without SendFileToOTRS, the dialog has not been given a file, so the test fills in
    // the line itself.
    d->edFileName->setText(datei);
    // The list must be shown before its row has a position that can be clicked.
    d->show();
    QTreeWidget* liste = d->frmOTRSBrowser->vtvData;
    const QRect zeile = liste->visualItemRect(liste->topLevelItem(0));
    // A real double click begins with a single one, which selects the row. The rectangle is in
    // viewport coordinates, so both events go to the viewport and not to the tree itself.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, zeile.center());
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, zeile.center());
    // Index of the chosen ticket: 0 is a valid choice and must not be taken for "nothing chosen".
    EXPECT_EQ(d->frmOTRSBrowser->FSelected, 0);
    const QList<QByteArray> updates = dienst.aufrufe("TicketUpdate");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(otrsTag(updates[0], "TicketID"), QStringLiteral("1"));
    EXPECT_EQ(otrsTag(updates[0], "ContentType"), QStringLiteral("application/pdf"));
    // The double click does the same as Add: it attaches the file and closes the dialog with mrOk.
    EXPECT_EQ(d->ModalResult(), mrOk);
}
