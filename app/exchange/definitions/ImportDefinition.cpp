/*
 * Converts import definitions between three forms: the segment rows of the database, a live import
 * manager, and the ZIM file. Within the stored form, the body and the filter profiles are kept
 * apart and are tied together by the definition's id and the pipeline's index. A file is first
 * parsed completely into a TZIMInhalt; only then does a transaction write the record, its filters
 * and its body, in that order. Export goes the opposite way and is collected in memory before a
 * file on disk is touched. Damage to a file is reported as EZIMDatei throughout.
 */
#include "app/exchange/definitions/ImportDefinition.h"

#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlSegment.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/WaitProxy.h"
#include "base/records/BaseRecords.h"
#include "base/records/FilterMgr.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/schema/MkImport.h"
#include "base/utils/DefinitionsDatei.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/ProfileScope.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

namespace {

// The signature constants are compared and written by these lengths, without their terminating
// zero: "Importversion 0001" has 18 characters, "ZIM version 0001" has 16. A signature text of
// another length needs its number here changed with it.
constexpr int kSignaturLaenge = 18;
constexpr int kZIMSignaturLaenge = 16;
constexpr int8_t kImportFilterArt = TBFilter::ArtImport;

const QString kDateiArt = QStringLiteral("Importdatei");
// These wrappers fix the exception type to EZIMDatei and pass the kind of file along, so the
// readers below name only the part they are at.
QByteArray lesen(QIODevice& s, qint64 n, const char* was) { return DefinitionsDatei::lesen<EZIMDatei>(s, n, was, kDateiArt); }
int32_t int32(QIODevice& s, const char* was) { return DefinitionsDatei::int32<EZIMDatei>(s, was, kDateiArt); }
QString zimText(QIODevice& s, const char* was, int maxLaenge) { return DefinitionsDatei::text<EZIMDatei>(s, was, maxLaenge, kDateiArt); }
using DefinitionsDatei::schreibe;
using DefinitionsDatei::schreibeText;

// The part of a body that counts: signature, length and component stream; empty when the body
// has no such stream (it stands for an empty manager).
QByteArray nutzteil(const QByteArray& body)
{
    // The fixed front is 18 bytes of signature plus 4 of length. With a component stream of 100
    // bytes the result is the first 122 bytes; whatever follows, such as the filler of the last
    // segment, is cut off, so that two bodies can be compared byte by byte.
    if (body.size() < kSignaturLaenge + 4 || !body.startsWith(FImportD::kImportversion))
        return {};
    const int32_t n = qFromLittleEndian<int32_t>(body.constData() + kSignaturLaenge);
    // The length comes from outside and is checked before it is used. Subtracting on the side of
    // the body's size avoids adding to an n that could be close to the integer limit.
    if (n < 0 || n > body.size() - kSignaturLaenge - 4)
        throw EZIMDatei(QStringLiteral("Die Importdefinition ist beschädigt: ihr Datenstrom ist kürzer als angegeben."));
    return body.left(kSignaturLaenge + 4 + n);
}

// Callers dereference the result without a test, also for the empty stream of a definition that
// has no body, so it has to be a manager in every case.
std::unique_ptr<TImportMgr> ausStrom(const QByteArray& strom) { return DefinitionsDatei::ausStrom<TImportMgr>(strom, kSignaturLaenge); }

// The one place that builds the key of a pipeline's filter profile. Reading and writing both come
// through here; a change of one of the arguments would cut existing filters off from their
// definitions.
std::unique_ptr<TFilterMgr> profil(TBaseImport& d, int pipeline)
{
    return CreateFilterProfile(psCurrent, kImportFilterArt, 0, FImportD::PipelineHerkunft(int32_t(d.fID), pipeline), QString());
}
// Accepts a null profile, so the readers can pass on what profil returned without a check of their
// own.
bool hatDaten(TFilterMgr* p) { return p && !p->empty() && p->stream() && p->stream()->size() > 0; }

void filterSpeichern(TBaseImport& d, int pipeline, const QByteArray& daten)
{
    std::unique_ptr<TFilterMgr> p = profil(d, pipeline);
    if (!p)
        throw EZIMDatei(QStringLiteral("Die Filter der Importdefinition können nicht gespeichert werden."));
    p->CreateStream();
    p->stream()->seek(0);
    p->stream()->write(daten);
    // hatDaten answers no for a profile marked empty, whatever its stream holds, so the mark has
    // to be cleared along with writing the data.
    p->SetEmpty(false);
    p->SetActive(true);
    p->SetCurrent(true);
    p->Save();
}

// The definition of (standard, code), when there is one; tolerates "not found".
bool lies(TImport& d, bool standard, int32_t code)
{
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyCode(standard, code);
    d.GetPB()->Get(5);
    return d.GetPB()->status() == 0;
}

} // namespace

