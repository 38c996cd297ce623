// The attribute definitions of the open client over a real client database: the cache by table,
// the properties "Merkmal_<Bezeichnung>" they add to the record classes (customers and prospects
// sharing one set), reading and writing values through them, and their removal.

#include "datamodel/services/DMandantEx.h"
#include "tests/MandantTestDb.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/SysFormat.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Checks how attribute definitions stored in the client database become dynamic properties of the
// record classes, and how values pass through them. A test first inserts definitions with
// beschreibung and then loads them with CreateMandantMerkmale. From there lies and schreibe use
// the property's own read and write procedures, while LMerkmale shows the text kept behind them.
// The properties hang on class data shared by the whole program, so TearDown frees the cache to
// keep them out of the next test.
class MandantMerkmaleCache : public ::testing::Test {
protected:
    void TearDown() override { FreeMandantMerkmale(); }

    // A description with its choices (code, name, true flag); the default is the choice named.
    static int32_t beschreibung(const QString& tabelle, const QString& bez, TMerkmalTyp typ,
                                const std::vector<std::tuple<QString, QString, bool>>& auspraegungen = {},
                                const QString& standard = QString(), bool versteckt = false)
    {
        TBaseMerkmalBeschreibung b;
        b.Init();
        b.STableName(tabelle);
        b.SBezeichnung(bez);
        // The stored type is an id: the enum value moved up by EIDTMerkmalTyp.
        b.fTyp_ID = EIDTMerkmalTyp + typ;
        b.fVersteckt = versteckt;
        // The counter runs on across tests and is not reset. Within a test it gives the
        // definitions rising places in the order of creation.
        b.fOrdnung = ++ordnung;
        b.GetPB()->Insert();
        EXPECT_EQ(b.GetPB()->status(), 0);
        for (const auto& [code, name, wahr] : auspraegungen) {
            TBaseMerkmalAuspraegung a;
            a.Init();
            // The choice refers to its description by id, so the description has to be inserted
            // first.
            a.fMerkmal_ID = b.fID;
            a.SAuspraegung(code);
            a.SBezeichnung(name);
            a.fIstTrue = wahr;
            a.GetPB()->Insert();
            EXPECT_EQ(a.GetPB()->status(), 0);
            // The default is stored as the choice's id, which is known only after the choice's
            // insert. The description is therefore written a second time. A name that matches no
            // choice leaves the default as Init set it.
            if (name == standard) {
                b.fDefault_ID = a.fID;
                b.GetPB()->Update();
            }
        }
        return b.fID;
    }
    // Finds a dynamic property by its exact name, case included, and gives null if the class has
    // no list or no such entry. The list holds the object, so the pointer must not be used after
    // the definitions are cleared or reloaded.
    static const TPseudoPropInfo* prop(TRecordClass cls, const QString& name)
    {
        const auto* liste = PseudoPropMetaOf(cls)->GetDynPseudoPropList();
        if (!liste)
            return nullptr;
        for (const auto& p : *liste)
            if (p->Name == name)
                return p.get();
        return nullptr;
    }
    static TPropData lies(TRecord& rec, const QString& name)
    {
        const TPseudoPropInfo* p = prop(rec.ClassType(), name);
        TPropData d;
        // A fatal assertion cannot be used in a function that returns a value. A missing property
        // is reported as a failure and the caller goes on with an empty TPropData.
        EXPECT_NE(p, nullptr) << name.toStdString();
        if (p)
            p->GetProc(static_cast<TObject*>(&rec), *p, d);
        return d;
    }
    static void schreibe(TRecord& rec, const QString& name, const TPropData& d)
    {
        const TPseudoPropInfo* p = prop(rec.ClassType(), name);
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_NE(p, nullptr) << name.toStdString();
        ASSERT_NE(p->SetProc, nullptr);
        p->SetProc(static_cast<TObject*>(&rec), *p, d);
    }
    static TPropData ord(int64_t v)
    {
        TPropData d;
        d.Ord = v;
        return d;
    }

