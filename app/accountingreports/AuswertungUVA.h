#pragma once
// The rules of the VAT page that need no window: the proposed print form of a return and the
// period that follows from a from-date and the page's options.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <memory>

class THausfinanzamt;

namespace Auswertung {

// The form code of the VAT return for the office's nation assignment (2 Germany, 3 Switzerland,
// anything else Austria) and the year of the to-date.
int32_t UVAFormularCode(int nationZuordnung, int jahr);
// The proposal when an Austrian return's from-date moves into another year.
int32_t UVAFormularCodeNachVonDatum(int jahr);

struct TUVAZeitraumWahl {
    QDate von, bis;
    // The user may set the to-date.
    bool bisFrei = false;
    bool nachBuchungsjahr = false;
    bool jahreserklaerung = false;
    // The chamber levy takes whole quarters unless the to-date is the user's.
    bool kammerumlage = false;
    // The office's return (or sales-list) kind in the from-date's year is quarterly.
    bool quartalsweise = false;
};
struct TUVAZeitraum {
    // First days of the first and the last month.
    QDate von, bis;
    // The rebooking's document number: year and month of the last month ("yyyymm").
    QString belegnummer;
};
TUVAZeitraum UVAZeitraum(const TUVAZeitraumWahl& w);

// The company's home tax office, else the first one of the company's nation; else, with
// sonstDasErste, the first one at all (a proposal), otherwise none.
std::unique_ptr<THausfinanzamt> EigenesHausfinanzamt(bool sonstDasErste);

} // namespace Auswertung
