// The open-item repairs of "Intern > op" and of the journal repair on a client whose month was
// typed through the booking entry, each on damage planted straight into the tables as old
// versions left it: a paid item whose transfer chain ran away, movements of one item in two
// foreign currencies, a transfer link pointing at its own movement, an open-item movement written
// twice, a G/L item with a residual and nothing to book it against, and the exchange-difference
// account's cost split that the repair makes complete before it books differences.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/JournalFehlersuche.h"
#include "app/program/tests/Rohdaten.h"

#include "app/journalcheck/FJHStatistic.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace erstermonat;
using namespace rohdaten;

namespace {

int32_t opKontoID(const QString& nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

// The currency of that name, set up as a user adds one when the client has none of it.
int32_t waehrungID(const QString& bezeichnung)
{
    int32_t code = 1;
    {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({4, 9});
        for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
        {
            if (w.LBezeichnung().trimmed() == bezeichnung)
                return int32_t(w.fID);
            code = std::max(code, int32_t(w.fCode) + 1);
        }
    }
    TWaehrung neu;
    RunInTransaction([&] {
        neu.fID = 0;
        neu.SBezeichnung(bezeichnung);
        neu.fCode = code;
        neu.GetPB()->Insert();
    });
    return int32_t(neu.fID);
}

// A planting step whose write the engine refused fails the test with the engine's message.
template <class R, class F>
void pflanzen(R& r, F&& fn)
{
    try {
        roh(r, fn);
    } catch (const Exception& e) {
        AbortTransaction();
        ADD_FAILURE() << e.Message().toStdString();
    }
}

// An open item planted raw on an account, numbered nr.
int32_t opPflanzen(int32_t konto, TKontoart art, const QString& nr, bool bezahlt, int32_t waehrung = 0)
{
    TBaseOPHeader o;
    pflanzen(o, [&](TBaseOPHeader& r) {
        r.fID = 0;
        r.fKonto_ID = konto;
        r.SKontoart_Nr(art);
        r.SOP_Nummer(nr);
        r.SOP_Datum(TDateTime::FromDate(QDate(2026, 1, 5)));
        r.fBezahlt = bezahlt;
        r.fWaehrung_ID = waehrung;
        r.GetPB()->Insert();
    });
    return int32_t(o.fID);
}

struct TOPBew {
    int32_t op = 0;
    QDate datum {2026, 1, 5};
    const char* betrag = "0";
    const char* betragEuro = "0";
    const char* betragFremd = "0";
    int32_t waehrung = 0;
    int32_t link = 0;
    TZahlungstatus status = zsGebucht;
    int32_t belegart = 0;
    int32_t kb = 0;
    int32_t kb2 = 0;
    TBuchvorgang vorgang = bvOhneZahlung;
};

int32_t bewPflanzen(const TOPBew& d)
{
    auto felder = [&](TBaseOPBewegung& r) {
        r.fOPHeader_ID = d.op;
        r.SBelegdatum(TDateTime::FromDate(d.datum));
        r.fBetrag = Currency::FromString(QString::fromLatin1(d.betrag));
        r.fBetrag_Euro = Currency::FromString(QString::fromLatin1(d.betragEuro));
        r.fBetrag_Fremd = Currency::FromString(QString::fromLatin1(d.betragFremd));
        r.fWaehrung_1_ID = d.waehrung;
        r.fUmbuchungs_OPBew_ID = d.link;
        r.SZahlungsstatus_Nr(d.status);
        r.fBelegart_ID = d.belegart;
        r.fKontoBew_ID = d.kb;
        r.fKontoBew2_ID = d.kb2;
        r.SBuchvorgang_Nr(d.vorgang);
    };
    TBaseOPBewegung b;
    pflanzen(b, [&](TBaseOPBewegung& r) {
        r.fID = 0;
        felder(r);
        // the search mark is unique with the movement kind
        static int32_t findIt = 900000;
        r.fFindIt = ++findIt;
        r.GetPB()->Insert();
    });
    return int32_t(b.fID);
}

void linkSetzen(int32_t bew, int32_t ziel)
{
    TBaseOPBewegung b;
    ASSERT_TRUE(liesRoh(b, bew));
    pflanzen(b, [&](TBaseOPBewegung& r) {
        r.fUmbuchungs_OPBew_ID = ziel;
        r.GetPB()->Update();
    });
}

std::vector<int32_t> bewegungenVon(int32_t op)
{
    std::vector<int32_t> v;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyROP_Header(op);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op; b.GetPB()->Next())
        v.push_back(int32_t(b.fID));
    return v;
}

// An automatic exchange-difference line planted into the entry of the account movement kb as an
// old version left it, without its open-item movement: the personal side on kb's account for betrag (book, euro and transaction
// part alike, debit when kb is one), the other side on the G/L account gegen. Answers the line
// and the personal movement.
struct TKursdiffZeile {
    int32_t zeile = 0, personal = 0, gegen = 0;
};
TKursdiffZeile kursdiffZeilePflanzen(const TBaseKontoBewegung& kb, int32_t gegenkonto, const char* betragText)
{
    TKursdiffZeile z;
    const Currency b = Currency::FromString(QString::fromLatin1(betragText));
    TBaseJournalZeile vorbild;
    if (!liesRoh(vorbild, int32_t(kb.fJouZeile_ID))) {
        ADD_FAILURE() << "the movement has no line";
        return z;
    }
    TBaseJournalZeile zeile;
    pflanzen(zeile, [&](TBaseJournalZeile& r) {
        r.Assign(&vorbild);
        r.fID = 0;
        r.SBuchungstext(QStringLiteral("Autobuchung: Kursdifferenz"));
        r.GetPB()->Insert();
    });
    z.zeile = int32_t(zeile.fID);
    // The movements through their record class: their balances follow, as the old version's
    // posting kept them.
    auto seite = [&](bool personal) {
        TKontoBewegung m;
        pflanzen(m, [&](TKontoBewegung& r) {
            r.Assign(const_cast<TBaseKontoBewegung*>(&kb));
            r.fID = 0;
            r.fJouZeile_ID = z.zeile;
            r.fNetto_KB = r.fNetto_KB_Euro = r.fNetto_KB_Fremd = b;
            r.fMwst_KB = r.fMwst_KB_Euro = r.fMwst_KB_Fremd = Currency();
            r.SBetragstyp_Nr(btNetto);
            r.SBuchungstyp_Nr(btHaupt);
            r.fMwst_Prozent = Currency();
            r.fUVA_Detail_ID = 0;
            r.fUVA_Konto_ID = 0;
            r.fMwst_Hausf_ID = 0;
            r.fMwst_Periode = 0;
            r.SMwst_Art_Nr(maKeine);
            if (!personal) {
                r.fKonto_ID = gegenkonto;
                r.SKontoart_Nr(kaSachkonto);
                r.fSollbuchung = !kb.fSollbuchung;
            }
            r.GetPB()->Insert();
        });
        return int32_t(m.fID);
    };
    z.personal = seite(true);
    z.gegen = seite(false);
    return z;
}

std::vector<int32_t> zeilenDesKopfs(int32_t kopf)
{
    std::vector<int32_t> v;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyRJournal_Header(kopf);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf; z.GetPB()->Next())
        v.push_back(int32_t(z.fID));
    return v;
}

