// The table validations at work: a tour saved in its window with keys meets the active rules of
// the tour table; an abort shows its text and stores nothing, a display lets the save go on, an
// initialisation fills the field before it is written, and rules that are off, workflows and
// rules of other tables stay silent.

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/tests/StammFenster.h"
#include "app/validations/FTabellenvalidierung.h"
#include "app/validations/ValidierungDatei.h"
#include "app/validations/ValidierungsPruefung.h"

#include "app/services/tests/ZweiterPlatz.h"
#include "app/services/tests/ZweiterPlatzMandant.h"
#include "app/validations/tests/ValidierungBenutzer.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "tests/MandantTestDb.h"
#include "tests/TinySmtpServer.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtWidgets/QLineEdit>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A plug-in's action: notes each call.
class MerkAktion : public TInterfacedObject, public IOEMAction {
public:
    explicit MerkAktion(QStringList& aufrufe) : m_aufrufe(aufrufe) { }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    void Execute(const QString& name, const QString& param) override
    {
        m_aufrufe << name + u'(' + param + u')';
        if (param.endsWith(QStringLiteral("Kaputt")))
            throw EValidationViolation(QStringLiteral("Export gescheitert"));
    }
    QString GetName() override { return QStringLiteral("Export"); }

private:
    QStringList& m_aufrufe;
};

class Validierungspruefung : public stammtest::StammFenster {
protected:
    void TearDown() override
    {
        ValidierungsPruefung::Freigeben();
        validierungtest::Abmelden();
        StammFenster::TearDown();
    }
    static int32_t regel(const char* code, const char* tabelle, const char* bedingung, bool aktiv = true, bool aufgaben = false)
    {
        return qktest::MandantTestDb::Insert<TTabellenvalidierung>([&](TTabellenvalidierung& v) {
                   v.SCode(QString::fromLatin1(code));
                   v.SKurzbezeichnung(QStringLiteral("Regel ") + QString::fromLatin1(code));
                   v.fAufgaben = aufgaben;
                   v.fAktiv = aktiv;
                   v.SDatenbankname(QStringLiteral("Mandant"));
                   v.STabellenname(QString::fromLatin1(tabelle));
                   v.SAusdruck(QString::fromUtf8(bedingung));
               })
            ->fID;
    }
    static int32_t aktion(int32_t regelID, int32_t code, TAktionsart art, const char* inhalt, const char* feld = "",
                          const char* wert = "", const std::function<void(TValidierungAktion&)>& mehr = {})
    {
        auto a = qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& x) {
            x.fTabellenvalid_ID = regelID;
            x.fCode = code;
            x.SAktionsart_Nr(art);
            x.SInhalt(QString::fromUtf8(inhalt));
            x.SInitialisierungsFeld(QString::fromLatin1(feld));
            if (mehr)
                mehr(x);
        });
        if (*wert)
            a->SInitialisierungsWert(QString::fromUtf8(wert));
        return a->fID;
    }
    // The stored records of a code table as "code name".
    template <class Rec>
    static QStringList codes()
    {
        QStringList t;
        Rec r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            t << QStringLiteral("%1 %2").arg(r.fCode).arg(r.LBezeichnung().trimmed());
        t.sort();
        return t;
    }
    static QStringList touren() { return codes<TBaseTour>(); }
    // The client's mails go to the server at that port on this machine, from the company's
    // address, with the company record as the client's opening reads it.
    static void mailServer(uint16_t port)
    {
        MandantDivEinstellung2->SSMTPHost(QStringLiteral("127.0.0.1"));
        MandantDivEinstellung2->SSMTPPort(port);
        MandantDivEinstellung2->SSMTPEncryption(smNoEncryption);
        qktest::MandantTestDb::Insert<TFirma>([](TFirma& f) {
            f.SName_1(QStringLiteral("Firma"));
            f.SE_Mail(QStringLiteral("buchhaltung@firma.at"));
        });
        CreateFirmenStamm();
        ASSERT_NE(firmenStamm, nullptr);
    }
    // A tour written as an import or a batch run writes it: in a transaction of its own, outside
    // any window. Answers the error that refused it, or an empty text.
    static QString schreiben(int32_t code, const char* bez)
    {
        try {
            BeginTransaction();
            tour(code, bez);
            EndTransaction();
            return QString();
        } catch (const Exception& e) {
            AbortAnyTransaction();
            return e.Message();
        }
    }
    // Saves a new tour in its window with the keys; the list window is left open.
    void neueTour(const char* code, const char* bez)
    {
        auto* b = Befehl<TfmTourB>("miStammdatenKundenTouren");
        ASSERT_NE(b, nullptr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmCodeTabelleD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->Feld("Code"), QString::fromLatin1(code));
        FeldTippe(d->Feld("Bezeichnung"), QString::fromUtf8(bez));
        Ok();
        QApplication::processEvents();
        if (d->isVisible())
            d->nbCancel->click();
        QApplication::processEvents();
    }
    static void tour(int32_t code, const char* bez)
    {
        TBaseTour t;
        t.Init();
        t.fCode = code;
        t.SBezeichnung(QString::fromUtf8(bez));
        t.GetPB()->Insert();
    }
    // A new tour typed in the tour list and refused on F12 with meldung: the window stays open with
    // the entries, nothing more is stored; the window is then cancelled without saving.
    void neueTourAbgewiesen(const char* code, const char* bez, const QString& meldung)
    {
        auto* b = Befehl<TfmTourB>("miStammdatenKundenTouren");
        ASSERT_NE(b, nullptr);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmCodeTabelleD>(b);
        ASSERT_NE(d, nullptr);
        const QStringList vorher = touren();
        FeldTippe(d->Feld("Code"), QString::fromLatin1(code));
        FeldTippe(d->Feld("Bezeichnung"), QString::fromUtf8(bez));
        ui.services.ExpectMessage(meldung, mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(touren(), vorher) << bez;
        EXPECT_TRUE(d->isVisible());
        ui.services.ExpectMessage(QStringLiteral("speichern?"), stammtest::kNein);
        d->nbCancel->click();
        QApplication::processEvents();
    }
    // Another workstation (a process of its own) stores a rule refusing tours named "Sperre" with
    // "anderswo gesperrt"; answers what it said.
    static QString anderswoGesperrt()
    {
        std::unique_ptr<QProcess> platz;
        const auto ende = qScopeGuard([&] { ZweiterPlatzBeenden(platz); });
        if (!ZweiterPlatzStarten(platz, QStringLiteral("ValidierungPlatz.*"), QStringLiteral("QK_VALIDIERUNG_ORDNER"),
                                 dbMandant->fLocation))
            return QStringLiteral("nicht gestartet");
        return ZweiterPlatzBefehl(*platz, QStringLiteral("sperre"));
    }
    // What the program does for each opened client.
    static void mandantGeoeffnet() { ValidierungsPruefung::MandantGeoeffnet(); }
    QLineEdit* bezeichnung(TfmCodeTabelleD* d) { return static_cast<QLineEdit*>(d->Feld("Bezeichnung")); }
};

} // namespace

