// Allocation and charge-off definitions over a real client database: the split valid for a month
// through a template's dated entries, the sum of the shares per way of entry, the clean-up of
// fields and targets that the way of entry leaves unused, the check and the identification texts.

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlWaelzen.h"

#include "base/records/SSTypes.h"

#include "SaldoFixture.h"

#include <memory>

namespace {

// Builds cost-allocation sources, their targets and dated templates in the client database and
// checks what the record classes work out from them. The fixture supplies one cost centre; `von`
// inserts a source on it, `nach` hangs a target on a source, and `vorlage` builds a template whose
// dated entries point at further sources. Records are linked by ID, so the referenced row has to
// be inserted before the one that refers to it. A test that changes a stored record calls
// `Update()` when the result is read back through the table, while `BeforeChange`, `ValidateEx`
// and the date conversions are tried on fields in memory.
class Waelzen : public SaldoFixture {
protected:
    // Inserted by the member initialiser, so it runs while the fixture is constructed and the base
    // class must have the database ready by then. Code 410 and hierarchy code 7 reappear in the
    // expected values of later tests.
    std::unique_ptr<TKostenstelle> kst = qktest::MandantTestDb::Insert<TKostenstelle>([](TKostenstelle& k) {
        k.SCode(QStringLiteral("410"));
        k.fHierarchie_Code = 7;
    });

    std::unique_ptr<TWaelzenUmlegenVon> von(TBetrageingabeart art, int monat = 3, int jahr = 2026)
    {
        return qktest::MandantTestDb::Insert<TWaelzenUmlegenVon>([&](TWaelzenUmlegenVon& v) {
            v.SBezeichnung(QStringLiteral("Miete"));
            v.SKostenstelle(kst.get());
            v.SBetrageingabeart_Nr(art);
            v.fMonat = int16_t(monat);
            v.fJahr = int16_t(jahr);
        });
    }

    // Sets amount, percentage and factor together, so a sum that picks the wrong column for the
    // way of entry gives a visibly different figure.
    static std::unique_ptr<TWaelzenUmlegenNach> nach(const TWaelzenUmlegenVon& v, Currency betrag, Currency prozent,
                                                     Currency faktor)
    {
        return qktest::MandantTestDb::Insert<TWaelzenUmlegenNach>([&](TWaelzenUmlegenNach& n) {
            n.fVon_ID = v.fID;
            n.SBetrag(betrag);
            n.fProzent = prozent;
            n.fFaktor = faktor;
            // A quantity on the target lets the `beMenge` case show that quantities do not enter
            // the sum: it expects 0, not 198 for two targets.
            n.fMenge = Currency(99);
        });
    }

    // Walks the table from the first record until the status leaves 0 and compares the source ID
    // itself, so the count does not depend on the relation methods under test.
    static int anzahlZiele(int32_t vonID)
    {
        int n = 0;
        TBaseWaelzenUmlegenNach r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            n += r.fVon_ID == vonID ? 1 : 0;
        return n;
    }

    // A template with entries dated as given (the null date allowed), each with its own source.
    std::unique_ptr<TWaelzenUmlegenVorl> vorlage(std::initializer_list<TDateTime> daten,
                                                 std::vector<std::unique_ptr<TWaelzenUmlegenVon>>& quellen)
    {
        auto vorl = qktest::MandantTestDb::Insert<TWaelzenUmlegenVorl>([](TWaelzenUmlegenVorl& v) {
            v.fCode = 1;
            v.SBezeichnung(QStringLiteral("Vorlage"));
        });
        for (TDateTime d : daten) {
            auto q = qktest::MandantTestDb::Insert<TWaelzenUmlegenVon>([&](TWaelzenUmlegenVon& v) {
                // These sources get no cost centre, which `ValidateEx` accepts because they are
                // marked as template.
                v.fIstVorlage = true;
                v.SBetrageingabeart_Nr(beProzent);
                // Read before the `push_back` below, so with an empty vector the first source gets
                // 1 and the second 2. The index in `quellen` then matches the position of the date
                // in the list.
                v.fSortierung = int32_t(quellen.size() + 1);
            });
            qktest::MandantTestDb::Insert<TWaelzenUmlVorlDat>([&](TWaelzenUmlVorlDat& e) {
                e.fVorlage_ID = vorl->fID;
                e.fVon_ID = q->fID;
                e.SDatum(d);
            });
            quellen.push_back(std::move(q));
        }
        return vorl;
    }
};

TEST_F(Waelzen, SummeFollowsTheWayOfEntryAndIgnoresOtherSources)
{
    struct Fall {
        TBetrageingabeart art;
        Currency erwartet;
    };
    // Two targets: amounts 100.10 and 50.05, percentages 60 and 40, factors 1.5 and 2.25.
    const Fall faelle[] = {
        {beBetrag, Currency::FromRaw(1501500)}, {beProzent, Currency(100)}, {beFaktor, Currency::FromRaw(37500)},
        {beSaldo, Currency(0)},       {beBudget, Currency(0)},    {beMenge, Currency(0)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.art));
        auto v = von(f.art);
        nach(*v, Currency::FromRaw(1001000), Currency(60), Currency::FromRaw(15000));
        nach(*v, Currency::FromRaw(500500), Currency(40), Currency::FromRaw(22500));
        // A second source with a target of its own: if the sum did not filter by source, the
        // amount case would give 157.15 instead of 150.15.
        auto andere = von(beBetrag);
        nach(*andere, Currency(7), Currency(7), Currency(7));
        EXPECT_EQ(v->LSumme(), f.erwartet);
    }
    // A source without targets sums to zero and is not an error.
    auto leer = von(beBetrag);
    EXPECT_EQ(leer->LSumme(), Currency(0));
}

