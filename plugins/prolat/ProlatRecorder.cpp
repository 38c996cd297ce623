/*
 * Follows the record operations and transactions it is notified of, counts them, and writes
 * detailed log rows for the monitored tables. OpenLog creates one reusable record object per level
 * of the log (session, transaction, record operation, field) and reads the configuration; CloseLog
 * ends the session and releases them. For an update or removal, the pre-change notification must
 * come first, because it reads the stored version that Log later compares with. Rows are inserted
 * from the top down, since each level stores the ID of the one above. Everything the recorder
 * reads or writes itself runs inside Own, so its notifications are ignored.
 */
#include "plugins/prolat/ProlatRecorder.h"

#include "plugins/prolat/FProlatAnalyseB.h"
#include "plugins/prolat/FProlatFuerDatensatzB.h"
#include "plugins/prolat/core/DProlat.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DProlatBase.h"

#include "base/records/SSMkAccDict.h"
#include "datamodel/services/InTransaction.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Values.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <cstring>

using namespace DProlatBase;

namespace {

// The stored texts of a value are cut to the column; a field wider than the column is marked.
constexpr int kWertBreite = 100;

QString FieldText(TField* f, TRecord* rec)
{
    // The unique_ptr takes over the created value; when there is none, the text is empty.
    std::unique_ptr<TValue> v(f->CreateValue(rec));
    return v ? v->GetAsString().left(kWertBreite) : QString();
}

} // namespace

TProlatRecorder::TProlatRecorder() = default;

bool TProlatRecorder::IstBeleg(TTable* table)
{
    return table
           && (table == TBaseJournalHeader::StaticClass()->GetTable() || table == TBaseOPHeader::StaticClass()->GetTable()
               || table == TBaseEAOPHeader::StaticClass()->GetTable());
}

// Returns the name trimmed and in upper case, the form in which LoadConfiguration keys
// TTabellenInfo::Felder, so both sides match. A record of another class, an ID of 0 or an ID
// without a row gives an empty text.
QString TProlatRecorder::Belegart(TRecord* rec)
{
    int32_t id = 0;
    if (auto* j = dynamic_cast<TBaseJournalHeader*>(rec))
        id = j->fBelegart_ID;
    else if (auto* o = dynamic_cast<TBaseOPHeader*>(rec))
        id = o->fBelegart_ID;
    else if (auto* e = dynamic_cast<TBaseEAOPHeader*>(rec))
        id = e->fBelegart_ID;
    if (id == 0)
        return {};
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyID(id);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? b.LBezeichnung().trimmed().toUpper() : QString();
}

TProlatRecorder::~TProlatRecorder()
{
    // An exception leaving a destructor would end the process, so an error while closing the
    // session is dropped here.
    try {
        CloseLog();
    } catch (...) {
    }
}

template <class F>
void TProlatRecorder::Own(F&& f)
{
    // The previous state is restored instead of false, so a nested call does not switch logging
    // back on for the rest of the outer one. The scope guard does this also when f throws.
    const bool vorher = FOwn;
    FOwn = true;
    const auto zurueck = qScopeGuard([&] { FOwn = vorher; });
    f();
}

