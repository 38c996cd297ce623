/*
 * Runs exports and imports line by line between record objects, import/exporters and text streams.
 * Writing goes from WriteMany through WriteOne to WriteExporter, which walks the tree of lines and
 * hands each to WriteExporterLine. Reading turns the input into engine lines, keeps their raw text
 * in m_buffer until the record is settled, and builds and stores one tree per record inside a
 * transaction, with one line of lookahead. Records of an open group share a transaction. Lines
 * that were not stored go to an error output, and their count decides in the file reader's
 * destructor which files stay.
 */
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "platform/WaitIndicator.h"

#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/ImpExpPaths.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <typeinfo>

namespace {

// An error that is neither a plain message nor a validation nor an abort goes to the exception log.
void UnerwartetProtokollieren(const Exception& e)
{
    // typeid compares the exact type, so a plain Exception is left out while its subclasses are
    // logged; the dynamic_casts leave out validations and aborts together with types derived from
    // them. Without a registered logger nothing happens.
    if (!ImpExpExceptionLogger() || typeid(e) == typeid(Exception) || dynamic_cast<const EValidationViolation*>(&e)
        || dynamic_cast<const EAbortWithTransaction*>(&e) || dynamic_cast<const EImpExpAbortAll*>(&e))
        return;
    ImpExpExceptionLogger()(e, QStringLiteral("Import"));
}

} // namespace

// ---------------------------------------------------------------- formats of a run

void TImpExpReadWriteBase::AddImpExpFormat(const QString& identString, int32_t level, TBaseImpExpFormat* format)
{
    FormatList.push_back({format, level, identString});
}

// The first matching entry wins, so the order of the AddImpExpFormat calls counts. The identifier
// must be followed by the end, a blank or the delimiter: with ART and the delimiter ; the line
// "ART;1" matches and "ARTIKEL;1" does not. An empty text can match only an entry whose
// IdentString is empty, which is how callers ask for a format that holds for all lines.
int TImpExpReadWriteBase::FindImpExpFormatIndex(const QString& text) const
{
    for (int i = 0; i < int(FormatList.size()); ++i) {
        const TFormatListInfo& e = FormatList[size_t(i)];
        if (!text.startsWith(e.IdentString, Qt::CaseInsensitive))
            continue;
        const QString rest = text.mid(e.IdentString.size());
        // A kind without a format (read by another run) ends at any character but a letter or digit.
        if (rest.isEmpty() || rest.startsWith(QLatin1Char(' '))
            || (e.format && !e.format->FieldDelimiter.isEmpty() && rest.startsWith(e.format->FieldDelimiter))
            || (!e.format && !rest.at(0).isLetterOrNumber()))
            return i;
    }
    return -1;
}

// Without a match the level is 1 and the format null. A matching entry may have a null format too,
// so a caller that must tell the two apart asks FindImpExpFormatIndex. The hook runs last, even
// without a match.
int32_t TImpExpReadWriteBase::GetImpExpFormat(const QString& identText, TBaseImpExpFormat*& format)
{
    const int i = FindImpExpFormatIndex(identText);
    int32_t level = 1;
    format = nullptr;
    if (i >= 0) {
        level = FormatList[size_t(i)].level;
        format = FormatList[size_t(i)].format;
    }
    if (OnGetImpExpFormatLevel)
        OnGetImpExpFormatLevel(identText, level, format);
    return level;
}

// ---------------------------------------------------------------- writers

void TImpExporterWriteBase::WriteOne(const QString& dataName, const TImpExpObject& rec, bool withSub)
{
    std::unique_ptr<TBaseImpExporter> ie;
    WriteOne(ie, dataName, rec, withSub);
}

// The caller keeps ie between calls, so that one import/exporter can serve many records; it is
// replaced when it is missing or does not allow reuse. Sub-records are read before writing starts,
// because WriteExporter walks the finished tree.
void TImpExporterWriteBase::WriteOne(std::unique_ptr<TBaseImpExporter>& ie, const QString& dataName, const TImpExpObject& rec, bool withSub)
{
    if (!ie || !ie->ReuseForNextRecord())
        ie.reset(CreateRegisteredImpExporter(dataName, nullptr, dlmCreate, 1));
    ie->ExportWithSubLines = withSub;
    ie->FreeCreatedRecs = false;
    ie->ReadRecord(OnGetRealObject ? OnGetRealObject(rec) : rec);
    ie->ReadSubRecords();
    WriteExporter(*ie);
}

