#pragma once
// Contractor liability of a payment run: per paid construction-service invoice of an Austrian
// subcontractor, whether the 20 % and the 5 % part go to the social-insurance vendor instead.
// The subcontractors are checked against the exempt list (TSVAGHDAWS), the user may change the
// choice in "AGH GKK Zahlungen Auswahl", and saving creates or undoes the rebookings in one
// transaction and notes the answer in each payment movement.

#include "app/payments/SVAGHDARec.h"

#include "base/utils/Rtl.h"

#include <cstdint>
#include <memory>

class TfmZahlungsverkehrD;
class TZahlungsverkehr;

// The check of one payment run.
class TSVAGHDAZV {
public:
    TSVAGHDAZV();
    ~TSVAGHDAZV();
    TZahlungsverkehr* ZV() const { return FZV.get(); }
    // Keeps an own copy of the run; none frees it.
    void SZV(TZahlungsverkehr* zv);
    void SZVFm(TfmZahlungsverkehrD* fm) { FZVFm = fm; }
    TSVAGHDARecMgr& Lieferanten() { return FLieferanten; }

    // The run's construction-service invoices per vendor with their earlier choice; unless
    // nurListeErstellen the query and the proposal.
    void Start(bool nurListeErstellen);
    // Both parts for every invoice without an earlier manual change, unless its vendor is exempt.
    void GKKVorschlagBerechnen();
    // Raises before anything is written when an employer number needed for a new payment is
    // missing or not of 9 characters.
    void DienstgebernummernPruefen();
    // Creates and undoes the rebookings of the choice and notes it in the payment movements, in
    // one transaction; sets the run copy's contractor-list time. The caller stores its run.
    void Speichern();

private:
    void speichernMit(TfmZahlungsverkehrD& fm);
    std::unique_ptr<TZahlungsverkehr> FZV;
    TSVAGHDARecMgr FLieferanten;
    TfmZahlungsverkehrD* FZVFm = nullptr;
};

// Starts the check under the wait indicator and shows the selection form centred on the main
// window: false when the run pays no construction services; anything but OK aborts silently
// ("Abbruch durch Benutzer!"). The caller saves after true.
bool HFUAuswahl(TSVAGHDAZV& mgr);

// The check of a payment run before it is issued: for a proposal without contractor-list time,
// the selection form when the run pays construction services; its choice saved and the time
// stored with the run. Cancelling the form aborts silently ("Abbruch durch Benutzer!").
void PruefeHFUListe(int32_t laufID);
