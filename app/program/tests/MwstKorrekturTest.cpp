// The VAT-line checks and repairs on a client whose month was typed through the booking entry:
// a revenue line that lost its tax movement (booked gross, as old versions left it) is named by
// the error search without a byte written and gets its tax movement back, at rate × net rounded
// half up to the cent; VAT periods that disagree within an entry are aligned unless the return
// they would move into or out of is printed; the menu repairs run behind the backup question.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/JournalFehlersuche.h"
#include "app/program/tests/Rohdaten.h"

#include "app/journalcheck/FJHStatistic.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/services/DBSichern.h"
#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;
using namespace rohdaten;

namespace {

// What the tests need of the movements of one journal line.
struct TZeilenBewegung {
    int32_t id, konto, uvaKonto, hausf;
    bool soll, steuer;
    Currency mwst;
};

std::vector<TZeilenBewegung> zeile(int32_t jouZeile)
{
    std::vector<TZeilenBewegung> v;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Zeile(jouZeile);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == jouZeile; b.GetPB()->Next())
        v.push_back({int32_t(b.fID), int32_t(b.fKonto_ID), int32_t(b.fUVA_Konto_ID), int32_t(b.fMwst_Hausf_ID), bool(b.fSollbuchung),
                     b.LBuchungstyp_Nr() == btSteuer, Currency(b.fMwst_KB)});
    return v;
}

const TZeilenBewegung* steuerDerSeite(const std::vector<TZeilenBewegung>& z, bool soll)
{
    for (const TZeilenBewegung& b : z)
        if (b.steuer && b.soll == soll)
            return &b;
    return nullptr;
}

Currency kontoSaldo(int32_t kontoID)
{
    TKonto* k = KontoWoPBID(kontoID);
    return k ? k->LSaldo() : Currency();
}

} // namespace

// The rate guess of "Mwst 5% und 15% korr": only the months of the 5 % rate, to the cent. The
// expected VAT of each row is net × rate / 100 worked out by hand.
TEST(MwstSatzRaten, OnlyTheFivePercentMonthsAndOnlyToTheCent)
{
    struct Fall {
        const char* datum;
        const char* netto;
        const char* mwst;
        int satz;
    };
    const Fall faelle[] = {
        {"2020-07-01", "100.00", "5.00", 5},   // first day of the reduced rate
        {"2021-12-31", "100.00", "5.01", 5},   // last day, one cent off
        {"2021-03-01", "100.00", "5.02", 0},   // two cents off is another amount
        {"2021-03-01", "100.00", "13.01", 13},
        {"2021-03-01", "100.00", "13.05", 0},
        {"2021-03-01", "10.10", "0.51", 5},    // 0.505 rounded half up
        {"2021-03-01", "-10.10", "-0.51", 5},  // a credit note alike
        {"2021-03-01", "1.00", "0.07", 0},     // 7 % is no 5 %
        {"2021-03-01", "0.60", "0.06", 0},     // 10 % is no 13 %
        {"2021-03-01", "0.50", "0.03", 0},     // 0.50 is never touched
        {"2021-03-01", "0.51", "0.03", 5},
        {"2021-03-01", "100.00", "0.00", 0},   // no VAT, no rate
        {"2020-06-30", "100.00", "5.00", 0},   // before the reduced rate
        {"2022-01-01", "100.00", "13.00", 0},  // after it
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.datum) + " " + f.netto + " " + f.mwst);
        const TDateTime d = TDateTime::FromDate(QDate::fromString(QString::fromLatin1(f.datum), Qt::ISODate));
        EXPECT_EQ(TJournalKorrektur::Mwst5und13Satz(d, Currency::FromString(QString::fromLatin1(f.netto)),
                                                    Currency::FromString(QString::fromLatin1(f.mwst))),
                  f.satz);
    }
}

// The VAT a gross amount holds, as the turnover-list repair splits it: half a cent goes up, for
// credit notes away from zero alike. Expected: gross × rate / (100 + rate), worked out by hand.
TEST(MwstSatzRaten, TheVatOfAGrossAmountRoundsHalfAwayFromZeroToTheCent)
{
    const struct {
        const char* brutto;
        int satz;
        const char* mwst;
    } faelle[] = {
        {"1237.50", 20, "206.25"}, {"0.03", 20, "0.01"},  // 0.005
        {"-0.03", 20, "-0.01"},    {"0.02", 20, "0.00"},  // 0.00333
        {"1.05", 5, "0.05"},       {"110.06", 10, "10.01"}, // 10.00545
        {"100.01", 13, "11.51"},   // 11.50557
        {"0.00", 20, "0.00"},      {"999999.99", 20, "166666.67"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.brutto) + " at " + std::to_string(f.satz));
        EXPECT_EQ(TJournalKorrektur::SteuerAusBrutto(Currency::FromString(QString::fromLatin1(f.brutto)), Currency(f.satz)),
                  Currency::FromString(QString::fromLatin1(f.mwst)));
    }
}

