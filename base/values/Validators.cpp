/*
 * Checks values against permitted characters, ranges or value lists, words the rule in German, and
 * saves and restores it through a stream. A validator list asks its entries in order and stops at
 * the first refusal, while range and value validators stop at the first match; an empty validator
 * list therefore accepts, and an empty range or value set refuses. Listed objects and range bounds
 * are stored as class name and data. Reading looks the name up in the class registry, so the
 * classes must be registered before a definition is loaded.
 */
#include "base/values/Validators.h"

#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QVariant>

QK_DEFINE_CLASS(TValidator, "Validators")
QK_DEFINE_CLASS(TValidatorList, "Validators")
QK_DEFINE_CLASS(TRange, "Validators")
QK_DEFINE_CLASS(TCharValidator, "Validators")
QK_DEFINE_CLASS(TRangeValidator, "Validators")
QK_DEFINE_CLASS(TValueValidator, "Validators")

namespace {

// A value written with its class name, created again through the registry.
void writeValue(TValue* v, QIODevice& stream)
{
    WriteStringToStreamLen(v->ClassName(), stream);
    v->WriteData(stream);
}

// Mirrors writeValue: class name first, then the data. A name that belongs to no value class
// raises EReadError; otherwise an instance made from an empty text takes in its stored form
// through its own ReadData.
std::unique_ptr<TValue> readValue(QIODevice& stream)
{
    const TClassInfo* cls = FindClass(ReadStringFromStreamLen(stream));
    auto* vc = dynamic_cast<TValueClass>(cls);
    if (!vc)
        throw EReadError(QStringLiteral("Klasse %1 ist keine Werteklasse").arg(cls->ClassName()));
    std::unique_ptr<TValue> v = vc->CreateFromStr(QString());
    v->ReadData(stream);
    return v;
}

// The InheritsFrom check makes the static_cast at the end valid, so a stream naming an unrelated
// class ends in EReadError. Descendants of T are accepted.
template <class T> std::unique_ptr<T> createByName(const QString& name)
{
    const TClassInfo* cls = FindClass(name);
    if (!cls->InheritsFrom(T::StaticClass()))
        throw EReadError(QStringLiteral("Klasse %1 passt nicht").arg(name));
    TObject* o = cls->NewInstance();
    if (!o)
        throw EReadError(QStringLiteral("Klasse %1 kann nicht erzeugt werden").arg(name));
    return std::unique_ptr<T>(static_cast<T*>(o));
}

int32_t readCount(QIODevice& stream)
{
    const int32_t n = ReadLongintFromStream(stream);
    if (n < 0)
        throw EReadError(QStringLiteral("Ungültige Anzahl im Datenstrom"));
    return n;
}

} // namespace

// ---------------------------------------------------------------- list

void TValidatorList::AddValidator(TValidator* validator)
{
    Assert(validator != nullptr);
    fList.emplace_back(validator);
}

bool TValidatorList::Validate(TValue* val)
{
    for (auto& v : fList)
        if (!v->Validate(val))
            return false;
    return true;
}

// Joins the entries' fragments into one clause: the character 'x' and the range 3 to 7 give " muss
// aus den Zeichen 'x' bestehend und in '3' bis '7' sein".
QString TValidatorList::Explanation()
{
    QString s = QStringLiteral(" muss");
    for (size_t i = 0; i < fList.size(); ++i) {
        if (i > 0)
            s += QStringLiteral(" und");
        s += fList[i]->Explanation();
    }
    if (!fList.empty())
        s += QStringLiteral(" sein");
    return s;
}

void TValidatorList::WriteData(QIODevice& stream)
{
    WriteLongintToStream(int32_t(fList.size()), stream);
    for (auto& v : fList) {
        WriteStringToStreamLen(v->ClassName(), stream);
        v->WriteData(stream);
    }
}