// The exchange-difference account of the first area that names one.
int32_t kursdiffKonto()
{
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fKursdiffkonto_ID != 0)
            return int32_t(b.fKursdiffkonto_ID);
    return 0;
}

// The open item of the account movement kb (through its movement).
int32_t opDerKB(int32_t kb)
{
    TBaseOPBewegung o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyRKonto_Bewegung(kb);
    o.GetPB()->Get(9);
    return o.GetPB()->status() == 0 && o.fKontoBew_ID == kb ? int32_t(o.fOPHeader_ID) : 0;
}

QString werkzeugFrage(const QString& werkzeug) { return QStringLiteral("„") + werkzeug + QStringLiteral("“ ändert oder löscht gebuchte Daten."); }

QStringList opPfad(const QString& eintrag) { return {QStringLiteral("Intern"), QStringLiteral("op"), eintrag}; }

} // namespace

class OPKorrektur : public JournalFehlersuche {
};

// A paid item whose transfer chain reaches 20 items is left alone; one of 21 items loses every
// link of the chain, its linked movements dated like the chain's latest unlinked movement, and
// the report names account, date and the number of items.
TEST_P(OPKorrektur, ARunawayTransferChainOfMoreThanTwentyItemsIsCutAtItsLatestDate)
{
    struct Fall {
        int laenge;
        bool repariert;
    };
    const Fall faelle[] = {{20, false}, {21, true}};
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = opKontoID(kunde);
                  ASSERT_NE(kundeID, 0);
                  for (const Fall& f : faelle) {
                      SCOPED_TRACE(f.laenge);
                      // Item k's movement links to item k+1's; the last item also has a movement
                      // of its own without link, the chain's latest date.
                      std::vector<int32_t> ops, bew;
                      for (int k = 0; k < f.laenge; ++k) {
                          ops.push_back(opPflanzen(kundeID, kaKundenkonto, QStringLiteral("XK%1_%2").arg(f.laenge).arg(k), true));
                          bew.push_back(bewPflanzen({.op = ops.back(), .datum = QDate(2026, 1, 1).addDays(k)}));
                      }
                      for (int k = 0; k + 1 < f.laenge; ++k)
                          linkSetzen(bew[size_t(k)], bew[size_t(k) + 1]);
                      const QDate spaet(2026, 1, 28);
                      const int32_t frei = bewPflanzen({.op = ops.back(), .datum = spaet});
                      const QString zeile = kunde + u' ' + spaet.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + QString::number(f.laenge) + QStringLiteral("\r\n");
                      ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("Suche extreme OP")), mrNo);
                      ui.services.ExpectMessage(f.repariert ? zeile : QString(), mrOk);
                      angeklickt(main, opPfad(QStringLiteral("Suche extreme OP")));
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      for (int k = 0; k < f.laenge; ++k) {
                          TBaseOPBewegung b;
                          ASSERT_TRUE(liesRoh(b, bew[size_t(k)]));
                          const int32_t linkSoll = (f.repariert || k + 1 == f.laenge) ? 0 : bew[size_t(k) + 1];
                          EXPECT_EQ(int32_t(b.fUmbuchungs_OPBew_ID), linkSoll) << k;
                          EXPECT_EQ(b.LBelegdatum().ToDate(), f.repariert ? spaet : QDate(2026, 1, 1).addDays(k)) << k;
                      }
                      TBaseOPBewegung b;
                      ASSERT_TRUE(liesRoh(b, frei));
                      EXPECT_EQ(b.LBelegdatum().ToDate(), spaet);
                  }
              }),
              0);
}