    static inline int32_t ordnung = 0;
    qktest::MandantTestDb db;
};

// Listed out of name order on purpose of the sorting check: by name they become Blau 0, Gruen 1,
// Rot 2.
const std::vector<std::tuple<QString, QString, bool>> farben {
    {QStringLiteral("R"), QStringLiteral("Rot"), false},
    {QStringLiteral("B"), QStringLiteral("Blau"), false},
    {QStringLiteral("G"), QStringLiteral("Gruen"), false},
};

TEST_F(MandantMerkmaleCache, AnEnumerationOfCustomersIsAPropertyOfCustomersAndProspects)
{
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum, farben, QStringLiteral("Blau"));
    CreateMandantMerkmale();
    ASSERT_EQ(mandantMerkmale, MandantMerkmale());
    // The definition was stored for the table Kunde alone, yet both classes must carry the
    // property.
    for (TRecordClass cls : {TBaseKunde::StaticClass(), TBaseInteressent::StaticClass()}) {
        const TPseudoPropInfo* p = prop(cls, QStringLiteral("Merkmal_Farbe"));
        ASSERT_NE(p, nullptr) << cls->ClassName().toStdString();
        EXPECT_EQ(p->PropType->Name, QStringLiteral("TMerkmal_Farbe"));
        EXPECT_EQ(p->PropType->NameList, QStringList({QStringLiteral("mmBlau"), QStringLiteral("mmGruen"), QStringLiteral("mmRot")}))
            << "members ordered by the values' names";
        const TPseudoPropInfo* info = prop(cls, QStringLiteral("Merkmal_Farbe_Info"));
        ASSERT_NE(info, nullptr);
        // The info property can only be read; a choice is changed through the ordinal property.
        EXPECT_EQ(info->SetProc, nullptr);
    }
    EXPECT_EQ(prop(TBaseLieferant::StaticClass(), QStringLiteral("Merkmal_Farbe")), nullptr);

    // A new customer reads the default value; writing by ordinal stores the choice's code.
    TBaseKunde k;
    k.Init();
    EXPECT_EQ(lies(k, QStringLiteral("Merkmal_Farbe")).Ord, 0) << "Blau";
    auto* info = static_cast<TMandantMerkmale::TEnumMerkmalInfo*>(lies(k, QStringLiteral("Merkmal_Farbe_Info")).Obj.AsObject());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Bezeichnung(), QStringLiteral("Blau"));
    EXPECT_EQ(info->Auspraegung(), QStringLiteral("B"));
    EXPECT_TRUE(info->Standard());
    // Ordinal 2 is Rot in name order, so the code R must end up in the record, not the number.
    schreibe(k, QStringLiteral("Merkmal_Farbe"), ord(2));
    EXPECT_EQ(lies(k, QStringLiteral("Merkmal_Farbe")).Ord, 2);
    // The definition is called Farbe; LMB finds it regardless of case, unlike the helper prop.
    const int32_t mbid = MandantMerkmale()->LMB(&k, QStringLiteral("farbe"))->ID();
    EXPECT_EQ(k.LMerkmale()->LMerkmalwert(mbid), QStringLiteral("R"));
    // The info is fetched again because it describes the choice that was current when it was read.
    info = static_cast<TMandantMerkmale::TEnumMerkmalInfo*>(lies(k, QStringLiteral("Merkmal_Farbe_Info")).Obj.AsObject());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Bezeichnung(), QStringLiteral("Rot"));
    EXPECT_FALSE(info->Standard());

    // A stored code that names no choice: the ordinal falls back to the default, the info raises.
    k.LMerkmale()->SMerkmalwert(mbid, QStringLiteral("X"));
    // X matches none of R, B and G, so the ordinal is that of Blau again.
    EXPECT_EQ(lies(k, QStringLiteral("Merkmal_Farbe")).Ord, 0);
    EXPECT_THROW(lies(k, QStringLiteral("Merkmal_Farbe_Info")), EMkError);
}

