// An IGEL export taken over into the empty client the first start made, through
// "Spezialimporte..." as the bookkeeper runs it: the first run brings the accounts, customer and
// vendor, creates the missing document types and stops; the second books the journal with its
// cash discount and writes the three balance-difference reports, empty for a consistent export.
// The balances the export states are computed here from its own lines; a planted difference is
// named with account and amount.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/UebernahmeKonten.h"
#include "app/program/tests/UebernahmeRuecknahme.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/converters/FVtlImportD.h"
#include "app/converters/IgelKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/DBSichern.h"
#include "app/services/HBBase.h"
#include "app/services/SicherungsPflicht.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/LiesID.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace igeluebernahme {

// A line of an IGEL export: the named columns of its layout, each enclosed in carets.
QString zeile(const QStringList& kopf, const std::map<QString, QString>& werte)
{
    // The column names are only looked up and not written, so an export file has no heading row
    // and a field is known by its position alone.
    QStringList f;
    // A column without a value still yields an empty pair of carets, because leaving it out would
    // shift every field behind it. With the columns Firma, Mandant, Jahr and values for Firma and
    // Jahr only, "6" and "2024" become ^6^,^^,^2024^. A key that is not in `kopf` is dropped
    // without notice, and carets or commas inside a value are not escaped.
    for (const QString& n : kopf)
        f << u'^' + (werte.count(n) ? werte.at(n) : QString()) + u'^';
    return f.join(u',');
}

const QStringList kJournal = QStringLiteral("Firma,Mandant,Jahr,ZeilenNr,Perode,B1,Belegart,BuchDatum,B3,BelegDatum,Belegnummer,Leer,Betrag,"
                                            "SHCode,KontoNummer,KontoArt,S1,GegenkontoNummer,ggKtoArt,E,MwstArt,MwstProz,MwstBetrag,Skonto,B,"
                                            "JHID,LL,L2,Text")
                                 .split(u',');
const QStringList kKonto = QStringLiteral("Firma,Mandant,Jahr,Ktonr,Art,Matchcode,ABC,14,Name1,Name2,Name3,Name4,Straße,PLZ,Ort,Nation,"
                                          "Art2,Sammelk,L1,Zahlbed,L2,L3,KontoKl,L5,L6,MwstArt,MwstProz,L7,L8,L9,L10,L11,L12,L13,L14,"
                                          "L15,L16,L17,L18,L19,L20,UIDNummer")
                               .split(u',');
// The empty names between E and MwstArt and the one behind MwstProz are real columns of the
// layout. split() keeps empty parts by default, so they hold their places; a filter for empty
// names would move MwstArt and everything after it. zeile() finds no value for them and writes
// them empty.
const QStringList kAlle = QStringLiteral("Firma,Mandant,Jahr,ZeilenNr,Perode,B1,Datum1,??,Art1,Belegart,Art2,BelegDatum,Belegnummer,Betrag,"
                                         "SHCode,KontoArt,KontoNummer,B3,S2,S1,GegenkontoNummer,ggKtoArt,E,,,,MwstArt,MwstProz,,MwstBetrag,"
                                         "Skonto,B,A1,A2,A3,A4,A5,A6,A7,Text")
                              .split(u',');
const QStringList kSaldo = QStringLiteral("Firma,Mandant,Jahr,Konto,KontoArt,Monat,WÄHRUNG,Soll,Haben").split(u',');

// Numbers of the client's own accounts, not fixed ones, as a new client brings them along.
// exportFuerMandant() fills the struct by position, so the order of the fields matters.
struct TKonten {
    QString kuSammel, liSammel, ust, vst, kuSkonto;
};

// One booking of the export: document type, number, day of January, account, "S" or "H",
// contra account, gross and VAT in hundredths, tax kind and code, discount, text.
struct TBuchung {
    const char* belegart;
    const char* nummer;
    int tag;
    QString konto;
    const char* sh;
    QString gkto;
    // The VAT is contained in the gross: 12000 with 2000 VAT is 100.00 net. A booking without VAT
    // has 0 here and empty strings as tax kind and code.
    int64_t betrag, mwst;
    const char *mwstArt, *mwstProz;
    // The discount comes on top of the amount: 11760 paid plus 240 discount settles the invoice of
    // 12000.
    int64_t skonto;
    const char* text;
};