// An item kept in one foreign currency with a movement in another: the movement goes to the
// companion item "<number>_<currency>" in its own currency; the item keeps its own movement.
TEST_P(OPKorrektur, AnItemWithMovementsInTwoForeignCurrenciesIsSplitIntoTwoItems)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = opKontoID(kunde);
                  const int32_t usd = waehrungID(QStringLiteral("USD")), chf = waehrungID(QStringLiteral("CHF"));
                  ASSERT_NE(usd, 0);
                  ASSERT_NE(chf, 0);
                  const int32_t op = opPflanzen(kundeID, kaKundenkonto, QStringLiteral("FW1"), false, usd);
                  const int32_t eigen = bewPflanzen({.op = op, .betrag = "100", .betragEuro = "100", .betragFremd = "110", .waehrung = usd});
                  const int32_t fremd = bewPflanzen({.op = op, .betrag = "50", .betragEuro = "50", .betragFremd = "48", .waehrung = chf});
                  ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("OP-Bewegung mit falscher Währung korrigieren")), mrNo);
                  angeklickt(main, opPfad(QStringLiteral("OP-Bewegung mit falscher Währung korrigieren")));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(bewegungenVon(op), std::vector<int32_t> {eigen});
                  TBaseOPHeader partner;
                  partner.GetPB()->SetStatusFilter({4});
                  partner.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeID, QString(), QStringLiteral("FW1_CHF"), TDateTime::FromDate(QDate(2026, 1, 5)));
                  partner.GetPB()->Curr();
                  ASSERT_EQ(partner.GetPB()->status(), 0) << "the companion item in francs";
                  EXPECT_EQ(int32_t(partner.fWaehrung_ID), chf);
                  EXPECT_EQ(int32_t(partner.fKonto_ID), kundeID);
                  EXPECT_EQ(bewegungenVon(int32_t(partner.fID)), std::vector<int32_t> {fremd});
                  TBaseOPBewegung b;
                  ASSERT_TRUE(liesRoh(b, fremd));
                  EXPECT_EQ(Currency(b.fBetrag_Fremd), betrag("48")) << "the movement keeps its amounts";
                  TBaseOPHeader o;
                  ASSERT_TRUE(liesRoh(o, op));
                  EXPECT_EQ(int32_t(o.fWaehrung_ID), usd);
              }),
              0);
}

// A transfer link pointing at its own movement: handed to the partner among the next six
// movements (same second account movement, no exchange difference); without one it stays.
TEST_P(OPKorrektur, ASelfPointingTransferLinkGoesToItsPartnerOrStaysWithoutOne)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = opKontoID(kunde);
                  const int32_t op = opPflanzen(kundeID, kaKundenkonto, QStringLiteral("UM1"), false);
                  // With partner: a movement of another second account movement, an exchange
                  // difference of the same one, then the partner.
                  const int32_t selbst = bewPflanzen({.op = op, .betrag = "10", .kb2 = 777001});
                  linkSetzen(selbst, selbst);
                  bewPflanzen({.op = op, .betrag = "1", .kb2 = 777002});
                  bewPflanzen({.op = op, .betrag = "2", .kb2 = 777001, .vorgang = bvKursdifferenz});
                  const int32_t partner = bewPflanzen({.op = op, .betrag = "-10", .kb2 = 777001, .vorgang = bvZahlung});
                  // Without: the next six movements have other second account movements.
                  const int32_t allein = bewPflanzen({.op = op, .betrag = "5", .kb2 = 777100});
                  linkSetzen(allein, allein);
                  for (int i = 0; i < 6; ++i)
                      bewPflanzen({.op = op, .betrag = "1", .kb2 = 777200 + i});
                  bewPflanzen({.op = op, .betrag = "-5", .kb2 = 777100, .vorgang = bvZahlung});
                  ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("OPB Umbuchung -1")), mrNo);
                  angeklickt(main, opPfad(QStringLiteral("OPB Umbuchung -1")));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  TBaseOPBewegung b;
                  ASSERT_TRUE(liesRoh(b, selbst));
                  EXPECT_EQ(int32_t(b.fUmbuchungs_OPBew_ID), 0);
                  ASSERT_TRUE(liesRoh(b, partner));
                  EXPECT_EQ(int32_t(b.fUmbuchungs_OPBew_ID), selbst);
                  ASSERT_TRUE(liesRoh(b, allein));
                  EXPECT_EQ(int32_t(b.fUmbuchungs_OPBew_ID), allein) << "no partner within six: only logged";
              }),
              0);
}

