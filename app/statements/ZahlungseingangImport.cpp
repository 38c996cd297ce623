// Import of a statement folder: scan, read, evaluate, store, then move the original to bak.

#include "app/statements/ZahlungseingangImport.h"

#include "base/forms/WaitProxy.h"
#include "app/statements/ZahlungseingangFileMgr.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <zip.h>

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

bool StatementArchivEntpacken(const QString& ordner, const QString& name, QStringList& meldungen, QStringList* entpackt)
{
    const QString pfad = QDir(ordner).filePath(name);
    // Every refusal names the archive and why; the archive is then left as it is.
    const auto melden = [&](const QString& grund) {
        meldungen << QStringLiteral("Datei ") + name + QStringLiteral(" unerwarteter fehler unzip:\r\n") + grund;
    };
    int fehler = 0;
    zip_t* za = zip_open(QFile::encodeName(pfad).constData(), ZIP_RDONLY, &fehler);
    if (!za) {
        melden(QStringLiteral("Das Archiv kann nicht gelesen werden."));
        return false;
    }
    struct Schliessen {
        zip_t* za;
        ~Schliessen() { zip_discard(za); }
    } schliessen {za};
    const zip_int64_t anzahl = zip_get_num_entries(za, 0);
    if (anzahl > kArchivMaxEintraege) {
        melden(QStringLiteral("Das Archiv hat zu viele Einträge; es wurde nichts entpackt."));
        return false;
    }
    // Every name is checked before anything is written.
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const QString eintrag = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)).replace(u'\\', u'/');
        const QStringList teile = eintrag.split(u'/', Qt::SkipEmptyParts);
        if (eintrag.startsWith(u'/') || (eintrag.size() > 1 && eintrag[1] == u':') || teile.contains(QStringLiteral("..")) || teile.isEmpty()) {
            melden(QStringLiteral("Der Eintrag \"") + eintrag + QStringLiteral("\" führt aus dem Ordner hinaus; es wurde nichts entpackt."));
            return false;
        }
    }
    QStringList geschrieben;
    qint64 gesamt = 0;
    const auto zuruecknehmen = [&] {
        for (const QString& g : geschrieben)
            QFile::remove(g);
    };
    for (zip_int64_t i = 0; i < anzahl; ++i) {
        const QString eintrag = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        if (eintrag.endsWith(u'/'))
            continue;
        // Statements are flat: every file lands in the folder under its own, not yet used name.
        const QString ziel = QDir(ordner).filePath(EindeutigerDateiname(ordner, QFileInfo(eintrag).fileName()));
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        QFile out(ziel);
        if (!zf || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (zf)
                zip_fclose(zf);
            zuruecknehmen();
            melden(QStringLiteral("Das Archiv konnte nicht entpackt werden."));
            return false;
        }
        geschrieben << ziel;
        QByteArray puffer(65536, Qt::Uninitialized);
        bool zuGross = false, lesefehler = false;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, puffer.data(), zip_uint64_t(puffer.size()));
            if (n < 0) {
                lesefehler = true;
                break;
            }
            if (n == 0)
                break;
            // Counted on what is unpacked, not on what the archive claims.
            gesamt += n;
            if (gesamt > kArchivMaxBytes) {
                zuGross = true;
                break;
            }
            out.write(puffer.constData(), n);
        }
        zip_fclose(zf);
        out.close();
        if (zuGross || lesefehler) {
            zuruecknehmen();
            melden(zuGross ? QStringLiteral("Das Archiv entpackt mehr als erlaubt; es wurde nichts entpackt.")
                           : QStringLiteral("Das Archiv ist beschädigt; es wurde nichts entpackt."));
            return false;
        }
    }
    if (entpackt)
        for (const QString& g : geschrieben)
            *entpackt << QFileInfo(g).fileName();
    return true;
}

