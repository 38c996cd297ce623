#pragma once
// A voucher (journal header) that the postings of a settled open item may go into: an existing
// voucher of the item's movements, or a prepared new one with the same document data, moved past
// the voucher-date lock of its fiscal year.

#include "app/settlement/OPAusgleichCache.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include <functional>
#include <memory>
#include <vector>

// Marks the stored consolidated VAT return of a period as corrected. The consolidated return
// keeps no files in this program yet: without a handler there is nothing to mark.
using TOPKonsolidierteUVABerichtigung = std::function<void(TBaseUVA& uva)>;
void SetOPKonsolidierteUVABerichtigung(TOPKonsolidierteUVABerichtigung handler);

class TOPBerechnungJHItem {
public:
    TOPBerechnungJHItem();
    ~TOPBerechnungJHItem();

    // Own copies; none frees them.
    TBaseJournalHeader* LJournalHeader() const { return fJournalHeader.get(); }
    void SJournalHeader(TBaseJournalHeader* value);
    TBaseKontoBewegung* LKontoBewegung() const { return fKontoBewegung.get(); }
    void SKontoBewegung(TBaseKontoBewegung* value);

    // The id the voucher had when it was taken over (kept when it had to become a new one).
    int32_t LQuellID() const { return fQuellID; }
    void SQuellID(int32_t value) { fQuellID = value; }
    int LmyIndex() const { return FmyIndex; }
    void SmyIndex(int value) { FmyIndex = value; }
    // The voucher is inserted as a new one when it is first used.
    bool LNeuanlage() const { return FNeuanlage; }
    void SNeuanlage(bool value) { FNeuanlage = value; }
    bool LVonHauptOP() const { return FVonHauptOP; }
    void SVonHauptOP(bool value) { FVonHauptOP = value; }
    bool LUVABereitsAusgewaehlt() const { return FUVABereitsAusgewaehlt; }
    void SUVABereitsAusgewaehlt(bool value) { FUVABereitsAusgewaehlt = value; }

    // Moves the voucher date past the voucher-date locks of its fiscal year and the later ones;
    // a moved voucher takes the fiscal year its date then lies in and becomes a new voucher.
    // A prepared voucher (neuerBeleg) always takes the fiscal year of its date, and without
    // one the earliest year and its start.
    // jahre: the fiscal years read once by the caller (none: read here).
    void SperreBeachten(bool neuerBeleg, const std::vector<TOPJahr>* jahre = nullptr);

    // A run stored the prepared voucher as kopf: the entry names the stored one from now on, and
    // keeps the prepared one for a run that fails and takes the voucher back.
    void AlsGespeichertMerken(TBaseJournalHeader& kopf);
    // Makes the entry the prepared voucher again (nothing when no run stored it).
    void SpeicherungZuruecknehmen();

    // The VAT-return period per role: normal postings, on-account tax, on-account settlement
    // and cash-basis tax (own copies; none frees them).
    TUVA* LUVA() const { return fUVA.get(); }
    void SUVA(TBaseUVA* value);
    TUVA* LUVAAkonto() const { return fUVAAkonto.get(); }
    void SUVAAkonto(TBaseUVA* value);
    TUVA* LUVAAkontoAusgleich() const { return fUVAAkontoAusgleich.get(); }
    void SUVAAkontoAusgleich(TBaseUVA* value);
    TUVA* LUVAVereinnahmt() const { return fUVAVereinnahmt.get(); }
    void SUVAVereinnahmt(TBaseUVA* value);
    // The period of a role: 1 normal, 2 on-account, 3 on-account settlement, else cash basis.
    TUVA* UVAFuerTyp(int typ) const;

    // The VAT period (yyyymm) a tax posting of the role goes into; a role without a return
    // refuses the posting rather than booking into period 0.
    int32_t MwstPeriodeFuerBuchung(int typ) const;

    // A tax posting went into the period of the role: a printed return of it needs a correction
    // (no longer printed, marked for correction, its consolidated return marked as corrected).
    void MarkiereUVABerichtigung(int typ);

private:
    std::unique_ptr<TUVA> fUVA, fUVAAkonto, fUVAAkontoAusgleich, fUVAVereinnahmt;
    std::unique_ptr<TBaseJournalHeader> fJournalHeader, fVorbereitet;
    std::unique_ptr<TBaseKontoBewegung> fKontoBewegung;
    int FmyIndex = 0;
    int32_t fQuellID = 0;
    bool FNeuanlage = false;
    bool FVonHauptOP = false;
    bool FUVABereitsAusgewaehlt = false;
};
