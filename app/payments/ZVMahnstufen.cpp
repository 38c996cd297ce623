// Dunning levels, dunning blocks and dunned amounts of dunning runs.

#include "app/payments/ZVMahnstufen.h"

#include "app/payments/ZVZeilen.h"

#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/FBase.h"
#include "base/values/SysFormat.h"

#include <algorithm>

// Raises or lowers the dunning level of the open items in a dunning run, sets or lifts their
// blocks and moves the customers' last dunning date. MahnstufenSetzen hands each line of the run
// to MahnstufeZeileSetzen and changes the run's status only afterwards, because the lines decide
// by the old status what they may change. MahnbetraegePruefen works apart from that and brings
// stored amounts in line with the items. MahnsperrenAnzeigen takes the count of blocks and offers
// a list through the function held here, which is empty until one is assigned.
std::function<void(TZahlungsverkehr& run)> ZVMahnsperrlisteDrucken;

namespace FZahlungsDialog {

namespace {

// The customer of an account (by its address) and the customer's dunning kind.
struct Mahnkunde {
    // The record in kunde is filled only when this is true.
    bool kundeDa = false;
    TBaseKunde kunde;
    // True only together with kundeDa, because the dunning kind is reached through the customer.
    bool mahnartDa = false;
    TBaseMahnart mahnart;
};

void mahnkundeLesen(int32_t kontoID, Mahnkunde& m)
{
    TBaseKonto konto;
    // Other accounts leave both flags false: their items still change level, but they get no block
    // and no customer date is written.
    if (!OPLiesID(konto, kontoID) || konto.fKontoart_ID == -1 || konto.LKontoart_Nr() != kaKundenkonto)
        return;
    m.kundeDa = OPLiesID(m.kunde, konto.fKunde_Adresse_ID);
    m.mahnartDa = m.kundeDa && OPLiesID(m.mahnart, m.kunde.fMahnart_ID);
}

// A reference of -1 means that no block is assigned, so the number is looked up only for other
// values.
TMahnsperre sperreVon(const TBaseOPHeader& op) { return op.fMahnsperre_ID == -1 ? msKeineSperre : op.LMahnsperre_Nr(); }
TMahnsperre sperreVon(const TBaseMahnart& m) { return m.fMahnsperre_ID == -1 ? msKeineSperre : m.LMahnsperre_Nr(); }

// The details of a line in id order, read before any of them changes.
std::vector<int32_t> detailIDs(int32_t zeileID)
{
    std::vector<int32_t> r;
    TZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    // The key starts at ID 0 within the line and the loop stops at the first record of another
    // line, so a line without details gives an empty list.
    d.SetKeyZahlungsZeileIDID(zeileID, 0);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && int32_t(d.fZahlungsZeile_ID) == zeileID; d.GetPB()->Next())
        r.push_back(d.fID);
    return r;
}

bool istLeer(TDateTime d) { return d.Value() == 0.0; }

// The level of an item with an instalment plan after moving its instalments due at the run date by d.
int32_t ratenStufeSetzen(TOPHeader& op, TRatenkonfigurationOP& plan, int32_t d, TDateTime laufDatum)
{
    TRatenMgrRec mgr;
    mgr.Rechnungsbetrag = op.LSummeRechnungenFuerRate();
    const TbetragRec* rechnungen = op.LSummeRechnungen();
    mgr.Rechnungswaehrung = rechnungen && rechnungen->LWaehrungPrimaer() ? rechnungen->LWaehrungPrimaer()->Bezeichnung : QString();
    mgr.Rechnungsdatum = op.LValuta();
    mgr.RechnungsNettotage = op.fNettotage;
    mgr.RefreshFromRec(plan);
    const TbetragRec* ausgleich = op.LSummeAusgleich();
    // The settlement sum is turned around to give the amount paid: -300 becomes 300, and without a
    // settlement sum 0 counts as paid.
    const Currency bezahlt = -(ausgleich ? ausgleich->LBetragPrimaer() : Currency());
    mgr.SetMahnstufeZu(bezahlt, laufDatum, d);
    // The level is read back from the manager after the change, so the result is what the plan now
    // yields and not simply the old level plus d.
    const int32_t stufe = mgr.GetMahnstufeZu(bezahlt, laufDatum);
    // The changed levels live in the local manager and would be lost without being restored to the
    // plan and its instalments.
    mgr.RestoreToRec(plan);
    plan.GetPB()->Update();
    mgr.RestoreAllRatenToRec(plan);
    return stufe;
}

} // namespace

