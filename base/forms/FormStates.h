#pragma once
// Per-user form profiles: one state per form name (position and size, sort order, list-view
// profiles, action-bar arrangement, free-form settings), kept as one binary stream in the
// user's profile; and the process-wide hooks of the rights and record-permission providers.

#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class TFormState;
class TFormula;
class TRecord;

// A rectangle as the profiles store it: left, top, right, bottom.
struct TStateRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TStateRect&) const = default;
};
constexpr TStateRect NullRect{INT32_MIN, INT32_MIN, -1, -1};

// One colour rule of a list column.
struct TMkColorRule {
    QString Condition;
    int32_t Color = 0;
    bool Bold = false;
    QString HintText;
    bool EntireRow = false;
    bool operator==(const TMkColorRule&) const = default;
};

// Evaluates rule conditions and hint formulas over one record, known to the formula by its
// table name; the value filters' expression context, when set, is known as "System".
class TRuleFormula {
public:
    TRuleFormula();
    ~TRuleFormula();
    TRuleFormula(const TRuleFormula&) = delete;
    TRuleFormula& operator=(const TRuleFormula&) = delete;
    void Prepare(TInstance instance);
    // True only for a Boolean result that is true; a failing condition counts as false.
    bool ConditionHolds(const QString& condition);
    // The text of a hint formula; false when it fails or gives no text.
    bool HintText(const QString& formula, QString& text);

private:
    std::unique_ptr<TFormula> fFormula;
    const TClassInfo* fClass = nullptr;
    TInstance fSystem;
    TInstance fCurrent;
};

// The colour rules of a list's columns for the cell of column col, shared by the stored
// profiles and the list columns: columns from the first on, each column's rules from the last;
// an entire-row rule counts once, for the leftmost column that has one that holds; the visit
// stops after the first column at or after col in which a rule applied, so the cell's own rule
// wins over an entire-row rule before it. apply answers whether the rule (whose condition
// holds) applied.
bool VisitColumnRules(TRuleFormula& rules, int columnCount, int col, bool hintsOnly,
                      const std::function<int(int column)>& ruleCount,
                      const std::function<const TMkColorRule&(int column, int rule)>& ruleAt,
                      const std::function<bool(const TMkColorRule&)>& apply);

// Status of a user's column against the designed column set.
enum TMkColumnStatus : uint8_t { csOriginal = 0, csChanged = 1, csInserted = 2, csDeleted = 3, csMoved = 4 };

struct TMkCListViewColumn {
    TMkColumnStatus Status = csOriginal;
    QString Caption;
    int32_t Width = 0;
    uint8_t Alignment = 0;
    QString PropName;
    QString FormatStr;
    int32_t OrigColumn = -1;
    bool Active = true;
    bool Bold = false;
    std::vector<TMkColorRule> ColorRules;
    bool operator==(const TMkCListViewColumn&) const = default;
};

// The stored profile of one list view of a form.
class TMkCListViewInfo {
public:
    explicit TMkCListViewInfo(TFormState* formState);
    ~TMkCListViewInfo();
    TMkCListViewInfo(const TMkCListViewInfo&) = delete;
    TMkCListViewInfo& operator=(const TMkCListViewInfo&) = delete;
    void Assign(const TMkCListViewInfo& source);
    void ClearColWidths() { FColWidths.clear(); }
    bool GetFormColWidth(int index, int& colWidth) const;
    void SetFormColWidth(int index, int width);
    void SetTouched(bool value);
    int GetColCount() const { return int(FColWidths.size()); }
    std::vector<int32_t>& GetColWidths() { return FColWidths; }
    std::vector<TMkCListViewColumn>& GetColumns() { return Columns; }
    // Colour and boldness of column col of the row that shows instance; true when a rule applied.
    bool GetColor(TInstance instance, int col, int32_t& color, bool& bold);
    // The hint of column col for instance; true when a rule gave one.
    bool GetHintText(TInstance instance, int col, QString& text);

    QString Name;
    std::vector<int32_t> FColWidths;
    std::vector<TMkCListViewColumn> Columns;

private:
    // Whether some column has a rule to try (with a hint, for hints).
    bool HasRules(bool hintsOnly) const;
    TRuleFormula& Rules(TInstance instance);
    TFormState* FFormState;
    std::unique_ptr<TRuleFormula> fRules;
};

class TMkCListViewInfos {
public:
    explicit TMkCListViewInfos(TFormState* formState) : FFormState(formState) { }
    TMkCListViewInfo& Add();
    int Count() const { return int(m_items.size()); }
    TMkCListViewInfo& GetItem(int index) { return *m_items.at(size_t(index)); }
    const TMkCListViewInfo& GetItem(int index) const { return *m_items.at(size_t(index)); }
    void SetItem(int index, const TMkCListViewInfo& value) { GetItem(index).Assign(value); }
    void Delete(int index) { m_items.erase(m_items.begin() + index); }
    void Clear() { m_items.clear(); }

private:
    TFormState* FFormState;
    std::vector<std::unique_ptr<TMkCListViewInfo>> m_items;
};

class TFormState {
public:
    TFormState();
    ~TFormState();
    TFormState(const TFormState&) = delete;
    TFormState& operator=(const TFormState&) = delete;

