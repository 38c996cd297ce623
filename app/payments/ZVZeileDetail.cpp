/*
 * Changes single items of a run's line and refuses a change that would leave a line with items but
 * nothing to pay or dun. The changes are written first and checked afterwards inside one
 * transaction, because the check reads the stored sums; an exception from the check then discards
 * the change. Records are read again by ID at the start of each change, so an item that has gone
 * in the meantime is noticed. The line split uses GruppenZeileAnlegen too, which gives moved items
 * a line with the same partner data.
 */
#include "app/payments/ZVZeileDetail.h"

#include "app/payments/ZVZeilen.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"

namespace ZVLauf {

namespace {

const QString kZeilensumme = QStringLiteral("Zeilensumme muss größer 0 sein!");

// A line that keeps items must still pay (or dun) something.
void zeileMussZahlen(int32_t zeileID, TZVModus modus)
{
    TZahlungsverkehrZeile z;
    // A line without details passes, so taking out the last item is not refused.
    if (!OPLiesID(z, zeileID) || DetailIDs(zeileID).empty())
        return;
    // Sums are negative when the line pays: -100.00 passes, while 0.00 or a surplus of credit
    // notes such as 5.00 is refused.
    if (!(ZeilenRest(z, modus) < Currency()))
        throw EValidationViolation(kZeilensumme);
}

void opBezahltPruefen(int32_t opID)
{
    TOPHeader op;
    if (OPLiesID(op, opID) && op.UpdateBezahlt(true, false))
        op.GetPB()->Update();
}

} // namespace

// The line's cache is dropped first, since the sums must reflect details that were just moved or
// removed. The dunned sum is negated so that one test serves both modes: 50.00 dunned gives
// -50.00.
Currency ZeilenRest(TZahlungsverkehrZeile& zeile, TZVModus modus)
{
    zeile.FreeCache();
    if (modus == zvMahnung)
        return -zeile.LSummeMahnbetrag();
    zeile.CacheZeilenSummen(true);
    return zeile.LSummeBetrag();
}

QString EnumText(int32_t id)
{
    if (id <= 0)
        return QString();
    TDDEnum e;
    e.SetDictionary(dbMandant);
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyId(id);
    e.GetPB()->Curr();
    return e.GetPB()->status() == 0 ? e.GetText().trimmed() : QString();
}

TZahlungstatus StatusVon(const TBaseZahlungsverkehrZeile& zeile)
{
    return zeile.fStatus_ID == -1 ? zsVorschlag : zeile.LStatus_Nr();
}

// Both states have to be open: a line still at proposal in a run that has moved on is locked as
// well.
bool ZeileBearbeitbar(TZahlungstatus laufStatus, TZahlungstatus zeilenStatus)
{
    const auto offen = [](TZahlungstatus s) { return s == zsVorschlag || s == zsBearbeitung; };
    return offen(laufStatus) && offen(zeilenStatus);
}

void DetailAusZeileLoeschen(int32_t detailID, TZVModus modus)
{
    RunInTransaction([&] {
        TZahlungsZeileDetail d;
        if (!OPLiesID(d, detailID))
            return;
        // Kept aside before the deletion, since the line has to be found again afterwards.
        const int32_t zeileID = d.fZahlungsZeile_ID;
        DeleteZVZD(d);
        TZahlungsverkehrZeile z;
        // The line is read only after the deletion. DeleteZVZD can clean up the run when
        // contractor-liability copies go, and an emptied line may then no longer exist.
        if (OPLiesID(z, zeileID) && z.LDf_Auslandsueberw_Nr() != TDurchfDerUeberw(0)) {
            z.SDf_Auslandsueberw_Nr(TDurchfDerUeberw(0));
            z.GetPB()->Update();
        }
        zeileMussZahlen(zeileID, modus);
    });
}

int32_t GruppenZeileAnlegen(const TZahlungsverkehrZeile& alt, int32_t nummer)
{
    // The new line takes the old line's partner data, not its record (whose keys are its own).
    TZahlungsverkehrZeile neu;
    neu.Init();
    neu.fZahlungsverkehr_ID = alt.fZahlungsverkehr_ID;
    neu.fKonto_ID = alt.fKonto_ID;
    neu.fAdresse_Bank_ID = alt.fAdresse_Bank_ID;
    neu.fWaehrung_ID = alt.fWaehrung_ID;
    neu.fStatus_ID = alt.fStatus_ID;
    neu.fSpesen_Zu_Lasten_ID = alt.fSpesen_Zu_Lasten_ID;
    neu.fAutomatikzeile = alt.fAutomatikzeile;
    // The mandate data goes along so that a collection line created by a split passes
    // SEPADatenVollstaendig just as its source does.
    neu.SSEPA_SequenceType(alt.LSEPA_SequenceType());
    neu.SSEPA_Mandatsreferenz(alt.LSEPA_Mandatsreferenz());
    neu.SSEPA_MandatDatum(alt.LSEPA_MandatDatum());
    neu.SSEPA_GlaeubigerIdent(alt.LSEPA_GlaeubigerIdent());
    neu.fZeilennummer = nummer;
    neu.GetPB()->Insert();
    return neu.fID;
}

// The detail is reassigned before either line is checked, because zeileMussZahlen works on what is
// stored. A refusal on either side throws out of the transaction, which also takes back a newly
// created target line.
int32_t DetailVerschieben(int32_t detailID, int32_t nummer, TZVModus modus)
{
    int32_t zielID = 0;
    RunInTransaction([&] {
        TZahlungsZeileDetail d;
        TZahlungsverkehrZeile quelle;
        if (!OPLiesID(d, detailID) || !OPLiesID(quelle, d.fZahlungsZeile_ID))
            throw EValidationViolation(QStringLiteral("Die Zahlungszeile existiert nicht mehr."));
        TZahlungsverkehrZeile ziel;
        ziel.GetPB()->SetStatusFilter({4, 9});
        ziel.SetKeyKonto(quelle.fZahlungsverkehr_ID, quelle.fKonto_ID, quelle.fAdresse_Bank_ID, quelle.fWaehrung_ID, nummer);
        ziel.GetPB()->Curr();
        zielID = ziel.GetPB()->status() == 0 ? int32_t(ziel.fID) : GruppenZeileAnlegen(quelle, nummer);
        d.fZahlungsZeile_ID = zielID;
        d.GetPB()->Update();
        zeileMussZahlen(quelle.fID, modus);
        // The target is checked even when the source is left empty: credit notes alone pay nothing.
        zeileMussZahlen(zielID, modus);
        // zeileMussZahlen lets an empty source through, so it is removed here, in the same
        // transaction as the move.
        if (DetailIDs(quelle.fID).empty()) {
            TZahlungsverkehrZeile leer;
            if (OPLiesID(leer, quelle.fID))
                leer.GetPB()->Remove();
        }
    });
    return zielID;
}

bool Zahlung15Abziehen(int32_t detailID)
{
    bool geaendert = false;
    RunInTransaction([&] {
        TZahlungsZeileDetail d;
        TZahlungsverkehrZeile z;
        TZahlungsverkehr lauf;
        if (!OPLiesID(d, detailID) || !OPLiesID(z, d.fZahlungsZeile_ID) || !OPLiesID(lauf, z.fZahlungsverkehr_ID))
            return;
        const TZahlungstatus laufStatus = lauf.fStatus_ID == -1 ? zsVorschlag : lauf.LStatus_Nr();
        if (!ZeileBearbeitbar(laufStatus, StatusVon(z)))
            return;
        TOPBewegung mv;
        // Only a movement still at proposal status may be cut. A detail without a payment movement
        // (ID 0) is left alone and the answer stays false.
        if (d.fOP_Bewegung_ID == 0 || !OPLiesID(mv, d.fOP_Bewegung_ID) || mv.LZahlungsstatus_Nr() != zsVorschlag)
            return;
        TbetragRec b(*mv.LBetragRec());
        // 200.00 becomes 170.00. Only the payment movement is reduced; the detail's discount
        // movement keeps its amount.
        b.Multiplikation(0.85, true);
        mv.SBetragRec(b);
        mv.GetPB()->Update();
        // The smaller proposal can change whether the item counts as paid, so its state is worked
        // out again after the movement is stored.
        opBezahltPruefen(mv.fOPHeader_ID);
        geaendert = true;
    });
    return geaendert;
}

void VorschlaegeInaktiv(int32_t laufID, int32_t zeileID, bool inaktiv)
{
    RunInTransaction([&] {
        // Line and detail IDs are collected before anything is switched, so status changes do not
        // disturb the walk. A detail whose movement or item cannot be read is skipped.
        const std::vector<int32_t> zeilen = zeileID != 0 ? std::vector<int32_t> {zeileID} : ZeilenSortiert(laufID);
        for (int32_t z : zeilen)
            for (int32_t id : DetailIDs(z)) {
                TZahlungsZeileDetail d;
                TOPBewegung mv;
                TOPHeader op;
                if (OPLiesID(d, id) && d.fOP_Bewegung_ID != 0 && OPLiesID(mv, d.fOP_Bewegung_ID) && OPLiesID(op, d.fOP_Header_ID))
                    op.SetZVVorschlaegeInaktiv(inaktiv, mv.fFindIt, 0);
            }
    });
}

} // namespace ZVLauf
