/*
 * Takes due open items from a candidate list into payment, collection or dunning runs. The list is
 * walked in several passes, claims first and credits after them, so that a credit is measured
 * against lines that already exist. For an item that passes the tests, gruppenSumme gives the
 * total of its group; the item then goes in, or the group's last line is noted in a kill list. The
 * noted groups are removed after the last pass, and the run totals are recalculated after that,
 * because they would otherwise still count the dropped lines.
 */
#include "app/payments/ZVAutomatik.h"

#include "app/payments/ZVBelegFreigabe.h"

#include "app/payments/ZVZahlEntscheidung.h"
#include "app/payments/ZVZahlart.h"
#include "app/payments/ZVZeilen.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/LogUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <map>
#include <memory>

namespace ZVLauf {

namespace zvautomatik {

// The payment total (dunning: the amount dunned) of the open lines of a group (account,
// connection, currency) in a run, and the last such line (0: none).
Currency gruppenSumme(int32_t laufID, int32_t kontoID, int32_t bankID, int32_t wehID, int32_t& letzteZeile, bool mahnung = false)
{
    // Line number 0 in the key places the start before the group's first line. The walk depends on
    // the key order of account, connection, currency and line number: the first record that
    // differs ends it, and so does a line number of 1000 or more, whose amount stays out of the
    // total.
    Currency s;
    letzteZeile = 0;
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyKonto(laufID, kontoID, bankID, wehID, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        if (int32_t(z.fZahlungsverkehr_ID) != laufID || int32_t(z.fKonto_ID) != kontoID || int32_t(z.fAdresse_Bank_ID) != bankID
            || int32_t(z.fWaehrung_ID) != wehID || z.fZeilennummer >= 1000)
            break;
        // Dunning totals are turned so that a claim counts as positive, as the open amount does in
        // mahnungenHinzufuegen. Totals of payment and collection lines keep their sign, where an
        // amount to be paid or collected is negative.
        s += mahnung ? -MahnZeilenSumme(z.fID) : ZeilenSumme(z.fID);
        // One line is enough to name the group later, since gruppeLoeschen finds the other lines
        // from it.
        letzteZeile = z.fID;
    }
    return s;
}

// Every line of the group of a line, with its details.
int gruppeLoeschen(int32_t zeileID)
{
    TZahlungsverkehrZeile z;
    // The kill list can hold two lines of one group when its last line changed between two
    // credits. The second entry then finds its line gone and counts 0, so the group's items are
    // not deducted twice.
    if (!OPLiesID(z, zeileID))
        return 0;
    // The IDs are gathered before anything is deleted, so the walk does not step over records that
    // vanish beneath it.
    std::vector<int32_t> zeilen;
    TZahlungsverkehrZeile g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyKonto(z.fZahlungsverkehr_ID, z.fKonto_ID, z.fAdresse_Bank_ID, z.fWaehrung_ID, 0);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0; g.GetPB()->Next()) {
        if (g.fZahlungsverkehr_ID != z.fZahlungsverkehr_ID || g.fKonto_ID != z.fKonto_ID || g.fAdresse_Bank_ID != z.fAdresse_Bank_ID
            || g.fWaehrung_ID != z.fWaehrung_ID || g.fZeilennummer >= 1000)
            break;
        zeilen.push_back(g.fID);
    }
    int n = 0;
    for (int32_t id : zeilen) {
        // Counted before the line goes, because its details can no longer be listed afterwards.
        n += int(DetailIDs(id).size());
        ZeileLoeschen(id);
    }
    return n;
}

// Removes the groups of the lines in the kill list, in one transaction; returns their items.
int killListeLoeschen(const QSet<int32_t>& kill)
{
    int n = 0;
    if (!kill.isEmpty())
        RunInTransaction([&] {
            for (int32_t zeile : kill)
                n += gruppeLoeschen(zeile);
        });
    return n;
}

void fortschritt(int32_t position, TZVModus modus)
{
    // The text is passed as a function, so it is built only when the callee asks for it.
    WaitInfoLazy2(position, [modus] { return AutomatikFortschritt(modus); });
}

// Dunning: the invoices due for a letter, then the credits as long as each letter still claims
// something; a credit that would leave nothing drops the account's letters at the end.
TZVAutomatikErgebnis mahnungenHinzufuegen(TZahlungsverkehr& lauf, const std::vector<int32_t>& kandidaten, const TZVAutomatikOptionen& opt)
{
    TZVAutomatikErgebnis e;
    // The letters' totals of this call, kept as each item goes in.
    TZeilenSummenCache zeilenSummen;
    QSet<int32_t> genommen;
    QSet<int32_t> kill;
    // The invoice round has to finish first: a credit is compared with the letter's total, which
    // is complete only then.
    for (const bool rechnungen : {true, false}) {
        WaitInit(0, int32_t(kandidaten.size()), AutomatikFortschritt(zvMahnung));
        int32_t position = 0;
        for (int32_t id : kandidaten) {
            fortschritt(++position, zvMahnung);
            TOPHeader op;
            if (genommen.contains(id) || !OPLiesID(op, id))
                continue;
            const TMahnStand stand = MahnStand(op, lauf.LDatum());
            const Currency offen = stand.offen;
            // An item with an open amount of 0 fails in both rounds. Without the mahnfaellig
            // callback no invoice is taken, and so no new claim arises for the credits to reduce.
            if (rechnungen ? !(offen > Currency() && opt.mahnfaellig && opt.mahnfaellig(op)) : !(offen < Currency()))
                continue;
            int32_t letzte = 0;
            // Letters are kept under connection 0, so the group here is just account and currency.
            const Currency summe = gruppenSumme(lauf.fID, op.fKonto_ID, 0, op.fWaehrung_ID, letzte, true);
            // With a letter total of 100, a credit of -30 leaves 70 and goes in. A credit of -100
            // leaves 0: it is not added, and the letter is marked for removal. A credit with no
            // letter to reduce has letzte 0 and is simply passed over.
            if (offen + summe <= Currency()) {
                if (letzte != 0)
                    kill.insert(letzte);
                continue;
            }
            const TZVZeileErgebnis r = AddMahnZeileDetail(lauf, id, zaAutomatik, &stand);
            if (r.detailID != 0) {
                ++e.anzahl;
                genommen.insert(id);
            }
        }
    }
    // The removal returns the number of items it took out, which were counted when they went in.
    // RecalcZVSumme works by ID, so the caller's run object is read again afterwards to match the
    // stored record.
    e.anzahl -= killListeLoeschen(kill);
    RecalcZVSumme(lauf.fID);
    OPLiesID(lauf, lauf.fID);
    return e;
}

} // namespace zvautomatik