void TProlatRecorder::OpenLog(TDictionary* refDict, const QString& computerName, int32_t benutzerID,
                              bool transactionMonitoring)
{
    // Opening again ends the running session first, even if one of the checks below then refuses
    // the new client.
    if (FEnabled)
        CloseLog();
    if (!refDict)
        throw Exception(QStringLiteral("Die Datenbankänderungsprotokollierung braucht einen geöffneten Mandanten."));
    if (DProlat::IsServerFolder(refDict->fLocation))
        throw Exception(QStringLiteral("Die Datenbanküberwachung ist für einen Mandanten auf einem Datenbankserver nicht "
                                       "verfügbar: Buchungen und ihr Änderungsprotokoll können dort nicht gemeinsam "
                                       "gespeichert werden. Die Überwachung bleibt ausgeschaltet."));
    FRefDict = refDict;
    FTransactionDBUeberwachung = transactionMonitoring;
    Own([&] {
        DProlat::OpenDB(DProlat::LogFolder(refDict->fLocation));
        try {
            FAktiveSitzung = std::make_unique<TBaseSitzung>();
            FAktiveTransaktion = std::make_unique<TBaseTransaktion>();
            FDS = std::make_unique<TBaseDatensatz>();
            FFeld = std::make_unique<TBaseFeld>();
            FBelegart.clear();
            LoadConfigurations(benutzerID);
            const TDateTime jetzt = TDateTime::Now();
            FAktiveSitzung->SStartdatum(jetzt);
            FAktiveSitzung->SStartzeit(jetzt);
            FAktiveSitzung->fBenutzer_ID = benutzerID;
            FAktiveSitzung->SComputername(computerName);
            // The session row must be inserted before its ID is used, here for the analysis and in
            // ResetTransaction for the transactions.
            RunInOpenOrOwnTransaction([&] { FAktiveSitzung->GetPB()->Insert(); });
            TfmProlatAnalyseB::SetAktiveSitzung(FAktiveSitzung->fID);
        } catch (...) {
            // A failed opening leaves no half-built session behind: the record objects go before
            // the database they belong to, and the caller gets the original exception.
            FAktiveSitzung.reset();
            FAktiveTransaktion.reset();
            FDS.reset();
            FFeld.reset();
            FIncludedTables.clear();
            FTIs.clear();
            DProlat::CloseDB();
            FRefDict = nullptr;
            throw;
        }
    });
    // Runs after the session insert because it copies the session ID. FEnabled follows as the last
    // step, so notifications are ignored until everything they use exists.
    ResetTransaction();
    FEnabled = true;
}

void TProlatRecorder::CloseLog()
{
    // Remembered because FEnabled is cleared below, yet OnClosed must follow exactly when
    // OnClosing was due. With logging off, neither callback runs and only the releases are done.
    const bool warAn = FEnabled;
    if (warAn && OnClosing)
        OnClosing();
    if (FEnabled) {
        // Cleared before the session row is updated, so a further CloseLog from there on does not
        // end the session a second time.
        FEnabled = false;
        Own([&] {
            const TDateTime jetzt = TDateTime::Now();
            FAktiveSitzung->SEnddatum(jetzt);
            FAktiveSitzung->SEndzeit(jetzt);
            RunInOpenOrOwnTransaction([&] { FAktiveSitzung->GetPB()->Update(); });
        });
    }
    TfmProlatAnalyseB::SetAktiveSitzung(0);
    FRORec.reset();
    FIncludedTables.clear();
    FTIs.clear();
    // The record objects are released before CloseDB, while the dictionary of their tables is
    // still open.
    FFeld.reset();
    FDS.reset();
    FAktiveTransaktion.reset();
    FAktiveSitzung.reset();
    DProlat::CloseDB();
    FRefDict = nullptr;
    if (warAn && OnClosed)
        OnClosed();
}

void TProlatRecorder::LoadConfigurations(int32_t benutzerID)
{
    FIncludedTables.clear();
    FTIs.clear();
    // The user's own configuration of a table replaces the one for every user as a whole.
    LoadConfiguration(benutzerID);
    // The order of the two calls gives the precedence, because LoadConfiguration skips tables
    // already taken. For user 0 the first call has read the common rows already.
    if (benutzerID != 0)
        LoadConfiguration(0);
}

