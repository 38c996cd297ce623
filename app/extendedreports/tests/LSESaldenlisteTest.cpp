// The statistics office's survey on a client: positions from the G/L balances and reassignment
// rows, the sums and their signs, the document and its rotation, the stored attribute values
// carried forward year by year, and the output window uploading to a loopback portal.

#include "app/extendedreports/FLSEAusgabe.h"
#include "app/extendedreports/LSESaldenliste.h"
#include "app/extendedreports/LSEWebMgr.h"
#include "app/printing/TextSchluessel.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QMutex>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>
#include <QtXml/QDomDocument>

namespace {

// Posts a small set of bookings, gives the accounts survey codes, runs the survey and reads the
// XML it writes. The helpers cover that path: buchen posts, merkmal and dyn assign accounts to
// positions, jahrRec supplies the year, and lesen and betrag read the result. A derived fixture
// adds the output window together with a local HTTP server that records each request and returns a
// prepared reply. Export folder, company fields and the ini section are shared program state, so
// each TearDown puts them back or clears them. The last tests use the upload manager alone.
class LSEMandant : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        miete = konto("7400", saAufwand);
        // The folder is a global of the program. It points into the temp folder during a test, and
        // the previous value is kept for TearDown.
        exportVorher = ProgExportOrdner;
        ProgExportOrdner = tmp.file(QStringLiteral("export")) + u'/';
        // A run refuses to start its document when this number is empty, so each test begins with
        // one.
        firmenStamm->SHTBJLSE(QStringLiteral("47.11"));
        firmenStamm->SName_1(QStringLiteral("Muster GmbH"));
    }
    void TearDown() override
    {
        ProgExportOrdner = exportVorher;
        firmenStamm->SHTBJLSE(QString());
        BuchenD::TearDown();
    }
    // The fixture's ids are Konto ids, whereas survey codes and reassignment rows belong to the
    // Sachkonto behind them.
    static int32_t sachVon(int32_t kontoID)
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        return k.fSachkonto_ID;
    }
    // Writes both codes on each call, so a second call replaces the first completely. Leaving out
    // davon clears that code.
    static void merkmal(int32_t kontoID, const char* code, const char* davon = "")
    {
        gebucht([&] {
            TBaseSachkonto s;
            s.SetKeyID(sachVon(kontoID));
            s.GetPB()->Curr();
            s.SLSEMerkmalCode(QString::fromLatin1(code));
            s.SLSEMerkmalDavonCode(QString::fromLatin1(davon));
            s.GetPB()->Update();
        });
    }
    // With prozent set, wert is a share of the account's balance, otherwise an amount. For example
    // "20" with true moves 60 of a rent of 300.
    static void dyn(int32_t bj, int32_t kontoID, const char* code, const char* wert, bool prozent)
    {
        qktest::MandantTestDb::Insert<TBaseLSEMerkmalDyn>([&](TBaseLSEMerkmalDyn& d) {
            d.fBuchungsjahr_ID = bj;
            d.SCode(QString::fromLatin1(code));
            d.fWert = C(wert);
            d.fIstProzentwert = prozent;
            d.fSachkonto_ID = sachVon(kontoID);
        });
    }
    // Callers pass *jahrRec(...) directly, so the record is freed at the end of that statement.
    // SetBuchungsjahr has to take what it needs during the call.
    static std::unique_ptr<TBuchungsjahr> jahrRec(int32_t id)
    {
        auto bj = std::make_unique<TBuchungsjahr>();
        bj->GetPB()->SetStatusFilter({4, 9});
        bj->SetKeyID(id);
        bj->GetPB()->Curr();
        return bj;
    }
    // Asks a fresh manager, so the answer comes from the stored rows and not from the manager
    // under test. "<keine>" stands for no value found, as opposed to an empty one.
    static QString merkmalIn(int32_t bj, const char* code)
    {
        TLSEsaldenlisteMgr m;
        QString w;
        return m.LeseMerkmal(QString::fromLatin1(code), bj, w) ? w : QStringLiteral("<keine>");
    }
    // Counts the rows of all years, so an insert into a wrong year would show up too.
    static int merkmalZeilen()
    {
        return buchenDZahl<TBaseLSEMerkmal>();
    }
    // Leaves revenue of 1000, rent of 300 and a bank balance of 700. The expected amounts in the
    // tests below follow from these three figures.
    void buchen()
    {
        belegBuchen(zahlungArt, "B1", tag(2024, 5, 10), 0, {{bank, erloes, "1000"}});
        belegBuchen(zahlungArt, "B2", tag(2024, 6, 10), 0, {{miete, bank, "300"}});
    }
    // Looks at the first element with the code. "<fehlt>" marks a position that was not written,
    // which is not the same as "0.0".
    static QString betrag(const QDomDocument& d, const char* code)
    {
        const QDomNodeList l = d.elementsByTagName(QString::fromLatin1(code));
        return l.isEmpty() ? QStringLiteral("<fehlt>") : l.at(0).toElement().attribute(QStringLiteral("betrag"));
    }
    static QDomDocument lesen(const QString& datei)
    {
        QDomDocument d;
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
        // Namespace processing is switched on, because localName and namespaceURI would otherwise
        // be empty.
        EXPECT_TRUE(d.setContent(&f, true));
        return d;
    }
    static Currency C(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }
    qktest::TempFolder tmp;
    QString exportVorher;
    int32_t miete = 0;
};

