// Banks: the search for a bank by sort code or BIC and the code proposed for a new bank.

#include "datamodel/records/DMandantKlBank.h"

#include "datamodel/records/tests/MandantFixture.h"
#include "datamodel/records/tests/RelationenHelfer.h"

#include <tuple>

namespace {

// Fixture for the bank search. The tests tell the stored banks apart by their code, as this is
// what the search returns.
class BankTest : public MandantFixture {
protected:
    // Stores one bank. Postcode and place may be left out where a test has no use for them as
    // tie-breakers.
    static void bank(const QString& nation, int32_t code, const QString& blz, const QString& swift,
                     const QString& plz = QString(), const QString& ort = QString())
    {
        qktest::MandantTestDb::Insert<TBank>([&](TBank& b) {
            b.SNation_Code(nation);
            b.fCode = code;
            b.SBlz(blz);
            b.SSwiftcode(swift);
            b.SPlz(plz);
            b.SOrt(ort);
        });
    }

    // The result of the search with its new-bank flag.
    static std::pair<int32_t, bool> suche(TKontoverbindung kv, const QString& nation, const QString& blz,
                                          const QString& plz, const QString& ort, const QString& swift,
                                          int32_t code)
    {
        // Starts as true, so that a false in the returned pair must have been written by the
        // search and can't be a leftover.
        bool neu = true;
        const int32_t r = TBank::SucheBankCodeEx(kv, nation, blz, plz, ort, swift, code, neu);
        return {r, neu};
    }
};

TEST_F(BankTest, FindsByBicInBothFormsAndPrefersPostcodeAndPlace)
{
    // Bank 1 has the long BIC with the branch part XXX and bank 2 the short one. Banks 3 to 5
    // share sort code and BIC; 3 and 4 differ in postcode and place, and 5 differs from 4 only in
    // its nation, so it must not turn up for "A".
    bank("A", 1, "20111", "GIBAATWWXXX");
    bank("A", 2, "32000", "RZBAATWW");
    bank("A", 3, "12000", "BKAUATWW", "1010", "Wien");
    bank("A", 4, "12000", "BKAUATWW", "6020", "Innsbruck");
    bank("D", 5, "12000", "BKAUATWW", "6020", "Innsbruck");

    // The first two rows search with the other form of the stored BIC. The next ones show the
    // choice among equal banks: 6020 Innsbruck picks bank 4, while an unknown or empty postcode
    // and place fall back to bank 3, the first match.
    const std::tuple<TKontoverbindung, QString, QString, QString, QString, int32_t> faelle[] = {
        // kind, blz, plz, ort, bic -> expected code
        {kvSwift, "", "", "", "GIBAATWW", 1},
        {kvSwift, "", "", "", "RZBAATWWXXX", 2},
        {kvSwift, "", "6020", "Innsbruck", "BKAUATWW", 4},
        {kvSwift, "", "9999", "Nirgendwo", "BKAUATWW", 3},
        {kvBlz, "12000", "6020", "Innsbruck", "", 4},
        {kvBlz, "12000", "", "", "", 3},
        {kvBlz, "12000", "1010", "", "", 3},
    };
    for (const auto& [kv, blz, plz, ort, bic, erwartet] : faelle) {
        // Adds the search values to a failure message, since all rows share the one expectation
        // below.
        SCOPED_TRACE((blz + "|" + plz + "|" + bic).toStdString());
        // The -1 means that the caller gives no code of his own. The flag must be false because an
        // existing bank was found.
        EXPECT_EQ(suche(kv, "A", blz, plz, ort, bic, -1), std::make_pair(erwartet, false));
    }
}

TEST_F(BankTest, EmptySortCodeOrBicFindsNothing)
{
    bank("A", 1, "20111", "GIBAATWWXXX");
    // Only the field that belongs to the kind of search counts: here the BIC is filled and would
    // match bank 1, but the search goes by sort code. Nothing is proposed either, so the result is
    // -1 with the flag false.
    EXPECT_EQ(suche(kvBlz, "A", "", "", "", "GIBAATWWXXX", -1), std::make_pair(-1, false));
    EXPECT_EQ(suche(kvSwift, "A", "20111", "", "", "", -1), std::make_pair(-1, false));
}

TEST_F(BankTest, GivenCodeIsPreferredProposedWhenFreeAndRefusedWhenTaken)
{
    // Both banks share the sort code, so a search for 20111 can only be decided by the given code
    // or by the order.
    bank("A", 7, "20111", "", "1010", "Wien");
    bank("A", 8, "20111", "", "6020", "Innsbruck");
    // A matching bank with the given code wins over the first bank with the sort code.
    EXPECT_EQ(suche(kvBlz, "A", "20111", "", "", "", 8), std::make_pair(8, false));
    // No bank with code 9 matches, but one with the sort code does.
    EXPECT_EQ(suche(kvBlz, "A", "20111", "", "", "", 9), std::make_pair(7, false));
    // Nothing matches: a free code is proposed, a taken one refused.
    EXPECT_EQ(suche(kvBlz, "A", "99999", "", "", "", 9), std::make_pair(9, true));
    // Code 8 belongs to a bank with another sort code. It can't be given to a new bank, hence -1
    // and no new-bank flag.
    EXPECT_EQ(suche(kvBlz, "A", "99999", "", "", "", 8), std::make_pair(-1, false));
}

TEST_F(BankTest, NewCodeIsOneAboveTheNationsHighestOrTheHighestFreeBelowTheLimit)
{
    // No bank is stored yet, so the first proposed code is 1.
    EXPECT_EQ(suche(kvBlz, "A", "1", "", "", "", -1), std::make_pair(1, true));
    bank("A", 41, "20111", "");
    bank("B", 500, "20111", "");
    // The highest code of "A" is 41, which gives 42. The 500 of nation "B" has no influence, and
    // "CH" without a bank starts at 1 again.
    EXPECT_EQ(suche(kvBlz, "A", "1", "", "", "", -1), std::make_pair(42, true));
    EXPECT_EQ(suche(kvBlz, "CH", "1", "", "", "", -1), std::make_pair(1, true));
    bank("D", 99999, "1", "");
    bank("D", 99998, "2", "");
    // One above 99999 would pass the limit, so the search goes downwards: 99999 and 99998 are
    // taken, which leaves 99997.
    EXPECT_EQ(suche(kvBlz, "D", "3", "", "", "", -1), std::make_pair(99997, true));
}

TEST_F(BankTest, NameAndIdText)
{
    TBank b;
    b.Init();
    b.SNation_Code("A");
    b.fCode = 12;
    b.SBezeichnung_2("Filiale Nord");
    // With only the second name set there must be no leading blank; the blank appears only between
    // two filled parts.
    EXPECT_EQ(b.GetBezeichnung(), QStringLiteral("Filiale Nord"));
    b.SBezeichnung_1("Sparkasse");
    EXPECT_EQ(b.GetBezeichnung(), QStringLiteral("Sparkasse Filiale Nord"));
    // The ID text uses the first name alone, in contrast to GetBezeichnung.
    EXPECT_EQ(b.IdText(), QStringLiteral("Bank A/12 ") + InQuotes(QStringLiteral("Sparkasse")));
}

} // namespace

