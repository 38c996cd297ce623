// The asset list of a depreciation run: its rows against values computed by hand, the run's
// selection, and the list printed to PDF.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/forms/AfaDruck.h"
#include "app/assets/forms/tests/AfaPdf.h"
#include "app/assets/forms/tests/AfaWarten.h"

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "app/printing/ListenDruckLauf.h"

#include "report/ReportPipeline.h"

#include "base/records/Filters.h"
#include "base/values/Values.h"

#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <map>

namespace {

// Checks the depreciation list on three levels: the rows AfaAnlagenliste computes from a run, the
// pipelines that feed those rows to the report, and the printed PDF. A test fills the register,
// optionally adds an investment and a cost split to the stored assets, sets options on the shared
// run and then reads the list. The pipeline loader takes no run as an argument, so tests that load
// pipelines first point glbManyAfaManager at the run and clear it through a scope guard. Data has
// to be written before the list is read, because the run works from stored assets and not from the
// managers used for the setup.
class AfaAnlagenliste_ : public AfaFixture {
protected:
    // Leaves the run with the current fiscal year and no assets. Each test calls register_ itself,
    // so it can change the run or the database before the assets exist.
    void SetUp() override
    {
        AfaFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // queried here before its database is used.
        if (HasFatalFailure())
            return;
        zweitesKonto = sachkonto("0500");
        lauf.SBuchungsjahr(AktBuchungsJahr);
    }

    // Presse and Fräse end up on account 0400 and Regal on 0500, the account made in SetUp. A
    // further asset starts in 2025 and so has no row in a run for 2024.
    void register_() { beispielRegister(zweitesKonto); }

    // Reads the account stored under the given id. The caller owns the result and has to keep it
    // as long as a run points to it, since the run's account bounds are plain pointers.
    static std::unique_ptr<TSachkonto> konto(int32_t id)
    {
        auto s = std::make_unique<TSachkonto>();
        s->SetKeyID(id);
        s->GetPB()->Curr();
        return s;
    }

    // Cost centres K1 and K2: the press goes 60 % to K1 and 40 % to K2, the shelf wholly to K1,
    // the mill to K2.
    void kostenAufteilen()
    {
        // The new ids go into the fixture because some tests later load a cost centre by them to
        // select on it.
        k1 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
        k2 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K2")); })->fID;
        // Finds the asset by its trimmed description and stores one cost line per pair. An
        // assertion that fails in here leaves only the lambda, so callers check HasFatalFailure
        // after the setup.
        const auto aufteilen = [](const char* bez, std::initializer_list<std::pair<int32_t, const char*>> zeilen) {
            TAnlagegut a;
            a.GetPB()->SetStatusFilter({4, 9});
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
                if (a.LBezeichnung1().trimmed() == QString::fromUtf8(bez))
                    break;
            // The scan stops with status 0 only on a match. Running past the last asset leaves
            // another status, so a misspelt name fails here instead of changing the wrong asset.
            ASSERT_EQ(a.GetPB()->status(), 0) << bez;
            TAfaManager m;
            m.SetAnlagegut(&a);
            for (const auto& [kst, prozent] : zeilen)
                m.NeueKoreZeile(kst, 0, 0, C(prozent));
            // Until this call the new lines exist only in the manager m, where a list computed
            // from the run would not find them.
            m.WriteToDB(true);
        };
        aufteilen("Presse", {{k1, "60"}, {k2, "40"}});
        aufteilen("Regal", {{k1, "100"}});
        aufteilen("Fräse", {{k2, "100"}});
    }

    // The press gets an additional investment of 1,000 put into service on 1 May 2023.
    static void presseMitZusatz()
    {
        // The investment is depreciated at 200 a year. Although it enters service in May, 2023
        // counts in full: at the end of 2024 the list shows 400 accumulated and 600 left of the
        // 1,000.
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0 && a.LBezeichnung1().trimmed() != QStringLiteral("Presse");)
            a.GetPB()->Next();
        // Both ways out of the loop meet here: status 0 means it stopped on the press, any other
        // status that no asset has that name.
        ASSERT_EQ(a.GetPB()->status(), 0);
        TAfaManager m;
        m.SetAnlagegut(&a);
        zusatz(m, datum(2023, 5, 1), "1000");
        m.WriteToDB(true);
    }

    // One expected row: the description, the cost centre codes in the order of the cost lines, and
    // the number of additional investments.
    struct TSollZeile {
        const char* bez;
        QStringList kostenstellen;
        int zusatz;
    };
    // The rows of the list's asset pipeline in order, each with the cost centres of its cost lines
    // and its count of additional investments (the press's one: 200 a year).
    static void zeilenPruefen(TPipelineMgr& m, std::initializer_list<TSollZeile> soll)
    {
        // Moves only the master pipeline from row to row and restarts both detail pipelines on
        // each one. Details that did not follow the master would show the cost centres of another
        // asset, so the check covers the link as well as the values.
        TDataPipeline* anlagen = m.PipelineByName(QStringLiteral("Anlagegut"));
        TDataPipeline* kore = m.PipelineByName(QStringLiteral("AfaKoreMgr"));
        TDataPipeline* zusatz_ = m.PipelineByName(QStringLiteral("AfaZusatzInvestMgr"));
        ASSERT_TRUE(anlagen && kore && zusatz_);
        anlagen->First();
        for (const TSollZeile& s : soll) {
            // Names the asset in every failure below, which would otherwise point to the same
            // source line for each row.
            SCOPED_TRACE(s.bez);
            ASSERT_FALSE(anlagen->Eof());
            EXPECT_EQ(anlagen->FieldValue(QStringLiteral("Bezeichnung")).toString(), QString::fromUtf8(s.bez));
            QStringList kst;
            for (kore->First(); !kore->Eof(); kore->Next())
                kst << kore->FieldValue(QStringLiteral("Kostenstelle")).toString();
            EXPECT_EQ(kst, s.kostenstellen);
            int n = 0;
            for (zusatz_->First(); !zusatz_->Eof(); zusatz_->Next()) {
                ++n;
                // Number 1 and 200 a year are fixed here, so the helper suits assets with at most
                // the one investment presseMitZusatz adds. A second investment, or one of another
                // amount, needs these expectations widened.
                EXPECT_EQ(zusatz_->FieldValue(QStringLiteral("Zusatzinvestition")).toInt(), 1);
                EXPECT_DOUBLE_EQ(zusatz_->FieldValue(QStringLiteral("AfaJahr")).toDouble(), 200.0);
            }
            EXPECT_EQ(n, s.zusatz);
            anlagen->Next();
        }
        // Rows beyond the expected ones fail here, and the message names the first of them.
        EXPECT_TRUE(anlagen->Eof()) << anlagen->FieldValue(QStringLiteral("Bezeichnung")).toString().toStdString();
    }