TEST_F(LSEMandant, PositionsSumsAndSignsComeFromTheBalancesAndReassignments)
{
    buchen();
    merkmal(erloes, "ELAND");
    merkmal(miete, "ASONST");
    merkmal(bank, "UVBIV");
    // Moves 20 % of the rent to another position: 300 splits into 60 for AREP2 and 240 left on
    // ASONST.
    dyn(j2024, miete, "AREP2", "20", true);
    TLSEsaldenlisteMgr m;
    m.SetBuchungsjahr(*jahrRec(j2024));
    m.SetMitEinzelkonten(true);
    m.SetIgnoreAnlagegueter(true);
    m.SetNamespace(QStringLiteral("urn:test:saldenliste"));
    const QString datei = tmp.file(QStringLiteral("lse/Saldenliste 20241231.xml"));
    m.SetDateiname(datei);
    m.Start();
    const QDomDocument d = lesen(datei);
    EXPECT_EQ(d.documentElement().localName(), QStringLiteral("saldenliste"));
    EXPECT_EQ(d.documentElement().namespaceURI(), QStringLiteral("urn:test:saldenliste"));
    // The sums follow from the positions: ASONSTBET is 240 + 60 = 300, and SBETRE is 1000 - 300 =
    // 700. UVB repeats the 700 of the bank account. Positions that no account feeds are still
    // written, with 0.0.
    const struct {
        const char* code;
        const char* betrag;
    } faelle[] = {
        {"ELAND", "1000.0"},  {"UMSATZ", "1000.0"}, {"ASONST", "240.0"}, {"AREP2", "60.0"},   {"ASONSTBET", "300.0"},
        {"SBETRE", "700.0"},  {"SGEWINN", "700.0"}, {"UVBIV", "700.0"},  {"UVB", "700.0"},    {"EBERG", "0.0"},
        {"SFINE", "0.0"},     {"EKPA", "0.0"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(betrag(d, f.code), QString::fromLatin1(f.betrag)) << f.code;
    // The profit the document reports is the year's result of the books: revenue less rent.
    EXPECT_EQ(m.Summen().value(QStringLiteral("SGEWINN")), -(C("1000") - C("300")));
    // Entries keep the debit-positive sign of the books.
    const QDomElement eland = d.elementsByTagName(QStringLiteral("ELAND")).at(0).toElement();
    // The position says 1000.0 while its own entry says -1000.0, so the sign is turned for the
    // position only.
    EXPECT_EQ(eland.firstChildElement(QStringLiteral("Einzelkonto")).firstChildElement(QStringLiteral("Kontobetrag")).text(),
              QStringLiteral("-1000.0"));
    // The test never calls PreFillMerkmale. Start alone is enough for these values to be in the
    // document.
    const QDomElement ident = d.elementsByTagName(QStringLiteral("Identifikationsmerkmale")).at(0).toElement();
    EXPECT_EQ(ident.firstChildElement(QStringLiteral("JAHR")).text(), QStringLiteral("LSE2024"));
    EXPECT_EQ(ident.firstChildElement(QStringLiteral("BZRBEG")).text(), QStringLiteral("012024"));
    EXPECT_EQ(ident.firstChildElement(QStringLiteral("HTBJLSE")).text(), QStringLiteral("47.11"));
    EXPECT_EQ(ident.firstChildElement(QStringLiteral("F1")).text(), QStringLiteral("Muster GmbH"));
    EXPECT_TRUE(ident.firstChildElement(QStringLiteral("UEBMAIL")).isNull()) << "an empty value writes no element";
    // With "N" the number of workplaces is left out altogether. The test with "J" further down
    // shows the other case.
    EXPECT_EQ(d.elementsByTagName(QStringLiteral("ARB")).at(0).toElement().text(), QStringLiteral("N"));
    EXPECT_TRUE(d.elementsByTagName(QStringLiteral("ARBANZ")).isEmpty());
}

TEST_F(LSEMandant, AnAdditionPostedAgainstTheDefaultDepreciationAccountIsNoInvestment)
{
    ASSERT_NE(MandantDivEinstellung, nullptr);
    const int32_t anlage = konto("0400");
    const int32_t afa = konto("7800", saAufwand);
    // The first code stays empty, so the account counts for an investment position without feeding
    // a main one.
    merkmal(anlage, "", "IMASCH1");
    belegBuchen(zahlungArt, "A1", tag(2024, 5, 10), 0, {{anlage, bank, "1000"}});
    belegBuchen(zahlungArt, "A2", tag(2024, 6, 10), 0, {{anlage, afa, "300"}});
    // The settings object is shared with other tests, so both values are remembered and written
    // back at the end.
    const int32_t vorher = MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID();
    const int32_t vorherGWG = MandantDivEinstellung->LDefaultAfaAbschreibungsKontoGWG_ID();
    // Without a default account both postings count, 1000 + 300 = 1300. Once account 7800 is set
    // as either of the two defaults, the 300 posted against it drops out and 1000 remains.
    const struct {
        int32_t afaKonto, gwgKonto;
        const char* erwartet;
    } faelle[] = {{0, 0, "1300.0"}, {sachVon(afa), 0, "1000.0"}, {0, sachVon(afa), "1000.0"}};
    for (const auto& f : faelle) {
        MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(f.afaKonto);
        MandantDivEinstellung->SDefaultAfaAbschreibungsKontoGWG_ID(f.gwgKonto);
        TLSEsaldenlisteMgr m;
        m.SetBuchungsjahr(*jahrRec(j2024));
        m.SetIgnoreAnlagegueter(true);
        m.SetNamespace(QStringLiteral("urn:test:saldenliste"));
        const QString datei = tmp.file(QStringLiteral("lse/afa.xml"));
        m.SetDateiname(datei);
        m.Start();
        // EXPECT lets the loop go on after a wrong amount, so the lines that restore the settings
        // are still reached.
        EXPECT_EQ(betrag(lesen(datei), "IMASCH1"), QString::fromLatin1(f.erwartet)) << f.afaKonto << ' ' << f.gwgKonto;
    }
    MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(vorher);
    MandantDivEinstellung->SDefaultAfaAbschreibungsKontoGWG_ID(vorherGWG);
}

TEST_F(LSEMandant, MisassignedCodesStopTheRunWithTheirMessage)
{
    buchen();
    TLSEsaldenlisteMgr m;
    m.SetBuchungsjahr(*jahrRec(j2024));
    m.SetIgnoreAnlagegueter(true);
    m.SetDateiname(tmp.file(QStringLiteral("x.xml")));
    // Runs the survey and turns the exception into its text. "<keine>" means the run went through,
    // which fails each comparison below. The same manager is started again after each failure.
    const auto meldung = [&] {
        try {
            m.Start();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<keine>");
    };
    // Puts a code that belongs in the second field into the main field.
    merkmal(erloes, "ELOHN");
    EXPECT_EQ(meldung(), QStringLiteral("Das \"Davon\" Merkmal ELOHN ist im Sachkonto 4000 als LSE Merkmal hinterlegt!"));
    // A total is calculated from other positions, so no account may feed it. Only the start of the
    // message is compared, because the account's name follows.
    merkmal(erloes, "UMSATZ");
    EXPECT_TRUE(meldung().startsWith(QStringLiteral("Summe UMSATZ darf keinem Sachkonto zugeordnet sein! (4000 "))) << meldung().toStdString();
    merkmal(erloes, "XYZ");
    EXPECT_EQ(meldung(), QStringLiteral("Das LSE Merkmal XYZ im Sachkonto 4000 ist keine Position der Saldenliste!"));
    // A valid code goes back first, so that the empty number is the only thing left to stop the
    // run.
    merkmal(erloes, "ELAND");
    // The number is kept in two places, the company record and the value stored for the year. Both
    // are emptied before the run is expected to refuse.
    firmenStamm->SHTBJLSE(QString());
    gebucht([&] {
        TBaseLSEMerkmal r;
        r.SetKeyMerkmal(j2024, QStringLiteral("HTBJLSE"));
        r.GetPB()->Curr();
        r.SWert(QString());
        r.GetPB()->Update();
    });
    EXPECT_EQ(meldung(), QStringLiteral("HTBJLSE darf nicht leer sein!"));
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("x.xml")))) << "no document after a failure";
}

