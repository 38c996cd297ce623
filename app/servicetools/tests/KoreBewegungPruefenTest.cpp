// The cost-accounting check of one account movement: every kind of finding is a level-7 log line
// naming the journal entry and the movement, and the check writes nothing.

#include "app/kore/KoreBuchung.h"
#include "app/servicetools/InternHilfen.h"
#include "app/servicetools/tests/InternMwstKoreFixture.h"
#include "app/settlement/KoreBewegungPruefen.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

namespace {

// One case: how account 6000 is set up, which cost movement is hung on its debit of 100, and which
// findings the check must then log. With ohneKore set, the three reference flags and betrag are
// not used, because no cost movement is inserted.
struct KoreFall {
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    TKoreKonto art;
    bool ohneKore; // the movement keeps no cost movement
    bool kst, ktr, koart;
    const char* betrag; // of the crafted cost movement, for a debit of 100
    // Handed to the check as its second argument. CostTypeNotTheAccount and
    // CostTypeUncheckedWithoutTheFlag differ only in this value: the same data gives one finding
    // with it and none without it.
    bool koartPruefen;
    QStringList erwartet; // the findings, in their order
};

} // namespace

class KoreBewegungPruefen_ : public InternWerkzeug, public ::testing::WithParamInterface<KoreFall> {};

// Books 100 on account 6000, swaps the cost movements of that debit for the crafted one, runs the
// check once and compares the captured log lines with the case.
TEST_P(KoreBewegungPruefen_, ReportsEachFindingWithTheEntryAndTheMovementAndWritesNothing)
{
    const KoreFall& f = GetParam();
    // The local variable hides the fixture's method of the same name, already in its own
    // initialiser, hence this->.
    const int32_t konto = this->konto("6000", saAufwand);
    koreVerteilung(konto, {"100"});
    const auto ids = belegBuchen(rechnungArt, "K1", datum(2024, 3, 5), 0, {{konto, bank, "100"}});
    ASSERT_FALSE(ids.empty());
    // A booking line reads debit account, credit account, amount; the first id of its pair is
    // taken as the debit movement on 6000.
    const int32_t kb = ids[0].first;
    // Whatever cost movement already hangs on this debit goes first, so that the check sees the
    // crafted one alone, or none at all with ohneKore.
    for (const int32_t id : InternWerkzeuge::AlleIDs<TBaseKoreBewegung>()) {
        TBaseKoreBewegung k;
        if (LiesID(k, id) && k.fKontoBew_ID == kb)
            entfernen<TBaseKoreBewegung>(id);
    }
    // Changed only after the booking, so the booking itself runs the same way in every case and
    // just the check meets f.art.
    sachkontoAendern(konto, [&](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(f.art); });
    const int32_t traeger = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& t) { t.SCode(QStringLiteral("T1")); })->fID;
    int32_t kore = 0;
    if (!f.ohneKore)
        kore = qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& r) {
                   r.fKontoBew_ID = kb;
                   r.fJouHead_ID = bewegung(kb)->fJouHead_ID;
                   // An ID of 0 leaves the reference unset, which is what the "fehlt" cases rely
                   // on.
                   r.fKostenstelle_ID = f.kst ? kst["K1"] : 0;
                   r.fKostentraeger_ID = f.ktr ? traeger : 0;
                   r.fKostenart_ID = f.koart ? koart : 0;
                   r.fWaehrung_1_ID = eur;
                   r.SWaehrung_Auto_Nr(aeNicht);
                   r.fBetrag = r.fBetrag_Euro = r.fBetrag_Fremd = C(f.betrag);
                   r.SDatum(datum(2024, 3, 5));
               })->fID;

    TKontoBewegung m;
    ASSERT_TRUE(LiesID(m, kb));
    const QString text = InternHilfen::kopfText(m.fJouHead_ID) + u' ' + m.IdText();
    // Drops what the setup logged, since the number of lines is compared below.
    zeilen.clear();
    KoreBewegungPruefen(m, f.koartPruefen);
    // Collected in the order of the log lines, so the comparison also covers the order of the
    // findings.
    QStringList gefunden;
    for (const QString& z : zeilen)
        for (const QString& e : f.erwartet)
            if (z.contains(e + text))
                gefunden << e;
    EXPECT_EQ(gefunden, f.erwartet) << zeilen.join(u'\n').toStdString();
    // The difference is the cost amount less the expected one: 90 against a debit of 100 gives
    // -10.
    if (f.erwartet.contains(QStringLiteral("Kore-Bewegung Betrag Falsch bei ")))
        EXPECT_TRUE(geloggt(text + QStringLiteral(" Diff: ") + BetragString(C("-10")) + QStringLiteral(" EUR "))) << zeilen.join(u'\n').toStdString();
    // Catches lines nobody expected. Where erwartet is empty, as in Correct, gefunden is empty too
    // whatever was logged, and only this count shows that the check stayed silent.
    EXPECT_EQ(zeilen.size(), f.erwartet.size()) << zeilen.join(u'\n').toStdString();
    if (kore != 0) {
        TBaseKoreBewegung nachher;
        ASSERT_TRUE(LiesID(nachher, kore));
        EXPECT_EQ(Currency(nachher.fBetrag), C(f.betrag)) << "the check writes nothing";
    }
}

