/*
 * Positions windows, walks trees of controls and fits rectangles into an area. The walkers take
 * their children from ChildControls and hand a stop result back up through the recursion, so one
 * callback can end the whole walk. The first ChildControls call also sets VertScrollbarWidth from
 * the application style. The position classes hold plain numbers: Restore copies them from the
 * window, Refresh applies them to it.
 */
#include "base/forms/FormUtils.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

int VertScrollbarWidth = 16;

// ---------------------------------------------------------------- ini-persistent positions

namespace {
// The frame that carries a window's position: an MDI sub-window or the window itself.
QWidget* PositionedFrame(QWidget* form)
{
    // Inside an MDI area the form is a child of its sub-window, so moving the form itself would
    // shift it within that frame instead of moving the window.
    QWidget* p = form->parentWidget();
    return p && p->inherits("QMdiSubWindow") ? p : form;
}
} // namespace

TFormPos::TFormPos(const QString& section, const QString& iniFile)
{
    fSection = section;
    if (!iniFile.isEmpty())
        fIniFile = iniFile;
    // During construction this virtual call reaches TFormPos::Init even for a derived object,
    // whose size fields get -1 from their own initialisers.
    Init();
}

void TFormPos::Init()
{
    fLeft = -1;
    fTop = -1;
}

void TFormPos::Refresh(QWidget* form)
{
    PositionedFrame(form)->move(fLeft, fTop);
}

void TFormPos::Restore(QWidget* form)
{
    const QPoint p = PositionedFrame(form)->pos();
    fLeft = p.x();
    fTop = p.y();
}

void TFormPosAndSize::Init()
{
    TFormPos::Init();
    fWidth = -1;
    fHeight = -1;
}

void TFormPosAndSize::Refresh(QWidget* form)
{
    PositionedFrame(form)->setGeometry(fLeft, fTop, fWidth, fHeight);
}

void TFormPosAndSize::Restore(QWidget* form)
{
    TFormPos::Restore(form);
    const QSize s = PositionedFrame(form)->size();
    fWidth = s.width();
    fHeight = s.height();
}

namespace {
struct InitScrollbarWidth {
    InitScrollbarWidth()
    {
        // Runs once; without an application object at that moment the width keeps its initial 16.
        if (qApp && qApp->style())
            VertScrollbarWidth = qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
};

bool Walk(QWidget* container, const TControlProc& proc)
{
    // The list is a copy, so proc may add children, but it must not delete controls that are still
    // to be visited.
    for (QWidget* child : ChildControls(container)) {
        bool stop = false;
        proc(child, stop);
        if (stop || Walk(child, proc))
            return true;
    }
    return false;
}

bool WalkEx(QWidget* container, const TControlProc& proc, const TControlProc& descend)
{
    bool skip = false;
    if (descend)
        descend(container, skip);
    if (skip)
        return false;
    for (QWidget* child : ChildControls(container)) {
        bool stop = false;
        proc(child, stop);
        if (stop || WalkEx(child, proc, descend))
            return true;
    }
    return false;
}

// Range rule shared by both axes: (start, length) of rect inside [areaStart, areaEnd).
void FitAxis(int& start, int& length, int areaStart, int areaEnd, bool shrink)
{
    bool moved = false;
    if (start < areaStart) {
        start = areaStart;
        moved = true;
    }
    if (start + length > areaEnd) {
        // For an area from 0 to 100: start 80 with length 50 moves to 50; length 120 becomes 0 to
        // 100 with shrink set, and otherwise keeps its length at start 0 and runs over the end.
        if (shrink && (moved || length > areaEnd - areaStart)) {
            start = areaStart;
            length = areaEnd - areaStart;
        } else {
            start = areaEnd - length;
            if (start < areaStart)
                start = areaStart;
        }
    }
}
} // namespace

QList<QWidget*> ChildControls(QWidget* container)
{
    static InitScrollbarWidth init;
    QList<QWidget*> result;
    if (!container)
        return result;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow())
            result << w;
    }
    return result;
}

void ForEachControl(QWidget* container, const TControlProc& proc)
{
    Walk(container, proc);
}

void ForEachControlEx(QWidget* container, const TControlProc& proc, const TControlProc& descend)
{
    WalkEx(container, proc, descend);
}

void InFrontOf(QWidget* form, QWidget* other)
{
    if (!form || !other)
        return;
    // The first call puts form below other, the second puts other directly below form, which
    // leaves form on top.
    form->stackUnder(other);
    other->stackUnder(form);
}

QPoint GetRectPosInRect(const QRect& rect, const QRect& area)
{
    int x = rect.left(), w = rect.width(), y = rect.top(), h = rect.height();
    // The end is exclusive, left plus width, because QRect::right() is one less.
    FitAxis(x, w, area.left(), area.left() + area.width(), false);
    FitAxis(y, h, area.top(), area.top() + area.height(), false);
    return {x, y};
}

QRect GetRectBoundsInRect(const QRect& rect, const QRect& area)
{
    int x = rect.left(), w = rect.width(), y = rect.top(), h = rect.height();
    FitAxis(x, w, area.left(), area.left() + area.width(), true);
    FitAxis(y, h, area.top(), area.top() + area.height(), true);
    return {x, y, w, h};
}

bool ControlVisible(const QWidget* control)
{
    if (!control)
        return false;
    if (control->isWindow())
        return control->isVisible();
    // A child not shown yet is hidden without an explicit request and so counts as visible.
    return !(control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->testAttribute(Qt::WA_WState_Hidden));
}

bool ControlEnabled(const QWidget* control)
{
    return control && !control->testAttribute(Qt::WA_Disabled);
}
