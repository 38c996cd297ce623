// Payment terms and price lists over a real client database: the conditions text, translated
// names and the removal of the term's own translations.

#include "datamodel/records/DMandantKlZahlung.h"

#include "datamodel/records/DMandantKlGeo.h"

#include "base/values/CTypInfo.h"

#include "FremdtextHelfer.h"
#include "MandantFixture.h"
#include "RelationenHelfer.h"
#include "SchillingMandant.h"

#include <QtCore/QLocale>

namespace {

// Adds nothing to MandantFixture; it gives the tests below a common suite name, and the later
// anonymous namespace blocks use it too.
class Zahlung : public MandantFixture {
protected:
};

TEST_F(Zahlung, ConditionsText)
{
    // German number settings: the decimal separator is a comma.
    const QLocale vorher;
    // The default locale belongs to the whole process, so the old one is held in vorher and put
    // back after the loop. The checks in between are EXPECT, not ASSERT, because an early return
    // would leave the German setting to the tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    // Percentages are raw Currency units, 10000 to the whole: 25000 reads 2,5 and 5 reads 0,0005.
    // The second pair is printed when its days are not zero, so row two drops its 20000 although
    // the percentage is set. The first pair is printed even as 0/0%.
    struct Fall {
        int16_t tage1;
        int64_t prozent1;
        int16_t tage2;
        int64_t prozent2;
        const char* erwartet;
    } faelle[] = {
        {14, 30000, 30, 20000, "Kond.: 14/3%, 30/2%"},
        {14, 30000, 0, 20000, "Kond.: 14/3%"},
        {10, 25000, 0, 0, "Kond.: 10/2,5%"},
        {8, 12345, 20, 5, "Kond.: 8/1,2345%, 20/0,0005%"},
        {0, 0, 0, 0, "Kond.: 0/0%"},
    };
    for (const Fall& f : faelle) {
        TZahlungsbedingung z;
        z.Init();
        z.fSkontotage_1 = f.tage1;
        z.fSkontoprozent_1 = Currency::FromRaw(f.prozent1);
        z.fSkontotage_2 = f.tage2;
        z.fSkontoprozent_2 = Currency::FromRaw(f.prozent2);
        EXPECT_EQ(z.LKonditionen(), QString::fromUtf8(f.erwartet));
    }
    QLocale::setDefault(vorher);
}

TEST_F(Zahlung, NameInTheLanguageAndRemovalOfItsTranslations)
{
    TZahlungsbedingung z;
    z.Init();
    z.fCode = 1;
    z.fFuer_Kunde = true;
    z.SBezeichnung(QStringLiteral("30 Tage netto"));
    // The translations below are keyed by z.fID, so the term has to be stored first; without a
    // stored record the rest of the test means nothing, hence ASSERT.
    ASSERT_EQ(einfuegen(z), 0);
    fremdtexttest::Einfuegen(fsZahlungsbedingungBez, z.fID, QStringLiteral("EN"), QStringLiteral("30 days net"));
    // A decoy: same record id, but another kind of text. It has to outlive the removal, which
    // shows that the delete matches the kind as well as the id.
    fremdtexttest::Einfuegen(fsNationBez, z.fID, QStringLiteral("EN"), QStringLiteral("Austria"));

    // Three cases in turn: no language assigned, a language without a translation (FR), and one
    // with a translation (EN). The first two fall back to the term's own name.
    EXPECT_EQ(z.LBezeichnungInSprache(), QStringLiteral("30 Tage netto"));
    TBaseSprache en, fr;
    fr.SSprache(QStringLiteral("FR"));
    en.SSprache(QStringLiteral("EN"));
    z.fSprache = &fr;
    EXPECT_EQ(z.LBezeichnungInSprache(), QStringLiteral("30 Tage netto"));
    z.fSprache = &en;
    EXPECT_EQ(z.LBezeichnungInSprache(), QStringLiteral("30 days net"));

    // Removal goes through the record's GetPB(), which also takes the term's translations with it.
    // z keeps its fID in memory afterwards, so the counts can still be asked for.
    z.GetPB()->Remove();
    ASSERT_EQ(z.GetPB()->status(), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsZahlungsbedingungBez, z.fID), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsNationBez, z.fID), 1);
}

TEST_F(Zahlung, IdTexts)
{
    // Neither record is inserted: the text is built from the class's label and the name in memory.
    TZahlungsbedingung z;
    z.Init();
    z.SBezeichnung(QStringLiteral("sofort"));
    TPreisliste p;
    p.Init();
    p.SBezeichnung(QStringLiteral("Handel"));
    EXPECT_EQ(z.IdText(), QStringLiteral("Zahlungsbedingung 'sofort'"));
    EXPECT_EQ(p.IdText(), QStringLiteral("Preisliste 'Handel'"));
}

} // namespace

