/*
 * Picks an unused workbook name in a folder and writes the workbook through a temporary file that
 * replaces the target on commit.
 */
#include "base/schema/XLSExportDatei.h"

#include "base/schema/XLSExportIntf.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

QString XLSExportZieldatei(const QString& ordner, const QString& name)
{
    const QString basis = QDir(ordner).filePath(name.isEmpty() ? QStringLiteral("Export") : name);
    QString datei = basis + QStringLiteral(".xlsx");
    // With Export.xlsx and Export_1.xlsx present the loop stops at i = 2 and Export_2.xlsx is
    // returned.
    for (int i = 1; QFileInfo::exists(datei); ++i)
        datei = basis + QStringLiteral("_%1.xlsx").arg(i);
    return datei;
}

void XLSExportSchreiben(IXLSExport& tabelle, const QString& datei)
{
    // If WriteToStream throws, f is destroyed without a commit and nothing appears under the
    // target name.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
    tabelle.WriteToStream(f);
    if (!f.commit())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
}
