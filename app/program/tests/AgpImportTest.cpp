// The headerless booking and customer files of "AGP CSV" taken into the client the first start
// made, as the bookkeeper does it in "Spezialimporte": the customer first, then a group of a total
// line and its net bookings on 4000 with the VAT of the account's own rate, the cent rest against
// the total on the last booking. The balances are computed here from the file; a booking line with
// a date that does not exist stops the file with its line and books nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <map>

using namespace erstermonat;

namespace agpimport {

class AgpImport : public ErsterTag { };

// Buchung;Kto-Nr;GKto-Nr;Monat;Betrag;Kontraktnummer;Beleg-Dat;Beleg;ZAHLSL;Kostenstelle
QString agpZeile(const char* kto, const char* gkto, const QString& betrag, const QString& datum)
{
    return QStringLiteral("B;%1;%2;01;%3;Vertrag 9;%4;A77;0;").arg(QLatin1String(kto), QLatin1String(gkto), betrag, datum);
}

TEST_F(AgpImport, ACustomerAndAGroupWhoseTotalTheBookingsMeetToTheCent)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("agp"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4).toString(QStringLiteral("dd.MM.yyyy"));
                  const int satz = int(sachkontoSatz("4000").Raw() / Currency::Scale);
                  // Net 50.00 and 33.35: the VAT of each rounded on its own, half cents away from zero.
                  const Currency netto[] = {geld(QStringLiteral("50,00")), geld(QStringLiteral("33,35"))};
                  Currency summeNetto, summeMwst;
                  for (const Currency n : netto) {
                      summeNetto += n;
                      summeMwst += cent(Currency::FromRaw(n.Raw() * satz / 100));
                  }
                  // The total line 0.02 above the bookings' gross: the last booking takes the rest.
                  const Currency total = summeNetto + summeMwst + geld(QStringLiteral("0,02"));
                  const QString betrag = [](Currency c) { return c.ToString(2).replace(u'.', u','); }(total);
                  const QString kd = ordner + QStringLiteral("/kunden.csv"), bw = ordner + QStringLiteral("/agp.csv");
                  ansiZeilenSchreiben(kd, {QStringLiteral("K;20009;AGPKUNDE;Agp Kunde GmbH;;;;Gasse 5;A-1040;Wien;A;;;;;;;;;;;")});
                  ansiZeilenSchreiben(bw, {agpZeile("20009", "0", betrag, tag), agpZeile("20009", "4000", QStringLiteral("50,00"), tag),
                                           agpZeile("20009", "4000", QStringLiteral("33,35"), tag)});
                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "AGP CSV",
                                                                {QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Stammdaten-Datei:")}, {bw, kd}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  const auto saldo = [&](const char* k) { return d.count(QString::fromLatin1(k)) ? d.at(QString::fromLatin1(k)) : Currency(); };
                  EXPECT_EQ(saldo("20009"), total) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(saldo("4000"), -summeNetto) << protokoll.join(u'\n').toStdString();
                  Currency rest;
                  for (const auto& [k, s] : d)
                      if (k != QLatin1String("20009") && k != QLatin1String("4000") && s != total)
                          rest += s;
                  EXPECT_EQ(rest, -(summeMwst + geld(QStringLiteral("0,02")))) << "the tax with the cent rest";
                  TKonto konto;
                  konto.GetPB()->SetStatusFilter({4, 9});
                  konto.SetKeyKtonr(QStringLiteral("20009"));
                  konto.GetPB()->Curr();
                  ASSERT_EQ(konto.GetPB()->status(), 0);
                  EXPECT_TRUE(konto.LKurztext().startsWith(QStringLiteral("Agp Kunde GmbH"))) << konto.LKurztext().toStdString();

                  // A date that does not exist in the third line: nothing of the file is booked.
                  ansiZeilenSchreiben(bw, {agpZeile("20009", "0", QStringLiteral("119,00"), tag), agpZeile("20009", "4000", QStringLiteral("50,00"), tag),
                                           agpZeile("20009", "4000", QStringLiteral("50,00"), QStringLiteral("31.02.2027"))});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "AGP CSV",
                                                           {QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Stammdaten-Datei:")}, {bw, QString()},
                                                           QStringLiteral("agp.csv Zeile 3: \"31.02.2027\" ist kein gültiges Datum")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

} // namespace agpimport
