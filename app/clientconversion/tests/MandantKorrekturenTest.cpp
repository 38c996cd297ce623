// The numbered corrections on a client database opened through the data model: the counters
// choose the due steps, each step's work and counter commit together (a run ended inside any
// step and an open after it give the database of one uninterrupted run), a step this version
// lacks stops the run with its message and stays due, and the built steps mend what is planted.

#include "app/clientconversion/MandantKonvertierung.h"
#include "app/clientconversion/DritterDurchlauf.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/clientconversion/tests/MandantTest.h"

#include "app/services/HBBase.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"
#include "tests/WaehrungsQuelle.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

#include <memory>
#include <tuple>
#include <vector>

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
        MitDiensten(3);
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
    // A settings record changed and stored in a transaction of its own.
    template <class Rec, class Change>
    static void Aendern(Rec* e, Change change)
    {
        BeginTransaction();
        e->SetKey();
        e->GetPB()->Get(5);
        change(*e);
        e->GetPB()->Update();
        EndTransaction();
    }
    static void ZaehlerSetzen(int32_t eins, int32_t j2013, int32_t ea, int32_t j2019)
    {
        Aendern(MandantDivEinstellung, [&](auto& e) {
            e.SKorrekturCount(eins);
            e.SKorrekturCount2013(j2013);
            e.SKorrekturCountEA(ea);
            e.SKorrekturCount2019(j2019);
        });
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
    // A record inserted in a transaction of its own.
    template <class R, class F>
    static void Anlegen(R&& r, F setzen)
    {
        BeginTransaction();
        r.ReInit();
        setzen(r);
        r.GetPB()->Insert();
        EndTransaction();
    }
    template <class R, class F>
    static int32_t Einfuegen(R& r, F setzen)
    {
        Anlegen(r, setzen);
        return int32_t(r.fID);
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
    // A client print form of a list and code, its variant named after them.
    static int32_t Formular(TFormularKategorie k, int16_t liste, int32_t code, TFormularHerkunft h)
    {
        BeginTransaction();
        TBaseFormular f;
        f.ReInit();
        f.SKategorie_Nr(k);
        f.fListen_ID = liste;
        f.fCode = code;
        f.SHerkunft_Nr(h);
        f.SVariante(QStringLiteral("Formular %1/%2").arg(liste).arg(code));
        f.GetPB()->Insert();
        EndTransaction();
        return f.fID;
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
    // The client keeps its books in euro: the currency and the open client's currency context
    // (the caller frees the context before the client closes).
    int32_t EuroKontext()
    {
        TBaseWaehrung eur;
        const int32_t euro = Einfuegen(eur, [](TBaseWaehrung& w) {
            w.fCode = 1;
            w.SBezeichnung(QStringLiteral("EUR"));
            w.fEU_Waehrung = true;
        });
        euroQuelle.primaer = euroQuelle.sekundaer = euro;
        CreateMandantInland(euroQuelle);
        mandantInland->NeuLaden();
        return euro;
    }
    // The record of an id, read with the key; false when there is none.
    template <class R>
    static bool Lies(R& r, int32_t id)
    {
        r.SetKeyID(id);
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->Get(5);
        const bool da = r.GetPB()->status() == 0;
        r.GetPB()->SetStatusFilter({});
        return da;
    }
    // Step nr of family one run once from the counter before it; its counter moves, no
    // transaction stays open.
    static void EinSchritt(int nr)
    {
        ZaehlerSetzen(nr - 1, 64, 16, 41);
        KorrekturSchritt(fmEins, nr, false);
        EXPECT_EQ(Zaehler().eins, nr);
        EXPECT_EQ(TransactionCount(), 0);
    }
    // Step nr run again from the counter before it: the database stays as it is.
    void NochmalOhneWirkung(int nr)
    {
        const QStringList vorher = AlleZeilen();
        EinSchritt(nr);
        EXPECT_TRUE(AlleZeilen() == vorher) << "a second run of step " << nr;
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
    qktest::WaehrungsQuelle euroQuelle;
    QStringList importe;
    bool importFehler = false;
};

// Counters 134 / 61 / 16 / 41: steps 135 and 136 of family one and 62, 63 (the standard-data
// refresh) and 64 of family 2013 run; the closing part is current for this program file.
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
        Dienste().programmDateiDatum = [] { return MandantDivEinstellung2->LLastFibuBWAImportDate(); };
        return dir;
    };
    // The uninterrupted run.
    vorbereiten(QStringLiteral("ganz"));
    QList<QPair<int, int>> schritte;
    NachSchritt() = [&schritte](int f, int nr) { schritte << qMakePair(f, nr); };
    const QString meldung = Lauf();
    EXPECT_EQ(meldung.toStdString(), "");
    ASSERT_EQ(schritte, (QList<QPair<int, int>> {{0, 135}, {0, 136}, {2013, 62}, {2013, 63}, {2013, 64}}));
    EXPECT_EQ(importe.join(u',').toStdString(), "1008 Finanz.txt,1005 UVADetai.TXT,1010 Lieferart.TXT");
    const TZaehler z = Zaehler();
    EXPECT_EQ(z.eins, 136);
    EXPECT_EQ(z.j2013, 64);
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
    Aendern(MandantDivEinstellung, [&](auto& e) {
        e.SXMahnungAbStufeDrucken(5);
        e.SUVAStapeldruck(false);
        e.SAFA_GWGSofortAbgang(false);
    });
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
    // 129: a numeric document type with later bookings pads with the highest character; its
    // entry stored with "#" gets the right padding, the others keep theirs.
    {
        BeginTransaction();
        TBaseBelegart spaet, text;
        spaet.ReInit();
        spaet.fCode = 7;
        spaet.SBezeichnung(QStringLiteral("UN"));
        spaet.fBelegnummerNumerisch = true;
        spaet.fUm_Und_Nachbuchungen = true;
        spaet.GetPB()->Insert();
        text.ReInit();
        text.fCode = 8;
        text.SBezeichnung(QStringLiteral("TX"));
        text.GetPB()->Insert();
        std::vector<int32_t> koepfe;
        for (const auto& [art, nummer] : {std::pair {spaet.fID, QString(18, u'#') + QStringLiteral("42")},
                                          std::pair {text.fID, QStringLiteral("#ABC")}, std::pair {spaet.fID, QStringLiteral("17")}}) {
            TBaseJournalHeader h;
            h.ReInit();
            h.fBelegart_ID = art;
            h.SBelegnummer_Alt(nummer);
            h.GetPB()->Insert();
            koepfe.push_back(h.fID);
        }
        EndTransaction();
        schritt(fmEins, 129);
        QStringList nummern;
        for (int32_t id : koepfe) {
            TBaseJournalHeader h;
            h.SetKeyID(id);
            h.GetPB()->Get(5);
            nummern << h.LBelegnummer_Alt();
        }
        EXPECT_EQ(nummern, (QStringList {QString(18, QChar(0x017D)) + QStringLiteral("42"), QStringLiteral("#ABC"), QStringLiteral("17")}))
            << nummern.join(u'|').toStdString();
    }

    // 12: the text import path follows the import path.
    Aendern(MandantDivEinstellung, [&](auto& e) {
        e.SImportPfadVonVozi(QStringLiteral("/srv/vozi/"));
    });
    schritt(fmEins, 12);
    EXPECT_EQ(MandantDivEinstellung->LImportPfadVonVoziTXT().trimmed().toStdString(), "/srv/vozi/");

    // 32: only a return both printed and a correction loses its printed mark.
    std::vector<int32_t> uvas;
    for (const auto& [gedruckt, berichtigung] : {std::pair {true, true}, std::pair {true, false}, std::pair {false, true}}) {
        BeginTransaction();
        TBaseUVA u;
        u.ReInit();
        u.fMwst_Periode = 202601 + int32_t(uvas.size());
        u.fGedruckt = gedruckt;
        u.fBerichtigung = berichtigung;
        u.GetPB()->Insert();
        EndTransaction();
        uvas.push_back(u.fID);
    }
    schritt(fmEins, 32);
    QList<bool> gedruckt;
    for (int32_t id : uvas) {
        TBaseUVA u;
        u.SetKeyID(id);
        u.GetPB()->Get(5);
        gedruckt << bool(u.fGedruckt);
    }
    EXPECT_EQ(gedruckt, (QList<bool> {false, true, false}));

    // 36: short names of cost centres upper case (umlauts too).
    BeginTransaction();
    TBaseKostenstelle kst;
    kst.ReInit();
    kst.SCode(QStringLiteral("100"));
    kst.SKurzbezeichnung(QStringLiteral("Büro Süd"));
    kst.GetPB()->Insert();
    EndTransaction();
    schritt(fmEins, 36);
    kst.GetPB()->Get(5);
    EXPECT_EQ(kst.LKurzbezeichnung().trimmed(), QStringLiteral("BÜRO SÜD"));

    // 67: Cyprus and Malta use the euro; another nation is left.
    BeginTransaction();
    TBaseWaehrung eur;
    eur.ReInit();
    eur.fCode = 1;
    eur.SBezeichnung(QStringLiteral("EUR"));
    eur.GetPB()->Insert();
    EndTransaction();
    schritt(fmEins, 67);
    BeginTransaction();
    for (const char* iso : {"CY", "MT", "GB"}) {
        TBaseNation n;
        n.ReInit();
        n.SCode(QString::fromLatin1(iso));
        n.SISO_Code(QString::fromLatin1(iso));
        n.GetPB()->Insert();
    }
    EndTransaction();
    schritt(fmEins, 67);
    QStringList euro;
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({9});
        for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
            if (n.fEURO_Land)
                euro << QStringLiteral("%1:%2").arg(n.LISO_Code()).arg(n.fWaehrung_ID == eur.fID);
        euro.sort();
    }
    EXPECT_EQ(euro.join(u' ').toStdString(), "CY:1 MT:1");

    // 35 and 120: the standard copies of two VAT-return forms.
    const int32_t f53 = Formular(fkUVA, 53, 2, fhStandard);
    const int32_t f40 = Formular(fkUVA, 40, 10, fhStandard);
    schritt(fmEins, 35);
    schritt(fmEins, 120);
    TBaseFormular f;
    f.SetKeyID(f53);
    f.GetPB()->SetStatusFilter({4});
    f.GetPB()->Get(5);
    EXPECT_EQ(f.GetPB()->status(), 4) << "removed";
    f.SetKeyID(f40);
    f.GetPB()->Get(5);
    ASSERT_EQ(f.GetPB()->status(), 0);
    EXPECT_EQ(f.LVariante().trimmed(), QStringLiteral("UVA - Österreich bis 2011"));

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
    const auto formular = &Korrekturen::Formular;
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
    // Steps 59, 60 and 63 of family 2013 are the refresh: it imports in the first of them only.
    ZaehlerSetzen(136, 58, 16, 41);
    Dienste().programmDateiDatum = [] { return MandantDivEinstellung2->LLastFibuBWAImportDate(); };
    QList<QPair<int, int>> gelaufen;
    NachSchritt() = [&gelaufen](int fam, int nr) { gelaufen << qMakePair(fam, nr); };
    EXPECT_EQ(Lauf().toStdString(), "");
    EXPECT_EQ(gelaufen, (QList<QPair<int, int>> {{2013, 59}, {2013, 60}, {2013, 61}, {2013, 62}, {2013, 63}, {2013, 64}}));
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
    EXPECT_EQ(Zaehler().j2013, 64);
    EXPECT_EQ(TransactionCount(), 0);
}

