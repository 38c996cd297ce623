// RZL's audit-data export through "Spezialimporte" of the program the first start made: the
// bookkeeper picks "RZL GDPDU", names the journal export and the account list; the first run makes
// the export's new document type and stops with "Belegarten wurden angelegt!", booking nothing;
// the second run brings the customer and the bookings, every balance moved by the sums written
// here beside each record (signs of tax and amount put right, an opening balance of a customer
// against the opening-balance account a day earlier, lines of kinds that are no bookings left
// out). An amount that is no amount stops the run naming file, line and column. The account list
// with the tax file above it is checked on the files it writes.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/UebernahmeKonten.h"

#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/HBBase.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <map>

using namespace erstermonat;

namespace rzlgdpduimport {

const char* const kRzlKopf = "Buchungsart;Belegkreis;Beleg;Buchungsdatum;Konto;Gegenkonto;Soll;Haben;VSt;MWSt;Steuercode;USt-Code;OP-Nummer;Text";

// One record of the journal export, and the balance changes it must cause (account, cents).
struct TRzlSatz {
    const char *ba, *kreis, *beleg, *konto, *gegen, *soll, *haben, *vst, *mwst, *steuercode, *ustCode, *op, *text;
    std::vector<std::pair<const char*, int64_t>> wirkung;
};

} // namespace rzlgdpduimport

using namespace rzlgdpduimport;

class RzlGdpduImport : public ErsterTag { };

