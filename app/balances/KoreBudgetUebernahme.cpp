/*
 * Sums the cost-accounting budgets of one fiscal year per cost-type code and month and carries the
 * sums over to the matching accounts. The work has two phases that share one map: inside a
 * snapshot, a zero entry is created for each month of the year and the month rows are added to it;
 * afterwards a transaction walks the map and inserts or updates the month balances. Because of the
 * zero entries, a budget that was removed in cost accounting is also cleared on the account.
 */
#include "app/balances/KoreBudgetUebernahme.h"

#include "app/balances/BilanzHilfen.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QScopeGuard>

#include <map>
#include <tuple>

namespace {

struct TtmpBudget {
    Currency Budget_1, Budget_2;
};
// Cost-type code, year, month.
using Schluessel = std::tuple<QString, int, int>;

// Puts months on one continuous scale, so that loops and comparisons run across the turn of a
// year. March 2024 gives 2024 * 12 + 2 = 24290; 24290 / 12 and 24290 % 12 + 1 lead back to 2024
// and 3.
int monatsNummer(const QDate& d) { return d.year() * 12 + d.month() - 1; }

} // namespace

void Bilanzlisten::KorebudgetNachSachkontoBudget(int32_t buchungsjahrID)
{
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(buchungsjahrID);
    bj.GetPB()->Curr();
    if (bj.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Das Buchungsjahr existiert nicht!"));
    const QDate von = Qd(bj.LVon_Datum()), bis = Qd(bj.LBis_Datum());
    const QString monatText = bis.toString(QStringLiteral("MM.yyyy"));
    // Without the settings object this is false, and cost-object budgets are then subtracted
    // below.
    const bool budgetBuchen = MandantDivEinstellung2 && MandantDivEinstellung2->LKoreBudgetBuchen();

    WaitIndicator().Start();
    const auto stop = qScopeGuard([] { WaitIndicator().Stop(); });
    std::map<Schluessel, TtmpBudget> eintraege;
    {
        BeginSnapshot();
        // Ended also when an error leaves, so that an outer snapshot stays intact.
        const auto ende = qScopeGuard([] { EndSnapshot(); });
        // The list is read completely first, because the progress display needs its length before
        // the balances are read.
        std::vector<std::pair<int32_t, QString>> kostenarten;
        TBaseKostenart ka;
        ka.GetPB()->SetStatusFilter({4, 9});
        for (ka.GetPB()->First(); ka.GetPB()->status() == 0; ka.GetPB()->Next())
            kostenarten.emplace_back(int32_t(ka.fID), ka.LCode().trimmed());
        WaitIndicator().Init(0, int64_t(kostenarten.size()), QStringLiteral("Koresaldo lesen (") + monatText + QStringLiteral(")..."));
        int64_t n = 0;
        for (const auto& [id, code] : kostenarten) {
            if (++n % 50 == 0)
                WaitIndicator().Info(n, code);
            // A fiscal year from July 2023 to June 2024 gives twelve entries, 24282 to 24293. Cost
            // types with the same trimmed code share these entries, so their budgets add up.
            for (int m = monatsNummer(von); m <= monatsNummer(bis); ++m)
                eintraege[{code, m / 12, m % 12 + 1}];
            TBaseKoreSaldoMonat ks;
            ks.GetPB()->SetStatusFilter({4, 9});
            // Reading starts at the first month of the year and ends as soon as the cost type
            // changes or the last month is passed, so it depends on the key's order of cost type,
            // year and month.
            ks.SetKeyKoart_Monat(id, int16_t(von.year()), int16_t(von.month()), 0, 0);
            for (ks.GetPB()->Get(9); ks.GetPB()->status() == 0 && int32_t(ks.fKoart_ID) == id
                                     && int(ks.fJahr) * 12 + int(ks.fMonat) - 1 <= monatsNummer(bis);
                 ks.GetPB()->Next()) {
                const Currency b1(ks.fBudget_1), b2(ks.fBudget_2);
                if (b1 == Currency() && b2 == Currency())
                    continue;
                // Booked cost-object budgets are already part of the cost type's own rows.
                if (ks.fKtr_ID != 0 && budgetBuchen)
                    continue;
                // A cost-object budget that is not booked lowers the cost type's budget.
                TtmpBudget& e = eintraege[{code, int(ks.fJahr), int(ks.fMonat)}];
                // With 1000 on the cost type's own row and 300 on an unbooked cost-object row, the
                // account receives 700. With booked budgets the second row was skipped above and
                // 1000 remains.
                e.Budget_1 += ks.fKtr_ID != 0 ? -b1 : b1;
                e.Budget_2 += ks.fKtr_ID != 0 ? -b2 : b2;
            }
        }
    }

    // All month balances in one transaction: a failure leaves the G/L budgets as they were.
    WaitIndicator().Init(0, int64_t(eintraege.size()), QStringLiteral("Sachkontosaldo Schreiben (") + monatText + QStringLiteral(")..."));
    const TWaehrungDaten* heim = HeimWaehrung();
    std::map<QString, int32_t> konten;
    // Returns the account for a code, or 0 unless a G/L account of the kind saAufwand has exactly
    // that number. The 0 is cached as well, so a code without an account is not looked up again
    // for each month.
    auto kontoZu = [&](const QString& code) {
        auto it = konten.find(code);
        if (it != konten.end())
            return it->second;
        int32_t id = 0;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(code);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0 && k.LKtonr().trimmed() == code && k.LKontoart_Nr() == kaSachkonto) {
            TBaseSachkonto sk;
            sk.GetPB()->SetStatusFilter({4, 9});
            sk.SetKeyID(k.fSachkonto_ID);
            sk.GetPB()->Curr();
            if (sk.GetPB()->status() == 0 && sk.LArt_Nr() == saAufwand)
                id = int32_t(k.fID);
        }
        return konten.emplace(code, id).first->second;
    };
    RunInTransaction([&] {
        int64_t n = 0;
        for (const auto& [schluessel, e] : eintraege) {
            if (++n % 500 == 0)
                WaitIndicator().Info(n, std::get<0>(schluessel));
            const auto& [code, jahr, monat] = schluessel;
            const int32_t kontoID = code.isEmpty() ? 0 : kontoZu(code);
            if (kontoID == 0)
                continue;
            TSaldoMonat m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyNach_Konto(kontoID, int16_t(jahr), int16_t(monat), 0);
            m.GetPB()->Curr();
            if (m.GetPB()->status() != 0) {
                // Only a missing record is skipped for a zero budget; an existing one goes on to
                // the comparison below, where an old amount is replaced by zero.
                if (e.Budget_1 == Currency() && e.Budget_2 == Currency())
                    continue;
                m.Init();
                m.fKonto_ID = kontoID;
                m.fJahr = int16_t(jahr);
                m.fMonat = int16_t(monat);
                m.fFremdwaehrung_ID = 0;
                m.fWaehrung_1_ID = heim ? heim->ID : 0;
                m.fBudget_1 = e.Budget_1;
                m.fBudget_2 = e.Budget_2;
                m.GetPB()->Insert();
                continue;
            }
            if (Currency(m.fBudget_1) == e.Budget_1 && Currency(m.fBudget_2) == e.Budget_2)
                continue;
            m.fBudget_1 = e.Budget_1;
            m.fBudget_2 = e.Budget_2;
            m.GetPB()->Update();
        }
    });
}
