/*
 * Builds a second voucher from a posted one, either as a copy or as a reversal, by rebuilding its
 * tree of records under a new journal header. The dialog function collects date, number, text and
 * VAT month, then hands them to the copying function, which can also be called directly with
 * finished values. That function checks its input first and then writes inside one transaction in
 * two passes. The first pass inserts from the header down, because each record needs the id of its
 * parent, and notes which new id replaces which old one. The second pass uses those notes to
 * redirect links between the records and to refresh the paid state of the open items.
 */
#include "app/kore/BelegKopie.h"
#include "app/kore/KoreBuchung.h"

#include "app/masterdata/FJournalZeileD.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"

#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"
#include "base/forms/UiServices.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDate>
#include <QtWidgets/QLineEdit>

#include <algorithm>

#include <map>
#include <memory>
#include <vector>

namespace Kore {

namespace {

Currency bkMal(Currency c, int f) { return c * f; }

// An empty date (value 0) stays empty; adding days to it would turn "no date" into a real one.
// With a shift of 30 days, 20 March becomes 19 April.
TDateTime bkVerschoben(TDateTime d, double tage) { return d.Value() == 0.0 ? d : TDateTime(d.Value() + tage); }

// Takes the last record in the key's order and adds one, so with 41 as the last number the result
// is 42, and with no record found it is 1. Nothing is reserved: the number counts as used only
// once a movement carrying it is inserted.
int32_t bkNaechsteFindIt()
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseOPBewegung::MakeKeyFindItBuchvorgang(k, key, 0, TBuchvorgang(0));
    b.GetPB()->SetKeyNo(k);
    b.GetPB()->Last();
    return b.GetPB()->status() == 0 ? b.fFindIt + 1 : 1;
}

} // namespace

// Holds the callback that asks for the VAT month. It returns a reference to a static, so assigning
// to the result installs the callback for the whole program. Until then it is empty and must be
// tested before a call. The callback gets the movement's fMwst_Hausf_ID, the proposed VAT date, a
// descriptive text and a title; it answers year × 100 + month, or 0 for a cancel.
std::function<int32_t(int32_t, TDateTime, const QString&, const QString&)>& UVAMonatWaehlen()
{
    static std::function<int32_t(int32_t, TDateTime, const QString&, const QString&)> hook;
    return hook;
}

