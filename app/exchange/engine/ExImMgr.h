#pragma once
// The managers of the record exchange: the common base (descriptors, package signature, build
// check, look-ups with caller hooks, satellite records and the one error-reporting path), the
// export of a complete package ("zdk": every record of the added tables in one stream, packed
// into a zip archive) and its import, which matches every record to an existing one by its
// look-up key and resolves references that could not be set at once in later passes.

#include "app/exchange/engine/ExImDescr.h"

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class TRecord;
class TRecordClassInfo;

// The program build a package records; set once at start, -1 before.
int ExImProgrammBuild();
void SetExImProgrammBuild(int build);
inline constexpr int ExImFormatVersion = 7;
// Packs files below rootDir, without folders, into target; the previous target stays when it fails.
void ExImPacke(const QString& target, const QString& rootDir, const QStringList& files);
// Replaces target by the package packed beside it.
void ExImErsetze(const QString& target, const QString& packed);

// ---------------------------------------------------------------- error objects

class TBaseExImError {
public:
    virtual ~TBaseExImError() = default;
    virtual QString Explanation() = 0;
};

class TExImTextError : public TBaseExImError {
public:
    explicit TExImTextError(QString text) : fText(std::move(text)) { }
    QString Explanation() override { return fText; }
    QString fText;
};

class TImRecError : public TBaseExImError {
public:
    TImRecError(TRecord* rec, TIndex* index) : fRecord(rec), fIndex(index) { }
    QString Explanation() override;
    TRecord* fRecord = nullptr;
    TIndex* fIndex = nullptr;
};

class TImStatError : public TImRecError {
public:
    TImStatError(TRecord* rec, TIndex* index, int16_t status) : TImRecError(rec, index), fStatus(status) { }
    QString Explanation() override;
    int16_t fStatus = 0;
};

class TImValError : public TImRecError {
public:
    TImValError(TRecord* rec, TIndex* index, QString message) : TImRecError(rec, index), fMessage(std::move(message)) { }
    QString Explanation() override;
    QString fMessage;
};

class TImUnexpectedError : public TImRecError {
public:
    TImUnexpectedError(TRecord* rec, TIndex* index, QString message) : TImRecError(rec, index), fMessage(std::move(message)) { }
    QString Explanation() override;
    QString fMessage;
};

class TRelError : public TBaseExImError {
public:
    TRelError(TRecord* rec, TRelate* rel, TIndex* index, const TKeyBuffer& luk) : fRecord(rec), fRelation(rel), fIndex(index), fLUK(luk) { }
    QString Explanation() override;
    TRecord* fRecord = nullptr;
    TRelate* fRelation = nullptr;
    TIndex* fIndex = nullptr;
    TKeyBuffer fLUK {};
};

// ---------------------------------------------------------------- the base

class TBaseMgr {
public:
    using TImExErrorEvent = std::function<void(TBaseExImError* error, bool& recover, bool& abort)>;
    using TImportEvent = std::function<void(TBaseMgr* mgr, TRecord* rec)>;
    using TImportLUEvent = std::function<void(TBaseMgr* mgr, TRecord*& rec, bool& done, bool& skip)>;
    using TExportEvalLUIndexEvent = std::function<void(TBaseMgr* mgr, TTable* table, TIndex*& index)>;
    using TExportRemoveEvent = std::function<void(TBaseMgr* mgr, TTable* table, TField* field, TRelate* rel, bool& fieldRemove)>;
    using TImportEventF = std::function<bool(TBaseMgr* mgr, TRecord* rec)>;
    using TImportChangeLUEvent = std::function<void(TBaseMgr* mgr, TTable* table, TRecord* rec, TIndex*& index)>;

    TBaseMgr();
    virtual ~TBaseMgr();
    TBaseMgr(const TBaseMgr&) = delete;
    TBaseMgr& operator=(const TBaseMgr&) = delete;

    TExImDescr* AddTable(const TRecordClassInfo* rc);
    TExImDescr* GetDescrForTable(TTable* aTable) const;
    TIndex* GetLUIndex(TTable* aTable);
    TExImSupportInfos* suppInfos() const { return fSuppInfos; }
    void SetSuppInfos(TExImSupportInfos* infos);

    void ReadSignature(QIODevice& stream);
    void WriteSignature(QIODevice& stream);
    void CheckBuild(bool abort);
    void ResetErrorCount() { fNonRecoverableErrorCount = 0; }

