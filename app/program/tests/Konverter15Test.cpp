// Upstream-system interfaces of the program the first start made, as the bookkeeper runs them in
// "Spezialimporte": the rental system's cash-desk journals taken from a folder (each export once,
// and again after an import that did not go through), the purchase invoices of BESKO with the
// accounts of its options dialog, the commission export of Feratel and the Büroware transfer with
// its customers. Every account's change is computed here from the files' own figures.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/HBBase.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace konverter15 {

// Each test starts the program with starten and does its work in the lambda that gets the main
// window. The pattern there is the same throughout: take the balances with alleSalden, run the
// converter, and compare saldenAenderung with amounts worked out from the test's own input. A
// debit counts as a positive change and a credit as a negative one. The snapshot has to be taken
// anew before each run whose effect is checked, or the changes of earlier runs would be counted
// again.
class Konverter15 : public ErsterMonat {
protected:
    // The run's protocol, for the messages of a failed expectation.
    QStringList lauf(TfmMainFibu& main, const char* konverter, const QStringList& bez, const QStringList& dateien)
    {
        // The receiver must exist before the import begins so that it can collect the messages
        // sent during the run, and its texts are taken out before it goes out of scope at the
        // return.
        TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
        // A fatal failure inside this helper ends the helper and not lauf, which returns a value
        // and so cannot use the ASSERT macros itself. The protocol is returned in that case too,
        // and the caller's balance checks still run and print it.
        spezialimportLauf(main, ui.services, konverter, bez, dateien);
        return empfaenger.Texte();
    }
    // Each expected account's change as computed, and the rest of the change on one tax account.
    static void vergleichen(const std::map<QString, Currency>& d, const std::map<QString, Currency>& erwartet, Currency steuer, const QStringList& protokoll)
    {
        // rest takes the accounts that moved although nobody listed them. The test therefore need
        // not know the number of the tax account, while a posting on a wrong account still shows
        // up here.
        std::map<QString, Currency> rest;
        for (const auto& [k, s] : d)
            if (!erwartet.count(k))
                rest[k] = s;
        // An expected account missing from d counts as a change of zero. An entry such as 2701
        // with bar - bar therefore passes whether or not the account is listed among the changes.
        for (const auto& [k, s] : erwartet)
            EXPECT_EQ(d.count(k) ? d.at(k) : Currency(), s) << k.toStdString() << "\n" << protokoll.join(u'\n').toStdString();
        // The sign of steuer follows the balances, so output VAT is handed in as a negative
        // amount: a sale with 20.00 VAT is checked with -20.00. Zero means that not a single
        // unlisted account may have moved.
        if (steuer == Currency()) {
            EXPECT_TRUE(rest.empty()) << protokoll.join(u'\n').toStdString();
        } else {
            // This has to be an ASSERT, because the next line dereferences rest.begin(), which is
            // not allowed on an empty map. When it fails the function returns here and the balance
            // check at the end is skipped.
            ASSERT_EQ(rest.size(), 1u) << protokoll.join(u'\n').toStdString();
            EXPECT_EQ(rest.begin()->second, steuer) << "the tax account " << rest.begin()->first.toStdString();
        }
        // Debits and credits of complete vouchers cancel out. For the first EasyRent export:
        // -100.00 on 4000, +99.50 on 2881, +20.50 on 2702 and -20.00 tax give 0.00. This also
        // catches a half-booked voucher whose listed accounts happen to be right.
        EXPECT_EQ(saldenSumme(d), Currency()) << "every voucher balances";
    }
};

QString erSatz(const QDate& tag, const char* nummer, const QString& eintraege)
{
    // The cash desk K1 is the key that the configuration's [Bankkonto] section maps to an account.
    // All three texts go into one arg call, which replaces the placeholders in a single pass, so
    // the inserted entries are not searched for placeholders again.
    return QStringLiteral("<journal><dateto>%1T20:00:00</dateto><journalnumber>%2</journalnumber><currency>EUR</currency><er_cashdeskid>K1</er_cashdeskid>%3</journal>")
        .arg(tag.toString(QStringLiteral("yyyy-MM-dd")), QLatin1String(nummer), eintraege);
}

QString erZahlung(const char* art, const char* betrag)
{
    // The amount is taken over as written, with a decimal point as in the XML. Several of these
    // fragments can be joined and handed to erSatz as the entries of one journal. The type name
    // must match a key of [paymenttypename_Konto] for the payment to find its account.
    return QStringLiteral("<paymenttype><paymenttypename>%1</paymenttypename><amount>%2</amount></paymenttype>").arg(QLatin1String(art), QLatin1String(betrag));
}

