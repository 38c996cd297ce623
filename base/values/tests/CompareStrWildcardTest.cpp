#include "base/utils/PelkitStrUtils.h"
#include "base/values/Values.h"

#include <gtest/gtest.h>

TEST(CompareStrWildcard, ComparesThePatternAsAWildcardValue)
{
    struct Case { const char* pattern; const char* text; TCompare result; };
    const Case cases[] = {
        {"a*", "abc", coEqual},
        {"a?c", "abc", coEqual},
        {"abc", "abc", coEqual},     // the flag is set even without wildcards
        {"*b*", "abc", coEqual},     // two asterisks: the part between must occur
        {"*x*", "abc", coNotEqual},
        {"b*", "abc", coLower},      // pattern sorts after the text
        {"a*", "bcd", coHigher},     // pattern sorts before the text
        {"A*", "abc", coLower},      // case counts: upper case after lower case
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareStrWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), int(c.result))
            << c.pattern << " ~ " << c.text;
}
