#include "app/accountingreports/AuswertungKoreJournal.h"

#include "app/accountingreports/AuswertungFilter.h"
#include "app/accountingreports/AuswertungPipelines.h"
#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/accountingreports/KoreKontoblattDruck.h"
#include "app/balances/BilanzHilfen.h"
#include "app/balances/KontenLesen.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>

#include <limits>

namespace Auswertung {

using Bilanzlisten::Qd;
using Bilanzlisten::Tdt;

namespace {

constexpr int32_t kJournalKleinste = std::numeric_limits<int32_t>::min();

// The key of the journal's index at a date: the budget bookings by their date (index 17), the
// movements by their document date (index 1).
void journalSchluessel(TKoreBewegung& k, bool budget, const QDate& d)
{
    if (budget)
        k.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(true, Tdt(d), kJournalKleinste, kJournalKleinste, kJournalKleinste,
                                                                                          kJournalKleinste, kJournalKleinste);
    else
        k.SetKeyKostenjournal(Tdt(d), QString(), false, kJournalKleinste);
}

QDate journalAnfang(const QDate& d) { return d.isValid() ? d : QDate(1, 1, 1); }
QDate journalEnde(const QDate& d) { return d.isValid() ? d : QDate(9999, 12, 31); }

// The movement behind each row of a pipeline over the options' positions, read when the print
// asks for it (the last one kept).
struct TJournalLeser {
    TKoreJournalCustomPrintOptions* optionen = nullptr;
    TKoreBewegung satz;
    int aktuell = -1;
    TKoreBewegung* Zeile(int i)
    {
        const std::vector<int32_t>& p = optionen->Positionen();
        if (i < 0 || i >= int(p.size()))
            return nullptr;
        if (i != aktuell) {
            satz.GetPB()->SetStatusFilter({4, 9});
            satz.GetPB()->GetDirect(p[size_t(i)]);
            aktuell = satz.GetPB()->status() == 0 ? i : -1;
        }
        return aktuell == i ? &satz : nullptr;
    }
};

void journalBinden(TObjectPipeline& p, TKoreJournalCustomPrintOptions* o)
{
    p.SetRecordClass(TKoreBewegung::StaticClass());
    p.SetInstanceClass(QStringLiteral("TKoreBewegung"));
    if (!o) {
        p.FreeFields();
        return;
    }
    p.SetProp(QStringLiteral("KeyNo"), int(o->KeyNo()));
    auto leser = std::make_shared<TJournalLeser>();
    leser->optionen = o;
    p.Bind(KoreBewegungFelder(), [o] { return int(o->Positionen().size()); }, [leser](int i, const QString& feld) -> QVariant {
        TKoreBewegung* b = leser->Zeile(i);
        return b ? KoreBewegungFeld(*b, b->LKst_Code().trimmed(), feld) : QVariant();
    });
    // The form's own filter of the pipeline tests the movement behind the row.
    p.SetRowInstance([leser](int i) -> TObject* { return leser->Zeile(i); });
}

class TKoreJournalPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != uint16_t(kKoreJournal))
            return nullptr;
        auto* o = EigeneOptionen<TKoreJournalCustomPrintOptions>(optionen);
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("KoreJournalPipelinMgr"));
        auto* p = m->Add<TMkPipeline>(QStringLiteral("KoreJournal"));
        p->SetProp(QStringLiteral("UserName"), QStringLiteral("Kore_Journal"));
        journalBinden(*p, o);
        if (o)
            m->SetCustomPrintOptions(o);
        else
            m->SetCustomPrintOptionsClass(QStringLiteral("TKoreJournalCustomPrintOptions"));
        return m.release();
    }
    // A form's own manager reads the same movements through its pipeline of that name.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (!m || listenId != uint16_t(kKoreJournal))
            return false;
        if (auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("KoreJournal"))))
            journalBinden(*p, EigeneOptionen<TKoreJournalCustomPrintOptions>(optionen));
        return false;
    }
};

} // namespace

TKoreJournalCustomPrintOptions::TKoreJournalCustomPrintOptions() = default;
TKoreJournalCustomPrintOptions::~TKoreJournalCustomPrintOptions() = default;

void TKoreJournalCustomPrintOptions::Bereich(QDate von, QDate bis, const TValueFilter* nutzer)
{
    QDate a = journalAnfang(von), b = journalEnde(bis);
    if (b < a)
        std::swap(a, b);
    fBis = b;
    // The dates as a key range, narrowed further by the ranges of the user's filter on the
    // index's leading field (the date): only the movements inside are read.
    TKoreBewegung k;
    journalSchluessel(k, KoreBudgetNeu, b);
    const std::unique_ptr<TKeyFilter> bisSchluessel(KontenLesen::SchluesselBereich(k));
    journalSchluessel(k, KoreBudgetNeu, a);
    const std::unique_ptr<TKeyFilter> vonSchluessel(KontenLesen::SchluesselBereich(k));
    k.GetPB()->keyBuffer() = vonSchluessel->startKey;
    fFilter = LeseFilter(nutzer, k, &bisSchluessel->endKey);
    fPositionen.clear();
    fGelesen = false;
}

const std::vector<int32_t>& TKoreJournalCustomPrintOptions::Positionen()
{
    if (fGelesen || !fFilter)
        return fPositionen;
    fGelesen = true;
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    journalSchluessel(k, KoreBudgetNeu, QDate(1, 1, 1));
    k.GetPB()->SetFilter(fFilter.get());
    const auto ohneFilter = qScopeGuard([&k] { k.GetPB()->SetFilter(nullptr); });
    k.GetPB()->keyBuffer() = fFilter->GetKeyFilter()->startKey;
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        const QDate d = Qd(KoreBudgetNeu ? k.LDatum() : k.LBelegdatum());
        if ((KoreBudgetNeu && !bool(k.fBudgetbuchung)) || d > fBis)
            break;
        // The journal's index holds the budget bookings of a day beside its movements.
        if (bool(k.fBudgetbuchung) != KoreBudgetNeu)
            continue;
        fPositionen.push_back(k.GetPB()->GetPosition());
    }
    return fPositionen;
}

std::shared_ptr<IPipelineFactory> KoreJournalFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TKoreJournalPipelineFactory>();
    return fabrik;
}

} // namespace Auswertung
