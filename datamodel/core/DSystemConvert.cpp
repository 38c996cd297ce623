/*
 * Supplies the rules that bring user rows of older builds up to date. The proxy blanks the
 * workflow credentials while rows are converted, and ThirdPass later goes through the finished
 * user table to set the favourites flag. Both decide by the old build number, so a newer source
 * passes unchanged.
 */
#include "datamodel/core/DSystemConvert.h"

#include "datamodel/core/DConvertProxy.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "platform/WaitIndicator.h"

#include <cstring>

namespace DSystemConvert {

namespace {

// The workflow credentials came with build 36: older users start without them.
void DSystemConvertClearText(TRecord* rec, const char* fieldName)
{
    TField* f = rec->GetTable()->GetFieldByName(QString::fromLatin1(fieldName));
    Assert(f->GetDataType() == 0, QStringLiteral("DSystemConvert: %1 ist kein Textfeld").arg(QString::fromLatin1(fieldName)));
    // Text fields have a fixed width, so an empty one is filled with spaces over its whole size,
    // without a terminator.
    std::memset(f->FieldPtr(rec), ' ', size_t(f->GetSize()));
}

class TDSystemConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override
    {
        // Shared with the proxy, which notes the build there; the callback's copy keeps the number
        // alive.
        std::shared_ptr<int> oldBuild;
        auto proxy = CreateBuildNotingProxy(QStringLiteral("SBenutzer"), 35, &oldBuild);
        proxy->onAfterFirst = [oldBuild](TRecord*, TRecord* newRec, bool&) {
            // Rows from build 35 are blanked, rows from build 36 keep their credentials.
            if (*oldBuild < 36 && newRec->GetTableName().compare(QLatin1String("SBenutzer"), Qt::CaseInsensitive) == 0) {
                DSystemConvertClearText(newRec, "Workflow_User");
                DSystemConvertClearText(newRec, "Workflow_Password");
            }
        };
        return proxy;
    }

    void ThirdPass(int oldBuild) override
    {
        // Build 41 still runs the pass, build 42 no longer does.
        if (oldBuild >= 42)
            return;
        WaitIndicator().Init(-1, -1, QStringLiteral("'Menüeintrag Favoriten einblenden' initialisieren:"));
        BeginTransaction();
        try {
            DSystemBase::TBaseSBenutzer u;
            u.GetPB()->SetStatusFilter({9});
            for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next()) {
                WaitIndicator().Info(-1, u.IdText());
                if (!u.fGeloescht && u.fInteraktiv_Anmelden && u.fFavoritenleisteAusbl) {
                    u.fFavoritenlisteEinbl = true;
                    u.GetPB()->Update();
                }
            }
            EndTransaction();
        } catch (...) {
            // One transaction covers all users, so a failure undoes the updates already made
            // before the exception travels on.
            AbortTransaction();
            throw;
        }
    }
};

} // namespace

std::shared_ptr<IDBConvert> CreateConvertService() { return std::make_shared<TDSystemConvert>(); }

} // namespace DSystemConvert
