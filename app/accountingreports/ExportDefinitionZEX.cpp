/*
 * Moves export definitions between the database, their manager objects and ZEX files. A definition
 * is kept as a stream of signature, length and component, which FExportD reads and writes, while
 * the filters of its data sources lie apart as filter profiles keyed by definition id and pipeline
 * number. Reading a file takes LoadHeader first, whose kind tells the caller whether LoadBody or
 * LoadBodyComp follows. SaveAnyExportToStream writes the parts in the order in which these
 * functions read them.
 */
#include "app/accountingreports/ExportDefinitionZEX.h"

#include "app/exchange/engine/ExImTableMgr.h"

#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlSegment.h"

#include "datamodel/services/FilterProfiles.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/BaseRecords.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/FilterMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/schema/MkExport.h"
#include "base/utils/DefinitionsDatei.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/ProfileScope.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>

#include <array>

namespace {

// A stored definition is 18 signature bytes, a little-endian 32-bit length and then that many
// bytes: a component of 100 bytes makes a stream of 122.
constexpr int kSignaturLaenge = 18;
constexpr int kZEXSignaturLaenge = 16;
// The position gives the version, index 0 being version 1. Each text must be exactly 16 characters
// long, because LoadHeader compares 16 bytes read from the file with the whole text.
const std::array<const char*, 3> kZEXSignaturen = {"ZEX version 0001", "ZEX version 0002", "ZEX version 0003"};

const QString kDateiArt = QStringLiteral("Exportdatei");
QByteArray lesen(QIODevice& s, qint64 n, const char* was) { return DefinitionsDatei::lesen<EZEXDatei>(s, n, was, kDateiArt); }
int32_t int32(QIODevice& s, const char* was) { return DefinitionsDatei::int32<EZEXDatei>(s, was, kDateiArt); }
QString zexText(QIODevice& s, const char* was, int maxLaenge) { return DefinitionsDatei::text<EZEXDatei>(s, was, maxLaenge, kDateiArt); }
using DefinitionsDatei::schreibe;
using DefinitionsDatei::schreibeText;

template <class TMgr>
std::unique_ptr<TMgr> ausStrom(const QByteArray& strom) { return DefinitionsDatei::ausStrom<TMgr>(strom, kSignaturLaenge); }
using DefinitionsDatei::alsKomponente;

// The number of a text definition's data sources, read from its stream (0 for an empty one).
int datenquellen(const QByteArray& strom) { return strom.isEmpty() ? 0 : ausStrom<TExportMgr>(strom)->GetPipelineCount() - 1; }

// How far a file's body is tested: signature and length in each case; text and kompakt also read
// the stream as a manager of that kind and let its exception through.
enum class TPruefung { keine, text, kompakt };

// The validated stream of a file's body: empty, or the signature with a length that matches.
QByteArray definitionAusDatei(QIODevice& s, TPruefung pruefung)
{
    // Takes everything up to the end, so the definition has to be the last part of the file.
    const QByteArray rest = s.read(s.size() - s.pos());
    if (rest.isEmpty())
        return {};
    if (rest.size() < kSignaturLaenge + 4 || !rest.startsWith(FExportD::kExportversion))
        throw EZEXDatei(QStringLiteral("Die Exportdatei ist beschädigt: die Definition beginnt nicht mit \"%1\".")
                            .arg(QString::fromLatin1(FExportD::kExportversion)));
    const int32_t n = qFromLittleEndian<int32_t>(rest.constData() + kSignaturLaenge);
    // The length is compared with the bytes left instead of being added to the offset, so a huge
    // value cannot overflow. A body of 122 bytes allows at most 100.
    if (n < 0 || n > rest.size() - kSignaturLaenge - 4)
        throw EZEXDatei(QStringLiteral("Die Exportdatei ist beschädigt: die Definition ist kürzer als angegeben."));
    // Bytes behind the stated length are dropped.
    const QByteArray strom = rest.left(kSignaturLaenge + 4 + n);
    // Only the managers' own classes may come out of a definition's stream.
    if (pruefung == TPruefung::text)
        datenquellen(strom);
    else if (pruefung == TPruefung::kompakt)
        ausStrom<TExCompMgr>(strom);
    return strom;
}

void stromSpeichern(TBaseExport& d, const QByteArray& strom)
{
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&d, TExportdaten::StaticClass(), false));
    if (!strom.isEmpty())
        s->Write(strom.constData(), int(strom.size()));
    // Runs for an empty stream too, so a file without a body is still stored, as a definition
    // without content.
    s->Save();
}

} // namespace

