/*
 * Keeps payment and dunning runs consistent over three levels: run, line and detail, where a
 * detail points to an open item and up to four of its movements. Booked state moves upwards: the
 * movements decide the state of a line, the lines that of the run, and a run that is no longer
 * fully booked gets its former status back. Sums take the same way, through a cache in each line
 * that is dropped when the record object changes its row. Removal moves downwards through these
 * classes, so that proposed movements go with their details. Lines also freeze the partner's bank
 * connection and supply dunning texts, charges and interest.
 */
#include "datamodel/records/DMandantKlZahllauf.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/posting/RatenMgrRec.h"

#include "base/utils/DivUtils.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>

#include <algorithm>
#include <cmath>
#include <vector>

// An optional receiver for status messages, shared by the whole process. While it is empty,
// ZahllaufLog drops its texts.
std::function<void(int32_t level, const QString& text)> ZahllaufLogMeldung;

namespace {

// Marks "no code" in fAB_Code and fAB_BANK_Code. Code that searches with these fields has to turn
// it back first: into 0 for the bank connection, into -1 for the bank.
constexpr int32_t zahllaufKeinCode = 99999;
// Set as a status filter before a read when a missing row is a normal outcome; the caller then
// looks at status() itself.
constexpr int16_t zahllaufNichtGefunden = 4;
constexpr int16_t zahllaufDateiende = 9;

void ZahllaufLog(const QString& text)
{
    if (ZahllaufLogMeldung)
        ZahllaufLogMeldung(5, text);
}

QString ZahllaufStatusWort(const QString& wort) { return QStringLiteral(" wurde auf \"") + wort + QStringLiteral("\" gesetzt."); }

// The text of an enumeration value as the dictionary has it; empty for the stored null.
QString ZahllaufEnumText(TRecord* owner, const int& slot, int32_t stored)
{
    TDDEnum* e = RecEnumRel(owner, slot, stored);
    return e ? e->GetText() : QString();
}

// An open-item movement by id into mv; false for id 0 or a missing movement.
bool ZahllaufLeseBewegung(TBaseOPBewegung& mv, int32_t id)
{
    if (id == 0)
        return false;
    // The filter for status 4 stays set on mv after the call. Callers that want a missing row
    // reported again when they write clear the filter themselves, as the removal of a detail does.
    mv.SetKeyID(id);
    mv.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    mv.GetPB()->Curr();
    return mv.GetPB()->status() == 0;
}

// An open item by id into op; false for id 0 or a missing item.
bool ZahllaufLeseOP(TOPHeader& op, int32_t id)
{
    if (id == 0)
        return false;
    op.SetKeyID(id);
    op.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    op.GetPB()->Curr();
    const bool gefunden = op.GetPB()->status() == 0;
    // The filter is taken back because callers go on working with op: ZahllaufBezahltPruefen
    // stores it, and there a missing row is no expected outcome any more.
    op.GetPB()->SetStatusFilter({});
    return gefunden;
}

// The id of an item's origin movement; 0 for none.
int32_t ZahllaufEntstehungID(TOPHeader& op)
{
    TOPBewegung* e = op.LEntstehung();
    return e ? int32_t(e->fID) : 0;
}

// The paid-state upkeep of an item after its movements changed, stored when it changed.
void ZahllaufBezahltPruefen(int32_t opHeaderID)
{
    // With ID 0 the read fails and nothing happens. SetZVVorschlaegeInaktiv relies on this when it
    // found no item.
    TOPHeader op;
    if (ZahllaufLeseOP(op, opHeaderID) && op.UpdateBezahlt(true, false))
        op.GetPB()->Update();
}

} // namespace

void ZahllaufZeileNachVorschlagswechsel(TBaseOPBewegung& bewegung, bool inaktiv, std::vector<int32_t>& laeufe)
{
    // The movement may be referred to in any of four roles, so the four relations are tried in
    // turn and the first detail found leads to the line.
    TBaseZahlungsZeileDetail* d = bewegung.LZahlungsZeileDetails_B();
    if (!d)
        d = bewegung.LZahlungsZeileDetails_S();
    if (!d)
        d = bewegung.LZahlungsZeileDetails_K();
    if (!d)
        d = bewegung.LZahlungsZeileDetails_O();
    TZahlungsverkehrZeile zeile;
    if (!d || !OPLiesID(zeile, d->fZahlungsZeile_ID))
        return;
    // Collects the runs that are touched, each one once: three movements of run 7 leave a single 7
    // in the list. The runs themselves are brought up to date by ZahllaufNachVorschlagswechsel,
    // which takes one run ID per call.
    if (std::find(laeufe.begin(), laeufe.end(), int32_t(zeile.fZahlungsverkehr_ID)) == laeufe.end())
        laeufe.push_back(zeile.fZahlungsverkehr_ID);
    // When a proposal became inactive, the line may have nothing left to book, which
    // CheckAlleGebucht finds out. A line that is already booked stays as it is.
    const bool gebucht = zeile.fStatus_ID != -1 && zeile.LStatus_Nr() == zsGebucht;
    if (inaktiv) {
        if (!gebucht)
            zeile.CheckAlleGebucht();
        return;
    }
    // From here on a proposal was made active again, so its line must be a proposal too. A line
    // without a status is not taken for one and goes through the steps below.
    if (zeile.fStatus_ID != -1 && zeile.LStatus_Nr() == zsVorschlag)
        return;
    TZahlungsverkehr lauf;
    const QString laufText = OPLiesID(lauf, zeile.fZahlungsverkehr_ID) ? lauf.IdText() : QString();
    ZahllaufLog(zeile.IdText() + QStringLiteral(" in ") + laufText + ZahllaufStatusWort(QStringLiteral("Vorschlag")));
    // The link to the live bank connection is restored before the status is set and the line
    // stored. If the connection no longer exists this throws, and the line keeps its booked
    // status.
    zeile.ReCreateAdresseBankAktuell();
    zeile.SStatus_Nr(zsVorschlag);
    zeile.GetPB()->Update();
}

void ZahllaufNachVorschlagswechsel(int32_t laufID, bool inaktiv)
{
    TZahlungsverkehr lauf;
    if (!OPLiesID(lauf, laufID))
        return;
    const bool gebucht = lauf.fStatus_ID != -1 && lauf.LStatus_Nr() == zsGebucht;
    // The run's turn, after its lines. An inactive proposal can complete a run, while a proposal
    // made active again reopens a booked one.
    if (inaktiv && !gebucht) {
        lauf.CheckAlleGebucht();
    } else if (!inaktiv && gebucht) {
        // The former status was put aside by CheckAlleGebucht when it set the run to booked.
        lauf.fStatus_ID = lauf.fUNDO_Status_ID;
        ZahllaufLog(lauf.IdText() + ZahllaufStatusWort(ZahllaufEnumText(&lauf, rZahlungsverkehrStatus, lauf.fStatus_ID)));
        lauf.GetPB()->Update();
    }
    // Called with true, RecalcSummen merely sets sums and line counts to zero and reports a
    // change. The next call with false fills them again, as it works only while the payment sum is
    // zero.
    if (lauf.RecalcSummen(true))
        lauf.GetPB()->Update();
}


// ================================================================ the run

TZahlungsverkehrZeile* TZahlungsverkehr::LZahlungsverkehrZeilen()
{
    return RecToMany<TZahlungsverkehrZeile>(this, rZahlungsverkehrZahlungsverkehrZeilen, fID,
                                             &TZahlungsverkehrZeile::SetKeyRZahlungsverkehr);
}

TDDEnum* TZahlungsverkehr::LStatus() { return RecEnumRel(this, rZahlungsverkehrStatus, fStatus_ID); }
TDDEnum* TZahlungsverkehr::LZahlungsverkehrModus()
{
    return RecEnumRel(this, rZahlungsverkehrZahlungsverkehrModus, fZahlungsverkehrModus_ID);
}
TDDEnum* TZahlungsverkehr::LZV_Zahlart() { return RecEnumRel(this, rZahlungsverkehrZV_Zahlart, fZV_Zahlart_ID); }
TDDEnum* TZahlungsverkehr::LSortiert_Nach() { return RecEnumRel(this, rZahlungsverkehrSortiert_Nach, fSortiert_Nach_ID); }
TDDEnum* TZahlungsverkehr::LUNDO_Status() { return RecEnumRel(this, rZahlungsverkehrUNDO_Status, fUNDO_Status_ID); }

// Date and time are kept in two fields, and their values add up: day 45000 and time 0.5 give
// 45000.5, noon of that day.
TDateTime TZahlungsverkehr::LHFU_DatumZeit() const { return TDateTime(LHFU_Datum().Value() + LHFU_Zeit().Value()); }

void TZahlungsverkehr::SHFU_DatumZeit(TDateTime value)
{
    // The counterpart of the sum above: whole days go into the date field, the fraction into the
    // time field.
    SHFU_Datum(TDateTime(value.DatePart()));
    SHFU_Zeit(TDateTime(value.TimePart()));
}

QString TZahlungsverkehr::IdText()
{
    QString art;
    // A run without a mode is named like a dunning run. The two SEPA kinds have fixed names, and
    // every other run takes the dictionary text of its payment kind.
    if (fZahlungsverkehrModus_ID == -1 || LZahlungsverkehrModus_Nr() == zvMahnung)
        art = QStringLiteral("Mahnung: ");
    else if (fZV_Zahlart_ID != -1 && LZV_Zahlart_Nr() == zzSEPAUeberw2)
        art = QStringLiteral("SEPA Überweisung: ");
    else if (fZV_Zahlart_ID != -1 && LZV_Zahlart_Nr() == zzSEPAEinzug2)
        art = QStringLiteral("SEPA Einzug: ");
    else
        art = ZahllaufEnumText(this, rZahlungsverkehrZV_Zahlart, fZV_Zahlart_ID) + QStringLiteral(": ");
    // A date value of 0 means that no date is set and leaves the date out, so the text doesn't
    // show the zero day of the date count.
    const QString datum = LDatum().Value() == 0.0 ? QString() : LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    return art + InQuotes(ConcatWithBlank(LBezeichnung(), datum));
}

void TZahlungsverkehr::BeforeChange()
{
    TBaseZahlungsverkehr::BeforeChange();
    const TZahlungstatus s = LStatus_Nr();
    // fGebucht is derived from the status at each save. A value assigned to it elsewhere doesn't
    // outlast the next one.
    fGebucht = fStatus_ID != -1 && (s == zsMahnungErledigt || s == zsGebucht);
    // The number is given once and then kept, so later saves of the same run don't change it.
    if (fFindIt != 0)
        return;
    TBaseZahlungsverkehr letzter;
    // The last row on index 5 supplies the highest number so far: after 41 the run gets 42. In an
    // empty file the read reports the end of file and numbering starts at 1.
    letzter.GetPB()->SetKeyNo(5);
    letzter.GetPB()->SetStatusFilter({zahllaufDateiende});
    letzter.GetPB()->Last();
    fFindIt = letzter.GetPB()->status() == 0 ? letzter.fFindIt + 1 : 1;
}

void TZahlungsverkehr::CheckAlleGebucht()
{
    // Starts as true, so a run without lines counts as fully booked. One line with another status
    // is enough to turn it, and the walk stops there.
    bool alleGebucht = true;
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(fID);
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (z.LStatus_Nr() != zsGebucht) {
            alleGebucht = false;
            break;
        }
    // Both branches act on a change alone. A run whose status already fits its lines is neither
    // logged nor stored again.
    const bool istGebucht = LStatus_Nr() == zsGebucht;
    if (alleGebucht && !istGebucht) {
        // The present status is put aside before it is overwritten. With the order reversed, the
        // run would remember "booked" as its former status and could not be reopened.
        SUNDO_Status_Nr(LStatus_Nr());
        SStatus_Nr(zsGebucht);
        ZahllaufLog(IdText() + ZahllaufStatusWort(QStringLiteral("Gebucht")));
        GetPB()->Update();
    } else if (!alleGebucht && istGebucht) {
        fStatus_ID = fUNDO_Status_ID;
        ZahllaufLog(IdText() + ZahllaufStatusWort(ZahllaufEnumText(this, rZahlungsverkehrStatus, fStatus_ID)));
        GetPB()->Update();
    }
}

