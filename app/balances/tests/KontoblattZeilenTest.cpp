// The marks of the account sheet's movement lines: adjustment document types, hidden lines, the
// automatic open-item rebookings without amount, the archive ids, the VAT collective account,
// the movement filter, closing sums after an earlier year and the one second before progress.

#include "app/balances/Kontoblatt.h"
#include "app/balances/KontenLesen.h"
#include "app/balances/tests/BilanzFixture.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "bench/BenchAufrufe.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"
#include "tests/Zahlen.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

class KontoblattZeilen : public BilanzFixture {
protected:
    void SetUp() override
    {
        BilanzFixture::SetUp();
        if (HasFatalFailure())
            return;
        umNachArt = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
            r.fCode = 7;
            r.SBezeichnung(QStringLiteral("UN"));
            r.SOP_Bearbeitung_Nr(opBildung);
            r.fUm_Und_Nachbuchungen = true;
        })->fID;
    }

    // The lines of the bank's sheet for 2024.
    std::vector<TKontoBlattDetailData> bankBlatt(const std::function<void(TKontoBlattBerechnung&)>& setzen = {})
    {
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        if (setzen)
            setzen(b);
        return b.Konto(bank).Zeilen;
    }
    static std::vector<TKontoBlattDetailData> bewegungen(const std::vector<TKontoBlattDetailData>& zeilen)
    {
        std::vector<TKontoBlattDetailData> r;
        for (const auto& z : zeilen)
            if (z.DatenTyp == QLatin1String("D"))
                r.push_back(z);
        return r;
    }
    // The matchcode of the G/L account behind the account row.
    void matchcode(int32_t kontoID, const char* mc)
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kontoID));
        TBaseSachkonto sk;
        ASSERT_TRUE(OPLiesID(sk, int32_t(k.fSachkonto_ID)));
        sk.SMatchcode(QString::fromLatin1(mc));
        gebucht([&] { sk.GetPB()->Update(); });
    }
    int32_t umNachArt = 0;
};

TEST_F(KontoblattZeilen, MovementLinesCarryTheirMarks)
{
    belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{bank, erloes, "100"}});
    const auto umNach = belegBuchen(umNachArt, "U1", tag(2024, 3, 20), 0, {{bank, erloes, "50"}});
    // Written by the automatic settlement without amount: no line on the bank.
    const auto autoOP = belegBuchen(zahlungArt, "A1", tag(2024, 3, 22), 0, {{bank, kasse, "0"}});
    {
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, autoOP[0].first));
        aendern<TBaseJournalZeile>(m.fJouZeile_ID, [](TBaseJournalZeile& z) {
            z.SBuchungstext(QStringLiteral("autom. Buchung für OP-Ausgleich 4711"));
        });
    }
    // An input-tax line without amount that only carries the plain input-tax detail: hidden.
    const int32_t detail = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
        d.fCode = 60;
        d.SMwst_Art_Nr(maVorsteuer);
        d.SSteuer_Art_Nr(svVorsteuer);
    })->fID;
    const auto vst = belegBuchen(rechnungArt, "V1", tag(2024, 3, 25), 0, {{bank, kasse, "0"}});
    aendern<TBaseKontoBewegung>(vst[0].first, [&](TBaseKontoBewegung& m) {
        m.SBuchungstyp_Nr(btSteuer);
        m.SMwst_Art_Nr(maVorsteuer);
        m.fUVA_Detail_ID = detail;
    });
    // Two vouchers filed under one archive id.
    const auto r2 = belegBuchen(rechnungArt, "R2", tag(2024, 4, 2), 0, {{bank, erloes, "10"}});
    for (int32_t id : {r2[0].first, umNach[0].first}) {
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, id));
        aendern<TBaseJournalHeader>(m.fJouHead_ID, [](TBaseJournalHeader& h) { h.SExterneUID(QStringLiteral("BA-1")); });
    }

    struct Fall {
        const char* name;
        bool archiv;
    } const faelle[] = {{"without archive", false}, {"with archive", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const bool vorher = glbBelegArchivAktiv;
        glbBelegArchivAktiv = f.archiv;
        const auto zurueck = qScopeGuard([vorher] { glbBelegArchivAktiv = vorher; });
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        const TOneKontoCache& c = b.Konto(bank);
        const auto d = bewegungen(c.Zeilen);
        ASSERT_EQ(d.size(), 3u) << "the automatic rebooking and the empty input-tax line are left out";
        EXPECT_EQ(d[0].Belegnummer, QStringLiteral("R1"));
        EXPECT_FALSE(d[0].UmNachbuchung);
        EXPECT_EQ(d[1].Belegnummer, QStringLiteral("U1"));
        EXPECT_TRUE(d[1].UmNachbuchung) << "document type of adjustment bookings";
        EXPECT_EQ(d[1].ExterneUID, f.archiv ? QStringLiteral("BA-1") : QString());
        EXPECT_EQ(d[2].Belegnummer, QStringLiteral("R2"));
        EXPECT_EQ(d[2].ExterneUID, f.archiv ? QStringLiteral("BA-1") : QString());
        EXPECT_EQ(c.BAUsedBarcodes, f.archiv ? std::vector<QString> {QStringLiteral("BA-1")} : std::vector<QString> {})
            << "each archive id once";
        for (const auto& z : d)
            EXPECT_EQ(z.Buchungstyp_Nr, int(btHaupt));
        EXPECT_EQ(c.Zeilen.back().Saldo, C("160"));
    }

    // On the open-item collection account the automatic rebookings stay.
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, bank));
        ASSERT_NE(firmenStamm, nullptr);
        const int32_t vorher = firmenStamm->fOPZusKonto_ID;
        firmenStamm->fOPZusKonto_ID = k.fSachkonto_ID;
        const auto zurueck = qScopeGuard([vorher] { firmenStamm->fOPZusKonto_ID = vorher; });
        EXPECT_EQ(bewegungen(bankBlatt()).size(), 4u);
    }

    // Every line of a VAT collective account counts as a tax line.
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, bank));
        qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& m) {
            m.fSachkonto_ID = k.fSachkonto_ID;
            m.SMwst_Art_Nr(maVorsteuer);
        });
        for (const auto& z : bewegungen(bankBlatt()))
            EXPECT_EQ(z.Buchungstyp_Nr, int(btSteuer));
    }

    // A movement filter leaves movements out of the sheet and its sums.
    const auto gefiltert = bankBlatt([](TKontoBlattBerechnung& b) {
        b.StaticData.BewegungsFilter = [](const TBaseKontoBewegung& m) { return m.LBelegnummer_Alt().trimmed() != QLatin1String("U1"); };
    });
    EXPECT_EQ(bewegungen(gefiltert).size(), 2u);
    EXPECT_EQ(gefiltert.back().Saldo, C("110"));
}

