#include "base/records/SSMkAccRecord.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/MinMax.h"
#include "base/values/CTypInfo.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "engine/KeyCodec.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <cstring>
#include <optional>
#include <vector>

namespace {

int g_decoIndexBase = -1;
TRecordClass g_enumRecordClass = nullptr;

bool isTextType(uint8_t t) { return t == 0 || t == 10 || t == 11; }

// The collating sequence the engine file gives a text segment: texts outside the dictionary's
// own tables carry one (the folding one when case-insensitive), length-prefixed texts none.
const uint8_t* segmentAcs(const TTable* table, const TSegment* seg)
{
    const uint8_t t = seg->fField->fDataType;
    if (table->GetDictionary() || (t != 0 && t != 11))
        return nullptr;
    return seg->GetCaseIn() ? CaseInACSCharsWeight.data() : ACSCharsWeight.data();
}

// One segment of two keys in the order the engine stores it, through the engine's own key
// encoding; `have1`/`have2` bytes of each are present (partial keys). A partial text counts as
// padded with blanks; a partial number has no engine order (nullopt).
std::optional<TCompare> engineSegmentOrder(const TTable* table, const TSegment* seg, const uint8_t* key1, int have1,
                                           const uint8_t* key2, int have2)
{
    const TField* f = seg->fField;
    const int size = f->fSize;
    const uint8_t t = f->fDataType;
    if (size <= 0 || size > 255 || ((have1 < size || have2 < size) && t != 0 && t != 11))
        return std::nullopt;
    uint8_t raw[2][255];
    uint8_t enc[2][255];
    const uint8_t* acs = segmentAcs(table, seg);
    for (int i = 0; i < 2; ++i) {
        std::memset(raw[i], ' ', size_t(size));
        std::memcpy(raw[i], i == 0 ? key1 : key2, size_t(qMin(size, i == 0 ? have1 : have2)));
        mke::encodeValue(t, uint16_t(size), seg->GetCaseIn(), acs, raw[i], enc[i]);
    }
    int r = std::memcmp(enc[0], enc[1], size_t(size));
    if (seg->GetDescending())
        r = -r;
    return r > 0 ? coLower : (r == 0 ? coEqual : coHigher);
}

QString fieldText(TField* f, TRecord* rec)
{
    std::unique_ptr<TValue> v(f->CreateValue(rec));
    return v->GetAsString();
}

// The character of the largest (smallest) weight in a text segment's order; folding case makes
// some characters' weights those of others, so the customary fill is kept only when it is one.
uint8_t extremeTextByte(bool caseIn, const uint8_t* acs, bool wantMax, uint8_t customary)
{
    auto weight = [&](uint8_t c) {
        uint8_t w = 0;
        mke::encodeValue(0, 1, caseIn, acs, &c, &w);
        return w;
    };
    uint8_t best = customary;
    for (int c = 0; c < 256; ++c)
        if (wantMax ? weight(uint8_t(c)) > weight(best) : weight(uint8_t(c)) < weight(best))
            best = uint8_t(c);
    return best;
}

// The bytes of the bound of one segment: its largest or smallest value in its sort order.
QByteArray segmentBound(const TTable* table, const TSegment* seg, bool buildMax)
{
    const TField* f = seg->fField;
    const bool wantMax = buildMax != seg->GetDescending();
    const uint8_t t = f->fDataType;
    if (t == 1 || t == 15 || t == 7 || t == 14) {
        // Integers as the engine orders them: signed ones from the sign bit, unsigned ones from 0.
        QByteArray bytes(f->fSize, wantMax ? '\xFF' : '\0');
        if ((t == 1 || t == 15) && !bytes.isEmpty())
            bytes[bytes.size() - 1] = wantMax ? '\x7F' : '\x80';
        return bytes;
    }
    if (isTextType(t)) {
        const uint8_t* acs = segmentAcs(table, seg);
        const uint8_t customary = uint8_t(acs ? (wantMax ? MaxACSAnsiString() : MinACSAnsiString()).at(0)
                                              : (wantMax ? '\xFF' : '\0'));
        return QByteArray(f->fSize, char(extremeTextByte(seg->GetCaseIn(), acs, wantMax, customary)));
    }
    TValueClass vc = ValueClassOfDataType(f->fDataType, f->fSize);
    std::unique_ptr<TValue> v = wantMax ? vc->CreateMaxValue() : vc->CreateMinValue();
    QByteArray bytes(f->fSize, '\0');
    std::memcpy(bytes.data(), v->GetBuffer(), size_t(qMin(int(f->fSize), v->GetSize())));
    return bytes;
}

TIndex* indexOf(const TTable* t, int keyNo)
{
    Assert(t != nullptr, QStringLiteral("SSMkAcc.TRecord: keine Tabelle"));
    TIndex* index = t->GetIndexByNo(keyNo);
    // The message is built only on failure: this runs for every key a posting extracts.
    if (!index)
        Assert(false, QStringLiteral("SSMkAcc.TRecord: kein Index %1 in %2").arg(keyNo).arg(t->fName));
    return index;
}

// The end of the table's last field: the row length of tables known only by their description.
int32_t tableRowEnd(const TTable* t)
{
    int32_t end = 0;
    if (t)
        for (int i = 0; i < t->GetFieldCount(); ++i)
            end = qMax<int32_t>(end, t->GetField(i)->fOffset + t->GetField(i)->fSize);
    return end;
}

bool keyStartsWith(const TKeyBuffer& kb, const TKeyBuffer& prefix)
{
    return std::memcmp(kb.key, prefix.key, prefix.len) == 0;
}

} // namespace

TRecordClass& EnumRecordClass() { return g_enumRecordClass; }

// ---------------------------------------------------------------- class operations

TTableInfo* TRecordClassInfo::TableInfo() const
{
    for (const TClassInfo* c = this; c; c = c->ClassParent()) {
        auto* rc = dynamic_cast<const TRecordClassInfo*>(c);
        if (!rc)
            break;
        if (rc->fTableInfo)
            return rc->fTableInfo;
    }
    return nullptr;
}

int TRecordClassInfo::PropDecoIndexBase() const
{
    if (g_decoIndexBase < 0) {
        const TPropInfo* pi = GetPublishedPropInfo(TRecord::StaticClass(), QStringLiteral("_satzLaenge"));
        Assert(pi != nullptr, QStringLiteral("SSMkAcc: _satzLaenge fehlt"));
        g_decoIndexBase = pi->NameIndex + 1;
    }
    return g_decoIndexBase;
}

TDynPseudoPropInfo* TRecordClassInfo::GetDynPseudoPropInfo() const
{
    TTableInfo* ti = TableInfo();
    return ti ? ti->dynPseudoProps : nullptr;
}

void TRecordClassInfo::SetDynPseudoPropInfo(TDynPseudoPropInfo* info) const
{
    TTableInfo* ti = TableInfo();
    if (!ti)
        return;
    Assert(!info || !ti->dynPseudoProps, QStringLiteral("SSMkAcc.TRecord.SetDynPseudoPropInfo"));
    ti->dynPseudoProps = info;
}

TPropDecoList* TRecordClassInfo::GetPropDecoList() const
{
    TTableInfo* ti = TableInfo();
    return ti ? ti->propDecoration : nullptr;
}

