#include "base/utils/SoundSup.h"

#include "base/utils/PelkitIOUtils.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace {

bool isWave(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

QString player()
{
    for (const char* p : {"paplay", "pw-play", "aplay"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(p));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool play(const QString& file, bool async)
{
    if (!isWave(file))
        return false;
    const QString program = player();
    if (program.isEmpty())
        return false;
    if (async)
        return DesktopLauncher().StartDetached(program, {file}, QString());
    return DesktopLauncher().Run(program, {file}, QString()) == 0;
}

// A resource is played from a copy in the process's private temporary folder, kept for later
// calls and removed when the process ends.
QString resourceFile(const QString& resName)
{
    QString res = QStringLiteral(":/") + resName;
    if (QFileInfo(resName).suffix().isEmpty())
        res += QStringLiteral(".wav");
    const QString dir = PrivateTempDir();
    if (!QFile::exists(res) || resName.contains(QLatin1String("..")) || dir.isEmpty())
        return QString();
    const QString copy = dir + QStringLiteral("sound-") + QString(resName).replace(u'/', u'_');
    if (!QFile::exists(copy)) {
        QFile::copy(res, copy);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return copy;
}

} // namespace

bool PlayWaveFile(const QString& fileName) { return play(fileName, false); }

bool PlayWaveRes(const QString& resName, long long) { return play(resourceFile(resName), false); }

bool PlayWaveFileAsync(const QString& fileName, const TNotifyEvent&) { return play(fileName, true); }

bool PlayWaveResAsync(const QString& resName, const TNotifyEvent&, long long) { return play(resourceFile(resName), true); }
