/*
 * Adapts the configured import and export engine to booking files and fixed-asset files. On export
 * ReadRecord hands the engine a copy of the row, which Anpassen may redate or reverse according to
 * the global settings. On import the special field handlers catch the source's IDs,
 * FillRecordFromDataLine completes the fields that depend on this client, and CreateRecord notes
 * in the shared import lists which new ID a source ID received. References between records are set
 * by the linking functions, which need the complete lists and so must run after the whole file is
 * in and before the lists are released.
 */
#include "app/exchange/transfer/ZFTImpExporter.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "base/records/SSTypes.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/SharedMandantKl.h"
#include "base/values/SysFormat.h"

#include <QtCore/QSet>

#include <algorithm>
#include <cstring>

// The null date means that documents keep their own dates; with another value they are moved to
// the day after it.
TDateTime glbZFTExportDatum = TDateTime(NullDateTime);
// 0 means no reversal. -1 reverses the amounts but keeps the accounts. A positive value is the ID
// of the one movement being countered: its account is replaced and open-item movements stay out of
// the file.
int32_t glbZFTStornoKontoBewID = 0;
// Number of the account that stands in during a reversal; it is read when glbZFTStornoKontoBewID
// is neither 0 nor -1.
QString glbZFTErsatzKtonr;
bool glbZFTImportLaeuft = false;
bool glbZATAnlagenImportiert = false;

namespace {

bool UmDatieren() { return double(glbZFTExportDatum) != NullDateTime; }
// TDateTime counts in days, so adding 1.0 gives the next day: an export date of 31 December puts
// the documents on 1 January and thus, with calendar fiscal years, into the following year.
TDateTime NeuesDatum() { return TDateTime(double(glbZFTExportDatum) + 1.0); }
bool Storno() { return glbZFTStornoKontoBewID != 0; }

// With one currency for both system currencies the primary part is the secondary one; the file
// may carry a primary part of a client whose currencies differ.
bool EineSystemwaehrung() { return mandantInland && mandantInland->Waehrung_Primaer() && !mandantInland->zweiSystemwaehrungen(); }

} // namespace

// Holds the export settings for the lifetime of the object. The destructor sets the neutral
// values, not those found at construction, so two such objects must not overlap: the end of the
// inner one would switch off the outer one's settings.
TZFTExportEinstellung::TZFTExportEinstellung(TDateTime datum, int32_t storno, const QString& ersatzKtonr)
{
    glbZFTExportDatum = datum;
    glbZFTStornoKontoBewID = storno;
    glbZFTErsatzKtonr = ersatzKtonr;
}

TZFTExportEinstellung::~TZFTExportEinstellung()
{
    glbZFTExportDatum = TDateTime(NullDateTime);
    glbZFTStornoKontoBewID = 0;
    glbZFTErsatzKtonr.clear();
}

void RegistriereZFTImpExporter()
{
    RegisterConfMKImpExporter(TImpExporterJournalHeaderBase::GetFriendlyName(), TImpExporterJournalHeaderBase::StaticClass());
    RegisterConfMKImpExporter(TImpExporterKontoBewegungBase::GetFriendlyName(), TImpExporterKontoBewegungBase::StaticClass());
    RegisterConfMKImpExporter(TImpExporterKoreBewegungBase::GetFriendlyName(), TImpExporterKoreBewegungBase::StaticClass());
    RegisterConfMKImpExporter(TImpExporterOPBewegungBase::GetFriendlyName(), TImpExporterOPBewegungBase::StaticClass());
    RegisterConfMKImpExporter(TImpExporterJournalZeileBase::GetFriendlyName(), TImpExporterJournalZeileBase::StaticClass());
    RegisterConfMKImpExporter(TImpExporterVersionskontrolleBase::GetFriendlyName(), TImpExporterVersionskontrolleBase::StaticClass());
    RegisterConfMKImpExporter(TZATAnlagegutImpExporter::GetFriendlyName(), TZATAnlagegutImpExporter::StaticClass());
    RegisterConfMKImpExporter(TZATTeilwertabgangImpExporter::GetFriendlyName(), TZATTeilwertabgangImpExporter::StaticClass());
    RegisterConfMKImpExporter(TZATSubventionImpExporter::GetFriendlyName(), TZATSubventionImpExporter::StaticClass());
}

const TImpExporterClassInfo* TZATAnlagegutImpExporter::StaticClass() { return ConfMKImpExporterKlasse<TZATAnlagegutImpExporter>("TZATAnlagegutImpExporter"); }
const TImpExporterClassInfo* TZATTeilwertabgangImpExporter::StaticClass()
{
    return ConfMKImpExporterKlasse<TZATTeilwertabgangImpExporter>("TConfMKImpexpTeilwertabgangFuerZAT");
}
const TImpExporterClassInfo* TZATSubventionImpExporter::StaticClass()
{
    return ConfMKImpExporterKlasse<TZATSubventionImpExporter>("TConfMKImpexpSubventionFuerZAT");
}

