#pragma once
// What the line-detail dialog of a run does to one item of a line: take it out of the line, move
// it to another line of the same partner, switch its proposals between inactive and proposal, and
// cut its payment by 15 %. Each change runs in one transaction and leaves no line with items that
// pay (or dun) nothing.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>

class TBaseZahlungsverkehrZeile;
class TZahlungsverkehrZeile;

namespace ZVLauf {

// What the line still pays: dunning the negated dunned sum, else the payment sum (negative when
// the line pays something).
Currency ZeilenRest(TZahlungsverkehrZeile& zeile, TZVModus modus);

// The text of a stored enumeration value (a movement's payment status, an account kind); empty
// for none.
QString EnumText(int32_t id);

// A run or line status in which the items of a line can be changed (proposal or in work).
bool ZeileBearbeitbar(TZahlungstatus laufStatus, TZahlungstatus zeilenStatus);
TZahlungstatus StatusVon(const TBaseZahlungsverkehrZeile& zeile);

// Removes the detail with its proposal movements; refused with "Zeilensumme muss größer 0 sein!"
// (nothing changed) when the line keeps items that pay nothing. A line whose last item went
// stays for the editor to remove.
void DetailAusZeileLoeschen(int32_t detailID, TZVModus modus);

// Moves the detail to line number nummer of its line's group (created from the source line's
// partner data when missing); a source left without items is removed. Refused with "Zeilensumme
// muss größer 0 sein!" when the source keeps items that pay nothing, or the target would pay
// nothing. Answers the target line's id.
int32_t DetailVerschieben(int32_t detailID, int32_t nummer, TZVModus modus);

// A new line of the group of vorbild (run, account, bank connection, currency) with the number,
// taking the partner data of vorbild; answers its id.
int32_t GruppenZeileAnlegen(const TZahlungsverkehrZeile& vorbild, int32_t nummer);

// The payment proposal of the detail reduced to 85 %, each amount part rounded to the cent.
// Only a proposal movement of a line and run that can still be changed; false when nothing
// was changed.
bool Zahlung15Abziehen(int32_t detailID);

// The proposals of the run's items (of the line zeileID only, 0: every line) to inactive or the
// inactive ones back to proposal, in one transaction; lines and run follow their items' state.
void VorschlaegeInaktiv(int32_t laufID, int32_t zeileID, bool inaktiv);

} // namespace ZVLauf
