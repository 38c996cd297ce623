// Descriptions of the survey characteristics, with the numbered form "CODE_n".

#include "datamodel/services/LSESaldenlisteInfos.h"

#include <gtest/gtest.h>

namespace {

struct LSESaldenlisteCase {
    const char* kz;
    const char* expected;
};

TEST(LSESaldenlisteInfos, MerkmalInfo)
{
    const LSESaldenlisteCase cases[] = {
        {"UMSATZ", "Umsatzerlöse insgesamt"},
        {"UMSATZ_3", "3. Umsatzerlöse insgesamt"},
        {"umsatz", ""},
        {"", ""},
        {"_3", ""},
        {"GIBTSNICHT", ""},
        {"GIBTSNICHT_1", ""},
        {"JAHR", "Erhebungskennung (LSEJJJJ)"},
        {"RID", "Respondenten-ID (Übermittler/Übermittlerin)"},
        {"HTBJLSE", "ÖNACE Haupttätigkeit (5-stellig)"},
        {"Arbeitsstaette", "Arbeitsstätte"},
        {"ARBEITSSTAETTE", ""},
        {"ASBESCH_12", "12. Beschäftigte der Arbeitsstätte"},
        // Only the first underscore separates the number.
        {"EKPA_1_2", "1_2. Eigenkapital"},
        {"SBETRE", "Betriebsergebnis (Zwischensumme aus Z 1 bis 8)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.expected), TLSEsaldenlisteInfos::MerkmalInfo(QString::fromUtf8(c.kz))) << c.kz;
}

} // namespace
