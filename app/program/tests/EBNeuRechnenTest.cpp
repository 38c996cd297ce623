// The opening balances as a support session recomputes them from "Intern > Journal >
// eb_neurechnen" on a client whose bookkeeper typed three years of vouchers: every opening
// balance of the customer, the vendor, their collective accounts, cash and bank follows from the
// movements of the years before (summed here, apart from the program), a planted wrong opening
// balance is mended, a hand-kept one is rounded to the cent; a run that fails half-way leaves
// every year balance as it was.

#include "app/program/tests/ErsterMonat.h"

#include "app/journalcheck/JournalKorrektur.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include <map>
#include <tuple>

using namespace erstermonat;

namespace ebneurechnen {

int32_t kontoID(const QString& nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

// A fiscal year of the calendar year, inserted as the fiscal-year list's save inserts it.
int32_t jahrAnlegen(int jahr)
{
    TBuchungsjahr bj;
    RunInTransaction([&] {
        bj.Init();
        bj.SVon_Datum(TDateTime::EncodeDate(jahr, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(jahr, 12, 31));
        bj.GetPB()->Insert();
    });
    return int32_t(bj.fID);
}

// Debit minus credit of every account in every fiscal year, in the book currency, from the
// movements themselves.
std::map<std::pair<int32_t, int32_t>, Currency> bewegungenJeJahr()
{
    std::map<std::pair<int32_t, int32_t>, Currency> summen;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        Currency betrag;
        const int typ = int(b.LBetragstyp_Nr());
        if (typ == btBrutto || typ == btNetto)
            betrag += Currency(b.fNetto_KB);
        if (typ == btBrutto || typ == btMwst)
            betrag += Currency(b.fMwst_KB);
        summen[{int32_t(b.fBuchungsjahr_ID), int32_t(b.fKonto_ID)}] += b.fSollbuchung ? betrag : -betrag;
    }
    return summen;
}

// The home-currency year balance row of an account, read straight from its table.
bool saldoRoh(TBaseSaldoJahr& s, int32_t bj, int32_t konto)
{
    s.GetPB()->SetStatusFilter({4});
    s.SetKeyNach_Jahr(bj, konto, 0);
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0;
}

Currency eb(int32_t bj, int32_t konto)
{
    TBaseSaldoJahr s;
    return saldoRoh(s, bj, konto) ? Currency(s.fEB) : Currency();
}

// Writes a year balance as a fault would: without the data model's mirroring.
void ebPflanzen(int32_t bj, int32_t konto, const char* betrag, bool automatisch)
{
    TBaseSaldoJahr s;
    ASSERT_TRUE(saldoRoh(s, bj, konto)) << "no year balance of account " << konto << " in year " << bj;
    BeginTransaction();
    s.fEB = Currency::FromString(QString::fromLatin1(betrag));
    s.fEB_Automatisch = automatisch;
    s.GetPB()->Update();
    EndTransaction();
}

// Every year balance row: id -> opening balance (three parts), mode, turnovers, collective account.
using TZeile = std::tuple<Currency, Currency, Currency, bool, Currency, Currency, int32_t>;
std::map<int32_t, TZeile> alleSalden()
{
    std::map<int32_t, TZeile> r;
    TBaseSaldoJahr s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        r[int32_t(s.fID)] = {s.fEB, s.fEB_Euro, s.fEB_Fremd, bool(s.fEB_Automatisch), s.fSoll_Umsatz, s.fHaben_Umsatz,
                              int32_t(s.fPers_EBKonto_ID)};
    return r;
}

class EBNeuRechnen : public ErsterMonat {
protected:
    // Vouchers of a later fiscal year typed into the booking entry of that year.
    void belegeImJahr(TfmMainFibu& main, int32_t bj, const std::vector<QStringList>& belege)
    {
        main.ChangeBJTo(bj);
        ASSERT_EQ(main.AktBuchungsjahr(), bj);
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        for (const QStringList& b : belege) {
            SCOPED_TRACE(b.value(2).toStdString());
            // a voucher dated after today is warned about, and booked when the user goes on
            if (QDate::fromString(b.value(0), QStringLiteral("ddMMyyyy")) > QDate::currentDate())
                ui.services.ExpectMessage(QStringLiteral("Achtung!! Belegdatum ist nach Tagesdatum!"), mrOk);
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(belegTippen(d, b));
            EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        }
        d->close();
        zurueckInDerHauptschleife();
    }

    // The customer's invoice, the vendor's invoice and a cash expense of a year, amounts of the month's.
    std::vector<QStringList> jahresBelege(int jahr, const char* rechnung, const char* einkauf, const char* kasse)
    {
        const QString j = QString::number(jahr);
        const TBeleg& r = m().belege.at(0);
        const TBeleg& e = m().belege.at(3);
        const TBeleg& k = m().belege.at(4);
        return {{QStringLiteral("1503") + j, QString::fromLatin1(r.art), QStringLiteral("AR%1001").arg(jahr % 100), kunde,
                 QString::fromLatin1(r.haben), QString::fromLatin1(rechnung), QString(), QStringLiteral("Rechnung ") + j},
                {QStringLiteral("1803") + j, QString::fromLatin1(e.art), QStringLiteral("ER%1001").arg(jahr % 100),
                 QString::fromLatin1(e.soll), lieferant, QString::fromLatin1(einkauf), QString(), QStringLiteral("Einkauf ") + j},
                {QStringLiteral("2203") + j, QString::fromLatin1(k.art), QStringLiteral("KA%1001").arg(jahr % 100),
                 QString::fromLatin1(k.soll), QString::fromLatin1(m().kassa), QString::fromLatin1(kasse), QString(),
                 QStringLiteral("Papier ") + j}};
    }

    // "Intern > Journal > eb_neurechnen", the backup question answered "Nein"; then the error
    // message expected, when one is.
    void ebNeuRechnenWaehlen(TfmMainFibu& main, const QString& fehler = QString())
    {
        ui.services.ExpectMessage(QStringLiteral("„eb_neurechnen“ ändert oder löscht gebuchte Daten."), mrNo);
        if (!fehler.isEmpty())
            ui.services.ExpectMessage(fehler, mrOk);
        angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Journal"), QStringLiteral("eb_neurechnen")});
    }
};

TEST_P(EBNeuRechnen, OpeningBalancesOfThreeYearsFollowTheTypedMovementsAndPlantedErrorsAreMended)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int32_t j26 = int32_t(AktBuchungsJahr->fID);
                  const int32_t j27 = jahrAnlegen(2027);
                  const int32_t j28 = jahrAnlegen(2028);
                  ASSERT_NE(j27, 0);
                  ASSERT_NE(j28, 0);
                  ASSERT_NO_FATAL_FAILURE(belegeImJahr(main, j27, jahresBelege(2027, "480,00", "360,00", "24,00")));
                  ASSERT_NO_FATAL_FAILURE(belegeImJahr(main, j28, jahresBelege(2028, "96,60", "1200,00", "12,12")));

                  const std::vector<std::pair<const char*, int32_t>> konten = {
                      {"Kunde", kontoID(kunde)},
                      {"Lieferant", kontoID(lieferant)},
                      {"Forderungen", kontoID(QString::fromLatin1(m().forderungen))},
                      {"Verbindlichkeiten", kontoID(QString::fromLatin1(m().verbindlichkeiten))},
                      {"Kassa", kontoID(QString::fromLatin1(m().kassa))},
                      {"Bank", kontoID(QString::fromLatin1(m().bank))},
                      {"Vorsteuer", kontoID(QString::fromLatin1(m().vorsteuer))},
                  };
                  for (const auto& [name, id] : konten)
                      ASSERT_NE(id, 0) << name;
                  const int32_t kundeID = konten[0].second, sammelKunde = konten[2].second;
                  const int32_t kassa = konten[4].second, bank = konten[5].second;

                  // the damage: the customer's and its collective account's later opening balances
                  // off, hand-kept first-year balances of cash and bank with a third decimal
                  ASSERT_NO_FATAL_FAILURE(ebPflanzen(j27, kundeID, "123.45", true));
                  ASSERT_NO_FATAL_FAILURE(ebPflanzen(j28, sammelKunde, "-7.77", true));
                  ASSERT_NO_FATAL_FAILURE(ebPflanzen(j26, bank, "12.345", false));
                  ASSERT_NO_FATAL_FAILURE(ebPflanzen(j26, kassa, "-12.345", false));
                  EXPECT_EQ(eb(j27, kundeID), Currency::FromString(QStringLiteral("123.45")));

                  ebNeuRechnenWaehlen(main);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_FALSE(SaldenDatenLoeschen);

                  // what the years' movements say, with the hand-kept first-year balances
                  const auto bew = bewegungenJeJahr();
                  const auto mov = [&](int32_t bj, int32_t k) {
                      const auto it = bew.find({bj, k});
                      return it == bew.end() ? Currency() : it->second;
                  };
                  for (const auto& [name, id] : konten) {
                      SCOPED_TRACE(name);
                      Currency erst;
                      if (id == bank)
                          erst = Currency::FromString(QStringLiteral("12.35"));
                      if (id == kassa)
                          erst = Currency::FromString(QStringLiteral("-12.35"));
                      EXPECT_EQ(eb(j26, id), erst);
                      EXPECT_EQ(eb(j27, id), erst + mov(j26, id));
                      EXPECT_EQ(eb(j28, id), erst + mov(j26, id) + mov(j27, id));
                  }
                  // the customer owes what it was invoiced and did not pay: not zero in any year
                  EXPECT_NE(mov(j26, kundeID), Currency());
                  EXPECT_NE(mov(j27, kundeID), Currency());
                  // the collective account carries what its customers carry
                  EXPECT_EQ(eb(j28, sammelKunde), eb(j28, kundeID));
                  // the customer's year balances book against its area's collective account
                  TBaseSaldoJahr s;
                  ASSERT_TRUE(saldoRoh(s, j28, kundeID));
                  TKonto* sk = KontoWoPBID(sammelKunde);
                  ASSERT_NE(sk, nullptr);
                  EXPECT_EQ(int32_t(s.fPers_EBKonto_ID), int32_t(sk->fSachkonto_ID));
                  EXPECT_TRUE(bool(s.fEB_Automatisch));
              }),
              0);
}