// Returns the id of the new journal header. A missing original, a voucher date without a fiscal
// year or a missing archive function raises an exception before anything is written.
int32_t BelegKopieren(int32_t journalHeaderID, TBelegKopieArt art, const TBelegKopieVorgabe& v, bool* zeileEntfernt)
{
    TJournalHeader orig;
    if (!LiesID(orig, journalHeaderID))
        throw Exception(QStringLiteral("Journal-Header nicht gefunden."));
    // Factor for amounts and quantities: 1 keeps them, -1 turns them. Its sign also serves below
    // as the test for copy or reversal.
    const int f = art == TBelegKopieArt::Kopieren ? 1 : -1;
    // In this mode the lines keep the original's VAT payment date and the movements its VAT
    // period; in the other modes both come from v.mwstDatum.
    const bool ust11 = art == TBelegKopieArt::StornierenUst11;
    const auto jahr = TBuchungsjahr::CreateByDate(v.belegdatum);
    if (!jahr)
        throw Exception(QStringLiteral("Für Belegdatum ") + v.belegdatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                        + QStringLiteral(" existiert kein Buchungsjahr!"));
    const QDate mwst = v.mwstDatum.ToDate();
    // Year and month as one number: a VAT date of 30 April 2024 gives 202404.
    const int32_t mwstPeriode = mwst.year() * 100 + mwst.month();
    // Distance in days between the old and the new voucher date; dates that hang on the voucher
    // move by it. From 10 March to 9 April it is 30, and moving to an earlier date makes it
    // negative.
    const double verschiebung = v.belegdatum.Value() - orig.LBelegdatum().Value();

    // The lines in the order "main-line sort number, split number, id".
    std::vector<int32_t> zeilen;
    // Text of the first line in sort order. Lines sharing it later receive the new booking text
    // too. It is read before a clearing line is dropped, so it can stem from a line that is not
    // copied.
    QString ersterText;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(orig.fID, 0, 0, 0);
        // The key starts at the header's lowest possible entry, and the loop ends at the first
        // line of another header.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == orig.fID; z.GetPB()->Next()) {
            if (zeilen.empty())
                ersterText = z.LBuchungstext();
            zeilen.push_back(z.fID);
        }
    }
    // The archive is told of the new voucher; without the archive's functions nothing is written.
    const bool archivStatus = glbBelegArchivAktiv && !orig.LExterneUID().trimmed().isEmpty();
    // Checked ahead of the transaction, since the function is called only after the new header has
    // been inserted.
    if (archivStatus && !glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentStatusAendern")))
        throw Exception(QStringLiteral("Das Belegarchiv ist in dieser Version noch nicht verfügbar."));
    // A clearing voucher's first line is the clearing itself: its reversal takes it away. A copy
    // never changes the original.
    bool opzErsteZeile = false;
    // The line count must exceed one, so that at least one line is left to reverse after the first
    // has gone.
    if (f < 0 && zeilen.size() > 1 && orig.fBelegart_ID != 0) {
        TBelegart ba;
        opzErsteZeile = LiesID(ba, orig.fBelegart_ID) && ba.LBezeichnung().trimmed() == QStringLiteral("OPZ");
    }
    int32_t neu = 0;
    InTransaktion([&] {
        if (opzErsteZeile) {
            TJournalZeile erste;
            if (LiesID(erste, zeilen.front())) {
                erste.fVerarbeitet = false;
                erste.GetPB()->Update();
                erste.GetPB()->Remove();
                Geschrieben(erste, erste.IdText());
            }
            // Dropped from the list even if the record could not be read, so the clearing line is
            // never reversed as well.
            zeilen.erase(zeilen.begin());
        }
        TJournalHeader h;
        orig.AssignTo(&h);
        // The assignment above took over the whole header including its id. Zero marks it as a new
        // record; the id it has after the insert is the one returned and written into the
        // children.
        h.fID = 0;
        h.fBelegart_ID = v.belegartID != 0 ? v.belegartID : orig.fBelegart_ID;
        h.SBelegnummer(v.belegnummer);
        h.SBelegdatum(v.belegdatum);
        h.SExterneUID(v.externeUID);
        h.fBuchungsjahr_ID = jahr->fID;
        h.fBenutzer_ID = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
        // The copy starts unprocessed: the processing user, marks, date and time, and the
        // reference to another header belong to the original only.
        h.fVerarbeitet_Von_ID = 0;
        h.fVerarbeitet = false;
        h.fInBearbeitung = false;
        h.fRefJouHead_ID = 0;
        h.SVerarbeitungsdatum(TDateTime());
        h.SVerarbeitungszeit(TDateTime());
        h.GetPB()->Insert();
        Geschrieben(h, h.IdText());
        neu = h.fID;
        if (archivStatus) {
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"),
                                               {int32_t(h.fID), 2, QString(), false, false, v.belegMehrfach});
            // The archive may have written the header meanwhile.
            LiesID(h, neu);
        }

        std::map<int32_t, int32_t> kbNeu;                     // original account movement → copy
        std::map<int32_t, int32_t> ophNeu;                    // original open item → copy
        // Ids for the second pass. Links can point at records copied later in the loop, so they
        // can be translated only when the maps are complete.
        std::vector<int32_t> neueKB, neueOPB;
        // Collects every open item touched by a new movement, not just the newly created ones,
        // since a reversal or payment changes the balance of an existing item too.
        std::vector<int32_t> neueOPH;
        int32_t letzteFindItAlt = -1, letzteFindItNeu = 0;
        bool erste = true;
        for (int32_t zeileID : zeilen) {
            TJournalZeile alt;
            if (!LiesID(alt, zeileID))
                continue;
            const QString altText = alt.LBuchungstext();
            TJournalZeile z;
            alt.AssignTo(&z);
            z.fID = 0;
            // The first line copied gets the new text, as do lines that had the same text as the
            // original's first line; others keep theirs. With lines "Miete", "Miete", "Spesen" and
            // the new text "Miete April", the first two change and "Spesen" stays. A reversal then
            // puts "Storno: " in front, or writes just "Storno" if the text is empty.
            QString text = erste || altText == ersterText ? v.buchungstext : altText;
            erste = false;
            if (f < 0)
                text = text.isEmpty() ? QStringLiteral("Storno") : QStringLiteral("Storno: ") + text;
            z.SBuchungstext(text);
            z.SJournal_Header(&h);
            z.SErstellungsDatumZeit(TDateTime());
            z.fVerarbeitet = false;
            z.fAenderungBenutzer_ID = 0;
            if (!ust11)
                z.SUST_Entrichtdatum(v.mwstDatum);
            z.GetPB()->Insert();
            Geschrieben(z, z.IdText());

            // The ids are gathered first and the reading record is gone before the loop inserts
            // into the same table. The cost and open-item movements below are handled the same
            // way.
            std::vector<int32_t> bewegungen;
            {
                TBaseKontoBewegung kb;
                kb.GetPB()->SetStatusFilter({4, 9});
                kb.SetKeyRJournal_Zeile(zeileID);
                for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == zeileID; kb.GetPB()->Next())
                    bewegungen.push_back(kb.fID);
            }
            for (int32_t kbID : bewegungen) {
                TKontoBewegung altKB;
                if (!LiesID(altKB, kbID))
                    continue;
                auto m = JournalBewegungKopie(altKB);
                m->fID = 0;
                if (!ust11)
                    m->fMwst_Periode = mwstPeriode;
                // Follows whichever VAT period now stands in the movement, so in the
                // StornierenUst11 mode it takes the original's VAT period.
                m->fUID_Periode = m->fMwst_Periode;
                m->fJouHead_ID = h.fID;
                m->fJouZeile_ID = z.fID;
                m->fBuchungsjahr_ID = h.fBuchungsjahr_ID;
                m->SBelegdatum(h.LBelegdatum());
                m->SBelegnummer_Alt(h.LBelegnummer_Alt());
                // A reversal is expressed through negative amounts, not by exchanging debit and
                // credit here: net 100.00 with VAT 20.00 becomes -100.00 and -20.00. All three
                // currency parts must turn together, or they would no longer match.
                m->fNetto_KB = bkMal(m->fNetto_KB, f);
                m->fNetto_KB_Euro = bkMal(m->fNetto_KB_Euro, f);
                m->fNetto_KB_Fremd = bkMal(m->fNetto_KB_Fremd, f);
                m->fMwst_KB = bkMal(m->fMwst_KB, f);
                m->fMwst_KB_Euro = bkMal(m->fMwst_KB_Euro, f);
                m->fMwst_KB_Fremd = bkMal(m->fMwst_KB_Fremd, f);
                m->GetPB()->Insert();
                Geschrieben(*m, m->IdText());
                // Needed by the second pass to translate links from one account movement to
                // another.
                kbNeu[kbID] = m->fID;
                neueKB.push_back(m->fID);

                std::vector<int32_t> kore;
                {
                    TBaseKoreBewegung k;
                    k.GetPB()->SetStatusFilter({4, 9});
                    k.SetKeyJouHeadIDKontoBewIDID(orig.fID, kbID, 0);
                    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == orig.fID && k.fKontoBew_ID == kbID;
                         k.GetPB()->Next())
                        kore.push_back(k.fID);
                }
                for (int32_t id : kore) {
                    TKoreBewegung a;
                    if (!LiesID(a, id))
                        continue;
                    TKoreBewegung k;
                    a.AssignTo(&k);
                    k.fID = 0;
                    k.fJouHead_ID = h.fID;
                    k.fKontoBew_ID = m->fID;
                    k.SBelegdatum(m->LBelegdatum());
                    k.SBelegnummer(h.LBelegnummer_Alt());
                    // The cost date may differ from the voucher date, so it is shifted and keeps
                    // its distance, while the voucher date above is simply taken over.
                    k.SDatum(bkVerschoben(a.LDatum(), verschiebung));
                    k.fBetrag = bkMal(k.fBetrag, f);
                    k.fBetrag_Euro = bkMal(k.fBetrag_Euro, f);
                    k.fBetrag_Fremd = bkMal(k.fBetrag_Fremd, f);
                    // The quantity turns with the amount, so 3 units for 300.00 are taken back as
                    // -3 units for -300.00 and the price per unit stays the same.
                    k.fMenge = bkMal(k.fMenge, f);
                    k.GetPB()->Insert();
                    Geschrieben(k, k.IdText());
                }

                std::vector<int32_t> ops;
                {
                    TBaseOPBewegung o;
                    o.GetPB()->SetStatusFilter({4, 9});
                    o.SetKeyRKonto_Bewegung(kbID);
                    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKontoBew_ID == kbID; o.GetPB()->Next())
                        ops.push_back(o.fID);
                }
                for (int32_t id : ops) {
                    TOPBewegung a;
                    // Movements linked to a rebooking, or flagged as rebooked, are not carried
                    // over.
                    if (!LiesID(a, id) || a.fUmbuchungs_OPBew_ID != 0 || a.LUmgebucht_OP_Bewegung())
                        continue;
                    TOPBewegung b;
                    a.AssignTo(&b);
                    b.fID = 0;
                    // A reversal and a payment stay on their item; an invoice's copy gets its own.
                    if (f > 0 && TOPBearbeitung(a.LOP_Bearbeitung_Nr()) != opAusgleich) {
                        // Several movements can share one open item. The first creates or finds
                        // its counterpart, the others reuse it through the map.
                        if (!ophNeu.count(a.fOPHeader_ID)) {
                            TOPHeader altOP;
                            if (LiesID(altOP, a.fOPHeader_ID)) {
                                TOPHeader op;
                                altOP.AssignTo(&op);
                                op.fID = 0;
                                // An item named after the old voucher number follows the new one;
                                // any other number is kept. Copying voucher 1001 as 1050 turns
                                // item 1001 into 1050, but leaves an item 77 as 77.
                                if (altOP.LOP_Nummer().trimmed() == orig.LBelegnummer_Alt().trimmed())
                                    op.SOP_Nummer(h.LBelegnummer_Alt());
                                op.SOP_Datum(bkVerschoben(altOP.LOP_Datum(), verschiebung));
                                op.SValuta(bkVerschoben(altOP.LValuta(), verschiebung));
                                // An item with the same account, project, currency, date and
                                // number may already exist. It is then used for the copy instead
                                // of inserting a second one.
                                TOPHeader vorhanden;
                                vorhanden.GetPB()->SetStatusFilter({4, 9});
                                vorhanden.SetKeyOP_Konto_nach_Datum(op.fKonto_ID, op.LProjektnummer(), op.fWaehrung_ID, op.LOP_Datum(),
                                                                    op.LOP_Nummer());
                                vorhanden.GetPB()->Curr();
                                if (vorhanden.GetPB()->status() == 0 && vorhanden.fKonto_ID == op.fKonto_ID
                                    && vorhanden.LOP_Nummer() == op.LOP_Nummer())
                                    ophNeu[a.fOPHeader_ID] = vorhanden.fID;
                                else {
                                    op.GetPB()->Insert();
                                    Geschrieben(op, op.IdText());
                                    ophNeu[a.fOPHeader_ID] = op.fID;
                                    neueOPH.push_back(op.fID);
                                }
                            }
                        }
                        // Without an entry, because the original item could not be read, the
                        // movement stays on the item it was assigned from.
                        if (ophNeu.count(a.fOPHeader_ID))
                            b.fOPHeader_ID = ophNeu[a.fOPHeader_ID];
                    }
                    b.fBetrag = bkMal(b.fBetrag, f);
                    b.fBetrag_Euro = bkMal(b.fBetrag_Euro, f);
                    b.fBetrag_Fremd = bkMal(b.fBetrag_Fremd, f);
                    b.fKontoBew_ID = m->fID;
                    b.SBelegnummer(m->LBelegnummer_Alt());
                    b.SBelegdatum(m->LBelegdatum());
                    // Consecutive movements sharing a number in the original share a new one in
                    // the copy. The next number is fetched only at a change, when the previous
                    // group is already inserted and therefore counted: originals 7, 7, 9 become
                    // 42, 42, 43 if 41 was the last.
                    if (a.fFindIt != letzteFindItAlt) {
                        letzteFindItAlt = a.fFindIt;
                        letzteFindItNeu = bkNaechsteFindIt();
                    }
                    b.fFindIt = letzteFindItNeu;
                    b.GetPB()->Insert();
                    Geschrieben(b, b.IdText());
                    neueOPB.push_back(b.fID);
                    // The check keeps the list free of duplicates, so each item is refreshed once.
                    if (std::find(neueOPH.begin(), neueOPH.end(), b.fOPHeader_ID) == neueOPH.end())
                        neueOPH.push_back(b.fOPHeader_ID);
                }
            }
        }

        // The links of the copy point at the copy, inside the same transaction.
        for (int32_t id : neueOPB) {
            TOPBewegung b;
            if (!LiesID(b, id) || b.fKontoBew2_ID == 0)
                continue;
            const auto it = kbNeu.find(b.fKontoBew2_ID);
            // A counterpart outside this voucher has no copy; the link is cleared rather than left
            // pointing at a movement of the original.
            b.fKontoBew2_ID = it != kbNeu.end() ? it->second : 0;
            b.GetPB()->Update();
            Geschrieben(b, b.IdText());
        }
        for (int32_t id : neueOPH) {
            TOPHeader op;
            // Runs after all movements of the voucher are inserted. The item is written back only
            // if UpdateBezahlt returns true.
            if (LiesID(op, id) && op.UpdateBezahlt(true, false)) {
                op.GetPB()->Update();
                Geschrieben(op, op.IdText());
            }
        }
        // Unlike the link above, these four keep their old target when it was not copied. A
        // reversal creates no open items, so its two open-item links always stay as they are and
        // only the links to account movements can change.
        for (int32_t id : neueKB) {
            TKontoBewegung m;
            if (!LiesID(m, id))
                continue;
            bool geaendert = false;
            if (const auto it = ophNeu.find(m.fVereinnahmt_OPH_ID); m.fVereinnahmt_OPH_ID != 0 && it != ophNeu.end()) {
                m.fVereinnahmt_OPH_ID = it->second;
                geaendert = true;
            }
            if (const auto it = ophNeu.find(m.fAkonto_OP_Header_ID); m.fAkonto_OP_Header_ID != 0 && it != ophNeu.end()) {
                m.fAkonto_OP_Header_ID = it->second;
                geaendert = true;
            }
            if (const auto it = kbNeu.find(m.fVereinnahmt_KtoB_ID); m.fVereinnahmt_KtoB_ID != 0 && it != kbNeu.end()) {
                m.fVereinnahmt_KtoB_ID = it->second;
                geaendert = true;
            }
            if (const auto it = kbNeu.find(m.fAkonto_KtoB_ID); m.fAkonto_KtoB_ID != 0 && it != kbNeu.end()) {
                m.fAkonto_KtoB_ID = it->second;
                geaendert = true;
            }
            if (geaendert) {
                m.GetPB()->Update();
                Geschrieben(m, m.IdText());
            }
        }
    });
    // The caller may pass null. The flag is set last, so an exception leaves the caller's variable
    // untouched.
    if (zeileEntfernt)
        *zeileEntfernt = opzErsteZeile;
    return neu;
}

