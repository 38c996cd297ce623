// The open client's currency context: the swap rule across the euro changeover, home and
// alternative currency, and the conversion wrappers that follow it.

#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/tests/VeltaraUtilsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Three fixed currencies let the tests check the swap rule and the conversions without a database.
// ATS and EUR belong to the euro area and convert by their euro rate, 13.7603 and 1. CHF is
// foreign and uses its buying and selling rate of 2 per euro, so 10 CHF are 5 EUR or 68.8015 ATS.
// The IDs differ, so a result shows which currency was chosen.
const TWaehrungDaten SharedMandantKlATS = VeltaraUtilsTestWaehrung(2, "ATS", 0, 0, wfEins, true, 13.7603);
const TWaehrungDaten SharedMandantKlEUR = VeltaraUtilsTestWaehrung(1, "EUR", 0, 0, wfEins, true, 1);
const TWaehrungDaten SharedMandantKlCHF = VeltaraUtilsTestWaehrung(5, "CHF", 2, 2);

// The client as a test sets it up.
class SharedMandantKlQuelle : public IMandantInlandQuelle {
public:
    // Left empty, this stands for a client without a company. The context copies the company when
    // it loads, so a later change here needs NeuLaden to be seen.
    std::optional<TFirmaDaten> firma;
    TEuroUmstellungsLage lage;
    std::optional<TSpracheDaten> firmenstammSprache;
    int firmaGelesen = 0;

    std::optional<TFirmaDaten> Firma() override
    {
        ++firmaGelesen;
        return firma;
    }
    // The state is handed out anew at each question. A test can therefore change lage on an open
    // context and see the effect at once, without NeuLaden.
    TEuroUmstellungsLage EuroUmstellung() override { return lage; }
    std::optional<TSpracheDaten> FirmenstammSprache() override { return firmenstammSprache; }
};

// The swap flag is set on purpose: the tests show that it is copied into the context but doesn't
// make the currencies swap.
TFirmaDaten sharedMandantKlFirma(const TWaehrungDaten& prim, const TWaehrungDaten& sek)
{
    TFirmaDaten f;
    f.InlandNation = TNationDaten {40, QStringLiteral("A")};
    f.Sprache = TSpracheDaten {7, QStringLiteral("D")};
    f.Waehrung_Primaer = prim;
    f.Waehrung_Sekundaer = sek;
    f.Prim_Sek_tauschen = true;
    return f;
}

// Changeover years are compared by their last day, so a fiscal year is represented here by 31
// December.
TDateTime sharedMandantKlJahresende(int jahr) { return TDateTime::EncodeDate(jahr, 12, 31); }

class SharedMandantKl : public ::testing::Test {
protected:
    void TearDown() override
    {
        FreeMandantInland();
        // The hook is static and outlives the test. One test installs a lambda that refers to a
        // local counter, so it must not stay set for the tests that follow.
        TMandantInland::StdGlbFormulareSynchronisieren = nullptr;
    }
    TMandantInland& oeffnen()
    {
        // Opening already loads from quelle once. What the first load should find must be filled
        // in before this call; anything about the company that is changed later needs NeuLaden.
        // The reference is valid until FreeMandantInland.
        return *CreateMandantInland(quelle);
    }
    SharedMandantKlQuelle quelle;
};

} // namespace

