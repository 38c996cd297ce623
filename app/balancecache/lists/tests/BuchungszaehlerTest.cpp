// The booking counter over vouchers posted through the journal line: its counts agree with the
// movements, lines and entries counted from the rows themselves, settlement entries never count,
// and a second run counts the same.

#include "app/balancecache/lists/Buchungszaehler.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlJournalZeile.h"

#include <set>

// Adds to the booking fixture a second, independent way of counting, against which the counter is
// compared.
class Buchungszaehler : public BuchenD {
protected:
    struct Erwartet {
        int bewegungen = 0, zeilen = 0, koepfe = 0, kunden = 0, lieferanten = 0, sach = 0;
        std::set<int32_t> konten;
    };
    // Counted from the rows: main movements, lines and entries of 2024 outside settlement entries.
    Erwartet zaehlen() const
    {
        Erwartet e;
        // The entries are selected first because lines and movements are then judged only by
        // whether their entry is in this set.
        std::set<int32_t> koepfe;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fBelegart_ID != opz && h.LJournalart_Nr() == jaFibu && h.LBelegdatum() >= datum(2024, 1, 1) && h.LBelegdatum() <= datum(2024, 12, 31))
                koepfe.insert(h.fID);
        e.koepfe = int(koepfe.size());
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            e.zeilen += koepfe.count(z.fJouHead_ID) ? 1 : 0;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            if (!koepfe.count(b.fJouHead_ID) || b.LBuchungstyp_Nr() != btHaupt)
                continue;
            ++e.bewegungen;
            // The insert succeeds only for an account not seen before, so several movements on one
            // account count it once. Whatever is neither customer nor vendor falls to the general
            // ledger accounts, which makes the three kinds add up to the size of the set.
            if (e.konten.insert(b.fKonto_ID).second)
                ++(b.LKontoart_Nr() == kaKundenkonto ? e.kunden : b.LKontoart_Nr() == kaLieferantenkonto ? e.lieferanten : e.sach);
        }
        return e;
    }
    // Id of the settlement voucher kind; it must be set before zaehlen runs, which excludes
    // entries by it.
    int32_t opz = 0;
};

TEST_F(Buchungszaehler, CountsAgreeWithTheRowsInEveryModeAndSettlementEntriesNeverCount)
{
    opz = belegart(9, "OPZ", opAusgleich);
    // Only R1 and R2 should count: Z1 is a settlement and V1 lies in 2023. The second line of R2
    // brings in the customer account.
    belegBuchen(rechnungArt, "R1", datum(2024, 3, 15), 0, {{bank, erloes, "120.50"}});
    belegBuchen(rechnungArt, "R2", datum(2024, 4, 20), 0, {{erloes, bank, "30.25"}, {kundeKto, erloes, "10"}});
    belegBuchen(opz, "Z1", datum(2024, 4, 21), 0, {{bank, kundeKto, "10"}});
    belegBuchen(rechnungArt, "V1", datum(2023, 11, 2), j2023, {{bank, erloes, "1000"}});
    const Erwartet e = zaehlen();
    // Guards against an agreement in which both sides found nothing.
    ASSERT_GT(e.bewegungen, 0);
    struct Fall {
        TBuchungszaehlerMode mode;
        int buchungen;
    } const faelle[] = {{zmKontobewegungen, e.bewegungen}, {zmZeilen, e.zeilen}, {zmHeader, e.koepfe}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.mode));
        TBuchungszaehlerStatic z;
        z.Von_Datum = datum(2024, 1, 1);
        z.Bis_Datum = datum(2024, 12, 31);
        z.ZaehleZeilen = f.mode;
        // The second run uses the same object, so totals carried over from the first would show as
        // too high.
        for (int lauf = 0; lauf < 2; ++lauf) {
            z.StarteBerechnung();
            EXPECT_EQ(z.Anzahl_Buchungen(), f.buchungen) << "run " << lauf;
            // The account figures are expected to be the same in all three modes; only the number
            // of bookings depends on the mode.
            EXPECT_EQ(z.Anzahl_Konten(), int(e.konten.size()));
            EXPECT_EQ(z.Anzahl_Kundenkonten(), e.kunden);
            EXPECT_EQ(z.Anzahl_Lieferantenkonten(), e.lieferanten);
            EXPECT_EQ(z.Anzahl_Sachkonten(), e.sach);
            EXPECT_EQ(z.Anzahl_Kundenkonten() + z.Anzahl_Lieferantenkonten() + z.Anzahl_Sachkonten(), z.Anzahl_Konten());
        }
        EXPECT_FALSE(SnapshotActive());
    }
    // Fixed numbers check zaehlen itself: R1 and R2 are the two entries, and one customer account
    // was used.
    EXPECT_EQ(e.koepfe, 2);
    EXPECT_EQ(e.kunden, 1);
}
