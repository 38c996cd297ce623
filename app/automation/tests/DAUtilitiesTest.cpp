// The data-analysis object's fixed-asset values: the register's sums per account and year in
// every output format, the date and account-bound rules of its arguments, and the balance cache
// of the evaluations filled from it through the program's start (this year and the year before).

#include "app/automation/DAUtilities.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/tests/AfaFixture.h"
#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/balancecache/cache/SaldoCacheZeilen.h"
#include "app/evaluation/tests/Zeilenauswahlen.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

namespace {

class DAUtilitiesAfa : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        zweitesKonto = sachkonto("0500");
        beispielRegister(zweitesKonto);
    }

    // The text rows of format 3 by account and year number.
    static std::map<std::pair<QString, int>, QStringList> zeilen(const QString& text)
    {
        std::map<std::pair<QString, int>, QStringList> z;
        for (const QString& l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList f = l.split(u';');
            EXPECT_EQ(f.size(), 22) << l.toStdString();
            if (f.size() == 22)
                z[{f[9], f[16].toInt()}] = f;
        }
        return z;
    }
    static Currency feld(const QStringList& f, int i) { return Currency::FromString(QString(f[i]).replace(u',', u'.')); }

    int32_t zweitesKonto = 0;
};

TEST(DAUtilitiesDatum, DateTextsGiveTheirDayOrTheAutomationError)
{
    struct Fall {
        const char* text;
        bool ende;
        QDate tag;
        int32_t code;
    } faelle[] = {
        {"2023", true, QDate(2023, 12, 31), 0},
        {"2023", false, QDate(2023, 1, 1), 0},
        {"202302", true, QDate(2023, 2, 28), 0},
        {"202302", false, QDate(2023, 2, 1), 0},
        {"20240229", false, QDate(2024, 2, 29), 0},
        {"2023-01", false, {}, -4},
        {"20231", false, {}, -1},
        {"", false, {}, -1},
        {"20230230", false, {}, -4},
    };
    for (const Fall& f : faelle) {
        const QString text = QString::fromLatin1(f.text);
        if (f.code == 0) {
            EXPECT_EQ(DAUtilities::DatumAusText(text, f.ende).ToDate(), f.tag) << f.text;
            continue;
        }
        try {
            DAUtilities::DatumAusText(text, f.ende);
            ADD_FAILURE() << f.text << " was accepted";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.ErrorCode, f.code) << f.text;
            EXPECT_EQ(e.Message(), QStringLiteral("Ungültiges Datum: \"%1\"").arg(text));
        }
    }
}

