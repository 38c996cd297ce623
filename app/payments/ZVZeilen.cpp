/*
 * Puts open items into the lines of payment, collection and dunning runs and keeps lines, proposal
 * movements and totals in step when items are added, removed or regrouped. AddZVZeileDetail
 * settles the run and the bank connection first, then finds or creates a line, writes the
 * movements and the detail, and has the group split again when the line pays nothing. Line sums
 * are negative when the line pays. Deletions go through DeleteZVZD, which also undoes linked
 * contractor-liability bookings. An active TZeilenSummenCache is shared through one module-wide
 * pointer, so adding and deleting must update or drop its entries. Record IDs are mostly gathered
 * before records are changed, because removing or moving them would disturb a key walk.
 */
#include "app/payments/ZVZeilen.h"

#include "app/payments/ZVZahlart.h"
#include "app/payments/ZVZeileDetail.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/utils/DivUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"

#include <QtCore/QSet>

#include <algorithm>
#include <climits>

namespace ZVLauf {

namespace zvzeilen {

const QString kAbbruch = QStringLiteral("Abbruch durch Benutzer!");

// Any answer other than Yes counts as No.
bool frage(const QString& text) { return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes; }

// Used when the user declines a required new run. The kind questions come before the transaction
// in AddZVZeileDetail, so no line or detail has been written at that point.
[[noreturn]] void abbrechen() { throw ESilentRIViolation(kAbbruch); }

bool istSEPAUeberweisung(TZV_Zahlart z) { return z == zzSEPAUeberw || z == zzSEPAUeberw2; }
bool istSEPAEinzug(TZV_Zahlart z) { return z == zzSEPAEinzug || z == zzSEPAEinzug2; }
bool istScheck(TZV_Zahlart z) { return z == zzInlandScheck || z == zzAuslandscheck; }

bool hausbankIstUS(TBaseZahlungsverkehr& lauf)
{
    THausbank hb;
    TBaseNation n;
    return lauf.fHausbank_ID != 0 && OPLiesID(hb, lauf.fHausbank_ID) && OPLiesID(n, hb.fNation_ID)
           && n.LISO_Code().trimmed() == QStringLiteral("US");
}

// The sign the details' amounts get in the line sums.
int32_t vorzeichen(TKontoart art, TZVModus modus)
{
    // A refund to a customer and a vendor's item outside a payment run go against the account's
    // usual direction, so their amounts are turned. Every other combination keeps its sign.
    if (art == kaKundenkonto && modus == zvZahlung)
        return -1;
    if (art == kaLieferantenkonto && modus != zvZahlung)
        return -1;
    return 1;
}

// A proposal movement of the item with the amount as stored (signed as the payment).
int32_t vorschlagsBewegung(TBaseOPHeader& op, int32_t findIt, const TbetragRec& betrag, TBuchvorgang vorgang, TDateTime datum)
{
    TBaseOPBewegung mv;
    mv.Init();
    mv.fOPHeader_ID = op.fID;
    // The payment, discount and special movements of one detail carry the same number, which is
    // how they can later be switched together.
    mv.fFindIt = findIt;
    betrag.SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    mv.SZahlungsstatus_Nr(zsVorschlag);
    mv.SBuchvorgang_Nr(vorgang);
    mv.SBelegdatum(datum);
    mv.GetPB()->Insert();
    return mv.fID;
}

// The highest line number of a group below the frozen numbers (0: none).
int32_t hoechsteZeilennummer(int32_t laufID, int32_t kontoID, int32_t bankID, int32_t wehID)
{
    TBaseZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyKonto(laufID, kontoID, bankID, wehID, 999);
    z.GetPB()->Get(11);
    if (z.GetPB()->status() != 0 || int32_t(z.fZahlungsverkehr_ID) != laufID || int32_t(z.fKonto_ID) != kontoID
        || int32_t(z.fAdresse_Bank_ID) != bankID || int32_t(z.fWaehrung_ID) != wehID)
        return 0;
    return z.fZeilennummer;
}

int32_t detailAnzahl(int32_t zeileID) { return int32_t(DetailIDs(zeileID).size()); }

// The record layer's empty date (a date field never set).
bool leeresDatum(TDateTime d) { return d == TDateTime(NullDateTime) || d == TDateTime(); }

// The reference only counts while the item's open sum is above zero; a settled item or a credit
// balance with a reference shares lines like any other. Both the line search and the split rely on
// this test to give such items a line of their own.
bool mitZahlungsreferenz(TOPHeader& op)
{
    if (op.LZahlungsreferenz().trimmed().isEmpty())
        return false;
    const TbetragRec* o = op.LSummeOffen();
    return o && o->LBetragPrimaer() > Currency();
}

// The payments to the company's health-insurance fund go each on a line of its own.
bool istGKKKonto(const TKonto& konto)
{
    // firmenStamm may be null and the fund's vendor ID may be 0; both are ruled out first,
    // otherwise an account without a vendor address could match.
    return firmenStamm && firmenStamm->fGKKLieferant_ID != 0 && konto.fKontoart_ID != -1
           && konto.LKontoart_Nr() == kaLieferantenkonto && konto.fLieferant_Adresse_ID == firmenStamm->fGKKLieferant_ID;
}

// The due date a detail remembers: of an instalment plan the instalment's due at the run's date.
TDateTime faelligAm(TOPHeader& op, TDateTime laufDatum)
{
    // Without an instalment plan the due date is the value date plus the net days: 1 March with 30
    // days gives 31 March. With a plan the computation at the run's date names the instalment.
    if (!op.LRatenkonfiguration())
        return TDateTime(op.LValuta().Value() + op.fNettotage);
    TOPBerechnungItem opb;
    BerechneZumLaufDatum(opb, op, laufDatum);
    return opb.LVValutaRate();
}

QString kontoText(int32_t kontoID)
{
    TKonto k;
    return OPLiesID(k, kontoID) ? k.IdText() : QString();
}

// A customer with an offset vendor is paid or collected through the vendor's line when the run
// pays that vendor in the currency: the line with the item's bank connection, else the vendor's
// last line, whose connection the item then takes. False leaves account and connection alone.
bool gegenverrechnungsZeile(int32_t laufID, const TKonto& kundenKonto, int32_t wehID, int32_t& kontoID, int32_t& bankID)
{
    // Tries two searches in the vendor's lines of this run. The first wants the item's own
    // connection and currency and changes only the account; the second accepts another connection
    // and hands that one back as well. kontoID and bankID are written only just before true is
    // returned.
    TBaseKunde k;
    if (!OPLiesID(k, kundenKonto.fKunde_Adresse_ID))
        return false;
    TBaseLieferant* gegen = k.LGegenverrechnung_Lieferant();
    TLieferant l;
    TKonto* lk = gegen && OPLiesID(l, gegen->fAdresse_ID) ? l.LKonto() : nullptr;
    if (!lk)
        return false;
    const int32_t lieferantKonto = lk->fID;
    TBaseZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // A negative bank switches off both the connection and the currency comparison, leaving only
    // run and account; the backward walk below then tests the currency itself.
    const auto inGruppe = [&](int32_t bank) {
        return z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == laufID && int32_t(z.fKonto_ID) == lieferantKonto
               && (bank < 0 || int32_t(z.fAdresse_Bank_ID) == bank) && (bank < 0 || int32_t(z.fWaehrung_ID) == wehID);
    };
    z.SetKeyKonto(laufID, lieferantKonto, bankID, wehID, 0);
    z.GetPB()->Get(9);
    if (inGruppe(bankID)) {
        kontoID = lieferantKonto;
        return true;
    }
    // The largest key values place the cursor on the vendor's last line in the run, from where the
    // walk goes backwards to the nearest line in the item's currency.
    z.SetKeyKonto(laufID, lieferantKonto, INT32_MAX, INT32_MAX, SHRT_MAX);
    for (z.GetPB()->Get(11); inGruppe(-1); z.GetPB()->Prev())
        if (int32_t(z.fWaehrung_ID) == wehID) {
            kontoID = lieferantKonto;
            bankID = z.fAdresse_Bank_ID;
            return true;
        }
    return false;
}

} // namespace zvzeilen

using namespace zvzeilen;

namespace {
TZeilenSummenCache* aktiverSummenCache = nullptr;
}

// Caches nest like a stack: a new one becomes the active one and remembers its predecessor, which
// the destructor puts back. They must therefore be destroyed in the reverse order of their
// creation.
TZeilenSummenCache::TZeilenSummenCache() : fVorher(aktiverSummenCache) { aktiverSummenCache = this; }
TZeilenSummenCache::~TZeilenSummenCache() { aktiverSummenCache = fVorher; }
TZeilenSummenCache* TZeilenSummenCache::Aktiv() { return aktiverSummenCache; }

// While a cache is active, a line is summed once and then served from memory, so whoever changes
// its details has to update or forget the entry. A line that cannot be read sums to 0, and that 0
// is cached too.
Currency ZeilenSumme(int32_t zeileID)
{
    TZeilenSummenCache* cache = TZeilenSummenCache::Aktiv();
    if (cache && cache->Hat(zeileID))
        return cache->Wert(zeileID);
    Currency s;
    TZahlungsverkehrZeile z;
    if (OPLiesID(z, zeileID)) {
        z.CacheZeilenSummen(true);
        if (const TbetragRec* b = z.LSummeBetragRec())
            s = b->LBetragPrimaer();
    }
    if (cache)
        cache->Setzen(zeileID, s);
    return s;
}

// Dunned amounts are subtracted, so 30.00 and 20.00 give -50.00 and the sign matches that of
// payment lines. The cache is keyed by line ID alone and shared with ZeilenSumme, so one line must
// be asked through only one of the two functions.
Currency MahnZeilenSumme(int32_t zeileID)
{
    TZeilenSummenCache* cache = TZeilenSummenCache::Aktiv();
    if (cache && cache->Hat(zeileID))
        return cache->Wert(zeileID);
    Currency s;
    for (const int32_t id : DetailIDs(zeileID)) {
        TZahlungsZeileDetail d;
        if (OPLiesID(d, id))
            s -= Currency(d.fMahnbetrag);
    }
    if (cache)
        cache->Setzen(zeileID, s);
    return s;
}

bool GegenverrechnungsZeile(int32_t laufID, const TKonto& kundenKonto, int32_t wehID, int32_t& kontoID, int32_t& bankID)
{
    return gegenverrechnungsZeile(laufID, kundenKonto, wehID, kontoID, bankID);
}

// Sibling runs share fFindIt and differ in their kind. An existing sibling is returned, so
// repeated calls do not pile up runs; otherwise the given run is copied, and its totals are
// recalculated before the insert because the copied ones belong to the source run.
std::unique_ptr<TZahlungsverkehr> CreateNewZahlungsverkehr(TZahlungsverkehr& lauf, TZV_Zahlart zahlart)
{
    auto neu = std::make_unique<TZahlungsverkehr>();
    neu->GetPB()->SetStatusFilter({4, 9});
    neu->SetKeyFindItZVZahlart(lauf.fFindIt, zahlart);
    neu->GetPB()->Curr();
    if (neu->GetPB()->status() == 0)
        return neu;
    neu->Assign(&lauf);
    neu->SZV_Zahlart_Nr(zahlart);
    neu->RecalcSummen(true);
    neu->GetPB()->Insert();
    return neu;
}

// The amounts come signed as the payment and may be null. Everything that depends on the payment
// kind, including the questions to the user, is settled before the transaction; line, movements,
// detail and totals are then written together. The item may end up in another run or under another
// account than the caller passed, so callers have to go by the IDs in the result.
TZVZeileErgebnis AddZVZeileDetail(TZahlungsverkehr& laufEin, int32_t opID, const TbetragRec* betrag, const TbetragRec* skonto,
                                  TFaelligkeitsart faelligkeitsArt, TZVZeilenArt zeilenArt, bool automatisch,
                                  int32_t aendernDetailID, const TbetragRec* sonder, int32_t sonderKontoID, bool mwstTeil,
                                  int32_t zahlBewegungID)
{
    TZVZeileErgebnis ergebnis;
    TOPHeader op;
    if (!OPLiesID(op, opID))
        throw Exception(QStringLiteral("Der offene Posten existiert nicht mehr."));
    auto lauf = std::make_unique<TZahlungsverkehr>();
    // The stored run is preferred to the caller's object; only a run that cannot be read is taken
    // over as passed in.
    if (!OPLiesID(*lauf, laufEin.fID))
        lauf->Assign(&laufEin);
    const TZVModus modus = lauf->LZahlungsverkehrModus_Nr();
    if (modus == zvMahnung)
        return AddMahnZeileDetail(*lauf, opID, zeilenArt);
    TKonto konto;
    if (!OPLiesID(konto, op.fKonto_ID))
        throw Exception(QStringLiteral("Das Konto von ") + op.IdText() + QStringLiteral(" existiert nicht mehr."));
    const TKontoart kontoart = konto.LKontoart_Nr();
    const bool us = hausbankIstUS(*lauf);

    // The kind the item asks for; SEPA kinds may be chosen.
    TZV_Zahlart opArt = ZVZahlart::ZahlartFuer(*lauf, op, modus, true);
    bool sepaErlaubt = true;
    TBaseWaehrung weh;
    const QString wehCode = OPLiesID(weh, op.fWaehrung_ID) ? weh.LBezeichnung().trimmed().toUpper() : QString();
    // On Yes the item becomes a foreign transfer and SEPA is barred, which the kind check below
    // takes into account. On No the item keeps its kind.
    if ((opArt == zzInlandUeberw || opArt == zzSEPAUeberw) && !wehCode.isEmpty() && wehCode != QStringLiteral("EUR")) {
        if (frage(op.IdText() + QStringLiteral(" mit Fremdwährung ") + wehCode + QStringLiteral(" überweisen? Es entstehen u.U. höhere Kosten!"))) {
            opArt = zzAuslandueb;
            sepaErlaubt = false;
        }
    }
    // A run without kind takes the one of the run passed in.
    if (lauf->LZV_Zahlart_Nr() == zzOhne && laufEin.LZV_Zahlart_Nr() != zzOhne) {
        lauf->SZV_Zahlart_Nr(laufEin.LZV_Zahlart_Nr());
        lauf->GetPB()->Update();
    }

    // The kind check: the item may have to go into a sibling run of its kind.
    TZV_Zahlart laufArt = lauf->LZV_Zahlart_Nr();
    // From here on lauf is the sibling, so the connection, the line and the totals all refer to
    // it, and laufID in the result names it. laufArt has to follow, because the later decisions on
    // cheques and SEPA data read it.
    const auto geschwister = [&](TZV_Zahlart art) {
        auto s = CreateNewZahlungsverkehr(*lauf, art);
        lauf = std::move(s);
        laufArt = lauf->LZV_Zahlart_Nr();
    };
    // An American run of a SEPA transfer kind accepts domestic transfers without any question.
    const bool ausnahmeUS = opArt == zzInlandUeberw && istSEPAUeberweisung(laufArt) && us;
    // In a collection run only customer items are compared with the run's kind; a vendor's item is
    // added without a check.
    if (laufArt != opArt && !ausnahmeUS && (modus == zvZahlung || kontoart == kaKundenkonto)) {
        if (modus == zvZahlung) {
            const bool sepaVerboten = !sepaErlaubt || !istSEPAUeberweisung(opArt);
            if (laufArt == zzInlandUeberw && wehCode == QStringLiteral("EUR") && !us)
                throw Exception(QStringLiteral("Das Anlegen von Inlandsüberweisungen ist nicht mehr möglich!\r\nBitte IBAN in der Bankverbindung von ")
                                + op.IdText() + QStringLiteral(" hinterlegen."));
            const QString opText = ZVZahlart::GetZVTexte(*lauf, opArt);
            // Domestic and foreign kinds exclude each other, and a SEPA run takes nothing but SEPA
            // transfers. A zzAuslandueb item therefore cannot enter a zzInlandUeberw run, whereas
            // a zzSEPAUeberw item in a zzAuslandueb run is a mere difference the user may accept.
            const bool nichtErlaubt = ((opArt == zzAuslandueb || opArt == zzAuslandscheck) && (laufArt == zzInlandUeberw || laufArt == zzInlandScheck))
                                      || ((opArt == zzInlandUeberw || opArt == zzInlandScheck) && (laufArt == zzAuslandueb || laufArt == zzAuslandscheck))
                                      || (sepaVerboten && istSEPAUeberweisung(laufArt));
            if (nichtErlaubt) {
                // This question is asked during an automatic addition too, since the item cannot
                // stay in this run; No ends the addition. A permitted difference, by contrast, is
                // accepted silently when automatisch is set.
                if (!frage(QStringLiteral("Die Zahlart des OP (%1, %2) ist bei diesem Zahlungsvorschlag nicht erlaubt!\r\nNeuen Zahlungsvorschlag anlegen?")
                               .arg(opText, opText)))
                    abbrechen();
                geschwister(opArt);
            } else if (opArt != zzOhne && !automatisch
                       && frage(QStringLiteral("Die Zahlart des OP (%1, %2) unterscheidet sich von der des Zahlungsvorschlag (%3)!\r\nNeuen Zahlungsvorschlag anlegen(Ja) oder trotzdem hinzufügen(Nein)?")
                                    .arg(opText, opText, ZVZahlart::GetZVTexte(*lauf, laufArt)))) {
                geschwister(opArt);
            }
        } else {
            // The collection counterpart: postal and bank collection exclude each other, and a
            // SEPA run refuses every item that does not ask for a SEPA collection.
            const bool nichtErlaubt = (opArt == zzPosteinzug && laufArt == zzBankeinzug) || (opArt == zzBankeinzug && laufArt == zzPosteinzug)
                                      || ((!sepaErlaubt || !istSEPAEinzug(opArt)) && istSEPAEinzug(laufArt));
            if (nichtErlaubt) {
                if (!frage(QStringLiteral("Die Zahlart ist bei diesem Einziehungsvorschlag nicht erlaubt!\r\nNeuen Einziehungsvorschlag anlegen?")))
                    abbrechen();
                geschwister(opArt);
            } else if (opArt != zzOhne && !automatisch) {
                const QString text = (istSEPAEinzug(opArt) ? QStringLiteral("SEPA ") : QString()) + ZVZahlart::GetZVTexte(*lauf, opArt);
                if (frage(QStringLiteral("Die Zahlart \"%1\" unterscheidet sich von der des Einziehungsvorschlags!\r\nNeuen Einziehungsvorschlag anlegen (Ja) oder trotzdem hinzufügen (Nein)?")
                              .arg(text)))
                    geschwister(opArt);
            }
        }
    }

    // The bank connection: none for cheque runs.
    int32_t bankID = 0;
    std::unique_ptr<TBaseAdresseBank> verbindung;
    // Must follow the kind check, because a switch to a sibling can turn the run into a cheque run
    // or out of one. Everything other than a cheque payment run needs a connection.
    if (!(modus == zvZahlung && istScheck(laufArt))) {
        TBaseAdresseBank* ab = op.Adresse_BankZV(true, ZVZahlart::USZahlungsart(*lauf));
        if (!ab)
            throw Exception(QStringLiteral("Bankverbindung von ") + konto.IdText() + QStringLiteral(" in ") + op.IdText()
                            + QStringLiteral(" fehlt!"));
        verbindung = std::make_unique<TBaseAdresseBank>();
        verbindung->Assign(ab);
        bankID = verbindung->fID;
    }

    // The VAT share to the partner's connection of code + 10: that part first, the rest here.
    std::unique_ptr<TbetragRec> restBetrag;
    // With this setting an item is written as two details on two lines, provided the partner has a
    // connection whose code is 10 higher: code 1 pairs with code 11. An item with an existing
    // payment movement is not divided.
    if (verbindung && MandantDivEinstellung && MandantDivEinstellung->LZahlungsverkehrMwstBankPlus10()) {
        TBaseAdresseBank plus10;
        plus10.GetPB()->SetStatusFilter({4, 9});
        plus10.SetKeyCode(verbindung->fAdresse_ID, verbindung->fCode + 10);
        plus10.GetPB()->Curr();
        if (plus10.GetPB()->status() == 0) {
            if (mwstTeil) {
                bankID = plus10.fID;
            } else if (betrag && !betrag->CompareAllZero() && zahlBewegungID == 0) {
                TOPBerechnungItem opb;
                opb.SOPHeader(&op);
                opb.StarteBerechnung(false, false);
                const double m = opb.LMwstProzent();
                auto mwst = betrag->CreateCopy();
                // m is a fraction here, so the gross amount is reduced to the VAT it contains.
                // With m = 0.19 an amount of -119.00 gives a VAT part of -19.00 and leaves
                // -100.00.
                mwst->Multiplikation(m / (m + 1.0), true);
                if (!mwst->CompareAllZero()) {
                    // The inner call has mwstTeil set, so it takes the second connection and does
                    // not split again. Discount, special payment and the detail to be changed stay
                    // with the outer call; passing them here too would apply them twice.
                    AddZVZeileDetail(*lauf, opID, mwst.get(), nullptr, faelligkeitsArt, zeilenArt, automatisch, 0, nullptr, 0, true);
                    // The VAT part wrote the run's totals: go on with the stored run.
                    if (!OPLiesID(*lauf, lauf->fID))
                        throw Exception(QStringLiteral("Der Zahlungsvorschlag existiert nicht mehr."));
                    restBetrag = betrag->CreateCopy();
                    restBetrag->Subtraktion(mwst.get());
                    // betrag now points into restBetrag, which is declared outside this block
                    // because the amount is still read inside the transaction.
                    betrag = restBetrag.get();
                }
            }
        }
    }

    // One transaction covers the removal of the old detail, the new records, a split and the run's
    // totals. A refused split thus brings the changed detail back as well.
    RunInTransaction([&] {
        // The changed detail gives way first; its line is the one the item stays in.
        int32_t aendernZeileID = 0;
        if (aendernDetailID != 0) {
            // The whole cache goes, not just this line's entry: the deletion can take
            // contractor-liability copies on other lines along, whose entries it does not drop
            // itself.
            if (TZeilenSummenCache* cache = TZeilenSummenCache::Aktiv())
                cache->AllesVergessen();
            TZahlungsZeileDetail alt;
            if (OPLiesID(alt, aendernDetailID)) {
                aendernZeileID = alt.fZahlungsZeile_ID;
                DeleteZVZD(alt);
            }
        }
        // Read again, because removing the old detail may have rewritten the item's paid state; op
        // still holds the earlier values.
        TOPHeader opNeu;
        if (!OPLiesID(opNeu, opID))
            throw Exception(QStringLiteral("Der offene Posten existiert nicht mehr."));
        const int32_t laufID = lauf->fID;
        const int32_t wehID = opNeu.fWaehrung_ID;
        // Both kontoID and bankID may be replaced for a customer with an offset vendor. Line
        // search, new line and result therefore use these variables and not the item's own fields.
        int32_t kontoID = opNeu.fKonto_ID;
        if (kontoart == kaKundenkonto)
            gegenverrechnungsZeile(laufID, konto, wehID, kontoID, bankID);
        // The line's account: the item's, or the offset vendor's.
        TKonto zeilenKonto;
        if (!OPLiesID(zeilenKonto, kontoID))
            throw Exception(QStringLiteral("Das Konto von ") + opNeu.IdText() + QStringLiteral(" existiert nicht mehr."));
        const TKontoart zeilenKontoart = zeilenKonto.fKontoart_ID == -1 ? kaSachkonto : zeilenKonto.LKontoart_Nr();
        // An item with a payment reference overrides the caller's choice and gets a new line.
        TZVZeilenArt art = zeilenArt;
        if (mitZahlungsreferenz(opNeu))
            art = zaNeueZeile;

        // An existing line of the group, searched from the highest number down.
        std::unique_ptr<TZahlungsverkehrZeile> zeile;
        const bool einzugsArt = opArt == zzBankeinzug || istSEPAEinzug(opArt);
        // Accounts of the health-insurance fund skip the search and so receive a new line for each
        // payment. Starting at 999 leaves out the frozen lines from 1000 upwards.
        if (art != zaNeueZeile && !istGKKKonto(zeilenKonto)) {
            TZahlungsverkehrZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyKonto(laufID, kontoID, bankID, wehID, 999);
            for (z.GetPB()->Get(11); z.GetPB()->status() == 0; z.GetPB()->Prev()) {
                if (int32_t(z.fZahlungsverkehr_ID) != laufID || int32_t(z.fKonto_ID) != kontoID
                    || int32_t(z.fAdresse_Bank_ID) != bankID || int32_t(z.fWaehrung_ID) != wehID)
                    break;
                // Only lines at proposal status accept items; an unset status (-1) counts as
                // proposal.
                if (z.LStatus_Nr() != zsVorschlag && z.fStatus_ID != -1)
                    continue;
                // A changed item may only return to the line it came from. If that line fails one
                // of the other tests, a new line is created instead.
                if (aendernZeileID != 0 && int32_t(z.fID) != aendernZeileID)
                    continue;
                // Automatic additions join only lines that were created automatically, so lines
                // put together by hand keep their items.
                if (art == zaAutomatik && !z.fAutomatikzeile)
                    continue;
                TOPHeader erster;
                // A line whose first item has a payment reference is reserved for that item. The
                // same first item stands for the line when the customer payment kinds are compared
                // below.
                const bool mitErstem = ErsterOP(z.fID, erster);
                if (mitErstem && mitZahlungsreferenz(erster))
                    continue;
                // Debits and collections of different kinds are not drawn on one line.
                if (mitErstem && einzugsArt && ZVZahlart::KuZahlart(erster) != ZVZahlart::KuZahlart(opNeu))
                    continue;
                // A limit of 0 means no limit; with a limit of 5, a line that already holds five
                // details is passed over.
                if (lauf->fAnz_OP_Pro_Zeile != 0 && detailAnzahl(z.fID) >= lauf->fAnz_OP_Pro_Zeile)
                    continue;
                zeile = std::make_unique<TZahlungsverkehrZeile>();
                if (!OPLiesID(*zeile, z.fID))
                    zeile.reset();
                break;
            }
        }
        if (!zeile) {
            zeile = std::make_unique<TZahlungsverkehrZeile>();
            zeile->Init();
            zeile->fZahlungsverkehr_ID = laufID;
            zeile->fKonto_ID = kontoID;
            zeile->fWaehrung_ID = wehID;
            zeile->fAdresse_Bank_ID = bankID;
            zeile->SStatus_Nr(zsVorschlag);
            zeile->fAutomatikzeile = art == zaAutomatik;
            // A collection line needs mandate data. With mandate date, reference and creditor
            // identifier complete, the sequence is FRST until a first collection is noted on the
            // connection and RCUR afterwards. Otherwise the line starts as OOFF with the
            // identifier only, and the mandate has to be entered on the line before
            // SEPADatenVollstaendig accepts it.
            if (istSEPAEinzug(laufArt)) {
                THausbank hb;
                const QString glaeubiger = OPLiesID(hb, lauf->fHausbank_ID) ? hb.LSEPA_GlaeubigerIdent().trimmed() : QString();
                TAdresseBank ab;
                const bool mandat = verbindung && OPLiesID(ab, bankID) && !leeresDatum(ab.LSEPA_MandatDatum())
                                    && !ab.LSEPA_Mandatsreferenz().trimmed().isEmpty() && !glaeubiger.isEmpty();
                if (mandat) {
                    zeile->SSEPA_SequenceType(ab.fSEPA_ErsterEinzug != 0 ? QStringLiteral("RCUR") : QStringLiteral("FRST"));
                } else {
                    zeile->SSEPA_GlaeubigerIdent(glaeubiger);
                    zeile->SSEPA_SequenceType(QStringLiteral("OOFF"));
                }
            }
            if (zeilenKontoart == kaLieferantenkonto) {
                TBaseLieferant li;
                if (OPLiesID(li, zeilenKonto.fLieferant_Adresse_ID))
                    zeile->fSpesen_Zu_Lasten_ID = li.fSpesen_Zu_Lasten_ID;
            }
            // Counted on from the highest number below 1000; the first line of a group gets 1.
            zeile->fZeilennummer = hoechsteZeilennummer(laufID, kontoID, bankID, wehID) + 1;
            if (mwstTeil)
                zeile->SVerwendungszweck(QStringLiteral("Mwst zu %TEXT%"));
            zeile->GetPB()->Insert();
        }

        // The detail with its proposal movements.
        const TDateTime datum = lauf->LDatum();
        const auto leer = [](const TbetragRec* b) { return !b || b->CompareAllZero(); };
        const bool ohneBetrag = leer(betrag) && leer(skonto);
        // A special payment on its own does not count as an amount. When a detail is being
        // changed, the old one is already gone by now, so empty amounts amount to its removal and
        // no message is shown.
        if (ohneBetrag) {
            if (aendernDetailID == 0)
                UiServices().MessageDlg(QStringLiteral("Es wurde kein Datensatz angelegt,\r\nda sie keine Daten eingegeben haben!"),
                                        mtInformation, mbOKOnly, 0);
            ergebnis.zeileID = zeile->fID;
            ergebnis.kontoID = kontoID;
            ergebnis.laufID = laufID;
            // The line may have been created a moment ago or have lost its only detail above;
            // either way it must not stay behind empty.
            if (detailAnzahl(zeile->fID) == 0)
                zeile->GetPB()->Remove();
            return;
        }
        TZahlungsZeileDetail d;
        d.Init();
        d.fZahlungsZeile_ID = zeile->fID;
        d.SFaelligkeitsart_Nr(faelligkeitsArt);
        // The instalment this detail pays, before its proposal counts as paid.
        d.SFaellig_Am(faelligAm(opNeu, datum));
        TBaseOPBewegung vorhanden;
        // An existing payment movement is reused along with its number, and betrag then creates no
        // second one. Discount and special movements join it under that same number.
        const bool mitBewegung = zahlBewegungID != 0 && OPLiesID(vorhanden, zahlBewegungID);
        const int32_t findIt = mitBewegung ? int32_t(vorhanden.fFindIt) : TOPBerechnungItem::getNextOPBewFindIt();
        d.fOPFindIt = findIt;
        if (mitBewegung)
            d.fOP_Bewegung_ID = zahlBewegungID;
        else if (!leer(betrag))
            d.fOP_Bewegung_ID = vorschlagsBewegung(opNeu, findIt, *betrag, bvZahlung, datum);
        if (!leer(skonto))
            d.fOP_Bew_Skonto_ID = vorschlagsBewegung(opNeu, findIt, *skonto, bvSkonto, datum);
        if (!leer(sonder)) {
            d.fOP_Bew_Sonder_ID = vorschlagsBewegung(opNeu, findIt, *sonder, bvSonderZahlung, datum);
            TBaseKonto sk;
            if (sonderKontoID != 0 && OPLiesID(sk, sonderKontoID))
                d.fSonder_Konto_ID = sonderKontoID;
        }
        d.SOP_Header(&opNeu);
        d.GetPB()->Insert();
        ergebnis.detailID = d.fID;

        // The line after its new detail: EU-transfer flag reset, Russian vendors' item numbers.
        TZahlungsverkehrZeile z;
        if (OPLiesID(z, zeile->fID)) {
            bool geaendert = false;
            if (z.LDf_Auslandsueberw_Nr() != TDurchfDerUeberw(0)) {
                z.SDf_Auslandsueberw_Nr(TDurchfDerUeberw(0));
                geaendert = true;
            }
            TBaseAdresse adr;
            TBaseNation n;
            if (zeilenKontoart == kaLieferantenkonto && OPLiesID(adr, zeilenKonto.fAdresse_ID) && OPLiesID(n, adr.fNation_ID)
                && n.LISO_Code().trimmed() == QStringLiteral("RU")) {
                // Item numbers accumulate in the remittance text: "4711" followed by item 4712
                // becomes "4711, 4712".
                const QString alt = Verwendungszweck(z);
                z.SVerwendungszweck(alt.isEmpty() ? opNeu.LOP_Nummer().trimmed() : alt + QStringLiteral(", ") + opNeu.LOP_Nummer().trimmed());
                geaendert = true;
            }
            if (geaendert)
                z.GetPB()->Update();
            z.FreeCache();
        }
        // The new movements count towards the paid state, so it is worked out only after they are
        // stored, on a freshly read item.
        TOPHeader nachher;
        if (OPLiesID(nachher, opID) && nachher.UpdateBezahlt(true, false))
            nachher.GetPB()->Update();

        // A line that pays nothing is split again by the run's items per line. During an automatic
        // addition the line's cached total grows by the new payment, signed as the line sums it.
        TZeilenSummenCache* cache = TZeilenSummenCache::Aktiv();
        Currency gesamt;
        // Saves summing the whole line again for each added item: a cached -300.00 and a new
        // payment of -50.00 give -350.00. Multiplikator supplies the sign the detail has in the
        // line's sum.
        if (cache && cache->Hat(zeile->fID)) {
            gesamt = cache->Wert(zeile->fID);
            TBaseOPBewegung zahlung;
            if (d.fOP_Bewegung_ID != 0 && OPLiesID(zahlung, d.fOP_Bewegung_ID)) {
                auto b = TbetragRec::CreateFromRecord(zahlung, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                b->Multiplikation(d.Multiplikator(), false);
                gesamt += b->LBetragPrimaer();
            }
            cache->Setzen(zeile->fID, gesamt);
        } else {
            gesamt = ZeilenSumme(zeile->fID);
        }
        // Zero or more means that credit notes eat up the payments on this line. A manual addition
        // throws when the whole group pays nothing and so undoes the transaction; an automatic one
        // keeps the item and reports the failure in the result.
        if (!(gesamt < Currency())) {
            ergebnis.aufteilenFehlgeschlagen = !ZeileNeuAufteilen(zeile->fID, !automatisch);
            // The split moves items between the group's lines.
            if (cache)
                cache->AllesVergessen();
        }
        ergebnis.zeileID = zeile->fID;
        ergebnis.kontoID = kontoID;
        ergebnis.laufID = laufID;
        // Comes after the split, which can add and remove lines.
        lauf->RecalcSummen(true);
        lauf->GetPB()->Update();
    });
    return ergebnis;
}

// False means either an empty line or a first detail whose item no longer exists.
bool ErsterOP(int32_t zeileID, TOPHeader& op)
{
    TBaseZahlungsZeileDetail d;
    d.SetKeyRZahlungsverkehrZeile(zeileID);
    if (!RecFirstOfKey(&d))
        return false;
    return OPLiesID(op, d.fOP_Header_ID);
}

// Looks through the details of the item for a run that is still to be posted. Dunning runs are
// ignored, and a posted line does not count even if its run is open. The first match wins; 0 means
// none.
int32_t OffenerLaufMitOP(int32_t opID)
{
    const auto gebucht = [](int32_t statusID, TZahlungstatus s) { return statusID != -1 && s == zsGebucht; };
    TBaseZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyROP_Header(opID);
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && int32_t(d.fOP_Header_ID) == opID; d.GetPB()->Next()) {
        TBaseZahlungsverkehrZeile z;
        TBaseZahlungsverkehr lauf;
        if (!OPLiesID(z, d.fZahlungsZeile_ID) || gebucht(z.fStatus_ID, z.LStatus_Nr()) || !OPLiesID(lauf, z.fZahlungsverkehr_ID))
            continue;
        if (lauf.fZahlungsverkehrModus_ID != -1 && lauf.LZahlungsverkehrModus_Nr() == zvMahnung)
            continue;
        if (!gebucht(lauf.fStatus_ID, lauf.LStatus_Nr()))
            return lauf.fID;
    }
    return 0;
}

// Cuts the stored text at its first NUL character, so whatever follows it in the field does not
// reach the caller.
QString Verwendungszweck(const TBaseZahlungsverkehrZeile& z)
{
    const QString t = z.LVerwendungszweck();
    const qsizetype ende = t.indexOf(QChar(0));
    return (ende < 0 ? t : t.left(ende)).trimmed();
}

// Answers IDs in key order instead of records, so a caller can change or remove lines while
// working through the list. The key starts at the smallest values and the walk ends at the first
// line of another run.
std::vector<int32_t> ZeilenSortiert(int32_t laufID)
{
    std::vector<int32_t> ids;
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeySortiert(laufID, QString(), 0, 0, 0, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fZahlungsverkehr_ID == laufID; z.GetPB()->Next())
        ids.push_back(z.fID);
    return ids;
}

// Also a snapshot of IDs: deleting a detail may take others with it, so callers must be ready for
// an ID that can no longer be read.
std::vector<int32_t> DetailIDs(int32_t zeileID)
{
    std::vector<int32_t> ids;
    TZahlungsZeileDetail d;
    d.SetKeyRZahlungsverkehrZeile(zeileID);
    for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next())
        ids.push_back(d.fID);
    return ids;
}