namespace FExportD {

QString PipelineHerkunft(int32_t exportID, int pipeline)
{
    // Both numbers as eight hex digits with leading zeros: definition 26, pipeline 3 gives
    // "0000001a00000003". The fixed width lets LoeschePipelineFilter find a definition's rows by
    // the first eight characters.
    return QStringLiteral("%1%2").arg(uint32_t(exportID), 8, 16, QLatin1Char('0')).arg(uint32_t(pipeline), 8, 16, QLatin1Char('0'));
}

namespace {
constexpr int8_t kExportFilterArt = 2;
std::unique_ptr<TFilterMgr> profil(TBaseExport& d, int32_t benutzer, int pipeline)
{
    return CreateFilterProfile(psCurrent, kExportFilterArt, benutzer, PipelineHerkunft(d.fID, pipeline), QString());
}
bool hatDaten(TFilterMgr* p) { return p && !p->empty() && p->stream() && p->stream()->size() > 0; }
} // namespace

void LadePipelineFilter(TExportMgr& mgr, TBaseExport& definition, int32_t benutzer)
{
    // Pipeline 0 is not a data source, so the filters start at 1 here and in the other loops.
    for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
        std::unique_ptr<TFilterMgr> p = profil(definition, benutzer, i);
        // A missing profile, one marked empty and one with a stream of no bytes all count as
        // having no data; the profile of user 0 is then tried instead.
        if (!hatDaten(p.get())) {
            p.reset();
            p = profil(definition, 0, i);
        }
        // If that has no data either, the pipeline keeps the filter it already has.
        if (hatDaten(p.get()))
            p->ReadFilter(mgr.GetPipeline(i)->GetValueFilter());
    }
}

void SpeicherePipelineFilter(TExportMgr& mgr, TBaseExport& definition, int32_t benutzer)
{
    // One transaction spans the filters of all data sources, so they are saved as a set.
    RunInTransaction([&] {
        for (int i = 1; i < mgr.GetPipelineCount(); ++i) {
            std::unique_ptr<TFilterMgr> p = profil(definition, benutzer, i);
            if (!p)
                throw EZEXDatei(QStringLiteral("Die Filter der Exportdefinition können nicht gespeichert werden."));
            TValueFilter* f = mgr.GetPipeline(i)->GetValueFilter();
            // An empty filter is saved as well, marked empty, so that an earlier filter of the
            // same profile no longer applies.
            if (f->GetIsEmpty()) {
                p->SetEmpty(true);
            } else {
                p->SetActive(true);
                p->SetCurrent(true);
                p->WriteFilter(f);
            }
            p->Save();
        }
    });
}

void LoeschePipelineFilter(TBaseExport& definition, int32_t benutzer)
{
    std::unique_ptr<TBFilterProxy> row = TBFilterProxy::CreateForScope(psCurrent);
    if (!row)
        return;
    // Just the definition's half of the key, so rows of each of its pipelines match.
    const QString praefix = PipelineHerkunft(definition.fID, 0).left(8);
    RunInTransaction([&] {
        // The matches are collected first and cleared after the walk, so the clearing does not
        // disturb the cursor that is reading the same table.
        std::vector<std::pair<int32_t, QString>> weg;
        TMkPB* pb = row->record()->GetPB();
        pb->SetStatusFilter({4, 9});
        for (pb->First(); pb->status() == 0; pb->Next()) {
            // A negative user number means the rows of every user except 0, whose filters stay;
            // any other number, 0 included, picks that user's rows alone.
            const bool nutzer = benutzer < 0 ? row->SBenutzer_ID() != 0 : row->SBenutzer_ID() == benutzer;
            if (nutzer && row->Art() == kExportFilterArt && row->Herkunft().trimmed().startsWith(praefix) && row->Name().trimmed().isEmpty())
                weg.emplace_back(row->SBenutzer_ID(), row->Herkunft().trimmed());
        }
        for (const auto& [wer, herkunft] : weg) {
            std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, kExportFilterArt, wer, herkunft, QString());
            if (auto* s = dynamic_cast<TSharedFilterProfile*>(p.get()))
                s->Clear();
        }
    });
}

