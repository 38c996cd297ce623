#pragma once
// Small lookups and builders the settlement's posting files share.

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include "base/records/SSMkAccPB.h"

#include <set>

// The account row of a G/L account (0: none).
inline int32_t OPKontoVonSach(int32_t sachkontoID)
{
    if (sachkontoID == 0)
        return 0;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRSachkonto(sachkontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

// A G/L account with VAT collective accounts (its discount and tax rows stay on it).
inline bool OPMitSammelkonten(int32_t kontoID)
{
    TBaseKonto k;
    if (!OPLiesID(k, kontoID) || k.LKontoart_Nr() != kaSachkonto || k.fSachkonto_ID == 0)
        return false;
    TBaseMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fSachkonto_ID == k.fSachkonto_ID)
            return true;
    return false;
}

// The first home tax office of a nation (0: none).
inline int32_t OPHausfinanzamtVon(int32_t nationID)
{
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next())
        if (hf.fNation_ID == nationID)
            return hf.fID;
    return 0;
}

// The account rows of the VAT interim accounts of the home tax offices.
inline std::set<int32_t> OPUstZwischenkonten()
{
    std::set<int32_t> konten;
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next())
        for (const int32_t sach : {int32_t(hf.fUST_Zwischenkonto_ID), int32_t(hf.fVST_Zwischenkonto_ID)})
            if (const int32_t k = OPKontoVonSach(sach))
                konten.insert(k);
    return konten;
}

// A new gross movement on an account with the amount as its net, not yet stored.
inline std::unique_ptr<TBaseKontoBewegung> OPNeueSeite(int32_t kontoID, const TbetragRec& b)
{
    auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    m->Init();
    m->fKonto_ID = kontoID;
    m->SBetragstyp_Nr(btBrutto);
    m->SWaehrung_Auto_Nr(aeNicht);
    m->fWaehrung_1_ID = b.LWaehrungPrimaer() ? b.LWaehrungPrimaer()->ID : 0;
    b.SaveToRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    return m;
}

// A new automatic payment line of a voucher without VAT, in a split group of its own.
inline void OPAutoZeile(TJournalZeile& zeile, TJournalHeader& kopf, const QString& text, int32_t sort)
{
    zeile.Init();
    zeile.SJournal_Header(&kopf);
    zeile.SJournalart_Nr(jaFibu);
    zeile.SBuchvorgang_Nr(bvZahlung);
    zeile.SBuchungstext(text);
    zeile.fMwst_Prozent = Currency();
    zeile.fhauptZeileSort = sort;
    zeile.finSplitt_Nummer = int16_t(kopf.LastInSplitNr() + 1);
    zeile.SUST_Entrichtdatum(kopf.LBelegdatum());
}

// Whether the account holds an item of that number already: a seek on the number index of the
// account's kind, not a walk over all items.
inline bool OPNummerBelegt(const TBaseKonto& konto, const QString& nummer)
{
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Journal_nach_Nummer(konto.LKontoart_Nr(), nummer, TDateTime(), 0);
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.LKontoart_Nr() == konto.LKontoart_Nr() && o.LOP_Nummer() == nummer;
         o.GetPB()->Next())
        if (o.fKonto_ID == konto.fID)
            return true;
    return false;
}

// The first debit and the first credit main movement of a journal line; false without both.
inline bool OPHauptBewegungen(int32_t zeileID, TKontoBewegung& soll, TKontoBewegung& haben)
{
    bool s = false, h = false;
    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Zeile(zeileID);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == zeileID; kb.GetPB()->Next()) {
        if (kb.LBuchungstyp_Nr() != btHaupt)
            continue;
        if (kb.fSollbuchung && !s) {
            kb.AssignTo(&soll);
            s = true;
        } else if (!kb.fSollbuchung && !h) {
            kb.AssignTo(&haben);
            h = true;
        }
    }
    return s && h;
}
