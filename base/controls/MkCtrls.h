#pragma once
// The data binding of controls to records: the data source that holds a form's current record,
// the filter component, the master/detail connector, the data links (one per field or
// property path) and the control data descriptors that move values between control and link.
// Values move between record and controls only when the data source is told to.

#include "base/forms/ChainMgr.h"
#include "base/records/SSMkAcc.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TMkCompoData;
class TMkDataLink;
class TMkDataLinkField;
class TMkDataLinkProp;
class TMkDataSource;
class TFormula;

enum TSyncType { syRead, syWrite, syInit, syRefresh, syRestore };
using TSynchronizeEvent = TMethod<QObject*, TSyncType>;

enum TValueAcc { vaByField, vaByProperty };
enum TFormatMode { foNoFormat, foOrd, foFloat, foDateTime, foEnum };

QK_DECLARE_EXCEPTION(EStringListError, Exception);

// A component hosted by a form designer (the dynamic property "qkDesigning" on it or on one of
// its parents): configuration errors are then also shown as messages.
bool ComponentDesigning(const QObject* component);

// The process-wide object that formulas of filters and bound controls see as "System".
TInstance FormulaSystemObject();
void SetFormulaSystemObject(TInstance instance);

// ---------------------------------------------------------------- descriptors

// What a control shows of the data source's record: the field or property path, its link, and
// the four control-specific steps.
class TMkCompoData {
public:
    explicit TMkCompoData(QObject* control);
    virtual ~TMkCompoData();
    TMkCompoData(const TMkCompoData&) = delete;
    TMkCompoData& operator=(const TMkCompoData&) = delete;

    TMkDataSource* dataSource() const { return fDataSource; }
    void SetDataSource(TMkDataSource* value);
    QString fieldName() const { return fvalueAcc == vaByField ? fName : QString(); }
    QString propName() const { return fvalueAcc == vaByProperty ? fName : QString(); }
    void SetFieldName(const QString& text);
    void SetPropName(const QString& text);
    QString formatStr() const { return fFormatStr; }
    void SetFormatStr(const QString& text) { fFormatStr = text; }
    TMkDataLink* DataLink() const { return fDataLink; }
    QObject* Control() const { return fControl; }
    void SetControl(QObject* control) { fControl = control; }
    TNotifyEvent onValidate;

    void GetDataLink();
    virtual void ClearDataLink();
    void AdjustDataLink();
    virtual void UpdateFormatStr();
    // Value to control / control to value / empty / default.
    virtual void GetData() { UpdateFormatStr(); }
    virtual void SetData() { UpdateFormatStr(); }
    virtual void Clear() = 0;
    virtual void InitDefault() = 0;
    virtual void Validate() { }
    void DoValidate();
    void Refresh();
    void Restore();
    virtual QString GetDisplayName();
    TFormatMode GetFormatMode();
    // Takes over control, data source, name, kind of name and format; not the link or the event.
    virtual void Assign(const TMkCompoData& source);
    // The link's value (nil without link).
    TValue* Value() const;

protected:
    friend class TMkDataSource;
    QPointer<TMkDataSource> fDataSource;
    QString fName;
    TMkDataLink* fDataLink = nullptr;
    TValueAcc fvalueAcc = vaByField;
    QString fFormatStr;
    QPointer<QObject> fControl;
};

// Binds any ordinary control by its class: edits, labels, group boxes, panels, check boxes,
// radio buttons and scroll bars.
class TMkCDBinder : public TMkCompoData {
public:
    TMkCDBinder() : TMkCompoData(nullptr) { }
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override { }
};

// The descriptor of a selection edit: also knows the relation property through which the current
// record holds the record the user chose.
class TMkCDRelation : public TMkCompoData {
public:
    using TMkCompoData::TMkCompoData;
    ~TMkCDRelation() override;
    QString relPropName() const { return fRelPropName; }
    void SetRelPropName(const QString& text);
    TCPropInfoChain* GetPropInfoChain();
    void ClearDataLink() override;
    void SetForeignRecord(TRecord* rec);
    void RefreshRelation();
    void Validate() override;

protected:
    // The selection edit's own check of its text; without an edit nothing is valid by itself.
    virtual bool EditIsValid() { return false; }
    QString fRelPropName;
    std::unique_ptr<TCPropInfoChain> fPropInfoChain;
};

