// The client record base over a real client database created from the schema resources: the
// attribute values of currency records (loaded, saved, removed with the record), and the tasks
// and record permissions that go with a removed record.

#include "datamodel/core/DMandantBaseRec.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>
#include <vector>

namespace {

// A fixed attribute description whose id also serves as its sort order. Values are compared as
// exact text, so "Rot" would not count as the default "rot".
class TestBeschreibung : public IMerkmalBeschreibung {
public:
    TestBeschreibung(int32_t id, QString bez, QString def) : fId(id), fBez(std::move(bez)), fDef(std::move(def)) { }
    int32_t ID() const override { return fId; }
    QString Bezeichnung() const override { return fBez; }
    QString Defaultwert() const override { return fDef; }
    // Decides about storage: a value that equals the default gets no row.
    bool IstDefaultwert(const QString& wert) const override { return wert == fDef; }
    int32_t Ordnung() const override { return fId; }
    bool GleicherWert(const QString& a, const QString& b) const override { return a == b; }
    QString FormatOldStyle(const QString& wert) const override { return wert; }

private:
    int32_t fId;
    QString fBez;
    QString fDef;
};

// Two attributes of the currency table; the currency class may keep its values under another
// class (as customers do under prospects).
class TestMandantMerkmale : public IMandantMerkmale {
public:
    QString MBTabellenname(TRecord* rec) override { return rec->GetTableName(); }
    // Describes attributes for the currency table only, whatever the case of its name; another
    // table gets an empty list. The pointers lead to members of this object, so it has to outlive
    // their use.
    std::vector<const IMerkmalBeschreibung*> Beschreibungen(const QString& tabelle) override
    {
        if (tabelle.compare(QLatin1String("Waehrung"), Qt::CaseInsensitive) != 0)
            return {};
        return {&farbe, &land};
    }
    uint8_t MWDiskriminante(TRecord*) override { return 0; }
    // Returns the record's own class unless a test sets another one. In that case removing the
    // record leaves its values alone.
    const TRecordClassInfo* MWRC(const TRecordClassInfo* cls, int) override { return andereKlasse ? andereKlasse : cls; }

    TestBeschreibung farbe {7, QStringLiteral("Farbe"), QStringLiteral("rot")};
    // The default is the empty text, so setting this attribute to empty means the same as having
    // no row.
    TestBeschreibung land {9, QStringLiteral("Land"), QString()};
    const TRecordClassInfo* andereKlasse = nullptr;
};

class MandantBaseRec : public ::testing::Test {
protected:
    // The global pointer leads to a fixture member, so TearDown has to clear it before the member
    // goes. The test database is created before this point and closed after TearDown, hence
    // without attributes.
    void SetUp() override { mandantMerkmale = &merkmale; }
    void TearDown() override { mandantMerkmale = nullptr; }

    // Inserts a currency whose designation follows from its code, for example "W1" for 1, and
    // returns the id under which the tests read it back.
    int32_t waehrung(int code)
    {
        auto w = std::make_unique<TBaseWaehrung>();
        w->Init();
        w->fCode = code;
        w->SBezeichnung(QStringLiteral("W%1").arg(code));
        w->GetPB()->Insert();
        EXPECT_EQ(w->GetPB()->status(), 0);
        return w->fID;
    }
    // Reads the currency by its id into rec.
    static void lies(TBaseWaehrung& rec, int32_t id)
    {
        rec.GetPB();
        rec.SetKeyID(id);
        rec.GetPB()->Get(5);
        // The assertion leaves only this helper; the calling test runs on with the failure noted.
        ASSERT_EQ(rec.GetPB()->status(), 0);
    }
    // The stored values of the currency table (id, PK, value), in key order.
    static std::vector<std::tuple<int32_t, int32_t, QString>> gespeichert()
    {
        std::vector<std::tuple<int32_t, int32_t, QString>> r;
        TBaseMerkmalWert w;
        w.GetPB()->SetStatusFilter({9});
        // Runs until the first status other than 0, so an empty table gives an empty list.
        for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
            r.emplace_back(int32_t(w.fMerkmal_ID), int32_t(w.fPK), w.LWert());
        return r;
    }

