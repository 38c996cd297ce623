#pragma once
// The accounts of one kind read as their customer, vendor or G/L account records along an index:
// a range of account numbers or matchcodes is the key range when the index is the range's own,
// any other index is read from its lowest to its highest key; a combined filter adds its tests.

#include "base/records/MkTypes.h"

#include <QtCore/QChar>
#include <QtCore/QString>

#include <functional>
#include <memory>

class TKeyFilter;
class TKonto;
class TObject;
class TRecord;
class TUniversalFilter;

namespace KontenLesen {

// The record of the kind: 'K' customers, 'L' vendors, 'S' G/L accounts.
std::unique_ptr<TRecord> KontoSatz(QChar art);

// The range of the position block's current key over its first segment: the other segments
// from their lowest to their highest values. The caller owns it.
TKeyFilter* SchluesselBereich(TRecord& r);

// The account a customer, vendor, G/L account or account record stands for; none without one.
TKonto* KontoDes(TObject* instance);

struct TBereich {
    QChar art = u'S';
    // von and bis are matchcodes (the address's for customers and vendors); empty ends are open.
    bool nachMatchcode = false;
    QString von, bis;
    // The index read: 1 by number, 2 by matchcode, or another of the record's.
    int indexNo = 1;
};

// Every record of the range's kind in the index's order that the filter lets through; the range's
// key range becomes the filter's key filter. Without a filter the whole index is read.
void Lesen(const TBereich& b, TUniversalFilter* filter, const std::function<void(TRecord&)>& zeile);
// The same, ending at the first record for which weiter answers false.
void LesenBis(const TBereich& b, TUniversalFilter* filter, const std::function<bool(TRecord&)>& weiter);

} // namespace KontenLesen
