#include "app/services/QxrLibDatei.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include <limits>

namespace {

// Folders of this platform end with "/".
QString qxrDateiMitTrenner(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString qxrDateiPfadAusDatei(const QString& iniFile, const QString& key)
{
    return PfadExpandieren(IniWertLesen(iniFile, QStringLiteral("Pfade"), key, QString()), false);
}

} // namespace

QString IniWertLesen(const QString& iniFile, const QString& section, const QString& key, const QString& def)
{
    const TIniFile ini(iniFile);
    const QString value = ini.ReadString(section, key, QString());
    return value.isEmpty() ? ini.ReadString(QStringLiteral("Common"), key, def) : value;
}

QString PfadAusIni(const QString& key)
{
    if (systemInfo && !systemInfo->Basisordner().isEmpty())
        QDir::setCurrent(systemInfo->Basisordner());
    QString r = qxrDateiPfadAusDatei(GetProgIniName(QString()), key);
    if (r.isEmpty()) {
        const QFileInfo program(QCoreApplication::applicationFilePath());
        r = qxrDateiPfadAusDatei(program.absolutePath() + u'/' + program.completeBaseName() + QStringLiteral(".ini"), key);
    }
    return r.isEmpty() ? r : qxrDateiMitTrenner(r);
}

QString PfadAusIniOhneRaute(const QString& key)
{
    const QString r = PfadAusIni(key);
    return r.endsWith(QLatin1String("/#/")) ? r.chopped(2) : r;
}

QString PfadExpandieren(const QString& path, bool)
{
    if (path.size() < 2)
        return path;
    const bool trailing = path.endsWith(u'/');
    QString r = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return trailing ? qxrDateiMitTrenner(r) : r;
}

void DateienLoeschen(const QString& mask)
{
    const QFileInfo info(mask);
    QDir dir = info.dir();
    const QStringList names =
        dir.entryList({ info.fileName() }, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

QString DateinameOhneEndung(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return name;
    QString r = name;
    return r.remove(name.mid(dot));
}

QString DateinameVervollstaendigen(const QString& fileName, const QString& defaultFolder, const QString& defaultExt)
{
    if (defaultExt.isEmpty())
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
    QString r = fileName;
    if (!r.contains(u'/'))
        r = qxrDateiMitTrenner(defaultFolder) + r;
    if (!QFileInfo(r).fileName().contains(u'.'))
        r += defaultExt.startsWith(u'.') ? defaultExt : u'.' + defaultExt;
    return r;
}

bool DateiKopieren(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        return false;
    // Copy beside the target first, so that a failed copy leaves the old target whole.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::remove(partial);
        return false;
    }
    return QFile::rename(partial, target);
}

int32_t DateiGroesse(const QString& fileName)
{
    const QFileInfo info(QDir::current().absoluteFilePath(fileName));
    if (!info.isFile())
        return -1;
    if (info.size() > std::numeric_limits<int32_t>::max())
        throw ERangeError(QStringLiteral("Die Datei %1 ist zu groß.").arg(fileName));
    return int32_t(info.size());
}

QString TempDateiname(const QString& folder, const QString& prefix)
{
    QTemporaryFile file(qxrDateiMitTrenner(folder) + prefix.left(3) + QStringLiteral("XXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return QFileInfo(file.fileName()).absoluteFilePath();
}