void TValidatorList::ReadData(QIODevice& stream)
{
    const int32_t n = readCount(stream);
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<TValidator> v = createByName<TValidator>(ReadStringFromStreamLen(stream));
        TValidator* raw = v.get();
        // The list takes ownership before the data is read, hence the raw pointer; the move does
        // not relocate the object. Entries already in the list stay, as nothing is cleared first.
        fList.push_back(std::move(v));
        raw->ReadData(stream);
    }
}

// ---------------------------------------------------------------- ranges

TRange::TRange(std::unique_ptr<TValue> fromVal, std::unique_ptr<TValue> toVal)
    : fFromVal(std::move(fromVal))
    , fToVal(std::move(toVal))
{
}

// Both bounds are included. Each bound does the comparing, and its result tells where val lies
// relative to it. For 3 to 7 and val 5, 3 answers coHigher and 7 answers coLower, so 5 is inside;
// for 8 the bound 7 answers coHigher and the test fails. A missing bound or coNotEqual means
// outside.
bool TRange::IsIn(TValue* val)
{
    if (!fFromVal || !fToVal)
        return false;
    const TCompare lo = fFromVal->Compare(val);
    if (lo != coEqual && lo != coHigher)
        return false;
    const TCompare hi = fToVal->Compare(val);
    return hi == coLower || hi == coEqual;
}

QString TRange::Explanation()
{
    return (fFromVal ? fFromVal->Explanation() : QString()) + QStringLiteral(" bis ")
        + (fToVal ? fToVal->Explanation() : QString());
}

void TRange::WriteData(QIODevice& stream)
{
    Assert(fFromVal && fToVal, QStringLiteral("Validators.TRange.WriteData"));
    writeValue(fFromVal.get(), stream);
    writeValue(fToVal.get(), stream);
}

void TRange::ReadData(QIODevice& stream)
{
    fFromVal = readValue(stream);
    fToVal = readValue(stream);
}

// ---------------------------------------------------------------- characters

bool TCharValidator::IsIn(QChar c) const
{
    if (fChars.size() > 255)
        throw EIntOverflow(QStringLiteral("Integerüberlauf"));
    // A NUL as the middle of three characters marks a range, other characters stand for
    // themselves. With 'a', NUL, 'z', '_' the first pass tests a to z and skips three, the second
    // tests '_' alone. Comparison is by UTF-16 code unit, ends included.
    for (qsizetype i = 0; i < fChars.size();) {
        if (i + 2 < fChars.size() && fChars[i + 1].isNull()) {
            if (c >= fChars[i] && c <= fChars[i + 2])
                return true;
            i += 3;
        } else {
            if (c == fChars[i])
                return true;
            ++i;
        }
    }
    return false;
}

// Checks the text GetAsString returns. Empty text passes; more than 255 characters raise
// EIntOverflow, but only once the first 255 were accepted.
bool TCharValidator::Validate(TValue* val)
{
    const QString text = val->GetAsString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i >= 255)
            throw EIntOverflow(QStringLiteral("Integerüberlauf"));
        if (!IsIn(text[i]))
            return false;
    }
    return true;
}

QString TCharValidator::Explanation()
{
    QString s = QStringLiteral(" aus den Zeichen");
    bool first = true;
    for (qsizetype i = 0; i < fChars.size();) {
        if (!first)
            s += u',';
        first = false;
        s += QStringLiteral(" '") + fChars[i] + u'\'';
        if (i + 2 < fChars.size() && fChars[i + 1].isNull()) {
            s += QStringLiteral(" - '") + fChars[i + 2] + u'\'';
            i += 3;
        } else
            ++i;
    }
    return s + QStringLiteral(" bestehend");
}

void TCharValidator::WriteData(QIODevice& stream) { WriteStringToStreamLen(fChars, stream); }

void TCharValidator::ReadData(QIODevice& stream) { fChars = ReadStringFromStreamLen(stream); }

// ---------------------------------------------------------------- range validator

void TRangeValidator::AddRange(TRange* range)
{
    Assert(range != nullptr);
    fList.emplace_back(range);
}

