// The HS Finanzwesen DF2, JetFIBU, SWS/SBS payroll and SAP interfaces of the program the first
// start made: in "Spezialimporte" the bookkeeper picks the interface, names its files and finds
// customers, vendors and bookings in the client with their cost shares, every account's balance
// moved by the sums computed here from the input lines. A line that cannot be read books nothing
// and the message names file and line.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/framework/VtlImportLines.h"
#include "app/services/HBBase.h"
#include "base/utils/DivUtils.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <map>

using namespace erstermonat;

namespace fibulohnkonverter {

void ansiSchreiben(const QString& datei, const QStringList& zeilen)
{
    qktest::writeAll(datei, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// A number right-aligned with leading zeros in a field of that width.
QString nullen(const QString& t, int breite) { return t.rightJustified(breite, u'0'); }

// An amount in the program's own number format.
QString betragText(Currency c) { return c.ToString(2).replace(u'.', NumberDecimalSeparator()); }

Currency geld(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// A G/L account without VAT, as the bookkeeper adds it.
int32_t neuesKonto(const char* nr)
{
    int32_t id = 0;
    RunInTransaction([&] {
        einfuegen<TSachkonto>([&](TSachkonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SBezeichnung(QStringLiteral("Konto ") + QLatin1String(nr));
            k.SArt_Nr(saAufwand);
            k.SMwst_Art_Nr(maKeine);
        });
    });
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(nr));
    k.GetPB()->Curr();
    EXPECT_EQ(k.GetPB()->status(), 0) << nr;
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QString::fromLatin1(nr));
    s.GetPB()->Curr();
    id = s.fID;
    return id;
}

// A document type of that code whose G/L account is sachkontoID (0: none).
void belegart(const char* code, int32_t sachkontoID)
{
    RunInTransaction([&] {
        TBelegart b;
        b.GetPB()->SetStatusFilter({4, 9});
        int32_t id = 0;
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            id = std::max(id, b.fID);
        b.Init();
        b.fID = id + 1;
        b.fCode = b.LNextCode();
        b.SBezeichnung(QString::fromLatin1(code));
        b.SBeschreibung(QStringLiteral("Belegart ") + QLatin1String(code));
        b.fSachkonto_ID = sachkontoID;
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    });
}

// A cost centre, profit centre, ... of that code in the open client.
template <class R>
bool codeDa(const QString& code)
{
    R k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyCode(code);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}
bool kostenstelleDa(const QString& code) { return codeDa<TBaseKostenstelle>(code); }

// The cost movements on the profit centre of that code, summed in the book currency.
Currency koreSummeProfitcenter(const QString& pc)
{
    Currency s;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        TBaseProfitcenter p;
        if (k.fProfitcenter_ID != 0 && LiesID(p, k.fProfitcenter_ID) && p.LCode().trimmed() == pc)
            s += Currency(k.fBetrag);
    }
    return s;
}

QString kundenName(const char* ktonr)
{
    TKunde k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(ktonr));
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || !k.LAdresse())
        return {};
    return k.LAdresse()->LFirmenname_1().trimmed();
}

std::map<QString, Currency> delta(const std::map<QString, Currency>& vorher) { return saldenAenderung(vorher, alleSalden()); }

// Customers and vendors: their postings are mirrored on the G/L accounts that collect them.
bool personenKonto(const QString& ktonr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKontoart_Nr() != kaSachkonto;
}

// The G/L changes, collective accounts included: the trial balance of the postings.
std::map<QString, Currency> sachkonten(const std::map<QString, Currency>& d)
{
    std::map<QString, Currency> r;
    for (const auto& [k, v] : d)
        if (!personenKonto(k))
            r[k] = v;
    return r;
}

// The sum of the G/L changes on every account but those named: the VAT accounts.
Currency ohne(const std::map<QString, Currency>& d, std::initializer_list<const char*> konten)
{
    Currency s;
    for (const auto& [k, v] : sachkonten(d)) {
        bool dabei = sammelKonto(k);
        for (const char* n : konten)
            dabei = dabei || k == QLatin1String(n);
        if (!dabei)
            s += v;
    }
    return s;
}

class FibuLohnKonverter : public ErsterTag { };

