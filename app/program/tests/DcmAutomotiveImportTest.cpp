// "DCMAutomotive" in "Spezialimporte": a booking file naming a customer nobody knows imports only
// the customers (the unknown one as a placeholder) and leaves the files where they are; the
// next run books the voucher with its VAT spread over the split lines and the single booking
// that waited for it, then moves both files into "DCMBAK". Balances are computed here from the
// files written; a voucher whose lines miss its gross stops the file and books nothing.

#include "app/program/tests/ErsterMonat.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include <map>

using namespace erstermonat;

namespace dcmimport {

class DcmAutomotiveImport : public ErsterTag { };

Currency saldo(const std::map<QString, Currency>& d, const char* k) { return d.count(QString::fromLatin1(k)) ? d.at(QString::fromLatin1(k)) : Currency(); }

// A line of fixed-width fields: the text placed at each 1-based position.
QString zeile(int laenge, std::initializer_list<std::pair<int, QString>> felder)
{
    QString z(laenge, u' ');
    for (const auto& [pos, t] : felder)
        z.replace(pos - 1, t.size(), t);
    return z;
}
QString cent(Currency c) { return QStringLiteral("%1").arg((c < Currency() ? -c : c).Raw() / 100, 10, 10, QChar(u'0')); }
QString buchung(const char* art, const QString& personen, const QString& gegen, Currency betrag, Currency mwst, const QDate& tag, const char* beleg)
{
    return zeile(240, {{4, personen},
                       {11, QString::fromLatin1(beleg)},
                       {21, tag.toString(QStringLiteral("yyyyMMdd"))},
                       {29, gegen},
                       {37, QStringLiteral("1")},
                       {38, QString::fromLatin1(art)},
                       {47, cent(betrag)},
                       {58, QStringLiteral("20")},
                       {60, cent(mwst)},
                       {71, QStringLiteral("Service")}});
}
bool konto(const char* nr, QString* name = nullptr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(nr));
    k.GetPB()->Curr();
    if (name)
        *name = k.LKurztext();
    return k.GetPB()->status() == 0;
}

// The dealer's customers come in areas 1 to 3 by their first digit: areas 2 and 3 set up like
// the standard area 1.
void kundenBereiche()
{
    RunInTransaction([] {
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0 && !(bool(b.fFuer_Kunde) && b.fCode == 1); b.GetPB()->Next()) { }
        ASSERT_EQ(b.GetPB()->status(), 0);
        const int32_t sammel = b.fSammelkonto_ID;
        for (int code : {2, 3})
            einfuegen<TBaseBereich>([&](TBaseBereich& n) {
                n.fFuer_Kunde = true;
                n.fCode = code;
                n.fSammelkonto_ID = sammel;
                n.SBezeichnung(QStringLiteral("Kunden %1").arg(code));
            });
    });
}

