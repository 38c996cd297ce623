/*
 * Gives the relation flags of a property: decorations on the class come first, and the table's
 * relations are asked only for a class-typed property not yet marked as a relation.
 */
#include "app/exchange/config/Beziehungen.h"

#include "base/records/SSMkAccRecord.h"
#include "base/schema/MkExport.h"
#include "base/values/CTypInfo.h"

TPropDecoFlags BeziehungsFlags(const TRecordClassInfo* cls, const TPropInfo* prop)
{
    if (!cls || !prop)
        return 0;
    TPropDecoFlags flags = cls->GetPropDecoFlags(prop->NameIndex);
    if (!prop->PropType || prop->PropType->Kind != tkClass || (flags & PropDecoFlag(pdRelation)))
        return flags;
    bool toMany = false;
    if (TabellenRelation(cls, prop->Name, toMany))
        flags |= PropDecoFlag(pdRelation) | (toMany ? PropDecoFlag(pdMultiple) : TPropDecoFlags(0));
    return flags;
}
