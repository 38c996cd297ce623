#pragma once
// An invoice item of 1000.00 from 2024-03-01 on the customer account with an empty instalment
// plan in EUR, and the plan's stored rows in position order.

#include "OPFixture.h"

#include "datamodel/records/DMandantKlRatenKonf.h"

#include <vector>

class RatenKonfFixture : public OPFixture {
protected:
    void SetUp() override
    {
        OPFixture::SetUp();
        ophID = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) { o.SValuta(TDateTime::EncodeDate(2024, 3, 1)); });
        bew(ophID, Bew(Currency(1000)));
        TRatenkonfigurationOP p;
        p.Init();
        p.fOPHeader_ID = ophID;
        p.fWaehrung_1_ID = eur;
        p.SWaehrung_Auto_Nr(aeNicht);
        planEinrichten(p);
        gebucht([&] { p.GetPB()->Insert(); });
        planID = p.fID;
    }

    // Settings of the plan before it is first stored.
    virtual void planEinrichten(TRatenkonfigurationOP&) { }

    // Four monthly instalments.
    static void vierMonatsraten(TRatenkonfigurationOP& p)
    {
        p.SBezeichnung(QStringLiteral("Vier Raten"));
        p.fAnzahlRaten = 4;
        p.fRateAlleXMonate = 1;
    }

    // A stored instalment row due on the first of month 3 + sortierung of 2024.
    void rate(int sortierung, bool fixiert, Currency betrag)
    {
        TRatenkonfOPDetail d;
        d.Init();
        d.fRatenOP_ID = planID;
        d.fSortierung = sortierung;
        d.SDatum(datum(2024, 3 + sortierung, 1));
        d.fWaehrung_1_ID = eur;
        d.SWaehrung_Auto_Nr(aeNicht);
        d.fRate = betrag;
        d.fRate_Euro = betrag;
        d.fRate_Fremd = betrag;
        d.fFixiert = fixiert;
        gebucht([&] { d.GetPB()->Insert(); });
    }

    void plan(TRatenkonfigurationOP& p) const
    {
        p.SetKeyID(planID);
        p.GetPB()->Curr();
        ASSERT_EQ(p.GetPB()->status(), 0);
    }

    struct Zeile {
        int32_t sortierung;
        Currency betrag;
        double datum;
        bool fixiert;
    };
    std::vector<Zeile> zeilen() const
    {
        std::vector<Zeile> z;
        TRatenkonfOPDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeySortierung(planID, 0);
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fRatenOP_ID == planID; d.GetPB()->Next())
            z.push_back({d.fSortierung, d.LRate_Primaer(), d.LDatum().Value(), bool(d.fFixiert)});
        return z;
    }

    int32_t ophID = 0;
    int32_t planID = 0;
};
