// Bank account texts, the IBAN check and the currency conversion of the shared utility unit.

#include "datamodel/services/VeltaraUtils.h"
#include "datamodel/services/tests/VeltaraUtilsTestSupport.h"

#include <gtest/gtest.h>

#include <map>

// ---------------------------------------------------------------- IBAN check

namespace {

struct VeltaraUtilsIbanFall {
    const char* iban;
    TIBANCheckResult erwartet;
    const char* warum;
};

const VeltaraUtilsIbanFall VeltaraUtilsIbanFaelle[] = {
    {"AT611904300234573201", ibanOk, "Austrian IBAN"},
    {"AT61 1904 3002 3457 3201", ibanOk, "Austrian IBAN in groups of four"},
    {"AT61 1904 3002 3457 3202", ibanUngueltig, "one digit changed"},
    {"AT16 1904 3002 3457 3201", ibanUngueltig, "check digits swapped"},
    {"at61 1904 3002 3457 3201", ibanZeichenUngueltig, "lower case letters"},
    {"AT61-1904-3002-3457-3201", ibanZeichenUngueltig, "hyphens"},
    {"AT0919043002345732", ibanZuKurz, "Austrian IBAN of 18 characters"},
    {"AT44190430023457320111", ibanZuLang, "Austrian IBAN of 22 characters"},
    {"DE89 3704 0044 0532 0130 00", ibanOk, "German IBAN"},
    {"DE89 3704 0044 0532 0130 0", ibanZuKurz, "German IBAN one short"},
    {"NO9386011117947", ibanOk, "shortest country length"},
    {"NO10860111179471", ibanZuLang, "Norwegian IBAN one too long"},
    {"MT84MALT011000012345MTLCAST001S", ibanOk, "longest country length, letters inside"},
    {"XK051212012345678906", ibanOk, "unlisted country"},
    {"XK08121201234567890612345678901234", ibanOk, "unlisted country, 34 characters"},
    {"XK451212012345678906123456789012345", ibanZuLang, "unlisted country, 35 characters"},
    {"", ibanUngueltig, "empty text"},
    {"AT61", ibanUngueltig, "shorter than five characters"},
    {"A161 1904 3002 3457 3201", ibanUngueltig, "country code with a digit"},
    {"ATX1 1904 3002 3457 3201", ibanUngueltig, "check digit position with a letter"},
};

} // namespace

TEST(VeltaraUtilsIban, ChecksCharactersLengthsAndCheckDigits)
{
    for (const VeltaraUtilsIbanFall& f : VeltaraUtilsIbanFaelle)
        EXPECT_EQ(ValidateIBAN(QString::fromLatin1(f.iban)), f.erwartet) << f.warum << ": " << f.iban;
}

TEST(VeltaraUtilsIban, CountryLengthsAreComparedInUpperCase)
{
    EXPECT_EQ(IBANLaenge(QStringLiteral("at")), 20);
    EXPECT_EQ(IBANLaenge(QStringLiteral("MT")), 31);
    EXPECT_EQ(IBANLaenge(QStringLiteral("yt")), 27);
    EXPECT_EQ(IBANLaenge(QStringLiteral("XK")), 0);
}

