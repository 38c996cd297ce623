// The conversion service on the program's real start: a new client's first open runs the whole
// third pass of its build through the service the start installs, records it as done, and sets
// every numbered correction as done; a later start runs none of it again.

#include "ProgrammStart.h"

#include "app/clientconversion/DritterDurchlauf.h"
#include "base/schema/DBInfo.h"
#include "datamodel/layouts/DMandantBase.h"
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

// A client converted from build 2200 (the folder records the pass due, as the conversion leaves
// it): its next open runs the steps of every pass and those below 2206 and 2221 with the
// program's own work for each, and ends the pass.
TEST_F(ErsterTag, AConvertedClientsThirdPassRepairsItsContactPersons)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString ordner;
    int32_t adresse = 0, nation = 0, ansprechpartner = 0;
    int rc = starten([&](TfmMainFibu&) {
        ordner = dbMandant->fLocation;
        TBaseNation n;
        n.GetPB()->SetStatusFilter({9});
        n.GetPB()->First();
        ASSERT_EQ(n.GetPB()->status(), 0) << "the standard data bring the nations";
        nation = n.fID;
        BeginTransaction();
        TBaseAdresse a;
        a.ReInit();
        a.fNation_ID = nation;
        a.SNummer(QStringLiteral("K4711"));
        a.GetPB()->Insert();
        adresse = a.fID;
        TBaseAnsprechpartner p;
        p.ReInit();
        p.fAdresse_ID = adresse;
        p.fCode = 1;
        p.SNachname(QStringLiteral("Huber"));
        p.STelefon_mobil(QStringLiteral("0664 1234567"));
        p.GetPB()->Insert();
        ansprechpartner = p.fID;
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(ordner.isEmpty());
    SetThirdPass(ordner, 2200);
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(gelaufen, (QList<int> {1, 17, 30, 34, 35}));
        EXPECT_EQ(GetThirdPass(ordner), -1);
        TBaseAnsprechpartner p;
        p.SetKeyID(ansprechpartner);
        p.GetPB()->Get(5);
        EXPECT_EQ(p.fNation_ID, nation) << "the nation of its address";
        EXPECT_NE(p.fKontaktart_ID, 0) << "the standard contact kind";
        EXPECT_EQ(p.LStdTelefonArt_Nr(), staMobil) << "its only number is a mobile one";
    });
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

// From build 770 the steps below 873, 780, 2081, 2206 and 2221 run: the company has its default
// profit centre, the home tax offices lose the web service flag and each customer's
// delivery-note address becomes its delivery address.
TEST_F(ErsterTag, AConvertedClientsThirdPassRepairsTaxOfficesAndDeliveryAddresses)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    QString ordner;
    int32_t kunde = 0, lieferung = 0;
    int rc = starten([&](TfmMainFibu&) {
        ordner = dbMandant->fLocation;
        BeginTransaction();
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            h.fFON_Webservice = true;
            h.GetPB()->Update();
        }
        const auto adresse = [](const char* nummer) {
            TBaseAdresse a;
            a.ReInit();
            a.SNummer(QString::fromLatin1(nummer));
            a.GetPB()->Insert();
            return a.fID;
        };
        kunde = adresse("K1");
        lieferung = adresse("L1");
        TBaseKunde k;
        k.ReInit();
        k.fAdresse_ID = kunde;
        k.SKtonr(QStringLiteral("K1"));
        k.fLiefersch_Adresse_ID = lieferung;
        k.GetPB()->Insert();
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    SetThirdPass(ordner, 770);
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DritterDurchlauf::NachSchritt() = [&gelaufen](int schritt) { gelaufen << schritt; };
    rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(gelaufen, (QList<int> {1, 2, 17, 30, 32, 33, 34, 35}));
        EXPECT_EQ(GetThirdPass(ordner), -1);
        int aemter = 0;
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next(), ++aemter)
            EXPECT_FALSE(h.fFON_Webservice);
        EXPECT_GT(aemter, 0) << "the new client has its home tax office";
        TBaseLieferadresse l;
        l.SetKeyKundeAdresseIDAdresseID(kunde, lieferung);
        l.GetPB()->SetStatusFilter({4});
        l.GetPB()->Get(5);
        EXPECT_EQ(l.GetPB()->status(), 0) << "the delivery-note address became a delivery address";
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({9});
        f.GetPB()->First();
        ASSERT_EQ(f.GetPB()->status(), 0);
        EXPECT_NE(f.fDefProfitcenter_ID, 0);
    });
    DritterDurchlauf::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

} // namespace
