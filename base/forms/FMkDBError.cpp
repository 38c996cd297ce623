/*
 * Builds the database error window and shows it modally. The constructor puts the controls at
 * their designed places; from then on resizeEvent fits panel, memos and button to the form's
 * current size. showErrorWindow creates the form, lets UpdateHeights enlarge it for longer texts,
 * fills the memos and runs it. UpdateHeights has to run before the details are opened, because it
 * freezes the form's height and records the height of the details memo, which sbDetailsClick
 * passes on to ShowOrHideDetails.
 */
#include "base/forms/FMkDBError.h"

#include "base/forms/Application.h"
#include "base/forms/FException.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAcc.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

// The memo is made to look like a label: no frame, no focus, no scroll bars, and the button colour
// of the palette as background. The parent widget owns it.
QPlainTextEdit* newInfoMemo(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setFrameShape(QFrame::NoFrame);
    QFont f = m->font();
    f.setBold(true);
    f.setPointSize(8);
    m->setFont(f);
    QPalette pal = m->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    m->setPalette(pal);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setGeometry(geometry);
    return m;
}

// The memos keep the designed right margin of the panel.
constexpr int kMemoLeft = 50;
constexpr int kMemoRightMargin = 12;
constexpr int kPanelMargin = 6;
constexpr int kButtonWidth = 80, kButtonHeight = 26;

} // namespace

TfmMkDBError::TfmMkDBError(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMkDBError"));
    setWindowTitle(QStringLiteral("Datenbankfehler"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(DesignedWidth, DesignedHeight);
    pnInfo = new QWidget(this);
    pnInfo->setObjectName(QStringLiteral("pnInfo"));
    pnInfo->setGeometry(kPanelMargin, kPanelMargin, 425, 122);
    Image1 = new QLabel(pnInfo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 12, 32, 32);
    sbDetails = NewDetailsButton(pnInfo);
    sbDetails->setFocusPolicy(Qt::NoFocus); // a speed button: the focus stays on OK
    meStatusText = newInfoMemo(pnInfo, "meStatusText", QRect(kMemoLeft, 12, 363, 56));
    meFilename = newInfoMemo(pnInfo, "meFilename", QRect(kMemoLeft, 74, 363, 36));
    meDetails = newInfoMemo(pnInfo, "meDetails", QRect(kMemoLeft, 116, 363, 113));
    meDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    meDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    meDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    meDetails->hide();
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbOk->setAutoDefault(true);
    // OK is also the cancel button: Escape closes the window with the same result.
    WireOkAndEscape(this, nbOk, NewAction(QStringLiteral("acAbbrechen"), QString()));
    ConnectGuarded(sbDetails, &QToolButton::clicked, [this] { sbDetailsClick(); });
    // Lays out the children at once; null says that there is no real event to hand to the base
    // class.
    resizeEvent(nullptr);
}

void TfmMkDBError::resizeEvent(QResizeEvent* e)
{
    if (e)
        TFormBase::resizeEvent(e);
    // All but 46 pixels (168 - 122) of the form's height go to the panel; the rest is for the
    // button row. A form 188 high gets a panel of 142.
    const int panelHeight = std::max(10, height() - (DesignedHeight - 122));
    pnInfo->setGeometry(kPanelMargin, kPanelMargin, std::max(10, width() - 2 * kPanelMargin), panelHeight);
    // At the designed width of 437 the panel is 425 wide, which leaves 425 - 50 - 12 = 363 for the
    // memos.
    const int memoWidth = std::max(10, pnInfo->width() - kMemoLeft - kMemoRightMargin);
    for (QPlainTextEdit* m : {meStatusText, meFilename})
        m->setGeometry(kMemoLeft, m->y(), memoWidth, m->height());
    // While anchored, the details memo ends 12 pixels above the lower edge of the panel. Otherwise
    // it keeps its own height, which UpdateHeights records.
    const int detailHeight = fDetailsAnchored ? std::max(10, panelHeight - kMemoRightMargin - meDetails->y())
                                              : meDetails->height();
    meDetails->setGeometry(kMemoLeft, meDetails->y(), memoWidth, detailHeight);
    nbOk->setGeometry(width() - kButtonWidth - kPanelMargin, height() - kButtonHeight - kPanelMargin, kButtonWidth,
                      kButtonHeight);
}

void TfmMkDBError::UpdateHeights(int incStatusHeight)
{
    meStatusText->resize(meStatusText->width(), meStatusText->height() + incStatusHeight);
    meFilename->move(meFilename->x(), meFilename->y() + incStatusHeight);
    meDetails->move(meDetails->x(), meDetails->y() + incStatusHeight);
    // The maximum set by an earlier call has to be lifted first, or resize would be held to it and
    // the form could not grow.
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(width(), height() + incStatusHeight);
    setMinimumWidth(width());
    setMinimumHeight(height());
    setMaximumHeight(height());
    fStdDetailHeight = meDetails->height();
}

void TfmMkDBError::FormShow()
{
    TFormBase::FormShow();
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    // Growing by 0 moves nothing; it freezes the size that the form has when it is shown.
    UpdateHeights(0);
}

void TfmMkDBError::LoadDetails()
{
    if (fDetailsLoaded)
        return;
    // The lines are appended at the first opening only, so toggling the details does not repeat
    // them.
    fDetailsLoaded = true;
    AppendExceptionInfos(meDetails);
}

void TfmMkDBError::sbDetailsClick()
{
    const bool down = sbDetails->isChecked();
    if (down)
        LoadDetails();
    // Set before the form changes its height, because resizeEvent reads the flag to decide whether
    // the details memo follows the panel.
    fDetailsAnchored = down;
    ShowOrHideDetails(this, down, meFilename, meDetails, fStdDetailHeight);
}

namespace {

void showErrorWindow(const TMkDBErrorTexts& texts, TMsgDlgType beep)
{
    std::unique_ptr<TfmMkDBError> form(TFormBase::CreateForm<TfmMkDBError>());
    // 20 pixels scaled by a percentage in whole numbers: 100 gives 20, 150 gives 30.
    if (texts.taller)
        form->UpdateHeights(glbScaledPrz * 20 / 100);
    // The texts break lines the Windows way; a memo wants one line break character.
    auto lines = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    form->meStatusText->setPlainText(lines(texts.statusText));
    form->meFilename->setPlainText(lines(texts.fileName));
    // Filled before the window is shown: setPlainText replaces the content, and LoadDetails later
    // appends to it.
    form->meDetails->setPlainText(lines(texts.details.join(QLatin1Char('\n'))));
    form->HelpContext = texts.helpContext;
    // Centre on centre with the main form; without one the position is left alone.
    if (TFormBase* main = Application().MainForm())
        form->move(main->geometry().center() - form->rect().center());
    UiServices().Beep(beep);
    form->ShowModal();
}

} // namespace

void ShowDBError(const EMkError& e) { showErrorWindow(DBErrorTexts(e), mtError); }

void ShowLockedRecord(const EMkError& e) { showErrorWindow(LockedRecordTexts(e), mtWarning); }
