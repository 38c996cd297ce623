#pragma once
// The two switches that stop the program from looking for updates: one for the installation, one
// for the logged-in user, kept in the profile "GlobalSettingsFIBU".

#include "datamodel/services/PropCollector.h"

#include <QtCore/QDateTime>

#include <functional>

class TdmGlobalSettings {
public:
    TdmGlobalSettings();

    // Loads both profiles unless the last load is less than 5 minutes 10 seconds ago.
    void ReLoad(bool Always);
    bool DontCheckupdate();
    bool DontCheckupdateUser();
    // Stores the value unless the profile already holds it.
    void SetDontCheckupdate(bool value);
    void SetDontCheckupdateUser(bool value);

    // The clock of the reload interval (tests set their own).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // Held around a load, as the wait indication (the main program fills them).
    static inline std::function<void()> WaitLock;
    static inline std::function<void()> WaitUnlock;

private:
    void Set(TPropCollector& collector, bool& box, bool value);

    bool cbDontCheckupdate = false;
    bool cbDontCheckupdateUser = false;
    TPropCollector pcGlobal;
    TPropCollector pcGlobalUser;
    QDateTime lastLoad; // null after creation
};

// The one instance; the main program creates it at start.
extern TdmGlobalSettings* dmGlobalSettings;