bool MahnstufeZeileSetzen(TZahlungsverkehrZeile& zeile, bool undo, int32_t& count)
{
    TZahlungsverkehr lauf;
    OPLiesID(lauf, zeile.fZahlungsverkehr_ID);
    // Must be read before the caller changes the run's status: it separates the first application
    // from a repeated one.
    const bool vorschlag = lauf.fStatus_ID == -1 || lauf.LStatus_Nr() == zsVorschlag;
    const TDateTime laufDatum = lauf.LDatum();
    const int32_t H = zeile.LHoechsteMahnstufe();
    Mahnkunde mk;
    mahnkundeLesen(zeile.fKonto_ID, mk);
    // Without a dunning kind this is 0, so the block rules below also test mahnartDa.
    const int32_t letzte = mk.mahnartDa ? int32_t(mk.mahnart.fLetzte_Mahnstufe) : 0;

    const std::vector<int32_t> details = detailIDs(zeile.fID);
    for (const int32_t id : details) {
        RunInTransaction([&] {
            TZahlungsZeileDetail d;
            TOPHeader oh;
            if (!OPLiesID(d, id) || !OPLiesID(oh, d.fOP_Header_ID))
                return;
            // Items with a fixed level and credits keep their level and block here, but still pass
            // the check for an expired block further down.
            if (!oh.fMahnstufe_Fixieren && Currency(d.fMahnbetrag) > Currency()) {
                const int32_t delta = undo ? -1 : 1;
                int32_t L;
                TRatenkonfigurationOP plan;
                TBaseRatenkonfigurationOP* konf = oh.LRatenkonfiguration();
                if (konf && OPLiesID(plan, konf->fID))
                    L = ratenStufeSetzen(oh, plan, delta, laufDatum);
                else if (!undo && !vorschlag)
                    L = oh.fMahnstufe;
                else
                    L = oh.fMahnstufe + delta;
                // Taking back an item already at level 0 gives -1, which is held at 0.
                if (L < oh.fMahnstufe) {
                    oh.fMahnstufe = int16_t(std::max(0, L));
                    // The block this run set goes with it.
                    if (mk.mahnartDa && letzte + 1 == H && sperreVon(oh) == sperreVon(mk.mahnart)) {
                        oh.SMahnsperre_Nr(msKeineSperre);
                        // This branch is also reached without undo when a plan yields a lower
                        // level than the item has, and then count must not change.
                        if (undo)
                            --count;
                    }
                } else {
                    oh.fMahnstufe = int16_t(L);
                    // A letter beyond the last level blocks the item with the kind's block.
                    if (vorschlag && mk.mahnartDa && letzte < H) {
                        oh.SMahnsperre_Nr(sperreVon(mk.mahnart));
                        // The empty date gives the block no end, and it also keeps the expiry
                        // check below from lifting the block at once.
                        oh.SMahnsperreBis(TDateTime());
                        if (!undo)
                            ++count;
                    }
                }
            }
            // A block whose end lies before the run date has expired and is removed; one ending on
            // the run date itself stays. Undo does not bring it back.
            if (!undo && !istLeer(oh.LMahnsperreBis()) && oh.LMahnsperreBis() < laufDatum) {
                oh.SMahnsperreBis(TDateTime());
                oh.SMahnsperre_Nr(msKeineSperre);
            }
            oh.GetPB()->Update();
        });
    }

    // Only letters within the regular levels have their stored text marked with the prefix; the
    // text itself is kept behind it. An ID of 0 means the line has no such record.
    if (undo && H <= letzte && zeile.fZahlZeileDaten_ID != 0) {
        RunInTransaction([&] {
            TBaseZahlungsZeileDaten daten;
            if (OPLiesID(daten, zeile.fZahlZeileDaten_ID)) {
                daten.SText(QByteArray("~;") + daten.LText());
                daten.GetPB()->Update();
            }
        });
    }
    if (!details.empty() && mk.kundeDa) {
        RunInTransaction([&] {
            TBaseKunde k;
            if (!OPLiesID(k, mk.kunde.fAdresse_ID))
                return;
            if (undo) {
                k.SLetztes_Mahndatum(k.LUndo_Mahndatum());
            } else if (vorschlag) {
                // The old date is saved before it is overwritten: with 1 March stored and a run of
                // 15 April, undo holds 1 March and the last date becomes 15 April. Beyond the last
                // level the date stays, so undo restores the same value.
                k.SUndo_Mahndatum(k.LLetztes_Mahndatum());
                if (H <= letzte)
                    k.SLetztes_Mahndatum(laufDatum);
            }
            k.GetPB()->Update();
        });
    }
    // Tells that the line had details, even if none of them changed its level.
    return !details.empty();
}