// A folder of exports: every new file of it is booked once its import went through; a file
// whose import did not go through stays new and comes in with the run after the fault is mended.
TEST_P(Konverter15, EasyRentBooksEveryNewExportOfItsFolderOnceItsImportWentThrough)
{
    // The macro is needed because a fatal failure in a helper leaves only that helper. Without it
    // the test would go on and start the program on a client that was not set up.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("easyrent"));
    QDir().mkpath(ordner);
    // An ASSERT inside the lambda leaves the lambda and not the test, so the checks after it are
    // skipped while starten still comes back with the program's result, which must be 0.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // The dates are counted from the first day of the open booking year instead of
                  // being fixed, so the vouchers fall into that year whichever one it is. The
                  // later exports of this test use the two days that follow.
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3);
                  for (const char* nr : {"2881", "2701", "2702"})
                      sachkontoOhneSteuer(nr);
                  // The converter's own folder lies in the program's import directory, apart from
                  // the folder with the exports. It holds the configuration and already.txt, the
                  // list of the exports taken in, so both outlast a single run.
                  const QString erOrdner = ProgImportOrdnerUSR + QStringLiteral("EasyRent/");
                  // The mapping runs by name: account name and tax rate joined as "Miete_20" lead
                  // to 4000, the payment types "Bar" and "Karte" to 2701 and 2702, and the cash
                  // desk "K1" to 2881. The BarUMB keys describe the extra transfer that a payment
                  // of type "Bar" sets off.
                  ansiZeilenSchreiben(erOrdner + QStringLiteral("EasyRentImport.cfg"),
                                      {QStringLiteral("[Default]"), QStringLiteral("BarUMB_PaymentType=Bar"), QStringLiteral("BarUMB_Konto=2881"),
                                       QStringLiteral("BarUMB_Belegart=KA"), QStringLiteral("[Bankkonto]"), QStringLiteral("K1=2881"),
                                       QStringLiteral("[er_account_Konto]"), QStringLiteral("Miete_20=4000"), QStringLiteral("[paymenttypename_Konto]"),
                                       QStringLiteral("Bar=2701"), QStringLiteral("Karte=2702")});
                  // A rental of 120.00 with 20.00 VAT paid 90.00 in cash and 20.50 by card.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/tag1.xml"),
                                      {QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"),
                                       QStringLiteral("<export>") + erSatz(tag, "J1",
                                                                         QStringLiteral("<er_account><accountname>Miete</accountname><total_incltax>120.00</total_incltax>"
                                                                                        "<tax1percent>20</tax1percent><tax1amount>20.00</tax1amount></er_account>"))
                                           + erSatz(tag, "J2", erZahlung("Bar", "90.00") + erZahlung("Karte", "20.50")) + QStringLiteral("</export>")});
                  // On 2881 the rental brings 120.00, the two payments take away 90.00 and 20.50,
                  // and the transfer of the cash brings 90.00 back, which leaves 99.50, written
                  // below as miete - karte. On 2701 the same transfer undoes the 90.00. Revenue is
                  // the net amount, 120.00 - 20.00 = 100.00.
                  const Currency miete = geld(QStringLiteral("120,00")), mwst = geld(QStringLiteral("20,00")), bar = geld(QStringLiteral("90,00")),
                                 karte = geld(QStringLiteral("20,50"));
                  // The cash payment is moved on from the till to the desk account again.
                  std::map<QString, Currency> erwartet = {{QStringLiteral("4000"), -(miete - mwst)},
                                                          {QStringLiteral("2881"), miete - karte},
                                                          {QStringLiteral("2701"), bar - bar},
                                                          {QStringLiteral("2702"), karte}};
                  std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll = lauf(main, "EasyRent Schnittstelle XML", {QStringLiteral("Bewegungsdaten-Datei:")}, {ordner + QStringLiteral("/tag1.xml")});
                  vergleichen(saldenAenderung(vorher, alleSalden()), erwartet, -mwst, protokoll);
                  // The list keeps bare file names without their folder, one to a line in the
                  // order of import. The later steps rely on this entry: it is what keeps tag1.xml
                  // from being booked again.
                  EXPECT_EQ(textZeilenLesen(erOrdner + QStringLiteral("already.txt")), QStringList {QStringLiteral("tag1.xml")});

                  // The next day's export: only it is booked, whichever file of the folder is chosen.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/tag2.xml"), {QStringLiteral("<export>") + erSatz(tag.addDays(1), "J3", erZahlung("Karte", "5.25")) + QStringLiteral("</export>")});
                  vorher = alleSalden();
                  // The old file is chosen on purpose. The choice only points to the folder, and
                  // tag1.xml is already listed, so the run books tag2.xml alone: 5.25 from 2881 to
                  // 2702. There is no cash payment in it, hence no transfer, and no tax.
                  protokoll = lauf(main, "EasyRent Schnittstelle XML", {QStringLiteral("Bewegungsdaten-Datei:")}, {ordner + QStringLiteral("/tag1.xml")});
                  const Currency k2 = geld(QStringLiteral("5,25"));
                  vergleichen(saldenAenderung(vorher, alleSalden()), {{QStringLiteral("2702"), k2}, {QStringLiteral("2881"), -k2}}, Currency(), protokoll);
                  EXPECT_EQ(textZeilenLesen(erOrdner + QStringLiteral("already.txt")), (QStringList {QStringLiteral("tag1.xml"), QStringLiteral("tag2.xml")}));

                  // A payment type mapped to an account the client lacks: the voucher is refused,
                  // and the file stays new until the mapping is put right.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/tag3.xml"), {QStringLiteral("<export>") + erSatz(tag.addDays(2), "J4", erZahlung("Gutschein", "7.00")) + QStringLiteral("</export>")});
                  vorher = alleSalden();
                  protokoll = lauf(main, "EasyRent Schnittstelle XML", {QStringLiteral("Bewegungsdaten-Datei:")}, {ordner + QStringLiteral("/tag3.xml")});
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty()) << protokoll.join(u'\n').toStdString();
                  // The two names are tag1.xml and tag2.xml. A name may be entered only after the
                  // vouchers went through. If it were written at conversion, the repeated run
                  // further down would skip the file and the 7.00 would be lost.
                  EXPECT_EQ(textZeilenLesen(erOrdner + QStringLiteral("already.txt")).size(), 2) << "tag3.xml is not imported yet";
                  {
                      // UpdateFile brings the new mapping to disk before the next run, which reads
                      // its configuration from there. The block ends the object's life, so it does
                      // not stay around with its own view of the file while the converter works.
                      TIniFile cfg(erOrdner + QStringLiteral("EasyRentImport.cfg"));
                      cfg.WriteString(QStringLiteral("paymenttypename_Konto"), QStringLiteral("Gutschein"), QStringLiteral("2702"));
                      cfg.UpdateFile();
                  }
                  // The refused voucher waits in "Fehlerhaft" beside the journal; its own re-run
                  // is not asked for here: the conversion of the still new file books it.
                  QDir(erOrdner + QStringLiteral("Fehlerhaft")).removeRecursively();
                  vorher = alleSalden();
                  protokoll = lauf(main, "EasyRent Schnittstelle XML", {QStringLiteral("Bewegungsdaten-Datei:")}, {ordner + QStringLiteral("/tag3.xml")});
                  const Currency gut = geld(QStringLiteral("7,00"));
                  // The mended mapping sends the 7.00 to 2702, the account that card payments use
                  // as well. The amount must appear exactly once, although this is the second
                  // conversion of the same file.
                  vergleichen(saldenAenderung(vorher, alleSalden()), {{QStringLiteral("2702"), gut}, {QStringLiteral("2881"), -gut}}, Currency(), protokoll);
                  EXPECT_EQ(textZeilenLesen(erOrdner + QStringLiteral("already.txt")).size(), 3);
              }),
              0);
}