TEST_F(Validierungspruefung, ATourSavedInItsWindowMeetsTheActiveRulesOfItsTable)
{
    // An administrator sets the rules up: one of them starts a program.
    validierungtest::Anmelden("CHEF", true);
    const int32_t sperre = regel("V1", "Tour", "Tour.Bezeichnung = 'Sperre'");
    aktion(sperre, 1, aaAbbruchMitAnzeige, "'Die Tour ' + Tour.Bezeichnung + ' ist gesperrt.'");
    const int32_t umbenannt = regel("V2", "Tour", "System.BeimAendern und (Tour.Bezeichnung <> Tour_Old.Bezeichnung)");
    aktion(umbenannt, 1, aaAnzeige, "'Umbenannt: ' + Tour_Old.Bezeichnung + ' -> ' + Tour.Bezeichnung");
    const int32_t init = regel("V3", "Tour", "System.BeimEinfuegen und (Tour.Bezeichnung = 'leer')");
    aktion(init, 1, aaInitialisierung, "", "Tour.Bezeichnung", "'Ohne Namen'");
    // Off, a workflow, another table: never applied.
    aktion(regel("V4", "Tour", "Tour.Bezeichnung = 'Aus'", false), 1, aaAbbruchMitAnzeige, "'aus'");
    aktion(regel("W1", "Tour", "Tour.Bezeichnung = 'Aus'", true, true), 1, aaAbbruchMitAnzeige, "'workflow'");
    aktion(regel("V5", "Gruppe", "Wahr"), 1, aaAbbruchMitAnzeige, "'gruppe'");
    // A program action that names no program: the user is told, the save goes on.
    aktion(regel("V6", "Tour", "Tour.Bezeichnung = 'Extern'"), 1, aaExtern, "");
    aktion(regel("V7", "Tour", "System.BeimLoeschen und (Tour.Code = 1)"), 1, aaAbbruchMitAnzeige, "'Die erste Tour bleibt.'");
    tour(1, "Nord");
    mandantGeoeffnet();

    auto* b = Befehl<TfmTourB>("miStammdatenKundenTouren");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmCodeTabelleD>(b);
    ASSERT_NE(d, nullptr);
    const struct {
        const char* name;
        const char* erwartet; // message, "" for none
        bool gespeichert;
    } neu[] = {
        {"Sperre", "Die Tour Sperre ist gesperrt.", false},
        {"Aus", "", true},
        {"leer", "", true},
        {"Extern", "Validierung 'Regel V6': die Aktion 1 (Extern) nennt kein Programm.", true},
    };
    int code = 2;
    for (const auto& f : neu) {
        FeldTippe(d->Feld("Code"), QString::number(code));
        FeldTippe(d->Feld("Bezeichnung"), QString::fromUtf8(f.name));
        if (*f.erwartet)
            ui.services.ExpectMessage(QString::fromUtf8(f.erwartet), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << f.name;
        EXPECT_EQ(touren().size(), f.gespeichert ? code : code - 1) << f.name;
        if (f.gespeichert)
            ++code;
    }
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Nord"), QStringLiteral("2 Aus"), QStringLiteral("3 Ohne Namen"), QStringLiteral("4 Extern")}))
        << "the blocked tour is not stored; the initialised one is stored with its new name";
    d->nbCancel->click();
    QApplication::processEvents();

    // A change: the display compares with the stored state, and the save goes on.
    const auto aendern = [&] {
        b->RefreshData();
        b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("1"), Qt::MatchExactly, 0).value(0));
        EXPECT_NE(b->lvData->currentItem(), nullptr);
        Taste(b->lvData, Qt::Key_Return);
        auto* c = Detail<TfmCodeTabelleD>(b);
        EXPECT_TRUE(c && c->mode() == dmChange);
        return c;
    };
    d = aendern();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Nordost"));
    ui.services.ExpectMessage(QStringLiteral("Umbenannt: Nord -> Nordost"), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(touren().contains(QStringLiteral("1 Nordost")));
    // Blocked in a change as well, before the later rule's display (rules run in code order).
    d = aendern();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->Feld("Bezeichnung"), QStringLiteral("Sperre"));
    ui.services.ExpectMessage(QStringLiteral("Die Tour Sperre ist gesperrt."), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(touren().contains(QStringLiteral("1 Nordost")));
    ASSERT_TRUE(d->isVisible()) << "the window stays open";
    EXPECT_EQ(bezeichnung(d)->text(), QStringLiteral("Sperre")) << "the entry stays for correction";
    ui.services.ExpectMessage(QStringLiteral("speichern?"), stammtest::kNein);
    d->nbCancel->click();
    QApplication::processEvents();

    // A removal from the list meets the rules as well.
    for (const auto& [code, bleibt] : {std::pair {"1", true}, std::pair {"2", false}}) {
        b->RefreshData();
        b->lvData->setCurrentItem(b->lvData->findItems(QString::fromLatin1(code), Qt::MatchExactly, 0).value(0));
        ASSERT_NE(b->lvData->currentItem(), nullptr) << code;
        ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
        if (bleibt)
            ui.services.ExpectMessage(QStringLiteral("Die erste Tour bleibt."), mrOk);
        Taste(b->lvData, Qt::Key_Delete);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << code;
    }
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Nordost"), QStringLiteral("3 Ohne Namen"), QStringLiteral("4 Extern")}));
}

