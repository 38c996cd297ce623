// The check of VAT ids for the batch: the word score and match percentage of a returned name and
// address against the address kept here, the single check against a loopback EU service with its
// retries and log rows, the ids settled without asking, and failures left unknown.

#include "app/vat/UIDBatchCheck.h"
#include "app/vat/FirmenbuchAbfrage.h"
#include "app/printing/ListenDaten.h"
#include "report/ReportPipeline.h"
#include "app/vat/UVAData.h"
#include "app/vat/forms/FUIDNRBatchCheck.h"
#include "app/printing/forms/FFormular.h"
#include "app/printing/forms/tests/FormularBrowseZeigen.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/vat/tests/UVAFixture.h"
#include "app/vat/tests/VIESAntworten.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/IniFiles.h"
#include "base/utils/UIDNRPruefen.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeWidget>

#include <mutex>
#include <thread>


namespace {

using namespace viestest;

// Each row gives the address text, the returned text, the cap and the expected points. A distinct
// address word of at least three letters that also occurs in the answer brings 9 points, and the
// sum stops at the cap. "Muster & Partner GmbH" against "MUSTER UND PARTNER GMBH" gives 4 x 9 =
// 36, so "&" has to count as the word UND. The company forms are brought to one spelling too, or
// "Ges.m.b.H." would miss "GMBH".
TEST(UIDBatchWortPunkte, DistinctWordsOfTheAddressFoundInTheAnswerCountNineEach)
{
    struct Fall {
        const char* adresse;
        const char* antwort;
        int cap;
        int punkte;
    };
    // The two capped rows show the limit from both uses: nine matching words would be 81 but stop
    // at 68, and four matching words would be 36 but stop at 27. In the last row the three kinds
    // of apostrophe split words, so "O'Brien´s Pub`Bar" yields Brien, Pub and Bar for 27 points;
    // the single letters drop out, and OBRIEN in the answer finds no partner.
    const Fall faelle[] = {
        {"Muster & Partner GmbH", "MUSTER UND PARTNER GMBH", 68, 36},
        {"Alpha Ges.m.b.H.", "ALPHA GMBH", 68, 18},
        {"Beta AG", "Beta Aktiengesellschaft", 68, 18},
        {"Gamma GesmbH", "GAMMA GMBH", 68, 18},
        {"Müller-Lüdenscheidt/Wien", "müller wien lüdenscheidt", 68, 27},
        {"Der Der Der Laden", "LADEN DER", 68, 18},   // a word repeated counts once
        {"AB CD Efg", "AB CD EFG", 68, 9},            // words of two letters are dropped
        {"Eins Zwei Drei Vier Fuenf Sechs Sieben Acht Neun", "EINS ZWEI DREI VIER FUENF SECHS SIEBEN ACHT NEUN", 68, 68},
        {"Haupt Strasse Eins Zwei", "HAUPT STRASSE EINS ZWEI", 27, 27},
        {"Omega", "Alpha", 68, 0},
        {"O'Brien´s Pub`Bar", "OBRIEN BRIEN PUB BAR", 68, 27},
    };
    // The texts hold umlauts in UTF-8, hence fromUtf8 here; reading them as Latin-1 would break
    // the comparison of "Müller" with "müller".
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.adresse);
        EXPECT_EQ(TUIDNrBatchCheckMgr::WortPunkte(QString::fromUtf8(f.adresse), QString::fromUtf8(f.antwort), f.cap), f.punkte);
    }
}

// Runs EvaluateResponse on one fixed address with varying answers and checks the three match flags
// beside the percentage. The flags and the percentage are separate results: in "place differs" the
// street matches, yet the value stays at the 36 word points because neither town nor postcode
// agrees.
TEST(UIDBatchAuswertung, NameTownPostcodeAndStreetMakeThePercentage)
{
    struct Fall {
        const char* name;
        const char* antwortName;
        const char* ort;
        const char* plz;
        const char* strasse;
        bool matchOrt, matchPLZ, matchStrasse;
        int prozent;
    };
    // The address: Muster & Partner GmbH, Hauptstraße 1, A 1010 Wien.
    const Fall faelle[] = {
        {"exact", "muster & partner gmbh", "WIEN", "1010", "hauptstraße 1", true, true, true, 99},
        {"words", "MUSTER UND PARTNER GMBH", "Wien", "1010", "Hauptstraße 1", true, true, true, 66},
        {"nation-postcode", "MUSTER UND PARTNER GMBH", "Graz", "A-1010", "Ring 3", false, true, false, 41},
        {"place differs", "MUSTER UND PARTNER GMBH", "Graz", "8010", "Hauptstraße 1", false, false, true, 36},
        {"street words", "Muster & Partner GmbH", "Wien", "", "Alte Hauptstraße 1", true, false, false, 75 + 9},
        {"nothing", "Anders KG", "", "", "", false, false, false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new manager for each row keeps the results of one answer from reaching the next.
        TUIDNrBatchCheckMgr mgr;
        TUIDNrBatchCheckItm& item = mgr.AddItem();
        TAdresse a;
        a.Init();
        a.SFirmenname_1(QStringLiteral("Muster & Partner GmbH"));
        a.SStrasse(QStringLiteral("Hauptstraße 1"));
        a.SNation_Code(QStringLiteral("A"));
        a.SPlz(QStringLiteral("1010"));
        a.SOrt(QStringLiteral("Wien"));
        item.SetAdresse(&a);
        // The answer is built by hand, so this runs without a server; valid has to be set, since
        // an invalid answer is not evaluated.
        TVIESAntwort r;
        r.valid = true;
        r.traderName = QString::fromUtf8(f.antwortName);
        r.traderCity = QString::fromUtf8(f.ort);
        r.traderPostcode = QString::fromUtf8(f.plz);
        r.traderStreet = QString::fromUtf8(f.strasse);
        TUIDNrBatchCheckMgr::EvaluateResponse(item, r);
        EXPECT_TRUE(item.Valid);
        EXPECT_EQ(item.MatchOrt, f.matchOrt);
        EXPECT_EQ(item.MatchPLZ, f.matchPLZ);
        EXPECT_EQ(item.MatchStrasse, f.matchStrasse);
        // The percentage is kept as an integer with four decimal places, so 66 percent is stored
        // as 660000. The multiplication is done in 64 bits to match the field.
        EXPECT_EQ(item.MatchFirmennameProzent, int64_t(f.prozent) * 10000);
        EXPECT_EQ(item.ResponseFirmenname, r.traderName);
    }
}

// Covers an answer that carries its address as one block of lines instead of separate fields. The
// first line becomes the street, and the second is cut into postcode and town at the blank. The
// display text then joins name, street, postcode with town, and company type with commas.
TEST(UIDBatchAuswertung, AnAddressBlockWithoutStreetIsSplitIntoStreetPostcodeAndTown)
{
    TUIDNrBatchCheckMgr mgr;
    TUIDNrBatchCheckItm& item = mgr.AddItem();
    TVIESAntwort r;
    r.valid = true;
    r.traderName = QStringLiteral("Alpha GmbH");
    r.traderAddress = QStringLiteral("HAUPTSTRASSE 1\n1010 WIEN");
    r.traderCompanyType = QStringLiteral("GmbH");
    TUIDNrBatchCheckMgr::EvaluateResponse(item, r);
    EXPECT_EQ(item.ResponseStrasse, QStringLiteral("HAUPTSTRASSE 1"));
    EXPECT_EQ(item.ResponsePLZ, QStringLiteral("1010"));
    EXPECT_EQ(item.ResponseOrt, QStringLiteral("WIEN"));
    EXPECT_EQ(item.ResponseFirmendaten, QStringLiteral("Alpha GmbH, HAUPTSTRASSE 1, 1010 WIEN, GmbH"));
    EXPECT_EQ(item.MatchFirmennameProzent, 0) << "an item without address is not compared";

    // An invalid answer takes nothing of the answer into the item.
    r.valid = false;
    TUIDNrBatchCheckMgr::EvaluateResponse(item, r);
    EXPECT_FALSE(item.Valid);
}

// Kontonummer puts a letter before the number: K for a customer, L for a vendor, A for an address.
// A customer or vendor wins over the address as long as just one of them is set. With both set the
// address speaks for them, and without an address the answer is the bare S.
TEST(UIDBatchItem, TheAccountNumberNamesWhatTheIdBelongsTo)
{
    TBaseKunde k;
    k.Init();
    k.SKtonr(QStringLiteral("20001"));
    TBaseLieferant l;
    l.Init();
    l.SKtonr(QStringLiteral("33001"));
    TBaseAdresse a;
    a.Init();
    a.SNummer(QStringLiteral("A77"));
    struct Fall {
        bool kunde, lieferant, adresse;
        const char* nr;
    };
    // "AA77" is the letter A followed by the address number A77, not a doubled letter. The last
    // row has both a customer and a vendor but no address to stand for them, so it falls to S like
    // the row with nothing set.
    const Fall faelle[] = {
        {true, false, true, "K20001"}, {false, true, true, "L33001"}, {true, true, true, "AA77"},
        {false, false, true, "AA77"},  {false, false, false, "S"},    {true, true, false, "S"},
    };
    TUIDNrBatchCheckMgr mgr;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nr);
        TUIDNrBatchCheckItm& item = mgr.AddItem();
        // Null is a permitted argument of the three setters and means that the id has no such
        // partner.
        item.SetKunde(f.kunde ? &k : nullptr);
        item.SetLieferant(f.lieferant ? &l : nullptr);
        item.SetAdresse(f.adresse ? &a : nullptr);
        EXPECT_EQ(item.Kontonummer(), QString::fromLatin1(f.nr));
    }
    // The item keeps its own copy.
    TUIDNrBatchCheckItm& item = mgr.AddItem();
    // The customer's number is changed after the handover to 99999; an item that held only the
    // pointer would now answer K99999.
    item.SetKunde(&k);
    k.SKtonr(QStringLiteral("99999"));
    EXPECT_EQ(item.Kontonummer(), QStringLiteral("K20001"));
    // Sequence numbers are given on the first reset, from 1 on.
    item.ResetResult();
    // The first item was added long before this one but is reset later, so it gets number 2. The
    // number follows the order of the first resets and not the position in the list, and a further
    // reset must not draw a new one.
    mgr.BatchCheckItems().front()->ResetResult();
    EXPECT_EQ(item.GUID(), 1);
    EXPECT_EQ(mgr.BatchCheckItems().front()->GUID(), 2);
    item.ResetResult();
    EXPECT_EQ(item.GUID(), 1);
}

