/*
 * Implements an edit with a select button, and an editable combo box with overwrite typing and an
 * attached label. In the edit, a button click, F4 and Down all go through DoSelect, which checks
 * that selecting is possible, sets the focus and then calls the overridable Select. Layout and
 * enabled state of the button are renewed together by SetEditRect after size, font, enabled or
 * read-only changes. The combo box recalculates its caret width after keys, mouse clicks, text
 * changes and focus entry, and carries its label along when it moves, resizes or changes parent.
 */
#include "base/controls/CCtrlsSpeed.h"

#include "base/controls/CCtrlsStyle.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>

namespace {

bool NoShiftAltCtrl(Qt::KeyboardModifiers m) { return !(m & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)); }

// Rows of the drop-down list at the combo box's fixed item height.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    // The view does not take ownership of a delegate, so the combo box is its parent; that also
    // keeps m_owner valid for the delegate's lifetime.
    TFixedHeightDelegate(TCustomOverComboBox* owner) : QStyledItemDelegate(owner), m_owner(owner) { }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(m_owner->ItemHeight());
        return s;
    }

private:
    TCustomOverComboBox* m_owner;
};

} // namespace

// ---------------------------------------------------------------- TCustomSpeedEdit

TCustomSpeedEdit::TCustomSpeedEdit(QWidget* parent) : TCustomOverEdit(parent)
{
    CCtrlsInitialize();
    fSbSelect = CCtrlsMakeSelectButton(this, fGlyphWidth);
    fSbSelect->setText(QString());
    // Must match the initial kind seArrow, because SetKind(seArrow) returns early and would not
    // set the icon.
    fSbSelect->setIcon(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)));
    QObject::connect(fSbSelect, &QToolButton::clicked, this, [this] { DoSelect(); });
    SetEditRect();
}

void TCustomSpeedEdit::UpdateButtonEnabled()
{
    fSbSelect->setEnabled(CCtrlsCanSelect(this) && (fSpeedOptions & SpeedOpt(soSpeedEnabled)));
}

void TCustomSpeedEdit::SetSpeedOptions(TSpeedOptions value)
{
    const TSpeedOptions editBit = SpeedOpt(soEditEnabled);
    if (Loading) {
        // A form stores a non-editable edit with the window colour: it shows the button face.
        if (!(value & editBit) && palette().color(QPalette::Active, QPalette::Base) == ColorToQColor(clWindow) &&
            colorEnDis() == DefaultColorEnDis())
            SwapColorEnDis();
    } else if ((value & editBit) != (fSpeedOptions & editBit)) {
        // Only a flip of the edit bit swaps the colours. Going from 3 (both options) to 2 swaps
        // them and going back to 3 swaps again, while 3 to 1 merely disables the button.
        SwapColorEnDis();
    }
    fSpeedOptions = value;
    UpdateButtonEnabled();
}

void TCustomSpeedEdit::SetKind(TSEKind value)
{
    if (value == fSEKind)
        return;
    fSEKind = value;
    switch (value) {
    case seArrow:
        fSbSelect->setIcon(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)));
        break;
    case seEllipsis:
        fSbSelect->setIcon(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit2ID)));
        break;
    case seCustom:
        // Entering the custom kind starts without a picture; SetGlyph supplies one afterwards.
        fGlyph = QPixmap();
        fSbSelect->setIcon(QIcon());
        break;
    }
}

QPixmap TCustomSpeedEdit::GetGlyph() const { return fSEKind == seCustom ? fGlyph : QPixmap(); }

void TCustomSpeedEdit::SetGlyph(const QPixmap& value)
{
    if (value.isNull() || value.width() == 0 || value.height() == 0) {
        SetKind(seArrow);
        return;
    }
    // Has to come before the assignment: a change of kind to seCustom clears fGlyph.
    SetKind(seCustom);
    fGlyph = value;
    fSbSelect->setIcon(QIcon(value));
}

void TCustomSpeedEdit::SetGlyphWidth(int value)
{
    fGlyphWidth = value;
    fSbSelect->setFixedWidth(value);
    SetEditRect();
}

void TCustomSpeedEdit::SetEditRect()
{
    CCtrlsPlaceSelectButton(this, fSbSelect, fGlyphWidth);
    UpdateButtonEnabled();
}

int TCustomSpeedEdit::GetSbWidth() const { return fSbSelect ? fSbSelect->width() : 0; }
int TCustomSpeedEdit::GetFrameWidth() const { return TCustomOverEdit::GetFrameWidth() + GetSbWidth(); }

void TCustomSpeedEdit::Select()
{
    if (onSelect.Assigned())
        onSelect(this);
}

void TCustomSpeedEdit::DoSelect()
{
    // The keys get here without the button, so its disabled state alone would not stop them.
    if (!(fSpeedOptions & SpeedOpt(soSpeedEnabled)) || !CCtrlsCanSelect(this))
        return;
    CCtrlsFocusForSelect(this);
    Select();
}

void TCustomSpeedEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    const auto mods = shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // F4 counts only without modifiers, Down also with Alt. Shift+Down and Ctrl+Down reach the
    // base class.
    if ((key == Qt::Key_F4 && !mods) || (key == Qt::Key_Down && (!mods || mods == Qt::AltModifier))) {
        DoSelect();
        // The key is used up even when DoSelect declined to select.
        key = 0;
        return;
    }
    TCustomOverEdit::KeyDown(key, shift);
}