// The export as data and as files on disk. The order of use is fixed: `ordner`, `jahr` and `k` are
// set first, anlegen() then makes the bookings and the balances from them, and schreibenAlle()
// writes both. If anlegen() ran before `k` was filled, the VAT and discount amounts would land
// under an empty account number and the collective accounts would get nothing.
struct TIgelExport {
    QString ordner;
    int jahr = 0;
    TKonten k;
    std::vector<TBuchung> buchungen;
    // Per account the balance IGEL states: debits, credits, in hundredths.
    std::map<QString, std::pair<int64_t, int64_t>> salden;

    // The journal lies in a subfolder named after the year. The account and balance files are
    // written beside it, and the tests look for the reports in that folder too.
    QString journal() const { return ordner + QStringLiteral("/%1/Journal_%1.txt").arg(jahr); }

    void anlegen()
    {
        // The bookings are replaced here, but the balances below are added up, so a second call on
        // the same object would double every balance. The four lines settle both invoices: R1 by
        // payment and discount, E1 by payment in full.
        buchungen = {
            {"AR01", "R1", 10, QStringLiteral("4000"), "H", QStringLiteral("20001"), 12000, 2000, "U", "20", 0, "RE- 4711 Verkauf Alpha"},
            {"ER01", "E1", 12, QStringLiteral("5000"), "S", QStringLiteral("33001"), 6000, 1000, "V", "20", 0, "Einkauf Beta"},
            {"BA01", "K1", 20, QStringLiteral("2800"), "S", QStringLiteral("20001"), 11760, 0, "", "", 240, "Zahlung R1"},
            {"BA01", "K2", 22, QStringLiteral("33001"), "S", QStringLiteral("2800"), 6000, 0, "", "", 0, "Zahlung E1"},
        };
        // IGEL's balances from the lines: the gross on both sides, the VAT moved from the tax
        // side to its VAT account, a customer's or vendor's amounts also on its collective
        // account, a discount from the customer to the customer area's discount account.
        const auto buchen = [&](const QString& konto, int64_t b) {
            (b > 0 ? salden[konto].first : salden[konto].second) += b > 0 ? b : -b;
            // The one customer and the one vendor are recognised by their fixed numbers. A further
            // customer or vendor in the bookings has to be added here, or its collective account
            // would lack the amounts and the balance file would no longer be consistent.
            const QString sammel = konto == QLatin1String("20001") ? k.kuSammel : konto == QLatin1String("33001") ? k.liSammel : QString();
            if (!sammel.isEmpty())
                (b > 0 ? salden[sammel].first : salden[sammel].second) += b > 0 ? b : -b;
        };
        for (const TBuchung& b : buchungen) {
            // The comparison goes through QByteArray because == on two char pointers would compare
            // addresses and not the text.
            const bool soll = QByteArray(b.sh) == "S";
            // "S" puts the booking's account on the debit side and the contra account on the
            // credit side, "H" the other way round. R1 is "H" on 4000, so customer 20001 is
            // debited and 4000 credited with 120.00.
            const QString s = soll ? b.konto : b.gkto, h = soll ? b.gkto : b.konto;
            buchen(s, b.betrag);
            buchen(h, -b.betrag);
            // The VAT is taken back out of `konto`, not out of the contra account, so in a line
            // with VAT `konto` has to be the revenue or expense account. For R1, 4000 has 120.00
            // in credit and gets 20.00 in debit, which leaves -100.00, while the VAT account gets
            // 20.00 in credit. For E1 the signs are reversed: 5000 keeps 50.00 and the input tax
            // account gets 10.00 in debit.
            if (b.mwst) {
                const QString steuer = QByteArray(b.mwstArt) == "U" ? k.ust : k.vst;
                buchen(b.konto, soll ? -b.mwst : b.mwst);
                buchen(steuer, soll ? b.mwst : -b.mwst);
            }
            // A discount is booked on the customers' discount account and credited to the contra
            // account, so a line with discount needs the customer as `gkto`. For K1, 20001 has
            // 120.00 in debit against 117.60 and 2.40 in credit and stands at zero, and so does
            // its collective account.
            if (b.skonto) {
                buchen(k.kuSkonto, b.skonto);
                buchen(b.gkto, -b.skonto);
            }
        }
    }