TEST_P(EBNeuRechnen, ARunThatFailsHalfWayLeavesEveryYearBalanceAsItWas)
{
    std::map<int32_t, TZeile> vorher, nachher;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int32_t j26 = int32_t(AktBuchungsJahr->fID);
                  const int32_t j27 = jahrAnlegen(2027);
                  ASSERT_NE(j27, 0);
                  const int32_t kundeID = kontoID(kunde), bank = kontoID(QString::fromLatin1(m().bank));
                  ASSERT_NO_FATAL_FAILURE(ebPflanzen(j27, kundeID, "123.45", true));
                  ASSERT_NO_FATAL_FAILURE(ebPflanzen(j26, bank, "100.00", false));
                  vorher = alleSalden();
                  // The company record names no opening-balance account: the hand-kept opening
                  // balance of the bank has nowhere to go, after every other step has run.
                  ASSERT_NE(firmenStamm, nullptr);
                  const int32_t ebKonto = int32_t(firmenStamm->fEB_Konto_ID);
                  firmenStamm->fEB_Konto_ID = 0;
                  ebNeuRechnenWaehlen(main, QStringLiteral("kein EB_Konto im Firmenstamm"));
                  firmenStamm->fEB_Konto_ID = ebKonto;
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_FALSE(SaldenDatenLoeschen);
                  EXPECT_EQ(TransactionCount(), 0);
                  nachher = alleSalden();
              }),
              0);
    ASSERT_FALSE(vorher.empty());
    EXPECT_EQ(nachher.size(), vorher.size());
    for (const auto& [id, zeile] : vorher) {
        SCOPED_TRACE(id);
        const auto it = nachher.find(id);
        ASSERT_NE(it, nachher.end());
        EXPECT_TRUE(it->second == zeile);
    }
}

