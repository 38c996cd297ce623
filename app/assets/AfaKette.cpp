// The transfer chain of an asset: moving an asset to another GL account from a fiscal year on
// (a new asset record continues the old one), undoing that, and moving dated sub-records to the
// link of the chain whose years hold their date. Everything here changes managers in memory;
// the chain's write stores it.

#include "app/assets/AfaManager.h"
#include "app/assets/AfaIntern.h"

#include "datamodel/records/DMandantKlSachkonto.h"

#include <algorithm>

using namespace afaintern;

namespace {

// Picks the category's list for the record type at compile time. A type other than the first two
// falls through to the last list, so a further record type needs a branch of its own.
template <class R>
std::vector<std::unique_ptr<TAfaUnterMgr<R>>>& listeVon(TAfaAnlagegutKategMgr& k)
{
    if constexpr (std::is_same_v<R, TTeilwertAbgang>)
        return k.TeilwertabgangListe();
    else if constexpr (std::is_same_v<R, TSubvention>)
        return k.SubventionListe();
    else
        return k.StilleRueckListe();
}

// Takes p out of the list without freeing it; null when it is not there.
template <class T>
std::unique_ptr<T> herausnehmen(std::vector<std::unique_ptr<T>>& liste, const T* p)
{
    auto it = std::find_if(liste.begin(), liste.end(), [&](const auto& e) { return e.get() == p; });
    if (it == liste.end())
        return nullptr;
    std::unique_ptr<T> r = std::move(*it);
    // The slot holds an empty pointer after the move, so it has to go. Later entries move up by
    // one, which is why loops over these lists do not advance after a removal.
    liste.erase(it);
    return r;
}

} // namespace

// Moves this record to the chain link responsible for its date. False means that it stayed in its
// list, so a loop by index steps on; after true the same index already holds the next record.
template <class R>
bool TAfaUnterMgr<R>::UpdateOwner()
    requires(!std::is_same_v<R, TStilleRuecklage>)
{
    R* r = this->Record();
    if (!r || r->LDatum() == TDateTime())
        return false;
    TAfaManager* eigen = fOwner->Owner();
    const TDateTime datum = std::is_same_v<R, TSubvention> ? eigen->SubventDatum(r->LDatum()) : r->LDatum();
    const int32_t kat = fOwner->AnlagegutKategorie()->fAFA_Kategorie_ID;
    // The link whose years before its last (the transfer year) hold the date; the last link
    // takes everything later.
    TAfaManager* ziel = nullptr;
    // Example with calendar years: a link that has a successor and ends with 2020 takes dates up
    // to the end of 2019. A date in March 2020 goes on to the next link. A link with a successor
    // but without this category is passed over.
    for (TAfaManager* m = eigen->GetFirstAfaManager(); m; m = m->Nachfolger()) {
        if (!m->Nachfolger()) {
            ziel = m;
            break;
        }
        TAfaAnlagegutKategMgr* k = m->GetAnlagegutKategMgrID(kat);
        TAfaAnlagegutBewMgr* l = k ? k->GetLetzteBewegung() : nullptr;
        TAfaAnlagegutBewMgr* v = l ? l->VorjahresBewegung() : nullptr;
        if (v && v->Buchungsjahr() && datum <= v->Buchungsjahr()->LBis_Datum()) {
            ziel = m;
            break;
        }
    }
    if (!ziel || ziel == eigen)
        return false;
    // A link without the category keeps the record where it is.
    TAfaAnlagegutKategMgr* neu = ziel->GetAnlagegutKategMgrID(kat);
    if (!neu)
        return false;
    // Has to come before fOwner changes, because the old list is reached through fOwner. The local
    // pointer also keeps this object alive while it is in neither list.
    std::unique_ptr<TAfaUnterMgr> ich = herausnehmen(listeVon<R>(*fOwner), this);
    fOwner = neu;
    if (!ich)
        return !std::is_same_v<R, TTeilwertAbgang>;
    listeVon<R>(*neu).push_back(std::move(ich));
    if constexpr (std::is_same_v<R, TTeilwertAbgang>)
        neu->MarkiereAbgangsArt(*r);
    return true;
}