// Gives a part of an asset the number of the asset it belongs to. The way leads from the enclosing
// importer's category record to the asset's ID and from there to its number; if one of these steps
// finds nothing, the number stays as the base class left it.
template <class TRec>
void TZATAnlagenteilImpExporter<TRec>::InsertData()
{
    TConfiguratedMKImpexporter::InsertData();
    auto* r = dynamic_cast<TRec*>(Created());
    TBaseImpExporter* eltern = Master();
    auto* kateg = eltern ? dynamic_cast<TBaseAnlagegutKateg*>(eltern->CreatedRecord.rec) : nullptr;
    if (!r || !kateg)
        return;
    TBaseAnlagegut a;
    if (!ZFTLiesID(a, kateg->fAnlagegut_ID))
        return;
    r->fAnlagegut_UID = a.fAnlagegut_UID;
}
// The template's body is in this source file, so the types used elsewhere must be instantiated
// here. A further part type needs a line of its own.
template class TZATAnlagenteilImpExporter<TBaseTeilwertAbgang>;
template class TZATAnlagenteilImpExporter<TBaseSubvention>;

namespace {

// A value counts as empty when it is blank or equals the engine's marker for empty fields.
bool Leer(const QString& v)
{
    const QString t = v.trimmed();
    return t.isEmpty() || t == ieEmpty;
}

// The asset number after the highest of the client, counted on within one import: every asset
// the file brings in is stored before the next one asks.
int32_t ZATNaechsteUID()
{
    TZFTImportListen& l = ZFTImportListen();
    // 0 means that the table has not been searched yet. With a highest number of 17 the first new
    // asset gets 18 and the next 19, without a second search; in a client without assets counting
    // starts at 1.
    if (l.fZATNaechsteUID == 0) {
        int32_t hoechste = 0;
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            hoechste = std::max(hoechste, int32_t(a.fAnlagegut_UID));
        l.fZATNaechsteUID = hoechste + 1;
    }
    return l.fZATNaechsteUID++;
}

} // namespace

// The members are reset first because they are filled while the base call works on the line:
// DoSpecialImportFeature leaves the predecessor there and InsertData marks the asset as new.
// Without the reset, values of the previous line would be taken for this one's.
TImpExpObject TZATAnlagegutImpExporter::CreateRecord()
{
    fNeu = fHatVorgaenger = false;
    fVorgaenger = {};
    fSachkontoNr.clear();
    TImpExpObject r = TConfiguratedMKImpexporter::CreateRecord();
    auto* a = dynamic_cast<TBaseAnlagegut*>(r.rec);
    // The predecessor can be noted only now that the asset has its ID. Assets that were not newly
    // filled or name no predecessor are left out.
    if (a && fNeu && fHatVorgaenger && a->fID != 0) {
        fVorgaenger.fAnlagegutID = a->fID;
        ZFTImportListen().fZATVorgaenger.push_back(fVorgaenger);
    }
    return r;
}

void TZATAnlagegutImpExporter::InsertData()
{
    TConfiguratedMKImpexporter::InsertData();
    auto* a = dynamic_cast<TBaseAnlagegut*>(Created());
    if (!a)
        return;
    // An asset must not lose its G/L account on the way: the account is not made here.
    if (!Leer(fSachkontoNr) && a->fSachkonto_ID == 0)
        throw EImpExpException(QStringLiteral("Das Sachkonto %1 des Anlagegutes %2 ist nicht vorhanden!")
                                   .arg(fSachkontoNr.trimmed(), a->LBezeichnung1().trimmed()));
    glbZATAnlagenImportiert = true;
    // A provisional number of its own; ZATAnlagenNummerieren later replaces it by that of the
    // first asset in the predecessor chain.
    a->fAnlagegut_UID = ZATNaechsteUID();
    fNeu = true;
}

// Returns true when the field's values have been consumed and valueIndex stands behind them. With
// false the index must be unchanged, because the engine then reads the same values itself.
bool TZATAnlagegutImpExporter::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    const TImpExporterTableConfig& c = Configuration();
    if (fieldNo < 0 || fieldNo >= int(c.FieldConfig.size()))
        return false;
    const TImpExporterFieldConfig& f = *c.FieldConfig[size_t(fieldNo)];
    // References to other records of the file or to the enclosing record carry no account number
    // or code to pick apart, so they are left to the engine.
    if (f.fTyp != ieftTable || DataLine.GetData(valueIndex).startsWith(ieRef) || VerweisAufMaster(f))
        return false;
    // The value is only looked at, without moving the index. InsertData compares it with the
    // result of the engine's lookup and can name the missing account in its error message.
    if (f.TablePropName.compare(QLatin1String("Sachkonto_ID"), Qt::CaseInsensitive) == 0) {
        // The number as the file names it; the engine looks the account up.
        fSachkontoNr = DataLine.GetData(valueIndex);
        return false;
    }
    if (f.TablePropName.compare(QLatin1String("Vorgaenger_ID"), Qt::CaseInsensitive) != 0)
        return false;
    TZATVorgaengerItem v;
    bool genannt = false;
    // The predecessor is described by several columns, one for each index field that isn't static.
    // The index must advance for an empty column too, or the following fields would read shifted
    // values. Columns "0400" and "3" give account number "0400" and code 3.
    for (const TIndexFieldData& e : f.CreateEmptyIndexList(!ExportWithSubLines)) {
        if (e.Static)
            continue;
        const QString wert = DataLine.GetData(valueIndex++).trimmed();
        if (Leer(wert))
            continue;
        genannt = true;
        // The part after the last dot is the field's own name; a name without a dot is taken
        // whole, since lastIndexOf then gives -1 and mid starts at 0.
        const QString name = e.DataName.mid(e.DataName.lastIndexOf(QLatin1Char('.')) + 1);
        if (name.compare(QLatin1String("Sachkonto_Ktonr"), Qt::CaseInsensitive) == 0)
            v.fKtonr = wert;
        else if (name.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            v.fCode = wert.toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(wert));
        }
    }
    // With all columns empty the field still counts as consumed, but no predecessor is noted.
    fHatVorgaenger = genannt;
    fVorgaenger = v;
    return true;
}

