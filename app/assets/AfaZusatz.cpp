// Additional investments of an asset (later acquisitions that share the main asset's account,
// code and transfers and derive their useful life from it) and the sums of an asset with its
// additional investments, category by category and year by year.

#include "app/assets/AfaManager.h"
#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaIntern.h"
#include "app/assets/AfaTeilwert.h"

#include "datamodel/records/DMandantKlEinst.h"

#include "base/utils/DivUtils.h"

#include <algorithm>

using namespace afaintern;

// ---------------------------------------------------------------- additional investments

TAfaZusatzinvestitionMgr::TAfaZusatzinvestitionMgr(TAfaManager* owner) : fOwner(owner)
{
    // With the flag off, buildAfaSumme neither walks on to a successor from here nor leaves one
    // linked to the sum.
    fHauptglied = false;
}

void TAfaZusatzinvestitionMgr::NeuAnlage(int32_t zusatzInvNummer)
{
    TAnlagegut a;
    a.Init();
    a.fZusatzinv_Nummer = zusatzInvNummer;
    a.fZusatzinvestition = true;
    // Account, code and transfer state follow the main asset from the start; later changes of
    // account and code arrive through SyncHauptDaten. Without an owner or its record only the
    // number is set.
    if (TAnlagegut* h = fOwner ? fOwner->Anlagegut() : nullptr) {
        a.fSachkonto_ID = h->fSachkonto_ID;
        a.SSachkonto_Ktonr(h->LSachkonto_Ktonr());
        a.fUmbuchungsjahr_ID = h->fUmbuchungsjahr_ID;
        a.fUmgebucht = h->fUmgebucht;
        a.fCode = h->fCode;
    }
    SetAnlagegut(&a);
    isSaved = false;
}

// The owner's sum contains this investment's values, so a change here makes that one stale too.
void TAfaZusatzinvestitionMgr::UnCacheAfaSumme()
{
    fAfaSummeCached = false;
    if (fOwner)
        fOwner->UnCacheAfaSumme();
}

// Equal dates pass. Each violation is reported; in an import the date is then raised to the main
// asset's and the check goes on, otherwise the result is false. Needs a record here and an owner
// with one.
bool TAfaZusatzinvestitionMgr::AfaValidate()
{
    bool ok = true;
    TAnlagegut& a = *Anlagegut();
    TAnlagegut& h = *fOwner->Anlagegut();
    const QString id = a.IdText();
    if (a.LAnschaffungsdatum() < h.LAnschaffungsdatum()) {
        fehler(QStringLiteral("Anschaffungsdatum von ") + id + QStringLiteral(" muss nach Anschaffungsdatum des Hauptanlagegutes sein!"));
        if (fOwner->IstImport)
            a.SAnschaffungsdatum(h.LAnschaffungsdatum());
        else
            ok = false;
    }
    if (a.LInbetriebnahmeDatum() < h.LInbetriebnahmeDatum()) {
        fehler(QStringLiteral("Inbetriebnahmedatum von ") + id + QStringLiteral(" muss nach Inbetriebnahmedatum des Hauptanlagegutes sein!"));
        if (fOwner->IstImport)
            a.SInbetriebnahmeDatum(h.LInbetriebnahmeDatum());
        else
            ok = false;
    }
    // The base check stands first in the expression so that it runs even when a date has already
    // failed.
    return TAfaManager::AfaValidate() && ok;
}

// Deletes the record first and then leaves the owner's list. That list shrinks, so a caller
// walking it by position must allow for the shift.
void TAfaZusatzinvestitionMgr::Delete()
{
    TAfaManager* owner = fOwner;
    deleteOne();
    auto& liste = owner->Zusatzinvestitionsliste();
    auto it = std::find_if(liste.begin(), liste.end(), [&](const auto& z) { return z.get() == this; });
    // Frees this manager: nothing of it may be touched afterwards.
    if (it != liste.end())
        liste.erase(it);
}

