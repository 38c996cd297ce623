#pragma once
// A user-defined import's stored body ("Importversion 0001", its length and the import manager's
// component stream, kept in the definition's segment rows), the value filters of its pipelines
// in the filter-profile store, and the ZIM file through which definitions travel between
// clients and installations. Every length read from a file is bounded by the bytes that are
// left, and a file's body must read as an import manager before anything is stored.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <vector>

class QIODevice;
class TBaseImport;
class TImportMgr;

QK_DECLARE_EXCEPTION(EZIMDatei, Exception);

namespace FImportD {

inline constexpr char kImportversion[] = "Importversion 0001";

// The stored body up to the end of its component stream; empty for a definition without one
// or whose body has another signature (an empty manager then).
QByteArray LadeDatenstrom(TBaseImport& definition);
// The body of a manager: signature, length and component stream.
QByteArray DatenstromVon(const TImportMgr& mgr);
// Replaces the stored body (all segments of the definition).
void SpeichereDatenstrom(TBaseImport& definition, const QByteArray& strom);

std::unique_ptr<TImportMgr> LadeImportMgr(TBaseImport& definition);
void SpeichereImportMgr(const TImportMgr& mgr, TBaseImport& definition);

// The origin of pipeline i's filter profile: the definition's id and the pipeline's index,
// eight upper-case hexadecimal digits each.
QString PipelineHerkunft(int32_t importID, int pipeline);
// Each pipeline takes its stored filter; an empty profile leaves the pipeline's filter.
void LadeImportFilter(TImportMgr& mgr, TBaseImport& definition);
// Each pipeline's filter into its profile (an empty filter empties it), in one transaction.
void SpeichereImportFilter(TImportMgr& mgr, TBaseImport& definition);
// The stored data of pipeline i's filter profile; empty for an empty profile.
QByteArray FilterDaten(TBaseImport& definition, int pipeline);

// The separator as the editor shows it ("Tabulator", "Semikolon", "Komma", "Kein") and back;
// another text stands for its first character, an empty one for ";".
QString TrennzeichenText(QChar c);
QChar TrennzeichenAusText(const QString& text);

} // namespace FImportD

namespace ZIM {

inline constexpr char kVersion1[] = "ZIM version 0001";
inline constexpr char kVersion2[] = "ZIM version 0002";

// What a ZIM file holds, read and checked as a whole before anything is stored.
struct TZIMInhalt {
    int32_t code = 0;
    QString bezeichnung;
    QString dateiname;
    bool mitFiltern = false;
    std::vector<QByteArray> filter; // one block per pipeline, empty for an empty filter
    QByteArray body;                // the stored body as the file carries it (with its filler)
};

// Reads and checks a whole file: signature, header, filter blocks and a body that reads as an
// import manager. A file at its end raises EAbortWithTransaction with an empty reason, any
// other damage EZIMDatei with what is wrong.
TZIMInhalt Lesen(QIODevice& s);
// Header into the definition (kind: text); answers whether filter blocks follow.
bool LoadHeader(TBaseImport& definition, QIODevice& s);
// The filter blocks (when present) and the body into the stored definition.
void LoadBody(TBaseImport& definition, QIODevice& s, bool withFilters);
// A definition as a ZIM file, always version 0002.
void SaveAnyImportToStream(QIODevice& s, TBaseImport& definition);

} // namespace ZIM

namespace FImportB {

// Stores a ZIM file as a definition of the open client, inserted or updated by (standard,
// code): a found client definition keeps its name and kind, a standard one takes them from the
// file; a stored file name is never overwritten by the file's. All in one transaction: a
// damaged file or a failing write leaves record, filters and body as they were. Answers false
// when the stored definition already equals the file, and then writes nothing.
bool LoadFromStream(QIODevice& s, bool standard);
// Names relative to the installation folder; the wait indicator shows the file.
void LoadFromFile(const QString& fileName);
void SaveToFile(const QString& fileName, TBaseImport& definition);

// Refreshes the standard definitions from the "*.zim" files of a folder (relative: below the
// installation folder). On the first refresh the files of older versions go into "bak"; a file
// "KUNDE_GR.ZIM" is deleted. Answers the number of definitions written.
int StdImporteImportieren(const QString& ordner);

} // namespace FImportB
