#pragma once
// One detail band over a list pipeline "Daten" with the given fields and rows, printed to memory.
#include "report/ReportEngine.h"

#include <gtest/gtest.h>

struct TListReport {
    std::unique_ptr<TPipelineMgr> mgr = TPipelineMgr::CreateDefault();
    TRDetailBand* band = nullptr;
    TListReport(QStringList fields, std::vector<QVariantList> rows)
    {
        mgr->Add<TObjectListPipeline>(QStringLiteral("Daten"))->SetList(std::move(fields), std::move(rows));
        mgr->Report()->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Daten"));
        band = mgr->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
    }
    std::vector<TReportPage> Print(const TPrintOptions& o = {})
    {
        TMemoryDevice dev;
        const TPrintResult r = TReportEngine(*mgr).Print(dev, o);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return dev.pages;
    }
};
