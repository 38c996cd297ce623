// The pieces of the in-house administration that work without a client: the fields of a line of
// a version-assignment file and the warnings of the status panel from the record's own flags.

#include "app/invoicing/FEigenverwaltungB.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionsZeile, SplitsLikeCommaSeparatedTextWithTabsAndBlanksAsSeparators)
{
    const struct {
        const char* zeile;
        QStringList felder;
    } faelle[] = {
        {"200001,FIBU,1", {"200001", "FIBU", "1"}},
        // the quotation marks go, the fields are the same
        {"\"200001\",\"FIBU\",\"1\"", {"200001", "FIBU", "1"}},
        {"\"200001\"\t\"FIBU\"\t\"1\"", {"200001", "FIBU", "1"}},
        // two tabs in a row give an empty field, like two commas
        {"200001\t\tFIBU", {"200001", "", "FIBU"}},
        {"200001,,FIBU", {"200001", "", "FIBU"}},
        // blanks separate as well; further fields are read and ignored by the caller
        {"200001 FIBU 1 alt", {"200001", "FIBU", "1", "alt"}},
        {"", {""}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Eigenverwaltung::VersionsZeile(QString::fromLatin1(f.zeile)), f.felder) << f.zeile;
}

TEST(Wartungsstatus, TheRecordsOwnLocksComeFirst)
{
    // a record not stored yet has no programmes
    TEigenverwaltung ev;
    ev.ReInit();
    EXPECT_EQ(Eigenverwaltung::Wartungsstatus(ev), QStringList {QStringLiteral("kein Programm")});
    ev.fDownloadSperre = true;
    ev.fSperrKennung = true;
    ev.fSperrGrund = 3;
    EXPECT_EQ(Eigenverwaltung::Wartungsstatus(ev),
              (QStringList {QStringLiteral("Downloadsperre"), QStringLiteral("Steuerberater"), QStringLiteral("kein Programm")}));
}

} // namespace
