// The proposal editor's VAT payment: "UVA" turns the payable amount of a chosen VAT return into
// a payment line to the tax office's payment vendor.

#include "app/payments/forms/FZahlungsverkehrD.h"

#include "app/payments/ZVZeilen.h"
#include "app/vat/UVABerechnung.h"
#include "app/vat/forms/FUVAB.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "app/settlement/OPBerechnungItem.h"

#include "base/forms/UiServices.h"
#include "base/records/SSTypes.h"
#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QPushButton>

namespace {

// Lets a grouped IBAN be compared with one typed without blanks: "AT12 3456" and "AT123456" become
// equal.
QString ohneLeer(QString s) { return s.remove(u' '); }

// The nation's currency, or the euro for another EU currency while the euro exists.
int32_t zahlWaehrung(const TBaseNation& nation)
{
    // The nation's own currency id is the answer in each case without a euro to change to: an
    // unreadable currency, one outside the EU set, the euro itself, or no currency named "EUR" in
    // the table.
    TBaseWaehrung w;
    if (!OPLiesID(w, nation.fWaehrung_ID))
        return nation.fWaehrung_ID;
    if (!w.fEU_Waehrung || w.LBezeichnung().trimmed() == QLatin1String("EUR"))
        return w.fID;
    TBaseWaehrung e;
    e.GetPB()->SetStatusFilter({4, 9});
    for (e.GetPB()->First(); e.GetPB()->status() == 0; e.GetPB()->Next())
        if (e.LBezeichnung().trimmed() == QLatin1String("EUR"))
            return e.fID;
    return w.fID;
}

// Returns 0 both for an empty date and for a date outside the fiscal years, so a caller must
// exclude 0 before comparing two results.
int32_t buchungsjahrID(TDateTime datum)
{
    std::unique_ptr<TBuchungsjahr> bj = datum != TDateTime(NullDateTime) ? TBuchungsjahr::CreateByDate(datum) : nullptr;
    return bj ? int32_t(bj->fID) : 0;
}

} // namespace

void TfmZahlungsverkehrD::nbUVAClick()
{
    if (fNeu || !nbUVA->isEnabled())
        return;
    // The browser opens as a selection list directly below the button. Leaving it without a choice
    // changes nothing.
    std::unique_ptr<TfmUVAB> b(TFormBaseBrowse::CreateAsSelect<TfmUVAB>(nullptr, bsSelect));
    b->InitFuerZahlungsverkehr();
    if (b->ShowModalAndSelect(QRect(nbUVA->mapToGlobal(QPoint(0, nbUVA->height())), nbUVA->size())) != mrOk)
        return;
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    auto* gewaehlt = dynamic_cast<TBaseUVA*>(rec.get());
    if (!gewaehlt)
        return;
    // The selected record is of the browser's base type, so the return is read again by id as the
    // full type that the payment needs.
    TUVA uva;
    if (!OPLiesID(uva, gewaehlt->fID))
        return;
    UVAZahlungErstellen(uva);
}

