#pragma once
// What the fixed-asset benchmarks share: the client with its settings, fiscal years as the
// depreciation reads them, further depreciation categories, and the plain reads of the records
// one asset is made of (the baseline of their ratios).

#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/records/SSMkAccPB.h"

#include <initializer_list>

// A client whose first fiscal year is `jahr`, with its settings; everything is freed with it.
struct AfaBenchMandant {
    explicit AfaBenchMandant(int jahr)
    {
        jahrID = BenchMandantAnlegen(quelle, jahr);
        CreateMandantEinstellungen();
    }
    ~AfaBenchMandant()
    {
        FreeMandantEinstellungen();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    AfaBenchMandant(const AfaBenchMandant&) = delete;
    AfaBenchMandant& operator=(const AfaBenchMandant&) = delete;

    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int32_t jahrID = 0;
};

// The calendar year `jahr` as a fiscal year of whole-year depreciation with its half-year date;
// the client's own year `vorhandenID` is completed, any other one is added. Returns its ID.
inline int32_t AfaBenchJahr(int jahr, int32_t vorhandenID = 0)
{
    TBuchungsjahr bj;
    if (vorhandenID) {
        bj.SetKeyID(vorhandenID);
        bj.GetPB()->Curr();
    } else {
        bj.Init();
        bj.SVon_Datum(TDateTime::EncodeDate(jahr, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(jahr, 12, 31));
        bj.SatBJEditor(true);
    }
    bj.SHalbjahresdatum(TDateTime::EncodeDate(jahr, 6, 30));
    bj.SAfaModus_Nr(amGanzjaehrig);
    if (vorhandenID)
        bj.GetPB()->Update();
    else
        BenchEinfuegen(bj);
    return bj.fID;
}

// Depreciation categories beside the client's main one; the one of code `monatsgenau` computes
// to the month.
inline void AfaBenchKategorien(std::initializer_list<int> codes, int monatsgenau = 0)
{
    for (int code : codes) {
        TBaseAFAKategorie k;
        k.Init();
        k.fCode = code;
        k.SBezeichnung(QStringLiteral("Kategorie %1").arg(code));
        k.fMonatsgenau = code == monatsgenau;
        BenchEinfuegen(k);
    }
}

// The plain reads of one asset record with its categories, their year records and its cost
// lines; returns the number of records read.
inline int AfaBenchPlainLesen(int32_t id)
{
    int n = 0;
    TAnlagegut a;
    a.SetKeyID(id);
    a.GetPB()->Curr();
    ++n;
    TAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyAnlagegutKategorie(id, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fAnlagegut_ID == id; k.GetPB()->Next()) {
        ++n;
        TAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyBuchungsjahr(k.fID, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fAnlagegut_Kateg_ID == k.fID; b.GetPB()->Next())
            ++n;
    }
    TAnlagegutKst z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyAnlagegut(id, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fAnlagegut_ID == id; z.GetPB()->Next())
        ++n;
    return n;
}
