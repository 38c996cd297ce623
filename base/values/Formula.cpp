/*
 * Turns formula text into a postfix list of elements and computes that list on a value stack.
 * SetFormula stores the text and discards the earlier parse; Eval parses when the state is fresh,
 * walks the list and leaves a copy of the top value in fResult. Relation, Expression, Term and
 * Factor form a recursive descent parser, fed one symbol at a time by NewSym, which checks types
 * while it emits elements. Names are resolved through a chain of libraries holding descriptors for
 * variables, objects and functions. Operators work on four canonical value classes, which
 * MakeCanonicalValue produces. A global profiler can time evaluations by formula text.
 */
#include "base/values/Formula.h"

#include "base/values/SysFormat.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

void SetupStandard(TLibrary* lib); // FormulaStd.cpp

namespace {

QString syntaxText(const char* text) { return QString::fromUtf8(text); }

// ---------------------------------------------------------------- operators

// Operands are of their canonical classes, so the class objects decide without dynamic casts.
Extended realOf(TValue* v)
{
    TValueClass cls = v->ClassType();
    // TValueExtended is matched exactly and read through its own getter; other float classes and
    // the ordinals go through GetValue. A string operand reaches the throw at the end, which the
    // type checks in the parser normally prevent.
    if (cls == TValueExtended::StaticClass())
        return static_cast<TValueExtended*>(v)->GetAsExtended();
    if (cls->InheritsFrom(TValueFloat::StaticClass()))
        return static_cast<TValueFloat*>(v)->GetValue();
    if (cls->InheritsFrom(TValueOrd::StaticClass()))
        return static_cast<TValueOrd*>(v)->GetValue();
    throw EAssertionFailed(QStringLiteral("Formula.RealOf"));
}

// An exact class test, so other ordinal classes do not count as integers. This relies on
// MakeCanonicalValue having reduced them to TValueInteger beforehand.
bool isInt(TValue* v) { return v->ClassType() == TValueInteger::StaticClass(); }
// The cast is unchecked. calcDivInt and calcMod call it without asking isInt first and depend on
// Term having refused operands of other types.
int32_t intOf(TValue* v) { return static_cast<TValueOrd*>(v)->GetValue(); }
bool boolOf(TValue* v) { return static_cast<TValueBoolean*>(v)->GetAsBoolean(); }

// Takes 64 bits so that callers can add, subtract or multiply two 32-bit operands without overflow
// and leave the range check to this one place. 2147483647 + 1 arrives as 2147483648 and is
// refused.
std::unique_ptr<TValue> newInt(int64_t n)
{
    if (n < INT32_MIN || n > INT32_MAX)
        throw EIntOverflow(QStringLiteral("Integerüberlauf"));
    return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), int32_t(n));
}

// Finite operands can still give an infinite or undefined result, so every real result is tested
// here. Both exceptions belong to the family that Eval reports with a formula position.
std::unique_ptr<TValue> newReal(Extended x)
{
    if (std::isnan(x))
        throw EInvalidOp(QStringLiteral("Ungültige Gleitkommaoperation"));
    if (std::isinf(x))
        throw EOverflow(QStringLiteral("Gleitkommaüberlauf"));
    return TValueExtended::CreateAsCopy(x);
}

std::unique_ptr<TValue> newBool(bool b) { return TValueBoolean::CreateAsCopy(b); }

// The comparison of the right operand against the left one (0 right greater, 1 equal, 2 smaller).
TCompare compareOperands(TValueList& p)
{
    TValue* a = p[0];
    TValue* b = p[1];
    // Owns the widened copy; a or b may point into it, so it has to live until Compare has
    // returned.
    std::unique_ptr<TValue> tmp;
    // An integer compared with a real is widened first, so both sides reach Compare as float
    // values. In 2 < 2.5 the left operand becomes a TValueExtended holding 2.
    if (isInt(a) && b->ClassType()->InheritsFrom(TValueFloat::StaticClass())) {
        tmp = TValueExtended::CreateAsCopy(intOf(a));
        a = tmp.get();
    } else if (isInt(b) && a->ClassType()->InheritsFrom(TValueFloat::StaticClass())) {
        tmp = TValueExtended::CreateAsCopy(intOf(b));
        b = tmp.get();
    }
    // The right operand is the receiver, which makes coLower mean that the left operand is the
    // lower one, as calcIsLower expects. Swapping the two would reverse all four ordering
    // operators.
    return b->Compare(a);
}

std::unique_ptr<TValue> calcIsEqual(TValueList& p) { return newBool(compareOperands(p) == coEqual); }
std::unique_ptr<TValue> calcIsNotEqual(TValueList& p) { return newBool(compareOperands(p) != coEqual); }
std::unique_ptr<TValue> calcIsLower(TValueList& p) { return newBool(compareOperands(p) == coLower); }
std::unique_ptr<TValue> calcIsLowerOrSame(TValueList& p)
{
    // The comparison runs once and its result is tested twice, which avoids building the widened
    // copy a second time.
    const TCompare c = compareOperands(p);
    return newBool(c == coLower || c == coEqual);
}
std::unique_ptr<TValue> calcIsHigher(TValueList& p) { return newBool(compareOperands(p) == coHigher); }
std::unique_ptr<TValue> calcIsHigherOrSame(TValueList& p)
{
    const TCompare c = compareOperands(p);
    return newBool(c == coHigher || c == coEqual);
}

std::unique_ptr<TValue> calcAdd(TValueList& p)
{
    // The left operand alone decides on concatenation, because Expression has already refused a
    // string paired with another type.
    if (p[0]->ClassType()->InheritsFrom(TValueString::StaticClass()))
        return TValueString::CreateAsCopy(p[0]->GetAsString() + p[1]->GetAsString());
    // Two integers stay an integer, any other numeric pair becomes real: 7 + 1 gives the integer
    // 8, 7 + 0.5 the real 7.5. The static result type worked out in Expression follows the same
    // rule.
    if (isInt(p[0]) && isInt(p[1]))
        return newInt(int64_t(intOf(p[0])) + intOf(p[1]));
    return newReal(realOf(p[0]) + realOf(p[1]));
}

std::unique_ptr<TValue> calcSub(TValueList& p)
{
    if (isInt(p[0]) && isInt(p[1]))
        return newInt(int64_t(intOf(p[0])) - intOf(p[1]));
    return newReal(realOf(p[0]) - realOf(p[1]));
}

std::unique_ptr<TValue> calcMult(TValueList& p)
{
    // The 64-bit product cannot overflow: 65536 * 65536 is computed as 4294967296 and then refused
    // by newInt.
    if (isInt(p[0]) && isInt(p[1]))
        return newInt(int64_t(intOf(p[0])) * intOf(p[1]));
    return newReal(realOf(p[0]) * realOf(p[1]));
}

std::unique_ptr<TValue> calcDiv(TValueList& p)
{
    // Both operands are read as real, so 7 / 2 gives 3.5 even for integers. The zero test must
    // come before the division, otherwise newReal would see an infinity or NaN and report a
    // different error.
    const Extended d = realOf(p[1]);
    if (d == 0)
        throw EZeroDivide(QStringLiteral("Division durch 0!"));
    return newReal(realOf(p[0]) / d);
}

std::unique_ptr<TValue> calcDivInt(TValueList& p)
{
    const int32_t d = intOf(p[1]);
    if (d == 0)
        throw EDivByZero(QStringLiteral("Division durch Null"));
    return newInt(int64_t(intOf(p[0])) / d);
}

std::unique_ptr<TValue> calcMod(TValueList& p)
{
    const int32_t d = intOf(p[1]);
    if (d == 0)
        throw EDivByZero(QStringLiteral("Division durch Null"));
    // The remainder takes the sign of the dividend: -7 mod 2 gives -1. Widening keeps -2147483648
    // mod -1 defined; it yields 0.
    return newInt(int64_t(intOf(p[0])) % d);
}

// Both operands were computed before this call, so the short circuit of the C++ operator does not
// skip any part of the formula. An error in the right operand is raised even when the left one is
// true.
std::unique_ptr<TValue> calcOr(TValueList& p) { return newBool(boolOf(p[0]) || boolOf(p[1])); }
std::unique_ptr<TValue> calcAnd(TValueList& p) { return newBool(boolOf(p[0]) && boolOf(p[1])); }

std::unique_ptr<TValue> calcAutoConcatOrOr(TValueList& p)
{
    // The "|" operator serves two types and the left operand's class picks the meaning at run
    // time. Expression admits booleans and strings here and requires both sides to have the same
    // type.
    if (p[0]->ClassType() == TValueBoolean::StaticClass())
        return calcOr(p);
    const QString a = p[0]->GetAsString();
    const QString b = p[1]->GetAsString();
    // One space is inserted only between two non-empty texts, so 'a' | 'b' gives "a b" while 'a' |
    // '' gives "a" without a trailing space.
    if (!a.isEmpty() && !b.isEmpty())
        return TValueString::CreateAsCopy(a + u' ' + b);
    return TValueString::CreateAsCopy(a.isEmpty() ? b : a);
}