QByteArray LadeDefinitionsstrom(TBaseExport& definition)
{
    TMultiRecStream s(&definition, TExportdaten::StaticClass(), false);
    const int groesse = s.GetSize();
    // Too short for signature and length, or below with another signature, counts as no definition
    // and gives an empty result. A wrong length behind a valid signature raises instead.
    if (groesse < kSignaturLaenge + 4)
        return {};
    QByteArray alles(groesse, '\0');
    if (s.Read(alles.data(), groesse) != groesse)
        throw EZEXDatei(QStringLiteral("Die Exportdefinition \"%1\" ist nicht vollständig lesbar.").arg(definition.LBezeichnung().trimmed()));
    if (!alles.startsWith(kExportversion))
        return {};
    // The rows fill their last block; the stream is as long as its length says.
    const int32_t n = qFromLittleEndian<int32_t>(alles.constData() + kSignaturLaenge);
    if (n < 0 || n > groesse - kSignaturLaenge - 4)
        throw EZEXDatei(QStringLiteral("Die Exportdefinition \"%1\" ist beschädigt.").arg(definition.LBezeichnung().trimmed()));
    // Cuts off the filling of the last block: with a length of 100, a stored size of 128 gives
    // back 122 bytes.
    return alles.left(kSignaturLaenge + 4 + n);
}

void SpeichereDefinitionsstrom(TBaseExport& definition, const QByteArray& komponente)
{
    // Puts the signature and the little-endian length in front of the component, the same layout
    // that LadeDefinitionsstrom checks.
    QByteArray strom(kExportversion, kSignaturLaenge);
    char laenge[4];
    qToLittleEndian(int32_t(komponente.size()), laenge);
    strom.append(laenge, 4);
    strom.append(komponente);
    stromSpeichern(definition, strom);
}

// The three pairs below share one stream layout and differ in the manager class; the caller has to
// pick the one that fits the definition's kind.
std::unique_ptr<TExportMgr> LadeExportMgr(TBaseExport& definition) { return ausStrom<TExportMgr>(LadeDefinitionsstrom(definition)); }
void SpeichereExportMgr(TExportMgr& mgr, TBaseExport& definition) { SpeichereDefinitionsstrom(definition, alsKomponente(mgr)); }
std::unique_ptr<TExCompMgr> LadeExCompMgr(TBaseExport& definition) { return ausStrom<TExCompMgr>(LadeDefinitionsstrom(definition)); }
void SpeichereExCompMgr(TExCompMgr& mgr, TBaseExport& definition) { SpeichereDefinitionsstrom(definition, alsKomponente(mgr)); }
std::unique_ptr<TExTableMgr> LadeExTableMgr(TBaseExport& definition) { return ausStrom<TExTableMgr>(LadeDefinitionsstrom(definition)); }
void SpeichereExTableMgr(TExTableMgr& mgr, TBaseExport& definition) { SpeichereDefinitionsstrom(definition, alsKomponente(mgr)); }

} // namespace FExportD

