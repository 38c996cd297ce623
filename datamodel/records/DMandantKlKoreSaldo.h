#pragma once
// The cost-accounting balance of one month for a cost type at a cost centre or a cost object,
// summed over the booking kinds and the fixed/variable split the caller selects; the overview of
// cost accounting asks it per row and month.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QChar>

// The balance in the home currency; alternativ receives the one in the alternative currency.
// kst selects the cost centre, else ktr the cost object (neither: 0); profitcenter restricts to
// that profit centre, none sums over all. split: 'A' all, 'F' fixed, 'V' variable, anything else
// gives 0. mitH/mitB/mitU/mitW select the booking kinds H, B, U and W. A missing cost type raises.
Currency KoreMonatsSaldo(int32_t jahr, int32_t monat, TBaseKostenstelle* kst, TBaseKostentraeger* ktr,
                         TBaseKostenart* koart, TBaseProfitcenter* profitcenter, QChar split, Currency& alternativ,
                         bool mitH, bool mitB, bool mitU, bool mitW);
