#pragma once
// The shell's database-state manager: backup, restore and runs over all clients close and reopen
// the client database or the whole system through it, without knowing the main window. It keeps
// the login to reopen with in memory only, and the remote-proxy lock it took until it reopens.

#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

class TFibuProxyMgr;
class TfmMainShared;

class TDBStateMgr : public IDBStateMgr {
public:
    explicit TDBStateMgr(TfmMainShared* mainForm);
    ~TDBStateMgr() override;
    TDBStateMgr(const TDBStateMgr&) = delete;
    TDBStateMgr& operator=(const TDBStateMgr&) = delete;

    void CloseMandant(bool andLockProxy) override;
    bool GetCanCloseMandant() override;
    void OpenMandant() override;
    void Shutdown(bool andLockProxy) override;
    void Startup() override;
    void AktiveBenutzerPruefen(bool nurMandant) override;
    void TempOpenDB(int mandantCode) override;

    TfmMainShared* MainForm() const { return FMainForm; }
    int MandantCode() const override { return FMandantCode; }
    bool MandantIsOpen() const override;
    bool SystemIsOpen() const override { return FSystemIsOpen; }
    QString UserName() const override { return FUserName; }
    bool HatProxySperre() const { return hasLocked; }
    int TempMandantCode() const { return FTempMandantCode; }
    // A failed log-in or reopen in OpenMandant raises its error for the caller, who logs in again
    // itself; while set, a failed log-in returns quietly (the main window after a restore).
    void SetAufruferMeldetAn(bool value) { FAufruferMeldetAn = value; }

private:
    TfmMainShared& shell() const;
    TFibuProxyMgr& fernoxs();
    void proxySperren(bool nurMandant);
    void proxyFreigeben();
    void proxyFreigebenStill();
    void anmeldungMerken();
    void startup(bool proxyFreigeben);

    QPointer<TfmMainShared> FMainForm;
    int FMandantCode = 0;
    QString FPassword;
    QString FUserName;
    bool FSystemIsOpen = true;
    std::unique_ptr<TFibuProxyMgr> FFernoxs;
    bool hasLocked = false;
    int FTempMandantCode = 0;
    bool FAufruferMeldetAn = false;
};

// The comma text of the lines: each line quoted ("" for a quote) when it holds a blank, a comma
// or a quote, joined by commas.
QString DBStateMgrKommaText(const QStringList& zeilen);
