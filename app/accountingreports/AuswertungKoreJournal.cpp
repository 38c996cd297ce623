#include "app/accountingreports/AuswertungKoreJournal.h"

#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/balances/BilanzHilfen.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"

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
    if (budget)
        k.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(true, Tdt(a), kleinste, kleinste, kleinste,
                                                                                          kleinste, kleinste);
    else
        k.SetKeyKostenjournal(Tdt(a), QString(), false, kleinste);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        const QDate d = Qd(budget ? k.LDatum() : k.LBelegdatum());
        if (budget ? !bool(k.fBudgetbuchung) || d > b : d > b)
            break;
        // The journal's index holds the budget bookings of a day beside its movements.
        if (bool(k.fBudgetbuchung) != budget)
            continue;
        if (Filter && !Filter->Filter(&k))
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
        ZeilenFabrik({uint16_t(kKoreJournal)}, QStringLiteral("KoreJournal"), [](QStringList& felder, std::vector<QVariantList>& zeilen) {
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