TEST_F(RzlGdpduImport, TheFirstRunMakesTheDocumentTypesAndTheSecondBooksTheExportWithItsBalances)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rzl"));
    const QStringList bez = {QStringLiteral("Journal-Datei:"), QStringLiteral("Salden-Datei:")};
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString datum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9).toString(QStringLiteral("dd.MM.yyyy"));
                  ASSERT_FALSE(KonverterSuche::BelegartVorhanden(QStringLiteral("XR")));
                  ansiZeilenSchreiben(ordner + QStringLiteral("/RZLImport.cfg"),
                                      {QStringLiteral("[Default]"), QStringLiteral("BankKonten=2800"), QStringLiteral("[EBKonto]"), QStringLiteral("2=9800")});
                  const QString liste = ordner + QStringLiteral("/konten.txt");
                  ansiZeilenSchreiben(liste, {QStringLiteral("Kontoart\tKonto\tKontotext\tKontotext_Zeile_2\tUID\tLand\tStrasse\tPLZ\tOrt"),
                                              QStringLiteral("5\t20001\tKunde Gamma\t\t\tA\tGasse 1\t1010\tWien")});
                  const std::vector<TRzlSatz> saetze = {
                      // A sale: revenue on the credit side with its output tax, the customer's gross.
                      {"2", "AR", "1", "4000", "20001", "", "100,00", "", "20,00", "U20", "0", "R1", "Rechnung Gamma", {{"20001", 12000}, {"4000", -10000}}},
                      // A purchase whose input tax has the other sign: gross 120, tax 20.
                      {"2", "ER", "2", "5000", "2800", "100,00", "", "-20,00", "", "V20", "0", "", "Einkauf", {{"5000", 10000}, {"2800", -12000}}},
                      // A bank line of the new document type XR without tax, booked as it stands.
                      {"", "XR", "3", "2800", "5000", "30,00", "", "", "", "", "0", "", "Gutschrift", {{"2800", 3000}, {"5000", -3000}}},
                      // The customer's opening balance against 9800 ([EBKonto] 2), a day earlier.
                      {"", "EB", "4", "20001", "9800", "40,00", "", "", "", "", "0", "", "EB Gamma", {{"20001", 4000}, {"9800", -4000}}},
                      // Kinds that are no bookings, and a held invoice dropped by a "5".
                      {"7", "BA", "5", "5000", "2800", "999,00", "", "", "", "", "0", "", "Info", {}},
                      {"4", "AR", "6", "20001", "4000", "77,00", "", "", "", "", "0", "R6", "gehalten", {}},
                      {"5", "AR", "6", "20001", "4000", "77,00", "", "", "", "", "0", "R6", "storniert", {}},
                  };
                  QStringList zeilen = {QLatin1String(kRzlKopf)};
                  for (const TRzlSatz& s : saetze)
                      zeilen << QStringList({QLatin1String(s.ba), QLatin1String(s.kreis), QLatin1String(s.beleg), datum, QLatin1String(s.konto),
                                             QLatin1String(s.gegen), QLatin1String(s.soll), QLatin1String(s.haben), QLatin1String(s.vst),
                                             QLatin1String(s.mwst), QLatin1String(s.steuercode), QLatin1String(s.ustCode), QLatin1String(s.op),
                                             QString::fromUtf8(s.text)})
                                    .join(u';');
                  const QString journal = ordner + QStringLiteral("/journal.txt");
                  ansiZeilenSchreiben(journal, zeilen);

                  const std::map<QString, Currency> vorher = alleSalden();
                  // The stop, then the protocol naming what was made.
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL GDPDU", bez, {journal, liste}, QStringLiteral("Belegarten wurden angelegt!"), {}, [&] {
                          ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                      }));
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_TRUE(protokoll.join(u'\n').contains(QStringLiteral("Belegart XR angelegt"))) << protokoll.join(u'\n').toStdString();
                  EXPECT_TRUE(KonverterSuche::BelegartVorhanden(QStringLiteral("XR")));
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty()) << "the first run books nothing";

                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL GDPDU", bez, {journal, liste}));
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0) << "the account list's customer";
                  ASSERT_NE(k.LAdresse(), nullptr);
                  EXPECT_EQ(k.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Kunde Gamma"));

                  std::map<QString, int64_t> erwartet;
                  for (const TRzlSatz& s : saetze)
                      for (const auto& [konto, c] : s.wirkung)
                          erwartet[QString::fromLatin1(konto)] += c;
                  const std::map<QString, Currency> diff = saldenAenderung(vorher, alleSalden());
                  Currency summe, steuer;
                  for (const auto& [konto, d] : diff) {
                      if (persSammelkonto(konto))
                          continue;
                      summe += d;
                      if (erwartet.count(konto))
                          EXPECT_EQ(d, Currency::FromRaw(erwartet[konto] * 100)) << konto.toStdString();
                      else
                          steuer += d;
                  }
                  for (const auto& [konto, c] : erwartet)
                      if (c != 0)
                          EXPECT_TRUE(diff.count(konto)) << konto.toStdString() << " was not booked";
                  EXPECT_EQ(summe, Currency()) << "the trial balance";
                  EXPECT_EQ(steuer, Currency()) << "output tax 20 and input tax 20";

                  // The opening balance came a day before the other bookings.
                  // The journal the run wrote: the opening balance against 9800 a day earlier, with
                  // the rate the account gives (empty).
                  // (The booking import keeps its input in "orig" under a time stamp.)
                  std::vector<TVtlBewImpLine> eb;
                  for (const TVtlBewImpLine& l : abgelegtesJournal("RZL GDPDU"))
                      if (l.Wert(TVtlBewImpLine::Belegart) == QLatin1String("EB"))
                          eb.push_back(l);
                  ASSERT_EQ(eb.size(), 1u);
                  EXPECT_EQ(eb[0].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("20001"));
                  EXPECT_EQ(eb[0].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("9800"));
                  EXPECT_EQ(eb[0].Wert(TVtlBewImpLine::Belegdatum), AktBuchungsJahr->LVon_Datum().ToDate().addDays(8).toString(QStringLiteral("dd.MM.yyyy")));
                  EXPECT_EQ(eb[0].Wert(TVtlBewImpLine::Mwst_Prozent), QString());

                  // An amount that is no amount.
                  const QString kaputt = ordner + QStringLiteral("/kaputt.txt");
                  ansiZeilenSchreiben(kaputt, {QLatin1String(kRzlKopf), QStringLiteral("2;ER;9;%1;5000;2800;12x;;;;;0;;falsch").arg(datum)});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL GDPDU", bez, {kaputt, QString()},
                                                            QStringLiteral("kaputt.txt Zeile 2 Spalte \"Soll\": \"12x\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

// The account list: customers and vendors with their business areas, G/L accounts padded to
// four digits with the tax data of "Sachkonten.txt" in the folder above.
TEST_F(RzlGdpduImport, TheAccountListBecomesCustomersVendorsAndGLAccountsWithTheTaxFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rzlkonten"));
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ansiZeilenSchreiben(ordner + QStringLiteral("/Sachkonten.txt"),
                                      {QStringLiteral("Nummer;USt Land;USt Code;Steuercode"), QStringLiteral("480;;20;2"), QStringLiteral("4711;DE;10;0")});
                  const QString liste = ordner + QStringLiteral("/export/konten.txt");
                  ansiZeilenSchreiben(liste, {QStringLiteral("Kontoart\tKonto\tKontotext\tKontotext_Zeile_2\tUID\tLand\tStrasse\tPLZ\tOrt"),
                                              QStringLiteral("6\t20002\t\t\tATU12345678\tA\t\t\t"), QStringLiteral("8\t33002\tLieferant Delta\t\t\tD\t\t\t"),
                                              QStringLiteral("3\t480\tMaschinen\t\t\t\t\t\t"), QStringLiteral("1\t4711\tErlöse\t\t\t\t\t\t"),
                                              QStringLiteral("\t999\tohne Art\t\t\t\t\t\t")});
                  auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("RZL GDPDU"));
                  ASSERT_NE(k, nullptr);
                  const QString aus = ordner + QStringLiteral("/tmp");
                  k->SetInputFileName(1, liste);
                  k->SetTmpOutputDir(aus);
                  k->ConvertFiles();
                  ASSERT_EQ(k->GetVtlImportList().size(), 3u);

                  const QStringList kunden = textZeilenLesen(aus + QStringLiteral("/Kunde.txt"));
                  ASSERT_EQ(kunden.size(), 2);
                  EXPECT_EQ(kunden[0], TVtlStammKundeImpLine().GetasString());
                  TVtlStammKundeImpLine kd;
                  kd.SetasString(kunden[1]);
                  EXPECT_EQ(kd.Get(QStringLiteral("Kontonummer")), QStringLiteral("20002"));
                  EXPECT_EQ(kd.Get(QStringLiteral("Name1")), QStringLiteral("*"));
                  EXPECT_EQ(kd.Get(QStringLiteral("Matchcode")), QStringLiteral("*"));
                  EXPECT_EQ(kd.Get(QStringLiteral("UID_Nation_ISO")), QStringLiteral("AT"));
                  EXPECT_EQ(kd.GetInt(QStringLiteral("Bereich_Code")), 11);

                  const QStringList lieferanten = textZeilenLesen(aus + QStringLiteral("/Lieferant.txt"));
                  ASSERT_EQ(lieferanten.size(), 2);
                  TVtlStammLieferantenImpLine lf;
                  lf.SetasString(lieferanten[1]);
                  EXPECT_EQ(lf.Get(QStringLiteral("KTONR")), QStringLiteral("33002"));
                  EXPECT_EQ(lf.GetInt(QStringLiteral("BEREICH_CODE")), 11);
                  EXPECT_EQ(lf.Get(QStringLiteral("FW_CODE")), QStringLiteral("EUR"));

                  const QStringList sach = textZeilenLesen(aus + QStringLiteral("/Sachkonto.txt"));
                  ASSERT_EQ(sach.size(), 3) << "the line without a kind is not written";
                  TVtlSachImpLine s1, s2;
                  s1.SetasString(sach[1]);
                  s2.SetasString(sach[2]);
                  EXPECT_EQ(s1.Get(QStringLiteral("Kontonummer")), QStringLiteral("0480"));
                  EXPECT_EQ(s1.Get(QStringLiteral("Kontoart_short")), QStringLiteral("1"));
                  EXPECT_EQ(s1.GetInt(QStringLiteral("Mwst_Prozent_Code")), 3);
                  EXPECT_EQ(s1.Get(QStringLiteral("MwSt_Art_short")), QStringLiteral("maUmsatzsteuer"));
                  EXPECT_EQ(s1.GetInt(QStringLiteral("Mwst_Bereich_Code")), 1);
                  EXPECT_EQ(s1.Get(QStringLiteral("Hausfinanzamt_Nation")), QStringLiteral("AT")) << "the tax file names none";
                  EXPECT_EQ(s2.Get(QStringLiteral("Kontonummer")), QStringLiteral("4711"));
                  EXPECT_EQ(s2.Get(QStringLiteral("Kontoart_short")), QStringLiteral("0"));
                  EXPECT_EQ(s2.Get(QStringLiteral("Hausfinanzamt_Nation")), QString()) << "tax code 0: no tax office country";
                  EXPECT_EQ(s2.Get(QStringLiteral("MwSt_Art_short")), QString());
                  EXPECT_EQ(s2.GetInt(QStringLiteral("Mwst_Bereich_Code")), 0);
              }),
              0);
}