class MwstKorrektur : public JournalFehlersuche {
protected:
};

// The revenue line of the first invoice (net 1031.25 at 20 %) loses its tax movement and is left
// booked gross on the revenue account, balances kept as such a booking keeps them.
TEST_P(MwstKorrektur, AGrossRevenueLineWithoutTaxMovementIsNamedThenGetsItsTaxMovement)
{
    std::vector<QStringList> listen;
    bool unveraendert = false;
    Currency erloesVorher, erloesNachher, sammelVorher, sammelNachher, netto, steuerNachher;
    int32_t sammelKonto = 0, steuerKontoNachher = -1, betragstypNachher = -1, uvaKontoNachher = -1, erloesKonto = 0;
    int steuern = -1;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const QString ordner = DBSichernOrdner(dbMandant->fLocation);
                  std::unique_ptr<TBaseKontoBewegung> erloes = gebuchteBewegung("4000", "AR26001");
                  ASSERT_NE(erloes, nullptr);
                  ASSERT_EQ(erloes->LBetragstyp_Nr(), btNetto);
                  const int32_t id = int32_t(erloes->fID), jz = int32_t(erloes->fJouZeile_ID);
                  erloesKonto = int32_t(erloes->fKonto_ID);
                  netto = Currency(erloes->fNetto_KB);
                  const std::vector<TZeilenBewegung> vorher = zeile(jz);
                  const TZeilenBewegung* steuer = steuerDerSeite(vorher, erloes->fSollbuchung);
                  ASSERT_NE(steuer, nullptr);
                  sammelKonto = steuer->konto;
                  erloesVorher = kontoSaldo(erloesKonto);
                  sammelVorher = kontoSaldo(sammelKonto);
                  // the damage as an old version booked it: gross on the revenue account, no tax movement
                  RunInTransaction([&] {
                      TKontoBewegung s;
                      ASSERT_TRUE(liesRoh(s, steuer->id));
                      s.GetPB()->Remove();
                      TKontoBewegung h;
                      ASSERT_TRUE(liesRoh(h, id));
                      h.SBetragstyp_Nr(btBrutto);
                      h.GetPB()->Update();
                  });
                  ASSERT_EQ(steuerDerSeite(zeile(jz), erloes->fSollbuchung), nullptr);
                  const auto stand = dateiStand(ordner);
                  listen = fehlersuche(main, {false});
                  unveraendert = dateiStand(ordner) == stand;
                  listen.push_back(fehlersuche(main, {true}).at(0));
                  listen.push_back(fehlersuche(main, {false}).at(0));
                  const std::vector<TZeilenBewegung> nachher = zeile(jz);
                  steuern = 0;
                  for (const TZeilenBewegung& b : nachher)
                      steuern += b.steuer && b.soll == bool(erloes->fSollbuchung);
                  if (const TZeilenBewegung* s = steuerDerSeite(nachher, erloes->fSollbuchung)) {
                      steuerKontoNachher = s->konto;
                      steuerNachher = s->mwst;
                      uvaKontoNachher = s->uvaKonto;
                  }
                  TBaseKontoBewegung h;
                  ASSERT_TRUE(liesRoh(h, id));
                  betragstypNachher = int(h.LBetragstyp_Nr());
                  erloesNachher = kontoSaldo(erloesKonto);
                  sammelNachher = kontoSaldo(sammelKonto);
              }),
              0);
    ASSERT_EQ(listen.size(), 3u);
    const QStringList befunde = fehler(listen[0]);
    EXPECT_EQ(befunde.filter(QStringLiteral("MwstDatensatz fehlt!")).size(), 1) << listen[0].join(u'\n').toStdString();
    EXPECT_TRUE(befunde.filter(QStringLiteral("MwstDatensatz fehlt!")).value(0).contains(QStringLiteral("AR26001")));
    EXPECT_TRUE(unveraendert) << "the check wrote";
    EXPECT_EQ(fehler(listen[1]).filter(QStringLiteral("MwstDatensatz-Korrektur!")).size(), 1) << listen[1].join(u'\n').toStdString();
    EXPECT_TRUE(fehler(listen[2]).isEmpty()) << listen[2].join(u'\n').toStdString();
    EXPECT_EQ(steuern, 1);
    EXPECT_EQ(steuerKontoNachher, sammelKonto) << "the tax movement on the VAT collective account";
    EXPECT_EQ(uvaKontoNachher, erloesKonto) << "with the revenue account as its VAT-return account";
    EXPECT_EQ(netto, betrag("1031.25"));
    EXPECT_EQ(steuerNachher, cent(Currency::FromRaw(netto.Raw() * 20 / 100)));
    EXPECT_EQ(steuerNachher, betrag("206.25"));
    EXPECT_EQ(betragstypNachher, int(btNetto));
    EXPECT_EQ(erloesNachher, erloesVorher) << "the revenue account as it was before the damage";
    EXPECT_EQ(sammelNachher, sammelVorher) << "the VAT collective account as it was before the damage";
}