// One column of a list view or tree.
class TMkCDColumn : public TMkCompoData {
public:
    using TMkCompoData::TMkCompoData;
    void Assign(const TMkCompoData& source) override;
    void Clear() override { }
    void InitDefault() override { }
    int fOrigColumn = -1;
};

// One descriptor per column; the item owns it.
class TMkCompoDataItem {
public:
    explicit TMkCompoDataItem(std::unique_ptr<TMkCDColumn> compoData) : fCompoData(std::move(compoData)) { }
    virtual ~TMkCompoDataItem() = default;
    TMkCDColumn* compoData() const { return fCompoData.get(); }
    QString GetDisplayName() const { return fCompoData->GetDisplayName(); }
    virtual void Assign(const TMkCompoDataItem& source) { fCompoData->Assign(*source.fCompoData); }

private:
    std::unique_ptr<TMkCDColumn> fCompoData;
};

// The column descriptors of a list view or tree, owned by that control.
class TMkCompoDataList {
public:
    explicit TMkCompoDataList(QObject* aControl) : fControl(aControl) { }
    virtual ~TMkCompoDataList() = default;
    QObject* GetOwner() const { return fControl; }
    TMkCompoDataItem* Add();
    int Count() const { return int(m_items.size()); }
    TMkCompoDataItem* GetItem(int i) const { return m_items.at(size_t(i)).get(); }
    void SetItem(int i, const TMkCompoDataItem& value) { m_items.at(size_t(i))->Assign(value); }
    void Clear() { m_items.clear(); }
    // Same class only; also takes over the source's control.
    void Assign(const TMkCompoDataList& source);
    void GetDataLink();
    void AdjustDataLink();
    void ClearDataLink();

protected:
    virtual std::unique_ptr<TMkCompoDataItem> CreateItem();
    // Column descriptors of list views are created by the list view's unit.
    virtual std::unique_ptr<TMkCDColumn> CreateDescriptor() { return std::make_unique<TMkCDColumn>(fControl); }
    QObject* fControl;
    std::vector<std::unique_ptr<TMkCompoDataItem>> m_items;
};

using TGetHintTextEvent = std::function<void(QObject* sender, TInstance instance, QString& text)>;

class TMkHintCompoDataItem : public TMkCompoDataItem {
public:
    using TMkCompoDataItem::TMkCompoDataItem;
    void Assign(const TMkCompoDataItem& source) override;
    bool showHint = false;
    QString hintFormatString;
    QString hintPropList;
    TGetHintTextEvent onGetHintText;
};

class TMkHintCompoDataList : public TMkCompoDataList {
public:
    using TMkCompoDataList::TMkCompoDataList;
    TMkHintCompoDataItem* GetHintItem(int i) const { return static_cast<TMkHintCompoDataItem*>(GetItem(i)); }

protected:
    std::unique_ptr<TMkCompoDataItem> CreateItem() override;
};

// The format string of the enumeration names of the descriptor's base field ("a|b|c"), or the
// descriptor's own format string when the field has no enumeration.
QString BuildFormatEnumStr(TMkCompoData* data);

// The data source's collection of general binders.
class TMkCDBinders {
public:
    explicit TMkCDBinders(TMkDataSource* owner) : fOwner(owner) { }
    TMkCDBinder* Add();
    // Convenience: a binder for control on a field.
    TMkCDBinder* Bind(QObject* control, const QString& fieldName);
    int Count() const { return int(m_items.size()); }
    TMkCDBinder* GetItem(int i) const { return m_items.at(size_t(i)).get(); }
    void Clear() { m_items.clear(); }
    // Copies of the source's binders (same controls and names) bound to this collection's source.
    void Assign(const TMkCDBinders& source);

private:
    TMkDataSource* fOwner;
    std::vector<std::unique_ptr<TMkCDBinder>> m_items;
};

// ---------------------------------------------------------------- data links

class TMkDataLink {
public:
    explicit TMkDataLink(TMkDataSource* dataSource);
    virtual ~TMkDataLink();
    TMkDataLink(const TMkDataLink&) = delete;
    TMkDataLink& operator=(const TMkDataLink&) = delete;