TEST_F(KontoblattZeilen, AnEarlierYearClosesWithSumsWhenTheNextOpeningWasTyped)
{
    belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{bank, erloes, "100"}});
    belegBuchen(rechnungArt, "R2", tag(2025, 2, 1), j2025, {{bank, erloes, "40"}});
    auto arten = [&] {
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2025, 12, 31);
        QString r;
        for (const auto& z : b.Konto(bank).Zeilen)
            r += z.DatenTyp;
        return r;
    };
    EXPECT_EQ(arten(), QStringLiteral("DEDSG")) << "an automatic opening: sums after the last year only, a zero opening marks the new year";
    TBaseSaldoJahr sj;
    ASSERT_TRUE(jahrSaldo(sj, j2025, bank));
    sj.fEB_Automatisch = false;
    sj.fEB = C("100");
    gebucht([&] { sj.GetPB()->Update(); });
    EXPECT_EQ(arten(), QStringLiteral("DSEDSG")) << "the typed opening closes 2024 with its sums";
}

// A long sheet reads its movements in batches past the first ones: every line as before, in key
// order with its running balance, and each further line at four engine calls: its journal line,
// its journal entry (this client has an adjustment document type), then its line's movements in
// two; the range's batches add one call in a few dozen lines.
TEST_F(KontoblattZeilen, ALongSheetKeepsItsLinesAtFourEngineCallsALine)
{
    int gebuchteBelege = 0;
    auto buchen = [&](int anzahl) {
        for (int n = 0; n < anzahl; ++n, ++gebuchteBelege) {
            const int i = gebuchteBelege;
            const std::string nr = "L" + std::to_string(i);
            const std::string betrag = std::to_string(i + 1);
            belegBuchen(rechnungArt, nr.c_str(), tag(2024, 1 + i / 28, 1 + i % 28), 0, {{bank, erloes, betrag.c_str()}});
        }
    };
    auto gezaehlt = [&](int64_t& aufrufe) {
        TBenchAufrufe n;
        std::vector<TKontoBlattDetailData> z = bankBlatt();
        aufrufe = n.Anzahl();
        return z;
    };
    buchen(40);
    int64_t vorher = 0, nachher = 0;
    const size_t zeilenVorher = gezaehlt(vorher).size();
    buchen(40);
    const std::vector<TKontoBlattDetailData> zeilen = gezaehlt(nachher);
    const auto d = bewegungen(zeilen);
    ASSERT_EQ(d.size(), size_t(gebuchteBelege));
    Currency saldo;
    for (int i = 0; i < gebuchteBelege; ++i) {
        SCOPED_TRACE(i);
        saldo += Currency(i + 1);
        EXPECT_EQ(d[size_t(i)].Belegnummer, QString::fromStdString("L" + std::to_string(i)));
        EXPECT_EQ(d[size_t(i)].Soll, Currency(i + 1));
        EXPECT_EQ(d[size_t(i)].Saldo, saldo);
        EXPECT_EQ(d[size_t(i)].GegenKontoKtonr, QStringLiteral("4000"));
    }
    EXPECT_EQ(zeilen.back().DatenTyp, QStringLiteral("G"));
    EXPECT_EQ(zeilen.back().Soll, C("3240"));
    ASSERT_EQ(zeilen.size(), zeilenVorher + 40);
    EXPECT_LE(nachher - vorher, 40 * 4 + 8) << vorher << " and " << nachher << " calls";
}

