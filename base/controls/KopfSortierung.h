#pragma once
// The sort cycle of a list's column headers.

#include <QtWidgets/QHeaderView>

// A click turns its column from ascending to descending to unsorted (the list's own order);
// another column sorts ascending. The header shows the state.
inline void KopfSortierungKlick(QHeaderView* kopf, int spalte, int& sortSpalte, bool& absteigend)
{
    if (spalte != sortSpalte) {
        sortSpalte = spalte;
        absteigend = false;
    } else if (!absteigend) {
        absteigend = true;
    } else {
        sortSpalte = -1;
        absteigend = false;
    }
    kopf->setSortIndicatorShown(sortSpalte >= 0);
    if (sortSpalte >= 0)
        kopf->setSortIndicator(sortSpalte, absteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
}
