#pragma once
// The open-item lists of the evaluations window (G/L accounts 14, customers 50, vendors 51): per
// account of the range its items with invoiced, paid and open amount, at a key date when one is
// given, and the pipeline factory that hands them to the open-item form while the window prints.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class IPipelineFactory;

// The options of an open-item list, filled by the page.
struct TOPListeStaticData {
    int16_t ListenId = 50;
    // Empty ends are open.
    QString fVonKtoNr, fBisKtoNr;
    // "OP am:": the items as they stood at the key date.
    bool fAlleOP = false;
    QDate fOPAm;
    bool fAuchBezahlteOP = false;
    QDate BezahlteOPAb;     // with paid items: only those paid from this date (their last movement)
    QDate RechnungsdatumBis; // items dated up to this date
    bool fOPNachNummerSortiert = false;
    // A representative (by id, 0: none): only the items that name it first or second.
    int32_t VertreterFilter = 0;
};

namespace Auswertung {

inline bool IstOPListe(int16_t listenId) { return listenId == 14 || listenId == 50 || listenId == 51; }

// The open-item list being printed; none outside a print.
TOPListeStaticData*& AktOPListe();

struct TOPDruckZeile {
    QString konto, name, nummer;
    QDate datum;
    double rechnung = 0, zahlung = 0, offen = 0;
};

std::vector<TOPDruckZeile> OPListeZeilen(const TOPListeStaticData& o);

std::shared_ptr<IPipelineFactory> OPListeFabrik();

} // namespace Auswertung
