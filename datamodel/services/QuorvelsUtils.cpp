#include "datamodel/services/QuorvelsUtils.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "base/values/FormulaTypes.h"
#include "base/values/Values.h"

#include <cstring>
#include <map>

const QUuid QuorvelPluginGUID(QStringLiteral("{5511DB29-535F-41AE-9773-330C61A34ACC}"));
const QUuid IID_IQuorvelService(QStringLiteral("{9A710187-2E2C-420B-AB66-FC8678C3C2F0}"));

namespace {

TValidierungsKontext& QuorvelsKontext()
{
    static TValidierungsKontext kontext;
    return kontext;
}

TInstance QuorvelsAsk(const std::function<TInstance()>& source) { return source ? source() : TInstance(); }

// Handles of the records read: numbered from 1, never reused while the process runs (until the
// number wraps), so a stale handle finds nothing.
struct QuorvelsHandles {
    std::map<int32_t, TRecord*> records;
    int32_t last = 0;
};
QuorvelsHandles& QuorvelsHandleTable()
{
    static QuorvelsHandles table;
    return table;
}

std::unique_ptr<TValue> QuorvelsInteger(int32_t v)
{
    auto value = TValueLongint::StaticClass()->CreateEmpty();
    static_cast<TValueLongint*>(value.get())->SetAsLongint(v);
    return value;
}

void QuorvelsObjectProp(TClassInfo& m, const char* name, TInstance (TValidierungsSystem::*get)() const)
{
    static std::map<QString, TInstance (TValidierungsSystem::*)() const> getters;
    getters[QString::fromLatin1(name)] = get;
    m.AddProp(QString::fromLatin1(name), TObject::StaticClass()->ClassInfo(),
              [](void* i, const TPropInfo& pi, TPropData& o) { o.Obj = (qk_rtti::cast<TValidierungsSystem>(i)->*getters[pi.Name])(); },
              nullptr);
}

} // namespace

QK_DEFINE_CLASS_EX(TValidierungsSystem, "QuorvelsUtils", [](auto& m) {
    m.AddProp(QStringLiteral("BeimEinfuegen"), GetTypeInfoPP(tikBoolean),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TValidierungsSystem>(i)->fBeimEinfuegen; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TValidierungsSystem>(i)->fBeimEinfuegen = v.Ord != 0; });
    m.AddProp(QStringLiteral("BeimLoeschen"), GetTypeInfoPP(tikBoolean),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TValidierungsSystem>(i)->fBeimLoeschen; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TValidierungsSystem>(i)->fBeimLoeschen = v.Ord != 0; });
    m.AddProp(QStringLiteral("BeimAendern"), GetTypeInfoPP(tikBoolean),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<TValidierungsSystem>(i)->fBeimAendern; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TValidierungsSystem>(i)->fBeimAendern = v.Ord != 0; });
    QuorvelsObjectProp(m, "MandantInland", &TValidierungsSystem::MandantInland);
    QuorvelsObjectProp(m, "MandantInfo", &TValidierungsSystem::MandantInfo);
    QuorvelsObjectProp(m, "Mandant", &TValidierungsSystem::Mandant);
    QuorvelsObjectProp(m, "Firma", &TValidierungsSystem::Firma);
    QuorvelsObjectProp(m, "ProgInfo", &TValidierungsSystem::ProgInfo);
    QuorvelsObjectProp(m, "MandantSystem", &TValidierungsSystem::MandantSystem);
})

void SetValidierungsKontext(TValidierungsKontext kontext) { QuorvelsKontext() = std::move(kontext); }

TValidierungsSystem::TValidierungsSystem() = default;

TValidierungsSystem::~TValidierungsSystem() { FreeData(); }

