/*
 * Decides which records of an index walk are accepted and how far the walk can be shortened. A
 * filter supplies a start key and an end key, a stop test for keys past the end, a step key that
 * jumps over unwanted stretches, and a test per record. Value filters pair a reference, which
 * fetches a value from the instance, with a validator list that checks it; the same pairs supply
 * the key bounds. The combined filter asks its parts in turn and intersects their ranges. Streams
 * hold the items in a fixed order without tags, so reading and writing methods must change
 * together.
 */
#include "base/records/Filters.h"
#include "base/records/ObjektFilter.h"

#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/CTypInfo.h"
#include "base/values/Formula.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <algorithm>
#include <cstring>
#include <memory>

QK_DEFINE_CLASS(TFilter, "Filters")
QK_DEFINE_CLASS(TKeyFilter, "Filters")
QK_DEFINE_CLASS_EX(TExpressionFilter, "Filters", [](auto& m) {
    // Publishing the expression as a string property lets code that works on property lists read
    // and set it without knowing the class.
    m.AddProp(QStringLiteral("expression"), GetTypeInfoPP(tikString),
              [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<TExpressionFilter>(i)->expression; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TExpressionFilter>(i)->expression = v.Str; });
})
QK_DEFINE_CLASS(TReference, "Filters")
QK_DEFINE_CLASS(TFieldRef, "Filters")
QK_DEFINE_CLASS(TPropRef, "Filters")
QK_DEFINE_CLASS(TInternalValueFilter, "Filters")
QK_DEFINE_CLASS(TValueFilter, "Filters")
QK_DEFINE_CLASS(TValueExprFilter, "Filters")
// Component streams reach the parts of a combined filter through these properties.
QK_DEFINE_CLASS_EX(TUniversalFilter, "Filters", [](auto& m) {
    // There is no setter: the part belongs to the combined filter, and a reader of properties
    // fills the existing object instead of replacing it.
    m.AddProp(QStringLiteral("valueFilter"), TValueFilter::StaticClass()->ClassInfo(),
              QK_GETOBJ(TUniversalFilter, valueFilter), nullptr);
    m.AddProp(QStringLiteral("exprFilter"), TExpressionFilter::StaticClass()->ClassInfo(),
              QK_GETOBJ(TUniversalFilter, exprFilter), nullptr);
})

namespace {

const QString kCRLF = QStringLiteral("\r\n");

TRecord* asRecord(TObject* instance, const char* where)
{
    // A null instance fails the cast as well, so one assertion covers both a missing instance and
    // one that is no record; the text names the operation that was called.
    auto* rec = dynamic_cast<TRecord*>(instance);
    Assert(rec != nullptr, QString::fromLatin1(where));
    return rec;
}

// Bytes left to read; a reader of optional trailing items looks at it.
qint64 bytesLeft(QIODevice& stream)
{
    // A sequential device has no meaningful size or position, so what it has ready for reading
    // stands in for the remainder.
    return stream.isSequential() ? stream.bytesAvailable() : stream.size() - stream.pos();
}

int32_t readCount(QIODevice& stream)
{
    const int32_t n = ReadLongintFromStream(stream);
    // A negative count would make the reading loops run zero times and leave the stream out of
    // step with its items; raising here reports the damage where it occurs. Zero is a valid count.
    if (n < 0)
        throw EReadError(QStringLiteral("Ungültige Anzahl im Datenstrom"));
    return n;
}

// Lines each followed by CR LF, as stored filters keep string lists.
QString linesText(const QStringList& lines)
{
    QString s;
    // The break behind the last line is kept too: two empty lines give two breaks, while an empty
    // list gives an empty text, so the two stay distinguishable.
    for (const QString& l : lines)
        s += l + kCRLF;
    return s;
}

// Tests the class alone. Text fetched from a record has this class too, but with fWildcard
// switched off; isPattern tells whether * and ? are really in effect.
bool isWildcardText(TValue* v) { return dynamic_cast<TValueStringWildCard*>(v) != nullptr; }

bool isPattern(TValue* v)
{
    auto* w = dynamic_cast<TValueStringWildCard*>(v);
    return w && w->fWildcard;
}

// The text of a bound up to its first wildcard.
QString textBeforeWildcards(TValue* v)
{
    QString s = v->GetAsString();
    const qsizetype q = s.indexOf(u'?');
    const qsizetype a = s.indexOf(u'*');
    // The earlier of the two wildcards decides: "Me?er*" is cut to "Me", "Mei*r?" to "Mei". Text
    // without a wildcard stays whole, and a leading wildcard leaves an empty text, which does not
    // restrict a key.
    qsizetype cut = -1;
    if (q >= 0)
        cut = q;
    if (a >= 0 && (cut < 0 || a < cut))
        cut = a;
    if (cut >= 0)
        s.truncate(cut);
    return s;
}

QString fillRightMax(TTable* table, const QString& text)
{
    // An upper bound has to lie behind every key that begins with the text, so the rest is filled
    // with high characters. Which filling fits depends on whether the table has a dictionary.
    return table->GetDictionary() ? FillRightMaxStr(text) : FillRightMaxACSStr(text);
}

// The names under which value filters name a field: an enumeration id is found as _ID, or as
// _Nr holding the number within the enumeration.
QStringList filterNamesOf(const TField* f)
{
    // The order of the names is fixed: callers take index 1 to mean a number within the
    // enumeration and add the enumeration's base to it. A new name must not be inserted before it.
    if (f->GetEnumIDAttrib())
        return {f->fName + QStringLiteral("_ID"), f->fName + QStringLiteral("_Nr")};
    return {f->fName};
}

int32_t ordinalOf(TValue* v)
{
    if (auto* o = dynamic_cast<TValueOrd*>(v))
        return o->GetValue();
    return StrToInt(v->GetAsString().trimmed());
}

// Compares a bound with the current key value of a segment while stepping.
TCompare stepCompare(TValue* bound, TValue* current, bool caseIn, const QString& filler)
{
    // These two hold the copies that bound and current may be redirected to, so they have to live
    // until the comparison is done.
    std::unique_ptr<TValue> filledBound;
    std::unique_ptr<TValue> filledCurrent;
    // Wildcards are replaced by the filler before comparing. The caller passes the lowest filler
    // for a lower bound and the highest for an upper bound, so the pattern stands for the edge of
    // the range it covers.
    if (auto* w = dynamic_cast<TValueStringWildCard*>(bound)) {
        filledBound = TValueStringWildCard::CreateAsCopy(w->SubstWildCards(filler));
        bound = filledBound.get();
    } else if (auto* c = dynamic_cast<TValueStringWildCard*>(current)) {
        filledCurrent = TValueStringWildCard::CreateAsCopy(c->SubstWildCards(filler));
        current = filledCurrent.get();
    }
    if (caseIn && dynamic_cast<TValueText*>(bound)) {
        Assert(dynamic_cast<TValueText*>(current) != nullptr, QStringLiteral("Filters.TInternalValueFilter.BuildStepKey"));
        // Case-insensitive comparison marks its operands; the stored bound must stay case-sensitive.
        if (!filledBound) {
            filledBound = bound->CreateCopy();
            bound = filledBound.get();
        }
        return CompareValues(bound, current, true, false);
    }
    // The result describes the second operand as seen from the first: coLower means that the
    // current value lies below the bound.
    return bound->Compare(current);
}

std::unique_ptr<TValue> shiftedBound(TValue* bound, int32_t base)
{
    // Turns a number within an enumeration into the id stored in the key: number 3 with base 100
    // becomes 103. The result is a new value, the filter's own bound stays unchanged.
    return TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), ordinalOf(bound) + base);
}