// Steps of the later families, each from the counter before it, on planted records; the values
// they must give are written out here.
TEST_F(Korrekturen, LaterFamiliesStepsMendWhatIsPlanted)
{
    Oeffnen(QStringLiteral("spaeter"));
    HeimatNationen();
    const auto schritt = [](int familie, int nr) {
        ZaehlerSetzen(familie == fmEins ? nr - 1 : 136, familie == fm2013 ? nr - 1 : 64, familie == fmEA ? nr - 1 : 16,
                      familie == fm2019 ? nr - 1 : 41);
        KorrekturSchritt(familie, nr, false);
        const TZaehler z = Zaehler();
        EXPECT_EQ(familie == fmEA ? z.ea : familie == fm2019 ? z.j2019 : z.j2013, nr);
        EXPECT_EQ(TransactionCount(), 0);
    };
    const auto lesen = [](auto& r, int32_t id) {
        r.SetKeyID(id);
        r.GetPB()->Get(5);
    };

    // 2013/56: links of fixed assets to what no longer exists.
    TBaseJournalHeader jh;
    const int32_t kopf = Einfuegen(jh, [](TBaseJournalHeader&) { });
    TBaseAnlagegut a1, a2;
    const int32_t anlage1 = Einfuegen(a1, [kopf](TBaseAnlagegut& a) {
        a.fCode = 1;
        a.SMatchCode(QStringLiteral("EINS"));
        a.SInventarnummer(QStringLiteral("EINS"));
        a.fAnlagegut_UID = 1;
        a.fZusatzinv_Nummer = 1;
        a.fJouHead_ID = kopf;
        a.fKontoBew_ID = 999;
    });
    const int32_t anlage2 = Einfuegen(a2, [kopf](TBaseAnlagegut& a) {
        a.fCode = 2;
        a.SMatchCode(QStringLiteral("ZWEI"));
        a.SInventarnummer(QStringLiteral("ZWEI"));
        a.fAnlagegut_UID = 2;
        a.fZusatzinv_Nummer = 2;
        a.fJouHead_ID = kopf + 50;
        a.fKontoBew_ID = 998;
    });
    schritt(fm2013, 56);
    lesen(a1, anlage1);
    lesen(a2, anlage2);
    EXPECT_EQ(a1.fJouHead_ID, kopf);
    EXPECT_EQ(a1.fKontoBew_ID, 0);
    EXPECT_EQ(a2.fJouHead_ID, 0);
    EXPECT_EQ(a2.fKontoBew_ID, 0);

    // 2013/58: Austrian 20, 10 and 13 %: only 7 % is added, after the last Austrian code.
    for (const auto& [code, nation, satz] : {std::tuple {1, "A", "20"}, std::tuple {2, "A", "10"}, std::tuple {3, "A", "13"}, std::tuple {9, "D", "7"}}) {
        TBaseMwstProzent m;
        Einfuegen(m, [&](TBaseMwstProzent& r) {
            r.fCode = code;
            r.SNation_Code(QString::fromLatin1(nation));
            r.fProzentsatz = Currency::FromString(QString::fromLatin1(satz));
        });
    }
    schritt(fm2013, 58);
    QStringList saetze;
    {
        TBaseMwstProzent m;
        m.GetPB()->SetStatusFilter({9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            saetze << QStringLiteral("%1%2:%3").arg(m.LNation_Code().trimmed()).arg(m.fCode).arg(Currency(m.fProzentsatz).ToString());
        saetze.sort();
    }
    const auto p = [](const char* s) { return Currency::FromString(QString::fromLatin1(s)).ToString(); };
    EXPECT_EQ(saetze.join(u' '), QStringList({QStringLiteral("A1:") + p("20"), QStringLiteral("A2:") + p("10"), QStringLiteral("A3:") + p("13"),
                                              QStringLiteral("A4:") + p("7"), QStringLiteral("D9:") + p("7")})
                                     .join(u' '));

    // 2019/18: the start of the box-90 grand total (kept as a month, read as its last day); a
    // month already set stays.
    schritt(fm2019, 18);
    const QDate heute = TDateTime::Today().ToDate();
    const QDate ab = heute > QDate(2021, 1, 1) ? heute : QDate(2021, 1, 1);
    EXPECT_EQ(MandantDivEinstellung2->LUVAGesamtsummeAufKZ90ab(), TDateTime::EncodeDate(ab.year(), ab.month(), ab.daysInMonth()));
    Aendern(MandantDivEinstellung2, [&](auto& e) {
        e.SUVAGesamtsummeAufKZ90ab(TDateTime::EncodeDate(2022, 3, 1));
    });
    schritt(fm2019, 18);
    EXPECT_EQ(MandantDivEinstellung2->LUVAGesamtsummeAufKZ90ab(), TDateTime::EncodeDate(2022, 3, 31));

    // 2019/28: the cash-basis open items of "AN" that were kept as templates are quotations.
    TBaseBelegart an, re;
    const int32_t belegAN = Einfuegen(an, [](TBaseBelegart& b) {
        b.fCode = 1;
        b.SBezeichnung(QStringLiteral("AN"));
    });
    const int32_t belegRE = Einfuegen(re, [](TBaseBelegart& b) {
        b.fCode = 2;
        b.SBezeichnung(QStringLiteral("RE"));
        b.SOP_Bearbeitung_Nr(opAusgleich);
    });
    std::vector<int32_t> eaop;
    for (const auto& [beleg, art] : {std::pair {belegAN, faVorlage}, std::pair {belegRE, faVorlage}, std::pair {belegAN, faRechnung}}) {
        TBaseEAOPHeader h;
        eaop.push_back(Einfuegen(h, [&](TBaseEAOPHeader& r) {
            r.fBelegart_ID = beleg;
            r.SArt_Nr(art);
        }));
    }
    schritt(fm2019, 28);
    QList<int> arten;
    for (int32_t id : eaop) {
        TBaseEAOPHeader h;
        lesen(h, id);
        arten << int(h.LArt_Nr());
    }
    EXPECT_EQ(arten, (QList<int> {faAngebot, faVorlage, faRechnung}));

    // 2019/36: a house tax office "EUOSS" turns the option on and the company without office
    // gets the first of its nation; without one the option goes off.
    TBaseNation at;
    at.SetKeyAlle_Nationen(QStringLiteral("A"));
    at.GetPB()->Get(5);
    TBaseHausfinanzamt d, oss;
    Einfuegen(d, [](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("D"));
        h.SSteuernummer(QStringLiteral("123"));
    });
    const int32_t amtOss = Einfuegen(oss, [&at](TBaseHausfinanzamt& h) {
        h.fNation_ID = at.fID;
        h.SNation_Code(QStringLiteral("A"));
        h.SSteuernummer(QStringLiteral("EUOSS"));
    });
    TBaseFirma firma;
    const int32_t firmaID = Einfuegen(firma, [&at](TBaseFirma& f) { f.fNation_ID = at.fID; });
    schritt(fm2019, 36);
    EXPECT_TRUE(MandantDivEinstellung->LEUOSSVerwenden());
    lesen(firma, firmaID);
    EXPECT_EQ(firma.fHausfinanzamt_ID, amtOss);
    lesen(oss, amtOss);
    BeginTransaction();
    oss.SSteuernummer(QStringLiteral("456"));
    oss.GetPB()->Update();
    EndTransaction();
    schritt(fm2019, 36);
    EXPECT_FALSE(MandantDivEinstellung->LEUOSSVerwenden());

    // 2013/55: the one-time account numbers of the templates.
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        BeginTransaction();
        v->SetKey();
        v->GetPB()->Get(5);
        v->SKundeLetzteEinmalKtonr(QStringLiteral("280417"));
        v->GetPB()->Update();
        EndTransaction();
    }
    schritt(fm2013, 55);
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        EXPECT_EQ(v->LKundeLetzteEinmalKtonr().trimmed().toStdString(), "270000");
        EXPECT_EQ(v->LLieferantLetzteEinmalKtonr().trimmed().toStdString(), "370000");
    }

    // EA/6: the Austrian offices exempt from 2019 on, accounts of class 0 exempt.
    TBaseSachkonto s0, s2;
    const int32_t konto0 = Einfuegen(s0, [](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("0100"));
        s.SMwst_Art_Nr(maKeine);
        s.fHausfinanzamt_ID = 5;
        s.fMwst_Prozent_ID = 3;
    });
    const int32_t konto2 = Einfuegen(s2, [](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("2000"));
        s.SMwst_Art_Nr(maVorsteuer);
        s.fHausfinanzamt_ID = 5;
        s.fMwst_Prozent_ID = 3;
    });
    schritt(fmEA, 6);
    lesen(oss, amtOss);
    EXPECT_EQ(oss.LKU_Befreiung_Ab(), TDateTime::EncodeDate(2019, 1, 1));
    TBaseHausfinanzamt amtD;
    lesen(amtD, d.fID);
    EXPECT_NE(amtD.LKU_Befreiung_Ab(), TDateTime::EncodeDate(2019, 1, 1)) << "another nation's office";
    lesen(s0, konto0);
    lesen(s2, konto2);
    EXPECT_TRUE(s0.fKammerumlagebefreit);
    EXPECT_FALSE(s2.fKammerumlagebefreit);

    // EA/10: only in a cash-basis client the settlement document types get the simple mode.
    schritt(fmEA, 10);
    lesen(re, belegRE);
    EXPECT_FALSE(re.fSimpleMode) << "not a cash-basis client";
    lesen(firma, firmaID);
    BeginTransaction();
    firma.fEinAus_Modus = true;
    firma.GetPB()->Update();
    EndTransaction();
    schritt(fmEA, 10);
    lesen(re, belegRE);
    lesen(an, belegAN);
    EXPECT_TRUE(re.fSimpleMode);
    EXPECT_FALSE(an.fSimpleMode) << "not a settlement document type";

    // EA/11: in the cash-basis client the booking texts lose the memo prefix at their start only.
    std::vector<int32_t> zeilen;
    for (const char* text : {"autom. Evidenz Miete März", "Miete autom. Evidenz ", "autom. Evidenz"}) {
        TBaseJournalZeile z;
        zeilen.push_back(Einfuegen(z, [text](TBaseJournalZeile& r) { r.SBuchungstext(QString::fromUtf8(text)); }));
    }
    schritt(fmEA, 11);
    QStringList texte;
    for (int32_t id : zeilen) {
        TBaseJournalZeile z;
        lesen(z, id);
        texte << z.LBuchungstext();
    }
    EXPECT_EQ(texte.join(u'|').toStdString(), "Miete März|Miete autom. Evidenz|autom. Evidenz");

    // EA/14: the account without VAT loses office and rate; the one with input tax keeps them.
    schritt(fmEA, 14);
    lesen(s0, konto0);
    lesen(s2, konto2);
    EXPECT_EQ(s0.fHausfinanzamt_ID, 0);
    EXPECT_EQ(s0.fMwst_Prozent_ID, 0);
    EXPECT_EQ(s2.fHausfinanzamt_ID, 5);
    EXPECT_EQ(s2.fMwst_Prozent_ID, 3);
    EXPECT_EQ(MandantConvert::VSTVersionKorrektur(), 0) << "the repair of step 14 left nothing to do";

    // EA/4: only in a cash-basis client every VAT id without vendor delivery kind (none stored,
    // or "ohne") gets kind 1; one with its kind keeps it.
    TBaseAdresseUIDNR ohne, mit, leer;
    const int32_t uidOhne = Einfuegen(ohne, [](TBaseAdresseUIDNR& u) {
        u.SUID_Nummer(QStringLiteral("DE111111111"));
        u.SLieferant_Lieferart_Nr(llOhne);
    });
    const int32_t uidMit = Einfuegen(mit, [](TBaseAdresseUIDNR& u) {
        u.SUID_Nummer(QStringLiteral("DE222222222"));
        u.SLieferant_Lieferart_Nr(llBauleistung);
    });
    const int32_t uidLeer = Einfuegen(leer, [](TBaseAdresseUIDNR& u) {
        u.SUID_Nummer(QStringLiteral("DE333333333"));
        u.fLieferant_Lieferart_ID = 0;
    });
    const auto lieferarten = [&] {
        std::vector<TLIUIDLieferart> r;
        for (int32_t id : {uidOhne, uidMit, uidLeer}) {
            TBaseAdresseUIDNR u;
            lesen(u, id);
            r.push_back(u.fLieferant_Lieferart_ID == 0 ? TLIUIDLieferart(-1) : u.LLieferant_Lieferart_Nr());
        }
        return r;
    };
    const std::vector<TLIUIDLieferart> vorher = lieferarten();
    lesen(firma, firmaID);
    BeginTransaction();
    firma.fEinAus_Modus = false;
    firma.GetPB()->Update();
    EndTransaction();
    schritt(fmEA, 4);
    EXPECT_EQ(lieferarten(), vorher) << "not a cash-basis client";
    lesen(firma, firmaID);
    BeginTransaction();
    firma.fEinAus_Modus = true;
    firma.GetPB()->Update();
    EndTransaction();
    schritt(fmEA, 4);
    EXPECT_EQ(lieferarten(), (std::vector<TLIUIDLieferart> {llErwerb, llBauleistung, llErwerb}));
    // Called on its own (outside a transaction) each record commits by itself.
    lesen(ohne, uidOhne);
    BeginTransaction();
    ohne.SLieferant_Lieferart_Nr(llOhne);
    ohne.GetPB()->Update();
    EndTransaction();
    EXPECT_EQ(MandantConvert::LieferantLieferartKorrektur(), 1);
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(lieferarten(), (std::vector<TLIUIDLieferart> {llErwerb, llBauleistung, llErwerb}));
}

