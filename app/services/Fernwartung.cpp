#include "app/services/Fernwartung.h"

#include "app/services/FHttpFileDownload.h"
#include "app/services/QxrLibDatei.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccErrorInfo.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <exception>

namespace Fernwartung {

QString ModulDatei(const QString& programmOrdner) { return QDir(programmOrdner).filePath(QStringLiteral("QxrFernwartung.exe")); }

QString Einstellung(const QString& programmOrdner, const QString& schluessel)
{
    return IniWertLesen(QDir(programmOrdner).filePath(QStringLiteral("Bravell.ini")), QStringLiteral("Fernwartung"), schluessel,
                        QString())
        .trimmed();
}

bool ModulVertrauenswuerdig(const QString& datei, const QString& sha256)
{
    const QByteArray erwartet = QByteArray::fromHex(sha256.toLatin1());
    if (erwartet.size() != 32)
        return false;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash h(QCryptographicHash::Sha256);
    return h.addData(&f) && h.result() == erwartet;
}

bool HerunterladenUndStarten(const QString& programmOrdner)
{
    const QString ziel = ModulDatei(programmOrdner);
    const QString adresse = Einstellung(programmOrdner, QStringLiteral("DownloadURL"));
    std::exception_ptr abbruch;
    if (!adresse.isEmpty()) {
        try {
            DateiHerunterladen(adresse, ziel, true);
        } catch (const Exception&) {
            abbruch = std::current_exception();
        }
    }
    bool gestartet = false;
    if (QFileInfo::exists(ziel)) {
        if (ModulVertrauenswuerdig(ziel, Einstellung(programmOrdner, QStringLiteral("SHA256")))) {
            QFile::setPermissions(ziel, QFile::permissions(ziel) | QFile::ExeOwner);
            gestartet = QProcess::startDetached(ziel, {}, programmOrdner);
            if (!gestartet)
                VtlMessageDlg(QStringLiteral("Das Fernwartungsmodul (%1) konnte nicht gestartet werden!").arg(ziel), mtError,
                              MsgBtn(mbOK), 0);
        } else {
            // Code fetched from outside runs only when it is the module the installation trusts.
            VtlMessageDlg(QStringLiteral("Das Fernwartungsmodul (%1) ist nicht das freigegebene und wird nicht gestartet!").arg(ziel),
                          mtError, MsgBtn(mbOK), 0);
        }
    }
    if (abbruch)
        std::rethrow_exception(abbruch);
    return gestartet;
}

} // namespace Fernwartung
