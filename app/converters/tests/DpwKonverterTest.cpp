// The parts of the DPW payroll converters that need no client: the translation of profit
// centres, cost centres and accounts through the ini beside the export, the payroll amounts
// (decimal comma whatever the process's locale, guesses refused), and the VAT in a gross amount
// to the cent at half cents and beyond the range of a double's exact cents.

#include "app/converters/DpwKonverter.h"

#include "base/utils/IniFiles.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace dpwkonvertertest {

Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

struct TUebersetzt {
    const char* ini;
    const char *pc, *kst, *konto;
    const char *pcNeu, *kstNeu, *kontoNeu;
};

TEST(DpwUebersetzung, ProfitCentreCostCentreAndAccountAreTranslatedInTheirOrder)
{
    const TUebersetzt faelle[] = {
        // the cost centre's mask; the profit centre's mask on the cost centre before that
        {"[KOSTENSTELLE]\nMASKE=XXX\n", "", "12345", "", "", "123", ""},
        {"[KOSTENSTELLE]\nMASKE=XXX\n[PROFITCENTER]\nMASKE=XX\n", "", "12345", "", "12", "123", ""},
        // a cost centre translated first, then masked
        {"[KOSTENSTELLE]\n77=98765\nMASKE=xxX\n", "", "77", "", "", "987", ""},
        // the account pattern takes the (translated) cost centre
        {"[SACHKONTO]\n6=XXXXSS\n", "", "42", "600099", "", "42", "600042"},
        {"[SACHKONTO]\n6=XXXXSS\n", "", "42", "6000", "", "42", "6000"},
        {"[SACHKONTO]\n6=XXXXSS\n[KOSTENSTELLE]\n42=7\n", "", "42", "600099", "", "7", "60007"},
        // a direct translation wins over the pattern
        {"[SACHKONTO]\n6000=6010\n6=XXXXSS\n", "", "42", "6000", "", "42", "6010"},
        // the pattern's profit-centre characters, with and without PROFITCENTER_SK
        {"[SACHKONTO]\n4=XXPP\n[PROFITCENTER_SK]\n12=AB\n", "12", "", "4000", "12", "", "40AB"},
        {"[SACHKONTO]\n4=XXPP\n", "12", "", "4000", "12", "", "4012"},
        {"[SACHKONTO]\n4=X*PPPS\n", "9", "", "400000", "9", "", "409"},
        // characters other than X, *, P and S add nothing
        {"[SACHKONTO]\n4=X-X\n", "", "", "4711", "", "", "41"},
        // the document circle; without a cost centre nothing but that
        {"[BUKREIS]\n3=PC3\n[PROFITCENTER]\nPC3=PC9\nMASKE=XX\n", "3", "", "", "PC3", "", ""},
        {"[BUKREIS]\n3=PC3\n[PROFITCENTER]\nPC3=PC9\n", "3", "55", "", "PC9", "55", ""},
        // no section, no change
        {"[ANDERES]\nA=B\n", "1", "2", "3", "1", "2", "3"},
    };
    qktest::TempFolder tmp;
    for (const TUebersetzt& f : faelle) {
        const QString datei = tmp.file(QStringLiteral("VeltaraImport.cfg"));
        qktest::writeAll(datei, QByteArray(f.ini).replace("\n", "\r\n"));
        const TIniFile ini(datei);
        QString pc = QLatin1String(f.pc), kst = QLatin1String(f.kst), konto = QLatin1String(f.konto);
        Dpw::TranslatePRFKST(&ini, pc, kst, konto);
        EXPECT_EQ(pc, QLatin1String(f.pcNeu)) << f.ini;
        EXPECT_EQ(kst, QLatin1String(f.kstNeu)) << f.ini;
        EXPECT_EQ(konto, QLatin1String(f.kontoNeu)) << f.ini;
    }
    QString pc = QStringLiteral("1"), kst = QStringLiteral("2"), konto = QStringLiteral("3");
    Dpw::TranslatePRFKST(nullptr, pc, kst, konto);
    EXPECT_EQ(QStringList({pc, kst, konto}), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})) << "without an ini";
}

