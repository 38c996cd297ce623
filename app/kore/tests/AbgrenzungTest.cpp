// Accruals and deferrals of a posted booking: the spread over months with its reversal, balanced
// for expense and revenue bookings, the cost movements travelling with the amounts, the rounding
// carried over the periods, the checks before spreading and the replacement of an earlier run.

#include "app/kore/AbgrenzungMgr.h"
#include "app/kore/tests/KoreFixture.h"

#include "datamodel/records/DMandantKlSpender.h"

#include <QtCore/QDate>

namespace {

Currency cur(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

struct AbgrBeleg {
    int32_t id = 0;
    QString quelle;
    TDateTime datum;
    Currency soll, haben;
    // Signed (debit positive) per account row, and the cost total per account movement's account.
    std::map<int32_t, Currency> konten;
    std::map<int32_t, Currency> kore;
};

} // namespace

class Abgrenzung : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        aufwand = konto("6000", saAufwand);
        aktiv = sachkonto("1800");
        passiv = sachkonto("3900");
        abgrArt = belegart(9, "AB", opBildung);
    }

    // A booking of one line with the account's cost split written as the program writes it.
    int32_t buchung(int32_t soll, int32_t haben, const char* betrag, TDateTime d)
    {
        const auto ids = belegBuchen(rechnungArt, "B1", d, 0, {{soll, haben, betrag}});
        for (int32_t kb : {ids[0].first, ids[0].second}) {
            auto m = kbLesen(kb);
            if (KoreModus(*m) != kkOhne)
                gebucht([&] { ExtRemoteKoreBuchung2(m.get(), true); });
        }
        return kbLesen(ids[0].first)->fJouHead_ID;
    }
    static int KoreModus(TBaseKontoBewegung& m) { return Kore::KoreModus(m); }

    std::unique_ptr<TAbgrenzungsoption> option(TDateTime von, TDateTime bis)
    {
        auto o = std::make_unique<TAbgrenzungsoption>();
        o->Init();
        o->fAktiv_ID = aktiv;
        o->fPassiv_ID = passiv;
        o->fBelegart_ID = abgrArt;
        o->SVon_Datum(von);
        o->SBis_Datum(bis);
        o->SBuchungstext(QStringLiteral("%ABGRNR% %TEXT%"));
        return o;
    }

    void abgrenzen(int32_t jh, const std::unique_ptr<TAbgrenzungsoption>& o)
    {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        mgr.CheckAbgrenzenErlaubt();
        mgr.CheckVerarbeiteteBuchungen();
        mgr.SetAbgrenzungsoption(*o);
        mgr.UpdateFilter();
        mgr.Validate();
        mgr.StartAbgrenzen();
    }

    // The accrual vouchers of a booking in date order (reversals first on the same date).
    static std::vector<AbgrBeleg> familie(int32_t buchung)
    {
        std::vector<AbgrBeleg> r;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fRefJouHead_ID == buchung)
                r.push_back({h.fID, h.LQuelle().trimmed(), h.LBelegdatum(), {}, {}, {}, {}});
        for (AbgrBeleg& b : r) {
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
                if (m.fJouHead_ID != b.id || m.LBuchungstyp_Nr() != btHaupt)
                    continue;
                (m.fSollbuchung ? b.soll : b.haben) += Currency(m.fNetto_KB);
                b.konten[m.fKonto_ID] += m.fSollbuchung ? Currency(m.fNetto_KB) : -Currency(m.fNetto_KB);
                for (const auto& k : bewegungen(m.fID))
                    b.kore[m.fKonto_ID] += k.betrag;
            }
        }
        std::sort(r.begin(), r.end(), [](const AbgrBeleg& a, const AbgrBeleg& b) {
            return std::tuple(a.datum.Value(), a.quelle != QStringLiteral("AbgrenzungSTO"))
                < std::tuple(b.datum.Value(), b.quelle != QStringLiteral("AbgrenzungSTO"));
        });
        return r;
    }

    int32_t aufwand = 0, aktiv = 0, passiv = 0, abgrArt = 0;
};