namespace {

// Stand-alone currency context with a fixed primary currency. The id 42 needs no currency record
// behind it, since the test compares nothing but ids.
class ZahlungWaehrung : public ILayoutCurrencyContext {
public:
    bool PrimSekTauschen() const override { return false; }
    int32_t WaehrungPrimaerID() const override { return 42; }
};

TEST_F(Zahlung, VendorDunningKindGetsThePrimaryCurrency)
{
    ZahlungWaehrung ctx;
    // Registers a pointer to a local object, so it must be cleared again before ctx goes out of
    // scope. Checks that return early must not be put between the two calls.
    SetLayoutCurrencyContext(&ctx);
    struct Fall {
        bool fuerKunde;
        int32_t waehrung;
        int32_t erwartet;
    } faelle[] = {
        {false, 0, 42}, // vendor kind without currency
        {false, 7, 7},  // vendor kind keeps its own
        {true, 0, 0},   // customer kind stays without
    };
    int32_t code = 1;
    for (const Fall& f : faelle) {
        TMahnart m;
        m.Init();
        m.fCode = code++;
        m.fFuer_Kunde = f.fuerKunde;
        m.fWaehrung_MA_1_ID = f.waehrung;
        m.SBezeichnung(QStringLiteral("Standard"));
        // Called directly, without storing the record, so the test sees just what this hook does
        // to the fields: a vendor kind with currency 0 comes out with 42, one with 7 keeps 7.
        m.BeforeChange();
        const int32_t waehrung = m.fWaehrung_MA_1_ID;
        EXPECT_EQ(waehrung, f.erwartet) << f.fuerKunde << " " << f.waehrung;
    }
    SetLayoutCurrencyContext(nullptr);
    TMahnart m;
    m.Init();
    m.SBezeichnung(QStringLiteral("Lieferanten"));
    EXPECT_EQ(m.IdText(), QStringLiteral("Mahnart 'Lieferanten'"));
}

} // namespace

