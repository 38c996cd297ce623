#include "base/controls/CCtrlsMisc.h"

#include "base/controls/CCtrlsStyle.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyleOptionProgressBar>
#include <QtWidgets/QToolButton>

#include <cmath>

int CCtrlsMulDiv(int a, int b, int c)
{
    const long long n = (long long)a * b;
    const long long q = (std::llabs(n) * 2 + std::llabs(c)) / (2 * std::llabs(c));
    return int((n < 0) != (c < 0) ? -q : q);
}

namespace {

QColor Qc(TColor c) { return ColorToQColor(c); }

} // namespace

// ---------------------------------------------------------------- TCSplitter

TCSplitter::TCSplitter(QWidget* parent) : QFrame(parent)
{
    resize(4, height());
    setCursor(Qt::SplitHCursor);
    setAutoFillBackground(true);
}

void TCSplitter::SetTargetControl(QWidget* value)
{
    fTargetControl = value;
    if (!value || fAlign != alNone)
        return;
    const QRect t = value->geometry();
    const bool before = fOptions & SplitOpt(spTopOrLeft);
    if (fOrientation == spVertical)
        move(before ? t.left() - width() : t.left() + t.width(), y());
    else
        move(x(), before ? t.top() - height() : t.top() + t.height());
}

void TCSplitter::SetOrientation(TSplitOrientation value)
{
    if (value == fOrientation)
        return;
    fOrientation = value;
    if (DesignMode) {
        resize(height(), width());
        if (value == spHorizontal && fAlign == alLeft)
            fAlign = alTop;
        else if (value == spVertical && fAlign == alTop)
            fAlign = alLeft;
    }
    setCursor(value == spHorizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void TCSplitter::DrawSizingLine(bool show)
{
    if (!show) {
        delete fLine.data();
        return;
    }
    if (!fForm)
        return;
    constexpr int pen = 3;
    QRect r;
    if (fOrientation == spVertical)
        r = QRect(QPoint(fSplit.x() + width() / 2 - 1, fSplit.y() + pen), QPoint(fSplit.x() + width() / 2 + 1, height() - pen));
    else
        r = QRect(QPoint(fSplit.x() + pen, fSplit.y() + height() / 2 - 1), QPoint(width() - pen, fSplit.y() + height() / 2 + 1));
    auto* line = new QWidget(fForm);
    line->setObjectName(QStringLiteral("SizingLine"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, Qt::darkGray);
    line->setPalette(pal);
    line->setGeometry(QRect(mapTo(fForm, r.topLeft()), r.size()));
    line->show();
    line->raise();
    fLine = line;
}

void TCSplitter::BeginSizing(int x, int y)
{
    fInSizing = true;
    fDisplacement = fOrientation == spHorizontal ? y : x;
    fSplit = QPoint(0, 0);
    fForm = window();
    DrawSizingLine(true);
}

void TCSplitter::ChangeSizing(int x, int y)
{
    DrawSizingLine(false);
    const bool horz = fOrientation == spHorizontal;
    const bool topOrLeft = fOptions & SplitOpt(spTopOrLeft);
    const int barSize = horz ? height() : width();
    int pos = (horz ? y : x) - fDisplacement;
    QWidget* t = fTargetControl;
    QWidget* tp = t ? t->parentWidget() : nullptr;
    int mn = fMinOff, mx = fMaxOff;
    if (fOptions & SplitOpt(spClipToParent)) {
        const int ext = tp ? (horz ? tp->contentsRect().height() : tp->contentsRect().width()) : 0;
        if (mn == 0)
            mn = topOrLeft ? barSize : 0;
        if (mx == 0)
            mx = topOrLeft ? ext : ext - (horz ? t->y() : t->x()) - barSize;
    }
    if (t) {
        // The bar's offset inside the frame of comparison: the target, or its parent plus the bar.
        QWidget* frame = topOrLeft ? tp : t;
        const QPoint origin = frame ? frame->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : QPoint(0, 0);
        const int shift = (horz ? origin.y() : origin.x()) + (topOrLeft ? barSize : 0);
        int p = pos + shift;
        if ((fOptions & SplitOpt(spClipMax)) && p > mx)
            p = mx;
        else if ((fOptions & SplitOpt(spClipMin)) && p < mn)
            p = mn;
        pos = p - shift;
    }
    (horz ? fSplit.ry() : fSplit.rx()) = pos;
    DrawSizingLine(true);
}

void TCSplitter::EndSizing()
{
    DrawSizingLine(false);
    fInSizing = false;
    QWidget* t = fTargetControl;
    if (t) {
        const bool topOrLeft = fOptions & SplitOpt(spTopOrLeft);
        QRect g = t->geometry();
        if (fOrientation == spHorizontal) {
            const int mv = fSplit.y();
            if (topOrLeft)
                g.setTop(g.top() + mv);
            else
                g.setHeight(g.height() + mv);
        } else {
            const int mv = fSplit.x();
            if (topOrLeft)
                g.setLeft(g.left() + mv);
            else
                g.setWidth(g.width() + mv);
        }
        t->setGeometry(g);
        if (fAlign == alNone)
            SetTargetControl(t);
    }
    if (onSized)
        onSized(this, fOrientation == spHorizontal ? y() : x());
}

void TCSplitter::mousePressEvent(QMouseEvent* e)
{
    QFrame::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && fTargetControl && !fInSizing)
        BeginSizing(e->position().toPoint().x(), e->position().toPoint().y());
}

void TCSplitter::mouseMoveEvent(QMouseEvent* e)
{
    QFrame::mouseMoveEvent(e);
    if (fInSizing)
        ChangeSizing(e->position().toPoint().x(), e->position().toPoint().y());
}

void TCSplitter::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    if (fInSizing)
        EndSizing();
}

void TCSplitter::paintEvent(QPaintEvent* e)
{
    if (!(fOptions & SplitOpt(spTransparent))) {
        QFrame::paintEvent(e);
        return;
    }
    if (!DesignMode)
        return;
    QPainter p(this);
    p.setPen(QPen(Qc(clWindowText), 1, Qt::DashLine));
    p.setBrush(palette().color(QPalette::Window));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------- TCProgressBar

TCProgressBar::TCProgressBar(QWidget* parent) : QWidget(parent) { }

int TCProgressBar::BarLength() const
{
    if (fMin >= fMax || fPosition < fMin || fPosition > fMax)
        return -1;
    const QRect track = TrackRect();
    const int len = fOrientation == Qt::Horizontal ? track.width() : track.height();
    return CCtrlsMulDiv(fPosition - fMin, len, fMax - fMin);
}

void TCProgressBar::ForceNextPaint()
{
    FLastProgressPx = -2;
    update();
}

void TCProgressBar::UpdateIfChanged()
{
    if (fBarColor == clDefault || DesignMode || BarLength() != FLastProgressPx)
        update();
}

void TCProgressBar::SetRange(int min, int max)
{
    fMin = min;
    fMax = max;
    ForceNextPaint();
}

void TCProgressBar::SetPosition(int v)
{
    if (v == fPosition)
        return;
    fPosition = v;
    UpdateIfChanged();
}

void TCProgressBar::SetOrientation(Qt::Orientation o)
{
    fOrientation = o;
    ForceNextPaint();
}

void TCProgressBar::SetBarColor(TColor c)
{
    fBarColor = c;
    ForceNextPaint();
}

void TCProgressBar::SetBackgroundColor(TColor c)
{
    fBackgroundColor = c;
    ForceNextPaint();
}

void TCProgressBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ForceNextPaint();
}

void TCProgressBar::paintEvent(QPaintEvent*)
{
    ++fPaints;
    QPainter p(this);
    if (fBarColor == clDefault) {
        QStyleOptionProgressBar opt;
        opt.initFrom(this);
        opt.minimum = fMin;
        opt.maximum = fMax;
        opt.progress = std::clamp(fPosition, std::min(fMin, fMax), std::max(fMin, fMax));
        opt.state |= fOrientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None;
        style()->drawControl(QStyle::CE_ProgressBar, &opt, &p, this);
        return;
    }
    // Background: button-face corners and a rounded border in the style colour.
    const QRect r = rect();
    p.fillRect(r, Qc(clBtnFace));
    p.setPen(Qc(clVeltaraProgressbarBorder()));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);

    const QRect track = TrackRect();
    const int len = BarLength();
    p.fillRect(track, Qc(clVeltaraProgressbarBackground()));
    if (len > 0) {
        const QColor back = fBackgroundColor == clDefault ? Qc(clBtnFace) : Qc(fBackgroundColor);
        const QColor bar = Qc(fBarColor);
        QRect b;
        QLinearGradient g;
        if (fOrientation == Qt::Horizontal) {
            b = QRect(track.left(), track.top(), len, track.height());
            g = QLinearGradient(0, b.top(), 0, b.bottom() + 1);
        } else {
            b = QRect(track.left(), track.bottom() + 1 - len, track.width(), len);
            g = QLinearGradient(b.left(), 0, b.right() + 1, 0);
        }
        g.setColorAt(0, back);
        g.setColorAt(0.5, bar);
        g.setColorAt(1, back);
        p.fillRect(b, g);
    }
    FLastProgressPx = len < 0 ? -2 : len;
}