TEST_F(LSEMandant, AnOlderDocumentMovesToBakOnlyOnceTheNewOneIsWritten)
{
    buchen();
    merkmal(erloes, "ELAND");
    const QString datei = tmp.file(QStringLiteral("lse/Saldenliste 20241231.xml"));
    TLSEsaldenlisteMgr m;
    m.SetBuchungsjahr(*jahrRec(j2024));
    m.SetIgnoreAnlagegueter(true);
    m.SetDateiname(datei);
    m.Start();
    // The second run finds the document of the first under the same name and moves it to the bak
    // folder, keeping its file name.
    m.Start();
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("lse/bak/Saldenliste 20241231.xml"))));
    EXPECT_TRUE(QFile::exists(datei));
    // A failing run keeps the last good document where it is.
    merkmal(erloes, "UMSATZ");
    EXPECT_THROW(m.Start(), Exception);
    // The copy in bak dates from the second run and would prove nothing. What counts is that the
    // current document is still in its own place.
    EXPECT_TRUE(QFile::exists(datei));
}

TEST_F(LSEMandant, StoredValuesAreCarriedForwardWithEachYearsOwnDates)
{
    // The extra year has to exist before the pre-fill, which works forward through the earlier
    // years up to 2024.
    const int32_t j2022 = kalenderjahr(2022);
    TLSEsaldenlisteMgr m;
    m.SetBuchungsjahr(*jahrRec(j2024));
    m.PreFillMerkmale(lseVJWennLeer);
    EXPECT_EQ(merkmalIn(j2022, "JAHR"), QStringLiteral("LSE2022")) << "an intermediate year keeps its own year";
    EXPECT_EQ(merkmalIn(j2023, "BZRBEG"), QStringLiteral("012023"));
    EXPECT_EQ(merkmalIn(j2024, "BZRENDE"), QStringLiteral("122024"));
    EXPECT_EQ(merkmalIn(j2024, "F1"), QStringLiteral("Muster GmbH"));
    EXPECT_EQ(merkmalIn(j2025, "JAHR"), QStringLiteral("<keine>")) << "a later year is not touched";
    const int zeilen = merkmalZeilen();
    m.PreFillMerkmale(lseVJWennLeer);
    EXPECT_EQ(merkmalZeilen(), zeilen) << "a second pre-fill inserts nothing";

    // Next year takes last year's value, or the default where last year's is empty.
    gebucht([&] {
        // The row exists already, since the pre-fill above wrote it, so it is read and updated
        // rather than inserted.
        TBaseLSEMerkmal r;
        r.SetKeyMerkmal(j2024, QStringLiteral("UEBPERS"));
        r.GetPB()->Curr();
        r.SWert(QStringLiteral("Frau Berger"));
        r.GetPB()->Update();
    });
    TLSEsaldenlisteMgr n;
    n.SetBuchungsjahr(*jahrRec(j2025));
    n.PreFillMerkmale(lseVJWennLeer);
    EXPECT_EQ(merkmalIn(j2025, "UEBPERS"), QStringLiteral("Frau Berger"));
    EXPECT_EQ(merkmalIn(j2025, "DRITTM"), QStringLiteral("N"));
    EXPECT_EQ(merkmalIn(j2025, "JAHR"), QStringLiteral("LSE2025"));
    // A reset to the defaults forgets the taken value.
    n.PreDeleteMerkmale();
    n.PreFillMerkmale(lseVJNein);
    // An empty text and not "<keine>": the row is there again, holding an empty default.
    EXPECT_EQ(merkmalIn(j2025, "UEBPERS"), QString());
}