// The template's body is in this source, so the two usable variants are instantiated here for
// callers elsewhere. The constraint rules out the third record type.
template bool TAfaUnterMgr<TTeilwertAbgang>::UpdateOwner();
template bool TAfaUnterMgr<TSubvention>::UpdateOwner();

// Inserts a new link directly behind this one, in front of an existing successor. It copies the
// asset record and the cost split but no categories or years; those are handed over by Umbuchen.
void TAfaManager::nachfolgerAnlegen()
{
    TAfaManager* c = fNachfolger;
    TAfaManager* b = nullptr;
    if (!istZusatzinvestition()) {
        b = new TAfaManager();
    } else {
        // An additional investment's new link hangs below the successor of its main asset, which
        // therefore must exist already. That list owns the object, and fNachfolger merely points
        // to it.
        TAfaManager* ownerNeu = static_cast<TAfaZusatzinvestitionMgr*>(this)->Owner()->fNachfolger;
        auto z = std::make_unique<TAfaZusatzinvestitionMgr>(ownerNeu);
        b = z.get();
        ownerNeu->fZusatzListe.push_back(std::move(z));
    }
    fNachfolger = b;
    b->fVorgaenger = this;
    if (c) {
        b->fNachfolger = c;
        c->fVorgaenger = b;
    }
    // The copy is to become a record of its own, so its ID, code and references to other assets
    // are cleared; otherwise it would still carry the identity of the old asset.
    std::unique_ptr<TAnlagegut> rec = kopie(fAnlagegut.get());
    rec->ClearAutoIncs();
    rec->fID = 0;
    rec->fVorgaenger_ID = 0;
    rec->fCode = 0;
    rec->fHauptanlagegut_ID = 0;
    if (c) {
        // It lies between two transfers: it leaves in the year this asset left before.
        rec->fUmbuchungsjahr_ID = fAnlagegut->fUmbuchungsjahr_ID;
        rec->fUmgebucht = true;
    } else {
        rec->fUmbuchungsjahr_ID = 0;
        rec->fUmgebucht = false;
    }
    kopiereEinstellungen(*b);
    b->loadAnlagegut(rec.get());
    for (auto& k : fKoreListe) {
        if (!k->KoreBew() || k->DataMode == dmRemove)
            continue;
        auto n = std::make_unique<TAfaKoreMgr>(b);
        std::unique_ptr<TAnlagegutKst> z = kopie(k->KoreBew());
        z->ClearAutoIncs();
        z->fAnlagegut_ID = 0;
        n->SKoreBew(z.get());
        n->DataMode = dmInsert;
        b->fKoreListe.push_back(std::move(n));
    }
}