bool MahnstufenSetzen(TZahlungsverkehr& run, bool undo, int32_t& count)
{
    count = 0;
    bool irgendeine = false;
    RunInTransaction([&] {
        const std::vector<int32_t> zeilen = ZVLauf::ZeilenSortiert(run.fID);
        for (const int32_t id : zeilen) {
            TZahlungsverkehrZeile z;
            if (OPLiesID(z, id) && MahnstufeZeileSetzen(z, undo, count))
                irgendeine = true;
        }
        // A run in which no line had details keeps its status. Otherwise the run is read again
        // before it is written.
        if (!irgendeine || !OPLiesID(run, run.fID))
            return;
        const TZahlungstatus status = run.fStatus_ID == -1 ? zsVorschlag : run.LStatus_Nr();
        // As a proposal again, the run can be applied once more with full effect.
        if (undo) {
            run.SStatus_Nr(zsVorschlag);
            run.GetPB()->Update();
        } else if (status == zsVorschlag) {
            run.SStatus_Nr(zsCanUndo);
            run.GetPB()->Update();
            // Only the run applied last can be taken back.
            std::vector<int32_t> aeltere;
            TBaseZahlungsverkehr alt;
            alt.GetPB()->SetStatusFilter({4, 9});
            alt.SetKeyRStatus(zsCanUndo);
            // The IDs are collected first because the status changed below is the key this loop
            // walks along. Runs of other modes share that status and are left alone.
            for (alt.GetPB()->Get(9); alt.GetPB()->status() == 0 && alt.LStatus_Nr() == zsCanUndo; alt.GetPB()->Next())
                if (alt.LZahlungsverkehrModus_Nr() == zvMahnung && alt.fID != run.fID)
                    aeltere.push_back(alt.fID);
            for (const int32_t id : aeltere) {
                TZahlungsverkehr r;
                if (OPLiesID(r, id)) {
                    r.SStatus_Nr(zsMahnungErledigt);
                    r.GetPB()->Update();
                }
            }
        }
    });
    return irgendeine;
}

