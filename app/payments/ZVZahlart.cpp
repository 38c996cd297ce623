// Payment kinds of open items in runs.

#include "app/payments/ZVZahlart.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlZahllauf.h"

namespace ZVZahlart {

namespace {

// House-bank data for one decision, read by hausbankVon. When the run has no readable house bank,
// vorhanden stays false and the rest keeps its defaults, so nationID is 0 and every switch is off.
struct HausbankDaten {
    bool vorhanden = false;
    int32_t nationID = 0;
    TLandesregel regel = lrKeine;
    QString iso;
    bool formatDE = false;
    bool mitGlaeubigerIdent = false;
    bool uebSEPAFremd = false;
    bool uebTrennen = false, einzTrennen = false;
};

HausbankDaten hausbankVon(const TBaseZahlungsverkehr& zv)
{
    HausbankDaten d;
    THausbank hb;
    if (!OPLiesID(hb, zv.fHausbank_ID))
        return d;
    d.vorhanden = true;
    d.nationID = hb.fNation_ID;
    TNation n;
    if (OPLiesID(n, hb.fNation_ID)) {
        // Trimmed and upper-cased, because the code is compared with literals such as "US" further
        // down; partnerVon treats the partner's nation the same way.
        d.iso = n.LISO_Code().trimmed().toUpper();
        d.regel = n.fInterne_Zuordnung_ID == -1 ? lrKeine : n.LInterne_Zuordnung_Nr();
    }
    d.formatDE = hb.fDatentraegerformat_ID != -1 && hb.LDatentraegerformat_Nr() == dtDE;
    d.mitGlaeubigerIdent = !hb.LSEPA_GlaeubigerIdent().trimmed().isEmpty();
    // The '$' in the version text acts as a switch: it lets ErmittleZVZahlart pick SEPA for a
    // foreign-currency item across the border.
    d.uebSEPAFremd = hb.LUeb_SEPA_Version().contains(QLatin1Char('$'));
    d.uebTrennen = hb.fUeb_SEPA_Trennen;
    d.einzTrennen = hb.fEinz_SEPA_Trennen;
    return d;
}

// What the kind depends on of the item's bank connection and nation.
struct Partner {
    bool mitBank = false;
    bool ibanMitBIC = false;
    int32_t nationID = 0;
    QString nationISO;
    int32_t nationWaehrungID = 0;
    bool ausserhalbSEPA = false;
};

// Goes from an account to its customer or vendor address, depending on the account kind. A missing
// account, an unset kind (-1) or any other kind gives 0.
int32_t adresseDesKontos(int32_t kontoID)
{
    TBaseKonto k;
    if (!OPLiesID(k, kontoID))
        return 0;
    if (k.fKontoart_ID != -1 && k.LKontoart_Nr() == kaKundenkonto)
        return k.fKunde_Adresse_ID;
    if (k.fKontoart_ID != -1 && k.LKontoart_Nr() == kaLieferantenkonto)
        return k.fLieferant_Adresse_ID;
    return 0;
}

// With a bank connection the nation comes from the connection, and from the bank record only when
// the connection has none (0). Without a connection the address behind the item's account supplies
// it, and mitBank and ibanMitBIC stay false.
Partner partnerVon(TOPHeader& op, bool auchLieferant, TACHMode kanal)
{
    Partner p;
    if (TBaseAdresseBank* ab = op.Adresse_BankZV(auchLieferant, kanal)) {
        p.mitBank = true;
        TBaseBank bank;
        const bool bankDa = OPLiesID(bank, ab->fBank_ID);
        // Both halves are needed: the connection must be entered as an IBAN, and its bank record
        // must exist and carry a BIC.
        p.ibanMitBIC = ab->fBankkontoeingabeart_ID != -1 && ab->LBankkontoeingabeart_Nr() == beIBAN && bankDa
            && !bank.LSwiftcode().trimmed().isEmpty();
        p.nationID = ab->fNation_ID != 0 ? int32_t(ab->fNation_ID) : (bankDa ? int32_t(bank.fNation_ID) : 0);
    } else {
        TBaseAdresse a;
        if (OPLiesID(a, adresseDesKontos(op.fKonto_ID)))
            p.nationID = a.fNation_ID;
    }
    TNation n;
    if (OPLiesID(n, p.nationID)) {
        p.nationISO = n.LISO_Code().trimmed().toUpper();
        p.nationWaehrungID = n.fWaehrung_ID;
        // Judged at today's date, not at the date of the run.
        p.ausserhalbSEPA = IstNichtSEPALand(n, TDateTime::Today());
    }
    return p;
}

bool istEuro(const TBaseOPHeader& op)
{
    TBaseWaehrung w;
    return OPLiesID(w, op.fWaehrung_ID) && w.LBezeichnung().trimmed().toUpper() == QStringLiteral("EUR");
}

// Domestic for a transfer; a German data-carrier format also asks for the nation's currency.
bool inlandFuerUeberweisung(const HausbankDaten& hb, const Partner& p, const TBaseOPHeader& op)
{
    // The nations must match in either case. With the German format, an item in a currency other
    // than the nation's own therefore becomes zzAuslandueb even between two accounts of the same
    // nation.
    bool inland = hb.nationID == p.nationID;
    if (hb.formatDE)
        inland = inland && op.fWaehrung_ID == p.nationWaehrungID;
    return inland;
}

} // namespace

// The date only influences EU membership; the Swiss rule and the country list apply at any date.
bool IstNichtSEPALand(const TNation& n, TDateTime datum)
{
    if (n.EU_LandDatum(datum))
        return false;
    if (n.fInterne_Zuordnung_ID != -1 && n.LInterne_Zuordnung_Nr() == lrSchweiz)
        return false;
    static const QStringList sepaLaender = {QStringLiteral("US"), QStringLiteral("GB"), QStringLiteral("IS"),
                                            QStringLiteral("LI"), QStringLiteral("NO"), QStringLiteral("MC"),
                                            QStringLiteral("PM"), QStringLiteral("SM")};
    return !sepaLaender.contains(n.LISO_Code().trimmed().toUpper());
}

// amALL also comes back for an American run whose kind is unset or is not one of the cases below.
TACHMode USZahlungsart(TBaseZahlungsverkehr& zv)
{
    const HausbankDaten hb = hausbankVon(zv);
    if (!hb.vorhanden || hb.iso != QStringLiteral("US") || zv.fZV_Zahlart_ID == -1)
        return amALL;
    switch (int(zv.LZV_Zahlart_Nr())) {
    case zzInlandUeberw: return amACH;
    case zzInlandScheck: return amCHK;
    case zzSEPAUeberw:
    case zzSEPAUeberw2: return amWIRE;
    default: return amALL;
    }
}

// Decides first whether SEPA is possible, then translates the partner's payment kind: the customer
// kind for customer accounts, the vendor kind for all others. An unset or unhandled kind leaves
// zzOhne. Example: a vendor paid by transfer, with IBAN and BIC, in euro, in another SEPA nation
// than the house bank, gets zzSEPAUeberw, and zzSEPAUeberw2 when the house bank separates foreign
// transfers.
TZV_Zahlart ErmittleZVZahlart(TBaseZahlungsverkehr& zv, TOPHeader& op, int32_t modus, bool mitSEPA)
{
    const HausbankDaten hb = hausbankVon(zv);
    const Partner p = partnerVon(op, modus == zvZahlung, amALL);
    const bool inland = hb.nationID == p.nationID;
    bool sepa = p.ibanMitBIC;
    // For a foreign-currency item across the border the house bank's switch replaces the IBAN
    // test, unless the house bank is Swiss or American. The check for nations outside SEPA still
    // follows and can only take SEPA away.
    if (hb.regel != lrSchweiz && hb.iso != QStringLiteral("US") && !istEuro(op) && !inland)
        sepa = hb.uebSEPAFremd;
    if (sepa && p.ausserhalbSEPA)
        sepa = false;
    // Holds a collection kind even for transfers; the vendor branch merely reads from it whether
    // SEPA was chosen and then sets the transfer kind.
    const TZV_Zahlart vorschlag = mitSEPA && sepa ? zzSEPAEinzug : zzBankeinzug;

    TZV_Zahlart r = zzOhne;
    if (op.fKontoart_ID == -1 || op.LKontoart_Nr() != kaKundenkonto) {
        const int art = op.fLI_Zahlart_ID == -1 ? -1 : int(op.LLI_Zahlart_Nr());
        if (art == zlUeberweisung) {
            if (vorschlag == zzSEPAEinzug)
                r = zzSEPAUeberw;
            else
                r = inlandFuerUeberweisung(hb, p, op) ? zzInlandUeberw : zzAuslandueb;
            if (hb.uebTrennen && r == zzSEPAUeberw && !inland)
                r = zzSEPAUeberw2;
        } else if (art == zlScheck) {
            r = inland ? zzInlandScheck : zzAuslandscheck;
        }
    } else {
        const int art = op.fKU_Zahlart_ID == -1 ? -1 : int(op.LKU_Zahlart_Nr());
        // A debit without the house bank's creditor identifier falls back to zzBankeinzug, even
        // where SEPA would be possible.
        if (art == zkAbbuchung || art == zkEinzug)
            r = hb.mitGlaeubigerIdent ? vorschlag : zzBankeinzug;
        else if (art == zkPosteinzug)
            r = p.mitBank && (p.nationISO == QStringLiteral("CH") || p.nationISO == QStringLiteral("LI")) ? zzPosteinzug
                                                                                                          : vorschlag;
        if (hb.einzTrennen && r == zzSEPAEinzug && !inland)
            r = zzSEPAEinzug2;
    }
    return r;
}

// Refunds do not look at the customer's payment kind. IBAN with BIC and the euro decide for SEPA;
// otherwise the result is a domestic or foreign transfer. The connection is fetched for the run's
// US channel, whereas ErmittleZVZahlart asks for amALL.
TZV_Zahlart ErmittleUeberweisungsZahlart(TBaseZahlungsverkehr& zv, TOPHeader& op, bool mitSEPA)
{
    const HausbankDaten hb = hausbankVon(zv);
    const Partner p = partnerVon(op, true, USZahlungsart(zv));
    const bool inland = hb.nationID == p.nationID;
    if (mitSEPA && p.ibanMitBIC && istEuro(op))
        return hb.uebTrennen && !inland ? zzSEPAUeberw2 : zzSEPAUeberw;
    return inlandFuerUeberweisung(hb, p, op) ? zzInlandUeberw : zzAuslandueb;
}

TZV_Zahlart ZahlartFuer(TBaseZahlungsverkehr& zv, TOPHeader& op, int32_t modus, bool mitSEPA)
{
    if (modus == zvZahlung && op.fKontoart_ID != -1 && op.LKontoart_Nr() == kaKundenkonto)
        return ErmittleUeberweisungsZahlart(zv, op, mitSEPA);
    return ErmittleZVZahlart(zv, op, modus, mitSEPA);
}

QString GetZVTexte(TBaseZahlungsverkehr& zv, TZV_Zahlart kind)
{
    THausbank hb;
    if (!OPLiesID(hb, zv.fHausbank_ID))
        return QStringLiteral("n/a");
    return hb.GetZVTexte(kind);
}

// Since "none" becomes 0, two items without a customer kind compare as equal when AddZVZeileDetail
// looks for a line they can share.
int32_t KuZahlart(const TBaseOPHeader& op) { return op.fKU_Zahlart_ID == -1 ? 0 : int32_t(op.LKU_Zahlart_Nr()); }

} // namespace ZVZahlart
