/*
 * Draws a label's text cut to the available width and bases its size hints on the font and
 * margins, not on the text, so changing the text leaves the layout alone. GezeigterText supplies
 * the cut text to both painting and the tooltip test.
 */
#include "base/forms/GekuerzterText.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

TGekuerzterText::TGekuerzterText(int zeichen, QWidget* parent) : QLabel(parent), fZeichen(qMax(zeichen, 1))
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void TGekuerzterText::BreiteFesthalten()
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString TGekuerzterText::GezeigterText() const
{
    const int breite = contentsRect().width() > 0 ? contentsRect().width() : sizeHint().width();
    // Text that fits comes back unchanged, which lets event() detect a cut by comparing.
    return fontMetrics().elidedText(text(), Qt::ElideRight, breite);
}

QSize TGekuerzterText::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    // With an average width of 7 pixels, 10 characters and no margins the hint is 70 wide.
    return QSize(fm.averageCharWidth() * fZeichen + m.left() + m.right(), fm.height() + m.top() + m.bottom());
}

QSize TGekuerzterText::minimumSizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    return QSize(fm.horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(), fm.height() + m.top() + m.bottom());
}

bool TGekuerzterText::event(QEvent* e)
{
    // A cut text shows itself whole under the mouse.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && GezeigterText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(e);
}

void TGekuerzterText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawItemText(&p, contentsRect(), int(alignment()), opt.palette, isEnabled(), GezeigterText(), foregroundRole());
}

void UmbrechenOhneBreitenbedarf(QLabel* label)
{
    label->setWordWrap(true);
    QSizePolicy p(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A new policy starts without height-for-width; with it the layout asks for the height that
    // the wrapped lines need.
    p.setHeightForWidth(true);
    label->setSizePolicy(p);
}
