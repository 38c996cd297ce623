// BMD NTCS's CSV booking export through "Spezialimporte" of the program the first start made:
// the bookkeeper picks "BMD Schnittstelle NTCS", names the master-data file and the booking
// export, and finds the customer and every account's balance moved by the sums computed here
// from the file (an invoice's lines that name only their own account booked against each other,
// a bank payment whose tax is put on top of its net, a split bank receipt); a file with an
// amount that is no amount, or in BMD's fixed format, stops the run and books nothing. The
// conversion's own rules (account translation, "Quendritz", tax codes, rates, opening balances,
// VAT period) are checked on the journal it writes.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include <map>
#include <tuple>

using namespace erstermonat;

namespace bmdntcsimport {

using JF = TVtlBewImpLine;

const char* const kNtcsKopf = "satzart;konto;gkonto;belegnr;belegdatum;buchdatum;bucod;betrag;steuer;prozent;steucod;buchsymbol;gegenbuchkz;periode;text";

// One record: account, counter account, number, booking code (1: the account on the debit
// side), amount and tax as BMD signs them (credit negative), rate, tax code, type, "O" when it
// names only its own account, VAT period, text; the dates given apart.
struct TNtcsSatz {
    const char *konto, *gkonto, *nr;
    int bucod;
    const char *betrag, *steuer, *prozent, *steucod, *art, *o, *periode, *text;
};

QString ntcsSatzText(const TNtcsSatz& s, const QString& belegdatum, const QString& buchdatum)
{
    return QStringList({QStringLiteral("0"), QLatin1String(s.konto), QLatin1String(s.gkonto), QLatin1String(s.nr), belegdatum, buchdatum,
                        QString::number(s.bucod), QLatin1String(s.betrag), QLatin1String(s.steuer), QLatin1String(s.prozent),
                        QLatin1String(s.steucod), QLatin1String(s.art), QLatin1String(s.o), QLatin1String(s.periode), QString::fromUtf8(s.text)})
        .join(u';');
}

QString ntcsDatum(int tage) { return AktBuchungsJahr->LVon_Datum().ToDate().addDays(tage).toString(QStringLiteral("dd.MM.yyyy")); }

// Cents of a text amount with a decimal comma, read apart from the converter.
int64_t ntcsCent(const char* t)
{
    QString s = QString::fromLatin1(t);
    const bool neg = s.startsWith(u'-');
    s.remove(u'-');
    const QStringList teile = s.split(u',');
    const int64_t c = teile[0].toLongLong() * 100 + (teile.size() > 1 ? teile[1].leftJustified(2, u'0').toLongLong() : 0);
    return neg ? -c : c;
}
Currency ntcsAusCent(int64_t c) { return Currency::FromRaw(c * 100); }

// A G/L account that collects the personal accounts' balances (its change mirrors theirs).
bool ntcsSammelkonto(const QString& nr)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(nr);
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0 && s.LIstPersSammelkonto();
}

// The booking file converted as the dialog's run converts it, without its import: the J lines.
std::vector<TVtlBewImpLine> ntcsKonvertieren(const QString& datei)
{
    std::vector<TVtlBewImpLine> r;
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("BMD Schnittstelle NTCS"));
    EXPECT_NE(k, nullptr);
    if (!k)
        return r;
    const QString aus = QFileInfo(datei).absolutePath() + QStringLiteral("/tmp");
    k->SetInputFileName(1, datei);
    k->SetTmpOutputDir(aus);
    k->ConvertFiles();
    for (const QString& z : textZeilenLesen(aus + QStringLiteral("/Journal.txt")))
        if (z.startsWith(u'J'))
            r.push_back(TVtlBewImpLine::FromString(z));
    return r;
}

} // namespace bmdntcsimport

using namespace bmdntcsimport;

class BmdNtcsImport : public ErsterTag { };