namespace {

// The detail with its proposal movements; the item's paid state follows.
void detailEntfernen(TZahlungsZeileDetail& detail)
{
    RunInTransaction([&] {
        const int32_t opID = detail.fOP_Header_ID;
        // Payment, discount, exchange-difference and special movements. Only those still at
        // proposal status are removed; a movement that has gone further stays although its detail
        // goes.
        for (int32_t id : {int32_t(detail.fOP_Bewegung_ID), int32_t(detail.fOP_Bew_Skonto_ID), int32_t(detail.fOP_Bew_KursD_ID),
                           int32_t(detail.fOP_Bew_Sonder_ID)}) {
            TBaseOPBewegung mv;
            if (id != 0 && OPLiesID(mv, id) && mv.LZahlungsstatus_Nr() == zsVorschlag)
                mv.GetPB()->Remove();
        }
        TZahlungsZeileDetail d;
        if (OPLiesID(d, detail.fID))
            d.GetPB()->Remove();
        // Last, because the paid state depends on the movements that were just removed.
        TOPHeader op;
        if (OPLiesID(op, opID) && op.UpdateBezahlt(true, false))
            op.GetPB()->Update();
    });
}

} // namespace

// Undoes the rebooking of an invoice: removes the details copied from detail zvzdID, then the
// journal entry behind them, and finally cleans up the run. The original detail stays. userEdit
// records on it who undid the rebooking and when.
void GKKUmbuchungRueckgaengig(int32_t zvzdID, bool userEdit)
{
    RunInTransaction([&] {
        std::vector<int32_t> geteilt;
        {
            TBaseZahlungsZeileDetail g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyRGKKOrigZVZD(zvzdID);
            for (RecFirstOfKey(&g); g.GetPB()->status() == 0 && int32_t(g.fGKKOrigZVZD_ID) == zvzdID; g.GetPB()->Next())
                geteilt.push_back(g.fID);
        }
        int32_t kopfID = 0;
        for (int32_t id : geteilt) {
            TZahlungsZeileDetail d;
            if (!OPLiesID(d, id))
                continue;
            // The journal header is reached through the copied item's originating movement and is
            // looked up before that copy is removed. Once one is found, the remaining copies are
            // not asked.
            if (kopfID == 0) {
                TOPHeader op;
                TOPBewegung* entstehung = OPLiesID(op, d.fOP_Header_ID) ? op.LEntstehung() : nullptr;
                TBaseKontoBewegung kb;
                if (entstehung && entstehung->fKontoBew_ID != 0 && OPLiesID(kb, entstehung->fKontoBew_ID))
                    kopfID = kb.fJouHead_ID;
            }
            detailEntfernen(d);
        }
        if (kopfID != 0) {
            TJournalHeader kopf;
            if (OPLiesID(kopf, kopfID)) {
                // A processed booking cannot be withdrawn. The exception leaves the transaction,
                // so the copies removed above are kept as well.
                if (bool(kopf.fVerarbeitet))
                    throw EValidationViolation(QStringLiteral("Die Buchung: ") + kopf.IdText()
                                               + QStringLiteral(" ist bereits verarbeitet und kann nicht rückgängig gemacht werden!"));
                kopf.GetPB()->Remove();
            }
        }
        // With no copy removed the run is as it was: nothing to mark, nothing to clean up.
        if (geteilt.empty())
            return;
        TZahlungsZeileDetail d;
        if (!OPLiesID(d, zvzdID))
            return;
        if (userEdit) {
            d.SGKKEdit_MBenutzer(mandantInfo ? mandantInfo->Benutzer() : nullptr);
            d.SGKKEdit_DatumUndZeit(TDateTime::Now());
            d.GetPB()->Update();
        }
        // The copies may have been the only items of their lines, so the empty lines are cleared
        // away here.
        TZahlungsverkehrZeile z;
        if (OPLiesID(z, d.fZahlungsZeile_ID))
            CleanUpZV(z.fZahlungsverkehr_ID);
    });
}