using namespace zvautomatik;

TZVAutomatikErgebnis FaelligeOPHinzufuegen(TZahlungsverkehr& lauf, const std::vector<int32_t>& kandidaten, const TZVAutomatikOptionen& opt)
{
    TZVAutomatikErgebnis e;
    const TZVModus modus = lauf.LZahlungsverkehrModus_Nr();
    if (modus == zvMahnung)
        return mahnungenHinzufuegen(lauf, kandidaten, opt);
    // One run per payment kind, fetched when the first item of that kind gets that far. Later
    // items of the kind reuse the same object, which is why the lambda returns a reference.
    std::map<int, std::unique_ptr<TZahlungsverkehr>> geschwister;
    const auto geschwisterLauf = [&](TZV_Zahlart k) -> TZahlungsverkehr& {
        auto& s = geschwister[int(k)];
        if (!s)
            RunInTransaction([&] { s = CreateNewZahlungsverkehr(lauf, k); });
        return *s;
    };
    // The line totals of this call, kept as each item goes in.
    TZeilenSummenCache zeilenSummen;
    QSet<int32_t> genommen;
    QSet<int32_t> kill;
    // -1 means not asked yet, 0 no, 1 yes. The question about collections without a mandate thus
    // appears at most once per call, and its answer holds for the later items too.
    int mandatAntwort = -1;
    THausbank hb;
    const bool mitHausbank = OPLiesID(hb, lauf.fHausbank_ID);
    const int32_t hausbankNation = mitHausbank ? int32_t(hb.fNation_ID) : 0;
    // Six passes: 1, 3 and 4 take the items that are paid or collected, 2, 5 and 6 those that
    // reduce a payment; 3 and 5 always run, 4 and 6 in payment runs, 1 and 2 for reverse transfers.
    for (int pass = 1; pass <= 6; ++pass) {
        // A payment run without reverse transfers makes passes 3, 4, 5 and 6, with them all six. A
        // collection run makes 3 and 5, and 1 and 2 as well if the option is set.
        if (!(pass == 3 || pass == 5 || (modus == zvZahlung && (pass == 4 || pass == 6)) || (opt.mitRueckueberweisungen && pass <= 2)))
            continue;
        // The body knows the pass only through this flag. Passes 3 and 4 therefore apply the same
        // tests, and the later one meets just those items that no earlier pass took.
        const bool nimmt = pass == 1 || pass == 3 || pass == 4;
        WaitInit(0, int32_t(kandidaten.size()), AutomatikFortschritt(modus));
        int32_t position = 0;
        for (int32_t id : kandidaten) {
            fortschritt(++position, modus);
            if (genommen.contains(id))
                continue;
            TOPHeader op;
            if (!OPLiesID(op, id))
                continue;
            // Both the default date and NullDateTime stand for no limit. The comparison is by day
            // and strict: with a limit of 10 March, an item dated 10 March stays out.
            if (opt.rechnungVor != TDateTime() && opt.rechnungVor != TDateTime(NullDateTime)
                && !(op.LOP_Datum().ToDate() < opt.rechnungVor.ToDate()))
                continue;
            TKonto konto;
            if (!OPLiesID(konto, op.fKonto_ID))
                continue;
            const TKontoart art = konto.LKontoart_Nr();
            // In a payment run a customer's item qualifies whatever its payment kind, while others
            // need a vendor payment kind. In a collection run the customer payment kind decides,
            // for each type of account. -1 counts as no kind, like zlOhne and zkOhne.
            const bool mitArt = modus == zvZahlung ? (art == kaKundenkonto || (op.fLI_Zahlart_ID != -1 && op.LLI_Zahlart_Nr() != zlOhne))
                                                   : (op.fKU_Zahlart_ID != -1 && op.LKU_Zahlart_Nr() != zkOhne);
            if (!mitArt)
                continue;
            // The sign brings both account types to one scale, on which an amount to be paid or
            // collected is negative. A vendor's -100 in a payment run stays -100 and is taken in
            // pass 3; a vendor's +40 reduces a payment and waits for pass 5. A customer's +100 in
            // a payment run becomes -100 and counts as payable.
            const int vorzeichen = (art == kaLieferantenkonto && modus == zvZahlung) || (art == kaKundenkonto && modus == zvEinziehung) ? 1 : -1;
            auto opb = ZVZahlen::OPBerechnungFuer(op, opt.faelligPer, true);
            std::unique_ptr<TbetragRec> betrag, skonto;
            TFaelligkeitsart fa = faNetto;
            const bool entschieden = ZVZahlen::SollIchZahlen(*opb, opt.faelligPer, opt.mitSkonto, itJA, modus, betrag, skonto, fa, opt.immerSkonto);
            const Currency b = betrag ? betrag->LBetragPrimaer() : Currency();
            const Currency s = skonto ? skonto->LBetragPrimaer() : Currency();
            // An amount and a discount that cancel out leave nothing to pay, so such an item is
            // not due.
            const bool faellig = entschieden && b + s != Currency();
            const Currency gerichtet = vorzeichen > 0 ? b : -b;
            if (nimmt && !(faellig && gerichtet <= Currency()))
                continue;
            // Reducing items need not be due: the answer of SollIchZahlen is not consulted here,
            // just the amount and the payment block.
            if (!nimmt && !(gerichtet > Currency() && !ZVZahlen::HatZahlungssperre(op, modus)))
                continue;
            TZV_Zahlart k = ZVZahlart::ZahlartFuer(lauf, op, modus, true);
            TBaseAdresseBank* ab = op.Adresse_BankZV(modus == zvZahlung, ZVZahlart::USZahlungsart(lauf));
            // The kind has to be settled before geschwisterLauf is asked, because it decides which
            // run receives the item. With yes, a domestic item without mandate reference or date
            // moves to the zzBankeinzug run; with no, it keeps its SEPA kind.
            if ((k == zzSEPAEinzug || k == zzSEPAEinzug2) && ab) {
                TBaseBank bank;
                TAdresseBank voll;
                const bool inland = OPLiesID(bank, ab->fBank_ID) && int32_t(bank.fNation_ID) == hausbankNation;
                const bool ohneMandat = !OPLiesID(voll, ab->fID) || voll.LSEPA_Mandatsreferenz().trimmed().isEmpty()
                                        || voll.LSEPA_MandatDatum() == TDateTime(NullDateTime) || voll.LSEPA_MandatDatum() == TDateTime();
                if (inland && ohneMandat) {
                    if (mandatAntwort < 0)
                        mandatAntwort = UiServices().MessageDlg(
                                            QStringLiteral("Es werden OP zu Inlands-Kunden mit Bankverbindung ohne SEPA Mandat hinzugefügt.\r\n"
                                                           "Sollen diese mit dem \"klassischen\" Lastschriftverfahren eingezogen werden?"),
                                            mtConfirmation, mbYesNo, 0) == mrYes;
                    if (mandatAntwort == 1)
                        k = zzBankeinzug;
                }
            }
            // Placed after the due tests, so that the log names just the items held back by the
            // release itself. An item that lacks both release and bank connection is reported here
            // and not in ohneBank.
            if (modus == zvZahlung && opt.freigabe && !opt.freigabe->IstBelegFreigegeben(modus, id)) {
                const QString uid = TFreigabeliste::ExterneUID(id);
                const QString zeile = op.IdText() + u' ' + konto.LKurztext().trimmed()
                                      + (uid.isEmpty() ? QString() : QStringLiteral(" Archivbeleg: ") + uid);
                // A later pass meets the item again: one log line for it.
                if (opt.protokoll && !e.ohneFreigabe.contains(id))
                    opt.protokoll->AddData(TDateTime::Now(), zeile);
                e.ohneFreigabe.insert(id);
                continue;
            }
            // In a payment run, items paid by cheque are left out and listed in ohneBank even if a
            // connection exists.
            const bool scheck = modus == zvZahlung && (k == zzInlandScheck || k == zzAuslandscheck);
            if (!ab || scheck) {
                if (!e.ohneBank.contains(op.IdText()))
                    e.ohneBank << op.IdText();
                continue;
            }
            TZahlungsverkehr& ziel = geschwisterLauf(k);
            // Credits that would leave nothing to pay drop the account's lines at the end; an offset
            // customer's item counts against the line of its vendor that it would go into.
            int32_t summenKonto = op.fKonto_ID, summenBank = ab->fID;
            if (art == kaKundenkonto)
                GegenverrechnungsZeile(ziel.fID, konto, op.fWaehrung_ID, summenKonto, summenBank);
            int32_t letzte = 0;
            const Currency summe = gruppenSumme(ziel.fID, summenKonto, summenBank, op.fWaehrung_ID, letzte);
            // With a line total of -100, a credit of 30 leaves -70 and goes in; a credit of 100
            // leaves 0, so it stays out and the group is marked. Without an open line letzte is 0,
            // and the item goes on to AddZVZeileDetail.
            if (gerichtet + summe >= Currency() && letzte != 0) {
                kill.insert(letzte);
                continue;
            }
            if (modus == zvEinziehung)
                SetzeKUZahlartEinzug(op, opt.ohneAlsEinzieher);
            const TZVZeileErgebnis r = AddZVZeileDetail(ziel, id, betrag.get(), skonto.get(), fa, zaAutomatik, true);
            // An item whose split failed is counted as well: its line is marked, and the removal
            // at the end deducts it again.
            if (r.detailID != 0) {
                ++e.anzahl;
                genommen.insert(id);
                if (r.aufteilenFehlgeschlagen)
                    kill.insert(r.zeileID);
            }
            // Read again so that the next item of this kind works with the run as it is stored
            // now.
            OPLiesID(ziel, ziel.fID);
        }
    }
    e.ohneBank.sort();
    e.anzahl -= killListeLoeschen(kill);
    for (auto& [art, s] : geschwister)
        if (s)
            RecalcZVSumme(s->fID);
    return e;
}

