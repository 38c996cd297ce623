#pragma once
// Column definitions of record list views independent of the control: caption, alignment,
// width, the property path shown, its display format, and colour rules - formula conditions
// over the row's record, of which the last one that holds colours the cell or the whole row
// and may supply a hint text.

#include "base/forms/DynImageStore.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/FormStates.h"
#include "base/values/TypInfo.h"

#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <vector>


// The user's changes to a column in the column-choice dialog (designed names).
constexpr TMkColumnStatus csGeaendert = csChanged;
constexpr TMkColumnStatus csEingefuegt = csInserted;
constexpr TMkColumnStatus csGeloescht = csDeleted;
constexpr TMkColumnStatus csVerschoben = csMoved;

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
Qt::Alignment ToQtAlignment(TAlignment a);

// A column of a list view as the control shows it.
struct TListColumn {
    QString Caption;
    TAlignment Alignment = taLeftJustify;
    int Width = 0;
    int Index = 0;
};


// One colour rule; the stored profile keeps the same record.
class TMkColumnColorEntry : public TMkColorRule {
public:
    TMkColumnColorEntry() { Color = clWindowText; }
    QString LCondition() const { return Condition; }
    void SCondition(const QString& v) { Condition = v; }
    TColor LColor() const { return Color; }
    void SColor(TColor v) { Color = v; }
    bool LBold() const { return Bold; }
    void SBold(bool v) { Bold = v; }
    QString LHintText() const { return HintText; }
    void SHintText(const QString& v) { HintText = v; }
    bool LEntireRow() const { return EntireRow; }
    void SEntireRow(bool v) { EntireRow = v; }
    void Assign(const TMkColumnColorEntry& source) { *this = source; }
};

class TMkColumn {
public:
    TMkColumn();
    virtual ~TMkColumn();
    TMkColumn(const TMkColumn&) = delete;
    TMkColumn& operator=(const TMkColumn&) = delete;

    virtual void SFormatStr(const QString& value) = 0;
    virtual void SPropName(const QString& value) = 0;
    virtual QString LFormatStr() const = 0;
    virtual QString LPropName() const = 0;
    // From a list column and its descriptor (none allowed).
    virtual void CopyFrom(const TListColumn& col, TMkCompoData* data);
    virtual void Assign(const TMkColumn& source);

    TMkColumnStatus Status = csOriginal;
    QString Caption;
    TAlignment Alignment = taLeftJustify;
    int OrigColumn = -1;
    bool Active = true;
    bool Bold = false;

    std::vector<TMkColumnColorEntry>& ColorList() { return FColorList; }
    const std::vector<TMkColumnColorEntry>& ColorList() const { return FColorList; }
    TMkColumnColorEntry& AddColorEntry();
    bool LColorDefinition();
    bool LHintDefinition();
    bool LEntireRowDefinition();
    void ClearColorInfo();
    // The last rule whose condition holds for instance gives colour, bold and the row flag.
    bool GetColor(TInstance instance, TColor& color, bool& bold, bool& entireRow);
    bool GetHintText(TInstance instance, QString& text, bool& entireRow);

protected:
    void GetColorInfo();

    std::vector<TMkColumnColorEntry> FColorList;
    bool FColorDef = false;
    bool FHintDef = false;
    bool FEntireRowDef = false;
    bool FScanned = false;
    TRuleFormula fRules;
};

// A list-view column: its own width, property name and format string.
// (TMkCListViewColumn names the stored profile record of FormStates.)
class TMkCListViewColumnDef : public TMkColumn {
public:
    void SFormatStr(const QString& value) override { FFormatStr = value; }
    void SPropName(const QString& value) override { FPropName = value; }
    QString LFormatStr() const override { return FFormatStr; }
    QString LPropName() const override { return FPropName; }
    void CopyFrom(const TListColumn& col, TMkCompoData* data) override;
    void Assign(const TMkColumn& source) override;
    // To and from the stored profile record.
    TMkCListViewColumn ToStored() const;
    void FromStored(const TMkCListViewColumn& stored);

