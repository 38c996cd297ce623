#include "datamodel/core/DConvertProxy.h"

#include "base/records/SSMkAccDict.h"

std::unique_ptr<TConvertProxy> CreateBuildNotingProxy(const QString& forcedTable, int forcedUpTo,
                                                      std::shared_ptr<int>* oldBuild)
{
    auto noted = std::make_shared<int>(-1);
    auto proxy = std::make_unique<TConvertProxy>();
    proxy->onCheckFirst = [noted, forcedTable, forcedUpTo](TRecord* oldRec, TRecord*, bool& doDefault) {
        if (*noted < 0)
            *noted = oldRec->GetDictionary() ? oldRec->GetDictionary()->build() : 0;
        if (*noted <= forcedUpTo && oldRec->GetTableName().compare(forcedTable, Qt::CaseInsensitive) == 0)
            doDefault = true;
    };
    proxy->getOldBuild = [noted](int& build) { build = *noted < 0 ? 0 : *noted; };
    if (oldBuild)
        *oldBuild = noted;
    return proxy;
}