namespace ZEX {

void LoadHeader(TBaseExport& d, QIODevice& s)
{
    // Nothing left to read raises an exception type of its own, apart from the one for damaged
    // files.
    if (s.pos() >= s.size())
        throw EZEXAbbruch();
    const QByteArray sig = s.read(kZEXSignaturLaenge);
    int version = 0;
    for (size_t i = 0; i < kZEXSignaturen.size(); ++i)
        if (sig == kZEXSignaturen[i])
            version = int(i) + 1;
    if (version == 0)
        throw EZEXDatei(QStringLiteral("Die Signatur '%1' der Exportdatei ist ungültig.\r\nFolgende Signaturen sind erlaubt: 'ZEX version 0001', "
                                       "'ZEX version 0002' oder 'ZEX version 0003'.")
                            .arg(AnsiToStr(sig)));
    d.fCode = int32(s, "der Code");
    // 50 and 254 are the longest texts accepted from the file for the two fields.
    d.SBezeichnung(zexText(s, "die Bezeichnung", 50));
    d.SDateiname(zexText(s, "der Dateiname", 254));
    // Version 1 carries no kind byte, so its definitions are text exports.
    TExportArt art = eaText;
    if (version >= 2) {
        const uint8_t b = uint8_t(lesen(s, 1, "die Art")[0]);
        // Tested before the cast, so that a byte beyond the last kind does not become an enum
        // value.
        if (b > uint8_t(eaDB))
            throw EZEXDatei(QStringLiteral("Die Exportdatei ist beschädigt: die Art %1 gibt es nicht.").arg(b));
        art = TExportArt(b);
    }
    d.SArt_Nr(art);
}

void LoadBody(TBaseExport& d, QIODevice& s)
{
    const int32_t anzahl = int32(s, "die Zahl der Filter");
    // Each block takes at least its four length bytes.
    if (anzahl < 0 || anzahl > (s.size() - s.pos()) / 4)
        throw EZEXDatei(QStringLiteral("Die Exportdatei ist beschädigt: %1 Filter passen nicht in die Datei.").arg(anzahl));
    // The filters stand before the definition in the file. They are held in memory until the
    // definition is checked and stored, so a damaged definition raises before a filter profile is
    // written.
    std::vector<QByteArray> filter;
    for (int32_t i = 0; i < anzahl; ++i)
        filter.push_back(lesen(s, int32(s, "ein Filter"), "ein Filter"));
    stromSpeichern(d, definitionAusDatei(s, TPruefung::text));
    for (int32_t i = 0; i < anzahl; ++i) {
        // A block of length 0 stands for a source without a filter. It still counts, since block i
        // belongs to pipeline i + 1.
        if (filter[size_t(i)].isEmpty())
            continue;
        // The key contains d.fID, so the definition needs its final id before this call. Kind 2
        // has to equal kExportFilterArt and user 0 is the fallback in LadePipelineFilter,
        // otherwise the loaded filters would not be found.
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 2, 0, FExportD::PipelineHerkunft(d.fID, i + 1), QString());
        if (!p)
            throw EZEXDatei(QStringLiteral("Die Filter der Exportdefinition können nicht gespeichert werden."));
        p->CreateStream();
        p->stream()->seek(0);
        // The bytes go into the profile as they are, without being read as a filter here.
        p->stream()->write(filter[size_t(i)]);
        p->SetEmpty(false);
        p->SetActive(true);
        p->SetCurrent(true);
        p->Save();
    }
}

// A compact definition has no filter blocks: its stream follows the header directly.
void LoadBodyComp(TBaseExport& d, QIODevice& s) { stromSpeichern(d, definitionAusDatei(s, TPruefung::kompakt)); }

void SaveAnyExportToStream(QIODevice& s, TBaseExport& d)
{
    // Files are written as version 2, the first one with a kind byte; the fields after it must
    // keep the order of LoadHeader.
    s.write(kZEXSignaturen[1], kZEXSignaturLaenge);
    schreibe(s, int32_t(d.fCode));
    schreibeText(s, d.LBezeichnung().trimmed());
    schreibeText(s, d.LDateiname().trimmed());
    const char art = char(d.LArt_Nr());
    s.write(&art, 1);
    const QByteArray strom = FExportD::LadeDefinitionsstrom(d);
    if (d.LArt_Nr() == eaText) {
        const int n = datenquellen(strom);
        // The count comes from the definition itself, and each source gets a block even without a
        // filter, so that positions and pipeline numbers agree when LoadBody reads them.
        schreibe(s, int32_t(n));
        for (int i = 1; i <= n; ++i) {
            QByteArray daten;
            // The filters written are those of user 0; filters that other users saved for
            // themselves are not part of the file.
            if (std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 2, 0, FExportD::PipelineHerkunft(d.fID, i), QString());
                p && !p->empty() && p->stream()) {
                p->stream()->seek(0);
                daten = p->stream()->readAll();
            }
            // A source without a filter writes the length 0 and no bytes.
            schreibe(s, int32_t(daten.size()));
            s.write(daten);
        }
        // Comes last and without a length of its own in front, because the reader takes the rest
        // of the file as the definition.
        s.write(strom);
    } else if (d.LArt_Nr() == eaKompakt) {
        // Only a stream that reads as an exchange manager leaves the installation.
        ausStrom<TExCompMgr>(strom);
        s.write(strom);
    }
    // A DB definition carries nothing behind its header.
}

} // namespace ZEX
