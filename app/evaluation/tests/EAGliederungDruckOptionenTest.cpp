// The options of a structure print: the tree they print and who frees it, the cost centres for
// the heading, and "E1a_Kenz" summing the lines of one E1a code over the balance cache.

#include "app/evaluation/EAGliederungDruck.h"
#include "app/evaluation/EAGliederungDruckOptionen.h"

#include "app/structures/EAGldSaldoAbfrage.h"

#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/services/tests/StdWaitProtokoll.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "report/ReportPipeline.h"

#include "base/forms/WaitProxy.h"
#include "base/values/Values.h"

#include <QtCore/QScopeGuard>

namespace {

// Checks the options object of a structure print against a real client database. The fixture books
// two entries through the dialog, then saves a basis structure with codes on two groups and on one
// account line, and keeps just its id. The tests hand that id to the options, which load the tree
// on demand, and follow it into the code sums, the formula library and the pipelines that a print
// reads. Expected amounts come from a separate TEAGldSaldoAbfrage.
class EAGliederungDruck : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal failure in the base SetUp ends only that function, so this one has to stop by
        // itself before it uses the dialog.
        if (HasFatalFailure())
            return;
        oeffnen();
        alleTippen({{"15032024", "1", "R1", "2800", "4000", "120,50", "Verkauf"}, {"20042024", "1", "R2", "2800", "4000", "30", "Verkauf"}});
        dialog->close();
        auto basis = std::make_unique<TEAGliederungEx>();
        basis->InitAsNewSumme(gtBasis);
        basis->Rec().SBezeichnung(QStringLiteral("Basis"));
        // This puts the account lines into the tree. It must come before the SearchByKontoID
        // calls, whose results are used without a null check.
        basis->SucheFehlendeKonten();
        // Two groups with codes, and a code on an account line, which the form does not read.
        basis->SearchByKontoID(erloes)->Vorgaenger()->Rec().SE1Code(QStringLiteral("9040"));
        basis->SearchByKontoID(erloes)->Rec().SE1Code(QStringLiteral("9777"));
        basis->SearchByKontoID(bank)->Vorgaenger()->Rec().SE1Code(QStringLiteral("9010"));
        basis->Speichern();
        // The id is read after saving. The tree itself is freed when SetUp returns, so the tests
        // reach the structure only through this number.
        rootID = basis->Rec().fID;
    }
    int32_t rootID = 0;
};

TEST_F(EAGliederungDruck, E1aCodesSumTheirLinesForTheFiscalYearOfTheBalancePeriod)
{
    TEAGliederungDruckOptionen o;
    o.SetRootEA(rootID);
    o.Saldo_Bis_Datum = QDate(2024, 6, 30);
    ASSERT_NE(o.RootEAEx(), nullptr);
    const auto& liste = o.E1aList();
    ASSERT_FALSE(liste.empty());
    EXPECT_EQ(o.E1aCode(liste.front()), QStringLiteral("9010")) << "by code";
    EXPECT_EQ(o.E1aCode(liste.back()), QStringLiteral("9040"));
    // Comparing neighbours proves the order of the whole list. Equal codes are allowed, since
    // several lines may share one.
    for (size_t i = 0; i < liste.size(); ++i) {
        EXPECT_FALSE(liste[i]->Rec().fIstDaten) << "sum lines only";
        for (const TEAGliederungEx* k : liste[i]->Lebende())
            EXPECT_TRUE(k->Rec().fIstDaten) << "the innermost sums only";
        if (i)
            EXPECT_LE(o.E1aCode(liste[i - 1]), o.E1aCode(liste[i]));
    }
    // The groups are looked up in the tree the options loaded, so the query and E1aKenz work on
    // the same lines.
    const TEAGliederungEx* bankGruppe = o.RootEAEx()->SearchByKontoID(bank)->Vorgaenger();
    const TEAGliederungEx* erloesGruppe = o.RootEAEx()->SearchByKontoID(erloes)->Vorgaenger();

    TEAGldSaldoAbfrage q;
    // The query spans all of 2024 although the balance date above is 30 June: the codes are summed
    // for the fiscal year, not up to that date.
    q.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const Currency erwartet = Currency::FromRaw(q.Saldo(*erloesGruppe));
    EXPECT_EQ(o.E1aKenz(QStringLiteral("9040")), erwartet);
    // Without this check the comparison before it would also pass if both sides were zero.
    EXPECT_NE(erwartet, Currency());
    EXPECT_EQ(o.E1aKenz(QStringLiteral("9010")), Currency::FromRaw(q.Saldo(*bankGruppe)));
    EXPECT_NE(o.E1aKenz(QStringLiteral("9010")), Currency());
    EXPECT_EQ(o.E1aKenz(QStringLiteral("9777")), Currency()) << "a code on an account line is not read";
    EXPECT_EQ(o.E1aKenz(QStringLiteral("9999")), Currency()) << "a code no line carries";

    // The report function through the options' library.
    auto lib = o.CreateExtLibrary(&o);
    ASSERT_NE(lib, nullptr);
    TFormula f;
    // The formula gets a bare pointer while lib keeps the ownership, so the library is taken out
    // again before either goes out of scope.
    f.InsertLibrary(lib.get());
    f.SetFormula(QStringLiteral("E1a_Kenz(\"9040\") * 2"));
    f.Eval();
    auto* wert = dynamic_cast<TValueFloat*>(f.Result());
    ASSERT_NE(wert, nullptr);
    // Converting back to Currency compares at its fixed precision and avoids a floating-point
    // mismatch.
    EXPECT_EQ(Currency::FromDouble(double(wert->GetValue())), erwartet * 2);
    f.RemoveLibrary(lib.get());
    auto platzhalter = o.CreateExtLibrary(nullptr);
    ASSERT_NE(platzhalter, nullptr);
    EXPECT_NE(platzhalter->IsInFuncList(QStringLiteral("E1a_Kenz")), nullptr) << "form design sees the function";
}

