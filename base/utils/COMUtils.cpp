/*
 * Looks a class id up in the registry and treats a missing, empty or unreadable entry alike as not
 * registered.
 */
#include "base/utils/COMUtils.h"

#include "base/utils/FPUUtils.h"
#include "base/utils/Registry.h"

QString CLSIDToProgID(const QUuid& classId)
{
    QString progId;
    try {
        TRegistry reg(HKEY_CLASSES_ROOT);
        const QString key = QStringLiteral("\\CLSID\\") + classId.toString(QUuid::WithBraces).toUpper()
            + QStringLiteral("\\ProgID");
        if (!classId.isNull() && reg.OpenKeyReadOnly(key))
            progId = reg.ReadString(QString());
    } catch (const Exception&) {
        progId.clear(); // an unreadable entry counts as not registered
    }
    // Reached after a caught failure too, because the handler falls through to here.
    FPUInit();
    return progId;
}

bool IsCLSIDRegistered(const QUuid& classId) { return !CLSIDToProgID(classId).isEmpty(); }
