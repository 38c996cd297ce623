// Successor forms of a print run: each successor is a run of its own (its document name, sorted
// copies, the plug-ins' copies), goes by fax or e-mail to the root's own number or address, asks
// for its output in the print dialog when its predecessor says so, and prints only when its
// condition holds for the record printed. A payment run's advice is named after the run.

#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/tests/DruckDialogDatei.h"
#include "app/printing/tests/IppTestDrucker.h"
#include "app/printing/tests/KundenlistenFormular.h"

#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtWidgets/QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

// What a preview of the run showed: the document, its medium and addressing.
struct Gezeigt {
    QString dokument;
    TDruckmedium medium;
    QString adressierung;
    // The defaulted comparison goes member by member, so a test can compare the whole list of
    // shown documents, order included, in one expectation.
    bool operator==(const Gezeigt&) const = default;
};
// Google Test prints a failed comparison through this operator; the medium appears as its enum
// number, and the addressing comes last because it can be empty.
std::ostream& operator<<(std::ostream& o, const Gezeigt& g)
{
    return o << g.dokument.toStdString() << " / " << int(g.medium) << " / " << g.adressierung.toStdString();
}

// Common ground of the successor tests. The preview hook set here opens no window but appends what
// it is shown to gezeigt, so with di.Bildschirm set the entries of gezeigt are the documents of
// the chain in printing order.
class Nachfolger : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), true);
        InstallMandantDienste();
        ListenDruck::InstalliereDruckdienste();
        // Returning true reports the preview as shown, so the run goes on to the successor. An
        // engine with no job registered is recorded with the addressing "?", which keeps it apart
        // from a job whose addressing is merely empty.
        ListenDruck::SetVorschauHook([this](TReportEngine& engine, const QString& name, QWidget*) {
            const ListenDruck::TNachdruck* n = ListenDruck::NachdruckFuer(engine);
            gezeigt.push_back({name, n ? n->di->Druckmedium : dmDrucker, n ? n->di->Adressierung : QStringLiteral("?")});
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks are process-wide and their lambdas capture the fixture or a test's locals, so
        // they are emptied before those objects die. The rest is taken down in the reverse order
        // of SetUp, the database last.
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
        ListenDruck::EntferneDruckdienste();
        UninstallMandantDienste();
        db.Close();
    }
    // A letter: one record per document (a single-record pipeline of the class, any record when
    // none is named), one line of text with the form's name.
    static int32_t brief(int32_t code, const QString& variante, int16_t liste = 9, const QString& klasse = QString())
    {
        // The record is inserted first because its ID is needed to read it again as a TFormular
        // further down; only that object can take the layout that is built in between.
        const int32_t id = qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
                               f.fListen_ID = liste;
                               f.SKategorie_Nr(fkUEL);
                               f.fCode = code;
                               f.SHerkunft_Nr(fhSpezifisch);
                               f.SVariante(variante);
                           })->fID;
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Brief"));
        auto* p = m->Add<TObjectListPipeline>(QStringLiteral("Empfaenger"));
        p->SetProp(QStringLiteral("SingleRecord"), true);
        if (!klasse.isEmpty())
            p->SetInstanceClass(klasse);
        auto* band = m->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
        band->SetProp(QStringLiteral("Height"), 10.0);
        auto* text = band->Add<TRLabel>(QStringLiteral("Text"));
        // The caption is the form's variant, the same text that leads the name of a successor
        // document, as in "Kopie zu ...".
        text->SetProp(QStringLiteral("Caption"), variante);
        text->SetProp(QStringLiteral("Width"), 80.0);
        text->SetProp(QStringLiteral("Height"), 5.0);
        auto f = lesen(id);
        ListenDruck::SpeichereFormularBody(*f, WriteFormBody(*m));
        return id;
    }
    static std::unique_ptr<TFormular> lesen(int32_t id) { return qktest::FormularLesen(id); }
    // Makes one stored form the successor of another. The callback sets further successor fields
    // on the same record before the single Update, so link and options are stored together.
    // Calling it again for the same form overwrites the link, while fields the callback leaves
    // alone keep their stored values.
    static void folgtAuf(int32_t id, int32_t nachfolger, const std::function<void(TFormular&)>& wie = {})
    {
        auto f = lesen(id);
        f->fNachfolgerform_ID = nachfolger;
        if (wie)
            wie(*f);
        f->GetPB()->Update();
        // A fatal assertion may stand only in a function returning void, and it leaves just this
        // helper: the test that called it runs on with the failure recorded.
        ASSERT_EQ(f->GetPB()->status(), 0);
    }
    // Stores an address and returns it as read back from the database, not as filled here. The
    // match code is the name in capitals, so "Huber" is stored with "HUBER".
    static std::unique_ptr<TAdresse> adresse(const char* name, const char* fax, const char* mail)
    {
        const int32_t id = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) {
                               a.SNummer(QString::fromLatin1(name));
                               a.SMatchcode(QString::fromLatin1(name).toUpper());
                               a.SFirmenname_1(QString::fromLatin1(name));
                               a.SFax(QString::fromLatin1(fax));
                               a.SE_Mail(QString::fromLatin1(mail));
                           })->fID;
        auto a = std::make_unique<TAdresse>();
        // The key has to be set before Get, which looks the record up by it.
        a->SetKeyID(id);
        a->GetPB()->Get(5);
        return a;
    }
    // Prints the first form of the chain for the root as the job says.
    bool drucke(int32_t formId, TRecord* wurzel)
    {
        // The form lives only as long as this call, while di belongs to the fixture. The manager
        // is declared after the form it was loaded from and is therefore destroyed before it.
        auto form = lesen(formId);
        auto m = ListenDruck::LadePipelineMgr(form.get(), 0, nullptr);
        di.SetFormular(form.get());
        // The result is kept rather than returned at once, so that the job lets go of the form
        // whether the run succeeded or not.
        const bool ok = ListenDruck::DruckeListe(*m, di, wurzel);
        di.SetFormular(nullptr); // the job's copy of the form goes before its database
        return ok;
    }

    // Declared before db and so destroyed after it: the folder outlives the database opened inside
    // it.
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    // The job that drucke passes on. It keeps its values from one print to the next within a test,
    // which is why the loops below set or clear the fields they depend on in every round.
    TDruckInfo di;
    std::vector<Gezeigt> gezeigt;
};

