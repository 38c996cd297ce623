// The processing dialog and its undo on a client with vouchers posted as the booking dialog posts
// them: the date proposed from the home tax office's returns, whose vouchers a user may process,
// the protocol and the document-date lock of a run, the VAT print that needs processed vouchers,
// and taking the mark back.

#include "app/vat/tests/UVAFixture.h"

#include "app/maintenance/FVerarbeiten.h"
#include "app/maintenance/FVerarbeitenUndo.h"
#include "app/maintenance/Verarbeiten.h"
#include "app/maintenance/VerarbeitenInstallieren.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/vat/UVADruck.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

class Verarbeiten : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        if (HasFatalFailure())
            return;
        detailU1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
        admin(false);
    }
    void TearDown() override
    {
        ListenDruck::SetDruckDialogHook({});
        admin(false);
        UVAFixture::TearDown();
    }
    // The logged-in bookkeeper as an administrator of the system, or not.
    static void admin(bool ja)
    {
        if (systemInfo && systemInfo->Benutzer())
            systemInfo->Benutzer()->fAdministrator = ja;
    }
    // The header of the voucher numbered nr.
    static std::unique_ptr<TBaseJournalHeader> kopf(const char* nr)
    {
        auto h = std::make_unique<TBaseJournalHeader>();
        h->GetPB()->SetStatusFilter({4, 9});
        for (h->GetPB()->First(); h->GetPB()->status() == 0; h->GetPB()->Next())
            if (h->LBelegnummer_Alt().trimmed() == QLatin1String(nr))
                return h;
        ADD_FAILURE() << "no voucher " << nr;
        return nullptr;
    }
    static bool verarbeitet(const char* nr)
    {
        auto h = kopf(nr);
        return h && h->fVerarbeitet;
    }
    // A sale of 100.00 net at 20 % on the day.
    void verkauf(const char* nr, TDateTime datum) { buchen(nr, datum, {{ust, detailU1, "20", "100", "20"}}); }
    // The voucher was entered by the client's other user.
    static void fremderBenutzer(const char* nr)
    {
        auto h = kopf(nr);
        ASSERT_NE(h, nullptr);
        const int32_t id = h->fID, gast = benutzerID("GAST");
        ASSERT_NE(gast, 0);
        gebucht([&] {
            TBaseMBenutzer m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeySBenutzerID(gast);
            m.GetPB()->Get(5);
            if (m.GetPB()->status() != 0) {
                m.Init();
                m.fSBenutzer_ID = gast;
                m.GetPB()->Insert();
            }
            TBaseJournalHeader k;
            k.SetKeyID(id);
            k.GetPB()->Curr();
            k.fBenutzer_ID = gast;
            k.GetPB()->Update();
        });
    }
    // The dialog's command of the key, as its shortcut runs it.
    static void befehl(TFormBase* d, const char* name)
    {
        QAction* a = d->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    std::unique_ptr<TfmVerarbeiten> dialog()
    {
        std::unique_ptr<TfmVerarbeiten> d(TFormBase::CreateForm<TfmVerarbeiten>(Hauptfenster()));
        d->InitForm();
        return d;
    }
    // The print dialog shows the protocol on the screen; the texts of its pages, joined.
    void protokollAufBildschirm()
    {
        vorschauMitschreiben();
        ListenDruck::SetDruckDialogHook([](TfmDruckenD& d) {
            d.rbBildschirm->click();
            return true;
        });
    }
    QString protokoll() const { return vorschauen.empty() ? QString() : vorschauen.back().join(u'\n'); }
    // The first return month of 2024 of the office marked printed.
    void januarGedruckt()
    {
        THausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        hf.SetKeyID(finanzamt);
        hf.GetPB()->Curr();
        gebucht([&] {
            std::unique_ptr<TUVA> u = TUVA::CreateUngedruckteUVA(AktBuchungsJahr, &hf, 0);
            ASSERT_NE(u, nullptr);
            ASSERT_EQ(int32_t(u->fMwst_Periode), 202401);
            u->fGedruckt = true;
            u->GetPB()->Update();
        });
    }

    int32_t detailU1 = 0;
};