namespace FImportD {

QString PipelineHerkunft(int32_t importID, int pipeline)
{
    // Definition 26 and pipeline 1 give "0000001A00000001". The casts to unsigned keep the width
    // at eight digits for a negative id as well: -1 becomes "FFFFFFFF" and not a number with a
    // minus sign.
    return QStringLiteral("%1%2").arg(uint32_t(importID), 8, 16, QLatin1Char('0')).arg(uint32_t(pipeline), 8, 16, QLatin1Char('0')).toUpper();
}

QByteArray LadeDatenstrom(TBaseImport& definition)
{
    TMultiRecStream s(&definition, TImportdaten::StaticClass(), false);
    // Anything too short to hold signature and length counts as "no body" and is no error; a read
    // that delivers fewer bytes than announced is one.
    const int groesse = s.GetSize();
    if (groesse < kSignaturLaenge + 4)
        return {};
    QByteArray alles(groesse, '\0');
    if (s.Read(alles.data(), groesse) != groesse)
        throw EZIMDatei(QStringLiteral("Die Importdefinition \"%1\" ist nicht vollständig lesbar.").arg(definition.LBezeichnung().trimmed()));
    return nutzteil(alles);
}

QByteArray DatenstromVon(const TImportMgr& mgr)
{
    const QByteArray komponente = DefinitionsDatei::alsKomponente(mgr);
    // The length is stored little-endian whatever the machine's own order, matching the way
    // nutzteil reads it back.
    QByteArray strom(kImportversion, kSignaturLaenge);
    char laenge[4];
    qToLittleEndian(int32_t(komponente.size()), laenge);
    strom.append(laenge, 4);
    strom.append(komponente);
    return strom;
}

void SpeichereDatenstrom(TBaseImport& definition, const QByteArray& strom)
{
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&definition, TImportdaten::StaticClass(), false));
    if (!strom.isEmpty())
        s->Write(strom.constData(), int(strom.size()));
    s->Save();
}

std::unique_ptr<TImportMgr> LadeImportMgr(TBaseImport& definition) { return ausStrom(LadeDatenstrom(definition)); }
void SpeichereImportMgr(const TImportMgr& mgr, TBaseImport& definition) { SpeichereDatenstrom(definition, DatenstromVon(mgr)); }

QByteArray FilterDaten(TBaseImport& definition, int pipeline)
{
    std::unique_ptr<TFilterMgr> p = profil(definition, pipeline);
    if (!hatDaten(p.get()))
        return {};
    p->stream()->seek(0);
    return p->stream()->readAll();
}

void LadeImportFilter(TImportMgr& mgr, TBaseImport& definition)
{
    // The index counts every pipeline, also those that are no TMkImport and get skipped. It must
    // not be replaced by a counter of the filtered ones, since it is part of the profile's key.
    for (int i = 0; i < mgr.pipelineCount(); ++i) {
        auto* p = dynamic_cast<TMkImport*>(mgr.pipeline(i));
        if (!p)
            continue;
        std::unique_ptr<TFilterMgr> f = profil(definition, i);
        if (hatDaten(f.get()))
            f->ReadFilter(p->GetValueFilter());
    }
}

void SpeichereImportFilter(TImportMgr& mgr, TBaseImport& definition)
{
    RunInTransaction([&] {
        for (int i = 0; i < mgr.pipelineCount(); ++i) {
            auto* p = dynamic_cast<TMkImport*>(mgr.pipeline(i));
            if (!p)
                continue;
            std::unique_ptr<TFilterMgr> f = profil(definition, i);
            // A missing profile is tolerated when loading but is an error here: the exception
            // leaves the transaction, so the filters of the earlier pipelines are not kept either.
            if (!f)
                throw EZIMDatei(QStringLiteral("Die Filter der Importdefinition können nicht gespeichert werden."));
            TValueFilter* vf = p->GetValueFilter();
            if (vf->GetIsEmpty()) {
                f->SetEmpty(true);
            } else {
                f->SetActive(true);
                f->SetCurrent(true);
                f->WriteFilter(vf);
            }
            f->Save();
        }
    });
}

