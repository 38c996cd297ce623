/*
 * Keeps one read cache per thread for as long as the outermost Scope lives; nested scopes share
 * it.
 */
#include "datamodel/records/DMandantKlBuchungCache.h"

namespace {
thread_local TBuchungLesecache* g_buchungLesecache = nullptr;
}

TBuchungLesecache::Scope::Scope()
{
    if (!g_buchungLesecache) {
        fEigener = std::make_unique<TBuchungLesecache>();
        g_buchungLesecache = fEigener.get();
    }
}

TBuchungLesecache::Scope::~Scope()
{
    // Inner scopes own nothing and leave the pointer alone; the owner clears it before its member
    // frees the cache.
    if (fEigener)
        g_buchungLesecache = nullptr;
}

TBuchungLesecache* TBuchungLesecache::Aktiv() { return g_buchungLesecache; }

TBaseKonto* TBuchungLesecache::Konto(int32_t kontoID)
{
    // ID 0 yields null without a lookup.
    if (kontoID == 0)
        return nullptr;
    return Gemerkt<TBaseKonto>("Konto", kontoID, [kontoID] {
        return Lesen<TBaseKonto>([kontoID](TBaseKonto& k) { k.SetKeyKonto_ID(kontoID); });
    });
}
