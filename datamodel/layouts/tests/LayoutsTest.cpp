// The generated layouts of a small schema with every field kind, over the real engine: record
// lengths and offsets against the compiled dictionary, round trips of every table through every
// key, defaults, upper-casing, accessors, key setters and builders, and relation slots in order.

#include "datamodel/layouts/DLayoutTestBase.h"
#include "datamodel/layouts/SchemaFiles.h"
#include "datamodel/layouts/tests/LayoutRoundTrip.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTime>

#include <cstring>
#include <memory>

using namespace LayoutTest;

namespace {

class Layouts : public ::testing::Test {
protected:
    // The schema is compiled once; every test works on a fresh copy of the created files.
    static void SetUpTestSuite()
    {
        compiled = new qktest::TempFolder;
        compiledDb = CompileTemplateDatabase(QStringLiteral(QK_LAYOUT_TEST_SCHEMA), compiled->path());
    }
    static void TearDownTestSuite()
    {
        delete compiled;
        compiled = nullptr;
    }
    void SetUp() override
    {
        const QString folder = CopyDatabase(compiledDb, tmp.path() + QStringLiteral("/db/"));
        dbLayoutTest = TDictionary::CreateEx(QStringLiteral("LayoutTest"), folder, 0, false, true);
        // As a database open does: every table's class is known before the first removal checks
        // its children.
        for (const TRecordClassInfo* cls : DLayoutTestBaseClasses())
            ASSERT_NE(cls->GetTable(), nullptr) << cls->ClassName().toStdString();
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        delete dbLayoutTest;
        dbLayoutTest = nullptr;
    }

    template <class R> std::unique_ptr<R> New()
    {
        return std::unique_ptr<R>(static_cast<R*>(R::StaticClass()->Create()));
    }

    qktest::TempFolder tmp;
    static inline qktest::TempFolder* compiled = nullptr;
    static inline QString compiledDb;
};

} // namespace

TEST_F(Layouts, EveryClassHasTheRecordLengthAndOffsetsOfItsTable)
{
    ASSERT_EQ(DLayoutTestBaseClasses().size(), size_t(4));
    for (const TRecordClassInfo* cls : DLayoutTestBaseClasses()) {
        std::unique_ptr<TRecord> r(cls->Create());
        TTable* t = r->GetTable();
        ASSERT_NE(t, nullptr) << cls->ClassName().toStdString();
        SCOPED_TRACE(t->fName.toStdString());
        int sum = 0;
        for (int i = 0; i < t->GetFieldCount(); ++i)
            sum += t->GetField(i)->fSize;
        EXPECT_EQ(r->GetSize(), sum);
        const TLayoutDesc& d = DescOf(cls);
        ASSERT_EQ(d.fieldCount, t->GetFieldCount());
        for (int i = 0; i < d.fieldCount; ++i) {
            const TField* f = t->GetFieldByName(QString::fromUtf8(d.fields[i].name));
            EXPECT_EQ(d.fields[i].offset, f->fOffset) << d.fields[i].name;
            EXPECT_EQ(d.fields[i].size, f->fSize) << d.fields[i].name;
        }
    }
    // The row starts right behind the record's own state and holds the fields by name.
    TBaseKonto k;
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&k.fKtonr) - k.GetDataPtr(), 4);
    EXPECT_EQ(k.GetSize(), 4 + 12 + 4 + 20 + 4 + 4 + 1 + 1);
}

// Every table: insert, read back by each of its keys, update, read again, delete.
TEST_F(Layouts, EveryTableRoundTripsThroughEveryKey)
{
    for (const TRecordClassInfo* cls : DLayoutTestBaseClasses())
        ExpectRoundTrip(cls);
}

