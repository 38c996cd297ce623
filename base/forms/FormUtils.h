#pragma once
// Small helpers of the root form: walking all controls of a window, z-order, and the two
// rectangle rules that keep a window inside an area.

#include <QtCore/QPoint>
#include <QtCore/QRect>

#include <functional>

class QWidget;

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
