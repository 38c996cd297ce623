// Bank connections of addresses: normalised account, printed forms and the country check.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"

#include "datamodel/records/tests/MandantFixture.h"
#include "datamodel/records/tests/RelationenHelfer.h"

#include "base/values/Validators.h"

#include <tuple>

namespace {

// Builds nations, banks and bank connections in the client test database and checks what a
// connection derives from them: normalised account, printed identification, description, payment
// mode and country check. nation and bank insert their rows at once, while verbindung only fills a
// record in memory, so a test that needs a stored connection calls einfuegen itself. The second
// fixture, further down, treats the VAT ids of addresses in the same way. The last tests write and
// read the relations through published properties, by name instead of by field.
class AdresseBankTest : public MandantFixture {
protected:
    static std::unique_ptr<TBaseNation> nation(const QString& code, const QString& iso)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(code);
            n.SISO_Code(iso);
        });
    }
    // Takes the nation's id and code from one row so that the two agree; n is dereferenced and
    // must not be null. The fixed values are part of the expected texts below: "Blz: 20111",
    // "Code: 17" and "Erste Bank Filiale\r\nUSA-1010 Wien" all come from here, so a change to one
    // of them has to be carried into those strings.
    static std::unique_ptr<TBank> bank(TBaseNation* n, const QString& swift)
    {
        return qktest::MandantTestDb::Insert<TBank>([&](TBank& b) {
            b.fNation_ID = n->fID;
            b.SNation_Code(n->LCode());
            b.fCode = 17;
            b.SBlz(QStringLiteral("20111"));
            b.SSwiftcode(swift);
            b.SBezeichnung_1(QStringLiteral("Erste Bank"));
            b.SBezeichnung_2(QStringLiteral("Filiale"));
            b.SPlz(QStringLiteral("1010"));
            b.SOrt(QStringLiteral("Wien"));
        });
    }
    // The record is returned without being inserted. A null nation or bank becomes id 0, which is
    // how the tests build a connection without a bank. Address and code are not set here; a test
    // that needs them fills them in before its insert.
    static std::unique_ptr<TAdresseBank> verbindung(TBaseNation* n, TBank* b, TKontoverbindung kv, TBankkontoeingabeart art,
                                   const QString& konto)
    {
        auto v = std::make_unique<TAdresseBank>();
        v->Init();
        v->fNation_ID = n ? n->fID : 0;
        v->fBank_ID = b ? b->fID : 0;
        v->SKontoverbindung_Nr(kv);
        v->SBankkontoeingabeart_Nr(art);
        v->SBankkonto(konto);
        return v;
    }
};

// The account is entered in lower case with blanks. The stored form drops the blanks and raises
// the letters, the grouped form puts a blank back after each four characters: 20 characters give
// five full groups.
TEST_F(AdresseBankTest, IbanIsStoredNormalisedAndPrintedInGroupsOfFour)
{
    auto at = nation("A", "AT");
    auto b = bank(at.get(), "GIBAATWWXXX");
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("1")); });
    auto v = verbindung(at.get(), b.get(), kvSwift, beIBAN, QStringLiteral("at61 1904 3002 3457 3201"));
    v->fAdresse_ID = adr->fID;
    // The forms are read after the insert, so these expectations do not tell whether the setter or
    // the insert does the normalising.
    ASSERT_EQ(einfuegen(*v), 0);
    EXPECT_EQ(v->LBankkontoBereinigt(), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(v->LIBANGruppiert(), QStringLiteral("AT61 1904 3002 3457 3201"));
    // An entered IBAN makes the BIC unnecessary on print.
    EXPECT_EQ(v->Bankverbindung_Druck(), QStringLiteral("AT61 1904 3002 3457 3201"));
    // The test sets no fCode, so the expected text takes the value the record holds after the
    // insert.
    EXPECT_EQ(v->IdText(), QStringLiteral("Bankverbindung Adressnummer: 1 Code: ") + QString::number(v->fCode));
}