// The invoice's open-item movement written twice: the account movement brings 110.06 but its
// movements hold twice that, so the copy goes and the item is open for 110.06 again.
TEST_P(OPKorrektur, AnOpenItemMovementWrittenTwiceLosesItsCopy)
{
    Currency offen;
    size_t vorher = 0, nachher = 0;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = opKontoID(kunde);
                  int32_t op = 0;
                  TBaseOPHeader o;
                  o.GetPB()->SetStatusFilter({4, 9});
                  o.SetKeyOP_Konto_nach_Datum(kundeID, QString(), 0, TDateTime(), QString());
                  for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == kundeID; o.GetPB()->Next())
                      if (o.LOP_Nummer().trimmed() == QStringLiteral("AR26002"))
                          op = int32_t(o.fID);
                  ASSERT_NE(op, 0);
                  const std::vector<int32_t> bew = bewegungenVon(op);
                  vorher = bew.size();
                  ASSERT_EQ(vorher, 1u);
                  TBaseOPBewegung b;
                  ASSERT_TRUE(liesRoh(b, bew[0]));
                  ASSERT_EQ(Currency(b.fBetrag), betrag("110.06"));
                  roh(b, [](TBaseOPBewegung& r) {
                      r.fID = 0;
                      r.fFindIt = 4711;
                      r.SOP_Bearbeitung_Nr(opErweiterung);
                      r.GetPB()->Insert();
                  });
                  ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("Doppelte OP")), mrNo);
                  angeklickt(main, opPfad(QStringLiteral("Doppelte OP")));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  nachher = bewegungenVon(op).size();
                  TOPHeader h;
                  ASSERT_TRUE(liesRoh(h, op));
                  offen = h.LSummeOffen()->InternBetragPri();
              }),
              0);
    EXPECT_EQ(nachher, 1u);
    EXPECT_EQ(offen, betrag("110.06"));
}

// An invoice in dollars paid in full in dollars but a cent short in book and euro: "opkorrektur"
// books the cent as exchange difference against the invoice, and the item is paid with nothing
// open in any part.
TEST_P(OPKorrektur, ACentLeftInBookAndEuroIsBookedAsExchangeDifferenceAndTheItemIsPaid)
{
    Currency offenPri(1), offenEuro(1), offenF(1), kursdiff;
    bool bezahlt = false;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = opKontoID(kunde);
                  const int32_t usd = waehrungID(QStringLiteral("USD"));
                  // the document type of the month's invoices
                  int32_t belegart = 0;
                  TBaseOPBewegung r;
                  r.GetPB()->SetStatusFilter({4, 9});
                  for (r.GetPB()->First(); r.GetPB()->status() == 0 && belegart == 0; r.GetPB()->Next())
                      belegart = int32_t(r.fBelegart_ID);
                  ASSERT_NE(belegart, 0);
                  const int32_t op = opPflanzen(kundeID, kaKundenkonto, QStringLiteral("USD1"), false, usd);
                  bewPflanzen({.op = op, .betrag = "100.00", .betragEuro = "100.00", .betragFremd = "110.00", .waehrung = usd, .belegart = belegart});
                  bewPflanzen({.op = op, .datum = QDate(2026, 1, 30), .betrag = "-99.99", .betragEuro = "-99.99", .betragFremd = "-110.00",
                               .waehrung = usd, .vorgang = bvZahlung});
                  ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("opkorrektur")), mrNo);
                  angeklickt(main, opPfad(QStringLiteral("opkorrektur")));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  for (const int32_t id : bewegungenVon(op)) {
                      TBaseOPBewegung b;
                      if (liesRoh(b, id) && b.LBuchvorgang_Nr() == bvKursdifferenz)
                          kursdiff = kursdiff + Currency(b.fBetrag);
                  }
                  TOPHeader h;
                  ASSERT_TRUE(liesRoh(h, op));
                  h.PrepareCache(false, false);
                  offenPri = h.LSummeOffen()->InternBetragPri();
                  offenEuro = h.LSummeOffen()->InternBetragEuro();
                  offenF = h.LSummeOffen()->InternBetragF();
                  bezahlt = h.fBezahlt;
              }),
              0);
    // 100.00 - 99.99: the cent, taken off the item
    EXPECT_EQ(kursdiff, betrag("99.99") - betrag("100.00"));
    EXPECT_EQ(offenPri, Currency());
    EXPECT_EQ(offenEuro, Currency());
    EXPECT_EQ(offenF, Currency());
    EXPECT_TRUE(bezahlt);
}

