/*
 * Implements the form's input fields: a label tied to a control, a line edit with its own key
 * handling, and on top of it the amount, date, time and week fields. A key runs through KeyDown,
 * then as a character through KeyPress; either may clear it to stop it, and AfterMessage follows
 * so that a field can reformat its text or correct the caret. Gaining focus leads to EnterFocus
 * and DoEnter, leaving it to DoExit, where date and time fields check and rewrite their value.
 * Typeover mode, select-on-enter and the touch flag are shared by the fields, not kept per field.
 */
#include "base/controls/CCtrls.h"

#include "base/forms/Application.h"
#include "base/forms/CalPop.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include <algorithm>

QPointer<QAction> CopyAction;
QPointer<QAction> CutAction;
QPointer<QAction> PasteAction;

namespace {

// One typeover state for the whole program: Insert pressed in one field changes it for the others
// too. The numeric edit does not read it, since it has a GetOverwrite of its own.
bool gOverwrite = false;
bool gSelectOnEnter = false;
bool gTouchApp = false;
int gBeeps = 0;
TDesignHook gDesignHook;
TDateGetRefDate gGlbRefDate;

// Stricter than toInt on the trimmed text: a leading space or a trailing blank gives the default
// too, so " 5" and "5 " both return def, as do an empty text and an overflowing number.
int StrToIntDef(const QString& text, int def)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && !text.isEmpty() && !text.at(0).isSpace() && !text.endsWith(u' ') ? v : def;
}

// The control codes keyPressEvent makes from Ctrl+C (3), Ctrl+V (22) and Ctrl+X (24). The KeyPress
// methods let them through so that the switch in keyPressEvent can act on them.
bool IsCtrlCVX(ushort k) { return k == 3 || k == 22 || k == 24; }

// Converts character by character, so one that windows-1252 cannot hold becomes a single "?" while
// its neighbours survive. The result has as many characters as the input, which is why KeyPress
// can take at(0) of it.
QString AnsiRoundTrip(const QString& s)
{
    QStringEncoder enc("windows-1252");
    QStringDecoder dec("windows-1252");
    QString out;
    for (QChar c : s) {
        const QByteArray b = enc.encode(QString(c));
        out += enc.hasError() || b.isEmpty() ? QChar(u'?') : QString(dec.decode(b)).at(0);
        // The encoder remembers an error; without the reset the characters after a failed one
        // would be replaced as well.
        enc.resetState();
    }
    return out;
}

bool IsDigit(ushort k) { return k >= '0' && k <= '9'; }

} // namespace

void SetCCtrlsSelectOnEnter(bool value) { gSelectOnEnter = value; }
bool CCtrlsSelectOnEnter() { return gSelectOnEnter; }
void SetIsTouchApp(bool value) { gTouchApp = value; }
bool IsTouchApp() { return gTouchApp; }
// Installs the hook and returns the previous one, so a caller can put that back later. While a
// hook returns true for a label and its control, AdjustPos and AdjustAssociatedPos move nothing.
TDesignHook SetDesignHook(TDesignHook hook)
{
    std::swap(gDesignHook, hook);
    return hook;
}
void CCtrlsBeep()
{
    ++gBeeps;
    UiServices().Beep(mtInformation);
}
int CCtrlsBeepCount() { return gBeeps; }

// Time and date come from UiServices, not straight from the system clock. Default values, year
// expansion and reference dates in these fields therefore all follow the clock that service
// supplies.
TDateTime CCtrlsNow() { return TDateTime::FromDateTime(UiServices().Now()); }
TDateTime CCtrlsToday() { return TDateTime::FromDate(UiServices().Now().date()); }

// ---------------------------------------------------------------- TLabelEx

TLabelEx::TLabelEx(QWidget* parent) : QLabel(parent) { }
TLabelEx::~TLabelEx() = default;

void TLabelEx::SetAlign(TLAlignment value)
{
    fLAlignment = value;
    AdjustPos();
}

// Ties the label to one control. A label still tied to another control is refused before anything
// changes; to move it, pass nullptr first. nullptr also removes the buddy, and leaves the label
// where it stands.
void TLabelEx::SetAssociateControl(QWidget* value)
{
    if (value && fControl && fControl != value)
        throw EInvalidOperation(InQuotes(objectName()) + QStringLiteral(" ist bereits mit ") +
                                InQuotes(fControl->objectName()) + QStringLiteral(" assoziert"));
    fControl = value;
    if (!value) {
        setBuddy(nullptr);
        return;
    }
    // AdjustPos computes with the control's geometry, which is relative to its parent, so label
    // and control need the same parent. setParent hides a widget, hence the show() further down
    // when the control is visible.
    if (value->parentWidget() && parentWidget() != value->parentWidget())
        setParent(value->parentWidget());
    setBuddy(value);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    adjustSize();
    AdjustPos();
    if (value->isVisible())
        show();
}

// Places the label beside its control. For a control at (100, 50) that is 24 high and a left label
// of 60 x 16, x is 100 - 60 - 6 = 34 and y is 50 + (24 - 16) / 2 = 54.
void TLabelEx::AdjustPos()
{
    QWidget* c = fControl;
    if (!c || (gDesignHook && gDesignHook(this, c)))
        return;
    const QRect g = c->geometry();
    int l = x(), t = y();
    switch (fLAlignment) {
    case taLeft:
        l = g.left() - width() - 6;
        t = g.top() + (g.height() - height()) / 2;
        break;
    case taRight:
        l = g.left() + g.width() + 6;
        t = g.top() + (g.height() - height()) / 2;
        break;
    case taTop:
        l = g.left();
        t = g.top() - height() - 2;
        break;
    case taBottom:
        l = g.left();
        t = g.top() + g.height() + 2;
        break;
    }
    // Moves the label directly instead of through SetBounds, which would in turn move the control.
    QLabel::move(l, t);
}

// The reverse of AdjustPos: the label has been moved and the control follows. A left label at (34,
// 54) of 60 x 16 puts a control 24 high back at (100, 50). Labels on the right or below do not
// pull their control along.
void TLabelEx::AdjustAssociatedPos()
{
    QWidget* c = fControl;
    if (GlbLockLabelEx || !c || (gDesignHook && gDesignHook(this, c)))
        return;
    if (fLAlignment == taLeft)
        c->move(x() + width() + 6, y() - (c->height() - height()) / 2);
    else if (fLAlignment == taTop)
        c->move(x(), y() + height() + 2);
}

void TLabelEx::SetBounds(int left, int top, int w, int h)
{
    setGeometry(left, top, w, h);
    AdjustAssociatedPos();
}

// ---------------------------------------------------------------- TCustomEditEx

TCustomEditEx::TCustomEditEx(QWidget* parent) : QLineEdit(parent), fColorEnDis(DefaultColorEnDis()) { }

// The label outlives the field and is only untied, so it can be given to another control. The
// character validator belongs to the field and goes with it.
TCustomEditEx::~TCustomEditEx()
{
    if (fLabelEx)
        fLabelEx->SetAssociateControl(nullptr);
    delete fCharValidator;
}

// Shared code for fields that hold a label in a QPointer slot: the old label is untied, the new
// one tied. Passing the label already held does nothing, passing nullptr just removes it.
void CCtrlsAttachLabel(QPointer<TLabelEx>& slot, TLabelEx* value, QWidget* control)
{
    if (slot == value)
        return;
    // Checked before the old label is released: when the error is raised, the slot and its present
    // label remain as they were.
    if (value && value->GetAssociateControl() && value->GetAssociateControl() != control)
        value->SetAssociateControl(control); // raises the "ist bereits mit" error
    if (slot)
        slot->SetAssociateControl(nullptr);
    slot = value;
    if (value)
        value->SetAssociateControl(control);
}

