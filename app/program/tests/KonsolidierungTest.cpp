// The consolidation of clients on the program's real start: two member clients, copies of the
// first client's empty books, get vouchers typed into their booking entries; the first client
// lists them in "Extras / Sonstiges / Konsolidierung berechnen..." and runs the consolidation. Its
// month and year balances must then equal the members' balances added up here, per account and
// month (or fiscal year), read from the members' own tables. A second run that fails after the
// balances were removed (a member account number that is a customer of the consolidation client)
// must leave the consolidation client exactly as it was.

#include "ErsterMonat.h"

#include "app/consolidation/FKonsolidierung.h"
#include "app/consolidation/FKonzernkontoUmsatz.h"
#include "app/consolidation/TVBAutoRuecksicherung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "app/consolidation/XMLKonsolidierung.h"
#include "app/masterdata/Kontoselector.h"
#include "app/structures/EAGliederungEx.h"
#include "datamodel/records/DMandantKlKonzern.h"
#include "app/services/DBSichern.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include <QtGui/QClipboard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QPushButton>

#include <map>
#include <set>
#include <tuple>

namespace {

using namespace programmstart;
using namespace erstermonat;

struct TSummen {
    Currency soll, haben, eb;
    bool operator==(const TSummen&) const = default;
};
using TTabelle = std::map<QString, TSummen>;

// The G/L accounts' numbers by account ID of the open client.
std::map<int32_t, QString> sachkonten()
{
    std::map<int32_t, QString> r;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.LKontoart_Nr() == kaSachkonto)
            r[k.fID] = k.LKtonr().trimmed();
    return r;
}

// The month balances of the open client's G/L accounts, book part, per "account|year|month";
// zero rows left out.
TTabelle monatssalden()
{
    const auto konten = sachkonten();
    TTabelle t;
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        const auto k = konten.find(m.fKonto_ID);
        if (k == konten.end() || (Currency(m.fSoll_Umsatz) == Currency() && Currency(m.fHaben_Umsatz) == Currency()))
            continue;
        TSummen& s = t[QStringLiteral("%1|%2|%3").arg(k->second).arg(m.fJahr).arg(m.fMonat)];
        s.soll += Currency(m.fSoll_Umsatz);
        s.haben += Currency(m.fHaben_Umsatz);
    }
    return t;
}

// The year balances of the open client's G/L accounts per "account|end of the fiscal year".
TTabelle jahressalden()
{
    const auto konten = sachkonten();
    std::map<int32_t, QString> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre[bj.fID] = bj.LBis_Datum().ToDate().toString(Qt::ISODate);
    TTabelle t;
    TBaseSaldoJahr j;
    j.GetPB()->SetStatusFilter({9});
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next()) {
        const auto k = konten.find(j.fKonto_ID);
        if (k == konten.end()
            || (Currency(j.fSoll_Umsatz) == Currency() && Currency(j.fHaben_Umsatz) == Currency() && Currency(j.fEB) == Currency()))
            continue;
        TSummen& s = t[k->second + u'|' + jahre[j.fBuchungsjahr_ID]];
        s.soll += Currency(j.fSoll_Umsatz);
        s.haben += Currency(j.fHaben_Umsatz);
        s.eb += Currency(j.fEB);
    }
    return t;
}

void dazu(TTabelle& summe, const TTabelle& t)
{
    for (const auto& [key, s] : t) {
        TSummen& z = summe[key];
        z.soll += s.soll;
        z.haben += s.haben;
        z.eb += s.eb;
    }
}

std::string text(const TTabelle& t)
{
    QStringList z;
    for (const auto& [key, s] : t)
        z << key + u' ' + s.soll.ToString(2) + u'/' + s.haben.ToString(2) + u'/' + s.eb.ToString(2);
    return z.join(u'\n').toStdString();
}

// The cost-accounting month balances of the open client per "profit centre|cost centre|cost
// object|cost type|year|month" (codes of the open client), with the twenty amounts and the ten
// quantities of each row; zero rows left out.
using TKoreTabelle = std::map<QString, std::vector<Currency>>;

template <class R>
std::map<int32_t, QString> codes()
{
    std::map<int32_t, QString> r;
    R rec;
    rec.GetPB()->SetStatusFilter({9});
    for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
        r[rec.fID] = rec.LCode().trimmed();
    return r;
}

TKoreTabelle koreSalden()
{
    const auto kst = codes<TBaseKostenstelle>(), ktr = codes<TBaseKostentraeger>(), koart = codes<TBaseKostenart>(),
               prof = codes<TBaseProfitcenter>();
    const auto code = [](const std::map<int32_t, QString>& m, int32_t id) {
        const auto it = m.find(id);
        return it == m.end() ? QString() : it->second;
    };
    TKoreTabelle t;
    TBaseKoreSaldoMonat m;
    m.GetPB()->SetStatusFilter({9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        const std::vector<Currency> werte {
            m.fSaldo_HF_1, m.fSaldo_HF_2, m.fSaldo_BF_1, m.fSaldo_BF_2, m.fSaldo_UF_1, m.fSaldo_UF_2, m.fSaldo_WF_1,
            m.fSaldo_WF_2, m.fSaldo_HV_1, m.fSaldo_HV_2, m.fSaldo_BV_1, m.fSaldo_BV_2, m.fSaldo_UV_1, m.fSaldo_UV_2,
            m.fSaldo_WV_1, m.fSaldo_WV_2, m.fBudget_1, m.fBudget_2, m.fBudget_W_1, m.fBudget_W_2,
            m.fMenge_HF, m.fMenge_BF, m.fMenge_UF, m.fMenge_WF, m.fMenge_HV, m.fMenge_BV, m.fMenge_UV,
            m.fMenge_WV, m.fMenge_Budget, m.fMenge_Budget_W,
        };
        if (std::all_of(werte.begin(), werte.end(), [](Currency c) { return c == Currency(); }))
            continue;
        std::vector<Currency>& z = t[QStringList {code(prof, m.fProfitcenter_ID), code(kst, m.fKst_ID), code(ktr, m.fKtr_ID),
                                                  code(koart, m.fKoart_ID), QString::number(m.fJahr), QString::number(m.fMonat)}
                                         .join(u'|')];
        z.resize(werte.size());
        for (size_t i = 0; i < werte.size(); ++i)
            z[i] += werte[i];
    }
    return t;
}

void dazu(TKoreTabelle& summe, const TKoreTabelle& t)
{
    for (const auto& [key, w] : t) {
        std::vector<Currency>& z = summe[key];
        z.resize(w.size());
        for (size_t i = 0; i < w.size(); ++i)
            z[i] += w[i];
    }
}

std::string text(const TKoreTabelle& t)
{
    QStringList z;
    for (const auto& [key, w] : t) {
        QStringList werte;
        for (const Currency& c : w)
            werte << c.ToString(2);
        z << key + u' ' + werte.join(u'/');
    }
    return z.join(u'\n').toStdString();
}

// A currency of the open client with the number, or the next free one for 0; answers the number.
int32_t waehrungAnlegen(const char* name, int32_t nummer)
{
    if (nummer == 0) {
        TBaseWaehrung w;
        w.GetPB()->SetStatusFilter({9});
        for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
            nummer = std::max(nummer, int32_t(w.fCode));
        ++nummer;
    }
    TBaseWaehrung w;
    w.Init();
    w.fCode = nummer;
    w.SBezeichnung(QString::fromLatin1(name));
    w.SBeschreibung(QStringLiteral("Testwährung"));
    w.GetPB()->Insert();
    return nummer;
}

template <class R>
void neuerStamm(const char* code, const char* name)
{
    R r;
    r.Init();
    r.SCode(QString::fromLatin1(code));
    r.SBezeichnung(QString::fromLatin1(name));
    r.GetPB()->Insert();
}

// The cost master data every client of the group starts with.
void koreStammAnlegen()
{
    gebucht([] {
        neuerStamm<TBaseKostenart>("K4000", "Material");
        neuerStamm<TBaseKostenstelle>("KS100", "Werkstatt");
        neuerStamm<TBaseKostentraeger>("KT1", "Auftrag 1");
        neuerStamm<TBaseProfitcenter>("PC1", "Zentrale");
    });
}

template <class R>
void lies(R& r, const char* code)
{
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyCode(QString::fromLatin1(code));
    r.GetPB()->Curr();
    ASSERT_EQ(r.GetPB()->status(), 0) << code;
}

// A hand-entered cost movement on cost type K4000 and profit centre PC1, at the cost centre or
// the cost object, posted through the engine, which moves the cost balances.
void koreBuchen(int jahr, int monat, int tag, const char* kst, const char* ktr, const char* geld, const char* menge)
{
    gebucht([&] {
        TKoreBewegung k;
        k.Init();
        k.SBuchungsart_Nr(kbHaendisch);
        k.SDatum(TDateTime::EncodeDate(jahr, monat, tag));
        k.fWaehrung_1_ID = mandantInland->WaehrungPrimaerID();
        k.SWaehrung_Auto_Nr(aeNicht);
        TBaseKostenart a;
        ASSERT_NO_FATAL_FAILURE(lies(a, "K4000"));
        k.SAnzeigeKostenart(&a);
        TBaseProfitcenter p;
        ASSERT_NO_FATAL_FAILURE(lies(p, "PC1"));
        k.SAnzeigeProfitcenter(&p);
        TBaseKostenstelle s;
        TBaseKostentraeger t;
        if (kst) {
            ASSERT_NO_FATAL_FAILURE(lies(s, kst));
            k.SAnzeigeKostenstelle(&s);
        }
        if (ktr) {
            ASSERT_NO_FATAL_FAILURE(lies(t, ktr));
            k.SKostentraeger(&t);
        }
        k.SKoartTyp_Nr(kaFix);
        k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = betrag(geld);
        k.fMenge = betrag(menge);
        k.GetPB()->Insert();
    });
}

// Where the account numbered nr stands in the open client's structures: per node its parent's
// GUID, its position, its parent's and its root's ID and whether the root is the basis structure.
struct TPlatz {
    QString elternGUID;
    int32_t pos = 0, eltern = 0, root = 0;
    bool basis = false;
};
std::vector<TPlatz> plaetze(const char* nr)
{
    std::vector<TPlatz> r;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(QString::fromLatin1(nr));
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return r;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyRKonto(k.fID);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fKonto_ID == k.fID; g.GetPB()->Next()) {
        TPlatz p;
        p.pos = g.fPosIndex;
        p.eltern = g.fVorgaenger_ID;
        p.root = g.fRoot_ID;
        TBaseEAGliederung e;
        e.GetPB()->SetStatusFilter({4});
        e.SetKeyID(g.fVorgaenger_ID);
        e.GetPB()->Curr();
        if (e.GetPB()->status() == 0)
            p.elternGUID = e.LGUID().trimmed();
        e.SetKeyID(g.fRoot_ID);
        e.GetPB()->Curr();
        p.basis = e.GetPB()->status() == 0 && e.fIstRoot && e.LArt_Nr() == gtBasis;
        r.push_back(p);
    }
    return r;
}