// A G/L item whose open sum has a euro residual and no movement to book it against (its only
// movement has no document type) loses its movements; an item without residual keeps its own.
TEST_P(OPKorrektur, AGlItemWithAResidualAndNothingToBookAgainstLosesItsMovements)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t sach = opKontoID(QStringLiteral("4000"));
                  ASSERT_NE(sach, 0);
                  const int32_t rest = opPflanzen(sach, kaSachkonto, QStringLiteral("SK1"), false);
                  bewPflanzen({.op = rest, .betrag = "0.40", .betragEuro = "0.40"});
                  const int32_t glatt = opPflanzen(sach, kaSachkonto, QStringLiteral("SK2"), false);
                  const int32_t a = bewPflanzen({.op = glatt, .betrag = "12", .betragEuro = "12", .betragFremd = "12"});
                  ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("opkorrektur Sachkonto")), mrNo);
                  angeklickt(main, opPfad(QStringLiteral("opkorrektur Sachkonto")));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(bewegungenVon(rest).empty());
                  EXPECT_EQ(bewegungenVon(glatt), std::vector<int32_t> {a});
              }),
              0);
}

// The journal repair completes the cost split of the area's exchange-difference account (kind
// cost centres and cost units, no split record) with one record of 100 on placeholders "99999".
TEST_P(OPKorrektur, TheRepairGivesTheExchangeDifferenceAccountAFullCostSplit)
{
    int splits = -1;
    Currency wert;
    QString art, stelle, traeger;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  int32_t sachkonto = 0;
                  TBaseBereich b;
                  b.GetPB()->SetStatusFilter({4, 9});
                  for (b.GetPB()->First(); b.GetPB()->status() == 0 && sachkonto == 0; b.GetPB()->Next())
                      sachkonto = int32_t(b.fKursdiffkonto_ID);
                  ASSERT_NE(sachkonto, 0);
                  TBaseSachkonto sk;
                  ASSERT_TRUE(liesRoh(sk, sachkonto));
                  roh(sk, [](TBaseSachkonto& r) {
                      r.SKostenrechnung_Nr(kkKstUndKtr);
                      r.GetPB()->Update();
                  });
                  auto splitsDes = [&] {
                      std::vector<int32_t> v;
                      TBaseSachkontoKst s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.SetKeyRSachkonto(sachkonto);
                      for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fSachkonto_ID == sachkonto; s.GetPB()->Next())
                          v.push_back(int32_t(s.fID));
                      return v;
                  };
                  ASSERT_TRUE(splitsDes().empty());
                  const std::vector<QStringList> listen = fehlersuche(main, {true});
                  ASSERT_EQ(listen.size(), 1u);
                  const std::vector<int32_t> v = splitsDes();
                  splits = int(v.size());
                  ASSERT_EQ(v.size(), 1u);
                  TBaseSachkontoKst s;
                  ASSERT_TRUE(liesRoh(s, v[0]));
                  wert = Currency(s.fWert);
                  TBaseKostenart ka;
                  TBaseKostenstelle ks;
                  TBaseKostentraeger kt;
                  if (liesRoh(ka, int32_t(s.fKostenart_ID)))
                      art = ka.LCode().trimmed() + u'|' + ka.LBezeichnung().trimmed();
                  if (liesRoh(ks, int32_t(s.fKostenstelle_ID)))
                      stelle = ks.LCode().trimmed() + u'|' + ks.LBezeichnung().trimmed();
                  if (liesRoh(kt, int32_t(s.fKostentraeger_ID)))
                      traeger = kt.LCode().trimmed() + u'|' + kt.LBezeichnung().trimmed();
              }),
              0);
    EXPECT_EQ(splits, 1);
    EXPECT_EQ(wert, betrag("100"));
    EXPECT_EQ(art, QStringLiteral("99999|Kostenart für OP-Korrektur"));
    EXPECT_EQ(stelle, QStringLiteral("99999|Kostenstelle für OP-Korrektur"));
    EXPECT_EQ(traeger, QStringLiteral("99999|Kostentraeger für OP-Korrektur"));
}

