// The text cells of CSV texts that a spreadsheet opens: what a spreadsheet would run as a formula
// shows as text, numbers stay numbers.

#include "base/utils/TabellenZelle.h"

#include <gtest/gtest.h>

namespace {

TEST(TabellenZelle, AFormulaStartShowsAsTextAndNumbersStayNumbers)
{
    const struct {
        const char *ein, *aus;
    } faelle[] = {
        {"=SUMME(A1:A9)", "'=SUMME(A1:A9)"},
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
        {"- davon Miete", "'- davon Miete"},
        {"-", "'-"},
        {"@SUM(1)", "'@SUM(1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"-1.234,56", "-1.234,56"},
        {"+12", "+12"},
        {"-0,5%", "-0,5%"},
        {"-,75", "-,75"},
        {"Miete", "Miete"},
        {"Summe = Ertrag", "Summe = Ertrag"},
        {"", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TabellenZelle(QString::fromUtf8(f.ein)), QString::fromUtf8(f.aus)) << f.ein;
}

} // namespace