// Each account gives one row per fiscal year with assets: 2024 as year 0, 2023 as year 1 (2022 is
// no fiscal year); the sums agree with the asset list of the same year.
TEST_F(DAUtilitiesAfa, TheRegistersValuesComeAsOneRowPerAccountAndYear)
{
    const auto z = zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("20241231"), QString(), QString(), 3));
    ASSERT_EQ(z.size(), 4u) << "0400 and 0500, each in 2024 and 2023";
    for (const auto& k : {std::pair<QString, int> {QStringLiteral("0400"), 0}, {QStringLiteral("0400"), 1},
             {QStringLiteral("0500"), 0}, {QStringLiteral("0500"), 1}})
        EXPECT_TRUE(z.count(k)) << k.first.toStdString() << " " << k.second;

    TManyAfaManager lauf;
    lauf.SBuchungsjahr(&jahr2024);
    std::map<QString, TAfaListenZeile> liste;
    for (const TAfaListenZeile& r : AfaAnlagenliste(lauf)) {
        TAfaListenZeile& s = liste[r.Sachkonto];
        s.AnlagewertAnfang += r.AnlagewertAnfang;
        s.Zugang += r.Zugang;
        s.Abgang += r.Abgang;
        s.AnlagewertEnde += r.AnlagewertEnde;
        s.AfaJahr += r.AfaJahr;
        s.AfaKumuliert += r.AfaKumuliert;
        s.BuchwertAnfang += r.BuchwertAnfang;
        s.BuchwertEnde += r.BuchwertEnde;
    }
    for (const QString konto : {QStringLiteral("0400"), QStringLiteral("0500")}) {
        const QStringList& f = z.at({konto, 0});
        const TAfaListenZeile& l = liste[konto];
        EXPECT_EQ(feld(f, 0), l.Abgang) << konto.toStdString();
        EXPECT_EQ(feld(f, 4), l.AnlagewertAnfang) << konto.toStdString();
        EXPECT_EQ(feld(f, 5), l.AnlagewertEnde) << konto.toStdString();
        EXPECT_EQ(feld(f, 12), l.AfaKumuliert) << konto.toStdString();
        EXPECT_EQ(feld(f, 13), l.AfaJahr) << konto.toStdString();
        EXPECT_EQ(feld(f, 14), l.BuchwertAnfang) << konto.toStdString();
        EXPECT_EQ(feld(f, 15), l.BuchwertEnde) << konto.toStdString();
        EXPECT_EQ(feld(f, 20), l.Zugang) << konto.toStdString();
        EXPECT_EQ(f[3], QStringLiteral("0"));
        EXPECT_EQ(f[7], QStringLiteral("0"));
        EXPECT_EQ(feld(f, 1), Currency()) << "no low-value asset";
    }
    // The press (10,000, five years) and the mill bought in 2024 (2,400) on 0400.
    EXPECT_EQ(feld(z.at({QStringLiteral("0400"), 0}), 4), C("10000"));
    EXPECT_EQ(feld(z.at({QStringLiteral("0400"), 0}), 20), C("2400"));
    EXPECT_EQ(feld(z.at({QStringLiteral("0400"), 1}), 20), C("10000")) << "the press was bought in 2023";
    EXPECT_EQ(feld(z.at({QStringLiteral("0400"), 1}), 15), feld(z.at({QStringLiteral("0400"), 0}), 14))
        << "2023's closing book value opens 2024";
    EXPECT_TRUE(z.at({QStringLiteral("0400"), 0})[13].contains(u',')) << "decimal comma in text formats";
}

TEST_F(DAUtilitiesAfa, FormatsBoundsAndYearsFollowTheirRules)
{
    const QString drei = DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), 3);
    EXPECT_EQ(DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), 31), drei);
    const QString vier = DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), 4);
    EXPECT_TRUE(vier.startsWith(QStringLiteral("Abgang;AfA GWG;Übertragungsrücklage § 12;Lfnd_Nummer;AnschAnf;")))
        << vier.left(80).toStdString();
    EXPECT_EQ(vier.mid(vier.indexOf(QStringLiteral("\r\n")) + 2), drei);

    // XML: a row element per row, a value element per value; format 1 names its encoding and uses
    // the decimal point.
    for (int format : {0, 1}) {
        const QString xml = DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), format);
        EXPECT_EQ(xml.contains(QStringLiteral("encoding=\"ISO-8859-1\"")), format == 1) << xml.left(60).toStdString();
        QDomDocument doc;
        ASSERT_TRUE(bool(doc.setContent(xml))) << format;
        const QDomNodeList rows = doc.documentElement().elementsByTagName(QStringLiteral("AnlagegutBewegung"));
        ASSERT_EQ(rows.size(), 4) << format;
        const QDomElement r = rows.at(0).toElement();
        EXPECT_EQ(r.childNodes().size(), 22);
        EXPECT_EQ(r.firstChildElement(QStringLiteral("Kontonummer")).text(), QStringLiteral("0400"));
        EXPECT_EQ(r.firstChildElement(QStringLiteral("Anschaffungswert_Anfang")).text(),
            format == 1 ? QStringLiteral("10000.00") : QStringLiteral("10000,00"));
    }

    // Account bounds: a range, "#" with a number without its leading zero, an unknown number.
    const auto konten = [](const QString& von, const QString& bis) {
        QSet<QString> k;
        for (const auto& [key, f] : zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("2024"), von, bis, 3)))
            k << key.first;
        return k;
    };
    EXPECT_EQ(konten(QStringLiteral("0450"), QString()), QSet<QString> {QStringLiteral("0500")});
    EXPECT_EQ(konten(QString(), QStringLiteral("0400")), QSet<QString> {QStringLiteral("0400")});
    EXPECT_EQ(konten(QStringLiteral("#400"), QString()), QSet<QString> {QStringLiteral("0400")});
    EXPECT_EQ(konten(QStringLiteral("#9999"), QString()), QSet<QString> {});
    EXPECT_EQ(konten(QStringLiteral("#"), QString()), QSet<QString> {});

    // 2023 has no fiscal year before it; a date in no fiscal year fails.
    EXPECT_EQ(zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("2023"), QString(), QString(), 3)).size(), 2u);
    try {
        DAUtilities::Anlagebewegungen(QStringLiteral("1990"), QString(), QString(), 3);
        ADD_FAILURE() << "a year outside the books";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Buchungsjahr existiert nicht."));
        EXPECT_EQ(e.ErrorCode, EOleException::E_UNEXPECTED_);
    }
}

