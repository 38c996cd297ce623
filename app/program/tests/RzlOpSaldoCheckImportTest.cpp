// RZL's open-item list and the RZL and BMD balance-list checks through "Spezialimporte" of the
// program the first start made. The customer and the vendor come from an RZL account list; the
// open items book against 9999 (both sides of a line netted, an item older than the first fiscal
// year dated at its start); the checks write "SaldoDiff.txt" beside their list, with the values
// this test computes from the client's balances, and book a customer's or vendor's differing
// opening balance against 9800.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/KonverterSuche.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

using namespace erstermonat;

namespace rzlopsaldocheck {

// A customer 20001, a vendor 33001 and the transit account 9999 of the open client, from RZL's
// account list.
void partnerAusKontenliste(TfmMainFibu& main, TScriptedUiServices& ui, const QString& ordner)
{
    const QString liste = ordner + QStringLiteral("/konten.txt");
    ansiZeilenSchreiben(liste, {QStringLiteral("Kontoart\tKonto\tKontotext\tKontotext_Zeile_2\tUID\tLand\tStrasse\tPLZ\tOrt"),
                                QStringLiteral("5\t20001\tKunde Alpha\t\t\tA\tGasse 1\t1010\tWien"),
                                QStringLiteral("7\t33001\tLieferant Beta\t\t\tA\tGasse 2\t1020\tWien"), QStringLiteral("3\t9999\tTransitkonto\t\t\t\t\t\t")});
    spezialimportLauf(main, ui, "RZL GDPDU", {QStringLiteral("Journal-Datei:"), QStringLiteral("Salden-Datei:")}, {QString(), liste});
}

const char* const kOpKopf = "Konto;Soll;Haben;Beleg;BK;Text;Datum;OP-Nummer";

// The balance changes of a run, collective accounts of customers and vendors left out.
std::map<QString, Currency> ohneSammelkonten(std::map<QString, Currency> m)
{
    std::erase_if(m, [](const auto& e) { return persSammelkonto(e.first); });
    return m;
}

// An amount as the report writes it: decimal comma, no grouping, no trailing zeros.
QString berichtBetrag(Currency c)
{
    QString s = QString::number(c.ToDouble(), 'f', 2);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s.replace(u'.', u',');
}

// The open amount of the customer's or vendor's item of that number; none when there is none.
std::optional<Currency> offenerPosten(const QString& ktonr, const QString& nummer)
{
    TKonto* k = KontoWoPB(ktonr);
    if (!k)
        return std::nullopt;
    const int32_t kontoID = k->fID;
    TOPHeader op;
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), nummer, TDateTime());
    op.GetPB()->Get(9);
    if (op.GetPB()->status() != 0 || op.fKonto_ID != kontoID || op.LOP_Nummer().trimmed() != nummer)
        return std::nullopt;
    op.ClearCache();
    return op.LSummeOffen() ? op.LSummeOffen()->LBetragPrimaer() : Currency();
}

Currency betragOhneVorzeichen(Currency c) { return c < Currency() ? -c : c; }

// The journal a converter's run handed to the booking import (kept in "orig").
std::vector<TVtlBewImpLine> gebuchtesJournal(const char* konverter)
{
    const QDir orig(QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("Spezialimport/%1/orig").arg(QString::fromLatin1(konverter))));
    std::vector<TVtlBewImpLine> r;
    for (const QString& datei : orig.entryList({QStringLiteral("*_Journal.txt")}, QDir::Files, QDir::Time))
        for (const QString& z : textZeilenLesen(orig.filePath(datei)))
            if (z.startsWith(u'J'))
                r.push_back(TVtlBewImpLine::FromString(z));
    return r;
}

} // namespace rzlopsaldocheck

using namespace rzlopsaldocheck;

class RzlOpSaldoCheckImport : public ErsterTag { };

