#pragma once
// The fixed-asset register's tests: the asset client of the record tests (EUR, calendar years
// 2023 to 2025 with their half-year date and whole-year depreciation), the program installed as
// its start installs it, and a helper that enters an asset through the asset manager as the
// asset dialog does.

#include "datamodel/records/tests/AnlageFixture.h"

#include "app/assets/AfaManager.h"
#include "app/program/Programm.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/MkDBAPIW.h"

#include <dlfcn.h>

#include <functional>
#include <map>

// Amounts in failure messages as the register shows them.
inline void PrintTo(const Currency& c, std::ostream* os) { *os << c.ToString(2).toStdString(); }

class AfaFixture : public AnlageFixture {
protected:
    void SetUp() override
    {
        AnlageFixture::SetUp();
        Programm::Installieren();
        for (int32_t id : {j2023, j2024, j2025}) {
            TBuchungsjahr bj;
            bj.SetKeyID(id);
            bj.GetPB()->Curr();
            const int y = bj.LVon_Datum().ToDate().year();
            bj.SHalbjahresdatum(datum(y, 6, 30));
            bj.SAfaModus_Nr(amGanzjaehrig);
            bj.GetPB()->Update();
        }
    }
    void TearDown() override
    {
        injiziere(0, 0, 0);
        Programm::Entfernen();
        AnlageFixture::TearDown();
    }

