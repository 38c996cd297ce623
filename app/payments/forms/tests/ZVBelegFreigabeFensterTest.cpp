// The document archive's payment release in the proposal editor: with the archive active and the
// client's release setting on, an invoice whose document the archive has not released is refused
// when taken into a payment run, and left out, with a line in the program's log, by the automatic
// addition.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"
#include "app/services/FProtokollD.h"
#include "app/settlement/tests/ArchivFreigabe.h"
#include "tests/TestSupport.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include <QtCore/QScopeGuard>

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
    // The invoice's voucher posted by the user userID.
    void gebuchtVon(int32_t opID, int32_t userID)
    {
        TOPHeader op;
        ASSERT_TRUE(OPLiesID(op, opID));
        TKontoBewegung kb;
        ASSERT_TRUE(OPLiesID(kb, op.LEntstehung()->fKontoBew_ID));
        TJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, kb.fJouHead_ID));
        kopf.fBenutzer_ID = userID;
        gebucht([&] { kopf.GetPB()->Update(); });
    }
    // Each candidate's number with the icon of its first column; a drawn icon is checked to be there.
    static QStringList bilder(TfmZahlungsverkehrD* d)
    {
        QStringList r;
        for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = d->lvJournalOP->topLevelItem(i);
            const int bild = it->data(0, TfmZahlungsverkehrD::BildRolle).toInt();
            EXPECT_EQ(it->icon(0).isNull(), bild < 0) << it->text(3).toStdString();
            r << it->text(3).trimmed() + u':' + QString::number(bild);
        }
        r.sort();
        return r;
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

