// The journal search on a client database: criteria, their normalising, each header once, and
// the sort order of the result.

#include "app/booking/JournalSuche.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/tests/SaldoFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using qktest::MandantTestDb;

struct JsBew {
    const char* konto;
    const char* netto;
    const char* mwst = "0";
    const char* uid = "";
};

struct JsZeile {
    const char* text;
    std::optional<JsBew> soll;
    std::optional<JsBew> haben;
};

class JournalSucheTest : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        if (HasFatalFailure())
            return;
        ar = belegart(1, "AR", true);
        er = belegart(2, "ER", false);
        for (const char* nr : {"1200", "1210", "2800", "3000", "4000", "5000"})
            konten[nr] = MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) { k.SKtonr(QString::fromLatin1(nr)); })->fID;
        benutzer = MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& b) { b.fSBenutzer_ID = 42; });
        beleg("V1", ar, 2024, 1, 10, "9", false, 0, "", {{"Miete Jänner", JsBew {"1200", "100"}, JsBew {"4000", "-100"}}});
        beleg("V2", ar, 2024, 2, 5, "10", false, benutzer->fSBenutzer_ID, "",
              {{"Bank", JsBew {"2800", "100", "20"}, JsBew {"4000", "-100", "-20"}}});
        beleg("V3", er, 2024, 3, 1, "9", true, 0, "ab12",
              {{"Einkauf", JsBew {"1210", "50"}, JsBew {"3000", "-50", "0", "ATU12345678"}}});
        beleg("V4", er, 2023, 12, 31, "B7", false, 0, "", {{"Umbuchung", std::nullopt, JsBew {"2800", "-200"}}});
        // Never found: another journal kind, and a header without lines.
        beleg("X1", ar, 2024, 1, 11, "11", false, 0, "", {{"Anlage", JsBew {"1200", "100"}, std::nullopt}}, 1);
        beleg("X2", ar, 2024, 1, 12, "12", false, 0, "", {});
    }
    void TearDown() override
    {
        JournalSucheFilterQuelle() = TJournalSucheFilterQuelle();
        SaldoFixture::TearDown();
    }

    static int32_t belegart(int code, const char* name, bool numerisch)
    {
        return MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   b.fCode = code;
                   b.SBezeichnung(QString::fromLatin1(name));
                   b.fBelegnummerNumerisch = numerisch;
               })->fID;
    }

    void bewegung(const JsBew& b, bool soll, int32_t kopf, int32_t zeile, TDateTime datum)
    {
        MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
            m.fJouHead_ID = kopf;
            m.fJouZeile_ID = zeile;
            m.fSollbuchung = soll;
            m.SBuchungstyp_Nr(btHaupt);
            m.fKonto_ID = konten.at(b.konto);
            m.SBelegdatum(datum);
            m.SBetragstyp_Nr(btBrutto);
            m.SWaehrung_Auto_Nr(aeNicht);
            m.fWaehrung_1_ID = eur;
            m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(b.netto);
            m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C(b.mwst);
            m.SUIDNR(QString::fromLatin1(b.uid));
        });
    }

    void beleg(const char* name, int32_t art, int y, int mo, int d, const char* nummer, bool verarbeitet, int32_t benutzerID,
               const char* barcode, const std::vector<JsZeile>& zeilen, int journalart = 0)
    {
        const TDateTime datum = TDateTime::EncodeDate(y, mo, d);
        const int32_t kopf = MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                                 h.fBelegart_ID = art;
                                 h.SBelegdatum(datum);
                                 JournalBelegnummerSchreiben(h, QString::fromLatin1(nummer));
                                 h.fVerarbeitet = verarbeitet;
                                 h.fBenutzer_ID = benutzerID;
                                 h.SExterneUID(QString::fromLatin1(barcode));
                                 h.SJournalart_Nr(TJournalart(journalart));
                             })->fID;
        namen[kopf] = QString::fromLatin1(name);
        int sort = 0;
        for (const JsZeile& z : zeilen) {
            const int32_t zeile = MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& l) {
                                      l.fJouHead_ID = kopf;
                                      l.fhauptZeileSort = ++sort;
                                      l.finSplitt_Nummer = 1;
                                      l.SBuchungstext(QString::fromUtf8(z.text));
                                      l.SJournalart_Nr(TJournalart(journalart));
                                  })->fID;
            if (z.soll)
                bewegung(*z.soll, true, kopf, zeile, datum);
            if (z.haben)
                bewegung(*z.haben, false, kopf, zeile, datum);
        }
    }

    QStringList gefunden(TJournalList& jl)
    {
        QStringList r;
        for (const auto& item : jl.JournalList())
            r << namen.value(item->JournalHeaderID(), QStringLiteral("?"));
        return r;
    }
    QStringList suche(const std::function<void(TJournalList&)>& kriterien)
    {
        TJournalList jl;
        if (kriterien)
            kriterien(jl);
        jl.ErstelleListe();
        return gefunden(jl);
    }
    std::unique_ptr<TBaseBelegart> belegartKopie(int32_t id)
    {
        auto b = std::make_unique<TBaseBelegart>();
        b->SetKeyID(id);
        b->GetPB()->Get(5);
        return b;
    }

    int32_t ar = 0, er = 0;
    std::map<std::string, int32_t> konten;
    std::unique_ptr<TBaseMBenutzer> benutzer;
    QMap<int32_t, QString> namen;
};

