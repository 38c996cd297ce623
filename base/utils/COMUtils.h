#pragma once
// Whether an outside component class is installed, asked by its class id. Linux has no COM:
// installed components register their program identifier under HKEY_CLASSES_ROOT\CLSID\{id}\ProgID
// of the registry stand-in, as their installers did on Windows.

#include <QtCore/QString>
#include <QtCore/QUuid>

// The registered program identifier, or an empty text; restores the floating-point state after.
QString CLSIDToProgID(const QUuid& classId);
bool IsCLSIDRegistered(const QUuid& classId);