bool TZahlungsverkehr::RecalcSummen(bool loeschen)
{
    // Clears and returns true, so that the caller stores the zeros. Recalculating takes two calls,
    // first with true and then with false, as SImportSkonto does.
    if (loeschen) {
        fSummeZahlung_1 = fSummeZahlung_2 = Currency();
        fSummeSkonto_1 = fSummeSkonto_2 = Currency();
        fSummeGebucht_1 = fSummeGebucht_2 = Currency();
        fAnz_Zeilen = 0;
        fAnz_Zeilen_Gebucht = 0;
        return true;
    }
    // A payment sum other than zero counts as already calculated and is left alone; the result
    // false tells the caller that there is nothing to store. A run whose sum is zero is worked out
    // again at each call.
    if (LSummeZahlung() != Currency())
        return false;
    fAnz_Zeilen = 0;
    fAnz_Zeilen_Gebucht = 0;
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    // The three totals start as zero amounts in the client's primary currency: z for payments, sk
    // for discounts and g for what is booked.
    TbetragRec z(primaer, Currency(), Currency(), Currency(), aeAutomatisch);
    TbetragRec sk(z), g(z);
    const bool mahnung = fZahlungsverkehrModus_ID != -1 && LZahlungsverkehrModus_Nr() == zvMahnung;
    TZahlungsverkehrZeile zeile;
    zeile.SetKeyRZahlungsverkehr(fID);
    for (RecFirstOfKey(&zeile); zeile.GetPB()->status() == 0; zeile.GetPB()->Next()) {
        ++fAnz_Zeilen;
        if (mahnung) {
            // A dunning line holds plain amounts without a currency of their own, so the open item
            // of its first detail supplies the currency. A line without details still counts in
            // fAnz_Zeilen.
            TZahlungsZeileDetail* erste = zeile.LZahlungsZeileDetails();
            if (!erste)
                continue;
            TBaseOPHeader op;
            op.SetKeyID(erste->fOP_Header_ID);
            op.GetPB()->Curr();
            const TWaehrungDaten weh = WehForBetragRec(op.fWaehrung_ID)->Daten();
            TbetragRec b(&weh, Currency(), Currency(), Currency(), aeAutomatisch);
            double kurs = 0;
            // Both the amount in the item's currency and the one in the home currency are handed
            // over, since the line has summed both of them from its details.
            b.SchreibeBetraege(&weh, mandantInland ? mandantInland->Waehrung_Inland() : nullptr, zeile.LSummeMahnbetrag(),
                               zeile.LSummeMahnbetrag_Inl(), kurs, false, TDateTime());
            z.Addition(&b);
            continue;
        }
        // A line without a status is treated as a proposal. Inactive lines count as done just like
        // booked ones, because nothing remains to be booked in them.
        const TZahlungstatus s = zeile.fStatus_ID == -1 ? zsVorschlag : zeile.LStatus_Nr();
        if (s == zsGebucht || s == zsInaktiv)
            ++fAnz_Zeilen_Gebucht;
        // Invoice and open sums are left out here; the run doesn't need them, and they would cost
        // a read of the open item for each detail.
        zeile.CacheZeilenSummen(true);
        // The booked part is the total less what is still to be booked: a line over 500 with 200
        // outstanding adds 300 to g.
        if (zeile.LSummeBetragRec()->InternFWaehrung()) {
            z.Addition(zeile.LSummeBetragRec());
            g.Addition(zeile.LSummeBetragRec());
            g.Subtraktion(zeile.LSummeBuchBetragRec());
        }
        if (zeile.LSummeSkontoRec()->InternFWaehrung())
            sk.Addition(zeile.LSummeSkontoRec());
        // A side effect of calculating the sums: the proposed movements of the line get the run's
        // date as their document date.
        zeile.UpdateVorschlagOPDatum(LDatum());
    }
    // Payment movements carry a minus sign, as SImportSkonto shows when it writes -betrag. The
    // totals are turned round so that a run paying 500 stores 500; dunning amounts already have
    // their final sign.
    if (!mahnung) {
        z.Multiplikation(-1, false);
        sk.Multiplikation(-1, false);
        g.Multiplikation(-1, false);
    }
    z.SaveToRecord(*this, QString(), QStringLiteral("SummeZahlung"));
    sk.SaveToRecord(*this, QString(), QStringLiteral("SummeSkonto"));
    g.SaveToRecord(*this, QString(), QStringLiteral("SummeGebucht"));
    return true;
}

bool TZahlungsverkehr::BeforeRemove()
{
    // Details of a payment run can refer to an original detail of another line. That reference is
    // undone for some of them before the lines are removed below.
    if (fZahlungsverkehrModus_ID != -1 && LZahlungsverkehrModus_Nr() == zvZahlung) {
        const bool gebucht = fStatus_ID != -1 && LStatus_Nr() == zsGebucht;
        TZahlungsverkehrZeile z;
        z.SetKeyRZahlungsverkehr(fID);
        for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            TZahlungsZeileDetail d;
            d.SetKeyRZahlungsverkehrZeile(z.fID);
            for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next()) {
                if (d.fGKKOrigZVZD_ID == 0)
                    continue;
                // The reference goes when the run is booked or the detail has no payment movement.
                // Otherwise the open item decides.
                bool loesen = gebucht || d.fOP_Bewegung_ID == 0;
                if (!loesen) {
                    TOPHeader op;
                    const int32_t entstehung = ZahllaufLeseOP(op, d.fOP_Header_ID) ? ZahllaufEntstehungID(op) : 0;
                    // Also undone when the item has no origin movement, or when the payment
                    // movement itself is the origin of the item. In the remaining case the detail
                    // keeps its reference.
                    loesen = entstehung == 0 || entstehung == d.fOP_Bewegung_ID;
                }
                if (loesen) {
                    d.fGKKOrigZVZD_ID = 0;
                    d.GetPB()->Update();
                }
            }
        }
    }
    // Lines through their own class: their details and texts go with them.
    TZahlungsverkehrZeile z;
    // Each pass takes the first remaining line, since the row just removed can't serve as a
    // starting point. The test of fID keeps a run that was not stored from removing lines that
    // carry 0 as their run.
    z.SetKeyRZahlungsverkehr(fID);
    while (fID != 0 && RecFirstOfKey(&z))
        z.GetPB()->Remove();
    return TBaseZahlungsverkehr::BeforeRemove();
}

// ================================================================ the line

TZahlungsverkehrZeile::TZahlungsverkehrZeile() = default;
TZahlungsverkehrZeile::~TZahlungsverkehrZeile() = default;

// These relations deliver the lines of a run through one slot in different index orders: by
// account, by the EB_IDX key or by the sort text that UpdateSortierung fills. The trailing values
// are start values for the key fields behind the run.
QK_REL_RANGE(TZahlungsverkehr, ZahlungsverkehrZeilen_Konto, TZahlungsverkehrZeile, rZahlungsverkehrZahlungsverkehrZeilen,
             MakeKeyKonto, 0, 0, 0, 0, 0)
QK_REL_RANGE(TZahlungsverkehr, ZahlungsverkehrZeilen_EB_IDX, TZahlungsverkehrZeile, rZahlungsverkehrZahlungsverkehrZeilen,
             MakeKeyEB_IDX, 0, 0, TDurchfDerUeberw(0), 0, TBankgeschaeftKz(0), 0)
QK_REL_RANGE(TZahlungsverkehr, ZahlungsverkehrZeilen_Sortiert, TZahlungsverkehrZeile, rZahlungsverkehrZahlungsverkehrZeilen,
             MakeKeySortiert, 0, QString(), 0, 0, 0, 0)

THausbank* TZahlungsverkehr::LHausbank() { return RecToOne<THausbank>(this, rZahlungsverkehrHausbank, fHausbank_ID, true); }

TZahlungsverkehr* TZahlungsverkehrZeile::LZahlungsverkehr()
{
    return RecToOne<TZahlungsverkehr>(this, rZahlungsverkehrZeileZahlungsverkehr, fZahlungsverkehr_ID, true);
}

// The account is looked up by its Konto_ID key, so the matching key function is passed along.
TKonto* TZahlungsverkehrZeile::LKonto() { return RecToOne<TKonto>(this, rZahlungsverkehrZeileKonto, fKonto_ID, true, &TKonto::SetKeyKonto_ID); }

TZahlungsZeileDetail* TZahlungsverkehrZeile::LZahlungsZeileDetails()
{
    return RecToMany<TZahlungsZeileDetail>(this, rZahlungsverkehrZeileZahlungsZeileDetails, fID,
                                           &TZahlungsZeileDetail::SetKeyRZahlungsverkehrZeile);
}

// The same pattern for the details of a line: by ID, by due date, or by the project number copied
// from the open item and then by due date.
QK_REL_RANGE(TZahlungsverkehrZeile, ZahlungsZeileDetails_ID, TZahlungsZeileDetail, rZahlungsverkehrZeileZahlungsZeileDetails,
             MakeKeyZahlungsZeileIDID, 0, 0)
QK_REL_RANGE(TZahlungsverkehrZeile, ZahlungsZeileDetails_Faellig_Am_ID, TZahlungsZeileDetail,
             rZahlungsverkehrZeileZahlungsZeileDetails, MakeKeyZahlungsZeileIDFaelligAmID, 0, TDateTime(), 0)
QK_REL_RANGE(TZahlungsverkehrZeile, ZahlungsZeileDetails_OP_Projektnummer_Faellig_Am_ID, TZahlungsZeileDetail,
             rZahlungsverkehrZeileZahlungsZeileDetails, MakeKeyZahlungsZeileIDOPProjektnummerFaelligAmID, 0, QString(),
             TDateTime(), 0)

TWaehrung* TZahlungsverkehrZeile::LWaehrung() { return RecToOne<TWaehrung>(this, rZahlungsverkehrZeileWaehrung, fWaehrung_ID, true); }

TWaehrung* TZahlungsverkehrZeile::LAbrechnungs_Waehrung()
{
    return RecToOne<TWaehrung>(this, rZahlungsverkehrZeileAbrechnungs_Waehrung, fAbrechnungsWEH_ID, true);
}

TAdresseBank* TZahlungsverkehrZeile::LAdresse_Bank_Aktuell()
{
    return RecToOne<TAdresseBank>(this, rZahlungsverkehrZeileAdresse_Bank_Aktuell, fAdresse_Bank_ID, true);
}

TDDEnum* TZahlungsverkehrZeile::LStatus() { return RecEnumRel(this, rZahlungsverkehrZeileStatus, fStatus_ID); }

QString TZahlungsverkehrZeile::IdText()
{
    TZahlungsverkehr* lauf = LZahlungsverkehr();
    if (!lauf)
        return TBaseZahlungsverkehrZeile::IdText();
    QString text = QStringLiteral("Zeile in ") + lauf->IdText();
    if (TKonto* konto = LKonto())
        text += QLatin1Char(' ') + konto->IdText();
    return text;
}

bool TZahlungsverkehrZeile::Equals(TRecord* compRec)
{
    // The free text lives in a record of its own, which the base comparison can't see. Without the
    // second test a line in which the text alone has changed would pass as unchanged.
    auto* other = dynamic_cast<TZahlungsverkehrZeile*>(compRec);
    return TBaseZahlungsverkehrZeile::Equals(compRec) && other
           && LZahlZeileDaten_Text() == other->LZahlZeileDaten_Text();
}

