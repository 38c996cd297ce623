#pragma once
// The control unit. This file: the edit controls of every form (the extended edit with its
// attached label, the overwrite edit, and the numeric, date, time and week edits that build on
// it); the other controls of the unit are in the CCtrls<Topic> files included at the end.
// Keys arrive as one KeyDown step (Delete, arrows, Insert) followed by one KeyPress step
// (characters, Backspace, Ctrl+C/V/X as #3/#22/#24); either may drop the key. Refused input
// sounds the standard beep.

#include "base/utils/MinMax.h"
#include "base/utils/Rtl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <cstdint>
#include <functional>

class QToolButton;
class TLabelEx;
class TValidator;
class TCharValidator;
struct TSSDate;
struct TSSTime;

QK_DECLARE_EXCEPTION(EInvalidOperation, Exception);

enum TLAlignment { taLeft, taTop, taRight, taBottom };

enum TEditOption { eoLeftTrim, eoNumOnly, eoInhibitUnicode };
using TEditOptions = uint32_t;
constexpr TEditOptions EditOpt(TEditOption o) { return TEditOptions(1) << o; }

// ---------------------------------------------------------------- unit-wide state

// While true (during scaling) labels do not move their edits and over edits do not widen.
extern bool GlbLockLabelEx;
void SetCCtrlsSelectOnEnter(bool value);
bool CCtrlsSelectOnEnter();
void SetIsTouchApp(bool value);
bool IsTouchApp();
using TDesignHook = std::function<bool(QWidget* label, QWidget* control)>;
TDesignHook SetDesignHook(TDesignHook hook);
// Filled by the main program; may stay empty.
extern QPointer<QAction> CopyAction;
extern QPointer<QAction> CutAction;
extern QPointer<QAction> PasteAction;
// The overwrite mode shared by all plain over edits and overwrite combo boxes.
bool CCtrlsOverwrite();
void SetCCtrlsOverwrite(bool value);
// The select button inside an edit (date edit with button, week edit, selection edit): built
// with the edit as parent, placed at the right end of its client area, text ending before it.
QToolButton* CCtrlsMakeSelectButton(QLineEdit* edit, int glyphWidth);
// A value may be picked into the edit (button, F4): it is enabled and not read-only, so a
// read-only view or a locked key never takes a chosen value.
bool CCtrlsCanSelect(const QLineEdit* edit);
// a * b / c rounded half away from zero, as the platform's MulDiv.
int CCtrlsMulDiv(int a, int b, int c);
void CCtrlsPlaceSelectButton(QLineEdit* edit, QToolButton* button, int glyphWidth);
// Before a selection pop-up: ends a mouse capture and focuses the edit when it can take it.
void CCtrlsFocusForSelect(QWidget* edit);
// The control after (or before) `from` in tab order among the descendants of `within` that can
// take the focus, optionally only tab stops; nil when there is none.
QWidget* CCtrlsFindNextControl(QWidget* from, QWidget* within, bool forward, bool tabStopOnly);
// Attaches `value` to `control` through the control's label slot (nil detaches); a label that
// already belongs to another control raises EInvalidOperation.
void CCtrlsAttachLabel(QPointer<TLabelEx>& slot, TLabelEx* value, QWidget* control);
// The standard beep of refused input; the counter lets callers and tests see it happen.
void CCtrlsBeep();
int CCtrlsBeepCount();

// ---------------------------------------------------------------- label

class TLabelEx : public QLabel {
    Q_OBJECT
public:
    explicit TLabelEx(QWidget* parent = nullptr);
    ~TLabelEx() override;
    TLAlignment Align() const { return fLAlignment; }
    void SetAlign(TLAlignment value);
    void SetAssociateControl(QWidget* value);
    QWidget* GetAssociateControl() const { return fControl; }
    void AdjustPos();
    void AdjustAssociatedPos();
    void SetBounds(int left, int top, int width, int height);
    void Move(int left, int top) { SetBounds(left, top, width(), height()); }

private:
    TLAlignment fLAlignment = taLeft;
    QPointer<QWidget> fControl;
};

// ---------------------------------------------------------------- extended edit

