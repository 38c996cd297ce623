/*
 * Keeps cost-accounting budgets per combination and month, and spreads, copies and raises them for
 * a whole fiscal year. The year's fKoreBudgetNeu flag decides where a month's budget lives: in the
 * month balance row, or in a budget booking dated on the last day of the month. Lesen and
 * Schreiben hide that choice, and the year-wide functions build on them, apart from Kopieren,
 * which also writes balance rows directly. Those functions share one lookup of storage and lock
 * per month through g_monate, so that map must be emptied when a year changes its storage.
 */
#include "app/costtools/KoreBudget.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/UmlageLauf.h"

#include "app/kore/KoreBuchung.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecordSet.h"
#include "base/values/Validators.h"

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace KoreBudget {

namespace {

TDateTime tag(QDate d) { return TDateTime::FromDate(d); }
QDate monatsEnde(QDate m) { return QDate(m.year(), m.month(), m.daysInMonth()); }

// Storage and lock of a month, looked up once per month for the length of one budget function.
struct MonatsInfo {
    bool neu = false, gesperrt = false;
};
// The lookup table in force, or null outside the year-wide functions; then monatsInfo reads the
// data afresh on each call.
std::map<int, MonatsInfo>* g_monate = nullptr;

MonatsInfo monatsInfo(QDate m)
{
    // Months are numbered as year × 12 + month, so March 2024 is 24291. The day plays no part, so
    // two dates of one month share an entry.
    const int schluessel = m.year() * 12 + m.month();
    if (g_monate) {
        auto it = g_monate->find(schluessel);
        if (it != g_monate->end())
            return it->second;
    }
    MonatsInfo i;
    // The fiscal year is found by the month's last day, the date the budget bookings carry. A
    // month without a fiscal year counts as kept in balance rows.
    auto bj = TBuchungsjahr::CreateByDate(tag(monatsEnde(m)));
    i.neu = bj && bj->fKoreBudgetNeu;
    i.gesperrt = Umlage::MonatGesperrt(tag(m));
    if (g_monate)
        g_monate->emplace(schluessel, i);
    return i;
}

// Installs its own map for its lifetime unless one is already in force. NeuAufteilen called from
// AlleBudgetNeuAufteilen therefore uses the outer map, and the lookups last for the whole run.
struct MonatsCache {
    std::map<int, MonatsInfo> eigene;
    std::map<int, MonatsInfo>* vorher = g_monate;
    MonatsCache()
    {
        if (!g_monate)
            g_monate = &eigene;
    }
    ~MonatsCache()
    {
        // A nested object leaves the pointer alone; just the one whose map is installed takes it
        // away, before that map is destroyed.
        if (g_monate == &eigene)
            g_monate = vorher;
    }
};

int32_t benutzerID() { return mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0; }

// The month balance row of a combination (cost centre rows by cost centre, else by cost object).
template <class R>
bool zeileLesen(R& r, const Kombination& k, QDate m)
{
    r.GetPB()->SetStatusFilter({4, 9});
    if (k.kst != 0)
        r.SetKeyKst_Koart(k.kst, k.koart, int16_t(m.year()), int16_t(m.month()), k.profit);
    else
        r.SetKeyKtr_Koart(k.ktr, k.koart, int16_t(m.year()), int16_t(m.month()), k.profit);
    r.GetPB()->Get(5);
    // The fields are compared as well as the status, so a neighbouring record is not taken for a
    // match. A cost object row must also have no cost centre, because rows with one belong to the
    // cost centre's own balance.
    return r.GetPB()->status() == 0 && r.fJahr == m.year() && r.fMonat == m.month() && r.fKoart_ID == k.koart
        && r.fProfitcenter_ID == k.profit && (k.kst != 0 ? r.fKst_ID == k.kst : r.fKtr_ID == k.ktr && r.fKst_ID == 0);
}

void zeileNeu(TBaseKoreSaldoMonat& r, const Kombination& k, QDate m)
{
    r.Init();
    r.fKst_ID = k.kst;
    // With a cost centre set, the cost object is dropped, matching the key zeileLesen uses. A
    // combination with both therefore lands in the cost centre's row, whereas a budget booking
    // keeps both.
    r.fKtr_ID = k.kst != 0 ? 0 : k.ktr;
    r.fKoart_ID = k.koart;
    r.fProfitcenter_ID = k.profit;
    r.fJahr = int16_t(m.year());
    r.fMonat = int16_t(m.month());
}

// With the client's primary and secondary currencies swapped, the book currency is the month
// row's second column.
bool getauscht() { return mandantInland && mandantInland->Prim_Sek_tauschen(); }

// A budget booking's amount in the book and the alternative currency (the euro part holds the
// book currency when the currencies are swapped).
Wert buchungWert(const TBaseKoreBewegung& b)
{
    return getauscht() ? Wert {b.fBetrag_Euro, b.fBetrag} : Wert {b.fBetrag, b.fBetrag_Euro};
}

// The budget booking of a combination in a month.
bool buchungLesen(TBaseKoreBewegung& b, const Kombination& k, QDate m)
{
    const TDateTime ende = tag(monatsEnde(m));
    b.GetPB()->SetStatusFilter({4, 9});
    // The key ends in ID 0, so the read lands on the first booking of the combination or on
    // whatever follows it. The comparison of the other key fields below rejects a follower.
    b.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(true, ende, k.profit, k.kst, k.ktr, k.koart, 0);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fBudgetbuchung && b.LDatum().ToDate() == ende.ToDate() && b.fProfitcenter_ID == k.profit
        && b.fKostenstelle_ID == k.kst && b.fKostentraeger_ID == k.ktr && b.fKostenart_ID == k.koart;
}

template <class R>
std::unique_ptr<R> perID(int32_t id)
{
    // ID 0 means that the combination has no such record; the result is null, as it is when the ID
    // cannot be read.
    if (id == 0)
        return nullptr;
    auto r = std::make_unique<R>();
    return Kore::LiesID(*r, id) ? std::move(r) : nullptr;
}

// A month's budget booking with its amounts, or with menge its quantity; a booking left with
// neither is removed.
void buchungSchreiben(const Kombination& k, QDate m, const Wert& w, const std::optional<Currency>& menge = std::nullopt)
{
    TBaseKoreBewegung gefunden;
    const bool da = buchungLesen(gefunden, k, m);
    const TWaehrungDaten* buch = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    // Amounts and quantity are written by separate calls, so each looks at the other before the
    // booking may go. A booking with 100.00 and quantity 5 survives amounts of 0 because of its
    // quantity, and is removed when the quantity is then set to 0 too.
    const bool leer = menge ? *menge == Currency() && (!da || (Currency(gefunden.fBetrag) == Currency() && Currency(gefunden.fBetrag_Euro) == Currency()))
                            : w.null() && (!da || Currency(gefunden.fMenge) == Currency());
    // Leaving here also avoids a journal header for a booking that would hold nothing.
    if (!da && leer)
        return;
    TKoreBewegung b;
    if (da) {
        // The search used the base record; the full record class is loaded by ID for the change,
        // so fields not set below keep their stored values.
        Kore::LiesID(b, gefunden.fID);
        if (leer) {
            b.GetPB()->Remove();
            Kore::Geschrieben(b, QStringLiteral("Budgetbuchung"));
            return;
        }
    } else {
        const QDate ende = monatsEnde(m);
        auto bj = TBuchungsjahr::CreateByDate(tag(ende));
        TJournalHeader h;
        h.Init();
        h.fBuchungsjahr_ID = bj ? int32_t(bj->fID) : 0;
        h.fBenutzer_ID = benutzerID();
        h.SBelegdatum(tag(ende));
        // The document number comes from the month, so March 2024 gives B202403.
        h.SBelegnummer(QStringLiteral("B") + ende.toString(QStringLiteral("yyyyMM")));
        h.SJournalart_Nr(jaKore);
        h.SQuelle(QStringLiteral("Kore Budget"));
        h.GetPB()->Insert();
        Kore::Geschrieben(h, QStringLiteral("Journal"));
        b.Init();
        // The booking refers to its journal header by ID, so the header has to be inserted first.
        b.fJouHead_ID = h.fID;
        b.SDatum(tag(ende));
        b.fBudgetbuchung = true;
        b.SBuchungsart_Nr(kbHaendisch);
        b.SKoartTyp_Nr(kaFix);
        auto pc = perID<TBaseProfitcenter>(k.profit);
        auto kst = perID<TBaseKostenstelle>(k.kst);
        auto ktr = perID<TBaseKostentraeger>(k.ktr);
        auto koart = perID<TBaseKostenart>(k.koart);
        b.SAnzeigeProfitcenter(pc.get());
        b.SAnzeigeKostenstelle(kst.get());
        b.SKostentraeger(ktr.get());
        b.SAnzeigeKostenart(koart.get());
        b.SWaehrung_Auto_Nr(aeNicht);
    }
    // The amounts are kept in the book currency, so that the balance upkeep puts them beside the
    // month rows' budget.
    b.fWaehrung_1_ID = buch ? buch->ID : 0;
    // Just one side is touched: a quantity leaves the amounts as they were, and amounts leave the
    // quantity.
    if (menge)
        b.fMenge = *menge;
    else {
        const KoreBetrag::Teile t = KoreBetrag::heimTeile(w.eins, w.zwei);
        b.fBetrag = t.buch;
        b.fBetrag_Euro = t.euro;
        b.fBetrag_Fremd = t.fremd;
    }
    if (da)
        b.GetPB()->Update();
    else
        b.GetPB()->Insert();
    Kore::Geschrieben(b, QStringLiteral("Budgetbuchung"));
}

// A month row's budget in the book and the alternative currency.
Wert budgetVon(const TBaseKoreSaldoMonat& r) { return getauscht() ? Wert {r.fBudget_2, r.fBudget_1} : Wert {r.fBudget_1, r.fBudget_2}; }
// The counterpart of budgetVon. Both must use the same exchange of columns, or a budget would come
// back with its two currencies reversed and the comparisons for unchanged values would fail.
void budgetSetzen(TBaseKoreSaldoMonat& r, const Wert& w)
{
    (getauscht() ? r.fBudget_2 : r.fBudget_1) = w.eins;
    (getauscht() ? r.fBudget_1 : r.fBudget_2) = w.zwei;
}

// The actual value of a month row: manual and bookkeeping, and with alle also allocations and
// charge-offs, in the book currency and the alternative one.
Wert istWert(const TBaseKoreSaldoMonat& r, bool alle)
{
    Currency s1 = Currency(r.fSaldo_HF_1) + Currency(r.fSaldo_HV_1) + Currency(r.fSaldo_BF_1) + Currency(r.fSaldo_BV_1);
    Currency s2 = Currency(r.fSaldo_HF_2) + Currency(r.fSaldo_HV_2) + Currency(r.fSaldo_BF_2) + Currency(r.fSaldo_BV_2);
    if (alle) {
        s1 += Currency(r.fSaldo_UF_1) + Currency(r.fSaldo_UV_1) + Currency(r.fSaldo_WF_1) + Currency(r.fSaldo_WV_1);
        s2 += Currency(r.fSaldo_UF_2) + Currency(r.fSaldo_UV_2) + Currency(r.fSaldo_WF_2) + Currency(r.fSaldo_WV_2);
    }
    // The sums above follow the stored columns; the exchange comes last, so that eins is the book
    // currency in both layouts.
    return getauscht() ? Wert {s2, s1} : Wert {s1, s2};
}

// Every month row from the first month to the last, in the month index's order, read in batches
// of one engine call each; je gets the row and its engine position.
template <class F>
void zeilenDerMonate(const std::vector<QDate>& monate, F&& je)
{
    if (monate.empty())
        return;
    const int letzter = monate.back().year() * 12 + monate.back().month();
    TBaseKoreSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyMonat_Koart(int16_t(monate.front().year()), int16_t(monate.front().month()), 0, 0, 0);
    s.GetPB()->Get(9);
    // The status is tested after a batch has been handed on, so the rows that came with the final
    // status are still processed.
    for (bool erster = true; s.GetPB()->status() == 0; erster = false) {
        std::vector<TRecord*> gelesen;
        std::vector<int32_t> positionen;
        IntNextExtended(s.GetPB(), nullptr, 1000, gelesen, 36, erster, true, &positionen);
        // The raw pointers get an owner at once, so the rows are freed even when je throws or the
        // walk stops in the middle of a batch.
        std::vector<std::unique_ptr<TRecord>> besitz(gelesen.begin(), gelesen.end());
        for (size_t i = 0; i < besitz.size(); ++i) {
            const auto& z = static_cast<const TBaseKoreSaldoMonat&>(*besitz[i]);
            // The index runs by month, so the first row past the last month ends the whole walk
            // and the rest of the batch is dropped.
            if (z.fJahr * 12 + z.fMonat > letzter)
                return;
            je(z, positionen[i]);
        }
        // An empty batch would bring no progress, so it ends the walk even if the status is still
        // 0.
        if (besitz.empty())
            return;
    }
}

const TBuchungsjahr& offenesJahr()
{
    // Callers get a reference to the global record itself, so a change made to AktBuchungsJahr
    // shows in it.
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein aktuelles Buchungsjahr!"));
    return *AktBuchungsJahr;
}

void jahrPruefen(const TBaseBuchungsjahr& bj)
{
    // Looks at all months of the year before a bulk change starts, so that a locked month comes up
    // before the first write and not halfway through.
    for (const QDate& m : Monate(bj))
        if (monatsInfo(m).gesperrt)
            Umlage::MonatPruefen(m);
}

// The table numbers are 0 cost centre, 1 cost object, 2 cost type and otherwise profit centre. ID
// 0 and an unreadable record both give an empty code, which lies below any lower bound a filter
// sets.
QString code(int tabelle, int32_t id)
{
    if (id == 0)
        return QString();
    switch (tabelle) {
    case 0: { TBaseKostenstelle r; return Kore::LiesID(r, id) ? r.LCode().trimmed() : QString(); }
    case 1: { TBaseKostentraeger r; return Kore::LiesID(r, id) ? r.LCode().trimmed() : QString(); }
    case 2: { TBaseKostenart r; return Kore::LiesID(r, id) ? r.LCode().trimmed() : QString(); }
    default: { TBaseProfitcenter r; return Kore::LiesID(r, id) ? r.LCode().trimmed() : QString(); }
    }
}

void kombinationPruefen(const Kombination& k)
{
    // One of cost centre and cost object is enough, but cost type and profit centre are required,
    // since they are part of the keys by which the budget is found again.
    if (k.koart == 0 || k.profit == 0 || (k.kst == 0 && k.ktr == 0))
        throw EValidationViolation(QStringLiteral("Budget ohne Kostenart, Profitcenter oder Kostenstelle/Kostenträger!"));
}

// A month's budget amounts, or with menge its budget quantity, in the storage of its fiscal year.
void monatSchreiben(const Kombination& k, QDate monat, const Wert& w, const std::optional<Currency>& menge)
{
    kombinationPruefen(k);
    // The lock is checked for single writes too, because Schreiben and MengeSchreiben can be
    // called without jahrPruefen.
    if (monatsInfo(monat).gesperrt)
        Umlage::MonatPruefen(monat);
    Kore::InTransaktion([&] {
        if (AlsBuchungen(monatsEnde(monat))) {
            buchungSchreiben(k, monat, w, menge);
            return;
        }
        TKoreSaldoMonat r;
        const bool da = zeileLesen(r, k, monat);
        // A missing row counts as 0. Writing 0 where nothing is stored therefore creates no row,
        // and an unchanged value causes no update.
        const bool gleich = menge ? (da ? Currency(r.fMenge_Budget) == *menge : *menge == Currency())
                                  : (da ? budgetVon(r) == w : w.null());
        if (gleich)
            return;
        if (!da)
            zeileNeu(r, k, monat);
        // Setting a budget to 0 keeps the row, unlike an empty booking, because the row also
        // carries the actual figures of the month.
        if (menge)
            r.fMenge_Budget = *menge;
        else
            budgetSetzen(r, w);
        if (da)
            r.GetPB()->Update();
        else
            r.GetPB()->Insert();
        Kore::Geschrieben(r, QStringLiteral("Kore-Saldo"));
    });
}

} // namespace

bool ImBereich(const QString& c, const QString& von, const QString& bis)
{
    if (von.isEmpty() && bis.isEmpty())
        return true;
    if (!von.isEmpty() && c.compare(von, Qt::CaseInsensitive) < 0)
        return false;
    // The upper bound takes in all codes that begin with it: with bounds 10 and 20, code 2050
    // sorts after 20 but still passes, while 21 does not. The lower bound is a plain comparison,
    // so code 1 falls out.
    if (!bis.isEmpty() && c.compare(bis, Qt::CaseInsensitive) > 0 && !c.startsWith(bis, Qt::CaseInsensitive))
        return false;
    return true;
}

std::vector<QDate> Monate(const TBaseBuchungsjahr& bj)
{
    std::vector<QDate> r;
    const QDate von = bj.LVon_Datum().ToDate(), bis = bj.LBis_Datum().ToDate();
    // Starts on the first of the month even if the year begins later in it, and stops after twelve
    // months however long the year is. A year from July 2024 to June 2025 gives July to June, in
    // that order, on which callers rely for front() and back().
    for (QDate m(von.year(), von.month(), 1); m <= bis && r.size() < 12; m = m.addMonths(1))
        r.push_back(m);
    return r;
}

// The date is moved to the first of its month, so the lock stored along with the storage flag is
// always asked for the same day, whichever date a caller passes.
bool AlsBuchungen(QDate d) { return monatsInfo(QDate(d.year(), d.month(), 1)).neu; }

// A month without a stored budget reads as 0 in both currencies; callers cannot tell it from a
// stored 0.
Wert Lesen(const Kombination& k, QDate monat)
{
    if (AlsBuchungen(monatsEnde(monat))) {
        TBaseKoreBewegung b;
        return buchungLesen(b, k, monat) ? buchungWert(b) : Wert {};
    }
    TBaseKoreSaldoMonat r;
    return zeileLesen(r, k, monat) ? budgetVon(r) : Wert {};
}

Currency MengeLesen(const Kombination& k, QDate monat)
{
    if (AlsBuchungen(monatsEnde(monat))) {
        TBaseKoreBewegung b;
        return buchungLesen(b, k, monat) ? Currency(b.fMenge) : Currency();
    }
    TBaseKoreSaldoMonat r;
    return zeileLesen(r, k, monat) ? Currency(r.fMenge_Budget) : Currency();
}

Currency MengeIst(const Kombination& k, QDate monat)
{
    // Actual quantities come from the balance row in both storage forms; the fiscal year's flag
    // moves just the budget.
    TBaseKoreSaldoMonat r;
    if (!zeileLesen(r, k, monat))
        return Currency();
    return Currency(r.fMenge_HF) + Currency(r.fMenge_BF) + Currency(r.fMenge_UF) + Currency(r.fMenge_WF) + Currency(r.fMenge_HV)
        + Currency(r.fMenge_BV) + Currency(r.fMenge_UV) + Currency(r.fMenge_WV);
}

// The given quantity selects the quantity branch, so the empty amounts passed along are not
// written.
void MengeSchreiben(const Kombination& k, QDate monat, Currency menge) { monatSchreiben(k, monat, Wert {}, menge); }

// The actual value in the book currency with allocations and charge-offs included, or 0 without a
// balance row.
Currency Ist(const Kombination& k, QDate monat)
{
    TBaseKoreSaldoMonat r;
    return zeileLesen(r, k, monat) ? istWert(r, true).eins : Currency();
}

// nullopt means that amounts are written; a quantity of 0 would be a value to store and would
// leave the amounts alone.
void Schreiben(const Kombination& k, QDate monat, const Wert& w) { monatSchreiben(k, monat, w, std::nullopt); }

// The way of spreading is kept once per year, on the balance row of the first month, even if the
// amounts are bookings. Without that row, equal twelfths apply.
TKoreBudgetaufteilung Aufteilung(const Kombination& k, const TBaseBuchungsjahr& bj)
{
    const auto monate = Monate(bj);
    TBaseKoreSaldoMonat r;
    if (monate.empty() || !zeileLesen(r, k, monate.front()))
        return bakZwoelftel;
    return r.LBudgetaufteilung_Nr();
}

void AufteilungSetzen(const Kombination& k, const TBaseBuchungsjahr& bj, TKoreBudgetaufteilung art)
{
    const auto monate = Monate(bj);
    if (monate.empty())
        return;
    Kore::InTransaktion([&] {
        TKoreSaldoMonat r;
        const bool da = zeileLesen(r, k, monate.front());
        // The row is created even for the default way, so the choice is on record and the
        // combination is found by Kombinationen.
        if (!da)
            zeileNeu(r, k, monate.front());
        if (da && r.LBudgetaufteilung_Nr() == art)
            return;
        r.SBudgetaufteilung_Nr(art);
        if (da)
            r.GetPB()->Update();
        else
            r.GetPB()->Insert();
        Kore::Geschrieben(r, QStringLiteral("Kore-Saldo"));
    });
}

// Splits an amount by weights into cents without losing any. 100.00 over three equal weights gives
// 33.33 with 0.0033 carried on, then 33.3366 as 33.34, then 33.3299 as 33.33, together 100.00.
std::vector<Currency> Verteilen(Currency betrag, const std::vector<Currency>& gewichte)
{
    const size_t n = gewichte.size();
    std::vector<Currency> r(n);
    if (n == 0)
        return r;
    Currency summe;
    size_t letzter = n - 1;
    bool eins = false;
    for (size_t i = 0; i < n; ++i) {
        if (gewichte[i] != Currency()) {
            // Remembers the last part with a weight, so that the remainder does not fall on a
            // month that should get nothing. If no weight is set, the last part takes it.
            letzter = i;
            eins = true;
        }
        summe += gewichte[i];
    }
    std::vector<Currency> w = gewichte;
    // Weights such as 5 and -5 add up to 0 and allow no shares, because Anteil4 returns 0 for that
    // divisor; the amount is then spread evenly.
    if (!eins || summe == Currency()) {
        w.assign(n, Currency(1));
        summe = Currency(int64_t(n));
    }
    Currency uebertrag, rest = betrag;
    for (size_t i = 0; i < n; ++i) {
        const Currency genau = KoreBetrag::Anteil4(betrag, w[i], summe) + uebertrag;
        r[i] = KoreBetrag::AufCent(genau);
        // The carry hands the rounding difference to the next part, so differences do not pile up
        // until the end.
        uebertrag = genau - r[i];
        rest -= r[i];
    }
    // Whatever the four-decimal shares still miss goes here, which makes the parts add up to
    // betrag exactly.
    r[letzter] += rest;
    return r;
}

// One weight per month, in the order of Monate, taken from the book currency. The same weights
// later serve both currencies.
std::vector<Currency> Gewichte(const Kombination& k, const TBaseBuchungsjahr& bj, TKoreBudgetaufteilung art)
{
    std::vector<Currency> w;
    for (const QDate& m : Monate(bj)) {
        switch (art) {
        case bakHaendisch: w.push_back(Lesen(k, m).eins); break;
        case bakZwoelftel: w.push_back(Currency(1)); break;
        case bakVorjahrBudget: {
            const QDate v = m.addYears(-1);
            Currency b = Lesen(k, v).eins;
            TBaseKoreSaldoMonat r;
            // Balance rows hold a further budget column that counts for the previous year; with
            // budget bookings the row is not consulted.
            if (!AlsBuchungen(monatsEnde(v)) && zeileLesen(r, k, v))
                b += Currency(r.fBudget_W_1);
            w.push_back(b);
            break;
        }
        default: {
            // bakSaldo weighs by the actual values of the same month, the remaining ways by those
            // of the month a year earlier.
            w.push_back(Ist(k, art == bakSaldo ? m : m.addYears(-1)));
            break;
        }
        }
    }
    return w;
}

void NeuAufteilen(const Kombination& k, const TBaseBuchungsjahr& bj, TKoreBudgetaufteilung art)
{
    MonatsCache cache;
    const auto monate = Monate(bj);
    Wert summe;
    // The year's total is taken from the present months, so spreading moves amounts between months
    // but does not change their sum.
    for (const QDate& m : monate) {
        const Wert w = Lesen(k, m);
        summe.eins += w.eins;
        summe.zwei += w.zwei;
    }
    // The weights must be read before the first write: with bakHaendisch they are the very months
    // rewritten below.
    const auto gewichte = Gewichte(k, bj, art);
    const auto eins = Verteilen(summe.eins, gewichte), zwei = Verteilen(summe.zwei, gewichte);
    Kore::InTransaktion([&] {
        // Unchanged months are skipped here because a budget booking would otherwise be written
        // again with the same values.
        for (size_t i = 0; i < monate.size(); ++i)
            if (!(Lesen(k, monate[i]) == Wert {eins[i], zwei[i]}))
                Schreiben(k, monate[i], {eins[i], zwei[i]});
        AufteilungSetzen(k, bj, art);
    });
}

// The distinct combinations with a balance row in the year, in the order first met. One without
// such a row does not appear, even if it has a budget booking. The list is complete before callers
// start writing, so their new rows do not disturb the walk.
std::vector<Kombination> Kombinationen(const TBaseBuchungsjahr& bj)
{
    std::vector<Kombination> r;
    std::set<std::array<int32_t, 4>> gesehen;
    const auto monate = Monate(bj);
    if (monate.empty())
        return r;
    const int erster = monate.front().year() * 12 + monate.front().month(), letzter = monate.back().year() * 12 + monate.back().month();
    TBaseKoreSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyMonat_Koart(int16_t(monate.front().year()), int16_t(monate.front().month()), 0, 0, 0);
    // The walk over the month balances tells its running count every 100 records.
    WaitInit(-1, -1, QString());
    int gelesen = 0;
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fJahr * 12 + s.fMonat <= letzter; s.GetPB()->Next()) {
        if (++gelesen % 100 == 0)
            WaitInfo(-1, QString::number(gelesen));
        if (s.fJahr * 12 + s.fMonat < erster)
            continue;
        // Reduced to the form the balance rows are read by: either a cost centre or a cost object,
        // not both.
        const Kombination k {s.fKst_ID, s.fKst_ID != 0 ? 0 : int32_t(s.fKtr_ID), s.fKoart_ID, s.fProfitcenter_ID};
        if (gesehen.insert({k.kst, k.ktr, k.koart, k.profit}).second)
            r.push_back(k);
    }
    return r;
}