    // Writes the journal, the account list and the balance list. `plan` is added to the debits of
    // `planKonto` in the balance list only; the journal stays as it is, and that makes the two
    // disagree. The defaults change nothing.
    void schreibenAlle(const QString& planKonto = QString(), int64_t plan = 0) const
    {
        const QString j = QString::number(jahr);
        QStringList journalZeilen;
        // The journal's date is year, month, day, with the day filled up to two digits: day 10
        // gives the year followed by 0110. VAT and discount of zero are written as empty fields,
        // not as "0".
        for (const TBuchung& b : buchungen)
            journalZeilen << zeile(kJournal, {{QStringLiteral("Firma"), QStringLiteral("6")},
                                              {QStringLiteral("Jahr"), j},
                                              {QStringLiteral("Belegart"), QLatin1String(b.belegart)},
                                              {QStringLiteral("BelegDatum"), j + QStringLiteral("01") + QStringLiteral("%1").arg(b.tag, 2, 10, QLatin1Char('0'))},
                                              {QStringLiteral("Belegnummer"), QLatin1String(b.nummer)},
                                              {QStringLiteral("Betrag"), QString::number(b.betrag)},
                                              {QStringLiteral("SHCode"), QLatin1String(b.sh)},
                                              {QStringLiteral("KontoNummer"), b.konto},
                                              {QStringLiteral("GegenkontoNummer"), b.gkto},
                                              {QStringLiteral("MwstArt"), QLatin1String(b.mwstArt)},
                                              {QStringLiteral("MwstProz"), QLatin1String(b.mwstProz)},
                                              {QStringLiteral("MwstBetrag"), b.mwst ? QString::number(b.mwst) : QString()},
                                              {QStringLiteral("Skonto"), b.skonto ? QString::number(b.skonto) : QString()},
                                              {QStringLiteral("Text"), QString::fromUtf8(b.text)}});
        ansiZeilenSchreiben(journal(), journalZeilen);
        // Art is 1 for a ledger account, 2 for a customer and 3 for a vendor, as the tests later
        // find 4000, 20001 and 33001 in those tables. The match code is the first word of the name
        // in capitals: "Erlöse 20 %" gives "ERLÖSE", and the taken-over ledger account is then
        // expected as "ERLÖSE Erlöse 20 %". The rate of 20 is filled in only where a tax kind is
        // given.
        const auto konto = [&](const char* nr, const char* art, const char* name, const char* klasse, const char* mwstArt, const QString& sammel,
                               const char* nation, const char* uid) {
            return zeile(kKonto, {{QStringLiteral("Firma"), QStringLiteral("6")},
                                  {QStringLiteral("Ktonr"), QLatin1String(nr)},
                                  {QStringLiteral("Art"), QLatin1String(art)},
                                  {QStringLiteral("Matchcode"), QString::fromUtf8(name).section(u' ', 0, 0).toUpper()},
                                  {QStringLiteral("Name1"), QString::fromUtf8(name)},
                                  {QStringLiteral("Straße"), QStringLiteral("Ring 1")},
                                  {QStringLiteral("PLZ"), QStringLiteral("1010")},
                                  {QStringLiteral("Ort"), QStringLiteral("Wien")},
                                  {QStringLiteral("Nation"), QLatin1String(nation)},
                                  {QStringLiteral("Sammelk"), sammel},
                                  {QStringLiteral("KontoKl"), QLatin1String(klasse)},
                                  {QStringLiteral("MwstArt"), QLatin1String(mwstArt)},
                                  {QStringLiteral("MwstProz"), *mwstArt ? QStringLiteral("20") : QString()},
                                  {QStringLiteral("UIDNummer"), QLatin1String(uid)}});
        };
        ansiZeilenSchreiben(ordner + QStringLiteral("/%1/Konto_%1.txt").arg(j),
                  {konto("2800", "1", "Bank", "2", "", {}, "", ""), konto("4000", "1", "Erlöse 20 %", "4", "U", {}, "", ""),
                   konto("5000", "1", "Wareneinsatz", "5", "V", {}, "", ""),
                   konto("20001", "2", "Alpha Handel GmbH", "", "", k.kuSammel, "A", "12345678"),
                   konto("33001", "3", "Beta Zulieferung KG", "", "", k.liSammel, "A", ""), konto("9", "4", "ignoriert", "", "", {}, "", "")});
        QStringList s;
        // Only accounts touched by a booking are in the map, so an account without movements gets
        // no balance line. Each account gives two lines, month 0 for the opening balance and month
        // 1 for the January bookings.
        for (const auto& [nr, v] : salden) {
            // For 2800 the debits are 11760 and the credits 6000. With a `plan` of 500 the debits
            // become 12260, and the list states 62.60 where the journal adds up to 57.60.
            const int64_t soll = nr == planKonto ? v.first + plan : v.first;
            // IGEL writes the minus sign behind the number; a zero opening balance in month 0.
            s << zeile(kSaldo, {{QStringLiteral("Konto"), nr}, {QStringLiteral("Monat"), QStringLiteral("0")}, {QStringLiteral("Soll"), QStringLiteral("0")}})
              << zeile(kSaldo, {{QStringLiteral("Konto"), nr},
                                {QStringLiteral("Monat"), QStringLiteral("1")},
                                {QStringLiteral("Soll"), QString::number(soll)},
                                {QStringLiteral("Haben"), QString::number(v.second)}});
        }
        ansiZeilenSchreiben(ordner + QStringLiteral("/%1/saldo%1.dat").arg(j), s);
    }
};