TEST_F(Verarbeiten, TheDateProposedIsTheEndOfTheFirstReturnNotPrintedAndTheYearsEndForTheWholeYear)
{
    {
        auto d = dialog();
        EXPECT_EQ(d->edBJ->text(), TBuchungsjahr::LBuchungsjahrVonBis(AktBuchungsJahr));
        EXPECT_EQ(d->Bis(), QDate(2024, 1, 31)) << "the first monthly return";
        EXPECT_TRUE(d->edVerarbeitenBis->isEnabled());
        d->cbGanzesJahr->click();
        EXPECT_EQ(d->Bis(), QDate(2024, 12, 31));
        EXPECT_FALSE(d->edVerarbeitenBis->isEnabled());
        d->cbGanzesJahr->click();
        EXPECT_EQ(d->Bis(), QDate(2024, 1, 31));
        EXPECT_TRUE(d->lbInfoText->isHidden()) << "no reason without a VAT return";
    }
    // A quarterly office whose first return not printed is February's: the quarter's end.
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) { bj.SUVA_Art_Nr(uaVierteljj); });
    januarGedruckt();
    EXPECT_EQ(dialog()->Bis(), QDate(2024, 3, 31));
    // Without a home tax office the year's end.
    firmenStamm->fHausfinanzamt_ID = 0;
    firmenStamm->SNation_Code(QStringLiteral("X"));
    EXPECT_EQ(dialog()->Bis(), QDate(2024, 12, 31));
}

TEST_F(Verarbeiten, AUserWhoIsNoAdministratorProcessesOnlyHisOwnVouchersWhateverHisProfileSays)
{
    verkauf("R1", tag(2024, 1, 10));
    verkauf("R2", tag(2024, 1, 11));
    fremderBenutzer("R2");
    ListenDruck::SpeichereProfilzeilen(1, QStringLiteral("Verarbeiten"),
                                       {QStringLiteral("cbNichtNurEigene=1"), QStringLiteral("cbDruck=0")});
    auto d = dialog();
    EXPECT_FALSE(d->cbNichtNurEigene->isEnabled());
    EXPECT_FALSE(d->cbNichtNurEigene->isChecked()) << "the stored tick does not give the right";
    EXPECT_FALSE(d->cbDruck->isChecked()) << "the stored choice";
    befehl(d.get(), "miVerarbeiten");
    EXPECT_EQ(d->ModalResult(), mrOk);
    EXPECT_TRUE(verarbeitet("R1"));
    EXPECT_FALSE(verarbeitet("R2")) << "another user's voucher";

    // The administrator's tick processes every user's vouchers.
    admin(true);
    auto a = dialog();
    EXPECT_TRUE(a->cbNichtNurEigene->isEnabled());
    a->cbNichtNurEigene->setChecked(true);
    befehl(a.get(), "miVerarbeiten");
    EXPECT_TRUE(verarbeitet("R2"));
    // and the choice is kept for the next time
    EXPECT_TRUE(dialog()->cbNichtNurEigene->isChecked());
}