TEST_F(Layouts, TheGeneratedKeySettersReadTheirRecord)
{
    auto konto = New<TBaseKonto>();
    konto->SKtonr(QStringLiteral("4711"));
    konto->SKontoart_Nr(kaLieferant);
    konto->SMatchcode(QStringLiteral("müller"));
    konto->fKunde_Adresse_ID = 5;
    konto->GetPB()->Insert();
    const int32_t id = konto->fID;
    ASSERT_GT(id, 0);

    struct Case {
        const char* key;
        std::function<void(TBaseKonto&)> set;
        int keyNo;
    } cases[] = {
        {"Konto_ID", [&](TBaseKonto& k) { k.SetKeyKonto_ID(id); }, 0},
        {"Ktonr", [](TBaseKonto& k) { k.SetKeyKtonr(QStringLiteral("4711")); }, 1},
        {"Kontoart", [](TBaseKonto& k) { k.SetKeyKontoart(kaLieferant, QStringLiteral("4711")); }, 2},
        {"MatchcodeID", [&](TBaseKonto& k) { k.SetKeyMatchcodeID(QStringLiteral("MÜLLER"), id); }, 3},
        {"KundeAdresseID", [](TBaseKonto& k) { k.SetKeyKundeAdresseID(5); }, 4},
        {"RKontoart", [](TBaseKonto& k) { k.SetKeyRKontoart(kaLieferant); }, 5},
        {"RKunde", [](TBaseKonto& k) { k.SetKeyRKunde(5); }, 6},
        {"RAdresse", [](TBaseKonto& k) { k.SetKeyRAdresse(0); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto k = New<TBaseKonto>();
        c.set(*k);
        EXPECT_EQ(k->GetPB()->keyNo(), c.keyNo);
        ASSERT_TRUE(ReadByKey(*k));
        EXPECT_EQ(k->fID, id);
        EXPECT_EQ(k->LKtonr(), QStringLiteral("4711"));
    }
    EXPECT_EQ(TBaseKonto::StaticClass()->GetTable()->GetIndexCount(), 8);
}

TEST_F(Layouts, MakeKeyBuildsTheKeyWithoutTouchingTheRecord)
{
    int8_t no = -1;
    TKeyBuffer kb {};
    TBaseKonto::MakeKeyKtonr(no, kb, QStringLiteral("12"));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(KeyBufferBytes(kb), QByteArray("12          "));
    TBaseKonto::MakeKeyKontoart(no, kb, kaKunde, QStringLiteral("12345678901234"));
    EXPECT_EQ(no, 2);
    ASSERT_EQ(kb.len, 16);
    int32_t stored = 0;
    std::memcpy(&stored, kb.key, 4);
    EXPECT_EQ(stored, 701);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kb.key + 4), 12), QByteArray("123456789012"));
    // The builder's key is the one the setter puts into the position block.
    auto k = New<TBaseKonto>();
    k->SetKeyKontoart(kaKunde, QStringLiteral("12345678901234"));
    EXPECT_TRUE(SameKeyBuffer(k->GetPB()->keyBuffer(), kb));
}

TEST_F(Layouts, AutoInitSetsEnumerationDefaultsAndInitFieldsOnly)
{
    auto a = New<TBaseAdresse>();
    EXPECT_EQ(a->LAnrede_Nr(), anFirma);                 // the domain's default member
    EXPECT_EQ(a->fAnrede_ID, 802);
    EXPECT_EQ(a->fArt, 0);                                // ENUMERATION field: no default applied by AutoInit
    EXPECT_EQ(a->fZahl, 42);
    EXPECT_TRUE(a->fAktiv);
    EXPECT_FALSE(a->fGesperrt);
    EXPECT_EQ(a->LDrucker(1), QString());
    EXPECT_EQ(QByteArray(a->fDrucker[2], 10), QByteArray(10, ' ')); // INIT text: blanks, element by element
    EXPECT_EQ(QByteArray(a->fKuerzel, 1), QByteArray(" "));
    const int16_t schacht[2] = {a->fSchacht[0], a->fSchacht[1]};
    EXPECT_EQ(schacht[0], -1); // the domain's default for an INIT array
    EXPECT_EQ(schacht[1], -1);
    // SET DEFAULT without INIT: the default does not reach the record, the text is blank.
    EXPECT_EQ(QByteArray(a->fKommentar, 20), QByteArray(20, ' '));
    auto k = New<TBaseKonto>();
    EXPECT_EQ(k->LKontoart_Nr(), kaKunde);                // SET DEFAULT of the field
}

