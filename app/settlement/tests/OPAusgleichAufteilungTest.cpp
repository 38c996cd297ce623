// How a discount on an open item splits over the counter accounts of the journal line behind it,
// and the discountable share, VAT rate and allowed discount the item derives from its lines.

#include "app/services/HBBase.h"

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

namespace {

// Works in three steps: beleg writes the rows of a voucher, opZu attaches an open item to one of
// its movements, and voll runs the computation for that item. As the rows are inserted directly, a
// voucher may also fail to balance, which the test with 101 against 100 relies on.
class OPAufteilungFix : public OPAusgleichFixture {
protected:

    // One side of a posting, debit when soll is true. Net and VAT together make the gross amount,
    // so 100 and 20 on the revenue side match 120 and 0 on the customer's side.
    struct Bewegung {
        int32_t konto;
        bool soll;
        const char* netto;
        const char* mwst;
    };

    // A voucher written as rows: one journal line per entry of zeilen, each with its main
    // movements; returns the ids of the movements in the order given.
    std::vector<int32_t> beleg(std::initializer_list<std::initializer_list<Bewegung>> zeilen)
    {
        auto jh = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.SBelegnummer_Alt(QStringLiteral("B%1").arg(++belege));
            h.SBelegdatum(datum(2024, 3, 1));
        });
        std::vector<int32_t> ids;
        int sort = 0;
        for (const auto& zeile : zeilen) {
            auto z = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
                r.fJouHead_ID = jh->fID;
                r.finSplitt_Nummer = 1;
                // Counts through the lines of the voucher from 1, so that they keep the order of
                // zeilen.
                r.fhauptZeileSort = ++sort;
            });
            for (const Bewegung& b : zeile) {
                auto kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) {
                    k.fJouHead_ID = jh->fID;
                    k.fJouZeile_ID = z->fID;
                    k.fKonto_ID = b.konto;
                    k.fSollbuchung = b.soll;
                    k.SBuchungstyp_Nr(btHaupt);
                    k.fWaehrung_1_ID = eur;
                    k.SWaehrung_Auto_Nr(aeNicht);
                    k.SBetragstyp_Nr(btBrutto);
                    // All amounts of the movement are in euro, so the three currency fields get
                    // the same value and no conversion enters the sums.
                    k.fNetto_KB = k.fNetto_KB_Euro = k.fNetto_KB_Fremd = C(b.netto);
                    k.fMwst_KB = k.fMwst_KB_Euro = k.fMwst_KB_Fremd = C(b.mwst);
                    k.SBelegdatum(datum(2024, 3, 1));
                });
                ids.push_back(kb->fID);
            }
        }
        return ids;
    }

    // An invoice item whose origin movement stems from account movement kbID.
    int32_t opZu(int32_t kbID, const char* betrag, std::function<void(TOPHeader&)> extra = {})
    {
        // The temporary QByteArray lives until the end of this statement, so the pointer from
        // constData stays valid during the call to op.
        const int32_t id = op(kundeKto, QByteArray("R").append(QByteArray::number(++belege)).constData(), datum(2024, 3, 1), extra);
        TOPBewegung m;
        bewFuellen(m, id, Bew(C(betrag)));
        // This link leads from the item to the journal line and its counter accounts. It has to be
        // set before the insert, since the split is derived from it.
        m.fKontoBew_ID = kbID;
        gebucht([&] { m.GetPB()->Insert(); });
        return id;
    }

    // Computes the item alone when opz is null; with a settlement, the main item set there also
    // affects share and discount. Settlement and header have to be in place before
    // StarteBerechnung.
    std::unique_ptr<TOPBerechnungItem> voll(int32_t id, TOPZusammenfuehrung* opz = nullptr)
    {
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, id));
        auto item = std::make_unique<TOPBerechnungItem>();
        item->SOPZusammenfuehrung(opz);
        item->SOPHeader(&oph);
        item->StarteBerechnung(false, false);
        return item;
    }

    // The lock is set on the G/L account record, but the id returned is the one from kontoVon,
    // which movements use.
    int32_t gesperrtesKonto(const char* nr)
    {
        const int32_t sk = sachkonto(nr, saAufwand);
        TSachkonto s;
        EXPECT_TRUE(OPLiesID(s, sk));
        s.fSkontosperre = true;
        gebucht([&] { s.GetPB()->Update(); });
        return kontoVon(sk);
    }

    // Shared by beleg and opZu for voucher and item numbers, so no count is used twice within a
    // test.
    int belege = 0;
};