void DeleteZVZD(TZahlungsZeileDetail& detail)
{
    // Done before the branch below, so the line's cached sum is dropped whichever way the detail
    // goes.
    if (TZeilenSummenCache* cache = TZeilenSummenCache::Aktiv())
        cache->Vergessen(detail.fZahlungsZeile_ID);
    // A contractor-liability copy goes with the rebooking of its invoice, and an invoice takes
    // its copies and their rebooking with it.
    if (detail.fGKKOrigZVZD_ID != 0) {
        // Deleting one copy removes every copy of the same invoice together with the booking,
        // because a partial rebooking would no longer match its journal entry. The invoice's own
        // detail remains.
        GKKUmbuchungRueckgaengig(detail.fGKKOrigZVZD_ID, false);
        return;
    }
    RunInTransaction([&] {
        // The copies go before the original, since they are found through its ID.
        if (detail.LGKKZahlungsZeileDetails())
            GKKUmbuchungRueckgaengig(detail.fID, false);
        detailEntfernen(detail);
    });
}

void ZeileLoeschen(int32_t zeileID)
{
    RunInTransaction([&] {
        for (int32_t id : DetailIDs(zeileID)) {
            TZahlungsZeileDetail x;
            // Deleting an invoice can take copies on this same line along. Their IDs are still in
            // the list but can no longer be read, and are passed over.
            if (OPLiesID(x, id))
                DeleteZVZD(x);
        }
        TZahlungsverkehrZeile z;
        // Read again for the same reason: the cleanup after a rebooking may already have removed
        // the emptied line.
        if (OPLiesID(z, zeileID))
            z.GetPB()->Remove();
    });
}