std::unique_ptr<TValue> calcNeg(TValueList& p)
{
    // Negated in 64 bits, since -(-2147483648) has no 32-bit counterpart and must end as an
    // overflow error in newInt.
    if (isInt(p[0]))
        return newInt(-int64_t(intOf(p[0])));
    return newReal(-realOf(p[0]));
}

struct OpInfo {
    const char* symbol;
    TFormulaTypes left;
    TCalculateEvent (*routine)();
};

// Wraps a plain function, given as a template argument, into the event type that AddMethod stores.
template <std::unique_ptr<TValue> (*F)(TValueList&)> TCalculateEvent ev() { return TCalculateEvent(F); }

// Integer and real mix freely; every other type pairs only with itself. Operators that need
// integers on both sides have to check that separately, as Term does.
bool compatible(TFormulaType a, TFormulaType b)
{
    return a == b || ((a == ftInteger || a == ftReal) && (b == ftInteger || b == ftReal));
}

// Tells which exceptions count as arithmetic failures. Eval turns these into EFormulaCalcError
// with the position of the operands and lets others pass unchanged, so an exception class missing
// here reaches the caller without a position.
bool isCalcFamily(const std::exception& e)
{
    return dynamic_cast<const EZeroDivide*>(&e) || dynamic_cast<const EDivByZero*>(&e)
        || dynamic_cast<const EIntOverflow*>(&e) || dynamic_cast<const ERangeError*>(&e)
        || dynamic_cast<const EInvalidOp*>(&e) || dynamic_cast<const EOverflow*>(&e);
}

// A single store for the whole process, created on first use and shared by all libraries.
QHash<QString, QString>& textStore()
{
    static QHash<QString, QString> s;
    return s;
}

} // namespace

// ---------------------------------------------------------------- type set arrays

TTypeSetArray::TTypeSetArray(std::initializer_list<TFormulaTypes> sets)
{
    for (TFormulaTypes t : sets)
        Add(t);
}

// Returns the index of the new entry, which is also the parameter position it describes.
int TTypeSetArray::Add(TFormulaTypes types, const QString& description, const QString& longDescription)
{
    m_items.push_back(Item{types, description, longDescription});
    return int(m_items.size()) - 1;
}

const TTypeSetArray::Item& TTypeSetArray::At(int i) const
{
    // An empty array has no entry to fall back on, so it is refused before the clamp, whose upper
    // bound would otherwise be -1.
    Assert(!m_items.empty(), QStringLiteral("Formula.TTypeSetArray"));
    // Positions beyond the end reuse the last entry, which lets a short array describe many
    // parameters. With two entries, position 5 yields entry 1; a negative position yields entry 0.
    return m_items[size_t(std::clamp(i, 0, int(m_items.size()) - 1))];
}

TFormulaTypes TTypeSetArray::GetTypeSet(int i) const { return At(i).types; }
QString TTypeSetArray::GetDescription(int i) const { return At(i).description; }
QString TTypeSetArray::GetLongDescription(int i) const { return At(i).longDescription; }

QString TTypeSetArray::GetFriendlyName() const
{
    QStringList parts;
    for (const Item& it : m_items)
        parts << GetFriendlyTypeSetName(it.types);
    return parts.join(QStringLiteral(", "));
}

QString TTypeSetArray::GetFriendlyDescription() const
{
    QStringList parts;
    // An entry without its own description is shown by the name of its type set.
    for (const Item& it : m_items)
        parts << (it.description.isEmpty() ? GetFriendlyTypeSetName(it.types) : it.description);
    return parts.join(QStringLiteral(", "));
}

QString TTypeSetArray::GetFriendlyLongDescription() const
{
    QString out;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        // Entries without a long description are left out altogether, their short one included.
        if (it.longDescription.isEmpty())
            continue;
        if (i > 0)
            out += QStringLiteral("\r\n");
        out += (it.description.isEmpty() ? GetFriendlyTypeSetName(it.types) : it.description) + QStringLiteral(": ")
            + it.longDescription;
    }
    return out;
}

QString TFunctionDescriptor::GetFriendlyParamsName() const
{
    QString s = fTypeSetArray->GetFriendlyName();
    // A parameter count of -1 marks a function that takes a varying number of arguments, so no
    // fixed tail can be listed.
    if (fParamCount == -1)
        return s + QStringLiteral(", ...");
    // Fills up the positions that have no entry of their own. With one entry and three parameters,
    // i runs over 1 and 2 and the last type set is named twice more, giving three names in all.
    for (int i = fTypeSetArray->GetCount(); i < fParamCount; ++i)
        s += QStringLiteral(", ") + GetFriendlyTypeSetName(fTypeSetArray->GetTypeSet(i));
    return s;
}

QString TFunctionDescriptor::GetFriendlyDescription() const
{
    QString s = fTypeSetArray->GetFriendlyDescription();
    if (fParamCount == -1)
        return s + QStringLiteral(", ...");
    // Repeats the last entry for the remaining positions, as in GetFriendlyParamsName, but prefers
    // its description to the type name.
    for (int i = fTypeSetArray->GetCount(); i < fParamCount; ++i) {
        const QString d = fTypeSetArray->GetDescription(i);
        s += QStringLiteral(", ") + (d.isEmpty() ? GetFriendlyTypeSetName(fTypeSetArray->GetTypeSet(i)) : d);
    }
    return s;
}

QString TFunctionDescriptor::GetFriendlyLongDescription() const { return fTypeSetArray->GetFriendlyLongDescription(); }

// ---------------------------------------------------------------- libraries

TLibrary::TLibrary() = default;
// Frees the descriptors through their owning lists. The next library is held by a plain pointer
// and is not freed here, so a linked library must outlive the use of the chain.
TLibrary::~TLibrary() = default;

void TLibrary::Init()
{
    // Resets the rest of the chain first, so that all libraries from here to the end are fresh
    // afterwards.
    if (fNextLibrary)
        fNextLibrary->Init();
    fState = fsFresh;
}

void TLibrary::Changed()
{
    // A library that is already fresh has nothing to discard. This keeps a long series of
    // registrations from walking the chain each time.
    if (fState != fsFresh)
        Init();
}

namespace {

// Descriptors are kept in registration order and found by exact name.
template <class D>
void registerDescriptor(std::vector<std::unique_ptr<D>>& list, QHash<QString, D*>& dict, std::unique_ptr<D> d)
{
    // The dictionary holds a plain pointer to the descriptor, the list owns it. The entry must be
    // made before the move, because d is empty afterwards.
    dict.insert(d->FName, d.get());
    list.push_back(std::move(d));
}

template <class D> bool removeDescriptor(std::vector<std::unique_ptr<D>>& list, QHash<QString, D*>& dict, const QString& name)
{
    auto it = dict.find(name);
    if (it == dict.end())
        return false;
    // The pointer is copied out before the iterator is erased. The list entry goes last, since
    // removing it destroys the descriptor, and pointers to it end there.
    D* d = *it;
    dict.erase(it);
    std::erase_if(list, [d](const auto& p) { return p.get() == d; });
    return true;
}

// Used for objects and functions, where a second registration under the same name is an error.
// Variables behave differently: AddSimpleVariable and AddCalculatedVariable silently keep the
// first one.
template <class D> void refuseDuplicate(const QHash<QString, D*>& dict, const QString& name)
{
    if (dict.contains(name))
        throw EListError(QStringLiteral("Duplikate nicht zulässig: ") + name);
}

} // namespace

void TLibrary::AddSimpleVariable(const QString& name, std::unique_ptr<TValue> value)
{
    Assert(value != nullptr, QStringLiteral("Formula.TLibrary.AddSimpleVariable"));
    if (FVarDict.contains(name))
        return; // the first value stays; the new one is freed
    auto d = std::make_unique<TVariableDescriptor>();
    d->FName = name;
    // The type is derived from the value's class and must be read before the value is moved away.
    d->fFmType = TypeOfValueEx(value.get());
    d->fValue = std::move(value);
    registerDescriptor(FVarList, FVarDict, std::move(d));
    Changed();
}

void TLibrary::SetSimpleVariable(const QString& name, std::unique_ptr<TValue> value)
{
    Assert(value != nullptr, QStringLiteral("Formula.TLibrary.SetSimpleVariable"));
    const auto it = FVarDict.constFind(name);
    // An unknown name is simply added, so callers need not know whether the variable exists.
    if (it == FVarDict.cend()) {
        AddSimpleVariable(name, std::move(value));
        return;
    }
    TVariableDescriptor* d = *it;
    d->fFmType = TypeOfValueEx(value.get());
    d->fValue = std::move(value);
    // A variable that was calculated before becomes a plain one. Without this the parser would
    // still find the callback and ignore the new value.
    d->fOnCalculate = nullptr;
    // Parsed elements can point directly at the value that was just freed, so a formula that holds
    // this variable itself must be parsed again.
    Changed();
}

// The argument is the number of variables still to come, not a total. With 100 stored, a capacity
// of 100 and 10 more announced, 110 are needed and room for 200 is reserved.
void TLibrary::ReserveVariables(int weitere)
{
    if (weitere <= 0)
        return;
    // Grown by at least double, so that many small reservations stay amortised.
    const qsizetype noetig = FVarDict.size() + weitere;
    if (FVarDict.capacity() < noetig)
        FVarDict.reserve(std::max(noetig, 2 * FVarDict.capacity()));
    if (FVarList.capacity() < size_t(noetig))
        FVarList.reserve(std::max(size_t(noetig), 2 * FVarList.capacity()));
}

