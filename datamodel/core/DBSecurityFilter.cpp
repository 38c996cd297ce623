#include "datamodel/core/DBSecurityFilter.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DFibuBase.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"

#include <optional>

namespace DBSecurityFilter {

namespace {

struct DBSecurityFilterState {
    std::function<QString()> progIniName;
    std::optional<bool> defaultMandantensperre;
    std::optional<bool> benutzerGesperrt;
    bool dbPruefenLaeuft = false;
};

DBSecurityFilterState& DBSecurityFilterGlobal()
{
    static DBSecurityFilterState state;
    return state;
}

// Read once per process: the value 1 of the key in section Config switches it on.
bool DBSecurityFilterSwitch(std::optional<bool>& cached, const char* key)
{
    if (!cached) {
        const DBSecurityFilterState& s = DBSecurityFilterGlobal();
        const QString file = s.progIniName ? s.progIniName() : QString();
        cached = !file.isEmpty() && TIniFile(file).ReadInteger(QStringLiteral("Config"), QString::fromLatin1(key), 0) == 1;
    }
    return *cached;
}

// The logged-in system user; null when nobody is.
const TSBenutzer* DBSecurityFilterCurrentUser()
{
    return systemInfo ? systemInfo->Benutzer() : nullptr;
}

} // namespace

void SetProgIniName(std::function<QString()> progIniName)
{
    DBSecurityFilterState& s = DBSecurityFilterGlobal();
    s.progIniName = std::move(progIniName);
    s.defaultMandantensperre.reset();
    s.benutzerGesperrt.reset();
}

void SetDBPruefenLaeuft(bool value) { DBSecurityFilterGlobal().dbPruefenLaeuft = value; }

bool GetDefaultMandantensperre()
{
    return DBSecurityFilterSwitch(DBSecurityFilterGlobal().defaultMandantensperre, "DefaultMandantensperre");
}

bool GetDefaultBenutzerGesperrt() { return DBSecurityFilterSwitch(DBSecurityFilterGlobal().benutzerGesperrt, "Benutzersperre"); }

bool MandantGesperrt(int32_t mandantCode)
{
    if (DBSecurityFilterGlobal().dbPruefenLaeuft)
        return false;
    const TSBenutzer* user = DBSecurityFilterCurrentUser();
    if (!user || user->fID == 0)
        return GetDefaultMandantensperre();
    if (!DFibuBase::dbFibu)
        return false;
    DFibuBase::TBaseMandantenrecht r;
    r.SetKeySBenutzerIDMandantCode(user->fID, mandantCode);
    r.GetPB()->SetStatusFilter({4});
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0 && !r.fBerechtigt;
}

bool SBenutzerGesperrt(const TSBenutzer* user)
{
    if (!GetDefaultBenutzerGesperrt())
        return false;
    if (!user)
        return true;
    const TSBenutzer* current = DBSecurityFilterCurrentUser();
    return current && current->fID != 0 && current->fID != user->fID && !current->fAdministrator;
}

} // namespace DBSecurityFilter