TEST_F(SharedMandantKl, SwapFollowsTheEuroChangeoverAndTheOverride)
{
    // Changeover in fiscal year 2001 (ends 2001-12-31).
    struct Fall {
        const char* warum;
        // No value means that the date in lage keeps its default, which the rule takes as no
        // current fiscal year. The changeover year below works the same way.
        std::optional<int> aktJahr;
        bool divEinstellung;
        std::optional<int> umstJahr;
        bool umstellung;
        TPrimSekOverride override_;
        bool erwartet;
    } const faelle[] = {
        {"year before the changeover", 2000, true, 2001, true, poStd, false},
        {"changeover year", 2001, true, 2001, true, poStd, true},
        {"year after the changeover", 2005, true, 2001, true, poStd, true},
        {"changeover switched off", 2005, true, 2001, false, poStd, false},
        {"no current fiscal year", std::nullopt, true, 2001, true, poStd, false},
        {"no settings row", 2005, false, 2001, true, poStd, false},
        {"no changeover year named", 2005, true, std::nullopt, true, poStd, false},
        {"override off wins over the changeover", 2005, true, 2001, true, poFalse, false},
        {"override on wins before the changeover", 2000, true, 2001, true, poTrue, true},
    };
    // The company is loaded once for the whole table. The loop changes only lage and the override,
    // so each row also shows that the answer is worked out anew and not kept from the row before.
    quelle.firma = sharedMandantKlFirma(SharedMandantKlATS, SharedMandantKlEUR);
    TMandantInland& k = oeffnen();
    for (const Fall& f : faelle) {
        // Reset first, because the two dates are only set when the row names a year. Otherwise the
        // row without a current fiscal year would still see 2005 from the row above and swap.
        quelle.lage = {};
        if (f.aktJahr)
            quelle.lage.AktBuchungsjahrBis = sharedMandantKlJahresende(*f.aktJahr);
        quelle.lage.DivEinstellungVorhanden = f.divEinstellung;
        if (f.umstJahr)
            quelle.lage.EuroUmstBuchungsjahrBis = sharedMandantKlJahresende(*f.umstJahr);
        quelle.lage.EuroUmstellung = f.umstellung;
        k.Prim_Sek_tauschen_Override = f.override_;
        EXPECT_EQ(k.Prim_Sek_tauschen(), f.erwartet) << f.warum;
        // Home and alternative are always the two system currencies in opposite roles: without a
        // swap ATS is home and EUR the alternative, with a swap it is the reverse.
        EXPECT_EQ(k.Waehrung_Inland()->ID, f.erwartet ? SharedMandantKlEUR.ID : SharedMandantKlATS.ID) << f.warum;
        EXPECT_EQ(k.Waehrung_Alternativ()->ID, f.erwartet ? SharedMandantKlATS.ID : SharedMandantKlEUR.ID) << f.warum;
        // With two different system currencies this follows the override too. With a single euro
        // currency it doesn't, as the next test shows.
        EXPECT_EQ(k.automatischTauscht(), f.erwartet) << f.warum;
        // The generated currency-pair accessors ask the same question.
        EXPECT_EQ(qklayout::CurrencySwapped(), f.erwartet) << f.warum;
        // The question can also be asked for a single currency. ATS, the primary one, follows the
        // rule, while CHF is neither system currency and says no in each row, even with the
        // override on.
        EXPECT_EQ(PrimSekTauschen1(SharedMandantKlATS.ID), f.erwartet) << f.warum;
        EXPECT_FALSE(PrimSekTauschen1(SharedMandantKlCHF.ID)) << f.warum;
    }
    EXPECT_TRUE(k.zweiSystemwaehrungen());
}

TEST_F(SharedMandantKl, OneEuroCurrencySwapsAutomatically)
{
    quelle.firma = sharedMandantKlFirma(SharedMandantKlEUR, SharedMandantKlEUR);
    TMandantInland& k = oeffnen();
    // No fiscal year and no settings are given here. With the euro area currency in both roles the
    // swap doesn't depend on the changeover at all.
    EXPECT_TRUE(k.Prim_Sek_tauschen());
    EXPECT_FALSE(k.zweiSystemwaehrungen());
    EXPECT_TRUE(k.automatischTauscht());
    k.Prim_Sek_tauschen_Override = poFalse;
    EXPECT_FALSE(k.Prim_Sek_tauschen());
    // The override turns off the swap itself, but not the statement that this company would swap
    // by its currencies.
    EXPECT_TRUE(k.automatischTauscht());

    // One currency outside the euro area does not swap.
    quelle.firma = sharedMandantKlFirma(SharedMandantKlCHF, SharedMandantKlCHF);
    k.NeuLaden();
    // The override goes back to the standard rule before the check. With poFalse still in force
    // the answer would be no for any currency and prove nothing about CHF.
    k.Prim_Sek_tauschen_Override = poStd;
    EXPECT_FALSE(k.Prim_Sek_tauschen());
    EXPECT_FALSE(k.automatischTauscht());
}