// The candidates' icons tell why an item is not paid: no bank connection, a document the archive
// has not released (and, after the automatic addition left it out, that it was left out for
// it), a payment item without document, one the user may not see.
TEST_F(ZVBelegFreigabeFenster, TheCandidateIconsShowTheDocumentsReleaseAndWhatTheAutomaticAdditionLeftOut)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t ohneBank = weitererLieferant("33002");
    const int32_t frei = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t gesperrt = rechnung("R2", "200", fensterTag(3, 2));
    rechnung("R3", "300", fensterTag(3, 3));
    const int32_t fremd = rechnung("R4", "400", fensterTag(3, 4));
    rechnung("R5", "500", fensterTag(3, 5), "0", 0, ohneBank);
    dokument(frei, QStringLiteral("DOC-1"));
    dokument(gesperrt, QStringLiteral("DOC-2"));
    dokument(fremd, QStringLiteral("DOC-4"));
    // The user may not see the documents of vouchers that others posted.
    ASSERT_EQ(FibuInfo, nullptr);
    qktest::TempFolder fibu;
    DFibuKl::CreateFibuInfo(fibu.path() + QStringLiteral("/Fibu"));
    const auto ohneFibu = qScopeGuard([] { DFibuKl::FreeFibuInfo(); });
    TSBenutzer* ich = FibuInfo->SBenutzer();
    ASSERT_NE(ich, nullptr);
    ich->fID = 7;
    ich->fBelegarchiv = false;
    gebuchtVon(fremd, 8);
    for (int32_t id : {frei, gesperrt})
        gebuchtVon(id, 7);
    TCustomActionListEx aktionen;
    TCustomActionExItm* suche = aktionen.AddAction();
    suche->SetName(QStringLiteral("PPBelegSucheZahlungsFreigabe"));
    suche->SetPublicFunction([](const QVariantList&, QVariant& r) { r = QStringLiteral("DOC-1,DOC-4"); });

    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), 5);
        EXPECT_EQ(bilder(d), (QStringList {QStringLiteral("R1:4"), QStringLiteral("R2:6"), QStringLiteral("R3:9"), QStringLiteral("R4:5"),
                                           QStringLiteral("R5:10")}));
        // The document number is blue where the archive holds the document, its hint the document's id.
        const QMap<QString, QString> ids {{QStringLiteral("R1"), QStringLiteral("DOC-1")}, {QStringLiteral("R2"), QStringLiteral("DOC-2")},
                                          {QStringLiteral("R4"), QStringLiteral("DOC-4")}};
        for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = d->lvJournalOP->topLevelItem(i);
            const bool mitBeleg = ids.contains(it->text(3).trimmed());
            EXPECT_EQ(it->foreground(3).color() == QColor(0, 0, 255), mitBeleg) << it->text(3).toStdString();
            EXPECT_EQ(it->toolTip(3), ids.value(it->text(3).trimmed())) << it->text(3).toStdString();
        }

        // Alt+B and a click on the icon show the document, unless someone else posted it.
        TCustomActionExItm* anzeigen = aktionen.AddAction();
        anzeigen->SetName(QStringLiteral("PPDokumentAnzeigen"));
        QStringList gezeigt;
        anzeigen->SetPublicFunction([&](const QVariantList& a, QVariant&) { gezeigt << a.value(0).toString(); });
        const auto zeile = [d](const char* nr) {
            for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i)
                if (d->lvJournalOP->topLevelItem(i)->text(3).trimmed() == QLatin1String(nr))
                    return d->lvJournalOP->topLevelItem(i);
            return static_cast<QTreeWidgetItem*>(nullptr);
        };
        const auto symbolKlick = [d](QTreeWidgetItem* it) {
            const QRect r = d->lvJournalOP->visualItemRect(it);
            QTest::mouseClick(d->lvJournalOP->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
            QApplication::processEvents();
        };
        EXPECT_TRUE(d->miBelegarchiv->isVisible());
        d->lvJournalOP->setCurrentItem(zeile("R1"));
        EXPECT_TRUE(d->miBelegarchiv->isEnabled());
        taste(d->lvJournalOP, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(gezeigt, QStringList {QStringLiteral("DOC-1")});
        d->lvJournalOP->setCurrentItem(zeile("R3"));
        EXPECT_FALSE(d->miBelegarchiv->isEnabled()) << "no document";
        d->lvJournalOP->setCurrentItem(zeile("R4"));
        EXPECT_FALSE(d->miBelegarchiv->isEnabled()) << "posted by another user";
        taste(d->lvJournalOP, Qt::Key_B, Qt::AltModifier);
        ui.services.ExpectMessage(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."), mrOk);
        symbolKlick(zeile("R4"));
        EXPECT_EQ(ui.services.Pending(), 0);
        d->lvJournalOP->setCurrentItem(zeile("R2"));
        symbolKlick(zeile("R2"));
        EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("DOC-1"), QStringLiteral("DOC-2")}));

        // "<<" takes the released items, leaves out the unreleased ones and the one without bank.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
            auto* z = static_cast<TfmZahlungsFrist*>(frist);
            tippe(z->edDatum, QStringLiteral("30.04.2024"));
            taste(z->edDatum, Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("Es wurden 2 OP übernommen."), mrOk);
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
            // Left out for the release before the bank is looked at: also the item without bank.
            EXPECT_EQ(static_cast<TfmProtokollD*>(p)->edAnz->text(), QStringLiteral("3"));
            taste(static_cast<TfmProtokollD*>(p)->nbCancel, Qt::Key_Escape);
        });
        taste(d->sbAddAll, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->FErrorliste.size(), 3);
        EXPECT_EQ(bilder(d), (QStringList {QStringLiteral("R2:2"), QStringLiteral("R3:9"), QStringLiteral("R5:10")}));

        // A new filter builds the candidates anew: what the last addition left out is forgotten.
        taste(d->lvJournalOP, Qt::Key_F11);
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_TRUE(d->FErrorliste.isEmpty());
        EXPECT_EQ(bilder(d), (QStringList {QStringLiteral("R2:6"), QStringLiteral("R3:9"), QStringLiteral("R5:10")}));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);

    // Without the client's release the archive only shows that the document is there; without
    // the archive only the missing bank connection is shown.
    for (const auto& [aktiv, erwartet] :
         {std::pair {true, QStringList {QStringLiteral("R2:0"), QStringLiteral("R3:-1"), QStringLiteral("R5:10")}},
          std::pair {false, QStringList {QStringLiteral("R2:-1"), QStringLiteral("R3:-1"), QStringLiteral("R5:10")}}}) {
        MandantDivEinstellung2->SBelegarchivZahlungsfreigabe(false);
        glbBelegArchivAktiv = aktiv;
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            EXPECT_EQ(bilder(d), erwartet) << aktiv;
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

} // namespace
