#pragma once
// The print of a statement's turnovers (list 97): its print options, which say which turnovers
// print, and the pipeline factory that hands the turnovers, their ranked candidate accounts and
// their assignments to the list's form.

#include "base/values/TypInfo.h"

#include <cstdint>

class TFibuUmsatz;
class TZahlungseingangMgr;

inline constexpr uint16_t kZahlungseingangListe = 97;

class TZEinDruckOptionen : public TObject {
public:
    TZEinDruckOptionen(TZahlungseingangMgr* mgr, bool nurNichtGebuchte) : ZahlungseingangMgr(mgr), NurNichtGebuchte(nurNichtGebuchte) { }
    TZahlungseingangMgr* ZahlungseingangMgr; // not owned
    bool NurNichtGebuchte;
    // Whether the turnover prints: with NurNichtGebuchte only the unprocessed, already paid,
    // rejected, paid twice, deleted and by hand posted ones, none of which the run books.
    bool Zeigen(const TFibuUmsatz& u) const;
};

// The factory of list 97, installed once by the program's start.
void ZahlungseingangDruckInstallieren();
void ZahlungseingangDruckEntfernen();
