#pragma once
// A document dragged out of a mail client as the window system hands it over: no path, only the
// attachment's name in a descriptor list and its bytes.

#include "base/dialogs/ProgUtilsUI.h"

#include <QtCore/QMimeData>
#include <QtWidgets/QApplication>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDragMoveEvent>
#include <QtGui/QDropEvent>

#include <cstring>
#include <memory>

namespace qktest {

// The descriptor list holds `names` (the first of them with `bytes`); a list of none is empty.
inline std::unique_ptr<QMimeData> MailAnhang(const QStringList& names, const QByteArray& bytes)
{
    constexpr int entrySize = 592, nameOffset = 72, nameChars = 260;
    QByteArray descriptor(4 + entrySize * names.size(), '\0');
    const quint32 count = quint32(names.size());
    std::memcpy(descriptor.data(), &count, 4);
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].left(nameChars - 1);
        std::memcpy(descriptor.data() + 4 + i * entrySize + nameOffset, name.utf16(), name.size() * 2);
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setData(TOLEDropTargetHelper::FileDescriptorFormat, descriptor);
    mime->setData(TOLEDropTargetHelper::FileContentsFormat, bytes);
    return mime;
}

// Drags `data` over `target` and drops it there as the window system does; answers whether the
// drop was taken.
inline bool ZiehenUndAblegen(QWidget* target, QMimeData* data, QPoint pos = QPoint(10, 10))
{
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace qktest
