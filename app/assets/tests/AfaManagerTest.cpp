// The model of one asset: written in one transaction (a failure leaves nothing behind), loaded
// back unchanged, numbered, validated against the register's closing date, deleted with
// everything below it, and recomputed by the after-transaction task the program registers.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaUnterdaten.h"
#include "app/services/AfterTransaction.h"

#include <QtCore/QScopeGuard>

namespace {

// The log messages broadcast while fn runs.
QStringList meldungen(const std::function<void()>& fn)
{
    // Messages are gathered while this receiver lives, so those broadcast before the call stay out
    // of the result. If fn throws, the texts are lost with the receiver, and callers that expect
    // an exception use a try block instead.
    TSammelBroadcastRecv r(TBroadcastKlasse::Log, 6);
    fn();
    return r.Texte();
}

} // namespace

// Follows one asset with a subsidy, a hidden reserve and a partial disposal from memory to the
// database and back. The second manager reads what the first one wrote, and the two are compared
// year by year.
TEST_F(AfaFixture, AnAssetIsWrittenWholeAndLoadsBackUnchanged)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->HauptKategorie()->NeueSubvention(datum(2023, 5, 1), C("1000"), false);
    m->HauptKategorie()->NeueStilleRuecklage(C("300"));
    m->HauptKategorie()->NeuerTeilwertabgang(datum(2025, 5, 1), C("2000"), false);
    // The sub-records were added after neu() had built the asset, so the years have to be computed
    // again before they are compared or written.
    m->HauptKategNeuBerechnen(nullptr);
    EXPECT_EQ(m->AfterLoadStateAll(), alChanged);
    m->WriteToDB(true);
    EXPECT_TRUE(m->isSaved);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(m->Anlagegut()->fCode, 1) << "the first asset of the account";
    // The number is made of the account and the four-digit code: account 0400 and code 1 give
    // 0400-0001.
    EXPECT_EQ(m->Anlagegut()->LInventarnummer().trimmed(), QStringLiteral("0400-0001"));
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), 1);
    // One stored record for each of the booking years 2023, 2024 and 2025.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
    EXPECT_EQ(zeilen<TSubvention>(), 1);
    EXPECT_EQ(zeilen<TStilleRuecklage>(), 1);
    EXPECT_EQ(zeilen<TTeilwertAbgang>(), 1);
    // The state must fall back to unchanged after a successful write. Otherwise an asset that was
    // just saved would still count as edited.
    EXPECT_EQ(m->AfterLoadStateAll(), alUnchanged);

    TAfaManager geladen;
    geladen.SetAnlagegut(m->Anlagegut());
    ASSERT_EQ(geladen.AnlagegutKategCount(), 1);
    TAfaAnlagegutKategMgr& k = haupt(geladen);
    EXPECT_EQ(k.SubventionListe().size(), 1u);
    EXPECT_EQ(k.StilleRueckListe().size(), 1u);
    // An ASSERT rather than an EXPECT, because the year 2025 compared further down depends on this
    // disposal having been loaded.
    ASSERT_EQ(k.TeilwertabgangListe().size(), 1u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(afaJahr(geladen, i), afaJahr(*m, i));
        EXPECT_EQ(wert(jahr(geladen, i), abBuchwert_Ende), wert(jahr(*m, i), abBuchwert_Ende));
        EXPECT_EQ(wert(jahr(geladen, i), abBewResSubv_Ende), wert(jahr(*m, i), abBewResSubv_Ende));
    }
    // Index 2 is the third year, 2025, in which the disposal of 1 May 2025 falls. The kind of
    // disposal must survive the loading.
    EXPECT_EQ(k.LAnlagegutBewegung(2)->AbgangsArt, aaTeilwert);
    // Loading recomputes the open years and the projections: nothing stored changes, so a
    // write of the loaded asset updates no record at all.
    EXPECT_EQ(geladen.AfterLoadStateAll(), alUnchanged);
    // An error is injected for the next update, so the write below would throw if it touched a
    // stored record. That it passes proves more than comparing values could.
    injiziere(3, 5, 1);
    geladen.HauptKategNeuBerechnen(nullptr);
    EXPECT_NO_THROW(geladen.WriteToDB(true));
    // The injected error was not met, so it is cleared here before it can hit a later database
    // call.
    injiziere(0, 0, 0);
}

