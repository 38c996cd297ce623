// "MGM Schnittstelle": converts nothing itself. Its configuration names up to ten folders of
// master-data files and ten of booking files; every file found becomes an importer, and the
// importers run in the order of the files' last-write times (master data of a moment before the
// bookings of it). After the import up to ten configured programs are started, never through a
// shell.

#include "app/converters/MgmKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/IniFiles.h"
#include "platform/DesktopLauncher.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

#include <sys/wait.h>

#include <map>

namespace mgm {

QString MgmFreierName(const QString& ordner, const QString& name)
{
    const QFileInfo fi(name);
    QString ziel = QDir(ordner).filePath(name);
    for (int i = 1; QFileInfo::exists(ziel); ++i)
        ziel = QDir(ordner).filePath(fi.completeBaseName() + QStringLiteral("_%1").arg(i) + (fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix()));
    return ziel;
}

std::vector<TMgmQuelle> MgmQuellen(const TIniFile& ini, const QString& praefix)
{
    std::vector<TMgmQuelle> r;
    for (const bool stamm : {true, false})
        for (int n = 1; n <= 10; ++n) {
            const QString s = praefix + (stamm ? QStringLiteral("STAMM_") : QStringLiteral("BEW_")) + QString::number(n);
            TMgmQuelle q;
            q.stamm = stamm;
            q.code = ini.ReadString(s, QStringLiteral("CODE"), QString()).trimmed();
            if (q.code.isEmpty())
                continue;
            q.ordner = ini.ReadString(s, QStringLiteral("DIR"), QString()).trimmed();
            if (!q.ordner.isEmpty() && !q.ordner.endsWith(u'/') && !q.ordner.endsWith(u'\\'))
                q.ordner += u'/';
            q.maske = ini.ReadString(s, QStringLiteral("MASK"), QString()).trimmed();
            r.push_back(q);
        }
    return r;
}

std::vector<TMgmProgramm> MgmProgramme(const TIniFile& ini, const QString& praefix, const QString& programmDatei)
{
    std::vector<TMgmProgramm> r;
    for (int n = 1; n <= 10; ++n) {
        const QString s = praefix + QStringLiteral("EXEC_") + QString::number(n);
        TMgmProgramm p;
        p.befehl = ini.ReadString(s, QStringLiteral("COMMAND"), QString()).trimmed().replace(QStringLiteral("%BRAVELLEXE%"), programmDatei, Qt::CaseInsensitive);
        if (p.befehl.isEmpty())
            continue;
        p.parameter = QProcess::splitCommand(ini.ReadString(s, QStringLiteral("PARAM"), QString()));
        p.warten = ini.ReadString(s, QStringLiteral("WAIT"), QStringLiteral("N")).trimmed().toUpper() != QLatin1String("N");
        r.push_back(p);
    }
    return r;
}

namespace {

class TVtlImportConverter_MGM : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("MGM Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Config-Datei:", "MGM-Datei|*.MGM;*.INI|Alle Dateien|*.*"); }

    void ConvertFiles() override
    {
        const QString cfg = GetInputFileName(0);
        if (cfg.isEmpty())
            return;
        const QString praefix = GetInputFileName(1);
        const TIniFile ini(cfg, TIniFile::TLesen::Einmal);
        fVerschoben.clear();
        std::map<qint64, std::unique_ptr<IVtlImport>> nachZeit;
        QString fehler;
        for (const TMgmQuelle& q : MgmQuellen(ini, praefix)) {
            if (!fehler.isEmpty())
                break;
            // Files only, by name without regard to case: a sub-folder is no file to import.
            const QDir ordner(q.ordner);
            const QFileInfoList dateien = q.ordner.isEmpty() || !ordner.exists() ? QFileInfoList()
                                                                                  : ordner.entryInfoList({q.maske}, QDir::Files, QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo& fi : dateien) {
                QString datei = fi.absoluteFilePath();
                if (!praefix.isEmpty()) {
                    datei = verschieben(datei, ordner.filePath(QStringLiteral("imp")), fehler);
                    if (datei.isEmpty())
                        break;
                }
                std::unique_ptr<IVtlImport> i = VtlImpCreatorMgr::CreateVtlImportByName(q.stamm ? QStringLiteral("VTL_STAMM") : QStringLiteral("VTL_BEW"));
                i->FileName = datei;
                if (!praefix.isEmpty())
                    fVerschoben.push_back({i.get(), fi.absoluteFilePath()});
                if (q.stamm)
                    i->SetParameter(QStringLiteral("CODE"), q.code);
                if (GetDeleteFiles()) {
                    i->DeleteFileName = datei;
                    i->OrigFilePath = q.ordner;
                }
                qint64 schluessel = QFileInfo(datei).lastModified().toMSecsSinceEpoch() - (q.stamm ? 1000 : 0);
                while (nachZeit.count(schluessel))
                    schluessel += 100;
                nachZeit.emplace(schluessel, std::move(i));
            }
        }
        // What was moved is imported in any case: left out, the moved files would never be seen again.
        for (auto& [zeit, i] : nachZeit)
            GetVtlImportList().push_back(std::move(i));
        if (!fehler.isEmpty())
            VtlImportConverter::Melden(7, fehler);
    }

