#pragma once
// The configured import/exporter of journal lines ("Journal-Journalzeile"): a posted journal line
// goes out as one data line with the fields of the intermediate booking line, and such lines come
// in as vouchers posted like a booking file's, each voucher in one transaction of its own. Lines
// continue the voucher of the line before them by their voucher key; the reader keeps a voucher's
// lines together, so a voucher that fails rejects all of its lines and posts none of them.

#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/exchange/engine/ImpExpConfigured.h"

#include "datamodel/services/SharedMandantKl.h"

#include <functional>
#include <memory>

class TJournalHeader;

class TConfMKImpexpJournalZeile : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    bool DoSpecialExportFeature(int fieldNo) override;
    void ReadRecord(const TImpExpObject& rec) override;
    std::function<void()> GruppenAbschluss() override;
    bool SetztGruppeFort() override;
    // The movements the line's reference fields hand out ("Soll", "Haben", "Soll_OP", "Haben_OP").
    TRecord* GetSubRecord(const QString& propName, const QString& impExporterName) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal-Journalzeile"); }
    // The booking line of the journal line being written, none between lines.
    const TVtlBewImpLine* ExportZeile() const { return fExport.get(); }

private:
    // The line of the current data line, read once; complete with what its movement lines give.
    const TVtlBewImpLine& Zeile(bool vollstaendig = true);
    std::shared_ptr<TVtlBewImpLine> fZeile;
    bool fVollstaendig = false;
    bool fMitOPBewegung = false;
    // The cost lines below the line, in the booking file's form.
    std::vector<QStringList> fKore;
    std::shared_ptr<TVtlBewImpLine> fExport;
    // The line's document reference ("_EXTERNE_BELEGNUMMER"), for a new voucher's header.
    QString fExterneBelegnummer;
    // What the reader's question found: a new voucher, the open voucher's header named by the
    // same "ID", or a split line continuing it on one side.
    enum class TFortsetzung { keine, gleicheID, split };
    TFortsetzung fFortsetzung = TFortsetzung::keine;
};

// The voucher header of a journal import ("Journal-Header"): made from the voucher's first line
// (document type, date, number, the booking right, the fiscal year that holds the date, "@AUTO@"
// numbers), or the header written last when the line carries the same "ID" as that one, so that
// the lines of one exported voucher come in as one voucher again. The journal lines take their
// headers from it; a configuration of its own writes and reads bare headers.
class TConfMKImpexpJournalHeader : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    void ReadRecord(const TImpExpObject& rec) override;
    bool DoSpecialExportFeature(int fieldNo) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal-Header"); }

    // The header for a voucher whose first line is l, inserted in the caller's transaction with
    // its document (externeBelegnummer, the archives) and the number its open item gives, or
    // (wiederverwenden) the one written last when it came with the same "ID"; its ID.
    static int32_t KopfFuer(const TVtlBewImpLine& l, TBuchungsImportLauf& lauf, bool wiederverwenden, const QString& externeBelegnummer = {});

private:
    std::shared_ptr<TVtlBewImpLine> fExport;
};

// The fiscal year a journal record refers to ("Journal-Buchungsjahr"): written as its end date
// (the fields "JAHR", "MONAT", "JAHR_MONAT" or "_ALSDATUM"), read as the existing fiscal year that
// holds the date given. A fiscal year comes only from the fiscal-year editor with its settings:
// a date outside every year fails its line.
class TConfMKImpexpJournalBJ : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;
    bool SearchRecord() override;
    bool DoSpecialExportFeature(int fieldNo) override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal-Buchungsjahr"); }

private:
    int fJahr = 0, fMonat = 0;
    TDateTime fDatum;
};

// One journal import: while it lives the configured journal lines post into a run of their own
// (its log, its vouchers); it refuses to start inside an open transaction or while another runs.
// Its end finishes nothing half: every voucher has already committed or been refused.
class TJournalImportKlammer {
public:
    TJournalImportKlammer();
    ~TJournalImportKlammer();
    TJournalImportKlammer(const TJournalImportKlammer&) = delete;
    TJournalImportKlammer& operator=(const TJournalImportKlammer&) = delete;

    TBuchungsImportLauf& Lauf();
    // Called with every voucher once it is complete, inside its transaction: raising refuses it.
    void SetOnNewImportedJournalheader(std::function<void(TJournalHeader&)> f);
};

namespace JournalImpExporter {
// The document date a header's year, month and day fields give: no month is the year's last
// month, no day the month's last day; a month or a day that is no number, or a date that does not
// exist, raises.
TDateTime BelegdatumAusTeilen(const QString& jahr, const QString& monat, const QString& tag);
// Vouchers written as new by configured journal imports since the program started.
int32_t AnzahlImportierteBelege();
// Whether the amounts of a voucher dated datum are read with the client's currencies swapped:
// by the voucher's own fiscal year against the euro changeover's (the standard rule without a
// changeover), not by the fiscal year the user works in.
TPrimSekOverride WaehrungstauschFuer(TDateTime datum);
// The "ID" a line gives its voucher, empty when it gives none ("", "0" or "-1").
QString BelegID(const TVtlBewImpLine& l);
} // namespace JournalImpExporter

// Registers the classes under their friendly names (the program's start).
void RegistriereJournalImpExporter();
