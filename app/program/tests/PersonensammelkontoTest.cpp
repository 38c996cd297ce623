// "Intern > Hilfsprogramme > &Personensammelkonto neu zuordnen ..." on a client whose month was
// typed: after the customers' area was given another collective account, the companions of the
// customer's movements go over to it, and the balances of the old and the new collective
// account are what the movements say (summed here from the customer's own movements); with
// "nur beträge" only a companion whose amount differs from its customer movement is mended.

#include "app/program/tests/ErsterMonat.h"

#include "app/yearendtools/FPerssammZuordnen.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

using namespace erstermonat;

namespace perssamtest {

TKonto* kontoZuNr(const QString& nr)
{
    TKonto* k = KontoWoPB(nr);
    return k && k->LKtonr().trimmed() == nr ? k : nullptr;
}

int32_t kontoIDZuNr(const QString& nr)
{
    TKonto* k = kontoZuNr(nr);
    return k ? int32_t(k->fID) : 0;
}

Currency betragDer(const TBaseKontoBewegung& b)
{
    Currency betrag;
    const int typ = int(b.LBetragstyp_Nr());
    if (typ == btBrutto || typ == btNetto)
        betrag += Currency(b.fNetto_KB);
    if (typ == btBrutto || typ == btMwst)
        betrag += Currency(b.fMwst_KB);
    return b.fSollbuchung ? betrag : -betrag;
}

// Debit minus credit of an account's movements of one kind (-1: every kind).
Currency bewegungssumme(int32_t kontoID, int typ = -1)
{
    Currency s;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (int32_t(b.fKonto_ID) == kontoID && (typ < 0 || int(b.LBuchungstyp_Nr()) == typ))
            s += betragDer(b);
    return s;
}

// The balance the program keeps: debit minus credit of the account's month balances.
Currency gefuehrterSaldo(int32_t kontoID)
{
    Currency s;
    TBaseSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (int32_t(m.fKonto_ID) == kontoID && m.fFremdwaehrung_ID == 0)
            s += Currency(m.fSoll_Umsatz) - Currency(m.fHaben_Umsatz);
    return s;
}

// The companions (collective-account movements) of the customer's movements.
std::vector<int32_t> begleiter(int32_t kundeID)
{
    std::vector<int32_t> ids;
    std::vector<int32_t> haupt;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (int32_t(b.fKonto_ID) == kundeID && b.LBuchungstyp_Nr() == btHaupt)
                haupt.push_back(int32_t(b.fID));
    }
    for (const int32_t id : haupt) {
        TKontoBewegung b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(id);
        b.GetPB()->Curr();
        if (auto p = b.SuchePersamKto())
            ids.push_back(int32_t(p->fID));
    }
    return ids;
}

// A balance-sheet G/L account of the collective account's class without any movement, to take
// the customers over.
TKonto* freiesSammelkonto(const QString& alt)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(kaSachkonto, QString());
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto; k.GetPB()->Next()) {
        const QString nr = k.LKtonr().trimmed();
        if (nr == alt || nr.left(1) != alt.left(1) || nr.size() != alt.size())
            continue;
        if (bewegungssumme(int32_t(k.fID)) != Currency())
            continue;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(int32_t(k.fID), TDateTime(), QString(), 0, 0);
        b.GetPB()->Get(9);
        if (b.GetPB()->status() == 0 && b.fKonto_ID == k.fID)
            continue;
        TKonto* gefunden = kontoZuNr(nr);
        if (gefunden && gefunden->LEBHaendisch_Erlaubt())
            return gefunden;
    }
    return nullptr;
}

class Personensammelkonto : public ErsterMonat {
protected:
    // The customers' area given another collective account, as its area dialog saves it.
    void bereichUmstellen(int32_t neuesSachkonto)
    {
        TKonto* k = kontoZuNr(kunde);
        ASSERT_NE(k, nullptr);
        const int32_t adresse = k->fKunde_Adresse_ID;
        TBaseKunde kd;
        kd.GetPB()->SetStatusFilter({4});
        kd.SetKeyAdresseID(adresse);
        kd.GetPB()->Curr();
        ASSERT_EQ(kd.GetPB()->status(), 0);
        TBereich b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(kd.fBereich_ID);
        b.GetPB()->Curr();
        ASSERT_EQ(b.GetPB()->status(), 0);
        RunInTransaction([&] {
            b.fSammelkonto_ID = neuesSachkonto;
            b.SBereichaenderungErlaubtNichtPruefen(true);
            b.GetPB()->Update();
        });
    }

    // The dialog from its menu entry, "nur beträge" as asked, confirmed at once; the backup
    // question answered "Nein".
    void zuordnen(TfmMainFibu& main, bool nurBetraege)
    {
        ui.services.ExpectModal(QStringLiteral("fmPerssammZuordnen"), [&](TFormBase* f) {
            auto* d = dynamic_cast<TfmPerssammZuordnen*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Personensammelkonto neu zuordnen"));
            // both years start with the newest fiscal year
            ASSERT_NE(AktBuchungsJahr, nullptr);
            EXPECT_EQ(d->edBjVon->text(), AktBuchungsJahr->LBuchungsjahrVonBis());
            EXPECT_EQ(d->edBjBis->text(), AktBuchungsJahr->LBuchungsjahrVonBis());
            EXPECT_EQ(d->cbNurBetraege->isVisibleTo(d), InternerAdmin);
            if (nurBetraege)
                d->cbNurBetraege->setChecked(true);
            ui.services.ExpectMessage(QStringLiteral("„Personensammelkonto neu zuordnen“ ändert oder löscht gebuchte Daten."), mrNo);
            // the run's protocol is offered afterwards
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) { p->SetModalResult(mrCancel); });
            QTest::mouseClick(d->nbOk, Qt::LeftButton);
        });
        angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"), QStringLiteral("&Personensammelkonto neu zuordnen ...")});
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    }
};