    // A file moved into "imp" whose import did not go through goes back where it came from, so
    // that the next run takes it again: in "imp" no run would ever see it.
    void ImportFiles() override
    {
        const auto zurueck = qScopeGuard([this] {
            for (const auto& [i, herkunft] : fVerschoben) {
                if (i->Erfolgreich() || !QFileInfo::exists(i->FileName))
                    continue;
                const QFileInfo h(herkunft);
                const QString ziel = MgmFreierName(h.absolutePath(), h.fileName());
                if (QFile::rename(i->FileName, ziel))
                    VtlImportConverter::Melden(6, QStringLiteral("%1 wurde nicht importiert und liegt wieder in %2").arg(h.fileName(), QDir::toNativeSeparators(ziel)));
                else
                    VtlImportConverter::Melden(7, QStringLiteral("%1 wurde nicht importiert und kann nicht nach %2 zurückgelegt werden")
                                                      .arg(QDir::toNativeSeparators(i->FileName), QDir::toNativeSeparators(h.absolutePath())));
            }
            fVerschoben.clear();
        });
        TVtlImportConverter_VELTARA_BASE::ImportFiles();
    }

    void StartImport() override
    {
        TVtlImportConverter_VELTARA_BASE::StartImport();
        const QString cfg = GetInputFileName(0);
        if (cfg.isEmpty())
            return;
        const TIniFile ini(cfg, TIniFile::TLesen::Einmal);
        for (const TMgmProgramm& p : MgmProgramme(ini, GetInputFileName(1), QCoreApplication::applicationFilePath()))
            MgmStarten(p);
    }

private:
    // The importers of files moved into "imp", with the path each file had.
    std::vector<std::pair<IVtlImport*, QString>> fVerschoben;

    // Moves the file into imp under a name not taken there; empty (and fehler set) when it cannot
    // be moved after ten attempts a second apart.
    static QString verschieben(const QString& datei, const QString& imp, QString& fehler)
    {
        if (!QDir().mkpath(imp)) {
            fehler = QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(imp);
            return {};
        }
        for (int versuch = 1; versuch <= 10; ++versuch) {
            const QString ziel = MgmFreierName(imp, QFileInfo(datei).fileName());
            QFile f(datei);
            if (f.rename(ziel))
                return ziel;
            if (versuch == 10) {
                fehler = QStringLiteral("%1 kann nicht nach %2 verschoben werden: %3").arg(datei, imp, f.errorString());
                break;
            }
            QThread::sleep(1);
        }
        return {};
    }
};

} // namespace

void MgmStarten(const TMgmProgramm& p)
{
    const QString ordner = QFileInfo(p.befehl).absolutePath();
    if (!p.warten) {
        if (!DesktopLauncher().StartDetached(p.befehl, p.parameter, ordner))
            VtlImportConverter::Melden(7, QStringLiteral("%1 kann nicht gestartet werden").arg(p.befehl));
        return;
    }
    WaitIndicator().Init(-1, -1, QStringLiteral("Ausführen ") + p.befehl);
    const long long pid = DesktopLauncher().Spawn(p.befehl, p.parameter, ordner);
    if (pid < 0) {
        VtlImportConverter::Melden(7, QStringLiteral("%1 kann nicht gestartet werden").arg(p.befehl));
        return;
    }
    // Waited for up to 15 seconds; a program still running then goes on by itself.
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < 15000) {
        int status = 0;
        const pid_t r = ::waitpid(pid_t(pid), &status, WNOHANG);
        if (r == pid_t(pid)) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (code != 0)
                VtlImportConverter::Melden(7, QStringLiteral("%1 endete mit dem Code %2").arg(p.befehl).arg(code));
            return;
        }
        if (r < 0)
            return;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    VtlImportConverter::Melden(6, QStringLiteral("%1 läuft nach 15 Sekunden noch").arg(p.befehl));
}

} // namespace mgm

namespace Konverter {
void MgmRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("MGM Schnittstelle"), [] { return std::make_unique<mgm::TVtlImportConverter_MGM>(); });
}
} // namespace Konverter