// The error search's hidden controls: the date and the two old repairs are there but not shown;
// "Korr UID" empties a VAT id that starts with a null character, "Korr op_test" puts an item kept
// in dollars into the client's primary currency, each behind the backup question.
TEST_P(OPKorrektur, TheErrorSearchsHiddenRepairsMendNullVatIdsAndItemCurrencies)
{
    QStringList sichtbar, texte, meldungen;
    QString uidNachher = QStringLiteral("?");
    bool uidRohLeer = false;
    int32_t waehrungNachher = -1, primaer = 0, uidUnberuehrt = 0;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = opKontoID(kunde);
                  const int32_t usd = waehrungID(QStringLiteral("USD"));
                  primaer = mandantInland->Waehrung_Primaer()->ID;
                  const int32_t op = opPflanzen(kundeID, kaKundenkonto, QStringLiteral("USD2"), false, usd);
                  std::unique_ptr<TBaseKontoBewegung> kb = gebuchteBewegung(kunde.toLatin1().constData(), "AR26001");
                  ASSERT_NE(kb, nullptr);
                  const int32_t kbID = int32_t(kb->fID);
                  roh(*kb, [](TBaseKontoBewegung& r) {
                      std::fill(std::begin(r.fUIDNR), std::end(r.fUIDNR), 0);
                      std::memcpy(r.fUIDNR + 1, "ATU1234", 7);
                      r.GetPB()->Update();
                  });
                  std::unique_ptr<TBaseKontoBewegung> andere = gebuchteBewegung(kunde.toLatin1().constData(), "AR26002");
                  ASSERT_NE(andere, nullptr);
                  uidUnberuehrt = int32_t(andere->fID);
                  roh(*andere, [](TBaseKontoBewegung& r) {
                      r.SUIDNR(QStringLiteral("ATU7654"));
                      r.GetPB()->Update();
                  });
                  ui.services.ExpectModal(QStringLiteral("fmJHStatistic"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmJHStatistic*>(f);
                      ASSERT_NE(d, nullptr);
                      for (QWidget* w : std::initializer_list<QWidget*> {d->lbVonDatum, d->edVon, d->Button1, d->Button2})
                          if (w->isVisible())
                              sichtbar << w->objectName();
                      texte << d->lbVonDatum->text() << d->Button1->text() << d->Button2->text();
                      ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("Korr UID")), mrNo);
                      d->Button1->click();
                      for (int i = 0; i < d->lbOutput->count(); ++i)
                          meldungen << d->lbOutput->item(i)->text();
                      ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("Korr op_test")), mrNo);
                      d->Button2->click();
                      for (int i = 0; i < d->lbOutput->count(); ++i)
                          meldungen << d->lbOutput->item(i)->text();
                      QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"), QStringLiteral("&Journal Fehlersuche...")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  TBaseKontoBewegung b;
                  ASSERT_TRUE(liesRoh(b, kbID));
                  uidRohLeer = std::all_of(std::begin(b.fUIDNR), std::end(b.fUIDNR), [](char c) { return c == 0; });
                  ASSERT_TRUE(liesRoh(b, uidUnberuehrt));
                  uidNachher = b.LUIDNR().trimmed();
                  TBaseOPHeader o;
                  ASSERT_TRUE(liesRoh(o, op));
                  waehrungNachher = int32_t(o.fWaehrung_ID);
              }),
              0);
    EXPECT_TRUE(sichtbar.isEmpty()) << sichtbar.join(u' ').toStdString();
    EXPECT_EQ(texte, (QStringList {QStringLiteral("von belegdatum:"), QStringLiteral("Korr UID"), QStringLiteral("Korr op_test")}));
    EXPECT_TRUE(uidRohLeer);
    EXPECT_EQ(uidNachher, QStringLiteral("ATU7654")) << "a VAT id of its own stays";
    EXPECT_EQ(waehrungNachher, primaer);
    EXPECT_TRUE(meldungen.contains(QStringLiteral("Hinweis: Korr UID: 1 Datensätze geändert."))) << meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(meldungen.filter(QStringLiteral("Hinweis: Korr op_test: ")).size() == 1) << meldungen.join(u'\n').toStdString();
}

// A movement left to the automatic euro changeover: the check leaves it, the repair keeps it in
// its own currency from now on, its open-item movement with it, the amounts as they were.
TEST_P(OPKorrektur, AMovementLeftToTheAutomaticChangeoverIsKeptInItsOwnCurrencyByTheRepair)
{
    TAutoEuro nachPruefung = aeNicht, nachKorrektur = aeAutomatisch, opbNachher = aeAutomatisch;
    Currency betragVorher, betragNachher;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  std::unique_ptr<TBaseKontoBewegung> kb = gebuchteBewegung(kunde.toLatin1().constData(), "AR26002");
                  ASSERT_NE(kb, nullptr);
                  const int32_t kbID = int32_t(kb->fID);
                  roh(*kb, [](TBaseKontoBewegung& r) {
                      r.SWaehrung_Auto_Nr(aeAutomatisch);
                      r.GetPB()->Update();
                  });
                  TBaseOPBewegung o;
                  o.GetPB()->SetStatusFilter({4, 9});
                  o.SetKeyRKonto_Bewegung(kbID);
                  o.GetPB()->Get(9);
                  ASSERT_TRUE(o.GetPB()->status() == 0 && o.fKontoBew_ID == kbID);
                  const int32_t opbID = int32_t(o.fID);
                  betragVorher = Currency(o.fBetrag);
                  fehlersuche(main, {false});
                  TBaseKontoBewegung b;
                  ASSERT_TRUE(liesRoh(b, kbID));
                  nachPruefung = b.LWaehrung_Auto_Nr();
                  fehlersuche(main, {true});
                  ASSERT_TRUE(liesRoh(b, kbID));
                  nachKorrektur = b.LWaehrung_Auto_Nr();
                  ASSERT_TRUE(liesRoh(o, opbID));
                  opbNachher = o.LWaehrung_Auto_Nr();
                  betragNachher = Currency(o.fBetrag);
              }),
              0);
    EXPECT_EQ(nachPruefung, aeAutomatisch) << "the check writes nothing";
    EXPECT_EQ(nachKorrektur, aeNicht);
    EXPECT_EQ(opbNachher, aeNicht);
    EXPECT_EQ(betragNachher, betragVorher);
    EXPECT_EQ(betragNachher, betrag("110.06"));
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, OPKorrektur, ::testing::Values(oesterreich()));