// BESKO's accounts come from its options dialog (the program folder's "BESKO.cfg"); Feratel's
// commission lines name their own accounts.
TEST_P(Konverter15, BeskoInvoicesComeInOnTheAccountsOfItsOptionsDialogAndFeratelLinesOnTheirOwn)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("besko"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(5);
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  // The account number that comes back is kept in the fixture's member and used
                  // three times: in the options dialog, as the key of the balance check, and in
                  // the emptiness test that follows. With an empty number those later checks would
                  // look at no real account, so the test stops there.
                  lieferant = partnerAnlegen(main, false, QStringLiteral("HOLZ"), QStringLiteral("Holz Meier"));
                  ASSERT_FALSE(lieferant.isEmpty());
                  sachkontoOhneSteuer("7301");
                  const QString d = tag.toString(QStringLiteral("dd.MM.yyyy")), f = tag.addDays(30).toString(QStringLiteral("dd.MM.yyyy"));
                  const QString csv = ordner + QStringLiteral("/rechnungen.csv");
                  // The two records differ in form on purpose. One amount is quoted and has a
                  // grouping point, the other is plain, an empty line lies between them, and the
                  // second has a value in the last column. Both state a tax of 0, so the whole
                  // gross amounts are expected on the expense account.
                  ansiZeilenSchreiben(csv, {QStringLiteral("RCHMGDatum;RCHMGRechnungsNr;LIFSuchname;RCHLFRechnungsNr;Kostenstelle;Kostentraeger;Profitcenter;RCHMGSteuer;"
                                                           "RCHMGBetragSteuer;RCHMGBetragBrutto;RCHMGFaelligkeit;RCHMGSkonto"),
                                            QStringLiteral("%1;B-1;HOLZ;H-77;;;;0;0;\"1.234,56\";%2;").arg(d, f), QString(),
                                            QStringLiteral("%1;B-2;HOLZ;H-78;;;;0;0;99,99;%2;2").arg(d, f)});
                  // The callback plays the user in the open options dialog. It has to end with the
                  // click on the OK button, which closes the dialog with the values entered, and
                  // the run further down depends on them.
                  konverterEinstellen(main, ui.services, "BESKO CSV", csv, QStringLiteral("fmVtlImportConverter_BESKO"), [&](TFormBase* o) {
                      EXPECT_EQ(o->windowTitle(), QStringLiteral("Optionen"));
                      auto* l = o->findChild<QLineEdit*>(QStringLiteral("edLieferant"));
                      ASSERT_NE(l, nullptr);
                      EXPECT_TRUE(l->font().bold());
                      // Typed keys go to the widget that has the focus, so the field must get it
                      // before tippe is called. Otherwise the check of the capital letter would
                      // look at a field that received nothing.
                      setzeFokus(l);
                      tippe(QStringLiteral("x"), false);
                      EXPECT_EQ(l->text(), QStringLiteral("X")) << "the vendor is entered in capitals";
                      // setText replaces the whole content, including the "X" typed for the check
                      // above. Typing the number instead would append it to that letter and give
                      // an account that does not exist.
                      l->setText(lieferant);
                      o->findChild<QLineEdit*>(QStringLiteral("edSachkonto"))->setText(QStringLiteral("7301"));
                      o->findChild<QLineEdit*>(QStringLiteral("edBelegart"))->setText(QStringLiteral("ER"));
                      o->findChild<QPushButton*>(QStringLiteral("nbOk"))->click();
                  });
                  {
                      // The test did not write this file, so finding 7301 in it shows that the
                      // dialog stored its values. The empty default makes a missing file, section
                      // or key fail the comparison instead of passing unnoticed.
                      const TIniFile cfg(ProgOrdnerINST + QStringLiteral("BESKO.cfg"), TIniFile::TLesen::Einmal);
                      EXPECT_EQ(cfg.ReadString(QStringLiteral("Default"), QStringLiteral("Sachkonto"), QString()), QStringLiteral("7301"));
                  }
                  const Currency summe = geld(QStringLiteral("1.234,56")) + geld(QStringLiteral("99,99"));
                  // The value is read before the run and compared again after it. A converter that
                  // changed this setting of the client for its own vouchers and left it so would
                  // alter how everything booked afterwards is treated.
                  const bool splitt = MandantDivEinstellung->SachkontoSplittErlaubt;
                  std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll = lauf(main, "BESKO CSV", {QStringLiteral("Bewegungsdaten-Datei:")}, {csv});
                  // vergleichen does not fit here: the vendors' collective account moves along
                  // with the vendor, and with a tax of zero it would be reported as unexpected. So
                  // the three accounts are checked one by one: +1,334.55 on 7301, -1,334.55 on the
                  // vendor, and the collective account through the count.
                  std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  EXPECT_EQ(dd[QStringLiteral("7301")], summe) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(dd[lieferant], -summe) << "beside it only the vendors' collective account";
                  // Reading with the index operator adds an entry when an account is missing, so
                  // this count means something only together with the two comparisons before it.
                  // Those fail for an added zero, because the expected sum is not zero.
                  EXPECT_EQ(dd.size(), 3u);
                  EXPECT_EQ(MandantDivEinstellung->SachkontoSplittErlaubt, splitt) << "the client's flag is back";

                  // Feratel: positional columns, grouping points read as such; a short line is left out.
                  for (const char* nr : {"2001", "4801"})
                      sachkontoOhneSteuer(nr);
                  const QString prov = ordner + QStringLiteral("/provision.csv");
                  // Of the three records after the heading, the first has all 8 fields, the second
                  // stops after 3, and the third swaps debit and credit to act as a reversal. The
                  // point in "2.000,10" must be read as grouping, so that the amount is two
                  // thousand and ten cents.
                  ansiZeilenSchreiben(prov, {QStringLiteral("Datum;Art;Nr;Soll;Haben;Betrag;Whg;Text"), QStringLiteral("%1;BA;7;2001;4801;\"2.000,10\";EUR;Provision").arg(d),
                                             QStringLiteral("%1;BA;8").arg(d), QStringLiteral("%1;BA;9;4801;2001;0,10;EUR;Storno").arg(d)});
                  vorher = alleSalden();
                  protokoll = lauf(main, "Feratel Provision CSV", {QStringLiteral("Bewegungsdaten-Datei:")}, {prov});
                  // The reversal takes back its 0.10 on the same two accounts, so 2,000.10 - 0.10
                  // = 2,000.00 remains: debit on 2001, credit on 4801. If the short line were
                  // booked as well, or the reversal taken the wrong way round, this sum would
                  // differ.
                  const Currency p = geld(QStringLiteral("2.000,10")) - geld(QStringLiteral("0,10"));
                  vergleichen(saldenAenderung(vorher, alleSalden()), {{QStringLiteral("2001"), p}, {QStringLiteral("4801"), -p}}, Currency(), protokoll);
                  EXPECT_TRUE(protokoll.join(u'\n').contains(QStringLiteral("provision.csv Zeile 3: nur 3 von 8 Feldern"))) << protokoll.join(u'\n').toStdString();

                  // An amount with a decimal point names its place and books nothing.
                  ansiZeilenSchreiben(prov, {QStringLiteral("Kopf"), QStringLiteral("%1;BA;10;2001;4801;12.50;EUR;x").arg(d)});
                  vorher = alleSalden();
                  // Removing the point as a grouping mark would turn "12.50" into 1,250, a hundred
                  // times the amount. The reader therefore has to refuse it, and unlike the short
                  // line above this stops the whole file. The last argument is the message the run
                  // must end with.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Feratel Provision CSV", {QStringLiteral("Bewegungsdaten-Datei:")}, {prov},
                                                           QStringLiteral("provision.csv Zeile 2: \"12.50\" ist kein gültiger Betrag")));
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty());
              }),
              0);
}