int32_t TRecordClassInfo::GetSize() const
{
    for (const TClassInfo* c = this; c; c = c->ClassParent()) {
        auto* rc = dynamic_cast<const TRecordClassInfo*>(c);
        if (!rc)
            break;
        if (rc->fRowSize > 0)
            return rc->fRowSize;
    }
    return tableRowEnd(GetTable());
}

QString TRecordClassInfo::GetTableName() const
{
    TTableInfo* ti = TableInfo();
    return ti ? ti->name : QString();
}

TDictionary* TRecordClassInfo::GetDefaultDictionary() const
{
    TTableInfo* ti = TableInfo();
    if (!ti || !ti->db)
        return nullptr;
    return *ti->db;
}

QString TRecordClassInfo::GetOwnerName() const
{
    TTableInfo* ti = TableInfo();
    return ti ? CharToStr(ti->ownerName, 8) : QString();
}

TTable* TRecordClassInfo::GetTable() const { return BindTable(TableInfo(), this); }

TTable* TRecordClassInfo::BindTable(TTableInfo* ti, const TRecordClassInfo* cls)
{
    if (!ti)
        return nullptr;
    if (ti->info)
        return ti->info;
    TDictionary* dict = ti->db ? *ti->db : nullptr;
    if (!dict)
        return nullptr;
    TTable* table = dict->GetTable(ti->name);
    if (table) {
        table->fRecordClass = cls;
        if (TPropDecoList* decos = ti->propDecoration) {
            for (int i = 0; i < decos->count; ++i) {
                TPropDeco& d = decos->propDecos[i];
                if (d.basedOn <= 0)
                    continue;
                if (d.flags & PropDecoFlag(pdRelation))
                    d.ddObject = table->GetRelationById(d.basedOn);
                else
                    d.ddObject = table->GetFieldById(d.basedOn);
            }
        }
    }
    cls->SetupPseudoProps();
    if (table && !table->GetDictionary())
        dict->RegisterRecordClass(cls);
    ti->info = table;
    return table;
}

TRecord* TRecordClassInfo::Create() const
{
    TObject* obj = NewInstance();
    auto* rec = dynamic_cast<TRecord*>(obj);
    // The message only when it fails: every record read in batches passes here.
    if (!rec)
        Assert(false, QStringLiteral("SSMkAcc.TRecordClass.Create\r\nClassName : ") + ClassName());
    if (!rec->fInitialised)
        rec->Init();
    return rec;
}

TRecord* TRecordClassInfo::CreateWithStatusFilter(std::initializer_list<int16_t> stati) const
{
    std::unique_ptr<TRecord> rec(Create());
    rec->GetPB()->SetStatusFilter(stati);
    return rec.release();
}

TRecord* TRecordClassInfo::CreateWithPB(TMkPB*& newPB) const
{
    TRecord* rec = nullptr;
    newPB = TMkPB::CreateWithRec(rec, this);
    return rec;
}

namespace {
TField* baseFieldOf(TTable* table, const TPseudoPropMeta* cls, const TPropInfo* propInfo)
{
    if (!propInfo || !table)
        return nullptr;
    if (const TPropDeco* d = cls->GetPropDecoByPropNameIdx(propInfo->NameIndex);
        d && !(d->flags & PropDecoFlag(pdRelation)))
        if (auto* f = dynamic_cast<TField*>(d->ddObject))
            return f;
    return propInfo->FieldOffset >= 0 ? table->GetFieldByOffset(propInfo->FieldOffset) : nullptr;
}
} // namespace

TField* TRecordClassInfo::GetBaseField(const TPropInfo* propInfo) const
{
    return baseFieldOf(GetTable(), this, propInfo);
}

TField* GetDictAndBaseField(const TCPropInfoChain* chain, TDictionary*& dictionary)
{
    dictionary = nullptr;
    if (!chain || chain->GetEmpty())
        return nullptr;
    const auto* cls = dynamic_cast<const TRecordClassInfo*>(chain->GetLastClass());
    if (!cls)
        return nullptr;
    dictionary = cls->GetDefaultDictionary();
    return cls->GetBaseField(chain->GetLastProp()->GetPropInfo());
}

TField* GetBaseField(const TCPropInfoChain* chain)
{
    TDictionary* dictionary = nullptr;
    return GetDictAndBaseField(chain, dictionary);
}

TKeyBuffer TRecordClassInfo::BuildMinKeyBuffer(uint8_t keyNo) const { return BuildMinOrMaxKeyBuffer(keyNo, false); }
TKeyBuffer TRecordClassInfo::BuildMaxKeyBuffer(uint8_t keyNo) const { return BuildMinOrMaxKeyBuffer(keyNo, true); }

TKeyBuffer TRecordClassInfo::BuildMinOrMaxKeyBuffer(uint8_t keyNo, bool buildMax) const
{
    return MinOrMaxKey(GetTable(), keyNo, buildMax);
}

TKeyBuffer TRecordClassInfo::MinOrMaxKey(TTable* table, uint8_t keyNo, bool buildMax)
{
    TIndex* index = indexOf(table, keyNo);
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    for (int i = 0; i < index->GetSegmentCount(); ++i) {
        const QByteArray b = segmentBound(index->fTable, index->GetSegment(i), buildMax);
        AddKeySegment(kb, b.constData(), uint8_t(b.size()));
    }
    return kb;
}

void TRecordClassInfo::BuildMinOrMaxKeyBufferSegment(uint8_t keyNo, int16_t segmentNo, TKeyBuffer& kb, bool buildMax) const
{
    MinOrMaxKeySegment(GetTable(), keyNo, segmentNo, kb, buildMax);
}

void TRecordClassInfo::MinOrMaxKeySegment(TTable* table, uint8_t keyNo, int16_t segmentNo, TKeyBuffer& kb, bool buildMax)
{
    TIndex* index = indexOf(table, keyNo);
    if (segmentNo < 0 || segmentNo >= index->GetSegmentCount())
        return;
    int before = 0;
    for (int i = 0; i < segmentNo; ++i)
        before += index->GetSegment(i)->fField->fSize;
    if (segmentNo > 0 && kb.len < before)
        for (int16_t i = 0; i < segmentNo; ++i)
            MinOrMaxKeySegment(table, keyNo, i, kb, false);
    const QByteArray b = segmentBound(index->fTable, index->GetSegment(segmentNo), buildMax);
    SetKeySegment(kb, b.constData(), uint8_t(before), uint8_t(b.size()));
}

TCompare TRecordClassInfo::CompareKeyBuffer(uint8_t keyNo, const TKeyBuffer& key1, const TKeyBuffer& key2) const
{
    return CompareKeys(GetTable(), keyNo, key1, key2);
}