// Walks the focus chain from the given widget until a usable one is found. The chain is circular,
// so arriving back at the start ends the search with nullptr. Widgets outside the container are
// skipped, and so are children of the start widget, such as a select button inside an edit.
QWidget* CCtrlsFindNextControl(QWidget* from, QWidget* within, bool forward, bool tabStopOnly)
{
    if (!from || !within)
        return nullptr;
    for (QWidget* w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!within->isAncestorOf(w) || from->isAncestorOf(w))
            continue;
        // With tabStopOnly a widget must accept focus by Tab; otherwise any focus policy except
        // NoFocus will do.
        const bool takes = tabStopOnly ? (w->focusPolicy() & Qt::TabFocus) : w->focusPolicy() != Qt::NoFocus;
        if (takes && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

void TCustomEditEx::SetLabelEx(TLabelEx* value) { CCtrlsAttachLabel(fLabelEx, value, this); }

void TCustomEditEx::SetInhibitUnicode(bool value)
{
    if (value)
        fEditOptions |= EditOpt(eoInhibitUnicode);
    else
        fEditOptions &= ~EditOpt(eoInhibitUnicode);
}

// Takes ownership of the validator and deletes the one before. The early return matters: setting
// the same object again would otherwise delete it and keep a dangling pointer.
void TCustomEditEx::SetCharValidator(TCharValidator* validator)
{
    if (validator == fCharValidator)
        return;
    delete fCharValidator;
    fCharValidator = validator;
}

int TCustomEditEx::GetAsLongint() const { return StrToIntDef(text(), 0); }
void TCustomEditEx::SetAsLongint(int value) { setText(QString::number(value)); }

// Asking also resets the comparison text. Entered with "A" and changed to "B", the first call
// returns true and the second false, until the text changes again.
bool TCustomEditEx::GetTextChanged()
{
    if (text() == fTextAtEnter)
        return false;
    fTextAtEnter = text();
    return true;
}

// geometry() is relative to the parent, so the parent maps it to the screen. A widget without a
// parent already has screen coordinates.
QRect TCustomEditEx::GetScreenBoundsRect() const
{
    if (!parentWidget())
        return geometry();
    return QRect(parentWidget()->mapToGlobal(geometry().topLeft()), size());
}

// Exchanges the field's background with the stored colour, so a second call undoes the first. A
// white field with grey stored turns grey and stores white when disabled, and gets its white back
// when enabled. It must therefore run exactly once per change of the enabled state.
void TCustomEditEx::SwapColorEnDis()
{
    QPalette p = palette();
    const QColor own = p.color(QPalette::Active, QPalette::Base);
    p.setColor(QPalette::Base, fColorEnDis);
    p.setColor(QPalette::Disabled, QPalette::Base, fColorEnDis);
    fColorEnDis = own;
    setPalette(p);
}

void TCustomEditEx::SetBounds(int left, int top, int w, int h)
{
    setGeometry(left, top, w, h);
    if (fLabelEx)
        fLabelEx->AdjustPos(); // also while hidden, when no move event comes
}

// The label has to change parent together with the field, because its position is computed in the
// parent's coordinates.
void TCustomEditEx::SetParentEx(QWidget* parent)
{
    setParent(parent);
    if (fLabelEx) {
        fLabelEx->setParent(parent);
        fLabelEx->AdjustPos();
    }
}

// With a selection the cursor may stand at either end of it, so the start is taken from the
// selection and not from the cursor.
int TCustomEditEx::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
int TCustomEditEx::SelLength() const { return hasSelectedText() ? int(selectedText().length()) : 0; }
// Positions outside the text are clamped, so callers may pass a computed value below 0 or beyond
// the end. Setting the position also drops an existing selection.
void TCustomEditEx::SetSelStart(int s) { setCursorPosition(std::clamp(s, 0, int(text().length()))); }
void TCustomEditEx::SetSelLength(int n)
{
    const int s = SelStart();
    if (n <= 0)
        setCursorPosition(s);
    else
        setSelection(s, n);
}

// The window's focus widget counts as focused even while its window is not active, so that
// keys sent to a background window keep the caret rules.
bool TCustomEditEx::Focused() const { return isVisible() && (hasFocus() || window()->focusWidget() == this); }

// The hook for derived fields. Setting the key to 0 means it has been dealt with: keyPressEvent
// then neither passes it to QLineEdit nor goes on to the character.
void TCustomEditEx::KeyDown(int&, Qt::KeyboardModifiers) { }

// Filters one typed character; a null QChar on return means it was refused. Control codes below 32
// pass unchecked because keyPressEvent handles them, and number, date and time fields are left out
// because they have rules of their own.
void TCustomEditEx::KeyPress(QChar& key)
{
    const ushort k = key.unicode();
    if (k < 32 || IsNumDateTimeEdit())
        return;
    bool refuse = false;
    if ((fEditOptions & EditOpt(eoNumOnly)) && !IsDigit(k))
        refuse = true;
    else if ((fEditOptions & EditOpt(eoLeftTrim)) && key.isSpace() && SelStart() == 0 && SelLength() == 0)
        refuse = true;
    else if (fCharValidator && !fCharValidator->IsIn(key))
        refuse = true;
    if (refuse) {
        key = QChar();
        CCtrlsBeep();
        return;
    }
    if (fEditOptions & EditOpt(eoInhibitUnicode))
        key = AnsiRoundTrip(QString(key)).at(0);
}

// Splits a Qt key event into a key step and a character step. For a typed "5" the order is
// KeyDown, AfterMessage(amKeyDown), KeyPress, insert, AfterMessage(amChar). Derived fields rely on
// this order, for instance to select the character that the insert then replaces.
void TCustomEditEx::keyPressEvent(QKeyEvent* e)
{
    const auto mods = e->modifiers();
    int key = e->key();
    QChar ch;
    const bool ctrl = mods & Qt::ControlModifier;
    // Backspace and the clipboard shortcuts become control codes, so that they pass through
    // KeyPress like characters and can be refused there. Character 127 is left out below, since
    // Delete is handled as a key and not as text.
    if (key == Qt::Key_Backspace)
        ch = QChar(8);
    else if (ctrl && key == Qt::Key_C)
        ch = QChar(3);
    else if (ctrl && key == Qt::Key_V)
        ch = QChar(22);
    else if (ctrl && key == Qt::Key_X)
        ch = QChar(24);
    else if (!ctrl && !e->text().isEmpty() && e->text().at(0).unicode() >= 32 && e->text().at(0).unicode() != 127)
        ch = e->text().at(0);

    const bool isDialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (isDialogKey || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        e->ignore(); // Enter and Escape belong to the form
        return;
    }
    e->accept();
    const int origKey = key;
    KeyDown(key, mods);
    // Only keys without a character go on to QLineEdit, such as the arrows or Home. If KeyDown
    // exchanged the key for another one, the original event no longer fits and is not passed on;
    // Delete is carried out directly.
    if (key != 0 && ch.isNull()) {
        if (key == Qt::Key_Delete && !ctrl) {
            if (!isReadOnly())
                del();
        } else if (key == origKey) {
            QLineEdit::keyPressEvent(e);
        }
    }
    // Runs even when KeyDown consumed the key, so a field can correct its caret after its own
    // handling as well.
    AfterMessage(amKeyDown);
    if (ch.isNull() || key == 0)
        return;
    KeyPress(ch);
    if (ch.isNull())
        return;
    switch (ch.unicode()) {
    case 3:
        copy();
        break;
    case 22:
        if (!isReadOnly())
            WmPaste();
        break;
    case 24:
        if (!isReadOnly())
            WmCut();
        break;
    case 8:
        if (!isReadOnly())
            backspace();
        break;
    // insert() replaces a selection. Typeover works through this: KeyPress selects one character
    // and the insert overwrites it.
    default:
        if (!isReadOnly())
            insert(QString(ch));
    }
    AfterMessage(amChar);
}

// Drops control characters from the clipboard text before pasting. Line breaks are kept, except
// that for a field with StyleAsMultiline the pasted text ends at the first one. A tab, being below
// 32, always disappears.
void TCustomEditEx::insertFromClipboardFiltered()
{
    QClipboard* cb = QGuiApplication::clipboard();
    const QString clip = cb->text();
    QString out;
    for (QChar c : clip) {
        if (c.unicode() >= 32)
            out += c;
        else if (c == u'\r' || c == u'\n') {
            if (StyleAsMultiline())
                break;
            out += c;
        }
    }
    if (fEditOptions & EditOpt(eoInhibitUnicode))
        out = AnsiRoundTrip(out);
    // paste() reads the clipboard itself, so the filtered text is put there for the moment and the
    // former text is set again afterwards. The clipboard stays untouched when the filter changed
    // nothing.
    if (out != clip) {
        cb->setText(out);
        paste();
        cb->setText(clip);
    } else {
        paste();
    }
}

void TCustomEditEx::WmPaste()
{
    if (!isReadOnly())
        insertFromClipboardFiltered();
}

void TCustomEditEx::WmCut() { cut(); }
void TCustomEditEx::WmClear() { del(); }
void TCustomEditEx::WmUndo() { undo(); }

void TCustomEditEx::DoEnter() { fTextAtEnter = text(); }
void TCustomEditEx::DoExit() { }

void TCustomEditEx::EnterFocus(Qt::FocusReason) { }

// QLineEdit goes first, so its own focus handling cannot undo the selection or caret set by
// EnterFocus. DoEnter then records the text that GetTextChanged compares with.
void TCustomEditEx::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    EnterFocus(e->reason());
    DoEnter();
    AfterMessage(amSetFocus);
}

void TCustomEditEx::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving the field means moving inside the form, not another window taking the
    // activation, a pop-up menu or the form closing.
    if (fInExit || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason ||
        !window()->isVisible() || QCoreApplication::closingDown())
        return;
    // DoExit can move the focus itself, for example back into a field with an invalid date. The
    // flag keeps a focus-out raised during that time from starting a second check.
    fInExit = true;
    // DoExit throws on invalid input, so it is called through the application's Guard and not
    // directly from the event handler.
    Application().Guard(this, [this] { DoExit(); });
    fInExit = false;
}

void TCustomEditEx::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    AfterMessage(amMouse);
}

void TCustomEditEx::mouseMoveEvent(QMouseEvent* e)
{
    QLineEdit::mouseMoveEvent(e);
    AfterMessage(amMouse);
}

// Qt sends EnabledChange when the effective state changes, also through a parent. That gives
// SwapColorEnDis the one call per change it needs.
void TCustomEditEx::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        SwapColorEnDis();
}

void TCustomEditEx::moveEvent(QMoveEvent* e)
{
    QLineEdit::moveEvent(e);
    if (fLabelEx)
        fLabelEx->AdjustPos();
}

void TCustomEditEx::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    if (fLabelEx)
        fLabelEx->AdjustPos();
}

void TCustomEditEx::contextMenuEvent(QContextMenuEvent* e)
{
    if (contextMenuPolicy() == Qt::DefaultContextMenu && parentWidget() &&
        parentWidget()->contextMenuPolicy() != Qt::DefaultContextMenu) {
        // The field takes the focus before the event goes up, so it is the focused one when the
        // parent opens its menu.
        if (focusPolicy() != Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        e->ignore(); // the parent's menu instead of the edit menu
        return;
    }
    QLineEdit::contextMenuEvent(e);
}

// ---------------------------------------------------------------- TCustomOverEdit

TCustomOverEdit::TCustomOverEdit(QWidget* parent) : TCustomEditEx(parent) { }

// Switching it on resizes at once; switching it off keeps the present width. Callers that changed
// what the width depends on switch it off and on again to have it recomputed.
void TCustomOverEdit::SetAutoWidth(bool value)
{
    fAutoWidth = value;
    if (value)
        ApplyAutoWidth();
}

bool CCtrlsOverwrite() { return gOverwrite; }
void SetCCtrlsOverwrite(bool value) { gOverwrite = value; }
bool TCustomOverEdit::GetOverwrite() const { return gOverwrite; }
void TCustomOverEdit::SetOverwrite(bool value) { gOverwrite = value; }

// The caret position counted from 1, with 0 standing for "there is a selection". In "123" with the
// caret behind the 1 this gives 2, while GetCaretPosRight gives the 2 characters to its right.
int TCustomOverEdit::GetCaretPos() const { return SelLength() > 0 ? 0 : SelStart() + 1; }
int TCustomOverEdit::GetCaretPosRight() const { return int(text().length()) - SelStart(); }

int TCustomOverEdit::GetFrameWidth() const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this) + 4;
}

int TCustomOverEdit::GetContentAutoWidth() const
{
    return MaxLength() * fontMetrics().averageCharWidth();
}

// Reports whether a resize is needed and to what width. Here a field only grows: one that is
// already wider than its text needs keeps its width. Without a maximum length there is nothing to
// compute from.
bool TCustomOverEdit::CalcAutoWidth(int& newWidth) const
{
    if (GlbLockLabelEx || !fAutoWidth || MaxLength() < 1)
        return false;
    newWidth = GetFrameWidth() + GetContentAutoWidth();
    return width() < newWidth;
}

void TCustomOverEdit::ApplyAutoWidth()
{
    int w = 0;
    if (CalcAutoWidth(w))
        resize(w, height());
}

int TCustomOverEdit::GetTextWidth(const QString& s) const { return fontMetrics().horizontalAdvance(s); }
int TCustomOverEdit::GetFontHeight() const { return fontMetrics().height(); }

// Works out how wide the caret is: 1, or 2 in a bold font, and in typeover the width of the
// character it stands on. Without focus it is 0. The repaint is requested only when the width
// changed; paintEvent draws a block from a width above 2.
void TCustomOverEdit::UpdateCaret()
{
    if (!Focused()) {
        fCaretWidth = 0;
        return;
    }
    const int s = SelStart();
    int want = font().bold() ? 2 : 1;
    if (GetOverwrite() && SelLength() == 0 && s < text().length())
        want = std::max(1, GetTextWidth(QString(text().at(s))));
    if (want != fCaretWidth) {
        fCaretWidth = want;
        update();
    }
}

// Plain Insert toggles typeover and is consumed. With Shift, Ctrl or Alt it passes on, so that
// shortcuts such as Shift+Insert keep reaching QLineEdit.
void TCustomOverEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Insert && !(shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) {
        SetOverwrite(!GetOverwrite());
        key = 0;
    }
}

void TCustomOverEdit::KeyPress(QChar& key)
{
    TCustomEditEx::KeyPress(key);
    if (key.isNull() || isReadOnly())
        return;
    if (key.unicode() == 9) {
        key = QChar();
        CCtrlsBeep();
        return;
    }
    // In typeover the next character is selected, so the insert in keyPressEvent replaces it. At
    // the end of the text there is nothing to select and the character is appended.
    if (GetOverwrite() && key.unicode() >= 32 && SelLength() == 0 && SelStart() < text().length())
        SetSelLength(1);
}

