// The cost-accounting corrections and checks of the service menu, chosen in the main window on a
// client whose cost movements an older version left wrong.

#include "app/servicetools/InternKore.h"
#include "app/servicetools/tests/InternMwstKoreFixture.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

namespace {

class InternKore_ : public InternWerkzeug {
protected:
    template <class R>
    static int anzahl()
    {
        int n = 0;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
};

} // namespace

// Master records a cost movement names and that are gone come back with the movement's id and
// copied code; an id 0 names none.
TEST_F(InternKore_, DeletedCostMasterRecordsComeBackWithTheMovementsIdAndCode)
{
    const int stellen = anzahl<TBaseKostenstelle>();
    qktest::MandantTestDb::Insert<TBaseKoreBewegung>([](TBaseKoreBewegung& k) {
        k.fKostenstelle_ID = 0;
        k.fKostenart_ID = 9001;
        k.SKoart_Code(QStringLiteral("KX"));
        k.fKostentraeger_ID = 9002;
        k.SKtr_Code(QStringLiteral("T7"));
        k.SDatum(datum(2024, 3, 5));
    });
    werkzeug({"Intern", "Kore", "KoreStammWiederherstellen"}, false);
    TBaseKostenart art;
    ASSERT_TRUE(LiesID(art, 9001));
    EXPECT_EQ(art.LCode().trimmed(), QStringLiteral("KX"));
    TBaseKostentraeger traeger;
    ASSERT_TRUE(LiesID(traeger, 9002));
    EXPECT_EQ(traeger.LCode().trimmed(), QStringLiteral("T7"));
    EXPECT_EQ(anzahl<TBaseKostenstelle>(), stellen) << "no cost centre for id 0";
}

// The check of the current fiscal year reports a cost movement of the wrong sign and changes
// nothing.
TEST_F(InternKore_, TheCheckReportsACostMovementOfTheWrongSignAndWritesNothing)
{
    const int32_t konto = this->konto("6000", saAufwand);
    koreVerteilung(konto, {"100"});
    const auto ids = belegBuchen(rechnungArt, "K1", datum(2024, 3, 5), 0, {{konto, bank, "100"}});
    ASSERT_FALSE(ids.empty());
    const int32_t kb = ids[0].first;
    // whatever the booking made of it, one cost movement of the wrong sign is left
    gebucht([&] {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        std::vector<int32_t> alt;
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKontoBew_ID == kb)
                alt.push_back(k.fID);
        for (const int32_t id : alt) {
            TBaseKoreBewegung r;
            ASSERT_TRUE(LiesID(r, id));
            r.GetPB()->Remove();
        }
    });
    const auto k = qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& r) {
        r.fKontoBew_ID = kb;
        r.fJouHead_ID = bewegung(kb)->fJouHead_ID;
        r.fKostenstelle_ID = kst["K1"];
        r.SKst_Code(QStringLiteral("K1"));
        r.fKostenart_ID = koart;
        r.fWaehrung_1_ID = eur;
        r.SWaehrung_Auto_Nr(aeNicht);
        r.fBetrag = r.fBetrag_Euro = r.fBetrag_Fremd = C("-100");
        r.SDatum(datum(2024, 3, 5));
        r.SBelegdatum(datum(2024, 3, 5));
    });
    werkzeug({"Intern", "Diverse", "Kore Prüfen"}, true);
    EXPECT_TRUE(geloggt(QStringLiteral("Korevorzeichen Falsch!"))) << zeilen.join(u'\n').toStdString();
    TBaseKoreBewegung nachher;
    ASSERT_TRUE(LiesID(nachher, k->fID));
    EXPECT_EQ(Currency(nachher.fBetrag), C("-100")) << "the check writes nothing";

    // The repair turns the sign.
    TKontoBewegung m;
    ASSERT_TRUE(LiesID(m, kb));
    zeilen.clear();
    gebucht([&] { InternKore::PruefeKBKore(true, m); });
    ASSERT_TRUE(LiesID(nachher, k->fID));
    EXPECT_EQ(Currency(nachher.fBetrag), C("100"));
    EXPECT_TRUE(geloggt(QStringLiteral("KoreVorzeichen-Korrektur!"))) << zeilen.join(u'\n').toStdString();
}