namespace {
struct TTrenner {
    char16_t zeichen;
    const char* text;
};
// Both directions use this table. The zero character is the internal value for "no separator", and
// only its text "Kein" is shown.
const TTrenner kTrenner[] = {{u'\t', "Tabulator"}, {u';', "Semikolon"}, {u',', "Komma"}, {u'\0', "Kein"}};
} // namespace

QString TrennzeichenText(QChar c)
{
    // A character outside the table is its own text: '|' gives "|", which TrennzeichenAusText
    // turns back into '|'.
    for (const TTrenner& t : kTrenner)
        if (c == QChar(t.zeichen))
            return QString::fromLatin1(t.text);
    return QString(c);
}

QChar TrennzeichenAusText(const QString& text)
{
    if (text.isEmpty())
        return u';';
    // The whole text has to match, including upper and lower case: "Komma" gives ',', while
    // "komma" falls through to the last line and gives 'k'.
    for (const TTrenner& t : kTrenner)
        if (text == QLatin1String(t.text))
            return QChar(t.zeichen);
    return text.at(0);
}

} // namespace FImportD

namespace ZIM {

namespace {

// Signature and header; answers whether filter blocks follow.
bool kopfLesen(QIODevice& s, int32_t& code, QString& bezeichnung, QString& dateiname)
{
    // Nothing left to read is kept apart from damage by its own exception type, which lets
    // StdImporteImportieren pass over an empty file and still stop at a broken one.
    if (s.pos() >= s.size())
        throw EAbortWithTransaction(QString());
    const QByteArray sig = s.read(kZIMSignaturLaenge);
    const bool mitFiltern = sig == kVersion2;
    if (!mitFiltern && sig != kVersion1)
        throw EZIMDatei(QStringLiteral("Die Signatur '%1' der Importdatei ist ungültig.\r\nFolgende Signaturen sind erlaubt: "
                                       "'ZIM version 0001' oder 'ZIM version 0002'.")
                            .arg(AnsiToStr(sig)));
    // The order of these reads is the file format and has to mirror SaveAnyImportToStream.
    // Afterwards the stream stands at the filter count in version 0002, at the body in version
    // 0001.
    code = int32(s, "der Code");
    bezeichnung = zimText(s, "die Bezeichnung", 50);
    dateiname = zimText(s, "der Dateiname", 254);
    return mitFiltern;
}

// Filter blocks and body; the body must read as an import manager.
void restLesen(QIODevice& s, bool mitFiltern, TZIMInhalt& z)
{
    if (mitFiltern) {
        // With 20 bytes left, at most 5 blocks can follow. The bound keeps a damaged count from
        // driving the loop below.
        const int32_t anzahl = int32(s, "die Zahl der Filter");
        // Each block takes at least its four length bytes.
        if (anzahl < 0 || anzahl > (s.size() - s.pos()) / 4)
            throw EZIMDatei(QStringLiteral("Die Importdatei ist beschädigt: %1 Filter passen nicht in die Datei.").arg(anzahl));
        for (int32_t i = 0; i < anzahl; ++i)
            z.filter.push_back(lesen(s, int32(s, "ein Filter"), "ein Filter"));
    }
    z.body = s.read(s.size() - s.pos());
    try {
        // The manager built here is thrown away; only whether it can be built matters. Its
        // failures of other types are turned into EZIMDatei, while an EZIMDatei already carries a
        // fitting message and passes unchanged.
        ausStrom(nutzteil(z.body));
    } catch (const EZIMDatei&) {
        throw;
    } catch (const Exception& e) {
        throw EZIMDatei(QStringLiteral("Die Importdatei ist beschädigt: die Definition ist nicht lesbar (%1).").arg(e.Message()));
    }
}

} // namespace

TZIMInhalt Lesen(QIODevice& s)
{
    TZIMInhalt z;
    z.mitFiltern = kopfLesen(s, z.code, z.bezeichnung, z.dateiname);
    restLesen(s, z.mitFiltern, z);
    return z;
}

// First half of a two-step load: the answer has to be handed to LoadBody as withFilters together
// with the same stream, left at the position reached here. Only the fields of the object are set;
// nothing is stored.
bool LoadHeader(TBaseImport& definition, QIODevice& s)
{
    int32_t code = 0;
    QString bezeichnung, dateiname;
    const bool mitFiltern = kopfLesen(s, code, bezeichnung, dateiname);
    definition.fCode = code;
    definition.SBezeichnung(bezeichnung);
    definition.SDateiname(dateiname);
    definition.SArt_Nr(iaText);
    return mitFiltern;
}

// Needs a definition that already has its final id, because filters and segments are stored under
// it. Parsing is finished before the transaction starts.
void LoadBody(TBaseImport& definition, QIODevice& s, bool withFilters)
{
    TZIMInhalt z;
    restLesen(s, withFilters, z);
    RunInTransaction([&] {
        for (size_t i = 0; i < z.filter.size(); ++i)
            if (!z.filter[i].isEmpty())
                filterSpeichern(definition, int(i), z.filter[i]);
        FImportD::SpeichereDatenstrom(definition, z.body);
    });
}

void SaveAnyImportToStream(QIODevice& s, TBaseImport& definition)
{
    s.write(kVersion2, kZIMSignaturLaenge);
    schreibe(s, int32_t(definition.fCode));
    schreibeText(s, definition.LBezeichnung().trimmed());
    schreibeText(s, definition.LDateiname().trimmed());
    const QByteArray strom = FImportD::LadeDatenstrom(definition);
    // The number of filter blocks comes from the manager in the body and not from the profiles
    // found. A pipeline without a filter still writes a block of length 0, which keeps the
    // position of each block equal to its pipeline's index.
    const int pipelines = ausStrom(strom)->pipelineCount();
    schreibe(s, int32_t(pipelines));
    for (int i = 0; i < pipelines; ++i) {
        const QByteArray daten = FImportD::FilterDaten(definition, i);
        schreibe(s, int32_t(daten.size()));
        s.write(daten);
    }
    // The body as stored: whole segments of 4096 bytes, the filler included.
    TMultiRecStream body(&definition, TImportdaten::StaticClass(), false);
    QByteArray alles(body.GetSize(), '\0');
    if (!alles.isEmpty() && body.Read(alles.data(), int(alles.size())) != alles.size())
        throw EZIMDatei(QStringLiteral("Die Importdefinition \"%1\" ist nicht vollständig lesbar.").arg(definition.LBezeichnung().trimmed()));
    s.write(alles);
}

} // namespace ZIM

