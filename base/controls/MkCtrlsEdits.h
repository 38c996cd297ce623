#pragma once
// The data-bound controls that forms place for record data: each is an ordinary control or one
// of the library's own edits with a descriptor (`data`) that binds it to a field or property
// path of a data source, default values shown for new records, and the after-exit message to
// its form. What a control shows and stores is decided by its descriptor class below.

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrls.h"
#include "base/records/SSTypes.h"

#include <QtCore/QStringList>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>

#include <memory>

class QButtonGroup;
class QGridLayout;

// What every data-bound control offers the form framework.
class TMkDataControl {
public:
    virtual ~TMkDataControl() = default;
    virtual TMkCompoData* data() const = 0;
    // After the form set the descriptor: obtains the link and applies what depends on the field.
    virtual void Loaded();
    // Runs Loaded for every data-bound control inside root (the form loader's last step).
    static void LoadAll(QWidget* root);
    // The data-bound control behind a widget, or none.
    static TMkDataControl* Of(QObject* o) { return dynamic_cast<TMkDataControl*>(o); }

protected:
    // Posts the after-exit message (wParam the control, lParam the link) to the nearest form.
    static void PostAfterExit(QWidget* control, TMkCompoData* data);
};

// Owns the control's descriptor; SetData replaces it. Declared after the widget base, so the
// descriptor leaves its link while the widget still exists.
template <class D>
class TMkDataHolder : public TMkDataControl {
public:
    D* data() const override { return fData.get(); }
    // The published `data`; QWidget's own member of that name hides data() on widgets.
    D* Data() const { return fData.get(); }
    // Takes ownership; the previous descriptor is disconnected and freed.
    void SetData(std::unique_ptr<D> aData)
    {
        if (fData)
            fData->ClearDataLink();
        fData = std::move(aData);
        fData->GetDataLink();
    }

protected:
    std::unique_ptr<D> fData;
};

// Converts text to the 8-bit code page and back: characters it lacks become its replacement.
QString Through8Bit(const QString& text);

// ---------------------------------------------------------------- descriptors

class TMkEdit;
class TMkOverEdit;
class TMkNumericEdit;
class TMkDateEdit;
class TMkDateEditEx;
class TMkTimeEdit;
class TMkMemo;
class TMkLabel;
class TMkCheckBox;
class TMkRadioButton;
class TMkRadioGroup;
class TMkGroupBox;

