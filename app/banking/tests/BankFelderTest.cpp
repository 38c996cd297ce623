// The cleaning of bank values for the bank files, the purpose-text cleaning and line layout, and
// the mapping's formatting: tables of entered values and what the file receives.

#include "app/banking/BankFelder.h"
#include "app/banking/SepaMapBase.h"
#include "app/banking/VZOptionenHlp.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

namespace {

// A row of a cleaning table: the entered value, the nation's ISO code and the text the bank file
// receives. An expected "-" means that the value is not usable for that nation, while an empty
// entry stays empty.
struct Fall {
    const char* eingabe;
    const char* nation;
    const char* erwartet;
};

TEST(BankFelder, AccountNumbersAndBankCodesAreCleanedPerNation)
{
    // The rows sit on the limits of each nation: Austria takes eleven digits and answers "-" for
    // twelve, Germany takes ten and answers "-" for eleven. Leading zeros go, so "0000" has
    // nothing left and gives "-". Switzerland keeps the grouping and writes blank and slash as a
    // hyphen, "12 345/6" becoming "12-345-6"; France drops the signs and upper-cases the letters.
    for (const Fall& f : {Fall {"00 123-456", "AT", "123456"}, Fall {"0000", "AT", "-"}, Fall {"123456789012", "AT", "-"},
                          Fall {"12345678901", "AT", "12345678901"}, Fall {"12345678901", "DE", "-"}, Fall {"1234/5678.90", "DE", "1234567890"},
                          Fall {"12 345/6", "CH", "12-345-6"}, Fall {"12345678901234567", "CH", "-"}, Fall {"ab+c:d", "FR", "ABCD"},
                          Fall {"", "AT", ""}}) {
        EXPECT_EQ(EB::KontonummerBereinigen(QString::fromUtf8(f.eingabe), QString::fromLatin1(f.nation)), QString::fromUtf8(f.erwartet))
            << f.eingabe << " " << f.nation;
    }
    // The same six digits "120000" are too long for Austria and valid for Switzerland. Germany
    // takes eight digits after the blanks are gone, but not nine, and zeros alone count as no bank
    // code.
    for (const Fall& f : {Fall {"12.000", "AT", "12000"}, Fall {"120000", "AT", "-"}, Fall {"120000", "CH", "120000"},
                          Fall {"1200A", "AT", "-"}, Fall {"370 400 44", "DE", "37040044"}, Fall {"370400441", "DE", "-"}, Fall {"000", "DE", "-"}}) {
        EXPECT_EQ(EB::BankleitzahlBereinigen(QString::fromUtf8(f.eingabe), QString::fromLatin1(f.nation)), QString::fromUtf8(f.erwartet))
            << f.eingabe << " " << f.nation;
    }
    EXPECT_EQ(EB::SwiftBereinigen(QStringLiteral("gibaat ww-xxx")), QStringLiteral("GIBAATWWXXX"));
}

TEST(BankFelder, EdifactTextsOpenItemDigitsAndCurrencyCodes)
{
    // An apostrophe at the end is dropped, while the one inside the next text is kept behind the
    // release character "?", which is itself doubled.
    EXPECT_EQ(EB::EdifactMaskieren(QStringLiteral("A+B'")), QStringLiteral("A?+B"));
    EXPECT_EQ(EB::EdifactMaskieren(QStringLiteral("a:b?c'd")), QStringLiteral("a?:b??c?'d"));
    // The letters and signs go and the digits are brought to twelve places: 2024081577 has ten and
    // gets two zeros in front, while a number of thirteen digits loses its first one.
    EXPECT_EQ(EB::OPNummerZiffern(QStringLiteral("RE-2024/0815-77")), QStringLiteral("002024081577"));
    EXPECT_EQ(EB::OPNummerZiffern(QStringLiteral("AB12cd34-56/78")), QStringLiteral("000012345678"));
    EXPECT_EQ(EB::OPNummerZiffern(QStringLiteral("1234567890123")), QStringLiteral("234567890123"));
    EXPECT_TRUE(EB::IstWaehrungsCode(QStringLiteral("EUR")));
    EXPECT_FALSE(EB::IstWaehrungsCode(QStringLiteral("EU1")));
    EXPECT_FALSE(EB::IstWaehrungsCode(QStringLiteral("EURO")));
}

TEST(BankFelder, FixedWidthRecordsKeepTheCharactersOfTheirFormatInCodePage850)
{
    // DTAUS: upper-case umlauts, ampersand and point stay; a number sign becomes a point.
    EXPECT_EQ(EB::ZeichensatzFiltern(QStringLiteral("Müller & Söhne #1."), EB::TFormat::DTAUS, EB::TArt::Inland),
              QByteArray("M\x9ALLER & S\x99HNE .1."));
    // V2 domestic keeps lower case and the sharp s; V2 abroad upper-cases first (the sharp s
    // becomes SS).
    EXPECT_EQ(EB::ZeichensatzFiltern(QStringLiteral("Straße (5)"), EB::TFormat::V2, EB::TArt::Inland), QByteArray("Stra\xE1" "e (5)"));
    EXPECT_EQ(EB::ZeichensatzFiltern(QStringLiteral("Straße (5)"), EB::TFormat::V2, EB::TArt::Ausland), QByteArray("STRASSE (5)"));
    // For DTA the letters are upper-cased here and the punctuation stays.
    EXPECT_EQ(EB::ZeichensatzFiltern(QStringLiteral("a;b=\"c\"!"), EB::TFormat::DTA, EB::TArt::Inland), QByteArray("A;B=\"C\"!"));
    QBuffer datei;
    datei.open(QIODevice::WriteOnly);
    EB::SchreibeSatz(datei, QStringLiteral("0128A"), EB::TFormat::DTAUS, EB::TArt::Inland);
    EB::SchreibeSatz(datei, QStringLiteral("0187C"), EB::TFormat::DTAUS, EB::TArt::Inland);
    EB::SchreibeSatz(datei, QStringLiteral("UNB+"), EB::TFormat::V3, EB::TArt::Inland);
    EXPECT_EQ(datei.data(), QByteArray("0128A0187C")) << "records follow each other directly";
}

TEST(BankFelder, FileControlNumbersPerFormatAndCollectionKeys)
{
    // One text takes the warnings of all calls, so each call has to clear what the one before
    // left: the plain "042" follows a call that warned and must leave it empty.
    QString warnung;
    EXPECT_EQ(EB::BestandskontrollnummerAusLfdNummer(QStringLiteral("AB+12:3"), EB::TFormat::V3, QString(), warnung), QStringLiteral("AB123"));
    EXPECT_TRUE(warnung.isEmpty());
    // Every character of "AB-" becomes a zero, so the number keeps its six places.
    EXPECT_EQ(EB::BestandskontrollnummerAusLfdNummer(QStringLiteral("AB-042"), EB::TFormat::DTAUS, QString(), warnung), QStringLiteral("000042"));
    EXPECT_TRUE(warnung.contains(QStringLiteral("Der Alpha-Teil wurde durch 0en ersetzt.")));
    EXPECT_EQ(EB::BestandskontrollnummerAusLfdNummer(QStringLiteral("042"), EB::TFormat::DTAUS, QString(), warnung), QStringLiteral("042"));
    EXPECT_TRUE(warnung.isEmpty());
    // A sender id of three letters is filled with blanks to five places, so that with three digits
    // the result has the eight places of the format.
    EXPECT_EQ(EB::BestandskontrollnummerAusLfdNummer(QStringLiteral("XYZ01007"), EB::TFormat::DTA, QStringLiteral("ABC"), warnung),
              QStringLiteral("ABC  001"));
    EXPECT_TRUE(warnung.contains(QStringLiteral("mit der Senderkennung belegt")));
    // The entry already begins with the sender id and is taken over unchanged.
    EXPECT_EQ(EB::BestandskontrollnummerAusLfdNummer(QStringLiteral("ABCDE007"), EB::TFormat::DTA, QStringLiteral("ABCDE"), warnung),
              QStringLiteral("ABCDE007"));
    // Key 2 gives 66 with the flag set and 83 without it, so the key alone does not decide the
    // result.
    EXPECT_EQ(EB::LastschriftSchluessel(1, true), QStringLiteral("83"));
    EXPECT_EQ(EB::LastschriftSchluessel(2, true), QStringLiteral("66"));
    EXPECT_EQ(EB::LastschriftSchluessel(5, true), QStringLiteral("82"));
    EXPECT_EQ(EB::LastschriftSchluessel(2, false), QStringLiteral("83"));
}

TEST(VZOptionenHlp, SepaCleaningFollowsTheNationalRule)
{
    // A text with the national rule (lr) and the switch nm handed to CleanStr, and the cleaned
    // result.
    struct C {
        const char* text;
        int lr;
        bool nm;
        const char* erwartet;
    };
    // Rule 1 writes umlauts as two letters, rule 3 keeps them, and rule 0 drops them with the
    // sharp s: "Größe_1" leaves "Gre_1". Without nm the apostrophe becomes an XML entity, with it
    // a plain apostrophe stays. The result is not trimmed: the symbol after "Straße 5 " vanishes
    // and its blank remains.
    for (const C& c : {C {"Müller & Söhne", 1, true, "Mueller u Soehne"}, C {"Müller & Söhne", 3, true, "Müller u Söhne"},
                       C {"O'Neil 5 €", 3, false, "O&apos;Neil 5 EUR"}, C {"Preis: 5 € [netto]", 2, true, "Preis: 5 EUR netto"},
                       C {"Größe_1", 0, false, "Gre_1"},
                       // Letters outside the set keep their base letter instead of vanishing.
                       C {"José Café Ñandú", 1, true, "Jose Cafe Nandu"}, C {"Łukasz Żółć", 2, true, "Lukasz Zolc"},
                       C {"Ærø – Øst ‘A’", 0, true, "AEro - Ost 'A'"}, C {"Straße 5 ☺", 1, true, "Strasse 5 "}}) {
        EXPECT_EQ(TVZOptionenHlp::CleanStr(QString::fromUtf8(c.text), c.lr, c.nm), QString::fromUtf8(c.erwartet)) << c.text;
    }
}

TEST(VZOptionenHlp, TextsAreLaidIntoLinesAndRefusedOnlyWhenAllowed)
{
    // This character separates the items in the text handed to Layout; in the lines the separator
    // argument takes its place.
    const QChar t(0x00B8);
    // Three items of ten characters with two separators of two make 34 and fit into 35; a fourth
    // would need 46.
    const QString drei = QStringLiteral("RE00000001") + t + QStringLiteral("RE00000002") + t + QStringLiteral("RE00000003");
    QStringList z;
    EXPECT_TRUE(TVZOptionenHlp::Layout(drei, 1, 35, QStringLiteral("; "), false, z));
    EXPECT_EQ(z, QStringList {QStringLiteral("RE00000001; RE00000002; RE00000003")});
    const QString vier = drei + t + QStringLiteral("RE00000004");
    EXPECT_TRUE(TVZOptionenHlp::Layout(vier, 1, 35, QStringLiteral("; "), false, z));
    EXPECT_EQ(z, QStringList {QStringLiteral("RE00000001; RE00000002; RE00000003")}) << "the fourth is dropped";
    // With the last switch set, a text that does not fit is refused instead of shortened; given a
    // second line, the same text passes and the new line starts without a separator.
    EXPECT_FALSE(TVZOptionenHlp::Layout(vier, 1, 35, QStringLiteral("; "), true, z));
    EXPECT_TRUE(TVZOptionenHlp::Layout(vier, 2, 35, QStringLiteral("; "), true, z));
    EXPECT_EQ(z, (QStringList {QStringLiteral("RE00000001; RE00000002; RE00000003"), QStringLiteral("RE00000004")}));
    // An item ending in the mark starts a line of its own, and the blank separates from then on.
    const QString agh = QStringLiteral("AGH-SV") + QChar(0x00A8) + t + QStringLiteral("AG:123") + QChar(0x00A8) + t + QStringLiteral("x") + t
                        + QStringLiteral("y");
    // The marks do not reach the lines, and of the four lines allowed two are filled.
    EXPECT_TRUE(TVZOptionenHlp::Layout(agh, 4, 35, QStringLiteral(";"), false, z));
    EXPECT_EQ(z, (QStringList {QStringLiteral("AGH-SV"), QStringLiteral("AG:123 x y")}));
    // A long item is cut, or continued on the next lines when the text may be refused.
    EXPECT_TRUE(TVZOptionenHlp::Layout(QStringLiteral("ABCDEFGHIJ"), 1, 4, QString(), false, z));
    EXPECT_EQ(z, QStringList {QStringLiteral("ABCD")});
    EXPECT_TRUE(TVZOptionenHlp::Layout(QStringLiteral("ABCDEFGHIJ"), 3, 4, QString(), true, z));
    EXPECT_EQ(z, (QStringList {QStringLiteral("ABCD"), QStringLiteral("EFGH"), QStringLiteral("IJ")}));
}

TEST(SepaMapBase, AmountsAndDatesAreWrittenTheSameWhateverTheRegionalSettings)
{
    struct C {
        const char* betrag;
        const char* text;
    };
    // Two decimals with a point and no grouping. Halves round away from zero on both sides: 0.005
    // gives 0.01 and -12.345 gives -12.35.
    for (const C& c : {C {"1234.5", "1234.50"}, C {"0.5", "0.50"}, C {"33.3333", "33.33"}, C {"0.005", "0.01"}, C {"-12.345", "-12.35"},
                       C {"1000000", "1000000.00"}}) {
        EXPECT_EQ(TZVToSepaMapBase::FormatAmount(Currency::FromString(QString::fromLatin1(c.betrag))), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(TZVToSepaMapBase::FormatDateTimeISO(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), QStringLiteral("2024-03-05T14:07:09"));
    EXPECT_EQ(TZVToSepaMapBase::FormatDateISO(TDateTime::FromDate(QDate(2024, 3, 5))), QStringLiteral("2024-03-05"));
    // The small x at the end goes together with the blanks and the hyphen.
    EXPECT_EQ(TZVToSepaMapBase::AlphaNumOnly(QStringLiteral("AT61 1904-3002 3457 3201x")), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(TZVToSepaMapBase::MessageIdJetzt().size(), 14);
}

} // namespace
