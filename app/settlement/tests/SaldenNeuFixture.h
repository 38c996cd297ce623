#pragma once
// A client with vouchers posted through the journal line (so the live balance upkeep wrote their
// balances), and readers of all month and year balances to compare books before and after.

#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"

#include <functional>
#include <map>
#include <tuple>

class SaldenNeuFixture : public OPUtilsFixture {
protected:
    void TearDown() override
    {
        glbEinAusBRUTTOtest = false;
        OPUtilsFixture::TearDown();
    }

    using MonatKey = std::tuple<int32_t, int, int, int32_t>;
    using JahrKey = std::tuple<int32_t, int32_t, int32_t>;
    struct Summen {
        Currency a, b, c;
        bool operator==(const Summen&) const = default;
    };

    // Every month balance with a turnover: (account, year, month, currency) -> debit, credit, budget.
    static std::map<MonatKey, Summen> saldenMonate()
    {
        std::map<MonatKey, Summen> r;
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            const Summen s {m.fSoll_Umsatz, m.fHaben_Umsatz, m.fBudget_1};
            if (s != Summen {})
                r[{int32_t(m.fKonto_ID), int(m.fJahr), int(m.fMonat), int32_t(m.fFremdwaehrung_ID)}] = s;
        }
        return r;
    }
    // Every year balance with an amount: (year, account, currency) -> opening balance, debit, credit.
    static std::map<JahrKey, Summen> saldenJahre()
    {
        std::map<JahrKey, Summen> r;
        TBaseSaldoJahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next()) {
            const Summen s {j.fEB, j.fSoll_Umsatz, j.fHaben_Umsatz};
            if (s != Summen {})
                r[{int32_t(j.fBuchungsjahr_ID), int32_t(j.fKonto_ID), int32_t(j.fFremdwaehrung_ID)}] = s;
        }
        return r;
    }

    // The id of the home-currency month balance of an account, 0 without one.
    static int32_t monatsSaldoID(int32_t kto, int j, int m)
    {
        TBaseSaldoMonat r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyNach_Konto(kto, int16_t(j), int16_t(m), 0);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0 ? int32_t(r.fID) : 0;
    }

    // One voucher of one line; anpassen may change both movements and the line before posting.
    std::pair<int32_t, int32_t> zeileBuchen(int32_t sollKto, int32_t habenKto, const char* b, TDateTime d,
        const std::function<void(TJournalZeile&, TBaseKontoBewegung&, TBaseKontoBewegung&)>& anpassen = {})
    {
        std::pair<int32_t, int32_t> ids;
        gebucht([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = rechnungArt;
            kopf.fBuchungsjahr_ID = j2024;
            kopf.SBelegdatum(d);
            kopf.SBelegnummer(QStringLiteral("S%1").arg(++saldenBelege));
            kopf.GetPB()->Insert();
            auto soll = seite(sollKto, C(b));
            auto haben = seite(habenKto, C(b));
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = 1;
            zeile.finSplitt_Nummer = 1;
            zeile.SUST_Entrichtdatum(d);
            if (anpassen)
                anpassen(zeile, *soll, *haben);
            zeile.DoAdd(soll.get(), haben.get(), true);
            ids = {soll->fID, haben->fID};
        });
        return ids;
    }

    // Changes a stored row without any follow-up upkeep, as a damaged book would hold it.
    template <class R>
    static void beschaedigen(int32_t id, const std::function<void(R&)>& aendern)
    {
        SaldenDatenLoeschen = true;
        gebucht([&] {
            R r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            aendern(r);
            r.GetPB()->Update();
        });
        SaldenDatenLoeschen = false;
    }

    int32_t saldenBelege = 0;
};