class TMkCDEdit : public TMkCompoData {
public:
    explicit TMkCDEdit(TMkEdit* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDOverEdit : public TMkCompoData {
public:
    explicit TMkCDOverEdit(TMkOverEdit* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDNumericEdit : public TMkCompoData {
public:
    explicit TMkCDNumericEdit(TMkNumericEdit* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDDateEdit : public TMkCompoData {
public:
    explicit TMkCDDateEdit(TCustomDateEdit* control, bool rememberText = true);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;

private:
    bool fRememberText;
};

// As the date edit's descriptor, without remembering the text.
class TMkCDDateEditEx : public TMkCDDateEdit {
public:
    explicit TMkCDDateEditEx(TMkDateEditEx* control);
};

class TMkCDTimeEdit : public TMkCompoData {
public:
    explicit TMkCDTimeEdit(TMkTimeEdit* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDMemo : public TMkCompoData {
public:
    explicit TMkCDMemo(TMkMemo* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDLabel : public TMkCompoData {
public:
    explicit TMkCDLabel(TMkLabel* control);
    void GetData() override;
    void SetData() override { TMkCompoData::SetData(); }
    void Clear() override;
    void InitDefault() override { }
};

class TMkCDCheckBox : public TMkCompoData {
public:
    explicit TMkCDCheckBox(TMkCheckBox* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDRadioButton : public TMkCompoData {
public:
    explicit TMkCDRadioButton(TMkRadioButton* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDRadioGroup : public TMkCompoData {
public:
    explicit TMkCDRadioGroup(TMkRadioGroup* control);
    void GetData() override;
    void SetData() override;
    void Clear() override;
    void InitDefault() override;
};

class TMkCDGroupBox : public TMkCompoData {
public:
    explicit TMkCDGroupBox(TMkGroupBox* control);
    void Clear() override { }
    void InitDefault() override { }
};

// ---------------------------------------------------------------- controls

// A plain edit; limits typed, set and pasted text to the 8-bit code page for 8-bit fields.
class TMkEdit : public QLineEdit, public TMkDataHolder<TMkCDEdit> {
    Q_OBJECT
public:
    explicit TMkEdit(QWidget* parent = nullptr);
    void Loaded() override;
    // Text set through the window: passes the 8-bit conversion while inhibitUnicode is on.
    void SetText(const QString& text);
    void WmPaste();
    QString defaultText;
    bool inhibitUnicode = true;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

class TMkOverEdit : public TCustomOverEdit, public TMkDataHolder<TMkCDOverEdit> {
    Q_OBJECT
    Q_PROPERTY(bool autoIncrement READ autoIncrement WRITE SetAutoIncrement)
public:
    explicit TMkOverEdit(QWidget* parent = nullptr);
    void Loaded() override;
    bool StyleAsMultiline() const override { return false; }
    void DoExit() override;
    bool autoIncrement() const { return fAutoIncrement; }
    void SetAutoIncrement(bool value) { fAutoIncrement = value; }
    // The text counts as the one at entry: a refresh is no user change.
    void RememberText() { fTextAtEnter = text(); }
    QString defaultText;

private:
    bool fAutoIncrement = false;
};

class TMkNumericEdit : public TCustomNumericEdit, public TMkDataHolder<TMkCDNumericEdit> {
    Q_OBJECT
public:
    explicit TMkNumericEdit(QWidget* parent = nullptr);
    void DoExit() override;
    void RememberText() { fTextAtEnter = text(); }
    Extended defaultValue = 0;
};

class TMkDateEdit : public TCustomDateEdit, public TMkDataHolder<TMkCDDateEdit> {
    Q_OBJECT
public:
    explicit TMkDateEdit(QWidget* parent = nullptr);
    void DoExit() override;
    void RememberText() { fTextAtEnter = text(); }
    TDateTime defaultDate = NullDateTime;
};

class TMkDateEditEx : public TCustomDateEditEx, public TMkDataHolder<TMkCDDateEdit> {
    Q_OBJECT
public:
    explicit TMkDateEditEx(QWidget* parent = nullptr);
    void DoExit() override;
    TDateTime defaultDate = NullDateTime;
};

class TMkTimeEdit : public TCustomTimeEdit, public TMkDataHolder<TMkCDTimeEdit> {
    Q_OBJECT
public:
    explicit TMkTimeEdit(QWidget* parent = nullptr);
    void DoExit() override;
    void RememberText() { fTextAtEnter = text(); }
    TDateTime defaultTime = NullDateTime;
};

class TMkMemo : public QPlainTextEdit, public TMkDataHolder<TMkCDMemo> {
    Q_OBJECT
public:
    explicit TMkMemo(QWidget* parent = nullptr);
    void Loaded() override;
    void SetDefaultLines(const QStringList& value) { defaultLines = value; }
    QStringList defaultLines;
    bool inhibitUnicode = true;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class TMkLabel : public QLabel, public TMkDataHolder<TMkCDLabel> {
    Q_OBJECT
public:
    explicit TMkLabel(QWidget* parent = nullptr);
};

class TMkCheckBox : public QCheckBox, public TMkDataHolder<TMkCDCheckBox> {
    Q_OBJECT
public:
    explicit TMkCheckBox(const QString& text = QString(), QWidget* parent = nullptr);
    bool defaultChecked = false;

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

class TMkRadioButton : public QRadioButton, public TMkDataHolder<TMkCDRadioButton> {
    Q_OBJECT
public:
    explicit TMkRadioButton(const QString& text = QString(), QWidget* parent = nullptr);
    int checkedAt = 0;
    bool defaultChecked = false;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

// A group box with one radio button per item, laid out in columns; the item index is the value.
class TMkRadioGroup : public QGroupBox, public TMkDataHolder<TMkCDRadioGroup> {
    Q_OBJECT
public:
    explicit TMkRadioGroup(const QString& title = QString(), QWidget* parent = nullptr);
    const QStringList& Items() const { return fItems; }
    void SetItems(const QStringList& items);
    int Columns() const { return fColumns; }
    void SetColumns(int value);
    bool WordWrap = false;
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;
    int defaultItemIndex = -1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Rebuild();
    QStringList fItems;
    int fColumns = 1;
    QButtonGroup* fGroup;
    QGridLayout* fGrid;
};

class TMkGroupBox : public QGroupBox, public TMkDataHolder<TMkCDGroupBox> {
    Q_OBJECT
public:
    explicit TMkGroupBox(const QString& title = QString(), QWidget* parent = nullptr);
};

// The names of an enumeration-bound descriptor's values, from its format string ("a|b|c|") or,
// without one, from the property's enumeration type; empty when neither applies.
QStringList EnumItemsOf(TMkCompoData* data);
