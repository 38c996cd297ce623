#pragma once
// The selection edit (an over edit with a button that raises onSelect: the button, F4 or the
// Down arrow) and the combo box with the over edit's overwrite mode, label and enter tracking.

#include "base/controls/CCtrls.h"
#include "base/forms/ChainMgr.h"

#include <QtWidgets/QComboBox>

enum TSpeedOption { soEditEnabled, soSpeedEnabled };
using TSpeedOptions = uint32_t;
constexpr TSpeedOptions SpeedOpt(TSpeedOption o) { return TSpeedOptions(1) << o; }
enum TSEKind { seCustom, seArrow, seEllipsis };

class TCustomSpeedEdit : public TCustomOverEdit {
    Q_OBJECT
public:
    explicit TCustomSpeedEdit(QWidget* parent = nullptr);

    TNotifyEvent onSelect;
    TSpeedOptions speedOptions() const { return fSpeedOptions; }
    void SetSpeedOptions(TSpeedOptions value);
    TSEKind Kind() const { return fSEKind; }
    void SetKind(TSEKind value);
    // The caller's picture; null unless the kind is seCustom.
    QPixmap GetGlyph() const;
    // A null or empty picture switches back to the arrow.
    void SetGlyph(const QPixmap& value);
    bool IsCustom() const { return fSEKind == seCustom; }
    int GlyphWidth() const { return fGlyphWidth; }
    void SetGlyphWidth(int value);
    void SetEditRect();
    int GetSbWidth() const;
    int GetFrameWidth() const override;
    QToolButton* Button() const { return fSbSelect; }
    // Raises onSelect; the record selection edit overrides it.
    virtual void Select();
    // The button's click and the select keys: only when selecting is possible.
    void DoSelect();
    // The form is being read (the colour rule of non-editable edits applies).
    bool Loading = false;

protected:
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void UpdateButtonEnabled();
    void PassFocusOn();

    QToolButton* fSbSelect = nullptr;
    TSpeedOptions fSpeedOptions = SpeedOpt(soEditEnabled) | SpeedOpt(soSpeedEnabled);
    TSEKind fSEKind = seArrow;
    int fGlyphWidth = 16;
    QPixmap fGlyph;
};

class TSpeedEdit : public TCustomSpeedEdit {
    Q_OBJECT
public:
    explicit TSpeedEdit(QWidget* parent = nullptr) : TCustomSpeedEdit(parent) { }
};

class TCustomOverComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCustomOverComboBox(QWidget* parent = nullptr);
    ~TCustomOverComboBox() override;

    TLabelEx* labelEx() const { return fLabelEx; }
    void SetLabelEx(TLabelEx* value);
    virtual bool GetOverwrite() const { return CCtrlsOverwrite(); }
    virtual void SetOverwrite(bool value) { SetCCtrlsOverwrite(value); }
    int GetCaretPos() const;
    int GetTextWidth(const QString& s) const { return fontMetrics().horizontalAdvance(s); }
    int GetFontHeight() const { return fontMetrics().height(); }
    void UpdateCaret();
    int CaretWidth() const { return fCaretWidth; }
    bool GetTextChanged();
    int ItemHeight() const { return fItemHeight; }
    void SetItemHeight(int value);
    // The label follows at once, also while the combo box is hidden.
    void SetBounds(int left, int top, int width, int height);
    void SetParentEx(QWidget* parent);
    virtual void DoEnter() { fTextAtEnter = currentText(); }
    virtual void Change() { UpdateCaret(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool Focused() const;

    int fCaretWidth = 0;
    QPointer<TLabelEx> fLabelEx;
    QString fTextAtEnter;
    int fItemHeight = 15;
};

class TOverComboBox : public TCustomOverComboBox {
    Q_OBJECT
public:
    explicit TOverComboBox(QWidget* parent = nullptr) : TCustomOverComboBox(parent) { }
};