// The journal conversion's own rules on the file it writes: the first pass gives an untaxed G/L
// account that the export taxes its VAT settings (the export's "480" is the client's "0480") and
// stops; short account numbers are padded, an account 0 stays empty; an invoice line still held
// at the end is booked and named rather than lost; a file of only its header converts to an
// empty journal with its importer.
TEST_F(RzlGdpduImport, TheJournalConversionSetsTheVatOfTaxedAccountsPadsNumbersAndKeepsAHeldLine)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString datum = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3).toString(QStringLiteral("dd.MM.yyyy"));
                  TSachkonto sk;
                  RunInTransaction([&] {
                      sk.Init();
                      sk.SKtonr(QStringLiteral("0480"));
                      sk.SBezeichnung(QStringLiteral("Maschinen"));
                      sk.SArt_Nr(saAufwand);
                      sk.SMwst_Art_Nr(maKeine);
                      sk.GetPB()->Insert();
                  });
                  ASSERT_EQ(sk.GetPB()->status(), 0);
                  int fall = 0;
                  struct TLauf {
                      QString fehler;
                      QStringList protokoll;
                      size_t importe = 0;
                      std::vector<TVtlBewImpLine> j;
                  };
                  const auto lauf = [&](const QStringList& zeilen) {
                      const QString o = tmp.file(QStringLiteral("rzlfall%1").arg(++fall));
                      ansiZeilenSchreiben(o + QStringLiteral("/journal.txt"), QStringList({QLatin1String(kRzlKopf)}) + zeilen);
                      TLauf r;
                      auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("RZL GDPDU"));
                      EXPECT_NE(k, nullptr);
                      if (!k)
                          return r;
                      k->SetInputFileName(0, o + QStringLiteral("/journal.txt"));
                      k->SetTmpOutputDir(o + QStringLiteral("/tmp"));
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      try {
                          k->ConvertFiles();
                      } catch (const Exception& e) {
                          r.fehler = e.Message();
                      }
                      r.protokoll = empfaenger.Texte();
                      r.importe = k->GetVtlImportList().size();
                      for (const QString& z : textZeilenLesen(o + QStringLiteral("/tmp/Journal.txt")))
                          if (z.startsWith(u'J'))
                              r.j.push_back(TVtlBewImpLine::FromString(z));
                      return r;
                  };
                  const auto z = [&](const char* t) { return QString::fromUtf8(t).replace(QStringLiteral("DATUM"), datum); };

                  // Input tax at 20 % on 480: the account gets it, the run stops, the next goes through.
                  const QStringList steuer = {z("2;ER;1;DATUM;480;2800;100,00;;20,00;;V20;0;;Maschine")};
                  TLauf r = lauf(steuer);
                  EXPECT_EQ(r.fehler, QStringLiteral("Belegarten wurden angelegt!"));
                  EXPECT_EQ(r.importe, 0u);
                  EXPECT_TRUE(r.j.empty());
                  EXPECT_TRUE(r.protokoll.join(u'\n').contains(QStringLiteral("Sachkonto 0480: Steuer gesetzt"))) << r.protokoll.join(u'\n').toStdString();
                  sk.GetPB()->SetStatusFilter({4, 9});
                  sk.SetKeyKontonummer(QStringLiteral("0480"));
                  sk.GetPB()->Curr();
                  ASSERT_EQ(sk.GetPB()->status(), 0);
                  EXPECT_EQ(sk.LMwst_Art_Nr(), maVorsteuer);
                  TBaseMwstProzent p;
                  ASSERT_TRUE(LiesID(p, sk.fMwst_Prozent_ID));
                  EXPECT_EQ(Currency(p.fProzentsatz), Currency(20));
                  r = lauf(steuer);
                  EXPECT_EQ(r.fehler, QString());
                  ASSERT_EQ(r.j.size(), 1u);
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("0480"));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(120)));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Mwst), TVtlImportBaseLine::BetragText(Currency(20)));

                  // Account 12 is 0012, account 0 stays empty; a held invoice line at the end is
                  // booked with its own number and named.
                  r = lauf({z("2;UB;2;DATUM;12;0;10,00;;;;;0;;kurz"), z("4;AR;3;DATUM;20001;4000;50,00;;;;;0;R3;offen")});
                  EXPECT_EQ(r.fehler, QString());
                  ASSERT_EQ(r.j.size(), 2u);
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("0012"));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Haben_Konto), QString());
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Belegnummer), QStringLiteral("3"));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Rechnungsnummer), QStringLiteral("R3"));
                  EXPECT_NE(r.j[1].Wert(TVtlBewImpLine::Lfnd_Nr), r.j[0].Wert(TVtlBewImpLine::Lfnd_Nr));
                  EXPECT_TRUE(r.protokoll.join(u'\n').contains(QStringLiteral("Beleg 3 ohne Gegenzeile"))) << r.protokoll.join(u'\n').toStdString();

                  // An invoice head ("4") continued by its line ("3"): the line takes the head's
                  // number, invoice number and text. A pair of "1" lines writes the one with the tax,
                  // both with the first one's invoice number.
                  r = lauf({z("4;AR;7;DATUM;20001;4000;120,00;;;;;0;R7;Kopf"), z("3;AR;7;DATUM;4000;20001;;100,00;;20,00;U20;0;;Erlös"),
                            z("1;ER;8;DATUM;5000;33001;50,00;;10,00;;V20;0;E8;Einkauf"), z("1;ER;8;DATUM;33001;5000;;60,00;;;;0;;Lieferant")});
                  EXPECT_EQ(r.fehler, QString());
                  ASSERT_EQ(r.j.size(), 2u);
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("20001"));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("4000"));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Lfnd_Nr), QStringLiteral("1"));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Rechnungsnummer), QStringLiteral("R7"));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Buchungstext), QStringLiteral("Kopf Erlös"));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(120)));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Mwst), TVtlImportBaseLine::BetragText(Currency(20)));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("5000"));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("33001"));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(60)));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Mwst), TVtlImportBaseLine::BetragText(Currency(10)));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Rechnungsnummer), QStringLiteral("E8"));

                  // The 6 % of an Austrian line is no rate but a share: a gross of twice the tax
                  // books the tax alone at 0 %, any other gross the rate the tax makes of the net
                  // (6 of 94: 6.38 %). "USt-Code" 23 books the net without tax.
                  r = lauf({z("2;UB;11;DATUM;5000;2800;6,00;;6,00;;V6;0;;doppelt"), z("2;UB;12;DATUM;5000;2800;94,00;;6,00;;V6;0;;anteil"),
                            z("2;UB;13;DATUM;5000;2800;100,00;;20,00;;V20;23;;ohne")});
                  EXPECT_EQ(r.fehler, QString());
                  ASSERT_EQ(r.j.size(), 3u);
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(6)));
                  EXPECT_EQ(r.j[0].Wert(TVtlBewImpLine::Mwst_Prozent), TVtlImportBaseLine::BetragText(Currency()));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(100)));
                  EXPECT_EQ(r.j[1].Wert(TVtlBewImpLine::Mwst_Prozent), TVtlImportBaseLine::BetragText(Currency::FromString(QStringLiteral("6.38"))));
                  EXPECT_EQ(r.j[2].Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(100)));
                  EXPECT_EQ(r.j[2].Wert(TVtlBewImpLine::Mwst), TVtlImportBaseLine::BetragText(Currency()));
                  EXPECT_EQ(r.j[2].Wert(TVtlBewImpLine::Mwst_Prozent), TVtlImportBaseLine::BetragText(Currency()));

                  // Only the header: an empty journal and its importer.
                  r = lauf({});
                  EXPECT_EQ(r.fehler, QString());
                  EXPECT_TRUE(r.j.empty());
                  EXPECT_EQ(r.importe, 1u);
              }),
              0);
}

