/*
 * Sets up and takes down the database that the record tests run on, and supplies the record
 * classes and helpers they share. SetUp builds the dictionary in memory, binds the record classes
 * to its tables and then creates matching engine files in a temporary folder. The column layout is
 * therefore stated three times, in the row structs, the fields and the key specs, and these have
 * to agree. The static table infos reach the current dictionary through g_testDict, so SetUp must
 * set it before binding and TearDown must clear the bindings again. The helpers go through a
 * record's own block, while OtherClient calls the engine directly under a separate client id.
 */
#include "base/records/tests/RecordsFixture.h"

#include "base/utils/PelkitStrUtils.h"

#include <cstring>
#include <dlfcn.h>

TDictionary* g_testDict = nullptr;

namespace {
// The infos store the address of g_testDict and not its value, so they can be built before any
// dictionary exists and follow each test to its new one.
TTableInfo tiKonto {QStringLiteral("Konto"), {}, &g_testDict};
TTableInfo tiBuchung {QStringLiteral("Buchung"), {}, &g_testDict};
TTableInfo tiVar {QStringLiteral("VarText"), {}, &g_testDict};
} // namespace

QK_DEFINE_CLASS_EX(TKonto, "RecordsFixture", [](auto& m) {
    m.SetTableInfo(&tiKonto);
    // The row size has to match the struct that the fields in SetUp describe.
    m.SetRowSize(sizeof(KontoRow));
    m.AddProp(QStringLiteral("Geloescht"), GetTypeInfoPP(tikBoolean), QK_GETORD(TKonto, GetGeloescht),
              QK_SETORD(TKonto, SetGeloescht));
})
QK_DEFINE_CLASS_EX(TBuchung, "RecordsFixture", [](auto& m) {
    m.SetTableInfo(&tiBuchung);
    m.SetRowSize(sizeof(BuchungRow));
})
QK_DEFINE_CLASS(TKontoLogged, "RecordsFixture")
QK_DEFINE_CLASS_EX(TVarText, "RecordsFixture", [](auto& m) { m.SetTableInfo(&tiVar); })

void TKonto::Set(int32_t nr, const QString& name, int64_t saldo)
{
    // Geloescht is not touched here, so a record that is set again keeps its mark.
    d.Nummer = nr;
    StrToChar(name, d.Name, 20);
    d.Saldo = saldo;
}

void TBuchung::Set(int32_t konto, int64_t betrag, const QString& kontoName)
{
    // With Id at 0 the engine assigns the next auto-increment number on insert.
    d.Id = 0;
    d.Konto = konto;
    StrToChar(kontoName, d.KontoName, 20);
    d.Betrag = betrag;
}

bool TKontoLogged::BeforeInsert()
{
    // The call is logged before the flags are looked at, so a hook that raises or refuses still
    // leaves its entry. If both flags are set, raise wins.
    note("BeforeInsert");
    if (raise)
        throw Exception(QStringLiteral("hook failed"));
    // A refusal ends the expression early, and the inherited hook is not called.
    return !refuse && TKonto::BeforeInsert();
}
void TKontoLogged::AfterInsert(int16_t s) { note("AfterInsert " + std::to_string(s)); TKonto::AfterInsert(s); }
bool TKontoLogged::BeforeUpdate()
{
    note("BeforeUpdate");
    if (raise)
        throw Exception(QStringLiteral("hook failed"));
    return !refuse && TKonto::BeforeUpdate();
}
void TKontoLogged::AfterUpdate(int16_t s) { note("AfterUpdate " + std::to_string(s)); TKonto::AfterUpdate(s); }
bool TKontoLogged::BeforeRemove()
{
    note("BeforeRemove");
    return !refuse && TKonto::BeforeRemove();
}
void TKontoLogged::AfterRemove(int16_t s) { note("AfterRemove " + std::to_string(s)); }
bool TKontoLogged::BeforeGet()
{
    note("BeforeGet");
    // The answer depends on refuse alone; neither raise nor the inherited hook plays a part.
    return !refuse;
}
void TKontoLogged::AfterGet(int16_t s) { note("AfterGet " + std::to_string(s)); TKonto::AfterGet(s); }
void TKontoLogged::DBStateNotify(int16_t s) { note("DBStateNotify " + std::to_string(s)); }

std::string OpName(TDBChangeOp op)
{
    // The op serves directly as the index, so the names must stand in the order of TDBChangeOp,
    // and a new op needs its entry at the same place.
    static const char* names[] = {"coInsert", "coUpdate", "coRemove", "coPreInsert", "coPreUpdate", "coPreRemove",
                                  "coBeforeInsert", "coBeforeUpdate", "coBeforeRemove", "coAfterInsert",
                                  "coAfterUpdate", "coAfterRemove", "coGet", "coPreGet", "coBeforGet", "coAfterGet"};
    return names[op];
}

