/*
 * Supplies the menu's entries and opens them. The edition is read from a marker file, and the
 * matching Load function then adds its entries, the first of which points to the set-up program or
 * the newest package. RootDir must be set before any of this, since all look-ups build on it.
 */
#include "app/lunder/LunderInfo.h"

#include "platform/DesktopLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>

QString TLunderInfo::Pfad() const
{
    // A full path is left alone. The entry for the medium's contents passes RootDir itself, which
    // must not be prefixed a second time.
    return QFileInfo(FileName).isAbsolute() ? FileName : FMgr->RootDir + FileName;
}

bool TLunderInfo::Vorhanden() const { return QFileInfo::exists(Pfad()); }

void TLunderInfo::ButtonOnClick() const
{
    // The medium's set-up program runs itself; everything else opens through the desktop.
    const QFileInfo fi(Pfad());
    // Folders usually carry the execute permission too, so without isFile the contents entry would
    // be started as a program instead of being opened.
    if (fi.isFile() && fi.isExecutable())
        DesktopLauncher().StartDetached(fi.absoluteFilePath(), {}, FMgr->RootDir);
    else
        DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {Pfad()}, FMgr->RootDir);
}

void TLunderMgr::LoadConfig() { FIsFibu = QFileInfo::exists(RootDir + QStringLiteral("VELTARA Finanzbuchhaltung.txt")); }

TLunderInfo& TLunderMgr::Add(const QString& caption, const QString& fileName, bool canHide, bool fontBold, bool fileMustExist)
{
    auto info = std::make_unique<TLunderInfo>(this);
    info->Caption = caption;
    info->FileName = fileName;
    info->CanHide = canHide;
    info->FontBold = fontBold;
    info->FileMustExist = fileMustExist;
    LunderInfos.push_back(std::move(info));
    // The reference points to the heap object, not into the vector, so it survives later calls of
    // Add.
    return *LunderInfos.back();
}

QString LunderInstallation(const TLunderMgr& mgr)
{
    const QFileInfo setup(mgr.RootDir + QStringLiteral("Setup"));
    return setup.isFile() && setup.isExecutable() ? QStringLiteral("Setup") : LunderPaket(mgr);
}

QString LunderPaket(const TLunderMgr& mgr)
{
    QStringList pakete = QDir(mgr.RootDir).entryList({QStringLiteral("veltara-fibu_*.deb")}, QDir::Files);
    // The pattern requires an underscore and therefore never matches this plain name.
    if (pakete.isEmpty())
        return QStringLiteral("veltara-fibu.deb");
    // Version order, so 2026.10 comes after 2026.9.
    const auto version = [](const QString& name) {
        // "veltara-fibu_2026.10_amd64.deb" yields "2026.10" and then {2026, 10}, which compares
        // greater than {2026, 9}. Compared as text, "2026.10" would come first. A part that is no
        // number counts as 0.
        QList<int> teile;
        for (const QString& t : name.section(u'_', 1, 1).split(u'.'))
            teile << t.toInt();
        return teile;
    };
    std::sort(pakete.begin(), pakete.end(), [&version](const QString& a, const QString& b) { return version(a) < version(b); });
    return pakete.last();
}

void LoadFibuConfig(TLunderMgr& mgr)
{
    QString titel = QStringLiteral("Veltara Finanzbuchhaltung installieren");
    QFile prg(mgr.RootDir + QStringLiteral("DudIvar/Veltara/RADare/Bravell.prg"));
    // An absent or empty file leaves the title as it is. Only the caption changes, and the
    // accounting edition's other entries remain.
    if (prg.open(QIODevice::ReadOnly) && prg.readLine().startsWith('E'))
        titel = QStringLiteral("Veltara Einnahmen-/Ausgabenrechnung installieren");
    mgr.Add(titel, LunderInstallation(mgr), false, true, true);
    mgr.Add(QStringLiteral("PSQL V13 Workgroup Datenbank installieren"), QStringLiteral("PVSW.WGE/Install_PSQL_Workgroup_Engine.exe"), true, false, true);
    mgr.Add(QStringLiteral("PSQL V13 Client (für weitere Arbeitsplätze) installieren"), QStringLiteral("PVSW.WGE/Install_PSQL_Client.exe"), true, false, true);
    mgr.Add(QStringLiteral("Btrieve V13 Datenbank installieren"), QStringLiteral("PVSW.WGE/Install_Btrieve.exe"), true, false, true);
    // The installer may lie in either folder. Both entries can hide, so a medium with one shows
    // one button and a medium with both shows the caption twice.
    mgr.Add(QStringLiteral("Btrieve V13 Datenbank installieren"), QStringLiteral("PVSW.BTRV/Install_Btrieve.exe"), true, false, true);
    mgr.Add(QStringLiteral("CD Inhalt anzeigen"), mgr.RootDir, false, false, false);
}

void LoadEinAusConfig(TLunderMgr& mgr)
{
    mgr.Add(QStringLiteral("Veltara Einnahmen-/Ausgabenrechnung installieren"), LunderInstallation(mgr), false, true, true);
    mgr.Add(QStringLiteral("PSQL V12 Workgroup installieren"), QStringLiteral("PVSW.WGE/Install_PSQL_Workgroup_Engine.exe"), true, false, true);
    mgr.Add(QStringLiteral("PSQL V12 Client (für weitere Arbeitsplätze) installieren"), QStringLiteral("PVSW.WGE/Install_PSQL_Client.exe"), true, false, true);
    mgr.Add(QStringLiteral("CD Inhalt anzeigen"), mgr.RootDir, false, false, false);
}
