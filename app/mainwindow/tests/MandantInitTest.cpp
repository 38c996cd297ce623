// Whether an opened client is new and where a takeover waits for it.

#include "app/mainwindow/FMainFibuInit.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/tests/ShellDatabases.h"

#include <gtest/gtest.h>

using namespace FMainFibuInit;

namespace {

TEST(MandantUebernahme, FoldersInTheStandardImportFolder)
{
    qktest::TempFolder tmp;
    QString ordner;
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 12, ordner), ueKeine);
    // The numerically largest export of the SWS takeover, not the alphabetically last.
    QDir().mkpath(tmp.file("SWSMandant/000012/3"));
    QDir().mkpath(tmp.file("SWSMandant/000012/17"));
    QDir().mkpath(tmp.file("SWSMandant/000012/alt"));
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 12, ordner), ueSWS);
    EXPECT_EQ(ordner, tmp.file("SWSMandant/000012/17/"));
    // A cash-basis takeover wins.
    QDir().mkpath(tmp.file("EAMandant/12"));
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 12, ordner), ueEinAus);
    EXPECT_EQ(ordner, tmp.file("EAMandant/12/"));
    EXPECT_EQ(UebernahmeOrdnerSuchen(tmp.path(), 13, ordner), ueKeine);
}

class MandantNeu : public shelltest::ShellDatabases { };

TEST_F(MandantNeu, NewUntilCompanyRecordAndAFiscalYearExist)
{
    EXPECT_TRUE(MandantIstNeu());
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    f.GetPB()->Insert();
    EXPECT_TRUE(MandantIstNeu()) << "no fiscal year yet";
    FMainFibuBJ::KalenderjahrAnlegen(QDate(2026, 1, 5));
    EXPECT_FALSE(MandantIstNeu());
}

} // namespace
