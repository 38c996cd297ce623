// The open-item repairs of the journal check that work on the open-item movements alone: a
// transfer link pointing at its own movement, and an account movement whose open-item movement
// was written twice.

#include "app/journalcheck/JournalKorrektur.h"

#include "app/services/HBBase.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <vector>

namespace {

// The paid state of an open item recomputed and stored when it changed.
void bezahltAktualisieren(int32_t opID)
{
    TOPHeader op;
    if (LiesID(op, opID) && op.UpdateBezahlt(true, false))
        op.GetPB()->Update();
}

// The ids are gathered first and worked on later. The key groups the records by account movement,
// so the read ends at the first one with another fKontoBew_ID.
std::vector<int32_t> opBewegungenDer(int32_t kontoBewegung)
{
    std::vector<int32_t> ids;
    TBaseOPBewegung o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyRKonto_Bewegung(kontoBewegung);
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKontoBew_ID == kontoBewegung; o.GetPB()->Next())
        ids.push_back(int32_t(o.fID));
    return ids;
}

// An open-item movement with its identity, search mark and processing kind set aside, to tell
// a copy from a movement of its own.
std::unique_ptr<TBaseOPBewegung> neutral(const TBaseOPBewegung& o)
{
    auto k = std::make_unique<TBaseOPBewegung>();
    k->CopyDataFrom(const_cast<TBaseOPBewegung*>(&o));
    k->fID = 0;
    k->fFindIt = 0;
    // Both sides of the comparison get the same kind here, so Equals cannot tell them apart by it.
    // KontobewMitDoppeltemOP tests the kind itself on the unchanged records.
    k->SOP_Bearbeitung_Nr(opAusgleich);
    return k;
}

} // namespace

// Works in two passes: the self-links are listed first and repaired afterwards, each in a
// transaction of its own, so that the updates do not disturb the read over the same table.
void TJournalKorrektur::OPUmbuchungIDgleichID()
{
    std::vector<int32_t> selbst;
    {
        TBaseOPBewegung o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fUmbuchungs_OPBew_ID >= 1 && o.fUmbuchungs_OPBew_ID == o.fID)
                selbst.push_back(int32_t(o.fID));
    }
    for (const int32_t id : selbst) {
        TOPBewegung b;
        if (!LiesID(b, id))
            continue;
        // The partner is one of the next six movements: same second account movement, neither
        // an exchange difference nor an overpayment.
        int32_t partner = 0;
        {
            TBaseOPBewegung n;
            n.GetPB()->SetStatusFilter({4, 9});
            // The loop below counts records read, not id numbers: for movement 500 the search
            // starts at 501, and with 502 missing the sixth candidate is 507.
            n.SetKeyID(id + 1);
            n.GetPB()->Get(9);
            for (int i = 0; i < 6 && n.GetPB()->status() == 0; ++i, n.GetPB()->Next())
                if (n.fKontoBew2_ID == b.fKontoBew2_ID && n.LBuchvorgang_Nr() != bvKursdifferenz
                    && n.LBuchvorgang_Nr() != bvUeberzahlung) {
                    partner = int32_t(n.fID);
                    break;
                }
        }
        // Without a partner the movement keeps its self-link and is only reported.
        if (partner == 0) {
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, b.IdText());
            continue;
        }
        RunInTransaction([&] {
            TOPBewegung p;
            // Read before b is changed, so a partner that cannot be read leaves both records as
            // they were.
            if (!LiesID(p, partner))
                return;
            // The link ends up on the partner alone: with movement 500 and partner 503, 500 gets 0
            // and 503 points at 500.
            b.fUmbuchungs_OPBew_ID = 0;
            b.GetPB()->Update();
            p.fUmbuchungs_OPBew_ID = id;
            p.GetPB()->Update();
            // The paid states follow once both links are stored; an item that holds both movements
            // is refreshed once.
            bezahltAktualisieren(int32_t(b.fOPHeader_ID));
            if (p.fOPHeader_ID != b.fOPHeader_ID)
                bezahltAktualisieren(int32_t(p.fOPHeader_ID));
        });
    }
}

// Takes the movements of accounts other than G/L accounts that have at least two open-item
// movements, and looks for copies only where the items hold a different amount than the movement
// brings.
void TJournalKorrektur::KontobewMitDoppeltemOP()
{
    std::vector<int32_t> bewegungen;
    {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.LKontoart_Nr() != kaSachkonto)
                bewegungen.push_back(int32_t(kb.fID));
    }
    const QString text = QStringLiteral("Doppelte OP-Zeilen entfernen...");
    WaitIndicator().Init(0, int64_t(bewegungen.size()), text);
    int64_t n = 0;
    for (const int32_t kbID : bewegungen) {
        WaitIndicator().InfoLazy(text, ++n);
        const std::vector<int32_t> opb = opBewegungenDer(kbID);
        if (opb.size() < 2)
            continue;
        TKontoBewegung kb;
        if (!LiesID(kb, kbID) || !kb.LKonto_Betrag())
            continue;
        // What the account movement brings to its items against what its items hold.
        const int vz = kb.LOPVorzeichen();
        const TbetragRec* betrag = kb.LKonto_Betrag();
        // What is left after the loop is the difference: a movement of 100 whose items hold 100
        // twice gives 100 - 200 = -100.
        Currency d = betrag->InternBetragPri() * vz, dEuro = betrag->InternBetragEuro() * vz, dF = betrag->InternBetragF() * vz;
        std::vector<std::unique_ptr<TBaseOPBewegung>> liste;
        for (const int32_t id : opb) {
            auto o = std::make_unique<TBaseOPBewegung>();
            if (!LiesID(*o, id))
                continue;
            d -= Currency(o->fBetrag);
            dEuro -= Currency(o->fBetrag_Euro);
            dF -= Currency(o->fBetrag_Fremd);
            liste.push_back(std::move(o));
        }
        // The euro part decides. A difference of -100 goes on to the search; one of -1.00, or one
        // in the book or foreign part alone, ends here.
        if ((d == Currency() && dEuro == Currency() && dF == Currency()) || (dEuro < Currency() ? Currency() - dEuro : dEuro) <= Currency::FromString(QStringLiteral("1.00")))
            continue;
        // Marks by position in liste, so that a removed copy neither serves as an original later
        // nor is removed again.
        std::vector<bool> weg(liste.size(), false);
        for (size_t i = 0; i < liste.size(); ++i) {
            if (weg[i])
                continue;
            const auto erste = neutral(*liste[i]);
            for (size_t j = i + 1; j < liste.size(); ++j) {
                const TBaseOPBewegung& zweite = *liste[j];
                if (weg[j] || zweite.fID == liste[i]->fID)
                    continue;
                // The later movement counts as a copy when it is an opErweiterung or of the same
                // kind as the earlier one; the earlier one stays.
                if (zweite.LOP_Bearbeitung_Nr() != opErweiterung && zweite.LOP_Bearbeitung_Nr() != liste[i]->LOP_Bearbeitung_Nr())
                    continue;
                if (!neutral(zweite)->Equals(erste.get()))
                    continue;
                const int32_t op = int32_t(zweite.fOPHeader_ID);
                RunInTransaction([&] {
                    TOPBewegung r;
                    if (LiesID(r, int32_t(zweite.fID)))
                        r.GetPB()->Remove();
                    bezahltAktualisieren(op);
                });
                weg[j] = true;
                // At most one copy is removed for each movement that is kept.
                break;
            }
        }
    }
}
