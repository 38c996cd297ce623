// The VAT payment dates an invoice's lines get before it is saved, on a client with home,
// EU and third-country VAT: import VAT asks its date in the real dialog (proposed 21 days after
// the document date) and a cancel leaves the document as it was and writes nothing; templates
// only take the defaults; a date in a printed VAT return asks for the period unless the document
// type is an advance invoice taxed at payment.

#include "app/booking/FUstEntr.h"
#include "app/invoicing/RechnungSpeichern.h"

#include "datamodel/posting/tests/EAUvaFixture.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

class RechnungUstEntrichtung : public EAUvaFixture {
protected:
    // A vendor's invoice from the third country on the input-tax account: import VAT.
    TEAOPBewegungEx& einfuhr(TEAOPHeaderEx& doc, TFakturierungArt art = faRechnung)
    {
        TEAOPBewegungEx& z = ukZeile(doc, vstKonto, dritt, kaLieferantenkonto);
        doc.GetRec().SArt_Nr(art);
        doc.GetRec().fBelegart_ID = rechnungArt;
        z.SetMwstProzent(Currency(20));
        z.SetNetto_Einzelpreis(ukC("100.00"));
        return z;
    }
    void uvaGedruckt(int32_t periode)
    {
        qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
            u.fHausfinanzamt_ID = hfHeim;
            u.fMwst_Periode = periode;
            u.fGedruckt = true;
        });
    }
    static bool leer(TDateTime d) { return d.Value() <= NullDateTime; }
    static int belege()
    {
        TBaseEAOPHeader r;
        r.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
};