// More movements than the sheet reads journal lines for at once, posted in an order other than
// their dates, between vouchers that do not touch the account, some split over two lines: each
// line keeps its own text (or, without one, the contra account's short text), the contra account
// of its own journal line and a balance summed here line by line; without texts the amounts are
// the same. Lines this close together have their movements read in one walk: under three engine
// calls a line (journal line, voucher header, the walk's share) where a read per line made four.
TEST_F(KontoblattZeilen, ALongSheetReadInStretchesKeepsEachLinesTextContraAccountAndBalance)
{
    // One journal line of a voucher: its own account against the contra account.
    struct Teil {
        int32_t eigen = 0, gegen = 0;
        bool soll = true;
        Currency betrag;
        QString text;
    };
    struct Beleg {
        QDate datum;
        QString nr;
        std::vector<Teil> teile;
    };
    std::vector<Beleg> belege;
    const int n = 5600;
    for (int i = 0; i < n; ++i) {
        Beleg b;
        // Dates jump back and forth, so the sheet meets the journal lines out of their order.
        b.datum = QDate(2024, 1, 1).addDays((i * 97) % 360);
        b.nr = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
        Teil t;
        const bool anKasse = i % 3 == 0;
        t.gegen = anKasse ? kasse : erloes;
        // Every fourth voucher moves cash to revenue: its journal line lies among the bank's.
        t.eigen = i % 4 != 2 ? bank : anKasse ? erloes : kasse;
        t.soll = i % 5 != 1;
        // Whole and odd cent amounts.
        t.betrag = Currency::FromRaw(int64_t(1 + (i * 7919) % 100000) * 100);
        t.text = i % 7 == 3 ? QString() : QStringLiteral("Text %1 \u00e4\u00df").arg(i);
        b.teile.push_back(t);
        if (i % 10 == 5 && t.eigen == bank) {
            // A split voucher: a second line of the bank against the other contra account.
            Teil zweiter = t;
            zweiter.gegen = anKasse ? erloes : kasse;
            zweiter.betrag = t.betrag + Currency::FromRaw(3700);
            zweiter.text = QStringLiteral("Teil %1").arg(i);
            b.teile.push_back(zweiter);
        }
        belege.push_back(b);
    }
    for (int start = 0; start < n; start += 500)
        gebucht([&] {
            for (int i = start; i < std::min(n, start + 500); ++i) {
                const Beleg& b = belege[size_t(i)];
                TJournalHeader kopf;
                kopf.Init();
                kopf.SJournalart_Nr(jaFibu);
                kopf.fBelegart_ID = rechnungArt;
                kopf.fBuchungsjahr_ID = j2024;
                kopf.SBelegdatum(TDateTime::EncodeDate(b.datum.year(), b.datum.month(), b.datum.day()));
                kopf.SBelegnummer(b.nr);
                kopf.GetPB()->Insert();
                ASSERT_EQ(kopf.GetPB()->status(), 0);
                int sort = 0;
                for (const Teil& t : b.teile) {
                    auto s = seite(t.soll ? t.eigen : t.gegen, t.betrag);
                    auto h = seite(t.soll ? t.gegen : t.eigen, t.betrag);
                    TJournalZeile zeile;
                    zeile.Init();
                    zeile.SJournal_Header(&kopf);
                    zeile.fhauptZeileSort = ++sort;
                    zeile.finSplitt_Nummer = 1;
                    zeile.SUST_Entrichtdatum(kopf.LBelegdatum());
                    zeile.SBuchungstext(t.text);
                    zeile.DoAdd(s.get(), h.get(), true);
                }
            }
        });
    // The expected lines in the sheet's order: by date, then voucher number, then line.
    std::vector<std::pair<int, size_t>> folge;
    for (int i = 0; i < n; ++i)
        for (size_t t = 0; t < belege[size_t(i)].teile.size(); ++t)
            if (belege[size_t(i)].teile[t].eigen == bank)
                folge.emplace_back(i, t);
    std::stable_sort(folge.begin(), folge.end(), [&](const auto& a, const auto& b) {
        const Beleg &x = belege[size_t(a.first)], &y = belege[size_t(b.first)];
        return x.datum != y.datum ? x.datum < y.datum : x.nr < y.nr;
    });
    auto kurztext = [](int32_t kontoID) {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, kontoID));
        return k.LKurztext().trimmed();
    };
    const std::map<int32_t, std::pair<QString, QString>> gegenkonten {{kasse, {QStringLiteral("2700"), kurztext(kasse)}},
                                                                      {erloes, {QStringLiteral("4000"), kurztext(erloes)}}};
    ASSERT_FALSE(gegenkonten.at(kasse).second.isEmpty());
    ASSERT_NE(gegenkonten.at(kasse).second, gegenkonten.at(erloes).second);

    int64_t aufrufe = 0;
    std::vector<TKontoBlattDetailData> mitTexten;
    {
        TBenchAufrufe gezaehlt;
        mitTexten = bewegungen(bankBlatt());
        aufrufe = gezaehlt.Anzahl();
    }
    const std::vector<TKontoBlattDetailData> ohneTexte =
        bewegungen(bankBlatt([](TKontoBlattBerechnung& b) { b.StaticData.QuickMode = true; }));
    ASSERT_GT(folge.size(), size_t(4096));
    ASSERT_EQ(mitTexten.size(), folge.size());
    ASSERT_EQ(ohneTexte.size(), folge.size());
    EXPECT_LT(aufrufe, int64_t(3 * folge.size())) << aufrufe << " engine calls for " << folge.size() << " lines";
    Currency saldo;
    int falsch = 0;
    for (size_t j = 0; j < folge.size() && falsch < 5; ++j) {
        const Beleg& b = belege[size_t(folge[j].first)];
        const Teil& t = b.teile[folge[j].second];
        saldo += t.soll ? t.betrag : -t.betrag;
        const TKontoBlattDetailData& z = mitTexten[j];
        const auto& [gegenNr, gegenText] = gegenkonten.at(t.gegen);
        const QString text = t.text.isEmpty() ? gegenText : t.text;
        const bool gleich = z.Belegnummer == b.nr && z.BelegDatum == b.datum && z.Buchungstext == text && z.GegenKontoKtonr == gegenNr
                            && z.Soll == (t.soll ? t.betrag : Currency()) && z.Haben == (t.soll ? Currency() : t.betrag) && z.Saldo == saldo
                            && ohneTexte[j].KontoBewegung_ID == z.KontoBewegung_ID && ohneTexte[j].Saldo == saldo
                            && ohneTexte[j].Buchungstext.isEmpty();
        if (!gleich) {
            ++falsch;
            ADD_FAILURE() << "line " << j << " voucher " << b.nr.toStdString() << ": " << z.Belegnummer.toStdString() << " \""
                          << z.Buchungstext.toStdString() << "\" " << z.GegenKontoKtonr.toStdString() << " " << z.Saldo.ToString().toStdString()
                          << " expected \"" << text.toStdString() << "\" " << gegenNr.toStdString() << " " << saldo.ToString().toStdString();
        }
    }
}

TEST_F(KontoblattZeilen, ProgressAndCancelWaitForTheFirstSecond)
{
    for (int i = 0; i < 120; ++i) {
        const std::string nr = "M" + std::to_string(i);
        belegBuchen(rechnungArt, nr.c_str(), tag(2024, 5, 1 + i % 28), 0, {{bank, kasse, "1"}});
    }
    struct Fall {
        const char* name;
        int64_t spaeter;
        bool abgebrochen;
    } const faelle[] = {{"within the first second", 999, false}, {"after one second", 1000, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        int ablesungen = 0;
        b.Uhr = [&] { return ablesungen++ == 0 ? int64_t(5000) : int64_t(5000) + f.spaeter; };
        int fortschritte = 0;
        b.Fortschritt = [&](double) { ++fortschritte; };
        // The account is read in one snapshot, ended also when the cancel leaves.
        bool imSnapshot = false;
        b.Abgebrochen = [&] {
            imSnapshot = SnapshotActive();
            return true;
        };
        if (f.abgebrochen) {
            EXPECT_THROW(b.Konto(bank), EAbort);
            EXPECT_EQ(fortschritte, 1);
            EXPECT_TRUE(imSnapshot);
            EXPECT_FALSE(SnapshotActive());
        } else {
            EXPECT_EQ(b.Konto(bank).Zeilen.back().Soll, C("120"));
            EXPECT_EQ(fortschritte, 0);
        }
    }
}

} // namespace

namespace {

TEST_F(KontoblattZeilen, TheAdjustmentPrintListsOnlyAdjustmentMovements)
{
    belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{bank, erloes, "100"}});
    belegBuchen(umNachArt, "U1", tag(2024, 3, 20), 0, {{bank, erloes, "50"}});
    belegBuchen(rechnungArt, "R2", tag(2024, 4, 2), 0, {{bank, kasse, "10"}});
    auto blatt = [&](int32_t konto) {
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        b.StaticData.BilanzierungsAusdruck = true;
        return b.Konto(konto).Zeilen;
    };
    const auto z = blatt(bank);
    QString arten;
    for (const auto& l : z)
        arten += l.DatenTyp + (l.UmNachbuchung ? QStringLiteral("*") : QString());
    EXPECT_EQ(arten, QStringLiteral("VD*SS*G")) << "carry-forward, the adjustment, the sums of both, the total";
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[0].Soll, C("110")) << "the other movements of the period";
    EXPECT_EQ(z[1].Belegnummer, QStringLiteral("U1"));
    EXPECT_EQ(z[1].Saldo, C("160"));
    EXPECT_EQ(z[2].Soll, C("110"));
    EXPECT_EQ(z[3].Soll, C("50"));
    EXPECT_EQ(z[4].Saldo, C("160"));
    EXPECT_TRUE(blatt(kasse).empty()) << "no adjustment movement, no sheet";
}

