#pragma once
// A cross table on the detail band of a report whose rows come from the pipeline "Zeilen" and
// whose columns from "Spalten": cells of 20 x 5 mm showing the column field "Wert", margins of
// 10 mm. Shared by the tests and the benchmark.

#include "report/ReportModel.h"

inline TCppRegionCT* AddCrossTable(TPipelineMgr& mgr, double paperWidth, double paperHeight,
                                   std::initializer_list<const char*> options)
{
    TMkReport* rep = mgr.Report();
    rep->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Zeilen"));
    rep->SetPaper(paperWidth, paperHeight);
    rep->SetMargins(10, 10, 10, 10);
    auto* band = rep->Add<TRDetailBand>(QStringLiteral("Detail"));
    band->SetProp(QStringLiteral("Height"), 5.0);
    band->SetProp(QStringLiteral("PrintHeight"), QStringLiteral("phDynamic"));
    auto* ct = band->Add<TCppRegionCT>(QStringLiteral("Kreuz"));
    ct->SetBounds(0, 0, 20, 5);
    ct->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Spalten"));
    ct->SetProp(QStringLiteral("MasterDataPipeline"), QStringLiteral("Zeilen"));
    for (const char* p : options)
        ct->SetProp(QString::fromLatin1(p), true);
    auto* cell = ct->Add<TCppDBText>(QStringLiteral("Zelle"));
    cell->SetBounds(0, 0, 20, 5);
    cell->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Spalten"));
    cell->SetProp(QStringLiteral("DataField"), QStringLiteral("Wert"));
    return ct;
}
