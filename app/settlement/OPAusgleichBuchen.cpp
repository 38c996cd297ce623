#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"

namespace {

// The amount as the open item books it: negated for the item's own step.
std::unique_ptr<TbetragRec> opBuchenBetrag(const TbetragRec* b, bool normal)
{
    if (!b)
        return nullptr;
    auto r = std::make_unique<TbetragRec>(*b);
    if (normal)
        r->Multiplikation(-1.0, false);
    return r;
}

} // namespace

void TOPBerechnungItem::opsErstellen(TOPHeader& OPHeader, TKontoBewegung* ZahlungsKB, TKontoBewegung* SkontoKB,
    const TbetragRec* betrag, const TbetragRec* skonto, const TbetragRec* kursDiff, TKontoBewegung* rechnungsKB,
    bool normal, TOPBewegung* BetragOPAlt, std::unique_ptr<TOPBewegung>& Result_OPB)
{
    Result_OPB.reset();
    // Refused before anything is written: a half-made step would leave the item's sums wrong.
    if (BetragOPAlt)
        throw Exception(QStringLiteral("Vorhandene OP-Bewegungen können noch nicht wiederverwendet werden."));
    if (kursDiff && !kursDiff->CompareAllZero())
        throw Exception(QStringLiteral("Kursdifferenzen können noch nicht gebucht werden."));

    auto zahlung = opBuchenBetrag(betrag, normal);
    auto nachlass = skonto && !skonto->CompareAllZero() ? opBuchenBetrag(skonto, normal) : nullptr;

    RunInTransaction([&] {
        // The movements take their document data from the discount's voucher when there is one.
        TKontoBewegung* belegKB = SkontoKB ? SkontoKB : ZahlungsKB;
        TDateTime datum = OPHeader.LOP_Datum();
        QString nummer = OPHeader.LOP_Nummer();
        if (belegKB) {
            TJournalHeader kopf;
            if (OPLiesID(kopf, belegKB->fJouHead_ID)) {
                datum = kopf.LBelegdatum();
                nummer = kopf.LBelegnummer();
            }
        }
        int32_t idZahlung = 0, idSkonto = 0, id3 = 0, id4 = 0;
        ErstelleOPBewegungen(OPHeader, zahlung.get(), nachlass.get(), nullptr, nullptr, datum, nummer, nullptr,
            belegKB, idZahlung, idSkonto, id3, id4, false, !normal);

        if (idSkonto != 0) {
            TOPBewegung mv;
            if (!OPLiesID(mv, idSkonto))
                throw Exception(QStringLiteral("Skontobewegung %1 fehlt.").arg(idSkonto));
            mv.fKontoBew_ID = SkontoKB ? SkontoKB->fID : 0;
            if (SkontoKB) {
                TJournalHeader kopf;
                if (OPLiesID(kopf, SkontoKB->fJouHead_ID))
                    mv.SBelegdatum(kopf.LBelegdatum());
            }
            mv.GetPB()->Update();
        }
        if (idZahlung != 0) {
            auto mv = std::make_unique<TOPBewegung>();
            if (!OPLiesID(*mv, idZahlung))
                throw Exception(QStringLiteral("Zahlungsbewegung %1 fehlt.").arg(idZahlung));
            mv->fKontoBew_ID = ZahlungsKB ? ZahlungsKB->fID : 0;
            if (rechnungsKB)
                mv->fKontoBew2_ID = rechnungsKB->fID;
            mv->GetPB()->Update();
            Result_OPB = std::move(mv);
        }

        // The paid state follows the rewritten movements.
        OPHeader.ClearCache();
        if (!OPLiesID(OPHeader, OPHeader.fID))
            throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(OPHeader.fID));
        if (OPHeader.UpdateBezahlt(normal, false))
            OPHeader.GetPB()->Update();
    });
    if (Result_OPB && normal)
        LezteOPBID = Result_OPB->fID;
}