    // The ids stay 0 until they are set: zweitesKonto in SetUp, k1 and k2 only in kostenAufteilen.
    // A test that selects by cost centre has to call that first.
    int32_t zweitesKonto = 0, k1 = 0, k2 = 0;
    // GoogleTest builds a new fixture for each test, so options set on this run last to the end of
    // one test and do not reach the next.
    TManyAfaManager lauf;
};

// The investment hangs below the press as a detail with its own values: 1,000 less 200 for 2023
// gives 800 at the start of 2024, and 600 after the second 200. The press keeps its 2,000 and does
// not rise to 2,200.
TEST_F(AfaAnlagenliste_, ARowCarriesItsAdditionalInvestmentsAndCostLines)
{
    register_();
    presseMitZusatz();
    kostenAufteilen();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<TAfaListenZeile> z = AfaAnlagenliste(lauf);
    // The size is asserted fatally because the lines below index into the vector.
    ASSERT_EQ(z.size(), 3u) << "the investment is no row of its own";
    const TAfaListenZeile& presse = z[0];
    ASSERT_EQ(presse.Bezeichnung, QStringLiteral("Presse"));
    ASSERT_EQ(presse.Zusatzinvestitionen.size(), 1u);
    const TAfaListenZeile& zi = presse.Zusatzinvestitionen[0];
    EXPECT_EQ(zi.Zusatzinvestition, 1);
    EXPECT_EQ(zi.Code, presse.Code);
    EXPECT_EQ(zi.AnlagewertAnfang, C("1000"));
    EXPECT_EQ(zi.AfaJahr, C("200"));
    EXPECT_EQ(zi.AfaKumuliert, C("400"));
    EXPECT_EQ(zi.BuchwertAnfang, C("800"));
    EXPECT_EQ(zi.BuchwertEnde, C("600"));
    EXPECT_EQ(presse.AfaJahr, C("2000")) << "the asset's own values stay its own";
    ASSERT_EQ(presse.Kore.size(), 2u);
    EXPECT_EQ(presse.Kore[0].Kostenstelle, QStringLiteral("K1"));
    EXPECT_EQ(presse.Kore[0].Wert, C("60"));
    EXPECT_EQ(presse.Kore[1].Kostenstelle, QStringLiteral("K2"));
    EXPECT_EQ(presse.Kore[1].Wert, C("40"));
    EXPECT_TRUE(z[1].Zusatzinvestitionen.empty());
    EXPECT_EQ(z[1].Kore.size(), 1u) << z[1].Bezeichnung.toStdString();
}

// Computes the list twice with the same run, without and with the preview, and measures each
// preview row against the same asset's row of the plain list.
TEST_F(AfaAnlagenliste_, APreviewListsEveryYearOfAnAssetWithTheCostLinesAndGroupingOfItsRunsYear)
{
    register_();
    kostenAufteilen();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<TAfaListenZeile> jahr = AfaAnlagenliste(lauf);
    lauf.MitVorschau = true;
    const std::vector<TAfaListenZeile> vorschau = AfaAnlagenliste(lauf);
    ASSERT_FALSE(jahr.empty());
    ASSERT_GT(vorschau.size(), jahr.size()) << "the years after the run's follow";
    EXPECT_TRUE(std::any_of(vorschau.begin(), vorschau.end(), [](const TAfaListenZeile& z) { return z.Vorschaujahr; }));
    // Joins the cost lines into one text, centre and value per line, so that a single comparison
    // covers their number, order and values.
    const auto kore = [](const TAfaListenZeile& z) {
        QStringList l;
        for (const TAfaKoreZeile& k : z.Kore)
            l << k.Kostenstelle + u':' + k.Wert.ToString();
        return l.join(u',');
    };
    std::map<int32_t, int> jahre;
    for (const TAfaListenZeile& z : vorschau) {
        SCOPED_TRACE(z.Bezeichnung.toStdString() + " " + z.Jahresende.ToDate().toString(Qt::ISODate).toStdString());
        // Matches by asset id, since a preview holds several rows with the same description. An
        // asset found only in the preview fails the next assertion, so one that starts after the
        // run's year may not appear there either.
        const auto j = std::find_if(jahr.begin(), jahr.end(), [&z](const TAfaListenZeile& r) { return r.AnlagegutID == z.AnlagegutID; });
        ASSERT_NE(j, jahr.end());
        ++jahre[z.AnlagegutID];
        EXPECT_FALSE(z.Kore.empty());
        EXPECT_EQ(kore(z).toStdString(), kore(*j).toStdString());
        EXPECT_GT(z.GruppierungTiefe, 0);
        EXPECT_EQ(z.GruppierungTiefe, j->GruppierungTiefe);
        EXPECT_EQ(z.DruckGruppierung, j->DruckGruppierung);
        EXPECT_EQ(z.DruckGruppierung_Bez, j->DruckGruppierung_Bez);
    }
    // The size check above would pass if one asset alone had later years. Counting per id requires
    // more than one row from each asset in the preview.
    for (const auto& [id, n] : jahre)
        EXPECT_GT(n, 1) << id;
}

