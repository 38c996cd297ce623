#pragma once
// The record kinds of booking transfer files: journal headers with their lines, account, cost
// and open-item movements and a version mark. On export they can re-date and reverse the
// bookings and move them onto a substitute account; on import the record IDs of the source client
// travel only as references and never reach the new records.

#include "app/exchange/engine/ImpExpConfigured.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <vector>

// Process-wide transfer settings: set by the caller before an export, reset by it afterwards.
// Re-dating: the null date switches it off; set, the bookings carry the stored day plus one.
extern TDateTime glbZFTExportDatum;
// 0 normal export, -1 reversal, any other value a reversal that also moves the account movement
// with this ID and every movement on a personal account onto the substitute account.
extern int32_t glbZFTStornoKontoBewID;
extern QString glbZFTErsatzKtonr;
// True while a booking transfer file is imported.
extern bool glbZFTImportLaeuft;

// Sets the transfer settings for one export and resets all three when it ends, also by an error.
class TZFTExportEinstellung {
public:
    TZFTExportEinstellung(TDateTime datum, int32_t storno, const QString& ersatzKtonr = QString());
    ~TZFTExportEinstellung();
    TZFTExportEinstellung(const TZFTExportEinstellung&) = delete;
    TZFTExportEinstellung& operator=(const TZFTExportEinstellung&) = delete;
};

// What an import learns about the source client's records, to set the links between the new
// records once the whole file is read. Emptied at the start of every import.
struct TAkontoImpItem {
    int32_t fKontoBewID = 0; // the new movement that holds the link
    int32_t fAkontoID = 0;   // the source ID of the movement it refers to
    bool fAkonto = true;     // down-payment link, else received-payment link
};
struct TAkontoOPImpItem {
    int32_t fKontoBewID = 0;
    TDateTime fOPDatum;
    QString fOPNummer;
    int32_t fOPKonto_ID = 0;
    QString fProjektNummer;
    bool fAkonto = true;
};
struct TOPKontoBewImpItem {
    int32_t fOPBewID = 0;
    int32_t fKontoBewID = 0;
    int32_t fKontoBewInaktiv = 0;
    int32_t fUmbuchungsOPB = 0;
};
// An asset taken over from a fixed-asset transfer file whose predecessor the file names by its key;
// the link is set once the whole file is in, as a chain comes last successor first.
struct TZATVorgaengerItem {
    int32_t fAnlagegutID = 0;
    QString fKtonr;
    int32_t fCode = 0;
};
struct TZFTImportListen {
    // source ID -> new ID
    QHash<int32_t, int32_t> fKontoBew;
    QHash<int32_t, int32_t> fOPBew;
    // source open-item group -> new group
    QHash<int32_t, int32_t> fFindIt;
    std::vector<TAkontoImpItem> fAkonto;
    std::vector<TAkontoOPImpItem> fAkontoOP;
    std::vector<TOPKontoBewImpItem> fOPKontoBew;
    std::vector<TZATVorgaengerItem> fZATVorgaenger;
    // The asset number the next asset of a fixed-asset transfer file gets; 0 before the first.
    int32_t fZATNaechsteUID = 0;
};
// Reads the record with this ID; false for 0 or a missing record.
template <class T>
bool ZFTLiesID(T& rec, int32_t id)
{
    if (id == 0)
        return false;
    rec.GetPB()->SetStatusFilter({4});
    rec.SetKeyID(id);
    rec.GetPB()->Curr();
    return rec.GetPB()->status() == 0;
}

TZFTImportListen& ZFTImportListen();
void ZFTImportListenFreigeben();
// The target's group number for a source open-item group: on its first occurrence in an import
// one above the highest of the client (1 for none), the same one afterwards.
int32_t ZFTNeueFindIt(int32_t quelle);
// The three link lists resolved in this order after the file is read; a link whose record is
// missing is skipped.
void ZFTAkontoVerknuepfen();
void ZFTAkontoOPVerknuepfen();
void ZFTOPBewVerknuepfen();

// Registers the six record kinds and the fixed asset of fixed-asset transfer files under their
// friendly names (done by the program's start).
void RegistriereZFTImpExporter();

// Set when an import has taken over an asset of a fixed-asset transfer file; the import clears it
// before it reads a file.
extern bool glbZATAnlagenImportiert;

// The fixed asset (or additional investment) of a fixed-asset transfer file. A new asset gets the
// next asset number of the client; its predecessor is remembered by key and linked after the
// file. An asset whose G/L account the file names but the client lacks fails its line.
class TZATAnlagegutImpExporter : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    static QString GetFriendlyName() { return QStringLiteral("Afa-Anlagegut-ZAT"); }
    static const TImpExporterClassInfo* StaticClass();
    TImpExpObject CreateRecord() override;
    void InsertData() override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;

private:
    bool fNeu = false;
    bool fHatVorgaenger = false;
    TZATVorgaengerItem fVorgaenger;
    QString fSachkontoNr;
};

