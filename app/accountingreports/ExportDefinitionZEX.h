#pragma once
// A user-defined export's stored definition stream ("Exportversion 0001", its length and the
// manager's component stream, kept in the definition's detail rows) and the ZEX file through
// which definitions travel between installations: header, the general filter profiles of a text
// definition's data sources and the definition stream. Every length read from a file is bounded
// by the bytes that are left, and a text definition's stream must read as an export manager.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

class QIODevice;
class TBaseExport;
class TExportMgr;
class TExCompMgr;
class TExTableMgr;

QK_DECLARE_EXCEPTION(EZEXDatei, Exception);
// A file that ends before its signature: the import is aborted without a message.
QK_DECLARE_EXCEPTION(EZEXAbbruch, Exception);

namespace FExportD {

inline constexpr char kExportversion[] = "Exportversion 0001";

// The stored definition stream: signature, length and component stream, as many bytes as the
// length says; empty for a new definition or one whose stream has another signature.
QByteArray LadeDefinitionsstrom(TBaseExport& definition);
// Replaces the stored stream with the signature, the length and the component stream.
void SpeichereDefinitionsstrom(TBaseExport& definition, const QByteArray& komponente);

// A text definition's export manager: as its constructor makes it for an empty stream.
std::unique_ptr<TExportMgr> LadeExportMgr(TBaseExport& definition);
void SpeichereExportMgr(TExportMgr& mgr, TBaseExport& definition);
// The same for a compact definition's exchange manager and a database definition's table manager.
std::unique_ptr<TExCompMgr> LadeExCompMgr(TBaseExport& definition);
void SpeichereExCompMgr(TExCompMgr& mgr, TBaseExport& definition);
std::unique_ptr<TExTableMgr> LadeExTableMgr(TBaseExport& definition);
void SpeichereExTableMgr(TExTableMgr& mgr, TBaseExport& definition);

// The origin of a data source's filter profile: the definition's id and the pipeline's number,
// eight lower-case hexadecimal digits each.
QString PipelineHerkunft(int32_t exportID, int pipeline);

// The data sources' filters of a user (0: the general ones every run starts from): applying
// takes the user's own profile, else the general one, else leaves the filter; storing writes
// each data source's value filter (an empty one empties its profile); removing takes one
// user's profiles, or with -1 every user's but the general ones.
void LadePipelineFilter(TExportMgr& mgr, TBaseExport& definition, int32_t benutzer);
void SpeicherePipelineFilter(TExportMgr& mgr, TBaseExport& definition, int32_t benutzer);
void LoeschePipelineFilter(TBaseExport& definition, int32_t benutzer);

} // namespace FExportD

namespace ZEX {

// Signature, code, name, file name and (from version 0002) kind into the record.
void LoadHeader(TBaseExport& definition, QIODevice& s);
// A text definition's filter blocks into its general profiles, the rest into its stream.
void LoadBody(TBaseExport& definition, QIODevice& s);
// A compact definition's stream: the rest of the file.
void LoadBodyComp(TBaseExport& definition, QIODevice& s);
// A whole file of any definition, always as version 0002.
void SaveAnyExportToStream(QIODevice& s, TBaseExport& definition);

} // namespace ZEX
