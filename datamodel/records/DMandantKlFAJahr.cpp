/*
 * Stamps a VAT id check with a copy of the office's country code, so a later change of the office
 * leaves the logged check as it was; the level number alone decides which service name is shown.
 */
#include "datamodel/records/DMandantKlFAJahr.h"

void THausfinUIDCheck::SHausfinanzamt(TBaseHausfinanzamt* value)
{
    fHausfinanzamt_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LNation_Code() : QString());
}

QString THausfinUIDCheck::LLevelToText() const
{
    switch (fCheckLevel) {
    case 5:
        return QStringLiteral("OpenData Host");
    case 6:
        return QStringLiteral("EU-Server");
    case 7:
        return QStringLiteral("DE-Server");
    case 10:
        return QStringLiteral("finanzOnline Level 1");
    case 20:
        return QStringLiteral("finanzOnline Level 2");
    default:
        return QString();
    }
}

QK_DEFINE_CLASS(THausfinanzamtBJ, "DMandantKl")
QK_DEFINE_CLASS(THausfinUIDCheck, "DMandantKl")