    virtual void LoadValue();
    virtual void SaveValue() = 0;
    virtual TValue* GetValue() = 0;
    virtual QString GetName();
    virtual TField* GetBaseField() = 0;
    virtual void Validate();
    virtual TValueClass GetValueClass() = 0;
    virtual std::unique_ptr<TValue> CreateValueForRec(TRecord* rec, TPropCache* propCache) = 0;

    void AddToMkCDList(TMkCompoData* descriptor);
    bool RemoveFromMkCDList(TMkCompoData* descriptor);
    int DescriptorCount() const { return int(fMkCDList.size()); }
    const std::vector<TMkCompoData*>& Descriptors() const { return fMkCDList; }
    QObject* GetControl() const;
    QString GetDefFormatStr();
    void SetFormatStr(const QString& str);
    void Refresh();
    void Restore();
    void RestoreWoValidate();
    void Clear();
    void InitDefault();
    bool IsUnicode();
    TMkDataSource* DataSource() const { return fDataSource; }

protected:
    // Prefixes a validation failure with the display name and focuses the control; the caller
    // raises it again.
    void PrepareForControl(EValidationViolation& e);
    QString EffectiveFormat();

    TMkDataSource* fDataSource;
    std::unique_ptr<TValue> fValue;
    std::vector<TMkCompoData*> fMkCDList;
    QString fFormatStr;
};

class TMkDataLinkField : public TMkDataLink {
public:
    TMkDataLinkField(TMkDataSource* aDataSource, TField* aField);
    void LoadValue() override;
    void SaveValue() override { GetValue(); }
    TValue* GetValue() override;
    QString GetName() override;
    TField* GetBaseField() override { return fField; }
    void Validate() override;
    TValueClass GetValueClass() override;
    std::unique_ptr<TValue> CreateValueForRec(TRecord* rec, TPropCache* propCache) override;
    TField* Field() const { return fField; }

private:
    TField* fField;
};

class TMkDataLinkProp : public TMkDataLink {
public:
    TMkDataLinkProp(TMkDataSource* aDataSource, const QString& aPropName);
    ~TMkDataLinkProp() override;
    void LoadValue() override;
    void SaveValue() override;
    TValue* GetValue() override;
    QString GetName() override;
    TField* GetBaseField() override;
    void Validate() override;
    TValueClass GetValueClass() override;
    std::unique_ptr<TValue> CreateValueForRec(TRecord* rec, TPropCache* propCache) override;
    QString GetPropName() const;
    TCPropInfoChain* Chain() const { return fPropInfoChain.get(); }

private:
    std::unique_ptr<TCPropInfoChain> fPropInfoChain;
    std::unique_ptr<TFormula> FFormula;
};

// ---------------------------------------------------------------- data source

class TMkFilter;

class TMkDataSource : public QObject {
    Q_OBJECT
public:
    explicit TMkDataSource(QObject* owner);
    ~TMkDataSource() override;

    TRecordClass RecClass() const { return fRecClass; }
    void SetRecClass(TRecordClass cls);
    QString GetDataRecClass() const;
    void SetDataRecClass(const QString& name);
    TDictionary* Dictionary() const { return fDictionary; }
    void SetDictionary(TDictionary* dict);
    QString GetDictName() const;
    void SetDictName(const QString& name);
    TMkFilter* filter() const { return fFilter; }
    void SetFilter(TMkFilter* filter);
    TMkCDBinders& boundCtrls() { return fBoundCtrls; }

    TRecord* GetDataRec();
    TMkPB* GetPb();
    QString GetTableName() const;
    void Unlink();

    void Read();
    void First();
    void Last();
    void Prev();
    void Next();
    void Write();
    void Init();
    void Refresh();
    void RefreshWithRec(TRecord* rec);
    void Restore();
    void RestoreWoValidate();
    void RestoreWithRec(TRecord* rec);
    void InitDefault();
    void Clear();
    void Load(int keyNo, const TKeyBuffer& key, bool clearRecord);
    void LoadOrInit(int keyNo, const TKeyBuffer& key, bool forceInsert);
    void Save();
    void RefreshRelation(const QString& propName);
    void ClearRelation(const QString& propName);
    TKeyBuffer GetCurrentKey(int keyNr);