TEST_F(Waelzen, SummeOfAmountsUsesTheHomeViewOfTheTargets)
{
    auto v = von(beBetrag);
    auto n = nach(*v, Currency(10), Currency(0), Currency(0));
    // The two stored amounts are set apart on purpose, since equal values could not show which one
    // is summed.
    n->fBetrag_1 = Currency(10);
    n->fBetrag_2 = Currency(20);
    // `v` knows nothing of the object `n`, so the new amounts have to be in the table before the
    // sum is taken.
    n->GetPB()->Update();
    // Which of the two fields is the home amount depends on the layout setting, so the expected
    // value follows it: 20 when swapped, otherwise 10.
    const Currency heim = qklayout::CurrencySwapped() ? Currency(20) : Currency(10);
    EXPECT_EQ(v->LSumme(), heim);
}

TEST_F(Waelzen, AktuelleAufteilungTakesTheLatestEntryOnOrBeforeTheMonth)
{
    std::vector<std::unique_ptr<TWaelzenUmlegenVon>> q;
    auto vorl = vorlage({datum(2026, 1, 1), datum(2026, 4, 1)}, q);
    struct Fall {
        int monat;
        int erwartet; // index into q, -1: the record itself
    };
    // March falls between the entries and takes January's; months 1 and 4 hit an entry's own
    // month, which already counts; December lies past the last entry and keeps April's.
    const Fall faelle[] = {{3, 0}, {1, 0}, {4, 1}, {12, 1}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.monat);
        auto v = von(beVorlage, f.monat);
        v->SVorlage(vorl.get());
        // Stores the template reference before the split is looked up.
        v->GetPB()->Update();
        TWaelzenUmlegenVon* a = v->GetAktuelleAufteilung();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(int32_t(a->fID), q[size_t(f.erwartet)]->fID);
    }
}

TEST_F(Waelzen, AktuelleAufteilungCountsWholeMonthsOfTheEntries)
{
    // An entry dated in the middle of March applies to March already.
    std::vector<std::unique_ptr<TWaelzenUmlegenVon>> q;
    // The record's month converts to 1 March, which is before the 15th, so comparing the full
    // dates would reject this entry.
    auto vorl = vorlage({datum(2026, 3, 15)}, q);
    auto v = von(beVorlage, 3);
    v->SVorlage(vorl.get());
    v->GetPB()->Update();
    EXPECT_EQ(int32_t(v->GetAktuelleAufteilung()->fID), int32_t(q[0]->fID));
}

TEST_F(Waelzen, AktuelleAufteilungBeforeTheFirstEntryIsTheRecordItself)
{
    std::vector<std::unique_ptr<TWaelzenUmlegenVon>> q;
    auto vorl = vorlage({datum(2026, 6, 1)}, q);
    auto v = von(beVorlage, 3);
    v->SVorlage(vorl.get());
    v->GetPB()->Update();
    // Compares pointers, not IDs: with the first entry in June and the record in March, the method
    // hands back the very object it was called on, not a second copy or null.
    EXPECT_EQ(v->GetAktuelleAufteilung(), v.get());
}

TEST_F(Waelzen, AktuelleAufteilungAlwaysTakesAnUndatedEntry)
{
    std::vector<std::unique_ptr<TWaelzenUmlegenVon>> q;
    // The June entry is too late for March, so the undated one is the sole candidate; it counts as
    // valid from the start and prevents the fallback to the record itself.
    auto vorl = vorlage({TDateTime(NullDateTime), datum(2026, 6, 1)}, q);
    auto v = von(beVorlage, 3);
    v->SVorlage(vorl.get());
    v->GetPB()->Update();
    EXPECT_EQ(int32_t(v->GetAktuelleAufteilung()->fID), int32_t(q[0]->fID));
}