// A new record holds no NUL bytes in its fixed text fields, also after ReInit; the variable tail of
// a table (a note) stays a zero-terminated empty text.
TEST_F(Layouts, ANewRecordHasBlankTextFieldsAndAnEmptyNote)
{
    auto a = New<TBaseAdresse>();
    EXPECT_EQ(QByteArray(a->fName, 30), QByteArray(30, ' '));
    EXPECT_EQ(a->LName(), QString());
    std::memset(a->fName, 0, 30);
    a->ReInit();
    EXPECT_EQ(QByteArray(a->fName, 30), QByteArray(30, ' '));
    auto k = New<TBaseKonto>();
    EXPECT_EQ(QByteArray(k->fMatchcode, sizeof k->fMatchcode), QByteArray(int(sizeof k->fMatchcode), ' '));
    EXPECT_EQ(QByteArray(k->fKtonr, sizeof k->fKtonr), QByteArray(int(sizeof k->fKtonr), ' '));
    // A text set before the record's first use is kept.
    TBaseAdresse vorher;
    vorher.SName(QStringLiteral("Huber"));
    vorher.Init();
    EXPECT_EQ(vorher.LName(), QStringLiteral("Huber"));
    auto v = New<TBaseVermerk>();
    EXPECT_EQ(QByteArray(v->fNotiz, sizeof v->fNotiz), QByteArray(int(sizeof v->fNotiz), '\0'));
}

// A record declared and filled before its first use keeps every field its caller wrote, defaulted
// ones included, through the initialisation of that first use and the insert; the fields left
// alone get their defaults. An explicit Init still resets the defaulted fields.
TEST_F(Layouts, AFieldWrittenBeforeTheRecordsFirstUseSurvivesItAndTheInsert)
{
    TBaseAdresse a;
    a.SAnrede_Nr(anHerr);
    a.fZahl = 7;
    a.SKuerzel(QStringLiteral("K"));
    a.SGeburtstag(TDateTime::EncodeDate(1970, 5, 4));
    a.GetPB()->Insert();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_EQ(a.LAnrede_Nr(), anHerr) << "in the buffer";
    TBaseAdresse r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(a.fID);
    r.GetPB()->Curr();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.LAnrede_Nr(), anHerr);
    EXPECT_EQ(r.fZahl, 7);
    EXPECT_EQ(r.LKuerzel(), QStringLiteral("K"));
    EXPECT_EQ(r.LGeburtstag().ToDate(), QDate(1970, 5, 4));
    // not written: the defaults
    EXPECT_TRUE(r.fAktiv);
    EXPECT_EQ(r.fSchacht[0], -1);
    EXPECT_EQ(r.fSchacht[1], -1);

    a.Init();
    EXPECT_EQ(a.LAnrede_Nr(), anFirma);
    EXPECT_EQ(a.fZahl, 42);
}

TEST(LayoutUpperCase, Windows1252PerByteKeepsSharpS)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc xyz 09", "ABC XYZ 09"},
        {"\xe4\xf6\xfc\xdf", "\xc4\xd6\xdc\xdf"},         // ä ö ü ß -> Ä Ö Ü ß
        {"\x9a\x9c\x9e\xff", "\x8a\x8c\x8e\x9f"},         // š œ ž ÿ
        {"\xe0\xfe\xf7\xb5\xaa", "\xc0\xde\xf7\xb5\xaa"}, // à þ, ÷ µ ª stay
    };
    for (const Case& c : cases) {
        QByteArray b(c.in);
        AnsiUpperBuff(b.data(), int(b.size()));
        EXPECT_EQ(b, QByteArray(c.out)) << c.in;
    }
}

TEST_F(Layouts, WritesUpperCaseTheUpperCaseFieldsOnly)
{
    auto a = New<TBaseAdresse>();
    a->SName(QStringLiteral("straße müller"));
    a->SKommentar(QStringLiteral("klein"));
    a->GetPB()->Insert();
    EXPECT_EQ(a->LName(), QStringLiteral("STRAßE MÜLLER"));
    EXPECT_EQ(a->LKommentar(), QStringLiteral("klein"));
    // The domain's flag reaches the field, on update as well.
    auto k = New<TBaseKonto>();
    k->SKtonr(QStringLiteral("1"));
    k->GetPB()->Insert();
    k->SMatchcode(QStringLiteral("ärger"));
    k->GetPB()->Update();
    auto back = New<TBaseKonto>();
    back->SetKeyKonto_ID(k->fID);
    ASSERT_TRUE(ReadByKey(*back));
    EXPECT_EQ(back->LMatchcode(), QStringLiteral("ÄRGER"));
}

