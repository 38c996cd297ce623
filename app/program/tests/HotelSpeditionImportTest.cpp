// The hotel and logistics converters of the special import, run by the bookkeeper in
// "Spezialimporte" on the client the first start made: "Montana Schnittstelle" with the day's
// bookings of one account pair summed, "Cargosoft Schnittstelle" over a folder whose files are
// booked once, "Protel Schnittstelle" with its customers and the document type of their bookings,
// "ProSys Schnittstelle" with the voucher's VAT spread to the cent. Every balance change is
// computed here from the files written; a value that does not read stops the file at its line
// and books nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "base/utils/NumberSeparators.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include <map>

using namespace erstermonat;

namespace hotelspedition {

// Writes small files for four converters, runs them in the started client and compares the change
// of the balances with sums made from the same amounts. Each run follows one pattern: write the
// file, take the balances, import, take them again, with the paths matched to the dialog's file
// labels by position. The VAT rate of 4000 is read from the client, so the expected sums follow
// its setup. Steps build on each other: Cargosoft's runs share one list of booked files, and
// Protel's customer has to be imported before the bookings that name it.
class HotelSpeditionImport : public ErsterTag { };

// An amount as the files write it, in the program's number format.
QString text(Currency c) { return c.ToString(2).replace(u'.', NumberDecimalSeparator()); }
// The difference holds just the accounts that moved, so a missing one counts as zero and the
// caller's comparison fails with both values shown.
Currency saldo(const std::map<QString, Currency>& d, const char* k) { return d.count(QString::fromLatin1(k)) ? d.at(QString::fromLatin1(k)) : Currency(); }
// The change on the accounts other than those named and the customers' collective account: the
// VAT accounts'.
Currency rest(const std::map<QString, Currency>& d, std::initializer_list<const char*> ohne)
{
    // The collective account moves together with each customer's own and would count that amount a
    // second time. What is left is one signed sum: it proves the total of the VAT, not how it is
    // split among accounts.
    Currency r;
    for (const auto& [k, s] : d)
        if (std::none_of(ohne.begin(), ohne.end(), [&](const char* o) { return k == QLatin1String(o); }) && !sammelKonto(k))
            r += s;
    return r;
}
// The document types of the client's vouchers, by their descriptions, in voucher order.
QStringList belegarten()
{
    QStringList r;
    TBaseJournalHeader h;
    // Lets the loop below run into the end of the records and stop on a status other than 0.
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        TBaseBelegart a;
        // A voucher whose type cannot be read still adds an entry, an empty one, so the size of
        // the list is the number of vouchers and can serve as an index to those added later.
        r << (LiesID(a, h.fBelegart_ID) ? a.LBezeichnung().trimmed() : QString());
    }
    return r;
}
// The document type "BB" of bank bookings, as the bookkeeper sets it up where the client lacks it.
void bankBelegart()
{
    TBaseBelegart bb;
    bb.GetPB()->SetStatusFilter({4, 9});
    bb.SetKeyMatchcode(QStringLiteral("BB"));
    bb.GetPB()->Curr();
    // Inserts the type just when the search found none, so one the client already has stays as it
    // is.
    if (bb.GetPB()->status() != 0)
        RunInTransaction([] {
            einfuegen<TBaseBelegart>([](TBaseBelegart& a) {
                a.fCode = 977;
                a.SBezeichnung(QStringLiteral("BB"));
                a.SOP_Bearbeitung_Nr(opAusgleich);
            });
        });
}

