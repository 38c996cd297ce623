#pragma once
// Small master records of the client: structure-key assignments of general-ledger accounts, the
// cash-discount and dunning-fee accounts of an area, projects of an account, self-assessment
// codes of VAT returns, units of quantity with their translated names, and the businesses and
// divisions of the beverage-tax statement.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TBereich;
class TDDEnum;
class TGliederschluessel;
class TKonto;
class TKostenart;
class TSachkonto;

class TSachkontoKennzahlen : public TBaseSachkontoKennzahlen {
    QK_OBJECT(TSachkontoKennzahlen, TBaseSachkontoKennzahlen, TRecordClassInfo)
public:
    TDDEnum* LSachkonto_Art();
    TDDEnum* LGliederschl_Art();
    TGliederschluessel* LGliederschluessel();
    // Also copies the key's sub-root and root (0 and 0 for none).
    void SGliederschluessel(TBaseGliederschluessel* value);
    TSachkonto* LSachkonto();
    // Also copies the account's number and kind (empty and none for none).
    void SSachkonto(TBaseSachkonto* value);
};

class TBereichSkontoeinst : public TBaseBereichSkontoeinst {
    QK_OBJECT(TBereichSkontoeinst, TBaseBereichSkontoeinst, TRecordClassInfo)
public:
    TBereich* LBereich();
    TKonto* LSkontokonto();
    TKonto* LSkontokonto2();
    TKonto* LUeberzahlungskonto();
    TKostenart* LSkonto_Koart();
    TKonto* LMahnspesenkonto();
    TKonto* LMahnspesenkontoBil();
    QString IdText() override;
};

class TProjekt : public TBaseProjekt {
    QK_OBJECT(TProjekt, TBaseProjekt, TRecordClassInfo)
public:
    TKonto* LKonto();
};

class TSelbstbemkennzeichen : public TBaseSelbstbemkennzeichen {
    QK_OBJECT(TSelbstbemkennzeichen, TBaseSelbstbemkennzeichen, TRecordClassInfo)
};

class TMengeneinheit : public TBaseMengeneinheit {
    QK_OBJECT(TMengeneinheit, TBaseMengeneinheit, TRecordClassInfo)
public:
    // The language the names are shown in: the one set by the caller (not owned), else the
    // process-wide display language.
    TBaseSprache* LSprache() const;
    void SSprache(TBaseSprache* value) { fSprache = value; }
    QString LBezeichnungInSprache();
    QString LKurzbezeichnungInSprache();
    // A removable unit takes its translated names with it.
    bool BeforeRemove() override;

private:
    TBaseSprache* fSprache = nullptr;
};

class TGSBetrieb : public TBaseGSBetrieb {
    QK_OBJECT(TGSBetrieb, TBaseGSBetrieb, TRecordClassInfo)
public:
    TSachkonto* LSammelkonto();
    TSachkonto* LGetraenkesteuer();
    TSachkonto* LEissteuer();
    TSachkonto* LBedienung();
};

class TGSSparte : public TBaseGSSparte {
    QK_OBJECT(TGSSparte, TBaseGSSparte, TRecordClassInfo)
public:
    TDDEnum* LGetraenkeart();
    // A division is taxed either on beverages or on ice, never on both.
    void ValidateEx() override;
};