// Two choices make up the text. The Kontoverbindung picks the bank part (Blz, BIC or Code) and the
// Bankkontoeingabeart the account part: "Konto: 12345" for an account number, the bare "x9" for a
// bank code, nothing for an empty IBAN. A part without a value disappears together with its label.
TEST_F(AdresseBankTest, PrintedBankIdentification)
{
    auto at = nation("A", "AT");
    // "OHNE" is stored in the Swift field, yet the second row expects no BIC from it, whereas
    // BKAUATWW is printed. Both banks are used with kvSwift to show this difference.
    auto ohne = bank(at.get(), "OHNE");
    auto mitBic = qktest::MandantTestDb::Insert<TBank>([&](TBank& b) {
        b.SNation_Code("A");
        b.fCode = 18;
        b.SSwiftcode("BKAUATWW");
    });
    struct Fall {
        TBank* bank;
        TKontoverbindung kv;
        TBankkontoeingabeart art;
        QString konto;
        QString erwartet;
    } faelle[] = {
        {ohne.get(), kvBlz, beKontonummer, "12345", "Blz: 20111 Konto: 12345"},
        {ohne.get(), kvSwift, beKontonummer, "12345", "Konto: 12345"},
        {mitBic.get(), kvSwift, beKontonummer, "12345", "BIC: BKAUATWW Konto: 12345"},
        {mitBic.get(), kvSwift, beIBAN, "", "BIC: BKAUATWW"},
        {ohne.get(), kvCode, beBankCode, "x9", "Code: 17 x9"},
        {nullptr, kvBlz, beKontonummer, "12345", "Konto: 12345"},
        {ohne.get(), kvBlz, beIBAN, "", "Blz: 20111"},
    };
    // The connections stay in memory: the bank is found through fBank_ID alone. With the null bank
    // that id is 0, and of "Blz: 20111 Konto: 12345" only "Konto: 12345" is left.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet.toStdString());
        auto v = verbindung(at.get(), f.bank, f.kv, f.art, f.konto);
        EXPECT_EQ(v->Bankverbindung_Druck(), f.erwartet);
    }
}

// The description is a list of lines joined by \r\n: both bank names, the place, the printed
// connection, then the clearing number and the payment kind with a blank between them. The place
// line uses the nation's code "USA", not its ISO code "US".
TEST_F(AdresseBankTest, DescriptionCarriesClearingDataForUsConnections)
{
    auto us = nation("USA", "US");
    auto b = bank(us.get(), "CHASUS33");
    auto v = verbindung(us.get(), b.get(), kvBlz, beKontonummer, QStringLiteral("777"));
    v->SKtonrBeiClearingStel(QStringLiteral("C-1"));
    v->SBIK_Code(QStringLiteral("WIRE"));
    EXPECT_EQ(v->Beschreibung(), QStringLiteral("Bank: Erste Bank Filiale\r\nUSA-1010 Wien\r\nKonto: Blz: 20111 Konto: 777\r\nC-1 WIRE"));
    EXPECT_EQ(v->ACHMode(), 2);
    // Without a bank the name and place lines are dropped instead of being left empty. The last
    // line keeps its separating blank even though no clearing number is set, hence " ACH" with a
    // leading blank.
    auto ohneBank = verbindung(us.get(), nullptr, kvBlz, beKontonummer, QStringLiteral("777"));
    ohneBank->SBIK_Code(QStringLiteral("ACH"));
    EXPECT_EQ(ohneBank->Beschreibung(), QStringLiteral("Konto: Konto: 777\r\n ACH"));
}

// The second connection differs from the first in its nation alone, so the refusal can be put down
// to the country check.
TEST_F(AdresseBankTest, ConnectionMustLieInItsBanksCountry)
{
    auto at = nation("A", "AT");
    auto de = nation("D", "DE");
    auto b = bank(at.get(), "GIBAATWW");
    auto gleich = verbindung(at.get(), b.get(), kvBlz, beKontonummer, "1");
    EXPECT_NO_THROW(gleich->ValidateEx());
    auto anders = verbindung(de.get(), b.get(), kvBlz, beKontonummer, "1");
    // The catch is written out because the message is checked too. Only its beginning is compared,
    // since more text may follow the line break. Without ADD_FAILURE a validation that throws
    // nothing would pass unnoticed.
    try {
        anders->ValidateEx();
        ADD_FAILURE() << "a connection in another country than its bank passed";
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nation der Bankverbindung stimmt nicht mit Nation der Bank überein!\r\n")));
    }
}

