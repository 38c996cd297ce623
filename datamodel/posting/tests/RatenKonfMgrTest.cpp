// The instalment manager against the stored plans: a template of a payment term and the plan of
// an open item with one row per instalment.

#include "datamodel/records/tests/RatenKonfFixture.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlZahlung.h"

#include <vector>

namespace {

// Takes instalment plans through the stored records and back. The tests fill a manager's settings,
// let NeuBerechnen build RatenListe, write plan and rows with speichern, then compare the rows
// read by zeilen with the list or load them into a second manager. The invoice amount belongs to
// the manager and has to be set before RefreshFromRec, which measures the stored rows against it.
// The last two tests start from the bookings of the item instead. Item and plan come from the
// fixture, so a second speichern in a test works on the rows of the first.
class RatenKonfMgrTest : public RatenKonfFixture {
protected:
    // A manager for the item: 1000.00 in EUR from 2024-03-01, n monthly instalments.
    static void rechnung(TRatenMgrRec& m, int n, Currency betrag = Currency(1000))
    {
        m.Rechnungsbetrag = betrag;
        m.Rechnungsdatum = TDateTime::EncodeDate(2024, 3, 1);
        m.Rechnungswaehrung = QStringLiteral("EUR");
        m.AnzahlRaten = n;
        m.RateAlleXMonate = 1;
        m.Zinssatz = Currency(0);
    }

    // The settings must be in the record before Update writes it. Plan record and instalment rows
    // are then stored inside one gebucht call. The list goes in as it stands, with no
    // recomputation, so a test can store amounts that don't add up.
    void speichern(TRatenMgrRec& m)
    {
        TRatenkonfigurationOP p;
        plan(p);
        m.RestoreToRec(p);
        gebucht([&] {
            p.GetPB()->Update();
            m.RestoreAllRatenToRec(p);
        });
    }

    // Brings the list into the form of the stored rows. The position counts from 1, so a
    // comparison with zeilen also checks that sortierung follows the order of the list.
    static std::vector<Zeile> liste(const TRatenMgr& m)
    {
        std::vector<Zeile> z;
        for (int i = 0; i < m.RatenListe.Count(); ++i) {
            const TRate* r = m.RatenListe.GetItem(i);
            z.push_back({i + 1, r->Betrag, r->Datum.Value(), r->Fixiert});
        }
        return z;
    }

    static void gleich(const std::vector<Zeile>& a, const std::vector<Zeile>& b)
    {
        // A size mismatch has to end the comparison, or the loop would index past the shorter
        // vector. ASSERT_EQ leaves this helper alone; the calling test goes on.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].sortierung, b[i].sortierung) << i;
            EXPECT_EQ(a[i].betrag, b[i].betrag) << i;
            EXPECT_EQ(a[i].datum, b[i].datum) << i;
            EXPECT_EQ(a[i].fixiert, b[i].fixiert) << i;
        }
    }
};

TEST_F(RatenKonfMgrTest, TemplateSettingsRoundTrip)
{
    TZahlungsbedingung zb;
    zb.Init();
    zb.SBezeichnung(QStringLiteral("Raten"));
    // The term is inserted before the template that refers to it; its fID is compared after the
    // reload.
    gebucht([&] { zb.GetPB()->Insert(); });

    TRatenMgrRec m;
    // The numbers all differ, so two fields exchanged on the way to the record or back would show.
    // RateZurMonatsmitte stays unset for the same reason: it is expected false next to
    // RateAmMonatsletzten.
    m.Bezeichnung = QStringLiteral("Quartal");
    m.AnzahlRaten = 7;
    m.AnzahlRatenIstVariabel = true;
    m.ErsteRateBetrag = Currency::FromString(QStringLiteral("123.45"));
    m.RateBetrag = Currency(200);
    m.LetzteRateBetrag = Currency(50);
    m.RateInProzent = Currency(10);
    m.ErsteRateDatum_Rel = 14;
    m.RateAlleXTage = 90;
    m.ErsteRateIstRestbetrag = true;
    m.RateAmMonatsletzten = true;
    m.RundungsdiffAufteilen = true;
    m.Zinssatz = Currency(4);

    TRatenkonfiguration t;
    t.Init();
    t.SZahlungsbedingung(&zb);
    m.RestoreToRec(t);
    gebucht([&] { t.GetPB()->Insert(); });

    // A second record read by key, so the checks see what was stored and not what t still holds in
    // memory.
    TRatenkonfiguration gelesen;
    gelesen.SetKeyID(t.fID);
    gelesen.GetPB()->Curr();
    ASSERT_EQ(gelesen.GetPB()->status(), 0);
    ASSERT_NE(gelesen.LZahlungsbedingung(), nullptr);
    EXPECT_EQ(gelesen.LZahlungsbedingung()->fID, zb.fID);

    TRatenMgrRec n;
    n.RefreshFromRec(gelesen);
    // The kind of record decides this flag: true after a template, false after the plan of an
    // item, as the next test checks.
    EXPECT_TRUE(n.IstStammdaten);
    EXPECT_EQ(n.Bezeichnung, m.Bezeichnung);
    EXPECT_EQ(n.AnzahlRaten, 7);
    EXPECT_TRUE(n.AnzahlRatenIstVariabel);
    EXPECT_EQ(n.ErsteRateBetrag, m.ErsteRateBetrag);
    EXPECT_EQ(n.RateBetrag, m.RateBetrag);
    EXPECT_EQ(n.LetzteRateBetrag, m.LetzteRateBetrag);
    EXPECT_EQ(n.RateInProzent, Currency(10));
    EXPECT_EQ(n.ErsteRateDatum_Rel, 14);
    EXPECT_EQ(n.RateAlleXTage, 90);
    EXPECT_TRUE(n.ErsteRateIstRestbetrag);
    EXPECT_TRUE(n.RateAmMonatsletzten);
    EXPECT_FALSE(n.RateZurMonatsmitte);
    EXPECT_TRUE(n.RundungsdiffAufteilen);
    EXPECT_EQ(n.Zinssatz, Currency(4));
}