void ZATVorgaengerVerknuepfen()
{
    const std::vector<TZATVorgaengerItem>& liste = ZFTImportListen().fZATVorgaenger;
    // Main assets first: an additional investment finds its predecessor through its main asset's.
    for (const bool zusatz : {false, true})
        for (const TZATVorgaengerItem& i : liste) {
            TBaseAnlagegut a;
            // Each pass takes only its own kind of asset, and an asset that can no longer be read
            // is passed over.
            if (!ZFTLiesID(a, i.fAnlagegutID) || bool(a.fZusatzinvestition) != zusatz)
                continue;
            TBaseAnlagegut v;
            v.GetPB()->SetStatusFilter({4});
            // The main asset is read afresh and so shows the link the first pass stored. If main
            // asset 50 now has predecessor 12, additional investment number 2 of asset 50 is
            // linked to number 2 of asset 12.
            if (zusatz) {
                TBaseAnlagegut haupt;
                if (!ZFTLiesID(haupt, a.fHauptanlagegut_ID) || haupt.fVorgaenger_ID == 0)
                    continue;
                v.SetKeyZusatzinvestitionen(haupt.fVorgaenger_ID, a.fZusatzinv_Nummer, true);
            } else {
                v.SetKeyCode(i.fKtonr, i.fCode, false);
            }
            v.GetPB()->Curr();
            // Without a match the asset stays unlinked. The key can also hit the imported asset
            // itself, which must not become its own predecessor.
            if (v.GetPB()->status() != 0 || v.fID == a.fID)
                continue;
            a.fVorgaenger_ID = v.fID;
            a.GetPB()->Update();
        }
}

namespace {

// Gives each record of T whose asset category belongs to an asset of nummer that asset's number.
template <class T>
void NummerNachKategorie(const QHash<int32_t, int32_t>& kategorieAnlage, const QHash<int32_t, int32_t>& nummer)
{
    // Changes are collected first and written afterwards, so that updates do not disturb the walk
    // through the table.
    std::vector<std::pair<int32_t, int32_t>> aendern;
    {
        T r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
            const auto k = kategorieAnlage.constFind(r.fAnlagegut_Kateg_ID);
            if (k == kategorieAnlage.constEnd() || !nummer.contains(*k))
                continue;
            // Records that already carry the right number are not written again.
            if (const int32_t n = nummer.value(*k); n != r.fAnlagegut_UID)
                aendern.push_back({int32_t(r.fID), n});
        }
    }
    for (const auto& [id, n] : aendern) {
        T r;
        if (!ZFTLiesID(r, id))
            continue;
        r.fAnlagegut_UID = n;
        r.GetPB()->Update();
    }
}

} // namespace

// Gives all assets of a predecessor chain, with their write-downs and subsidies, one common
// number. It works on the whole client, not just on the imported assets, and relies on the
// predecessor links, so ZATVorgaengerVerknuepfen has to come first.
void ZATAnlagenNummerieren()
{
    struct TGlied {
        int32_t vorgaenger = 0;
        int32_t nummer = 0;
    };
    QHash<int32_t, TGlied> glieder;
    {
        // The links and numbers are read into memory once, so the chains can be followed without a
        // database access per step.
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            glieder.insert(a.fID, {a.fVorgaenger_ID, a.fAnlagegut_UID});
    }
    // The number of the chain's first asset; a damaged chain that runs in a circle stops where it
    // meets itself.
    QHash<int32_t, int32_t> nummer;
    for (auto it = glieder.constBegin(); it != glieder.constEnd(); ++it) {
        QSet<int32_t> gesehen {it.key()};
        TGlied g = *it;
        // Follows the predecessors back to the oldest known asset. If 12 points to 9, 9 to 5 and 5
        // has number 17 and no predecessor, all three get 17. A predecessor that isn't in the
        // table ends the chain at the last asset found.
        while (g.vorgaenger != 0 && glieder.contains(g.vorgaenger) && !gesehen.contains(g.vorgaenger)) {
            gesehen.insert(g.vorgaenger);
            g = glieder.value(g.vorgaenger);
        }
        nummer.insert(it.key(), g.nummer);
    }
    for (auto it = nummer.constBegin(); it != nummer.constEnd(); ++it) {
        // The comparison uses the number read at the start, so assets whose number does not change
        // cause no update.
        if (glieder.value(it.key()).nummer == *it)
            continue;
        TBaseAnlagegut a;
        if (!ZFTLiesID(a, it.key()))
            continue;
        a.fAnlagegut_UID = *it;
        a.GetPB()->Update();
    }
    // Write-downs and subsidies refer to an asset category, not to the asset, so this map supplies
    // the step in between.
    QHash<int32_t, int32_t> kategorieAnlage;
    {
        TBaseAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            kategorieAnlage.insert(k.fID, k.fAnlagegut_ID);
    }
    NummerNachKategorie<TBaseTeilwertAbgang>(kategorieAnlage, nummer);
    NummerNachKategorie<TBaseSubvention>(kategorieAnlage, nummer);
}