// The closing part runs once per program file: a stored date within 1 hour 1 minute 1 second of
// the program file's leaves everything; beyond it, in either direction, the date is stored and
// the imports run. The countdown of the standard evaluations: 2, 1, then 0 with the import.
TEST_F(Korrekturen, TheClosingPartRunsOncePerProgramFileAndTheCountdownImportsAtZero)
{
    Oeffnen(QStringLiteral("abschluss"));
    EinFormular();
    ZaehlerSetzen(136, 64, 16, 41);
    int stdImporte = 0, bwa = 0, stdGliederungen = 0;
    Dienste().stdImporte = [&stdImporte](const QString&) { ++stdImporte; };
    Dienste().bwaGliederungenAktualisieren = [&bwa] { ++bwa; };
    Dienste().stdGliederungenAktualisieren = [&stdGliederungen] { ++stdGliederungen; };
    const TDateTime gespeichert = TDateTime::EncodeDate(2026, 6, 1) + TDateTime::EncodeTime(12, 0, 0, 0);
    const auto speichern = [](TDateTime d, int32_t countdown) {
        Aendern(MandantDivEinstellung2, [&](auto& e) {
            e.SLastFibuBWAImportDate(d);
            e.SEA_BWAErstimport(countdown);
        });
    };
    const double sekunde = 1.0 / 86400.0;
    struct Fall {
        double abstand; // in seconds, program file minus stored date
        bool laeuft;
    };
    for (const Fall f : {Fall {3661, false}, Fall {-3661, false}, Fall {3662, true}, Fall {-3662, true}, Fall {0, false}}) {
        speichern(gespeichert, 0);
        const TDateTime datei(double(gespeichert) + f.abstand * sekunde);
        Dienste().programmDateiDatum = [datei] { return datei; };
        stdImporte = 0;
        importe.clear();
        EXPECT_EQ(Lauf().toStdString(), "") << f.abstand;
        EXPECT_EQ(stdImporte, f.laeuft ? 1 : 0) << f.abstand;
        EXPECT_EQ(importe.join(u',').toStdString(), f.laeuft ? "1026 Ausgabemedium.txt" : "") << f.abstand;
        EXPECT_NEAR(double(MandantDivEinstellung2->LLastFibuBWAImportDate()), double(f.laeuft ? datei : gespeichert), sekunde) << f.abstand;
        EXPECT_EQ(bwa, 0) << "no cash-basis structure in this client";
    }
    // The countdown, with the closing part current.
    speichern(gespeichert, 2);
    Dienste().programmDateiDatum = [gespeichert] { return gespeichert; };
    QList<int> stand;
    for (int lauf = 0; lauf < 3; ++lauf) {
        EXPECT_EQ(Lauf().toStdString(), "");
        stand << MandantDivEinstellung2->LEA_BWAErstimport() << stdGliederungen;
    }
    EXPECT_EQ(stand, (QList<int> {1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(TransactionCount(), 0);
}

// The steps that import standard data: which definitions and files each imports, in order; the
// service kinds of the national bank's statistics are removed before their import.
TEST_F(Korrekturen, TheImportStepsImportTheirStandardFiles)
{
    Oeffnen(QStringLiteral("importschritte"));
    QStringList ordner;
    Dienste().stdImporte = [&ordner](const QString& o) { ordner << QStringLiteral("ZIM:") + QFileInfo(o).fileName(); };
    Dienste().stdExporte = [&ordner](const QString& o) { ordner << QStringLiteral("ZEX:") + QFileInfo(o).fileName(); };
    int oenbVorImport = -1;
    Dienste().datenImport = [&](int32_t code, const QString& datei) {
        importe << QStringLiteral("%1 %2").arg(code).arg(QFileInfo(datei).fileName());
        if (code == 1023) {
            oenbVorImport = 0;
            TBaseOeNBLeistungsart l;
            l.GetPB()->SetStatusFilter({9});
            for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
                ++oenbVorImport;
        }
    };
    BeginTransaction();
    for (int32_t code : {1, 2}) {
        TBaseOeNBLeistungsart l;
        l.ReInit();
        l.fCode = code;
        l.GetPB()->Insert();
    }
    EndTransaction();
    struct Fall {
        int familie, nr;
        const char* ordner;
        const char* importe;
    };
    const Fall faelle[] = {
        {fmEins, 40, "", "1023 OeNBLst.txt"},
        {fmEins, 57, "ZIM:FBStdZIM ZEX:FBStdZEX", ""},
        {fmEins, 62, "ZIM:FBStdZIM", ""},
        {fm2013, 19, "", "1008 Finanz.txt"},
        {fm2013, 24, "ZIM:FBStdZIM", "1011 SEPAVZ.txt"},
    };
    for (const Fall& f : faelle) {
        ordner.clear();
        importe.clear();
        ZaehlerSetzen(f.familie == fmEins ? f.nr - 1 : 136, f.familie == fm2013 ? f.nr - 1 : 64, 16, 41);
        KorrekturSchritt(f.familie, f.nr, false);
        EXPECT_EQ(ordner.join(u' ').toStdString(), f.ordner) << f.nr;
        EXPECT_EQ(importe.join(u' ').toStdString(), f.importe) << f.nr;
        EXPECT_EQ(f.familie == fmEins ? Zaehler().eins : Zaehler().j2013, f.nr);
        EXPECT_EQ(TransactionCount(), 0);
    }
    EXPECT_EQ(oenbVorImport, 0) << "the old service kinds went before the import";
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

// A real import opens its own transaction inside the step's and aborts it when it fails: without
// a write of its own the step keeps its work and counts as done; after a write the step fails as
// a whole and stays due, nothing of it kept.
TEST_F(Korrekturen, AnImportAbortingItsOwnTransactionEndsOnlyItsLevelsOrFailsTheWholeStep)
{
    Oeffnen(QStringLiteral("importtransaktion"));
    const auto filter = [] {
        int n = 0;
        TBaseBFilter b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            ++n;
        return n;
    };
    const int vorher = filter();
    for (const bool schreibt : {false, true}) {
        SCOPED_TRACE(schreibt ? "the import wrote before it failed" : "the import failed before writing");
        Dienste().datenImport = [schreibt](int32_t, const QString&) {
            RunInTransaction([schreibt] {
                if (schreibt) {
                    TBaseBFilter b;
                    b.ReInit();
                    b.fArt = 1;
                    b.SHerkunft(QStringLiteral("Import"));
                    b.SName(QStringLiteral("halb"));
                    b.GetPB()->Insert();
                }
                throw Exception(QStringLiteral("Importdatei fehlt"));
            });
        };
        TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
        ZaehlerSetzen(33, 64, 16, 41);
        if (schreibt) {
            EXPECT_THROW(KorrekturSchritt(fmEins, 34, false), Exception);
            EXPECT_EQ(Zaehler().eins, 33);
        } else {
            KorrekturSchritt(fmEins, 34, false);
            EXPECT_EQ(Zaehler().eins, 34);
        }
        EXPECT_EQ(TransactionCount(), 0);
        EXPECT_EQ(filter(), vorher);
        EXPECT_TRUE(protokoll.Texte().join(u'\n').contains(QStringLiteral("Importdatei fehlt"))) << protokoll.Texte().join(u'\n').toStdString();
    }
}

// Family one, steps 4, 9, 11 and 14 to 16, each on planted data; step 4 deletes data that no
// rerun may delete again, so "alle" passes over it once the counter is past it.
TEST_F(Korrekturen, EarlyFamilyOneStepsMendWhatIsPlanted)
{
    Oeffnen(QStringLiteral("frueh"));
    HeimatNationen();
    const auto schritt = [](int nr) { EinSchritt(nr); };
    const auto lesen = [](auto& r, int32_t id) { return Lies(r, id); };
    const auto anzahl = [](auto&& r) {
        int n = 0;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    };

    // 4: every extended-structure data record goes; a rerun of every step leaves new ones.
    for (int16_t seg : {1, 2, 3}) {
        Anlegen(TBaseErwGliederungDaten(), [seg](TBaseErwGliederungDaten& x) {
            x.fErwGliederung_ID = 7;
            x.fSegment = seg;
        });
    }
    EXPECT_EQ(anzahl(TBaseErwGliederungDaten()), 3);
    schritt(4);
    EXPECT_EQ(anzahl(TBaseErwGliederungDaten()), 0);
    {
        Anlegen(TBaseErwGliederungDaten(), [](TBaseErwGliederungDaten& x) { x.fErwGliederung_ID = 8; });
    }
    ZaehlerSetzen(4, 64, 16, 41);
    KorrekturSchritt(fmEins, 4, true);
    EXPECT_EQ(anzahl(TBaseErwGliederungDaten()), 1) << "a rerun keeps data entered after the step";
    ZaehlerSetzen(3, 64, 16, 41);
    KorrekturSchritt(fmEins, 4, true);
    EXPECT_EQ(anzahl(TBaseErwGliederungDaten()), 0) << "a counter below the step still runs it";

    // 9: without an Austrian house tax office nothing; with one the line is added once.
    schritt(9);
    TBaseUVADetail u;
    u.SetKeyCode(QStringLiteral("A"), maVorsteuer, 6);
    u.GetPB()->SetStatusFilter({4, 9});
    u.GetPB()->Get(5);
    EXPECT_NE(u.GetPB()->status(), 0);
    TBaseNation at;
    at.SetKeyAlle_Nationen(QStringLiteral("A"));
    at.GetPB()->Get(5);
    TBaseHausfinanzamt amt;
    Einfuegen(amt, [&at](TBaseHausfinanzamt& h) {
        h.fNation_ID = at.fID;
        h.SNation_Code(QStringLiteral("A"));
    });
    schritt(9);
    schritt(9);
    int zeilen = 0;
    {
        TBaseUVADetail d;
        d.GetPB()->SetStatusFilter({9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next()) {
            if (d.fCode != 6)
                continue;
            ++zeilen;
            EXPECT_EQ(d.LNation_Code().trimmed(), QStringLiteral("A"));
            EXPECT_EQ(d.fNation_ID, at.fID);
            EXPECT_EQ(d.LMwst_Art_Nr(), maVorsteuer);
            EXPECT_EQ(d.LSteuer_Art_Nr(), svEinfuhr);
            EXPECT_TRUE(d.fKammerumlage);
            EXPECT_EQ(d.LBezeichnung().trimmed(), QStringLiteral("Vorsteuern betreffend die geschuldete, auf dem Abgabenkonto "
                                                                 "verbuchte Einfuhrumsatzsteuer (§ 12 Abs. 1 Z 2 lit. b)"));
            EXPECT_TRUE(d.LBeschreibung().trimmed().isEmpty());
        }
    }
    EXPECT_EQ(zeilen, 1);

    // 11: notes get system user 1 as creator and user once the client knows that user.
    TBaseNotiz n1, n2;
    const int32_t notiz1 = Einfuegen(n1, [](TBaseNotiz& n) { n.fCode = 1; });
    const int32_t notiz2 = Einfuegen(n2, [](TBaseNotiz& n) {
        n.fCode = 2;
        n.fErstellt_von_ID = 77;
        n.fBenutzer_ID = 78;
        n.fBearbeiter_ID = 79;
    });
    schritt(11);
    ASSERT_TRUE(lesen(n2, notiz2));
    EXPECT_EQ(n2.fErstellt_von_ID, 77) << "without system user 1 nothing changes";
    Anlegen(TBaseMBenutzer(), [](TBaseMBenutzer& b) { b.fSBenutzer_ID = 2; });
    schritt(11);
    ASSERT_TRUE(lesen(n2, notiz2));
    EXPECT_EQ(n2.fErstellt_von_ID, 77) << "another user is not the first";
    Anlegen(TBaseMBenutzer(), [](TBaseMBenutzer& b) { b.fSBenutzer_ID = 1; });
    const int32_t mb = 1;
    schritt(11);
    for (int32_t id : {notiz1, notiz2}) {
        TBaseNotiz n;
        ASSERT_TRUE(lesen(n, id));
        EXPECT_EQ(n.fErstellt_von_ID, mb) << id;
        EXPECT_EQ(n.fBenutzer_ID, mb) << id;
    }
    ASSERT_TRUE(lesen(n2, notiz2));
    EXPECT_EQ(n2.fBearbeiter_ID, 79) << "the processor stays";

    // 14 and 16: the German line 35 of input tax becomes the triangular line 37 of output tax,
    // then output tax; an Austrian line 35 stays.
    TBaseNation de;
    de.SetKeyAlle_Nationen(QStringLiteral("D"));
    de.GetPB()->Get(5);
    TBaseUVADetail d35, a35;
    const int32_t zeile = Einfuegen(d35, [&de](TBaseUVADetail& x) {
        x.fNation_ID = de.fID;
        x.SNation_Code(QStringLiteral("D"));
        x.SMwst_Art_Nr(maVorsteuer);
        x.SSteuer_Art_Nr(svDreieck);
        x.fCode = 35;
        x.SBezeichnung(QStringLiteral("alt"));
    });
    const int32_t zeileA = Einfuegen(a35, [&at](TBaseUVADetail& x) {
        x.fNation_ID = at.fID;
        x.SNation_Code(QStringLiteral("A"));
        x.SMwst_Art_Nr(maVorsteuer);
        x.fCode = 35;
    });
    schritt(14);
    ASSERT_TRUE(lesen(d35, zeile));
    EXPECT_EQ(d35.fCode, 37);
    EXPECT_EQ(d35.LMwst_Art_Nr(), maUmsatzsteuer);
    EXPECT_EQ(d35.LSteuer_Art_Nr(), suDreieck);
    EXPECT_EQ(d35.LBezeichnung().trimmed(),
              QStringLiteral("§ 25b Abs.2 UStG, § 1c UStG, § 13a Abs.1Nr.6 UStG, § 6a Abs. 4 Satz 2 oder § 17 Abs.1 Satz 2 UStG"));
    ASSERT_TRUE(lesen(a35, zeileA));
    EXPECT_EQ(a35.fCode, 35);
    schritt(14);
    schritt(16);
    ASSERT_TRUE(lesen(d35, zeile));
    EXPECT_EQ(d35.fCode, 37);
    EXPECT_EQ(d35.LSteuer_Art_Nr(), suUmsatzsteuer);

    // 15: VAT ids without address go, and the customer and vendor pointing at them let go;
    // one with an address stays with its links.
    TBaseAdresse adr;
    const int32_t adresse = Einfuegen(adr, [](TBaseAdresse& a) { a.SMatchcode(QStringLiteral("HUBER")); });
    TBaseAdresseUIDNR los1, los2, fest;
    const int32_t uid1 = Einfuegen(los1, [](TBaseAdresseUIDNR& x) { x.SUID_Nummer(QStringLiteral("ATU1")); });
    const int32_t uid2 = Einfuegen(los2, [](TBaseAdresseUIDNR& x) { x.SUID_Nummer(QStringLiteral("ATU2")); });
    const int32_t uid3 = Einfuegen(fest, [adresse](TBaseAdresseUIDNR& x) {
        x.fAdresse_ID = adresse;
        x.SUID_Nummer(QStringLiteral("ATU3"));
    });
    // Customers and vendors are keyed by their address.
    const auto person = [](auto&& r, int32_t adresseID, int32_t uid) {
        BeginTransaction();
        r.ReInit();
        r.fAdresse_ID = adresseID;
        r.SKtonr(QString::number(adresseID));
        r.fAdresse_UIDNR_ID = uid;
        r.GetPB()->Insert();
        EndTransaction();
    };
    const auto uidVon = [](auto&& r, int32_t adresseID) {
        r.SetKeyAdresseID(adresseID);
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->Get(5);
        EXPECT_EQ(r.GetPB()->status(), 0) << adresseID;
        return int32_t(r.fAdresse_UIDNR_ID);
    };
    person(TBaseKunde(), 901, uid1);
    person(TBaseKunde(), 902, uid3);
    person(TBaseLieferant(), 903, uid2);
    schritt(15);
    TBaseAdresseUIDNR x;
    EXPECT_FALSE(lesen(x, uid1));
    EXPECT_FALSE(lesen(x, uid2));
    EXPECT_TRUE(lesen(x, uid3));
    EXPECT_EQ(uidVon(TBaseKunde(), 901), 0);
    EXPECT_EQ(uidVon(TBaseKunde(), 902), uid3);
    EXPECT_EQ(uidVon(TBaseLieferant(), 903), 0);
}

// The protocol lines of one level and above while it lives.
struct TMeldungen : TProtokollEmpfaengerBasis {
    explicit TMeldungen(int stufe) : TProtokollEmpfaengerBasis(stufe) { }
    void Empfangen(TDateTime, const QString& text, int) override { zeilen << text; }
    QStringList zeilen;
};

Currency C(const char* betrag) { return Currency::FromString(QString::fromLatin1(betrag)); }

// Step 6 checks only: per account the open amount of its items against its balance in the latest
// fiscal year; 25 differing accounts give 20 lines and the warning, and nothing is written.
TEST_F(Korrekturen, TheOpenItemCheckReportsTwentyDifferencesThenWarnsAndWritesNothing)
{
    Oeffnen(QStringLiteral("opsaldo"));
    const int32_t euro = EuroKontext();
    const auto ohneKontext = qScopeGuard([] { FreeMandantInland(); });
    int32_t jahr2026 = 0, jahr2025 = 0;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({9});
        bj.GetPB()->First();
        jahr2026 = bj.fID;
        jahr2025 = Einfuegen(bj, [](TBaseBuchungsjahr& j) {
            j.SVon_Datum(TDateTime::EncodeDate(2025, 1, 1));
            j.SBis_Datum(TDateTime::EncodeDate(2025, 12, 31));
        });
    }
    TBaseBereich mit, ohne;
    const int32_t bereichOP = Einfuegen(mit, [](TBaseBereich& b) {
        b.fCode = 1;
        b.fOP_Aktiv = true;
        b.fFuer_Kunde = true;
    });
    const int32_t bereichOhneOP = Einfuegen(ohne, [](TBaseBereich& b) { b.fCode = 2; });
    int32_t adresse = 1000;
    // An account with its owner, items of the given open amounts (each without currency and date:
    // the index of the open items leaves such items out) and its balance per year.
    const auto konto = [&](TKontoart art, int32_t bereich, std::initializer_list<const char*> posten,
                           std::initializer_list<std::tuple<int32_t, const char*, const char*>> salden) {
        ++adresse;
        const QString ktonr = QString::number(adresse);
        if (art == kaKundenkonto)
            Anlegen(TBaseKunde(), [&](TBaseKunde& k) {
                k.fAdresse_ID = adresse;
                k.SKtonr(ktonr);
                k.fBereich_ID = bereich;
            });
        else
            Anlegen(TBaseLieferant(), [&](TBaseLieferant& l) {
                l.fAdresse_ID = adresse;
                l.SKtonr(ktonr);
                l.fBereich_ID = bereich;
            });
        TBaseKonto k;
        const int32_t id = Einfuegen(k, [&](TBaseKonto& r) {
            r.SKontoart_Nr(art);
            r.SKtonr(ktonr);
            (art == kaKundenkonto ? r.fKunde_Adresse_ID : r.fLieferant_Adresse_ID) = adresse;
        });
        int nummer = 0;
        for (const char* betrag : posten) {
            TBaseOPHeader op;
            const int32_t opID = Einfuegen(op, [id, &nummer](TBaseOPHeader& o) {
                o.fKonto_ID = id;
                o.SOP_Nummer(QStringLiteral("R%1").arg(++nummer));
            });
            Anlegen(TBaseOPBewegung(), [&](TBaseOPBewegung& b) {
                b.fOPHeader_ID = opID;
                b.fFindIt = opID;
                b.fWaehrung_1_ID = euro;
                b.SZahlungsstatus_Nr(zsGebucht);
                b.fBetrag = C(betrag);
                b.fBetrag_Euro = C(betrag);
            });
        }
        for (const auto& [jahr, soll, haben] : salden)
            Anlegen(TBaseSaldoJahr(), [&](TBaseSaldoJahr& s) {
                s.fBuchungsjahr_ID = jahr;
                s.fKonto_ID = id;
                s.fWaehrung_1_ID = euro;
                s.fSoll_Umsatz = C(soll);
                s.fSoll_Umsatz_Euro = C(soll);
                s.fHaben_Umsatz = C(haben);
                s.fHaben_Umsatz_Euro = C(haben);
            });
        return id;
    };
    std::vector<int32_t> differenz;
    for (int i = 0; i < 25; ++i)
        // Items of 130 against a balance of 100 (debit 100, and 70 − 40 in two parts).
        differenz.push_back(konto(kaKundenkonto, bereichOP, {"100", "30"}, {{jahr2026, "170", "70"}}));
    konto(kaKundenkonto, bereichOP, {"100"}, {{jahr2026, "100", "0"}});
    konto(kaKundenkonto, bereichOP, {"100.05"}, {{jahr2026, "100", "0"}}); // 0.05 is no difference
    konto(kaKundenkonto, bereichOP, {"100"}, {{jahr2025, "40", "0"}, {jahr2026, "100", "0"}}); // the latest year counts
    konto(kaKundenkonto, bereichOhneOP, {}, {{jahr2026, "500", "0"}}); // no items kept: balance zero
    konto(kaLieferantenkonto, bereichOP, {"80"}, {{jahr2026, "0", "80"}}); // a vendor's credit is what is owed
    const QStringList vorher = AlleZeilen();

    TMeldungen meldungen(7);
    ZaehlerSetzen(5, 64, 16, 41);
    KorrekturSchritt(fmEins, 6, false);
    EXPECT_EQ(Zaehler().eins, 6);

    ASSERT_EQ(meldungen.zeilen.size(), 21) << meldungen.zeilen.join(u'\n').toStdString();
    for (int i = 0; i < 20; ++i) {
        TKonto k;
        k.SetKeyKonto_ID(differenz[size_t(i)]);
        k.GetPB()->Get(5);
        EXPECT_TRUE(meldungen.zeilen[i].startsWith(k.IdText() + QStringLiteral(" ATS:") + BetragString(C("30")) + QStringLiteral(" EUR:")
                                                   + BetragString(C("30")) + u' '))
            << meldungen.zeilen[i].toStdString();
    }
    EXPECT_EQ(meldungen.zeilen.last(), QStringLiteral("ACHTUNG!! Es wurden Differenzen zwischen OP und Konto festgestellt, wenden Sie "
                                                      "sich bitte an die Firma Qxr Talbrin um diese zu beheben!"));
    // Only the counter moved.
    const QString einstellungen = MandantDivEinstellung->GetTable()->fName + u':';
    QStringList geaendert;
    const QStringList nachher = AlleZeilen();
    for (const QString& z : nachher)
        if (!vorher.contains(z))
            geaendert << z.section(u':', 0, 0);
    EXPECT_EQ(vorher.size(), nachher.size());
    EXPECT_EQ(geaendert, QStringList {einstellungen.chopped(1)});
}

// Step 7: the tourist board's consolidation goes by e-mail under the client's number, to the
// installation's recipient; without one the client's address stays.
TEST_F(Korrekturen, TheConsolidationGoesByMailToTheInstallationsRecipientUnderTheClientsNumber)
{
    Oeffnen(QStringLiteral("tvb"));
    const QString vorgabe = MandantEinstVorgaben().TVB_Konsolidierung_Adresse;
    const auto zurueck = qScopeGuard([&] { MandantEinstVorgaben().TVB_Konsolidierung_Adresse = vorgabe; });
    struct Fall {
        const char* empfaenger;
        const char* erwartet;
    };
    for (const Fall& f : {Fall {"", "verband@beispiel.at"}, Fall {"tvb@example.org", "tvb@example.org"}}) {
        SCOPED_TRACE(f.empfaenger);
        MandantEinstVorgaben().TVB_Konsolidierung_Adresse = QString::fromLatin1(f.empfaenger);
        Aendern(MandantDivEinstellung, [](TMandantDivEinstRec& e) {
            e.STVB_Konsolidierung_Als_Email(false);
            e.STVB_Konsolidierung_Adresse(QStringLiteral("verband@beispiel.at"));
            e.STVB_Verbandsnummer(QStringLiteral("99"));
        });
        ZaehlerSetzen(6, 64, 16, 41);
        KorrekturSchritt(fmEins, 7, false);
        EXPECT_EQ(Zaehler().eins, 7);
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        EXPECT_TRUE(MandantDivEinstellung->LTVB_Konsolidierung_Als_Email());
        EXPECT_EQ(MandantDivEinstellung->LTVB_Konsolidierung_Adresse().trimmed(), QString::fromLatin1(f.erwartet));
        EXPECT_EQ(MandantDivEinstellung->LTVB_Verbandsnummer().trimmed(), QStringLiteral("3")) << "client 3";
    }
}

// A client that has changed over to its secondary currency, the euro.
struct TUmgestellt : qktest::WaehrungsQuelle {
    TEuroUmstellungsLage EuroUmstellung() override
    {
        const TDateTime ende = TDateTime::EncodeDate(2026, 12, 31);
        return {ende, true, ende, true};
    }
};

// Step 8: the automatic movements of a VAT return's chamber-levy transfer that still name the
// schilling after the changeover keep their euro amounts as their own, in euro, no longer
// converted; other movements stay as they are.
TEST_F(Korrekturen, ChamberLevyTransfersAfterTheChangeoverKeepTheirEuroAmounts)
{
    Oeffnen(QStringLiteral("kammer"));
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->First();
    const int32_t jahr = bj.fID;
    const auto waehrung = [this](int32_t code, const char* bez) {
        TBaseWaehrung w;
        return Einfuegen(w, [&](TBaseWaehrung& r) {
            r.fCode = code;
            r.SBezeichnung(QString::fromLatin1(bez));
            r.fEU_Waehrung = true;
        });
    };
    const int32_t ats = waehrung(1, "ATS"), eur = waehrung(2, "EUR");
    TUmgestellt quelle;
    quelle.primaer = ats;
    quelle.sekundaer = eur;
    CreateMandantInland(quelle);
    mandantInland->NeuLaden();
    const auto ohneKontext = qScopeGuard([] { FreeMandantInland(); });
    ASSERT_TRUE(mandantInland->automatischTauscht());
    TBaseJournalHeader k1, k2;
    const int32_t umbuchung = Einfuegen(k1, [](TBaseJournalHeader& h) { h.SBelegnummer_Alt(QStringLiteral("KU1")); });
    const int32_t anderer = Einfuegen(k2, [](TBaseJournalHeader& h) { h.SBelegnummer_Alt(QStringLiteral("AR1")); });
    Anlegen(TBaseUVA(), [umbuchung](TBaseUVA& u) { u.fKam_Umb_JouHead_ID = umbuchung; });
    Anlegen(TBaseUVA(), [](TBaseUVA& u) { u.fMwst_Periode = 202602; }); // a return without transfer
    struct Fall {
        const char* was;
        bool aufUmbuchung;
        int32_t waehrung1;
        TAutoEuro modus;
        bool geaendert;
    };
    const Fall faelle[] = {
        {"automatic schilling movement of the transfer", true, ats, aeAutomatisch, true},
        {"not automatic", true, ats, aeNicht, false},
        {"already in euro", true, eur, aeAutomatisch, false},
        {"another entry", false, ats, aeAutomatisch, false},
    };
    std::vector<int32_t> ids;
    for (const Fall& f : faelle) {
        TBaseKontoBewegung b;
        ids.push_back(Einfuegen(b, [&](TBaseKontoBewegung& r) {
            r.fJouHead_ID = f.aufUmbuchung ? umbuchung : anderer;
            r.fBuchungsjahr_ID = jahr;
            r.SBelegdatum(TDateTime::EncodeDate(2026, 3, 31));
            r.fWaehrung_1_ID = f.waehrung1;
            r.SWaehrung_Auto_Nr(f.modus);
            r.fNetto_KB = C("137.60");
            r.fNetto_KB_Euro = C("10");
            r.fNetto_KB_Fremd = C("137.60");
            r.fMwst_KB = C("27.52");
            r.fMwst_KB_Euro = C("2");
            r.fMwst_KB_Fremd = C("27.52");
        }));
    }
    ZaehlerSetzen(7, 64, 16, 41);
    KorrekturSchritt(fmEins, 8, false);
    EXPECT_EQ(Zaehler().eins, 8);
    EXPECT_EQ(TransactionCount(), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        const Fall& f = faelle[i];
        SCOPED_TRACE(f.was);
        TBaseKontoBewegung b;
        b.SetKeyID(ids[i]);
        b.GetPB()->Get(5);
        EXPECT_EQ(b.fWaehrung_1_ID, f.geaendert ? eur : f.waehrung1);
        EXPECT_EQ(b.LWaehrung_Auto_Nr(), f.geaendert ? aeNicht : f.modus);
        EXPECT_EQ(Currency(b.fNetto_KB_Fremd), f.geaendert ? C("10") : C("137.60"));
        EXPECT_EQ(Currency(b.fMwst_KB_Fremd), f.geaendert ? C("2") : C("27.52"));
        EXPECT_EQ(Currency(b.fNetto_KB_Euro), C("10"));
        EXPECT_EQ(Currency(b.fNetto_KB), C("137.60"));
    }
}

// Step 13: per fiscal year, from its first month to its last, a cost balance whose home budget
// and alternative budget are not both above zero (or both not) gets the alternative part from
// the home one, rounded to cents; months outside every year and budgets that agree stay, and the
// current fiscal year is back afterwards.
TEST_F(Korrekturen, CostBudgetsGetTheirAlternativePartWithinEachFiscalYear)
{
    Oeffnen(QStringLiteral("budget"));
    const int32_t euro = EuroKontext();
    const auto ohneKontext = qScopeGuard([] { FreeMandantInland(); });
    // Fiscal years July 2024 to June 2025 and the calendar year 2026 (opened with the client).
    TBaseBuchungsjahr frueher;
    Einfuegen(frueher, [](TBaseBuchungsjahr& j) {
        j.SVon_Datum(TDateTime::EncodeDate(2024, 7, 1));
        j.SBis_Datum(TDateTime::EncodeDate(2025, 6, 30));
    });
    TBuchungsjahr aktuell;
    aktuell.GetPB()->SetStatusFilter({9});
    aktuell.GetPB()->First();
    while (aktuell.LVon_Datum() != TDateTime::EncodeDate(2026, 1, 1))
        aktuell.GetPB()->Next();
    ASSERT_EQ(aktuell.GetPB()->status(), 0);
    const int32_t aktuellID = aktuell.fID;
    AktBuchungsJahr = &aktuell;
    const auto ohneJahr = qScopeGuard([] { AktBuchungsJahr = nullptr; });
    struct Fall {
        int16_t jahr, monat;
        const char *budget1, *budget2, *erwartet;
    };
    const Fall faelle[] = {
        {2024, 7, "100.005", "0", "100.01"},   // the first month of the earlier year, half a cent up
        {2025, 6, "-0.005", "12", "-0.01"},    // its last month; half a cent away from zero
        {2025, 3, "50", "40", "40"},           // both above zero: it stays
        {2025, 9, "70", "0", "0"},             // between the years: outside every year
        {2024, 6, "70", "0", "0"},             // before the first year
        {2026, 12, "0", "30", "0"},            // the alternative part only: it follows the home one
        {2026, 1, "0", "0", "0"},
    };
    std::vector<int32_t> ids;
    int16_t koart = 0;
    for (const Fall& f : faelle) {
        TBaseKoreSaldoMonat s;
        ids.push_back(Einfuegen(s, [&](TBaseKoreSaldoMonat& r) {
            r.fJahr = f.jahr;
            r.fMonat = f.monat;
            r.fKoart_ID = ++koart;
            r.fBudget_1 = C(f.budget1);
            r.fBudget_2 = C(f.budget2);
        }));
    }
    ZaehlerSetzen(12, 64, 16, 41);
    KorrekturSchritt(fmEins, 13, false);
    EXPECT_EQ(Zaehler().eins, 13);
    for (size_t i = 0; i < ids.size(); ++i) {
        const Fall& f = faelle[i];
        SCOPED_TRACE(testing::Message() << f.jahr << "/" << f.monat);
        TBaseKoreSaldoMonat s;
        s.SetKeyID(ids[i]);
        s.GetPB()->Get(5);
        EXPECT_EQ(Currency(s.fBudget_2), C(f.erwartet));
        EXPECT_EQ(Currency(s.fBudget_1), C(f.budget1));
    }
    EXPECT_EQ(AktBuchungsJahr->fID, aktuellID);
    EXPECT_EQ(AktBuchungsJahr->LVon_Datum(), TDateTime::EncodeDate(2026, 1, 1)) << "the current year is back";
}

// Steps 41 to 44: the summary-return kind of house tax offices outside Austria, the VAT-id periods of the financial journal from 2006, the
// change stamps of every fiscal year and the installation's support server.
TEST_F(Korrekturen, FamilyOneStepsFortyOneToFortyFourMendWhatIsPlanted)
{
    Oeffnen(QStringLiteral("vierzig"));
    const auto schritt = [](int nr) { EinSchritt(nr); };
    const auto lesen = [](auto& r, int32_t id) { return Lies(r, id); };

    // 41: an Austrian office keeps its monthly summary return, a German one becomes quarterly.
    TBaseNation oe, de;
    const int32_t oesterreich = Einfuegen(oe, [](TBaseNation& n) {
        n.SCode(QStringLiteral("A"));
        n.SISO_Code(QStringLiteral("AT"));
        n.SInterne_Zuordnung_Nr(lrOesterreich);
    });
    const int32_t deutschland = Einfuegen(de, [](TBaseNation& n) {
        n.SCode(QStringLiteral("D"));
        n.SISO_Code(QStringLiteral("DE"));
        n.SInterne_Zuordnung_Nr(lrDeutschland);
    });
    TBaseHausfinanzamt ha, hd;
    const int32_t amtA = Einfuegen(ha, [oesterreich](TBaseHausfinanzamt& h) {
        h.fNation_ID = oesterreich;
        h.SNation_Code(QStringLiteral("A"));
        h.SZM_Art_DEPR_Nr(uaMonatlich);
    });
    const int32_t amtD = Einfuegen(hd, [deutschland](TBaseHausfinanzamt& h) {
        h.fNation_ID = deutschland;
        h.SNation_Code(QStringLiteral("D"));
        h.SZM_Art_DEPR_Nr(uaMonatlich);
    });
    schritt(41);
    ASSERT_TRUE(lesen(ha, amtA));
    EXPECT_EQ(ha.LZM_Art_DEPR_Nr(), uaMonatlich);
    ASSERT_TRUE(lesen(hd, amtD));
    EXPECT_EQ(hd.LZM_Art_DEPR_Nr(), uaVierteljj);

    // 42: (journal kind, document date, VAT-id period, VAT period, period afterwards).
    struct Fall {
        TJournalart art;
        int jahr;
        int32_t uid, mwst, danach;
    };
    const Fall faelle[] = {
        {jaFibu, 2006, 200603, 200604, 200604},
        {jaFibu, 2006, 200512, 200604, 200512}, // a VAT-id period of 2005 stays
        {jaFibu, 2005, 200603, 200604, 200603}, // an entry before 2006 stays
        {jaKore, 2007, 200703, 200704, 200703}, // not the financial journal
        {jaFibu, 2008, 200805, 200805, 200805},
    };
    std::vector<int32_t> bewegungen;
    int nr = 0;
    for (const Fall& x : faelle) {
        TBaseJournalHeader h;
        const int32_t kopf = Einfuegen(h, [&](TBaseJournalHeader& r) {
            r.SJournalart_Nr(x.art);
            r.SBelegdatum(TDateTime::EncodeDate(x.jahr, 3, 1));
            r.SBelegnummer_Alt(QStringLiteral("U%1").arg(++nr));
        });
        TBaseKontoBewegung b;
        bewegungen.push_back(Einfuegen(b, [&](TBaseKontoBewegung& r) {
            r.fJouHead_ID = kopf;
            r.fUID_Periode = x.uid;
            r.fMwst_Periode = x.mwst;
        }));
    }
    schritt(42);
    for (size_t i = 0; i < bewegungen.size(); ++i) {
        TBaseKontoBewegung b;
        ASSERT_TRUE(lesen(b, bewegungen[i]));
        EXPECT_EQ(b.fUID_Periode, faelle[i].danach) << i;
    }

    // 43: every fiscal year takes the client's two change stamps.
    TBaseBuchungsjahr zweites;
    Einfuegen(zweites, [](TBaseBuchungsjahr& j) {
        j.SVon_Datum(TDateTime::EncodeDate(2025, 1, 1));
        j.SBis_Datum(TDateTime::EncodeDate(2025, 12, 31));
    });
    const TDateTime afa = TDateTime::EncodeDate(2026, 2, 3) + TDateTime::EncodeTime(10, 11, 12, 0);
    const TDateTime bew = TDateTime::EncodeDate(2026, 4, 5) + TDateTime::EncodeTime(13, 14, 15, 0);
    Aendern(MandantDivEinstellung, [&](TMandantDivEinstRec& e) {
        e.SXLetzteAenderung_Anlagensummen(afa);
        e.SXLetzteAenderung_SachSaldo(bew);
    });
    schritt(43);
    int jahre = 0;
    {
        TBuchungsjahr j;
        j.GetPB()->SetStatusFilter({9});
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next(), ++jahre) {
            EXPECT_EQ(j.LAenderungAfA(), afa);
            EXPECT_EQ(j.LAenderungBew(), bew);
        }
    }
    EXPECT_EQ(jahre, 2);

    // 44: the installation's server; without one the client's stays.
    const TMandantEinstVorgaben vorgaben = MandantEinstVorgaben();
    const auto zurueck = qScopeGuard([&] { MandantEinstVorgaben() = vorgaben; });
    for (const auto& [vorgabe, erwartet] : {std::pair {"", "ftp.eigen.at"}, std::pair {"ftp.example.org", "ftp.example.org"}}) {
        MandantEinstVorgaben().FTP_Server = QString::fromLatin1(vorgabe);
        Aendern(MandantDivEinstellung, [](TMandantDivEinstRec& e) { e.SFTP_Server(QStringLiteral("ftp.eigen.at")); });
        schritt(44);
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        EXPECT_EQ(MandantDivEinstellung->LFTP_Server().trimmed(), QString::fromLatin1(erwartet));
    }
}

// Step 38: VAT ids lose blanks, dots, dashes and slashes on the movements and on the VAT-id
// records, unless the address has the cleaned number already. Step 39: allocation sources are
// numbered 1, 2, 3 per group, also a group larger than the temporary range of old versions.
TEST_F(Korrekturen, VatIdsAreCleanedAndAllocationSourcesNumberedPerGroup)
{
    Oeffnen(QStringLiteral("uid"));
    const auto schritt = [](int nr) { EinSchritt(nr); };
    const auto lesen = [](auto& r, int32_t id) { return Lies(r, id); };
    std::vector<std::pair<int32_t, const char*>> bewegungen;
    for (const auto& [uid, sauber] : {std::pair {"ATU 123.456-78", "ATU12345678"}, std::pair {"DE/999", "DE999"}, std::pair {"ATU1", "ATU1"}}) {
        TBaseKontoBewegung b;
        bewegungen.push_back({Einfuegen(b, [uid](TBaseKontoBewegung& r) { r.SUIDNR(QString::fromLatin1(uid)); }), sauber});
    }
    TBaseAdresseUIDNR u1, u2, u3;
    const int32_t schmutzig = Einfuegen(u1, [](TBaseAdresseUIDNR& u) {
        u.fAdresse_ID = 7;
        u.SUID_Nummer(QStringLiteral("ATU 999"));
    });
    const int32_t doppelt = Einfuegen(u2, [](TBaseAdresseUIDNR& u) {
        u.fAdresse_ID = 8;
        u.SUID_Nummer(QStringLiteral("ATU-555"));
    });
    Einfuegen(u3, [](TBaseAdresseUIDNR& u) {
        u.fAdresse_ID = 8;
        u.SUID_Nummer(QStringLiteral("ATU555"));
    });
    schritt(38);
    for (const auto& [id, sauber] : bewegungen) {
        TBaseKontoBewegung b;
        ASSERT_TRUE(lesen(b, id));
        EXPECT_EQ(b.LUIDNR().trimmed(), QString::fromLatin1(sauber));
    }
    ASSERT_TRUE(lesen(u1, schmutzig));
    EXPECT_EQ(u1.LUID_Nummer().trimmed(), QStringLiteral("ATU999"));
    ASSERT_TRUE(lesen(u2, doppelt));
    EXPECT_EQ(u2.LUID_Nummer().trimmed(), QStringLiteral("ATU-555")) << "the address has the clean number already";

    // Groups by cost centre (and month, year, flag, hierarchy): three, two, and 1,200 sources
    // whose old numbers run through the range the temporary values of old versions used.
    struct Gruppe {
        int32_t kst;
        int anzahl;
        int32_t ersteSortierung;
    };
    std::vector<std::pair<int32_t, int>> soll; // id, number expected
    for (const Gruppe& g : {Gruppe {1, 3, 50}, Gruppe {2, 2, 7}, Gruppe {3, 1200, -1100}}) {
        for (int i = 0; i < g.anzahl; ++i) {
            TBaseWaelzenUmlegenVon w;
            soll.push_back({Einfuegen(w, [&](TBaseWaelzenUmlegenVon& r) {
                                r.fKostenstelle_ID = g.kst;
                                r.fMonat = 1;
                                r.fJahr = 2026;
                                r.fSortierung = g.ersteSortierung + 10 * i;
                            }),
                            i + 1});
        }
    }
    schritt(39);
    for (const auto& [id, nr] : soll) {
        TBaseWaelzenUmlegenVon w;
        ASSERT_TRUE(lesen(w, id));
        ASSERT_EQ(w.fSortierung, nr) << "cost centre " << w.fKostenstelle_ID;
    }
}

// Step 45: open items and payment lines name only their partner's bank connections. An open
// item naming another address's connection, or one that is gone, names none; a payment line
// takes the partner's default connection, or joins the line of the same key in its run.
TEST_F(Korrekturen, OpenItemsAndPaymentLinesKeepOnlyTheirPartnersBankConnections)
{
    Oeffnen(QStringLiteral("bank"));
    const auto lesen = [](auto& r, int32_t id) { return Lies(r, id); };
    const int32_t kundeAdr = 41, fremdAdr = 42;
    int32_t code = 0;
    const auto bank = [&](int32_t adresse) {
        TBaseAdresseBank b;
        return Einfuegen(b, [&](TBaseAdresseBank& r) {
            r.fAdresse_ID = adresse;
            r.fCode = ++code;
        });
    };
    const int32_t eigene = bank(kundeAdr), standard = bank(kundeAdr), fremde = bank(fremdAdr);
    Anlegen(TBaseKunde(), [&](TBaseKunde& k) {
        k.fAdresse_ID = kundeAdr;
        k.SKtonr(QStringLiteral("20041"));
        k.fAdresse_Bank_ID = standard;
    });
    TBaseKonto kto;
    const int32_t konto = Einfuegen(kto, [&](TBaseKonto& k) {
        k.SKontoart_Nr(kaKundenkonto);
        k.SKtonr(QStringLiteral("20041"));
        k.fKunde_Adresse_ID = kundeAdr;
        k.fAdresse_ID = kundeAdr;
    });
    struct OP {
        int32_t bank, danach;
    };
    const OP posten[] = {{eigene, eigene}, {fremde, 0}, {9999, 0}};
    std::vector<int32_t> ops;
    int nr = 0;
    for (const OP& o : posten) {
        TBaseOPHeader h;
        ops.push_back(Einfuegen(h, [&](TBaseOPHeader& r) {
            r.fKonto_ID = konto;
            r.SOP_Nummer(QStringLiteral("B%1").arg(++nr));
            r.fAdresse_Bank_ID = o.bank;
        }));
    }
    // Lines of run 1: (bank connection, line number).
    const auto zeile = [&](int32_t bankID, int32_t zeilennummer) {
        TBaseZahlungsverkehrZeile z;
        return Einfuegen(z, [&](TBaseZahlungsverkehrZeile& r) {
            r.fZahlungsverkehr_ID = 1;
            r.fKonto_ID = konto;
            r.fAdresse_Bank_ID = bankID;
            r.fZeilennummer = zeilennummer;
        });
    };
    const int32_t z1 = zeile(fremde, 1), z2 = zeile(fremde, 2), z3 = zeile(standard, 2), z4 = zeile(eigene, 3);
    TBaseZahlungsZeileDetail d;
    const int32_t detail = Einfuegen(d, [z2](TBaseZahlungsZeileDetail& r) { r.fZahlungsZeile_ID = z2; });

    ZaehlerSetzen(44, 64, 16, 41);
    KorrekturSchritt(fmEins, 45, false);
    EXPECT_EQ(Zaehler().eins, 45);
    EXPECT_EQ(TransactionCount(), 0);
    for (size_t i = 0; i < ops.size(); ++i) {
        TBaseOPHeader h;
        ASSERT_TRUE(lesen(h, ops[i]));
        EXPECT_EQ(h.fAdresse_Bank_ID, posten[i].danach) << i;
    }
    TBaseZahlungsverkehrZeile z;
    ASSERT_TRUE(lesen(z, z1));
    EXPECT_EQ(z.fAdresse_Bank_ID, standard) << "the partner's default connection";
    EXPECT_FALSE(lesen(z, z2)) << "joined the line of the same key";
    ASSERT_TRUE(lesen(z, z3));
    EXPECT_EQ(z.fAdresse_Bank_ID, standard);
    ASSERT_TRUE(lesen(z, z4));
    EXPECT_EQ(z.fAdresse_Bank_ID, eigene);
    ASSERT_TRUE(lesen(d, detail));
    EXPECT_EQ(d.fZahlungsZeile_ID, z3) << "its detail lines move along";
}

// Step 48: a G/L account without account record gets one; the national bank's export flag
// follows output tax. Step 50: detail lines of proposals and collections lose references to
// open-item movements that are gone, and go when none is left; dunning runs stay; the sums of
// the runs of every mode are recomputed after (the program's payment module does that).
TEST_F(Korrekturen, AccountRecordsOfGLAccountsAndPaymentDetailsWithoutMovements)
{
    Oeffnen(QStringLiteral("zv"));
    const auto lesen = [](auto& r, int32_t id) { return Lies(r, id); };
    TBaseSachkonto s1, s2;
    const int32_t erloes = Einfuegen(s1, [](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("4000"));
        s.SMwst_Art_Nr(maUmsatzsteuer);
    });
    const int32_t aufwand = Einfuegen(s2, [](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("5000"));
        s.SMwst_Art_Nr(maVorsteuer);
        s.fOeNB_IstExport = true;
    });
    Anlegen(TBaseKonto(), [aufwand](TBaseKonto& k) {
        k.SKontoart_Nr(kaSachkonto);
        k.SKtonr(QStringLiteral("5000"));
        k.fSachkonto_ID = aufwand;
    });
    ZaehlerSetzen(47, 64, 16, 41);
    KorrekturSchritt(fmEins, 48, false);
    EXPECT_EQ(Zaehler().eins, 48);
    for (const auto& [id, nr, export_] : {std::tuple {erloes, "4000", true}, std::tuple {aufwand, "5000", false}}) {
        TBaseKonto k;
        k.SetKeyRSachkonto(id);
        k.GetPB()->SetStatusFilter({4});
        k.GetPB()->Get(5);
        ASSERT_EQ(k.GetPB()->status(), 0) << nr;
        EXPECT_EQ(k.LKontoart_Nr(), kaSachkonto);
        EXPECT_EQ(k.LKtonr().trimmed(), QString::fromLatin1(nr));
        TBaseSachkonto s;
        ASSERT_TRUE(lesen(s, id));
        EXPECT_EQ(bool(s.fOeNB_IstExport), export_) << nr;
    }
    int konten = 0;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            konten += k.fSachkonto_ID == aufwand;
    }
    EXPECT_EQ(konten, 1) << "an account that has its record gets no second";

    TBaseOPBewegung bew;
    const int32_t bewegung = Einfuegen(bew, [](TBaseOPBewegung& b) { b.fFindIt = 1; });
    TBaseZahlungsverkehr v1, v2;
    const int32_t vorschlag = Einfuegen(v1, [](TBaseZahlungsverkehr& v) {
        v.SZahlungsverkehrModus_Nr(zvZahlung);
        v.fFindIt = 1;
    });
    const int32_t mahnlauf = Einfuegen(v2, [](TBaseZahlungsverkehr& v) {
        v.SZahlungsverkehrModus_Nr(zvMahnung);
        v.fFindIt = 2;
    });
    const auto zeile = [this](int32_t lauf) {
        TBaseZahlungsverkehrZeile z;
        return Einfuegen(z, [lauf](TBaseZahlungsverkehrZeile& r) { r.fZahlungsverkehr_ID = lauf; });
    };
    const int32_t zv = zeile(vorschlag), zm = zeile(mahnlauf);
    struct Detail {
        int32_t zeile, zahlung, skonto, kurs;
        bool bleibt;
        int32_t zahlungDanach, skontoDanach;
    };
    const Detail faelle[] = {
        {zv, bewegung, 8888, 0, true, bewegung, 0}, // the discount movement is gone
        {zv, 7777, 0, 0, false, 0, 0},              // nothing left
        {zm, 7777, 0, 0, true, 7777, 0},            // a dunning run is not checked
    };
    std::vector<int32_t> ids;
    for (const Detail& f : faelle) {
        TBaseZahlungsZeileDetail d;
        ids.push_back(Einfuegen(d, [&f](TBaseZahlungsZeileDetail& r) {
            r.fZahlungsZeile_ID = f.zeile;
            r.fOP_Bewegung_ID = f.zahlung;
            r.fOP_Bew_Skonto_ID = f.skonto;
            r.fOP_Bew_KursD_ID = f.kurs;
        }));
    }
    ZaehlerSetzen(49, 64, 16, 41);
    EXPECT_THROW(KorrekturSchritt(fmEins, 50, false), EKorrekturAusstehend) << "without the payment module's sums";
    EXPECT_EQ(Zaehler().eins, 49);
    QList<int> summen;
    Dienste().zahlungslaufSummen = [&summen](int modus, int32_t anzahl, bool alle) {
        EXPECT_EQ(anzahl, 1000);
        EXPECT_FALSE(alle);
        summen << modus;
    };
    KorrekturSchritt(fmEins, 50, false);
    EXPECT_EQ(Zaehler().eins, 50);
    EXPECT_EQ(summen, (QList<int> {zvMahnung, zvEinziehung, zvZahlung}));
    for (size_t i = 0; i < ids.size(); ++i) {
        TBaseZahlungsZeileDetail d;
        const bool da = lesen(d, ids[i]);
        EXPECT_EQ(da, faelle[i].bleibt) << i;
        if (!da)
            continue;
        EXPECT_EQ(d.fOP_Bewegung_ID, faelle[i].zahlungDanach) << i;
        EXPECT_EQ(d.fOP_Bew_Skonto_ID, faelle[i].skontoDanach) << i;
    }
}

