/*
 * Holds copies of cost movements in memory: Load empties both lists and fills each side from the
 * stored movements of its account movement, and UpdateDatum later shifts the dates of the copies.
 * The lists own their copies, so pointers handed out by Items end with Clear or the next Load.
 */
#include "BuchenHlpKoreSafe.h"

#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include <cmath>

void TBuchenHlpKoreBewList::Add(std::unique_ptr<TKoreBewegung> item) { FItems.push_back(std::move(item)); }

void TBuchenHlpKoreBewList::Clear()
{
    FItems.clear();
    FOrigKonto_ID = 0;
    OrigDatum = TDateTime();
}

void TBuchenHlpKoreBewList::UpdateDatum(TDateTime neuesDatum)
{
    // Both dates are cut to whole days first, so day 10.75 to day 12.25 shifts by 2, not by 1.5.
    const double tage = std::trunc(double(neuesDatum)) - std::trunc(double(OrigDatum));
    for (const auto& k : FItems) {
        k->SBelegdatum(TDateTime(double(k->LBelegdatum()) + tage));
        k->SDatum(TDateTime(double(k->LDatum()) + tage));
    }
    OrigDatum = neuesDatum;
}

void TBuchenHlpKoreBewList::LadeVon(TBaseKontoBewegung& bewegung)
{
    OrigDatum = bewegung.LBelegdatum();
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoBewIDID(bewegung.fID, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == bewegung.fID; k.GetPB()->Next()) {
        auto kopie = std::make_unique<TKoreBewegung>();
        kopie->Assign(&k);
        Add(std::move(kopie));
    }
    // A filled fVormerk_Konto_ID takes precedence over the movement's own account.
    FOrigKonto_ID = bewegung.fVormerk_Konto_ID != 0 ? int32_t(bewegung.fVormerk_Konto_ID) : int32_t(bewegung.fKonto_ID);
}

TBuchenHlpKoreSafe::TBuchenHlpKoreSafe()
    : FSoll(std::make_unique<TBuchenHlpKoreBewList>())
    , FHaben(std::make_unique<TBuchenHlpKoreBewList>())
{
}

TBuchenHlpKoreSafe::~TBuchenHlpKoreSafe() = default;

void TBuchenHlpKoreSafe::Clear()
{
    FSoll->Clear();
    FHaben->Clear();
}

void TBuchenHlpKoreSafe::Load(TJournalZeile& JZ)
{
    Clear();
    if (TBaseKontoBewegung* s = JZ.LSollKontoRec())
        FSoll->LadeVon(*s);
    if (TBaseKontoBewegung* h = JZ.LHabenKontoRec())
        FHaben->LadeVon(*h);
}
