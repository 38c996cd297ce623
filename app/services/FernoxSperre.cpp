#include "app/services/FernoxSperre.h"

#include "app/services/AlleProgsBeenden.h"

#include "base/forms/WaitProxy.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

TFernoxSperre::TFernoxSperre(const QString& mandant, bool anfrageBehalten) : fAnfrageBehalten(anfrageBehalten)
{
    try {
        if (QDir(TFibuProxyMgr::ProxyOrdner()).exists()) {
            WaitStart();
            const auto ende = qScopeGuard([] { WaitStop(); });
            fProxies = std::make_unique<TFibuProxyMgr>();
            fProxies->TryToCloseAll(anfrageBehalten, mandant);
            fProxies->IncLock(mandant);
        }
        TAlleProgsBeenden::AufAktiveCOMFibusWarten(mandant.isEmpty());
    } catch (...) {
        Freigeben();
        throw;
    }
}

TFernoxSperre::~TFernoxSperre()
{
    try {
        Freigeben();
    } catch (...) {
    }
}

void TFernoxSperre::Freigeben()
{
    if (!fProxies)
        return;
    if (fAnfrageBehalten)
        fProxies->DeleteCloseFile();
    fProxies->DecLock(-1);
    fProxies.reset();
}