// Net 100 plus VAT 20 covers the customer's 120, so one row takes the full amount. The rate is 20
// / 100 = 0.2, a fraction and not a percentage.
TEST_F(OPAufteilungFix, OneRevenueLineGivesOneFullRowWithItsRate)
{
    const auto ids = beleg({{{kundeKto, true, "120", "0"}, {erloes, false, "100", "20"}}});
    const int32_t id = opZu(ids[0], "120");
    auto item = voll(id);
    ASSERT_EQ(item->LOPZeilenCount(), 1);
    const TOPBerechnungItemOPZeile& z = item->LOPZeilen(0);
    ASSERT_EQ(z.AufteilungCount(), 1);
    EXPECT_EQ(z.LAufteilung(0).LBetrag().LBetragPrimaer(), C("120"));
    EXPECT_EQ(z.LAufteilung(0).LSkontoBuchungsTyp(), sbtNormal);
    // The factor is measured in the amount of the line: a row that takes everything has 120 and
    // not 1.
    EXPECT_DOUBLE_EQ(z.LAufteilung(0).LAufteilungsFaktor(), 120.0);
    EXPECT_DOUBLE_EQ(z.LSkontierbar(), 1.0);
    EXPECT_NEAR(z.LMwstProzent(), 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(item->Skontierbar, 1.0);
    EXPECT_NEAR(item->LMwstProzent(), 0.2, 1e-9);
    EXPECT_TRUE(item->LPlusSkonto());
}

// 50 of the 150 fall on the locked account, so the discountable share is 100 / 150, about 0.667.
// The remaining row is scaled from 100 to 150, so that the split still covers the whole line.
TEST_F(OPAufteilungFix, LockedCounterAccountIsDroppedAndTheRestScaledToTheLine)
{
    const int32_t gesperrt = gesperrtesKonto("4100");
    const auto ids = beleg({{{kundeKto, true, "150", "0"}, {erloes, false, "100", "0"}}, {{gesperrt, false, "50", "0"}}});
    // The second journal line has no movement on the customer's side: one line on K's side.
    auto item = voll(opZu(ids[0], "150"));
    const TOPBerechnungItemOPZeile& z = item->LOPZeilen(0);
    ASSERT_EQ(z.AufteilungCount(), 1);
    EXPECT_NEAR(z.LSkontierbar(), 100.0 / 150.0, 1e-9);
    EXPECT_NEAR(z.LAufteilung(0).LAufteilungsFaktor(), 150.0, 1e-9);
    EXPECT_FALSE(z.LAufteilung(0).LSkontosperre());
}

// 101 against 100 leaves 1.00 without a counter account. The split is then given up as a whole:
// the share is 0 and not 100 / 101.
TEST_F(OPAufteilungFix, SplitThatDoesNotAddUpIsLoggedAndNotDiscountable)
{
    const auto ids = beleg({{{kundeKto, true, "101", "0"}, {erloes, false, "100", "0"}}});
    // Has to exist before voll, because the message is sent while the item is being computed.
    TSammelBroadcastRecv log(TLogMessage::Klasse, 5);
    auto item = voll(opZu(ids[0], "101"));
    EXPECT_DOUBLE_EQ(item->LOPZeilen(0).LSkontierbar(), 0.0);
    EXPECT_DOUBLE_EQ(item->Skontierbar, 0.0);
    EXPECT_TRUE(log.Texte().join(QStringLiteral("|")).contains(QStringLiteral("Skontoaufteilung laut Rechnung nicht möglich!!  (")));
}

// bew creates the movement without a journal line behind it, so there are no counter accounts to
// split over. A single row from the collective account takes their place, fully discountable and
// with a VAT rate of 0.
TEST_F(OPAufteilungFix, MovementWithoutAccountMovementTakesTheCollectiveRow)
{
    const int32_t id = op(kundeKto, "R9", datum(2024, 3, 1));
    bew(id, Bew(C("80")));
    auto item = voll(id);
    const TOPBerechnungItemOPZeile& z = item->LOPZeilen(0);
    ASSERT_EQ(z.AufteilungCount(), 1);
    EXPECT_TRUE(z.LAufteilung(0).LInitFromSammelkonto());
    EXPECT_DOUBLE_EQ(z.LSkontierbar(), 1.0);
    EXPECT_DOUBLE_EQ(z.LMwstProzent(), 0.0);
}

TEST_F(OPAufteilungFix, AllowedDiscountFollowsShareAndTerms)
{
    const auto ids = beleg({{{kundeKto, true, "1000", "0"}, {erloes, false, "1000", "0"}}});
    const int32_t id = opZu(ids[0], "1000", [](TOPHeader& o) {
        o.fSkontotage_1 = 10;
        o.fSkontoprozent_1 = Currency(3);
    });
    auto item = voll(id);
    // The share is 1.0 and the terms are 3 %, so 1000 * 0.03 = 30.
    EXPECT_EQ(item->LSummeSkontoErlaubt()->LBetragPrimaer(), C("30"));

    // A payment settling an invoice net of discount carries the discount on top of itself;
    // a discount of 100 % cannot divide by zero.
    for (const char* prozent : {"3", "100"}) {
        TOPHeader rechnung;
        ASSERT_TRUE(lies(rechnung, id));
        // Changed only in the record in memory and not written back, so each pass starts from the
        // stored 3 %.
        rechnung.fSkontoprozent_1 = Currency::FromString(QString::fromLatin1(prozent));
        TOPZusammenfuehrung opz;
        opz.SHauptOP(&rechnung);
        opz.OPListeErstellen(0, TDateTime(), nullptr);
        // Gives Z3 and Z100, so the payments of the two passes have different item numbers.
        const QByteArray nr = QByteArray("Z") + prozent;
        const int32_t zahlungsOP = op(kundeKto, nr.constData(), datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
        bew(zahlungsOP, Bew(C("-970"), bvZahlung, opBildung, zsGebucht, "Z1"));
        auto zahlung = voll(zahlungsOP, &opz);
        // 970 is 97 % of the invoice, so the discount on top is 970 * 3 / 97 = 30, with the minus
        // sign of the payment. At 100 % the divisor 100 - 100 would be zero, and the result has to
        // be 0.
        const Currency soll = QByteArray(prozent) == "3" ? C("-30") : C("0");
        EXPECT_EQ(zahlung->LSummeSkontoErlaubt()->LBetragPrimaer(), soll) << prozent;
    }
}

// Both items stem from the same movement and are of the same kind. With haupt as the main item,
// andere gets the share 0, although a voucher of this shape is fully discountable when computed
// alone.
TEST_F(OPAufteilungFix, ItemOfTheMainKindOrOnAGLAccountIsNotDiscountable)
{
    const auto ids = beleg({{{kundeKto, true, "100", "0"}, {erloes, false, "100", "0"}}});
    const int32_t haupt = opZu(ids[0], "100");
    const int32_t andere = opZu(ids[0], "100");
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, haupt));
    TOPZusammenfuehrung opz;
    opz.SHauptOP(&oph);
    auto item = voll(andere, &opz);
    EXPECT_DOUBLE_EQ(item->Skontierbar, 0.0);
    EXPECT_EQ(item->LSummeSkontoErlaubt()->LBetragPrimaer(), C("0"));
}

} // namespace