// The closing sums of a sheet with currencies apart, per adjustment mark and currency, agree with
// the account's movements summed here on their own: the ordinary sums include the opening
// balance, the adjustment print closes its adjustment movements per currency without one.
TEST_F(KontoblattZeilen, TheClosingSumsPerAdjustmentMarkAndCurrencyAgreeWithTheMovements)
{
    kursSaetze(usd, 1.25, 1.25);
    auto dollar = [&](const char* euro, const char* fremd) {
        return [=](TBaseKontoBewegung& m) {
            m.fWaehrung_1_ID = usd;
            m.fNetto_KB_Euro = C(euro);
            m.fNetto_KB_Fremd = C(fremd);
        };
    };
    belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{bank, erloes, "100"}});
    belegBuchen(rechnungArt, "D1", tag(2024, 3, 16), 0, {{bank, erloes, "80"}}, dollar("80", "100"));
    belegBuchen(umNachArt, "U1", tag(2024, 3, 20), 0, {{bank, erloes, "50"}});
    belegBuchen(umNachArt, "U2", tag(2024, 4, 20), 0, {{erloes, bank, "40"}}, dollar("40", "50"));
    belegBuchen(umNachArt, "U3", tag(2024, 5, 2), 0, {{bank, kasse, "24"}}, dollar("24", "30"));
    belegBuchen(rechnungArt, "R2", tag(2024, 6, 2), 0, {{kasse, bank, "10"}});

    // The bank's movements of 2024 read straight from the table: debit minus credit per
    // adjustment mark and currency (0 home), each in its currency.
    std::map<std::pair<bool, int32_t>, Currency> erwartet;
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(bank, tag(2024, 1, 1), QString(), 0, 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == bank; m.GetPB()->Next()) {
            TBaseJournalHeader h;
            ASSERT_TRUE(OPLiesID(h, m.fJouHead_ID));
            const bool fremd = int32_t(m.fWaehrung_1_ID) == usd;
            const Currency betrag = fremd ? Currency(m.fNetto_KB_Fremd) + Currency(m.fMwst_KB_Fremd) : Currency(m.fNetto_KB) + Currency(m.fMwst_KB);
            erwartet[{int32_t(h.fBelegart_ID) == umNachArt, fremd ? usd : 0}] += m.fSollbuchung ? betrag : -betrag;
        }
    }
    ASSERT_EQ(erwartet.size(), 4u);
    for (const bool bilanzierung : {false, true}) {
        SCOPED_TRACE(bilanzierung);
        const auto z = bankBlatt([&](TKontoBlattBerechnung& b) {
            b.StaticData.mit_FW = true;
            b.StaticData.BilanzierungsAusdruck = bilanzierung;
        });
        std::map<std::pair<bool, int32_t>, Currency> summen;
        int erste = 0;
        for (const auto& l : z)
            if (l.DatenTyp == QLatin1String("S")) {
                EXPECT_TRUE(summen.emplace(std::pair {l.UmNachbuchung, l.WaehrungID}, l.Soll - l.Haben).second) << "one sum per mark and currency";
                EXPECT_EQ(l.Saldo, l.Soll - l.Haben);
                erste += l.ErsterUmsatz;
            }
        EXPECT_EQ(erste, 1);
        // Without the adjustment print the adjustment movements are ordinary ones.
        std::map<std::pair<bool, int32_t>, Currency> soll;
        for (const auto& [key, betrag] : erwartet)
            soll[{bilanzierung && key.first, key.second}] += betrag;
        EXPECT_EQ(summen, soll);
        // The running balance in home currency: 100 + 80 + 50 - 40 + 24 - 10, in the adjustment
        // print the ordinary movements in the carry-forward.
        ASSERT_FALSE(z.empty());
        EXPECT_EQ(z.back().Saldo, C("204"));
    }
}

TEST_F(KontoblattZeilen, OnlySettlementsWhenAskedFor)
{
    const auto r1 = belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{kundeKto, erloes, "100"}});
    const auto z1 = belegBuchen(zahlungArt, "Z1", tag(2024, 3, 25), 0, {{bank, kundeKto, "100"}});
    belegBuchen(zahlungArt, "Z2", tag(2024, 3, 26), 0, {{bank, erloes, "5"}});
    // The invoice opens an item, the payment settles it.
    const int32_t posten = op(kundeKto, "R1", tag(2024, 3, 15));
    for (int32_t kb : {r1[0].first, z1[0].second})
        qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& m) {
            m.fOPHeader_ID = posten;
            m.fKontoBew_ID = kb;
            m.fFindIt = ++findIt;
        });
    struct Fall {
        const char* name;
        bool nurZahlungen;
        int32_t konto;
        QStringList belege;
    } const faelle[] = {
        {"the customer's movements", false, kundeKto, {QStringLiteral("R1"), QStringLiteral("Z1")}},
        {"the customer's settlements", true, kundeKto, {QStringLiteral("Z1")}},
        {"a settling type without open item", true, erloes, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        b.StaticData.KontoArt = f.konto == kundeKto ? QStringLiteral("K") : QStringLiteral("S");
        b.StaticData.NurZahlungen = f.nurZahlungen;
        QStringList belege;
        for (const auto& z : bewegungen(b.Konto(f.konto).Zeilen))
            belege << z.Belegnummer;
        EXPECT_EQ(belege, f.belege);
    }
}

