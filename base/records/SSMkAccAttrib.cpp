/*
 * Turns stored attribute records into typed objects and answers questions about fields and domains
 * from them. CreateAttribFromContent picks the class by the type code and lets its Init parse the
 * bytes; AddAttrib then takes the object into the container, where plain flags end up as a bit set
 * and the rest stay in a list. The getters search that list by class, and the value and validator
 * builders turn the kept tokens into values of the container's value class. Separately, a
 * process-wide list maps enumeration names to base numbers and back.
 */
#include "base/records/SSMkAccAttrib.h"

#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"

#include <cstring>

// Indexed by TAttribType, so the order must follow that enum. The last six codes are the byte
// values 0 to 5, not digits: 'R' gives index 4, atRange, and byte 5 gives index 11, atEnumID.
const char AttribTypeToChar[12] = {'C', 'D', 'H', 'M', 'R', 'V', 0, 1, 2, 3, 4, 5};

TAttribType CharToAttribType(char typeChar)
{
    for (int i = 0; i < 12; ++i)
        if (AttribTypeToChar[i] == typeChar)
            return TAttribType(i);
    throw EAssertionFailed(QStringLiteral("SSMkAcc.CharToAttribType\r\ntypeChar: ") + AnsiToChar(typeChar));
}

QStringList AttribTokens(const uint8_t* content, int size)
{
    QStringList tokens;
    int pos = 0;
    // The body runs at least once, which yields the single empty token for size 0. A closing NUL
    // opens no further token: the bytes A, NUL, B, NUL give A and B, while two NULs between A and
    // B give an empty token in the middle.
    do {
        int end = pos;
        while (end < size && content[end] != 0)
            ++end;
        tokens << AnsiToStr(reinterpret_cast<const char*>(content) + pos, end - pos);
        pos = end + 1;
    } while (pos < size);
    return tokens;
}

TValidator* TAttrib::CreateValidator(const TValueClassInfo*) { return nullptr; }

void TTokenAttrib::Init(const uint8_t* content, int16_t size) { fTokens = AttribTokens(content, size); }

TValidator* TCharAttrib::CreateValidator(const TValueClassInfo*)
{
    // Joining with NUL puts back the separators that the split in Init took out, so the validator
    // gets the characters as one text.
    return new TCharValidator(fTokens.join(QChar(0)));
}

namespace {
// Counts every character of the mask, not just digit places: "#,##0.00" gives length 8, decimals 8
// - 6 = 2 and thousands true. Without a dot decimals is 0.
void numericMask(const QString& mask, int& length, int& decimals, bool& thousands)
{
    length = int(mask.size());
    const qsizetype dot = mask.indexOf(u'.');
    decimals = dot >= 0 ? length - int(dot + 1) : 0;
    thousands = mask.contains(u',');
}
} // namespace

void TMaskAttrib::GetNumericMask(int& length, int& decimals, bool& thousands) const
{
    numericMask(GetFirstToken(), length, decimals, thousands);
}

void TFormatAttrib::GetNumericMask(int& length, int& decimals, bool& thousands) const
{
    numericMask(GetFirstToken(), length, decimals, thousands);
}

TValidator* TRangeAttrib::CreateValidator(const TValueClassInfo* valueClass)
{
    auto validator = std::make_unique<TRangeValidator>();
    // Tokens are taken in pairs of low and high: 1, 9, 20 gives the single range 1 to 9, because a
    // last token without a partner is passed over.
    for (int k = 0; k + 1 < fTokens.size(); k += 2) {
        std::unique_ptr<TValue> low = valueClass->CreateFromStr(fTokens[k]);
        std::unique_ptr<TValue> high = valueClass->CreateFromStr(fTokens[k + 1]);
        validator->AddRange(new TRange(std::move(low), std::move(high)));
    }
    return validator.release();
}

TValidator* TValuesAttrib::CreateValidator(const TValueClassInfo* valueClass)
{
    auto validator = std::make_unique<TValueValidator>();
    // The validator is held by a unique_ptr until the end, so it is freed if a token cannot be
    // converted and CreateFromStr throws.
    for (const QString& t : fTokens)
        validator->AddValue(valueClass->CreateFromStr(t).release());
    return validator.release();
}