// Covers both kinds of failing write, that of a new asset and that of a change to a stored one. In
// both cases the same manager object must be able to write again without being rebuilt.
TEST_F(AfaFixture, AFailingWriteLeavesNothingHalfWrittenAndCanBeRepeated)
{
    // The very first write of an asset fails: no row, and the asset stays new.
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->HauptKategorie()->NeuerTeilwertabgang(datum(2025, 5, 1), C("2000"), false);
    m->HauptKategNeuBerechnen(nullptr);
    injiziere(2, 5, 1);
    EXPECT_THROW(m->WriteToDB(true), Exception);
    nichtsGeschrieben(*m);
    injiziere(0, 0, 0);
    m->WriteToDB(true);
    ASSERT_TRUE(m->isSaved);
    // Kept as the reference for the year 2025, which the change below must alter in memory but not
    // in the database while the write fails.
    const Currency afa2025 = afaJahr(*m, 2);

    // A change written late in the sequence fails at its last step, the removal of the disposal:
    // the asset, its category and its years keep their stored values.
    TAfaManager g;
    g.SetAnlagegut(m->Anlagegut());
    // A reference into the manager's own record, so the two assignments below change the model
    // directly. The depreciation follows only with the recomputation.
    TAnlagegutKateg& k = *haupt(g).AnlagegutKategorie();
    k.fAnschaffungswert_1 = C("12000");
    k.fAnschaffungswert_2 = C("12000");
    // The disposal is marked, not erased: it stays in the list until a write has succeeded, which
    // is what makes the repeated write possible.
    haupt(g).TeilwertabgangListe().front()->DataMode = dmRemove;
    g.HauptKategNeuBerechnen(nullptr);
    // Guards the check of the stored year below: if the change had no effect on 2025, an unchanged
    // stored value would say nothing about the rollback.
    ASSERT_NE(afaJahr(g, 2), afa2025);
    injiziere(4, 5, 1);
    EXPECT_THROW(g.WriteToDB(true), Exception);
    EXPECT_FALSE(TransactionActive());
    // The asset still has its earlier stored version, so a failed change must not turn it back
    // into a new one.
    EXPECT_TRUE(g.isSaved);
    EXPECT_EQ(haupt(g).TeilwertabgangListe().front()->DataMode, dmRemove) << "the write can be repeated as it was";
    {
        // A fresh manager is used because g still holds the changed values in memory. Only a new
        // load shows what the database contains.
        TAfaManager stored;
        stored.SetAnlagegut(m->Anlagegut());
        EXPECT_EQ(Currency(haupt(stored).AnlagegutKategorie()->fAnschaffungswert_1), C("10000"));
        EXPECT_EQ(haupt(stored).TeilwertabgangListe().size(), 1u);
        EXPECT_EQ(afaJahr(stored, 2), afa2025);
    }
    injiziere(0, 0, 0);
    g.WriteToDB(true);
    TAfaManager stored;
    stored.SetAnlagegut(m->Anlagegut());
    EXPECT_EQ(Currency(haupt(stored).AnlagegutKategorie()->fAnschaffungswert_1), C("12000"));
    EXPECT_TRUE(haupt(stored).TeilwertabgangListe().empty());
    EXPECT_EQ(afaJahr(stored, 2), afaJahr(g, 2));
    // The new acquisition value of 12,000 over five years gives 2,400, with the removed disposal
    // no longer reducing the year.
    EXPECT_EQ(afaJahr(stored, 2), C("2400"));
}

// The register keeps two unique numbers per asset, and a clash in either must stop the whole
// write. The second half moves the closing date and checks what it blocks: deleting, entering and
// changing the acquisition date.
TEST_F(AfaFixture, CodesAndInventoryNumbersStayUniqueAndTheClosingDateProtectsTheRegister)
{
    auto a = neu({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    a->WriteToDB(true);
    auto b = neu({"2000", datum(2023, 4, 15), datum(2023, 4, 15), aaLinearAnlage, "5"});
    b->WriteToDB(true);
    EXPECT_EQ(b->Anlagegut()->fCode, 2);
    EXPECT_EQ(b->Anlagegut()->LInventarnummer().trimmed(), QStringLiteral("0400-0002"));
    auto c = neu({"3000", datum(2023, 5, 15), datum(2023, 5, 15), aaLinearAnlage, "5"});
    // Code 1 belongs to the first asset. Setting it by hand replaces the automatic numbering that
    // gave the second asset its 2.
    c->Anlagegut()->fCode = 1;
    try {
        c->WriteToDB(true);
        // The failure recorded in the try block does not throw, so a missing exception is reported
        // and the test goes on.
        ADD_FAILURE() << "a second asset with the same code";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("den selben Code 1 hat. (Sachkonto: 0400 Code: 1)"))) << e.Message().toStdString();
    }
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    // Back to 0 so that the code is assigned automatically again. With the clashing code left in
    // place, the write would fail on that and not reach the inventory number.
    c->Anlagegut()->fCode = 0;
    c->Anlagegut()->SInventarnummer(QStringLiteral("0400-0001"));
    try {
        c->WriteToDB(true);
        ADD_FAILURE() << "a second asset with the same inventory number";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("die Inventarnummer 0400-0001 hat."))) << e.Message().toStdString();
    }
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    // Two assets with three years each make six. The two failed writes of the third asset added
    // none.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 6);

    // The first asset was bought on 15 March 2023, before this date, so it now belongs to the
    // closed part of the register.
    MandantDivEinstellung->SAFA_AbschlussDatum(datum(2023, 12, 31));
    EXPECT_THROW(a->CheckCanDelete(), Exception);
    const QStringList texte = meldungen([&] {
        auto d = neu({"500", datum(2023, 6, 1), datum(2023, 6, 1), aaLinearAnlage, "5"});
        EXPECT_FALSE(d->AfaValidate());
    });
    EXPECT_TRUE(texte.join(u'|').contains(QStringLiteral("darf nicht vor dem Bilanzabschlussdatum sein!"))) << texte.join(u'|').toStdString();
    // Moving the date by one day keeps it in the closed year, and the validation refuses that for
    // a stored asset as well.
    a->Anlagegut()->SAnschaffungsdatum(datum(2023, 3, 16));
    EXPECT_FALSE(a->AfaValidate());
    // An empty date lifts the closing date, without which the second asset, also bought in 2023,
    // could not be validated and deleted below.
    MandantDivEinstellung->SAFA_AbschlussDatum(TDateTime());
    EXPECT_TRUE(b->AfaValidate());
    // There is no EXPECT around this call: an exception would end the test as failed.
    b->CheckCanDelete();
    b->Delete();
    EXPECT_EQ(zeilen<TAnlagegut>(), 1);
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), 1);
    // The three years of the first asset are left, so the deletion took the second asset's
    // category and years but nothing of its neighbour.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
}

