// The booking-code, hotel and futura converters of the special import, run by the bookkeeper in
// "Spezialimporte" on the client the first start made: "BRASKO Schnittstelle" and "PELUMA
// Schnittstelle" with their accounts from the settings beside the file, "Trelvin+Oskamer
// Hotel-EDV Schnittstelle" with a new guest and its bookings, "Futura Schnittstelle KU" with the
// customer found by its customer matchcode, "… LI", "… LI Zielkauf" and "… Zielkauf" with the
// vendor they bring and the credit-purchase account, "Futura Schnittstelle IWB" with the transfers
// of the client's own branch, "BEWOTEC Schnittstelle" with its document types by account, "Lunet
// Schnittstelle" with its customer and a booking whose VAT the file writes with its sign turned,
// "WinTOP" as invoices and as payments chosen in its options dialog, "Kalvorn Schnittstelle" in
// whole hundredths. Every balance change is computed
// here from the files written, the VAT in a gross amount to the cent with half a cent away from
// zero; a value that does not read stops the file at its line and books nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseB.h"
#include "app/converters/FVeltaraImportWinTopOptionen.h"
#include "app/services/ProtokollBroadcast.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/utils/NumberSeparators.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"

#include <map>

using namespace erstermonat;

namespace buchungscodehotel {

// Drives the special import from end to end, with the main window running inside a callback of
// starten. Each test creates the client, expects the new login, writes settings and input files in
// ANSI into a temporary folder and runs a converter by its menu caption through spezialimportLauf.
// Apart from the last test, which looks at payment kinds, they take a snapshot with alleSalden
// before a run and compare the change afterwards with amounts worked out here. The snapshot has to
// be taken anew before the next run, or the earlier run's bookings would count again.
class BuchungscodeHotelImport : public ErsterTag { };

// An amount as the BRASKO file writes it, in the program's number format.
QString programmBetrag(Currency c) { return c.ToString(2).replace(u'.', NumberDecimalSeparator()); }
// An account missing from the map counts as unchanged, so the result is zero and not an error.
// That lets a test ask for an account that must stay untouched. A mistyped number also reads as
// zero, so it shows up only where a change other than zero is expected.
Currency aenderung(const std::map<QString, Currency>& d, const char* k)
{
    // The lookup uses find because the map is const and operator[] would insert an entry.
    const auto it = d.find(QString::fromLatin1(k));
    return it == d.end() ? Currency() : it->second;
}
// The change on every account but those named and the collective accounts: the VAT accounts'.
Currency steuerkonten(const std::map<QString, Currency>& d, const QStringList& ohne)
{
    // The tests need not know the numbers of the VAT accounts: whatever is left after the named
    // accounts is summed. A stray booking on some other account therefore disturbs the sum too.
    // The caller must name the customer or vendor account as well, or its gross amount lands in
    // the VAT sum.
    Currency r;
    for (const auto& [k, s] : d)
        if (!ohne.contains(k) && !sammelKonto(k))
            r += s;
    return r;
}

// A BRASKO line of kind 1: booking code, voucher number, date, gross, VAT, rate, document mark.
QString braskoZeile(const QString& code, const QString& beleg, const QDate& tag, Currency brutto, Currency mwst, int satz, const QString& marke)
{
    // Creates 45 empty fields with indexes 0 to 44, so the ones not set below still get their
    // separator. The mark at index 44 is the last field, and the joined line holds 44 tildes. A
    // shorter list would make the writes below run past its end.
    QStringList f(45);
    f[1] = code;
    f[2] = beleg;
    f[3] = QStringLiteral("1");
    f[4] = tag.toString(QStringLiteral("yyyyMMdd"));
    f[29] = programmBetrag(brutto);
    f[30] = programmBetrag(mwst);
    f[33] = QString::number(satz);
    f[42] = QStringLiteral("EUR");
    f[43] = QStringLiteral("0");
    f[44] = marke;
    return f.join(u'~');
}

// Covers the two converters that find accounts through configuration sections named after a
// booking code. Both get a run that books and then a file with one bad line, whose good first line
// must leave no trace.
TEST_F(BuchungscodeHotelImport, BraskoAndPelumaBookOnTheAccountsTheirSettingsGiveTheBookingCodes)
{
    // A fatal failure inside a helper only leaves the helper. The macro carries it on, so the test
    // stops here instead of starting the program without a client.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("brasko"));
    QDir().mkpath(ordner);
    // The callback runs while the program is up, and starten then returns the exit code, which
    // must be 0. An ASSERT inside leaves only the callback, so the program still comes to its end
    // and the code is still compared.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // The day is counted from the start of the current booking year, so it falls
                  // into an open year whenever the test runs.
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3);
                  // The rate is read from account 4000 instead of being fixed at 20, and the
                  // expected VAT follows it. The conversion to int cuts off decimals, so the
                  // account needs a whole-number rate.
                  const int satz = int(sachkontoSatz("4000").ToDouble());
                  ASSERT_GT(satz, 0);
                  sachkontoOhneSteuer("4781");
                  // Code ZIMMER: 20 % lines on 2800 by their rate key, against 4000; code ABGABE
                  // at 0 % falls back to "SollKonto". The mark "A" makes them invoices.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/BRASKO.cfg"),
                                      {QStringLiteral("[Default]"), QStringLiteral("BelegnummerOhneDatum=J"), QStringLiteral("[Belegart]"), QStringLiteral("A=AR"),
                                       QStringLiteral("[ZIMMER]"), QStringLiteral("SollKonto_%1=2800").arg(satz, 2, 10, QLatin1Char('0')), QStringLiteral("SollKonto=9999"),
                                       QStringLiteral("HabenKonto=4000"), QStringLiteral("[ABGABE]"), QStringLiteral("SollKonto=2800"), QStringLiteral("HabenKonto=4781")});
                  // Gross amounts whose VAT is half a cent (0,03 at 20 %) and a fraction of one.
                  const Currency b1 = geld(QStringLiteral("100,03")), b2 = geld(QStringLiteral("0,03")), b3 = geld(QStringLiteral("12,50"));
                  // At 20 % the VAT in 100,03 is 16,671…, which gives 16,67, and in 0,03 it is
                  // exactly 0,005, which gives 0,01. The second case tells rounding away from zero
                  // from cutting off or rounding to even, both of which would give 0,00.
                  const Currency m1 = steuerAusBrutto(b1, satz), m2 = steuerAusBrutto(b2, satz);
                  const QString ein = ordner + QStringLiteral("/buchungen.txt");
                  // The last line has three fields and no amount. It must be passed over without
                  // an error, unlike a full line with an unreadable value, which stops the file.
                  ansiZeilenSchreiben(ein, {braskoZeile(QStringLiteral("ZIMMER"), QStringLiteral("Z1") + tag.toString(QStringLiteral("yyyyMMdd")), tag, b1, m1, satz, QStringLiteral("A")),
                                            braskoZeile(QStringLiteral("ZIMMER"), QStringLiteral("Z2"), tag, b2, m2, satz, QStringLiteral("A")),
                                            braskoZeile(QStringLiteral("ABGABE"), QStringLiteral("T1"), tag, b3, Currency(), 0, QStringLiteral("A")),
                                            QStringLiteral("kopf~ohne~Felder")});
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  // Taken after the accounts are set up and directly before the run, so that
                  // nothing but the import lies between the two snapshots.
                  std::map<QString, Currency> v = alleSalden();
                  const int belegeVorher = belege();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BRASKO Schnittstelle", bez, {ein}));
                  std::map<QString, Currency> d = saldenAenderung(v, alleSalden());
                  // With a rate of 20 % account 2800 gains 100,03 + 0,03 + 12,50 = 112,56. Account
                  // 4000 gets the net 83,36 + 0,02 = 83,38 on the credit side, 4781 the untaxed
                  // 12,50, and the VAT accounts 16,67 + 0,01 = 16,68. The four changes add up to
                  // zero.
                  EXPECT_EQ(aenderung(d, "2800"), b1 + b2 + b3);
                  EXPECT_EQ(aenderung(d, "4000"), -(b1 - m1 + b2 - m2));
                  EXPECT_EQ(aenderung(d, "4781"), -b3);
                  EXPECT_EQ(steuerkonten(d, {QStringLiteral("2800"), QStringLiteral("4000"), QStringLiteral("4781")}), -(m1 + m2));
                  EXPECT_EQ(aenderung(d, "9999"), Currency()) << "the rate's key comes before SollKonto";
                  EXPECT_EQ(belege() - belegeVorher, 3) << "the short line is no booking";

                  // A date in another form in the second line: nothing of the file is booked.
                  ansiZeilenSchreiben(ein, {braskoZeile(QStringLiteral("ZIMMER"), QStringLiteral("Z3"), tag, b1, m1, satz, QStringLiteral("A")),
                                            braskoZeile(QStringLiteral("ZIMMER"), QStringLiteral("Z4"), tag, b1, m1, satz, QStringLiteral("A"))
                                                .replace(tag.toString(QStringLiteral("yyyyMMdd")), tag.toString(QStringLiteral("yyyy-MM-dd")))});
                  // The first run has already moved the balances, so the comparison needs a new
                  // starting point.
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BRASKO Schnittstelle", bez, {ein},
                                                            QStringLiteral("buchungen.txt Zeile 2: Fehler: %1 ist kein Datum!").arg(tag.toString(QStringLiteral("yyyy-MM-dd")))));
                  // The first line was valid. An import that booked line by line would have left
                  // its amount here, so an empty map shows that the file is taken whole or not at
                  // all.
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());

                  // PELUMA: net and VAT with points, a credit written with a trailing minus; the
                  // code's first four characters name the translation section.
                  const QString peluma = tmp.file(QStringLiteral("peluma"));
                  // The settings file does not hold the accounts itself: "Translate" names a
                  // second file beside it, and that file holds the section for the code.
                  ansiZeilenSchreiben(peluma + QStringLiteral("/PELUMAImport.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Translate=konten.cfg")});
                  // The rate in the key is padded to two digits: 20 gives "SollKonto_20" and 5
                  // would give "SollKonto_05". The section is the short form of the code "4711ZI"
                  // in the lines below, and it has no general "SollKonto" to fall back on.
                  ansiZeilenSchreiben(peluma + QStringLiteral("/konten.cfg"), {QStringLiteral("[4711]"), QStringLiteral("SollKonto_%1=2800").arg(satz, 2, 10, QLatin1Char('0'))});
                  const Currency n1 = geld(QStringLiteral("33,35")), n2 = geld(QStringLiteral("10,00"));
                  // Here the file carries the net amount, so the VAT is added on top of it and not
                  // taken out of a gross amount. At 20 %, 33,35 gives 6,67 and 10,00 gives 2,00.
                  const Currency p1 = steuerAufNettoCent(n1, Currency(satz)), p2 = steuerAufNettoCent(n2, Currency(satz));
                  // Currency::ToString writes a decimal point, which this file format uses.
                  // programmBetrag would put the program's own separator in its place.
                  const auto punkt = [](Currency c) { return c.ToString(2); };
                  const QString pein = peluma + QStringLiteral("/peluma.csv");
                  const QString d1 = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  // The first arg call fills %1 to %3 in one step, and %1 stands twice in the
                  // pattern because the due date equals the invoice date. The following arg then
                  // takes the lowest marker left, %4, for the rate. Changing the order of the
                  // calls would put values into the wrong columns.
                  ansiZeilenSchreiben(pein, {QStringLiteral("Rechnungsnummer;Rechnungsdatum;Nettobetrag;MwstBetrag;MwstProzent;zflbz;HabenKonto;faedt"),
                                             QStringLiteral("P1;%1;%2;%3;%4;4711ZI;4000;%1").arg(d1, punkt(n1), punkt(p1)).arg(satz),
                                             QStringLiteral("P2;%1;%2-;%3-;%4;4711ZI;4000;%1").arg(d1, punkt(n2), punkt(p2)).arg(satz)});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "PELUMA Schnittstelle", bez, {pein}));
                  d = saldenAenderung(v, alleSalden());
                  // The credit is subtracted with its VAT: at 20 % that is 33,35 + 6,67 - 10,00 -
                  // 2,00 = 28,02 on 2800, against 23,35 on 4000 and 4,67 on the VAT accounts. A
                  // trailing minus that went unread would add the second line instead.
                  EXPECT_EQ(aenderung(d, "2800"), n1 + p1 - n2 - p2);
                  EXPECT_EQ(aenderung(d, "4000"), -(n1 - n2));
                  EXPECT_EQ(steuerkonten(d, {QStringLiteral("2800"), QStringLiteral("4000")}), -(p1 - p2));

                  // An amount with a grouping point: nothing of the file is booked.
                  ansiZeilenSchreiben(pein, {QStringLiteral("Rechnungsnummer;Rechnungsdatum;Bruttobetrag;zflbz;HabenKonto;faedt"),
                                             QStringLiteral("P3;%1;1.00;4711;4000;%1").arg(d1), QStringLiteral("P4;%1;1.000,00;4711;4000;%1").arg(d1)});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "PELUMA Schnittstelle", bez, {pein},
                                                            QStringLiteral("peluma.csv Zeile 3: \"1,000,00\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
              }),
              0);
}