// The carry-forward of a sheet that starts within the year: per currency the month balances of
// the whole months before it and the movements of its own month before its first day; the
// year's earlier movements are not read again.
TEST_F(KontoblattZeilen, TheCarryForwardIsTheDayBeforesBalancePerCurrency)
{
    kursSaetze(usd, 1.25, 1.25);
    auto fruehe = [&](int von, int bis) {
        for (int i = von; i < bis; ++i)
            belegBuchen(rechnungArt, ("R" + std::to_string(i)).c_str(), tag(2024, 1 + i % 4, 1 + i % 28), 0, {{bank, erloes, "10"}});
    };
    fruehe(0, 30);
    // 100 dollars booked at 80 euro on 10 June, 5 euro on 12 June.
    belegBuchen(rechnungArt, "D1", tag(2024, 6, 10), 0, {{bank, erloes, "80"}}, [&](TBaseKontoBewegung& m) {
        m.fWaehrung_1_ID = usd;
        m.fNetto_KB_Euro = C("80");
        m.fNetto_KB_Fremd = C("100");
    });
    belegBuchen(rechnungArt, "E1", tag(2024, 6, 12), 0, {{bank, erloes, "5"}});
    auto blatt = [&](QDate von, bool fw) {
        return bankBlatt([&](TKontoBlattBerechnung& b) {
            b.StaticData.vonDatum = von;
            b.StaticData.mit_FW = fw;
        });
    };
    struct Fall {
        const char* name;
        QDate von;
        bool fw;
        // Kind and currency of each line, the carry-forward lines' amounts in their currency.
        std::vector<QString> arten;
        std::vector<Currency> vortraege;
    } const faelle[] = {
        {"from July: whole months", QDate(2024, 7, 1), true, {"V", "VUSD", "S", "SUSD", "G"}, {C("305"), C("100")}},
        {"from 11 June: the dollars of 10 June", QDate(2024, 6, 11), true, {"V", "VUSD", "D", "S", "SUSD", "G"}, {C("300"), C("100")}},
        {"from 10 June: its day is listed", QDate(2024, 6, 10), true, {"V", "DUSD", "D", "S", "SUSD", "G"}, {C("300")}},
        {"in home currency", QDate(2024, 6, 11), false, {"V", "D", "S", "G"}, {C("380")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto z = blatt(f.von, f.fw);
        std::vector<QString> arten;
        std::vector<Currency> vortraege;
        for (const auto& l : z) {
            arten.push_back(l.DatenTyp + (l.WaehrungID != 0 ? l.Waehrung : QString()));
            if (l.DatenTyp == QLatin1String("V"))
                vortraege.push_back(l.Soll - l.Haben);
        }
        EXPECT_EQ(arten, f.arten);
        EXPECT_EQ(vortraege, f.vortraege);
        ASSERT_FALSE(z.empty());
        // The euro balance agrees with the movements: 300 + 80 + 5.
        EXPECT_EQ(z.back().Saldo, C("385"));
    }

    // Thirty more movements before the period cost the sheet no further read.
    int64_t vorher = 0, nachher = 0;
    {
        TBenchAufrufe n;
        blatt(QDate(2024, 7, 1), true);
        vorher = n.Anzahl();
    }
    fruehe(30, 60);
    {
        TBenchAufrufe n;
        const auto z = blatt(QDate(2024, 7, 1), true);
        nachher = n.Anzahl();
        ASSERT_FALSE(z.empty());
        EXPECT_EQ(z.front().Soll, C("605"));
    }
    EXPECT_EQ(nachher, vorher);
}

} // namespace

namespace {

// Movement texts name the contra account and the open items of their journal line.
class KontoblattTexte : public KontoblattZeilen {
protected:
    void SetUp() override
    {
        KontoblattZeilen::SetUp();
        if (HasFatalFailure())
            return;
        sachkontoAendern(erloes, [](TBaseSachkonto& sk) { sk.SBezeichnung(QStringLiteral("Erlöse")); });
        ids = belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{bank, erloes, "100"}});
    }
    void text(const char* t)
    {
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, ids[0].first));
        aendern<TBaseJournalZeile>(m.fJouZeile_ID, [&](TBaseJournalZeile& z) { z.SBuchungstext(QString::fromUtf8(t)); });
    }
    TKontoBlattDetailData zeile(bool gegenkonten, bool zeilen, bool immer)
    {
        const auto d = bewegungen(bankBlatt([&](TKontoBlattBerechnung& b) {
            b.StaticData.mitGegenkontenDrucken = gegenkonten;
            b.StaticData.mitGegenkontenZeilenDrucken = zeilen;
            b.StaticData.immerGegenkontenTextDrucken = immer;
        }));
        EXPECT_EQ(d.size(), 1u);
        return d.empty() ? TKontoBlattDetailData() : d[0];
    }
    std::vector<std::pair<int32_t, int32_t>> ids;
};

TEST_F(KontoblattTexte, TheContraAccountNamesTheLineWithOrWithoutItsColumn)
{
    struct Fall {
        const char* name;
        const char* buchungstext;
        bool gegenkonten, zeilen, immer;
        const char* erwartet;
    } const faelle[] = {
        {"no text, no contra column", "", false, false, false, "Erlöse"},
        {"a text, no contra column", "Miete", false, false, false, "Miete"},
        {"a text, always with the contra text", "Miete", false, false, true, "Erlöse\r\nMiete"},
        {"no text, contra lines", "", true, true, false, "Erlöse"},
        {"a text, contra lines, always", "Miete", true, true, true, "Erlöse\r\nMiete"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        text(f.buchungstext);
        const TKontoBlattDetailData z = zeile(f.gegenkonten, f.zeilen, f.immer);
        EXPECT_EQ(z.Buchungstext, QString::fromUtf8(f.erwartet));
        EXPECT_EQ(z.GegenKontoKtonr, QStringLiteral("4000"));
        EXPECT_EQ(z.GegenkontoID, ids[0].second);
        EXPECT_EQ(z.IstUVAUUpdate, f.zeilen) << "only an ordinary line of a sheet with contra lines";
    }
}

// The contra account is the last main movement of the other side however many movements the
// journal line holds: they are read in batches, which end at the line's last movement.
TEST_F(KontoblattTexte, TheContraAccountIsTheLinesLastMainMovementOfTheOtherSideHoweverManyItHolds)
{
    // The next journal line's movements follow in the same key and are no part of the line.
    belegBuchen(rechnungArt, "R2", tag(2024, 3, 16), 0, {{kasse, erloes, "7"}});
    TBaseKontoBewegung haben;
    ASSERT_TRUE(OPLiesID(haben, ids[0].second));
    int32_t letzte = ids[0].second;
    QString letztesKonto = QStringLiteral("4000");
    // Past the first batch (three after the first movement) and the next ones (sixteen each).
    for (int n = 1; n <= 40; ++n) {
        const bool aufKasse = n % 2 == 1;
        gebucht([&] {
            letzte = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
                         m.fJouHead_ID = int32_t(haben.fJouHead_ID);
                         m.fJouZeile_ID = int32_t(haben.fJouZeile_ID);
                         m.fBuchungsjahr_ID = int32_t(haben.fBuchungsjahr_ID);
                         m.fKonto_ID = aufKasse ? kasse : erloes;
                         m.fSollbuchung = false;
                         m.SBuchungstyp_Nr(btHaupt);
                         m.SBetragstyp_Nr(btNetto);
                         m.fWaehrung_1_ID = int32_t(haben.fWaehrung_1_ID);
                         m.SBelegdatum(haben.LBelegdatum());
                     })->fID;
        });
        letztesKonto = aufKasse ? QStringLiteral("2700") : QStringLiteral("4000");
        if (n > 5 && n != 19 && n != 20 && n != 35 && n != 36 && n != 40)
            continue;
        SCOPED_TRACE(n);
        const TKontoBlattDetailData z = zeile(true, false, false);
        EXPECT_EQ(z.GegenkontoID, letzte);
        EXPECT_EQ(z.GegenKontoKtonr, letztesKonto);
    }
}

TEST_F(KontoblattTexte, DownPaymentAndReceivedOpenItemsFollowTheText)
{
    text("Anzahlung");
    const int32_t op1 = op(kundeKto, "A1", tag(2024, 3, 1)), op2 = op(kundeKto, "A2", tag(2024, 3, 2));
    const int32_t op3 = op(kundeKto, "V7", tag(2024, 2, 9));
    // Both movements of the line name a down-payment item: the later one's counts.
    aendern<TBaseKontoBewegung>(ids[0].first, [&](TBaseKontoBewegung& m) { m.fAkonto_OP_Header_ID = op1; });
    aendern<TBaseKontoBewegung>(ids[0].second, [&](TBaseKontoBewegung& m) {
        m.fAkonto_OP_Header_ID = op2;
        m.fVereinnahmt_OPH_ID = op3;
    });
    EXPECT_EQ(zeile(true, false, false).Buchungstext,
              QStringLiteral("Anzahlung Konto: 20001 OP: 02.03.2024 A2 Konto: 20001 OP: 09.02.2024 V7"));
}