// DF2 in the DOS code page: customers and vendors with their addresses (an address record with a
// field 4 is no address), a complete booking whose VAT comes out of its gross amount, and a split
// whose opening line names the revenue account and the gross total while the shares name the
// customers and their net amounts: each share gets the opening rate added, and the cents the
// rounding leaves go onto the last share, so the customers carry the total exactly. A line with
// an amount that is no number books nothing and names its line.
TEST_F(FibuLohnKonverter, Df2CustomersVendorsAndSplitBookingsComeInWithTheTotalsOfTheFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("df2"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(5).toString(QStringLiteral("dd.MM.yyyy"));
                  const Currency satz = sachkontoSatz("4000");
                  ASSERT_GT(satz, Currency());
                  const QString satzFeld = QStringLiteral("\"V%1\"").arg(satz.ToString(0));
                  const auto buchung = [&](const char* nr, const char* soll, const char* haben, Currency betrag, const QString& mwst) {
                      return QStringLiteral("\"$AF1BG1\",\"1\",\"\",\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",%6,\"RE%1\",\"\",\"\",\"\",\"Text\",\"%1\",\"\",\"30\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"EUR\"")
                          .arg(QLatin1String(nr), tag, QLatin1String(soll), QLatin1String(haben), betragText(betrag), mwst);
                  };
                  // Shares of 16,67 three times and 33,32: their VAT rounds to 3,33 and 6,66 at
                  // 20 %, the gross shares to 99,98; the opening total is 100,00.
                  const std::vector<Currency> anteile = {geld("16.67"), geld("16.67"), geld("16.67"), geld("33.32")};
                  Currency bruttoAnteile, netto;
                  for (Currency a : anteile) {
                      bruttoAnteile += a + steuerAufNettoCent(a, satz);
                      netto += a;
                  }
                  const Currency gesamt = bruttoAnteile + geld("0.02");
                  const QStringList datei = {
                      QStringLiteral("\"$AF1K1\",\"\",\"20001\",\"M\u00fcller Gesellschaft\",\"MUELLER\",\"\",\"\",\"\",\"\",\"BBE\",\"\",\"\",\"\",\"\",\"A\""),
                      QStringLiteral("\"$AF1K2\",\"\",\"\",\"\",\"\",\"\",\"z.H. Frau Gr\u00fcn\",\"\",\"Hauptstra\u00dfe 1\",\"A\",\"1010\",\"Wien\""),
                      QStringLiteral("\"$AF1K2\",\"\",\"\",\"X\",\"\",\"Falsch\",\"\",\"\",\"Nebenweg\",\"A\",\"9999\",\"Nirgends\""),
                      QStringLiteral("\"$AF1K1\",\"\",\"20002\",\"Zweiter Kunde\",\"ZWEI\""),
                      QStringLiteral("\"$AF1L1\",\"\",\"33001\",\"Lieferant Eins\",\"LIEF1\",\"\",\"\",\"\",\"\",\"XYZ\""),
                      QStringLiteral("\"$AF1L2\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"Industriestra\u00dfe 9\",\"\",\"4020\",\"Linz\""),
                      buchung("1", "20001", "4000", Currency(120), satzFeld),
                      buchung("2", "0", "4000", gesamt, satzFeld),
                      buchung("2", "20001", "0", anteile[0], QStringLiteral("\"\"")),
                      buchung("2", "20002", "0", anteile[1], QStringLiteral("\"\"")),
                      buchung("2", "20001", "0", anteile[2], QStringLiteral("\"\"")),
                      buchung("2", "20002", "0", anteile[3], QStringLiteral("\"\"")),
                  };
                  const QString df2 = ordner + QStringLiteral("/EXPORT.DF2");
                  qktest::writeAll(df2, AnsiToOemStr(StrToAnsi(datei.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))));
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "HS Finanzwesen (DOS) DF2", {QStringLiteral("Datei:")}, {df2}));
                  EXPECT_EQ(kundenName("20001"), QStringLiteral("M\u00fcller Gesellschaft")) << "the DOS code page read";
                  EXPECT_FALSE(kundenName("20002").isEmpty());
                  {
                      TKunde k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QStringLiteral("20001"));
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0);
                      ASSERT_NE(k.LAdresse(), nullptr);
                      EXPECT_EQ(k.LAdresse()->LOrt().trimmed(), QStringLiteral("Wien")) << "the address record with a field 4 is none";
                      EXPECT_EQ(k.LAdresse()->LPlz().trimmed(), QStringLiteral("1010"));
                  }
                  const std::map<QString, Currency> d = delta(vorher);
                  // The complete booking: 120 gross with its VAT inside; the split: the shares'
                  // gross plus the rounding cents make the opening total.
                  EXPECT_EQ(d.at(QStringLiteral("20001")) + d.at(QStringLiteral("20002")), Currency(120) + gesamt);
                  EXPECT_EQ(d.at(QStringLiteral("4000")), -(Currency(100) + netto));
                  EXPECT_EQ(ohne(d, {"20001", "20002", "4000"}), -(Currency(120) + gesamt - Currency(100) - netto)) << "the VAT";
                  EXPECT_EQ(saldenSumme(sachkonten(d)), Currency());
                  TBaseLieferant l;
                  l.GetPB()->SetStatusFilter({4, 9});
                  l.SetKeyKtonr(QStringLiteral("33001"));
                  l.GetPB()->Curr();
                  EXPECT_EQ(l.GetPB()->status(), 0) << "the vendor of the file";

                  // An amount that is no number: the run stops before anything is booked.
                  const QString kaputt = ordner + QStringLiteral("/KAPUTT.DF2");
                  qktest::writeAll(kaputt, AnsiToOemStr(StrToAnsi(QStringList {buchung("3", "20001", "4000", Currency(10), satzFeld),
                                                                             QString(buchung("4", "20001", "4000", Currency(10), satzFeld)).replace(QStringLiteral("\"10"), QStringLiteral("\"1x0"))}
                                                                      .join(QStringLiteral("\r\n")))));
                  const std::map<QString, Currency> zwischen = alleSalden();
                  spezialimportLauf(main, ui.services, "HS Finanzwesen (DOS) DF2", {QStringLiteral("Datei:")}, {kaputt}, QStringLiteral("KAPUTT.DF2 Zeile 2"));
                  EXPECT_TRUE(delta(zwischen).empty());
              }),
              0);
}