TEST_F(Waelzen, AktuelleAufteilungWithoutTemplateIsTheRecordItself)
{
    auto v = von(beProzent);
    EXPECT_EQ(v->GetAktuelleAufteilung(), v.get());
    // Way of entry set to template but none assigned: this falls back to the record as well, so
    // callers get a usable pointer.
    auto ohne = von(beVorlage);
    EXPECT_EQ(ohne->GetAktuelleAufteilung(), ohne.get());
}

TEST_F(Waelzen, SwitchingToTemplateRemovesTheOwnTargets)
{
    auto v = von(beBetrag);
    auto andere = von(beBetrag);
    nach(*v, Currency(1), Currency(0), Currency(0));
    nach(*v, Currency(2), Currency(0), Currency(0));
    nach(*andere, Currency(3), Currency(0), Currency(0));
    std::vector<std::unique_ptr<TWaelzenUmlegenVon>> q;
    auto vorl = vorlage({datum(2026, 1, 1)}, q);
    v->SBetrageingabeart_Nr(beVorlage);
    v->SVorlage(vorl.get());
    // Saving is what removes the two targets; the setters above only prepare the change. The
    // target of `andere` must survive, which shows that the deletion is limited to this source.
    v->GetPB()->Update();
    ASSERT_EQ(v->GetPB()->status(), 0);
    EXPECT_EQ(anzahlZiele(v->fID), 0);
    EXPECT_EQ(anzahlZiele(andere->fID), 1);
    EXPECT_EQ(int32_t(v->fVorlage_ID), int32_t(vorl->fID));
}

TEST_F(Waelzen, BeforeChangeClearsWhatTheWayOfEntryDoesNotUse)
{
    auto v = von(beSaldo);
    // The IDs just have to be non-zero, because the test looks at which fields are reset and saves
    // nothing.
    v->fAufteilungKoart_ID = 3;
    v->fExtEAGld_AKoart_ID = 5;
    v->fExtSubEAGldAKoart_ID = 6;
    v->fMengeneinheit_ID = 8;
    v->fVorlage_ID = 9;
    v->BeforeChange();
    EXPECT_EQ(int32_t(v->fAufteilungKoart_ID), 3);
    EXPECT_EQ(int32_t(v->fExtEAGld_AKoart_ID), 5);
    // A balance entry keeps the split cost type and the external cost type, but has no use for a
    // unit or a template.
    EXPECT_EQ(int32_t(v->fMengeneinheit_ID), 0);
    EXPECT_EQ(int32_t(v->fVorlage_ID), 0);

    // Continues with the same record, so the fields that survived the balance entry are now seen
    // to be cleared for a plain amount.
    v->SBetrageingabeart_Nr(beBetrag);
    v->BeforeChange();
    EXPECT_EQ(int32_t(v->fAufteilungKoart_ID), 0);
    EXPECT_EQ(int32_t(v->fExtEAGld_AKoart_ID), 0);
    EXPECT_EQ(int32_t(v->fExtSubEAGldAKoart_ID), 0);
}

TEST_F(Waelzen, MengeKeepsItsUnitAndSplitCostType)
{
    auto v = von(beMenge);
    // Counterpart to the test above: the unit that a balance entry loses is kept for quantities.
    v->fMengeneinheit_ID = 8;
    v->fAufteilungKoart_ID = 3;
    v->BeforeChange();
    EXPECT_EQ(int32_t(v->fMengeneinheit_ID), 8);
    EXPECT_EQ(int32_t(v->fAufteilungKoart_ID), 3);
}

TEST_F(Waelzen, MonatAlsDatum)
{
    auto v = von(beBetrag, 3, 2026);
    EXPECT_EQ(v->LMonat_Als_Datum(), datum(2026, 3, 1));
    // Month or year being 0 is enough to give the null date, so the two are tried separately.
    v->fMonat = 0;
    EXPECT_EQ(v->LMonat_Als_Datum(), TDateTime(NullDateTime));
    v->fMonat = 5;
    v->fJahr = 0;
    EXPECT_EQ(v->LMonat_Als_Datum(), TDateTime(NullDateTime));
    // The day is dropped: 17 November 2025 leaves month 11 and year 2025, and reading it back
    // would give the first of the month.
    v->SMonat_Als_Datum(datum(2025, 11, 17));
    EXPECT_EQ(int32_t(v->fMonat), 11);
    EXPECT_EQ(int32_t(v->fJahr), 2025);
}

TEST_F(Waelzen, KostenstelleCopiesItsHierarchyCode)
{
    TWaelzenUmlegenVon v;
    v.Init();
    v.SKostenstelle(kst.get());
    EXPECT_EQ(int32_t(v.fKostenstelle_ID), int32_t(kst->fID));
    EXPECT_EQ(int32_t(v.fHierarchie_Code), 7);
    // Passing null has to reset the copied hierarchy code too, or the record would keep the 7 of a
    // cost centre it no longer refers to.
    v.SKostenstelle(nullptr);
    EXPECT_EQ(int32_t(v.fKostenstelle_ID), 0);
    EXPECT_EQ(int32_t(v.fHierarchie_Code), 0);
}