// Acts only with select-on-enter. Entry by mouse selects nothing, because the click sets the
// caret. A date field gets the caret on its first place in either case, so that typing fills the
// mask from the left.
void TCustomOverEdit::EnterFocus(Qt::FocusReason reason)
{
    if (!gSelectOnEnter)
        return;
    if (qobject_cast<TCustomDateEdit*>(this)) {
        SetSelStart(0);
        // No computed width equals -1, so the UpdateCaret call that follows in focusInEvent is
        // sure to repaint.
        fCaretWidth = -1;
    } else if (fAutoSelect && reason != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TCustomOverEdit::keyPressEvent(QKeyEvent* e)
{
    TCustomEditEx::keyPressEvent(e);
    UpdateCaret();
}

// The shared copy, cut and paste actions are enabled only while a field of a non-modal TFormBase
// has the focus. They are held in QPointers, so actions not set or already deleted are skipped.
void TCustomOverEdit::UpdateCopyActions(bool focused)
{
    auto* form = qobject_cast<TFormBase*>(window());
    const bool enable = focused && form && !form->isModal();
    for (QAction* a : {CopyAction.data(), CutAction.data(), PasteAction.data()})
        if (a)
            a->setEnabled(enable);
}

void TCustomOverEdit::focusInEvent(QFocusEvent* e)
{
    // Forgetting the old width makes UpdateCaret see a change and repaint the caret on entry.
    fCaretWidth = 0;
    UpdateCopyActions(true);
    TCustomEditEx::focusInEvent(e);
    UpdateCaret();
}

void TCustomOverEdit::focusOutEvent(QFocusEvent* e)
{
    fCaretWidth = 0;
    UpdateCopyActions(false);
    TCustomEditEx::focusOutEvent(e);
}

void TCustomOverEdit::mouseReleaseEvent(QMouseEvent* e)
{
    TCustomEditEx::mouseReleaseEvent(e);
    UpdateCaret();
    if (isReadOnly() || e->button() != Qt::LeftButton)
        return;
    auto* form = qobject_cast<TFormBase*>(window());
    const bool numeric = IsNumDateTimeEdit() || (fEditOptions & EditOpt(eoNumOnly));
    // The keyboard opens in a touch program or on a touch form. On a touch form that has its own
    // numeric keyboard, numeric fields are excepted; the program-wide touch flag overrides that
    // exception.
    if (gTouchApp || (form && form->IsTouchForm() && !(numeric && form->HasNumericKeyboard())))
        ShowTerminalKeyboard();
}

void TCustomOverEdit::ShowTerminalKeyboard()
{
    // The on-screen keyboards belong to the touch forms; without one, the text is just selected.
    selectAll();
}

void TCustomOverEdit::showEvent(QShowEvent* e)
{
    TCustomEditEx::showEvent(e);
    ApplyAutoWidth();
}

void TCustomOverEdit::changeEvent(QEvent* e)
{
    TCustomEditEx::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        ApplyAutoWidth();
}

void TCustomOverEdit::paintEvent(QPaintEvent* e)
{
    TCustomEditEx::paintEvent(e);
    if (!isEnabled() && isVisible()) {
        // Disabled fields stay readable: the text again in the window-text colour.
        QPainter p(this);
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(2, 1, -2, -1);
        // The fill covers the text QLineEdit has just painted in its disabled colour; without it
        // the two drawings would lie on top of each other.
        p.fillRect(r, palette().color(QPalette::Disabled, QPalette::Base));
        p.setPen(palette().color(QPalette::Active, QPalette::Text));
        p.drawText(r, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, text());
        return;
    }
    if (fCaretWidth > 2 && hasFocus()) {
        // Typeover shows the character about to be replaced under an inverted block.
        QPainter p(this);
        QRect block = cursorRect();
        block.setLeft(block.center().x());
        block.setWidth(fCaretWidth);
        // Exclusive-or with white inverts what is underneath, so the character in the block stays
        // readable in any colour.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(block, Qt::white);
    }
}

// ---------------------------------------------------------------- TCustomNumericEdit

TCustomNumericEdit::TCustomNumericEdit(QWidget* parent) : TCustomOverEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts the field with a formatted zero; an amount field is normally not left without text.
    SetAsExtended(0);
}

// Builds the display pattern: with grouping and two decimals "###,###,###,##0.00". Without
// grouping, decimals and ShowZero the pattern consists of optional digits only, so a zero has no
// digit that must be shown.
QString TCustomNumericEdit::GetFloatFormat() const
{
    QString f;
    if (GetPunctuated())
        f = QStringLiteral("###,###,###,##0");
    else if (GetShowZero() || GetDecimalLen() > 0)
        f = QStringLiteral("###########0");
    else
        f = QStringLiteral("############");
    if (GetDecimalLen() > 0)
        f += u'.' + QString(GetDecimalLen(), u'0');
    return f;
}

// Reads the text from the right: the last comma or point is the decimal separator, further ones
// are grouping and drop out. With a decimal comma "1.234,56" gives "1234,56". In a field without
// decimals (fDecimalLen is -1) all separators drop out, so "1.234" gives "1234". A text without
// usable characters counts as "0".
QString TCustomNumericEdit::GetFilteredText() const
{
    const QString t = text();
    QString out;
    bool sepMet = false;
    for (int i = int(t.length()) - 1; i >= 0; --i) {
        const QChar c = t.at(i);
        if (c == u',' || c == u'.') {
            if (fDecimalLen != -1 && !sepMet) {
                out.prepend(FormatSettings().DecimalSeparator);
                sepMet = true;
            }
        } else if (c == u'+' || c == u'-' || c.isDigit()) {
            out.prepend(c);
        }
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

int TCustomNumericEdit::GetAsLongint() const { return StrToIntDef(GetFilteredText(), 0); }
void TCustomNumericEdit::SetAsLongint(int v) { SetAsCurrency(Currency(v)); }

// Reads the amount from its decimal digits, without a detour through floating point. The plus sign
// goes and the separator becomes a point for the conversion; a text that does not convert gives
// zero, not an error.
Currency TCustomNumericEdit::GetAsCurrency() const
{
    QString t = GetFilteredText();
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    t.replace(FormatSettings().DecimalSeparator, u'.');
    Currency c;
    return Currency::TryFromString(t, c) ? c : Currency();
}

void TCustomNumericEdit::SetAsCurrency(Currency v) { setText(FormatCurr(GetFloatFormat(), v)); }

long double TCustomNumericEdit::GetAsExtended() const
{
    Extended v = 0;
    return TryStrToFloat(GetFilteredText(), v) ? v : 0;
}
void TCustomNumericEdit::SetAsExtended(long double v) { setText(FormatFloat(GetFloatFormat(), Extended(v))); }
double TCustomNumericEdit::GetAsDouble() const { return double(GetAsExtended()); }
void TCustomNumericEdit::SetAsDouble(double v) { SetAsExtended(v); }

// Writes the text again in the field's pattern, which restores grouping and decimals after an
// edit. If the conversion throws, the old text comes back. The caret ends up before the decimals,
// so callers that want to keep its place must set it again.
void TCustomNumericEdit::Format()
{
    const QString old = text();
    try {
        // Amounts are re-formatted through their decimal digits whenever they fit a Currency.
        QString t = GetFilteredText();
        if (t.startsWith(u'+'))
            t.remove(0, 1);
        t.replace(FormatSettings().DecimalSeparator, u'.');
        Currency c;
        if (GetDecimalLen() <= 4 && Currency::TryFromString(t, c))
            SetAsCurrency(c);
        else
            SetAsExtended(GetAsExtended());
        // A zero loses its minus sign in formatting. It is put back so that a minus typed before
        // the digits survives: "-0,00" stays "-0,00" until a digit follows.
        if (old.startsWith(u'-') && !text().startsWith(u'-'))
            setText(u'-' + text());
    } catch (const Exception&) {
        setText(old);
    }
    // "12,50" with 2 decimals puts the caret at 5 - 2 - 1 = 2, before the separator. Without
    // decimals the stored -1 makes the same formula give the end of the text: "1234" yields 4 + 1
    // - 1 = 4.
    SetSelStart(int(text().length()) - fDecimalLen - 1);
    UpdateCaret();
}

void TCustomNumericEdit::SetDecimalLen(int v)
{
    if (v < 0)
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen (CCtrls.cpp)"));
    // No decimals is stored as -1, not 0. GetFilteredText tests for that value and the caret
    // formula in Format relies on it.
    const int stored = v == 0 ? -1 : v;
    if (stored == fDecimalLen)
        return;
    fDecimalLen = stored;
    Format();
}

void TCustomNumericEdit::SetNumericOptions(TNumericOptions v)
{
    if (v == fNumericOptions)
        return;
    fNumericOptions = v;
    Format();
}

// Unlike the other options this one does not reformat the text: a minus sign already in the field
// stays there.
void TCustomNumericEdit::SetSigned(bool v)
{
    if (v)
        fNumericOptions |= NumOpt(noSigned);
    else
        fNumericOptions &= ~NumOpt(noSigned);
}

void TCustomNumericEdit::SetPunctuated(bool v)
{
    // The exclusive-or flips the option, which is right only because it is known to differ from
    // the wanted value at this point.
    if (v != GetPunctuated())
        SetNumericOptions(fNumericOptions ^ NumOpt(noPunctuated));
}

void TCustomNumericEdit::SetShowZero(bool v)
{
    if (v != GetShowZero())
        SetNumericOptions(fNumericOptions ^ NumOpt(noShowZero));
}

// Decides by place and not by the shared typeover state. Take D() as 2: once R() equals 3, "0,00"
// answers true, so a typed 5 gives "5,00" and not "50,00", while "7,00" and "12,00" answer false
// and the digit is inserted.
bool TCustomNumericEdit::GetOverwrite() const
{
    if (SelLength() > 0)
        return false;
    const int len = int(text().length());
    if (R() != D() + 1)
        return true;
    if (D() + 1 >= len)
        return true;
    if (D() + 2 < len)
        return false;
    return text().at(0) == u'0';
}

// Moves the caret off places where typing would go wrong: a lone leading zero gets the caret
// before it so that it is overwritten, a caret before a thousands separator goes behind it, and at
// the end of the decimals it steps back onto the last one. The 4 is one group of three digits plus
// its separator. A selection is left alone.
void TCustomNumericEdit::UpdateCaretPos()
{
    if (SelLength() == 0) {
        const QString t = text();
        const int len = int(t.length());
        const int r = R();
        if (r == D() + 1 && len == D() + 2 && t.startsWith(u'0'))
            SetSelStart(0);
        else if (GetPunctuated() && r >= D() + 5 && r < len && (r - D() - 5) % 4 == 0)
            SetSelStart(SelStart() + 1);
        else if (SelStart() == len && GetDecimalLen() > 0)
            SetSelStart(len - 1);
    }
    UpdateCaret();
}

void TCustomNumericEdit::SetZeroCaret0()
{
    EingabeZuruecksetzen();
    SetAsExtended(0);
    SetSelStart(0);
}

// Ends the counting of typed digits. fGruppe counts those since a thousands separator (0 to 2
// running, 3 a complete group), fDezimalen those since a decimal separator; -1 means that nothing
// is being counted.
void TCustomNumericEdit::EingabeZuruecksetzen()
{
    fGruppe = -1;
    fDezimalen = -1;
}

// Tells the user why an input was refused. The text is kept in fHinweis even when the field is
// hidden and no tooltip can appear.
void TCustomNumericEdit::Hinweisen(const QString& text)
{
    fHinweis = text;
    CCtrlsBeep();
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
}

namespace {
QString NumericGruppenHinweis() { return QStringLiteral("Nach einem Tausendertrennzeichen folgen drei Ziffern."); }
QString NumericDezimalenHinweis(int d)
{
    return d <= 0 ? QStringLiteral("Dieses Feld hat keine Nachkommastellen.") : QStringLiteral("Höchstens %1 Nachkommastellen.").arg(d);
}
// The digits of the integer part of a formatted text (no sign, no grouping).
QString NumericGanzzahlZiffern(const QString& text, int d)
{
    // With d = 2, "-1.234,56" loses its last three characters, and of the rest only the digits
    // "1234" remain. With d = 0 or less the whole text is the integer part.
    const QString ganz = d > 0 ? text.left(text.length() - d - 1) : text;
    QString ziffern;
    for (QChar c : ganz)
        if (c.isDigit())
            ziffern += c;
    return ziffern;
}
} // namespace

// Called for a typed separator that may turn out to group thousands. It needs an integer part
// other than zero and no selection; otherwise it returns false and KeyPress takes the character as
// the decimal separator.
bool TCustomNumericEdit::TausenderGetippt()
{
    const QString ganz = NumericGanzzahlZiffern(text(), D());
    bool nichtNull = false;
    for (QChar c : ganz)
        nichtNull = nichtNull || c != u'0';
    if (SelLength() != 0 || R() != D() + 1 || !nichtNull)
        return false; // the decimal separator, as before any digit
    // Both counts start at 0, because at this moment the separator may still mean either. The
    // caret goes to the decimals, where the next two digits are entered in any case.
    fGruppe = 0;
    SetSelStart(int(text().length()) - D());
    fDezimalen = 0;
    return true;
}

// Joins the digits typed so far to one integer. After "1", the separator, "2" and "3" the text is
// "1,23"; a "4" gives "1" + "23" + "4" = 1234, shown as "1.234,00" in a grouped field. It returns
// false, with the old text in place, when the amount does not convert or is longer than the field
// allows.
bool TCustomNumericEdit::TausenderGruppeVoll(QChar ziffer)
{
    // The third digit after the separator: it grouped thousands, its digits join the integer part.
    const QString t = text();
    const QString ziffern = NumericGanzzahlZiffern(t, D()) + t.right(D()) + ziffer;
    Currency c;
    if (!Currency::TryFromString((t.startsWith(u'-') ? QStringLiteral("-") : QString()) + ziffern, c))
        return false;
    const QString vorher = t;
    SetAsCurrency(c);
    if (t.startsWith(u'-') && !text().startsWith(u'-'))
        setText(u'-' + text());
    if (MaxLength() > 0 && text().length() > MaxLength()) {
        setText(vorher);
        return false;
    }
    SetSelStart(int(text().length()) - D() - 1);
    // 3 marks the group as complete, so that KeyPress refuses a fourth digit. Decimals have not
    // been typed yet, hence the -1.
    fGruppe = 3;
    fDezimalen = -1;
    return true;
}

namespace {
bool IsNumChar(ushort k) { return IsDigit(k) || k == '+' || k == ',' || k == '-' || k == '.'; }
} // namespace

void TCustomNumericEdit::KeinBetrag(QChar key)
{
    // From here on KeyPress refuses further printable characters, digits included. Of "12a34" only
    // 12 arrives, not 1234. Backspace, a mouse click, or entering or leaving the field lifts the
    // block.
    fKeinBetrag = true;
    Hinweisen(QStringLiteral("\"%1\" gehört zu keinem Betrag: In das Feld kann nur eine Zahl eingegeben werden.").arg(key));
}

// Decides what a typed character does to the formatted amount. Most cases edit the text or caret
// here and clear the key; a key left standing is carried out by keyPressEvent. The value r is the
// number of characters right of the caret, which stays meaningful when grouping changes the text
// to its left.
void TCustomNumericEdit::KeyPress(QChar& key)
{
    const ushort k = key.unicode();
    const bool ro = isReadOnly();
    int len = int(text().length());
    const int sl = SelLength();
    if (k == 8 || k == 27)
        fKeinBetrag = false;
    else if (k >= 32 && !ro && !IsCtrlCVX(k) && (fKeinBetrag || !IsNumChar(k))) {
        KeinBetrag(key);
        key = QChar();
        return;
    }
    // An amount is replaced as a whole or edited digit by digit; a part of it cannot be
    // overwritten, since that could take the separator with it.
    if (sl > 0 && sl < len) {
        key = QChar();
        CCtrlsBeep();
        return;
    }
    if (sl > 0 && sl == len) {
        if (k == 8) {
            if (!ro)
                SetZeroCaret0();
            key = QChar();
            return;
        }
        if (IsCtrlCVX(k))
            return;
        if (!IsNumChar(k) || ro) {
            if (!IsNumChar(k))
                CCtrlsBeep();
            key = QChar();
            return;
        }
        // Typing over the fully selected amount starts from a formatted zero. The length has to be
        // read again, because the places below are computed from it.
        SetZeroCaret0();
        len = int(text().length());
    }
    const int s = SelStart();
    const int r = len - s;
    const int d = D();
    if (k == 8) {
        if (ro) {
            key = QChar();
            return;
        }
        // Backspace among the decimals sets the digit to 0 and does not remove it, so their number
        // stays the same. With d = 2, "1,23" and the caret behind the 2 become "1,03", with the
        // caret one place to the left.
        if (r < d) {
            if (s > 0) {
                QString t = text();
                t[s - 1] = u'0';
                setText(t);
                SetSelStart(s - 1);
            }
            key = QChar();
        } else if (r == d) {
            // Directly behind the separator, Backspace works on the integer part. A single digit
            // becomes 0: "7,00" turns into "0,00". With more digits the caret steps before the
            // separator and the key stays alive, so "12,50" becomes "1,50" through the normal
            // backspace.
            if (d + 2 >= len) {
                QString t = text();
                if (len - d - 2 >= 0)
                    t[len - d - 2] = u'0';
                setText(t);
                SetSelStart(len - d - 1);
                key = QChar();
            } else {
                SetSelStart(len - d - 1); // Backspace then removes the last integer digit
            }
        } else {
            if (d + 2 >= len && len > 0) {
                QString t = text();
                t[len - d - 2] = u'0';
                setText(t);
                SetSelStart(len - d - 1);
                key = QChar();
            } else if (GetPunctuated() && r >= d + 4 && r < len && (r - d - 4) % 4 == 0) {
                QString t = text();
                t.remove(s - 2, 1);
                setText(t);
                Format();
                SetSelStart(std::max(0, s - (len - int(text().length()))));
                key = QChar();
            }
        }
        if (key.isNull())
            UpdateCaretPos();
        return;
    }
    if (IsCtrlCVX(k))
        return;
    if (!IsNumChar(k)) {
        key = QChar();
        CCtrlsBeep();
        return;
    }
    if (k == ',' || k == '.') {
        key = QChar();
        // Of point and comma, the one that is not the decimal separator may group thousands (also
        // where the locale groups with a space). It reads as the decimal separator until a third
        // digit follows, which makes it the thousands separator.
        const QChar dezimal = FormatSettings().DecimalSeparator;
        const bool gruppiert = d == 2 && ((dezimal == u',' && k == '.') || (dezimal == u'.' && k == ','));
        // A second separator inside a group that is still open changes nothing. The hint appears
        // only if digits have already followed the first one; simply pressing the key twice is
        // accepted quietly.
        if (gruppiert && fGruppe >= 0 && fGruppe < 3) {
            if (fGruppe > 0)
                Hinweisen(NumericGruppenHinweis());
            UpdateCaretPos();
            return;
        }
        if (gruppiert && TausenderGetippt()) {
            UpdateCaretPos();
            return;
        }
        fGruppe = -1;
        // The separator is already part of the formatted text, so typing it only moves the caret
        // behind it: with d = 2, "12,50" gives position 3.
        SetSelStart(std::min(len, len - d));
        fDezimalen = d > 0 ? 0 : -1;
        UpdateCaretPos();
        return;
    }
    // The sign is put in front wherever the caret stands, and the caret moves along by one. A text
    // that already has a minus keeps the one; "+" takes it away again.
    if (k == '-') {
        key = QChar();
        if (ro || text().startsWith(u'-'))
            return;
        if (GetSigned() && (MaxLength() == 0 || len < MaxLength())) {
            setText(u'-' + text());
            SetSelStart(s + 1);
        } else {
            CCtrlsBeep();
        }
        return;
    }
    if (k == '+') {
        key = QChar();
        if (ro || !text().startsWith(u'-'))
            return;
        setText(text().mid(1));
        SetSelStart(s > 0 ? s - 1 : 0);
        return;
    }
    if (IsDigit(k) && !ro) {
        if (fGruppe == 3 && R() == d + 1) {
            // A fourth digit after the separator: neither a group nor the decimals.
            key = QChar();
            Hinweisen(NumericGruppenHinweis());
            return;
        }
        // Two digits have followed a separator that could be either kind. This third one settles
        // that it grouped thousands, and the digits move into the integer part.
        if (fGruppe == 2 && fDezimalen == 2 && R() == 1) {
            key = QChar();
            if (!TausenderGruppeVoll(QChar(k)))
                Hinweisen(QStringLiteral("Der Betrag passt nicht in das Feld."));
            UpdateCaretPos();
            return;
        }
        // If the caret has left the place where the digits were being counted, the count no longer
        // describes the text and is dropped.
        if (fGruppe >= 0 && fGruppe < 3 && R() > d)
            fGruppe = -1;
        if (fGruppe == 3 && R() != d + 1)
            fGruppe = -1;
        if (fDezimalen >= 0 && R() > d)
            fDezimalen = -1;
        // The decimals are full. Without this check a third digit in "1,23" would overwrite the
        // last decimal unnoticed; it is refused with a hint instead.
        if (fDezimalen >= 0 && fDezimalen >= d) {
            key = QChar();
            Hinweisen(NumericDezimalenHinweis(GetDecimalLen()));
            return;
        }
    }
    // Only an inserted digit makes the text longer; one that overwrites fits even when the maximum
    // length is reached.
    if (!GetOverwrite() && !ro) {
        if (MaxLength() > 0 && len == MaxLength()) {
            key = QChar();
            CCtrlsBeep();
            return;
        }
        // A digit that opens a new group needs two places, one for itself and one for the
        // separator. "123,00" with d = 2 has 6 - 2 - 1 = 3 integer characters; a fourth digit
        // gives "1.234,00", 8 characters, so with a maximum of 7 it is refused.
        int intCount = len - d - 1 - (text().startsWith(u'-') ? 1 : 0);
        if (GetPunctuated() && MaxLength() == len + 1 && intCount % 4 == 3) {
            key = QChar();
            CCtrlsBeep();
            return;
        }
    }
    TCustomOverEdit::KeyPress(key);
    // Counted only after the inherited KeyPress has let the digit through, so refused digits do
    // not advance the counts.
    if (!key.isNull() && IsDigit(k)) {
        if (fGruppe >= 0 && fGruppe < 3)
            ++fGruppe;
        if (fDezimalen >= 0)
            ++fDezimalen;
    }
}

void TCustomNumericEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // A modifier on its own must not end the counting below, since it may merely introduce the
    // next character.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return;
    // Moving the caret or deleting ends the entry being counted.
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key < Qt::Key_Space || key > Qt::Key_AsciiTilde)
        EingabeZuruecksetzen();
    const bool ro = isReadOnly();
    const QString t = text();
    const int len = int(t.length());
    const int sl = SelLength();
    const bool noMods = !(shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));
    const bool isChar = key == Qt::Key_Backspace || (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde);
    // Characters and Backspace pass on here and are refused later in KeyPress. Other keys would
    // act on the partial selection in QLineEdit, so they stop here.
    if (sl > 0 && sl < len) {
        if (!isChar || key == Qt::Key_Delete) {
            key = 0;
            CCtrlsBeep();
        }
        return;
    }
    if (sl > 0 && sl == len) {
        if (key == Qt::Key_Delete) {
            if (!ro)
                SetZeroCaret0();
            key = 0;
            return;
        }
    } else if (key == Qt::Key_Delete && !ro) {
        const int s = SelStart();
        const int r = len - s;
        const int d = D();
        QString nt = t;
        // Delete sets a decimal digit to 0 and steps over it: with d = 2, "1,23" and caret 2
        // become "1,03" with caret 3. The text keeps its length.
        if (r <= d && s < len) {
            nt[s] = u'0';
            setText(nt);
            SetSelStart(s + 1);
            key = 0;
        } else if ((r == d + 1 || (len == d + 2 && t.startsWith(u'0'))) && d > 0) {
            nt[len - d] = u'0';
            setText(nt);
            SetSelStart(len - d + 1);
            key = 0;
        } else if (r == d + 2 && r == len) {
            nt[0] = u'0';
            setText(nt);
            SetSelStart(1);
            key = 0;
        }
        if (key == 0)
            UpdateCaretPos();
        return;
    } else if (key == Qt::Key_Right && noMods && sl == 0) {
        const int r = R();
        const int d = D();
        // From the front of "0,50" the caret jumps to 4 - 2 = 2, over the zero and the separator
        // together.
        if (r == len && len == d + 2 && t.startsWith(u'0')) {
            SetSelStart(len - d);
            key = 0;
        } else if (GetPunctuated() && r >= d + 6 && r < len && (r - d - 6) % 4 == 0) {
            SetSelStart(SelStart() + 2);
            key = 0;
        }
    } else if (key == Qt::Key_Left && noMods && sl == 0 && GetPunctuated()) {
        const int r = R();
        const int d = D();
        if (r >= d + 4 && r < len - 1 && (r - d - 4) % 4 == 0) {
            SetSelStart(SelStart() - 2);
            key = 0;
        }
    }
    if (key != 0)
        TCustomOverEdit::KeyDown(key, shift);
}