// A low-value item on 0500 beside the shelf: its depreciation is the account's "AFA_GWG", the
// shelf's alone its "Abschreibung"; the other values hold both.
TEST_F(DAUtilitiesAfa, ALowValueItemsDepreciationComesApartFromTheOthersOfItsAccount)
{
    auto m = neu({"800", datum(2024, 3, 1), datum(2024, 3, 1), aaLinearAnlage, "1", "0", false, true});
    m->Anlagegut()->SSachkonto_Ktonr(QStringLiteral("0500"));
    m->Anlagegut()->fSachkonto_ID = zweitesKonto;
    haupt(*m).NeuberechnungAb(haupt(*m).GetErsteBewegung(), false, false, false, false);
    m->WriteToDB(true);
    const Currency gwgAfa = afaJahr(*m, 0);
    ASSERT_EQ(gwgAfa, C("800"));
    const QStringList f = zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), 3)).at({QStringLiteral("0500"), 0});
    EXPECT_EQ(feld(f, 1), gwgAfa) << "AFA_GWG";
    EXPECT_EQ(feld(f, 13), C("250")) << "Abschreibung: the shelf's";
    EXPECT_EQ(feld(f, 20), C("800")) << "Zugang";
    EXPECT_EQ(feld(f, 5), C("1800")) << "Anschaffungswert_Ende";
}

// The program's start hands the register's answer to the balance cache: the year's item and the
// one before it are filled from it (the answer counts the year before as 1).
TEST_F(DAUtilitiesAfa, TheBalanceCacheTakesTheYearAndTheYearBeforeFromTheRegister)
{
    ASSERT_TRUE(SaldoCacheHooks().Anlagebewegungen) << "installed by the program's start";
    const auto z = zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), 3));
    TSaldoCacheMgr mgr;
    mgr.PreLoad(false);
    auto* a2024 = dynamic_cast<TSaldoCacheBJAfa*>(mgr.BJList.SearchItemByBJIDArt(j2024, scaAfA));
    ASSERT_NE(a2024, nullptr);
    a2024->CheckData();
    auto* a2023 = dynamic_cast<TSaldoCacheBJAfa*>(mgr.BJList.SearchItemByBJIDArt(j2023, scaAfA));
    ASSERT_NE(a2023, nullptr);
    ASSERT_TRUE(a2023->Loaded) << "the year before is filled from the same answer";
    for (auto [item, jahr] : {std::pair<TSaldoCacheBJAfa*, int> {a2024, 0}, {a2023, 1}}) {
        for (const QString konto : {QStringLiteral("0400"), QStringLiteral("0500")}) {
            const int32_t id = kontoVon(konto == QStringLiteral("0400") ? anlagenKonto : zweitesKonto);
            const TSaldoCacheAfAKonto* r = item->AfAList.SearchItemByKontoID(id);
            ASSERT_NE(r, nullptr) << konto.toStdString() << " " << jahr;
            const QStringList& f = z.at({konto, jahr});
            EXPECT_EQ(r->GetWert(false, 2), feld(f, 4)) << "Anschaffungswert_Anfang " << jahr;
            EXPECT_EQ(r->GetWert(false, 11), feld(f, 15)) << "Buchwert_Ende " << jahr;
            EXPECT_EQ(r->GetWert(false, 14), feld(f, 20)) << "Zugang " << jahr;
        }
    }
}