// Damages one stored year behind the model's back and lets the registered task put it right. The
// parameter decides which assets the task takes on.
TEST_F(AfaFixture, TheProgramsRecomputationOfAllAssetsRepairsStoredYears)
{
    // Stops the test if the task is missing, because the pointer returned by FindRegisteredProc is
    // used below without a check.
    ASSERT_TRUE(GlbAfterTransactionMgr().Verfuegbar(QStringLiteral("AfaNeuRechnenAfa"))) << "registered by the program's start";
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->WriteToDB(true);
    // A stored year that no longer agrees with the asset.
    {
        // The record is changed directly, without a manager, since a manager would recompute the
        // year and undo the damage before it is stored.
        TAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.GetPB()->First();
        TbetragRec falsch;
        // Both currency parts are set, so the year is wrong whichever of them is read.
        falsch.SetInternBetragPri(C("1"));
        falsch.SetInternBetragEuro(C("1"));
        b.SAbschr_Aktuell1_Alleine(&falsch);
        b.GetPB()->Update();
    }
    // Sums the stored depreciation over the whole table. Sound years give 3 x 2,000 = 6,000; with
    // one of them damaged to 1 the sum is 4,001.
    auto stand = [] {
        Currency s;
        TAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            s += b.Betrag(abAbschr_Aktuell)->InternBetragPri();
        return s;
    };
    EXPECT_NE(stand(), C("6000"));
    // Only assets with an investment premium acquired from 2020 on: this one is left alone.
    GlbAfterTransactionMgr().FindRegisteredProc(QStringLiteral("AfaNeuRechnenAfa"))->fProc({QStringLiteral("J")});
    EXPECT_NE(stand(), C("6000"));
    GlbAfterTransactionMgr().FindRegisteredProc(QStringLiteral("AfaNeuRechnenAfa"))->fProc({});
    EXPECT_EQ(stand(), C("6000"));
}

// Three assets are involved: one with every kind of sub-record, its additional investment, and one
// disposed of in total. The new category must appear on the first two as a copy of the main
// category.
TEST_F(AfaFixture, ANewDepreciationCategoryReachesEveryAssetNotDisposedAsItsMainCategoryStands)
{
    ASSERT_TRUE(GlbAfterTransactionMgr().Verfuegbar(QStringLiteral("AFAKATEGANLEGEN"))) << "registered by the program's start";
    auto a = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    haupt(*a).NeueSubvention(datum(2023, 3, 15), C("1000"), false);
    haupt(*a).NeueStilleRuecklage(C("500"));
    haupt(*a).NeuerTeilwertabgang(datum(2024, 5, 1), C("2000"), false);
    zusatz(*a, datum(2024, 2, 1), "3000");
    // Recomputes from the first year on, so that the subsidy, reserve and disposal added after
    // neu() are in the years before the asset is written.
    const auto neuBerechnen = [](TAfaManager& m) { haupt(m).NeuberechnungAb(haupt(m).GetErsteBewegung(), false, false, false, false); };
    neuBerechnen(*a);
    a->WriteToDB(true);
    auto weg = neu({"4000", datum(2023, 4, 1), datum(2023, 4, 1), aaLinearAnlage, "4"});
    // The third argument makes this a total disposal of the full 4,000. That is what keeps the
    // asset out of the new category.
    haupt(*weg).NeuerTeilwertabgang(datum(2024, 6, 1), C("4000"), true);
    neuBerechnen(*weg);
    weg->WriteToDB(true);
    // Counted before the category is entered, because the checks below look at the increase and
    // not at a fixed number.
    const int kategorien = zeilen<TAnlagegutKateg>();

    // Entered as the category browse enters it: the record's insert queues the task, which runs
    // once the transaction has ended (the transaction listener of an opened client).
    GlbAfterTransactionMgr().RegisterDBChangeNotification();
    // The guard also runs when an ASSERT leaves the test early. Without it the notification would
    // stay registered for the tests that follow.
    const auto abmelden = qScopeGuard([] { GlbAfterTransactionMgr().UnRegisterDBChangeNotification(); });
    auto neueKategorie = std::make_unique<TAFAKategorie>();
    neueKategorie->Init();
    neueKategorie->fCode = 7;
    neueKategorie->SBezeichnung(QStringLiteral("Steuerrecht"));
    BeginTransaction();
    neueKategorie->GetPB()->Insert();
    ASSERT_EQ(neueKategorie->GetPB()->status(), 0);
    EndTransaction();
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), kategorien + 2) << "the asset and its additional investment, not the disposed one";

    // Reads the asset by its ID into a new manager. The managers above were filled before the
    // category existed and know nothing of it.
    const auto geladen = [](int32_t id) {
        TAnlagegut r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        auto m = std::make_unique<TAfaManager>();
        m->SetAnlagegut(&r);
        return m;
    };
    auto m = geladen(a->Anlagegut()->fID);
    EXPECT_FALSE(geladen(weg->Anlagegut()->fID)->GetAnlagegutKategMgrID(neueKategorie->fID));
    // The list's first element is taken in the loop below, so an empty list has to stop the test
    // here.
    ASSERT_EQ(m->Zusatzinvestitionsliste().size(), 1u);
    for (TAfaManager* x : {m.get(), static_cast<TAfaManager*>(m->Zusatzinvestitionsliste().front().get())}) {
        SCOPED_TRACE(x->Anlagegut()->fZusatzinvestition ? "additional investment" : "asset");
        TAfaAnlagegutKategMgr* k = x->GetAnlagegutKategMgrID(neueKategorie->fID);
        ASSERT_TRUE(k);
        TAfaAnlagegutKategMgr& h = haupt(*x);
        EXPECT_EQ(Currency(k->AnlagegutKategorie()->fAnschaffungswert_1), Currency(h.AnlagegutKategorie()->fAnschaffungswert_1));
        EXPECT_EQ(k->SubventionListe().size(), h.SubventionListe().size());
        EXPECT_EQ(k->StilleRueckListe().size(), h.StilleRueckListe().size());
        EXPECT_EQ(k->TeilwertabgangListe().size(), h.TeilwertabgangListe().size());
        // Only real booking years are compared, not projected ones. The count then serves as the
        // bound of an index, which relies on the real years standing at the front of the list.
        int real = 0;
        for (int i = 0; i < h.AnlagegutBewegungCount(); ++i)
            real += h.LAnlagegutBewegung(i)->RealBj ? 1 : 0;
        // With no real year the loop below would not run, and the comparison would pass without
        // having checked anything.
        ASSERT_GT(real, 0);
        for (int i = 0; i < real; ++i) {
            SCOPED_TRACE(i);
            ASSERT_LT(i, k->AnlagegutBewegungCount());
            const TAfaAnlagegutBewMgr& y = *k->LAnlagegutBewegung(i);
            const TAfaAnlagegutBewMgr& hy = *h.LAnlagegutBewegung(i);
            EXPECT_EQ(y.Buchungsjahr()->fID, hy.Buchungsjahr()->fID);
            for (TAfaBewegBetrag b : {abBuchwert_Anfang, abAbschr_Aktuell, abBuchwert_Ende, abAnlagewert_Abgang})
                EXPECT_EQ(y.AnlagegutBewegung()->Betrag(b)->InternBetragPri(), hy.AnlagegutBewegung()->Betrag(b)->InternBetragPri());
        }
    }
    EXPECT_EQ(m->HauptKategorie()->SubventionListe().size(), 1u) << "the main category keeps its own";
    // One record of the main category and its copy in the new one. The additional investment has
    // neither a subsidy nor a reserve to copy.
    EXPECT_EQ(zeilen<TSubvention>(), 2);
    EXPECT_EQ(zeilen<TStilleRuecklage>(), 2);

    // A category that does not exist (any more) leaves everything as it is; so does a second run.
    const int jahre = zeilen<TAnlagegutBeweg>();
    for (const QStringList& p : {QStringList {QStringLiteral("999999")}, QStringList {QString()},
                                 QStringList {QString::number(neueKategorie->fID)}})
        GlbAfterTransactionMgr().FindRegisteredProc(QStringLiteral("AFAKATEGANLEGEN"))->fProc(p);
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), kategorien + 2);
    // The last of the three runs names the category that is already there. Counting the years as
    // well shows that it adds none to the existing records.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), jahre);
}