TEST_F(KontoblattTexte, AnOpenItemTextNamesTheVatKindOfItsMovementOrOfThatOnesContra)
{
    text("Anzahlung");
    const int32_t a1 = op(kundeKto, "A1", tag(2024, 3, 1));
    const QString ohne = QStringLiteral("Anzahlung Konto: 20001 OP: 01.03.2024 A1");
    struct Fall {
        const char* name;
        bool opAufBank;  // else on the revenue movement
        TMwstart bankArt, erloesArt;
        QString erwartet;
    } const faelle[] = {
        {"the naming movement has a VAT kind", false, maKeine, maUmsatzsteuer, ohne + QStringLiteral(" (U ") + qktest::Zahl("20.0") + QStringLiteral(")")},
        {"from the naming movement's contra movement", true, maKeine, maUmsatzsteuer, ohne + QStringLiteral(" (U ") + qktest::Zahl("20.0") + QStringLiteral(")")},
        {"the line's own movement has a VAT kind", false, maVorsteuer, maUmsatzsteuer, ohne},
        {"no VAT kind anywhere", false, maKeine, maKeine, ohne},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto setzen = [&](int32_t id, bool mitOP, TMwstart art) {
            aendern<TBaseKontoBewegung>(id, [&](TBaseKontoBewegung& m) {
                m.fAkonto_OP_Header_ID = mitOP ? a1 : 0;
                m.SMwst_Art_Nr(art);
                m.fMwst_Prozent = art == maKeine ? Currency() : C("20");
            });
        };
        setzen(ids[0].first, f.opAufBank, f.bankArt);
        setzen(ids[0].second, !f.opAufBank, f.erloesArt);
        EXPECT_EQ(zeile(true, false, false).Buchungstext.toStdString(), f.erwartet.toStdString());
    }
}

TEST_F(KontoblattTexte, TheOpenItemCollectionAccountShowsTheOpenItemsOfTheContraMovement)
{
    text("Miete");
    // The revenue movement made an invoice item of 100.
    const int32_t posten = op(kundeKto, "R9", tag(2024, 3, 15), [&](TOPHeader& o) { o.fBelegart_ID = rechnungArt; });
    qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
        b.fOPHeader_ID = posten;
        b.fKontoBew_ID = ids[0].second;
        b.SBuchvorgang_Nr(bvOhneZahlung);
        b.fBetrag = C("100");
    });
    TBaseKonto bankKonto;
    ASSERT_TRUE(OPLiesID(bankKonto, bank));
    // The company record the program keeps for the open client names the collection account.
    ASSERT_NE(firmenStamm, nullptr);
    const auto zurueck = qScopeGuard([alt = int32_t(firmenStamm->fOPZusKonto_ID)] { firmenStamm->fOPZusKonto_ID = alt; });
    const auto sammelkonto = [&](int32_t sachkontoID) { firmenStamm->fOPZusKonto_ID = sachkontoID; };
    const QString info = QStringLiteral("\r\nAR R9 15.03.2024 ") + BetragString(C("100"));
    struct Fall {
        const char* name;
        bool sammel, gegenkonten, zeilen;
        QString erwartet;
    } const faelle[] = {
        {"with the contra column", true, true, false, QStringLiteral("Miete") + info},
        {"with contra lines", true, true, true, QStringLiteral("Miete") + info},
        {"from the first journal line's other side", true, false, false, QStringLiteral("Miete") + info},
        {"another account than the collection account", false, true, false, QStringLiteral("Miete")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        sammelkonto(f.sammel ? int32_t(bankKonto.fSachkonto_ID) : 0);
        EXPECT_EQ(zeile(f.gegenkonten, f.zeilen, false).Buchungstext.toStdString(), f.erwartet.toStdString());
    }
}

TEST_F(KontoblattTexte, ThePaymentPurposeFollowsTheTextWhenAskedFor)
{
    text("Miete");
    const auto mitZweck = [&](bool an) {
        const auto d = bewegungen(bankBlatt([&](TKontoBlattBerechnung& b) {
            b.StaticData.mitGegenkontenDrucken = false;
            b.StaticData.VerwendungszweckDrucken = an;
        }));
        return d.empty() ? QString() : d[0].Buchungstext;
    };
    EXPECT_EQ(mitZweck(true), QStringLiteral("Miete")) << "a voucher without purpose record";
    struct Fall {
        const char *zweck, *referenz, *erwartet;
    };
    const Fall faelle[] = {
        {"Miete März", "RF18 5390 0754 7034", "Miete\r\nMiete März\r\nRF18 5390 0754 7034"},
        {"", "RF18", "Miete\r\nRF18"},
        {"Miete März", "", "Miete\r\nMiete März"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        const int32_t zweck = qktest::MandantTestDb::Insert<TBaseVerwendungszweck>([&](TBaseVerwendungszweck& v) {
                                  v.SVerwendungszweck(QString::fromUtf8(f.zweck));
                                  v.SZahlungsreferenz(QString::fromUtf8(f.referenz));
                              })->fID;
        TBaseKontoBewegung m;
        ASSERT_TRUE(OPLiesID(m, ids[0].first));
        aendern<TBaseJournalHeader>(m.fJouHead_ID, [&](TBaseJournalHeader& h) { h.fVerwendungszweck_ID = zweck; });
        EXPECT_EQ(mitZweck(true), QString::fromUtf8(f.erwartet));
        EXPECT_EQ(mitZweck(false), QStringLiteral("Miete"));
    }
}

} // namespace

