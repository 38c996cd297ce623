/*
 * Finds the open items settled up to Bis_Datum and deletes them with what hangs on them.
 * Start_Berechnung takes the item ids once and has each checked by IstLoeschbar, which follows
 * rebookings from item to item through pruefe. The check gathers the visited items in ophList and
 * LoescheGruppe works on exactly that set, so it may run only right after a check that answered
 * true. recursivList holds the rebookings already followed and lasts for one check.
 */
#include "app/yearend/OPVorDatum.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/yearend/Satzhilfen.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSTypes.h"

#include <vector>

using namespace Jahresende;

namespace {

std::vector<int32_t> bewegungenVon(int32_t opID)
{
    return bjeUnter<TBaseOPBewegung>([&](TBaseOPBewegung& b) { b.SetKeyROP_Header(opID); },
                                     [&](const TBaseOPBewegung& b) { return b.fOPHeader_ID == opID; });
}

} // namespace

void TOPVorDatumMgr::Start_Berechnung()
{
    // NurKontoID only chooses where a check starts: an item of another account joined by a
    // rebooking is checked and deleted with the group. FDeletedCnt can therefore exceed FOPHCnt.
    const std::vector<int32_t> ops = bjeAlle<TBaseOPHeader>([&](TBaseOPHeader& o) { return NurKontoID == 0 || o.fKonto_ID == NurKontoID; });
    FOPHCnt = int(ops.size());
    TBjeWarten warten(WarteText, FOPHCnt);
    int nr = 0;
    for (int32_t id : ops) {
        ++nr;
        WaitInfoLazy2(nr, [&] { return ZaehlerText ? QStringLiteral("%1 / %2").arg(FDeletedCnt).arg(nr) : QString::number(nr); });
        TBaseOPHeader noch;
        if (!OPLiesID(noch, id))
            continue; // went with an earlier group
        // pruefe enters items even when it then refuses the group. Left in the set, they would be
        // deleted with the next group that passes.
        ophList.clear();
        if (IstLoeschbar(id))
            LoescheGruppe();
        ophList.clear();
    }
}

bool TOPVorDatumMgr::IstLoeschbar(int32_t opID)
{
    const bool ok = pruefe(opID);
    recursivList.clear();
    return ok;
}

bool TOPVorDatumMgr::pruefe(int32_t opID)
{
    ophList.insert(opID);
    for (int32_t bewID : bewegungenVon(opID)) {
        if (recursivList.count(bewID))
            continue;
        TBaseOPBewegung b;
        if (!OPLiesID(b, bewID))
            continue;
        // A rebooking is recognised from either side: this movement names its partner, or the
        // partner names it, as looked up below. Both ids are noted before the step into the
        // partner's item, or two joined items would send pruefe back and forth without end.
        if (b.fUmbuchungs_OPBew_ID != 0) {
            recursivList.insert(bewID);
            recursivList.insert(b.fUmbuchungs_OPBew_ID);
            TBaseOPBewegung partner;
            if (OPLiesID(partner, b.fUmbuchungs_OPBew_ID) && !pruefe(partner.fOPHeader_ID))
                return false;
            continue;
        }
        const auto umgebucht = bjeUnter<TBaseOPBewegung>([&](TBaseOPBewegung& u) { u.SetKeyRUmbuchungs_OP_Bewegung(bewID); },
                                                         [&](const TBaseOPBewegung& u) { return u.fUmbuchungs_OPBew_ID == bewID; });
        if (!umgebucht.empty()) {
            recursivList.insert(bewID);
            recursivList.insert(umgebucht.front());
            TBaseOPBewegung partner;
            if (OPLiesID(partner, umgebucht.front()) && !pruefe(partner.fOPHeader_ID))
                return false;
            continue;
        }
        const QDate d = BJRegeln::Datum(b.LBelegdatum());
        // The reference day itself passes: with Bis_Datum 31.12.2024 a movement of that day is
        // accepted, one of 01.01.2025 keeps the whole group. A missing date does not block.
        if (d.isValid() && d > Bis_Datum)
            return false;
        TBaseKontoBewegung k;
        if (OPLiesID(k, b.fKontoBew_ID)) {
            const QDate kd = BJRegeln::Datum(k.LBelegdatum());
            if (kd.isValid() && kd > Bis_Datum)
                return false;
            // A payment still being entered may yet change: its item stays.
            TBaseJournalHeader h;
            // A journal header that cannot be read counts as unprocessed.
            if (NurVerarbeitete && (!OPLiesID(h, k.fJouHead_ID) || !h.fVerarbeitet))
                return false;
        }
    }
    // Settled at the date: nothing open of the item on the reference day.
    TOPHeader o;
    if (!OPLiesID(o, opID))
        return false;
    // LSummeOffenAm takes no date, so the day is handed over in the shared OPListeDatum. It is
    // emptied on both ways out, or it would stay set for later code.
    OPListeDatum = TDateTime::FromDate(Bis_Datum);
    const TbetragRec* offen = nullptr;
    try {
        offen = o.LSummeOffenAm();
    } catch (...) {
        OPListeDatum = TDateTime();
        throw;
    }
    // No amount at all counts as nothing open.
    const bool null = !offen || offen->CompareAllZero();
    OPListeDatum = TDateTime();
    return null;
}