TZahlungseingangImportErgebnis ZahlungseingangOrdnerImportieren(const QString& ordner, int32_t hausbankID, QStringList& ignoreList,
                                                                const QStringList& fertig, bool entpacken)
{
    TZahlungseingangImportErgebnis r;
    const QString cfg = QDir(ordner).filePath(QStringLiteral("Bankautomatik.cfg"));
    if (QFileInfo::exists(cfg))
        entpacken = !TIniFile(cfg).ReadString(QStringLiteral("Config"), QStringLiteral("ZIPMask"), QString()).trimmed().isEmpty();
    // Archives first: their statements join the folder, the archive goes to bak (or, refused, aside).
    QStringList entpackt;
    const QFileInfoList archive = entpacken ? QDir(ordner).entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files) : QFileInfoList();
    if (!archive.isEmpty()) {
        WaitInit(0, 0, QStringLiteral("Suche Zahlungseingang ZIP-Dateien..."));
        WaitInfo(0, ordner);
    }
    for (const QFileInfo& fi : archive) {
        WaitInfo(0, fi.fileName());
        if (!verschieben(ordner, fi.fileName(),
                StatementArchivEntpacken(ordner, fi.fileName(), r.meldungen, &entpackt) ? QStringLiteral("bak") : QStringLiteral("fehler")))
            r.meldungen << QStringLiteral("Archiv ") + fi.fileName() + QStringLiteral(" konnte nicht verschoben werden.");
    }
    WaitInit(0, 0, QStringLiteral("Suche Zahlungseingang Dateien..."));
    WaitInfo(0, ordner);
    TZahlungseingangMgr scanMgr;
    scanMgr.UserHausbank_ID = hausbankID;
    TZahlungseingangFileMgr scan(&scanMgr);
    scan.BaseDir = ordner;
    // Shift held while the import starts: every file is looked at again.
    if (UiServices().ShiftPressed())
        ignoreList.clear();
    scan.SetIgnoreList(&ignoreList, QString::number(hausbankID));
    scan.Fertig = entpackt + fertig;
    scan.Start();
    r.meldungen << scan.Meldungen();
    // Files that cannot be read are set aside, so that they neither stop the import nor come back.
    for (const QString& name : scan.Fehlerhaft())
        if (!verschieben(ordner, name, QStringLiteral("fehler")))
            r.meldungen << QStringLiteral("Datei ") + name + QStringLiteral(" konnte nicht beiseite gelegt werden.");
    for (const TZEFile& f : scan.FileList()) {
        const QString pfad = QDir(ordner).filePath(f.FileName);
        WaitInfo(0, f.FileName);
        try {
            TZELeseFilter ohneFilter;
            ohneFilter.Filter999 = f.FileType == zeftMT940 || f.FileType == zeftCAMT;
            const auto liste = TZahlungseingangFileMgr::Lesen(pfad, f.FileType, hausbankID, ohneFilter);
            if (f.FileType != zeftCREMUL && !liste.empty() && MandantDivEinstellung && MandantDivEinstellung->LMT940NurMitHausbank()) {
                // Only statements of the client's own house banks (camt ones of any, others of
                // those without camt); another one stays where it is and is passed over.
                TZahlungseingangMgr suche {QString()};
                const TEdifactUmsatz& e = liste.front();
                if (suche.FindHausbank(e.Eigene_BLZ, e.Eigene_BankKtonr, f.FileType == zeftCAMT ? icEgal : icNein, e.Eigene_Ist_IBAN_BIC) == 0) {
                    r.meldungen << QStringLiteral("Datei ") + f.FileName + QStringLiteral(": das Konto ") + e.Eigene_BankKtonr
                                       + QStringLiteral(" gehört zu keiner Hausbank; die Datei wurde nicht eingelesen.");
                    TZahlungseingangFileMgr::IgnoreEintragen(ignoreList,
                        TZahlungseingangFileMgr::IgnoreEintrag(QString::number(hausbankID), ordner, f.FileName));
                    continue;
                }
            }
            TZahlungseingangMgr mgr;
            mgr.UserHausbank_ID = hausbankID;
            // Imported turnovers are only stored; the matching runs when the user opens them.
            mgr.SaveToDBOnlyMode = true;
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