TEST_F(AfaAnlagenliste_, TheListsPipelinesServeTheRunTheRowsAndEachRowsDetails)
{
    {
        // The manager of the designer: the four pipelines, the two details under the rows.
        const std::unique_ptr<TPipelineMgr> leer(AfaDruck::AfaPipelinesErzeugen(nullptr));
        // This manager comes without a run, as glbManyAfaManager is not set yet, so only names,
        // links and classes are checked on it.
        ASSERT_NE(leer, nullptr);
        EXPECT_EQ(leer->Name(), QStringLiteral("AfaMGR"));
        // An empty master marks a pipeline that stands by itself. The two detail pipelines have to
        // name Anlagegut, or they would not follow its rows.
        const struct {
            const char *name, *master;
        } soll[] = {{"Statisch", ""}, {"Anlagegut", ""}, {"AfaKoreMgr", "Anlagegut"}, {"AfaZusatzInvestMgr", "Anlagegut"}};
        for (const auto& p : soll) {
            SCOPED_TRACE(p.name);
            TDataPipeline* d = leer->PipelineByName(QString::fromLatin1(p.name));
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->UserName(), QString::fromLatin1(p.name));
            EXPECT_EQ(d->Str(QStringLiteral("MasterPipeline")), QString::fromLatin1(p.master));
        }
        EXPECT_EQ(dynamic_cast<TObjectPipeline*>(leer->PipelineByName(QStringLiteral("Statisch")))->InstanceClass(),
                  QStringLiteral("TManyAfaManager"));
    }
    register_();
    presseMitZusatz();
    kostenAufteilen();
    ASSERT_FALSE(HasFatalFailure());
    // Both options are switched on so that the static pipeline has to deliver them as 1. HJ1 and
    // NurZugaenge stay untouched and have to arrive as 0, which shows the fields are not mixed up.
    lauf.ZusatzinvestitionDrucken = true;
    lauf.KstAufteilungNachSachkonto = true;
    glbManyAfaManager = &lauf;
    // The guard also runs when an assertion leaves the test early. Locals are destroyed in reverse
    // order, so the pipeline manager declared after it goes first, while the run is still set.
    const auto zurueck = qScopeGuard([] { glbManyAfaManager = nullptr; });
    const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, AfaDruck::kAnlagenliste, nullptr);
    ASSERT_NE(m, nullptr);
    TDataPipeline* statisch = m->PipelineByName(QStringLiteral("Statisch"));
    ASSERT_NE(statisch, nullptr);
    statisch->First();
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("ZusatzinvestitionDrucken")).toInt(), 1);
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("KstAufteilungNachSachkonto")).toInt(), 1);
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("HJ1")).toInt(), 0);
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("NurZugaenge")).toInt(), 0);
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("KeyNo")).toInt(), 1);
    // The dotted name reaches through the run into its fiscal year, and the date arrives as
    // formatted text.
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("Buchungsjahr.Von_Datum")).toString(), QStringLiteral("01.01.2024"));
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("Buchungsjahr.Bis_Datum")).toString(), QStringLiteral("31.12.2024"));
    // The details follow the row the list stands on.
    zeilenPruefen(*m, {{"Presse", {"K1", "K2"}, 1}, {"Fräse", {"K2"}, 0}, {"Regal", {"K1"}, 0}});
}



// Checks the cache of GetAfaManager by changing a description in memory without saving it. A
// cached manager still shows the change, while a newly loaded one shows the stored name again.
TEST_F(AfaAnlagenliste_, TheRunKeepsTheManagersOfTheLastTwoAssetsAskedFor)
{
    register_();
    const int32_t ids[] = {anlageNamens("Presse"), anlageNamens("Fräse"), anlageNamens("Regal")};
    TAnlagegut a[3];
    for (int i = 0; i < 3; ++i) {
        a[i].SetKeyID(ids[i]);
        a[i].GetPB()->Curr();
        ASSERT_EQ(a[i].GetPB()->status(), 0);
    }
    // A manager changed in memory shows whether the next call serves it or loads the asset anew.
    const auto markiert = [&](int i) { return lauf.GetAfaManager(a[i])->Anlagegut()->LBezeichnung1() == QStringLiteral("gemerkt"); };
    // Asking for the manager is itself an access to the cache, in this lambda as in the one before
    // it. The order of the calls below therefore decides which asset is dropped.
    const auto merken = [&](int i) { lauf.GetAfaManager(a[i])->Anlagegut()->SBezeichnung1(QStringLiteral("gemerkt")); };
    merken(0);
    EXPECT_TRUE(markiert(0)) << "asked again, the same manager";
    merken(1);
    EXPECT_TRUE(markiert(0));
    EXPECT_TRUE(markiert(1)) << "two assets stay cached";
    // With the first two assets cached, this request needs a place. The first asset goes, the
    // second and third remain, and the check of the first that follows loads it again and pushes
    // out the second.
    EXPECT_EQ(lauf.GetAfaManager(a[2])->Anlagegut()->fID, ids[2]);
    EXPECT_FALSE(markiert(0)) << "a third asset drops the first asked for";
    // Presse is cached again, so the second went and comes back anew.
    merken(0);
    EXPECT_FALSE(markiert(1));
    merken(1);
    // Both managers carry a mark at this point, so the two checks after it can fail only because
    // of the emptied cache.
    lauf.UnCache();
    EXPECT_FALSE(markiert(1)) << "the cache is emptied";
    EXPECT_FALSE(markiert(0));
}

