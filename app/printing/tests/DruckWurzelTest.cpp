// Printing one form for a root record: the recipient the root stands for, the root read again
// before it prints and handed to the plug-ins, the entry points with and without the choice of
// another form, and a batch document with its own root and form that keeps the prepared printer
// setup.

#include "app/printing/FDruckenD.h"
#include "app/printing/HBBaseDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"

#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtWidgets/QSpinBox>
#include <QtWidgets/QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Prints one form at a time through ListenDruck against a temporary client database, with hooks in
// place of the dialog and of the print file's handling. SetUp opens the database before it
// installs the services; TearDown empties the hooks, removes the services and closes the database
// last. A dialog hook's return value steers the run: false cancels, so a test can look at what the
// dialog was offered without printing, and true lets the job go on with the settings the hook
// made. The helpers adresse and formular supply the rows that the tests name as root, recipient or
// form.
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
        // The hooks set in the tests mostly capture locals of the test body by reference. They are
        // emptied here so that none outlives those locals, also when a failed ASSERT left the body
        // early.
        ListenDruck::SetDruckDialogHook({});
        TVirtualUIHlp::SetPrintFileHook({});
        ListenDruck::EntferneDruckdienste();
        UninstallMandantDienste();
        db.Close();
    }
    // Returns the ID of the new row, not a record, so a test that needs the address itself has to
    // read it by key. The matchcode is the name in upper case: "Huber" is stored as "HUBER".
    static int32_t adresse(const char* name, const char* mail)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
                   a.SNummer(QString::fromLatin1(name));
                   a.SMatchcode(QString::fromLatin1(name).toUpper());
                   a.SFirmenname_1(QString::fromLatin1(name));
                   a.SE_Mail(QString::fromLatin1(mail));
               })->fID;
    }
    // Inserts a form of list 9 and reads it back by its key, so the caller owns a record loaded
    // from the database rather than the one used for the insert. Code and variant are what tells
    // the forms of a test apart.
    static std::unique_ptr<TFormular> formular(int32_t code, const char* variante)
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                               f.fListen_ID = 9;
                               f.SKategorie_Nr(fkUEL);
                               f.fCode = code;
                               f.SHerkunft_Nr(fhSpezifisch);
                               f.SVariante(QString::fromLatin1(variante));
                           })->fID;
        auto form = std::make_unique<TFormular>();
        form->SetKeyID(id);
        form->GetPB()->Get(5);
        return form;
    }

    // Members are destroyed in reverse order, so the folder has to stand before the database that
    // is opened in it.
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

// A plug-in told of every job after its dialog, with the root it prints.
class Mithoerer : public TInterfacedObject, public IPrintNotification {
public:
    // Keeps the bare pointer in the order of the calls. A test can therefore check both the number
    // of jobs and that the very same record object was passed on.
    void PrintInfoAfterDlg(bool, void* wurzel, void*) override { wurzeln.push_back(wurzel); }
    bool QueryInterface(const TGUID&, void**) override { return false; }
    std::vector<void*> wurzeln;
};

// First asks EmpfaengerAusWurzel directly with one root of each kind, then goes through
// DruckeMitDialog to see the same choice arrive in the dialog. The records are merely initialised
// and given an address ID; the two addresses behind the IDs are real rows.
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
    // A contact person as root yields its address and also becomes the contact person itself. Once
    // the caller has named another one, that one stays and no recipient is derived: root p points
    // to huber, yet the expected address is 0.
    for (const Fall& f : {Fall {"address", &a, nullptr, huber, nullptr}, Fall {"customer", &k, nullptr, huber, nullptr},
                          Fall {"vendor", &l, nullptr, maier, nullptr}, Fall {"prospect", &i, nullptr, maier, nullptr},
                          Fall {"contact person", &p, nullptr, huber, &p},
                          Fall {"contact person beside a given one", &p, &anderer, 0, &anderer},
                          Fall {"other record", &keineAdresse, nullptr, 0, nullptr}, Fall {"no root", nullptr, nullptr, 0, nullptr}}) {
        // The function may replace the pointer it is given, as it does for the contact person
        // root, so every case passes a local copy and the table keeps its input.
        TAnsprechpartner* ap = f.gegeben;
        std::unique_ptr<TAdresse> e = ListenDruck::EmpfaengerAusWurzel(f.wurzel, ap);
        EXPECT_EQ(e ? e->fID : 0, f.adresse) << f.was;
        EXPECT_EQ(ap, f.ansprechpartner) << f.was;
    }

    // The print dialog offers the customer's e-mail address.
    QString angeboten;
    // Notes the proposed address and cancels, which is why both calls of DruckeMitDialog below
    // return false.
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

