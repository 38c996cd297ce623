#pragma once
// The export/import database "ExpImp": the intermediate store of the export/import runs.

#include "datamodel/core/DDatabaseUnit.h"

namespace DExpImp {
inline constexpr int Build = 9;

const TDatabaseUnit& Unit();
void OpenDB(const QString& Directory);
void CloseDB();

// The enumeration table of the database.
class TDEnum : public TDDEnum {
    QK_OBJECT(TDEnum, TDDEnum, TRecordClassInfo)
public:
    PTableInfo GetTableInfo() override;
};

void Initialize();
void Finalize();
} // namespace DExpImp
