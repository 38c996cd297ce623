#pragma once
// The print chain's factory of a bank list: the list's own manager for a new form, and the
// binding of a form's pipelines to the list's current data.

#include "app/printing/ListenDaten.h"

#include "report/ReportPipeline.h"

#include <memory>

namespace Banking {

template <bool (*IstListe)(int), std::unique_ptr<TPipelineMgr> (*Erzeugen)(QObject*), bool (*Binden)(TPipelineMgr&)>
class TListenFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject*) override
    {
        return IstListe(listenId) ? Erzeugen(owner).release() : nullptr;
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override { return m && IstListe(listenId) && Binden(*m); }
};

} // namespace Banking