TEST_F(LSEMandant, StoredValuesFixPositionsAndDescribeTheWorkplaces)
{
    buchen();
    merkmal(erloes, "ELAND");
    TLSEsaldenlisteMgr m;
    m.SetBuchungsjahr(*jahrRec(j2024));
    m.SetIgnoreAnlagegueter(true);
    m.PreFillMerkmale(lseVJWennLeer);
    // Stores a value whether or not the pre-fill has already written a row for the code. A status
    // other than 0 after Curr means there is none, and a new row is inserted.
    const auto setze = [&](const char* code, const char* wert) {
        gebucht([&] {
            TBaseLSEMerkmal r;
            r.GetPB()->SetStatusFilter({4, 9});
            r.SetKeyMerkmal(j2024, QString::fromLatin1(code));
            r.GetPB()->Curr();
            if (r.GetPB()->status() != 0) {
                // The record is reset before it is filled for the insert, so nothing of the failed
                // read is left in it.
                r.Init();
                r.fBuchungsjahr_ID = j2024;
                r.SCode(QString::fromLatin1(code));
                r.SWert(QString::fromLatin1(wert));
                r.GetPB()->Insert();
            } else {
                r.SWert(QString::fromLatin1(wert));
                r.GetPB()->Update();
            }
        });
    };
    // A fixed value of a revenue position is a raw value: it leaves with the opposite sign; a
    // fixed zero counts as none.
    setze("EBERG", "250");
    // Amounts are entered with a decimal comma. This one parses to zero and is therefore ignored
    // in favour of the posted 1000.
    setze("ELAND", "0,0");
    setze("ARB", "J");
    // Two workplaces are announced, and the number after the underscore says which one a value
    // belongs to. ASADR_2 is the address of the second, ASUMS_1 the amount of the first.
    setze("ARBANZ", "2");
    setze("ASADR_2", "Hauptplatz 1");
    setze("ASUMS_1", "1234,56");
    const QString datei = tmp.file(QStringLiteral("arb.xml"));
    m.SetDateiname(datei);
    m.Start();
    const QDomDocument d = lesen(datei);
    EXPECT_EQ(betrag(d, "EBERG"), QStringLiteral("-250.0"));
    EXPECT_EQ(betrag(d, "ELAND"), QStringLiteral("1000.0")) << "a fixed zero leaves the accounts in charge";
    // The fixed value enters the total with its turned sign: 1000 - 250 = 750.
    EXPECT_EQ(betrag(d, "UMSATZ"), QStringLiteral("750.0"));
    const QDomNodeList staetten = d.elementsByTagName(QStringLiteral("Arbeitsstaette"));
    ASSERT_EQ(staetten.size(), 2);
    // Amounts leave with one decimal place and a point, so 1234,56 becomes 1234.6.
    EXPECT_EQ(staetten.at(0).firstChildElement(QStringLiteral("ASUMS")).text(), QStringLiteral("1234.6"));
    EXPECT_EQ(staetten.at(1).firstChildElement(QStringLiteral("ASADR")).text(), QStringLiteral("Hauptplatz 1"));
    EXPECT_EQ(staetten.at(1).firstChildElement(QStringLiteral("ASUMS")).text(), QStringLiteral("0.0")) << "a missing amount is 0.0";
    EXPECT_EQ(d.elementsByTagName(QStringLiteral("ARBANZ")).at(0).toElement().text(), QStringLiteral("2"));

    // Three ways a stored value can stop the run: a count that is not an integer, an amount that
    // is not a number, and a value for a position that is calculated.
    const struct {
        const char* code;
        const char* wert;
        const char* meldung;
    } fehler[] = {
        {"ARBANZ", "zwei", "Merkmal ARBANZ: \"zwei\" ist keine Ganzzahl!"},
        {"EBERG", "viel", "Merkmal EBERG: \"viel\" ist keine Zahl!"},
        {"UMSATZ", "5", "Summe UMSATZ wird aus "},
    };
    for (const auto& f : fehler) {
        setze(f.code, f.wert);
        try {
            m.Start();
            // Reached only when Start did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << f.code;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(f.meldung))) << e.Message().toStdString();
        }
        // A valid value goes back so that the next case fails for its own reason. Comparing
        // through string_view checks the characters, whereas == on two char pointers would compare
        // addresses.
        setze(f.code, f.code == std::string_view("ARBANZ") ? "2" : f.code == std::string_view("EBERG") ? "250" : "");
    }
}

