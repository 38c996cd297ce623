// The transfer chain of an asset: a transfer to another account continues the asset in a new
// record from the transfer year on, the chain is written in one transaction (a failure leaves
// the books as they were), loaded back whole from any of its records, and a transfer can be
// undone before and after it was written.

#include "app/assets/tests/AfaFixture.h"

#include "datamodel/records/DMandantKlSachkonto.h"

namespace {

// Transfers an asset between accounts and checks the managers, their year records and the stored
// rows against each other. The usual path builds an asset of 10,000 over 5 years, calls Umbuchen,
// follows Nachfolger to the new link, recomputes where figures matter and writes the whole chain
// through one manager. The transfer year exists in both links, so each transfer adds one year
// record to the number of years. Failures are armed with injiziere and must be cleared before the
// next access that is meant to succeed. The helpers find figures by the year in which a record's
// fiscal year ends.
class AfaUmbuchung : public AfaFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because konto() already reads account rows from the
        // database.
        AfaFixture::SetUp();
        konto0410 = konto("0410");
        konto0420 = konto("0420");
    }

    static std::unique_ptr<TSachkonto> konto(const char* nr)
    {
        const int32_t id = sachkonto(nr);
        auto k = std::make_unique<TSachkonto>();
        k->SetKeyID(id);
        k->GetPB()->Curr();
        k->FreePrivatePB();
        return k;
    }
    static std::unique_ptr<TBuchungsjahr> bj(int32_t id)
    {
        auto b = std::make_unique<TBuchungsjahr>();
        b->SetKeyID(id);
        b->GetPB()->Curr();
        b->FreePrivatePB();
        return b;
    }
    // Reads an asset row afresh, independent of the managers in the test. A row that cannot be
    // read gives nullptr, which is how the undo tests see that a record was removed; a caller that
    // dereferences the result directly relies on the row being there.
    static std::unique_ptr<TAnlagegut> gespeichert(int32_t id)
    {
        auto a = std::make_unique<TAnlagegut>();
        a->GetPB()->SetStatusFilter({4});
        a->SetKeyID(id);
        a->GetPB()->Curr();
        if (a->GetPB()->status() != 0)
            return nullptr;
        a->FreePrivatePB();
        return a;
    }
    // The fiscal years (end year) of a category's live records.
    static std::vector<int> jahre(TAfaAnlagegutKategMgr& k)
    {
        std::vector<int> r;
        // Records marked dmRemove stay in the list until they are written, so they are skipped
        // here; otherwise a year given up by a transfer or a rebuild would still be counted.
        for (int i = 0; i < k.AnlagegutBewegungCount(); ++i)
            if (k.LAnlagegutBewegung(i)->DataMode != dmRemove && k.LAnlagegutBewegung(i)->RealBj)
                r.push_back(k.LAnlagegutBewegung(i)->Buchungsjahr()->LBis_Datum().ToDate().year());
        return r;
    }
    // Depreciation of the first record whose fiscal year ends in the given year. A missing year
    // gives -1, which equals none of the expected amounts, so the comparison fails instead of
    // passing on a zero.
    static Currency afa(TAfaAnlagegutKategMgr& k, int jahr)
    {
        for (int i = 0; i < k.AnlagegutBewegungCount(); ++i)
            if (k.LAnlagegutBewegung(i)->Buchungsjahr()->LBis_Datum().ToDate().year() == jahr)
                return wert(*k.LAnlagegutBewegung(i)->AnlagegutBewegung(), abAbschr_Aktuell);
        return Currency(-1);
    }
    // Closing book value, found the same way and with the same -1 for a missing year.
    static Currency buchwertEnde(TAfaAnlagegutKategMgr& k, int jahr)
    {
        for (int i = 0; i < k.AnlagegutBewegungCount(); ++i)
            if (k.LAnlagegutBewegung(i)->Buchungsjahr()->LBis_Datum().ToDate().year() == jahr)
                return wert(*k.LAnlagegutBewegung(i)->AnlagegutBewegung(), abBuchwert_Ende);
        return Currency(-1);
    }

    // A written asset of 10,000 over 5 years from 15 March 2023: 2,000 a year.
    std::unique_ptr<TAfaManager> geschrieben()
    {
        // The fiscal years reach to 2025, so this writes one asset, one category and three year
        // records. The row counts in the tests start from these numbers.
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->WriteToDB(true);
        return m;
    }

    // Umbuchen takes plain pointers. The accounts are owned here and live through the whole test,
    // whereas a fiscal year from bj() lives only to the end of the statement that calls it.
    std::unique_ptr<TSachkonto> konto0410, konto0420;
};

} // namespace

