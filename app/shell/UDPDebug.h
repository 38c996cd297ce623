#pragma once
// The developer's trace of the start, the shell and its error handler: short texts written to the
// debugger output of the process, for nobody but the developer to read.

#include <QtCore/QString>

namespace UDPDebug {
void DebugSenden(const QString& text);
} // namespace UDPDebug
