// The discount of a settled open item as journal lines: the split over the invoice's counter
// accounts, the account each row goes to, and the lines in the item's chosen voucher.

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPBerechnungItem.h"

#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"

#include <cmath>

// Spreads the discount or overpayment of a settled item over the counter accounts of its invoice
// lines and posts it into the selected voucher. LGesamtListe builds the weighted rows for the
// ordinary discount and FillGesamtListeFuerSteuerUndEA those grouped by account; both lists are
// cached in the item. ErstelleSkontoBuchungLL takes such a row list, divides the amount by the
// weights, separates tax through SkontoNettoSteuer and writes the lines in one transaction.
// fIstUeberzahlung steers the account choice and the text, so ueberzahlungBestimmen must have run
// before rows are posted. The hook declared here may stay empty.
std::function<void(TBaseKontoBewegung& skonto, TBaseKontoBewegung* rechnung)> OPSkontoKoreBuchung;

namespace {

// The G/L account behind an account row (none for personal accounts).
bool opSkSachkonto(int32_t kontoID, TSachkonto& sk)
{
    TBaseKonto k;
    // The order matters: the account type must be known before fSachkonto_ID means anything.
    // Callers use sk only after a true result.
    return OPLiesID(k, kontoID) && k.LKontoart_Nr() == kaSachkonto && OPLiesID(sk, k.fSachkonto_ID);
}

// A missing amount counts as zero, so an item without a discount object gets no fallback row in
// LGesamtListe.
bool opSkNull(const TbetragRec* b) { return !b || b->CompareAllZero(); }

// An unreadable account gives an empty number instead of an error; the number serves as the main
// account in the key of an expected entry.
QString opSkKtonr(int32_t kontoID)
{
    TBaseKonto k;
    return OPLiesID(k, kontoID) ? k.LKtonr() : QString();
}

// What an income/expense line of the takeover is expected to post, as its key fields.
struct TOPSkCentSchluessel {
    QString belegart, belegnummer, hauptKtonr, ktonr, opNummer;
    // Whole days: passt cuts the time off the expected entry's dates but not off these, so whoever
    // fills the key must have applied floor already.
    double belegdatum, opDatum;
    Currency prozent;
    // Every field has to agree, with one exception: under main account 9989 an entry on another
    // main account also fits, provided its gross equals its tax.
    bool passt(const TCentInfo& c) const
    {
        return c.Belegart == belegart && c.Belegnummer == belegnummer && std::floor(c.Belegdatum.Value()) == belegdatum
            && c.Ktonr == ktonr && c.OPHeaderNummer == opNummer && std::floor(c.OPHeaderDatum.Value()) == opDatum
            && c.MwstProzent == prozent
            && (c.HauptkontoKtonr == hauptKtonr || (hauptKtonr == QStringLiteral("9989") && c.Brutto == c.Mwst));
    }
};

// Net and tax differences of a line against an expected entry: a pure tax entry (gross equal to
// its tax on a G/L account without VAT collective accounts) is all net against its tax.
void opSkCentDifferenz(const TCentInfo& c, Currency netto, Currency steuer, Currency& nettoDiff, Currency& steuerDiff)
{
    bool nurSteuer = false;
    // Gross equal to tax is not enough for a pure tax entry. The account must also be found, be a
    // G/L account and have no VAT collective accounts; otherwise the entry is compared as an
    // ordinary one.
    if (c.Brutto == c.Mwst) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(c.HauptkontoKtonr);
        k.GetPB()->Curr();
        nurSteuer = k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto && !OPMitSammelkonten(k.fID);
    }
    if (nurSteuer) {
        // Differences are the row's amount minus the expected one. A pure tax entry of 20.00
        // against a row with net 20.01 and tax 0.00 gives 0.01 net and 0.00 tax.
        nettoDiff = netto - c.Mwst;
        steuerDiff = steuer;
    } else {
        // An expected gross of 120.05 with tax 20.01 against a row of 100.00 net and 20.00 tax
        // gives a tax difference of -0.01 and a net difference of 100.00 - 100.04 = -0.04.
        steuerDiff = steuer - c.Mwst;
        nettoDiff = netto - (c.Brutto - c.Mwst);
    }
}

