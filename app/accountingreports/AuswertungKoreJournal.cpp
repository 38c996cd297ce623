#include "app/accountingreports/AuswertungKoreJournal.h"

#include "app/accountingreports/AuswertungFilter.h"

#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/balances/BilanzHilfen.h"
#include "app/balances/KontenLesen.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>

#include <limits>

namespace Auswertung {

using Bilanzlisten::Qd;
using Bilanzlisten::Tdt;

std::vector<QVariantList> TKoreJournalDaten::Zeilen() const
{
    QDate a = von.isValid() ? von : QDate(1, 1, 1), b = bis.isValid() ? bis : QDate(9999, 12, 31);
    if (b < a)
        std::swap(a, b);
    std::vector<QVariantList> zeilen;
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    constexpr int32_t kleinste = std::numeric_limits<int32_t>::min();
    const auto schluessel = [&](const QDate& d) {
        if (budget)
            k.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(true, Tdt(d), kleinste, kleinste, kleinste,
                                                                                              kleinste, kleinste);
        else
            k.SetKeyKostenjournal(Tdt(d), QString(), false, kleinste);
    };
    // The dates as a key range, narrowed further by the ranges of the user's filter on the
    // index's leading field (the document date): only the movements inside are read.
    schluessel(b);
    const std::unique_ptr<TKeyFilter> ende(KontenLesen::SchluesselBereich(k));
    schluessel(a);
    const std::unique_ptr<TKeyFilter> anfang(KontenLesen::SchluesselBereich(k));
    k.GetPB()->keyBuffer() = anfang->startKey;
    const std::unique_ptr<TUniversalFilter> filter = LeseFilter(Filter.get(), k, &ende->endKey);
    k.GetPB()->SetFilter(filter.get());
    const auto ohneFilter = qScopeGuard([&k] { k.GetPB()->SetFilter(nullptr); });
    k.GetPB()->keyBuffer() = filter->GetKeyFilter()->startKey;
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        const QDate d = Qd(budget ? k.LDatum() : k.LBelegdatum());
        if (budget ? !bool(k.fBudgetbuchung) || d > b : d > b)
            break;
        // The journal's index holds the budget bookings of a day beside its movements.
        if (bool(k.fBudgetbuchung) != budget)
            continue;
        zeilen.push_back({Qd(k.LBelegdatum()).toString(QStringLiteral("dd.MM.yyyy")), k.LBelegnummer().trimmed(), k.LKst_Code().trimmed(),
                          k.LKtr_Code().trimmed(), k.LKoart_Code().trimmed(), k.LText_1().trimmed(), Currency(k.fBetrag).ToDouble()});
    }
    return zeilen;
}

const TKoreJournalDaten*& AktKoreJournal()
{
    static const TKoreJournalDaten* j = nullptr;
    return j;
}

std::shared_ptr<IPipelineFactory> KoreJournalFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik =
        ZeilenFabrik({uint16_t(kKoreJournal)}, QStringLiteral("KoreJournal"), [](TObject*, QStringList& felder, std::vector<QVariantList>& zeilen) {
            const TKoreJournalDaten* j = AktKoreJournal();
            if (!j)
                return false;
            felder = {QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"), QStringLiteral("Kostenstelle"), QStringLiteral("Kostentraeger"),
                      QStringLiteral("Kostenart"), QStringLiteral("Text"), QStringLiteral("Betrag")};
            zeilen = j->Zeilen();
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