    TestMandantMerkmale merkmale;
    qktest::MandantTestDb db;
};

TEST_F(MandantBaseRec, ValuesAreSavedWithTheRecordAndDefaultsAreNeverStored)
{
    const int32_t a = waehrung(1);
    TBaseWaehrung w;
    lies(w, a);
    EXPECT_EQ(w.LMerkmale()->LMerkmalwert(7), QStringLiteral("rot")) << "the default without a row";
    // Two attributes are described, but after reading one of them the count is 1; TouchMerkmale
    // brings it to 2 in a later test.
    EXPECT_EQ(w.LMerkmalAnzahl(), 1);
    w.LMerkmale()->SMerkmalwert(7, QStringLiteral("blau"));
    w.LMerkmale()->SMerkmalwert(9, QStringLiteral("AT"));
    EXPECT_TRUE(gespeichert().empty()) << "nothing is written before the record changes";
    // No field of the currency itself has changed; the update still has to carry the two attribute
    // values along.
    w.GetPB()->Update();
    ASSERT_EQ(w.GetPB()->status(), 0);
    const int32_t pk = TMerkmale::GetPrimaryKey(&w);
    using Row = std::tuple<int32_t, int32_t, QString>;
    EXPECT_EQ(gespeichert(), (std::vector<Row> {{7, pk, QStringLiteral("blau")}, {9, pk, QStringLiteral("AT")}}));

    // A second record object has to load the value from the database, so it cannot pass on what w
    // still holds in memory.
    TBaseWaehrung neu;
    lies(neu, a);
    EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(7), QStringLiteral("blau"));
    // Back to the default on an existing row removes the row.
    neu.LMerkmale()->SMerkmalwert(7, QStringLiteral("rot"));
    neu.GetPB()->Update();
    // Only the row of attribute 7 goes; attribute 9 was not touched through this object and must
    // survive the update.
    EXPECT_EQ(gespeichert(), (std::vector<Row> {{9, pk, QStringLiteral("AT")}}));
}

TEST_F(MandantBaseRec, ANewRecordWithDefaultValuesInsertsNothing)
{
    auto w = std::make_unique<TBaseWaehrung>();
    w->Init();
    w->fCode = 5;
    // Both values are set explicitly but equal their defaults, "rot" and empty, so the insert has
    // nothing to store for them.
    w->LMerkmale()->SMerkmalwert(7, QStringLiteral("rot"));
    w->LMerkmale()->SMerkmalwert(9, QString());
    w->GetPB()->Insert();
    ASSERT_EQ(w->GetPB()->status(), 0);
    EXPECT_TRUE(gespeichert().empty());
}

TEST_F(MandantBaseRec, MovingToAnotherRecordReloadsItsValues)
{
    const int32_t a = waehrung(1);
    const int32_t b = waehrung(2);
    {
        TBaseWaehrung w;
        lies(w, b);
        w.LMerkmale()->SMerkmalwert(9, QStringLiteral("DE"));
        w.GetPB()->Update();
    }
    TBaseWaehrung w;
    lies(w, a);
    // This read loads the values of record a first. Without it the check after Next could not
    // notice values kept from the previous record.
    EXPECT_EQ(w.LMerkmale()->LMerkmalwert(9), QString());
    // Moves the same object from a to b, which must make it drop the loaded values; b is the one
    // that holds "DE".
    w.GetPB()->Next();
    ASSERT_EQ(w.GetPB()->status(), 0);
    ASSERT_EQ(w.fID, b);
    EXPECT_EQ(w.LMerkmale()->LMerkmalwert(9), QStringLiteral("DE"));
}

