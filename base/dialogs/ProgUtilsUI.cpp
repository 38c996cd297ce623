#include "base/dialogs/ProgUtilsUI.h"

#include "base/utils/Rtl.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QCursor>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

// ---------------------------------------------------------------- drop target

TOLEDropTargetHelper::TOLEDropTargetHelper(QObject* owner) : QObject(owner) { }

TOLEDropTargetHelper::~TOLEDropTargetHelper() { UnregisterDropTarget(); }

void TOLEDropTargetHelper::RegisterDropTarget(QWidget* control, TOLEDropTargetStoreEvent storeEvent)
{
    Assert(bool(storeEvent), QStringLiteral("ProgUtilsUI.TOLEDropTargetHelper.RegisterDropTarget"));
    UnregisterDropTarget();
    fTargetControl = control;
    fStoreEvent = std::move(storeEvent);
    if (!control)
        return;
    // A list's drops arrive at its viewport.
    QWidget* receiver = control;
    if (auto* view = qobject_cast<QAbstractItemView*>(control))
        receiver = view->viewport();
    fHadAcceptDrops = control->acceptDrops();
    control->setAcceptDrops(true);
    receiver->installEventFilter(this);
}

void TOLEDropTargetHelper::UnregisterDropTarget()
{
    if (fTargetControl) {
        QWidget* receiver = fTargetControl;
        if (auto* view = qobject_cast<QAbstractItemView*>(fTargetControl.data()))
            receiver = view->viewport();
        receiver->removeEventFilter(this);
        fTargetControl->setAcceptDrops(fHadAcceptDrops);
    }
    fTargetControl = nullptr;
    fStoreEvent = nullptr;
}

bool TOLEDropTargetHelper::Offers(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile())
            return true;
    return false;
}

bool TOLEDropTargetHelper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        fAllowDrop = Offers(e->mimeData());
        if (fAllowDrop) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else
            e->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        const bool ok = fAllowDrop && (!OnAcceptDrop || OnAcceptDrop(e->mimeData()));
        if (auto* view = qobject_cast<QAbstractItemView*>(fTargetControl.data())) {
            const QModelIndex row = view->indexAt(e->position().toPoint());
            if (row.isValid())
                view->setCurrentIndex(row);
        }
        if (ok) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else
            e->ignore();
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!fAllowDrop || !e->mimeData() || (OnAcceptDrop && !OnAcceptDrop(e->mimeData()))) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        const TOLEDropTargetStoreEvent store = fStoreEvent;
        for (const QUrl& u : e->mimeData()->urls())
            if (u.isLocalFile() && store)
                store(u.toLocalFile(), nullptr, 0);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------- menu hint

TMenuItemHint::TMenuItemHint(QObject* owner) : QObject(owner)
{
    FShowTimer.setSingleShot(true);
    FShowTimer.setInterval(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    FHideTimer.setSingleShot(true);
    FHideTimer.setInterval(5000);
    connect(&FShowTimer, &QTimer::timeout, this, &TMenuItemHint::ShowHint);
    connect(&FHideTimer, &QTimer::timeout, this, &TMenuItemHint::HideHint);
}

TMenuItemHint::~TMenuItemHint()
{
    FShowTimer.stop();
    FHideTimer.stop();
    delete fWindow;
}

void TMenuItemHint::DoActivateHint(QAction* menuItem)
{
    HideHint();
    FShowTimer.stop();
    const QString hint = menuItem ? menuItem->statusTip() : QString();
    if (hint.isEmpty()) {
        FActiveMenuItem = nullptr;
        fText.clear();
        return;
    }
    FActiveMenuItem = menuItem;
    fText = hint;
    FShowTimer.start();
    FHideTimer.start();
}

void TMenuItemHint::ShowHint()
{
    FShowTimer.stop();
    if (fText.isEmpty())
        return;
    if (!fWindow) {
        fWindow = new QLabel(nullptr, Qt::ToolTip);
        fWindow->setObjectName(QStringLiteral("MenuItemHint"));
        fWindow->setMargin(0);
        fWindow->setIndent(0);
        fWindow->setContentsMargins(3, 2, 3, 2);
    }
    QPalette p = fWindow->palette();
    p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    fWindow->setPalette(p);
    fWindow->setAutoFillBackground(true);
    fWindow->setText(fText);
    const QFontMetrics fm(fWindow->font());
    const QRect text = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::TextExpandTabs, fText);
    fWindow->setGeometry(QRect(QCursor::pos() + QPoint(16, 16), QSize(text.width() + 6, text.height() + 4)));
    fWindow->show();
}

void TMenuItemHint::HideHint()
{
    FHideTimer.stop();
    if (fWindow)
        fWindow->hide();
}

// ---------------------------------------------------------------- spelling settings

std::function<TSpellingSettings()> ClientSpellingSettings;

namespace {
TSpellingSettings CurrentSpellingSettings()
{
    return ClientSpellingSettings ? ClientSpellingSettings() : TSpellingSettings();
}
} // namespace

bool RechtschreibungAutomatisch(int kind)
{
    const TSpellingSettings s = CurrentSpellingSettings();
    return kind != 4 && s.enabled && s.automatic;
}

bool RechtschreibungManuell(int kind)
{
    const TSpellingSettings s = CurrentSpellingSettings();
    return kind != 4 && s.enabled && !s.automatic;
}

std::shared_ptr<ISpellchecker> RechtschreibpruefungHolen()
{
    std::shared_ptr<ISpellchecker> checker = TSpellchecker::GetIt();
    if (!CurrentSpellingSettings().enabled || !checker || !checker->IsReady())
        return nullptr;
    return checker;
}

// ---------------------------------------------------------------- colours

TColor FarbeAufhellen(TColor colour)
{
    const QColor c = ColorToQColor(colour).toHsl();
    const float l = c.lightnessF();
    const float change = l >= 0.9f ? 1.0f - l : 0.1f;
    return QColorToColor(QColor::fromHslF(c.hslHueF(), c.hslSaturationF(), std::min(1.0f, l + change)).toRgb());
}
