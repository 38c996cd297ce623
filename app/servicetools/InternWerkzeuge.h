#pragma once
// What every tool of the hidden service menu "Intern" shares: the registration of its commands
// behind the main menu's entries, the wait indicator around a run and the record scan.
// The menu is the only gate: its entries stand only in the service mode.

#include "base/records/SSMkAccPB.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <vector>

class TfmMainFibu;

namespace InternWerkzeuge {

// Registers the commands of every tool of these files; called once by the program's start.
void Installieren();
void Entfernen();

// One command behind the main menu's entry name.
void Befehl(const QString& name, std::function<void(TfmMainFibu*)> befehl);
void BefehlEntfernen(const QString& name);

// Runs body under the wait indicator (with a caption when given); it stops also on an error.
void MitWarten(const std::function<void()>& body, const QString& text = QString());

// The IDs of every record of R in ID order (end of file and key not found are no errors). The
// tools collect first and change afterwards, so a change never moves the scan.
template <class R>
std::vector<int32_t> AlleIDs(const std::function<bool(R&)>& passt = {})
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(0);
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (!passt || passt(r))
            ids.push_back(r.fID);
    return ids;
}

// r read by its ID; false when it is gone.
template <class R>
bool Lesen(R& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Get(5);
    const bool da = r.GetPB()->status() == 0;
    r.GetPB()->SetStatusFilter({});
    return da;
}

} // namespace InternWerkzeuge
