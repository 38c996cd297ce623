#pragma once
// The monthly advance VAT return (and EU sales list) of a house tax office: which months are
// printed, the self-assessed amounts and the data of a refund or a transfer to another office.
// The months of a fiscal year are created here and the next return to print is found. Also the
// work list of open items the payment, collection and dunning proposals are made from.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <array>
#include <memory>

class TBank;
class TbetragRec;
class TDDEnum;
class TFinanzamt;
class THausfinanzamt;
class TJournalHeader;
class TSelbstbemkennzeichen;
class TWaehrung;
struct TWaehrungDaten;

// The four views of an amount group of a return.
enum class TUVABetragSicht { Primaer, Alternativ, Inland, Inland_Alternativ };

// The cached amount objects of a return, in the order of their accessors.
enum class TUVABetragObjekt { Selbstbemessung1, Selbstbemessung2, Selbstbemessung3, Selbstbemessung4,
                              Selbstbemessung5, UserBetrag, Selbstbemessung6 };

#define UVA_BETRAG_SICHTEN(G)                                                                    \
    Currency L##G##_Primaer() { return LBetragSicht(QStringLiteral(#G), TUVABetragSicht::Primaer); } \
    Currency L##G##_Alternativ() { return LBetragSicht(QStringLiteral(#G), TUVABetragSicht::Alternativ); } \
    Currency L##G##_Inland() { return LBetragSicht(QStringLiteral(#G), TUVABetragSicht::Inland); } \
    Currency L##G##_Inland_Alternativ() { return LBetragSicht(QStringLiteral(#G), TUVABetragSicht::Inland_Alternativ); }

#define UVA_BETRAG_OBJEKT(O)                                                                     \
    TbetragRec* L##O##Rec() { return LBetragObjekt(TUVABetragObjekt::O); }                       \
    void S##O##Rec(const TbetragRec* value) { SBetragObjekt(TUVABetragObjekt::O, value); }