// Runs other than SEPA collections have nothing to check. A sequence such as FRST or RCUR is
// accepted as it stands, as AddZVZeileDetail sets it only with a complete mandate; an empty one or
// OOFF requires reference, creditor identifier and date on the line itself.
bool SEPADatenVollstaendig(TBaseZahlungsverkehr& lauf, TBaseZahlungsverkehrZeile& zeile)
{
    if (!istSEPAEinzug(lauf.LZV_Zahlart_Nr()))
        return true;
    const QString seq = zeile.LSEPA_SequenceType().trimmed();
    if (!seq.isEmpty() && seq != QStringLiteral("OOFF"))
        return true;
    return !zeile.LSEPA_Mandatsreferenz().trimmed().isEmpty() && !zeile.LSEPA_GlaeubigerIdent().trimmed().isEmpty()
           && !leeresDatum(zeile.LSEPA_MandatDatum());
}

// Answers whether the vendor's payment release covers the run's date; anything but a vendor's line
// in a payment run passes. info can be filled although the answer is true, because a valid release
// is reported too. singleDetailID limits the check to one detail, 0 means all of them, and matters
// only under the construction-service rule.
bool CheckZahlungsfreigabe(TBaseZahlungsverkehr& lauf, TBaseZahlungsverkehrZeile& zeile, int32_t singleDetailID, QString& info)
{
    info.clear();
    TKonto konto;
    if (lauf.LZahlungsverkehrModus_Nr() != zvZahlung || !OPLiesID(konto, zeile.fKonto_ID) || konto.LKontoart_Nr() != kaLieferantenkonto)
        return true;
    TBaseLieferant li;
    if (!OPLiesID(li, konto.fLieferant_Adresse_ID))
        return true;
    const TDateTime bis = li.LZahlungsfreigabe_Bis();
    const QString kopf = konto.LKtonr().trimmed() + u' ' + konto.LKurztext().trimmed();
    const auto verbinde = [](const QString& a, const QString& b) {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + u' ' + b;
    };
    // The construction-service rule of German vendors.
    bool bauleistungDE = false;
    if (TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LZahlungsfreigabeFuerBauleistungDE()) {
        TBaseAdresse adr;
        TBaseNation n, mn;
        // Either the vendor's VAT nation or the nation of its address is enough to count as
        // German.
        const bool deutsch = (OPLiesID(mn, li.fMwst_Nation_ID) && mn.LInterne_Zuordnung_Nr() == lrDeutschland)
                             || (OPLiesID(adr, konto.fAdresse_ID) && OPLiesID(n, adr.fNation_ID) && n.LInterne_Zuordnung_Nr() == lrDeutschland);
        bauleistungDE = deutsch;
    }
    if (bauleistungDE) {
        bool ok = true;
        TZahlungsZeileDetail d;
        d.SetKeyRZahlungsverkehrZeile(zeile.fID);
        for (RecFirstOfKey(&d); d.GetPB()->status() == 0; d.GetPB()->Next()) {
            if (singleDetailID != 0 && int32_t(d.fID) != singleDetailID)
                continue;
            // Only details to which the German contractor-liability payment applies need a
            // release; the others neither block the line nor add text.
            if (!d.GKKZahlungMoeglichEx(lrDeutschland))
                continue;
            // Here a missing release date blocks the payment, whereas under the general rule at
            // the end a vendor without a date passes.
            if (leeresDatum(bis)) {
                info = info.isEmpty() ? verbinde(kopf + u':', QStringLiteral("Zahlungsfreigabe fehlt!"))
                                      : info + QStringLiteral("\r\n") + verbinde(kopf + u':', QStringLiteral("Zahlungsfreigabe fehlt!"));
                ok = false;
            } else {
                const QString zeileText = verbinde(kopf + QStringLiteral(": ") + bis.ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                                   li.LZahlungsfreigabe().trimmed());
                info = info.isEmpty() ? zeileText : info + QStringLiteral("\r\n") + zeileText;
                // Compared by day without the time, and the last day is included: a release until
                // 15.03. covers a run dated 15.03. but not one dated 16.03.
                if (lauf.LDatum().ToDate() > bis.ToDate()) {
                    info = verbinde(info, QStringLiteral("Zahlungsfreigabe abgelaufen!"));
                    ok = false;
                }
            }
        }
        // The general rule below is not applied in addition; a line without any affected detail
        // passes with empty info.
        return ok;
    }
    if (leeresDatum(bis))
        return true;
    info = verbinde(kopf + QStringLiteral(": ") + bis.ToDate().toString(QStringLiteral("dd.MM.yyyy")), li.LZahlungsfreigabe().trimmed());
    return !(lauf.LDatum().ToDate() > bis.ToDate());
}