// Records the progress texts the check shows.
class MitschreibAnzeige : public TWaitIndicator {
public:
    void Info(int64_t, const QString& text) override { texte << text; }
    QStringList texte;
};

// Base of the tests with a service: it starts a loopback server, enters its address in the
// program's ini file, and records the progress texts and status reports of one manager. A test
// fills naechste with the replies in the order they are to be given, calls pruefen and then looks
// at the item, at the requests the server received and at the log rows.
class UIDBatchCheck : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the state has to be
        // asked for here before going on without a database.
        if (HasFatalFailure())
            return;
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
        ini->WriteString(a, QStringLiteral("EUServer"), server.address() + QStringLiteral("/vies"));
        // Short timeouts keep a request that gets no answer from holding up the run; tests with
        // delayed replies choose their delays against these 2000 ms.
        ini->WriteString(a, QStringLiteral("VerbindungsTimeoutMs"), QStringLiteral("2000"));
        ini->WriteString(a, QStringLiteral("AntwortTimeoutMs"), QStringLiteral("2000"));
        vorher = SetWaitIndicator(&anzeige);
        // The status is read at the moment of the report, since the manager may have moved on by
        // the time the test looks.
        mgr.OnStatusChanged = [this](TUIDNrBatchCheckMgr& m) { stati.push_back(m.SingleCheckStatus()); };
    }
    void TearDown() override
    {
        // The recording indicator is a member of this fixture, so the former one has to be back in
        // place before the fixture is destroyed.
        SetWaitIndicator(vorher);
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        // Erasing the whole section also removes entries that derived fixtures write into it, such
        // as the address of the company register, so no later test asks a port that is gone.
        ini->EraseSection(QLatin1String(TUIDDienstEinstellungen::Abschnitt));
        UVAFixture::TearDown();
    }
    // The reply names the same id whatever was asked. That matters for the log, whose rows are
    // filed under the id of the answer.
    static qktest::HttpReply gueltig(bool valid)
    {
        return qktest::HttpReply(200, viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", "811907980"},
                                                               {"valid", valid ? "true" : "false"}}), "text/xml");
    }
    static qktest::HttpReply details()
    {
        return qktest::HttpReply(200, viesAntwort("checkVatApprox", {{"countryCode", "DE"}, {"vatNumber", "811907980"},
                                                                     {"requestDate", "2026-03-02+01:00"}, {"valid", "true"},
                                                                     {"traderName", "Meier & Söhne"},
                                                                     {"traderStreet", "Hauptstr. 1"},
                                                                     {"traderPostcode", "10115"}, {"traderCity", "Berlin"}}),
                                 "text/xml");
    }
    // A fault arrives as HTTP 500 with a SOAP body, and its text is what the check shows as the
    // reason of a retry.
    static qktest::HttpReply fault(const char* text) { return qktest::HttpReply(500, viesFault(text), "text/xml"); }
    // Runs one id to its end and returns the item. The text form of StartOne is finished when it
    // returns, unlike the form taking a record. The list holds just one item afterwards, so every
    // call replaces the item before, and a reference from an earlier call must not be used any
    // more.
    const TUIDNrBatchCheckItm& pruefen(const char* uid)
    {
        mgr.StartOne(QString::fromUtf8(uid));
        EXPECT_EQ(mgr.BatchCheckItems().size(), 1u);
        return *mgr.BatchCheckItems().front();
    }

    // Declared before the server because the server's handler draws its replies from this queue.
    // Members are destroyed in reverse order, so the queue also outlives the server.
    std::deque<qktest::HttpReply> naechste;
    qktest::LoopbackHttpServer server{ viestest::reihe(naechste) };
    MitschreibAnzeige anzeige;
    TWaitIndicator* vorher = nullptr;
    TUIDNrBatchCheckMgr mgr;
    std::vector<TUIDNrBatchCheckSingleCheckStatus> stati;
};

// A valid id costs two requests: checkVat for the yes or no, then checkVatApprox for name and
// address. Both lead to a single log row, of check level 6. Only one status is reported here,
// ussLaden, since no worker thread is involved.
TEST_F(UIDBatchCheck, AValidIdIsAskedForItsDetailsEvaluatedAndLogged)
{
    naechste = { gueltig(true), details() };
    const TUIDNrBatchCheckItm& item = pruefen("DE811907980");
    EXPECT_TRUE(item.Valid);
    EXPECT_FALSE(item.Unbekannt);
    EXPECT_EQ(item.ErrorText, QString());
    EXPECT_EQ(item.ResponseFirmendaten, QStringLiteral("Meier & Söhne, Hauptstr. 1, 10115 Berlin"));
    EXPECT_EQ(stati, std::vector<TUIDNrBatchCheckSingleCheckStatus>{ ussLaden });
    EXPECT_EQ(mgr.SingleCheckStatus(), ussLaden);
    const QList<qktest::HttpRequest> req = server.requests();
    ASSERT_EQ(req.size(), 2);
    EXPECT_TRUE(req[1].body.contains("checkVatApprox"));
    EXPECT_EQ(feld(req[1].body, "requesterCountryCode"), QStringLiteral("<none>")) << "the batch asks without requester";
    const auto rows = protokoll(QStringLiteral("DE811907980"), QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->fCheckLevel, 6);
    EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceGueltig);
}

TEST_F(UIDBatchCheck, AnInvalidIdIsLoggedAsInvalidWithoutAskingForDetails)
{
    naechste = { gueltig(false) };
    const TUIDNrBatchCheckItm& item = pruefen("DE811907980");
    EXPECT_FALSE(item.Valid);
    // Invalid and unknown are different results: the service gave a clear no here, so the id is
    // not unknown and the answer is worth a log row.
    EXPECT_FALSE(item.Unbekannt);
    EXPECT_EQ(item.ErrorText, QStringLiteral("Ungültig!"));
    EXPECT_EQ(server.requests().size(), 1);
    const auto rows = protokoll(QStringLiteral("DE811907980"), QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceUngueltig);
}

// These ids are decided from their text alone: empty, starting with EU, or too short to hold a
// number after the country. KEINE is accepted as valid in this path and carries its own text,
// whereas the check against the log sets the same entry to not valid.
TEST_F(UIDBatchCheck, IdsThatCannotBeAskedAreSettledWithoutTheService)
{
    struct Fall {
        const char* uid;
        bool valid;
        const char* text;
    };
    const Fall faelle[] = {
        {"", false, "UID_Nummer Leer"}, {"EU372000041", false, "EU UID_Nummer"},
        {"AT", false, "zu kurze UID_Nummer"}, {"KEINE", true, "KEINE"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.uid);
        const TUIDNrBatchCheckItm& item = pruefen(f.uid);
        EXPECT_EQ(item.Valid, f.valid);
        EXPECT_EQ(item.ErrorText, QString::fromUtf8(f.text));
    }
    // Asked after the loop, so one request by one of the four ids would be enough to fail.
    EXPECT_TRUE(server.requests().isEmpty());
}

// The two questions have separate retry counters: checkVat may be repeated twice and the detail
// query five times. Here two faults and a success use three requests, one fault and a success use
// two more, which makes five. The count in the text starts again at 1 with the detail query.
TEST_F(UIDBatchCheck, FailedRequestsAreRetriedWithANewAttemptShown)
{
    naechste = { fault("MS_UNAVAILABLE"), fault("TIMEOUT"), gueltig(true), fault("SERVER_BUSY"), details() };
    const TUIDNrBatchCheckItm& item = pruefen("DE811907980");
    EXPECT_TRUE(item.Valid);
    EXPECT_EQ(item.ResponseOrt, QStringLiteral("Berlin"));
    EXPECT_EQ(anzeige.texte, QStringList({ QStringLiteral("Wiederholung 1/2 MS_UNAVAILABLE"), QStringLiteral("Wiederholung 2/2 TIMEOUT"),
                                           QStringLiteral("Wiederholung 1/5 SERVER_BUSY") }));
    EXPECT_EQ(server.requests().size(), 5);
    // The three failed attempts leave no rows of their own; only the final result is logged.
    EXPECT_EQ(protokoll(QStringLiteral("DE811907980"), QStringLiteral("A")).size(), 1u);

    // A caller with a display of its own turns the wait window off: the same retries show nothing.
    anzeige.texte.clear();
    mgr.UseWaitProxy = false;
    // The queue must be filled again, as the five earlier replies were used up by the first check.
    naechste = { fault("MS_UNAVAILABLE"), gueltig(true), details() };
    EXPECT_TRUE(pruefen("DE811907980").Valid);
    EXPECT_TRUE(anzeige.texte.isEmpty()) << anzeige.texte.join(u'|').toStdString();
}