int AlleBudgetNeuAufteilen()
{
    MonatsCache cache;
    const TBuchungsjahr& bj = offenesJahr();
    int n = 0;
    Kore::InTransaktion([&] {
        for (const Kombination& k : Kombinationen(bj)) {
            const TKoreBudgetaufteilung art = Aufteilung(k, bj);
            // These ways take their weights from figures that can change after the last spreading.
            // Manual budgets and equal twelfths do not depend on such figures and stay as they
            // are.
            if (art != bakSaldo && art != bakVorjahrBudget && art != bakVorjahrSaldo)
                continue;
            NeuAufteilen(k, bj, art);
            ++n;
        }
    });
    return n;
}

int Kopieren(const KopierOptionen& o)
{
    MonatsCache cache;
    const TBuchungsjahr& ziel = offenesJahr();
    const QDate zielVon = ziel.LVon_Datum().ToDate();
    // The previous year is the one that contains the day before the current year starts, so it
    // need not be a calendar year or twelve months long.
    std::unique_ptr<TBuchungsjahr> vorjahr = TBuchungsjahr::CreateByDate(tag(zielVon.addDays(-1)));
    // With altAufNeu the year is its own source: its balance-row budgets are turned into bookings
    // of the same year.
    const TBaseBuchungsjahr* quelle = o.altAufNeu ? static_cast<const TBaseBuchungsjahr*>(&ziel) : vorjahr.get();
    if (!quelle)
        throw EValidationViolation(QStringLiteral("Kein Vorjahr vorhanden!"));
    if (o.altAufNeu && ziel.fKoreBudgetNeu)
        throw EValidationViolation(QStringLiteral("Das aktuelle Buchungsjahr führt das Budget bereits als Budgetbuchungen."));
    jahrPruefen(ziel);
    const auto zielMonate = Monate(ziel);
    // Months can be matched one to one just between two years of twelve months; otherwise the
    // annual total is spread evenly, whatever the option says.
    const bool jahrDiv12 = o.jahrDiv12 || zielMonate.size() != 12 || Monate(*quelle).size() != 12;
    const int32_t standardProfit = firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0;
    const QDate quelleVon = quelle->LVon_Datum().ToDate(), quelleBis = quelle->LBis_Datum().ToDate();

    // Collected per combination, relative year and month (annual mode: one value per combination).
    using Schluessel = std::tuple<int32_t, int32_t, int32_t, int32_t, int, int>;
    std::map<Schluessel, Wert> werte;
    auto dazu = [&](int32_t kst, int32_t ktr, int32_t koart, int32_t profit, QDate d, Currency eins, Currency zwei) {
        // Sources without a profit centre go to the default one and may meet an amount already
        // collected there, which is why values are added and not assigned.
        if (profit == 0)
            profit = standardProfit;
        if (profit == 0)
            throw EValidationViolation(QStringLiteral("Budget ohne Profitcenter und kein Standard-Profitcenter im Firmenstamm!"));
        // The calendar year is kept relative to the source's start. For a source from July 2023,
        // February 2024 is year 1, month 2, and with a target from July 2024 it becomes February
        // 2025.
        const int rel = jahrDiv12 ? 0 : d.year() - quelleVon.year();
        Wert& w = werte[{kst, ktr, koart, profit, rel, jahrDiv12 ? 0 : d.month()}];
        w.eins += eins;
        w.zwei += zwei;
    };
    // Budgets come from the bookings if the source year keeps them there; actual values are read
    // from the balance rows in either case.
    if (quelle->fKoreBudgetNeu && !o.saldo) {
        TBaseKoreBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(true, tag(quelleVon), 0, 0, 0, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fBudgetbuchung && b.LDatum().ToDate() <= quelleBis; b.GetPB()->Next()) {
            if ((o.nurKst && b.fKostenstelle_ID == 0) || (o.nurKtr && b.fKostentraeger_ID == 0))
                continue;
            const QDate d = b.LDatum().ToDate();
            const Wert w = buchungWert(b);
            // Bookings can hold cost centre and cost object together, so the combination is
            // carried over whole.
            if (ziel.fKoreBudgetNeu || o.altAufNeu) {
                dazu(b.fKostenstelle_ID, b.fKostentraeger_ID, b.fKostenart_ID, b.fProfitcenter_ID, d, w.eins, w.zwei);
                continue;
            }
            // Balance rows keep the two apart, so a booking of 50.00 with both yields 50.00 for
            // the cost object and 50.00 for the cost centre, unless an option limits the copy to
            // one side.
            if (b.fKostentraeger_ID != 0 && !o.nurKst)
                dazu(0, b.fKostentraeger_ID, b.fKostenart_ID, b.fProfitcenter_ID, d, w.eins, w.zwei);
            if (b.fKostenstelle_ID != 0 && !o.nurKtr)
                dazu(b.fKostenstelle_ID, 0, b.fKostenart_ID, b.fProfitcenter_ID, d, w.eins, w.zwei);
        }
    } else {
        zeilenDerMonate(Monate(*quelle), [&](const TBaseKoreSaldoMonat& s, int32_t) {
            if ((o.nurKst && s.fKst_ID == 0) || (o.nurKtr && s.fKst_ID != 0))
                return;
            const QDate d(s.fJahr, s.fMonat, 1);
            // Actual values are copied without allocations and charge-offs, which istWert leaves
            // out here.
            const Wert w = o.saldo ? istWert(s, false) : budgetVon(s);
            dazu(s.fKst_ID, s.fKst_ID != 0 ? 0 : int32_t(s.fKtr_ID), s.fKoart_ID, s.fProfitcenter_ID, d, w.eins, w.zwei);
        });
    }

    // The target months with their new values; every other budget of the year becomes 0, so
    // each row is written once.
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t, int>, Wert> neu;
    auto monatIndex = [&](QDate m) { return m.year() * 12 + m.month(); };
    // A year of month-balance budgets is cleared in the same walk that writes it (below).
    const bool zeilenWeise = !ziel.fKoreBudgetNeu && !o.altAufNeu;
    if (!zeilenWeise)
        for (const Kombination& k : Kombinationen(ziel)) {
            if ((o.nurKst && k.kst == 0) || (o.nurKtr && k.kst != 0))
                continue;
            // Starting at 0 clears old budgets for which the source has no value; the collected
            // values then overwrite these entries.
            for (const QDate& m : zielMonate)
                neu[{k.kst, k.ktr, k.koart, k.profit, monatIndex(m)}] = Wert {};
        }
    int geschrieben = 0;
    for (const auto& [s, wert] : werte) {
        if (wert.null())
            continue;
        const auto& [kst, ktr, koart, profit, rel, monat] = s;
        if (jahrDiv12) {
            Wert rest = wert;
            for (size_t i = 0; i < zielMonate.size(); ++i) {
                // Each month takes its share of what is left: 100.00 over twelve months gives
                // 8.33, then 91.67 / 11 again 8.33. The last month divides by 1 and so takes the
                // whole remainder.
                const Currency r = Currency(int64_t(zielMonate.size() - i));
                const Wert teil {KoreBetrag::Anteil(rest.eins, Currency(1), r), KoreBetrag::Anteil(rest.zwei, Currency(1), r)};
                rest.eins -= teil.eins;
                rest.zwei -= teil.zwei;
                neu[{kst, ktr, koart, profit, monatIndex(zielMonate[i])}] = teil;
            }
        } else {
            const QDate m(zielVon.year() + rel, monat, 1);
            // Thrown while the new values are still being collected, before anything has been
            // written.
            if (m < zielMonate.front() || m > zielMonate.back())
                throw EValidationViolation(QStringLiteral("Der Monat %1 liegt nicht im aktuellen Buchungsjahr!").arg(m.toString(QStringLiteral("MM.yyyy"))));
            neu[{kst, ktr, koart, profit, monatIndex(m)}] = wert;
        }
        // Counts the collected values that are not 0: one per combination in annual mode,
        // otherwise one per combination and month.
        ++geschrieben;
    }
    Kore::InTransaktion([&] {
        if (o.altAufNeu) {
            // The year's own budget leaves the month balances before it comes back as bookings.
            for (auto& [s, wert] : neu) {
                const auto& [kst, ktr, koart, profit, mi] = s;
                // Reverses the month number. The 1 is taken off first because December would
                // otherwise fall into the next year: 24300 gives 24299 / 12 = 2024 and remainder
                // 11, so month 12.
                const QDate m((mi - 1) / 12, (mi - 1) % 12 + 1, 1);
                // Must run before the flag is set, as Schreiben still goes to the balance rows at
                // this point.
                Schreiben({kst, ktr, koart, profit}, m, {});
            }
            TBuchungsjahr j;
            Kore::LiesID(j, ziel.fID);
            j.fKoreBudgetNeu = true;
            j.GetPB()->Update();
            Kore::Geschrieben(j, QStringLiteral("Buchungsjahr"));
            // The global record is what ziel refers to, so the year in memory has to follow the
            // stored one.
            AktBuchungsJahr->fKoreBudgetNeu = true;
            // The months looked up so far still name the old storage. Without emptying the map,
            // the loop at the end would write the budget back into the balance rows. The cache
            // object above guarantees that the pointer is set.
            g_monate->clear();
        }
        if (zeilenWeise) {
            // Every month row of the year once: its new budget, or 0 when the copy has none for it;
            // then a row for each value the walk did not meet. The rows are read in one pass and
            // the changed ones written as they are laid out, in the order they are stored, then
            // the new ones in key order; what the row class does per written row, marking the
            // balance cache, is done once per cost centre or cost object afterwards, in the same
            // transaction.
            struct Aenderung {
                int32_t position, id;
                Wert wert;
            };
            std::vector<Aenderung> aenderungen;
            std::set<std::pair<int32_t, int32_t>> budgetGeaendert, neuAngelegt;
            zeilenDerMonate(zielMonate, [&](const TBaseKoreSaldoMonat& z, int32_t position) {
                if ((o.nurKst && z.fKst_ID == 0) || (o.nurKtr && z.fKst_ID != 0))
                    return;
                const int32_t ktr = z.fKst_ID != 0 ? 0 : int32_t(z.fKtr_ID);
                const auto it = neu.find({z.fKst_ID, ktr, z.fKoart_ID, z.fProfitcenter_ID, z.fJahr * 12 + z.fMonat});
                const Wert w = it != neu.end() ? it->second : Wert {};
                // What stays in neu after the walk is exactly what has no balance row yet and may
                // need a new one.
                if (it != neu.end())
                    neu.erase(it);
                // Rows that already hold the right budget are not written and do not mark the
                // balance cache.
                if (budgetVon(z) == w)
                    return;
                aenderungen.push_back({position, int32_t(z.fID), w});
                budgetGeaendert.insert({z.fKst_ID, ktr});
            });
            std::sort(aenderungen.begin(), aenderungen.end(), [](const Aenderung& x, const Aenderung& y) { return x.position < y.position; });
            TBaseKoreSaldoMonat r;
            for (const Aenderung& a : aenderungen) {
                r.GetPB()->GetDirect(a.position);
                // The ID confirms that the position still holds the row seen during the walk,
                // before its budget is overwritten.
                if (r.GetPB()->status() != 0 || r.fID != a.id)
                    throw Exception(QStringLiteral("Kore-Saldo konnte nicht gelesen werden (Status %1)!").arg(r.GetPB()->status()));
                budgetSetzen(r, a.wert);
                r.GetPB()->Update();
                Kore::Geschrieben(r, QStringLiteral("Kore-Saldo"));
            }
            for (const auto& [s, wert] : neu) {
                const auto& [kst, ktr, koart, profit, mi] = s;
                if (wert.null())
                    continue;
                const Kombination k {kst, ktr, koart, profit};
                // These inserts bypass monatSchreiben, so the check of the combination is made
                // here; the locks were covered by jahrPruefen at the start.
                kombinationPruefen(k);
                zeileNeu(r, k, QDate((mi - 1) / 12, (mi - 1) % 12 + 1, 1));
                budgetSetzen(r, wert);
                r.GetPB()->Insert();
                Kore::Geschrieben(r, QStringLiteral("Kore-Saldo"));
                neuAngelegt.insert({kst, ktr});
            }
            // All entries are done, so the general loop below finds nothing left to write in this
            // mode.
            neu.clear();
            const int16_t jahr = int16_t(zielMonate.front().year()), monat = int16_t(zielMonate.front().month());
            for (const auto& [kst, ktr] : neuAngelegt)
                KoreSaldoMonatCacheUngueltig(jahr, monat, kst, ktr, true, true, true, true);
            // A cost centre or cost object that also got new rows has already been marked with all
            // flags set, so it is left out here.
            for (const auto& [kst, ktr] : budgetGeaendert)
                if (!neuAngelegt.count({kst, ktr}))
                    KoreSaldoMonatCacheUngueltig(jahr, monat, kst, ktr, false, true, false, false);
        }
        // What the walk did not meet gets a row (or booking) of its own.
        for (const auto& [s, wert] : neu) {
            const auto& [kst, ktr, koart, profit, mi] = s;
            const QDate m((mi - 1) / 12, (mi - 1) % 12 + 1, 1);
            Schreiben({kst, ktr, koart, profit}, m, wert);
        }
    });
    return geschrieben;
}