// The same record v is asked three times while rows are added around it. Each call has to see the
// new row, so an earlier "no customer" must not be remembered. The parts keep the order address,
// customer, vendor, code.
TEST_F(AdresseBankTest, IdTextNamesTheCustomerOrVendorOfTheConnection)
{
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("9")); });
    auto v = verbindung(nullptr, nullptr, kvBlz, beKontonummer, "1");
    v->fAdresse_ID = adr->fID;
    v->fCode = 2;
    ASSERT_EQ(einfuegen(*v), 0);
    EXPECT_EQ(v->IdText(), QStringLiteral("Bankverbindung Adressnummer: 9 Code: 2"));
    // The customer carries both the address id and the id of this connection; the test does not
    // separate which of the two links the text follows.
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = adr->fID;
        k.SKtonr(QStringLiteral("10009"));
        k.fAdresse_Bank_ID = v->fID;
    });
    EXPECT_EQ(v->IdText(), QStringLiteral("Bankverbindung Adressnummer: 9 Kunde: 10009 Code: 2"));
    qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& l) {
        l.fAdresse_ID = adr->fID;
        l.SKtonr(QStringLiteral("30009"));
        l.fAdresse_Bank_ID = v->fID;
    });
    EXPECT_EQ(v->IdText(), QStringLiteral("Bankverbindung Adressnummer: 9 Kunde: 10009 Lieferant: 30009 Code: 2"));
}

// The payment kind is matched exactly, including case: "ACH" gives 1, but "ach" gives 0 like an
// empty one.
TEST_F(AdresseBankTest, AchModeByPaymentKind)
{
    const std::pair<QString, int32_t> faelle[] = {{"ACH", 1}, {"WIRE", 2}, {"CHK", 3}, {"", 0}, {"ach", 0}};
    for (const auto& [bik, mode] : faelle) {
        // A new record for each case keeps the mode of one case out of the next.
        TAdresseBank v;
        v.Init();
        v.SBIK_Code(bik);
        EXPECT_EQ(v.ACHMode(), mode) << bik.toStdString();
    }
}

} // namespace

namespace {

// Covers the VAT ids of addresses: which one is chosen for a country, how one is named, and which
// official check counts as its last.
class AdresseUIDNRTest : public MandantFixture {
protected:
    static std::unique_ptr<TAdresseUIDNR> uid(int32_t adresseID, const QString& nummer)
    {
        return qktest::MandantTestDb::Insert<TAdresseUIDNR>([&](TAdresseUIDNR& u) {
            u.fAdresse_ID = adresseID;
            u.SUID_Nummer(nummer);
        });
    }
    // Takes over the chosen record and reduces it to its number. "-" stands for a null result, so
    // the table can expect "nothing chosen" in the same column as a number.
    static QString gewaehlt(std::unique_ptr<TAdresseUIDNR> u) { return u ? u->LUID_Nummer() : QStringLiteral("-"); }
};

// The asked VAT id serves for its country, not as an exact match: "ATU99999999" is stored nowhere,
// but finds the address's ATU11111111. "FR123" finds nothing, as no French number exists. The
// customer's own number is considered as well, again only if the country fits: "IT000" gives
// IT33333333333, while "ATU11111111" asked with the customer alone gives none.
TEST_F(AdresseUIDNRTest, ChoosesTheVatIdForACountry)
{
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("5")); });
    auto andere = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("6")); });
    // The returned records are dropped at once; the rows stay in the database, which is all the
    // choice needs. The third is kept because the customer below refers to its id.
    uid(adr->fID, QStringLiteral("ATU11111111"));
    uid(adr->fID, QStringLiteral("DE222222222"));
    auto fremd = uid(andere->fID, QStringLiteral("IT33333333333"));
    // This customer is never inserted. CreateUIDNRByNation gets the object itself, and its
    // fAdresse_UIDNR_ID is the only field the test fills.
    TBaseKunde kunde;
    kunde.Init();
    kunde.fAdresse_UIDNR_ID = fremd->fID;

    const std::tuple<TBaseAdresse*, TBaseKunde*, QString, QString> faelle[] = {
        // address, customer, asked VAT id -> chosen VAT id
        {adr.get(), nullptr, "DE222222222", "DE222222222"},
        {adr.get(), nullptr, "ATU99999999", "ATU11111111"},
        {adr.get(), nullptr, "FR123", "-"},
        {adr.get(), &kunde, "IT000", "IT33333333333"},
        {nullptr, &kunde, "IT000", "IT33333333333"},
        {nullptr, &kunde, "ATU11111111", "-"},
        {nullptr, nullptr, "ATU11111111", "-"},
        {andere.get(), nullptr, "DE222222222", "-"},
    };
    for (const auto& [adresse, k, gefragt, erwartet] : faelle) {
        SCOPED_TRACE(gefragt.toStdString());
        EXPECT_EQ(gewaehlt(TAdresseUIDNR::CreateUIDNRByNation(adresse, k, nullptr, gefragt)), erwartet);
    }
    EXPECT_EQ(gewaehlt(TAdresseUIDNR::CreateUIDNRByNation(nullptr, nullptr, nullptr, QString())), QStringLiteral("-"));
}