void TLogListener::Notification(TDBChangeOp op, TRecord*) { add(OpName(op)); }

namespace {
TKeySpec seg(uint16_t pos, uint16_t len, uint16_t flags, uint8_t type)
{
    // The empty braces zero the members of the key spec that are not set below.
    TKeySpec k {};
    k.KeyPos = pos;
    k.KeyLen = len;
    k.KeyFlags = flags;
    k.KeyType = type;
    return k;
}
} // namespace

int16_t RecordsTest::CreateTableFile(const QString& location, uint16_t recordLen, const std::vector<TKeySpec>& keys,
                                     uint16_t fileFlags)
{
    TFileSpec spec {};
    spec.RecordLen = recordLen;
    spec.PageSize = 4096;
    uint16_t indexes = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        spec.KeyBuff[i] = keys[i];
        // A spec with bit 0x10 is stored but not counted, so Indices is the number of keys and not
        // of segments: three specs, the first with that bit, give 2.
        if (!(keys[i].KeyFlags & 0x10))
            ++indexes;
    }
    spec.Indices = indexes;
    spec.FileFlags = fileFlags;
    // Location and file name are joined as they are, without adding a separator.
    return CreateFile(dict->fLocation + location, spec, -1);
}

void RecordsTest::SetUp()
{
    folder = std::make_unique<qktest::TempFolder>();
    dict = TDictionary::CreateEmpty(QStringLiteral("Test"), folder->path(), 0);
    // Must come before the GetTable calls below, which find the dictionary through this pointer.
    g_testDict = dict;

    kontoTable = dict->AddTable(new TTable(1, QStringLiteral("Konto"), QStringLiteral("Konto.dat")));
    // The last two arguments are offset and length in the packed row: 0+4, 4+20, 24+8 and 32+1
    // make the 33 bytes of KontoRow. The key specs further down count from 1, so Name is at 4 here
    // and at 5 there.
    auto* kNr = new TField(1, QStringLiteral("Nummer"), 1, 0, 4);
    auto* kName = new TField(2, QStringLiteral("Name"), 0, 4, 20);
    auto* kSaldo = new TField(3, QStringLiteral("Saldo"), 19, 24, 8);
    auto* kDel = new TField(4, QStringLiteral("Geloescht"), 7, 32, 1);
    for (TField* f : {kNr, kName, kSaldo, kDel})
        kontoTable->AddField(f);
    // Tables, fields and indexes are handed over as they are added; nothing but the dictionary is
    // deleted in TearDown.
    auto* k0 = new TIndex(kontoTable, 0, QStringLiteral("Nummer"), 0x02);
    k0->AddSegment(kNr);
    kontoTable->AddIndex(k0);
    auto* k1 = new TIndex(kontoTable, 1, QStringLiteral("Name"), 0x03);
    k1->AddSegment(kName, 0x20);
    kontoTable->AddIndex(k1);

    buchungTable = dict->AddTable(new TTable(2, QStringLiteral("Buchung"), QStringLiteral("Buchung.dat")));
    // The offsets 0, 4, 8 and 28 follow BuchungRow, whose size is 36.
    auto* bId = new TField(10, QStringLiteral("Id"), 15, 0, 4);
    auto* bKonto = new TField(11, QStringLiteral("Konto"), 1, 4, 4);
    auto* bName = new TField(12, QStringLiteral("KontoName"), 0, 8, 20);
    auto* bBetrag = new TField(13, QStringLiteral("Betrag"), 19, 28, 8);
    for (TField* f : {bId, bKonto, bName, bBetrag})
        buchungTable->AddField(f);
    auto* b0 = new TIndex(buchungTable, 0, QString(), 0x00);
    b0->AddSegment(bId);
    buchungTable->AddIndex(b0);
    auto* b1 = new TIndex(buchungTable, 1, QStringLiteral("Konto"), 0x03);
    b1->AddSegment(bKonto);
    buchungTable->AddIndex(b1);

    varTable = dict->AddTable(new TTable(3, QStringLiteral("VarText"), QStringLiteral("VarText.dat")));
    auto* vId = new TField(20, QStringLiteral("Id"), 1, 0, 4);
    auto* vText = new TField(21, QStringLiteral("Text"), 12, 4, 4000);
    varTable->AddField(vId);
    varTable->AddField(vText);
    auto* v0 = new TIndex(varTable, 0, QStringLiteral("Id"), 0x00);
    v0->AddSegment(vId);
    varTable->AddIndex(v0);

    // Opening a dictionary binds the record classes the program knows to their tables.
    for (TRecordClass cls : {TKonto::StaticClass(), TBuchung::StaticClass(), TVarText::StaticClass()})
        cls->GetTable();

    // A failed ASSERT in SetUp makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_EQ(0, CreateTableFile(QStringLiteral("Konto.dat"), sizeof(KontoRow),
                                 {seg(1, 4, 0x102, 1), seg(5, 20, 0x503, 0)}));
    ASSERT_EQ(0, CreateTableFile(QStringLiteral("Buchung.dat"), sizeof(BuchungRow),
                                 {seg(1, 4, 0x100, 15), seg(5, 4, 0x103, 1)}));
    // The record length covers the 4 bytes of Id only; the text from offset 4 on is the variable
    // part.
    ASSERT_EQ(0, CreateTableFile(QStringLiteral("VarText.dat"), 4, {seg(1, 4, 0x100, 1)}, 0x0001));
}