TEST_F(Waelzen, ASourceNeedsACostCentreUnlessItIsATemplate)
{
    TWaelzenUmlegenVon v;
    v.Init();
    // Month, year and label are part of the identification text, which the expected message quotes
    // as "2.2026 Strom".
    v.fMonat = 2;
    v.fJahr = 2026;
    v.SBezeichnung(QStringLiteral("Strom"));
    try {
        v.ValidateEx();
        // Without this the test would pass when nothing is thrown, since the checks sit in the
        // catch block.
        FAIL() << "no violation";
    } catch (const ERIViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Der Verweis Kostenstelle von Umlegen/Wälzen Von: 2.2026 Strom\r\n"
                                              "auf einen Datensatz in 'Waelzen_Umlegen_Von' fehlt."));
    }
    // An external cost centre satisfies the rule in place of the internal one. It is set back to 0
    // afterwards so that the template flag is tested alone.
    v.fExtEAGld_Kst_ID = 4;
    EXPECT_NO_THROW(v.ValidateEx());
    v.fExtEAGld_Kst_ID = 0;
    v.fIstVorlage = true;
    EXPECT_NO_THROW(v.ValidateEx());
}

TEST_F(Waelzen, IdTexts)
{
    auto v = von(beBetrag, 3, 2026);
    // Changed in memory without saving; the text is built from the object's current fields.
    v->fIstVorlage = true;
    EXPECT_EQ(v->IdText(), QStringLiteral("Umlegen/Wälzen Von: 3.2026 Miete Vorlage Kst.: 410"));

    auto ktr = qktest::MandantTestDb::Insert<TKostentraeger>([](TKostentraeger& k) { k.SCode(QStringLiteral("77")); });
    TWaelzenUmlegenNach n;
    n.Init();
    n.fKostenstelle_ID = kst->fID;
    n.fKostentraeger_ID = ktr->fID;
    // With no source ID the text says so and still lists the target's cost centre and cost unit.
    EXPECT_EQ(n.IdText(), QStringLiteral("Wälzen/Umlegen-Von Fehlt! Nach: Kst.: 410 Ktr.: 77"));
    n.fVon_ID = v->fID;
    n.fKostentraeger_ID = 0;
    v->fIstVorlage = false;
    // `n` holds just the ID of its source, so the cleared flag must be stored before the target's
    // text can reflect it.
    v->GetPB()->Update();
    EXPECT_EQ(n.IdText(), QStringLiteral("Umlegen/Wälzen Von: 3.2026 Miete Kst.: 410 Nach: Kst.: 410"));
}

TEST_F(Waelzen, RelationsReachTargetsAndDatedEntries)
{
    auto v = von(beProzent);
    auto n1 = nach(*v, Currency(0), Currency(30), Currency(0));
    auto n2 = nach(*v, Currency(0), Currency(70), Currency(0));
    std::vector<int32_t> ids;
    // `Next()` moves the same record object on, so the IDs are copied out during the loop; keeping
    // the pointers would leave several references to one record. The null check covers a relation
    // without any records.
    for (TWaelzenUmlegenNach* n = v->LWaelzen_Umlegen_Nach_ID(); n && n->GetPB()->status() == 0; n->GetPB()->Next())
        ids.push_back(n->fID);
    EXPECT_EQ(ids, (std::vector<int32_t> {n1->fID, n2->fID}));
    EXPECT_EQ(n2->LWaelzen_Umlegen_Von()->fID, int32_t(v->fID));
    // `v` is not used by any dated entry, and the relation reports that as null.
    EXPECT_EQ(v->LWaelzen_Uml_Vorl_Dat(), nullptr);

    std::vector<std::unique_ptr<TWaelzenUmlegenVon>> q;
    // Entered with May before February, so the expected order `q[1]`, `q[0]` proves that the
    // entries are read by date and not as inserted.
    auto vorl = vorlage({datum(2026, 5, 1), datum(2026, 2, 1)}, q);
    std::vector<int32_t> reihe;
    for (TWaelzenUmlVorlDat* e = vorl->LWaelzen_Uml_Vorl_Datum_Datum(); e && e->GetPB()->status() == 0; e->GetPB()->Next())
        reihe.push_back(e->fVon_ID);
    EXPECT_EQ(reihe, (std::vector<int32_t> {q[1]->fID, q[0]->fID}));
    ASSERT_NE(q[0]->LWaelzen_Uml_Vorl_Dat(), nullptr);
    EXPECT_EQ(q[0]->LWaelzen_Uml_Vorl_Dat()->fVorlage_ID, int32_t(vorl->fID));
}

} // namespace