TEST_F(SharedMandantKl, LoadsTheCompanyAndKeepsItWhenThereIsNone)
{
    int synchronisiert = 0;
    // Installed before opening, because the first load already calls it. It runs once per load,
    // even when there is no company to read: 1 after opening, 2 after the reload.
    TMandantInland::StdGlbFormulareSynchronisieren = [&synchronisiert] { ++synchronisiert; };
    TMandantInland& k = oeffnen();
    EXPECT_EQ(k.Waehrung_Primaer(), nullptr);
    EXPECT_EQ(k.Nation(), nullptr);
    EXPECT_FALSE(k.Sprache().has_value());
    EXPECT_FALSE(k.Prim_Sek_tauschen());
    EXPECT_EQ(synchronisiert, 1);
    // Without currencies the wrappers that need one fail rather than guess.
    EXPECT_THROW(BetragAlternativ(Currency(1)), EAssertionFailed);

    quelle.firma = sharedMandantKlFirma(SharedMandantKlATS, SharedMandantKlEUR);
    k.NeuLaden();
    EXPECT_EQ(synchronisiert, 2);
    ASSERT_NE(k.Waehrung_Primaer(), nullptr);
    EXPECT_EQ(k.Waehrung_Primaer()->Bezeichnung, QStringLiteral("ATS"));
    EXPECT_EQ(k.Waehrung_Sekundaer()->Bezeichnung, QStringLiteral("EUR"));
    EXPECT_EQ(k.Nation()->Code, QStringLiteral("A"));
    EXPECT_EQ(k.Sprache()->Sprache, QStringLiteral("D"));
    EXPECT_TRUE(k.FirmaPrimSekTauschen());
    // The company's swap flag is copied but not consulted.
    EXPECT_FALSE(k.Prim_Sek_tauschen());

    // The loaded company record's language comes first.
    quelle.firmenstammSprache = TSpracheDaten {9, QStringLiteral("E")};
    EXPECT_EQ(k.Sprache()->Sprache, QStringLiteral("E"));

    // A reload without a company keeps what was there; CleanUp empties it but keeps the override.
    quelle.firma.reset();
    k.NeuLaden();
    EXPECT_EQ(k.Waehrung_Primaer()->ID, SharedMandantKlATS.ID);
    k.Prim_Sek_tauschen_Override = poTrue;
    // Unlike a reload that finds no company, CleanUp drops the copied data. The override isn't
    // part of that data and survives.
    k.CleanUp();
    EXPECT_EQ(k.Waehrung_Primaer(), nullptr);
    EXPECT_FALSE(k.FirmaPrimSekTauschen());
    EXPECT_EQ(k.Prim_Sek_tauschen_Override, poTrue);
}

TEST_F(SharedMandantKl, WrappersConvertBetweenHomeAndAlternativeCurrency)
{
    quelle.firma = sharedMandantKlFirma(SharedMandantKlATS, SharedMandantKlEUR);
    // The current year ends in 2000 and the changeover year in 2001, with settings present and the
    // switch on. Only the year keeps the swap off, so moving it later is enough to turn the roles
    // round.
    quelle.lage = {sharedMandantKlJahresende(2000), true, sharedMandantKlJahresende(2001), true};
    TMandantInland& k = oeffnen();
    const Currency tausend(1000);

    // Before the changeover: home ATS, alternative EUR.
    EXPECT_EQ(BetragAlternativ(tausend), Currency::FromString(QStringLiteral("72.6728")));
    EXPECT_EQ(BetragInlandAufAlternativ(tausend), Currency::FromString(QStringLiteral("72.6728")));
    EXPECT_EQ(BetragAlternativAufInland(Currency(100)), Currency::FromString(QStringLiteral("1376.03")));
    // CHF goes through the euro to reach ATS: 10 / 2 = 5 EUR, then 5 * 13.7603 = 68.8015.
    EXPECT_EQ(WaehrungUmrechnenAufInlandAnkauf(Currency(10), &SharedMandantKlCHF), Currency::FromString(QStringLiteral("68.8015")));
    // The euro step must not be rounded to four places. 1000 / 13.7603 = 72.67283..., times 2
    // gives 145.3457; starting from 72.6728 it would be 145.3456.
    EXPECT_EQ(InlandUmrechnenVerkauf(tausend, &SharedMandantKlCHF), Currency::FromString(QStringLiteral("145.3457")));
    // The alternative of a foreign currency is EUR, that of EUR is ATS. ID 0 and a null currency
    // have none, and both return null instead of throwing.
    EXPECT_EQ(AlternativWaehrungID(SharedMandantKlCHF.ID)->ID, SharedMandantKlEUR.ID);
    EXPECT_EQ(AlternativWaehrungID(SharedMandantKlEUR.ID)->ID, SharedMandantKlATS.ID);
    EXPECT_EQ(AlternativWaehrungID(0), nullptr);
    EXPECT_EQ(AlternativWaehrung(nullptr), nullptr);
    // A foreign currency's alternative is the secondary currency.
    EXPECT_EQ(BetragAufAlternativ(Currency(2), &SharedMandantKlCHF), Currency(1));

    // From the changeover year on the euro is home; ATS/EUR routines ignore the swap.
    quelle.lage.AktBuchungsjahrBis = sharedMandantKlJahresende(2002);
    // The same function as above, now with the euro as home: 100 * 13.7603 = 1376.03.
    EXPECT_EQ(BetragAlternativ(Currency(100)), Currency::FromString(QStringLiteral("1376.03")));
    EXPECT_EQ(WaehrungUmrechnenAufInlandAnkauf(Currency(10), &SharedMandantKlCHF), Currency(5));
    // The target is fixed by the function and not by the roles, so this is still 68.8015 ATS
    // although home is now the euro.
    EXPECT_EQ(WaehrungUmrechnenAufATSAnkauf(Currency(10), &SharedMandantKlCHF), Currency::FromString(QStringLiteral("68.8015")));
    EXPECT_EQ(WaehrungUmrechnenAufEUROVerkauf(Currency(10), &SharedMandantKlCHF), Currency(5));
    EXPECT_EQ(WaehrungUmrechnenAufAlternativAnkauf(Currency(10), &SharedMandantKlCHF),
              Currency::FromString(QStringLiteral("68.8015")));
    // The fiscal year still asks for the swap, but the override wins. The alternative is EUR
    // again, and 10 CHF give 5 instead of 68.8015.
    k.Prim_Sek_tauschen_Override = poFalse;
    EXPECT_EQ(WaehrungUmrechnenAufAlternativVerkauf(Currency(10), &SharedMandantKlCHF), Currency(5));
}

