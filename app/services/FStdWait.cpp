/*
 * Draws the standard wait window and turns the calls of the wait framework into changes of its
 * labels, progress bar and cancel button. A run begins with DoStart, sets title and range in
 * DoInit, advances through DoInfo or DoStepIt and ends with DoStop. The labels that change are
 * repainted directly, so a caller that does not return to the event loop still shows its progress.
 */
#include "app/services/FStdWait.h"

#include "base/forms/DynImageStore.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// The content sits in a widget of its own, while the cancel button stays outside it and hidden
// until DoEnableAbort. A click on it calls the base class's DoAbort.
TfmStdWait::TfmStdWait(QWidget* owner) : TfmBaseWait(owner)
{
    setObjectName(QStringLiteral("fmStdWait"));
    auto* layout = new QVBoxLayout(this);
    fInhalt = new QWidget(this);
    auto* inhalt = new QVBoxLayout(fInhalt);
    inhalt->setContentsMargins(0, 0, 0, 0);
    imWait = new QLabel(fInhalt);
    imWait->setObjectName(QStringLiteral("imWait"));
    lbTitle = new QLabel(fInhalt);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    // Plain text is forced on both labels because callers supply the wording; a title containing a
    // "<" must not be read as rich text.
    lbTitle->setTextFormat(Qt::PlainText);
    lbInfo = new QLabel(fInhalt);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setTextFormat(Qt::PlainText);
    lbInfo->setWordWrap(true);
    pbWait = new QProgressBar(fInhalt);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    pbWait->setTextVisible(false);
    pbWait->setStyleSheet(QStringLiteral("QProgressBar { background: #84a1bd; } QProgressBar::chunk { background: #1f4267; }"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    nbCancel->hide();
    // The casts give the list one element type, which the compiler cannot deduce from different
    // widget classes.
    for (QWidget* w : {static_cast<QWidget*>(imWait), static_cast<QWidget*>(lbTitle), static_cast<QWidget*>(lbInfo),
                       static_cast<QWidget*>(pbWait)})
        inhalt->addWidget(w);
    layout->addWidget(fInhalt);
    layout->addWidget(nbCancel, 0, Qt::AlignHCenter);
    connect(nbCancel, &QPushButton::clicked, this, [this] { DoAbort(); });
    resize(360, 140);
}

void TfmStdWait::BildLaden()
{
    // The program's image store: group 2, image 4, its first picture; none while no image set
    // is registered.
    try {
        if (TImageCollection* c = TDynImageStore::GetGlb()->GetImageCollectionByID(2, 4); c && c->Count() > 0)
            imWait->setPixmap(QPixmap::fromImage(c->Image(0)));
    } catch (const Exception&) {
    }
}

// The texts are cleared only while the window is hidden. A start during a visible wait keeps the
// outer title until DoInit brings a new one.
void TfmStdWait::DoStart()
{
    BildLaden();
    if (!isVisible()) {
        for (QLabel* l : {lbTitle, lbInfo}) {
            l->clear();
            l->setToolTip(QString());
        }
    }
}

void TfmStdWait::DoStop() { fAnimation = false; }

// An empty text keeps title and info; a new title clears the info line, which belonged to the
// previous step. Reversed limits are swapped, so 10 and 0 give the range 0 to 10. A -1 in either
// limit means no measurable progress and hides the bar.
void TfmStdWait::DoInit(int32_t min, int32_t max, const QString& text)
{
    if (!text.isEmpty()) {
        lbTitle->setText(text);
        lbTitle->setToolTip(text);
        lbInfo->clear();
        lbInfo->setToolTip(QString());
    }
    if (max < min)
        std::swap(min, max);
    if (min != -1 && max != -1) {
        // Minimum below maximum at every moment: the order depends on where the range moves.
        if (pbWait->maximum() < min) {
            pbWait->setMaximum(max);
            pbWait->setMinimum(min);
        } else {
            pbWait->setMinimum(min);
            pbWait->setMaximum(max);
        }
        // A range that ends at 0 hides the bar, since Qt would draw 0..0 as a busy indicator.
        pbWait->setVisible(max != 0);
    } else {
        pbWait->hide();
    }
    fAnimation = true;
    lbTitle->repaint();
}

void TfmStdWait::DoInfo(int32_t position, const QString& text)
{
    // -1 leaves the bar alone, so a caller can change just the text. Other positions are clamped
    // because QProgressBar ignores values outside its range: 150 in 0..100 shows as 100.
    if (position != -1)
        pbWait->setValue(std::clamp(position, pbWait->minimum(), pbWait->maximum()));
    if (!text.isEmpty()) {
        lbInfo->setText(text);
        lbInfo->setToolTip(text);
        lbInfo->repaint();
    }
}

// Stops at the maximum, so surplus steps leave a full bar.
void TfmStdWait::DoStepIt() { pbWait->setValue(std::min(pbWait->value() + 1, pbWait->maximum())); }

void TfmStdWait::DoEnableAbort() { nbCancel->show(); }

void TfmStdWait::DoDisableAbort() { nbCancel->hide(); }

void TfmStdWait::paintEvent(QPaintEvent* e)
{
    TfmBaseWait::paintEvent(e);
    // Without a border the window draws a raised edge of its own.
    if (windowFlags() & Qt::FramelessWindowHint) {
        QPainter p(this);
        QStyleOptionFrame o;
        o.initFrom(this);
        o.rect = rect();
        o.lineWidth = 2;
        o.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_Frame, &o, &p, this);
    }
}