TEST_F(LSEMandant, ReassignmentRowsAreCopiedFromLastYearOnce)
{
    dyn(j2023, miete, "AREP2", "20", true);
    dyn(j2023, erloes, "EBERG", "50", false);
    TLSEsaldenlisteMgr m;
    m.SetBuchungsjahr(*jahrRec(j2024));
    m.PreFillDynMerkmale();
    // The two rows of 2023 plus their two copies for 2024.
    EXPECT_EQ(buchenDZahl<TBaseLSEMerkmalDyn>(), 4);
    m.PreFillDynMerkmale();
    EXPECT_EQ(buchenDZahl<TBaseLSEMerkmalDyn>(), 4) << "copying twice does not double the amounts";
    m.PreDeleteDynMerkmale();
    EXPECT_EQ(buchenDZahl<TBaseLSEMerkmalDyn>(), 2) << "only the survey year's rows go";
}

// The output window as the user works it, against a loopback portal.
class LSEAusgabe : public LSEMandant {
protected:
    void SetUp() override
    {
        LSEMandant::SetUp();
        if (HasFatalFailure())
            return;
        // The handler stores each request and answers with whatever antwort holds at that moment.
        // The mutex guards both members, since the handler need not run on the test's thread.
        server = std::make_unique<qktest::LoopbackHttpServer>([this](const qktest::HttpRequest& r) {
            QMutexLocker lock(&mutex);
            anfragen << r;
            return antwort;
        });
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        // The server has to be running first, because its address is part of the setting. The
        // window reads the portal from here, so this must be written before it opens.
        ini->WriteString(QStringLiteral("LSE"), QStringLiteral("Portal"), server->address() + QStringLiteral("/portal"));
        ini->WriteString(QStringLiteral("LSE"), QStringLiteral("Namespace"), QStringLiteral("urn:test:saldenliste"));
        // Takes the place of the action that displays a document by its address. It only notes the
        // address, so no viewer is started during a test.
        TCustomActionExItm* item = anzeige.AddAction();
        item->SetName(QStringLiteral("PPDokumentAnzeigenByURL"));
        item->SetPublicFunction([this](const QVariantList& p, QVariant&) { gezeigt << p.value(0).toString(); });
        buchen();
        merkmal(erloes, "ELAND");
    }
    void TearDown() override
    {
        // A window a test left open is deleted while the server and the client database still
        // exist.
        if (TfmLSEAusgabe* f = TfmLSEAusgabe::Offen())
            delete f;
        // The ini file outlasts the test, so the section is removed to keep the local address out
        // of later runs.
        CreateProgIni(QString())->EraseSection(QStringLiteral("LSE"));
        LSEMandant::TearDown();
    }
    // Opens the window from the menu, types user and password and sends with Enter.
    TfmLSEAusgabe* senden(bool test, bool korrektur)
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("acBWALSEDruck"));
        EXPECT_TRUE(befehl) << "installed by the program's start";
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        TfmLSEAusgabe* f = TfmLSEAusgabe::Offen();
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        // Qt reports a focus widget only for the active window, and the focus checks below depend
        // on that.
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        EXPECT_TRUE(f->cbTestUeubermittlung->isChecked()) << "a test transmission unless the user says otherwise";
        // The ledger print dialog's frame: its fiscal year, the current one, and no form.
        EXPECT_EQ(f->edBuchungsjahr->text(), QStringLiteral("2024"));
        EXPECT_TRUE(f->lbBuchungsjahrVonBis->text().contains(QStringLiteral("31.12.2024"))) << f->lbBuchungsjahrVonBis->text().toStdString();
        EXPECT_FALSE(f->edFormular->isEnabled()) << "the survey prints no form";
        EXPECT_FALSE(f->edVonDatum->isVisibleTo(f)) << "the survey covers the whole year";
        f->cbIgnoreAnlagegueter->setFocus();
        QTest::keyClick(f->cbIgnoreAnlagegueter, Qt::Key_Space);
        // The box starts ticked, so Space unticks it. Only then does the correction box become
        // available, which is why the order of these steps matters.
        if (!test) {
            f->cbTestUeubermittlung->setFocus();
            QTest::keyClick(f->cbTestUeubermittlung, Qt::Key_Space);
            EXPECT_TRUE(f->cbKorrekturUebermittlung->isEnabled());
            if (korrektur) {
                f->cbKorrekturUebermittlung->setFocus();
                QTest::keyClick(f->cbKorrekturUebermittlung, Qt::Key_Space);
            }
        } else {
            EXPECT_FALSE(f->cbKorrekturUebermittlung->isEnabled());
        }
        f->edLSEUsername->setFocus();
        QTest::keyClicks(f->edLSEUsername, QStringLiteral("firma@example.at"));
        QTest::keyClick(f->edLSEUsername, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f->edLSEPassword);
        QTest::keyClicks(f->edLSEPassword, QStringLiteral("geheim123"));
        // Tab leads on to "Weiter", which Space presses.
        QTest::keyClick(f->edLSEPassword, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f->nbWeiter);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // An unexpected or missing message is reported together with the log, so a failure here
        // shows what the window asked.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString() << ui.services.Log().join(u'\n').toStdString();
        return f;
    }
    // The name depends on the last day of the fiscal year alone, so a test can work it out without
    // asking the window.
    QString dokument() const { return TfmLSEAusgabe::Dateiname(QDate(2024, 12, 31)); }
    std::unique_ptr<qktest::LoopbackHttpServer> server;
    QMutex mutex;
    QList<qktest::HttpRequest> anfragen;
    // To be set before the window sends, since the handler copies it into its reply.
    qktest::HttpReply antwort;
    TCustomActionListEx anzeige;
    // Receives the addresses handed to the display action, in the order of the calls.
    QStringList gezeigt;
};