// One movement of the first invoice moves into February. A conversion from a version that could
// split periods runs the entry check: the check names it; the repair takes the period of the
// entry's main movement (202601) — unless the January return is printed, then nothing moves.
TEST_P(MwstKorrektur, PeriodsWithinAnEntryAreAlignedUnlessAPrintedReturnWouldChange)
{
    struct Fall {
        bool gedruckt;
        int32_t periode;
        const char* befund;
    };
    const Fall faelle[] = {{false, 202601, "MwstPeriode-Korrektur!"}, {true, 202602, "UVA gedruckt (nicht korrigiert)!"}};
    struct Ergebnis {
        QStringList pruefen, korrigieren;
        int32_t periode = 0, uid = 0;
        bool januarGedruckt = false, januarBerichtigung = true;
    };
    std::vector<Ergebnis> ergebnisse;
    // One client for both cases, in order: the open return first, then the same damage again
    // after January's return was printed.
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu&) {
                  std::unique_ptr<TBaseKontoBewegung> erloes = gebuchteBewegung("4000", "AR26001");
                  ASSERT_NE(erloes, nullptr);
                  ASSERT_EQ(int32_t(erloes->fMwst_Periode), 202601);
                  const std::vector<TZeilenBewegung> z = zeile(int32_t(erloes->fJouZeile_ID));
                  const TZeilenBewegung* steuer = steuerDerSeite(z, erloes->fSollbuchung);
                  ASSERT_NE(steuer, nullptr);
                  const int32_t id = steuer->id, hausf = steuer->hausf;
                  ASSERT_NE(hausf, 0);
                  for (const Fall& f : faelle) {
                      Ergebnis e;
                      TBaseKontoBewegung s;
                      ASSERT_TRUE(liesRoh(s, id));
                      roh(s, [](TBaseKontoBewegung& r) {
                          r.fMwst_Periode = 202602;
                          r.GetPB()->Update();
                      });
                      if (f.gedruckt) {
                          THausfinanzamt amt;
                          ASSERT_TRUE(liesRoh(amt, hausf));
                          ASSERT_NE(TUVA::CreateUngedruckteUVA(AktBuchungsJahr, &amt, 0), nullptr);
                          TBaseUVA u;
                          u.GetPB()->SetStatusFilter({4, 9});
                          u.SetKeyPeriode(hausf, 202601);
                          u.GetPB()->Curr();
                          ASSERT_EQ(u.GetPB()->status(), 0);
                          RunInTransaction([&] {
                              u.fGedruckt = true;
                              u.GetPB()->Update();
                          });
                      }
                      for (const bool korr : {false, true}) {
                          TSammelBroadcastRecv empfaenger(TJHMsg::Klasse, 7);
                          TJournalKorrektur lauf;
                          lauf.SetOldDBVersion(450);
                          korr ? lauf.StarteKorrektur() : lauf.StartePruefen();
                          (korr ? e.korrigieren : e.pruefen) = empfaenger.Texte();
                      }
                      TBaseKontoBewegung nach;
                      ASSERT_TRUE(liesRoh(nach, id));
                      e.periode = int32_t(nach.fMwst_Periode);
                      e.uid = int32_t(nach.fUID_Periode);
                      TBaseUVA u;
                      u.GetPB()->SetStatusFilter({4, 9});
                      u.SetKeyPeriode(hausf, 202601);
                      u.GetPB()->Curr();
                      e.januarGedruckt = u.GetPB()->status() == 0 && u.fGedruckt;
                      e.januarBerichtigung = u.GetPB()->status() == 0 && u.fBerichtigung;
                      ergebnisse.push_back(e);
                  }
              }),
              0);
    ASSERT_EQ(ergebnisse.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Fall& f = faelle[i];
        const Ergebnis& e = ergebnisse[i];
        SCOPED_TRACE(f.gedruckt ? "printed" : "open");
        EXPECT_EQ(e.pruefen.filter(QStringLiteral("MwstPeriode falsch!")).size(), 1) << e.pruefen.join(u'\n').toStdString();
        EXPECT_TRUE(e.pruefen.filter(QStringLiteral("MwstPeriode falsch!")).value(0).contains(QStringLiteral("AR26001")));
        EXPECT_EQ(e.korrigieren.filter(QString::fromUtf8(f.befund)).size(), 1) << e.korrigieren.join(u'\n').toStdString();
        EXPECT_EQ(e.periode, f.periode);
        if (!f.gedruckt) {
            EXPECT_EQ(e.uid, 202601);
        }
        EXPECT_EQ(e.januarGedruckt, f.gedruckt) << "the printed return keeps its mark";
        EXPECT_FALSE(e.januarBerichtigung);
    }
}