void MahnbetraegePruefen(TZahlungsverkehr& run, const QList<int32_t>* zeilen)
{
    // Once alle is set, the remaining differences are corrected without a question.
    bool alle = false, geaendert = false;
    std::vector<int32_t> zeilenIDs;
    {
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyKonto(run.fID, 0, 0, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fZahlungsverkehr_ID == run.fID; z.GetPB()->Next())
            if (!zeilen || zeilen->contains(int32_t(z.fID)))
                zeilenIDs.push_back(z.fID);
    }
    for (const int32_t zeileID : zeilenIDs) {
        TZahlungsverkehrZeile zeile;
        if (!OPLiesID(zeile, zeileID))
            continue;
        TBaseKonto konto;
        const bool lieferant = OPLiesID(konto, zeile.fKonto_ID) && konto.fKontoart_ID != -1
            && konto.LKontoart_Nr() == kaLieferantenkonto;
        TBaseWaehrung zeilenWaehrung;
        OPLiesID(zeilenWaehrung, zeile.fWaehrung_ID);
        const std::vector<int32_t> details = detailIDs(zeile.fID);
        for (const int32_t id : details) {
            TZahlungsZeileDetail d;
            TOPHeader oh;
            if (!OPLiesID(d, id) || !OPLiesID(oh, d.fOP_Header_ID))
                continue;
            TOPBerechnungItem opb;
            // For items with instalments the open amount counts up to the run date, the same basis
            // AddMahnZeileDetail used for the stored amount.
            if (oh.LRatenkonfiguration())
                opb.SDatumFuerRateOffen(run.LDatum());
            opb.SOPHeader(&oh);
            opb.StarteBerechnung(true, false);
            Currency O = opb.LVSummeOffen() ? opb.LVSummeOffen()->LBetragPrimaer() : Currency();
            // Vendor amounts are stored with the sign turned, so the open amount must be turned
            // before the comparison.
            if (lieferant)
                O = -O;
            if (O == Currency(d.fMahnbetrag))
                continue;
            int antwort = mrYes;
            if (!alle) {
                TBaseWaehrung opWaehrung;
                OPLiesID(opWaehrung, oh.fWaehrung_ID);
                TKonto k;
                OPLiesID(k, zeile.fKonto_ID);
                const QString text = QStringLiteral("Mahnbetrag (") + FormatCurr(QStringLiteral("#,##0.00"), Currency(d.fMahnbetrag))
                    + QStringLiteral(" ") + zeilenWaehrung.LBezeichnung().trimmed()
                    + QStringLiteral(") stimmt nicht mehr mit offenem Rechnungsbetrag (") + FormatCurr(QStringLiteral("#,##0.00"), O)
                    + QStringLiteral(" ") + opWaehrung.LBezeichnung().trimmed() + QStringLiteral(") überein\r\nbei ")
                    + k.IdText() + QStringLiteral(".\r\n") + oh.IdText()
                    + QStringLiteral("\r\n\r\nSoll der Mahnbetrag automatisch geändert werden?");
                antwort = TFormBase::VtlMessageDlg(text, mtConfirmation,
                                                   MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAbort) | MsgBtn(mbAll) | MsgBtn(mbNoToAll), 0);
            }
            if (antwort == mrAll)
                alle = true;
            if (antwort == mrYes || antwort == mrAll) {
                RunInTransaction([&] {
                    d.fMahnbetrag = O;
                    d.GetPB()->Update();
                });
                geaendert = true;
            } else if (antwort == mrNoToAll) {
                break;
            } else if (antwort != mrNo) {
                // Reached by Abort and by any other result not handled above.
                throw EValidationViolation(QStringLiteral("Abbruch durch Benutzer!"));
            }
        }
    }
    if (geaendert) {
        TZahlungsverkehr neu;
        if (OPLiesID(neu, run.fID)) {
            // The total is cleared and rebuilt from the changed details on a freshly read record;
            // the caller's run is then reloaded so that it does not keep the old total.
            neu.SSummeZahlung(Currency());
            if (neu.RecalcSummen(false))
                RunInTransaction([&] { neu.GetPB()->Update(); });
            OPLiesID(run, run.fID);
        }
    }
}

void MahnsperrenAnzeigen(TZahlungsverkehr& run, int32_t count)
{
    if (count == 0)
        return;
    const QString frage = QStringLiteral("Bei %1 OPs wurde eine Mahnsperre gesetzt.\r\nSoll jetzt die Mahnsperrliste gedruckt werden?").arg(count);
    if (TFormBase::VtlMessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Calling an empty std::function would throw, so without an installed list nothing is printed.
    if (ZVMahnsperrlisteDrucken)
        ZVMahnsperrlisteDrucken(run);
}

} // namespace FZahlungsDialog
