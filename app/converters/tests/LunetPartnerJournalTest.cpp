// "Lunet Schnittstelle" without a client: customers and vendors by their accounts' first digit,
// the bank account column between "BLZ" and "BANK", private VAT ids, and the bookings' signs,
// sides and VAT attributes by booking and tax code (the client's accounts given by a table).

#include "app/converters/LunetKonverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace lunettest {

using F = TVtlBewImpLine;

// Takes a decimal point, as in "2.5", where the input files have a comma.
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// Adds nothing to its base and gives these tests their own suite name. From the base come datei,
// which writes a file and returns its path, and schreiben, which runs a callback on a writer and
// returns the lines written.
class LunetPartnerJournal : public KonverterDateien { };

TEST_F(LunetPartnerJournal, MasterRecordsGoToCustomersOrVendorsByTheirAccountsFirstDigit)
{
    // KONTO stands twice in the header: the first is the partner's account, the second, between
    // BLZ and BANK, the bank account. A lookup by name alone could not tell them apart. Accounts
    // with 1 go to the customers, with 7 to the vendors, and 40001 must turn up in neither output.
    const QString ein = datei(QStringLiteral("s/stamm.txt"),
                              {QStringLiteral("KONTO\tNAME1\tKURZNAME\tLAND\tIBAN\tSWIFT\tBLZ\tKONTO\tBANK\tUST-ID\tKREDITLIMIT"),
                               QStringLiteral("10001\tGasthof Post\tPOST\t\tAT611904300234573201\t\t\t\tBank Austria\tATU12345678\t1.000"),
                               QStringLiteral("70001\tWeinbau Berger\tBERGER\tD\t\t\t12345\t0815\tSparkasse\tprivat\t5000"),
                               QStringLiteral("40001\tSachkonto\tX\t\t\t\t\t\t\t\t")});
    const QStringList kunden = schreiben([&](TVtlTextWriter& w) { lunet::Kunden(ein, w); });
    ASSERT_EQ(kunden.size(), 2) << "the header line and the one customer";
    // A default record written as text is the header line, so the expectation follows the record
    // type when its fields change.
    EXPECT_EQ(kunden[0], TVtlStammKundeImpLine().GetasString());
    TVtlStammKundeImpLine k;
    k.SetasString(kunden[1]);
    // The gaps in the record are filled: an empty LAND gives nation "A" and a missing SWIFT
    // "OHNE". With an IBAN present, the IBAN itself is the bank account number and the input kind
    // is "I". The VAT id's first two letters give its nation, AT.
    const struct {
        const char *feld, *wert;
    } kunde[] = {{"Kontonummer", "10001"}, {"Name1", "Gasthof Post"}, {"Matchcode", "POST"}, {"Nation_Code", "A"},
                 {"Bankkontonummer", "AT611904300234573201"}, {"Bankkontoeingabeart_Short", "I"}, {"Bankverbindungsart_Short", "S"},
                 {"SwiftCode", "OHNE"}, {"Banknation_Code", "AT"}, {"UID_Nummer", "ATU12345678"}, {"UID_Nation_ISO", "AT"},
                 {"Bestimmungsland_ISO", ""}, {"Waehrung", "EUR"}};
    for (const auto& e : kunde)
        EXPECT_EQ(k.Get(QString::fromLatin1(e.feld)), QString::fromLatin1(e.wert)) << e.feld;
    // The cell holds "1.000"; with its thousands point it becomes 0, neither 1 nor 1000, while the
    // vendor's plain "5000" below is read.
    EXPECT_EQ(k.GetBetrag(QStringLiteral("Kreditlimit")), Currency()) << "a limit that is no number";

    // The same input is read a second time, now for the vendors.
    const QStringList lieferanten = schreiben([&](TVtlTextWriter& w) { lunet::Lieferanten(ein, w); });
    ASSERT_EQ(lieferanten.size(), 2);
    EXPECT_EQ(lieferanten[0], TVtlStammLieferantenImpLine().GetasString());
    TVtlStammLieferantenImpLine l;
    l.SetasString(lieferanten[1]);
    // Without an IBAN the bank data come from BLZ and the second KONTO column. "0815" keeps its
    // leading zero, so it must be handled as text. "privat" in the VAT id column leaves the id
    // empty, and the nation of destination is "AT" although LAND is "D".
    const struct {
        const char *feld, *wert;
    } lieferant[] = {{"KTONR", "70001"}, {"NAT_KZ", "D"}, {"BANKKONTONUMMER", "0815"}, {"BANKKONTO_EINGABEART_Short", "K"},
                     {"KONTOVERBINDUNG_Short", "BL"}, {"BANKLEITZAHL", "12345"}, {"BANKNATION", "D"}, {"ZAHL_ART_Short", "U"},
                     {"UIDNR", ""}, {"NATION_BESTIMMUNGSLAND", "AT"}, {"BANKBEZEICHNUNG", "Sparkasse"}};
    for (const auto& e : lieferant)
        EXPECT_EQ(l.Get(QString::fromLatin1(e.feld)), QString::fromLatin1(e.wert)) << e.feld;
    EXPECT_EQ(l.GetBetrag(QStringLiteral("KREDITLIMIT")), Currency(5000));
}

