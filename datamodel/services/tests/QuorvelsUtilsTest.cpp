// "DatensatzLesen" of the validation formula context over a real program-global database, and
// the context objects it publishes.

#include "datamodel/services/QuorvelsUtils.h"

#include "datamodel/core/DFibuKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "base/values/Formula.h"
#include "base/values/FormulaTypes.h"
#include "base/values/Values.h"
#include "tests/DataModelDatabases.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using QuorvelsArg = std::variant<int, const char*>;

// The databases and the one filter record live for the whole suite and the tests only read them,
// while sys is new for each test.
class ValidierungsSystem : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Has to come first, because the Insert below writes into the databases opened here.
        dbs = std::make_unique<qktest::GlobalDatabases>(true);
        DFibuKl::TBFilter f;
        f.Init();
        // These four values are the segments of the index "Name" in their order: 7, 1, "FKundenB",
        // "Offen". The tests pass the same sequence to find the record.
        f.fSBenutzer_ID = 7;
        f.fArt = 1;
        f.SHerkunft(QStringLiteral("FKundenB"));
        f.SName(QStringLiteral("Offen"));
        f.GetPB()->Insert();
        // Only the number outlives f; the tests use it to find the record by key and to recognise
        // it.
        id = f.fID;
    }
    // Closes the databases at the end of the suite; the static pointer would otherwise hold them
    // until the program's static objects are destroyed.
    static void TearDownTestSuite() { dbs.reset(); }
    // A test may have installed callbacks that refer to its own locals, so the context is emptied
    // before the next test can call them.
    void TearDown() override { SetValidierungsKontext({}); }

    // Calls the function the way a formula would: every argument becomes a TValue, int as
    // ftInteger and text as ftString, and the handle comes back as a number.
    int32_t read(std::initializer_list<QuorvelsArg> args)
    {
        TValueList params(TValue::StaticClass());
        for (const QuorvelsArg& a : args) {
            std::unique_ptr<TValue> v =
                std::holds_alternative<int>(a)
                    ? ValueClassOfType(ftInteger)->CreateFromStr(QString::number(std::get<int>(a)))
                    : ValueClassOfType(ftString)->CreateFromStr(QString::fromLatin1(std::get<const char*>(a)));
            // The unique_ptr gives up ownership here; from now on only the list holds the value.
            params.Add(v.release());
        }
        std::unique_ptr<TValue> result = sys.FuncReadData(params);
        // Holds for failed look-ups too: "not found" is a longint value of 0, not a null result or
        // another type.
        EXPECT_EQ(result->ClassType(), TValueLongint::StaticClass());
        return static_cast<TValueLongint*>(result.get())->GetAsLongint();
    }

    static inline std::unique_ptr<qktest::GlobalDatabases> dbs;
    static inline int32_t id = 0;
    TValidierungsSystem sys;
};

TEST_F(ValidierungsSystem, ReadsARecordByIndexNameOrNumber)
{
    const int32_t handle = read({"Fibu.BFilter", "Name", 7, 1, "FKundenB", "Offen"});
    ASSERT_NE(handle, 0);
    // The cast also yields null for a record of another class, so the check below covers both a
    // dead handle and a wrong table.
    auto* rec = dynamic_cast<DFibuBase::TBaseBFilter*>(ValidierungsRecordByHandle(handle));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec, sys.Data());
    EXPECT_EQ(rec->fID, id);
    EXPECT_EQ(rec->LName(), QStringLiteral("Offen"));
    // the handle is a number of its own, not the record's address
    EXPECT_NE(uint32_t(handle), uint32_t(reinterpret_cast<uintptr_t>(rec)));

    // by number; values beyond the segments are ignored
    const int32_t second = read({"Fibu.BFilter", 0, id, 99});
    ASSERT_NE(second, handle);
    ASSERT_NE(second, 0);
    EXPECT_EQ(ValidierungsRecordByHandle(handle), nullptr); // freed by the second call
    EXPECT_EQ(dynamic_cast<DFibuBase::TBaseBFilter&>(*ValidierungsRecordByHandle(second)).fID, id);
}