// The open client's structure keys of balance sheet, P&L and key figures ("key|ID|short name")
// and their account assignments ("account|key ID|account number", "figure|key ID|account number").
std::set<QString> gliederung()
{
    std::set<QString> r;
    TBaseGliederschluessel g;
    g.GetPB()->SetStatusFilter({9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        if (g.LArt_Nr() == gkBilanz || g.LArt_Nr() == gkGuV || g.LArt_Nr() == gkKennzahlen)
            r.insert(QStringLiteral("key|%1|%2").arg(g.fID).arg(g.LKurzbezeichnung().trimmed()));
    TBaseSachkontoGliederung z;
    z.GetPB()->SetStatusFilter({9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        r.insert(QStringLiteral("account|%1|%2").arg(z.fGliederschl_ID).arg(z.LSachkonto_Ktonr().trimmed()));
    TBaseSachkontoKennzahlen k;
    k.GetPB()->SetStatusFilter({9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        r.insert(QStringLiteral("figure|%1|%2").arg(k.fGliederschl_ID).arg(k.LSachkonto_Ktonr().trimmed()));
    return r;
}

// The account assigned to the structure key.
template <class R>
void zuordnen(int32_t gliederschluessel, const TBaseSachkonto& sk)
{
    R z;
    z.Init();
    z.fGliederschl_ID = gliederschluessel;
    z.fSachkonto_ID = sk.fID;
    z.SSachkonto_Ktonr(sk.LKtonr());
    z.GetPB()->Insert();
}

class Konsolidierung : public ErsterTag {
protected:
    // A member client: a copy of the open client's books in a folder of its own beside it,
    // listed in the program-global client list. Called with the first client open and empty.
    void mitgliedAnlegen(int code, const QString& matchcode)
    {
        QString ordner;
        kopierterMandant(code, matchcode, matchcode, ordner);
    }

    // The vouchers of one member typed into its booking entry; its balances are kept.
    void mitgliedBuchen(const QString& code, const std::vector<QStringList>& belege, TTabelle& monate, TTabelle& jahre)
    {
        wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), code);
        ASSERT_EQ(starten([&](TfmMainFibu& main) {
                      ASSERT_EQ(FibuInfo->Mandant()->fCode, code.toInt());
                      TfmBuchenD* d = buchungserfassungOeffnen(main);
                      ASSERT_NE(d, nullptr);
                      for (const QStringList& b : belege) {
                          aktiv(d);
                          ASSERT_NO_FATAL_FAILURE(belegTippen(d, b));
                          EXPECT_EQ(ui.services.Pending(), 0);
                      }
                      d->close();
                      zurueckInDerHauptschleife();
                      dazu(monate, monatssalden());
                      dazu(jahre, jahressalden());
                  }),
                  0);
        ASSERT_EQ(ui.services.Pending(), 0);
    }

    // The detail closed after its save, or cancelled when it stays open for the next entry.
    static void detailSchliessen(TfmKonsolidierungD* d)
    {
        QApplication::processEvents();
        if (d->isVisible()) {
            d->nbCancel->click();
            QApplication::processEvents();
        }
    }
    // A definition added in the consolidation's list: Insert, the client's code, a suffix, F12.
    void definitionAnlegen(TfmKonsolidierungB* b, const QString& code, const QString& suffix)
    {
        ui.services.ExpectModalFirst(QStringLiteral("fmKonsolidierungD"), [code, suffix](TFormBase* f) {
            auto* d = static_cast<TfmKonsolidierungD*>(f);
            aktiv(d);
            setzeFokus(d->edMandantCode);
            tippe(code);
            EXPECT_FALSE(d->lbMandantBez->text().isEmpty()) << "the client's name shows beside its code";
            setzeFokus(d->edSachkontoPostfix);
            tippe(suffix);
            taste(Qt::Key_F12);
            detailSchliessen(d);
        });
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
    }

    // The run's protocol, shown after the run.
    void protokollErwarten()
    {
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->close(); });
    }
    // The backup of the consolidation client before its run, which starts and closes itself.
    void sicherungErwarten()
    {
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [](TFormBase* f) {
            ASSERT_TRUE(QTest::qWaitFor([f] { return !f->isVisible() || f->ModalResult() != 0; }, 30000));
        });
    }

    // A run from the main menu that goes through: the list of definitions (liste starts it), the
    // backup, the protocol and the closing message; the consolidation client is open again.
    void konsolidieren(TfmMainFibu& main, const std::function<void(TfmKonsolidierungB*)>& liste)
    {
        ui.services.ExpectModal(QStringLiteral("fmKonsolidierungB"), [&](TFormBase* f) {
            auto* b = static_cast<TfmKonsolidierungB*>(f);
            aktiv(b);
            liste(b);
        });
        sicherungErwarten();
        protokollErwarten();
        ui.services.ExpectMessage(QStringLiteral("Konsolidierung abgeschlossen."), mrOk);
        ASSERT_NO_FATAL_FAILURE(menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Sonstiges"),
                                             QStringLiteral("&Konsolidierung berechnen...")}));
        zurueckInDerHauptschleife();
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
    }
};