#define UVA_SCHREIBE(G)                                                                          \
    void Schreibe##G(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1, \
                     Currency BetragZu2, double& Kurs, bool Ankaufskurs)                         \
    {                                                                                            \
        SchreibeBetrag(QStringLiteral(#G), Waehrung1, Waehrung2, BetragZu1, BetragZu2, Kurs, Ankaufskurs); \
    }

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

    // The return's amounts are shown in the secondary currency: its currency is empty or an EU
    // currency, changed over now, or automatically when the client changes over.
    bool LWaehrung_Auto_Umstellung();
    const TWaehrungDaten* LWaehrung();
    const TWaehrungDaten* LWaehrung_Alternativ();
    // A currency outside the EU is never changed over.
    void SWaehrung(const TWaehrungDaten* w);

    // A view of an amount group (Selbstbem1 to Selbstbem8, UserBetrag): _Primaer the euro part
    // when changed over, else the transaction part, _Alternativ the other; _Inland the euro
    // part when the client swaps its currencies, else the book part, _Inland_Alternativ the
    // other.
    Currency LBetragSicht(const QString& gruppe, TUVABetragSicht sicht);
    UVA_BETRAG_SICHTEN(Selbstbem1)
    UVA_BETRAG_SICHTEN(Selbstbem2)
    UVA_BETRAG_SICHTEN(Selbstbem3)
    UVA_BETRAG_SICHTEN(Selbstbem4)
    UVA_BETRAG_SICHTEN(Selbstbem5)
    UVA_BETRAG_SICHTEN(Selbstbem6)
    UVA_BETRAG_SICHTEN(Selbstbem7)
    UVA_BETRAG_SICHTEN(Selbstbem8)
    UVA_BETRAG_SICHTEN(UserBetrag)

    // Stores the three parts computed from two currencies and amounts into a group, with the
    // return's currency as transaction currency (kurs may be filled in).
    void SchreibeBetrag(const QString& gruppe, const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2,
                        Currency BetragZu1, Currency BetragZu2, double& Kurs, bool Ankaufskurs);
    UVA_SCHREIBE(Selbstbem1)
    UVA_SCHREIBE(Selbstbem2)
    UVA_SCHREIBE(Selbstbem3)
    UVA_SCHREIBE(Selbstbem4)
    UVA_SCHREIBE(Selbstbem5)
    UVA_SCHREIBE(Selbstbem6)
    UVA_SCHREIBE(Selbstbem7)
    UVA_SCHREIBE(Selbstbem8)
    UVA_SCHREIBE(UserBetrag)

    // The amount of a group as an object, kept until the record is cleaned up and read afresh
    // on every call; a return without currency gives an empty amount. The setter writes the
    // amount (with its currency) back into the group.
    TbetragRec* LBetragObjekt(TUVABetragObjekt objekt);
    void SBetragObjekt(TUVABetragObjekt objekt, const TbetragRec* value);
    UVA_BETRAG_OBJEKT(Selbstbemessung1)
    UVA_BETRAG_OBJEKT(Selbstbemessung2)
    UVA_BETRAG_OBJEKT(Selbstbemessung3)
    UVA_BETRAG_OBJEKT(Selbstbemessung4)
    UVA_BETRAG_OBJEKT(Selbstbemessung5)
    UVA_BETRAG_OBJEKT(Selbstbemessung6)
    UVA_BETRAG_OBJEKT(UserBetrag)

    TDDEnum* LWaehrung_Auto();
    void SWaehrung_Auto(TDDEnum* value);
    TDDEnum* LRueck_Kontoverbinung();
    void SRueck_Kontoverbinung(TDDEnum* value);
    // The currency views as currency records, as property paths reach them.
    TWaehrung* LWaehrungRec();
    TWaehrung* LWaehrung_AlternativRec();
    TWaehrung* LWaehrung_InlandRec();
    TWaehrung* LWaehrung_Inland_AlternativRec();

    // Relations (none for a 0 id or a missing row); the writers store the id, 0 for none.
    THausfinanzamt* LHausfinanzamt();
    void SHausfinanzamt(TBaseHausfinanzamt* value) { fHausfinanzamt_ID = value ? value->fID : 0; }
    TJournalHeader* LVst_Umb_Journal_Header();
    void SVst_Umb_Journal_Header(TBaseJournalHeader* value) { fVst_Umb_JouHead_ID = value ? value->fID : 0; }
    TJournalHeader* LUst_Umb_Journal_Header();
    void SUst_Umb_Journal_Header(TBaseJournalHeader* value) { fUst_Umb_JouHead_ID = value ? value->fID : 0; }
    TJournalHeader* LKammer_Umb_Journal_Header();
    void SKammer_Umb_Journal_Header(TBaseJournalHeader* value) { fKam_Umb_JouHead_ID = value ? value->fID : 0; }
    // The mark of self-assessed amount n (1 to 8).
    TSelbstbemkennzeichen* LSelbstbemKennz(int n);
    void SSelbstbemKennz(int n, TBaseSelbstbemkennzeichen* value);
    TBank* LRuechzahlung_Bank();
    void SRuechzahlung_Bank(TBaseBank* value) { fRuechzahlung_Bank_ID = value ? value->fID : 0; }
    TWaehrung* LWaehrung_1();
    void SWaehrung_1(TBaseWaehrung* value) { fWaehrung_1_ID = value ? value->fID : 0; }

    // A record without currency takes the currency of its office's nation.
    bool BeforeInsert() override;
    void CleanUp() override;

private:
    const TWaehrungDaten* EigeneWaehrung();
    static std::unique_ptr<TUVA> IntCreateUngedruckteUVA(TBaseBuchungsjahr* Buchungsjahr,
                                                         TBaseHausfinanzamt* Hausfinanzamt, bool ZM, int32_t UVAPeriode);
    std::unique_ptr<TFinanzamt> FUebertragungFinanzamt;
    std::unique_ptr<TWaehrungDaten> FEigeneWaehrung;
    std::array<std::unique_ptr<TbetragRec>, 7> FBetragObjekte;
};

#undef UVA_BETRAG_SICHTEN
#undef UVA_BETRAG_OBJEKT
#undef UVA_SCHREIBE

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
