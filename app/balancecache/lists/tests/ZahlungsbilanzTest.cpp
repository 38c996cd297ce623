// The payment balance over movements marked with a national-bank service type: lines per quarter,
// service nation and service type, export and import amounts by side, the home country left out,
// and service types used outside their validity named once in the warning.

#include "app/balancecache/lists/Zahlungsbilanz.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

class Zahlungsbilanz : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        at = nation("XA", "AT", lrOesterreich);
        de = nation("XD", "DE", lrDeutschland);
        us = nation("XU", "US", lrKeine);
        a210 = leistungsart(210, TDateTime(0));
        a300 = leistungsart(300, datum(2023, 12, 31));
        const struct {
            int m, d;
            bool erloesSoll;
            const char* betrag;
            int32_t nation, art;
            bool export_;
        } belege[] = {
            {2, 10, false, "100", de, a210, true}, {5, 10, true, "40", de, a210, false}, {5, 11, false, "7", at, a210, false},
            {8, 1, false, "10", us, a300, false},  {8, 2, false, "10", us, a300, false}, {12, 20, false, "999", de, a210, false},
        };
        int n = 0;
        for (const auto& b : belege) {
            const QByteArray nr = "Z" + QByteArray::number(++n);
            const auto ids = b.erloesSoll ? belegBuchen(rechnungArt, nr.constData(), datum(2024, b.m, b.d), 0, {{erloes, bank, b.betrag}})
                                          : belegBuchen(rechnungArt, nr.constData(), datum(2024, b.m, b.d), 0, {{bank, erloes, b.betrag}});
            ASSERT_EQ(ids.size(), 1u);
            gebucht([&] {
                TBaseKontoBewegung kb;
                kb.SetKeyID(b.erloesSoll ? ids[0].first : ids[0].second);
                kb.GetPB()->Curr();
                kb.fOeNB_Leist_Nation_ID = b.nation;
                kb.fOeNB_Leistungsart_ID = b.art;
                kb.fOeNB_IstExport = b.export_;
                kb.GetPB()->Update();
            });
        }
    }
    static int32_t nation(const char* code, const char* iso, TLandesregel regel)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& r) {
                   r.SCode(QString::fromLatin1(code));
                   r.SISO_Code(QString::fromLatin1(iso));
                   r.SInterne_Zuordnung_Nr(regel);
               })->fID;
    }
    static int32_t leistungsart(int code, TDateTime gueltigBis)
    {
        return qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([&](TBaseOeNBLeistungsart& r) {
                   r.fCode = code;
                   if (gueltigBis.Value() != 0)
                       r.SGueltigBis(gueltigBis);
               })->fID;
    }
    int32_t at = 0, de = 0, us = 0, a210 = 0, a300 = 0;
};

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