// Two files go into a single run here, master data and journal. The journal books on an account
// that the guest file brings in the same run, so the guests have to be taken in first.
TEST_F(BuchungscodeHotelImport, TrelvinOskamerBringsTheGuestAndBooksItsJournalWithThousandsSeparators)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("hotel"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(5);
                  const int satz = int(sachkontoSatz("4000").ToDouble());
                  // The captions of the file fields are matched by position with the paths handed
                  // to spezialimportLauf. An empty path in the second run stands for a file the
                  // bookkeeper does not choose.
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString gaeste = ordner + QStringLiteral("/gaeste.csv"), journal = ordner + QStringLiteral("/journal.csv");
                  ansiZeilenSchreiben(gaeste, {QStringLiteral("Konto;Titel;Vorname;Name;Strasse;Postleitzahl;Ort;Land;Gast-UID-Nr."),
                                               QStringLiteral("20041;Dr.;Anna;Berger;Hauptstraße 1;6020;Innsbruck;A;")});
                  // Gross amounts with a thousands comma; VAT computed apart, one at half a cent.
                  const Currency b1 = geld(QStringLiteral("1.234,56")), b2 = geld(QStringLiteral("0,03"));
                  // At 20 % the VAT is 205,76 for 1.234,56 and 0,01 for 0,03. The net is then
                  // 1.028,80 + 0,02 = 1.028,82.
                  const Currency m1 = steuerAusBrutto(b1, satz), m2 = steuerAusBrutto(b2, satz);
                  const QString datum = tag.toString(QStringLiteral("yyyyMMdd"));
                  // The large amount stands in quotes and has a comma for the thousands and a
                  // point for the decimals, the reverse of the program's own format. Line H3 has
                  // VAT of 5.00 with a gross of 0: had it been booked, it would change the VAT sum
                  // as well as the number of vouchers.
                  ansiZeilenSchreiben(journal, {QStringLiteral("Debitorenkonto;Gegenkonto;Kostenstelle;Belegnummer;Belegdatum;Mehrwertsteuer;Bruttoumsatz;Steuersatz;Belegart"),
                                                QStringLiteral("20041;4000;0;H1;%1;%2;\"1,234.56\";%3;AR").arg(datum, m1.ToString(2)).arg(satz),
                                                QStringLiteral("20041;4000;0;H2;%1;%2;%3;%4;AR").arg(datum, m2.ToString(2), b2.ToString(2)).arg(satz),
                                                QStringLiteral("20041;4000;0;H3;%1;5.00;0;%2;AR").arg(datum).arg(satz)});
                  const std::map<QString, Currency> v = alleSalden();
                  const int belegeVorher = belege();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Trelvin+Oskamer Hotel-EDV Schnittstelle", bez, {gaeste, journal}));
                  TKonto konto;
                  // The status filter is set before the read, so a missing record can be judged by
                  // status() afterwards. The order is filter, key, Curr, status; 0 means the
                  // record was found.
                  konto.GetPB()->SetStatusFilter({4, 9});
                  konto.SetKeyKtonr(QStringLiteral("20041"));
                  konto.GetPB()->Curr();
                  ASSERT_EQ(konto.GetPB()->status(), 0) << "the guest of the guest file";
                  // The account's text is put together from the title, first name and name columns
                  // with single spaces. Only the beginning is compared, so whatever may follow the
                  // name does not matter.
                  EXPECT_TRUE(konto.LKurztext().startsWith(QStringLiteral("Dr. Anna Berger"))) << konto.LKurztext().toStdString();
                  const std::map<QString, Currency> d = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(aenderung(d, "20041"), b1 + b2);
                  EXPECT_EQ(aenderung(d, "4000"), -(b1 - m1 + b2 - m2));
                  EXPECT_EQ(steuerkonten(d, {QStringLiteral("20041"), QStringLiteral("4000")}), -(m1 + m2));
                  EXPECT_EQ(belege() - belegeVorher, 2) << "the line of gross 0 books nothing";
                  EXPECT_TRUE(QFileInfo::exists(gaeste) && QFileInfo::exists(journal)) << "the hotel system's files stay";

                  // An amount that does not read: nothing of the journal is booked.
                  ansiZeilenSchreiben(journal, {QStringLiteral("Debitorenkonto;Gegenkonto;Belegdatum;Bruttoumsatz"), QStringLiteral("20041;4000;%1;10.00").arg(datum),
                                                QStringLiteral("20041;4000;%1;zehn").arg(datum)});
                  // Taken after the good journal was booked, so it already holds those amounts.
                  // The guest's account exists by now, and the second run can do without the guest
                  // file.
                  const std::map<QString, Currency> w = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Trelvin+Oskamer Hotel-EDV Schnittstelle", bez, {QString(), journal},
                                                            QStringLiteral("journal.csv Zeile 3: \"zehn\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(w, alleSalden()).empty());
              }),
              0);
}