// Takes a snapshot of the records of every category, removes one category and expects the snapshot
// without that entry. Any loss in another category shows as a difference.
TEST_F(AfaFixture, ARemovedDepreciationCategoryLeavesEveryAssetWithItsOtherCategoriesWhole)
{
    ASSERT_TRUE(GlbAfterTransactionMgr().Verfuegbar(QStringLiteral("AFAKATEGLOESCHEN"))) << "registered by the program's start";
    auto a = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    haupt(*a).NeueSubvention(datum(2023, 3, 15), C("1000"), false);
    haupt(*a).NeueStilleRuecklage(C("500"));
    haupt(*a).NeuerTeilwertabgang(datum(2024, 5, 1), C("2000"), false);
    zusatz(*a, datum(2024, 2, 1), "3000");
    haupt(*a).NeuberechnungAb(haupt(*a).GetErsteBewegung(), false, false, false, false);
    a->WriteToDB(true);
    neu({"4000", datum(2023, 4, 1), datum(2023, 4, 1), aaLinearAnlage, "4"})->WriteToDB(true);

    // Two more categories, entered and removed as the category browse does it: the record's
    // insert or removal queues the task, which runs once the transaction has ended.
    GlbAfterTransactionMgr().RegisterDBChangeNotification();
    const auto abmelden = qScopeGuard([] { GlbAfterTransactionMgr().UnRegisterDBChangeNotification(); });
    // Inserts a category within its own transaction, so the queued task has run when this returns.
    // The record object is handed back because the removal below is done through it.
    const auto anlegen = [](int code, const char* name) {
        auto k = std::make_unique<TAFAKategorie>();
        k->Init();
        k->fCode = code;
        k->SBezeichnung(QString::fromUtf8(name));
        BeginTransaction();
        k->GetPB()->Insert();
        EndTransaction();
        return k;
    };
    auto steuer = anlegen(2, "Steuerrecht");
    auto ifrs = anlegen(3, "IFRS");
    // Taken before the orphaned subsidy is inserted further down. That record is therefore not in
    // the map and is checked on its own.
    const std::map<int32_t, QStringList> vorher = kategorieBestand();
    ASSERT_EQ(vorher.count(steuer->fID), 1u);
    EXPECT_EQ(vorher.at(steuer->fID).filter(QStringLiteral("Anlage ")).size(), 3) << "both assets and the additional investment";
    // Makes sure that the category to be removed really has records of each kind; a removal of
    // nothing would prove nothing.
    for (const char* art : {"Jahr ", "Teilwertabgang ", "Subvention ", "Stille Reserve "})
        EXPECT_FALSE(vorher.at(steuer->fID).filter(QLatin1String(art)).isEmpty()) << art;
    // Calls the task directly, without a transaction or the queue, so its exceptions reach the
    // test.
    const auto aufgabe = [](const QStringList& p) { GlbAfterTransactionMgr().FindRegisteredProc(QStringLiteral("AFAKATEGLOESCHEN"))->fProc(p); };

    // A category that does not exist, and a failing first removal: nothing of any asset goes.
    for (const QStringList& p : {QStringList {QStringLiteral("999999")}, QStringList {QString()}})
        aufgabe(p);
    injiziere(4, 5, 1);
    EXPECT_THROW(aufgabe({QString::number(steuer->fID)}), Exception);
    injiziere(0, 0, 0);
    // The failing task has to close its own transaction; one left open would swallow the real
    // removal that follows.
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(kategorieBestand(), vorher);

    // A subsidy naming the category whose asset-category record is gone goes with it.
    const int32_t verwaist = qktest::MandantTestDb::Insert<TBaseSubvention>([&](TBaseSubvention& r) {
                                 r.fAFA_Kategorie_ID = steuer->fID;
                                 r.fCode = 99;
                             })->fID;
    steuer->fInAfterTransaction = false;
    BeginTransaction();
    steuer->GetPB()->Remove();
    EndTransaction();
    {
        TBaseSubvention r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(verwaist);
        r.GetPB()->Curr();
        // The record was found by its ID before the removal and must be missing now. The same
        // status marks the removed category in the loop below, where the kept one gives 0.
        EXPECT_EQ(r.GetPB()->status(), 4);
    }
    // The removal queued the task, and the end of the transaction must have used it up. A leftover
    // entry would run again after some later transaction.
    EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0);
    std::map<int32_t, QStringList> erwartet = vorher;
    erwartet.erase(steuer->fID);
    EXPECT_EQ(kategorieBestand(), erwartet) << "exactly that category's records went";
    for (int32_t id : {steuer->fID, ifrs->fID}) {
        TBaseAFAKategorie k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyID(id);
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), id == steuer->fID ? 4 : 0) << id;
    }
    // The asset loads and writes as before, without the category.
    TAnlagegut r;
    r.SetKeyID(a->Anlagegut()->fID);
    r.GetPB()->Curr();
    TAfaManager m;
    m.SetAnlagegut(&r);
    EXPECT_FALSE(m.GetAnlagegutKategMgrID(steuer->fID));
    EXPECT_TRUE(m.GetAnlagegutKategMgrID(ifrs->fID));
    // Recomputing and writing must not bring the removed category back or disturb the others,
    // hence the second comparison with the same expected map.
    m.HauptKategNeuBerechnenKette(nullptr);
    m.WriteToDB(true);
    EXPECT_EQ(kategorieBestand(), erwartet);
}

