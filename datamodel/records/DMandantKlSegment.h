#pragma once
// Segment rows of data of any length kept for a master row (export and import definitions, user
// settings, saved filters, extended structures and their exports): each row names its master and
// carries one numbered piece, read and written as one stream by TMultiRecStream.

#include "datamodel/layouts/DMandantBase.h"

// One segment class: the layout does the segment protocol, the class adds the relation back to
// its master (getter and setter, 0 for none).
#define DMANDANTKL_SEGMENT(Seg, Master, Field)                                                                          \
    class T##Seg : public TBase##Seg {                                                                                  \
        QK_OBJECT(T##Seg, TBase##Seg, TRecordClassInfo)                                                                 \
    public:                                                                                                             \
        void S##Master(TBase##Master* value) { f##Field = value ? int32_t(value->fID) : 0; }                            \
    };

DMANDANTKL_SEGMENT(Exportdaten, Export, Export_ID)
DMANDANTKL_SEGMENT(Importdaten, Import, Import_ID)
DMANDANTKL_SEGMENT(Benutzerdaten, Benutzereinst, Benutzereinst_ID)
DMANDANTKL_SEGMENT(BFilterdaten, BFilter, BFilter_ID)
DMANDANTKL_SEGMENT(ErwGliederungDaten, ErwGliederung, ErwGliederung_ID)
DMANDANTKL_SEGMENT(ErwGliederRTFDaten, ErwGliederung, ErwGliederung_ID)
DMANDANTKL_SEGMENT(ErwGldExportDaten, ErwGliederungExport, ErwGldExp_ID)

#undef DMANDANTKL_SEGMENT
