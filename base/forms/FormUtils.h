#pragma once
// Small helpers of the root form: ini-persistent window positions, walking all controls of a
// window, z-order, and the two rectangle rules that keep a window inside an area.

#include "base/utils/DivUtils.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>

#include <functional>

class QWidget;

// A window position kept in a section of an ini file (-1 when nothing is stored).
class TFormPos : public TIniPersistent {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER fLeft)
    Q_PROPERTY(int Top MEMBER fTop)
public:
    // Without a file the program's own ini file beside it is used.
    explicit TFormPos(const QString& section, const QString& iniFile = QString());
    void InitValues() override { Init(); }
    virtual void Init();
    // Moves the window to the stored values.
    virtual void Refresh(QWidget* form);
    // Takes the window's current values.
    virtual void Restore(QWidget* form);
    int Left() const { return fLeft; }
    int Top() const { return fTop; }

protected:
    int fLeft = -1;
    int fTop = -1;
};

class TFormPosAndSize : public TFormPos {
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER fWidth)
    Q_PROPERTY(int Height MEMBER fHeight)
public:
    using TFormPos::TFormPos;
    void Init() override;
    void Refresh(QWidget* form) override;
    void Restore(QWidget* form) override;
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }

protected:
    int fWidth = -1;
    int fHeight = -1;
};

// The 16-byte message record of sizing handlers.
struct TWMSizing {
    uint32_t Msg;
    int32_t fwSide;
    QRect* lprc;
    intptr_t Result;
};

// Per-control operation of a walk; setting stop ends the whole walk.
using TControlProc = std::function<void(QWidget* control, bool& stop)>;

extern int VertScrollbarWidth;

// Every child control in order, a child's own children right after it (depth first).
void ForEachControl(QWidget* container, const TControlProc& proc);
// The descend test runs on each container first; when it sets its flag the container's
// children are skipped. The container itself is passed only to the test.
void ForEachControlEx(QWidget* container, const TControlProc& proc, const TControlProc& descend);
// The form's window directly above the other's, without activating it.
void InFrontOf(QWidget* form, QWidget* other);

// The top-left at which rect (keeping its size) lies inside area as far as possible.
QPoint GetRectPosInRect(const QRect& rect, const QRect& area);
// rect moved and, when needed, shrunk into area.
QRect GetRectBoundsInRect(const QRect& rect, const QRect& area);
// The direct child widgets of a container in creation order.
QList<QWidget*> ChildControls(QWidget* container);

// A control's own visible and enabled flags, which are what visible and enabled mean in the
// design (Qt's isVisible/isEnabled also depend on the parents).
bool ControlVisible(const QWidget* control);
bool ControlEnabled(const QWidget* control);