TEST_F(RzlOpSaldoCheckImport, TheOpenItemListBooksEachItemAgainst9999AndMakesTheOpenItems)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rzlop"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  ASSERT_NO_FATAL_FAILURE(partnerAusKontenliste(main, ui.services, ordner));
                  const QDate beginn = TBuchungsjahr::AeltestesBuchungsjahr(true).ToDate();
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9), alt = beginn.addMonths(-10).addDays(14);
                  const QString ttmmjj = tag.toString(QStringLiteral("ddMMyy")), altTTMMJJ = alt.toString(QStringLiteral("ddMMyy"));
                  const QString liste = ordner + QStringLiteral("/op.txt");
                  ansiZeilenSchreiben(liste, {QLatin1String(kOpKopf), QStringLiteral("20001;120,00;;R1;AR;Rechnung 1;%1;R1").arg(ttmmjj),
                                              QStringLiteral("33001;;50,00;E1;ER;Eingang 1;%1;0").arg(ttmmjj),
                                              // Both sides filled: what is left of them, 70.
                                              QStringLiteral("20001;100,00;30,00;R2;;Teilzahlung;%1;R2").arg(ttmmjj),
                                              // Older than the first fiscal year: dated at its start, the invoice keeps its date.
                                              QStringLiteral("20001;1.000,50;;R3;AR;Alt;%1;R3").arg(altTTMMJJ)});
                  const std::map<QString, Currency> vorher = alleSalden();
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP", {QStringLiteral("Journal-Datei:")}, {liste}));
                      EXPECT_TRUE(empfaenger.Texte().join(u'\n').contains(QStringLiteral("Journal.txt: 4 Belege gebucht, 0 übersprungen, 0 Belege nicht importiert")))
                          << empfaenger.Texte().join(u'\n').toStdString();
                  }
                  const std::map<QString, Currency> diff = ohneSammelkonten(saldenAenderung(vorher, alleSalden()));
                  const std::map<QString, Currency> erwartet = {{QStringLiteral("20001"), Currency::FromRaw(11905000)},
                                                                {QStringLiteral("33001"), Currency::FromRaw(-500000)},
                                                                {QStringLiteral("9999"), Currency::FromRaw(-11405000)}};
                  EXPECT_EQ(diff, erwartet);

                  const std::vector<TVtlBewImpLine> j = gebuchtesJournal("RZL OP");
                  ASSERT_EQ(j.size(), 4u);
                  const QString fmt = QStringLiteral("dd.MM.yyyy");
                  EXPECT_EQ(j[1].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("9999"));
                  EXPECT_EQ(j[1].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("33001"));
                  EXPECT_EQ(j[1].Wert(TVtlBewImpLine::Rechnungsnummer), QString()) << "OP-Nummer 0";
                  EXPECT_EQ(j[2].Wert(TVtlBewImpLine::Belegart), QStringLiteral("AR"));
                  EXPECT_EQ(j[3].Wert(TVtlBewImpLine::Belegdatum), beginn.toString(fmt));
                  EXPECT_EQ(j[3].Wert(TVtlBewImpLine::Rechnungsdatum), alt.toString(fmt));
                  EXPECT_EQ(j[3].Wert(TVtlBewImpLine::Lfnd_Nr), QStringLiteral("4"));

                  // The booking import made the open items of the list.
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R1")), std::optional(Currency(120)));
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R2")), std::optional(Currency(70)));

                  // A date that is not DDMMYY stops the run before anything is booked.
                  const QString kaputt = ordner + QStringLiteral("/kaputt.txt");
                  ansiZeilenSchreiben(kaputt, {QLatin1String(kOpKopf), QStringLiteral("20001;5,00;;R9;AR;gut;%1;R9").arg(ttmmjj),
                                               QStringLiteral("20001;5,00;;R10;AR;falsch;%1;R10").arg(tag.toString(QStringLiteral("dd.MM.yy")))});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP", {QStringLiteral("Journal-Datei:")}, {kaputt},
                                                            QStringLiteral("kaputt.txt Zeile 3: \"%1\" ist kein gültiges Datum (TTMMJJ)")
                                                                .arg(tag.toString(QStringLiteral("dd.MM.yy")))));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