// When the retries run out the id is neither valid nor invalid but unknown, and nothing is logged,
// since a stored row could later settle the id without a question. The error text is checked
// against the last retry's reason: with the faults A1, A2 and A3 it is A2.
TEST_F(UIDBatchCheck, AServiceThatNeverAnswersLeavesTheIdUnknownAndLogsNothing)
{
    qktest::HttpReply weg;
    weg.drop = true;
    struct Fall {
        const char* name;
        std::vector<qktest::HttpReply> antworten;
        const char* text;
    };
    // The number of replies is also the number of requests expected: three for checkVat, and 1 + 6
    // = 7 when the details fail. Unreadable XML, a dropped connection and a 503 without a body all
    // count as failed attempts. Where the text is null the wording comes from the transport, so it
    // only has to be there.
    const std::vector<Fall> faelle = {
        {"check faults", { fault("A1"), fault("A2"), fault("A3") }, "A2"},
        {"connection dropped", { weg, weg, weg }, nullptr},
        {"details fail", { gueltig(true), fault("B1"), fault("B2"), fault("B3"), fault("B4"), fault("B5"), fault("B6") }, "B5"},
        {"broken answer", { qktest::HttpReply(200, "<kaputt", "text/xml"), weg, qktest::HttpReply(503, "") }, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The server collects requests over all the cases, so each case is measured by the
        // difference. The local name hides the fixture's member holding the former wait indicator.
        const qsizetype vorher = server.requests().size();
        naechste.assign(f.antworten.begin(), f.antworten.end());
        const TUIDNrBatchCheckItm& item = pruefen("DE811907980");
        EXPECT_FALSE(item.Valid);
        EXPECT_TRUE(item.Unbekannt);
        EXPECT_FALSE(item.ErrorText.isEmpty());
        if (f.text) {
            EXPECT_EQ(item.ErrorText, QString::fromLatin1(f.text));
        }
        EXPECT_EQ(server.requests().size() - vorher, qsizetype(f.antworten.size()));
    }
    EXPECT_TRUE(protokoll(QStringLiteral("DE811907980"), QStringLiteral("A")).empty());
}

// Without the service an id passes when its format and check digit are right. The two ids differ
// only in their last digit, 7 against 8, and the second is refused with the text of the format
// check. The texts for special entries such as an empty id stay the same as online.
TEST_F(UIDBatchCheck, OfflineOnlyTheFormatIsChecked)
{
    mgr.Offline = true;
    EXPECT_TRUE(pruefen("ATU13585627").Valid);
    const TUIDNrBatchCheckItm& falsch = pruefen("ATU13585628");
    EXPECT_FALSE(falsch.Valid);
    EXPECT_EQ(falsch.ErrorText, UIDNrCheckResultToText(CheckUIDNr(QStringLiteral("ATU13585628"))));
    EXPECT_EQ(pruefen("").ErrorText, QStringLiteral("UID_Nummer Leer"));
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace

namespace {

// Adds earlier answers in the log, which may settle an id without a question to the service. The
// tests write rows with loggen at a chosen day, set the clock back to heute and then let
// PreDBCheck look at the items.
class UIDBatchLog : public UIDBatchCheck {
protected:
    // A level-6 row of the EU service, logged on the given day.
    void loggen(QDate tag, bool valid, const char* uid = "DE811907980")
    {
        // The row takes its date from the program's clock, so the clock has to be set before
        // SaveResult. It stays on that day afterwards, and a caller must set it again before
        // checking, or the row would look as if it were written today.
        ui.services.SetNow(QDateTime(tag, QTime(9, 0)));
        TVIESAntwort a;
        // The first two characters are the country and the rest is the number, the way the service
        // returns them.
        a.countryCode = QString::fromLatin1(uid).left(2);
        a.vatNumber = QString::fromLatin1(uid).mid(2);
        a.valid = valid;
        a.traderName = QStringLiteral("Meier GmbH");
        a.traderAddress = QStringLiteral("Ring 5\n10115 Berlin");
        TuidAbfrageServiceEUHlp::SaveResult(a);
    }
    // Adds an item with an id record but no partner. The reference stays good while further items
    // are added, because the manager holds its items through pointers.
    TUIDNrBatchCheckItm& item(const char* uid)
    {
        TUIDNrBatchCheckItm& i = mgr.AddItem();
        TAdresseUIDNR nr;
        nr.Init();
        nr.SUID_Nummer(QString::fromLatin1(uid));
        i.SetUIDNummer(&nr);
        return i;
    }
    const QDate heute{ 2026, 3, 20 };
};

TEST_F(UIDBatchLog, ARecentLoggedAnswerSettlesTheIdWithoutAskingAnOldOneDoesNot)
{
    struct Fall {
        int alterTage;
        int dbCheckDays;
        bool erledigt;
    };
    // The age must be below the limit: with 28 days, a row of 27 days settles the id and one of 28
    // days does not. A limit of 0 turns the log check off, so even the row of 10 days is passed
    // over.
    const Fall faelle[] = { {10, 28, true}, {10, 0, false}, {28, 28, false}, {27, 28, true} };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.alterTage << " days, limit " << f.dbCheckDays);
        // Each case its own id, so the rows of the others never count.
        const QByteArray uid = "DE81190798" + QByteArray::number(nr++);
        loggen(heute.addDays(-f.alterTage), true, uid.constData());
        ui.services.SetNow(QDateTime(heute, QTime(10, 0)));
        mgr.StartPart1();
        mgr.DBCheckDays = f.dbCheckDays;
        TUIDNrBatchCheckItm& i = item(uid.constData());
        // Read before the log check, so the test looks at the change alone: one less when the id
        // was settled, unchanged otherwise.
        const int32_t rest = mgr.RemainingItems();
        mgr.PreDBCheck();
        // ucsGeprueft is the mark that the log has settled the item and no worker needs to take
        // it.
        EXPECT_EQ(i.Status == ucsGeprueft, f.erledigt);
        EXPECT_EQ(mgr.RemainingItems(), rest - (f.erledigt ? 1 : 0));
        if (f.erledigt) {
            EXPECT_TRUE(i.Valid);
            // The logged address block is read back and split as the service's answer would be.
            EXPECT_EQ(i.ResponseFirmendaten, QStringLiteral("Meier GmbH, Ring 5, 10115 Berlin"));
        }
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// Two rows of the EU service are written, the older invalid and the newer valid. The newer one is
// then given another check level, so the answer has to come from the older row. Were the level
// ignored, the id would come out as valid.
TEST_F(UIDBatchLog, OnlyTheEuServicesRowsAreTakenTheNewestFirst)
{
    loggen(heute.addDays(-5), false);
    loggen(heute.addDays(-2), true);
    // The newest row is made a row of another check level: it is skipped, the older one decides.
    ASSERT_EQ(protokoll(QStringLiteral("DE811907980"), QStringLiteral("A")).size(), 2u);
    THausfinUIDCheck neueste;
    neueste.GetPB()->SetStatusFilter({4, 9});
    // The search starts at the highest date and time there is, and the row it meets first is the
    // newest. The assertion on uceGueltig makes sure it is the row of two days ago before its
    // level is changed.
    neueste.SetKeyUID_Nummer_Nation(QStringLiteral("DE811907980"), QStringLiteral("A"), TDateTime(double(MaxDate)), TDateTime(MaxTime));
    neueste.GetPB()->Get(9);
    ASSERT_EQ(neueste.GetPB()->status(), 0);
    ASSERT_EQ(neueste.LErgebnis_Nr(), uceGueltig);
    neueste.fCheckLevel = 10;
    neueste.GetPB()->Update();
    ASSERT_EQ(neueste.GetPB()->status(), 0);
    ui.services.SetNow(QDateTime(heute, QTime(10, 0)));
    TUIDNrBatchCheckItm& i = item("DE811907980");
    TUIDNrBatchCheckItm& leer = item("");
    TUIDNrBatchCheckItm& keine = item("KEINE");
    TUIDNrBatchCheckItm& fremd = item("DE999999999");
    mgr.PreDBCheck();
    EXPECT_EQ(i.Status, ucsGeprueft);
    EXPECT_FALSE(i.Valid) << "the older EU row said invalid";
    // These two are settled by their text and without any row in the log. Both end up as not valid
    // here, KEINE included.
    for (auto [it, text] : { std::pair{ &leer, "UID_Nummer Leer" }, std::pair{ &keine, "KEINE" } }) {
        EXPECT_EQ(it->Status, ucsGeprueft);
        EXPECT_FALSE(it->Valid);
        EXPECT_EQ(it->ErrorText, QString::fromLatin1(text));
    }
    // An id without a row is left for the service, so its status must not change.
    EXPECT_EQ(fremd.Status, ucsUngeprueft);
    // No run has set the count of open items here, so the three settled items, the logged id, the
    // empty one and KEINE, take it from 0 to -3. The fourth stays open and changes nothing.
    EXPECT_EQ(mgr.RemainingItems(), -3);
}

} // namespace

namespace {

// The EU service answering by the number asked: numbers ending in 0 are invalid, the others valid
// with the detail answer "Firma " + number, Ring 1, 10115 Berlin.
qktest::HttpReply nachNummer(const qktest::HttpRequest& r, int verzoegerung = 0)
{
    // Takes the number out of the question, which keeps the replies right when several workers ask
    // in an order nobody can foresee; a queue of prepared replies would mix them up. The delay
    // applies to checkVat alone.
    const QString nr = feld(r.body, "vatNumber");
    if (!r.body.contains("checkVatApprox"))
        return qktest::HttpReply(200, viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", nr},
                                                               {"valid", nr.endsWith(u'0') ? "false" : "true"}}),
                                 "text/xml", verzoegerung);
    return qktest::HttpReply(200, viesAntwort("checkVatApprox", {{"countryCode", "DE"}, {"vatNumber", nr}, {"valid", "true"},
                                                                 {"traderName", "Firma " + nr}, {"traderStreet", "Ring 1"},
                                                                 {"traderPostcode", "10115"}, {"traderCity", "Berlin"}}),
                             "text/xml");
}

// A number listed in langsam answers its first checkVat late.
class UIDBatchThreads : public UIDBatchLog {
protected:
    // Replaces the queue of the base fixture by a handler that answers by number. A number in
    // langsam gets its delay once only, because remove takes it out of the set and reports whether
    // it was there; a second question for the same number is answered at once.
    void SetUp() override
    {
        UIDBatchLog::SetUp();
        server.setHandler([this](const qktest::HttpRequest& r) {
            int verzoegerung = 0;
            {
                // Held only while the set is read and changed, since several requests may be in
                // progress. The operation is tested before remove, so a detail query never uses up
                // a number's delay.
                std::lock_guard lock(mutex);
                if (!r.body.contains("checkVatApprox") && langsam.remove(feld(r.body, "vatNumber")))
                    verzoegerung = langsamMs;
            }
            return nachNummer(r, verzoegerung);
        });
    }
    // Hands over ids as the EU sales list does.
    void uebergeben(std::initializer_list<const char*> uids)
    {
        // StartPart1 comes before the items are added, as it begins a new run; the status is then
        // set by hand to the one a load would have left.
        mgr.StartPart1();
        mgr.SetSingleCheckStatus(ussLaden);
        for (const char* u : uids)
            item(u);
    }
    // The requests of one operation for a number.
    int anfragen(const char* operation, const QString& nr) const
    {
        // Both questions go to the same address, so the body has to tell them apart: a request
        // counts when it is of the wanted kind and names the wanted number.
        const bool approx = QByteArray(operation) == "checkVatApprox";
        int n = 0;
        for (const qktest::HttpRequest& r : server.requests())
            n += r.body.contains("checkVatApprox") == approx && feld(r.body, "vatNumber") == nr;
        return n;
    }
    // Guards langsam once the workers ask; the tests fill the set before they start the run.
    std::mutex mutex;
    QSet<QString> langsam;
    int langsamMs = 0;
};

// Three workers share seven items. The argument false leaves out the log check, which shows in the
// empty id: it reaches a worker and ends as ucsPruefe instead of ucsGeprueft. A worker's item
// keeps ucsPruefe even when its answer is in, so the result has to be read from Valid, Unbekannt
// and ErrorText.
TEST_F(UIDBatchThreads, WorkersCheckEveryItemAndTheAnswersAreLoggedOnTheMainThread)
{
    ui.services.SetNow(QDateTime(heute, QTime(10, 0)));
    uebergeben({ "DE100000001", "DE100000002", "DE100000010", "DE100000003", "", "DE100000020", "DE100000004" });
    mgr.ThreadCount = 3;
    mgr.DBCheckDays = 0;
    mgr.StartPart3(false);
    const auto& items = mgr.BatchCheckItems();
    ASSERT_EQ(items.size(), 7u);
    for (const auto& i : items) {
        SCOPED_TRACE(i->UIDText().toStdString());
        EXPECT_EQ(i->Status, ucsPruefe) << "every item was taken by a worker";
        EXPECT_FALSE(i->Unbekannt);
        if (i->UIDText().isEmpty()) {
            EXPECT_EQ(i->ErrorText, QStringLiteral("UID_Nummer Leer"));
            // The empty id has neither a request nor a log row, so the checks below do not apply
            // to it.
            continue;
        }
        // Follows the rule of nachNummer: DE100000010 and DE100000020 end in 0 and are invalid.
        // Their name stays empty because no detail query follows, but the refusal is logged like
        // an acceptance.
        const bool valid = !i->UIDText().endsWith(u'0');
        EXPECT_EQ(i->Valid, valid);
        EXPECT_EQ(i->ResponseFirmenname, valid ? QStringLiteral("Firma ") + i->UIDText().mid(2) : QString());
        EXPECT_EQ(anfragen("checkVat", i->UIDText().mid(2)), 1) << "each id is asked once";
        EXPECT_EQ(protokoll(i->UIDText(), QStringLiteral("A")).size(), 1u);
    }
    EXPECT_EQ(mgr.RemainingItems(), 0);
    EXPECT_EQ(mgr.RunningThreads(), 0);
    // The first worker to start says so, every ending worker says it is done, on the main thread.
    ASSERT_FALSE(stati.empty());
    EXPECT_EQ(stati.front(), ussPruefen);
    EXPECT_EQ(stati.back(), ussGeprueft);
    // One report for each of the three workers. A listener must therefore expect ussGeprueft
    // several times and cannot take the first one as the end of the run.
    EXPECT_EQ(std::count(stati.begin(), stati.end(), ussGeprueft), 3);
    EXPECT_EQ(mgr.SingleCheckStatus(), ussGeprueft);
}

// With true the log check runs before the workers. The id logged three days ago is settled within
// the 28 days and KEINE by its text, so only DE100000002 reaches the service. The name "Meier
// GmbH" comes from the log row; the service would have said "Firma 100000001".
TEST_F(UIDBatchThreads, AFullRunTakesRecentLoggedAnswersAndAsksOnlyTheRest)
{
    loggen(heute.addDays(-3), true, "DE100000001");
    ui.services.SetNow(QDateTime(heute, QTime(10, 0)));
    uebergeben({ "DE100000001", "DE100000002", "KEINE" });
    mgr.ThreadCount = 2;
    mgr.DBCheckDays = 28;
    mgr.StartPart3(true);
    const auto& items = mgr.BatchCheckItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Status, ucsGeprueft);
    EXPECT_TRUE(items[0]->Valid);
    EXPECT_EQ(items[0]->ResponseFirmenname, QStringLiteral("Meier GmbH")) << "the logged answer";
    EXPECT_EQ(items[1]->Status, ucsPruefe);
    EXPECT_TRUE(items[1]->Valid);
    // Settled by the log check as no id at all.
    EXPECT_EQ(items[2]->Status, ucsGeprueft);
    EXPECT_FALSE(items[2]->Valid);
    EXPECT_EQ(items[2]->ErrorText, QStringLiteral("KEINE"));
    EXPECT_EQ(anfragen("checkVat", QStringLiteral("100000001")), 0);
    EXPECT_EQ(anfragen("checkVat", QStringLiteral("100000002")), 1);
    EXPECT_EQ(mgr.RemainingItems(), 0);
}