TEST_F(DcmAutomotiveImport, UnknownCustomersComeFirstThenTheVoucherIsBookedAndTheFilesBackedUp)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("dcm"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  ASSERT_NO_FATAL_FAILURE(kundenBereiche());
                  const Currency satz = sachkontoSatz("4000");
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString amp = ordner + QStringLiteral("/ampkonten.txt"), amd = ordner + QStringLiteral("/amdebsol.txt");
                  TNation deutschland;
                  deutschland.GetPB()->SetStatusFilter({4, 9});
                  deutschland.SetKeyISOCode(QStringLiteral("DE"));
                  deutschland.GetPB()->Curr();
                  ASSERT_EQ(deutschland.GetPB()->status(), 0);
                  const QString landName = deutschland.LBezeichnung().trimmed();
                  ansiZeilenSchreiben(amp, {zeile(1200, {{4, QStringLiteral("0020040")}, {11, QStringLiteral("Firma")}, {161, QStringLiteral("Autohaus Berger")},
                                                         {311, QStringLiteral("Hauptstraße")}, {361, QStringLiteral("12")}, {381, QStringLiteral("6020")},
                                                         {391, QStringLiteral("Innsbruck")}}),
                                            // A customer whose country the file names (in its own case) and with a bank account.
                                            zeile(1200, {{4, QStringLiteral("0020041")}, {11, QStringLiteral("Firma")}, {161, QStringLiteral("Garage Huber")},
                                                         {381, QStringLiteral("80331")}, {391, QStringLiteral("München")}, {491, landName.toUpper()},
                                                         {1077, QStringLiteral("00012345678")}, {1091, QStringLiteral("Stadtbank")}, {1141, QStringLiteral("70150000")}})});
                  // A voucher of two net lines on 4000 at its rate; the single booking of the
                  // unknown customer 20099 arrives while the voucher is open.
                  const Currency n1 = geld(QStringLiteral("50,00")), n2 = geld(QStringLiteral("50,01"));
                  const Currency mwst = steuerAufNettoCent(n1 + n2, satz), kopf = n1 + n2 + mwst, zahlung = geld(QStringLiteral("30,05"));
                  const QStringList buchungen = {buchung("1", QStringLiteral("0020040"), QString(), kopf, mwst, tag, "00000042"),
                                                 buchung("0", QStringLiteral("0020099"), QStringLiteral("0002800"), zahlung, Currency(), tag, "00000043"),
                                                 buchung("2", QString(), QStringLiteral("0004000"), n1, Currency(), tag, "00000042"),
                                                 buchung("2", QString(), QStringLiteral("0004000"), n2, Currency(), tag, "00000042")};
                  ansiZeilenSchreiben(amd, buchungen);

                  std::map<QString, Currency> v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DCMAutomotive", bez, {amp, amd}, QString(),
                                                            [&] { ui.services.ExpectMessage(QStringLiteral("Es werden nur Stammdaten (Kunden) importiert!"), mrOk); }));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty()) << "no booking before the customers are completed";
                  QString name;
                  EXPECT_TRUE(konto("20040", &name));
                  EXPECT_TRUE(name.startsWith(QStringLiteral("Autohaus Berger"))) << name.toStdString();
                  EXPECT_TRUE(konto("20099", &name)) << "the placeholder";
                  EXPECT_TRUE(name.startsWith(QStringLiteral("automatisch angelegt"))) << name.toStdString();
                  // The country by its name, and the account by its sort code as the customer's default.
                  TKunde huber;
                  huber.GetPB()->SetStatusFilter({4, 9});
                  huber.SetKeyKtonr(QStringLiteral("20041"));
                  huber.GetPB()->Curr();
                  ASSERT_EQ(huber.GetPB()->status(), 0);
                  ASSERT_NE(huber.LAdresse(), nullptr);
                  EXPECT_EQ(int32_t(huber.LAdresse()->fNation_ID), int32_t(deutschland.fID));
                  TAdresseBank hb;
                  hb.GetPB()->SetStatusFilter({4, 9});
                  hb.SetKeyID(huber.fAdresse_Bank_ID);
                  hb.GetPB()->Curr();
                  ASSERT_EQ(hb.GetPB()->status(), 0) << "the customer's bank connection";
                  EXPECT_EQ(hb.LBankkonto().trimmed(), QStringLiteral("12345678"));
                  EXPECT_EQ(hb.LKontoverbindung_Nr(), kvBlz);
                  TBank bank;
                  bank.GetPB()->SetStatusFilter({4, 9});
                  bank.SetKeyID(hb.fBank_ID);
                  bank.GetPB()->Curr();
                  ASSERT_EQ(bank.GetPB()->status(), 0);
                  EXPECT_EQ(bank.LBlz().trimmed(), QStringLiteral("70150000"));
                  EXPECT_EQ(int32_t(bank.fNation_ID), int32_t(deutschland.fID)) << "the bank in the customer's country";
                  EXPECT_TRUE(QFileInfo::exists(amp) && QFileInfo::exists(amd)) << "the files stay for the repeat";
                  EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/DCMBAK")));

                  // The repeat books: split lines without side "S" debit the customer, credit 4000.
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DCMAutomotive", bez, {amp, amd}));
                  const std::map<QString, Currency> d = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(saldo(d, "20040"), kopf);
                  EXPECT_EQ(saldo(d, "4000"), -(n1 + n2));
                  // The single booking without side "S": the customer's payment into 2800.
                  EXPECT_EQ(saldo(d, "20099"), -zahlung);
                  EXPECT_EQ(saldo(d, "2800"), zahlung);
                  Currency steuer;
                  for (const auto& [k, s] : d)
                      if (k != u"20040" && k != u"4000" && k != u"20099" && k != u"2800" && !sammelKonto(k))
                          steuer += s;
                  EXPECT_EQ(steuer, -mwst) << "the VAT accounts take the head's VAT";
                  const QString stempel = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_1_");
                  EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/DCMBAK/") + stempel + QStringLiteral("amdebsol.txt")));
                  EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/DCMBAK/") + stempel + QStringLiteral("ampkonten.txt")));
                  EXPECT_FALSE(QFileInfo::exists(amd));

                  // A voucher whose split lines miss its gross by a cent stops the file.
                  const QString ordner2 = ordner + QStringLiteral("/zwei"), amd2 = ordner2 + QStringLiteral("/amd2.txt");
                  QDir().mkpath(ordner2);
                  ansiZeilenSchreiben(amd2, {buchung("1", QStringLiteral("0020040"), QString(), kopf + geld(QStringLiteral("0,01")), mwst, tag, "00000044"),
                                             buchung("2", QString(), QStringLiteral("0004000"), n1, Currency(), tag, "00000044"),
                                             buchung("2", QString(), QStringLiteral("0004000"), n2 - geld(QStringLiteral("0,03")), Currency(), tag, "00000044")});
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DCMAutomotive", bez, {QString(), amd2},
                                                            QStringLiteral("amd2.txt Zeile 1: Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung 44 ")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
                  EXPECT_TRUE(QFileInfo::exists(amd2)) << "a refused file stays in place";
              }),
              0);
}