// Writes depth first: the own line, then the DataList entries marked WriteToOutput, then the
// SubList. DataList entries are written even when sub-lines are switched off, and they inherit
// that switch.
void TImpExporterWriteBase::WriteExporter(TBaseImpExporter& ie)
{
    if (ImpExpProgressMessages())
        ImpExpMsg(2, QStringLiteral("Export: TImpExporterWriteBase.WriteExporter ") + ie.DataLine.AsLine());
    WriteExporterLine(ie);
    for (TBaseImpExporter* d : ie.DataList) {
        d->ExportWithSubLines = ie.ExportWithSubLines;
        if (d->WriteToOutput)
            WriteExporter(*d);
    }
    // A nested exporter with a master leaves out its first SubList entry: at Deep 2 the loop
    // starts with SubList[1], at Deep 1 with SubList[0].
    if (ie.ExportWithSubLines)
        for (size_t i = ie.DataLine.Deep > 1 && ie.Master() ? 1 : 0; i < ie.SubList.size(); ++i)
            WriteExporter(*ie.SubList[i]);
}

// Passes the same rec to WriteOne while its PB steps from record to record, until status() is no
// longer 0. A failing record ends the whole export: it is reported once with its number and once
// with the target name, and the exception goes on to the caller.
void TImpExporterWriteBase::WriteMany(const QString& dataName, TRecord* rec, bool withSub)
{
    ImpExpMsg(4, QStringLiteral("Starte: Export nach ") + dataName);
    TConfiguratedMKImpexporter::ExternalFileCounter() = 0;
    TConfiguratedMKImpexporter::ExportRefCache().clear();
    // Empties the reference cache on every way out, exceptions included, so that a later run does
    // not meet references of this one.
    struct CacheEnd {
        ~CacheEnd() { TConfiguratedMKImpexporter::ExportRefCache().clear(); }
    } cacheEnd;
    const TConfiguratedMKImpexporter::TPropCacheScope eigenschaften;
    TWaitScope wait;
    // The records and their references from one snapshot.
    const TEngineReadScope einSchnappschuss;
    QElapsedTimer start;
    start.start();
    bool warteText = false;
    try {
        TMkPB* pb = rec->GetPB();
        pb->InclStatusFilter({9});
        int i = 0;
        // One import/exporter reads every record of the run.
        std::unique_ptr<TBaseImpExporter> ie;
        for (pb->First(); pb->status() == 0; pb->Next()) {
            // Short exports show no rate; a longer one tells how far it got and how fast.
            const qint64 ms = start.elapsed();
            if (ms >= 1000) {
                if (!warteText)
                    WaitIndicator().Init(-1, -1, QStringLiteral("Export..."));
                warteText = true;
                // i still counts finished records here: 500 of them after 2000 ms give 500 / (2000
                // / 60000.0) = 15000.00 per minute.
                WaitIndicator().InfoLazy(QStringLiteral("%1 (%2/min)").arg(i).arg(i / (ms / 60000.0), 0, 'f', 2), i);
            }
            ++i;
            // The per-record lines are built only for a listener that asked for them.
            if (ImpExpProgressMessages())
                ImpExpMsg(4, QStringLiteral("Starte: Datensatz %1").arg(i));
            try {
                WriteOne(ie, dataName, {rec, nullptr}, withSub);
                if (ImpExpProgressMessages())
                    ImpExpMsg(4, QStringLiteral("Beendet: Datensatz %1").arg(i));
            } catch (const Exception& e) {
                ImpExpMsg(8, QStringLiteral("Datensatz %1:").arg(i) + e.Message());
                throw;
            }
        }
    } catch (const Exception& e) {
        ImpExpMsg(8, QStringLiteral("Export nach ") + dataName + QLatin1Char(':') + e.Message());
        throw;
    }
    ImpExpMsg(4, QStringLiteral("Beendet: Export nach ") + dataName);
}

// Asks first for a format under an empty identifier, then for one under the line's DataName. When
// formats are registered but none fits, the line is left out of the output; with an empty list the
// engine's own line text is written.
void TImpExporterFormatedWrite::WriteExporterLine(TBaseImpExporter& ie)
{
    TBaseImpExpFormat* format = nullptr;
    GetImpExpFormat(QString(), format);
    if (!format)
        GetImpExpFormat(ie.DataLine.DataName, format);
    if (!format && !FormatList.empty())
        return;
    if (format) {
        const QString text = format->GetFormatedString(ie.DataLine);
        // A fixed-length record gets no line end, since its reader finds the next record by length
        // alone.
        if (format->FixeZeilenlaenge)
            WriteText(text);
        else
            WriteTextLine(text);
        return;
    }
    WriteTextLine(ie.DataLine.AsLine());
    // k moves on with binary values only, so that a file name meets its own content: among the
    // values a, bin1, b, bin2 the binaries are numbers 0 and 1.
    int k = 0;
    for (const QString& v : ie.DataLine.Data)
        if (v.startsWith(ieBinary))
            WriteExternalFile(v.mid(3), ie.DataLine.GetBineryAsString(k++));
}

