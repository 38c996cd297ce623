// "Turista Schnittstelle" in "Spezialimporte", run by the bookkeeper on the client the first
// start made: the customers of the customer file (also set up as vendors "3…"), the vendors of
// the vendor file, the travel accounts "5…" of the booking file as customers, and its bookings;
// a later customer file gives an existing customer "Y<former number>" its new number. Every
// balance change is computed here from the files written, the VAT in a gross amount to the cent;
// a value that does not read stops the run at its line and changes nothing, renumbering included.

#include "app/program/tests/ErsterMonat.h"

#include "app/services/ProtokollBroadcast.h"
#include "base/utils/NumberSeparators.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <map>

using namespace erstermonat;

namespace turistaimport {

// Imports self-written customer, vendor and booking files through the program's own import dialog
// and compares the account balances before and after. One test makes three runs that build on each
// other: a good one that creates the accounts, one stopped by an unreadable amount, and the mended
// one that renumbers a customer of the first run. The expected amounts come from the same
// variables that fill the files, so a changed amount carries through to the checks. The small
// helpers build the booking lines, look up accounts and read single balance changes.
class TuristaImport : public ErsterTag { };

// The errors and warnings the run's protocol receives.
class TTuristaMeldungen : public TProtokollEmpfaengerBasis {
public:
    TTuristaMeldungen() : TProtokollEmpfaengerBasis(6) { }
    // Keeps each text it receives in order of arrival, whatever its time or number.
    void Empfangen(TDateTime, const QString& text, int) override { texte << text; }
    QStringList texte;
};

// An amount as the travel system writes it, in the program's number format.
QString programmBetrag(Currency c) { return c.ToString(2).replace(u'.', NumberDecimalSeparator()); }
// An account that is not in the map counts as unchanged. A booking that never arrived therefore
// shows as 0 against the expected amount instead of throwing, as at() would.
Currency aenderung(const std::map<QString, Currency>& d, const char* k)
{
    const auto it = d.find(QString::fromLatin1(k));
    return it == d.end() ? Currency() : it->second;
}
// A booking line: the fields at their (0-based) positions, TAB-separated.
QString buchung(const std::map<int, QString>& felder)
{
    // Starts from 32 empty fields, so a line has 31 tabs however few fields are given. Positions
    // must stay within 0 to 31; the highest used here is 24.
    QStringList f(32);
    for (const auto& [i, w] : felder)
        f[i] = w;
    return f.join(u'\t');
}
// True only if the read succeeds and the record holds exactly the number asked for, trimmed of
// padding. A missing account gives false and does not end the test, which the checks for absent
// accounts rely on.
bool kontoDa(const QString& nr)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nr;
}

