/*
 * Links cash-basis transfer lines to their open item, posts corrections for paid items that still
 * carry collected tax or base, and then reverses automatic tax lines that no item claims. Start
 * runs these passes in that order, because the item pass finds an item's lines through the links
 * set before. The passes share fUsedJZList: the item pass enters lines linked to an item or just
 * posted, and the reversal pass spares whatever is listed. Link, correction and reversal writes
 * sit in their own RunInTransaction blocks.
 */
#include "app/settlement/OPVereinnahmtKorrektur.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPAusgleichKopie.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The static lives inside the function, so it exists from the first call on, whatever the order of
// initialisation. It stays empty until the setter fills it, and Start tests for that.
TOPJournalKorrekturOP& opvkJournalKorrektur()
{
    static TOPJournalKorrekturOP korrektur;
    return korrektur;
}

// A null pointer counts as zero, so an item without a computed sum is treated as having nothing
// left.
bool opvkNull(const TbetragRec* b) { return !b || b->CompareAllZero(); }

// What a reversal line and the line it reverses have in common: the text, the accounts of both
// sides and the debit side's net (negated on the reversal).
QString opvkZeilenSchluessel(const QString& text, const TBaseKontoBewegung& soll, const TBaseKontoBewegung& haben, Currency netto)
{
    // The separators keep accounts 1 and 23 apart from 12 and 3, which would both read 123 without
    // them.
    return text + QLatin1Char('|') + QString::number(soll.fKonto_ID) + QLatin1Char('|') + QString::number(haben.fKonto_ID)
        + QLatin1Char('|') + netto.ToString();
}

// storniere writes this prefix and the source below, and Start recognises earlier reversals by
// both. If either value changes, reversals already in the books are no longer recognised and their
// lines get reversed a second time.
const QString opvkStorno = QStringLiteral("STO ");
const QString opvkQuelleStorno = QStringLiteral("OP-Zus. Korr V2");

} // namespace

void SetOPVereinnahmtJournalKorrektur(TOPJournalKorrekturOP korrektur) { opvkJournalKorrektur() = std::move(korrektur); }

TOPVereinnahmtNichtNullKorrektur::TOPVereinnahmtNichtNullKorrektur() = default;
TOPVereinnahmtNichtNullKorrektur::~TOPVereinnahmtNichtNullKorrektur() = default;

void TOPVereinnahmtNichtNullKorrektur::SGegenKonto(TBaseKonto* value) { OPAusgleichKopie(FGegenKonto, value); }

bool TOPVereinnahmtNichtNullKorrektur::verwendet(int32_t zeileID) const
{
    return std::find(fUsedJZList.begin(), fUsedJZList.end(), zeileID) != fUsedJZList.end();
}

TDateTime TOPVereinnahmtNichtNullKorrektur::KorrekturDatum(TDateTime letzteBewegung) const
{
    // Whole days are compared. With a last movement on 10 March at 15:00 and an earliest posting
    // date of 1 April the result is 1 April, or 31 December when FBJEnde is set and the fiscal
    // year is the calendar year. A date without a fiscal year is returned as it is, and
    // kopfVorbereiten then raises the error.
    TDateTime datum = std::floor(letzteBewegung.Value()) < std::floor(FbuchenAbDatum.Value()) ? FbuchenAbDatum : letzteBewegung;
    datum = TDateTime(std::floor(datum.Value()));
    if (FBJEnde)
        if (auto bj = TBuchungsjahr::CreateByDate(datum))
            datum = TDateTime(std::floor(bj->LBis_Datum().Value()));
    return datum;
}