// Reads the collective or the discount account from the customer or vendor area with code 1 and
// resolves the stored ID to an account number. The result is empty when the area or the account is
// not found, so a caller that relies on the number has to test for that.
QString sammelkonto(bool kunde, bool skonto)
{
    TBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyCode(kunde, 1);
    b.GetPB()->Curr();
    TSachkonto s;
    // The area's status is tested first, because the account ID is only meaningful once the area
    // record has been read.
    return b.GetPB()->status() == 0 && LiesID(s, skonto ? b.fSkontokonto_ID : b.fSammelkonto_ID) ? s.LKtonr().trimmed() : QString();
}

using uebernahmekonten::steuerkonto;

// Each test starts the program on a new client and works through the same menu action as the user.
// lauf() drives one whole import, exportFuerMandant() matches the export to the open client, and
// saldo() reads back what was booked.
class IgelUebernahme : public ErsterTag {
protected:
    // With `sichern` the client is backed up first; with `ruecknahme` the failed run is undone.
    QStringList lauf(TfmMainFibu& main, const QString& datei, const QString& fehler, bool sichern = false, bool ruecknahme = false)
    {
        // Every dialog and message is announced before the menu action is triggered, since they
        // come up while the action runs. `datei` is captured by value, the dialog takes its path
        // from there.
        ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [datei](TFormBase* f) {
            auto* d = static_cast<TfmVtlImportD*>(f);
            // The converter is looked up by its display name, so its position in the list does not
            // matter. If it is missing, the assertion leaves only this handler, and the checks
            // after the run report what was left over.
            const int i = d->cxSchnittstelle->findText(Igel::FriendlyName);
            ASSERT_GE(i, 0);
            d->cxSchnittstelle->setCurrentIndex(i);
            EXPECT_EQ(d->lbFile[0]->text(), QStringLiteral("Bewegungsdaten-Datei:"));
            d->edFile[0]->setText(datei);
            d->nbOk->click();
            d->nbCancel->click();
        });
        ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), sichern ? mrYes : mrNo);
        // An empty `fehler` stands for a run that is to finish without an error message: none is
        // announced then.
        if (!fehler.isEmpty())
            ui.services.ExpectMessage(fehler, mrOk);
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { f->SetModalResult(mrOk); });
        if (ruecknahme)
            RuecknahmeErwarten(ui.services);
        QStringList protokoll;
        {
            // The receiver collects the log messages only while it exists, so it has to be created
            // before the action and read before the block ends.
            TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
            main.Aktion(QStringLiteral("miImportNeu"))->trigger();
            protokoll = empfaenger.Texte();
        }
        QApplication::processEvents();
        // The helper returns a value, and GoogleTest's fatal assertions only compile in functions
        // returning void, hence EXPECT. Nothing may be left pending, or an announced dialog or
        // message did not come up. The log is added to the output because it tells where the run
        // stopped.
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString() << protokoll.join(u'\n').toStdString();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString() << protokoll.join(u'\n').toStdString();
        return protokoll;
    }

    // An export of the current year on the client's collective, VAT and discount accounts.
    TIgelExport exportFuerMandant()
    {
        TIgelExport e;
        e.ordner = tmp.file(QStringLiteral("igel"));
        // The year comes from the client and not from the clock of the machine, so the January
        // bookings carry the year of the client's booking year.
        e.jahr = AktBuchungsJahr->LVon_Datum().ToDate().year();
        // The order follows TKonten: customers' collective, vendors' collective, VAT, input tax,
        // customers' discount account.
        e.k = {sammelkonto(true, false), sammelkonto(false, false), steuerkonto(suUmsatzsteuer), steuerkonto(svVorsteuer), sammelkonto(true, true)};
        return e;
    }

    static Currency saldo(const QString& nr)
    {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        // A missing account gives the raw value -1 instead of zero. A comparison with Currency()
        // therefore proves two things at once, that the account exists and that its balance is
        // zero.
        return k.GetPB()->status() == 0 ? k.LSaldo() : Currency::FromRaw(-1);
    }
};