// The asset starts in 2024, so there is nothing to hand over in 2023. Umbuchen still returns true,
// which means the result alone does not tell that a transfer took place; Nachfolger does.
TEST_F(AfaUmbuchung, TransferringInAYearWithoutARecordDoesNothing)
{
    auto m = neu({"10000", datum(2024, 3, 15), datum(2024, 3, 15), aaLinearAnlage, "5"});
    EXPECT_TRUE(m->Umbuchen(bj(j2023).get(), konto0410.get()));
    EXPECT_EQ(m->Nachfolger(), nullptr);
    EXPECT_FALSE(m->Anlagegut()->fUmgebucht);
}

TEST_F(AfaUmbuchung, ATransferContinuesTheAssetOnTheNewAccountAndIsWrittenAsOneChain)
{
    auto m = geschrieben();
    const int32_t uid = m->Anlagegut()->fAnlagegut_UID;
    // Another asset on the new account takes code 1 there.
    {
        // This asset occupies a code on the target account, so the successor cannot simply keep or
        // restart at 1. It is also the third asset row counted below, and it adds no category and
        // no year record.
        auto anderes = neuesAnlagegut(datum(2024, 1, 10), datum(2024, 1, 10));
        anderes->Anlagegut()->SSachkonto(konto0410.get());
        anderes->WriteToDB(false);
        ASSERT_EQ(anderes->Anlagegut()->fCode, 1);
    }
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Vorgaenger(), m.get());
    EXPECT_TRUE(m->Anlagegut()->fUmgebucht);
    EXPECT_EQ(m->Anlagegut()->fUmbuchungsjahr_ID, j2024);
    EXPECT_FALSE(b->Anlagegut()->fUmgebucht);
    EXPECT_EQ(b->Anlagegut()->LSachkonto_Ktonr().trimmed(), QStringLiteral("0410"));
    EXPECT_EQ(jahre(haupt(*m)), (std::vector<int> {2023, 2024}));
    EXPECT_EQ(jahre(haupt(*b)), (std::vector<int> {2024, 2025}));
    // The transfer year is kept by both, the old one marks it as leaving, the new as arriving.
    EXPECT_TRUE(haupt(*m).GetLetzteBewegung()->IstUmbuchenWeg());
    EXPECT_TRUE(haupt(*b).GetErsteBewegung()->IstUmbuchenZu());
    EXPECT_EQ(haupt(*m).GetLetzteBewegung()->UmbuchungNachfolger, haupt(*b).GetErsteBewegung());
    EXPECT_EQ(buchwertEnde(haupt(*b), 2024), buchwertEnde(haupt(*m), 2024));
    // Recomputed before the figures are compared: 2,000 a year for 2023 to 2025 leaves 10,000 -
    // 6,000 = 4,000.
    b->HauptKategNeuBerechnen(nullptr);
    EXPECT_EQ(afa(haupt(*b), 2025), C("2000"));
    EXPECT_EQ(buchwertEnde(haupt(*b), 2025), C("4000"));

    ASSERT_TRUE(m->AfaValidate());
    m->WriteToDB(true);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(zeilen<TAnlagegut>(), 3);
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), 2);
    // Two year records for each link, 2023 and 2024 on the old account, 2024 and 2025 on the new
    // one.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 4);
    auto a = gespeichert(m->Anlagegut()->fID);
    auto n = gespeichert(b->Anlagegut()->fID);
    ASSERT_TRUE(a && n);
    EXPECT_TRUE(a->fUmgebucht);
    EXPECT_EQ(a->fUmbuchungsjahr_ID, j2024);
    // The link is stored in the successor and points back to its predecessor's ID, so the
    // predecessor needs its ID before the successor is written.
    EXPECT_EQ(n->fVorgaenger_ID, a->fID);
    EXPECT_FALSE(n->fUmgebucht);
    EXPECT_EQ(n->fCode, 2) << "the next free code on the new account";
    EXPECT_EQ(n->fAnlagegut_UID, uid) << "one unique number for the whole chain";
    EXPECT_EQ(n->LInventarnummer().trimmed(), a->LInventarnummer().trimmed());
}