TCompare TRecordClassInfo::CompareKeys(TTable* table, uint8_t keyNo, const TKeyBuffer& key1, const TKeyBuffer& key2)
{
    TIndex* index = indexOf(table, keyNo);
    int pos = 1;
    for (int i = 0; i < index->GetSegmentCount(); ++i) {
        const TSegment* seg = index->GetSegment(i);
        const TField* f = seg->fField;
        const int s = f->fSize;
        const int c1 = key1.len >= pos - 1 + s ? s : key1.len - pos + 1;
        const int c2 = key2.len >= pos - 1 + s ? s : key2.len - pos + 1;
        if (c1 < 1 || c2 < 1) {
            if (c1 > c2)
                return coLower;
            if (c2 > c1)
                return coHigher;
            pos += s;
            continue;
        }
        if (const std::optional<TCompare> r = engineSegmentOrder(index->fTable, seg, key1.key + pos - 1, c1,
                                                                 key2.key + pos - 1, c2)) {
            if (*r != coEqual)
                return *r;
            pos += s;
            continue;
        }
        TValueClass vc = ValueClassOfDataType(f->fDataType, f->fSize);
        std::unique_ptr<TValue> v1 = vc->CreateAsCopy(key1.key + pos - 1, c1);
        std::unique_ptr<TValue> v2 = vc->CreateAsCopy(key2.key + pos - 1, c2);
        if (seg->GetCaseIn() && v1->InheritsFrom(TValueText::StaticClass())) {
            v1->SetAsString(v1->GetAsString().toUpper());
            v2->SetAsString(v2->GetAsString().toUpper());
        }
        if (seg->GetDescending())
            std::swap(v1, v2);
        const TCompare r = v1->Compare(v2.get());
        if (r != coEqual)
            return r;
        pos += s;
    }
    return coEqual;
}

TCompare TRecordClassInfo::CompareKeyBufferSegment(uint8_t keyNo, int16_t segmentNo, const TKeyBuffer& key1,
                                                   const TKeyBuffer& key2) const
{
    return CompareKeySegment(GetTable(), keyNo, segmentNo, key1, key2);
}

TCompare TRecordClassInfo::CompareKeySegment(TTable* table, uint8_t keyNo, int16_t segmentNo, const TKeyBuffer& key1,
                                             const TKeyBuffer& key2)
{
    TIndex* index = indexOf(table, keyNo);
    if (segmentNo < 0 || segmentNo >= index->GetSegmentCount())
        return coEqual;
    int pos = 0;
    for (int i = 0; i < segmentNo; ++i)
        pos += index->GetSegment(i)->fField->fSize;
    const TSegment* seg = index->GetSegment(segmentNo);
    const TField* f = seg->fField;
    Assert(pos + f->fSize <= 255, QStringLiteral("SSMkAcc.TRecord.CompareKeyBufferSegment"));
    if (const std::optional<TCompare> r = engineSegmentOrder(index->fTable, seg, key1.key + pos, f->fSize,
                                                             key2.key + pos, f->fSize))
        return *r;
    TValueClass vc = ValueClassOfDataType(f->fDataType, f->fSize);
    std::unique_ptr<TValue> v1 = vc->CreateAsCopy(key1.key + pos, f->fSize);
    std::unique_ptr<TValue> v2 = vc->CreateAsCopy(key2.key + pos, f->fSize);
    return CompareValues(v1.get(), v2.get(), seg->GetCaseIn(), seg->GetDescending());
}

QString TRecordClassInfo::FriendlyKey(const TKeyBuffer& kb, int keyNo) const
{
    return FriendlyKeyOf(GetTable(), kb, keyNo);
}

