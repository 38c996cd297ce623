#include "TeilrechnungsMgr.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <algorithm>

namespace {

// An own copy of a record, or none for none.
template <class R>
std::unique_ptr<R> teilrechnungKopie(R* quelle)
{
    if (!quelle)
        return nullptr;
    auto kopie = std::make_unique<R>();
    quelle->AssignTo(kopie.get());
    return kopie;
}

Currency teilrechnungPrimaer(const TbetragRec* b) { return b ? RoundExtC(b->LBetragPrimaer(), 2) : Currency(); }

} // namespace

TTeilrechnung::TTeilrechnung() = default;
TTeilrechnung::~TTeilrechnung() = default;

void TTeilrechnung::SOP(TOPHeader* op) { FOP = teilrechnungKopie(op); }

void TTeilrechnung::Berechnen()
{
    FRechnungsbetrag = FOffen = Currency();
    FBuchungstext.clear();
    FBelegart_Bezeichnung.clear();
    if (!FOP)
        return;
    FOP->ClearCache();
    FRechnungsbetrag = teilrechnungPrimaer(FOP->LSummeRechnungen());
    FOffen = teilrechnungPrimaer(FOP->LSummeOffen());
    if (TOPBewegung* ent = FOP->LEntstehung(); ent && ent->fKontoBew_ID != 0) {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4});
        kb.SetKeyID(ent->fKontoBew_ID);
        kb.GetPB()->Curr();
        if (kb.GetPB()->status() == 0 && kb.fJouZeile_ID != 0) {
            TBaseJournalZeile zeile;
            zeile.GetPB()->SetStatusFilter({4});
            zeile.SetKeyID(kb.fJouZeile_ID);
            zeile.GetPB()->Curr();
            if (zeile.GetPB()->status() == 0) {
                // A note never written reads as its whole zero-filled length.
                FBuchungstext = zeile.LBuchungstext();
                if (const qsizetype ende = FBuchungstext.indexOf(QChar(0)); ende >= 0)
                    FBuchungstext.truncate(ende);
            }
        }
    }
    if (FOP->fBelegart_ID != 0) {
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4});
        art.SetKeyID(FOP->fBelegart_ID);
        art.GetPB()->Curr();
        if (art.GetPB()->status() == 0)
            FBelegart_Bezeichnung = art.LBezeichnung();
    }
}

int TTeilrechnungListe::Add(std::unique_ptr<TTeilrechnung> t)
{
    fItems.push_back(std::move(t));
    return Count() - 1;
}

void TTeilrechnungListe::Insert(int index, std::unique_ptr<TTeilrechnung> t)
{
    fItems.insert(fItems.begin() + std::clamp(index, 0, Count()), std::move(t));
}

int TTeilrechnungListe::Remove(TTeilrechnung* t)
{
    const int i = IndexOf(t);
    if (i >= 0)
        fItems.erase(fItems.begin() + i);
    return i;
}

int TTeilrechnungListe::IndexOf(const TTeilrechnung* t) const
{
    const auto it = std::find_if(fItems.begin(), fItems.end(), [t](const auto& p) { return p.get() == t; });
    return it == fItems.end() ? -1 : int(it - fItems.begin());
}

TTeilrechnungsMgr::TTeilrechnungsMgr() = default;
TTeilrechnungsMgr::~TTeilrechnungsMgr() = default;

void TTeilrechnungsMgr::SKonto(TKonto* k) { FKonto = teilrechnungKopie(k); }
void TTeilrechnungsMgr::SSchlussrechnung(TOPHeader* op) { FSchlussrechnung = teilrechnungKopie(op); }
void TTeilrechnungsMgr::SSchlussrechnungJH(TJournalHeader* jh) { FSchlussrechnungJH = teilrechnungKopie(jh); }

void TTeilrechnungsMgr::SucheTeilrechnungen()
{
    Assert(FSchlussrechnung != nullptr, QStringLiteral("Assertion fehlgeschlagen"));
    FTeilrechnungListe.Clear();
    const QString projekt = FSchlussrechnung->LProjektnummer();
    if (projekt.isEmpty())
        return;
    const int32_t konto = FSchlussrechnung->fKonto_ID;
    const int32_t waehrung = FSchlussrechnung->fWaehrung_ID;
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyOP_Konto_nach_Datum(konto, projekt, waehrung, TDateTime(), QString());
    for (o.GetPB()->Get(9); o.GetPB()->status() == 0; o.GetPB()->Next()) {
        if (o.fKonto_ID != konto || o.LProjektnummer() != projekt || o.fWaehrung_ID != waehrung)
            break;
        if (!o.fIstAkontoRechnung)
            continue;
        auto t = std::make_unique<TTeilrechnung>();
        t->SOP(&o);
        t->SAusgewaehlt(true);
        t->Berechnen();
        FTeilrechnungListe.Add(std::move(t));
    }
    paarweiseAbwaehlen();
}

// An invoice and a later one of the same sum cancel out; the earlier one, once paired, keeps
// pairing with every further equal one.
void TTeilrechnungsMgr::paarweiseAbwaehlen()
{
    const int n = FTeilrechnungListe.Count();
    for (int i = 0; i < n; ++i) {
        TTeilrechnung* a = FTeilrechnungListe.Items(i);
        if (!a->LAusgewaehlt())
            continue;
        for (int j = i + 1; j < n; ++j) {
            TTeilrechnung* b = FTeilrechnungListe.Items(j);
            if (b->LAusgewaehlt() && b->LRechnungsbetrag() == a->LRechnungsbetrag()) {
                b->SAusgewaehlt(false);
                a->SAusgewaehlt(false);
            }
        }
    }
}