TEST_P(Personensammelkonto, TheCompanionsGoOverToTheAreasNewCollectiveAccountAndBothBalancesFollow)
{
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  // (the account cache's answer holds only until the next look-up)
                  const int32_t kundeID = kontoIDZuNr(kunde);
                  const int32_t altID = kontoIDZuNr(QString::fromLatin1(m().forderungen));
                  ASSERT_NE(kundeID, 0);
                  ASSERT_NE(altID, 0);
                  TKonto* neu = freiesSammelkonto(QString::fromLatin1(m().forderungen));
                  ASSERT_NE(neu, nullptr) << "no free G/L account to take the customers over";
                  const int32_t neuID = neu->fID, neuSach = neu->fSachkonto_ID;
                  const Currency kundeSumme = bewegungssumme(kundeID, btHaupt);
                  ASSERT_NE(kundeSumme, Currency());
                  ASSERT_EQ(bewegungssumme(altID), kundeSumme) << "the customer's companions on the old collective account";
                  const auto ids = begleiter(kundeID);
                  ASSERT_FALSE(ids.empty());

                  ASSERT_NO_FATAL_FAILURE(bereichUmstellen(neuSach));
                  zuordnen(main, false);

                  for (const int32_t id : ids) {
                      TBaseKontoBewegung b;
                      b.GetPB()->SetStatusFilter({4});
                      b.SetKeyID(id);
                      b.GetPB()->Curr();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                      EXPECT_EQ(int32_t(b.fKonto_ID), neuID) << "companion " << id;
                  }
                  EXPECT_EQ(gefuehrterSaldo(neuID), kundeSumme);
                  EXPECT_EQ(gefuehrterSaldo(altID), Currency());
                  EXPECT_EQ(gefuehrterSaldo(kundeID), kundeSumme);
                  // the customer's year balance now books its opening balance on the new account
                  TBaseSaldoJahr s;
                  s.GetPB()->SetStatusFilter({4});
                  s.SetKeyNach_Jahr(AktBuchungsJahr->fID, kundeID, 0);
                  s.GetPB()->Curr();
                  ASSERT_EQ(s.GetPB()->status(), 0);
                  EXPECT_EQ(int32_t(s.fPers_EBKonto_ID), neuSach);
              }),
              0);
}

TEST_P(Personensammelkonto, OnlyAmountsMendsAPlantedAmountDifferenceAndLeavesTheAccountsAlone)
{
    const auto intern = qScopeGuard([] { InternerAdmin = false; });
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  InternerAdmin = true;
                  // (the account cache's answer holds only until the next look-up)
                  const int32_t kundeID = kontoIDZuNr(kunde);
                  const int32_t altID = kontoIDZuNr(QString::fromLatin1(m().forderungen));
                  ASSERT_NE(kundeID, 0);
                  ASSERT_NE(altID, 0);
                  const Currency kundeSumme = bewegungssumme(kundeID, btHaupt);
                  const auto ids = begleiter(kundeID);
                  ASSERT_FALSE(ids.empty());
                  // a companion a cent and a euro off, its balance following it
                  RunInTransaction([&] {
                      TKontoBewegung b;
                      b.GetPB()->SetStatusFilter({4});
                      b.SetKeyID(ids.front());
                      b.GetPB()->Curr();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                      b.fNetto_KB = Currency(b.fNetto_KB) + Currency::FromString(QStringLiteral("1.01"));
                      b.GetPB()->Update();
                  });
                  ASSERT_NE(gefuehrterSaldo(altID), kundeSumme);
                  // the area points elsewhere: "nur beträge" must not follow it
                  TKonto* neu = freiesSammelkonto(QString::fromLatin1(m().forderungen));
                  ASSERT_NE(neu, nullptr);
                  const int32_t neuID = neu->fID, neuSach = neu->fSachkonto_ID;
                  ASSERT_NO_FATAL_FAILURE(bereichUmstellen(neuSach));

                  zuordnen(main, true);

                  EXPECT_EQ(gefuehrterSaldo(altID), kundeSumme);
                  EXPECT_EQ(bewegungssumme(altID), kundeSumme);
                  EXPECT_EQ(gefuehrterSaldo(neuID), Currency());
                  for (const int32_t id : ids) {
                      TBaseKontoBewegung b;
                      b.GetPB()->SetStatusFilter({4});
                      b.SetKeyID(id);
                      b.GetPB()->Curr();
                      EXPECT_EQ(int32_t(b.fKonto_ID), altID) << "companion " << id;
                  }
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Oesterreich, Personensammelkonto, ::testing::Values(oesterreich()));

} // namespace perssamtest
