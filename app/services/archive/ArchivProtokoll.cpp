/*
 * Builds the head of a protocol mail and sends the protocol files as one zip. Both preconditions
 * are checked before anything is written; then a name is reserved, the files are packed, the mail
 * is handed over through a callback, and the zip is removed.
 */
#include "app/services/archive/ArchivProtokoll.h"

#include "app/services/FDBSicherungFTPDUpload.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/Rtl.h"
#include "base/utils/Ziputils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFirma.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

QString ArchivProtokollKopf()
{
    // Without a loaded company or user the label stays and its value is empty.
    const QString firma = firmenStamm ? firmenStamm->LName_1().trimmed() : QString();
    QString benutzer;
    if (FibuInfo && FibuInfo->SBenutzer())
        benutzer = FibuInfo->SBenutzer()->LAnmeldename().trimmed() + u' ' + FibuInfo->SBenutzer()->LName().trimmed();
    return QStringLiteral("Datum, Uhrzeit: ") + UiServices().Now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral("\r\n")
           + QStringLiteral("Firma: ") + firma + QStringLiteral("\r\n") + QStringLiteral("Benutzer: ") + benutzer;
}

void ArchivProtokollMailen(const QStringList& dateien, const QString& betreff, const QString& text,
                           const TArchivProtokollVersand& versand)
{
    if (dateien.isEmpty())
        throw Exception(QStringLiteral("Es gibt noch kein Protokoll zum Senden."));
    const QString an = SupportUploadEinstellungen().SupportEMail.trimmed();
    if (an.isEmpty())
        throw Exception(QStringLiteral("Es ist keine Support-Adresse eingestellt (Bravell.ini, Abschnitt [Support], EMail)."));
    const QString ordner = QFileInfo(dateien.first()).absolutePath();
    QString zip;
    {
        // Only a free name is taken: the packer writes a new archive.
        QTemporaryFile name(QDir(ordner).filePath(QStringLiteral("ExcXXXXXX.zip")));
        if (!name.open())
            throw Exception(QStringLiteral("Die Protokolldatei in ") + ordner + QStringLiteral(" kann nicht angelegt werden."));
        // QTemporaryFile deletes its file at the end of this block, so just the name is left for
        // the packer.
        zip = name.fileName();
    }
    // Declared before packing, so that a half-written zip goes too. It also runs once versand
    // returns, so versand must have finished reading the file by then.
    struct Aufraeumen {
        QString datei;
        ~Aufraeumen() { QFile::remove(datei); }
    } aufraeumen {zip};
    {
        // The inner block closes the wait window before the mail is handed over.
        WaitStart();
        struct Ende {
            ~Ende() { WaitStop(); }
        } ende;
        WaitInit(0, 0, QStringLiteral("Abgleichprotokoll komprimieren..."));
        ZipFiles(zip, ordner, dateien, false, true);
    }
    versand(an, betreff, text, {zip}, {QStringLiteral("BASyncLog.zip")});
}
