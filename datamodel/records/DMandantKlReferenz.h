#pragma once
// Small reference records of the client database: user activities, quantities per structure key
// and month, service kinds of the national bank's payment statistics, locations, the log of
// removed records and the print condition of a form.

#include "datamodel/layouts/DMandantBase.h"

class TDDEnum;

class TBenutzerTaetigkeit : public TBaseBenutzerTaetigkeit {
    QK_OBJECT(TBenutzerTaetigkeit, TBaseBenutzerTaetigkeit, TRecordClassInfo)
public:
    TDDEnum* LTaetigkeit();
    void STaetigkeit(TDDEnum* value);
    // Users are stored by their system user id (the key of the client's user rows).
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? value->fSBenutzer_ID : 0; }
};

class TGliederungMenge : public TBaseGliederungMenge {
    QK_OBJECT(TGliederungMenge, TBaseGliederungMenge, TRecordClassInfo)
public:
    // A quantity of 0 is no quantity: the row removes itself once written.
    void AfterChange() override;
};

class TOeNBLeistungsart : public TBaseOeNBLeistungsart {
    QK_OBJECT(TOeNBLeistungsart, TBaseOeNBLeistungsart, TRecordClassInfo)
};

class TStandort : public TBaseStandort {
    QK_OBJECT(TStandort, TBaseStandort, TRecordClassInfo)
public:
    // Also copies the address's match code (empty for none).
    void SAdresse(TBaseAdresse* value);
};

class TGeloeschteDaten : public TBaseGeloeschteDaten {
    QK_OBJECT(TGeloeschteDaten, TBaseGeloeschteDaten, TRecordClassInfo)
public:
    TDDEnum* LDatensatztyp();
    void SDatensatztyp(TDDEnum* value);
};

class TFormularBedingung : public TBaseFormularBedingung {
    QK_OBJECT(TFormularBedingung, TBaseFormularBedingung, TRecordClassInfo)
};
