/*
 * Reads and writes the monthly budgets of general-ledger accounts and changes them in batches;
 * they live in the month balance records whose foreign currency is 0. Lesen and Schreiben handle
 * single months, and both batch jobs store their results through Schreiben. VomVorjahrUebernehmen
 * and Erhoehen take the months of the open fiscal year, walk the accounts that Konten delivers and
 * read an account's old values before they write its new ones. Where a total is split, the last
 * month takes what is left, so that rounding loses nothing. Both jobs throw when AktBuchungsJahr
 * is not set.
 */
#include "app/costtools/SachkontoBudget.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreBudget.h"

#include "app/balances/BilanzHilfen.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/forms/WaitProxy.h"
#include "base/values/Validators.h"

namespace SachkontoBudget {

namespace {

// Gives the batch jobs a reference instead of a pointer that may be null; the exception comes
// before they have read or written anything.
const TBuchungsjahr& offenesJahr()
{
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein aktuelles Buchungsjahr!"));
    return *AktBuchungsJahr;
}

// Positions m on the account's month record without foreign currency. On false there is no such
// record, and the caller must fill m with Init before inserting it.
bool monatLesen(TSaldoMonat& m, int32_t kontoID, QDate monat)
{
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyNach_Konto(kontoID, int16_t(monat.year()), int16_t(monat.month()), 0);
    m.GetPB()->Curr();
    return m.GetPB()->status() == 0;
}

QString kontoNummer(int32_t kontoID)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
}

} // namespace

// Rounds by way of a quotient in hundredths: the inner Anteil counts the multiples divided by 100,
// the outer one scales back. For 1234 and a multiple of 50, 1234 / 5000 = 0.2468 becomes 0.25, and
// 0.25 * 5000 gives 1250. This relies on Anteil rounding to two decimals.
Currency AufVielfaches(Currency betrag, Currency vielfaches)
{
    // A multiple of zero means no rounding; it would also be the divisor below.
    if (vielfaches == Currency())
        return betrag;
    const Currency hundert(100);
    return KoreBetrag::Anteil(KoreBetrag::Anteil(betrag, Currency(1), hundert * vielfaches), hundert * vielfaches, Currency(1));
}

Currency Lesen(int32_t kontoID, QDate monat)
{
    TSaldoMonat m;
    return monatLesen(m, kontoID, monat) ? Currency(m.fBudget_1) : Currency();
}

void Schreiben(int32_t kontoID, QDate monat, Currency budget)
{
    const TWaehrungDaten* heim = Bilanzlisten::HeimWaehrung();
    // Without a home currency nothing can be converted, so the same amount goes into both budget
    // fields.
    Schreiben(kontoID, monat, budget, heim ? WaehrungUmrechnenAnkauf(budget, heim, AlternativWaehrung(heim)) : budget);
}

void Schreiben(int32_t kontoID, QDate monat, Currency budget, Currency alternativ)
{
    const TWaehrungDaten* heim = Bilanzlisten::HeimWaehrung();
    TSaldoMonat m;
    if (!monatLesen(m, kontoID, monat)) {
        // A budget of zero reads the same with or without a record, so none is created for it. A
        // record that exists is kept and set to zero further down.
        if (budget == Currency())
            return;
        m.Init();
        m.fKonto_ID = kontoID;
        m.fJahr = int16_t(monat.year());
        m.fMonat = int16_t(monat.month());
        m.fFremdwaehrung_ID = 0;
        m.fWaehrung_1_ID = heim ? heim->ID : 0;
        m.fBudget_1 = budget;
        m.fBudget_2 = alternativ;
        RunInTransaction([&] { m.GetPB()->Insert(); });
        return;
    }
    // Both values must match to skip the update; a changed alternative value alone is still
    // written.
    if (Currency(m.fBudget_1) == budget && Currency(m.fBudget_2) == alternativ)
        return;
    m.fBudget_1 = budget;
    m.fBudget_2 = alternativ;
    RunInTransaction([&] { m.GetPB()->Update(); });
}

// Reads the account's year balance without foreign currency. A record whose distribution id is 0
// counts like a missing one: both answer baZwoelftel.
TBudgetaufteilung Aufteilung(int32_t kontoID, const TBaseBuchungsjahr& bj)
{
    TSaldoJahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    j.SetKeyNach_Jahr(int32_t(bj.fID), kontoID, 0);
    j.GetPB()->Curr();
    return j.GetPB()->status() == 0 && j.fBudgetaufteilung_ID != 0 ? j.LBudgetaufteilung_Nr() : baZwoelftel;
}

void AufteilungSetzen(int32_t kontoID, const TBaseBuchungsjahr& bj, TBudgetaufteilung art)
{
    TSaldoJahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    j.SetKeyNach_Jahr(int32_t(bj.fID), kontoID, 0);
    j.GetPB()->Curr();
    // Remembered here because the choice between Insert and Update falls later, after the record
    // has been filled.
    const bool neu = j.GetPB()->status() != 0;
    if (neu) {
        const TWaehrungDaten* heim = Bilanzlisten::HeimWaehrung();
        j.Init();
        j.fBuchungsjahr_ID = bj.fID;
        j.fKonto_ID = kontoID;
        j.fFremdwaehrung_ID = 0;
        j.fWaehrung_1_ID = heim ? heim->ID : 0;
    } else if (j.fBudgetaufteilung_ID != 0 && j.LBudgetaufteilung_Nr() == art) {
        return;
    }
    // Reached by a new record, by one without a distribution and by one with another kind. A new
    // record is therefore inserted even when art is baZwoelftel, the value Aufteilung would answer
    // anyway.
    j.SBudgetaufteilung_Nr(art);
    RunInTransaction([&] {
        if (neu)
            j.GetPB()->Insert();
        else
            j.GetPB()->Update();
    });
}

