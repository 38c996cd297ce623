// The formula groups of a formula collection: the structures a formula names are shown inside
// the collection as copies of their sums, before the groups of the functions.

#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGliederungEx.h"

#include <algorithm>
#include <functional>

namespace {

struct TFunktionsGruppe {
    int32_t posIndex;
    const char* name;
};
constexpr TFunktionsGruppe kFunktionsGruppen[] = {{11, "Basisfunktionen"}, {15, "Standardfunktionen"}, {20, "Benutzerfunktionen"}};

} // namespace

TEAGliederungEx* TEAGliederungEx::Formelbegleiter(TEAGliederungArt art) const
{
    for (TEAGliederungEx* b : fFormelQuellen)
        if (b->Art() == art)
            return b;
    return nullptr;
}

void TEAGliederungEx::FormelgruppenBilden()
{
    if (fParent)
        return Root()->FormelgruppenBilden();
    if (Art() != gtFormeln)
        return;
    // Built again from the companions as they stand now.
    std::erase_if(fKinder, [](const std::unique_ptr<TEAGliederungEx>& k) { return k->fNurImSpeicher; });
    fBegleiter.clear();
    fFormelQuellen.clear();

    // A companion that does not exist is an empty structure of its kind.
    const auto begleiter = [this](TEAGliederungArt art) {
        fBegleiter.push_back(neuerBegleiter(art, 0, true));
        return fBegleiter.back().get();
    };
    TEAGliederungEx* basis = BasisGliederung();
    if (!basis)
        basis = begleiter(gtBasis);
    fFormelQuellen = {basis, begleiter(gtGuV), begleiter(gtBilanz)};
    if (!FormelsammlungOhneFormeln)
        fFormelQuellen.push_back(begleiter(gtKennzahlen));

    std::function<TEAGliederungEx*(TEAGliederungEx&, TEAGliederungEx*)> kopiere = [&](TEAGliederungEx& q, TEAGliederungEx* parent) {
        auto* k = new TEAGliederungEx(parent);
        k->fNurImSpeicher = true;
        k->fZustand = zsVorhanden;
        const TEAGldZeile& r = q.fRec;
        k->fRec.SBezeichnung(r.LBezeichnung());
        k->fRec.SNegativBezeichnung(r.LNegativBezeichnung());
        k->fRec.SMatchcode(r.LMatchcode());
        k->fRec.SNegativMatchcode(r.LNegativMatchcode());
        k->fRec.fSubAllowed_ID = r.fSubAllowed_ID;
        k->fRec.fArt_ID = r.fArt_ID;
        k->fRec.fExtEAGliederung_ID = q.fExtern ? q.fExtern->fRec.fID : r.fExtEAGliederung_ID;
        k->fRec.fPosIndex = r.fPosIndex;
        k->Beschreibung = q.Beschreibung;
        k->SetMyGUID(q.MyGUID());
        k->Formel = EAGldGUIDIdentifier(q.MyGUID());
        k->fOrig = k->fRec;
        k->fOrigFormel = k->Formel;
        k->fOrigTexte = k->texte();
        TEAGliederungEx* geloescht = q.Root()->GeloeschteGruppe();
        for (TEAGliederungEx* c : q.Lebende())
            if (!c->fRec.fIstDaten && c != geloescht)
                kopiere(*c, k);
        return k;
    };
    std::vector<TEAGliederungEx*> reihe;
    constexpr int32_t kKopieNummern[] = {1, 3, 4, 5};
    for (size_t i = 0; i < fFormelQuellen.size(); ++i) {
        TEAGliederungEx* k = kopiere(*fFormelQuellen[i], this);
        k->fRec.fPosIndex = kKopieNummern[i];
        k->fOrig.fPosIndex = kKopieNummern[i];
        reihe.push_back(k);
    }
    if (!FormelsammlungOhneFormeln)
        for (const TFunktionsGruppe& g : kFunktionsGruppen) {
            const auto it = std::find_if(fKinder.begin(), fKinder.end(), [&](const auto& k) {
                return k->Lebt() && !k->fNurImSpeicher && k->fRec.fPosIndex == g.posIndex;
            });
            TEAGliederungEx* gruppe = it != fKinder.end() ? it->get() : nullptr;
            // A collection read from its template's text has no positions yet: its group is
            // known by its name and takes the group's position.
            if (!gruppe)
                for (const auto& k : fKinder)
                    if (k->Lebt() && !k->fNurImSpeicher && k->fRec.fPosIndex == 0 && k->fRec.LBezeichnung() == QLatin1String(g.name)) {
                        gruppe = k.get();
                        gruppe->fRec.fPosIndex = g.posIndex;
                        gruppe->fRec.fIstEnduser = g.posIndex == 20;
                        break;
                    }
            if (!gruppe) {
                gruppe = new TEAGliederungEx(this);
                gruppe->InitAsNewSumme(gtFormeln);
                gruppe->fRec.SSubAllowed_Nr(gaAlle);
                gruppe->fRec.SBezeichnung(QString::fromLatin1(g.name));
                gruppe->fRec.fPosIndex = g.posIndex;
                gruppe->fRec.fIstEnduser = g.posIndex == 20;
            }
            reihe.push_back(gruppe);
        }
    // The copies first, then the function groups, then every other line in its order.
    const auto rang = [&](const TEAGliederungEx* k) {
        const auto it = std::find(reihe.begin(), reihe.end(), k);
        return it == reihe.end() ? reihe.size() : size_t(it - reihe.begin());
    };
    std::stable_sort(fKinder.begin(), fKinder.end(), [&](const auto& a, const auto& b) { return rang(a.get()) < rang(b.get()); });
}