// A year's interest amounts show its asset values only for an asset that counts for interest, as
// the asset stands in memory: a new asset has no stored record to ask, a saved one may be changed.
TEST_F(AfaFixture, TheInterestAmountsFollowTheAssetsFlagBeforeItIsSaved)
{
    // Reads the interest value and the asset value of the first year together. The amounts are
    // fetched anew at each call, so a flag changed in memory shows without a recomputation.
    const auto zinsen = [](TAfaManager& m) {
        TAnlagegutBeweg& b = *haupt(m).GetErsteBewegung()->AnlagegutBewegung();
        return std::pair {wert(b, abAnlagewert_Zinsen_Ende), wert(b, abAnlagewert_Ende)};
    };
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->Anlagegut()->fIstZinsen = true;
    const auto [neuZinsen, neuWert] = zinsen(*m);
    EXPECT_EQ(neuWert, C("10000"));
    EXPECT_EQ(neuZinsen, C("10000")) << "the new asset counts for interest";
    m->WriteToDB(true);

    TAnlagegut gespeichert;
    gespeichert.SetKeyID(m->Anlagegut()->fID);
    gespeichert.GetPB()->Curr();
    // The stored flag must be set, so that the zero below can come only from the flag in memory.
    ASSERT_TRUE(bool(gespeichert.fIstZinsen));
    TAfaManager geladen;
    geladen.SetAnlagegut(&gespeichert);
    geladen.Anlagegut()->fIstZinsen = false;
    EXPECT_EQ(zinsen(geladen).first, Currency()) << "the flag taken off, not yet saved";
    geladen.Anlagegut()->fIstZinsen = true;
    EXPECT_EQ(zinsen(geladen).first, C("10000"));
}

// Each record the asset writes is checked against what it refers to: a category removed before the
// new asset's first write fails the write, and nothing of the asset is left.
TEST_F(AfaFixture, AWriteReferringToARemovedCategoryFailsAndLeavesNothing)
{
    const auto steuer = steuerKategorie();
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    // Gives the new asset a record in both categories while the second one still exists. Its
    // removal afterwards leaves the model pointing at a category that is gone.
    m->AlleKategorienAnlegen();
    ASSERT_EQ(m->AnlagegutKategCount(), 2);
    steuer->GetPB()->Remove();
    EXPECT_THROW(m->WriteToDB(true), Exception);
    nichtsGeschrieben(*m);
}

// The split is stored as rows of the asset and goes through its whole life: written incomplete
// with a warning, merged on loading for editing, and removed with the asset.
TEST_F(AfaFixture, TheCostSplitIsWrittenWithTheAssetAndDuplicateRowsBecomeOne)
{
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    std::vector<int32_t> kst;
    for (const char* c : {"K1", "K2"})
        kst.push_back(qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(c)); })->fID);
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->NeueKoreZeile(kst[0], 0, 0, C("60"));
    m->NeueKoreZeile(kst[1], 0, 0, C("30"));
    // 60 and 30 make 90 per cent, which is reported but does not stop the write.
    const QStringList texte = meldungen([&] { m->WriteToDB(true); });
    EXPECT_TRUE(texte.join(u'|').contains(QStringLiteral("Koreaufteilung nicht 100% bei "))) << texte.join(u'|').toStdString();
    EXPECT_TRUE(m->isSaved) << "a warning, the write goes on";
    EXPECT_EQ(zeilen<TAnlagegutKst>(), 2);
    // A second stored row of K1: loaded for editing it adds to the first and goes at the write.
    qktest::MandantTestDb::Insert<TBaseAnlagegutKst>([&](TBaseAnlagegutKst& r) {
        r.fAnlagegut_ID = m->Anlagegut()->fID;
        r.fKostenstelle_ID = kst[0];
        r.SAufteilungsart_Nr(atProzent);
        r.fWert = C("10");
    });
    TAfaManager g;
    // Has to be set before the asset is loaded, since the rows are merged during loading.
    g.EditMode = true;
    g.SetAnlagegut(m->Anlagegut());
    ASSERT_EQ(g.KoreCount(), 3);
    // The stored rows of K1, 60 and 10, are now one of 70; with the 30 of K2 the split reaches 100
    // per cent. The duplicate stays in the list, marked for removal, so the count is still three
    // until the write.
    EXPECT_EQ(Currency(g.KoreListe()[0]->KoreBew()->fWert), C("70"));
    EXPECT_EQ(g.KoreListe()[2]->DataMode, dmRemove);
    EXPECT_TRUE(meldungen([&] { g.WriteToDB(true); }).isEmpty()) << "the split is whole now";
    EXPECT_EQ(zeilen<TAnlagegutKst>(), 2);
    g.Delete();
    EXPECT_EQ(zeilen<TAnlagegutKst>(), 0);
    EXPECT_EQ(zeilen<TAnlagegut>(), 0);
}

