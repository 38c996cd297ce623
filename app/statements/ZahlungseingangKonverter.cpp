// Converter programs turn a bank's own export into a statement the import reads. They run one
// after the other, each with a time limit, so a hanging one cannot stop the import.

#include "app/statements/ZahlungseingangImport.h"
#include "app/statements/ZahlungseingangFileMgr.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>

std::vector<TKonverterAusgabe> KonverterAusfuehren(const QString& ordner, const QString& zielOrdner, int zeitlimitMs,
                                                   QStringList& meldungen)
{
    std::vector<TKonverterAusgabe> r;
    const QDir dir(ordner);
    if (!dir.exists())
        return r;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Executable, QDir::Name)) {
        const QString name = fi.fileName();
        QProcess p;
        p.setProgram(fi.absoluteFilePath());
        p.setArguments({});
        p.setWorkingDirectory(dir.absolutePath());
        p.setStandardInputFile(QProcess::nullDevice());
        p.start();
        if (!p.waitForStarted()) {
            meldungen << QStringLiteral("Konverter ") + name + QStringLiteral(" konnte nicht gestartet werden: ") + p.errorString();
            continue;
        }
        if (!p.waitForFinished(zeitlimitMs)) {
            p.kill();
            p.waitForFinished(2000);
            meldungen << QStringLiteral("Konverter ") + name + QStringLiteral(" hat nach %1 Sekunden nicht geendet und wurde abgebrochen.").arg(zeitlimitMs / 1000.0);
            continue;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            // What a failed converter wrote is no statement to rely on.
            meldungen << QStringLiteral("Konverter ") + name + QStringLiteral(" endete mit dem Fehler %1.").arg(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1);
            continue;
        }
        const QByteArray ausgabe = p.readAllStandardOutput();
        if (ausgabe.trimmed().isEmpty())
            continue;
        if (ausgabe.size() > TZahlungseingangFileMgr::kMaxGroesse) {
            meldungen << QStringLiteral("Konverter ") + name + QStringLiteral(": die Ausgabe ist größer als 5 MB und wurde nicht gelesen.");
            continue;
        }
        const bool camt = ausgabe.left(1024).contains("camt.05");
        const QString ziel = camt ? QDir(zielOrdner).filePath(QStringLiteral("CAMT")) : zielOrdner;
        QDir().mkpath(ziel);
        const QString datei = EindeutigerDateiname(ziel, fi.completeBaseName() + QDateTime::currentDateTime().toString(QStringLiteral("_yyyyMMdd_HHmmss"))
                                                         + (camt ? QStringLiteral(".xml") : QStringLiteral(".txt")));
        QSaveFile out(QDir(ziel).filePath(datei));
        if (!out.open(QIODevice::WriteOnly) || out.write(ausgabe) != ausgabe.size() || !out.commit()) {
            meldungen << QStringLiteral("Konverter ") + name + QStringLiteral(": die Ausgabe konnte nicht gespeichert werden.");
            continue;
        }
        r.push_back({QDir(ziel).absolutePath(), datei});
    }
    return r;
}