// The dictionary field behind the last property of a path, when the path ends at a table field.
TField* baseFieldOf(const TCPropInfoChain& chain)
{
    if (chain.GetEmpty())
        return nullptr;
    // When the owner of the last property is not a record class, or has no table, there is no
    // field to find and callers format the value by its class alone.
    auto* rc = dynamic_cast<const TRecordClassInfo*>(chain.GetLastClass());
    if (!rc)
        return nullptr;
    TTable* t = rc->GetTable();
    if (!t)
        return nullptr;
    const TPropInfo* pi = chain.GetLastProp()->GetPropInfo();
    // A decoration of the property that names a field takes precedence over the memory offset.
    // Relations are left out because the property then leads to another record and not to a field
    // value.
    if (const TPropDeco* d = rc->GetPropDecoByPropNameIdx(pi->NameIndex))
        if (!(d->flags & PropDecoFlag(pdRelation)))
            if (auto* f = dynamic_cast<TField*>(d->ddObject))
                return f;
    // A negative offset means that the property is not backed by a member at a known place, so no
    // field can be looked up by it.
    return pi->FieldOffset >= 0 ? t->GetFieldByOffset(pi->FieldOffset) : nullptr;
}

QString formatCurrencyFixed(Currency c)
{
    const int64_t raw = c.Raw();
    // Negating the smallest 64-bit number directly would overflow. Adding 1 before the negation
    // and again afterwards, in unsigned arithmetic, avoids that.
    const uint64_t mag = raw < 0 ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    // The raw amount counts ten-thousandths and is split by integer arithmetic, which avoids
    // rounding: raw -12345 gives 1 and 2345, hence "-1,2345" with a comma as separator, padded on
    // the left to 10 characters. The remainder needs its leading zeros, or 1.0005 would read 1.5.
    QString s = QString::number(mag / 10000) + FormatSettings().DecimalSeparator
        + QStringLiteral("%1").arg(qulonglong(mag % 10000), 4, 10, QLatin1Char('0'));
    if (raw < 0)
        s.prepend(u'-');
    return s.rightJustified(10, u' ');
}

// The text of one bound in an explanation.
QString boundText(TValue* bound, TValueClass vc, TField* baseField, PTypeInfo propType)
{
    if (vc && vc->InheritsFrom(TValueEnum::StaticClass())) {
        QStringList texts;
        // Yes/no values are tested first because their texts are fixed, whether or not a field is
        // known. Next come the field's texts, then the names of the property's type.
        if (vc->InheritsFrom(TValueBoolean::StaticClass()))
            texts = {QStringLiteral("Nein"), QStringLiteral("Ja")};
        else if (baseField)
            baseField->GetEnumTexts(&texts);
        else if (propType && propType->Kind == tkEnumeration) {
            // The first two characters of each type name are dropped, so a name such as "abOffen"
            // is shown as "Offen".
            for (int64_t i = propType->MinValue; i <= propType->MaxValue; ++i)
                texts << propType->NameList.value(int(i - propType->MinValue)).mid(2);
        }
        // The cast keeps the low 8 bits, so the index cannot be negative and the check against the
        // upper end suffices.
        const int index = uint8_t(ordinalOf(bound));
        if (index >= texts.size())
            throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
        return texts[index];
    }
    if (vc
        && (vc->InheritsFrom(TValueDateTime::StaticClass()) || vc->InheritsFrom(TValueDate::StaticClass())
            || vc->InheritsFrom(TValueTime::StaticClass()))) {
        // Date and time together are the default, also when no field is known; a field of one of
        // the two types below shortens it.
        QString format = QStringLiteral("dd.mm.yyyy hh:nn:ss");
        if (baseField && baseField->fDataType == 3)
            format = QStringLiteral("dd.mm.yyyy");
        else if (baseField && baseField->fDataType == 4)
            format = QStringLiteral("hh:nn:ss");
        if (auto* dt = dynamic_cast<TValueDateTime*>(bound))
            return dt->GetAsStringFmt(format);
        if (auto* d = dynamic_cast<TValueDate*>(bound))
            return FormatDateTime(format, d->GetAsDateTime());
        if (auto* t = dynamic_cast<TValueTime*>(bound))
            return FormatDateTime(format, t->GetAsDateTime());
        return bound->GetAsString();
    }
    if (vc && vc->InheritsFrom(TValueFloat::StaticClass())) {
        if (vc->InheritsFrom(TValueCurrency::StaticClass())) {
            if (auto* c = dynamic_cast<TValueCurrency*>(bound))
                return formatCurrencyFixed(c->GetAsCurr());
        }
        if (auto* f = dynamic_cast<TValueFloat*>(bound)) {
            // Fixed point with 4 decimals for amounts, 6 otherwise, in a field 14 less the decimals.
            const int decimals = vc->InheritsFrom(TValueCurrency::StaticClass()) ? 4 : 6;
            QString s = QString::number(double(f->GetValue()), 'f', decimals);
            s.replace(u'.', FormatSettings().DecimalSeparator);
            // With 6 decimals the width is 8, so 1.5 becomes "1.500000" and just fills it; with 4
            // decimals the width is 10. Longer numbers are not cut.
            return s.rightJustified(14 - decimals, u' ');
        }
    }
    return bound->GetAsString();
}

} // namespace

// ---------------------------------------------------------------- TFilter

TKeyBuffer TFilter::BuildStartKey(TRecord* instance)
{
    // By default a filter spans the whole index the record is positioned on: from its smallest key
    // here to its largest in BuildEndKey. Derived filters start from these keys and narrow them.
    return instance->BuildMinKeyBuffer(uint8_t(instance->GetPB()->fKeyNo));
}

TKeyBuffer TFilter::BuildEndKey(TRecord* instance)
{
    return instance->BuildMaxKeyBuffer(uint8_t(instance->GetPB()->fKeyNo));
}

// foNone tells the walk to go on from the current key without a jump, and the key buffer stays
// untouched.
TFillOp TFilter::BuildStepKey(TRecord*, TKeyBuffer&, bool, int16_t) { return foNone; }

bool TFilter::StopFilter(TRecord*, const TKeyBuffer&) { return false; }

// ---------------------------------------------------------------- TKeyFilter

TKeyFilter::TKeyFilter() { Clear(); }

bool TKeyFilter::Filter(TRecord* instance)
{
    Assert(instance != nullptr, QStringLiteral("Filters.TKeyFilter.Filter"));
    if (GetIsEmpty())
        return true;
    TMkPB* pb = instance->GetPB();
    const uint8_t keyNo = uint8_t(pb->fKeyNo);
    // The test uses the key in the record's position block, not the record's fields, so the block
    // must stand on this record and its key number must be the one the bounds were built for. Both
    // bounds are part of the range: only a key below startKey or above endKey fails.
    return instance->CompareKeyBuffer(keyNo, startKey, *pb->fKeyBuffer) != coLower
        && instance->CompareKeyBuffer(keyNo, endKey, *pb->fKeyBuffer) != coHigher;
}

bool TKeyFilter::StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer)
{
    Assert(instance != nullptr, QStringLiteral("Filters.TKeyFilter.StopFilter"));
    if (GetIsEmpty())
        return false;
    // A key equal to endKey does not stop the walk, since further records with the same key may
    // follow. Keys below startKey do not stop it either.
    return instance->CompareKeyBuffer(uint8_t(instance->GetPB()->fKeyNo), endKey, aKeyBuffer) == coHigher;
}

void TKeyFilter::Clear()
{
    // The whole buffers are zeroed, not just the part used by a key. The constructor relies on
    // this to give both members a defined content.
    std::memset(&startKey, 0, sizeof startKey);
    std::memset(&endKey, 0, sizeof endKey);
}

