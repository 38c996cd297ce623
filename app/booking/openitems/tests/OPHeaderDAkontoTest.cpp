// The tax-effective on-account payment of the open-item detail, worked with keys on the real form:
// the switch, the refusal for vendors whose invoices are not taxable, and the order of the checks.

#include "app/booking/openitems/FOPHeaderD.h"

#include "app/booking/openitems/tests/OPHeaderDFixture.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

class OPHeaderDAkonto : public OPHeaderDFixture {
protected:
    static void akontoTippe(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::TabFocusReason);
        tippe(text);
    }
    static void akontoKreuz(TfmOPHeaderD* d)
    {
        d->cbAkonto->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d->cbAkonto, Qt::Key_Space);
    }

    // Opens a new item for the account kontoID in saving mode; returns the modal result.
    int akontoOeffnen(int32_t kontoID, const std::function<void(TfmOPHeaderD*)>& script, bool ohneAkonto = false,
                      TfmOPHeaderD** form = nullptr)
    {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, kontoID));
        TWaehrung w;
        EXPECT_TRUE(OPLiesID(w, eur));
        TBaseBelegart ba;
        EXPECT_TRUE(OPLiesID(ba, rechnungArt));
        dialog.reset(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        dialog->FuerKonto = &k;
        dialog->FuerWaehrung = &w;
        dialog->FuerBelegart = &ba;
        dialog->OhneAkonto = ohneAkonto;
        dialog->SetBetrag(betrag("120"));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmOPHeaderD*>(f);
            aktiv(d);
            script(d);
        });
        if (form)
            *form = dialog.get();
        return dialog->ShowData(dmNewAndGoBack);
    }

    std::unique_ptr<TfmOPHeaderD> dialog;
};

TEST_F(OPHeaderDAkonto, TheChecksComeInTheirOrderAndUncheckingClearsTheOnAccountPayment)
{
    const int r = akontoOeffnen(kundeKto, [&](TfmOPHeaderD* d) {
        EXPECT_TRUE(d->cbAkonto->isEnabled());
        EXPECT_FALSE(d->cbAkonto->isChecked());
        EXPECT_FALSE(d->edAkontoMwstProzent->isEnabled());
        akontoKreuz(d);
        ASSERT_TRUE(d->cbAkonto->isChecked());
        EXPECT_TRUE(d->edAkontoMwstProzent->isEnabled());
        // the number is checked before the on-account payment
        akontoTippe(d->edOP_Nummer, QString());
        ui.ExpectMessage(QStringLiteral("OP-Nummer darf nicht leer sein!"), 1);
        ok();
        akontoTippe(d->edOP_Nummer, QStringLiteral("A1"));
        ui.ExpectMessage(QStringLiteral("Akonto: Mwst-Prozentsatz darf nicht 0 sein!"), 1);
        ok();
        EXPECT_EQ(QApplication::focusWidget(), d->edAkontoMwstProzent);
        akontoTippe(d->edAkontoMwstProzent, QStringLiteral("20"));
        ui.ExpectMessage(QStringLiteral("Akonto: Mwst-Sammelkonto nicht ausgewählt!"), 1);
        ok();
        EXPECT_EQ(ui.Pending(), 0);
        EXPECT_TRUE(d->istMitAkonto());
        EXPECT_DOUBLE_EQ(d->AkontoMwstProzent(), 20.0);
        // unchecking takes the percentage back and saving goes through
        akontoKreuz(d);
        EXPECT_FALSE(d->cbAkonto->isChecked());
        EXPECT_EQ(d->edAkontoMwstProzent->GetAsCurrency(), Currency());
        EXPECT_FALSE(d->edAkontoMwstProzent->isEnabled());
        ok();
    });
    ASSERT_EQ(r, mrOk);
    EXPECT_FALSE(dialog->istMitAkonto());
    EXPECT_DOUBLE_EQ(dialog->AkontoMwstProzent(), 0.0);
    EXPECT_EQ(dialog->AkontoMwstSammelkonto(), 0);
    EXPECT_EQ(dialog->AkontoUvaDetail(), 0);
    TOPHeader o;
    ASSERT_TRUE(lies(o, dialog->OP_Header()->fID));
    EXPECT_EQ(o.LOP_Nummer(), QStringLiteral("A1"));
}

TEST_F(OPHeaderDAkonto, NothingIsWrittenWhileTheOnAccountPaymentIsIncomplete)
{
    const int r = akontoOeffnen(kundeKto, [&](TfmOPHeaderD* d) {
        akontoTippe(d->edOP_Nummer, QStringLiteral("A2"));
        akontoKreuz(d);
        akontoTippe(d->edAkontoMwstProzent, QStringLiteral("20"));
        ui.ExpectMessage(QStringLiteral("Akonto: Mwst-Sammelkonto nicht ausgewählt!"), 1);
        ok();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_NE(r, mrOk);
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4});
    o.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, dialog->OP_Header()->LProjektnummer(), QStringLiteral("A2"),
                                           dialog->OP_Header()->LOP_Datum());
    o.GetPB()->Curr();
    EXPECT_NE(o.GetPB()->status(), 0) << "the refused item is not written";
}