TEST_F(RzlOpSaldoCheckImport, TheBalanceChecksReportTheDifferencesAndBookThePartnersOpeningBalances)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("saldocheck"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  ASSERT_NO_FATAL_FAILURE(partnerAusKontenliste(main, ui.services, ordner));
                  // The document type of the corrections, as the bookkeeper makes it.
                  KonverterSuche::BelegartAnlegen(QStringLiteral("BB"));
                  // Balances to check: the customer's item of 120 against 9999.
                  const QString op = ordner + QStringLiteral("/op.txt");
                  ansiZeilenSchreiben(op, {QLatin1String(kOpKopf), QStringLiteral("20001;120,00;;R1;AR;Rechnung 1;%1;R1")
                                                                       .arg(AktBuchungsJahr->LVon_Datum().ToDate().addDays(3).toString(QStringLiteral("ddMMyy")))});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP", {QStringLiteral("Journal-Datei:")}, {op}));

                  // The report's lines of the client's accounts the list does not name: list values
                  // 0, the client's balance (the opening balances of a first year being 0).
                  const auto ungenannt = [](const std::map<QString, Currency>& salden, const QStringList& genannt) {
                      QStringList r;
                      for (const auto& [nr, s] : salden)
                          if (!genannt.contains(nr) && s != Currency())
                              r << QStringList({nr, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), berichtBetrag(s),
                                                berichtBetrag(s)})
                                       .join(u'\t');
                      return r;
                  };
                  const auto bericht = [&](const QString& liste) {
                      QStringList z = textZeilenLesen(QFileInfo(liste).absolutePath() + QStringLiteral("/SaldoDiff.txt"));
                      if (!z.isEmpty())
                          std::sort(z.begin() + 1, z.end());
                      return z;
                  };
                  const auto sortiert = [](QStringList kopfUndZeilen) {
                      std::sort(kopfUndZeilen.begin() + 1, kopfUndZeilen.end());
                      return kopfUndZeilen;
                  };

                  // RZL: the customer agrees; the vendor's opening balance 100 against the client's 0
                  // is booked and its closing balance compared on 100; the G/L account's opening
                  // difference only reported; an account the client lacks named in the protocol.
                  const QString rzl = ordner + QStringLiteral("/rzl/salden.txt");
                  ansiZeilenSchreiben(rzl, {QStringLiteral("Konto\tEröffnungsbilanz\tSaldo"), QStringLiteral("20001\t0\t120,00"), QStringLiteral("33001\t100,00\t100,00"),
                                            QStringLiteral("4000\t5,00\t0"), QStringLiteral("77777\t1,00\t1,00")});
                  std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL Saldo-Check", {QStringLiteral("Saldo-Datei:")}, {rzl}));
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_TRUE(protokoll.join(u'\n').contains(QStringLiteral("salden.txt Zeile 5: Konto 77777 gibt es im Mandanten nicht.")))
                      << protokoll.join(u'\n').toStdString();
                  QStringList erwartet = {QStringLiteral("Ktonr\tRZL-EB\tQxr-EB\tEB-DIFF\tRZL-Saldo\tQxr-Saldo\t\tSaldo-DIFF"),
                                          QStringLiteral("33001\t100\t0\t-100\t100\t100\t0"), QStringLiteral("4000\t5\t0\t-5\t0\t0\t0")};
                  erwartet << ungenannt(vorher, {QStringLiteral("20001"), QStringLiteral("33001"), QStringLiteral("4000")});
                  EXPECT_EQ(bericht(rzl), sortiert(erwartet));
                  const std::map<QString, Currency> gebucht = {{QStringLiteral("33001"), Currency(100)}, {QStringLiteral("9800"), Currency(-100)}};
                  EXPECT_EQ(ohneSammelkonten(saldenAenderung(vorher, alleSalden())), gebucht);
                  const std::vector<TVtlBewImpLine> j = gebuchtesJournal("RZL Saldo-Check");
                  ASSERT_EQ(j.size(), 1u);
                  EXPECT_EQ(j[0].Wert(TVtlBewImpLine::Belegart), QStringLiteral("BB"));
                  EXPECT_EQ(j[0].Wert(TVtlBewImpLine::Belegdatum), AktBuchungsJahr->LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
                  EXPECT_EQ(j[0].Wert(TVtlBewImpLine::Soll_Konto), QStringLiteral("33001"));
                  EXPECT_EQ(j[0].Wert(TVtlBewImpLine::Haben_Konto), QStringLiteral("9800"));

                  // BMD: five lines before the header; with the spaced-out caption the header is
                  // replaced and the expense account's balance taken as listed, without it negated.
                  TBaseSachkonto aufwand;
                  aufwand.GetPB()->SetStatusFilter({4, 9});
                  aufwand.SetKeyKontonummer(QStringLiteral("5000"));
                  aufwand.GetPB()->Curr();
                  ASSERT_EQ(aufwand.GetPB()->status(), 0);
                  ASSERT_EQ(aufwand.LArt_Nr(), saAufwand);
                  const QStringList vorspann = {QStringLiteral("BMD"), QStringLiteral("Saldenliste"), QString(), QStringLiteral("Seite 1"), QString()};
                  const QString bmd = ordner + QStringLiteral("/bmd/salden.csv");
                  ansiZeilenSchreiben(bmd, QStringList(vorspann) << QStringLiteral("Konto;B E Z E I C H N U N G;Eröffnung;S;H;US;UH;SS;SH")
                                                                 << QStringLiteral("20001;Alpha;50,00;0;0;0;0;120,00;0")
                                                                 << QStringLiteral("33001;Beta;0;0;0;0;0;100,00;0")
                                                                 << QStringLiteral("5000;Aufwand;0;0;0;0;0;0;7,00"));
                  vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Saldo-Check", {QStringLiteral("Saldo-Datei:")}, {bmd}));
                  // The customer's opening balance is booked, its closing balance compared on the
                  // client's own opening balance; the vendor agrees.
                  erwartet = QStringList {QStringLiteral("BMD-EB\tQxr-EB\tEB-DIFF\tBMD-Saldo\tQxr-Saldo\t\tSaldo-DIFF"),
                                          QStringLiteral("20001\t50\t0\t-50\t120\t120\t0"), QStringLiteral("5000\t0\t0\t0\t7\t0\t-7")}
                             << ungenannt(vorher, {QStringLiteral("20001"), QStringLiteral("33001"), QStringLiteral("5000")});
                  EXPECT_EQ(bericht(bmd), sortiert(erwartet));
                  const std::map<QString, Currency> bmdGebucht = {{QStringLiteral("20001"), Currency(50)}, {QStringLiteral("9800"), Currency(-50)}};
                  EXPECT_EQ(ohneSammelkonten(saldenAenderung(vorher, alleSalden())), bmdGebucht);

                  const QString bmdOhne = ordner + QStringLiteral("/bmd2/salden.csv");
                  ansiZeilenSchreiben(bmdOhne, QStringList(vorspann) << QStringLiteral("Kto-Nr;Bezeichnung;EB;Saldo Soll;Saldo Haben")
                                                                     << QStringLiteral("5000;Aufwand;0;0;7,00"));
                  vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BMD Saldo-Check", {QStringLiteral("Saldo-Datei:")}, {bmdOhne}));
                  erwartet = QStringList {QStringLiteral("BMD-EB\tQxr-EB\tEB-DIFF\tBMD-Saldo\tQxr-Saldo\t\tSaldo-DIFF"), QStringLiteral("5000\t0\t0\t0\t-7\t0\t7")}
                             << ungenannt(vorher, {QStringLiteral("5000")});
                  EXPECT_EQ(bericht(bmdOhne), sortiert(erwartet));
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty());

                  // An amount that is no amount books nothing and names file, line and column.
                  const QString kaputt = ordner + QStringLiteral("/kaputt/salden.txt");
                  ansiZeilenSchreiben(kaputt, {QStringLiteral("Konto\tEröffnungsbilanz\tSaldo"), QStringLiteral("33001\t1O0,00\t0")});
                  vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL Saldo-Check", {QStringLiteral("Saldo-Datei:")}, {kaputt},
                                                            QStringLiteral("salden.txt Zeile 2 Spalte \"Eröffnungsbilanz\": \"1O0,00\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty());
              }),
              0);
}

