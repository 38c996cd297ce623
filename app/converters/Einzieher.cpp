/*
 * Gathers the open items a converter reports for direct-debit customers and turns them into at
 * most two payment runs. While converting, AddEinzieher filters by the customer set and merges
 * repeated items in the list, so the customer set must be filled first. After the import
 * EinzieherAnlegen looks each entry up in the client, decides by the sign of the open amount
 * whether it is collected or paid out, and hands the two groups to laufAnlegen. The house bank
 * code and the source text must be set before that, as they fix the bank, the run description and
 * the messages. EinzieherAnlegenMelden wraps the same work and writes the result to the protocol.
 */
#include "app/converters/Einzieher.h"

#include "app/converters/framework/VtlImportConverter.h"

#include "app/payments/ZVAutomatik.h"
#include "app/payments/ZVZahlart.h"
#include "app/payments/ZVZeilen.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include <climits>
#include <memory>

bool TVtlImpEinzieherOP::Exists(const QString& ktonr, const QString& opNummer, TDateTime opDatum) const
{
    return fKtonr == ktonr && fOPNummer == opNummer && fOPDatum == opDatum;
}

// The returned reference points into the vector, so a later Add that appends an entry can
// invalidate it.
TVtlImpEinzieherOP& TVtlImpEinzieherOPList::Add(const QString& ktonr, const QString& opNummer, TDateTime opDatum, Currency betrag, const QString& info)
{
    TVtlImpEinzieherOP* e = nullptr;
    for (TVtlImpEinzieherOP& x : fEintraege)
        if (x.Exists(ktonr, opNummer, opDatum)) {
            e = &x;
            break;
        }
    if (!e) {
        e = &fEintraege.emplace_back();
        e->SetKtonr(ktonr);
        e->SetOPNummer(opNummer);
        e->SetOPDatum(opDatum);
    }
    // Repeated bookings of one item add up: 100.00 followed by -30.00 leaves a single entry of
    // 70.00.
    e->SetBetrag(e->Betrag() + betrag);
    e->SetInfo(e->Info().isEmpty() ? info : e->Info() + QStringLiteral("\r\n") + info);
    return *e;
}

void TVtlImpEinzieherMgr::AddEinzieher(const QString& ktonr, const QString& opNummer, TDateTime opDatum, Currency betrag, const QString& info)
{
    // An account missing from the customer set at this moment is dropped for good; adding it later
    // does not bring the entry back.
    if (fKundenliste.contains(ktonr))
        fEinzieherListe.Add(ktonr, opNummer, opDatum, betrag, info);
}