namespace {

TEST_F(Zahlung, DunningCurrencyOutsideTheEuLeavesTheChangeover)
{
    struct Fall {
        bool eu;
        TAutoEuro erwartet;
    } faelle[] = {{true, aeJetzt}, {false, aeNicht}};
    // The currency is never stored; the setter works from the object's id and its EU flag.
    for (const Fall& f : faelle) {
        TBaseWaehrung w;
        w.Init();
        w.fID = 5;
        w.fEU_Waehrung = f.eu;
        TMahnart m;
        m.Init();
        // The mode has to be set before the currency. SWaehrung_MA takes over the id in both
        // cases, but for a non-EU currency it also resets the mode, so aeJetzt turns into aeNicht;
        // with the order reversed that reset would be overwritten.
        m.SWaehrung_MA_Auto_Nr(aeJetzt);
        m.SWaehrung_MA(&w);
        const int32_t id = m.fWaehrung_MA_1_ID;
        EXPECT_EQ(id, 5);
        EXPECT_EQ(m.LWaehrung_MA_Auto_Nr(), f.erwartet) << f.eu;
    }
}

TEST_F(Zahlung, PaymentTermAndPriceListPseudoProperties)
{
    // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot stand in a
    // lambda that returns one. A missing property is reported by name and the null pointer is
    // passed on.
    auto prop = [](const TClassInfo* cls, const char* name) {
        const TPropInfo* p = TypInfoProxy::GetPropInfo(cls, QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    TZahlungsbedingung z;
    z.Init();
    z.SBezeichnung(QStringLiteral("30 Tage"));
    z.fSkontotage_1 = 14;
    // Whole percent this time: Currency(3) is the same value as FromRaw(30000) in the conditions
    // test. Having no decimals, the expected text does not depend on the locale.
    z.fSkontoprozent_1 = Currency(3);
    z.GetPB()->Insert();
    ASSERT_EQ(z.GetPB()->status(), 0);
    const TClassInfo* cls = TZahlungsbedingung::StaticClass();
    EXPECT_EQ(GetStrProp(TInstance(&z), prop(cls, "Konditionen")), QStringLiteral("Kond.: 14/3%"));
    EXPECT_EQ(GetStrProp(TInstance(&z), prop(cls, "BezeichnungInSprache")), QStringLiteral("30 Tage"));
    // No customer uses the term yet, so the relation yields a null object. The same property is
    // read again after the insert and then finds the customer, so the first empty answer is not
    // kept.
    EXPECT_EQ(GetObjProp(TInstance(&z), prop(cls, "Kunden")).AsObject(), nullptr);
    auto kunde = qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = 501;
        k.fZahlungsbed_ID = z.fID;
    });
    auto* k = static_cast<TBaseKunde*>(GetObjProp(TInstance(&z), prop(cls, "Kunden")).AsObject());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(int32_t(k->fAdresse_ID), 501);
    // Writing an empty instance clears the reference, and the cleared id is -1 here, not 0.
    SetObjProp(TInstance(&z), prop(cls, "Nettotage_Art"), TInstance());
    EXPECT_EQ(int32_t(z.fNettotage_Art_ID), -1);

    auto liste = qktest::MandantTestDb::Insert<TPreisliste>([](TPreisliste& p) { p.fCode = 1; });
    // The customer stored above names a payment term but no price list, so this relation stays
    // empty.
    EXPECT_EQ(GetObjProp(TInstance(liste.get()), prop(TPreisliste::StaticClass(), "Kunden")).AsObject(), nullptr);
    EXPECT_NE(prop(TPreisliste::StaticClass(), "Interessenten"), nullptr);
}

// Dunning charges across the euro changeover, with a schilling client whose secondary currency
// is the euro.
class MahnartWaehrung : public MandantFixture, protected SchillingMandant {
protected:
    void SetUp() override { waehrungenAnlegen(); }
    // Overriding TearDown replaces the base version, so it is called explicitly, and last: the
    // currencies are taken down while the fixture's own state still stands.
    void TearDown() override
    {
        waehrungenAbbauen();
        MandantFixture::TearDown();
    }
};

TEST_F(MahnartWaehrung, ChargeViewsFollowTheChangeoverLevelByLevel)
{
    // Each case carries two separate switches. umstellung concerns the kind's currency and chooses
    // between the euro and the kind currency field; mandantUmgestellt concerns the client and
    // chooses between the book and the euro field.
    for (const UmstellungsFall& f : umstellungsFaelle()) {
        SCOPED_TRACE(f.name);
        umgestellt(f.mandantUmgestellt);
        TMahnart m;
        m.Init();
        // The cases hold pointers to the currency ids, so the value is read here, when the case
        // runs.
        m.fWaehrung_MA_1_ID = *f.waehrung;
        m.SWaehrung_MA_Auto_Nr(f.modus);
        // Level 1: 1/2/3, level 9: 91/92/93 (book, euro, kind currency).
        m.fMahnspesen_1 = Currency(1);
        m.fMahnspesen_1_Euro = Currency(2);
        m.fMahnspesen_1_Fremd = Currency(3);
        m.fMahnspesen_9 = Currency(91);
        m.fMahnspesen_9_Euro = Currency(92);
        m.fMahnspesen_9_Fremd = Currency(93);
        EXPECT_EQ(m.LWaehrung_MA_Auto_Umstellung(), f.umstellung);
        EXPECT_EQ(id(m.LWaehrung_MA()), *f.primaer);
        EXPECT_EQ(id(m.LWaehrung_MA_Alternativ()), *f.alternativ);
        EXPECT_EQ(id(m.LWaehrung_MA_Inland()), f.mandantUmgestellt ? eur : ats);
        EXPECT_EQ(id(m.LWaehrung_MA_Inland_Alternativ()), f.mandantUmgestellt ? ats : eur);
        // With umstellung true and the client not changed over, level 1 gives Primaer 2,
        // Alternativ 3, Inland 1 and Inland_Alternativ 2. Each Alternativ view returns the other
        // field of its pair.
        EXPECT_EQ(m.LMahnspesen_1_Primaer(), Currency(f.umstellung ? 2 : 3));
        EXPECT_EQ(m.LMahnspesen_1_Alternativ(), Currency(f.umstellung ? 3 : 2));
        EXPECT_EQ(m.LMahnspesen_1_Inland(), Currency(f.mandantUmgestellt ? 2 : 1));
        EXPECT_EQ(m.LMahnspesen_1_Inland_Alternativ(), Currency(f.mandantUmgestellt ? 1 : 2));
        // Level 9 repeats the checks with its own amounts, so a view wired to the wrong level
        // shows up at once.
        EXPECT_EQ(m.LMahnspesen_9_Primaer(), Currency(f.umstellung ? 92 : 93));
        EXPECT_EQ(m.LMahnspesen_9_Alternativ(), Currency(f.umstellung ? 93 : 92));
        EXPECT_EQ(m.LMahnspesen_9_Inland(), Currency(f.mandantUmgestellt ? 92 : 91));
        EXPECT_EQ(m.LMahnspesen_9_Inland_Alternativ(), Currency(f.mandantUmgestellt ? 91 : 92));
        // Level 5 was never filled, so it reads zero whichever field the case selects.
        EXPECT_EQ(m.LMahnspesen_5_Primaer(), Currency());
    }
}

TEST_F(MahnartWaehrung, ANonEuCurrencyMakesThePrimaryChargeTheKindCurrencyField)
{
    TMahnart m;
    m.Init();
    m.SWaehrung_MA_Auto_Nr(aeJetzt);
    m.fMahnspesen_1_Euro = Currency(2);
    m.fMahnspesen_1_Fremd = Currency(3);
    // Schilling leaves aeJetzt standing, so the primary charge is the euro field. The dollar
    // resets the mode, and the same untouched amounts are then read from the kind currency field:
    // 2 becomes 3.
    m.SWaehrung_MA(WehForBetragRec(ats));
    EXPECT_EQ(m.LMahnspesen_1_Primaer(), Currency(2));
    m.SWaehrung_MA(WehForBetragRec(usd));
    EXPECT_EQ(m.LWaehrung_MA_Auto_Nr(), aeNicht);
    EXPECT_EQ(m.LMahnspesen_1_Primaer(), Currency(3));
}

TEST_F(MahnartWaehrung, WritingALevelTouchesOnlyItsThreeFields)
{
    TMahnart m;
    m.Init();
    m.fWaehrung_MA_1_ID = ats;
    m.SWaehrung_MA_Auto_Nr(aeNicht);
    // Marks in the neighbouring levels 2 and 4. After the write they must be unchanged, and their
    // unset partner fields must still be zero.
    m.fMahnspesen_2 = Currency(7);
    m.fMahnspesen_4_Euro = Currency(8);
    double kurs = 0;
    // 100 euro at 13.7603 schilling give 1376.03. The book field and the kind currency field
    // receive the same amount because the kind's currency is the schilling too.
    m.SchreibeMahnspesen_3(WehForBetragRec(eur), nullptr, Currency(100), Currency(), kurs, true);
    EXPECT_EQ(Currency(m.fMahnspesen_3_Euro), Currency(100));
    EXPECT_EQ(Currency(m.fMahnspesen_3), Currency::FromString(QStringLiteral("1376.03")));
    EXPECT_EQ(Currency(m.fMahnspesen_3_Fremd), Currency::FromString(QStringLiteral("1376.03")));
    EXPECT_EQ(Currency(m.fMahnspesen_2), Currency(7));
    EXPECT_EQ(Currency(m.fMahnspesen_2_Euro), Currency());
    EXPECT_EQ(Currency(m.fMahnspesen_4_Euro), Currency(8));
    EXPECT_EQ(Currency(m.fMahnspesen_4), Currency());
    // The opposite direction: 137.60 / 13.7603 is 9.9998, which is rounded to 10 euro. Level 3
    // must keep its 100 euro from the first write.
    m.SchreibeMahnspesen_9(WehForBetragRec(ats), nullptr, Currency::FromString(QStringLiteral("137.60")), Currency(),
                           kurs, true);
    EXPECT_EQ(Currency(m.fMahnspesen_9), Currency::FromString(QStringLiteral("137.60")));
    EXPECT_EQ(Currency(m.fMahnspesen_9_Euro), Currency(10));
    EXPECT_EQ(Currency(m.fMahnspesen_3_Euro), Currency(100));
}

TEST_F(MahnartWaehrung, PseudoPropertiesGoThroughTheViewsAndSetters)
{
    const TClassInfo* cls = TMahnart::StaticClass();
    auto prop = [&](const char* name) {
        const TPropInfo* p = TypInfoProxy::GetPropInfo(cls, QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    TMahnart m;
    m.Init();
    m.fWaehrung_MA_1_ID = ats;
    m.SWaehrung_MA_Auto_Nr(aeJetzt);
    m.fMahnspesen_7_Euro = Currency(5);
    m.fMahnspesen_7_Fremd = Currency(6);
    // The boolean view arrives as an ordinal, 1 for true: a schilling kind with aeJetzt counts as
    // changed over.
    EXPECT_EQ(GetOrdProp(TInstance(&m), prop("Waehrung_MA_Auto_Umstellung")), 1);
    EXPECT_EQ(GetCurrPropRaw(TInstance(&m), prop("Mahnspesen_7_Primaer")), Currency(5));
    EXPECT_EQ(GetCurrPropRaw(TInstance(&m), prop("Mahnspesen_7_Alternativ")), Currency(6));
    // Reading gives the euro although the stored id is still the schilling, since the property
    // goes through the view and not the field.
    auto* w = static_cast<TWaehrung*>(GetObjProp(TInstance(&m), prop("Waehrung_MA")).AsObject());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(int32_t(w->fID), eur);
    // The dollar write also resets the mode, which moves Mahnspesen_7_Primaer from the euro amount
    // 5 to the kind currency amount 6.
    SetObjProp(TInstance(&m), prop("Waehrung_MA"), TInstance(WehForBetragRec(usd)));
    EXPECT_EQ(int32_t(m.fWaehrung_MA_1_ID), usd);
    EXPECT_EQ(m.LWaehrung_MA_Auto_Nr(), aeNicht) << "the write goes through SWaehrung_MA";
    EXPECT_EQ(GetCurrPropRaw(TInstance(&m), prop("Mahnspesen_7_Primaer")), Currency(6));
}

} // namespace

namespace {

class MahnartTexte : public MandantFixture { };

TEST_F(MahnartTexte, DunningTextsByLevelLanguageAndKindStayWithTheirKind)
{
    const QStringList namen = relationentest::Namen(TMahnart::StaticClass());
    // The tail compared next starts at index 41 and has nine names, which makes 50. Adding,
    // removing or reordering a relation means adjusting both checks.
    ASSERT_EQ(namen.size(), 50);
    EXPECT_EQ(namen.mid(41), QStringList({"Waehrung_MA_Auto", "Mahnsperre", "Kunden", "Lieferanten", "Hausbank",
                                          "VZ_Optionen", "Waehrung_MA_1", "Mahnung_Texte",
                                          "Mahnung_Texte_Mahnstufe_Sprache_Code_Mahntext_Art"}));
    auto art = qktest::MandantTestDb::Insert<TMahnart>([](TMahnart& m) { m.fCode = 1; m.fFuer_Kunde = true; });
    auto andere = qktest::MandantTestDb::Insert<TMahnart>([](TMahnart& m) { m.fCode = 2; m.fFuer_Kunde = true; });
    EXPECT_EQ(art->LMahnung_Texte_Mahnstufe_Sprache_Code_Mahntext_Art(), nullptr);
    struct Text {
        TBaseMahnart* mahnart;
        int16_t stufe;
        const char* sprache;
        TMahntextArt textart;
    };
    // Stored out of order on purpose, with one row of the other kind in between. Otherwise the
    // reading order could come from the insertion order.
    const Text texte[] = {{art.get(), 2, "DE", maKopf},       {art.get(), 1, "EN", maEMailHTML}, {andere.get(), 1, "DE", maKopf},
                          {art.get(), 1, "DE", maEMailHTML},  {art.get(), 1, "DE", maKopf},     {art.get(), 3, "AA", maFuss}};
    for (const Text& t : texte)
        qktest::MandantTestDb::Insert<TBaseMahnungText>([&](TBaseMahnungText& r) {
            r.fMahnart_ID = t.mahnart->fID;
            r.fMahnstufe = t.stufe;
            r.SSprache_Code(QString::fromLatin1(t.sprache));
            r.SMahntext_Art_Nr(t.textart);
            r.SText(QByteArrayLiteral("x"));
        });
    QStringList reihe;
    auto* m = static_cast<TBaseMahnungText*>(
        relationentest::Objekt(*art, QStringLiteral("Mahnung_Texte_Mahnstufe_Sprache_Code_Mahntext_Art")));
    ASSERT_NE(m, nullptr);
    // Walks the relation until the status is no longer 0. The walk has to end with this kind's
    // rows, so the other kind's "1 DE 0" must not appear a second time.
    for (; m->GetPB()->status() == 0; m->GetPB()->Next())
        reihe << QStringLiteral("%1 %2 %3").arg(m->fMahnstufe).arg(m->LSprache_Code()).arg(int32_t(m->LMahntext_Art_Nr()));
    // Sorted by level, then language, then the number of the text kind: "3 AA 1" comes last
    // although AA is the first language, and "1 DE 0" precedes "1 DE 4".
    EXPECT_EQ(reihe, QStringList({"1 DE 0", "1 DE 4", "1 EN 4", "2 DE 0", "3 AA 1"}));
}

} // namespace