const TImpExporterClassInfo* TImpExporterJournalHeaderBase::StaticClass() { return ConfMKImpExporterKlasse<TImpExporterJournalHeaderBase>("TImpExporterJournalHeaderBase"); }
const TImpExporterClassInfo* TImpExporterJournalZeileBase::StaticClass() { return ConfMKImpExporterKlasse<TImpExporterJournalZeileBase>("TImpExporterJournalZeileBase"); }
const TImpExporterClassInfo* TImpExporterKontoBewegungBase::StaticClass() { return ConfMKImpExporterKlasse<TImpExporterKontoBewegungBase>("TImpExporterKontoBewegungBase"); }
const TImpExporterClassInfo* TImpExporterKoreBewegungBase::StaticClass() { return ConfMKImpExporterKlasse<TImpExporterKoreBewegungBase>("TImpExporterKoreBewegungBase"); }
const TImpExporterClassInfo* TImpExporterOPBewegungBase::StaticClass() { return ConfMKImpExporterKlasse<TImpExporterOPBewegungBase>("TImpExporterOPBewegungBase"); }
const TImpExporterClassInfo* TImpExporterVersionskontrolleBase::StaticClass()
{
    return ConfMKImpExporterKlasse<TImpExporterVersionskontrolleBase>("TImpExporterVersionskontrolleBase");
}

// ---------------------------------------------------------------- common

void TZFTImpExporterBase::ReadRecord(const TImpExpObject& obj)
{
    // An object that isn't a table record has no row to adapt and goes to the engine unchanged.
    TRecord* rec = dynamic_cast<TRecord*>(obj.rec);
    if (!rec) {
        TConfiguratedMKImpexporter::ReadRecord(obj);
        return;
    }
    // The whole row: a record filled in memory has no row length of its own yet.
    std::unique_ptr<TRecord> kopie(rec->CreateNew());
    // The raw row is overwritten between these two calls because memcpy goes past the record's
    // setters. The smaller of both sizes limits the copy, so neither buffer is overrun.
    kopie->BeforeStateChange();
    std::memcpy(kopie->GetDataPtr(), rec->GetDataPtr(), size_t(std::min(kopie->GetSize(), rec->GetSize())));
    kopie->AfterStateChange();
    // The changes touch the copy alone; the caller's record keeps its date, sign and account.
    Anpassen(kopie.get());
    TConfiguratedMKImpexporter::ReadRecord({kopie.get(), nullptr});
    // The engine was given a bare pointer to the copy, so the copy must outlive this call. Moving
    // the smart pointer into the list does not change the record's address.
    fKopien.push_back(std::move(kopie));
}

// Names come back in upper case, so callers must compare with upper-case literals. An index out of
// range gives an empty name, which matches none of them.
QString TZFTImpExporterBase::FeldName(int fieldNo) const
{
    const TImpExporterTableConfig& c = Configuration();
    return fieldNo >= 0 && fieldNo < int(c.FieldConfig.size()) ? c.FieldConfig[size_t(fieldNo)]->Name.toUpper() : QString();
}

// Takes the value of one named column as a source ID instead of letting the engine store it. The
// index and the target change only after the text has proved to be a number; an empty text counts
// as an error.
bool TZFTImpExporterBase::LiesQuellID(int fieldNo, int& valueIndex, const char* name, int32_t& target)
{
    if (FeldName(fieldNo) != QLatin1String(name))
        return false;
    const QString text = DataLine.GetData(valueIndex).trimmed();
    bool ok = false;
    const int32_t v = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    target = v;
    ++valueIndex;
    return true;
}

// ---------------------------------------------------------------- journal header and lines

void TImpExporterJournalHeaderBase::Anpassen(TRecord* rec)
{
    // Only redating affects the header. The turned signs of a reversal are applied to the
    // movements, which hold the amounts.
    auto* h = dynamic_cast<TBaseJournalHeader*>(rec);
    if (!h || !UmDatieren())
        return;
    const TDateTime d = NeuesDatum();
    h->SBelegdatum(d);
    // A date in no fiscal year of the client leaves the header without one.
    std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(d);
    h->fBuchungsjahr_ID = bj ? bj->fID : 0;
}

void TImpExporterJournalHeaderBase::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    // The engine fills the record first; the values below must come afterwards so that they win
    // over what the file says. With searchOnly they are left out.
    TZFTImpExporterBase::FillRecordFromDataLine(rec, searchOnly);
    auto* h = dynamic_cast<TBaseJournalHeader*>(rec);
    if (searchOnly || !h)
        return;
    // An imported document is new in this client: the importing user's, not processed yet.
    h->fBenutzer_ID = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
    h->fVerarbeitet = false;
    h->fVerarbeitet_Von_ID = 0;
    h->SVerarbeitungsdatum(TDateTime(NullDateTime));
    h->SVerarbeitungszeit(TDateTime(NullDateTime));
    // The file carries no IDs: the fiscal year is this client's one of the document date.
    std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(h->LBelegdatum());
    h->fBuchungsjahr_ID = bj ? bj->fID : 0;
    // The line numbering starts over for each document; the lines below count on in this member.
    FHauptZeileSort = 0;
}

