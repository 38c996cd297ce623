#include "base/records/SSMkAccNamed.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

#include <cstring>

TTableInfo& NamedRecordTableInfo()
{
    static TTableInfo ti;
    return ti;
}
TTableInfo& CheckRecordTableInfo()
{
    static TTableInfo ti;
    return ti;
}
TTableInfo& RICheckRecordTableInfo()
{
    static TTableInfo ti;
    return ti;
}

QK_DEFINE_CLASS_EX(TNamedRecord, "SSMkAcc", [](auto& m) { m.SetTableInfo(&NamedRecordTableInfo()); })
QK_DEFINE_CLASS_EX(TCheckRecord, "SSMkAcc", [](auto& m) { m.SetTableInfo(&CheckRecordTableInfo()); })
QK_DEFINE_CLASS_EX(TRICheckRecord, "SSMkAcc", [](auto& m) { m.SetTableInfo(&RICheckRecordTableInfo()); })

namespace {
// Reads the related row through a generic record bound to table for the time of the read only.
TRecord* readRelatedGeneric(TRecord* self, TRelate* relate, TTable* table, bool inverse)
{
    TTableInfo& slot = RICheckRecordTableInfo();
    slot.name = table->fName;
    slot.info = nullptr;
    slot.db = self->GetTableInfo()->db;
    std::unique_ptr<TRecord> rec;
    struct Unbind {
        TTable* table;
        ~Unbind()
        {
            table->fRecordClass = nullptr;
            RICheckRecordTableInfo().info = nullptr;
        }
    } unbind {table};
    rec = std::make_unique<TRICheckRecord>();
    if (inverse)
        self->ReadInvRelRec(relate, rec.get());
    else
        self->ReadRelRec(relate, rec.get());
    return rec.release();
}
} // namespace

TRecord* TCheckRecord::CreateRelRec(TRelate* relate)
{
    if (relate->fPTable->fRecordClass)
        return TGenRecord::CreateRelRec(relate);
    return readRelatedGeneric(this, relate, relate->fPTable, false);
}

TRecord* TCheckRecord::CreateInvRelRec(TRelate* relate)
{
    if (relate->fDTable->fRecordClass)
        return TGenRecord::CreateInvRelRec(relate);
    return readRelatedGeneric(this, relate, relate->fDTable, true);
}

TNamedAccess::~TNamedAccess() { ReleaseDataRec(); }

QString TNamedAccess::GetDictName() const { return fDictionary ? fDictionary->fName : QString(); }

void TNamedAccess::SetDictName(const QString& name)
{
    if (name != GetDictName())
        SetDictionary(Dictionaries()->GetDictByName(name));
}

void TNamedAccess::SetDictionary(TDictionary* dict)
{
    if (dict == fDictionary)
        return;
    ReleaseDataRec();
    fDictionary = dict;
}

TTable* TNamedAccess::GetTable() const
{
    if (fOwnsRecord || !fRecord)
        return fTblInfo.info;
    return fRecord->GetTable();
}

void TNamedAccess::SetTable(TTable* table)
{
    if (table == GetTable())
        return;
    ReleaseDataRec();
    fTblInfo.info = table;
    fTblInfo.name = table ? table->fName : QString();
}

QString TNamedAccess::GetTableName() const
{
    TTable* t = GetTable();
    return t ? t->fName : QString();
}

void TNamedAccess::SetTableName(const QString& name)
{
    if (name == GetTableName())
        return;
    Assert(fDictionary != nullptr, QStringLiteral("SSMkAcc.TNamedAccess.SetTableName\r\nkein Dictionary"));
    SetTable(fDictionary->GetTableByName(name));
}

void TNamedAccess::bindSlot()
{
    TTableInfo& slot = NamedRecordTableInfo();
    slot.name = fTblInfo.info->fName;
    slot.db = &fDictionary;
    slot.info = fTblInfo.info;
    std::memcpy(slot.ownerName, fTblInfo.ownerName, sizeof slot.ownerName);
    TTable* table = fTblInfo.info;
    if (table != fBoundTable)
        restoreBinding();
    if (table->fRecordClass != TNamedRecord::StaticClass()) {
        fBoundTable = table;
        fBoundDict = fDictionary;
        fPreviousClass = table->fRecordClass;
        table->fRecordClass = TNamedRecord::StaticClass();
    }
}

void TNamedAccess::restoreBinding()
{
    TTable* table = fBoundTable;
    fBoundTable = nullptr;
    // The table belongs to its dictionary: once that is closed there is nothing to give back.
    if (!table || !Dictionaries()->Contains(fBoundDict))
        return;
    if (table->fRecordClass == TNamedRecord::StaticClass())
        table->fRecordClass = fPreviousClass;
}