void TZahlungsverkehrZeile::UpdateSortierung()
{
    TKonto* konto = LKonto();
    // Without an account there is nothing to derive a sort text from, and the stored one stays.
    if (!konto)
        return;
    TZahlungsverkehr* lauf = LZahlungsverkehr();
    // A run that is missing or has no sort order set is sorted by account number.
    const TSortiertNach nach = lauf && lauf->fSortiert_Nach_ID != -1 ? lauf->LSortiert_Nach_Nr() : snKtonr;
    if (nach == snKtonr) {
        SSortierung(konto->LKtonr());
        return;
    }
    TBaseAdresse adr;
    adr.SetKeyID(konto->fAdresse_ID);
    adr.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    adr.GetPB()->Curr();
    // Sorting by matchcode or place needs the partner's address; without one the sort text is
    // empty. By place, nation code A, postcode 1010 and town Wien give "A1010Wien".
    if (konto->fAdresse_ID == 0 || adr.GetPB()->status() != 0)
        SSortierung(QString());
    else if (nach == snMatchcode)
        SSortierung(adr.LMatchcode());
    else
        SSortierung(adr.LNation_Code() + adr.LPlz() + adr.LOrt());
}

void TZahlungsverkehrZeile::Update_AB_From_Aktuell()
{
    // ID 0 means that the line is frozen or has no bank connection; the copied fields are then
    // left as they are. While a connection is linked, each save refreshes the copies from it,
    // because BeforeChange calls this function.
    if (fAdresse_Bank_ID == 0)
        return;
    TAdresseBank ab;
    ab.SetKeyID(fAdresse_Bank_ID);
    ab.GetPB()->Curr();
    fAB_Code = ab.fCode;
    TBaseNation nation;
    QString nationIso;
    if (ab.fNation_ID != 0) {
        nation.SetKeyID(ab.fNation_ID);
        nation.GetPB()->Curr();
        nationIso = nation.LISO_Code();
    }
    SAB_Nation_ISO_Code(nationIso);
    if (ab.fBank_ID != 0) {
        TBaseBank bank;
        bank.SetKeyID(ab.fBank_ID);
        bank.GetPB()->Curr();
        // A connection and its bank must belong to the same nation. The exception leaves
        // BeforeChange before the base class is reached, so the line is not stored with data that
        // contradict each other.
        if (bank.fNation_ID != ab.fNation_ID) {
            TBaseAdresse adr;
            adr.SetKeyID(ab.fAdresse_ID);
            adr.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
            adr.GetPB()->Curr();
            const QString adrText = adr.GetPB()->status() == 0 ? TAdresse::IdTextVon(adr) : QString();
            throw Exception(QStringLiteral("Nation der Bankverbindung stimmt nicht mit Nation der Bank überein!\r\n") + adrText
                            + QStringLiteral("\r\n") + ab.IdText());
        }
        fAB_BANK_Code = bank.fCode;
        SAB_BANK_Blz(bank.LBlz());
        SAB_BANK_Swiftcode(bank.LSwiftcode());
    } else {
        // Without a bank the code field gets the marker for "no code", and the bank's number and
        // Swift code are emptied so that nothing of a former bank remains.
        fAB_BANK_Code = zahllaufKeinCode;
        SAB_BANK_Blz(QString());
        SAB_BANK_Swiftcode(QString());
    }
    SAB_Bankkonto(ab.LBankkonto());
    fAB_Kontoverbindung_ID = ab.fKontoverbindung_ID;
    fAB_Bankkontoeingart_ID = ab.fBankkontoeingabeart_ID;
    SAB_BIK_Code(ab.LBIK_Code());
    SAB_KtonrBeiClgStel(ab.LKtonrBeiClearingStel());
    fAB_Aviso_Druck = bool(ab.fAviso_Druck);
    const QString seq = LSEPA_SequenceType();
    // Mandate data are copied for recurring direct debits. With no sequence type, or with OOFF,
    // the SEPA type for a one-off debit, the mandate fields stay as they are.
    if (!seq.isEmpty() && seq != QStringLiteral("OOFF")) {
        SSEPA_Mandatsreferenz(ab.LSEPA_Mandatsreferenz());
        SSEPA_MandatDatum(ab.LSEPA_MandatDatum());
        // The creditor identifier belongs to the client's own bank account, so it comes from the
        // house bank of the run and not from the partner's connection.
        if (TZahlungsverkehr* lauf = LZahlungsverkehr(); lauf && lauf->fHausbank_ID != 0) {
            TBaseHausbank hb;
            hb.SetKeyID(lauf->fHausbank_ID);
            hb.GetPB()->Curr();
            SSEPA_GlaeubigerIdent(hb.LSEPA_GlaeubigerIdent());
        }
    }
}

TAdresseBank* TZahlungsverkehrZeile::LAdresse_Bank()
{
    // The object is kept for the ID it was built with. Freezing the line sets that ID to 0, so the
    // next call builds a new one. A null result is not remembered and is worked out again.
    if (FAdresseBankCALC && FAdresseBankCALCFuer == fAdresse_Bank_ID)
        return FAdresseBankCALC.get();
    FAdresseBankCALC.reset();
    FAdresseBankCALCFuer = fAdresse_Bank_ID;
    TZahlungsverkehr* lauf = LZahlungsverkehr();
    const bool mahnung = lauf && lauf->fZahlungsverkehrModus_ID != -1 && lauf->LZahlungsverkehrModus_Nr() == zvMahnung;
    // A linked line shows the live record of the partner's bank connection.
    if (fAdresse_Bank_ID != 0) {
        auto ab = std::make_unique<TAdresseBank>();
        ab->SetKeyID(fAdresse_Bank_ID);
        ab->GetPB()->Curr();
        FAdresseBankCALC = std::move(ab);
        return FAdresseBankCALC.get();
    }
    TKonto* konto = LKonto();
    // A dunning run needs no bank connection, and without an account there is no address to attach
    // one to.
    if (mahnung || !konto)
        return nullptr;
    // A frozen line has no live record, so one is put together in memory from the copied fields.
    // It is not inserted here, and the line remains its owner.
    auto ab = std::make_unique<TAdresseBank>();
    ab->Init();
    ab->fAdresse_ID = konto->fAdresse_ID;
    ab->fCode = fAB_Code == zahllaufKeinCode ? 0 : fAB_Code;
    QString nationCode;
    TBaseNation nation;
    nation.GetPB()->SetStatusFilter({zahllaufDateiende});
    // The line keeps the nation as an ISO code, while the bank search wants the nation's own code.
    // The walk over the nations supplies both ID and code of the first match; without a match the
    // code stays empty.
    for (nation.GetPB()->First(); nation.GetPB()->status() == 0; nation.GetPB()->Next())
        if (!LAB_Nation_ISO_Code().isEmpty() && nation.LISO_Code() == LAB_Nation_ISO_Code()) {
            ab->fNation_ID = nation.fID;
            nationCode = nation.LCode();
            break;
        }
    bool neu = false;
    const int32_t bankCode = TBank::SucheBankCodeEx(
        fAB_Kontoverbindung_ID == -1 ? kvBlz : LAB_Kontoverbindung_Nr(), nationCode, LAB_BANK_Blz(), QString(), QString(),
        LAB_BANK_Swiftcode(), fAB_BANK_Code == zahllaufKeinCode ? -1 : fAB_BANK_Code, neu);
    // A bank is taken over when the search leaves neu at false and returns a code of 0 or above.
    // If the bank can't be read after that, fBank_ID keeps the value from Init.
    if (!neu && bankCode >= 0) {
        TBaseBank bank;
        bank.SetKeyCode(nationCode, bankCode);
        bank.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
        bank.GetPB()->Curr();
        if (bank.GetPB()->status() == 0)
            ab->fBank_ID = bank.fID;
    }
    ab->SBankkonto(LAB_Bankkonto());
    ab->fKontoverbindung_ID = fAB_Kontoverbindung_ID;
    ab->fBankkontoeingabeart_ID = fAB_Bankkontoeingart_ID;
    ab->SBIK_Code(LAB_BIK_Code());
    ab->SKtonrBeiClearingStel(LAB_KtonrBeiClgStel());
    ab->fAviso_Druck = bool(fAB_Aviso_Druck);
    FAdresseBankCALC = std::move(ab);
    return FAdresseBankCALC.get();
}

void TZahlungsverkehrZeile::FreezeAdresseBank()
{
    // The order counts: the data are copied while the ID still points to the connection, since
    // with ID 0 the copy would return at once. The line number changes last, because the bank ID
    // is part of the key it must be unique in.
    Update_AB_From_Aktuell();
    fAdresse_Bank_ID = 0;
    IncZeilennummer1000(false);
}

void TZahlungsverkehrZeile::IncZeilennummer1000(bool dec)
{
    int32_t n = fZeilennummer % 1000;
    if (!dec)
        n += 1000;
    TBaseZahlungsverkehrZeile probe;
    probe.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    for (;;) {
        probe.SetKeyKonto(fZahlungsverkehr_ID, fKonto_ID, fAdresse_Bank_ID, fWaehrung_ID, n);
        probe.GetPB()->Curr();
        // The number is free when no row has this key or when the row found is this line itself.
        if (probe.GetPB()->status() != 0 || probe.fID == fID)
            break;
        n += dec ? 1 : 1000;
    }
    fZeilennummer = n;
}

void TZahlungsverkehrZeile::ReCreateAdresseBankAktuell()
{
    TZahlungsverkehr* lauf = LZahlungsverkehr();
    // Domestic cheques are paid without a bank connection, so there is nothing to link again.
    if (lauf && lauf->fZV_Zahlart_ID != -1 && lauf->LZV_Zahlart_Nr() == zzInlandScheck)
        return;
    TKonto* konto = LKonto();
    // The marker for "no code" is searched as code 0, the same conversion as in LAdresse_Bank.
    const int32_t code = fAB_Code == zahllaufKeinCode ? 0 : fAB_Code;
    TBaseAdresseBank ab;
    ab.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    if (konto) {
        ab.SetKeyCode(konto->fAdresse_ID, code);
        ab.GetPB()->Curr();
    }
    // The connection is searched by address and code, not by its former ID. If it was deleted in
    // the meantime, the line can't become a proposal again, and the message names the account.
    if (!konto || ab.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Bankverbindung mit Code ") + QString::number(code) + QStringLiteral(" von ")
                        + (konto ? konto->IdText() : QString()) + QStringLiteral(" existiert nicht mehr!"));
    fAdresse_Bank_ID = ab.fID;
    // Called after the ID is set, because the free number is searched among the lines with this
    // bank connection.
    IncZeilennummer1000(true);
}

bool TZahlungsverkehrZeile::VergleicheABmitAdresseBankAktuell()
{
    // A linked line can't differ from its connection, and one without a code has nothing to
    // compare. Both count as matching.
    if (fAdresse_Bank_ID != 0 || fAB_Code == 0 || fAB_Code == zahllaufKeinCode)
        return true;
    TKonto* konto = LKonto();
    if (!konto)
        return false;
    // Searches the present connection under the frozen code. If the account or the connection is
    // gone, the answer is false, as it is for any difference found below.
    TBaseAdresseBank ab;
    ab.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    ab.SetKeyCode(konto->fAdresse_ID, fAB_Code);
    ab.GetPB()->Curr();
    if (ab.GetPB()->status() != 0)
        return false;
    QString bankIso, bic;
    if (ab.fBank_ID != 0) {
        TBaseBank bank;
        bank.SetKeyID(ab.fBank_ID);
        bank.GetPB()->Curr();
        bic = bank.LSwiftcode();
        // The nation is read from the bank. Update_AB_From_Aktuell refuses a connection whose
        // nation differs from its bank's, so the ISO code stored in the line can be held against
        // it.
        if (bank.fNation_ID != 0) {
            TBaseNation nation;
            nation.SetKeyID(bank.fNation_ID);
            nation.GetPB()->Curr();
            bankIso = nation.LISO_Code();
        }
    }
    return bankIso == LAB_Nation_ISO_Code() && bic == LAB_BANK_Swiftcode() && ab.LBankkonto() == LAB_Bankkonto()
           && ab.fKontoverbindung_ID == fAB_Kontoverbindung_ID && ab.fBankkontoeingabeart_ID == fAB_Bankkontoeingart_ID;
}