// An empty BaseDir refuses external files altogether, just as a name outside the folder is
// refused. A name with a subfolder is allowed, and mkpath creates that folder first. An existing
// file is overwritten.
void TImpExporterFormatedWrite::WriteExternalFile(const QString& fileName, const QString& text)
{
    const QString target = BaseDir.isEmpty() ? QString() : ResolveInside(BaseDir, fileName);
    if (target.isEmpty())
        throw EImpExpException(QStringLiteral("Der Dateiname ") + fileName + QStringLiteral(" liegt nicht im Exportordner"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(StrToAnsi(text)) < 0)
        throw EImpExpException(QStringLiteral("Datei ") + target + QStringLiteral(" kann nicht geschrieben werden: ") + f.errorString());
}

void TImpExporterWriteToStream::WriteText(const QString& text)
{
    // The size to compare with is that of the encoded bytes, not of the text; a partly written
    // text counts as an error.
    const QByteArray bytes = StrToAnsi(text);
    if (m_out->write(bytes) != bytes.size())
        throw EImpExpException(QStringLiteral("Schreibfehler: ") + m_out->errorString());
}

// External files of the export land in the folder of the output file. m_out points into the object
// itself, so the object must stay at its address; passing on the unique_ptr keeps it there.
// Without clearOutput new text is appended.
std::unique_ptr<TImpExporterWriteToFile> TImpExporterWriteToFile::CreateForOutput(const QString& outputName, bool clearOutput)
{
    std::unique_ptr<TImpExporterWriteToFile> w(new TImpExporterWriteToFile);
    const QFileInfo fi(outputName);
    w->BaseDir = fi.absolutePath();
    w->m_file.setFileName(fi.absoluteFilePath());
    if (!w->m_file.open(clearOutput ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append))
        throw EImpExpException(QStringLiteral("Datei ") + outputName + QStringLiteral(" kann nicht geöffnet werden: ") + w->m_file.errorString());
    w->m_out = &w->m_file;
    return w;
}

TImpExporterWriteToFile::~TImpExporterWriteToFile()
{
    m_file.close();
}

// ---------------------------------------------------------------- readers

TImpExporterReadBase::~TImpExporterReadBase() = default;

// Returns the next line that could be read, or an empty string at the end. ReadLine buffers the
// raw text before formatting it, so after an error the last buffer entry is the offending line;
// taken out here, it reaches no record, and reading goes on. The aborts are caught ahead of
// Exception, or they would pass for a bad line.
QString TImpExporterReadBase::ReadNextLine(bool first)
{
    for (;;) {
        try {
            return ReadLine(first);
        } catch (const EAbortWithTransaction&) {
            throw;
        } catch (const EImpExpAbortAll&) {
            throw;
        } catch (const Exception& e) {
            // The line that could not be formatted goes to the error output on its own.
            if (!m_buffer.isEmpty()) {
                WriteErrorLine(m_buffer.takeLast());
                ++ErrFileCount;
            }
            ImpExpMsg(6, QStringLiteral("konnte nicht richtig interpretiert werden!! ") + e.Message());
            first = false;
        }
    }
}

bool TImpExporterReadBase::NextLine()
{
    DataString = ReadNextLine(false);
    if (DataString.isEmpty())
        return false;
    Parse();
    return true;
}

// An unreadable line is not thrown here, because it may have been read ahead while the record
// before it is still being built. Its message waits in m_lineError until ReadRecordTree takes the
// line. Until then m_examined is false, which tells the recovery in StartReading that the line has
// not been used yet.
void TImpExporterReadBase::Parse()
{
    m_binError.clear();
    m_examined = false;
    try {
        DataLine.SetAsLine(DataString);
    } catch (const EConvertError& e) {
        // A line without a readable depth is a record of its own that fails alone; the record
        // it follows is not touched.
        DataLine.Deep = 1;
        DataLine.DataName.clear();
        DataLine.Data.clear();
        m_binError = e.Message();
    }
    m_lineError = m_binError;
}

void TImpExporterReadBase::Settle(bool failed, bool lookahead) { SettleBefore(failed, lookahead ? 1 : 0); }

// Takes the buffered lines off the front, except the last keep ones. With four lines buffered and
// keep 1, the first three are dropped, or written out when failed is set, and the fourth stays for
// its own record.
void TImpExporterReadBase::SettleBefore(bool failed, int keep)
{
    // Only lines of records that were not stored go to the error output, so that it re-imports
    // exactly what failed; the lines kept belong to the next record.
    const int n = int(m_buffer.size()) - keep;
    for (int i = 0; i < n; ++i) {
        const QString line = m_buffer.takeFirst();
        if (failed) {
            WriteErrorLine(line);
            ++ErrFileCount;
        }
    }
    if (failed && n > 0)
        ImpExpMsg(5, QStringLiteral("Falsche Zeilen: %1").arg(n));
}

// Builds the tree by recursion on the depth and stores it at the root, once the last sub-line is
// in. For the depths 1, 2, 3, 2, 1 the root takes the first 2, which takes the 3; the second 2
// goes to the root again, and the last 1 ends the record and stays in DataLine. The result tells
// whether such a line is waiting.
bool TImpExporterReadBase::ReadRecordTree(TBaseImpExporter* parent)
{
    const int32_t d = DataLine.Deep;
    const int32_t ersteZeile = LetzteZeile;
    m_examined = true;
    if (d == 1 || !parent)
        ++counter;
    // The error kept by Parse is thrown now, so it hits the record the line belongs to and not the
    // one being read when the line was fetched.
    if (!m_lineError.isEmpty())
        throw EImpExpException(m_lineError);
    TBaseImpExporter* ie = nullptr;
    std::unique_ptr<TBaseImpExporter> root;
    if (parent) {
        ie = parent->AddDataLine(DataLine, DataLine.Mode);
        ImpExpMsg(2, QStringLiteral("Import: TImpExporterReadBase.WriteRecords ") + DataLine.DataName);
    } else {
        root.reset(CreateRegisteredImpExporter(DataLine.DataName, nullptr, DataLine.Mode, 1));
        ie = root.get();
        ie->ExportWithSubLines = FormatList.empty();
        ie->FreeCreatedRecs = FreeCreatedRecs;
        ie->DataLine.Assign(DataLine);
        ImpExpMsg(2, QStringLiteral("Import: TImpExporterReadBase.WriteRecords ROOT"));
        // A record that continues a refused group is refused with it: nothing of a group is
        // posted half.
        if (m_gruppeVerworfen) {
            m_gruppeVerworfen = false;
            if (ie->SetztGruppeFort()) {
                // The catch in StartReading sets m_gruppeVerworfen again from this flag, so the
                // refusal passes from record to record until one comes that does not continue the
                // group.
                m_gruppenSatz = true;
                throw EImpExpException(QStringLiteral("Die Zeile gehört zu einem abgelehnten Beleg."));
            }
        }
        // Only this record's first line is buffered yet: the open group ends before it.
        if (m_gruppeOffen && !ie->SetztGruppeFort()) {
            GruppeSchliessen(1);
            MeldungenZurZeile(ersteZeile);
        }
        // Must come after GruppeSchliessen, which still needs the function of the previous group.
        // The new function is called when its group ends; by then root has been destroyed, so it
        // must not rely on ie. An empty function marks a record without a group.
        m_gruppe = ie->GruppenAbschluss();
        m_gruppenSatz = bool(m_gruppe);
    }
    if (ImpExpProgressMessages())
        ImpExpMsg(2, QStringLiteral("Import: TImpExporterReadBase.WriteRecords ") + DataString);
    // From here on DataLine holds the line read ahead, so the current line must already have been
    // handed to ie.
    bool more = NextLine();
    while (more && DataLine.Deep > d)
        more = ReadRecordTree(ie);
    if (!parent) {
        MeldungenZurZeile(ersteZeile);
        try {
            ie->WriteRecord();
        } catch (...) {
            m_action = ie->ErrorLogAction;
            // A failed record is handed to nobody: what the caller would have taken goes with it.
            if (!FreeCreatedRecs && AfterWriteRecord)
                ie->CreatedRecord.destroy();
            throw;
        }
        m_action = ie->ErrorLogAction;
        if (AfterWriteRecord)
            AfterWriteRecord(ie->CreatedRecord);
    }
    return more;
}

// Runs the group's closing function inside the transaction its records share, then commits. On an
// error the group's lines go to the error output and the record being read still goes on; under
// AllesOderNichts the error is passed up instead. eigene is the number of buffered lines outside
// the group: 1 when the next record's first line is already there, 0 at the end of the input.
void TImpExporterReadBase::GruppeSchliessen(int eigene)
{
    // Cleared first, so that after an error thrown from here nobody takes the group for open and
    // rolls it back a second time.
    m_gruppeOffen = false;
    bool failed = false;
    try {
        if (m_gruppe)
            m_gruppe();
        EndTransaction();
    } catch (const EImpExpAbortAll&) {
        AbortTransaction();
        throw;
    } catch (const Exception& e) {
        if (TransactionActive())
            AbortTransaction();
        if (AllesOderNichts)
            throw;
        ImpExpMsg(8, QStringLiteral("Import: ") + e.Message());
        failed = true;
    }
    SettleBefore(failed, eigene);
    // The record that follows runs in a transaction of its own again.
    BeginTransaction();
}

void TImpExporterReadBase::MeldungenZurZeile(int32_t zeile)
{
    ImpExpMsgPrefix() = zeile > 0 ? QStringLiteral("Zeile: %1 ").arg(zeile) : QString();
}

namespace {
std::vector<TImpExpLeseBeobachter>& leseBeobachter()
{
    static std::vector<TImpExpLeseBeobachter> b;
    return b;
}
int& leseTiefe()
{
    static int t = 0;
    return t;
}
} // namespace

// Observers cannot be removed again, so whatever their callbacks capture must live as long as
// imports can run. Either callback may be empty.
void AddImpExpLeseBeobachter(TImpExpLeseBeobachter b) { leseBeobachter().push_back(std::move(b)); }

// Imports the input record by record. A failed record is rolled back, its lines go to the error
// output, and the loop goes on at the next line of depth 1. An abort ends the loop and sends the
// remaining input there as well. Under AllesOderNichts a failed record is thrown to the caller
// instead.
void TImpExporterReadBase::StartReading()
{
    // A reader inside another one's record belongs to that one's reading.
    if (leseTiefe()++ == 0)
        for (const auto& b : leseBeobachter())
            if (b.Beginn)
                b.Beginn(EingabeOrdner());
    // Runs on exceptions too, so the depth is right again for the next import and observers also
    // hear the end of a failed one.
    const auto leseEnde = qScopeGuard([] {
        if (--leseTiefe() == 0)
            for (const auto& b : leseBeobachter())
                if (b.Ende)
                    b.Ende();
    });
    m_buffer.clear();
    // A reader that runs inside another one's record gives that one its line back.
    const QString vorher = ImpExpMsgPrefix();
    const auto zurueck = qScopeGuard([&] { ImpExpMsgPrefix() = vorher; });
    ImpExpMsgPrefix().clear();
    ImpExpMsg(4, QStringLiteral("Starte: Import"));
    DataLine = TDataLine();
    m_gruppeOffen = m_gruppeVerworfen = false;
    m_gruppe = {};
    // Set after the reset above, which replaced DataLine together with its callback, and before
    // the first Parse, which may need it.
    DataLine.ONDataLineWantsBin = [this](TDataLine& l, const QString& f) { DataLineWantsBin(l, f); };
    ZeilenNr = 0;
    LetzteZeile = 0;
    counter = 0;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    bool more = false;
    try {
        DataString = ReadNextLine(true);
        more = !DataString.isEmpty();
        // The first line is parsed inside its record's try block; each later one has already been
        // parsed by NextLine as the lookahead of the record before.
        bool parsed = false;
        while (more) {
            if (counter > 0 && counter % 100 == 0) {
                // The lower bound keeps the divisor above zero when 100 records pass within one
                // tick of the clock. For example, 200 records in 30 seconds are 200 / 0.5 = 400.00
                // per minute.
                const double minutes = std::max(start.msecsTo(QDateTime::currentDateTimeUtc()) / 60000.0, 1e-8 * 1440);
                ImpExpMsg(5, QStringLiteral("Import: Datensatz %1 (%2/min)").arg(counter).arg(counter / minutes, 0, 'f', 2));
            }
            if (ImpExpProgressMessages())
                ImpExpMsg(4, QStringLiteral("Starte: Datensatz %1").arg(counter));
            // Between two records the user may stop the import; what is left goes to the error file.
            WaitIndicator().InfoLazy(QStringLiteral("Import: Datensatz %1").arg(counter), counter);
            // What is said of the record names its first line.
            const int32_t ersteZeile = LetzteZeile;
            MeldungenZurZeile(ersteZeile);
            // An open group's transaction goes on with the record.
            if (!m_gruppeOffen)
                BeginTransaction();
            try {
                if (!parsed)
                    Parse();
                m_action = elaWait;
                m_gruppenSatz = false;
                more = ReadRecordTree(nullptr);
                m_gruppeVerworfen = false;
                // A group record leaves its lines in m_buffer and its transaction open, so that a
                // later failure can still undo and write out the whole group.
                if (m_gruppenSatz)
                    m_gruppeOffen = true;
                else {
                    // The commit comes before Settle: if it fails, the lines are still buffered
                    // and the catch below can send them to the error output.
                    EndTransaction();
                    Settle(false, more);
                }
                // GruppeSchliessen ends by beginning a transaction for the next record. At the end
                // of the input there is none, so that transaction is ended at once.
                if (m_gruppeOffen && !more)
                    GruppeSchliessen(0), EndTransaction();
            } catch (const EAbortWithTransaction&) {
                // The record's lines stay in m_buffer; the outer catch writes them out ahead of
                // the unread rest.
                if (TransactionActive())
                    AbortTransaction();
                throw;
            } catch (const EImpExpAbortAll&) {
                if (TransactionActive())
                    AbortTransaction();
                throw;
            } catch (const Exception& e) {
                // A failing record of a group takes the whole group along, and the records that
                // would continue it.
                m_gruppeVerworfen = m_gruppeOffen || m_gruppenSatz;
                m_gruppeOffen = false;
                if (TransactionActive())
                    AbortTransaction();
                MeldungenZurZeile(ersteZeile);
                UnerwartetProtokollieren(e);
                ImpExpMsg(8, QStringLiteral("Import: Ausnahmefehler! Datensatz: %1 : ").arg(counter) + e.Message());
                if (AllesOderNichts)
                    throw EImpExpException(QStringLiteral("Datensatz %1: ").arg(counter) + e.Message()
                                           + QStringLiteral("\r\nEs wurde nichts importiert."));
                // The rest of the failed record: up to the next line of depth 1.
                more = !m_examined && !DataString.isEmpty();
                // If storing failed, DataLine already holds the next record's first line,
                // unexamined and of depth 1, and the loop body does not run. If a sub-line failed,
                // that line is examined, and reading goes on until an unexamined line of depth 1
                // turns up or the input ends.
                while (!(more && !m_examined && DataLine.Deep == 1)) {
                    try {
                        more = NextLine();
                    } catch (const EImpExpAbortAll&) {
                        throw;
                    } catch (const Exception&) {
                        // DataLine may be left over or half filled now; marking it examined keeps
                        // its depth from ending the search.
                        more = true;
                        m_examined = true;
                        continue;
                    }
                    if (!more)
                        break;
                }
                MeldungenZurZeile(ersteZeile);
                // A line found ahead starts the next record and stays in the buffer; at the end of
                // the input nothing is kept back.
                Settle(true, more);
            }
            parsed = true;
            if (ImpExpProgressMessages())
                ImpExpMsg(4, QStringLiteral("Beendet: Datensatz %1").arg(counter));
        }
    } catch (const Exception& e) {
        // A group still open when the user stops is not posted.
        if (m_gruppeOffen && TransactionActive())
            AbortTransaction();
        m_gruppeOffen = false;
        // With the count at 0 the file reader's destructor removes the error file and leaves the
        // input under its name, so the whole import can be repeated from it.
        if (AllesOderNichts) {
            m_buffer.clear();
            ErrFileCount = 0;
            throw;
        }
        // An abort: everything not imported goes to the error output.
        for (const QString& l : m_buffer) {
            WriteErrorLine(l);
            ++ErrFileCount;
        }
        m_buffer.clear();
        try {
            // The rest as it stands in the input: a line that its format cannot read goes too.
            for (QString l; ReadRawLine(l);) {
                if (l.trimmed().isEmpty())
                    continue;
                WriteErrorLine(l);
                ++ErrFileCount;
            }
        } catch (const Exception& e2) {
            ImpExpMsg(8, QStringLiteral("Unerwarteter Fehler: %1: ").arg(counter) + e2.Message());
        }
        const bool abort = dynamic_cast<const EAbortWithTransaction*>(&e) || dynamic_cast<const EImpExpAbortAll*>(&e);
        UnerwartetProtokollieren(e);
        // Both kinds of abort are sent as a user abort, EImpExpAbortAll with its own text. The
        // exception ends here, so without AllesOderNichts the caller learns of it from the
        // messages and ErrFileCount, not from a throw.
        if (abort) {
            SendIEMsg(TIEMsgUserAbort(5, QStringLiteral("Datensatz: %1: ").arg(counter)
                                             + (dynamic_cast<const EAbortWithTransaction*>(&e)
                                                    ? QStringLiteral("Import wurde vom Benutzer Abgebrochen.")
                                                    : e.Message())));
        } else
            ImpExpMsg(8, QStringLiteral("Datensatz: %1: ").arg(counter) + e.Message());
    }
    m_buffer.clear();
    // The closing message should name no line; the guard above then gives an outer reader its
    // prefix back.
    ImpExpMsgPrefix().clear();
    ImpExpMsg(4, QStringLiteral("Beendet: Import"));
}

// Returns one engine line as text, or an empty string at the end of the input. A format that holds
// for all lines is tried first; otherwise the start of the line decides. With no formats
// registered the raw line is returned as it is. Passes that find no record loop on, so that an
// empty result keeps its one meaning.
QString TImpExporterFormatedRead::ReadLine(bool first)
{
    for (;;) {
        ++ZeilenNr;
        TBaseImpExpFormat* format = nullptr;
        int32_t level = GetImpExpFormat(QString(), format);
        if (!format && !FormatList.empty()) {
            // Peeking leaves the line in the input: whether it must be read by length or up to the
            // line end is known only after its format is found.
            QString peek;
            if (!PeekTextChars(500, peek))
                return QString();
            // A blank line holds no record and ends nothing.
            if (peek.trimmed().isEmpty()) {
                QString blank;
                ReadTextLine(blank);
                first = false;
                continue;
            }
            level = GetImpExpFormat(peek, format);
            if (!format && FindImpExpFormatIndex(peek) >= 0) {
                // A kind registered without a format is read by another run over the same file.
                QString skipped;
                ReadTextLine(skipped);
                first = false;
                continue;
            }
            if (!format) {
                // A line of no configured kind is not imported: it goes to the error output.
                QString skipped;
                ReadTextLine(skipped);
                WriteErrorLine(skipped);
                ++ErrFileCount;
                MeldungenZurZeile(ZeilenNr);
                ImpExpMsg(6, QStringLiteral("Keine bekannte Datenidentifikation"));
                first = false;
                continue;
            }
        }
        QString raw;
        bool ok = false;
        if (format && format->FixeZeilenlaenge) {
            // A record length of 0 would read the same place for ever.
            if (format->GesamtFeldLaenge() <= 0)
                throw EImpExpAbortAll(QStringLiteral("Das Format ") + format->FormatName
                                      + QStringLiteral(" hat eine fixe Zeilenlänge, aber keine Feldlängen!"));
            // Read by length, one pass of the loop is one record, so ZeilenNr counts records here
            // and not text lines.
            ok = ReadTextChars(format->GesamtFeldLaenge(), raw);
        }
        else {
            if (first && format && format->ColumnNames) {
                QString header;
                ReadTextLine(header);
                ++ZeilenNr;
                first = false;
            }
            ok = ReadTextLine(raw);
        }
        if (!ok)
            return QString();
        // A blank record of fixed length still counts as a record; skipping is for line-based
        // input.
        if (!(format && format->FixeZeilenlaenge) && raw.trimmed().isEmpty()) {
            first = false;
            continue;
        }
        // Must come before SetFormatedString: when that throws, ReadNextLine takes the offending
        // line from the end of the buffer.
        Buffer(raw);
        LetzteZeile = ZeilenNr;
        MeldungenZurZeile(ZeilenNr);
        if (!format)
            return raw;
        // The values are turned back into the engine's own line text, which Parse reads again, so
        // formatted and native input share one path from here. A level of 2 gives Deep 2 and
        // dlmSubCreate, which hangs the line below the record before it.
        TDataLine line;
        format->SetFormatedString(raw, line);
        line.DataName = format->ImpExporterName;
        line.Deep = level;
        line.Mode = level == 1 ? dlmUpdate : dlmSubCreate;
        return line.AsLine();
    }
}

bool TImpExporterFormatedRead::ReadRawLine(QString& text)
{
    return ReadTextLine(text);
}

// False means the end of the input; an empty line returns true with an empty text. The line feed
// goes first because the carriage return stands before it: "a\r\n" and "a\n" both give "a".
bool TImpExporterReadFromStream::ReadTextLine(QString& text)
{
    if (!m_in || m_in->atEnd())
        return false;
    QByteArray b = m_in->readLine();
    if (b.endsWith('\n'))
        b.chop(1);
    if (b.endsWith('\r'))
        b.chop(1);
    text = AnsiToStr(b);
    return true;
}

// Line ends inside the count are ordinary characters here, so the field widths must cover them. A
// shorter rest at the end is returned as it is, also with true.
bool TImpExporterReadFromStream::ReadTextChars(int count, QString& text)
{
    if (!m_in || m_in->atEnd())
        return false;
    text = AnsiToStr(m_in->read(count));
    return true;
}

// Gives at most the current line, cut at its line end, without moving the read position. Of a line
// longer than count only the beginning is seen.
bool TImpExporterReadFromStream::PeekTextChars(int count, QString& text)
{
    if (!m_in || m_in->atEnd())
        return false;
    QByteArray b = m_in->peek(count);
    const int nl = b.indexOf('\n');
    if (nl >= 0)
        b.truncate(nl);
    if (b.endsWith('\r'))
        b.chop(1);
    text = AnsiToStr(b);
    return true;
}

// Without an error stream the text is dropped, while callers still count it in ErrFileCount.
void TImpExporterReadFromStream::WriteErrorLine(const QString& text)
{
    if (m_err)
        m_err->write(StrToAnsi(text) + "\r\n");
}

void TImpExporterReadFromStream::DataLineWantsBin(TDataLine& line, const QString& fileName)
{
    Q_UNUSED(line);
    Q_UNUSED(fileName);
    RefuseLine(QStringLiteral("Lesen von externen Daten nicht möglich"));
}

// The input is opened before the error file is created, so a missing input leaves no error file
// behind. m_in and m_err point into the object, which therefore must stay at its address.
std::unique_ptr<TImpExporterReadFromFile> TImpExporterReadFromFile::CreateForInput(const QString& inputName)
{
    std::unique_ptr<TImpExporterReadFromFile> r(new TImpExporterReadFromFile);
    const QFileInfo fi(inputName);
    r->FileName = fi.absoluteFilePath();
    r->BaseDir = fi.absolutePath();
    r->m_inFile.setFileName(r->FileName);
    if (!r->m_inFile.open(QIODevice::ReadOnly))
        throw EImpExpException(QStringLiteral("Datei ") + inputName + QStringLiteral(" kann nicht geöffnet werden: ") + r->m_inFile.errorString());
    r->m_in = &r->m_inFile;
    r->CreateErrorFile();
    return r;
}

void TImpExporterReadFromFile::CreateErrorFile()
{
    const QFileInfo fi(FileName);
    const QString stem = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
    // For daten.txt the first try is daten.E01. An old file of that name is deleted and its name
    // used again; daten.E02 comes up only when that deletion fails. If the file cannot be opened
    // in the input's folder, the temp folder is used.
    for (int n = 1; n <= 99; ++n) {
        ErrFileName = stem + QStringLiteral(".E%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(ErrFileName) || QFile::remove(ErrFileName))
            break;
    }
    m_errFile.setFileName(ErrFileName);
    if (!m_errFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ErrFileName = QDir::temp().filePath(QStringLiteral("ImpExpErr_%1.txt").arg(QDateTime::currentMSecsSinceEpoch()));
        m_errFile.setFileName(ErrFileName);
        if (!m_errFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EImpExpException(QStringLiteral("Fehlerdatei kann nicht angelegt werden: ") + m_errFile.errorString());
    }
    m_err = &m_errFile;
}

// Names resolve against the folder of the import file. A refused or unreadable file fails through
// RefuseLine, and no content is added to the line.
void TImpExporterReadFromFile::DataLineWantsBin(TDataLine& line, const QString& fileName)
{
    const QString path = ResolveInside(BaseDir, fileName);
    if (path.isEmpty()) {
        RefuseLine(QStringLiteral("Der Dateiname ") + fileName + QStringLiteral(" liegt nicht im Ordner der Importdatei"));
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        RefuseLine(QStringLiteral("Datei ") + path + QStringLiteral(" kann nicht gelesen werden: ") + f.errorString());
        return;
    }
    line.AddBinery(f.readAll());
}

// Both files are closed first, because they are renamed or removed below. Without error lines the
// error file goes and the input stays. Otherwise daten.E01 becomes daten.ERR or, with
// RenameErrorFileToTextFile, daten.txt becomes daten.BAK and daten.E01 takes the name daten.txt,
// ready for the next import.
TImpExporterReadFromFile::~TImpExporterReadFromFile()
{
    m_inFile.close();
    m_errFile.close();
    const QFileInfo fi(FileName);
    const QString stem = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
    bool bakMade = false;
    if (RenameErrorFileToTextFile && ErrFileCount > 0) {
        const QString bak = stem + QStringLiteral(".BAK");
        // The input is never deleted: when an old .BAK stays, the input stays too.
        if ((!QFileInfo::exists(bak) || QFile::remove(bak)) && QFile::rename(FileName, bak))
            bakMade = true;
        else
            ImpExpMsg(6, QStringLiteral("Sicherung ") + bak + QStringLiteral(" kann nicht angelegt werden"));
    }
    if (ErrFileCount == 0) {
        QFile::remove(ErrFileName);
        return;
    }
    if (!RenameErrorFileToTextFile) {
        const QString err = stem + QStringLiteral(".ERR");
        if (!QFileInfo::exists(err) || QFile::remove(err))
            QFile::rename(ErrFileName, err);
    } else if (bakMade && !QFile::rename(ErrFileName, FileName)) {
        // The error lines could not take over the input's name, so the input gets it back.
        QFile::rename(stem + QStringLiteral(".BAK"), FileName);
    }
}

// ---------------------------------------------------------------- loading engine objects

std::unique_ptr<TExportable> LoadImpExpObjectRaw(const QString& fileName)
{
    // A null result stands for a missing file and also for one whose lines created no object;
    // errors while reading are reported by messages.
    if (!QFileInfo::exists(fileName))
        return nullptr;
    std::unique_ptr<TExportable> last;
    {
        // Declared before the reader, so the folder is valid for as long as the reader lives. Both
        // end with this block, so the files are closed before the object is returned.
        TImpExpBaseDirScope scope(QFileInfo(fileName).absolutePath());
        std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(fileName);
        r->FreeCreatedRecs = false;
        // With FreeCreatedRecs off the created object passes to this callback. reset deletes the
        // one from the record before, so the file's last object is what remains.
        r->AfterWriteRecord = [&](const TImpExpObject& o) { last.reset(o.exportable); };
        r->StartReading();
    }
    return last;
}