std::vector<int32_t> Konten(bool guv)
{
    std::vector<std::pair<QString, int32_t>> konten;
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        if (bool(s.fGeloescht))
            continue;
        // An account without a kind (-1) does not count as saAufwand and so lands in the list for
        // guv = false.
        const bool aufwand = s.fArt_ID != -1 && s.LArt_Nr() == saAufwand;
        if (aufwand != guv)
            continue;
        // A G/L account without its TKonto has no id to deliver and is left out.
        if (TKonto* k = s.LKontoWoPB())
            konten.emplace_back(s.LKtonr().trimmed(), int32_t(k->fID));
    }
    // The pairs sort by the number as text and then by id, so "1000" comes before "200".
    std::sort(konten.begin(), konten.end());
    std::vector<int32_t> r;
    for (const auto& k : konten)
        r.push_back(k.second);
    return r;
}

int VomVorjahrUebernehmen(bool guv, Quelle q)
{
    const TBuchungsjahr& bj = offenesJahr();
    // The prior year is the fiscal year that holds the day before the open one begins, which also
    // works when years do not start in January.
    std::unique_ptr<TBuchungsjahr> vorjahr = TBuchungsjahr::CreateByDate(TDateTime::FromDate(bj.LVon_Datum().ToDate().addDays(-1)));
    if (!vorjahr)
        throw Exception(QStringLiteral("Es gibt kein Vorjahr!!"));
    const auto monate = KoreBudget::Monate(bj);
    int n = 0;
    RunInTransaction([&] {
        for (int32_t konto : Konten(guv)) {
            // One value per month of the open year, in the order of monate; the write loop below
            // pairs them by index.
            std::vector<Currency> werte;
            if (q == Quelle::VorjahresUmsatz) {
                TKonto k;
                k.GetPB()->SetStatusFilter({4, 9});
                k.SetKeyKonto_ID(konto);
                k.GetPB()->Curr();
                const Currency saldo = k.GetPB()->status() == 0 ? k.CreateSaldoRec(vorjahr.get())->LBetragPrimaer() : Currency();
                const Currency anteil = KoreBetrag::Anteil(saldo, Currency(1), Currency(int64_t(monate.size())));
                Currency rest = saldo;
                for (size_t i = 0; i < monate.size(); ++i) {
                    // The last month takes the remainder instead of the rounded share. 1000.00
                    // over 12 months gives eleven times 83.33, together 916.63, and 83.37 for the
                    // last.
                    werte.push_back(i + 1 == monate.size() ? rest : anteil);
                    rest -= anteil;
                }
            } else {
                for (const QDate& m : monate) {
                    const QDate vm = m.addYears(-1);
                    // VorjahresUmsatzMonatlich is the remaining case: the balance of the same
                    // month one year earlier becomes the budget.
                    werte.push_back(q == Quelle::VorjahresBudget ? Lesen(konto, vm) : TSaldoMonat::MonatsSaldo(konto, vm.year(), vm.month()));
                }
            }
            for (size_t i = 0; i < monate.size(); ++i)
                Schreiben(konto, monate[i], werte[i]);
            ++n;
        }
    });
    return n;
}

int Erhoehen(bool guv, const Erhoehung& e)
{
    const TBuchungsjahr& bj = offenesJahr();
    const auto monate = KoreBudget::Monate(bj);
    if (monate.empty())
        return 0;
    const Currency hundert(100);
    // The percentage becomes a factor over 100: 5 gives 105, and -10 gives 90 and lowers the
    // budgets.
    const Currency faktor = hundert + e.prozent;
    const Currency anzahl(int64_t(monate.size()));
    int n = 0;
    WaitInit(-1, -1, QString());
    for (int32_t konto : Konten(guv)) {
        const QString nummer = kontoNummer(konto);
        WaitInfo(-1, nummer);
        if (!KoreBudget::ImBereich(nummer, e.kontoVon.trimmed(), e.kontoBis.trimmed()))
            continue;
        // A month without a record counts with a budget of zero.
        RunInTransaction([&] {
            // The old budgets are needed twice, for the yearly total and for raising single
            // months, so they are read in full before the first write.
            std::vector<Currency> alt;
            Currency summe;
            for (const QDate& m : monate) {
                alt.push_back(Lesen(konto, m));
                summe += alt.back();
            }
            // The raised and rounded yearly total is fixed first; the months below have to add up
            // to it.
            const Currency gesamt = AufVielfaches(KoreBetrag::Anteil(summe, faktor, hundert), e.runden);
            Currency rest = gesamt;
            for (size_t i = 0; i < monate.size(); ++i) {
                Currency neu = e.proJahr ? KoreBetrag::Anteil(gesamt, Currency(1), anzahl) : KoreBetrag::Anteil(alt[i], faktor, hundert);
                if (e.monateRunden)
                    neu = AufVielfaches(neu, e.runden);
                // The last month replaces its own value by the rest, so the year hits gesamt
                // exactly. Twelve months of 100 raised by 5 with a multiple of 50 give 1260,
                // rounded 1250; a month of 105 rounds to 100, eleven make 1100, and the last gets
                // 150.
                if (i + 1 == monate.size())
                    neu = rest;
                rest -= neu;
                Schreiben(konto, monate[i], neu);
            }
        });
        ++n;
    }
    return n;
}

} // namespace SachkontoBudget