void TKeyFilter::ReadData(QIODevice& stream)
{
    // Start key first, then end key, as WriteData stores them. Keys are raw bytes, which is why
    // they are read by the single-byte variant and not as text.
    SetKeyBufferBytes(startKey, ReadStringFromStreamLenAnsi(stream));
    SetKeyBufferBytes(endKey, ReadStringFromStreamLenAnsi(stream));
}

void TKeyFilter::WriteData(QIODevice& stream)
{
    WriteStringToStreamLen(KeyBufferBytes(startKey), stream);
    WriteStringToStreamLen(KeyBufferBytes(endKey), stream);
}

void TKeyFilter::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TKeyFilter*>(source);
    Assert(src != nullptr, QStringLiteral("Filters.TKeyFilter.Assign"));
    startKey = src->startKey;
    endKey = src->endKey;
}

// ---------------------------------------------------------------- expression

bool FilterExpressionTest(TObject* instance, const QString& expression, TFormula* formula)
{
    // Tests one instance against a condition. No condition accepts everything, and a condition
    // without a result rejects. A caller that passes a formula keeps it and has it reused from
    // instance to instance; without one a temporary formula is built for this call.
    if (expression.isEmpty())
        return true;
    std::unique_ptr<TFormula> temporary;
    if (!formula) {
        temporary = std::make_unique<TFormula>();
        formula = temporary.get();
    }
    auto* rec = dynamic_cast<TRecord*>(instance);
    // The condition addresses the instance by this name: a record by its table name, another
    // object by its class name without the first letter, so an object of class TAdresse is
    // addressed as Adresse.
    const QString name = rec ? rec->GetTableName() : instance->ClassName().mid(1);
    // A reused formula still knows the previous instance under this name. It has to go before the
    // new one is added, and both must happen before the expression is set.
    formula->RemoveObject(name);
    formula->AddSimpleObject(name, TInstance(instance));
    formula->SetPropPathOrExpr(expression);
    formula->Eval();
    // The result is judged by its text, and "1" alone counts as true. A condition that yields 2 or
    // "true" rejects the record.
    return formula->Result() && formula->Result()->GetAsString() == QLatin1String("1");
}

bool TExpressionFilter::Filter(TRecord* instance) { return FilterExpressionTest(instance, expression, formula); }

void TExpressionFilter::ReadData(QIODevice& stream) { expression = ReadStringFromStreamLen(stream); }

void TExpressionFilter::WriteData(QIODevice& stream) { WriteStringToStreamLen(expression, stream); }

void TExpressionFilter::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TExpressionFilter*>(source);
    Assert(src != nullptr, QStringLiteral("Filters.TExpressionFilter.Assign"));
    expression = src->expression;
    // The formula is shared, not copied: both filters then evaluate in the same object, which must
    // outlive them and takes on the instance of whichever filter ran last.
    formula = src->formula;
}

// ---------------------------------------------------------------- references

void TReference::WriteData(QIODevice& stream) { WriteStringToStreamLen(name, stream); }

// Just the name is stored. The class of the reference is written in front of it by
// WriteValueTestList, because the reader must create the object before it can fill it.
void TReference::ReadData(QIODevice& stream) { name = ReadStringFromStreamLen(stream); }

namespace {
TField* fieldOfTable(TTable* table, const QString& name)
{
    Assert(table != nullptr, QStringLiteral("Filters.TFieldRef: keine Tabelle"));
    TField* f = table->GetFieldByUpcaseName(name);
    return f ? f : table->GetFieldByName(name); // the lookup's own error for a missing field
}

// A record's text is compared as it stands: a * or ? in it is no pattern.
std::unique_ptr<TValue> recordText(const QString& text)
{
    std::unique_ptr<TValueStringWildCard> v = TValueStringWildCard::CreateAsCopy(text);
    // The class matches what ValueClass reports for text, so values and bounds are of one kind;
    // the flag set here separates a literal "A*" in a record from the pattern "A*" in a bound.
    v->fWildcard = false;
    return v;
}
} // namespace

TValueClass TFieldRef::ValueClass(const TClassInfo* rootClass)
{
    auto* rc = dynamic_cast<const TRecordClassInfo*>(rootClass);
    Assert(rc != nullptr, QStringLiteral("Filters.TFieldRef.ValueClass"));
    TValueClass vc = fieldOfTable(rc->GetTable(), name)->ValueClass();
    // Character fields report the wildcard class, so bounds created from this class can hold
    // patterns such as "Mei*". Other fields keep their own class.
    return vc->InheritsFrom(TValueChar::StaticClass()) ? TValueStringWildCard::StaticClass() : vc;
}

std::unique_ptr<TValue> TFieldRef::CreateValue(TObject* instance)
{
    TRecord* rec = asRecord(instance, "Filters.TFieldRef.CreateValue");
    std::unique_ptr<TValue> v(fieldOfTable(rec->GetTable(), name)->CreateValue(rec));
    if (dynamic_cast<TValueChar*>(v.get()))
        return recordText(v->GetAsString());
    return v;
}

TPropRef::TPropRef() = default;
TPropRef::TPropRef(const QString& aName) : TReference(aName) { }
TPropRef::~TPropRef() = default;

std::unique_ptr<TPropRef> TPropRef::CreateFromProperty(const TCPropInfoChain& propInfoChain)
{
    return std::make_unique<TPropRef>(propInfoChain.GetName());
}

TCPropInfoChain& TPropRef::ChainFor(const TClassInfo* rootClass)
{
    // The parsed path is kept for one class and one name. Since the name can be changed from
    // outside, it is compared as well. Records of one class reuse the chain; alternating between
    // classes parses the path again each time.
    if (!fChain || fChain->GetRootClass() != rootClass || fChainName != name) {
        fChain.reset();
        // The new chain is built before the members change. If the path is invalid and this
        // raises, no chain is kept and the next call tries again. A reference returned earlier is
        // invalid once the chain has been replaced.
        auto chain = std::make_unique<TCPropInfoChain>(rootClass, name);
        fChain = std::move(chain);
        fChainName = name;
    }
    return *fChain;
}

namespace {
bool isStringClass(TValueClass vc)
{
    return vc && (vc->InheritsFrom(TValueString::StaticClass()) || vc->InheritsFrom(TValueShortString::StaticClass()));
}
} // namespace

TValueClass TPropRef::ValueClass(const TClassInfo* rootClass)
{
    TValueClass vc = ChainFor(rootClass).GetValueClass();
    // Both kinds of string property are treated like character fields in TFieldRef, so their
    // bounds may hold patterns.
    return isStringClass(vc) ? TValueStringWildCard::StaticClass() : vc;
}

std::unique_ptr<TValue> TPropRef::CreateValue(TObject* instance)
{
    TInstance inst(instance);
    TCPropInfoChain& chain = ChainFor(inst.Class);
    std::unique_ptr<TValue> v;
    if (isStringClass(chain.GetValueClass())) {
        // An object missing along the path leaves no last instance. Such a property is compared as
        // an empty text instead of failing the whole test.
        const TInstance last = chain.LastInstance(inst);
        v = recordText(last ? chain.GetLastProp()->GetStrProp(last) : QString());
    } else
        v = chain.CreateValue(inst);
    Assert(v != nullptr, QStringLiteral("Filters.TPropRef.CreateValue"));
    return v;
}

void RegisterFilterClasses()
{
    // The initialisation of a local static runs once, so repeated calls do not register the
    // classes twice. Without registration ReadValueTestList could not find them by the class names
    // in a stream.
    static const bool done = [] {
        RegisterClass(TFieldRef::StaticClass());
        RegisterClass(TPropRef::StaticClass());
        return true;
    }();
    (void)done;
}

namespace {
// Registered while the unit is loaded, withdrawn at shutdown.
struct FilterClassRegistration {
    FilterClassRegistration() { RegisterFilterClasses(); }
    ~FilterClassRegistration()
    {
        UnRegisterClass(TFieldRef::StaticClass());
        UnRegisterClass(TPropRef::StaticClass());
    }
} filterClassRegistration;
} // namespace