void TEnumIDAttrib::Init(const uint8_t* content, int16_t size)
{
    TTokenAttrib::Init(content, size);
    bool ok = false;
    // The last token is the base. It has to come off first, or the thinning below would treat it
    // as part of the entries.
    const QString last = fTokens.isEmpty() ? QString() : fTokens.takeLast();
    fBase = last.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(last));
    // Reduces groups of three to the id and text pairs that the enumeration getters expect. From
    // a, A, x, b, B, y index 2 goes first, which moves y from 5 to 4, just where the next step of
    // two lands; a, A, b, B remain.
    for (int i = 2; i < fTokens.size(); i += 2)
        fTokens.removeAt(i);
}

void TFlagsAttrib::Init(const uint8_t* content, int16_t size)
{
    // The low byte comes first: bytes 0x41 0x00 give 65, which is afNotNull plus afSFX. Content
    // shorter than 2 leaves the flags 0 and so fails the assertion below.
    fFlags = size >= 2 ? TAttribFlags(content[0] | (content[1] << 8)) : 0;
    Assert(size == 2 || (fFlags & AttribFlag(afSFX)), QStringLiteral("SSMkAcc.TFlagsAttrib.Init\r\naSize : %1").arg(size));
}

void TSFXAttrib::Init(const uint8_t* content, int16_t size)
{
    Assert(size >= 2, QStringLiteral("SSMkAcc.TSFXAttrib.Init\r\naSize : %1").arg(size));
    fFlags = TAttribFlags(content[0] | (content[1] << 8));
    // The name starts at byte 3 and runs to a NUL or the end of the content; byte 2 is not read.
    int end = 3;
    while (end < size && content[end] != 0)
        ++end;
    fName = end > 3 ? AnsiToStr(reinterpret_cast<const char*>(content) + 3, end - 3) : QString();
}

void TDomainAttrib::Init(const uint8_t* content, int16_t size)
{
    Assert(size == 2, QStringLiteral("SSMkAcc.TDomainAttrib.Init\r\naSize : %1").arg(size));
    fDomainId = int16_t(content[0] | (content[1] << 8));
    // Only the id is known at this point, so GetDomain returns null until the id has been
    // resolved.
    fDomain = nullptr;
}

namespace {
std::unique_ptr<TAttrib> newAttribOf(TAttribType kind)
{
    switch (kind) {
    case atChar: return std::make_unique<TCharAttrib>();
    case atDefault: return std::make_unique<TDefaultAttrib>();
    case atHeader: return std::make_unique<THeaderAttrib>();
    case atMask: return std::make_unique<TMaskAttrib>();
    case atRange: return std::make_unique<TRangeAttrib>();
    case atValues: return std::make_unique<TValuesAttrib>();
    case atEnumeration: return std::make_unique<TEnumAttrib>();
    case atFlags: return std::make_unique<TFlagsAttrib>();
    case atDomain: return std::make_unique<TDomainAttrib>();
    case atNull: return std::make_unique<TNullAttrib>();
    case atFormat: return std::make_unique<TFormatAttrib>();
    case atEnumID: return std::make_unique<TEnumIDAttrib>();
    }
    return nullptr;
}
} // namespace

std::unique_ptr<TAttrib> CreateAttribFromContent(char typeChar, int16_t id, const uint8_t* content, int16_t size)
{
    const TAttribType kind = CharToAttribType(typeChar);
    std::unique_ptr<TAttrib> a = newAttribOf(kind);
    // A suffix record is first read as plain flags; the flags tell which class it really is.
    if (kind == atFlags && size >= 2 && ((content[0] | (content[1] << 8)) & AttribFlag(afSFX)))
        a = std::make_unique<TSFXAttrib>();
    a->fId = id;
    // Stays atFlags for a suffix record too, so fAttribType cannot tell the two apart; AddAttrib
    // distinguishes them by class.
    a->fAttribType = kind;
    a->Init(content, size);
    return a;
}

TContainsAttribs::~TContainsAttribs() = default;

