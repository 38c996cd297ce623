#pragma once
// A system user of the validation tests, logged in with or without the administrator's flag:
// only an administrator lets a rule start programs.

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include <gtest/gtest.h>

namespace validierungtest {

inline void Anmelden(const char* login, bool admin)
{
    if (FibuInfo->Angemeldet())
        FibuInfo->Abmelden();
    TSBenutzer s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyAnmeldename(QString::fromLatin1(login));
    s.GetPB()->Get(5);
    if (s.GetPB()->status() != 0) {
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.SName(QString::fromLatin1(login));
        s.SetzePasswort(QStringLiteral("geheim"));
        s.fFibu = true;
        s.fAdministrator = admin;
        s.fInteraktiv_Anmelden = true;
        s.GetPB()->Insert();
        ASSERT_EQ(s.GetPB()->status(), 0) << login;
    }
    ASSERT_TRUE(FibuInfo->Anmelden(QString::fromLatin1(login), QStringLiteral("geheim"))) << login;
}

inline void Abmelden()
{
    if (FibuInfo && FibuInfo->Angemeldet())
        FibuInfo->Abmelden();
}

} // namespace validierungtest
