#include "app/services/MandantExklusiv.h"

#include "app/services/AlleProgsBeenden.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/records/DMandantKlEinst.h"

#include <QtCore/QDir>

TMandantExklusiv::TMandantExklusiv(const QString& taetigkeit)
{
    const QString mandant = MandantEinstMandantNummer ? QString::number(MandantEinstMandantNummer()) : QString();
    try {
        // The client's remote-controlled instances are asked to close; a few rounds give them time.
        // Without a proxy folder no proxy runs (and a read-only program folder stays untouched).
        if (QDir(TFibuProxyMgr::ProxyOrdner()).exists())
            proxiesSchliessen(mandant);
        TAlleProgsBeenden::AufAktiveCOMFibusWarten(false);
        GlbTaetigkeitsMgr().DBSperren(taetigkeit);
        fDBSperre = true;
    } catch (...) {
        if (fProxySperre)
            fProxies.DecLock(-1);
        throw;
    }
}

void TMandantExklusiv::proxiesSchliessen(const QString& mandant)
{
    fProxies.Refresh();
    fProxies.CloseProxies(true);
    for (int i = 0; i < 3 && fProxies.GetActiveFibuCount(mandant) > 0; ++i) {
        TFibuProxyMgr::Warten()(1000);
        fProxies.Refresh();
    }
    fProxies.DeleteCloseFile();
    fProxies.IncLock(mandant);
    fProxySperre = true;
}

TMandantExklusiv::~TMandantExklusiv()
{
    if (fDBSperre)
        GlbTaetigkeitsMgr().DBEntSperren();
    if (fProxySperre)
        fProxies.DecLock(-1);
}