namespace FImportB {

namespace {

// Names are resolved with absoluteFilePath against this folder, so a relative name lands below it
// and an absolute one is used as it is.
QDir installationsOrdner() { return QDir(ProgOrdnerINST.isEmpty() ? ProgBasisOrdnerINST : ProgOrdnerINST); }

// The stored definition already is what the file would make of it: nothing to write.
bool gleich(TImport& d, const ZIM::TZIMInhalt& z, const QString& bezeichnung, const QString& dateiname)
{
    // Compares with the name and file name that would be written, which the caller has already
    // settled, and not with those in the file; otherwise a client's renamed definition would count
    // as changed at each load.
    if (d.LBezeichnung().trimmed() != bezeichnung.trimmed() || d.LDateiname().trimmed() != dateiname.trimmed() || d.LArt_Nr() != iaText)
        return false;
    if (FImportD::LadeDatenstrom(d) != nutzteil(z.body))
        return false;
    // Empty blocks are passed over here just as they are when writing, so both agree on what
    // counts as a change.
    for (size_t i = 0; i < z.filter.size(); ++i)
        if (!z.filter[i].isEmpty() && FImportD::FilterDaten(d, int(i)) != z.filter[i])
            return false;
    return true;
}

} // namespace

bool LoadFromStream(QIODevice& s, bool standard)
{
    // Read and checked as a whole first: a damaged file changes nothing.
    const ZIM::TZIMInhalt z = ZIM::Lesen(s);
    bool geschrieben = false;
    RunInTransaction([&] {
        TImport d;
        const bool gefunden = lies(d, standard, z.code);
        QString bezeichnung = z.bezeichnung;
        if (gefunden && !standard)
            bezeichnung = d.LBezeichnung();
        // A stored "daten.txt" wins over the file's "neu.txt"; the file's name is taken only for a
        // new definition or when the stored name is blank.
        const QString dateiname = gefunden && !d.LDateiname().trimmed().isEmpty() ? d.LDateiname() : z.dateiname;
        // Leaves only the lambda: the transaction ends without a write and geschrieben stays
        // false.
        if (gefunden && gleich(d, z, bezeichnung, dateiname))
            return;
        if (!gefunden) {
            d.Init();
            d.fStandard = standard;
            d.fCode = z.code;
        }
        d.SBezeichnung(bezeichnung);
        d.SDateiname(dateiname);
        if (standard || !gefunden)
            d.SArt_Nr(iaText);
        // The record is written before its filters and body, because both are filed under the
        // record's id.
        if (gefunden)
            d.GetPB()->Update();
        else
            d.GetPB()->Insert();
        for (size_t i = 0; i < z.filter.size(); ++i)
            if (!z.filter[i].isEmpty())
                filterSpeichern(d, int(i), z.filter[i]);
        FImportD::SpeichereDatenstrom(d, z.body);
        geschrieben = true;
    });
    return geschrieben;
}

void LoadFromFile(const QString& fileName)
{
    const QString datei = installationsOrdner().absoluteFilePath(fileName);
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(datei));
    WaitInfo(0, QStringLiteral("Importiere Importkonfiguration: %1").arg(QFileInfo(datei).fileName()));
    LoadFromStream(f, false);
}