// Step 52: the print preview's widths go to the user's profile (through the settings' save
// hook). Step 55: notes without processor get the system's first user when the client has it.
TEST_F(Korrekturen, PrintPreviewWidthsAndTheProcessorOfNotes)
{
    Oeffnen(QStringLiteral("notiz"));
    std::vector<std::tuple<int32_t, int32_t, int32_t>> gespeichert;
    const auto vorher = MandantEinstDruckvorschauSpeichern;
    MandantEinstDruckvorschauSpeichern = [&gespeichert](TMandantDivEinst2Rec& e) {
        gespeichert.push_back({e.DruckvorschauBreite, e.FDruckvorschauBenutzerbreite, e.FDruckvorschauBenutzerbreiteLS});
    };
    const auto zurueck = qScopeGuard([&] { MandantEinstDruckvorschauSpeichern = vorher; });
    ZaehlerSetzen(51, 64, 16, 41);
    KorrekturSchritt(fmEins, 52, false);
    EXPECT_EQ(Zaehler().eins, 52);
    ASSERT_FALSE(gespeichert.empty());
    EXPECT_EQ(gespeichert.back(), std::make_tuple(2, 1024, 1280));

    const auto lesen = [](TBaseNotiz& r, int32_t id) {
        r.SetKeyID(id);
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->Get(5);
        r.GetPB()->SetStatusFilter({});
    };
    TBaseNotiz n1, n2;
    const int32_t ohne = Einfuegen(n1, [](TBaseNotiz& n) { n.fCode = 1; });
    const int32_t mit = Einfuegen(n2, [](TBaseNotiz& n) {
        n.fCode = 2;
        n.fBearbeiter_ID = 79;
    });
    ZaehlerSetzen(54, 64, 16, 41);
    KorrekturSchritt(fmEins, 55, false);
    lesen(n1, ohne);
    EXPECT_EQ(n1.fBearbeiter_ID, 0) << "the client does not know the system's first user";
    Anlegen(TBaseMBenutzer(), [](TBaseMBenutzer& b) { b.fSBenutzer_ID = 1; });
    ZaehlerSetzen(54, 64, 16, 41);
    KorrekturSchritt(fmEins, 55, false);
    EXPECT_EQ(Zaehler().eins, 55);
    lesen(n1, ohne);
    EXPECT_EQ(n1.fBearbeiter_ID, 1);
    lesen(n2, mit);
    EXPECT_EQ(n2.fBearbeiter_ID, 79);
}