bool Filter::passt(const Kombination& k) const
{
    // The cost centre decides which switch and range apply: a combination with one needs
    // kostenstellen and the cost centre range, any other needs kostentraeger and the cost object
    // range.
    if (k.kst != 0 ? !kostenstellen || !ImBereich(code(0, k.kst), kstVon, kstBis) : !kostentraeger || !ImBereich(code(1, k.ktr), ktrVon, ktrBis))
        return false;
    // A combination without a cost type is not held against the range, and the same goes for the
    // profit centre below.
    if (k.koart != 0 && !ImBereich(code(2, k.koart), koartVon, koartBis))
        return false;
    if (k.profit != 0 && !ImBereich(code(3, k.profit), prfVon, prfBis))
        return false;
    return true;
}

int AufteilungsartAendern(TKoreBudgetaufteilung art, const Filter& f)
{
    MonatsCache cache;
    const TBuchungsjahr& bj = offenesJahr();
    jahrPruefen(bj);
    int n = 0;
    Kore::InTransaktion([&] {
        for (const Kombination& k : Kombinationen(bj))
            if (f.passt(k)) {
                // All selected combinations get the new way before anything is spread, since the
                // spreading reads it back through Aufteilung.
                AufteilungSetzen(k, bj, art);
                ++n;
            }
        // This goes over the whole year and not just the filtered combinations, so others with a
        // way that follows changing figures are spread anew as well.
        AlleBudgetNeuAufteilen();
    });
    return n;
}