    TMkDataLinkField* GetDataLinkByField(TMkCompoData* aMkCD, const QString& aFieldName);
    TMkDataLinkProp* GetDataLinkByProp(TMkCompoData* aMkCD, const QString& aPropName);
    void ClearLink(TMkCompoData* aMkCD, TMkDataLink* aDataLink);
    void ClearPropCache() { fPropCache.Clear(); }
    TPropCache* PropCache() { return &fPropCache; }
    int LinkCount() const { return int(fDLList.size()); }

    bool insertAtSave() const { return fInsertAtSave; }
    void SetInsertAtSave(bool value) { fInsertAtSave = value; }
    // Takes over dictionary, record class, filter and events; record, links, binders and cache
    // stay the copy's own.
    void Assign(const TMkDataSource& source);

    TNotifyEvent onBeforeInit, onAfterInit, onBeforeRead, onAfterRead, onBeforeWrite, onAfterWrite,
        onBeforeRefresh, onAfterRefresh, onBeforeRestore, onAfterRestore;
    TSynchronizeEvent fNotifyHook;

private:
    void Hook(TSyncType kind);
    void Fire(const TNotifyEvent& ev);
    void RefreshLinks(bool tolerateNotFound);
    // Runs f with rec as the current record, putting the previous one back afterwards.
    template <class F>
    void WithRec(TRecord* rec, F f);

    TRecordClass fRecClass = nullptr;
    std::unique_ptr<TRecord> fDataRec;
    TDictionary* fDictionary = nullptr;
    QPointer<TMkFilter> fFilter;
    TMkCDBinders fBoundCtrls;
    std::vector<std::unique_ptr<TMkDataLink>> fDLList;
    TPropCache fPropCache;
    bool fInsertAtSave = true;
    TRecord* fBorrowedRec = nullptr;
};

// A component around the combined record filter, attached to a data source so that its position
// block filters while stepping.
class TMkFilter : public QObject {
    Q_OBJECT
public:
    explicit TMkFilter(QObject* owner);
    ~TMkFilter() override;
    TMkDataSource* dataSource() const { return fDataSource; }
    void SetDataSource(TMkDataSource* ds) { fDataSource = ds; }
    // The combined filter the data source's position blocks step with; owned. Its parts and
    // events are the component's own: the component keeps no copy of them.
    TUniversalFilter* Filter() const { return fUniversal.get(); }
    TValueFilter* GetValueFilter() const { return fUniversal->valueFilter(); }
    TExpressionFilter* GetExprFilter() const { return fUniversal->exprFilter(); }
    // Created on first use; setting takes ownership of the new one.
    TKeyFilter* GetKeyFilter() { return fUniversal->GetKeyFilter(); }
    void SetKeyFilter(TKeyFilter* value) { fUniversal->SetKeyFilter(value); }

private:
    std::unique_ptr<TUniversalFilter> fUniversal;

public:
    TFilterEvent& onFilter;
    TFilterStopEvent& onFilterStop;
    TFilterKeyEvent& OnStartKey;
    TFilterKeyEvent& OnEndKey;

private:
    QPointer<TMkDataSource> fDataSource;
};

// Couples a master data source to a slave: whatever the master does, the slave does too, the
// slave read by a key built from fields of the master record.
class TMkDSConnect : public QObject {
    Q_OBJECT
public:
    explicit TMkDSConnect(QObject* owner);
    ~TMkDSConnect() override;
    TMkDataSource* master() const { return fMaster; }
    void SetMaster(TMkDataSource* master);
    TMkDataSource* slave() const { return fSlave; }
    void SetSlave(TMkDataSource* slave) { fSlave = slave; }
    const QStringList& fields() const { return fFields; }
    void SetFields(const QStringList& fields);
    int16_t indexNo = 0;

    // After the form set master and fields: resolves the field names against the master's table.
    void Loaded();
    void Notify(QObject* sender, TSyncType syncType);
    void SynchronizeRead();

private:
    void Hook();
    void Unhook();
    void ResolveFieldNames();
    QPointer<TMkDataSource> fMaster;
    QPointer<TMkDataSource> fSlave;
    QStringList fFields;
    // The resolved fields once loaded (the designed field-string list).
    std::vector<TField*> fResolved;
    bool fLoaded = false;
    TSynchronizeEvent fPrevNotifyHook;
};