TEST_F(Layouts, InsertLetsTheEngineNumberTheAutoIncrementField)
{
    auto first = New<TBaseVermerk>();
    first->GetPB()->Insert();
    auto second = New<TBaseVermerk>();
    second->fID = 4711;
    second->GetPB()->Insert();
    EXPECT_EQ(second->fID, first->fID + 1);
}

TEST_F(Layouts, TextDateAndEnumerationAccessors)
{
    auto k = New<TBaseKonto>();
    k->SKtonr(QStringLiteral("12345678901234"));
    EXPECT_EQ(k->LKtonr(), QStringLiteral("123456789012"));
    k->SKtonr(QStringLiteral("12"));
    EXPECT_EQ(QByteArray(k->fKtonr, 12), QByteArray("12          "));
    EXPECT_EQ(k->LKtonr(), QStringLiteral("12"));
    k->SKontoart_Nr(kaSachkonto);
    EXPECT_EQ(k->fKontoart_ID, 700);
    k->fKontoart_ID = 702;
    EXPECT_EQ(k->LKontoart_Nr(), kaLieferant);
    EXPECT_THROW(k->SKontoart_Nr(TKontoart(-702)), ERangeError);
    EXPECT_THROW(k->SKontoart_Nr(TKontoart(INT32_MAX)), EIntOverflow);

    auto a = New<TBaseAdresse>();
    a->SKuerzel(QString());
    EXPECT_EQ(a->fKuerzel[0], ' ');
    a->SKuerzel(QStringLiteral("xy"));
    EXPECT_EQ(a->LKuerzel(), QStringLiteral("x"));
    const TDateTime d = TDateTime::FromDate(QDate(2024, 2, 29));
    a->SGeburtstag(d);
    EXPECT_EQ(a->LGeburtstag(), d);
    EXPECT_EQ(int(a->fGeburtstag.year), 2024);
    const TDateTime t = TDateTime::FromTime(QTime(13, 14, 15, 160));
    a->SUhrzeit(t);
    EXPECT_EQ(a->fUhrzeit.hour, 13);
    EXPECT_EQ(a->fUhrzeit.hsec, 16);
    a->SDrucker(3, QStringLiteral("Drucker drei"));
    EXPECT_EQ(a->LDrucker(3), QStringLiteral("Drucker dr"));
    EXPECT_EQ(a->LDrucker(1), QString());
    EXPECT_THROW(a->LDrucker(0), ERangeError);
    EXPECT_THROW(a->SDrucker(4, QStringLiteral("x")), ERangeError);
}

TEST_F(Layouts, ByteAndRtfAccessorsKeepTheWholeArea)
{
    auto d = New<TBaseKontoDaten>();
    d->SDaten(QByteArray("ab\0cd", 5));
    const QByteArray all = d->LDaten();
    ASSERT_EQ(all.size(), 100);
    EXPECT_EQ(all.left(5), QByteArray("ab\0cd", 5));
    EXPECT_EQ(all.mid(5), QByteArray(95, '\0'));
    d->SDaten(QByteArray(150, 'x'));
    EXPECT_EQ(d->LDaten(), QByteArray(100, 'x'));

    auto a = New<TBaseAdresse>();
    a->SBrief_Unf(QStringLiteral("Sehr geehrte Frau Maier"));
    EXPECT_TRUE(a->LBrief().startsWith("{\\rtf"));
    EXPECT_EQ(a->LBrief_Unf().trimmed(), QStringLiteral("Sehr geehrte Frau Maier"));
}

namespace {
struct FixedContext : ILayoutCurrencyContext {
    bool swapped = false;
    bool PrimSekTauschen() const override { return swapped; }
    int32_t WaehrungPrimaerID() const override { return 7; }
};
} // namespace