TEST_F(Nachfolger, ByFaxOrEMailASuccessorGoesToTheRootsOwnNumberOrAddress)
{
    auto huber = adresse("Huber", "01 111", "huber@example.at");
    TAnsprechpartner kontakt;
    kontakt.Init();
    // The contact person is never stored; its link to the address is this ID alone. It has a fax
    // number of its own but no e-mail address, which is what the fourth case below relies on.
    kontakt.fAdresse_ID = huber->fID;
    kontakt.SFax(QStringLiteral("01 222"));
    const int32_t a = brief(1, QStringLiteral("Brief"));
    const int32_t b = brief(2, QStringLiteral("Kopie"));
    struct Fall {
        const char* was;
        TRecord* wurzel;
        TNachfolgerMedium medium;
        TDruckmedium erwartet;
        QString adressierung;
    };
    // Each row gives the root record, the medium set on the first form, and the medium and
    // addressing expected for the successor. For the contact person's fax, the letter is shown
    // with dmDrucker and no addressing, then the copy with dmFax and "01 222".
    for (const Fall& f : {Fall {"the address's fax", huber.get(), nmFax, dmFax, QStringLiteral("01 111")},
                          Fall {"the address's e-mail", huber.get(), nmEMail, dmEMail, QStringLiteral("huber@example.at")},
                          Fall {"the contact person's fax", &kontakt, nmFax, dmFax, QStringLiteral("01 222")},
                          Fall {"the address's e-mail beside a contact person without one", &kontakt, nmEMail, dmEMail,
                                QStringLiteral("huber@example.at")},
                          Fall {"the medium of the form before", huber.get(), nmVorgaenger, dmDrucker, QString()}}) {
        // The form record survives the round, so the medium is written anew for each case; with
        // nmVorgaenger the successor must end on the job's own dmDrucker.
        folgtAuf(a, b, [&](TFormular& form) { form.SNachf_Druckmedium_Nr(f.medium); });
        gezeigt.clear();
        // Starting each round from the same job keeps the addressing or document name of one case
        // from leaking into the next. The empty name matters most: it makes the run name the
        // letter after its root record.
        di.Bildschirm = true;
        di.Druckmedium = dmDrucker;
        di.Adressierung.clear();
        di.Dokumentname.clear();
        ASSERT_TRUE(drucke(a, f.wurzel)) << f.was;
        const QString name = f.wurzel->IdText();
        EXPECT_EQ(gezeigt, (std::vector<Gezeigt> {{name, dmDrucker, QString()},
                                                  {QStringLiteral("Kopie zu ") + name, f.erwartet, f.adressierung}}))
            << f.was;
        // The successor ran by fax or e-mail in most of the cases, so an unchanged medium here
        // shows that the chain did not write its changes into the caller's job.
        EXPECT_EQ(di.Druckmedium, dmDrucker) << "the caller's job is back as it was";
        EXPECT_TRUE(di.Dokumentname.isEmpty()) << "the names of the run's documents stay with the run";
    }
}

