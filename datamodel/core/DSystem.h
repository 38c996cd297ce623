#pragma once
// The system database "System": the users of the installation.

#include "datamodel/core/DDatabaseUnit.h"

#include "base/records/SSMkAccConv.h"

#include <memory>

namespace DSystem {
inline constexpr int Build = 55;
inline constexpr int32_t EIDTAutoEuro = 400300;
inline constexpr int32_t EIDTFormularHerkunft = 400100;

// The conversion service of the system database, set by the main program before the first
// open; without it the database can be neither created nor converted.
extern std::shared_ptr<IDBConvert> ConvertService;

const TDatabaseUnit& Unit();
void OpenDB(const QString& Directory);
void CloseDB();
// A further copy of the database under another dictionary name; the caller owns it.
TDictionary* OpenRepShadowDB(const QString& Name, const QString& Directory);

// Package load and unload.
// The enumeration table of the database.
class TDEnum : public TDDEnum {
    QK_OBJECT(TDEnum, TDDEnum, TRecordClassInfo)
public:
    PTableInfo GetTableInfo() override;
};

void Initialize();
void Finalize();
} // namespace DSystem