TEST_F(Layouts, CurrencyPairsFollowTheOpenClientsContext)
{
    auto a = New<TBaseAdresse>();
    // No client open: no field is the home-currency one.
    EXPECT_THROW(a->LBetrag(), EAssertionFailed);
    EXPECT_THROW(PrimSekTauschen1(0), EAssertionFailed);
    FixedContext ctx;
    SetLayoutCurrencyContext(&ctx);
    a->SBetrag(Currency(10));
    a->SBetrag_Alternativ(Currency(20));
    EXPECT_EQ(Currency(a->fBetrag_1), Currency(10));
    EXPECT_EQ(Currency(a->fBetrag_2), Currency(20));
    ctx.swapped = true;
    EXPECT_EQ(a->LBetrag(), Currency(20));
    EXPECT_EQ(a->LBetrag_Alternativ(), Currency(10));
    a->SBetrag(Currency(30));
    EXPECT_EQ(Currency(a->fBetrag_2), Currency(30));
    EXPECT_TRUE(PrimSekTauschen1(0));
    EXPECT_TRUE(PrimSekTauschen1(7));
    EXPECT_FALSE(PrimSekTauschen1(8));
    ctx.swapped = false;
    EXPECT_FALSE(PrimSekTauschen1(7));
    SetLayoutCurrencyContext(nullptr);
}

TEST_F(Layouts, RelationSlotsInOrderWithTheirVariables)
{
    struct Case {
        const TRecordClassInfo* cls;
        std::vector<int*> vars;
    } cases[] = {
        {TBaseAdresse::StaticClass(),
         {&rAdresseAnrede, &rAdresseKunden, &rAdresseKonten, &rAdresseHauptadresse, &rAdresseFilialen,
          &rAdresseAlleKontenDieAufDieseAdresseVerweisenUnd, &rAdresseVermerke}},
        {TBaseKonto::StaticClass(),
         {&rKontoKontoart, &rKontoKunde, &rKontoAdresse, &rKontoAdressverweis, &rKontoKonto_Daten_Segmente}},
        {TBaseKontoDaten::StaticClass(), {&rKontoDatenSegmente}},
        {TBaseVermerk::StaticClass(), {&rVermerkAdresse}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->ClassName().toStdString());
        std::unique_ptr<TRecord> r(c.cls->Create());
        r->SetupAutoRelations();
        ASSERT_NE(r->fRelations, nullptr);
        EXPECT_EQ(r->fRelations->size(), c.vars.size());
        for (size_t i = 0; i < c.vars.size(); ++i)
            EXPECT_EQ(*c.vars[i], int(i));
    }
    // Each slot holds its own related record object, made on first use and kept.
    auto konto = New<TBaseKonto>();
    TRecord* adr = konto->GetRelation(TBaseAdresse::StaticClass(), rKontoAdresse);
    ASSERT_NE(adr, nullptr);
    EXPECT_TRUE(adr->InheritsFrom(TBaseAdresse::StaticClass()));
    EXPECT_EQ(konto->GetRelation(TBaseAdresse::StaticClass(), rKontoAdresse), adr);
    EXPECT_NE(konto->GetRelation(TBaseAdresse::StaticClass(), rKontoKunde), adr);
}

TEST_F(Layouts, PublishedPropertiesOnePerFieldTwoPerEnumeration)
{
    QStringList names;
    for (const TPropInfo& p : TBaseKonto::StaticClass()->OwnProps())
        names << p.Name;
    EXPECT_EQ(names, (QStringList {"ID", "Ktonr", "Kontoart_ID", "Kontoart_Nr", "Matchcode", "Kunde_Adresse_ID",
                                   "Adresse_ID", "Fibu_aktuell", "Vozi_aktuell"}));
    const TPropDecoList* decos = TBaseKonto::Layout().info->propDecoration;
    ASSERT_NE(decos, nullptr);
    EXPECT_EQ(decos->baseCount, 9);
    EXPECT_EQ(decos->propDecos[2].flags, 0);                         // Kontoart_ID: plain
    EXPECT_EQ(decos->propDecos[3].flags, PropDecoFlag(pdDerived));   // Kontoart_Nr: through accessors
    const int based2 = decos->propDecos[2].basedOn, based3 = decos->propDecos[3].basedOn;
    EXPECT_EQ(based2, based3);
    // Properties read and write the record's fields.
    auto k = New<TBaseKonto>();
    const TPropInfo* ktonr = GetPublishedPropInfo(TBaseKonto::StaticClass(), QStringLiteral("Ktonr"));
    const TPropInfo* art = GetPublishedPropInfo(TBaseKonto::StaticClass(), QStringLiteral("Kontoart_Nr"));
    ASSERT_TRUE(ktonr && art);
    SetStrProp(TInstance(k.get()), ktonr, QStringLiteral("3300"));
    EXPECT_EQ(k->LKtonr(), QStringLiteral("3300"));
    SetOrdProp(TInstance(k.get()), art, 2);
    EXPECT_EQ(k->fKontoart_ID, 702);
    EXPECT_EQ(GetOrdProp(TInstance(k.get()), art), 2);
    EXPECT_EQ(art->PropType->NameList.value(2), QStringLiteral("kaLieferant"));
    // The decoration resolves to the dictionary field once the class is bound.
    TTable* table = k->GetTable();
    const TObject* resolved = decos->propDecos[1].ddObject;
    EXPECT_EQ(resolved, table->GetFieldByName(QStringLiteral("Ktonr")));
}