TEST_F(BmdNtcsImport, TheExportsVouchersComeInThroughTheSpecialImportWithTheBalancesOfTheFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("ntcs"));
    const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")};
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString stamm = ordner + QStringLiteral("/STAMMERF.txt");
                  ansiZeilenSchreiben(stamm, {QStringLiteral("konto;name;matchcode;strasse;plz;ort"), QStringLiteral("20001;Kunde Alpha GmbH;ALPHA;Ring 1;A1010;Wien")});
                  // An invoice in two lines that name only their own account (the revenue line
                  // with its tax, to be put on top of the net); a bank payment of a net 33.33 at
                  // 20 % without its tax (6.666, so 6.67); a bank receipt split over two expenses.
                  const std::vector<TNtcsSatz> saetze = {
                      {"20001", "4000", "1", 1, "120,00", "0,00", "0", "", "AR", "O", "", "Rechnung Alpha"},
                      {"4000", "20001", "1", 2, "-100,00", "-20,00", "20", "", "AR", "O", "", "Erlös"},
                      {"5000", "2800", "2", 1, "33,33", "0,00", "20", "", "BA", "", "", "Büromaterial"},
                      // A sale with both accounts on the customer the master-data file brings in this
                      // run: its amount is gross already, the tax is not put on top.
                      {"20001", "4000", "7", 1, "60,00", "10,00", "20", "", "AR", "", "", "Barverkauf"},
                      {"2800", "", "3", 2, "-150,00", "0,00", "0", "", "BA", "O", "", "Bank"},
                      {"5000", "2800", "3", 1, "100,00", "0,00", "0", "", "BA", "O", "", "Miete"},
                      {"5000", "2800", "3", 1, "50,00", "0,00", "0", "", "BA", "O", "", "Bank Spesen"},
                  };
                  const QString datum = ntcsDatum(9);
                  QStringList zeilen = {QStringLiteral("bmdfibu-buerf type=ntcs prog_kz=buc_export characterset=ansi"), QLatin1String(kNtcsKopf)};
                  for (const TNtcsSatz& s : saetze)
                      zeilen << ntcsSatzText(s, datum, datum);
                  const QString bew = ordner + QStringLiteral("/buchungen.csv");
                  ansiZeilenSchreiben(bew, zeilen);

                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Schnittstelle NTCS", bez, {stamm, bew, QString()}));
                  const std::map<QString, Currency> diff = saldenAenderung(vorher, alleSalden());

                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20001"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0) << "the master-data file's customer";
                  ASSERT_NE(k.LAdresse(), nullptr);
                  EXPECT_EQ(k.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Kunde Alpha GmbH"));

                  // Sums computed here: the invoice's gross on the customer, its net on revenue;
                  // the payment's net and the tax at 20 % rounded to the cent; the receipt.
                  const int64_t steuerZahlung = (ntcsCent("33,33") * 20 + 50) / 100;
                  ASSERT_EQ(steuerZahlung, 667);
                  std::map<QString, int64_t> erwartet;
                  erwartet[QStringLiteral("20001")] = ntcsCent("120,00") + ntcsCent("60,00");
                  erwartet[QStringLiteral("4000")] = -ntcsCent("100,00") - (ntcsCent("60,00") - ntcsCent("10,00"));
                  erwartet[QStringLiteral("5000")] = ntcsCent("33,33") + ntcsCent("100,00") + ntcsCent("50,00");
                  erwartet[QStringLiteral("2800")] = -(ntcsCent("33,33") + steuerZahlung) - ntcsCent("150,00");
                  int64_t steuer = 0;
                  Currency summe;
                  for (const auto& [konto, d] : diff) {
                      if (ntcsSammelkonto(konto))
                          continue;
                      summe += d;
                      if (erwartet.count(konto))
                          EXPECT_EQ(d, ntcsAusCent(erwartet[konto])) << konto.toStdString();
                      else
                          steuer += d.Raw() / 100;
                  }
                  for (const auto& [konto, c] : erwartet)
                      EXPECT_TRUE(diff.count(konto)) << konto.toStdString() << " was not booked";
                  EXPECT_EQ(summe, Currency()) << "the trial balance";
                  EXPECT_EQ(steuer, steuerZahlung - ntcsCent("20,00") - ntcsCent("10,00")) << "input tax 6.67, output tax 20.00 and 10.00 on the VAT accounts";

                  // An amount that is no amount: the run names file and line and books nothing.
                  const QString kaputt = ordner + QStringLiteral("/kaputt.csv");
                  ansiZeilenSchreiben(kaputt, {QLatin1String(kNtcsKopf), ntcsSatzText({"5000", "2800", "9", 1, "10,00", "0", "0", "", "BA", "", "", "gut"}, datum, datum),
                                               ntcsSatzText({"5000", "2800", "9", 1, "12x", "0", "0", "", "BA", "", "", "falsch"}, datum, datum)});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Schnittstelle NTCS", bez, {QString(), kaputt, QString()},
                                                            QStringLiteral("kaputt.csv Zeile 3: Feld 18: \"12x\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
                  // BMD's fixed format has no header line.
                  const QString fest = ordner + QStringLiteral("/fest.txt");
                  ansiZeilenSchreiben(fest, {QStringLiteral("0000000500000002800000000001")});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Schnittstelle NTCS", bez, {QString(), fest, QString()},
                                                            QStringLiteral("BMD NTCS Import erwartet eine CSV Datei!")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

// A bank voucher whose export lists, beside the customer's line, the same amount on the
// customers' collective account: the bank line is the counter line of the others, the collective
// line is dropped (the customer's posting moves it already), the customer and the expense are
// booked against the bank. The bank loses the whole 150, the collective moves with the customer
// only, the trial balance is 0.
TEST_F(BmdNtcsImport, APersonalCollectiveLineOfAVoucherIsDroppedAndTheOthersAreBookedAgainstItsCounterLine)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("ntcssammel"));
    const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei 2:")};
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // The customer first; then the account that collects it.
                  const QString stamm = ordner + QStringLiteral("/STAMMERF.txt");
                  ansiZeilenSchreiben(stamm, {QStringLiteral("konto;name;matchcode;strasse;plz;ort"), QStringLiteral("20001;Kunde Alpha GmbH;ALPHA;Ring 1;A1010;Wien")});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Schnittstelle NTCS", bez, {stamm, QString(), QString()}));
                  QString sammel;
                  TSachkonto sk;
                  sk.GetPB()->SetStatusFilter({4, 9});
                  for (sk.GetPB()->First(); sk.GetPB()->status() == 0 && sammel.isEmpty(); sk.GetPB()->Next())
                      if (sk.LIstPersSammelkonto())
                          sammel = sk.LKtonr().trimmed();
                  ASSERT_FALSE(sammel.isEmpty());
                  const QByteArray s = sammel.toLatin1();
                  const std::vector<TNtcsSatz> saetze = {
                      {"2800", "", "5", 2, "-150,00", "0,00", "0", "", "BA", "O", "", "Bank"},
                      {"20001", "2800", "5", 1, "50,00", "0,00", "0", "", "BA", "O", "", "Kunde"},
                      {s.constData(), "2800", "5", 1, "50,00", "0,00", "0", "", "BA", "O", "", "Sammel"},
                      {"5000", "2800", "5", 1, "100,00", "0,00", "0", "", "BA", "O", "", "Aufwand"},
                  };
                  const QString datum = ntcsDatum(9);
                  QStringList zeilen = {QLatin1String(kNtcsKopf)};
                  for (const TNtcsSatz& x : saetze)
                      zeilen << ntcsSatzText(x, datum, datum);
                  const QString bew = ordner + QStringLiteral("/buchungen.csv");
                  ansiZeilenSchreiben(bew, zeilen);
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Schnittstelle NTCS", bez, {QString(), bew, QString()}));
                  const std::map<QString, Currency> diff = saldenAenderung(vorher, alleSalden());
                  const std::map<QString, int64_t> erwartet = {{QStringLiteral("2800"), -ntcsCent("150,00")},
                                                               {QStringLiteral("20001"), ntcsCent("50,00")},
                                                               {QStringLiteral("5000"), ntcsCent("100,00")}};
                  Currency summe;
                  for (const auto& [konto, d] : diff) {
                      if (ntcsSammelkonto(konto))
                          continue;
                      summe += d;
                      EXPECT_TRUE(erwartet.count(konto)) << konto.toStdString() << " moved by " << d.ToString(2).toStdString();
                  }
                  for (const auto& [konto, c] : erwartet) {
                      const auto it = diff.find(konto);
                      EXPECT_EQ(it == diff.end() ? Currency() : it->second, ntcsAusCent(c)) << konto.toStdString();
                  }
                  EXPECT_EQ(summe, Currency()) << "the trial balance";
                  const auto sd = diff.find(sammel);
                  EXPECT_EQ(sd == diff.end() ? Currency() : sd->second, ntcsAusCent(ntcsCent("50,00"))) << "the collective moves with its customer only";

                  // The journal handed to the booking import: two lines against the bank, one voucher.
                  const std::vector<JF> j = abgelegtesJournal("BMD Schnittstelle NTCS");
                  ASSERT_EQ(j.size(), 2u);
                  for (const JF& l : j) {
                      EXPECT_EQ(l.Wert(JF::Haben_Konto), QStringLiteral("2800"));
                      EXPECT_NE(l.Wert(JF::Soll_Konto), sammel);
                      EXPECT_EQ(l.Wert(JF::Lfnd_Nr), j[0].Wert(JF::Lfnd_Nr));
                      EXPECT_TRUE(l.Wert(JF::Buchungstext).startsWith(QStringLiteral("Bank ~ "))) << l.Wert(JF::Buchungstext).toStdString();
                  }
              }),
              0);
}

