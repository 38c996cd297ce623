#pragma once
// Configurations of the engine's tests built in code: a table of the client dictionary found by
// its first index, and its fields.

#include "app/exchange/engine/ImpExpConfig.h"

inline TImpExporterFieldConfig* Field(TImpExporterTableConfig& t, const QString& name, TImpExpFieldTyp typ, bool index = false)
{
    auto* f = new TImpExporterFieldConfig;
    f->Name = name;
    f->fTyp = typ;
    f->IndexField = index;
    t.AddFieldConfig(f);
    return f;
}

inline TImpExporterTableConfig* Table(TImpExporterConfig& c, const QString& dataName, const QString& table)
{
    auto* t = new TImpExporterTableConfig;
    t->DataName = dataName;
    t->DictionaryName = QStringLiteral("Mandant");
    t->TableName = table;
    t->IndexNo = 1;
    t->ImpExporterFriendlyClassName = QStringLiteral("Base");
    c.AddTableConfig(t);
    return t;
}
