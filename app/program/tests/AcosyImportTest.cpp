// An ACOSY data file taken into the client the first start made, as the bookkeeper does it: in
// "Spezialimporte" the "Acosy Schnittstelle" is chosen with the data file and its "motion.ini"
// beside it. The customer and the vendor come in with their addresses (names from the DOS code
// page), the documents post their bookings; a collective invoice whose first line names only the
// customer books its revenue lines against that customer. The balances are computed here from
// the file's amounts and rates. An amount the file writes with a comma stops the run and books
// nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"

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

} // namespace acosyimport