void TZahlungsverkehrZeile::CheckAlleGebucht()
{
    // Starts as true, so a line whose details have no payment movement counts as booked. The
    // movements decide here, not the status the line has at present.
    bool alleGebucht = true;
    TZahlungsZeileDetail d;
    TBaseOPBewegung mv;
    d.SetKeyRZahlungsverkehrZeile(fID);
    for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next()) {
        // A detail without payment movement has nothing left to book.
        if (!ZahllaufLeseBewegung(mv, d.fOP_Bewegung_ID))
            continue;
        const TZahlungstatus s = mv.LZahlungsstatus_Nr();
        // Inactive movements count as done. A movement without a status counts as open and keeps
        // the line from being booked.
        if (mv.fZahlungsstatus_ID == -1 || (s != zsGebucht && s != zsInaktiv)) {
            alleGebucht = false;
            break;
        }
    }
    const bool istGebucht = LStatus_Nr() == zsGebucht;
    if (alleGebucht && !istGebucht) {
        // Frozen before the line is stored: a booked line has to keep the bank data it was paid
        // with, even if the partner's connection changes later. BeforeChange then finds ID 0 and
        // leaves the copies alone.
        if (fAdresse_Bank_ID != 0)
            FreezeAdresseBank();
        SStatus_Nr(zsGebucht);
        ZahllaufLog(IdText() + ZahllaufStatusWort(QStringLiteral("Gebucht")));
        GetPB()->Update();
    } else if (!alleGebucht && istGebucht) {
        // The way back from booked: the line becomes a proposal and is linked to the live
        // connection again. If that connection is gone, the exception comes before the update, and
        // the stored line stays booked.
        SStatus_Nr(zsVorschlag);
        ReCreateAdresseBankAktuell();
        ZahllaufLog(IdText() + ZahllaufStatusWort(QStringLiteral("Vorschlag")));
        GetPB()->Update();
    }
}

struct TZahlungsverkehrZeile::TZeilenSummen {
    // Filled in one pass over the details. The buch sums hold what is still to be booked, so
    // betrag less buchBetrag is the booked part. The dunning amounts are plain numbers without a
    // currency.
    TbetragRec offen, rechnung, betrag, skonto, sonderZ, buchBetrag, buchSkonto, buchSonderZ;
    Currency mahnbetrag, mahnbetragInl;
    int32_t hoechsteMahnstufe = 0;
    int32_t anzahl = 0;
    // The invoice and open sums were left out.
    bool ohneRechnungUndOffen = false;
    // A copy of the first detail, because the object that walks the details moves on to the next
    // row.
    std::unique_ptr<TZahlungsZeileDetail> ersteZeile;
};

void TZahlungsverkehrZeile::CacheZeilenSummen(bool ohneRechnungUndOffen)
{
    // The sums are built aside and replace the old ones at the end, so an exception on the way
    // leaves the former cache in place.
    auto summen = std::make_unique<TZeilenSummen>();
    summen->ohneRechnungUndOffen = ohneRechnungUndOffen;
    TZahlungsZeileDetail d;
    TBaseOPBewegung mv;
    TOPHeader op;
    // Adds an item sum with the detail's sign.
    auto addiereOP = [](const TbetragRec* summe, int32_t m, TbetragRec& ziel) {
        if (!summe)
            return;
        // Works on a copy, because the sum belongs to the open item and must not change its sign
        // there.
        std::unique_ptr<TbetragRec> b = summe->CreateCopy();
        b->Multiplikation(m, false);
        ziel.AddOrAssign(b.get());
    };
    // Adds the movement's amount with the detail's sign to a sum, and to the booking sum while
    // the payment is not booked yet.
    auto addiere = [&](int32_t id, int32_t m, bool zuBuchen, TbetragRec& summe, TbetragRec& buch) {
        if (!ZahllaufLeseBewegung(mv, id))
            return;
        // With a sign of -1 an amount of 500 enters the sums as -500. An ID of 0 or a missing
        // movement adds nothing.
        auto b = TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        b->Multiplikation(m, false);
        summe.AddOrAssign(b.get());
        if (zuBuchen)
            buch.AddOrAssign(b.get());
    };
    d.SetKeyRZahlungsverkehrZeile(fID);
    // A line that was not stored has no details of its own; its sums stay empty and its count is
    // 0.
    if (fID != 0)
        for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next()) {
            if (!summen->ersteZeile) {
                summen->ersteZeile = std::make_unique<TZahlungsZeileDetail>();
                summen->ersteZeile->Assign(&d);
            }
            const int32_t m = d.Multiplikator();
            bool zuBuchen = false;
            // The payment movement decides for the whole detail whether discount and special
            // payment are still to be booked as well. This must be settled before addiere is
            // called, as addiere reads other movements into the same mv.
            if (ZahllaufLeseBewegung(mv, d.fOP_Bewegung_ID)) {
                const TZahlungstatus s = mv.fZahlungsstatus_ID == -1 ? zsVorschlag : mv.LZahlungsstatus_Nr();
                zuBuchen = s != zsGebucht && s != zsInaktiv;
                if (!ohneRechnungUndOffen && ZahllaufLeseOP(op, mv.fOPHeader_ID)) {
                    addiereOP(op.LSummeRechnungen(), m, summen->rechnung);
                    addiereOP(op.LSummeOffen(), m, summen->offen);
                }
            }
            addiere(d.fOP_Bewegung_ID, m, zuBuchen, summen->betrag, summen->buchBetrag);
            addiere(d.fOP_Bew_Skonto_ID, m, zuBuchen, summen->skonto, summen->buchSkonto);
            addiere(d.fOP_Bew_Sonder_ID, m, zuBuchen, summen->sonderZ, summen->buchSonderZ);
            summen->mahnbetrag += Currency(d.fMahnbetrag);
            summen->mahnbetragInl += d.LMahnbetrag_Inl();
            summen->hoechsteMahnstufe = std::max(summen->hoechsteMahnstufe, d.fMahnstufe);
            ++summen->anzahl;
        }
    // The dunning level is at least 1, even for a line without details or with details at level 0,
    // so that texts and charges have a level to look up.
    summen->hoechsteMahnstufe = std::max(summen->hoechsteMahnstufe, 1);
    fSummen = std::move(summen);
}

// The accessors made by this macro fill the cache at first use and return a pointer into it. The
// pointer is good until the cache is dropped or built again, and the caller must not delete it.
#define ZAHLLAUF_SUMME(Name, feld)                                  \
    TbetragRec* TZahlungsverkehrZeile::L##Name()                    \
    {                                                               \
        if (!fSummen)                                               \
            CacheZeilenSummen();                                    \
        return &fSummen->feld;                                      \
    }
ZAHLLAUF_SUMME(SummeBetragRec, betrag)
ZAHLLAUF_SUMME(SummeSkontoRec, skonto)
ZAHLLAUF_SUMME(SummeSonderZRec, sonderZ)
ZAHLLAUF_SUMME(SummeBuchBetragRec, buchBetrag)
ZAHLLAUF_SUMME(SummeBuchSkontoRec, buchSkonto)
ZAHLLAUF_SUMME(SummeBuchSonderZRec, buchSonderZ)
#undef ZAHLLAUF_SUMME

TbetragRec* TZahlungsverkehrZeile::LSummeRechnungsBetragRec()
{
    // A cache built without invoice and open sums is not enough here and is built again with them.
    // That replaces the whole object, so pointers from the other sum accessors expire with this
    // call.
    if (!fSummen || fSummen->ohneRechnungUndOffen)
        CacheZeilenSummen(false);
    return &fSummen->rechnung;
}

TbetragRec* TZahlungsverkehrZeile::LSummeOffenBetragRec()
{
    // The same test as for the invoice sum: the two are filled together or left out together.
    if (!fSummen || fSummen->ohneRechnungUndOffen)
        CacheZeilenSummen(false);
    return &fSummen->offen;
}

Currency TZahlungsverkehrZeile::LSummeBetrag() { return LSummeBetragRec()->LBetragPrimaer(); }
Currency TZahlungsverkehrZeile::LSummeSkonto() { return LSummeSkontoRec()->LBetragPrimaer(); }
Currency TZahlungsverkehrZeile::LSummeSonderZ() { return LSummeSonderZRec()->LBetragPrimaer(); }

TZahlungsZeileDetail* TZahlungsverkehrZeile::LErsteZeile()
{
    if (!fSummen)
        CacheZeilenSummen();
    return fSummen->ersteZeile.get();
}

// Drops the sums and the first detail, for use after details or movements have changed. The
// interest kept by LVerzugszinsen has its own flag and isn't touched.
void TZahlungsverkehrZeile::FreeCache() { fSummen.reset(); }

Currency TZahlungsverkehrZeile::LSummeMahnbetrag()
{
    if (!fSummen)
        CacheZeilenSummen();
    return fSummen->mahnbetrag;
}

Currency TZahlungsverkehrZeile::LSummeMahnbetrag_Inl()
{
    if (!fSummen)
        CacheZeilenSummen();
    return fSummen->mahnbetragInl;
}

int32_t TZahlungsverkehrZeile::LHoechsteMahnstufe()
{
    // A level set from outside wins over the one from the details; 0 means that none is set.
    if (FOverrideMahnstufe != 0)
        return FOverrideMahnstufe;
    if (!fSummen)
        CacheZeilenSummen();
    return fSummen->hoechsteMahnstufe;
}

int32_t TZahlungsverkehrZeile::LDetailZeilenCount()
{
    if (!fSummen)
        CacheZeilenSummen();
    return fSummen->anzahl;
}

void TZahlungsverkehrZeile::OverrideMahnstufeUndSprache(int32_t AMahnstufe, const QString& ASprache)
{
    // Affects whatever asks for the level or the language: the dunning texts, the charges and the
    // level from which interest is due. Passing 0 and an empty language goes back to the
    // calculated values.
    FOverrideMahnstufe = AMahnstufe;
    FOverrideSprache = ASprache;
}

Currency TZahlungsverkehrZeile::LVerzugszinsen()
{
    // A separate flag marks the interest as known, because 0 is a valid result that must not be
    // calculated again at each call.
    if (!isCachedZinsen) {
        fZinsen = BerechneVerzugszinsen();
        isCachedZinsen = true;
    }
    return fZinsen;
}

bool TZahlungsverkehrZeile::KundenMahnart(TBaseMahnart& mahnart)
{
    TKonto* konto = LKonto();
    // Gives false at each gap on the way: no customer account, no customer record, no dunning kind
    // assigned, or a dunning kind that is missing. The content of mahnart counts only when the
    // result is true.
    if (!konto || konto->fKontoart_ID == -1 || konto->LKontoart_Nr() != kaKundenkonto)
        return false;
    TBaseKunde kunde;
    kunde.SetKeyAdresseID(konto->fKunde_Adresse_ID);
    kunde.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    kunde.GetPB()->Curr();
    if (kunde.GetPB()->status() != 0 || kunde.fMahnart_ID == 0)
        return false;
    mahnart.SetKeyID(kunde.fMahnart_ID);
    mahnart.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    mahnart.GetPB()->Curr();
    return mahnart.GetPB()->status() == 0;
}

namespace {

// The customers' dunning kind with that code, or with code 0 the first customers' kind in code order.
int32_t zlKundenMahnartID(int32_t code)
{
    TBaseMahnart m;
    m.GetPB()->SetStatusFilter({zahllaufNichtGefunden, 9});
    int32_t id = 0;
    int32_t besterCode = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        if (!m.fFuer_Kunde)
            continue;
        // With a code the first exact match ends the search. With code 0 the whole table is read
        // and the smallest code wins, whatever the order of the rows: codes 3, 1 and 2 give the
        // kind with code 1. An id of 0 stands for "nothing found yet".
        if (code != 0 ? int32_t(m.fCode) == code : (id == 0 || int32_t(m.fCode) < besterCode)) {
            id = m.fID;
            besterCode = m.fCode;
            if (code != 0)
                break;
        }
    }
    return id;
}