QString TRecordClassInfo::FriendlyKeyOf(TTable* table, const TKeyBuffer& kb, int keyNo)
{
    if (table)
        return table->FriendlyKey(kb, keyNo);
    QString hex;
    for (int i = 0; i < kb.len; ++i)
        hex += QString::number(kb.key[i], 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return hex;
}

int RecordDataOffsetOf(const TClassInfo* cls)
{
    if (!cls || !cls->InheritsFrom(TRecord::StaticClass()) || cls->InheritsFrom(TVarRecord::StaticClass()))
        return -1;
    static std::map<const TClassInfo*, int> offsets;
    auto it = offsets.find(cls);
    if (it != offsets.end())
        return it->second;
    int offset = -1;
    std::unique_ptr<TObject> probe(cls->NewInstance());
    if (auto* rec = dynamic_cast<TRecord*>(probe.get()))
        offset = rec->GetDataPtr() ? rec->RecDataOffset() : -1;
    offsets.emplace(cls, offset);
    return offset;
}

// ---------------------------------------------------------------- TRecord

QK_DEFINE_CLASS_EX(TRecord, "SSMkAcc", [](auto& m) {
    m.AddProp(QStringLiteral("_tabellenName"), GetTypeInfoPP(tikString), QK_GETSTR(TRecord, LTabellenName), nullptr);
    m.AddProp(QStringLiteral("_dateiName"), GetTypeInfoPP(tikString), QK_GETSTR(TRecord, LDateiName), nullptr);
    m.AddProp(QStringLiteral("_IdText"), GetTypeInfoPP(tikString), QK_GETSTR(TRecord, IdText), nullptr);
    m.AddProp(QStringLiteral("_satzLaenge"), GetTypeInfoPP(tikInteger), QK_GETORD(TRecord, recLen), nullptr);
})
QK_DEFINE_CLASS(TVarRecord, "SSMkAcc")
QK_DEFINE_CLASS(TGenRecord, "SSMkAcc")
QK_DEFINE_CLASS(TChunkRecord, "SSMkAcc")

bool& TRecord::UnitFullRI()
{
    static bool fullRI = false;
    return fullRI;
}

TRecord::TRecord() = default;

TRecord::~TRecord()
{
    if (FUpdatedRecordIndex >= 0 && MkDBEngineExists())
        MkDBEngine()->RemoveUpdatedRecord(FUpdatedRecordIndex);
    FUpdatedRecordIndex = -1;
    try {
        CleanUp();
    } catch (...) {
    }
    // A shared block must not keep pointing at a record that is gone: give its file back now.
    if (fOwnerMkPB && fOwnerMkPB->fData == this) {
        TMkPB* pb = fOwnerMkPB;
        fOwnerMkPB = nullptr;
        try {
            if (pb->fPB)
                CloseTable(pb->fPB);
        } catch (...) {
        }
        pb->fPB = nullptr;
        pb->fData = nullptr;
    }
    fOwnerMkPB = nullptr;
}

uint8_t* TRecord::GetDataPtr() { return nullptr; }

int32_t TRecord::RecDataOffset()
{
    return int32_t(GetDataPtr() - reinterpret_cast<uint8_t*>(this));
}

int32_t TRecord::GetSize() { return ClassType()->GetSize(); }

QString TRecord::GetTableName()
{
    TTableInfo* ti = GetTableInfo();
    return ti ? ti->name : QString();
}

TDictionary* TRecord::GetDefaultDictionary()
{
    TTableInfo* ti = GetTableInfo();
    return ti && ti->db ? *ti->db : nullptr;
}

QString TRecord::GetOwnerName()
{
    TTableInfo* ti = GetTableInfo();
    return ti ? CharToStr(ti->ownerName, 8) : QString();
}

void TRecord::Init()
{
    fInitialised = true;
    SetRecLen(GetSize());
    AutoInit();
    FUpdatedRecordIndex = -1;
}

QString TRecord::GetFileName()
{
    TDictionary* d = GetDictionary();
    TTable* t = GetTable();
    return (d ? d->fLocation : QString()) + (t ? t->fLocation : QString());
}

TDictionary* TRecord::GetDictionary()
{
    if (!fDictionary)
        fDictionary = GetDefaultDictionary();
    return fDictionary;
}

void TRecord::SetDictionary(TDictionary* value)
{
    Assert(!(fOwnerMkPB && !fPBIsPrivate), QStringLiteral("SSMkAcc.TRecord.SetDictionary"));
    SetPB(nullptr);
    fDictionary = value;
}

int TRecord::OpenTable(PPosBlkInfo& slot)
{
    TDictionary* d = GetDictionary();
    if (!d)
        Assert(false, QStringLiteral("SSMkAcc.TRecord.OpenTable\r\nkein Dictionary für ") + ClassName());
    if (!GetTable())
        Assert(false, QStringLiteral("SSMkAcc.TRecord.OpenTable\r\nTabelle fehlt: ") + GetTableName());
    return d->OpenTable(GetTableName(), GetFileName(), GetOwnerName(), slot);
}

int TRecord::CloseTable(PPosBlkInfo& slot)
{
    // A block its database took with it when it closed goes back without that database.
    if (TMkPBPool::IsOrphan(slot)) {
        TMkPBPool::ReleaseOrphan(slot);
        return 0;
    }
    return GetDictionary()->CloseTable(slot);
}

int TRecord::ForceCloseTable(PPosBlkInfo& slot)
{
    if (TMkPBPool::IsOrphan(slot)) {
        TMkPBPool::ReleaseOrphan(slot);
        return 0;
    }
    return GetDictionary()->ForceCloseTable(slot);
}

TMkPB* TRecord::GetPB()
{
    if (!fInitialised) {
        // A record used first here may hold what its caller wrote since its construction.
        fErsteNutzung = true;
        const auto ende = qScopeGuard([this] { fErsteNutzung = false; });
        Init();
    }
    if (!fOwnerMkPB) {
        CreateOwnPB();
        fPBIsPrivate = true;
    }
    return fOwnerMkPB;
}

void TRecord::CreateOwnPB() { new TMkPB(this); }

void TRecord::SetPB(TMkPB* pb)
{
    // Bound now: the block is given back through the dictionary, also from the destructor.
    if (pb)
        GetDictionary();
    if (fOwnerMkPB == pb)
        return;
    if (fOwnerMkPB && fPBIsPrivate)
        FreePrivatePB();
    fOwnerMkPB = pb;
    fPBIsPrivate = false;
}

void TRecord::FreePrivatePB()
{
    if (fOwnerMkPB && fPBIsPrivate) {
        TMkPB* pb = fOwnerMkPB;
        fOwnerMkPB = nullptr;
        fPBIsPrivate = false;
        delete pb;
    }
}

bool TRecord::ForceClose()
{
    if (fOwnerMkPB && !fPBIsPrivate)
        return false;
    if (fOwnerMkPB) {
        TMkPB* pb = fOwnerMkPB;
        fPBIsPrivate = false;
        TMkPB::ForceDestroy(pb);
        fOwnerMkPB = nullptr;
        fPBIsPrivate = false;
    }
    return true;
}

void TRecord::OwnPBFrom(TRecord* r)
{
    TMkPB* pb = r->fOwnerMkPB;
    Assert(pb != nullptr, QStringLiteral("SSMkAcc.TRecord.OwnPBFrom"));
    r->fOwnerMkPB = nullptr;
    r->fPBIsPrivate = false;
    pb->SetData(this);
    fPBIsPrivate = true;
}

void TRecord::FreeWithPB(TRecord* rec, TMkPB*& aPB)
{
    struct RecDeleter {
        TRecord* r;
        ~RecDeleter() { delete r; }
    } recDeleter {rec};
    TMkPB* pb = aPB;
    aPB = nullptr;
    delete pb;
}

// ---------------------------------------------------------------- hooks

bool TRecord::BeforeInsert()
{
    ClearAutoIncs();
    AutoBeforeChange();
    BeforeChange();
    return true;
}

void TRecord::AfterInsert(int16_t status)
{
    if (status == 0)
        AfterChange();
}

bool TRecord::BeforeUpdate()
{
    AutoBeforeChange();
    BeforeChange();
    return true;
}

void TRecord::AfterUpdate(int16_t status)
{
    if (status == 0) {
        AutoDenormPrimaryUpdate();
        AfterChange();
    }
}

void TRecord::BeforeChange()
{
    if (FFullRI || UnitFullRI())
        RICheckChange();
}

bool TRecord::BeforeRemove()
{
    RICheckRemoveFirst();
    try {
        RICheckRemove();
    } catch (const ERIViolation& e) {
        if (SetGeloescht())
            throw ESilentRIViolation(e.Message());
        throw;
    }
    return true;
}

namespace {
// The innermost removal in progress on this thread. The scopes live on their callers' stacks:
// removals still run from the exit handlers, after the thread's own thread-local objects are
// destroyed.
thread_local TRecord::TRemoveScope* g_innersteEntfernung = nullptr;
} // namespace

TRecord::TRemoveScope::TRemoveScope(const TRecord* satz) : fSatz(satz), fAeussere(g_innersteEntfernung) { g_innersteEntfernung = this; }

TRecord::TRemoveScope::~TRemoveScope() { g_innersteEntfernung = fAeussere; }

TRecord::TRemoveScope* TRecord::TRemoveScope::Von(const TRecord* satz)
{
    for (TRemoveScope* s = g_innersteEntfernung; s; s = s->fAeussere)
        if (s->fSatz == satz)
            return s;
    return nullptr;
}

void TRecord::RICheckRemoveFirst()
{
    TRemoveScope* laufend = TRemoveScope::Von(this);
    if (laufend && laufend->fGeprueft)
        return;
    try {
        RICheckRemovable();
        if (laufend)
            laufend->fGeprueft = true;
    } catch (const ESilentRIViolation&) {
        throw;
    } catch (const ERIViolation& e) {
        if (SetGeloescht())
            throw ESilentRIViolation(e.Message());
        throw;
    }
}

void TRecord::ClearAutoIncs()
{
    TTable* t = GetTable();
    if (!t)
        return;
    for (int i = 0; i < t->GetFieldCount(); ++i) {
        TField* f = t->GetField(i);
        if (f->fDataType != 15)
            continue;
        std::unique_ptr<TValue> v(f->CreateValue(this));
        if (auto* ord = dynamic_cast<TValueOrd*>(v.get()))
            ord->SetAsInteger(0);
    }
}

void TRecord::SetupAutoRelations() { fRelations = std::make_unique<std::vector<TRecord*>>(); }

// ---------------------------------------------------------------- referential integrity

bool TRecord::RelIsNull(TRelate* relate)
{
    TIndex* idx = relate->fDIndex;
    for (int i = 0; i < idx->GetSegmentCount(); ++i)
        if (!idx->GetSegment(i)->fField->IsNullIn(this))
            return false;
    return true;
}

namespace {
// Positions rec on the row whose key of toIndex equals this row's key of fromIndex.
void readByKeyOf(TRecord* self, TIndex* fromIndex, TIndex* toIndex, TRecord* rec)
{
    TKeyBuffer kb;
    self->ExtractToKeyBuffer(fromIndex->fNo, kb);
    TMkPB* pb = rec->GetPB();
    pb->fKeyNo = int8_t(toIndex->fNo);
    *pb->fKeyBuffer = kb;
    pb->SetStatusFilter({4, 9});
    pb->Curr();
}
} // namespace

void TRecord::ReadRelRec(TRelate* relate, TRecord* rec) { readByKeyOf(this, relate->fDIndex, relate->fPIndex, rec); }

void TRecord::ReadInvRelRec(TRelate* relate, TRecord* rec) { readByKeyOf(this, relate->fPIndex, relate->fDIndex, rec); }

namespace {
TRecord* newRecordOf(TTable* table, TDictionary* dict)
{
    if (!(table && table->fRecordClass))
        Assert(false, QStringLiteral("SSMkAcc.TRecord: keine Satzklasse für ") + (table ? table->fName : QString()));
    TRecord* r = table->fRecordClass->Create();
    if (dict && r->GetDictionary() != dict)
        r->SetDictionary(dict);
    return r;
}
} // namespace

TRecord* TRecord::CreateRelRec(TRelate* relate)
{
    std::unique_ptr<TRecord> r(newRecordOf(relate->fPTable, GetDictionary()));
    ReadRelRec(relate, r.get());
    return r.release();
}

TRecord* TRecord::CreateInvRelRec(TRelate* relate)
{
    std::unique_ptr<TRecord> r(newRecordOf(relate->fDTable, GetDictionary()));
    ReadInvRelRec(relate, r.get());
    return r.release();
}

namespace {
// The first dependent row of rel whose foreign key equals this row's key (read with op);
// key receives that key.
std::unique_ptr<TRecord> readFirstDependent(TRecord* self, TRelate* rel, TKeyBuffer& key, int16_t op)
{
    self->ExtractToKeyBuffer(rel->fPIndex->fNo, key);
    std::unique_ptr<TRecord> dep(newRecordOf(rel->fDTable, self->GetDictionary()));
    TMkPB* pb = dep->GetPB();
    pb->fKeyNo = int8_t(rel->fDIndex->fNo);
    *pb->fKeyBuffer = key;
    pb->SetStatusFilter({4, 9});
    pb->Get(op);
    return dep;
}
} // namespace

void TRecord::IntRICheckChange(bool compareDenorm)
{
    TTable* table = GetTable();
    if (!table)
        return;
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* rel = table->GetRelation(i);
        if (rel->fDTable == table && rel->fRelKind != rkUnsafe) {
            if (RelIsNull(rel)) {
                if (rel->fRelKind == rkC1 || rel->fRelKind == rk11 || rel->fRelKind == rkN1) {
                    const bool isEnum = g_enumRecordClass
                        && (rel->fPTable->fRecordClass ? rel->fPTable->fRecordClass == g_enumRecordClass
                                                       : rel->fPTable->fName == g_enumRecordClass->GetTableName());
                    if (!isEnum)
                        throw ERIViolation(QStringLiteral("Der Verweis %1 von %2\r\nauf einen Datensatz in %3 fehlt.")
                                               .arg(rel->fName, IdText(), InQuotes(rel->fPTable->fName)));
                }
                continue;
            }
            std::unique_ptr<TRecord> parent(CreateRelRec(rel));
            TMkPB* ppb = parent->GetPB();
            if (ppb->fStatus != 0)
                throw ERIViolation(QStringLiteral("%1 verweist mittels\r\n%2 auf einen Datensatz, der in\r\n%3 nicht existiert.")
                                       .arg(IdText(), FriendlyKey(*ppb->fKeyBuffer, rel->fDIndex->fNo),
                                            InQuotes(rel->fPTable->fName)));
            if (compareDenorm) {
                for (int d = 0; d < rel->GetDenCount(); ++d) {
                    TField* l = rel->GetDenLeftField(d);
                    TField* r = rel->GetDenRightField(d);
                    if (std::memcmp(l->FieldPtr(this), r->FieldPtr(parent.get()), size_t(l->fSize)) != 0)
                        throw ERIViolation(QStringLiteral("Das Datenfeld %1 in %2 stimmt nicht mit\r\ndem Datenfeld %3 in %4 überein.")
                                               .arg(InQuotes(l->fName), IdText(), InQuotes(r->fName), parent->IdText()));
                }
            }
        } else if (rel->fRelKind == rk1C) {
            std::unique_ptr<TRecord> dep(CreateInvRelRec(rel));
            TMkPB* dpb = dep->GetPB();
            if (dpb->fStatus != 0)
                throw ERIViolation(QStringLiteral("%1 erwartet zu %2\r\neinen Datensatz mit %3, der in\r\n%4 nicht existiert.")
                                       .arg(IdText(), FriendlyKey(*dpb->fKeyBuffer, rel->fPIndex->fNo), dpb->FriendlyKey(),
                                            InQuotes(rel->fDTable->fName)));
        }
    }
}

