// The rebuild of the cost month balances from the cost movements and the removal of cost entries
// typed before the first fiscal year. The rebuild clears and replays in one transaction: an error
// or an abort leaves the balances as they were, never half cleared.

#include "app/journalcheck/JournalKorrektur.h"

#include "app/services/ProtokollBroadcast.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace {

// The actual sums and quantities of a cost month balance; the budgets are not among them.
std::array<TCurrencyField*, 24> istFelder(TBaseKoreSaldoMonat& s)
{
    // The pointers lead into s and are valid only as long as it lives. The fixed order lets two
    // records be compared index by index, so a new actual field must be added here to be cleared
    // and rewritten by the rebuild.
    return {&s.fSaldo_HF_1, &s.fSaldo_HF_2, &s.fSaldo_BF_1, &s.fSaldo_BF_2, &s.fSaldo_UF_1, &s.fSaldo_UF_2,
            &s.fSaldo_WF_1, &s.fSaldo_WF_2, &s.fSaldo_HV_1, &s.fSaldo_HV_2, &s.fSaldo_BV_1, &s.fSaldo_BV_2,
            &s.fSaldo_UV_1, &s.fSaldo_UV_2, &s.fSaldo_WV_1, &s.fSaldo_WV_2, &s.fMenge_HF, &s.fMenge_BF,
            &s.fMenge_UF, &s.fMenge_WF, &s.fMenge_HV, &s.fMenge_BV, &s.fMenge_UV, &s.fMenge_WV};
}

bool imJahr(const QDate& d, const TBaseBuchungsjahr* bj)
{
    // No fiscal year means no restriction, so every date passes. Both limits belong to the year:
    // for 1 July to 30 June, both of these days are inside.
    return !bj || (d >= bj->LVon_Datum().ToDate() && d <= bj->LBis_Datum().ToDate());
}

} // namespace

// Returns the number of movements replayed, not the number of balance rows written.
int TJournalKorrektur::KoreSaldoNeurechnen(bool aktBJ)
{
    const TBaseBuchungsjahr* bj = aktBJ ? AktBuchungsJahr : nullptr;
    // Needed because imJahr takes a null year as "all years"; without this exit, a run meant for
    // the current year would rebuild every year.
    if (aktBJ && !bj)
        return 0;
    // The balances computed first, in memory: the stored rows with their actual sums cleared,
    // then every movement that is no budget booking or pre-note added as posting adds it.
    struct TZeile {
        // An id of 0 marks a balance that is not stored yet. getroffen says that a movement was
        // added to it, and mitBudget that the stored row carries a budget; either one protects a
        // stored row from removal.
        int32_t id = 0;
        bool getroffen = false, mitBudget = false;
        std::unique_ptr<TKoreSaldoMonat> werte;
    };
    std::map<TKoreSaldoSchluessel, TZeile> zeilen;
    std::vector<int32_t> weg;
    {
        WaitIndicator().Init(-1, -1, QStringLiteral("Koresaldo neu berechnen (1/2)..."));
        TKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        int64_t pos = 0;
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            WaitIndicator().InfoLazy(QStringLiteral("Koresaldo neu berechnen (1/2)..."), ++pos);
            // The row is judged by the first day of its month. The month is clamped so that the
            // date can be built: 0 is treated as January and 13 as December.
            if (aktBJ && !imJahr(QDate(s.fJahr, qBound(1, int(s.fMonat), 12), 1), bj))
                continue;
            // Years 1900 and 2100 are kept, 1899 and 2101 are marked for removal. In a run for the
            // current year, the test above has already passed over rows outside that year.
            if (s.fJahr < 1900 || s.fJahr > 2100) {
                weg.push_back(int32_t(s.fID));
                continue;
            }
            TZeile z;
            z.id = int32_t(s.fID);
            z.mitBudget = Currency(s.fBudget_1) != Currency() || Currency(s.fBudget_2) != Currency()
                          || Currency(s.fBudget_W_1) != Currency() || Currency(s.fBudget_W_2) != Currency();
            z.werte = std::make_unique<TKoreSaldoMonat>();
            // The full copy keeps the key and the budgets; only the 24 actual fields are then set
            // to zero.
            z.werte->CopyDataFrom(&s);
            for (TCurrencyField* f : istFelder(*z.werte))
                *f = Currency();
            zeilen[{s.fKst_ID, s.fKtr_ID, s.fKoart_ID, s.fProfitcenter_ID, s.fJahr, s.fMonat}] = std::move(z);
        }
    }
    int bewegungen = 0;
    {
        WaitIndicator().Init(-1, -1, QStringLiteral("Koresaldo neu berechnen (2/2)..."));
        TKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        int64_t pos = 0;
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            WaitIndicator().InfoLazy(QStringLiteral("Koresaldo neu berechnen (2/2)..."), ++pos);
            if (b.fBudgetbuchung || b.fVormerkbuchung || (aktBJ && !imJahr(b.LDatum().ToDate(), bj)))
                continue;
            ++bewegungen;
            // The first callback hands out the balance row for a key. The second does nothing,
            // because the rows are still only in memory and are written later.
            KoreSaldoVerteilen(
                b, 1,
                [&](const TKoreSaldoSchluessel& k) -> TKoreSaldoMonat& {
                    // For an unknown key the map creates an entry with id 0, which is later
                    // inserted as a new row. References into a std::map stay valid when further
                    // entries are added, so the returned row can be used on.
                    TZeile& z = zeilen[k];
                    if (!z.werte) {
                        z.werte = std::make_unique<TKoreSaldoMonat>();
                        KoreSaldoZeileNeu(*z.werte, k);
                    }
                    z.getroffen = true;
                    return *z.werte;
                },
                [](TKoreSaldoMonat&) { });
        }
    }
    // Then written in one transaction, each row only where it differs.
    RunInTransaction([&] {
        // Set for the whole write pass; the destructor of zurueck resets it even when an exception
        // leaves the block.
        IstBudgetNeuUpdate = true;
        struct Zurueck {
            ~Zurueck() { IstBudgetNeuUpdate = false; }
        } zurueck;
        for (const int32_t id : weg) {
            TKoreSaldoMonat s;
            if (LiesID(s, id))
                s.GetPB()->Remove();
        }
        for (auto& [schluessel, z] : zeilen) {
            if (z.id == 0) {
                z.werte->GetPB()->Insert();
                continue;
            }
            TKoreSaldoMonat s;
            // The row is read again by its ID, so the update works on the stored state. A row
            // deleted since the first pass is skipped and not created again.
            if (!LiesID(s, z.id))
                continue;
            // A row with 100 in a balance, no movement and no budget is removed. With a budget of
            // 50 it stays, and the comparison below sets the 100 to 0.
            if (!z.getroffen && !z.mitBudget) {
                s.GetPB()->Remove();
                continue;
            }
            // alt points into s, so assigning through it changes the record that is then saved.
            // Budgets are not in the list and keep their stored values. If all 24 values agree, no
            // write takes place.
            const auto alt = istFelder(s), neu = istFelder(*z.werte);
            bool anders = false;
            for (size_t i = 0; i < alt.size(); ++i)
                if (Currency(*alt[i]) != Currency(*neu[i])) {
                    *alt[i] = Currency(*neu[i]);
                    anders = true;
                }
            if (anders)
                s.GetPB()->Update();
        }
    });
    return bewegungen;
}