TEST_F(IgelUebernahme, TwoRunsBringMasterDataDocumentTypesAndBookingsAndTheReportsStayEmpty)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // An ASSERT inside the lambda ends only the lambda, not the test; the return value of
    // starten() is still compared with 0 afterwards.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  TIgelExport e = exportFuerMandant();
                  // Without these accounts the balances would be added up under an empty number
                  // and the reports would show differences that have nothing to do with the
                  // import.
                  for (const QString& k : {e.k.kuSammel, e.k.liSammel, e.k.ust, e.k.vst, e.k.kuSkonto})
                      ASSERT_FALSE(k.isEmpty());
                  e.anlegen();
                  e.schreibenAlle();

                  // The first run: master data, then the document types AR, ER, BA and SK, EB, E_ are
                  // made and the run stops before any booking.
                  QStringList protokoll = lauf(main, e.journal(), QStringLiteral("Belegarten wurden angelegt!"));
                  std::string log = protokoll.join(u'\n').toStdString();
                  ASSERT_FALSE(protokoll.isEmpty());
                  EXPECT_TRUE(protokoll[0].startsWith(QStringLiteral("Ohne Sicherung ausgeführt: IGEL-Übernahme"))) << log;
                  // AR, ER and BA belong to the journal's AR01, ER01 and BA01. SK, EB and E_ do
                  // not occur in any journal line and still have to be there.
                  for (const char* code : {"AR", "ER", "BA", "SK", "EB", "E_"}) {
                      TBelegart b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      b.SetKeyMatchcode(QLatin1String(code));
                      b.GetPB()->Curr();
                      EXPECT_EQ(b.GetPB()->status(), 0) << code << "\n" << log;
                  }
                  // Zero here means that the bank account came in with the master data but that
                  // nothing has been booked on it yet.
                  EXPECT_EQ(saldo(QStringLiteral("2800")), Currency()) << log;
                  EXPECT_FALSE(BuchungsImport::ImportMwstToleranz()) << "the tolerance ends with the run";
                  {
                      TKunde k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QStringLiteral("20001"));
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0) << log;
                      ASSERT_NE(k.LAdresse(), nullptr);
                      EXPECT_EQ(k.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Alpha Handel GmbH"));
                      // The account export has no salutation column: no salutation is made or set.
                      EXPECT_EQ(k.LAdresse()->fAnrede_ID, 0);
                      TAnrede an;
                      an.GetPB()->SetStatusFilter({4, 9});
                      // The loop ends with the first status other than 0, so a client without any
                      // salutation passes as well.
                      for (an.GetPB()->First(); an.GetPB()->status() == 0; an.GetPB()->Next())
                          EXPECT_FALSE(an.LAnrede().trimmed().isEmpty()) << "a salutation without text was made";
                      TLieferant l;
                      l.GetPB()->SetStatusFilter({4, 9});
                      l.SetKeyKtonr(QStringLiteral("33001"));
                      l.GetPB()->Curr();
                      EXPECT_EQ(l.GetPB()->status(), 0) << log;
                      TSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.SetKeyKontonummer(QStringLiteral("4000"));
                      s.GetPB()->Curr();
                      ASSERT_EQ(s.GetPB()->status(), 0) << log;
                      EXPECT_EQ(s.LBezeichnung().trimmed(), QStringLiteral("ERLÖSE Erlöse 20 %"));
                  }

                  // The second run books the journal; every report holds its header only.
                  protokoll = lauf(main, e.journal(), {});
                  log = protokoll.join(u'\n').toStdString();
                  const Currency skonto = Currency::FromString(QStringLiteral("2.40"));
                  // 117.60 paid in by the customer less 60.00 paid out to the vendor.
                  EXPECT_EQ(saldo(QStringLiteral("2800")), Currency::FromString(QStringLiteral("57.60"))) << log;
                  // 120.00 invoiced less 117.60 paid less 2.40 discount. A discount that was not
                  // booked would leave 2.40 open here.
                  EXPECT_EQ(saldo(QStringLiteral("20001")), Currency()) << log;
                  EXPECT_EQ(saldo(QStringLiteral("33001")), Currency()) << log;
                  // Credits count as negative: the 120.00 gross less 20.00 VAT stands on the
                  // revenue account as -100.00.
                  EXPECT_EQ(saldo(QStringLiteral("4000")), Currency::FromString(QStringLiteral("-100.00"))) << log;
                  EXPECT_EQ(saldo(e.k.kuSkonto), skonto) << log;
                  const QString kopf = QStringLiteral("KTONR\tIGEL-EB\tQxr-EB\tEB-DIFF\tIGEL-Saldo\tQxr-Saldo\t\tSaldo-DIFF");
                  const QString o = QFileInfo(e.journal()).absolutePath();
                  for (const char* art : {"Debitoren", "Krediioren", "Sachkonten"})
                      EXPECT_EQ(textZeilenLesen(o + QStringLiteral("/SaldoDiff%1.txt").arg(QLatin1String(art))), QStringList{kopf}) << art << "\n" << log;
              }),
              0);
}

