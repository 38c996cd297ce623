// The rebuild of the cost month balances from the cost movements and the removal of cost entries
// typed before the first fiscal year. The rebuild clears and replays in one transaction: an error
// or an abort leaves the balances as they were, never half cleared.

#include "app/journalcheck/JournalKorrektur.h"

#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <vector>

namespace {

bool imJahr(const QDate& d, const TBaseBuchungsjahr* bj)
{
    return !bj || (d >= bj->LVon_Datum().ToDate() && d <= bj->LBis_Datum().ToDate());
}

} // namespace

int TJournalKorrektur::KoreSaldoNeurechnen(bool aktBJ)
{
    const TBaseBuchungsjahr* bj = aktBJ ? AktBuchungsJahr : nullptr;
    if (aktBJ && !bj)
        return 0;
    std::vector<int32_t> salden, bewegungen;
    {
        TBaseKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (!aktBJ || imJahr(QDate(s.fJahr, qBound(1, int(s.fMonat), 12), 1), bj))
                salden.push_back(int32_t(s.fID));
        TBaseKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (!b.fBudgetbuchung && (!aktBJ || imJahr(b.LDatum().ToDate(), bj)))
                bewegungen.push_back(int32_t(b.fID));
    }
    int geschrieben = 0;
    RunInTransaction([&] {
        WaitIndicator().Init(0, int64_t(salden.size()), QStringLiteral("Koresaldo neu berechnen (1/2)..."));
        int64_t pos = 0;
        for (const int32_t id : salden) {
            WaitIndicator().InfoLazy(QStringLiteral("Koresaldo neu berechnen (1/2)..."), ++pos);
            TKoreSaldoMonat s;
            if (!LiesID(s, id))
                continue;
            for (TCurrencyField* f : {&s.fSaldo_HF_1, &s.fSaldo_HF_2, &s.fSaldo_BF_1, &s.fSaldo_BF_2, &s.fSaldo_UF_1, &s.fSaldo_UF_2,
                                      &s.fSaldo_WF_1, &s.fSaldo_WF_2, &s.fSaldo_HV_1, &s.fSaldo_HV_2, &s.fSaldo_BV_1, &s.fSaldo_BV_2,
                                      &s.fSaldo_UV_1, &s.fSaldo_UV_2, &s.fSaldo_WV_1, &s.fSaldo_WV_2, &s.fMenge_HF, &s.fMenge_BF,
                                      &s.fMenge_UF, &s.fMenge_WF, &s.fMenge_HV, &s.fMenge_BV, &s.fMenge_UV, &s.fMenge_WV})
                *f = Currency();
            const bool ohneBudget = Currency(s.fBudget_1) == Currency() && Currency(s.fBudget_2) == Currency()
                                    && Currency(s.fBudget_W_1) == Currency() && Currency(s.fBudget_W_2) == Currency();
            if (s.fJahr < 1900 || s.fJahr > 2100 || ohneBudget)
                s.GetPB()->Remove();
            else
                s.GetPB()->Update();
            ++geschrieben;
        }
        WaitIndicator().Init(0, int64_t(bewegungen.size()), QStringLiteral("Koresaldo neu berechnen (2/2)..."));
        pos = 0;
        for (const int32_t id : bewegungen) {
            WaitIndicator().InfoLazy(QStringLiteral("Koresaldo neu berechnen (2/2)..."), ++pos);
            TKoreBewegung b;
            if (LiesID(b, id))
                b.ChangeSaldo(true);
        }
    });
    return int(bewegungen.size());
}