void TRecord::RICheckRemove()
{
    TTable* table = GetTable();
    if (!table)
        return;
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* rel = table->GetRelation(i);
        if (rel->fPTable != table || rel->fRelKind == rkUnsafe)
            continue;
        TKeyBuffer key;
        std::unique_ptr<TRecord> dep = readFirstDependent(this, rel, key, 5);
        TMkPB* pb = dep->GetPB();
        while (pb->fStatus == 0 && keyStartsWith(*pb->fKeyBuffer, key)) {
            switch (rel->fDeleteRule) {
            case drCascade:
                pb->Remove();
                break;
            case drNullify:
            case drNullifyFK:
                for (int s = 0; s < rel->fDIndex->GetSegmentCount(); ++s)
                    rel->fDIndex->GetSegment(s)->fField->SetNullIn(dep.get());
                if (rel->fDeleteRule == drNullify)
                    for (int d = 0; d < rel->GetDenCount(); ++d)
                        rel->GetDenLeftField(d)->SetNullIn(dep.get());
                pb->NCCUpdate();
                break;
            default: {
                bool self = false;
                if (rel->fPTable == rel->fDTable) {
                    TKeyBuffer own;
                    dep->ExtractToKeyBuffer(rel->fPIndex->fNo, own);
                    self = SameKeyBuffer(own, key);
                }
                if (!self)
                    throw ERIViolation(QStringLiteral("%1 kann nicht gelöscht werden.\r\nDieser Datensatz wird durch %2 verwendet.")
                                           .arg(IdText(), dep->IdText()));
                break;
            }
            }
            pb->Next();
        }
    }
}

namespace {
// The rows the running removal check assumes gone: the row being removed and the rows its
// cascades take along, down to the one being checked. The list lives on the outermost check's
// stack: removals still run from the exit handlers (a client left open releases its locks), after
// the thread's own thread-local objects are destroyed.
thread_local std::vector<TRecord*>* g_entfernPfad = nullptr;

bool gleicheZeile(TRecord* a, TRecord* b)
{
    return a->GetTable() == b->GetTable() && SameKeyBuffer(a->ExtractToKeyBuffer(0), b->ExtractToKeyBuffer(0));
}

// A restricting dependent that goes with the removal anyway: one of the rows on the path, or a
// row that a cascade takes along from such a row (its parents looked up a few levels deep).
bool gehtMit(TRecord* dep, int tiefe = 0)
{
    if (g_entfernPfad)
        for (TRecord* r : *g_entfernPfad)
            if (gleicheZeile(r, dep))
                return true;
    if (tiefe >= 6)
        return false;
    TTable* t = dep->GetTable();
    for (int i = 0; i < t->GetRelationCount(); ++i) {
        TRelate* rel = t->GetRelation(i);
        if (rel->fDTable != t || rel->fDeleteRule != drCascade || rel->fRelKind == rkUnsafe || dep->RelIsNull(rel))
            continue;
        std::unique_ptr<TRecord> parent(dep->CreateRelRec(rel));
        if (parent->GetPB()->fStatus == 0 && gehtMit(parent.get(), tiefe + 1))
            return true;
    }
    return false;
}
} // namespace

