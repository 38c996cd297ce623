// Writing the open-item movements of a settled item: the payment and discount land on the item
// with the payment's document data, the item's paid state follows, and everything is written in
// the caller's transaction.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/services/InTransaction.h"

#include <stdexcept>

namespace {

// Plain values copied out of the record, because opBuchenBewegungen walks with a single record
// object that each Next() overwrites. Value-initialised, its id is 0, which opBuchenArt uses for
// "none found".
struct OPBuchenBew {
    int32_t id;
    TBuchvorgang vorgang;
    Currency betrag;
    int32_t kontoBew;
    int32_t kontoBew2;
    QString nummer;
};

} // namespace

class OPAusgleichBuchenFix : public OPAusgleichFixture {
protected:
    // Reads the stored movements back instead of asking the item, so the checks see what reached
    // the database. The item's origin movement is included: an item without payments already
    // yields one entry, and a written payment makes it two.
    std::vector<OPBuchenBew> opBuchenBewegungen(int32_t ophID)
    {
        std::vector<OPBuchenBew> r;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(ophID, 0, 0);
        // The status alone does not end the walk at the item's last movement; comparing
        // fOPHeader_ID stops it before movements of another item are picked up.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
            r.push_back({int32_t(b.fID), b.LBuchvorgang_Nr(), Currency(b.fBetrag), int32_t(b.fKontoBew_ID), int32_t(b.fKontoBew2_ID),
                b.LBelegnummer()});
        return r;
    }
    bool opBuchenBezahlt(int32_t ophID)
    {
        // A fresh header is loaded on each call, so the answer is the stored paid flag and not the
        // one in the header object the step worked on.
        TOPHeader o;
        EXPECT_TRUE(lies(o, ophID));
        return o.fBezahlt;
    }
    // The movement of kind vorgang written by the step (none: a default with id 0).
    static OPBuchenBew opBuchenArt(const std::vector<OPBuchenBew>& bew, TBuchvorgang vorgang)
    {
        // The first match wins, so a duplicate of the same kind goes unnoticed here; a test that
        // must exclude one has to check the number of movements as well.
        for (const OPBuchenBew& b : bew)
            if (b.vorgang == vorgang)
                return b;
        return {};
    }
};

TEST_F(OPAusgleichBuchenFix, PaymentAndDiscountSettleTheItemWithThePaymentsDocumentData)
{
    struct Fall {
        const char* zahlung;
        const char* skonto;
        bool bezahlt;
    };
    // The invoice is 120: 120 alone and 100 plus 20 close it, 50 leaves 70 open. The last case
    // passes a discount record of zero, which has to act like no discount at all.
    const Fall faelle[] = {{"120", nullptr, true}, {"100", "20", true}, {"50", nullptr, false}, {"50", "0", false}};
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zahlung);
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t id = offenerOP(rechnung);
        // Each case gets its own document number, Z1 to Z4, so the number found on the movement
        // proves which payment it came from.
        const QByteArray nr = "Z" + QByteArray::number(++n);
        auto zahlung = buchen(bank, kundeKto, f.zahlung, zahlungArt, nr.constData(), datum(2024, 4, 2));

        TOPHeader oph;
        ASSERT_TRUE(lies(oph, id));
        TOPBerechnungItem item;
        auto z = betrag(f.zahlung);
        std::unique_ptr<TbetragRec> s;
        if (f.skonto)
            s = std::make_unique<TbetragRec>(betrag(f.skonto));
        std::unique_ptr<TOPBewegung> ergebnis;
        gebucht([&] {
            // With the flag true the amounts go in positive and are stored negated. The invoice's
            // account movement is handed over to become the second link, and ergebnis receives the
            // payment movement.
            item.opsErstellen(oph, zahlung.get(), nullptr, &z, s.get(), nullptr, rechnung.get(), true, nullptr, ergebnis);
        });

        ASSERT_NE(ergebnis, nullptr);
        EXPECT_EQ(item.LLezteOPBID(), ergebnis->fID);
        const auto bew = opBuchenBewegungen(id);
        // Origin and payment make two movements, and a discount adds a third only when it is not
        // zero: "100" with "20" gives 3, "50" with "0" gives 2.
        const size_t erwartet = f.skonto && C(f.skonto) != Currency() ? 3 : 2;
        ASSERT_EQ(bew.size(), erwartet);
        const OPBuchenBew zahl = opBuchenArt(bew, bvZahlung);
        EXPECT_EQ(zahl.id, ergebnis->fID);
        EXPECT_EQ(zahl.betrag, -C(f.zahlung));
        EXPECT_EQ(zahl.kontoBew, zahlung->fID);
        EXPECT_EQ(zahl.kontoBew2, rechnung->fID);
        EXPECT_EQ(zahl.nummer, QString::fromLatin1(nr));
        if (erwartet == 3) {
            const OPBuchenBew sk = opBuchenArt(bew, bvSkonto);
            EXPECT_EQ(sk.betrag, -C(f.skonto));
            // Without a discount movement on the account there is none to name.
            EXPECT_EQ(sk.kontoBew, 0);
        }
        // The paid state must agree in two places: the stored header, reloaded here, and the
        // caller's oph, which the step updates in place.
        EXPECT_EQ(opBuchenBezahlt(id), f.bezahlt);
        EXPECT_EQ(oph.fBezahlt, f.bezahlt);
    }
}