// The errors and warnings the run's protocol receives.
class TMeldungen : public TProtokollEmpfaengerBasis {
public:
    TMeldungen() : TProtokollEmpfaengerBasis(6) { }
    // Keeps the bare text in the order it arrives; the time and the number are ignored. A test can
    // therefore compare whole messages, but not when they came.
    void Empfangen(TDateTime, const QString& text, int) override { texte << text; }
    QStringList texte;
};

// A customer entered in the customer list as the bookkeeper does it, its customer matchcode on
// the page "Detail 2"; its account number.
QString kundeMitKuMatchcode(TfmMainFibu& main, const QString& matchcode, const QString& kuMatchcode)
{
    // The list is reached through its menu path. The ampersands belong to the captions, so a
    // changed accelerator key in the menu breaks this step.
    auto* b = listeOeffnen<TfmKundeB>(main, {QStringLiteral("Stamm&daten"), QStringLiteral("&Kunden"), QStringLiteral("&Kundenstamm...")});
    // The function returns a value, and ASSERT macros work only in void functions. So the check is
    // an EXPECT followed by an early return of an empty string, which the callers test for.
    EXPECT_NE(b, nullptr);
    if (!b)
        return QString();
    // Key presses go to the widget that has the focus, so the list needs it before Insert is sent.
    setzeFokus(b->lvData);
    taste(Qt::Key_Insert);
    // Handles the pending events before detailForm is asked for the address form that Insert
    // opened.
    QApplication::processEvents();
    auto* d = qobject_cast<TfmAdresseD*>(b->detailForm());
    EXPECT_NE(d, nullptr) << "Insert opened no address";
    if (!d)
        return QString();
    aktiv(d);
    feld(d->edMatchcode, matchcode);
    feld(d->edFirmenname1, QStringLiteral("Hotel Post"));
    feld(d->edStrasse, QStringLiteral("Hauptplatz 1"));
    feld(d->edPlz, QStringLiteral("6020"));
    feld(d->edOrt, QStringLiteral("Innsbruck"));
    feld(d->edNation->edit, QStringLiteral("A"));
    seite(d->pcAdresse, d->tsKundenAdresse);
    // A page of a QTabWidget is a child of its internal stacked widget, whose parent is the tab
    // widget itself, hence the two steps up. The outer page has to be shown first, since this
    // inner tab widget lies on it.
    seite(qobject_cast<QTabWidget*>(d->tsKuDetail2->parentWidget()->parentWidget()), d->tsKuDetail2);
    feld(d->edKuMatchcode, kuMatchcode);
    // Moves the focus out of the matchcode field before F12, so that the field has been left when
    // the entry is completed.
    setzeFokus(d->edFirmenname1);
    taste(Qt::Key_F12);
    QApplication::processEvents();
    // The account number is read from the list, not predicted: column 0 is compared with the
    // matchcode and column 1 gives the number. It stays empty if no row fits; if several rows fit,
    // the last one wins.
    QString ktonr;
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        if (b->lvData->topLevelItem(i)->text(0).trimmed() == matchcode)
            ktonr = b->lvData->topLevelItem(i)->text(1).trimmed();
    listeSchliessen(b);
    return ktonr;
}

