#include "app/exchange/definitions/Warteschlange.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QUuid>

namespace {

QString queueName(const QString& name)
{
    QString n = name.trimmed();
    n.replace(u'\\', u'/');
    // ".\name" and "./name": a private queue of this machine.
    if (n.startsWith(QLatin1String("./")))
        n = n.mid(2);
    if (n.startsWith(QLatin1String("private$/"), Qt::CaseInsensitive))
        n = n.mid(9);
    static const QRegularExpression erlaubt(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_. -]*$"));
    if (n.isEmpty() || !erlaubt.match(n).hasMatch() || n.contains(QLatin1String("..")))
        throw EWarteschlange(QStringLiteral("Die Warteschlange \"%1\" ist kein gültiger Name einer Warteschlange dieses Rechners.").arg(name));
    return n;
}

// Only letters, digits and a few signs of the label go into the file name.
QString labelTeil(const QString& label)
{
    QString t;
    for (QChar c : label.left(40))
        t += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : u'_';
    return t;
}

} // namespace

QString TWarteschlange::Wurzel()
{
    return QDir(ProgBasisOrdnerINST.isEmpty() ? QDir::currentPath() : ProgBasisOrdnerINST).filePath(QStringLiteral("Warteschlangen"));
}

TWarteschlange::TWarteschlange(const QString& name) : fName(queueName(name))
{
    fOrdner = QDir(Wurzel()).filePath(fName);
    for (const char* sub : {"tmp", "new", "cur"})
        if (!QDir().mkpath(QDir(fOrdner).filePath(QString::fromLatin1(sub))))
            throw EWarteschlange(QStringLiteral("Die Warteschlange %1 kann nicht angelegt werden (%2).").arg(fName, fOrdner));
}

TWarteschlange::~TWarteschlange()
{
    if (!fDatei.isEmpty())
        Abbrechen();
}

bool TWarteschlange::Empfangen()
{
    if (!fDatei.isEmpty())
        return true;
    const QDir neu(QDir(fOrdner).filePath(QStringLiteral("new")));
    // The oldest first; the names begin with their time stamp.
    for (const QString& n : neu.entryList(QDir::Files, QDir::Name)) {
        const QString ziel = QDir(fOrdner).filePath(QStringLiteral("cur/") + n);
        // Another receiver may have claimed it just now: then the rename fails.
        if (QFile::rename(neu.filePath(n), ziel)) {
            fDatei = ziel;
            return true;
        }
    }
    return false;
}

void TWarteschlange::Commit()
{
    if (fDatei.isEmpty())
        return;
    QFile::remove(fDatei);
    fDatei.clear();
}

void TWarteschlange::Abbrechen()
{
    if (fDatei.isEmpty())
        return;
    QFile::rename(fDatei, QDir(fOrdner).filePath(QStringLiteral("new/") + QFileInfo(fDatei).fileName()));
    fDatei.clear();
}

void TWarteschlange::Senden(const QByteArray& daten, const QString& label)
{
    const QString name = QStringLiteral("%1-%2-%3.msg")
                             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")),
                                  QUuid::createUuid().toString(QUuid::Id128).left(12), labelTeil(label));
    const QString tmp = QDir(fOrdner).filePath(QStringLiteral("tmp/") + name);
    {
        QSaveFile f(tmp);
        if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
            throw EWarteschlange(QStringLiteral("Die Nachricht an die Warteschlange %1 kann nicht geschrieben werden: %2").arg(fName, f.errorString()));
    }
    if (!QFile::rename(tmp, QDir(fOrdner).filePath(QStringLiteral("new/") + name))) {
        QFile::remove(tmp);
        throw EWarteschlange(QStringLiteral("Die Nachricht an die Warteschlange %1 kann nicht abgelegt werden.").arg(fName));
    }
}
