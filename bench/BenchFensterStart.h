#pragma once
// The start of a benchmark that opens windows or uses the test fixtures of windows: engine writes
// without sync, the offscreen platform unless another is set, the widget application, the test
// framework the fixtures report to, then the benchmark's own flags.

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtWidgets/QApplication>

struct TBenchFensterStart {
    TBenchFensterStart(int& argc, char** argv) : app((umgebung(), argc), argv)
    {
        ::testing::InitGoogleTest(&argc, argv);
        benchmark::Initialize(&argc, argv);
    }
    TBenchFensterStart(const TBenchFensterStart&) = delete;
    TBenchFensterStart& operator=(const TBenchFensterStart&) = delete;

    static void umgebung()
    {
        qputenv("MKENGINE_SYNC", "0");
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app;
};