TEST_F(Abgrenzung, ExpenseAndRevenueSpreadOverMonthsPostBalancedVouchersAndTheirReversal)
{
    koreVerteilung(aufwand, {"33.3333", "33.3333", "33.3334"});
    koreVerteilung(erloes, {"50", "50", "0"});
    const struct {
        const char* name;
        bool expense;
        const char* betrag;
        int monate;
        std::vector<const char*> perioden;  // signed on the profit-and-loss account
    } faelle[] = {
        {"expense over a year", true, "1200", 12, {"100"}},
        {"revenue over three months", false, "100", 3, {"-33.33", "-33.34", "-33.33"}},
        {"expense over three months", true, "100", 3, {"33.33", "33.34", "33.33"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t guv = f.expense ? aufwand : erloes;
        const int32_t jh = f.expense ? buchung(guv, bank, f.betrag, datum(2024, 1, 15)) : buchung(bank, guv, f.betrag, datum(2024, 1, 15));
        abgrenzen(jh, option(datum(2024, 1, 1), datum(2024, f.monate, 28)));
        const auto belege = familie(jh);
        ASSERT_EQ(belege.size(), size_t(f.monate + 1));
        const int32_t bilanz = kontoVon(f.expense ? aktiv : passiv);
        Currency perioden, bilanzSaldo;
        for (size_t i = 0; i < belege.size(); ++i) {
            const AbgrBeleg& b = belege[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(b.soll, b.haben) << "every voucher balances";
            EXPECT_EQ(b.kore.at(guv), b.konten.at(guv)) << "the cost movements carry the amount to the cent";
            bilanzSaldo += b.konten.at(bilanz);
            if (i == 0) {
                EXPECT_EQ(b.quelle, QStringLiteral("AbgrenzungSTO"));
                EXPECT_EQ(b.datum, datum(2024, 1, 15)) << "the reversal at the booking's date";
                EXPECT_EQ(b.konten.at(guv), f.expense ? -C(f.betrag) : C(f.betrag));
                continue;
            }
            EXPECT_EQ(b.quelle, QStringLiteral("Abgrenzung"));
            const QDate d = b.datum.ToDate();
            EXPECT_EQ(d.month(), int(i));
            EXPECT_EQ(d.day(), d.daysInMonth()) << "a period at its month's end";
            EXPECT_EQ(b.konten.at(guv), C(f.perioden[f.perioden.size() == 1 ? 0 : i - 1]));
            perioden += b.konten.at(guv);
        }
        EXPECT_EQ(perioden, f.expense ? C(f.betrag) : -C(f.betrag)) << "the periods spread the whole amount";
        EXPECT_EQ(bilanzSaldo, Currency()) << "the accrual account is cleared once every period is posted";
    }
}

TEST_F(Abgrenzung, ARunAgainReplacesTheFamilyButKeepsWhatIsProcessed)
{
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
    abgrenzen(jh, o);
    auto erste = familie(jh);
    ASSERT_EQ(erste.size(), 13u);
    // A processed period stays as it is, and its date is not posted again.
    gebucht([&] {
        TJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, erste[3].id));
        h.fVerarbeitet = true;
        h.GetPB()->Update();
    });
    {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        EXPECT_THROW(mgr.CheckVerarbeiteteBuchungen(), EValidationViolation);
    }
    TAbgrenzungMgr mgr;
    mgr.SetBuchung(jh);
    mgr.LoadBuchung();
    ASSERT_TRUE(mgr.TryLoadAbgrenzungsoption()) << "the option was stored with the booking";
    mgr.UpdateFilter();
    mgr.Validate();
    mgr.StartAbgrenzen();
    const auto zweite = familie(jh);
    ASSERT_EQ(zweite.size(), 13u);
    EXPECT_EQ(zweite[3].id, erste[3].id);
    for (size_t i = 0; i < zweite.size(); ++i)
        if (i != 3)
            EXPECT_NE(zweite[i].id, erste[i].id) << i;
    // An accrual voucher itself is not spread again.
    TAbgrenzungMgr nochmal;
    nochmal.SetBuchung(zweite[5].id);
    EXPECT_THROW(nochmal.CheckAbgrenzenErlaubt(), EValidationViolation);
}

TEST_F(Abgrenzung, SettingsThatCannotBeSpreadAreRefusedWithTheirMessages)
{
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 3, 15));
    const struct {
        const char* name;
        std::function<void(TAbgrenzungsoption&, TAbgrenzungMgr&)> aendern;
        const char* meldung;
    } faelle[] = {
        {"no document type", [](auto& o, auto&) { o.fBelegart_ID = 0; }, "Belegart fehlt!"},
        {"no asset account", [](auto& o, auto&) { o.fAktiv_ID = 0; }, "Aktiv Konto fehlt!"},
        {"no liability account", [](auto& o, auto&) { o.fPassiv_ID = 0; }, "Passiv Konto fehlt!"},
        {"the booking's month only", [this](auto& o, auto&) { o.SVon_Datum(datum(2024, 3, 1)); o.SBis_Datum(datum(2024, 3, 31)); },
         "Von- oder Bis-Monat muss sich vom Monat des Belegdatum unterscheiden!"},
        {"end before start", [this](auto& o, auto&) { o.SVon_Datum(datum(2024, 6, 1)); o.SBis_Datum(datum(2024, 2, 1)); },
         "Von-Datum muss vor dem Bis-Datum liegen!"},
        {"all of it not spread", [](auto&, auto& m) { m.SetNichtBetrag(C("1200")); }, "Abgrenzungsbetrag darf nicht 0,00 sein!"},
        {"more not spread than booked", [](auto&, auto& m) { m.SetNichtBetrag(C("1300")); },
         "Nicht-Betrag muss zwischen 0,00 und dem Gesamt-Betrag liegen!"},
        {"a first period beyond the amount", [](auto&, auto& m) { m.SetErstBetrag(C("1300")); },
         "Erst-Betrag muss zwischen 0,00 und dem Abgrenzungsbetrag liegen!"},
        {"first or last day within the year", [](auto& o, auto&) { o.fNurJanDez = true; },
         "Mit der Option \"ersten / letzten Tag des BJ\" mur das Von- oder Bis-Datum ausserhalb des Buchungsjahres der Buchung liegen!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        mgr.SetAbgrenzungsoption(*o);
        TAbgrenzungsoption& eigene = *mgr.Abgrenzungsoption();
        f.aendern(eigene, mgr);
        try {
            mgr.Validate();
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
    EXPECT_TRUE(familie(jh).empty()) << "nothing posted";
}

TEST_F(Abgrenzung, AFirstPeriodAmountTheAccountFilterAndDayExactShares)
{
    const int32_t jh = buchung(aufwand, bank, "1200", datum(2024, 1, 15));
    {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
        mgr.SetAbgrenzungsoption(*o);
        mgr.SetErstBetrag(C("300"));
        mgr.Validate();
        mgr.StartAbgrenzen();
        const auto& p = mgr.Abgrenzungsbuchungen();
        ASSERT_EQ(p.size(), 12u);
        EXPECT_EQ(p[0]->Items[1]->Netto.buch, C("375")) << "300 + 900 / 12";
        EXPECT_EQ(p[1]->Items[1]->Netto.buch, C("75"));
    }
    // Whole account numbers: "600" or "16000" do not leave out account 6000.
    for (const auto& [filter, gefiltert] : std::vector<std::pair<const char*, bool>> {{"600,16000", false}, {"4010, 6000", true}}) {
        TAbgrenzungMgr mgr;
        mgr.SetBuchung(jh);
        mgr.LoadBuchung();
        auto o = option(datum(2024, 1, 1), datum(2024, 12, 31));
        o->SKonto_Filter(QString::fromLatin1(filter));
        mgr.SetAbgrenzungsoption(*o);
        mgr.UpdateFilter();
        EXPECT_EQ(mgr.AbgrenzungsBetrag().buch, gefiltert ? Currency() : C("1200")) << filter;
    }
    // Day-exact over 15.01.-14.03.: every month touched gets its days (17 + 29 + 14 of 60).
    TAbgrenzungMgr mgr;
    mgr.SetBuchung(jh);
    mgr.LoadBuchung();
    auto o = option(datum(2024, 1, 15), datum(2024, 3, 14));
    o->fTaggenau = true;
    mgr.SetAbgrenzungsoption(*o);
    mgr.SetNichtBetrag(C("600"));
    mgr.Validate();
    mgr.StartAbgrenzen();
    const auto& p = mgr.Abgrenzungsbuchungen();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0]->Items[1]->Netto.buch, C("170"));
    EXPECT_EQ(p[1]->Items[1]->Netto.buch, C("290"));
    EXPECT_EQ(p[2]->Items[1]->Netto.buch, C("140"));
    EXPECT_EQ(p[2]->Belegdatum(), datum(2024, 3, 14));
}

TEST(AbgrenzungVerteilen, TheCarryReachesTheMiddleAndTheLastTakesTheRest)
{
    const auto a = AbgrVerteilen({cur("0.01"), cur("0.01"), cur("0.01")}, {cur("1"), cur("1"), cur("1")}, cur("3"));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].buch, cur("0"));
    EXPECT_EQ(a[1].buch, cur("0.01"));
    EXPECT_EQ(a[2].buch, cur("0"));
    EXPECT_TRUE(AbgrVerteilen({}, {cur("1"), cur("2")}, cur("3"))[1].Null()) << "nothing to distribute";
    const auto ohne = AbgrVerteilen({cur("5"), cur("5"), cur("5")}, {cur("0"), cur("0")}, cur("0"));
    EXPECT_EQ(ohne[0].buch, cur("0")) << "without a total the last entry takes it all";
    EXPECT_EQ(ohne[1].buch, cur("5"));
}