void TRecord::RICheckRemovable() { RICheckRemovableAusser({}); }

void TRecord::RICheckRemovableAusser(std::initializer_list<TTable*> ausser, const std::function<void()>& eigene)
{
    TTable* table = GetTable();
    if (!table)
        return;
    // A row met again through a cycle of cascades is being checked already.
    if (g_entfernPfad)
        for (TRecord* r : *g_entfernPfad)
            if (gleicheZeile(r, this))
                return;
    std::vector<TRecord*> eigenerPfad;
    std::vector<TRecord*>* const aeusserer = g_entfernPfad;
    (aeusserer ? *aeusserer : eigenerPfad).push_back(this);
    g_entfernPfad = aeusserer ? aeusserer : &eigenerPfad;
    struct Pfad {
        std::vector<TRecord*>* aeusserer;
        ~Pfad()
        {
            g_entfernPfad->pop_back();
            g_entfernPfad = aeusserer;
        }
    } pfad {aeusserer};
    if (eigene)
        eigene();
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* rel = table->GetRelation(i);
        if (rel->fPTable != table || rel->fRelKind == rkUnsafe || rel->fDeleteRule == drNullify
            || rel->fDeleteRule == drNullifyFK || std::find(ausser.begin(), ausser.end(), rel->fDTable) != ausser.end())
            continue;
        TKeyBuffer key;
        std::unique_ptr<TRecord> dep = readFirstDependent(this, rel, key, 5);
        TMkPB* pb = dep->GetPB();
        for (; pb->fStatus == 0 && keyStartsWith(*pb->fKeyBuffer, key); pb->Next()) {
            if (rel->fDeleteRule == drCascade)
                dep->RICheckRemovable();
            else if (!gehtMit(dep.get()))
                throw ERIViolation(QStringLiteral("%1 kann nicht gelöscht werden.\r\nDieser Datensatz wird durch %2 verwendet.")
                                       .arg(IdText(), dep->IdText()));
        }
    }
}

void TRecord::AutoDenormPrimaryUpdate()
{
    TTable* table = GetTable();
    if (!table)
        return;
    int written = 0;
    for (int i = 0; i < table->GetRelationCount(); ++i) {
        TRelate* rel = table->GetRelation(i);
        if (rel->fPTable != table || rel->GetDenCount() == 0)
            continue;
        TKeyBuffer key;
        std::unique_ptr<TRecord> dep = readFirstDependent(this, rel, key, 9);
        TMkPB* pb = dep->GetPB();
        bool changed = false;
        while (pb->fStatus == 0 && keyStartsWith(*pb->fKeyBuffer, key)) {
            for (int d = 0; d < rel->GetDenCount(); ++d) {
                TField* l = rel->GetDenLeftField(d);
                TField* r = rel->GetDenRightField(d);
                if (std::memcmp(l->FieldPtr(dep.get()), r->FieldPtr(this), size_t(l->fSize)) != 0) {
                    std::memcpy(l->FieldPtr(dep.get()), r->FieldPtr(this), size_t(l->fSize));
                    changed = true;
                }
            }
            if (!changed)
                break;
            pb->NCCUpdate();
            ++written;
            if (written == 50) {
                WaitIndicator().EnableAbort();
                WaitIndicator().Init(-1, -1, QStringLiteral("Aktualisiere Denormalisierung:"));
            }
            if (written >= 50 && written % 100 == 0)
                WaitIndicator().Info(-1, QStringLiteral("%1(%2)").arg(rel->fDTable->fName).arg(written));
            pb->Next();
        }
    }
}

bool TRecord::SetGeloescht()
{
    if (!FAllowSetGeloescht)
        return false;
    const TPropInfo* pi = GetPublishedPropInfo(ClassType(), QStringLiteral("Geloescht"));
    if (!pi || !pi->PropType || pi->PropType->Kind != tkEnumeration
        || pi->PropType->Name.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) != 0)
        return false;
    if (GetOrdProp(TInstance(this), pi) != 0)
        return false;
    if (TransactionCount() > 0) {
        // The removal's checks ran before anything was written, so the caller's transaction stays
        // as it was, with its earlier writes; the mark follows once that transaction has ended,
        // whether the caller commits it or aborts it.
        const TRecordClass cls = ClassType();
        TDictionary* dict = GetDictionary();
        const TKeyBuffer key = ExtractToKeyBuffer(0);
        MkDBEngine()->NachDerTransaktion([cls, dict, key] {
            std::unique_ptr<TRecord> r(cls->Create());
            if (dict && r->GetDictionary() != dict)
                r->SetDictionary(dict);
            TMkPB* pb = r->GetPB();
            pb->fKeyNo = 0;
            *pb->fKeyBuffer = key;
            pb->SetStatusFilter({4, 9});
            pb->Curr();
            if (pb->fStatus != 0)
                return;
            try {
                r->SetGeloescht();
            } catch (const std::exception&) {
                // The engine refused the mark: the row stays as the removal found it.
            }
        });
        return true;
    }
    BeginTransaction();
    try {
        TMkPB* pb = GetPB();
        const int32_t position = pb->GetPosition();
        pb->GetDirect(position);
        SetOrdProp(TInstance(this), pi, 1);
        pb->Update();
        EndTransaction();
    } catch (...) {
        AbortAnyTransaction();
        throw;
    }
    return true;
}

// ---------------------------------------------------------------- keys

void TRecord::ExtractToKeyBuffer(int keyNo, TKeyBuffer& kb)
{
    TIndex* index = indexOf(GetTable(), keyNo);
    ClearKeyBuffer(kb);
    uint8_t* row = GetDataPtr();
    for (int i = 0; i < index->GetSegmentCount(); ++i) {
        const TField* f = index->GetSegment(i)->fField;
        // A run-time field of a cloned table (id -1) lies behind the stored row, in the record object.
        Assert(f->fOffset + f->fSize <= fRecLen || f->fId == -1, QStringLiteral("SSMkAcc.TRecord.ExtractToKeyBuffer"));
        AddKeySegment(kb, row + f->fOffset, uint8_t(f->fSize));
    }
}

TKeyBuffer TRecord::ExtractToKeyBuffer(int keyNo)
{
    TKeyBuffer kb;
    ExtractToKeyBuffer(keyNo, kb);
    return kb;
}

void TransferKeyBufferToRec(TRecord* rec, const TKeyBuffer& kb, TIndex* index)
{
    int pos = 0;
    for (int i = 0; i < index->GetSegmentCount(); ++i) {
        TField* f = index->GetSegment(i)->fField;
        if (pos + f->fSize > 255)
            throw EIntOverflow(QStringLiteral("SSMkAcc.TransferKeyBufferToRec"));
        std::unique_ptr<TValue> src = ValueClassOfDataType(f->fDataType, f->fSize)->CreateAsCopy(kb.key + pos, f->fSize);
        std::unique_ptr<TValue> dst(f->CreateValue(rec));
        dst->Assign(src.get());
        pos += f->fSize;
    }
}

