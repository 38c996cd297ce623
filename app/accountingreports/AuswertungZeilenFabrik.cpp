/*
 * Connects lists to a row source: the source delivers field names and rows, and the factory puts
 * them into the object-list pipeline named at construction. A print manager is built in
 * CreatePipelineMgr when manager data was given; ModifyPipelineMgr then fills the pipeline, which
 * it finds again by that same name.
 */
#include "app/accountingreports/AuswertungZeilenFabrik.h"

#include "report/ReportPipeline.h"

#include <algorithm>
#include <optional>

namespace Auswertung {

namespace {

class TZeilenFabrik : public IPipelineFactory {
public:
    TZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, std::optional<TOptionenManager> manager, TZeilenQuelle quelle)
        : fListen(std::move(listen)), fPipeline(std::move(pipeline)), fManager(std::move(manager)), fQuelle(std::move(quelle))
    {
    }
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        // Without manager data the result is null even for a listed id, while ModifyPipelineMgr
        // still serves that id.
        if (!fManager || std::find(fListen.begin(), fListen.end(), listenId) == fListen.end())
            return nullptr;
        // Runs before the manager exists, so options of a foreign class raise with nothing built
        // yet.
        if (optionen && fManager->pruefen)
            fManager->pruefen(optionen);
        auto m = TPipelineMgr::CreateDefault(fManager->name);
        m->Add<TObjectListPipeline>(fPipeline)->SetProp(QStringLiteral("UserName"), fManager->anzeige);
        if (optionen)
            m->SetCustomPrintOptions(optionen);
        else
            m->SetCustomPrintOptionsClass(fManager->optionenKlasse);
        // Ownership passes to the caller.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (std::find(fListen.begin(), fListen.end(), listenId) == fListen.end())
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(fPipeline));
        QStringList felder;
        std::vector<QVariantList> zeilen;
        // A source that returns false leaves the pipeline's list untouched.
        if (!p || !fQuelle(optionen, felder, zeilen))
            return false;
        p->SetList(felder, zeilen);
        return true;
    }

private:
    std::vector<uint16_t> fListen;
    QString fPipeline;
    std::optional<TOptionenManager> fManager;
    TZeilenQuelle fQuelle;
};

} // namespace

std::shared_ptr<IPipelineFactory> ZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, TZeilenQuelle quelle)
{
    // nullopt is what makes CreatePipelineMgr return null for these lists.
    return std::make_shared<TZeilenFabrik>(std::move(listen), std::move(pipeline), std::nullopt, std::move(quelle));
}

std::shared_ptr<IPipelineFactory> ZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, TOptionenManager manager,
                                               TZeilenQuelle quelle)
{
    return std::make_shared<TZeilenFabrik>(std::move(listen), std::move(pipeline), std::move(manager), std::move(quelle));
}

} // namespace Auswertung
