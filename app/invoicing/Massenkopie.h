#pragma once
// Many documents at once from the invoice and template lists: templates from invoices, invoices
// from templates (the monthly or quarterly invoices of recurring services), every copy a full
// document with its lines, saved and posted like one typed into the invoice editor.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace Faktura {

struct TMassenkopieZiel {
    TFakturierungArt art = faRechnung;
    QDate datum;                  // invalid: the copies keep the model's date (today)
    bool tagBeibehalten = false;  // the source's day in the target date's month
    int32_t belegart = 0;         // 0: the source's document type
    bool zwoelfMonate = false;
    bool vierQuartale = false;
};

struct TMassenkopieErgebnis {
    int erstellt = 0;
    // Copies a run before had already made (the same partner, date, document type and total):
    // a run taken up again after a failure does not make them twice.
    int vorhanden = 0;
};

// The month offsets of the copies: 0 to 11 for twelve months, 0, 3, 6, 9 for four quarters,
// else 0 alone.
std::vector<int> MonatsVersaetze(bool zwoelfMonate, bool vierQuartale);

// The date of one copy: the target date, or the source's day in the target's month; moved by the
// offset in months; a target on the last day of its month stays on the last day, and a day the
// month lacks becomes its last day.
QDate KopieDatum(const QDate& quelle, const QDate& ziel, bool tagBeibehalten, int versatz);

// The findings that stop the run before any copy (empty: it may run).
QString MassenkopiePruefen(const std::vector<int32_t>& quellen, const TMassenkopieZiel& ziel);

// Copies each source (header ids, in this order) for every offset, each copy in its own
// transaction; an error ends the run and is raised, the copies made before stay. fortschritt,
// when set, gets the copies done and their count.
TMassenkopieErgebnis Massenkopie(const std::vector<int32_t>& quellen, const TMassenkopieZiel& ziel,
                                 const std::function<void(int, int)>& fortschritt = {});

} // namespace Faktura