void TImpExporterJournalZeileBase::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    TZFTImpExporterBase::FillRecordFromDataLine(rec, searchOnly);
    auto* z = dynamic_cast<TBaseJournalZeile*>(rec);
    // The lines reach the counter and the created header through the enclosing importer, so
    // without a header importer around them they keep the values from the file.
    auto* kopf = dynamic_cast<TImpExporterJournalHeaderBase*>(Master());
    if (searchOnly || !z || !kopf)
        return;
    // A line belongs to its header's year, user and processing state.
    if (auto* h = dynamic_cast<TBaseJournalHeader*>(kopf->Created())) {
        z->fBuchungsjahr_ID = h->fBuchungsjahr_ID;
        z->fBenutzer_ID = h->fBenutzer_ID;
        z->fVerarbeitet = h->fVerarbeitet;
        z->SVerarbeitungsdatum(h->LVerarbeitungsdatum());
        z->SVerarbeitungszeit(h->LVerarbeitungszeit());
    }
    // A number given by the file stays and does not move the counter.
    if (z->fhauptZeileSort != 0)
        return;
    // Split parts after the first share the number of their main line.
    if (z->finSplitt_Nummer <= 1)
        ++kopf->FHauptZeileSort;
    // Split numbers 0, 1, 2, 3, 0 give the main line numbers 1, 2, 2, 2, 3: the values 0 and 1
    // open a new main line, higher ones stay with it.
    z->fhauptZeileSort = kopf->FHauptZeileSort;
}

// This is also asked about account movements, which the cast tells apart from other records.
bool TImpExporterJournalZeileBase::DoNotExport(TRecord* rec)
{
    // A reversal leaves out the collective-account postings: the target books them anew.
    if (auto* kb = dynamic_cast<TBaseKontoBewegung*>(rec))
        return Storno() && kb->LBuchungstyp_Nr() == btPersonen;
    return TZFTImpExporterBase::DoNotExport(rec);
}

// ---------------------------------------------------------------- account movements

void TImpExporterKontoBewegungBase::Anpassen(TRecord* rec)
{
    auto* kb = dynamic_cast<TBaseKontoBewegung*>(rec);
    if (!kb)
        return;
    if (UmDatieren()) {
        const TDateTime d = NeuesDatum();
        kb->SBelegdatum(d);
        // The VAT period can be set only on the fuller record class; with the plain table record
        // just the document date moves.
        if (auto* k = dynamic_cast<TKontoBewegung*>(rec))
            k->SMwst_PeriodeAsDateTime(d);
    }
    if (!Storno())
        return;
    // Net and VAT change sign together in all three currency fields, so 100.00 net with 19.00 VAT
    // becomes -100.00 with -19.00.
    for (TCurrencyField* f : {&kb->fNetto_KB, &kb->fNetto_KB_Euro, &kb->fNetto_KB_Fremd, &kb->fMwst_KB, &kb->fMwst_KB_Euro, &kb->fMwst_KB_Fremd})
        *f = -Currency(*f);
    // The replacement account takes the place of the countered movement's own account and of every
    // account that isn't a G/L account. If its number isn't found, the movement keeps its account.
    if (glbZFTStornoKontoBewID != -1 && (kb->fID == glbZFTStornoKontoBewID || kb->LKontoart_Nr() != kaSachkonto)) {
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4});
        konto.SetKeyKtonr(glbZFTErsatzKtonr);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() == 0) {
            // Account and account kind change together, since the kind must match the account.
            kb->fKonto_ID = konto.fID;
            kb->fKontoart_ID = konto.fKontoart_ID;
        }
    }
}

bool TImpExporterKontoBewegungBase::DoNotExport(TRecord* rec)
{
    // Rebookings of open items, and the items they rebooked, stay in the source client.
    if (auto* op = dynamic_cast<TBaseOPBewegung*>(rec)) {
        // A counter entry of one movement takes back the G/L side only; the items stay as booked.
        if (glbZFTStornoKontoBewID > 0)
            return true;
        // This item is itself a rebooking, as it names the item it rebooked.
        if (op->fUmbuchungs_OPBew_ID != 0)
            return true;
        // The reverse direction: the index on the rebooking link is searched for an item that
        // points to this one. The link is compared once more, so that only a real match keeps the
        // item out.
        TBaseOPBewegung probe;
        probe.GetPB()->SetStatusFilter({4, 9});
        probe.SetKeyRUmbuchungs_OP_Bewegung(op->fID);
        probe.GetPB()->Curr();
        return probe.GetPB()->status() == 0 && probe.fUmbuchungs_OPBew_ID == op->fID;
    }
    return TZFTImpExporterBase::DoNotExport(rec);
}

void TImpExporterKontoBewegungBase::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    TZFTImpExporterBase::FillRecordFromDataLine(rec, searchOnly);
    auto* kb = dynamic_cast<TBaseKontoBewegung*>(rec);
    if (searchOnly || !kb)
        return;
    // The file's secondary amounts are copied over the primary ones, because both parts must agree
    // when the client has a single system currency.
    if (EineSystemwaehrung()) {
        kb->fNetto_KB = Currency(kb->fNetto_KB_Euro);
        kb->fMwst_KB = Currency(kb->fMwst_KB_Euro);
    }
    if (kb->fJouZeile_ID == 0)
        return;
    // The document and the fiscal year are taken from the stored journal line, which has this
    // client's IDs. If the line cannot be read, both fields stay as they were filled.
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4});
    z.SetKeyID(kb->fJouZeile_ID);
    z.GetPB()->Curr();
    if (z.GetPB()->status() == 0) {
        kb->fJouHead_ID = z.fJouHead_ID;
        kb->fBuchungsjahr_ID = z.fBuchungsjahr_ID;
    }
}

// In a reversal the open-item list answers with no record, so no items are written below the
// movement.
TRecord* TImpExporterKontoBewegungBase::GetSubRecord(const QString& propName, const QString& impExporterName)
{
    if (Storno() && propName.compare(QLatin1String("OP_Bewegungen"), Qt::CaseInsensitive) == 0)
        return nullptr;
    return TZFTImpExporterBase::GetSubRecord(propName, impExporterName);
}

