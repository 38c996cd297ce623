// Printing one form for a root record: the recipient the root stands for, the root read again
// before it prints and handed to the plug-ins, and a batch document with its own root and form.

#include "app/printing/FDruckenD.h"
#include "app/printing/HBBaseDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"

#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

class Druckwurzel : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), true);
        InstallMandantDienste();
        ListenDruck::InstalliereDruckdienste();
    }
    void TearDown() override
    {
        ListenDruck::SetDruckDialogHook({});
        TVirtualUIHlp::SetPrintFileHook({});
        ListenDruck::EntferneDruckdienste();
        UninstallMandantDienste();
        db.Close();
    }
    static int32_t adresse(const char* name, const char* mail)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
                   a.SNummer(QString::fromLatin1(name));
                   a.SMatchcode(QString::fromLatin1(name).toUpper());
                   a.SFirmenname_1(QString::fromLatin1(name));
                   a.SE_Mail(QString::fromLatin1(mail));
               })->fID;
    }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

// A plug-in told of every job after its dialog, with the root it prints.
class Mithoerer : public TInterfacedObject, public IPrintNotification {
public:
    void PrintInfoAfterDlg(bool, void* wurzel, void*) override { wurzeln.push_back(wurzel); }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    std::vector<void*> wurzeln;
};

TEST_F(Druckwurzel, TheRootNamesTheRecipientWhenTheCallerNamesNone)
{
    const int32_t huber = adresse("Huber", "huber@example.at");
    const int32_t maier = adresse("Maier", "maier@example.at");
    TAdresse a;
    a.Init();
    a.fID = huber;
    TKunde k;
    k.Init();
    k.fAdresse_ID = huber;
    TLieferant l;
    l.Init();
    l.fAdresse_ID = maier;
    TInteressent i;
    i.Init();
    i.fAdresse_ID = maier;
    TAnsprechpartner p;
    p.Init();
    p.fAdresse_ID = huber;
    TAnsprechpartner anderer;
    anderer.Init();
    TFormular keineAdresse;
    keineAdresse.Init();
    struct Fall {
        const char* was;
        TRecord* wurzel;
        TAnsprechpartner* gegeben;
        int32_t adresse;
        TAnsprechpartner* ansprechpartner;
    };
    for (const Fall& f : {Fall {"address", &a, nullptr, huber, nullptr}, Fall {"customer", &k, nullptr, huber, nullptr},
                          Fall {"vendor", &l, nullptr, maier, nullptr}, Fall {"prospect", &i, nullptr, maier, nullptr},
                          Fall {"contact person", &p, nullptr, huber, &p},
                          Fall {"contact person beside a given one", &p, &anderer, 0, &anderer},
                          Fall {"other record", &keineAdresse, nullptr, 0, nullptr}, Fall {"no root", nullptr, nullptr, 0, nullptr}}) {
        TAnsprechpartner* ap = f.gegeben;
        std::unique_ptr<TAdresse> e = ListenDruck::EmpfaengerAusWurzel(f.wurzel, ap);
        EXPECT_EQ(e ? e->fID : 0, f.adresse) << f.was;
        EXPECT_EQ(ap, f.ansprechpartner) << f.was;
    }

    // The print dialog offers the customer's e-mail address.
    QString angeboten;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        angeboten = dlg.InitEMail;
        return false;
    });
    bool vorschau = false;
    TDruckmedium medium = dmEMail;
    EXPECT_FALSE(ListenDruck::DruckeMitDialog(nullptr, 9, nullptr, vorschau, medium, 1, nullptr, nullptr, -1, &k));
    EXPECT_EQ(angeboten, QStringLiteral("huber@example.at"));
    TAdresse gegeben;
    gegeben.Init();
    gegeben.SE_Mail(QStringLiteral("gegeben@example.at"));
    EXPECT_FALSE(ListenDruck::DruckeMitDialog(nullptr, 9, &gegeben, vorschau, medium, 1, nullptr, nullptr, -1, &k));
    EXPECT_EQ(angeboten, QStringLiteral("gegeben@example.at")) << "the caller's recipient wins";
}

TEST_F(Druckwurzel, TheRootIsReadAgainAndHandedOnWithTheJob)
{
    const int32_t id = adresse("Huber", "huber@example.at");
    TAdresse wurzel;
    wurzel.SetKeyID(id);
    wurzel.GetPB()->Get(5);
    ASSERT_EQ(wurzel.GetPB()->status(), 0);
    {
        TAdresse anders;
        anders.SetKeyID(id);
        anders.GetPB()->Get(5);
        anders.SFirmenname_1(QStringLiteral("Huber neu"));
        anders.GetPB()->Update();
        ASSERT_EQ(anders.GetPB()->status(), 0);
    }
    QWidget hauptfenster;
    TVeltaraServices::Create(&hauptfenster, {}, nullptr);
    TIntf<Mithoerer> ohr(new Mithoerer);
    TVeltaraServices::Instance()->RegisterPrintNotification(ohr.get());
    TVirtualUIHlp::SetPrintFileHook([](const QString&) {});
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        dlg.setDruckmedium(dmDatei);
        dlg.setDateiformat(dfText);
        dlg.setDateiname(tmp.file(QStringLiteral("einzeln.txt")));
        return true;
    });
    bool vorschau = false;
    TDruckmedium medium = dmDrucker;
    const bool einzeln = ListenDruck::DruckeMitDialog(nullptr, 9, nullptr, vorschau, medium, 1, nullptr, nullptr, 0, &wurzel);
    EXPECT_EQ(wurzel.LFirmenname_1().trimmed(), QStringLiteral("Huber neu")) << "read again before printing";

    // A batch document takes its own root and form; the prepared settings stay.
    const int32_t formId = qktest::MandantTestDb::Insert<TBaseFormular>([](TBaseFormular& f) {
                               f.fListen_ID = 9;
                               f.SKategorie_Nr(fkUEL);
                               f.fCode = 2;
                               f.SHerkunft_Nr(fhSpezifisch);
                               f.SVariante(QStringLiteral("Adressen kurz"));
                           })->fID;
    TFormular form;
    form.SetKeyID(formId);
    form.GetPB()->Get(5);
    ListenDruck::TStapelDruckMgr stapel;
    stapel.VorbereitenOhneDlg(nullptr, 9, false, dmDatei, 1);
    stapel.DI()->Dateiformat = dfText;
    stapel.DI()->Dateiname = tmp.file(QStringLiteral("stapel01.txt"));
    const bool erster = stapel.Ausfuehren(nullptr, nullptr, 1, &wurzel, &form);
    ASSERT_NE(stapel.DI()->Formular(), nullptr);
    EXPECT_EQ(stapel.DI()->Formular()->fID, formId);
    EXPECT_EQ(stapel.DI()->Druckmedium, dmDatei);
    TVeltaraServices::Free();
    EXPECT_TRUE(einzeln && erster);
    EXPECT_EQ(ohr->wurzeln, (std::vector<void*> {&wurzel, &wurzel}));
}

} // namespace