TEST_F(LunetPartnerJournal, BookingAndTaxCodesGiveSignsSidesAndTheVatOfEuBusiness)
{
    // The config is found through the folder of the input, so both have to lie in "j/". It makes
    // ZA and BK payment types.
    datei(QStringLiteral("j/LunetImport.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Zahlungsbelegarten=ZA,BK")});
    const QString kopf = QStringLiteral("BELEGNR;BELEGDAT;STEUER;BETRAG;MWST;SYMBOL;TEXT;bucod;KONTO;GKTO;ZZIEL;SKONTOTAGE;SKONTOPZ;steucod");
    // Z1 and Z2 differ in the tax code alone, which shows its effect on a payment. The dates come
    // in both accepted forms, 20270315 and 15.03.2027. X1 breaks off after KONTO.
    const QString ein = datei(QStringLiteral("j/buchungen.csv"),
                              {kopf, QStringLiteral("Z1;20270315;20,00;120,00;20;ZA;Zahlung;1;2800;20001;0;0;0;"),
                               QStringLiteral("Z2;20270315;20,00;120,00;20;ZA;Zahlung;1;2800;20001;0;0;0;UX32"),
                               QStringLiteral("R1;15.03.2027;0;200,00;0;AR;EU;1;20001;4000;30;8;2,5;UE40"),
                               QStringLiteral("E1;15.03.2027;-20,00;120,00;20;ER;Eingang;2;33001;5000;x;;y;UX32"),
                               QStringLiteral("K1;15.03.2027;-5,00;55,00;10;AR;Kasse;1;2700;4010;0;0;0;U1"),
                               QStringLiteral("X1;15.03.2027;0;1,00;0;AR;zu kurz;1;2700")});
    // Stands in for the client's accounts: true is a customer, false a vendor, and an account not
    // listed is neither.
    const std::map<QString, bool> personen = {{QStringLiteral("20001"), true}, {QStringLiteral("33001"), false}};
    // Three answers are needed, hence the optional: a plain bool could not say "no personal
    // account", the case K1 tests.
    const auto person = [&](const QString& nr) -> std::optional<bool> {
        const auto it = personen.find(nr);
        return it == personen.end() ? std::nullopt : std::optional<bool>(it->second);
    };
    std::vector<TVtlBewImpLine> j;
    // Lines that do not start with "J" are no bookings and are passed over.
    for (const QString& z : schreiben([&](TVtlTextWriter& w) { lunet::Journal(ein, person, w); }))
        if (z.startsWith(u'J'))
            j.push_back(TVtlBewImpLine::FromString(z));
    ASSERT_EQ(j.size(), 5u) << "the record of 9 fields is skipped";
    // A payment: the VAT added to the negated gross, the accounts exchanged.
    EXPECT_EQ(j[0].Betrag(F::Brutto), betrag("-100"));
    // The VAT of 20 has gone into the gross, -120 + 20 = -100, and must not stand on the booking a
    // second time.
    EXPECT_EQ(j[0].Betrag(F::Mwst), Currency());
    EXPECT_EQ(j[0].Wert(F::Soll_Konto), QStringLiteral("20001"));
    EXPECT_EQ(j[0].Wert(F::Haben_Konto), QStringLiteral("2800"));
    EXPECT_EQ(j[1].Betrag(F::Brutto), betrag("-120")) << "reverse charge: no VAT, nothing added";
    // The rate is 0 too, although the record says 20.
    EXPECT_EQ(j[1].Betrag(F::Mwst_Prozent), Currency());
    // An EU delivery to a customer on the debit side.
    EXPECT_EQ(j[2].Wert(F::Soll_KU_UID_Lieferart_Short), QStringLiteral("W"));
    // The tax attributes go to the credit side, the account opposite the customer, while the
    // delivery kind above stands on the customer's own side.
    EXPECT_EQ(j[2].Wert(F::Haben_Hausfinanzamt_Code), QStringLiteral("A"));
    EXPECT_EQ(j[2].Wert(F::Haben_Mwst_Art_Short), QStringLiteral("U"));
    EXPECT_EQ(j[2].Wert(F::Haben_UVA_Details_Code), QStringLiteral("10"));
    EXPECT_EQ(j[2].Wert(F::Nettotage), QStringLiteral("30"));
    EXPECT_EQ(j[2].Wert(F::Skontotage_1), QStringLiteral("8"));
    EXPECT_EQ(j[2].Betrag(F::Skontoprozent_1), betrag("2.5"));
    // Booking code 2 with a vendor on the credit side: GKTO debit, KONTO credit, signs turned,
    // then the vendor's reverse charge.
    EXPECT_EQ(j[3].Wert(F::Soll_Konto), QStringLiteral("5000"));
    // The file has 33001 in KONTO and 5000 in GKTO; code 2 puts KONTO on the credit side, where
    // code 1 has it debit.
    EXPECT_EQ(j[3].Wert(F::Haben_Konto), QStringLiteral("33001"));
    EXPECT_EQ(j[3].Wert(F::Haben_LI_UID_Lieferart_Short), QStringLiteral("X"));
    EXPECT_EQ(j[3].Betrag(F::Mwst), betrag("20"));
    // The file's 120 is turned to -120, and the 20 of VAT is then taken out of it: -120 + 20 =
    // -100. The same tax code UX32 left the payment Z2 at -120, so the order of payment and
    // reverse charge rules matters.
    EXPECT_EQ(j[3].Betrag(F::Brutto), betrag("-100"));
    EXPECT_EQ(j[3].Wert(F::Nettotage), QStringLiteral("0")) << "days that are no number";
    EXPECT_EQ(j[3].Betrag(F::Skontoprozent_1), Currency());
    // Neither account personal: the debit side counts as customer; a tax code U1 with VAT.
    EXPECT_EQ(j[4].Betrag(F::Mwst), betrag("5"));
    // 2700 and 4010 are both missing from the table above, so this attribute on the debit side
    // comes from the fallback. The VAT of -5,00 in the file became 5: its sign is turned against
    // the file.
    EXPECT_EQ(j[4].Wert(F::Soll_Mwst_Nation), QStringLiteral("A"));

    // Dashes are in neither accepted date form. The file lies in "j/" as well and so runs with the
    // same config.
    const QString falsch = datei(QStringLiteral("j/falsch.csv"), {kopf, QStringLiteral("Z1;2027-03-15;0;1,00;0;AR;x;1;2800;4000;0;0;0;")});
    try {
        schreiben([&](TVtlTextWriter& w) { lunet::Journal(falsch, person, w); });
        ADD_FAILURE() << "a date in no form";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("falsch.csv Zeile 2: Fehler: 2027-03-15 ist kein Datum!"));
    }
}