// The three columns hold IDs of the source client, which mean nothing here. They are kept in
// members until CreateRecord can pair them with the new ID. The chain stops at the first name that
// matches, so a column is consumed once.
bool TImpExporterKontoBewegungBase::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    return LiesQuellID(fieldNo, valueIndex, "ID", fKontoID) || LiesQuellID(fieldNo, valueIndex, "AKONTO_KTOB_ID", fAkontoKontoID)
        || LiesQuellID(fieldNo, valueIndex, "VEREINNAHMT_KTOB_ID", fVereinKontoID);
}

void TImpExporterKontoBewegungBase::MerkeOPKopf(int32_t kontoBewID)
{
    TZFTImportListen& l = ZFTImportListen();
    // The open item the movement names, by date, number and account, found once the file is in.
    for (const bool akonto : {true, false}) {
        const QString kopf = akonto ? QStringLiteral("@Akonto_OP_Header.") : QStringLiteral("@Vereinnahmt_OP_Header.");
        const QString datum = SearchData(kopf + QLatin1String("OP_Datum")).trimmed();
        // A blank date or the marker "@E_" means that the movement names no such open item.
        if (datum.isEmpty() || datum == QLatin1String("@E_"))
            continue;
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4});
        konto.SetKeyKtonr(SearchData(kopf + QLatin1String("Konto.Ktonr")).trimmed());
        konto.GetPB()->Curr();
        // An account that isn't found is noted as 0. The item itself is not looked up yet, because
        // it may stand further down in the file.
        l.fAkontoOP.push_back({kontoBewID, StrToDateTime(datum), SearchData(kopf + QLatin1String("OP_Nummer")),
                               konto.GetPB()->status() == 0 ? int32_t(konto.fID) : 0, QString(), akonto});
    }
}

TImpExpObject TImpExporterKontoBewegungBase::CreateRecord()
{
    TImpExpObject r = TZFTImpExporterBase::CreateRecord();
    auto* kb = dynamic_cast<TBaseKontoBewegung*>(r.rec);
    if (!kb || kb->fID == 0)
        return r;
    // The engine stores the plain table record, which leaves the account's month balance alone:
    // a taken-over booking must count in the balances as one typed in (the balances belong to an
    // open client's books).
    if (mandantInland && !dynamic_cast<TKontoBewegung*>(kb)) {
        // The stored row is read again into the class that knows the balances. A movement that is
        // already of this class is left alone here, so this step does not book it a second time.
        TKontoBewegung saldo;
        if (ZFTLiesID(saldo, int32_t(kb->fID)))
            saldo.ChangeSaldo(true);
    }
    TZFTImportListen& l = ZFTImportListen();
    // Source movement 800 stored here as 1200 gives the entry 800 to 1200, with which the linking
    // functions later translate references.
    if (fKontoID)
        l.fKontoBew.insert(fKontoID, kb->fID);
    // The referenced movement may come later in the file, so the pair is only noted. The flag
    // tells ZFTAkontoVerknuepfen which of the two link fields to fill.
    if (fAkontoKontoID)
        l.fAkonto.push_back({kb->fID, fAkontoKontoID, true});
    if (fVereinKontoID)
        l.fAkonto.push_back({kb->fID, fVereinKontoID, false});
    try {
        MerkeOPKopf(int32_t(kb->fID));
    } catch (...) {
        // The stored movement is the caller's only when it is returned.
        r.destroy();
        throw;
    }
    return r;
}

// ---------------------------------------------------------------- cost and open-item movements

void TImpExporterKoreBewegungBase::Anpassen(TRecord* rec)
{
    // Both date fields move to the new day, and a reversal turns the amount in all three currency
    // fields, like the amounts of the account movement it belongs to.
    auto* k = dynamic_cast<TBaseKoreBewegung*>(rec);
    if (!k)
        return;
    if (UmDatieren()) {
        const TDateTime d = NeuesDatum();
        k->SBelegdatum(d);
        k->SDatum(d);
    }
    if (Storno())
        for (TCurrencyField* f : {&k->fBetrag, &k->fBetrag_Euro, &k->fBetrag_Fremd})
            *f = -Currency(*f);
}

// The offset keeps a reversed group apart from the original one: group 35 goes out as 1000035, and
// the import assigns the two numbers separate groups.
void TImpExporterOPBewegungBase::Anpassen(TRecord* rec)
{
    auto* op = dynamic_cast<TBaseOPBewegung*>(rec);
    if (!op)
        return;
    if (UmDatieren())
        op->SBelegdatum(NeuesDatum());
    // A reversal keeps the amounts' sign but forms groups of its own.
    if (Storno())
        op->fFindIt += 1000000;
}

namespace {

// The record the nearest enclosing import of this data line has created, if any.
TRecord* UmgebenderDatensatz(const TBaseImpExporter* ie)
{
    // Walks outwards from the direct master and skips importers that aren't table importers or
    // have not created a record yet.
    for (TBaseImpExporter* m = ie->Master(); m; m = m->Master())
        if (auto* mk = dynamic_cast<TMKImpExporter*>(m); mk && mk->Created())
            return mk->Created();
    return nullptr;
}

} // namespace