void TCustomNumericEdit::EnterFocus(Qt::FocusReason reason)
{
    // Only remembered here. The mouse press that follows would clear a selection made now, so
    // AfterMessage selects the text once the press has been processed.
    fMausEintritt = reason == Qt::MouseFocusReason;
    TCustomOverEdit::EnterFocus(reason);
}

void TCustomNumericEdit::AfterMessage(TAfterMsg msg)
{
    if (msg == amMouse) {
        EingabeZuruecksetzen();
        fKeinBetrag = false;
    }
    if (!Focused())
        return;
    if (msg == amMouse && fMausEintritt) {
        fMausEintritt = false;
        if (fAutoSelect) {
            selectAll();
            UpdateCaret();
            return;
        }
    }
    const int len = int(text().length());
    // A partial selection is widened to the whole amount, since KeyPress and KeyDown refuse to
    // work on a part.
    if (SelLength() > 0 && SelLength() < len) {
        selectAll();
        return;
    }
    // Reformatting can add or remove separators, so the caret keeps its distance from the right
    // end. A 4 typed into "123,00" gives "1234,00" with caret 4; after formatting the text has 8
    // characters instead of 7 and the caret is at 4 + 8 - 7 = 5.
    if ((msg == amKeyDown || msg == amChar) && SelLength() == 0) {
        const int s = SelStart();
        Format();
        SetSelStart(std::max(0, s + int(text().length()) - len));
    }
    UpdateCaretPos();
}

