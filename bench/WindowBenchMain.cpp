#include "settings/modVelmora.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The main of every benchmark that drives windows: offscreen, with the settings file in a folder of
// its own (a load records the last path: that stays away from the build directory), then Google
// Benchmark with its own options.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    modVelmora::setProgramDirectory(settingsDir.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