TEST_F(HotelSpeditionImport, MontanaBooksADaysLinesOfOneAccountPairAsOneBookingAndCargosoftEachFileOnce)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("montana"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // The fifth day of the booking year; the line dated one day later still lies
                  // inside it.
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  // Read from the account instead of being fixed here, as the file's VAT and the
                  // expected balances must both use the rate the client books with.
                  const Currency satz = sachkontoSatz("4000");
                  // Has to be done before the import: the line on 4781 is written with rate 0 and
                  // its whole amount is expected on that account.
                  sachkontoOhneSteuer("4781");
                  // Net amounts on 4000, each line's VAT at its rate to the cent, half cents away
                  // from zero; one line of the same day on 4781 without VAT; one the next day.
                  struct TZ {
                      const char* konto;
                      Currency netto;
                      // Days after the date above, not a day of the month.
                      int tag;
                  };
                  // At a rate of 20 % the VAT would be 20.00, 6.67, none, 0.01 and 2.00, so 28.68
                  // in all, and 2800 would move by 155.90 + 28.68 = 184.58. The line on 4781
                  // stands between lines on 4000, so the summing cannot rely on neighbouring
                  // lines.
                  const std::vector<TZ> zeilen = {{"4000", geld(QStringLiteral("100,00")), 0}, {"4000", geld(QStringLiteral("33,35")), 0},
                                                  {"4781", geld(QStringLiteral("12,50")), 0}, {"4000", geld(QStringLiteral("0,05")), 0},
                                                  {"4000", geld(QStringLiteral("10,00")), 1}};
                  QStringList datei = {QStringLiteral("Rechnungsnummer;Rechnungsdatum;Nettobetrag;MwstBetrag;MwstProzent;Sollkonto;Habenkonto;Belegart;Buchungstext")};
                  std::map<QString, Currency> erwartet;
                  Currency mwstSumme;
                  int n = 0;
                  for (const TZ& z : zeilen) {
                      // Wrapped in a QByteArray to compare the characters; two plain char pointers
                      // would be compared by address.
                      const Currency s = QByteArray(z.konto) == "4000" ? satz : Currency();
                      const Currency mwst = steuerAufNettoCent(z.netto, s);
                      datei << QStringLiteral("M%1;%2;%3;%4;%5;2800;%6;AR;Logis").arg(++n).arg(tag.addDays(z.tag).toString(QStringLiteral("dd.MM.yyyy")), text(z.netto), text(mwst),
                                                                                  text(s), QLatin1String(z.konto));
                      // 2800 is debited with the gross amount and the line's own account credited
                      // with the net amount, which leaves the VAT for the accounts summed by
                      // rest().
                      erwartet[QStringLiteral("2800")] += z.netto + mwst;
                      erwartet[QString::fromLatin1(z.konto)] -= z.netto;
                      mwstSumme += mwst;
                  }
                  const QString ein = ordner + QStringLiteral("/tag.csv");
                  ansiZeilenSchreiben(ein, datei);
                  const std::map<QString, Currency> vorher = alleSalden();
                  const int belegeVorher = belege();
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Montana Schnittstelle", bez, {ein}));
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  for (const char* k : {"2800", "4000", "4781"})
                      EXPECT_EQ(saldo(d, k), erwartet[QString::fromLatin1(k)]) << k;
                  EXPECT_EQ(rest(d, {"2800", "4000", "4781"}), -mwstSumme) << "the VAT of the lines";
                  // Five lines become three vouchers: the first, second and fourth line share day
                  // and accounts and are booked as one.
                  EXPECT_EQ(belege() - belegeVorher, 3) << "the first day's 4000 lines, its 4781 line, the next day's line";

                  // A gross amount that does not read in the third line: nothing of the file is booked.
                  ansiZeilenSchreiben(ein, {datei[0], datei[1], datei[2], QStringLiteral("M9;%1;12.50;0;0;2800;4781;AR;x").arg(tag.toString(QStringLiteral("dd.MM.yyyy")))});
                  // The two lines before the faulty one are valid, so an unchanged balance shows
                  // that the file is taken whole or not at all. The value 12.50 has a point where
                  // the program's format wants a comma.
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Montana Schnittstelle", bez, {ein},
                                                            QStringLiteral("tag.csv Zeile 4: \"12.50\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());

                  // Cargosoft: the folder's list chosen; the first run books a.txt and lists it,
                  // the second books only the new b.txt.
                  const QString cargo = tmp.file(QStringLiteral("cargo"));
                  // Builds one line of 48 fields, counted here from 0; those not set stay empty
                  // but still keep their separators, so the later fields hold their places. By the
                  // balances expected below, such a line debits 4781 and credits 2800.
                  const auto cargoZeile = [&](const char* beleg, Currency betrag) {
                      QStringList z(48);
                      z[2] = QStringLiteral("S");
                      z[3] = QStringLiteral("4781");
                      z[5] = QStringLiteral("Fracht");
                      z[6] = tag.toString(QStringLiteral("ddMMyyyy"));
                      z[7] = QStringLiteral("AR");
                      z[9] = QLatin1String(beleg);
                      // All four fields carry the same amount. A later step relies on this when it
                      // swaps the text of the amount throughout the line.
                      z[10] = z[11] = z[18] = z[19] = text(betrag);
                      z[12] = QStringLiteral("EUR");
                      z[14] = QStringLiteral("0");
                      z[20] = QStringLiteral("K");
                      z[21] = QStringLiteral("2800");
                      return z.join(u'|');
                  };
                  // 70.10 + 0.01 = 70.11 is what the first run has to move.
                  ansiZeilenSchreiben(cargo + QStringLiteral("/a.txt"), {cargoZeile("C1", geld(QStringLiteral("70,10"))), cargoZeile("C2", geld(QStringLiteral("0,01")))});
                  // The list starts empty and lies in the folder it describes. It has the same
                  // ending as the booking files, yet must not be taken for one: after the run it
                  // names a.txt alone.
                  ansiZeilenSchreiben(cargo + QStringLiteral("/already.txt"), {});
                  const QString liste = cargo + QStringLiteral("/already.txt");
                  std::map<QString, Currency> v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Cargosoft Schnittstelle", bez, {liste}));
                  // Compares the whole difference, so a movement on any further account, such as
                  // one for VAT, would fail here as well.
                  EXPECT_EQ(saldenAenderung(v, alleSalden()), (std::map<QString, Currency> {{QStringLiteral("2800"), -geld(QStringLiteral("70,11"))},
                                                                                           {QStringLiteral("4781"), geld(QStringLiteral("70,11"))}}));
                  EXPECT_EQ(textZeilenLesen(liste), QStringList({QStringLiteral("a.txt")}));
                  ansiZeilenSchreiben(cargo + QStringLiteral("/b.txt"), {cargoZeile("C3", geld(QStringLiteral("5,00")))});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Cargosoft Schnittstelle", bez, {liste}));
                  // Booking a.txt a second time would give 75.11 instead of 5.00.
                  EXPECT_EQ(saldenAenderung(v, alleSalden()),
                            (std::map<QString, Currency> {{QStringLiteral("2800"), -geld(QStringLiteral("5,00"))}, {QStringLiteral("4781"), geld(QStringLiteral("5,00"))}}));
                  EXPECT_EQ(textZeilenLesen(liste), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
                  // A new file with an amount that does not read: nothing booked, nothing listed;
                  // mended, it comes in with the next run.
                  ansiZeilenSchreiben(cargo + QStringLiteral("/c.txt"), {cargoZeile("C4", geld(QStringLiteral("1,00"))), cargoZeile("C5", geld(QStringLiteral("1,00"))).replace(QStringLiteral("1,00"), QStringLiteral("1.00"))});
                  // The first line of c.txt is valid and the second is not, so both the booking of
                  // C4 and an early entry in the list would be caught. This snapshot also serves
                  // the mended run, as the failed one leaves the balances alone.
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Cargosoft Schnittstelle", bez, {liste}, QStringLiteral("c.txt Zeile 2: \"1.00\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
                  EXPECT_EQ(textZeilenLesen(liste), QStringList({QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
                  ansiZeilenSchreiben(cargo + QStringLiteral("/c.txt"), {cargoZeile("C4", geld(QStringLiteral("1,00"))), cargoZeile("C5", geld(QStringLiteral("1,00")))});
                  // The same file name is accepted now because the failed run did not list it;
                  // both lines together move 2.00.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Cargosoft Schnittstelle", bez, {liste}));
                  EXPECT_EQ(saldenAenderung(v, alleSalden()),
                            (std::map<QString, Currency> {{QStringLiteral("2800"), -geld(QStringLiteral("2,00"))}, {QStringLiteral("4781"), geld(QStringLiteral("2,00"))}}));
                  EXPECT_EQ(textZeilenLesen(liste).size(), 3);
              }),
              0);
}

TEST_F(HotelSpeditionImport, ProtelCustomersBookAsInvoicesAndProSysVouchersMeetTheirVatTotal)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("protel"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // Needed before the bookings are imported, since the one on 2800 is expected
                  // under this type.
                  bankBelegart();
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(6);
                  const Currency satz = sachkontoSatz("4000");
                  // One label for each path below, in the same order. An empty path leaves that
                  // file out of the run, which lets customers and bookings be imported one after
                  // the other.
                  const QStringList protelBez = {QStringLiteral("Kunden-Datei"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString debi = ordner + QStringLiteral("/debi.txt"), bube = ordner + QStringLiteral("/bube.txt");
                  ansiZeilenSchreiben(debi, {QStringLiteral("1;20031;x;Gasthof Müller;;Dorfplatz;3;6020;Innsbruck;A;0512;0513;;")});
                  // Comes before the bookings because the first of them names account 20031, which
                  // this file brings in.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Protel Schnittstelle", protelBez, {debi, QString()}));
                  // Used again further down for the customer of the ProSys files, with the filter
                  // set here still in force.
                  TKonto konto;
                  konto.GetPB()->SetStatusFilter({4, 9});
                  konto.SetKeyKtonr(QStringLiteral("20031"));
                  konto.GetPB()->Curr();
                  ASSERT_EQ(konto.GetPB()->status(), 0) << "the customer of the customer file";
                  EXPECT_TRUE(konto.LKurztext().startsWith(QStringLiteral("Gasthof Müller"))) << konto.LKurztext().toStdString();

                  // Gross amounts at 4000's rate: the VAT they contain, computed apart.
                  const Currency brutto1 = geld(QStringLiteral("119,99")), brutto2 = geld(QStringLiteral("50,03"));
                  // VAT contained in a gross amount is gross * rate / (100 + rate). At 20 % 119.99
                  // contains 19.998, so 20.00, and 50.03 contains 8.338, so 8.34.
                  const auto enthalten = [&](Currency b) {
                      // Both raw values carry the scale, so it cancels out against the divisor,
                      // and the factor 100 makes the quotient cents. The product of two raw values
                      // is formed in 128 bits to leave room for large amounts.
                      const __int128 n = __int128(b.Raw()) * satz.Raw() * 100, dd = __int128((Currency(100) + satz).Raw()) * Currency::Scale;
                      // Adding half the divisor before the integer division rounds to the nearest
                      // cent, with half a cent going up for the positive amounts used here.
                      const __int128 c = (2 * n + dd) / (2 * dd);
                      // Turns cents back into raw units, 100 of them to the cent.
                      return Currency::FromRaw(int64_t(c * 100));
                  };
                  const QString d = tag.toString(QStringLiteral("ddMMyyyy"));
                  // The same revenue account is booked once against the customer and once against
                  // 2800, so the document type can be seen to depend on the other account.
                  ansiZeilenSchreiben(bube, {QStringLiteral("1;%1;P1;20031;4000;Logis;%2;;;;;;;;;;;EUR;%3").arg(d, text(brutto1), text(satz)),
                                             QStringLiteral("1;%1;P2;2800;4000;Bar;%2;;;;;;;;;;;EUR;%3").arg(d, text(brutto2), text(satz))});
                  std::map<QString, Currency> v = alleSalden();
                  // The number of vouchers so far is the position at which this run's own begin.
                  const int belegeVorher = int(belegarten().size());
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Protel Schnittstelle", protelBez, {QString(), bube}));
                  std::map<QString, Currency> dd = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(saldo(dd, "20031"), brutto1);
                  EXPECT_EQ(saldo(dd, "2800"), brutto2);
                  // At 20 % the net amounts are 99.99 and 41.69, together 141.68. Net is gross
                  // less the rounded VAT, so the parts add up to the gross amount to the cent.
                  EXPECT_EQ(saldo(dd, "4000"), -(brutto1 - enthalten(brutto1) + brutto2 - enthalten(brutto2)));
                  EXPECT_EQ(rest(dd, {"20031", "2800", "4000"}), -(enthalten(brutto1) + enthalten(brutto2)));
                  // The order matters too: the customer's booking was first in the file, the one
                  // on 2800 second.
                  EXPECT_EQ(belegarten().mid(belegeVorher), QStringList({QStringLiteral("AR"), QStringLiteral("BB")})) << "the customer's booking is an invoice";

                  // ProSys: one voucher of two lines with a VAT total a cent above the lines'
                  // own VAT: the last line takes it; the customer from both customer files.
                  const QString kd1 = ordner + QStringLiteral("/kd1.csv"), kd2 = ordner + QStringLiteral("/kd2.csv"), buch = ordner + QStringLiteral("/buch.csv");
                  // Sized so that the highest field set has a place; unset fields are written
                  // empty. The number 20032 in field 1 of both files ties the two lines together,
                  // and the name stands in the second file alone.
                  QStringList k2(30), k1(91);
                  k2[1] = QStringLiteral("20032");
                  k2[2] = QStringLiteral("Reisebüro Alpen");
                  k2[6] = QStringLiteral("Bahnhofstraße 1");
                  k2[7] = QStringLiteral("6020");
                  k2[8] = QStringLiteral("Innsbruck");
                  k2[28] = QStringLiteral("A");
                  k1[1] = QStringLiteral("20032");
                  k1[5] = QStringLiteral("0512 9");
                  ansiZeilenSchreiben(kd2, {k2.join(u';')});
                  ansiZeilenSchreiben(kd1, {k1.join(u';')});
                  const Currency n1 = geld(QStringLiteral("100,00")), n2 = geld(QStringLiteral("50,05"));
                  // At 20 % the lines have 20.00 and 10.01, and the total is set to 30.02. The
                  // missing cent belongs to the last line, making it 10.02.
                  const Currency mwstSumme = steuerAufNettoCent(n1 + n2, satz) + geld(QStringLiteral("0,01"));
                  // Both lines share the voucher number and repeat the voucher's totals; they
                  // differ in their own net amount alone. The totals must therefore count once for
                  // the voucher, not once per line.
                  const auto ps = [&](Currency netto) {
                      QStringList z(67);
                      z[3] = QStringLiteral("KRE");
                      z[4] = u'X' + tag.toString(QStringLiteral("ddMMyy"));
                      z[5] = QStringLiteral("000555");
                      z[13] = text(n1 + n2);
                      z[14] = text(mwstSumme);
                      z[18] = text(netto);
                      z[49] = QStringLiteral("Reise");
                      z[50] = QStringLiteral("#4");
                      z[51] = QStringLiteral("12");
                      z[62] = QStringLiteral("4000");
                      z[63] = text(satz);
                      z[64] = QStringLiteral("##");
                      z[66] = QStringLiteral("20032");
                      return z.join(u';');
                  };
                  ansiZeilenSchreiben(buch, {ps(n1), ps(n2)});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "ProSys Schnittstelle",
                                                            {QStringLiteral("Kunden-Datei 1"), QStringLiteral("Kunden-Datei 2"), QStringLiteral("Empfängerbanken-Datei"),
                                                             QStringLiteral("Bewegungsdaten-Datei:")},
                                                            {kd1, kd2, QString(), buch}));
                  dd = saldenAenderung(v, alleSalden());
                  // 150.05 + 30.02 = 180.07 at 20 %; adding the repeated totals for each line
                  // would double it.
                  EXPECT_EQ(saldo(dd, "20032"), n1 + n2 + mwstSumme) << "the voucher's net and VAT totals";
                  EXPECT_EQ(saldo(dd, "4000"), -(n1 + n2));
                  EXPECT_EQ(rest(dd, {"20032", "4000"}), -mwstSumme);
                  // Setting the key anew and calling Curr() moves the record to the other
                  // customer. The status is checked before the name is read, so that the name
                  // cannot be one left from the search before.
                  konto.SetKeyKtonr(QStringLiteral("20032"));
                  konto.GetPB()->Curr();
                  ASSERT_EQ(konto.GetPB()->status(), 0);
                  EXPECT_TRUE(konto.LKurztext().startsWith(QStringLiteral("Reisebüro Alpen"))) << konto.LKurztext().toStdString();

                  // A voucher number that is no number stops the file at its line; nothing booked.
                  ansiZeilenSchreiben(buch, {ps(n1), ps(n2).replace(QStringLiteral("000555"), QStringLiteral("55A"))});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "ProSys Schnittstelle",
                                                            {QStringLiteral("Kunden-Datei 1"), QStringLiteral("Kunden-Datei 2"), QStringLiteral("Empfängerbanken-Datei"),
                                                             QStringLiteral("Bewegungsdaten-Datei:")},
                                                            {QString(), QString(), QString(), buch}, QStringLiteral("buch.csv Zeile 2: Feld 5: \"55A\" ist keine Belegnummer")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
              }),
              0);
}

} // namespace hotelspedition
