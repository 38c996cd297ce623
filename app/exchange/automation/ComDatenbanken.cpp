/*
 * Wraps the record layer for outside callers in reference-counted objects. A caller starts at the
 * database list, takes the wrapper of a dictionary, lets it create a record object and moves
 * through the table with that object's cursor. Nearly every call on a record or cursor first
 * passes one gate, Lebend or Rec, which tests that the record still exists and asks the session
 * for its rights again. Record objects register with their database and keep it referenced, so
 * closing a database either is refused or detaches them first. The session and the refusal log are
 * replaceable functions, shared by all checks.
 */
#include "app/exchange/automation/ComDatenbanken.h"

#include "app/exchange/engine/ExImDescr.h"
#include "app/exchange/engine/ExImMgr.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"
#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace ComDatenbanken {

namespace {

// Null until the first Instanz and again after Freigeben, so a later Instanz starts with an empty
// list.
TDatabases* glbDatabases = nullptr;

TField* FeldVon(TRecord* rec, const QString& fieldName)
{
    // A record without a table skips the loop and ends in the same error as an unknown field.
    // Fehler does not return, so callers may use the result without testing it for null.
    TTable* t = rec->GetTable();
    for (int i = 0; t && i < t->GetFieldCount(); ++i)
        if (t->GetField(i)->fName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return t->GetField(i);
    Fehler(QStringLiteral("Feld \"%1\" existiert in Tabelle \"%2\" nicht.").arg(fieldName, rec->GetTableName()));
}

std::unique_ptr<TCPropInfoChain> PfadVon(TRecord* rec, const QString& propPath)
{
    // The chain is built from the class alone, before any instance is followed. An unknown path is
    // reported through Fehler, with the path and class in the text.
    try {
        return std::make_unique<TCPropInfoChain>(rec->ClassType(), propPath);
    } catch (const EPropInfoError&) {
        Fehler(QStringLiteral("Eigenschaft \"%1\" existiert in Klasse \"%2\" nicht.").arg(propPath, rec->ClassType()->ClassName()));
    }
}

// A property path reaches the table of the record that holds its last property (a relation may
// lead into another table): that table must be readable and the property no credential.
void PfadPruefen(TRecord* rec, TCPropInfoChain& chain, const QString& propPath, bool schreiben)
{
    // FeldPruefen looks only at the last part of the path, so this first test covers the property
    // name under the starting table.
    FeldPruefen(rec->GetTableName(), propPath);
    const TInstance letzte = chain.LastInstance(rec);
    // The starting record's own table was already checked by Lebend. Only a path that ends in a
    // different record needs a check of that record's dictionary and table.
    if (auto* r = dynamic_cast<TRecord*>(letzte.AsObject()); r && r != rec) {
        TabellePruefen(r->GetDictionary(), r->GetTableName(), schreiben);
        // Repeated because one rule depends on the table: a path ending in Information_4 passes
        // under another table name but is refused once the record reached belongs to SBenutzer.
        FeldPruefen(r->GetTableName(), propPath);
    }
}

QVariant AlsAutomationswert(const QVariant& v, bool waehrungRoh)
{
    // Currency is a type of the record layer that callers cannot read. An amount of 12.50 goes out
    // as the double 12.5, or as the integer 125000 when raw ten-thousandths are wanted, which
    // avoids rounding.
    if (v.typeId() == QMetaType::fromType<Currency>().id()) {
        const Currency c = v.value<Currency>();
        return waehrungRoh ? QVariant(qlonglong(c.Raw())) : QVariant(c.ToDouble());
    }
    return v;
}

} // namespace

void Fehler(const QString& text) { throw Exception(text); }

// ---------------------------------------------------------------- rights

std::function<TComSitzung()>& Sitzung()
{
    // A static inside the function exists from its first use on, so the start code can set it
    // whatever the order of initialisation. The reference returned is the variable itself:
    // assigning to it installs the function.
    static std::function<TComSitzung()> sitzung;
    return sitzung;
}

std::function<void(const QString&)>& Abgewiesen()
{
    static std::function<void(const QString&)> abgewiesen;
    return abgewiesen;
}

namespace {

[[noreturn]] void Verweigert(const TComSitzung& s, const QString& text)
{
    // The log entry carries the user's name, the exception only the reason. Without an installed
    // log the refusal still raises.
    if (Abgewiesen())
        Abgewiesen()(QStringLiteral("Automation abgewiesen (Benutzer '%1'): %2").arg(s.Benutzer, text));
    throw ERightViolation(text);
}

bool TabelleIst(const QString& tabelle, std::initializer_list<const char*> namen)
{
    for (const char* n : namen)
        if (tabelle.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The tables of cost accounting, which its right opens, as the menu's cost-accounting commands.
bool KoreTabelle(const QString& tabelle)
{
    // Only the beginning of the name counts, in any case: "Kostenart" matches through "Kost",
    // while a name with "Kore" in the middle does not.
    return tabelle.startsWith(QLatin1String("Kore"), Qt::CaseInsensitive) || tabelle.startsWith(QLatin1String("Kost"), Qt::CaseInsensitive)
        || tabelle.startsWith(QLatin1String("Umlage"), Qt::CaseInsensitive);
}

} // namespace

TComSitzung SitzungPruefen()
{
    // The session is asked anew at each check, so a log-off or changed right takes effect with the
    // next call. With no function installed the default session has Angemeldet false and is
    // refused below.
    const TComSitzung s = Sitzung() ? Sitzung()() : TComSitzung();
    if (!s.Angemeldet)
        Verweigert(s, QStringLiteral("Zuerst Anmelden!"));
    return s;
}

void TabellePruefen(TDictionary* dict, const QString& tabelle, bool schreiben)
{
    const TComSitzung s = SitzungPruefen();
    // A null dictionary gives an empty name, which matches neither special database and so falls
    // under the rules for the remaining ones at the end.
    const QString db = dict ? dict->fName : QString();
    const QString was = schreiben ? QStringLiteral("schreiben") : QStringLiteral("lesen");
    // Verweigert throws, so a call of nein ends the whole check; the ifs below need no else.
    const auto nein = [&](const QString& grund) {
        Verweigert(s, QStringLiteral("Der Benutzer darf die Tabelle \"%1\" nicht %2 (%3).").arg(tabelle, was, grund));
    };
    if (db.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0) {
        // The users and their log-in tries: the user administration is for administrators; the
        // tries only the log-in itself writes.
        if (!s.Administrator)
            nein(QStringLiteral("nur für Administratoren"));
        // Administrators have passed the test above, yet even they cannot write this table from
        // here.
        if (schreiben && TabelleIst(tabelle, {"SAnmeldeversuch"}))
            nein(QStringLiteral("nur die Anmeldung selbst"));
        return;
    }
    if (db.compare(QLatin1String("Fibu"), Qt::CaseInsensitive) == 0) {
        // Any logged-in user may read this database except for the two tables named; writing any
        // of its tables needs an administrator.
        if ((schreiben || TabelleIst(tabelle, {"Mandantenrecht", "PBenutzer"})) && !s.Administrator)
            nein(QStringLiteral("nur für Administratoren"));
        return;
    }
    // The two rights add up: reading a cost-accounting table needs Kore, writing it needs Kore and
    // Fibu. The administrator flag is not consulted for these databases.
    if (KoreTabelle(tabelle) && !s.Kore)
        nein(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Kore\" ausgewählt sein"));
    if (schreiben && !s.Fibu)
        nein(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Fibu\" ausgewählt sein"));
}

void FeldPruefen(const QString& tabelle, const QString& feld)
{
    // Credentials stay in the program: no automation client reads or sets them, encrypted or not.
    static const QRegularExpression geheim(QStringLiteral("passw|kennw|(^|_)pin$|apikey|api_key|secret|token|teilnehmerkenn|benutzerkennung"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only the part after the last dot is tested: "Kunde.Passwort" becomes "Passwort" and is
    // refused. The pin rule needs the whole name or an underscore before it, so "Karten_Pin"
    // matches and "Pinnwand" does not.
    const QString name = feld.section(u'.', -1).trimmed();
    const bool ticket = TabelleIst(tabelle, {"SBenutzer"}) && name.compare(QLatin1String("Information_4"), Qt::CaseInsensitive) == 0;
    // Asks the session directly instead of through SitzungPruefen, so the refusal is raised and
    // logged as a credential refusal even when nobody is logged in.
    if (geheim.match(name).hasMatch() || ticket)
        Verweigert(Sitzung() ? Sitzung()() : TComSitzung(),
                   QStringLiteral("\"%1\" ist ein Zugangsdatum und über die Automation weder lesbar noch änderbar.").arg(feld));
}

void TComObjekt::Release()
{
    // Objects start with a count of zero, so whoever creates one must call AddRef before handing
    // it on. They must live on the heap, and after Release the pointer may no longer be used.
    if (--fRefs <= 0)
        delete this;
}

QVariant WertVonAussen(const QVariant& v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(T\\d{2}:\\d{2}(:\\d{2})?)?$"));
    const QString s = v.toString();
    if (!iso.match(s).hasMatch())
        return v;
    // Ten characters are the date alone. The pattern tests only the shape: the 30th of February
    // fits it but gives no valid date, and the text is then passed on unchanged.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : v;
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    return dt.isValid() ? QVariant(dt) : v;
}

// ---------------------------------------------------------------- TDatabases

TDatabases& TDatabases::Instanz()
{
    if (!glbDatabases)
        glbDatabases = new TDatabases;
    return *glbDatabases;
}

void TDatabases::Freigeben()
{
    if (!glbDatabases)
        return;
    TDatabases* d = glbDatabases;
    // Schliessen takes the wrapper out of the list whether or not records are still alive, so
    // taking the front entry each time comes to an end.
    while (!d->fDBs.empty())
        d->Schliessen(d->fDBs.front()->Dict());
    glbDatabases = nullptr;
    delete d;
}

int TDatabases::Count() const
{
    SitzungPruefen();
    // Counts the open dictionaries, not the wrappers, which come into being only when asked for.
    return Dictionaries()->GetDictCount();
}

TDatabase* TDatabases::GetDB(int index)
{
    SitzungPruefen();
    if (index < 0 || index >= Count())
        Fehler(QStringLiteral("Datenbank %1 existiert nicht.").arg(index));
    return LookUp(Dictionaries()->GetDictionary(index));
}

TDatabase* TDatabases::GetDBName(const QString& dbName)
{
    SitzungPruefen();
    TDictionary* d = Dictionaries()->GetDictByName(dbName);
    if (!d)
        Fehler(QStringLiteral("Datenbank \"%1\" existiert nicht.").arg(dbName));
    return LookUp(d);
}

TDatabase* TDatabases::Vorhanden(TDictionary* dict) const
{
    // Searches without creating a wrapper and without a session check, so it also works while a
    // dictionary closes and nobody is logged in.
    for (TDatabase* db : fDBs)
        if (db->Dict() == dict)
            return db;
    return nullptr;
}

TDatabase* TDatabases::LookUp(TDictionary* dict)
{
    if (TDatabase* db = Vorhanden(dict))
        return db;
    // One wrapper per dictionary: later requests get the same object. The reference taken here
    // belongs to the list and is the one Remove allows for.
    auto* db = new TDatabase(dict);
    db->AddRef();
    fDBs.insert(fDBs.begin(), db);
    return db;
}

void TDatabases::Remove(TDictionary* dict)
{
    TDatabase* db = Vorhanden(dict);
    if (!db)
        return;
    // One reference is the list's own and each registered record object adds another. With two
    // living records the count is 3 and the removal is refused.
    if (db->Refs() > 1)
        Fehler(QStringLiteral("Datenbank \"%1\" kann nicht geschlossen werden, da sie verwendet wird.\r\n"
                              "Referenzen zu folgenden Tabellen existieren noch:")
                   .arg(db->name())
               + db->GetDependentsInfo());
    // The entry goes before the release, because the release may delete the wrapper and the list
    // would keep a dead pointer.
    fDBs.erase(std::find(fDBs.begin(), fDBs.end(), db));
    db->Release();
}

void TDatabases::Schliessen(TDictionary* dict)
{
    TDatabase* db = Vorhanden(dict);
    if (!db)
        return;
    try {
        // The ordinary way succeeds when no one else holds the wrapper. Otherwise the refusal is
        // logged and the closing goes on by force below.
        Remove(dict);
        return;
    } catch (const Exception& e) {
        LogException(&e);
    }
    // The records live in the closing dictionary: the objects stay for their holders, empty.
    const std::vector<TComRecord*> lebend = db->KnownRecs();
    for (TComRecord* cr : lebend)
        cr->Loesen();
    fDBs.erase(std::find(fDBs.begin(), fDBs.end(), db));
    db->Release();
}

// ---------------------------------------------------------------- TDatabase

TDatabase::~TDatabase() = default;

QString TDatabase::name() const { return fDict ? fDict->fName : QString(); }

QString TDatabase::Location() const
{
    if (!fDict)
        return QString();
    const QString loc = fDict->fLocation;
    // A relative location is resolved against the program's directory, not the current one. The
    // result always ends in a slash, so file names can be appended directly.
    if (QDir::isAbsolutePath(loc))
        return QDir::cleanPath(loc) + QLatin1Char('/');
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(loc)) + QLatin1Char('/');
}

TComRecord* TDatabase::Neu(const TRecordClassInfo* cls)
{
    TTable* t = cls->GetTable();
    TRecord* rec = t ? ExImNewRecord(t) : cls->Create();
    // The record must belong to this wrapper's dictionary, since rights and table checks ask the
    // record for it.
    if (rec->GetDictionary() != fDict)
        rec->SetDictionary(fDict);
    // The new object owns its record and has no parent. Its constructor registers it here; the
    // AddRef that follows is the caller's reference.
    auto* cr = new TComRecord(rec, nullptr, true, this);
    cr->AddRef();
    return cr;
}

TComRecord* TDatabase::CreateRecord(const QString& tableName)
{
    TTable* t = fDict ? fDict->GetTableByUpcaseName(tableName.toUpper()) : nullptr;
    const TRecordClassInfo* cls = t ? TBaseMgr::RecordClassFor(t) : nullptr;
    // Comes before the test for an unknown name, so without a log-in the answer is the same
    // whether or not the table exists.
    SitzungPruefen();
    if (!cls)
        Fehler(QStringLiteral("Tabelle \"%1\" existiert in Datenbank \"%2\" nicht.").arg(tableName, name()));
    // Read access is enough to obtain the object. Insert, Update and Remove ask for write access
    // later, through the cursor.
    TabellePruefen(fDict, t->fName, false);
    return Neu(cls);
}

TComRecord* TDatabase::CreateRecFromClass(const QString& className)
{
    const TRecordClassInfo* cls = fDict ? fDict->GetRecordsByName(className) : nullptr;
    SitzungPruefen();
    if (!cls)
        Fehler(QStringLiteral("Satzklasse \"%1\" existiert in Datenbank \"%2\" nicht.").arg(className, name()));
    TTable* t = cls->GetTable();
    // A class without a table is checked under its class name instead.
    TabellePruefen(fDict, t ? t->fName : cls->ClassName(), false);
    return Neu(cls);
}

void TDatabase::Check(int32_t checkOptions)
{
    if (!fDict)
        Fehler(QStringLiteral("Die Datenbank ist geschlossen."));
    // The database check of the program's menu is for administrators.
    const TComSitzung s = SitzungPruefen();
    if (!s.Administrator)
        Verweigert(s, QStringLiteral("Nur Administratoren dürfen diese Funktion ausführen!"));
    // The mask keeps the six flags of TCoCheckOption, 1+2+4+8+16+32 = 63, and drops other bits: 65
    // becomes 1, coPhysical.
    fDict->Check(TCheckOptions(checkOptions & 0x3F));
}

void TDatabase::RegisterRec(TComRecord* cr)
{
    FKnownRecs.push_back(cr);
    // This reference keeps the wrapper alive as long as the record is registered; UnregisterRec
    // gives it back.
    AddRef();
}

void TDatabase::UnregisterRec(TComRecord* cr)
{
    auto it = std::find(FKnownRecs.begin(), FKnownRecs.end(), cr);
    // A record not in the list gives nothing back, so the count cannot fall twice for one
    // registration.
    if (it == FKnownRecs.end())
        return;
    FKnownRecs.erase(it);
    // May delete this wrapper, so nothing may follow.
    Release();
}

QString TDatabase::GetDependentsInfo() const
{
    const auto kennung = [](const TComRecord* cr) {
        // A parent may already be detached and then shows only its number: the low 32 bits of the
        // object's address as eight hex digits.
        const QString tabelle = cr->Record() ? cr->Record()->GetTableName() : QString();
        return tabelle + QStringLiteral("[%1]").arg(quintptr(cr) & 0xFFFFFFFFu, 8, 16, QLatin1Char('0'));
    };
    QString s;
    for (const TComRecord* cr : FKnownRecs) {
        s += QStringLiteral("\r\n") + kennung(cr);
        // Each line lists a record and then the objects it came from, up to the one without a
        // parent, joined by "->".
        for (const TComRecord* p = cr->Parent(); p; p = p->Parent())
            s += QStringLiteral("->") + kennung(p);
    }
    return s;
}

// ---------------------------------------------------------------- TComRecord

TComRecord::TComRecord(TRecord* rec, TComRecord* parent, bool isOwner, TDatabase* db)
    : fRecord(rec), fIsOwner(isOwner), fDB(db), fParent(parent)
{
    // A child's record belongs to its parent's, so the parent must outlive the child.
    if (fParent)
        fParent->AddRef();
    if (fDB)
        fDB->RegisterRec(this);
}

TComRecord::~TComRecord()
{
    // The cursor loses its back pointer first, then the record goes, and the parent is released
    // last because that may delete it.
    if (fCursor)
        fCursor->Loesen();
    fCursor.reset();
    Loesen();
    if (fParent)
        fParent->Release();
}

void TComRecord::Loesen()
{
    // A child only forgets its pointer, so it does not matter whether its parent's record was
    // deleted before. A second call finds everything empty and does nothing.
    if (fIsOwner)
        delete fRecord;
    fRecord = nullptr;
    fIsOwner = false;
    if (TDatabase* db = fDB) {
        // Cleared before unregistering, since UnregisterRec may delete the wrapper.
        fDB = nullptr;
        db->UnregisterRec(this);
    }
}

TRecord* TComRecord::Lebend() const
{
    // The gate of the members that use the record: a detached object raises here, and read access
    // is checked at every call.
    if (!fRecord)
        Fehler(QStringLiteral("Der Datensatz gehört zu einer geschlossenen Datenbank."));
    TabellePruefen(fRecord->GetDictionary(), fRecord->GetTableName(), false);
    return fRecord;
}

QVariant TComRecord::FieldValue(const QString& fieldName) const
{
    TRecord* rec = Lebend();
    FeldPruefen(rec->GetTableName(), fieldName);
    std::unique_ptr<TValue> v(FeldVon(rec, fieldName)->CreateValue(rec));
    return AlsAutomationswert(v->GetAsVariant(), false);
}

void TComRecord::SetFieldValue(const QString& fieldName, const QVariant& wert)
{
    TRecord* rec = Lebend();
    FeldPruefen(rec->GetTableName(), fieldName);
    // The value object is created on the record itself, so setting it is the last step; a property
    // needs SaveValue in addition.
    std::unique_ptr<TValue> v(FeldVon(rec, fieldName)->CreateValue(rec));
    v->SetAsVariant(WertVonAussen(wert));
}

TComRecord::TWert TComRecord::PropValue(const QString& propPath, bool waehrungRoh)
{
    TRecord* rec = Lebend();
    const auto chain = PfadVon(rec, propPath);
    PfadPruefen(rec, *chain, propPath, false);
    TWert w;
    if (chain->GetLastProp()->GetKind() == tkClass) {
        const TInstance letzte = chain->LastInstance(rec);
        const TInstance obj = letzte ? chain->GetLastProp()->GetObjProp(letzte) : TInstance();
        // Objects that are not records give an empty result, just like an empty relation.
        auto* r = dynamic_cast<TRecord*>(obj.AsObject());
        // An empty relation reads no record.
        if (!r || r->GetPB()->status() != 0)
            return w;
        // The child does not own its record but keeps this object alive. Its own table is checked
        // when it is used, by its Lebend. Each call makes a new object.
        w.record = new TComRecord(r, this, false, fDB);
        w.record->AddRef();
        return w;
    }
    std::unique_ptr<TValue> v = chain->CreateValue(rec);
    if (v)
        w.wert = AlsAutomationswert(v->GetAsVariant(), waehrungRoh);
    return w;
}

void TComRecord::SetPropValue(const QString& propPath, const QVariant& wert, TComRecord* record)
{
    TRecord* rec = Lebend();
    const auto chain = PfadVon(rec, propPath);
    PfadPruefen(rec, *chain, propPath, false);
    TCPropInfo* letzte = chain->GetLastProp();
    if (letzte->GetNoWrite())
        Fehler(QStringLiteral("Eigenschaft \"%1\" kann nicht geschrieben werden.").arg(propPath));
    if (letzte->GetKind() == tkClass) {
        const TInstance ziel = chain->LastInstance(rec);
        ::SetObjProp(ziel, letzte->GetPropInfo(), record ? TInstance(record->Lebend()) : TInstance());
        return;
    }
    std::unique_ptr<TValue> v = chain->CreateValue(rec);
    if (!v)
        Fehler(QStringLiteral("Eigenschaft \"%1\" hat keinen Wert.").arg(propPath));
    v->SetAsVariant(WertVonAussen(wert));
    // Setting v alone does not carry the value along the path; this call stores it.
    chain->SaveValue(rec, v.get());
}

TComCursor* TComRecord::Cursor()
{
    Lebend();
    // One cursor per record object, made at the first request and freed with it. The empty filter
    // leaves only status 9 tolerated.
    if (!fCursor) {
        fCursor = std::make_unique<TComCursor>(this);
        fCursor->SetStatusFilter({});
    }
    return fCursor.get();
}

TKeyBuffer TComRecord::ExtractToKeyBuffer(int8_t keyNumber)
{
    TRecord* rec = Lebend();
    if (!rec->GetTable() || !rec->GetTable()->GetIndexByNo(keyNumber))
        Fehler(QStringLiteral("Schlüssel %1 existiert in Tabelle \"%2\" nicht.").arg(keyNumber).arg(rec->GetTableName()));
    return rec->ExtractToKeyBuffer(keyNumber);
}

QString TComRecord::IdText() { return Lebend()->IdText(); }

void TComRecord::CallByName(const QString& methodName)
{
    TRecord* rec = Lebend();
    // A method may change the record and what hangs on it: the user must be allowed to write.
    TabellePruefen(rec->GetDictionary(), rec->GetTableName(), true);
    // Method names go through the credential test too, so one containing "token" is refused.
    FeldPruefen(rec->GetTableName(), methodName);
    if (!TCTypeInfo(rec->ClassType()).CallByName(TInstance(rec), methodName))
        Fehler(QStringLiteral("Methode \"%1\" existiert in Klasse \"%2\" nicht.").arg(methodName, rec->ClassType()->ClassName()));
}

void TComRecord::ValidateAndCheck() { Lebend()->ValidateAndCheck(); }

// ---------------------------------------------------------------- TComCursor

TRecord* TComCursor::Rec() const
{
    // The first case arises when the record object is destroyed, the second when its database has
    // closed.
    if (!fComRec || !fComRec->Record())
        Fehler(QStringLiteral("Der Datensatz des Cursors existiert nicht mehr."));
    TRecord* rec = fComRec->Record();
    TabellePruefen(rec->GetDictionary(), rec->GetTableName(), false);
    return rec;
}

TRecord* TComCursor::Schreibend() const
{
    // Rec comes first, so a dead record or missing read access is reported before write access is
    // asked for.
    TRecord* rec = Rec();
    TabellePruefen(rec->GetDictionary(), rec->GetTableName(), true);
    return rec;
}

// All moves end here and need read access only; the numbers below are passed on to the record
// layer as operations.
void TComCursor::Lauf(int16_t op) { Rec()->GetPB()->Get(op); }

void TComCursor::First() { Lauf(12); }
void TComCursor::Last() { Lauf(13); }
void TComCursor::Prev() { Lauf(7); }
void TComCursor::Next() { Lauf(6); }
void TComCursor::Curr() { Lauf(5); }
void TComCursor::Get(int16_t operation) { Lauf(operation); }

int8_t TComCursor::KeyNumber() const { return Rec()->GetPB()->keyNo(); }

// Takes a wide number so that one out of range can be refused: cast to eight bits, 200 would turn
// into -56.
void TComCursor::SetKeyNumber(int32_t k)
{
    // Kept as the record layer keeps it; a key the table lacks fails at the next read.
    if (k < -128 || k > 127)
        Fehler(QStringLiteral("%1 ist keine Schlüsselnummer.").arg(k));
    Rec()->GetPB()->SetKeyNo(int8_t(k));
}

TKeyBuffer TComCursor::KeyBuffer() const { return Rec()->GetPB()->keyBuffer(); }

void TComCursor::SetKeyBuffer(const TKeyBuffer& kb) { Rec()->GetPB()->keyBuffer() = kb; }

void TComCursor::SetKey(const QVariantList& segments)
{
    TRecord* rec = Rec();
    TMkPB* pb = rec->GetPB();
    TIndex* idx = rec->GetTable() ? rec->GetTable()->GetIndexByNo(pb->keyNo()) : nullptr;
    if (!idx)
        Fehler(QStringLiteral("Schlüssel %1 existiert in Tabelle \"%2\" nicht.").arg(pb->keyNo()).arg(rec->GetTableName()));
    // Fewer values than segments are allowed. With three segments and two values the third keeps
    // what the record holds.
    if (segments.size() > idx->GetSegmentCount())
        Fehler(QStringLiteral("Schlüssel %1 hat %2 Segmente, angegeben sind %3.")
                   .arg(idx->fName)
                   .arg(idx->GetSegmentCount())
                   .arg(segments.size()));
    // The values are written into the record's fields, so the record changes along with the key.
    // If a later value fails, the earlier ones stay set.
    for (qsizetype i = 0; i < segments.size(); ++i) {
        FeldPruefen(rec->GetTableName(), idx->GetSegment(int(i))->fField->fName);
        std::unique_ptr<TValue> v(idx->GetSegment(int(i))->fField->CreateValue(rec));
        v->SetAsVariant(WertVonAussen(segments[i]));
    }
    pb->ExtractToKeyBuffer();
}

void TComCursor::ExtractToKeyBuffer() { Rec()->GetPB()->ExtractToKeyBuffer(); }

int16_t TComCursor::Status() const { return Rec()->GetPB()->status(); }

void TComCursor::Insert(bool ncc)
{
    TMkPB* pb = Schreibend()->GetPB();
    ncc ? pb->NCCInsert() : pb->Insert();
}

void TComCursor::Update(bool ncc)
{
    TMkPB* pb = Schreibend()->GetPB();
    ncc ? pb->NCCUpdate() : pb->Update();
}

void TComCursor::Remove() { Schreibend()->GetPB()->Remove(); }

void TComCursor::SetStatusFilter(const QVariantList& stati)
{
    TRecord* rec = Rec();
    // Every call builds a new list that replaces the old one: {4} gives 9 and 4, a following empty
    // call only 9. A bad entry raises before the filter is touched.
    std::vector<int16_t> liste {9};
    for (const QVariant& s : stati) {
        bool ok = false;
        const int n = s.toInt(&ok);
        if (!ok || n < 0 || n > 32767)
            Fehler(QStringLiteral("\"%1\" ist kein Status.").arg(s.toString()));
        liste.push_back(int16_t(n));
    }
    TMkPB* pb = rec->GetPB();
    pb->fStatusFilter = std::make_unique<TStatusSet>(liste.data(), int(liste.size()));
    // The key buffer is rebuilt from the record as well, so a buffer set by hand must be set after
    // the filter.
    pb->ExtractToKeyBuffer();
}

int32_t TComCursor::RecordCount() const { return Rec()->GetPB()->GetRecCount(); }

} // namespace ComDatenbanken