    void Clear();
    bool touched() const { return fTouched; }
    void SetTouched(bool value) { fTouched = value; }
    bool active() const { return fActive; }
    void SetActive(bool value) { fActive = value; }

    bool GetFormPos(QPoint& aPos) const;
    bool GetFormPosSize(TStateRect& aRect) const;
    void SetFormPos(const QPoint& aPos);
    void SetFormPosSize(const TStateRect& aRect);
    const TStateRect& PosSize() const { return fPosSize; }
    QString GetFormIndexName() const { return fIndexName; }
    void SetIndexName(const QString& name) { fIndexName = name; }
    void Scale(int percent);
    void CopyFormState(const TFormState& aFormState);
    void AddFormState(const TFormState& aFormState);

    // Reading the stream properties marks the state touched: the reader may change them.
    QBuffer& GetCustomInfo();
    QBuffer& GetActionManagerInfo();
    const QByteArray& CustomInfoBytes() const { return fCustomInfoData; }
    const QByteArray& ActionManagerBytes() const { return FActionManagerData; }
    TMkCListViewInfos& GetListViewInfos();
    bool HasListViewInfos() const { return bool(FListViewInfos); }

    void Read(QIODevice& stream);
    void Write(QIODevice& stream) const;
    // Older entry formats by header version (11 = 1.1 ... 20 = 2.0).
    void ReadVersion(QIODevice& stream, int version);

private:
    void ReadColumns(QIODevice& stream, TMkCListViewInfo& info, int version);
    void ReadStream(QIODevice& stream, QByteArray& data, QBuffer& buffer);

    bool fTouched = false;
    TStateRect fPosSize = NullRect;
    QByteArray fCustomInfoData;
    QBuffer fCustomInfo;
    QString fIndexName;
    bool fActive = false;
    std::unique_ptr<TMkCListViewInfos> FListViewInfos;
    QByteArray FActionManagerData;
    QBuffer FActionManagerInfo;
};

class TFormStates {
public:
    TFormStates() = default;
    ~TFormStates() { Clear(); }
    TFormStates(const TFormStates&) = delete;
    TFormStates& operator=(const TFormStates&) = delete;

    void Clear();
    void ClearInactives();
    TFormState* GetFormState(const QString& name);
    bool GetFormPos(const QString& name, QPoint& aPos) { return GetFormState(name)->GetFormPos(aPos); }
    bool GetFormPosSize(const QString& name, TStateRect& aRect) { return GetFormState(name)->GetFormPosSize(aRect); }
    void AddFormPos(const QString& name, const QPoint& aPos) { GetFormState(name)->SetFormPos(aPos); }
    void AddFormPosSize(const QString& name, const TStateRect& aRect) { GetFormState(name)->SetFormPosSize(aRect); }
    void CopyFormState(const QString& name, const TFormState& aFormState) { GetFormState(name)->CopyFormState(aFormState); }
    void RemoveByName(const QString& name);
    void FillFormStateList(QStringList& list) const;
    void AddPersistentFormStates(const TFormStates& aFormStates);
    int Count() const { return int(fStateData.size()); }
    TFormState* Find(const QString& name) const;

    void Read(QIODevice& stream);
    void Write(QIODevice& stream) const;

private:
    int IndexOf(const QString& name) const;
    // Sorted by case-insensitive name; owns its states.
    std::vector<std::pair<QString, std::unique_ptr<TFormState>>> fStateData;
    mutable int fLastIndex = -1;
};

// ------------------------------------------------------------ rights and record permissions

enum TRightRestriction : uint8_t { crNone = 0, crDisabled = 1, crHidden = 2 };

class TFormBase;

// The rights manager the main program installs.
class IFormRights {
public:
    virtual ~IFormRights() = default;
    // Removes every stored restriction of the rights user for the form.
    virtual void ClearRights(TFormBase* form) { Q_UNUSED(form); }
    virtual void AddRight(TFormBase* form, QObject* component, TRightRestriction restriction) = 0;
    virtual TRightRestriction QueryRight(TFormBase* form, QObject* component) = 0;
    virtual TRightRestriction QueryRightByUserID(TFormBase* form, QObject* component, int userID) = 0;
    virtual void ApplyRights(TFormBase* form, bool& locked) = 0;
};

// The record-permission provider the main program installs.
class IDataRestrictions {
public:
    virtual ~IDataRestrictions() = default;
    virtual bool CanEditTableRestrictions(const QString& dictName, const QString& tableName) = 0;
    virtual bool CanEditRecordRestrictions(TRecord* record) = 0;
    virtual bool TableHasRestrictions(const QString& dictName, const QString& tableName) = 0;
    virtual void EditRestrictions(const QString& dictName, const QString& tableName, TFormBase* form) = 0;
    virtual void AddRestrictions(const QString& dictName, const QString& tableName, TFormBase* form) = 0;
    virtual void GetRecordRestriction(TRecord* record, bool& hidden, bool& readOnly) = 0;
};

extern TFormStates* PersistentFormStates;
extern IFormRights* RightsMgr;          // not owned
extern IDataRestrictions* DataRestrictionsMgr;  // not owned
extern int RightsUserID;
extern QString RightsUserName;

void LoadFormProfiles();
void SaveFormProfiles();
// Frees the current user's profile set (program end, tests).
void FreeFormProfiles();