// Replaces the whole amount with the clipboard's, formatted for the field, and returns false
// without touching the text if it does not fit. A single foreign character such as a letter or a
// currency sign rejects all of it; blanks and thousands separators are dropped.
bool TCustomNumericEdit::NumericPaste()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty())
        return false;
    QString t;
    for (QChar c : clip) {
        if (!(c.isDigit() || c == u'+' || c == u',' || c == u'-' || c == u'.' || c == u' '))
            return false;
        if (c != u' ' && c != FormatSettings().ThousandSeparator)
            t += c;
    }
    // More decimals than the field holds would be rounded away unseen.
    if (const qsizetype dez = t.lastIndexOf(FormatSettings().DecimalSeparator); dez >= 0 && t.length() - dez - 1 > GetDecimalLen()) {
        fHinweis = NumericDezimalenHinweis(GetDecimalLen());
        if (isVisible())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), fHinweis, this);
        return false;
    }
    Extended v = 0;
    if (!TryStrToFloat(t, v))
        return false;
    // A field without sign takes the amount of a negative number and does not reject the paste.
    if (!GetSigned() && v < 0)
        v = -v;
    const QString out = FormatFloat(GetFloatFormat(), v);
    if (MaxLength() > 0 && out.length() > MaxLength())
        return false;
    setText(out);
    return true;
}

void TCustomNumericEdit::WmPaste()
{
    if (isReadOnly())
        return;
    if (!NumericPaste())
        CCtrlsBeep();
}

// Cutting works only on the fully selected amount. Afterwards a formatted zero is set, so that the
// caret rules, which compute from the decimals, find the text they expect.
void TCustomNumericEdit::WmCut()
{
    if (isReadOnly() || text().isEmpty() || SelLength() != text().length())
        return;
    cut();
    SetZeroCaret0();
}

void TCustomNumericEdit::WmClear()
{
    if (isReadOnly() || text().isEmpty() || SelLength() != text().length())
        return;
    SetZeroCaret0();
}

int TCustomNumericEdit::GetContentAutoWidth() const { return GetTextWidth(QString(MaxLength(), u'0')); }

// In contrast to the inherited rule this also makes a field narrower: any difference from the
// computed width leads to a resize.
bool TCustomNumericEdit::CalcAutoWidth(int& newWidth) const
{
    if (!fAutoWidth || MaxLength() <= 0)
        return false;
    newWidth = GetFrameWidth() + GetContentAutoWidth();
    return newWidth != width();
}

void TCustomNumericEdit::DoEnter()
{
    // Counts, block and hint belong to one visit of the field, so entering it starts them afresh.
    EingabeZuruecksetzen();
    fKeinBetrag = false;
    fHinweis.clear();
    TCustomOverEdit::DoEnter();
    if (fAutoSelect)
        selectAll();
}

void TCustomNumericEdit::DoExit()
{
    EingabeZuruecksetzen();
    fKeinBetrag = false;
    fMausEintritt = false;
    TCustomOverEdit::DoExit();
}

// ---------------------------------------------------------------- masked edits

bool TCustomMaskEdit::CalcAutoWidth(int& newWidth) const
{
    if (!fAutoWidth)
        return false;
    newWidth = GetFrameWidth() + GetContentAutoWidth();
    return newWidth != width();
}

void TCustomMaskEdit::ClearAndCaret0()
{
    SetEmptyValue();
    SetSelStart(0);
}

// Replaces one place of the mask and keeps its length. setText moves the cursor to the end, hence
// the saved caret. An index outside the text is ignored.
void TCustomMaskEdit::SetCharAt(int index, QChar c)
{
    QString t = text();
    if (index < 0 || index >= t.length())
        return;
    t[index] = c;
    const int s = SelStart();
    setText(t);
    SetSelStart(s);
}

// Moves a single digit to the right place of its two-digit field: "5_" becomes "_5", so that it
// reads as 5. The position counts from 1. A field with both digits, or with none, keeps its
// content.
void TCustomMaskEdit::AdjustField2(int pos)
{
    QString t = text();
    const int i = pos - 1;
    if (i + 1 >= t.length() || t.at(i + 1) != u'_')
        return;
    t[i + 1] = t.at(i);
    t[i] = u'_';
    const int s = SelStart();
    setText(t);
    SetSelStart(s);
}

// Handles Delete for the masked fields and returns true when it did. Characters are never removed,
// as that would shift the separators: the place at the caret becomes "_" and the caret moves on.
// With everything selected the mask is emptied.
bool TCustomMaskEdit::MaskDeleteKey(int& key)
{
    if (key != Qt::Key_Delete || isReadOnly())
        return false;
    const int len = int(text().length());
    const int sl = SelLength();
    if (sl > 0 && sl == len)
        ClearAndCaret0();
    else if (sl > 0)
        CCtrlsBeep();
    else {
        const int s = SelStart();
        SetCharAt(s, u'_');
        SetSelStart(std::min(s + 1, len - 1));
    }
    key = 0;
    UpdateCaretPos();
    return true;
}

void TCustomMaskEdit::WmCut()
{
    if (isReadOnly() || SelLength() != text().length() || text().isEmpty())
        return;
    cut();
    ClearAndCaret0();
}

void TCustomMaskEdit::WmClear()
{
    if (isReadOnly() || SelLength() != text().length() || text().isEmpty())
        return;
    ClearAndCaret0();
}

// Keeps an empty text out of the field: the masked fields compare and index their text by place,
// so empty means the empty mask.
void TCustomMaskEdit::SetTextMsg(const QString& text)
{
    if (text.isEmpty())
        SetEmptyValue();
    else
        setText(text);
}

void TCustomMaskEdit::AfterMessage(TAfterMsg msg)
{
    if (!Focused())
        return;
    const int len = int(text().length());
    // A click into an empty mask starts the input at its first place: digits typed from the
    // middle would fill the later fields and give another date.
    const QString t = text();
    if (msg == amMouse && SelLength() == 0 && std::none_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); })) {
        SetSelStart(0);
        UpdateCaretPos();
        return;
    }
    if (SelLength() > 0 && SelLength() < len) {
        selectAll();
        return;
    }
    // The caret rules run only without a selection, because setting the caret would remove it.
    if (SelLength() == 0)
        UpdateCaretPos();
}

