// The amount check of an imported movement: an amount that has no value in its primary currency
// although each of its parts is more than half a unit is refused; rounding rests and amounts with
// a value in their primary currency pass.

#include "app/bookingimport/BuchungsImport.h"

#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include <gtest/gtest.h>

namespace {

Currency Cent(int64_t c) { return Currency::FromRaw(c * Currency::Scale / 100); }

TEST(BetragPruefung, AnAmountWithoutAPrimaryValueIsRefusedOnlyWhenEveryPartExceedsHalfAUnit)
{
    TWaehrungDaten usd;
    usd.ID = 3;
    usd.Bezeichnung = QStringLiteral("USD");
    struct TFall {
        const char* was;
        const TWaehrungDaten* waehrung;
        int64_t pri, euro, f;
        bool falsch;
    } faelle[] = {
        {"no currency, every part one unit", nullptr, 100, 100, 100, true},
        {"no currency, negative parts just above half a unit", nullptr, -51, 51, -51, true},
        {"no currency, the book part exactly half a unit", nullptr, 50, 100, 100, false},
        {"no currency, the euro part exactly half a unit", nullptr, 100, -50, 100, false},
        {"no currency, the transaction part below half a unit", nullptr, 100, 100, 49, false},
        {"no currency, all parts zero", nullptr, 0, 0, 0, false},
        {"a currency, its primary part given", &usd, 100, 100, 100, false},
        {"a currency, its primary part zero, the others rests", &usd, 40, 30, 0, false},
    };
    for (const TFall& c : faelle) {
        TbetragRec b;
        if (c.waehrung)
            b = TbetragRec(c.waehrung, Cent(c.pri), Cent(c.euro), Cent(c.f), aeAutomatisch);
        b.SetInternBetragPri(Cent(c.pri));
        b.SetInternBetragEuro(Cent(c.euro));
        b.SetInternBetragF(Cent(c.f));
        if (c.falsch) {
            try {
                BuchungsImport::BetragPruefen(b);
                ADD_FAILURE() << c.was << ": accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Buchungsbetrag falsch!")) << c.was;
            }
        } else
            EXPECT_NO_THROW(BuchungsImport::BetragPruefen(b)) << c.was;
    }
}

} // namespace