TEST_F(AfaFixture, SubRecordsBeforeTheClosingDateCannotBeEnteredMovedOrRemoved)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutKategMgr& k = haupt(*m);
    // The pointer is used in the cases below and stays valid because this disposal remains the
    // first entry of the category's list.
    TAfaTeilwertabgangMgr* spaet = k.NeuerTeilwertabgang(datum(2024, 5, 1), C("1000"), false);
    m->WriteToDB(true);
    // Set after the write, so that the asset of 2023 could still be stored. The disposal of May
    // 2024 lies after the closing date and is open to change.
    MandantDivEinstellung->SAFA_AbschlussDatum(datum(2023, 12, 31));
    // Each case makes its change when called, not when the table is built. The third moves both
    // dates to 2024, after the closing date, so its message can come only from their order:
    // disposal on 1 January, acquisition on 1 February.
    const struct {
        const char* name;
        std::function<void()> aendern;
        const char* meldung;
    } faelle[] = {
        {"angelegt", [&] { k.NeuerTeilwertabgang(datum(2023, 8, 1), C("500"), false); }, " kann nicht vor dem Bilanzabschlussdatum angelegt werden!"},
        {"verschoben", [&] { spaet->Record()->SDatum(datum(2023, 11, 1)); }, " darf nicht vor das Bilanzabschlussdatum verschoben werden!"},
        {"vor der Anschaffung", [&] { spaet->Record()->SDatum(datum(2024, 1, 1)); m->Anlagegut()->SAnschaffungsdatum(datum(2024, 2, 1)); },
         " kann nicht vor dem Anschaffungsdatum sein!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        f.aendern();
        bool ok = true;
        const QStringList texte = meldungen([&] { ok = k.AfaValidate(); });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(texte.join(u'|').contains(QString::fromUtf8(f.meldung))) << texte.join(u'|').toStdString();
        // Back to the stored state for the next case.
        spaet->Record()->SDatum(datum(2024, 5, 1));
        m->Anlagegut()->SAnschaffungsdatum(datum(2023, 3, 15));
        // Drops the disposal that the first case has added behind the existing one. It would make
        // the later cases fail for the wrong reason.
        k.TeilwertabgangListe().resize(1);
    }
    bool ok = false;
    // The restored state passes without a message, which shows that the refusals above came from
    // the changes and not from the asset itself.
    EXPECT_TRUE(meldungen([&] { ok = k.AfaValidate(); }).isEmpty());
    EXPECT_TRUE(ok);
}

// A partial disposal carries a copy of its asset's number. The test makes these copies stale, has
// them corrected, and then forces a clash to see that the correction is all or nothing.
TEST_F(AfaFixture, PartialDisposalsTakeTheirAssetsNumberInOneTransaction)
{
    auto nummern = [] {
        std::vector<int32_t> r;
        TTeilwertAbgang t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            r.push_back(t.fAnlagegut_UID);
        return r;
    };
    // Numbers the stored disposals upwards from the given value: starting at 7, the two disposals
    // get 7 and 8.
    auto setzeNummern = [](int32_t erste) {
        TTeilwertAbgang t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next()) {
            t.fAnlagegut_UID = erste++;
            t.GetPB()->Update();
        }
    };
    auto a = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    a->HauptKategorie()->NeuerTeilwertabgang(datum(2024, 5, 1), C("1000"), false);
    a->WriteToDB(true);
    auto b = neu({"5000", datum(2023, 4, 15), datum(2023, 4, 15), aaLinearAnlage, "5"});
    b->HauptKategorie()->NeuerTeilwertabgang(datum(2024, 6, 1), C("1000"), false);
    b->WriteToDB(true);
    // Numbers gone stale, as after an import.
    setzeNummern(7);
    TManyAfaManager::CheckAnlagegutUIDTeilwertabgang();
    EXPECT_EQ(nummern(), (std::vector<int32_t> {a->Anlagegut()->fAnlagegut_UID, b->Anlagegut()->fAnlagegut_UID}));
    // The second asset, transferred, shares the first one's number: the second pass meets the
    // unique index, and the first pass goes back with it.
    {
        TAnlagegut r;
        r.SetKeyID(b->Anlagegut()->fID);
        r.GetPB()->Curr();
        r.fUmgebucht = true;
        r.fAnlagegut_UID = a->Anlagegut()->fAnlagegut_UID;
        r.GetPB()->Update();
    }
    setzeNummern(7);
    EXPECT_THROW(TManyAfaManager::CheckAnlagegutUIDTeilwertabgang(), Exception);
    EXPECT_FALSE(TransactionActive());
    // The stale numbers 7 and 8 are both back. A correction kept for one disposal only would show
    // here.
    EXPECT_EQ(nummern(), (std::vector<int32_t> {7, 8}));
}