// The menu repairs behind the backup question: a movement without VAT area gets the area with
// code 1, a customer movement of the EU sales list without VAT country its customer's.
TEST_P(MwstKorrektur, TheMenuRepairsFillAMissingVatAreaAndAMissingVatCountry)
{
    struct Fall {
        QStringList pfad;
        const char* werkzeug;
        bool kundenSeite;
    };
    const Fall faelle[] = {
        {{QStringLiteral("Intern"), QStringLiteral("korrekturprogramme3"), QStringLiteral("UVA_Detail ohne Mwst_Bereich")}, "UVA_Detail ohne Mwst_Bereich", false},
        {{QStringLiteral("Intern"), QStringLiteral("korrekturprogramme3"), QStringLiteral("Mwst_Nation fehlt für ZM")}, "Mwst_Nation fehlt für ZM", true},
    };
    std::vector<std::pair<int32_t, int32_t>> sollIst;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  for (const Fall& f : faelle) {
                      SCOPED_TRACE(f.werkzeug);
                      std::unique_ptr<TBaseKontoBewegung> b = gebuchteBewegung(f.kundenSeite ? kunde.toLatin1().constData() : "4000", "AR26001");
                      ASSERT_NE(b, nullptr);
                      const int32_t id = int32_t(b->fID);
                      const int32_t soll = int32_t(f.kundenSeite ? b->fMwst_Nation_ID : b->fMwst_Bereich_ID);
                      ASSERT_NE(soll, 0);
                      TBaseKontoBewegung r;
                      ASSERT_TRUE(liesRoh(r, id));
                      roh(r, [&](TBaseKontoBewegung& x) {
                          (f.kundenSeite ? x.fMwst_Nation_ID : x.fMwst_Bereich_ID) = 0;
                          x.GetPB()->Update();
                      });
                      ui.services.ExpectMessage(QStringLiteral("„") + QString::fromUtf8(f.werkzeug) + QStringLiteral("“ ändert oder löscht gebuchte Daten."), mrNo);
                      angeklickt(main, f.pfad);
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      TBaseKontoBewegung nach;
                      ASSERT_TRUE(liesRoh(nach, id));
                      sollIst.emplace_back(soll, int32_t(f.kundenSeite ? nach.fMwst_Nation_ID : nach.fMwst_Bereich_ID));
                  }
              }),
              0);
    ASSERT_EQ(sollIst.size(), 2u);
    EXPECT_EQ(sollIst[0].second, sollIst[0].first) << "the VAT area with code 1";
    EXPECT_EQ(sollIst[1].second, sollIst[1].first) << "the customer's VAT country";
}

