/*
 * Inserts the open item, its movement and the instalment plan through the helpers of Basis, which
 * are reached with this-> because a dependent base is not searched for plain names.
 */
#pragma once
// A customer's item of 1200 from 1 March 2024 in three monthly instalments of 400 from 1 April,
// mixed into a fixture that books open items (Basis).

#include "datamodel/records/DMandantKlRatenKonf.h"

template <class Basis>
class TRatenPosten : public Basis {
protected:
    int32_t ratenPosten(const char* nr)
    {
        const int32_t a = this->op(this->kundeKto, nr, this->datum(2024, 3, 1), [this](TOPHeader& o) { o.SValuta(this->datum(2024, 3, 1)); });
        this->bew(a, typename Basis::Bew(this->C("1200")));
        TRatenkonfigurationOP p;
        p.Init();
        p.fOPHeader_ID = a;
        p.fWaehrung_1_ID = this->eur;
        p.SWaehrung_Auto_Nr(aeNicht);
        p.fAnzahlRaten = 3;
        p.fRateAlleXMonate = 1;
        this->gebucht([&] { p.GetPB()->Insert(); });
        for (int i = 1; i <= 3; ++i) {
            TRatenkonfOPDetail d;
            d.Init();
            // The plan has to be inserted before its details, which refer to it by ID.
            d.fRatenOP_ID = p.fID;
            d.fSortierung = i;
            // i from 1 to 3 gives April, May and June.
            d.SDatum(this->datum(2024, 3 + i, 1));
            d.fWaehrung_1_ID = this->eur;
            d.SWaehrung_Auto_Nr(aeNicht);
            d.fRate = d.fRate_Euro = d.fRate_Fremd = this->C("400");
            this->gebucht([&] { d.GetPB()->Insert(); });
        }
        return a;
    }
};
