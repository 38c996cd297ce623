// Validating a settlement before it is posted: a discount without payment and a discount that
// overpays the item are warned about (for a vendor's negative items as for a customer's), and a
// refused warning ends the settlement silently.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/services/tests/ScriptedVtlMessages.h"

#include "base/forms/UiServices.h"

namespace {

class OPValidateFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        vorher = SetUiServices(&ui);
        ScriptedVtlMessagesZeigen();
    }
    void TearDown() override
    {
        SetUiServices(vorher);
        OPAusgleichFixture::TearDown();
    }

    // A settlement of account kontoID over gesamt with one item of offen, paid and discounted.
    std::unique_ptr<TOPZusammenfuehrung> bezahlt(int32_t kontoID, const char* offen, const char* zahlung, const char* skonto)
    {
        const QByteArray nr = "R" + QByteArray::number(++posten);
        const int32_t id = op(kontoID, nr.constData(), datum(2024, 3, 1));
        bew(id, Bew(C(offen)));
        auto opz = ausgleichAuf(kontoID, offen);
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        // Only the new item: the earlier ones are settled by other settlements.
        opz->SNurDieserOP(nullptr);
        TOPBerechnungItem* e = nullptr;
        for (int i = 0; i < opz->OPCount(); ++i)
            if (int32_t(opz->LOPItem(i)->LOPHeader()->fID) == id)
                e = opz->LOPItem(i);
        EXPECT_NE(e, nullptr);
        auto z = betrag(zahlung);
        auto s = betrag(skonto);
        e->SZahlbetrag(&z);
        e->SSkontoBetrag(&s);
        e->SInZahlungsvorschlag(true);
        return opz;
    }

    TScriptedUiServices ui;
    TUiServices* vorher = nullptr;
    int posten = 0;
};

TEST_F(OPValidateFix, OverpaymentByDiscountIsWarnedForCustomersAndVendors)
{
    const struct {
        bool lieferant;
        const char* offen;
        const char* zahlung;
        const char* skonto;
        const char* warnung;
    } faelle[] = {
        {false, "100", "98", "3", "ergibt in Summe ein Überzahlung!"},
        {true, "-100", "-98", "-3", "ergibt in Summe ein Überzahlung!"},
        {false, "100", "0", "3", "aber ohne Zahlungsbetrag!"},
        {true, "-100", "-97", "-3", nullptr},
        {false, "100", "97", "3", nullptr},
    };
    int n = 0;
    for (const auto& f : faelle) {
        ++n;
        const int32_t konto = f.lieferant ? lieferant(QByteArray("3100").append(QByteArray::number(n)).constData()) : kundeKto;
        auto opz = bezahlt(konto, f.offen, f.zahlung, f.skonto);
        if (f.warnung) {
            ui.ExpectMessage(QString::fromUtf8(f.warnung), mrNo);
            EXPECT_THROW(opz->Validate(nullptr), ESilentRIViolation) << n;
            ui.ExpectMessage(QString::fromUtf8(f.warnung), mrYes);
        }
        EXPECT_NO_THROW(opz->Validate(nullptr)) << n;
        EXPECT_EQ(ui.Pending(), 0) << n;
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join(QStringLiteral("|")).toStdString();
    }
}

} // namespace