void TOPVorDatumMgr::LoescheGruppe()
{
    // The log of item changes would keep what the removal writes.
    const bool log = MandantDivEinstellung2 && MandantDivEinstellung2->LOPBLog();
    // The former setting comes back after success and failure alike; without a settings record the
    // switching is skipped.
    if (MandantDivEinstellung2)
        MandantDivEinstellung2->SOPBLog(false);
    try {
        FDeletedCnt += int(ophList.size());
        RunInTransaction([&] {
            for (int32_t opID : ophList) {
                for (int32_t r : bjeUnter<TBaseEAOPHeader>([&](TBaseEAOPHeader& e) { e.SetKeyROP_Header(opID); },
                                                           [&](const TBaseEAOPHeader& e) { return e.fOPHeader_ID == opID; }))
                    RechnungLoeschen(r);
                // These account movements outlast the item, so only their references to it are set
                // to 0. The ids are read beforehand because the change takes a row out of the very
                // key being walked.
                for (int32_t k : bjeUnter<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.SetKeyRAkonto_OP_Header(opID); },
                                                              [&](const TBaseKontoBewegung& b) { return b.fAkonto_OP_Header_ID == opID; }))
                    bjeAendern<TKontoBewegung>(k, [](TKontoBewegung& b) { b.fAkonto_OP_Header_ID = 0; });
                for (int32_t k : bjeUnter<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.SetKeyRVereinnahmt_OP_Header(opID); },
                                                              [&](const TBaseKontoBewegung& b) { return b.fVereinnahmt_OPH_ID == opID; }))
                    bjeAendern<TKontoBewegung>(k, [](TKontoBewegung& b) { b.fVereinnahmt_OPH_ID = 0; });
            }
            // A rebooking can join movements of two items, so the links are cleared in the whole
            // group before the last loop removes the first movement. Clearing and removing item by
            // item could leave a partner pointing at a movement already gone.
            for (int32_t opID : ophList)
                for (int32_t b : bewegungenVon(opID))
                    bjeAendern<TOPBewegung>(b, [](TOPBewegung& m) {
                        if (m.fUmbuchungs_OPBew_ID != 0)
                            m.fUmbuchungs_OPBew_ID = 0;
                    });
            for (int32_t opID : ophList)
                for (int32_t b : bewegungenVon(opID))
                    bjeEntfernen<TOPBewegung>(b);
        });
    } catch (...) {
        if (MandantDivEinstellung2)
            MandantDivEinstellung2->SOPBLog(log);
        throw;
    }
    if (MandantDivEinstellung2)
        MandantDivEinstellung2->SOPBLog(log);
}

// Links go first, then the movements, then the invoice, so no movement is left without its header.
// It opens no transaction and relies on the one of LoescheGruppe there. An invoice already gone
// raises no error.
void TOPVorDatumMgr::RechnungLoeschen(int32_t id)
{
    bjeAendern<TEAOPHeader>(id, [](TEAOPHeader& r) {
        r.fJouHead_ID = 0;
        r.fOPHeader_ID = 0;
    });
    for (int32_t b : bjeUnter<TBaseEAOPBewegung>([&](TBaseEAOPBewegung& m) { m.SetKeyREAOPHeader(id); },
                                                 [&](const TBaseEAOPBewegung& m) { return m.fEAOPHeader_ID == id; }))
        bjeEntfernen<TEAOPBewegung>(b);
    bjeEntfernen<TEAOPHeader>(id);
}