TEST_F(LSEAusgabe, TheDocumentGoesToTheTestPortalAndItsReceiptIsShown)
{
    // The portal sends the receipt in base64. The file compared further down must hold the decoded
    // bytes.
    antwort = qktest::HttpReply(200, QByteArray("%PDF-1.4 Quittung").toBase64(), "application/pdf");
    ui.services.ExpectMessage(QStringLiteral("Die Übermittlung ist beendet!"), mrOk);
    senden(true, false);
    ASSERT_EQ(anfragen.size(), 1);
    const qktest::HttpRequest& r = anfragen[0];
    EXPECT_EQ(r.method, QByteArray("PUT"));
    EXPECT_EQ(r.target, QByteArray("/portal/lsesalden/test/server/sendSaldenliste"));
    // A test transmission differs from a real one twice: in the path, which contains /test/, and
    // in this header.
    EXPECT_EQ(r.Header("status"), QByteArray("T"));
    EXPECT_EQ(r.Header("authorization"), "Basic " + QByteArray("firma@example.at:geheim123").toBase64());
    QFile f(dokument());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << dokument().toStdString();
    // Compared with the file on disk, so the upload and the stored document are shown to be the
    // same.
    EXPECT_EQ(r.body, f.readAll().toBase64()) << "the whole document in base64";
    // The receipt lies beside the document and keeps its full name: ".pdf" is added after ".xml".
    QFile quittung(dokument() + QStringLiteral(".pdf"));
    ASSERT_TRUE(quittung.open(QIODevice::ReadOnly));
    EXPECT_EQ(quittung.readAll(), QByteArray("%PDF-1.4 Quittung"));
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_TRUE(gezeigt[0].startsWith(QStringLiteral("file:///"))) << gezeigt[0].toStdString();
    // The blank in the file name is encoded as %20, because the action is given a URL and not a
    // path.
    EXPECT_TRUE(gezeigt[0].endsWith(QStringLiteral("Saldenliste%2020241231.xml.pdf"))) << gezeigt[0].toStdString();
}

