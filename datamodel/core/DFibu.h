#pragma once
// The program-global database "Fibu": client list, program users, global print forms, user
// settings, filters and translations.

#include "datamodel/core/DDatabaseUnit.h"

namespace DFibu {
inline constexpr int Build = 50;
inline constexpr int32_t EIDTAutoEuro = 400300;

const TDatabaseUnit& Unit();
void OpenDB(const QString& Directory);
void CloseDB();
TDictionary* OpenRepShadowDB(const QString& Name, const QString& Directory);

// The enumeration table of the database.
class TDEnum : public TDDEnum {
    QK_OBJECT(TDEnum, TDDEnum, TRecordClassInfo)
public:
    PTableInfo GetTableInfo() override;
};

void Initialize();
void Finalize();
} // namespace DFibu