// The Büroware transfer: the customer file in the program's own format, then the documents, a
// difference of one cent spread onto the VAT and a credit note booked with its sign.
TEST_P(Konverter15, BuerowareTransferBringsItsCustomerAndItsDocumentsWithTheirDifference)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("bueroware"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString d = AktBuchungsJahr->LVon_Datum().ToDate().addDays(7).toString(QStringLiteral("dd.MM.yyyy"));
                  sachkontoOhneSteuer("4091");
                  // The tax figures below assume 20 % on this account. If the client's chart of
                  // accounts had another rate, the test should stop here and not fail later with
                  // amounts that are hard to explain.
                  ASSERT_EQ(sachkontoSatz("4000"), Currency(20));
                  const QString stamm = ordner + QStringLiteral("/kunden.txt");
                  ansiZeilenSchreiben(stamm, {QStringLiteral("Kontonummer\tMatchcode\tName1\tOrt\t"), QStringLiteral("20901\tBUEROKUNDE\tBüro Kunde GmbH\tGraz\t")});
                  // Builds one tab-separated record of 25 fields from pairs of zero-based position
                  // and text. Positions not given stay empty but keep their tabs, so the columns
                  // after them do not shift. A position of 25 or more would lie outside the list,
                  // which does not grow.
                  const auto satz = [](std::initializer_list<std::pair<int, QString>> felder) {
                      QStringList f(25);
                      for (const auto& [i, w] : felder)
                          f[i] = w;
                      return f.join(u'\t');
                  };
                  // Field 1 tells the kind of record: "1" is the header with the customer and the
                  // voucher's total, "2" a line with its own account. The lines belong to the
                  // header before them, so the order of the records in the file carries meaning.
                  const QString eins = QStringLiteral("1"), zwei = QStringLiteral("2");
                  // Invoice R1: 100.00 + 20.00 VAT on 4000 and 10.00 free of tax; the header says
                  // 130.01. Credit note G1: 10.00 + 2.00 on 4000.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/VCI"),
                                      {satz({{1, eins}, {3, QStringLiteral("20901")}, {19, QStringLiteral("130,01")}}),
                                       satz({{1, zwei}, {3, QStringLiteral("4000")}, {5, QStringLiteral("R1")}, {6, d}, {8, QStringLiteral("AR")}, {18, QStringLiteral("20")},
                                             {19, QStringLiteral("100.00")}, {21, QStringLiteral("20")}}),
                                       satz({{1, zwei}, {3, QStringLiteral("4091")}, {5, QStringLiteral("R1")}, {6, d}, {8, QStringLiteral("AR")}, {18, QStringLiteral("0")},
                                             {19, QStringLiteral("10")}}),
                                       satz({{1, eins}, {3, QStringLiteral("20901")}, {19, QStringLiteral("12")}}),
                                       satz({{1, zwei}, {3, QStringLiteral("4000")}, {5, QStringLiteral("G1")}, {6, d}, {7, QStringLiteral("110")}, {8, QStringLiteral("GU")},
                                             {18, QStringLiteral("20")}, {19, QStringLiteral("10")}, {21, QStringLiteral("2")}})});
                  const Currency netto = geld(QStringLiteral("100,00")), frei = geld(QStringLiteral("10,00")), kopf = geld(QStringLiteral("130,01"));
                  // The VAT is what the header leaves over: 130.01 - 100.00 - 10.00 = 20.01,
                  // although the line itself says 20. The lines add up to 130.00 only, and without
                  // the spread cent the customer's side and the revenue side of the voucher would
                  // not balance.
                  const Currency steuer = kopf - netto - frei, gNetto = geld(QStringLiteral("10,00")), gSteuer = geld(QStringLiteral("2,00"));
                  EXPECT_EQ(steuer, geld(QStringLiteral("20,01"))) << "the header's cent goes to the VAT";
                  // In figures: the customer owes 130.01 - 12.00 = 118.01, account 4000 moves by
                  // -100.00 + 10.00 = -90.00 and 4091 by -10.00. With -18.01 of output tax, which
                  // is 20.01 less the credit note's 2.00, the four add up to zero.
                  const std::map<QString, Currency> erwartet = {{QStringLiteral("20901"), kopf - (gNetto + gSteuer)},
                                                                {QStringLiteral("4000"), -netto + gNetto},
                                                                {QStringLiteral("4091"), -frei}};
                  const std::map<QString, Currency> vorher = alleSalden();
                  // The name is handed over as a narrow string with the umlaut as its single
                  // Latin-1 byte. A hexadecimal escape takes in all hex digits that follow it, and
                  // here it ends by itself because "r" is not one. Both files are named in one
                  // run, since the documents need the customer of the first.
                  const QStringList protokoll =
                      lauf(main, "B\xfcroware Schnittstelle", {QStringLiteral("Stammdatendaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")}, {stamm, ordner + QStringLiteral("/VCI")});
                  std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  // The customer's postings reach its area's collective account as well.
                  std::map<QString, Currency> ohneSammel;
                  // An unlisted account that changed by exactly the customer's 118.01 is taken for
                  // the collective account and left out. This works because the tax amount,
                  // -18.01, is different. With other figures in the files, make sure that the two
                  // cannot coincide.
                  for (const auto& [k, s] : dd)
                      if (erwartet.count(k) || s != erwartet.at(QStringLiteral("20901")))
                          ohneSammel[k] = s;
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(ohneSammel.count(k) ? ohneSammel.at(k) : Currency(), s) << k.toStdString() << "\n" << protokoll.join(u'\n').toStdString();
                  // The remaining accounts are added up instead of being expected as one, so the
                  // check holds even if invoice and credit note post their tax to different
                  // accounts.
                  Currency rest;
                  for (const auto& [k, s] : ohneSammel)
                      if (!erwartet.count(k))
                          rest += s;
                  EXPECT_EQ(rest, -(steuer - gSteuer)) << "the output tax";
                  TKonto k;
                  // The filter is set before the lookup so that its outcome can be read from
                  // status(): 0 means that the record was found. The text is read only after that
                  // has been asserted, since without a record it would say nothing.
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20901"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0);
                  EXPECT_TRUE(k.LKurztext().startsWith(QStringLiteral("Büro Kunde"))) << k.LKurztext().toStdString();
              }),
              0);
}

// A line of the merchandise system's invoice export: voucher, net and gross of the line at 20 %,
// the voucher's gross and net totals, its date, the customer 20777 in Linz and what PayPal paid.
QString jtlZeile(const QString& datum, const char* nr, const char* netto, const char* brutto, const char* summeB, const char* summeN, const char* zahlung)
{
    // The list must hold 37 fields because the paid amount stands at position 36, the last one.
    // Assignment by index does not extend the list.
    QStringList f(37);
    // Country "AT" and rate "20" together select the revenue account, as section and key of
    // JTL.cfg, and "PayPal" names the section with the account for the payment. The payment type
    // is filled in even when nothing was paid; an empty amount at position 36 is what leaves a
    // voucher open.
    const std::pair<int, QString> s[] = {{0, QLatin1String(nr)}, {1, QLatin1String(netto)}, {2, QLatin1String(brutto)}, {4, QStringLiteral("20")},
                                         {5, QLatin1String(summeB)}, {6, QLatin1String(summeN)}, {7, datum}, {9, QStringLiteral("EUR")},
                                         {23, QStringLiteral("20777")}, {12, QStringLiteral("Web Kunde GmbH")}, {20, QStringLiteral("Linz")},
                                         {22, QStringLiteral("AT")}, {33, QStringLiteral("AT")}, {34, QStringLiteral("PayPal")}, {36, QLatin1String(zahlung)}};
    for (const auto& [i, w] : s)
        f[i] = w;
    return f.join(u';');
}