int TJournalKorrektur::KoreBudgetNeuNeurechnen(TBaseBuchungsjahr& bj)
{
    const QDate von = bj.LVon_Datum().ToDate(), bis = bj.LBis_Datum().ToDate();
    std::vector<int32_t> salden, buchungen;
    {
        TBaseKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            const QDate erster(s.fJahr, qBound(1, int(s.fMonat), 12), 1);
            if (erster <= bis && erster.addMonths(1).addDays(-1) >= von)
                salden.push_back(int32_t(s.fID));
        }
        TBaseKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fBudgetbuchung && imJahr(b.LDatum().ToDate(), &bj))
                buchungen.push_back(int32_t(b.fID));
    }
    RunInTransaction([&] {
        {
            // The data model's budget upkeep knows this pass clears the budgets on purpose.
            const bool alt = IstBudgetNeuUpdate;
            IstBudgetNeuUpdate = true;
            struct Zurueck {
                bool alt;
                ~Zurueck() { IstBudgetNeuUpdate = alt; }
            } zurueck {alt};
            WaitIndicator().Init(0, int64_t(salden.size()), QStringLiteral("Koresaldo neu berechnen (1/2)..."));
            int64_t pos = 0;
            for (const int32_t id : salden) {
                WaitIndicator().InfoLazy(QStringLiteral("Koresaldo neu berechnen (1/2)..."), ++pos);
                TKoreSaldoMonat s;
                if (!LiesID(s, id))
                    continue;
                s.fBudget_1 = s.fBudget_2 = s.fBudget_W_1 = s.fBudget_W_2 = Currency();
                s.GetPB()->Update();
            }
        }
        WaitIndicator().Init(0, int64_t(buchungen.size()), QStringLiteral("Koresaldo neu berechnen (2/2)..."));
        int64_t pos = 0;
        for (const int32_t id : buchungen) {
            WaitIndicator().InfoLazy(QStringLiteral("Koresaldo neu berechnen (2/2)..."), ++pos);
            TKoreBewegung b;
            if (LiesID(b, id))
                b.ChangeSaldo(true);
        }
    });
    return int(buchungen.size());
}

void TJournalKorrektur::PruefeUmlageSortierung(bool mitKorr)
{
    // In key order (template flag, allocate, year, month, hierarchy, group, cost centre, order,
    // id) the sources of one allocation step are numbered 1, 2, 3 ...; the user's order stays.
    struct TQuelle {
        int32_t id, sortierung, neu;
    };
    std::vector<TQuelle> quellen;
    {
        TBaseWaelzenUmlegenVon w;
        w.GetPB()->SetStatusFilter({4, 9});
        w.SetKeyMonat(false, false, 0, 0, 0, QString(), 0, 0, 0);
        bool erste = true;
        bool umlegen = false;
        int32_t jahr = 0, monat = 0, hierarchie = 0, kst = 0, n = 0;
        for (w.GetPB()->Get(9); w.GetPB()->status() == 0; w.GetPB()->Next()) {
            if (erste || bool(w.fUmlegen) != umlegen || w.fJahr != jahr || w.fMonat != monat || w.fHierarchie_Code != hierarchie
                || w.fKostenstelle_ID != kst)
                n = 0;
            erste = false;
            umlegen = w.fUmlegen;
            jahr = w.fJahr;
            monat = w.fMonat;
            hierarchie = w.fHierarchie_Code;
            kst = w.fKostenstelle_ID;
            quellen.push_back({int32_t(w.fID), int32_t(w.fSortierung), ++n});
        }
    }
    std::vector<TQuelle> falsch;
    for (const TQuelle& q : quellen)
        if (q.sortierung != q.neu)
            falsch.push_back(q);
    if (falsch.empty())
        return;
    if (!mitKorr) {
        befund(QStringLiteral("Sortierung der Umlage-/Wälzquellen falsch: %1 Quellen").arg(falsch.size()));
        return;
    }
    RunInTransaction([&] {
        for (const TQuelle& q : falsch) {
            TBaseWaelzenUmlegenVon w;
            w.GetPB()->SetStatusFilter({4, 9});
            if (!LiesID(w, q.id))
                continue;
            w.fSortierung = q.neu;
            w.GetPB()->Update();
        }
    });
    TJHMsg::Send(6, QStringLiteral("Sortierung der Umlage-/Wälzquellen korrigiert: %1 Quellen").arg(falsch.size()));
}

int TJournalKorrektur::KoreHaendischVorBJ1Loeschen()
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    QDate erster;
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
        const QDate von = bj.LVon_Datum().ToDate();
        if (von.isValid() && (!erster.isValid() || von < erster))
            erster = von;
    }
    if (!erster.isValid())
        return 0;
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LJournalart_Nr() == jaKore && h.LBelegdatum().ToDate() < erster)
                koepfe.push_back(int32_t(h.fID));
    }
    int entfernt = 0;
    for (const int32_t id : koepfe) {
        TJournalHeader jh;
        if (!LiesID(jh, id))
            continue;
        ProtokollLogMeldung(QStringLiteral("Kore-Beleg vor dem ersten Buchungsjahr gelöscht: ") + jh.IdText(), ProtokollStufeHoeher);
        RunInTransaction([&] { jh.GetPB()->Remove(); });
        ++entfernt;
    }
    return entfernt;
}