// A plan of N instalments adds up to the invoice to the cent and reloads unchanged.
TEST_F(RatenKonfMgrTest, StoredPlanSumsToTheInvoiceAndReloadsUnchanged)
{
    // Each pass stores over the plan of the pass before, so the rows grow from 1 to 12. 1000.01
    // leaves a rounding residue for 3, 7 and 12 instalments.
    for (const int n : {1, 3, 7, 12}) {
        TRatenMgrRec m;
        rechnung(m, n, Currency::FromString(QStringLiteral("1000.01")));
        m.NeuBerechnen();
        speichern(m);

        const auto z = zeilen();
        ASSERT_EQ(z.size(), size_t(n));
        Currency summe;
        for (const auto& r : z)
            summe += r.betrag;
        EXPECT_EQ(summe, Currency::FromString(QStringLiteral("1000.01"))) << n;

        TRatenMgrRec geladen;
        // With the amount in place the stored rows add up to it, and RefreshFromRec answers true
        // and keeps them. The count is not set here: it has to come from the record.
        geladen.Rechnungsbetrag = Currency::FromString(QStringLiteral("1000.01"));
        TRatenkonfigurationOP p;
        plan(p);
        EXPECT_TRUE(geladen.RefreshFromRec(p)) << n;
        EXPECT_FALSE(geladen.IstStammdaten);
        EXPECT_EQ(geladen.AnzahlRaten, n);
        gleich(liste(geladen), liste(m));
    }
}

TEST_F(RatenKonfMgrTest, PlanNotAddingUpIsRepaired)
{
    TRatenMgrRec m;
    rechnung(m, 4);
    m.NeuBerechnen();
    // Changed after the computation and not recomputed: the rows are stored as 400, 250, 250, 250,
    // which is 1150 for an invoice of 1000.
    m.RatenListe.GetItem(0)->Betrag = Currency(400);
    m.RatenListe.GetItem(0)->Fixiert = true;
    speichern(m);

    // Computed plan: recomputed around the fixed first instalment.
    TRatenMgrRec geladen;
    // Neither 1000 nor the stored 1150 matches 1300, so the load has to report false and spread
    // the 900 beside the fixed 400.
    rechnung(geladen, 0, Currency(1300));
    TRatenkonfigurationOP p;
    plan(p);
    EXPECT_FALSE(geladen.RefreshFromRec(p));
    ASSERT_GE(geladen.RatenListe.Count(), 2);
    EXPECT_EQ(geladen.RatenListe.GetItem(0)->Betrag, Currency(400));
    EXPECT_TRUE(geladen.RatenListe.GetItem(0)->Fixiert);
    EXPECT_EQ(geladen.RatenListe.SummeBis(nullptr), Currency(1300));

    // Plan kept by hand: only its last instalment takes the difference.
    TRatenMgrRec hand;
    rechnung(hand, 4);
    hand.RatenManuell = true;
    plan(p);
    // The flag is written to the plan record alone. The rows keep their 1150, and the load below
    // finds a plan kept by hand.
    p.fRatenManuell = true;
    gebucht([&] { p.GetPB()->Update(); });
    // The first three rows make 900, so the last one has to go from 250 to 400.
    hand.Rechnungsbetrag = Currency(1300);
    EXPECT_FALSE(hand.RefreshFromRec(p));
    ASSERT_EQ(hand.RatenListe.Count(), 4);
    const auto gespeichert = zeilen();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(hand.RatenListe.GetItem(i)->Betrag, gespeichert[size_t(i)].betrag);
    EXPECT_EQ(hand.RatenListe.SummeBis(nullptr), Currency(1300));
}

