#include "base/forms/FException.h"

#include "base/utils/PelkitDebugUtils.h"
#include "base/utils/Rtl.h"
#include "base/utils/VersionUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

std::function<QList<const void*>()> LastExceptionStack;

void GetExceptionInfos(QStringList& lines)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    lines << program + QStringLiteral(": ") + EXEVersionInfo().infoLong();
    if (!LastExceptionStack)
        return;
    for (const void* address : LastExceptionStack()) {
        QString module;
        uint32_t section = 0;
        uintptr_t offset = 0;
        try {
            GetLogicalAddress(address, module, section, offset);
        } catch (const Exception&) {
            module.clear();  // an address outside every module is shown without one
        }
        lines << QStringLiteral("[%1:%2]")
                     .arg(QFileInfo(module).completeBaseName())
                     .arg(quintptr(ConvertAddr(address)), 8, 16, QLatin1Char('0'));
    }
}

TfmException::TfmException(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmException"));
    setWindowTitle(QStringLiteral("Ausnahmefehler"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(DesignedWidth, 145);
    pnInfo = new QWidget(this);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));
    imIcon = new QLabel(pnInfo);
    imIcon->setObjectName(QStringLiteral("imIcon"));
    imIcon->setGeometry(12, 12, 32, 32);
    sbDetails = NewDetailsButton(pnInfo);
    meMessage = new QPlainTextEdit(pnInfo);
    meMessage->setObjectName(QStringLiteral("meMessage"));
    meMessage->setReadOnly(true);
    meMessage->setFrameShape(QFrame::NoFrame);
    meMessage->setFocusPolicy(Qt::NoFocus);
    meMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    meMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    meMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = meMessage->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    meMessage->setPalette(pal);
    meMessage->setGeometry(50, 12, 318, 75);
    meDetails = new QPlainTextEdit(pnInfo);
    meDetails->setObjectName(QStringLiteral("meDetails"));
    meDetails->setReadOnly(true);
    QFont bold = meDetails->font();
    bold.setBold(true);
    meDetails->setFont(bold);
    meDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    meDetails->setGeometry(50, 93, 318, 113);
    meDetails->hide();
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    nbHelp->setObjectName(QStringLiteral("nbHelp"));
    WireOkAndEscape(this, nbOk, NewAction(QStringLiteral("acAbbrechen"), QString()));
    ConnectGuarded(sbDetails, &QToolButton::clicked, [this] { sbDetailsClick(); });
    resizeEvent(nullptr);
}

void TfmException::resizeEvent(QResizeEvent* e)
{
    if (e)
        TFormBase::resizeEvent(e);
    // the panel fills the form above the buttons; the memos keep their right margin
    const int buttonTop = height() - 33;
    pnInfo->setGeometry(0, 0, width(), buttonTop);
    const int right = width() - (DesignedWidth - 368);
    meMessage->setGeometry(50, meMessage->y(), std::max(10, right - 50), meMessage->height());
    if (meDetails->isVisible())
        meDetails->setGeometry(50, meDetails->y(), std::max(10, right - 50), std::max(10, buttonTop - 4 - meDetails->y()));
    else
        meDetails->setGeometry(50, meDetails->y(), std::max(10, right - 50), meDetails->height());
    nbHelp->setGeometry(width() - 90, buttonTop + 4, 80, 25);
    if (!nbHelp->isHidden())
        nbOk->setGeometry(width() - 176, buttonTop + 4, 80, 25);
    else
        nbOk->setGeometry(nbHelp->geometry());
}

void TfmException::FormShow()
{
    TFormBase::FormShow();
    setFixedHeight(height());
    fStdDetailHeight = meDetails->height();
    imIcon->setPixmap(style()->standardIcon(IconID).pixmap(32, 32));
    nbHelp->hide();
    nbOk->setGeometry(nbHelp->geometry());

    const QFontMetrics fm(meMessage->font());
    const int clientWidth = meMessage->viewport()->width();
    int w = clientWidth;
    const QStringList lines = meMessage->toPlainText().split(u'\n');
    for (const QString& line : lines)
        w = std::max(w, fm.horizontalAdvance(line) + 2 * int(meMessage->document()->documentMargin()));
    int newWidth = width() + w - clientWidth;
    bool scroll = lines.size() > 5;
    if (newWidth > 3 * DesignedWidth) {
        newWidth = 3 * DesignedWidth;
        scroll = true;
    }
    if (newWidth > GetCurrMonitorClientRect().width()) {
        newWidth = 2 * DesignedWidth;
        scroll = true;
    }
    if (scroll)
        meMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    resize(newWidth, height());
    setMinimumWidth(newWidth);
    meMessage->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QToolButton* NewDetailsButton(QWidget* panel)
{
    auto* b = new QToolButton(panel);
    b->setObjectName(QStringLiteral("sbDetails"));
    b->setGeometry(12, 50, 32, 32);
    b->setCheckable(true);
    b->setToolTip(QStringLiteral("Details ein-/ausblenden"));
    b->setArrowType(Qt::DownArrow);
    return b;
}

void WireOkAndEscape(TFormBase* form, QPushButton* ok, QAction* esc)
{
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    form->addAction(esc);
    form->ConnectGuarded(ok, &QPushButton::clicked, [form] { form->SetModalResult(mrOk); });
    form->ConnectGuarded(esc, &QAction::triggered, [form] { form->SetModalResult(mrOk); });
}

void AppendExceptionInfos(QPlainTextEdit* memo)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    QStringList lines;
    GetExceptionInfos(lines);
    for (const QString& line : lines)
        memo->appendPlainText(line);
}

void ShowOrHideDetails(QWidget* form, bool show, const QWidget* above, QPlainTextEdit* details, int stdDetailHeight)
{
    if (show) {
        form->setMaximumHeight(QWIDGETSIZE_MAX);
        const int grow = (details->y() + stdDetailHeight) - (above->y() + above->height());
        details->show();
        form->resize(form->width(), form->height() + grow);
    } else {
        details->hide();
        details->resize(details->width(), stdDetailHeight);
        form->resize(form->minimumWidth(), form->minimumHeight());
        form->setMaximumHeight(form->minimumHeight());
    }
}

void TfmException::LoadDetails()
{
    if (!meDetails->toPlainText().isEmpty())
        return;
    AppendExceptionInfos(meDetails);
}

void TfmException::sbDetailsClick()
{
    if (sbDetails->isChecked())
        LoadDetails();
    ShowOrHideDetails(this, sbDetails->isChecked(), meMessage, meDetails, fStdDetailHeight);
}
