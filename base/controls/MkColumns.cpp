#include "base/controls/MkColumns.h"

#include "base/records/SSMkAcc.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

Qt::Alignment ToQtAlignment(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

TMkColumn::TMkColumn() = default;
TMkColumn::~TMkColumn() = default;

TMkColumnColorEntry& TMkColumn::AddColorEntry()
{
    FColorList.emplace_back();
    FScanned = false;
    return FColorList.back();
}

void TMkColumn::Assign(const TMkColumn& source)
{
    Status = source.Status;
    Caption = source.Caption;
    Alignment = source.Alignment;
    SPropName(source.LPropName());
    SFormatStr(source.LFormatStr());
    OrigColumn = source.OrigColumn;
    Active = source.Active;
    Bold = source.Bold;
    FColorList = source.FColorList;
    ClearColorInfo();
}

void TMkColumn::CopyFrom(const TListColumn& col, TMkCompoData* data)
{
    Status = csOriginal;
    Alignment = col.Alignment;
    Caption = col.Caption;
    if (data) {
        auto* cd = dynamic_cast<TMkCDColumn*>(data);
        OrigColumn = cd ? cd->fOrigColumn : col.Index;
        SPropName(data->propName().isEmpty() ? data->fieldName() : data->propName());
        SFormatStr(data->formatStr());
    }
    FColorList.clear();
    ClearColorInfo();
}

void TMkColumn::GetColorInfo()
{
    FColorDef = FHintDef = FEntireRowDef = false;
    for (const TMkColumnColorEntry& e : FColorList) {
        if (e.LCondition().isEmpty())
            continue;
        FColorDef = FColorDef || e.LColor() != clWindowText;
        FHintDef = FHintDef || !e.LHintText().isEmpty();
        FEntireRowDef = FEntireRowDef || e.LEntireRow();
        if (FColorDef && FHintDef && FEntireRowDef)
            break;
    }
    FScanned = true;
}

bool TMkColumn::LColorDefinition()
{
    if (!FScanned)
        GetColorInfo();
    return FColorDef;
}

bool TMkColumn::LHintDefinition()
{
    if (!FScanned)
        GetColorInfo();
    return FHintDef;
}

bool TMkColumn::LEntireRowDefinition()
{
    if (!FScanned)
        GetColorInfo();
    return FEntireRowDef;
}

void TMkColumn::ClearColorInfo()
{
    FColorDef = FHintDef = FEntireRowDef = false;
    FScanned = false;
}

bool TMkColumn::GetColor(TInstance instance, TColor& color, bool& bold, bool& entireRow)
{
    bool result = false;
    if (!FColorList.empty()) {
        fRules.Prepare(instance);
        for (size_t i = FColorList.size(); i-- > 0;) {
            const TMkColumnColorEntry& e = FColorList[i];
            if (e.LCondition().isEmpty() || !fRules.ConditionHolds(e.LCondition()))
                continue;
            color = e.LColor();
            bold = e.LBold();
            entireRow = e.LEntireRow();
            result = true;
            break;
        }
    }
    if (Bold)
        bold = true;
    return result;
}

bool TMkColumn::GetHintText(TInstance instance, QString& text, bool& entireRow)
{
    if (FColorList.empty())
        return false;
    fRules.Prepare(instance);
    for (size_t i = FColorList.size(); i-- > 0;) {
        const TMkColumnColorEntry& e = FColorList[i];
        if (e.LHintText().isEmpty() || e.LCondition().isEmpty() || !fRules.ConditionHolds(e.LCondition()))
            continue;
        if (!fRules.HintText(e.LHintText(), text))
            return false;
        entireRow = e.LEntireRow();
        return true;
    }
    return false;
}

void TMkCListViewColumnDef::CopyFrom(const TListColumn& col, TMkCompoData* data)
{
    TMkColumn::CopyFrom(col, data);
    width = col.Width;
}

void TMkCListViewColumnDef::Assign(const TMkColumn& source)
{
    TMkColumn::Assign(source);
    if (auto* s = dynamic_cast<const TMkCListViewColumnDef*>(&source))
        width = s->width;
}

TMkCListViewColumn TMkCListViewColumnDef::ToStored() const
{
    TMkCListViewColumn c;
    c.Status = Status;
    c.Caption = Caption;
    c.Width = width;
    c.Alignment = uint8_t(Alignment);
    c.PropName = FPropName;
    c.FormatStr = FFormatStr;
    c.OrigColumn = OrigColumn;
    c.Active = Active;
    c.Bold = Bold;
    c.ColorRules.assign(FColorList.begin(), FColorList.end());
    return c;
}

void TMkCListViewColumnDef::FromStored(const TMkCListViewColumn& c)
{
    Status = c.Status;
    Caption = c.Caption;
    width = c.Width;
    Alignment = TAlignment(c.Alignment <= taCenter ? c.Alignment : 0);
    FPropName = c.PropName;
    FFormatStr = c.FormatStr;
    OrigColumn = c.OrigColumn;
    Active = c.Active;
    Bold = c.Bold;
    FColorList.clear();
    for (const TMkColorRule& r : c.ColorRules)
        static_cast<TMkColorRule&>(AddColorEntry()) = r;
    ClearColorInfo();
}

void TMkCListViewColumns::AddFrom(int count, const std::vector<TListColumn>& cols, const std::vector<TMkCompoData*>& datas)
{
    for (int i = 0; i < count && i < int(cols.size()); ++i)
        Add()->CopyFrom(cols[size_t(i)], i < int(datas.size()) ? datas[size_t(i)] : nullptr);
}

void TMkCListViewColumns::CopyFrom(int count, const std::vector<TListColumn>& cols, const std::vector<TMkCompoData*>& datas)
{
    Clear();
    AddFrom(count, cols, datas);
}

bool TMkCListViewColumns::VisitRules(int col, bool hintsOnly, const std::function<bool(const TMkColorRule&)>& apply)
{
    return VisitColumnRules(
        fRules, Count(), col, hintsOnly, [this](int c) { return int(GetItem(c)->ColorList().size()); },
        [this](int c, int i) -> const TMkColorRule& { return GetItem(c)->ColorList()[size_t(i)]; }, apply);
}

bool TMkCListViewColumns::GetColor(TInstance instance, int col, TColor& color, bool& bold)
{
    fRules.Prepare(instance);
    return VisitRules(col, false, [&](const TMkColorRule& e) {
        color = e.Color;
        bold = e.Bold;
        return true;
    });
}

bool TMkCListViewColumns::GetHintText(TInstance instance, int col, QString& text)
{
    fRules.Prepare(instance);
    return VisitRules(col, true, [&](const TMkColorRule& e) { return fRules.HintText(e.HintText, text); });
}

// ---------------------------------------------------------------- tree columns

TMkTreeColumn::TMkTreeColumn() = default;
TMkTreeColumn::~TMkTreeColumn() = default;

TMkCompoData* TMkTreeColumn::LCompoData()
{
    if (!FCompoData) {
        FCompoData = std::make_unique<TMkCDColumn>(fCollection ? fCollection->Control() : nullptr);
        if (fCollection)
            FCompoData->SetDataSource(fCollection->DataSource());
    }
    return FCompoData.get();
}

void TMkTreeColumn::SFormatStr(const QString& value)
{
    LCompoData()->SetFormatStr(value);
}

void TMkTreeColumn::SPropName(const QString& value)
{
    LCompoData()->SetPropName(value);
}

QString TMkTreeColumn::LFormatStr() const
{
    return FCompoData ? FCompoData->formatStr() : QString();
}

QString TMkTreeColumn::LPropName() const
{
    return FCompoData ? FCompoData->propName() : QString();
}

TMkTreeColumns::TMkTreeColumns(QObject* aControl, const QString& dictName, const QString& dataRecClass)
    : FControl(aControl)
{
    Assert(!dictName.isEmpty() && !dataRecClass.isEmpty());
    FDataSource = new TMkDataSource(aControl);
    FDataSource->SetDictName(dictName);
    FDataSource->SetDataRecClass(dataRecClass);
}

TMkTreeColumns::~TMkTreeColumns()
{
    // the descriptors unbind from the data source before it goes
    Clear();
    delete FDataSource.data();
}

TMkTreeColumn* TMkTreeColumns::Add()
{
    TMkTreeColumn* c = TMkColumnsOf<TMkTreeColumn>::Add();
    c->fCollection = this;
    return c;
}

TMkTreeColumn* TMkTreeColumns::Insert(int index)
{
    TMkTreeColumn* c = TMkColumnsOf<TMkTreeColumn>::Insert(index);
    c->fCollection = this;
    return c;
}

int TMkTreeColumns::IndexOf(const QString& propName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->LPropName() == propName)
            return i;
    }
    return -1;
}

void TMkTreeColumns::Assign(const TMkTreeColumns& source)
{
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add()->Assign(*source.GetItem(i));
}

QString TMkTreeColumns::DictName() const
{
    return FDataSource ? FDataSource->GetDictName() : QString();
}

QString TMkTreeColumns::DataRecClass() const
{
    return FDataSource ? FDataSource->GetDataRecClass() : QString();
}
