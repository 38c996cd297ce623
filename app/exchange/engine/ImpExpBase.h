#pragma once
// The configurable text import/export engine: the data line that every travelling record becomes,
// its one-line text form, the base import/exporter and the registry of data names.

#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TRecordClassInfo;

QK_DECLARE_EXCEPTION(EImpExpConfigNotFound, Exception);

enum TDataLineMode : uint8_t {
    dlmCreate, dlmUpdate, dlmSearch, dlmDelete, dlmSubCreate, dlmSubUpdate, dlmSimpleImpExport
};

enum TErrorLogAction : uint8_t { elaWriteOnError, elaWait, elaWriteNow, elaClearWithoutCurr };

// Marker values of the engine.
inline const QString ieEmpty = QStringLiteral("@E_");
inline const QString ieBinary = QStringLiteral("@B_");
inline const QString ieRef = QStringLiteral("@#_");

class TDataLine {
public:
    TDataLine() = default;

    int32_t Deep = 0;
    QString DataName;
    TDataLineMode Mode = dlmCreate;
    QStringList Data;
    std::vector<QByteArray> Binaries;
    // Called while parsing for every value that starts with "@B_" (the rest of the value).
    std::function<void(TDataLine&, const QString&)> ONDataLineWantsBin;

    static QString Delimiter() { return QStringLiteral("\u00AB\u00BB"); }
    int DataCount() const { return Data.size(); }

    void AddData(const QString& v) { Data.append(v); }
    void SetData(int pos, const QString& v);
    QString GetData(int pos) const { return pos >= 0 && pos < Data.size() ? Data.at(pos) : QString(); }
    void SetData2(int pos, const QString& v, bool convert) { SetData(pos, convert ? Decode(v) : v); }
    QString GetData2(int pos, bool convert) const { return convert ? Encode(GetData(pos)) : GetData(pos); }
    void Clear() { Data.clear(); }
    bool IsEmpty() const;

    void AddBinery(const QByteArray& bytes) { Binaries.push_back(bytes); }
    QByteArray GetBinery(int pos) const;
    void AddBineryAsString(const QString& text);
    QString GetBineryAsString(int pos) const;

    QString AsLine() const;
    // Parses a one-line text; a depth that is no number raises EConvertError.
    void SetAsLine(const QString& text);
    void Assign(const TDataLine& source);

    // The value escaping of the one-line form: line breaks, the delimiter characters and pairs of
    // backslashes are escaped so that every value comes back whole.
    static QString Encode(const QString& v);
    static QString Decode(const QString& v);

    static QString DataLineModeToStr(TDataLineMode m);
    static TDataLineMode StrToDataLineMode(const QString& s);
    static QString BoolToStr(bool b) { return b ? QStringLiteral("J") : QStringLiteral("N"); }
    static bool StrToBool(const QString& s) { return s == QLatin1String("J"); }
};

// A field of an import/exporter as text formats see it.
struct TImpExportFieldInfo {
    QString FieldName;
    bool StaticField = false;
    QString ValueClassName;
};
using TImpExportFieldInfoList = std::vector<TImpExportFieldInfo>;

class TBaseImpExporter;
struct TImpExpObject;
class TConfiguratedImpExporter;

// The engine's own configuration objects.
class TExportable {
public:
    virtual ~TExportable() = default;
};

// What the registry knows of an import/exporter class: its name, its base and its class operations.
struct TImpExporterClassInfo {
    QString Name;
    const TImpExporterClassInfo* Parent = nullptr;
    std::function<TBaseImpExporter*(TBaseImpExporter* master, TDataLineMode mode, const QString& dataName, int32_t deep)> Create;
    std::function<TImpExportFieldInfoList(const QString& configName)> CreateFieldNameList;
    bool InheritsFrom(const TImpExporterClassInfo* base) const;
};
using TImpExporterClass = const TImpExporterClassInfo*;

// The object a created record is: a record of the record layer or an engine object.
struct TImpExpObject {
    TObject* rec = nullptr;            // a record (owned by its import/exporter when freed)
    TExportable* exportable = nullptr; // an engine object
    bool empty() const { return !rec && !exportable; }
    void destroy();
};