// "UN50 auf RevChg akt BJ": a customer movement on the line A / output VAT / 50 with delivery kind
// goods delivery becomes reverse charge; one dated before the year and one of another delivery
// kind stay as they are.
TEST_P(MwstKorrektur, GoodsDeliveriesOnLineFiftyOfTheYearBecomeReverseCharge)
{
    struct Fall {
        const char* beleg;
        bool aufZeile50;
        TKUUIDLieferart art;
        bool vorDemJahr;
        TKUUIDLieferart erwartet;
    };
    const Fall faelle[] = {
        {"AR26001", true, lkWarenlieferung, false, lkReverseCharge},
        {"AR26002", true, lkWarenlieferung, true, lkWarenlieferung},
        {"AR26003", true, lkDreiecksgeschaeft, false, lkDreiecksgeschaeft},
    };
    std::vector<std::pair<int32_t, TKUUIDLieferart>> ergebnis;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  TBaseUVADetail zeile50;
                  zeile50.GetPB()->SetStatusFilter({4, 9});
                  zeile50.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 50);
                  zeile50.GetPB()->Curr();
                  ASSERT_NE(zeile50.GetPB()->status(), 0) << "the standard lines have no line 50";
                  // Without the line the tool changes nothing; the line then added as a user adds one.
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(TJournalKorrektur::AlleUE50AufRevCh(*AktBuchungsJahr), 0);
                  TBaseUVADetail muster;
                  muster.GetPB()->SetStatusFilter({4, 9});
                  muster.GetPB()->First();
                  ASSERT_EQ(muster.GetPB()->status(), 0);
                  roh(zeile50, [&](TBaseUVADetail& r) {
                      r.CopyDataFrom(&muster);
                      r.fID = 0;
                      r.SNation_Code(QStringLiteral("A"));
                      r.SMwst_Art_Nr(maUmsatzsteuer);
                      r.fCode = 50;
                      r.SBezeichnung(QStringLiteral("Umsatz 50"));
                      r.GetPB()->Insert();
                  });
                  const TDateTime vorher = TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-1));
                  std::vector<int32_t> ids;
                  for (const Fall& f : faelle) {
                      std::unique_ptr<TBaseKontoBewegung> b = gebuchteBewegung(kunde.toLatin1().constData(), f.beleg);
                      ASSERT_NE(b, nullptr) << f.beleg;
                      roh(*b, [&](TBaseKontoBewegung& r) {
                          if (f.aufZeile50)
                              r.fUVA_Detail_ID = zeile50.fID;
                          r.SKU_UID_Lieferart_Nr(f.art);
                          if (f.vorDemJahr)
                              r.SBelegdatum(vorher);
                          r.GetPB()->Update();
                      });
                      ids.push_back(int32_t(b->fID));
                  }
                  ui.services.ExpectMessage(QStringLiteral("„UN50 auf RevChg akt BJ“ ändert oder löscht gebuchte Daten."), mrNo);
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("korrekturprogramme3"), QStringLiteral("UN50 auf RevChg akt BJ")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  for (const int32_t id : ids) {
                      TBaseKontoBewegung b;
                      ASSERT_TRUE(liesRoh(b, id));
                      ergebnis.emplace_back(id, b.LKU_UID_Lieferart_Nr());
                  }
              }),
              0);
    ASSERT_EQ(ergebnis.size(), std::size(faelle));
    for (size_t i = 0; i < ergebnis.size(); ++i)
        EXPECT_EQ(ergebnis[i].second, faelle[i].erwartet) << faelle[i].beleg;
}

// A tax movement whose VAT is zero in all three parts goes; the invoice's own tax movement stays.
TEST_P(MwstKorrektur, ATaxMovementWithoutAnyVatAmountIsRemoved)
{
    bool leereDa = true, echteDa = false;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu&) {
                  std::unique_ptr<TBaseKontoBewegung> erloes = gebuchteBewegung("4000", "AR26001");
                  ASSERT_NE(erloes, nullptr);
                  const TZeilenBewegung* steuer = steuerDerSeite(zeile(int32_t(erloes->fJouZeile_ID)), erloes->fSollbuchung);
                  ASSERT_NE(steuer, nullptr);
                  ASSERT_NE(steuer->mwst, Currency());
                  const int32_t echte = steuer->id;
                  TBaseKontoBewegung leer;
                  ASSERT_TRUE(liesRoh(leer, echte));
                  roh(leer, [](TBaseKontoBewegung& r) {
                      r.fID = 0;
                      r.fMwst_KB = Currency();
                      r.fMwst_KB_Euro = Currency();
                      r.fMwst_KB_Fremd = Currency();
                      r.fNetto_KB = Currency();
                      r.fNetto_KB_Euro = Currency();
                      r.fNetto_KB_Fremd = Currency();
                      r.GetPB()->Insert();
                  });
                  const int32_t leerID = int32_t(leer.fID);
                  TJournalKorrektur k;
                  k.PruefeKBMwstMitNullBetrag(false);
                  TBaseKontoBewegung b;
                  ASSERT_TRUE(liesRoh(b, leerID)) << "the check alone removes nothing";
                  k.PruefeKBMwstMitNullBetrag(true);
                  leereDa = liesRoh(b, leerID);
                  echteDa = liesRoh(b, echte);
              }),
              0);
    EXPECT_FALSE(leereDa);
    EXPECT_TRUE(echteDa);
}

