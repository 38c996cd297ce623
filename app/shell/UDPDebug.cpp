/*
 * Writes the text unquoted to Qt's debug output.
 */
#include "app/shell/UDPDebug.h"

#include <QtCore/QDebug>

namespace UDPDebug {

void DebugSenden(const QString& text)
{
    qDebug().noquote() << text;
}

} // namespace UDPDebug
