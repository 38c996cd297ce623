#include "app/structures/EAFormatVerweis.h"

#include "datamodel/records/DMandantKlEAFormat.h"

#include "base/records/SSMkAccPB.h"

QString EAFormatVerweisGUID(int32_t formatID)
{
    if (formatID == 0)
        return QString();
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyID(formatID);
    f.GetPB()->Curr();
    if (f.GetPB()->status() != 0)
        return QString();
    return f.LBase_GUID().isEmpty() ? f.LGUID() : f.LBase_GUID();
}

int32_t EAFormatVerweisID(const QString& guid)
{
    if (guid.isEmpty())
        return 0;
    int32_t nachVorbild = 0;
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next()) {
        if (f.LGUID().compare(guid, Qt::CaseInsensitive) == 0)
            return f.fID;
        if (nachVorbild == 0 && f.LBase_GUID().compare(guid, Qt::CaseInsensitive) == 0)
            nachVorbild = f.fID;
    }
    return nachVorbild;
}