// "Suche B852 V1": the VAT data of the lines from 2014 on, checked from the menu with its protocol
// "B852", then repaired behind the backup question. Each row plants one fault on the tax or main
// movement of one voucher; the expected VAT-return line is the one the voucher was booked with.
TEST_P(MwstKorrektur, TheVatDataFrom2014OnAreNamedAndRepairedWhereTheLineHasAContraMovement)
{
    enum TSchaden { sdSammelkontoFalsch, sdSteuerzeileFehlt, sdVorsteuerCode1, sdOhneGegenbewegung, sdVor2014 };
    struct Fall {
        const char* beleg;
        const char* konto; // the main movement the fault is planted on or beside
        TSchaden schaden;
        const char* befund; // what the check names, or none
        bool repariert;     // the tax movement's VAT-return line is back after the repair
    };
    const Fall faelle[] = {
        {"AR26001", "4000", sdSammelkontoFalsch, "sammelkonto falsch", false},
        {"AR26002", "4010", sdSteuerzeileFehlt, "sammelkonto falsch", true},
        {"AR26003", nullptr, sdVorsteuerCode1, "mwstart falsch", false},
        {"KA26001", "7600", sdOhneGegenbewegung, "sammelkonto falsch", false},
        {"ER26001", "5000", sdVor2014, nullptr, false},
    };
    QStringList jhFehler; // the journal check's error messages of the last run
    auto pruefen = [this, &jhFehler](TfmMainFibu& main, bool korrektur) {
        TSammelBroadcastRecv log(TBroadcastKlasse::Log, 6);
        TSammelBroadcastRecv jh(TJHMsg::Klasse, 8);
        QString protokoll;
        bool gezeigt = false;
        if (korrektur)
            ui.services.ExpectMessage(QStringLiteral("„Suche B852 V1 (Korrigieren)“ ändert oder löscht gebuchte Daten."), mrNo);
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
            gezeigt = true;
            protokoll = log.Texte().join(u'\n');
            static_cast<TfmProtokollD*>(f)->SetModalResult(mrOk);
        });
        angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"),
                          korrektur ? QStringLiteral("Suche B852 V1 (Korrigieren)") : QStringLiteral("Suche B852 V1 (Prüfen)")});
        QApplication::processEvents();
        jhFehler = jh.Texte();
        EXPECT_TRUE(gezeigt) << "the protocol B852";
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        return protokoll.split(u'\n', Qt::SkipEmptyParts);
    };
    // The lines of the protocol that name the voucher with the finding.
    auto befunde = [](const QStringList& protokoll, const char* befund, const char* beleg) {
        int n = 0;
        for (const QString& z : protokoll)
            n += z.contains(QString::fromUtf8(befund) + u' ') && z.contains(QString::fromLatin1(beleg));
        return n;
    };
    QStringList sauber, gefunden, gefundenJH, korrigiert, danach;
    bool unveraendert = false;
    std::map<std::string, std::pair<int32_t, int32_t>> steuerzeile; // voucher: (booked line, line after the repair)
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  sauber = pruefen(main, false);
                  for (const Fall& f : faelle) {
                      SCOPED_TRACE(f.beleg);
                      std::unique_ptr<TBaseKontoBewegung> m = gebuchteBewegung(f.konto ? f.konto : kunde.toLatin1().constData(), f.beleg);
                      ASSERT_NE(m, nullptr);
                      const std::vector<TZeilenBewegung> z = zeile(int32_t(m->fJouZeile_ID));
                      const TZeilenBewegung* t = steuerDerSeite(z, bool(m->fSollbuchung));
                      int32_t gebucht = 0;
                      if (t) {
                          TBaseKontoBewegung r;
                          ASSERT_TRUE(liesRoh(r, t->id));
                          gebucht = int32_t(r.fUVA_Detail_ID);
                          ASSERT_NE(gebucht, 0);
                          roh(r, [&](TBaseKontoBewegung& x) {
                              if (f.schaden == sdSammelkontoFalsch) {
                                  TKonto vst;
                                  vst.GetPB()->SetStatusFilter({4});
                                  vst.SetKeyKtonr(QString::fromLatin1(GetParam().vorsteuer));
                                  vst.GetPB()->Curr();
                                  ASSERT_EQ(vst.GetPB()->status(), 0);
                                  ASSERT_NE(int32_t(vst.fID), int32_t(x.fKonto_ID));
                                  x.fKonto_ID = vst.fID;
                              } else {
                                  x.fUVA_Detail_ID = 0;
                              }
                              x.GetPB()->Update();
                          });
                      }
                      if (f.schaden == sdVorsteuerCode1) {
                          // the customer side claims the plain input-tax line without the no-deduction mark
                          TBaseUVADetail v;
                          v.GetPB()->SetStatusFilter({4});
                          v.SetKeyCode(QString::fromLatin1(GetParam().nation), maVorsteuer, 1);
                          v.GetPB()->Curr();
                          ASSERT_EQ(v.GetPB()->status(), 0) << "the input-tax line 1";
                          ASSERT_EQ(v.LSteuer_Art_Nr(), svVorsteuer);
                          ASSERT_EQ(t, nullptr);
                          TBaseKontoBewegung r;
                          ASSERT_TRUE(liesRoh(r, int32_t(m->fID)));
                          roh(r, [&](TBaseKontoBewegung& x) {
                              x.fUVA_Detail_ID = v.fID;
                              x.SMwst_Art_Nr(maVorsteuer);
                              x.fNichtVstAbzugsberch = false;
                              x.GetPB()->Update();
                          });
                      }
                      if (f.schaden == sdOhneGegenbewegung) {
                          // the line's other side is gone: nothing to work the posting data out from
                          for (const TZeilenBewegung& b : z)
                              if (!b.steuer && b.soll != bool(m->fSollbuchung)) {
                                  TBaseKontoBewegung r;
                                  ASSERT_TRUE(liesRoh(r, b.id));
                                  roh(r, [](TBaseKontoBewegung& x) { x.GetPB()->Remove(); });
                              }
                      }
                      if (f.schaden == sdVor2014) {
                          TBaseJournalHeader h;
                          ASSERT_TRUE(liesRoh(h, int32_t(m->fJouHead_ID)));
                          roh(h, [](TBaseJournalHeader& x) {
                              x.SBelegdatum(TDateTime::FromDate(QDate(2013, 12, 31)));
                              x.GetPB()->Update();
                          });
                      }
                      steuerzeile[f.beleg] = {gebucht, t ? t->id : 0};
                  }
                  const QString ordner = DBSichernOrdner(dbMandant->fLocation);
                  const auto stand = dateiStand(ordner);
                  gefunden = pruefen(main, false);
                  gefundenJH = jhFehler;
                  unveraendert = dateiStand(ordner) == stand;
                  korrigiert = pruefen(main, true);
                  danach = pruefen(main, false);
                  for (auto& [beleg, zeilen] : steuerzeile) {
                      TBaseKontoBewegung t;
                      zeilen.second = zeilen.second != 0 && liesRoh(t, zeilen.second) ? int32_t(t.fUVA_Detail_ID) : -1;
                  }
              }),
              0);
    for (const char* f : {"sammelkonto falsch", "mwstart falsch"})
        EXPECT_TRUE(sauber.filter(QString::fromUtf8(f)).isEmpty()) << "the month as booked\n" << sauber.join(u'\n').toStdString();
    EXPECT_TRUE(unveraendert) << "the check wrote";
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.beleg);
        if (f.befund) {
            EXPECT_EQ(befunde(gefunden, f.befund, f.beleg), 1) << gefunden.join(u'\n').toStdString();
            EXPECT_EQ(befunde(gefundenJH, f.befund, f.beleg), 1) << "as an error of the journal check\n" << gefundenJH.join(u'\n').toStdString();
        } else {
            for (const char* b : {"sammelkonto falsch", "mwstart falsch"})
                EXPECT_EQ(befunde(gefunden, b, f.beleg), 0) << "an entry dated before 2014\n" << gefunden.join(u'\n').toStdString();
        }
        const auto [gebucht, nachher] = steuerzeile.at(f.beleg);
        if (f.repariert) {
            EXPECT_EQ(nachher, gebucht) << "the tax movement takes its main movement's VAT-return line";
            EXPECT_EQ(befunde(danach, f.befund, f.beleg), 0) << danach.join(u'\n').toStdString();
        }
        if (f.schaden == sdOhneGegenbewegung || f.schaden == sdVor2014)
            EXPECT_EQ(nachher, 0) << "left as it was";
        if (f.schaden == sdSammelkontoFalsch)
            EXPECT_EQ(nachher, gebucht) << "the line of a tax movement on another account stays the booked one";
    }
    // Counted are the sides whose movements were written: the tax movement that got its line back.
    int zuReparieren = 0;
    for (const Fall& f : faelle)
        zuReparieren += f.repariert;
    EXPECT_EQ(korrigiert.filter(QStringLiteral("Suche B852 V1 (Korrigieren): %1 Buchungsseiten korrigiert.").arg(zuReparieren)).size(), 1)
        << korrigiert.join(u'\n').toStdString();
}