// Compares the rows read through the pipeline with those AfaAnlagenliste returns for the same run,
// for each way a list can be ordered or split. Expected values are computed rather than typed in,
// so the cases test agreement and not amounts.
TEST_F(AfaAnlagenliste_, TheAssetPipelineOfEachKindOfListReadsTheListsRowsAsTheReportReachesThem)
{
    register_();
    presseMitZusatz();
    kostenAufteilen();
    ASSERT_FALSE(HasFatalFailure());
    // The 7 given to the root node is the number the balance-sheet case below sets as
    // BilanzGliederung. Both asset accounts are assigned to nodes under this root.
    const int32_t sach = bilanzKnoten(bilanzKnoten(0, "Bilanz", 0, 7), "Aktiva", 1);
    bilanzZuordnen(bilanzKnoten(sach, "Maschinen", 2), anlagenKonto);
    bilanzZuordnen(bilanzKnoten(sach, "Ausstattung", 1), zweitesKonto);
    // The cost split is a setting of the client and not of the run, so a new run does not clear
    // it. It stays on until the test ends, which is why its case stands last in the table.
    const auto zurueck = qScopeGuard([] { MandantDivEinstellung->SAFA_Kostenstelle(false); });
    // A case changes a fresh run through setzen and states whether its rows should come from an
    // object list pipeline or from a TMkPipeline.
    const struct {
        const char* name;
        std::function<void(TManyAfaManager&)> setzen;
        bool objektliste;
    } faelle[] = {
        {"the asset index", [](TManyAfaManager&) {}, false},
        {"sort key 9", [](TManyAfaManager& l) { l.KeyNo = 9; }, false},
        {"a preview", [](TManyAfaManager& l) { l.MitVorschau = true; }, false},
        {"a balance-sheet structure", [](TManyAfaManager& l) { l.BilanzGliederung = 7; }, true},
        {"the cost split", [](TManyAfaManager&) { MandantDivEinstellung->SAFA_Kostenstelle(true); }, true},
    };
    // Description alone does not identify a row: the cost split lists the press once per centre,
    // the preview once per year. Cost centre and year end tell these apart, and two fixed decimals
    // keep the amounts comparable as text.
    const auto zeile = [](TDataPipeline& p) {
        return p.FieldValue(QStringLiteral("Bezeichnung")).toString() + u'|' + p.FieldValue(QStringLiteral("Kostenstelle")).toString()
             + u'|' + p.FieldValue(QStringLiteral("Jahresende")).toString() + u'|'
             + QString::number(p.FieldValue(QStringLiteral("AfaJahr")).toDouble(), 'f', 2);
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new run per case keeps the sort key or preview of one case out of the next.
        TManyAfaManager l;
        l.SBuchungsjahr(AktBuchungsJahr);
        f.setzen(l);
        QStringList soll;
        for (const TAfaListenZeile& z : AfaAnlagenliste(l))
            soll << z.Bezeichnung + u'|' + z.Kostenstelle + u'|' + z.Jahresende.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + u'|'
                        + QString::number(z.AfaJahr.ToDouble(), 'f', 2);
        // Without a minimum, two empty lists would count as equal.
        ASSERT_GE(soll.size(), 3);
        glbManyAfaManager = &l;
        // Declared after the run l, the guard clears the global pointer before l is destroyed at
        // the end of the pass.
        const auto ende = qScopeGuard([] { glbManyAfaManager = nullptr; });
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, AfaDruck::kAnlagenliste, nullptr);
        ASSERT_NE(m, nullptr);
        TDataPipeline* p = m->PipelineByName(QStringLiteral("Anlagegut"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Is(TObjectListPipeline::StaticClass()), f.objektliste);
        EXPECT_EQ(p->Is(TMkPipeline::StaticClass()), !f.objektliste);
        // The sort key is asked only of the TMkPipeline, which has to take it over from the run.
        if (!f.objektliste)
            EXPECT_EQ(p->Int(QStringLiteral("KeyNo")), l.KeyNo);
        QStringList ist;
        for (p->First(); !p->Eof(); p->Next()) {
            const QString jetzt = zeile(*p);
            // As the report looks at the next row to end its groups and comes back.
            const int b = p->Bookmark();
            p->Next();
            p->GotoBookmark(b);
            EXPECT_EQ(zeile(*p), jetzt);
            ist << jetzt;
        }
        EXPECT_EQ(ist, soll);
        // Back to the first row, long out of every cache.
        p->GotoBookmark(0);
        EXPECT_EQ(zeile(*p), soll.first());
        p->First();
        EXPECT_EQ(zeile(*p), soll.first()) << "a second pass reads the same rows";
    }
}

TEST_F(AfaAnlagenliste_, AnAssetsRowCarriesItsYearsProceedsDisposalDateAndSubsidyKinds)
{
    register_();
    {
        TAnlagegut a;
        a.SetKeyID(anlageNamens("Presse"));
        a.GetPB()->Curr();
        TAfaManager m;
        m.SetAnlagegut(&a);
        // A disposal of 10,000 in November 2024, the full value of the press, inside the run's
        // year. It gives the row its disposal date.
        TAfaTeilwertabgangMgr* t = m.HauptKategorie()->NeuerTeilwertabgang(datum(2024, 11, 30), C("10000"), true);
        // Both proceeds fields receive 4,500, yet the row is expected to show 4,500 and not 9,000:
        // the two are not added together.
        t->Record()->fErloes_1 = t->Record()->fErloes_2 = C("4500");
        // The subsidy dates from 2023, and the row of 2024 still has to flag it. The true passed
        // here shows up as HatInvP, while HatSubV stays 0.
        m.HauptKategorie()->NeueSubvention(datum(2023, 3, 15), C("300"), true);
        m.WriteToDB(true);
    }
    glbManyAfaManager = &lauf;
    const auto zurueck = qScopeGuard([] { glbManyAfaManager = nullptr; });
    const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, AfaDruck::kAnlagenliste, nullptr);
    ASSERT_NE(m, nullptr);
    TDataPipeline* p = m->PipelineByName(QStringLiteral("Anlagegut"));
    ASSERT_NE(p, nullptr);
    QStringList ist;
    for (p->First(); !p->Eof(); p->Next())
        ist << p->FieldValue(QStringLiteral("Bezeichnung")).toString() + u' ' + QString::number(p->FieldValue(QStringLiteral("SummeErloese")).toDouble())
                   + u' ' + p->FieldValue(QStringLiteral("AbgangDatum")).toString() + u' ' + p->FieldValue(QStringLiteral("HatInvP")).toString()
                   + p->FieldValue(QStringLiteral("HatSubV")).toString();
    // The last two digits are the flags HatInvP and HatSubV side by side, so "10" means the first
    // only. The double space in the other rows is the empty disposal date.
    EXPECT_EQ(ist, (QStringList {"Presse 4500 30.11.2024 10", QString::fromUtf8("Fräse 0  00"), "Regal 0  00"}));
}