TEST(DpwUebersetzung, MasksAndPatternsStopAtTheEndOfTheirValue)
{
    EXPECT_EQ(Dpw::ApplyMaske(QStringLiteral("12345"), QString()), QStringLiteral("12345"));
    EXPECT_EQ(Dpw::ApplyMaske(QStringLiteral("12345"), QStringLiteral("-X-x")), QStringLiteral("24"));
    EXPECT_EQ(Dpw::ApplyMaske(QStringLiteral("12"), QStringLiteral("XXXXX")), QStringLiteral("12"));
    EXPECT_EQ(Dpw::ApplyKontoMuster(QStringLiteral("4000"), QString(), QStringLiteral("AB"), QStringLiteral("7")), QStringLiteral("4000"));
    EXPECT_EQ(Dpw::ApplyKontoMuster(QStringLiteral("40"), QStringLiteral("XXPP"), QStringLiteral("AB"), QString()), QStringLiteral("40"));
    EXPECT_EQ(Dpw::ApplyKontoMuster(QStringLiteral("4000"), QStringLiteral("xxss"), QString(), QStringLiteral("7")), QStringLiteral("407"));
}

TEST(DpwBetrag, PayrollAmountsHaveADecimalCommaAndAnythingAmbiguousIsRefused)
{
    const std::pair<const char*, const char*> gut[] = {
        {"", "0"}, {"  ", "0"}, {"0", "0"}, {"120,00", "120"}, {"1.234,56", "1234.56"}, {"1 234,56", "1234.56"}, {"-12,5", "-12.5"},
        {"+7", "7"}, {",5", "0.5"}, {"12.345.678,9", "12345678.9"}, {"0,0001", "0.0001"}, {"- 3,10", "-3.1"},
    };
    for (const auto& [t, w] : gut)
        EXPECT_EQ(Dpw::Betrag(QString::fromLatin1(t)), betrag(w)) << t;
    for (const char* t : {"12.50", "1.234", "1.23,4", "12,", "1,2,3", "-", "12x", "12,34567", "5-", "1.2345,00"})
        EXPECT_THROW(Dpw::Betrag(QString::fromLatin1(t)), EConvertError) << t;
}

TEST(DpwBetrag, TheVatInAGrossAmountIsRoundedToTheCentHalfAwayFromZero)
{
    // Each case computed by hand: gross x rate / (100 + rate).
    const struct {
        const char *brutto, *satz, *mwst;
    } faelle[] = {
        {"120.00", "20", "20.00"},
        {"100.00", "20", "16.67"},   // 16.666...
        {"0.21", "5", "0.01"},       // 0.01 exactly
        {"0.63", "5", "0.03"},       // 0.03
        {"10.50", "5", "0.50"},      // 0.5
        {"0.105", "5", "0.01"},      // 0.005 -> away from zero
        {"-0.105", "5", "-0.01"},
        {"-120.00", "20", "-20.00"},
        {"2.10", "10", "0.19"},      // 0.1909...
        {"1.65", "10", "0.15"},      // exactly 0.15
        {"0.33", "10", "0.03"},      // exactly 0.03
        {"100", "0", "0.00"},
        {"900000000000.00", "20", "150000000000.00"},
        {"119.00", "19", "19.00"},
        {"11.90", "19", "1.90"},
        {"1.785", "19", "0.29"},     // 0.285 -> away from zero
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Dpw::SteuerAusBrutto(betrag(f.brutto), betrag(f.satz)), betrag(f.mwst)) << f.brutto << " " << f.satz;
}

TEST(DpwBetrag, MonthsAndYearsAreWholeNumbers)
{
    EXPECT_EQ(Dpw::Zahl(QStringLiteral(" 3 "), QStringLiteral("EM")), 3);
    try {
        Dpw::Zahl(QStringLiteral("März"), QStringLiteral("EM"));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("EM: \"März\" ist keine gültige Zahl"));
    }
    EXPECT_THROW(Dpw::Zahl(QString(), QStringLiteral("Jahr")), EConvertError);
}

} // namespace dpwkonvertertest