// A client whose company names its language.
class SprachQuelle : public qktest::WaehrungsQuelle {
public:
    QString sprache;
    std::optional<TSpracheDaten> FirmenstammSprache() override { return TSpracheDaten {0, sprache}; }
};

// Every dunning text as "kind code|level|language|kind of text|stored text up to its end".
QStringList Mahntexte()
{
    QStringList out;
    TBaseMahnungText t;
    t.GetPB()->SetStatusFilter({9});
    for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next()) {
        TBaseMahnart m;
        m.SetKeyID(t.fMahnart_ID);
        m.GetPB()->SetStatusFilter({4, 9});
        m.GetPB()->Get(5);
        QByteArray text = t.LText();
        text.truncate(qsizetype(qstrnlen(text.constData(), size_t(text.size()))));
        out << QStringLiteral("%1%2|%3|%4|%5|%6|%7")
                   .arg(m.fFuer_Kunde ? QStringLiteral("K") : QStringLiteral("L"))
                   .arg(m.fCode)
                   .arg(t.fMahnstufe)
                   .arg(t.LSprache_Code().trimmed())
                   .arg(int(t.LMahntext_Art_Nr()))
                   .arg(t.fSprache_ID)
                   .arg(QString::fromLatin1(text));
    }
    out.sort();
    return out;
}

// Step 65: the head and foot texts of the customers' balance confirmation (level 999) of the
// customers' dunning kind 1 in the client's language ("D" without one) become the vendors' (996);
// a text the client has there stays, other languages, kinds and text kinds are not copied; the
// Austrian input-tax lines 44 to 46 get the chamber levy.
TEST_F(Korrekturen, TheVendorsBalanceConfirmationTakesTheCustomersTextsInTheClientsLanguage)
{
    Oeffnen(QStringLiteral("mahntext"));
    TBaseMahnart k1, k2, l1;
    const int32_t eins = Einfuegen(k1, [](TBaseMahnart& m) {
        m.fFuer_Kunde = true;
        m.fCode = 1;
    });
    const int32_t zwei = Einfuegen(k2, [](TBaseMahnart& m) {
        m.fFuer_Kunde = true;
        m.fCode = 2;
    });
    const int32_t lieferant = Einfuegen(l1, [](TBaseMahnart& m) {
        m.fFuer_Kunde = false;
        m.fCode = 1;
    });
    const auto text = [](int32_t mahnart, int16_t stufe, const char* sprache, int32_t spracheID, TMahntextArt art, const char* rtf) {
        Anlegen(TBaseMahnungText(), [&](TBaseMahnungText& t) {
            t.fMahnart_ID = mahnart;
            t.fMahnstufe = stufe;
            t.fSprache_ID = spracheID;
            t.SSprache_Code(QString::fromLatin1(sprache));
            t.SMahntext_Art_Nr(art);
            t.SText(QByteArray(rtf));
        });
    };
    text(eins, 999, "D", 4, maKopf, "{\\rtf1 Kopf D}");
    text(eins, 999, "D", 4, maFuss, "{\\rtf1 Fuss D}");
    text(eins, 999, "D", 4, maEMailBetreff, "Betreff");
    text(eins, 999, "E", 5, maKopf, "{\\rtf1 Head E}");
    text(eins, 999, "E", 5, maFuss, "{\\rtf1 Foot E}");
    text(eins, 996, "E", 5, maFuss, "{\\rtf1 own foot E}");
    text(zwei, 999, "D", 4, maKopf, "{\\rtf1 Kopf 2}");
    text(lieferant, 999, "D", 4, maKopf, "{\\rtf1 Kopf L}");
    std::vector<std::pair<int32_t, bool>> zeilen;
    for (const auto& [nation, art, code] : {std::tuple {"A", maVorsteuer, 44}, std::tuple {"A", maVorsteuer, 45},
                                            std::tuple {"A", maVorsteuer, 46}, std::tuple {"A", maVorsteuer, 47},
                                            std::tuple {"A", maUmsatzsteuer, 45}, std::tuple {"D", maVorsteuer, 45}}) {
        TBaseUVADetail u;
        const int32_t id = Einfuegen(u, [&](TBaseUVADetail& d) {
            d.SNation_Code(QString::fromLatin1(nation));
            d.SMwst_Art_Nr(art);
            d.fCode = code;
        });
        zeilen.push_back({id, std::string_view(nation) == "A" && art == maVorsteuer && code >= 44 && code <= 46});
    }
    const QStringList vorher = Mahntexte();

    EinSchritt(65);
    QStringList erwartet = vorher;
    erwartet << QStringLiteral("K1|996|D|0|4|{\\rtf1 Kopf D}") << QStringLiteral("K1|996|D|1|4|{\\rtf1 Fuss D}");
    erwartet.sort();
    EXPECT_EQ(Mahntexte().join(u'\n').toStdString(), erwartet.join(u'\n').toStdString());
    for (const auto& [id, kammerumlage] : zeilen) {
        TBaseUVADetail u;
        ASSERT_TRUE(Lies(u, id));
        EXPECT_EQ(bool(u.fKammerumlage), kammerumlage) << u.LNation_Code().toStdString() << " " << u.fCode;
    }
    // A second run changes nothing.
    NochmalOhneWirkung(65);

    // A client in English: the English head is copied, the own English foot stays.
    SprachQuelle quelle;
    quelle.sprache = QStringLiteral("E");
    CreateMandantInland(quelle);
    const auto ohneKontext = qScopeGuard([] { FreeMandantInland(); });
    EinSchritt(65);
    erwartet << QStringLiteral("K1|996|E|0|5|{\\rtf1 Head E}");
    erwartet.sort();
    EXPECT_EQ(Mahntexte().join(u'\n').toStdString(), erwartet.join(u'\n').toStdString());
}

// Steps 68 and 69: the unnamed import settings of the system's users become "VtlImport"; where
// that name exists the unnamed record goes; other users' and kinds' records stay.
TEST_F(Korrekturen, TheUnnamedImportSettingsBecomeVtlImportOrGoWhereTheNameExists)
{
    Oeffnen(QStringLiteral("vtlimport"));
    const auto einst = [](int32_t benutzer, int8_t art, const char* name) {
        TBaseBenutzereinst b;
        return Einfuegen(b, [&](TBaseBenutzereinst& r) {
            r.fSBenutzer_ID = benutzer;
            r.fArt = art;
            r.SBezeichnung(QString::fromLatin1(name));
        });
    };
    const auto alle = [] {
        QStringList out;
        TBaseBenutzereinst b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            out << QStringLiteral("%1:%2/%3/%4").arg(b.fID).arg(b.fSBenutzer_ID).arg(b.fArt).arg(b.LBezeichnung().trimmed());
        return out.join(u' ').toStdString();
    };
    const int32_t unbenannt = einst(0, 2, "");
    const int32_t andererBenutzer = einst(5, 2, "");
    const int32_t andereArt = einst(0, 1, "");
    EinSchritt(68);
    EXPECT_EQ(alle(), QStringLiteral("%1:0/2/VtlImport %2:5/2/ %3:0/1/").arg(unbenannt).arg(andererBenutzer).arg(andereArt).toStdString());

    // An older version wrote a new unnamed record beside the named one: it goes.
    einst(0, 2, "");
    EinSchritt(69);
    EXPECT_EQ(alle(), QStringLiteral("%1:0/2/VtlImport %2:5/2/ %3:0/1/").arg(unbenannt).arg(andererBenutzer).arg(andereArt).toStdString());
    NochmalOhneWirkung(69);
}