TEST_F(AdresseUIDNRTest, IdTextNamesTheAddress)
{
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("5")); });
    auto u = uid(adr->fID, QStringLiteral("ATU11111111"));
    EXPECT_EQ(u->IdText(), QStringLiteral("Adressnummer: 5 UID-Nummer: ") + InQuotes(QStringLiteral("ATU11111111")));
    // Customer and vendor name only the address here, not the VAT id, so the text must find them
    // through the address.
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = adr->fID;
        k.SKtonr(QStringLiteral("10005"));
    });
    qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& l) {
        l.fAdresse_ID = adr->fID;
        l.SKtonr(QStringLiteral("30005"));
    });
    EXPECT_EQ(u->IdText(), QStringLiteral("Adressnummer: 5 Kunde: 10005 Lieferant: 30005 UID-Nummer: ")
                               + InQuotes(QStringLiteral("ATU11111111")));
    // Changed in memory only. Without an address the text falls back to the raw id, and the
    // customer and vendor parts go with it, since they were reached through that address.
    u->fAdresse_ID = 0;
    EXPECT_EQ(u->IdText(), QStringLiteral("Adresse_ID: 0 UID-Nummer: ") + InQuotes(QStringLiteral("ATU11111111")));
}

// A check counts if it has the same VAT number and was made through an office of nation "A". Among
// those the latest date wins, and on equal dates the latest time.
TEST_F(AdresseUIDNRTest, LastCheckIsTheNewestMadeThroughTheAustrianOffice)
{
    auto amt = [](const QString& nation) {
        return qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) { h.SNation_Code(nation); });
    };
    auto at = amt(QStringLiteral("A"));
    auto de = amt(QStringLiteral("D"));
    // Date and time are separate fields. The time is a fraction of a day: 0.25 is 06:00 and 0.75
    // is 18:00.
    auto pruefung = [](TBaseHausfinanzamt* h, const QString& nummer, TDateTime tag, double zeit, const QString& ergebnis) {
        qktest::MandantTestDb::Insert<TBaseHausfinUIDCheck>([&](TBaseHausfinUIDCheck& c) {
            c.fHausfinanzamt_ID = h->fID;
            c.SNation_Code(h->LNation_Code());
            c.fBenutzer_ID = 1;
            c.SUID_Nummer(nummer);
            c.SPruefdatum(tag);
            c.SPruefzeit(TDateTime(zeit));
            c.SErgebnis_Kurz_1(ergebnis);
        });
    };
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("5")); });
    auto u = uid(adr->fID, QStringLiteral("ATU11111111"));
    EXPECT_EQ(u->LLetzterUIDCheck(), nullptr);
    // This German check is later than every Austrian one made below for the same number. It would
    // win in both places if the country were ignored.
    pruefung(de.get(), QStringLiteral("ATU11111111"), datum(2026, 3, 1), 0.5, QStringLiteral("D neu"));
    EXPECT_EQ(u->LLetzterUIDCheck(), nullptr) << "a check of another country counted";
    // The latest time of day of the three, but on the oldest date: comparing times before dates
    // would wrongly choose this row.
    pruefung(at.get(), QStringLiteral("ATU11111111"), datum(2025, 5, 1), 0.9, QStringLiteral("alt"));
    pruefung(at.get(), QStringLiteral("ATU11111111"), datum(2026, 2, 1), 0.25, QStringLiteral("neu frueh"));
    pruefung(at.get(), QStringLiteral("ATU11111111"), datum(2026, 2, 1), 0.75, QStringLiteral("neu spaet"));
    // Newest of all, but for a number that differs in its last digit.
    pruefung(at.get(), QStringLiteral("ATU11111112"), datum(2026, 12, 1), 0.5, QStringLiteral("andere Nummer"));
    THausfinUIDCheck* c = u->LLetzterUIDCheck();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->LErgebnis_Kurz_1(), QStringLiteral("neu spaet"));
    auto ohne = uid(adr->fID, QStringLiteral("ATU22222222"));
    EXPECT_EQ(ohne->LLetzterUIDCheck(), nullptr);
}

} // namespace