// The header comes in either freshly initialised from korrigiere or as a copy of the reversed
// voucher from storniere. That is why the id is reset and the fields that must differ from the old
// voucher are overwritten before the insert.
void TOPVereinnahmtNichtNullKorrektur::kopfVorbereiten(TJournalHeader& kopf, TDateTime datum, const QString& quelle)
{
    auto bj = TBuchungsjahr::CreateByDate(datum);
    if (!bj)
        throw EValidationViolation(QStringLiteral("Kein Buchungsjahr zum Belegdatum %1 der Korrekturbuchung vorhanden!")
                                       .arg(datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
    kopf.fID = 0;
    kopf.SJournalart_Nr(jaFibu);
    kopf.SBelegdatum(datum);
    kopf.fBuchungsjahr_ID = bj->fID;
    kopf.fBelegart_ID = FBelegart_ID;
    // A date of 31 March 2024 gives 202403, so corrections of the same month share one number.
    kopf.SBelegnummer(datum.ToDate().toString(QStringLiteral("yyyyMM")));
    if (mandantInfo && mandantInfo->Benutzer()) {
        kopf.SBenutzer(mandantInfo->Benutzer());
        kopf.SVerarbeitet_Von(mandantInfo->Benutzer());
    }
    // The flag is cleared for the lock check and set again after it, since a copied header may
    // arrive already marked as processed. A check that throws leaves before the insert.
    kopf.fVerarbeitet = false;
    kopf.PruefeBelegdatumssperre();
    kopf.fVerarbeitet = true;
    kopf.SVerarbeitungsDatumZeit(TDateTime::Now());
    kopf.SQuelle(quelle);
    kopf.GetPB()->Insert();
    // The exception leaves the caller's transaction block before a line is added to a voucher that
    // was not stored.
    if (kopf.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Der Beleg der Korrekturbuchung kann nicht gespeichert werden."));
}

// Goes from the transfer line to its voucher, from there to the voucher's main movement and on to
// the open item, whose id is then stored on one side of the line. When a link in this chain cannot
// be found, the line is left unchanged.
void TOPVereinnahmtNichtNullKorrektur::zuweisungenAufloesen()
{
    // The lines that carry a cash-basis transfer.
    std::vector<int32_t> zeilen;
    {
        // The line ids are gathered before the first update, so the walk does not run over records
        // being changed. The search keeps a line with two flagged sides from being listed twice.
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fVereinnahmt_Umb && kb.LBuchungstyp_Nr() == btHaupt && kb.fJouZeile_ID != 0
                && std::find(zeilen.begin(), zeilen.end(), int32_t(kb.fJouZeile_ID)) == zeilen.end())
                zeilen.push_back(int32_t(kb.fJouZeile_ID));
    }
    for (const int32_t zeile : zeilen) {
        TKontoBewegung soll, haben;
        // A line with a link on either side is left alone, so a repeated run does not assign it
        // again.
        if (!OPHauptBewegungen(zeile, soll, haben) || soll.fVereinnahmt_OPH_ID != 0 || haben.fVereinnahmt_OPH_ID != 0)
            continue;
        TJournalHeader kopf;
        if (!OPLiesID(kopf, soll.fJouHead_ID))
            continue;
        std::unique_ptr<TKontoBewegung> haupt = kopf.CreateHauptKtoBew();
        if (!haupt)
            continue;
        // The item of the voucher's main movement, unless it came or went by a rebooking.
        int32_t ophID = 0;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRKonto_Bewegung(haupt->fID);
        // The comparison with the main movement's id ends the walk where another movement's rows
        // begin, and a found item ends it early.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == haupt->fID && ophID == 0; b.GetPB()->Next()) {
            if (b.fUmbuchungs_OPBew_ID != 0)
                continue;
            // Looks for a row that names this one as its rebooking source. The id is compared
            // again because the read may land on a row with another key.
            TBaseOPBewegung kopie;
            kopie.GetPB()->SetStatusFilter({4, 9});
            kopie.SetKeyRUmbuchungs_OP_Bewegung(b.fID);
            kopie.GetPB()->Get(9);
            if (kopie.GetPB()->status() == 0 && kopie.fUmbuchungs_OPBew_ID == b.fID)
                continue;
            ophID = b.fOPHeader_ID;
        }
        if (ophID == 0)
            continue;
        // One side gets the link: the credit side when OPMitSammelkonten accepts the debit
        // account, otherwise the debit side.
        TKontoBewegung& ziel = OPMitSammelkonten(soll.fKonto_ID) ? haben : soll;
        RunInTransaction([&] {
            // The movement is read again by its id inside the transaction, so the update changes
            // the link on the current record. One that is gone by now is skipped.
            auto schreib = JournalBewegungKopie(ziel);
            if (!OPLiesID(*schreib, ziel.fID))
                return;
            schreib->fVereinnahmt_OPH_ID = ophID;
            schreib->GetPB()->Update();
        });
    }
}

// Posts a line of zero amount between the item's account and the counter account and hands it to
// the settlement as the payment. The settlement then runs in correction mode for this one item.
void TOPVereinnahmtNichtNullKorrektur::korrigiere(TOPHeader& oph)
{
    if (!FGegenKonto)
        throw EValidationViolation(QStringLiteral("Für die Korrektur der vereinnahmten Steuer fehlt das Gegenkonto."));
    RunInTransaction([&] {
        TJournalHeader kopf;
        kopf.Init();
        kopfVorbereiten(kopf, KorrekturDatum(oph.LLetzteBewegungDatum()), QStringLiteral("OP-Zus. Korr V"));
        const TWaehrungDaten weh = WehForBetragRec(oph.fWaehrung_ID)->Daten();
        const TbetragRec null(&weh, Currency(), Currency(), Currency(), aeNicht);
        TJournalZeile zeile;
        OPAutoZeile(zeile, kopf, QStringLiteral("autom. Steuerkorr"), 1);
        zeile.finSplitt_Nummer = 1;
        auto soll = OPNeueSeite(oph.fKonto_ID, null);
        soll->fSollbuchung = true;
        auto haben = OPNeueSeite(FGegenKonto->fID, null);
        haben->fSollbuchung = false;
        zeile.DoAdd(soll.get(), haben.get(), true);
        // DoAdd has to come first, because the payment is read back by the id the stored debit
        // side received.
        TKontoBewegung zahlung;
        if (!OPLiesID(zahlung, soll->fID))
            throw Exception(QStringLiteral("Die Bewegung der Korrekturbuchung fehlt."));

        // The item alone, settled with nothing: its remaining cash-basis tax is posted.
        TOPZusammenfuehrung opz;
        opz.SNurDieserOP(&oph);
        opz.SZahlungsKB(&zahlung);
        opz.SGesamtBetrag(&null);
        opz.OPListeErstellen(0, TDateTime(), nullptr);
        TOPBerechnungItem* e = nullptr;
        // An entry may have no item header, hence the null test before the ids are compared.
        for (int i = 0; i < opz.OPCount() && !e; ++i)
            if (opz.LOPItem(i)->LOPHeader() && opz.LOPItem(i)->LOPHeader()->fID == oph.fID)
                e = opz.LOPItem(i);
        if (!e)
            throw Exception(QStringLiteral("Der offene Posten %1 ist nicht auszugleichen.").arg(oph.IdText()));
        e->SZahlbetrag(&null);
        e->SSkontoBetrag(&null);
        e->SNeuerOP(false);
        e->SVereinnahmtKorrMode(true);
        e->SInZahlungsvorschlagOhneUmrechnung(true);
        opz.ErstelleBuchungen(true, false);

        // Lines now found under the new voucher are listed as used. Otherwise the reversal pass
        // could pick up the tax that was just posted.
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Header(kopf.fID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf.fID; z.GetPB()->Next())
            fUsedJZList.push_back(int32_t(z.fID));
    });
}

// Reverses by repeating the line with the same accounts on the same sides and negated amounts: a
// debit of 19.00 gets a second debit of -19.00. The sides are not swapped, which the matching key
// in Start relies on.
void TOPVereinnahmtNichtNullKorrektur::storniere(int32_t zeileID)
{
    RunInTransaction([&] {
        TJournalZeile alt;
        TJournalHeader altKopf;
        TKontoBewegung soll, haben;
        // The return leaves just the transaction block, so a line that can no longer be read
        // completely is passed over.
        if (!OPLiesID(alt, zeileID) || !OPLiesID(altKopf, alt.fJouHead_ID) || !OPHauptBewegungen(zeileID, soll, haben))
            return;
        TJournalHeader kopf;
        altKopf.AssignTo(&kopf);
        kopfVorbereiten(kopf, KorrekturDatum(altKopf.LBelegdatum()), opvkQuelleStorno);
        TJournalZeile z;
        alt.AssignTo(&z);
        z.fID = 0;
        z.SJournal_Header(&kopf);
        z.SUST_Entrichtdatum(kopf.LBelegdatum());
        z.SBuchungstext(opvkStorno + alt.LBuchungstext());
        z.finSplitt_Nummer = 1;
        auto gegen = [](TKontoBewegung& b) {
            // Works on a copy with id 0, so a new movement is added and the old one stays as it
            // was.
            auto m = JournalBewegungKopie(b);
            m->fID = 0;
            TCurrencyField* betraege[] = {&m->fNetto_KB, &m->fNetto_KB_Euro, &m->fNetto_KB_Fremd, &m->fMwst_KB,
                                          &m->fMwst_KB_Euro, &m->fMwst_KB_Fremd};
            for (TCurrencyField* f : betraege)
                *f = -Currency(*f);
            return m;
        };
        auto s = gegen(soll), h = gegen(haben);
        z.DoAdd(s.get(), h.get(), true);
        fUsedJZList.push_back(int32_t(z.fID));
    });
}

void TOPVereinnahmtNichtNullKorrektur::Start()
{
    zuweisungenAufloesen();
    // A run that ended with an exception did not reach the clear at the end, so old entries are
    // dropped here as well.
    fUsedJZList.clear();
    bool ohneJournalKorrektur = false;

    std::vector<int32_t> kopfIDs;
    {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            kopfIDs.push_back(int32_t(o.fID));
    }
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(kopfIDs.size()), QStringLiteral("Vereinnahmte Steuer prüfen ..."));
    int64_t schritt = 0;
    for (const int32_t id : kopfIDs) {
        WaitIndicator().Info(++schritt, QString());
        TOPHeader oph;
        if (!OPLiesID(oph, id))
            continue;
        bool mitBewegung = false;
        {
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRVereinnahmt_OP_Header(id);
            // Runs before the test for paid items, so that the lines linked to unpaid items are
            // also kept out of the reversals.
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fVereinnahmt_OPH_ID == id; kb.GetPB()->Next()) {
                mitBewegung = true;
                fUsedJZList.push_back(int32_t(kb.fJouZeile_ID));
            }
        }
        if (!oph.fBezahlt)
            continue;
        // Called twice per item, before and after the journal check, because that check may
        // already have settled the rest.
        auto restSteuer = [](TOPHeader& h) {
            TOPBerechnungItem item;
            item.SOPHeader(&h);
            item.StarteBerechnung(false, false);
            return !opvkNull(item.LVereinnahmtUstSteuerSumme()) || !opvkNull(item.LVereinnahmtUstBasisSumme());
        };
        const bool mitRest = restSteuer(oph);
        const bool vereinnahmt = oph.LUST_Version_Nr() == uvVereinnahmt;
        if (!mitRest && !oph.fIstAkontoRechnung && !vereinnahmt && !mitBewegung)
            continue;
        // A paid item of another tax version with tax left or linked movements is marked as an
        // advance invoice. This is stored before the options are tested, so the mark stays even
        // when the run leaves advance invoices out.
        if (!vereinnahmt && !oph.fIstAkontoRechnung)
            RunInTransaction([&] {
                oph.fIstAkontoRechnung = true;
                oph.GetPB()->Update();
            });
        if (!(oph.fIstAkontoRechnung ? FAnzahlungsRechnungen : FVereinnahmtRechnungen))
            continue;
        if (auto& journalKorrektur = opvkJournalKorrektur())
            journalKorrektur(oph);
        else
            ohneJournalKorrektur = true;
        // The journal check may have changed the item, so it is read again before the rest is
        // recomputed.
        if (!OPLiesID(oph, id) || FNurZuweisungenAufloesen)
            continue;
        if (restSteuer(oph))
            korrigiere(oph);
    }
    if (ohneJournalKorrektur)
        OPAusgleichLog(6, QStringLiteral("KOR - Die Journalprüfung einzelner OPs ist nicht verfügbar; die OPs wurden ohne sie korrigiert."), 0);

    if (!FNurZuweisungenAufloesen) {
        const std::set<int32_t> zwischenkonten = OPUstZwischenkonten();
        // Candidates are gathered first because storniere adds lines to the table being walked,
        // and because the earlier reversals must be known before one is matched.
        std::vector<int32_t> kandidaten;
        // A multiset, since equal lines can occur more than once: with two equal lines and one
        // earlier reversal, one line still has to be reversed.
        std::multiset<QString> storniert;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            TKontoBewegung soll, haben;
            const bool beide = OPHauptBewegungen(z.fID, soll, haben);
            const QString text = z.LBuchungstext();
            TBaseJournalHeader kopf;
            if (beide && text.startsWith(opvkStorno) && OPLiesID(kopf, z.fJouHead_ID) && kopf.LQuelle() == opvkQuelleStorno) {
                // An earlier run's reversal: the line it reversed is not reversed again.
                storniert.insert(opvkZeilenSchluessel(text.mid(opvkStorno.size()), soll, haben, -Currency(soll.fNetto_KB)));
                continue;
            }
            const bool zwischen = beide && (zwischenkonten.count(int32_t(soll.fKonto_ID)) || zwischenkonten.count(int32_t(haben.fKonto_ID)));
            if ((text.startsWith(QStringLiteral("autom. Steuer (Akontozahlung)")) || text.startsWith(QStringLiteral("autom. Ust auf Zwischenkonto"))
                    || zwischen)
                && !verwendet(z.fID))
                kandidaten.push_back(int32_t(z.fID));
        }
        for (const int32_t zeile : kandidaten) {
            TBaseJournalZeile alt;
            TKontoBewegung soll, haben;
            if (!OPLiesID(alt, zeile) || !OPHauptBewegungen(zeile, soll, haben))
                continue;
            auto it = storniert.find(opvkZeilenSchluessel(alt.LBuchungstext(), soll, haben, Currency(soll.fNetto_KB)));
            if (it != storniert.end()) {
                // Erasing through the iterator uses up a single reversal; erasing by key would
                // drop all equal ones.
                storniert.erase(it);
                continue;
            }
            storniere(zeile);
        }
    }
    fUsedJZList.clear();
}
