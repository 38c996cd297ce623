// An ACOSY data file taken into the client the first start made, as the bookkeeper does it: in
// "Spezialimporte" the "Acosy Schnittstelle" is chosen with the data file and its "motion.ini"
// beside it. The customer and the vendor come in with their addresses (names from the DOS code
// page), the documents post their bookings; a collective invoice whose first line names only the
// customer books its revenue lines against that customer. The balances are computed here from
// the file's amounts and rates. An amount the file writes with a comma stops the run and books
// nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/FVtlImportD.h"
#include "app/converters/FVtlImportUIDEingabe.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace acosyimport {

// A record of 700 blanks with the texts at their 1-based positions.
QByteArray satz(char art, std::initializer_list<std::pair<int, QByteArray>> felder)
{
    QByteArray z(700, ' ');
    z[0] = art;
    for (const auto& [pos, text] : felder)
        z.replace(pos - 1, text.size(), text);
    return z;
}

struct TBuchung {
    const char *art, *soll, *haben, *beleg, *betrag, *satz;
};

// A booking record: kind characters at 20..23, rate, date, document number, credit and debit
// account (seven digits each), amount with its sign and a text.
QByteArray buchung(const TBuchung& b, const QDate& tag)
{
    const auto sieben = [](const char* nr) { return *nr ? QByteArray(nr).rightJustified(7, '0') : QByteArray(); };
    QByteArray betrag(b.betrag), vorzeichen(" ");
    if (betrag.startsWith('-')) {
        vorzeichen = "-";
        betrag = betrag.mid(1);
    }
    return satz('3', {{11, "0000" + QByteArray(b.beleg)},
                      {20, QByteArray(b.art).leftJustified(4, '-')},
                      {52, QByteArray(b.satz).rightJustified(2, '0')},
                      {81, tag.toString(QStringLiteral("ddMMyy")).toLatin1()},
                      {106, sieben(b.beleg)},
                      {113, sieben(b.haben)},
                      {120, sieben(b.soll)},
                      {141, betrag.rightJustified(12, '0')},
                      {153, vorzeichen},
                      {176, "Verkauf"},
                      {196, "EUR"}});
}

