// The archive browser listens on an application id made of a fixed id, the user's name and "1",
// so only instances of the same user talk to each other; the question whether it is loading is
// one archive-browser message with its loading-check flag set, answered "LOAD" while it loads.

#include "app/booking/dialog/BelvuUtil.h"

#include "app/services/MutexComMgr.h"
#include "base/utils/Registry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <memory>

namespace {

QString belvuBenutzer()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("_") : name.left(255);
}

} // namespace

TMutexComMgr* GlbArchivBrowserKanal()
{
    static std::unique_ptr<TMutexComMgr> kanal;
    if (!kanal) {
        kanal = std::make_unique<TMutexComMgr>(false);
        kanal->SetApplicationGuid(QStringLiteral("{360F3893-0A4B-463E-BD12-EA85A7323F38}") + belvuBenutzer()
                                  + QStringLiteral("1"));
        if (!kanal->GetMainAppStatus())
            kanal->Send(TMutexMessage());
    }
    return kanal.get();
}

bool IstArchivBrowserBeimLaden()
{
    TMutexComMgr* kanal = GlbArchivBrowserKanal();
    if (!kanal->GetMainAppStatus())
        return false;
    // URL, bring to front, loading check, new maximized.
    return kanal->QuickSend(QStringLiteral(",0,1,0")) == QStringLiteral("LOAD");
}

int BrowserEmulationWert(int modus)
{
    switch (modus) {
    case 1: return 8888;
    case 2: return 9999;
    case 3: return 10001;
    case 4: return 11001;
    case 6: return 9000;
    case 7: return 10000;
    case 8: return 11000;
    default: return 8000;
    }
}

QString BrowserEmulationSchluessel()
{
    return QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION");
}

void SetBrowserEmulation(int modus, const QString& programm)
{
    const QString name = programm.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : programm;
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(BrowserEmulationSchluessel(), true))
        return;
    if (modus == 0) {
        reg.DeleteValue(name);
    } else {
        const int wert = BrowserEmulationWert(modus);
        if (!reg.ValueExists(name) || reg.GetDataType(name) != TRegDataKind::Integer || reg.ReadInteger(name) != wert)
            reg.WriteInteger(name, wert);
    }
    reg.CloseKey();
}