void SetzeKUZahlartEinzug(TBaseOPHeader& op, bool alsEinzieher)
{
    if (op.LKU_Zahlart_Nr() == zkAbbuchung || op.LKU_Zahlart_Nr() == zkEinzug)
        return;
    // Reached when the item has neither of the two kinds, so an existing choice is not overwritten
    // and no needless write takes place.
    op.SKU_Zahlart_Nr(alsEinzieher ? zkEinzug : zkAbbuchung);
    RunInTransaction([&] { op.GetPB()->Update(); });
}

QString AutomatikFortschritt(TZVModus modus)
{
    // A mode other than dunning or collection gets the payment text.
    return modus == zvMahnung      ? QStringLiteral("Mahnungen werden erstellt.")
           : modus == zvEinziehung ? QStringLiteral("Einziehungsvorschläge werden erstellt.")
                                   : QStringLiteral("Zahlungsvorschläge werden erstellt.");
}

QString AutomatikMeldung(const TZVAutomatikErgebnis& e, int vorschlaege)
{
    QString t = QStringLiteral("Es wurden ") + QString::number(e.anzahl) + QStringLiteral(" OP übernommen.");
    // With 5 items and 3 proposals the message has both sentences; with 0 or 1 proposal the second
    // is left out. Items without release are not mentioned, so a caller that wants to name them
    // has to use ohneFreigabe.
    if (vorschlaege > 1)
        t += QStringLiteral("\r\n") + QString::number(vorschlaege) + QStringLiteral(" Zahlungsvorschläge wurden angelegt.");
    if (!e.ohneBank.isEmpty())
        t += QStringLiteral("\r\n\r\n") + QString::number(e.ohneBank.size()) + QStringLiteral(" OP wurden wegen fehlender Bankverbindung nicht übernommen!");
    return t;
}

} // namespace ZVLauf