TEST_F(EAGliederungDruck, ATreeOfTheCallersIsNotFreedAndCostCentresAreNamedByCode)
{
    TEAGliederungDruckOptionen o;
    o.SetRootEA(rootID);
    // This tree lives on the stack, so an attempt by the options to free it would be an error. It
    // is also destroyed before o, which is declared earlier.
    TEAGliederungEx fremd;
    fremd.InitAsNewSumme(gtBasis);
    o.SetRootEAEx(&fremd);
    EXPECT_EQ(o.RootEAEx(), &fremd);
    EXPECT_TRUE(o.E1aList().empty());
    // Null drops the caller's tree, and the next RootEAEx call loads the structure of rootID
    // again.
    o.SetRootEAEx(nullptr);
    TEAGliederungEx* geladen = o.RootEAEx();
    ASSERT_NE(geladen, nullptr);
    EXPECT_NE(geladen, &fremd);
    EXPECT_FALSE(o.E1aList().empty()) << "the list follows the tree";

    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("K12")); })->fID;
    const int32_t kst2 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("K7")); })->fID;
    // The blank entry and the id 99999, which matches no cost centre here, must vanish without
    // leaving an extra comma. The rest keep the order of the list.
    o.Kostenstellen = QStringLiteral("%1, ,99999,%2").arg(kst).arg(kst2);
    EXPECT_EQ(o.KostenstellenFuerDruck(), QStringLiteral("K12, K7"));
}

