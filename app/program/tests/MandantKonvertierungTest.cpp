// The conversion service on the program's real start: a new client's first open runs the whole
// third pass of its build through the service the start installs, records it as done, and sets
// every numbered correction as done; a later start runs none of it again.

#include "ProgrammStart.h"

#include "app/clientconversion/DritterDurchlauf.h"
#include "base/schema/DBInfo.h"
#include "datamodel/records/DMandantKlEinst.h"

namespace {

TEST_F(ErsterTag, ANewClientsFirstOpenEndsItsThirdPassAndItsCorrections)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString ordner;
    int rc = starten([&](TfmMainFibu&) {
        ordner = dbMandant->fLocation;
        const DritterDurchlauf::TStand stand = DritterDurchlauf::Stand();
        EXPECT_EQ(stand.build, DMandant::Build);
        EXPECT_EQ(stand.erledigt, int(DritterDurchlauf::FaelligeSchritte(0).size())) << "every step of a new client's pass";
        EXPECT_EQ(GetThirdPass(ordner), -1) << "nothing left due";
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        EXPECT_EQ(e->LKorrekturCount(), DMandant::DMandantConver2Count);
        EXPECT_EQ(e->LKorrekturCount2013(), DMandant::DMandantConver2Count2013);
        EXPECT_EQ(e->LKorrekturCountEA(), DMandant::DMandantConver2CountEA);
        EXPECT_EQ(e->LKorrekturCount2019(), DMandant::DMandantConver2Count2019);
    });
    ASSERT_EQ(rc, 0);
    // The next start finds nothing due: no step runs again.
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    wiederAnmeldenErwarten();
    rc = starten([](TfmMainFibu&) { });
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(gelaufen.isEmpty());
}

} // namespace
