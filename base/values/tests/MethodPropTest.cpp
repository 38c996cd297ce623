// Method-typed (event) properties: their type's kind and parameter count, and reading and
// writing the handler they hold.

#include "base/values/CTypInfo.h"
#include "base/values/tests/TestObjects.h"

#include <gtest/gtest.h>

namespace {

// Registers a small class with two method-typed properties and checks how type and property
// objects report them, carry a handler and refuse wrong access. The two type descriptions feed the
// property table, whose getter and setter lambdas copy the handler between the object's field and
// the Method member of TPropData. GetMethodProp and SetMethodProp reach the fields by that route.
// OnPruefen has no setter, which makes it the read-only case.
const TTypeInfo* NotifyEventType()
{
    static const TTypeInfo t = [] {
        TTypeInfo i;
        i.Kind = tkMethod;
        i.Name = QStringLiteral("TNotifyEvent");
        i.MethodKind = mkProcedure;
        i.ParamCount = 1;
        return i;
    }();
    return &t;
}

const TTypeInfo* ValidateEventType()
{
    // Static, so the returned address stays valid after the call and is the same on later calls.
    static const TTypeInfo t = [] {
        TTypeInfo i;
        i.Kind = tkMethod;
        i.Name = QStringLiteral("TValidateEvent");
        i.MethodKind = mkFunction;
        i.ParamCount = 3;
        return i;
    }();
    return &t;
}

class TTestBeleg : public TPersistent {
    QK_OBJECT(TTestBeleg, TPersistent, TClassInfo)
public:
    TMethodPtr OnGebucht;
    TMethodPtr OnPruefen;
    int Gebucht = 0;
};

QK_DEFINE_CLASS_EX(TTestBeleg, "MethodPropTest", [](auto& m) {
    m.AddProp(QStringLiteral("OnGebucht"), NotifyEventType(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Method = qk_rtti::cast<TTestBeleg>(i)->OnGebucht; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TTestBeleg>(i)->OnGebucht = v.Method; });
    m.AddProp(QStringLiteral("OnPruefen"), ValidateEventType(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Method = qk_rtti::cast<TTestBeleg>(i)->OnPruefen; },
              nullptr);
    // Counts on the object passed in, so a test can tell which object a handler ran on.
    m.AddMethod(QStringLiteral("Buchen"), [](void* i) { ++qk_rtti::cast<TTestBeleg>(i)->Gebucht; });
})

template <class F> QString AssertionOf(F f)
{
    try {
        f();
    } catch (const EAssertionFailed& e) {
        return e.Message();
    }
    return QStringLiteral("<none>");
}

} // namespace

TEST(MethodProps, KindAndParameterCountOfMethodTypes)
{
    struct Case {
        const char* prop;
        TMethodKind kind;
        int params;
    } cases[] = {{"OnGebucht", mkProcedure, 1}, {"OnPruefen", mkFunction, 3}};
    TCTypeInfo cls(TTestBeleg::StaticClass());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        auto p = cls.CreatePropInfo(QString::fromLatin1(c.prop));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetKindStr(), QStringLiteral("Method"));
        EXPECT_EQ(p->GetMethodKind(), c.kind);
        EXPECT_EQ(p->GetParamCount(), c.params);
        EXPECT_EQ(p->CreateTypeInfo()->GetParamCount(), c.params);
        // A method property has no value class, so the result is null.
        EXPECT_EQ(p->GetValueClass(), nullptr);
    }
    // Any other kind is refused with the operation's own assertion text.
    EXPECT_EQ(AssertionOf([&] { cls.GetMethodKind(); }), QStringLiteral("CTypeInfo.TCInfoBase.GetMethodKind"));
    EXPECT_EQ(AssertionOf([&] { cls.GetParamCount(); }), QStringLiteral("CTypeInfo.TCInfoBase.GetParamCount"));
}

TEST(MethodProps, AHandlerIsWrittenReadAndRunOnItsObject)
{
    TTestBeleg beleg, anderer;
    TCTypeInfo cls(TTestBeleg::StaticClass());
    auto p = cls.CreatePropInfo(QStringLiteral("OnGebucht"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetMethodProp(&beleg), TMethodPtr{});
    // The handler is a published method of another object, found by its name.
    const TMethodPtr handler{cls.GetMethodAddrByName(QStringLiteral("Buchen")), &anderer};
    // Must stop the test here, because the code pointer is called further down.
    ASSERT_NE(handler.Code, nullptr);
    p->SetMethodProp(&beleg, handler);
    const TMethodPtr read = p->GetMethodProp(&beleg);
    EXPECT_EQ(read, handler);
    // The handler runs on its own Data, not on the object whose property held it: anderer goes
    // from 0 to 1 and beleg stays at 0.
    read.Code(read.Data);
    EXPECT_EQ(anderer.Gebucht, 1);
    EXPECT_EQ(beleg.Gebucht, 0);
    // Clearing it.
    p->SetMethodProp(&beleg, TMethodPtr{});
    // Reads the field directly, so the setter is checked without relying on the getter.
    EXPECT_EQ(beleg.OnGebucht, TMethodPtr{});
}

TEST(MethodProps, MethodAccessRefusesOtherKindsAndReadOnlyProperties)
{
    TTestBeleg beleg;
    TTestKonto konto;
    auto nummer = TCTypeInfo(TTestKonto::StaticClass()).CreatePropInfo(QStringLiteral("Nummer"));
    auto pruefen = TCTypeInfo(TTestBeleg::StaticClass()).CreatePropInfo(QStringLiteral("OnPruefen"));
    EXPECT_THROW(nummer->GetMethodProp(&konto), EPropertyError);
    EXPECT_THROW(nummer->SetMethodProp(&konto, TMethodPtr{}), EPropertyError);
    EXPECT_EQ(konto.Nummer, 0);
    // The kind is right here; the write is refused because the property was registered with a null
    // setter.
    EXPECT_THROW(pruefen->SetMethodProp(&beleg, TMethodPtr{nullptr, &beleg}), EPropertyError);
}
