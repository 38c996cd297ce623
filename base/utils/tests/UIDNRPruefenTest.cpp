/*
 * Runs CheckUIDNr over a table of VAT numbers, one test for each row, and then checks the outcome
 * texts, CleanUpUIDNr and CheckSteuerNummer directly. Many country sections put accepted numbers
 * next to variants with one thing changed, so the table also fixes which outcome is reported when
 * a number could be faulted in more than one way.
 */
#include "base/utils/UIDNRPruefen.h"

#include <gtest/gtest.h>

namespace {

// One row: the text as a user might type it and the single outcome it must give. Blanks and dots
// inside or around a number are skipped, but lower case is not converted, so de123456788 counts as
// having no nation code.
struct VatCase {
    const char* id;
    TUIDNrCheckResult expected;
};

// GoogleTest finds this function by the argument's type and uses it to print a failing parameter;
// without it the raw bytes of the struct would appear.
void PrintTo(const VatCase& c, std::ostream* os) { *os << c.id; }

// Has no members of its own. It gives the suite a name that TEST_P and the instantiation below
// share.
class CheckUIDNrTable : public ::testing::TestWithParam<VatCase> { };

TEST_P(CheckUIDNrTable, GivesTheExpectedOutcome)
{
    // What a misplaced letter leads to depends on the country: FI2077474A gives
    // uidFalschesZeichen, but EL09450104X gives uidPruefsummeFalsch. Length counts before content
    // in rows such as SK202219345, and uidVielleichtRichtig marks numbers that passed without a
    // check digit being confirmed.
    const VatCase& c = GetParam();
    EXPECT_EQ(CheckUIDNr(QString::fromUtf8(c.id)), c.expected) << c.id;
}

// Published numbers of real companies, one or two per rule, and mangled variants of them.
const VatCase kCases[] = {
    // preparation and prefix
    {"AT U12 345.675", uidOK},
    {"  ATU12345675  ", uidOK},
    {"ATU12345676", uidPruefsummeFalsch},
    {"de123456788", uidISONationCodeFehlt},
    {"1E123", uidISONationCodeFehlt},
    {"US123", uidNationUnbekannt},
    {"AT1", uidZuKurz},
    {"AT", uidZuKurz},
    {"", uidZuKurz},
    // no check at all
    {"AD1", uidVielleichtRichtig},
    {"CH123", uidVielleichtRichtig},
    {"XIABC", uidVielleichtRichtig},
    // length only
    {"SK2022193459", uidVielleichtRichtig},
    {"SKABCDEFGHIJ", uidVielleichtRichtig},
    {"SK20221934591", uidZuLang},
    {"SK202219345", uidZuKurz},
    {"LV40003521600", uidVielleichtRichtig},
    {"MT17025737", uidVielleichtRichtig},
    {"NO123456789MVA", uidVielleichtRichtig},
    // AT
    {"ATU13585627", uidOK},
    {"ATU46080404", uidOK},
    {"ATU46080904", uidPruefsummeFalsch},
    {"ATX13585627", uidFalschesZeichen},
    {"ATU1358562A", uidFalschesZeichen},
    {"ATU135856270", uidZuLang},
    // BE
    {"BE0428759497", uidOK},
    {"BE0897290877", uidOK},
    {"BE0406139583", uidPruefsummeFalsch},
    {"BE02A2239951", uidFalschesZeichen},
    {"BE428759497", uidZuKurz},
    // CY
    {"CY10259033P", uidVielleichtRichtig},
    {"CY102590339", uidFalschesZeichen},
    {"CY102590Z3P", uidFalschesZeichen},
    // DE
    {"DE123456788", uidOK},
    {"DE136308783", uidOK},
    {"DE812847601", uidOK},
    {"DE125014855", uidPruefsummeFalsch},
    {"DE023456788", uidFalschesZeichen},
    {"DE246X59541", uidFalschesZeichen},
    {"DE12345678", uidZuKurz},
    // DK
    {"DK10150817", uidOK},
    {"DK36149213", uidOK},
    {"DK10159817", uidPruefsummeFalsch},
    {"DK01501817", uidFalschesZeichen},
    // EE
    {"EE101256753", uidOK},
    {"EE100931558", uidOK},
    {"EE101256754", uidPruefsummeFalsch},
    // EL
    {"EL094501040", uidOK},
    {"EL998386804", uidOK},
    {"EL094501140", uidPruefsummeFalsch},
    {"EL09450104X", uidPruefsummeFalsch},
    // ES
    {"ESA78109592", uidOK},
    {"ESB64240914", uidOK},
    {"ESQ2818015F", uidOK},
    {"ES54362315K", uidOK},
    {"ES54362415K", uidPruefsummeFalsch},
    {"ESA48951310", uidPruefsummeFalsch},
    {"ES-A8109592", uidFalschesZeichen},
    {"ESA7810959", uidZuKurz},
    // FI
    {"FI20774740", uidOK},
    {"FI18261444", uidOK},
    {"FI20774741", uidPruefsummeFalsch},
    {"FI2077474A", uidFalschesZeichen},
    // FR
    {"FR40303265045", uidOK},
    {"FR83404833048", uidOK},
    {"FR04409414264", uidPruefsummeFalsch},
    {"FRK7399859412", uidFalschesZeichen},
    // GB
    {"GB980780684", uidOK},
    {"GB980780685", uidPruefsummeFalsch},
    {"GB000000000", uidFalschesZeichen},
    {"GB980780697", uidFalschesZeichen},
    {"GBGD001", uidOK},
    {"GBGD500", uidFalschesZeichen},
    {"GBHA500", uidOK},
    {"GBHA499", uidFalschesZeichen},
    {"GB123456", uidZuKurz},
    {"GB12345678", uidZuKurz},
    {"GB9807806841234", uidZuLang},
    // HR
    {"HR12345678901", uidVielleichtRichtig},
    {"HR1234567890A", uidFalschesZeichen},
    // HU
    {"HU12892312", uidOK},
    {"HU10672101", uidOK},
    {"HU12892313", uidPruefsummeFalsch},
    // IE
    {"IE6433435F", uidOK},
    {"IE8D79739I", uidOK},
    {"IE4731823H", uidPruefsummeFalsch},
    {"IE8D79729I", uidPruefsummeFalsch},
    {"IE6D79739I", uidFalschesZeichen},
    {"IE0000000W", uidFalschesZeichen},
    {"IE6433435IH", uidVielleichtRichtig},
    {"IE643343F", uidZuKurz},
    {"IE6433435FAB", uidZuLang},
    // IT
    {"IT00743110157", uidOK},
    {"IT02087050155", uidOK},
    {"IT00743110158", uidPruefsummeFalsch},
    {"IT00000001200", uidFalschesZeichen},
    {"IT00687129980", uidFalschesZeichen},
    // LT
    {"LT119511515", uidOK},
    {"LT100001354118", uidOK},
    {"LT119511516", uidPruefsummeFalsch},
    {"LT119511525", uidFalschesZeichen},
    {"LT100001354", uidFalschesZeichen},
    {"LT1195115151", uidZuKurz},
    {"LT11951151", uidZuKurz},
    {"LT1000013541181", uidZuLang},
    // LU
    {"LU10059929", uidOK},
    {"LU10059928", uidPruefsummeFalsch},
    {"LU00000000", uidFalschesZeichen},
    // NL
    {"NL806753742B01", uidOK},
    {"NL001545668B01", uidOK},
    {"NL806753743B01", uidPruefsummeFalsch},
    {"NL806753742X01", uidFalschesZeichen},
    // PL
    {"PL5261025421", uidOK},
    {"PL5840304472", uidOK},
    {"PL5261025422", uidPruefsummeFalsch},
    // PT
    {"PT503038083", uidOK},
    {"PT502448911", uidOK},
    {"PT503038084", uidPruefsummeFalsch},
    {"PT003038083", uidFalschesZeichen},
    // SE
    {"SE556043606401", uidOK},
    {"SE556043606501", uidPruefsummeFalsch},
    {"SE556043606400", uidFalschesZeichen},
    {"SE556043606495", uidFalschesZeichen},
    // SI
    {"SI26808498", uidOK},
    {"SI26808497", uidPruefsummeFalsch},
};

// Tests are numbered by their place in the table, as in
// Rules/CheckUIDNrTable.GivesTheExpectedOutcome/0, so a row inserted in the middle shifts the
// numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Rules, CheckUIDNrTable, ::testing::ValuesIn(kCases));

TEST(UIDNRPruefen, TextsOfTheOutcomes)
{
    EXPECT_EQ(UIDNrCheckResultToText(uidOK), QStringLiteral("Prüfsumme der UID-Nr. ist korrekt"));
    EXPECT_EQ(UIDNrCheckResultToText(uidZuLang), QStringLiteral("UID-Nr. ist zu Lang"));
    EXPECT_EQ(UIDNrCheckResultToText(uidISONationCodeFehlt),
              QStringLiteral("UID-Nr. beginnt nicht mit ISO-Nationencode"));
    // No row of the table expects uidSonstigerFehler, so its text is checked only here.
    EXPECT_EQ(UIDNrCheckResultToText(uidSonstigerFehler), QStringLiteral("UID-Nr. ist fehlerhaft"));
}

TEST(UIDNRPruefen, CleanUpRemovesOnlySeparators)
{
    // Blank, hyphen, slash and dot are removed. CheckUIDNr itself is stricter about the hyphen:
    // the row ES-A8109592 is reported as a wrong character, whereas without the hyphen it would be
    // as short as ESA7810959.
    EXPECT_EQ(CleanUpUIDNr(QStringLiteral("AT-U 12/345.675")), QStringLiteral("ATU12345675"));
    // Case, underscore and asterisk stay as they are, so a later check still sees them.
    EXPECT_EQ(CleanUpUIDNr(QStringLiteral("ab_C*9")), QStringLiteral("ab_C*9"));
}

// Every second digit is doubled and the digits of the product are added. For 09123456 that is 0 +
// 9 + 1 + 4 + 3 + 8 + 5 + 3 = 33, and the check digit is what is left to the next multiple of ten:
// 40 - 33 = 7. For 00123456 it is 30 - 24 = 6.
TEST(UIDNRPruefen, AustrianTaxNumbers)
{
    // office 09, number 123456 -> digits 09123456, weighted digit sum 33, check digit 7
    EXPECT_TRUE(CheckSteuerNummer(QStringLiteral("1234567"), 9));
    EXPECT_FALSE(CheckSteuerNummer(QStringLiteral("1234568"), 9));
    // The text must have exactly seven digits, the check digit included; six and eight are both
    // refused.
    EXPECT_FALSE(CheckSteuerNummer(QStringLiteral("123456"), 9));
    EXPECT_FALSE(CheckSteuerNummer(QStringLiteral("12345678"), 9));
    // The office has to fit into two digits, so 100 and -1 fail before the number can matter.
    EXPECT_FALSE(CheckSteuerNummer(QStringLiteral("1234567"), 100));
    EXPECT_FALSE(CheckSteuerNummer(QStringLiteral("1234567"), -1));
    EXPECT_FALSE(CheckSteuerNummer(QStringLiteral("12A4567"), 9));
    // office 0 is written with two digits: 00123456 -> sum 24, check digit 6
    EXPECT_TRUE(CheckSteuerNummer(QStringLiteral("1234566"), 0));
}

} // namespace
