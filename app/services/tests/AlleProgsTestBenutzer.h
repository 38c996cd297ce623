#pragma once
// Users of the program-wide database for the exclusive-access tests: a system user with its
// program-user record, found again by login name, and made the current user of the process; and
// the databases of a second workstation, opened on the folder its parent names.

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"

#include "app/services/Taetigkeit.h"
#include "platform/SettingsStore.h"
#include "tests/MandantTestDb.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace alleprogstest {

inline int32_t BenutzerAnlegen(const QString& anmeldename, const QString& name)
{
    TSBenutzer s;
    s.Init();
    s.SAnmeldename(anmeldename);
    s.SName(name);
    s.fInteraktiv_Anmelden = true;
    s.GetPB()->Insert();
    DFibuKl::TPBenutzer p;
    p.Init();
    p.fSBenutzer_ID = s.fID;
    p.GetPB()->SetStatusFilter({5});
    p.GetPB()->Insert();
    return s.fID;
}

inline int32_t BenutzerID(const QString& anmeldename)
{
    TSBenutzer s;
    s.GetPB()->SetStatusFilter({9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.LAnmeldename() == anmeldename)
            return s.fID;
    return 0;
}

// Reads the program-user record of a system user.
inline void Lesen(DFibuKl::TPBenutzer& p, int32_t id)
{
    p.SetKeySBenutzerID(id);
    p.GetPB()->Get(5);
    EXPECT_EQ(p.GetPB()->status(), 0) << id;
}

inline void AlsAktuellerBenutzer(int32_t id)
{
    TSBenutzer s;
    s.SetKeyID(id);
    s.GetPB()->Get(5);
    FibuInfo->SetimmerAnmelden(true);
    FibuInfo->SSBenutzer(&s);
}

// Opens the workstation's program-wide databases below the folder; false (nothing opened) when
// the folder is empty, that is when the test program was not started as a second workstation.
inline bool PlatzOeffnen(const QString& ordner, std::function<bool()> automation)
{
    if (ordner.isEmpty())
        return false;
    TSettingsStore::SetFolder(ordner + QStringLiteral("/settings"));
    InitializeDataModelUnits();
    DSystem::ConvertService = std::make_shared<qktest::NoDatabaseConversion>();
    DSystem::OpenDB(ordner + QStringLiteral("/system/"));
    DFibu::OpenDB(ordner + QStringLiteral("/fibu/"));
    TaetigkeitsMgrInstallieren(std::move(automation));
    return true;
}

inline void PlatzSchliessen(const QString& ordner)
{
    if (ordner.isEmpty())
        return;
    TaetigkeitsMgrFreigeben();
    AbortAnyTransaction();
    FinalizeDataModelUnits();
    DSystem::ConvertService.reset();
}

} // namespace alleprogstest