void TProlatRecorder::LoadConfiguration(int32_t benutzerID)
{
    TBaseDatenbank db;
    db.GetPB()->SetStatusFilter({4, 9});
    db.SetKeyBenutzer(benutzerID, QString());
    // The rows come in key order, so the first row of another user ends the loop: with users 7, 7,
    // 9 and benutzerID 7, two rows are used. The two inner loops end in the same way at a foreign
    // database or table ID.
    for (db.GetPB()->Get(8); db.GetPB()->status() == 0 && db.fBenutzer_ID == benutzerID; db.GetPB()->Next()) {
        TDictionary* dict = Dictionaries()->GetDictByName(db.LName());
        // A database without a dictionary at this moment is passed over. The configuration is read
        // only by OpenLog, so it stays unmonitored until the log is opened again.
        if (!dict)
            continue;
        TBaseTabelle t;
        t.GetPB()->SetStatusFilter({4, 9});
        t.SetKeyRDatenbank(db.fID);
        for (t.GetPB()->Get(5); t.GetPB()->status() == 0 && t.fDatenbank_ID == db.fID; t.GetPB()->Next()) {
            TTable* table = dict->GetTable(t.LName());
            if (!table || std::find(FIncludedTables.begin(), FIncludedTables.end(), table) != FIncludedTables.end())
                continue;
            TTabellenInfo ti;
            ti.ID = t.fID;
            ti.Stufe = int(t.LStufe_Nr());
            ti.InfoFormel = t.LInfoFormel().trimmed();
            // Decides whether Log may copy the first segment of index 0 as a 32-bit key.
            ti.MitPK = TfmProlatHistorieB::HatEinfachenSchluessel(table);
            TBaseFeldebene fe;
            fe.GetPB()->SetStatusFilter({4, 9});
            fe.SetKeyTabelle(t.fID, QString(), QString());
            for (fe.GetPB()->Get(8); fe.GetPB()->status() == 0 && fe.fTabelle_ID == t.fID; fe.GetPB()->Next()) {
                // A blank document type becomes the empty key, whose fields apply to all types.
                QStringList& felder = ti.Felder[fe.LBelegart().trimmed().toUpper()];
                // A field listed twice would be written twice under one record operation.
                if (!felder.contains(fe.LFeldname(), Qt::CaseInsensitive))
                    felder << fe.LFeldname();
            }
            // FIncludedTables and FTIs run in parallel: Notification finds the table in the first
            // and uses the same index in the second, so both must grow together.
            FIncludedTables.push_back(table);
            FTIs.push_back(std::move(ti));
        }
    }
}

// Prepares the one transaction object for the next transaction; an fID of 0 means that no row is
// written yet. The start time may stay, because BeginTransaction or the code before an insert sets
// it anew. Without a session fSitzung_ID becomes 0, which makes Log and PrepareEndTransaction do
// nothing.
void TProlatRecorder::ResetTransaction()
{
    if (!FAktiveTransaktion)
        return;
    TBaseTransaktion& t = *FAktiveTransaktion;
    t.fID = 0;
    t.fImplizit = true;
    t.SEnddatum(TDateTime());
    t.SEndzeit(TDateTime());
    t.fAnz_Lesen = t.fAnz_Aendern = t.fAnz_Einfuegen = t.fAnz_Loeschen = 0;
    t.fSitzung_ID = FAktiveSitzung ? FAktiveSitzung->fID : 0;
}

void TProlatRecorder::Notification(TDBChangeOp op, TRecord* rec)
{
    // The change log's own rows and reads are neither counted nor logged.
    // The analysis and its cleanup write the log's tables outside the recorder: skipped too.
    if (!FEnabled || FOwn || !rec || rec->GetDictionary() == dbProlat)
        return;
    TBaseTransaktion& t = *FAktiveTransaktion;
    // Counting comes before the table is looked up, so the totals cover unmonitored tables too.
    // Reads are only counted.
    switch (op) {
    case coGet:
        ++t.fAnz_Lesen;
        return;
    case coInsert:
        ++t.fAnz_Einfuegen;
        break;
    case coUpdate:
        ++t.fAnz_Aendern;
        break;
    case coRemove:
        ++t.fAnz_Loeschen;
        break;
    // Not counted, since the operation itself is announced separately and would count twice.
    case coPreUpdate:
    case coPreRemove:
        break;
    default:
        return;
    }
    TTable* table = rec->GetTable();
    if (!table)
        return;
    const auto it = std::find(FIncludedTables.begin(), FIncludedTables.end(), table);
    if (it == FIncludedTables.end())
        return;
    const int index = int(it - FIncludedTables.begin());
    if (op == coPreUpdate || op == coPreRemove) {
        // The stored version is needed only where fields are compared or written, so the lowest
        // level saves the extra read.
        if (FTIs[size_t(index)].Stufe >= dsDaten)
            Own([&] {
                ReadOldVersion(rec);
                // Must follow ReadOldVersion, which clears FBelegart.
                if (FTIs[size_t(index)].Stufe == dsFelder)
                    FBelegart = Belegart(rec);
            });
        return;
    }
    Own([&] { Log(op, rec, index); });
}

void TProlatRecorder::ReadOldVersion(TRecord* rec)
{
    // A second record object does the reading, so the data in rec, which is about to be written,
    // stay untouched. The row is looked up by key 0 as rec holds it now.
    FRORec.reset(rec->CreateNew());
    FRORec->CopyDataFrom(rec);
    TMkPB* pb = FRORec->GetPB();
    pb->SetStatusFilter({4});
    pb->SetKeyNo(0);
    rec->ExtractToKeyBuffer(0, pb->keyBuffer());
    pb->Curr();
    // Not found: nothing to compare with, the record is taken as changed throughout.
    FRORecGelesen = pb->status() == 0;
    FBelegart.clear();
}

