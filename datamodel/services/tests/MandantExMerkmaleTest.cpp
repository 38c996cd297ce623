// The attribute definitions of the open client over a real client database: the cache by table,
// the properties "Merkmal_<Bezeichnung>" they add to the record classes (customers and prospects
// sharing one set), reading and writing values through them, and their removal.

#include "datamodel/services/DMandantEx.h"
#include "tests/MandantTestDb.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"

#include <gtest/gtest.h>

namespace {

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
        b.fTyp_ID = EIDTMerkmalTyp + typ;
        b.fVersteckt = versteckt;
        b.fOrdnung = ++ordnung;
        b.GetPB()->Insert();
        EXPECT_EQ(b.GetPB()->status(), 0);
        for (const auto& [code, name, wahr] : auspraegungen) {
            TBaseMerkmalAuspraegung a;
            a.Init();
            a.fMerkmal_ID = b.fID;
            a.SAuspraegung(code);
            a.SBezeichnung(name);
            a.fIstTrue = wahr;
            a.GetPB()->Insert();
            EXPECT_EQ(a.GetPB()->status(), 0);
            if (name == standard) {
                b.fDefault_ID = a.fID;
                b.GetPB()->Update();
            }
        }
        return b.fID;
    }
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
        EXPECT_NE(p, nullptr) << name.toStdString();
        if (p)
            p->GetProc(static_cast<TObject*>(&rec), *p, d);
        return d;
    }
    static void schreibe(TRecord& rec, const QString& name, const TPropData& d)
    {
        const TPseudoPropInfo* p = prop(rec.ClassType(), name);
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
    for (TRecordClass cls : {TBaseKunde::StaticClass(), TBaseInteressent::StaticClass()}) {
        const TPseudoPropInfo* p = prop(cls, QStringLiteral("Merkmal_Farbe"));
        ASSERT_NE(p, nullptr) << cls->ClassName().toStdString();
        EXPECT_EQ(p->PropType->Name, QStringLiteral("TMerkmal_Farbe"));
        EXPECT_EQ(p->PropType->NameList, QStringList({QStringLiteral("mmBlau"), QStringLiteral("mmGruen"), QStringLiteral("mmRot")}))
            << "members ordered by the values' names";
        const TPseudoPropInfo* info = prop(cls, QStringLiteral("Merkmal_Farbe_Info"));
        ASSERT_NE(info, nullptr);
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
    schreibe(k, QStringLiteral("Merkmal_Farbe"), ord(2));
    EXPECT_EQ(lies(k, QStringLiteral("Merkmal_Farbe")).Ord, 2);
    const int32_t mbid = MandantMerkmale()->LMB(&k, QStringLiteral("farbe"))->ID();
    EXPECT_EQ(k.LMerkmale()->LMerkmalwert(mbid), QStringLiteral("R"));
    info = static_cast<TMandantMerkmale::TEnumMerkmalInfo*>(lies(k, QStringLiteral("Merkmal_Farbe_Info")).Obj.AsObject());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Bezeichnung(), QStringLiteral("Rot"));
    EXPECT_FALSE(info->Standard());

    // A stored code that names no choice: the ordinal falls back to the default, the info raises.
    k.LMerkmale()->SMerkmalwert(mbid, QStringLiteral("X"));
    EXPECT_EQ(lies(k, QStringLiteral("Merkmal_Farbe")).Ord, 0);
    EXPECT_THROW(lies(k, QStringLiteral("Merkmal_Farbe_Info")), EMkError);
}

