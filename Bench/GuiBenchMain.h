#pragma once
// The main of a benchmark that makes widgets: a Qt application on the offscreen platform unless
// another one is chosen, then the benchmarks the command line names.

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunGuiBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
