#pragma once
// The change log of open-item movements: while the client option for it is on, every insert,
// change and removal of a movement leaves a row with the movement's and its item's values; a
// removal and the old state of a change are written with negated amounts, so that the rows of
// one item always sum to its current movements.

#include "datamodel/layouts/DMandantBase.h"

class TOPBewegung;
class TWaehrung;
struct TWaehrungDaten;

enum TOPBewegungLogMode : int8_t {
    oblRemove = 0,
    oblInsert = 1,
    oblUpdateRemove = 2,
    oblUpdateInsert = 3,
    oblInsertInit = 4,
};

class TOPBewegungLog : public TBaseOPBewegungLog {
    QK_OBJECT(TOPBewegungLog, TBaseOPBewegungLog, TRecordClassInfo)
public:
    TOPBewegungLogMode LMode_Nr() const { return TOPBewegungLogMode(fMode); }

    // Whether the amounts change over to the client's secondary currency.
    bool LWaehrung_Auto_Umstellung();
    TWaehrung* LWaehrung();
    TWaehrung* LWaehrung_Alternativ();
    // Stores the currency; one outside the EU never changes over.
    void SWaehrung(TBaseWaehrung* value);
    Currency LBetrag_Primaer();
    Currency LBetrag_Alternativ();
    Currency LBetrag_Inland();
    Currency LBetrag_Inland_Alternativ();
    // The three amounts from one or two given amounts (no rate date).
    void SchreibeBetrag(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency Betrag1,
                        Currency Betrag2, double& Kurs, bool Ankaufskurs);
};

// Writes one log row for bew (nothing while the option is off).
void WriteOPLog(TOPBewegung& bew, TOPBewegungLogMode mode);
// Whether the two movements agree in every value the log records.
bool OPBLogEquals(const TBaseOPBewegung& a, const TBaseOPBewegung& b);
// Empties the log and, with the option on, fills it from the movements (see the source).
void InitOPLog(TDateTime stichtag);
