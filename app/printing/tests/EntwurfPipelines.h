#pragma once
// What the form designer finds in a list's manager: each named pipeline with its fields and no
// rows.

#include "report/ReportPipeline.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace qktest {

inline void FelderOhneZeilen(const TPipelineMgr& m, std::initializer_list<const char*> namen)
{
    for (const char* name : namen) {
        SCOPED_TRACE(name);
        TDataPipeline* p = m.PipelineByName(QLatin1String(name));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->FieldNames().isEmpty());
        EXPECT_EQ(p->RecordCount(), 0);
    }
}

} // namespace qktest