TEST_F(EAGliederungDruck, TheStructurePrintListsItsLinesAndE1aLinesThroughTheProgramsFactory)
{
    // The manager needs both pipelines under these names before the factory call, which fills
    // them.
    const auto neuerMgr = [] {
        auto m = TPipelineMgr::CreateDefault();
        m->Add<TObjectListPipeline>(QStringLiteral("EAGliederung"));
        m->Add<TObjectListPipeline>(QStringLiteral("E1aListe"));
        return m;
    };
    const auto zeilen = [](TPipelineMgr& m, const char* name) {
        std::vector<std::pair<QString, double>> r;
        TDataPipeline* p = m.PipelineByName(QString::fromLatin1(name));
        for (p->First(); !p->Eof(); p->Next())
            r.emplace_back(p->FieldValue(QStringLiteral("Bezeichnung")).toString(), p->FieldValue(QStringLiteral("Wert")).toDouble());
        return r;
    };
    TEAGliederungDruckOptionen o;
    o.SetRootEA(rootID);
    o.SetVon_Datum(TDateTime::EncodeDate(2024, 4, 1));
    o.SetBis_Datum(TDateTime::EncodeDate(2024, 4, 30));
    auto m = neuerMgr();
    // The leading :: is needed because the fixture class in this namespace has the same name and
    // would hide the one that holds kListe.
    ASSERT_TRUE(TPipelineFactory::ModifyPipelineMgr(m.get(), ::EAGliederungDruck::kListe, &o));
    EXPECT_EQ(o.Saldo_Bis_Datum, QDate(2024, 4, 30));
    const auto liste = zeilen(*m, "EAGliederung");
    // Of the two bookings only the one of 20 April lies in this period; the one of 15 March must
    // not count.
    TEAGldSaldoAbfrage april;
    april.SetPeriode(QDate(2024, 4, 1), QDate(2024, 4, 30));
    TEAGliederungEx* erloesZeile = o.RootEAEx()->SearchByKontoID(erloes);
    bool gefunden = false;
    for (const auto& [bez, wert] : liste)
        if (bez == erloesZeile->BezeichnungEff()) {
            gefunden = true;
            // Saldo returns ten-thousandths, so a raw 300000 is 30.00.
            EXPECT_DOUBLE_EQ(wert, double(april.Saldo(*erloesZeile)) / 10000.0) << "the amount of the balance period";
        }
    // Proves that the loop met the line at all; otherwise its amount check would never have run.
    EXPECT_TRUE(gefunden);
    EXPECT_EQ(zeilen(*m, "E1aListe").size(), o.E1aList().size());
    EXPECT_FALSE(o.E1aList().empty());
    ASSERT_NE(m->Library(), nullptr);
    EXPECT_NE(m->Library()->IsInFuncList(QStringLiteral("E1a_Kenz")), nullptr);

    // Form design: no options, empty lists, the function still there.
    auto leer = neuerMgr();
    ASSERT_TRUE(TPipelineFactory::ModifyPipelineMgr(leer.get(), ::EAGliederungDruck::kListe2, nullptr));
    EXPECT_TRUE(zeilen(*leer, "EAGliederung").empty());
    ASSERT_NE(leer->Library(), nullptr);
    EXPECT_NE(leer->Library()->IsInFuncList(QStringLiteral("E1a_Kenz")), nullptr);
    EXPECT_FALSE(TPipelineFactory::ModifyPipelineMgr(neuerMgr().get(), 94, &o)) << "other lists are not served";
}

TEST_F(EAGliederungDruck, APrintWithoutFormGetsTheStructuresPipelinesAndLoadsUnderTheWaitWindow)
{
    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    // Runs even when an ASSERT leaves the test early. The window is unplugged before it is
    // deleted, so no deleted object stays registered.
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
    });
    TEAGliederungDruckOptionen o;
    o.SetRootEA(rootID);
    o.SetVon_Datum(TDateTime::EncodeDate(2024, 1, 1));
    o.SetBis_Datum(TDateTime::EncodeDate(2024, 12, 31));
    for (const uint16_t liste : {::EAGliederungDruck::kListe, ::EAGliederungDruck::kListe2}) {
        SCOPED_TRACE(liste);
        // Cleared for each list, so the title checked below comes from this load and not from the
        // previous one.
        warten->titel.clear();
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, liste, &o);
        ASSERT_NE(m, nullptr);
        TDataPipeline* zeilen = m->PipelineByName(QStringLiteral("EAGliederung"));
        TDataPipeline* e1a = m->PipelineByName(QStringLiteral("E1aListe"));
        ASSERT_NE(zeilen, nullptr);
        ASSERT_NE(e1a, nullptr);
        EXPECT_TRUE(zeilen->SkipWhenNoRecords() && e1a->SkipWhenNoRecords()) << "an empty list prints no block";
        EXPECT_TRUE(zeilen->FieldNames().contains(QStringLiteral("E1Code")));
        int n = 0;
        for (e1a->First(); !e1a->Eof(); e1a->Next())
            ++n;
        EXPECT_EQ(n, int(o.E1aList().size())) << "the lines that carry an E1a code";
        // The groups with 9010 and 9040; the 9777 on the account line does not count.
        EXPECT_EQ(n, 2) << "the two coded groups";
        ASSERT_FALSE(warten->titel.isEmpty());
        EXPECT_EQ(warten->titel.front(), QStringLiteral("Daten werden geladen!"));
        EXPECT_EQ(GetWaitCount(), 0) << "the wait window is closed again";
    }
    // A manager is still returned for this list number, but the lookup by name yields null.
    std::unique_ptr<TPipelineMgr> andere = ListenDruck::LadePipelineMgr(nullptr, 94, &o);
    EXPECT_EQ(andere->PipelineByName(QStringLiteral("E1aListe")), nullptr) << "other lists get no structure pipelines";
}

} // namespace
