#pragma once
// Messages of the record layer show through the scripted dialogs, whatever an earlier test of
// the program left installed.

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccErrorInfo.h"

inline void ScriptedVtlMessagesZeigen()
{
    SetVtlMessageHooks({[] { return false; },
                        [](const QString& t, const QString& c, int f) { return UiServices().MessageBox(t, c, unsigned(f)); },
                        [](const QString& m, int typ, uint32_t k, int h) { return UiServices().MessageDlg(m, TMsgDlgType(typ), k, h); }});
}