// Searches this manager's own list, not those of a predecessor or successor. The pointer stays
// good while further investments are added, since the list holds owning pointers, and ends when
// the investment is deleted.
TAfaZusatzinvestitionMgr* TAfaManager::GetZusatzinvestitionMgr(int32_t zusatzNr, bool neuanlage)
{
    for (auto& z : fZusatzListe)
        if (z->Anlagegut() && z->Anlagegut()->fZusatzinv_Nummer == zusatzNr)
            return z.get();
    if (!neuanlage)
        return nullptr;
    auto z = std::make_unique<TAfaZusatzinvestitionMgr>(this);
    kopiereEinstellungen(*z);
    z->NeuAnlage(zusatzNr);
    fZusatzListe.push_back(std::move(z));
    return fZusatzListe.back().get();
}

// Numbers are unique along the whole transfer chain, so the search starts at the first manager.
// Gaps are not refilled: 1 and 3 there and 2 in a successor give 4; no investment at all gives 1.
int32_t TAfaManager::GetNextZusatzinvestitionNummer()
{
    int32_t hoechste = 0;
    for (TAfaManager* l = GetFirstAfaManager(); l; l = l->fNachfolger)
        for (auto& z : l->fZusatzListe)
            if (z->Anlagegut())
                hoechste = std::max(hoechste, int32_t(z->Anlagegut()->fZusatzinv_Nummer));
    return hoechste + 1;
}

void TAfaManager::SyncHauptDaten()
{
    for (auto& z : fZusatzListe) {
        TAnlagegut& a = *z->Anlagegut();
        a.fSachkonto_ID = fAnlagegut->fSachkonto_ID;
        a.SSachkonto_Ktonr(fAnlagegut->LSachkonto_Ktonr());
        a.fCode = fAnlagegut->fCode;
    }
    // Only the record of an existing sum is renewed; its categories and amounts stay as they were
    // built.
    if (fAfaSumme)
        fAfaSumme->SetAnlagegut(fAnlagegut.get());
}

void TAfaManager::SyncZusatzinvestitionnenAb(TAfaAnlagegutBewMgr* bew, bool softMode)
{
    if (!bew || !bew->Owner() || !bew->Owner()->AFA_Kategorie())
        return;
    TAFAKategorie* kat = bew->Owner()->AFA_Kategorie();
    // By position: a recomputation may move an investment on to the successor.
    for (size_t i = 0; i < fZusatzListe.size(); ++i) {
        TAfaZusatzinvestitionMgr* z = fZusatzListe[i].get();
        TAfaAnlagegutKategMgr* k = z->GetAnlagegutKategMgrID(kat->fID);
        // An investment can lack a category that the main asset has; it is created with its first
        // movements and then recomputed from the same year as the others. Where that year is
        // missing or removed, nothing is recomputed.
        if (!k) {
            k = z->GetAnlagegutKategMgr(kat, true);
            k->ErstanlageBewegungen();
        }
        TAfaAnlagegutBewMgr* y = k->GetAnlagegutBewegungBj(bew->Buchungsjahr());
        if (y && y->DataMode != dmRemove)
            k->NeuberechnungAb(y, softMode, false, false, false);
    }
}

// The years the main asset still has when the investment is put into service: a life of 10 and a
// start 4 years later give 6, a start 12 years later gives 0 instead of -2. Zero also for a main
// asset itself and for an owner without a main category.
Currency TAfaManager::GetZusatzGesamtnutzungsdauerForInit()
{
    if (!istZusatzinvestition())
        return Currency();
    TAfaManager* owner = static_cast<TAfaZusatzinvestitionMgr*>(this)->Owner();
    TAfaAnlagegutKategMgr* h = owner ? owner->HauptKategorie() : nullptr;
    if (!h)
        return Currency();
    const Currency f = Currency(h->AnlagegutKategorie()->fGesamtNutzungsdauer)
                     - DiffInJahren(owner->Anlagegut()->LInbetriebnahmeDatum(), fAnlagegut->LInbetriebnahmeDatum());
    return f < Currency() ? Currency() : f;
}

