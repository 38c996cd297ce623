// libFuzzer target: any text given to the formula parser and evaluator must end in a result or
// in an exception of the system, never in a crash, undefined behaviour or a hang.

#include "base/values/Formula.h"
#include "base/values/PseudoProp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <cstddef>
#include <cstdint>

namespace {

// Runs each input through one long-lived TFormula that knows a small fixed set of objects and
// variables. World registers them once: a named object, one supplied by a callback, one with an
// empty name, three integers for ranges, a text and a calculated number. The first input byte sets
// the formula's modes, the remaining bytes become its text, and the formula is evaluated twice
// within one try block. Only exceptions derived from Exception are caught, so others escape to the
// fuzzer.
class TFuzzSatz : public TPseudoProp {
    QK_OBJECT(TFuzzSatz, TPseudoProp, TPseudoPropMeta)
public:
    int32_t Nummer = 42;
    QString Name = QStringLiteral("Müller");
    Currency Betrag = Currency::FromRaw(123456);
    TFuzzSatz* Partner = nullptr;
};

} // namespace

QK_DEFINE_CLASS_EX(TFuzzSatz, "FormulaFuzz", [](auto& m) {
    using S = TFuzzSatz;
    m.AddProp(QStringLiteral("Nummer"), GetTypeInfoPP(tikInteger),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<S>(i)->Nummer; }, nullptr);
    m.AddProp(QStringLiteral("Name"), GetTypeInfoPP(tikString),
              [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<S>(i)->Name; }, nullptr);
    m.AddProp(QStringLiteral("Betrag"), GetTypeInfoPP(tikCurrency),
              [](void* i, const TPropInfo&, TPropData& o) { o.Curr = qk_rtti::cast<S>(i)->Betrag; }, nullptr);
    // The property has the class's own type, so paths such as Satz.Partner.Partner can be formed;
    // in World the second step yields null.
    m.AddProp(QStringLiteral("Partner"), TFuzzSatz::StaticClass()->ClassInfo(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(qk_rtti::cast<S>(i)->Partner); },
              nullptr);
})

namespace {

struct World {
    TFuzzSatz satz;
    TFuzzSatz partner;
    TFormula formula;
    World()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        satz.Partner = &partner;
        formula.AddSimpleObject(QStringLiteral("Satz"), &satz);
        formula.AddCalculatedObject(QStringLiteral("Lauf"), TFuzzSatz::StaticClass(),
                                    [this](const QString&, TInstance& inst, TPropCache*&) { inst = TInstance(&satz); });
        formula.AddSimpleObject(QString(), &partner);
        for (int i = 1; i <= 3; ++i)
            formula.AddSimpleVariable(QStringLiteral("w%1").arg(i),
                                      TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), i));
        formula.AddSimpleVariable(QStringLiteral("Text"), TValueString::CreateAsCopy(QStringLiteral("abc")));
        formula.AddCalculatedVariable(QStringLiteral("Heute"),
                                      [](const QString&) { return TValueExtended::CreateAsCopy(45000.5L); }, ftReal);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "FormulaFuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static World world;
    // Without this exit data[0] would read past the input and size - 1 would wrap around.
    if (size == 0)
        return 0;
    // The first byte chooses the mode, the rest is the formula text.
    const uint8_t mode = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    TFormula& f = world.formula;
    try {
        f.SetEmbedded(mode & 1);
        f.SetPropOnly(mode & 2);
        // Bits 0 to 2 switch the modes and the upper four bits give the start: 0x35 is embedded,
        // not property-only, start position 1 + 3 = 4.
        f.SetStartPos((mode & 4) ? 1 + (mode >> 4) : 1);
        f.SetFormula(text);
        f.Eval();
        if (f.Result())
            (void)f.Result()->GetAsString();
        f.Eval(); // the same program again
    } catch (const Exception&) {
        // Every refusal of the language is an exception of the system.
    }
    // Running numbers and remembered texts live in the shared library; clearing them keeps one
    // input from influencing the next.
    GetStandardLibrary()->Reset();
    return 0;
}