// Prints the same root twice, once through the dialog and once as a batch document, and compares
// what the registered listener was told.
TEST_F(Druckwurzel, TheRootIsReadAgainAndHandedOnWithTheJob)
{
    const int32_t id = adresse("Huber", "huber@example.at");
    TAdresse wurzel;
    wurzel.SetKeyID(id);
    wurzel.GetPB()->Get(5);
    ASSERT_EQ(wurzel.GetPB()->status(), 0);
    {
        // A second record of the same row plays the change made elsewhere. After Update the
        // database holds "Huber neu" while wurzel still has "Huber" from its own earlier read, so
        // the new name can get into wurzel only by another read.
        TAdresse anders;
        anders.SetKeyID(id);
        anders.GetPB()->Get(5);
        anders.SFirmenname_1(QStringLiteral("Huber neu"));
        anders.GetPB()->Update();
        ASSERT_EQ(anders.GetPB()->status(), 0);
    }
    QWidget hauptfenster;
    TVeltaraServices::Create(&hauptfenster, {}, nullptr);
    // The pointers are compared after TVeltaraServices::Free(), so the test holds the listener in
    // a TIntf of its own and does not depend on the registration to keep it.
    TIntf<Mithoerer> ohr(new Mithoerer);
    TVeltaraServices::Instance()->RegisterPrintNotification(ohr.get());
    TVirtualUIHlp::SetPrintFileHook([](const QString&) {});
    // The call below proposes the printer; the hook switches to a text file in the temporary
    // folder, and returning true lets the job run with these settings.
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
    // Prepared with neither form nor dialog. Format and file name are therefore set on DI() by
    // hand before the first document, and the form comes with Ausfuehren.
    stapel.VorbereitenOhneDlg(nullptr, 9, false, dmDatei, 1);
    stapel.DI()->Dateiformat = dfText;
    stapel.DI()->Dateiname = tmp.file(QStringLiteral("stapel01.txt"));
    const bool erster = stapel.Ausfuehren(nullptr, nullptr, 1, &wurzel, &form);
    ASSERT_NE(stapel.DI()->Formular(), nullptr);
    // The form given with the document has become the job's form, while the medium from the
    // preparation is still in force.
    EXPECT_EQ(stapel.DI()->Formular()->fID, formId);
    EXPECT_EQ(stapel.DI()->Druckmedium, dmDatei);
    TVeltaraServices::Free();
    EXPECT_TRUE(einzeln && erster);
    // One entry from the dialog print and one from the batch document, both the caller's own
    // object. A copy of the root, or a job reported twice, would fail here.
    EXPECT_EQ(ohr->wurzeln, (std::vector<void*> {&wurzel, &wurzel}));
}

// Runs four entry points with the same form and compares what each one proposes in the dialog. All
// are cancelled by the hook, so nothing is printed.
TEST_F(Druckwurzel, TheEntryPointsProposeOneCopyToThePrinterAndOfferAnotherFormUnlessSwitchedOff)
{
    const int32_t id = adresse("Huber", "huber@example.at");
    TAdresse empfaenger;
    empfaenger.SetKeyID(id);
    empfaenger.GetPB()->Get(5);
    std::unique_ptr<TFormular> form = formular(3, "Adressen lang");
    struct Gezeigt {
        bool formAuswahl = false;
        // The start values dmFax and 0 copies are expected by none of the cases. Resetting to them
        // before each call makes a dialog that never opened fail instead of passing on the values
        // of the case before.
        TDruckmedium medium = dmFax;
        int exemplare = 0;
        bool bildschirm = false;
        QString email, formular;
    } gezeigt;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        gezeigt = {dlg.formAuswahl(), dlg.druckmedium(), dlg.seExemplare->value(), dlg.bildschirm(), dlg.InitEMail,
                   dlg.formular() ? dlg.formular()->LVariante().trimmed() : QString()};
        return false;
    });
    // Used by the last case alone, which must hand these values through: preview on, e-mail, and
    // the 3 copies of its argument, where the other cases expect the printer and one copy.
    bool vorschau = true;
    TDruckmedium medium = dmEMail;
    struct Fall {
        const char* was;
        std::function<bool()> drucken;
        bool formAuswahl;
        TDruckmedium medium;
        int exemplare;
        bool bildschirm;
        const char* email;
    };
    // The second case names no recipient and so expects an empty e-mail; the others pass
    // empfaenger. The first is the only one called with the form choice off.
    const Fall faelle[] = {
        {"without form choice", [&] { return ListenDruck::DruckeFormular(form.get(), false, false, &empfaenger); }, false,
         dmDrucker, 1, false, "huber@example.at"},
        {"with form choice", [&] { return ListenDruck::DruckeFormular(form.get(), true, true); }, true, dmDrucker, 1, true, ""},
        {"with the dialog", [&] { return ListenDruck::DruckeFormularMitDialog(form.get(), false, &empfaenger); }, true,
         dmDrucker, 1, false, "huber@example.at"},
        {"for a recipient",
         [&] { return ListenDruck::DruckeFormularFuerEmpfaenger(form.get(), nullptr, &empfaenger, nullptr, vorschau, medium, 3); },
         true, dmEMail, 3, true, "huber@example.at"},
    };
    for (const Fall& f : faelle) {
        gezeigt = {};
        EXPECT_FALSE(f.drucken()) << f.was << ": cancelled";
        EXPECT_EQ(gezeigt.formular, QStringLiteral("Adressen lang")) << f.was;
        EXPECT_EQ(gezeigt.formAuswahl, f.formAuswahl) << f.was;
        EXPECT_EQ(gezeigt.medium, f.medium) << f.was;
        EXPECT_EQ(gezeigt.exemplare, f.exemplare) << f.was;
        EXPECT_EQ(gezeigt.bildschirm, f.bildschirm) << f.was;
        EXPECT_EQ(gezeigt.email, QString::fromLatin1(f.email)) << f.was << ": the root names the recipient";
    }
}