// A worker that takes longer than HangSekunden is given up and its item is handed to a new one.
// Two checkVat requests are expected, one from each worker, and a single log row, so the result of
// the first worker must be dropped and may not be written a second time.
TEST_F(UIDBatchThreads, AHungWorkerIsReplacedAndItsLateAnswerDoesNotCount)
{
    ui.services.SetNow(QDateTime(heute, QTime(10, 0)));
    // The first question for 100000003 hangs beyond the limit; the replacement asks again.
    langsam = { QStringLiteral("100000003") };
    // 2500 ms is well beyond the hang limit of one second. That limit in turn lies below the
    // answer timeout of 2000 ms, so the worker counts as hung before its own request gives up.
    langsamMs = 2500;
    uebergeben({ "DE100000003" });
    mgr.ThreadCount = 1;
    mgr.HangSekunden = 1;
    mgr.DBCheckDays = 0;
    mgr.StartPart3(false);
    const TUIDNrBatchCheckItm& i = *mgr.BatchCheckItems().front();
    EXPECT_TRUE(i.Valid);
    EXPECT_FALSE(i.Unbekannt);
    EXPECT_EQ(i.ResponseFirmenname, QStringLiteral("Firma 100000003"));
    EXPECT_EQ(anfragen("checkVat", QStringLiteral("100000003")), 2);
    EXPECT_EQ(protokoll(QStringLiteral("DE100000003"), QStringLiteral("A")).size(), 1u) << "the hung worker logs nothing";
    EXPECT_EQ(mgr.RemainingItems(), 0);
    EXPECT_EQ(mgr.RunningThreads(), 0);
}

// The user's abort, raised by the wait window's next progress.
class AbbruchAnzeige : public MitschreibAnzeige {
public:
    void InfoLazy(const QString& text, int64_t) override
    {
        // The first two calls are recorded and the third throws, so the abort comes in the middle
        // of the wait and after at least one text is there to be checked.
        if (++aufrufe == 3)
            throw EAbort(QString());
        texte << text;
    }
    int aufrufe = 0;
};

// The display throws a plain EAbort, but the caller has to receive EAbortWithTransaction, so the
// manager must catch the one, end its workers and raise the other. The items stay without a result
// and nothing is logged.
TEST_F(UIDBatchThreads, TheUsersAbortStopsTheWorkersAndRaisesToTheCaller)
{
    AbbruchAnzeige abbruch;
    SetWaitIndicator(&abbruch);
    ui.services.SetNow(QDateTime(heute, QTime(10, 0)));
    // Every id answers late: the abort comes while the workers wait for the service.
    langsamMs = 4000;
    langsam = { QStringLiteral("100000001"), QStringLiteral("100000002"), QStringLiteral("100000003") };
    uebergeben({ "DE100000001", "DE100000002", "DE100000003" });
    mgr.ThreadCount = 3;
    mgr.DBCheckDays = 0;
    EXPECT_THROW(mgr.StartPart3(false), EAbortWithTransaction);
    // The aborting display is a local of this test, so the fixture's own must be in place again
    // before the function ends.
    SetWaitIndicator(&anzeige);
    for (const auto& i : mgr.BatchCheckItems()) {
        EXPECT_FALSE(i->Valid) << "no answer came in time";
        EXPECT_TRUE(protokoll(i->UIDText(), QStringLiteral("A")).empty());
    }
    EXPECT_EQ(mgr.RunningThreads(), 0) << "every worker ended";
    ASSERT_FALSE(abbruch.texte.isEmpty());
    EXPECT_TRUE(abbruch.texte.front().startsWith(QStringLiteral("3 ("))) << "all three still open";
}

} // namespace

