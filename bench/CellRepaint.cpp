// The time to repaint one cell whose number changed, on a screen of a given size in a given layout:
// the real panel window on Qt's offscreen platform (which paints into memory as a window system's
// backing store would), its timer stopped; the number of one cell changes and the pending paint is
// handled. Also counts the paint events that an unchanged number causes (there should be none).
//
//   painel_bench_repaint WIDTHxHEIGHT design|fit [REPETITIONS [CELLS]]
//   prints: repaint_us=<median> min_us=<least> max_us=<most> unchanged_paints=<count>
//           whole_us=<median of the whole window repainted, the reference>
#include <QPaintEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Application.h"
#include "dmDados.h"
#include "prjTarvola.h"

namespace {

class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  int width = 0, height = 0;
  if (argc < 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: painel_bench_repaint WIDTHxHEIGHT design|fit [REPETITIONS [CELLS]]\n");
    return 2;
  }
  const int repetitions = argc > 3 ? std::atoi(argv[3]) : 200;
  const auto folder = std::filesystem::temp_directory_path() / "painel-bench-repaint";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "screen.json") << R"({"screens": [{"name": "primary", "x": 0, "y": 0, "width": )" << width
                                        << R"(, "height": )" << height
                                        << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + (folder / "screen.json").string()).c_str(), 1);
  std::ofstream(SettingsPath()) << "[Display]\nLayout=" << argv[2] << "\nCells=" << (argc > 4 ? argv[4] : "4") << "\n";

  int qtArgc = 1;
  TApplication application(qtArgc, argv);
  TfrmSenha form;
  form.DoCreate();
  form.Timer2.SetEnabled(false);
  form.show();
  QCoreApplication::processEvents();

  PaintCounter paints;
  form.installEventFilter(&paints);
  std::vector<double> micros;
  for (int i = 0; i < repetitions; ++i) {
    form.Label6.SetCaption(i % 2 ? "1017" : "2028");
    const auto start = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  paints.count = 0;
  for (int i = 0; i < 20; ++i) {
    form.Label6.SetCaption(form.Label6.Caption());
    QCoreApplication::processEvents();
  }
  const int unchangedPaints = paints.count;
  form.removeEventFilter(&paints);
  // The reference, in the same run: the whole window repainted.
  std::vector<double> whole;
  for (int i = 0; i < 50; ++i) {
    form.update();
    const auto start = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    whole.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  std::sort(whole.begin(), whole.end());
  std::printf("repaint_us=%.0f min_us=%.0f max_us=%.0f unchanged_paints=%d whole_us=%.0f\n", micros[micros.size() / 2],
              micros.front(), micros.back(), unchangedPaints, whole[whole.size() / 2]);
  std::filesystem::remove(SettingsPath());
  std::filesystem::remove_all(folder);
  return 0;
}
