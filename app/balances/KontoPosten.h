#pragma once
// The open-item headers of one account, in the order of their index by account and date (or by
// account and number), and what the open-item lists and letters read of one item alike: its tax
// filters and its movements as printed.

#include "datamodel/records/DMandantKlOP.h"

#include <QtCore/QDate>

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

// The items' tax filters of a standard form's flags: only the items with (or without)
// down-payment or cash-basis VAT amounts.
struct TPostenUstFilter {
    bool NurMitAkontoUst = false, NurOhneAkontoUst = false, NurMitVereinnahmtUst = false, NurOhneVereinnahmtUst = false;

    bool Aktiv() const { return NurMitAkontoUst || NurOhneAkontoUst || NurMitVereinnahmtUst || NurOhneVereinnahmtUst; }
    // Whether the item passes, by its tax sums as its computation gives them at its key date.
    bool Zeigt(TOPHeader& h) const;
};

// The item's movements as its computation lists them for print at the key date (invalid: as
// they stand): a share rebooked to or from another item in its parts, discounts and exchange
// differences as entries of their own. The list belongs to the item.
TOPBewListe* DruckBewegungen(TOPHeader& h, const QDate& stichtag);

} // namespace Bilanzlisten