// With the flag false the amounts arrive already negative and are stored unchanged, -90 as -90.
// Payment and discount together close the item: 120 - 90 - 30 = 0.
TEST_F(OPAusgleichBuchenFix, TheMainItemsStepKeepsTheSignAndTakesTheDiscountVouchersData)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    auto zahlung = buchen(bank, kundeKto, "90", zahlungArt, "Z9", datum(2024, 4, 2));
    // Number and date differ from those of the payment, so the checks can tell whose document data
    // was taken.
    auto skontoKB = buchen(bank, kundeKto, "30", zahlungArt, "S9", datum(2024, 4, 5));
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, id));
    TOPBerechnungItem item;
    auto z = betrag("-90");
    auto s = betrag("-30");
    std::unique_ptr<TOPBewegung> ergebnis;
    gebucht([&] {
        item.opsErstellen(oph, zahlung.get(), skontoKB.get(), &z, &s, nullptr, nullptr, false, nullptr, ergebnis);
    });
    const auto bew = opBuchenBewegungen(id);
    ASSERT_EQ(bew.size(), 3u);
    const OPBuchenBew zahl = opBuchenArt(bew, bvZahlung), sk = opBuchenArt(bew, bvSkonto);
    ASSERT_NE(ergebnis, nullptr);
    EXPECT_EQ(zahl.id, ergebnis->fID);
    EXPECT_EQ(zahl.betrag, C("-90"));
    EXPECT_EQ(zahl.kontoBew, zahlung->fID);
    // No invoice movement was passed in, so the second link stays 0.
    EXPECT_EQ(zahl.kontoBew2, 0);
    // The discount voucher's number goes onto the payment movement too, in place of the payment's
    // own Z9.
    EXPECT_EQ(zahl.nummer, QStringLiteral("S9"));
    EXPECT_EQ(sk.betrag, C("-30"));
    EXPECT_EQ(sk.kontoBew, skontoKB->fID);
    EXPECT_TRUE(opBuchenBezahlt(id));
    // Only the item's own step names the last payment movement.
    EXPECT_EQ(item.LLezteOPBID(), 0);
}

TEST_F(OPAusgleichBuchenFix, AFailedOrRefusedStepLeavesNoMovementAndTheItemOpen)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 4, 2));
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, id));
    TOPBerechnungItem item;
    auto z = betrag("120");
    std::unique_ptr<TOPBewegung> ergebnis;

    // A later write of the settlement fails: the caller's transaction takes the movements back.
    EXPECT_THROW(RunInTransaction([&] {
        item.opsErstellen(oph, zahlung.get(), nullptr, &z, nullptr, nullptr, rechnung.get(), true, nullptr, ergebnis);
        // Inside the lambda a failed ASSERT only leaves the lambda. The throw below is then
        // skipped and EXPECT_THROW reports the missing exception, so the failure cannot pass
        // silently.
        ASSERT_NE(ergebnis, nullptr);
        throw std::runtime_error("write failed");
    }),
        std::runtime_error);
    // The one movement left is the invoice's origin; the payment seen inside the transaction is
    // gone again.
    EXPECT_EQ(opBuchenBewegungen(id).size(), 1u);
    EXPECT_FALSE(opBuchenBezahlt(id));

}

TEST_F(OPAusgleichBuchenFix, AnExchangeDifferenceAndAReusedProposalMovementCompleteTheStep)
{
    euroDivKontoSetzen();
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 4, 2));
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, id));
    TOPBerechnungItem item;
    // The voucher is over 120, but the step is given 118: the movement's amount comes from this
    // record and not from the account movement.
    auto z = betrag("118");
    // The settlement's difference: payment less the open amount.
    auto kd = betrag("-2");
    std::unique_ptr<TOPBewegung> ergebnis;
    gebucht([&] { item.opsErstellen(oph, zahlung.get(), nullptr, &z, nullptr, &kd, nullptr, true, nullptr, ergebnis); });
    ASSERT_NE(ergebnis, nullptr);
    const auto bew = opBuchenBewegungen(id);
    EXPECT_EQ(opBuchenArt(bew, bvZahlung).betrag, C("-118"));
    // The difference closes the item: invoice 120, payment -118, difference -2.
    EXPECT_EQ(opBuchenArt(bew, bvKursdifferenz).betrag, C("-2"));
    EXPECT_TRUE(opBuchenBezahlt(id));

    // A proposal movement (a payment run's) becomes the posted payment: no second one is written.
    std::unique_ptr<TKontoBewegung> r2;
    const int32_t id2 = offenerOP(r2);
    auto zahlung2 = buchen(bank, kundeKto, "120", zahlungArt, "Z2", datum(2024, 4, 3));
    TOPBewegung vorschlag;
    // The proposal differs from the later payment in amount, number and date. Finding -120
    // afterwards instead of -50 shows that the movement was overwritten and not merely kept.
    bewFuellen(vorschlag, id2, Bew(C("-50"), bvZahlung, opAusgleich, zsVorschlag, "V1", datum(2024, 4, 1)));
    gebucht([&] { vorschlag.GetPB()->Insert(); });
    TOPHeader oph2;
    ASSERT_TRUE(lies(oph2, id2));
    auto voll = betrag("120");
    // The same item and result objects serve a second header here, so nothing of the first
    // settlement may carry over into this step.
    gebucht([&] { item.opsErstellen(oph2, zahlung2.get(), nullptr, &voll, nullptr, nullptr, nullptr, true, &vorschlag, ergebnis); });
    ASSERT_NE(ergebnis, nullptr);
    EXPECT_EQ(int32_t(ergebnis->fID), int32_t(vorschlag.fID));
    const auto bew2 = opBuchenBewegungen(id2);
    // Origin plus the reused proposal; a third movement would mean the payment was written beside
    // the proposal.
    EXPECT_EQ(bew2.size(), 2u);
    EXPECT_EQ(opBuchenArt(bew2, bvZahlung).betrag, C("-120"));
    EXPECT_EQ(opBuchenArt(bew2, bvZahlung).kontoBew, int32_t(zahlung2->fID));
    EXPECT_TRUE(opBuchenBezahlt(id2));
}