// The item record answers its VAT rate in percent through the settlement's computation.
TEST_F(OPAufteilungFix, TheItemRecordNamesTheRateOfItsLinesInPercent)
{
    const struct {
        const char* mwst;
        double prozent;
    } faelle[] = {{"20", 20.0}, {"0", 0.0}};
    for (const auto& f : faelle) {
        // The net amount is what remains of 120, so the voucher balances in both cases: 100 with
        // VAT 20 gives 20 %, 120 with VAT 0 gives 0 %.
        const Currency netto = C("120") - C(f.mwst);
        // qPrintable points into a temporary that lasts until the end of this statement; beleg
        // converts the text within the call.
        const auto ids = beleg({{{kundeKto, true, "120", "0"}, {erloes, false, qPrintable(netto.ToString()), f.mwst}}});
        TOPHeader oph;
        ASSERT_TRUE(lies(oph, opZu(ids[0], "120")));
        // Read by property name, the rate comes out as 20.0, whereas LMwstProzent of the computed
        // item gives 0.2 for such a voucher.
        auto v = TCPropInfoChain(TOPHeader::StaticClass(), QStringLiteral("MwstProzent")).CreateValue(TInstance(&oph));
        // The cast gives null for a missing value as well as for one of another type, and the
        // ASSERT stops before it is used.
        auto* z = dynamic_cast<TValueFloat*>(v.get());
        ASSERT_TRUE(z) << f.mwst;
        EXPECT_NEAR(z->GetAsDouble(), f.prozent, 1e-9) << f.mwst;
    }
}