TInstance TValidierungsSystem::MandantInland() const { return QuorvelsAsk(QuorvelsKontext().MandantInland); }
TInstance TValidierungsSystem::MandantInfo() const { return QuorvelsAsk(QuorvelsKontext().MandantInfo); }
TInstance TValidierungsSystem::Mandant() const { return QuorvelsAsk(QuorvelsKontext().Mandant); }
TInstance TValidierungsSystem::Firma() const { return QuorvelsAsk(QuorvelsKontext().Firma); }
TInstance TValidierungsSystem::ProgInfo() const { return QuorvelsAsk(QuorvelsKontext().ProgInfo); }
TInstance TValidierungsSystem::MandantSystem() const { return QuorvelsAsk(QuorvelsKontext().MandantSystem); }

void TValidierungsSystem::FreeData()
{
    if (FHandle)
        QuorvelsHandleTable().records.erase(FHandle);
    FHandle = 0;
    FData.reset();
}

std::unique_ptr<TValue> TValidierungsSystem::FuncReadData(TValueList& params)
{
    FreeData();
    if (params.Count() < 3)
        return QuorvelsInteger(0);
    Assert(TypeOfValue(params[0]) == ftString);
    const QString path = params[0]->GetAsString();
    const qsizetype dot = path.indexOf(u'.');
    if (dot < 0)
        return QuorvelsInteger(0);
    TDictionary* dict = Dictionaries()->GetDictByName(path.left(dot));
    TTable* table = dict ? dict->GetTable(path.mid(dot + 1)) : nullptr;
    if (!table)
        return QuorvelsInteger(0);

    TIndex* index = nullptr;
    if (TypeOfValue(params[1]) == ftString) {
        const QString name = params[1]->GetAsString();
        for (int i = 0; i < table->GetIndexCount() && !index; ++i)
            if (table->GetIndex(i)->fName == name)
                index = table->GetIndex(i);
    } else {
        index = table->GetIndexByNo(int(params[1]->GetAsString().toLongLong()));
    }
    if (!index || params.Count() - 2 < index->GetSegmentCount())
        return QuorvelsInteger(0);

    QByteArray key;
    for (int i = 0; i < index->GetSegmentCount(); ++i) {
        const int len = index->GetSegment(i)->fField->GetSize();
        TValue* v = params[2 + i];
        QByteArray piece;
        if (TypeOfValue(v) == ftString) {
            piece = StrToAnsi(v->GetAsString()).left(len);
            piece += QByteArray(len - piece.size(), ' ');
        } else {
            // A value narrower than the segment is filled with zero bytes, never read beyond.
            piece = QByteArray(reinterpret_cast<const char*>(v->GetBuffer()), qMin(len, v->GetSize()));
            piece += QByteArray(len - piece.size(), '\0');
        }
        key += piece;
    }
    if (key.size() > 255)
        throw ERangeError(QStringLiteral("Bereichsüberschreitung"));
    if (!table->fRecordClass)
        return QuorvelsInteger(0);

    std::unique_ptr<TRecord> rec(table->fRecordClass->Create());
    TMkPB* pb = rec->GetPB();
    pb->SetStatusFilter({4});
    pb->SetKeyNo(int8_t(index->fNo));
    TKeyBuffer& kb = pb->keyBuffer();
    std::memset(kb.key, 0, sizeof kb.key);
    std::memcpy(kb.key, key.constData(), size_t(key.size()));
    kb.len = uint8_t(key.size());
    pb->Get(5);
    const bool found = pb->status() == 0;
    FData = std::move(rec);
    if (!found)
        return QuorvelsInteger(0);
    QuorvelsHandles& handles = QuorvelsHandleTable();
    do
        handles.last = handles.last == INT32_MAX ? 1 : handles.last + 1;
    while (handles.records.count(handles.last));
    FHandle = handles.last;
    handles.records[FHandle] = FData.get();
    return QuorvelsInteger(FHandle);
}

TRecord* ValidierungsRecordByHandle(int32_t handle)
{
    const auto& records = QuorvelsHandleTable().records;
    const auto it = records.find(handle);
    return it == records.end() ? nullptr : it->second;
}
