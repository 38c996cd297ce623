#pragma once
// The client's house banks: the names of the payment files their payment and collection runs
// write, how many open items one payment line may carry, the captions of the payment kinds and
// the relations the house-bank form and the payment runs follow.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TDDEnum;

// The kind of a payment file.
enum TZVDateiTyp : int32_t {
    zvdtUebInland = 0,
    zvdtUebAusland = 1,
    zvdtEinzieher = 2,
    zvdtUebSEPA = 3,
    zvdtEinzSEPA = 4,
    zvdtScheckInland = 5,
};

class THausbank : public TBaseHausbank {
    QK_OBJECT(THausbank, TBaseHausbank, TRecordClassInfo)
public:
    // The automatic name of a payment file for iban: from the folder basis, or from the template
    // basis when it starts with "#". BKNr (the bank-file number) and subtyp may be empty; subtyp
    // "US" selects the US file kinds.
    static QString CalcAutoDateiname(const QString& iban, const QString& basis, const QString& BKNr,
                                     TZVDateiTyp ZVDateiTyp, const QString& subtyp);
    // The name of a payment file of house bank hb: automatic when the bank asks for it, else its
    // fixed name for the kind (with subtyp put before the file part).
    static QString CalcAutoDateiname(const TBaseHausbank& hb, const QString& BKNr, TZVDateiTyp ZVDateiTyp,
                                     const QString& subtyp);

    // Open items one payment line of the kind may carry; 0 for kinds without a setting.
    int32_t GetAnzahlOPProZVZeile(TZV_Zahlart zvZahlart) const;
    // The caption of a payment kind at this house bank (US banks name them differently).
    QString GetZVTexte(TZV_Zahlart zva);
    // The IBAN in groups of four characters.
    QString LIBANGruppiert() const;
    // The name lists show: its bank's name, else (no bank chosen yet) its match code, else
    // "Hausbank" and its code.
    QString ListenName() const;
    // Account number entry when a national account number is kept, else bank-code entry.
    TBankkontoeingabeart LBankkontoeingabeart_Nr() const;

    bool BeforeRemove() override;

    // Relations: enumeration values (none for -1), references (none for 0); the setters store
    // the value's id, -1 resp. 0 for none.
    TDDEnum* LDatentraegerformat();
    void SDatentraegerformat(TDDEnum* value);
    TDDEnum* LKontoverbindung();
    void SKontoverbindung(TDDEnum* value);
    void SBank(TBaseBank* value) { fBank_ID = value ? value->fID : 0; }
    void SNation(TBaseNation* value) { fNation_ID = value ? value->fID : 0; }
    void SKonto_Waehrung(TBaseWaehrung* value) { fKonto_Waehrung_ID = value ? value->fID : 0; }
    void SSpesen_Waehrung(TBaseWaehrung* value) { fSpesen_Waehrung_ID = value ? value->fID : 0; }
    void SEinz_VZ_Optionen(TBaseVZOptionen* value) { fEinz_VZ_Optionen_ID = value ? value->fID : 0; }
    void SUeb_VZ_Optionen(TBaseVZOptionen* value) { fUeb_VZ_Optionen_ID = value ? value->fID : 0; }
    void SSachkonto(TBaseSachkonto* value) { fSachkonto_ID = value ? value->fID : 0; }
    void SEinziehkonto(TBaseSachkonto* value) { fEinziehkonto_ID = value ? value->fID : 0; }
    void SScheckkonto(TBaseSachkonto* value) { fScheckverrech_ID = value ? value->fID : 0; }
    void SZE_Belegart(TBaseBelegart* value) { fZE_Belegart_ID = value ? value->fID : 0; }
};

// The removal step of a record with document-archive links: the removal checks run first, so a
// refused removal keeps its links; then the links go, then the client base's own steps.
bool HausbankEntferneMitArchivLinks(TMandantBase& rec);