// The journal repair's first step on open items, on automatic exchange-difference lines an old
// version left without their open-item movement: a difference movement booked on the invoice's
// account movement moves to the line's personal side (as it stands, or with the line's amounts
// turned round when they carry the opposite sign), and a line nothing can be linked to, whose
// entry's movements do not carry it, goes with its movements.
TEST_P(OPKorrektur, AutomaticExchangeDifferenceLinesGetTheirMovementOrGo)
{
    struct Fall {
        const char* beleg;
        const char* zeile;    // the personal side of the planted line
        const char* bewegung; // the difference movement on the invoice's item; none: nullptr
    };
    const Fall faelle[] = {{"AR26001", "0.50", "0.50"}, {"AR26002", "0.30", "-0.30"}, {"AR26003", "0.20", nullptr}};
    struct Ergebnis {
        int32_t opbKB = -1;
        bool zeileDa = false, personalDa = false, gegenDa = false;
        Currency personal, gegen;
        size_t zeilenVorher = 0, zeilenNachher = 0;
    };
    std::vector<Ergebnis> erg(std::size(faelle));
    std::vector<TKursdiffZeile> gepflanzt(std::size(faelle));
    std::vector<int32_t> opb(std::size(faelle), 0);
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t gegen = kursdiffKonto();
                  ASSERT_NE(gegen, 0);
                  for (size_t i = 0; i < std::size(faelle); ++i) {
                      const Fall& f = faelle[i];
                      std::unique_ptr<TBaseKontoBewegung> kb = gebuchteBewegung(kunde.toLatin1().constData(), f.beleg);
                      ASSERT_NE(kb, nullptr) << f.beleg;
                      const int32_t op = opDerKB(int32_t(kb->fID));
                      ASSERT_NE(op, 0) << f.beleg;
                      erg[i].zeilenVorher = zeilenDesKopfs(int32_t(kb->fJouHead_ID)).size();
                      gepflanzt[i] = kursdiffZeilePflanzen(*kb, gegen, f.zeile);
                      if (f.bewegung)
                          opb[i] = bewPflanzen({.op = op, .datum = QDate(2026, 1, 20), .betrag = f.bewegung, .betragEuro = f.bewegung,
                                                .betragFremd = f.bewegung, .kb = int32_t(kb->fID), .vorgang = bvKursdifferenz});
                  }
                  fehlersuche(main, {true});
                  for (size_t i = 0; i < std::size(faelle); ++i) {
                      Ergebnis& e = erg[i];
                      if (opb[i]) {
                          TBaseOPBewegung o;
                          EXPECT_TRUE(liesRoh(o, opb[i])) << faelle[i].beleg;
                          e.opbKB = int32_t(o.fKontoBew_ID);
                      }
                      std::unique_ptr<TBaseKontoBewegung> kb = gebuchteBewegung(kunde.toLatin1().constData(), faelle[i].beleg);
                      ASSERT_NE(kb, nullptr);
                      e.zeilenNachher = zeilenDesKopfs(int32_t(kb->fJouHead_ID)).size();
                      TBaseJournalZeile z;
                      e.zeileDa = liesRoh(z, gepflanzt[i].zeile) && z.fJouHead_ID == kb->fJouHead_ID
                          && z.LBuchungstext().startsWith(QStringLiteral("Autobuchung: Kursdifferenz"));
                      TBaseKontoBewegung m;
                      if ((e.personalDa = liesRoh(m, gepflanzt[i].personal)))
                          e.personal = Currency(m.fNetto_KB);
                      if ((e.gegenDa = liesRoh(m, gepflanzt[i].gegen)))
                          e.gegen = Currency(m.fNetto_KB);
                  }
              }),
              0);
    // as it stands: linked, amounts kept
    EXPECT_EQ(erg[0].opbKB, gepflanzt[0].personal);
    EXPECT_EQ(erg[0].personal, betrag("0.50"));
    EXPECT_EQ(erg[0].gegen, betrag("0.50"));
    // the opposite sign: linked, every movement of the line turned round
    EXPECT_EQ(erg[1].opbKB, gepflanzt[1].personal);
    EXPECT_EQ(erg[1].personal, Currency() - betrag("0.30"));
    EXPECT_EQ(erg[1].gegen, Currency() - betrag("0.30"));
    // nothing to link, the entry's items carry 100.01 against 100.21 booked: the line goes
    EXPECT_FALSE(erg[2].zeileDa);
    EXPECT_FALSE(erg[2].personalDa);
    EXPECT_FALSE(erg[2].gegenDa);
    // and its amounts with it: no line booked again to make up the balance it left
    EXPECT_EQ(erg[2].zeilenNachher, erg[2].zeilenVorher);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(erg[i].zeileDa && erg[i].personalDa && erg[i].gegenDa) << faelle[i].beleg;
        EXPECT_EQ(erg[i].zeilenNachher, erg[i].zeilenVorher + 1) << faelle[i].beleg;
    }
}