TEST_F(AfaUmbuchung, TheChainLoadsWholeFromAnyOfItsRecords)
{
    auto m = geschrieben();
    m->Umbuchen(bj(j2024).get(), konto0410.get());
    m->WriteToDB(true);
    // Both IDs are noted first, as the loop loads the chain once from its head and once from its
    // end.
    const int32_t ida = m->Anlagegut()->fID, idb = m->Nachfolger()->Anlagegut()->fID;
    for (int32_t id : {ida, idb}) {
        SCOPED_TRACE(id);
        auto rec = gespeichert(id);
        TAfaManager geladen;
        geladen.SetAnlagegut(rec.get());
        // The loaded manager may be either link, so the checks go through the head of the chain to
        // be the same in both rounds.
        TAfaManager* first = geladen.GetFirstAfaManager();
        ASSERT_NE(first->Nachfolger(), nullptr);
        EXPECT_EQ(first->Anlagegut()->fID, ida);
        EXPECT_EQ(first->Nachfolger()->Anlagegut()->fID, idb);
        EXPECT_EQ(jahre(haupt(*first)), (std::vector<int> {2023, 2024}));
        EXPECT_EQ(jahre(haupt(*first->Nachfolger())), (std::vector<int> {2024, 2025}));
        EXPECT_TRUE(haupt(*first->Nachfolger()).GetErsteBewegung()->IstUmbuchenZu());
        EXPECT_EQ(geladen.AfterLoadStateAll(), alUnchanged);
        // Nothing stored changed by loading: a write updates no record.
        injiziere(3, 5, 1);
        EXPECT_NO_THROW(geladen.WriteToDB(true));
        // Cleared inside the loop, since the next round reads and writes again.
        injiziere(0, 0, 0);
    }
}

TEST_F(AfaUmbuchung, AFailedChainWriteLeavesTheBooksAsTheyWere)
{
    auto m = geschrieben();
    m->Umbuchen(bj(j2024).get(), konto0410.get());
    // The old record is updated first, the new one's insert fails.
    injiziere(2, 5, 1);
    EXPECT_THROW(m->WriteToDB(true), Exception);
    injiziere(0, 0, 0);
    EXPECT_FALSE(TransactionActive());
    // The successor must not count as saved after the rollback, or the second write would not
    // insert it.
    EXPECT_FALSE(m->Nachfolger()->isSaved);
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
    // Still the three years 2023 to 2025 of the untransferred asset. After the successful write
    // there are four: the old record gives up 2025, the new one brings 2024 and 2025.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
    // The update of the old record had already run when the insert failed, so this shows that it
    // was rolled back.
    EXPECT_FALSE(gespeichert(m->Anlagegut()->fID)->fUmgebucht);
    // The managers kept the transfer: writing again stores it.
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 4);
    EXPECT_TRUE(gespeichert(m->Anlagegut()->fID)->fUmgebucht);
}

TEST_F(AfaUmbuchung, UndoingAnUnwrittenTransferLeavesNoTrace)
{
    auto m = geschrieben();
    m->Umbuchen(bj(j2024).get(), konto0410.get());
    m->NachfolgerToKillList();
    EXPECT_EQ(m->Nachfolger(), nullptr);
    // The successor never had a row, so there is nothing to delete at the next write and the list
    // stays empty.
    EXPECT_EQ(m->KillListCount(), 0);
    EXPECT_FALSE(m->Anlagegut()->fUmgebucht);
    EXPECT_EQ(m->Anlagegut()->fUmbuchungsjahr_ID, 0);
    // The year 2025, which had moved to the successor, is back, and the 2024 record is an ordinary
    // year again instead of a leaving one.
    EXPECT_EQ(jahre(haupt(*m)), (std::vector<int> {2023, 2024, 2025}));
    EXPECT_FALSE(haupt(*m).GetLetzteBewegung()->IstUmbuchenWeg());
    m->HauptKategNeuBerechnen(nullptr);
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), 1);
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
    EXPECT_EQ(afa(haupt(*m), 2025), C("2000"));
}