// The numbered correction 31 of the 2013 family runs the menu's repair and then its check under the
// protocol "B852": a tax movement that lost its VAT-return line gets it back, and a tax movement on
// the wrong collective account, which the repair leaves, is named in the protocol shown.
TEST_P(MwstKorrektur, TheCorrectionOf2013RepairsTheVatDataFrom2014OnAndShowsWhatIsLeft)
{
    int32_t gebucht = 0, nachher = -1;
    bool gezeigt = false;
    QStringList protokoll;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu&) {
                  // the tax movement of a line on the wrong account, and one without its line
                  int32_t steuer = 0;
                  for (const char* beleg : {"AR26001", "AR26002"}) {
                      SCOPED_TRACE(beleg);
                      std::unique_ptr<TBaseKontoBewegung> m = gebuchteBewegung(beleg == std::string("AR26001") ? "4000" : "4010", beleg);
                      ASSERT_NE(m, nullptr);
                      const std::vector<TZeilenBewegung> z = zeile(int32_t(m->fJouZeile_ID));
                      const TZeilenBewegung* t = steuerDerSeite(z, bool(m->fSollbuchung));
                      ASSERT_NE(t, nullptr);
                      TBaseKontoBewegung r;
                      ASSERT_TRUE(liesRoh(r, t->id));
                      if (beleg == std::string("AR26001")) {
                          TKonto vst;
                          vst.GetPB()->SetStatusFilter({4});
                          vst.SetKeyKtonr(QString::fromLatin1(GetParam().vorsteuer));
                          vst.GetPB()->Curr();
                          ASSERT_EQ(vst.GetPB()->status(), 0);
                          roh(r, [&](TBaseKontoBewegung& x) {
                              x.fKonto_ID = vst.fID;
                              x.GetPB()->Update();
                          });
                      } else {
                          gebucht = int32_t(r.fUVA_Detail_ID);
                          ASSERT_NE(gebucht, 0);
                          steuer = t->id;
                          roh(r, [](TBaseKontoBewegung& x) {
                              x.fUVA_Detail_ID = 0;
                              x.GetPB()->Update();
                          });
                      }
                  }
                  TSammelBroadcastRecv log(TBroadcastKlasse::Log, 6);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
                      gezeigt = true;
                      protokoll = log.Texte();
                      static_cast<TfmProtokollD*>(f)->SetModalResult(mrOk);
                  });
                  DMandantConvert2::KorrekturSchritt(DMandantConvert2::fm2013, 31, true);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  TBaseKontoBewegung danach;
                  nachher = liesRoh(danach, steuer) ? int32_t(danach.fUVA_Detail_ID) : -1;
              }),
              0);
    EXPECT_TRUE(gezeigt) << "the protocol B852";
    EXPECT_EQ(nachher, gebucht) << "the tax movement takes its main movement's VAT-return line";
    EXPECT_EQ(protokoll.filter(QStringLiteral("sammelkonto falsch")).filter(QStringLiteral("AR26001")).size(), 1)
        << protokoll.join(u'\n').toStdString();
    EXPECT_TRUE(protokoll.filter(QStringLiteral("AR26002")).isEmpty()) << "repaired before the check\n" << protokoll.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, MwstKorrektur, ::testing::Values(oesterreich()));
