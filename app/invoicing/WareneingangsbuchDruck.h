#pragma once
// The print data of the goods-receipt book (list 117): one row per numbered movement of the
// fiscal year and period, in the book's order or by goods group with a sum per group.

#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

class TWEBDruckOptionen;

namespace WareneingangsbuchDruck {

inline constexpr uint16_t kListe = 117;

// A movement of the book with the open item of the supplier invoice behind it.
class TKontoBewegungWEB : public TKontoBewegung {
public:
    // A copy of the open item of the counter-movement's first open-item movement, none without;
    // kept until the record's cache is cleared.
    TBaseOPHeader* WEB_OP_Header() { return LGegenKontoOP(); }
};

struct TWebZeile {
    QString gruppe;      // the group break: the goods group with group sums, else empty
    QString warengruppe; // the movement's goods group
    int32_t nummer = 0;
    QDate datum;
    QString beleg;
    QString lieferant;
    Currency netto, mwst;
    QString opNummer; // of WEB_OP_Header, empty without
    QDate opDatum;
};

// The rows the options select.
std::vector<TWebZeile> Zeilen(const TWEBDruckOptionen& optionen);

// The print factory of list 117, once per process.
void Installieren();
void Entfernen();

} // namespace WareneingangsbuchDruck