// The merchandise system's invoices with their payments and customers; the new interface takes
// each line once, also when the same export is chosen again, and its separate payment file.
TEST_P(Konverter15, JtlInvoicesComeInOnceWithTheirCustomerAndTheirPayments)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("jtl"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString d = AktBuchungsJahr->LVon_Datum().ToDate().addDays(8).toString(QStringLiteral("dd.MM.yyyy"));
                  sachkontoOhneSteuer("2791");
                  // This configuration lies beside the export and not in the program's own folder,
                  // so it has to be written to the same directory as the invoice file before the
                  // run.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/JTL.cfg"), {QStringLiteral("[AT]"), QStringLiteral("20=4000"), QStringLiteral("[PayPal]"), QStringLiteral("Konto=2791")});
                  const auto zeile = [&](const char* nr, const char* netto, const char* brutto, const char* summeB, const char* summeN, const char* zahlung) {
                      return jtlZeile(d, nr, netto, brutto, summeB, summeN, zahlung);
                  };
                  // Voucher W1: three lines of 40.00 against a total of 120.01, paid by PayPal;
                  // voucher W2 paid later, through the payment file.
                  const QString rech = ordner + QStringLiteral("/rechnungen.csv");
                  // The gross lines of W1 add up to 120.00 and the net lines to 100.00, while each
                  // line repeats the totals 120.01 and 100.01. The totals are to win. The payment
                  // of 120.01 is repeated on each of the three lines too, and must still be booked
                  // once and not as 360.03.
                  ansiZeilenSchreiben(rech, {QStringLiteral("Kopf"), zeile("W1", "33,33", "40,00", "120,01", "100,01", "120,01"), zeile("W1", "33,33", "40,00", "120,01", "100,01", "120,01"),
                                             zeile("W1", "33,34", "40,00", "120,01", "100,01", "120,01"), zeile("W2", "50,00", "60,00", "60,00", "50,00", "")});
                  const Currency netto = geld(QStringLiteral("100,01")), brutto = geld(QStringLiteral("120,01")), w2 = geld(QStringLiteral("60,00"));
                  std::map<QString, Currency> vorher = alleSalden();
                  // The second path is left empty, so this run has invoices but no payment file.
                  // The payment run at the end does it the other way round.
                  QStringList protokoll = lauf(main, "JTL Schnittstelle (neu)", {QStringLiteral("JTL-Datei:"), QStringLiteral("JTL-Zahlungs-Datei:")}, {rech, QString()});
                  std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  // Expected are 100.01 for W1 and 50.00 for W2, together a credit of 150.01. Had
                  // the line amounts been used without the cent of the total, it would be 150.00.
                  EXPECT_EQ(dd[QStringLiteral("4000")], -(netto + geld(QStringLiteral("50,00")))) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(dd[QStringLiteral("2791")], brutto);
                  // W1 puts 120.01 on the customer and its payment takes the same amount off, so
                  // just the 60.00 of W2 remain. That open amount is what the payment file settles
                  // later.
                  EXPECT_EQ(dd[QStringLiteral("20777")], w2) << "W1 paid, W2 open";
                  TKonto k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20777"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0) << "the customer came with the customer file";
                  EXPECT_TRUE(k.LKurztext().startsWith(QStringLiteral("Web Kunde"))) << k.LKurztext().toStdString();
                  // The file with the keys gets the export's name plus ".imp". Four lines lead to
                  // two keys because the three lines of W1 share voucher, date and customer.
                  EXPECT_EQ(textZeilenLesen(rech + QStringLiteral(".imp")).size(), 2) << "a key per voucher, date and customer once imported";

                  // The same export again: nothing new.
                  vorher = alleSalden();
                  protokoll = lauf(main, "JTL Schnittstelle (neu)", {QStringLiteral("JTL-Datei:"), QStringLiteral("JTL-Zahlungs-Datei:")}, {rech, QString()});
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty()) << protokoll.join(u'\n').toStdString();

                  // The payment file alone: W2's payment is booked.
                  const QString zahl = ordner + QStringLiteral("/zahlungen.csv");
                  // The payment file has a layout of its own: the customer is at position 3 here
                  // and not at 23, the type at 5 and the amount at 7. Voucher number, date and
                  // customer repeat those of the invoice W2, and "PayPal" leads to 2791 as before.
                  QStringList z(32);
                  z[0] = QStringLiteral("W2");
                  z[1] = d;
                  z[3] = QStringLiteral("20777");
                  z[5] = QStringLiteral("PayPal");
                  z[7] = QStringLiteral("60,00");
                  ansiZeilenSchreiben(zahl, {QStringLiteral("Kopf"), z.join(u';')});
                  vorher = alleSalden();
                  protokoll = lauf(main, "JTL Schnittstelle (neu)", {QStringLiteral("JTL-Datei:"), QStringLiteral("JTL-Zahlungs-Datei:")}, {QString(), zahl});
                  dd = saldenAenderung(vorher, alleSalden());
                  // The 60.00 move from the customer to 2791, which brings the customer's change
                  // over all runs of this test back to zero. The revenue account is not involved,
                  // as the invoice itself was booked earlier.
                  EXPECT_EQ(dd[QStringLiteral("2791")], w2) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(dd[QStringLiteral("20777")], -w2);
              }),
              0);
}

// The new interface's key of a line stays for 60 days after the line's date, counted from the
// program's clock: the same export chosen again takes the voucher 59 days old as known, and
// converts the ones 60 and 61 days old again, which the booking import then recognises as
// booked already: nothing is booked twice.
TEST_P(Konverter15, JtlKeysExpireSixtyDaysAfterTheLinesDateByTheProgramsClock)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("jtlfrist"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // Counting back from a day 100 days into the year puts the vouchers on the 39th
                  // to 41st day after its start, all inside the open year. The next line stops the
                  // test if the year is too short for that day.
                  const QDate heute = AktBuchungsJahr->LVon_Datum().ToDate().addDays(100);
                  ASSERT_LE(heute, AktBuchungsJahr->LBis_Datum().ToDate());
                  ansiZeilenSchreiben(ordner + QStringLiteral("/JTL.cfg"), {QStringLiteral("[AT]"), QStringLiteral("20=4000")});
                  const auto datum = [&](int alter) { return heute.addDays(-alter).toString(QStringLiteral("dd.MM.yyyy")); };
                  // Age in days, voucher, net and gross; nothing paid.
                  struct TBeleg {
                      int alter;
                      const char *nr, *netto, *brutto;
                  };
                  // The ages lie just before, on and just after the limit. The amounts all differ,
                  // so a voucher missing or booked twice would show in the sums, which are 60.05
                  // net and 72.06 gross.
                  const TBeleg belege[] = {{59, "T59", "10,00", "12,00"}, {60, "T60", "20,00", "24,00"}, {61, "T61", "30,05", "36,06"}};
                  QStringList zeilen = {QStringLiteral("Kopf")};
                  // Every voucher has a single line, so the line's gross and net amounts serve as
                  // the voucher's totals too. The empty last argument means no payment, and the
                  // full gross amount stays on the customer.
                  for (const TBeleg& b : belege)
                      zeilen << jtlZeile(datum(b.alter), b.nr, b.netto, b.brutto, b.brutto, b.netto, "");
                  const QString rech = ordner + QStringLiteral("/rechnungen.csv");
                  ansiZeilenSchreiben(rech, zeilen);
                  const QStringList bez = {QStringLiteral("JTL-Datei:"), QStringLiteral("JTL-Zahlungs-Datei:")};

                  // Thirty days after the oldest voucher every line is new.
                  ui.services.SetNow(QDateTime(heute.addDays(-31), QTime(10, 0)));
                  std::map<QString, Currency> vorher = alleSalden();
                  // With the clock 31 days before "heute" the vouchers are 28, 29 and 30 days old,
                  // so none of the keys written by this run is near its limit yet.
                  QStringList protokoll = lauf(main, "JTL Schnittstelle (neu)", bez, {rech, QString()});
                  std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  Currency netto, brutto;
                  for (const TBeleg& b : belege) {
                      netto += geld(QString::fromLatin1(b.netto));
                      brutto += geld(QString::fromLatin1(b.brutto));
                  }
                  EXPECT_EQ(dd[QStringLiteral("20777")], brutto) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(dd[QStringLiteral("4000")], -netto);
                  // The second run is meaningful only if all three keys are there at its start, so
                  // the test ends here if one is missing.
                  ASSERT_EQ(textZeilenLesen(rech + QStringLiteral(".imp")).size(), 3) << "a key per voucher";

                  // The same export at the program's "today": 59 days old is known, 60 and 61 are not.
                  ui.services.SetNow(QDateTime(heute, QTime(10, 0)));
                  vorher = alleSalden();
                  protokoll = lauf(main, "JTL Schnittstelle (neu)", bez, {rech, QString()});
                  // Two different barriers lead to this same result: the key stops T59 before
                  // conversion, while T60 and T61 get as far as the booking import. The balances
                  // cannot tell the two apart, which is why the messages are counted next.
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty()) << protokoll.join(u'\n').toStdString();
                  // The message comes from the booking import, so a voucher that was converted
                  // again appears once and one that its key held back does not appear. A key
                  // exactly 60 days old thus counts as expired: T59 gives 0, T60 and T61 give 1
                  // each.
                  for (const TBeleg& b : belege)
                      EXPECT_EQ(protokoll.filter(QStringLiteral("Beleg %1 vom %2 wurde bereits importiert").arg(QLatin1String(b.nr), datum(b.alter))).size(),
                                b.alter >= 60 ? 1 : 0)
                          << b.nr << "\n" << protokoll.join(u'\n').toStdString();
                  const QStringList schluessel = textZeilenLesen(rech + QStringLiteral(".imp"));
                  // Converting T60 and T61 again must not leave a second key beside the first. The
                  // total of three and the single match for each voucher below together rule out
                  // both a doubled key and a lost one.
                  EXPECT_EQ(schluessel.size(), 3) << schluessel.join(u'\n').toStdString();
                  for (const TBeleg& b : belege)
                      EXPECT_EQ(schluessel.filter(QLatin1String(b.nr) + QStringLiteral(" ~ ") + datum(b.alter) + QStringLiteral(" ~ ")).size(), 1) << b.nr;
              }),
              0);
}