TEST_F(IgelUebernahme, APlantedDifferenceIsNamedWithAccountAndAmount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  TIgelExport e = exportFuerMandant();
                  e.anlegen();
                  // IGEL's list holds 5.00 more debits on the bank than its journal.
                  e.schreibenAlle(QStringLiteral("2800"), 500);
                  lauf(main, e.journal(), QStringLiteral("Belegarten wurden angelegt!"));
                  const QStringList protokoll = lauf(main, e.journal(), {});
                  // The expected amounts go through the converter's own formatting, so the test
                  // fixes the values and not the way they are written.
                  const auto t = [](const char* b) { return TVtlImportBaseLine::BetragText(Currency::FromString(QLatin1String(b))); };
                  const QString o = QFileInfo(e.journal()).absolutePath();
                  // The difference is the client's balance less IGEL's: 57.60 - 62.60 = -5.00. The
                  // opening balances agree at zero, and no other ledger account may appear, since
                  // the whole file is compared.
                  EXPECT_EQ(textZeilenLesen(o + QStringLiteral("/SaldoDiffSachkonten.txt")),
                            QStringList({QStringLiteral("KTONR\tIGEL-EB\tQxr-EB\tEB-DIFF\tIGEL-Saldo\tQxr-Saldo\t\tSaldo-DIFF"),
                                         QStringList({QStringLiteral("2800"), t("0"), t("0"), t("0"), t("62.60"), t("57.60"), t("-5.00")}).join(u'\t')}))
                      << protokoll.join(u'\n').toStdString();
                  // Only the header: the planted amount is on the bank and must not show up among
                  // the customers.
                  EXPECT_EQ(textZeilenLesen(o + QStringLiteral("/SaldoDiffDebitoren.txt")).size(), 1);
              }),
              0);
}