TEST_F(MandantBaseRec, UnknownAttributeAndTouchAndDesignation)
{
    const int32_t a = waehrung(1);
    TBaseWaehrung w;
    lies(w, a);
    // The id 8 lies between the described 7 and 9. Reading and writing an undescribed attribute
    // both throw instead of returning an empty value.
    EXPECT_THROW(w.LMerkmale()->LMerkmalwert(8), EMerkmal);
    EXPECT_THROW(w.LMerkmale()->SMerkmalwert(8, QStringLiteral("x")), EMerkmal);
    EXPECT_TRUE(w.HatMerkmal(QStringLiteral("Land")));
    // Attribute names are matched with their case, unlike the table name in Beschreibungen.
    EXPECT_FALSE(w.HatMerkmal(QStringLiteral("land")));
    EXPECT_EQ(w.LMerkmale()->GetMerkmalBeschreibungID(QStringLiteral("Farbe")), 7);
    w.TouchMerkmale();
    EXPECT_EQ(w.LMerkmalAnzahl(), 2);
    // A table without descriptions carries no attributes.
    TBaseMerkmalWert ohne;
    // Asking for a name is allowed on such a table and gives false, while access to a value
    // throws.
    EXPECT_FALSE(ohne.HatMerkmal(QStringLiteral("Land")));
    EXPECT_THROW(ohne.LMerkmale()->LMerkmalwert(7), EMerkmal);
}

// Removing a record removes its values, unless its class keeps them under another class.
TEST_F(MandantBaseRec, RemovalRemovesTheValuesOfItsOwnClassOnly)
{
    for (const bool andere : {false, true}) {
        SCOPED_TRACE(andere);
        // In the second pass the values are said to belong to another class, so the removal must
        // leave the row in place.
        merkmale.andereKlasse = andere ? TBaseMerkmalWert::StaticClass() : nullptr;
        const int32_t a = waehrung(andere ? 11 : 10);
        TBaseWaehrung w;
        lies(w, a);
        w.LMerkmale()->SMerkmalwert(9, QStringLiteral("CH"));
        w.GetPB()->Update();
        ASSERT_EQ(gespeichert().size(), 1u);
        w.GetPB()->Remove();
        ASSERT_EQ(w.GetPB()->status(), 0);
        EXPECT_EQ(gespeichert().size(), andere ? 1u : 0u);
        // Clears the row that was kept on purpose, so that the value table is empty again after
        // the pass.
        if (andere) {
            TBaseMerkmalWert rest;
            rest.GetPB()->First();
            rest.GetPB()->Remove();
        }
    }
}

