#pragma once
// A schilling client whose secondary currency is the euro, with a dollar outside the euro zone:
// the currency context of the records that show amounts across the euro changeover.

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "tests/MandantTestDb.h"

#include <vector>

class SchillingMandant {
protected:
    // Call with the client database open.
    void waehrungenAnlegen()
    {
        ats = waehrung("ATS", true, 13.7603);
        eur = waehrung("EUR", true, 1);
        usd = waehrung("USD", false, 0);
        qktest::MandantTestDb::Insert<TBaseFirma>([&](TBaseFirma& f) {
            f.fID = 0;
            f.fWaehrung_Pri_ID = ats;
            f.fWaehrung_Sek_ID = eur;
        });
        quelle.EuroUmstellungLesen = [this] { return lage; };
        CreateMandantInland(quelle);
    }
    void waehrungenAbbauen()
    {
        FreeMandantInland();
        FreeMandantEinstellungen();
        ClearWehSnapshotList();
    }
    int32_t waehrung(const char* code, bool eu, double eurokurs)
    {
        return qktest::MandantTestDb::Insert<TWaehrung>([&](TWaehrung& w) {
                   w.fCode = ++codes;
                   w.SBezeichnung(QString::fromLatin1(code));
                   w.fEU_Waehrung = eu;
                   w.fEurokurs = eurokurs;
                   w.fAnkaufskurs = eu ? 0 : 1.25;
                   w.fVerkaufskurs = eu ? 0 : 1.25;
               })
            ->fID;
    }
    // The client switches to the euro (from the current year on).
    void umgestellt(bool ja)
    {
        lage = ja ? TEuroUmstellungsLage {TDateTime::EncodeDate(2002, 12, 31), true, TDateTime::EncodeDate(2002, 12, 31), true}
                  : TEuroUmstellungsLage {};
    }
    static int32_t id(TWaehrung* w) { return w ? int32_t(w->fID) : 0; }

    // A record's own currency and changeover mode, whether the client has switched, and what
    // follows: whether the record switches, its primary and its alternative currency.
    struct UmstellungsFall {
        const char* name;
        int32_t* waehrung;
        TAutoEuro modus;
        bool mandantUmgestellt;
        bool umstellung;
        int32_t* primaer;
        int32_t* alternativ;
    };
    std::vector<UmstellungsFall> umstellungsFaelle()
    {
        return {
            {"euro-zone now", &ats, aeJetzt, false, true, &eur, &ats},
            {"euro-zone automatic, client not yet", &ats, aeAutomatisch, false, false, &ats, &eur},
            {"euro-zone automatic, client switched", &ats, aeAutomatisch, true, true, &eur, &ats},
            {"euro-zone never", &ats, aeNicht, true, false, &ats, &eur},
            {"outside the euro zone", &usd, aeJetzt, true, false, &usd, &eur},
        };
    }

    TMandantInlandDatenbank quelle;
    TEuroUmstellungsLage lage;
    int32_t codes = 0;
    int32_t ats = 0, eur = 0, usd = 0;
};