TEST_F(MandantMerkmaleCache, CustomersAndProspectsShareTheCustomersDefinitions)
{
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum, farben, QStringLiteral("Blau"));
    beschreibung(QStringLiteral("Lieferant"), QStringLiteral("Intern"), mtText, {}, QString(), true);
    TMandantMerkmale* m = CreateMandantMerkmale();
    EXPECT_TRUE(m->HatMerkmale(TBaseInteressent::StaticClass()));
    EXPECT_TRUE(m->HatMerkmal(TBaseKunde::StaticClass(), QStringLiteral("farbe")));
    EXPECT_FALSE(m->HatMerkmal(TBaseInteressent::StaticClass(), QStringLiteral("Farbe"))) << "the prospect table itself";
    EXPECT_TRUE(m->MerkmaleAnzeigen(TBaseInteressent::StaticClass()));
    EXPECT_FALSE(m->MerkmaleAnzeigen(TBaseLieferant::StaticClass())) << "all hidden";
    EXPECT_FALSE(m->MerkmaleAnzeigen(TBaseWaehrung::StaticClass())) << "none at all";
    EXPECT_FALSE(m->HatMerkmale(TBaseWaehrung::StaticClass()));

    EXPECT_EQ(TMandantMerkmale::MBMasterRC(TBaseInteressent::StaticClass()), TBaseKunde::StaticClass());
    EXPECT_EQ(TMandantMerkmale::MBSlaveRC(TBaseKunde::StaticClass()), TBaseInteressent::StaticClass());
    EXPECT_EQ(TMandantMerkmale::MBTabellenname(TBaseInteressent::StaticClass()), QStringLiteral("Kunde"));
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
    w.GetPB()->Insert();
    ASSERT_EQ(w.GetPB()->status(), 0);
    EXPECT_FALSE(lies(w, QStringLiteral("Merkmal_Aktiv")).Ord);
    EXPECT_EQ(lies(w, QStringLiteral("Merkmal_Seit")).Float, NullDateTime);
    TPropData ja = ord(1);
    schreibe(w, QStringLiteral("Merkmal_Aktiv"), ja);
    schreibe(w, QStringLiteral("Merkmal_Stellen"), ord(42));
    TPropData text;
    text.Str = QStringLiteral("Hausbank");
    schreibe(w, QStringLiteral("Merkmal_Notiz"), text);
    TPropData datum;
    datum.Float = TDateTime::EncodeDate(2026, 12, 17);
    schreibe(w, QStringLiteral("Merkmal_Seit"), datum);
    TPropData zahl;
    zahl.Float = 1.5;
    schreibe(w, QStringLiteral("Merkmal_Faktor"), zahl);
    w.GetPB()->Update();
    ASSERT_EQ(w.GetPB()->status(), 0);

    TBaseWaehrung neu;
    neu.SetKeyID(w.fID);
    neu.GetPB()->Get(5);
    EXPECT_TRUE(lies(neu, QStringLiteral("Merkmal_Aktiv")).Ord);
    EXPECT_EQ(lies(neu, QStringLiteral("Merkmal_Stellen")).Ord, 42);
    EXPECT_EQ(lies(neu, QStringLiteral("Merkmal_Notiz")).Str, QStringLiteral("Hausbank"));
    EXPECT_EQ(double(lies(neu, QStringLiteral("Merkmal_Seit")).Float), double(TDateTime::EncodeDate(2026, 12, 17)));
    EXPECT_EQ(double(lies(neu, QStringLiteral("Merkmal_Faktor")).Float), 1.5);
    TMandantMerkmale* m = MandantMerkmale();
    EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(m->LMB(&neu, QStringLiteral("Aktiv"))->ID()), QStringLiteral("J"));
    EXPECT_EQ(neu.LMerkmale()->LMerkmalwert(m->LMB(&neu, QStringLiteral("Seit"))->ID()), QStringLiteral("20261217"));
}

TEST_F(MandantMerkmaleCache, ClearingRemovesTheProperties)
{
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum, farben, QStringLiteral("Blau"));
    beschreibung(QStringLiteral("Waehrung"), QStringLiteral("Notiz"), mtText);
    CreateMandantMerkmale();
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
    int n = 0;
    for (const auto& p : *PseudoPropMetaOf(TBaseWaehrung::StaticClass())->GetDynPseudoPropList())
        n += p->Name == QStringLiteral("Merkmal_Notiz");
    EXPECT_EQ(n, 1);
}

TEST(MandantMerkmalBeschreibung, DefaultValuesAndTheirTest)
{
    qktest::MandantTestDb db;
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
        TMandantMerkmalBeschreibung mb(r);
        EXPECT_EQ(mb.Defaultwert(), f.standard) << int(f.typ) << " " << f.laenge;
        EXPECT_TRUE(mb.IstDefaultwert(mb.Defaultwert()));
        EXPECT_FALSE(mb.IstDefaultwert(f.keinStandard)) << f.keinStandard.toStdString();
    }
    TBaseMerkmalBeschreibung r;
    r.Init();
    r.fTyp_ID = EIDTMerkmalTyp + mtZahl;
    r.fLaenge = 2;
    r.fKommastellen = 2;
    EXPECT_THROW(TMandantMerkmalBeschreibung(r).Defaultwert(), ERangeError);
}

} // namespace
