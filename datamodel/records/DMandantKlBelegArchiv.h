#pragma once
// Links between rows of the client database and documents of the outside document archive, by
// table name and row id, with their categories. Master records drop their links before they go.

#include "datamodel/layouts/DMandantBase.h"

class TBARelationKategorie;

class TBelegArchivRelation : public TBaseBelegArchivRelation {
    QK_OBJECT(TBelegArchivRelation, TBaseBelegArchivRelation, TRecordClassInfo)
public:
    TBARelationKategorie* LKategorie();
    // Also copies the category's code (empty for none).
    void SKategorie(TBaseBARelationKategorie* value);

    // The links of rec (its table's name and its field ID); 0 for none or a row without ID.
    static int32_t BelegCountByRecord(TRecord* rec);
    static void DeleteByRecord(TRecord* rec);
};

class TBARelationKategorie : public TBaseBARelationKategorie {
    QK_OBJECT(TBARelationKategorie, TBaseBARelationKategorie, TRecordClassInfo)
public:
    TBelegArchivRelation* LBelegArchivRelation();
};