TEST_F(AfaFixture, APartialDisposalOfTheWholeValueIsWarnedAbout)
{
    // Taking 10,000 from an asset of 10,000 leaves 0 and is warned about, while 4,000 leaves
    // 6,000. For a total disposal the empty value is intended, so it gives no warning.
    const struct {
        const char* name;
        const char* betrag;
        bool total;
        TDateTime datum;
        bool warnung;
    } faelle[] = {
        {"whole value, first half", "10000", false, datum(2024, 5, 1), true},
        {"whole value, second half", "10000", false, datum(2024, 9, 1), true},
        {"a part", "4000", false, datum(2024, 9, 1), false},
        {"a total disposal", "10000", true, datum(2024, 9, 1), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        TAfaAnlagegutKategMgr& k = haupt(*m);
        TAfaTeilwertabgangMgr* t = k.NeuerTeilwertabgang(f.datum, C(f.betrag), f.total);
        // The warning depends on the asset value left after the disposal, so the years must be
        // recomputed before the validation.
        AnlageKategNeuBerechnen(k);
        bool ok = false;
        const QStringList gesendet = meldungen([&] { ok = k.AfaValidate(); });
        const QString texte = gesendet.join(u'|');
        EXPECT_TRUE(ok) << "a warning does not stop the save";
        // The text names the disposal's code, its date and the asset, so a warning about something
        // else does not count as this one.
        const QString erwartet = QStringLiteral("Achtung! Durch den Teilwertabgang ") + QString::number(t->Record()->fCode) + QStringLiteral(" zum ")
                               + f.datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" wird der Anlagewert von ")
                               + m->Anlagegut()->IdText() + QStringLiteral(": 0,00!");
        EXPECT_EQ(texte.contains(erwartet), f.warnung) << texte.toStdString();
    }
}

// The same rule is checked for three kinds of sub-record: a code is taken as long as a live record
// of the category has it, whether that record is new or stored.
TEST_F(AfaFixture, SubRecordCodesAreUniqueAmongTheLiveRecordsOfTheirCategory)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutKategMgr& k = haupt(*m);
    TAfaTeilwertabgangMgr* t1 = k.NeuerTeilwertabgang(datum(2024, 5, 1), C("1000"), false);
    TAfaTeilwertabgangMgr* t2 = k.NeuerTeilwertabgang(datum(2024, 6, 1), C("1000"), false);
    TAfaSubventionMgr* s1 = k.NeueSubvention(datum(2024, 5, 1), C("500"), false);
    TAfaSubventionMgr* s2 = k.NeueSubvention(datum(2024, 6, 1), C("500"), false);
    TAfaStilleRueckMgr* r1 = k.NeueStilleRuecklage(C("300"));
    TAfaStilleRueckMgr* r2 = k.NeueStilleRuecklage(C("300"));
    m->WriteToDB(true);
    ASSERT_EQ(t1->DataMode, dmUpdate) << "stored records block as new ones do";
    const QString kategorie = k.AFA_Kategorie()->LBezeichnung().trimmed();
    // The codes of the first records are noted here, because the cases try to give them to the
    // second ones.
    const int32_t c1 = t1->Record()->fCode, cs = s1->Record()->fCode, cr = r1->Record()->fCode;
    const struct {
        const char* name;
        std::function<void()> pruefe;
        QString meldung;
    } faelle[] = {
        {"partial disposal", [&] { t2->CheckNewCode(c1); }, QStringLiteral("Teilwertabgang mit Code %1 bereits vorhanden!").arg(c1)},
        {"subsidy", [&] { s2->CheckNewCode(cs); }, QStringLiteral("Subvention mit Code %1 bereits vorhanden! (%2)").arg(cs).arg(kategorie)},
        {"hidden reserve", [&] { r2->CheckNewCode(cr); }, QStringLiteral("Stille-Rücklage mit Code %1 bereits vorhanden!").arg(cr)},
        {"another category, nothing replaced", [&] { TAfaTeilwertabgangMgr::CheckNewCode(k, nullptr, c1); },
         QStringLiteral("Teilwertabgang mit Code %1 bereits vorhanden!").arg(c1)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            f.pruefe();
            ADD_FAILURE() << "the code was taken";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message().toStdString(), f.meldung.toStdString());
        }
    }
    // A record keeps its own code, a free code passes, and a record marked for removal frees its code.
    EXPECT_NO_THROW(t1->CheckNewCode(c1));
    // With the first record named as the one being replaced, its own code is no clash. With a null
    // pointer, as in the last case above, the same code is refused.
    EXPECT_NO_THROW(TAfaTeilwertabgangMgr::CheckNewCode(k, t1, c1));
    EXPECT_NO_THROW(t2->CheckNewCode(k.GetNextTeilwertabgangCode()));
    t1->DataMode = dmRemove;
    s1->DataMode = dmRemove;
    r1->DataMode = dmRemove;
    EXPECT_NO_THROW(t2->CheckNewCode(c1));
    EXPECT_NO_THROW(s2->CheckNewCode(cs));
    EXPECT_NO_THROW(r2->CheckNewCode(cr));
}