bool TProlatRecorder::FieldDiffers(TField* f, TRecord* rec) const
{
    if (!FRORec || !FRORecGelesen)
        return true;
    // Compares the stored bytes over the whole field size, so two values that read the same as
    // text can still count as different.
    return std::memcmp(f->FieldPtr(rec), f->FieldPtr(FRORec.get()), size_t(f->fSize)) != 0;
}

// Needs FDS to be inserted already, because the field row takes its ID. A null rec stands for a
// removal and leaves the new text empty; the old text is empty when no stored version was found.
void TProlatRecorder::WriteField(TField* f, TRecord* rec)
{
    FFeld->Init();
    FFeld->fDatensatz_ID = FDS->fID;
    FFeld->SName(f->fName);
    // Goes by the size of the field, not by the length of its text: a field of 100 bytes is not
    // marked, one of 101 is, even if it holds only five letters.
    FFeld->fAusschnitt = f->fSize > kWertBreite;
    FFeld->SWert_alt(FRORec && FRORecGelesen ? FieldText(f, FRORec.get()) : QString());
    FFeld->SWert_neu(rec ? FieldText(f, rec) : QString());
    FFeld->GetPB()->Insert();
}

void TProlatRecorder::WriteChangedFields(TTable* table, TRecord* rec)
{
    for (TField* f : table->fFields)
        if (FieldDiffers(f, rec))
            WriteField(f, rec);
}

// Takes the values from the version read before the removal, as WriteField gets no current record.
// A table without such an index gets no field rows.
void TProlatRecorder::WriteKeyFields(TTable* table)
{
    // A removed record is known by its natural key (an account number, say).
    if (TIndex* luk = table->FindLUK(1))
        for (int i = 0; i < luk->GetSegmentCount(); ++i)
            WriteField(luk->GetSegment(i)->fField, nullptr);
}

bool TProlatRecorder::ConfiguredFields(TTable* table, TRecord* rec, const TTabellenInfo& ti, bool onlyProbe)
{
    QStringList geschrieben;
    // With document type "RG" the list for "RG" is used first, then the one for all types;
    // geschrieben keeps a field named in both from being written twice. With an empty document
    // type both keys are the same, so the loop stops after one round.
    for (const QString& belegart : {FBelegart.toUpper(), QString()}) {
        const auto liste = ti.Felder.find(belegart);
        if (liste != ti.Felder.end())
            for (const QString& name : liste->second) {
                TField* f = table->GetFieldByUpcaseName(name.toUpper());
                // A field the table no longer has is left out; the configuration cleans it.
                if (!f || geschrieben.contains(f->fName) || (rec && !FieldDiffers(f, rec)))
                    continue;
                if (onlyProbe)
                    return true;
                geschrieben << f->fName;
                WriteField(f, rec);
            }
        if (FBelegart.isEmpty())
            break;
    }
    return !geschrieben.isEmpty();
}