TRecord* TNamedAccess::GetDataRec()
{
    if (fRecord) {
        if (fOwnsRecord)
            bindSlot();
        return fRecord;
    }
    TTable* table = fTblInfo.info;
    Assert(fDictionary && table, QStringLiteral("SSMkAcc.TNamedAccess.GetDataRec"));
    std::memset(fTblInfo.ownerName, 0, sizeof fTblInfo.ownerName);
    {
        // Any table's owner name is in the dictionary's owner table; a missing entry is an error.
        TDDDOwner owner;
        owner.SetDictionary(fDictionary);
        owner.SetKeyLocation(table->fLocation);
        owner.GetPB()->Get(5);
        const QString name = owner.GetName();
        for (int i = 0; i < qMin<int>(int(name.size()), 8); ++i)
            fTblInfo.ownerName[i] = name[i].unicode();
    }
    bindSlot();
    auto rec = std::make_unique<TNamedRecord>();
    rec->SetDictionary(fDictionary);
    rec->Init();
    rec->GetPB()->SetStatusFilter({9});
    fRecord = rec.release();
    fOwnsRecord = true;
    return fRecord;
}

void TNamedAccess::SetDataRec(TRecord* record)
{
    ReleaseDataRec();
    fRecord = record;
    fOwnsRecord = false;
    if (record) {
        fDictionary = record->GetDictionary();
        fTblInfo.info = record->GetTable();
        fTblInfo.name = record->GetTableName();
    }
}

void TNamedAccess::ReleaseDataRec()
{
    if (fOwnsRecord)
        delete fRecord;
    fRecord = nullptr;
    fOwnsRecord = false;
    restoreBinding();
}

std::unique_ptr<TValue> TNamedAccess::CreateValue(const QString& fieldName)
{
    if (!GetTable())
        return nullptr;
    return GetDataRec()->CreateValueOfField(fieldName);
}

TRelate* TNamedAccess::dependentRelation(const QString& relName)
{
    TTable* t = GetTable();
    Assert(t != nullptr, QStringLiteral("SSMkAcc.TNamedAccess.CreateRel\r\nkeine Tabelle"));
    TRelate* rel = t->GetRelationByName(relName);
    Assert(rel && rel->fDTable == t, QStringLiteral("SSMkAcc.TNamedAccess.CreateRel\r\nrelName : ") + relName);
    return rel;
}

std::unique_ptr<TNamedAccess> TNamedAccess::CreateRelNew(const QString& relName)
{
    TRelate* rel = dependentRelation(relName);
    auto na = std::make_unique<TNamedAccess>();
    na->SetDictionary(fDictionary);
    na->SetTable(rel->fPTable);
    return na;
}

std::unique_ptr<TNamedAccess> TNamedAccess::CreateRel(const QString& relName)
{
    TRelate* rel = dependentRelation(relName);
    TRecord* rec = GetDataRec();
    if (rec->RelIsNull(rel))
        return nullptr;
    std::unique_ptr<TNamedAccess> na = CreateRelNew(relName);
    // The key is taken from this row before the shared description turns to the parent table.
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    for (int i = 0; i < rel->fDIndex->GetSegmentCount(); ++i) {
        const TField* f = rel->fDIndex->GetSegment(i)->fField;
        AddKeySegment(kb, f->FieldPtr(rec), uint8_t(f->fSize));
    }
    TRecord* parent = na->GetDataRec();
    TMkPB* pb = parent->GetPB();
    pb->SetKeyNo(int8_t(rel->fPIndex->fNo));
    pb->keyBuffer() = kb;
    pb->SetStatusFilter({4, 9});
    pb->Curr();
    return na;
}

void TNamedAccess::AssignField(const QString& destName, const QString& sourceName, TNamedAccess* sa)
{
    std::unique_ptr<TValue> source = sa->CreateValue(sourceName);
    std::unique_ptr<TValue> dest = CreateValue(destName);
    Assert(dest && source, QStringLiteral("SSMkAcc.TNamedAccess.AssignField\r\n%1 := %2").arg(destName, sourceName));
    dest->Assign(source.get());
}

void TNamedAccess::AssignFieldViaRel(const QString& destName, const QString& sourceName, const QString& relName)
{
    if (std::unique_ptr<TNamedAccess> na = CreateRel(relName))
        AssignField(destName, sourceName, na.get());
}
