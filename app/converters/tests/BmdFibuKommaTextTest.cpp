// The open-item list of a BMD accounting is comma text: commas and, outside double quotes, blanks
// separate fields; quotes enclose a field and a doubled quote inside stands for one.

#include "app/converters/BmdFibuUebernahme.h"

#include <gtest/gtest.h>

TEST(BmdFibuKommaText, FieldsSplitAtCommasAndBlanksOutsideQuotes)
{
    const struct {
        const char* zeile;
        QStringList felder;
    } faelle[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a b  c", {"a", "b", "c"}},
        {"a , b", {"a", "b"}},
        {"\"Alpha GmbH\",x", {"Alpha GmbH", "x"}},
        {"\"Abt. \"\"Nord\"\"\",1", {"Abt. \"Nord\"", "1"}},
        {"\"120,00\",EUR", {"120,00", "EUR"}},
        {"\"\" \"\"", {"", ""}},
        {"a,", {"a", ""}},
        {"  vorn", {"vorn"}},
        {"\tTab\tgetrennt", {"Tab", "getrennt"}},
        {"", {}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(BmdFibu::KommaText(QString::fromLatin1(f.zeile)), f.felder) << f.zeile;
}