// Goes on after a refusal, so that info lists the releases of all lines, one below the other.
bool CheckAllZahlungsfreigabe(TBaseZahlungsverkehr& lauf, QString& info)
{
    info.clear();
    if (lauf.LZahlungsverkehrModus_Nr() != zvZahlung)
        return true;
    bool ok = true;
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(lauf.fID);
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        QString text;
        if (!CheckZahlungsfreigabe(lauf, z, 0, text))
            ok = false;
        if (!text.isEmpty())
            info = info.isEmpty() ? text : info + QStringLiteral("\r\n") + text;
    }
    return ok;
}

// Stops at the first incomplete line; a run without lines passes.
bool AlleZeilenGeprueft(TBaseZahlungsverkehr& lauf)
{
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(lauf.fID);
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (!SEPADatenVollstaendig(lauf, z))
            return false;
    return true;
}

// Removes the lines without details, and the run itself when no line with details remains. That
// includes a run that had no lines to begin with, so callers must expect the run to be gone
// afterwards.
void CleanUpZV(int32_t laufID)
{
    TZahlungsverkehr lauf;
    if (!OPLiesID(lauf, laufID))
        return;
    RunInTransaction([&] {
        std::vector<int32_t> leer;
        bool bleibt = false;
        TZahlungsverkehrZeile z;
        z.SetKeyRZahlungsverkehr(laufID);
        for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            if (detailAnzahl(z.fID) == 0)
                leer.push_back(z.fID);
            else
                bleibt = true;
        }
        // Removed only after the walk, since deleting the record under the cursor would disturb
        // the move to the next one.
        for (int32_t id : leer) {
            TZahlungsverkehrZeile x;
            if (OPLiesID(x, id))
                x.GetPB()->Remove();
        }
        if (!bleibt && OPLiesID(lauf, laufID))
            lauf.GetPB()->Remove();
    });
}

