#pragma once
// Record access of the automation server: the open databases, record objects of any table with
// their fields and property paths, and the cursor operations of a record, for programs that drive
// the program from outside. The objects are handed out only by other objects; their lifetime
// follows the references the caller and the objects themselves hold, so a database cannot go
// while a record object of it lives.

#include "base/records/MkTypes.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>
#include <vector>

class TDictionary;
class TRecord;
class TRecordClassInfo;

namespace ComDatenbanken {

class TDatabase;
class TComRecord;
class TComCursor;

// The flags of Check (the record layer's check options as bits).
enum TCoCheckOption : int32_t { coPhysical = 1, coPrimary = 2, coRI = 4, coDenorm = 8, coAttribs = 16, coSecondary = 32 };

// Counted references; the object frees itself when the last one goes.
class TComObjekt {
public:
    virtual ~TComObjekt() = default;
    void AddRef() { ++fRefs; }
    void Release();
    int Refs() const { return fRefs; }

private:
    int fRefs = 0;
};

class TDatabases {
public:
    // The wrapper list over the record layer's open dictionaries, created on the first request.
    static TDatabases& Instanz();
    // Releases every wrapper (the program's end, or a test's next case).
    static void Freigeben();

    int Count() const;
    TDatabase* GetDB(int index);
    TDatabase* GetDBName(const QString& dbName);
    TDatabase* LookUp(TDictionary* dict);
    // Raises while anyone else holds the wrapper, naming the record objects still alive.
    void Remove(TDictionary* dict);
    // The wrapper of a dictionary that is closing: its living record objects are freed first
    // (their handles answer that the object is gone), the refusal Remove would give is logged.
    void Schliessen(TDictionary* dict);
    TDatabase* Vorhanden(TDictionary* dict) const;

private:
    TDatabases() = default;
    std::vector<TDatabase*> fDBs;
};

class TDatabase : public TComObjekt {
public:
    explicit TDatabase(TDictionary* dict) : fDict(dict) { }
    ~TDatabase() override;

    QString name() const;
    QString Location() const;
    // A record object owning a new record of the table (any case) or record class; raises for an
    // unknown name. The caller gets one reference.
    TComRecord* CreateRecord(const QString& tableName);
    TComRecord* CreateRecFromClass(const QString& className);
    void Check(int32_t checkOptions);

    void RegisterRec(TComRecord* cr);
    void UnregisterRec(TComRecord* cr);
    QString GetDependentsInfo() const;
    TDictionary* Dict() const { return fDict; }
    const std::vector<TComRecord*>& KnownRecs() const { return FKnownRecs; }

private:
    TComRecord* Neu(const TRecordClassInfo* cls);
    TDictionary* fDict;
    std::vector<TComRecord*> FKnownRecs;
};

class TComRecord : public TComObjekt {
public:
    TComRecord(TRecord* rec, TComRecord* parent, bool isOwner, TDatabase* db);
    ~TComRecord() override;

    QVariant FieldValue(const QString& fieldName) const;
    void SetFieldValue(const QString& fieldName, const QVariant& v);
    // The value at a property path; a record comes as a new record object (one reference for the
    // caller, this object its parent) or Null for an empty relation. waehrungRoh: an amount as its
    // ten-thousandths in a 64-bit integer.
    struct TWert {
        QVariant wert;
        TComRecord* record = nullptr;
    };
    TWert PropValue(const QString& propPath, bool waehrungRoh = false);
    // A record-typed property takes the record of an other record object, none clears it.
    void SetPropValue(const QString& propPath, const QVariant& v, TComRecord* record = nullptr);
    TComCursor* Cursor();
    TKeyBuffer ExtractToKeyBuffer(int8_t keyNumber);
    QString IdText();
    void CallByName(const QString& methodName);
    void ValidateAndCheck();

    TRecord* Record() const { return fRecord; }
    TComRecord* Parent() const { return fParent; }
    TDatabase* DB() const { return fDB; }
    // A record object of a database that closed: every further call raises.
    void Loesen();

private:
    TRecord* Lebend() const;
    TRecord* fRecord;
    bool fIsOwner;
    std::unique_ptr<TComCursor> fCursor;
    TDatabase* fDB;
    TComRecord* fParent;
};

// The cursor's reference count is its record object's.
class TComCursor {
public:
    explicit TComCursor(TComRecord* comRec) : fComRec(comRec) { }

    void First();
    void Last();
    void Prev();
    void Next();
    void Curr();
    void Get(int16_t operation);
    int8_t KeyNumber() const;
    void SetKeyNumber(int32_t k);
    TKeyBuffer KeyBuffer() const;
    void SetKeyBuffer(const TKeyBuffer& kb);
    // One value per segment of the current key's index, then the key buffer from the record.
    void SetKey(const QVariantList& segments);
    void ExtractToKeyBuffer();
    int16_t Status() const;
    QString Owner() const { return fOwner; }
    void SetOwner(const QString& owner) { fOwner = owner; }
    void Insert(bool ncc);
    void Update(bool ncc);
    void Remove();
    // The statuses tolerated from now on (end of file is always tolerated).
    void SetStatusFilter(const QVariantList& stati);
    int32_t RecordCount() const;

    TComRecord* ComRec() const { return fComRec; }
    void Loesen() { fComRec = nullptr; }

private:
    TRecord* Rec() const;
    TRecord* Schreibend() const;
    void Lauf(int16_t op);
    TComRecord* fComRec;
    QString fOwner;
};

// The failure every member of these objects raises.
[[noreturn]] void Fehler(const QString& text);

// Who acts through the objects: the user of the program's session once the log-in is complete
// and a client is open, with the rights the program's windows check.
struct TComSitzung {
    bool Angemeldet = false;
    QString Benutzer;
    bool Administrator = false;
    bool Fibu = false;
    bool Kore = false;
};
// Set by the program's start; unset, nobody is logged in and every call is refused.
std::function<TComSitzung()>& Sitzung();
// Where every refused call is written (the program's protocol); set by the program's start.
std::function<void(const QString& text)>& Abgewiesen();

// The checks of every member: a logged-in session; a table the user may read (every table of
// the client, the program-global tables but the users' rights, the system tables for
// administrators only, cost accounting with its right) or write (the accounting right, the
// global and system tables for administrators, the tries of log-ins never); and no password or
// other credential ever read or written. Each refusal raises and is written to Abgewiesen.
TComSitzung SitzungPruefen();
void TabellePruefen(TDictionary* dict, const QString& tabelle, bool schreiben);
void FeldPruefen(const QString& tabelle, const QString& feld);

// A value for a field or property from outside: texts of the form yyyy-mm-dd[Thh:mm:ss] become
// dates, everything else passes as it is.
QVariant WertVonAussen(const QVariant& v);

} // namespace ComDatenbanken