TEST_F(MandantBaseRec, RemovalRemovesTasksAndPermissionsOfTheRecordOnly)
{
    const int32_t a = waehrung(1);
    const int32_t b = waehrung(2);
    TBaseWaehrung wa, wb;
    lies(wa, a);
    lies(wb, b);
    auto aufgabe = [](TBaseWaehrung& w, const char* code, int32_t benutzer, bool erledigt) {
        // A task refers to its record by database name, table name and the bytes of its key. The
        // text is built with the explicit length, one character per byte, so a zero byte inside
        // the key does not cut it short.
        const TKeyBuffer kb = w.ExtractToKeyBuffer(0);
        TBaseAufgabe t;
        t.Init();
        t.SDatenbankname(dbMandant->fName);
        t.STabellenname(w.GetTableName());
        t.SPrimarykey(QString::fromLatin1(reinterpret_cast<const char*>(kb.key), kb.len));
        t.SCode(QString::fromLatin1(code));
        t.fBenutzer_ID = benutzer;
        t.fErledigt = erledigt;
        t.GetPB()->Insert();
        ASSERT_EQ(t.GetPB()->status(), 0);
    };
    // Kept outside the lambda so that each permission gets its own code, 1 to 3, across both
    // records.
    int32_t code = 0;
    auto recht = [&code](TBaseWaehrung& w, int32_t gruppe, TBerechtigungsart art) {
        TBaseDSBerechtigung r;
        r.Init();
        r.SDatenbankname(dbMandant->fName);
        r.STabellenname(w.GetTableName());
        // Permissions hold the key as a number, where tasks hold it as text, so the removal has to
        // find the two kinds in different ways.
        r.fPrimarykey = TMerkmale::GetPrimaryKey(&w);
        r.fBenutzergruppe_ID = gruppe;
        r.fCode = ++code;
        r.SArt_Nr(art);
        r.GetPB()->Insert();
        ASSERT_EQ(r.GetPB()->status(), 0);
    };
    aufgabe(wa, "A", 1, false);
    aufgabe(wa, "B", 2, true);
    aufgabe(wa, "C", 3, false);
    // Same code and same user as the first task of wa, so only the reference to the record tells
    // the two apart.
    aufgabe(wb, "A", 1, false);
    recht(wa, 1, braLesenVerweigern);
    recht(wa, 5, braAendernZulassen);
    recht(wb, 1, braLesenVerweigern);
    // Three tasks belong to wa, but the one marked as done is not counted.
    EXPECT_EQ(wa.LOffeneAufgabenanzahl(), 2);
    EXPECT_EQ(wb.LOffeneAufgabenanzahl(), 1);

    // A refused removal takes neither tasks nor permissions along.
    auto nation = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) { n.fWaehrung_ID = a; });
    lies(wa, a);
    // The nation refers to currency a, so the removal is refused. Both open tasks and all three
    // permissions must still be there afterwards.
    EXPECT_THROW(wa.GetPB()->Remove(), ERIViolation);
    EXPECT_EQ(wa.LOffeneAufgabenanzahl(), 2);
    EXPECT_EQ(TBaseDSBerechtigung().GetPB()->GetRecCount(), 3);
    // Takes the reference away, so that the same removal can succeed below.
    nation->GetPB()->Remove();
    lies(wa, a);

    wa.GetPB()->Remove();
    ASSERT_EQ(wa.GetPB()->status(), 0);
    EXPECT_EQ(wb.LOffeneAufgabenanzahl(), 1);
    TBaseAufgabe t;
    // Of four tasks one is left: the removal also takes the finished task, which the count of open
    // ones would not show.
    EXPECT_EQ(t.GetPB()->GetRecCount(), 1);
    TBaseDSBerechtigung r;
    EXPECT_EQ(r.GetPB()->GetRecCount(), 1);
    r.GetPB()->First();
    // The count alone could hide that the wrong permission survived, so the remaining row is
    // checked to be that of wb.
    EXPECT_EQ(int32_t(r.fPrimarykey), TMerkmale::GetPrimaryKey(&wb));
}

} // namespace

TEST(MerkmalTypen, EveryAttributeTypeHasItsRunTimeTypeAndBack)
{
    // The pairs are checked in both directions, so each attribute type needs a run-time type that
    // no other one shares.
    const std::vector<std::pair<TMerkmalTyp, TTypeInfoKind>> tabelle = {
        {mtBoolean, tikBoolean}, {mtGanzzahl, tikInteger}, {mtZahl, tikExtended},
        {mtText, tikString},     {mtDatum, tikTDateTime}};
    for (const auto& [typ, art] : tabelle) {
        EXPECT_EQ(TMerkmale::MerkmalTypZuTypeInfo(typ), GetTypeInfoPP(art)) << int(typ);
        EXPECT_EQ(TMerkmale::TypeInfoZuMerkmalTyp(GetTypeInfoPP(art)), typ) << int(typ);
    }
    // A choice keeps its values as text of its codes, no run-time type of its own.
    EXPECT_EQ(TMerkmale::MerkmalTypZuTypeInfo(mtEnum), nullptr);
    // Found by the type's name: a description built elsewhere with the same name is the same type.
    TTypeInfo ganzzahl;
    // Only the name is filled in and the object has a different address, so a lookup by pointer
    // would fail here.
    ganzzahl.Name = GetTypeInfoPP(tikInteger)->Name;
    EXPECT_EQ(TMerkmale::TypeInfoZuMerkmalTyp(&ganzzahl), mtGanzzahl);
    // These kinds are numeric too, but no attribute type maps to them. They are refused rather
    // than rounded to a near one such as mtZahl, and a null pointer is refused in the same way.
    for (TTypeInfoKind fremd : {tikDouble, tikCurrency, tikInt64})
        EXPECT_THROW(TMerkmale::TypeInfoZuMerkmalTyp(GetTypeInfoPP(fremd)), EAssertionFailed) << int(fremd);
    EXPECT_THROW(TMerkmale::TypeInfoZuMerkmalTyp(nullptr), EAssertionFailed);
}
