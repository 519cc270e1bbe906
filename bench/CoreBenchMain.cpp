#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The main of every benchmark that needs no window: Qt's application object, for the codecs and
// the file functions, then Google Benchmark with its own options.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