void TContainsAttribs::AddAttrib(TAttrib* attrib)
{
    // Taking ownership first means a plain flags object, which is not stored, is freed on return.
    // The suffix test must come before the flags test because TSFXAttrib derives from
    // TFlagsAttrib; reversed, the suffix name would be lost. Each flags record replaces fFlags
    // instead of adding to it.
    std::unique_ptr<TAttrib> owned(attrib);
    if (auto* sfx = dynamic_cast<TSFXAttrib*>(attrib)) {
        fFlags = sfx->fFlags;
        fAttributes.push_back(std::move(owned));
    } else if (auto* flags = dynamic_cast<TFlagsAttrib*>(attrib)) {
        fFlags = flags->fFlags;
    } else {
        fAttributes.push_back(std::move(owned));
    }
}

// The cast also matches derived classes, so a request for TEnumAttrib is met by a TEnumIDAttrib as
// well. With several matches the one added first wins, and the container keeps ownership.
template <class A> A* TContainsAttribs::firstOf() const
{
    for (const auto& a : fAttributes)
        if (auto* r = dynamic_cast<A*>(a.get()))
            return r;
    return nullptr;
}

QString TContainsAttribs::GetDefaultStr() const
{
    const auto* a = firstOf<TDefaultAttrib>();
    return a ? a->GetFirstToken() : QString();
}

QString TContainsAttribs::GetDefaultStrEID() const
{
    const QString def = GetDefaultStr();
    const TEnumIDAttrib* e = GetEnumIDAttrib();
    if (!e)
        return def;
    bool ok = false;
    // With an enumeration base the default is an offset: default 2 and base 1000 give 1002. An
    // empty or non-numeric default counts as 0 and yields the base itself. The 64-bit sum cannot
    // overflow.
    int64_t v = def.toInt(&ok);
    if (!ok)
        v = 0;
    return QString::number(v + e->fBase);
}

QString TContainsAttribs::GetNullStr() const
{
    const auto* a = firstOf<TNullAttrib>();
    return a ? a->GetFirstToken() : QString();
}

QString TContainsAttribs::GetFormatStr() const
{
    const auto* a = firstOf<TFormatAttrib>();
    return a ? a->GetFirstToken() : QString();
}

QString TContainsAttribs::GetSFXName() const
{
    const auto* a = firstOf<TSFXAttrib>();
    return a ? a->fName : QString();
}

TDomain* TContainsAttribs::GetDomain() const
{
    const auto* a = firstOf<TDomainAttrib>();
    return a ? a->fDomain : nullptr;
}

TEnumAttrib* TContainsAttribs::GetEnumAttrib() const { return firstOf<TEnumAttrib>(); }
TEnumIDAttrib* TContainsAttribs::GetEnumIDAttrib() const { return firstOf<TEnumIDAttrib>(); }
TMaskAttrib* TContainsAttribs::GetMaskAttrib() const { return firstOf<TMaskAttrib>(); }
TFormatAttrib* TContainsAttribs::GetFormatAttrib() const { return firstOf<TFormatAttrib>(); }
TSFXAttrib* TContainsAttribs::GetSFXAttrib() const { return firstOf<TSFXAttrib>(); }

const TValueClassInfo* TContainsAttribs::ValueClass() const { return ValueClassOfDataType(GetDataType(), GetSize()); }

std::unique_ptr<TValue> TContainsAttribs::CreateDefaultValue() const
{
    QString text = GetDefaultStrEID();
    // Reached only without an enumeration base, since with one GetDefaultStrEID returns a number.
    if (text.isEmpty())
        text = GetNullStr();
    return ValueClass()->CreateFromStr(text);
}

std::unique_ptr<TValue> TContainsAttribs::CreateNullValueOfAttribs() const
{
    return ValueClass()->CreateFromStr(GetNullStr());
}

void TContainsAttribs::GetEnumIdsAndTexts(QStringList* strings) const
{
    Assert(strings != nullptr);
    strings->clear();
    if (const TEnumAttrib* e = GetEnumAttrib())
        *strings = e->fTokens;
}

void TContainsAttribs::GetEnumIds(QStringList* strings) const
{
    QStringList all;
    GetEnumIdsAndTexts(&all);
    strings->clear();
    for (int i = 0; i < all.size(); i += 2)
        *strings << all[i];
}

void TContainsAttribs::GetEnumTexts(QStringList* strings) const
{
    QStringList all;
    GetEnumIdsAndTexts(&all);
    strings->clear();
    for (int i = 1; i < all.size(); i += 2)
        *strings << all[i];
}

