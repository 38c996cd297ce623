#pragma once
// The record classes of the export/import database: the header row of an exported or imported
// object and its data in numbered segments.

#include "datamodel/layouts/DExpImpBase.h"

class TDDEnum;

namespace DExpImpKl {

class TExpImpDaten;

class TExpImpKopf : public DExpImpBase::TBaseExpImpKopf {
    QK_OBJECT(TExpImpKopf, DExpImpBase::TBaseExpImpKopf, TRecordClassInfo)
public:
    void AutoInit() override;
    // The enumeration row of the kind in this database; none for a null kind.
    TDDEnum* LExportart();
    // The data segments of this header, in the order of the relation key or of their numbers.
    TExpImpDaten* LExpImpDaten();
    TExpImpDaten* LExpImpDaten_Segment();
};

class TExpImpDaten : public DExpImpBase::TBaseExpImpDaten {
    QK_OBJECT(TExpImpDaten, DExpImpBase::TBaseExpImpDaten, TRecordClassInfo)
public:
    TExpImpKopf* LExpImpKopf();
    void SExpImpKopf(TExpImpKopf* value);
};

} // namespace DExpImpKl