// The file names the customer by its customer matchcode and not by an account number, so the
// customer has to exist before the run. The test then sets an unknown customer, which ends in a
// protocol message, against an unreadable date, which stops the file with an error.
TEST_F(BuchungscodeHotelImport, FuturaCustomerInvoicesBookOnTheCustomerOfTheirMatchcodeAndAnUnknownOneBooksNothing)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("futura"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString kunde = kundeMitKuMatchcode(main, QStringLiteral("POST"), QStringLiteral("F100"));
                  ASSERT_FALSE(kunde.isEmpty()) << "the customer has its account";
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(7);
                  const int satz = int(sachkontoSatz("4000").ToDouble());
                  // Gross positions at the revenue account's rate, the VAT computed apart, one at half a cent.
                  const Currency b1 = geld(QStringLiteral("240,07")), b2 = geld(QStringLiteral("0,03"));
                  // At 20 % the VAT is 40,01 for 240,07 and 0,01 for 0,03. The customer gets
                  // 240,10 in all, 4000 the net 200,08 and the VAT accounts 40,02.
                  const Currency m1 = steuerAusBrutto(b1, satz), m2 = steuerAusBrutto(b2, satz);
                  const QString d = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  // One heading serves both kinds of line: a KOPF line fills the columns up to
                  // "KopfBetragFW", a POS line those from "Rechn.Nr" on. The number of empty
                  // fields in the position pattern depends on this order, so a new column here
                  // means a change there.
                  const QString kopf = QStringLiteral("Typ;Kunden-Nr;Vorname;Name;Konto;Strasse;Ort;KopfBetragFW;Rechn.Nr;Rechnungsdat;Datum;Valutadatum;MwSt-Satz;MwSt-BetragBW;PosBetragFW.");
                  // The position leaves "Konto" empty and takes 4000 from its KOPF line. Two of
                  // its dates are 01.01.0001, and the usable one stands in "Datum". The percent
                  // sign after the rate survives arg, because Qt replaces only a percent sign
                  // followed by a digit.
                  const auto position = [&](const char* nr, Currency brutto, Currency mwst) {
                      return QStringLiteral("POS;F100;;;;;;;%1;01.01.0001;%2;01.01.0001;%3 %;%4;%5").arg(QLatin1String(nr), d).arg(satz).arg(programmBetrag(mwst), programmBetrag(brutto));
                  };
                  const QString ein = ordner + QStringLiteral("/rechnungen.csv");
                  ansiZeilenSchreiben(ein, {kopf, QStringLiteral("KOPF;F100;;Hotel Post;4000;;;%1").arg(programmBetrag(b1 + b2)), position("FU1", b1, m1),
                                            position("FU2", b2, m2)});
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  std::map<QString, Currency> v = alleSalden();
                  const int belegeVorher = belege();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Futura Schnittstelle KU", bez, {ein}));
                  std::map<QString, Currency> dd = saldenAenderung(v, alleSalden());
                  // The byte array from toLatin1 lives until the end of the full expression.
                  // aenderung uses the pointer only during the call, so it must not be kept in a
                  // variable of its own.
                  EXPECT_EQ(aenderung(dd, kunde.toLatin1().constData()), b1 + b2);
                  EXPECT_EQ(aenderung(dd, "4000"), -(b1 - m1 + b2 - m2));
                  EXPECT_EQ(steuerkonten(dd, {kunde, QStringLiteral("4000")}), -(m1 + m2));
                  EXPECT_EQ(belege() - belegeVorher, 2);

                  // A customer matchcode no customer has: the protocol names it, nothing is booked.
                  ansiZeilenSchreiben(ein, {kopf, QStringLiteral("KOPF;F999;Eva;Gast;4000;Ring 2;Wien;1,00"), position("FU3", Currency(1), Currency())});
                  // The KOPF line names F999 while the position still carries the known F100.
                  // Nothing may be booked, so the header's customer decides and not the
                  // position's.
                  v = alleSalden();
                  // Created only now, after the good run, so that it does not hold that run's
                  // messages.
                  TMeldungen meldungen;
                  // No error text is passed here: an unknown customer does not stop the run as an
                  // unreadable date does. The only sign of it is the message in the protocol.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Futura Schnittstelle KU", bez, {ein}));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
                  // The message puts the name before the first name, while the file has them the
                  // other way round. The whole text is compared, so a changed order or an
                  // additional space fails.
                  EXPECT_TRUE(meldungen.texte.contains(QStringLiteral("Kunde F999 Gast Eva Ring 2 Wien existiert nicht!"))) << meldungen.texte.join(u'\n').toStdString();

                  // A date in no futura form: nothing of the file is booked.
                  ansiZeilenSchreiben(ein, {kopf, QStringLiteral("KOPF;F100;;Hotel Post;4000;;;1,00"), position("FU4", Currency(1), Currency()).replace(d, QStringLiteral("1/01/2027"))});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Futura Schnittstelle KU", bez, {ein},
                                                            QStringLiteral("rechnungen.csv Zeile 3: Fehler: 1/01/2027 ist kein Datum!")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
              }),
              0);
}