TEST_F(Validierungspruefung, ReleasedRulesAreReadAgainAndARuleSavedInItsWindowAppliesAtOnce)
{
    const int32_t id = regel("V1", "Tour", "Tour.Bezeichnung = 'Sperre'");
    aktion(id, 1, aaAbbruchMitAnzeige, "'gesperrt'");
    // Released rules are read again at the next check: a rule stored meanwhile applies.
    ValidierungsPruefung::Freigeben();
    neueTourAbgewiesen("1", "Sperre", QStringLiteral("gesperrt"));
    EXPECT_TRUE(touren().isEmpty());
    // Switched off, it checks nothing.
    {
        TTabellenvalidierung r;
        r.SetKeyID(id);
        r.GetPB()->Get(5);
        ASSERT_EQ(r.GetPB()->status(), 0);
        r.fAktiv = false;
        r.GetPB()->Update();
    }
    neueTour("1", "Sperre");
    EXPECT_EQ(touren(), QStringList {QStringLiteral("1 Sperre")}) << "a rule that is off checks nothing";

    // The user switches the rule on again in its window: it applies from the next save.
    auto* v = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(v, nullptr);
    v->lvData->setCurrentItem(v->lvData->findItems(QStringLiteral("V1"), Qt::MatchExactly, 0).value(0));
    ASSERT_NE(v->lvData->currentItem(), nullptr);
    Taste(v->lvData, Qt::Key_Return);
    auto* r = Detail<TfmTabellenvalidierungD>(v);
    ASSERT_NE(r, nullptr);
    QPointer<TfmTabellenvalidierungD> offen(r);
    ASSERT_FALSE(r->cbAktiv->isChecked());
    Taste(r->cbAktiv, Qt::Key_Space);
    ASSERT_TRUE(r->cbAktiv->isChecked());
    Ok();
    QApplication::processEvents();
    EXPECT_TRUE(!offen || !offen->isVisible()) << "OK of a change closes the rule";

    neueTourAbgewiesen("2", "Sperre", QStringLiteral("gesperrt"));
    EXPECT_EQ(touren(), QStringList {QStringLiteral("1 Sperre")});
}