// Takes the cents of an income/expense line from its expected entry, which is used up; the
// differences taken off are returned for the group's last row (false: nothing matched).
bool opSkCentKorrektur(const TOPSkCentSchluessel& schluessel, TbetragRec& netto, TbetragRec& steuer, Currency& nettoDiff,
    Currency& steuerDiff)
{
    if (!OPCentInfoListe)
        return false;
    auto& liste = *OPCentInfoListe;
    // Read once before the search, so that all candidates are compared with the row's uncorrected
    // amounts.
    const Currency n = netto.LBetragPrimaer(), t = steuer.LBetragPrimaer();
    auto betrag = [](Currency c) { return c < Currency() ? -c : c; };
    for (size_t i = 0; i < liste.size(); ++i) {
        if (!schluessel.passt(liste[i]))
            continue;
        opSkCentDifferenz(liste[i], n, t, nettoDiff, steuerDiff);
        // Two neighbouring entries can carry the same key. If the second one agrees to the cent,
        // both are used up and the row keeps its amounts with no difference reported.
        if (i + 1 < liste.size() && schluessel.passt(liste[i + 1])) {
            Currency nd2, sd2;
            opSkCentDifferenz(liste[i + 1], n, t, nd2, sd2);
            if (nd2 == Currency() && sd2 == Currency()) {
                liste.erase(liste.begin() + std::ptrdiff_t(i), liste.begin() + std::ptrdiff_t(i) + 2);
                nettoDiff = steuerDiff = Currency();
                return true;
            }
        }
        // An exact entry is removed as well, so that a later row with the same key cannot match it
        // again.
        if (nettoDiff == Currency() && steuerDiff == Currency()) {
            liste.erase(liste.begin() + std::ptrdiff_t(i));
            return true;
        }
        // Only small deviations are evened out, up to 0.20 net and 0.10 tax in either direction. A
        // larger one leaves the entry in the list and the search goes on with the next candidate.
        if (betrag(nettoDiff) <= Currency::FromString(QStringLiteral("0.20"))
            && betrag(steuerDiff) <= Currency::FromString(QStringLiteral("0.10"))) {
            // Adding the negated difference brings the row to the expected amount: net 100.00 with
            // a difference of -0.04 becomes 100.04. The caller then adds the -0.04 to what is left
            // for the other rows.
            netto.AddToWEH(-nettoDiff, netto.LWaehrungPrimaer());
            steuer.AddToWEH(-steuerDiff, steuer.LWaehrungPrimaer());
            liste.erase(liste.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    // A rejected candidate may have left its differences behind; without this reset the caller
    // would see values that were never applied.
    nettoDiff = steuerDiff = Currency();
    return false;
}

} // namespace

// Turns one share into net and tax according to the row's booking type. At 20 percent, a normal
// share of 120 becomes 100 net and 20 tax, an sbtErwerb share of 100 stays 100 net with 20 tax on
// top, and a pure tax share of 20 is all tax.
void TOPBerechnungItem::SkontoNettoSteuer(TItemSkontoBuchungsTyp typ, const TbetragRec& betrag, double prozent,
    bool mitSammelkonten, TbetragRec& netto, TbetragRec& steuer)
{
    netto = betrag;
    steuer = betrag;
    switch (typ) {
    case sbtNormal:
        steuer.Multiplikation(prozent / (100.0 + prozent), true);
        // The net is what remains after the tax, not a second percentage calculation, so both
        // parts add up to the share whatever the tax was rounded to.
        netto.Subtraktion(&steuer);
        break;
    case sbtErwerb:
        // The amount is net: the tax comes on top.
        steuer.Multiplikation(prozent / 100.0, true);
        break;
    case sbtNurSteuer:
        // On an account with VAT collective accounts the net base is worked back from the tax, for
        // example 20 at 20 percent gives 100. The test for zero percent prevents a division by
        // zero.
        if (mitSammelkonten && prozent != 0.0)
            netto.Multiplikation(100.0 / prozent, true);
        else
            netto.SetZero();
        break;
    }
}

// Decides by sign alone: a discount of 2 beside a payment of 98 is a discount, while -2 beside a
// payment of 102 is an overpayment.
void TOPBerechnungItem::ueberzahlungBestimmen()
{
    const Currency skonto = fSkontoBetrag ? fSkontoBetrag->LBetragPrimaer() : Currency();
    Currency zahlung = fZahlbetrag ? fZahlbetrag->LBetragPrimaer() : Currency();
    // Without a payment amount the open sum supplies the sign to compare with.
    if (zahlung == Currency() && FSummeOffen)
        zahlung = FSummeOffen->LBetragPrimaer();
    // Zero falls on the side of the negative amounts, so a missing discount beside a positive
    // payment also sets the flag.
    fIstUeberzahlung = (skonto <= Currency()) != (zahlung <= Currency());
}

// Built on the first call and then returned from the cache, so later changes to payment, discount
// or lines have no effect while fGesamtListeGebaut is set. The reference points into the item and
// lasts no longer than the item does.
const std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>>& TOPBerechnungItem::LGesamtListe()
{
    if (fGesamtListeGebaut)
        return fGesamtListe;
    ueberzahlungBestimmen();
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    // A null area is tolerated here and becomes an error only when a row needs a discount or
    // overpayment account from it.
    TBaseBereich* bereich = opz ? opz->LBereich() : nullptr;
    TKonto eigenesKonto;
    const bool mitKonto = LOPHeader() && OPLiesID(eigenesKonto, LOPHeader()->fKonto_ID);

    // Rows are collected in a local list and moved to the member at the very end, so an exception
    // on the way does not leave a half-built list marked as finished.
    std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>> liste;
    for (auto& zeile : fOPZeileListe) {
        TOPBewegung* haupt = zeile->LOPBew();
        // Takes part only if the line has a booked main movement with an amount other than zero,
        // may be discounted and is not itself a payment.
        if (!haupt || Currency(haupt->fBetrag) == Currency() || zeile->LSkontierbar() == 0.0
            || haupt->LZahlungsstatus_Nr() != zsGebucht || haupt->LBuchvorgang_Nr() == bvZahlung)
            continue;
        if (zeile->AufteilungCount() == 0)
            zeile->StarteBerechnung();
        for (int i = 0; i < zeile->AufteilungCount(); ++i) {
            // Merging and new weights change this copy, not the split held by the invoice line.
            auto row = std::make_unique<TOPBerechnungItemSkontoAufteilung>(zeile.get());
            row->copyFrom(zeile->LAufteilung(i));
            TKontoBewegung* vorbild = row->LVorbildKontobewegung();
            // A reserved account takes the place of the account and is cleared. The settings
            // lookup and the account choice below then work with the reserved account.
            if (vorbild && vorbild->fVormerk_Konto_ID != 0) {
                vorbild->fKonto_ID = vorbild->fVormerk_Konto_ID;
                vorbild->fVormerk_Konto_ID = 0;
            }
            TBaseKonto vorbildKonto;
            const bool mitVorbildKonto = vorbild && OPLiesID(vorbildKonto, vorbild->fKonto_ID);
            // The setting depends on both sides: it belongs to the item's own account and is
            // looked up by the number of the counter account. Without either account the area's
            // defaults apply.
            TBaseBereichSkontoeinst* einst = mitKonto && mitVorbildKonto
                ? eigenesKonto.GetBereichSkontoeinstFuerSachkonto(vorbildKonto.LKtonr())
                : nullptr;
            bool bleibt = false;
            if (einst && (!fIstUeberzahlung || einst->fUeberzahlWieSkonto)) {
                const TSkontoAufSammelkArt art = einst->LSkonto_auf_Sammelk_Nr();
                // Put more simply, the row stays on the invoice's account for sasRechnung, and for
                // sasBuchungsjahr as long as LAusserhalbBJ is false. An overpayment gets this far
                // only if the setting treats it like a discount.
                bleibt = !(art != sasBuchungsjahr || LAusserhalbBJ()) || art == sasRechnung;
            }
            if (!bleibt) {
                if (!bereich)
                    throw Exception(QStringLiteral("Der OP-Ausgleich hat keinen Bereich für das Skontokonto."));
                const bool ausgang = vorbild && vorbild->LMwst_Art_Nr() == maUmsatzsteuer;
                int32_t ziel = 0;
                if (fIstUeberzahlung) {
                    // The area's field goes through OPKontoVonSach to become an account ID, while
                    // the setting's field below is used as an account ID directly. Keep the two
                    // kinds apart when changing this.
                    ziel = OPKontoVonSach(bereich->fUeberzahlkonto_ID);
                    if (einst && einst->fUeberzahlkonto_ID != 0)
                        ziel = einst->fUeberzahlkonto_ID;
                    if (ziel == 0)
                        throw Exception(QStringLiteral("Überzahlungskonto in ") + bereich->LBezeichnung() + QStringLiteral(" fehlt!"));
                } else {
                    // The second account serves rows whose tax direction does not fit the area,
                    // for example a row without output VAT in a customer area. If no second
                    // account is set, the first one is used for both directions.
                    ziel = bereich->fSkontokonto2_ID != 0 && ausgang != bool(bereich->fFuer_Kunde)
                        ? OPKontoVonSach(bereich->fSkontokonto2_ID)
                        : OPKontoVonSach(bereich->fSkontokonto_ID);
                    if (einst) {
                        TBaseBereich einstBereich;
                        // The direction is judged by the area the setting belongs to, which can
                        // differ from the item's area; that one is used only when the setting's
                        // area cannot be read.
                        const bool fuerKunde = OPLiesID(einstBereich, einst->fBereich_ID) ? bool(einstBereich.fFuer_Kunde)
                                                                                          : bool(bereich->fFuer_Kunde);
                        // A setting replaces the area's account only where its field for this
                        // direction is filled. An empty field leaves the account chosen above.
                        if (ausgang == fuerKunde && einst->fSkontokonto_ID != 0)
                            ziel = einst->fSkontokonto_ID;
                        else if (ausgang != fuerKunde && einst->fSkontokonto2_ID != 0)
                            ziel = einst->fSkontokonto2_ID;
                    }
                    if (ziel == 0)
                        throw Exception(QStringLiteral("Skontokonto in ") + bereich->LBezeichnung() + QStringLiteral(" fehlt!"));
                }
                if (!vorbild) {
                    // A row without a counter movement books on the chosen account alone.
                    auto neu = std::make_unique<TKontoBewegung>();
                    neu->Init();
                    neu->fKonto_ID = ziel;
                    row->SVorbildKontobewegung(neu.get());
                    vorbild = row->LVorbildKontobewegung();
                } else if (!OPMitSammelkonten(vorbild->fKonto_ID)) {
                    // Accounts with VAT collective accounts never get here, so a tax row keeps its
                    // tax account even when the discount leaves the invoice's account.
                    vorbild->fKonto_ID = ziel;
                    if (fIstUeberzahlung) {
                        TSachkonto sk;
                        // An overpayment on an account without VAT must not have tax split off.
                        // With the percentage cleared, SkontoNettoSteuer returns a normal row's
                        // whole share as net.
                        if (opSkSachkonto(ziel, sk) && sk.LMwst_Art_Nr() == maKeine) {
                            vorbild->SMwst_Art_Nr(maKeine);
                            vorbild->fMwst_Hausf_ID = 0;
                            vorbild->fUVA_Detail_ID = 0;
                            vorbild->fMwst_Prozent = Currency();
                        }
                    }
                }
            }
            if (row->LInitFromSammelkonto()) {
                // Taking VAT data from an account's master data is not built: refuse rather than
                // post the discount without the tax the account asks for.
                TSachkonto sk;
                if (vorbild && opSkSachkonto(vorbild->fKonto_ID, sk) && sk.LMwst_Art_Nr() != maKeine)
                    throw Exception(QStringLiteral("Skonto auf ein Konto mit Steuervorgabe ohne Rechnungszeile kann noch nicht gebucht werden."));
            }
            bool vereint = false;
            // Rows that equals() regards as the same are merged, so that several invoice lines can
            // end in one discount line.
            for (auto it = liste.begin(); it != liste.end(); ++it) {
                if (!(*it)->equals(*row))
                    continue;
                (*it)->AddAufteilung(*row);
                // Weights that cancel each other out remove the row altogether. The erase
                // invalidates the iterator, which is why the loop has to be left right afterwards.
                if ((*it)->LAufteilungsFaktor() == 0.0)
                    liste.erase(it);
                vereint = true;
                break;
            }
            if (!vereint && row->LAufteilungsFaktor() != 0.0)
                liste.push_back(std::move(row));
        }
    }
    // If no row is left but there is a discount, the first split of the first line carries it all.
    // It keeps the account of that split, because the account choice above is not applied to it.
    if (liste.empty() && !opSkNull(fSkontoBetrag.get()) && !fOPZeileListe.empty()
        && fOPZeileListe.front()->AufteilungCount() > 0) {
        TOPBerechnungItemOPZeile& erste = *fOPZeileListe.front();
        auto row = std::make_unique<TOPBerechnungItemSkontoAufteilung>(&erste);
        row->copyFrom(erste.LAufteilung(0));
        // As the only row it receives the whole amount whatever its weight; the value merely has
        // to differ from zero.
        row->SAufteilungsFaktor(erste.LKBBetrag().LBetragPrimaer().ToDouble());
        if (row->LAufteilungsFaktor() != 0.0)
            liste.push_back(std::move(row));
    }
    fGesamtListe = std::move(liste);
    fGesamtListeGebaut = true;
    return fGesamtListe;
}

// Groups the splits by counter account and returns the number of groups. Only the first call
// builds them, so a different value of alle in a later call changes nothing.
int TOPBerechnungItem::FillGesamtListeFuerSteuerUndEA(bool alle)
{
    if (fGesamtListe2Gebaut)
        return fGesamtListe2.Count();
    fGesamtListe2Gebaut = true;
    fGesamtListe2SummeGesamt = Currency();
    for (auto& zeile : fOPZeileListe) {
        if (zeile->AufteilungCount() == 0)
            zeile->StarteBerechnung();
        for (int i = 0; i < zeile->AufteilungCount(); ++i) {
            const TOPBerechnungItemSkontoAufteilung& row = zeile->LAufteilung(i);
            const Currency betrag = row.LBetrag().LBetragPrimaer();
            // The total also includes rows skipped just below; the weights of the groups are
            // scaled to this full amount.
            fGesamtListe2SummeGesamt += betrag;
            TKontoBewegung* vorbild = row.LVorbildKontobewegung();
            // Without alle, only rows with a reserved account are grouped, and the grouping key is
            // the account itself, not the reserved one.
            if (!vorbild || (!alle && vorbild->fVormerk_Konto_ID == 0))
                continue;
            TOPBerechnungItemG2Item& g = fGesamtListe2.GetItemByKontoID(vorbild->fKonto_ID);
            g.Hinzufuegen(row);
            g.SSumme(g.LSumme() + betrag);
        }
    }
    for (int i = 0; i < fGesamtListe2.Count(); ++i) {
        TOPBerechnungItemG2Item& g = fGesamtListe2.Items(i);
        for (int j = 0; j < g.LListe2Count(); ++j) {
            auto& row = const_cast<TOPBerechnungItemSkontoAufteilung&>(g.LListe2(j));
            const Currency betrag = row.LBetrag().LBetragPrimaer();
            row.SSkontosperre(false);
            // Scales the weights so that those of each group add up to the overall total. With a
            // total of 120 and a group sum of 60, a row of 20 gets 20 * 120 / 60 = 40. A group sum
            // of zero gives zero weights instead of a division by zero.
            row.SAufteilungsFaktor(g.LSumme() == Currency()
                    ? 0.0
                    : betrag.ToDouble() * fGesamtListe2SummeGesamt.ToDouble() / g.LSumme().ToDouble());
        }
    }
    return fGesamtListe2.Count();
}

// True only if at least one row was seen and every one stays on the invoice's account with a
// setting that reduces the revenue. A negative member value means not yet determined; afterwards
// the stored 0 or 1 is returned.
bool TOPBerechnungItem::KoreUndSachkontoVonRechnung()
{
    if (fKoreUndSachkontoVonRechnung >= 0)
        return fKoreUndSachkontoVonRechnung == 1;
    ueberzahlungBestimmen();
    TKonto eigenesKonto;
    const bool mitKonto = LOPHeader() && OPLiesID(eigenesKonto, LOPHeader()->fKonto_ID);
    bool ergebnis = true, gesehen = false;
    for (auto& zeile : fOPZeileListe) {
        TOPBewegung* haupt = zeile->LOPBew();
        if (!haupt || Currency(haupt->fBetrag) == Currency() || zeile->LSkontierbar() == 0.0
            || haupt->LZahlungsstatus_Nr() != zsGebucht || haupt->LBuchvorgang_Nr() == bvZahlung)
            continue;
        // Unlike in LGesamtListe no split is calculated here, so a line that has none yet
        // contributes nothing to the answer.
        for (int i = 0; i < zeile->AufteilungCount() && ergebnis; ++i) {
            gesehen = true;
            TKontoBewegung* vorbild = zeile->LAufteilung(i).LVorbildKontobewegung();
            TBaseKonto k;
            // Reads the reserved account first without moving it, so this question can be asked
            // without changing the movement.
            const int32_t kontoID = vorbild ? (vorbild->fVormerk_Konto_ID != 0 ? vorbild->fVormerk_Konto_ID : vorbild->fKonto_ID) : 0;
            TBaseBereichSkontoeinst* einst = mitKonto && OPLiesID(k, kontoID)
                ? eigenesKonto.GetBereichSkontoeinstFuerSachkonto(k.LKtonr())
                : nullptr;
            bool bleibt = false;
            if (einst && (!fIstUeberzahlung || einst->fUeberzahlWieSkonto)) {
                const TSkontoAufSammelkArt art = einst->LSkonto_auf_Sammelk_Nr();
                // Same condition as in LGesamtListe; both must change together, or this answer no
                // longer fits the accounts actually posted.
                bleibt = !(art != sasBuchungsjahr || LAusserhalbBJ()) || art == sasRechnung;
            }
            ergebnis = einst && bleibt && einst->fEAErloesVermindert;
        }
        if (!ergebnis)
            break;
    }
    fKoreUndSachkontoVonRechnung = gesehen && ergebnis ? 1 : 0;
    return fKoreUndSachkontoVonRechnung == 1;
}

// With -1 as bucheSteuerUndEANr the ordinary discount is posted and PersKB returns the stored
// personal movement. Any other value posts a group for tax or income and expense, and PersKB stays
// null, as it does for an empty list or a missing amount.
void TOPBerechnungItem::ErstelleSkontoBuchungLL(const TbetragRec* SkontoBetrag,
    const std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>>& liste, int bucheSteuerUndEANr,
    std::unique_ptr<TKontoBewegung>& PersKB)
{
    PersKB.reset();
    if (liste.empty() || !SkontoBetrag)
        return;
    const bool gruppe = bucheSteuerUndEANr != -1;
    TOPHeader* oph = LOPHeader();
    TOPBerechnungJHItem* jhItem = LSelectedJH();
    if (!oph || !jhItem || !jhItem->LJournalHeader())
        throw Exception(QStringLiteral("Für die Skontobuchung ist kein Beleg ausgewählt."));

    RunInTransaction([&] {
        // The personal side: the opposite of the item's origin on its account.
        TKontoBewegung* ursprung = nullptr;
        std::unique_ptr<TKontoBewegung> ursprungKB;
        // The first pass accepts only movements of type bvOhneZahlung, the second any movement
        // that can be read. An invoice-like origin therefore wins over a payment even if it stands
        // later in the list.
        for (int pass = 0; pass < 2 && !ursprungKB; ++pass)
            for (auto& z : fOPZeileListe) {
                TOPBewegung* b = z->LOPBew();
                if (!b || b->fKontoBew_ID == 0 || (pass == 0 && b->LBuchvorgang_Nr() != bvOhneZahlung))
                    continue;
                auto kb = std::make_unique<TKontoBewegung>();
                if (OPLiesID(*kb, b->fKontoBew_ID)) {
                    ursprungKB = std::move(kb);
                    break;
                }
            }
        ursprung = ursprungKB.get();
        TKonto konto;
        if (!OPLiesID(konto, oph->fKonto_ID))
            throw Exception(QStringLiteral("Das Konto des offenen Postens fehlt."));
        auto pers = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        pers->Init();
        pers->fKonto_ID = oph->fKonto_ID;
        pers->fWaehrung_1_ID = SkontoBetrag->LWaehrungPrimaer() ? SkontoBetrag->LWaehrungPrimaer()->ID : 0;
        pers->SWaehrung_Auto_Nr(aeNicht);
        pers->SBetragstyp_Nr(btBrutto);
        pers->fSollbuchung = ursprung ? !bool(ursprung->fSollbuchung) : konto.LKontoart_Nr() != kaLieferantenkonto;
        if (gruppe) {
            // Income and expense: the evidence account of the split against its reserved account.
            TKontoBewegung* erstes = liste.front()->LVorbildKontobewegung();
            // Replaces the personal account set above. The first row can speak for the group
            // because the grouping puts rows with the same account together.
            pers->fKonto_ID = erstes ? erstes->fKonto_ID : 0;
            pers->fSollbuchung = ursprung ? bool(ursprung->fSollbuchung) : konto.LKontoart_Nr() != kaLieferantenkonto;
            pers->fSteuerEA_Orig_OP_ID = oph->fID;
        }
        {
            TKontoBewegung vz;
            pers->AssignTo(&vz);
            const bool sollArt = konto.LKontoart_Nr() != kaLieferantenkonto;
            // The side must be set by now, since a group takes its sign from it: plus when the
            // movement stands on the usual side of the account type, debit for all but supplier
            // accounts, otherwise minus.
            const double vorzeichen = gruppe ? (sollArt == bool(pers->fSollbuchung) ? 1.0 : -1.0) : double(vz.LOPVorzeichen());
            TbetragRec persBetrag(*SkontoBetrag);
            persBetrag.Multiplikation(vorzeichen, false);
            persBetrag.SaveToRecord(*pers, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
        }
        TbetragRec gesamt;
        // The split starts from the amount as the record holds it, sign included, so the shares
        // add up to what the personal side carries.
        gesamt.ReadFromRecord(*pers, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));

        // The chosen voucher: a prepared one is stored now.
        TJournalHeader kopf;
        belegFuerRolle(*jhItem, QStringLiteral("OP-Zus. Skonto."), kopf);
        // A VAT return that is already printed has to be marked for correction because this
        // posting changes its figures.
        if (jhItem->LUVA() && jhItem->LUVA()->fGedruckt)
            jhItem->MarkiereUVABerichtigung(1);

        // Taken once before the first line, so all lines of this run share one split number.
        const int32_t split = kopf.LastInSplitNr() + 1;
        int32_t sort = kopf.LastHauptZeileSort() + 1;
        // If the payment stands in the same voucher, the discount lines take over its sort number
        // and are kept with it; otherwise they follow the last main line.
        if (TKontoBewegung* zahlungsKB = FOPZusammenfuehrung ? FOPZusammenfuehrung->LZahlungsKB() : nullptr) {
            TBaseJournalZeile zz;
            if (zahlungsKB->fJouHead_ID == kopf.fID && OPLiesID(zz, zahlungsKB->fJouZeile_ID))
                sort = zz.fhauptZeileSort;
        }
        QString text = fIstUeberzahlung ? QStringLiteral("autom. Überzahlung") : QStringLiteral("autom. Skonto");
        if (gruppe) {
            TKonto vorbildKonto;
            TKontoBewegung* erstes = liste.front()->LVorbildKontobewegung();
            const int32_t ziel = erstes && erstes->fVormerk_Konto_ID != 0 ? int32_t(erstes->fVormerk_Konto_ID) : 0;
            const QString kurz = OPLiesID(vorbildKonto, ziel) ? vorbildKonto.LKurztext() : QString();
            // Drops the word and the character after it, so "Evidenz Miete" becomes "Miete". Any
            // other short text is kept and gets the automatic prefix.
            text = kurz.left(7) == QStringLiteral("Evidenz") ? kurz.mid(8) : QStringLiteral("autom. ") + kurz;
            TBaseBelegart ba;
            text += QStringLiteral(" ") + konto.LKtonr() + QStringLiteral(" ")
                + (OPLiesID(ba, oph->fBelegart_ID) ? ba.LBezeichnung() : QString()) + QStringLiteral(" ") + oph->LOP_Nummer()
                + QStringLiteral(" ") + oph->LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        }
        auto neueZeile = [&](Currency prozent) {
            auto z = std::make_unique<TJournalZeile>();
            z->Init();
            z->SJournal_Header(&kopf);
            z->SJournalart_Nr(jaFibu);
            z->fhauptZeileSort = sort;
            z->finSplitt_Nummer = int16_t(split);
            z->SUST_Entrichtdatum(kopf.LBelegdatum());
            z->SBuchungstext(text);
            z->fMwst_Prozent = prozent;
            return z;
        };
        auto seitenHinzu = [&](TJournalZeile& z, TBaseKontoBewegung* a, TBaseKontoBewegung* b) {
            // a stands on the personal side, b on the other.
            if (pers->fSollbuchung)
                z.DoAdd(a, b, true);
            else
                z.DoAdd(b, a, true);
        };

        double faktorSumme = 0;
        for (const auto& r : liste)
            faktorSumme += r->LAufteilungsFaktor();
        // One row gives a single line with both sides. Several rows give one line for the personal
        // side with the full amount, then one line for each counter movement.
        const bool einzeln = liste.size() == 1;
        if (!einzeln) {
            auto z = neueZeile(Currency());
            seitenHinzu(*z, pers.get(), nullptr);
        }
        TbetragRec rest(gesamt);
        // Discount movements and the invoice movement each reduces, for their cost split.
        std::vector<std::pair<std::unique_ptr<TBaseKontoBewegung>, TKontoBewegung*>> koreZeilen;
        for (size_t i = 0; i < liste.size(); ++i) {
            const TOPBerechnungItemSkontoAufteilung& row = *liste[i];
            TKontoBewegung* vorbild = row.LVorbildKontobewegung();
            TbetragRec anteil(gesamt);
            // The last row takes what is left, so rounding in the earlier shares cannot lose a
            // cent. For 3.00 with weights 100 and 50 the first row gets 2.00 and the last the
            // remaining 1.00. If all weights cancel out, the first row takes everything and the
            // others become zero and are skipped.
            if (i + 1 == liste.size() || faktorSumme == 0.0)
                anteil = rest;
            else
                anteil.Multiplikation(row.LAufteilungsFaktor() / faktorSumme, true);
            rest.Subtraktion(&anteil);
            const double prozent = vorbild ? Currency(vorbild->fMwst_Prozent).ToDouble() : 0.0;
            TbetragRec netto, steuer;
            SkontoNettoSteuer(row.LSkontoBuchungsTyp(), anteil, prozent, vorbild && OPMitSammelkonten(vorbild->fKonto_ID),
                netto, steuer);
            if (netto.CompareAllZero() && steuer.CompareAllZero())
                continue;
            auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
            m->Init();
            // In a group the reserved account is the target, because the row's own account already
            // stands on the other side.
            m->fKonto_ID = vorbild ? (gruppe && vorbild->fVormerk_Konto_ID != 0 ? vorbild->fVormerk_Konto_ID : vorbild->fKonto_ID) : 0;
            if (gruppe)
                m->fSteuerEA_Orig_OP_ID = oph->fID;
            m->fWaehrung_1_ID = pers->fWaehrung_1_ID;
            m->SWaehrung_Auto_Nr(aeNicht);
            m->SBetragstyp_Nr(btBrutto);
            // Without a VAT type the tax fields keep their initial values. The percentage is not
            // copied here but passed to the journal line.
            if (vorbild && vorbild->LMwst_Art_Nr() != maKeine) {
                m->fMwst_Hausf_ID = vorbild->fMwst_Hausf_ID;
                m->SMwst_Art_Nr(vorbild->LMwst_Art_Nr());
                m->fMwst_Bereich_ID = vorbild->fMwst_Bereich_ID;
                m->fUVA_Detail_ID = vorbild->fUVA_Detail_ID;
                m->fMwst_Nation_ID = vorbild->fMwst_Nation_ID;
                m->fLI_UID_Lieferart_ID = vorbild->fLI_UID_Lieferart_ID;
                m->fKU_UID_Lieferart_ID = vorbild->fKU_UID_Lieferart_ID;
                m->fMitGegenUVADetail = vorbild->fMitGegenUVADetail;
                m->SUIDNR(vorbild->LUIDNR());
                m->fNichtVstAbzugsberch = vorbild->fNichtVstAbzugsberch;
                // Never period 0: a voucher without a return refuses the posting.
                m->fMwst_Periode = jhItem->MwstPeriodeFuerBuchung(1);
            }
            m->fOeNB_Leistungsart_ID = vorbild ? vorbild->fOeNB_Leistungsart_ID : 0;
            m->fOeNB_Leist_Nation_ID = vorbild ? vorbild->fOeNB_Leist_Nation_ID : 0;
            m->fOeNB_IstExport = vorbild && vorbild->fOeNB_IstExport;
            if (gruppe && OPCentInfoListe) {
                TBaseBelegart ba;
                const TOPSkCentSchluessel schluessel {OPLiesID(ba, kopf.fBelegart_ID) ? ba.LBezeichnung() : QString(),
                    kopf.LBelegnummer(), opSkKtonr(m->fKonto_ID), konto.LKtonr(), oph->LOP_Nummer(),
                    std::floor(kopf.LBelegdatum().Value()), std::floor(oph->LOP_Datum().Value()), Currency::FromDouble(prozent)};
                Currency nettoDiff, steuerDiff;
                if (opSkCentKorrektur(schluessel, netto, steuer, nettoDiff, steuerDiff) && i + 1 < liste.size()) {
                    // The group's last row takes what this one gave off.
                    rest.AddToWEH(nettoDiff, rest.LWaehrungPrimaer());
                    // For sbtErwerb the tax comes on top of the share and is not part of the
                    // remainder, so its difference must not be added there.
                    if (liste.back()->LSkontoBuchungsTyp() != sbtErwerb)
                        rest.AddToWEH(steuerDiff, rest.LWaehrungPrimaer());
                }
            }
            // Amounts are written only after the cent correction, otherwise the record would keep
            // the uncorrected values.
            netto.SaveToRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
            steuer.SaveToRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
            auto z = neueZeile(Currency::FromDouble(prozent));
            if (einzeln) {
                // On a single line the personal side shows the same net and tax as the counter
                // side, replacing the undivided amount stored earlier.
                netto.SaveToRecord(*pers, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
                steuer.SaveToRecord(*pers, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
                seitenHinzu(*z, pers.get(), m.get());
            } else {
                seitenHinzu(*z, nullptr, m.get());
            }
            if (!gruppe)
                koreZeilen.emplace_back(std::move(m), vorbild);
        }
        // The cost split runs after all lines are posted, because it needs stored movements with
        // an ID. It is limited to G/L accounts with cost accounting, and the invoice movement
        // handed over may be null.
        if (OPSkontoKoreBuchung)
            for (auto& [bewegung, rechnung] : koreZeilen) {
                TBaseKonto k;
                TBaseSachkonto sk;
                if (bewegung->fID != 0 && OPLiesID(k, bewegung->fKonto_ID) && k.LKontoart_Nr() == kaSachkonto
                    && OPLiesID(sk, k.fSachkonto_ID) && sk.LKostenrechnung_Nr() != kkOhne)
                    OPSkontoKoreBuchung(*bewegung, rechnung);
            }
        // Leaves the lambda without an error, so the lines written so far stay. PersKB remains
        // null if no personal movement was stored.
        if (pers->fID == 0 || gruppe)
            return;
        auto ergebnis = std::make_unique<TKontoBewegung>();
        if (!OPLiesID(*ergebnis, pers->fID))
            throw Exception(QStringLiteral("Die Personenbuchung des Skontos fehlt."));
        // The personal side must carry exactly the discount the open item records.
        TbetragRec erwartet(*SkontoBetrag);
        erwartet.Multiplikation(double(ergebnis->LOPVorzeichen()), false);
        const TbetragRec* gebucht = ergebnis->LKonto_Betrag();
        // A difference would leave the item and its account apart: the run is taken back.
        if (!gebucht || gebucht->LBetragPrimaer() != erwartet.LBetragPrimaer())
            throw Exception(QStringLiteral("Interner Fehler: Differenz zwischen Kontobewegung und Skonto-OPBewegung!\r\n")
                + QStringLiteral("%1, %2, %3").arg(ergebnis->IdText(), kopf.IdText(), oph->IdText()));
        // Handed over last, after the amount check, so the caller never receives a movement from a
        // run that failed.
        PersKB = std::move(ergebnis);
    });
}