// A cost centre's movement carries the debit's sign, a cost object's alone the other one.
INSTANTIATE_TEST_SUITE_P(Befunde, KoreBewegungPruefen_,
    ::testing::Values(
        KoreFall {"Correct", kkKostenstellen, false, true, false, true, "100", false, {}},
        KoreFall {"TooMany", kkOhne, false, true, false, true, "100", false, {QStringLiteral("Kore-Bewegung zuviel bei ")}},
        KoreFall {"Missing", kkKostenstellen, true, false, false, false, "0", false, {QStringLiteral("Kore-Bewegung fehlt bei ")}},
        KoreFall {"CostCentreNotAllowed", kkKostentraeger, false, true, true, true, "100", false, {QStringLiteral("Kostenstellenbuchung nicht erlaubt ")}},
        KoreFall {"CostObjectMissingBesideCentre", kkKstUndKtr, false, true, false, true, "100", false, {QStringLiteral("Kostenträger fehlt ")}},
        KoreFall {"CostCentreMissingBesideObject", kkKstUndKtr, false, false, true, true, "-100", false, {QStringLiteral("Kostenstelle fehlt ")}},
        KoreFall {"BothMissing", kkKstUndKtr, false, false, false, true, "-100", false, {QStringLiteral("Kostenstelle und -träger fehlt ")}},
        KoreFall {"CostCentreMissing", kkKostenstellen, false, false, true, true, "-100", false, {QStringLiteral("Kostenstelle fehlt ")}},
        KoreFall {"CostObjectMissing", kkKostentraeger, false, false, false, true, "-100", false, {QStringLiteral("Kostenträger fehlt ")}},
        KoreFall {"CostObjectAloneIsRight", kkKostentraeger, false, false, true, true, "-100", false, {}},
        KoreFall {"CostTypeMissing", kkKostenstellen, false, true, false, false, "100", true, {QStringLiteral("Kostenart fehlt ")}},
        KoreFall {"CostTypeNotTheAccount", kkKostenstellen, false, true, false, true, "100", true, {QStringLiteral("Kostenart nicht Sachkontoktonr ")}},
        KoreFall {"CostTypeUncheckedWithoutTheFlag", kkKostenstellen, false, true, false, true, "100", false, {}},
        KoreFall {"AmountWrong", kkKostenstellen, false, true, false, true, "90", false, {QStringLiteral("Kore-Bewegung Betrag Falsch bei ")}}),
    [](const ::testing::TestParamInfo<KoreFall>& i) { return std::string(i.param.name); });

// The cost movements the cost booking makes from the account's distribution pass the check, on a debit and on a credit.
TEST_F(InternWerkzeug, TheCostMovementsOfABookingPassTheCostCheck)
{
    const int32_t konto = this->konto("6000", saAufwand);
    koreVerteilung(konto, {"100"});
    // Account 6000 is debited with 100 and then credited with 40, which gives it one movement on
    // each side.
    const auto ids = belegBuchen(rechnungArt, "K1", datum(2024, 3, 5), 0, {{konto, bank, "100"}, {bank, konto, "40"}});
    ASSERT_FALSE(ids.empty());
    int soll = 0, haben = 0;
    for (const int32_t id : InternWerkzeuge::AlleIDs<TBaseKontoBewegung>()) {
        TKontoBewegung m;
        ASSERT_TRUE(LiesID(m, id));
        // The bank's side of both lines is passed over.
        if (m.fKonto_ID != konto)
            continue;
        ++(m.fSollbuchung ? soll : haben);
        gebucht([&] { Kore::RemoteKoreBuchung2(m, false); });
        // Read again after the cost booking, so the check starts from the stored movement.
        ASSERT_TRUE(LiesID(m, id));
        zeilen.clear();
        KoreBewegungPruefen(m, false);
        EXPECT_TRUE(zeilen.isEmpty()) << zeilen.join(u'\n').toStdString();
    }
    // Without these counts the test would also pass if the loop had met no movement of the
    // account.
    EXPECT_EQ(soll, 1);
    EXPECT_EQ(haben, 1);
}