// Works in stages: check the tax office and its vendor, calculate the amount, store the item with
// its movement, add the line, and complete the line's texts. Amount and master data are settled
// before an item is written, so a refused return leaves no item behind.
void TfmZahlungsverkehrD::UVAZahlungErstellen(TUVA& uva)
{
    THausfinanzamt hf;
    if (!OPLiesID(hf, uva.fHausfinanzamt_ID))
        throw EValidationViolation(QStringLiteral("Das Hausfinanzamt der UVA existiert nicht mehr."));
    TLieferant lief;
    if (hf.fZVLieferant_ID == 0 || !OPLiesID(lief, hf.fZVLieferant_ID))
        throw EValidationViolation(QStringLiteral("ZV-Lieferant in Hausfinanzamt nicht hinterlegt!"));
    TAdresseBank ab;
    if (lief.fAdresse_Bank_ID == 0 || !OPLiesID(ab, lief.fAdresse_Bank_ID))
        throw EValidationViolation(QStringLiteral("Bankverbindung in ZV-Lieferant in Hausfinanzamt nicht hinterlegt!"));
    TKonto* kontoP = lief.LKonto();
    if (!kontoP)
        throw EValidationViolation(QStringLiteral("ZV-Lieferant in Hausfinanzamt nicht hinterlegt!"));
    const int32_t kontoID = kontoP->fID;
    const QString ktonr = kontoP->LKtonr().trimmed();
    TFinanzamt fa;
    // The tax office is optional. Without it the comparison of the bank accounts is skipped and
    // its number stays empty in the line.
    const bool mitFA = hf.fFinanzamt_ID != 0 && OPLiesID(fa, hf.fFinanzamt_ID);
    const QString faKonto = mitFA ? fa.LBankkonto().trimmed() : QString();

    // The vendor pays to the account the tax office names.
    if (mitFA && ohneLeer(ab.LIBANGruppiert()) != ohneLeer(faKonto)) {
        const QString t = QStringLiteral("Bankverbindung in ZV-Lieferant ") + ktonr + QStringLiteral(" (") + ab.LIBANGruppiert()
                          + QStringLiteral(") und \r\nFinanzamt (") + faKonto + QStringLiteral(") stimmt nicht überein!");
        // Declining ends the payment with the same text as an exception, because the line would
        // otherwise go to an account that differs from the tax office's.
        if (UiServices().MessageDlg(t + QStringLiteral("\r\nSoll die neue Bankverbindung aus dem Finanzamt ") + faKonto
                                        + QStringLiteral(" übernommen werden?"),
                                    mtConfirmation, mbYesNo, 0)
            != mrYes)
            throw EValidationViolation(t + QStringLiteral("\r\nBitte manuell korrigieren."));
        // This change has its own transaction and therefore stays even if a later step refuses the
        // payment.
        RunInTransaction([&] {
            ab.SBankkonto(faKonto);
            ab.GetPB()->Update();
        });
    }

    TBaseNation nation;
    if (!OPLiesID(nation, hf.fNation_ID))
        throw EValidationViolation(QStringLiteral("Die Nation des Hausfinanzamts existiert nicht mehr."));
    const int32_t periode = uva.fMwst_Periode;
    const int32_t waehrungID = zahlWaehrung(nation);
    // The period is a number of the form year times 100 plus month, so Austria and 202403 give the
    // item number "AT202403".
    const QString nummer = nation.LISO_Code().trimmed() + QString::number(periode);
    const TDateTime heute = TDateTime::FromDate(UiServices().Now().date());
    const TDateTime belegDatum = fLauf->LDatum();

    // The return's payable amount: its sum and self-assessment less the credit, as a payment.
    TUVABerechnung rechnung;
    TUVAData& d = rechnung.UVARecord();
    // The setting is looked up for the month of the period. Without data for it, or with the kind
    // -1, the return counts as monthly.
    const bool quartal = [&] {
        TBaseHausfinanzamtBJ* bj = hf.BJDaten(TDateTime::FromDate(QDate(periode / 100, periode % 100, 1)));
        return bj && bj->fUVA_Art_ID != -1 && bj->LUVA_Art_Nr() == uaVierteljj;
    }();
    // A quarterly return carries its last month as the period: 202403 starts at 202401.
    // Subtracting 2 stays within the year because a quarter ends in month 3 at the earliest.
    d.von = quartal ? periode - 2 : periode;
    d.bis = periode;
    d.isZM = false;
    d.IstUVA = true;
    d.Jahreserklaerung = false;
    d.Probedruck = true;
    d.SHausfinanzamt(&hf);
    rechnung.BerechneUVA();
    d.BerechneSelbstbemessung(true);
    std::optional<TWaehrungDaten> zielWaehrung = TMandantInlandDatenbank::Waehrung(waehrungID);
    // The sum starts at zero in the return's currency, and a missing part is simply not added.
    TbetragRec summe(d.Waehrung(), Currency(), Currency(), Currency(), aeNicht);
    if (d.Summe())
        summe.Addition(d.Summe());
    if (d.SelbstBemessungSumme())
        summe.Addition(d.SelbstBemessungSumme());
    // The return counts in its own currency (the credit too); the payment takes that amount
    // in the currency paid, all its parts at the rate of the movement's document date.
    Currency zuZahlen = summe.CurrencyFromWEH(d.Waehrung()) - d.FAGuthaben;
    // If the currency to pay in cannot be determined, the amount stays in the return's currency
    // and no conversion takes place.
    const TWaehrungDaten* zahlIn = zielWaehrung ? &*zielWaehrung : d.Waehrung();
    if (zahlIn && d.Waehrung() && zahlIn->ID != d.Waehrung()->ID)
        zuZahlen = RoundExtC(WaehrungUmrechnenAnkauf(zuZahlen, d.Waehrung(), zahlIn, belegDatum), 2);
    TbetragRec betrag(zahlIn, Currency(), Currency(), Currency(), aeNicht);
    double kurs = 0;
    // A payment is negative in the proposal. With a sum of 1,200.00 and a credit of 200.00,
    // 1,000.00 is payable and the amount becomes -1,000.00.
    betrag.SchreibeBetraege(zahlIn, nullptr, -zuZahlen, Currency(), kurs, true, belegDatum);
    const Currency pri = betrag.InternBetragPri();
    if (pri == Currency())
        throw EValidationViolation(QStringLiteral("Der Betrag ist 0,00 und kann nicht überwiesen werden!"));
    // A positive amount is money owed by the tax office: 50.00 in the company's favour arrives
    // here as 50.00 and cannot be transferred.
    if (pri > Currency())
        throw EValidationViolation(QStringLiteral("Der Guthabenbetrag von ") + FormatFloat(QStringLiteral("#,##0.00"), pri.ToDouble())
                                   + QStringLiteral(" kann nicht überwiesen werden!"));

    // The vendor's item of the period and day (a second payment adds to it) and its movement.
    int32_t opID = 0, bewegungID = 0;
    // Item and movement are stored together; their ids leave through the outer variables because
    // adding the line needs them after the transaction.
    RunInTransaction([&] {
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        op.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), nummer, heute);
        op.GetPB()->Curr();
        // An item found under the key is used again only if its currency agrees, since the
        // movement is stored in the currency paid.
        if (op.GetPB()->status() != 0 || int32_t(op.fWaehrung_ID) != waehrungID) {
            op.Init();
            op.SKonto(kontoP);
            op.InitFromStammdaten(false);
            // The bank connection checked above replaces whatever InitFromStammdaten has set, so
            // it must be assigned after it.
            op.fAdresse_Bank_ID = ab.fID;
            op.fWaehrung_ID = waehrungID;
            op.SOP_Datum(heute);
            op.SValuta(heute);
            op.fProjekt_ID = 0;
            op.SProjektnummer(QString());
            op.SOP_Nummer(nummer);
            op.SLI_Zahlart_Nr(zlUeberweisung);
            op.GetPB()->Insert();
        }
        opID = op.fID;
        TBaseOPBewegung mv;
        mv.Init();
        mv.fOPHeader_ID = op.fID;
        // The movement gets a group number of its own, which keeps it apart from earlier payments
        // on the same item.
        mv.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        // The movement bears the run's date, the same one that the conversion used, while the item
        // is dated today.
        mv.SBelegdatum(belegDatum);
        mv.SBelegnummer(nummer);
        mv.SOP_Bearbeitung_Nr(opBildung);
        mv.SBuchvorgang_Nr(bvZahlung);
        mv.SZahlungsstatus_Nr(zsVorschlag);
        betrag.SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        mv.GetPB()->Insert();
        bewegungID = mv.fID;
    });

    // A movement no line took is removed again: no proposal is left without its line.
    const ZVLauf::TZVZeileErgebnis e
        = ZeileMitBewegung(opID, betrag, ZVLauf::zaNeueZeile, bewegungID, {bewegungID}, [this] { SpeichereZV(); });
    // ZeileMitBewegung has removed the movement by now, so there is nothing left to undo.
    if (e.zeileID == 0)
        return;

    TZahlungsverkehrZeile zeile;
    if (OPLiesID(zeile, e.zeileID)) {
        zeile.SVerwendungszweck(d.SEPA_Verwendungszweck());
        if (nation.LInterne_Zuordnung_Nr() == lrOesterreich) {
            // With the office number 12 and the tax number 345/6789 the text is "12-345/6789";
            // without a tax office record it begins with the hyphen.
            zeile.SKundendaten((mitFA ? fa.LFA_Nummer_Neu().trimmed() : QString()) + u'-' + hf.LSteuernummer().trimmed());
            const int32_t bjUVA = buchungsjahrID(d.bisDatum());
            const int32_t bjLauf = buchungsjahrID(fLauf->LDatum());
            // The value is 1 when the end of the return and the run fall into the same fiscal
            // year. A return whose end lies in no fiscal year gets 2, even if the run has none
            // either.
            zeile.fFinazamtszahlung = bjUVA != 0 && bjUVA == bjLauf ? 1 : 2;
        }
        RunInTransaction([&] { zeile.GetPB()->Update(); });
    }
    ZeileZeigen(e.zeileID);
}