// Which accounts of a selection get a sheet: one with a movement in the period; without one, any
// account, but from the first day of the current fiscal year only one with an opening balance;
// then the minimum balance (signed, a vendor's credit positive) and the area code.
TEST_F(KontoblattZeilen, OnlyAccountsWithAMovementAnOpeningOrTheMinimumGetASheet)
{
    const int32_t aufwand = konto("5000", saAufwand);
    const int32_t l1 = lieferant("30001"), l2 = lieferant("30002");
    // Each on an area of its own.
    for (int32_t l : {l1, l2}) {
        lieferantBereich(l);
        // The area's code as the vendor form copies it.
        lieferantAendern(l, [](TBaseLieferant& r) {
            TBaseBereich b;
            ASSERT_TRUE(OPLiesID(b, r.fBereich_ID));
            r.fBereich_Code = b.fCode;
        });
    }
    belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{bank, erloes, "100"}});
    belegBuchen(rechnungArt, "R2", tag(2024, 12, 10), 0, {{kasse, erloes, "30"}});
    belegBuchen(rechnungArt, "E1", tag(2024, 4, 1), 0, {{aufwand, l1, "150"}});
    belegBuchen(rechnungArt, "E2", tag(2024, 4, 2), 0, {{aufwand, l2, "50"}});
    belegBuchen(rechnungArt, "R3", tag(2024, 4, 3), 0, {{kundeKto, erloes, "150"}});
    TBaseKonto lk;
    ASSERT_TRUE(OPLiesID(lk, l1));
    TBaseLieferant lief;
    lief.SetKeyAdresseID(lk.fLieferant_Adresse_ID);
    lief.GetPB()->Curr();
    const QString bereichL1 = QString::number(int32_t(lief.fBereich_Code));
    ASSERT_NE(bereichL1, QStringLiteral("0"));

    struct Fall {
        const char* name;
        QDate von, bis;
        bool nurMitBewegungen;
        const char* mindestbetrag;
        QString bereich;
        std::set<int32_t> konten;
    };
    const std::vector<int32_t> alle = {bank, kasse, erloes, aufwand, l1, l2, kundeKto};
    const QDate jan(2024, 1, 1), feb(2024, 2, 1), nov(2024, 11, 30), dez(2024, 12, 31);
    auto pruefen = [&](const std::vector<Fall>& faelle) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            TKontoBlattBerechnung b;
            b.StaticData.vonDatum = f.von;
            b.StaticData.bisDatum = f.bis;
            b.StaticData.NurKontenMitBewegungen = f.nurMitBewegungen;
            b.StaticData.Mindestbetrag = C(f.mindestbetrag);
            b.StaticData.BereichCodeFilter = f.bereich;
            std::set<int32_t> r;
            for (int32_t k : alle)
                if (b.KontoDrucken(k))
                    r.insert(k);
            EXPECT_EQ(r, f.konten);
        }
    };
    pruefen({
        {"from the year's first day the cash account without movement or opening is left out", jan, nov, false, "0", {},
         {bank, erloes, aufwand, l1, l2, kundeKto}},
        {"from a later day every account", feb, nov, false, "0", {}, {bank, kasse, erloes, aufwand, l1, l2, kundeKto}},
        {"only accounts with movements", feb, nov, true, "0", {}, {bank, erloes, aufwand, l1, l2, kundeKto}},
        // At the year's end from the year balance rows: bank 100, cash 30, revenue -280,
        // expense 200, vendors 150 and 50 (credit), customer 150.
        {"a minimum of 100 at the year's end", jan, dez, false, "100", {}, {bank, aufwand, l1, kundeKto}},
        {"a minimum of 100 at 30.11.", jan, nov, false, "100", {}, {bank, aufwand, l1, kundeKto}},
        {"a minimum of 151", jan, dez, false, "151", {}, {aufwand}},
        {"the vendor's area", jan, dez, false, "0", bereichL1, {l1}},
        {"general-ledger accounts have none", jan, dez, false, "0", QStringLiteral("0"), {bank, kasse, erloes, aufwand}},
    });

    // An opening balance of the cash account brings its sheet back, also before its movement.
    TBaseSaldoJahr sj;
    ASSERT_TRUE(jahrSaldo(sj, j2024, kasse));
    sj.fEB_Automatisch = false;
    sj.fEB = C("50");
    gebucht([&] { sj.GetPB()->Update(); });
    pruefen({
        {"with an opening", jan, nov, false, "0", {}, {bank, kasse, erloes, aufwand, l1, l2, kundeKto}},
        {"an opening is no movement", jan, nov, true, "0", {}, {bank, erloes, aufwand, l1, l2, kundeKto}},
        {"the opening counts to the minimum at 30.11.", jan, nov, false, "50", {}, {bank, kasse, aufwand, l1, l2, kundeKto}},
        {"and at the year's end", jan, dez, false, "80", {}, {bank, kasse, aufwand, l1, kundeKto}},
    });
}

// A sheet takes over the account row and the movement test the selection read for it, and its
// lines stay those of a sheet computed on its own.
TEST_F(KontoblattZeilen, ASheetDoesNotReadAgainWhatTheSelectionRead)
{
    belegBuchen(rechnungArt, "R1", tag(2024, 3, 15), 0, {{bank, erloes, "100"}});
    belegBuchen(rechnungArt, "R2", tag(2024, 5, 2), 0, {{kasse, bank, "40"}});
    auto neu = [] {
        auto b = std::make_unique<TKontoBlattBerechnung>();
        b->StaticData.vonDatum = QDate(2024, 1, 1);
        b->StaticData.bisDatum = QDate(2024, 12, 31);
        return b;
    };
    std::vector<int32_t> konten;
    int64_t auswahl = 0, allein = 0, beides = 0;
    std::map<int32_t, std::vector<QString>> alleinZeilen, beidesZeilen;
    auto zeilen = [](const TOneKontoCache& c) {
        std::vector<QString> r;
        for (const auto& z : c.Zeilen)
            r.push_back(z.DatenTyp + u'|' + z.Belegnummer + u'|' + QString::number(z.Saldo.ToDouble(), 'f', 4));
        return r;
    };
    {
        auto b = neu();
        TBenchAufrufe z;
        konten = b->DruckKonten();
        auswahl = z.Anzahl();
    }
    ASSERT_GE(konten.size(), 2u);
    {
        auto b = neu();
        TBenchAufrufe z;
        for (int32_t id : konten)
            alleinZeilen[id] = zeilen(b->Konto(id));
        allein = z.Anzahl();
    }
    {
        auto b = neu();
        TBenchAufrufe z;
        for (int32_t id : b->DruckKonten())
            beidesZeilen[id] = zeilen(b->Konto(id));
        beides = z.Anzahl();
    }
    EXPECT_EQ(beidesZeilen, alleinZeilen);
    // At least the account row and the first movement, once per account.
    EXPECT_LE(beides, auswahl + allein - 2 * int64_t(konten.size())) << auswahl << " + " << allein;
}

// A matchcode range of G/L accounts goes by the G/L account's matchcode, whatever the numbers.
TEST_F(KontoblattZeilen, AMatchcodeRangeGoesByTheGLAccountsMatchcode)
{
    matchcode(bank, "GELD BANK");
    matchcode(kasse, "GELD KASSE");
    matchcode(erloes, "UMSATZ");
    struct Fall {
        const char *von, *bis;
        bool bank, kasse, erloes;
    } const faelle[] = {{"geld", "GELD Z", true, true, false}, {"GELD K", "", false, true, true}, {"U", "UMSATZ", false, false, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.von) + ".." + f.bis);
        TKontoBlattBerechnung b;
        b.StaticData.KontoNachMatchcode = true;
        b.StaticData.VonKtoNr = QString::fromLatin1(f.von);
        b.StaticData.BisKtoNr = QString::fromLatin1(f.bis);
        const std::vector<int32_t> r = b.Konten();
        const std::set<int32_t> konten(r.begin(), r.end());
        EXPECT_EQ(konten.count(bank) == 1, f.bank);
        EXPECT_EQ(konten.count(kasse) == 1, f.kasse);
        EXPECT_EQ(konten.count(erloes) == 1, f.erloes);
    }
}

