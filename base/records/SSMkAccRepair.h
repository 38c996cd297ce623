#pragma once
// Copying an engine data file into a new file of the same structure: an empty or full clone, and
// the repair that reads every reachable row through the physical order and every key in both
// directions into a fresh file that then takes the old one's place.

#include "base/records/SSMkAccRecord.h"

// Rows of files no record class knows; the table description names the file.
class TBaseRepairRecord : public TGenRecord {
    QK_OBJECT(TBaseRepairRecord, TGenRecord, TRecordClassInfo)
public:
    QString GetFileName() override;
    int OpenTable(PPosBlkInfo& slot) override;
};

class TRepairRecord1 : public TBaseRepairRecord {
    QK_OBJECT(TRepairRecord1, TBaseRepairRecord, TRecordClassInfo)
public:
    TRepairRecord1() { Init(); }
    PTableInfo GetTableInfo() override;
};

class TRepairRecord2 : public TBaseRepairRecord {
    QK_OBJECT(TRepairRecord2, TBaseRepairRecord, TRecordClassInfo)
public:
    TRepairRecord2() { Init(); }
    PTableInfo GetTableInfo() override;
};

// Creates target (a full file name) with the structure of source and, with copyData, copies every
// row once in physical order; true when created and every row was copied.
bool CloneFile(const QString& source, const QString& target, bool copyData);
// Rebuilds source through target (an empty folder means the source's folder); the old file is
// replaced only when every row was copied, and is kept as ".bak" until the new one is in place.
bool RepairFile(const QString& source, const QString& target);
