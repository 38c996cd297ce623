#include "app/services/MandantExklusiv.h"

#include "app/services/Taetigkeit.h"

#include "datamodel/records/DMandantKlEinst.h"

TMandantExklusiv::TMandantExklusiv(const QString& taetigkeit)
{
    const QString mandant = MandantEinstMandantNummer ? QString::number(MandantEinstMandantNummer()) : QString();
    fFernox = std::make_unique<TFernoxSperre>(mandant, false);
    GlbTaetigkeitsMgr().DBSperren(taetigkeit);
    fDBSperre = true;
}

TMandantExklusiv::~TMandantExklusiv()
{
    if (fDBSperre)
        GlbTaetigkeitsMgr().DBEntSperren();
}
