#pragma once
// The restrictions stored for a user in table FormRights, as tests compare them.

#include "base/forms/Security.h"
#include "base/records/QKData.h"

#include <QtCore/QStringList>

namespace benutzertest {

// A user's control rights as "form.control=restriction" (mitArt) or "form.control", sorted.
inline QStringList RechteVon(int32_t benutzerId, bool mitArt = true)
{
    QStringList t;
    TFormRights r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (r.benutzer_ID() == benutzerId)
            t << (mitArt ? QStringLiteral("%1.%2=%3").arg(r.Formularname(), r.Komponentenname()).arg(int(r.Beschraenkung()))
                         : r.Formularname() + u'.' + r.Komponentenname());
    t.sort();
    return t;
}

} // namespace benutzertest