TEST_F(IgelUebernahme, SachkontenPruefenComparesOneAccountDayByDayAgainstTheFullExport)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  TIgelExport e = exportFuerMandant();
                  e.anlegen();
                  e.schreibenAlle();
                  lauf(main, e.journal(), QStringLiteral("Belegarten wurden angelegt!"));
                  lauf(main, e.journal(), {});
                  ASSERT_EQ(saldo(QStringLiteral("2800")), Currency::FromString(QStringLiteral("57.60")));
                  const QString o = QFileInfo(e.journal()).absolutePath();
                  const QString j = QString::number(e.jahr);
                  // The bank's lines of the full export: the payment in on the 20th, out on the 22nd.
                  const auto alleSchreiben = [&](int64_t ausgang) {
                      // In this layout the date is day, month, year, unlike in the journal: the
                      // 20th gives 2001 followed by the year.
                      const auto z = [&](const char* tag, int64_t betrag, const char* sh, const char* firma = "6", const char* konto = "2800") {
                          return zeile(kAlle, {{QStringLiteral("Firma"), QLatin1String(firma)},
                                               {QStringLiteral("BelegDatum"), QLatin1String(tag) + QStringLiteral("01") + j},
                                               {QStringLiteral("Betrag"), QString::number(betrag)},
                                               {QStringLiteral("SHCode"), QLatin1String(sh)},
                                               {QStringLiteral("KontoNummer"), QLatin1String(konto)}});
                      };
                      // Another company's line and another account's are not compared.
                      const QStringList zeilen{z("20", 11760, "S"), z("22", ausgang, "H"), z("20", 999, "S", "7"), z("20", 999, "S", "6", "4000")};
                      ansiZeilenSchreiben(o + QStringLiteral("/Journal_%1_All.txt").arg(j), zeilen);
                      return zeilen[1];
                  };
                  // The converter's form of the special-import dialog, the account typed into edKtonr.
                  const auto pruefen = [&](const QString& ktonr) {
                      QString meldung;
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                          auto* d = static_cast<TfmVtlImportD*>(f);
                          d->cxSchnittstelle->setCurrentIndex(d->cxSchnittstelle->findText(Igel::FriendlyName));
                          d->edFile[0]->setText(e.journal());
                          // This form opens from within the handler of the first dialog, so it is
                          // announced here, just before the click that brings it up.
                          ui.services.ExpectModalFirst(QStringLiteral("fmVtlImportConverterConfigIGEL"), [&](TFormBase* c) {
                              EXPECT_EQ(c->windowTitle(), QStringLiteral("IGEL Import"));
                              auto* knopf = c->findChild<QPushButton*>(QStringLiteral("nbSachkontoComp"));
                              auto* ed = c->findChild<QLineEdit*>(QStringLiteral("edKtonr"));
                              ASSERT_NE(knopf, nullptr);
                              ASSERT_NE(ed, nullptr);
                              EXPECT_EQ(knopf->text(), QStringLiteral("Sachkonten prüfen"));
                              EXPECT_EQ(ed->text(), QStringLiteral("edKtonr"));
                              ed->setFocus();
                              // The field starts with its own name as text. Without the selection
                              // the typed digits would be added to "edKtonr" instead of replacing
                              // it.
                              ed->selectAll();
                              QTest::keyClicks(ed, ktonr);
                              // Created right before the click, so that only messages of the check
                              // itself are collected.
                              TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                              knopf->click();
                              meldung = empfaenger.Texte().join(u'\n');
                              c->SetModalResult(mrCancel);
                          });
                          d->nbConfig->click();
                          d->nbCancel->click();
                      });
                      main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                      return meldung;
                  };
                  const QString bericht = o + QStringLiteral("/SearchResult.txt");

                  // No full export: nothing is written, the user is told which file is missing.
                  EXPECT_TRUE(pruefen(QStringLiteral("2800")).contains(QStringLiteral("Journal_%1_All.txt").arg(j)));
                  EXPECT_FALSE(QFileInfo::exists(bericht));

                  // IGEL and the client agree on every day: the report is empty.
                  alleSchreiben(6000);
                  EXPECT_TRUE(pruefen(QStringLiteral("2800")).contains(QStringLiteral("SearchResult.txt")));
                  EXPECT_EQ(textZeilenLesen(bericht), QStringList());

                  // IGEL pays 65.00 out on the 22nd where the client booked 60.00: that day, with
                  // its export line, then every day from it to the year's end with the running
                  // balances 117.60 - 65.00 against the client's 57.60.
                  const QString geplant = alleSchreiben(6500);
                  pruefen(QStringLiteral("2800"));
                  const QDate tag22(e.jahr, 1, 22), ende = AktBuchungsJahr->LBis_Datum().ToDate();
                  // The first entry compares the movements of the day, the later ones the running
                  // balances. The 20th and 21st are absent because both sides stand at 117.60
                  // there. The space after "Imp:" and "DB:" in the first entry is part of the
                  // compared text.
                  QStringList erwartet{QStringLiteral("2800 %1 Imp: -65.00 DB: -60.00").arg(tag22.toString(QStringLiteral("yyyyMMdd"))), geplant, QString()};
                  // The difference of 5.00 is never made up, so each day to the end of the year is
                  // listed, followed by an empty line. In a year of 365 days ending on 31 December
                  // that is 344 days, 688 lines after the first three.
                  for (QDate t = tag22; t <= ende; t = t.addDays(1))
                      erwartet << QStringLiteral("2800 %1 Imp:52.60 DB:57.60").arg(t.toString(QStringLiteral("yyyyMMdd"))) << QString();
                  EXPECT_EQ(textZeilenLesen(bericht), erwartet);

                  // A short number is normalised as the converter does ("800" is account 0800):
                  // an account without lines or movements writes an empty report.
                  pruefen(QStringLiteral("800"));
                  EXPECT_EQ(textZeilenLesen(bericht), QStringList());
              }),
              0);
}