// The vendor variants bring the invoice's vendor in the same run; the credit-purchase variants
// book every position of the header's partner on [Config] "Zielkaufkonto" without VAT.
TEST_F(BuchungscodeHotelImport, FuturaVendorInvoicesBringTheirVendorAndCreditPurchasesBookWithoutVatOnTheConfiguredAccount)
{
    // Three variants run one after the other in the same client and on the same input path, each
    // with a rewritten file. Bookings and master data of the earlier runs remain, which is why the
    // balances are read again before every run.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("futurali"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const QString d = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  const int satz = int(sachkontoSatz("4000").ToDouble());
                  ASSERT_GT(satz, 0);
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  // The vendor layout has sixteen columns, one more than the customer layout, and
                  // its amount headings contain a space. The position pattern below therefore has
                  // nine separators between the vendor's number and the invoice number.
                  const QString kopf = QStringLiteral("Typ;RgSteller-Nr;RgSteller;Vorname;Name;Konto;Strasse;Ort;Betrag FW;Zahlungskond;Rechn.Nr;Rechnungsdat;Datum;MwSt-Satz;MwSt-Betrag;PosBetrag FW");
                  const auto position = [&](const char* nr, Currency brutto, Currency mwst) {
                      return QStringLiteral("POS;70071;;;;;;;;;%1;01.01.0001;%2;%3 %;%4;%5").arg(QLatin1String(nr), d).arg(satz).arg(programmBetrag(mwst), programmBetrag(brutto));
                  };
                  const QString ein = ordner + QStringLiteral("/rechnungen.csv");
                  // Gross positions at the account's rate, their VAT computed apart, one at half a cent.
                  const Currency b1 = geld(QStringLiteral("360,11")), b2 = geld(QStringLiteral("0,03"));
                  // At 20 % the VAT is 60,02 for 360,11 and 0,01 for 0,03. That leaves 300,11 net
                  // on 4000 and 360,14 gross on the vendor.
                  const Currency m1 = steuerAusBrutto(b1, satz), m2 = steuerAusBrutto(b2, satz);
                  // A template for both vendor runs; only the total at %1 changes. Country,
                  // postcode and town stand together in the single "Ort" column.
                  const QString kopfZeile = QStringLiteral("KOPF;70071;Weinhandel Berger;;;4000;Hauptstraße 1;A-6020 Innsbruck;%1;1");
                  ansiZeilenSchreiben(ein, {kopf, kopfZeile.arg(programmBetrag(b1 + b2)), position("L1", b1, m1), position("L2", b2, m2)});
                  std::map<QString, Currency> v = alleSalden();
                  int belegeVorher = belege();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Futura Schnittstelle LI", bez, {ein}));
                  TLieferant l;
                  l.GetPB()->SetStatusFilter({4, 9});
                  l.SetKeyKtonr(QStringLiteral("70071"));
                  l.GetPB()->Curr();
                  // Read back by the number from the KOPF line. Status 0 shows that the record can
                  // be found under 70071 as a vendor and not just as an account with a balance.
                  EXPECT_EQ(l.GetPB()->status(), 0) << "the invoice's vendor comes with the run";
                  std::map<QString, Currency> dd = saldenAenderung(v, alleSalden());
                  // The header's vendor on the debit side, the header's account (no own one) on the credit side.
                  EXPECT_EQ(aenderung(dd, "70071"), b1 + b2);
                  EXPECT_EQ(aenderung(dd, "4000"), -(b1 - m1 + b2 - m2));
                  EXPECT_EQ(steuerkonten(dd, {QStringLiteral("70071"), QStringLiteral("4000")}), -(m1 + m2));
                  EXPECT_EQ(belege() - belegeVorher, 2);

                  // On credit: the configured account, the file's VAT dropped.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/FuturaImport.cfg"), {QStringLiteral("[Config]"), QStringLiteral("Zielkaufkonto=2800")});
                  // The file still gives 20,01 VAT for 120,07 at 20 %, and still names 4000 in its
                  // header. Neither may be used: the full 120,07 goes to 2800.
                  const Currency b3 = geld(QStringLiteral("120,07"));
                  ansiZeilenSchreiben(ein, {kopf, kopfZeile.arg(programmBetrag(b3)), position("L3", b3, steuerAusBrutto(b3, satz))});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Futura Schnittstelle LI Zielkauf", bez, {ein}));
                  dd = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(aenderung(dd, "70071"), b3);
                  EXPECT_EQ(aenderung(dd, "2800"), -b3);
                  // Account 4000 is left out of the exclusions on purpose of the check: a booking
                  // on the header's account would show here just as VAT would.
                  EXPECT_EQ(steuerkonten(dd, {QStringLiteral("70071"), QStringLiteral("2800")}), Currency()) << "no VAT on credit";

                  // The customer variant on credit: the customer found by its customer matchcode.
                  const QString kunde = kundeMitKuMatchcode(main, QStringLiteral("POST"), QStringLiteral("F200"));
                  ASSERT_FALSE(kunde.isEmpty());
                  const Currency b4 = geld(QStringLiteral("99,99"));
                  // A shorter heading with ten columns and a rate without a percent sign, so the
                  // columns are found by their names and not by fixed positions.
                  ansiZeilenSchreiben(ein, {QStringLiteral("Typ;Kunden-Nr;Name;Konto;KopfBetragFW;Rechn.Nr;Datum;MwSt-Satz;MwSt-BetragBW;PosBetragFW."),
                                            QStringLiteral("KOPF;F200;Hotel Post;4000;%1").arg(programmBetrag(b4)),
                                            QStringLiteral("POS;F200;;;;K1;%1;%2;%3;%4").arg(d).arg(satz).arg(programmBetrag(steuerAusBrutto(b4, satz)), programmBetrag(b4))});
                  v = alleSalden();
                  belegeVorher = belege();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Futura Schnittstelle Zielkauf", bez, {ein}));
                  dd = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(aenderung(dd, kunde.toLatin1().constData()), b4);
                  EXPECT_EQ(aenderung(dd, "2800"), -b4);
                  EXPECT_EQ(steuerkonten(dd, {kunde, QStringLiteral("2800")}), Currency()) << "no VAT on credit";
                  EXPECT_EQ(belege() - belegeVorher, 1);
              }),
              0);
}

