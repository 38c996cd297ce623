#pragma once
// Configured record import/exporters: one database record to and from a data line under the
// control of a table configuration (search by index, create, update, delete or look-up, links to
// the records that reference fields name).

#include "app/exchange/engine/ImpExpConfig.h"

#include "base/records/SSMkAccRecord.h"
#include "base/values/CTypInfo.h"

#include <map>
#include <optional>

class TConfiguratedImpExporter : public TBaseImpExporter {
public:
    TConfiguratedImpExporter(TBaseImpExporter* master, TDataLineMode mode, const QString& dataName, int32_t deep);
    TConfiguratedImpExporter* Configurated() override { return this; }
    TImpExporterTableConfig* GetConfiguration() const;
    // The table configuration or the "Konfiguration für ... nicht gefunden!" error.
    TImpExporterTableConfig& Configuration() const;
    virtual QString GetStaticOverrideData(const QString& name) const;

    TImpExporterFieldConfig* CurrFieldConfig = nullptr;
    TImpExporterFieldConfig* ParentFieldConfig = nullptr;

private:
    mutable TImpExporterTableConfig* fConfig = nullptr;
};

class TMKImpExporter : public TConfiguratedImpExporter {
public:
    using TConfiguratedImpExporter::TConfiguratedImpExporter;
    TImpExpObject CreateRecord() override;
    virtual void ValidateCreatedRecord();
    virtual bool SearchRecord() = 0;
    virtual void InsertData() = 0;
    virtual void NewRecord() = 0;
    TRecord* Created() const;
};

class TConfiguratedMKImpexporter : public TMKImpExporter {
public:
    using TMKImpExporter::TMKImpExporter;
    ~TConfiguratedMKImpexporter() override;

    void ReadRecord(const TImpExpObject& rec) override;
    bool SearchRecord() override;
    void InsertData() override;
    void NewRecord() override;

    virtual void FillRecordFromDataLine(TRecord* rec, bool searchOnly);
    // The record a reference or sub-table property names on the record being exported; the
    // caller does not own it.
    virtual TRecord* GetSubRecord(const QString& propName, const QString& impExporterName);
    virtual QString GetStaticOverrideValue(const QString& fieldName) const;
    virtual bool DoSpecialExportFeature(int fieldNo) { Q_UNUSED(fieldNo); return false; }
    virtual bool DoSpecialImportFeature(int fieldNo, int& valueIndex) { Q_UNUSED(fieldNo); Q_UNUSED(valueIndex); return false; }
    virtual bool DoNotExport(TRecord* rec) { Q_UNUSED(rec); return false; }
    // A subclass with a record's state of its own clears it here too, or answers false.
    bool ReuseForNextRecord() override;
    QString SearchData(const QString& sName) const;

    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Base"); }
    // Reset at the start of every export run.
    static int& ExternalFileCounter();
    // The records reference fields name, read once per export run (an export reads a steady
    // state); emptied at the start and the end of every run.
    static std::map<std::pair<const TRecordClassInfo*, int32_t>, std::unique_ptr<TRecord>>& ExportRefCache();
    // While one lives, the fields' properties are looked up by name once per class: a run's
    // classes keep their properties.
    struct TPropCacheScope {
        TPropCacheScope();
        ~TPropCacheScope();
        TPropCacheScope(const TPropCacheScope&) = delete;
        TPropCacheScope& operator=(const TPropCacheScope&) = delete;
    };

protected:
    TRecord* RecordToRead = nullptr;

    // A sub-record's reference to the record it is listed under: the reverse field of the
    // parent's sub-table of this configuration (so a configuration may sit under parents of
    // several configurations, and other references to the parent's configuration stay look-ups);
    // without such a field every reference that names the parent's configuration. It carries no
    // value in the line.
    bool VerweisAufMaster(const TImpExporterFieldConfig& f) const;

private:
    // The reverse field VerweisAufMaster found, empty for the rule by name; once per parent.
    mutable std::optional<QString> fRueckverweis;
    void SetLink(TRecord* rec, TImpExporterFieldConfig& f, TBaseImpExporter* lookup);
    void StoreText(TRecord* rec, const TImpExporterFieldConfig& f, const QString& text);
    // The import/exporter of a reference field, kept for the field's next record.
    TBaseImpExporter* FieldExporter(int fieldNo, const QString& dataName, TDataLineMode mode);
    // The values a reference field's look-up line holds (its index fields but the constants).
    int LookupValueCount(int fieldNo, const TImpExporterFieldConfig& f);
    std::vector<std::unique_ptr<TRecord>> fHeld;
    // A new record of the working record's class, the defaults of the next one.
    std::unique_ptr<TRecord> fFrisch;
    std::vector<std::unique_ptr<TBaseImpExporter>> fFieldExporters;
    std::vector<std::pair<int8_t, int>> fLookupValueCounts;
    // The text a data field exports, none when the record has no such property.
    std::optional<QString> FieldText(int fieldNo, TRecord* rec, const QString& name);
    struct TFieldProp {
        const TClassInfo* cls = nullptr;
        const TCPropInfo* prop = nullptr;
        std::unique_ptr<TCPropInfo> own;
    };
    std::vector<TFieldProp> fFieldProps;
};

// A table that is exchanged one way only: its records are written out, and a line of it in an
// import is refused with its own message (postings and open items come into the books only
// through the booking transfer, which posts them; written as plain rows they would leave the
// balances and the items apart).
class TNurExportImpExporter : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Nur Export"); }
};

// The class operations of a configured import/exporter class for its registry entry.
TImpExportFieldInfoList ConfiguredFieldNameList(const QString& configName);

// The registry entry of a configured import/exporter class T derived from the base class: its
// name, its creation and the configuration's field list.
template <class T>
const TImpExporterClassInfo* ConfMKImpExporterKlasse(const char* name)
{
    static const TImpExporterClassInfo info {QString::fromLatin1(name), TConfiguratedMKImpexporter::StaticClass(),
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* { return new T(m, mode, n, d); },
        ConfiguredFieldNameList};
    return &info;
}

// Registry of configured record import/exporter classes by friendly name (first wins).
void RegisterConfMKImpExporter(const QString& friendlyName, const TImpExporterClassInfo* cls);
const TImpExporterClassInfo* FindConfMKImpExporterClass(const QString& friendlyName);
QStringList GetConfMKImpExporterNames();


