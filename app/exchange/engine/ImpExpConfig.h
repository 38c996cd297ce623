#pragma once
// The configuration model of configured imports and exports: per data name the table, the index
// that finds existing records and, field by field, what travels and how.

#include "app/exchange/engine/ImpExpBase.h"

#include <QtCore/QHash>

class TTable;

enum TImpExpFieldTyp : uint8_t { ieftData, ieftTable, ieftExternal, ieftStatic, ieftSubTable };
enum TImpExpStaticDataTyp : uint8_t { iestString, iestEnumBase };

QString ImpExpFieldTypToStr(TImpExpFieldTyp t);
TImpExpFieldTyp StrToImpExpFieldTyp(const QString& s);
QString ImpExpStaticDataTypToStr(TImpExpStaticDataTyp t);
TImpExpStaticDataTyp StrToImpExpStaticDataTyp(const QString& s);

struct TImpExporterStaticDataOverride : TExportable {
    QString Name;
    QString Data;
};

// One entry of an index list.
struct TIndexFieldData {
    QString DataName;
    QString Data;
    bool Static = false;
    TImpExpStaticDataTyp StaticTyp = iestString;
    QString ValueClassName;
};
using TIndexFieldList = std::vector<TIndexFieldData>;

class TImpExporterFieldConfig : public TExportable {
public:
    QString Name;
    TImpExpFieldTyp fTyp = ieftData;
    bool IndexField = false;
    bool SimpleImpExpField = false;
    QString ValueClassName;
    QString ImpExporterName;
    std::vector<std::unique_ptr<TImpExporterStaticDataOverride>> StaticDataOverride;
    QString TablePropName;
    bool ExportExtended = false;
    TDataLineMode ExportMode = dlmCreate;
    bool CreateIfSimple = false;
    QString PathName;
    QString Extension;
    QString FileName;
    QString StaticData;
    TImpExpStaticDataTyp StaticDataTyp = iestString;
    QString ReversePropName;

    void AddStaticOverride(TImpExporterStaticDataOverride* v) { StaticDataOverride.emplace_back(v); }
    void RemoveStaticOverride(const QString& name);
    TIndexFieldList CreateEmptyIndexList(bool withSimpleFields) const;
};

class TImpExporterTableConfig : public TExportable {
public:
    std::vector<std::unique_ptr<TImpExporterFieldConfig>> FieldConfig;
    QString DataName;
    QString DictionaryName;
    QString TableName;
    int32_t IndexNo = 0;
    int32_t VersionNo = 0;
    QString ImpExporterFriendlyClassName;
    bool NoSearch = false;
    QString InternalInfo;
    QString ExternalInfo;
    int32_t MinExactIndexSeg = 0;
    int32_t MaxExactIndexSeg = 0;
    TDataLineMode ExportMode = dlmCreate;

    void AddFieldConfig(TImpExporterFieldConfig* v) { FieldConfig.emplace_back(v); }
    void RemoveFieldConfig(const QString& fieldName);
    TTable* GetTable() const;
    const TRecordClassInfo* RecordClass() const;
    void RegisterConfig();
    void UnregisterConfig();
    TImpExporterFieldConfig* GetFieldInfoByName(const QString& fieldName) const;
    TIndexFieldList CreateEmptyIndexList(bool indexOnly, bool withSimpleFields) const;
    // The values come from the line of an import/exporter (empty without one).
    TIndexFieldList CreateFilledIndexList(TBaseImpExporter* ie, bool indexOnly, bool withSimpleFields) const;

private:
    bool fRegistered = false;
    const TRecordClassInfo* fRecordClass = nullptr;
};

class TImpExporterConfig : public TExportable {
public:
    ~TImpExporterConfig() override;
    std::vector<std::unique_ptr<TImpExporterTableConfig>> TableConfig;
    void AddTableConfig(TImpExporterTableConfig* v) { TableConfig.emplace_back(v); }
    void RemoveTableConfig(const QString& dataName);
    void RegisterAll();
    void UnregisterAll();
};

// The active configurations of a run and the built-in one.
extern TImpExporterConfig* glbImpExpConfigMain;
extern TImpExporterConfig* glbImpExpConfigSecond;
TImpExporterConfig* glbImpExpConfigBuiltIn();
// Built-in before second before main, as the last found in the order main, second, built-in.
TImpExporterTableConfig* FindTableConfig(const QString& dataName);

// The record class a configured import makes the records of its table of (the data model's own
// class, whose writes keep the rows that depend on a record); unregistered tables take the class
// bound to them.
void RegisterImpExpTabellenKlasse(const TRecordClassInfo* cls);
QHash<QString, const TRecordClassInfo*>& ImpExpTabellenKlassen();
// The class the records of that table are made of in a configured import (none without a table).
const TRecordClassInfo* ImpExpTabellenKlasse(const TTable* t);

// The import/exporters of the persisted form of configurations.
void RegisterConfigImpExporters();