namespace {

// Partners of an Austrian and a German nation with their VAT-id records, for the loading and
// the filters of a full run.
class UIDBatchLaden : public UIDBatchCheck {
protected:
    // Sets up five addresses. A1 is an Austrian customer with two ids, of which the Austrian one
    // is its standard id. A2 is a German vendor with an id. A3 and A4 are customers without an id,
    // one German and one Austrian. A5 has an id but is neither customer nor vendor, so it should
    // turn up in no list.
    void SetUp() override
    {
        UIDBatchCheck::SetUp();
        if (HasFatalFailure())
            return;
        de = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                 n.SCode(QStringLiteral("D"));
                 n.SISO_Code(QStringLiteral("DE"));
                 n.SInterne_Zuordnung_Nr(lrDeutschland);
             })->fID;
        const int32_t a1 = adresse("A1", nation, true, false);
        // The id record has to be inserted before the customer, who stores its key as the standard
        // id. The second id of A1 is deliberately not tied to the customer and therefore shows up
        // under the address.
        const int32_t u1 = uidnr(a1, "ATU11111111");
        uidnr(a1, "DE111111111");
        kunde(a1, "29001", u1);
        const int32_t a2 = adresse("A2", de, false, true);
        lieferant(a2, "39002", uidnr(a2, "DE222222222"));
        kunde(adresse("A3", de, true, false), "29003", 0);
        kunde(adresse("A4", nation, true, false), "29004", 0);
        uidnr(adresse("A5", de, false, false), "DE555555555");
    }
    int32_t adresse(const char* nr, int32_t nationID, bool istKunde, bool istLieferant)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
                   a.SNummer(QString::fromLatin1(nr));
                   a.SFirmenname_1(QStringLiteral("Firma ") + QString::fromLatin1(nr));
                   a.fNation_ID = nationID;
                   a.fIst_Kunde = istKunde;
                   a.fIst_Lieferant = istLieferant;
               })->fID;
    }
    int32_t uidnr(int32_t adresseID, const char* uid)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                   u.fAdresse_ID = adresseID;
                   u.SUID_Nummer(QString::fromLatin1(uid));
               })->fID;
    }
    // An uidID of 0 makes a customer without a standard id, which is what the setting for empty
    // ids looks for.
    void kunde(int32_t adresseID, const char* ktonr, int32_t uidID)
    {
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
            k.fAdresse_ID = adresseID;
            k.SKtonr(QString::fromLatin1(ktonr));
            k.SKunde_Matchcode(QStringLiteral("K") + QString::fromLatin1(ktonr));
            k.fAdresse_UIDNR_ID = uidID;
        });
    }
    void lieferant(int32_t adresseID, const char* ktonr, int32_t uidID)
    {
        qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& l) {
            l.fAdresse_ID = adresseID;
            l.SKtonr(QString::fromLatin1(ktonr));
            l.SLieferant_Matchcode(QStringLiteral("L") + QString::fromLatin1(ktonr));
            l.fAdresse_UIDNR_ID = uidID;
        });
    }
    static std::unique_ptr<TBaseNation> nationRecord(int32_t id)
    {
        auto n = std::make_unique<TBaseNation>();
        n->GetPB()->SetStatusFilter({4, 9});
        n->SetKeyID(id);
        n->GetPB()->Curr();
        return n;
    }
    // "account:id" of every item after loading and filtering, sorted.
    QStringList laden()
    {
        // The order is fixed: the ids are loaded first, then joined with their customers and
        // vendors, and only then filtered, since the filters look at the partners. Each call has
        // to begin with an empty list, or the results of the cases would pile up.
        mgr.StartPart1();
        mgr.LoadItems();
        mgr.LoadPartners();
        mgr.FilterItems();
        // Built from the account letter and the number ranges used in SetUp: K29 and L39 for
        // customers and vendors, AA with a digit for the addresses A1 to A5.
        QStringList r;
        // The booking fixture's own partners are left out.
        static const QRegularExpression unsere(QStringLiteral("^(K29|L39|AA\\d)"));
        for (const auto& i : mgr.BatchCheckItems())
            if (unsere.match(i->Kontonummer()).hasMatch())
                r << i->Kontonummer() + u':' + i->UIDText();
        // Sorted, so the comparison does not depend on the order in which the database delivers
        // the records.
        r.sort();
        return r;
    }
    // Walks through the whole table and compares the trimmed number, as the field may be filled up
    // with blanks. Returns 0 when there is no such address.
    static int32_t adresseNr(const char* nr)
    {
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LNummer().trimmed() == QLatin1String(nr))
                return a.fID;
        return 0;
    }
    int32_t de = 0;
};

// Each case switches the partner kinds, the empty ids and the two nation filters, and names the
// complete list expected. The manager is the same throughout, so every setting is assigned again
// in every case.
TEST_F(UIDBatchLaden, TheRunTakesTheIdsOfTheChosenPartnersWithTheNationFilters)
{
    struct Fall {
        const char* name;
        bool kunden, lieferanten, leere;
        int nur, ohne; // 0 none, 1 Austria, 2 Germany
        QStringList erwartet;
    };
    // The country of an id decides before that of its partner: A1 is Austrian, yet its German id
    // passes "without Austria". An item without an id is judged there by its address, so K29003
    // stays and K29004 goes. "only Germany" is stricter and drops K29003 too, although that
    // customer is German.
    const std::vector<Fall> faelle = {
        {"customers", true, false, false, 0, 0, {"AA1:DE111111111", "K29001:ATU11111111"}},
        {"vendors", false, true, false, 0, 0, {"L39002:DE222222222"}},
        {"both, also without id", true, true, true, 0, 0,
         {"AA1:DE111111111", "K29001:ATU11111111", "K29003:", "K29004:", "L39002:DE222222222"}},
        {"without Austria", true, false, true, 0, 1, {"AA1:DE111111111", "K29003:"}},
        {"only Germany", true, false, true, 2, 0, {"AA1:DE111111111"}},
        {"only Austria", true, true, false, 1, 0, {"K29001:ATU11111111"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        mgr.Kunden = f.kunden;
        mgr.Lieferanten = f.lieferanten;
        mgr.LeereUIDNummer = f.leere;
        // Both records are read in every case, even when the filter is off; whether a filter
        // applies is decided by the null passed in the next two lines.
        const auto nur = nationRecord(f.nur == 1 ? nation : de), ohne = nationRecord(f.ohne == 1 ? nation : de);
        mgr.SetNurNation(f.nur ? nur.get() : nullptr);
        mgr.SetOhneNation(f.ohne ? ohne.get() : nullptr);
        EXPECT_EQ(laden(), f.erwartet);
    }
    // The item of a standard id carries its customer's own copy; an empty id is bound to its address.
    mgr.Kunden = true;
    mgr.LeereUIDNummer = true;
    // The last case was limited to Austria; null lifts both filters, so items of both nations are
    // looked at below.
    mgr.SetNurNation(nullptr);
    mgr.SetOhneNation(nullptr);
    laden();
    for (const auto& i : mgr.BatchCheckItems()) {
        // An item without an id still needs its address and the key in its id record, because that
        // key is the only link to the partner the empty entry belongs to.
        ASSERT_NE(i->Adresse(), nullptr);
        EXPECT_EQ(int32_t(i->UIDNummer()->fAdresse_ID), int32_t(i->Adresse()->fID));
        if (i->Kunde())
            EXPECT_EQ(int32_t(i->Kunde()->fAdresse_ID), int32_t(i->Adresse()->fID));
    }
}

// A customer passes the turnover filter by the date of the latest movement on its account. K29003
// has no account at all and is missing from every filtered list. The second id of A1 is missing
// too, as it hangs on the address and not on a customer.
TEST_F(UIDBatchLaden, TheTurnoverFilterLooksAtTheLatestMovementOfTheCustomersAccount)
{
    // Customer 29001 bought in 2024, customer 29004 last in 2023; 29003 never.
    const auto kaufen = [](const char* adresse, const char* ktonr, TDateTime wann) {
        // The movement can only be found through an account of the kind customer account, so the
        // account is created first and its new key is used in the movement.
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(ktonr));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = adresseNr(adresse);
        k.GetPB()->Insert();
        // An assertion like this leaves only the lambda, not the test; the lists compared below
        // would then show the missing account.
        ASSERT_EQ(k.GetPB()->status(), 0);
        qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
            m.fKonto_ID = k.fID;
            m.SKontoart_Nr(kaKundenkonto);
            m.SBelegdatum(wann);
            m.SBelegnummer_Alt(QString::fromLatin1(ktonr));
            // A movement of a posted voucher (the account index holds no movement without one).
            m.fJouHead_ID = k.fID;
        });
    };
    kaufen("A1", "29001", tag(2024, 2, 1));
    kaufen("A4", "29004", tag(2023, 5, 1));
    mgr.Kunden = true;
    mgr.LeereUIDNummer = true;
    struct Fall {
        int filter;
        QStringList erwartet;
    };
    // 0 means no filter. 1 reaches the purchase of 2024 only, and 2 reaches that of 2023 as well,
    // so K29004 joins.
    const Fall faelle[] = {
        {0, {"AA1:DE111111111", "K29001:ATU11111111", "K29003:", "K29004:"}},
        {1, {"K29001:ATU11111111"}},
        {2, {"K29001:ATU11111111", "K29004:"}},
        // No year before 2023: the filter starts with the current year.
        {3, {"K29001:ATU11111111"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.filter);
        mgr.UmsatzDerLetztenXJahre = f.filter;
        EXPECT_EQ(laden(), f.erwartet);
    }
}

// All partner kinds and the empty ids are switched on, so what is missing was removed by the mode
// itself: the German ids of A1 and A2, and K29003 as a German customer without an id. K29004
// stays, because its address is Austrian.
TEST_F(UIDBatchLaden, TheCompanyRegisterModeTakesAustrianIdsAndAustrianPartnersOnly)
{
    mgr.useFirmenbuchAbfrage = true;
    mgr.Kunden = mgr.Lieferanten = mgr.LeereUIDNummer = true;
    EXPECT_EQ(laden(), QStringList({ "K29001:ATU11111111", "K29004:" }));
}