TEST_F(Nachfolger, ASuccessorPrintsOnlyWhenItsConditionHoldsForTheRecordPrinted)
{
    auto huber = adresse("Huber", "", "");
    const int32_t brief1 = brief(1, QStringLiteral("Brief"));
    const int32_t kopie = brief(2, QStringLiteral("Kopie"));
    const int32_t liste = qktest::KundenlistenFormular(3, QStringLiteral("Liste")); // no body: the customer list
    di.Bildschirm = true;
    struct Fall {
        const char* was;
        int32_t form;
        const char* bedingung;
        size_t gedruckt;
    };
    // The last column counts documents shown: 2 means the form and its successor, 1 the form
    // alone. "2 - 2" evaluates to 0 and stops the chain, with or without the leading equals sign.
    // After a list even the condition "1" gives 1, because there is no record it could be tested
    // against.
    for (const Fall& f : {Fall {"no condition", brief1, "", 2}, Fall {"a condition that holds", brief1, "1", 2},
                          Fall {"a condition giving 0", brief1, "2 - 2", 1},
                          Fall {"a condition marked as an expression, as the formula editor writes it", brief1, "= 2 - 2", 1},
                          Fall {"no condition after a list", liste, "", 2},
                          Fall {"a condition after a list, which printed no single record", liste, "1", 1}}) {
        // Several cases share the same form, so the condition is stored every time, the empty one
        // too; otherwise the condition of an earlier round would still apply.
        folgtAuf(f.form, kopie, [&](TFormular& form) { form.SBedingung_Nachfolger(QString::fromLatin1(f.bedingung)); });
        gezeigt.clear();
        di.Dokumentname.clear();
        ASSERT_TRUE(drucke(f.form, huber.get())) << f.was;
        EXPECT_EQ(gezeigt.size(), f.gedruckt) << f.was;
    }
}

// A plug-in that asks for one more copy of every document on its own printer.
class Archivkopie : public TInterfacedObject, public IPrintCopy {
public:
    explicit Archivkopie(QString drucker) : m_drucker(std::move(drucker)) {}
    // The job arrives as an untyped pointer and is changed in place; returning true asks for the
    // extra copy with these settings. The document name is noted first, so gefragt shows how often
    // and for which documents the plug-in was asked.
    bool QueryPrintCopy(void*, void* info) override
    {
        auto* job = static_cast<TDruckInfo*>(info);
        gefragt << job->Dokumentname;
        job->Treiber = m_drucker;
        // The job being copied may be sorted with several copies. Resetting both values keeps the
        // archive at one copy per document, however many the main printer gets.
        job->Sortiert = false;
        job->Exemplare = 1;
        return true;
    }
    void CopyPrinted(void*, void*) override {}
    bool QueryInterface(const TGUID&, void**) override { return false; }
    QStringList gefragt;

private:
    QString m_drucker;
};

TEST_F(Nachfolger, ASuccessorIsARunOfItsOwnWithSortedCopiesAndThePlugInsCopies)
{
    qktest::IppTestDrucker drucker, archiv;
    auto huber = adresse("Huber", "", "");
    const int32_t a = brief(1, QStringLiteral("Brief"));
    const int32_t b = brief(2, QStringLiteral("Kopie"));
    // As a factor, the 3 multiplies the copies of the run before instead of replacing them: with 2
    // copies in the job, the successor prints 2 x 3 = 6.
    folgtAuf(a, b, [](TFormular& form) {
        form.fNachfolgerexemplare = 3;
        form.fExemplare_ist_Faktor = true;
    });
    // The services receive a pointer to this window, so it is declared ahead of them and still
    // exists when they are freed.
    QWidget hauptfenster;
    TVeltaraServices::Create(&hauptfenster, {}, nullptr);
    TIntf<Archivkopie> kopie(new Archivkopie(archiv.uri()));
    TVeltaraServices::Instance()->RegisterPrintCopy(kopie.get());
    di.Druckmedium = dmDrucker;
    di.Treiber = drucker.uri();
    di.Printer().Name = drucker.uri();
    // Each sorted set reaches the printer as a job of its own, so the number of jobs counts the
    // copies: 2 for the letter and 6 for the successor, 8 in all.
    di.Sortiert = true;
    di.Exemplare = 2;
    const bool ok = drucke(a, huber.get());
    // Freed before the first assertion, since a failing ASSERT would leave the test with the
    // services still installed for the tests after it.
    TVeltaraServices::Free();
    ASSERT_TRUE(ok);
    EXPECT_EQ(drucker.jobs().size(), 2u + 6u) << "two sorted sets of the letter, then three per set of its successor";
    EXPECT_EQ(archiv.jobs().size(), 2u) << "the plug-in's copy of each document";
    const QString name = huber->IdText();
    EXPECT_EQ(kopie->gefragt, (QStringList {name, QStringLiteral("Kopie zu ") + name})) << "asked once per document";
}