// ---------------------------------------------------------------- TInternalValueFilter

TInternalValueFilter::TInternalValueFilter() = default;

// Owned validators and references are held as plain pointers and have to be freed explicitly;
// borrowed ones are left to their filter.
TInternalValueFilter::~TInternalValueFilter() { DropEntriesFrom(0, true); }

// The three lists run in parallel: index i of each describes the same entry, so they must grow and
// shrink together. An entry with owned set to false points to objects of another filter, which
// must live at least as long as the entry.
void TInternalValueFilter::AppendEntry(TValidatorList* validators, TReference* reference, bool owned)
{
    valList.push_back(validators);
    refList.push_back(reference);
    fOwned.push_back(owned);
}

void TInternalValueFilter::DropEntriesFrom(int index, bool freeOwned)
{
    for (size_t i = size_t(std::max(index, 0)); i < refList.size(); ++i)
        if (freeOwned && fOwned[i]) {
            delete valList[i];
            delete refList[i];
        }
    // The check keeps resize from growing the lists: an index beyond the end would otherwise
    // append empty entries with null pointers. A negative index drops everything.
    if (size_t(std::max(index, 0)) < refList.size()) {
        valList.resize(size_t(std::max(index, 0)));
        refList.resize(size_t(std::max(index, 0)));
        fOwned.resize(size_t(std::max(index, 0)));
    }
}

void TInternalValueFilter::Clear() { DropEntriesFrom(0, true); }

void TInternalValueFilter::DeleteEntry(int i)
{
    const size_t at = size_t(i);
    if (fOwned.at(at)) {
        delete valList[at];
        delete refList[at];
    }
    // Later entries move down by one, so a caller that deletes while counting upwards has to look
    // at the same index again.
    valList.erase(valList.begin() + i);
    refList.erase(refList.begin() + i);
    fOwned.erase(fOwned.begin() + i);
}

// All entries must accept, and the first refusal ends the test. Without entries everything passes.
// It needs no key or position block and therefore works for plain objects as well as records.
bool TInternalValueFilter::ValueTest(TObject* instance)
{
    for (size_t i = 0; i < refList.size(); ++i) {
        std::unique_ptr<TValue> v = refList[i]->CreateValue(instance);
        if (!valList[i]->Validate(v.get()))
            return false;
    }
    return true;
}

bool TInternalValueFilter::Filter(TRecord* instance) { return ValueTest(instance); }

void TInternalValueFilter::AddRange(const QString& name, TValue* fromVal, TValue* toVal, bool useValidatorIfExists)
{
    // Both bounds belong to this method from the first line on, so they are freed if a later step
    // raises before they are handed over.
    std::unique_ptr<TValue> from(fromVal);
    std::unique_ptr<TValue> to(toVal);
    const QString up = name.toUpper();
    TValidatorList* target = nullptr;
    TRangeValidator* rangeValidator = nullptr;
    // With the flag set, a further range joins an existing one: 1 to 5 and then 8 to 9 for the
    // same name end up in one validator. Without it a separate entry is appended, which ValueTest
    // demands in addition to the others.
    if (useValidatorIfExists) {
        for (size_t i = 0; i < refList.size() && !rangeValidator; ++i) {
            if (refList[i]->name.toUpper() != up)
                continue;
            // The search goes on until an entry with a range validator turns up. If none of the
            // matching entries has one, the last of them receives the new validator.
            target = valList[i];
            for (int k = target->Count() - 1; k >= 0 && !rangeValidator; --k)
                rangeValidator = dynamic_cast<TRangeValidator*>(target->Get(k));
        }
    }
    if (!target) {
        target = new TValidatorList;
        AppendEntry(target, new TPropRef(up), true);
    }
    if (!rangeValidator) {
        rangeValidator = new TRangeValidator;
        target->AddValidator(rangeValidator);
    }
    rangeValidator->AddFromTo(from.release(), to.release());
}

void TInternalValueFilter::AddPropValidatorList(const TCPropInfoChain& propInfoChain, TValidatorList* validatorList)
{
    // Ownership of the list passes to the filter, and it is freed here if the reference cannot be
    // created.
    std::unique_ptr<TValidatorList> list(validatorList);
    std::unique_ptr<TPropRef> ref = TPropRef::CreateFromProperty(propInfoChain);
    AppendEntry(list.release(), ref.release(), true);
}

// Finds the widest span over the ranges stored under a name, ignoring case: 5 to 10 and 20 to 30
// give 5 to 30. The span may include values that the validators reject, so it serves to limit the
// walk while Filter still decides. The returned pointers belong to the validators and must not be
// freed; after a false result they may be set but are not to be used.
bool TInternalValueFilter::RangeAvailable(const QString& name, TValue*& fromVal, TValue*& toVal)
{
    fromVal = nullptr;
    toVal = nullptr;
    const QString up = name.toUpper();
    for (size_t i = 0; i < refList.size(); ++i) {
        if (refList[i]->name.toUpper() != up)
            continue;
        TValidatorList* list = valList[i];
        for (int k = 0; k < list->Count(); ++k) {
            auto* rv = dynamic_cast<TRangeValidator*>(list->Get(k));
            if (!rv)
                continue;
            for (int r = 0; r < rv->Count(); ++r) {
                TValue* lo = rv->Get(r)->FromVal();
                TValue* hi = rv->Get(r)->ToVal();
                if (!lo || !hi)
                    continue;
                // Two patterns have no usable order, so no common span can be formed from them.
                // The callers then leave the key unrestricted.
                if (fromVal && isPattern(fromVal) && isPattern(lo))
                    return false;
                if (!fromVal || fromVal->Compare(lo) == coLower)
                    fromVal = lo;
                if (toVal && isPattern(toVal) && isPattern(hi))
                    return false;
                if (!toVal || toVal->Compare(hi) == coHigher)
                    toVal = hi;
            }
        }
    }
    return fromVal && toVal;
}

// Looks for bounds under each name of the field and takes the first name that has some. The bounds
// point either into the filter or into shifted, so the caller must keep shifted alive as long as
// it uses them.
bool TInternalValueFilter::FieldRangeHull(TField* field, int, TValue*& fromVal, TValue*& toVal,
                                          std::unique_ptr<TValue> shifted[2])
{
    const QStringList names = filterNamesOf(field);
    for (int n = 0; n < names.size(); ++n) {
        if (!RangeAvailable(names[n], fromVal, toVal))
            continue;
        // Numbers within the enumeration have to be raised by its base, because the key holds the
        // full id.
        if (n == 1) {
            const int32_t base = field->GetEnumIDAttrib()->fBase;
            shifted[0] = shiftedBound(fromVal, base);
            shifted[1] = shiftedBound(toVal, base);
            fromVal = shifted[0].get();
            toVal = shifted[1].get();
        }
        return true;
    }
    return false;
}

