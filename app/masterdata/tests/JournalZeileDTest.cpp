// The journal-line dialog with keys on a posted voucher: its text, its document type (by code or
// match code, also in the open item it created), and where a dropped file may go.

#include "app/masterdata/FJournalZeileD.h"
#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/tests/StammdatenTasten.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtWidgets/QRadioButton>

#include <QtWidgets/QApplication>

namespace {

TEST(JournalZeileAblage, ADroppedFileStaysInsideTheFolder)
{
    // A dropped name beside the path it must lead to under /tmp/x.
    struct Fall {
        const char* name;
        const char* pfad;
    };
    // Only the last part of the name counts, whether the separators are slashes or backslashes:
    // "../../etc/passwd" becomes "passwd" and "C:\Belege\R1.pdf" becomes "R1.pdf". A name of just
    // ".." leaves nothing usable and falls back to "Beleg".
    for (const Fall& f : {Fall {"Beleg.pdf", "/tmp/x/Beleg.pdf"}, Fall {"../../etc/passwd", "/tmp/x/passwd"},
                          Fall {"C:\\Belege\\R1.pdf", "/tmp/x/R1.pdf"}, Fall {"/abs/a.png", "/tmp/x/a.png"}, Fall {"..", "/tmp/x/Beleg"}})
        EXPECT_EQ(TfmJournalZeileD::AblagePfad(QStringLiteral("/tmp/x"), QString::fromLatin1(f.name)), QString::fromLatin1(f.pfad)) << f.name;
}

// Adds a scripted user interface to the posting fixture. A test queues the dialogs and messages it
// expects before the call that raises them. The dialog callbacks then work the form while it is
// open, and the database is read afterwards to see what was kept.
class JournalZeileD : public SaldenNeuFixture {
protected:
    // An expected dialog or message that never came would otherwise go unnoticed, because its
    // checks sit in a callback that did not run. Pending must therefore be zero at the end of each
    // test.
    void TearDown() override
    {
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        SaldenNeuFixture::TearDown();
    }
    TScriptedUiScope ui;
};

TEST_F(JournalZeileD, TextAndDocumentTypeChangeAlsoInTheOpenItem)
{
    // The type the voucher is changed to, with code 12 and short name GS. It forms open items just
    // as the invoice type does.
    const int32_t gutschrift = belegart(12, "GS", opBildung);
    const int32_t bew = zeileBuchen(kundeKto, erloes, "50", datum(2024, 4, 2)).first;
    TBaseKontoBewegung kb;
    kb.SetKeyID(bew);
    kb.GetPB()->Get(5);
    // The voucher's open item, as its posting would have made it.
    TBaseOPHeader oph;
    // The open-item header goes in first, since the movement below needs its id.
    oph.Init();
    oph.fKonto_ID = kundeKto;
    oph.fBelegart_ID = rechnungArt;
    oph.GetPB()->Insert();
    TBaseOPBewegung opb;
    opb.Init();
    opb.fOPHeader_ID = oph.fID;
    // This link to the account movement is how the open item can be found from the voucher.
    opb.fKontoBew_ID = bew;
    opb.fBelegart_ID = rechnungArt;
    opb.SOP_Bearbeitung_Nr(opBildung);
    opb.GetPB()->Insert();
    // Queued before Zeigen, which opens the dialog and runs this callback while it is up.
    ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmJournalZeileD*>(f);
        EXPECT_EQ(d->windowTitle().left(19), QStringLiteral("Buchungstext Editor"));
        EXPECT_EQ(d->edBelegart->text(), QStringLiteral("AR"));
        EXPECT_TRUE(d->edBelegdatum->isHidden()) << "only a reversal asks for date and number";
        // Zero stands for no document type. Confirming it brings the message and leaves the dialog
        // open, so the same callback can go on and enter a valid one.
        stammtest::Tippe(d->edBelegart, QStringLiteral("0"));
        ui.services.ExpectMessage(QStringLiteral("Belegart darf nicht leer sein!"), mrOk);
        stammtest::Ok(d->edBelegart);
        // Typed as a number, 12 is looked up as the code and the label shows the short name GS.
        stammtest::Tippe(d->edBelegart, QStringLiteral("12"));
        EXPECT_EQ(d->lbBelegart->text(), QStringLiteral("GS")) << "a number is the code";
        d->edBuchungstext->setFocus();
        d->edBuchungstext->setPlainText(QStringLiteral("Gutschrift April"));
        // The question has to be queued before OK is pressed. With Yes, the new type goes to the
        // open item as well as to the voucher.
        ui.services.ExpectMessage(QStringLiteral("Belegart im OP auch ändern?"), mrYes);
        stammtest::Ok(d->edBelegart);
    });
    EXPECT_TRUE(TfmJournalZeileD::Zeigen(kb.fJouZeile_ID));
    // From here on everything is read back from the database, because the dialog works on records
    // of its own.
    TJournalZeile z;
    z.SetKeyID(kb.fJouZeile_ID);
    z.GetPB()->Get(5);
    EXPECT_EQ(z.LBuchungstext().trimmed(), QStringLiteral("Gutschrift April"));
    TBaseJournalHeader h;
    h.SetKeyID(kb.fJouHead_ID);
    h.GetPB()->Get(5);
    EXPECT_EQ(int32_t(h.fBelegart_ID), gutschrift);
    // Both records still hold the invoice type from their insert. Without reading them again the
    // comparison would see those old values.
    opb.GetPB()->Get(5);
    EXPECT_EQ(int32_t(opb.fBelegart_ID), gutschrift);
    oph.GetPB()->Get(5);
    EXPECT_EQ(int32_t(oph.fBelegart_ID), gutschrift);
}