TEST_F(OPHeaderDAkonto, TheSwitchFollowsTheAccount)
{
    struct Fall {
        const char* name;
        bool lieferant;
        bool nichtSteuerbar;
        bool ohneAkonto;
        bool aktiv;
        bool bleibtAn;
    };
    const Fall faelle[] = {
        {"customer", false, false, false, true, true},
        {"taxable vendor", true, false, false, true, true},
        {"vendor not taxable", true, true, false, true, false},
        {"not offered", false, false, true, false, false},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        int32_t kto = kundeKto;
        if (f.lieferant) {
            kto = lieferant(QString::number(33001 + nr++).toLatin1().constData());
            TBaseKonto k;
            ASSERT_TRUE(OPLiesID(k, kto));
            TBaseLieferant l;
            l.SetKeyAdresseID(k.fLieferant_Adresse_ID);
            l.GetPB()->Curr();
            ASSERT_EQ(l.GetPB()->status(), 0);
            l.fGgktoNichtSteuerbar = f.nichtSteuerbar;
            l.GetPB()->Update();
            ASSERT_EQ(l.GetPB()->status(), 0);
        }
        akontoOeffnen(
            kto,
            [&](TfmOPHeaderD* d) {
                EXPECT_EQ(d->cbAkonto->isEnabled(), f.aktiv);
                if (f.aktiv) {
                    if (f.nichtSteuerbar)
                        ui.ExpectMessage(QStringLiteral("Rechnung/Gutschrift nicht steuerbar\" hinterlegt.\r\nDeshalb können "
                                                        "keine steuerwirksamen Akontozahlungen angelegt werden!"),
                                         1);
                    akontoKreuz(d);
                }
                EXPECT_EQ(d->cbAkonto->isChecked(), f.bleibtAn);
                EXPECT_EQ(d->edAkontoMwstProzent->isEnabled(), f.bleibtAn);
                EXPECT_EQ(ui.Pending(), 0);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            },
            f.ohneAkonto);
    }
}

TEST_F(OPHeaderDAkonto, AGeneralLedgerMovementOffersNoOnAccountPayment)
{
    for (bool sachkonto : {true, false}) {
        SCOPED_TRACE(sachkonto);
        auto bew = sachkonto ? buchen(erloes, bank, "50", rechnungArt, "S1", datum(2024, 3, 4))
                             : buchen(kundeKto, erloes, "50", rechnungArt, "S2", datum(2024, 3, 4));
        ASSERT_EQ(bew->LKontoart_Nr() == kaSachkonto, sachkonto);
        std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        d->FuerKtoBew = bew.get();
        d->SetBetrag(betrag("50"));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
            auto* fd = static_cast<TfmOPHeaderD*>(f);
            aktiv(fd);
            EXPECT_EQ(fd->cbAkonto->isEnabled(), !sachkonto);
            EXPECT_FALSE(fd->cbAkonto->isChecked());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_NE(d->ShowData(dmNewAndGoBack), mrOk);
    }
}

TEST_F(OPHeaderDAkonto, TheAdditionalFieldsAreSavedWithTheItemWithinTheirLengths)
{
    const int laenge[8] = {50, 50, 30, 30, 50, 50, 50, 50};
    const QString lang(60, QLatin1Char('x'));
    const int r = akontoOeffnen(kundeKto, [&](TfmOPHeaderD* d) {
        akontoTippe(d->edOP_Nummer, QStringLiteral("Z1"));
        for (TMkEdit* e : d->edInformation)
            akontoTippe(e, lang);
        akontoTippe(d->edNumerisch[0], QStringLiteral("1234"));
        akontoTippe(d->edNumerisch[1], QStringLiteral("-7"));
        akontoTippe(d->edBelegkennzeichen, QStringLiteral("KX"));
        ok();
    });
    ASSERT_EQ(r, mrOk);
    TOPHeader o;
    ASSERT_TRUE(lies(o, dialog->OP_Header()->fID));
    const QString gespeichert[8] = {o.LInformation_1(), o.LInformation_2(), o.LInformation_3(), o.LInformation_4(),
                                    o.LInformation_5(), o.LInformation_6(), o.LInformation_7(), o.LInformation_8()};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(gespeichert[i], lang.left(laenge[i])) << "Information_" << i + 1;
    EXPECT_EQ(Currency(o.fNumerisch_1), C("1234"));
    EXPECT_EQ(Currency(o.fNumerisch_2), C("-7"));
    EXPECT_EQ(o.LBelegkennzeichen(), QStringLiteral("K"));
}

} // namespace