// ---------------------------------------------------------------- TColorButton

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) { setAttribute(Qt::WA_Hover); }

void TColorButton::SetBackColor(TColor c)
{
    if (c == FBackColor)
        return;
    FBackColor = c;
    update();
}

void TColorButton::SetForeColor(TColor c)
{
    if (c == FForeColor)
        return;
    FForeColor = c;
    update();
}

void TColorButton::SetHoverColor(TColor c)
{
    if (c == FHoverColor)
        return;
    FHoverColor = c;
    update();
}

void TColorButton::SetButtonStyle(bool aDefault)
{
    if (aDefault == fIsFocused)
        return;
    fIsFocused = aDefault;
    update();
}

void TColorButton::SetWordWrap(bool v)
{
    fWordWrap = v;
    update();
}

void TColorButton::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    if (DesignMode || fHovering)
        return;
    fHovering = true;
    FBackBeforeHoverColor = FBackColor;
    FBackColor = FHoverColor;
    update();
}

void TColorButton::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    if (DesignMode || !fHovering)
        return;
    fHovering = false;
    FBackColor = FBackBeforeHoverColor;
    update();
}

void TColorButton::changeEvent(QEvent* e)
{
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
}

QString TColorButton::WrapCaption(const QString& caption, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(caption) <= width)
        return caption;
    for (int i = 0; i < caption.length(); ++i) {
        const QChar c = caption.at(i);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            return caption; // the first word ends in time
        if (i > 0 && fm.horizontalAdvance(caption.left(i + 1)) > width)
            return caption.left(i) + u' ' + caption.mid(i);
    }
    return caption;
}

void TColorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qc(clBtnShadow));
    p.setBrush(Qc(FBackColor));
    p.drawRoundedRect(r, 1.5, 1.5);
    r.adjust(1, 1, -1, -1);
    if (!DesignMode && (isDown() || fIsFocused || hasFocus())) {
        p.setPen(Qc(clBtnHighlight));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, 1.5, 1.5);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect tr = rect().adjusted(2, 2, -2, -2);
    p.setFont(font());
    if (!isEnabled()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
        p.drawText(tr, Qt::AlignCenter | Qt::TextSingleLine, text());
        return;
    }
    p.setPen(Qc(FForeColor));
    if (fWordWrap && fontMetrics().horizontalAdvance(text()) > tr.width())
        p.drawText(tr, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
                   WrapCaption(text(), fontMetrics(), tr.width()));
    else
        p.drawText(tr, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ---------------------------------------------------------------- TCActionToolBar

TCActionToolBar::TCActionToolBar(QWidget* parent) : QToolBar(parent) { }

void TCActionToolBar::SetColorMapColor(TColor c)
{
    fColorMapColor = c;
    update();
}

void TCActionToolBar::SetDesignMode(bool value)
{
    if (value == fDesignMode)
        return;
    fDesignMode = value;
    update();
}

int TCActionToolBar::InsertPosition(QPoint p) const
{
    const QList<QAction*> list = actions();
    int best = -1;
    long long bestDist = 0;
    for (int i = 0; i < list.size(); ++i) {
        QWidget* w = widgetForAction(list[i]);
        if (!w || !w->isVisible())
            continue;
        const QPoint d = w->geometry().center() - p;
        const long long dist = (long long)d.x() * d.x() + (long long)d.y() * d.y();
        if (best < 0 || dist < bestDist) {
            best = i;
            bestDist = dist;
        }
    }
    if (best < 0)
        return int(list.size());
    const QRect g = widgetForAction(list[best])->geometry();
    const bool after = orientation() == Qt::Horizontal ? p.x() > g.center().x() : p.y() > g.center().y();
    return best + (after ? 1 : 0);
}

void TCActionToolBar::DoDropActions(const QList<QAction*>& dropped, int x, int y)
{
    int pos = InsertPosition(QPoint(x, y));
    for (QAction* a : dropped) {
        const QList<QAction*> list = actions();
        QAction* before = pos < list.size() ? list[pos] : nullptr;
        if (before == a) {
            ++pos;
            continue;
        }
        insertAction(before, a);
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
            b->setToolButtonStyle(a->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        pos = int(actions().indexOf(a)) + 1;
    }
}

void TCActionToolBar::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        p.fillRect(rect(), Qc(fColorMapColor));
    }
    QToolBar::paintEvent(e);
    if (!fDesignMode)
        return;
    QPainter p(this);
    p.setPen(QPen(Qc(clVeltaraRot()), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