Currency wert(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

void schreiben(const QString& datei, const std::vector<QByteArray>& zeilen)
{
    QByteArray text;
    for (const QByteArray& z : zeilen)
        text += z + "\r\n";
    qktest::writeAll(datei, text);
}

class AcosyImport : public ErsterTag { };

TEST_F(AcosyImport, CustomersVendorsAndCollectiveDocumentsComeInThroughTheSpecialImportAndTheBalancesMatchTheFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("acosy"));
    QDir().mkpath(ordner);
    const QString daten = ordner + QStringLiteral("/FI.DF");
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  ansiZeilenSchreiben(ordner + QStringLiteral("/motion.ini"),
                                      {QStringLiteral("[Optionen]"), QStringLiteral("MitLieferanten=J"), QStringLiteral("[Belegart]"), QStringLiteral("B=BA")});
                  // The invoice 1 names the customer alone first, then its two revenue lines; the
                  // purchase 2 involves the vendor; the bank document 3 only G/L accounts.
                  const std::vector<TBuchung> buchungen = {
                      {"R", "20001", "", "1", "180.00", "20"},  {"R", "", "4000", "1", "120.00", "20"}, {"R", "", "4000", "1", "60.00", "20"},
                      {"R", "5000", "33001", "2", "50.00", "20"}, {"B", "5000", "2800", "3", "10.00", "0"},
                  };
                  std::vector<QByteArray> zeilen = {
                      satz('K', {{4, "0020001"}, {11, "Kunde M\x81ller GmbH"}, {71, "AT"}, {74, "Wien"}, {96, "Ring 1"}, {154, "1010"}}),
                      satz('L', {{4, "0033001"}, {11, "Lieferant S\x94hne AG"}, {71, "AT"}, {74, "Dornbirn"}, {154, "6850"}}),
                      satz('X', {{4, "0099999"}}),
                      QByteArray(),
                  };
                  for (const TBuchung& b : buchungen)
                      zeilen.push_back(buchung(b, tag));
                  schreiben(daten, zeilen);

                  // What the file makes of the books, computed here: the first line of invoice 1
                  // gives only its customer; each revenue line books its gross on the customer
                  // and its net on 4000, the rate's VAT contained in the gross amount.
                  std::map<QString, Currency> erwartet;
                  Currency steuer;
                  for (size_t i = 1; i < buchungen.size(); ++i) {
                      const TBuchung& b = buchungen[i];
                      const Currency brutto = wert(b.betrag);
                      // The VAT contained in the gross amount, in cents, halves up (all amounts are positive).
                      const int64_t cent = wert(b.betrag).Raw() / 100, prozent = QByteArray(b.satz).toInt();
                      const Currency mwst = Currency::FromRaw(((cent * prozent * 2 + (100 + prozent)) / (2 * (100 + prozent))) * 100);
                      const QString soll = *b.soll ? QString::fromLatin1(b.soll) : QStringLiteral("20001");
                      const QString haben = QString::fromLatin1(b.haben);
                      const auto guv = [](const QString& k) { return k.startsWith(u'4') || k.startsWith(u'5'); };
                      erwartet[soll] += guv(soll) ? brutto - mwst : brutto;
                      erwartet[haben] -= guv(haben) ? brutto - mwst : brutto;
                      steuer += mwst;
                  }
                  EXPECT_EQ(erwartet[QStringLiteral("4000")], wert("-150.00"));
                  EXPECT_EQ(erwartet[QStringLiteral("20001")], wert("180.00"));
                  EXPECT_EQ(erwartet[QStringLiteral("5000")], wert("51.67")) << "41.67 net of the purchase and 10 of the bank";

                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Acosy Schnittstelle", {QStringLiteral("Daten(KNS)-Datei:")}, {daten}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::string log = protokoll.join(u'\n').toStdString();
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(d.count(k) ? d.at(k) : Currency(), s) << k.toStdString() << "\n" << log;
                  EXPECT_EQ(steuer, wert("38.33")) << "20 + 10 of the invoice, 8.33 of the purchase";
                  EXPECT_EQ(saldenSumme(erwartet), wert("30.00") - wert("8.33")) << "the named accounts leave the output and the input tax";

                  for (const auto& [nr, name, kunde] : {std::tuple {"20001", "Kunde Müller GmbH", true}, {"33001", "Lieferant Söhne AG", false}}) {
                      TKonto k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QString::fromLatin1(nr));
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0) << nr << "\n" << log;
                      EXPECT_EQ(k.LKontoart_Nr(), kunde ? kaKundenkonto : kaLieferantenkonto) << nr;
                      EXPECT_TRUE(k.LKurztext().startsWith(QString::fromUtf8(name))) << nr << " " << k.LKurztext().toStdString();
                  }
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0);
                  ASSERT_NE(k.LAdresse(), nullptr);
                  EXPECT_EQ(k.LAdresse()->LPlz().trimmed(), QStringLiteral("1010"));
                  EXPECT_EQ(k.LAdresse()->LOrt().trimmed(), QStringLiteral("Wien"));

                  // An amount with a comma is no amount of this file: the run stops, names the
                  // line and books nothing.
                  const std::map<QString, Currency> zwischen = alleSalden();
                  QByteArray falsch = buchung({"R", "5000", "2800", "4", "10.00", "0"}, tag);
                  falsch.replace(140, 12, "00000012,50 ");
                  schreiben(daten, {buchung({"R", "5000", "2800", "5", "10.00", "0"}, tag), falsch});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Acosy Schnittstelle", {QStringLiteral("Daten(KNS)-Datei:")}, {daten},
                                                           QStringLiteral("FI.DF Zeile 2: Betrag \"00000012,50\" ist kein Betrag")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