void RecordsTest::TearDown()
{
    // Open transactions and snapshots are ended first, while the dictionary and its files still
    // exist.
    AbortAnyTransaction();
    AbortAnySnapshot();
    SetSerialRec(nullptr);
    // The infos are static and outlive the dictionary. Without the reset, the next test would find
    // its classes bound to deleted tables.
    for (TTableInfo* ti : {&tiKonto, &tiBuchung, &tiVar})
        ti->info = nullptr;
    delete dict;
    dict = nullptr;
    g_testDict = nullptr;
    // The folder goes last, since the table files live in it.
    folder.reset();
}

TRelate* RecordsTest::AddKontoRelation(TRelationKind kind, TDeleteRule rule, bool withDenorm)
{
    auto* rel = new TRelate(1, QStringLiteral("KontoBuchung"), kontoTable, kontoTable->GetIndexByNo(0), buchungTable,
                            buchungTable->GetIndexByNo(1), kind, rule);
    if (withDenorm) {
        // Denormalised fields are added in pairs: first the copy in Buchung, then its source in
        // Konto.
        rel->AddDenField(buchungTable->GetFieldByName(QStringLiteral("KontoName")));
        rel->AddDenField(kontoTable->GetFieldByName(QStringLiteral("Name")));
    }
    return dict->AddRelation(rel);
}

void RecordsTest::InsertKonto(int32_t nr, const QString& name, int64_t saldo)
{
    TKonto k;
    k.Set(nr, name, saldo);
    k.GetPB()->Insert();
}

int32_t RecordsTest::InsertBuchung(int32_t konto, int64_t betrag, const QString& kontoName)
{
    TBuchung b;
    b.Set(konto, betrag, kontoName);
    b.GetPB()->Insert();
    // Insert has put the assigned number into the record, so this is the real id and no longer the
    // 0 from Set.
    return b.d.Id;
}

int RecordsTest::CountRecords(TRecordClass cls)
{
    std::unique_ptr<TRecord> r(cls->Create());
    return r->GetPB()->GetRecCount();
}

bool RecordsTest::ReadKonto(int32_t nr, TKonto& k)
{
    TMkPB* pb = k.GetPB();
    // Status 4 is let through, so a missing number ends up in fStatus and gives false instead of
    // an exception.
    pb->SetStatusFilter({4});
    pb->fKeyNo = 0;
    // Segments are appended to the buffer, so what an earlier read left there has to go first.
    ClearKeyBuffer(*pb->fKeyBuffer);
    AddLongintKeySegment(*pb->fKeyBuffer, nr);
    pb->Curr();
    return pb->fStatus == 0;
}

OtherClient::OtherClient(int16_t no)
{
    id.charID[0] = 'X';
    id.charID[1] = 'P';
    id.noID = no;
}

int16_t OtherClient::Call(int16_t op, void* data, int32_t& len, void* key, uint8_t keyLen, int8_t keyNo)
{
    BindToLibrary();
    return BtrvCallID(op, &pos, data, &len, key, keyLen, keyNo, &id);
}

int16_t OtherClient::Open(const QString& file)
{
    // Quotes and closing zero included, the name may take at most 255 bytes, because its length is
    // passed as a uint8_t. The zero comes from the cleared array and is counted by the + 1 below.
    QByteArray name = StrToAnsi(QLatin1Char('"') + file + QLatin1Char('"'));
    uint8_t key[256] = {};
    std::memcpy(key, name.constData(), size_t(name.size()));
    uint8_t data[8] = {};
    int32_t len = 0;
    return Call(0, data, len, key, uint8_t(name.size() + 1), 0);
}

void InjectStatus(int16_t op, int16_t status, int32_t count)
{
    // The library has to be bound first, as the hook is looked up by name in its handle. If it is
    // not found, the ASSERT marks the test as failed and leaves only this function.
    BindToLibrary();
    using Fn = void (*)(int16_t, int16_t, int32_t);
    auto fn = reinterpret_cast<Fn>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
    ASSERT_NE(fn, nullptr);
    fn(op, status, count);
}

TKeyBuffer LongKey(int32_t v)
{
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, v);
    return kb;
}