namespace {

// Adds nothing to its base; it gives the relation tests a suite name of their own while nation,
// bank and verbindung stay usable.
class AdresseBankRelationen : public AdresseBankTest { };

TEST_F(AdresseBankRelationen, BankConnectionPropertiesReachTheRelatedRows)
{
    // The whole list is compared, order included, so adding, removing or moving a relation
    // property has to be repeated here.
    EXPECT_EQ(relationentest::Namen(TAdresseBank::StaticClass()),
              QStringList({"Kontoverbindung", "Bankkontoeingabeart", "Adresse", "Bank", "Nation", "Kunde", "Lieferant",
                           "OP_Header", "ZahlungsverkehrZeilen"}));
    auto at = nation(QStringLiteral("A"), QStringLiteral("AT"));
    auto b = bank(at.get(), QStringLiteral("GIBAATWW"));
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("7")); });
    // Built without nation and bank, so the ids checked after the loop can only come from the
    // property writes.
    auto v = verbindung(nullptr, nullptr, kvSwift, beIBAN, QStringLiteral("AT61 1904 3002 3457 3201"));
    for (const auto& [name, ziel] : {std::pair<const char*, TRecord*> {"Adresse", adr.get()}, {"Bank", b.get()}, {"Nation", at.get()}})
        relationentest::Schreiben(*v, QString::fromLatin1(name), ziel);
    EXPECT_EQ(int32_t(v->fAdresse_ID), int32_t(adr->fID));
    EXPECT_EQ(int32_t(v->fBank_ID), int32_t(b->fID));
    EXPECT_EQ(int32_t(v->fNation_ID), int32_t(at->fID));
    v->fCode = 1;
    ASSERT_EQ(einfuegen(*v), 0);

    auto* kv = static_cast<TDDEnum*>(relationentest::Objekt(*v, QStringLiteral("Kontoverbindung")));
    ASSERT_NE(kv, nullptr);
    EXPECT_EQ(kv->GetOrdinal(), int32_t(kvSwift));
    // The printed forms stay published properties beside the relations.
    EXPECT_EQ(GetStrProp(TInstance(v.get()), relationentest::Eigenschaft(*v, QStringLiteral("IBAN_Gruppiert"))),
              QStringLiteral("AT61 1904 3002 3457 3201"));
    // Clearing an enum relation stores -1, unlike a record relation, where 0 means none.
    relationentest::Schreiben(*v, QStringLiteral("Bankkontoeingabeart"), nullptr);
    EXPECT_EQ(int32_t(v->fBankkontoeingabeart_ID), -1);
    EXPECT_EQ(relationentest::Objekt(*v, QStringLiteral("Bankkontoeingabeart")), nullptr);

    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("Adresse")), int32_t(adr->fID));
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("Bank")), int32_t(b->fID));
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("Nation")), int32_t(at->fID));

    // The dependents: none at first, then the one that names this connection.
    for (const char* name : {"Kunde", "Lieferant", "OP_Header", "ZahlungsverkehrZeilen"})
        EXPECT_EQ(relationentest::Gelesen(*v, QString::fromLatin1(name)), 0) << name;
    const int32_t id = v->fID;
    // Customer 801 names no connection and is there to be passed over: a look-up that ignored
    // fAdresse_Bank_ID could return it instead of 802. Customers and vendors are recognised by
    // their address id, the other two dependents by their own id.
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) { k.fAdresse_ID = 801; k.SKtonr(QStringLiteral("801")); k.fAdresse_Bank_ID = 0; });
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) { k.fAdresse_ID = 802; k.SKtonr(QStringLiteral("802")); k.fAdresse_Bank_ID = id; });
    qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& l) { l.fAdresse_ID = 803; l.SKtonr(QStringLiteral("803")); l.fAdresse_Bank_ID = id; });
    auto op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) { o.fAdresse_Bank_ID = id; });
    auto zeile = qktest::MandantTestDb::Insert<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& z) { z.fAdresse_Bank_ID = id; });
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("Kunde")), 802);
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("Lieferant")), 803);
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("OP_Header")), int32_t(op->fID));
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("ZahlungsverkehrZeilen")), int32_t(zeile->fID));
}