void TCustomSpeedEdit::PassFocusOn()
{
    // With no next control the focus stays here.
    if (QWidget* next = CCtrlsFindNextControl(this, parentWidget(), true, false))
        next->setFocus(Qt::TabFocusReason);
}

void TCustomSpeedEdit::focusInEvent(QFocusEvent* e)
{
    TCustomOverEdit::focusInEvent(e);
    if (!(fSpeedOptions & SpeedOpt(soEditEnabled)))
        PassFocusOn();
}

void TCustomSpeedEdit::resizeEvent(QResizeEvent* e)
{
    TCustomOverEdit::resizeEvent(e);
    SetEditRect();
}

void TCustomSpeedEdit::changeEvent(QEvent* e)
{
    TCustomOverEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange || e->type() == QEvent::ReadOnlyChange)
        SetEditRect();
}

// ---------------------------------------------------------------- TCustomOverComboBox

TCustomOverComboBox::TCustomOverComboBox(QWidget* parent) : QComboBox(parent)
{
    // Creates the line edit that the caret and overwrite code works on.
    setEditable(true);
    view()->setItemDelegate(new TFixedHeightDelegate(this));
    QObject::connect(this, &QComboBox::editTextChanged, this, [this] { Change(); });
}

TCustomOverComboBox::~TCustomOverComboBox()
{
    // The label may outlive the combo box, so the link is cut here; fLabelEx is already null if
    // the label was deleted first.
    if (fLabelEx)
        fLabelEx->SetAssociateControl(nullptr);
}

void TCustomOverComboBox::SetLabelEx(TLabelEx* value) { CCtrlsAttachLabel(fLabelEx, value, this); }

void TCustomOverComboBox::SetItemHeight(int value)
{
    fItemHeight = value;
    // The delegate reads the height only when asked for a size, so the list is laid out again.
    view()->doItemsLayout();
}

void TCustomOverComboBox::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    // Qt holds back move and resize events of a hidden widget until it is shown, so the handlers
    // below would be too late.
    if (fLabelEx)
        fLabelEx->AdjustPos();
}

void TCustomOverComboBox::SetParentEx(QWidget* parent)
{
    setParent(parent);
    if (fLabelEx) {
        fLabelEx->setParent(parent);
        fLabelEx->AdjustPos();
    }
}

int TCustomOverComboBox::GetCaretPos() const
{
    QLineEdit* le = lineEdit();
    if (!le)
        return 0;
    // Counts from 1: a caret before the first character gives 1, and 0 means a selection or no
    // line edit.
    return le->hasSelectedText() ? 0 : le->cursorPosition() + 1;
}

bool TCustomOverComboBox::Focused() const { return isVisible() && (hasFocus() || window()->focusWidget() == this); }

void TCustomOverComboBox::UpdateCaret()
{
    QLineEdit* le = lineEdit();
    if (!le || !Focused()) {
        fCaretWidth = 0;
        return;
    }
    const QString t = le->text();
    const int s = le->cursorPosition();
    int want = font().bold() ? 2 : 1;
    // In overwrite mode the caret is as wide as the character it would replace, but at least 1
    // pixel. At the end of the text or with a selection it keeps the insert width, 2 for bold
    // fonts and 1 otherwise.
    if (GetOverwrite() && !le->hasSelectedText() && s < t.length())
        want = std::max(1, GetTextWidth(QString(t.at(s))));
    fCaretWidth = want;
}

bool TCustomOverComboBox::GetTextChanged()
{
    if (currentText() == fTextAtEnter)
        return false;
    // Asking also resets the comparison text, so a second call without further edits returns
    // false.
    fTextAtEnter = currentText();
    return true;
}

void TCustomOverComboBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Insert && NoShiftAltCtrl(e->modifiers())) {
        SetOverwrite(!GetOverwrite());
        e->accept();
        UpdateCaret();
        return;
    }
    QLineEdit* le = lineEdit();
    const QString t = e->text();
    // Selecting the next character makes the base class replace it: typing X in "abc" with the
    // caret after "a" gives "aXc". Control characters, Ctrl combinations, an existing selection
    // and the end of the text are left to normal handling.
    if (le && GetOverwrite() && !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() != 127 &&
        !(e->modifiers() & Qt::ControlModifier) && !le->hasSelectedText() && le->cursorPosition() < le->text().length())
        le->setSelection(le->cursorPosition(), 1);
    QComboBox::keyPressEvent(e);
    UpdateCaret();
}

void TCustomOverComboBox::focusInEvent(QFocusEvent* e)
{
    fCaretWidth = 0;
    QComboBox::focusInEvent(e);
    DoEnter();
    UpdateCaret();
}

void TCustomOverComboBox::focusOutEvent(QFocusEvent* e)
{
    // Set directly instead of through UpdateCaret, since Focused() can still be true when merely
    // the window loses activation.
    fCaretWidth = 0;
    QComboBox::focusOutEvent(e);
}

void TCustomOverComboBox::mousePressEvent(QMouseEvent* e)
{
    QComboBox::mousePressEvent(e);
    UpdateCaret();
}

void TCustomOverComboBox::mouseReleaseEvent(QMouseEvent* e)
{
    QComboBox::mouseReleaseEvent(e);
    UpdateCaret();
}

void TCustomOverComboBox::moveEvent(QMoveEvent* e)
{
    QComboBox::moveEvent(e);
    if (fLabelEx)
        fLabelEx->AdjustPos();
}

void TCustomOverComboBox::resizeEvent(QResizeEvent* e)
{
    QComboBox::resizeEvent(e);
    if (fLabelEx)
        fLabelEx->AdjustPos();
}