    // What the journal carries on the account of a G/L account, debit positive; only the
    // movements of one document date when given.
    static Currency gebuchtAuf(int32_t sachkontoID, TDateTime am = NullDateTime)
    {
        const int32_t konto = kontoVon(sachkontoID);
        Currency summe;
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fKonto_ID == konto && (am == NullDateTime || kb.LBelegdatum() == am))
                summe += kb.fSollbuchung ? kb.LKonto_Betrag()->InternBetragPri() : -kb.LKonto_Betrag()->InternBetragPri();
        return summe;
    }

    // The engine answers the next `count` calls of operation op (2 insert, 3 update, 4 delete)
    // with status.
    static void injiziere(int16_t op, int16_t status, int32_t count)
    {
        using Inject = void (*)(int16_t, int16_t, int32_t);
        auto fn = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
        ASSERT_NE(fn, nullptr);
        fn(op, status, count);
    }

    void jahrModus(int32_t id, TAfaModus modus)
    {
        TBuchungsjahr bj;
        bj.SetKeyID(id);
        bj.GetPB()->Curr();
        bj.SAfaModus_Nr(modus);
        bj.GetPB()->Update();
    }

    struct Anlage {
        const char* wert;
        TDateTime anschaffung;
        TDateTime inbetrieb;
        TAbschreibungsart art;
        const char* nutzungsdauer;
        const char* prozent = "0";
        bool monatsgenau = false;
        bool gwg = false;
    };

    // A manager holding a new asset on the asset account, without categories yet.
    std::unique_ptr<TAfaManager> neuesAnlagegut(TDateTime anschaffung, TDateTime inbetrieb)
    {
        auto m = std::make_unique<TAfaManager>();
        TAnlagegut a;
        a.Init();
        a.fSachkonto_ID = anlagenKonto;
        a.SSachkonto_Ktonr(QStringLiteral("0400"));
        a.SBezeichnung1(QStringLiteral("Maschine"));
        a.SAnschaffungsdatum(anschaffung);
        a.SInbetriebnahmeDatum(inbetrieb);
        m->SetAnlagegut(&a);
        return m;
    }

    // A new asset on the asset account entered with its main category, its first years computed.
    std::unique_ptr<TAfaManager> neu(const Anlage& d, const std::function<void(TAnlagegutKateg&)>& mehr = {})
    {
        auto m = neuesAnlagegut(d.anschaffung, d.inbetrieb);
        TAfaAnlagegutKategMgr* k = m->GetAnlagegutKategMgr(MandantDivEinstellung->LAFA_Kategorie(), true);
        TAnlagegutKateg& r = *k->AnlagegutKategorie();
        r.fAnschaffungswert_1 = C(d.wert);
        r.fAnschaffungswert_2 = C(d.wert);
        r.fGesamtNutzungsdauer = C(d.nutzungsdauer);
        r.fAbschreibungsprozent = C(d.prozent);
        r.SAbschreibungsart_Nr(d.art);
        r.fMonatsgenau = d.monatsgenau;
        r.fGWG = d.gwg;
        if (mehr)
            mehr(r);
        k->ErstanlageBewegungen();
        return m;
    }

    // An additional investment of m with the next number, acquired and put into service on d, its
    // main category entered and its first years computed.
    static TAfaZusatzinvestitionMgr* zusatz(TAfaManager& m, TDateTime d, const char* wert, const char* nd = "5")
    {
        TAfaZusatzinvestitionMgr* z = m.GetZusatzinvestitionMgr(m.GetNextZusatzinvestitionNummer(), true);
        z->Anlagegut()->SAnschaffungsdatum(d);
        z->Anlagegut()->SInbetriebnahmeDatum(d);
        TAfaAnlagegutKategMgr* k = z->GetAnlagegutKategMgr(MandantDivEinstellung->LAFA_Kategorie(), true);
        k->AnlagegutKategorie()->fAnschaffungswert_1 = C(wert);
        k->AnlagegutKategorie()->fAnschaffungswert_2 = C(wert);
        k->AnlagegutKategorie()->fGesamtNutzungsdauer = C(nd);
        k->ErstanlageBewegungen();
        return z;
    }

    // A new asset with its description, on the asset account or on another one, saved.
    void benannteAnlage(const Anlage& d, const char* bezeichnung, int32_t konto = 0, const char* ktonr = nullptr)
    {
        auto m = neu(d, [](TAnlagegutKateg&) { });
        m->Anlagegut()->SBezeichnung1(QString::fromUtf8(bezeichnung));
        if (konto) {
            m->Anlagegut()->fSachkonto_ID = konto;
            m->Anlagegut()->SSachkonto_Ktonr(QString::fromLatin1(ktonr));
        }
        m->WriteToDB(true);
    }
    // A register of the asset lists, entered out of the lists' order: the asset on 0500 (the
    // second account) first. In 2024: a machine in its second year, one bought in the year, the
    // one on 0500 in its second year, and one bought only in 2025.
    void beispielRegister(int32_t zweitesKonto)
    {
        benannteAnlage({"1000", datum(2023, 5, 2), datum(2023, 5, 2), aaLinearAnlage, "4"}, "Regal", zweitesKonto, "0500");
        benannteAnlage({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, "Presse");
        benannteAnlage({"2400", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "3"}, "Fräse");
        benannteAnlage({"500", datum(2025, 1, 20), datum(2025, 1, 20), aaLinearAnlage, "2"}, "Bohrer");
    }
    // A second depreciation category besides the main one.
    static std::unique_ptr<TBaseAFAKategorie> steuerKategorie()
    {
        return qktest::MandantTestDb::Insert<TBaseAFAKategorie>([](TBaseAFAKategorie& k) {
            k.fCode = 2;
            k.SBezeichnung(QStringLiteral("Steuerrecht"));
        });
    }
    static TAfaAnlagegutKategMgr& haupt(TAfaManager& m) { return *m.HauptKategorie(); }

    // Every stored record below the depreciation categories, by category: each asset's category
    // record, its years with their closing book value, partial disposals, subsidies and hidden
    // reserves.
    static std::map<int32_t, QStringList> kategorieBestand()
    {
        std::map<int32_t, int32_t> kategorieVon;
        std::map<int32_t, QStringList> bestand;
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            kategorieVon[k.fID] = k.fAFA_Kategorie_ID;
            bestand[k.fAFA_Kategorie_ID] << QStringLiteral("Anlage %1 %2").arg(k.fAnlagegut_ID).arg(k.fID);
        }
        const auto darunter = [&]<class R>(R& r, const char* art, const std::function<QString(R&)>& wert) {
            r.GetPB()->SetStatusFilter({4, 9});
            for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
                const auto it = kategorieVon.find(r.fAnlagegut_Kateg_ID);
                bestand[it == kategorieVon.end() ? -1 : it->second]
                    << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(art)).arg(r.fAnlagegut_Kateg_ID).arg(r.fID).arg(wert ? wert(r) : QString());
            }
        };
        TAnlagegutBeweg j;
        darunter(j, "Jahr", std::function<QString(TAnlagegutBeweg&)>([](TAnlagegutBeweg& b) { return wert(b, abBuchwert_Ende).ToString(2); }));
        TTeilwertAbgang t;
        darunter(t, "Teilwertabgang", std::function<QString(TTeilwertAbgang&)>());
        TSubvention s;
        darunter(s, "Subvention", std::function<QString(TSubvention&)>());
        TStilleRuecklage r;
        darunter(r, "Stille Reserve", std::function<QString(TStilleRuecklage&)>());
        for (auto& [kategorie, zeilen] : bestand)
            zeilen.sort();
        return bestand;
    }
    // Recomputes the main category from its first year, with the projected years of a preview
    // (as the asset dialog shows them).
    static void mitVorschauRechnen(TAfaManager& m)
    {
        haupt(m).NeuberechnungAb(haupt(m).GetErsteBewegung(), true, false, false, false);
    }
    static TAnlagegutBeweg& jahr(TAfaManager& m, int i) { return *haupt(m).LAnlagegutBewegung(i)->AnlagegutBewegung(); }
    static Currency wert(TAnlagegutBeweg& b, TAfaBewegBetrag w) { return b.Betrag(w)->InternBetragPri(); }
    static Currency akt1(TAfaManager& m, int i) { return wert(jahr(m, i), abAbschr_Aktuell1_Alleine); }
    static Currency akt2(TAfaManager& m, int i) { return wert(jahr(m, i), abAbschr_Aktuell2_Alleine); }
    static Currency afaJahr(TAfaManager& m, int i) { return wert(jahr(m, i), abAbschr_Aktuell); }
    static int bisJahr(TAfaManager& m, int i) { return haupt(m).LAnlagegutBewegung(i)->Buchungsjahr()->LBis_Datum().ToDate().year(); }

    // A node of a balance-sheet structure below vorgaenger (none: a root with that root code),
    // with root and branch as the structure's editor stores them.
    static int32_t bilanzKnoten(int32_t vorgaenger, const char* bez, int sortierung, int32_t rootCode = 0)
    {
        TBaseGliederschluessel v;
        if (vorgaenger) {
            v.SetKeyID(vorgaenger);
            v.GetPB()->Curr();
        }
        auto r = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([&](TBaseGliederschluessel& g) {
            g.SArt_Nr(gkBilanz);
            g.fVorgaenger = vorgaenger;
            g.fIstRoot = vorgaenger == 0;
            g.fRootCode = vorgaenger ? v.fRootCode : rootCode;
            g.fSortierung = sortierung;
            g.SBezeichnung(QString::fromUtf8(bez));
        });
        r->fRoot = vorgaenger ? v.fRoot : r->fID;
        r->fSubRoot = !vorgaenger || v.fVorgaenger == 0 ? r->fID : v.fSubRoot;
        r->GetPB()->Update();
        return r->fID;
    }
    static void bilanzZuordnen(int32_t knotenID, int32_t sachkontoID, TGliederschlArt art = gsNormal, int sort = 0)
    {
        TBaseGliederschluessel g;
        g.SetKeyID(knotenID);
        g.GetPB()->Curr();
        qktest::MandantTestDb::Insert<TBaseSachkontoGliederung>([&](TBaseSachkontoGliederung& s) {
            s.fGliederschl_ID = knotenID;
            s.fGliederschl_Root = g.fRoot;
            s.fGliederschl_SubRoot = g.fSubRoot;
            s.fSachkonto_ID = sachkontoID;
            s.fSachkGSort = sort;
            s.SGliederschl_Art_Nr(art);
        });
    }
    // The saved asset of that description.
    static int32_t anlageNamens(const char* bez)
    {
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LBezeichnung1().trimmed() == QString::fromUtf8(bez))
                return a.fID;
        return 0;
    }
    // A first write of the asset failed: no transaction left open, the asset still new and none
    // of its rows stored.
    static void nichtsGeschrieben(const TAfaManager& m)
    {
        EXPECT_FALSE(TransactionActive());
        EXPECT_FALSE(m.isSaved);
        EXPECT_EQ(zeilen<TAnlagegut>(), 0);
        EXPECT_EQ(zeilen<TAnlagegutKateg>(), 0);
        EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 0);
    }
    // The rows of a table.
    template <class R>
    static int zeilen()
    {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
};