TEST_F(LSEAusgabe, TheAccountStoredWithTheHomeTaxOfficeIsShownAndItsPasswordSentWhileMasked)
{
    ASSERT_NE(firmenStamm, nullptr);
    const ListenDruck::TTextSchluessel k = ListenDruck::LSESchluessel();
    const auto amt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("ZZ"));
        // Both fields are stored enciphered, with the key the window has to use to restore them.
        h.SLSE_Username(k.Verschluesseln(QStringLiteral("buero@example.at")));
        h.SLSE_Password(k.Verschluesseln(QStringLiteral("Passwort9")));
    });
    const int32_t vorher = firmenStamm->fHausfinanzamt_ID;
    firmenStamm->fHausfinanzamt_ID = amt->fID;
    // The guard also runs when an ASSERT leaves the test early. It captures the old id by value
    // and checks the pointer, since the company record might be gone by then.
    const auto zurueck = qScopeGuard([vorher] {
        if (firmenStamm)
            firmenStamm->fHausfinanzamt_ID = vorher;
    });
    antwort = qktest::HttpReply(200, QByteArray("%PDF").toBase64(), "application/pdf");
    ui.services.ExpectMessage(QStringLiteral("Die Übermittlung ist beendet!"), mrOk);
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("acBWALSEDruck"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    TfmLSEAusgabe* f = TfmLSEAusgabe::Offen();
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(f);
    QApplication::processEvents();
    EXPECT_EQ(f->edLSEUsername->text(), QStringLiteral("buero@example.at")) << "shown restored";
    // Nine characters, as long as the stored password. The field holds asterisks, so its text
    // cannot serve as the password to send.
    EXPECT_EQ(f->edLSEPassword->text(), QString(9, u'*')) << "the password never shown";
    f->edLSEPassword->setFocus();
    // The field is entered and left without typing, which must not turn the asterisks into a new
    // password.
    QTest::keyClick(f->edLSEPassword, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->nbWeiter);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(anfragen.size(), 1);
    // The stored password arrives and not the mask shown in the field.
    EXPECT_EQ(anfragen[0].Header("authorization"), "Basic " + QByteArray("buero@example.at:Passwort9").toBase64());
}

TEST_F(LSEAusgabe, ACorrectionGoesToTheRealEndpointWithItsStatus)
{
    antwort = qktest::HttpReply(200, QByteArray("%PDF").toBase64(), "application/pdf");
    ui.services.ExpectMessage(QStringLiteral("Die Übermittlung ist beendet!"), mrOk);
    senden(false, true);
    ASSERT_EQ(anfragen.size(), 1);
    // A correction is marked twice, in the query of the address and in the header. A regular
    // transmission carries M in the query instead.
    EXPECT_EQ(anfragen[0].target, QByteArray("/portal/lsesalden/server/sendSaldenliste?status=K"));
    EXPECT_EQ(anfragen[0].Header("status"), QByteArray("K"));
}

TEST_F(LSEAusgabe, AnHttpErrorOfThePortalIsReportedAsFailureWithItsAnswer)
{
    // The error page is sent as plain HTML. Unlike a receipt it is not base64 and has to be saved
    // unchanged.
    antwort = qktest::HttpReply(500, QByteArray("<html>Wartungsarbeiten</html>"), "text/html");
    ui.services.ExpectMessage(QStringLiteral("nicht angenommen (HTTP 500)"), mrOk);
    senden(false, false);
    ASSERT_EQ(anfragen.size(), 1);
    EXPECT_EQ(anfragen[0].target, QByteArray("/portal/lsesalden/server/sendSaldenliste?status=M"));
    QFile seite(dokument() + QStringLiteral(".html"));
    ASSERT_TRUE(seite.open(QIODevice::ReadOnly));
    EXPECT_EQ(seite.readAll(), QByteArray("<html>Wartungsarbeiten</html>"));
    ASSERT_EQ(gezeigt.size(), 1) << "the portal's answer is shown";
    EXPECT_TRUE(gezeigt[0].endsWith(QStringLiteral(".xml.html")));
}