// The form of StartOne that takes a record returns at once and leaves the work to a worker thread.
// Its results reach the manager through the event loop, so a caller without a running loop would
// never hear of them. The partner is found from the address of the record, which is why the
// account is L39002.
TEST_F(UIDBatchLaden, ARecordIsCheckedInTheBackgroundAndFollowedOnTheMainThread)
{
    TBaseAdresseUIDNR u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyUID_Nummer(adresseNr("A2"), QStringLiteral("DE222222222"));
    u.GetPB()->Curr();
    ASSERT_EQ(u.GetPB()->status(), 0);
    TAdresseUIDNR nr;
    nr.Assign(&u);
    naechste = { gueltig(true), details() };
    std::vector<std::thread::id> threads;
    // Replaces the fixture's listener so that the thread of each report is kept as well.
    mgr.OnStatusChanged = [&](TUIDNrBatchCheckMgr& m) {
        stati.push_back(m.SingleCheckStatus());
        threads.push_back(std::this_thread::get_id());
    };
    mgr.ThreadCount = 1;
    mgr.UseWaitProxy = false;
    mgr.StartOne(nr);
    // The caller goes on at once; the check reports through the event loop.
    EXPECT_EQ(stati, std::vector<TUIDNrBatchCheckSingleCheckStatus>{ ussLaden });
    // Waiting has to process events here; a plain sleep on this thread would hold back the very
    // reports that are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stati.empty() && stati.back() == ussGeprueft; }, 5000));
    EXPECT_EQ(stati, (std::vector<TUIDNrBatchCheckSingleCheckStatus>{ ussLaden, ussPruefen, ussGeprueft }));
    for (const std::thread::id& t : threads)
        EXPECT_EQ(t, std::this_thread::get_id()) << "every report on the main thread";
    ASSERT_EQ(mgr.BatchCheckItems().size(), 1u);
    const TUIDNrBatchCheckItm& item = *mgr.BatchCheckItems().front();
    EXPECT_EQ(item.Kontonummer(), QStringLiteral("L39002")) << "with the address's vendor";
    ASSERT_NE(item.Adresse(), nullptr);
    EXPECT_EQ(item.Adresse()->LNummer().trimmed(), QStringLiteral("A2"));
    EXPECT_TRUE(item.Valid);
    EXPECT_EQ(item.ResponseFirmenname, QStringLiteral("Meier & Söhne"));
    // The row is filed under DE811907980 although the record holds DE222222222, because the
    // prepared reply names that id and the log follows the reply.
    EXPECT_EQ(protokoll(QStringLiteral("DE811907980"), QStringLiteral("A")).size(), 1u) << "logged on the main thread";
    EXPECT_TRUE(anzeige.texte.isEmpty()) << "no wait indicator without its proxy";

    // A manager given up while its worker still waits for the service breaks the request off.
    naechste = { qktest::HttpReply(200, gueltig(true).body, "text/xml", 4000) };
    QElapsedTimer uhr;
    uhr.start();
    {
        TUIDNrBatchCheckMgr weg;
        weg.ThreadCount = 1;
        weg.StartOne(nr);
        // Runs the event loop briefly, so the worker has its question out before the manager is
        // destroyed at the end of the block.
        QTest::qWait(100);
    }
    EXPECT_LT(uhr.elapsed(), 3000) << "the worker did not wait for the answer";
}

// ReValidation uses the item's record key to read the id again, so a change made elsewhere is
// noticed. The item stays in the list and keeps its customer; only its id and result are replaced,
// which is why the pointer found before can go on being used.
TEST_F(UIDBatchLaden, ACheckAgainReadsTheRecordAfreshAndADeletedOneSaysSo)
{
    mgr.Kunden = true;
    laden();
    TUIDNrBatchCheckItm* at = nullptr;
    for (const auto& i : mgr.BatchCheckItems())
        if (i->UIDText() == QLatin1String("ATU11111111"))
            at = i.get();
    ASSERT_NE(at, nullptr);
    // The record is changed to an id the service knows as invalid.
    TBaseAdresseUIDNR u;
    u.SetKeyID(at->UIDNummer()->fID);
    u.GetPB()->Curr();
    u.SUID_Nummer(QStringLiteral("DE811907980"));
    u.GetPB()->Update();
    ASSERT_EQ(u.GetPB()->status(), 0);
    naechste = { gueltig(false) };
    mgr.ReValidation(*at);
    EXPECT_EQ(at->UIDText(), QStringLiteral("DE811907980"));
    EXPECT_EQ(at->Kontonummer(), QStringLiteral("K29001"));
    EXPECT_FALSE(at->Valid);
    EXPECT_EQ(at->ErrorText, QStringLiteral("Ungültig!"));
    u.GetPB()->Remove();
    ASSERT_EQ(u.GetPB()->status(), 0);
    // A deleted record leaves its marker as the id, and that text goes to the service like any
    // other. One reply per call is enough, since an invalid id is not asked for details; the two
    // calls make the two requests counted at the end.
    naechste = { gueltig(false) };
    mgr.ReValidation(*at);
    EXPECT_EQ(at->UIDText(), QStringLiteral("!Gelöscht!"));
    EXPECT_FALSE(at->Valid);
    EXPECT_EQ(at->ErrorText, QStringLiteral("Ungültig!")) << "the text of a deleted record is asked as it stands";
    EXPECT_EQ(server.requests().size(), 2);
}

} // namespace

namespace {

// The batch window as the user meets it: from the main window's menu, the note first.
class UIDBatchFenster : public UIDBatchLaden {
protected:
    // Adds the id DE111111110 to address A1. It ends in 0, so the handler calls it invalid, while
    // DE111111111 on the same address is valid; the window thus has one row of each kind. Replies
    // come by number here, so naechste is not used.
    void SetUp() override
    {
        UIDBatchLaden::SetUp();
        if (HasFatalFailure())
            return;
        // A second id of the first address that the service calls invalid.
        TBaseAdresseUIDNR u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyUID_Nummer(adresseVon("A1"), QStringLiteral("DE111111111"));
        u.GetPB()->Get(5);
        ASSERT_EQ(u.GetPB()->status(), 0);
        uidnr(u.fAdresse_ID, "DE111111110");
        server.setHandler([](const qktest::HttpRequest& r) { return nachNummer(r); });
        ui.services.SetNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The pointer clears itself when the window is destroyed, and deleting null does nothing.
        // Objects waiting for a deferred delete are removed next, before the base fixture takes
        // away the database they may still refer to.
        delete fenster.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UIDBatchLaden::TearDown();
    }
    static int32_t adresseVon(const char* nr)
    {
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LNummer().trimmed() == QLatin1String(nr))
                return a.fID;
        return 0;
    }
    // Announces the note that comes up when the window opens and presses its button with the space
    // bar. It must be called before the window is opened, since the note is modal.
    void hinweisBestaetigen()
    {
        ui.services.ExpectModal(QStringLiteral("fmUIDNrBatchCheckMsg"), [](TFormBase* f) {
            auto* m = qobject_cast<TfmUIDNrBatchCheckMsg*>(f);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->windowTitle(), QStringLiteral("Hinweis"));
            QTest::keyClick(m->nbOK, Qt::Key_Space);
        });
    }
    TfmUIDNRBatchCheck* oeffnen()
    {
        hinweisBestaetigen();
        // Goes through the same command table as the main menu, so the test also covers the entry
        // of this command.
        FMainFibuModulBefehle().value(QStringLiteral("miSteuernundMeldungenSteuerprotokolleAlleUIDNrPr"))(nullptr);
        QApplication::processEvents();
        QApplication::processEvents();
        fenster = qobject_cast<TfmUIDNRBatchCheck*>(QApplication::activeWindow());
        // The platform does not have to make the new window the active one; in that case it is
        // looked for among the visible top-level windows.
        if (!fenster)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TfmUIDNRBatchCheck*>(w); f && f->isVisible())
                    fenster = f;
        return fenster;
    }
    static void taste(QWidget* w, Qt::Key key)
    {
        // Focus can only move inside the active window, so the window is activated before the key
        // is sent.
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w, key);
        QApplication::processEvents();
    }
    // Column texts of the rows of our partners, in display order.
    static QStringList spalte(TfmUIDNRBatchCheck* f, int s)
    {
        QStringList r;
        // Column 0 holds the account number, by which the rows of the booking fixture are left
        // out. The others used in these tests are 2 for the id, 3 for the address kept here, 4 for
        // the answer, 5 for the percentage and 6 for the error text.
        for (int i = 0; i < f->vtvData->topLevelItemCount(); ++i)
            if (f->vtvData->topLevelItem(i)->text(0).contains(QRegularExpression(QStringLiteral("^(K29|L39|AA\\d)"))))
                r << f->vtvData->topLevelItem(i)->text(s);
        return r;
    }
    static QTreeWidgetItem* zeile(TfmUIDNRBatchCheck* f, const QString& uid)
    {
        for (int i = 0; i < f->vtvData->topLevelItemCount(); ++i)
            if (f->vtvData->topLevelItem(i)->text(2) == uid)
                return f->vtvData->topLevelItem(i);
        return nullptr;
    }
    QPointer<TfmUIDNRBatchCheck> fenster;
};

