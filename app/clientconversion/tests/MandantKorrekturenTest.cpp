// The numbered corrections on a client database opened through the data model: the counters
// choose the due steps, each step's work and counter commit together (a run ended inside any
// step and an open after it give the database of one uninterrupted run), a step this version
// lacks stops the run with its message and stays due, and the built steps mend what is planted.

#include "app/clientconversion/MandantKonvertierung.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/clientconversion/tests/MandantTest.h"

#include "app/services/HBBase.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

#include <memory>

namespace {

using namespace DMandantConvert2;

TEST(SepaDateiname, FolderOfTheDomesticFileAndSuffixOfClientAndHouseBank)
{
    struct Fall {
        const char* inland;
        int32_t mandant, code;
        const char* erwartet;
    };
    const Fall faelle[] = {
        {"C:\\Bank\\UEB.TXT", 1, 1, "C:\\Bank\\SEPA_Ueberweisung.XML"},
        {"C:\\Bank\\UEB.TXT", 3, 2, "C:\\Bank\\SEPA_Ueberweisung_M3_C2.XML"},
        {"C:\\Bank\\UEB.TXT", 1, 4, "C:\\Bank\\SEPA_Ueberweisung_C4.XML"},
        {"/srv/bank/ueb.txt", 12, 1, "/srv/bank/SEPA_Ueberweisung_M12.XML"},
        {"ueb.txt", 1, 1, "SEPA_Ueberweisung.XML"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(SepaDateiname(QString::fromLatin1(f.inland), QStringLiteral("SEPA_Ueberweisung"), f.mandant, f.code).toStdString(),
                  f.erwartet);
}

TEST(UebersetzungsVersion, LeadingDigitsOr99)
{
    qktest::TempFolder tmp;
    const struct {
        const char* inhalt;
        int version;
    } faelle[] = {{"7\r\nA;B", 7}, {"12;x", 12}, {"Code;Text", 99}, {"", 99}};
    for (const auto& f : faelle) {
        const QString datei = tmp.file(QStringLiteral("Uebersetzung.txt"));
        qktest::writeAll(datei, QByteArray(f.inhalt));
        EXPECT_EQ(UebersetzungsVersion(datei), f.version) << f.inhalt;
    }
    EXPECT_EQ(UebersetzungsVersion(tmp.file(QStringLiteral("fehlt.txt"))), 99);
}

TEST(Korrekturtabellen, EntriesKeepTheirKinds)
{
    EXPECT_EQ(Groesse(fmEins), 136);
    EXPECT_EQ(Groesse(fm2013), 64);
    EXPECT_EQ(Groesse(fmEA), 16);
    EXPECT_EQ(Groesse(fm2019), 41);
    for (int nr : {17, 23, 25, 81, 132})
        EXPECT_EQ(EintragArt(fmEins, nr), eaLeer) << nr;
    for (int nr : {24, 30, 117, 127})
        EXPECT_EQ(EintragArt(fmEins, nr), eaOhneWirkung) << nr;
    for (int nr : {4, 54})
        EXPECT_EQ(EintragArt(fm2013, nr), eaLeer) << nr;
    for (int nr : {9, 23, 24})
        EXPECT_EQ(EintragArt(fm2019, nr), eaLeer) << nr;
    EXPECT_EQ(EintragArt(fmEins, 136), eaRoutine);
    EXPECT_EQ(EintragArt(fmEins, 1), eaAusstehend);
}

class Korrekturen : public mandanttest::MandantTest {
protected:
    void SetUp() override
    {
        MandantTest::SetUp();
        InstallMandantDienste();
        // Client 3, logged in as the base fixture set it up (the services bring their own).
        mandant->fCode = 3;
        DMandant::AnmeldeKontext.sBenutzer = [this] { return user.get(); };
        DMandant::AnmeldeKontext.mandant = [this] { return mandant.get(); };
        standardOrdner = ProgImportOrdnerSTD;
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("Import")) + u'/';
        Dienste().datenImport = [this](int32_t code, const QString& datei) {
            importe << QStringLiteral("%1 %2").arg(code).arg(QFileInfo(datei).fileName());
            if (importFehler)
                throw Exception(QStringLiteral("Importdatei fehlt"));
        };
    }
    void nachSchliessen() override
    {
        NachSchritt() = nullptr;
        Dienste() = {};
        ProgImportOrdnerSTD = standardOrdner;
        UninstallMandantDienste();
    }

    // A client database of the current build with a fiscal year, open (without a fiscal year
    // every open would record the corrections as done).
    QString Oeffnen(const QString& name)
    {
        const QString dir = tmp.file(name) + u'/';
        DMandant::OpenDB(dir);
        EXPECT_NE(MandantDivEinstellung, nullptr);
        BeginTransaction();
        TBaseBuchungsjahr bj;
        bj.ReInit();
        bj.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
        bj.GetPB()->Insert();
        EndTransaction();
        return dir;
    }
    static void ZaehlerSetzen(int32_t eins, int32_t j2013, int32_t ea, int32_t j2019)
    {
        BeginTransaction();
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SKorrekturCount(eins);
        MandantDivEinstellung->SKorrekturCount2013(j2013);
        MandantDivEinstellung->SKorrekturCountEA(ea);
        MandantDivEinstellung->SKorrekturCount2019(j2019);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    }
    static int32_t Hausbank(int32_t code, const char* inland, const char* sepa, bool bic)
    {
        BeginTransaction();
        TBaseHausbank h;
        h.ReInit();
        h.fCode = code;
        h.SDatei_Ueb_Inland(QString::fromLatin1(inland));
        h.SDatei_Einzieher_Inl(QString::fromLatin1(inland).replace(QStringLiteral("UEB"), QStringLiteral("EINZ")));
        h.SDatei_Ueb_SEPA(QString::fromLatin1(sepa));
        h.fSEPA_BIC_Verwenden = bic;
        h.GetPB()->Insert();
        EndTransaction();
        return h.fID;
    }
    // The three home nations under their standard codes.
    static void HeimatNationen()
    {
        BeginTransaction();
        for (const auto& [code, iso] : {std::pair {"A", "AT"}, std::pair {"D", "DE"}, std::pair {"CH", "CH"}}) {
            TBaseNation n;
            n.ReInit();
            n.SCode(QString::fromLatin1(code));
            n.SISO_Code(QString::fromLatin1(iso));
            n.GetPB()->Insert();
        }
        EndTransaction();
    }
    // A print form, so that a current family one needs no synchronisation first (step 61).
    static void EinFormular()
    {
        BeginTransaction();
        TBaseFormular f;
        f.ReInit();
        f.fListen_ID = 1;
        f.GetPB()->Insert();
        EndTransaction();
    }
    // The driver as the client open runs it: a step this version lacks ends it with its message.
    QString Lauf(bool alle = false)
    {
        try {
            MandantKorrekturenAusfuehren(alle);
        } catch (const EKorrekturAusstehend& e) {
            return e.Message();
        }
        return QString();
    }

    QString standardOrdner;
    QStringList importe;
    bool importFehler = false;
};

// Counters 134 / 61 / 16 / 41: steps 135 and 136 of family one and 62 and 63 (the standard-data
// refresh) of family 2013 run; step 64 of family 2013 is not in this version and the run stops
// there.
TEST_F(Korrekturen, ARunEndedInsideAnyStepThenOpenedAgainEqualsOneUninterruptedRun)
{
    const auto vorbereiten = [this](const QString& name) {
        const QString dir = Oeffnen(name);
        ZaehlerSetzen(134, 61, 16, 41);
        Hausbank(1, "C:\\Bank\\UEB.TXT", "", false);
        Hausbank(2, "D:\\Zahlung\\UEB.TXT", "D:\\eigen.xml", true);
        EinFormular();
        HeimatNationen();
        Dienste().stdImporte = [](const QString&) { };
        return dir;
    };
    // The uninterrupted run.
    vorbereiten(QStringLiteral("ganz"));
    QList<QPair<int, int>> schritte;
    NachSchritt() = [&schritte](int f, int nr) { schritte << qMakePair(f, nr); };
    const QString meldung = Lauf();
    EXPECT_TRUE(meldung.contains(QStringLiteral("Datenkorrektur 2013, Schritt 64"))) << meldung.toStdString();
    ASSERT_EQ(schritte, (QList<QPair<int, int>> {{0, 135}, {0, 136}, {2013, 62}, {2013, 63}}));
    EXPECT_EQ(importe.join(u',').toStdString(), "1008 Finanz.txt,1005 UVADetai.TXT,1010 Lieferart.TXT");
    const TZaehler z = Zaehler();
    EXPECT_EQ(z.eins, 136);
    EXPECT_EQ(z.j2013, 63) << "the step this version lacks stays due";
    // Client 3: its suffix; house bank 2 keeps the SEPA file it has, gets the direct debit file.
    QStringList banken;
    {
        TBaseHausbank h;
        h.GetPB()->SetStatusFilter({9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            banken << QStringLiteral("%1|%2|%3|%4").arg(h.fCode).arg(h.LDatei_Ueb_SEPA(), h.LDatei_Einz_SEPA()).arg(bool(h.fSEPA_BIC_Verwenden));
    }
    EXPECT_EQ(banken.join(u'\n').toStdString(), "1|C:\\Bank\\SEPA_Ueberweisung_M3.XML|C:\\Bank\\SEPA_Lastschrift_M3.XML|1\n"
                                                 "2|D:\\eigen.xml|D:\\Zahlung\\SEPA_Lastschrift_M3_C2.XML|1");
    const QStringList erwartet = AlleZeilen();
    DMandant::CloseDB();

    // Ended inside each step in turn (after its work and counter, before they commit), then
    // opened again.
    for (int halt = 0; halt < schritte.size(); ++halt) {
        vorbereiten(QStringLiteral("halt%1").arg(halt));
        const TZaehler vorher = Zaehler();
        NachSchritt() = [&](int f, int nr) {
            if (qMakePair(f, nr) == schritte[halt])
                throw Exception(QStringLiteral("Programm beendet"));
        };
        EXPECT_THROW(MandantKorrekturenAusfuehren(false), Exception);
        EXPECT_EQ(TransactionCount(), 0);
        const TZaehler danach = Zaehler();
        // The killed step left nothing: its family's counter is that of the step before it.
        const int familie = schritte[halt].first;
        int32_t davor = familie == fmEins ? vorher.eins : vorher.j2013;
        for (int i = 0; i < halt; ++i)
            if (schritte[i].first == familie)
                davor = schritte[i].second;
        EXPECT_EQ(familie == fmEins ? danach.eins : danach.j2013, davor) << "ended in step " << halt;
        const QString dir = dbMandant->fLocation;
        DMandant::CloseDB();
        DMandant::OpenDB(dir);
        QList<QPair<int, int>> gelaufen;
        NachSchritt() = [&gelaufen](int f, int nr) { gelaufen << qMakePair(f, nr); };
        Lauf();
        EXPECT_EQ(gelaufen, schritte.mid(halt)) << "from the ended step on, each once; ended in step " << halt;
        const QStringList jetzt = AlleZeilen();
        EXPECT_EQ(jetzt.size(), erwartet.size());
        EXPECT_TRUE(jetzt == erwartet) << "ended in step " << halt;
        DMandant::CloseDB();
    }
}

TEST_F(Korrekturen, CurrentCountersRunNothingAndAlleStartsAtTheFirstStep)
{
    Oeffnen(QStringLiteral("aktuell"));
    ZaehlerSetzen(136, 64, 16, 41);
    // A client with print forms: only the closing part could run, and it is current.
    Dienste().programmDateiDatum = [] { return MandantDivEinstellung2->LLastFibuBWAImportDate(); };
    EinFormular();
    QList<QPair<int, int>> gelaufen;
    NachSchritt() = [&gelaufen](int fam, int nr) { gelaufen << qMakePair(fam, nr); };
    EXPECT_EQ(Lauf(), QString());
    EXPECT_TRUE(gelaufen.isEmpty());
    // alle: every step again, from step 1 of family one, which this version lacks.
    const QString m = Lauf(true);
    EXPECT_TRUE(m.contains(QStringLiteral("Datenkorrektur 1, Schritt 1,"))) << m.toStdString();
    EXPECT_TRUE(gelaufen.isEmpty());
    EXPECT_EQ(Zaehler().eins, 136);
    EXPECT_EQ(TransactionCount(), 0);
}

// Each built step from the counter before it: the planted data and the values it must give.
TEST_F(Korrekturen, BuiltStepsMendWhatIsPlanted)
{
    Oeffnen(QStringLiteral("stufen"));
    const auto nation = [](const char* code, const char* iso, bool eu, const char* max) {
        BeginTransaction();
        TBaseNation n;
        n.ReInit();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(iso));
        n.fEU_Land = eu;
        n.fMax_Euro_Betrag = Currency::FromString(QString::fromLatin1(max));
        n.GetPB()->Insert();
        EndTransaction();
    };
    nation("RO", "RO", false, "10000");
    nation("HR", "HR", false, "999.99");
    nation("A", "AT", true, "50000.01");
    const auto mahnart = [](int32_t code, int16_t stufe) {
        BeginTransaction();
        TBaseMahnart m;
        m.ReInit();
        m.fCode = code;
        m.fDrucken_ab_Mahnstufe = stufe;
        m.GetPB()->Insert();
        EndTransaction();
    };
    mahnart(1, 0);
    mahnart(2, 12);
    mahnart(3, 4);
    const auto schritt = [](int familie, int nr) {
        ZaehlerSetzen(familie == fmEins ? nr - 1 : 136, familie == fm2013 ? nr - 1 : 64, 16, 41);
        KorrekturSchritt(familie, nr, false);
        const TZaehler z = Zaehler();
        EXPECT_EQ(familie == fmEins ? z.eins : z.j2013, nr);
        EXPECT_EQ(TransactionCount(), 0);
    };
    const auto nationen = [] {
        QStringList r;
        TBaseNation n;
        n.GetPB()->SetStatusFilter({9});
        for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
            r << QStringLiteral("%1|%2|%3").arg(n.LISO_Code()).arg(bool(n.fEU_Land)).arg(Currency(n.fMax_Euro_Betrag).ToString());
        r.sort();
        return r.join(u' ').toStdString();
    };
    const auto mahnstufen = [] {
        QList<int> r;
        TBaseMahnart m;
        m.GetPB()->SetStatusFilter({9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            r << m.fDrucken_ab_Mahnstufe;
        return r;
    };
    schritt(fmEins, 54);
    const auto betrag = [](const char* b) { return Currency::FromString(QString::fromLatin1(b)).ToString().toStdString(); };
    EXPECT_EQ(nationen(), "AT|1|" + betrag("50000.01") + " HR|0|" + betrag("999.99") + " RO|1|" + betrag("10000"));
    schritt(fmEins, 90);
    EXPECT_EQ(nationen(), "AT|1|" + betrag("50000") + " HR|0|" + betrag("999.99") + " RO|1|" + betrag("50000"))
        << "a non-EU nation keeps its amount";
    schritt(fmEins, 99);
    EXPECT_EQ(mahnstufen(), (QList<int> {3, 3, 4}));
    schritt(fmEins, 33);
    EXPECT_EQ(MandantDivEinstellung->LXMahnungAbStufeDrucken(), 3);
    BeginTransaction();
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Get(5);
    MandantDivEinstellung->SXMahnungAbStufeDrucken(5);
    MandantDivEinstellung->SUVAStapeldruck(false);
    MandantDivEinstellung->SAFA_GWGSofortAbgang(false);
    MandantDivEinstellung->GetPB()->Update();
    EndTransaction();
    schritt(fmEins, 92);
    EXPECT_EQ(mahnstufen(), (QList<int> {5, 5, 5}));
    schritt(fmEins, 5);
    EXPECT_TRUE(MandantDivEinstellung->LUVAStapeldruck());
    schritt(fmEins, 109);
    EXPECT_TRUE(MandantDivEinstellung->LAFA_GWGSofortAbgang());
    schritt(fmEins, 101);
    EXPECT_TRUE(MandantDivEinstellung2->LOPHeaderSindNichtOptimiert());
    schritt(fmEins, 116);
    EXPECT_TRUE(MandantDivEinstellung2->LRechtschreibpruefung());
    EXPECT_TRUE(MandantDivEinstellung2->LRechtschreibpruefungAutomatisch());
    schritt(fm2013, 33);
    EXPECT_TRUE(MandantDivEinstellung2->LLieferartSachkontoFixiert());
    // The voucher folder: renamed once; with both folders present nothing is renamed.
    const QDir ordner(dbMandant->fLocation);
    ASSERT_TRUE(ordner.mkpath(QStringLiteral("VOZERA")));
    qktest::writeAll(ordner.filePath(QStringLiteral("VOZERA/beleg.pdf")), QByteArray("pdf"));
    schritt(fmEins, 128);
    EXPECT_TRUE(QFile::exists(ordner.filePath(QStringLiteral("eBeleg/beleg.pdf"))));
    EXPECT_FALSE(ordner.exists(QStringLiteral("VOZERA")));
    ASSERT_TRUE(ordner.mkpath(QStringLiteral("VOZERA")));
    schritt(fmEins, 128);
    EXPECT_TRUE(ordner.exists(QStringLiteral("VOZERA")));
    EXPECT_TRUE(QFile::exists(ordner.filePath(QStringLiteral("eBeleg/beleg.pdf"))));
}

// Step 61 removes the client's standard copy of form 11 of list 64 and nothing else; a current
// client without any print form runs it before any step.
TEST_F(Korrekturen, TheRetiredFormGoesAndAClientWithoutFormsGetsTheSynchronisation)
{
    Oeffnen(QStringLiteral("formulare"));
    const auto formular = [](TFormularKategorie k, int16_t liste, int32_t code, TFormularHerkunft h) {
        BeginTransaction();
        TBaseFormular f;
        f.ReInit();
        f.SKategorie_Nr(k);
        f.fListen_ID = liste;
        f.fCode = code;
        f.SHerkunft_Nr(h);
        f.SVariante(QStringLiteral("Formular %1").arg(code));
        f.GetPB()->Insert();
        EndTransaction();
    };
    formular(fkGLD, 64, 11, fhStandard);
    formular(fkGLD, 64, 11, fhSpezifisch);
    formular(fkGLD, 64, 12, fhStandard);
    const auto formulare = [] {
        QStringList r;
        TBaseFormular f;
        f.GetPB()->SetStatusFilter({9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            r << QStringLiteral("%1/%2/%3").arg(f.fListen_ID).arg(f.fCode).arg(int(f.LHerkunft_Nr()));
        r.sort();
        return r.join(u' ').toStdString();
    };
    ZaehlerSetzen(60, 64, 16, 41);
    KorrekturSchritt(fmEins, 61, false);
    EXPECT_EQ(formulare(), "64/11/2 64/12/0");
    EXPECT_EQ(Zaehler().eins, 61);
    EXPECT_FALSE(SystemformularNichtLoeschen);
    EXPECT_EQ(TransactionCount(), 0);

    // Every form gone and the counters current: the driver synchronises the forms and runs no step.
    BeginTransaction();
    TBaseFormular f;
    f.GetPB()->SetStatusFilter({9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->First())
        f.GetPB()->Remove();
    EndTransaction();
    ZaehlerSetzen(136, 64, 16, 41);
    Dienste().programmDateiDatum = [] { return MandantDivEinstellung2->LLastFibuBWAImportDate(); };
    QList<QPair<int, int>> gelaufen;
    NachSchritt() = [&gelaufen](int fam, int nr) { gelaufen << qMakePair(fam, nr); };
    EXPECT_EQ(Lauf().toStdString(), "");
    EXPECT_TRUE(gelaufen.isEmpty());
    EXPECT_EQ(TransactionCount(), 0);
}

// The standard-data refresh: the Austrian nation kept by the client under "OE" carries the code
// "A" during the imports and everything of its own afterwards; a second refresh in the same run
// imports nothing; the output-tax line 35 became 75; a home nation the client lacks is named.
TEST_F(Korrekturen, TheRefreshKeepsTheClientsNationsAndRunsOncePerRun)
{
    Oeffnen(QStringLiteral("auffrischen"));
    EinFormular();
    const auto nation = [](const char* code, const char* iso, TLandesregel regel, const char* bezeichnung) {
        BeginTransaction();
        TBaseNation n;
        n.ReInit();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(iso));
        n.SInterne_Zuordnung_Nr(regel);
        n.SBezeichnung(QString::fromUtf8(bezeichnung));
        n.GetPB()->Insert();
        EndTransaction();
        return n.fID;
    };
    const int32_t oe = nation("OE", "AT", lrOesterreich, "Österreich");
    nation("DE", "XX", lrDeutschland, "Deutschland");
    nation("CH", "CH", lrSchweiz, "Schweiz");
    BeginTransaction();
    TBaseUVADetail u;
    u.ReInit();
    u.SNation_Code(QStringLiteral("A"));
    u.SMwst_Art_Nr(maUmsatzsteuer);
    u.fCode = 35;
    u.GetPB()->Insert();
    EndTransaction();
    const auto zeile = [](int32_t id) {
        TBaseNation n;
        n.SetKeyID(id);
        n.GetPB()->Get(5);
        return QByteArray(reinterpret_cast<const char*>(static_cast<const TBaseNationRow*>(&n)), int(sizeof(TBaseNationRow))).toHex();
    };
    const QByteArray vorher = zeile(oe);
    QStringList codesWaehrend;
    QStringList ordner;
    Dienste().stdImporte = [&ordner](const QString& o) { ordner << QFileInfo(o).fileName(); };
    Dienste().datenImport = [&](int32_t code, const QString& datei) {
        importe << QStringLiteral("%1 %2").arg(code).arg(QFileInfo(datei).fileName());
        TBaseNation n;
        n.GetPB()->SetStatusFilter({9});
        QStringList codes;
        for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
            codes << n.LCode().trimmed();
        codesWaehrend << codes.join(u',');
    };
    // Steps 59 and 60 of family 2013 are both the refresh; 61 is not in this version.
    ZaehlerSetzen(136, 58, 16, 41);
    QList<QPair<int, int>> gelaufen;
    NachSchritt() = [&gelaufen](int fam, int nr) { gelaufen << qMakePair(fam, nr); };
    const QString m = Lauf();
    EXPECT_TRUE(m.contains(QStringLiteral("Datenkorrektur 2013, Schritt 61,"))) << m.toStdString();
    EXPECT_EQ(gelaufen, (QList<QPair<int, int>> {{2013, 59}, {2013, 60}}));
    EXPECT_EQ(importe.join(u',').toStdString(), "1005 UVADetai.TXT,1010 Lieferart.TXT");
    EXPECT_EQ(ordner.join(u',').toStdString(), "FBStdZIM");
    // During the imports: "A" for the Austrian nation, "D" for the German one (found by its rule).
    EXPECT_EQ(codesWaehrend.join(u' ').toStdString(), "A,D,CH A,D,CH");
    EXPECT_EQ(zeile(oe), vorher) << "every field of the client's own nation as before";
    TBaseUVADetail d;
    d.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 75);
    d.GetPB()->SetStatusFilter({4});
    d.GetPB()->Get(5);
    EXPECT_EQ(d.GetPB()->status(), 0);
    EXPECT_EQ(TransactionCount(), 0);

    // Without a Swiss nation the refresh names it and goes on; the other nations are kept as
    // before and the step is done.
    BeginTransaction();
    TBaseNation ch;
    ch.SetKeyAlle_Nationen(QStringLiteral("CH"));
    ch.GetPB()->Get(5);
    ch.GetPB()->Remove();
    EndTransaction();
    ZaehlerSetzen(136, 58, 16, 41);
    importe.clear();
    codesWaehrend.clear();
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    Lauf();
    EXPECT_TRUE(protokoll.Texte().join(u'\n').contains(QStringLiteral("Nation CH CH nicht vorhanden!"))) << protokoll.Texte().join(u'\n').toStdString();
    EXPECT_EQ(importe.join(u',').toStdString(), "1005 UVADetai.TXT,1010 Lieferart.TXT");
    EXPECT_EQ(codesWaehrend.join(u' ').toStdString(), "A,D A,D");
    EXPECT_EQ(zeile(oe), vorher);
    EXPECT_EQ(Zaehler().j2013, 60);
    EXPECT_EQ(TransactionCount(), 0);
}

TEST_F(Korrekturen, AFailedStandardImportIsReportedAndTheStepEndsNormally)
{
    Oeffnen(QStringLiteral("import"));
    importFehler = true;
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    ZaehlerSetzen(33, 64, 16, 41);
    KorrekturSchritt(fmEins, 34, false);
    EXPECT_EQ(Zaehler().eins, 34);
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(importe.join(u','), QStringLiteral("1008 Finanz.txt"));
    EXPECT_TRUE(protokoll.Texte().join(u'\n').contains(QStringLiteral("Importdatei fehlt"))) << protokoll.Texte().join(u'\n').toStdString();
    // Without the import installed the step is not done.
    Dienste().datenImport = nullptr;
    ZaehlerSetzen(33, 64, 16, 41);
    EXPECT_THROW(KorrekturSchritt(fmEins, 34, false), EKorrekturAusstehend);
    EXPECT_EQ(Zaehler().eins, 33);
    EXPECT_EQ(TransactionCount(), 0);
}

} // namespace