TKeyBuffer TInternalValueFilter::BuildBoundKey(TRecord* instance, bool end)
{
    asRecord(instance, "Filters.TInternalValueFilter.BuildStartKey");
    const uint8_t keyNo = uint8_t(instance->GetPB()->fKeyNo);
    // The key starts at the extreme of the index, and just the first segment is replaced below.
    // The remaining segments keep their lowest or highest values, so no record with a matching
    // first segment is cut off.
    TKeyBuffer kb = end ? TFilter::BuildEndKey(instance) : TFilter::BuildStartKey(instance);
    TTable* table = instance->GetTable();
    TIndex* index = table ? table->GetIndexByNo(keyNo) : nullptr;
    if (!index || index->GetSegmentCount() == 0)
        return kb;
    TField* f = index->GetSegment(0)->fField;
    TValue* lo = nullptr;
    TValue* hi = nullptr;
    std::unique_ptr<TValue> shifted[2];
    // Without a usable bound on the first segment the walk covers the whole index, and later
    // segments are left to BuildStepKey.
    if (!FieldRangeHull(f, 0, lo, hi, shifted))
        return kb;
    TValue* bound = end ? hi : lo;
    if (!isWildcardText(hi)) {
        // The value is laid over the bytes of the key, so the assignment writes the bound into the
        // buffer in the field's own format.
        std::unique_ptr<TValue> v = f->ValueClass()->Create(kb.key, f->fSize);
        v->Assign(bound);
    } else {
        // For a bound "Mei*" the start key holds "Mei" and the end key "Mei" followed by high
        // characters, which encloses all texts beginning with "Mei".
        QString text = textBeforeWildcards(bound);
        if (end)
            text = fillRightMax(table, text);
        SetStringKeySegment(kb, 0, text, uint8_t(f->fSize));
    }
    return kb;
}

TKeyBuffer TInternalValueFilter::BuildStartKey(TRecord* instance) { return BuildBoundKey(instance, false); }

TKeyBuffer TInternalValueFilter::BuildEndKey(TRecord* instance) { return BuildBoundKey(instance, true); }

bool TInternalValueFilter::StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer)
{
    if (GetIsEmpty())
        return false;
    asRecord(instance, "Filters.TInternalValueFilter.StopFilter");
    // The end key is built anew for each call, so a change of the bounds takes effect at once. The
    // walk ends at the first key behind it.
    const TKeyBuffer end = BuildEndKey(instance);
    return instance->CompareKeyBuffer(uint8_t(instance->GetPB()->fKeyNo), end, aKeyBuffer) == coHigher;
}

// Lets a walk skip stretches in which a later key segment is out of range. In an index over
// customer and day with days 10 to 20, an ascending walk at (5, 3) is moved to (5, 10) and foMin
// returned; at (5, 25) the day is filled to its extreme, so the walk leaves customer 5, and foMax
// is returned. With foNone the key is unchanged.
TFillOp TInternalValueFilter::BuildStepKey(TRecord* instance, TKeyBuffer& aKeyBuffer, bool descending, int16_t)
{
    if (!instance)
        return foNone;
    TFillOp result = foNone;
    const uint8_t keyNo = uint8_t(instance->GetPB()->fKeyNo);
    TTable* table = instance->GetTable();
    TIndex* index = table ? table->GetIndexByNo(keyNo) : nullptr;
    // The first segment is already limited by the start and end keys, so an index with a single
    // segment offers nothing to skip.
    if (!index || index->GetSegmentCount() < 2)
        return foNone;
    int offset = index->GetSegment(0)->fField->fSize;
    for (int i = 1; i < index->GetSegmentCount(); ++i) {
        TSegment* seg = index->GetSegment(i);
        TField* f = seg->fField;
        // Offsets and lengths are handed on as 8-bit numbers, so segments reaching beyond 255
        // bytes are not considered.
        if (offset + f->fSize > 255)
            break;
        // True when the walk meets the values of this segment from high to low, which happens if
        // exactly one of walk and segment is descending. Lower and upper bound then swap their
        // roles.
        const bool reversed = descending != seg->GetDescending();
        const QStringList names = filterNamesOf(f);
        for (int n = 0; n < names.size(); ++n) {
            TValue* lo = nullptr;
            TValue* hi = nullptr;
            // Once foMax is set the rest of the key must go to its extreme, so bounds of later
            // segments no longer matter and the fill further down handles them.
            if (result != foMax && RangeAvailable(names[n], lo, hi)) {
                std::unique_ptr<TValue> shifted[2];
                if (n == 1) {
                    const int32_t base = f->GetEnumIDAttrib()->fBase;
                    shifted[0] = shiftedBound(lo, base);
                    shifted[1] = shiftedBound(hi, base);
                    lo = shifted[0].get();
                    hi = shifted[1].get();
                }
                // Laid over the key buffer at the segment's offset: it shows the current value for
                // the comparison, and assigning to it later changes the key itself.
                std::unique_ptr<TValue> current = f->ValueClass()->Create(aKeyBuffer.key + offset, f->fSize);
                // Just the first segment found out of range decides the direction. Segments before
                // it stay as they are, and those behind it are reset to match.
                if (result == foNone) {
                    if (stepCompare(lo, current.get(), seg->GetCaseIn(), MinACSString()) == coLower)
                        result = reversed ? foMax : foMin;
                    else if (stepCompare(hi, current.get(), seg->GetCaseIn(), MaxACSString()) == coHigher)
                        result = reversed ? foMin : foMax;
                }
                if (result == foMax)
                    instance->BuildMinOrMaxKeyBufferSegment(keyNo, int16_t(i), aKeyBuffer, !descending);
                else if (result == foMin) {
                    // The bound the walk meets first: at a reversed segment with days 10 to 20
                    // that is 20, otherwise 10.
                    TValue* bound = reversed ? hi : lo;
                    // A pattern cannot be stored in a key as it stands. Its fixed beginning is
                    // written instead, filled up with high characters when the walk comes from
                    // above.
                    if (isPattern(bound)) {
                        QString text = textBeforeWildcards(bound);
                        if (reversed)
                            text = fillRightMax(table, text);
                        SetStringKeySegment(aKeyBuffer, uint8_t(offset), text, uint8_t(f->fSize));
                    } else
                        current->Assign(bound);
                }
                break;
            }
            // A segment without bounds behind a changed one must not keep its old value, or the
            // jump would overshoot or fall short. If the field's second name has bounds, the next
            // pass overwrites this fill.
            if (result != foNone)
                instance->BuildMinOrMaxKeyBufferSegment(keyNo, int16_t(i), aKeyBuffer, descending != (result == foMax));
        }
        // Advances for segments without bounds too, since the offset has to match the layout of
        // the key.
        offset += f->fSize;
    }
    return result;
}

// ---------------------------------------------------------------- persistence

void TInternalValueFilter::WriteValueTestList(QIODevice& stream)
{
    // The layout is the number of validator lists, the lists, the number of references, then class
    // name and data of each reference. Entries borrowed from another filter are written as well
    // and belong to the reading filter afterwards.
    WriteLongintToStream(int32_t(valList.size()), stream);
    for (TValidatorList* list : valList)
        list->WriteData(stream);
    WriteLongintToStream(int32_t(refList.size()), stream);
    for (TReference* ref : refList) {
        WriteStringToStreamLen(ref->ClassName(), stream);
        ref->WriteData(stream);
    }
}

void TInternalValueFilter::ReadValueTestList(QIODevice& stream)
{
    // The lists are read long before their references, so they are held here until each can be
    // paired; whatever is unpaired when an error occurs is freed.
    std::vector<std::unique_ptr<TValidatorList>> lists;
    const int32_t n = readCount(stream);
    for (int32_t i = 0; i < n; ++i) {
        auto list = std::make_unique<TValidatorList>();
        list->ReadData(stream);
        lists.push_back(std::move(list));
    }
    const int32_t m = readCount(stream);
    // Entries pair by position, so unequal counts leave no valid assignment. The check comes
    // before the first entry is appended.
    if (m != n)
        throw EReadError(QStringLiteral("Gespeicherter Filter: %1 Prüflisten, aber %2 Bezüge").arg(n).arg(m));
    for (int32_t i = 0; i < m; ++i) {
        const QString className = ReadStringFromStreamLen(stream);
        const TClassInfo* cls = FindClass(className);
        // The class name comes from the stream. Without this check the cast below could turn an
        // object of an unrelated class into a reference.
        if (!cls->InheritsFrom(TReference::StaticClass()))
            throw EReadError(QStringLiteral("Klasse %1 ist kein Bezug").arg(className));
        std::unique_ptr<TReference> ref(static_cast<TReference*>(cls->NewInstance()));
        if (!ref)
            throw EReadError(QStringLiteral("Klasse %1 kann nicht erzeugt werden").arg(className));
        ref->ReadData(stream);
        AppendEntry(lists[size_t(i)].release(), ref.release(), true);
    }
}