bool zlMahnungText(TBaseMahnungText& t, int32_t mahnart, int32_t stufe, const QString& sprache, TMahntextArt art)
{
    if (mahnart == 0)
        return false;
    // All four parts of the key must match. There is no second try with another language or level,
    // so a missing text makes the callers return an empty string.
    t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(mahnart, int16_t(stufe), sprache, art);
    t.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    t.GetPB()->Curr();
    return t.GetPB()->status() == 0;
}

// The stored RTF up to its end (the field is padded with zeros).
QString zlRtf(const TBaseMahnungText& t)
{
    QByteArray rtf = t.LText();
    rtf.truncate(qsizetype(qstrnlen(rtf.constData(), size_t(rtf.size()))));
    return AnsiToStr(rtf);
}

} // namespace

QString TZahlungsverkehrZeile::MahnTextSprache()
{
    // The language set from outside comes first, then that of the partner's address. If neither
    // can be found, the text is searched with an empty language.
    if (!FOverrideSprache.isEmpty())
        return FOverrideSprache;
    TKonto* konto = LKonto();
    if (!konto || konto->fAdresse_ID == 0)
        return QString();
    TBaseAdresse adr;
    adr.SetKeyID(konto->fAdresse_ID);
    adr.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    adr.GetPB()->Curr();
    if (adr.GetPB()->status() != 0 || adr.fSprache_ID == 0)
        return QString();
    TBaseSprache sprache;
    sprache.SetKeyID(adr.fSprache_ID);
    sprache.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    sprache.GetPB()->Curr();
    return sprache.GetPB()->status() == 0 ? sprache.LSprache() : QString();
}

QString TZahlungsverkehrZeile::GetMahnText(TMahntextArt art)
{
    TZahlungsverkehr* lauf = LZahlungsverkehr();
    // A line without a run, or a run without a mode, is treated like a payment run.
    const TZVModus modus = lauf && lauf->fZahlungsverkehrModus_ID != -1
        ? lauf->LZahlungsverkehrModus_Nr() : zvZahlung;
    int32_t mahnart = 0;
    int32_t stufe = 0;
    if (modus == zvMahnung) {
        TBaseMahnart kundenArt;
        TKonto* konto = LKonto();
        const bool kunde = konto && konto->fKontoart_ID != -1 && konto->LKontoart_Nr() == kaKundenkonto;
        // A customer is reminded with the texts of his own dunning kind. If he has none, mahnart
        // stays 0 and there is no text. Accounts of other kinds use the customers' dunning kind
        // with the smallest code.
        if (kunde)
            mahnart = KundenMahnart(kundenArt) ? kundenArt.fID : 0;
        else
            mahnart = zlKundenMahnartID(0);
        stufe = LHoechsteMahnstufe();
    } else {
        // The texts for payment and collection notices are kept under the customers' dunning kind
        // with code 1, at level 998 for collections and 997 otherwise. These lie outside the
        // levels 1 to 9 that have dunning charges.
        mahnart = zlKundenMahnartID(1);
        stufe = modus == zvEinziehung ? 998 : 997;
    }
    TBaseMahnungText t;
    if (!zlMahnungText(t, mahnart, stufe, MahnTextSprache(), art))
        return QString();
    // Mail subject and mail PDF use the plain text field; the other kinds of text come back as
    // RTF.
    if (art == maEMailBetreff || art == maEMailPDF)
        return t.LText_Unf();
    return zlRtf(t);
}

QString TZahlungsverkehrZeile::GetBankeinzugsmitteilungText(TMahntextArt art, int32_t stufe)
{
    TBaseMahnungText t;
    if (!zlMahnungText(t, zlKundenMahnartID(1), stufe, MahnTextSprache(), art))
        return QString();
    // An RTF field can hold control words without any visible text. The plain text field therefore
    // decides whether there is something to print.
    return t.LText_Unf().isEmpty() ? QString() : zlRtf(t);
}

Currency TZahlungsverkehrZeile::LMahnSpesen()
{
    const int32_t stufe = LHoechsteMahnstufe();
    TBaseMahnart mahnart;
    // Charges exist for the levels 1 to 9, and the field is picked by name: level 3 reads
    // Mahnspesen_3. Any other level, or a customer without a dunning kind, costs nothing.
    if (stufe < 1 || stufe > 9 || !KundenMahnart(mahnart))
        return Currency();
    TbetragRec spesen;
    spesen.ReadFromRecord(mahnart, QStringLiteral("Waehrung_MA"), QStringLiteral("Mahnspesen_%1").arg(stufe));
    // The charge is kept in the currency of the dunning kind. It is converted at the buying rate
    // into the currency of the line and rounded to two decimals.
    const TWaehrungDaten ziel = WehForBetragRec(fWaehrung_ID)->Daten();
    return RoundExtC(WaehrungUmrechnenAnkauf(spesen.LBetragPrimaer(), spesen.LWaehrungPrimaer(), &ziel), 2);
}

Currency TZahlungsverkehrZeile::BerechneVerzugszinsen()
{
    TZahlungsverkehr* lauf = LZahlungsverkehr();
    if (!lauf || lauf->fZahlungsverkehrModus_ID == -1 || lauf->LZahlungsverkehrModus_Nr() != zvMahnung)
        return Currency();
    const TDateTime laufDatum = lauf->LDatum();
    TBaseMahnart mahnart;
    // Interest starts at the dunning level set in the dunning kind. LHoechsteMahnstufe is asked,
    // so a level set from outside counts here too.
    if (!KundenMahnart(mahnart) || LHoechsteMahnstufe() < mahnart.fZinsen_ab_Mahnstufe)
        return Currency();

    // One amount and the day from which it bears interest, or reduces it if the amount is
    // negative.
    struct Posten {
        double tag;
        Currency betrag;
    };
    std::vector<Posten> posten;
    TZahlungsZeileDetail d;
    TBaseOPHeader op;
    op.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    d.SetKeyRZahlungsverkehrZeile(fID);
    for (RecFirstOfKey(&d); fID != 0 && d.GetPB()->status() == 0; d.GetPB()->Next()) {
        // The due date of the detail is the default. It also applies to items with an instalment
        // plan, since there each detail may have a date of its own.
        double tag = d.LFaellig_Am().Value();
        bool mitVerzug = true;
        if (d.fOP_Header_ID != 0) {
            op.SetKeyID(d.fOP_Header_ID);
            op.GetPB()->Curr();
        }
        const bool kundenposten = d.fOP_Header_ID != 0 && op.GetPB()->status() == 0 && op.fKontoart_ID != -1
                                  && op.LKontoart_Nr() == kaKundenkonto;
        if (kundenposten) {
            TBaseRatenkonfigurationOP raten;
            raten.SetKeyROP_Header(op.fID);
            raten.GetPB()->SetStatusFilter({zahllaufNichtGefunden, zahllaufDateiende});
            // Operation 5 asks for an exact match, so a row found means that the item has an
            // instalment plan.
            raten.GetPB()->Get(5);
            const bool mitRaten = raten.GetPB()->status() == 0 && raten.fOPHeader_ID == op.fID;
            if (!mitRaten && op.LVerzugAb().Value() != 0.0) {
                // A stored default date applies as it is.
                tag = op.LVerzugAb().Value();
                mitVerzug = false;
            } else if (!mitRaten) {
                // The default date is worked out from the value date: an amount owed gets the net
                // days on top, a credit counts from the value date itself.
                tag = op.LValuta().Value() + (Currency(d.fMahnbetrag) >= Currency() ? op.fNettotage : 0);
            }
        }
        // The days of grace come on top. Value date day 100, 30 net days and 5 days of grace give
        // day 135. A default date stored in the item is taken without them.
        if (mitVerzug)
            tag += mahnart.fVerzug_nach_Tagen;
        posten.push_back({std::floor(tag + 0.5), Currency(d.fMahnbetrag)});
    }
    if (posten.empty())
        return Currency();
    // The balance below is carried on from one day to the next, so the amounts must be in date
    // order. Amounts of the same day keep the order of the details.
    std::stable_sort(posten.begin(), posten.end(), [](const Posten& a, const Posten& b) { return a.tag < b.tag; });
    // Interest numbers: balance times days, in hundredths; exact in 128 bits.
    __int128 zahl = 0;
    __int128 saldo = 0;
    bool positiv = false;
    double vorher = posten.front().tag;
    for (const Posten& p : posten) {
        // As long as the balance has not been above zero, the days don't count, so a credit that
        // comes first earns no interest. After that a negative balance counts too and lowers the
        // interest.
        positiv = positiv || saldo > 0;
        // Each step adds the balance before the new amount times the days it stood. With 1000 due
        // on day 0 and 500 due on day 10, the second step adds 1000 * 10 = 10000.
        if (positiv)
            zahl += __int128(int64_t(p.tag - vorher)) * saldo;
        saldo += p.betrag.Raw();
        vorher = p.tag;
    }
    // The last stretch runs to the date of the run and includes that day. In the example a run on
    // day 19 adds 1500 * 10 = 15000, which makes 25000 in all; at 7.3 percent this is 7.3 * 25000
    // / 36500 = 5.00.
    zahl += __int128(int64_t(std::floor(laufDatum.Value()) - vorher + 1)) * saldo;
    // Rate (a percentage) times interest number / 365, straight to cents, half away from zero:
    // rate_raw * zahl / (Scale^2 * 365) cents.
    const __int128 n = __int128(Currency(mahnart.fVerzugszinsen).Raw()) * zahl;
    // Both factors are raw values, hence the squared scale. The division by 100 for the percentage
    // and the multiplication by 100 for cents cancel out and don't appear.
    const __int128 teiler = __int128(Currency::Scale) * Currency::Scale * 365;
    const __int128 betrag = n >= 0 ? n : -n;
    // Half of the divisor is added before dividing, so 12.5 cents become 13. The sign is taken off
    // before and put back after, because integer division cuts towards zero.
    __int128 cent = (betrag + teiler / 2) / teiler;
    if (n < 0)
        cent = -cent;
    // A negative result gives no interest instead of a credit. One cent is 100 raw units.
    return cent <= 0 ? Currency() : CurrencyFromRaw128(cent * 100);
}

void TZahlungsverkehrZeile::UpdateVorschlagOPDatum(TDateTime datum)
{
    // The dates of all movements of the line change together or not at all.
    RunInTransaction([&] {
        TZahlungsZeileDetail d;
        TBaseOPBewegung mv;
        d.SetKeyRZahlungsverkehrZeile(fID);
        for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next())
            for (int32_t id : {d.fOP_Bewegung_ID, d.fOP_Bew_Skonto_ID, d.fOP_Bew_KursD_ID, d.fOP_Bew_Sonder_ID}) {
                // A line that is not a proposal keeps its document dates. The return leaves the
                // lambda at the first movement, so nothing has been written by then.
                if (LStatus_Nr() != zsVorschlag)
                    return;
                // Movements that already carry the date are not stored again. This matters because
                // each calculation of the run's sums comes through here.
                if (!ZahllaufLeseBewegung(mv, id) || mv.LBelegdatum() == datum)
                    continue;
                mv.SBelegdatum(datum);
                mv.GetPB()->Update();
            }
    });
}

QByteArray TZahlungsverkehrZeile::LZahlZeileDaten_Text()
{
    // Loaded at first use. The flag tells "loaded" apart from "empty", and it is also set when the
    // text record is missing, so there is no second read.
    if (!FSaveZahlZeileDatenCached) {
        FZahlZeileDaten_Text.clear();
        if (fZahlZeileDaten_ID != 0) {
            TBaseZahlungsZeileDaten daten;
            daten.SetKeyID(fZahlZeileDaten_ID);
            daten.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
            daten.GetPB()->Curr();
            if (daten.GetPB()->status() == 0) {
                // The text field is variable in length: what follows the text reads as NULs.
                FZahlZeileDaten_Text = daten.LText();
                const qsizetype ende = FZahlZeileDaten_Text.indexOf('\0');
                if (ende >= 0)
                    FZahlZeileDaten_Text.truncate(ende);
            }
        }
        FSaveZahlZeileDatenCached = true;
    }
    return FZahlZeileDaten_Text;
}

