// The account-link and account-number repairs of "Intern > korrekturprogramme3" on a client whose
// month was typed through the booking entry: a lost account record comes back under its id, from
// its search row or, without one, as a placeholder customer "??n"; a customer number with
// punctuation is cleaned, but never onto another kind's account and never by deleting a customer.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/Rohdaten.h"

#include "app/journalcheck/JournalKorrektur.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"

using namespace erstermonat;
using namespace rohdaten;

namespace {

// An account row removed as a fault removes it: without the checks of what still points to it.
class TKontoWeg : public TBaseKonto {
public:
    bool BeforeRemove() override { return true; }
};

bool kontoRoh(TBaseKonto& k, const QString& nr)
{
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

bool gibtKonto(const QString& nr)
{
    TBaseKonto k;
    return kontoRoh(k, nr);
}

// The movements booked on an account id, counted apart from the repair.
int bewegungenAuf(int32_t kontoID)
{
    int n = 0;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        n += b.fKonto_ID == kontoID;
    return n;
}

void searchRowsWeg(int32_t kontoID)
{
    std::vector<int32_t> ids;
    TBaseKontosuche s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fKonto_ID == kontoID)
            ids.push_back(int32_t(s.fID));
    for (const int32_t id : ids) {
        TBaseKontosuche r;
        if (liesRoh(r, id))
            roh(r, [](TBaseKontosuche& x) { x.GetPB()->Remove(); });
    }
}

} // namespace

class KontoKorrektur : public ErsterMonat {
protected:
    void werkzeug(TfmMainFibu& main, const QString& name)
    {
        ui.services.ExpectMessage(QStringLiteral("„") + name + QStringLiteral("“ ändert oder löscht gebuchte Daten."), mrNo);
        angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("korrekturprogramme3"), name});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
};

// The customer's account record is lost, first with its search row (the account comes back under
// its id with the customer's number), then the vendor's without one (a placeholder vendor and
// address "??n" take the movements under the lost id).
TEST_P(KontoKorrektur, ALostAccountRecordComesBackUnderItsIdFromItsSearchRowOrAsAPlaceholder)
{
    struct Ergebnis {
        int32_t kontoID = 0, idNachher = -1, masterNachher = -1, masterVorher = 0;
        int vorher = 0, nachher = -1;
        QString nrNachher, adresseNummer;
    };
    std::vector<Ergebnis> ergebnisse;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  for (const bool mitSuche : {true, false}) {
                      Ergebnis e;
                      TKontoWeg k;
                      ASSERT_TRUE(kontoRoh(k, mitSuche ? kunde : lieferant));
                      e.kontoID = int32_t(k.fID);
                      e.masterVorher = int32_t(mitSuche ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID);
                      e.vorher = bewegungenAuf(e.kontoID);
                      ASSERT_GT(e.vorher, 0);
                      if (!mitSuche)
                          searchRowsWeg(e.kontoID);
                      roh(k, [](TKontoWeg& x) { x.GetPB()->Remove(); });
                      ASSERT_FALSE(gibtKonto(mitSuche ? kunde : lieferant));
                      werkzeug(main, QStringLiteral("Konto fehlt bei Kunde/Lieferant/Sachkonto"));
                      TBaseKonto n;
                      n.GetPB()->SetStatusFilter({4, 9});
                      n.SetKeyKonto_ID(e.kontoID);
                      n.GetPB()->Curr();
                      if (n.GetPB()->status() == 0) {
                          e.idNachher = int32_t(n.fID);
                          e.nrNachher = n.LKtonr().trimmed();
                          e.masterNachher = int32_t(mitSuche ? n.fKunde_Adresse_ID : n.fLieferant_Adresse_ID);
                          TBaseAdresse a;
                          if (liesRoh(a, e.masterNachher))
                              e.adresseNummer = a.LNummer().trimmed();
                      }
                      e.nachher = bewegungenAuf(e.kontoID);
                      ergebnisse.push_back(e);
                  }
              }),
              0);
    ASSERT_EQ(ergebnisse.size(), 2u);
    for (const Ergebnis& e : ergebnisse) {
        EXPECT_EQ(e.idNachher, e.kontoID);
        EXPECT_EQ(e.nachher, e.vorher) << "the movements reach their account again";
    }
    EXPECT_EQ(ergebnisse[0].nrNachher, kunde);
    EXPECT_EQ(ergebnisse[0].masterNachher, ergebnisse[0].masterVorher);
    EXPECT_TRUE(ergebnisse[1].nrNachher.startsWith(QStringLiteral("??"))) << ergebnisse[1].nrNachher.toStdString();
    EXPECT_EQ(ergebnisse[1].adresseNummer, ergebnisse[1].nrNachher) << "the placeholder address carries the same number";
    EXPECT_NE(ergebnisse[1].masterNachher, ergebnisse[1].masterVorher);
}