TEST(VeltaraUtilsBankkonto, BringsEnteredTextsIntoTheirStoredForm)
{
    EXPECT_EQ(BankkontoBereinigen(beKontonummer, QStringLiteral(" 00 0-12 03-45 ")), QStringLiteral("120345"));
    EXPECT_EQ(BankkontoBereinigen(beKontonummer, QStringLiteral("0000")), QString());
    EXPECT_EQ(BankkontoBereinigen(beIBAN, QStringLiteral("at61 1904-3002 3457 3201")),
              QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(BankkontoBereinigen(beIBAN, QStringLiteral("de89/3704.0044")), QStringLiteral("DE8937040044"));
    EXPECT_EQ(BankkontoBereinigen(beBankCode, QStringLiteral("bkaut wwß")), QStringLiteral("BKAUT WWß"));
    EXPECT_EQ(BankkontoBereinigen(beBankCode, QStringLiteral("öš")), QStringLiteral("ÖŠ"));
    // A kind without a rule must not lose what was entered.
    EXPECT_EQ(BankkontoBereinigen(TBankkontoeingabeart(-1), QStringLiteral("12 34")), QStringLiteral("12 34"));
}

TEST(VeltaraUtilsBankkonto, GroupsTextsForDisplay)
{
    EXPECT_EQ(StrGrp(QStringLiteral("AT611904300234573201"), 4, QStringLiteral(" ")),
              QStringLiteral("AT61 1904 3002 3457 3201 "));
    EXPECT_EQ(StrGrp(QStringLiteral("1234567"), 3, QStringLiteral("-")), QStringLiteral("123-456-7"));
    EXPECT_EQ(StrGrp(QStringLiteral("12"), 3, QStringLiteral("-")), QStringLiteral("12"));
    EXPECT_EQ(StrGrp(QString(), 4, QStringLiteral(" ")), QString());
}

// ---------------------------------------------------------------- conversion

namespace {

Currency veltaraUtilsBetrag(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

struct VeltaraUtilsUmrechnungsFall {
    const char* warum;
    const char* betrag;
    TWaehrungDaten quelle;
    TWaehrungDaten ziel;
    bool ankauf;
    const char* erwartet;
};

} // namespace

TEST(VeltaraUtilsUmrechnung, ConvertsExactlyAtTheRatesOfEachPath)
{
    const TWaehrungDaten eur = VeltaraUtilsTestWaehrung(1, "EUR", 0, 0, wfEins, true, 1);
    const TWaehrungDaten ats = VeltaraUtilsTestWaehrung(2, "ATS", 0, 0, wfHundert, true, 13.7603);
    const TWaehrungDaten dem = VeltaraUtilsTestWaehrung(3, "DEM", 0, 0, wfEins, true, 1.95583);
    const TWaehrungDaten usd = VeltaraUtilsTestWaehrung(4, "USD", 1.1, 1.2);
    const TWaehrungDaten jpy = VeltaraUtilsTestWaehrung(5, "JPY", 15000, 200, wfHundert);
    const TWaehrungDaten eins = VeltaraUtilsTestWaehrung(6, "REF", 1, 1);
    const TWaehrungDaten zwei = VeltaraUtilsTestWaehrung(7, "ZWE", 2, 2);
    const TWaehrungDaten e115 = VeltaraUtilsTestWaehrung(8, "E15", 1.15, 1.15);
    const TWaehrungDaten nullKurs = VeltaraUtilsTestWaehrung(9, "NUL", 0, 0);

    const VeltaraUtilsUmrechnungsFall faelle[] = {
        {"same currency, even without rates", "123.4567", nullKurs, nullKurs, true, "123.4567"},
        {"euro-area currency into the euro at its euro rate", "1000", ats, eur, true, "72.6728"},
        {"euro into a euro-area currency", "100", eur, ats, false, "1376.03"},
        {"between two euro-area currencies through the euro", "1000", dem, ats, true, "7035.5297"},
        {"factor 100 leaves the euro rate alone", "13.7603", ats, eur, true, "1"},
        {"selling rate per 100 units", "100", jpy, eins, false, "50"},
        {"buying rate per 100 units", "300", jpy, eins, true, "2"},
        {"buying rate", "1234.5678", usd, eins, true, "1122.3344"},
        {"selling rate", "1234.5678", usd, eins, false, "1028.8065"},
        {"into a quoted currency", "100", eins, usd, true, "110"},
        {"negative amount", "-1234.5678", usd, eins, true, "-1122.3344"},
        {"a half rounds to the even neighbour (down)", "0.0001", zwei, eins, true, "0"},
        {"a half rounds to the even neighbour (up)", "0.0003", zwei, eins, true, "0.0002"},
        // 0.0010 x 1.15 is 0.00115 exactly; binary arithmetic lands just below the half.
        {"a decimal rate is taken as typed", "0.001", eins, e115, true, "0.0012"},
    };
    for (const VeltaraUtilsUmrechnungsFall& f : faelle) {
        const Currency ergebnis = f.ankauf ? WaehrungUmrechnenAnkauf(veltaraUtilsBetrag(f.betrag), &f.quelle, &f.ziel)
                                           : WaehrungUmrechnenVerkauf(veltaraUtilsBetrag(f.betrag), &f.quelle, &f.ziel);
        EXPECT_EQ(ergebnis, veltaraUtilsBetrag(f.erwartet)) << f.warum << ": got " << ergebnis.ToString(4).toStdString();
    }
}

TEST(VeltaraUtilsUmrechnung, GivenRateReplacesTheSourceRateOnly)
{
    const TWaehrungDaten usd = VeltaraUtilsTestWaehrung(4, "USD", 1.1, 1.2, wfHundert);
    const TWaehrungDaten chf = VeltaraUtilsTestWaehrung(5, "CHF", 2, 4);
    const TWaehrungDaten ats = VeltaraUtilsTestWaehrung(2, "ATS", 0, 0, wfHundert, true, 13.7603);
    // The given rate is taken as it is (no factor); the target keeps its own buying/selling rate.
    EXPECT_EQ(WaehrungUmrechnenAnkaufMitKurs(veltaraUtilsBetrag("100"), &usd, &chf, 1.25), veltaraUtilsBetrag("160"));
    EXPECT_EQ(WaehrungUmrechnenVerkaufMitKurs(veltaraUtilsBetrag("100"), &usd, &chf, 1.25), veltaraUtilsBetrag("320"));
    // A euro-area source keeps its euro rate.
    EXPECT_EQ(WaehrungUmrechnenAnkaufMitKurs(veltaraUtilsBetrag("13.7603"), &ats, &chf, 1.25), veltaraUtilsBetrag("2"));
    EXPECT_EQ(WaehrungUmrechnenAllgemein(veltaraUtilsBetrag("100"), &usd, &chf, true, false, 1.25, WaehrungLeeresDatum),
              veltaraUtilsBetrag("18181.8182"));
}

TEST(VeltaraUtilsUmrechnung, DatedConversionTakesTheRateValidOnThatDate)
{
    const TDateTime stichtag = TDateTime::EncodeDate(2024, 3, 1);
    const TDateTime frueh = TDateTime::EncodeDate(2020, 1, 1);
    // Rate records from 2024-01-01 on; none before.
    TWaehrungDaten usd = VeltaraUtilsTestWaehrung(4, "USD", 1.1, 1.2, wfHundert);
    std::map<double, TWaehrungKursDaten> kurse {{TDateTime::EncodeDate(2024, 1, 1).Value(), {4, 5}}};
    usd.KursNachDatum = [&kurse](TDateTime d) -> std::optional<TWaehrungKursDaten> {
        auto it = kurse.upper_bound(d.Value());
        if (it == kurse.begin())
            return std::nullopt;
        return std::prev(it)->second;
    };
    const TWaehrungDaten eins = VeltaraUtilsTestWaehrung(6, "REF", 1, 1);
    EXPECT_EQ(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("100"), &usd, &eins, stichtag), veltaraUtilsBetrag("2500"));
    EXPECT_EQ(WaehrungUmrechnenVerkauf(veltaraUtilsBetrag("100"), &usd, &eins, stichtag), veltaraUtilsBetrag("2000"));
    // Before the first rate record the current rate applies; so it does without a date.
    EXPECT_EQ(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("110"), &usd, &eins, frueh), veltaraUtilsBetrag("10000"));
    EXPECT_EQ(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("110"), &usd, &eins), veltaraUtilsBetrag("10000"));
    // A given rate ignores the date.
    EXPECT_EQ(WaehrungUmrechnenAllgemein(veltaraUtilsBetrag("100"), &usd, &eins, true, true, 2, stichtag),
              veltaraUtilsBetrag("50"));
}