// The conversion's rules on the journal it writes, each case a file of its own.
TEST_F(BmdNtcsImport, TheConversionTranslatesAccountsAndSetsRatesTaxCodesAndDatesAsTheExportMeansThem)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // The client keeps the G/L account "0500": a file's "500" means it.
                  TSachkonto sk;
                  RunInTransaction([&] {
                      sk.Init();
                      sk.SKtonr(QStringLiteral("0500"));
                      sk.SBezeichnung(QStringLiteral("Anlagen"));
                      sk.SArt_Nr(saAufwand);
                      sk.SMwst_Art_Nr(maKeine);
                      sk.GetPB()->Insert();
                  });
                  ASSERT_EQ(sk.GetPB()->status(), 0);
                  int fall = 0;
                  const auto lauf = [&](const std::vector<TNtcsSatz>& saetze, const QStringList& cfg = {}, int tage = 9, int buchTage = 9) {
                      const QString o = tmp.file(QStringLiteral("fall%1").arg(++fall));
                      QStringList zeilen = {QLatin1String(kNtcsKopf)};
                      for (const TNtcsSatz& s : saetze)
                          zeilen << ntcsSatzText(s, ntcsDatum(tage), ntcsDatum(buchTage));
                      ansiZeilenSchreiben(o + QStringLiteral("/buchungen.csv"), zeilen);
                      if (!cfg.isEmpty())
                          ansiZeilenSchreiben(o + QStringLiteral("/BMD.cfg"), QStringList({QStringLiteral("[Default]")}) + cfg);
                      return ntcsKonvertieren(o + QStringLiteral("/buchungen.csv"));
                  };

                  // Account translation: 500 is the client's 0500, 5 (unknown) becomes 0005.
                  {
                      const auto j = lauf({{"500", "5", "1", 1, "10,00", "0", "0", "", "UB", "", "", "x"}});
                      ASSERT_EQ(j.size(), 1u);
                      EXPECT_EQ(j[0].Wert(JF::Soll_Konto), QStringLiteral("0500"));
                      EXPECT_EQ(j[0].Wert(JF::Haben_Konto), QStringLiteral("0005"));
                  }
                  // "Quendritz" 6: 200123 becomes 200+123, 20012 keeps its form.
                  {
                      const auto j = lauf({{"200123", "20012", "1", 2, "-10,00", "0", "0", "", "UB", "", "", "x"}}, {QStringLiteral("Quendritz=6")});
                      ASSERT_EQ(j.size(), 1u);
                      EXPECT_EQ(j[0].Wert(JF::Soll_Konto), QStringLiteral("20012"));
                      EXPECT_EQ(j[0].Wert(JF::Haben_Konto), QStringLiteral("200+123"));
                      EXPECT_EQ(j[0].Wert(JF::Brutto), TVtlImportBaseLine::BetragText(Currency(10)));
                  }
                  // Rates: without "MwstAusStamm" 88 and 99 are 0; with it 0 and 88 are -1
                  // (the account's own rate: empty) and 99 is 0.
                  {
                      const std::vector<TNtcsSatz> s = {{"5000", "2800", "1", 1, "10,00", "0", "88", "", "UB", "", "", "a"},
                                                    {"5000", "2800", "2", 1, "10,00", "0", "99", "", "UB", "", "", "b"},
                                                    {"5000", "2800", "3", 1, "10,00", "0", "0", "", "UB", "", "", "c"}};
                      const auto ohne = lauf(s);
                      ASSERT_EQ(ohne.size(), 3u);
                      for (const auto& l : ohne)
                          EXPECT_EQ(l.Wert(JF::Mwst_Prozent), TVtlImportBaseLine::BetragText(Currency())) << l.Wert(JF::Buchungstext).toStdString();
                      const auto mit = lauf(s, {QStringLiteral("MwstAusStamm=1")});
                      ASSERT_EQ(mit.size(), 3u);
                      EXPECT_EQ(mit[0].Wert(JF::Mwst_Prozent), QString());
                      EXPECT_EQ(mit[1].Wert(JF::Mwst_Prozent), TVtlImportBaseLine::BetragText(Currency()));
                      EXPECT_EQ(mit[2].Wert(JF::Mwst_Prozent), QString());
                  }
                  // A line with both accounts, a rate and no tax gets the tax computed on its net
                  // (10.05 at 10 %: 1.005, so 1.01), unless one of its accounts is in "NichtSteuerbar", an
                  // item of that list as a whole ("15000" is not 5000).
                  {
                      const std::vector<TNtcsSatz> s = {{"5000", "2800", "1", 1, "10,05", "0", "10", "", "UB", "", "", "n"}};
                      for (const auto& [liste, steuer, satz] : {std::tuple {"15000,2801", "1.01", "10"}, std::tuple {"2801, 5000", "0", "0"}}) {
                          const auto j = lauf(s, {QStringLiteral("NichtSteuerbar=") + QLatin1String(liste)});
                          ASSERT_EQ(j.size(), 1u) << liste;
                          EXPECT_EQ(j[0].Wert(JF::Mwst), TVtlImportBaseLine::BetragText(Currency::FromString(QLatin1String(steuer)))) << liste;
                          EXPECT_EQ(j[0].Wert(JF::Mwst_Prozent), TVtlImportBaseLine::BetragText(Currency::FromString(QLatin1String(satz)))) << liste;
                          EXPECT_EQ(j[0].Wert(JF::Brutto), TVtlImportBaseLine::BetragText(Currency::FromString(QLatin1String(steuer)) + Currency::FromString(QStringLiteral("10.05"))))
                              << liste;
                      }
                  }
                  // Tax code 8: customer type "W", vendor type "E", the tax on the other side,
                  // nation and VAT id "DE" when the partner has none. Tax code 12: "O" and the
                  // VAT-return detail 2. A tax of the wrong sign follows the amount.
                  {
                      const auto j = lauf({{"5000", "2800", "1", 1, "100,00", "-20,00", "20", "8", "ER", "", "", "ig"},
                                           {"5000", "2800", "2", 1, "100,00", "0", "0", "12", "ER", "", "", "o"}});
                      ASSERT_EQ(j.size(), 2u);
                      EXPECT_EQ(j[0].Wert(JF::Soll_KU_UID_Lieferart_Short), QStringLiteral("W"));
                      EXPECT_EQ(j[0].Wert(JF::Haben_KU_UID_Lieferart_Short), QStringLiteral("W"));
                      EXPECT_EQ(j[0].Wert(JF::Soll_LI_UID_Lieferart_Short), QStringLiteral("E"));
                      EXPECT_EQ(j[0].Wert(JF::Haben_LI_UID_Lieferart_Short), QStringLiteral("E"));
                      EXPECT_EQ(j[0].Wert(JF::Soll_Mwst_Nation), QStringLiteral("DE"));
                      EXPECT_EQ(j[0].Wert(JF::Haben_UIDNummer), QStringLiteral("DE"));
                      EXPECT_EQ(j[0].Wert(JF::Mwst), TVtlImportBaseLine::BetragText(Currency(20)));
                      EXPECT_EQ(j[0].Wert(JF::Brutto), TVtlImportBaseLine::BetragText(Currency(120)));
                      EXPECT_EQ(j[1].Wert(JF::Soll_KU_UID_Lieferart_Short), QStringLiteral("O"));
                      EXPECT_EQ(j[1].Wert(JF::Soll_UVA_Details_Code), QStringLiteral("2"));
                      EXPECT_EQ(j[1].Wert(JF::Haben_UVA_Details_Code), QStringLiteral("2"));
                      EXPECT_EQ(j[1].Wert(JF::Soll_LI_UID_Lieferart_Short), QString());
                  }
                  // VAT period: the document's month 1 with period month 12 of the file: the
                  // last day of December, in the document's year.
                  {
                      const QDate d = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                      const auto j = lauf({{"5000", "2800", "1", 1, "10,00", "0", "0", "", "UB", "", "202412", "p"},
                                           {"5000", "2800", "2", 1, "10,00", "0", "0", "", "UB", "", QByteArray::number(d.month()).rightJustified(2, '0').constData(), "q"}});
                      ASSERT_EQ(j.size(), 2u);
                      EXPECT_EQ(j[0].Wert(JF::EUST_Entrichtungsdatum), d.month() == 12 ? QString() : QDate(d.year(), 12, 31).toString(QStringLiteral("dd.MM.yyyy")));
                      EXPECT_EQ(j[1].Wert(JF::EUST_Entrichtungsdatum), QString()) << "the document's own month";
                  }
                  // Opening balances ("EBMode" 1): a document before the fiscal year comes on its
                  // last day before the year, its own date as invoice date, type "EB" as "AR".
                  {
                      const auto j = lauf({{"20001", "9800", "1", 1, "50,00", "0", "0", "", "EB", "", "", "eb"}}, {QStringLiteral("EBMode=1")}, -40, -40);
                      ASSERT_EQ(j.size(), 1u);
                      EXPECT_EQ(j[0].Wert(JF::Belegart), QStringLiteral("AR"));
                      EXPECT_EQ(j[0].Wert(JF::Belegdatum), ntcsDatum(-1));
                      EXPECT_EQ(j[0].Wert(JF::Rechnungsdatum), ntcsDatum(-40));
                  }
              }),
              0);
}
