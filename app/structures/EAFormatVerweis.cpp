/*
 * Turns a format set's record ID into a GUID that can travel in text, and such a GUID back into an
 * ID. Writing prefers the template's GUID, while reading accepts either and lets a set's own GUID
 * win. The import builds on that lookup: only when it finds nothing are the template store's items
 * searched and a new record created, filled and saved.
 */
#include "app/structures/EAFormatVerweis.h"

#include "app/structures/StdGliederungen.h"

#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlEAFormat.h"

#include "base/records/SSMkAccPB.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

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
        // A template match is only remembered, because a later record may carry the GUID as its
        // own and must win.
        if (nachVorbild == 0 && f.LBase_GUID().compare(guid, Qt::CaseInsensitive) == 0)
            nachVorbild = f.fID;
    }
    return nachVorbild;
}

int32_t EAFormatFindenOderImportieren(const QString& guid)
{
    if (const int32_t id = EAFormatVerweisID(guid))
        return id;
    if (guid.isEmpty())
        return 0;
    const TEAGliederungSyncMgr mgr;
    const TEAGldSyncItem* item = nullptr;
    for (const TEAGldSyncItem& i : mgr.Liste())
        if ((i.Art == egsFormatierungReihe || i.Art == egsFormatierungSpalte) && i.GUID.compare(guid, Qt::CaseInsensitive) == 0) {
            item = &i;
            break;
        }
    if (!item || !QFileInfo::exists(QDir(item->Ordner).filePath(QStringLiteral("fmt.txt"))))
        return 0;
    const TEAFormatgruppe gruppe = item->Art == egsFormatierungReihe ? eafReihe : eafSpalte;
    TEAFormatierungEx f;
    f.New(gruppe);
    f.Rec()->SBase_GUID(item->GUID);
    f.SyncIt();
    // A version still 0 after the sync counts as a failed import and leaves before Save is called.
    if (f.Rec()->fBase_Version == 0)
        return 0;
    // Codes need to be unique only within a group: a column set using 120 does not stop a row set
    // from taking 120.
    if (item->OrigRootCode > 0) {
        bool frei = true;
        TEAFormatierung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); frei && a.GetPB()->status() == 0; a.GetPB()->Next())
            frei = !(a.LFormatGruppe_Nr() == gruppe && a.fCode == item->OrigRootCode);
        if (frei)
            f.Rec()->fCode = item->OrigRootCode;
    }
    f.Save();
    return f.Rec()->fID;
}