// The balance cache keeps the register's values in its euro half alone; they reach a structure's
// line formulas as its print computes them (the primary half by default) and a stored evaluation's
// rows whichever currency half the row selection reads.
TEST_F(DAUtilitiesAfa, TheRegistersValuesReachLineFormulasAndEvaluationsInEitherCurrencyHalf)
{
    const QStringList f = zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), 3)).at({QStringLiteral("0400"), 0});
    const Currency zugang = feld(f, 20), buchwert = feld(f, 15);
    ASSERT_NE(zugang, Currency());
    ASSERT_NE(buchwert, Currency());
    auto kennz = std::make_unique<TEAGliederungEx>();
    kennz->InitAsNewSumme(gtKennzahlen);
    kennz->Rec().SBezeichnung(QStringLiteral("Anlagen"));
    const auto linie = [&](TSaldoCacheAfABetragArt art) {
        auto* n = new TEAGliederungEx(kennz.get());
        n->InitAsNewSumme(gtKennzahlen);
        n->Rec().SBezeichnung(SaldoCacheAfAFunktionsname(art));
        n->Formel = QStringLiteral("=%1(\"@%2\")").arg(SaldoCacheAfAFunktionsname(art)).arg(kontoVon(anlagenKonto));
        return n;
    };
    const TEAGliederungEx* zu = linie(scfZugang);
    const TEAGliederungEx* ende = linie(scfBuchwert_Ende);
    kennz->Speichern();

    {
        TEAGldSaldoAbfrage q(SaldoCacheQuelle());
        q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
        TSaldoCacheCfgWithEAGld formeln(*kennz, q);
        formeln.Berechne();
        EXPECT_FALSE(formeln.Wert(*zu).fehler) << formeln.Wert(*zu).meldung.toStdString();
        EXPECT_EQ(Currency::FromDouble(formeln.Wert(*zu).wert), zugang);
        EXPECT_EQ(Currency::FromDouble(formeln.Wert(*ende).wert), buchwert);
    }

    const int32_t auswID = qktest::MandantTestDb::Insert<TEAGldAuswertung>([](TEAGldAuswertung& a) {
                               a.fCode = 1;
                               a.SBezeichnung(QStringLiteral("Anlagen"));
                           })->fID;
    qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) {
        z.fEAGldAuswertung_ID = auswID;
        z.fPosIndex = 1;
        z.fEAGliederung_ID = kennz->Rec().fID;
    });
    qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = auswID;
        r.fPosIndex = 1;
        r.SMatchcode(QStringLiteral("JAHR"));
        r.SZeitModus_Von_Nr(easRelJaenner);
    });
    JeZeilenauswahlBerechnen(auswID, QDate(2024, 12, 31), [&](TEAGldAuswResultRow& root) {
        ASSERT_EQ(root.SubRows().Count(), 2);
        for (const auto& [i, wert] : {std::pair {0, zugang}, {1, buchwert}}) {
            ASSERT_FALSE(root.SubRows().GetItem(i)->Items().empty()) << i;
            EXPECT_EQ(root.SubRows().GetItem(i)->Item(0)->Wert, wert) << i;
        }
    });
}

// A register of two accounts whose years the export reads from the run's group sums: on 0400 a
// press with an additional investment bought in 2024, a mill bought in 2024, a machine disposed of
// in 2024, a lathe transferred to 0500 in 2024 and a saw transferred there in 2025; on 0500 a
// shelf. Each account is one group; on 0400 the assets without transfers, those transferred away
// in 2024 and those transferred away in 2025 each give a summary of their own.
class DAUtilitiesGruppen : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        konto0500 = konto("0500");
        const auto rechnen = [](TAfaManager& m) { haupt(m).NeuberechnungAb(haupt(m).GetErsteBewegung(), false, false, false, false); };
        const auto anlage = [&](const Anlage& d, const char* name, const std::function<void(TAfaManager&)>& mehr = {}) {
            auto m = neu(d);
            m->Anlagegut()->SBezeichnung1(QString::fromUtf8(name));
            if (mehr)
                mehr(*m);
            rechnen(*m);
            m->WriteToDB(true);
            return m;
        };
        anlage({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, "Presse",
            [](TAfaManager& m) { zusatz(m, datum(2024, 2, 1), "3000"); });
        anlage({"2400", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "3"}, "Fräse");
        anlage({"4000", datum(2023, 4, 1), datum(2023, 4, 1), aaLinearAnlage, "4"}, "Stanze",
            [](TAfaManager& m) { haupt(m).NeuerTeilwertabgang(datum(2024, 6, 1), C("4000"), true); });
        umbuchen(anlage({"6000", datum(2023, 1, 10), datum(2023, 1, 10), aaLinearAnlage, "3"}, "Drehbank"), j2024);
        umbuchen(anlage({"2000", datum(2023, 6, 1), datum(2023, 6, 1), aaLinearAnlage, "4"}, "Säge"), j2025);
        anlage({"1000", datum(2023, 5, 2), datum(2023, 5, 2), aaLinearAnlage, "4"}, "Regal",
            [this](TAfaManager& m) { m.Anlagegut()->SSachkonto(konto0500.get()); });
    }
    void umbuchen(std::unique_ptr<TAfaManager> m, int32_t jahrID)
    {
        TBuchungsjahr bj;
        bj.SetKeyID(jahrID);
        bj.GetPB()->Curr();
        ASSERT_TRUE(m->Umbuchen(&bj, konto0500.get()));
        m->HauptKategNeuBerechnenKette(nullptr);
        m->WriteToDB(true);
    }
    static std::unique_ptr<TSachkonto> konto(const char* nr)
    {
        auto k = std::make_unique<TSachkonto>();
        k->SetKeyID(sachkonto(nr));
        k->GetPB()->Curr();
        k->FreePrivatePB();
        return k;
    }
    static std::map<std::pair<QString, int>, QStringList> zeilen(const QString& text)
    {
        std::map<std::pair<QString, int>, QStringList> z;
        for (const QString& l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList f = l.split(u';');
            if (f.size() == 22)
                z[{f[9], f[16].toInt()}] = f;
        }
        return z;
    }
    std::unique_ptr<TSachkonto> konto0500;
};