// The cost month balances: how many rows there are.
int KoreSaldenZeilen()
{
    int n = 0;
    TBaseKoreSaldoMonat m;
    m.GetPB()->SetStatusFilter({9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        ++n;
    return n;
}

// Steps 71 and 73: cost movements on the profit centre with ID 1 or none get its code again;
// step 73 only after a pass created that profit centre; no cost balance moves.
TEST_F(Korrekturen, CostMovementsOfTheFirstProfitCentreGetItsCodeWithoutMovingBalances)
{
    Oeffnen(QStringLiteral("profitcenter"));
    TBaseProfitcenter p1, p2;
    ASSERT_EQ(Einfuegen(p1, [](TBaseProfitcenter& p) { p.SCode(QStringLiteral("01")); }), 1);
    const int32_t zwei = Einfuegen(p2, [](TBaseProfitcenter& p) { p.SCode(QStringLiteral("02")); });
    const auto bewegung = [](int32_t pc, const char* code) {
        TBaseKoreBewegung k;
        return Einfuegen(k, [&](TBaseKoreBewegung& b) {
            b.fProfitcenter_ID = pc;
            b.SProfitC_Code(QString::fromLatin1(code));
            b.SDatum(TDateTime::EncodeDate(2026, 3, 1));
        });
    };
    const auto stand = [](int32_t id) {
        TBaseKoreBewegung k;
        EXPECT_TRUE(Lies(k, id));
        return QStringLiteral("%1/%2").arg(k.fProfitcenter_ID).arg(k.LProfitC_Code().trimmed()).toStdString();
    };
    const int32_t ohneCode = bewegung(1, "");
    const int32_t ohnePC = bewegung(0, "");
    const int32_t andererPC = bewegung(zwei, "");
    const int32_t richtig = bewegung(1, "01");
    EinSchritt(71);
    EXPECT_EQ(stand(ohneCode), "1/01");
    EXPECT_EQ(stand(ohnePC), "1/01");
    EXPECT_EQ(stand(andererPC), QStringLiteral("%1/").arg(zwei).toStdString());
    EXPECT_EQ(stand(richtig), "1/01");
    EXPECT_EQ(KoreSaldenZeilen(), 0) << "the balances are left to the rebuild of step 80";
    NochmalOhneWirkung(71);

    const int32_t spaeter = bewegung(1, "");
    DritterDurchlauf::StandardProfitcenterAngelegt() = false;
    EinSchritt(73);
    EXPECT_EQ(stand(spaeter), "1/") << "no pass created the profit centre";
    DritterDurchlauf::StandardProfitcenterAngelegt() = true;
    EinSchritt(73);
    EXPECT_EQ(stand(spaeter), "1/01");
    EXPECT_EQ(KoreSaldenZeilen(), 0);
    // The driver forgets the pass's news at the end of its run.
    ZaehlerSetzen(136, 64, 16, 41);
    EinFormular();
    Dienste().programmDateiDatum = [] { return MandantDivEinstellung2->LLastFibuBWAImportDate(); };
    DritterDurchlauf::StandardProfitcenterAngelegt() = true;
    EXPECT_EQ(Lauf(), QString());
    EXPECT_FALSE(DritterDurchlauf::StandardProfitcenterAngelegt());
}

// Steps 80, 82 and 83 on the cost movements: empty allocation sources become the movement's own
// values and the balances are rebuilt through the installed work (without it the step stays
// due); accounting and manual movements roll over from their own cost type and profit centre
// and get the codes of the relations they name without one; rolling and allocation movements
// keep theirs.
TEST_F(Korrekturen, CostMovementsGetTheirSourcesAndCodesAndTheBalancesAreRebuilt)
{
    Oeffnen(QStringLiteral("korebewegung"));
    TBaseKostenstelle kst, kst2;
    TBaseKostenart koart, koart2;
    TBaseKostentraeger ktr;
    TBaseProfitcenter pc;
    const int32_t k5 = Einfuegen(kst, [](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K5")); });
    const int32_t k6 = Einfuegen(kst2, [](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K6")); });
    const int32_t a7 = Einfuegen(koart, [](TBaseKostenart& r) { r.SCode(QStringLiteral("A7")); });
    const int32_t a8 = Einfuegen(koart2, [](TBaseKostenart& r) { r.SCode(QStringLiteral("A8")); });
    const int32_t t3 = Einfuegen(ktr, [](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T3")); });
    const int32_t p1 = Einfuegen(pc, [](TBaseProfitcenter& r) { r.SCode(QStringLiteral("01")); });
    const auto bewegung = [&](TKorebuchart art, auto setzen) {
        TBaseKoreBewegung k;
        return Einfuegen(k, [&](TBaseKoreBewegung& b) {
            b.SBuchungsart_Nr(art);
            b.fKostenstelle_ID = k5;
            b.SKst_Code(QStringLiteral("K5"));
            b.fKostenart_ID = a7;
            b.SKoart_Code(QStringLiteral("A7"));
            b.fProfitcenter_ID = p1;
            b.SProfitC_Code(QStringLiteral("01"));
            b.SDatum(TDateTime::EncodeDate(2026, 3, 1));
            setzen(b);
        });
    };
    const int32_t leer = bewegung(kbBuchhaltung, [](TBaseKoreBewegung& b) { b.SKonto_Ktonr(QStringLiteral("4711")); });
    const int32_t umlage = bewegung(kbHaendisch, [&](TBaseKoreBewegung& b) {
        b.fUmlageVonKst_ID = k6;
        b.fUmlageVonKoart_ID = a7;
        b.fUmlageVonProfit_ID = p1;
        b.fWaelzenVonKoart_ID = a7;
        b.fWaelzenVonProfit_ID = p1;
    });
    const int32_t waelzung = bewegung(kbWaelzen, [&](TBaseKoreBewegung& b) {
        b.fUmlageVonKst_ID = k5;
        b.fUmlageVonKoart_ID = a7;
        b.fUmlageVonProfit_ID = p1;
        b.fWaelzenVonKoart_ID = a8;
        b.fWaelzenVonProfit_ID = p1;
        b.SKst_Code(QString());
    });
    const int32_t ohneCodes = bewegung(kbHaendisch, [&](TBaseKoreBewegung& b) {
        b.SKst_Code(QString());
        b.SKoart_Code(QString());
        b.fKostentraeger_ID = t3;
        b.fUmlageVonKst_ID = k5;
        b.fUmlageVonKoart_ID = a7;
        b.fUmlageVonProfit_ID = p1;
        b.fWaelzenVonKoart_ID = a8;
        b.fWaelzenVonProfit_ID = p1;
    });
    const auto quellen = [](int32_t id) {
        TBaseKoreBewegung k;
        EXPECT_TRUE(Lies(k, id));
        return QStringLiteral("%1 %2 %3 | %4 %5 | %6 | %7 | %8 %9 %10")
            .arg(k.fUmlageVonKst_ID)
            .arg(k.fUmlageVonKoart_ID)
            .arg(k.fUmlageVonProfit_ID)
            .arg(k.fWaelzenVonKoart_ID)
            .arg(k.fWaelzenVonProfit_ID)
            .arg(bool(k.fIstUmlage))
            .arg(k.LKonto_Ktonr().trimmed())
            .arg(k.LKst_Code().trimmed(), k.LKtr_Code().trimmed(), k.LKoart_Code().trimmed())
            .toStdString();
    };

    // Without the rebuild of the balances the step stays due and writes nothing.
    ZaehlerSetzen(79, 64, 16, 41);
    const QStringList vorher = AlleZeilen();
    EXPECT_THROW(KorrekturSchritt(fmEins, 80, false), EKorrekturAusstehend);
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(Zaehler().eins, 79);
    EXPECT_TRUE(AlleZeilen() == vorher);

    int neuGerechnet = 0;
    Dienste().koreSaldenNeuRechnen = [&neuGerechnet] { ++neuGerechnet; };
    EinSchritt(80);
    EXPECT_EQ(neuGerechnet, 1);
    const std::string k = QString::number(k5).toStdString(), a = QString::number(a7).toStdString(),
                      b8 = QString::number(a8).toStdString(), p = QString::number(p1).toStdString(),
                      k66 = QString::number(k6).toStdString();
    EXPECT_EQ(quellen(leer), k + " " + a + " " + p + " | " + a + " " + p + " | 0 |  | K5  A7") << "filled, the account number cleared";
    EXPECT_EQ(quellen(umlage), k66 + " " + a + " " + p + " | " + a + " " + p + " | 1 |  | K5  A7") << "an allocation from another centre";
    EXPECT_EQ(quellen(ohneCodes), k + " " + a + " " + p + " | " + b8 + " " + p + " | 0 |  |   ") << "nothing empty: not written";
    EXPECT_EQ(quellen(waelzung), k + " " + a + " " + p + " | " + b8 + " " + p + " | 0 |  |   A7");
    EXPECT_EQ(KoreSaldenZeilen(), 0) << "the movements moved no balance themselves";

    EinSchritt(82);
    EXPECT_EQ(quellen(ohneCodes), k + " " + a + " " + p + " | " + a + " " + p + " | 0 |  |   A7")
        << "rolls over from its own cost type (the record class's write of the rolling source stores the cost type's code)";
    EXPECT_EQ(quellen(waelzung), k + " " + a + " " + p + " | " + b8 + " " + p + " | 0 |  |   A7") << "a rolling movement keeps its source";

    EinSchritt(83);
    EXPECT_EQ(quellen(ohneCodes), k + " " + a + " " + p + " | " + a + " " + p + " | 0 |  | K5 T3 A7");
    EXPECT_EQ(quellen(waelzung), k + " " + a + " " + p + " | " + b8 + " " + p + " | 0 |  |   A7") << "only accounting and manual movements";
    EXPECT_EQ(KoreSaldenZeilen(), 0);

    // A second run changes nothing.
    const QStringList alles = AlleZeilen();
    for (int nr : {80, 82, 83})
        EinSchritt(nr);
    EXPECT_TRUE(AlleZeilen() == alles);
}

// Step 85: evaluation columns from the start of the year without relative months run from the
// from-month; every other column stays. Step 86: the last child of a node at position 999 moves
// to 9999 behind its parent's sort text; a node whose last child is elsewhere keeps its children.
TEST_F(Korrekturen, EvaluationColumnsRunFromTheFromMonthAndClosingNodesMoveToTheEnd)
{
    EXPECT_EQ(EintragArt(fmEins, 84), eaOhneWirkung);
    Oeffnen(QStringLiteral("gliederung"));
    struct TSpalte {
        bool ausserhalb, vorjahr;
        int32_t relVon, relBis;
        TEAGliederungSpalteZeit von, bis;
        TEAGliederungSpalteZeit erwartet;
    };
    const std::vector<TSpalte> spalten {
        {false, false, 0, 0, easRelMonat1, easRelBisMonat, easRelVonMonat},
        {true, false, 0, 0, easRelMonat1, easRelBisMonat, easRelMonat1},
        {false, true, 0, 0, easRelMonat1, easRelBisMonat, easRelMonat1},
        {false, false, 2, 0, easRelMonat1, easRelBisMonat, easRelMonat1},
        {false, false, 0, -1, easRelMonat1, easRelBisMonat, easRelMonat1},
        {false, false, 0, 0, easRelMonat1, easRelJaenner, easRelMonat1},
        {false, false, 0, 0, easRelJaenner, easRelBisMonat, easRelJaenner},
    };
    std::vector<int32_t> ids;
    for (const TSpalte& t : spalten) {
        TBaseEAGldAuswSpalte sp;
        ids.push_back(Einfuegen(sp, [&t](TBaseEAGldAuswSpalte& r) {
            r.fZeitAusserhalbJahr = t.ausserhalb;
            r.fVorjahrRelJahresanf = t.vorjahr;
            r.fRelMonat_Von = t.relVon;
            r.fRelMonat_Bis = t.relBis;
            r.SZeitModus_Von_Nr(t.von);
            r.SZeitModus_Bis_Nr(t.bis);
        }));
    }
    EinSchritt(85);
    for (size_t i = 0; i < spalten.size(); ++i) {
        TBaseEAGldAuswSpalte sp;
        ASSERT_TRUE(Lies(sp, ids[i]));
        EXPECT_EQ(sp.LZeitModus_Von_Nr(), spalten[i].erwartet) << "column " << i;
        EXPECT_EQ(sp.LZeitModus_Bis_Nr(), spalten[i].bis) << "column " << i;
    }

    const auto knoten = [](int32_t vorgaenger, int32_t pos, const char* sortierung) {
        TBaseEAGliederung g;
        return Einfuegen(g, [&](TBaseEAGliederung& r) {
            r.fVorgaenger_ID = vorgaenger;
            r.fPosIndex = pos;
            r.SLinearSort(QString::fromLatin1(sortierung));
        });
    };
    const int32_t wurzel = knoten(0, 1, "R");
    const int32_t erster = knoten(wurzel, 1, "R001");
    const int32_t abschluss = knoten(wurzel, 999, "R999");
    const int32_t enkel = knoten(erster, 999, "R001999");
    const int32_t anderer = knoten(0, 2, "S");
    const int32_t nicht = knoten(anderer, 999, "S999");
    const int32_t dahinter = knoten(anderer, 1000, "S1000");
    const auto stand = [](int32_t id) {
        TBaseEAGliederung g;
        EXPECT_TRUE(Lies(g, id));
        return QStringLiteral("%1 %2").arg(g.fPosIndex).arg(g.LLinearSort().trimmed()).toStdString();
    };
    EinSchritt(86);
    EXPECT_EQ(stand(wurzel), "1 R");
    EXPECT_EQ(stand(erster), "1 R001");
    EXPECT_EQ(stand(abschluss), "9999 RZZZ");
    EXPECT_EQ(stand(enkel), "9999 R001ZZZ");
    EXPECT_EQ(stand(nicht), "999 S999") << "not the last child";
    EXPECT_EQ(stand(dahinter), "1000 S1000");

    // A second run changes nothing.
    const QStringList alles = AlleZeilen();
    EinSchritt(85);
    EinSchritt(86);
    EXPECT_TRUE(AlleZeilen() == alles);
}

// Step 87 rebuilds the cost budgets through the installed work (without it the step stays due);
// step 88 numbers the cost formulas 1, 2, 3 ... within each month of each year, in the order of
// their old numbers.
TEST_F(Korrekturen, CostBudgetsAreRebuiltAndCostFormulasNumberedPerMonth)
{
    Oeffnen(QStringLiteral("koreformel"));
    ZaehlerSetzen(86, 64, 16, 41);
    EXPECT_THROW(KorrekturSchritt(fmEins, 87, false), EKorrekturAusstehend);
    EXPECT_EQ(Zaehler().eins, 86);
    EXPECT_EQ(TransactionCount(), 0);
    int budgets = 0;
    Dienste().koreBudgetsNeuRechnen = [&budgets] { ++budgets; };
    EinSchritt(87);
    EXPECT_EQ(budgets, 1);

    struct TFormel {
        int16_t jahr, monat;
        int32_t sortierung, erwartet;
    };
    const std::vector<TFormel> formeln {{2026, 3, 5, 2}, {2026, 3, 2, 1}, {2026, 3, 2000, 3}, {2026, 4, 7, 1},
                                        {2025, 3, 1, 1}, {2025, 3, -4, 0}, {2026, 3, 1001, 0}};
    std::vector<int32_t> ids;
    for (const TFormel& f : formeln) {
        TBaseKoreFormel r;
        ids.push_back(Einfuegen(r, [&f](TBaseKoreFormel& k) {
            k.fJahr = f.jahr;
            k.fMonat = f.monat;
            k.fSortierung = f.sortierung;
        }));
    }
    EinSchritt(88);
    // By month: 2025/3 holds -4 and 1 (1, 2); 2026/3 holds 2, 5, 1001, 2000 (1, 2, 3, 4).
    const std::vector<int32_t> erwartet {2, 1, 4, 1, 2, 1, 3};
    for (size_t i = 0; i < formeln.size(); ++i) {
        TBaseKoreFormel r;
        ASSERT_TRUE(Lies(r, ids[i]));
        EXPECT_EQ(r.fSortierung, erwartet[i]) << formeln[i].jahr << "/" << formeln[i].monat << " " << formeln[i].sortierung;
    }
    NochmalOhneWirkung(88);
}

// Step 89: a client without document-archive category gets "ALL" "Allgemein" and its links
// without category take it; where categories exist, links without one take the first and the
// others keep theirs.
TEST_F(Korrekturen, DocumentArchiveLinksWithoutCategoryTakeTheFirst)
{
    Oeffnen(QStringLiteral("belegarchiv"));
    const auto link = [](int32_t kategorie, const char* code, int32_t zeile) {
        TBaseBelegArchivRelation r;
        return Einfuegen(r, [&](TBaseBelegArchivRelation& b) {
            b.STabelle_Name(QStringLiteral("Journal_Header"));
            b.fRow_ID = zeile;
            b.fKategorie_ID = kategorie;
            b.SKategorie_Code(QString::fromLatin1(code));
        });
    };
    const auto kategorie = [](int32_t id) {
        TBaseBelegArchivRelation r;
        EXPECT_TRUE(Lies(r, id));
        return QStringLiteral("%1 %2").arg(r.fKategorie_ID).arg(r.LKategorie_Code().trimmed()).toStdString();
    };
    const auto kategorien = [] {
        QStringList out;
        TBaseBARelationKategorie k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            out << QStringLiteral("%1 %2 %3").arg(k.fID).arg(k.LCode().trimmed(), k.LBezeichnung().trimmed());
        return out.join(u',').toStdString();
    };
    const int32_t ohne = link(0, "", 1);
    EinSchritt(89);
    const std::string alle = kategorien();
    ASSERT_EQ(alle.substr(alle.find(' ')), " ALL Allgemein");
    const std::string erste = alle.substr(0, alle.find(' '));
    EXPECT_EQ(kategorie(ohne), erste + " ALL");
    NochmalOhneWirkung(89);

    TBaseBARelationKategorie zweite;
    const int32_t z = Einfuegen(zweite, [](TBaseBARelationKategorie& k) { k.SCode(QStringLiteral("RE")); });
    const int32_t mit = link(z, "RE", 2);
    const int32_t neu = link(0, "", 3);
    EinSchritt(89);
    EXPECT_EQ(kategorien(), alle + QStringLiteral(",%1 RE ").arg(z).toStdString()) << "no second \"ALL\"";
    EXPECT_EQ(kategorie(neu), erste + " ALL");
    EXPECT_EQ(kategorie(mit), QStringLiteral("%1 RE").arg(z).toStdString());
}

// Step 91: below the root of a structure derived from a base structure, end-user nodes at any
// depth mark their match codes with "B~"; marked, empty and other nodes, and structures without
// a base, stay.
TEST_F(Korrekturen, EndUserNodesOfDerivedStructuresMarkTheirMatchCodes)
{
    Oeffnen(QStringLiteral("enduser"));
    const auto knoten = [](int32_t vorgaenger, int32_t pos, bool enduser, const char* code, const char* basis = "") {
        TBaseEAGliederung g;
        return Einfuegen(g, [&](TBaseEAGliederung& r) {
            r.fVorgaenger_ID = vorgaenger;
            r.fPosIndex = pos;
            r.fIstRoot = vorgaenger == 0;
            r.fIstEnduser = enduser;
            r.SMatchcode(QString::fromLatin1(code));
            r.SRoot_Base_GUID(QString::fromLatin1(basis));
            r.SLinearSort(QStringLiteral("%1.%2.%3").arg(vorgaenger).arg(pos).arg(QString::fromLatin1(code)));
        });
    };
    const int32_t wurzel = knoten(0, 1, true, "WURZEL", "{BASIS-1}");
    const int32_t erloese = knoten(wurzel, 1, true, "ERL");
    const int32_t gruppe = knoten(wurzel, 2, false, "GRP");
    const int32_t enkel = knoten(gruppe, 1, true, "X");
    const int32_t markiert = knoten(gruppe, 2, true, "S~A");
    const int32_t leer = knoten(gruppe, 3, true, "");
    const int32_t eigen = knoten(0, 2, true, "EIGEN");
    const int32_t eigenKind = knoten(eigen, 1, true, "Z");
    const auto code = [](int32_t id) {
        TBaseEAGliederung g;
        EXPECT_TRUE(Lies(g, id));
        return g.LMatchcode().trimmed().toStdString();
    };
    EinSchritt(91);
    EXPECT_EQ(code(wurzel), "WURZEL") << "the root itself is not below the root";
    EXPECT_EQ(code(erloese), "B~ERL");
    EXPECT_EQ(code(gruppe), "GRP");
    EXPECT_EQ(code(enkel), "B~X");
    EXPECT_EQ(code(markiert), "S~A");
    EXPECT_EQ(code(leer), "");
    EXPECT_EQ(code(eigenKind), "Z") << "a structure without base";
    NochmalOhneWirkung(91);
}

// Step 98: the nodes of a derived structure (root included) get "B"/"S", their kind's letter
// and "_" in front of their match codes, an older mark up to "~" dropped; a structure without
// base stays. The evaluation columns' formulas follow every renamed code as a whole name, in
// any case; "Wert" and names inside longer ones stay.
TEST_F(Korrekturen, MatchCodesOfDerivedStructuresTakeTheirPrefixAndFormulasFollow)
{
    Oeffnen(QStringLiteral("matchcode"));
    const auto knoten = [](int32_t vorgaenger, int32_t pos, TEAGliederungArt art, bool enduser, const char* code,
                           const char* negativ = "", const char* basis = "") {
        TBaseEAGliederung g;
        return Einfuegen(g, [&](TBaseEAGliederung& r) {
            r.fVorgaenger_ID = vorgaenger;
            r.fPosIndex = pos;
            r.fIstRoot = vorgaenger == 0;
            r.SArt_Nr(art);
            r.fIstEnduser = enduser;
            r.SMatchcode(QString::fromLatin1(code));
            r.SNegativMatchcode(QString::fromLatin1(negativ));
            r.SRoot_Base_GUID(QString::fromLatin1(basis));
            r.SLinearSort(QStringLiteral("%1.%2.%3").arg(vorgaenger).arg(pos).arg(QString::fromLatin1(code)));
        });
    };
    const int32_t wurzel = knoten(0, 1, gtGuV, false, "WURZEL", "", "{BASIS-1}");
    const int32_t erl = knoten(wurzel, 1, gtGuV, true, "B~ERL", "NEG");
    const int32_t grp = knoten(wurzel, 2, gtGuV, false, "GRP");
    const int32_t grp2 = knoten(grp, 1, gtBasis, true, "GRP2");
    const int32_t fertig = knoten(grp, 2, gtGuV, true, "BG_X");
    const int32_t eigen = knoten(0, 2, gtGuV, false, "EIGEN");
    const int32_t eigenKind = knoten(eigen, 1, gtGuV, true, "ERL2");
    const auto codes = [](int32_t id) {
        TBaseEAGliederung g;
        EXPECT_TRUE(Lies(g, id));
        return (g.LMatchcode().trimmed() + u'|' + g.LNegativMatchcode().trimmed()).toStdString();
    };
    const auto spalte = [](const char* formel) {
        TEAGldAuswSpalte sp;
        return Einfuegen(sp, [&](TEAGldAuswSpalte& r) { r.SFormel(QString::fromLatin1(formel)); });
    };
    const int32_t f1 = spalte("B~ERL + grp * 2 - XGRP + GRP2 / NEG");
    const int32_t f2 = spalte("Wert");
    const int32_t f3 = spalte("EIGEN + ERL2");
    const auto formel = [](int32_t id) {
        TEAGldAuswSpalte sp;
        EXPECT_TRUE(Lies(sp, id));
        return sp.LFormel().toStdString();
    };
    EinSchritt(98);
    EXPECT_EQ(codes(wurzel), "SG_WURZEL|");
    EXPECT_EQ(codes(erl), "BG_ERL|BG_NEG");
    EXPECT_EQ(codes(grp), "SG_GRP|");
    EXPECT_EQ(codes(grp2), "B1_GRP2|");
    EXPECT_EQ(codes(fertig), "BG_X|");
    EXPECT_EQ(codes(eigen), "EIGEN|");
    EXPECT_EQ(codes(eigenKind), "ERL2|");
    EXPECT_EQ(formel(f1), "BG_ERL + SG_GRP * 2 - XGRP + B1_GRP2 / BG_NEG");
    EXPECT_EQ(formel(f2), "Wert");
    EXPECT_EQ(formel(f3), "EIGEN + ERL2");
    NochmalOhneWirkung(98);
}

// Step 102: an asset category with the old tax-free amount (relief kind 4) keeps it in the
// fields of its own, with its value records of every year; the relief fields become 0 and the
// kind none; other kinds stay. Step 104 does 101 and 102 again and removes budget cost movements
// without amount.
TEST_F(Korrekturen, OldTaxFreeAmountsMoveToTheirFieldsAndEmptyBudgetMovementsGo)
{
    Oeffnen(QStringLiteral("freibetrag"));
    const auto c = [](const char* betrag) { return Currency::FromString(QString::fromLatin1(betrag)); };
    const auto kategorie = [&](TSteuerbeguenstigungsart art, int32_t anlagegut) {
        TBaseAnlagegutKateg k;
        return Einfuegen(k, [&](TBaseAnlagegutKateg& r) {
            r.fAnlagegut_ID = anlagegut;
            r.SSteuerbeguenstArt_Nr(art);
            r.fSteuerbeg_1 = c("100.00");
            r.fSteuerbeg_2 = c("55.01");
            r.fStBegProzentsatz = c("10.00");
        });
    };
    const int32_t alt = kategorie(saFIG_ALT, 1);
    const int32_t ifb = kategorie(saIFB, 2);
    // Each of the ten fields its own amount: year j, field i gives j.0i.
    const auto wert = [&](int32_t kat, int jahr) {
        TBaseAnlagegutBeweg b;
        return Einfuegen(b, [&](TBaseAnlagegutBeweg& r) {
            r.fAnlagegut_Kateg_ID = kat;
            r.fBuchungsjahr_ID = jahr;
            TCurrencyField* felder[] = {&r.fSteuerbeg_Anfang_1, &r.fSteuerbeg_Anfang_2, &r.fSteuerbeg_Zugang1_1, &r.fSteuerbeg_Zugang1_2,
                                        &r.fSteuerbeg_Abgang1_1, &r.fSteuerbeg_Abgang1_2, &r.fSteuerbeg_Zugang2_1, &r.fSteuerbeg_Zugang2_2,
                                        &r.fSteuerbeg_Abgang2_1, &r.fSteuerbeg_Abgang2_2};
            for (int i = 0; i < 10; ++i)
                *felder[i] = Currency::FromString(QStringLiteral("%1.%2").arg(jahr).arg(i, 2, 10, QChar(u'0')));
        });
    };
    const std::vector<int32_t> werte {wert(alt, 1), wert(alt, 2)};
    const int32_t fremd = wert(ifb, 3);
    const auto felder = [](int32_t id) {
        TBaseAnlagegutBeweg b;
        EXPECT_TRUE(Lies(b, id));
        QStringList f;
        for (const TCurrencyField* x : {&b.fFbIGBetrag_Anfang_1, &b.fFbIGBetrag_Anfang_2, &b.fFbIGBetrag_Zugang1_1, &b.fFbIGBetrag_Zugang1_2,
                                        &b.fFbIGBetrag_Abgang1_1, &b.fFbIGBetrag_Abgang1_2, &b.fFbIGBetrag_Zugang2_1, &b.fFbIGBetrag_Zugang2_2,
                                        &b.fFbIGBetrag_Abgang2_1, &b.fFbIGBetrag_Abgang2_2, &b.fSteuerbeg_Anfang_1, &b.fSteuerbeg_Anfang_2,
                                        &b.fSteuerbeg_Zugang1_1, &b.fSteuerbeg_Zugang1_2, &b.fSteuerbeg_Abgang1_1, &b.fSteuerbeg_Abgang1_2,
                                        &b.fSteuerbeg_Zugang2_1, &b.fSteuerbeg_Zugang2_2, &b.fSteuerbeg_Abgang2_1, &b.fSteuerbeg_Abgang2_2})
            f << QString::number(Currency(*x).Raw());
        return f.join(u' ').toStdString();
    };
    // The expected fields written out: FbIG j.00 … j.09, then ten zeros (raw in ten-thousandths).
    const auto erwartet = [](int jahr, bool umgestellt) {
        QStringList vorne, hinten;
        for (int i = 0; i < 10; ++i) {
            const QString betrag = QString::number(int64_t(jahr) * 10000 + i * 100);
            vorne << (umgestellt ? betrag : QStringLiteral("0"));
            hinten << (umgestellt ? QStringLiteral("0") : betrag);
        }
        return (vorne + hinten).join(u' ').toStdString();
    };
    EinSchritt(102);
    TBaseAnlagegutKateg k;
    ASSERT_TRUE(Lies(k, alt));
    EXPECT_EQ(k.LSteuerbeguenstArt_Nr(), saKeine);
    EXPECT_EQ(Currency(k.fFbIGBetrag_1), c("100.00"));
    EXPECT_EQ(Currency(k.fFbIGBetrag_2), c("55.01"));
    EXPECT_EQ(Currency(k.fSteuerbeg_1), Currency());
    EXPECT_EQ(Currency(k.fSteuerbeg_2), Currency());
    EXPECT_EQ(Currency(k.fFbIGProzentsatz), c("10.00"));
    EXPECT_EQ(felder(werte[0]), erwartet(1, true));
    EXPECT_EQ(felder(werte[1]), erwartet(2, true));
    ASSERT_TRUE(Lies(k, ifb));
    EXPECT_EQ(k.LSteuerbeguenstArt_Nr(), saIFB);
    EXPECT_EQ(Currency(k.fSteuerbeg_1), c("100.00"));
    EXPECT_EQ(felder(fremd), erwartet(3, false));

    const auto budget = [](bool istBudget, const char* euro) {
        TBaseKoreBewegung b;
        return Einfuegen(b, [&](TBaseKoreBewegung& r) {
            r.fBudgetbuchung = istBudget;
            r.fBetrag_Euro = Currency::FromString(QString::fromLatin1(euro));
            r.SDatum(TDateTime::EncodeDate(2026, 5, 1));
        });
    };
    const int32_t leer = budget(true, "0");
    // Without a currency context its primary and home amounts read 0; the other currency holds 0,01.
    const int32_t mitBetrag = budget(true, "0.01");
    const int32_t gebucht = budget(false, "0");
    Aendern(MandantDivEinstellung2, [](TMandantDivEinst2Rec& e) { e.SOPHeaderSindNichtOptimiert(false); });
    const QStringList vorher = AlleZeilen();
    EinSchritt(104);
    TBaseKoreBewegung b;
    EXPECT_FALSE(Lies(b, leer));
    EXPECT_TRUE(Lies(b, mitBetrag));
    EXPECT_TRUE(Lies(b, gebucht));
    EXPECT_TRUE(MandantDivEinstellung2->LOPHeaderSindNichtOptimiert()) << "step 101 again";
    ASSERT_TRUE(Lies(k, alt));
    EXPECT_EQ(Currency(k.fFbIGBetrag_1), c("100.00")) << "step 102 again changes nothing";
    const QStringList alles = AlleZeilen();
    EXPECT_EQ(alles.size(), vorher.size() - 1);
    EinSchritt(104);
    EXPECT_TRUE(AlleZeilen() == alles);
}

// Step 105: an area without discount settings gets one from the client's former settings of its
// side, and takes the side's discount on credit notes; an area with settings keeps them.
TEST_F(Korrekturen, AreasWithoutDiscountSettingsGetThoseOfTheirSide)
{
    Oeffnen(QStringLiteral("bereich"));
    Aendern(MandantSkontoEinstellung, [](TMandantSkontoEinstRec& e) {
        e.SALT_KU_Skonto_auf_Sammelk(true);
        e.SALT_KU_Skonto_Koart_vonRechung(true);
        e.SALT_KU_Skonto_Koart_ID(17);
        e.SALT_KU_Skonto_bei_Gutschrift(true);
        e.SALT_LI_Skonto_auf_Sammelk(false);
        e.SALT_LI_Skonto_Koart_vonRechung(false);
        e.SALT_LI_Skonto_Koart_ID(23);
        e.SALT_LI_Skonto_bei_Gutschrift(false);
    });
    Aendern(MandantDivEinstellung, [](TMandantDivEinstRec& e) {
        e.SALT_SkontoKoreKundeLautRechnung(false);
        e.SALT_SkontoKoreLieferantLautRechnung(true);
    });
    const auto bereich = [](int32_t code, bool kunde, bool gutschrift) {
        TBaseBereich b;
        return Einfuegen(b, [&](TBaseBereich& r) {
            r.fCode = code;
            r.fFuer_Kunde = kunde;
            r.fSkontoBeiGutschrift = gutschrift;
        });
    };
    const int32_t kunden = bereich(1, true, false);
    const int32_t lieferanten = bereich(2, false, true);
    const int32_t eigene = bereich(3, true, false);
    TBaseBereichSkontoeinst vorhanden;
    Anlegen(vorhanden, [&](TBaseBereichSkontoeinst& e) {
        e.fBereich_ID = eigene;
        e.fCode = 7;
        e.fSkonto_Koart_ID = 99;
    });
    const auto einstellung = [](int32_t bereichID) {
        QStringList out;
        TBaseBereichSkontoeinst e;
        e.GetPB()->SetStatusFilter({9});
        for (e.GetPB()->First(); e.GetPB()->status() == 0; e.GetPB()->Next())
            if (e.fBereich_ID == bereichID)
                out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                           .arg(e.fCode)
                           .arg(e.fSkonto_auf_Sammelk_ID == -1 ? -1 : int(e.LSkonto_auf_Sammelk_Nr()))
                           .arg(e.fSkonto_Koart_ID)
                           .arg(e.fSkonto_Koart_vonRech_ID == -1 ? -1 : int(e.LSkonto_Koart_vonRech_Nr()))
                           .arg(bool(e.fKoreLautRechnung))
                           .arg(e.fSkontokonto_ID + e.fSkontokonto2_ID + e.fUeberzahlkonto_ID)
                           .arg(e.LVon_Kontoklasse().trimmed() + e.LBis_Kontoklasse().trimmed())
                           .arg(QStringLiteral("|"));
        TBaseBereich b;
        EXPECT_TRUE(Lies(b, bereichID));
        return (out.join(u';') + QStringLiteral(" gutschrift=%1").arg(bool(b.fSkontoBeiGutschrift))).toStdString();
    };
    EinSchritt(105);
    EXPECT_EQ(einstellung(kunden), "1 1 17 0 0 0  | gutschrift=1");
    EXPECT_EQ(einstellung(lieferanten), "1 0 23 1 1 0  | gutschrift=0");
    EXPECT_EQ(einstellung(eigene), "7 0 99 2 0 0  | gutschrift=0") << "as planted";
    NochmalOhneWirkung(105);
}

// Step 110: an item marked paid with an open amount becomes open, an open one whose movements
// settle becomes paid, a settled paid one is not written.
TEST_F(Korrekturen, OpenItemsTakeThePaidStateTheirMovementsGive)
{
    Oeffnen(QStringLiteral("bezahlt"));
    const int32_t euro = EuroKontext();
    const auto ohneKontext = qScopeGuard([] { FreeMandantInland(); });
    Anlegen(TBaseKunde(), [](TBaseKunde& k) {
        k.fAdresse_ID = 1;
        k.SKtonr(QStringLiteral("1"));
    });
    TBaseKonto konto;
    const int32_t kontoID = Einfuegen(konto, [](TBaseKonto& r) {
        r.SKontoart_Nr(kaKundenkonto);
        r.SKtonr(QStringLiteral("1"));
        r.fKunde_Adresse_ID = 1;
    });
    const auto posten = [&](const char* nummer, bool bezahlt, std::initializer_list<const char*> betraege) {
        TBaseOPHeader op;
        const int32_t id = Einfuegen(op, [&](TBaseOPHeader& o) {
            o.fKonto_ID = kontoID;
            o.SOP_Nummer(QString::fromLatin1(nummer));
            o.fBezahlt = bezahlt;
        });
        int vorgang = 0;
        for (const char* betrag : betraege)
            Anlegen(TBaseOPBewegung(), [&](TBaseOPBewegung& b) {
                b.fOPHeader_ID = id;
                b.fFindIt = id;
                // The invoice, then its payment.
                b.SBuchvorgang_Nr(vorgang++ == 0 ? bvOhneZahlung : bvZahlung);
                b.fWaehrung_1_ID = euro;
                b.SZahlungsstatus_Nr(zsGebucht);
                b.fBetrag = C(betrag);
                b.fBetrag_Euro = C(betrag);
                b.fBetrag_Fremd = C(betrag);
            });
        return id;
    };
    const int32_t offen = posten("R1", true, {"100.00"});
    const int32_t ausgeglichen = posten("R2", false, {"100.00", "-100.00"});
    const int32_t richtig = posten("R3", true, {"50.005", "-50.005"});
    const int32_t nochOffen = posten("R4", false, {"0.01"});
    const auto bezahlt = [](int32_t id) {
        TBaseOPHeader o;
        EXPECT_TRUE(Lies(o, id));
        return bool(o.fBezahlt);
    };
    const QStringList vorher = AlleZeilen();
    EinSchritt(110);
    EXPECT_FALSE(bezahlt(offen));
    EXPECT_TRUE(bezahlt(ausgeglichen));
    EXPECT_TRUE(bezahlt(richtig));
    EXPECT_FALSE(bezahlt(nochOffen));
    NochmalOhneWirkung(110);
}

// Steps 115 and 124: the standard dunning texts of the installation's files go into the
// client's dunning kind 1 for languages the client has; a text of its own stays, an empty one
// takes the file; a missing head file is reported, a missing foot file passed over; a file too
// large for the text field is reported and not cut. Step 118: split payment detail lines carry
// the 20 per cent rule.
TEST_F(Korrekturen, StandardDunningTextsComeFromTheInstallationsFilesWithoutOverwriting)
{
    Oeffnen(QStringLiteral("mahntxt"));
    const QString ordner = tmp.file(QStringLiteral("Import/FBStdTbl/MahnTxt"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    const auto datei = [&](const char* name, const QByteArray& inhalt) {
        QFile f(ordner + u'/' + QString::fromLatin1(name) + QStringLiteral(".rtf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    datei("SBKopf", "{\\rtf1 Kopf aus Datei}");
    datei("SBFuss", "{\\rtf1 Fu\\'df aus Datei}");
    datei("SBKopf_E", "{\\rtf1 head from file}");
    datei("SBFuss_E", QByteArray(20000, 'x'));
    datei("SBKopf_I", "{\\rtf1 testa}");
    datei("MTxt0035", "{\\rtf1 Fuss Lieferanten}");
    datei("MTxt0036", "{\\rtf1 Kopf Ueberweisung}");
    datei("MTxt0039", "{\\rtf1 Fuss Bankeinzug}");
    TBaseMahnart m;
    const int32_t mahnart = Einfuegen(m, [](TBaseMahnart& r) {
        r.fFuer_Kunde = true;
        r.fCode = 1;
    });
    for (const char* code : {"D", "E"})
        Anlegen(TBaseSprache(), [code](TBaseSprache& sp) { sp.SSprache(QString::fromLatin1(code)); });
    const auto text = [&](int16_t stufe, const char* sprache, TMahntextArt art, const char* rtf) {
        Anlegen(TBaseMahnungText(), [&](TBaseMahnungText& t) {
            t.fMahnart_ID = mahnart;
            t.fMahnstufe = stufe;
            t.SSprache_Code(QString::fromLatin1(sprache));
            t.SMahntext_Art_Nr(art);
            t.SText(QByteArray(rtf));
        });
    };
    text(999, "D", maKopf, "{\\rtf1 eigener Kopf}");
    text(999, "E", maKopf, "{\\rtf1 }");
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    EinSchritt(115);
    // The inserted texts carry the language's id (D 1, E 2), the planted ones none.
    EXPECT_EQ(Mahntexte().join(u'\n').toStdString(), "K1|996|D|1|1|{\\rtf1 Fuss Lieferanten}\n"
                                                     "K1|996|E|0|2|{\\rtf1 head from file}\n"
                                                     "K1|999|D|0|0|{\\rtf1 eigener Kopf}\n"
                                                     "K1|999|D|1|1|{\\rtf1 Fu\\'df aus Datei}\n"
                                                     "K1|999|E|0|0|{\\rtf1 head from file}");
    const QString meldungen = protokoll.Texte().join(u'\n');
    EXPECT_TRUE(meldungen.contains(QStringLiteral("MTxt0034.rtf nicht gefunden!"))) << meldungen.toStdString();
    EXPECT_TRUE(meldungen.contains(QStringLiteral("SBFuss_E.rtf ist für einen Mahntext zu groß."))) << meldungen.toStdString();
    EXPECT_FALSE(meldungen.contains(QStringLiteral("SBFuss_I"))) << "no language I: nothing read";

    const QStringList vorher = Mahntexte();
    EinSchritt(124);
    QStringList erwartet = vorher;
    erwartet << QStringLiteral("K1|997|D|0|1|{\\rtf1 Kopf Ueberweisung}") << QStringLiteral("K1|998|D|1|1|{\\rtf1 Fuss Bankeinzug}");
    erwartet.sort();
    EXPECT_EQ(Mahntexte().join(u'\n').toStdString(), erwartet.join(u'\n').toStdString());
    NochmalOhneWirkung(124);

    TBaseZahlungsZeileDetail d1, d2;
    const int32_t quelle = Einfuegen(d1, [](TBaseZahlungsZeileDetail&) { });
    const int32_t teil = Einfuegen(d2, [quelle](TBaseZahlungsZeileDetail& d) { d.fGKKOrigZVZD_ID = quelle; });
    EinSchritt(118);
    EXPECT_TRUE(Lies(d1, quelle));
    EXPECT_FALSE(d1.fGKK20Prozent);
    EXPECT_TRUE(Lies(d2, teil));
    EXPECT_TRUE(d2.fGKK20Prozent);
}

} // namespace

// Family 2013, steps 16, 17, 21/36, 30 and 47, each from the counter before it on planted data.
TEST_F(Korrekturen, Family2013StepsOfAccountsMovementsAndPaymentOptionsMendWhatIsPlanted)
{
    Oeffnen(QStringLiteral("j2013"));
    HeimatNationen();
    const auto schritt = [](int nr) {
        ZaehlerSetzen(136, nr - 1, 16, 41);
        KorrekturSchritt(fm2013, nr, false);
        EXPECT_EQ(Zaehler().j2013, nr);
        EXPECT_EQ(TransactionCount(), 0);
    };

    // 17: accounts without a service kind are export exactly when they carry output tax; one
    // with a service kind keeps its flag.
    TBaseSachkonto s1, s2, s3;
    const int32_t ust = Einfuegen(s1, [](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("4000"));
        s.SMwst_Art_Nr(maUmsatzsteuer);
    });
    const int32_t vst = Einfuegen(s2, [](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("5000"));
        s.SMwst_Art_Nr(maVorsteuer);
        s.fOeNB_IstExport = true;
    });
    const int32_t mitArt = Einfuegen(s3, [](TBaseSachkonto& s) {
        s.SKtonr(QStringLiteral("4100"));
        s.SMwst_Art_Nr(maVorsteuer);
        s.fOeNB_Leistungsart_ID = 7;
        s.fOeNB_IstExport = true;
    });
    schritt(17);
    EXPECT_TRUE(Lies(s1, ust) && s1.fOeNB_IstExport);
    EXPECT_TRUE(Lies(s2, vst) && !s2.fOeNB_IstExport);
    EXPECT_TRUE(Lies(s3, mitArt) && s3.fOeNB_IstExport);

    // 21 (and 36): movements on Austrian input-tax line 27 from 1 January 2014 move to line 1;
    // one of 31 December 2013 stays, as does one on the German line 27.
    const auto uva = [this](const char* nation, TMwstart art, int32_t code) {
        TBaseUVADetail u;
        return Einfuegen(u, [&](TBaseUVADetail& d) {
            d.SNation_Code(QString::fromLatin1(nation));
            d.SMwst_Art_Nr(art);
            d.fCode = code;
        });
    };
    const int32_t alt = uva("A", maVorsteuer, 27), neu = uva("A", maVorsteuer, 1), deutsch = uva("D", maVorsteuer, 27);
    const int32_t ustAlt = uva("A", maUmsatzsteuer, 57), ustNeu = uva("A", maUmsatzsteuer, 30);
    const auto bewegung = [this](int32_t detail, TDateTime datum, TMwstart art, bool gegen) {
        TBaseKontoBewegung b;
        return Einfuegen(b, [&](TBaseKontoBewegung& m) {
            m.fUVA_Detail_ID = detail;
            m.SBelegdatum(datum);
            m.SMwst_Art_Nr(art);
            m.fMitGegenUVADetail = gegen;
        });
    };
    const TDateTime silvester = TDateTime::EncodeDate(2013, 12, 31), neujahr = TDateTime::EncodeDate(2014, 1, 1);
    const int32_t vorher = bewegung(alt, silvester, maVorsteuer, false), ab2014 = bewegung(alt, neujahr, maVorsteuer, false);
    const int32_t spaeter = bewegung(alt, TDateTime::EncodeDate(2026, 3, 1), maVorsteuer, false);
    const int32_t deutscheBew = bewegung(deutsch, neujahr, maVorsteuer, false), ustBew = bewegung(ustAlt, neujahr, maUmsatzsteuer, false);
    schritt(21);
    const auto detail = [](int32_t id) {
        TBaseKontoBewegung b;
        return Lies(b, id) ? b.fUVA_Detail_ID : -1;
    };
    EXPECT_EQ(detail(vorher), alt);
    EXPECT_EQ(detail(ab2014), neu);
    EXPECT_EQ(detail(spaeter), neu);
    EXPECT_EQ(detail(deutscheBew), deutsch);
    EXPECT_EQ(detail(ustBew), ustNeu);
    EXPECT_TRUE(UVAKorrekturGelaufen());
    schritt(36);
    EXPECT_EQ(detail(vorher), alt) << "the repeat changes nothing more";

    // 47: from 2013 on, a movement without VAT loses the other side's VAT-return line; one with
    // VAT and one of 2012 keep it.
    const int32_t ohne = bewegung(0, TDateTime::EncodeDate(2013, 1, 1), maKeine, true);
    const int32_t mit = bewegung(0, TDateTime::EncodeDate(2026, 1, 1), maVorsteuer, true);
    schritt(47);
    const auto gegen = [](int32_t id) {
        TBaseKontoBewegung b;
        return Lies(b, id) && b.fMitGegenUVADetail;
    };
    EXPECT_FALSE(gegen(ohne));
    EXPECT_TRUE(gegen(mit));
    // Walked from the last movement backwards while the date is from 2013: a later movement of
    // 2012 stops the walk, so an earlier one of 2013 behind it stays as it is.
    const int32_t ohne2013 = bewegung(0, TDateTime::EncodeDate(2013, 6, 1), maKeine, true);
    const int32_t ohne2012 = bewegung(0, TDateTime::EncodeDate(2012, 6, 1), maKeine, true);
    schritt(47);
    EXPECT_TRUE(gegen(ohne2013));
    EXPECT_TRUE(gegen(ohne2012));

    // 30: a G/L account's year balance naming the account itself as its opening-balance account
    // loses the reference; one naming another account keeps it.
    TBaseKonto k1, k2;
    Anlegen(k1, [ust](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("4000"));
        k.SKontoart_Nr(kaSachkonto);
        k.fSachkonto_ID = ust;
    });
    Anlegen(k2, [vst](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("5000"));
        k.SKontoart_Nr(kaSachkonto);
        k.fSachkonto_ID = vst;
    });
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->First();
    TBaseSaldoJahr j1, j2;
    const int32_t selbst = Einfuegen(j1, [&](TBaseSaldoJahr& j) {
        j.fKonto_ID = k1.fID;
        j.fBuchungsjahr_ID = bj.fID;
        j.fSach_EBKonto_ID = ust;
    });
    const int32_t fremd = Einfuegen(j2, [&](TBaseSaldoJahr& j) {
        j.fKonto_ID = k2.fID;
        j.fBuchungsjahr_ID = bj.fID;
        j.fSach_EBKonto_ID = ust;
    });
    schritt(30);
    EXPECT_TRUE(Lies(j1, selbst));
    EXPECT_EQ(j1.fSach_EBKonto_ID, 0);
    EXPECT_TRUE(Lies(j2, fremd));
    EXPECT_EQ(j2.fSach_EBKonto_ID, ust);

    // 16: the payment-run options from the standard file, the client's electronic-banking options
    // in every option record, option 8 (with booking text) and the company's clerk in every house bank.
    Aendern(MandantDivEinstellung, [](auto& e) {
        e.SALT_ElectornicBankingKundendaten(true);
        e.SALT_ElectornicBankingSkontotext(false);
        e.SALT_ElectornicBankingBuchungstext(true);
    });
    TBaseVZOptionen o1, o8;
    const int32_t option1 = Einfuegen(o1, [](TBaseVZOptionen& o) {
        o.fCode = 1;
        o.fmitSkontotext = true;
    });
    const int32_t option8 = Einfuegen(o8, [](TBaseVZOptionen& o) { o.fCode = 8; });
    TBaseFirma firma;
    Anlegen(firma, [](TBaseFirma& f) { f.SEB_Sachbearbeiter(QStringLiteral("Frau Huber")); });
    const int32_t bank = Hausbank(1, "UEB.TXT", "", false);
    importe.clear();
    Dienste().stdImporte = [this](const QString& o) { importe << QStringLiteral("ZIM:") + QFileInfo(o).fileName(); };
    schritt(16);
    EXPECT_EQ(importe.join(u','), QStringLiteral("ZIM:FBStdZIM,1011 SEPAVZ.txt"));
    for (const int32_t id : {option1, option8}) {
        TBaseVZOptionen o;
        ASSERT_TRUE(Lies(o, id));
        EXPECT_TRUE(o.fmitEigeneKtonr) << id;
        EXPECT_FALSE(o.fmitSkontotext) << id;
    }
    TBaseHausbank h;
    ASSERT_TRUE(Lies(h, bank));
    EXPECT_EQ(h.fUeb_VZ_Optionen_ID, option8);
    EXPECT_EQ(h.fEinz_VZ_Optionen_ID, option8);
    EXPECT_EQ(h.LEB_Sachbearbeiter().trimmed(), QStringLiteral("Frau Huber"));
}

// Family 2013, step 2: G/L accounts take their delivery kinds from the rules of their retired
// VAT-return line, and taxed accounts the company's tax office, the first VAT area and the
// office's leading rate.
TEST_F(Korrekturen, Family2013GLAccountsTakeTheDeliveryKindsOfTheirRetiredVatLine)
{
    Oeffnen(QStringLiteral("lieferart"));
    HeimatNationen();
    const auto uva = [this](TMwstart art, TSteuerkontoart steuer, int32_t code) {
        TBaseUVADetail u;
        return Einfuegen(u, [&](TBaseUVADetail& d) {
            d.SNation_Code(QStringLiteral("A"));
            d.SMwst_Art_Nr(art);
            d.SSteuer_Art_Nr(steuer);
            d.fCode = code;
        });
    };
    const int32_t nichtAbzugsfaehig = uva(maVorsteuer, svNichtVSTabzugsb, 60);
    const int32_t ustZeile = uva(maUmsatzsteuer, suUmsatzsteuer, 20);
    const int32_t einfuhr = uva(maVorsteuer, svVorsteuer, 27);
    const auto lieferart = [this](const char* code, int32_t sub) {
        TBaseLieferart l;
        return Einfuegen(l, [&](TBaseLieferart& r) {
            r.SCode(QString::fromLatin1(code));
            r.fSubCode = sub;
        });
    };
    const int32_t inland = lieferart("I", 0), einfuhrMit = lieferart("E", 0), einfuhrOhne = lieferart("F", 0);
    // A rule of a line: the nation's delivery kind with its suppliers' kind.
    const auto regel = [this](int32_t art, const char* code, int32_t vst, int32_t ust, TLIUIDLieferart li) {
        TBaseLieferartNation ln;
        const int32_t nation = Einfuegen(ln, [&](TBaseLieferartNation& n) {
            n.fLieferart_ID = art;
            n.SNation_Code(QStringLiteral("A"));
            n.SCode(QString::fromLatin1(code));
            n.SLI_UID_Lieferart_Nr(li);
        });
        TBaseLieferartBestimmung b;
        Einfuegen(b, [&](TBaseLieferartBestimmung& r) {
            r.fLieferart_Nation_ID = nation;
            r.fVST_UVA_Detail_ID = vst;
            r.fUST_UVA_Detail_ID = ust;
        });
    };
    regel(inland, "I", 0, ustZeile, llOhne);
    regel(einfuhrMit, "E", einfuhr, 0, llEmpfaenger);
    regel(einfuhrOhne, "F", einfuhr, 0, llOhne);
    TBaseHausfinanzamt amt;
    TBaseMwstProzent zwanzig;
    const int32_t satz = Einfuegen(zwanzig, [](TBaseMwstProzent& m) {
        m.fCode = 1;
        m.SNation_Code(QStringLiteral("A"));
        m.fProzentsatz = Currency::FromString(QStringLiteral("20"));
    });
    const int32_t amtID = Einfuegen(amt, [satz](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("A"));
        h.fFuehrendMwstProz_ID = satz;
    });
    TBaseFirma firma;
    Anlegen(firma, [amtID](TBaseFirma& f) { f.fHausfinanzamt_ID = amtID; });
    TBaseMwstBereich b2, b1;
    Einfuegen(b2, [](TBaseMwstBereich& b) { b.fCode = 2; });
    const int32_t bereich1 = Einfuegen(b1, [](TBaseMwstBereich& b) { b.fCode = 1; });
    const auto konto = [this](const char* nr, TMwstart art, int32_t alt) {
        TBaseSachkonto s;
        return Einfuegen(s, [&](TBaseSachkonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SMwst_Art_Nr(art);
            k.fUVA_Detail_DEPR_ID = alt;
        });
    };
    const int32_t kNicht = konto("7000", maVorsteuer, nichtAbzugsfaehig), kUst = konto("4000", maUmsatzsteuer, ustZeile);
    const int32_t kAnlage = konto("0600", maVorsteuer, einfuhr), kWare = konto("5000", maVorsteuer, einfuhr);
    const int32_t kOhne = konto("2800", maKeine, 0);
    ZaehlerSetzen(136, 1, 16, 41);
    KorrekturSchritt(fm2013, 2, false);
    EXPECT_EQ(Zaehler().j2013, 2);
    struct TSoll {
        int32_t id;
        bool nichtAbzugsfaehig;
        int32_t lieferart, amt, bereich, satz;
    };
    for (const TSoll& s : {TSoll {kNicht, true, 0, amtID, bereich1, satz}, TSoll {kUst, false, inland, amtID, bereich1, satz},
                           TSoll {kAnlage, false, einfuhrOhne, amtID, bereich1, satz}, TSoll {kWare, false, einfuhrMit, amtID, bereich1, satz},
                           TSoll {kOhne, false, 0, 0, 0, 0}}) {
        TBaseSachkonto k;
        ASSERT_TRUE(Lies(k, s.id));
        EXPECT_EQ(bool(k.fNichtVstAbzugsberch), s.nichtAbzugsfaehig) << k.LKtonr().toStdString();
        EXPECT_EQ(k.fLieferart_ID, s.lieferart) << k.LKtonr().toStdString();
        EXPECT_EQ(k.fHausfinanzamt_ID, s.amt) << k.LKtonr().toStdString();
        EXPECT_EQ(k.fMwst_Bereich_ID, s.bereich) << k.LKtonr().toStdString();
        EXPECT_EQ(k.fMwst_Prozent_ID, s.satz) << k.LKtonr().toStdString();
        EXPECT_EQ(k.fUVA_Detail_DEPR_ID, 0) << "the retired line's link goes";
    }
}
