/*
 * Walks the movements of an open item and sets the processability of the journal headers behind
 * them to the requested value. The path runs from the movement to its account movement and from
 * there to the header; where a link is empty or its row is missing, that movement is passed over.
 * Only headers that qualify by their processed state and the movement's kind are written, between
 * their own transaction start and end.
 */
#include "datamodel/posting/OPBerechnung.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

namespace {

bool OPBerechnungBelegartGleicht(int32_t belegartID)
{
    if (belegartID == 0)
        return false;
    TBaseBelegart ba;
    ba.GetPB()->SetStatusFilter({4});
    ba.SetKeyID(belegartID);
    ba.GetPB()->Curr();
    return ba.GetPB()->status() == 0 && ba.LOP_Bearbeitung_Nr() == opAusgleich;
}

} // namespace

void VerarbeitbarAendern(TOPHeader& oph, TVerarbeitbar ts)
{
    if (oph.fBezahlt && ts == vbNein)
        ts = vbJA;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(oph.fID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == oph.fID; b.GetPB()->Next()) {
        if (b.fKontoBew_ID == 0)
            continue;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4});
        kb.SetKeyID(b.fKontoBew_ID);
        kb.GetPB()->Curr();
        if (kb.GetPB()->status() != 0)
            continue;
        TJournalHeader jh;
        jh.GetPB()->SetStatusFilter({4});
        jh.SetKeyID(kb.fJouHead_ID);
        jh.GetPB()->Curr();
        if (jh.GetPB()->status() != 0)
            continue;
        const TOPBearbeitung opb = b.LOP_Bearbeitung_Nr();
        const bool betroffen = (!jh.fVerarbeitet && opb == opBildung)
            || (opb == opErweiterung && !OPBerechnungBelegartGleicht(b.fBelegart_ID));
        // A header that already holds ts is not written, so repeating a call changes nothing.
        if (!betroffen || jh.fVerarbeitbar == int8_t(ts))
            continue;
        BeginTransaction();
        jh.fVerarbeitbar = int8_t(ts);
        jh.FQuickMode = true;
        jh.GetPB()->Update();
        jh.FQuickMode = false;
        EndTransaction();
    }
}