// Returns false only if this manager has left its owner's list of additional investments, so that
// the loop at the end does not skip the next one. True does not mean that a transfer took place.
bool TAfaManager::Umbuchen(const TBaseBuchungsjahr* bj, const TBaseSachkonto* sachkonto)
{
    if (!bj || !fAnlagegut)
        return true;
    if (istZusatzinvestition() && fAnlagegut->LAnschaffungsdatum() > bj->LBis_Datum()) {
        // Acquired after the transfer: it belongs to the successor of its main asset.
        auto* z = static_cast<TAfaZusatzinvestitionMgr*>(this);
        TAfaManager* alt = z->Owner();
        TAfaManager* neu = alt->fNachfolger;
        if (!neu)
            return true;
        std::unique_ptr<TAfaZusatzinvestitionMgr> ich = herausnehmen(alt->fZusatzListe, z);
        z->SOwnerMgr(neu);
        if (ich)
            neu->fZusatzListe.push_back(std::move(ich));
        if (sachkonto)
            fAnlagegut->SSachkonto(const_cast<TBaseSachkonto*>(sachkonto));
        return false;
    }
    TAfaAnlagegutKategMgr* erste = fKategListe.empty() ? nullptr : fKategListe.front().get();
    // An additional investment follows the transfer its main asset made.
    if (istZusatzinvestition() && !static_cast<TAfaZusatzinvestitionMgr*>(this)->Owner()->fNachfolger)
        return true;
    // The first category alone decides whether the asset is transferred: without a movement for
    // this year no successor is created. The additional investments are still visited below.
    if (erste && erste->GetAnlagegutBewegungBj(bj)) {
        // Must run before the transfer year is set below, because the new link inherits the old
        // one. Example: an asset that left in 2022 is now transferred in 2020 as well; the new
        // link gets 2022 and this asset then gets 2020.
        nachfolgerAnlegen();
        TAfaManager* b = fNachfolger;
        if (sachkonto)
            b->fAnlagegut->SSachkonto(const_cast<TBaseSachkonto*>(sachkonto));
        fAnlagegut->fUmgebucht = true;
        fAnlagegut->fUmbuchungsjahr_ID = bj->fID;
        for (size_t ki = 0; ki < fKategListe.size(); ++ki) {
            TAfaAnlagegutKategMgr* k = fKategListe[ki].get();
            TAfaAnlagegutBewMgr* y = k->GetAnlagegutBewegungBj(bj);
            if (y) {
                auto k2 = std::make_unique<TAfaAnlagegutKategMgr>(b);
                std::unique_ptr<TAnlagegutKateg> kr = kopie(k->AnlagegutKategorie());
                kr->ClearAutoIncs();
                kr->fID = 0;
                kr->fAnlagegut_ID = 0;
                k2->SAnlagegutKategorie(kr.get());
                k2->isSaved = false;
                auto& liste = k->AnlagegutBewListe();
                auto& liste2 = k2->AnlagegutBewListe();
                // Runs backwards and inserts at the front, so removals do not disturb the indexes
                // still to come and the order is kept. Example: with 2019 to 2022 and a transfer
                // in 2021, 2022 moves and 2021 is copied, leaving 2019 to 2021 here and 2021 to
                // 2022 in the successor.
                for (int i = int(liste.size()) - 1; i >= y->MyIndex; --i) {
                    TAfaAnlagegutBewMgr* m = liste[size_t(i)].get();
                    if (m != y) {
                        // The later years go with the asset.
                        std::unique_ptr<TAfaAnlagegutBewMgr> weg = std::move(liste[size_t(i)]);
                        liste.erase(liste.begin() + i);
                        weg->SOwner(k2.get());
                        liste2.insert(liste2.begin(), std::move(weg));
                    } else if (y->DataMode != dmRemove) {
                        // The transfer year is kept by both: the successor starts with a copy.
                        auto n = std::make_unique<TAfaAnlagegutBewMgr>(k2.get());
                        std::unique_ptr<TAnlagegutBeweg> r = kopie(y->AnlagegutBewegung());
                        r->ClearAutoIncs();
                        r->fID = 0;
                        r->fAnlagegut_Kateg_ID = 0;
                        n->SAnlagegutBewegung(r.get());
                        n->RealBj = true;
                        n->SBuchungsjahr(y->Buchungsjahr());
                        n->SetAfterLoadBewegung(y->AfterLoadBewegung());
                        n->DataMode = y->DataMode == dmNothing ? dmNothing : dmInsert;
                        liste2.insert(liste2.begin(), std::move(n));
                    }
                }
                k->Renumber();
                k2->Renumber();
                // The category must be in the successor before the dated records are moved, since
                // UpdateOwner looks it up there and leaves a record in place when it is missing.
                b->fKategListe.push_back(std::move(k2));
            }
            for (size_t i = 0; i < k->TeilwertabgangListe().size();)
                if (!k->TeilwertabgangListe()[i]->UpdateOwner())
                    ++i;
            for (size_t i = 0; i < k->SubventionListe().size();)
                if (!k->SubventionListe()[i]->UpdateOwner())
                    ++i;
            // Closes this asset's values in the transfer year.
            if (y)
                k->NeuberechnungAb(y, true, true, true, true);
        }
    }
    // Comes after the main asset's own transfer, because the additional investments need its
    // successor, either to continue below it or to move there whole.
    for (size_t i = 0; i < fZusatzListe.size();)
        if (fZusatzListe[i]->Umbuchen(bj, sachkonto))
            ++i;
    return true;
}

