#pragma once
// The open-item headers of one account, in the order of their index by account and date (or by
// account and number).

#include "datamodel/records/DMandantKlOP.h"

#include <vector>

namespace Bilanzlisten {

inline std::vector<int32_t> PostenDesKontos(int32_t kontoID, bool nachNummer = false)
{
    std::vector<int32_t> ids;
    TOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    if (nachNummer)
        h.SetKeyOP_Konto_nach_Nummer(kontoID, QString(), 0, QString(), TDateTime(0));
    else
        h.SetKeyOP_Konto_nach_Datum(kontoID, QString(), 0, TDateTime(0), QString());
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && int32_t(h.fKonto_ID) == kontoID; h.GetPB()->Next())
        ids.push_back(h.fID);
    return ids;
}

} // namespace Bilanzlisten