TEST_F(Layouts, SegmentTablesKeepALongValueOfTheirOwner)
{
    auto konto = New<TBaseKonto>();
    konto->SKtonr(QStringLiteral("700"));
    konto->GetPB()->Insert();
    auto other = New<TBaseKonto>();
    other->SKtonr(QStringLiteral("701"));
    other->GetPB()->Insert();
    ASSERT_TRUE(TBaseKontoDaten::StaticClass()->InheritsFrom(TDataSegment::StaticClass()));
    EXPECT_FALSE(TBaseVermerk::StaticClass()->InheritsFrom(TDataSegment::StaticClass()));

    QByteArray value;
    for (int i = 0; i < 250; ++i)
        value.append(char('a' + i % 26));
    for (TRecord* master : {static_cast<TRecord*>(konto.get()), static_cast<TRecord*>(other.get())}) {
        const QByteArray text = master == konto.get() ? value : QByteArray("kurz");
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(master, TBaseKontoDaten::StaticClass(), true));
        s->Write(text.constData(), int(text.size()));
        s->Save();
    }
    auto readAll = [](TMultiRecStream& s) {
        s.Seek(0, 0);
        QByteArray b(s.GetSize() + 10, '\0');
        b.resize(s.Read(b.data(), int(b.size())));
        return b;
    };
    TMultiRecStream back(konto.get(), TBaseKontoDaten::StaticClass(), true);
    EXPECT_EQ(readAll(back), value);
    EXPECT_EQ(back.SegmentCount(), 3); // 4 size bytes and 250 bytes in segments of 100
    TMultiRecStream small(other.get(), TBaseKontoDaten::StaticClass(), true);
    EXPECT_EQ(readAll(small), QByteArray("kurz"));
}

// The relations over one number: an account reads its address, an address steps through exactly
// its own accounts, a null reference has no row and a dangling one is an engine error.
TEST_F(Layouts, RelationAccessorsFollowTheForeignKeys)
{
    auto adresse = [&](const char* name) {
        auto a = New<TBaseAdresse>();
        a->Init();
        a->SName(QString::fromLatin1(name));
        a->GetPB()->Insert();
        EXPECT_EQ(a->GetPB()->status(), 0);
        return a;
    };
    auto konto = [&](const char* nr, int32_t adresseID) {
        auto k = New<TBaseKonto>();
        k->Init();
        k->SKtonr(QString::fromLatin1(nr));
        k->fAdresse_ID = adresseID;
        k->GetPB()->Insert();
        EXPECT_EQ(k->GetPB()->status(), 0);
        return k;
    };
    auto a = adresse("A");
    auto b = adresse("B");
    konto("1", a->fID);
    konto("2", b->fID);
    auto k3 = konto("3", a->fID);
    auto ohne = konto("4", 0);

    ASSERT_NE(k3->LAdresse(), nullptr);
    EXPECT_EQ(k3->LAdresse()->LName(), QStringLiteral("A"));
    EXPECT_EQ(ohne->LAdresse(), nullptr);

    QStringList nummern;
    for (TBaseKonto* k = a->LKonten(); k && k->GetPB()->status() == 0; k->GetPB()->Next())
        nummern << k->LKtonr();
    EXPECT_EQ(nummern, (QStringList {QStringLiteral("1"), QStringLiteral("3")}));
    auto neu = New<TBaseAdresse>();
    EXPECT_EQ(neu->LKonten(), nullptr) << "a record without id has no dependent rows";

    ohne->fAdresse_ID = 999999;
    EXPECT_THROW(ohne->LAdresse(), EMkError);
}