namespace {

// Two values stand for "no date" here, the null date and a default-constructed one, so both are
// tested.
bool leeresDatum(TDateTime d) { return d == TDateTime(NullDateTime) || d == TDateTime(); }

// An entry found in the client: its open item and what it is open for (primary currency).
struct TGefunden {
    // Points into the manager's list, which must not change while the runs are being created.
    const TVtlImpEinzieherOP* eintrag = nullptr;
    int32_t opID = 0;
    std::unique_ptr<TbetragRec> offen;
};

QString eintragText(const TVtlImpEinzieherOP& e)
{
    return QStringLiteral("Konto %1, OP %2 vom %3").arg(e.Ktonr(), e.OPNummer(), e.OPDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// A run as the protocol names it: its kind, description and date.
QString laufText(int32_t laufID)
{
    TZahlungsverkehr zv;
    // The text only serves a message, so a run that cannot be read is named by its id instead of
    // failing.
    if (!OPLiesID(zv, laufID))
        return QStringLiteral("Lauf %1").arg(laufID);
    // The mode id is tested for -1 before the mode is read; a run without a mode is called a
    // "Zahlungslauf".
    const bool einzug = zv.fZahlungsverkehrModus_ID != -1 && zv.LZahlungsverkehrModus_Nr() == zvEinziehung;
    return QStringLiteral("%1 \"%2\" vom %3")
        .arg(einzug ? QStringLiteral("Lastschriftlauf") : QStringLiteral("Zahlungslauf"), zv.LBezeichnung().trimmed(),
             zv.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
}

int32_t neuerLauf(const QString& bezeichnung, TZVModus modus, TZV_Zahlart art, int32_t hausbankID)
{
    TZahlungsverkehr zv;
    // Finding the last number and inserting the run share one transaction, since the new number
    // depends on the one found.
    RunInTransaction([&] {
        TBaseZahlungsverkehr letzter;
        letzter.GetPB()->SetStatusFilter({4, 9});
        letzter.SetKeyFindItZVZahlart(INT32_MAX, zzSEPAEinzug2);
        letzter.GetPB()->Get(11);
        zv.Init();
        zv.SBezeichnung(bezeichnung);
        zv.SDatum(TDateTime::Today());
        zv.SZahlungsverkehrModus_Nr(modus);
        zv.SStatus_Nr(zsVorschlag);
        zv.SZV_Zahlart_Nr(art);
        zv.fHausbank_ID = hausbankID;
        // One above the run found, or 1 when the read finds none: after 41 comes 42.
        zv.fFindIt = letzter.GetPB()->status() == 0 ? letzter.fFindIt + 1 : 1;
        zv.GetPB()->Insert();
    });
    return zv.fID;
}

// The run with its items; a run without any is removed again. The number of items added.
int laufAnlegen(const QString& bezeichnung, TZVModus modus, TZV_Zahlart art, int32_t hausbankID, const std::vector<TGefunden*>& posten,
                int32_t& laufID)
{
    laufID = 0;
    if (posten.empty())
        return 0;
    laufID = neuerLauf(bezeichnung, modus, art, hausbankID);
    int n = 0;
    for (TGefunden* g : posten) {
        TZahlungsverkehr zv;
        // The run is read again for each item. If that fails the loop ends, and the items added so
        // far stay in the run.
        if (!OPLiesID(zv, laufID))
            break;
        // The payment signed as the run pays it: the negated open amount.
        auto betrag = g->offen->CreateCopy();
        // The sign is changed on a copy, so the open amount kept in the TGefunden stays as it was
        // read. An open 250.00 goes in as -250.00, a credit of -80.00 as 80.00.
        betrag->SetAutoEuro_Nr(aeNicht);
        betrag->Multiplikation(-1, false);
        const ZVLauf::TZVZeileErgebnis r = ZVLauf::AddZVZeileDetail(zv, g->opID, betrag.get(), nullptr, faNetto, ZVLauf::zaErweitern, true);
        // Only an item that got a detail line counts, so the number reported matches what the run
        // holds.
        if (r.detailID != 0)
            ++n;
    }
    if (n == 0) {
        RunInTransaction([&] {
            TZahlungsverkehr zv;
            if (OPLiesID(zv, laufID))
                zv.GetPB()->Remove();
        });
        // Id 0 tells the caller that there is no run, and EinzieherAnlegenMelden then reports
        // none.
        laufID = 0;
    }
    return n;
}

} // namespace

int32_t TVtlImpEinzieherMgr::HausbankPruefen() const
{
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    hb.SetKeyCode(fHB_Code);
    hb.GetPB()->Curr();
    if (hb.GetPB()->status() != 0)
        throw Exception((fSource.isEmpty() ? QString() : fSource + QStringLiteral(": "))
                        + QStringLiteral("Die Hausbank mit dem Code %1 existiert nicht; es werden keine Lastschrift- und Auszahlungsläufe angelegt.").arg(fHB_Code));
    return hb.fID;
}

TEinzieherErgebnis TVtlImpEinzieherMgr::EinzieherAnlegen()
{
    TEinzieherErgebnis r;
    if (fEinzieherListe.Leer())
        return r;
    // Checked after the test for an empty list, so an import without such items needs no valid
    // house bank, and before any run exists, so the exception leaves nothing half done.
    const int32_t hausbankID = HausbankPruefen();
    THausbank hb;
    OPLiesID(hb, hausbankID);
    const bool mitGlaeubigerID = !hb.LSEPA_GlaeubigerIdent().trimmed().isEmpty();

    std::vector<TGefunden> gefunden;
    gefunden.reserve(fEinzieherListe.Eintraege().size());
    for (const TVtlImpEinzieherOP& e : fEinzieherListe.Eintraege()) {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(e.Ktonr());
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0) {
            r.ausgelassen << eintragText(e) + QStringLiteral(": das Konto existiert nicht");
            continue;
        }
        TOPHeader op;
        op.GetPB()->SetStatusFilter({4, 9});
        op.SetKeyKontoIDProjektnummerOPNummerOPDatum(k.fID, QString(), e.OPNummer(), e.OPDatum());
        op.GetPB()->Curr();
        // A successful read alone is not trusted: account and number are compared again, the
        // stored number without its surrounding blanks.
        if (op.GetPB()->status() != 0 || int32_t(op.fKonto_ID) != int32_t(k.fID) || op.LOP_Nummer().trimmed() != e.OPNummer()) {
            r.ausgelassen << eintragText(e) + QStringLiteral(": der offene Posten existiert nicht");
            continue;
        }
        // An item with nothing left open is passed over without a message, as there is nothing to
        // collect or pay.
        const TbetragRec* offen = op.LSummeOffen();
        if (!offen || offen->LBetragPrimaer() == Currency())
            continue;
        // An item that a run not yet posted holds is paid or collected by that run already.
        if (const int32_t laufID = ZVLauf::OffenerLaufMitOP(op.fID)) {
            r.ausgelassen << eintragText(e) + QStringLiteral(": steht bereits im nicht gebuchten ") + laufText(laufID);
            continue;
        }
        TGefunden g;
        g.eintrag = &e;
        g.opID = op.fID;
        // The record op ends with this pass of the loop, so the amount is copied to outlive it.
        g.offen = offen->CreateCopy();
        gefunden.push_back(std::move(g));
    }

    // What the customer owes is collected, what the client owes him paid out; each needs the
    // customer's bank connection, a collection also his SEPA mandate and the bank's creditor id.
    std::vector<TGefunden*> einzug, auszahlung;
    // The kind the payment-run rules give an item, judged against a run of this house bank.
    TZahlungsverkehr probe;
    // Never inserted: it only carries the house bank into ZahlartFuer below.
    probe.Init();
    probe.fHausbank_ID = hausbankID;
    // The groups hold pointers into gefunden, which is complete by now; appending to it from here
    // on could invalidate them.
    for (TGefunden& g : gefunden) {
        TOPHeader op;
        if (!OPLiesID(op, g.opID))
            continue;
        // Zero was sorted out above, so what is not positive is a credit: 120.00 is collected,
        // -45.00 is paid out.
        const bool einziehen = g.offen->LBetragPrimaer() > Currency();
        // A direct-debit customer's item is a collection item, as the automatic addition makes it.
        if (einziehen) {
            ZVLauf::SetzeKUZahlartEinzug(op, true);
            // Read again so that the bank connection and payment kind below are judged on the
            // stored state after the change.
            if (!OPLiesID(op, g.opID))
                continue;
        }
        TBaseAdresseBank* ab = op.Adresse_BankZV(!einziehen);
        if (!ab) {
            r.ausgelassen << eintragText(*g.eintrag) + QStringLiteral(": die Bankverbindung fehlt");
            continue;
        }
        if (einziehen) {
            TAdresseBank voll;
            // A mandate counts only with both a reference and a date.
            const bool mandat = OPLiesID(voll, ab->fID) && !voll.LSEPA_Mandatsreferenz().trimmed().isEmpty() && !leeresDatum(voll.LSEPA_MandatDatum());
            if (!mandat) {
                r.ausgelassen << eintragText(*g.eintrag) + QStringLiteral(": kein SEPA-Mandat in der Bankverbindung");
                continue;
            }
            // Asked for collections only; payouts from a house bank without this id still go
            // ahead.
            if (!mitGlaeubigerID) {
                r.ausgelassen << eintragText(*g.eintrag) + QStringLiteral(": die Hausbank hat keine SEPA-Gläubiger-ID");
                continue;
            }
        }
        // Only what goes by SEPA into these runs: anything else would ask for a run of another kind.
        const TZV_Zahlart art = ZVZahlart::ZahlartFuer(probe, op, einziehen ? zvEinziehung : zvZahlung, true);
        if (art != (einziehen ? zzSEPAEinzug : zzSEPAUeberw)) {
            r.ausgelassen << eintragText(*g.eintrag) + (einziehen ? QStringLiteral(": keine SEPA-Lastschrift möglich (IBAN und BIC der Bankverbindung)")
                                                                  : QStringLiteral(": keine SEPA-Überweisung möglich (IBAN und BIC der Bankverbindung)"));
            continue;
        }
        (einziehen ? einzug : auszahlung).push_back(&g);
    }
    // An empty group makes no run and leaves its id at 0, so either run can exist without the
    // other.
    r.einzuege = laufAnlegen(fSource, zvEinziehung, zzSEPAEinzug, hausbankID, einzug, r.einzugsLauf);
    r.auszahlungen = laufAnlegen(fSource, zvZahlung, zzSEPAUeberw, hausbankID, auszahlung, r.auszahlungsLauf);
    return r;
}

void TVtlImpEinzieherMgr::EinzieherAnlegenMelden()
{
    // An exception for a missing house bank passes through to the caller, and nothing is reported
    // here.
    const TEinzieherErgebnis r = EinzieherAnlegen();
    for (const QString& a : r.ausgelassen)
        VtlImportConverter::Melden(6, fSource + QStringLiteral(": nicht in den Lastschrift-/Auszahlungslauf übernommen: ") + a);
    // The first arg call fills both %1 places with the source, so the number goes to %2.
    if (r.einzugsLauf != 0)
        VtlImportConverter::Melden(6, QStringLiteral("%1: Lastschriftlauf \"%1\" mit %2 offenen Posten angelegt").arg(fSource).arg(r.einzuege));
    if (r.auszahlungsLauf != 0)
        VtlImportConverter::Melden(6, QStringLiteral("%1: Auszahlungslauf \"%1\" mit %2 offenen Posten angelegt").arg(fSource).arg(r.auszahlungen));
}