TEST_F(AfaUmbuchung, UndoingAWrittenTransferRemovesTheSuccessorAtTheNextWrite)
{
    auto m = geschrieben();
    m->Umbuchen(bj(j2024).get(), konto0410.get());
    m->WriteToDB(true);
    // The ID is taken before the undo, because afterwards the successor can no longer be reached
    // through Nachfolger.
    const int32_t idb = m->Nachfolger()->Anlagegut()->fID;
    m->NachfolgerToKillList();
    // This successor has a row, so it must be remembered until the next write deletes it.
    EXPECT_EQ(m->KillListCount(), 1);
    // Nothing is written before the save.
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    m->HauptKategNeuBerechnen(nullptr);
    // A failing removal leaves both records; the undo is still pending and goes through later.
    injiziere(4, 5, 1);
    EXPECT_THROW(m->WriteToDB(true), Exception);
    injiziere(0, 0, 0);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    EXPECT_TRUE(gespeichert(m->Anlagegut()->fID)->fUmgebucht);
    // The entry may leave the list only after a successful removal; dropped earlier, the
    // successor's row would stay behind for good.
    EXPECT_EQ(m->KillListCount(), 1);
    m->WriteToDB(true);
    EXPECT_EQ(m->KillListCount(), 0);
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
    EXPECT_EQ(gespeichert(idb), nullptr);
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), 1);
    // Back to three: the successor's 2024 and 2025 go and the old record's 2025 is stored again.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
    auto a = gespeichert(m->Anlagegut()->fID);
    EXPECT_FALSE(a->fUmgebucht);
    EXPECT_EQ(a->fUmbuchungsjahr_ID, 0);
    // A fresh manager shows that the stored rows alone give the single record with all its years,
    // without help from the state of m.
    TAfaManager geladen;
    geladen.SetAnlagegut(a.get());
    EXPECT_EQ(geladen.Nachfolger(), nullptr);
    EXPECT_EQ(jahre(haupt(geladen)), (std::vector<int> {2023, 2024, 2025}));
    EXPECT_EQ(afa(haupt(geladen), 2025), C("2000"));
}

TEST_F(AfaUmbuchung, ATransferInTheMiddleOfAChainAndItsUndo)
{
    auto m = geschrieben();
    // A -> C from 2025, then A -> B from 2024 puts B between.
    ASSERT_TRUE(m->Umbuchen(bj(j2025).get(), konto0420.get()));
    // The pointer stays usable while B is put in between and taken out again: the link C is
    // re-hung in the chain and not created anew.
    TAfaManager* c = m->Nachfolger();
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    ASSERT_NE(b, c);
    EXPECT_EQ(b->Nachfolger(), c);
    EXPECT_EQ(c->Vorgaenger(), b);
    // B takes over the 2025 transfer that A had before, while A now leaves in 2024. Each link thus
    // holds the year of its own departure, and C, as the last one, only has 2025.
    EXPECT_TRUE(b->Anlagegut()->fUmgebucht);
    EXPECT_EQ(b->Anlagegut()->fUmbuchungsjahr_ID, j2025);
    EXPECT_EQ(m->Anlagegut()->fUmbuchungsjahr_ID, j2024);
    EXPECT_EQ(jahre(haupt(*m)), (std::vector<int> {2023, 2024}));
    EXPECT_EQ(jahre(haupt(*b)), (std::vector<int> {2024, 2025}));
    EXPECT_EQ(jahre(haupt(*c)), (std::vector<int> {2025}));
    m->HauptKategNeuBerechnenKette(nullptr);
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegut>(), 3);
    // Noted before the undo, since B drops out of the chain and its row is deleted at the next
    // write.
    const int32_t idb = b->Anlagegut()->fID, idc = c->Anlagegut()->fID;
    EXPECT_EQ(gespeichert(idc)->fVorgaenger_ID, idb);

    // Undoing the middle transfer leaves A -> C.
    m->NachfolgerToKillList();
    // Removing B has to join its neighbours in both directions and give its transfer year 2025
    // back to A, which then also regains the 2025 record.
    EXPECT_EQ(m->Nachfolger(), c);
    EXPECT_EQ(c->Vorgaenger(), m.get());
    EXPECT_TRUE(m->Anlagegut()->fUmgebucht);
    EXPECT_EQ(m->Anlagegut()->fUmbuchungsjahr_ID, j2025);
    EXPECT_EQ(jahre(haupt(*m)), (std::vector<int> {2023, 2024, 2025}));
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    EXPECT_EQ(gespeichert(idb), nullptr);
    auto gc = gespeichert(idc);
    ASSERT_NE(gc, nullptr);
    // C's row was stored with B as predecessor and must be rewritten to point to A, or it would
    // refer to a deleted record.
    EXPECT_EQ(gc->fVorgaenger_ID, m->Anlagegut()->fID);
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 4) << "2023 to 2025 on the old account, 2025 on the last";
}