void TInternalValueFilter::ReadData(QIODevice& stream)
{
    // ReadValueTestList appends, so the old entries have to be removed first.
    Clear();
    ReadValueTestList(stream);
}

void TInternalValueFilter::WriteData(QIODevice& stream) { WriteValueTestList(stream); }

// Fits a filter to a class, for instance after loading: entries whose path does not exist there
// are removed, and bounds of another value class are converted by way of their text, such as a
// text "42" into a number. What remains can be compared with the values of that class.
void TInternalValueFilter::AdjustForClass(const TClassInfo* aClass)
{
    size_t i = 0;
    while (i < refList.size()) {
        TCPropInfoChain chain;
        chain.SetRootClass(aClass);
        // The variant that reports failure is used because an unknown path is an expected case
        // here and costs just this entry.
        bool broken = !chain.SetPropNameSafe(refList[i]->name);
        TValueClass vc = broken ? nullptr : chain.GetValueClass();
        if (!vc)
            broken = true;
        TValidatorList* list = valList[i];
        for (int k = 0; !broken && k < list->Count(); ++k) {
            auto* rv = dynamic_cast<TRangeValidator*>(list->Get(k));
            if (!rv)
                continue;
            for (int r = 0; r < rv->Count(); ++r) {
                TRange* range = rv->Get(r);
                TValue* lo = range->FromVal();
                TValue* hi = range->ToVal();
                // Bounds that already have the right class are kept as they are, which avoids a
                // detour through text that could lose precision or pattern flags.
                if (lo && hi && lo->InheritsFrom(vc) && hi->InheritsFrom(vc))
                    continue;
                try {
                    std::unique_ptr<TValue> newLo = vc->CreateFromStr(lo ? lo->GetAsString() : QString());
                    std::unique_ptr<TValue> newHi = vc->CreateFromStr(hi ? hi->GetAsString() : QString());
                    // Both bounds are replaced together after both conversions have succeeded, so
                    // a range does not end up with bounds of two classes.
                    range->SetBounds(std::move(newLo), std::move(newHi));
                } catch (const Exception&) {
                    // One range that cannot become a value of the path's class spoils the entry.
                    broken = true;
                    break;
                }
            }
        }
        if (!broken) {
            // The index moves on for kept entries alone. After a removal the next entry has
            // slipped into this place.
            ++i;
            continue;
        }
        if (fOwned[i]) {
            delete valList[i];
            delete refList[i];
        }
        valList.erase(valList.begin() + std::ptrdiff_t(i));
        refList.erase(refList.begin() + std::ptrdiff_t(i));
        fOwned.erase(fOwned.begin() + std::ptrdiff_t(i));
    }
}

// Fills three texts that belong together line by line: line n of each describes the same range. A
// missing bound therefore still adds an empty line. Validators other than ranges do not appear.
void TInternalValueFilter::Explanation(const TClassInfo* aClass, QString& names, QString& fromTexts, QString& toTexts)
{
    names.clear();
    fromTexts.clear();
    toTexts.clear();
    for (size_t i = 0; i < refList.size(); ++i) {
        TReference* ref = refList[i];
        TCPropInfoChain chain;
        chain.SetRootClass(aClass);
        TValueClass vc = nullptr;
        TField* baseField = nullptr;
        PTypeInfo propType = nullptr;
        // The name is first taken as a property path and, if that fails, as a field of the class's
        // table. If neither fits, no value class is known and the bounds appear in their plain
        // text form.
        if (chain.SetPropNameSafe(ref->name) && !chain.GetEmpty()) {
            vc = chain.GetValueClass();
            baseField = baseFieldOf(chain);
            propType = chain.GetLastProp()->GetTypeInfo();
        } else if (auto* rc = dynamic_cast<const TRecordClassInfo*>(aClass); rc && rc->GetTable()) {
            baseField = rc->GetTable()->GetFieldByUpcaseName(ref->name);
            vc = baseField ? baseField->ValueClass() : nullptr;
        }
        TValidatorList* list = valList[i];
        for (int k = 0; k < list->Count(); ++k) {
            auto* rv = dynamic_cast<TRangeValidator*>(list->Get(k));
            if (!rv)
                continue;
            for (int r = 0; r < rv->Count(); ++r) {
                TRange* range = rv->Get(r);
                names += u'\t' + ref->name + kCRLF;
                fromTexts += (range->FromVal() ? boundText(range->FromVal(), vc, baseField, propType) : QString()) + kCRLF;
                toTexts += (range->ToVal() ? boundText(range->ToVal(), vc, baseField, propType) : QString()) + kCRLF;
            }
        }
    }
}

QString TInternalValueFilter::SimpleExplanation(const TClassInfo* aClass)
{
    QString names;
    QString fromTexts;
    QString toTexts;
    Explanation(aClass, names, fromTexts, toTexts);
    // The tab in front of each name serves a columned display and would disturb the running text.
    names.remove(u'\t');
    QStringList nameLines;
    QStringList fromLines;
    QStringList toLines;
    StringToStrings(names, nameLines);
    StringToStrings(fromTexts, fromLines);
    StringToStrings(toTexts, toLines);
    QString result;
    // The three lists are read by the same index; value returns an empty string for a missing
    // line, which then appears as an empty bound. A result line reads: PLZ  von  "10000"  bis
    // "19999".
    for (int i = 0; i < nameLines.size(); ++i) {
        const QString lo = fromLines.value(i);
        const QString hi = toLines.value(i);
        const QString line = FormatText(QStringLiteral("%s  %s  %s  %s  %s"),
                                        {nameLines[i], QStringLiteral("von"),
                                         lo.isEmpty() ? QStringLiteral("[leer]") : InDblQuotes(lo),
                                         QStringLiteral("bis"),
                                         hi.isEmpty() ? QStringLiteral("[leer]") : InDblQuotes(hi)});
        result = ConcatWithCRLF(result, line);
    }
    return result;
}

// ---------------------------------------------------------------- TValueFilter

TInstance& TValueFilter::FExpressionContext()
{
    // One context is shared by all value filters. It is looked at when a filter creates its own
    // formula, so it has to be set before that; later changes do not reach existing formulas.
    static TInstance context;
    return context;
}

TValueFilter::TValueFilter() = default;

TValueFilter::~TValueFilter()
{
    RemoveSecondaryFilter();
    // Frees the formula if this filter created it; one that was set from outside is left to its
    // owner.
    SetFormula(nullptr);
}

void TValueFilter::Clear()
{
    RemoveSecondaryFilter();
    // RemoveSecondaryFilter undoes one level. Any deeper levels are forgotten here, and the base
    // class then removes all remaining entries, freeing the owned ones. The formula stays for
    // reuse.
    fPreviousStartList.reset();
    fSecondaryStart = -1;
    TInternalValueFilter::Clear();
    exprList.clear();
    Expression.clear();
}