// There is no value to derive the type from, so the caller states it, and the parser relies on it
// without calling the callback. The callback runs anew on each Eval.
void TLibrary::AddCalculatedVariable(const QString& name, TGetValueEvent onCalculate, TFormulaType type)
{
    Assert(bool(onCalculate), QStringLiteral("Formula.TLibrary.AddCalculatedVariable"));
    if (FVarDict.contains(name))
        return;
    auto d = std::make_unique<TVariableDescriptor>();
    d->FName = name;
    d->fFmType = type;
    d->fOnCalculate = std::move(onCalculate);
    registerDescriptor(FVarList, FVarDict, std::move(d));
    Changed();
}

void TLibrary::RemoveVariable(const QString& name)
{
    // Removing an unknown name does nothing and leaves an existing parse valid.
    if (removeDescriptor(FVarList, FVarDict, name))
        Changed();
}

// An object may be registered with a class but no instance; its properties then read as empty
// values. Registering under an empty name makes it the default object, whose properties
// IsInObjList finds without a prefix.
void TLibrary::AddSimpleObject(const QString& name, TInstance instance, const TClassInfo* classRef)
{
    Assert(instance || classRef, QStringLiteral("Formula.TLibrary.AddSimpleObject"));
    refuseDuplicate(FObjDict, name);
    auto d = std::make_unique<TObjectDescriptor>();
    d->FName = name;
    d->fInstance = instance;
    // A class given explicitly wins over the class of the instance; paths are checked against it
    // while parsing.
    d->fClassRef = classRef ? classRef : instance.Class;
    registerDescriptor(FObjList, FObjDict, std::move(d));
    Changed();
}

void TLibrary::AddCalculatedObject(const QString& name, const TClassInfo* classRef, TGetInstanceEvent onGetInstance)
{
    // The class is required up front because the parser checks property paths against it, while
    // the instance is fetched during evaluation.
    Assert(classRef && onGetInstance, QStringLiteral("Formula.TLibrary.AddCalculatedObject"));
    refuseDuplicate(FObjDict, name);
    auto d = std::make_unique<TObjectDescriptor>();
    d->FName = name;
    d->fClassRef = classRef;
    d->fOnGetInstance = std::move(onGetInstance);
    registerDescriptor(FObjList, FObjDict, std::move(d));
    Changed();
}

void TLibrary::RemoveObject(const QString& name)
{
    if (removeDescriptor(FObjList, FObjDict, name))
        Changed();
}

void TLibrary::AddFunctionDescription(const QString& name, TFormulaType resultType, int paramCount,
                                      std::unique_ptr<TTypeSetArray>& typeSetArray, TCalculateEvent onCalculate)
{
    // At least one type set is required, because later lookups repeat the last entry for further
    // parameters.
    Assert(bool(onCalculate) && typeSetArray && typeSetArray->GetCount() > 0,
           QStringLiteral("Formula.TLibrary.AddFunctionDescription"));
    // Checked before typeSetArray is moved from. The array comes in by reference, so if this
    // throws the caller still owns it.
    refuseDuplicate(FFuncDict, name);
    auto d = std::make_unique<TFunctionDescriptor>();
    d->FName = name;
    d->fFmType = resultType;
    d->fParamCount = paramCount;
    d->fTypeSetArray = std::move(typeSetArray);
    d->fOnCalculate = std::move(onCalculate);
    registerDescriptor(FFuncList, FFuncDict, std::move(d));
    Changed();
}

void TLibrary::AddSimpleFunction(const QString& name, TFormulaType resultType, int paramCount, TFormulaTypes types,
                                 TCalculateEvent onCalculate)
{
    auto tsa = std::make_unique<TTypeSetArray>();
    // One entry is enough for any number of parameters, since the array repeats its last type set.
    tsa->Add(types);
    AddFunctionDescription(name, resultType, paramCount, tsa, std::move(onCalculate));
}

void TLibrary::RemoveFunction(const QString& name)
{
    if (removeDescriptor(FFuncList, FFuncDict, name))
        Changed();
}

// Appends at the end of the chain. Because lookups ask the successor first, the library added last
// takes precedence over those before it.
void TLibrary::AddLibrary(TLibrary* lib)
{
    Assert(lib != nullptr && lib != this, QStringLiteral("Formula.TLibrary.AddLibrary"));
    TLibrary* last = this;
    while (last->fNextLibrary) {
        // Refuses a library that is already linked, which would otherwise turn the chain into a
        // ring and make the walks over it endless.
        Assert(last->fNextLibrary != lib, QStringLiteral("Formula.TLibrary.AddLibrary"));
        last = last->fNextLibrary;
    }
    last->fNextLibrary = lib;
    Changed();
}

// Places the library directly behind this one and hangs the former successors behind the inserted
// library's own tail, so that they keep precedence over it.
void TLibrary::InsertLibrary(TLibrary* lib)
{
    Assert(lib != nullptr && lib != this, QStringLiteral("Formula.TLibrary.InsertLibrary"));
    TLibrary* rest = fNextLibrary;
    fNextLibrary = lib;
    if (rest) {
        TLibrary* last = lib;
        while (last->fNextLibrary)
            last = last->fNextLibrary;
        // If the inserted chain already ends in the former successor, the link exists; setting it
        // again would make that library point to itself.
        if (last != rest)
            last->fNextLibrary = rest;
    }
    Changed();
}

bool TLibrary::RemoveLibrary(TLibrary* lib)
{
    Assert(lib != nullptr, QStringLiteral("Formula.TLibrary.RemoveLibrary"));
    // The search looks at successors, so the library it is called on cannot remove itself. An
    // unknown library leaves the chain untouched and returns false.
    for (TLibrary* l = this; l; l = l->fNextLibrary)
        if (l->fNextLibrary == lib) {
            l->fNextLibrary = lib->fNextLibrary;
            // Cuts the removed library off from the chain, so it keeps none of its former
            // successors.
            lib->fNextLibrary = nullptr;
            Changed();
            return true;
        }
    return false;
}

bool TLibrary::IsInVarList(const QString& name, TFormulaType& type, TValue*& value, TGetValueEvent* onCalculate) const
{
    // The successor is asked before the own dictionary, so in a chain A, B, C a name in C hides
    // the same name in B and A. The output arguments are written only on a hit.
    if (fNextLibrary && fNextLibrary->IsInVarList(name, type, value, onCalculate))
        return true;
    auto it = FVarDict.constFind(name);
    if (it == FVarDict.constEnd())
        return false;
    type = (*it)->fFmType;
    // Null for a calculated variable; the caller has to look at the callback before using the
    // value.
    value = (*it)->fValue.get();
    if (onCalculate)
        *onCalculate = (*it)->fOnCalculate;
    return true;
}

bool TLibrary::IsInObjList(QString& name, TFormulaType& type, TInstance& instance, TGetInstanceEvent* onGetInstance,
                           TValueClass& valueClass, bool* isDefault) const
{
    if (fNextLibrary && fNextLibrary->IsInObjList(name, type, instance, onGetInstance, valueClass, isDefault))
        return true;
    // ParsePropName takes the first part off its argument, so it works on a copy and the name
    // stays intact for the default object below. Obj.Size is looked up as Obj with Size as the
    // remaining path.
    QString rest = name;
    const QString objName = ParsePropName(rest);
    auto it = FObjDict.constFind(objName);
    if (it != FObjDict.constEnd()) {
        const TObjectDescriptor* d = *it;
        if (!rest.isEmpty()) {
            // The chain must accept the rest of the path from the object's class.
            try {
                TCPropInfoChain c(d->fClassRef, rest);
                valueClass = c.GetValueClass();
            } catch (const EPropInfoError&) {
                // A known object with a path its class does not have counts as not found in this
                // library. The default object is not tried in that case.
                return false;
            }
            if (!valueClass)
                return false;
            type = TypeOfValueClassEx(valueClass);
        } else {
            // An object named without a property has the type integer, because its value is the
            // identity number of the instance.
            type = ftInteger;
            valueClass = TValueInteger::StaticClass();
        }
        // For an object with a getter the instance stays empty here; Eval fetches it at run time.
        instance = d->fOnGetInstance ? TInstance() : d->fInstance;
        if (onGetInstance)
            *onGetInstance = d->fOnGetInstance;
        if (isDefault)
            *isDefault = false;
        // On a hit the name argument is cut down to the path behind the object name, which is
        // empty for the bare object. For the default object it stays whole.
        name = rest;
        return true;
    }
    // The object registered under an empty name serves as default: its properties can be written
    // without an object name.
    auto def = FObjDict.constFind(QString());
    if (def != FObjDict.constEnd()) {
        const TObjectDescriptor* d = *def;
        QString first = name;
        first = ParsePropName(first);
        // The cheap test comes first. When neither the whole name nor its first part is a property
        // of the class, no chain is built that would fail by exception.
        if (!TypInfoProxy::GetPropInfo(d->fClassRef, name) && !TypInfoProxy::GetPropInfo(d->fClassRef, first))
            return false;
        try {
            TCPropInfoChain c(d->fClassRef, name);
            valueClass = c.GetValueClass();
        } catch (const EPropInfoError&) {
            return false;
        }
        if (!valueClass)
            return false;
        type = TypeOfValueClassEx(valueClass);
        instance = d->fOnGetInstance ? TInstance() : d->fInstance;
        if (onGetInstance)
            *onGetInstance = d->fOnGetInstance;
        if (isDefault)
            *isDefault = true;
        return true;
    }
    return false;
}