// The cash-register variant converted in the open client as the dialog's run converts it: its
// bookings take "motionKA.ini", its master data "motion.ini"; the journal lines are read back.
TEST_F(AcosyImport, TheCashVariantOrdersCollectiveDocumentsMapsDocumentTypesAndPrefixesNumbers)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("kassa"));
    QDir().mkpath(ordner);
    const QString daten = ordner + QStringLiteral("/kasse.kns");
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3);
                  ansiZeilenSchreiben(ordner + QStringLiteral("/motion.ini"), {QStringLiteral("[Optionen]"), QStringLiteral("Buchungstext=0")});
                  ansiZeilenSchreiben(ordner + QStringLiteral("/motionKA.ini"),
                                      {QStringLiteral("[Optionen]"), QStringLiteral("Buchungstext=2"), QStringLiteral("BelegnummerLaenge=8"),
                                       QStringLiteral("BelegnummerPraefix=%b-"), QStringLiteral("BelegnummerPraefixBeiBelegart=AR"),
                                       QStringLiteral("[Belegart]"), QStringLiteral("X="), QStringLiteral("[UIDPflicht]"), QStringLiteral("20009=J")});
                  const auto mitTexten = [&](const TBuchung& b) {
                      QByteArray z = buchung(b, tag);
                      z.replace(248, 6, "Text 2");
                      z.replace(348, 6, "Text 4");
                      return z;
                  };
                  // Document 7: its second line names other accounts than the first and waits
                  // for the end of the document; a line of kind X maps to no type; a line
                  // without any account is dropped; the kind AR is prefixed.
                  schreiben(daten, {satz('K', {{4, "0020001"}, {11, "Kasse"}}), satz('L', {{4, "0033001"}, {11, "Lieferant"}}),
                                    mitTexten({"R", "20001", "4000", "7", "12.00", "20"}), mitTexten({"R", "5000", "2800", "7", "3.00", "0"}),
                                    mitTexten({"R", "20001", "4000", "7", "6.00", "20"}), mitTexten({"R", "", "", "7", "1.00", "20"}),
                                    mitTexten({"X", "20001", "4000", "8", "5.00", "20"}), mitTexten({"AR", "20001", "4000", "123", "2.40", "20"})});
                  auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Acosy Schnittstelle (Kassa)"));
                  ASSERT_NE(k, nullptr);
                  k->InitImportFileConfigs();
                  EXPECT_EQ(k->GetVtlImportFileConfigList()[0].FileBez(), QStringLiteral("Daten(KNS)-Datei:"));
                  k->SetInputFileName(0, daten);
                  k->SetTmpOutputDir(ordner + QStringLiteral("/tmp"));
                  QStringList meldungen;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      k->ConvertFiles();
                      meldungen = empfaenger.Texte();
                  }
                  EXPECT_EQ(meldungen.filter(QStringLiteral("(Gegen-)Konto fehlt bei AR7")).size(), 1) << meldungen.join(u'\n').toStdString();
                  ASSERT_EQ(k->GetVtlImportList().size(), 3u);
                  EXPECT_EQ(textZeilenLesen(ordner + QStringLiteral("/tmp/Lieferant.txt")).size(), 1) << "without MitLieferanten only the header";
                  EXPECT_EQ(textZeilenLesen(ordner + QStringLiteral("/tmp/Kunde.txt")).size(), 2);
                  std::vector<TVtlBewImpLine> j;
                  for (const QString& z : textZeilenLesen(ordner + QStringLiteral("/tmp/Journal.txt")))
                      j.push_back(TVtlBewImpLine::FromString(z));
                  using F = TVtlBewImpLine;
                  const struct {
                      const char *beleg, *soll, *haben, *brutto, *mwst;
                  } erwartet[] = {
                      {"7", "20001", "4000", "12", "2"}, {"7", "20001", "4000", "6", "1"}, {"7", "5000", "2800", "3", "0"}, {"AR-00000123", "20001", "4000", "2.4", "0.4"},
                  };
                  ASSERT_EQ(j.size(), std::size(erwartet));
                  for (size_t i = 0; i < j.size(); ++i) {
                      EXPECT_EQ(j[i].Wert(F::Belegnummer), QLatin1String(erwartet[i].beleg)) << i;
                      EXPECT_EQ(j[i].Wert(F::Soll_Konto), QLatin1String(erwartet[i].soll)) << i;
                      EXPECT_EQ(j[i].Wert(F::Haben_Konto), QLatin1String(erwartet[i].haben)) << i;
                      EXPECT_EQ(j[i].Betrag(F::Brutto), wert(erwartet[i].brutto)) << i;
                      EXPECT_EQ(j[i].Betrag(F::Mwst), wert(erwartet[i].mwst)) << i;
                      EXPECT_EQ(j[i].Wert(F::Buchungstext), QStringLiteral("Text 4 Text 2")) << i << ": mode 2 of motionKA.ini";
                      EXPECT_EQ(j[i].Wert(F::Belegart), QStringLiteral("AR")) << i;
                  }

                  // A debit account that requires a VAT id: the bookkeeper is asked for it once per
                  // document, with the booking shown; an empty id is refused, the delivery type
                  // comes preset. Both lines of document 9 take the answer; document 11 is asked
                  // again, and cancelling there stops the conversion without an importer.
                  schreiben(daten, {mitTexten({"R", "20009", "4000", "9", "1.20", "20"}), mitTexten({"R", "20009", "4010", "9", "2.40", "20"}),
                                    mitTexten({"R", "20009", "4000", "11", "3.60", "20"})});
                  const QString tagText = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportUIDEingabe"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmVtlImportUIDEingabe*>(f);
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("UID-Nummer Eingabe"));
                      EXPECT_EQ(d->edBuchung->toPlainText(), QStringLiteral("AR 9 %1\n20009 4000\nText 4 Text 2").arg(tagText));
                      EXPECT_TRUE(d->edBuchung->isReadOnly());
                      EXPECT_TRUE(d->edUIDNummer->text().isEmpty());
                      EXPECT_EQ(d->edLieferart->text(), QStringLiteral("R"));
                      EXPECT_EQ(d->lbLieferartText->text().trimmed(), QStringLiteral("Sonst. Leistungen (EU + Drittland)"));
                      ui.services.ExpectMessage(QStringLiteral("Bitte die UID-Nummer eingeben."), mrOk);
                      d->nbOk->click();
                      EXPECT_EQ(d->ModalResult(), mrNone) << "an empty id is no answer";
                      QTest::keyClicks(d->edUIDNummer, QStringLiteral("DE123456789"));
                      d->edLieferart->clear();
                      QTest::keyClicks(d->edLieferart, QStringLiteral("q"));
                      EXPECT_EQ(d->edLieferart->text(), QStringLiteral("Q")) << "upper case";
                      ui.services.ExpectMessage(QStringLiteral("Die Lieferart \"Q\" gibt es nicht."), mrOk);
                      d->nbOk->click();
                      EXPECT_EQ(d->ModalResult(), mrNone);
                      d->edLieferart->clear();
                      QTest::keyClicks(d->edLieferart, QStringLiteral("w"));
                      EXPECT_EQ(d->lbLieferartText->text().trimmed(), QStringLiteral("Warenlieferung"));
                      // The next document's question, expected after this dialog's messages.
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportUIDEingabe"), [&](TFormBase* f) {
                          auto* d = static_cast<TfmVtlImportUIDEingabe*>(f);
                          EXPECT_TRUE(d->edBuchung->toPlainText().startsWith(QStringLiteral("AR 11 "))) << d->edBuchung->toPlainText().toStdString();
                          EXPECT_TRUE(d->edUIDNummer->text().isEmpty()) << "nothing of the last answer";
                          d->nbCancel->click();
                      });
                      d->nbOk->click();
                  });
                  auto k2 = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Acosy Schnittstelle (Kassa)"));
                  k2->InitImportFileConfigs();
                  k2->SetInputFileName(0, daten);
                  k2->SetTmpOutputDir(ordner + QStringLiteral("/tmp2"));
                  QString fehler;
                  try {
                      k2->ConvertFiles();
                  } catch (const Exception& e) {
                      fehler = e.Message();
                  }
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(fehler.endsWith(QStringLiteral("Import abgebrochen."))) << fehler.toStdString();
                  EXPECT_TRUE(k2->GetVtlImportList().empty());
                  std::vector<TVtlBewImpLine> mitUid;
                  for (const QString& z : textZeilenLesen(ordner + QStringLiteral("/tmp2/Journal.txt")))
                      mitUid.push_back(TVtlBewImpLine::FromString(z));
                  ASSERT_EQ(mitUid.size(), 2u) << "the lines of document 9, written before the cancel";
                  for (const TVtlBewImpLine& b : mitUid) {
                      EXPECT_EQ(b.Wert(F::Soll_UIDNummer), QStringLiteral("DE123456789"));
                      EXPECT_EQ(b.Wert(F::Soll_KU_UID_Lieferart_Short), QStringLiteral("W"));
                      EXPECT_EQ(b.Wert(F::Soll_Mwst_Nation), QStringLiteral("DE"));
                  }

                  // A revenue account kept by cost centres without its distribution cannot take
                  // the booking: it goes to 9000 and the protocol shown at the end says why.
                  kostenstellenKonto(QStringLiteral("4000"), QStringLiteral("10"), QStringLiteral("400"), false);
                  schreiben(daten, {mitTexten({"R", "20001", "4000", "10", "1.20", "20"})});
                  auto k3 = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Acosy Schnittstelle (Kassa)"));
                  k3->InitImportFileConfigs();
                  k3->SetInputFileName(0, daten);
                  k3->SetTmpOutputDir(ordner + QStringLiteral("/tmp3"));
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                  k3->ConvertFiles();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  const QStringList kore = textZeilenLesen(ordner + QStringLiteral("/tmp3/Journal.txt"));
                  ASSERT_EQ(kore.size(), 1);
                  const TVtlBewImpLine l = TVtlBewImpLine::FromString(kore[0]);
                  EXPECT_EQ(l.Wert(F::Soll_Konto), QStringLiteral("20001"));
                  EXPECT_EQ(l.Wert(F::Haben_Konto), QStringLiteral("9000"));
                  ASSERT_EQ(StdLog().Count(), 1);
                  EXPECT_EQ(StdLog().GetItem(0)->text(), QStringLiteral("Koreaufteilung fehlt bei AR 10 20001 4000!"));
              }),
              0);
}