// "OPB Kurs=1 bei Fremdwährung" ends in the update of exchange differences: a dollar item paid in
// full in dollars keeps a residual in book and euro beside its difference movement; that movement
// takes the residual off (so the item is paid with nothing open), and every movement of its
// journal line carries the new amount as net amount, in dollars.
TEST_P(OPKorrektur, TheExchangeDifferenceMovementTakesTheResidualOffAndItsLineFollows)
{
    Currency kdBuch(1), kdEuro(1), kdFremd(1), offenPri(1), offenEuro(1), offenF(1);
    Currency netto[2], nettoEuro[2], nettoF[2];
    int32_t waehrung[2] = {-1, -1}, usd = 0;
    bool bezahlt = false;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = opKontoID(kunde);
                  usd = waehrungID(QStringLiteral("USD"));
                  int32_t belegart = 0;
                  TBaseOPBewegung r;
                  r.GetPB()->SetStatusFilter({4, 9});
                  for (r.GetPB()->First(); r.GetPB()->status() == 0 && belegart == 0; r.GetPB()->Next())
                      belegart = int32_t(r.fBelegart_ID);
                  ASSERT_NE(belegart, 0);
                  std::unique_ptr<TBaseKontoBewegung> kb = gebuchteBewegung(kunde.toLatin1().constData(), "AR26001");
                  ASSERT_NE(kb, nullptr);
                  const TKursdiffZeile z = kursdiffZeilePflanzen(*kb, kursdiffKonto(), "0.05");
                  const int32_t op = opPflanzen(kundeID, kaKundenkonto, QStringLiteral("USD3"), false, usd);
                  bewPflanzen({.op = op, .betrag = "100.00", .betragEuro = "100.00", .betragFremd = "110.00", .waehrung = usd, .belegart = belegart});
                  bewPflanzen({.op = op, .datum = QDate(2026, 1, 30), .betrag = "-99.99", .betragEuro = "-99.99", .betragFremd = "-110.00",
                               .waehrung = usd, .belegart = belegart, .vorgang = bvZahlung});
                  const int32_t kd = bewPflanzen({.op = op, .datum = QDate(2026, 1, 31), .betrag = "-0.05", .betragEuro = "-0.05",
                                                  .betragFremd = "0", .waehrung = usd, .belegart = belegart, .kb = z.personal,
                                                  .vorgang = bvKursdifferenz});
                  ui.services.ExpectMessage(werkzeugFrage(QStringLiteral("OPB Kurs=1 bei Fremdwährung")), mrNo);
                  angeklickt(main, opPfad(QStringLiteral("OPB Kurs=1 bei Fremdwährung")));
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  TBaseOPBewegung b;
                  ASSERT_TRUE(liesRoh(b, kd));
                  kdBuch = Currency(b.fBetrag);
                  kdEuro = Currency(b.fBetrag_Euro);
                  kdFremd = Currency(b.fBetrag_Fremd);
                  for (const auto& [i, id] : {std::pair {0, z.personal}, std::pair {1, z.gegen}}) {
                      TBaseKontoBewegung m;
                      ASSERT_TRUE(liesRoh(m, id));
                      netto[i] = Currency(m.fNetto_KB);
                      nettoEuro[i] = Currency(m.fNetto_KB_Euro);
                      nettoF[i] = Currency(m.fNetto_KB_Fremd);
                      waehrung[i] = int32_t(m.fWaehrung_1_ID);
                  }
                  TOPHeader h;
                  ASSERT_TRUE(liesRoh(h, op));
                  h.PrepareCache(false, false);
                  offenPri = h.LSummeOffen()->InternBetragPri();
                  offenEuro = h.LSummeOffen()->InternBetragEuro();
                  offenF = h.LSummeOffen()->InternBetragF();
                  bezahlt = h.fBezahlt;
              }),
              0);
    // the difference needed for nothing to stay open: 99.99 paid on 100.00
    const Currency soll = betrag("99.99") - betrag("100.00");
    EXPECT_EQ(kdBuch, soll);
    EXPECT_EQ(kdEuro, soll);
    EXPECT_EQ(kdFremd, Currency());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // the personal side is a debit on a customer: the item's sign
        EXPECT_EQ(netto[i], soll);
        EXPECT_EQ(nettoEuro[i], soll);
        EXPECT_EQ(nettoF[i], Currency());
        EXPECT_EQ(waehrung[i], usd);
    }
    EXPECT_EQ(offenPri, Currency());
    EXPECT_EQ(offenEuro, Currency());
    EXPECT_EQ(offenF, Currency());
    EXPECT_TRUE(bezahlt);
}