TEST_F(MandantMerkmaleCache, CustomersAndProspectsShareTheCustomersDefinitions)
{
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum, farben, QStringLiteral("Blau"));
    // The last argument hides this definition. It is the only one for suppliers, which makes the
    // whole table count as having nothing to show.
    beschreibung(QStringLiteral("Lieferant"), QStringLiteral("Intern"), mtText, {}, QString(), true);
    TMandantMerkmale* m = CreateMandantMerkmale();
    EXPECT_TRUE(m->HatMerkmale(TBaseInteressent::StaticClass()));
    EXPECT_TRUE(m->HatMerkmal(TBaseKunde::StaticClass(), QStringLiteral("farbe")));
    // HatMerkmal looks at the given table itself, whereas HatMerkmale and MerkmaleAnzeigen go from
    // the prospects to the customers' definitions. The two questions can therefore have different
    // answers for the same class.
    EXPECT_FALSE(m->HatMerkmal(TBaseInteressent::StaticClass(), QStringLiteral("Farbe"))) << "the prospect table itself";
    EXPECT_TRUE(m->MerkmaleAnzeigen(TBaseInteressent::StaticClass()));
    EXPECT_FALSE(m->MerkmaleAnzeigen(TBaseLieferant::StaticClass())) << "all hidden";
    EXPECT_FALSE(m->MerkmaleAnzeigen(TBaseWaehrung::StaticClass())) << "none at all";
    EXPECT_FALSE(m->HatMerkmale(TBaseWaehrung::StaticClass()));

    // The master is the class whose table holds the definitions, the slave the one that shares
    // them. A class outside this pair, such as the suppliers below, stands for itself.
    EXPECT_EQ(TMandantMerkmale::MBMasterRC(TBaseInteressent::StaticClass()), TBaseKunde::StaticClass());
    EXPECT_EQ(TMandantMerkmale::MBSlaveRC(TBaseKunde::StaticClass()), TBaseInteressent::StaticClass());
    EXPECT_EQ(TMandantMerkmale::MBTabellenname(TBaseInteressent::StaticClass()), QStringLiteral("Kunde"));
    // Customers lead to prospects here with false when a class is passed, but with true when the
    // table name is passed two lines below. Check which overload is called before changing the
    // flag.
    EXPECT_EQ(TMandantMerkmale::MWRC(TBaseKunde::StaticClass(), false), TBaseInteressent::StaticClass());
    EXPECT_EQ(TMandantMerkmale::MWRC(TBaseLieferant::StaticClass(), true), TBaseLieferant::StaticClass());
    EXPECT_EQ(TMandantMerkmale::MWRC(QStringLiteral("Kunde"), true), TBaseInteressent::StaticClass());
    EXPECT_EQ(TMandantMerkmale::MBRC(QStringLiteral("Waehrung")), TBaseWaehrung::StaticClass());

    // The record base keeps a prospect's values under the customers' descriptions.
    TBaseInteressent i;
    i.Init();
    EXPECT_TRUE(i.HatMerkmal(QStringLiteral("Farbe")));
}