// A partial write-down or subsidy of a fixed-asset transfer file: stored as the line's mode says,
// it takes the asset number of the asset its category (the parent line) belongs to.
template <class TRec>
class TZATAnlagenteilImpExporter : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    void InsertData() override;
};
class TZATTeilwertabgangImpExporter : public TZATAnlagenteilImpExporter<class TBaseTeilwertAbgang> {
public:
    using TZATAnlagenteilImpExporter::TZATAnlagenteilImpExporter;
    static QString GetFriendlyName() { return QStringLiteral("Afa-Teilwertabgang-ZAT"); }
    static const TImpExporterClassInfo* StaticClass();
};
class TZATSubventionImpExporter : public TZATAnlagenteilImpExporter<class TBaseSubvention> {
public:
    using TZATAnlagenteilImpExporter::TZATAnlagenteilImpExporter;
    static QString GetFriendlyName() { return QStringLiteral("Afa-Subvention-ZAT"); }
    static const TImpExporterClassInfo* StaticClass();
};

// After a fixed-asset transfer file: every taken-over asset is linked to the predecessor its line
// named (an additional investment to the one of the same number of its main asset's
// predecessor); a predecessor the client does not hold leaves the link empty.
void ZATVorgaengerVerknuepfen();
// Every asset takes the asset number of the first asset of its chain, every partial write-down
// and subsidy the number of its asset; only changed records are written.
void ZATAnlagenNummerieren();

// An exporter that adjusts a copy of each record before writing it: the caller's record and the
// books stay as they are.
class TZFTImpExporterBase : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    void ReadRecord(const TImpExpObject& obj) override;
    // Its records keep state of their own for the import: one is made per record.
    bool ReuseForNextRecord() override { return false; }

protected:
    virtual void Anpassen(TRecord* rec) { Q_UNUSED(rec); }
    // The name of the field a configuration position stands for, in upper case.
    QString FeldName(int fieldNo) const;
    // Reads the source ID at the line position into target and moves on.
    bool LiesQuellID(int fieldNo, int& valueIndex, const char* name, int32_t& target);

private:
    std::vector<std::unique_ptr<TRecord>> fKopien;
};

class TImpExporterJournalHeaderBase : public TZFTImpExporterBase {
public:
    using TZFTImpExporterBase::TZFTImpExporterBase;
    static QString GetFriendlyName() { return QStringLiteral("ZFT-JournalHeader"); }
    static const TImpExporterClassInfo* StaticClass();
    int32_t FHauptZeileSort = 0;
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;

protected:
    void Anpassen(TRecord* rec) override;
};

class TImpExporterJournalZeileBase : public TZFTImpExporterBase {
public:
    using TZFTImpExporterBase::TZFTImpExporterBase;
    static QString GetFriendlyName() { return QStringLiteral("ZFT-JournalZeile"); }
    static const TImpExporterClassInfo* StaticClass();
    bool DoNotExport(TRecord* rec) override;
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;
};

class TImpExporterKontoBewegungBase : public TZFTImpExporterBase {
public:
    using TZFTImpExporterBase::TZFTImpExporterBase;
    static QString GetFriendlyName() { return QStringLiteral("ZFT-KontoBewegung"); }
    static const TImpExporterClassInfo* StaticClass();
    bool DoNotExport(TRecord* rec) override;
    TRecord* GetSubRecord(const QString& propName, const QString& impExporterName) override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;
    // The stored movement's new ID for its source ID, and its down-payment and received-payment
    // links, for the link resolution after the file.
    TImpExpObject CreateRecord() override;
    int32_t fKontoID = 0;
    int32_t fAkontoKontoID = 0;
    int32_t fVereinKontoID = 0;

protected:
    void Anpassen(TRecord* rec) override;

private:
    // The open items the line names for the movement, linked once the file is in.
    void MerkeOPKopf(int32_t kontoBewID);
};

class TImpExporterKoreBewegungBase : public TZFTImpExporterBase {
public:
    using TZFTImpExporterBase::TZFTImpExporterBase;
    static QString GetFriendlyName() { return QStringLiteral("ZFT-KoreBewegung"); }
    static const TImpExporterClassInfo* StaticClass();
    // Its document and, without a profit centre of its own, the company's default one.
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;
    // The stored movement, counted in the cost balances.
    TImpExpObject CreateRecord() override;

protected:
    void Anpassen(TRecord* rec) override;
};

class TImpExporterOPBewegungBase : public TZFTImpExporterBase {
public:
    using TZFTImpExporterBase::TZFTImpExporterBase;
    static QString GetFriendlyName() { return QStringLiteral("ZFT-OPBewegung"); }
    static const TImpExporterClassInfo* StaticClass();
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    // The movement's group becomes a group of this client.
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;
    // The stored movement's new ID and links, and its item's paid state.
    TImpExpObject CreateRecord() override;
    int32_t fMyID = 0;
    int32_t fKontoBew2 = 0;
    int32_t fInaktivKontoBew = 0;
    int32_t fUmbuchungsOPBew = 0;

protected:
    void Anpassen(TRecord* rec) override;
};

// The version mark: every field is written as "1", and an import never stores a record.
class TImpExporterVersionskontrolleBase : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    static QString GetFriendlyName() { return QStringLiteral("ZFT-Versionskontrolle"); }
    static const TImpExporterClassInfo* StaticClass();
    bool DoSpecialExportFeature(int fieldNo) override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    TImpExpObject CreateRecord() override;
};
