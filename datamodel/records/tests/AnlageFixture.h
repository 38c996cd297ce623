#pragma once
// The fixed-asset tests: the balance client (EUR, fiscal years 2023 to 2025) with its settings
// open, the main depreciation category, an asset account, and helpers that write asset rows.

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <cstring>

class AnlageFixture : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        CreateMandantEinstellungen();
        hauptKategorie = MandantDivEinstellung->LAFA_Kategorie_ID();
        anlagenKonto = sachkonto("0400");
        jahr2024.SetKeyID(j2024);
        jahr2024.GetPB()->Curr();
        jahr2025.SetKeyID(j2025);
        jahr2025.GetPB()->Curr();
        AktBuchungsJahr = &jahr2024;
    }
    void TearDown() override
    {
        AnlageAddAfterTransaction = nullptr;
        FreeMandantEinstellungen();
        SaldoFixture::TearDown();
    }

    // Both currency fields of a stored amount of a movement (secondary: the book part unless given).
    static void setze(TAnlagegutBeweg& b, TAfaBewegBetrag welcher, const char* pri, const char* sek = nullptr)
    {
        feld(b, QByteArray(TAnlagegutBeweg::BetragFeld(welcher)) + "_1", C(pri));
        feld(b, QByteArray(TAnlagegutBeweg::BetragFeld(welcher)) + "_2", C(sek ? sek : pri));
    }
    static void feld(TAnlagegutBeweg& b, const QByteArray& name, Currency v)
    {
        const TLayoutDesc& d = TBaseAnlagegutBeweg::Layout();
        for (int i = 0; i < d.fieldCount; ++i)
            if (name == d.fields[i].name) {
                const int64_t raw = v.Raw();
                std::memcpy(b.GetDataPtr() + d.fields[i].offset, &raw, sizeof raw);
                return;
            }
        ADD_FAILURE() << "no field " << name.constData();
    }
    static Currency pri(TAnlagegutBeweg& b, TAfaBewegBetrag welcher) { return b.Betrag(welcher)->InternBetragPri(); }
    static Currency sek(TAnlagegutBeweg& b, TAfaBewegBetrag welcher) { return b.Betrag(welcher)->InternBetragEuro(); }

    // An asset on the asset account; fill sets the rest.
    template <class Fill>
    int32_t anlage(int32_t code, Fill fill)
    {
        TAnlagegut a;
        a.Init();
        a.fSachkonto_ID = anlagenKonto;
        a.SSachkonto_Ktonr(QStringLiteral("0400"));
        a.fCode = code;
        // Every unique index of the asset table gets a value of its own.
        a.SInventarnummer(QStringLiteral("INV%1").arg(code));
        a.fAnlagegut_UID = code;
        a.SExterneUID(QStringLiteral("X%1").arg(code));
        fill(a);
        a.GetPB()->Insert();
        EXPECT_EQ(a.GetPB()->status(), 0);
        return a.fID;
    }
    int32_t anlage(int32_t code)
    {
        return anlage(code, [](TAnlagegut&) { });
    }

    // The asset's category record in a depreciation category (the main one by default).
    int32_t kategorie(int32_t anlageID, const char* anschaffungswert, int32_t afaKategorie = 0, bool gwgSofort = false)
    {
        auto k = qktest::MandantTestDb::Insert<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& r) {
            r.fAnlagegut_ID = anlageID;
            r.fAFA_Kategorie_ID = afaKategorie ? afaKategorie : hauptKategorie;
            r.fAnschaffungswert_1 = C(anschaffungswert);
            r.fAnschaffungswert_2 = C(anschaffungswert);
            r.fGWGSofortAbgang = gwgSofort;
        });
        return k->fID;
    }

    // A movement of a category record in a fiscal year, filled by fill before the insert.
    template <class Fill>
    int32_t bewegung(int32_t kategID, int32_t bjID, Fill fill)
    {
        TAnlagegutBeweg b;
        b.Init();
        b.fAnlagegut_Kateg_ID = kategID;
        b.fBuchungsjahr_ID = bjID;
        fill(b);
        b.GetPB()->Insert();
        EXPECT_EQ(b.GetPB()->status(), 0);
        return b.fID;
    }

    int32_t teilwertAbgang(int32_t kategID, int32_t code, TDateTime am, bool total)
    {
        auto t = qktest::MandantTestDb::Insert<TBaseTeilwertAbgang>([&](TBaseTeilwertAbgang& r) {
            r.fAnlagegut_Kateg_ID = kategID;
            r.fAFA_Kategorie_ID = hauptKategorie;
            r.fCode = code;
            r.fAnlagegut_UID = kategID;
            r.SDatum(am);
            r.fTotalabgang = total;
        });
        return t->fID;
    }

    int32_t hauptKategorie = 0;
    int32_t anlagenKonto = 0;
    TBuchungsjahr jahr2024;
    TBuchungsjahr jahr2025;
};