const std::vector<QStringList> belege13 = {
    {QStringLiteral("15012026"), QStringLiteral("3"), QStringLiteral("KA1"), QStringLiteral("7600"), QStringLiteral("2700"),
     QStringLiteral("60"), QString(), QStringLiteral("Papier")},
    {QStringLiteral("20022026"), QStringLiteral("3"), QStringLiteral("KA2"), QStringLiteral("7600"), QStringLiteral("2700"),
     QStringLiteral("100,01"), QString(), QStringLiteral("Toner")},
};
const std::vector<QStringList> belege14 = {
    {QStringLiteral("16012026"), QStringLiteral("3"), QStringLiteral("KB1"), QStringLiteral("7600"), QStringLiteral("2700"),
     QStringLiteral("24,75"), QString(), QStringLiteral("Papier")},
    {QStringLiteral("03032026"), QStringLiteral("3"), QStringLiteral("KB2"), QStringLiteral("5000"), QStringLiteral("2700"),
     QStringLiteral("1237,50"), QString(), QStringLiteral("Ware")},
};

TEST_F(Konsolidierung, TwoMembersBooksAddUpInTheConsolidationClientAndAFailedRunLeavesItAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(13, QStringLiteral("NORD")));
                  ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(14, QStringLiteral("SUED")));
              }),
              0);
    TTabelle monate, jahre;
    ASSERT_NO_FATAL_FAILURE(mitgliedBuchen(QStringLiteral("13"), belege13, monate, jahre));
    ASSERT_NO_FATAL_FAILURE(mitgliedBuchen(QStringLiteral("14"), belege14, monate, jahre));
    ASSERT_FALSE(monate.empty());
    // Both members booked on 7600 in January: one account, their turnovers added up.
    ASSERT_TRUE(monate.count(QStringLiteral("7600|2026|1")));

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_TRUE(monatssalden().empty()) << "the consolidation client has no balances of its own";
                  ASSERT_NO_FATAL_FAILURE(konsolidieren(main, [&](TfmKonsolidierungB* b) {
                      EXPECT_TRUE(b->cbMitKostenrechnung->isChecked());
                      definitionAnlegen(b, QStringLiteral("13"), QString());
                      definitionAnlegen(b, QStringLiteral("14"), QString());
                      EXPECT_EQ(b->lvData->topLevelItemCount(), 2);
                      if (QTreeWidgetItem* z = zeileMit(b->lvData, QStringLiteral("14")))
                          EXPECT_EQ(z->text(1), QStringLiteral("SUED")) << "the client's matchcode";
                      b->nbStart->click();
                  }));
                  EXPECT_EQ(FibuInfo->Mandant()->fCode, 12) << "the consolidation client is open again";
                  EXPECT_EQ(monatssalden(), monate) << "consolidated:\n" << text(monatssalden()) << "\nmembers:\n" << text(monate);
                  EXPECT_EQ(jahressalden(), jahre) << "consolidated:\n" << text(jahressalden()) << "\nmembers:\n" << text(jahre);
                  // The account the main window shows: the sum of both members' cash payments.
                  EXPECT_EQ(saldo("2700"), -(betrag("60") + betrag("100.01") + betrag("24.75") + betrag("1237.50")));
                  const QDir sicherungen(DBSichernBasisordner() + QStringLiteral("Sichern/KonsOrig/"));
                  EXPECT_FALSE(sicherungen.entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty())
                      << "the consolidation client was backed up before the run";

                  // Member 13 now takes the suffix K, and the consolidation client has a customer
                  // numbered like one of 13's mapped accounts: the run fails while it writes.
                  gebucht([] {
                      TBaseKonto k;
                      k.Init();
                      k.SKtonr(QStringLiteral("7600K"));
                      k.SKontoart_Nr(kaKundenkonto);
                      k.GetPB()->Insert();
                  });
                  const TTabelle vorher = monatssalden(), vorherJahre = jahressalden();
                  ui.services.ClearLog();
                  const auto kontenVorher = sachkonten();
                  ui.services.ExpectModal(QStringLiteral("fmKonsolidierungB"), [&](TFormBase* f) {
                      auto* b = static_cast<TfmKonsolidierungB*>(f);
                      aktiv(b);
                      QTreeWidgetItem* z = zeileMit(b->lvData, QStringLiteral("13"));
                      ASSERT_NE(z, nullptr);
                      b->lvData->setCurrentItem(z);
                      ui.services.ExpectModalFirst(QStringLiteral("fmKonsolidierungD"), [](TFormBase* f) {
                          auto* d = static_cast<TfmKonsolidierungD*>(f);
                          aktiv(d);
                          setzeFokus(d->edSachkontoPostfix);
                          tippe(QStringLiteral("k"));
                          taste(Qt::Key_F12);
                          detailSchliessen(d);
                      });
                      setzeFokus(b->lvData);
                      taste(Qt::Key_Return);
                      QApplication::processEvents();
                      b->nbStart->click();
                  });
                  sicherungErwarten();
                  ui.services.ExpectMessage(QStringLiteral("Es existiert bereits ein Kunde mit der Kontonummer 7600K!"), mrOk);
                  protokollErwarten();
                  ASSERT_NO_FATAL_FAILURE(menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Sonstiges"),
                                                       QStringLiteral("&Konsolidierung berechnen...")}));
                  zurueckInDerHauptschleife();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_FALSE(ui.services.Log().join(u'\n').contains(QStringLiteral("Konsolidierung abgeschlossen.")))
                      << ui.services.Log().join(u'\n').toStdString();
                  ASSERT_NE(dbMandant, nullptr);
                  EXPECT_EQ(monatssalden(), vorher) << "the balances are those of the first run";
                  EXPECT_EQ(jahressalden(), vorherJahre);
                  EXPECT_EQ(sachkonten(), kontenVorher) << "no account of the failed run is left";
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A consolidation client with postings of its own is refused and keeps its books; once its list
// allows transfer postings ("Umbuchungen z.b. für HB2 zulassen"), its own postings count beside
// the member's balances.
TEST_F(Konsolidierung, OwnPostingsBlockTheRunUnlessTransferPostingsAreAllowedAndThenCountBesideTheMembers)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) { ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(13, QStringLiteral("NORD"))); }), 0);
    TTabelle monate, jahre, eigeneMonate, eigeneJahre;
    ASSERT_NO_FATAL_FAILURE(mitgliedBuchen(QStringLiteral("13"), belege14, monate, jahre));
    ASSERT_NO_FATAL_FAILURE(mitgliedBuchen(QStringLiteral("12"), belege13, eigeneMonate, eigeneJahre));
    dazu(monate, eigeneMonate);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(monatssalden(), eigeneMonate);
                  ui.services.ExpectModal(QStringLiteral("fmKonsolidierungB"), [&](TFormBase* f) {
                      auto* b = static_cast<TfmKonsolidierungB*>(f);
                      aktiv(b);
                      EXPECT_FALSE(b->cbBuchenErlauben->isChecked());
                      definitionAnlegen(b, QStringLiteral("13"), QString());
                      b->nbStart->click();
                  });
                  sicherungErwarten();
                  ui.services.ExpectMessage(QStringLiteral("Es dürfen keine Buchungen vorhanden sein!"), mrOk);
                  ASSERT_NO_FATAL_FAILURE(menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Sonstiges"),
                                                       QStringLiteral("&Konsolidierung berechnen...")}));
                  zurueckInDerHauptschleife();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(monatssalden(), eigeneMonate) << "nothing changed";

                  ASSERT_NO_FATAL_FAILURE(konsolidieren(main, [](TfmKonsolidierungB* b) {
                      b->cbBuchenErlauben->click();
                      b->nbStart->click();
                  }));
                  ASSERT_NE(MandantDivEinstellung2, nullptr);
                  EXPECT_TRUE(MandantDivEinstellung2->LKonsolidierungBuchenErlauben()) << "the option is kept with the client";
                  EXPECT_EQ(monatssalden(), monate) << "consolidated:\n" << text(monatssalden()) << "\nexpected:\n" << text(monate);
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The cost accounting of the group: both members post hand-entered cost movements on the
// same cost centre, cost object and cost type (one member also gives the cost type a unit and
// quantity entry), the consolidation client one of its own. After the run its cost balances
// equal the members' own cost tables added up here, amounts and quantities, plus its own
// movement; the cost type took the member's unit, and the member's currency, VAT area and VAT
// percentage that it lacked were added. A second run gives the same balances.
TEST_F(Konsolidierung, CostBalancesAndQuantitiesOfTheMembersAddUpBesideTheClientsOwnCostMovements)
{
    QString land;
    int32_t waehrungsNummer = 0;
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NO_FATAL_FAILURE(koreStammAnlegen());
                  ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(13, QStringLiteral("NORD")));
                  ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(14, QStringLiteral("SUED")));
                  gebucht([&] { waehrungsNummer = waehrungAnlegen("XAA", 0); });
              }),
              0);
    TKoreTabelle erwartet;
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  ASSERT_NO_FATAL_FAILURE(koreBuchen(2026, 1, 15, "KS100", nullptr, "100.01", "2"));
                  ASSERT_NO_FATAL_FAILURE(koreBuchen(2026, 2, 20, nullptr, "KT1", "33.335", "1.5"));
                  dazu(erwartet, koreSalden());
              }),
              0);
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("14"));
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 14);
                  gebucht([&] {
                      TBaseMengeneinheit e;
                      e.Init();
                      e.fCode = 7;
                      e.SKurzbezeichnung(QStringLiteral("Std"));
                      e.SBezeichnung(QStringLiteral("Stunden"));
                      e.GetPB()->Insert();
                      TBaseKostenart a;
                      lies(a, "K4000");
                      a.fMengeneinheit_ID = e.fID;
                      a.fMengeneingabe = true;
                      a.GetPB()->Update();
                      // tax master data the consolidation client lacks; the currency's number is
                      // one the consolidation client gave another currency meanwhile
                      waehrungAnlegen("XTS", waehrungsNummer);
                      TBaseMwstBereich b;
                      b.Init();
                      b.fCode = 77;
                      b.SBezeichnung(QStringLiteral("Sonderbereich"));
                      b.GetPB()->Insert();
                      TBaseMwstProzent p;
                      p.Init();
                      p.fCode = 99;
                      TBaseNation n;
                      n.GetPB()->SetStatusFilter({9});
                      n.GetPB()->First();
                      ASSERT_EQ(n.GetPB()->status(), 0);
                      land = n.LCode().trimmed();
                      p.SNation_Code(land);
                      p.fProzentsatz = betrag("7");
                      p.GetPB()->Insert();
                  });
                  ASSERT_NO_FATAL_FAILURE(koreBuchen(2026, 1, 16, "KS100", nullptr, "250.50", "3.25"));
                  ASSERT_NO_FATAL_FAILURE(koreBuchen(2026, 2, 3, nullptr, "KT1", "0.01", "0"));
                  dazu(erwartet, koreSalden());
              }),
              0);
    // Both members posted on KS100 in January and on KT1 in February: one row each.
    ASSERT_EQ(erwartet.size(), 2u) << text(erwartet);

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(koreBuchen(2026, 3, 10, "KS100", nullptr, "10", "1"));
                  dazu(erwartet, koreSalden());
                  const auto lauf = [&](bool definieren) {
                      konsolidieren(main, [&](TfmKonsolidierungB* b) {
                          EXPECT_TRUE(b->cbMitKostenrechnung->isChecked());
                          if (definieren) {
                              definitionAnlegen(b, QStringLiteral("13"), QString());
                              definitionAnlegen(b, QStringLiteral("14"), QString());
                          }
                          b->nbStart->click();
                      });
                  };
                  ASSERT_NO_FATAL_FAILURE(lauf(true));
                  EXPECT_EQ(koreSalden(), erwartet) << "consolidated:\n" << text(koreSalden()) << "\nexpected:\n" << text(erwartet);
                  {
                      // gone before the next run closes the client
                      TBaseKostenart a;
                      ASSERT_NO_FATAL_FAILURE(lies(a, "K4000"));
                      EXPECT_TRUE(a.fMengeneingabe) << "the member's quantity entry";
                      TBaseMengeneinheit e;
                      e.GetPB()->SetStatusFilter({4});
                      e.SetKeyID(a.fMengeneinheit_ID);
                      e.GetPB()->Curr();
                      ASSERT_EQ(e.GetPB()->status(), 0) << "the cost type has the member's unit";
                      EXPECT_EQ(e.LKurzbezeichnung().trimmed(), QStringLiteral("Std"));
                  }
                  {
                      TBaseWaehrung w;
                      w.GetPB()->SetStatusFilter({4});
                      w.SetKeyWaehrung(QStringLiteral("XTS"));
                      w.GetPB()->Curr();
                      ASSERT_EQ(w.GetPB()->status(), 0) << "the member's currency";
                      std::map<int32_t, int> nummern;
                      TBaseWaehrung alle;
                      alle.GetPB()->SetStatusFilter({9});
                      for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
                          ++nummern[alle.fCode];
                      EXPECT_EQ(nummern[w.fCode], 1) << "the currency took a number of its own";
                      EXPECT_NE(w.fCode, waehrungsNummer);
                      TBaseMwstBereich b;
                      b.GetPB()->SetStatusFilter({4});
                      b.SetKeyCode(77);
                      b.GetPB()->Curr();
                      ASSERT_EQ(b.GetPB()->status(), 0) << "the member's VAT area";
                      EXPECT_EQ(b.LBezeichnung().trimmed(), QStringLiteral("Sonderbereich"));
                      TBaseMwstProzent p;
                      p.GetPB()->SetStatusFilter({4});
                      p.SetKeyCode(99, land);
                      p.GetPB()->Curr();
                      ASSERT_EQ(p.GetPB()->status(), 0) << "the member's VAT percentage";
                      EXPECT_EQ(Currency(p.fProzentsatz), betrag("7"));
                      TBaseNation n;
                      n.GetPB()->SetStatusFilter({4});
                      n.SetKeyID(p.fNation_ID);
                      n.GetPB()->Curr();
                      ASSERT_EQ(n.GetPB()->status(), 0) << "linked to the consolidation client's country";
                      EXPECT_EQ(n.LCode().trimmed(), land);
                  }

                  ASSERT_NO_FATAL_FAILURE(lauf(false));
                  EXPECT_EQ(koreSalden(), erwartet) << "second run:\n" << text(koreSalden());
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A member whose accounts take a suffix: its account 7600 becomes 7600N in the consolidation
// client, in the member's group of the basis structure (once), and directly behind 7600 in the
// other structures 7600 stands in; its account 7600X, which the consolidation client does not
// have, goes into the member's group of the basis structure.
TEST_F(Konsolidierung, AMembersAccountWithASuffixStandsInTheMembersGroupAndBehindItsModelInTheStructures)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    std::vector<TPlatz> vorbild;
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  vorbild = plaetze("7600");
                  ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(13, QStringLiteral("NORD")));
              }),
              0);
    const auto basis = std::find_if(vorbild.begin(), vorbild.end(), [](const TPlatz& p) { return p.basis; });
    ASSERT_NE(basis, vorbild.end()) << "the new client's basis structure holds 7600";
    // The member alone has account 7600X, in 7600's group of its basis structure.
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  gebucht([&] {
                      TSachkonto sk;
                      sk.Init();
                      sk.SKtonr(QStringLiteral("7600X"));
                      sk.SBezeichnung(QStringLiteral("Fachliteratur"));
                      sk.SArt_Nr(saAufwand);
                      sk.SMwst_Art_Nr(maKeine);
                      sk.fWaehrung_1_ID = mandantInland->WaehrungPrimaerID();
                      sk.GetPB()->Insert();
                      TBaseKonto k;
                      k.GetPB()->SetStatusFilter({4});
                      k.SetKeyKtonr(QStringLiteral("7600X"));
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0);
                      TBaseEAGliederung gruppe;
                      gruppe.SetKeyID(basis->eltern);
                      gruppe.GetPB()->Curr();
                      TBaseEAGliederung n;
                      n.Init();
                      n.SGUID(NeueEAGldGUID());
                      n.fArt_ID = gruppe.fArt_ID;
                      n.fRoot_ID = basis->root;
                      n.fVorgaenger_ID = basis->eltern;
                      n.fKonto_ID = k.fID;
                      n.fIstDaten = true;
                      n.fPosIndex = 9000;
                      n.SLinearSort(gruppe.LLinearSort().trimmed() + EAGldSortCode(9000));
                      n.SRoot_Base_GUID(gruppe.LRoot_Base_GUID());
                      n.GetPB()->Insert();
                  });
                  ASSERT_EQ(plaetze("7600X").size(), 1u);
              }),
              0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(konsolidieren(main, [&](TfmKonsolidierungB* b) {
                      definitionAnlegen(b, QStringLiteral("13"), QStringLiteral("n"));
                      b->nbStart->click();
                  }));
                  const std::vector<TPlatz> neu = plaetze("7600N");
                  ASSERT_EQ(neu.size(), vorbild.size()) << "one node in every structure 7600 stands in";
                  EXPECT_EQ(std::count_if(neu.begin(), neu.end(), [](const TPlatz& p) { return p.basis; }), 1);
                  for (const TPlatz& p : neu) {
                      if (p.basis) {
                          EXPECT_EQ(p.elternGUID, basis->elternGUID) << "the member's group";
                          continue;
                      }
                      const bool dahinter = std::any_of(vorbild.begin(), vorbild.end(), [&](const TPlatz& v) {
                          return v.root == p.root && v.eltern == p.eltern && v.pos + 1 == p.pos;
                      });
                      EXPECT_TRUE(dahinter) << "behind 7600 in the structure " << p.root;
                  }
                  // Without a model in the consolidation client: only the member's group.
                  const std::vector<TPlatz> ohne = plaetze("7600XN");
                  ASSERT_EQ(ohne.size(), 1u);
                  EXPECT_TRUE(ohne.front().basis);
                  EXPECT_EQ(ohne.front().elternGUID, basis->elternGUID) << "the member's group";
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

