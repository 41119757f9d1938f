#pragma once
// The main of a benchmark program that builds the window: an application
// on Qt's offscreen platform unless the environment asks for another.
#include <QApplication>

#include <benchmark/benchmark.h>

inline int run_benchmarks_with_widgets(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int no_arguments = 1;
    QApplication app(no_arguments, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