TEST_F(ValidierungsSystem, EverythingNotFoundGivesZero)
{
    struct Case {
        const char* what;
        // The arrays behind these lists live as long as cases only because Case is an aggregate.
        // With a constructor taking the list they would be gone after the initialisation.
        std::initializer_list<QuorvelsArg> args;
    };
    const Case cases[] = {
        {"table without a point", {"BFilter", "Name", 7, 1, "FKundenB", "Offen"}},
        {"unknown dictionary", {"Keine.BFilter", "Name", 7, 1, "FKundenB", "Offen"}},
        {"unknown table", {"Fibu.Keine", "Name", 7, 1, "FKundenB", "Offen"}},
        {"index name in other case", {"Fibu.BFilter", "name", 7, 1, "FKundenB", "Offen"}},
        {"unknown index number", {"Fibu.BFilter", 42, 7}},
        {"fewer values than segments", {"Fibu.BFilter", "Name", 7, 1, "FKundenB"}},
        {"fewer than three parameters", {"Fibu.BFilter", 0}},
        {"no such record", {"Fibu.BFilter", "Name", 7, 1, "FKundenB", "Zu"}},
    };
    for (const Case& c : cases) {
        // Loads a valid record before each failing call, so that there is something whose release
        // can be observed.
        const int32_t found = read({"Fibu.BFilter", 0, id});
        ASSERT_NE(found, 0);
        EXPECT_EQ(read(c.args), 0) << c.what;
        // the record of the call before is gone, whatever the outcome of this one
        EXPECT_EQ(ValidierungsRecordByHandle(found), nullptr) << c.what;
    }
    // A number in place of the table name does not count as "not found": it raises an assertion
    // instead of giving 0.
    EXPECT_THROW(read({1, "Name", 7}), EAssertionFailed);
}

TEST_F(ValidierungsSystem, PublishesItsSwitchesAndTheContextObjects)
{
    const TClassInfo* cls = TValidierungsSystem::StaticClass();
    // Formulas address these properties by text, so renaming one breaks stored formulas without
    // any compile error. The list pins the exact spelling.
    for (const char* name : {"BeimEinfuegen", "BeimLoeschen", "BeimAendern", "MandantInland", "MandantInfo", "Mandant",
                             "Firma", "ProgInfo", "MandantSystem"})
        EXPECT_NE(GetPublishedPropInfo(cls, QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(sys.MandantSystem().Ptr, nullptr); // no client open: nothing, never a stand-in
    TPersistent settings;
    // The callback refers to the local settings object, which is why TearDown has to empty the
    // context.
    SetValidierungsKontext({.MandantSystem = [&] { return TInstance(&settings); }});
    EXPECT_EQ(sys.MandantSystem().Ptr, static_cast<void*>(&settings));

    // a formula sees the object as "System" and calls the function
    TFormula formula;
    formula.AddSimpleObject(QStringLiteral("System"), TInstance(&sys));
    formula.AddSimpleFunction(QStringLiteral("DatensatzLesen"), ftInteger, -1, AllTypes,
                              [this](TValueList& p) { return sys.FuncReadData(p); });
    // Set after the object was registered, so the formula has to read the live object and not a
    // state taken at registration.
    sys.fBeimAendern = true;
    formula.SetFormula(QStringLiteral("System.BeimAendern"));
    formula.Parse();
    formula.Eval();
    EXPECT_TRUE(formula.Result()->GetAsVariant().toBool());
    formula.SetFormula(QStringLiteral("DatensatzLesen('Fibu.BFilter', 0, %1)").arg(id));
    formula.Parse();
    formula.Eval();
    // toInt gives 0 for text that is no number, so the next check catches a failed look-up as well
    // as an unusable result.
    const int32_t handle = formula.Result()->GetAsString().toInt();
    ASSERT_NE(handle, 0);
    EXPECT_EQ(ValidierungsRecordByHandle(handle), sys.Data());
}

} // namespace