int TKeyBufferTraits::Hash(const QString& s) const
{
    const QByteArray b = StrToAnsi(s);
    uint32_t h = 0;
    for (char c : b)
        h = h * 31u + uint8_t(c);
    return int(h & 0x7FFFFFFF);
}

int TKeyBufferTraits::Compare(const QString& l, const QString& r) const
{
    TKeyBuffer a;
    TKeyBuffer b;
    SetKeyBufferBytes(a, StrToAnsi(l));
    SetKeyBufferBytes(b, StrToAnsi(r));
    switch (FRecordClass->CompareKeyBuffer(uint8_t(FKeyNo), a, b)) {
    case coLower: return -1;
    case coEqual: return 0;
    case coHigher: return 1;
    default: throw EAssertionFailed(QStringLiteral("SSMkAcc.TKeyBufferTraits.Compare"));
    }
}

// ---------------------------------------------------------------- copies, streams, identity

void TRecord::AssignTo(TPersistent* dest)
{
    auto* d = dynamic_cast<TRecord*>(dest);
    if (!d) {
        TPseudoProp::AssignTo(dest);
        return;
    }
    if (d->ClassType() != ClassType()) {
        TTable* t = GetTable();
        if (!(t && t->fRecordClass && d->InheritsFrom(t->fRecordClass)))
            Assert(false, QStringLiteral("SSMkAcc.TRecord.AssignTo\r\n%1 -> %2").arg(ClassName(), d->ClassName()));
    }
    d->BeforeStateChange();
    // The copy is a whole record: a later first access must not initialise it over the copied fields.
    d->fInitialised = true;
    if (d->GetSize() < fRecLen)
        Assert(false, QStringLiteral("SSMkAcc.TRecord.AssignTo\r\n%1 (%2) -> %3 (%4)")
                          .arg(ClassName()).arg(fRecLen).arg(d->ClassName()).arg(d->GetSize()));
    d->SetRecLen(fRecLen);
    std::memcpy(d->GetDataPtr(), GetDataPtr(), size_t(fRecLen));
    d->AfterStateChange();
}

void TRecord::CopyDataFrom(TRecord* source)
{
    BeforeStateChange();
    fInitialised = true;
    Assert(GetSize() == source->fRecLen, QStringLiteral("SSMkAcc.TRecord.CopyDataFrom"));
    SetRecLen(source->fRecLen);
    std::memcpy(GetDataPtr(), source->GetDataPtr(), size_t(source->fRecLen));
    AfterStateChange();
}

bool TRecord::Equals(TRecord* compRec)
{
    Assert(compRec && compRec->ClassType() == ClassType() && compRec->fRecLen == fRecLen,
           QStringLiteral("SSMkAcc.TRecord.Equals"));
    return std::memcmp(GetDataPtr(), compRec->GetDataPtr(), size_t(fRecLen)) == 0;
}

void TRecord::Read(QIODevice& s)
{
    BeforeStateChange();
    Assert(GetSize() == fRecLen, QStringLiteral("SSMkAcc.TRecord.Read"));
    ReadBufferFromStream(s, GetDataPtr(), GetSize());
    AfterStateChange();
}

void TRecord::Write(QIODevice& s)
{
    Assert(GetSize() == fRecLen, QStringLiteral("SSMkAcc.TRecord.Write"));
    WriteBufferToStream(s, GetDataPtr(), GetSize());
}

QString TRecord::IdText()
{
    QString text = GetTableName();
    TTable* t = GetTable();
    if (!t)
        return text;
    std::vector<TField*> fields;
    auto addIndex = [&](TIndex* idx) {
        for (int s = 0; s < idx->GetSegmentCount(); ++s) {
            TField* f = idx->GetSegment(s)->fField;
            if (std::find(fields.begin(), fields.end(), f) == fields.end())
                fields.push_back(f);
        }
    };
    for (int k = 0; k < int(t->fIndexFixup.size()); ++k) {
        TIndex* idx = t->fIndexFixup[size_t(k)];
        if (!idx || !idx->GetUnique() || idx->fName.isEmpty() || idx->GetSegmentCount() == 0)
            continue;
        if (idx->GetSegment(0)->fField->fDataType == 15)
            continue;
        addIndex(idx);
    }
    if (fields.empty())
        if (TIndex* idx = t->GetIndexByNo(0))
            addIndex(idx);
    for (TField* f : fields)
        text += QLatin1Char(' ') + fieldText(f, this);
    return text;
}

void TRecord::ZeroFields()
{
    if (FUpdatedRecordIndex >= 0 && MkDBEngineExists())
        MkDBEngine()->RemoveUpdatedRecord(FUpdatedRecordIndex);
    fRelations.reset();
    fDictionary = nullptr;
    FFullRI = false;
    FAllowSetGeloescht = false;
    fRecLen = 0;
    FPLastState = nullptr;
    FLastStateSize = 0;
    FPSavedLastState = nullptr;
    FUpdatedRecordIndex = 0;
}

void TRecord::ReInit()
{
    BeforeStateChange();
    CleanUp();
    TMkPB* keep = fOwnerMkPB;
    const bool priv = fPBIsPrivate;
    struct GiveBack {
        TRecord* r;
        TMkPB* pb;
        bool priv;
        ~GiveBack()
        {
            r->fOwnerMkPB = pb;
            r->fPBIsPrivate = priv;
        }
    } giveBack {this, keep, priv};
    ZeroFields();
    Init();
    InitNullChars();
    AfterStateChange();
}

void TRecord::CleanUp()
{
    ClearRelations();
    FreePrivatePB();
    std::free(FPSavedLastState);
    FPSavedLastState = nullptr;
}

void TRecord::InitNullChars()
{
    TTable* t = GetTable();
    if (!t)
        return;
    for (int i = 0; i < t->GetFieldCount(); ++i) {
        TField* f = t->GetField(i);
        if (f->fOffset + f->fSize > fRecLen)
            continue;
        if (f->fDataType == 0) {
            char* p = reinterpret_cast<char*>(f->FieldPtr(this));
            const void* z = std::memchr(p, 0, size_t(f->fSize));
            if (z)
                std::memset(const_cast<void*>(z), ' ', size_t(p + f->fSize - static_cast<const char*>(z)));
        } else if (f->fDataType == 25) {
            char16_t* p = reinterpret_cast<char16_t*>(f->FieldPtr(this));
            const int n = f->fSize / 2;
            int k = 0;
            while (k < n && p[k] != 0)
                ++k;
            for (; k < n; ++k)
                p[k] = u' ';
        }
    }
}

void TRecord::Validate()
{
    TTable* t = GetTable();
    if (t) {
        for (int i = 0; i < t->GetFieldCount(); ++i) {
            TField* f = t->GetField(i);
            try {
                f->Validate(this);
            } catch (EValidationViolation& e) {
                e.SetMessage(InQuotes(f->fName) + e.Message());
                throw;
            }
        }
    }
    ValidateEx();
}

void TRecord::ValidateAndCheck()
{
    Validate();
    IntRICheckChange(true);
}

void TRecord::Check(TCheckOptions checkOptions)
{
    TTable* t = GetTable();
    if (!t) // the message only on failure: every write checks its record
        Assert(false, QStringLiteral("SSMkAcc.TRecord.Check\r\nkeine Tabelle: ") + GetTableName());
    t->InternalCheck(checkOptions, this);
}