TEST_F(SharedMandantKl, MissingCurrenciesFailWithTheirAssertionTexts)
{
    quelle.firma = sharedMandantKlFirma(SharedMandantKlATS, SharedMandantKlEUR);
    oeffnen();
    // Runs a call and returns the text of its assertion. A call that doesn't fail returns "no
    // assertion", so it shows up as a text mismatch. Other exception types aren't caught here and
    // fail the test on their own.
    const auto text = [](auto&& f) -> QString {
        try {
            f();
        } catch (const EAssertionFailed& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("no assertion");
    };
    EXPECT_EQ(text([] { BetragAufInland(Currency(1), nullptr); }), QStringLiteral("VeltaraUtils.BetragAufInland"));
    EXPECT_EQ(text([] { BetragAufAlternativ(Currency(1), nullptr); }), QStringLiteral("VeltaraUtils.BetragAufAlternativ"));
    // The texts are compared in full. The two missing arguments have messages of their own, so a
    // swapped check would be noticed.
    EXPECT_EQ(text([] { RechneBetragAufAlternativ(Currency(1), nullptr, &SharedMandantKlEUR); }),
              QStringLiteral("RechenBetragAufAlternativ: betragWaehrung nicht angegeben."));
    EXPECT_EQ(text([] { RechneBetragAufAlternativ(Currency(1), &SharedMandantKlEUR, nullptr); }),
              QStringLiteral("RechenBetragAufAlternativ: alternativWaehrung nicht angegeben."));
    // With both currencies given the routine doesn't depend on home or swap: 4 CHF / 2 = 2 EUR.
    EXPECT_EQ(RechneBetragAufAlternativ(Currency(4), &SharedMandantKlCHF, &SharedMandantKlEUR), Currency(2));
}

TEST_F(SharedMandantKl, ClosingRemovesTheLayoutContext)
{
    oeffnen();
    // Opening also registers the context with the layouts, as the same object. Closing has to undo
    // both, or the generated currency accessors would reach a freed context.
    EXPECT_EQ(LayoutCurrencyContext(), mandantInland);
    FreeMandantInland();
    EXPECT_EQ(mandantInland, nullptr);
    EXPECT_EQ(LayoutCurrencyContext(), nullptr);
    // Without a context these calls throw; they don't fall back to an unswapped answer. TearDown
    // then calls FreeMandantInland a second time, so closing twice has to work.
    EXPECT_THROW(qklayout::CurrencySwapped(), EAssertionFailed);
    EXPECT_THROW(BetragAlternativ(Currency(1)), EAssertionFailed);
}
