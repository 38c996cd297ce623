// The journal-line dialog with keys on a posted voucher: its text, its document type (by code or
// match code, also in the open item it created), and where a dropped file may go.

#include "app/masterdata/FJournalZeileD.h"
#include "app/masterdata/tests/StammdatenTasten.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QApplication>

namespace {

TEST(JournalZeileAblage, ADroppedFileStaysInsideTheFolder)
{
    struct Fall {
        const char* name;
        const char* pfad;
    };
    for (const Fall& f : {Fall {"Beleg.pdf", "/tmp/x/Beleg.pdf"}, Fall {"../../etc/passwd", "/tmp/x/passwd"},
                          Fall {"C:\\Belege\\R1.pdf", "/tmp/x/R1.pdf"}, Fall {"/abs/a.png", "/tmp/x/a.png"}, Fall {"..", "/tmp/x/Beleg"}})
        EXPECT_EQ(TfmJournalZeileD::AblagePfad(QStringLiteral("/tmp/x"), QString::fromLatin1(f.name)), QString::fromLatin1(f.pfad)) << f.name;
}

class JournalZeileD : public SaldenNeuFixture {
protected:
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
    const int32_t gutschrift = belegart(12, "GS", opBildung);
    const int32_t bew = zeileBuchen(kundeKto, erloes, "50", datum(2024, 4, 2)).first;
    TBaseKontoBewegung kb;
    kb.SetKeyID(bew);
    kb.GetPB()->Get(5);
    // The voucher's open item, as its posting would have made it.
    TBaseOPHeader oph;
    oph.Init();
    oph.fKonto_ID = kundeKto;
    oph.fBelegart_ID = rechnungArt;
    oph.GetPB()->Insert();
    TBaseOPBewegung opb;
    opb.Init();
    opb.fOPHeader_ID = oph.fID;
    opb.fKontoBew_ID = bew;
    opb.fBelegart_ID = rechnungArt;
    opb.SOP_Bearbeitung_Nr(opBildung);
    opb.GetPB()->Insert();
    ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmJournalZeileD*>(f);
        EXPECT_EQ(d->windowTitle().left(19), QStringLiteral("Buchungstext Editor"));
        EXPECT_EQ(d->edBelegart->text(), QStringLiteral("AR"));
        EXPECT_TRUE(d->edBelegdatum->isHidden()) << "only a reversal asks for date and number";
        stammtest::Tippe(d->edBelegart, QStringLiteral("0"));
        ui.services.ExpectMessage(QStringLiteral("Belegart darf nicht leer sein!"), mrOk);
        stammtest::Ok(d->edBelegart);
        stammtest::Tippe(d->edBelegart, QStringLiteral("12"));
        EXPECT_EQ(d->lbBelegart->text(), QStringLiteral("GS")) << "a number is the code";
        d->edBuchungstext->setFocus();
        d->edBuchungstext->setPlainText(QStringLiteral("Gutschrift April"));
        ui.services.ExpectMessage(QStringLiteral("Belegart im OP auch ändern?"), mrYes);
        stammtest::Ok(d->edBelegart);
    });
    EXPECT_TRUE(TfmJournalZeileD::Zeigen(kb.fJouZeile_ID));
    TJournalZeile z;
    z.SetKeyID(kb.fJouZeile_ID);
    z.GetPB()->Get(5);
    EXPECT_EQ(z.LBuchungstext().trimmed(), QStringLiteral("Gutschrift April"));
    TBaseJournalHeader h;
    h.SetKeyID(kb.fJouHead_ID);
    h.GetPB()->Get(5);
    EXPECT_EQ(int32_t(h.fBelegart_ID), gutschrift);
    opb.GetPB()->Get(5);
    EXPECT_EQ(int32_t(opb.fBelegart_ID), gutschrift);
    oph.GetPB()->Get(5);
    EXPECT_EQ(int32_t(oph.fBelegart_ID), gutschrift);
}

} // namespace
