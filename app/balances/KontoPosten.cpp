#include "app/balances/KontoPosten.h"

#include "app/balances/BilanzHilfen.h"

#include <QtCore/QScopeGuard>

namespace Bilanzlisten {

bool TPostenUstFilter::Zeigt(TOPHeader& h) const
{
    // An item has VAT amounts of a kind when both its sums exist and not both are 0.
    const auto mitUst = [](const TbetragRec* basis, const TbetragRec* steuer) {
        return basis && steuer && !(basis->LBetragPrimaer() == 0 && steuer->LBetragPrimaer() == 0);
    };
    if (NurMitVereinnahmtUst || NurOhneVereinnahmtUst) {
        const bool hat = mitUst(h.LVereinnahmtUstBasisSumme(), h.LVereinnahmtUstSteuerSumme());
        if ((NurMitVereinnahmtUst && !hat) || (NurOhneVereinnahmtUst && hat))
            return false;
    }
    if (NurMitAkontoUst || NurOhneAkontoUst) {
        const bool hat = mitUst(h.LAkontoUstBasisSumme(), h.LAkontoUstSteuerSumme());
        if ((NurMitAkontoUst && !hat) || (NurOhneAkontoUst && hat))
            return false;
    }
    return true;
}

TOPBewListe* DruckBewegungen(TOPHeader& h, const QDate& stichtag)
{
    const TDateTime datumVorher = OPListeDatum;
    const bool cacheVorher = DoUseOPCachedValue;
    const auto zurueck = qScopeGuard([datumVorher, cacheVorher] {
        OPListeDatum = datumVorher;
        DoUseOPCachedValue = cacheVorher;
    });
    OPListeDatum = stichtag.isValid() ? Tdt(stichtag) : TDateTime(0);
    // The open amount at the key date first, so that the list is the one of that date; computed
    // over the movements, as the item's cached sums list none.
    if (stichtag.isValid()) {
        DoUseOPCachedValue = false;
        h.LSummeOffenAm();
    }
    return h.LOPBewListe();
}

} // namespace Bilanzlisten