TImpExpObject TImpExporterKoreBewegungBase::CreateRecord()
{
    TImpExpObject r = TZFTImpExporterBase::CreateRecord();
    // The same balance correction as for account movements: the stored row is loaded into the
    // fuller class and added to the balances once, provided a client is open.
    auto* kb = dynamic_cast<TBaseKoreBewegung*>(r.rec);
    if (mandantInland && kb && kb->fID != 0 && !dynamic_cast<TKoreBewegung*>(kb)) {
        TKoreBewegung saldo;
        if (ZFTLiesID(saldo, int32_t(kb->fID)))
            KoreChangeSaldo(saldo, true);
    }
    return r;
}

void TImpExporterKoreBewegungBase::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    TZFTImpExporterBase::FillRecordFromDataLine(rec, searchOnly);
    auto* k = dynamic_cast<TBaseKoreBewegung*>(rec);
    if (searchOnly || !k)
        return;
    if (EineSystemwaehrung())
        k->fBetrag = Currency(k->fBetrag_Euro);
    // The document of its account movement; without one the document being imported around it.
    // Below an account movement of the file the link to it is set only after this fill, so the
    // movement is taken from the enclosing import.
    int32_t kopf = 0;
    TBaseKontoBewegung kb;
    // The first choice is the account movement already linked to the record. A document found this
    // way makes the search in the enclosing imports unnecessary.
    if (ZFTLiesID(kb, k->fKontoBew_ID))
        kopf = kb.fJouHead_ID;
    if (kopf == 0) {
        TRecord* umgebend = UmgebenderDatensatz(this);
        if (auto* h = dynamic_cast<TBaseJournalHeader*>(umgebend))
            kopf = h->fID;
        else if (auto* bew = dynamic_cast<TBaseKontoBewegung*>(umgebend)) {
            kopf = bew->fJouHead_ID;
            // The link is set along with the document, since the enclosing movement is known here.
            k->fKontoBew_ID = bew->fID;
        }
    }
    TBaseJournalHeader h;
    if (kopf && ZFTLiesID(h, kopf)) {
        // the document got the importing user as its owner; its cost movements follow it
        k->fBenutzer_ID = h.fBenutzer_ID;
        // The fuller class takes the document through its setter; the plain table record has just
        // the ID field.
        if (auto* kk = dynamic_cast<TKoreBewegung*>(k))
            kk->SJournal_Header(&h);
        else
            k->fJouHead_ID = h.fID;
    }
    // The company's default profit centre fills a gap only; a profit centre named by the file
    // stays.
    if (k->fProfitcenter_ID != 0 || !firmenStamm || firmenStamm->fDefProfitcenter_ID == 0)
        return;
    TBaseProfitcenter pc;
    if (!ZFTLiesID(pc, firmenStamm->fDefProfitcenter_ID))
        return;
    if (auto* kk = dynamic_cast<TKoreBewegung*>(k))
        kk->SAnzeigeProfitcenter(&pc);
    else
        k->fProfitcenter_ID = pc.fID;
}

// The record's own ID and three references to other records are caught as source IDs. CreateRecord
// maps the first and notes the others for ZFTOPBewVerknuepfen.
bool TImpExporterOPBewegungBase::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    return LiesQuellID(fieldNo, valueIndex, "ID", fMyID) || LiesQuellID(fieldNo, valueIndex, "KONTOBEW2_ID", fKontoBew2)
        || LiesQuellID(fieldNo, valueIndex, "INAKTIV_KONTOBEW_ID", fInaktivKontoBew)
        || LiesQuellID(fieldNo, valueIndex, "UMBUCHUNGS_OPBEW_ID", fUmbuchungsOPBew);
}

void TImpExporterOPBewegungBase::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    TZFTImpExporterBase::FillRecordFromDataLine(rec, searchOnly);
    // A source group must not merge with a group this client has already.
    auto* op = dynamic_cast<TBaseOPBewegung*>(rec);
    if (!op || searchOnly)
        return;
    // Items that share a group in the source share one here as well, under a number that is new to
    // this client.
    op->fFindIt = ZFTNeueFindIt(op->fFindIt);
    if (EineSystemwaehrung())
        op->fBetrag = Currency(op->fBetrag_Euro);
    // below an account movement of the file it belongs to that movement's new copy
    if (op->fKontoBew_ID == 0)
        if (auto* bew = dynamic_cast<TBaseKontoBewegung*>(UmgebenderDatensatz(this)))
            op->fKontoBew_ID = bew->fID;
}

TImpExpObject TImpExporterOPBewegungBase::CreateRecord()
{
    TImpExpObject r = TZFTImpExporterBase::CreateRecord();
    auto* op = dynamic_cast<TBaseOPBewegung*>(r.rec);
    if (!op || op->fID == 0)
        return r;
    TZFTImportListen& l = ZFTImportListen();
    if (fMyID)
        l.fOPBew.insert(fMyID, op->fID);
    // Noted for each stored item, even if all three references are 0; the linking step then finds
    // nothing to set.
    l.fOPKontoBew.push_back({op->fID, fKontoBew2, fInaktivKontoBew, fUmbuchungsOPBew});
    TOPHeader h;
    if (ZFTLiesID(h, op->fOPHeader_ID)) {
        // The header is updated when UpdateBezahlt reports a change. Its cache is cleared first so
        // that the item just stored enters the calculation.
        h.ClearCache();
        if (h.UpdateBezahlt(true, false))
            h.GetPB()->Update();
    }
    return r;
}

// ---------------------------------------------------------------- version mark

bool TImpExporterVersionskontrolleBase::DoSpecialExportFeature(int)
{
    // The mark is the constant "1", whatever field is asked for; no value is read from a record.
    DataLine.AddData(QStringLiteral("1"));
    return true;
}

