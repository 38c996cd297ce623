// The dialog's automatic open-item bookings on stored lines. They need no dialog instance: the
// journal importer and the partial-invoice reversal use the same writer.

#include "FBuchenD.h"

#include "app/booking/BuchenAutoOP.h"

void TfmBuchenD::BucheAkontoRechnungUmb(TJournalZeile& jz) { TBuchenAutoOP::BucheAkontoRechnungUmb(jz); }

void TfmBuchenD::BucheFehlendeSachkontoOPAutom(TJournalZeile& jz) { TBuchenAutoOP::BucheFehlendeSachkontoOPAutom(jz); }

void TfmBuchenD::SachkontoOPAnlegen(TJournalZeile& jz, TBaseKontoBewegung& refKB, bool withProject,
                                    TBaseKontoBewegung& sachKB)
{
    TBuchenAutoOP::SachkontoOPAnlegen(jz, refKB, withProject, sachKB);
}