TEST_F(AfaUmbuchung, DatedRecordsMoveToTheLinkWhoseYearsHoldTheirDate)
{
    struct Fall {
        TDateTime datum;
        bool beimVorgaenger;
    };
    const Fall faelle[] = {
        {datum(2023, 8, 1), true},   // before the transfer year: the old account
        {datum(2024, 5, 1), false},  // in the transfer year: the asset has moved
        {datum(2025, 5, 1), false},  // later: the last link
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datum.ToDate().toString().toStdString());
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->Umbuchen(bj(j2024).get(), konto0410.get());
        TAfaManager* b = m->Nachfolger();
        // Both records are created at the new link whatever their date, so in the first case they
        // start at the wrong one and UpdateOwner has to move them.
        TAfaTeilwertabgangMgr* t = haupt(*b).NeuerTeilwertabgang(f.datum, C("1000"), false);
        TAfaSubventionMgr* s = haupt(*b).NeueSubvention(f.datum, C("500"), false);
        // The result tells whether the owner changed: true only for the date in 2023, false where
        // the record already sits at the right link.
        EXPECT_EQ(t->UpdateOwner(), f.beimVorgaenger);
        EXPECT_EQ(s->UpdateOwner(), f.beimVorgaenger);
        TAfaAnlagegutKategMgr& ziel = haupt(f.beimVorgaenger ? *m : *b);
        EXPECT_EQ(t->Owner(), &ziel);
        EXPECT_EQ(s->Owner(), &ziel);
        // Exactly one entry in the target list. The pointers t and s remain valid, so the objects
        // themselves change hands and no copy is made.
        EXPECT_EQ(ziel.TeilwertabgangListe().size(), 1u);
        EXPECT_EQ(ziel.SubventionListe().size(), 1u);
    }
}