// Covers all sibling runs, as they share findIt. Their IDs are collected first because CleanUpZV
// may remove the very run the cursor stands on.
void ZVGruppeAufraeumen(int32_t findIt)
{
    std::vector<int32_t> ids;
    TBaseZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    zv.SetKeyFindItZVZahlart(findIt, zzOhne);
    for (zv.GetPB()->Get(9); zv.GetPB()->status() == 0 && int32_t(zv.fFindIt) == findIt; zv.GetPB()->Next())
        ids.push_back(zv.fID);
    for (int32_t id : ids)
        CleanUpZV(id);
}

void RecalcZVSumme(int32_t laufID)
{
    RunInTransaction([&] {
        TZahlungsverkehr lauf;
        if (!OPLiesID(lauf, laufID))
            return;
        lauf.RecalcSummen(true);
        lauf.RecalcSummen(false);
        lauf.GetPB()->Update();
    });
}

// The function object is created on first use, so it can be set at any time during start-up. While
// nobody has set it, MahnlistenNeuZeichnen does nothing.
std::function<void()>& MahnlistenNeuZeichnenHook()
{
    static std::function<void()> hook;
    return hook;
}

void MahnlistenNeuZeichnen()
{
    if (MahnlistenNeuZeichnenHook())
        MahnlistenNeuZeichnenHook()();
}

