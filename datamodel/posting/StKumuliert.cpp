/*
 * Holds the registered cost-accounting hooks and constructs the accumulation records, giving a new
 * tax sum empty sub-records at once while its amounts stay absent.
 */
#include "datamodel/posting/StKumuliert.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlUVA.h"

#include "base/utils/Rtl.h"

TRemoteKoreBuchung ExtRemoteKoreBuchung;
TRemoteKoreBuchung2 ExtRemoteKoreBuchung2;
TRemoteKoreBuchung3 ExtRemoteKoreBuchung3;
TRemoteKoreBuchung3Ext ExtRemoteKoreBuchung3Ext;
bool glbKoreKorrModus = false;

TKoreKumuliert::TKoreKumuliert() = default;
// Defined here because destroying the unique_ptr member needs the complete TbetragRec, which the
// header only declares.
TKoreKumuliert::~TKoreKumuliert() = default;

TSteuerKumuliert::TSteuerKumuliert()
    : mwst_Bereich(std::make_unique<TBaseMwstBereich>())
    , uva_Detail(std::make_unique<TUVADetail>())
    , Hausfinanzamt(std::make_unique<TBaseHausfinanzamt>())
    , KoreGesamt(std::make_unique<TbetragRec>())
    , EntOPH(std::make_unique<TBaseOPHeader>())
{
}

TSteuerKumuliert::~TSteuerKumuliert() = default;

void RemoteKoreBuchung2(TBaseKontoBewegung* KontoBew, bool bjCheck)
{
    // Without this test an empty hook would raise a general library exception.
    if (!ExtRemoteKoreBuchung2)
        throw Exception(QStringLiteral("Die Kostenrechnungsbuchung ist nicht verfügbar."));
    ExtRemoteKoreBuchung2(KontoBew, bjCheck);
}