void TZahlungsverkehrZeile::SZahlZeileDaten_Text(const QByteArray& text)
{
    // Changes the text in memory alone. SaveZahlZeileDaten writes it with the next save of the
    // line.
    FZahlZeileDaten_Text = text;
    FSaveZahlZeileDatenCached = true;
}

void TZahlungsverkehrZeile::SaveZahlZeileDaten()
{
    // A text that was neither read nor set can't have changed, so the text record isn't touched.
    if (!FSaveZahlZeileDatenCached)
        return;
    TBaseZahlungsZeileDaten daten;
    daten.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    if (fZahlZeileDaten_ID != 0) {
        daten.SetKeyID(fZahlZeileDaten_ID);
        daten.GetPB()->Curr();
    }
    if (fZahlZeileDaten_ID != 0 && daten.GetPB()->status() == 0) {
        // An emptied text cuts the link at once, but the record is merely marked for removal. If
        // storing the line fails, the stored line still refers to a text that exists.
        if (FZahlZeileDaten_Text.isEmpty()) {
            FDeleteZahlZeileDatenID = fZahlZeileDaten_ID;
            fZahlZeileDaten_ID = 0;
        } else {
            daten.SText(FZahlZeileDaten_Text);
            daten.GetPB()->Update();
        }
    } else if (!FZahlZeileDaten_Text.isEmpty()) {
        // Reached when the line has no text record, or when the one it names is missing. Init
        // removes whatever the failed read left in the object before a new record is inserted.
        daten.Init();
        daten.SText(FZahlZeileDaten_Text);
        daten.GetPB()->SetStatusFilter({});
        daten.GetPB()->Insert();
        fZahlZeileDaten_ID = daten.fID;
    } else {
        // No text and no record that could be read: a reference left over from a missing record is
        // cleared.
        fZahlZeileDaten_ID = 0;
    }
}

void TZahlungsverkehrZeile::DeleteDaten()
{
    // Runs after the line was written successfully. The mark is cleared at the end, so a second
    // call has nothing to do.
    if (FDeleteZahlZeileDatenID == 0)
        return;
    TBaseZahlungsZeileDaten daten;
    daten.SetKeyID(FDeleteZahlZeileDatenID);
    daten.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    daten.GetPB()->Curr();
    if (daten.GetPB()->status() == 0) {
        daten.GetPB()->SetStatusFilter({});
        daten.GetPB()->Remove();
    }
    FDeleteZahlZeileDatenID = 0;
}

bool TZahlungsverkehrZeile::BeforeInsert()
{
    // If one of the two codes is missing, both get the marker. A new line thus holds a full pair
    // of codes or none.
    if (fAB_Code == 0 || fAB_BANK_Code == 0) {
        fAB_Code = zahllaufKeinCode;
        fAB_BANK_Code = zahllaufKeinCode;
    }
    // A copied line never shares the text record of its original.
    if (fZahlZeileDaten_ID != 0) {
        // The text has to be loaded while the ID still names the original's record. With the ID at
        // 0 and the text in memory, SaveZahlZeileDaten creates a record of its own for the copy.
        LZahlZeileDaten_Text();
        fZahlZeileDaten_ID = 0;
    }
    return TBaseZahlungsverkehrZeile::BeforeInsert();
}

void TZahlungsverkehrZeile::BeforeChange()
{
    // Sort text and bank data are derived first, so that the base class already sees the final
    // values.
    UpdateSortierung();
    Update_AB_From_Aktuell();
    TBaseZahlungsverkehrZeile::BeforeChange();
    // A mark left by an earlier save that failed is dropped before the text is saved again;
    // otherwise a record that is in use might be removed.
    FDeleteZahlZeileDatenID = 0;
    SaveZahlZeileDaten();
}

void TZahlungsverkehrZeile::AfterInsert(int16_t status)
{
    TBaseZahlungsverkehrZeile::AfterInsert(status);
    // Removal of the old text record waits for status 0, since after a failed write the stored
    // line still needs it.
    if (status == 0)
        DeleteDaten();
}

void TZahlungsverkehrZeile::AfterUpdate(int16_t status)
{
    TBaseZahlungsverkehrZeile::AfterUpdate(status);
    if (status == 0)
        DeleteDaten();
}

bool TZahlungsverkehrZeile::BeforeRemove()
{
    // The details go through their own class, so that their proposal movements go with them
    // (the table cascade would remove the bare rows only).
    TZahlungsZeileDetail d;
    d.SetKeyRZahlungsverkehrZeile(fID);
    while (fID != 0 && RecFirstOfKey(&d))
        d.GetPB()->Remove();
    const bool weiter = TBaseZahlungsverkehrZeile::BeforeRemove();
    // The text record is noted here and removed in AfterRemove, once the line is really gone.
    FDeleteZahlZeileDatenID = fZahlZeileDaten_ID;
    return weiter;
}

void TZahlungsverkehrZeile::AfterRemove(int16_t status)
{
    TBaseZahlungsverkehrZeile::AfterRemove(status);
    if (status == 0)
        DeleteDaten();
}

void TZahlungsverkehrZeile::BeforeStateChange()
{
    TBaseZahlungsverkehrZeile::BeforeStateChange();
    // One object walks over many lines, as in RecalcSummen. Without this reset the next line would
    // show the text, the sums and the interest of the one before. A level or language set from
    // outside is kept.
    FSaveZahlZeileDatenCached = false;
    FZahlZeileDaten_Text.clear();
    fSummen.reset();
    isCachedZinsen = false;
}

// ================================================================ the detail

TZahlungsverkehrZeile* TZahlungsZeileDetail::LZahlungsverkehrZeile()
{
    return RecToOne<TZahlungsverkehrZeile>(this, rZahlungsZeileDetailZahlungsverkehrZeile, fZahlungsZeile_ID, true);
}

TOPHeader* TZahlungsZeileDetail::LOP_Header() { return RecToOne<TOPHeader>(this, rZahlungsZeileDetailOP_Header, fOP_Header_ID, true); }
TOPBewegung* TZahlungsZeileDetail::LOP_Bewegung()
{
    return RecToOne<TOPBewegung>(this, rZahlungsZeileDetailOP_Bewegung, fOP_Bewegung_ID, true);
}
TOPBewegung* TZahlungsZeileDetail::LOP_Bewegung_Skonto()
{
    return RecToOne<TOPBewegung>(this, rZahlungsZeileDetailOP_Bewegung_Skonto, fOP_Bew_Skonto_ID, true);
}
TOPBewegung* TZahlungsZeileDetail::LOP_Bewegung_KursD()
{
    return RecToOne<TOPBewegung>(this, rZahlungsZeileDetailOP_Bewegung_KursD, fOP_Bew_KursD_ID, true);
}
TOPBewegung* TZahlungsZeileDetail::LOP_Bewegung_SonderZ()
{
    return RecToOne<TOPBewegung>(this, rZahlungsZeileDetailOP_Bewegung_SonderZ, fOP_Bew_Sonder_ID, true);
}
TKonto* TZahlungsZeileDetail::LSonderKonto()
{
    // As with the line, the account is found by its Konto_ID key and not by the default one.
    return RecToOne<TKonto>(this, rZahlungsZeileDetailSonderKonto, fSonder_Konto_ID, true, &TKonto::SetKeyKonto_ID);
}
TZahlungsZeileDetail* TZahlungsZeileDetail::LGKKOrigZVZD()
{
    return RecToOne<TZahlungsZeileDetail>(this, rZahlungsZeileDetailGKKOrigZVZD, fGKKOrigZVZD_ID, true);
}
TZahlungsZeileDetail* TZahlungsZeileDetail::LGKKZahlungsZeileDetails()
{
    return RecToMany<TZahlungsZeileDetail>(this, rZahlungsZeileDetailGKKZahlungsZeileDetails, fID,
                                           &TZahlungsZeileDetail::SetKeyRGKKOrigZVZD);
}
TMBenutzer* TZahlungsZeileDetail::LGKKEdit_MBenutzer()
{
    return RecToOne<TMBenutzer>(this, rZahlungsZeileDetailGKKEdit_MBenutzer, fGKKEdit_MBenutzer_ID, true,
                                &TMBenutzer::SetKeySBenutzerID);
}

TbetragRec* TZahlungsZeileDetail::CalcRateSummeAm()
{
    // The flag is tested instead of the pointer, because "no instalment plan" is a result too. It
    // is set before the first early return, so the search isn't repeated in that case either.
    if (fRateSummeAmBerechnet)
        return fRateSummeAm.get();
    fRateSummeAmBerechnet = true;
    TOPHeader op;
    TBaseRatenkonfigurationOP* konf = ZahllaufLeseOP(op, fOP_Header_ID) ? op.LRatenkonfiguration() : nullptr;
    if (!konf)
        return nullptr;
    // The relation delivers the plan as a base row; it is read once more into the class that
    // RefreshFromRec takes.
    TRatenkonfigurationOP plan;
    plan.SetKeyID(konf->fID);
    plan.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    plan.GetPB()->Curr();
    if (plan.GetPB()->status() != 0)
        return nullptr;
    // The tolerance of the partner's dunning kind: the vendor's for a vendor item, else the
    // customer's; a G/L item has no partner and no tolerance.
    int32_t toleranz = 0;
    TBaseKonto konto;
    konto.SetKeyKonto_ID(op.fKonto_ID);
    konto.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    konto.GetPB()->Curr();
    int32_t mahnartID = 0;
    if (konto.GetPB()->status() == 0 && op.fKontoart_ID != -1) {
        if (op.LKontoart_Nr() == kaLieferantenkonto) {
            TBaseLieferant l;
            l.SetKeyAdresseID(konto.fLieferant_Adresse_ID);
            l.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
            l.GetPB()->Curr();
            mahnartID = l.GetPB()->status() == 0 ? int32_t(l.fMahnart_ID) : 0;
        } else if (op.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde k;
            k.SetKeyAdresseID(konto.fKunde_Adresse_ID);
            k.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
            k.GetPB()->Curr();
            mahnartID = k.GetPB()->status() == 0 ? int32_t(k.fMahnart_ID) : 0;
        }
    }
    // Without a partner or a dunning kind the tolerance stays 0.
    if (mahnartID != 0) {
        TBaseMahnart m;
        m.SetKeyID(mahnartID);
        m.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
        m.GetPB()->Curr();
        if (m.GetPB()->status() == 0)
            toleranz = m.fToleranz_Vor_Netto;
    }
    TZahlungsverkehrZeile* zeile = LZahlungsverkehrZeile();
    TZahlungsverkehr* lauf = zeile ? zeile->LZahlungsverkehr() : nullptr;
    // Instalments are judged at the date of the run. A detail without a line or run uses the
    // default date.
    const TDateTime laufDatum = lauf ? lauf->LDatum() : TDateTime();

    TRatenMgrRec mgr;
    mgr.Rechnungsdatum = op.LValuta();
    mgr.RechnungsNettotage = op.fNettotage;
    const TWaehrungDaten weh = WehForBetragRec(op.fWaehrung_ID)->Daten();
    mgr.Rechnungswaehrung = weh.Bezeichnung;
    mgr.Rechnungsbetrag = op.LSummeRechnungenFuerRate();
    mgr.RefreshFromRec(plan);
    // The part of the instalments that is open at that date, with the tolerance days taken into
    // account. It is in the currency of the item, which the amount below receives too.
    const Currency raten = mgr.RatenbetragOffenAm(laufDatum, toleranz);
    fRateSummeAm = std::make_unique<TbetragRec>(&weh, Currency(), Currency(), Currency(), aeAutomatisch);
    double kurs = 0;
    fRateSummeAm->SchreibeBetraege(&weh, nullptr, raten, Currency(), kurs, false, TDateTime());
    return fRateSummeAm.get();
}

