#pragma once
// The transfer and cheque forms of a payment run: the form list of each payment kind, the
// pipelines "Zahlungsverkehr" (the run, one row) and "Zeile" (its lines) of those lists, and the
// print that freezes the lines' bank data and marks the run printed once the form went out.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <vector>

class TFormular;
class TZahlungsverkehr;

namespace ZVFormularDruck {

inline constexpr uint16_t kInlandsueberweisung = 37;
inline constexpr uint16_t kInlandsscheck = 38;
inline constexpr uint16_t kAuslandsueberweisung = 39;
inline constexpr uint16_t kAuslandsscheck = 79;

// The form list of a payment kind; 0 for kinds printed on no form.
uint16_t ListeFuerZahlart(TZV_Zahlart art);
bool IstFormularliste(uint16_t listenId);

// The fields and rows of the two pipelines; no rows without a run (the form designer's case).
QStringList LaufFelder();
std::vector<QVariantList> LaufZeilen(TZahlungsverkehr* run);
QStringList ZeilenFelder();
std::vector<QVariantList> ZeilenZeilen(TZahlungsverkehr* run);

// Every line of the run keeps the bank data it was printed with: copied from its current bank
// connection, the link cleared, its number moved to 1000 and up; then the run is "Gedruckt".
// One transaction, so a failure leaves every line and the run as they were.
void ZeilenBankdatenFestschreiben(TZahlungsverkehr& run);

// The form (none: the program's standard form of the list) for the run with the print dialog;
// nothing without lines. True when it printed; only then are the lines frozen and the run
// marked printed.
bool Drucken(TZahlungsverkehr& run, TFormular* formular, uint16_t listenId);

void Installieren();
void Entfernen();

} // namespace ZVFormularDruck