TEST_F(AfaAnlagenliste_, AFilterOnTheAssetsFieldsTakesTheRowsAndTheDetailsFollowTheRowsTaken)
{
    register_();
    presseMitZusatz();
    kostenAufteilen();
    ASSERT_FALSE(HasFatalFailure());
    glbManyAfaManager = &lauf;
    const auto zurueck = qScopeGuard([] { glbManyAfaManager = nullptr; });
    const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, AfaDruck::kAnlagenliste, nullptr);
    ASSERT_NE(m, nullptr);
    TDataPipeline* anlagen = m->PipelineByName(QStringLiteral("Anlagegut"));
    ASSERT_NE(anlagen, nullptr);
    EXPECT_TRUE(anlagen->FiltersRecords());
    // The filter works on the asset record, so it takes that record's field name Bezeichnung1,
    // while the list row calls its field Bezeichnung.
    EXPECT_EQ(anlagen->RecordClass(), TAnlagegut::StaticClass());
    // The descriptions from "Fräse" to "Presse": the shelf drops out.
    anlagen->ValueFilterObj()->AddRange(QStringLiteral("Bezeichnung1"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("Fräse")).release(),
                                        TValueString::StaticClass()->CreateFromStr(QStringLiteral("Presse")).release(), false);
    zeilenPruefen(*m, {{"Presse", {"K1", "K2"}, 1}, {"Fräse", {"K2"}, 0}});
}

// Expected amounts fit together by row. The mill starts at 0, adds 2,400 in February 2024 and
// takes a full 800 for the year, leaving 1,600. The shelf loses 250 a year: 1,000 less 500
// accumulated leaves 500, down from 750.
TEST_F(AfaAnlagenliste_, TheRowsHoldTheValuesOfTheRunsYearInAccountOrder)
{
    register_();
    const std::vector<TAfaListenZeile> z = AfaAnlagenliste(lauf);
    // A fatal check, because the loop below uses the row number as index into the three expected
    // entries.
    ASSERT_EQ(z.size(), 3u) << "the asset of 2025 has no year in 2024";
    const struct {
        const char* konto;
        const char* bez;
        const char *awAnfang, *zugang, *awEnde, *afa, *kumuliert, *bwAnfang, *bwEnde;
    } soll[] = {
        {"0400", "Presse", "10000", "0", "10000", "2000", "4000", "8000", "6000"},
        {"0400", "Fräse", "0", "2400", "2400", "800", "800", "0", "1600"},
        {"0500", "Regal", "1000", "0", "1000", "250", "500", "750", "500"},
    };
    for (size_t i = 0; i < z.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(z[i].Sachkonto, QString::fromLatin1(soll[i].konto));
        EXPECT_EQ(z[i].Bezeichnung, QString::fromUtf8(soll[i].bez));
        EXPECT_EQ(z[i].AnlagewertAnfang, C(soll[i].awAnfang));
        EXPECT_EQ(z[i].Zugang, C(soll[i].zugang));
        // None of the three assets has a disposal, so the column has to be zero and the end value
        // equals start plus addition.
        EXPECT_EQ(z[i].Abgang, Currency());
        EXPECT_EQ(z[i].AnlagewertEnde, C(soll[i].awEnde));
        EXPECT_EQ(z[i].AfaJahr, C(soll[i].afa));
        EXPECT_EQ(z[i].AfaKumuliert, C(soll[i].kumuliert));
        EXPECT_EQ(z[i].BuchwertAnfang, C(soll[i].bwAnfang));
        EXPECT_EQ(z[i].BuchwertEnde, C(soll[i].bwEnde));
    }
    EXPECT_EQ(z[0].Anschaffungsdatum, datum(2023, 3, 15));
}

TEST_F(AfaAnlagenliste_, TheRunsSelectionChoosesTheRows)
{
    register_();
    const std::unique_ptr<TSachkonto> k = konto(zweitesKonto);
    lauf.Sachkonto = k.get();
    std::vector<TAfaListenZeile> z = AfaAnlagenliste(lauf);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].Bezeichnung, QStringLiteral("Regal"));
    // The account is cleared before the next option is set. Both together would leave nothing, as
    // the only asset on 0500 was bought in 2023 and is no addition of 2024.
    lauf.Sachkonto = nullptr;
    lauf.NurZugaenge = true;
    z = AfaAnlagenliste(lauf);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].Bezeichnung, QStringLiteral("Fräse"));
    // Computing the rows directly without a year gives an empty list, whereas the print function
    // below falls back to the client's current year.
    lauf.SBuchungsjahr(nullptr);
    EXPECT_TRUE(AfaAnlagenliste(lauf).empty()) << "a run without a fiscal year selects nothing";
}

