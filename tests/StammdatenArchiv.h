#pragma once
// An archive server's plug-in for the tests, answering what the document relations of master
// records ask it.

#include "app/services/archive/IGenericBelegArchivInfo.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QSet>
#include <QtCore/QVariant>

#include <functional>

namespace qktest {

// An archive server's plug-in as far as the document relations of master records ask it: its
// information object and whether it keeps documents of master data (function 12), answered from
// an action list of the test's.
class StammdatenArchiv {
public:
    explicit StammdatenArchiv(bool stammdatenbelege = true) : erlaubt(stammdatenbelege)
    {
        auto funktion = [this](const char* name, std::function<void(const QVariantList&, QVariant&)> fn) {
            TCustomActionExItm* item = liste.AddAction();
            item->SetName(QString::fromLatin1(name));
            item->SetPublicFunction(std::move(fn));
        };
        funktion("PPGetArchivInfo", [](const QVariantList&, QVariant& r) { r = qulonglong(quintptr(static_cast<IGenericArchivInfo*>(new Info))); });
        funktion("PPFunktionErlaubt", [this](const QVariantList& p, QVariant& r) {
            const int f = p.value(0).toInt();
            r = (erlaubt && f == bcsfStammdatenbelege) || weitere.contains(f);
        });
    }
    ~StammdatenArchiv() { IGenericBelegArchivInfo::FreeArchivInfo(); }
    bool erlaubt;
    // Further functions the plug-in offers.
    QSet<int> weitere;
    TCustomActionListEx liste;

private:
    class Info : public TObjectWithInterface, public IGenericArchivInfo {
    public:
        int GetBuild() override { return 1; }
        IBelegarchivConfigurationBase* GetConfig() override { return &config; }
        IBelegarchivConfigurationBase* GetINIConfig() override { return &config; }
        int GetMajor() override { return 1; }
        int GetMinor() override { return 0; }
        QString GetProductName() override { return QStringLiteral("Archiv"); }
        int GetRevision() override { return 0; }
        QString GetVersion() override { return QStringLiteral("1.0"); }
        bool GetHasPluginFunction(int) override { return false; }
        TBelegarchivConfigurationBase config;
    };
};

} // namespace qktest
