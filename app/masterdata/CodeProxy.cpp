/*
 * Tries the record against each supported class in turn and hands the typed pointer to a generic
 * lambda, so one body serves them all.
 */
#include "app/masterdata/CodeProxy.h"

#include "datamodel/layouts/DMandantBase.h"

#include <climits>

namespace {

// Calls f with the record as the class that knows it; false for any other class.
template <class F>
bool codeProxyMit(TRecord* r, F&& f)
{
    if (auto* x = dynamic_cast<TBaseGruppe*>(r))
        return f(x), true;
    if (auto* x = dynamic_cast<TBaseAbteilung*>(r))
        return f(x), true;
    if (auto* x = dynamic_cast<TBaseBranche*>(r))
        return f(x), true;
    if (auto* x = dynamic_cast<TBaseGebiet*>(r))
        return f(x), true;
    if (auto* x = dynamic_cast<TBaseVertreter*>(r))
        return f(x), true;
    if (auto* x = dynamic_cast<TBaseLieferbedingung*>(r))
        return f(x), true;
    if (auto* x = dynamic_cast<TBaseVersandart*>(r))
        return f(x), true;
    return false;
}

} // namespace

int32_t TCodeProxy::Code() const
{
    // INT32_MIN remains for an unsupported or null record, which sets it apart from a real code of
    // 0.
    int32_t c = INT32_MIN;
    codeProxyMit(fRecord, [&](auto* x) { c = x->fCode; });
    return c;
}

void TCodeProxy::SetCode(int32_t code)
{
    codeProxyMit(fRecord, [&](auto* x) { x->fCode = code; });
}

QString TCodeProxy::Bezeichnung() const
{
    if (auto* v = dynamic_cast<TBaseVertreter*>(fRecord))
        return v->LName1();
    QString b;
    codeProxyMit(fRecord, [&](auto* x) {
        // A class without LBezeichnung would not compile here; the requires test drops the call
        // for it, and b stays empty.
        if constexpr (requires { x->LBezeichnung(); })
            b = x->LBezeichnung();
    });
    return b;
}

bool TCodeProxy::fuer_Kunde() const
{
    bool k = false;
    codeProxyMit(fRecord, [&](auto* x) {
        // The same compile-time test: a class without this field leaves k at false.
        if constexpr (requires { x->fFuer_Kunde; })
            k = bool(x->fFuer_Kunde);
    });
    return k;
}
