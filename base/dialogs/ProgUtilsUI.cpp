/*
 * Lets a widget accept dropped files, answers whether spelling is checked automatically or on
 * demand, and lightens colours. For drops, a helper object filters the events of one registered
 * control: the drag's entry decides whether the data is usable, moves and the drop build on that
 * decision, and the drop passes each file to the store event. The spelling functions ask the
 * ClientSpellingSettings hook anew on each call, so a change there takes effect at once.
 */
#include "base/dialogs/ProgUtilsUI.h"

#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtGui/QAction>

#include <cstring>

// ---------------------------------------------------------------- drop target

const QString TOLEDropTargetHelper::FileDescriptorFormat = QStringLiteral("application/x-qt-windows-mime;value=\"FileGroupDescriptorW\"");
const QString TOLEDropTargetHelper::FileContentsFormat = QStringLiteral("application/x-qt-windows-mime;value=\"FileContents\"");

namespace {

// The first name of the descriptor list, cleaned for the file system; none for a list that is
// empty or cut off.
QString FirstDescriptorName(const QByteArray& descriptor)
{
    constexpr qsizetype entrySize = 592, nameOffset = 72, nameChars = 260;
    quint32 count = 0;
    // One full record is required: 4 + 592 = 596 bytes. The name starts at byte 4 + 72 = 76 and
    // takes 260 * 2 = 520 bytes, so it ends exactly at 596 and the copy below stays inside the
    // data.
    if (descriptor.size() < 4 + entrySize)
        return QString();
    std::memcpy(&count, descriptor.constData(), 4);
    if (count == 0)
        return QString();
    char16_t name[nameChars];
    std::memcpy(name, descriptor.constData() + 4 + nameOffset, sizeof(name));
    qsizetype length = 0;
    // The bound matters because a name may fill all 260 characters without a closing zero.
    while (length < nameChars && name[length] != 0)
        ++length;
    return CleanFilename(QString::fromUtf16(name, length));
}

} // namespace

TOLEDropTargetHelper::TOLEDropTargetHelper(QObject* owner) : QObject(owner) { }

TOLEDropTargetHelper::~TOLEDropTargetHelper() { UnregisterDropTarget(); }

// The old registration is undone before the accept flag is read. Registering the same control
// twice therefore still remembers the flag it had at first, not the true set here.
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

// Can be called repeatedly. The QPointer is null once the control has been destroyed, and then
// there is nothing to restore. The receiver must be worked out as in RegisterDropTarget, or the
// filter would stay on the viewport.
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
    if (!data)
        return false;
    if (data->hasFormat(FileDescriptorFormat))
        return true;
    for (const QUrl& u : data->urls())
        if (u.isLocalFile())
            return true;
    return false;
}

// Drag and drop events are answered here and not passed on (true), so the control's own drop
// handling never sees them. OnAcceptDrop is not asked on entry, only on each move and again at the
// drop.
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
            // The filter sits on the viewport, so the position is already in the coordinates
            // indexAt expects. The current row follows the pointer, which lets a store event tell
            // from it where the file was dropped; over empty space the last row stays current.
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
        // A copy, so that a store event which unregisters or re-registers the target does not
        // destroy the function while it runs.
        const TOLEDropTargetStoreEvent store = fStoreEvent;
        const QMimeData* data = e->mimeData();
        bool files = false;
        // Three local files make three calls, each with a path and no bytes.
        for (const QUrl& u : data->urls())
            if (u.isLocalFile() && store) {
                files = true;
                store(u.toLocalFile(), nullptr, 0);
            }
        // Paths take precedence: a source offering both paths and descriptors has its files stored
        // once.
        if (files || !store || !data->hasFormat(FileDescriptorFormat))
            return true;
        // The window system hands over the contents of the first attachment only; a name
        // without its bytes is no file to take (nor one to look for beside the program).
        const QString name = FirstDescriptorName(data->data(FileDescriptorFormat));
        const QByteArray content = data->data(FileContentsFormat);
        if (!name.isEmpty() && !content.isEmpty())
            store(name, content.constData(), content.size());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------- spelling settings

std::function<TSpellingSettings()> ClientSpellingSettings;

namespace {
TSpellingSettings CurrentSpellingSettings()
{
    return ClientSpellingSettings ? ClientSpellingSettings() : TSpellingSettings();
}
} // namespace

// With the same settings at most one of this and RechtschreibungManuell is true; both are false
// for kind 4 or when spelling is disabled.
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
    // Lightness 0.5 becomes 0.6 and 0.85 becomes 0.95, while 0.95 gets only the missing 0.05 and
    // ends at 1.0. The min below catches rounding that would exceed the valid range. Greys have
    // hue -1, which fromHslF accepts.
    const float change = l >= 0.9f ? 1.0f - l : 0.1f;
    return QColorToColor(QColor::fromHslF(c.hslHueF(), c.hslSaturationF(), std::min(1.0f, l + change)).toRgb());
}