// The first converter decides by the branch numbers in a line whether and in which direction it
// books. The second takes both accounts straight from the line, and net and VAT as separate
// amounts. They share a client, so the second part starts from a new snapshot.
TEST_F(BuchungscodeHotelImport, FuturaTransfersOfTheOwnBranchAndBewotecJournalsBookOnTheirAccounts)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("iwb"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // Both pointers are used in the next line, so a missing client has to end the
                  // callback here.
                  ASSERT_TRUE(FibuInfo && FibuInfo->Mandant());
                  // The client's own code serves as its branch number. The file below needs it to
                  // be neither 3 nor 4, or the line between those two branches would become one of
                  // its own.
                  const QString eigene = QString::number(FibuInfo->Mandant()->fCode);
                  sachkontoOhneSteuer("4781");
                  // The document type of transfers, as the bookkeeper sets it up.
                  RunInTransaction([] {
                      einfuegen<TBaseBelegart>([](TBaseBelegart& a) {
                          a.fCode = 978;
                          a.SBezeichnung(QStringLiteral("IWB"));
                      });
                  });
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(8);
                  const QString d = tag.toString(QStringLiteral("yyyy-MM-dd"));
                  // One section gives the account for transfers to a branch, the other for
                  // transfers from it, each with the branch number as its key. Branch 4 has no
                  // entry, and the line that names it must not need one.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/FuturaImportIWB.cfg"),
                                      {QStringLiteral("[NACH_IWB_KONTO]"), QStringLiteral("3=2800"), QStringLiteral("[VON_IWB_KONTO]"), QStringLiteral("3=2800")});
                  const QString ein = ordner + QStringLiteral("/iwb.csv");
                  const Currency raus = geld(QStringLiteral("100,01")), rein = geld(QStringLiteral("50,50"));
                  ansiZeilenSchreiben(ein, {QStringLiteral("Belegnummer;BELEGDATUM;Betrag;Text;VON;NACH;VON_Sachkonto;NACH_Sachkonto;Valutadatum"),
                                            QStringLiteral("I1;%1;%2;Ware;%3;3;4781;4781;%1").arg(d, programmBetrag(raus), eigene),
                                            QStringLiteral("I2;%1;%2;Ware;3;%3;4781;4781;%1").arg(d, programmBetrag(rein), eigene),
                                            QStringLiteral("I3;%1;9,99;Ware;3;4;4781;4781;%1").arg(d)});
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  std::map<QString, Currency> v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Futura Schnittstelle IWB", bez, {ein}));
                  // I1 goes out and puts 100,01 on 2800, I2 comes in and takes 50,50 off, which
                  // leaves 49,51 there and -49,51 on 4781. The whole map is compared, so a change
                  // on a third account would fail as well.
                  EXPECT_EQ(saldenAenderung(v, alleSalden()),
                            (std::map<QString, Currency> {{QStringLiteral("2800"), raus - rein}, {QStringLiteral("4781"), rein - raus}}))
                      << "the transfer between two other branches books nothing";

                  // BEWOTEC: a bank line at the revenue account's rate, its VAT computed apart; the
                  // credit-note type its settings make an invoice.
                  const int satz = int(sachkontoSatz("4000").ToDouble());
                  const QString bew = tmp.file(QStringLiteral("bewotec"));
                  ansiZeilenSchreiben(bew + QStringLiteral("/Import.cfg"), {QStringLiteral("[BELEGART]"), QStringLiteral("GU=AR")});
                  // At 20 % the VAT on 1.234,55 is 246,91. The debit account gets both, 1.481,46,
                  // although the file's debit column holds only the net.
                  const Currency netto = geld(QStringLiteral("1.234,55")), mwst = steuerAufNettoCent(netto, Currency(satz));
                  const QString journal = bew + QStringLiteral("/journal.csv");
                  const QString kopf = QStringLiteral("gl_Jour_KontoSoll;gl_Jour_KontoHaben;gl_Jour_RechnungsNr;gl_Jour_Belegdatum;gl_Jour_BetragSteuer;gl_Jour_BetragSoll;gl_Jour_Steuerart;gl_Jour_Buchungstext");
                  const QString b = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  // The amounts with grouping points, as the export writes them.
                  const auto gruppiert = [](Currency c) { return QString(programmBetrag(c)).replace(QRegularExpression(QStringLiteral("(\\d)(\\d{3}),")), QStringLiteral("\\1.\\2,")); };
                  // The tax is given as a name with the rate at its end, such as gl_Jour_US20. The
                  // booking text begins with the invoice number and contains a comma, which must
                  // not split the field.
                  ansiZeilenSchreiben(journal, {kopf, QStringLiteral("2800;4000;17;%1;%2;%3;gl_Jour_US%4;17, Reise Rom").arg(b, gruppiert(mwst), gruppiert(netto)).arg(satz)});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BEWOTEC Schnittstelle", bez, {journal}));
                  std::map<QString, Currency> dd = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(aenderung(dd, "2800"), netto + mwst);
                  EXPECT_EQ(aenderung(dd, "4000"), -netto);
                  EXPECT_EQ(steuerkonten(dd, {QStringLiteral("2800"), QStringLiteral("4000")}), -mwst);
                  EXPECT_TRUE(QFileInfo::exists(journal)) << "the export stays";

                  // A date in another form: nothing of the file is booked.
                  ansiZeilenSchreiben(journal, {kopf, QStringLiteral("2800;4000;18;%1;0;1,00;gl_Jour_Keine;18, x").arg(b),
                                                QStringLiteral("2800;4000;19;%1;0;1,00;gl_Jour_Keine;19, x").arg(d)});
                  v = alleSalden();
                  // The first line has its date in the accepted form with points, and the second
                  // has the year first. Only that line is named, but both are left unbooked.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "BEWOTEC Schnittstelle", bez, {journal},
                                                            QStringLiteral("journal.csv Zeile 3: Fehler: %1 ist kein Datum!").arg(d)));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
              }),
              0);
}

// As in the hotel test, the master data comes in the same run as the booking that needs it. What
// differs is the tab as separator and the VAT's sign, which is the opposite of the gross amount's.
TEST_F(BuchungscodeHotelImport, LunetBringsItsCustomerAndBooksItsInvoice)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lunet"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const int satz = int(sachkontoSatz("4000").ToDouble());
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString stamm = ordner + QStringLiteral("/stamm.txt"), buch = ordner + QStringLiteral("/buch.txt");
                  ansiZeilenSchreiben(stamm, {QStringLiteral("KONTO\tNAME1\tSTRASSE\tPLZ\tORT\tKURZNAME\tLAND\tUST-ID"),
                                              QStringLiteral("10061\tGasthof Lunet\tDorfstraße 2\t6020\tInnsbruck\tLUNET\tA\tprivat")});
                  // The invoice's VAT written with its sign turned, as the system exports it; computed
                  // apart at half a cent.
                  const Currency brutto = geld(QStringLiteral("100,03")), mwst = steuerAusBrutto(brutto, satz);
                  // With 100,03 at 20 % the file says -16,67 for the VAT beside a positive gross.
                  // Taken literally, the net would come to 116,70; the checks below expect 83,36
                  // on 4000 and 16,67 on the VAT accounts.
                  ansiZeilenSchreiben(buch, {QStringLiteral("BELEGNR\tBELEGDAT\tSTEUER\tBETRAG\tMWST\tSYMBOL\tTEXT\tbucod\tKONTO\tGKTO\tZZIEL"),
                                             QStringLiteral("L1\t%1\t%2\t%3\t%4\tAR\tLogis\t1\t10061\t4000\t14")
                                                 .arg(tag.toString(QStringLiteral("yyyyMMdd")), programmBetrag(-mwst), programmBetrag(brutto))
                                                 .arg(satz)});
                  const std::map<QString, Currency> v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {stamm, buch}));
                  TKonto konto;
                  konto.GetPB()->SetStatusFilter({4, 9});
                  konto.SetKeyKtonr(QStringLiteral("10061"));
                  konto.GetPB()->Curr();
                  ASSERT_EQ(konto.GetPB()->status(), 0) << "the customer of the master-data file";
                  // The account's text begins with NAME1, not with the short name from the
                  // KURZNAME column.
                  EXPECT_TRUE(konto.LKurztext().startsWith(QStringLiteral("Gasthof Lunet"))) << konto.LKurztext().toStdString();
                  const std::map<QString, Currency> d = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(aenderung(d, "10061"), brutto);
                  EXPECT_EQ(aenderung(d, "4000"), -(brutto - mwst));
                  EXPECT_EQ(steuerkonten(d, {QStringLiteral("10061"), QStringLiteral("4000")}), -mwst);

                  // A date in no form: nothing of the bookings is booked.
                  ansiZeilenSchreiben(buch, {QStringLiteral("BELEGNR\tBELEGDAT\tSTEUER\tBETRAG\tMWST\tSYMBOL\tTEXT\tbucod\tKONTO\tGKTO\tZZIEL"),
                                             QStringLiteral("L2\t1.3.27\t0\t1,00\t0\tAR\tx\t1\t10061\t4000\t0")});
                  const std::map<QString, Currency> w = alleSalden();
                  // The day and month have one digit and the year two, which the converter
                  // refuses. The customer exists from the first run, so the master-data path can
                  // stay empty.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {QString(), buch},
                                                            QStringLiteral("buch.txt Zeile 2: \"1.3.27\" ist kein gültiges Datum")));
                  EXPECT_TRUE(saldenAenderung(w, alleSalden()).empty());
              }),
              0);
}