// Recalculates stored run totals status by status, from the latest run backwards. Without alle
// only runs whose payment total is zero are taken. Both counters run on across the statuses, so
// the limit applies to the whole call.
void RecalcAllZVSumme(TZVModus modus, int32_t anzahl, bool alle)
{
    int32_t besucht = 0, neu = 0;
    for (int s = zsVorschlag; s <= zsInaktiv; ++s) {
        std::vector<int32_t> ids;
        TBaseZahlungsverkehr zv;
        zv.GetPB()->SetStatusFilter({4, 9});
        zv.SetKeyZahlungsverkehrModusStatusDatumID(modus, TZahlungstatus(s), TDateTime(2958465.0), INT32_MAX);
        for (zv.GetPB()->Get(11); zv.GetPB()->status() == 0; zv.GetPB()->Prev()) {
            if (zv.LZahlungsverkehrModus_Nr() != modus || zv.LStatus_Nr() != TZahlungstatus(s))
                break;
            // With anzahl = 10 the scan ends after ten runs to recalculate or after 1000 runs
            // looked at, whichever comes first.
            ++besucht;
            if (alle || zv.LSummeZahlung() == Currency()) {
                ids.push_back(zv.fID);
                ++neu;
            }
            // Callers expect a bounded amount of work: the limit ends the whole scan.
            if (neu >= anzahl || besucht >= 100 * anzahl)
                break;
        }
        for (int32_t id : ids)
            RunInTransaction([&] {
                TZahlungsverkehr lauf;
                if (!OPLiesID(lauf, id))
                    return;
                const Currency vorher = lauf.LSummeZahlung();
                const int32_t zeilenVorher = lauf.fAnz_Zeilen;
                lauf.RecalcSummen(true);
                lauf.RecalcSummen(false);
                // Unless alle is set, a run is written only if its total or its number of lines
                // has really changed.
                if (alle || lauf.LSummeZahlung() != vorher || lauf.fAnz_Zeilen != zeilenVorher)
                    lauf.GetPB()->Update();
            });
        // The same limit again, tested after the collected runs have been worked off, so none of
        // them is dropped.
        if (neu >= anzahl || besucht >= 100 * anzahl)
            return;
    }
}

// ---------------------------------------------------------------- splitting

void TZVZAufteilung::AddZVZD(TZahlungsZeileDetail& detail, TZahlungsverkehrZeile& zeile, TBaseZahlungsverkehr& lauf)
{
    // Turns a detail into an item of the split. Its amount comes from the payment movement alone;
    // without one it enters as 0. The account text of the first detail is kept for the message of
    // the split.
    Item it;
    it.detailID = detail.fID;
    it.zeilennummerAlt = zeile.fZeilennummer;
    TKonto konto;
    const TKontoart art = OPLiesID(konto, zeile.fKonto_ID) ? konto.LKontoart_Nr() : kaSachkonto;
    if (fKontoText.isEmpty())
        fKontoText = konto.IdText();
    TBaseOPBewegung mv;
    Currency b;
    if (detail.fOP_Bewegung_ID != 0 && OPLiesID(mv, detail.fOP_Bewegung_ID))
        b = TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer();
    // After this step a negative amount is a payment and a positive one a credit note, whatever
    // the account. A customer's refund stored as 80.00 in a payment run thus enters as -80.00.
    it.betrag = RoundExtC(vorzeichen(art, lauf.LZahlungsverkehrModus_Nr()) < 0 ? -b : b, 2);
    TOPHeader op;
    it.mitReferenz = OPLiesID(op, detail.fOP_Header_ID) && mitZahlungsreferenz(op);
    if (it.betrag > Currency())
        ++fAnzGutschriften;
    fItems.push_back(it);
}

// Replaces the items directly and therefore counts the credit notes anew, which AddZVZD otherwise
// does one by one.
void TZVZAufteilung::SetzeItems(std::vector<Item> items)
{
    fItems = std::move(items);
    fAnzGutschriften = 0;
    for (const Item& i : fItems)
        if (i.betrag > Currency())
            ++fAnzGutschriften;
}