// Bounds act as prefixes. With 0400 as upper bound, account 04001 is still included, although as
// plain text it sorts after 0400.
TEST_F(AfaAnlagenliste_, AnAccountRangeReadsTheAccountsThatBeginWithItsBoundsInEveryOrder)
{
    register_();
    // A sub-account of 0400 and an account below it, each with one asset of 2023.
    benannteAnlage({"600", datum(2023, 1, 10), datum(2023, 1, 10), aaLinearAnlage, "3"}, "Tisch", sachkonto("04001"), "04001");
    benannteAnlage({"900", datum(2023, 1, 10), datum(2023, 1, 10), aaLinearAnlage, "3"}, "Stuhl", sachkonto("0300"), "0300");
    // Both accounts live to the end of the test because the run keeps only pointers to them
    // through all passes of the loops.
    const auto k0400 = konto(anlagenKonto);
    const auto k0500 = konto(zweitesKonto);
    // A null bound leaves that side of the range open, and two null bounds take every account. The
    // expected order is by account and holds for each of the sort keys tried.
    const struct {
        const TSachkonto *von, *bis;
        QStringList soll;
    } bereiche[] = {
        {k0400.get(), k0400.get(), {"Presse", "Fräse", "Tisch"}},
        {k0500.get(), nullptr, {"Regal"}},
        {nullptr, k0400.get(), {"Stuhl", "Presse", "Fräse", "Tisch"}},
        {nullptr, nullptr, {"Stuhl", "Presse", "Fräse", "Tisch", "Regal"}},
    };
    // The keys led by the account read the range itself, key 5 its whole index.
    for (const int keyNo : {1, 9, 12, 5}) {
        for (const auto& b : bereiche) {
            SCOPED_TRACE(testing::Message() << "key " << keyNo << " from " << (b.von ? b.von->LKtonr().toStdString() : "-") << " to "
                                            << (b.bis ? b.bis->LKtonr().toStdString() : "-"));
            // Key and both bounds are set on every pass, null included, so no bound survives from
            // the range before.
            lauf.KeyNo = keyNo;
            lauf.Sachkonto = b.von;
            lauf.Sachkonto_Bis = b.bis;
            QStringList ist;
            for (const TAfaListenZeile& z : AfaAnlagenliste(lauf))
                ist << z.Bezeichnung;
            EXPECT_EQ(ist.join(u','), b.soll.join(u','));
        }
    }
}

TEST_F(AfaAnlagenliste_, TheSortKeyNamesTheRootOfTheAssetGroupHierarchyItGroupsBy)
{
    // The root of hierarchy 2 is stored (as the group editor makes it), the others are not.
    const std::unique_ptr<TAnlageGruppe> gespeichert = TAnlageGruppe::CreateRoot(2);
    // Counts the stored groups through a new record object each time. The first count is taken
    // after the root of hierarchy 2 was created, so any difference later comes from the lookups.
    const auto anzahl = [] {
        TAnlageGruppe g;
        return g.GetPB()->GetRecCount();
    };
    const auto vorher = anzahl();
    // Pairs each sort key with the hierarchy it groups by. 0 in the second place means the key has
    // no group root and the lookup returns null, as for keys 1 and 13.
    const struct {
        int keyNo, hierarchie;
    } faelle[] = {{0, 0}, {1, 0}, {3, 0}, {5, 1}, {9, 1}, {6, 2}, {10, 2}, {7, 3}, {11, 3}, {8, 4}, {12, 4}, {13, 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.keyNo);
        const std::unique_ptr<TAnlageGruppe> g = AfaRootGruppe(f.keyNo);
        if (!f.hierarchie) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(int(g->fCode), f.hierarchie);
        EXPECT_EQ(g->fVorgaenger_ID, 0);
        // A root made up by the lookup has id 0 because it was never saved. Only hierarchy 2 may
        // deliver an id here.
        EXPECT_EQ(g->fID != 0, f.hierarchie == 2) << "the stored root, else a new one";
        // A root not stored yet carries the name the group editor would store it with.
        static const char* const namen[] = {"", "Anlagengruppe", "Brandabschnitt", "Gruppe 3", "Gruppe 4"};
        EXPECT_EQ(g->LBezeichnung().trimmed(), QString::fromLatin1(namen[f.hierarchie]));
    }
    EXPECT_EQ(anzahl(), vorher) << "looking the root up stores none";

    // The run keeps its own copy, which the list's static pipeline hands to the templates.
    {
        // Key 10 leads to hierarchy 2. The block ends the life of g before the run is read, so the
        // code 2 found further down has to come from the run's own copy.
        const std::unique_ptr<TAnlageGruppe> g = AfaRootGruppe(10);
        lauf.SRootGruppe(g.get());
    }
    ASSERT_NE(lauf.RootGruppe(), nullptr);
    glbManyAfaManager = &lauf;
    const auto zurueck = qScopeGuard([] { glbManyAfaManager = nullptr; });
    register_();
    const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, AfaDruck::kAnlagenliste, nullptr);
    ASSERT_NE(m, nullptr);
    TDataPipeline* statisch = m->PipelineByName(QStringLiteral("Statisch"));
    ASSERT_NE(statisch, nullptr);
    statisch->First();
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("RootGruppe.Code")).toInt(), 2);
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("RootGruppe.Bezeichnung")).toString(), gespeichert->LBezeichnung().trimmed());
    const QStringList optionen {QStringLiteral("NurGruppensummen"), QStringLiteral("BelegArchivExterneUIDStattBelegnummerDrucken"),
                                QStringLiteral("BelegArchivPDFMitLinks"), QStringLiteral("GDPdU")};
    // The first pass reads the options at their defaults. The second, after all have been switched
    // on, shows that each one reaches its field.
    for (const QString& o : optionen)
        EXPECT_EQ(statisch->FieldValue(o).toInt(), 0) << o.toStdString();
    lauf.SRootGruppe(nullptr);
    lauf.NurGruppensummen = lauf.BelegArchivExterneUIDStattBelegnummerDrucken = lauf.BelegArchivPDFMitLinks = lauf.GDPdU = true;
    // Loaded anew so that the static pipeline is read from its start with the changed run. Without
    // a root group its code has to read as 0 and not fail.
    const std::unique_ptr<TPipelineMgr> ohne = ListenDruck::LadePipelineMgr(nullptr, AfaDruck::kAnlagenliste, nullptr);
    statisch = ohne->PipelineByName(QStringLiteral("Statisch"));
    statisch->First();
    EXPECT_EQ(statisch->FieldValue(QStringLiteral("RootGruppe.Code")).toInt(), 0);
    for (const QString& o : optionen)
        EXPECT_EQ(statisch->FieldValue(o).toInt(), 1) << o.toStdString();
}