TEST_F(JournalSucheTest, CriteriaFindTheirVouchers)
{
    const auto datum = [](int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); };
    const struct {
        const char* fall;
        std::function<void(TJournalList&)> kriterien;
        QStringList erwartet;
    } faelle[] = {
        {"no criterion: every voucher of kind 0 with lines, by date", {}, {"V4", "V1", "V2", "V3"}},
        {"unsorted: in the order found", [](TJournalList& j) { j.fNachBelegdatumSortieren = false; }, {"V1", "V2", "V3", "V4"}},
        {"account prefix 12", [](TJournalList& j) { j.fKontoVon = j.fKontoBis = QStringLiteral("12"); }, {"V1", "V3"}},
        {"account 12 without prefix",
         [](TJournalList& j) {
             j.fKontoVon = j.fKontoBis = QStringLiteral("12");
             j.fKontoNummerPlatzhalter = false;
         },
         {}},
        {"reversed account range 5 to 3 with prefix",
         [](TJournalList& j) {
             j.fKontoVon = QStringLiteral("5");
             j.fKontoBis = QStringLiteral("3");
         },
         {"V1", "V2", "V3"}},
        {"only from-account 28", [](TJournalList& j) { j.fKontoVon = QStringLiteral("28"); }, {"V4", "V1", "V2", "V3"}},
        {"numbers as numbers: 9 lies within 1 to 10",
         [](TJournalList& j) {
             j.fBelegnummerNumerisch = bnNumerisch;
             j.fBelegnummerVon = QStringLiteral("1");
             j.fBelegnummerBis = QStringLiteral("10");
         },
         {"V1", "V2", "V3"}},
        {"numbers as text: 9 does not",
         [](TJournalList& j) {
             j.fBelegnummerNumerisch = bnAlfa;
             j.fBelegnummerVon = QStringLiteral("1");
             j.fBelegnummerBis = QStringLiteral("10");
         },
         {"V2"}},
        {"reversed number range",
         [](TJournalList& j) {
             j.fBelegnummerNumerisch = bnAlfa;
             j.fBelegnummerVon = QStringLiteral("10");
             j.fBelegnummerBis = QStringLiteral("1");
         },
         {"V2"}},
        {"numbers as the document type says",
         [](TJournalList& j) {
             j.fBelegnummerNumerisch = bnStamm;
             j.fBelegnummerVon = QStringLiteral("1");
             j.fBelegnummerBis = QStringLiteral("10");
         },
         {"V1", "V2"}},
        {"document date January",
         [&](TJournalList& j) {
             j.fBelegdatumVon = datum(2024, 1, 31);
             j.fBelegdatumBis = datum(2024, 1, 1);
         },
         {"V1"}},
        {"processed only", [](TJournalList& j) { j.fNichtVerarbeitete = false; }, {"V3"}},
        {"unprocessed only", [](TJournalList& j) { j.fVerarbeitete = false; }, {"V4", "V1", "V2"}},
        {"booking text in any case", [](TJournalList& j) { j.fBuchungstext = QStringLiteral("MIETE"); }, {"V1"}},
        {"VAT id fragment", [](TJournalList& j) { j.FUIDNr = QStringLiteral("atu123"); }, {"V3"}},
        {"barcode in upper case",
         [](TJournalList& j) {
             j.fExterneUIDVon = QStringLiteral("AB12");
             j.fExterneUIDBis = QStringLiteral("AB12");
         },
         {"V3"}},
        {"document type ER to ER",
         [&](TJournalList& j) {
             j.fBelegartVon = belegartKopie(er);
             j.fBelegartBis = belegartKopie(er);
         },
         {"V4", "V3"}},
        {"document types reversed",
         [&](TJournalList& j) {
             j.fBelegartVon = belegartKopie(er);
             j.fBelegartBis = belegartKopie(ar);
         },
         {"V4", "V1", "V2", "V3"}},
        {"user",
         [&](TJournalList& j) {
             j.fBenutzer = std::make_unique<TBaseMBenutzer>();
             j.fBenutzer->fSBenutzer_ID = benutzer->fSBenutzer_ID;
         },
         {"V2"}},
        {"amount 100 net, absolute", [](TJournalList& j) { j.fBetragVon = j.fBetragBis = Currency(100); }, {"V1", "V2"}},
        {"amount 120 gross only",
         [](TJournalList& j) {
             j.fBetragVon = j.fBetragBis = Currency(120);
             j.fBetragNetto = false;
         },
         {"V2"}},
        {"amount 20 as VAT", [](TJournalList& j) {
             j.fBetragVon = j.fBetragBis = Currency(20);
             j.fBetragMwst = true;
         },
         {"V2"}},
        {"a credit of -200 found by its absolute value", [](TJournalList& j) { j.fBetragVon = j.fBetragBis = Currency(200); }, {"V4"}},
        {"not without absolute value",
         [](TJournalList& j) {
             j.fBetragVon = j.fBetragBis = Currency(200);
             j.fBetragAbsolut = false;
         },
         {}},
        {"signed credit",
         [](TJournalList& j) {
             j.fBetragVon = j.fBetragBis = Currency(-200);
             j.fBetragAbsolut = false;
         },
         {"V4"}},
        {"all amount boxes off",
         [](TJournalList& j) {
             j.fBetragVon = j.fBetragBis = Currency(100);
             j.fBetragNetto = j.fBetragBrutto = false;
         },
         {}},
        {"reversed amount range", [](TJournalList& j) {
             j.fBetragVon = Currency(200);
             j.fBetragBis = Currency(100);
         },
         {}},
        {"account and text together",
         [](TJournalList& j) {
             j.fKontoVon = j.fKontoBis = QStringLiteral("4000");
             j.fBuchungstext = QStringLiteral("bank");
         },
         {"V2"}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(suche(f.kriterien), f.erwartet) << f.fall;
}

TEST_F(JournalSucheTest, AHeaderIsExaminedOncePerSearch)
{
    TJournalList jl;
    jl.fBuchungstext = QStringLiteral("gibt es nicht");
    jl.ErstelleListe();
    EXPECT_TRUE(jl.JournalList().empty());
    // Rejected once, not examined again until the list is cleared.
    TJournalHeader jh;
    jh.SetKeyID(namen.key(QStringLiteral("V1")));
    jh.GetPB()->Get(5);
    jl.AddJournalHeader(jh, true);
    EXPECT_TRUE(jl.JournalList().empty());
    jl.Clear();
    jl.AddJournalHeader(jh, true);
    jl.AddJournalHeader(jh, true);
    EXPECT_EQ(gefunden(jl), QStringList {QStringLiteral("V1")});
    // The item reads its header back by id.
    EXPECT_EQ(jl.JournalList()[0]->Journal_Header()->fID, jh.fID);
    EXPECT_EQ(jl.JournalList()[0]->Journal_Header()->LBelegnummer(), QStringLiteral("9"));
}

TEST_F(JournalSucheTest, TheSortKeyIsDateTypeNumberAndId)
{
    TJournalList jl;
    jl.ErstelleListe();
    QMap<QString, QString> schluessel;
    for (const auto& item : jl.JournalList())
        schluessel[namen.value(item->JournalHeaderID())] = item->SortierString;
    const auto id = [&](const char* n) { return QString::number(namen.key(QString::fromLatin1(n))).rightJustified(30, u' '); };
    // AR numbers count as numbers, ER numbers as text.
    EXPECT_EQ(schluessel.value(QStringLiteral("V1")), QStringLiteral("20240110AR   ") + QString(39, u'#') + u'9' + id("V1"));
    EXPECT_EQ(schluessel.value(QStringLiteral("V4")), QStringLiteral("20231231ER   B7") + id("V4"));
    EXPECT_EQ(TJournalList::BelegnummerGepolstert(QString(45, u'7') + u'1'), QString(39, u'7') + u'1');
}

TEST_F(JournalSucheTest, SavedValueFiltersApplyByIndex)
{
    TJournalList jl;
    EXPECT_FALSE(jl.FilterAvailable(2));
    EXPECT_THROW(jl.SUseFilter(8, true), ERangeError);
    EXPECT_THROW(jl.UseFilter(0), ERangeError);

    QStringList geladen;
    JournalSucheFilterQuelle().Vorhanden = [](const QString& name) { return name == QStringLiteral("Journalsuche-JournalHeader-Filter"); };
    JournalSucheFilterQuelle().Laden = [&](const QString& name) -> TJournalSucheFilter {
        geladen << name;
        if (name == QStringLiteral("Journalsuche-JournalHeader-Filter"))
            return [](TRecord& r) { return static_cast<TBaseJournalHeader&>(r).LBelegdatum() >= TDateTime::EncodeDate(2024, 2, 1); };
        if (name == QStringLiteral("Journalsuche-KontoBewegung-Filter"))
            return [](TRecord& r) { return static_cast<TBaseKontoBewegung&>(r).fSollbuchung; };
        return {};
    };
    EXPECT_TRUE(jl.FilterAvailable(2));
    EXPECT_FALSE(jl.FilterAvailable(3));
    jl.SUseFilter(2, true);
    jl.ErstelleListe();
    EXPECT_EQ(gefunden(jl), (QStringList {QStringLiteral("V2"), QStringLiteral("V3")}));
    EXPECT_EQ(geladen, QStringList {QStringLiteral("Journalsuche-JournalHeader-Filter")});

    // The main-movement filter needs a main movement: V4 has only a credit side.
    jl.Clear();
    jl.SUseFilter(2, false);
    jl.SUseFilter(4, true);
    jl.ErstelleListe();
    EXPECT_EQ(gefunden(jl), (QStringList {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3")}));
}

} // namespace
