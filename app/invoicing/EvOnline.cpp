/*
 * Builds web links from ini templates and runs the customer sync. Link is the base of the link
 * functions: LinkPflicht turns its empty result into an exception, and LinkOeffnen starts the
 * browser with what is left. Synchronisieren passes data on through files in the "ZAS" folder: the
 * module writes Update.txt, KuCPErneuern merges it into KuCP.txt, and then the upload command
 * starts. Each step needs the file of the step before.
 */
#include "app/invoicing/EvOnline.h"

#include "app/shell/FMainShared.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "platform/DesktopLauncher.h"
#include "platform/WaitIndicator.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtCore/QUrl>

namespace EvOnline {

namespace {

QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden. %2").arg(datei, f.errorString()));
    return f.readAll();
}

// Splits into lines without their line ends: "a\r\nb\r\n" gives "a" and "b". Only the one empty
// piece after the last line break is dropped, so blank lines in the middle stay; an empty file
// gives no lines.
QList<QByteArray> zeilen(const QByteArray& text)
{
    QList<QByteArray> z = text.split('\n');
    for (QByteArray& l : z)
        if (l.endsWith('\r'))
            l.chop(1);
    if (!z.isEmpty() && z.last().isEmpty())
        z.removeLast();
    return z;
}

void umbenennen(const QString& von, const QString& nach)
{
    // QFile::rename does not overwrite, so the caller has to clear the target name first.
    if (!QFile::rename(von, nach))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht in %2 umbenannt werden.").arg(von, nach));
}

} // namespace

bool ModulDa()
{
    // The action's name alone is not enough: the module counts as present only when a public
    // function is attached to it.
    TCustomActionExItm* f = glbActionMgr()->FindActionByName(QStringLiteral("ONKundeAnzeigen"));
    return f && f->GetPublicFunction();
}

QString LogCode(int kategorie)
{
    switch (kategorie) {
    case 0:
    case 2:
        return QStringLiteral("FB");
    case 5:
        return QStringLiteral("EA");
    case 6:
        return QStringLiteral("SC");
    default:
        return QStringLiteral("XX");
    }
}

QString Link(const QString& name, const QString& ktonr)
{
    const QString format = CreateProgIni(TfmMainShared::ShellIniName())->ReadString(QStringLiteral("EV"), name, QString()).trimmed();
    if (format.isEmpty())
        return {};
    // the number goes into the link encoded, so it cannot change where the link leads
    QString link = format;
    // Only the first "%s" is replaced, and other percent signs in the template stay as they are. A
    // number "12 3" goes in as "12%203"; a template without "%s" gives the same link for each
    // account.
    const qsizetype at = link.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        link.replace(at, 2, QString::fromLatin1(QUrl::toPercentEncoding(ktonr)));
    // The check runs on the finished link, after the number was put in. A missing template and a
    // refused link both come back empty.
    const QUrl url(link);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    return link;
}

QString LinkPflicht(const QString& name, const QString& ktonr)
{
    const QString link = Link(name, ktonr);
    if (link.isEmpty())
        throw Exception(QStringLiteral("In der Programm-Ini ist unter [EV] kein gültiger Link \"%1\" (http oder https) eingetragen.").arg(name));
    return link;
}

void LinkOeffnen(const QString& name, const QString& ktonr)
{
    const QString link = LinkPflicht(name, ktonr);
    if (!DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {link}, QString()))
        throw Exception(QStringLiteral("Der Link %1 konnte nicht geöffnet werden.").arg(link));
}

void KuCPErneuern(const QString& ordner, const QString& ktonr)
{
    const QDir d(ordner);
    const QString kucp = d.filePath(QStringLiteral("KuCP.txt"));
    // The files are compared as raw bytes, so the account number is converted to the same ANSI
    // form first.
    const QByteArray konto = StrToAnsi(ktonr);
    QByteArray neu;
    if (QFile::exists(kucp))
        for (const QByteArray& z : zeilen(lesen(kucp))) {
            const QList<QByteArray> felder = z.split('\t');
            // Lines with fewer than three fields have no account number and are kept. The match is
            // exact: for account 1000 a third field "1000" goes, while "1000 " with a blank stays.
            if (felder.size() < 3 || felder[2] != konto)
                neu += z + "\r\n";
        }
    for (const QByteArray& z : zeilen(lesen(d.filePath(QStringLiteral("Update.txt")))))
        neu += z + "\r\n";
    // The new content is written completely under another name first, so a failed write leaves
    // KuCP.txt untouched.
    const QString datNeu = d.filePath(QStringLiteral("KuCP.new"));
    const QString datBak = d.filePath(QStringLiteral("KuCP.bak"));
    QFile f(datNeu);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(neu) != neu.size() || !f.flush())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden. %2").arg(datNeu, f.errorString()));
    f.close();
    // The old backup has to go before the rename, which would fail on an existing name. Only one
    // earlier state is therefore kept.
    QFile::remove(datBak);
    if (QFile::exists(kucp))
        umbenennen(kucp, datBak);
    umbenennen(datNeu, kucp);
}

void Synchronisieren(const QString& ktonr)
{
    TWaitScope warten;
    const QString ordner = QDir(ProgExportOrdner).filePath(QStringLiteral("ZAS"));
    QDir().mkpath(ordner);
    const QString update = QDir(ordner).filePath(QStringLiteral("Update.txt"));
    // Waits at most 10 times 500 ms, so 5 seconds, for a leftover file to disappear.
    for (int i = 0; i < 10 && QFile::exists(update); ++i)
        QThread::msleep(500);
    // After this, an existing Update.txt can only have been written since, which is what the check
    // behind the module call relies on.
    QFile::remove(update);
    if (ModulDa())
        glbActionMgr()->CallPublicFunction(QStringLiteral("ONSyncOneKundeAndExport"), {QStringLiteral("C"), ktonr, update});
    // No file means no result, also when the module is absent: the sync ends quietly and KuCP.txt
    // stays as it was.
    if (!QFile::exists(update))
        return;
    KuCPErneuern(ordner, ktonr);
    const QString befehl = QDir(ProgBasisOrdnerINST.isEmpty() ? ProgOrdnerINST : ProgBasisOrdnerINST)
                               .filePath(QStringLiteral("ZAS-Tools/LIVE-upload-Kunden/ZAP to FTP.cmd"));
    if (!QFileInfo::exists(befehl))
        throw Exception(befehl + QStringLiteral(" nicht gefunden!"));
    if (!DesktopLauncher().StartDetached(befehl, {}, QFileInfo(befehl).absolutePath()))
        throw Exception(QStringLiteral("%1 konnte nicht gestartet werden.").arg(befehl));
}

} // namespace EvOnline