TEST_F(MandantMerkmaleCache, ValuesOfEveryTypeGoThroughThePropertiesAndAreStoredWithTheRecord)
{
    // A boolean is stored as two choices. The flag on the choice, not its name or code, says which
    // one means true: here J.
    beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Aktiv"), mtBoolean,
                 {{QStringLiteral("J"), QStringLiteral("Ja"), true}, {QStringLiteral("N"), QStringLiteral("Nein"), false}},
                 QStringLiteral("Nein"));
    beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Stellen"), mtGanzzahl);
    beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Notiz"), mtText);
    beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Seit"), mtDatum);
    beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Faktor"), mtZahl);
    CreateMandantMerkmale();

    TBaseWaehrung w;
    w.Init();
    w.fCode = 7;
    // The record is inserted before any value is set, so the later Update has to be what stores
    // the values.
    w.GetPB()->Insert();
    ASSERT_EQ(w.GetPB()->status(), 0);
    EXPECT_FALSE(lies(w, QStringLiteral("Merkmal_Aktiv")).Ord);
    // A date without a value reads as NullDateTime.
    EXPECT_EQ(lies(w, QStringLiteral("Merkmal_Seit")).Float, NullDateTime);
    TPropData ja = ord(1);
    schreibe(w, QStringLiteral("Merkmal_Aktiv"), ja);
    schreibe(w, QStringLiteral("Merkmal_Stellen"), ord(42));
    TPropData text;
    text.Str = QStringLiteral("Hausbank");
    schreibe(w, QStringLiteral("Merkmal_Notiz"), text);
    TPropData datum;
    // Dates travel in the Float member, as decimal numbers do.
    datum.Float = TDateTime::EncodeDate(2026, 12, 17);
    schreibe(w, QStringLiteral("Merkmal_Seit"), datum);
    TPropData zahl;
    zahl.Float = 1.5;
    schreibe(w, QStringLiteral("Merkmal_Faktor"), zahl);
    w.GetPB()->Update();
    ASSERT_EQ(w.GetPB()->status(), 0);

    // A fresh record object makes sure the values come from the database and not from the memory
    // of w.
    TBaseWaehrung neu;
    neu.SetKeyID(w.fID);
    neu.GetPB()->Get(5);
    EXPECT_TRUE(lies(neu, QStringLiteral("Merkmal_Aktiv")).Ord);
    EXPECT_EQ(lies(neu, QStringLiteral("Merkmal_Stellen")).Ord, 42);
    EXPECT_EQ(lies(neu, QStringLiteral("Merkmal_Notiz")).Str, QStringLiteral("Hausbank"));
    EXPECT_EQ(double(lies(neu, QStringLiteral("Merkmal_Seit")).Float), double(TDateTime::EncodeDate(2026, 12, 17)));
    EXPECT_EQ(double(lies(neu, QStringLiteral("Merkmal_Faktor")).Float), 1.5);
    TMandantMerkmale* m = MandantMerkmale();
    // Behind the properties the values are text: true is the code J of the choice flagged as true,
    // and the date is year, month and day without separators.
    EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(m->LMB(&neu, QStringLiteral("Aktiv"))->ID()), QStringLiteral("J"));
    EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(m->LMB(&neu, QStringLiteral("Seit"))->ID()), QStringLiteral("20261217"));
}

TEST_F(MandantMerkmaleCache, ClearingRemovesTheProperties)
{
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum, farben, QStringLiteral("Blau"));
    beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Notiz"), mtText);
    CreateMandantMerkmale();
    // Makes sure the property was there beforehand; otherwise its absence after the clearing would
    // prove nothing.
    ASSERT_NE(prop(TBaseInteressent::StaticClass(), QStringLiteral("Merkmal_Farbe_Info")), nullptr);
    FreeMandantMerkmale();
    EXPECT_EQ(mandantMerkmale, nullptr);
    for (TRecordClass cls : {TBaseKunde::StaticClass(), TBaseInteressent::StaticClass()}) {
        EXPECT_EQ(prop(cls, QStringLiteral("Merkmal_Farbe")), nullptr);
        EXPECT_EQ(prop(cls, QStringLiteral("Merkmal_Farbe_Info")), nullptr);
    }
    EXPECT_EQ(prop(TBaseWaehrung::StaticClass(), QStringLiteral("Merkmal_Notiz")), nullptr);
    // Loading again registers each property once.
    CreateMandantMerkmale()->NeuLaden();
    // Counted by hand because prop stops at the first match and would hide a second entry.
    int n = 0;
    for (const auto& p : *PseudoPropMetaOf(TBaseWaehrung::StaticClass())->GetDynPseudoPropList())
        n += p->Name == QStringLiteral("Merkmal_Notiz");
    EXPECT_EQ(n, 1);
}

