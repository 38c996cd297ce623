#pragma once
// What the import benchmarks take from the program's start: its fixed formats, in which the
// files' dates and amounts are read; the imports' messages kept out of the measure but for the
// errors.

#include "app/shell/BravellStart.h"

#include "datamodel/services/ImpExpMsg.h"

#include <cstdio>

inline void BenchImportStart()
{
    FormateFestlegen();
    SetIEMsgSink([](const TIEMsg& m) {
        if (m.Level() >= 7)
            std::fprintf(stderr, "%s\n", m.Text().toLocal8Bit().constData());
    });
}