class TCustomEditEx : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor colorEnDis READ colorEnDis WRITE SetColorEnDis)
public:
    explicit TCustomEditEx(QWidget* parent = nullptr);
    ~TCustomEditEx() override;

    TLabelEx* labelEx() const { return fLabelEx; }
    void SetLabelEx(TLabelEx* value);
    TEditOptions editOptions() const { return fEditOptions; }
    void SetEditOptions(TEditOptions value) { fEditOptions = value; }
    bool GetInhibitUnicode() const { return fEditOptions & EditOpt(eoInhibitUnicode); }
    void SetInhibitUnicode(bool value);
    QColor colorEnDis() const { return fColorEnDis; }
    // The colour a new edit shows while disabled (the button face).
    static QColor DefaultColorEnDis() { return QColor(240, 240, 240); }
    void SetColorEnDis(const QColor& c) { fColorEnDis = c; }
    // Owned by the edit.
    void SetCharValidator(TCharValidator* validator);
    TCharValidator* charValidator() const { return fCharValidator; }

    int GetAsLongint() const;
    void SetAsLongint(int value);
    bool GetTextChanged();
    QRect GetScreenBoundsRect() const;
    void SwapColorEnDis();
    virtual bool StyleAsMultiline() const { return false; }
    void SetBounds(int left, int top, int width, int height);
    void SetParentEx(QWidget* parent);

    // Classic selection and limits: SelStart is the anchor of a selection or the caret.
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int s);
    void SetSelLength(int n);
    void SelectAllText() { selectAll(); }
    int MaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
    void SetMaxLength(int n) { setMaxLength(n <= 0 ? 32767 : n); }
    bool ReadOnly() const { return isReadOnly(); }
    bool AutoSelect() const { return fAutoSelect; }
    void SetAutoSelect(bool v) { fAutoSelect = v; }
    int HelpContext = 0;

    // The message steps, public so that forms and bindings can drive them.
    virtual void DoEnter();
    virtual void DoExit();
    virtual void WmPaste();
    virtual void WmCut();
    virtual void WmClear();
    virtual void WmUndo();
    // True when the control is a numeric, date or time edit (their characters pass unfiltered).
    virtual bool IsNumDateTimeEdit() const { return false; }
    // Text of the edit as a form loader sets it (an empty text may mean the empty mask).
    virtual void SetTextMsg(const QString& text) { setText(text); }

protected:
    enum TAfterMsg { amSetFocus, amKeyDown, amChar, amMouse };
    // key = 0 drops the key.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    // key = QChar() drops the character.
    virtual void KeyPress(QChar& key);
    virtual void AfterMessage(TAfterMsg) { }
    virtual void EnterFocus(Qt::FocusReason reason);
    bool Focused() const;

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void insertFromClipboardFiltered();

    QPointer<TLabelEx> fLabelEx;
    TEditOptions fEditOptions = EditOpt(eoLeftTrim);
    QColor fColorEnDis;
    TCharValidator* fCharValidator = nullptr;
    QString fTextAtEnter;
    bool fAutoSelect = true;
    bool fInExit = false;
};

// ---------------------------------------------------------------- over edit

class TCustomOverEdit : public TCustomEditEx {
    Q_OBJECT
public:
    explicit TCustomOverEdit(QWidget* parent = nullptr);

    bool autoWidth() const { return fAutoWidth; }
    void SetAutoWidth(bool value);
    virtual bool GetOverwrite() const;
    virtual void SetOverwrite(bool value);
    bool StyleAsMultiline() const override { return true; }
    int GetCaretPos() const;
    int GetCaretPosRight() const;
    virtual int GetFrameWidth() const;
    virtual int GetContentAutoWidth() const;
    virtual bool CalcAutoWidth(int& newWidth) const;
    void ApplyAutoWidth();
    int GetTextWidth(const QString& s) const;
    int GetFontHeight() const;
    void UpdateCaret();
    int CaretWidth() const { return fCaretWidth; }
    void ShowTerminalKeyboard();
    QString TrapSpecialKeys;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    void EnterFocus(Qt::FocusReason reason) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void UpdateCopyActions(bool focused);

    bool fAutoWidth = false;
    int fCaretWidth = 0;
};

class TOverEdit : public TCustomOverEdit {
    Q_OBJECT
public:
    explicit TOverEdit(QWidget* parent = nullptr) : TCustomOverEdit(parent) { }
    bool StyleAsMultiline() const override { return false; }
};

class TCustomOverMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TCustomOverMemo(QWidget* parent = nullptr) : QPlainTextEdit(parent) { }
};
class TOverMemo : public TCustomOverMemo {
    Q_OBJECT
public:
    explicit TOverMemo(QWidget* parent = nullptr) : TCustomOverMemo(parent) { }
};