// Two additional investments are placed on either side of the transfer year 2024. The one of April
// 2023 has years before and after it and must be split like the main asset; the one of February
// 2025 has none before it and changes its owner as a whole.
TEST_F(AfaUmbuchung, AdditionalInvestmentsFollowTheTransfer)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    EXPECT_EQ(m->GetNextZusatzinvestitionNummer(), 1);
    TAfaZusatzinvestitionMgr* frueh = zusatz(*m, datum(2023, 4, 1), "1000");
    TAfaZusatzinvestitionMgr* spaet = zusatz(*m, datum(2025, 2, 1), "1000");
    EXPECT_EQ(frueh->Anlagegut()->fZusatzinv_Nummer, 1);
    EXPECT_EQ(spaet->Anlagegut()->fZusatzinv_Nummer, 2);
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    ASSERT_NE(b, nullptr);
    // The one acquired after the transfer year moves over as it is; the other gets a successor.
    ASSERT_EQ(m->ZusatzinvestitionCount(), 1);
    EXPECT_EQ(m->Zusatzinvestitionsliste()[0].get(), frueh);
    ASSERT_EQ(b->ZusatzinvestitionCount(), 2);
    EXPECT_EQ(frueh->Nachfolger(), b->Zusatzinvestitionsliste()[0].get());
    EXPECT_EQ(b->Zusatzinvestitionsliste()[1].get(), spaet);
    EXPECT_EQ(spaet->Owner(), b);
    EXPECT_EQ(spaet->Anlagegut()->LSachkonto_Ktonr().trimmed(), QStringLiteral("0410"));
    EXPECT_EQ(jahre(haupt(*spaet)), (std::vector<int> {2025}));
    EXPECT_EQ(jahre(haupt(*frueh)), (std::vector<int> {2023, 2024}));
    // Numbers count over the whole chain.
    EXPECT_EQ(m->GetNextZusatzinvestitionNummer(), 3);

    m->HauptKategNeuBerechnenKette(nullptr);
    ASSERT_TRUE(m->AfaValidate());
    m->WriteToDB(true);
    // Two main records, the early investment with its successor, and the late one.
    EXPECT_EQ(zeilen<TAnlagegut>(), 5);
    auto zb = gespeichert(b->Zusatzinvestitionsliste()[0]->Anlagegut()->fID);
    auto za = gespeichert(frueh->Anlagegut()->fID);
    ASSERT_TRUE(za && zb);
    EXPECT_EQ(zb->fVorgaenger_ID, za->fID);
    // The successor of an investment belongs to the main record of its own link, not to that of
    // its predecessor, and shares that main record's code.
    EXPECT_EQ(zb->fHauptanlagegut_ID, b->Anlagegut()->fID);
    EXPECT_EQ(zb->fCode, b->Anlagegut()->fCode);
    EXPECT_EQ(zb->fAnlagegut_UID, za->fAnlagegut_UID) << "the provisional number was corrected";
    EXPECT_EQ(gespeichert(spaet->Anlagegut()->fID)->fHauptanlagegut_ID, b->Anlagegut()->fID);

    // Loaded back, every additional investment sits at its link.
    TAfaManager geladen;
    geladen.SetAnlagegut(gespeichert(m->Anlagegut()->fID).get());
    ASSERT_NE(geladen.Nachfolger(), nullptr);
    EXPECT_EQ(geladen.ZusatzinvestitionCount(), 1);
    EXPECT_EQ(geladen.Nachfolger()->ZusatzinvestitionCount(), 2);
    // The investments must be linked to each other again after loading, not just listed under the
    // right main record.
    EXPECT_EQ(geladen.Zusatzinvestitionsliste()[0]->Nachfolger(), geladen.Nachfolger()->Zusatzinvestitionsliste()[0].get());
}

TEST_F(AfaUmbuchung, TheTransferYearTakesTheUsefulLifeOfTheNewRecordsCategory)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    // Only the new record's category changes; the old one keeps 5 years. That makes it visible
    // which of the two the shared year 2024 uses.
    haupt(*b).AnlagegutKategorie()->fGesamtNutzungsdauer = C("10");
    // Starting at the old record's first year also recomputes the years behind the transfer:
    // 10,000 - 2,000 - 1,000 - 1,000 = 6,000 at the end of 2025.
    haupt(*m).NeuberechnungAb(haupt(*m).GetErsteBewegung(), false, false, false, false);
    EXPECT_EQ(afa(haupt(*m), 2023), C("2000"));
    EXPECT_EQ(afa(haupt(*m), 2024), C("1000")) << "10,000 over the new life of ten years";
    EXPECT_EQ(afa(haupt(*b), 2024), C("1000")) << "the arriving record continues the leaving one";
    EXPECT_EQ(afa(haupt(*b), 2025), C("1000"));
    EXPECT_EQ(buchwertEnde(haupt(*b), 2025), C("6000"));
}