// A run whose voucher stops the file leaves its intermediate journal in the work folder "DCM".
// The next run asks before overwriting it: No ends the run without a further message, books
// nothing and leaves journal and booking file as they were; Yes converts the file anew and books
// it, then backs the booking file up.
TEST_F(DcmAutomotiveImport, ALeftoverJournalIsOverwrittenOnlyWhenTheUserAgrees)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("dcmfrage"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(6);
                  ASSERT_NO_FATAL_FAILURE(kundenBereiche());
                  const Currency satz = sachkontoSatz("4000");
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString amp = ordner + QStringLiteral("/ampkonten.txt"), amd = ordner + QStringLiteral("/amdebsol.txt");
                  const QString journal = ordner + QStringLiteral("/DCM/Journal.txt");
                  ansiZeilenSchreiben(amp, {zeile(1200, {{4, QStringLiteral("0020050")}, {11, QStringLiteral("Firma")}, {161, QStringLiteral("Autohaus Egger")},
                                                         {381, QStringLiteral("5020")}, {391, QStringLiteral("Salzburg")}})});
                  const Currency n1 = geld(QStringLiteral("70,00")), n2 = geld(QStringLiteral("29,99"));
                  const Currency mwst = steuerAufNettoCent(n1 + n2, satz), kopf = n1 + n2 + mwst;
                  const auto beleg = [&](Currency zweite) {
                      return QStringList {buchung("1", QStringLiteral("0020050"), QString(), kopf, mwst, tag, "00000051"),
                                          buchung("2", QString(), QStringLiteral("0004000"), n1, Currency(), tag, "00000051"),
                                          buchung("2", QString(), QStringLiteral("0004000"), zweite, Currency(), tag, "00000051")};
                  };
                  // The split lines miss the head's gross by more than the tolerance: the file stops
                  // with the journal half written.
                  ansiZeilenSchreiben(amd, beleg(n2 - geld(QStringLiteral("0,05"))));
                  std::map<QString, Currency> v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DCMAutomotive", bez, {amp, amd},
                                                            QStringLiteral("Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung 51 ")));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty());
                  ASSERT_TRUE(QFileInfo::exists(journal)) << "the journal of the stopped run stays";
                  const QByteArray liegengeblieben = qktest::readAll(journal);

                  // The file mended; the user declines to overwrite the journal.
                  ansiZeilenSchreiben(amd, beleg(n2));
                  const QString frage = QStringLiteral("Die Datei ") + QDir::toNativeSeparators(journal)
                                      + QStringLiteral(" existiert bereits!\r\nDiese enthält vermutlich noch nicht importierte (fehlerhafte) Buchungen!\r\n"
                                                       "Wollen Sie dennoch fortfahren, und die Datei überschreiben?");
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DCMAutomotive", bez, {amp, amd}, QString(),
                                                            [&] { ui.services.ExpectMessage(frage, mrNo); }, {}, true));
                  EXPECT_TRUE(saldenAenderung(v, alleSalden()).empty()) << "nothing booked";
                  EXPECT_EQ(qktest::readAll(journal), liegengeblieben) << "the journal is not touched";
                  EXPECT_TRUE(QFileInfo::exists(amd) && QFileInfo::exists(amp)) << "the files stay in place";
                  EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/DCMBAK")));

                  // Yes: the journal is written anew from the mended file and booked.
                  v = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "DCMAutomotive", bez, {amp, amd}, QString(),
                                                            [&] { ui.services.ExpectMessage(frage, mrYes); }));
                  const std::map<QString, Currency> d = saldenAenderung(v, alleSalden());
                  EXPECT_EQ(saldo(d, "20050"), kopf);
                  EXPECT_EQ(saldo(d, "4000"), -(n1 + n2));
                  Currency steuer;
                  for (const auto& [k, s] : d)
                      if (k != u"20050" && k != u"4000" && !sammelKonto(k))
                          steuer += s;
                  EXPECT_EQ(steuer, -mwst) << "the VAT accounts take the head's VAT";
                  EXPECT_FALSE(QFileInfo::exists(amd)) << "the booking file is backed up";
                  EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/DCMBAK/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                                + QStringLiteral("_1_amdebsol.txt")));
              }),
              0);
}

} // namespace dcmimport