TEST_F(JournalZeileD, TheReportingButtonsOfferOnlyMovementsToReportAndEditTheirData)
{
    // A country and a service type must exist in master data, so that CH and 210 can be entered in
    // the reporting dialog later.
    TBaseNation n;
    n.Init();
    n.SCode(QStringLiteral("CH"));
    n.SISO_Code(QStringLiteral("CH"));
    n.GetPB()->Insert();
    TOeNBLeistungsart l;
    l.Init();
    l.fCode = 210;
    l.SBezeichnung(QStringLiteral("Beratung"));
    l.GetPB()->Insert();
    // the bank's ledger account reports its services
    TBaseKonto k;
    // The service type belongs to the ledger account, which is reached through the account's
    // fSachkonto_ID.
    k.SetKeyKonto_ID(bank);
    k.GetPB()->Get(5);
    TBaseSachkonto sk;
    sk.SetKeyID(k.fSachkonto_ID);
    sk.GetPB()->Get(5);
    // From now on movements on the bank account have something to report, while those on revenue
    // have not. Set before posting, so that both lines below find it in place.
    sk.fOeNB_Leistungsart_ID = l.fID;
    gebucht([&] { sk.GetPB()->Update(); });
    // Debit bank, credit revenue: one side with something to report and one without. The second
    // posting, customer to revenue, has none on either side.
    const auto [sollBew, habenBew] = zeileBuchen(bank, erloes, "80", datum(2024, 6, 3));
    const auto ohne = zeileBuchen(kundeKto, erloes, "20", datum(2024, 6, 4));
    auto zeileVon = [](int32_t bew) {
        TBaseKontoBewegung kb;
        kb.SetKeyID(bew);
        kb.GetPB()->Get(5);
        return int32_t(kb.fJouZeile_ID);
    };
    // Kept outside the callback so that the second dialog's height can be compared with the first.
    int hoeheMit = 0;
    ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmJournalZeileD*>(f);
        EXPECT_FALSE(d->nbSollOeNB->isHidden());
        EXPECT_TRUE(d->nbHabenOeNB->isHidden()) << "the revenue account reports nothing";
        hoeheMit = d->height();
        EXPECT_EQ(d->edBuchungstext->toPlainText(), QString()) << "a line without a text shows none";
        stammtest::Anschauen(d, "journal");
        // The inner dialog is queued before the key press, since the space key on the button opens
        // it at once.
        ui.services.ExpectModal(QStringLiteral("fmOenbKontoeinstellung"), [](TFormBase* o) {
            auto* od = static_cast<TfmOenbKontoeinstellung*>(o);
            EXPECT_EQ(od->edKonto->text().left(4), QStringLiteral("2800"));
            stammtest::Tippe(od->edLeistungsart->edit, QStringLiteral("210"));
            stammtest::Tippe(od->edNation->edit, QStringLiteral("CH"));
            od->rbExport->setChecked(true);
            stammtest::Ok(od->edLeistungsart->edit);
        });
        d->nbSollOeNB->setFocus();
        QTest::keyClick(d->nbSollOeNB, Qt::Key_Space);
        // Zero shows that the button really opened the inner dialog and that its callback ran.
        EXPECT_EQ(ui.services.Pending(), 0);
        // The journal line is cancelled, yet the checks below find the reporting data stored: the
        // inner dialog's OK saved them on its own.
        d->nbCancel->click();
    });
    TfmJournalZeileD::Zeigen(zeileVon(sollBew));
    TKontoBewegung gemeldet;
    gemeldet.SetKeyID(sollBew);
    gemeldet.GetPB()->Get(5);
    EXPECT_EQ(int32_t(gemeldet.fOeNB_Leistungsart_ID), l.fID);
    EXPECT_EQ(int32_t(gemeldet.fOeNB_Leist_Nation_ID), n.fID);
    EXPECT_TRUE(bool(gemeldet.fOeNB_IstExport));
    // The counter movement of the same line must stay untouched, as only the debit button was
    // used.
    TKontoBewegung andere;
    andere.SetKeyID(habenBew);
    andere.GetPB()->Get(5);
    EXPECT_EQ(int32_t(andere.fOeNB_Leistungsart_ID), 0);
    // a line with nothing to report shows neither button and is a row shorter
    ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmJournalZeileD*>(f);
        EXPECT_TRUE(d->nbSollOeNB->isHidden());
        EXPECT_TRUE(d->nbHabenOeNB->isHidden());
        EXPECT_LT(d->height(), hoeheMit);
        d->nbCancel->click();
    });
    TfmJournalZeileD::Zeigen(zeileVon(ohne.first));
    // Neither closing by Cancel nor the inner save may leave a transaction open.
    EXPECT_FALSE(TransactionActive());
}

} // namespace