// The window goes as the user closes it, by Esc, by Cancel or by its close button, and sends
// nothing; the command opens it afresh afterwards.
TEST_F(LSEAusgabe, EscCancelOrTheCloseButtonClosesTheWindowWithoutSending)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("acBWALSEDruck"));
    ASSERT_TRUE(befehl);
    // Each way of closing is a function of its own, so one loop can give all of them the same
    // start and the same checks.
    const struct {
        const char* wie;
        std::function<void(TfmLSEAusgabe*)> schliessen;
    } wege[] = {
        {"Esc", [](TfmLSEAusgabe* f) { QTest::keyClick(f->edLSEUsername, Qt::Key_Escape); }},
        {"Cancel by keys", [](TfmLSEAusgabe* f) {
             f->edLSEPassword->setFocus();
             // Tab leads from the password to "Weiter" and from there to "Abbruch", which must
             // hold the focus before Space is pressed.
             QTest::keyClick(f->edLSEPassword, Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             // A failed ASSERT leaves only this lambda. The checks in the loop still run
             // afterwards.
             ASSERT_EQ(QApplication::focusWidget(), f->nbAbbruch);
             QTest::keyClick(f->nbAbbruch, Qt::Key_Space);
         }},
        {"close button", [](TfmLSEAusgabe* f) { f->close(); }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.wie);
        befehl(nullptr);
        // The QPointer becomes null when the window is destroyed. A plain pointer could not show
        // that.
        const QPointer<TfmLSEAusgabe> f = TfmLSEAusgabe::Offen();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isVisible());
        QApplication::setActiveWindow(f);
        f->edLSEUsername->setFocus();
        QApplication::processEvents();
        w.schliessen(f);
        QApplication::processEvents();
        // processEvents does not carry out deletions requested with deleteLater at this level, so
        // they are delivered explicitly before the window is expected to be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(f) << "the window is gone";
        EXPECT_EQ(TfmLSEAusgabe::Offen(), nullptr);
    }
    // Checked after the loop, so it covers all the ways of closing at once.
    EXPECT_TRUE(anfragen.isEmpty());
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

TEST(LSEPortal, AServerWhoseCertificateIsNotTrustedGetsNothing)
{
    qktest::TempFolder tmp;
    QString why;
    std::optional<QSslConfiguration> tls = qktest::SelfSignedTls(tmp.path(), why);
    // Without a certificate the test cannot say anything, so it is skipped with the reason and not
    // failed.
    if (!tls)
        GTEST_SKIP() << why.toStdString();
    // The server would accept the upload and answer with 200, so a failing run can only come from
    // the client's side. tls is declared first and therefore outlives the server that is given its
    // address.
    qktest::LoopbackHttpServer secure([](const qktest::HttpRequest&) { return qktest::HttpReply(200, "JVBERg==", "application/pdf"); }, &*tls);
    const QString datei = tmp.file(QStringLiteral("s.xml"));
    {
        // The inner block closes the file, so its content is on disk before the manager reads it.
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<x/>");
    }
    TLSEPortalEinstellungen e;
    e.Portal = secure.address();
    TLSEsaldenlisteWebMgr w;
    w.SetEinstellungen(e);
    w.SetUsername(QStringLiteral("u"));
    w.SetPassword(QStringLiteral("p"));
    w.SetSaldenlisteFQFN(datei);
    EXPECT_THROW(w.Start(), Exception);
    // No request reached the handler, so neither the document nor the user's name and password
    // were handed over.
    EXPECT_TRUE(secure.requests().isEmpty()) << "the peer's certificate is checked";
    EXPECT_TRUE(w.ResultFile().isEmpty());
}

TEST(LSEPortal, WithoutAConfiguredAddressNothingIsSent)
{
    TLSEsaldenlisteWebMgr w;
    w.SetEinstellungen({});
    w.SetUsername(QStringLiteral("u"));
    w.SetPassword(QStringLiteral("p"));
    // The file does not exist either, yet the message is about the address. The address is
    // therefore checked before the document is opened.
    w.SetSaldenlisteFQFN(QStringLiteral("/nonexistent.xml"));
    try {
        w.Start();
        ADD_FAILURE() << "sent without an address";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nicht eingestellt"))) << e.Message().toStdString();
    }
}

} // namespace
