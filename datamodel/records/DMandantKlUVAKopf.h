#pragma once
// The monthly advance VAT return (and EU sales list) of a house tax office: which months are
// printed, the self-assessed amounts and the data of a refund or a transfer to another office.
// The months of a fiscal year are created here and the next return to print is found. Also the
// work list of open items the payment, collection and dunning proposals are made from.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

class TDDEnum;
class TFinanzamt;

class TUVA : public TBaseUVA {
    QK_OBJECT(TUVA, TBaseUVA, TRecordClassInfo)
public:
    TUVA();
    ~TUVA() override;

    // The return of the office for the month of datum; none when there is none. The caller
    // owns the result. A missing office is a programming error (assertion).
    static std::unique_ptr<TUVA> CreateUVAByDate(TBaseHausfinanzamt* Hausfinanzamt, TDateTime EntrDatum);
    // Creates the missing months of the fiscal year, then returns the first month from
    // UVAPeriode (yyyymm; 0 = the year's first) whose return is not printed, else the year's
    // last month; none when that does not exist. The caller owns the result.
    static std::unique_ptr<TUVA> CreateUngedruckteUVA(TBaseBuchungsjahr* Buchungsjahr, TBaseHausfinanzamt* Hausfinanzamt,
                                                      int32_t UVAPeriode);
    // As above for the sales list: the month UVAPeriode (or the year's first), none when its
    // sales list is printed.
    static std::unique_ptr<TUVA> CreateUngedruckteZM(TBaseBuchungsjahr* Buchungsjahr, TBaseHausfinanzamt* Hausfinanzamt,
                                                     int32_t UVAPeriode);

    // The office receiving a transfer: kept as its id in whole units in Uebertragung_Betrag.
    TFinanzamt* LUebertragung_Finanzamt();
    void SUebertragung_Finanzamt(TBaseFinanzamt* value);

    TDDEnum* LWaehrung_Auto();
    void SWaehrung_Auto(TDDEnum* value);
    TDDEnum* LRueck_Kontoverbinung();
    void SRueck_Kontoverbinung(TDDEnum* value);
    void SHausfinanzamt(TBaseHausfinanzamt* value) { fHausfinanzamt_ID = value ? value->fID : 0; }
    void SRuechzahlung_Bank(TBaseBank* value) { fRuechzahlung_Bank_ID = value ? value->fID : 0; }

    // A record without currency takes the currency of its office's nation.
    bool BeforeInsert() override;
    void CleanUp() override;

private:
    static std::unique_ptr<TUVA> IntCreateUngedruckteUVA(TBaseBuchungsjahr* Buchungsjahr,
                                                         TBaseHausfinanzamt* Hausfinanzamt, bool ZM, int32_t UVAPeriode);
    std::unique_ptr<TFinanzamt> FUebertragungFinanzamt;
};

class TTmpLieferantOP : public TBaseTmpLieferantOP {
    QK_OBJECT(TTmpLieferantOP, TBaseTmpLieferantOP, TRecordClassInfo)
public:
    // Stores the item and its account (none clears both).
    void SOP_Header(TBaseOPHeader* value);
    void SKonto(TBaseKonto* value) { fKonto_ID = value ? value->fID : 0; }
    TDDEnum* LZVModus();
    void SZVModus(TDDEnum* value);
    TDDEnum* LZV_Zahlart();
    void SZV_Zahlart(TDDEnum* value);
    QString LSpezialtext() const { return QString(); }
};