const TFunctionDescriptor* TLibrary::IsInFuncList(const QString& name) const
{
    // Same precedence as for variables: the end of the chain wins, so a later library can replace
    // a standard function. An unknown name gives null.
    if (fNextLibrary)
        if (const TFunctionDescriptor* f = fNextLibrary->IsInFuncList(name))
            return f;
    return FFuncDict.value(name, nullptr);
}

int TLibrary::GetVariableCount() const { return (fNextLibrary ? fNextLibrary->GetVariableCount() : 0) + int(FVarList.size()); }
int TLibrary::GetObjectCount() const { return (fNextLibrary ? fNextLibrary->GetObjectCount() : 0) + int(FObjList.size()); }
int TLibrary::GetFunctionCount() const { return (fNextLibrary ? fNextLibrary->GetFunctionCount() : 0) + int(FFuncList.size()); }

namespace {
[[noreturn]] void listIndexError(int i)
{
    throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(i));
}
} // namespace

const TVariableDescriptor* TLibrary::GetVariable(int i) const
{
    // Indices run over the successors first and the own entries last, in line with
    // GetVariableCount. With 3 variables behind and 2 here, index 3 is the first own one and index
    // 5 raises the list error.
    const int before = fNextLibrary ? fNextLibrary->GetVariableCount() : 0;
    if (i < 0 || i >= before + int(FVarList.size()))
        listIndexError(i);
    return i < before ? fNextLibrary->GetVariable(i) : FVarList[size_t(i - before)].get();
}

const TObjectDescriptor* TLibrary::GetObject(int i) const
{
    const int before = fNextLibrary ? fNextLibrary->GetObjectCount() : 0;
    if (i < 0 || i >= before + int(FObjList.size()))
        listIndexError(i);
    return i < before ? fNextLibrary->GetObject(i) : FObjList[size_t(i - before)].get();
}

const TFunctionDescriptor* TLibrary::GetFunction(int i) const
{
    const int before = fNextLibrary ? fNextLibrary->GetFunctionCount() : 0;
    if (i < 0 || i >= before + int(FFuncList.size()))
        listIndexError(i);
    return i < before ? fNextLibrary->GetFunction(i) : FFuncList[size_t(i - before)].get();
}

void TLibrary::SetState(TFormulaState state)
{
    // Marks the whole chain, so that a later Changed on one of these libraries finds a state other
    // than fresh and resets it.
    for (TLibrary* l = this; l; l = l->fNextLibrary)
        l->fState = state;
}

void TLibrary::Reset()
{
    for (TLibrary* l = this; l; l = l->fNextLibrary)
        l->fRNList.clear();
    // The text store is common to all libraries, so a Reset on one chain also forgets texts stored
    // through another.
    textStore().clear();
}

// Stores the text under the name, replacing an earlier one, and passes it through unchanged as the
// result.
QString TLibrary::TextMerken(const QString& text, const QString& name)
{
    textStore().insert(name, text);
    return text;
}

// An unknown name gives an empty text, not an error.
QString TLibrary::TextAbrufen(const QString& name) { return textStore().value(name); }

TLibrary* GetStandardLibrary()
{
    // Built once on first use and then shared by every formula. SetupStandard runs inside this
    // initialisation and must not call back into this function, nor create a TFormula, since
    // re-entering the initialisation of a static is undefined.
    static std::unique_ptr<TLibrary> lib = [] {
        auto l = std::make_unique<TLibrary>();
        SetupStandard(l.get());
        return l;
    }();
    return lib.get();
}

std::unique_ptr<TValue> MakeCanonicalValue(std::unique_ptr<TValue> value)
{
    if (!value)
        return value;
    TValueClass cls = value->ClassType();
    // Values that are already canonical pass through without a copy.
    if (cls == TValueInteger::StaticClass() || cls == TValueBoolean::StaticClass() || cls == TValueExtended::StaticClass()
        || cls == TValueString::StaticClass())
        return value;
    // The plain pointer stays valid because value keeps ownership until the function returns; each
    // conversion below builds a new object and the old one is then freed.
    TValue* v = value.get();
    if (cls->InheritsFrom(TValueText::StaticClass()) || cls->InheritsFrom(TValueBLOB::StaticClass()))
        return TValueString::CreateAsCopy(v->GetAsString());
    // Dates and times become plain reals, which allows arithmetic on them. They are tested before
    // the general float and ordinal cases, as is currency, so that their own conversion applies.
    if (cls->InheritsFrom(TValueDate::StaticClass()))
        return TValueExtended::CreateAsCopy(static_cast<TValueDate*>(v)->GetAsDateTime().Value());
    if (cls->InheritsFrom(TValueTime::StaticClass()))
        return TValueExtended::CreateAsCopy(static_cast<TValueTime*>(v)->GetAsDateTime().Value());
    // Computed from the raw integer amount and the scale in Extended rather than through the
    // general float getter.
    if (cls->InheritsFrom(TValueCurrency::StaticClass()))
        return TValueExtended::CreateAsCopy(Extended(static_cast<TValueCurrency*>(v)->GetAsCurr().Raw()) / Currency::Scale);
    if (cls->InheritsFrom(TValueFloat::StaticClass()))
        return TValueExtended::CreateAsCopy(static_cast<TValueFloat*>(v)->GetValue());
    if (cls->InheritsFrom(TValueOrd::StaticClass()))
        return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), static_cast<TValueOrd*>(v)->GetValue());
    // A value of any other class stays as it is; the arithmetic operators would refuse it in
    // realOf.
    return value;
}

// ---------------------------------------------------------------- formula: set-up

TFormula::TFormula()
{
    // The standard library is linked first, so libraries added later stand behind it and can
    // override its names.
    AddLibrary(GetStandardLibrary());
    Init();
}

TFormula::~TFormula() = default;

void TFormula::Init()
{
    // The base part marks the chain as fresh. The rest drops what depends on the text, while the
    // kept literals remain in fGarbageList until the next Parse.
    TLibrary::Init();
    fPosInfo.lastPos = 0;
    fPosInfo.pos = fStartPos;
    fUPNList.clear();
    fResult.reset();
    fResultVC = nullptr;
}

void TFormula::SetFormula(const QString& text)
{
    if (text != fFormula) {
        fFormula = text;
        fFormulaLen = int32_t(text.size());
    }
    // Runs even when the text is the same, so SetFormula can be used to force a new parse.
    Init();
}

// An embedded formula is part of a longer text: Parse does not insist on reaching the end, and
// NewSym treats a character it does not know as the end of the formula.
void TFormula::SetEmbedded(bool flag)
{
    if (flag != fEmbedded) {
        fEmbedded = flag;
        Init();
    }
}

void TFormula::SetPropOnly(bool flag)
{
    if (flag != fPropOnly) {
        fPropOnly = flag;
        Init();
    }
}

// Positions count from 1, which is the numbering NextChar uses.
void TFormula::SetStartPos(int position)
{
    if (position != fStartPos) {
        fStartPos = position;
        Init();
    }
}

bool TFormula::IsPropOnly(const QString& text) { return !text.startsWith(u'='); }

void TFormula::SetPropPathOrExpr(const QString& text)
{
    SetPropOnly(IsPropOnly(text));
    // The "=" is a marker and not part of the stored text: "=1+2" is kept as "1+2", while a
    // property path is kept whole. Error positions therefore count from behind the "=".
    SetFormula(fPropOnly ? text : text.mid(1));
}

QString TFormula::GetPropPathOrExpr() const { return fPropOnly ? fFormula : u'=' + fFormula; }

TValueClass TFormula::GetResultVC() const
{
    switch (fState) {
    // After evaluation the class of the actual result counts, and it is null when evaluation gave
    // none. After parsing alone, it is the class predicted from the type or, for a property, the
    // one found by the parser.
    case fsEvaluated: return fResult ? fResult->ClassType() : nullptr;
    case fsParsed: return fPropOnly ? fResultVC : ValueClassOfType(fResultType);
    default: return nullptr;
    }
}

// Must leave by exception every time: Variable ends with this call and has no return value behind
// it.
void TFormula::RaiseSyntaxError(const QString& message, TPosInfo posInfo)
{
    throw EFormulaSyntaxError(QStringLiteral("Syntax Error: ") + message, posInfo);
}

void TFormula::RaiseCalcError(const QString& message, TPosInfo posInfo)
{
    throw EFormulaCalcError(QStringLiteral("Berechnungsfehler: ") + message, posInfo);
}

// ---------------------------------------------------------------- scanner

QChar TFormula::NextChar()
{
    // The position advances even beyond the end of the text, so that one GiveBack undoes one
    // NextChar everywhere. Outside the text a null character is returned, which NewSym reads as
    // the end.
    const int32_t p = fPosInfo.pos++;
    return (p >= 1 && p <= fFormulaLen) ? fFormula.at(p - 1) : QChar(u'\0');
}

