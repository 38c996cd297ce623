#include "app/accountingreports/AuswertungZeilenFabrik.h"

#include "report/ReportPipeline.h"

#include <algorithm>

namespace Auswertung {

namespace {

class TZeilenFabrik : public IPipelineFactory {
public:
    TZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, TZeilenQuelle quelle)
        : fListen(std::move(listen)), fPipeline(std::move(pipeline)), fQuelle(std::move(quelle))
    {
    }
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (std::find(fListen.begin(), fListen.end(), listenId) == fListen.end())
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(fPipeline));
        QStringList felder;
        std::vector<QVariantList> zeilen;
        if (!p || !fQuelle(optionen, felder, zeilen))
            return false;
        p->SetList(felder, zeilen);
        return true;
    }

private:
    std::vector<uint16_t> fListen;
    QString fPipeline;
    TZeilenQuelle fQuelle;
};

} // namespace

std::shared_ptr<IPipelineFactory> ZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, TZeilenQuelle quelle)
{
    return std::make_shared<TZeilenFabrik>(std::move(listen), std::move(pipeline), std::move(quelle));
}

} // namespace Auswertung
