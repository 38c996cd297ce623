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