void SaveToFile(const QString& fileName, TBaseImport& definition)
{
    const QString datei = installationsOrdner().absoluteFilePath(fileName);
    WaitInfo(0, QStringLiteral("Exportiere Importkonfiguration: %1").arg(QFileInfo(datei).fileName()));
    // The complete file is built in memory first, so a definition that cannot be read raises its
    // error before the target is opened.
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    ZIM::SaveAnyImportToStream(puffer, definition);
    // The previous file stays until the new one is complete.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(puffer.data()) != puffer.data().size() || !f.commit())
        throw EInOutError(QStringLiteral("Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
}

namespace {

// Files of older versions in the standard folder; on its first refresh they go into "bak".
const char kVeraltet[] =
    "Anrede.zim,Belegart.zim,Bereich.zim,BLZBAN~1.ZIM,BLZBAN~2.ZIM,BLZPSK~1.ZIM,FINANZ~1.ZIM,FORMAT~1.ZIM,GLIEDE~1.ZIM,HAUSFI~1.ZIM,"
    "KOSTEN~2.ZIM,KOSTEN~3.ZIM,KOSTEN~4.ZIM,Kunde.zim,LIEFER~1.ZIM,MWST-B~1.ZIM,MWST-P~1.ZIM,Nation.zim,NBLEIS~1.ZIM,POSTLE~1.ZIM,"
    "PREISL~1.ZIM,SACHKO~1.ZIM,SELBST~1.ZIM,Sprache.zim,UVA-DE~1.ZIM,Waehrung.zim,ZAHLGR~1.ZIM,ZAHLUN~1.ZIM,";

} // namespace

int StdImporteImportieren(const QString& ordner)
{
    const QDir dir(installationsOrdner().absoluteFilePath(ordner));
    if (!dir.exists())
        return 0;
    // Has to be worked out before the next line creates "bak"; afterwards the folder would exist
    // in every case and the old files would be loaded instead of moved.
    const bool ersterLauf = !dir.exists(QStringLiteral("bak")) && !dir.exists(QStringLiteral("VBPK für Spender.zim"));
    dir.mkpath(QStringLiteral("bak"));
    const QString veraltet = QString::fromLatin1(kVeraltet);
    WaitInfo(0, QStringLiteral("Importiere Standard-Import:"));
    int geschrieben = 0;
    // Sorted by name, ignoring case, so the order is the same on each run. Of two files with the
    // same code, the later one decides name and body.
    for (const QString& name : dir.entryList({QStringLiteral("*.zim")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (ersterLauf && veraltet.contains(name + u',')) {
            // A file that cannot be moved stays where it is.
            QFile::rename(dir.filePath(name), dir.filePath(QStringLiteral("bak/") + name));
            continue;
        }
        if (name.toUpper() == QLatin1String("KUNDE_GR.ZIM")) {
            QFile::remove(dir.filePath(name));
            continue;
        }
        WaitInfo(0, QStringLiteral("Importiere Standard-Import: %1").arg(name));
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(f.fileName()));
        try {
            // Each file is a transaction of its own here, and only those that changed something
            // are counted.
            if (LoadFromStream(f, true))
                ++geschrieben;
        } catch (const EAbortWithTransaction&) {
            // An empty file holds no definition.
        } catch (const Exception& e) {
            // Adds the file's name to the message and ends the refresh. The error goes on as a
            // plain Exception whatever its type was, and the files loaded before it are not undone
            // here.
            throw Exception(QStringLiteral("%1: %2").arg(name, e.Message()));
        }
    }
    return geschrieben;
}

} // namespace FImportB
