#pragma once
// Carries the data of a database from its old dictionary into a new dictionary of the same
// database: unchanged tables are taken over file by file, all others copied record by record
// through a field mapping, denormalised copies completed in a second pass. With the folder's
// state file every file operation is recorded before it happens, so an interrupted conversion
// can be undone and later resumed without converting a table twice.

#include "base/records/SSMkAccConv.h"
#include "base/records/SSMkAccHelperDict.h"
#include "base/schema/DBUtils.h"

#include <QtCore/QStringList>

// The records of the old and of the new side; their table is chosen per conversion step.
class TOldRecord : public TGenRecord {
    QK_OBJECT(TOldRecord, TGenRecord, TRecordClassInfo)
public:
    TOldRecord() { Init(); }
    PTableInfo GetTableInfo() override;
};

// Converted records keep their auto-increment values and their copies of related fields.
class TNewRecord : public TGenRecord {
    QK_OBJECT(TNewRecord, TGenRecord, TRecordClassInfo)
public:
    TNewRecord() { Init(); }
    PTableInfo GetTableInfo() override;
    void ClearAutoIncs() override { }
    void AutoDenormPrimaryUpdate() override { }
};

// lostTables receives the old tables without counterpart that the handlers report as lost;
// force converts even unchanged tables record by record; noQuestions lets every record error
// end the conversion instead of asking; state (locked) may be none.
void ConvertDictFast(THelperDictionary* oldDict, THelperDictionary* newDict, QStringList& lostTables, bool force,
                     bool noQuestions, TConvertProxy* proxy, TDBState* state);
void ConvertDict(THelperDictionary* oldDict, THelperDictionary* newDict, QStringList& lostTables, bool force,
                 bool noQuestions, TConvertProxy* proxy);
// Moves the files (names may hold wildcards) between the folders; done lists what was moved.
void MoveDict(const QString& sourceDir, const QString& targetDir, const QStringList& files, bool retry,
              QStringList& done);