TEST_F(AdresseUIDNRTest, VatIdPropertiesReachTheRelatedRows)
{
    EXPECT_EQ(relationentest::Namen(TAdresseUIDNR::StaticClass()),
              QStringList({"Kunde_Lieferart", "Lieferant_Lieferart", "LAAdresse", "Interessent", "Kunde", "Lieferant",
                           "Adresse", "Nation"}));
    auto adr = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("5")); });
    auto lieferadresse = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& a) { a.SNummer(QStringLiteral("6")); });
    auto at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    auto u = std::make_unique<TAdresseUIDNR>();
    u->Init();
    u->SUID_Nummer(QStringLiteral("ATU11111111"));
    relationentest::Schreiben(*u, QStringLiteral("Adresse"), adr.get());
    relationentest::Schreiben(*u, QStringLiteral("Nation"), at.get());
    ASSERT_EQ(einfuegen(*u), 0);
    EXPECT_EQ(relationentest::Gelesen(*u, QStringLiteral("Adresse")), int32_t(adr->fID));
    EXPECT_EQ(relationentest::Gelesen(*u, QStringLiteral("Nation")), int32_t(at->fID));
    // The null write is checked in memory without an update: the field becomes 0 and the property
    // reads as none, although a nation was found just before.
    relationentest::Schreiben(*u, QStringLiteral("Nation"), nullptr);
    EXPECT_EQ(int32_t(u->fNation_ID), 0);
    EXPECT_EQ(relationentest::Gelesen(*u, QStringLiteral("Nation")), 0);

    for (const char* name : {"LAAdresse", "Interessent", "Kunde", "Lieferant"})
        EXPECT_EQ(relationentest::Gelesen(*u, QString::fromLatin1(name)), 0) << name;
    const int32_t id = u->fID;
    // The link runs from the address back to the VAT id, so the address must be stored before
    // LAAdresse can find it. The test uses a second address to keep this relation apart from
    // Adresse.
    lieferadresse->fLAAdresse_UIDNR_ID = id;
    lieferadresse->GetPB()->Update();
    ASSERT_EQ(lieferadresse->GetPB()->status(), 0);
    qktest::MandantTestDb::Insert<TBaseInteressent>([&](TBaseInteressent& i) { i.fAdresse_ID = 811; i.fAdresse_UIDNR_ID = id; });
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) { k.fAdresse_ID = 812; k.SKtonr(QStringLiteral("812")); k.fAdresse_UIDNR_ID = id; });
    qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& l) { l.fAdresse_ID = 813; l.SKtonr(QStringLiteral("813")); l.fAdresse_UIDNR_ID = id; });
    EXPECT_EQ(relationentest::Gelesen(*u, QStringLiteral("LAAdresse")), int32_t(lieferadresse->fID));
    EXPECT_EQ(relationentest::Gelesen(*u, QStringLiteral("Interessent")), 811);
    EXPECT_EQ(relationentest::Gelesen(*u, QStringLiteral("Kunde")), 812);
    EXPECT_EQ(relationentest::Gelesen(*u, QStringLiteral("Lieferant")), 813);
    // LetzterUIDCheck can be read by name although it is not in the relation list expected at the
    // start of this test.
    EXPECT_EQ(relationentest::Objekt(*u, QStringLiteral("LetzterUIDCheck")), nullptr) << "no check made yet";
}

} // namespace
