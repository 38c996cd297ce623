// The master data a special import brings without a stored import definition: "Lunet
// Schnittstelle" in "Spezialimporte", run by the bookkeeper on the client the first start made.
// Its customers and vendors take the VAT id, the bank connection and the VAT nation their lines
// carry; a second run with the same values enters none of them twice, and a value the client
// cannot take (an IBAN whose check digits fail, a VAT id the check refuses) is named in the
// protocol while the rest of the partner goes in. The IBANs are made here with their own mod-97
// check digits, the VAT id's check digit computed by hand.

#include "app/program/tests/ErsterMonat.h"

#include "app/services/ProtokollBroadcast.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <climits>

using namespace erstermonat;

namespace stammbankuid {

// Runs the same special import four times on one client with changing lines and reads the stored
// partners back after each run. The helpers look records up by account number, by ID or by address
// and return null, 0 or an empty list when nothing fits, so a test can tell "not entered" from
// "entered wrongly". IDs kept from earlier runs are compared with later ones to tell a reused
// record from a new one. The runs build on each other, so their order matters.
class StammBankUidImport : public ErsterTag { };

// Collects the texts of the protocol in the order they arrive and drops time and number, so a test
// can search what the import reported. It has to exist before the import starts.
class TMeldungen : public TProtokollEmpfaengerBasis {
public:
    TMeldungen() : TProtokollEmpfaengerBasis(6) { }
    void Empfangen(TDateTime, const QString& text, int) override { texte << text; }
    QStringList texte;
};

// An IBAN of that country and domestic account with its check digits (ISO 13616, mod 97).
QString iban(const QString& land, const QString& bban, int verschoben = 0)
{
    // The check digits are computed over the domestic account, then the country, then "00" as a
    // placeholder. Letters become two digits, A = 10 up to Z = 35, so "AT" is appended as 1029.
    QString ziffern;
    for (const QChar c : bban + land + QStringLiteral("00"))
        ziffern += c.isLetter() ? QString::number(c.toUpper().unicode() - 'A' + 10) : QString(c);
    // The remainder is carried digit by digit, because the whole number is far too long for an
    // int; rest stays below 97, so rest * 10 plus a digit stays below 970.
    int rest = 0;
    for (const QChar c : ziffern)
        rest = (rest * 10 + c.digitValue()) % 97;
    // For account 1904300234573201 the remainder is 37, which gives 98 - 37 = 61. A valid IBAN
    // leaves 1 modulo 97; with verschoben = 1 it leaves 2, so the result has the right form but
    // fails the check. The padding keeps values below 10 at two digits.
    const int pruef = (98 - rest + verschoben) % 100;
    return land + QStringLiteral("%1").arg(pruef, 2, 10, QLatin1Char('0')) + bban;
}

// Reads a customer or vendor afresh by account number. The number is compared again after the
// read, trimmed, and anything but an exact match gives null, so callers assert the pointer before
// using it.
template <class R>
std::unique_ptr<R> partner(const char* ktonr)
{
    auto p = std::make_unique<R>();
    p->GetPB()->SetStatusFilter({4, 9});
    p->SetKeyKtonr(QString::fromLatin1(ktonr));
    p->GetPB()->Curr();
    return p->GetPB()->status() == 0 && p->LKtonr().trimmed() == QLatin1String(ktonr) ? std::move(p) : nullptr;
}

// Every bank connection and every VAT id of an address.
std::vector<std::unique_ptr<TAdresseBank>> verbindungen(int32_t adresse)
{
    // Starts at the smallest possible code of the address and reads on until the status is no
    // longer 0 or another address begins, which relies on the key being sorted by address first.
    // Next() moves the one record b, so each hit is kept as a copy owned by the result.
    std::vector<std::unique_ptr<TAdresseBank>> r;
    TAdresseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyCode(adresse, INT32_MIN);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fAdresse_ID) == adresse; b.GetPB()->Next())
        r.emplace_back(static_cast<TAdresseBank*>(b.CreateCopy()));
    return r;
}
// The same walk over the VAT ids of an address, returning the trimmed numbers instead of records,
// so a test can compare the whole list at once.
QStringList uidNummern(int32_t adresse)
{
    QStringList r;
    TAdresseUIDNR u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyUID_Nummer(adresse, QString());
    for (u.GetPB()->Get(9); u.GetPB()->status() == 0 && int32_t(u.fAdresse_ID) == adresse; u.GetPB()->Next())
        r << u.LUID_Nummer().trimmed();
    return r;
}
// Follows a stored link. An ID of 0 means that nothing is linked and gives null whatever the read
// returned, so a partner without a default bank fails the caller's assertion.
template <class R>
std::unique_ptr<R> perID(int32_t id)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyID(id);
    r->GetPB()->Curr();
    return id != 0 && r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}
