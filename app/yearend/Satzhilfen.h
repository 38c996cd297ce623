#pragma once
// Small record walks of the year-end tools: ids read before anything changes, each row read again
// by its id when it is changed (a row gone meanwhile is skipped), and the wait window of a step.

#include "datamodel/records/DMandantKlOP.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace Jahresende {

// The wait window of one step; it goes with the step.
class TBjeWarten {
public:
    TBjeWarten(const QString& text, int32_t max)
    {
        WaitStart();
        WaitInit(0, std::max<int32_t>(max, 0), text);
    }
    ~TBjeWarten() { WaitStop(); }
    TBjeWarten(const TBjeWarten&) = delete;
    TBjeWarten& operator=(const TBjeWarten&) = delete;
};

// Each row of ids read again (one gone meanwhile is skipped) and handed to tun, the wait window
// counting; answers how many were handed on.
template <class R>
int bjeJeder(const QString& warteText, const std::vector<int32_t>& ids, const std::function<void(R&)>& tun)
{
    TBjeWarten warten(warteText, int32_t(ids.size()));
    int nr = 0, gefunden = 0;
    for (int32_t id : ids) {
        ++nr;
        WaitInfoLazy(nr, QString::number(nr));
        R r;
        if (!OPLiesID(r, id))
            continue;
        tun(r);
        ++gefunden;
    }
    return gefunden;
}

// Ids of the rows of R that pass nimm, read before any of them is changed.
template <class R>
std::vector<int32_t> bjeAlle(const std::function<bool(R&)>& nimm)
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (nimm(r))
            ids.push_back(int32_t(r.fID));
    return ids;
}

// Ids of the rows of R under a relation key, as long as gehoert says they belong to it.
template <class R>
std::vector<int32_t> bjeUnter(const std::function<void(R&)>& schluessel, const std::function<bool(const R&)>& gehoert)
{
    std::vector<int32_t> ids;
    R r;
    schluessel(r);
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && gehoert(r); r.GetPB()->Next())
        ids.push_back(int32_t(r.fID));
    return ids;
}

// Reads the row and hands it to aendern, then writes it back; a row gone meanwhile is skipped.
template <class R>
void bjeAendern(int32_t id, const std::function<void(R&)>& aendern)
{
    R r;
    if (!OPLiesID(r, id))
        return;
    aendern(r);
    r.GetPB()->Update();
}

template <class R>
bool bjeEntfernen(int32_t id)
{
    R r;
    if (!OPLiesID(r, id))
        return false;
    r.GetPB()->Remove();
    return true;
}

} // namespace Jahresende
