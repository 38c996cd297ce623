#pragma once
// Donors with their automatic reference number, and further small client tables that add little
// more than their relations: accrual options, purpose texts of journal entries, groups of
// incoming payments, the free cost-accounting classifications, the characteristics of the
// statistics-office trial balance and the light document-archive entries.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TSpender : public TBaseSpender {
    QK_OBJECT(TSpender, TBaseSpender, TRecordClassInfo)
public:
    // Also copies the country's code (none clears both).
    void SNation(TBaseNation* value);
    void SKunde(TBaseKunde* value) { fKunde_ID = value ? value->fAdresse_ID : 0; }
    // The donor's account movements by document date and number.
    TBaseKontoBewegung* LKonto_Bewegungen_Spenden();
    // The reference after the greatest one stored; "10001" for the first.
    static QString NextRefNr();
    // A reference "AUTO" is replaced by the next free one.
    bool BeforeInsert() override;
};

class TAbgrenzungsoption : public TBaseAbgrenzungsoption {
    QK_OBJECT(TAbgrenzungsoption, TBaseAbgrenzungsoption, TRecordClassInfo)
};

class TVerwendungszweck : public TBaseVerwendungszweck {
    QK_OBJECT(TVerwendungszweck, TBaseVerwendungszweck, TRecordClassInfo)
};

class TZEGruppe : public TBaseZEGruppe {
    QK_OBJECT(TZEGruppe, TBaseZEGruppe, TRecordClassInfo)
};

class TKoreZusatzfeld3 : public TBaseKoreZusatzfeld3 {
    QK_OBJECT(TKoreZusatzfeld3, TBaseKoreZusatzfeld3, TRecordClassInfo)
};

class TKoreZusatzfeld4 : public TBaseKoreZusatzfeld4 {
    QK_OBJECT(TKoreZusatzfeld4, TBaseKoreZusatzfeld4, TRecordClassInfo)
};

class TLSEMerkmal : public TBaseLSEMerkmal {
    QK_OBJECT(TLSEMerkmal, TBaseLSEMerkmal, TRecordClassInfo)
public:
    // The catalogue's description of the characteristic.
    QString LSEMerkmalInfo() const;
};

class TLSEMerkmalDyn : public TBaseLSEMerkmalDyn {
    QK_OBJECT(TLSEMerkmalDyn, TBaseLSEMerkmalDyn, TRecordClassInfo)
public:
    QString LSEMerkmalInfo() const;
};

class TVOZera : public TBaseVOZera {
    QK_OBJECT(TVOZera, TBaseVOZera, TRecordClassInfo)
};
