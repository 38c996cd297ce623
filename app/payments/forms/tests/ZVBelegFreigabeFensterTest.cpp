// The document archive's payment release in the proposal editor: with the archive active and the
// client's release setting on, an invoice whose document the archive has not released is refused
// when taken into a payment run, and left out, with a line in the program's log, by the automatic
// addition.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"
#include "app/services/FProtokollD.h"
#include "app/settlement/tests/ArchivFreigabe.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

namespace {

class ZVBelegFreigabeFenster : public ZahlungsvorschlagFenster {
protected:
    void SetUp() override
    {
        ZahlungsvorschlagFenster::SetUp();
        if (HasFatalFailure())
            return;
        archiv = std::make_unique<TArchivFreigabe>();
    }
    void TearDown() override
    {
        archiv.reset();
        ZahlungsvorschlagFenster::TearDown();
    }
    // The invoice's voucher carries the archive document uid.
    void dokument(int32_t opID, const QString& uid)
    {
        TOPHeader op;
        ASSERT_TRUE(OPLiesID(op, opID));
        TOPBewegung* entstehung = op.LEntstehung();
        ASSERT_NE(entstehung, nullptr);
        TKontoBewegung kb;
        ASSERT_TRUE(OPLiesID(kb, entstehung->fKontoBew_ID));
        TJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, kb.fJouHead_ID));
        kopf.SExterneUID(uid);
        gebucht([&] { kopf.GetPB()->Update(); });
    }
    // The candidate with the number taken alone with Ctrl+O.
    static void nimm(TfmZahlungsverkehrD* d, const QString& nr)
    {
        for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i)
            if (d->lvJournalOP->topLevelItem(i)->text(3).trimmed() == nr)
                d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(i), 0, QItemSelectionModel::ClearAndSelect);
        ASSERT_EQ(d->lvJournalOP->currentItem()->text(3).trimmed(), nr);
        taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
    }
    static QString fehlt(int32_t opID)
    {
        TOPHeader op;
        EXPECT_TRUE(OPLiesID(op, opID));
        return QStringLiteral("Zahlungsfreigabe für ") + op.IdText() + QStringLiteral(" fehlt!");
    }
    std::unique_ptr<TArchivFreigabe> archiv;
};

TEST_F(ZVBelegFreigabeFenster, OnlyInvoicesWhoseDocumentTheArchiveReleasedArePaid)
{
    const int32_t frei = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t gesperrt = rechnung("R2", "200", fensterTag(3, 2));
    const int32_t ohneBeleg = rechnung("R3", "300", fensterTag(3, 3));
    dokument(frei, QStringLiteral("DOC-1"));
    dokument(gesperrt, QStringLiteral("DOC-2"));
    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), 3);
        // Without the archive's answer the release cannot be checked: said so, nothing taken.
        ui.services.ExpectMessage(QStringLiteral("Die Zahlungsfreigabe des Belegarchivs ist in dieser Version noch nicht verfügbar."), 1);
        nimm(d, QStringLiteral("R1"));
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0);

        TCustomActionListEx archiv;
        TCustomActionExItm* suche = archiv.AddAction();
        suche->SetName(QStringLiteral("PPBelegSucheZahlungsFreigabe"));
        int fragen = 0;
        suche->SetPublicFunction([&](const QVariantList&, QVariant& r) {
            ++fragen;
            r = QStringLiteral("DOC-9,DOC-1");
        });
        nimm(d, QStringLiteral("R1"));
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("100")});
        ui.services.ExpectMessage(fehlt(gesperrt), 1);
        nimm(d, QStringLiteral("R2"));
        // An invoice without document is paid only when the client allows it.
        ui.services.ExpectMessage(fehlt(ohneBeleg), 1);
        nimm(d, QStringLiteral("R3"));
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("100")});
        EXPECT_EQ(fragen, 1) << "the archive is asked once per list";
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);

    // Allowed without document: the automatic addition takes it and logs the blocked invoice
    // in the program's log, shown after its message.
    MandantDivEinstellung2->SBelegarchivZahlungsfreigabeOhneBelegOK(true);
    TOPHeader op;
    ASSERT_TRUE(OPLiesID(op, gesperrt));
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, lief));
    const QString log = op.IdText() + u' ' + konto.LKurztext().trimmed() + QStringLiteral(" Archivbeleg: DOC-2");
    TCustomActionListEx archiv;
    TCustomActionExItm* suche = archiv.AddAction();
    suche->SetName(QStringLiteral("PPBelegSucheZahlungsFreigabe"));
    suche->SetPublicFunction([](const QVariantList&, QVariant& r) { r = QStringLiteral("DOC-1"); });
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), 2);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
            auto* z = static_cast<TfmZahlungsFrist*>(frist);
            tippe(z->edDatum, QStringLiteral("30.04.2024"));
            taste(z->edDatum, Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("Es wurden 1 OP übernommen."), mrOk);
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
            auto* prot = static_cast<TfmProtokollD*>(p);
            EXPECT_EQ(prot->meTitel->toPlainText(), QStringLiteral("Zahlungsverkehr Automatik: nicht freigegebene fällige OP"));
            EXPECT_EQ(prot->edAnz->text(), QStringLiteral("1"));
            ASSERT_EQ(StdLog().Count(), 1);
            EXPECT_EQ(StdLog().GetItem(0)->text(), log);
            taste(prot->nbCancel, Qt::Key_Escape);
        });
        taste(d->sbAddAll, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The automatic addition puts its items on lines of their own.
        EXPECT_EQ(spalte(d->lvZahlOP, 2), (QStringList {zahl("100"), zahl("300")}));
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R2")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(ui.services.Log().join(u'\n').contains(log)) << "the log is not in the message";
}

} // namespace
