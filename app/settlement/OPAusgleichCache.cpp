/*
 * Answers the lookups that a settlement repeats for its candidate items, in two different ways.
 * Account kinds, fiscal years and currency data are kept from their first read for the life of the
 * object. Instalment configurations and on-account postings are sought in the tables at each call,
 * through a lookup record that is created once and then reused. Between ListeBeginnen and
 * ListeBeenden these two answers come from id sets instead, so rows written in the meantime stay
 * unseen until the sets are dropped.
 */
#include "app/settlement/OPAusgleichCache.h"

#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <cmath>

TOPAusgleichCache::TOPAusgleichCache() = default;
TOPAusgleichCache::~TOPAusgleichCache() = default;

int TOPAusgleichCache::Kontoart(int32_t kontoID)
{
    auto it = fKontoarten.find(kontoID);
    if (it != fKontoarten.end())
        return it->second;
    TBaseKonto k;
    // A missing account is remembered as -1 too, so its id keeps that answer here even if the
    // account is created later.
    const int art = OPLiesID(k, kontoID) ? int(k.LKontoart_Nr()) : -1;
    fKontoarten.emplace(kontoID, art);
    return art;
}

std::vector<TOPJahr> TOPAusgleichCache::JahreLesen()
{
    std::vector<TOPJahr> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.push_back({int32_t(bj.fID), std::floor(bj.LVon_Datum().Value()), std::floor(bj.LBis_Datum().Value()),
                         std::floor(bj.LBelegdatum_Sperre().Value())});
    std::sort(jahre.begin(), jahre.end(), [](const TOPJahr& a, const TOPJahr& b) { return a.bis < b.bis; });
    return jahre;
}

const std::vector<TOPJahr>& TOPAusgleichCache::Jahre()
{
    if (!fJahre)
        fJahre = std::make_unique<std::vector<TOPJahr>>(JahreLesen());
    return *fJahre;
}

void TOPAusgleichCache::ListeBeginnen()
{
    fMitRaten = std::make_unique<std::unordered_set<int32_t>>();
    TBaseRatenkonfigurationOP r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        fMitRaten->insert(int32_t(r.fOPHeader_ID));
    // The on-account postings in the order of their item: from the first item on.
    fMitAkonto = std::make_unique<std::unordered_set<int32_t>>();
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRAkonto_OP_Header(1);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fAkonto_OP_Header_ID != 0; kb.GetPB()->Next())
        fMitAkonto->insert(int32_t(kb.fAkonto_OP_Header_ID));
}

void TOPAusgleichCache::ListeBeenden()
{
    fMitRaten.reset();
    fMitAkonto.reset();
}

const TWaehrungDaten& TOPAusgleichCache::Waehrung(int32_t waehrungID)
{
    auto it = fWaehrungen.find(waehrungID);
    if (it == fWaehrungen.end())
        it = fWaehrungen.emplace(waehrungID, WehForBetragRec(waehrungID)->Daten()).first;
    // The reference stays valid while further currencies are added, because an unordered_map does
    // not move its elements.
    return it->second;
}

bool TOPAusgleichCache::HatRatenKonfig(int32_t ophID)
{
    if (fMitRaten)
        return fMitRaten->count(ophID) != 0;
    if (!fRaten) {
        fRaten = std::make_unique<TBaseRatenkonfigurationOP>();
        fRaten->GetPB()->SetStatusFilter({4, 9});
    }
    fRaten->SetKeyROP_Header(ophID);
    fRaten->GetPB()->Get(9);
    // The seek can land on the row of another item, so a successful read counts only if the id
    // matches.
    return fRaten->GetPB()->status() == 0 && fRaten->fOPHeader_ID == ophID;
}

bool TOPAusgleichCache::HatAkontoBuchungen(int32_t ophID)
{
    // Movements without an on-account item carry 0 in this field, so a seek for 0 could find one
    // of them and answer yes.
    if (ophID == 0)
        return false;
    if (fMitAkonto)
        return fMitAkonto->count(ophID) != 0;
    if (!fAkonto) {
        fAkonto = std::make_unique<TBaseKontoBewegung>();
        fAkonto->GetPB()->SetStatusFilter({4, 9});
    }
    fAkonto->SetKeyRAkonto_OP_Header(ophID);
    fAkonto->GetPB()->Get(9);
    return fAkonto->GetPB()->status() == 0 && fAkonto->fAkonto_OP_Header_ID == ophID;
}