TEST(MandantMerkmalBeschreibung, DefaultValuesAndTheirTest)
{
    qktest::MandantTestDb db;
    // Length and decimals shape the default text. A number of length 8 with 2 decimals has 8 - 2 -
    // 1 = 5 places before the comma, giving 00000,00. An integer of length 3 gives 000, and
    // without a length a single 0. Text is filled with blanks up to its length, and a date is
    // eight blanks.
    struct Fall {
        TMerkmalTyp typ;
        int16_t laenge, komma;
        QString standard;
        QString keinStandard;
    } faelle[] = {
        {mtGanzzahl, 0, 0, QStringLiteral("0"), QStringLiteral("7")},
        {mtGanzzahl, 3, 0, QStringLiteral("000"), QStringLiteral("1")},
        {mtZahl, 8, 2, QStringLiteral("00000,00"), QStringLiteral("1,5")},
        {mtText, 4, 0, QStringLiteral("    "), QStringLiteral("x")},
        {mtText, 0, 0, QString(), QStringLiteral("x")},
        {mtDatum, 0, 0, QStringLiteral("        "), QStringLiteral("20260101")},
    };
    for (const Fall& f : faelle) {
        TBaseMerkmalBeschreibung r;
        r.Init();
        r.fTyp_ID = EIDTMerkmalTyp + f.typ;
        r.fLaenge = f.laenge;
        r.fKommastellen = f.komma;
        // Built straight from the record in memory; the description is never inserted.
        TMandantMerkmalBeschreibung mb(r);
        EXPECT_EQ(mb.Defaultwert(), f.standard) << int(f.typ) << " " << f.laenge;
        EXPECT_TRUE(mb.IstDefaultwert(mb.Defaultwert()));
        EXPECT_FALSE(mb.IstDefaultwert(f.keinStandard)) << f.keinStandard.toStdString();
    }
    TBaseMerkmalBeschreibung r;
    r.Init();
    r.fTyp_ID = EIDTMerkmalTyp + mtZahl;
    // Two decimals and the comma need three characters, but the length is 2, so no default can be
    // formed and the call must raise.
    r.fLaenge = 2;
    r.fKommastellen = 2;
    EXPECT_THROW(TMandantMerkmalBeschreibung(r).Defaultwert(), ERangeError);
}


