// Deleting every movement of the client: asked first naming the client, everything goes in one
// transaction with the cost balances following, a failure leaves all in place and is shown, and
// the dialog cannot be closed while the removal runs.

#include "app/costtools/FKontoSucheStatus.h"
#include "app/costtools/tests/UmlageFixture.h"
#include "app/mainwindow/FMainFibu.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFirma.h"

#include <QtWidgets/QPushButton>

// Compares record counts of four tables before and after the removal. One test starts the dialog
// through its menu command and scripts the answers; the other creates the dialog itself, plays the
// running state by setting Abbruch and then makes the removal fail. Expected questions and dialogs
// are registered before the click or command that raises them, because the answer is needed while
// that call is still running. Abbruch is the shared switch: false refuses closing, true allows it.
class BewegungenLoeschen_ : public UmlageLauf_ {
protected:
    template <class R>
    static int anzahl()
    {
        int n = 0;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    static std::vector<int> bestand()
    {
        // The order is fixed for the comparisons: journal headers, journal lines, account
        // movements, cost movements.
        return {anzahl<TBaseJournalHeader>(), anzahl<TBaseJournalZeile>(), anzahl<TBaseKontoBewegung>(), anzahl<TBaseKoreBewegung>()};
    }
    static QString frage() { return QStringLiteral("Sollen wirklich ALLE Bewegungsdaten"); }
};

TEST_F(BewegungenLoeschen_, TheMenuCommandAsksNamingTheClientAndRemovesEveryMovement)
{
    // The postings and the run of the key fill the four tables, so the zeros after the removal
    // mean something; an empty table would already fail the ASSERT_GT below.
    gemeinkosten("1", "300,00");
    gemeinkosten("2", "200,00");
    schluessel(true, beProzent, {{"K2", "100"}});
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    const std::vector<int> vorher = bestand();
    for (int n : vorher)
        ASSERT_GT(n, 0);
    ASSERT_NE(firmenStamm, nullptr);
    auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBewegungenLoesche"));
    ASSERT_TRUE(bool(befehl)) << "installed by the program's start";

    ui.services.ExpectModal(QStringLiteral("fmKontoSucheStatus"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKontoSucheStatus*>(form);
        EXPECT_EQ(d->Caption(), QStringLiteral("Suchbegriffe erneuern"));
        // No keeps everything.
        ui.services.ExpectMessage(frage(), mrNo);
        d->nbBewLoeschen->click();
        EXPECT_EQ(bestand(), vorher);
        ui.services.ExpectMessage(frage(), mrYes);
        d->nbBewLoeschen->click();
        EXPECT_EQ(bestand(), (std::vector<int> {0, 0, 0, 0}));
        EXPECT_EQ(d->Caption(), QStringLiteral("Suchbegriffe erneuern Fertig"));
        EXPECT_TRUE(d->Abbruch) << "the dialog may close now";
        d->nbAbbruch->click();
        EXPECT_EQ(d->ModalResult(), mrCancel);
    });
    // Runs the lambda above while the dialog is open. The log is searched afterwards, since
    // question and client name must stand in the same line.
    befehl(nullptr);
    bool frageNenntMandanten = false;
    for (const QString& l : ui.services.Log())
        frageNenntMandanten = frageNenntMandanten || (l.contains(frage()) && l.contains(u'"' + firmenStamm->LName_1().trimmed() + u'"'));
    EXPECT_TRUE(frageNenntMandanten) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_EQ(monatsSalden(), C("0")) << "the cost month balances went with the movements";
}

TEST_F(BewegungenLoeschen_, AFailureLeavesEveryMovementAndClosingWaitsForTheRemoval)
{
    gemeinkosten("1", "300,00");
    const std::vector<int> vorher = bestand();
    std::unique_ptr<TfmKontoSucheStatus> d(TFormBase::CreateForm<TfmKontoSucheStatus>());
    d->Abbruch = false;
    bool darf = true;
    d->FormCloseQuery(darf);
    EXPECT_FALSE(darf) << "closing is refused while the removal runs";
    d->Abbruch = true;
    d->FormCloseQuery(darf);
    EXPECT_TRUE(darf);

    // A locked year refuses removing its vouchers in the middle of the run.
    gebucht([&] {
        TBuchungsjahr j;
        j.SetKeyID(j2024);
        j.GetPB()->Get(5);
        j.SBelegdatum_Sperre(datum(2024, 12, 31));
        j.GetPB()->Update();
    });
    ui.services.ExpectMessage(frage(), mrYes);
    // Called directly instead of by a click, because Qt does not support exceptions leaving a slot
    // through its signal.
    EXPECT_THROW(d->nbBewLoeschenClick(), Exception);
    EXPECT_EQ(bestand(), vorher) << "nothing was removed";
    // After the failure the dialog is usable again: it may close, and the button accepts another
    // attempt.
    EXPECT_TRUE(d->Abbruch);
    EXPECT_FALSE(d->Running);
    EXPECT_TRUE(d->nbBewLoeschen->isEnabled());
    EXPECT_FALSE(d->Caption().endsWith(QLatin1String("Fertig")));
}