// Asks the user for the new voucher's data and then copies. Closing the form without OK,
// cancelling the month choice or declining the question about the document raises
// ESilentRIViolation, and nothing has been copied by then.
int32_t BelegKopierenDialog(int32_t journalHeaderID, TBelegKopieArt art)
{
    TJournalHeader orig;
    if (!LiesID(orig, journalHeaderID))
        throw Exception(QStringLiteral("Journal-Header nicht gefunden."));
    TBaseJournalZeile erste;
    erste.GetPB()->SetStatusFilter({4, 9});
    erste.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(orig.fID, 0, 0, 0);
    erste.GetPB()->Get(9);
    // The form is opened on a journal line, so a header without lines is refused like a missing
    // one.
    if (erste.GetPB()->status() != 0 || erste.fJouHead_ID != orig.fID)
        throw Exception(QStringLiteral("Journal-Header nicht gefunden."));

    std::unique_ptr<TfmJournalZeileD> d(TFormBaseDetail::CreateForParent<TfmJournalZeileD>(nullptr, nullptr));
    d->SetStornoMode(true);
    int8_t k = 0;
    TBaseJournalZeile::MakeKeyID(k, d->keyBuffer, erste.fID);
    d->keyNo = uint8_t(k);
    d->activeControls->activeAtChange = d->edBelegdatum;
    if (d->ShowData(dmChange) != mrOk)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
    TBelegKopieVorgabe v;
    const auto ba = TfmJournalZeileD::BelegartSuchen(d->edBelegart->text());
    // A text that matches no document type falls back to the type of the original.
    v.belegartID = ba ? int32_t(ba->fID) : orig.fBelegart_ID;
    v.belegnummer = d->edBelegnummer->text().trimmed();
    v.belegdatum = d->edBelegdatum->GetAsDateTime();
    v.buchungstext = d->edBuchungstext->toPlainText();
    v.externeUID = d->JournalHeader() ? d->JournalHeader()->LExterneUID().trimmed() : orig.LExterneUID().trimmed();
    const QDate bd = v.belegdatum.ToDate();
    // The VAT date is the last day of the voucher's month: 10 April 2024 gives 30 April 2024. A
    // fiscal year must exist for this day too, not only for the voucher date.
    v.mwstDatum = TDateTime::EncodeDate(bd.year(), bd.month(), bd.daysInMonth());
    if (!TBuchungsjahr::CreateByDate(v.mwstDatum))
        throw Exception(QStringLiteral("Für Belegdatum ") + v.mwstDatum.ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                        + QStringLiteral(" existiert kein Buchungsjahr!"));

    // A voucher with VAT details reports in the VAT month the bookkeeper chooses.
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Header(orig.fID);
    // The first movement with VAT details triggers the question and ends the loop, so the user is
    // asked at most once. Without such a movement the month end from above stands.
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == orig.fID; kb.GetPB()->Next()) {
        if (kb.fUVA_Detail_ID == 0)
            continue;
        if (!UVAMonatWaehlen())
            throw Exception(QStringLiteral("Die Auswahl des UVA-Monats ist in dieser Version noch nicht verfügbar."));
        TJournalZeile z;
        const QString text = QStringLiteral("Journalsuche ") + orig.IdText() + QStringLiteral("\r\n")
            + (LiesID(z, kb.fJouZeile_ID) ? z.IdText() : QString()) + QStringLiteral("\r\n") + kb.IdText();
        const int32_t monat = UVAMonatWaehlen()(kb.fMwst_Hausf_ID, v.mwstDatum, text,
                                                art == TBelegKopieArt::Stornieren ? QStringLiteral("UVA-Monat für Storno Buchung:")
                                                                                  : QStringLiteral("UVA-Monat für kopierte Buchung:"));
        if (monat == 0)
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
        // The answer 202405 is split into 2024 and 5 and becomes 31 May 2024. It replaces the
        // proposed date only if it is later: against 30 April, May is taken, while March leaves 30
        // April in place.
        const QDate m(monat / 100, monat % 100, 1);
        const TDateTime gewaehlt = TDateTime::EncodeDate(m.year(), m.month(), m.daysInMonth());
        if (gewaehlt > v.mwstDatum)
            v.mwstDatum = gewaehlt;
        break;
    }

    // A document the document type lets stand at one voucher only, held already elsewhere.
    if (glbBelegArchivAktiv && !v.externeUID.isEmpty()) {
        TBelegart ba;
        // No document type, or one that cannot be read, counts as not allowing multiple use.
        const bool mehrfachErlaubt = v.belegartID != 0 && LiesID(ba, v.belegartID) && ba.fBelegarchBelMultiUse;
        TJournalHeader neuerKopf;
        // If the document is the original's own, it is already in use by that voucher and no
        // lookup is needed; only a different one is searched for among the headers.
        if (!mehrfachErlaubt && (v.externeUID == orig.LExterneUID().trimmed() || neuerKopf.GetUID_still_in_use(v.externeUID))) {
            if (UiServices().MessageDlg(QStringLiteral("Der Beleg ist bereits bei mindestens einer anderen Buchung hinterlegt.\r\n"
                                                    "Laut Belegart ist die mehrfache Zuordnung nicht erlaubt!\r\n"
                                                    "Buchung trotzdem durchführen und Beleg mehrfach zuordnen?"),
                                        mtConfirmation, mbYesNo, 0)
                != mrYes)
                throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
            // Records the user's consent; the flag is passed on to the archive function together
            // with the new header's id.
            v.belegMehrfach = true;
        }
    }
    return BelegKopieren(orig.fID, art, v);
}

} // namespace Kore