// Gives the nation's ID for an ISO code, or 0 when there is none. The import lines say "A" for the
// country, while the lookup here uses "AT".
int32_t nationISO(const char* iso)
{
    TNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyISOCode(QString::fromLatin1(iso));
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? int32_t(n.fID) : 0;
}

// Takes the partners through four imports: one bad IBAN and VAT id, the IBAN mended, a new IBAN
// for the first customer, and a renamed customer.
TEST_F(StammBankUidImport, LunetPartnersTakeTheirVatIdBankAndVatNationOnceAndABadValueIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lunetbank"));
    QDir().mkpath(ordner);
    // ATU1358562 with its check digit: 1 + (2·3→6) + 5 + (2·8→1+6) + 5 + (2·6→1+2) + 2 = 29,
    // (10 − (29 + 4) mod 10) mod 10 = 7.
    const QString uid = QStringLiteral("ATU13585627"), uidFalsch = QStringLiteral("ATU13585628");
    const QString ibanAT = iban(QStringLiteral("AT"), QStringLiteral("1904300234573201"));
    // The same account as ibanRichtig with its check digits raised by one: AT49 instead of AT48.
    // The two differ in nothing else, so a refusal can come only from the check.
    const QString ibanFalsch = iban(QStringLiteral("AT"), QStringLiteral("3200000012345864"), 1);
    const QString ibanRichtig = iban(QStringLiteral("AT"), QStringLiteral("3200000012345864"));
    // Tests the helper itself against a known value before any import relies on it.
    ASSERT_EQ(ibanAT, QStringLiteral("AT611904300234573201")) << "the check digits as the standard's example gives them";
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // The import asks for two files; the second, for bookings, is left empty in each
                  // run, so only master data comes in.
                  const QStringList bez = {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")};
                  const QString stamm = ordner + QStringLiteral("/stamm.txt");
                  // KONTO occurs twice: the first column is the partner's account number, the
                  // eighth the bank account, which is filled together with BLZ for the vendor that
                  // has no IBAN.
                  const QString kopf = QStringLiteral("KONTO\tNAME1\tKURZNAME\tLAND\tIBAN\tSWIFT\tBLZ\tKONTO\tBANK\tUST-ID");
                  // Writes the whole file again with just the second customer's IBAN changed. The
                  // refused VAT id stays in both versions, so the second run mends the bank
                  // connection alone.
                  const auto schreiben = [&](const QString& zweiterIBAN) {
                      ansiZeilenSchreiben(stamm, {kopf, QStringLiteral("10071\tHotel Alpenblick\tALPENBLICK\tA\t%1\tBKAUATWW\t\t\tBank Austria\t%2").arg(ibanAT, uid),
                                                  QStringLiteral("10072\tGasthof Krone\tKRONE\tA\t%1\tRLNWATWW\t\t\tRaiffeisen\t%2").arg(zweiterIBAN, uidFalsch),
                                                  QStringLiteral("70071\tWeinbau Huber\tHUBER\tA\t\t\t20111\t12345678\tErste Bank\tprivat")});
                  };
                  // First run: the second customer's IBAN and VAT id do not pass their checks.
                  schreiben(ibanFalsch);
                  TMeldungen meldungen;
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {stamm, QString()}));
                  const auto alpen = partner<TKunde>("10071");
                  ASSERT_TRUE(alpen);
                  // Goes through the customer's default link rather than the address's list, so it
                  // shows both that the connection was entered and that it was made the default.
                  const auto bank = perID<TAdresseBank>(alpen->fAdresse_Bank_ID);
                  ASSERT_TRUE(bank) << "the line's bank connection is the customer's default";
                  EXPECT_EQ(int32_t(bank->fAdresse_ID), int32_t(alpen->fAdresse_ID));
                  EXPECT_EQ(bank->LBankkonto().trimmed(), ibanAT);
                  EXPECT_EQ(bank->LKontoverbindung_Nr(), kvSwift);
                  EXPECT_EQ(bank->LBankkontoeingabeart_Nr(), beIBAN);
                  const auto institut = perID<TBank>(bank->fBank_ID);
                  ASSERT_TRUE(institut);
                  EXPECT_EQ(institut->LSwiftcode().trimmed(), QStringLiteral("BKAUATWW"));
                  const auto uidRec = perID<TAdresseUIDNR>(alpen->fAdresse_UIDNR_ID);
                  ASSERT_TRUE(uidRec) << "the line's VAT id is the customer's";
                  EXPECT_EQ(uidRec->LUID_Nummer().trimmed(), uid);
                  EXPECT_EQ(int32_t(uidRec->fNation_ID), nationISO("AT"));
                  EXPECT_TRUE(bool(alpen->fIstFirma)) << "a customer with a VAT id is a company";

                  const auto krone = partner<TKunde>("10072");
                  ASSERT_TRUE(krone) << "a bad IBAN and VAT id keep nothing else of the customer out";
                  // Nothing may be left behind by the refused values: no connection, no VAT id and
                  // a default link of 0.
                  EXPECT_TRUE(verbindungen(krone->fAdresse_ID).empty());
                  EXPECT_TRUE(uidNummern(krone->fAdresse_ID).isEmpty());
                  EXPECT_EQ(int32_t(krone->fAdresse_Bank_ID), 0);
                  const QString alle = meldungen.texte.join(u'\n');
                  EXPECT_TRUE(alle.contains(QStringLiteral("Kunde.txt Zeile 3 (Konto 10072): Bankverbindung %1: IBAN %1 ist ungültig, nicht übernommen").arg(ibanFalsch)))
                      << alle.toStdString();
                  EXPECT_TRUE(alle.contains(QStringLiteral("Kunde.txt Zeile 3 (Konto 10072): UID-Nummer %1").arg(uidFalsch))) << alle.toStdString();

                  // The vendor's line has no IBAN or SWIFT but a sort code and an account number,
                  // so its connection must be stored as that kind, with the bank found or entered
                  // by sort code 20111.
                  const auto huber = partner<TLieferant>("70071");
                  ASSERT_TRUE(huber);
                  const auto konto = perID<TAdresseBank>(huber->fAdresse_Bank_ID);
                  ASSERT_TRUE(konto) << "an account number by sort code is the vendor's default";
                  EXPECT_EQ(konto->LBankkonto().trimmed(), QStringLiteral("12345678"));
                  EXPECT_EQ(konto->LKontoverbindung_Nr(), kvBlz);
                  EXPECT_EQ(konto->LBankkontoeingabeart_Nr(), beKontonummer);
                  const auto erste = perID<TBank>(konto->fBank_ID);
                  ASSERT_TRUE(erste);
                  EXPECT_EQ(erste->LBlz().trimmed(), QStringLiteral("20111"));
                  EXPECT_EQ(int32_t(huber->fMwst_Nation_ID), nationISO("AT")) << "a private partner's VAT nation from its line";

                  // Second run, the second IBAN mended: nothing the addresses have is entered twice;
                  // the mended account completes the customer.
                  schreiben(ibanRichtig);
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {stamm, QString()}));
                  EXPECT_EQ(verbindungen(alpen->fAdresse_ID).size(), 1u);
                  EXPECT_EQ(uidNummern(alpen->fAdresse_ID), QStringList {uid});
                  EXPECT_EQ(verbindungen(huber->fAdresse_ID).size(), 1u);
                  const auto alpen2 = partner<TKunde>("10071");
                  ASSERT_TRUE(alpen2);
                  // Equal IDs show more than equal values would: the second run kept the existing
                  // records and did not replace them with new ones.
                  EXPECT_EQ(int32_t(alpen2->fAdresse_Bank_ID), int32_t(bank->fID));
                  EXPECT_EQ(int32_t(alpen2->fAdresse_UIDNR_ID), int32_t(uidRec->fID));
                  const auto krone2 = partner<TKunde>("10072");
                  ASSERT_TRUE(krone2);
                  const auto kroneBank = perID<TAdresseBank>(krone2->fAdresse_Bank_ID);
                  ASSERT_TRUE(kroneBank);
                  EXPECT_EQ(kroneBank->LBankkonto().trimmed(), ibanRichtig);
                  EXPECT_EQ(verbindungen(krone2->fAdresse_ID).size(), 1u);

                  // A new IBAN of the first customer: it becomes the default, the former one stays.
                  const QString ibanNeu = iban(QStringLiteral("AT"), QStringLiteral("2011182221219800"));
                  // This file holds just the one customer, with the VAT id unchanged, so the new
                  // IBAN is the only new value for the address.
                  ansiZeilenSchreiben(stamm, {kopf, QStringLiteral("10071\tHotel Alpenblick\tALPENBLICK\tA\t%1\tGIBAATWW\t\t\tErste Bank\t%2").arg(ibanNeu, uid)});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {stamm, QString()}));
                  const auto alpen3 = partner<TKunde>("10071");
                  ASSERT_TRUE(alpen3);
                  const auto neu = perID<TAdresseBank>(alpen3->fAdresse_Bank_ID);
                  ASSERT_TRUE(neu);
                  EXPECT_EQ(neu->LBankkonto().trimmed(), ibanNeu);
                  // Two connections now: the former one and the new default.
                  EXPECT_EQ(verbindungen(alpen3->fAdresse_ID).size(), 2u);
                  EXPECT_TRUE(perID<TAdresseBank>(bank->fID)) << "the former connection is kept";

                  // The upstream system renames the customer: its address and account follow.
                  ansiZeilenSchreiben(stamm, {kopf, QStringLiteral("10071\tAlpenblick Hotel GmbH\tALPENHOTEL\tA\t%1\tGIBAATWW\t\t\tErste Bank\t%2").arg(ibanNeu, uid)});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lunet Schnittstelle", bez, {stamm, QString()}));
                  const auto alpen4 = partner<TKunde>("10071");
                  ASSERT_TRUE(alpen4);
                  const auto adresse = perID<TAdresse>(alpen4->fAdresse_ID);
                  ASSERT_TRUE(adresse);
                  // The name is checked on the address and the short name on the customer record,
                  // because the import has to carry a renaming into both. The bank link must still
                  // be the one from the run before, as the IBAN did not change.
                  EXPECT_EQ(adresse->LFirmenname_1().trimmed(), QStringLiteral("Alpenblick Hotel GmbH"));
                  EXPECT_EQ(alpen4->LAdresse_Matchcode().trimmed(), QStringLiteral("ALPENHOTEL"));
                  EXPECT_EQ(int32_t(alpen4->fAdresse_Bank_ID), int32_t(neu->fID));
              }),
              0);
}

} // namespace stammbankuid