TEST(VeltaraUtilsUmrechnung, MissingRateRaisesInsteadOfConvertingToZero)
{
    const TWaehrungDaten ohne = VeltaraUtilsTestWaehrung(9, "NUL", 0, 2);
    const TWaehrungDaten euOhne = VeltaraUtilsTestWaehrung(10, "XEU", 5, 5, wfEins, true, 0);
    const TWaehrungDaten eins = VeltaraUtilsTestWaehrung(6, "REF", 1, 1);
    EXPECT_THROW(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("100"), &ohne, &eins), EWaehrungKursFehlt);
    EXPECT_THROW(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("100"), &eins, &ohne), EWaehrungKursFehlt);
    EXPECT_THROW(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("100"), &euOhne, &eins), EWaehrungKursFehlt);
    EXPECT_THROW(WaehrungUmrechnenAnkaufMitKurs(veltaraUtilsBetrag("100"), &eins, &ohne, 0), EWaehrungKursFehlt);
    EXPECT_EQ(WaehrungUmrechnenVerkauf(veltaraUtilsBetrag("100"), &ohne, &eins), veltaraUtilsBetrag("50"));
    try {
        WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("1"), &ohne, &eins);
        FAIL() << "no error";
    } catch (const EWaehrungKursFehlt& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("NUL"))) << e.what();
    }
    EXPECT_THROW(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("1"), nullptr, &eins), EAssertionFailed);
    EXPECT_THROW(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("1"), &eins, nullptr), EAssertionFailed);
}

TEST(VeltaraUtilsUmrechnung, ResultOutsideTheAmountRangeRaises)
{
    const TWaehrungDaten klein = VeltaraUtilsTestWaehrung(1, "KLE", 0.0001, 0.0001);
    const TWaehrungDaten eins = VeltaraUtilsTestWaehrung(6, "REF", 1, 1);
    EXPECT_THROW(WaehrungUmrechnenAnkauf(veltaraUtilsBetrag("900000000000000"), &klein, &eins), ERangeError);
}
