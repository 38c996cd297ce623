#pragma once
// A customer's open items of 120 from 1 March 2024 with their terms, and a forecast of runs of
// seven days from that day, for the payment analysis and its print.

#include "app/balancecache/lists/Zahlungsanalyse.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include <functional>
#include <type_traits>

class ZahlungsanalyseVorschau : public BuchenD {
protected:
    // An item of 120 on the customer, from 1 March 2024, with its terms.
    int32_t posten(const char* nr, int netto, int skontoTage, const char* skontoProzent, int mahnstufe = 0)
    {
        return postenAuf(kundeKto, nr, netto, skontoTage, skontoProzent, mahnstufe);
    }
    // The same on another customer's or a vendor's account.
    int32_t postenAuf(int32_t konto, const char* nr, int netto, int skontoTage, const char* skontoProzent, int mahnstufe = 0)
    {
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t id = rechnungMitOP(konto, nr, "120", rechnung);
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        o.SValuta(datum(2024, 3, 1));
        o.fNettotage = int16_t(netto);
        o.fSkontotage_1 = int16_t(skontoTage);
        o.fSkontoprozent_1 = C(skontoProzent);
        o.fMahnstufe = int16_t(mahnstufe);
        o.SMahnsperre_Nr(msKeineSperre);
        gebucht([&] { o.GetPB()->Update(); });
        return id;
    }
    // A payment of the item booked on the day; the item's sums and paid mark as the posting keeps them.
    void zahlen(int32_t id, const char* betrag, TDateTime tag)
    {
        bew(id, Bew(-C(betrag), bvZahlung, opAusgleich, zsGebucht, "Z1", tag));
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        o.UpdateBezahlt(true, false);
        gebucht([&] { o.GetPB()->Update(); });
    }
    // Changes the customer (TBaseKunde) or vendor (TBaseLieferant) record behind an account.
    template <class R>
    static void stammAendern(int32_t kontoID, const std::function<void(R&)>& aendern)
    {
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, kontoID));
        gebucht([&] {
            R r;
            r.GetPB()->SetStatusFilter({4, 9});
            r.SetKeyAdresseID(std::is_same_v<R, TBaseKunde> ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID);
            r.GetPB()->Curr();
            ASSERT_EQ(r.GetPB()->status(), 0);
            aendern(r);
            r.GetPB()->Update();
        });
    }
    static TZahlungsanalyseStatic vorschau(int regel)
    {
        TZahlungsanalyseStatic z;
        z.BasisDatum = datum(2024, 3, 1);
        z.SummeUeberTage = 7;
        z.SMitSkonto(0, regel);
        z.DatePruefen();
        return z;
    }
};