// A bank's camt.053 statement of one day: the opening balance and the entries (amount with sign).
QByteArray camt(const QString& iban, const char* eroeffnung, const QDate& tag, const std::vector<std::pair<const char*, const char*>>& buchungen)
{
    const QString dt = tag.toString(QStringLiteral("yyyy-MM-dd"));
    // The opening balance is written as a credit in any case, so eroeffnung has to be given
    // without a sign. No closing balance is stated; it follows from the opening one and the
    // entries. The day of the year serves as statement number, which makes the statements of
    // successive days follow each other without a gap.
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
                               "<GrpHdr><MsgId>M1</MsgId><CreDtTm>%1T08:00:00</CreDtTm></GrpHdr><Stmt><Id>S1</Id><ElctrncSeqNb>%2</ElctrncSeqNb>"
                               "<CreDtTm>%1T08:00:00</CreDtTm><Acct><Id><IBAN>%3</IBAN></Id><Ccy>EUR</Ccy></Acct>"
                               "<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">%4</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>%1</Dt></Dt></Bal>")
                    .arg(dt, QString::number(tag.dayOfYear()), iban, QLatin1String(eroeffnung));
    for (const auto& [betrag, text] : buchungen) {
        // The format has the amount without a sign and the direction beside it. "-120.00"
        // therefore becomes 120.00 with DBIT, the pointer being moved past the minus, and "200.00"
        // stays as it is with CRDT.
        const bool soll = betrag[0] == '-';
        x += QStringLiteral("<Ntry><Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>%3</Dt></BookgDt><ValDt><Dt>%3</Dt></ValDt>"
                            "<NtryDtls><TxDtls><RmtInf><Ustrd>%4</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>")
                 .arg(QLatin1String(soll ? betrag + 1 : betrag), soll ? QStringLiteral("DBIT") : QStringLiteral("CRDT"), dt, QString::fromUtf8(text));
    }
    // The bytes must be UTF-8 because the first line of the document says so; otherwise a text
    // such as "Gebühr" would be misread.
    return (x + QStringLiteral("</Stmt></BkToCstmrStmt></Document>\n")).toUtf8();
}

// The folder of a bank's statements: each booked once between 9990 and the bank's own account,
// the gaps between one statement's closing and the next one's opening balance adjusted, only the
// vouchers of the import processed, and no report when the balances agree.
TEST_P(Konverter15, ElegBooksEachStatementOnceAndAdjustsTheBalanceToTheStatements)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("bank/eingang"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(20);
                  for (const char* nr : {"9990", "2001", "4801"}) {
                      // The client may already have one of these accounts, so each is looked up
                      // first and created only when the status says that it was not found.
                      TBaseKonto k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QLatin1String(nr));
                      k.GetPB()->Curr();
                      if (k.GetPB()->status() != 0)
                          sachkontoOhneSteuer(nr);
                  }
                  // The bank accounts come as vendors of an area of their own, set up once like the
                  // standard area of vendors.
                  ASSERT_NO_FATAL_FAILURE(bereichWieStandard(false, 9, "Bankkonten"));
                  // A voucher of another import, not yet processed: it stays so.
                  const QString prov = tmp.file(QStringLiteral("prov.csv"));
                  ansiZeilenSchreiben(prov, {QStringLiteral("Kopf"), QStringLiteral("%1;BA;1;2001;4801;5,00;EUR;x").arg(tag.toString(QStringLiteral("dd.MM.yyyy")))});
                  lauf(main, "Feratel Provision CSV", {QStringLiteral("Bewegungsdaten-Datei:")}, {prov});
                  // Counts the journal headers not yet marked as processed by walking through all
                  // of them. The loop ends at the first status other than 0, which the filter set
                  // above it lets through to be read here.
                  const auto offen = [] {
                      int n = 0;
                      TBaseJournalHeader h;
                      h.GetPB()->SetStatusFilter({4, 9});
                      for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                          n += h.fVerarbeitet ? 0 : 1;
                      return n;
                  };
                  const int offenVorher = offen();
                  // At least one unprocessed voucher has to be waiting. With none, the later
                  // comparison of the counts could not show that vouchers of other imports are
                  // left alone.
                  ASSERT_GE(offenVorher, 1);
                  const QString iban = QStringLiteral("AT611904300234573201");
                  // The bank's account number is the letter "B" and the last 11 characters of the
                  // IBAN, 12 characters in all. The import has to arrive at the same number, since
                  // the balance check looks the account up under it.
                  const QString bank = QStringLiteral("B") + iban.right(11);
                  // The leading slash lets the result be appended to either folder, the
                  // statements' or the backup's. With year, month and day in this order the names
                  // sort by date, which suits statements that build on one another.
                  const auto name = [](const QDate& d) { return QStringLiteral("/auszug_") + d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml"); };
                  // 1000.00 to start with, +200.00 and -120.00; the next day continues at 1080.00
                  // with +20.00; the third opens at 1200.00 (100.00 the statements never showed) with -50.00.
                  qktest::writeAll(ordner + name(tag), camt(iban, "1000.00", tag, {{"200.00", "Miete"}, {"-120.00", "Strom"}}));
                  qktest::writeAll(ordner + name(tag.addDays(1)), camt(iban, "1080.00", tag.addDays(1), {{"20.00", "Zinsen"}}));
                  qktest::writeAll(ordner + name(tag.addDays(2)), camt(iban, "1200.00", tag.addDays(2), {{"-50.00", "Gebühr"}}));
                  // 1000.00 + 200.00 - 120.00 + 20.00 + 100.00 - 50.00 = 1150.00. The first
                  // opening balance counts in full because the account starts empty, and the
                  // 100.00 is the gap between the second closing of 1100.00 and the third opening
                  // of 1200.00.
                  const Currency ende = geld(QStringLiteral("1000")) + geld(QStringLiteral("200")) - geld(QStringLiteral("120")) + geld(QStringLiteral("20"))
                                        + geld(QStringLiteral("100")) - geld(QStringLiteral("50"));
                  // A longer copy left from an earlier run is replaced whole by the statement's bytes.
                  const QString sicherung = tmp.file(QStringLiteral("bank/FilesBak"));
                  QDir().mkpath(sicherung);
                  // The old copy is far longer than any of the statements. If the backup were
                  // written over it without cutting it off, a tail of it would remain, and the
                  // comparison of the bytes below would find that.
                  qktest::writeAll(sicherung + name(tag), QByteArray(200000, 'x'));
                  std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll = lauf(main, "ELEG Schnittstelle XML", {QStringLiteral("Bewegungsdaten-Datei:")}, {ordner + name(tag)});
                  std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  // The bank account is a personal account: its postings reach its collective account too.
                  EXPECT_EQ(d[bank], -ende) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(d[QStringLiteral("9990")], ende);
                  // The count is the same as before the run, which shows two things at once: the
                  // vouchers of this import have all been processed, and the one from the Feratel
                  // import still waits.
                  EXPECT_EQ(offen(), offenVorher) << "only the import's vouchers are processed";
                  const QString w = ProgImportOrdnerUSR + QStringLiteral("ELEG/");
                  EXPECT_EQ(textZeilenLesen(w + QStringLiteral("already.txt")).size(), 3);
                  EXPECT_TRUE(QFileInfo::exists(sicherung + name(tag)));
                  for (const QDate& t : {tag, tag.addDays(1), tag.addDays(2)})
                      EXPECT_EQ(qktest::readAll(sicherung + name(t)), qktest::readAll(ordner + name(t))) << name(t).toStdString();
                  // A report would be placed beside the backups under a name beginning with
                  // "SaldenCheck_". The gap of 100.00 must not cause one, since the adjusting
                  // entry has closed it by the time the balances are compared.
                  EXPECT_TRUE(QDir(sicherung).entryList({QStringLiteral("SaldenCheck_*")}, QDir::Files).isEmpty()) << "the balances agree";
                  TKonto k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(bank);
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0);

                  // Nothing new: nothing booked, only the vendor file's header written.
                  vorher = alleSalden();
                  protokoll = lauf(main, "ELEG Schnittstelle XML", {QStringLiteral("Bewegungsdaten-Datei:")}, {ordner + name(tag)});
                  EXPECT_TRUE(saldenAenderung(vorher, alleSalden()).empty()) << protokoll.join(u'\n').toStdString();
                  // With no new statement the files of the previous run must not stay behind. The
                  // single line is the heading, and the empty journal file makes sure that the
                  // vouchers booked before are not offered to the booking import again.
                  EXPECT_EQ(textZeilenLesen(w + QStringLiteral("Journal.txt.ST")).size(), 1);
                  EXPECT_TRUE(textZeilenLesen(w + QStringLiteral("Journal.txt")).isEmpty());

                  // The next statement continues where the books stand: only its turnover is booked.
                  qktest::writeAll(ordner + name(tag.addDays(3)), camt(iban, "1150.00", tag.addDays(3), {{"-10.00", "Abbuchung"}}));
                  // An older backup of the same name gives way to the statement now read.
                  qktest::writeAll(sicherung + name(tag.addDays(3)), QByteArray("alt"));
                  vorher = alleSalden();
                  protokoll = lauf(main, "ELEG Schnittstelle XML", {QStringLiteral("Bewegungsdaten-Datei:")}, {ordner + name(tag)});
                  d = saldenAenderung(vorher, alleSalden());
                  // The new statement opens at 1150.00, exactly where the last run ended, so no
                  // adjustment is due and only the 10.00 is booked. The signs are the reverse of
                  // the first run because money leaves the bank.
                  EXPECT_EQ(d[bank], geld(QStringLiteral("10,00"))) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(d[QStringLiteral("9990")], -geld(QStringLiteral("10,00")));
                  EXPECT_EQ(textZeilenLesen(w + QStringLiteral("already.txt")).size(), 4);
                  EXPECT_EQ(qktest::readAll(sicherung + name(tag.addDays(3))), qktest::readAll(ordner + name(tag.addDays(3))));
                  EXPECT_TRUE(QDir(sicherung).entryList({QStringLiteral("SaldenCheck_*")}, QDir::Files).isEmpty());
              }),
              0);
}