Currency TZahlungsZeileDetail::LSummeRaten()
{
    TbetragRec* raten = CalcRateSummeAm();
    // An item without an instalment plan gives 0.
    return raten ? raten->LBetragPrimaer() : Currency();
}

void TZahlungsZeileDetail::BeforeStateChange()
{
    // The instalment sum belongs to the row that is being left and must not show up for the next
    // one.
    fRateSummeAm.reset();
    fRateSummeAmBerechnet = false;
    TBaseZahlungsZeileDetail::BeforeStateChange();
}

TDDEnum* TZahlungsZeileDetail::LFaelligkeitsart()
{
    return RecEnumRel(this, rZahlungsZeileDetailFaelligkeitsart, fFaelligkeitsart_ID);
}

void TZahlungsZeileDetail::SOP_Header(TBaseOPHeader* value)
{
    fOP_Header_ID = value ? value->fID : 0;
    // The project number is copied because an index of the details sorts by it. Setting
    // fOP_Header_ID alone would leave the former number in that order.
    SOP_Projektnummer(value ? value->LProjektnummer() : QString());
}

TDateTime TZahlungsZeileDetail::LGKKEdit_DatumUndZeit() const
{
    return TDateTime(LGKKEdit_Datum().Value() + LGKKEdit_Zeit().Value());
}

void TZahlungsZeileDetail::SGKKEdit_DatumUndZeit(TDateTime value)
{
    SGKKEdit_Datum(TDateTime(value.DatePart()));
    SGKKEdit_Zeit(TDateTime(value.TimePart()));
}

int32_t TZahlungsZeileDetail::Multiplikator()
{
    // The sign with which the detail's movements enter the sums of the line. Without an open item,
    // or when item, run, account kind or mode can't be determined, it is 1.
    if (fOP_Header_ID == 0)
        return 1;
    TBaseOPHeader op;
    op.SetKeyID(fOP_Header_ID);
    op.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    op.GetPB()->Curr();
    TZahlungsverkehrZeile* zeile = LZahlungsverkehrZeile();
    TZahlungsverkehr* lauf = zeile ? zeile->LZahlungsverkehr() : nullptr;
    if (op.GetPB()->status() != 0 || !lauf || op.fKontoart_ID == -1 || lauf->fZahlungsverkehrModus_ID == -1)
        return 1;
    const TKontoart art = op.LKontoart_Nr();
    const TZVModus modus = lauf->LZahlungsverkehrModus_Nr();
    // In a payment run a customer's item counts against the vendors' items. In a collection or
    // dunning run it is the other way round, and the vendor's item gets the minus.
    if (art == kaKundenkonto && modus == zvZahlung)
        return -1;
    if (art == kaLieferantenkonto && (modus == zvEinziehung || modus == zvMahnung))
        return -1;
    return 1;
}

Currency TZahlungsZeileDetail::LMahnbetrag_Inl()
{
    // Without an item there is no rate to convert with, and an amount of 0 needs none.
    if (fOP_Header_ID == 0 || fMahnbetrag == Currency())
        return Currency();
    TOPHeader op;
    op.SetKeyID(fOP_Header_ID);
    op.GetPB()->Curr();
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    // An item in the home currency needs no conversion.
    if (inland && op.fWaehrung_ID == inland->ID)
        return fMahnbetrag;
    // The rate comes from the item itself: its origin amount in both currencies or, if that is
    // missing or zero, its open amount.
    const TbetragRec* summe = op.LSummeEntstehung();
    if (!summe || summe->CompareAllZero())
        summe = op.LSummeOffen();
    // The primary amount is the divisor below, so it must not be zero.
    if (!summe || summe->CompareAllZero() || summe->LBetragPrimaer() == Currency())
        return Currency();
    // Converts in proportion: dunning 50 of an item over 200, worth 180 in home currency, gives 50
    // * 180 / 200 = 45.00.
    return RoundExtC(Currency(fMahnbetrag) * summe->LBetragInland() / summe->LBetragPrimaer(), 2);
}

void TZahlungsZeileDetail::AfterRemove(int16_t status)
{
    TBaseZahlungsZeileDetail::AfterRemove(status);
    // The movements stay when the detail itself could not be removed.
    if (status != 0)
        return;
    TBaseOPBewegung mv;
    for (int32_t id : {fOP_Bewegung_ID, fOP_Bew_Skonto_ID, fOP_Bew_KursD_ID, fOP_Bew_Sonder_ID}) {
        if (!ZahllaufLeseBewegung(mv, id) || mv.fZahlungsstatus_ID == -1)
            continue;
        const TZahlungstatus s = mv.LZahlungsstatus_Nr();
        // Proposals and inactive movements exist for this detail and go with it. Booked movements,
        // and those without a status, remain with the open item.
        if (s != zsVorschlag && s != zsInaktiv)
            continue;
        // The item's ID is taken out first, because the check of its paid state comes after the
        // movement is gone and must no longer count it.
        const int32_t op = mv.fOPHeader_ID;
        mv.GetPB()->SetStatusFilter({});
        mv.GetPB()->Remove();
        ZahllaufBezahltPruefen(op);
    }
}

void TZahlungsZeileDetail::SetZVVorschlaegeInaktiv()
{
    RunInTransaction([&] {
        TBaseOPBewegung mv;
        int32_t op = 0;
        // Payment first, then discount. The break means that a missing or already inactive payment
        // movement leaves the discount as it is.
        for (int32_t id : {fOP_Bewegung_ID, fOP_Bew_Skonto_ID}) {
            if (!ZahllaufLeseBewegung(mv, id) || (mv.fZahlungsstatus_ID != -1 && mv.LZahlungsstatus_Nr() == zsInaktiv))
                break;
            if (id == fOP_Bewegung_ID)
                op = mv.fOPHeader_ID;
            // An inactive proposal must not refer to an account movement any longer.
            mv.fKontoBew_ID = 0;
            mv.SZahlungsstatus_Nr(zsInaktiv);
            mv.GetPB()->SetStatusFilter({});
            mv.GetPB()->Update();
        }
        // When the payment movement was already inactive, the loop ended before the item was
        // noted. It is read here, so that the paid state is checked in this case too.
        if (op == 0 && ZahllaufLeseBewegung(mv, fOP_Bewegung_ID))
            op = mv.fOPHeader_ID;
        ZahllaufBezahltPruefen(op);
    });
}

namespace {

TLandesregel zahllaufRegelDerNation(int32_t nationID)
{
    // No nation, a missing one, or one without an internal assignment all give lrKeine, so the
    // caller has a single value to compare.
    if (nationID == 0)
        return lrKeine;
    TBaseNation n;
    n.SetKeyID(nationID);
    n.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    n.GetPB()->Curr();
    if (n.GetPB()->status() != 0 || n.fInterne_Zuordnung_ID == -1)
        return lrKeine;
    return n.LInterne_Zuordnung_Nr();
}

TLandesregel zahllaufRegelDesHausfinanzamts(int32_t hausfinanzamtID)
{
    // A tax office has the rule of the nation it belongs to; a missing office gives lrKeine as
    // well.
    if (hausfinanzamtID == 0)
        return lrKeine;
    TBaseHausfinanzamt hf;
    hf.SetKeyID(hausfinanzamtID);
    hf.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    hf.GetPB()->Curr();
    return hf.GetPB()->status() == 0 ? zahllaufRegelDerNation(hf.fNation_ID) : lrKeine;
}

} // namespace

bool TZahlungsZeileDetail::GKKZahlungMoeglichEx(TLandesregel lr)
{
    // The detail needs an open item and a payment movement. One that refers to an original detail
    // is itself the result of such a split and can't be split again.
    if (fOP_Bewegung_ID == 0 || fGKKOrigZVZD_ID != 0 || fOP_Header_ID == 0)
        return false;
    TOPHeader op;
    if (!ZahllaufLeseOP(op, fOP_Header_ID))
        return false;
    TBaseOPBewegung entstehung;
    // The invoice must have been booked, since the journal entry examined below is found through
    // the account movement of the item's origin.
    if (!ZahllaufLeseBewegung(entstehung, ZahllaufEntstehungID(op)) || entstehung.fKontoBew_ID == 0)
        return false;
    TBaseKontoBewegung k;
    k.SetKeyID(entstehung.fKontoBew_ID);
    k.GetPB()->SetStatusFilter({zahllaufNichtGefunden});
    k.GetPB()->Curr();
    // Only vendor items qualify, and the movement must belong to a journal entry.
    if (k.GetPB()->status() != 0 || k.fKontoart_ID == -1 || k.LKontoart_Nr() != kaLieferantenkonto || k.fJouHead_ID == 0)
        return false;
    const int32_t kopf = k.fJouHead_ID;
    // The lines wanted stand on the other side of the entry from the vendor: if the vendor is in
    // credit, they are in debit.
    const bool gegenSeite = !bool(k.fSollbuchung);
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(kopf);
    // Starts at the first movement of the journal entry and ends when the index moves on to
    // another one. A single matching line is enough for true.
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopf; m.GetPB()->Next()) {
        // From here on lines are sorted out: first whatever is no main posting or stands on the
        // vendor's side, then accounts outside the general ledger.
        if (m.fBuchungstyp_ID == -1 || m.LBuchungstyp_Nr() != btHaupt || bool(m.fSollbuchung) != gegenSeite)
            continue;
        if (m.fKontoart_ID == -1 || m.LKontoart_Nr() != kaSachkonto)
            continue;
        // The supply has to be a construction service with a VAT nation set.
        if (m.fLI_UID_Lieferart_ID == -1 || m.LLI_UID_Lieferart_Nr() != llBauleistung || m.fMwst_Nation_ID == 0)
            continue;
        // Both the tax office and the VAT nation of the line must lead to the rule asked for; one
        // of them alone doesn't suffice.
        if (zahllaufRegelDesHausfinanzamts(m.fMwst_Hausf_ID) == lr && zahllaufRegelDerNation(m.fMwst_Nation_ID) == lr)
            return true;
    }
    return false;
}

void TZahlungsZeileDetail::SImportSkonto(Currency value)
{
    // A detail without open item has nothing to import. Its run and lines stay as they are:
    // clearing empty lines is the importer's own business, never a side effect of a setter.
    if (fOP_Header_ID == 0)
        return;
    // Setting the discount also creates the payment movement from FImportBetrag, so the import
    // amount has to be set first. Each call inserts new movements. The transaction keeps
    // movements, detail and sums of the run together.
    RunInTransaction([&] {
        TBaseOPHeader op;
        op.SetKeyID(fOP_Header_ID);
        op.GetPB()->Curr();
        TBaseOPBewegung letzte;
        // Index 3 ends with the highest number used so far. Payment and discount share the next
        // one, so they can be found together; an empty file starts at 1.
        letzte.GetPB()->SetKeyNo(3);
        letzte.GetPB()->SetStatusFilter({zahllaufDateiende});
        letzte.GetPB()->Last();
        const int32_t findIt = letzte.GetPB()->status() == 0 ? letzte.fFindIt + 1 : 1;
        const TWaehrungDaten weh = WehForBetragRec(op.fWaehrung_ID)->Daten();
        auto bewegung = [&](Currency betrag, TBuchvorgang vorgang) {
            TBaseOPBewegung mv;
            mv.Init();
            mv.fOPHeader_ID = op.fID;
            mv.fFindIt = findIt;
            TbetragRec b(&weh, Currency(), Currency(), Currency(), aeAutomatisch);
            double kurs = 0;
            // Payments are stored with a minus sign: an import of 100 becomes -100. RecalcSummen
            // turns the sign back for the run.
            b.SchreibeBetraege(&weh, nullptr, -betrag, Currency(), kurs, false, TDateTime());
            b.SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
            mv.SZahlungsstatus_Nr(zsVorschlag);
            mv.SBuchvorgang_Nr(vorgang);
            mv.GetPB()->Insert();
            return int32_t(mv.fID);
        };
        // The payment movement is created even when its amount is 0, while a discount of 0 gets no
        // movement.
        fOP_Bewegung_ID = bewegung(FImportBetrag, bvZahlung);
        if (value != Currency())
            fOP_Bew_Skonto_ID = bewegung(value, bvSkonto);
        // The detail is stored with the new movement IDs before the sums are calculated, because
        // the line reads its details from the database again.
        GetPB()->Update();
        if (TZahlungsverkehrZeile* zeile = LZahlungsverkehrZeile())
            if (TZahlungsverkehr* lauf = zeile->LZahlungsverkehr()) {
                // The new movements change the sums: the cache is emptied before it is
                // refilled, or a run keeps the sums of its first import.
                lauf->RecalcSummen(true);
                lauf->RecalcSummen(false);
                lauf->GetPB()->Update();
            }
        // Comes last, when all movements of the item are in place.
        ZahllaufBezahltPruefen(op.fID);
    });
}