TEST_F(AfaUmbuchung, RebuildingTheNewRecordsYearsStartsThemInTheTransferYear)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    // A new useful life in the new record's category rebuilds its years, as the dialog does.
    TAfaAnlagegutKategMgr& k = haupt(*b);
    k.AnlagegutKategorie()->fGesamtNutzungsdauer = C("10");
    // The old year records are only marked for removal. ErstanlageBewegungen then builds new ones
    // beside them, and jahre() sees just the new ones.
    k.SetdmRemoveAlleBewegungen();
    k.ErstanlageBewegungen();
    // Stops the test here if no year was built, because front() on an empty vector is undefined.
    ASSERT_FALSE(jahre(k).empty());
    EXPECT_EQ(jahre(k).front(), 2024) << "not the acquisition year 2023";
    EXPECT_EQ(jahre(haupt(*m)), (std::vector<int> {2023, 2024}));
    EXPECT_EQ(afa(haupt(*m), 2023), C("2000"));
    EXPECT_EQ(afa(k, 2024), C("1000")) << "the arriving record continues the leaving one";
    EXPECT_EQ(buchwertEnde(k, 2025), C("6000"));
}

TEST_F(AfaUmbuchung, ACategoryAddedToTheNewRecordIsTheOneItsPredecessorHas)
{
    // The tax category has to exist before the asset is created, so that the asset gets it along
    // with its main category; the lookup below does not create it.
    const auto steuer = steuerKategorie();
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutKategMgr* alt = m->GetAnlagegutKategMgrID(steuer->fID);
    ASSERT_NE(alt, nullptr);
    // 7 differs from the main category's 5, so the life found later shows where the new category
    // was copied from.
    alt->AnlagegutKategorie()->fGesamtNutzungsdauer = C("7");
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    // The new record lacks the category (as a link does when a category is added to the chain).
    auto& liste = b->AnlagegutKategorieListe();
    std::erase_if(liste, [&](const auto& k) { return k->AnlagegutKategorie()->fAFA_Kategorie_ID == steuer->fID; });
    ASSERT_EQ(b->GetAnlagegutKategMgrID(steuer->fID), nullptr);
    // With true the missing category is created, and its values must come from the same category
    // of the predecessor.
    TAfaAnlagegutKategMgr* k = b->GetAnlagegutKategMgr(steuer.get(), true);
    EXPECT_EQ(Currency(k->AnlagegutKategorie()->fGesamtNutzungsdauer), C("7")) << "not the new record's main category (5)";
    EXPECT_EQ(k->AnlagegutKategorie()->fAFA_Kategorie_ID, steuer->fID);
}

TEST_F(AfaUmbuchung, TheSumsOfATransferredAssetAreLinkedLikeItsRecords)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    // The sums are requested from the later link first, and the two must still end up linked in
    // both directions.
    TAfaSummenMgr* sb = b->AfaSumme();
    TAfaSummenMgr* sa = m->AfaSumme();
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(sb->Vorgaenger(), sa);
    EXPECT_EQ(sa->Nachfolger(), sb);
    TAfaAnlagegutBewMgr* weg = sa->AnlagegutKateg(0)->GetLetzteBewegung();
    TAfaAnlagegutBewMgr* zu = sb->AnlagegutKateg(0)->GetErsteBewegung();
    ASSERT_TRUE(weg && zu);
    EXPECT_TRUE(weg->IstUmbuchenWeg());
    EXPECT_TRUE(zu->IstUmbuchenZu());
    EXPECT_EQ(zu->UmbuchungVorgaenger, weg);
    EXPECT_EQ(weg->UmbuchungNachfolger, zu);
    // The leaving and the arriving record both hold 2024, yet the sum must show the same closing
    // value as the main category and not count the year twice.
    EXPECT_EQ(buchwertEnde(*sb->AnlagegutKateg(0), 2024), buchwertEnde(haupt(*b), 2024));
}