// The same file format is imported twice, and the options dialog decides what its lines mean. The
// dialog is modal, so its handler is passed to spezialimportLauf and answers it in the middle of
// the run.
TEST_F(BuchungscodeHotelImport, WinTopBooksInvoicesOrPaymentsAsItsDialogChooses)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("wintop"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  sachkontoOhneSteuer("4781");
                  // The payments' document type, as the bookkeeper sets it up where the client lacks it.
                  TBaseBelegart ba;
                  ba.GetPB()->SetStatusFilter({4, 9});
                  ba.SetKeyMatchcode(QStringLiteral("BA"));
                  ba.GetPB()->Curr();
                  // The document type is added only if the read found none, so a client that
                  // already has it does not get a second one.
                  if (ba.GetPB()->status() != 0)
                      RunInTransaction([] {
                          einfuegen<TBaseBelegart>([](TBaseBelegart& a) {
                              a.fCode = 979;
                              a.SBezeichnung(QStringLiteral("BA"));
                          });
                      });
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(10);
                  // "Bank" is the value the dialog shows in its bank account field, and
                  // "Gegenkonto" is the account that takes the other side of the invoice lines.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/WinTOP.ini"), {QStringLiteral("[Default]"), QStringLiteral("Gegenkonto=4781"), QStringLiteral("Bank=2800")});
                  const QString ein = ordner + QStringLiteral("/abrechnung.exp");
                  const QString kopf = QStringLiteral("1;WinTOP;x;%1").arg(tag.toString(QStringLiteral("ddMMyy")));
                  // A line starts with its record kind; the account, the invoice number and the
                  // amount follow in the third, fifth and eighth fields. The amounts use a comma
                  // for thousands and a point for decimals, so 1,234.56 + 0.05 gives the 1.234,61
                  // expected below.
                  ansiZeilenSchreiben(ein, {kopf, QStringLiteral("2;x;2800;x;W1;x;1;1,234.56"), QStringLiteral("2;x;2800;x;W2;x;1;0.05"), QStringLiteral("9;x;2800;x;W3;x;1;5.00")});
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  const auto rechnungen = [&] {
                      ui.services.ExpectModal(QStringLiteral("fmVeltaraImportWinTopOptionen"), [](TFormBase* f) {
                          // The cast is not checked at run time. It relies on the form name given
                          // to ExpectModal, which therefore has to belong to this dialog class.
                          auto* d = static_cast<TfmVeltaraImportWinTopOptionen*>(f);
                          EXPECT_TRUE(d->rbRechnungsimport->isChecked());
                          EXPECT_FALSE(d->edBankkonto->isEnabled()) << "the payment fields only for payments";
                          EXPECT_EQ(d->edBankkonto->text(), QStringLiteral("2800"));
                          d->nbOk->click();
                      });
                  };
                  std::map<QString, Currency> v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "WinTOP", bez, {ein}, QString(), rechnungen));
                  const Currency summe = geld(QStringLiteral("1.234,61"));
                  EXPECT_EQ(saldenAenderung(v, alleSalden()), (std::map<QString, Currency> {{QStringLiteral("2800"), summe}, {QStringLiteral("4781"), -summe}}))
                      << "the invoice lines; the line of record kind 9 is none";
                  // Each line keeps the invoice number of its record as its running number.
                  QStringList laufend;
                  // Balances cannot show the invoice number, so the filed journal is read back.
                  // Only the lines that start with J are parsed as bookings; the others are
                  // skipped.
                  for (const QString& z : abgelegtesJournal(QStringLiteral("WinTOP")))
                      if (z.startsWith(u'J'))
                          laufend << TVtlBewImpLine::FromString(z).Wert(TVtlBewImpLine::Lfnd_Nr);
                  EXPECT_EQ(laufend, QStringList({QStringLiteral("W1"), QStringLiteral("W2")}));

                  // Payments: kind 6 carries 10.00 into the lines after it; -4.00 books 6.00, -12.00
                  // nothing, 3.00 books 13.00. A payment without a number is refused in the dialog.
                  ansiZeilenSchreiben(ein, {kopf, QStringLiteral("2;x;4781;x;Z1;x;6;10.00"), QStringLiteral("2;x;4781;x;Z2;x;1;-4.00"),
                                            QStringLiteral("2;x;4781;x;Z3;x;1;-12.00"), QStringLiteral("2;x;4781;x;Z4;x;1;3.00")});
                  // Answers the dialog for payments: choose the kind, check the values filled in,
                  // then complete the fields and press OK. The click has to come first, because
                  // the payment fields are disabled until then.
                  const auto zahlungen = [&] {
                      ui.services.ExpectModal(QStringLiteral("fmVeltaraImportWinTopOptionen"), [&](TFormBase* f) {
                          auto* d = static_cast<TfmVeltaraImportWinTopOptionen*>(f);
                          d->rbZahlungsimport->click();
                          EXPECT_TRUE(d->edBankkonto->isEnabled());
                          EXPECT_EQ(d->edBelegart->text(), QStringLiteral("BA"));
                          d->edBelegdatum->SetAsDateTime(TDateTime::FromDate(tag));
                          // What OK checks first: the number is missing.
                          try {
                              // Called directly instead of through OK, so the refusal arrives here
                              // as an exception and the dialog stays open. The missing number can
                              // then be entered and the import goes on.
                              d->Validate();
                              ADD_FAILURE() << "a payment without a number";
                          } catch (const EValidationViolation& e) {
                              EXPECT_EQ(e.Message(), QStringLiteral("Belegnummer darf nicht Leer sein"));
                          }
                          d->edBelegnummer->setText(QStringLiteral("Z100"));
                          d->nbOk->click();
                      });
                  };
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "WinTOP", bez, {ein}, QString(), zahlungen));
                  // The 10.00 is added to every following line and not used up: 10 - 4 = 6, 10 -
                  // 12 = -2, which books nothing, and 10 + 3 = 13, together 19,00. Had the first
                  // line used it up, the last would book only 3,00.
                  const Currency bezahlt = geld(QStringLiteral("19,00"));
                  EXPECT_EQ(saldenAenderung(v, alleSalden()), (std::map<QString, Currency> {{QStringLiteral("2800"), bezahlt}, {QStringLiteral("4781"), -bezahlt}}));

                  // A file date in no form: nothing is booked.
                  ansiZeilenSchreiben(ein, {QStringLiteral("1;WinTOP;x;2027-01-01"), QStringLiteral("2;x;2800;x;W9;x;1;1.00")});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "WinTOP", bez, {ein}, QStringLiteral("abrechnung.exp Zeile 2: Fehler: 2027-01-01 ist kein Datum!"),
                                                            rechnungen));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
              }),
              0);
}