// A null bound is stored as given; IsIn then returns false and WriteData asserts.
void TRangeValidator::AddFromTo(TValue* fromVal, TValue* toVal)
{
    auto range = std::make_unique<TRange>(std::unique_ptr<TValue>(fromVal), std::unique_ptr<TValue>(toVal));
    fList.push_back(std::move(range));
}

bool TRangeValidator::Validate(TValue* val)
{
    for (auto& r : fList)
        if (r->IsIn(val))
            return true;
    return false;
}

QString TRangeValidator::Explanation()
{
    QString s;
    for (size_t i = 0; i < fList.size(); ++i) {
        if (i > 0)
            s += QStringLiteral(" oder");
        s += QStringLiteral(" in ") + fList[i]->Explanation();
    }
    return s;
}

void TRangeValidator::WriteData(QIODevice& stream)
{
    WriteLongintToStream(int32_t(fList.size()), stream);
    for (auto& r : fList) {
        WriteStringToStreamLen(r->ClassName(), stream);
        r->WriteData(stream);
    }
}

void TRangeValidator::ReadData(QIODevice& stream)
{
    const int32_t n = readCount(stream);
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<TRange> r = createByName<TRange>(ReadStringFromStreamLen(stream));
        r->ReadData(stream);
        // Added after ReadData has succeeded, so a range whose data cannot be read does not enter
        // the list.
        fList.push_back(std::move(r));
    }
}

// ---------------------------------------------------------------- value validator

void TValueValidator::AddValue(TValue* val)
{
    Assert(val != nullptr);
    fList.emplace_back(val);
}

// The stored value does the comparing, so a wildcard text in the list admits what its pattern
// matches, and a val of a class it cannot compare with raises an exception instead of returning
// false.
bool TValueValidator::Validate(TValue* val)
{
    for (auto& v : fList)
        if (v->Compare(val) == coEqual)
            return true;
    return false;
}

// Commas separate the values and "oder" precedes the last: 1, 2 and 3 give " '1', '2' oder '3'".
QString TValueValidator::Explanation()
{
    QString s;
    for (size_t i = 0; i < fList.size(); ++i) {
        if (i > 0)
            s += (i + 1 == fList.size()) ? QStringLiteral(" oder") : QStringLiteral(",");
        s += u' ' + fList[i]->Explanation();
    }
    return s;
}

void TValueValidator::WriteData(QIODevice& stream)
{
    WriteLongintToStream(int32_t(fList.size()), stream);
    for (auto& v : fList)
        writeValue(v.get(), stream);
}

void TValueValidator::ReadData(QIODevice& stream)
{
    const int32_t n = readCount(stream);
    for (int32_t i = 0; i < n; ++i)
        fList.push_back(readValue(stream));
}

// ---------------------------------------------------------------- exception

EValidationViolation::EValidationViolation(const QString& message)
    : Exception(message)
{
}

EValidationViolation EValidationViolation::CreateForControl(const QString& msg, int aHCtx, QObject* aCtrl)
{
    EValidationViolation e(msg);
    e.fControl = aCtrl;
    e.HelpContext = aHCtx;
    // A control without that property yields 0, which is what toInt gives for an invalid variant.
    if (aHCtx == 0 && aCtrl)
        e.HelpContext = aCtrl->property("HelpContext").toInt();
    return e;
}

void EValidationViolation::CreateAndRaise(const QString& msg, int aHCtx, QObject* aCtrl)
{
    throw CreateForControl(msg, aHCtx, aCtrl);
}

// The local static makes the registrations run once, however often the function is called; the
// first call comes from the initialiser below, during program start.
void RegisterValidatorClasses()
{
    static const bool done = [] {
        RegisterClass(TRangeValidator::StaticClass());
        RegisterClass(TValueValidator::StaticClass());
        RegisterClass(TCharValidator::StaticClass());
        RegisterClass(TRange::StaticClass());
        return true;
    }();
    (void)done;
}

namespace {
const bool registered = (RegisterValidatorClasses(), true);
}