// JetFIBU: the customer file's default character stands for an empty value, version 4 of it is
// refused; the booking file of version 8 with ";" fields pairs debit and credit lines (the credit
// gross may carry the VAT the debit lacks) and a document with unequal sides is refused. The
// payroll variant reads the fixed-position layout and pairs every line with the G/L account of
// the document type.
TEST_F(FibuLohnKonverter, JetfibuPairsDebitAndCreditLinesAndThePayrollVariantBooksAgainstTheDocumentType)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("jetfibu"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(7).toString(QStringLiteral("ddMMyyyy"));
                  const Currency satz = sachkontoSatz("4000");
                  const QString kunden = ordner + QStringLiteral("/KONTEN.asc");
                  ansiSchreiben(kunden, {QStringLiteral("JETFIBU-KONTO VERSION=5 DEFAULTWERT=?"), QStringLiteral("DEBITORENKONTEN"),
                                         fest({{4, QStringLiteral("000020005")}, {13, QStringLiteral("KUNDE5")}, {200, QStringLiteral("Kunde F\u00fcnf")},
                                               {250, QStringLiteral("?")}, {700, QStringLiteral("Gasse 5")}, {800, QStringLiteral("A")}, {803, QStringLiteral("8010")},
                                               {813, QStringLiteral("Graz")}},
                                              1000)});
                  const Currency mwst = steuerAufNettoCent(Currency(100), satz);
                  const auto betrag = [](Currency c) { return QStringLiteral(" ") + betragText(c); };
                  const auto k = [&](int seite, const char* konto, Currency brutto, Currency m) {
                      QStringList f(45);
                      f[0] = QStringLiteral("K");
                      f[7] = QString::fromLatin1(konto).rightJustified(9, u'0');
                      f[9] = QString::number(seite);
                      f[12] = QStringLiteral("Verkauf");
                      f[20] = betrag(brutto);
                      f[22] = betrag(m);
                      return f.join(u';');
                  };
                  const auto b = [&](const char* nr, const char* art) {
                      QStringList f(30);
                      f[0] = QStringLiteral("B");
                      f[6] = QString::fromLatin1(nr);
                      f[7] = tag;
                      f[12] = QString::fromLatin1(art);
                      return f.join(u';');
                  };
                  const QString bew = ordner + QStringLiteral("/BUCHUNGEN.asc");
                  ansiSchreiben(bew, {QStringLiteral("JETFIBU VERSION=8 FELDTRENNUNG=;"), QStringLiteral("BUCHUNGEN"),
                                      b("000101", "AR"), k(0, "20005", Currency(100) + mwst, mwst), k(1, "4000", Currency(100), mwst),
                                      b("000102", "AR"), b("000103", "BA"), k(0, "2800", Currency(50), Currency()), k(1, "20005", Currency(50), Currency())});
                  const std::map<QString, Currency> vorher = alleSalden();
                  const QStringList bez = {QStringLiteral("Kunden-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")};
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "JETFIBU Schnittstelle", bez, {kunden, bew}));
                  EXPECT_EQ(kundenName("20005"), QStringLiteral("Kunde F\u00fcnf"));
                  std::map<QString, Currency> d = delta(vorher);
                  EXPECT_EQ(d[QStringLiteral("20005")], Currency(50) + mwst);
                  EXPECT_EQ(d[QStringLiteral("4000")], -Currency(100));
                  EXPECT_EQ(d[QStringLiteral("2800")], Currency(50)) << "the header without lines books nothing";
                  EXPECT_EQ(saldenSumme(sachkonten(d)), Currency());
                  {
                      TKunde kunde;
                      kunde.GetPB()->SetStatusFilter({4, 9});
                      kunde.SetKeyKtonr(QStringLiteral("20005"));
                      kunde.GetPB()->Curr();
                      ASSERT_EQ(kunde.GetPB()->status(), 0);
                      ASSERT_NE(kunde.LAdresse(), nullptr);
                      EXPECT_EQ(kunde.LAdresse()->LFirmenname_2().trimmed(), QString()) << "the default character alone is empty";
                  }

                  // Version 4 of the customer file, and a document with two debit lines and one credit line.
                  const QString alt = ordner + QStringLiteral("/ALT.asc");
                  ansiSchreiben(alt, {QStringLiteral("JETFIBU-KONTO VERSION=4 DEFAULTWERT=?")});
                  spezialimportLauf(main, ui.services, "JETFIBU Schnittstelle", bez, {alt, QString()}, QStringLiteral("Version 4 von JetFIBU Konto File nicht unterstützt!"));
                  // A header whose default character is missing is refused with its line, not read past its end.
                  const QString ohneZeichen = ordner + QStringLiteral("/OHNE.asc");
                  ansiSchreiben(ohneZeichen, {QStringLiteral("JETFIBU-KONTO VERSION=5 DEFAULTWERT="), QStringLiteral("DEBITORENKONTEN")});
                  spezialimportLauf(main, ui.services, "JETFIBU Schnittstelle", bez, {ohneZeichen, QString()}, QStringLiteral("Zeile 1: nach DEFAULTWERT= fehlt das Zeichen"));
                  const QString ungleich = ordner + QStringLiteral("/UNGLEICH.asc");
                  ansiSchreiben(ungleich, {QStringLiteral("JETFIBU VERSION=8 FELDTRENNUNG=;"), QStringLiteral("B"), b("000201", "AR"),
                                           k(0, "20005", Currency(10), Currency()), k(0, "20005", Currency(10), Currency()), k(1, "4000", Currency(20), Currency())});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  spezialimportLauf(main, ui.services, "JETFIBU Schnittstelle", bez, {QString(), ungleich}, QStringLiteral("Ungleiche Anzahl an Soll- und Habenzeilen!"));
                  EXPECT_TRUE(delta(zwischen).empty());

                  // Payroll, fixed positions: two debit lines and a credit line against the
                  // document type's account.
                  const int32_t lohnKonto = neuesKonto("9150");
                  neuesKonto("9160");
                  neuesKonto("9170");
                  belegart("LZ", lohnKonto);
                  const auto fk = [&](int seite, const char* konto, const char* brutto) {
                      return fest({{1, QStringLiteral("K")}, {34, QString::fromLatin1(konto).rightJustified(9, u'0')}, {44, QString::number(seite)},
                                   {47, QStringLiteral("Lohn")}, {106, QStringLiteral(" ") + QString::fromLatin1(brutto).replace(u',', NumberDecimalSeparator()).rightJustified(14, u'0')}},
                                  300);
                  };
                  const QString lohn = ordner + QStringLiteral("/LOHN.asc");
                  ansiSchreiben(lohn, {QStringLiteral("JETFIBU VERSION=8"), QStringLiteral("B"),
                                       fest({{1, QStringLiteral("B")}, {27, QStringLiteral("000000301")}, {36, tag}, {100, QStringLiteral("LZ")}}, 300),
                                       fk(0, "9160", "1000,00"), fk(0, "9170", "234,56"), fk(1, "2800", "1234,56")});
                  const std::map<QString, Currency> vorLohn = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "JETFIBU LOHN-Schnittstelle", bez, {QString(), lohn}));
                  d = delta(vorLohn);
                  EXPECT_EQ(d[QStringLiteral("9160")], Currency(1000));
                  EXPECT_EQ(d[QStringLiteral("9170")], geld("234.56"));
                  EXPECT_EQ(d[QStringLiteral("2800")], -geld("1234.56"));
                  EXPECT_EQ(d[QStringLiteral("9150")], Currency()) << "both sides through the document type's account";
                  EXPECT_EQ(saldenSumme(sachkonten(d)), Currency());
              }),
              0);
}