// The vendor's number gets punctuation, as an import left it: its clean form is the customer's,
// so nothing moves onto the customer and the vendor stays as it is. The customer's number gets
// punctuation too: its clean form is free again, so it takes it back.
TEST_P(KontoKorrektur, APunctuatedNumberIsCleanedButNeverOntoAnotherKindNorByDeleting)
{
    QString lieferantNachher, kundeNachher, lieferantAlt;
    int vorherKunde = 0, nachherKunde = -1;
    bool lieferantDa = false, kontoDanach = false;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ASSERT_GE(kunde.size(), 2);
                  const QString kundeAlt = kunde.left(1) + u'-' + kunde.mid(1);
                  lieferantAlt = kunde.left(1) + u'.' + kunde.mid(1);
                  ASSERT_EQ(TJournalKorrektur::SaubereKtonr(kundeAlt), kunde);
                  ASSERT_EQ(TJournalKorrektur::SaubereKtonr(lieferantAlt), kunde);
                  // as an import left them: master and account with the odd numbers
                  auto umbenennen = [](auto& master, TBaseKonto& konto, const QString& nr) {
                      roh(master, [&](auto& x) {
                          x.SKtonr(nr);
                          x.GetPB()->Update();
                      });
                      // the account may follow its master's number by itself
                      TBaseKonto neu;
                      neu.GetPB()->SetStatusFilter({4, 9});
                      neu.SetKeyKonto_ID(int32_t(konto.fID));
                      neu.GetPB()->Curr();
                      if (neu.LKtonr().trimmed() != nr)
                          roh(neu, [&](TBaseKonto& x) {
                              x.SKtonr(nr);
                              x.GetPB()->Update();
                          });
                  };
                  TBaseKonto kk, lk;
                  ASSERT_TRUE(kontoRoh(kk, kunde));
                  ASSERT_TRUE(kontoRoh(lk, lieferant));
                  TBaseKunde ku;
                  ku.GetPB()->SetStatusFilter({4, 9});
                  ku.SetKeyAdresseID(int32_t(kk.fKunde_Adresse_ID));
                  ku.GetPB()->Curr();
                  ASSERT_EQ(ku.GetPB()->status(), 0);
                  TBaseLieferant li;
                  li.GetPB()->SetStatusFilter({4, 9});
                  li.SetKeyAdresseID(int32_t(lk.fLieferant_Adresse_ID));
                  li.GetPB()->Curr();
                  ASSERT_EQ(li.GetPB()->status(), 0);
                  const int32_t kundeAdresse = int32_t(ku.fAdresse_ID), lieferantAdresse = int32_t(li.fAdresse_ID);
                  const int32_t kundeKonto = int32_t(kk.fID);
                  umbenennen(li, lk, lieferantAlt);
                  // first the vendor alone: the customer holds the clean number
                  vorherKunde = bewegungenAuf(kundeKonto);
                  werkzeug(main, QStringLiteral("Dubiose Ktonr bereinigen"));
                  nachherKunde = bewegungenAuf(kundeKonto);
                  TBaseLieferant l2;
                  l2.GetPB()->SetStatusFilter({4, 9});
                  l2.SetKeyAdresseID(lieferantAdresse);
                  l2.GetPB()->Curr();
                  lieferantDa = l2.GetPB()->status() == 0;
                  lieferantNachher = l2.LKtonr().trimmed();
                  // then the customer: its clean number is its own again
                  umbenennen(ku, kk, kundeAlt);
                  werkzeug(main, QStringLiteral("Dubiose Ktonr bereinigen"));
                  TBaseKunde k2;
                  k2.GetPB()->SetStatusFilter({4, 9});
                  k2.SetKeyAdresseID(kundeAdresse);
                  k2.GetPB()->Curr();
                  kundeNachher = k2.LKtonr().trimmed();
                  kontoDanach = gibtKonto(kunde);
              }),
              0);
    EXPECT_EQ(nachherKunde, vorherKunde) << "no vendor movement moved onto the customer";
    EXPECT_TRUE(lieferantDa) << "a vendor is never deleted";
    EXPECT_EQ(lieferantNachher, lieferantAlt);
    EXPECT_EQ(kundeNachher, kunde);
    EXPECT_TRUE(kontoDanach) << "the customer's account carries the clean number too";
}

// A fixed asset linked to an account movement that is gone loses that link and keeps the link to
// its journal entry, which exists; one linked to a gone entry loses that one.
TEST_P(KontoKorrektur, AFixedAssetLosesOnlyItsLinksToRecordsThatAreGone)
{
    struct Fall {
        bool bewegungWeg, belegWeg;
    };
    const Fall faelle[] = {{true, false}, {false, true}, {false, false}};
    std::vector<std::pair<int32_t, int32_t>> soll, ist;
    int geaendert = -1;
    EXPECT_EQ(monatGetippt([&](TfmMainFibu&) {
                  std::unique_ptr<TBaseKontoBewegung> kb = gebuchteBewegung("4000", "AR26001");
                  ASSERT_NE(kb, nullptr);
                  std::vector<int32_t> anlagen;
                  for (const Fall& f : faelle) {
                      TBaseAnlagegut a;
                      roh(a, [&](TBaseAnlagegut& r) {
                          r.fID = 0;
                          // number and inventory number are unique
                          r.fCode = int32_t(anlagen.size()) + 1;
                          r.fAnlagegut_UID = int32_t(anlagen.size()) + 1;
                          r.SInventarnummer(QStringLiteral("INV%1").arg(anlagen.size() + 1));
                          r.fKontoBew_ID = f.bewegungWeg ? 999901 : int32_t(kb->fID);
                          r.fJouHead_ID = f.belegWeg ? 999902 : int32_t(kb->fJouHead_ID);
                          r.GetPB()->Insert();
                      });
                      anlagen.push_back(int32_t(a.fID));
                      soll.emplace_back(f.bewegungWeg ? 0 : int32_t(kb->fID), f.belegWeg ? 0 : int32_t(kb->fJouHead_ID));
                  }
                  geaendert = TJournalKorrektur::AnlagegutVerweiseBereinigen();
                  for (const int32_t id : anlagen) {
                      TBaseAnlagegut a;
                      ASSERT_TRUE(liesRoh(a, id));
                      ist.emplace_back(int32_t(a.fKontoBew_ID), int32_t(a.fJouHead_ID));
                  }
              }),
              0);
    EXPECT_EQ(geaendert, 2);
    EXPECT_EQ(ist, soll);
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, KontoKorrektur, ::testing::Values(oesterreich()));