TEST_F(Validierungspruefung, ARuleThatCannotBeEvaluatedNamesItselfAndKeepsTheRecordOut)
{
    aktion(regel("V8", "Tour", "DatensatzLesen(1, 1, 1) = 0"), 1, aaAnzeige, "'nie'");
    mandantGeoeffnet();
    neueTourAbgewiesen("1", "Nord", QStringLiteral("Validierung 'Regel V8': Assertion fehlgeschlagen"));
    EXPECT_TRUE(touren().isEmpty());
}

TEST_F(Validierungspruefung, ARuleImportedThroughTheListAppliesToTheNextSave)
{
    const QString datei = tmp.file(QStringLiteral("sperre.zva"));
    {
        const int32_t id = regel("V1", "Tour", "Tour.Bezeichnung = 'Sperre'");
        aktion(id, 1, aaAbbruchMitAnzeige, "'importiert gesperrt'");
        TTabellenvalidierung r;
        r.SetKeyID(id);
        r.GetPB()->Get(5);
        ASSERT_EQ(r.GetPB()->status(), 0);
        ValidierungDatei::SaveToFile(datei, r);
        r.GetPB()->Remove();
    }
    // A client without rules: nothing is checked until the import brings one.
    mandantGeoeffnet();
    auto* v = Befehl<TfmTabellenvalidierungB>("miExtrasDatenbankValidierung");
    ASSERT_NE(v, nullptr);
    ui.services.ExpectFileDialog(QStringList {datei});
    Taste(v->nbImportieren, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    neueTourAbgewiesen("1", "Sperre", QStringLiteral("importiert gesperrt"));
    EXPECT_TRUE(touren().isEmpty());
}

TEST_F(Validierungspruefung, RecordsWrittenOutsideTheWindowsMeetTheRulesAsWell)
{
    aktion(regel("V1", "Tour", "Tour.Bezeichnung = 'Sperre'"), 1, aaAbbruchMitAnzeige, "'Die Tour ' + Tour.Bezeichnung + ' ist gesperrt.'");
    aktion(regel("V2", "Tour", "System.BeimEinfuegen und (Tour.Bezeichnung = 'leer')"), 1, aaInitialisierung, "",
           "Tour.Bezeichnung", "'Ohne Namen'");
    aktion(regel("V3", "Tour", "System.BeimLoeschen und (Tour.Code = 1)"), 1, aaAbbruchMitAnzeige, "'Die erste Tour bleibt.'");
    mandantGeoeffnet();
    const struct {
        int32_t code;
        const char* bez;
        const char* fehler;
    } faelle[] = {
        {1, "Nord", ""},
        {2, "Sperre", "Die Tour Sperre ist gesperrt."},
        {3, "leer", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(schreiben(f.code, f.bez), QString::fromUtf8(f.fehler)) << f.bez;
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Nord"), QStringLiteral("3 Ohne Namen")}))
        << "the refused tour is not stored, the initialised one under its new name";

    // A change and a removal of a batch run as well.
    TBaseTour t;
    t.SetKeyTour(1);
    t.GetPB()->Get(5);
    ASSERT_EQ(t.GetPB()->status(), 0);
    t.SBezeichnung(QStringLiteral("Sperre"));
    EXPECT_THROW(t.GetPB()->Update(), EValidationViolation);
    t.GetPB()->Get(5);
    EXPECT_THROW(t.GetPB()->Remove(), EValidationViolation);
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Nord"), QStringLiteral("3 Ohne Namen")}));
}

// An initialisation of a record in another table finds it through the action's index and one
// parameter per key segment, and writes it only once the rule's record is stored.
TEST_F(Validierungspruefung, AnInitialisationInAnotherTableWritesTheRecordItsIndexFinds)
{
    validierungtest::Anmelden("CHEF", true);
    int indexCode = -1;
    TTable* tabelle = TBaseGebiet().GetTable();
    for (int i = 0; i < tabelle->GetIndexCount(); ++i)
        if (tabelle->GetIndex(i)->fName == QStringLiteral("Code"))
            indexCode = tabelle->GetIndex(i)->fNo;
    ASSERT_GE(indexCode, 0);
    for (const auto& [code, bez] : {std::pair {1, "Gebiet eins"}, std::pair {2, "Gebiet zwei"}})
        qktest::MandantTestDb::Insert<TBaseGebiet>([&](TBaseGebiet& g) {
            g.fFuer_Kunde = true;
            g.fCode = code;
            g.SBezeichnung(QString::fromLatin1(bez));
        });
    const int32_t id = aktion(regel("V1", "Tour", "Wahr"), 1, aaInitialisierung, "", "Gebiet.Bezeichnung",
                              "'Tour ' + Tour.Bezeichnung + ' statt ' + Gebiet.Bezeichnung", [&](TValidierungAktion& a) {
                                  a.SInitialisierungsDB(QStringLiteral("Mandant"));
                                  a.SInitialisierungsTab(QStringLiteral("Gebiet"));
                                  a.fInitIndexNo = int8_t(indexCode);
                              });
    int8_t reihenfolge = 1;
    for (const char* parameter : {"Wahr", "Tour.Code"})
        qktest::MandantTestDb::Insert<TValidierungInitPar>([&](TValidierungInitPar& p) {
            p.fValidierung_AktionID = id;
            p.fReihenfolge = reihenfolge++;
            p.SIndex_Parameter(QString::fromLatin1(parameter));
        });
    aktion(regel("V2", "Tour", "Tour.Bezeichnung = 'Sperre'"), 1, aaAbbruchMitAnzeige, "'gesperrt'");
    mandantGeoeffnet();

    EXPECT_EQ(schreiben(1, "Nord"), QString());
    EXPECT_EQ(codes<TBaseGebiet>(), (QStringList {QStringLiteral("1 Tour Nord statt Gebiet eins"), QStringLiteral("2 Gebiet zwei")}));
    // A refused tour, and one whose transaction is given up, change no area.
    EXPECT_EQ(schreiben(2, "Sperre"), QStringLiteral("gesperrt"));
    BeginTransaction();
    tour(2, "Zurueck");
    AbortTransaction();
    EXPECT_EQ(codes<TBaseGebiet>(), (QStringList {QStringLiteral("1 Tour Nord statt Gebiet eins"), QStringLiteral("2 Gebiet zwei")}));
    // The second tour writes the second area; a tour without its area is reported and stored.
    EXPECT_EQ(schreiben(2, "Sued"), QString());
    ui.services.ExpectMessage(QStringLiteral("Validierung 'Regel V1': die Initialisierung 1: der Datensatz in \"Gebiet\" wurde nicht gefunden."), mrOk);
    EXPECT_EQ(schreiben(3, "West"), QString());
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(codes<TBaseGebiet>(), (QStringList {QStringLiteral("1 Tour Nord statt Gebiet eins"), QStringLiteral("2 Tour Sued statt Gebiet zwei")}));
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Nord"), QStringLiteral("2 Sued"), QStringLiteral("3 West")}));
}

TEST_F(Validierungspruefung, MailsAndProgramsOfARuleGoOutOnlyForARecordThatIsStored)
{
    validierungtest::Anmelden("CHEF", true);
    qktest::TinySmtpServer server;
    mailServer(server.port());
    const QString ordner = tmp.file(QStringLiteral("gestartet"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    aktion(regel("V1", "Tour", "System.BeimEinfuegen"), 1, aaEmailSMTP, "Neue Tour -Tour.Bezeichnung- angelegt.", "", "",
           [](TValidierungAktion& a) {
               a.SEmpfaenger(QStringLiteral("'chef@firma.at; ' + 'vertrieb@firma.at'"));
               a.SBetreff(QStringLiteral("'Tour ' + Tour.Bezeichnung"));
           });
    // The parameter goes to the program as it is: no shell expands it.
    aktion(regel("V2", "Tour", "System.BeimEinfuegen"), 1, aaExtern, "", "", "", [&](TValidierungAktion& a) {
        a.SExternesProgramm(QStringLiteral("'touch'"));
        a.SProgrammParameter(QStringLiteral("'%1/' + Tour.Bezeichnung + '$(id);x'").arg(ordner));
    });
    aktion(regel("V3", "Tour", "Tour.Bezeichnung = 'Sperre'"), 1, aaAbbruchMitAnzeige, "'gesperrt'");
    // A plug-in's action by its registered name; a name no plug-in registered is reported.
    QStringList aufrufe;
    const bool eigenerDienst = !TVeltaraServices::Instance();
    if (eigenerDienst)
        TVeltaraServices::Create(main, {}, nullptr);
    const auto dienstFrei = qScopeGuard([&] {
        if (eigenerDienst)
            TVeltaraServices::Free();
    });
    TIntf<IOEMAction> export_(new MerkAktion(aufrufe));
    TVeltaraServices::Instance()->RegisterOEMAction(export_.get());
    const auto abmelden = qScopeGuard([&] { TVeltaraServices::Instance()->UnregisterOEMAction(export_.get()); });
    aktion(regel("V4", "Tour", "System.BeimEinfuegen"), 1, aaOEM, "", "", "", [](TValidierungAktion& a) {
        a.SOEMName(QStringLiteral("Export"));
        a.SOEMParameter(QStringLiteral("'Tour=' + Tour.Bezeichnung"));
    });
    aktion(regel("V5", "Tour", "Tour.Bezeichnung = 'Süd'"), 1, aaOEM, "", "", "",
           [](TValidierungAktion& a) { a.SOEMName(QStringLiteral("Fehlt")); });
    mandantGeoeffnet();

    neueTourAbgewiesen("1", "Sperre", QStringLiteral("gesperrt"));
    EXPECT_EQ(schreiben(1, "Sperre"), QStringLiteral("gesperrt"));
    neueTour("1", "Nord");
    ui.services.ExpectMessage(QStringLiteral("Validierung 'Regel V5': die OEM Aktion \"Fehlt\" ist nicht registriert."), mrOk);
    EXPECT_EQ(schreiben(2, "Süd"), QString());
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(touren(), (QStringList {QStringLiteral("1 Nord"), QStringLiteral("2 Süd")}));
    // A plug-in that fails after the tour was stored is reported; the tour stays.
    ui.services.ExpectMessage(QStringLiteral("Validierung 'Regel V4': die OEM Aktion \"Export\" ist fehlgeschlagen.\r\nExport gescheitert"), mrOk);
    EXPECT_EQ(schreiben(3, "Kaputt"), QString());
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(touren(), (QStringList {QStringLiteral("1 Nord"), QStringLiteral("2 Süd"), QStringLiteral("3 Kaputt")}));
    EXPECT_EQ(aufrufe, (QStringList {QStringLiteral("Export(Tour=Nord)"), QStringLiteral("Export(Tour=Süd)"),
                                     QStringLiteral("Export(Tour=Kaputt)")}));

    const QStringList erwartet {QStringLiteral("Kaputt$(id);x"), QStringLiteral("Nord$(id);x"), QStringLiteral("Süd$(id);x")};
    QElapsedTimer uhr;
    uhr.start();
    while (QDir(ordner).entryList(QDir::Files).size() < erwartet.size() && uhr.elapsed() < 10000)
        QThread::msleep(50);
    QStringList dateien = QDir(ordner).entryList(QDir::Files);
    dateien.sort();
    EXPECT_EQ(dateien, erwartet) << "one program per stored tour, none for a refused one";
    // The mails go out on a thread of their own; the service's end waits for those still queued.
    ValidierungsPruefung::Entfernen();
    const QList<qktest::ReceivedMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 3) << "one mail per stored tour";
    EXPECT_EQ(mails[0].recipients, (QList<QByteArray> {"<chef@firma.at>", "<vertrieb@firma.at>"}));
    EXPECT_TRUE(mails[0].data.contains("\r\nSubject: Tour Nord\r\n")) << mails[0].data.constData();
    const QStringList texte {QStringLiteral("Neue Tour Nord angelegt."), QStringLiteral("Neue Tour Süd angelegt.")};
    for (int i = 0; i < 2; ++i) {
        QByteArray kopf;
        const QList<qktest::Part> teile = qktest::partsOf(mails[i].data, &kopf);
        ASSERT_EQ(teile.size(), 1);
        EXPECT_EQ(QString::fromUtf8(teile[0].content), texte[i]) << "the formulas between hyphens are replaced by their values";
    }
}

namespace {

// A mail server that takes connections and never answers, until it is let go (or after 20
// seconds): then it closes, and every mail waiting for it fails.
class StummerServer {
public:
    StummerServer()
    {
        fSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fSocket < 0 || ::bind(fSocket, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fSocket, 4) != 0
            || ::getsockname(fSocket, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        fPort = ntohs(a.sin_port);
        fThread = std::thread([this] {
            std::unique_lock<std::mutex> sperre(fMutex);
            fBedingung.wait_for(sperre, std::chrono::seconds(20), [this] { return fLos; });
            ::close(fSocket);
        });
    }
    ~StummerServer()
    {
        Loslassen();
        if (fThread.joinable())
            fThread.join();
    }
    void Loslassen()
    {
        std::lock_guard<std::mutex> sperre(fMutex);
        fLos = true;
        fBedingung.notify_all();
    }
    uint16_t port() const { return fPort; }

private:
    int fSocket = -1;
    uint16_t fPort = 0;
    std::mutex fMutex;
    std::condition_variable fBedingung;
    bool fLos = false;
    std::thread fThread;
};

} // namespace

// A save never waits for the mail server: the tour is stored while its mail still waits, and a
// mail that fails later is reported.
TEST_F(Validierungspruefung, ASaveDoesNotWaitForTheMailServerAndAMailThatFailsLaterIsReported)
{
    validierungtest::Anmelden("CHEF", true);
    StummerServer server;
    ASSERT_NE(server.port(), 0);
    mailServer(server.port());
    aktion(regel("V1", "Tour", "System.BeimEinfuegen"), 1, aaEmailSMTP, "Neue Tour", "", "",
           [](TValidierungAktion& a) { a.SEmpfaenger(QStringLiteral("'chef@firma.at'")); });
    mandantGeoeffnet();

    EXPECT_EQ(schreiben(1, "Nord"), QString());
    EXPECT_EQ(touren(), QStringList {QStringLiteral("1 Nord")}) << "stored while the mail waits for the server";
    ui.services.ExpectMessage(QStringLiteral("Validierung 'Regel V1': die E-Mail an chef@firma.at wurde nicht gesendet."), mrOk);
    server.Loslassen();
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui.services.Pending() == 0; }, 20000)) << "the failure is reported";
    EXPECT_EQ(touren(), QStringList {QStringLiteral("1 Nord")});
}

TEST_F(Validierungspruefung, OnlyAnAdministratorLetsARuleStartAProgram)
{
    const int32_t id = regel("V1", "Tour", "Wahr", false);
    aktion(id, 1, aaExtern, "", "", "", [](TValidierungAktion& a) { a.SExternesProgramm(QStringLiteral("'true'")); });
    const int32_t aktiv = regel("V2", "Tour", "Tour.Code = -1");
    const auto einschalten = [](int32_t regelID) {
        TTabellenvalidierung r;
        r.SetKeyID(regelID);
        r.GetPB()->Get(5);
        r.fAktiv = true;
        r.GetPB()->Update();
    };
    const auto programm = [](int32_t regelID, int32_t code) {
        TValidierungAktion a;
        a.Init();
        a.fTabellenvalid_ID = regelID;
        a.fCode = code;
        a.SAktionsart_Nr(aaExtern);
        a.SExternesProgramm(QStringLiteral("'true'"));
        a.GetPB()->Insert();
    };
    validierungtest::Anmelden("BUCHHALTER", false);
    EXPECT_THROW(einschalten(id), EValidationViolation) << "a user does not switch on a rule that starts a program";
    EXPECT_THROW(programm(aktiv, 1), EValidationViolation) << "nor puts a program into a rule in force";
    programm(id, 2);
    validierungtest::Anmelden("CHEF", true);
    einschalten(id);
    programm(aktiv, 1);
    TTabellenvalidierung r;
    r.SetKeyID(id);
    r.GetPB()->Get(5);
    EXPECT_TRUE(r.fAktiv);
    TValidierungAktion a;
    a.SetKeyCode(aktiv, 1);
    a.GetPB()->Get(5);
    EXPECT_EQ(a.GetPB()->status(), 0) << "the administrator's program is stored";
}

namespace {

// The other workstation: stores a rule in the client the test has open.
class ValidierungPlatz : public ZweiterPlatzMandant {
protected:
    const char* OrdnerVariable() const override { return "QK_VALIDIERUNG_ORDNER"; }
};

} // namespace

TEST_F(ValidierungPlatz, Befehle)
{
    ZweiterPlatzBefehle([](const QStringList& w) {
        if (w.value(0) != QStringLiteral("sperre"))
            return QStringLiteral("unbekannt");
        TTabellenvalidierung r;
        r.Init();
        r.SCode(QStringLiteral("A1"));
        r.SKurzbezeichnung(QStringLiteral("Anderswo"));
        r.fAktiv = true;
        r.SDatenbankname(QStringLiteral("Mandant"));
        r.STabellenname(QStringLiteral("Tour"));
        r.SAusdruck(QStringLiteral("Tour.Bezeichnung = 'Sperre'"));
        r.GetPB()->Insert();
        TValidierungAktion a;
        a.Init();
        a.fTabellenvalid_ID = r.fID;
        a.fCode = 1;
        a.SAktionsart_Nr(aaAbbruchMitAnzeige);
        a.SInhalt(QStringLiteral("'anderswo gesperrt'"));
        a.GetPB()->Insert();
        return QStringLiteral("ok");
    });
}

TEST_F(Validierungspruefung, ARuleStoredAtAnotherWorkstationAppliesHereWithinASecond)
{
    mandantGeoeffnet();
    neueTour("1", "Nord");
    ASSERT_EQ(anderswoGesperrt(), QStringLiteral("ok"));
    // The rules in use here were read before the other workstation stored its rule.
    QThread::msleep(1100);
    neueTourAbgewiesen("2", "Sperre", QStringLiteral("anderswo gesperrt"));
    EXPECT_EQ(touren(), QStringList {QStringLiteral("1 Nord")});
}

// A client of an older version has no rule tables yet: its records are stored as before, and the
// service looks for the tables again only when a client is opened, not at every write.
TEST_F(Validierungspruefung, AClientWithoutTheRuleTablesStoresItsRecordsAndLooksForThemAtItsOpening)
{
    const QDir mandant(dbMandant->fLocation);
    const QDir beiseite(tmp.file(QStringLiteral("beiseite")));
    ASSERT_TRUE(QDir().mkpath(beiseite.path()));
    const QStringList tabellen = mandant.entryList({QStringLiteral("TabValid.*"), QStringLiteral("Val*.*")}, QDir::Files);
    ASSERT_FALSE(tabellen.isEmpty());
    for (const QString& f : tabellen)
        ASSERT_TRUE(QFile::rename(mandant.filePath(f), beiseite.filePath(f))) << f.toStdString();

    mandantGeoeffnet();
    EXPECT_EQ(schreiben(1, "Sperre"), QString());
    // Past the time after which the rules in use are read again.
    QThread::msleep(1100);
    EXPECT_EQ(schreiben(2, "Sperre"), QString());

    // The tables arrive with a rule (the client is brought to the new version): the writes of
    // this opening do not look for them; the next opening reads the rule.
    for (const QString& f : tabellen)
        ASSERT_TRUE(QFile::rename(beiseite.filePath(f), mandant.filePath(f))) << f.toStdString();
    ASSERT_EQ(anderswoGesperrt(), QStringLiteral("ok"));
    QThread::msleep(1100);
    EXPECT_EQ(schreiben(3, "Sperre"), QString());
    mandantGeoeffnet();
    EXPECT_EQ(schreiben(4, "Sperre"), QStringLiteral("anderswo gesperrt"));
    EXPECT_EQ(touren(), (QStringList {QStringLiteral("1 Sperre"), QStringLiteral("2 Sperre"), QStringLiteral("3 Sperre")}));
}