// ================================================================ class tables

// Formulas, print lists and browsers reach the relations and computed values by these names.
#define ZL_PP_CURR(C, Name) {#Name, GetTypeInfoPP(tikCurrency), QK_GETCURR(C, L##Name)}
#define ZL_PP_STR(C, Name) {#Name, GetTypeInfoPP(tikString), QK_GETSTR(C, L##Name)}
#define ZL_PP_INT(C, Name, Getter) {#Name, GetTypeInfoPP(tikInteger), QK_GETORD(C, Getter)}

QK_DEFINE_CLASS_EX(TZahlungsverkehr, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TZahlungsverkehr, Zahlungsverkehr, Status),
        QK_PP_ENUM(TZahlungsverkehr, Zahlungsverkehr, ZahlungsverkehrModus),
        QK_PP_ENUM(TZahlungsverkehr, Zahlungsverkehr, ZV_Zahlart),
        QK_PP_ENUM(TZahlungsverkehr, Zahlungsverkehr, Sortiert_Nach),
        QK_PP_ENUM(TZahlungsverkehr, Zahlungsverkehr, UNDO_Status),
        QK_PP_REF(TZahlungsverkehr, Hausbank, THausbank, fHausbank_ID),
        QK_PP_LIST(TZahlungsverkehr, ZahlungsverkehrZeilen, TZahlungsverkehrZeile),
        QK_PP_LIST(TZahlungsverkehr, ZahlungsverkehrZeilen_Konto, TZahlungsverkehrZeile),
        QK_PP_LIST(TZahlungsverkehr, ZahlungsverkehrZeilen_EB_IDX, TZahlungsverkehrZeile),
        QK_PP_LIST(TZahlungsverkehr, ZahlungsverkehrZeilen_Sortiert, TZahlungsverkehrZeile),
        {"Zahlungseingang_Zahlungsverkehr", RecPPType<TBaseZahlungseingang>(),
         QK_GETOBJ(TBaseZahlungsverkehr, LZahlungseingang_Zahlungsverkehr)},
        {"HFU_DatumZeit", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TZahlungsverkehr, LHFU_DatumZeit),
         [](void* i, const TPropInfo&, const TPropData& v) {
             // A value set by name arrives as a floating-point number and goes through the setter
             // that fills the date and the time field together.
             qk_rtti::cast<TZahlungsverkehr>(i)->SHFU_DatumZeit(TDateTime(double(v.Float)));
         }},
    });
})

QK_DEFINE_CLASS_EX(TZahlungsverkehrZeile, "DMandantKl", [](auto& m) {
    // Reading one of the sums by name fills the line's cache like a direct call.
    // ZahlZeileDaten_Text is kept as bytes and is converted to and from a string at this point.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, Status),
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, Spesen_Zu_Lasten),
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, Df_Auslandsueberw),
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, Scheck_Sendung),
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, Bankgeschaeft_Kz),
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, Zahlungs_Titel),
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, AB_Kontoverbindung),
        QK_PP_ENUM(TZahlungsverkehrZeile, ZahlungsverkehrZeile, AB_Bankkontoeingart),
        QK_PP_REF(TZahlungsverkehrZeile, Zahlungsverkehr, TZahlungsverkehr, fZahlungsverkehr_ID),
        QK_PP_REF(TZahlungsverkehrZeile, Konto, TKonto, fKonto_ID),
        QK_PP_REF(TZahlungsverkehrZeile, Waehrung, TWaehrung, fWaehrung_ID),
        QK_PP_REF(TZahlungsverkehrZeile, Abrechnungs_Waehrung, TWaehrung, fAbrechnungsWEH_ID),
        QK_PP_REF(TZahlungsverkehrZeile, Adresse_Bank_Aktuell, TAdresseBank, fAdresse_Bank_ID),
        {"ZahlungsZeileDaten", RecPPType<TBaseZahlungsZeileDaten>(), QK_GETOBJ(TBaseZahlungsverkehrZeile, LZahlungsZeileDaten)},
        QK_PP_LIST(TZahlungsverkehrZeile, ZahlungsZeileDetails, TZahlungsZeileDetail),
        QK_PP_LIST(TZahlungsverkehrZeile, ZahlungsZeileDetails_ID, TZahlungsZeileDetail),
        QK_PP_LIST(TZahlungsverkehrZeile, ZahlungsZeileDetails_Faellig_Am_ID, TZahlungsZeileDetail),
        QK_PP_LIST(TZahlungsverkehrZeile, ZahlungsZeileDetails_OP_Projektnummer_Faellig_Am_ID, TZahlungsZeileDetail),
        ZL_PP_CURR(TZahlungsverkehrZeile, SummeBetrag),
        ZL_PP_CURR(TZahlungsverkehrZeile, SummeSkonto),
        ZL_PP_CURR(TZahlungsverkehrZeile, SummeSonderZ),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeBetragRec", LSummeBetragRec),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeRechnungsBetragRec", LSummeRechnungsBetragRec),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeOffenBetragRec", LSummeOffenBetragRec),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeSkontoRec", LSummeSkontoRec),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeSonderZRec", LSummeSonderZRec),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeBuchBetragRec", LSummeBuchBetragRec),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeBuchSkontoRec", LSummeBuchSkontoRec),
        QK_PP_BETRAG(TZahlungsverkehrZeile, "SummeBuchSonderZRec", LSummeBuchSonderZRec),
        QK_PP_LIST(TZahlungsverkehrZeile, ErsteZeile, TZahlungsZeileDetail),
        ZL_PP_INT(TZahlungsverkehrZeile, DetailZeilenCount, LDetailZeilenCount),
        ZL_PP_CURR(TZahlungsverkehrZeile, SummeMahnbetrag),
        ZL_PP_CURR(TZahlungsverkehrZeile, SummeMahnbetrag_Inl),
        ZL_PP_INT(TZahlungsverkehrZeile, HoechsteMahnstufe, LHoechsteMahnstufe),
        ZL_PP_CURR(TZahlungsverkehrZeile, Verzugszinsen),
        ZL_PP_CURR(TZahlungsverkehrZeile, MahnSpesen),
        ZL_PP_STR(TZahlungsverkehrZeile, KopfText),
        ZL_PP_STR(TZahlungsverkehrZeile, FussText),
        ZL_PP_STR(TZahlungsverkehrZeile, HTMLEMailText),
        ZL_PP_STR(TZahlungsverkehrZeile, Bankeinzugsmitteilung_Kopftext),
        ZL_PP_STR(TZahlungsverkehrZeile, Bankeinzugsmitteilung_Fusstext),
        ZL_PP_STR(TZahlungsverkehrZeile, Ueberweisungsmitteilung_Kopftext),
        ZL_PP_STR(TZahlungsverkehrZeile, Ueberweisungsmitteilung_Fusstext),
        ZL_PP_STR(TZahlungsverkehrZeile, Spezialtext),
        QK_PP_LIST(TZahlungsverkehrZeile, Adresse_Bank, TAdresseBank),
        {"ZahlZeileDaten_Text", GetTypeInfoPP(tikString),
         [](void* i, const TPropInfo&, TPropData& o) { o.Str = AnsiToStr(qk_rtti::cast<TZahlungsverkehrZeile>(i)->LZahlZeileDaten_Text()); },
         [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TZahlungsverkehrZeile>(i)->SZahlZeileDaten_Text(StrToAnsi(v.Str)); }},
    });
})

QK_DEFINE_CLASS_EX(TZahlungsZeileDetail, "DMandantKl", [](auto& m) {
    // Setting ImportSkonto by name runs the setter that inserts movements, so an import assigns
    // ImportBetrag before it. OP_Header has its own setter, which copies the project number along.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TZahlungsZeileDetail, ZahlungsZeileDetail, Faelligkeitsart),
        {"OP_Header", RecPPType<TOPHeader>(), QK_GETOBJ(TZahlungsZeileDetail, LOP_Header),
         QK_SETOBJ(TZahlungsZeileDetail, TBaseOPHeader, SOP_Header)},
        QK_PP_REF(TZahlungsZeileDetail, ZahlungsverkehrZeile, TZahlungsverkehrZeile, fZahlungsZeile_ID),
        QK_PP_REF(TZahlungsZeileDetail, OP_Bewegung, TOPBewegung, fOP_Bewegung_ID),
        QK_PP_REF(TZahlungsZeileDetail, OP_Bewegung_Skonto, TOPBewegung, fOP_Bew_Skonto_ID),
        QK_PP_REF(TZahlungsZeileDetail, OP_Bewegung_KursD, TOPBewegung, fOP_Bew_KursD_ID),
        QK_PP_REF(TZahlungsZeileDetail, OP_Bewegung_SonderZ, TOPBewegung, fOP_Bew_Sonder_ID),
        QK_PP_REF(TZahlungsZeileDetail, SonderKonto, TKonto, fSonder_Konto_ID),
        QK_PP_REF(TZahlungsZeileDetail, GKKOrigZVZD, TZahlungsZeileDetail, fGKKOrigZVZD_ID),
        {"GKKEdit_MBenutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TZahlungsZeileDetail, LGKKEdit_MBenutzer),
         QK_SETOBJ(TZahlungsZeileDetail, TBaseMBenutzer, SGKKEdit_MBenutzer)},
        QK_PP_LIST(TZahlungsZeileDetail, GKKZahlungsZeileDetails, TZahlungsZeileDetail),
        ZL_PP_INT(TZahlungsZeileDetail, Multiplikator, Multiplikator),
        ZL_PP_CURR(TZahlungsZeileDetail, Mahnbetrag_Inl),
        ZL_PP_CURR(TZahlungsZeileDetail, SummeRaten),
        {"ImportBetrag", GetTypeInfoPP(tikCurrency), QK_GETCURR(TZahlungsZeileDetail, LImportBetrag),
         QK_SETCURR(TZahlungsZeileDetail, SImportBetrag)},
        {"ImportSkonto", GetTypeInfoPP(tikCurrency), QK_GETCURR(TZahlungsZeileDetail, LImportSkonto),
         QK_SETCURR(TZahlungsZeileDetail, SImportSkonto)},
        {"GKKZahlungMoeglich", GetTypeInfoPP(tikBoolean), QK_GETORD(TZahlungsZeileDetail, GKKZahlungMoeglich)},
        {"GKKEdit_DatumUndZeit", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TZahlungsZeileDetail, LGKKEdit_DatumUndZeit),
         [](void* i, const TPropInfo&, const TPropData& v) {
             qk_rtti::cast<TZahlungsZeileDetail>(i)->SGKKEdit_DatumUndZeit(TDateTime(double(v.Float)));
         }},
    });
})

#undef ZL_PP_CURR
#undef ZL_PP_STR
#undef ZL_PP_INT