// Postfix elements hold plain pointers, so values made while parsing are owned here until the next
// Parse. Growth of the list moves the owners, not the values, and the returned pointers stay
// valid.
TValue* TFormula::Keep(std::unique_ptr<TValue> v)
{
    fGarbageList.push_back(std::move(v));
    return fGarbageList.back().get();
}

// The first digit has already been read by the caller. At most ten digits are accumulated, so the
// 64-bit value cannot overflow; leading zeros count as digits too.
int32_t TFormula::ReadIntegerDigits(QChar first)
{
    int64_t value = first.unicode() - u'0';
    int digits = 1;
    bool tooLong = false;
    for (;;) {
        const QChar c = NextChar();
        if (c < u'0' || c > u'9') {
            GiveBack();
            break;
        }
        if (++digits > 10)
            tooLong = true;
        else
            value = value * 10 + (c.unicode() - u'0');
    }
    if (tooLong)
        RaiseSyntaxError(syntaxText("Ungültige Ganzzahl"), fPosInfo);
    // Too large for an integer literal; a real literal reads its digits again.
    if (value > INT32_MAX) {
        const bool real = fPosInfo.pos <= fFormulaLen && fFormula.at(fPosInfo.pos - 1) == u'.';
        if (!real)
            throw EIntOverflow(QStringLiteral("Integerüberlauf"));
        return INT32_MAX;
    }
    return int32_t(value);
}

void TFormula::ReadNumber(QChar first)
{
    // The scanner already stands behind the first digit, so one back is where a second reading has
    // to start.
    const int32_t start = fPosInfo.pos - 1;
    const int32_t n = ReadIntegerDigits(first);
    // The digits are read as an integer first, and only a following "." turns the literal into a
    // real.
    if (NextChar() != u'.') {
        GiveBack();
        fSym = syInteger;
        fSymValue = Keep(TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), n));
        return;
    }
    // A real: read again from the first digit.
    fPosInfo.pos = start;
    Extended value = 0;
    for (QChar c = NextChar(); c >= u'0' && c <= u'9'; c = NextChar())
        value = value * 10 + (c.unicode() - u'0');
    // The "." has been read; fraction digits follow only when a digit comes next.
    QChar c = NextChar();
    if (c >= u'0' && c <= u'9') {
        Extended scale = 1;
        while (c >= u'0' && c <= u'9') {
            // Each digit counts a tenth of the one before: 12.25 adds 2 * 0.1 and then 5 * 0.01 to
            // 12.
            scale /= 10;
            value += (c.unicode() - u'0') * scale;
            c = NextChar();
        }
        GiveBack();
    } else {
        GiveBack();
        GiveBack(); // the "." stays unread
    }
    fSym = syReal;
    fSymValue = Keep(TValueExtended::CreateAsCopy(value));
}

// Adjoining quoted parts and character codes form one text: 'ab'#65'c' gives "abAc". Either kind
// of quote may open a part, and the same kind must close it.
void TFormula::ReadString(QChar first)
{
    QString text;
    QChar c = first;
    for (;;) {
        if (c == u'\'' || c == u'"') {
            const QChar quote = c;
            for (;;) {
                // Tested before each read, because beyond the end NextChar would deliver null
                // characters without limit and the loop would not finish.
                if (fPosInfo.pos > fFormulaLen)
                    RaiseSyntaxError(syntaxText("Nicht abgeschlossener Text"), fPosInfo);
                const QChar d = NextChar();
                if (d == quote) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives "it's".
                    // Any other character after a quote is given back and ends the part.
                    if (NextChar() == quote) {
                        text += quote;
                        continue;
                    }
                    GiveBack();
                    break;
                }
                text += d;
            }
        } else { // '#'
            const QChar d = NextChar();
            int32_t code = 0;
            // A "#" without digits yields character 0, and the character read in search of a digit
            // is returned to the scanner.
            if (d >= u'0' && d <= u'9')
                code = ReadIntegerDigits(d);
            else
                GiveBack();
            if (code > 255)
                RaiseSyntaxError(syntaxText("Zeichenordinalwert muss 0 - 255 sein"), fPosInfo);
            text += QChar(char16_t(code));
        }
        c = NextChar();
        if (c != u'\'' && c != u'"' && c != u'#') {
            GiveBack();
            break;
        }
        // The limit of 16777216 characters is checked when a further part follows, before that
        // part is appended.
        if (text.size() > (1 << 24))
            throw EOutOfMemory(QStringLiteral("Zu wenig Arbeitsspeicher"));
    }
    fSym = syString;
    fSymText.clear();
    fSymValue = Keep(TValueString::CreateAsCopy(text));
}

void TFormula::NewSym()
{
    // The start is recorded before blanks and comments are skipped, so fPosInfo spans them
    // together with the symbol. Error messages use this span.
    fPosInfo.lastPos = fPosInfo.pos;
    fSymValue = nullptr;
    fSymText.clear();
    QChar c;
    for (;;) {
        c = NextChar();
        if (c == u'{') {
            for (;;) {
                // A comment without a closing brace runs to the end of the text; without this test
                // the search for the brace would not stop.
                if (fPosInfo.pos > fFormulaLen)
                    break;
                if (NextChar() == u'}')
                    break;
            }
            c = NextChar();
        }
        if (c != u'\t' && c != u'\n' && c != u'\r' && c != u' ')
            break;
    }
    switch (c.unicode()) {
    case 0:
        fSym = syEnd;
        return;
    case u'\'':
    case u'"':
    case u'#':
        ReadString(c);
        return;
    // The character itself is kept in fSymText, from which Term picks the operator; the symbol
    // kind only expresses precedence.
    case u'&':
    case u'*':
    case u'/':
    case u'\\':
        fSym = syMulOp;
        fSymText = c;
        return;
    case u'+':
    case u'-':
        fSym = syAddOp;
        fSymText = c;
        return;
    case u'|':
        if (NextChar() == u'=') {
            fSym = syRelOp;
            fSymText = QStringLiteral("|=");
        } else {
            GiveBack();
            fSym = syAddOp;
            fSymText = QStringLiteral("|");
        }
        return;
    case u'=':
        fSym = syRelOp;
        fSymText = QStringLiteral("=");
        return;
    case u'<': {
        const QChar d = NextChar();
        fSym = syRelOp;
        if (d == u'=' || d == u'>')
            fSymText = QString(u'<') + d;
        else {
            GiveBack();
            fSymText = QStringLiteral("<");
        }
        return;
    }
    case u'>':
        fSym = syRelOp;
        if (NextChar() == u'=')
            fSymText = QStringLiteral(">=");
        else {
            GiveBack();
            fSymText = QStringLiteral(">");
        }
        return;
    case u'(':
        fSym = syOpenBracket;
        return;
    case u')':
        fSym = syCloseBracket;
        return;
    case u'[':
        fSym = syOpenRange;
        return;
    case u']':
        fSym = syCloseRange;
        return;
    case u',':
        fSym = syComma;
        return;
    // Outside a number or name a single point has no meaning, so .5 is refused and has to be
    // written 0.5.
    case u'.':
        if (NextChar() != u'.')
            RaiseSyntaxError(syntaxText("\"..\" erwartet"), fPosInfo);
        fSym = syRange;
        fSymText = QStringLiteral("..");
        return;
    default:
        break;
    }
    if (c >= u'0' && c <= u'9') {
        ReadNumber(c);
        return;
    }
    // Names start with an ASCII letter or underscore; digits and points may follow. Since the
    // point is included, a path such as Obj.Size arrives as one identifier.
    auto nameChar = [](QChar ch, bool first) {
        const char16_t u = ch.unicode();
        const bool alpha = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
        return first ? alpha : (alpha || (u >= u'0' && u <= u'9') || u == u'.');
    };
    if (nameChar(c, true)) {
        QString name(c);
        for (;;) {
            const QChar d = NextChar();
            if (!nameChar(d, false)) {
                GiveBack();
                break;
            }
            name += d;
        }
        fSymText = name;
        // The keywords are case-sensitive; "wahr" in small letters is an ordinary identifier. For
        // the word operators fSymText keeps the word, by which Expression and Term tell them
        // apart.
        if (name == QLatin1String("Falsch") || name == QLatin1String("Wahr")) {
            fSym = syBoolean;
            fSymValue = Keep(TValueBoolean::CreateAsCopy(name == QLatin1String("Wahr")));
        } else if (name == QLatin1String("oder"))
            fSym = syAddOp;
        else if (name == QLatin1String("mod") || name == QLatin1String("und"))
            fSym = syMulOp;
        else
            fSym = syIdentifier;
        return;
    }
    // In embedded mode the foreign character ends the formula instead of raising an error. It has
    // been read already, so the position stands behind it.
    if (fEmbedded) {
        fSym = syEnd;
        return;
    }
    RaiseSyntaxError(syntaxText("Ungültiges Zeichen"), fPosInfo);
}

// ---------------------------------------------------------------- parser