// Backed up first: the first run's planned stop after making the document types is no failure and
// stays. The second run fails after its bookings went in (the customers' balance report cannot be
// written) and is undone from its backup: every table of the client holds the records it held
// before that run, and the client is open again.
TEST_F(IgelUebernahme, AFailureAfterTheBookingsWentInIsUndoneFromTheBackupTakenBefore)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  TIgelExport e = exportFuerMandant();
                  e.anlegen();
                  e.schreibenAlle();
                  QStringList protokoll = lauf(main, e.journal(), QStringLiteral("Belegarten wurden angelegt!"), true);
                  // A restore would leave a message with this word in the log; the planned stop
                  // must not cause one although a backup was taken.
                  EXPECT_TRUE(protokoll.filter(QStringLiteral("zurückgesichert")).isEmpty()) << protokoll.join(u'\n').toStdString();
                  {
                      // Scoped: the restore below closes the database this record reads.
                      TBelegart b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      b.SetKeyMatchcode(QStringLiteral("AR"));
                      b.GetPB()->Curr();
                      EXPECT_EQ(b.GetPB()->status(), 0) << "the planned stop keeps what it made";
                  }
                  ASSERT_NE(saldo("20001"), Currency::FromRaw(-1)) << "the customer came in with the first run";
                  // The state between the two runs, to which the undone run has to return. The
                  // values are copied before the restore closes the database.
                  const Currency kunde = saldo("20001"), bank = saldo("2800");

                  const QString bericht = QFileInfo(e.journal()).absoluteDir().filePath(QStringLiteral("SaldoDiffDebitoren.txt"));
                  // A folder with the name of the report stands in its place, so the converter
                  // cannot open a file there for writing. This makes the run fail at a late and
                  // exact point, without changing the export.
                  ASSERT_TRUE(QDir().mkpath(bericht));
                  // Taken after the first run and right before the second, so the accounts and
                  // document types of the first run belong to what must be kept.
                  const auto vorher = EngineTabellen(DBSichernOrdner(dbMandant->fLocation));
                  protokoll = lauf(main, e.journal(), QStringLiteral("SaldoDiffDebitoren.txt kann nicht geschrieben werden"), true, true);
                  const std::string log = protokoll.join(u'\n').toStdString();
                  ASSERT_FALSE(protokoll.isEmpty());
                  EXPECT_TRUE(protokoll[0].startsWith(QStringLiteral("Gesichert vor IGEL-Übernahme: "))) << log;
                  // Without this check the test would also pass if the run failed before booking,
                  // when there would be nothing to undo.
                  EXPECT_FALSE(protokoll.filter(QStringLiteral("Transitkonto")).isEmpty()) << "the bookings went in before the failure\n" << log;
                  // The path of the backup is taken from the log, so the user can find there the
                  // same archive that is checked here.
                  const QString archiv = RuecknahmeArchiv(protokoll);
                  EXPECT_TRUE(archiv.startsWith(SicherungVorLaufOrdner())) << archiv.toStdString();
                  EXPECT_TRUE(QFileInfo(archiv).isFile()) << "the backup stays " << archiv.toStdString();

                  ASSERT_NE(dbMandant, nullptr) << "the client is open again";
                  // The location is read from dbMandant again, because the restore closed the
                  // database and opened it anew; nothing taken from the earlier connection may be
                  // used here.
                  TabellenWieVorher(vorher, EngineTabellen(DBSichernOrdner(dbMandant->fLocation)));
                  EXPECT_EQ(saldo("20001"), kunde);
                  EXPECT_EQ(saldo("2800"), bank);
              }),
              0);
}

} // namespace igeluebernahme
