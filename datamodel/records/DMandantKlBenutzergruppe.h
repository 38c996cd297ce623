#pragma once
// User groups of the client, their members, and the permissions a group has on single records
// of any client table (read or change, denied or allowed). A permission names its record by
// database, table and primary key and resolves that name to the live record.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

class TDDEnum;
class TMBenutzer;
class TMandantBase;

class TBenutzergruppe : public TBaseBenutzergruppe {
    QK_OBJECT(TBenutzergruppe, TBaseBenutzergruppe, TRecordClassInfo)
public:
    TBaseBenGruppeBenutzer* LBenGruppe_Benutzer_Benutzergruppe();
};

class TBenGruppeBenutzer : public TBaseBenGruppeBenutzer {
    QK_OBJECT(TBenGruppeBenutzer, TBaseBenGruppeBenutzer, TRecordClassInfo)
public:
    TMBenutzer* LBenutzer();
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }
    TBenutzergruppe* LBenutzergruppe();
    void SBenutzergruppe(TBaseBenutzergruppe* value) { fBenutzergruppe_ID = value ? int32_t(value->fID) : 0; }
};

class TDSBerechtigung : public TBaseDSBerechtigung {
    QK_OBJECT(TDSBerechtigung, TBaseDSBerechtigung, TRecordClassInfo)
public:
    // The primary key that stands for no record.
    static constexpr int32_t KeinDatensatz = 2147483647;

    TDDEnum* LArt();
    TBenutzergruppe* LBenutzergruppe();
    // Also copies the group's code (0 and 0 for none).
    void SBenutzergruppe(TBaseBenutzergruppe* value);

    // The protected record, read afresh; none when it names no record, its database is not open,
    // its table is no client table or the record is gone.
    TMandantBase* LDatensatz();
    QString LDatensatzIdText();

    void ReInit() override;
    QString IdText() override;
    void CleanUp() override;

private:
    std::unique_ptr<TRecord> FDatensatz;
};