// SWS payroll: the "9" records sorted, so two records of one month, document and accounts merge
// although others lie between; a record on a VAT collective account books nothing; the net amount on the expense account gets its input tax and a
// cost line of the net amount on a cost centre the client lacks, which the import creates. SBS:
// gross amounts whose VAT comes out, adjacent records merged, position 5 swapping the sides; the
// settings file beside the export translating accounts, cost and profit centres.
TEST_F(FibuLohnKonverter, SwsAndSbsPayrollBookMonthlySumsWithTheirVatAndCostShares)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("swssbs"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(10);
                  const Currency satz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("200"), QStringLiteral("K7600"), true);
                  ASSERT_GT(satz, Currency());
                  const int32_t lohn = neuesKonto("9100");
                  belegart("LV", lohn);
                  ASSERT_FALSE(kostenstelleDa(QStringLiteral("300")));
                  const QString monat = tag.toString(QStringLiteral("MMyyyy"));
                  const auto sws = [&](const char* konto, const char* beleg, bool soll, const char* cent, const char* kst) {
                      return fest({{1, QStringLiteral("9")}, {5, nullen(QString::fromLatin1(konto), 8)}, {15, monat}, {21, QString::fromLatin1(beleg)},
                                   {33, soll ? QStringLiteral("S") : QStringLiteral(" ")}, {34, nullen(QString::fromLatin1(cent), 12)}, {46, QStringLiteral("Lohn")},
                                   {76, nullen(QString::fromLatin1(kst), 8)}});
                  };
                  // A VAT account of the chart: an account with a VAT collective relation.
                  QString mwstKonto;
                  {
                      TSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      for (s.GetPB()->First(); s.GetPB()->status() == 0 && mwstKonto.isEmpty(); s.GetPB()->Next())
                          if (s.LMwst_Sammelkonten())
                              mwstKonto = s.LKtonr().trimmed();
                  }
                  ASSERT_FALSE(mwstKonto.isEmpty());
                  const QString swsDatei = ordner + QStringLiteral("/SWS.TXT");
                  ansiSchreiben(swsDatei, {sws("7600", "L1", true, "10000", "300"), sws("2800", "L1", false, "50000", ""), QStringLiteral("1 Kopfsatz"),
                                           sws(mwstKonto.toLatin1().constData(), "L1", false, "99900", ""), sws("7600", "L1", true, "5050", "300")});
                  const Currency n1 = Currency(100), n2 = geld("50.50");
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "SWS-LOHN (Koresplit) Schnittstelle", {QStringLiteral("Bewegungen Datei:")}, {swsDatei}));
                  std::map<QString, Currency> d = delta(vorher);
                  // Each record's VAT is rounded on its own.
                  const Currency v = steuerAufNettoCent(n1, satz) + steuerAufNettoCent(n2, satz);
                  EXPECT_EQ(d[QStringLiteral("7600")], n1 + n2);
                  EXPECT_EQ(d[QStringLiteral("9100")], -(n1 + n2 + v) + Currency(500));
                  EXPECT_EQ(d[QStringLiteral("2800")], -Currency(500));
                  EXPECT_EQ(ohne(d, {"7600", "9100", "2800"}), v) << "the input tax";
                  EXPECT_TRUE(kostenstelleDa(QStringLiteral("300"))) << "created by the import";
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("300")), n1 + n2) << "the net amounts on the new cost centre";

                  // SBS: amounts are gross; the cost line carries the net amount.
                  const QString sbsTag = tag.toString(QStringLiteral("ddMMyy"));
                  const auto sbs = [&](char art, const char* cent, const char* soll, const char* haben, const char* text) {
                      return fest({{5, QString(QChar::fromLatin1(art))}, {6, nullen(QString::fromLatin1(cent), 9)}, {15, nullen(QString::fromLatin1(soll), 9)},
                                   {24, sbsTag}, {37, *haben ? nullen(QString::fromLatin1(haben), 9) : QString()}, {46, QString::fromLatin1(text)},
                                   {78, nullen(QStringLiteral("200"), 9)}});
                  };
                  const QString sbsDatei = ordner + QStringLiteral("/SBS.TXT");
                  ansiSchreiben(sbsDatei, {sbs('1', "12000", "7600", "", "Lohn"), sbs('1', "6001", "7600", "", "Lohn"), sbs('2', "30000", "2800", "", "Bank")});
                  const Currency g1 = Currency(120), g2 = geld("60.01");
                  // The VAT inside a gross amount: gross x r / (100 + r), to the cent, computed apart.
                  const auto drin = [&](Currency g) {
                      const __int128 n = __int128(g.Raw()) * satz.Raw();
                      const __int128 dd = __int128((Currency(100) + satz).Raw()) * 100;
                      return Currency::FromRaw(int64_t((2 * n + dd) / (2 * dd) * 100));
                  };
                  const Currency vSbs = drin(g1) + drin(g2);
                  const std::map<QString, Currency> vorSbs = alleSalden();
                  const Currency koreVor = koreSummeKostenstelle(QStringLiteral("200"));
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "SBS-LOHN (Koresplit) Schnittstelle", {QStringLiteral("Bewegungen Datei:")}, {sbsDatei}));
                  d = delta(vorSbs);
                  EXPECT_EQ(d[QStringLiteral("7600")], g1 + g2 - vSbs);
                  EXPECT_EQ(d[QStringLiteral("9100")], -(g1 + g2) + Currency(300)) << "position 5 not 1: the sides swapped";
                  EXPECT_EQ(d[QStringLiteral("2800")], -Currency(300));
                  EXPECT_EQ(ohne(d, {"7600", "9100", "2800"}), vSbs);
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("200")) - koreVor, g1 + g2 - vSbs);

                  // An account the client lacks ends the conversion at its line; no cost centre is made.
                  const QString fehlt = ordner + QStringLiteral("/FEHLT.TXT");
                  ansiSchreiben(fehlt, {sws("7600", "L2", true, "100", "400"), sws("7777", "L2", false, "100", "400")});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  spezialimportLauf(main, ui.services, "SWS-LOHN (Koresplit) Schnittstelle", {QStringLiteral("Bewegungen Datei:")}, {fehlt},
                                    QStringLiteral("Konto 7777 existiert nicht!"));
                  EXPECT_TRUE(delta(zwischen).empty());
                  EXPECT_FALSE(kostenstelleDa(QStringLiteral("400"))) << "nothing created for a file that was not converted";

                  // The settings file beside the export translates the contra account and the
                  // cost centre, derives the profit centre from the translated centre and, asked
                  // to, puts it into the cost lines; both centres are new and created.
                  const int32_t lohnNeu = neuesKonto("9110");
                  ASSERT_NE(lohnNeu, 0);
                  ASSERT_FALSE(kostenstelleDa(QStringLiteral("250")));
                  ASSERT_FALSE(codeDa<TBaseProfitcenter>(QStringLiteral("25")));
                  ansiSchreiben(ordner + QStringLiteral("/VeltaraImport.cfg"),
                                {QStringLiteral("[Default]"), QStringLiteral("BelegkreisIstProfitcenter=1"), QStringLiteral("[KOSTENSTELLE]"), QStringLiteral("200=250"),
                                 QStringLiteral("[PROFITCENTER]"), QStringLiteral("MASKE=XX"), QStringLiteral("[SACHKONTO]"), QStringLiteral("9100=9110")});
                  const std::map<QString, Currency> vorCfg = alleSalden();
                  const Currency kore200 = koreSummeKostenstelle(QStringLiteral("200"));
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "SBS-LOHN (Koresplit) Schnittstelle", {QStringLiteral("Bewegungen Datei:")}, {sbsDatei}));
                  d = delta(vorCfg);
                  EXPECT_EQ(d[QStringLiteral("7600")], g1 + g2 - vSbs);
                  EXPECT_EQ(d[QStringLiteral("9110")], -(g1 + g2) + Currency(300)) << "the contra account translated";
                  EXPECT_EQ(d[QStringLiteral("9100")], Currency());
                  EXPECT_EQ(d[QStringLiteral("2800")], -Currency(300));
                  EXPECT_EQ(ohne(d, {"7600", "9110", "2800"}), vSbs);
                  EXPECT_EQ(saldenSumme(sachkonten(d)), Currency());
                  EXPECT_TRUE(kostenstelleDa(QStringLiteral("250"))) << "the translated cost centre, created";
                  EXPECT_TRUE(codeDa<TBaseProfitcenter>(QStringLiteral("25"))) << "the profit centre of the mask, created";
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("250")), g1 + g2 - vSbs);
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("200")), kore200) << "nothing on the untranslated centre";
                  EXPECT_EQ(koreSummeProfitcenter(QStringLiteral("25")), g1 + g2 - vSbs) << "BelegkreisIstProfitcenter: the profit centre in the cost lines";

                  // Without the option the profit centre stays out of the cost lines.
                  ansiSchreiben(ordner + QStringLiteral("/VeltaraImport.cfg"), {QStringLiteral("[KOSTENSTELLE]"), QStringLiteral("200=250"),
                                                                                  QStringLiteral("[PROFITCENTER]"), QStringLiteral("MASKE=XX")});
                  const Currency pcVor = koreSummeProfitcenter(QStringLiteral("25")), kstVor = koreSummeKostenstelle(QStringLiteral("250"));
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "SBS-LOHN (Koresplit) Schnittstelle", {QStringLiteral("Bewegungen Datei:")}, {sbsDatei}));
                  EXPECT_EQ(koreSummeProfitcenter(QStringLiteral("25")), pcVor);
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("250")) - kstVor, g1 + g2 - vSbs);
              }),
              0);
}