// Called on a main asset, it passes on to each investment; on an investment it sets life and rate
// for the given category, or for all of them when kategorie is null. Categories the main asset
// lacks keep their values.
void TAfaManager::UpdateZusatzGesamtnutzungsdauer(TAfaAnlagegutKategMgr* kategorie)
{
    if (!istZusatzinvestition()) {
        for (auto& z : fZusatzListe)
            z->UpdateZusatzGesamtnutzungsdauer(kategorie);
        return;
    }
    TAfaManager* owner = static_cast<TAfaZusatzinvestitionMgr*>(this)->Owner();
    const Currency a = DiffInJahren(owner->Anlagegut()->LInbetriebnahmeDatum(), fAnlagegut->LInbetriebnahmeDatum());
    for (auto& k : fKategListe) {
        const int32_t kat = k->AnlagegutKategorie()->fAFA_Kategorie_ID;
        if (kategorie && kategorie->AnlagegutKategorie()->fAFA_Kategorie_ID != kat)
            continue;
        TAfaAnlagegutKategMgr* hk = owner->GetAnlagegutKategMgrID(kat);
        if (!hk)
            continue;
        TAnlagegutKateg& h = *hk->AnlagegutKategorie();
        const Currency d = Currency(h.fGesamtNutzungsdauer);
        Currency f = d - a;
        // After a transfer with the life used up, the predecessor's values run on.
        if (fVorgaenger) {
            TAfaAnlagegutKategMgr* vk = fVorgaenger->GetAnlagegutKategMgrID(kat);
            if (vk && Currency(vk->AnlagegutKategorie()->fGesamtNutzungsdauer) == Currency())
                f = d;
        }
        if (f <= Currency())
            f = Currency();
        TAnlagegutKateg& r = *k->AnlagegutKategorie();
        r.fGesamtNutzungsdauer = f;
        // A life of zero has to be caught before the division. Otherwise 10 years less 4 leave 6
        // and a rate of 100 / 6 = 16.67, while under degressive depreciation the main asset's rate
        // is taken unchanged.
        if (f == Currency())
            r.fAbschreibungsprozent = Currency();
        else if (h.LAbschreibungsart_Nr() == aaDegressiv)
            r.fAbschreibungsprozent = Currency(h.fAbschreibungsprozent);
        else
            r.fAbschreibungsprozent = RoundExtC(Currency(100) / f, 2);
    }
}

// ---------------------------------------------------------------- sums

TAfaSummenMgr::TAfaSummenMgr(TAfaManager* owner) : fOwner(owner)
{
    fHauptglied = false;
}

void TAfaSummenMgr::SetAnlagegut(const TAnlagegut* value)
{
    kopiereIn(fAnlagegut, value);
    if (fAnlagegut)
        fAnlagegut->SBezeichnung1(QStringLiteral("Summe von: ") + (value ? const_cast<TAnlagegut*>(value)->LBezeichnung1().trimmed() : QString()));
    isSaved = false;
}

TAfaSummenMgr* TAfaManager::AfaSumme()
{
    // Starts at the first manager of the chain because each sum links to that of its predecessor,
    // which has to be built before it.
    GetFirstAfaManager()->buildAfaSumme();
    return fAfaSumme.get();
}

void TAfaManager::buildAfaSumme()
{
    for (TAfaManager* l = this; l; l = l->fHauptglied ? l->fNachfolger : nullptr) {
        // A stale sum is refilled in the same object, so the neighbouring sums' fVorgaenger and
        // fNachfolger stay good.
        if (!l->fAfaSummeCached || !l->fAfaSumme) {
            if (!l->fAfaSumme)
                l->fAfaSumme = std::make_unique<TAfaSummenMgr>(l);
            TAfaSummenMgr* s = l->fAfaSumme.get();
            // Set before BuildSummen, which needs the predecessor's sum to link transferred years.
            s->fVorgaenger = l->fVorgaenger ? l->fVorgaenger->fAfaSumme.get() : nullptr;
            s->SetAnlagegut(l->fAnlagegut.get());
            s->BuildSummen();
            l->fAfaSummeCached = true;
        }
        if (l->fVorgaenger && l->fVorgaenger->fAfaSumme)
            l->fVorgaenger->fAfaSumme->fNachfolger = l->fAfaSumme.get();
        if (!l->fNachfolger || !l->fHauptglied)
            l->fAfaSumme->fNachfolger = nullptr;
    }
}

