#include "base/schema/XLSExportDatei.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

QString XLSExportZieldatei(const QString& ordner, const QString& name)
{
    const QString basis = QDir(ordner).filePath(name.isEmpty() ? QStringLiteral("Export") : name);
    QString datei = basis + QStringLiteral(".xlsx");
    for (int i = 1; QFileInfo::exists(datei); ++i)
        datei = basis + QStringLiteral("_%1.xlsx").arg(i);
    return datei;
}