TEST_F(Druckwurzel, EachBatchDocumentKeepsThePrinterSetupOfTheOneBefore)
{
    std::unique_ptr<TFormular> kurz = formular(2, "Adressen kurz");
    std::unique_ptr<TFormular> lang = formular(3, "Adressen lang");
    TVirtualUIHlp::SetPrintFileHook([](const QString&) {});
    ListenDruck::TStapelDruckMgr stapel;
    // Prepares with the short form, but the first document below brings the long one. The settings
    // have to survive this change of form.
    stapel.VorbereitenOhneDlg(kurz.get(), 9, false, dmDatei, 1);
    stapel.DI()->Dateiformat = dfText;
    stapel.DI()->Dateiname = tmp.file(QStringLiteral("stapel01.txt"));
    ASSERT_NE(stapel.pMgr(), nullptr);
    ASSERT_NE(stapel.pMgr()->Report(), nullptr);
    // The setup chosen for the batch.
    const std::pair<const char*, QVariant> einrichtung[] = {{"PrinterSetup.PrinterName", QStringLiteral("Etiketten")},
                                                            {"PrinterSetup.BinName", QStringLiteral("Fach 2")},
                                                            {"PrinterSetup.BinNameFollowing", QStringLiteral("Fach 3")},
                                                            {"PrinterSetup.Duplex", QStringLiteral("dpVertical")}};
    // These go into the report of the prepared manager, which exists only after
    // VorbereitenOhneDlg, and must be there before the first Ausfuehren takes them over.
    for (const auto& [name, wert] : einrichtung)
        stapel.pMgr()->Report()->SetProp(QString::fromLatin1(name), wert);
    // The paper is read and not set: whatever the prepared report has must come back unchanged in
    // the later documents.
    const QVariant papier = stapel.pMgr()->Report()->Prop(QStringLiteral("PrinterSetup.PaperName"));
    std::vector<const TPipelineMgr*> manager;
    QStringList abweichungen;
    // Runs before the output of each document, when s.pMgr() is the manager that document prints
    // from. Deviations are collected as text, such as "PrinterSetup.BinName of document 2", so a
    // failure names the property and the document.
    stapel.OnBeforeDruckAusfuehren = [&](ListenDruck::TStapelDruckMgr& s) {
        manager.push_back(s.pMgr());
        for (const auto& [name, wert] : einrichtung)
            if (s.pMgr()->Report()->Prop(QString::fromLatin1(name)).toString() != wert.toString())
                abweichungen << QStringLiteral("%1 of document %2").arg(QString::fromLatin1(name)).arg(manager.size());
        if (s.pMgr()->Report()->Prop(QStringLiteral("PrinterSetup.PaperName")) != papier)
            abweichungen << QStringLiteral("paper of document %1").arg(manager.size());
    };
    const TPipelineMgr* ersterMgr = stapel.pMgr();
    EXPECT_TRUE(stapel.Ausfuehren(nullptr, nullptr, 1, nullptr, lang.get()));
    // No form is given this time. The job stays with the long form of the document before and does
    // not fall back to the short one of the preparation, as the last check shows.
    EXPECT_TRUE(stapel.Ausfuehren(nullptr, nullptr, 1));
    ASSERT_EQ(manager.size(), 2u);
    EXPECT_NE(manager[0], ersterMgr) << "each document prints from a new manager";
    EXPECT_TRUE(abweichungen.isEmpty()) << abweichungen.join(u'|').toStdString();
    EXPECT_EQ(stapel.DI()->Formular()->fID, lang->fID);
}

} // namespace