    void AddSatellite(TRecord* rec);
    void RemoveSatellite(TRecord* rec);
    void ClearSatellites() { fSatellites.clear(); }
    TRecord* LookUpSatellite(const TRecordClassInfo* rc, int keyNo, const TKeyBuffer& kb);

    // How an importer finds the primary record of a relation: a look-up in the current database.
    virtual bool ReadPeer(TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB);
    // The single reporting path: onError may change recover and abort; a fatal error raises
    // EValidationViolation with its message.
    void HandleError(std::unique_ptr<TBaseExImError> error, bool recover, bool abort);
    // A reference the relation reader could not set at once (importers keep it for a pass).
    virtual void QueuePass(bool secondPass, TRelate* rel, TIndex* luIndex, const TKeyBuffer& luk,
                           const std::vector<QByteArray>& transKBs, TExImSupportInfo* supp);
    bool LookUpRecord(TRecord* rec, int& keyNo, TKeyBuffer& kb);

    // A record of a table lent for one look-up: the records of the relations are used again
    // record after record instead of being made anew for each.
    class TGeliehen {
    public:
        TGeliehen(TBaseMgr* mgr, TTable* table);
        ~TGeliehen();
        TGeliehen(const TGeliehen&) = delete;
        TGeliehen& operator=(const TGeliehen&) = delete;
        TRecord* get() const { return fRec.get(); }
        TRecord* operator->() const { return fRec.get(); }
    private:
        TBaseMgr* fMgr;
        TTable* fTable;
        std::unique_ptr<TRecord> fRec;
    };
    std::map<TTable*, std::vector<std::unique_ptr<TRecord>>> fLeihe;
    // Whether rec refers to no record through rel; integer keys are compared with their empty
    // value's bytes, kept per field.
    bool RelIsNull(TRecord* rec, TRelate* rel);
    // Empties rec's reference through rel (its foreign key and denormalised fields).
    void ClearRelation(TRecord* rec, TRelate* rel);
    // Clears a record read into again for the next row of a run, keeping its position block.
    static void Leeren(TRecord* rec);
    QHash<const TField*, QByteArray> fLeerwerte;
    const QByteArray& Leerwert(const TField* f);
    // The look-up index of each table met during one run.
    QHash<TTable*, TIndex*> fLUIndizes;
    // The relation blocks written for a primary record (export) and the rows of primary records
    // found by their look-up keys (import) during one run.
    QHash<QByteArray, QByteArray> fLUKBloecke;
    QHash<QByteArray, QByteArray> fGefunden;
    // Gives the lent records and what the run remembered up at its end: the dictionaries may
    // close after it.
    struct TLeiheEnde {
        explicit TLeiheEnde(TBaseMgr* mgr) : m(mgr) { m->fImLauf = true; }
        ~TLeiheEnde()
        {
            m->fImLauf = false;
            m->fLeihe.clear();
            m->fLUKBloecke.clear();
            m->fGefunden.clear();
            m->fLeerwerte.clear();
            m->fLUIndizes.clear();
        }
        TLeiheEnde(const TLeiheEnde&) = delete;
        TLeiheEnde& operator=(const TLeiheEnde&) = delete;
        TBaseMgr* m;
    };
    bool fImLauf = false;
    // The class records of a table are made of: the data model's class registered for the table's
    // imports, else the class bound to the table.
    static const TRecordClassInfo* RecordClassFor(TTable* table);

    std::vector<std::unique_ptr<TExImDescr>> fDescrs;
    TExImSupportInfos* fSuppInfos = nullptr;
    int fBuild = -1;
    bool fEqualBuild = false;
    int fBaseVersion = -1;
    int fSubVersion = -1;
    QString fSubSignature;
    int fNonRecoverableErrorCount = 0;
    // The messages of every reported problem, in order.
    QStringList fMeldungen;
    std::vector<TRecord*> fSatellites;
    TKeyBuffer FEmptyKB {};

    TImExErrorEvent fOnError;
    // False from fOnBeforeInsert: the handler took the record in another form, it is not inserted.
    TImportEventF fOnBeforeInsert;
    TImportEvent fOnAfterInsert, fOnBeforeUpdate, fOnAfterUpdate, fonAfterReadFields;
    TImportLUEvent fOnBeforeLU, fOnAfterLU;
    // fOnBeforeLU answers by the manager and the look-up key alone: a record found once in a run
    // may be taken again without asking it.
    bool fLUNachSchluessel = false;
    TExportEvalLUIndexEvent fOnEvalLUIndex;
    TExportRemoveEvent fOnFieldRemove;
    TImportEventF fOnBeforeUpdateLUTable;
    TImportChangeLUEvent fChangeLUTableIndex;
};