bool TZVZAufteilung::Platzieren()
{
    Meldung.clear();
    const auto zahlung = [](auto von, auto bis) {
        Currency s;
        for (auto i = von; i != bis; ++i)
            s -= i->betrag;
        return s;
    };
    // No distribution can help when the group as a whole pays nothing. The items then keep their
    // order and numbers.
    if (zahlung(fItems.begin(), fItems.end()) <= Currency()) {
        if (raiseError)
            throw Exception(QStringLiteral("Summe aller OP muss größer 0 sein !"));
        return false;
    }
    for (Item& i : fItems)
        i.neueZeile = 0;
    // Ascending by signed amount: the largest payments come first and the largest credit note
    // last. The loop below takes payments from the front and credit notes from the back. Items of
    // equal amount keep their order.
    std::stable_sort(fItems.begin(), fItems.end(), [](const Item& a, const Item& b) { return a.betrag < b.betrag; });
    int32_t n = 1;
    bool eigene = false;
    // Items with a payment reference take the first line numbers, one each, and no longer take
    // part in the distribution.
    for (Item& i : fItems)
        if (i.mitReferenz) {
            i.neueZeile = n++;
            eigene = true;
        }
    // These pointers refer into fItems, so the vector must not be sorted or resized until the
    // distribution is done.
    std::vector<Item*> offen;
    for (Item& i : fItems)
        if (i.neueZeile == 0)
            offen.push_back(&i);
    int32_t gutschriften = 0;
    for (Item* i : offen)
        if (i->betrag > Currency())
            ++gutschriften;
    while (!offen.empty()) {
        int32_t j = 0;
        Currency gut;
        // Puts credit notes on line n as long as payments outweigh them, leaving at least one
        // place for a payment. With a limit of 0 or 1 the loop does not run at all.
        while (gutschriften > 0 && j < AnzOPProZeile - 1) {
            Item* letzter = offen.back();
            gut += letzter->betrag;
            // The places left after this credit note. Only the largest payments that fit there may
            // be set against it, and the note itself, at the back of the list, is left out of the
            // sum.
            const size_t k = size_t(std::max<int32_t>(0, AnzOPProZeile - j - 1));
            Currency bezahlt;
            for (size_t x = 0; x < std::min(k, offen.size() - 1); ++x)
                bezahlt -= offen[x]->betrag;
            // Equal is not enough, because the line would then pay 0. The note stays in the list
            // and is tried again on the next line.
            if (bezahlt <= gut)
                break;
            letzter->neueZeile = n;
            offen.pop_back();
            ++j;
            --gutschriften;
        }
        if (gutschriften > 0 && j == 0) {
            if (eigene)
                Meldung = fKontoText + QStringLiteral("\r\n")
                          + QStringLiteral("Aufgrund von OP mit Zahlungsreferenz, welche einzeln überwiesen werden sollen, ergibt der Rest einen negativen Betrag!")
                          + QStringLiteral("\r\n") + QStringLiteral("Die OP mit Zalungsreferenz werden NICHT einzeln überwiesen!");
            for (Item& i : fItems)
                i.neueZeile = 1;
            break;
        }
        // Fills the line with payments: a limit of 3 and one credit note leave two places. With a
        // positive limit at least one place is left, so the list shrinks with each pass and the
        // loop ends. A limit of 0 takes all the rest at once.
        const size_t nehmen = AnzOPProZeile == 0 ? offen.size() : std::min(offen.size(), size_t(std::max<int32_t>(0, AnzOPProZeile - j)));
        for (size_t x = 0; x < nehmen; ++x)
            offen[x]->neueZeile = n;
        offen.erase(offen.begin(), offen.begin() + long(nehmen));
        ++n;
    }
    return true;
}

// A plan that fails writes nothing. The message appears after the new line numbers are stored.
bool TZVZAufteilung::StarteAufteilen()
{
    if (!Platzieren())
        return false;
    zurueckschreiben();
    if (!Meldung.isEmpty())
        UiServices().MessageDlg(Meldung, mtInformation, mbOKOnly, 0);
    return true;
}

// Moves each detail to the line number planned for it within its group, creating missing lines
// from the data of the line it leaves.
void TZVZAufteilung::zurueckschreiben()
{
    QSet<int32_t> alteZeilen;
    for (const Item& it : fItems) {
        TZahlungsZeileDetail d;
        if (!OPLiesID(d, it.detailID))
            continue;
        TZahlungsverkehrZeile alt;
        // A detail already on the right line is not written at all.
        if (!OPLiesID(alt, d.fZahlungsZeile_ID) || alt.fZeilennummer == it.neueZeile)
            continue;
        TZahlungsverkehrZeile ziel;
        ziel.GetPB()->SetStatusFilter({4, 9});
        ziel.SetKeyKonto(alt.fZahlungsverkehr_ID, alt.fKonto_ID, alt.fAdresse_Bank_ID, alt.fWaehrung_ID, it.neueZeile);
        ziel.GetPB()->Curr();
        if (ziel.GetPB()->status() != 0) {
            ziel.SetKeyID(GruppenZeileAnlegen(alt, it.neueZeile));
            ziel.GetPB()->Curr();
        }
        d.fZahlungsZeile_ID = ziel.fID;
        d.GetPB()->Update();
        alteZeilen.insert(alt.fID);
    }
    // Tested only after all moves, because a line can give up its own details and receive others
    // along the way.
    for (int32_t id : alteZeilen)
        if (detailAnzahl(id) == 0) {
            TZahlungsverkehrZeile z;
            if (OPLiesID(z, id))
                z.GetPB()->Remove();
        }
}

namespace zvzeilen {

// Every detail of the lines of one group into the split.
void gruppeSammeln(TZVZAufteilung& a, TBaseZahlungsverkehr& lauf, int32_t kontoID, int32_t bankID, int32_t wehID)
{
    std::vector<int32_t> zeilen;
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Starts at the group's lowest number and stops at 1000, so frozen lines keep their items.
    z.SetKeyKonto(lauf.fID, kontoID, bankID, wehID, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        if (int32_t(z.fZahlungsverkehr_ID) != int32_t(lauf.fID) || int32_t(z.fKonto_ID) != kontoID
            || int32_t(z.fAdresse_Bank_ID) != bankID || int32_t(z.fWaehrung_ID) != wehID || z.fZeilennummer >= 1000)
            break;
        zeilen.push_back(z.fID);
    }
    for (int32_t id : zeilen) {
        TZahlungsverkehrZeile zeile;
        if (!OPLiesID(zeile, id))
            continue;
        for (int32_t did : DetailIDs(id)) {
            TZahlungsZeileDetail d;
            if (OPLiesID(d, did))
                a.AddZVZD(d, zeile, lauf);
        }
    }
}

} // namespace zvzeilen

// Redistributes all lines of the group (run, account, connection, currency), not just the line
// passed in, so that line may no longer exist afterwards. False means that line or run could not
// be read, or that the group pays nothing and raiseError is off.
bool ZeileNeuAufteilen(int32_t zeileID, bool raiseError)
{
    TZahlungsverkehrZeile zeile;
    TZahlungsverkehr lauf;
    if (!OPLiesID(zeile, zeileID) || !OPLiesID(lauf, zeile.fZahlungsverkehr_ID))
        return false;
    TZVZAufteilung a;
    a.AnzOPProZeile = lauf.fAnz_OP_Pro_Zeile;
    a.raiseError = raiseError;
    bool ok = false;
    RunInTransaction([&] {
        gruppeSammeln(a, lauf, zeile.fKonto_ID, zeile.fAdresse_Bank_ID, zeile.fWaehrung_ID);
        ok = a.StarteAufteilen();
    });
    return ok;
}

// Splits the groups of the run one after the other. They are collected beforehand, since the split
// adds and removes lines under the key being walked.
void AlleZeilenNeuAufteilen(int32_t laufID)
{
    TZahlungsverkehr lauf;
    if (!OPLiesID(lauf, laufID))
        return;
    struct Gruppe {
        int32_t konto, bank, weh;
        bool operator==(const Gruppe& o) const { return konto == o.konto && bank == o.bank && weh == o.weh; }
    };
    std::vector<Gruppe> gruppen;
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyKonto(laufID, 0, 0, 0, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == laufID; z.GetPB()->Next()) {
        const Gruppe g {int32_t(z.fKonto_ID), int32_t(z.fAdresse_Bank_ID), int32_t(z.fWaehrung_ID)};
        // Comparing with the last group is enough, as the key brings the lines of one group one
        // after another.
        if (gruppen.empty() || !(gruppen.back() == g))
            gruppen.push_back(g);
    }
    // Each group has its own transaction, so an exception in one group does not undo, within this
    // function, the groups finished before it.
    for (const Gruppe& g : gruppen)
        RunInTransaction([&] {
            TZVZAufteilung a;
            a.AnzOPProZeile = lauf.fAnz_OP_Pro_Zeile;
            gruppeSammeln(a, lauf, g.konto, g.bank, g.weh);
            a.StarteAufteilen();
        });
}

} // namespace ZVLauf
