// The automatic allocation of a payment: the items whose open amounts together make up the
// remaining amount are marked (all of them, one of them, or an exact combination found by the
// bounded search) and then paid.

#include "app/settlement/tests/OPAusgleichFixture.h"

namespace {

// rechnungen creates the open invoices, rechne searches them for a given remaining amount, and
// markiert returns the numbers of the items chosen. Numbers follow the order of the amounts, so
// 100, 50, 70, 30 become A1 to A4.
class OPAutoFix : public OPAusgleichFixture {
protected:
    void rechnungen(std::initializer_list<const char*> betraege)
    {
        int n = 0;
        for (const char* b : betraege) {
            const QByteArray nr = "A" + QByteArray::number(++n);
            // n is also the day in March, so a list may hold at most 31 amounts.
            const int32_t id = op(kundeKto, nr.constData(), datum(2024, 3, n));
            bew(id, Bew(C(b), bvOhneZahlung, opBildung, zsGebucht, nr.constData(), datum(2024, 3, n)));
        }
    }

    static QStringList markiert(TOPZusammenfuehrung& opz)
    {
        QStringList r;
        for (int i = 0; i < opz.OPCount(); ++i)
            if (opz.LOPItem(i)->LFuerAutoAusgleich())
                r << opz.LOPItem(i)->LOPHeader()->LOP_Nummer();
        return r;
    }

    // The item list has to be built before the search, which works on its items. The settlement is
    // returned unpaid, so a test can go on to AutoBuchungStarten.
    std::unique_ptr<TOPZusammenfuehrung> rechne(const char* rest, bool timed = true)
    {
        auto opz = kundenAusgleich(rest, datum(2024, 4, 1));
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        opz->DoCalcAutoMode(timed, true);
        return opz;
    }
};

// 250 is the sum of all, 70 is A3 alone, 80 is 50 + 30, and 1 cannot be reached. 150 is both 100 +
// 50 and 50 + 70 + 30; the expected A1 and A2 fix which combination wins.
TEST_F(OPAutoFix, MarksAllOneOrAnExactCombination)
{
    rechnungen({"100", "50", "70", "30"});
    const struct {
        const char* rest;
        QStringList erwartet;
    } faelle[] = {
        {"250", {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")}},
        {"150", {QStringLiteral("A1"), QStringLiteral("A2")}},
        {"70", {QStringLiteral("A3")}},
        {"80", {QStringLiteral("A2"), QStringLiteral("A4")}},
        {"1", {}},
    };
    for (const auto& f : faelle) {
        auto opz = rechne(f.rest);
        EXPECT_EQ(markiert(*opz), f.erwartet) << f.rest;
        EXPECT_EQ(opz->LAutoOPBerechnet(), !f.erwartet.isEmpty()) << f.rest;
    }
}

TEST_F(OPAutoFix, SearchStopsAtItsBudgetOrRefusesTooManyItems)
{
    // 40 items exceed the 31 the untimed search accepts, and their total of 80 is above 41, so the
    // shortcut of taking all does not apply.
    std::vector<const char*> zweier(40, "2");
    int n = 0;
    for (const char* b : zweier) {
        const QByteArray nr = "Z" + QByteArray::number(++n);
        const int32_t id = op(kundeKto, nr.constData(), datum(2024, 3, 1));
        bew(id, Bew(C(b), bvOhneZahlung, opBildung, zsGebucht, nr.constData()));
    }
    // No even amounts make up an odd total: the timed search runs out quietly.
    auto opz = rechne("41");
    EXPECT_FALSE(opz->LAutoOPBerechnet());
    EXPECT_TRUE(markiert(*opz).isEmpty());

    auto ungebremst = kundenAusgleich("41", datum(2024, 4, 1));
    ungebremst->OPListeErstellen(0, TDateTime(), nullptr);
    // Caught by hand and not with EXPECT_THROW, because the text of the message is checked too.
    try {
        ungebremst->DoCalcAutoMode(false, true);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Automatische Berechnung nur bis maximal 31 OP's möglich"));
    }
    EXPECT_TRUE(markiert(*ungebremst).isEmpty());
}

// A remaining amount of 80 marks A2 and A4; paying 50 and 30 in full brings it to 0.
TEST_F(OPAutoFix, MarkedItemsArePaidInFullAndSelected)
{
    rechnungen({"100", "50", "70", "30"});
    auto opz = rechne("80");
    opz->AutoBuchungStarten();
    EXPECT_EQ(opz->LAnzahlInZahlungsvorschlag(), 2);
    EXPECT_EQ(pri(opz->LRestBetrag()), C("0"));
    for (int i = 0; i < opz->OPCount(); ++i) {
        TOPBerechnungItem* e = opz->LOPItem(i);
        // Compared for every item, so one that is paid without being marked fails as well.
        EXPECT_EQ(e->LInZahlungsvorschlag(), e->LFuerAutoAusgleich()) << i;
        if (e->LInZahlungsvorschlag())
            EXPECT_EQ(pri(e->LZahlbetrag()), pri(e->LSummeOffen())) << i;
    }
    EXPECT_FALSE(opz->LinAutoAusgleich());

    // A payment event that refuses cancels silently.
    auto abgelehnt = rechne("80");
    // The handler refuses the first payment. The exception must leave no item selected, and the
    // flag for the running allocation has to be cleared on this way out too.
    abgelehnt->SOnOPZahlen([](TOPBerechnungItem*, const TbetragRec*, const TbetragRec*, bool, bool&) { return false; });
    EXPECT_THROW(abgelehnt->AutoBuchungStarten(), ESilentRIViolation);
    EXPECT_EQ(abgelehnt->LAnzahlInZahlungsvorschlag(), 0);
    EXPECT_FALSE(abgelehnt->LinAutoAusgleich());
}

} // namespace