TFormula* TValueFilter::GetFormula()
{
    if (!fFormula) {
        auto formula = std::make_unique<TFormula>();
        if (FExpressionContext())
            formula->AddSimpleObject(QStringLiteral("System"), FExpressionContext());
        // Gives conditions access to the parameter lists, by position counted from 1 or by name.
        // With names Von and Bis and values 1 and 9, both Filterparameter(2) and
        // Filterparameter("Bis") give "9". The lists are read at the time of the call, and the
        // function refers to this filter, so the formula must not outlive it.
        formula->AddSimpleFunction(QStringLiteral("Filterparameter"), ftString, 1, ftsInteger | ftsString,
                                   [this](TValueList& params) {
                                       TValue* arg = params[0];
                                       QString text;
                                       int index = -1;
                                       if (TypeOfValue(arg) == ftInteger)
                                           index = static_cast<TValueOrd*>(arg)->GetAsInteger() - 1;
                                       else if (FParamNames)
                                           index = int(FParamNames->indexOf(arg->GetAsString()));
                                       // Position 0, a name not found and a list with too few
                                       // values all lead to an empty text, not to an error.
                                       if (FParamValues && index >= 0 && index < FParamValues->size())
                                           text = FParamValues->at(index);
                                       return ValueClassOfType(ftString)->CreateFromStr(text);
                                   });
        fFormula = formula.release();
        FOwnsFormula = true;
    }
    return fFormula;
}

void TValueFilter::SetFormula(TFormula* value)
{
    // Setting the same formula again must change nothing, otherwise an owned one would be deleted
    // while still in use.
    if (value == fFormula)
        return;
    if (FOwnsFormula)
        delete fFormula;
    fFormula = value;
    // A formula from outside remains the caller's to free. It gets neither the context nor the
    // parameter function, which are added just to formulas created by GetFormula.
    FOwnsFormula = false;
}

QStringList* TValueFilter::GetParamNames()
{
    // Created on first use and owned by the filter. RemoveSecondaryFilter discards the list, so
    // the pointer should be fetched again and not kept.
    if (!FParamNames)
        FParamNames = std::make_unique<QStringList>();
    return FParamNames.get();
}

QStringList* TValueFilter::GetParamValues()
{
    if (!FParamValues)
        FParamValues = std::make_unique<QStringList>();
    return FParamValues.get();
}

bool TValueFilter::Filter(TRecord* instance)
{
    // The value tests run first, so the formula is evaluated just for records that pass them.
    if (!ValueTest(instance))
        return false;
    return Expression.isEmpty() || FilterExpressionTest(instance, Expression, GetFormula());
}

void TValueFilter::AddSecondaryFilter(TValueFilter* aValueFilter)
{
    Assert(aValueFilter != nullptr, QStringLiteral("Filters.TValueFilter.AddSecondaryFilter"));
    if (!fPreviousStartList)
        fPreviousStartList = std::make_unique<std::vector<int32_t>>();
    // The starts form a stack, so filters can be added on top of each other. With 2 own entries,
    // adding 3 sets the start to 2; adding 1 more sets it to 5 and remembers 2. Removing goes back
    // through 5 and 2, and -1 then means that nothing is added.
    fPreviousStartList->push_back(fSecondaryStart);
    fSecondaryStart = int32_t(refList.size());
    for (int i = 0; i < aValueFilter->Count(); ++i)
        AppendEntry(aValueFilter->ValidatorList(i), aValueFilter->Reference(i), false);
    if (!aValueFilter->Expression.isEmpty()) {
        // There is room for one condition, so a second one is refused. Its parameters are copied
        // along with it, because the condition's function reads the lists of this filter.
        Assert(Expression.isEmpty(), QStringLiteral("Filters.TValueFilter.AddSecondaryFilter"));
        Expression = aValueFilter->Expression;
        *GetParamNames() = aValueFilter->FParamNames ? *aValueFilter->FParamNames : QStringList();
        *GetParamValues() = aValueFilter->FParamValues ? *aValueFilter->FParamValues : QStringList();
    }
}

void TValueFilter::RemoveSecondaryFilter()
{
    // Without an added filter nothing happens, which lets Clear and the destructor call this
    // unconditionally.
    if (fSecondaryStart == -1)
        return;
    // Entries added behind the secondary ones belong to this filter and are freed with them.
    DropEntriesFrom(fSecondaryStart, true);
    Expression.clear();
    FParamNames.reset();
    FParamValues.reset();
    if (fPreviousStartList && !fPreviousStartList->empty()) {
        fSecondaryStart = fPreviousStartList->back();
        fPreviousStartList->pop_back();
    } else
        fSecondaryStart = -1;
}

// Replaces bounds by the results of their expressions. Strings 2i and 2i+1 belong to the lower and
// upper bound of entry i, so string 3 sets the upper bound of entry 1. Filter and the key methods
// do not call it: until it has run they work with the stored bounds.
void TValueFilter::Resolve()
{
    Assert(exprList.size() % 2 == 0, QStringLiteral("Filters.TValueFilter.Resolve"));
    for (int j = 0; j < exprList.size(); ++j) {
        // An empty string marks a bound with a fixed value, which stays as it is.
        if (exprList[j].isEmpty())
            continue;
        TFormula* formula = GetFormula();
        formula->SetPropPathOrExpr(exprList[j]);
        formula->Eval();
        Assert(size_t(j / 2) < valList.size() && valList[size_t(j / 2)]->Count() > 0,
               QStringLiteral("Filters.TValueFilter.Resolve"));
        // Expressions apply to the first range of the first validator, so entries with expressions
        // must have their range in that place.
        auto* rv = dynamic_cast<TRangeValidator*>(valList[size_t(j / 2)]->Get(0));
        Assert(rv != nullptr && rv->Count() > 0, QStringLiteral("Filters.TValueFilter.Resolve"));
        TRange* range = rv->Get(0);
        TValue* bound = j % 2 == 0 ? range->FromVal() : range->ToVal();
        Assert(bound != nullptr, QStringLiteral("Filters.TValueFilter.Resolve"));
        // Assigning into the existing bound keeps its value class, which is why the bound has to
        // exist beforehand.
        bound->Assign(formula->Result());
    }
}

void TValueFilter::WriteData(QIODevice& stream)
{
    WriteValueTestList(stream);
    WriteStringToStreamLen(linesText(exprList), stream);
    WriteStringToStreamLen(Expression, stream);
    // Parameters matter just for a condition. Without one, empty texts are written in their place
    // so that the number of items stays the same.
    const bool params = !Expression.isEmpty();
    WriteStringToStreamLen(params && FParamNames ? linesText(*FParamNames) : QString(), stream);
    WriteStringToStreamLen(params && FParamValues ? linesText(*FParamValues) : QString(), stream);
}

void TValueFilter::ReadData(QIODevice& stream)
{
    Clear();
    ReadValueTestList(stream);
    // Everything behind the test list is optional. A text begins with a length of 4 bytes, so
    // fewer remaining bytes mean that the item is absent and stays empty.
    if (bytesLeft(stream) >= 4) {
        QStringList lines;
        StringToStrings(ReadStringFromStreamLen(stream), lines);
        // Two strings per entry are expected, one for each bound; an odd number would shift all
        // following assignments in Resolve.
        Assert(lines.size() % 2 == 0, QStringLiteral("Filters.TValueFilter.ReadData"));
        exprList = lines;
    }
    if (bytesLeft(stream) >= 4)
        Expression = ReadStringFromStreamLen(stream);
    // The parameter lists are always written, also behind an empty condition; reading them
    // keeps the following items of a combined filter in step.
    QString names;
    QString values;
    if (bytesLeft(stream) >= 4)
        names = ReadStringFromStreamLen(stream);
    if (bytesLeft(stream) >= 4)
        values = ReadStringFromStreamLen(stream);
    if (!Expression.isEmpty()) {
        StringToStrings(names, *GetParamNames());
        StringToStrings(values, *GetParamValues());
    }
}

// ---------------------------------------------------------------- TUniversalFilter

TUniversalFilter::TUniversalFilter()
    : fValueFilter(std::make_unique<TValueFilter>())
    , fExprFilter(std::make_unique<TExpressionFilter>())
{
}

TUniversalFilter::~TUniversalFilter() = default;