// The start common to the masked KeyPress methods; true means the caller goes on with the key. On
// false the key may still be set: Ctrl+C, V and X over a full selection return false untouched, so
// that keyPressEvent carries them out.
bool TCustomMaskEdit::MaskKeyPressPrologue(QChar& key, const QString& separators)
{
    const ushort k = key.unicode();
    const int len = int(text().length());
    const int sl = SelLength();
    const bool ro = isReadOnly();
    if (sl > 0 && sl < len) {
        key = QChar();
        CCtrlsBeep();
        return false;
    }
    if (sl > 0) {
        if (IsDigit(k) || separators.contains(key)) {
            if (ro) {
                key = QChar();
                return false;
            }
            // A digit or separator typed over the fully selected value begins a new one, so the
            // mask is emptied and the caret set to its first place before the key is processed.
            ClearAndCaret0();
            return true;
        }
        if (k == 8) {
            if (!ro)
                ClearAndCaret0();
            key = QChar();
            return false;
        }
        if (IsCtrlCVX(k))
            return false;
        key = QChar();
        CCtrlsBeep();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- TCustomDateEdit

TCustomDateEdit::TCustomDateEdit(QWidget* parent) : TCustomMaskEdit(parent)
{
    // Ten places, "dd.mm.yyyy". The length is set before the text and has to match the mask, since
    // places are addressed by fixed positions.
    SetMaxLength(10);
    setText(QStringLiteral("__.__.____"));
}

// Positions count from 1. A month-year field has no day, so asking for it is a programming error
// and callers test GetMonthYear first.
int TCustomDateEdit::GetDayPos() const
{
    if (GetMonthYear())
        throw EAssertionFailed(QStringLiteral("CCtrls.TCustomDateEdit.GetDayPos"));
    return 1;
}

void TCustomDateEdit::SetEmptyValue() { setText(EmptyMask()); }

void TCustomDateEdit::SetDateOptions(TDateOptions value)
{
    // The setters come first: SetMonthYear compares with the old options and converts the text.
    // Assigning fDateOptions beforehand would make it see no change and leave the mask as it was.
    SetEmptyDate(value & DateOpt(doEmptyDate));
    SetMonthYear(value & DateOpt(doMonthYear));
    fDateOptions = value;
}

void TCustomDateEdit::SetEmptyDate(bool v)
{
    if (v)
        fDateOptions |= DateOpt(doEmptyDate);
    else
        fDateOptions &= ~DateOpt(doEmptyDate);
}

void TCustomDateEdit::SetMonthYear(bool v)
{
    if (v == GetMonthYear())
        return;
    if (v) {
        fDateOptions |= DateOpt(doMonthYear);
        // The text is shortened before the maximum length, because a smaller limit would cut it at
        // the wrong end: "24.12.2024" must become "12.2024". In the other direction the limit is
        // raised first, and the day comes back empty as "__.12.2024".
        setText(text().mid(3));
        SetMaxLength(7);
    } else {
        fDateOptions &= ~DateOpt(doMonthYear);
        SetMaxLength(10);
        setText(QStringLiteral("__.") + text());
    }
    if (fAutoWidth) {
        SetAutoWidth(false);
        SetAutoWidth(true);
    }
}

void TCustomDateEdit::RegisterGlbRefDate(TDateGetRefDate ev) { gGlbRefDate = std::move(ev); }

// Finds the allowed range and the reference date for completing a partial input. The field's own
// handler is asked first, then the program-wide one; if neither answers, today is the reference
// and the range is unlimited.
void TCustomDateEdit::DoGetRefDate(TDateTime& fromDate, TDateTime& refDate, TDateTime& toDate)
{
    if (FonDateGetRefDate && FonDateGetRefDate(this, fromDate, refDate, toDate))
        return;
    if (gGlbRefDate && gGlbRefDate(this, fromDate, refDate, toDate))
        return;
    fromDate = MinDateTime;
    refDate = CCtrlsToday();
    toDate = MaxDateTime;
}

void TCustomDateEdit::SetAsDateTime(TDateTime value)
{
    // Only while loading does an empty value turn into today; later the field can be emptied in
    // spite of this option.
    if (Loading && (fDateOptions & DateOpt(doInitToday)) && double(value) == NullDateTime)
        value = CCtrlsToday();
    if (double(value) == NullDateTime)
        setText(EmptyMask());
    else
        setText(FormatDateTime(GetMonthYear() ? QStringLiteral("mm.yyyy") : QStringLiteral("dd.mm.yyyy"), value));
}

// Reads and checks the text; raises for an unreadable date, for an empty one where that is not
// allowed, and for a day the owner refuses. It changes neither text nor caret, so it can be called
// at any time, but callers must expect the exception.
TDateTime TCustomDateEdit::GetAsDateTime()
{
    QString t = text();
    TDateTime result = NullDateTime;
    bool empty = false;
    if (GetMonthYear()) {
        if (t == QStringLiteral("__.____"))
            empty = true;
        else
            t = QStringLiteral("01.") + t;
    } else if (t == QStringLiteral("__.__.____")) {
        empty = true;
    }
    if (!empty) {
        t.replace(u'_', u' ');
        TDateTime fromDate, refDate, toDate;
        DoGetRefDate(fromDate, refDate, toDate);
        bool any = false, inRange = false;
        // An incomplete date is completed with the reference date, then with the start and the end
        // of the range. The first result inside the range wins. If none lies inside, the last one
        // that could be read is used.
        for (TDateTime ref : {refDate, fromDate, toDate}) {
            TDateTime d;
            if (TryExpandDate(t, ref, d)) {
                any = true;
                result = d;
                if (double(d) >= double(fromDate) && double(d) <= double(toDate)) {
                    inRange = true;
                    break;
                }
            }
        }
        (void)inRange;
        if (!any) {
            QString shown = text();
            shown.replace(u'_', u' ');
            EValidationViolation::CreateAndRaise(QStringLiteral("Datum '%1' ist ungültig.").arg(shown), HelpContext, this);
        }
    }
    if (double(result) == NullDateTime && !GetEmptyDate())
        EValidationViolation::CreateAndRaise(QStringLiteral("Datum darf nicht leer sein."), HelpContext, this);
    // The owner may refuse a day by clearing dkValidDay, and its explanation becomes the error
    // text. An empty date is not put to it.
    if (onDateKinds && double(result) != NullDateTime) {
        TDateKinds kinds = DateKind(dkValidDay);
        QString explanation;
        onDateKinds(this, result, kinds, explanation);
        if (!(kinds & DateKind(dkValidDay)))
            EValidationViolation::CreateAndRaise(explanation, HelpContext, this);
    }
    return result;
}

TSSDate TCustomDateEdit::GetAsMkDate()
{
    TSSDate d{};
    DateTimeToSSDate(GetAsDateTime(), d);
    return d;
}

void TCustomDateEdit::SetAsMkDate(const TSSDate& value) { SetAsDateTime(SSDateToDateTime(value)); }

void TCustomDateEdit::AdjustDay()
{
    if (!GetMonthYear())
        AdjustField2(GetDayPos());
}

void TCustomDateEdit::AdjustMonth() { AdjustField2(GetMonthPos()); }

// Widens a year of one or two digits to four places, relative to today: "24__" is read as 24, and
// the expanded year replaces the four places. Year 0, an empty year and years from 100 on stay as
// typed.
void TCustomDateEdit::AdjustYear()
{
    const int i = GetYearPos() - 1;
    QString t = text();
    if (t.length() < i + 4)
        return;
    QString y = t.mid(i, 4);
    y.remove(u'_');
    bool ok = false;
    int year = y.toInt(&ok);
    if (!ok)
        year = -1;
    if (year > 0 && year < 100) {
        const int widened = ExpandYear(year, CCtrlsToday());
        if (widened != year) {
            t.replace(i, 4, QStringLiteral("%1").arg(widened, 4, 10, QChar(u'0')));
            const int s = SelStart();
            setText(t);
            SetSelStart(s);
        }
    }
}

// Keeps the caret off the separators and tidies the parts it is not in. In "dd.mm.yyyy" position 2
// becomes 3, 5 becomes 6, and the end, 10, becomes 9. The part under the caret is left alone,
// since right-aligning a half-typed day would shift the digit just entered.
void TCustomDateEdit::UpdateCaretPos()
{
    if (!Focused())
        return;
    int s = SelStart();
    const int yp = GetYearPos(), mp = GetMonthPos();
    if (s == yp + 3)
        s = yp + 2;
    else if (!GetMonthYear() && s == GetDayPos() + 1)
        s = GetDayPos() + 2;
    else if (s == mp + 1)
        s = mp + 2;
    SetSelStart(s);
    if (!GetMonthYear() && s <= 1) {
        AdjustMonth();
        AdjustYear();
    } else if (s >= mp - 1 && s <= mp) {
        AdjustDay();
        AdjustYear();
    } else {
        AdjustDay();
        AdjustMonth();
    }
    UpdateCaret();
}

void TCustomDateEdit::KeyPress(QChar& key)
{
    if (!MaskKeyPressPrologue(key, QStringLiteral(",.")))
        return;
    const ushort k = key.unicode();
    const int s = SelStart();
    if (k == 8) {
        key = QChar();
        if (isReadOnly())
            return;
        SetCharAt(s, u'_');
        int ns = s - 1;
        // The caret skips the separator on its way left, from 3 to 1 and from 6 to 4.
        if (s == GetMonthPos() - 1 || s == GetYearPos() - 1)
            ns = s - 2;
        SetSelStart(std::max(0, ns));
        UpdateCaretPos();
        return;
    }
    if (IsCtrlCVX(k))
        return;
    if (!IsDigit(k) && k != ',' && k != '.') {
        key = QChar();
        CCtrlsBeep();
        return;
    }
    if (k == ',' || k == '.') {
        key = QChar();
        // The caret counted from 1. A separator ends the current part early: after "5" in the day
        // (c = 2) the caret goes to 3, and UpdateCaretPos then turns "5_" into "_5". On the first
        // place of a day or month that is still to be typed nothing moves, so a separator typed
        // out of habit does no harm.
        const int c = s + 1;
        const int mp = GetMonthPos();
        if (!GetMonthYear()) {
            if (c < 2)
                ;
            else if (c < 3)
                SetSelStart(3);
            else if (c < 5)
                ;
            else if (c < mp + 2)
                SetSelStart(mp + 2);
        } else if (c < mp + 2) {
            SetSelStart(mp + 2);
        }
        UpdateCaretPos();
        return;
    }
    TCustomOverEdit::KeyPress(key);
}

void TCustomDateEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const bool noMods = !(shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));
    const int sl = SelLength();
    const int s = SelStart();
    if (MaskDeleteKey(key))
        return;
    if (key == Qt::Key_Right && noMods && sl == 0) {
        // Right from the second digit of day or month jumps over the separator: 1 to 3, 4 to 6.
        // Left does the reverse. Stopping on the separator would make UpdateCaretPos push the
        // caret on to the right again.
        if ((!GetMonthYear() && s == GetDayPos()) || s == GetMonthPos()) {
            SetSelStart(s + 2);
            key = 0;
            return;
        }
    }
    if (key == Qt::Key_Left && noMods && sl == 0) {
        if ((!GetMonthYear() && s == GetMonthPos() - 1) || s == GetYearPos() - 1) {
            SetSelStart(s - 2);
            key = 0;
            return;
        }
    }
    TCustomOverEdit::KeyDown(key, shift);
}