namespace {

// The open client's own tax office of a country, its tax office's number, its tax number.
struct TAmt {
    bool da = false;
    QString finanzamt, steuernummer, pin;
    int32_t nationID = 0, sachkontoID = 0;
};
TAmt hausfinanzamt(const QString& land)
{
    TAmt a;
    TBaseHausfinanzamt h;
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyNationCode(land);
    h.GetPB()->Curr();
    if (h.GetPB()->status() != 0)
        return a;
    a.da = true;
    a.steuernummer = h.LSteuernummer().trimmed();
    a.pin = h.LFON_PIN().trimmed();
    a.nationID = h.fNation_ID;
    a.sachkontoID = h.fSachkonto_ID;
    if (h.fFinanzamt_ID != 0) {
        TBaseFinanzamt fa;
        fa.GetPB()->SetStatusFilter({4});
        fa.SetKeyID(h.fFinanzamt_ID);
        fa.GetPB()->Curr();
        if (fa.GetPB()->status() == 0)
            a.finanzamt = fa.LNation_Code().trimmed() + u'/' + fa.LFA_Nummer().trimmed();
    }
    return a;
}
// The name of the tax office of country and number in the open client; empty when none.
QString finanzamtName(const QString& land, const QString& nummer)
{
    TBaseFinanzamt fa;
    fa.GetPB()->SetStatusFilter({4});
    fa.SetKeyFinanzamt_Code(land, nummer);
    fa.GetPB()->Curr();
    return fa.GetPB()->status() == 0 ? fa.LBezeichnung().trimmed() : QString();
}
int32_t landID(const QString& land)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4});
    n.SetKeyAlle_Nationen(land);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? int32_t(n.fID) : 0;
}
// A tax office of the open client; its ID.
int32_t finanzamtNeu(const QString& land, const QString& nummer, const QString& name)
{
    TBaseFinanzamt fa;
    fa.Init();
    fa.SNation_Code(land);
    fa.fNation_ID = landID(land);
    fa.SFA_Nummer(nummer);
    fa.SBezeichnung(name);
    fa.GetPB()->Insert();
    return fa.fID;
}
// The open client's own tax office of a country names the tax office with its tax number.
void hausfinanzamtSetzen(const QString& land, int32_t finanzamtID, const QString& steuernummer)
{
    TBaseHausfinanzamt h;
    h.SetKeyNationCode(land);
    h.GetPB()->Curr();
    ASSERT_EQ(h.GetPB()->status(), 0) << land.toStdString();
    h.fFinanzamt_ID = finanzamtID;
    h.SSteuernummer(steuernummer);
    h.GetPB()->Update();
}

} // namespace