// The MGM configuration: the booking files of its folders imported in the order of their times,
// then its programs started without a shell, one waited for; a program that cannot be started
// is named in the protocol.
TEST_P(Konverter15, MgmImportsTheFilesOfItsFoldersAndStartsItsPrograms)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("mgm"));
    QDir().mkpath(ordner + QStringLiteral("/bew"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const TDateTime tag = TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(6));
                  for (const char* nr : {"2001", "4801"})
                      sachkontoOhneSteuer(nr);
                  int nr = 0;
                  // Each file holds one voucher with the running number 1 inside its own file. The
                  // voucher numbers M1 and M2 come from the counter, which is raised before it is
                  // used, so the two files do not share a number.
                  for (const auto& [name, betrag] : {std::pair {"m1.txt", "10,00"}, {"m2.txt", "20,50"}}) {
                      TVtlBewImportLine l;
                      l.SetInt(QStringLiteral("Lfnd_Nr"), 1);
                      l.SetDatum(QStringLiteral("Belegdatum"), tag);
                      l.Set(QStringLiteral("Belegart"), QStringLiteral("BA"));
                      l.Set(QStringLiteral("Belegnummer"), QStringLiteral("M%1").arg(++nr));
                      l.Set(QStringLiteral("Soll_Konto"), QStringLiteral("2001"));
                      l.Set(QStringLiteral("Haben_Konto"), QStringLiteral("4801"));
                      l.SetBetrag(QStringLiteral("Brutto"), geld(QLatin1String(betrag)));
                      l.SetMwstProzent(Currency(-1));
                      // The line object puts the named fields into the program's own booking
                      // format, so the test does not depend on the order of the columns.
                      ansiZeilenSchreiben(ordner + QStringLiteral("/bew/") + QLatin1String(name), {l.GetasString()});
                  }
                  const QString skript = ordner + QStringLiteral("/nachher.sh");
                  // The script notes its working directory and then each parameter on a line of
                  // its own, because printf repeats its format for every argument. A parameter
                  // split in two or swallowed by a shell would change the number of lines.
                  qktest::writeAll(skript, "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$PWD/gestartet.txt\"\n");
                  // The file has just been written as plain data and needs the owner's right to
                  // execute before it can be started as a program.
                  QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                  const QString ini = ordner + QStringLiteral("/mgm.ini");
                  // The parameters are chosen to show any shell in between: the quoted pair must
                  // arrive as one argument, and ";rm" would end the command there. WAIT=J matters
                  // for the test itself, since the script's output is read right after the run.
                  // The second program does not exist, which must not undo the bookings.
                  ansiZeilenSchreiben(ini, {QStringLiteral("[BEW_1]"), QStringLiteral("CODE=1"), QStringLiteral("DIR=") + ordner + QStringLiteral("/bew"),
                                            QStringLiteral("MASK=*.txt"), QStringLiteral("[EXEC_1]"), QStringLiteral("COMMAND=") + skript,
                                            QStringLiteral("PARAM=eins \"zwei drei\" ;rm"), QStringLiteral("WAIT=J"), QStringLiteral("[EXEC_2]"),
                                            QStringLiteral("COMMAND=") + ordner + QStringLiteral("/fehlt"), QStringLiteral("WAIT=J")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  const QStringList protokoll = lauf(main, "MGM Schnittstelle", {QStringLiteral("Config-Datei:")}, {ini});
                  const Currency summe = geld(QStringLiteral("10,00")) + geld(QStringLiteral("20,50"));
                  vergleichen(saldenAenderung(vorher, alleSalden()), {{QStringLiteral("2001"), summe}, {QStringLiteral("4801"), -summe}}, Currency(), protokoll);
                  // The program ran in its own folder with its parameters as they were written, none of them a command.
                  EXPECT_EQ(textZeilenLesen(ordner + QStringLiteral("/gestartet.txt")),
                            (QStringList {ordner, QStringLiteral("eins"), QStringLiteral("zwei drei"), QStringLiteral(";rm")}));
                  EXPECT_TRUE(protokoll.join(u'\n').contains(ordner + QStringLiteral("/fehlt kann nicht gestartet werden"))) << protokoll.join(u'\n').toStdString();
              }),
              0);
}