TEST_F(RatenKonfMgrTest, SwappedDatesAndFewerInstalmentsStore)
{
    TRatenMgrRec m;
    rechnung(m, 5);
    m.NeuBerechnen();
    speichern(m);
    ASSERT_EQ(zeilen().size(), 5u);

    // The second and third instalment exchange their due dates: each needs the other's date.
    std::swap(m.RatenListe.GetItem(1)->Datum, m.RatenListe.GetItem(2)->Datum);
    // All five are 200 until here. Shifting 1 between the two tells them apart and keeps the sum
    // at 1000.
    m.RatenListe.GetItem(1)->Betrag += Currency(1);
    m.RatenListe.GetItem(2)->Betrag -= Currency(1);
    speichern(m);
    gleich(zeilen(), liste(m));

    // Taken from the end: removing index 3 first would move the last instalment there and leave
    // nothing at index 4. The three left make 600, which is stored without a repair, and the two
    // surplus rows have to go.
    m.RatenListe.Remove(m.RatenListe.GetItem(4));
    m.RatenListe.Remove(m.RatenListe.GetItem(3));
    speichern(m);
    gleich(zeilen(), liste(m));
}

TEST_F(RatenKonfMgrTest, TwoInstalmentsOnOneDayAreRefusedWithoutTouchingTheRows)
{
    TRatenMgrRec m;
    rechnung(m, 3);
    m.NeuBerechnen();
    speichern(m);
    const auto vorher = zeilen();

    m.RatenListe.GetItem(2)->Datum = m.RatenListe.GetItem(0)->Datum;
    TRatenkonfigurationOP p;
    plan(p);
    // Refused with the date named, not by the engine's key clash half way through the rows.
    try {
        m.RestoreAllRatenToRec(p);
        // ADD_FAILURE does not return, so the rows are compared below even if nothing was thrown.
        ADD_FAILURE() << "stored a plan with two instalments on one day";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("doppelt"))) << e.Message().toStdString();
    }
    gleich(zeilen(), vorher);
}

TEST_F(RatenKonfMgrTest, PaymentsOfOneDayMakeOnePaidInstalment)
{
    // The payments carry a minus, the paid instalments a plus: 300 and 200 of 2 April become one
    // instalment of 500, the 100 of 2 May a second one.
    Bew zahlung(Currency(-300), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 4, 2));
    bew(ophID, zahlung);
    zahlung.betrag = Currency(-200);
    zahlung.beleg = "Z2";
    bew(ophID, zahlung);
    zahlung.betrag = Currency(-100);
    zahlung.beleg = "Z3";
    zahlung.datum = datum(2024, 5, 2);
    bew(ophID, zahlung);
    // A proposal is not a booked payment. If it counted, 3 May would give a third instalment.
    Bew vorschlag(Currency(-50), bvZahlung, opAusgleich, zsVorschlag, "V1", datum(2024, 5, 3));
    bew(ophID, vorschlag);

    TOPHeader oph;
    ASSERT_TRUE(lies(oph, ophID));
    TRatenMgrRecOP m;
    // BezahlteToListe reads the bookings of the item set here, so SOP comes first. The item stays
    // with the test and is detached again at the end.
    m.SOP(&oph);
    ASSERT_NE(m.LOP(), nullptr);
    m.BezahlteToListe();
    ASSERT_EQ(m.BezahltListe.Count(), 2);
    EXPECT_EQ(m.BezahltListe.GetItem(0)->Datum, datum(2024, 4, 2));
    EXPECT_EQ(m.BezahltListe.GetItem(0)->Betrag, Currency(500));
    EXPECT_TRUE(m.BezahltListe.GetItem(0)->Fixiert);
    EXPECT_EQ(m.BezahltListe.GetItem(1)->Betrag, Currency(100));
    m.SOP(nullptr);
    EXPECT_EQ(m.LOP(), nullptr);
}

TEST_F(RatenKonfMgrTest, InvoiceSumForAPlanLeavesPaymentsOut)
{
    // The extension raises the 1000 of the item to 1250. Were the payment counted too, the sum
    // would be 950.
    bew(ophID, Bew(Currency(250), bvOhneZahlung, opErweiterung, zsGebucht, "R2"));
    bew(ophID, Bew(Currency(-300), bvZahlung, opAusgleich, zsGebucht, "Z1"));
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, ophID));
    EXPECT_EQ(TRatenMgrRecOP::RechnungsSummeFuerRate(oph), Currency(1250));
}

} // namespace
