#pragma once
// How a record selection edit finds the record a user typed: the complete key, or the beginning
// of a key that exactly one record has.

#include "base/records/SSMkAcc.h"

// The key shortened to the prefix it stands for. Only a key as long as its index is shortened:
// trailing segments that are entirely empty are removed (string segments empty when all blanks
// or zero bytes, others when all zero), and a remaining last string segment loses its trailing
// blanks and zero bytes. Any other key comes back unchanged.
TKeyBuffer ShortenSelectKey(TTable* table, int8_t keyNo, const TKeyBuffer& key);

// Reads into rec the record whose key equals key, or else the one record whose key begins with
// the shortened key; 0 when exactly one record matches, 4 when none or several do. The record's
// position block keeps the tolerated statuses 4 and 9.
int16_t ReadSelectRecord(TRecord* rec, int8_t keyNo, const TKeyBuffer& key);

// ---------------------------------------------------------------- record selection edit

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/FBaseBrowse.h"

#include <functional>
#include <memory>
#include <vector>

enum TSelectRecordStyle { srSelect, srSelectCombo, srSelectOnly, srSelectOnlyCombo };
using TEnumID = int32_t;

class TMkSpeedEdit;

// The class functions of browse forms the selection edit asks: a browse class registers them
// once; a class without its own inherits those of its nearest registered base.
using TSpeedSelectKeyFunc = std::function<void(const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer)>;
using TValidateTextFunc = std::function<bool(QString& text)>;
void RegisterSpeedSelectKey(const TFormClass& cls, TSpeedSelectKeyFunc func);
void RegisterValidateText(const TFormClass& cls, TValidateTextFunc func);
// Empty key without a registered function.
void GetSpeedSelectKey(const TFormClass& cls, const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer);
// False without a registered function.
bool ValidateBrowseText(const TFormClass& cls, QString& text);

class TMkCDSpeedEdit : public TMkCDRelation {
public:
    explicit TMkCDSpeedEdit(TMkSpeedEdit* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;

protected:
    bool EditIsValid() override;
};

using TGetKeyEvent = std::function<void(QObject* sender, int8_t& keyNo, TKeyBuffer& keyBuffer)>;
using TGetBrowseClassEvent = std::function<void(QObject* sender, TFormClass& browseClass)>;
using TInitBrowserEvent = std::function<void(QObject* sender, TFormBaseBrowse* browser)>;
using TGetRecClassEvent = std::function<void(QObject* sender, TRecordClass& recClass)>;
// May put another record into selectedRec (the previous one is freed with it).
using TTranslateSelectedRecEvent =
    std::function<void(QObject* sender, TFormBaseBrowse* browser, std::unique_ptr<TRecord>& selectedRec)>;

// The data-bound selection edit: the key of a related record typed or chosen in a browse, the
// chosen record set into the relation of the form's current record.
class TMkSpeedEdit : public TCustomSpeedEdit, public TMkDataHolder<TMkCDRelation> {
    Q_OBJECT
public:
    explicit TMkSpeedEdit(QWidget* parent = nullptr);
    ~TMkSpeedEdit() override;

    void Loaded() override;
    TEnumID enumBase() const { return fEnumBase; }
    void SetEnumBase(TEnumID value);
    TRecord* SelectedRecord() const { return fSelectedRecord.get(); }
    void SetSelectedRecord(std::unique_ptr<TRecord> value) { fSelectedRecord = std::move(value); }
    const std::vector<std::unique_ptr<TRecord>>& SelectedRecords() const { return fSelectedRecords; }

    TFormClass GetBrowseClass();
    void DoGetKey(int8_t& keyNo, TKeyBuffer& keyBuffer);
    void BuildKey(int8_t& keyNo, TKeyBuffer& keyBuffer);
    int16_t ReadRecord();
    bool IsValid();
    bool SelectRecordClear(TSelectRecordStyle style, bool clearAtEsc);
    bool SelectRecord(TSelectRecordStyle style) { return SelectRecordClear(style, false); }
    void UpdateRecordClear(TSelectRecordStyle style, bool clearAtEsc);
    void UpdateRecord(TSelectRecordStyle style) { UpdateRecordClear(style, true); }
    void UpdateRecordWoBClear(bool clearNotFound);
    void UpdateRecordWoB() { UpdateRecordWoBClear(false); }
    void Select() override;
    void DoExit() override;
    // The text counts as the one at entry: a refresh is no user change.
    void RememberText() { fTextAtEnter = text(); }
    // Marks the text as changed by the user.
    void SetModified() { setModified(true); }

    QString defaultText;
    TNotifyEvent OnExit;
    TGetKeyEvent onGetKey;
    TGetBrowseClassEvent onGetBrowseClass;
    TInitBrowserEvent onInitBrowser;
    TGetRecClassEvent onGetRecClass;
    TTranslateSelectedRecEvent onTranslateSelectedRec;

protected:
    void KeyPress(QChar& key) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // True when leaving because the user clicks the form's cancel button.
    bool LeavingByCancel() const;
    void TranslateSelected(TFormBaseBrowse* browser);
    // Sets the selected record (nil: none) into the relation when the edit has one.
    void ConfirmRelation();
    // Text-at-enter noted at the start; emptied at the end when it changed meanwhile.
    void EndTextAtEnter(const QString& noted);

    std::unique_ptr<TRecord> fSelectedRecord;
    TEnumID fEnumBase = 0;
    std::vector<std::unique_ptr<TRecord>> fSelectedRecords;
    Qt::FocusReason fExitReason = Qt::OtherFocusReason;
};

// ---------------------------------------------------------------- data-bound combo box and rich editor

#include "base/controls/CCtrlsRich.h"

class TMkOverComboBox;
class TMkCRichEditor;

class TMkCDComboBox : public TMkCompoData {
public:
    explicit TMkCDComboBox(TMkOverComboBox* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDRichEditor : public TMkCompoData {
public:
    explicit TMkCDRichEditor(TMkCRichEditor* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override { }
};

// An ordinal field shows as the item of its number; an enumeration property without items
// fills them with its names.
class TMkOverComboBox : public TCustomOverComboBox, public TMkDataHolder<TMkCDComboBox> {
    Q_OBJECT
public:
    explicit TMkOverComboBox(QWidget* parent = nullptr);
    int defaultItemIndex = -1;
    void RememberText() { fTextAtEnter = currentText(); }
    void DoExit();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class TMkCRichEditor : public TCustomRichEditor, public TMkDataHolder<TMkCDRichEditor> {
    Q_OBJECT
public:
    explicit TMkCRichEditor(QWidget* parent = nullptr);
    // The editor's own set-up after reading, then the link.
    void Loaded() override
    {
        TCustomRichEditor::Loaded();
        TMkDataControl::Loaded();
    }
    void DoExit();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};