TEST_F(UIDBatchFenster, TheMenuOpensTheWindowOnceWithItsDefaultsAfterTheNote)
{
    TfmUIDNRBatchCheck* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ui.services.Pending(), 0) << "the note was shown";
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Alle UID-Nummern Online überprüfen"));
    EXPECT_TRUE(f->cbLieferanten->isChecked());
    EXPECT_FALSE(f->cbKunden->isChecked());
    EXPECT_TRUE(f->rbVorjahr->isChecked());
    EXPECT_TRUE(f->cbKeineInlaender->isChecked());
    EXPECT_FALSE(f->cbNurNation->isChecked());
    EXPECT_EQ(f->edNation->text(), QStringLiteral("A")) << "the own tax office's nation";
    EXPECT_EQ(f->lbNationName->text(), QStringLiteral("Österreich"));
    EXPECT_TRUE(f->cbLeereUIDNummern->isChecked());
    EXPECT_TRUE(f->cbNichtOnlineTage->isChecked());
    EXPECT_EQ(f->ebNichtOnlineTage->value(), 28);
    // isVisibleTo asks whether the box would show with its window, so the result does not depend
    // on the window being on the screen.
    EXPECT_FALSE(f->cbFirmenbuchAbfrage->isVisibleTo(f)) << "no company-register key";
    EXPECT_FALSE(f->vtvData->isEnabled());
    EXPECT_FALSE(f->nbUebertragen->isEnabled());
    EXPECT_FALSE(f->nbDrucken->isEnabled());
    // One of customers and vendors stays checked; "ohne" and "nur" exclude each other.
    f->cbLieferanten->click();
    EXPECT_TRUE(f->cbKunden->isChecked());
    f->cbNurNation->click();
    EXPECT_FALSE(f->cbKeineInlaender->isChecked());
    // The menu again brings the open window to the front.
    FMainFibuModulBefehle().value(QStringLiteral("miSteuernundMeldungenSteuerprotokolleAlleUIDNrPr"))(nullptr);
    QApplication::processEvents();
    int offen = 0;
    // A second window opened by mistake would be counted here, hidden ones are not.
    for (QWidget* w : QApplication::topLevelWidgets())
        offen += qobject_cast<TfmUIDNRBatchCheck*>(w) && w->isVisible();
    EXPECT_EQ(offen, 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UIDBatchFenster, F12ChecksTheChosenIdsAndShowsTheAnswersInvalidOnesFirst)
{
    TfmUIDNRBatchCheck* f = oeffnen();
    ASSERT_NE(f, nullptr);
    // Customers are ticked before vendors are cleared, and the order matters: clearing the last
    // ticked box would tick customers by itself, and the click on customers would then clear that
    // box again.
    f->cbKunden->click();
    f->cbLieferanten->click();
    // Lifts the default limit to partners with turnover; the customers of this fixture have no
    // movements and would all be left out.
    f->rbAlle->click();
    f->cbLeereUIDNummern->click();
    // The list is disabled before the first run and cannot take a key, so F12 goes to a checkbox
    // of the window instead.
    taste(f->vtvData->isEnabled() ? static_cast<QWidget*>(f->vtvData) : static_cast<QWidget*>(f->cbKunden), Qt::Key_F12);
    ASSERT_TRUE(f->vtvData->isEnabled());
    EXPECT_TRUE(f->nbUebertragen->isEnabled());
    EXPECT_TRUE(f->nbDrucken->isEnabled());
    // Without Austrian ids; the invalid id first, then by number descending.
    EXPECT_EQ(spalte(f, 2), QStringList({ "DE111111110", "DE111111111" }));
    EXPECT_EQ(spalte(f, 3), QStringList({ "Firma A1, ,  ", "Firma A1, ,  " }));
    EXPECT_EQ(spalte(f, 4), QStringList({ "", "Firma 111111111, Ring 1, 10115 Berlin" }));
    // The kept name "Firma A1" shares the one word Firma with "Firma 111111111", which makes 9
    // points; A1 is too short to count. Nothing is known of the invalid id, so its value is 0.
    EXPECT_EQ(spalte(f, 5), QStringList({ "00%", "09%" }));
    EXPECT_EQ(spalte(f, 6), QStringList({ "Ungültig!", "" }));
    QTreeWidgetItem* rot = zeile(f, QStringLiteral("DE111111110"));
    QTreeWidgetItem* weiss = zeile(f, QStringLiteral("DE111111111"));
    ASSERT_TRUE(rot && weiss);
    EXPECT_EQ(rot->background(0).color(), QColor(Qt::red));
    EXPECT_EQ(weiss->background(0).color(), QColor(Qt::white));
    EXPECT_FALSE(rot->flags() & Qt::ItemIsUserCheckable) << "an invalid id has nothing to take over";
    EXPECT_TRUE(weiss->flags() & Qt::ItemIsUserCheckable);
    // Sorting by "OK" keeps the invalid row on top in both directions.
    for (int klick = 0; klick < 2; ++klick) {
        // Emits the header's signal directly. Two rounds on the same column give both sort
        // directions.
        f->vtvData->header()->sectionClicked(5);
        EXPECT_EQ(spalte(f, 2).value(0), QStringLiteral("DE111111110")) << klick;
    }
}

// Takes the buttons in the order a user might: nothing ticked, then the question answered with No,
// then with a hasty Enter, and last with Yes. After each refusal the address is read again from
// the database, since the window alone would not show a change written there.
TEST_F(UIDBatchFenster, TheReturnedNameAndAddressAreTakenOverForTheCheckedRows)
{
    TfmUIDNRBatchCheck* f = oeffnen();
    ASSERT_NE(f, nullptr);
    f->cbKunden->click();
    f->cbLieferanten->click();
    f->rbAlle->click();
    QTest::mouseClick(f->nbStart, Qt::LeftButton);
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("Mindestens ein Datensatz muss mittels Checkbox ausgewählt sein!"), mrOk);
    QTest::mouseClick(f->nbUebertragen, Qt::LeftButton);
    EXPECT_EQ(ui.services.Pending(), 0);
    QTreeWidgetItem* z = zeile(f, QStringLiteral("DE111111111"));
    ASSERT_NE(z, nullptr);
    z->setCheckState(0, Qt::Checked);
    // Asked first; No writes nothing.
    ui.services.ExpectMessage(QStringLiteral("Die Firmennamen werden unwiederbringbar überschrieben!"), mrNo);
    QTest::mouseClick(f->nbUebertragen, Qt::LeftButton);
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(adresseVon("A1"));
    a.GetPB()->Curr();
    EXPECT_EQ(a.LFirmenname_1().trimmed(), QStringLiteral("Firma A1"));
    {
        // On the program's own question a hasty Enter keeps the names: No is its default.
        TStdUiServices echt;
        // Swaps in the real message boxes for this one question. The object is local to the block,
        // so the former services have to be restored before it ends.
        TUiServices* vorher = SetUiServices(&echt);
        QString frage;
        // Queued before the click, because the click does not return while the box is open; the
        // timer fires inside the box's own event loop. The text is copied out first, as the key
        // closes the box.
        QTimer::singleShot(0, [&frage] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                if (auto* m = qobject_cast<QMessageBox*>(box))
                    frage = m->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        QTest::mouseClick(f->nbUebertragen, Qt::LeftButton);
        SetUiServices(vorher);
        EXPECT_TRUE(frage.contains(QStringLiteral("Eine aktuelle Sicherung sollte vorhanden sein!"))) << frage.toStdString();
        // Reads the record again; without this the old values still in the buffer would pass the
        // check in any case.
        a.GetPB()->Curr();
        EXPECT_EQ(a.LFirmenname_1().trimmed(), QStringLiteral("Firma A1"));
        EXPECT_EQ(z->checkState(0), Qt::Checked);
    }
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie vortfahren?"), mrYes);
    QTest::mouseClick(f->nbUebertragen, Qt::LeftButton);
    a.GetPB()->Curr();
    EXPECT_EQ(a.LFirmenname_1().trimmed(), QStringLiteral("Firma 111111111"));
    EXPECT_EQ(a.LStrasse().trimmed(), QStringLiteral("Ring 1"));
    EXPECT_EQ(a.LPlz().trimmed(), QStringLiteral("10115"));
    EXPECT_EQ(a.LOrt().trimmed(), QStringLiteral("Berlin"));
    // Checked again against the new address: name, town, postcode and street agree.
    z = zeile(f, QStringLiteral("DE111111111"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->text(5), QStringLiteral("99%"));
    EXPECT_EQ(z->background(0).color(), QColor(Qt::green));
    EXPECT_EQ(z->checkState(0), Qt::Unchecked);
}

// ZMUIDBatchCheck opens the same window as a modal step for a given set of lines and returns
// whether the user went on. The choices are locked because the ids are already fixed, and the
// start button becomes Weiter. Of the three lines two are shown, as the one without an id is left
// out.
TEST_F(UIDBatchFenster, TheEuSalesListsIdsAreCheckedAtOnceAndWeiterGoesOn)
{
    std::vector<std::unique_ptr<TZMDaten>> zeilen;
    for (const char* uid : { "DE100000002", "DE100000010", "" }) {
        zeilen.push_back(std::make_unique<TZMDaten>());
        zeilen.back()->UIDNR = QString::fromLatin1(uid);
    }
    for (const bool weiter : { true, false }) {
        SCOPED_TRACE(weiter ? "Weiter" : "Abbrechen");
        // This window is announced before its note, in the order they appear. The handler runs
        // while the window is open, and the events processed at its start bring up the note and
        // then the check.
        ui.services.ExpectModal(QStringLiteral("fmUIDNRBatchCheck"), [&](TFormBase* form) {
            auto* f = qobject_cast<TfmUIDNRBatchCheck*>(form);
            ASSERT_NE(f, nullptr);
            // The note, then the check at once.
            QApplication::processEvents();
            for (QWidget* w : std::initializer_list<QWidget*>{ f->cbKunden, f->cbLieferanten, f->cbKeineInlaender, f->edNation,
                                                               f->rbAlle, f->ebNichtOnlineTage, f->nbOffline })
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_EQ(f->nbStart->text(), QStringLiteral("&Weiter"));
            EXPECT_EQ(f->nbSchliessen->text(), QStringLiteral("Abbrechen"));
            ASSERT_EQ(f->vtvData->topLevelItemCount(), 2);
            EXPECT_EQ(f->vtvData->topLevelItem(0)->text(2), QStringLiteral("DE100000010"));
            EXPECT_EQ(f->vtvData->topLevelItem(0)->text(6), QStringLiteral("Ungültig!"));
            EXPECT_EQ(f->vtvData->topLevelItem(1)->text(3), QStringLiteral("Sachkonto, ,  ")) << "a line of a general-ledger account";
            EXPECT_EQ(f->vtvData->topLevelItem(1)->text(4), QStringLiteral("Firma 100000002, Ring 1, 10115 Berlin"));
            if (weiter)
                QTest::mouseClick(f->nbStart, Qt::LeftButton);
            else
                taste(f->vtvData, Qt::Key_Escape);
        });
        hinweisBestaetigen();
        // Weiter returns true, Escape false; both rounds use the same lines, so the first round
        // must leave them as they were.
        EXPECT_EQ(ZMUIDBatchCheck(zeilen), weiter);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    EXPECT_EQ(protokoll(QStringLiteral("DE100000002"), QStringLiteral("A")).size(), 2u) << "asked again each time";
}

} // namespace

namespace {

// Austrian ids in the company-register mode: the EU service confirms the id, the register gives
// name and address; its answers are logged as the register's own.
class UIDBatchFirmenbuch : public UIDBatchCheck {
protected:
    void SetUp() override
    {
        UIDBatchCheck::SetUp();
        if (HasFatalFailure())
            return;
        // The register mode needs a key in the client's settings. The other window tests have
        // none, which is why its checkbox stays hidden there.
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        einst->SFirmaroAPIKey(QStringLiteral("geheim-123"));
        einst->GetPB()->Update();
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("FirmenbuchTimeoutMs"), QStringLiteral("2000"));
        mgr.useFirmenbuchAbfrage = true;
    }
    // Separate from SetUp because the port is known only after the test has started its own
    // register server.
    void registerAdresse(const QString& adresse)
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("FirmenbuchServer"), adresse);
    }
    static qktest::HttpReply gueltigAT()
    {
        // The country is AT and the U belongs to the number, so the parts join to ATU12345678
        // again.
        return qktest::HttpReply(200, viesAntwort("checkVat", {{"countryCode", "AT"}, {"vatNumber", "U12345678"}, {"valid", "true"}}),
                                 "text/xml");
    }
    static qktest::HttpReply json(const char* body) { return qktest::HttpReply(200, QByteArray(body), "application/json"); }
};

