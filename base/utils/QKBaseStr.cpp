/*
 * Every text passes through one helper that fixes the translation context; callers get the
 * template with its %1 and %2 still in place and fill them in.
 */
#include "base/utils/QKBaseStr.h"

#include <QtCore/QCoreApplication>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("QKBaseStr", text); }
} // namespace

QString SDirKannNichtGeloeschtWerden() { return tr("%1 kann nicht gelöscht werden!"); }
QString SFileCannotOpen() { return tr("Datei \"%1\" kann nicht geöffnet werden"); }
QString SFileCannotCreate() { return tr("Datei \"%1\" kann nicht erstellt werden"); }
QString SOSErrorText() { return tr("Systemfehler. Code: %1.\r\n%2"); }
QString SZLibDamaged() { return tr("Die komprimierte Datei \"%1\" ist beschädigt (%2)"); }