TEST_F(Verarbeiten, ARunPrintsTheProtocolOfItsVouchersAndMovesTheDocumentDateLockOnlyForward)
{
    verkauf("R1", tag(2024, 1, 10));
    verkauf("R2", tag(2024, 2, 12));
    protokollAufBildschirm();
    auto d = dialog();
    EXPECT_TRUE(d->cbDruck->isChecked()) << "the protocol by default";
    d->cbBelegdatumssperre->setChecked(true);
    befehl(d.get(), "miVerarbeiten");
    EXPECT_TRUE(verarbeitet("R1"));
    EXPECT_FALSE(verarbeitet("R2")) << "after the date";
    ASSERT_EQ(vorschauen.size(), 1u) << "one protocol";
    EXPECT_TRUE(protokoll().contains(QStringLiteral("R1"))) << protokoll().toStdString();
    EXPECT_FALSE(protokoll().contains(QStringLiteral("R2"))) << protokoll().toStdString();
    EXPECT_EQ(AktBuchungsJahr->LBelegdatum_Sperre().ToDate(), QDate(2024, 1, 31)) << "the current year read again";

    // A run up to an earlier date leaves the lock where it is.
    verkauf("R3", tag(2024, 2, 1));
    auto frueher = dialog();
    frueher->cbDruck->setChecked(false);
    frueher->cbBelegdatumssperre->setChecked(true);
    frueher->cbGanzesJahr->setChecked(false);
    frueher->SetBis(QDate(2024, 1, 20));
    befehl(frueher.get(), "miVerarbeiten");
    EXPECT_EQ(AktBuchungsJahr->LBelegdatum_Sperre().ToDate(), QDate(2024, 1, 31));
    EXPECT_FALSE(verarbeitet("R3"));
    EXPECT_EQ(vorschauen.size(), 1u) << "a run without protocol prints none";
}

TEST_F(Verarbeiten, TheProcessingOfAnotherYearPrintsThatYearsVouchers)
{
    verkauf("R1", tag(2024, 3, 3));
    protokollAufBildschirm();
    // The dialog started on 2024, while the user works in 2025.
    TfmMainFibu* main = Hauptfenster();
    main->ChangeBJTo(j2025);
    ASSERT_EQ(int32_t(AktBuchungsJahr->fID), j2025);
    const auto zurueck = qScopeGuard([main, this] { main->ChangeBJTo(j2024); });
    std::unique_ptr<TfmVerarbeiten> d(TFormBase::CreateForm<TfmVerarbeiten>(main));
    d->SetBuchungsjahr(j2024);
    d->InitForm();
    d->SetBis(QDate(2024, 3, 31));
    befehl(d.get(), "miVerarbeiten");
    EXPECT_TRUE(verarbeitet("R1"));
    EXPECT_TRUE(protokoll().contains(QStringLiteral("R1"))) << protokoll().toStdString();
    EXPECT_EQ(int32_t(AktBuchungsJahr->fID), j2025) << "the user's year after the print";
}

TEST_F(Verarbeiten, AVatReturnThatNeedsProcessedVouchersOpensTheProcessingWithItsReason)
{
    verkauf("R1", tag(2024, 1, 10));
    verkauf("R2", tag(2024, 1, 11));
    fremderBenutzer("R2");
    admin(true);
    TUVADruck job;
    job.InternalMode = UVAListe::kUVA;
    job.Hausfinanzamt = QStringLiteral("A");
    job.von = tag(2024, 1, 1);
    job.bis = tag(2024, 1, 31);
    job.Monatssumme = true;
    // The processing is cancelled: the return says why it cannot go on.
    ui.services.ExpectModal(QStringLiteral("fmVerarbeiten"), [](TFormBase* f) {
        auto* d = static_cast<TfmVerarbeiten*>(f);
        EXPECT_TRUE(d->lbInfoText->isVisibleTo(d));
        EXPECT_EQ(d->lbInfoText->text(),
                  QStringLiteral("\r\nZum Abgeben der UVA 01.2024 bis 01.2024 ist es notwendig die Buchungen bis 31.01.2024 zu "
                                 "verarbeiten.\r\n\r\nSollten Sie keinen Echtdruck der UVA machen wollen, können Sie den Vorgang "
                                 "abbrechen und einen Probedruck durchführen."));
        EXPECT_EQ(d->Bis(), QDate(2024, 1, 31));
        EXPECT_FALSE(d->cbGanzesJahr->isChecked());
        EXPECT_TRUE(d->cbNichtNurEigene->isChecked()) << "every user's vouchers for the return";
        befehl(d, "miSchliessen");
    });
    try {
        job.Drucken();
        ADD_FAILURE() << "the return ran on unprocessed vouchers";
    } catch (const EUVAVerarbeitenException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("noch nicht verarbeitet!"))) << e.Message().toStdString();
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(verarbeitet("R1"));

    // Processed from the dialog, the return goes on to its print, here cancelled in its dialog.
    ui.services.ExpectModal(QStringLiteral("fmVerarbeiten"), [](TFormBase* f) {
        auto* d = static_cast<TfmVerarbeiten*>(f);
        d->cbDruck->setChecked(false);
        befehl(d, "miVerarbeiten");
    });
    bool gefragt = false;
    ListenDruck::SetDruckDialogHook([&gefragt](TfmDruckenD&) {
        gefragt = true;
        return false;
    });
    job.Drucken();
    EXPECT_TRUE(gefragt) << "the return's print dialog after the processing";
    EXPECT_TRUE(verarbeitet("R1"));
    EXPECT_TRUE(verarbeitet("R2"));
}