TEST_F(UIDBatchFirmenbuch, TheRegisterGivesNameAndAddressAndIsLoggedAsItself)
{
    // The register is asked twice: the first reply turns the id into the register number 123456a,
    // the second gives the company with that number. The queue is declared before its server,
    // which draws from it as long as it lives.
    std::deque<qktest::HttpReply> register_ = {
        json(R"({"errorCode":0,"reg-no":"123456a","name":"Muster"})"),
        json(R"({"errorCode":0,"size":1,"companies":[{"reg-no":"123456a","business-name":"Muster & Partner GmbH",
            "business-address":{"postal-code":"1010","country":"AT","city":"Wien","street-address":"Hauptstraße","street-number":"1"}}]})"),
    };
    qktest::LoopbackHttpServer fb(viestest::reihe(register_));
    registerAdresse(fb.address() + QStringLiteral("/fb/"));
    naechste = { gueltigAT() };
    const TUIDNrBatchCheckItm& item = pruefen("ATU12345678");
    EXPECT_TRUE(item.Valid);
    EXPECT_FALSE(item.Unbekannt);
    EXPECT_EQ(item.ResponseFirmenname, QStringLiteral("Muster & Partner GmbH"));
    EXPECT_EQ(item.ResponseStrasse, QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(item.ResponseOrt, QStringLiteral("Wien"));
    EXPECT_EQ(server.requests().size(), 1) << "no detail query at the EU service";
    EXPECT_EQ(fb.requests().size(), 2);
    const auto rows = protokoll(QStringLiteral("ATU12345678"), QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 1u);
    // The level differs from the 6 of the EU service's rows, so the two sources can be told apart
    // in the log; the result text begins with the name of the service as well.
    EXPECT_EQ(rows[0]->fCheckLevel, 5);
    EXPECT_TRUE(rows[0]->LErgebnis_Lang().startsWith(TFirmenbuchAbfrageHlp::DienstName()));
}

// The EU service has confirmed the id, but without the register's answer the result still counts
// as unknown and is not logged. Five progress texts are five retries, which with the first attempt
// makes six.
TEST_F(UIDBatchFirmenbuch, ARegisterThatCannotBeReachedLeavesTheIdUnknown)
{
    // A port nobody listens on: the server is started and stopped again.
    QString weg;
    {
        std::deque<qktest::HttpReply> nichts;
        qktest::LoopbackHttpServer kurz(viestest::reihe(nichts));
        // The address is kept beyond the block, while the server ends with it; connections to that
        // port are then refused.
        weg = kurz.address() + QStringLiteral("/fb/");
    }
    registerAdresse(weg);
    naechste = { gueltigAT() };
    const TUIDNrBatchCheckItm& item = pruefen("ATU12345678");
    EXPECT_FALSE(item.Valid);
    EXPECT_TRUE(item.Unbekannt);
    EXPECT_EQ(anzeige.texte.size(), 5u) << "asked six times";
    EXPECT_TRUE(protokoll(QStringLiteral("ATU12345678"), QStringLiteral("A")).empty());
}

} // namespace

namespace {

// The print side is checked without a printed form: first the field and the button with no form
// available, then the data pipeline of the list. The pipeline has to deliver the window's rows in
// the order the window shows them.
TEST_F(UIDBatchFenster, ListOneHundredTenPrintsTheRowsInTheOrderShown)
{
    TfmUIDNRBatchCheck* f = oeffnen();
    ASSERT_NE(f, nullptr);
    // No form of list 110 in this client: the number is not kept, and printing does nothing.
    EXPECT_EQ(f->edDruckformular->text(), QString());
    QTest::keyClicks(f->edDruckformular, QStringLiteral("7"));
    taste(f->edDruckformular, Qt::Key_Tab);
    EXPECT_EQ(f->edDruckformular->text(), QString());
    f->cbKunden->click();
    f->cbLieferanten->click();
    f->rbAlle->click();
    taste(f->cbKunden, Qt::Key_F12);
    QTest::mouseClick(f->nbDrucken, Qt::LeftButton);
    EXPECT_TRUE(ui.services.Log().filter(QStringLiteral("Modal")).size() == 1) << "only the note was shown";
    // The list's data: the window's rows in their order, read by the factory the program's start registered.
    TUIDNrPruefungCustomPrintOptions o(&f->Mgr());
    std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, UIDNrPruefungListe::kListe, &o));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name(), QStringLiteral("UIDNrPruefungPipelinMgr"));
    EXPECT_EQ(m->customPrintOptions, &o);
    // The form designer asks without options: the pipeline without rows and the options' class.
    std::unique_ptr<TPipelineMgr> entwurf(TPipelineFactory::CreatePipelineMgr(nullptr, UIDNrPruefungListe::kListe, nullptr));
    ASSERT_NE(entwurf, nullptr);
    EXPECT_EQ(entwurf->CustomPrintOptionsClass(), QStringLiteral("TUIDNrPruefungCustomPrintOptions"));
    TDataPipeline* leer = entwurf->PipelineByName(QStringLiteral("UIDNrPruefung"));
    ASSERT_NE(leer, nullptr);
    leer->First();
    EXPECT_TRUE(leer->Eof());
    TDataPipeline* p = m->PipelineByName(QStringLiteral("UIDNrPruefung"));
    ASSERT_NE(p, nullptr);
    QStringList ids, gezeigt;
    for (p->First(); !p->Eof(); p->Next())
        ids << p->FieldValue(QStringLiteral("UIDNummer")).toString() + u'/' + p->FieldValue(QStringLiteral("ErrorText")).toString();
    for (int i = 0; i < f->vtvData->topLevelItemCount(); ++i)
        gezeigt << f->vtvData->topLevelItem(i)->text(2) + u'/' + f->vtvData->topLevelItem(i)->text(6);
    EXPECT_EQ(ids, gezeigt);
    // Two empty lists would be equal too; this makes sure that there were rows to compare.
    EXPECT_TRUE(ids.contains(QStringLiteral("DE111111110/Ungültig!")));
}

} // namespace

namespace {

// Creates three forms: code 1 without a language and code 4 in English, both of this list, and
// code 5 of the next list. The window must start with form 1, offer both of its own in the browse
// and refuse the foreign one.
TEST_F(UIDBatchFenster, F4OffersTheFormsOfListOneHundredTenInEveryLanguage)
{
    // The list has no category of its own: its forms keep the one they were made in.
    TFormularKategorie kategorie = fkMA;
    ListenKategorie(UIDNrPruefungListe::kListe, kategorie);
    // Takes the category by reference, so it has to be settled before the first form is created.
    const auto formular = [&](int16_t liste, int32_t code, int32_t sprache, const char* variante) {
        qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
            f.SKategorie_Nr(kategorie);
            f.fListen_ID = liste;
            f.fCode = code;
            f.fSprache_ID = sprache;
            f.SVariante(QString::fromUtf8(variante));
        });
    };
    formular(UIDNrPruefungListe::kListe, 1, 0, "UID Prüfliste");
    const int32_t englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                                 r.SSprache(QStringLiteral("E"));
                                 r.SBezeichnung(QStringLiteral("Englisch"));
                             })->fID;
    formular(UIDNrPruefungListe::kListe, 4, englisch, "UID Prüfliste englisch");
    formular(int16_t(UIDNrPruefungListe::kListe + 1), 5, 0, "Andere Liste");
    TfmUIDNRBatchCheck* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edDruckformular->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edDruckformularBez->text(), QStringLiteral("UID Prüfliste"));
    QStringList gelistet;
    QString zuerst;
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* form) {
        auto* b = static_cast<TfmFormularB*>(form);
        gelistet = qktest::FormularBrowseZeigen(form);
        // Kept for a check after the browse has closed, to show that it opened at the form named
        // in the field.
        if (QTreeWidgetItem* jetzt = b->lvData->currentItem())
            zuerst = jetzt->text(3);
        // By code: the English form comes next.
        QTest::keyClick(b->lvData, Qt::Key_Down);
        if (QTreeWidgetItem* jetzt = b->lvData->currentItem())
            EXPECT_EQ(jetzt->text(3), QStringLiteral("UID Prüfliste englisch"));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    taste(f->edDruckformular, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0) << "the browse was opened";
    EXPECT_EQ(zuerst, QStringLiteral("UID Prüfliste")) << "opened at the form in the field";
    EXPECT_TRUE(gelistet.contains(QStringLiteral("UID Prüfliste englisch"))) << gelistet.join(u'|').toStdString();
    EXPECT_FALSE(gelistet.contains(QStringLiteral("Andere Liste"))) << "no form of another list";
    EXPECT_EQ(f->edDruckformular->text(), QStringLiteral("4"));
    EXPECT_EQ(f->edDruckformularBez->text(), QStringLiteral("UID Prüfliste englisch"));
    // Leaving the field keeps the chosen form, although a search by number without a language
    // does not find it; a typed number of no form of the list empties both.
    taste(f->edDruckformular, Qt::Key_Tab);
    EXPECT_EQ(f->edDruckformularBez->text(), QStringLiteral("UID Prüfliste englisch"));
    f->edDruckformular->setFocus();
    // The 4 is still in the field; without selecting it the new digit would be added to it instead
    // of replacing it.
    f->edDruckformular->selectAll();
    // Form 5 does exist but belongs to another list, so a search by number alone would find it;
    // the field and the name beside it must still be emptied.
    QTest::keyClicks(f->edDruckformular, QStringLiteral("5"));
    taste(f->edDruckformular, Qt::Key_Tab);
    EXPECT_EQ(f->edDruckformular->text(), QString());
    EXPECT_EQ(f->edDruckformularBez->text(), QString());
}

} // namespace