// A new fiscal year checks the collective accounts of every area first: an area without one,
// and one whose collective account is an ordinary G/L account that already has postings, refuse
// the year with their messages; the year is not inserted.
TEST_P(EBNeuRechnen, ANewFiscalYearIsRefusedWhileAnAreaLacksAUsableCollectiveAccount)
{
    struct TFall {
        const char* name;
        bool ohneSammelkonto;
        const char* anfang;
        const char* ende;
    };
    const TFall faelle[] = {{"no collective account", true, "Sammelkonto  in ", " fehlt!"},
                            {"the bank as collective account", false, "Für das neue Sammelkonto (",
                             " dürfen keine Buchungen vorhanden sein!"}};
    std::vector<std::pair<QString, int16_t>> ergebnis;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu&) {
                  TKonto* k = KontoWoPB(kunde);
                  ASSERT_NE(k, nullptr);
                  const int32_t adresse = k->fKunde_Adresse_ID;
                  TKonto* bank = KontoWoPB(QString::fromLatin1(m().bank));
                  ASSERT_NE(bank, nullptr);
                  const int32_t bankSach = bank->fSachkonto_ID;
                  TBaseKunde kd;
                  kd.GetPB()->SetStatusFilter({4});
                  kd.SetKeyAdresseID(adresse);
                  kd.GetPB()->Curr();
                  ASSERT_EQ(kd.GetPB()->status(), 0);
                  for (const TFall& f : faelle) {
                      TBaseBereich b;
                      b.GetPB()->SetStatusFilter({4});
                      b.SetKeyID(kd.fBereich_ID);
                      b.GetPB()->Curr();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                      BeginTransaction();
                      b.fSammelkonto_ID = f.ohneSammelkonto ? 0 : bankSach;
                      b.GetPB()->Update();
                      EndTransaction();
                      QString meldung;
                      try {
                          jahrAnlegen(2027);
                      } catch (const Exception& e) {
                          meldung = e.Message();
                      }
                      AbortAnyTransaction();
                      TBaseBuchungsjahr bj;
                      bj.GetPB()->SetStatusFilter({4});
                      bj.SetKeyBuchungsjahr(TDateTime::EncodeDate(2027, 12, 31));
                      bj.GetPB()->Curr();
                      ergebnis.emplace_back(meldung, bj.GetPB()->status());
                  }
              }),
              0);
    ASSERT_EQ(ergebnis.size(), std::size(faelle));
    for (size_t i = 0; i < ergebnis.size(); ++i) {
        SCOPED_TRACE(faelle[i].name);
        const QString& meldung = ergebnis[i].first;
        EXPECT_TRUE(meldung.startsWith(QString::fromUtf8(faelle[i].anfang))) << meldung.toStdString();
        EXPECT_TRUE(meldung.endsWith(QString::fromUtf8(faelle[i].ende))) << meldung.toStdString();
        EXPECT_NE(ergebnis[i].second, 0) << "the year was inserted";
    }
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, EBNeuRechnen, ::testing::Values(oesterreich()));
INSTANTIATE_TEST_SUITE_P(Deutschland, EBNeuRechnen, ::testing::Values(deutschland()));

} // namespace ebneurechnen