TEST_F(Verarbeiten, TheUndoTakesTheMarkBackForAnAdministratorAndTheRedoOnlyGivesItToVouchersProcessedOnce)
{
    verkauf("R1", tag(2024, 1, 10));
    verkauf("R2", tag(2024, 1, 20));
    // Two lines of one voucher on the revenue account: the voucher changes once.
    buchen("R3", tag(2024, 1, 15), {{ust, detailU1, "20", "50", "10"}, {ust, detailU1, "20", "30", "6"}});
    verarbeiten(tag(2024, 1, 15));
    ASSERT_TRUE(verarbeitet("R1"));
    ASSERT_TRUE(verarbeitet("R3"));
    ASSERT_FALSE(verarbeitet("R2"));
    std::unique_ptr<TfmVerarbeitenUndo> d(TFormBase::CreateForm<TfmVerarbeitenUndo>(Hauptfenster()));
    d->show();
    // Only an administrator takes the mark back.
    ui.services.ExpectMessage(QStringLiteral("Nur Administratoren dürfen diese Funktion ausführen!"), mrOk);
    d->nbUndo->click();
    EXPECT_TRUE(verarbeitet("R1"));
    admin(true);
    // An account nobody has.
    d->edKonto->setText(QStringLiteral("99999"));
    ui.services.ExpectMessage(QStringLiteral("Konto nicht gefunden"), mrOk);
    d->nbUndo->click();
    EXPECT_TRUE(verarbeitet("R1"));
    EXPECT_EQ(ui.services.Pending(), 0);

    QStringList protokoll;
    TZeilenBroadcastRecv empfaenger(ProtokollStufeStandard, [&protokoll](const QString& z) {
        if (z.contains(QStringLiteral("verarbeitet zurückgenommen von")))
            protokoll << z;
    });
    // The revenue account of the sales.
    d->edKonto->setText(QStringLiteral("4200"));
    d->nbUndo->click();
    EXPECT_FALSE(verarbeitet("R1"));
    EXPECT_FALSE(verarbeitet("R3"));
    EXPECT_EQ(protokoll.size(), 2) << protokoll.join(u'\n').toStdString();
    // The redo gives the mark back to the two that were processed, not to the one never processed.
    d->nbRedp->click();
    EXPECT_TRUE(verarbeitet("R1"));
    EXPECT_TRUE(verarbeitet("R3"));
    EXPECT_FALSE(verarbeitet("R2"));
    // Without an account the document dates choose.
    d->edKonto->clear();
    d->edVon->SetAsDateTime(tag(2024, 1, 12));
    d->nbUndo->click();
    EXPECT_TRUE(verarbeitet("R1")) << "before the range";
    EXPECT_FALSE(verarbeitet("R3"));
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
