// The one-stop shop set up as an Austrian bookkeeper does it: "Extras > Sonstiges > EU-OSS
// Hausfinanzämter anlegen..." with its proposed accounts. Every other EU country of the client
// gets a placeholder home tax office on one shared payment-liability account, an output-tax
// collective account on consecutive free numbers and its standard and reduced rate from the
// Commission's table of 2021 (kept here apart from the program's); Austria itself gets nothing.
// A second run, with input-tax accounts this time, doubles nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/authority/EUOSS.h"
#include "base/controls/MkCtrlsEdits.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <map>
#include <tuple>
#include <set>

using namespace erstermonat;

namespace euoss {

struct TLand {
    const char* iso;
    const char* normal;
    const char* reduziert; // nullptr: none
};

// VAT rates applied in the Member States, European Commission, 1 July 2021 (standard and the
// lowest reduced rate the shop's table names).
const TLand kLaender[] = {{"BE", "21", "12"}, {"BG", "20", "9"},   {"CZ", "21", "15"}, {"DK", "25", nullptr}, {"DE", "19", "7"},
                          {"EE", "20", "9"},  {"IE", "23", "13.5"}, {"GR", "24", "13"}, {"ES", "21", "10"},    {"FR", "20", "10"},
                          {"HR", "25", "13"}, {"IT", "22", "10"},  {"CY", "19", "9"},  {"LV", "21", "12"},    {"LT", "21", "9"},
                          {"LU", "17", "8"},  {"HU", "27", "18"},  {"MT", "18", "7"},  {"NL", "21", "9"},     {"PL", "23", "8"},
                          {"PT", "23", "13"}, {"RO", "19", "9"},   {"SI", "22", "9"},  {"SK", "20", "10"},    {"FI", "24", "14"},
                          {"SE", "25", "12"}, {"GB", "20", "5"},   {"XI", "20", "5"}};

Currency satz(const char* text)
{
    const QString t = QString::fromLatin1(text);
    const qsizetype punkt = t.indexOf(u'.');
    const int64_t ganz = t.left(punkt < 0 ? t.size() : punkt).toLongLong();
    const int64_t zehntel = punkt < 0 ? 0 : t.mid(punkt + 1).toLongLong();
    return Currency::FromRaw(ganz * Currency::Scale + zehntel * Currency::Scale / 10);
}

bool nation(TNation& n, const QString& iso)
{
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyISOCode(iso);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0;
}

struct TStand {
    std::map<QString, QString> steuernummer;            // nation code -> tax number of its home tax office
    std::map<QString, int32_t> hfaKonto;                // nation code -> its account
    std::map<QString, std::set<Currency>> saetze;        // nation code -> its rates
    std::map<std::pair<QString, int>, QStringList> sammel; // (nation code, kind) -> account numbers
    std::set<QString> konten;                            // every G/L account number
    int zahllastKonten = 0;
};

TStand stand()
{
    TStand s;
    TBaseHausfinanzamt h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        s.steuernummer[h.LNation_Code().trimmed()] = h.LSteuernummer().trimmed();
        s.hfaKonto[h.LNation_Code().trimmed()] = h.fSachkonto_ID;
    }
    TMwstProzent p;
    p.GetPB()->SetStatusFilter({4, 9});
    for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
        s.saetze[p.LNation_Code().trimmed()].insert(Currency(p.fProzentsatz));
    TMwstSammelkonto m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        TSachkonto k;
        if (m.fMwst_Bereich_Code == 1 && LiesID(k, m.fSachkonto_ID))
            s.sammel[{m.LNation_Code().trimmed(), int(m.LSteuer_Art_Nr())}] << k.LKtonr().trimmed();
    }
    TSachkonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        s.konten.insert(k.LKtonr().trimmed());
        s.zahllastKonten += k.LBezeichnung().trimmed() == QLatin1String("Zahllast EU-OSS");
    }
    return s;
}

// The free numbers from start upwards, as many as asked, before the run took them.
QStringList freieNummern(const std::set<QString>& belegt, int start, int anzahl)
{
    QStringList r;
    for (int nr = start; r.size() < anzahl; ++nr)
        if (!belegt.count(QString::number(nr)))
            r << QString::number(nr);
    return r;
}