// With 60 % on K1 the press shows 6,000 of 10,000, 1,200 of 2,000 and 3,600 of 6,000. The mill has
// no line for K1 and drops out. The split is in force here without being set, as the second half
// switches it off.
TEST_F(AfaAnlagenliste_, AListForACostCentreShowsEachAssetsShareOfIt)
{
    register_();
    kostenAufteilen();
    TBaseKostenstelle kst;
    kst.GetPB()->SetStatusFilter({4, 9});
    kst.SetKeyID(k1);
    kst.GetPB()->Curr();
    lauf.Kostenstelle = &kst;
    const std::vector<TAfaListenZeile> z = AfaAnlagenliste(lauf);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].Bezeichnung, QStringLiteral("Presse"));
    EXPECT_EQ(z[0].AnlagewertAnfang, C("6000"));
    EXPECT_EQ(z[0].AfaJahr, C("1200"));
    EXPECT_EQ(z[0].AfaKumuliert, C("2400"));
    EXPECT_EQ(z[0].BuchwertEnde, C("3600"));
    EXPECT_EQ(z[1].Bezeichnung, QStringLiteral("Regal"));
    EXPECT_EQ(z[1].AfaJahr, C("250")) << "one line keeps the asset whole";
    // Without the split by cost centre the centre only selects.
    lauf.KostenstellenAufteilung = false;
    const std::vector<TAfaListenZeile> ganz = AfaAnlagenliste(lauf);
    ASSERT_EQ(ganz.size(), 2u);
    // The same two assets are selected, but the press is back to its full 2,000 a year.
    EXPECT_EQ(ganz[0].AfaJahr, C("2000"));
}

// The press's two rows add up to the whole asset: 6,000 and 4,000 give 10,000, and 1,200 and 800
// give its 2,000 for the year.
TEST_F(AfaAnlagenliste_, AClientSplittingItsDepreciationListsEachAssetOncePerCostCentreOfItsSplit)
{
    register_();
    kostenAufteilen();
    MandantDivEinstellung->SAFA_Kostenstelle(true);
    // The setting belongs to the client and outlives the run, so it is switched back even if an
    // assertion ends the test early.
    const auto zurueck = qScopeGuard([] { MandantDivEinstellung->SAFA_Kostenstelle(false); });
    struct Soll {
        const char *kst, *bez, *awAnfang, *zugang, *afa, *bwEnde;
    };
    // Compares whole rows in order. The size check comes first because the loop indexes the
    // computed list by the position of the expected row.
    const auto pruefen = [](const std::vector<TAfaListenZeile>& z, std::initializer_list<Soll> soll) {
        ASSERT_EQ(z.size(), soll.size());
        size_t i = 0;
        for (const Soll& s : soll) {
            SCOPED_TRACE(i);
            EXPECT_EQ(z[i].Kostenstelle, QString::fromLatin1(s.kst));
            EXPECT_EQ(z[i].Bezeichnung, QString::fromUtf8(s.bez));
            EXPECT_EQ(z[i].AnlagewertAnfang, C(s.awAnfang));
            EXPECT_EQ(z[i].Zugang, C(s.zugang));
            EXPECT_EQ(z[i].AfaJahr, C(s.afa));
            EXPECT_EQ(z[i].BuchwertEnde, C(s.bwEnde));
            ++i;
        }
    };
    {
        // By cost centre, then account and code; the press twice, each time with its share.
        TWarteProtokoll warten;
        pruefen(AfaAnlagenliste(lauf), {{"K1", "Presse", "6000", "0", "1200", "3600"},
                                        {"K1", "Regal", "1000", "0", "250", "500"},
                                        {"K2", "Presse", "4000", "0", "800", "2400"},
                                        {"K2", "Fräse", "0", "2400", "800", "1600"}});
        EXPECT_EQ(warten.texte, (QStringList {"Berechne Daten.../4", "Berechne Daten.../4"})) << "the assets read, then the rows";
    }
    {
        // While the list prints, the run's cost centre (and its profit centre, none here) is the
        // one of the row being printed.
        lauf.KostenstellenAufteilung = true;
        glbManyAfaManager = &lauf;
        const auto ende = qScopeGuard([] { glbManyAfaManager = nullptr; });
        const std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, AfaDruck::kAnlagenliste, nullptr);
        ASSERT_NE(m, nullptr);
        TDataPipeline* anlagen = m->PipelineByName(QStringLiteral("Anlagegut"));
        TDataPipeline* statisch = m->PipelineByName(QStringLiteral("Statisch"));
        ASSERT_TRUE(anlagen && statisch);
        // The static pipeline is positioned once and never moved again. Its cost centre still has
        // to change from row to row, so the value must be read from the run each time and not kept
        // from this call.
        statisch->First();
        QStringList kst;
        for (anlagen->First(); !anlagen->Eof(); anlagen->Next()) {
            EXPECT_EQ(statisch->FieldValue(QStringLiteral("Kostenstelle.Code")).toString(),
                      anlagen->FieldValue(QStringLiteral("Kostenstelle")).toString());
            EXPECT_EQ(statisch->FieldValue(QStringLiteral("Profitcenter.Code")).toString(), QString());
            kst << statisch->FieldValue(QStringLiteral("Kostenstelle.Code")).toString() + u' '
                       + anlagen->FieldValue(QStringLiteral("Bezeichnung")).toString();
        }
        EXPECT_EQ(kst, (QStringList {"K1 Presse", "K1 Regal", "K2 Presse", "K2 Fräse"}));
        EXPECT_EQ(statisch->FieldValue(QStringLiteral("KostenstellenAufteilung")).toInt(), 1) << "the other options stand";
    }
    // By account first, the cost centre inside.
    lauf.KstAufteilungNachSachkonto = true;
    pruefen(AfaAnlagenliste(lauf), {{"K1", "Presse", "6000", "0", "1200", "3600"},
                                    {"K2", "Presse", "4000", "0", "800", "2400"},
                                    {"K2", "Fräse", "0", "2400", "800", "1600"},
                                    {"K1", "Regal", "1000", "0", "250", "500"}});
    // A named cost centre keeps its rows only.
    TBaseKostenstelle kst;
    kst.GetPB()->SetStatusFilter({4, 9});
    kst.SetKeyID(k2);
    kst.GetPB()->Curr();
    lauf.Kostenstelle = &kst;
    // The order by account is still switched on. Unlike a list without the client's setting, the
    // selection here filters rows that are already split, and the press shows its 40 %.
    pruefen(AfaAnlagenliste(lauf), {{"K2", "Presse", "4000", "0", "800", "2400"}, {"K2", "Fräse", "0", "2400", "800", "1600"}});
}

