// Import of a statement folder: scan, read, evaluate, store, then move the original to bak.

#include "app/statements/ZahlungseingangImport.h"
#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/ZahlungseingangMgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

QString EindeutigerDateiname(const QString& ziel, const QString& name)
{
    const QDir d(ziel);
    if (!d.exists(name))
        return name;
    const QFileInfo fi(name);
    const QString basis = fi.completeBaseName(), ext = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    for (int n = 1;; ++n) {
        const QString kandidat = basis + QStringLiteral(" (%1)").arg(n) + ext;
        if (!d.exists(kandidat))
            return kandidat;
    }
}

namespace {

// Moves the file into the sub-folder; false (and the original left in place) when that fails.
bool verschieben(const QString& ordner, const QString& name, const QString& unterordner)
{
    QDir d(ordner);
    if (!d.exists(unterordner) && !d.mkdir(unterordner))
        return false;
    const QString ziel = d.filePath(unterordner);
    return QFile::rename(d.filePath(name), QDir(ziel).filePath(EindeutigerDateiname(ziel, name)));
}

} // namespace

TZahlungseingangImportErgebnis ZahlungseingangOrdnerImportieren(const QString& ordner, int32_t hausbankID, QStringList& ignoreList)
{
    TZahlungseingangImportErgebnis r;
    TZahlungseingangMgr scanMgr;
    scanMgr.UserHausbank_ID = hausbankID;
    TZahlungseingangFileMgr scan(&scanMgr);
    scan.BaseDir = ordner;
    scan.SetIgnoreList(&ignoreList, QString::number(hausbankID));
    scan.Start();
    r.meldungen << scan.Meldungen();
    // Files that cannot be read are set aside, so that they neither stop the import nor come back.
    for (const QString& name : scan.Fehlerhaft())
        if (!verschieben(ordner, name, QStringLiteral("fehler")))
            r.meldungen << QStringLiteral("Datei ") + name + QStringLiteral(" konnte nicht beiseite gelegt werden.");
    for (const TZEFile& f : scan.FileList()) {
        const QString pfad = QDir(ordner).filePath(f.FileName);
        try {
            const auto liste = TZahlungseingangFileMgr::Lesen(pfad, f.FileType);
            TZahlungseingangMgr mgr;
            mgr.UserHausbank_ID = hausbankID;
            mgr.SaveToDBDateiname = f.FileName;
            mgr.SaveToDBDateityp = f.FileTypeAsText();
            mgr.FillFromUmsatzListe(liste);
            mgr.StarteOPSuche();
            mgr.SaveToDB(false);
            r.umsaetze += mgr.ResultList().Count();
            ++r.dateien;
        } catch (const std::exception& e) {
            // One unreadable file is set aside; the others are imported.
            r.meldungen << QStringLiteral("Datei ") + f.FileName + QStringLiteral(" konnte nicht eingelesen werden: ") + QString::fromUtf8(e.what());
            if (!verschieben(ordner, f.FileName, QStringLiteral("fehler")))
                r.meldungen << QStringLiteral("Datei ") + f.FileName + QStringLiteral(" konnte nicht beiseite gelegt werden.");
            continue;
        }
        if (!verschieben(ordner, f.FileName, QStringLiteral("bak"))) {
            // The original stays where it is; remembered as imported, so it is not read twice.
            r.meldungen << QStringLiteral("Datei ") + f.FileName + QStringLiteral(" wurde eingelesen, konnte aber nicht nach bak verschoben werden.");
            TZahlungseingangFileMgr::IgnoreEintragen(ignoreList,
                TZahlungseingangFileMgr::IgnoreEintrag(QString::number(hausbankID), ordner, f.FileName));
        }
    }
    return r;
}
