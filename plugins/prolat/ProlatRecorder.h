#pragma once
// The recorder of the change log: it follows every record operation and transaction of the
// process and writes sessions, transactions, record operations and changed fields of the
// monitored tables into the client's change log, inside the caller's engine transaction, so a
// booking and its log rows are committed together or not at all.

#include "plugins/prolat/ProlatFormelHlp.h"

#include "base/records/PelkitServicesIntf.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDictionary;
class TRecord;
class TTable;
class TField;

namespace DProlatBase {
class TBaseSitzung;
class TBaseTransaktion;
class TBaseDatensatz;
class TBaseFeld;
}

class TProlatRecorder : public IDBChangeNotification, public IDBOperationNotification {
public:
    // The settings of one monitored table, copied from its configuration row.
    struct TTabellenInfo {
        int32_t ID = 0;
        int Stufe = 0; // 0 operations, 1 data, 2 fields
        bool MitPK = false;
        QString InfoFormel;
        // The fields to log at the field level per document-type code (blank: all types).
        std::map<QString, QStringList> Felder;
    };

    TProlatRecorder();
    ~TProlatRecorder() override;

    // Tables of vouchers and open items: their field settings may name a document type.
    static bool IstBeleg(TTable* table);
    // The document type of such a record as the field settings name it; empty for others.
    static QString Belegart(TRecord* rec);

    // Opens the change log beside the client database and starts a session; refuses a client
    // whose database lives on a server, where the two databases cannot commit together.
    void OpenLog(TDictionary* refDict, const QString& computerName, int32_t benutzerID, bool transactionMonitoring);
    void CloseLog();
    bool Enabled() const { return FEnabled; }
    TDictionary* RefDict() const { return FRefDict; }
    // The monitored tables (each at most once) while logging.
    const std::vector<TTable*>& IncludedTables() const { return FIncludedTables; }
    // Told when logging ends, also when the client database closes under it: OnClosing while
    // the change log is still open (what reads it goes then), OnClosed after.
    std::function<void()> OnClosing;
    std::function<void()> OnClosed;

    // IDBChangeNotification
    void Notification(TDBChangeOp op, TRecord* rec) override;
    void BeginTransaction() override;
    void EndTransaction() override { }
    void PrepareEndTransaction() override;
    void AfterEndTransaction() override { }
    void AbortTransaction() override { ResetTransaction(); }
    void PrepareAbortTransaction() override { }
    // IDBOperationNotification
    void Notification(TDBOp op, TDictionary* dict) override;

private:
    void LoadConfigurations(int32_t benutzerID);
    void LoadConfiguration(int32_t benutzerID);
    void ResetTransaction();
    void ReadOldVersion(TRecord* rec);
    void Log(TDBChangeOp op, TRecord* rec, int index);
    bool FieldDiffers(TField* f, TRecord* rec) const;
    void WriteField(TField* f, TRecord* rec);
    void WriteChangedFields(TTable* table, TRecord* rec);
    void WriteKeyFields(TTable* table);
    // The configured fields of the document type and of all types; the first that changed when
    // onlyProbe, else each one written (all of them for a removal, rec none).
    bool ConfiguredFields(TTable* table, TRecord* rec, const TTabellenInfo& ti, bool onlyProbe);
    // A write of the recorder itself, which must not be logged or counted.
    template <class F>
    void Own(F&& f);
    // The table's info formula on the record; an error is stored as the text, never raised into
    // the operation that is logged.
    QString Info(const TTabellenInfo& ti, TRecord* rec);

    TDictionary* FRefDict = nullptr;
    bool FEnabled = false;
    bool FOwn = false;
    bool FTransactionDBUeberwachung = false;
    std::unique_ptr<DProlatBase::TBaseSitzung> FAktiveSitzung;
    std::unique_ptr<DProlatBase::TBaseTransaktion> FAktiveTransaktion;
    std::unique_ptr<DProlatBase::TBaseDatensatz> FDS;
    std::unique_ptr<DProlatBase::TBaseFeld> FFeld;
    std::vector<TTable*> FIncludedTables;
    std::vector<TTabellenInfo> FTIs;
    // The stored version of a record before its change, read at its pre-change notification.
    std::unique_ptr<TRecord> FRORec;
    bool FRORecGelesen = false;
    QString FBelegart;
    TProlatFormelHlp FFormel;
};
