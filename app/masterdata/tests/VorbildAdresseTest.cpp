// The client's model address worked with keys: created when missing, relations typed as codes
// and cleared by emptying them, its required choices, and the print settings handed on to every
// customer.

#include "app/masterdata/FMandantVorbildAdresseD.h"
#include "app/masterdata/tests/StammdatenTasten.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

namespace {

class VorbildAdresse : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        // Writing a customer updates its accounts through their record class, which the table
        // learns from the first use of the class, as in the running program.
        TKonto konto;
        konto.GetPB()->SetStatusFilter({9});
        konto.GetPB()->First();
        TBaseBereich b;
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = true;
        b.SBezeichnung(QStringLiteral("Inland"));
        b.GetPB()->Insert();
        bereich = b.fID;
        for (int i = 1; i <= 2; ++i) {
            TBaseAdresse a;
            a.Init();
            a.SNummer(QString::number(i));
            a.SGLN(QString());
            a.SMatchcode(QStringLiteral("K%1").arg(i));
            a.GetPB()->Insert();
            TBaseKunde k;
            k.Init();
            k.fAdresse_ID = a.fID;
            k.SKtonr(QStringLiteral("2000%1").arg(i));
            k.fDruckanz_Rechnung = 1;
            k.GetPB()->Insert();
            kunden.push_back(a.fID);
        }
    }
    void TearDown() override
    {
        FreeMandantVorbild();
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    TScriptedUiScope ui;
    int32_t bereich = 0;
    std::vector<int32_t> kunden;
};

TEST_F(VorbildAdresse, ModelIsCreatedKeptAndHandedOn)
{
    ui.services.ExpectModal(QStringLiteral("fmMandantVorbildAdresseD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmMandantVorbildAdresseD*>(f);
        for (QComboBox* c : {d->cbKundeLiefersperre, d->cbKundeZahlart, d->cbLieferantZahlart, d->cbLieferantSpesenZuLasten})
            c->setCurrentIndex(0);
        stammtest::Tippe(d->Bezug("KundeBereich"), QStringLiteral("1"));
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lbKundeBereich"))->text(), QStringLiteral("Inland"));
        ui.services.ExpectMessage(QStringLiteral("Kunde Liefersperre darf nicht Leer sein!"), mrOk);
        stammtest::Ok(d->Bezug("KundeBereich"));
        d->cbKundeLiefersperre->setCurrentIndex(1);
        d->cbKundeZahlart->setCurrentIndex(1);
        d->cbLieferantZahlart->setCurrentIndex(5);
        ui.services.ExpectMessage(QStringLiteral("Lieferant Spesen zu Lasten darf nicht Leer sein!"), mrOk);
        stammtest::Ok(d->Bezug("KundeBereich"));
        d->cbLieferantSpesenZuLasten->setCurrentIndex(1);
        d->seKundeDruckanz[3]->setValue(3);
        // more copies than the count keeps are not taken: the third digit of 200 is refused
        stammtest::Tippe(d->seKundeDruckanz[0], QStringLiteral("200"));
        stammtest::Ok(d->Bezug("KundeBereich"));
    });
    EXPECT_EQ(TfmMandantVorbildAdresseD::Zeigen(), int(mrOk));
    CreateMandantVorbild();
    ASSERT_TRUE(mandantVorbild->KundeBereich());
    EXPECT_EQ(int32_t(mandantVorbild->KundeBereich()->fID), bereich);
    EXPECT_EQ(mandantVorbild->KundeDruckanz_Rechnung(), 3);
    EXPECT_EQ(mandantVorbild->KundeDruckanz_Angebot(), 20);

    // Only the number of copies of the invoice goes to every customer.
    TfmMandantVorbildAdresseD::Uebertragen(true, 4, {false, false, true});
    for (int32_t id : kunden) {
        TBaseKunde k;
        k.SetKeyAdresseID(id);
        k.GetPB()->Get(5);
        EXPECT_EQ(int(k.fDruckanz_Rechnung), 3);
        EXPECT_EQ(int(k.fDruckanz_Angebot), 0) << "another kind stays";
    }

    // The stored model opens in change mode; emptying a relation clears it.
    ui.services.ExpectModal(QStringLiteral("fmMandantVorbildAdresseD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmMandantVorbildAdresseD*>(f);
        EXPECT_EQ(d->mode(), dmChange);
        EXPECT_EQ(d->Bezug("KundeBereich")->text(), QStringLiteral("1"));
        EXPECT_EQ(d->seKundeDruckanz[3]->value(), 3);
        stammtest::Tippe(d->Bezug("KundeBereich"), QString());
        stammtest::Ok(d->Bezug("KundeBereich"));
    });
    EXPECT_EQ(TfmMandantVorbildAdresseD::Zeigen(), int(mrOk));
    EXPECT_FALSE(mandantVorbild->KundeBereich());
}

} // namespace
