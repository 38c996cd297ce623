#pragma once
// The start menu of the installation medium: which edition the medium carries and one entry per
// installer found on it, each opened through the desktop.

#include <QtCore/QString>

#include <memory>
#include <vector>

class TLunderMgr;

class TLunderInfo {
public:
    explicit TLunderInfo(TLunderMgr* mgr) : FMgr(mgr) { }
    QString Caption;
    // Relative to the medium folder, or a full path.
    QString FileName;
    QString HintText;
    // Left out when its file is not on the medium.
    bool CanHide = true;
    bool FontBold = false;
    // Disabled when its file is not on the medium.
    bool FileMustExist = false;
    TLunderMgr* mgr() const { return FMgr; }
    // The entry's file as the checks see it.
    QString Pfad() const;
    bool Vorhanden() const;
    // Opens the file through the desktop, in the medium folder; a failure is ignored.
    void ButtonOnClick() const;

private:
    TLunderMgr* FMgr;
};

class TLunderMgr {
public:
    std::vector<std::unique_ptr<TLunderInfo>> LunderInfos;
    // The medium folder, with a trailing separator.
    QString RootDir;
    bool IsFibu() const { return FIsFibu; }
    // Whether the medium carries the financial accounting ("VELTARA Finanzbuchhaltung.txt").
    void LoadConfig();
    TLunderInfo& Add(const QString& caption, const QString& fileName, bool canHide, bool fontBold, bool fileMustExist);

private:
    bool FIsFibu = false;
};

// The program package of the medium: the newest "veltara-fibu_*.deb" in its folder, or the plain
// package name when there is none (then the entry stays disabled).
QString LunderPaket(const TLunderMgr& mgr);
// The first entry's file: the medium's set-up program "Setup" when it is there (it checks the
// package's signature and asks a running program first), else the package itself.
QString LunderInstallation(const TLunderMgr& mgr);
void LoadFibuConfig(TLunderMgr& mgr);
void LoadEinAusConfig(TLunderMgr& mgr);
