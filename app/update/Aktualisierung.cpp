#include "app/update/Aktualisierung.h"

#include "app/update/FVeltaraAktualisieren.h"
#include "app/update/UpdatePaket.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <memory>

namespace {

QString ordner(const QString& basis, QString wert)
{
    wert.replace(u'\\', u'/');
    if (QDir::isRelativePath(wert))
        wert = QDir(basis).absoluteFilePath(wert);
    wert = QDir::cleanPath(wert);
    return wert.endsWith(u'/') ? wert : wert + u'/';
}

// The wizard for eingaben with the update service's address of the installation's ini.
std::unique_ptr<TfmVeltaraAktualisieren> assistent(const TUpdateEingaben& eingaben)
{
    auto wizard = std::make_unique<TfmVeltaraAktualisieren>();
    wizard->fEingaben = eingaben;
    const TIniFile ini(eingaben.iniDatei);
    wizard->fZasUrl = ini.ReadString(QStringLiteral("Pfade"), QStringLiteral("ZASURL"), QString()).trimmed();
    if (!wizard->fZasUrl.isEmpty() && !wizard->fZasUrl.endsWith(u'/'))
        wizard->fZasUrl += u'/';
    return wizard;
}

} // namespace

namespace Aktualisierung {

TUpdateEingaben EingabenDerInstallation(const QString& basisOrdner, const QString& exeOrdner, const QStringList& mandantOrdner)
{
    TUpdateEingaben e;
    e.basisOrdner = ordner(basisOrdner, QStringLiteral("."));
    e.exeOrdner = ordner(e.basisOrdner, exeOrdner);
    e.iniDatei = e.exeOrdner + QStringLiteral("Bravell.ini");
    const TIniFile ini(e.iniDatei);
    const QString system = ordner(e.basisOrdner, ini.ReadString(QStringLiteral("Pfade"), QStringLiteral("System"), QStringLiteral(".\\FBSystem\\")));
    const QString fibu = ordner(e.basisOrdner, ini.ReadString(QStringLiteral("Pfade"), QStringLiteral("Fibu"), QStringLiteral(".\\FBDaten\\System\\")));
    e.maintenanceLockFile = system + QStringLiteral("Maintenance.lck");
    e.sicherung = e.basisOrdner + QString(VeltaraConst::BackupSubDir()).replace(u'\\', u'/');
    // The program's files belong to the package manager: the backup holds the data and the
    // ini files of the installation.
    e.systemdateien = {e.exeOrdner + QStringLiteral("*.ini"), system + QStringLiteral("*.*"), fibu + QStringLiteral("*.*")};
    for (const char* sub : {"Import/", "Export/"})
        if (QDir(e.basisOrdner + QString::fromLatin1(sub)).exists())
            e.systemdateien << e.basisOrdner + QString::fromLatin1(sub) + QStringLiteral("*.*");
    e.mandantendateien = {QStringLiteral("*.*")};
    e.sysDBs = {system, fibu};
    for (const QString& m : mandantOrdner)
        e.mandantDBs << ordner(e.basisOrdner, m);
    e.mandantDBs.removeDuplicates();
    e.aktuelleVersion = UpdateProgrammVersion();
    return e;
}

bool AssistentZeigen(const TUpdateEingaben& eingaben)
{
    const std::unique_ptr<TfmVeltaraAktualisieren> wizard = assistent(eingaben);
    return wizard->ShowModal() == mrOk && wizard->fWarten;
}

bool InstallationVon(const TUpdateEingaben& eingaben, QString ordner)
{
    // A folder handed on in double quotes, as a command line of the other system writes it.
    if (ordner.size() >= 2 && ordner.startsWith(u'"') && ordner.endsWith(u'"'))
        ordner = ordner.mid(1, ordner.size() - 2);
    const std::unique_ptr<TfmVeltaraAktualisieren> wizard = assistent(eingaben);
    // Shown without waiting: its summary page carries the run's progress.
    wizard->show();
    QCoreApplication::processEvents();
    const bool gestartet = wizard->InstallationVon(ordner) && wizard->fWarten;
    wizard->close();
    return gestartet;
}

void ErgebnisZeigen(const TUpdateEingaben& eingaben, bool autoClose)
{
    TfmVeltaraAktualisieren wizard;
    wizard.fEingaben = eingaben;
    wizard.Ergebnis(autoClose);
}

} // namespace Aktualisierung