class TBaseImpExporter {
public:
    TBaseImpExporter(TBaseImpExporter* master, TDataLineMode mode, const QString& dataName, int32_t deep);
    virtual ~TBaseImpExporter();
    TBaseImpExporter(const TBaseImpExporter&) = delete;
    TBaseImpExporter& operator=(const TBaseImpExporter&) = delete;

    virtual TImpExpObject CreateRecord() = 0;
    virtual QString GetDataName() const { return DataName; }
    virtual void ReadRecord(const TImpExpObject& rec) = 0;
    virtual void ReadSubRecords() { }
    // This import/exporter as a configured one, none for the others (cheaper than a cast per record).
    virtual TConfiguratedImpExporter* Configurated() { return nullptr; }
    // Drops what the last record left so that this import/exporter reads the next record of an
    // export run; false when it cannot, and a new one is made. The engine's own ones cannot.
    virtual bool ReuseForNextRecord() { return false; }
    TBaseImpExporter* SearchDataLineForClass(const TClassInfo* baseClass, const QString& dataName) const;

    void AddToFreeList(TBaseImpExporter* child);
    virtual TBaseImpExporter* AddDataLine(TDataLine& line, TDataLineMode mode);
    virtual void WriteRecord();
    virtual void WriteSubRecords();
    virtual void WriteDataRecords() { }
    // Top-level records that stand or fall together (the lines of one voucher): the reader asks
    // before a record of such a kind is written whether it continues the open group, and runs the
    // group's close before the group commits (at the next group's first record and at the end of
    // the input); a close that raises rejects the whole group. Without a close every record is
    // its own.
    virtual std::function<void()> GruppenAbschluss() { return {}; }
    virtual bool SetztGruppeFort() { return false; }

    TDataLine& GetDataLine() { return DataLine; }
    TBaseImpExporter* Master() const { return SubList.empty() || !fHasMaster ? nullptr : SubList.front(); }

    std::vector<TBaseImpExporter*> DataList;
    std::vector<TBaseImpExporter*> SubList;
    TDataLine DataLine;
    std::vector<std::unique_ptr<TBaseImpExporter>> FreeList;
    int32_t Deep = 0;
    QString DataName;
    TDataLineMode DataLineMode = dlmCreate;
    bool FreeCreatedRecs = true;
    bool ExportWithSubLines = true;
    bool WriteToOutput = false;
    TErrorLogAction ErrorLogAction = elaWriteOnError;
    TImpExpObject CreatedRecord;

protected:
    bool fHasMaster = false;
};

// Registry of data names (case-sensitive; the first registration wins).
struct TImpExporterRegInfo {
    QString DataName;
    const TRecordClassInfo* RecordClass = nullptr;
    TImpExporterClass ImpExporterClass = nullptr;
};
void RegisterImpExporter(const QString& dataName, TImpExporterClass cls, const TRecordClassInfo* recordClass);
// Registers and says whether this call added the entry (configurations remove only their own).
bool RegisterImpExporterOwn(const QString& dataName, TImpExporterClass cls, const TRecordClassInfo* recordClass);
void UnregisterImpExporter(const QString& dataName);
TImpExporterClass FindImpExporterClass(const QString& dataName);
const TImpExporterRegInfo* FindImpExporterRegInfo(const QString& dataName);
// A new object of the record class registered under the name (none for an unknown name).
TObject* CreateRegisteredObject(const QString& dataName);
QStringList GetImpExporterNamesByBaseClass(TImpExporterClass base);
QStringList GetRegisteredDataNames(const TRecordClassInfo* recordClass);

// Creates the import/exporter registered under the data name; raises
// "Konfiguration für <name> nicht gefunden!" for an unknown name.
TBaseImpExporter* CreateRegisteredImpExporter(const QString& dataName, TBaseImpExporter* master, TDataLineMode mode, int32_t deep);

// An engine message through the data model's import message sink; progress messages (levels
// below 5) only while ImpExpProgressMessages is on (a log window that shows them switches it).
void ImpExpMsg(int level, const QString& text);
bool& ImpExpProgressMessages();
// Put in front of every engine message while a reader runs: "Zeile: <n> " of the line concerned.
QString& ImpExpMsgPrefix();
// Records an unexpected error of an import (not a plain message, a validation or an abort) with a
// caption naming the import; the program sets it to its exception log. Unset: not recorded.
std::function<void(const std::exception& e, const QString& caption)>& ImpExpExceptionLogger();
