#pragma once
// What a standard-format import does around its reading, and the undo of a merchandise-system
// import: the frame checks the booking right, switches the VAT checks of postings off and, for a
// first import into an empty journal, the balance upkeep too; its end rebuilds the balances from
// the movements (opening balances typed by hand stay) and runs the journal check.

#include "app/bookingimport/BuchungsImportLauf.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <vector>

class TStandardImportRahmen {
public:
    // Raises with the reason when the user may not book into the open client, and inside an open
    // transaction (a run aborts only what it began).
    explicit TStandardImportRahmen(std::function<void(int stufe, const QString& text)> melden = {});
    // Finishes when Abschliessen did not run; never raises.
    ~TStandardImportRahmen();
    TStandardImportRahmen(const TStandardImportRahmen&) = delete;
    TStandardImportRahmen& operator=(const TStandardImportRahmen&) = delete;

    // The journal had no voucher when the run began.
    bool ErsterImport() const { return fErsterImport; }
    // Switches the checks and the balance upkeep on again, rebuilds the balances after a first
    // import and runs the journal check with the wait text "Journalüberprüfung...". Raises what
    // the rebuild raises (the switches are back on all the same).
    void Abschliessen();

private:
    std::function<void(int, const QString&)> fMelden;
    bool fErsterImport = false;
    bool fVorherMwstAus = false;
    bool fAbgeschlossen = false;
};

// Whether the journal of the open client has no voucher.
bool JournalLeer();

// Removes the vouchers a run wrote, given by the journal-header IDs the run recorded, in one
// transaction (a failure leaves all of them); returns how many were removed. The wait window
// shows "Buchungen löschen.". Afterwards the import file becomes "<name>.err" (an existing one
// keeps its name: the new one is numbered) and the run's ".bak" copy takes the file's name.
int LoescheImportierteBuchungen(const std::vector<int32_t>& journalHeader, const QString& importDatei);

// Imports a file of a foreign format family of the format list ImpExpFm.cfg: every line is a
// journal line laid out by the family's format "Buchungsjournal_Zeile", whose columns name the
// fields of the intermediate booking line (values translated by the columns' converters, whose
// settings file is konverterIni when given). The lines are posted as a booking file, voucher by
// voucher; the lines of refused vouchers go to "<file>.ERR" beside it. Returns the number of
// errors and warnings (0: clean; the file is then deleted when loeschenWennSauber); lauf receives
// the run's vouchers (for LoescheImportierteBuchungen) and its log. A missing format list, family
// or file raises before anything is posted.
int ImportiereFremdformat(const QString& datei, const QString& konverterIni, bool loeschenWennSauber, const QString& familie,
                          TBuchungsImportLauf& lauf);
// The merchandise system's files: the family "VOZI_Imp".
int ImportiereVoziDatei(const QString& datei, const QString& konverterIni, bool loeschenWennSauber, TBuchungsImportLauf& lauf);

// The standard format (family "STD_Format"): each line introduced by its record type. Journal
// lines are posted as a booking file, voucher by voucher; a "Kore-Journal" or "OP-Journal" line
// whose first value is "F" belongs to the journal line before it (its cost line, its open item),
// an unmarked cost line is a cost voucher of its own; "EB-Buchung", "Uva", "Konto-Budget",
// "Kore-Budget" and "Umlage" lines are read by the engine into their configured tables (opening
// balances, VAT-return codes, budgets, allocations), each line in its own transaction; the
// fixed-asset lines go to StandardAnlagenImport. The run stands in
// a TStandardImportRahmen (no booking right: counted as an error, nothing read). Refused lines go
// to "<file>.ERR" as the file had them. Returns -1 when the user aborted, else the number of
// errors and warnings (0: clean, the file then deleted when loeschenWennSauber).
int ImportiereStandardformat(const QString& datei, bool loeschenWennSauber, TBuchungsImportLauf& lauf);
// The standard format (fremdformat false, familie unused) or a foreign format family.
int ImportiereMitFormat(const QString& datei, const QString& konverterIni, bool loeschenWennSauber, bool fremdformat, const QString& familie,
                        TBuchungsImportLauf& lauf);
// The movements of the old DOS accounting program: the standard format with the takeover switch
// DosUebernahmeGestartet set and a read snapshot around the run (both ended also when it raises).
int ImportiereDosBewegungen(const QString& datei, bool loeschenWennSauber, TBuchungsImportLauf& lauf);
// The fixed-asset import of a file of asset lines (the program installs it); returns -1 when the
// user aborted, else its error count. Without it, asset lines of a standard file are refused.
std::function<int(const QString& datei)>& StandardAnlagenImport();