void TProlatRecorder::Log(TDBChangeOp op, TRecord* rec, int index)
{
    const TTabellenInfo& ti = FTIs[size_t(index)];
    TTable* table = FIncludedTables[size_t(index)];
    TBaseTransaktion& t = *FAktiveTransaktion;
    if (t.fSitzung_ID == 0)
        return;
    // An update that changed nothing relevant is left out before any row is inserted, so it causes
    // no transaction row either. It has still been counted in Notification.
    if (op == coUpdate) {
        if (ti.Stufe == dsDaten) {
            bool anders = false;
            for (TField* f : table->fFields)
                anders = anders || FieldDiffers(f, rec);
            if (!anders)
                return;
        } else if (ti.Stufe == dsFelder && !ConfiguredFields(table, rec, ti, true))
            return;
    }
    // The transaction row is written only with the first record operation that needs its ID; later
    // ones in the same transaction reuse it. The final counts and the end time follow in
    // PrepareEndTransaction.
    if (t.fID == 0) {
        if (t.fImplizit) {
            const TDateTime jetzt = TDateTime::Now();
            t.SStartdatum(jetzt);
            t.SStartzeit(jetzt);
        }
        t.GetPB()->Insert();
    }
    int32_t pk = 0;
    // Copied bytewise because a field inside the record buffer need not be aligned for an int32_t.
    // Without a simple key, pk stays 0.
    if (ti.MitPK)
        std::memcpy(&pk, table->GetIndexByNo(0)->GetSegment(0)->fField->FieldPtr(rec), sizeof pk);
    FDS->Init();
    FDS->fTransaktion_ID = t.fID;
    FDS->SOperation_Nr(op == coInsert ? doEinfuegen : op == coUpdate ? doAendern : doLoeschen);
    FDS->fTabelle_ID = ti.ID;
    FDS->SDatenbank_Name(rec->GetDictionary() ? rec->GetDictionary()->fName : QString());
    FDS->STabelle_Name(table->fName);
    FDS->fPK = pk;
    FDS->SDatum(TDateTime::Today());
    if (!ti.InfoFormel.isEmpty())
        FDS->SInfo(Info(ti, rec));
    // An attribute value is logged with its description and the key of the record it belongs
    // to, so that the record's attribute history finds it.
    if (auto* wert = dynamic_cast<TBaseMerkmalWert*>(rec)) {
        FDS->fMerkmal_ID = wert->fMerkmal_ID;
        FDS->fPK_Woher = wert->fPK;
    }
    // Must come before the field rows, which refer to FDS->fID. An insert gets no field rows at
    // any level.
    FDS->GetPB()->Insert();
    if (ti.Stufe == dsDaten) {
        if (op == coUpdate)
            WriteChangedFields(table, rec);
        else if (op == coRemove)
            WriteKeyFields(table);
    } else if (ti.Stufe == dsFelder && op != coInsert)
        ConfiguredFields(table, op == coUpdate ? rec : nullptr, ti, false);
    // Dropped so that a later operation cannot be compared with the old version of a different
    // record.
    FRORec.reset();
    FBelegart.clear();
}

QString TProlatRecorder::Info(const TTabellenInfo& ti, TRecord* rec)
{
    try {
        FFormel.SetMKRecordClass(rec->ClassType());
        FFormel.SetMKRecord(rec);
        return FFormel.CalcFF(ti.InfoFormel);
    } catch (const Exception& e) {
        return QStringLiteral("#Fehler: ") + e.Message();
    } catch (const std::exception& e) {
        return QStringLiteral("#Fehler: ") + QString::fromLocal8Bit(e.what());
    }
}

void TProlatRecorder::BeginTransaction()
{
    if (!FEnabled)
        return;
    // An implicit transaction row written before is finished first.
    if (FAktiveTransaktion->fID != 0)
        PrepareEndTransaction();
    TBaseTransaktion& t = *FAktiveTransaktion;
    // Marks the start time set here as the valid one: Log and PrepareEndTransaction set a new
    // start only for implicit transactions.
    t.fImplizit = false;
    const TDateTime jetzt = TDateTime::Now();
    t.SStartdatum(jetzt);
    t.SStartzeit(jetzt);
}

void TProlatRecorder::PrepareEndTransaction()
{
    if (!FEnabled || FAktiveTransaktion->fSitzung_ID == 0)
        return;
    TBaseTransaktion& t = *FAktiveTransaktion;
    const TDateTime jetzt = TDateTime::Now();
    t.SEnddatum(jetzt);
    t.SEndzeit(jetzt);
    Own([&] {
        // A row already written gets its end time and final counts. Otherwise a row is added only
        // if something was changed and transaction monitoring is on: three updates to an
        // unmonitored table then give one row with fAnz_Aendern 3, while a transaction that only
        // read gives none.
        if (t.fID > 0)
            t.GetPB()->Update();
        else if (t.fAnz_Aendern > 0 || t.fAnz_Einfuegen > 0 || t.fAnz_Loeschen > 0) {
            // No begin was announced for these changes, so start and end get the same time.
            if (t.fImplizit) {
                t.SStartdatum(jetzt);
                t.SStartzeit(jetzt);
            }
            if (FTransactionDBUeberwachung)
                t.GetPB()->Insert();
        }
    });
    ResetTransaction();
}

void TProlatRecorder::Notification(TDBOp op, TDictionary* dict)
{
    // The test for a null dict matters: while no log is open FRefDict is null as well, and the two
    // would compare equal.
    if (dict && dict == FRefDict && (op == doClose || op == doStillOpen || op == doBeforeClose))
        CloseLog();
}