// The journal rules for the export's special lines, through "Spezialimporte" on one file: a
// discount on a receipt ("RK", "Skonto") against 2800 with its partner in front of the text; an
// untyped line off the bank against 9999; "SUMME" lines left out on the bank and on an account
// with VAT collective accounts, kept elsewhere;
// a receipt of a bank document type for an invoice of a partner with a VAT id booked without tax;
// a VAT month other than the booking's as the VAT date; "USt-Code" 3 and 1/5 as the delivery types
// "E" and "R"; a payment ("0") after an invoice ("2") with its transfer line. The first run sets
// the VAT of the two new expense accounts and stops; the second books, each balance moved by the
// sums written beside the records, the trial balance 0.
TEST_F(RzlGdpduImport, TheSpecialLinesOfTheExportBookByTheirOwnRules)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rzlsonder"));
    const QStringList bez = {QStringLiteral("Journal-Datei:"), QStringLiteral("Salden-Datei:")};
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const QString datum = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  // The VAT month: the month after the booking's (before it in December).
                  const int ustMonat = tag.month() == 12 ? 11 : tag.month() + 1;
                  const QDate ustTag = QDate(tag.year(), ustMonat, 1).addMonths(1).addDays(-1);
                  for (const char* nr : {"9999", "5010", "5020", "2810", "2820"})
                      sachkontoDa(nr, "Konto");
                  // The input-tax account, which has VAT collective accounts.
                  const QString vst = uebernahmekonten::steuerkonto(svVorsteuer);
                  ASSERT_FALSE(vst.isEmpty());
                  ansiZeilenSchreiben(ordner + QStringLiteral("/RZLImport.cfg"),
                                      {QStringLiteral("[Default]"), QStringLiteral("BankKonten=2800"), QStringLiteral("BankBelegarten=BA")});
                  const QString liste = ordner + QStringLiteral("/konten.txt");
                  ansiZeilenSchreiben(liste, {QStringLiteral("Kontoart\tKonto\tKontotext\tKontotext_Zeile_2\tUID\tLand\tStrasse\tPLZ\tOrt"),
                                              QStringLiteral("5\t20001\tKunde Gamma\t\tATU12345678\tA\tGasse 1\t1010\tWien"),
                                              QStringLiteral("7\t33001\tLieferant Eta\t\t\tA\tGasse 2\t1010\tWien")});
                  const QString kopf = QStringLiteral("Buchungsart;Belegkreis;Beleg;Buchungsdatum;Konto;Gegenkonto;Soll;Haben;VSt;MWSt;Steuercode;"
                                                      "USt-Code;USt-Sondercode;USt-Monat;UID-Nummer;OP-Nummer;Text");
                  struct TSonder {
                      const char* zeile; // DATUM and MONAT filled in
                      std::vector<std::pair<const char*, int64_t>> wirkung;
                  };
                  const std::vector<TSonder> saetze = {
                      {";RK;11;DATUM;5000;20001;2,00;;;;;0;0;0;;;Skonto R1", {{"5000", 200}, {"2800", -200}}},
                      {";AR;12;DATUM;4000;20001;;50,00;;;;0;0;0;;;ohne Art", {{"9999", 5000}, {"4000", -5000}}},
                      {";RK;SUMME;DATUM;2800;20001;100,00;;;;;0;0;0;;;Summe Bank", {}},
                      {";ER;SUMME;DATUM;5000;33001;10,00;;;;;0;0;0;;;Summe Aufwand", {{"5000", 1000}, {"9999", -1000}}},
                      {";ER;SUMME;DATUM;VST;33001;20,00;;;;;0;0;0;;;Summe Vorsteuer", {}},
                      {"2;BA;14;DATUM;20001;2800;;120,00;;20,00;U20;0;0;0;ATU12345678;R9;Zahlung", {{"2800", 12000}, {"20001", -12000}}},
                      {"2;ER;15;DATUM;5000;33001;100,00;;20,00;;V20;0;0;MONAT;;;Einkauf", {{"5000", 10000}, {"33001", -12000}}},
                      {"2;ER;16;DATUM;5010;2810;100,00;;20,00;;V20;3;0;0;;;Erwerb", {}},
                      {"2;ER;17;DATUM;5020;2820;100,00;;20,00;;V20;1;5;0;;;Leistung", {}},
                      {"2;AR;18;DATUM;20001;4000;100,00;;;20,00;U20;0;0;0;ATU12345678;R5;Rechnung", {{"20001", 12000}, {"4000", -10000}}},
                      {"0;AR;18;DATUM;2800;20001;120,00;;;;;0;0;0;;;Eingang", {{"2800", 12000}, {"20001", -12000}, {"20001", 12000}, {"4000", -12000}}},
                  };
                  QStringList zeilen = {kopf};
                  for (const TSonder& s : saetze)
                      zeilen << QString::fromUtf8(s.zeile)
                                    .replace(QStringLiteral("DATUM"), datum)
                                    .replace(QStringLiteral("MONAT"), QString::number(ustMonat))
                                    .replace(QStringLiteral("VST"), vst);
                  const QString journal = ordner + QStringLiteral("/journal.txt");
                  ansiZeilenSchreiben(journal, zeilen);

                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL GDPDU", bez, {journal, liste}, QStringLiteral("Belegarten wurden angelegt!"), {}, [&] {
                      ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
                  }));
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty()) << "the first run books nothing";
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL GDPDU", bez, {journal, liste}));

                  std::map<QString, int64_t> erwartet;
                  for (const TSonder& s : saetze)
                      for (const auto& [konto, c] : s.wirkung)
                          erwartet[QString::fromLatin1(konto)] += c;
                  const std::map<QString, Currency> diff = saldenAenderung(vorher, alleSalden());
                  Currency summe;
                  for (const auto& [konto, d] : diff) {
                      if (persSammelkonto(konto))
                          continue;
                      summe += d;
                      if (erwartet.count(konto))
                          EXPECT_EQ(d, Currency::FromRaw(erwartet[konto] * 100)) << konto.toStdString();
                  }
                  for (const auto& [konto, c] : erwartet)
                      if (c != 0)
                          EXPECT_TRUE(diff.count(konto)) << konto.toStdString() << " was not booked";
                  EXPECT_EQ(summe, Currency()) << "the trial balance";

                  // The journal the run handed to the booking import.
                  const std::vector<TVtlBewImpLine> j = abgelegtesJournal("RZL GDPDU");
                  const auto zeile = [&](const char* beleg, const char* soll) -> const TVtlBewImpLine* {
                      for (const TVtlBewImpLine& l : j)
                          if (l.Wert(TVtlBewImpLine::Belegnummer) == QLatin1String(beleg) && l.Wert(TVtlBewImpLine::Soll_Konto) == QLatin1String(soll))
                              return &l;
                      return nullptr;
                  };
                  EXPECT_EQ(j.size(), 10u) << "every line but the SUMME lines of the bank and the input tax, the payment with its transfer line";
                  const TVtlBewImpLine* l = zeile("11", "5000");
                  ASSERT_NE(l, nullptr);
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("2800"));
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Buchungstext), QStringLiteral("20001 Skonto R1"));
                  ASSERT_NE(l = zeile("12", "9999"), nullptr);
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("4000"));
                  EXPECT_EQ(zeile("SUMME", "2800"), nullptr) << "a SUMME line on the bank";
                  EXPECT_EQ(zeile("SUMME", vst.toLatin1().constData()), nullptr) << "a SUMME line on an account with VAT collective accounts";
                  ASSERT_NE(l = zeile("SUMME", "5000"), nullptr);
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("9999"));
                  ASSERT_NE(l = zeile("14", "2800"), nullptr);
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(120)));
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Mwst), TVtlImportBaseLine::BetragText(Currency()));
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Mwst_Prozent), TVtlImportBaseLine::BetragText(Currency()));
                  ASSERT_NE(l = zeile("15", "5000"), nullptr);
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::EUST_Entrichtungsdatum), ustTag.toString(QStringLiteral("dd.MM.yyyy")));
                  ASSERT_NE(l = zeile("16", "5010"), nullptr);
                  for (auto f : {TVtlBewImpLine::Soll_LI_UID_Lieferart_Short, TVtlBewImpLine::Haben_LI_UID_Lieferart_Short})
                      EXPECT_EQ(l->Wert(f), QStringLiteral("E"));
                  for (auto f : {TVtlBewImpLine::Soll_Mwst_Nation, TVtlBewImpLine::Soll_UIDNummer, TVtlBewImpLine::Haben_Mwst_Nation, TVtlBewImpLine::Haben_UIDNummer})
                      EXPECT_EQ(l->Wert(f), QStringLiteral("DE"));
                  ASSERT_NE(l = zeile("17", "5020"), nullptr);
                  for (auto f : {TVtlBewImpLine::Soll_LI_UID_Lieferart_Short, TVtlBewImpLine::Haben_LI_UID_Lieferart_Short})
                      EXPECT_EQ(l->Wert(f), QStringLiteral("R"));
                  for (auto f : {TVtlBewImpLine::Soll_Mwst_Nation, TVtlBewImpLine::Haben_Mwst_Nation})
                      EXPECT_EQ(l->Wert(f), QStringLiteral("US"));
                  ASSERT_NE(l = zeile("18", "2800"), nullptr);
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("20001"));
                  EXPECT_EQ(l->Wert(TVtlBewImpLine::Rechnungsnummer), QStringLiteral("R5")) << "the invoice before it";
                  const TVtlBewImpLine* u = zeile("18", "20001");
                  ASSERT_NE(u, nullptr);
                  // Two lines of voucher 18 start on 20001: the invoice and the transfer line.
                  std::vector<const TVtlBewImpLine*> auf20001;
                  for (const TVtlBewImpLine& x : j)
                      if (x.Wert(TVtlBewImpLine::Belegnummer) == QLatin1String("18") && x.Wert(TVtlBewImpLine::Soll_Konto) == QLatin1String("20001"))
                          auf20001.push_back(&x);
                  ASSERT_EQ(auf20001.size(), 2u);
                  u = auf20001[1];
                  EXPECT_EQ(u->Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("4000"));
                  EXPECT_EQ(u->Wert(TVtlBewImpLine::Brutto), TVtlImportBaseLine::BetragText(Currency(120)));
                  EXPECT_EQ(u->Wert(TVtlBewImpLine::Mwst), TVtlImportBaseLine::BetragText(Currency()));
                  EXPECT_EQ(u->Wert(TVtlBewImpLine::Soll_Mwst_Art_Short), QStringLiteral("K"));
                  EXPECT_NE(u->Wert(TVtlBewImpLine::Lfnd_Nr), l->Wert(TVtlBewImpLine::Lfnd_Nr));
              }),
              0);
}
