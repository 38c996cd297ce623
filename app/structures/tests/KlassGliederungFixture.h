#pragma once
// A client with bookings on which tests lay out classic structures: keys below a head and the
// G/L accounts assigned to them, each written in its own transaction.

#include "app/booking/dialog/tests/BuchenDFixture.h"

class KlassGliederungD : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        kasse = konto("2700");
        kapital = konto("9000");
    }
    static int32_t schluessel(int32_t vorgaenger, const char* bez, int sortierung, TGliederkopfart art = gkBilanz)
    {
        int32_t id = 0;
        gebucht([&] {
            TBaseGliederschluessel g;
            g.Init();
            g.SArt_Nr(art);
            g.fVorgaenger = vorgaenger;
            g.fIstRoot = vorgaenger == 0;
            g.fSortierung = sortierung;
            g.SBezeichnung(QString::fromUtf8(bez));
            g.GetPB()->Insert();
            id = g.fID;
            // Root and branch (the head's child the key lies under) as the head list stores them.
            if (vorgaenger == 0) {
                g.fRoot = g.fSubRoot = g.fID;
            } else {
                TBaseGliederschluessel v;
                v.SetKeyID(vorgaenger);
                v.GetPB()->Curr();
                g.fRoot = v.fRoot;
                g.fSubRoot = v.fVorgaenger == 0 ? g.fID : v.fSubRoot;
            }
            g.GetPB()->Update();
        });
        return id;
    }
    static void zuordnen(int32_t key, int32_t kontoID, TGliederschlArt art, int sort)
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        TBaseGliederschluessel g;
        g.SetKeyID(key);
        g.GetPB()->Curr();
        gebucht([&] {
            TBaseSachkontoGliederung s;
            s.Init();
            s.fGliederschl_ID = key;
            // Root and branch as the structure's editor stores them.
            s.fGliederschl_Root = g.fRoot;
            s.fGliederschl_SubRoot = g.fSubRoot;
            s.fSachkonto_ID = k.fSachkonto_ID;
            s.fSachkGSort = sort;
            s.SGliederschl_Art_Nr(art);
            s.GetPB()->Insert();
        });
    }
    // A balance sheet with current assets holding the cash and the bank's positive part, and the
    // liabilities holding the bank's negative part and the capital.
    struct Bilanz {
        int32_t kopf = 0, aktiva = 0, umlauf = 0, passiva = 0;
    };
    static Bilanz bilanz(int32_t kasse, int32_t bank, int32_t kapital)
    {
        Bilanz b;
        b.kopf = schluessel(0, "Bilanz", 0);
        b.aktiva = schluessel(b.kopf, "Aktiva", 1);
        b.umlauf = schluessel(b.aktiva, "Umlaufvermögen", 1);
        b.passiva = schluessel(b.kopf, "Passiva", 2);
        zuordnen(b.umlauf, kasse, gsNormal, 1);
        zuordnen(b.umlauf, bank, gsPositiv, 2);
        zuordnen(b.passiva, bank, gsNegativ, 1);
        zuordnen(b.passiva, kapital, gsNormal, 2);
        return b;
    }

    int32_t kasse = 0, kapital = 0;
};