// "RZL OP Ausgleich": the customer's item the list also holds stays open, the one it lacks is
// paid in full and the list's item the customer lacks is made, all on one settlement voucher of
// the customer that comes to nothing and so closes by itself; the vendor's item stays. Items dated
// after "nurVorDatum" of "RZLImport.cfg" take no part. "IGEL OP Ausgleich" does the same for
// vendors alone, matching an item by the first nine characters of its number. No balance moves.
TEST_F(RzlOpSaldoCheckImport, TheSettlementKeepsTheListsItemsPaysTheOthersAndMakesTheMissingOnes)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("opausgleich"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  ASSERT_NO_FATAL_FAILURE(partnerAusKontenliste(main, ui.services, ordner));
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9), spaet = tag.addDays(30);
                  const QString ttmmjj = tag.toString(QStringLiteral("ddMMyy")), spaetTTMMJJ = spaet.toString(QStringLiteral("ddMMyy"));
                  const QString op = ordner + QStringLiteral("/op.txt");
                  ansiZeilenSchreiben(op, {QLatin1String(kOpKopf), QStringLiteral("20001;120,00;;R1;AR;Rechnung 1;%1;R1").arg(ttmmjj),
                                           QStringLiteral("20001;70,00;;R2;AR;Rechnung 2;%1;R2").arg(ttmmjj),
                                           QStringLiteral("20001;33,00;;R3;AR;Rechnung 3;%1;R3").arg(spaetTTMMJJ),
                                           QStringLiteral("33001;;50,00;E1;ER;Eingang 1;%1;E1").arg(ttmmjj),
                                           QStringLiteral("33001;;40,00;L1;ER;Eingang lang;%1;LANGE12345X").arg(ttmmjj)});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP", {QStringLiteral("Journal-Datei:")}, {op}));
                  const std::optional<Currency> lang = offenerPosten(QStringLiteral("33001"), QStringLiteral("LANGE12345X"));
                  ASSERT_TRUE(lang);
                  ASSERT_EQ(betragOhneVorzeichen(*lang), Currency(40));
                  ASSERT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R2")), std::optional(Currency(70)));
                  const std::optional<Currency> e1 = offenerPosten(QStringLiteral("33001"), QStringLiteral("E1"));
                  ASSERT_TRUE(e1);
                  EXPECT_EQ(betragOhneVorzeichen(*e1), Currency(50));

                  const QString liste = ordner + QStringLiteral("/ausgleich/liste.txt");
                  ansiZeilenSchreiben(ordner + QStringLiteral("/ausgleich/RZLImport.cfg"),
                                      {QStringLiteral("[Default]"), QStringLiteral("nurVorDatum=%1").arg(tag.addDays(10).toString(QStringLiteral("dd.MM.yyyy")))});
                  ansiZeilenSchreiben(liste, {QStringLiteral("Konto;Datum;Beleg;BK;Soll;Haben"), QStringLiteral("20001;%1;R1;AR;120,00;").arg(ttmmjj),
                                              QStringLiteral("20001;%1;R5;AR;100,00;30,00").arg(ttmmjj), QStringLiteral("33001;%1;E1;ER;;50,00").arg(ttmmjj),
                                              QStringLiteral("33001;%1;LANGE12345X;ER;;40,00").arg(ttmmjj)});
                  const std::map<QString, Currency> vorher = alleSalden();
                  int dialoge = 0;
                  // The dialog does its work and closes with OK by itself once it is shown; one
                  // left open fails the run.
                  const auto dialog = [&](TFormBase*) { ++dialoge; };
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP Ausgleich", {QStringLiteral("OP-Datei:")}, {liste}, QString(), [&] {
                          ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), dialog);
                          ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), dialog);
                      }));
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("RZL OP Ausgleich: 2 Konten ausgeglichen, 0 abgebrochen"))) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(dialoge, 2) << "the customer's and the vendor's";
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R1")), std::optional(Currency(120)));
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R2")), std::optional(Currency()));
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R3")), std::optional(Currency(33))) << "after nurVorDatum";
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R5")), std::optional(Currency(70)));
                  EXPECT_EQ(offenerPosten(QStringLiteral("33001"), QStringLiteral("E1")), e1) << "the list holds the vendor's item";
                  EXPECT_EQ(offenerPosten(QStringLiteral("33001"), QStringLiteral("LANGE12345X")), lang) << "RZL matches the whole number";
                  EXPECT_EQ(alleSalden(), vorher);

                  // "IGEL OP Ausgleich": vendors only, "IGEL.cfg" in the folder above the list, dates
                  // as dd.mm.yyyy. The vendor's E1 is missing from this list: paid, and the list's E7
                  // made; the customer's items are not touched.
                  const QString igel = ordner + QStringLiteral("/igel/liste/liste.txt");
                  ansiZeilenSchreiben(ordner + QStringLiteral("/igel/IGEL.cfg"),
                                      {QStringLiteral("[Default]"), QStringLiteral("nurVorDatum=%1").arg(tag.addDays(10).toString(QStringLiteral("dd.MM.yyyy")))});
                  ansiZeilenSchreiben(igel, {QStringLiteral("Konto;Datum;Beleg;BK;Soll;Haben"),
                                             QStringLiteral("33001;%1;E7;ER;;50,00").arg(tag.toString(QStringLiteral("dd.MM.yyyy"))),
                                             QStringLiteral("33001;%1;LANGE1234;ER;;40,00").arg(tag.toString(QStringLiteral("dd.MM.yyyy")))});
                  dialoge = 0;
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "IGEL OP Ausgleich", {QStringLiteral("OP-Datei:")}, {igel}, QString(),
                                                            [&] { ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), dialog); }));
                  EXPECT_EQ(dialoge, 1) << "the vendor's only";
                  EXPECT_EQ(offenerPosten(QStringLiteral("33001"), QStringLiteral("E1")), std::optional(Currency()));
                  EXPECT_EQ(offenerPosten(QStringLiteral("33001"), QStringLiteral("E7")), e1);
                  EXPECT_EQ(offenerPosten(QStringLiteral("33001"), QStringLiteral("LANGE12345X")), lang) << "IGEL matches the number's first nine characters";
                  EXPECT_EQ(offenerPosten(QStringLiteral("33001"), QStringLiteral("LANGE1234")), std::nullopt) << "so its list entry makes no item";
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R1")), std::optional(Currency(120)));
                  EXPECT_EQ(alleSalden(), vorher);

                  // A list without R1: paying it leaves the voucher with a rest, so the dialog waits
                  // for the user, who cancels; the voucher goes, the item stays, the run says so
                  // and goes on with the vendor.
                  const QString ohneR1 = ordner + QStringLiteral("/ausgleich/ohne_r1.txt");
                  ansiZeilenSchreiben(ohneR1, {QStringLiteral("Konto;Datum;Beleg;BK;Soll;Haben"), QStringLiteral("20001;%1;R5;AR;70,00;").arg(ttmmjj),
                                               QStringLiteral("33001;%1;E7;ER;;50,00").arg(ttmmjj), QStringLiteral("33001;%1;LANGE12345X;ER;;40,00").arg(ttmmjj)});
                  bool offenGeblieben = false;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP Ausgleich", {QStringLiteral("OP-Datei:")}, {ohneR1}, QString(), [&] {
                          ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
                              QApplication::processEvents();
                              offenGeblieben = f->ModalResult() == mrNone;
                              f->SetModalResult(mrCancel);
                          });
                          ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), dialog);
                      }));
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_TRUE(offenGeblieben) << "a voucher with a rest is the user's to finish";
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Konto 20001: Ausgleich abgebrochen, der Ausgleichsbeleg wurde entfernt")))
                      << protokoll.join(u'\n').toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("RZL OP Ausgleich: 1 Konten ausgeglichen, 1 abgebrochen"))) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R1")), std::optional(Currency(120)));
                  EXPECT_EQ(offenerPosten(QStringLiteral("33001"), QStringLiteral("E7")), e1);
                  EXPECT_EQ(alleSalden(), vorher);
              }),
              0);
}