void TFormula::AddValue(TValue* v, TPosInfo pi)
{
    // The element does not own the value. It must belong to fGarbageList or to a library and live
    // as long as the postfix list.
    TUPNElement e;
    e.kind = ueValue;
    e.value = v;
    e.posInfo = pi;
    fUPNList.push_back(std::move(e));
}

void TFormula::AddObject(const QString& fullName, const QString& path, bool isDefault, const TGetInstanceEvent& getter,
                         TValueClass vc, TPosInfo pi)
{
    TUPNElement e;
    e.kind = ueObject;
    e.fullName = fullName;
    // The getter receives the object name alone. For the default object it stays empty, the name
    // under which it was registered.
    if (!isDefault) {
        QString rest = fullName;
        e.name = ParsePropName(rest);
    }
    e.path = path;
    e.onGetInstance = getter;
    e.valueClass = vc;
    e.posInfo = pi;
    fUPNList.push_back(std::move(e));
}

// Methods carry no position of their own; Eval derives one from the arguments.
void TFormula::AddMethod(TCalculateEvent method, int argCount)
{
    TUPNElement e;
    e.kind = ueMethod;
    e.method = std::move(method);
    e.argCount = argCount;
    fUPNList.push_back(std::move(e));
}

void TFormula::CheckNesting()
{
    // Brackets and calls recurse through the parser functions, so the depth is limited before
    // deeply nested text can exhaust the call stack. The counter stays raised when an error leaves
    // the parser; Parse sets it back.
    if (fNesting > MaxNesting)
        RaiseSyntaxError(syntaxText("Formel zu tief verschachtelt"), fPosInfo);
}

TFormulaType TFormula::Relation()
{
    const TFormulaType left = Expression();
    // There is no loop, so comparisons do not chain: in 1 < 2 < 3 the second "<" is left over and
    // a formula that is not embedded fails with a syntax error. Brackets are needed to compare a
    // comparison.
    if (fSym != syRelOp)
        return left;
    // NewSym overwrites fSymText, so the operator has to be copied before the right side is read.
    const QString op = fSymText;
    NewSym();
    const TFormulaType right = Expression();
    if (!compatible(left, right))
        RaiseSyntaxError(syntaxText("Inkompatible Datentypen"), fPosInfo);
    // Both operands have emitted their elements by now, so the method lands behind them, as
    // postfix order requires.
    if (op == QLatin1String("="))
        AddMethod(ev<calcIsEqual>(), 2);
    else if (op == QLatin1String("<>") || op == QLatin1String("|="))
        AddMethod(ev<calcIsNotEqual>(), 2);
    else if (op == QLatin1String("<"))
        AddMethod(ev<calcIsLower>(), 2);
    else if (op == QLatin1String("<="))
        AddMethod(ev<calcIsLowerOrSame>(), 2);
    else if (op == QLatin1String(">"))
        AddMethod(ev<calcIsHigher>(), 2);
    else
        AddMethod(ev<calcIsHigherOrSame>(), 2);
    return ftBoolean;
}

TFormulaType TFormula::Expression()
{
    TFormulaType left = Term();
    // The loop makes the operators left-associative: 1 - 2 - 3 is emitted as 1, 2, -, 3, - and
    // gives -4.
    while (fSym == syAddOp) {
        const QString op = fSymText;
        TFormulaTypes allowed = 0;
        TCalculateEvent routine;
        if (op == QLatin1String("+")) {
            allowed = ftsInteger | ftsReal | ftsString;
            routine = ev<calcAdd>();
        } else if (op == QLatin1String("-")) {
            allowed = ftsInteger | ftsReal;
            routine = ev<calcSub>();
        } else if (op == QLatin1String("|")) {
            allowed = ftsBoolean | ftsString;
            routine = ev<calcAutoConcatOrOr>();
        } else {
            allowed = ftsBoolean;
            routine = ev<calcOr>();
        }
        // Testing the left type is enough, because the compatibility check below ties the right
        // one to it.
        if (!(allowed & FormulaTypeSet(left)))
            RaiseSyntaxError(syntaxText("Ungültiger Datentyp"), fPosInfo);
        NewSym();
        const TFormulaType right = Term();
        if (!compatible(left, right))
            RaiseSyntaxError(syntaxText("Inkompatible Datentypen"), fPosInfo);
        // Compatible but different types can only be integer and real, and together they give
        // real.
        if (left != right)
            left = ftReal;
        AddMethod(std::move(routine), 2);
    }
    return left;
}

TFormulaType TFormula::Term()
{
    // Works like Expression one level deeper, so these operators bind more tightly: in 1 + 2 * 3
    // the product is emitted before the sum.
    TFormulaType left = Factor();
    while (fSym == syMulOp) {
        const QString op = fSymText;
        TFormulaTypes allowed = 0;
        TCalculateEvent routine;
        bool intOnly = false, alwaysReal = false;
        if (op == QLatin1String("*")) {
            allowed = ftsInteger | ftsReal;
            routine = ev<calcMult>();
        } else if (op == QLatin1String("/")) {
            allowed = ftsInteger | ftsReal;
            routine = ev<calcDiv>();
            alwaysReal = true;
        } else if (op == QLatin1String("\\")) {
            allowed = ftsInteger;
            routine = ev<calcDivInt>();
            intOnly = true;
        } else if (op == QLatin1String("mod")) {
            allowed = ftsInteger;
            routine = ev<calcMod>();
            intOnly = true;
        } else {
            allowed = ftsBoolean;
            routine = ev<calcAnd>();
        }
        if (!(allowed & FormulaTypeSet(left)))
            RaiseSyntaxError(syntaxText("Ungültiger Datentyp"), fPosInfo);
        NewSym();
        const TFormulaType right = Factor();
        if (!compatible(left, right))
            RaiseSyntaxError(syntaxText("Inkompatible Datentypen"), fPosInfo);
        if (intOnly && right != ftInteger)
            RaiseSyntaxError(syntaxText("Ungültiger Datentyp"), fPosInfo);
        // "/" is typed real even for two integers, which matches calcDiv.
        if (alwaysReal || left != right)
            left = ftReal;
        AddMethod(std::move(routine), 2);
    }
    return left;
}

TFormulaType TFormula::Factor()
{
    ++fNesting;
    CheckNesting();
    bool negate = false, signed_ = false;
    // One sign is accepted, and it applies to this factor alone: -2 * 3 is (-2) * 3. The literal
    // is read without its sign, so its digits must fit a positive integer.
    if (fSym == syAddOp && (fSymText == QLatin1String("+") || fSymText == QLatin1String("-"))) {
        signed_ = true;
        negate = fSymText == QLatin1String("-");
        NewSym();
    }
    TFormulaType t = ftInteger;
    switch (fSym) {
    case syInteger:
    case syReal:
    case syString:
    case syBoolean:
        t = fSym == syInteger ? ftInteger : fSym == syReal ? ftReal : fSym == syString ? ftString : ftBoolean;
        AddValue(fSymValue, fPosInfo);
        NewSym();
        break;
    case syIdentifier: {
        const QString name = fSymText;
        // Name and position are saved because the look at the next symbol replaces both.
        const TPosInfo namePos = fPosInfo;
        const TFunctionDescriptor* fd = IsInFuncList(name);
        NewSym();
        // A function with parameters is recognised by the bracket; without one the same name is
        // tried as a variable. A function without parameters is called by its bare name.
        if (fd && (fd->fParamCount == 0 || fSym == syOpenBracket))
            t = Func(fd, namePos);
        else
            t = Variable(name, namePos);
        break;
    }
    case syOpenBracket:
        NewSym();
        t = Relation();
        if (fSym != syCloseBracket)
            RaiseSyntaxError(syntaxText("\")\" erwartet"), fPosInfo);
        NewSym();
        break;
    default:
        RaiseSyntaxError(syntaxText("\"(\" erwartet"), fPosInfo);
    }
    if (signed_) {
        if (t != ftInteger && t != ftReal)
            RaiseSyntaxError(syntaxText("Ungültiger Datentyp"), fPosInfo);
        // A plus sign only demands a number and emits nothing; a minus is applied after the
        // operand is on the stack.
        if (negate)
            AddMethod(ev<calcNeg>(), 1);
    }
    --fNesting;
    return t;
}

TFormulaType TFormula::Func(const TFunctionDescriptor* fd, TPosInfo namePos)
{
    int count = 0;
    if (fd->fParamCount != 0) {
        // fSym is the "(".
        Parameters(fd, count);
    }
    // The argument count goes into the element because functions with a varying number of
    // parameters differ from call to call. The result type is the declared one and is not compared
    // with the value at run time.
    AddMethod(fd->fOnCalculate, count);
    return fd->fFmType;
}