// The first value is the partial value, the second tells whether the 15 % floor took effect. It
// reads the first category and its first year, and gives zero and false outside a list run or when
// something is missing. A value of 1000 with a book value of 100 gives 150 and true; a book value
// of exactly 150 gives 150 and false.
std::pair<Currency, bool> TAfaSummenMgr::teilwert() const
{
    if (!glbManyAfaManager || fKategListe.empty() || !fAnlagegut)
        return {};
    const TAfaAnlagegutKategMgr& k = *fKategListe.front();
    TAfaAnlagegutBewMgr* j = k.AnlagegutBewegungCount() ? k.LAnlagegutBewegung(0) : nullptr;
    if (!j || !j->AnlagegutBewegung() || !k.AnlagegutKategorie())
        return {};
    TAnlagegutBeweg& b = *j->AnlagegutBewegung();
    const auto w = [&b](TAfaBewegBetrag x) { return b.Betrag(x)->LBetragInland(); };
    if (k.AnlagegutKategorie()->fGWG)
        return {AfaAnteil(w(abAnlagewert_Zugang), 75, 100), false};
    TBaseSachkonto konto;
    konto.SetKeyID(fAnlagegut->fSachkonto_ID);
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.GetPB()->Curr();
    if (konto.GetPB()->status() != 0)
        return {};
    switch (konto.LAfa_Art_Nr()) {
    case aaNormal: {
        const Currency f = AfaAnteil(w(abAnlagewert_Ende), 15, 100);
        const Currency bw = w(abBuchwert_Ende);
        return f > bw ? std::pair{f, true} : std::pair{bw, false};
    }
    case aaWertpapier:
        return {AfaAnteil(w(abAnlagewert_Ende), 95, 100), false};
    default:
        return {};
    }
}

void TAfaSummenMgr::BuildSummen()
{
    fKategListe.clear();
    // The main asset goes first: its category record becomes the pattern for the sum, so a
    // category it has shows its life and rate and not an investment's.
    addKategSummen(*fOwner);
    for (auto& z : fOwner->Zusatzinvestitionsliste())
        addKategSummen(*z);
}