int Erhoehen(Currency prozent, bool proJahr, const Filter& f)
{
    MonatsCache cache;
    const TBuchungsjahr& bj = offenesJahr();
    if (bj.fKoreBudgetNeu)
        throw EValidationViolation(QStringLiteral("Das aktuelle Buchungsjahr führt das Budget als Budgetbuchungen; die Budgeterhöhung ist hier nicht möglich."));
    jahrPruefen(bj);
    const auto monate = Monate(bj);
    // The percentage becomes a factor over 100: 5 gives 105 / 100, and a negative value lowers the
    // budget.
    const Currency faktor = Currency(100) + prozent;
    int n = 0;
    Kore::InTransaktion([&] {
        for (const Kombination& k : Kombinationen(bj)) {
            if (!f.passt(k))
                continue;
            std::vector<Wert> alt;
            Wert summe;
            // The old months are all read before the first write, because both the total and the
            // comparison with the former value depend on them.
            for (const QDate& m : monate) {
                alt.push_back(Lesen(k, m));
                summe.eins += alt.back().eins;
                summe.zwei += alt.back().zwei;
            }
            const Wert gesamt {KoreBetrag::Anteil(summe.eins, faktor, Currency(100)), KoreBetrag::Anteil(summe.zwei, faktor, Currency(100))};
            const Currency anzahl = Currency(int64_t(monate.size()));
            Wert rest = gesamt;
            // Twelve months of 10.01 raised by 5 percent make 126.126, rounded to 126.13. Eleven
            // months get 10.51 each, together 115.61, and the last gets 10.52.
            for (size_t i = 0; i < monate.size(); ++i) {
                Wert neu = rest;
                // Every month but the last: its own budget raised, or the raised total evenly;
                // the last takes what is left, so the months add up to the total.
                if (i + 1 != monate.size()) {
                    // Both variants keep the raised annual total; with proJahr the former
                    // distribution over the months is given up for equal amounts.
                    neu = proJahr ? Wert {KoreBetrag::Anteil(gesamt.eins, Currency(1), anzahl), KoreBetrag::Anteil(gesamt.zwei, Currency(1), anzahl)}
                                  : Wert {KoreBetrag::Anteil(alt[i].eins, faktor, Currency(100)), KoreBetrag::Anteil(alt[i].zwei, faktor, Currency(100))};
                    rest.eins -= neu.eins;
                    rest.zwei -= neu.zwei;
                }
                if (!(neu == alt[i]))
                    Schreiben(k, monate[i], neu);
            }
            // Counts the combinations that pass the filter, also those whose months did not
            // change, for example with a budget of 0.
            ++n;
        }
    });
    return n;
}

} // namespace KoreBudget