bool TFormula::TryRange(const TFunctionDescriptor* fd, int& count)
{
    if (fSym != syIdentifier)
        return false;
    // Look one symbol ahead without losing the name.
    const TPosInfo saved = fPosInfo;
    const QString name = fSymText;
    NewSym();
    if (fSym != syOpenRange) {
        fPosInfo = saved;
        fSym = syIdentifier;
        fSymText = name;
        fSymValue = nullptr;
        return false;
    }
    NewSym();
    if (fSym != syInteger)
        RaiseSyntaxError(syntaxText("Ganzzahl erwartet"), fPosInfo);
    const int32_t lo = static_cast<TValueOrd*>(fSymValue)->GetValue();
    NewSym();
    if (fSym != syRange)
        RaiseSyntaxError(syntaxText("\"..\" erwartet"), fPosInfo);
    NewSym();
    if (fSym != syInteger)
        RaiseSyntaxError(syntaxText("Ganzzahl erwartet"), fPosInfo);
    const int32_t hi = static_cast<TValueOrd*>(fSymValue)->GetValue();
    NewSym();
    if (fSym != syCloseRange)
        RaiseSyntaxError(syntaxText("\"]\" erwartet"), fPosInfo);
    // Errors in the expanded variables point at the whole range, from the name to the closing
    // bracket.
    const TPosInfo rangePos{saved.lastPos, fPosInfo.pos};
    // Every variable name<i> must exist with one common type that its positions accept.
    bool first = true;
    TFormulaType common = ftInteger;
    // A 64-bit counter, since a 32-bit one could not pass an upper bound of 2147483647. For x[1 ..
    // 3] the loop emits x1, x2 and x3 as three separate arguments.
    for (int64_t i = lo; i <= hi; ++i) {
        TFormulaType type;
        TValue* value = nullptr;
        TGetValueEvent calc;
        if (!IsInVarList(name + QString::number(i), type, value, &calc))
            RaiseSyntaxError(syntaxText("Ungültige Datentypen"), rangePos);
        if (!first && type != common)
            RaiseSyntaxError(syntaxText("Ungültige Datentypen"), rangePos);
        common = type;
        first = false;
        // Arguments before the range have already been counted, so the range fills the positions
        // from count onwards.
        const int position = count + int(i - lo);
        if (fd->fParamCount != -1 && position >= fd->fParamCount)
            RaiseSyntaxError(syntaxText("Zuviele aktuelle Parameter"), rangePos);
        const TFormulaTypes allowed = fd->GetParamTypeSet(position);
        // An integer is also accepted where only a real is allowed; the conversion is emitted
        // right behind the variable below.
        if (!(allowed & FormulaTypeSet(type)) && !(type == ftInteger && (allowed & ftsReal)))
            RaiseSyntaxError(syntaxText("Ungültige Datentypen"), rangePos);
        Variable(name + QString::number(i), rangePos);
        // The standard library must contain this function, since the pointer is used without a
        // check.
        if (type == ftInteger && !(allowed & ftsInteger))
            AddMethod(GetStandardLibrary()->IsInFuncList(QStringLiteral("Reelezahl"))->fOnCalculate, 1);
    }
    // A range whose lower bound exceeds the upper one, such as x[3 .. 1], emits no argument and
    // adds none; first is then still true.
    count += first ? 0 : int(int64_t(hi) - lo + 1);
    NewSym();
    return true;
}

void TFormula::Parameters(const TFunctionDescriptor* fd, int& count)
{
    ++fNesting;
    CheckNesting();
    NewSym(); // behind "("
    for (;;) {
        // At least one argument is needed once a bracket is open: an empty list makes Relation
        // fail on the ")".
        if (!TryRange(fd, count)) {
            const TFormulaType t = Relation();
            const TFormulaTypes allowed = fd->GetParamTypeSet(count);
            if (!(allowed & FormulaTypeSet(t))) {
                if (t == ftInteger && (allowed & ftsReal))
                    AddMethod(GetStandardLibrary()->IsInFuncList(QStringLiteral("Reelezahl"))->fOnCalculate, 1);
                else
                    RaiseSyntaxError(syntaxText("Ungültiger Datentyp"), fPosInfo);
            }
            ++count;
        }
        if (fSym != syComma)
            break;
        // Tested at the comma, so a surplus argument is refused before it is parsed.
        if (fd->fParamCount != -1 && count >= fd->fParamCount)
            RaiseSyntaxError(syntaxText("Zuviele aktuelle Parameter"), fPosInfo);
        NewSym();
    }
    if (fSym != syCloseBracket)
        RaiseSyntaxError(syntaxText("\")\" erwartet"), fPosInfo);
    if (fd->fParamCount != -1 && count < fd->fParamCount)
        RaiseSyntaxError(syntaxText("Zuwenig aktuelle Parameter"), fPosInfo);
    NewSym();
    --fNesting;
}

std::unique_ptr<TValue> TFormula::ReadObjectNow(const QString& fullName, const QString& path, TInstance instance,
                                                TValueClass vc)
{
    // Without an instance a bare object counts as identity 0, and a property as the value its
    // class makes from an empty text. Parsing therefore works before an object exists.
    if (!instance)
        return path.isEmpty() ? newInt(0) : vc->CreateFromStr(QString());
    if (path.isEmpty())
        return newInt(instance.Identity());
    std::unique_ptr<TValue> v;
    // A handler set by the owner replaces the built-in reading of the property path.
    if (fOnEvalPropChain)
        v = fOnEvalPropChain(fullName, instance, nullptr);
    else
        v = CreatePropValueCache(instance, path, nullptr);
    // A property without a value is replaced by an empty one here, whereas Eval ends without a
    // result for an object with a getter.
    if (!v)
        v = vc->CreateFromStr(QString());
    return v;
}

TFormulaType TFormula::Variable(const QString& name, TPosInfo namePos)
{
    QString path = name;
    TFormulaType type = ftInteger;
    TInstance instance;
    TGetInstanceEvent getter;
    TValueClass vc = nullptr;
    bool isDefault = false;
    // Objects are looked up before variables, so a property of the default object hides a variable
    // of the same name.
    if (IsInObjList(path, type, instance, &getter, vc, &isDefault)) {
        if (getter)
            AddObject(name, path, isDefault, getter, vc, namePos);
        else {
            // The property is read while parsing and the value kept, so repeated evaluations see
            // the same value until the formula is parsed again. Objects with a getter are read on
            // each Eval instead.
            std::unique_ptr<TValue> v = ReadObjectNow(name, path, instance, vc);
            AddValue(Keep(MakeCanonicalValue(std::move(v))), namePos);
        }
        return type;
    }
    TValue* value = nullptr;
    TGetValueEvent calc;
    if (IsInVarList(name, type, value, &calc)) {
        if (calc) {
            TUPNElement e;
            e.kind = ueVariable;
            e.name = name;
            e.onCalculate = calc;
            e.posInfo = namePos;
            fUPNList.push_back(std::move(e));
        } else {
            TValue* use = value;
            // A value of the canonical class is used in place, without a copy. A date, for
            // instance, is copied and converted, because the operators test for the canonical
            // classes.
            if (value->ClassType() != ValueClassOfType(type))
                use = Keep(MakeCanonicalValue(value->CreateCopy()));
            AddValue(use, namePos);
        }
        return type;
    }
    RaiseSyntaxError(QStringLiteral("Unbekannte Variable: ") + name, namePos);
}

void TFormula::ParsePropOnly()
{
    // Reads a single symbol, either a literal or a name; operators and function calls are not
    // handled in this mode.
    NewSym();
    switch (fSym) {
    case syInteger:
    case syReal:
    case syString:
    case syBoolean:
        fResultType = fSym == syInteger ? ftInteger : fSym == syReal ? ftReal : fSym == syString ? ftString : ftBoolean;
        fResultVC = fSymValue->ClassType();
        AddValue(fSymValue, fPosInfo);
        return;
    case syIdentifier:
        break;
    default:
        RaiseSyntaxError(QStringLiteral("Unbekannte Variable: ") + fSymText, fPosInfo);
    }
    const QString name = fSymText;
    TFormulaType type = ftInteger;
    TValue* value = nullptr;
    TGetValueEvent calc;
    // Variables come before objects here, the reverse of the order in Variable.
    if (IsInVarList(name, type, value, &calc)) {
        fResultType = type;
        if (calc) {
            TUPNElement e;
            e.kind = ueVariable;
            e.name = name;
            e.onCalculate = calc;
            e.posInfo = fPosInfo;
            fUPNList.push_back(std::move(e));
            fResultVC = ValueClassOfType(type);
        } else {
            // The value goes in without conversion, so the result keeps its original class, which
            // fResultVC reports.
            AddValue(value, fPosInfo);
            fResultVC = value->ClassType();
        }
        return;
    }
    QString path = name;
    TInstance instance;
    TGetInstanceEvent getter;
    TValueClass vc = nullptr;
    bool isDefault = false;
    if (!IsInObjList(path, type, instance, &getter, vc, &isDefault))
        RaiseSyntaxError(QStringLiteral("Unbekannte Variable: ") + name, fPosInfo);
    fResultType = type;
    fResultVC = vc;
    if (getter)
        AddObject(name, path, isDefault, getter, vc, fPosInfo);
    else
        AddValue(Keep(ReadObjectNow(name, path, instance, vc)), fPosInfo);
}

void TFormula::Parse()
{
    // Init empties the postfix list before the kept values are freed, so no element is left
    // pointing at a freed value.
    Init();
    fGarbageList.clear();
    fNesting = 0;
    if (fPropOnly)
        ParsePropOnly();
    else {
        NewSym();
        fResultType = Relation();
        if (!fEmbedded && fSym != syEnd)
            RaiseSyntaxError(syntaxText("Ende erwartet"), fPosInfo);
    }
    // Set last, so that an error in parsing leaves the state fresh and the next Eval parses again.
    SetState(fsParsed);
}

