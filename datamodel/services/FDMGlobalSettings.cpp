/*
 * Caches the two switches in plain bools that the collectors fill and read as text. The getters
 * reload both once the interval has run out; the setters load their own profile first and save
 * only a change.
 */
#include "datamodel/services/FDMGlobalSettings.h"

TdmGlobalSettings* dmGlobalSettings = nullptr;

namespace {

QString GlobalSettingsText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

void GlobalSettingsBind(TPropCollector& collector, const char* name, bool& box)
{
    // The lambdas keep a reference to the member, so the object must not move. Any text but
    // "True", in whatever case, reads as false.
    collector.Add(QString::fromLatin1(name), [&box] { return GlobalSettingsText(box); },
                  [&box](const QString& v) { box = v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; });
}

} // namespace

TdmGlobalSettings::TdmGlobalSettings()
    : pcGlobal(QStringLiteral("GlobalSettingsFIBU"), false), pcGlobalUser(QStringLiteral("GlobalSettingsFIBU"), true)
{
    GlobalSettingsBind(pcGlobal, "cbDontCheckupdate.Checked", cbDontCheckupdate);
    GlobalSettingsBind(pcGlobalUser, "cbDontCheckupdateUser.Checked", cbDontCheckupdateUser);
}

void TdmGlobalSettings::ReLoad(bool Always)
{
    const QDateTime now = Now();
    // The limit is 310000 ms: a call after 309999 ms still uses the cached values, one after
    // 310000 ms loads.
    if (!Always && lastLoad.isValid() && lastLoad.msecsTo(now) < (5 * 60 + 10) * 1000)
        return;
    // Noted before loading, so a failed load also waits out the interval unless Always is set.
    lastLoad = now;
    if (WaitLock)
        WaitLock();
    try {
        pcGlobal.Load();
        pcGlobalUser.Load();
    } catch (...) {
        if (WaitUnlock)
            WaitUnlock();
        throw;
    }
    if (WaitUnlock)
        WaitUnlock();
}

bool TdmGlobalSettings::DontCheckupdate()
{
    ReLoad(false);
    return cbDontCheckupdate;
}

bool TdmGlobalSettings::DontCheckupdateUser()
{
    ReLoad(false);
    return cbDontCheckupdateUser;
}

void TdmGlobalSettings::Set(TPropCollector& collector, bool& box, bool value)
{
    // The comparison below needs the stored value, not a cached one that may be minutes old.
    collector.Load();
    if (box == value)
        return;
    box = value;
    collector.Save();
}

void TdmGlobalSettings::SetDontCheckupdate(bool value) { Set(pcGlobal, cbDontCheckupdate, value); }
void TdmGlobalSettings::SetDontCheckupdateUser(bool value) { Set(pcGlobalUser, cbDontCheckupdateUser, value); }
