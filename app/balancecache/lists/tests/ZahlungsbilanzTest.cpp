// The payment balance over movements marked with a national-bank service type: lines per quarter,
// service nation and service type, export and import amounts by side, the home country left out,
// and service types used outside their validity named once in the warning.

#include "app/balancecache/lists/Zahlungsbilanz.h"
#include "app/balancecache/lists/tests/ZahlungsbilanzFixture.h"

class Zahlungsbilanz : public ZahlungsbilanzFixture {};

TEST_F(Zahlungsbilanz, LinesByQuarterNationAndServiceTypeWithOneWarningPerExpiredType)
{
    struct Zeile {
        int quartal;
        int32_t nation; // 0: lines without nation
        int art;
        const char *exp, *imp;
    };
    struct Fall {
        const char* name;
        bool ohneNationen, keineQuartale;
        std::vector<Zeile> zeilen;
    } const faelle[] = {
        {"by quarter and nation", false, false, {{1, de, 210, "100", "0"}, {2, de, 210, "0", "40"}, {3, us, 300, "0", "-20"}}},
        {"without quarters", false, true, {{4, de, 210, "100", "40"}, {4, us, 300, "0", "-20"}}},
        {"without nations", true, false, {{1, 0, 210, "100", "0"}, {2, 0, 210, "0", "40"}, {3, 0, 300, "0", "-20"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TZahlungsbilanzMgr mgr;
        mgr.Optionen().VonDatum = datum(2024, 1, 1);
        mgr.Optionen().BisDatum = datum(2024, 11, 30);
        mgr.Optionen().OhneNationen = f.ohneNationen;
        mgr.Optionen().keineQuartale = f.keineQuartale;
        ui.services.ExpectMessage(QStringLiteral("Achtung! Folgende Leistungsarten sind für diesen Zeitraum nicht gültig: 300"), IDOK);
        mgr.Start();
        EXPECT_EQ(mgr.Warnungen(), QStringList {QStringLiteral("300")});
        const TZahlungsbilanzZeilen& z = mgr.ZahlungsbilanzZeilen();
        ASSERT_EQ(z.Count(), int(f.zeilen.size()));
        for (int i = 0; i < z.Count(); ++i) {
            SCOPED_TRACE(i);
            const TZahlungsbilanzZeile* l = z.GetItem(i);
            EXPECT_EQ(l->Quartal, f.zeilen[size_t(i)].quartal);
            EXPECT_EQ(l->Nation ? int32_t(l->Nation->fID) : 0, f.zeilen[size_t(i)].nation);
            EXPECT_EQ(l->Leistungsart->fCode, f.zeilen[size_t(i)].art);
            EXPECT_EQ(l->Betrag_Export, C(f.zeilen[size_t(i)].exp));
            EXPECT_EQ(l->Betrag_Import, C(f.zeilen[size_t(i)].imp));
        }
    }
}
