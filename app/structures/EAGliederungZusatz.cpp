// The structures a root reads beside itself: the companions of its kind (number 1 of the P&L,
// balance-sheet and key-figure kinds and the formula collection) and the additional structures
// that the lines of a form layout pull in.

#include "app/structures/EAGliederungEx.h"
#include "app/structures/StdGliederungen.h"

#include <algorithm>
#include <functional>

std::unique_ptr<TEAGliederungEx> TEAGliederungEx::neuerBegleiter(TEAGliederungArt art, int32_t rootID, bool leerWennFehlt)
{
    // The companion reads its basis from this root, so that both name the same lines; an
    // evaluation's structures are read without merging their templates.
    auto b = std::make_unique<TEAGliederungEx>();
    b->fServed = this;
    b->fIstOtherBasisGld = true;
    b->NoSyncAfterLoad = NoSyncAfterLoad;
    // An additional structure is read as the structure it serves needs its template.
    b->DontNeedBaseTree = rootID && DontNeedBaseTree;
    if (rootID ? b->LadenID(rootID) : b->Laden(art, 1))
        return b;
    if (!leerWennFehlt)
        return nullptr;
    b = std::make_unique<TEAGliederungEx>();
    b->fServed = this;
    b->fIstOtherBasisGld = true;
    b->InitAsNewSumme(art);
    b->fRec.fIstRoot = true;
    b->fRec.fPosIndex = 1;
    b->fRec.SBezeichnung(EAGliederungArtName(art));
    return b;
}

TEAGliederungEx* TEAGliederungEx::artBegleiter(TEAGliederungArt art)
{
    TEAGliederungEx* r = Root();
    if (r->Art() == art)
        return nullptr;
    if (r->fServed)
        return r->fServed->Art() == art ? r->fServed : r->fServed->artBegleiter(art);
    if (r->Art() == gtFormeln)
        return r->Formelbegleiter(art);
    for (const auto& b : r->fArtBegleiter)
        if (b->Art() == art)
            return b.get();
    r->fArtBegleiter.push_back(r->neuerBegleiter(art, 0, true));
    return r->fArtBegleiter.back().get();
}

TEAGliederungEx* TEAGliederungEx::BasisGuVGliederung() { return artBegleiter(gtGuV); }
TEAGliederungEx* TEAGliederungEx::BasisBilanzGliederung() { return artBegleiter(gtBilanz); }
TEAGliederungEx* TEAGliederungEx::BasisFormelsammlung() { return artBegleiter(gtFormeln); }

TEAGliederungEx* TEAGliederungEx::BasisKennzahlenGliederung()
{
    // Key figures other than number 1 read number 1 beside them; a collection read without its
    // formulas has no key figures.
    TEAGliederungEx* r = Root();
    if (r->Art() == gtKennzahlen)
        return BasisKennzahlen();
    if (r->Art() == gtFormeln && !r->fServed && r->FormelsammlungOhneFormeln)
        return nullptr;
    return artBegleiter(gtKennzahlen);
}

bool TEAGliederungEx::IstOtherBasisGld() const { return const_cast<TEAGliederungEx*>(this)->Root()->fIstOtherBasisGld; }
void TEAGliederungEx::SetIstOtherBasisGld(bool value) { Root()->fIstOtherBasisGld = value; }

QString TEAGliederungEx::ZusatzGUIDPraefix(int index) { return QStringLiteral("~%1~").arg(index, 4, 10, QChar(u'0')); }

void TEAGliederungEx::ReGUID(int prefix)
{
    const QString p = ZusatzGUIDPraefix(prefix);
    std::function<void(TEAGliederungEx*)> gehe = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende())
            gehe(k);
        if (!n->fGUID.isEmpty() && !n->fGUID.startsWith(u'~'))
            n->SetMyGUID(p + n->fGUID);
    };
    gehe(this);
}

TEAGliederungEx* TEAGliederungEx::neueZusatzgliederung(int32_t rootID)
{
    std::unique_ptr<TEAGliederungEx> z = neuerBegleiter(gtBasis, rootID, false);
    if (!z)
        return nullptr;
    z->ReGUID(int(fZusatz.size()));
    fZusatz.push_back(std::move(z));
    return fZusatz.back().get();
}

TEAGliederungEx* TEAGliederungEx::SearchOrCreateZusatzgliederung(int32_t refID)
{
    TEAGliederungEx* r = Root();
    if (refID == 0)
        return nullptr;
    // The companions are read only when the id is theirs.
    struct TBegleiter {
        TEAGliederungArt art;
        TEAGliederungEx* (TEAGliederungEx::*lies)();
        bool TEAGliederungEx::*validieren;
    };
    static const TBegleiter begleiter[] = {{gtGuV, &TEAGliederungEx::BasisGuVGliederung, &TEAGliederungEx::MustValidateBasisGuV},
                                           {gtBilanz, &TEAGliederungEx::BasisBilanzGliederung, &TEAGliederungEx::MustValidateBasisBilanz},
                                           {gtKennzahlen, &TEAGliederungEx::BasisKennzahlenGliederung, nullptr},
                                           {gtFormeln, &TEAGliederungEx::BasisFormelsammlung, nullptr}};
    for (const TBegleiter& b : begleiter) {
        if (RootID(b.art, 1) != refID)
            continue;
        TEAGliederungEx* g = (r->*b.lies)();
        if (g && g->fRec.fID == refID) {
            if (b.validieren)
                r->*b.validieren = true;
            return g;
        }
    }
    for (const auto& z : r->fZusatz)
        if (z->fRec.fID == refID)
            return z.get();
    return r->neueZusatzgliederung(refID);
}

TEAGliederungEx* TEAGliederungEx::SearchOrCreateZusatzgliederungByGUID(const QString& guid)
{
    TEAGliederungEx* r = Root();
    if (guid.isEmpty())
        return nullptr;
    for (size_t i = 0; i < r->fZusatz.size(); ++i)
        if (r->fZusatz[i]->MyGUID() == ZusatzGUIDPraefix(int(i)) + guid)
            return r->fZusatz[i].get();
    const auto gespeichert = [&guid]() -> int32_t {
        int32_t folgt = 0;
        for (const TRootInfo& i : AlleRoots()) {
            if (i.guid == guid)
                return i.id;
            if (!folgt && i.baseGuid == guid)
                folgt = i.id;
        }
        return folgt;
    };
    int32_t id = gespeichert();
    if (!id) {
        // The template store brings the structure the client lacks.
        TEAGliederungSyncMgr mgr;
        const TEAGldSyncItem* item = mgr.FindItemByGUID(guid, QString(), false);
        if (item && item->Art == egsGliederung && mgr.ImportTreeIfMissing(item->GldArt, guid, false, true))
            id = gespeichert();
    }
    return id ? r->SearchOrCreateZusatzgliederung(id) : nullptr;
}

std::vector<TEAGliederungEx*> TEAGliederungEx::GeleseneBegleiter() const
{
    const TEAGliederungEx* r = const_cast<TEAGliederungEx*>(this)->Root();
    std::vector<TEAGliederungEx*> v;
    if (r->fBasis)
        v.push_back(r->fBasis.get());
    for (const auto& b : r->fArtBegleiter)
        v.push_back(b.get());
    for (const auto& z : r->fZusatz)
        v.push_back(z.get());
    return v;
}