TEST_F(RechnungUstEntrichtung, ImportVatAsksItsPaymentDateAndACancelLeavesTheDocumentAsItWas)
{
    TScriptedUiScope ui;
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = einfuhr(doc);
    ASSERT_TRUE(z.GetIstEUstbuchung());
    ASSERT_TRUE(leer(z.GetRec().LUVAEntrDatum()));

    // Cancelled: the save stops before its transaction, the line's date as before.
    ui.services.ExpectModal(QStringLiteral("fmUstEntr"), [](TFormBase* f) {
        auto* u = static_cast<TfmUstEntr*>(f);
        QApplication::setActiveWindow(u);
        u->nbAbbrechen->click();
    });
    try {
        Faktura::Speichern(doc, [&] { Faktura::UstEntrichtungsdatenKlaeren(doc); });
        ADD_FAILURE() << "the cancel did not stop the save";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Abbruch bei Ust-Entrichtungsdatum-Eingabe!"));
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(belege(), 0);
    ASSERT_EQ(doc.GetEAOPBewegungen().GetCountAlive(), 1);
    EXPECT_TRUE(leer(doc.GetEAOPBewegungen()[0]->GetRec().LUVAEntrDatum()));
    EXPECT_EQ(doc.GetRec().fID, 0);

    // Chosen: the dialog proposes 21 days after 5 March, on the line's VAT-return line of the
    // tax office; the date typed is the line's.
    ui.services.ExpectModal(QStringLiteral("fmUstEntr"), [&](TFormBase* f) {
        auto* u = static_cast<TfmUstEntr*>(f);
        QApplication::setActiveWindow(u);
        EXPECT_EQ(u->edUstDatum->GetAsDateTime(), datum(2024, 3, 26));
        ASSERT_NE(u->FKB, nullptr);
        EXPECT_EQ(int32_t(u->FKB->fUVA_Detail_ID), vst61);
        EXPECT_EQ(int32_t(u->FKB->fMwst_Hausf_ID), hfHeim);
        EXPECT_EQ(int32_t(u->FKB->fKonto_ID), vstKonto);
        EXPECT_EQ(u->FKB->LMwst_Art_Nr(), maVorsteuer);
        // This client's office has no method lines: the user picks the first, on the line's.
        u->rbUstAlt->click();
        EXPECT_EQ(u->edUVADetailAlt->text().trimmed(), QStringLiteral("61"));
        u->edUstDatum->SetAsDateTime(datum(2024, 4, 10));
        u->nbOK->click();
    });
    Faktura::UstEntrichtungsdatenKlaeren(doc);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(doc.GetEAOPBewegungen()[0]->GetRec().LUVAEntrDatum(), datum(2024, 4, 10));
}

TEST_F(RechnungUstEntrichtung, TemplatesTakeTheDefaultDatesWithoutAQuestion)
{
    TScriptedUiScope ui;
    uvaGedruckt(202403);
    TEAOPHeaderEx vorlage;
    einfuhr(vorlage, faVorlage);
    Faktura::UstEntrichtungsdatenKlaeren(vorlage);
    EXPECT_EQ(vorlage.GetEAOPBewegungen()[0]->GetRec().LUVAEntrDatum(), datum(2024, 3, 26)) << "import VAT: 21 days later";

    TEAOPHeaderEx angebot;
    TEAOPBewegungEx& z = ukZeile(angebot, ustKonto, heim);
    angebot.GetRec().SArt_Nr(faAngebot);
    z.SetMwstProzent(Currency(20));
    z.SetNetto_Einzelpreis(ukC("100.00"));
    Faktura::UstEntrichtungsdatenKlaeren(angebot);
    EXPECT_EQ(z.GetRec().LUVAEntrDatum(), datum(2024, 3, 5)) << "the document date, although its return is printed";
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(RechnungUstEntrichtung, APrintedReturnAsksForThePeriodUnlessTheAdvanceInvoiceIsTaxedAtPayment)
{
    TScriptedUiScope ui;
    uvaGedruckt(202403);
    const auto rechnung = [&](TEAOPHeaderEx& doc, int32_t art) -> TEAOPBewegungEx& {
        TEAOPBewegungEx& z = ukZeile(doc, ustKonto, heim);
        doc.GetRec().fBelegart_ID = art;
        z.SetMwstProzent(Currency(20));
        z.SetNetto_Einzelpreis(ukC("100.00"));
        return z;
    };
    // Open month: nothing asked, the document date.
    {
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = rechnung(doc, rechnungArt);
        doc.GetRec().SDatum(datum(2024, 4, 5));
        Faktura::UstEntrichtungsdatenKlaeren(doc);
        EXPECT_EQ(z.GetRec().LUVAEntrDatum(), datum(2024, 4, 5));
    }
    // An advance invoice taxed at payment is taxed when paid: nothing asked.
    const int32_t akonto = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                               b.fCode = 7;
                               b.SBezeichnung(QStringLiteral("AK"));
                               b.SOP_Bearbeitung_Nr(opBildung);
                               b.SSteuerUndEA_Nr(seaBeiZahlung);
                               b.fAkontoRechnung = true;
                           })->fID;
    {
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = rechnung(doc, akonto);
        Faktura::UstEntrichtungsdatenKlaeren(doc);
        EXPECT_EQ(z.GetRec().LUVAEntrDatum(), datum(2024, 3, 5));
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    // The printed month: the choice opens with its title; Esc there stops the save.
    {
        TEAOPHeaderEx doc;
        TEAOPBewegungEx& z = rechnung(doc, rechnungArt);
        QString titel;
        ui.services.ExpectModal(QStringLiteral("fmUVASelect"), [&](TFormBase* f) {
            titel = f->windowTitle();
            QApplication::setActiveWindow(f);
            auto* periode = f->findChild<QComboBox*>(QStringLiteral("cbPeriode"));
            ASSERT_NE(periode, nullptr);
            periode->setFocus();
            QTest::keyClick(periode, Qt::Key_Escape);
        });
        try {
            Faktura::UstEntrichtungsdatenKlaeren(doc);
            ADD_FAILURE() << "Esc did not stop the save";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Abbruch bei UVA-Perioden-Auswahl!"));
        }
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(titel, QStringLiteral("UVA-Auswahl"));
        Q_UNUSED(z);
    }
}

} // namespace