TEST_F(TuristaImport, CustomersVendorsTravelAccountsAndBookingsThenARenumberedCustomer)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("turista"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // The travel accounts come as customers of an area of their own.
                  ASSERT_NO_FATAL_FAILURE(bereichWieStandard(true, 9, "Reisekonten"));
                  sachkontoOhneSteuer("5999");
                  // The fifth day of the open fiscal year, whatever today's date is: a year from 1
                  // January gives 5 January.
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  // The rate comes from account 4000 itself. It must be above 0, or the VAT
                  // amounts would be zero and the tax check below would prove nothing.
                  const int satz = int(sachkontoSatz("4000").ToDouble());
                  ASSERT_GT(satz, 0);
                  // The order of these labels is the order in which each run passes its files:
                  // customers, vendors, bookings.
                  const QStringList bez = {QStringLiteral("Kunden-Datei"), QStringLiteral("Lieferanten-Datei"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString kunden = ordner + QStringLiteral("/kunden.csv"), lieferanten = ordner + QStringLiteral("/lieferanten.csv"),
                                buchungen = ordner + QStringLiteral("/buchungen.txt");
                  ansiZeilenSchreiben(kunden, {QStringLiteral("Nr;Name;Strasse;Land;PLZ;Ort;Alt;Konto;Debitor_Kreditor_neu;UID;x;Bank;BIC;IBAN"),
                                               QStringLiteral("0;Reisebüro Sonne;Ring 1;A;1010;Wien;;20501;320501;;;;;"),
                                               QStringLiteral("0;Altkunde Berg;Gasse 3;A;6020;Innsbruck;;Y17;;;;;;")});
                  ansiZeilenSchreiben(lieferanten, {QStringLiteral("Nr;Name;Strasse;Land;PLZ;Ort;Alt;Konto;Debitor_Kreditor_neu;UID"),
                                                    QStringLiteral("0;Hotel Adler;Platz 2;A;5020;Salzburg;;300100")});
                  // Gross amounts whose VAT is computed apart, one with a thousands point where the
                  // program's decimal separator is the comma.
                  const Currency b1 = geld(QStringLiteral("1.200,00")), b2 = geld(QStringLiteral("100,03")), b3 = geld(QStringLiteral("80,00")),
                                 b4 = geld(QStringLiteral("10,00"));
                  // With a rate of 20, for example, 1200.00 contains 200.00 of VAT and 100.03
                  // contains 16.67, which leaves 83.36 net. The second amount is there because its
                  // VAT does not come out even.
                  const Currency m1 = steuerAusBrutto(b1, satz), m2 = steuerAusBrutto(b2, satz);
                  const QString b1Text = NumberDecimalSeparator() == u',' ? QStringLiteral("1.200,00") : programmBetrag(b1);
                  // Both spellings of the date must be read: T2 carries the one with points, the
                  // other lines the one without.
                  const QString datum = tag.toString(QStringLiteral("ddMMyyyy")), punktDatum = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  const QString s = QString::number(satz);
                  // Position 15 takes the gross amount as a plus and position 24 the net amount as
                  // a minus, for "AR" and "ER" alike. Account 512345 stands in neither of the
                  // other files, so only its booking line can bring it in.
                  ansiZeilenSchreiben(buchungen,
                                      {buchung({{2, datum}, {3, QStringLiteral("T1")}, {4, QStringLiteral("AR")}, {6, QStringLiteral("EUR")}, {9, b1Text},
                                                {11, programmBetrag(m1)}, {13, s}, {14, QStringLiteral("Reise Wien")}, {15, QStringLiteral("20501")}, {24, QStringLiteral("4000")}}),
                                       QString(),
                                       buchung({{2, punktDatum}, {3, QStringLiteral("T2")}, {4, QStringLiteral("AR")}, {6, QStringLiteral("EUR")}, {9, programmBetrag(b2)},
                                                {11, programmBetrag(m2)}, {13, s}, {14, QStringLiteral("Reisekonto")}, {15, QStringLiteral("512345")}, {24, QStringLiteral("4000")}}),
                                       buchung({{2, datum}, {3, QStringLiteral("E1")}, {4, QStringLiteral("ER")}, {6, QStringLiteral("EUR")}, {9, programmBetrag(b3)},
                                                {11, programmBetrag(Currency())}, {13, QStringLiteral("0")}, {14, QStringLiteral("Hotel")}, {15, QStringLiteral("5999")},
                                                {24, QStringLiteral("300100")}}),
                                       buchung({{2, datum}, {3, QStringLiteral("T3")}, {4, QStringLiteral("AR")}, {6, QStringLiteral("EUR")}, {9, programmBetrag(b4)},
                                                {11, programmBetrag(Currency())}, {13, QStringLiteral("0")}, {14, QStringLiteral("Altkunde")}, {15, QStringLiteral("Y17")},
                                                {24, QStringLiteral("5999")}})});
                  // Balances and voucher count are taken before the run, since only the
                  // differences are checked and the client may already hold bookings.
                  std::map<QString, Currency> v = alleSalden();
                  const int belegeVorher = belege();
                  // A fatal failure inside a helper leaves only that helper. The macro ends the
                  // lambda too, so the checks below never run on a failed import.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Turista Schnittstelle", bez, {kunden, lieferanten, buchungen}));
                  for (const char* nr : {"20501", "320501", "Y17", "300100", "512345"})
                      EXPECT_TRUE(kontoDa(QString::fromLatin1(nr))) << nr;
                  TKunde reise;
                  reise.GetPB()->SetStatusFilter({4, 9});
                  reise.SetKeyKtonr(QStringLiteral("512345"));
                  reise.GetPB()->Curr();
                  ASSERT_EQ(reise.GetPB()->status(), 0) << "the travel account is a customer";
                  // Follows the customer's area to its record: code 9 is the area set up at the
                  // start of this run.
                  TBaseBereich bereich;
                  ASSERT_TRUE(LiesID(bereich, int32_t(reise.fBereich_ID)));
                  EXPECT_EQ(int(bereich.fCode), 9);
                  // kontoDa does not tell a customer from a vendor, so 320501 is read here as a
                  // vendor record.
                  TLieferant alsLieferant;
                  alsLieferant.GetPB()->SetStatusFilter({4, 9});
                  alsLieferant.SetKeyKtonr(QStringLiteral("320501"));
                  alsLieferant.GetPB()->Curr();
                  ASSERT_EQ(alsLieferant.GetPB()->status(), 0) << "the customer as a vendor";
                  std::map<QString, Currency> d = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(aenderung(d, "20501"), b1);
                  EXPECT_EQ(aenderung(d, "512345"), b2);
                  EXPECT_EQ(aenderung(d, "Y17"), b4);
                  // With a rate of 20 this is -(1000.00 + 83.36) = -1083.36.
                  EXPECT_EQ(aenderung(d, "4000"), -(b1 - m1 + b2 - m2));
                  // E1 adds 80.00 and T3 takes off 10.00, which leaves 70.00.
                  EXPECT_EQ(aenderung(d, "5999"), b3 - b4);
                  EXPECT_EQ(aenderung(d, "300100"), -b3);
                  // Adds up what moved on the remaining accounts, without having to know the tax
                  // accounts' numbers. With a rate of 20 the sum is -216.67. A booking on an
                  // unexpected account would end up in this sum and spoil it.
                  Currency steuer;
                  for (const auto& [k, w] : d)
                      if (!sammelKonto(k) && !QStringList {QStringLiteral("20501"), QStringLiteral("512345"), QStringLiteral("Y17"), QStringLiteral("4000"),
                                                            QStringLiteral("5999"), QStringLiteral("300100")}
                                                  .contains(k))
                          steuer += w;
                  EXPECT_EQ(steuer, -(m1 + m2)) << "the tax accounts";
                  // Five lines were written, one of them blank, so four vouchers are due.
                  EXPECT_EQ(belege() - belegeVorher, 4) << "the blank line is no booking";

                  // Another amount than Y17's booking: the booking import passes over a voucher it holds.
                  const Currency b5 = geld(QStringLiteral("7,00"));
                  // The customer file announces Y17's new number, while the booking file has an
                  // amount that does not read: nothing is booked, and Y17 keeps its number.
                  ansiZeilenSchreiben(kunden, {QStringLiteral("Nr;Name;Strasse;Land;PLZ;Ort;Alt;Konto;Debitor_Kreditor_neu;UID;x;Bank;BIC;IBAN"),
                                               QStringLiteral("0;Altkunde Berg;Gasse 3;A;6020;Innsbruck;17;20017;;;;;;")});
                  // The readable line T4 comes first on purpose: the run must not leave it booked
                  // when T5 after it fails.
                  ansiZeilenSchreiben(buchungen, {buchung({{2, datum}, {3, QStringLiteral("T4")}, {4, QStringLiteral("AR")}, {9, programmBetrag(b5)}, {13, QStringLiteral("0")}, {15, QStringLiteral("20017")},
                                                           {24, QStringLiteral("5999")}}),
                                                  buchung({{2, datum}, {3, QStringLiteral("T5")}, {4, QStringLiteral("AR")}, {9, QStringLiteral("zehn")}, {13, QStringLiteral("0")}, {15, QStringLiteral("20017")},
                                                           {24, QStringLiteral("5999")}})});
                  v = alleSalden();
                  // The message counts from 1: column 10 is the field at position 9, the amount.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Turista Schnittstelle", bez, {kunden, QString(), buchungen},
                                                            QStringLiteral("buchungen.txt Zeile 2 Spalte 10: \"zehn\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
                  // The customer file itself was readable and names 17 as the former number of
                  // 20017, so Y17 would have been renumbered if the files took effect one by one.
                  EXPECT_TRUE(kontoDa(QStringLiteral("Y17")));
                  EXPECT_FALSE(kontoDa(QStringLiteral("20017")));

                  // Mended, the run renumbers Y17 before its bookings: its balance goes with it.
                  ansiZeilenSchreiben(buchungen, {buchung({{2, datum}, {3, QStringLiteral("T4")}, {4, QStringLiteral("AR")}, {9, programmBetrag(b5)}, {13, QStringLiteral("0")}, {15, QStringLiteral("20017")},
                                                           {24, QStringLiteral("5999")}})});
                  // Read before the run, because Y17 no longer exists afterwards.
                  const Currency altSaldo = alleSalden()[QStringLiteral("Y17")];
                  v = alleSalden();
                  // Has to exist before the run to receive its messages. The trace is built after
                  // the run and adds the collected texts to any later failure.
                  TTuristaMeldungen meldungen;
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Turista Schnittstelle", bez, {kunden, QString(), buchungen}));
                  SCOPED_TRACE(meldungen.texte.join(u'\n').toStdString());
                  EXPECT_FALSE(kontoDa(QStringLiteral("Y17")));
                  ASSERT_TRUE(kontoDa(QStringLiteral("20017")));
                  const std::map<QString, Currency> n = alleSalden();
                  // The 10.00 from T3 moves over with the account and T4 adds 7.00, so 20017
                  // stands at 17.00 if Y17 held nothing else.
                  EXPECT_EQ(n.at(QStringLiteral("20017")), altSaldo + b5);
                  EXPECT_EQ(n.at(QStringLiteral("5999")), v.at(QStringLiteral("5999")) - b5);
                  TKunde k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20017"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0);
                  TAdresse a;
                  ASSERT_TRUE(LiesID(a, int32_t(k.fAdresse_ID)));
                  // The former number from the customer file is kept at the end of the address's
                  // third name field, while the address number changes to the new one.
                  EXPECT_TRUE(a.LFirmenname_3().trimmed().endsWith(QStringLiteral("@17"))) << a.LFirmenname_3().toStdString();
                  EXPECT_EQ(a.LNummer().trimmed(), QStringLiteral("20017"));
              }),
              0);
}

} // namespace turistaimport