// ---------------------------------------------------------------- export

class TCompReader;
class TCompWriter;

class TExBaseMgr : public TBaseMgr {
public:
    virtual void ExportToFile(const QString& aFilename) = 0;
    virtual void WritePeer(TRecord* rec, int keyNo, const TKeyBuffer& kb);
    // A stored export definition of this manager as a component stream: its descriptors by
    // dictionary and class name and the build check. Reading replaces the descriptors; only the
    // manager's own class is read, and a descriptor whose dictionary or class is unknown here
    // comes back without a table.
    void WriteComponent(QIODevice& s) const;
    void ReadComponent(QIODevice& s);

protected:
    virtual QString StreamClassName() const = 0;
    virtual void WriteOwnProps(TCompWriter&) const { }
    virtual void AddOwnReaders(TCompReader&, QHash<QString, std::function<void()>>&) { }
};

class TExCompMgr : public TExBaseMgr {
public:
    void Write(QIODevice& stream);
    // Writes the package and packs it into aFilename (".zdk" added when it has no extension);
    // a failed export leaves the previous file as it was.
    void ExportToFile(const QString& aFilename) override;

protected:
    QString StreamClassName() const override { return QStringLiteral("TExCompMgr"); }
};

// ---------------------------------------------------------------- import

class TPassRelation {
public:
    TKeyBuffer fLUK {};
    TRelate* fRelation = nullptr;
    TIndex* fIndex = nullptr;
    // The look-up keys of the nested translation relations when their translation failed.
    std::vector<QByteArray> fTransKBs;
    TExImSupportInfo* fSupp = nullptr;
};

class TPassInfo {
public:
    TKeyBuffer fPK {};
    TTable* fTable = nullptr;
    std::vector<TPassRelation> fSubList;
    // The record was inserted by this run (only such records may be removed as incomplete).
    bool fNeu = false;
};

class TImBaseMgr : public TBaseMgr {
public:
    virtual void ImportFromFile(const QString& aFilename) = 0;
    void QueuePass(bool secondPass, TRelate* rel, TIndex* luIndex, const TKeyBuffer& luk,
                   const std::vector<QByteArray>& transKBs, TExImSupportInfo* supp) override;

    // Writes the record read from the package (rec) as a new or an update of the one its look-up
    // key finds (scratch: a record of the same class); true when written.
    bool WriteImported(TExImDescr* d, TRecord* rec, TRecord* scratch);
    void ProcessPassInfos(std::vector<TPassInfo>& list);
    // Ends the run's transaction: commits it, or rolls it back and says so when errors that are not
    // recoverable came after fehlerVorher; true when committed.
    bool BeendeLauf(int fehlerVorher);

    std::vector<TPassInfo> fSecPassInfos;
    std::vector<TPassInfo> fThirdPassInfos;
    // The pass entry of the record being read (its references not yet set).
    TPassInfo fPending2, fPending3;
    // A record met an error other than a validation error: no further table is read.
    bool fUnerwartet = false;
    // The tables a caller lets a package write; unset, every table. The records of another
    // table are passed over, and the run says so once per table.
    std::function<bool(const TTable* table)> fTabelleErlaubt;
};

class TImCompMgr : public TImBaseMgr {
public:
    ~TImCompMgr() override;
    // Opens the package (its one member is named after the file, with ".tmp"), reads its
    // signature; on any error nothing stays open.
    void Start(const QString& aFilename);
    void Stop();
    // Imports the package in one transaction: when any record cannot be written, or any error
    // counts as not recoverable, nothing of the package stays in the books.
    void Read(QIODevice& stream);
    void ReadAll();
    void ImportFromFile(const QString& aFilename) override;
    // Within one run a primary record found by its look-up key is taken again without a read.
    bool ReadPeer(TRecord* rec, int keyNo, TKeyBuffer& luKB, const TKeyBuffer& pkKB) override;
    // The package was written to the books by the last run.
    bool fGeschrieben = false;

private:
    std::unique_ptr<class QTemporaryDir> fTmpDir;
    std::unique_ptr<class QFile> fStream;
    QString fTmpFile;
};
