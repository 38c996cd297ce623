#pragma once
// Users of the program-wide database for the exclusive-access tests: a system user with its
// program-user record, found again by login name, and made the current user of the process.

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include "base/records/SSMkAccPB.h"

#include <gtest/gtest.h>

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

} // namespace alleprogstest