// The tourism system's two files: its customers under the configured prefix and length, then the
// vouchers, the rounding rest of a voucher taken by the line that covers it.
TEST_P(Konverter15, TomasBringsItsCustomersAndTheirVouchers)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("tomas"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(11);
                  for (const char* nr : {"4092", "2891"})
                      sachkontoOhneSteuer(nr);
                  {
                      // The options must be on disk before the converter runs. Prefix "2" and
                      // length 4 turn the file's customer 501 into 2 and 0501, that is 20501, the
                      // number under which the balance and the customer record are checked below.
                      const auto ini = CreateProgIni(QStringLiteral("tirpa.ini"));
                      ini->WriteString(QStringLiteral("Optionen"), QStringLiteral("KundenPrefix"), QStringLiteral("2"));
                      ini->WriteInteger(QStringLiteral("Optionen"), QStringLiteral("KundenLaenge"), 4);
                      ini->UpdateFile();
                  }
                  // Builds a record of n fields joined by "#", with those not named left empty.
                  // The positions are zero-based and must be below n: the customer records here
                  // have 18 fields, the records of the voucher 13.
                  const auto zeile = [](std::initializer_list<std::pair<int, QString>> spalten, int n) {
                      QStringList f(n);
                      for (const auto& [i, w] : spalten)
                          f[i] = w;
                      return f.join(u'#');
                  };
                  const QString stamm = ordner + QStringLiteral("/kunden.txt"), bew = ordner + QStringLiteral("/buchungen.txt");
                  ansiZeilenSchreiben(stamm, {zeile({{0, QStringLiteral("501")}, {1, QStringLiteral("REISE")}, {4, QStringLiteral("Reisebüro Süd")}, {9, QStringLiteral("AT")},
                                                     {10, QStringLiteral("8010")}, {11, QStringLiteral("Graz")}},
                                                    18)});
                  // The lines go from the voucher's clearing account 2891 to the revenue (60.00 and
                  // 40.01 gross at 0 %), the header of 100.01, which Tirpa books too, from the
                  // customer to the clearing account.
                  const QString d = tag.toString(QStringLiteral("d.M.yy"));
                  // The "P" record is the voucher's header and comes first; the "S" records after
                  // it are its lines. Their amounts, 60.00 and 40.01, make up the header's 100.01,
                  // which is why the clearing account 2891 comes out even.
                  ansiZeilenSchreiben(bew, {zeile({{0, QStringLiteral("P")}, {1, QStringLiteral("501")}, {3, QStringLiteral("2891")}, {5, QStringLiteral("77")}, {6, d},
                                                   {8, QStringLiteral("100,01")}, {12, QStringLiteral("Gruppenreise")}},
                                                  13),
                                            zeile({{0, QStringLiteral("S")}, {1, QStringLiteral("501")}, {3, QStringLiteral("4092")}, {8, QStringLiteral("60,00")},
                                                   {9, QStringLiteral("EUR")}, {11, QStringLiteral("0")}},
                                                  13),
                                            zeile({{0, QStringLiteral("S")}, {1, QStringLiteral("501")}, {3, QStringLiteral("4092")}, {8, QStringLiteral("40,01")},
                                                   {9, QStringLiteral("EUR")}, {11, QStringLiteral("0")}},
                                                  13)});
                  const std::map<QString, Currency> vorher = alleSalden();
                  const QStringList protokoll =
                      lauf(main, "Tirpa", {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")}, {stamm, bew});
                  std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  const Currency summe = geld(QStringLiteral("60,00")) + geld(QStringLiteral("40,01"));
                  EXPECT_EQ(dd[QStringLiteral("4092")], -summe) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(dd[QStringLiteral("20501")], summe) << "the customer owes the voucher";
                  // The account takes 100.01 from each side and ends unchanged, and the difference
                  // lists no account without a change. count is used because reading with the
                  // index operator would add the account.
                  EXPECT_EQ(dd.count(QStringLiteral("2891")), 0u) << "the clearing account is even";
                  TKonto k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20501"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0) << protokoll.join(u'\n').toStdString();
                  EXPECT_TRUE(k.LKurztext().startsWith(QStringLiteral("Reisebüro"))) << k.LKurztext().toStdString();
              }),
              0);
}

// The order export: the customer of each order and its revenue booking, the number of vouchers told.
TEST_P(Konverter15, AduloOrdersBringTheirCustomerAndRevenue)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("adulo"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(12);
                  const QString xml = ordner + QStringLiteral("/auftraege.reb");
                  // The date comes as three separate numbers without leading zeros, and each arg
                  // call fills the lowest placeholder still open, so day, month and year must
                  // follow in this order. The amount of 240.00 is gross, with its rate given
                  // beside it.
                  ansiZeilenSchreiben(xml, {QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><Export><Auftrag><AuftragsDaten>"
                                                           "<ExtKundenNr i=\"20301\"/><ExtAufNr i=\"A-1\"/><BelegDatum Tag=\"%1\" Monat=\"%2\" Jahr=\"%3\"/>"
                                                           "<Mwst f=\"20\"/><Kommission s=\"Küche\"/><RestBetrag f=\"240.00\"/><ErloesKonto i=\"4000\"/>"
                                                           "<Kunde><KundenDaten><Anschrift><AdrName s=\"Möbel Gruber\"/><AdrStadt s=\"Wels\"/></Anschrift></KundenDaten></Kunde>"
                                                           "</AuftragsDaten></Auftrag></Export>")
                                                .arg(tag.day())
                                                .arg(tag.month())
                                                .arg(tag.year())});
                  // At 20 % the gross amount holds 240.00 * 20 / 120 = 40.00 of tax, so 200.00 is
                  // left as revenue while the customer owes the full 240.00.
                  const Currency brutto = geld(QStringLiteral("240,00")), mwst = steuerAusBrutto(brutto, 20);
                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      // lauf cannot be used here because it has no place for the last argument of
                      // spezialimportLauf. The collecting of the protocol is therefore repeated,
                      // again with the receiver set up before the run and its texts copied out
                      // before the block ends.
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      // The empty text stands where other calls give the error they expect. The
                      // callback announces the message box with the number of vouchers and the
                      // answer to it; the one order in the file must be counted as one voucher.
                      spezialimportLauf(main, ui.services, "Adulo Schnittstelle", {QStringLiteral("Adulo-Datei:")}, {xml}, QString(),
                                        [&] { ui.services.ExpectMessage(QStringLiteral("Es werden 1 Belege importiert!\r\n\r\n"), mrOk); });
                      protokoll = empfaenger.Texte();
                  }
                  std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  EXPECT_EQ(dd[QStringLiteral("20301")], brutto) << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(dd[QStringLiteral("4000")], -(brutto - mwst));
                  TKonto k;
                  k.GetPB()->SetStatusFilter({4, 9});
                  k.SetKeyKtonr(QStringLiteral("20301"));
                  k.GetPB()->Curr();
                  ASSERT_EQ(k.GetPB()->status(), 0);
                  EXPECT_TRUE(k.LKurztext().startsWith(QStringLiteral("Möbel Gruber"))) << k.LKurztext().toStdString();
              }),
              0);
}

// The TEST_P cases above run once for each value listed here. The figures in them, such as the 20
// % on account 4000 and the "AT" section of the JTL configuration, belong to this one value, so
// adding another would need amounts and accounts to match.
INSTANTIATE_TEST_SUITE_P(Oesterreich, Konverter15, ::testing::Values(oesterreich()));

} // namespace konverter15
