// Deleting the paid open items up to a reference date: an item paid within it goes with its
// movements; one paid after it, one whose payment is still unprocessed, one of another account
// (when one is chosen) and one still open stay.

#include "app/yearend/FOPBezahlteLoeschenD.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"

#include "app/masterdata/Buchungsjahrregeln.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtCore/QDate>

namespace {

class OPBezahlteLoeschenTest : public OPUtilsFixture {
protected:
    // An item of 120 invoiced on kto and, when bezahlt is valid, paid from the bank; verarbeitet
    // is the processed mark of the payment's journal entry.
    int32_t kundenOP(int32_t kto, const char* nr, TDateTime am, TDateTime bezahlt, bool verarbeitet = true)
    {
        const auto rechnung = buchen(kto, erloes, "120", rechnungArt, nr, am);
        const int32_t id = op(kto, nr, am);
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag("120");
        gebucht([&] { ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr); });
        verarbeiten(rechnung->fJouHead_ID, true);
        if (BJRegeln::Leer(bezahlt))
            return id;
        const QByteArray znr = QByteArray("Z") + nr;
        const auto zahlung = buchen(bank, kto, "120", zahlungArt, znr.constData(), bezahlt);
        TOPHeader p;
        EXPECT_TRUE(lies(p, id));
        auto minus = betrag("120");
        minus.Multiplikation(-1.0, false);
        gebucht([&] { ErstelleOPBewegungenDirekt(p, zahlung.get(), &minus, nullptr, nullptr, nullptr); });
        verarbeiten(zahlung->fJouHead_ID, verarbeitet);
        return id;
    }
    void verarbeiten(int32_t kopf, bool wert)
    {
        TBaseJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, kopf));
        h.fVerarbeitet = wert;
        gebucht([&] { h.GetPB()->Update(); });
    }
    // A second customer in the first one's area, with an address number of its own.
    int32_t zweiterKunde()
    {
        TBaseKunde erster;
        kundeVon(kundeKto, erster);
        auto a = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& r) {
            r.SFirmenname_1(QStringLiteral("Zweiter"));
            r.SNummer(QStringLiteral("2"));
        });
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = a->fID;
            r.fBereich_ID = erster.fBereich_ID;
            r.SKtonr(QStringLiteral("20002"));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QStringLiteral("20002"));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }
    static bool da(int32_t id)
    {
        TOPHeader o;
        return lies(o, id);
    }
};

} // namespace

TEST_F(OPBezahlteLoeschenTest, OnlyItemsPaidAndProcessedUpToTheDateGo)
{
    const int32_t anderer = zweiterKunde();
    const int32_t erledigt = kundenOP(kundeKto, "R1", datum(2024, 3, 1), datum(2024, 6, 30));
    const int32_t spaeter = kundenOP(kundeKto, "R2", datum(2024, 3, 2), datum(2025, 1, 2));
    const int32_t unverarbeitet = kundenOP(kundeKto, "R3", datum(2024, 3, 3), datum(2024, 7, 1), false);
    const int32_t offen = kundenOP(kundeKto, "R4", datum(2024, 3, 4), TDateTime());
    const int32_t fremd = kundenOP(anderer, "R5", datum(2024, 3, 5), datum(2024, 4, 1));
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, erledigt));
        ASSERT_TRUE(o.fBezahlt) << "the fixture's payment settles the item";
    }

    // Only the other account chosen: its paid item goes, the first account's stay.
    auto e = OPBezahlteLoeschen::Ausfuehren(QDate(2024, 12, 31), anderer);
    EXPECT_EQ(e.geprueft, 1);
    EXPECT_EQ(e.geloescht, 1);
    EXPECT_FALSE(da(fremd));
    EXPECT_TRUE(da(erledigt));

    e = OPBezahlteLoeschen::Ausfuehren(QDate(2024, 12, 31), 0);
    EXPECT_EQ(e.geprueft, 4);
    EXPECT_EQ(e.geloescht, 1);
    EXPECT_FALSE(da(erledigt)) << "paid within the year, processed";
    EXPECT_TRUE(da(spaeter)) << "paid after the reference date";
    EXPECT_TRUE(da(unverarbeitet)) << "its payment may still change";
    EXPECT_TRUE(da(offen));
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    int bewegungen = 0;
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        bewegungen += b.fOPHeader_ID == erledigt ? 1 : 0;
    EXPECT_EQ(bewegungen, 0) << "the item's movements went with it";

    // Without a reference date no item is touched.
    e = OPBezahlteLoeschen::Ausfuehren(QDate(), 0);
    EXPECT_EQ(e.geprueft, 0);
    EXPECT_TRUE(da(spaeter));
}

// "Reorganisieren" marks the item and payment tables in the client database's state file; the
// rebuild runs when the database is opened next.
TEST_F(OPBezahlteLoeschenTest, TheReorganisationMarksTheItemAndPaymentTables)
{
    OPBezahlteLoeschen::ReorganisationVormerken();
    TDictionary* d = TOPHeader::StaticClass()->GetDefaultDictionary();
    ASSERT_NE(d, nullptr);
    TDBState state(d->fLocation);
    state.Read();
    for (TRecordClass c : {TOPHeader::StaticClass(), TOPBewegung::StaticClass(), TZahlungsverkehr::StaticClass(),
                           TZahlungsverkehrZeile::StaticClass(), TZahlungsZeileDetail::StaticClass()})
        EXPECT_TRUE(state.IsToReorg(c->GetTable()->fLocation)) << c->GetTableName().toStdString();
    EXPECT_EQ(state.ReorgCount(), 5);
}