// The members' own tax offices, their tax offices and their VAT-return details reach the
// consolidation client: an office it lacks comes in linked to its country and tax office, without
// the member's accounts and filing credentials; its own office without a tax number takes the
// tax office and tax number of the last member that names one, and keeps them once it has them;
// tax offices and VAT-return details it lacks are added.
TEST_F(Konsolidierung, TheMembersTaxOfficesAndVatReturnDetailsAreAddedAndAnOfficeWithATaxNumberKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    QString land;
    int32_t deutschland = 0;
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  {
                      // a record of the open client's database, gone before the members are copied
                      TBaseHausfinanzamt h;
                      h.GetPB()->SetStatusFilter({9});
                      h.GetPB()->First();
                      ASSERT_EQ(h.GetPB()->status(), 0) << "the new client has its own tax office";
                      land = h.LNation_Code().trimmed();
                  }
                  ASSERT_NE(land, QStringLiteral("D"));
                  deutschland = landID(QStringLiteral("D"));
                  ASSERT_NE(deutschland, 0);
                  ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(13, QStringLiteral("NORD")));
                  ASSERT_NO_FATAL_FAILURE(mitgliedAnlegen(14, QStringLiteral("SUED")));
                  // the consolidation client's office names no tax office and no tax number
                  ASSERT_NO_FATAL_FAILURE(gebucht([&] { hausfinanzamtSetzen(land, 0, QString()); }));
              }),
              0);
    int32_t uvaArt = 0;
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NO_FATAL_FAILURE(gebucht([&] {
                      hausfinanzamtSetzen(land, finanzamtNeu(land, QStringLiteral("98"), QStringLiteral("Finanzamt Nord")),
                                          QStringLiteral("13 111/2222"));
                      TBaseUVADetail vorbild;
                      vorbild.GetPB()->SetStatusFilter({9});
                      vorbild.GetPB()->First();
                      ASSERT_EQ(vorbild.GetPB()->status(), 0) << "the client has VAT-return details";
                      uvaArt = vorbild.fMwst_Art_ID;
                      TBaseUVADetail u;
                      u.Init();
                      static_cast<TBaseUVADetailRow&>(u) = vorbild;
                      u.fID = 0;
                      u.fCode = 990;
                      u.SNation_Code(land);
                      u.fNation_ID = landID(land);
                      u.SBezeichnung(QStringLiteral("Kennzahl Nord"));
                      u.GetPB()->Insert();
                  }));
              }),
              0);
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("14"));
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NO_FATAL_FAILURE(gebucht([&] {
                      hausfinanzamtSetzen(land, finanzamtNeu(land, QStringLiteral("97"), QStringLiteral("Finanzamt Süd")),
                                          QStringLiteral("14 333/4444"));
                      TBaseSachkonto kasse;
                      kasse.SetKeyKontonummer(QStringLiteral("2700"));
                      kasse.GetPB()->Curr();
                      ASSERT_EQ(kasse.GetPB()->status(), 0);
                      TBaseHausfinanzamt d;
                      d.Init();
                      d.SNation_Code(QStringLiteral("D"));
                      d.fNation_ID = deutschland;
                      d.fFinanzamt_ID = finanzamtNeu(QStringLiteral("D"), QStringLiteral("2301"), QStringLiteral("Finanzamt Passau"));
                      d.SSteuernummer(QStringLiteral("153/123/45678"));
                      d.SFON_PIN(QStringLiteral("4711"));
                      d.fSachkonto_ID = kasse.fID;
                      d.GetPB()->Insert();
                  }));
                  EXPECT_EQ(hausfinanzamt(QStringLiteral("D")).pin, QStringLiteral("4711"));
              }),
              0);

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_FALSE(hausfinanzamt(QStringLiteral("D")).da);
                  ASSERT_NO_FATAL_FAILURE(konsolidieren(main, [&](TfmKonsolidierungB* b) {
                      definitionAnlegen(b, QStringLiteral("13"), QString());
                      definitionAnlegen(b, QStringLiteral("14"), QString());
                      b->nbStart->click();
                  }));
                  EXPECT_EQ(finanzamtName(land, QStringLiteral("98")), QStringLiteral("Finanzamt Nord"));
                  EXPECT_EQ(finanzamtName(land, QStringLiteral("97")), QStringLiteral("Finanzamt Süd"));
                  EXPECT_EQ(finanzamtName(QStringLiteral("D"), QStringLiteral("2301")), QStringLiteral("Finanzamt Passau"));
                  const TAmt eigenes = hausfinanzamt(land);
                  EXPECT_EQ(eigenes.finanzamt, land + QStringLiteral("/97")) << "the last member's tax office";
                  EXPECT_EQ(eigenes.steuernummer, QStringLiteral("14 333/4444"));
                  const TAmt d = hausfinanzamt(QStringLiteral("D"));
                  ASSERT_TRUE(d.da) << "the member's office the consolidation client lacked";
                  EXPECT_EQ(d.finanzamt, QStringLiteral("D/2301"));
                  EXPECT_EQ(d.steuernummer, QStringLiteral("153/123/45678"));
                  EXPECT_EQ(d.nationID, deutschland);
                  EXPECT_EQ(d.sachkontoID, 0) << "the member's account is none of the consolidation client's";
                  EXPECT_TRUE(d.pin.isEmpty()) << "the member's filing credentials stay with the member";
                  {
                      // read before the next run reopens the client's database
                      TBaseUVADetail u;
                      u.GetPB()->SetStatusFilter({4});
                      u.SetKeyCode(land, TMwstart(qklayout::LEnum(uvaArt, EIDTMwstart)), 990);
                      u.GetPB()->Curr();
                      ASSERT_EQ(u.GetPB()->status(), 0) << "the member's VAT-return detail";
                      EXPECT_EQ(u.LBezeichnung().trimmed(), QStringLiteral("Kennzahl Nord"));
                      EXPECT_EQ(u.fNation_ID, landID(land));
                  }

                  // its own tax number set, a second run leaves the office alone
                  ASSERT_NO_FATAL_FAILURE(gebucht([&] {
                      TBaseFinanzamt fa;
                      fa.SetKeyFinanzamt_Code(land, QStringLiteral("98"));
                      fa.GetPB()->Curr();
                      hausfinanzamtSetzen(land, fa.fID, QStringLiteral("12 999/0000"));
                  }));
                  ASSERT_NO_FATAL_FAILURE(konsolidieren(main, [&](TfmKonsolidierungB* b) { b->nbStart->click(); }));
                  EXPECT_EQ(hausfinanzamt(land).steuernummer, QStringLiteral("12 999/0000"));
                  EXPECT_EQ(hausfinanzamt(land).finanzamt, land + QStringLiteral("/98"));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The group's customers and vendors from "Stammdaten / Kunden / Konzernkunden Umsatz..." and
