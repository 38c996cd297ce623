/*
 * Registers the segment classes and gives each one a pseudo property through which a property path
 * gets from a segment row to its master and can set it.
 */
#include "datamodel/records/DMandantKlSegment.h"

#include "datamodel/records/DMandantKlRel.h"

// Property paths reach the master of a segment by the master's name.
#define DMANDANTKL_SEGMENT_CLASS(Seg, Master)                                                                    \
    QK_DEFINE_CLASS_EX(T##Seg, "DMandantKl", [](auto& m) {                                                              \
        RecSetPseudoProps(m, {                                                                                          \
            {#Master, RecPPType<TBase##Master>(), QK_GETOBJ(T##Seg, L##Master),                                         \
             QK_SETOBJ(T##Seg, TBase##Master, S##Master)},                                                              \
        });                                                                                                             \
    })

// This line, for example, gives TExportdaten a property "Export" of type TBaseExport, read through
// LExport and written through SExport. The second argument must therefore match the master name
// used in the header, or the setter is not found.
DMANDANTKL_SEGMENT_CLASS(Exportdaten, Export)
DMANDANTKL_SEGMENT_CLASS(Importdaten, Import)
DMANDANTKL_SEGMENT_CLASS(Benutzerdaten, Benutzereinst)
DMANDANTKL_SEGMENT_CLASS(BFilterdaten, BFilter)
DMANDANTKL_SEGMENT_CLASS(ErwGliederungDaten, ErwGliederung)
DMANDANTKL_SEGMENT_CLASS(ErwGliederRTFDaten, ErwGliederung)
DMANDANTKL_SEGMENT_CLASS(ErwGldExportDaten, ErwGliederungExport)

#undef DMANDANTKL_SEGMENT_CLASS