// A matchcode range is the key range of the G/L accounts read, in matchcode order: accounts
// outside it cost no reads.
TEST_F(KontoblattZeilen, AMatchcodeRangeReadsOnlyItsAccountsInMatchcodeOrder)
{
    matchcode(bank, "GELD BANK");
    matchcode(kasse, "GELD KASSE");
    matchcode(erloes, "GELD AAA");
    const auto lesen = [&](std::vector<int32_t>& konten) {
        TKontoBlattBerechnung b;
        b.StaticData.KontoNachMatchcode = true;
        b.StaticData.VonKtoNr = QStringLiteral("GELD");
        b.StaticData.BisKtoNr = QStringLiteral("GELD Z");
        const uint32_t vorher = ssMKAccGetCount;
        konten = b.Konten();
        return ssMKAccGetCount - vorher;
    };
    std::vector<int32_t> konten;
    matchcode(konto("5000"), "ZINSEN");
    const uint32_t einmal = lesen(konten);
    EXPECT_EQ(konten, (std::vector<int32_t> {erloes, bank, kasse}));
    for (const char* nr : {"5001", "5002", "5003", "5004", "5005"})
        matchcode(konto(nr), "ZINSEN");
    EXPECT_EQ(lesen(konten), einmal);
    EXPECT_EQ(konten, (std::vector<int32_t> {erloes, bank, kasse}));
}

// The account check before a print ends at the first account of the range that gets a sheet:
// accounts after it cost no reads; a range without such an account still tells whether it holds
// an account at all.
TEST_F(KontoblattZeilen, TheAccountCheckEndsAtTheFirstAccountThatGetsASheet)
{
    konto("5000");
    const int32_t zinsen = konto("5001");
    belegBuchen(rechnungArt, "Z1", tag(2024, 4, 2), 0, {{zinsen, bank, "12.50"}});
    const auto pruefen = [](const char* von, const char* bis, uint32_t* lesungen = nullptr) {
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        b.StaticData.NurKontenMitBewegungen = true;
        b.StaticData.VonKtoNr = QString::fromLatin1(von);
        b.StaticData.BisKtoNr = QString::fromLatin1(bis);
        const uint32_t vorher = ssMKAccGetCount;
        const TKontoBlattBerechnung::TKontenPruefung p = b.PruefeKontoblattKonten();
        if (lesungen)
            *lesungen = ssMKAccGetCount - vorher;
        return std::pair {p.EinKonto, p.Erstes};
    };
    uint32_t einmal = 0, danach = 0;
    EXPECT_EQ(pruefen("5000", "5999", &einmal), std::pair(true, zinsen)) << "the first account has no movement";
    // Five more accounts with movements after the first that gets a sheet.
    for (const char* nr : {"5002", "5003", "5004", "5005", "5006"})
        belegBuchen(rechnungArt, nr, tag(2024, 4, 3), 0, {{konto(nr), bank, "1"}});
    EXPECT_EQ(pruefen("5000", "5999", &danach), std::pair(true, zinsen));
    EXPECT_EQ(danach, einmal) << "the scan ends at the first account with a sheet";
    EXPECT_EQ(pruefen("5000", "5000"), std::pair(true, 0)) << "an account, but no sheet";
    EXPECT_EQ(pruefen("5900", "5999"), std::pair(false, 0)) << "no account";
}

// The sheet reads its accounts under one filter: the range and the user's account filter (a
// filter of the account's fields) come first, so the head filter, which reads movements, is asked
// only about the accounts they let through; the check and the sheets' read answer alike.
TEST_F(KontoblattZeilen, TheHeadFilterIsAskedOnlyAboutTheAccountsTheRangeAndTheAccountFilterLetThrough)
{
    konto("5000");
    const int32_t zinsen = konto("5001");
    const int32_t spesen = konto("5002");
    konto("6000");
    belegBuchen(rechnungArt, "Z1", tag(2024, 4, 2), 0, {{zinsen, bank, "12.50"}});
    belegBuchen(rechnungArt, "Z2", tag(2024, 4, 3), 0, {{spesen, bank, "3"}});
    const auto kontoFilter = [](const char* von, const char* bis) {
        auto f = std::make_shared<TValueFilter>();
        f->AddRange(QStringLiteral("Ktonr"), TValueStringWildCard::CreateAsCopy(QString::fromLatin1(von)).release(),
                    TValueStringWildCard::CreateAsCopy(QString::fromLatin1(bis)).release(), false);
        return f;
    };
    const struct {
        const char* name;
        std::shared_ptr<TValueFilter> filter;
        std::vector<int32_t> druck;
        int gefragt;
        bool einKonto;
    } faelle[] = {
        {"no account filter", nullptr, {zinsen, spesen}, 3, true},
        {"the account filter", kontoFilter("5002", "5002"), {spesen}, 1, true},
        {"an account without a sheet", kontoFilter("5000", "5000"), {}, 1, true},
        {"no account passes", kontoFilter("9999", "9999"), {}, 0, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TKontoBlattBerechnung b;
        b.StaticData.vonDatum = QDate(2024, 1, 1);
        b.StaticData.bisDatum = QDate(2024, 12, 31);
        b.StaticData.NurKontenMitBewegungen = true;
        b.StaticData.VonKtoNr = QStringLiteral("5000");
        b.StaticData.BisKtoNr = QStringLiteral("5999");
        b.StaticData.KontoFilter = fall.filter;
        int gefragt = 0;
        const std::unique_ptr<TUniversalFilter> filter = b.UniversalFilter(true, &gefragt);
        std::vector<int32_t> gelesen;
        KontenLesen::Lesen({u'S', false, b.StaticData.VonKtoNr, b.StaticData.BisKtoNr, 1}, filter.get(), [&](TRecord& r) {
            gelesen.push_back(int32_t(KontenLesen::KontoDes(&r)->fID));
        });
        EXPECT_EQ(gelesen, fall.druck);
        EXPECT_EQ(gefragt, fall.gefragt) << "the head filter is asked only inside the range and the account filter";
        EXPECT_EQ(b.DruckKonten(), fall.druck);
        const TKontoBlattBerechnung::TKontenPruefung p = b.PruefeKontoblattKonten();
        EXPECT_EQ(p.EinKonto, fall.einKonto);
        EXPECT_EQ(p.Erstes, fall.druck.empty() ? 0 : fall.druck.front());
    }
}
