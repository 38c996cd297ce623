#pragma once
// The services through which plug-ins reach the main program: its main form, its main menu, and
// four kinds of notification (command-line parameters, printing, extra print copies, named actions).

#include "plugins/env/PluginIntf.h"

class QWidget;

inline const TGUID IID_IMainFormService {"{7DC73AD4-E65B-4BA4-B0BA-E615966BA02D}"};
inline const TGUID IID_IMainMenuService {"{FD89BA1F-6199-4967-A63B-DBBD4A749B09}"};
inline const TGUID IID_IVeltaraService {"{047E8369-CBBC-470A-9A9C-4EE721D02C56}"};
inline const TGUID IID_IPerMandantDBFiles {"{771CF110-743A-4785-B357-0A1438DCC2F3}"};

class IMainFormService : public virtual IInterface {
public:
    virtual QWidget* GetMainForm() = 0;
};

class IMainMenuService : public virtual IInterface {
public:
    virtual QWidget* GetMainMenu() = 0;
    // Asks the host to refresh every item of its menu.
    virtual void RefreshMainMenu() = 0;
};

// A plug-in's own database inside each client's folder: its files, relative to the folder.
class IPerMandantDBFiles : public virtual IInterface {
public:
    virtual int GetFileCount() = 0;
    virtual QString GetFileName(int index) = 0;
};

class ICmdLineNotification : public virtual IInterface {
public:
    // True: the parameter was handled.
    virtual bool CmdLineNotification(const QString& OEMParam) = 0;
};

// Told after the print dialog; root and description of the print job are opaque.
class IPrintNotification : public virtual IInterface {
public:
    virtual void PrintInfoAfterDlg(bool MassPrint, void* PrintRoot, void* PrintInfo) = 0;
};

class IPrintCopy : public virtual IInterface {
public:
    // True: the provider wants an extra copy of this print (it may change the description).
    virtual bool QueryPrintCopy(void* PrintRoot, void* PrintInfo) = 0;
    virtual void CopyPrinted(void* PrintRoot, void* PrintInfo) = 0;
};

class IOEMAction : public virtual IInterface {
public:
    virtual void Execute(const QString& Name, const QString& Param) = 0;
    virtual QString GetName() = 0;
};

class IVeltaraService : public virtual IInterface {
public:
    virtual int RegisterCmdLineNotification(ICmdLineNotification* notification) = 0;
    virtual bool UnregisterCmdLineNotification(ICmdLineNotification* notification) = 0;
    virtual int RegisterPrintCopy(IPrintCopy* printCopy) = 0;
    virtual bool UnregisterPrintCopy(IPrintCopy* printCopy) = 0;
    virtual int RegisterPrintNotification(IPrintNotification* notification) = 0;
    virtual bool UnregisterPrintNotification(IPrintNotification* notification) = 0;
    virtual void RegisterOEMAction(IOEMAction* action) = 0;
    virtual bool UnregisterOEMAction(IOEMAction* action) = 0;
};