TKeyFilter* TUniversalFilter::GetKeyFilter()
{
    // Asking for the key filter creates it, so a mere look at whether there is one should go
    // through GetHasKeyFilter.
    if (!fKeyFilter)
        fKeyFilter = std::make_unique<TKeyFilter>();
    return fKeyFilter.get();
}

void TUniversalFilter::SetKeyFilter(TKeyFilter* value)
{
    // Takes ownership of the new filter and frees the old one. Without the comparison, passing the
    // present filter again would delete it and keep a dangling pointer.
    if (value != fKeyFilter.get())
        fKeyFilter.reset(value);
}

void TUniversalFilter::SetValueFilter(std::unique_ptr<TValueFilter> value)
{
    // Null is replaced by a new empty filter because the other methods use the value filter
    // without a check. Pointers to the former one become invalid.
    fValueFilter = value ? std::move(value) : std::make_unique<TValueFilter>();
}

void TUniversalFilter::SetAnyFilter(TFilter* value)
{
    if (value != fAnyFilter.get())
        fAnyFilter.reset(value);
}

bool TUniversalFilter::GetIsEmpty()
{
    // Event handlers count as content, since they can reject records even when no part holds a
    // condition.
    return fValueFilter->GetIsEmpty() && fExprFilter->GetIsEmpty() && !GetHasKeyFilter() && !onFilter
        && !onFilterStop && (!fAnyFilter || fAnyFilter->GetIsEmpty());
}

bool TUniversalFilter::Filter(TRecord* instance)
{
    // All parts must accept, and the first refusal ends the test, so a handler is not called for
    // records the value filter has already rejected.
    if (!fValueFilter->GetIsEmpty() && !fValueFilter->Filter(instance))
        return false;
    if (onFilter) {
        // Preset to true: a handler that does not touch the flag accepts the record.
        bool displayIf = true;
        onFilter(this, instance, displayIf);
        if (!displayIf)
            return false;
    }
    if (fKeyFilter && !fKeyFilter->Filter(instance))
        return false;
    if (!fExprFilter->Filter(instance))
        return false;
    return !fAnyFilter || fAnyFilter->Filter(instance);
}

bool TUniversalFilter::StopFilter(TRecord* instance, const TKeyBuffer& aKeyBuffer)
{
    // One part that has passed its end suffices to stop, because a record has to satisfy all of
    // them.
    if (fValueFilter->StopFilter(instance, aKeyBuffer) || fExprFilter->StopFilter(instance, aKeyBuffer))
        return true;
    if (onFilterStop) {
        bool displayWhile = true;
        onFilterStop(this, instance, displayWhile);
        if (!displayWhile)
            return true;
    }
    if (fKeyFilter && fKeyFilter->StopFilter(instance, aKeyBuffer))
        return true;
    return fAnyFilter && fAnyFilter->StopFilter(instance, aKeyBuffer);
}

TKeyBuffer TUniversalFilter::CombinedKey(TRecord* instance, bool end)
{
    asRecord(instance, end ? "Filters.TUniversalFilter.BuildEndKey" : "Filters.TUniversalFilter.BuildStartKey");
    const uint8_t keyNo = uint8_t(instance->GetPB()->fKeyNo);
    // The start key only rises and the end key only falls: every part narrows the range.
    const TCompare narrower = end ? coLower : coHigher;
    TKeyBuffer result = end ? fValueFilter->BuildEndKey(instance) : fValueFilter->BuildStartKey(instance);
    // Takes over a key if it narrows the range. Start keys 10 and 25 give 25, end keys 50 and 40
    // give 40, which is the intersection of the ranges.
    auto narrow = [&](const TKeyBuffer& k) {
        if (instance->CompareKeyBuffer(keyNo, result, k) == narrower)
            result = k;
    };
    narrow(end ? fExprFilter->BuildEndKey(instance) : fExprFilter->BuildStartKey(instance));
    if (GetHasKeyFilter())
        narrow(end ? fKeyFilter->BuildEndKey(instance) : fKeyFilter->BuildStartKey(instance));
    if (fAnyFilter)
        narrow(end ? fAnyFilter->BuildEndKey(instance) : fAnyFilter->BuildStartKey(instance));
    if (const TFilterKeyEvent& event = end ? OnEndKey : OnStartKey) {
        // The handler works on a copy that is then compared like any other part: with a start key
        // of 25, a handler that sets 5 changes nothing and one that sets 30 takes effect.
        TKeyBuffer copy = result;
        event(this, instance, copy);
        narrow(copy);
    }
    return result;
}

TKeyBuffer TUniversalFilter::BuildStartKey(TRecord* instance) { return CombinedKey(instance, false); }

TKeyBuffer TUniversalFilter::BuildEndKey(TRecord* instance) { return CombinedKey(instance, true); }

TFillOp TUniversalFilter::BuildStepKey(TRecord* instance, TKeyBuffer& aKeyBuffer, bool descending, int16_t opCode)
{
    asRecord(instance, "Filters.TUniversalFilter.BuildStepKey");
    // The first filter that jumps wins, and the second is not asked, since it would judge a key
    // that has already been altered. It gets its turn at the next step.
    if (fAnyFilter) {
        const TFillOp op = fAnyFilter->BuildStepKey(instance, aKeyBuffer, descending, opCode);
        if (op != foNone)
            return op;
    }
    return fValueFilter->BuildStepKey(instance, aKeyBuffer, descending, opCode);
}

void TUniversalFilter::Clear()
{
    // The parts are emptied but not freed, so pointers to them stay valid. Event handlers remain
    // attached.
    fValueFilter->Clear();
    fExprFilter->Clear();
    if (fKeyFilter)
        fKeyFilter->Clear();
    if (fAnyFilter)
        fAnyFilter->Clear();
}

void TUniversalFilter::WriteData(QIODevice& stream)
{
    fValueFilter->WriteData(stream);
    fExprFilter->WriteData(stream);
    // The key filter is created if necessary, so that its item is always in the stream and
    // ReadData can expect it at this place.
    GetKeyFilter()->WriteData(stream);
    if (fAnyFilter)
        fAnyFilter->WriteData(stream);
}

void TUniversalFilter::ReadData(QIODevice& stream)
{
    fValueFilter->ReadData(stream);
    fExprFilter->ReadData(stream);
    GetKeyFilter()->ReadData(stream);
    // The stream does not say whether this part was written. The reading filter must have one of
    // the same kind set beforehand exactly when the writing filter had one.
    if (fAnyFilter)
        fAnyFilter->ReadData(stream);
}

void TUniversalFilter::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TUniversalFilter*>(source);
    Assert(src != nullptr, QStringLiteral("Filters.TUniversalFilter.Assign"));
    // Conditions are taken over from these two parts; the key filter, the additional filter and
    // the event handlers of this object stay as they were.
    fValueFilter->Assign(src->fValueFilter.get());
    fExprFilter->Assign(src->fExprFilter.get());
}

// Applies a filter to an arbitrary object. Records go through the filter's full test; other
// objects have no position block, so just the tests that read values from the object are used.
bool FilterObject(TFilter& filter, TObject* instance)
{
    if (auto* rec = dynamic_cast<TRecord*>(instance))
        return filter.Filter(rec);
    // A combined filter is represented by its value filter here, so both kinds take the same path
    // below.
    TValueFilter* vf = dynamic_cast<TValueFilter*>(&filter);
    if (auto* uf = dynamic_cast<TUniversalFilter*>(&filter))
        vf = uf->valueFilter();
    // The filter's own formula reads a simple object's properties once, when it is parsed: each
    // object gets a formula of its own.
    if (vf)
        return vf->GetIsEmpty() || (vf->ValueTest(instance) && FilterExpressionTest(instance, vf->Expression, nullptr));
    if (auto* ivf = dynamic_cast<TInternalValueFilter*>(&filter))
        return ivf->ValueTest(instance);
    return true;
}