void TCustomDateEdit::EnterFocus(Qt::FocusReason reason) { TCustomOverEdit::EnterFocus(reason); }

void TCustomDateEdit::DoEnter()
{
    TCustomOverEdit::DoEnter();
    // With select-on-enter the caret already stands on the first place, set by EnterFocus, and
    // selecting here would undo that.
    if (fAutoSelect && !gSelectOnEnter)
        selectAll();
}

// Tidies the parts, then writes the value back through reading it, so that a completed date
// appears in full. The check is skipped when the user is leaving to cancel, who must not be held
// back by a wrong date, and in FlegacyMode.
void TCustomDateEdit::DoExit()
{
    AdjustDay();
    AdjustMonth();
    AdjustYear();
    const bool toCancel = LeavingToCancel && LeavingToCancel();
    if (!toCancel && !FlegacyMode) {
        try {
            SetAsDateTime(GetAsDateTime());
        } catch (...) {
            // The focus returns to the invalid field, then the exception goes on to the Guard in
            // focusOutEvent so the error is not lost.
            if (isEnabled() && isVisible())
                setFocus(Qt::OtherFocusReason);
            throw;
        }
    }
    TCustomOverEdit::DoExit();
}

bool TCustomDateEdit::DatePaste()
{
    QString clip = QGuiApplication::clipboard()->text();
    const QChar sep = FormatSettings().DateSeparator;
    // "12.2024" has no day and is tested as "01.12.2024". For a month-year field the first three
    // characters are taken off again after the test.
    if (clip.length() == 7 && clip.at(2) == sep)
        clip = QStringLiteral("01") + sep + clip;
    TDateTime d;
    if (!TryStrToDate(clip, d))
        return false;
    if (GetMonthYear())
        clip = clip.mid(3);
    setText(clip);
    return true;
}

void TCustomDateEdit::WmPaste()
{
    if (!isReadOnly() && !DatePaste())
        CCtrlsBeep();
}

int TCustomDateEdit::GetContentAutoWidth() const
{
    return GetTextWidth(GetMonthYear() ? QStringLiteral("00.0000") : QStringLiteral("00.00.0000")) + 2;
}

// ---------------------------------------------------------------- calendar button

QToolButton* CCtrlsMakeSelectButton(QLineEdit* edit, int glyphWidth)
{
    // A child of the edit, so it is deleted along with it. It takes no focus: otherwise a click on
    // it would leave the edit and start the check in DoExit before a date can be chosen.
    auto* b = new QToolButton(edit);
    b->setObjectName(QStringLiteral("sbSelect"));
    b->setText(QStringLiteral("▾"));
    b->setCursor(Qt::ArrowCursor);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setFixedWidth(glyphWidth);
    b->show();
    return b;
}

void CCtrlsPlaceSelectButton(QLineEdit* edit, QToolButton* b, int glyphWidth)
{
    if (!b)
        return;
    const QRect cr = edit->contentsRect();
    b->setGeometry(cr.right() + 1 - glyphWidth, cr.top(), glyphWidth, cr.height());
    // The right margin keeps text and caret from running under the button.
    edit->setTextMargins(0, 0, glyphWidth + 1, 0);
    b->setEnabled(CCtrlsCanSelect(edit));
}

bool CCtrlsCanSelect(const QLineEdit* edit)
{
    return edit->isEnabled() && !edit->isReadOnly();
}

void CCtrlsFocusForSelect(QWidget* edit)
{
    // A widget still holding the mouse would keep the clicks away from the calendar that opens
    // next.
    if (QWidget::mouseGrabber())
        QWidget::mouseGrabber()->releaseMouse();
    if (edit->isEnabled() && edit->isVisible())
        edit->setFocus(Qt::OtherFocusReason);
}

namespace {

// Runs the calendar modally and returns the chosen date, or NullDateTime if it was not closed with
// OK. The popup is deleted here in both cases.
TDateTime RunCalendar(QWidget* owner, TDateTime start, const TDateKindsEvent& kinds)
{
    auto* pop = TfrmCalPop::CreatePopup(owner, owner->font().pointSize() >= 15);
    pop->fCurrentDateSelected = start;
    pop->OnDateKinds = kinds;
    TDateTime result = NullDateTime;
    if (pop->ShowModal() == mrOk)
        result = pop->fCurrentDateSelected;
    delete pop;
    return result;
}

// The calendar starts on the edit's value (today when it does not read) and writes on OK.
void SelectFromCalendar(QWidget* edit, const std::function<TDateTime()>& get,
                        const std::function<void(TDateTime)>& set, const TDateKindsEvent& kinds)
{
    TDateTime start;
    // Reading raises for an invalid or a forbidden empty date. That is just when the calendar is
    // helpful, so it opens on today instead.
    try {
        start = get();
    } catch (const Exception&) {
        start = CCtrlsToday();
    }
    const TDateTime chosen = RunCalendar(edit, start, kinds);
    if (double(chosen) != NullDateTime)
        set(chosen);
}

} // namespace

TCustomDateEditEx::TCustomDateEditEx(QWidget* parent) : TCustomDateEdit(parent)
{
    fSbSelect = CCtrlsMakeSelectButton(this, fGlyphWidth);
    QObject::connect(fSbSelect, &QToolButton::clicked, this, [this] { DoSelect(); });
    SetEditRect();
}

void TCustomDateEditEx::SetGlyphWidth(int value)
{
    // Button width, text margin and automatic width all depend on this value, so the button is
    // placed again after the change.
    fGlyphWidth = value;
    fSbSelect->setFixedWidth(value);
    SetEditRect();
}

void TCustomDateEditEx::SetEditRect() { CCtrlsPlaceSelectButton(this, fSbSelect, fGlyphWidth); }

int TCustomDateEditEx::GetSbWidth() const { return fSbSelect ? fSbSelect->width() : 0; }
int TCustomDateEditEx::GetFrameWidth() const { return TCustomDateEdit::GetFrameWidth() + GetSbWidth(); }

void TCustomDateEditEx::resizeEvent(QResizeEvent* e)
{
    TCustomDateEdit::resizeEvent(e);
    SetEditRect();
}

void TCustomDateEditEx::changeEvent(QEvent* e)
{
    TCustomDateEdit::changeEvent(e);
    // The button's state and height depend on these properties, so it is placed again when one of
    // them changes.
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange || e->type() == QEvent::ReadOnlyChange)
        SetEditRect();
}

void TCustomDateEditEx::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const auto mods = shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // F4, Down and Alt+Down open the calendar; with other modifiers the keys keep their usual
    // meaning.
    if ((key == Qt::Key_F4 && !mods) || (key == Qt::Key_Down && (!mods || mods == Qt::AltModifier)))
        DoSelect();
    TCustomDateEdit::KeyDown(key, shift);
}

void TCustomDateEditEx::DoSelect()
{
    // Disabled and read-only fields stop here too, since the keyboard reaches this method without
    // going through the button's enabled state.
    if (!CCtrlsCanSelect(this))
        return;
    CCtrlsFocusForSelect(this);
    Select();
}

void TCustomDateEditEx::Select()
{
    SelectFromCalendar(this, [this] { return GetAsDateTime(); }, [this](TDateTime d) { SetAsDateTime(d); }, onDateKinds);
}

// ---------------------------------------------------------------- TCustomTimeEdit

TCustomTimeEdit::TCustomTimeEdit(QWidget* parent) : TCustomMaskEdit(parent)
{
    SetMaxLength(5);
    setText(QStringLiteral("__:__"));
}

void TCustomTimeEdit::SetEmptyValue() { setText(EmptyMask()); }

void TCustomTimeEdit::SetTimeOptions(TTimeOptions value)
{
    // As with the date options, the setters have to compare with the old value before it is
    // overwritten.
    SetEmptyTime(value & TimeOpt(toEmptyTime));
    SetWithSec(value & TimeOpt(toWithSec));
    fTimeOptions = value;
}

void TCustomTimeEdit::SetEmptyTime(bool v)
{
    if (v)
        fTimeOptions |= TimeOpt(toEmptyTime);
    else
        fTimeOptions &= ~TimeOpt(toEmptyTime);
}

void TCustomTimeEdit::SetWithSec(bool v)
{
    if (v == GetWithSec())
        return;
    if (v) {
        fTimeOptions |= TimeOpt(toWithSec);
        // Limit first, text second when it grows; the other way round when it shrinks. So "12:30"
        // becomes "12:30:__" and returns to "12:30" without being cut by the limit.
        SetMaxLength(8);
        setText(text() + QStringLiteral(":__"));
    } else {
        fTimeOptions &= ~TimeOpt(toWithSec);
        setText(text().left(text().length() - 3));
        SetMaxLength(5);
    }
    if (fAutoWidth) {
        SetAutoWidth(false);
        SetAutoWidth(true);
    }
}