    int width = 0;

private:
    QString FPropName;
    QString FFormatStr;
};

template <class T>
class TMkColumnsOf {
public:
    int Count() const { return int(m_items.size()); }
    T* GetItem(int i) const { return m_items.at(size_t(i)).get(); }
    T* Add()
    {
        m_items.push_back(std::make_unique<T>());
        return m_items.back().get();
    }
    T* Insert(int index)
    {
        auto it = m_items.insert(m_items.begin() + index, std::make_unique<T>());
        return it->get();
    }
    void SetItem(int i, const T& source) { GetItem(i)->Assign(source); }
    void Delete(int i) { m_items.erase(m_items.begin() + i); }
    void Clear() { m_items.clear(); }
    int GetCountOfState(TMkColumnStatus state) const
    {
        int n = 0;
        for (auto& c : m_items)
            n += c->Status == state ? 1 : 0;
        return n;
    }
    int GetInsertCount() const { return GetCountOfState(csEingefuegt); }
    int GetDeleteCount() const { return GetCountOfState(csGeloescht); }

protected:
    std::vector<std::unique_ptr<T>> m_items;
};

class TMkCListViewColumns : public TMkColumnsOf<TMkCListViewColumnDef> {
public:
    // One definition per list column of header (the first count), copied from the descriptor
    // at the same position when there is one.
    void AddFrom(int count, const std::vector<TListColumn>& cols, const std::vector<TMkCompoData*>& datas);
    void CopyFrom(int count, const std::vector<TListColumn>& cols, const std::vector<TMkCompoData*>& datas);
    // The colour rules of the whole column set for the cell of column col: entire-row rules of
    // the columns before it, then its own rules (the cell's rule wins).
    bool GetColor(TInstance instance, int col, TColor& color, bool& bold);
    bool GetHintText(TInstance instance, int col, QString& text);

private:
    bool VisitRules(int col, bool hintsOnly, const std::function<bool(const TMkColorRule&)>& apply);
    TRuleFormula fRules;
};

// ---------------------------------------------------------------- tree columns

class TMkTreeColumns;

// A column of a record tree: property name and format live in the column's own descriptor,
// bound to the data source of its column set, so the descriptor's link delivers the cell value.
class TMkTreeColumn : public TMkColumn {
public:
    TMkTreeColumn();
    ~TMkTreeColumn() override;
    void SFormatStr(const QString& value) override;
    // Binds the descriptor; a name the record class cannot resolve raises.
    void SPropName(const QString& value) override;
    QString LFormatStr() const override;
    QString LPropName() const override;
    // Created on first use for the collection's control and data source.
    TMkCompoData* LCompoData();
    TMkTreeColumns* Collection() const { return fCollection; }

private:
    friend class TMkTreeColumns;
    TMkTreeColumns* fCollection = nullptr;
    std::unique_ptr<TMkCompoData> FCompoData;
};

// The columns of one record class of a tree, with a data source of their own.
class TMkTreeColumns : public TMkColumnsOf<TMkTreeColumn> {
public:
    // Both names must be given; the data source is owned by aControl (and freed with the set).
    TMkTreeColumns(QObject* aControl, const QString& dictName, const QString& dataRecClass);
    ~TMkTreeColumns();
    TMkTreeColumns(const TMkTreeColumns&) = delete;
    TMkTreeColumns& operator=(const TMkTreeColumns&) = delete;

    TMkTreeColumn* Add();
    TMkTreeColumn* Insert(int index);
    // The first column whose property name is exactly propName, else -1.
    int IndexOf(const QString& propName) const;
    // Empties the set and adds a column assigned from each of the source's.
    void Assign(const TMkTreeColumns& source);
    QObject* Control() const { return FControl; }
    TMkDataSource* DataSource() const { return FDataSource; }
    QString DictName() const;
    QString DataRecClass() const;

private:
    QPointer<QObject> FControl;
    QPointer<TMkDataSource> FDataSource;
};