TEST_F(AfaFixture, NothingFollowsATotalDisposal)
{
    const QString nachDem = QStringLiteral("Es gibt bereits einen Teilwertabgang nach dem 01.07.2024!");
    const QString schonTotal = QStringLiteral("Es ist bereits ein Totalabgang vorhanden!");
    // The new disposal is always dated 1 July 2024, and the existing one lies before, on or after
    // that day. A partial one is refused if a total one exists on or before its date; a total one
    // is refused if any total exists or a partial one follows. In the first case the existing
    // total of 1 September also lies later, yet the message about the total wins.
    const struct {
        const char* name;
        TDateTime vorhanden;
        bool vorhandenTotal;
        TDateTime neu;
        bool neuTotal;
        QString meldung; // empty: accepted
    } faelle[] = {
        {"second total disposal", datum(2024, 9, 1), true, datum(2024, 7, 1), true, schonTotal},
        {"partial after a total", datum(2024, 5, 1), true, datum(2024, 7, 1), false, schonTotal},
        {"partial on the day of a total", datum(2024, 7, 1), true, datum(2024, 7, 1), false, schonTotal},
        {"partial before a total", datum(2024, 9, 1), true, datum(2024, 7, 1), false, {}},
        {"total before a partial", datum(2024, 9, 1), false, datum(2024, 7, 1), true, nachDem},
        {"total after a partial", datum(2024, 5, 1), false, datum(2024, 7, 1), true, {}},
        {"total on the day of a partial", datum(2024, 7, 1), false, datum(2024, 7, 1), true, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        TAfaAnlagegutKategMgr& k = haupt(*m);
        TAfaTeilwertabgangMgr* alt = k.NeuerTeilwertabgang(f.vorhanden, C("1000"), f.vorhandenTotal);
        // Creating the second disposal does not check it against the first; the rule is applied by
        // the call of CheckOthers below.
        TAfaTeilwertabgangMgr* t = k.NeuerTeilwertabgang(f.neu, C("1000"), f.neuTotal);
        // Stays empty when nothing is thrown, which matches the empty text of the accepted cases.
        QString meldung;
        try {
            t->CheckOthers();
        } catch (const EValidationViolation& e) {
            meldung = e.Message();
        }
        EXPECT_EQ(meldung.toStdString(), f.meldung.toStdString());
        // A record marked for removal takes no part.
        alt->DataMode = dmRemove;
        EXPECT_NO_THROW(t->CheckOthers());
    }
}

// An asset entered into a year the register has closed: its first record stands in the list as
// every other and gets the category's life; the closed year itself is not recomputed.
TEST_F(AfaFixture, AnAssetEnteredIntoAClosedYearKeepsItsFirstRecordInTheList)
{
    // Must be set before the asset is built, so that its first year is already closed when the
    // list of years is made.
    MandantDivEinstellung->SAFA_AbschlussDatum(datum(2023, 12, 31));
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    ASSERT_GE(haupt(*m).AnlagegutBewegungCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bisJahr(*m, i), 2023 + i);
        // The stored index has to match the position in the list, also for the closed first year.
        EXPECT_EQ(haupt(*m).LAnlagegutBewegung(i)->MyIndex, i);
    }
    EXPECT_TRUE(haupt(*m).LAnlagegutBewegung(0)->Locked());
    EXPECT_EQ(Currency(jahr(*m, 0).fNutzungsdauer), C("5"));
    // The whole life is still ahead at the start of the first year. One year later 5 - 1 = 4
    // remain, while the total life stays 5.
    EXPECT_EQ(Currency(jahr(*m, 0).fRestNutzungsdauer), C("5"));
    // The next year's life runs on from the closed year's values.
    EXPECT_EQ(Currency(jahr(*m, 1).fRestNutzungsdauer), C("4"));
    EXPECT_EQ(Currency(jahr(*m, 1).fNutzungsdauer), C("5"));
    MandantDivEinstellung->SAFA_AbschlussDatum(TDateTime());
}

class AfaSchillingJahre : public AfaFixture {
protected:
    // GoogleTest runs the constructor before SetUp, so the flag is already in place when the base
    // fixture prepares its data.
    AfaSchillingJahre() { schillingBuch = true; }
};

// A schilling client keeps its years in two currencies until the euro changeover year: those
// years are judged on the book-currency part, the later ones on the euro part.
TEST_F(AfaSchillingJahre, YearsBeforeTheEuroChangeoverAreJudgedOnTheirBookCurrency)
{
    auto jahrVon = [](int32_t id) {
        TBuchungsjahr bj;
        bj.SetKeyID(id);
        bj.GetPB()->Curr();
        return IstVorEuroUmstellung(bj);
    };
    EXPECT_TRUE(jahrVon(j2024)) << "no changeover set";
    MandantDivEinstellung->SEuroUmstellung(true);
    // The year named here is the first one in euro: 2023 still counts as before the changeover,
    // 2024 itself no longer does.
    MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(j2024);
    EXPECT_TRUE(jahrVon(j2023));
    EXPECT_FALSE(jahrVon(j2024));
    EXPECT_FALSE(jahrVon(j2025));

    auto m = neu({"13760.30", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutBewMgr* jahr2023 = haupt(*m).LAnlagegutBewegung(0);
    TAfaAnlagegutBewMgr* jahr2024 = haupt(*m).LAnlagegutBewegung(1);
    // The two parts are given opposite signs, so each case shows which currency is judged. For
    // 2023 a schilling amount of -10 warns and a euro amount of -10 does not; for 2024 it is the
    // other way round.
    const struct {
        const char* name;
        TAfaAnlagegutBewMgr* jahr;
        const char* schilling;
        const char* euro;
        bool warnung;
    } faelle[] = {
        {"2023 schilling below 0", jahr2023, "-10", "10", true},
        {"2023 euro below 0", jahr2023, "10", "-10", false},
        {"2024 euro below 0", jahr2024, "10", "-10", true},
        {"2024 schilling below 0", jahr2024, "-10", "10", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TAnlagegutBeweg& b = *f.jahr->AnlagegutBewegung();
        TbetragRec vorher;
        // A copy of the amount, not a pointer to it, because the record is overwritten below and
        // gets its old value back at the end. The cases share one asset, and a value left behind
        // would spoil the next one.
        vorher.Assign(*b.Betrag(abAnlagewert_Anfang));
        TbetragRec w;
        w.SetInternBetragPri(C(f.schilling));
        w.SetInternBetragEuro(C(f.euro));
        b.SetzeBetrag(abAnlagewert_Anfang, &w);
        f.jahr->DataMode = dmUpdate;
        const QStringList texte = meldungen([&] { f.jahr->AfaValidate(); });
        EXPECT_EQ(texte.join(u'|').contains(QStringLiteral("Anlagewert kleiner 0 bei ")), f.warnung) << texte.join(u'|').toStdString();
        b.SetzeBetrag(abAnlagewert_Anfang, &vorher);
    }
}