TEST_F(AfaUmbuchung, RecomputingAllAssetsRecomputesATransferredAssetAsOneChain)
{
    auto m = geschrieben();
    m->Umbuchen(bj(j2024).get(), konto0410.get());
    m->WriteToDB(true);
    const int32_t idb = m->Nachfolger()->Anlagegut()->fID;
    // The managers go before the rows are changed, so the recomputation below works from the
    // database alone.
    m.reset();
    // The value grew in the stored category: every year of both records follows.
    {
        TAnlagegutKateg k;
        // Only the first stored category is changed, not the successor's. That the new record
        // follows as well shows that its years continue from the old one.
        k.GetPB()->First();
        ASSERT_EQ(k.GetPB()->status(), 0);
        k.fAnschaffungswert_1 = C("12000");
        k.fAnschaffungswert_2 = C("12000");
        k.GetPB()->Update();
    }
    AfaNeuRechnenAfa({});
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 4);
    TAfaManager geladen;
    geladen.SetAnlagegut(gespeichert(idb).get());
    TAfaManager* a = geladen.GetFirstAfaManager();
    // 12,000 over 5 years gives 2,400 a year, and three years leave 12,000 - 7,200 = 4,800.
    EXPECT_EQ(afa(haupt(*a), 2023), C("2400"));
    EXPECT_EQ(afa(haupt(*a), 2024), C("2400"));
    EXPECT_EQ(afa(haupt(geladen), 2025), C("2400"));
    EXPECT_EQ(buchwertEnde(haupt(geladen), 2025), C("4800"));
}

TEST_F(AfaUmbuchung, TheWholeChainIsValidatedFromAnyOfItsRecords)
{
    auto m = geschrieben();
    m->Umbuchen(bj(j2024).get(), konto0410.get());
    m->WriteToDB(true);
    auto rec = gespeichert(m->Nachfolger()->Anlagegut()->fID);
    TAfaManager geladen;
    geladen.SetAnlagegut(rec.get());
    ASSERT_TRUE(geladen.AfaValidate());
    // A fault in the record before the transfer makes the later one's validation fail too.
    TAnlagegut& a = *geladen.GetFirstAfaManager()->Anlagegut();
    // This lies before the acquisition on 15 March 2023. It is set only on the first link, while
    // validation is called on the last.
    a.SInbetriebnahmeDatum(datum(2023, 1, 1));
    // The receiver must exist before the validation, as it collects the messages sent while it
    // lives.
    TSammelBroadcastRecv r(TBroadcastKlasse::Log, 6);
    EXPECT_FALSE(geladen.AfaValidate());
    EXPECT_TRUE(r.Texte().join(u'|').contains(QStringLiteral("darf nicht kleiner Anschaffungsdatum sein!")));
    EXPECT_FALSE(geladen.GetFirstAfaManager()->AfaValidate());
}

TEST_F(AfaUmbuchung, TheNewRecordGoesOnConsumingTheSubsidyItsPredecessorReceived)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    // The subsidy is attached to the old record only; the new one gets no entry of its own and has
    // to find it through its predecessor.
    haupt(*m).NeueSubvention(datum(2023, 3, 15), C("1000"), false);
    haupt(*m).NeuberechnungAb(haupt(*m).GetErsteBewegung(), false, false, false, true);
    ASSERT_TRUE(m->Umbuchen(bj(j2024).get(), konto0410.get()));
    TAfaManager* b = m->Nachfolger();
    ASSERT_NE(b, nullptr);
    // The new record's years computed again, as after a change in the asset dialog.
    haupt(*b).NeuberechnungAb(haupt(*b).GetErsteBewegung(), false, false, false, true);
    // A subsidy of 1,000 over five years: 100 a half-year, on either side of the transfer.
    auto verbrauch = [](TAfaAnlagegutKategMgr& k, int jahr) {
        for (int i = 0; i < k.AnlagegutBewegungCount(); ++i)
            if (TAfaAnlagegutBewMgr* r = k.LAnlagegutBewegung(i); r->Buchungsjahr()->LBis_Datum().ToDate().year() == jahr)
                return std::make_pair(wert(*r->AnlagegutBewegung(), abBewResSubv_Verbrauch1),
                                      wert(*r->AnlagegutBewegung(), abBewResSubv_Verbrauch2));
        return std::make_pair(Currency(-1), Currency(-1));
    };
    EXPECT_EQ(verbrauch(haupt(*m), 2023), std::make_pair(C("100"), C("100")));
    EXPECT_EQ(verbrauch(haupt(*b), 2024), std::make_pair(C("100"), C("100")));
    EXPECT_EQ(verbrauch(haupt(*b), 2025), std::make_pair(C("100"), C("100")));
}