void TAfaSummenMgr::addKategSummen(TAfaManager& part, bool nurErste)
{
    for (auto& k : part.AnlagegutKategorieListe()) {
        TAnlagegutKateg* kr = k->AnlagegutKategorie();
        if (nurErste && k != part.AnlagegutKategorieListe().front())
            break;
        if (!kr)
            continue;
        TAfaAnlagegutKategMgr* s = GetAnlagegutKategMgrID(kr->fAFA_Kategorie_ID);
        if (!s) {
            auto neu = std::make_unique<TAfaAnlagegutKategMgr>(this);
            std::unique_ptr<TAnlagegutKateg> r = kopie(kr);
            // The copy serves as a pattern only. Its amounts are cleared because the part itself
            // is added below: 1000 for the main asset and then 200 for an investment make 1200,
            // not 2200. The two percentages are cleared and not summed, as rates cannot be added
            // up.
            r->fID = 0;
            r->fAnschaffungswert_1 = Currency();
            r->fAnschaffungswert_2 = Currency();
            r->fStBegProzentsatz = Currency();
            r->fFbIGProzentsatz = Currency();
            r->fFbIGBetrag_1 = Currency();
            r->fFbIGBetrag_2 = Currency();
            neu->SAnlagegutKategorie(r.get());
            s = neu.get();
            fKategListe.push_back(std::move(neu));
        }
        TAnlagegutKateg& sr = *s->AnlagegutKategorie();
        sr.fAnschaffungswert_1 = Currency(sr.fAnschaffungswert_1) + Currency(kr->fAnschaffungswert_1);
        sr.fAnschaffungswert_2 = Currency(sr.fAnschaffungswert_2) + Currency(kr->fAnschaffungswert_2);
        sr.fFbIGBetrag_1 = Currency(sr.fFbIGBetrag_1) + Currency(kr->fFbIGBetrag_1);
        sr.fFbIGBetrag_2 = Currency(sr.fFbIGBetrag_2) + Currency(kr->fFbIGBetrag_2);
        for (auto& y : k->AnlagegutBewListe()) {
            if (y->DataMode == dmRemove || !y->AnlagegutBewegung())
                continue;
            TAfaAnlagegutBewMgr* eigen = s->GetAnlagegutBewegungBj(y->Buchungsjahr());
            TAnlagegutBeweg& o = *y->AnlagegutBewegung();
            const bool neuesJahr = !eigen;
            if (eigen) {
                eigen->AnlagegutBewegung()->AdditionBetraege(o);
                if (part.istZusatzinvestition()) {
                    // A disposal of an additional investment is at most a partial one of the sum.
                    if (y->AbgangsArt != aaOhne && eigen->AbgangsArt == aaOhne)
                        eigen->AbgangsArt = aaTeilwert;
                } else {
                    eigen->AnlagegutBewegung()->SIstUmbuchenWeg(o.istUmbuchenWeg);
                    eigen->AnlagegutBewegung()->SIstUmbuchenZu(o.istUmbuchenZu);
                    eigen->AbgangsArt = std::max(eigen->AbgangsArt, y->AbgangsArt);
                }
            } else {
                auto n = std::make_unique<TAfaAnlagegutBewMgr>(s);
                // The amounts come in with the record itself, so AdditionBetraege is left to years
                // that already exist.
                n->SAnlagegutBewegung(&o);
                n->SBuchungsjahr(y->Buchungsjahr());
                n->RealBj = y->RealBj;
                n->DataMode = dmNothing;
                n->AbgangsArt = part.istZusatzinvestition() && y->AbgangsArt != aaOhne ? aaTeilwert : y->AbgangsArt;
                auto& liste = s->AnlagegutBewListe();
                // Inserting before the first year that ends later keeps the list in date order,
                // even when an investment has years the main asset lacks. The insertion shifts
                // positions, hence the Renumber.
                auto pos = std::find_if(liste.begin(), liste.end(), [&](const auto& m) {
                    return m->Buchungsjahr() && y->Buchungsjahr() && m->Buchungsjahr()->LBis_Datum() > y->Buchungsjahr()->LBis_Datum();
                });
                eigen = n.get();
                liste.insert(pos, std::move(n));
                s->Renumber();
            }
            eigen->AdditionErloese(*y);
            TAnlagegutBeweg& e = *eigen->AnlagegutBewegung();
            // A new year took the incoming-transfer flag over from the part's record. It is set
            // again below once the predecessor's sum has a year to link to.
            if (neuesJahr)
                e.SIstUmbuchenZu(false);
            // The sums of a transferred asset are linked like its records.
            if (o.istUmbuchenZu && fVorgaenger) {
                // Ties the last year of the predecessor's sum to this year from both sides and
                // marks the one as leaving, the other as arriving. fVorgaenger is the
                // predecessor's sum, put there by buildAfaSumme.
                TAfaAnlagegutKategMgr* vk = fVorgaenger->GetAnlagegutKategMgrID(kr->fAFA_Kategorie_ID);
                if (TAfaAnlagegutBewMgr* vl = vk ? vk->GetLetzteBewegung() : nullptr) {
                    eigen->UmbuchungVorgaenger = vl;
                    vl->UmbuchungNachfolger = eigen;
                    vl->AnlagegutBewegung()->SIstUmbuchenWeg(true);
                    e.SIstUmbuchenZu(true);
                }
            }
            // Acquisitions of a movement linked to a transfer predecessor are left out here, so
            // these two amounts grow only by what the other movements acquired.
            if (!y->UmbuchungVorgaenger) {
                e.AddAnlagewert_ZugangNachUmbuchung1(o.Betrag(abAnlagewert_Zugang1));
                e.AddAnlagewert_ZugangNachUmbuchung2(o.Betrag(abAnlagewert_Zugang2));
            }
        }
    }
}

// A removed subsidy does not count. A main asset also asks the first category of each investment;
// an investment stops at its own list, so the recursion goes one level deep.
bool TAfaAnlagegutKategMgr::hatSubvention(bool praemie) const
{
    for (const auto& sub : fSubventionListe)
        if (sub->DataMode != dmRemove && sub->Record() && bool(sub->Record()->fInvPraemie) == praemie)
            return true;
    if (!fOwner || fOwner->istZusatzinvestition())
        return false;
    for (const auto& z : fOwner->Zusatzinvestitionsliste())
        if (z && z->AnlagegutKategCount() && z->AnlagegutKateg(0)->hatSubvention(praemie))
            return true;
    return false;
}
