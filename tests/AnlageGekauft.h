#pragma once
// An asset bought by a movement of a posted voucher, valued 100.00 in the client's main
// depreciation category over five years, and a user with the fixed-asset right logged on for
// the life of the object: what a discount on the purchase offers the asset's window for.

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

namespace qktest {

struct TAnlageGekauft {
    int32_t anlage = 0, kategorie = 0;
    TSBenutzer benutzer;

    TAnlageGekauft(int32_t kopfID, int32_t kaufKB, int32_t sachkontoID, TDateTime datum)
    {
        anlage = MandantTestDb::Insert<TBaseAnlagegut>([&](TBaseAnlagegut& a) {
                     a.SBezeichnung1(QStringLiteral("Drehbank"));
                     a.fJouHead_ID = kopfID;
                     a.fKontoBew_ID = kaufKB;
                     a.fSachkonto_ID = sachkontoID;
                     a.SAnschaffungsdatum(datum);
                     a.SInbetriebnahmeDatum(datum);
                 })->fID;
        EXPECT_NE(MandantDivEinstellung, nullptr);
        kategorie = MandantTestDb::Insert<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& r) {
                        r.fAnlagegut_ID = anlage;
                        r.fAFA_Kategorie_ID = MandantDivEinstellung ? MandantDivEinstellung->LAFA_Kategorie_ID() : 0;
                        r.fAnschaffungswert_1 = r.fAnschaffungswert_2 = Currency(100);
                        r.fGesamtNutzungsdauer = Currency(5);
                        r.SAbschreibungsart_Nr(aaLinearAnlage);
                    })->fID;
        // Only a user with the fixed-asset right is offered the window.
        benutzer.Init();
        benutzer.SAnmeldename(QStringLiteral("ANLAGEN"));
        benutzer.fFibu = true;
        benutzer.fAfa = true;
        benutzer.GetPB()->Insert();
        EXPECT_EQ(benutzer.GetPB()->status(), 0);
        FibuInfo->SSBenutzer(&benutzer);
    }
    ~TAnlageGekauft() { FibuInfo->SSBenutzer(nullptr); }
    TAnlageGekauft(const TAnlageGekauft&) = delete;
    TAnlageGekauft& operator=(const TAnlageGekauft&) = delete;

    // The acquisition value the category keeps now.
    Currency Anschaffungswert() const
    {
        TBaseAnlagegutKateg kat;
        kat.GetPB()->SetStatusFilter({4, 9});
        kat.SetKeyID(kategorie);
        kat.GetPB()->Curr();
        return kat.GetPB()->status() == 0 ? Currency(kat.fAnschaffungswert_1) : Currency(-1);
    }
};

} // namespace qktest