// "... Lieferanten / Konzernlieferanten Umsatz...": an entry typed in one list shows only there,
// and an entry without an account is refused.
TEST_F(Konsolidierung, GroupCustomersAndVendorsAreKeptApartAndAnEntryNeedsItsAccount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // a customer and a vendor of the client, as their lists leave their accounts
                  gebucht([] {
                      for (const auto& [nr, art] : {std::pair {"200001", kaKundenkonto}, std::pair {"300001", kaLieferantenkonto}}) {
                          TBaseKonto k;
                          k.Init();
                          k.SKtonr(QString::fromLatin1(nr));
                          k.SKontoart_Nr(art);
                          k.GetPB()->Insert();
                      }
                  });
                  TFormCustomBrowse* kunden = nullptr;
                  auto* d = neuInListe<TfmKonzernkontoUmsatzD>(main, "miStammdatenKundenKonzernkundenUmsatz", kunden);
                  ASSERT_NE(d, nullptr);
                  EXPECT_EQ(kunden->windowTitle(), QStringLiteral("Konzernkunden-Umsatz"));
                  EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Konzernkunden-Umsatz"))) << d->windowTitle().toStdString();
                  // without an account the entry is refused
                  ui.services.ExpectMessage(QStringLiteral("Konto darf nicht Leer sein!"), mrOk);
                  setzeFokus(d->edKonto);
                  taste(Qt::Key_F12);
                  EXPECT_EQ(ui.services.Pending(), 0);
                  setzeFokus(d->edKonto);
                  tippe(QStringLiteral("200001"));
                  taste(Qt::Key_F12);
                  zurueckInDerHauptschleife();
                  if (d && d->isVisible())
                      d->nbCancel->click();
                  zurueckInDerHauptschleife();
                  TBaseKonzernkontoUmsatz e;
                  e.GetPB()->SetStatusFilter({4, 9});
                  e.SetKeyNach_Kontoart(kaKundenkonto, QStringLiteral("200001"));
                  e.GetPB()->Curr();
                  ASSERT_EQ(e.GetPB()->status(), 0) << "the customer entry is stored";
                  EXPECT_NE(e.fKonto_ID, 0);
                  EXPECT_NE(zeileMit(kunden->lvData, QStringLiteral("200001")), nullptr);

                  TFormCustomBrowse* lieferanten = nullptr;
                  auto* dl = neuInListe<TfmKonzernkontoUmsatzD>(main, "miStammdatenLieferantenKonzernlieferantenUmsatz", lieferanten);
                  ASSERT_NE(dl, nullptr);
                  EXPECT_TRUE(dl->windowTitle().startsWith(QStringLiteral("Konzernlieferanten-Umsatz"))) << dl->windowTitle().toStdString();
                  EXPECT_EQ(dl->Kontoselector()->Modus(), kmLieferantenkonto);
                  setzeFokus(dl->edKonto);
                  tippe(QStringLiteral("300001"));
                  taste(Qt::Key_F12);
                  zurueckInDerHauptschleife();
                  if (dl && dl->isVisible())
                      dl->nbCancel->click();
                  zurueckInDerHauptschleife();
                  EXPECT_NE(zeileMit(lieferanten->lvData, QStringLiteral("300001")), nullptr);
                  EXPECT_EQ(zeileMit(lieferanten->lvData, QStringLiteral("200001")), nullptr) << "the customer is not a vendor";
                  kunden->lvData->setFocus();
                  EXPECT_EQ(zeileMit(kunden->lvData, QStringLiteral("300001")), nullptr) << "the vendor is not a customer";
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Steuern und Meldungen / Steuermeldungen / FinanzOnline XML Übersicht...": the tax office's
// files of every client for the month typed, each newer than its client's last consolidation
// checked, the kinds apart, and the path of a file to the clipboard.
TEST_F(Konsolidierung, TheXMLOverviewListsEachClientsFilesOfTheMonthAndMarksThoseNewerThanTheirConsolidation)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // clients 13 and 14 of the installation, besides 12
                  gebucht([] {
                      for (const int code : {13, 14}) {
                          DFibuKl::TMandant m;
                          m.fCode = code;
                          m.SMatchcode(QStringLiteral("M%1").arg(code));
                          m.SOrdner(QStringLiteral("./M%1").arg(code));
                          m.fAktiv = true;
                          m.GetPB()->Insert();
                      }
                  });
                  const QString root = ProgExportOrdner + QStringLiteral("FBFON/");
                  const auto datei = [&root](const QString& name, const QDateTime& zeit) {
                      ASSERT_TRUE(QDir().mkpath(QFileInfo(root + name).path()));
                      QFile f(root + name);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("<?xml version=\"1.0\"?><ERKLAERUNGS_UEBERMITTLUNG/>");
                      f.close();
                      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                      ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
                  };
                  const QDateTime vorher(QDate(2026, 2, 1), QTime(10, 0)), nachher(QDate(2026, 2, 10), QTime(10, 0));
                  datei(QStringLiteral("12/UV202601.xml"), nachher);
                  datei(QStringLiteral("12/SB202601.xml"), vorher);
                  datei(QStringLiteral("13/SB202601.xml"), vorher);
                  datei(QStringLiteral("13/ZM202601.xml"), vorher);
                  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("14")));
                  // both were consolidated on 5 February
                  for (const char* kon : {"12/U30-202601.kon", "13/U30-202601.kon"}) {
                      QFile f(root + QString::fromLatin1(kon));
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("[XMLKonsolidierung]\r\nDatum=05.02.2026 12:00:00\r\nDatei=K_05_02_2026__12_00.xml\r\nDir=x\r\n");
                  }
                  QAction* a = main.Aktion(QStringLiteral("miSteuernundMeldungenSteuermeldungenFOnXMLUebClickmiSteuernundM"));
                  ASSERT_NE(a, nullptr);
                  a->trigger();
                  QApplication::processEvents();
                  TfmXMLBrowserD* d = main.findChild<TfmXMLBrowserD*>();
                  ASSERT_NE(d, nullptr);
                  EXPECT_EQ(d->windowTitle(), QStringLiteral("FinanzOnline XML Übersicht"));
                  // typed digit by digit, the month loads once it is complete
                  d->edDatum->clear();
                  const QDate heute = d->Mgr().Monat;
                  setzeFokus(d->edDatum);
                  for (const QChar c : QStringLiteral("01.2026")) {
                      EXPECT_EQ(d->Mgr().Monat, heute) << "loaded before the month was complete";
                      QTest::keyClicks(d->edDatum, QString(c));
                  }
                  EXPECT_EQ(d->Mgr().Monat, QDate(2026, 1, 1));
                  EXPECT_EQ(d->lbErgebnis->text(), QStringLiteral("Folgende Dateien vorhanden:"));
                  ASSERT_EQ(d->lvDaten->topLevelItemCount(), 2) << "client 14 has no file";
                  QTreeWidgetItem* z12 = d->lvDaten->topLevelItem(0);
                  QTreeWidgetItem* z13 = d->lvDaten->topLevelItem(1);
                  EXPECT_EQ(z12->text(0), QStringLiteral("12"));
                  EXPECT_EQ(z12->text(3), QStringLiteral("10.02.26 10:00:00")) << "UVA";
                  EXPECT_EQ(z12->text(4), QStringLiteral("01.02.26 10:00:00")) << "SB";
                  EXPECT_EQ(z12->text(8), QStringLiteral("2026/01"));
                  EXPECT_EQ(z12->checkState(0), Qt::Checked) << "its return is newer than the consolidation";
                  EXPECT_EQ(z13->text(3), QStringLiteral("nicht vorhanden"));
                  EXPECT_EQ(z13->checkState(0), Qt::Unchecked) << "its statement was consolidated after it was written";
                  EXPECT_TRUE(d->lvDaten->isColumnHidden(6)) << "no ZM column for the monthly returns";
                  // the summary statements
                  d->rbZM->click();
                  QApplication::processEvents();
                  ASSERT_EQ(d->lvDaten->topLevelItemCount(), 1);
                  EXPECT_EQ(d->lvDaten->topLevelItem(0)->text(0), QStringLiteral("13"));
                  EXPECT_FALSE(d->lvDaten->isColumnHidden(6));
                  const QRect zelle = d->lvDaten->visualItemRect(d->lvDaten->topLevelItem(0));
                  const QPoint zm(d->lvDaten->header()->sectionViewportPosition(6) + 5, zelle.center().y());
                  const QString pfad = d->PfadBei(zm);
                  EXPECT_EQ(pfad, root + QStringLiteral("13/ZM202601.xml"));
                  EXPECT_EQ(d->PfadBei(QPoint(2, zelle.center().y())), QString()) << "no menu on the client's column";
                  d->PfadKopieren(pfad);
                  EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(pfad));
                  // a month without files
                  setzeFokus(d->edDatum);
                  d->edDatum->setText(QStringLiteral("03.2026"));
                  EXPECT_EQ(d->lbErgebnis->text(), QStringLiteral("Keine Ausgangsdaten gefunden!"));
                  EXPECT_EQ(d->lvDaten->topLevelItemCount(), 0);
                  // a second command brings the same window back
                  a->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(main.findChildren<TfmXMLBrowserD*>().size(), 1);
                  d->close();
                  zurueckInDerHauptschleife();
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Extras / TVB-Daten einlesen ...": the archives the members sent lie in the folder of the ini
// path "AutoRuecksicherung". One for an unknown client is checked and restored into a new client
// of its code, named after its company, and then filed in "backup"; one for the association's own
// client 12, which no association restore made, stays unchecked and where it is, as does one
// without a client number in its name.
TEST_F(Konsolidierung, ReceivedArchivesAreRestoredIntoNewClientsAndNeverOverAnUnrelatedOne)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  const QString eingang = tmp.file(QStringLiteral("eingang/"));
                  ASSERT_TRUE(QDir().mkpath(eingang));
                  {
                      // what a member sends: the backup of its books, named by its number
                      TDBSichernMgr m;
                      m.SicherungsArt = dbsaSchnell;
                      m.SetZielPfad(eingang);
                      m.SichernOhneGUIEx(12, QStringLiteral("ERSTE"));
                  }
                  ASSERT_NE(dbMandant, nullptr);
                  ASSERT_TRUE(QFile::copy(eingang + QStringLiteral("FIBU0012.zip"), eingang + QStringLiteral("FIBU0020.zip")));
                  ASSERT_TRUE(QFile::copy(eingang + QStringLiteral("FIBU0012.zip"), eingang + QStringLiteral("FIBUxy.zip")));
                  CreateProgIni(QString())->WriteString(QStringLiteral("Pfade"), QStringLiteral("AutoRuecksicherung"), eingang);
                  ui.services.ExpectModal(QStringLiteral("fmTVBAutoRuecksicherung"), [](TFormBase* f) {
                      auto* d = static_cast<TfmTVBAutoRuecksicherung*>(f);
                      ASSERT_EQ(d->lvDaten->topLevelItemCount(), 3);
                      std::map<QString, std::tuple<Qt::CheckState, QString>> zeilen;
                      for (int i = 0; i < 3; ++i) {
                          QTreeWidgetItem* z = d->lvDaten->topLevelItem(i);
                          zeilen[z->text(0)] = {z->checkState(0), z->text(2)};
                      }
                      EXPECT_EQ(zeilen[QStringLiteral("12")], std::make_tuple(Qt::Unchecked, QStringLiteral("JA")))
                          << "a client no association restore made is not overwritten unasked";
                      EXPECT_EQ(zeilen[QStringLiteral("20")], std::make_tuple(Qt::Checked, QStringLiteral("NEIN")));
                      EXPECT_EQ(zeilen[QStringLiteral("0")], std::make_tuple(Qt::Unchecked, QStringLiteral("NEIN")));
                      d->nbOK->click();
                  });
                  ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [](TFormBase* f) {
                      ASSERT_TRUE(QTest::qWaitFor([f] { return !f->isVisible() || f->ModalResult() != 0; }, 30000));
                  });
                  QAction* a = main.Aktion(QStringLiteral("miExtrasTVBDateneinlesen"));
                  ASSERT_NE(a, nullptr);
                  a->trigger();
                  zurueckInDerHauptschleife();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  ASSERT_NE(dbMandant, nullptr);
                  EXPECT_EQ(FibuInfo->Mandant()->fCode, 12) << "the association's client is open again";
                  DFibuKl::TMandant m;
                  m.GetPB()->SetStatusFilter({4});
                  m.SetKeyCode(20);
                  m.GetPB()->Curr();
                  ASSERT_EQ(m.GetPB()->status(), 0) << "the member's client was made";
                  TBaseFirma firma;
                  firma.GetPB()->SetStatusFilter({9});
                  firma.GetPB()->First();
                  EXPECT_EQ(m.LBezeichnung().trimmed(), firma.LName_1().trimmed()) << "named after the restored company";
                  const QString ordner20 = QDir::cleanPath(QDir(systemInfo->MandantBasisOrdner()).absoluteFilePath(m.LOrdner().trimmed())) + u'/';
                  EXPECT_TRUE(QFileInfo::exists(ordner20 + QStringLiteral("RCB.DDD"))) << ordner20.toStdString();
                  EXPECT_TRUE(QFileInfo::exists(eingang + QStringLiteral("backup/FIBU0020.zip"))) << "the restored archive is filed";
                  EXPECT_FALSE(QFileInfo::exists(eingang + QStringLiteral("FIBU0020.zip")));
                  EXPECT_TRUE(QFileInfo::exists(eingang + QStringLiteral("FIBU0012.zip"))) << "the unchecked one stays";
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The association data on their whole way: client 12's books go out with "Extras / TVB-Daten
// übermitteln ..." as the consolidated archive of association number 20 into the folder its
// settings name, and come back at the association with "TVB-Daten einlesen ..." as client 20,
// whose balances are those of client 12.
TEST_F(Konsolidierung, TheAssociationArchiveGoesOutAndComesBackAsTheMembersClient)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    TTabelle monate, jahre;
    ASSERT_NO_FATAL_FAILURE(mitgliedBuchen(QStringLiteral("12"), belege13, monate, jahre));
    ASSERT_FALSE(monate.empty());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // a balance-sheet key and a key-figure key of the member, each with account 7600
                  gebucht([] {
                      TBaseSachkonto sk;
                      sk.GetPB()->SetStatusFilter({4});
                      sk.SetKeyKontonummer(QStringLiteral("7600"));
                      sk.GetPB()->Curr();
                      ASSERT_EQ(sk.GetPB()->status(), 0);
                      for (const TGliederkopfart art : {gkBilanz, gkKennzahlen}) {
                          TBaseGliederschluessel g;
                          g.Init();
                          g.SArt_Nr(art);
                          g.SKurzbezeichnung(art == gkBilanz ? QStringLiteral("AUFWAND") : QStringLiteral("KENNZAHL"));
                          g.fIstRoot = true;
                          g.GetPB()->Insert();
                          if (art == gkBilanz)
                              zuordnen<TBaseSachkontoGliederung>(g.fID, sk);
                          else
                              zuordnen<TBaseSachkontoKennzahlen>(g.fID, sk);
                      }
                  });
                  const std::set<QString> strukturen = gliederung();
                  ASSERT_EQ(strukturen.size(), 4u) << "the member's structure keys and assignments";
                  const QString verband = tmp.file(QStringLiteral("verband/"));
                  ASSERT_TRUE(QDir().mkpath(verband));
                  // the member's settings: its association number and the folder to send to
                  gebucht([&] {
                      MandantDivEinstellung->SetKey();
                      MandantDivEinstellung->GetPB()->Curr();
                      MandantDivEinstellung->STVB(true);
                      MandantDivEinstellung->STVB_Verbandsnummer(QStringLiteral("20"));
                      MandantDivEinstellung->STVB_Konsolidierung_Als_Email(false);
                      MandantDivEinstellung->STVB_Konsolidierung_Adresse(verband);
                      MandantDivEinstellung->GetPB()->Update();
                  });
                  ui.services.ExpectMessage(QStringLiteral("Damit wird einer Datensicherung mit komprimierten Werten erstellt"), mrOk);
                  sicherungErwarten();
                  QAction* senden = main.Aktion(QStringLiteral("miExtrasTVBDatenuebermitteln"));
                  ASSERT_NE(senden, nullptr);
                  senden->trigger();
                  zurueckInDerHauptschleife();
                  ASSERT_EQ(ui.services.Pending(), 0);
                  ASSERT_NE(dbMandant, nullptr);
                  EXPECT_EQ(FibuInfo->Mandant()->fCode, 12) << "the member's own client is open again";
                  EXPECT_EQ(monatssalden(), monate) << "its own books are untouched";
                  ASSERT_TRUE(QFileInfo::exists(verband + QStringLiteral("FIBU0020.zip"))) << "the archive went out";
                  EXPECT_FALSE(QDir(DBSichernBasisordner() + QStringLiteral("Sichern/Kons/Arbeit/K12")).exists())
                      << "the working client is gone";

                  // at the association
                  CreateProgIni(QString())->WriteString(QStringLiteral("Pfade"), QStringLiteral("AutoRuecksicherung"), verband);
                  ui.services.ExpectModal(QStringLiteral("fmTVBAutoRuecksicherung"), [](TFormBase* f) {
                      auto* d = static_cast<TfmTVBAutoRuecksicherung*>(f);
                      ASSERT_EQ(d->lvDaten->topLevelItemCount(), 1);
                      EXPECT_EQ(d->lvDaten->topLevelItem(0)->checkState(0), Qt::Checked);
                      d->nbOK->click();
                  });
                  ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [](TFormBase* f) {
                      ASSERT_TRUE(QTest::qWaitFor([f] { return !f->isVisible() || f->ModalResult() != 0; }, 30000));
                  });
                  QAction* einlesen = main.Aktion(QStringLiteral("miExtrasTVBDateneinlesen"));
                  ASSERT_NE(einlesen, nullptr);
                  einlesen->trigger();
                  zurueckInDerHauptschleife();
                  ASSERT_EQ(ui.services.Pending(), 0);
                  DFibuKl::TMandant m;
                  m.GetPB()->SetStatusFilter({4});
                  m.SetKeyCode(20);
                  m.GetPB()->Curr();
                  ASSERT_EQ(m.GetPB()->status(), 0) << "the member's client at the association";
                  EXPECT_TRUE(m.LBezeichnung().startsWith(QStringLiteral("HD "))) << m.LBezeichnung().toStdString();
                  EXPECT_FALSE(m.LMatchcode().startsWith(QStringLiteral("HD ")));
                  // its balances, read in its own database
                  const QString ordner20 = QDir::cleanPath(QDir(systemInfo->MandantBasisOrdner()).absoluteFilePath(m.LOrdner().trimmed())) + u'/';
                  DMandant::CloseDB();
                  DMandant::OpenDBNurLesen(ordner20);
                  const TTabelle angekommen = monatssalden();
                  const std::set<QString> strukturenDort = gliederung();
                  bool buchungen = false;
                  {
                      // released before its database closes
                      TBaseJournalHeader h;
                      h.GetPB()->SetStatusFilter({9});
                      h.GetPB()->First();
                      buchungen = h.GetPB()->status() == 0;
                  }
                  DMandant::CloseDB();
                  main.ReOpenMandant(false);
                  EXPECT_EQ(angekommen, monate) << "at the association:\n" << text(angekommen) << "\nat the member:\n" << text(monate);
                  EXPECT_FALSE(buchungen) << "the association gets the balances, not the postings";
                  // the member's structure keys with their identifiers and its assignments came along
                  std::vector<QString> fehlen;
                  std::set_difference(strukturen.begin(), strukturen.end(), strukturenDort.begin(), strukturenDort.end(),
                                      std::back_inserter(fehlen));
                  EXPECT_TRUE(fehlen.empty()) << fehlen.size() << " of " << strukturen.size() << " missing, first: "
                                              << (fehlen.empty() ? std::string() : fehlen.front().toStdString());
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