// ---------------------------------------------------------------- evaluation

void TFormula::Eval()
{
    TFormulaProfiler& profiler = GlbFormulaProfiler();
    // Read once, so that both ends of the measurement follow the same decision even if the
    // profiler is switched meanwhile.
    const bool profiling = profiler.Running();
    const QString text = fFormula;
    if (profiling)
        profiler.BeginMessure(text, fState == fsFresh);
    // Owns the intermediate values until Eval ends, while the stack holds plain pointers to them
    // or to values from the parse.
    std::vector<std::unique_ptr<TValue>> evalGarbage;
    struct Slot {
        TValue* value;
        TPosInfo pos;
    };
    std::vector<Slot> stack;
    try {
        if (fState == fsFresh)
            Parse();
        fResult.reset();
        bool noResult = false;
        // Callbacks run during this walk. They must not change the text or mode of this formula,
        // because Init would clear the list being walked.
        for (const TUPNElement& e : fUPNList) {
            switch (e.kind) {
            case ueValue:
                stack.push_back({e.value, e.posInfo});
                break;
            case ueVariable: {
                std::unique_ptr<TValue> v;
                try {
                    v = e.onCalculate(e.name);
                } catch (const Exception& ex) {
                    if (isCalcFamily(ex))
                        RaiseCalcError(ex.Message(), e.posInfo);
                    throw;
                }
                // A variable callback must deliver a value; null is treated as an error, unlike a
                // missing property value below.
                if (!v)
                    throw EAssertionFailed(QStringLiteral("Formula.Eval: Variable ") + e.name);
                evalGarbage.push_back(MakeCanonicalValue(std::move(v)));
                stack.push_back({evalGarbage.back().get(), e.posInfo});
                break;
            }
            case ueObject: {
                TInstance instance;
                TPropCache* cache = nullptr;
                // Called outside the try block, so an exception from the getter passes on without
                // a formula position.
                e.onGetInstance(e.name, instance, cache);
                std::unique_ptr<TValue> v;
                try {
                    if (instance && !e.path.isEmpty()) {
                        if (fOnEvalPropChain)
                            v = fOnEvalPropChain(e.fullName, instance, cache);
                        else {
                            // The resolved path is kept in the element and reused while the getter
                            // returns instances of the same class. An instance of another class,
                            // such as a descendant, causes a new chain.
                            if (!e.chain || e.chain->GetRootClass() != instance.Class)
                                e.chain = std::make_shared<TCPropInfoChain>(instance.Class, e.path);
                            v = e.chain->CreateValueCache(instance, cache);
                        }
                    } else if (instance)
                        v = newInt(instance.Identity());
                    else
                        v = e.path.isEmpty() ? newInt(0) : e.valueClass->CreateFromStr(QString());
                } catch (const Exception& ex) {
                    if (isCalcFamily(ex))
                        RaiseCalcError(ex.Message(), e.posInfo);
                    throw;
                }
                if (!v) {
                    noResult = true;
                    // This break leaves only the switch; the flag then ends the loop. The formula
                    // counts as evaluated but has no result.
                    break;
                }
                evalGarbage.push_back(MakeCanonicalValue(std::move(v)));
                stack.push_back({evalGarbage.back().get(), e.posInfo});
                break;
            }
            case ueMethod: {
                Assert(int(stack.size()) >= e.argCount, QStringLiteral("Formula.Eval: Stapel"));
                TValueList params(nullptr);
                // The arguments are the topmost entries in the order written. With 2, 3, 4 on the
                // stack and two arguments, base is 1, the method gets 3 and 4, and the stack
                // shrinks to 2.
                const size_t base = stack.size() - size_t(e.argCount);
                TPosInfo span{0, 0};
                for (size_t i = base; i < stack.size(); ++i)
                    params.Add(stack[i].value);
                // Spans from the start of the first argument to the end of the last, so an error
                // in a nested expression marks its whole extent. The span must be taken before the
                // stack shrinks.
                if (e.argCount > 0)
                    span = TPosInfo{stack[base].pos.lastPos, stack.back().pos.pos};
                stack.resize(base);
                std::unique_ptr<TValue> r;
                try {
                    r = e.method(params);
                } catch (const Exception& ex) {
                    // The list only borrows its values, which belong to evalGarbage, the parse or
                    // a library. It is emptied without freeing them on every way out, otherwise
                    // they would be freed twice.
                    params.ClearNoFree();
                    if (isCalcFamily(ex))
                        RaiseCalcError(ex.Message(), span);
                    throw;
                } catch (...) {
                    params.ClearNoFree();
                    throw;
                }
                params.ClearNoFree();
                Assert(r != nullptr, QStringLiteral("Formula.Eval: Ergebnis"));
                // The result goes on the stack unconverted, so a method has to return a value of a
                // canonical class itself.
                evalGarbage.push_back(std::move(r));
                stack.push_back({evalGarbage.back().get(), span});
                break;
            }
            }
            if (noResult)
                break;
        }
        if (!noResult && !stack.empty()) {
            TValue* last = stack.back().value;
            // A copy is needed because the top value may belong to a library or to evalGarbage,
            // and because the format set below must not alter the source.
            fResult = last->CreateCopy();
            if (fResult->ClassType() == TValueExtended::StaticClass())
                fResult->SetFormat(QStringLiteral("#,##0.00######"));
            else if (fResult->ClassType() == TValueBoolean::StaticClass())
                fResult->SetFormat(QStringLiteral("0|1"));
        }
        SetState(fsEvaluated);
    } catch (...) {
        // Closes the measurement on failure as well, so that failed runs are counted.
        if (profiling)
            profiler.StopMessure(text, true);
        throw;
    }
    if (profiling)
        profiler.StopMessure(text, false);
}

// ---------------------------------------------------------------- profiler

namespace {
int64_t ticks()
{
    // The steady clock is not affected by changes of the system time, so differences cannot be
    // negative.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

TFormulaProfiler::TFormulaProfiler() = default;

TFormulaProfiler& GlbFormulaProfiler()
{
    static TFormulaProfiler p;
    return p;
}

void TFormulaProfiler::SetRunning(bool flag)
{
    if (flag != FRunning)
        flag ? Start() : Stop();
}

// Finds the record for a formula text or creates it. The map holds plain pointers into the list;
// these survive its growth because each record is allocated separately.
TFormulaProfilerFunction* TFormulaProfiler::GetItemByFormula(const QString& formula)
{
    if (TFormulaProfilerFunction* f = FHashMap.value(formula, nullptr))
        return f;
    auto item = std::make_unique<TFormulaProfilerFunction>();
    item->Formula = formula;
    TFormulaProfilerFunction* raw = item.get();
    FFunctionList.push_back(std::move(item));
    FHashMap.insert(formula, raw);
    return raw;
}

void TFormulaProfiler::Clear()
{
    // The map goes first, since its pointers refer to records that the list is about to free.
    FHashMap.clear();
    FFunctionList.clear();
}

void TFormulaProfiler::BeginMessure(const QString& formula, bool withParse)
{
    if (!FRunning)
        return;
    TFormulaProfilerFunction* f = GetItemByFormula(formula);
    // Remembered until StopMessure, which counts the run as one with parsing only when it ends.
    f->CurrWithParse = withParse;
    f->StartCount = ticks();
}

void TFormulaProfiler::StopMessure(const QString& formula, bool withException)
{
    if (!FRunning)
        return;
    TFormulaProfilerFunction* f = GetItemByFormula(formula);
    // Nanoseconds to milliseconds: 2500000 ticks become 2.5.
    const Extended ms = Extended(ticks() - f->StartCount) / 1e6L;
    // The first run sets all three figures; taking the minimum against an initial value would
    // distort it.
    if (f->Count == 0) {
        f->Sum = f->Min = f->Max = ms;
    } else {
        f->Sum += ms;
        f->Min = std::min(f->Min, ms);
        f->Max = std::max(f->Max, ms);
    }
    ++f->Count;
    if (f->CurrWithParse)
        ++f->CountWithParse;
    if (withException)
        ++f->CountWithException;
}

void TFormulaProfiler::WriteResult(QStringList& lines) const
{
    lines << QStringLiteral("\"Formel\";\"Min\";\"Avg\";\"Max\";\"Sum\";\"Cnt\";\"CntParse\";\"CntException\";");
    // Every field is quoted and ends with a semicolon, the last one included, to match the heading
    // line.
    auto field = [](const QString& s) { return u'"' + s + QStringLiteral("\";"); };
    const QString pattern = QStringLiteral("#.00#");
    for (const auto& f : FFunctionList) {
        QString formula = f->Formula;
        // Line breaks in the formula are replaced by a blank, so that they do not split its record
        // over several lines.
        formula.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        lines << field(formula) + field(FormatFloat(pattern, f->Min)) + field(FormatFloat(pattern, f->Avg()))
                + field(FormatFloat(pattern, f->Max)) + field(FormatFloat(pattern, f->Sum))
                + field(QString::number(f->Count)) + field(QString::number(f->CountWithParse))
                + field(QString::number(f->CountWithException));
    }
}