int TJournalKorrektur::KoreBudgetNeuNeurechnen(TBaseBuchungsjahr& bj)
{
    const QDate von = bj.LVon_Datum().ToDate(), bis = bj.LBis_Datum().ToDate();
    // Only the IDs are collected here; the changes follow once both tables have been read through,
    // so no table is changed while it is being walked.
    std::vector<int32_t> salden, buchungen;
    {
        TBaseKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            const QDate erster(s.fJahr, qBound(1, int(s.fMonat), 12), 1);
            // Takes each month that overlaps the year, even partly. For a year from 15 March 2023
            // to 14 March 2024, March 2023 counts because its last day is not before the start,
            // and March 2024 because its first day is not after the end; February 2023 is left
            // out.
            if (erster <= bis && erster.addMonths(1).addDays(-1) >= von)
                salden.push_back(int32_t(s.fID));
        }
        TBaseKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fBudgetbuchung && imJahr(b.LDatum().ToDate(), &bj))
                buchungen.push_back(int32_t(b.fID));
    }
    // Clearing and replaying share one transaction, so an error during the replay does not leave
    // the budgets at zero.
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
                // Only the four budget fields are cleared; the actual sums and quantities stay as
                // they are.
                s.fBudget_1 = s.fBudget_2 = s.fBudget_W_1 = s.fBudget_W_2 = Currency();
                s.GetPB()->Update();
            }
        }
        // The inner block has ended, so the flag is back at its former value before the budget
        // bookings are posted again.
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
            // Counting starts again at 1 as soon as one of the five values changes. This works
            // only because the key order keeps the sources of one step together. Stored numbers 1,
            // 3, 4 within a step become 1, 2, 3, and the last two are treated as wrong.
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
    // Without mitKorr, the number of wrong sources is reported as one finding and nothing is
    // written.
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
        // Keeps the earliest valid start date, whatever order the years are read in; years without
        // a valid start are ignored.
        if (von.isValid() && (!erster.isValid() || von < erster))
            erster = von;
    }
    // Without a dated fiscal year there is no cut-off, so nothing is deleted.
    if (!erster.isValid())
        return 0;
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // Only documents of journal type jaKore dated strictly before the cut-off are taken. If
        // the first year starts on 1 January 2020, a document of 31 December 2019 goes and one of
        // 1 January 2020 stays.
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LJournalart_Nr() == jaKore && h.LBelegdatum().ToDate() < erster)
                koepfe.push_back(int32_t(h.fID));
    }
    int entfernt = 0;
    for (const int32_t id : koepfe) {
        TJournalHeader jh;
        if (!LiesID(jh, id))
            continue;
        // Written before the removal, while the record still supplies its identifying text.
        ProtokollLogMeldung(QStringLiteral("Kore-Beleg vor dem ersten Buchungsjahr gelöscht: ") + jh.IdText(), ProtokollStufeHoeher);
        // Each document has its own transaction, so those already deleted stay deleted if a later
        // one fails.
        RunInTransaction([&] { jh.GetPB()->Remove(); });
        ++entfernt;
    }
    return entfernt;
}
