#pragma once
// Opening a database folder as a dictionary: its catalogue read into the run-time model, either
// record by record from the catalogue files or from the compressed schema cache "Schema.ddd".

#include "base/records/SSMkAccDict.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include <memory>

// Points the catalogue record classes at the dictionary being read, and back at none afterwards.
struct CatalogueScope {
    explicit CatalogueScope(TDictionary* d) { SetCatalogueDictionary(d); }
    ~CatalogueScope() { SetCatalogueDictionary(nullptr); }
};

// Every record of a catalogue file in the order of keyNo; only end of file is tolerated.
template <class R, class F> void WalkCatalogueFile(int8_t keyNo, F each)
{
    R rec;
    TMkPB* pb = rec.GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(keyNo);
    ClearKeyBuffer(pb->keyBuffer());
    pb->First();
    while (pb->status() == 0) {
        each(rec);
        pb->Next();
    }
}

// One section of a schema stream: a count, then the records in their stream form.
template <class R, class F> void ReadCatalogueSection(QIODevice& s, F each)
{
    const int32_t count = ReadLongintFromStream(s);
    if (count < 0 || count > 32767 * 64)
        throw EReadError(QStringLiteral("Schema-Cache beschädigt: %1 Sätze in einem Abschnitt").arg(count));
    R rec;
    for (int32_t i = 0; i < count; ++i) {
        rec.Read(s);
        each(rec);
    }
}

template <class R, class F> void EachCatalogueRecord(QIODevice* s, int8_t keyNo, F each)
{
    if (s)
        ReadCatalogueSection<R>(*s, each);
    else
        WalkCatalogueFile<R>(keyNo, each);
}

// The header text of a schema cache file.
inline QByteArray SchemaCacheSignature() { return QByteArrayLiteral("Pelkit Schemacache 2.1"); }

// Builds dict's model from a schema stream, or from the catalogue files when stream is none.
void ReadSchema(TDictionary* dict, QIODevice* stream, bool withDomains);
// Writes the schema stream of dict's catalogue files; narrowTypes halves wide-string fields.
void WriteSchema(TDictionary* dict, QIODevice& stream, bool narrowTypes);
// Writes location + "Schema.ddd" anew; a failed write leaves no file behind. Fails while another
// dictionary holds the cache.
void MakeSchemaCache(TDictionary* dict);
// The cache file opened and locked for dict (shared; alone in exclusive open mode), positioned
// behind its header; rebuilt first when missing, damaged or of another build.
std::unique_ptr<QFile> CreateSchemaCache(TDictionary* dict);

// What a model read from the schema cache came from: the compressed stream, the build and whether
// domains were read, with the model's fingerprint right after reading.
struct TSchemaModelOrigin {
    QByteArray packed;
    int32_t build = 0;
    bool withDomains = false;
    size_t fingerprint = 0;
};

// A hash of dict's tables, fields, attributes, indexes and relations (cloned tables, domains and
// record-class bindings left out): equal for equal models, whoever read them.
size_t SchemaModelFingerprint(const TDictionary* dict);
// Called by a closing dictionary: a model read from the schema cache and unchanged since is kept
// for the next open of the same stream (for the same build and kind of open), which then takes
// it over instead of reading the schema again; its domains are read from its own folder.
void ParkSchemaModel(TDictionary* dict) noexcept;
// Frees the kept models.
void DropParkedSchemaModels();

// The unpacked schema stream of dict's cache, which dict holds open from then on.
QByteArray LoadSchemaCache(TDictionary* dict);
// Reads dict's model from its catalogue (cached: through the schema cache) and announces the open.
void LoadDictionary(TDictionary* dict, bool cached, bool withDomains);

// Opens and reads the dictionary of a folder (cached: through the schema cache, rebuilt when it
// is missing, damaged or of another build). Any failure destroys the half-read dictionary.
TDictionary* CreateDictionaryEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                bool withDomains, int32_t build = 0, void* module = nullptr);
inline TDictionary* CreateDictionary(const QString& name, const QString& location, int8_t openMode)
{
    return CreateDictionaryEx(name, location, openMode, true, false);
}
