// The cost-accounting journal page of the evaluations window: the movements of a document-date
// range, or the budget bookings of a date range, printed as the journal.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungFilter.h"
#include "app/accountingreports/AuswertungKoreJournal.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/printing/StapelDruck.h"

#include "base/controls/CCtrls.h"


using namespace Auswertung;

// Builds the page and stores its controls in members, which nbKoreJournalDruckClick reads when the
// print button is clicked. The page must therefore exist before that handler can run.
QWidget* TfmBuchhaltungAuswertung::seiteKoreJournal()
{
    TSeitenAufbau a(nbAll, "Kore-Journal");
    a.datumsbereich(edKoreVon, "edKoreVon", edKoreBis, "edKoreBis");
    for (TDateEdit* e : {edKoreVon, edKoreBis})
        e->SetEmptyDate(true);
    cbKoreBudgetNeu = a.box("cbKoreBudgetNeu", QStringLiteral("Budgetbuchungen drucken"), false);
    a.filter(cbKoreUseFilter, "cbKoreUseFilter", nbKoreFilter, "nbKoreFilter");
    ConnectGuarded(nbKoreFilter, &QPushButton::clicked, [this] { nbFilterClick(); });
    nbKoreJournalDruck = a.weiter("nbKoreJournalDruck");
    ConnectGuarded(nbKoreJournalDruck, &QPushButton::clicked, [this] { nbKoreJournalDruckClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbKoreJournalDruckClick()
{
    // Moving the focus here makes an edit that is still being typed in finish first, so its exit
    // handlers run before its value is read.
    nbKoreJournalDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    TKoreJournalCustomPrintOptions o;
    // A hidden box counts as not ticked, even if its check mark is still set from an earlier
    // display.
    o.KoreBudgetNeu = cbKoreBudgetNeu->isVisibleTo(this) && cbKoreBudgetNeu->isChecked();
    // The local pointer owns the filter. Bereich gets the bare address, so the filter must live
    // until Ausfuehren returns; it is null when no filter applies.
    const std::shared_ptr<TValueFilter> filter = FilterVerwenden(cbKoreUseFilter) ? ErsterFilter(FilterBenutzer(), kKoreJournal) : nullptr;
    o.Bereich(datum(edKoreVon), datum(edKoreBis), filter.get());
    // The manager is given an address, so the options are filled in completely before this point
    // and stay alive through Ausfuehren.
    mgr.customPrintOptions = &o;
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