// Hand-computed, whole years: the press 2,000 a year, its investment 600, the mill 800, the
// machine 1,000 (500 in the year it leaves, 1 June 2024), the lathe 2,000, the saw and the shelf
// 500 and 250. The additional investment counts with its press; a transfer's year counts its
// arrival and leaving in the transfer columns, also as a year before the one asked for.
TEST_F(DAUtilitiesGruppen, TheAccountRowsAreTheGroupSumsOfTheirAssetsToTheCent)
{
    const struct {
        const char* konto;
        int jahr;
        // Abgang, AnschAnf, AnschEnde, BW-Abgang, KumAfA Abgang, KumAfA Anf, KumAfA Ende,
        // Abschreibung, Buchwert Anf, Buchwert Ende, Umbu-Abgang, Umbu-Zugang, Zugang.
        const char* werte[13];
    } jahr2024[] = {
        {"0400", 0, {"4000", "22000", "17400", "2500", "1500", "5500", "6400", "4400", "16500", "11000", "6000", "0", "5400"}},
        {"0400", 1, {"0", "0", "22000", "0", "0", "0", "5500", "5500", "0", "16500", "0", "0", "22000"}},
        {"0500", 0, {"0", "1000", "7000", "0", "0", "250", "4500", "2250", "750", "2500", "0", "6000", "0"}},
        {"0500", 1, {"0", "0", "1000", "0", "0", "0", "250", "250", "0", "750", "0", "0", "1000"}},
    },
      jahr2025[] = {
          {"0400", 0, {"0", "17400", "15400", "0", "0", "6400", "8800", "3400", "11000", "6600", "2000", "0", "0"}},
          {"0500", 0, {"0", "7000", "9000", "0", "0", "4500", "8250", "2750", "2500", "750", "0", "2000", "0"}},
      };
    constexpr int felder[13] = {0, 4, 5, 8, 10, 11, 12, 13, 14, 15, 18, 19, 20};
    const auto pruefe = [&](const std::map<std::pair<QString, int>, QStringList>& z, const auto& soll, int versatz) {
        for (const auto& r : soll) {
            const auto it = z.find({QString::fromLatin1(r.konto), r.jahr + versatz});
            ASSERT_NE(it, z.end()) << r.konto << " " << r.jahr + versatz;
            for (int i = 0; i < 13; ++i)
                EXPECT_EQ(Currency::FromString(QString(it->second[felder[i]]).replace(u',', u'.')), C(r.werte[i]))
                    << r.konto << " year " << r.jahr + versatz << " field " << felder[i];
        }
    };
    const auto z2024 = zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("2024"), QString(), QString(), 3));
    EXPECT_EQ(z2024.size(), 4u);
    pruefe(z2024, jahr2024, 0);
    // Asked for 2025, the years 2024 and 2023 come as they came for 2024, one year further back.
    const auto z2025 = zeilen(DAUtilities::Anlagebewegungen(QStringLiteral("2025"), QString(), QString(), 3));
    EXPECT_EQ(z2025.size(), 6u);
    pruefe(z2025, jahr2025, 0);
    pruefe(z2025, jahr2024, 1);
}

} // namespace

