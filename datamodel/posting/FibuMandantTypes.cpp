/*
 * Collects the contra accounts of an open item from the journal lines of its voucher. FillList
 * finds the lines of the main movement's split group, takes the movement on the opposite side of
 * each and lets lesen turn it into an entry with signed amounts, account number and cost type. How
 * many lines carry a movement on the main side then decides whether the entries stay, are
 * rewritten or are dropped.
 */
#include "datamodel/posting/FibuMandantTypes.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"

namespace {

// The search begins at position 0 of the movement and may land on a cost record of another one,
// hence the comparison of fKontoBew_ID.
QString gegenKtoKoart(int32_t kontoBewID)
{
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoBewIDID(kontoBewID, 0);
    k.GetPB()->Get(9);
    if (k.GetPB()->status() != 0 || k.fKontoBew_ID != kontoBewID)
        return QString();
    TBaseKostenart art;
    return OPLiesID(art, k.fKostenart_ID) ? art.LCode() : QString();
}

} // namespace

void TOPHeaderGegenKto::ReadFromKtoBew(TKontoBewegung& kb) { lesen(kb, kb.fSollbuchung); }

// The sign follows soll, not the movement's own side, so FillList can show a main movement as its
// contra booking. A gross movement with net 100 and VAT 19 gives 119 and 19, or -119 and -19 with
// soll set.
void TOPHeaderGegenKto::lesen(TKontoBewegung& kb, bool soll)
{
    Netto_Primaer = kb.LNetto_KB_Primaer();
    Netto_Inland = kb.LNetto_KB_Inland();
    Mwst_Primaer = kb.LMwst_KB_Primaer();
    Mwst_Inland = kb.LMwst_KB_Inland();
    if (kb.LBetragstyp_Nr() == btBrutto) {
        Netto_Primaer += Mwst_Primaer;
        Netto_Inland += Mwst_Inland;
    }
    Mwst_Prozent = Currency(kb.fMwst_Prozent);
    TBaseKonto konto;
    Ktonr = OPLiesID(konto, kb.fKonto_ID) ? konto.LKtonr() : QString();
    if (soll) {
        Netto_Primaer = -Netto_Primaer;
        Netto_Inland = -Netto_Inland;
        Mwst_Primaer = -Mwst_Primaer;
        Mwst_Inland = -Mwst_Inland;
    }
    Koart = gegenKtoKoart(kb.fID);
}

void TOPHeaderGegenKto::FillList(std::vector<std::unique_ptr<TOPHeaderGegenKto>>& list, TKontoBewegung* hauptKB)
{
    if (!hauptKB)
        return;
    TBaseJournalZeile eigene;
    if (!OPLiesID(eigene, hauptKB->fJouZeile_ID))
        return;
    const int32_t kopf = hauptKB->fJouHead_ID;
    const int16_t split = eigene.finSplitt_Nummer;
    const bool hauptSoll = hauptKB->fSollbuchung;
    // The caller's list may already hold entries; this mark separates them from the ones added
    // here.
    const size_t anfang = list.size();
    int hauptSeite = 0;
    std::vector<int32_t> zeilen;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(kopf, split, 0);
        // The ids are gathered first and the lines read afterwards, each in a record of its own.
        // The loop ends at the first line of another voucher or split number.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf && z.finSplitt_Nummer == split;
             z.GetPB()->Next())
            zeilen.push_back(z.fID);
    }
    for (int32_t id : zeilen) {
        TJournalZeile z;
        if (!OPLiesID(z, id))
            continue;
        // The contra movement sits on the side opposite to the main one: credit for a debit main
        // movement, debit for a credit one.
        TBaseKontoBewegung* gegen = hauptSoll ? z.FastHabenKontoRec() : z.FastSollKontoRec();
        TBaseKontoBewegung* haupt = hauptSoll ? z.FastSollKontoRec() : z.FastHabenKontoRec();
        if (gegen) {
            TKontoBewegung kb;
            if (OPLiesID(kb, gegen->fID)) {
                auto e = std::make_unique<TOPHeaderGegenKto>();
                e->ReadFromKtoBew(kb);
                list.push_back(std::move(e));
            }
        }
        if (haupt)
            ++hauptSeite;
    }
    // With a single personal line all contra entries belong to it and keep their own amounts.
    if (hauptSeite == 1)
        return;
    if (list.size() - anfang == 1) {
        // One contra account against several personal lines: it carries the main movement's
        // amounts, signed as a contra booking.
        TOPHeaderGegenKto& e = *list.back();
        // lesen overwrites the number with that of the main account, so the contra account's
        // number is saved and put back.
        const QString ktonr = e.Ktonr;
        e.lesen(*hauptKB, !hauptKB->fSollbuchung);
        e.Ktonr = ktonr;
        return;
    }
    // Only the entries of this call are dropped.
    list.resize(anfang);
}