// The profit centre comes from the booking's profit-centre code in "motion.ini", else its default;
// a cost centre "MotionKST.ini" maps is the booking's cost type on the cost centre it names. Both
// go with a cost line after the booking and reach the revenue's cost movements, net of VAT.
TEST_F(AcosyImport, ProfitCentresAndMappedCostTypesReachTheCostMovementsOfTheRevenue)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("acosykore"));
    QDir().mkpath(ordner);
    const QString daten = ordner + QStringLiteral("/FI.DF");
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const Currency erloesSatz = kostenstellenKonto(QStringLiteral("4000"), QStringLiteral("KST7"), QStringLiteral("700"), true);
                  ASSERT_EQ(erloesSatz, Currency(20));
                  RunInTransaction([] {
                      // The cost type the file's cost centre field names, other than the account's own.
                      einfuegen<TBaseKostenart>([](TBaseKostenart& a) {
                          a.SCode(QStringLiteral("710"));
                          a.SBezeichnung(QStringLiteral("Kostenart 710"));
                      });
                      for (const char* pc : {"PC5", "PC0"})
                          einfuegen<TBaseProfitcenter>([&](TBaseProfitcenter& p) {
                              p.SCode(QLatin1String(pc));
                              p.SBezeichnung(QStringLiteral("Filiale ") + QLatin1String(pc));
                          });
                  });
                  ansiZeilenSchreiben(ordner + QStringLiteral("/motion.ini"),
                                      {QStringLiteral("[Optionen]"), QStringLiteral("Profitcenter=PC0"), QStringLiteral("Profitcenter_5=PC5")});
                  const QString kstIni = GetProgIniName(QStringLiteral("MotionKST.ini"));
                  ansiZeilenSchreiben(kstIni, {QStringLiteral("[KoartKst]"), QStringLiteral("710=KST7")});
                  const auto weg = qScopeGuard([&] { QFile::remove(kstIni); });
                  // Invoice 1 on cost centre field 0000710 (a cost type the file maps) with profit-centre
                  // code 005; invoice 2 on the cost centre itself without a code, so the account's
                  // distribution gives its cost type.
                  QByteArray r1 = buchung({"R", "20001", "4000", "1", "120.00", "20"}, tag);
                  r1.replace(98, 7, "0000710");
                  r1.replace(240, 3, "005");
                  QByteArray r2 = buchung({"R", "20001", "4000", "2", "60.30", "20"}, tag);
                  r2.replace(98, 7, "KST7   ");
                  schreiben(daten, {satz('K', {{4, "0020001"}, {11, "Kunde"}, {71, "AT"}}), r1, r2});
                  // The net amounts, the VAT contained in the gross at 20 % to the cent, computed here.
                  const auto netto = [](const char* brutto) {
                      const int64_t cent = wert(brutto).Raw() / 100;
                      return Currency::FromRaw((cent - (cent * 20 * 2 + 120) / (2 * 120)) * 100);
                  };
                  ASSERT_EQ(netto("120.00"), wert("100.00"));
                  ASSERT_EQ(netto("60.30"), wert("50.25"));

                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Acosy Schnittstelle", {QStringLiteral("Daten(KNS)-Datei:")}, {daten}));
                      protokoll = empfaenger.Texte();
                  }
                  std::map<QString, Currency> kore;
                  TBaseKoreBewegung k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                      kore[k.LKst_Code().trimmed() + u'/' + k.LKoart_Code().trimmed() + u'/' + k.LProfitC_Code().trimmed()] += Currency(k.fBetrag);
                  const std::map<QString, Currency> erwartet = {{QStringLiteral("KST7/710/PC5"), -netto("120.00")}, {QStringLiteral("KST7/700/PC0"), -netto("60.30")}};
                  std::string ist;
                  for (const auto& [code, betrag] : kore)
                      ist += code.toStdString() + " " + betrag.ToString().toStdString() + "\n";
                  EXPECT_EQ(kore, erwartet) << ist << protokoll.join(u'\n').toStdString();
              }),
              0);
}

} // namespace acosyimport