TEST_F(AfaAnlagenliste_, TheAssetListPrintsToPdf)
{
    register_();
    // A run without a year of its own prints the client's current one.
    lauf.SBuchungsjahr(nullptr);
    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("anlagen.pdf"));
    TDruckInfo di;
    // Sets up the print information so that the output goes to the file. Nothing is printed before
    // AnlagenlisteDrucken runs.
    AfaPdfDruck(di, pdf);
    ASSERT_TRUE(AfaDruck::AnlagenlisteDrucken(lauf, di));
    // The print sets the global run itself, so this test needs no guard, but it has to leave the
    // pointer cleared for whatever reads it next.
    EXPECT_EQ(glbManyAfaManager, nullptr) << "the run in progress ends with the print";
    ASSERT_TRUE(QFile::exists(pdf));
    const QString s = AfaPdfText(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("AfA nach Anlagegütern"))) << s.toStdString();
    // The print follows the user's regional settings: either separator, thousands grouped or not.
    const char* zeilen[] = {
        "0400 .*Presse +15.03.2023 +10[.,]?000[.,]00 +0[.,]00 +0[.,]00 +10[.,]?000[.,]00 +2[.,]?000[.,]00 +4[.,]?000[.,]00 "
        "+8[.,]?000[.,]00 +6[.,]?000[.,]00",
        "0400 .*Fräse +10.02.2024 +0[.,]00 +2[.,]?400[.,]00 +0[.,]00 +2[.,]?400[.,]00 +800[.,]00 +800[.,]00 +0[.,]00 +1[.,]?600[.,]00",
        "0500 .*Regal +02.05.2023 +1[.,]?000[.,]00 +0[.,]00 +0[.,]00 +1[.,]?000[.,]00 +250[.,]00 +500[.,]00 +750[.,]00 +500[.,]00",
    };
    // Each pattern follows the columns of a row: value at start, addition, disposal, value at end,
    // depreciation, accumulated, book value at start and at end. For example, 10[.,]?000[.,]00
    // accepts 10.000,00 as well as 10,000.00 and 10000,00.
    for (const char* z : zeilen)
        EXPECT_TRUE(s.contains(QRegularExpression(QString::fromUtf8(z)))) << z << "\n" << s.toStdString();
    // Bohrer is none of the three assets with a year in 2024, so its name may not appear in the
    // print.
    EXPECT_FALSE(s.contains(QStringLiteral("Bohrer"))) << s.toStdString();
}

TEST_F(AfaAnlagenliste_, OnlyGroupSumsPrintEachAccountsSumsWithoutItsAssets)
{
    register_();
    lauf.NurGruppensummen = true;
    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("summen.pdf"));
    TDruckInfo di;
    AfaPdfDruck(di, pdf);
    ASSERT_TRUE(AfaDruck::AnlagenlisteDrucken(lauf, di));
    const QString s = AfaPdfText(pdf);
    // Per account its assets' values added: the press and the mill on 0400, the shelf on 0500.
    const char* summen[] = {
        "Summe .*10[.,]?000[.,]00 +2[.,]?400[.,]00 +0[.,]00 +12[.,]?400[.,]00 +2[.,]?800[.,]00 +4[.,]?800[.,]00 "
        "+8[.,]?000[.,]00 +7[.,]?600[.,]00",
        "Summe .*1[.,]?000[.,]00 +0[.,]00 +0[.,]00 +1[.,]?000[.,]00 +250[.,]00 +500[.,]00 +750[.,]00 +500[.,]00",
    };
    // On 0400 the sums are 10,000 + 0, then 2,400 added, 12,400 at the end, 2,000 + 800 for the
    // year, 4,000 + 800 accumulated and 6,000 + 1,600 left. The dot does not match a line break,
    // so each sum has to stand on the line of its label.
    for (const char* z : summen)
        EXPECT_TRUE(s.contains(QRegularExpression(QString::fromUtf8(z)))) << z << "\n" << s.toStdString();
    // Correct sums alone would also appear in the full list. The missing names prove that the
    // asset rows were left out.
    for (const char* name : {"Presse", "Fräse", "Regal"})
        EXPECT_FALSE(s.contains(QString::fromUtf8(name))) << name << "\n" << s.toStdString();
}

} // namespace