// ---------------------------------------------------------------- numeric edit

enum TNumericOption { noSigned, noPunctuated, noShowZero };
using TNumericOptions = uint32_t;
constexpr TNumericOptions NumOpt(TNumericOption o) { return TNumericOptions(1) << o; }

class TCustomNumericEdit : public TCustomOverEdit {
    Q_OBJECT
public:
    explicit TCustomNumericEdit(QWidget* parent = nullptr);

    QString GetFloatFormat() const;
    QString GetFilteredText() const;
    int GetAsLongint() const;
    void SetAsLongint(int v);
    Currency GetAsCurrency() const;
    void SetAsCurrency(Currency v);
    double GetAsDouble() const;
    void SetAsDouble(double v);
    long double GetAsExtended() const;
    void SetAsExtended(long double v);
    void Format();
    int GetDecimalLen() const { return fDecimalLen < 0 ? 0 : fDecimalLen; }
    void SetDecimalLen(int v);
    TNumericOptions numericOptions() const { return fNumericOptions; }
    void SetNumericOptions(TNumericOptions v);
    bool GetSigned() const { return fNumericOptions & NumOpt(noSigned); }
    void SetSigned(bool v);
    bool GetPunctuated() const { return fNumericOptions & NumOpt(noPunctuated); }
    void SetPunctuated(bool v);
    bool GetShowZero() const { return fNumericOptions & NumOpt(noShowZero); }
    void SetShowZero(bool v);
    bool GetOverwrite() const override;
    void SetOverwrite(bool) override { }
    void UpdateCaretPos();
    bool NumericPaste();
    int GetContentAutoWidth() const override;
    bool CalcAutoWidth(int& newWidth) const override;
    bool IsNumDateTimeEdit() const override { return true; }
    void DoEnter() override;
    void DoExit() override;
    void WmPaste() override;
    void WmCut() override;
    void WmClear() override;
    void WmUndo() override { }
    // The last hint the edit gave about a refused input (shown beside the field); empty when none
    // since the field was entered.
    QString Hinweis() const { return fHinweis; }

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    void AfterMessage(TAfterMsg msg) override;
    void EnterFocus(Qt::FocusReason reason) override;
    void SetZeroCaret0();
    int D() const { return fDecimalLen; }
    int R() const { return text().length() - SelStart(); }

    TNumericOptions fNumericOptions = NumOpt(noSigned);
    int fDecimalLen = 2;

private:
    // Typing in progress. Of point and comma, the one that is not the decimal separator reads as
    // the decimal separator until a third digit follows it, which makes it the thousands
    // separator (the point of the number pad and "1.234" both give what was meant).
    bool TausenderGetippt();
    bool TausenderGruppeVoll(QChar ziffer);
    void EingabeZuruecksetzen();
    void Hinweisen(const QString& text);
    int fGruppe = -1;             // digits typed after it (3: a thousands group); -1: none
    int fDezimalen = -1;          // decimals typed since the decimal separator; -1: not counting
    QString fHinweis;
    // The click that entered the field selects its content, as Tab does.
    bool fMausEintritt = false;
    // A character that is no part of a number was refused: the digits typed after it until the
    // input is corrected are refused too, so that a text never becomes the number of its digits.
    bool fKeinBetrag = false;
    void KeinBetrag(QChar key);
};

class TNumericEdit : public TCustomNumericEdit {
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget* parent = nullptr) : TCustomNumericEdit(parent) { }
};

// ---------------------------------------------------------------- date edit

enum TDateOption { doEmptyDate, doMonthYear, doInitToday };
using TDateOptions = uint32_t;
constexpr TDateOptions DateOpt(TDateOption o) { return TDateOptions(1) << o; }
enum TDateKind { dkValidDay, dkFreeDay, dkHoliday, dkBankDay, dkWorkDay };
using TDateKinds = uint32_t;
constexpr TDateKinds DateKind(TDateKind k) { return TDateKinds(1) << k; }
using TDateKindsEvent = std::function<void(QObject* sender, TDateTime dateTime, TDateKinds& dateKind, QString& explanation)>;
using TDateGetRefDate = std::function<bool(QObject* sender, TDateTime& fromDate, TDateTime& refDate, TDateTime& toDate)>;

// Today by the clock of the service object (tests set it).
TDateTime CCtrlsToday();
TDateTime CCtrlsNow();