// A record copy carries the attribute values, which the copy's insert stores under its own key;
// the source keeps its own.
TEST_F(MandantMerkmaleCache, ACopiedRecordTakesItsValuesAlongToItsNewKey)
{
    const int32_t aktiv = beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Aktiv"), mtBoolean,
                                       {{QStringLiteral("J"), QStringLiteral("Ja"), true},
                                        {QStringLiteral("N"), QStringLiteral("Nein"), false}},
                                       QStringLiteral("Nein"));
    const int32_t notiz = beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Notiz"), mtText);
    const int32_t stellen = beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Stellen"), mtGanzzahl);
    CreateMandantMerkmale();

    TBaseWaehrung w;
    w.Init();
    w.fCode = 7;
    w.SBezeichnung(QStringLiteral("W7"));
    // The values are set before the insert, when the record has no stored row yet. The insert must
    // store them together with the record.
    w.LMerkmale()->SMerkmalwert(aktiv, QStringLiteral("J"));
    w.LMerkmale()->SMerkmalwert(notiz, QStringLiteral("Hausbank"));
    w.GetPB()->Insert();
    ASSERT_EQ(w.GetPB()->status(), 0);

    // Reading the source anew means that Assign copies values that came from the database.
    TBaseWaehrung quelle;
    quelle.SetKeyID(w.fID);
    quelle.GetPB()->Get(5);
    ASSERT_EQ(quelle.GetPB()->status(), 0);
    TBaseWaehrung kopie;
    kopie.Assign(&quelle);
    EXPECT_EQ(kopie.LMerkmale()->LMerkmalwert(notiz), QStringLiteral("Hausbank"));
    // The copy must get an id of its own on insert, since its values are stored under that id.
    kopie.ClearAutoIncs();
    kopie.fCode = 8;
    kopie.SBezeichnung(QStringLiteral("W8"));
    kopie.GetPB()->Insert();
    ASSERT_EQ(kopie.GetPB()->status(), 0);
    ASSERT_NE(kopie.fID, w.fID);

    // Both records are read back: the copy must have its values, and the source must not have lost
    // its own to it.
    for (int32_t id : {w.fID, kopie.fID}) {
        TBaseWaehrung neu;
        neu.SetKeyID(id);
        neu.GetPB()->Get(5);
        ASSERT_EQ(neu.GetPB()->status(), 0);
        EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(aktiv), QStringLiteral("J")) << id;
        EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(notiz), QStringLiteral("Hausbank")) << id;
        // Stellen was never set, so the default of an integer without a length is returned.
        EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(stellen), QStringLiteral("0")) << id;
    }
    // Defaults travel in memory only: two values per currency are stored, none for the integer.
    int zeilen = 0;
    TBaseMerkmalWert mw;
    mw.GetPB()->SetStatusFilter({9});
    for (mw.GetPB()->First(); mw.GetPB()->status() == 0; mw.GetPB()->Next()) {
        ++zeilen;
        EXPECT_NE(int32_t(mw.fMerkmal_ID), stellen);
    }
    // Aktiv and Notiz for the source, and the same two for the copy.
    EXPECT_EQ(zeilen, 4);

    // Another table's record carries other attributes: its values cannot be copied here.
    TBaseKunde fremd;
    fremd.Init();
    // A value set bound to a customer. Assign must refuse it because of the table, even though no
    // value was set in it.
    TMerkmale fremdeWerte(&fremd);
    EXPECT_THROW(kopie.LMerkmale()->Assign(fremdeWerte), EConvertError);
}

// Loaded values compare by their type's meaning, not by their stored text.
TEST_F(MandantMerkmaleCache, RecordsWithTheSameValuesAreIdenticalByTheAttributesTypes)
{
    // Leading and trailing zeros do not matter for numbers: 007 equals 7, and 0001,50 equals 1,5.
    // Text is compared exactly, so a trailing blank makes a difference.
    struct Fall {
        TMerkmalTyp typ;
        QString a, b;
        bool gleich;
    } faelle[] = {
        {mtGanzzahl, QStringLiteral("007"), QStringLiteral("7"), true},
        {mtGanzzahl, QStringLiteral("7"), QStringLiteral("8"), false},
        {mtZahl, QStringLiteral("0001,50"), QStringLiteral("1,5"), true},
        {mtZahl, QStringLiteral("1,5"), QStringLiteral("1,51"), false},
        {mtText, QStringLiteral("Bank"), QStringLiteral("Bank"), true},
        {mtText, QStringLiteral("Bank"), QStringLiteral("Bank "), false},
        {mtDatum, QStringLiteral("20261217"), QStringLiteral("20261217"), true},
        {mtDatum, QStringLiteral("20261217"), QStringLiteral("20261218"), false},
        {mtBoolean, QStringLiteral("J"), QStringLiteral("J"), true},
        {mtBoolean, QStringLiteral("J"), QStringLiteral("N"), false},
    };
    const std::vector<std::tuple<QString, QString, bool>> janein {{QStringLiteral("J"), QStringLiteral("Ja"), true},
                                                                  {QStringLiteral("N"), QStringLiteral("Nein"), false}};
    // One attribute per type, named M and the type's number; the map leads from the type of a case
    // to the attribute it uses.
    std::map<TMerkmalTyp, int32_t> ids;
    for (TMerkmalTyp t : {mtGanzzahl, mtZahl, mtText, mtDatum, mtBoolean})
        ids[t] = beschreibung(QStringLiteral("Waehrung"), QStringLiteral("M%1").arg(int(t)), t,
                              t == mtBoolean ? janein : std::vector<std::tuple<QString, QString, bool>> {},
                              t == mtBoolean ? QStringLiteral("Nein") : QString());
    CreateMandantMerkmale();

    TBaseWaehrung a;
    a.Init();
    TBaseWaehrung b;
    b.Init();
    // Two sets without loaded values do not count as identical, although nothing in them differs.
    EXPECT_FALSE(a.LMerkmale()->IdentischVorhandenIn(*b.LMerkmale())) << "no value loaded";
    for (const Fall& f : faelle) {
        // New value sets for each case, because values left from an earlier case would take part
        // in the comparison.
        TMerkmale wa(&a);
        TMerkmale wb(&b);
        wa.SMerkmalwert(ids[f.typ], f.a);
        wb.SMerkmalwert(ids[f.typ], f.b);
        EXPECT_EQ(wa.IdentischVorhandenIn(wb), f.gleich) << f.a.toStdString() << " / " << f.b.toStdString();
    }
    // Every loaded value counts; the first difference decides.
    TMerkmale wa(&a);
    TMerkmale wb(&b);
    wa.SMerkmalwert(ids[mtGanzzahl], QStringLiteral("7"));
    wa.SMerkmalwert(ids[mtText], QStringLiteral("Bank"));
    // 7 and 07 are equal as integers, so it is the text that decides.
    wb.SMerkmalwert(ids[mtGanzzahl], QStringLiteral("07"));
    wb.SMerkmalwert(ids[mtText], QStringLiteral("Kassa"));
    EXPECT_FALSE(wa.IdentischVorhandenIn(wb));
    // Setting the same attribute again replaces its value; with Bank on both sides the sets match.
    wb.SMerkmalwert(ids[mtText], QStringLiteral("Bank"));
    EXPECT_TRUE(wa.IdentischVorhandenIn(wb));
}

