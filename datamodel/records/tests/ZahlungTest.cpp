// Payment terms and price lists over a real client database: the conditions text, translated
// names and the removal of the term's own translations.

#include "datamodel/records/DMandantKlZahlung.h"

#include "datamodel/records/DMandantKlGeo.h"

#include "FremdtextHelfer.h"
#include "MandantFixture.h"

#include <QtCore/QLocale>

namespace {

class Zahlung : public MandantFixture {
protected:
};

TEST_F(Zahlung, ConditionsText)
{
    // German number settings: the decimal separator is a comma.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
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
    ASSERT_EQ(einfuegen(z), 0);
    fremdtexttest::Einfuegen(fsZahlungsbedingungBez, z.fID, QStringLiteral("EN"), QStringLiteral("30 days net"));
    fremdtexttest::Einfuegen(fsNationBez, z.fID, QStringLiteral("EN"), QStringLiteral("Austria"));

    EXPECT_EQ(z.LBezeichnungInSprache(), QStringLiteral("30 Tage netto"));
    TBaseSprache en, fr;
    fr.SSprache(QStringLiteral("FR"));
    en.SSprache(QStringLiteral("EN"));
    z.fSprache = &fr;
    EXPECT_EQ(z.LBezeichnungInSprache(), QStringLiteral("30 Tage netto"));
    z.fSprache = &en;
    EXPECT_EQ(z.LBezeichnungInSprache(), QStringLiteral("30 days net"));

    z.GetPB()->Remove();
    ASSERT_EQ(z.GetPB()->status(), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsZahlungsbedingungBez, z.fID), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsNationBez, z.fID), 1);
}

TEST_F(Zahlung, IdTexts)
{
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

class ZahlungWaehrung : public ILayoutCurrencyContext {
public:
    bool PrimSekTauschen() const override { return false; }
    int32_t WaehrungPrimaerID() const override { return 42; }
};

TEST_F(Zahlung, VendorDunningKindGetsThePrimaryCurrency)
{
    ZahlungWaehrung ctx;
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
    for (const Fall& f : faelle) {
        TBaseWaehrung w;
        w.Init();
        w.fID = 5;
        w.fEU_Waehrung = f.eu;
        TMahnart m;
        m.Init();
        m.SWaehrung_MA_Auto_Nr(aeJetzt);
        m.SWaehrung_MA(&w);
        const int32_t id = m.fWaehrung_MA_1_ID;
        EXPECT_EQ(id, 5);
        EXPECT_EQ(m.LWaehrung_MA_Auto_Nr(), f.erwartet) << f.eu;
    }
}

} // namespace