void TCustomTimeEdit::SetAsDateTime(TDateTime value)
{
    if (Loading && (fTimeOptions & TimeOpt(toInitNow)) && double(value) == NullDateTime)
        value = CCtrlsNow();
    // 0xFFFF marks a part without value. The parts are remembered because the text cannot show
    // milliseconds, or seconds in a field without them; GetAsDateTime takes them from here.
    FHour = FMin = FSec = FMSec = 0xFFFF;
    if (double(value) == NullDateTime) {
        setText(EmptyMask());
        return;
    }
    int h, m, s, ms;
    value.DecodeTime(h, m, s, ms);
    FHour = uint16_t(h);
    FMin = uint16_t(m);
    FSec = uint16_t(s);
    FMSec = uint16_t(ms);
    setText(FormatDateTime(GetWithSec() ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn"), value));
}

// Reads the time without losing what the mask hides. Set to 12:30:45.500 and shown as "12:30", an
// unchanged field returns 12:30:45.500; changed to "12:31" it returns 12:31:00, as the remembered
// seconds no longer belong to it.
TDateTime TCustomTimeEdit::GetAsDateTime()
{
    const QString t = text();
    // Takes two places from a position counted from 1. "_5" reads as 5, and a part without digits
    // gives 0xFFFF, the same mark as the remembered parts use.
    auto part = [&](int pos) -> int {
        QString f = t.mid(pos - 1, 2);
        f.remove(u'_');
        return StrToIntDef(f, 0xFFFF);
    };
    const int h = part(GetHourPos());
    const int m = part(GetMinPos());
    int s = 0, ms = 0;
    if (GetWithSec()) {
        s = part(GetSecPos());
        ms = (h == FHour && m == FMin && s == FSec) ? FMSec : 0;
    } else if (h == FHour && m == FMin) {
        s = FSec;
        ms = FMSec;
    }
    // After an empty value the remembered seconds are themselves 0xFFFF. In a field without
    // seconds they must not make a time look incomplete.
    if (s == 0xFFFF && !GetWithSec())
        s = 0;
    if (ms == 0xFFFF)
        ms = 0;
    TDateTime result = NullDateTime;
    // One missing part makes the whole time empty, not invalid: "12:__" gives NullDateTime, and it
    // then depends on the options whether empty is allowed.
    if (h != 0xFFFF && m != 0xFFFF && s != 0xFFFF) {
        if (h > 23 || m > 59 || s > 59)
            EValidationViolation::CreateAndRaise(QStringLiteral("Zeit '%1' ist ungültig.").arg(t), HelpContext, this);
        result = TDateTime::EncodeTime(h, m, s, ms);
    }
    if (double(result) == NullDateTime && !GetEmptyTime())
        EValidationViolation::CreateAndRaise(QStringLiteral("Zeit darf nicht leer sein."), HelpContext, this);
    // The owner may refuse a time by clearing tkValidTime; its explanation becomes the error text.
    if (onTimeKinds && double(result) != NullDateTime) {
        TTimeKinds kinds = 1u << tkValidTime;
        QString explanation;
        onTimeKinds(this, result, kinds, explanation);
        if (!(kinds & (1u << tkValidTime)))
            EValidationViolation::CreateAndRaise(explanation, HelpContext, this);
    }
    return result;
}

TSSTime TCustomTimeEdit::GetAsMkTime()
{
    TSSTime r{};
    DateTimeToSSTime(GetAsDateTime(), r);
    return r;
}

void TCustomTimeEdit::SetAsMkTime(const TSSTime& value) { SetAsDateTime(SSTimeToDateTime(value)); }

// Moves the caret off the colons: 2 becomes 3, and 5 becomes 6, or 4 in a field without seconds,
// where 5 is the end. The parts without the caret are right-aligned, the one being typed is left
// alone.
void TCustomTimeEdit::UpdateCaretPos()
{
    if (!Focused())
        return;
    int s = SelStart();
    if (GetWithSec() && s == 8)
        s = 7;
    else if (s == 5)
        s = GetWithSec() ? 6 : 4;
    else if (s == 2)
        s = 3;
    SetSelStart(s);
    if (s <= 1) {
        AdjustMin();
        AdjustSec();
    } else if (s <= 4) {
        AdjustHour();
        AdjustSec();
    } else if (GetWithSec()) {
        AdjustHour();
        AdjustMin();
    }
    UpdateCaret();
}

void TCustomTimeEdit::KeyPress(QChar& key)
{
    if (!MaskKeyPressPrologue(key, QStringLiteral(",.:")))
        return;
    const ushort k = key.unicode();
    const int s = SelStart();
    if (k == 8) {
        key = QChar();
        if (isReadOnly() || s == 0)
            return;
        // The place to the left of the caret is blanked. From the first place behind a colon the
        // step is two, so in "12:30" caret 3 clears the 2 of the hour and not the colon.
        int target = s - 1;
        if (s == GetMinPos() - 1 || (GetWithSec() && s == GetSecPos() - 1))
            target = s - 2;
        SetCharAt(target, u'_');
        SetSelStart(target);
        UpdateCaretPos();
        return;
    }
    if (IsCtrlCVX(k))
        return;
    if (!IsDigit(k) && k != ',' && k != '.' && k != ':') {
        key = QChar();
        CCtrlsBeep();
        return;
    }
    if (!IsDigit(k)) {
        key = QChar();
        // A separator goes to the next part, whatever has been typed: from the hour to 3, and with
        // seconds from the minute to 6. In the last part the caret stays.
        if (s <= 1)
            SetSelStart(3);
        else if (GetWithSec() && s <= 4)
            SetSelStart(6);
        UpdateCaretPos();
        return;
    }
    TCustomOverEdit::KeyPress(key);
}

void TCustomTimeEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const bool noMods = !(shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier));
    const int sl = SelLength();
    const int s = SelStart();
    if (MaskDeleteKey(key))
        return;
    if (key == Qt::Key_Right && noMods && sl == 0 && (s == 1 || (GetWithSec() && s == 4))) {
        SetSelStart(s + 2);
        key = 0;
        return;
    }
    if (key == Qt::Key_Left && noMods && sl == 0 && (s == 3 || (GetWithSec() && s == 6))) {
        SetSelStart(s - 2);
        key = 0;
        return;
    }
    TCustomOverEdit::KeyDown(key, shift);
}

bool TCustomTimeEdit::TimePaste()
{
    QString clip = QGuiApplication::clipboard()->text();
    TDateTime d;
    if (!TryStrToTime(clip, d))
        return false;
    // The text has to fit the mask exactly: "12:30" gets zero seconds in a field with seconds, and
    // "12:30:15" loses its last three characters in one without.
    if (GetWithSec() && clip.length() == 5)
        clip += FormatSettings().TimeSeparator + QStringLiteral("00");
    else if (!GetWithSec() && clip.length() == 8)
        clip.remove(5, 3);
    setText(clip);
    return true;
}

void TCustomTimeEdit::WmPaste()
{
    if (!isReadOnly() && !TimePaste())
        CCtrlsBeep();
}

int TCustomTimeEdit::GetContentAutoWidth() const
{
    return GetTextWidth(GetWithSec() ? QStringLiteral("__:__:__") : QStringLiteral("__:__")) + 2;
}

void TCustomTimeEdit::DoEnter()
{
    TCustomOverEdit::DoEnter();
    if (fAutoSelect)
        selectAll();
}

// Reading and writing back puts the time into its full form. On an error the field takes the focus
// again and the exception goes on to the Guard in focusOutEvent, so the inherited DoExit is not
// reached.
void TCustomTimeEdit::DoExit()
{
    AdjustHour();
    AdjustMin();
    AdjustSec();
    try {
        SetAsDateTime(GetAsDateTime());
    } catch (...) {
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
        throw;
    }
    TCustomOverEdit::DoExit();
}

// ---------------------------------------------------------------- TCustomWeekEdit

TCustomWeekEdit::TCustomWeekEdit(QWidget* parent) : TCustomOverEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetMaxLength(2);
}

void TCustomWeekEdit::SetWeekOptions(TWeekOptions value)
{
    // SetCalendar creates or deletes the button by comparing with the old options, so it has to
    // run before they are replaced.
    SetCalendar(value & WeekOpt(woCalendar));
    fWeekOptions = value;
}

void TCustomWeekEdit::SetEmptyDate(bool v)
{
    if (v)
        fWeekOptions |= WeekOpt(woEmptyDate);
    else
        fWeekOptions &= ~WeekOpt(woEmptyDate);
}

void TCustomWeekEdit::SetCalendar(bool v)
{
    if (v == GetCalendar())
        return;
    if (v) {
        fSbSelect = CCtrlsMakeSelectButton(this, fGlyphWidth);
        QObject::connect(fSbSelect, &QToolButton::clicked, this, [this] { DoSelect(); });
        fWeekOptions |= WeekOpt(woCalendar);
    } else {
        // With the button gone, the margin that kept the text clear of it must go as well;
        // SetEditRect does nothing without a button.
        delete fSbSelect;
        fSbSelect = nullptr;
        setTextMargins(0, 0, 0, 0);
        fWeekOptions &= ~WeekOpt(woCalendar);
    }
    ApplyAutoWidth();
    SetEditRect();
}

void TCustomWeekEdit::SetGlyphWidth(int value)
{
    fGlyphWidth = value;
    if (fSbSelect)
        fSbSelect->setFixedWidth(value);
    SetEditRect();
}

void TCustomWeekEdit::SetEditRect() { CCtrlsPlaceSelectButton(this, fSbSelect, fGlyphWidth); }
int TCustomWeekEdit::GetSbWidth() const { return fSbSelect ? fSbSelect->width() : 0; }
int TCustomWeekEdit::GetContentAutoWidth() const { return GetTextWidth(QStringLiteral("00")) + 2; }
int TCustomWeekEdit::GetFrameWidth() const { return TCustomOverEdit::GetFrameWidth() + GetSbWidth(); }

bool TCustomWeekEdit::CalcAutoWidth(int& newWidth) const
{
    if (!fAutoWidth)
        return false;
    // The frame width includes the button, so the field grows or shrinks when the calendar option
    // changes.
    newWidth = GetFrameWidth() + GetContentAutoWidth();
    return newWidth != width();
}

void TCustomWeekEdit::resizeEvent(QResizeEvent* e)
{
    TCustomOverEdit::resizeEvent(e);
    SetEditRect();
}

void TCustomWeekEdit::changeEvent(QEvent* e)
{
    TCustomOverEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange)
        SetEditRect();
}

// The text shows only the week number. The full date is kept in fDateTime, because year and
// weekday cannot be recovered from that number.
void TCustomWeekEdit::SetAsDateTime(TDateTime value)
{
    if (Loading && (fWeekOptions & WeekOpt(woInitThisWeek)) && double(value) == NullDateTime)
        value = CCtrlsToday();
    if (double(value) == NullDateTime) {
        setText(QString());
    } else {
        uint16_t y = 0;
        setText(QString::number(CalendarWeek(value, y)));
    }
    fDateTime = value;
}

// Combines the typed week with the stored date. If a Tuesday in week 10 is stored, "10" returns
// that Tuesday, while "11" returns the Friday of week 11 in the stored date's year. Without a
// stored date the current year applies. An empty text counts as week 0 and thus as no date.
TDateTime TCustomWeekEdit::GetAsDateTime()
{
    const bool noValue = double(fDateTime) == NullDateTime;
    const int year = noValue ? ExtractYear(CCtrlsToday()) : ExtractYear(fDateTime);
    const int week = StrToIntDef(text(), 0);
    TDateTime result = NullDateTime;
    if (week != 0) {
        uint16_t wy = 0;
        if (noValue || week != CalendarWeek(fDateTime, wy))
            result = FridayOfCalendarWeek(week, year);
        else
            result = fDateTime;
    }
    if (double(result) == NullDateTime && !GetEmptyDate())
        EValidationViolation::CreateAndRaise(QStringLiteral("Woche darf nicht leer sein."), HelpContext, this);
    // The result becomes the new reference, so reading again without a change returns the same
    // date. The error for an empty week is raised before this, and the stored date then survives.
    fDateTime = result;
    return result;
}

TSSDate TCustomWeekEdit::GetAsMkDate()
{
    TSSDate d{};
    DateTimeToSSDate(GetAsDateTime(), d);
    return d;
}

void TCustomWeekEdit::SetAsMkDate(const TSSDate& value) { SetAsDateTime(SSDateToDateTime(value)); }

void TCustomWeekEdit::KeyPress(QChar& key)
{
    if (!IsDigit(key.unicode())) {
        key = QChar();
        CCtrlsBeep();
        return;
    }
    TCustomOverEdit::KeyPress(key);
}

void TCustomWeekEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const auto mods = shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if ((key == Qt::Key_F4 && !mods) || (key == Qt::Key_Down && (!mods || mods == Qt::AltModifier))) {
        // The key is consumed once the calendar has been shown, so Down has no further effect in
        // the edit.
        DoSelect();
        key = 0;
        return;
    }
    TCustomOverEdit::KeyDown(key, shift);
}

void TCustomWeekEdit::DoSelect()
{
    if (!CCtrlsCanSelect(this))
        return;
    CCtrlsFocusForSelect(this);
    Select();
}

void TCustomWeekEdit::Select()
{
    // Reading first brings fDateTime up to the typed week, so the calendar opens there. No day
    // check is passed: the choice stands for its week, though the chosen day itself is stored.
    SelectFromCalendar(this, [this] { return GetAsDateTime(); }, [this](TDateTime d) { SetAsDateTime(d); }, {});
}