// The list here has a blank after its comma, "ZA, BK", and BK must still be found, so entries are
// compared without surrounding blanks. A plain text search for "A," or "K" in the list would
// succeed and turn ordinary bookings into payments.
TEST_F(LunetPartnerJournal, APaymentTypeIsAWholeEntryOfTheList)
{
    // "A" and "K" end entries of the list and "" stands before a comma: none of them is a payment.
    datei(QStringLiteral("p/LunetImport.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Zahlungsbelegarten=ZA, BK")});
    const QString kopf = QStringLiteral("BELEGNR;BELEGDAT;STEUER;BETRAG;MWST;SYMBOL;TEXT;bucod;KONTO;GKTO;ZZIEL;SKONTOTAGE;SKONTOPZ;steucod");
    // The records are alike except for SYMBOL, so each difference between the bookings comes from
    // the voucher type.
    const auto zeile = [](const char* symbol) { return QStringLiteral("B1;20270315;20,00;120,00;20;%1;Text;1;2800;20001;0;0;0;").arg(QLatin1String(symbol)); };
    const QString ein = datei(QStringLiteral("p/buchungen.csv"), {kopf, zeile("ZA"), zeile("BK"), zeile("A"), zeile("K"), zeile("")});
    // Just 20001 is personal; 2800 is neither customer nor vendor.
    const auto person = [](const QString& nr) -> std::optional<bool> {
        return nr == QLatin1String("20001") ? std::optional<bool>(true) : std::nullopt;
    };
    std::vector<TVtlBewImpLine> j;
    for (const QString& z : schreiben([&](TVtlTextWriter& w) { lunet::Journal(ein, person, w); }))
        if (z.startsWith(u'J'))
            j.push_back(TVtlBewImpLine::FromString(z));
    ASSERT_EQ(j.size(), 5u);
    // In the order of the records in the file, since the loop pairs them by index.
    const struct {
        bool zahlung;
        const char* art;
    } erwartet[] = {{true, "ZA"}, {true, "BK"}, {false, "A"}, {false, "K"}, {false, ""}};
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = erwartet[i];
        // The type reaches the booking unchanged, the empty one too; an empty type is no error.
        EXPECT_EQ(j[i].Wert(F::Belegart), QLatin1String(e.art)) << i;
        // A payment: accounts exchanged, the VAT added to the negated gross; else as the file says.
        EXPECT_EQ(j[i].Wert(F::Soll_Konto), e.zahlung ? QStringLiteral("20001") : QStringLiteral("2800")) << e.art;
        EXPECT_EQ(j[i].Wert(F::Haben_Konto), e.zahlung ? QStringLiteral("2800") : QStringLiteral("20001")) << e.art;
        // A payment gives -120 + 20 = -100; the others keep the 120 of the file.
        EXPECT_EQ(j[i].Betrag(F::Brutto), e.zahlung ? betrag("-100") : betrag("120")) << e.art;
        // Without a payment the VAT stays on the booking with its sign turned, 20,00 to -20; a
        // payment has it in the gross and shows 0.
        EXPECT_EQ(j[i].Betrag(F::Mwst), e.zahlung ? Currency() : betrag("-20")) << e.art;
    }
}

} // namespace lunettest