QString TContainsAttribs::GetEnumTextByID(int32_t id) const
{
    const TEnumIDAttrib* e = GetEnumIDAttrib();
    if (!e)
        return QString();
    QStringList texts;
    GetEnumTexts(&texts);
    // With base 1000, id 1002 gives position 2, the third text. Subtracting in 64 bits keeps
    // extreme ids from wrapping round into the valid range.
    const int64_t pos = int64_t(id) - e->fBase;
    if (pos < 0 || pos >= texts.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(pos));
    return texts[int(pos)];
}

bool TContainsAttribs::GetNumericMask(int& length, int& decimals, bool& thousands) const
{
    const TFormatAttrib* f = GetFormatAttrib();
    if (!f)
        return false;
    f->GetNumericMask(length, decimals, thousands);
    return true;
}

void TContainsAttribs::RemoveFlag(TAttribFlag flag)
{
    // The suffix attribute holds its own copy of the flags, so both must be cleared. Dropping
    // afNotNull also sets the lower bound of the first range to 0, so a range of 1 to 9 then lets
    // 0 through; further ranges stay as they are.
    fFlags = TAttribFlags(fFlags & ~AttribFlag(flag));
    for (const auto& a : fAttributes) {
        if (flag == afNotNull)
            if (auto* r = dynamic_cast<TRangeAttrib*>(a.get()); r && !r->fTokens.isEmpty())
                r->fTokens[0] = QStringLiteral("0");
        if (auto* s = dynamic_cast<TSFXAttrib*>(a.get()))
            s->fFlags = TAttribFlags(s->fFlags & ~AttribFlag(flag));
    }
}

std::unique_ptr<TValidatorList> TContainsAttribs::CreateValidatorList() const
{
    auto list = std::make_unique<TValidatorList>();
    const TValueClassInfo* vc = ValueClass();
    for (const auto& a : fAttributes)
        if (TValidator* v = a->CreateValidator(vc))
            list->AddValidator(v);
    return list;
}

TValidator* TContainsAttribs::CreateCharValidator() const
{
    auto* c = firstOf<TCharAttrib>();
    return c ? c->CreateValidator(ValueClass()) : nullptr;
}

namespace {
struct EnumBase {
    int32_t base;
    QString name;
};
// Null until the first AddEnumIDMapping and again after ClearEnumIDMappings, so each user has to
// test the pointer.
std::unique_ptr<std::vector<EnumBase>>& enumBases()
{
    static std::unique_ptr<std::vector<EnumBase>> map;
    return map;
}
} // namespace

void AddEnumIDMapping(int32_t base, const QString& name)
{
    auto& m = enumBases();
    if (!m)
        m = std::make_unique<std::vector<EnumBase>>();
    Assert(m->size() < 32768, QStringLiteral("SSMkAcc.AddEnumIDMapping"));
    m->push_back({base, name});
}

void RemoveEnumIDMapping(const QString& name)
{
    auto& m = enumBases();
    if (!m)
        return;
    for (auto it = m->begin(); it != m->end(); ++it)
        if (it->name == name) {
            // Erasing invalidates the iterator, so the loop must end here. Only the earliest entry
            // of that exact spelling goes; a later duplicate then becomes the one that lookups
            // find.
            m->erase(it);
            return;
        }
}

bool EnumIDToIdent(int32_t base, QString& name)
{
    if (auto& m = enumBases())
        for (const EnumBase& e : *m)
            if (e.base == base) {
                name = e.name;
                return true;
            }
    return false;
}

bool IdentToEnumID(const QString& name, int32_t& base)
{
    // Two databases may name different enumerations alike but for case (the client's
    // EIDTExportArt, the export/import database's EIDTExportart): the exact spelling wins.
    auto& m = enumBases();
    if (!m)
        return false;
    // Two full passes, so an exact match late in the list beats an inexact one early on. Within a
    // pass the earliest registration wins, and base is left untouched if neither finds the name.
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (const EnumBase& e : *m)
            if (e.name.compare(name, cs) == 0) {
                base = e.base;
                return true;
            }
    return false;
}

// The callback runs while the vector is being walked, so it must not add, remove or clear
// mappings.
void GetEnumValues(const std::function<void(const QString&)>& callback)
{
    if (auto& m = enumBases())
        for (const EnumBase& e : *m)
            callback(e.name);
}

void ClearEnumIDMappings() { enumBases().reset(); }