// The attribute text lists the values in the order of the table's attributes (by place, not by
// its decimal text), numbers in their display form.
TEST_F(MandantMerkmaleCache, TheAttributeTextFollowsTheAttributesOrder)
{
    const int32_t notiz = beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Notiz"), mtText);
    const int32_t faktor = beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Faktor"), mtZahl);
    const int32_t stellen = beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Stellen"), mtGanzzahl);
    // Changes a stored description: place, decimals and a length of 8. It has to run before the
    // definitions are loaded, so that the cache sees the new places.
    auto platz = [](int32_t id, int32_t ordnung, int16_t komma) {
        TBaseMerkmalBeschreibung b;
        b.SetKeyID(id);
        b.GetPB()->Get(5);
        ASSERT_EQ(b.GetPB()->status(), 0);
        b.fOrdnung = ordnung;
        b.fKommastellen = komma;
        b.fLaenge = 8;
        b.GetPB()->Update();
        ASSERT_EQ(b.GetPB()->status(), 0);
    };
    // The places 9, 16 and 200 sort differently as text, where 16 and 200 would come before 9.
    // Creation order differs from both.
    platz(notiz, 16, 0);
    platz(faktor, 9, 2);
    platz(stellen, 200, 0);
    CreateMandantMerkmale();

    TBaseWaehrung w;
    w.Init();
    w.LMerkmale()->SMerkmalwert(notiz, QStringLiteral("Bank"));
    w.LMerkmale()->SMerkmalwert(faktor, QStringLiteral("0001,5"));
    w.LMerkmale()->SMerkmalwert(stellen, QStringLiteral("0042"));
    // The display uses the separator of the format settings, while the stored text has a comma.
    // Taking it from there keeps the test independent of the settings in force.
    const QString komma = QString(FormatSettings().DecimalSeparator);
    // Faktor comes first and is shown with its two decimals, 0001,5 as 1,50. Bank follows without
    // padding to length 8, then 0042 as 42. The values are joined without a separator.
    EXPECT_EQ(w.MerkmalString(), QStringLiteral("1") + komma + QStringLiteral("50Bank42"));
}

} // namespace