// Undoes one transfer: the next link's years and dated records come back, and the chain closes
// over the gap. Later transfers in the chain remain.
void TAfaManager::NachfolgerToKillList()
{
    TAfaManager* b = fNachfolger;
    if (b) {
        // Additional investments that went over because they were acquired after the transfer come
        // back: they belong to this asset again (never removed with the successor).
        for (size_t i = 0; i < b->fZusatzListe.size();) {
            TAfaZusatzinvestitionMgr* z = b->fZusatzListe[i].get();
            // A predecessor marks an additional investment that was itself split by the transfer;
            // it is handled by the recursion below. One without a predecessor came over whole and
            // returns whole.
            if (z->fVorgaenger) {
                ++i;
                continue;
            }
            std::unique_ptr<TAfaZusatzinvestitionMgr> zurueck = std::move(b->fZusatzListe[i]);
            b->fZusatzListe.erase(b->fZusatzListe.begin() + long(i));
            zurueck->SOwnerMgr(this);
            zurueck->fAnlagegut->fSachkonto_ID = fAnlagegut->fSachkonto_ID;
            zurueck->fAnlagegut->SSachkonto_Ktonr(fAnlagegut->LSachkonto_Ktonr());
            fZusatzListe.push_back(std::move(zurueck));
        }
    }
    // Has to run while the successor still exists, because the successors of the additional
    // investments are held in its list.
    for (size_t i = 0; i < fZusatzListe.size(); ++i)
        fZusatzListe[i]->NachfolgerToKillList();
    if (!b)
        return;
    TAfaManager* c = b->fNachfolger;
    for (auto& k : fKategListe) {
        if (TAfaAnlagegutBewMgr* l = k->GetLetzteBewegung()) {
            l->UmbuchungNachfolger = nullptr;
            l->AnlagegutBewegung()->SIstUmbuchenWeg(false);
        }
        TAfaAnlagegutKategMgr* k2 = b->GetAnlagegutKategMgrID(k->AnlagegutKategorie()->fAFA_Kategorie_ID);
        if (!k2)
            continue;
        auto& von = k2->AnlagegutBewListe();
        auto& nach = k->AnlagegutBewListe();
        // Starts at 1 because the successor's first year is the copy of the transfer year, which
        // this asset still has. Example: 2019 to 2021 here and 2021 to 2023 there become 2019 to
        // 2023 without a second 2021.
        for (size_t i = 1; i < von.size(); ++i) {
            von[i]->SOwner(k.get());
            nach.push_back(std::move(von[i]));
        }
        // Drops the pointers emptied by the moves and leaves the successor just its copy of the
        // transfer year.
        if (!von.empty())
            von.resize(1);
        k->Renumber();
        k2->Renumber();
        auto zurueck = [&](auto& quelle, auto& ziel) {
            for (auto& m : quelle) {
                m->SOwner(k.get());
                ziel.push_back(std::move(m));
            }
            quelle.clear();
        };
        zurueck(k2->TeilwertabgangListe(), k->TeilwertabgangListe());
        zurueck(k2->SubventionListe(), k->SubventionListe());
        zurueck(k2->StilleRueckListe(), k->StilleRueckListe());
        for (auto& t : k->TeilwertabgangListe())
            if (t->Live())
                k->MarkiereAbgangsArt(*t->Record());
    }
    if (c) {
        // This asset now leaves when the removed link did. Example: transfers in 2020 and 2022
        // become a single one in 2022, straight to the link behind.
        fAnlagegut->fUmbuchungsjahr_ID = b->fAnlagegut->fUmbuchungsjahr_ID;
        fAnlagegut->fUmgebucht = true;
        fNachfolger = c;
        c->fVorgaenger = this;
    } else {
        fNachfolger = nullptr;
        fAnlagegut->fUmbuchungsjahr_ID = 0;
        fAnlagegut->fUmgebucht = false;
    }
    b->fVorgaenger = b->fNachfolger = nullptr;
    if (!istZusatzinvestition()) {
        // A stored successor is handed to the kill list of the chain's first link; one never
        // stored is freed at once. In both cases its chain links have been cut beforehand.
        if (b->isSaved)
            GetFirstAfaManager()->fKillList.emplace_back(b);
        else
            delete b;
        return;
    }
    // The successor of an additional investment goes with its owner; one never written goes now.
    if (!b->isSaved) {
        TAfaManager* owner = static_cast<TAfaZusatzinvestitionMgr*>(b)->Owner();
        // The returned pointer is not kept, so this statement frees the successor; b must not be
        // used afterwards.
        herausnehmen(owner->fZusatzListe, static_cast<TAfaZusatzinvestitionMgr*>(b));
    }
}
