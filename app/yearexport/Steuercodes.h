#pragma once
// The tax codes of the BMD and RZL year exports: one table of 81 rows keyed by the VAT-return
// line (UVA detail code), the VAT kind, the no-deduction mark and the delivery letter; BMD reads
// its code of a row, RZL its code, special code and percentage. The first row that fits wins, so
// rows sharing a key with an earlier one are never found.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QChar>

#include <span>

struct TSteuercodeZeile {
    int uvaCode;
    TMwstart mwstArt;
    bool nichtVstAbzug;
    char buchstabe; // 0: fits every delivery letter
    int bmdCode;
    int rzlCode;
    int rzlSonder;
    int rzlProzent; // -1: the journal line's own VAT percentage
    const char* bezeichnung;
};

namespace Steuercodes {

// All 81 rows in their order (row n at index n - 1).
std::span<const TSteuercodeZeile> Tabelle();

// The first row that fits, or none. buchstabe is the movement's delivery letter ("W", "D", "R").
const TSteuercodeZeile* Suchen(int uvaCode, TMwstart mwstArt, bool nichtVstAbzug, QChar buchstabe);

// The delivery letter of a customer's delivery kind: "D" triangular trade, "R" reverse charge
// (acquisition or recipient owing the tax), "W" every other kind.
QChar Lieferbuchstabe(TKUUIDLieferart art);

} // namespace Steuercodes