// Shared caret and field mechanics of the masked date and time edits.
class TCustomMaskEdit : public TCustomOverEdit {
    Q_OBJECT
public:
    using TCustomOverEdit::TCustomOverEdit;
    bool GetOverwrite() const override { return true; }
    void SetOverwrite(bool) override { }
    bool IsNumDateTimeEdit() const override { return true; }
    virtual void UpdateCaretPos() = 0;
    virtual void SetEmptyValue() = 0;
    bool CalcAutoWidth(int& newWidth) const override;
    void WmCut() override;
    void WmClear() override;
    void WmUndo() override { }
    void SetTextMsg(const QString& text) override;
    // The component is being loaded by a form (initialise-to-now options apply).
    bool Loading = false;

protected:
    void AfterMessage(TAfterMsg msg) override;
    // Common KeyPress frame: selection rules; returns true when the character remains to be handled.
    bool MaskKeyPressPrologue(QChar& key, const QString& separators);
    // Delete under the block caret; true when the key was Delete and is consumed.
    bool MaskDeleteKey(int& key);
    void ClearAndCaret0();
    void SetCharAt(int index, QChar c);
    // Moves a single typed digit of the two-character field at `pos` (1-based) to the units place.
    void AdjustField2(int pos);
};

class TCustomDateEdit : public TCustomMaskEdit {
    Q_OBJECT
public:
    explicit TCustomDateEdit(QWidget* parent = nullptr);

    virtual TDateTime GetAsDateTime();
    virtual void SetAsDateTime(TDateTime value);
    TSSDate GetAsMkDate();
    void SetAsMkDate(const TSSDate& value);
    TDateOptions dateOptions() const { return fDateOptions; }
    void SetDateOptions(TDateOptions value);
    bool GetEmptyDate() const { return fDateOptions & DateOpt(doEmptyDate); }
    void SetEmptyDate(bool v);
    bool GetMonthYear() const { return fDateOptions & DateOpt(doMonthYear); }
    void SetMonthYear(bool v);
    void SetlegacyMode(bool v) { FlegacyMode = v; }
    bool legacyMode() const { return FlegacyMode; }
    void SetonDateGetRefDate(TDateGetRefDate ev) { FonDateGetRefDate = std::move(ev); }
    static void RegisterGlbRefDate(TDateGetRefDate ev);
    void DoGetRefDate(TDateTime& fromDate, TDateTime& refDate, TDateTime& toDate);
    TDateKindsEvent onDateKinds;
    int GetDayPos() const;
    int GetMonthPos() const { return GetMonthYear() ? 1 : 4; }
    int GetYearPos() const { return GetMonthYear() ? 4 : 7; }
    void AdjustDay();
    void AdjustMonth();
    void AdjustYear();
    void UpdateCaretPos() override;
    void SetEmptyValue() override;
    bool DatePaste();
    int GetContentAutoWidth() const override;
    void DoEnter() override;
    void DoExit() override;
    void WmPaste() override;
    QString EmptyMask() const { return GetMonthYear() ? QStringLiteral("__.____") : QStringLiteral("__.__.____"); }
    // Called by the data binding and the form to ask whether leaving goes to the cancel button.
    std::function<bool()> LeavingToCancel;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    void EnterFocus(Qt::FocusReason reason) override;

    TDateOptions fDateOptions = 0;
    bool FlegacyMode = false;
    TDateGetRefDate FonDateGetRefDate;
};

class TDateEdit : public TCustomDateEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr) : TCustomDateEdit(parent) { }
};

// The calendar button inside an edit, shared by the date edit with button and the week edit.
class TCalendarButtonHost {
public:
    virtual ~TCalendarButtonHost() = default;
    QToolButton* fSbSelect = nullptr;
    int fGlyphWidth = 16;
};

class TCustomDateEditEx : public TCustomDateEdit, public TCalendarButtonHost {
    Q_OBJECT
public:
    explicit TCustomDateEditEx(QWidget* parent = nullptr);
    void Select();
    void DoSelect();
    int GlyphWidth() const { return fGlyphWidth; }
    void SetGlyphWidth(int value);
    void SetEditRect();
    int GetSbWidth() const;
    int GetFrameWidth() const override;
    QToolButton* Button() const { return fSbSelect; }

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
};

class TDateEditEx : public TCustomDateEditEx {
    Q_OBJECT
public:
    explicit TDateEditEx(QWidget* parent = nullptr) : TCustomDateEditEx(parent) { }
};