class EUOSSEinrichtung : public ErsterTag {
protected:
    // One run of the dialog from the main menu; with vst the input-tax accounts from 2550 on.
    void einrichten(TfmMainFibu& main, bool vst)
    {
        ui.services.ExpectModal(QStringLiteral("fmEUOSS"), [&](TFormBase* f) {
            auto* d = static_cast<TfmEUOSS*>(f);
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("EU-OSS"));
            EXPECT_EQ(d->lbText1->text(), QStringLiteral("Es wird für jedes EU-Land ein \"Dummy-Hausfinanzamt\" angelegt."));
            EXPECT_EQ(d->edVstKtonr->text(), QStringLiteral("2550"));
            EXPECT_EQ(d->edUSTKtonr->text(), QStringLiteral("3550"));
            EXPECT_EQ(d->edZahllastKtonr->text(), QStringLiteral("3521"));
            EXPECT_TRUE(d->cbKeineVSTKonten->isChecked());
            EXPECT_FALSE(d->edVstKtonr->isEnabled()) << "no input-tax accounts, no number for them";
            if (vst) {
                setzeFokus(d->cbKeineVSTKonten);
                taste(Qt::Key_Space);
                EXPECT_TRUE(d->edVstKtonr->isEnabled());
            }
            // the standard data of this installation lack the delivery types' import 910: the run
            // says so for each country instead of leaving them out silently
            ui.services.ExpectMessage(QStringLiteral("Die EU-OSS-Stammdaten sind angelegt, aber:"), mrOk);
            setzeFokus(d->edUSTKtonr);
            taste(Qt::Key_F12);
        });
        eintragWaehlen(main, QStringLiteral("&Extras|&Sonstiges"), QStringLiteral("miEUOSSHausfinanzmteranlegen"));
    }
};