// This format has no heading, so the fields are found by their position and line numbers start
// with the first booking.
TEST_F(BuchungscodeHotelImport, KalvornBooksItsLinesInWholeHundredths)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("kalvorn"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  sachkontoOhneSteuer("4781");
                  const QString d = AktBuchungsJahr->LVon_Datum().ToDate().addDays(11).toString(QStringLiteral("dd.MM.yyyy"));
                  const QString ein = ordner + QStringLiteral("/buchungen.txt");
                  // The amount is a whole number of hundredths without a separator: 123456 means
                  // 1.234,56 and 5 means 0,05, together 1.234,61. Reading the 5 as whole units
                  // would be off by a factor of one hundred.
                  ansiZeilenSchreiben(ein, {QStringLiteral("x\tAR\tK1\t2800\t4781\t123456\t%1\tKassa").arg(d), QStringLiteral("x\tAR\tK2\t2800\t4781\t5\t%1\tKassa").arg(d)});
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  std::map<QString, Currency> v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Kalvorn Schnittstelle", bez, {ein}));
                  const Currency summe = geld(QStringLiteral("1.234,61"));
                  EXPECT_EQ(saldenAenderung(v, alleSalden()), (std::map<QString, Currency> {{QStringLiteral("2800"), summe}, {QStringLiteral("4781"), -summe}}));

                  // A line shorter than its layout: nothing is booked.
                  ansiZeilenSchreiben(ein, {QStringLiteral("x\tAR\tK3\t2800\t4781\t100\t%1\tKassa").arg(d), QStringLiteral("x\t2800\tK4\t100\t%1").arg(d)});
                  v = alleSalden();
                  // The second line has five fields and the message asks for the sixth, so fields
                  // are counted from 1. The complete first line must not be booked either.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Kalvorn Schnittstelle", bez, {ein},
                                                            QStringLiteral("buchungen.txt Zeile 2: Feld 6 fehlt (die Zeile hat 5 Felder)")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
              }),
              0);
}

// The vendors of Lunet's master-data file: a bank account makes transfer the payment kind; a
// vendor of the client without bank details keeps the kind the bookkeeper gave it.
TEST_F(BuchungscodeHotelImport, LunetVendorsTakeTransferWithABankAccountAndKeepTheirKindWithout)
{
    // No bookings are imported here. The test reads the vendors' payment kinds after two runs,
    // with a change by the bookkeeper in between.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lunetlief"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString stamm = ordner + QStringLiteral("/stamm.txt");
                  // KONTO stands twice: the first is the vendor's account number, the later one,
                  // after BLZ, the number of the bank account. The lines below keep an empty field
                  // for each bank column they do not fill, otherwise the bank's name would slip
                  // into one of them.
                  const QString kopf = QStringLiteral("KONTO\tNAME1\tKURZNAME\tLAND\tIBAN\tSWIFT\tBLZ\tKONTO\tBANK");
                  // Gives -1 if the vendor is not found, a value that matches neither of the kinds
                  // expected below. The lambda returns a value, so it reports with EXPECT and goes
                  // on.
                  const auto zahlart = [](const char* nr) {
                      TLieferant l;
                      l.GetPB()->SetStatusFilter({4, 9});
                      l.SetKeyKtonr(QString::fromLatin1(nr));
                      l.GetPB()->Curr();
                      EXPECT_EQ(l.GetPB()->status(), 0) << nr;
                      return l.GetPB()->status() == 0 ? int(l.LZahlart_Nr()) : -1;
                  };
                  // First without bank details: the client's default payment kind; the bookkeeper
                  // then makes it cash.
                  ansiZeilenSchreiben(stamm, {kopf, QStringLiteral("70062\tWeinbau Berger\tBERGER\tA\t\t\t\t\tx")});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {stamm, QString()}));
                  // Kept until after the change, because the second run means something only if
                  // this default is not already transfer.
                  const int standard = zahlart("70062");
                  RunInTransaction([] {
                      TLieferant l;
                      l.GetPB()->SetStatusFilter({4, 9});
                      l.SetKeyKtonr(QStringLiteral("70062"));
                      l.GetPB()->Curr();
                      // The filter was meant for the read alone. It is emptied before Update, so
                      // the write does not run with the statuses allowed for the lookup.
                      l.GetPB()->SetStatusFilter({});
                      // The record stores an ID made of a base value and the kind. LZahlart_Nr,
                      // used in zahlart, is compared with the bare kind, so the base must be added
                      // here.
                      l.fZahlart_ID = EIDTLIZahlart + zlBarzahlung;
                      l.GetPB()->Update();
                  });
                  ASSERT_NE(standard, int(zlUeberweisung)) << "a default of transfer would not show the file's kind";
                  ansiZeilenSchreiben(stamm, {kopf, QStringLiteral("70061\tHotel Post\tPOST\tA\tAT611904300234573201\tBKAUATWW\t\t\tBank Austria"),
                                              QStringLiteral("70062\tWeinbau Berger\tBERGER\tA\t\t\t\t\tx")});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {stamm, QString()}));
                  EXPECT_EQ(zahlart("70061"), int(zlUeberweisung));
                  // The second file repeats this vendor's line unchanged, with a bank name but no
                  // account. Cash must survive that; an import that set the kind anew would bring
                  // back the default read in the first run.
                  EXPECT_EQ(zahlart("70062"), int(zlBarzahlung));
              }),
              0);
}

} // namespace buchungscodehotel