// ---------------------------------------------------------------- time edit

enum TTimeOption { toEmptyTime, toWithSec, toInitNow };
using TTimeOptions = uint32_t;
constexpr TTimeOptions TimeOpt(TTimeOption o) { return TTimeOptions(1) << o; }
enum TTimeKind { tkValidTime, tkFreeTime };
using TTimeKinds = uint32_t;
using TTimeKindsEvent = std::function<void(QObject* sender, TDateTime dateTime, TTimeKinds& kind, QString& explanation)>;

class TCustomTimeEdit : public TCustomMaskEdit {
    Q_OBJECT
public:
    explicit TCustomTimeEdit(QWidget* parent = nullptr);
    TDateTime GetAsDateTime();
    void SetAsDateTime(TDateTime value);
    TSSTime GetAsMkTime();
    void SetAsMkTime(const TSSTime& value);
    TTimeOptions timeOptions() const { return fTimeOptions; }
    void SetTimeOptions(TTimeOptions value);
    bool GetEmptyTime() const { return fTimeOptions & TimeOpt(toEmptyTime); }
    void SetEmptyTime(bool v);
    bool GetWithSec() const { return fTimeOptions & TimeOpt(toWithSec); }
    void SetWithSec(bool v);
    int GetHourPos() const { return 1; }
    int GetMinPos() const { return 4; }
    int GetSecPos() const { return 7; }
    void AdjustHour() { AdjustField2(GetHourPos()); }
    void AdjustMin() { AdjustField2(GetMinPos()); }
    void AdjustSec() { if (GetWithSec()) AdjustField2(GetSecPos()); }
    void UpdateCaretPos() override;
    void SetEmptyValue() override;
    bool TimePaste();
    int GetContentAutoWidth() const override;
    void DoEnter() override;
    void DoExit() override;
    void WmPaste() override;
    TTimeKindsEvent onTimeKinds;
    QString EmptyMask() const { return GetWithSec() ? QStringLiteral("__:__:__") : QStringLiteral("__:__"); }

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;

    TTimeOptions fTimeOptions = 0;
    uint16_t FHour = 0xFFFF, FMin = 0xFFFF, FSec = 0xFFFF, FMSec = 0xFFFF;
};

class TTimeEdit : public TCustomTimeEdit {
    Q_OBJECT
public:
    explicit TTimeEdit(QWidget* parent = nullptr) : TCustomTimeEdit(parent) { }
};

// ---------------------------------------------------------------- week edit

enum TWeekOption { woEmptyDate, woInitThisWeek, woCalendar };
using TWeekOptions = uint32_t;
constexpr TWeekOptions WeekOpt(TWeekOption o) { return TWeekOptions(1) << o; }

class TCustomWeekEdit : public TCustomOverEdit, public TCalendarButtonHost {
    Q_OBJECT
public:
    explicit TCustomWeekEdit(QWidget* parent = nullptr);
    TDateTime GetAsDateTime();
    void SetAsDateTime(TDateTime value);
    TSSDate GetAsMkDate();
    void SetAsMkDate(const TSSDate& value);
    TWeekOptions weekOptions() const { return fWeekOptions; }
    void SetWeekOptions(TWeekOptions value);
    bool GetEmptyDate() const { return fWeekOptions & WeekOpt(woEmptyDate); }
    void SetEmptyDate(bool v);
    bool GetCalendar() const { return fSbSelect != nullptr; }
    void SetCalendar(bool v);
    void Select();
    void DoSelect();
    void SetGlyphWidth(int value);
    void SetEditRect();
    int GetSbWidth() const;
    int GetContentAutoWidth() const override;
    int GetFrameWidth() const override;
    bool CalcAutoWidth(int& newWidth) const override;
    bool GetOverwrite() const override { return true; }
    void SetOverwrite(bool) override { }
    bool Loading = false;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void KeyPress(QChar& key) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

    TDateTime fDateTime = 0.0;
    TWeekOptions fWeekOptions = 0;
};

class TWeekEdit : public TCustomWeekEdit {
    Q_OBJECT
public:
    explicit TWeekEdit(QWidget* parent = nullptr) : TCustomWeekEdit(parent) { }
};

// The other controls of the unit, each in a file of its own topic.
#include "base/controls/CCtrlsStyle.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/CCtrlsLists.h"
#include "base/controls/CCtrlsMisc.h"
#include "base/controls/CCtrlsRich.h"
