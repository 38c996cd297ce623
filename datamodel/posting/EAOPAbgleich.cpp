#include "datamodel/posting/EAOPAbgleich.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlOP.h"

namespace {

// The next position within one kind of line: a discount shares the position of the payment
// it belongs to, so payments and discounts count apart.
int32_t naechstePosition(const TEAOPHeaderEx& doc, TEAOPBewegungArt art)
{
    int32_t hoechste = 0;
    for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen())
        if (z->IsAlive() && z->GetRec().LEAOPBewegungArt_Nr() == art && z->GetRec().fPosIndex > hoechste)
            hoechste = z->GetRec().fPosIndex;
    return hoechste + 1;
}

// A line of the document is saved only with an account: the line takes the account of the
// movement's account movement, and a movement without one (a discount, a proposal) the
// document's own account.
int32_t zeilenKonto(const TOPBewegung& bewegung, const TEAOPHeader& kopf)
{
    if (bewegung.fKontoBew_ID != 0) {
        TBaseKontoBewegung kb;
        if (OPLiesID(kb, bewegung.fKontoBew_ID) && kb.fKonto_ID != 0)
            return kb.fKonto_ID;
    }
    return kopf.fKonto_ID;
}

} // namespace

void EAOPHeaderAbgleichen(int32_t eaopHeaderID, TOPBewegung& bewegung, bool insert)
{
    TEAOPHeader kopf;
    if (!OPLiesID(kopf, eaopHeaderID))
        return;
    TEAOPHeaderEx doc;
    doc.Load(kopf, true);
    // The line that mirrors this movement already, if any.
    TEAOPBewegungEx* bisher = nullptr;
    for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen())
        if (z->IsAlive() && z->GetRec().fOPBewegung_ID == bewegung.fID) {
            bisher = z;
            break;
        }
    const TEAOPBewegungArt art = bewegung.LBuchvorgang_Nr() == bvSkonto ? oaSkonto : oaZahlung;
    // A line of another kind goes; the movement comes back as a line of its own kind.
    if (bisher && (!insert || bisher->GetRec().LEAOPBewegungArt_Nr() != art)) {
        bisher->Delete();
        bisher = nullptr;
    }
    if (insert) {
        TEAOPBewegungEx& z = bisher ? *bisher : doc.AddBewegung();
        TEAOPBewegung& r = z.GetRec();
        if (!bisher) {
            r.SEAOPBewegungArt_Nr(art);
            r.fPosIndex = naechstePosition(doc, art);
            r.fMenge = Currency(1);
            r.fPreisPro = Currency(1);
            r.fOPBewegung_ID = bewegung.fID;
        }
        r.SBelegdatum(bewegung.LBelegdatum());
        r.SBelegnummer(bewegung.LBelegnummer());
        r.fHauptkonto_ID = zeilenKonto(bewegung, kopf);
        z.GetNettoMwstMgr().SetNetto(Currency(bewegung.fBetrag_Euro));
        z.RestoreFromNettoMwstMgr();
    }
    doc.Save(TDateTime::Now());
}
