#pragma once
// Small controls of the unit: the splitter bar that resizes one target control, the progress
// bar painted in the style colours, the colour button and the action tool bar of the forms.

#include "base/controls/DynImageStore.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

#include <functional>

class QAction;

enum TSplitOrientation { spHorizontal, spVertical };
enum TSplitOption { spClipMin, spClipMax, spClipToParent, spTopOrLeft, spTransparent };
using TSplitOptions = uint32_t;
constexpr TSplitOptions SplitOpt(TSplitOption o) { return TSplitOptions(1) << o; }
using TSizedEvent = std::function<void(QObject* sender, int newPos)>;
// How a control is aligned in its parent (only "none" lets the splitter place itself).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TCSplitter : public QFrame {
    Q_OBJECT
public:
    explicit TCSplitter(QWidget* parent = nullptr);

    QWidget* targetControl() const { return fTargetControl; }
    void SetTargetControl(QWidget* value);
    TSplitOrientation orientation() const { return fOrientation; }
    void SetOrientation(TSplitOrientation value);
    TSplitOptions options() const { return fOptions; }
    void SetOptions(TSplitOptions value) { fOptions = value; }
    int maxOffset() const { return fMaxOff; }
    void SetMaxOffset(int v) { fMaxOff = v; }
    int minOffset() const { return fMinOff; }
    void SetMinOffset(int v) { fMinOff = v; }
    TAlign Align() const { return fAlign; }
    void SetAlign(TAlign v) { fAlign = v; }
    // Design time: changing the orientation also turns the bar.
    bool DesignMode = false;
    TSizedEvent onSized;

    void BeginSizing(int x, int y);
    void ChangeSizing(int x, int y);
    void EndSizing();
    bool InSizing() const { return fInSizing; }
    // The sizing line on the form while dragging (nil otherwise), in form coordinates.
    QWidget* SizingLine() const { return fLine; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void DrawSizingLine(bool show);

    QPointer<QWidget> fForm;
    bool fInSizing = false;
    QPoint fSplit;
    int fDisplacement = 0;
    QPointer<QWidget> fTargetControl;
    TSplitOrientation fOrientation = spVertical;
    TSplitOptions fOptions = 0;
    int fMaxOff = 0;
    int fMinOff = 0;
    TAlign fAlign = alNone;
    QPointer<QWidget> fLine;
};

// A progress bar that paints a two-colour gradient in a rounded border when a bar colour is
// set; it repaints only when the painted bar length in pixels changes.
class TCProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit TCProgressBar(QWidget* parent = nullptr);

    int Min() const { return fMin; }
    int Max() const { return fMax; }
    void SetRange(int min, int max);
    void SetMin(int v) { SetRange(v, fMax); }
    void SetMax(int v) { SetRange(fMin, v); }
    int Position() const { return fPosition; }
    void SetPosition(int v);
    int Step() const { return fStep; }
    void SetStep(int v) { fStep = v; }
    void StepIt() { SetPosition(fPosition + fStep); }
    Qt::Orientation Orientation() const { return fOrientation; }
    void SetOrientation(Qt::Orientation o);
    TColor BarColor() const { return fBarColor; }
    void SetBarColor(TColor c);
    TColor BackgroundColor() const { return fBackgroundColor; }
    void SetBackgroundColor(TColor c);
    bool DesignMode = false;

    // The bar length in pixels for the current values (-1 when nothing is shown) and the track.
    int BarLength() const;
    QRect TrackRect() const { return rect().adjusted(1, 1, -1, -1); }
    int PaintCount() const { return fPaints; }
    QSize sizeHint() const override { return QSize(150, 17); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void ForceNextPaint();
    void UpdateIfChanged();

    int fMin = 0, fMax = 100, fPosition = 0, fStep = 10;
    Qt::Orientation fOrientation = Qt::Horizontal;
    TColor fBarColor = clDefault;
    TColor fBackgroundColor = clDefault;
    int FLastProgressPx = -2;
    int fPaints = 0;
};

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);

    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor c);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor c);
    TColor HoverColor() const { return FHoverColor; }
    void SetHoverColor(TColor c);
    void SetButtonStyle(bool aDefault);
    bool IsFocused() const { return fIsFocused; }
    bool WordWrap() const { return fWordWrap; }
    void SetWordWrap(bool v);
    bool DesignMode = false;
    // The caption as it is drawn word-wrapped into `width`: a blank goes in before the first
    // character at which a first word without an earlier break would overflow.
    static QString WrapCaption(const QString& caption, const QFontMetrics& fm, int width);

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

    bool fIsFocused = false;
    TColor FBackColor = clBtnFace;
    TColor FForeColor = clBtnText;
    TColor FHoverColor = clBtnFace;
    TColor FBackBeforeHoverColor = clBtnFace;
    bool fHovering = false;
    bool fWordWrap = false;
};

// The action bar of the forms: its own background, a red frame while it is customised, and
// dropped actions inserted at the drop position.
class TCActionToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TCActionToolBar(QWidget* parent = nullptr);
    TColor ColorMapColor() const { return fColorMapColor; }
    void SetColorMapColor(TColor c);
    bool DesignMode() const { return fDesignMode; }
    void SetDesignMode(bool value);
    // Inserts the dragged actions, in order, before the item nearest the drop point.
    void DoDropActions(const QList<QAction*>& actions, int x, int y);
    int InsertPosition(QPoint p) const;

protected:
    void paintEvent(QPaintEvent* e) override;

    TColor fColorMapColor = clBtnFace;
    bool fDesignMode = false;
};
