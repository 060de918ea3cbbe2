// main() of the benchmarks that drive real widgets: a QApplication on the
// offscreen platform unless another is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "tests/support/scratch_folder.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window archives what it decodes, as it does for the operator, but
  // into an archive and settings of the benchmark's own.
  const quorvik1::test::ScratchFolder home;
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home.path() / "data").string()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.path() / "config").string()));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