// "EBMode=1" in "RZLImport.cfg": the list no longer holds the customer's R1, so paying it leaves
// the settlement voucher with a rest; the customer's opening-balance item (document type "EB")
// takes that rest, the voucher comes to nothing and the dialog closes by itself. The customer's
// open items keep their sum (computed here before and after) and no balance moves.
TEST_F(RzlOpSaldoCheckImport, WithEBModeTheOpeningBalanceItemTakesTheSettlementsRest)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("opausgleich_eb"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  ASSERT_NO_FATAL_FAILURE(partnerAusKontenliste(main, ui.services, ordner));
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const QString ttmmjj = tag.toString(QStringLiteral("ddMMyy"));
                  // The office's document type of opening balances, which the standard data lacks.
                  RunInTransaction([&] {
                      einfuegen<TBaseBelegart>([](TBaseBelegart& b) {
                          b.fCode = 20;
                          b.SBezeichnung(QStringLiteral("EB"));
                      });
                  });
                  const QString op = ordner + QStringLiteral("/op.txt");
                  ansiZeilenSchreiben(op, {QLatin1String(kOpKopf), QStringLiteral("20001;500,00;;EB1;EB;Eröffnung;%1;EB1").arg(ttmmjj),
                                           QStringLiteral("20001;120,00;;R1;AR;Rechnung 1;%1;R1").arg(ttmmjj)});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP", {QStringLiteral("Journal-Datei:")}, {op}));
                  ASSERT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("EB1")), std::optional(Currency(500)));
                  ASSERT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R1")), std::optional(Currency(120)));

                  const QString liste = ordner + QStringLiteral("/ausgleich/liste.txt");
                  ansiZeilenSchreiben(ordner + QStringLiteral("/ausgleich/RZLImport.cfg"),
                                      {QStringLiteral("[Default]"), QStringLiteral("EBMode=1"),
                                       QStringLiteral("nurVorDatum=%1").arg(tag.addDays(10).toString(QStringLiteral("dd.MM.yyyy")))});
                  ansiZeilenSchreiben(liste, {QStringLiteral("Konto;Datum;Beleg;BK;Soll;Haben"), QStringLiteral("20001;%1;EB1;EB;500,00;").arg(ttmmjj)});
                  const std::map<QString, Currency> vorher = alleSalden();
                  bool vonSelbst = false;
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RZL OP Ausgleich", {QStringLiteral("OP-Datei:")}, {liste}, QString(), [&] {
                          ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* f) {
                              QApplication::processEvents();
                              vonSelbst = f->ModalResult() != mrNone;
                              if (!vonSelbst)
                                  f->SetModalResult(mrCancel);
                          });
                      }));
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_TRUE(vonSelbst) << "the opening-balance item takes the rest, the voucher comes to nothing";
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("RZL OP Ausgleich: 1 Konten ausgeglichen, 0 abgebrochen"))) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("R1")), std::optional(Currency()));
                  EXPECT_EQ(offenerPosten(QStringLiteral("20001"), QStringLiteral("EB1")), std::optional(Currency(500) + Currency(120)))
                      << "the open items' sum stays 620";
                  EXPECT_EQ(alleSalden(), vorher);
              }),
              0);
}