// SAP: invoices split by revenue kind at the invoice's rate, the kind-3 line taking what the
// others leave; amounts with a trailing minus and decimal places; a USD invoice converted at the
// USD buying rate of its date; a file is listed in "already.txt" only after its import, a second
// run takes only new files, and a file with an invoice after the month of the last USD rate waits
// whole.
TEST_F(FibuLohnKonverter, SapInvoicesAreSplitByRevenueKindConvertedAndEachFileTakenOnce)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("sapein"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate von = AktBuchungsJahr->LVon_Datum().ToDate();
                  const Currency satz = sachkontoSatz("4000");
                  // The USD rate of the year's first day: 1,25 USD for one unit of the book currency.
                  RunInTransaction([&] {
                      TWaehrung usd;
                      usd.GetPB()->SetStatusFilter({4, 9});
                      int32_t code = 0, id = 0;
                      for (usd.GetPB()->First(); usd.GetPB()->status() == 0; usd.GetPB()->Next()) {
                          code = std::max(code, usd.fCode);
                          id = std::max(id, usd.fID);
                      }
                      usd.Init();
                      usd.fID = id + 1;
                      usd.fCode = code + 1;
                      usd.SBezeichnung(QStringLiteral("USD"));
                      usd.SBeschreibung(QStringLiteral("US-Dollar"));
                      usd.SFaktor_Nr(wfEins);
                      usd.fEU_Waehrung = false;
                      usd.fAnkaufskurs = usd.fVerkaufskurs = 1.25;
                      usd.GetPB()->Insert();
                      ASSERT_EQ(usd.GetPB()->status(), 0);
                      TBaseWaehrungKurs k;
                      k.Init();
                      k.fWaehrung_ID = usd.fID;
                      k.SAb_Datum(TDateTime::FromDate(von));
                      k.SFaktor_Nr(wfEins);
                      k.fAnkaufskurs = 1.25;
                      k.fVerkaufskurs = 1.25;
                      k.GetPB()->Insert();
                      ASSERT_EQ(k.GetPB()->status(), 0);
                  });
                  QDir().mkpath(ProgImportOrdnerUSR + QStringLiteral("SAP"));
                  ansiSchreiben(ProgImportOrdnerUSR + QStringLiteral("SAP/SAPImport.cfg"),
                                {QStringLiteral("[Sachkonto]"), QStringLiteral("4711_%1_1=4000").arg(satz.ToString(0)), QStringLiteral("4711_%1_2=4000").arg(satz.ToString(0)),
                                 QStringLiteral("4711_%1_3=4000").arg(satz.ToString(0))});
                  // Amounts with two decimal places: 12000 reads 120,00.
                  const auto cent = [](Currency c, int breite) {
                      const qint64 n = c.Raw() / 100;
                      return (QString::number(n < 0 ? -n : n) + (n < 0 ? QStringLiteral("-") : QString())).rightJustified(breite, u' ');
                  };
                  const auto rechnung = [&](QDate datum, const char* nr, const char* waehrung, Currency brutto, Currency mwst, Currency k1, Currency k2) {
                      return fest({{1, QStringLiteral("100")}, {41, datum.toString(QStringLiteral("ddMMyyyy"))}, {122, QString::fromLatin1(nr)},
                                   {155, QString::fromLatin1(waehrung)}, {219, cent(satz, 7)}, {226, QStringLiteral("  2800")},
                                   {328, QStringLiteral("000000000000004711")}, {440, cent(brutto, 16)}, {462, cent(k1, 31)}, {647, cent(k2, 31)},
                                   {858, cent(mwst, 15)}, {874, QStringLiteral("2").rightJustified(17, u' ')}},
                                  900);
                  };
                  // Invoice 1: kind 1 only, 100 net; invoice 2: kinds 1 and 2 of 33,33 each and a
                  // rest of 33,34 for kind 3, total VAT 20,00 (the computed 6,67 twice leaves 6,66);
                  // invoice 3 in USD, a credit note of -50 net.
                  const Currency v1 = steuerAufNettoCent(Currency(100), satz);
                  const Currency t2 = Currency(100) + steuerAufNettoCent(Currency(100), satz);
                  const Currency usdNetto = -Currency(50), usdMwst = steuerAufNettoCent(usdNetto, satz);
                  const QString f1 = ordner + QStringLiteral("/A_RECHNUNGEN.TXT");
                  ansiSchreiben(f1, {QStringLiteral("000KOPF"), rechnung(von.addDays(3), "R1", "EUR", Currency(100) + v1, v1, Currency(100), Currency()),
                                     rechnung(von.addDays(4), "R2", "EUR", t2, steuerAufNettoCent(Currency(100), satz), geld("33.33"), geld("33.33")),
                                     rechnung(von.addDays(5), "R3", "USD", usdNetto + usdMwst, usdMwst, usdNetto, Currency()), QStringLiteral("999ENDE")});
                  ansiSchreiben(ordner + QStringLiteral("/B_KEINE.TXT"), {QStringLiteral("Irgendein Text")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Korvan SAP Schnittstelle", bez, {f1}));
                  std::map<QString, Currency> d = delta(vorher);
                  // The USD invoice in the book currency: its gross at 1,25, to the cent.
                  const Currency usdBrutto = usdNetto + usdMwst;
                  const Currency usdInland = RoundExtC(usdBrutto / geld("1.25"), 2);
                  EXPECT_EQ(d[QStringLiteral("2800")], Currency(100) + v1 + t2 + usdInland) << [] {
                      QString t;
                      for (const QFileInfo& f : QDir(ProgImportOrdnerUSR + QStringLiteral("SAP/orig")).entryInfoList(QDir::Files)) {
                          QFile x(f.filePath());
                          x.open(QIODevice::ReadOnly);
                          t += AnsiToStr(x.readAll());
                      }
                      return t.toStdString();
                  }();
                  EXPECT_EQ(saldenSumme(sachkonten(d)), Currency());
                  QFile liste(ProgImportOrdnerUSR + QStringLiteral("SAP/already.txt"));
                  ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
                  EXPECT_EQ(AnsiToStr(liste.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), QStringList {QStringLiteral("A_RECHNUNGEN.TXT")})
                      << "the file without a 000 record is no invoice file";
                  liste.close();

                  // Second run: one new file, another with an invoice beyond the month of the last
                  // USD rate, which waits whole.
                  const QString f2 = ordner + QStringLiteral("/C_NEU.TXT");
                  ansiSchreiben(f2, {QStringLiteral("000"), rechnung(von.addDays(6), "R4", "EUR", Currency(100) + v1, v1, Currency(100), Currency())});
                  const QDate spaet = von.addMonths(1).addDays(1);
                  ansiSchreiben(ordner + QStringLiteral("/D_SPAET.TXT"), {QStringLiteral("000"), rechnung(von.addDays(6), "R5", "EUR", Currency(100) + v1, v1, Currency(100), Currency()),
                                                                        rechnung(spaet, "R6", "EUR", Currency(100) + v1, v1, Currency(100), Currency())});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  TSammelBroadcastRecv meldungen(TLogMessage::Klasse, 0);
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Korvan SAP Schnittstelle", bez, {f1}));
                  d = delta(zwischen);
                  EXPECT_EQ(d[QStringLiteral("2800")], Currency(100) + v1) << "only the new file's invoice";
                  EXPECT_FALSE(meldungen.Texte().filter(QStringLiteral("D_SPAET.TXT (%1)").arg(spaet.toString(QStringLiteral("dd.MM.yyyy")))).isEmpty())
                      << meldungen.Texte().join(u'\n').toStdString();
                  ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
                  EXPECT_EQ(AnsiToStr(liste.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                            (QStringList {QStringLiteral("A_RECHNUNGEN.TXT"), QStringLiteral("C_NEU.TXT")}));
                  liste.close();

                  // An invoice of a customer account the client lacks waits in "Fehlerhaft" beside the
                  // working folder's journal; once the account is there the next run offers it (No:
                  // import it again) and books it, while no file is converted twice.
                  const auto fremd = fest({{1, QStringLiteral("100")}, {41, von.addDays(8).toString(QStringLiteral("ddMMyyyy"))}, {122, QStringLiteral("R7")},
                                           {155, QStringLiteral("EUR")}, {219, cent(satz, 7)}, {226, QStringLiteral("  2801")},
                                           {328, QStringLiteral("000000000000004711")}, {440, cent(Currency(100) + v1, 16)}, {462, cent(Currency(100), 31)},
                                           {858, cent(v1, 15)}, {874, QStringLiteral("2").rightJustified(17, u' ')}},
                                          900);
                  ansiSchreiben(ordner + QStringLiteral("/E_FEHLT.TXT"), {QStringLiteral("000"), fremd});
                  const std::map<QString, Currency> vorFehlt = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Korvan SAP Schnittstelle", bez, {f1}));
                  EXPECT_TRUE(delta(vorFehlt).empty());
                  EXPECT_FALSE(QDir(ProgImportOrdnerUSR + QStringLiteral("SAP/Fehlerhaft")).entryList({QStringLiteral("AKTUELL_*")}, QDir::Files).isEmpty());
                  neuesKonto("2801");
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Korvan SAP Schnittstelle", bez, {f1}, QString(), [&] {
                      ui.services.ExpectMessage(QStringLiteral("wurden 1 Buchungen nicht importiert!"), mrNo);
                  }));
                  d = delta(vorFehlt);
                  EXPECT_EQ(d[QStringLiteral("2801")], Currency(100) + v1);
                  EXPECT_EQ(d[QStringLiteral("4000")], -Currency(100));
                  EXPECT_EQ(saldenSumme(sachkonten(d)), Currency());
              }),
              0);
}

} // namespace fibulohnkonverter