namespace {

class DAUtilitiesSalden : public AfaFixture { };

// The trial balance of the G/L accounts: a debit opening balance adds to the debits, credits are
// written negative, each previous year gives its balance; the kind follows the account's class,
// a P&L class 8 by the sign of its latest year that closed with a balance. Format 31 writes every
// value, XML one row element per account.
TEST_F(DAUtilitiesSalden, TheTrialBalanceOfFormatThreeAddsTheOpeningBalanceAndGivesThePreviousYears)
{
    const int32_t bestand = konto("0500");
    const int32_t ertrag = konto("8100", saAufwand);
    const int32_t frueher = konto("8200", saAufwand);
    monat(bestand, 2023, 6, C("100"), C("30"));
    jahrSaldoSchreiben(j2024, bestand, C("70"), false);
    monat(bestand, 2024, 3, C("50.25"), C("0"));
    monat(ertrag, 2024, 2, C("0"), C("40"));
    monat(frueher, 2023, 5, C("10"), C("0"));

    std::map<QString, QStringList> z;
    for (const QString& l : DAUtilities::Saldenliste(QStringLiteral("20241231"), QStringLiteral("S"), QString(), QString(), 3)
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList f = l.split(u';');
        ASSERT_EQ(f.size(), 8) << l.toStdString();
        z[f[0]] = f;
    }
    ASSERT_TRUE(z.count(QStringLiteral("0500")) && z.count(QStringLiteral("8100")) && z.count(QStringLiteral("8200")));
    // 70 + 50,25 debits, no credits, 2023 closed at 100 - 30.
    EXPECT_EQ(z[QStringLiteral("0500")].mid(2), (QStringList {QStringLiteral("1"), QStringLiteral("120,25"), QStringLiteral("0,00"), QStringLiteral("70,00"),
                                                           QStringLiteral("0,00"), QStringLiteral("0,00")}));
    EXPECT_EQ(z[QStringLiteral("8100")].mid(2, 3), (QStringList {QStringLiteral("4"), QStringLiteral("0,00"), QStringLiteral("-40,00")})) << "a loss";
    EXPECT_EQ(z[QStringLiteral("8200")][2], QStringLiteral("3")) << "its latest balance, 2023's 10, is a profit";
    EXPECT_EQ(z[QStringLiteral("8200")][5], QStringLiteral("10,00"));

    const QString alle = DAUtilities::Saldenliste(QStringLiteral("2024"), QStringLiteral("S"), QStringLiteral("#500"), QString(), 31);
    const QStringList w = alle.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).value(0).split(u';');
    ASSERT_EQ(w.size(), 4 + 5 + 24 + 15) << alle.toStdString();
    EXPECT_EQ(w[0], QStringLiteral("0500"));
    EXPECT_EQ(w[3], QStringLiteral("0")) << "the class";
    EXPECT_EQ(w[4], QStringLiteral("70,00")) << "EB_Soll";
    EXPECT_EQ(w[9], QStringLiteral("70,00")) << "January carries the opening balance";
    EXPECT_EQ(w[9 + 4], QStringLiteral("50,25")) << "March's debits";

    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(DAUtilities::Saldenliste(QStringLiteral("2024"), QStringLiteral("S"), QStringLiteral("#500"), QString(), 1))));
    // The row element and one of its values share the name "Saldo": the rows are the root's children.
    const QDomNodeList rows = doc.documentElement().childNodes();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).toElement().tagName(), QStringLiteral("Saldo"));
    EXPECT_EQ(rows.at(0).firstChildElement(QStringLiteral("Soll")).text(), QStringLiteral("120.25"));
    EXPECT_EQ(rows.at(0).firstChildElement(QStringLiteral("Saldo")).text(), QStringLiteral("120.25"));
    EXPECT_EQ(rows.at(0).firstChildElement(QStringLiteral("Saldo_VJ_1")).text(), QStringLiteral("70.00"));
}

} // namespace