bool TImpExporterVersionskontrolleBase::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    const TImpExporterTableConfig& c = Configuration();
    if (fieldNo < 0 || fieldNo >= int(c.FieldConfig.size()) || c.FieldConfig[size_t(fieldNo)]->Name.toUpper() != QLatin1String("VERSION"))
        return false;
    // The value is skipped without being compared, so any version text is accepted. Returning true
    // keeps the engine from storing it.
    ++valueIndex;
    return true;
}

TImpExpObject TImpExporterVersionskontrolleBase::CreateRecord()
{
    // Nothing is written to a table. The new record is handed to the caller, and the member is
    // emptied so that the importer no longer refers to a record it has given away.
    NewRecord();
    TImpExpObject r = CreatedRecord;
    CreatedRecord = {};
    return r;
}

// ---------------------------------------------------------------- import lists and links

TZFTImportListen& ZFTImportListen()
{
    // One set of lists for the whole process, created on first use; the importers and the linking
    // functions all work on it.
    static TZFTImportListen l;
    return l;
}

// Replaces the lists by fresh ones, which also resets the asset number counter and the group map.
// Entries left from one import would translate the source IDs of the next file to wrong records.
void ZFTImportListenFreigeben() { ZFTImportListen() = TZFTImportListen(); }

// Translates a source group number into one of this client. The first request takes the number
// after the highest stored one and remembers it, and later requests for the same source group get
// it again. With 40 as the highest, source group 7 becomes 41.
int32_t ZFTNeueFindIt(int32_t quelle)
{
    TZFTImportListen& l = ZFTImportListen();
    if (const auto it = l.fFindIt.constFind(quelle); it != l.fFindIt.constEnd())
        return *it;
    TBaseOPBewegung letzte;
    // Setting this key selects the index ordered by group number, so Last leads to the highest
    // group. The values themselves are not searched for.
    letzte.SetKeyFindItBuchvorgang(0, TBuchvorgang(0));
    TMkPB* pb = letzte.GetPB();
    pb->SetStatusFilter({9});
    pb->Last();
    // An empty table gives a status other than 0, and numbering starts at 1.
    const int32_t neu = pb->status() == 0 ? letzte.fFindIt + 1 : 1;
    l.fFindIt.insert(quelle, neu);
    return neu;
}

namespace {

// The new ID of a mapped source ID whose record exists; 0 otherwise.
template <class T>
int32_t Neu(const QHash<int32_t, int32_t>& map, int32_t quelle)
{
    // A source ID of 0 or one that is not in the map gives 0. A mapped record is read once more,
    // so that no link is set to one that no longer exists.
    const int32_t neu = quelle ? map.value(quelle) : 0;
    T r;
    return neu && ZFTLiesID(r, neu) ? neu : 0;
}

} // namespace

void ZFTAkontoVerknuepfen()
{
    const TZFTImportListen& l = ZFTImportListen();
    for (const TAkontoImpItem& i : l.fAkonto) {
        const int32_t ziel = Neu<TBaseKontoBewegung>(l.fKontoBew, i.fAkontoID);
        TBaseKontoBewegung kb;
        // If either end is missing the movement is left as it is, and the other links go on.
        if (!ziel || !ZFTLiesID(kb, i.fKontoBewID))
            continue;
        (i.fAkonto ? kb.fAkonto_KtoB_ID : kb.fVereinnahmt_KtoB_ID) = ziel;
        kb.GetPB()->Update();
    }
}

void ZFTAkontoOPVerknuepfen()
{
    for (const TAkontoOPImpItem& i : ZFTImportListen().fAkontoOP) {
        TBaseKontoBewegung kb;
        if (!ZFTLiesID(kb, i.fKontoBewID))
            continue;
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4});
        // The item is identified by account, project number, item number and date, since the file
        // gives no ID that holds in this client. Without an exact match the link stays unset.
        h.SetKeyKontoIDProjektnummerOPNummerOPDatum(i.fOPKonto_ID, i.fProjektNummer, i.fOPNummer, i.fOPDatum);
        h.GetPB()->Curr();
        if (h.GetPB()->status() != 0)
            continue;
        (i.fAkonto ? kb.fAkonto_OP_Header_ID : kb.fVereinnahmt_OPH_ID) = h.fID;
        kb.GetPB()->Update();
    }
}

void ZFTOPBewVerknuepfen()
{
    const TZFTImportListen& l = ZFTImportListen();
    for (const TOPKontoBewImpItem& i : l.fOPKontoBew) {
        TBaseOPBewegung op;
        if (!ZFTLiesID(op, i.fOPBewID))
            continue;
        bool gesetzt = false;
        // Writes a link only when the source ID could be translated; otherwise the field keeps its
        // value. The flag lets the three possible links share one update and spares it when none
        // was found.
        auto setze = [&](int32_t& feld, int32_t neu) {
            if (neu) {
                feld = neu;
                gesetzt = true;
            }
        };
        setze(op.fKontoBew2_ID, Neu<TBaseKontoBewegung>(l.fKontoBew, i.fKontoBewID));
        setze(op.fInaktiv_KontoBew_ID, Neu<TBaseKontoBewegung>(l.fKontoBew, i.fKontoBewInaktiv));
        setze(op.fUmbuchungs_OPBew_ID, Neu<TBaseOPBewegung>(l.fOPBew, i.fUmbuchungsOPB));
        if (gesetzt)
            op.GetPB()->Update();
    }
}