namespace {

// Takes over the set-up of MandantFixture unchanged; the separate class gives the relation test a
// suite name of its own.
class BankRelationen : public MandantFixture { };

TEST_F(BankRelationen, BankPropertiesReachItsCountryPostcodeAndUsers)
{
    // Compares the whole list, so a relation that is added, dropped or moved shows up here.
    EXPECT_EQ(relationentest::Namen(TBank::StaticClass()),
              QStringList({"Nation", "Postleitzahl", "Adresse_Banken", "Adresse_Banken_BankkontoBereinigt_ID", "Finanzaemter",
                           "Hausbanken", "UVAs"}));
    auto at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    auto plz = qktest::MandantTestDb::Insert<TBasePostleitzahl>([](TBasePostleitzahl& p) {
        p.SNation_Code(QStringLiteral("A"));
        p.SPlz(QStringLiteral("1010"));
        p.SOrt(QStringLiteral("Wien"));
    });
    TBank b;
    b.Init();
    b.fCode = 1;
    // Writing a relation by its name copies the key values of the other record into the bank: the
    // nation its code, the postcode record its postcode and place. The bank isn't stored yet at
    // this point.
    relationentest::Schreiben(b, QStringLiteral("Nation"), at.get());
    relationentest::Schreiben(b, QStringLiteral("Postleitzahl"), plz.get());
    EXPECT_EQ(b.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(b.LPlz(), QStringLiteral("1010"));
    EXPECT_EQ(b.LOrt(), QStringLiteral("Wien"));
    ASSERT_EQ(einfuegen(b), 0);
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Nation")), int32_t(at->fID));
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Postleitzahl")), int32_t(plz->fID));

    // Taken after the insert, because the records below refer to the bank by its stored ID.
    const int32_t id = b.fID;
    // Read before any dependent record exists, when each of these relations must give 0. The
    // inserts that follow would spoil this check.
    for (const char* name : {"Adresse_Banken", "Adresse_Banken_BankkontoBereinigt_ID", "Finanzaemter", "Hausbanken", "UVAs"})
        EXPECT_EQ(relationentest::Gelesen(b, QString::fromLatin1(name)), 0) << name;
    auto amt = qktest::MandantTestDb::Insert<TBaseFinanzamt>([&](TBaseFinanzamt& f) { f.fBank_ID = id; });
    auto hausbank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) { h.fBank_ID = id; });
    // The link runs through the bank for the refund, not through a field called fBank_ID as in the
    // two records before.
    auto uva = qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) { u.fRuechzahlung_Bank_ID = id; });
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Finanzaemter")), int32_t(amt->fID));
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Hausbanken")), int32_t(hausbank->fID));
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("UVAs")), int32_t(uva->fID));

    // The connections in the order of their normalised account number, only those of this bank.
    auto andere = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& r) { r.fCode = 2; });
    int32_t code = 0;
    // Stored out of order and with "100" at another bank. The expected 200, 300, 400 thus proves
    // both the sorting and the restriction to this bank.
    for (const auto& [bank, konto] : {std::pair<int32_t, const char*> {id, "300"}, {andere->fID, "100"}, {id, "200"}, {id, "400"}})
        qktest::MandantTestDb::Insert<TBaseAdresseBank>([&, bank = bank, konto = konto](TBaseAdresseBank& v) {
            v.fAdresse_ID = 1;
            v.fCode = ++code;
            v.fBank_ID = bank;
            v.SBankkontoBereinigt(QString::fromLatin1(konto));
        });
    QStringList konten;
    auto* v = static_cast<TBaseAdresseBank*>(relationentest::Objekt(b, QStringLiteral("Adresse_Banken_BankkontoBereinigt_ID")));
    ASSERT_NE(v, nullptr);
    // The object already stands on the first connection, so its value is read before Next moves
    // on. The loop ends with the first status other than 0.
    for (; v->GetPB()->status() == 0; v->GetPB()->Next())
        konten << v->LBankkontoBereinigt();
    EXPECT_EQ(konten, QStringList({"200", "300", "400"}));
    // Three connections belong to the bank, and the test leaves open which of them this relation
    // gives first.
    EXPECT_NE(relationentest::Gelesen(b, QStringLiteral("Adresse_Banken")), 0);
}

} // namespace