TEST_F(Nachfolger, ASuccessorAskedForInThePrintDialogTakesItsChoiceAndCancelEndsTheChain)
{
    auto huber = adresse("Huber", "", "huber@example.at");
    const int32_t a = brief(1, QStringLiteral("Brief"));
    const int32_t b = brief(2, QStringLiteral("Kopie"));
    const int32_t c = brief(3, QStringLiteral("Abschrift"));
    // Only the step from the first form to the second asks for the dialog. The step to the third
    // sets no medium, so that document follows the choice made for the second.
    folgtAuf(a, b, [](TFormular& form) { form.SNachf_Druckmedium_Nr(nmDialog); });
    folgtAuf(b, c);
    QString angebotenesFormular, angeboteneEMail;
    bool vorschau = false;
    const QString datei = tmp.file(QStringLiteral("kopie.pdf"));
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& dlg) {
        // A dialog opened without a form yields an empty string here, so the comparison below
        // fails cleanly instead of reading through a null pointer.
        angebotenesFormular = dlg.formular() ? dlg.formular()->LVariante().trimmed() : QString();
        angeboteneEMail = dlg.InitEMail;
        vorschau = dlg.bildschirm();
        // The dialog starts with the job's preview ticked. It is switched off so that the
        // successor goes to the file; left on, it would turn up in gezeigt as a second entry.
        dlg.setBildschirm(false);
        return qktest::DruckDialogInDatei(dlg, datei);
    });
    di.Bildschirm = true;
    // The recipient is set on the job, apart from the root record handed to the run; the dialog
    // takes the e-mail address it proposes from here.
    di.SetEmpfaenger(huber.get());
    ASSERT_TRUE(drucke(a, huber.get()));
    EXPECT_EQ(angebotenesFormular, QStringLiteral("Kopie"));
    EXPECT_EQ(angeboteneEMail, QStringLiteral("huber@example.at")) << "the job's recipient";
    EXPECT_TRUE(vorschau) << "the job's preview is proposed";
    ASSERT_EQ(gezeigt.size(), 1u) << "the letter alone on the screen";
    EXPECT_EQ(gezeigt[0].dokument, huber->IdText());
    // The successor went where the dialog said, and so did its own successor, in a file of its
    // own next to it.
    EXPECT_TRUE(qktest::readAll(datei).startsWith("%PDF"));
    // Two PDFs must lie in the folder: kopie.pdf from the dialog, and one whose name contains
    // "Abschrift zu " for the third form, which must not have overwritten the first.
    const QStringList dateien = QDir(tmp.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(dateien.size(), 2) << dateien.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(dateien.filter(QStringLiteral("Abschrift zu ")).size() == 1) << dateien.join(QLatin1Char(',')).toStdString();

    // Cancel in the dialog: what printed so far stands, the chain ends there.
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    gezeigt.clear();
    di.Dokumentname.clear();
    // Cancelling the successor's dialog is no failure of the run: the letter was already shown, so
    // the call still returns true with one document recorded.
    EXPECT_TRUE(drucke(a, huber.get()));
    EXPECT_EQ(gezeigt.size(), 1u);
}

TEST_F(Nachfolger, APaymentRunsAdviceIsNamedAfterItsKindAndTheRunsDate)
{
    TZahlungsverkehr lauf;
    lauf.Init();
    lauf.SDatum(TDateTime::FromDate(QDate(2024, 3, 10)));
    struct Fall {
        int16_t liste;
        QString name;
    };
    int32_t code = 1;
    // Lists 112 and 113 put their own word before the run's date, so 10 March 2024 gives
    // "Überweisungsmitteilung 10.03.2024" for 112. List 9 has no such word and falls back to the
    // record's own IdText.
    for (const Fall& f : {Fall {112, QStringLiteral("Überweisungsmitteilung 10.03.2024")},
                          Fall {113, QStringLiteral("Einziehungsmitteilung 10.03.2024")},
                          Fall {9, lauf.IdText()}}) {
        // Every form gets its own code, 1 to 3, as all three stay stored side by side. None has a
        // successor, hence exactly one document per round.
        const int32_t form = brief(code++, QStringLiteral("Mitteilung"), f.liste);
        gezeigt.clear();
        di.Bildschirm = true;
        di.Dokumentname.clear();
        ASSERT_TRUE(drucke(form, &lauf)) << f.liste;
        ASSERT_EQ(gezeigt.size(), 1u);
        EXPECT_EQ(gezeigt[0].dokument, f.name) << f.liste;
    }
}

} // namespace