TEST_F(EUOSSEinrichtung, EveryOtherEUCountryGetsItsTaxOfficeRatesAndCollectiveAccountOnceAndTheOwnCountryNothing)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(firmenStamm, nullptr);
                  const QString eigen = firmenStamm->LNation_Code().trimmed();
                  TNation at;
                  ASSERT_TRUE(nation(at, QStringLiteral("AT")));
                  ASSERT_EQ(eigen, at.LCode().trimmed());
                  // a few more EU countries as the bookkeeper enters them in the nations
                  RunInTransaction([] {
                      for (const auto& [code, iso, bez] : {std::tuple {"B", "BE", "Belgien"}, std::tuple {"DK", "DK", "Dänemark"},
                                                           std::tuple {"IRL", "IE", "Irland"}, std::tuple {"F", "FR", "Frankreich"}}) {
                          TNation n;
                          if (nation(n, QString::fromLatin1(iso)))
                              continue;
                          n.Init();
                          n.SCode(QString::fromLatin1(code));
                          n.SISO_Code(QString::fromLatin1(iso));
                          n.SBezeichnung(QString::fromUtf8(bez));
                          n.GetPB()->Insert();
                      }
                  });
                  const TStand vorher = stand();
                  // the countries of the client, in the table's order, apart from Austria
                  std::vector<std::pair<const TLand*, QString>> laender;
                  for (const TLand& l : kLaender) {
                      TNation n;
                      if (nation(n, QString::fromLatin1(l.iso)) && n.LCode().trimmed() != eigen)
                          laender.emplace_back(&l, n.LCode().trimmed());
                  }
                  ASSERT_GE(laender.size(), 4u) << "the client knows the EU countries";
                  int ohneAmt = 0;
                  for (const auto& [l, code] : laender)
                      ohneAmt += !vorher.steuernummer.count(code);

                  einrichten(main, false);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const TStand nach = stand();
                  QStringList neueUst;
                  EXPECT_EQ(nach.zahllastKonten, ohneAmt > 0 ? 1 : 0) << "one shared payment-liability account";
                  for (size_t i = 0; i < laender.size(); ++i) {
                      const auto& [l, code] = laender[i];
                      SCOPED_TRACE(l->iso);
                      EXPECT_EQ(nach.sammel.count({code, int(svVorsteuer)}), vorher.sammel.count({code, int(svVorsteuer)}));
                      const auto ust = nach.sammel.find({code, int(suUmsatzsteuer)});
                      ASSERT_NE(ust, nach.sammel.end());
                      ASSERT_EQ(ust->second.size(), 1);
                      if (!vorher.sammel.count({code, int(suUmsatzsteuer)}))
                          neueUst << ust->second.first();
                      const std::set<Currency>& s = nach.saetze.at(code);
                      EXPECT_TRUE(s.count(satz(l->normal)));
                      if (l->reduziert)
                          EXPECT_TRUE(s.count(satz(l->reduziert)));
                      ASSERT_TRUE(nach.steuernummer.count(code));
                      if (!vorher.steuernummer.count(code) || vorher.steuernummer.at(code).isEmpty())
                          EXPECT_EQ(nach.steuernummer.at(code), QStringLiteral("EUOSS"));
                      else
                          EXPECT_EQ(nach.steuernummer.at(code), vorher.steuernummer.at(code));
                      if (!vorher.steuernummer.count(code)) {
                          TSachkonto k;
                          ASSERT_TRUE(LiesID(k, nach.hfaKonto.at(code)));
                          EXPECT_EQ(k.LBezeichnung().trimmed(), QStringLiteral("Zahllast EU-OSS"));
                          EXPECT_EQ(k.LKtonr().trimmed(), freieNummern(vorher.konten, 3521, 1).first());
                      }
                  }
                  // the new accounts took the free numbers from 3550 on, one after the other
                  EXPECT_EQ(neueUst, freieNummern(vorher.konten, 3550, int(neueUst.size())));
                  EXPECT_FALSE(neueUst.isEmpty());
                  // Denmark has no reduced rate: nothing but what it had and its standard rate
                  TNation dk;
                  if (nation(dk, QStringLiteral("DK"))) {
                      std::set<Currency> erwartet = vorher.saetze.count(dk.LCode().trimmed()) ? vorher.saetze.at(dk.LCode().trimmed()) : std::set<Currency>();
                      erwartet.insert(Currency(25));
                      EXPECT_EQ(nach.saetze.at(dk.LCode().trimmed()), erwartet);
                  }
                  // the own country's office and accounts are untouched
                  EXPECT_EQ(nach.steuernummer.count(eigen) ? nach.steuernummer.at(eigen) : QString(),
                            vorher.steuernummer.count(eigen) ? vorher.steuernummer.at(eigen) : QString());
                  EXPECT_EQ(nach.sammel.count({eigen, int(suUmsatzsteuer)}) ? nach.sammel.at({eigen, int(suUmsatzsteuer)}) : QStringList(),
                            vorher.sammel.count({eigen, int(suUmsatzsteuer)}) ? vorher.sammel.at({eigen, int(suUmsatzsteuer)}) : QStringList());

                  // a second run adds the input-tax accounts and nothing else; an office of a
                  // country whose tax number was emptied gets "EUOSS" again
                  const QString be = laender.front().second;
                  RunInTransaction([&] {
                      TBaseHausfinanzamt h;
                      h.GetPB()->SetStatusFilter({4, 9});
                      h.SetKeyNationCode(be);
                      h.GetPB()->Curr();
                      ASSERT_EQ(h.GetPB()->status(), 0);
                      h.SSteuernummer(QString());
                      h.GetPB()->Update();
                  });
                  einrichten(main, true);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const TStand zweit = stand();
                  EXPECT_EQ(zweit.steuernummer.at(be), QStringLiteral("EUOSS"));
                  EXPECT_EQ(zweit.zahllastKonten, nach.zahllastKonten);
                  EXPECT_EQ(zweit.steuernummer.size(), nach.steuernummer.size()) << "no second home tax office";
                  EXPECT_EQ(zweit.saetze, nach.saetze);
                  QStringList neueVst;
                  for (const auto& [l, code] : laender) {
                      SCOPED_TRACE(l->iso);
                      EXPECT_EQ(zweit.sammel.at({code, int(suUmsatzsteuer)}), nach.sammel.at({code, int(suUmsatzsteuer)}));
                      const auto vst = zweit.sammel.find({code, int(svVorsteuer)});
                      ASSERT_NE(vst, zweit.sammel.end());
                      ASSERT_EQ(vst->second.size(), 1);
                      if (!nach.sammel.count({code, int(svVorsteuer)}))
                          neueVst << vst->second.first();
                  }
                  EXPECT_EQ(neueVst, freieNummern(nach.konten, 2550, int(neueVst.size())));
                  EXPECT_FALSE(neueVst.isEmpty());
                  EXPECT_FALSE(zweit.sammel.count({eigen, int(svVorsteuer)}) && !nach.sammel.count({eigen, int(svVorsteuer)}));
              }),
              0);
}

} // namespace euoss