TRecord* TRecord::CreateNew()
{
    TRecord* r = ClassType()->Create();
    TDictionary* d = GetDictionary();
    if (d && r->GetDictionary() != d)
        r->SetDictionary(d);
    return r;
}

TRecord* TRecord::CreateCopy()
{
    TRecord* r = CreateNew();
    r->Assign(this);
    return r;
}

TRecord* TRecord::CreateAndReload(int keyNo)
{
    std::unique_ptr<TRecord> r(CreateCopy());
    if (r)
        r->Reload(keyNo);
    return r.release();
}

void TRecord::Reload(int keyNo)
{
    TMkPB* pb = GetPB();
    pb->fKeyNo = int8_t(keyNo);
    pb->ExtractToKeyBuffer();
    pb->Curr();
}

TField* TRecord::GetFieldByOffset(int offset)
{
    TTable* t = GetTable();
    return t ? t->GetFieldByOffset(offset) : nullptr;
}

TField* TRecord::GetFieldByPropName(const QString& propName)
{
    TTable* t = GetTable();
    return t ? t->GetFieldByPropName(propName) : nullptr;
}

std::unique_ptr<TValue> TRecord::CreateValueOfField(const QString& fieldName)
{
    TTable* t = GetTable();
    if (!t)
        return nullptr;
    for (int i = 0; i < t->GetFieldCount(); ++i)
        if (t->GetField(i)->fName == fieldName)
            return std::unique_ptr<TValue>(t->GetField(i)->CreateValue(this));
    return nullptr;
}

TField* TRecord::GetFieldByPropNameIdx(int propNameIdx)
{
    GetTable();
    const TPropDeco* d = GetPropDecoByPropNameIdx(propNameIdx);
    if (!d || (d->flags & PropDecoFlag(pdRelation)))
        return nullptr;
    return dynamic_cast<TField*>(d->ddObject);
}

TRelate* TRecord::GetRelationByPropNameIdx(int propNameIdx)
{
    GetTable();
    const TPropDeco* d = GetPropDecoByPropNameIdx(propNameIdx);
    if (!d || !(d->flags & PropDecoFlag(pdRelation)))
        return nullptr;
    return dynamic_cast<TRelate*>(d->ddObject);
}

TField* TRecord::GetBaseField(const TPropInfo* propInfo)
{
    // The table of this object: generic records choose theirs per object.
    return baseFieldOf(GetTable(), ClassType(), propInfo);
}

std::unique_ptr<TValue> TRecord::CreateValueOfProp(const QString& propName)
{
    std::unique_ptr<TCPropInfo> pi = TCTypeInfo(ClassType()).CreatePropInfo(propName);
    return pi ? pi->CreateValue(TInstance(this)) : nullptr;
}

void TRecord::SaveValueOfProp(const QString& propName, TValue* value)
{
    if (std::unique_ptr<TCPropInfo> pi = TCTypeInfo(ClassType()).CreatePropInfo(propName))
        pi->SaveValue(TInstance(this), value);
}

// ---------------------------------------------------------------- relation slots

void TRecord::FixupRelations()
{
    if (!fRelations) {
        SetupAutoRelations();
        SetupRelations();
    }
}

int TRecord::AddRelation()
{
    if (!fRelations)
        Assert(false, QStringLiteral("SSMkAcc.TRecord.AddRelation\r\nClassName : ") + ClassName());
    fRelations->push_back(nullptr);
    return int(fRelations->size()) - 1;
}

TRecord* TRecord::GetRelation(TRecordClass cls, int slot)
{
    FixupRelations();
    Assert(slot >= 0 && slot < int(fRelations->size()), QStringLiteral("SSMkAcc.TRecord.GetRelation"));
    TRecord*& r = (*fRelations)[size_t(slot)];
    if (r && r->ClassType() != cls) {
        delete r;
        r = nullptr;
    }
    if (!r)
        r = cls->Create();
    return r;
}

void TRecord::ClearRelations()
{
    if (!fRelations)
        return;
    std::unique_ptr<std::vector<TRecord*>> list = std::move(fRelations);
    for (TRecord* r : *list)
        delete r;
}

// ---------------------------------------------------------------- transaction state

void TRecord::RegisterLastState(void* pLastState, int32_t size)
{
    if (FPLastState)
        return;
    FPLastState = pLastState;
    FLastStateSize = size;
}

void TRecord::SaveState()
{
    if (!FPLastState || FUpdatedRecordIndex >= 0 || !TransactionActive())
        return;
    if (!FPSavedLastState) {
        FPSavedLastState = std::malloc(size_t(FLastStateSize));
        if (!FPSavedLastState)
            throw std::bad_alloc();
    }
    std::memcpy(FPSavedLastState, FPLastState, size_t(FLastStateSize));
    MkDBEngine()->AddUpdatedRecord(this);
}

void TRecord::RestoreState()
{
    if (FPLastState && FPSavedLastState)
        std::memcpy(FPLastState, FPSavedLastState, size_t(FLastStateSize));
}

// ---------------------------------------------------------------- variable-length records

TVarRecord::TVarRecord() { Resize(256); }

TVarRecord::~TVarRecord() { std::free(fBuffer); }

void TVarRecord::Init()
{
    TRecord::Init();
    if (fRecLen == 0)
        Resize(256);
}

void TVarRecord::SetRecLen(int32_t n)
{
    if (n != fRecLen) {
        fRecLen = n;
        Resize(n);
    }
}

int32_t TVarRecord::GetSize()
{
    return tableRowEnd(GetTable());
}

void TVarRecord::Write(QIODevice& s)
{
    WriteLongintToStream(fRecLen, s);
    WriteBufferToStream(s, fBuffer, fRecLen);
}

void TVarRecord::Resize(int32_t aSize)
{
    if (aSize == fBufferSize && fBuffer)
        return;
    void* p = std::realloc(fBuffer, size_t(qMax(aSize, 1)));
    if (!p)
        throw std::bad_alloc();
    fBuffer = static_cast<uint8_t*>(p);
    if (aSize > fBufferSize)
        std::memset(fBuffer + fBufferSize, 0, size_t(aSize - fBufferSize));
    fBufferSize = aSize;
    fRecLen = aSize;
}

void TVarRecord::ZeroFields()
{
    TRecord::ZeroFields();
    if (fBuffer && fBufferSize > 0)
        std::memset(fBuffer, 0, size_t(fBufferSize));
    fRecLen = fBufferSize;
}

// ---------------------------------------------------------------- chunk records and lists

void TChunkRecord::CreateOwnPB() { new TMkChunkPB(this); }

void TChunkRecord::SetPB(TMkPB* pb)
{
    Assert(pb == nullptr || dynamic_cast<TMkChunkPB*>(pb) != nullptr, QStringLiteral("SSMkAcc.TChunkRecord.SetPB"));
    TRecord::SetPB(pb);
}

void TRecordList::InsertAllRecords()
{
    for (int i = 0; i < Count(); ++i)
        Get(i)->GetPB()->Insert();
}

void TRecordList::UpdateAllRecords()
{
    for (int i = 0; i < Count(); ++i)
        Get(i)->GetPB()->Update();
}

void TRecordList::RemoveAllRecords()
{
    for (int i = 0; i < Count(); ++i)
        Get(i)->GetPB()->Remove();
}
