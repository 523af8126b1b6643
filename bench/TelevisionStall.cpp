// How long the panel's thread stalls while the health file asks the TV for its power over
// HDMI-CEC, which waits up to a second for the TV's answer: the longest lateness of a 10 ms timer
// on the panel's thread over a run in which the TV is asked every two seconds, with the TV's
// answer taking 1 s (a stand-in for a CEC adapter, as no real one is here), against the same run
// without CEC (an answer at once) and against the same stand-in asked on the panel's thread itself,
// as the heartbeat once did.
//
//   painel_bench_tvstall [--seconds N]     each of the three runs N seconds (default 60)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "PanelHealth.h"
#include "TempFolder.h"

namespace {

using namespace std::chrono_literals;

std::optional<TelevisionPower> AnswerAfter(std::chrono::milliseconds wait) {
  std::this_thread::sleep_for(wait);
  return TelevisionPower::On;
}

// The longest lateness of a 10 ms timer, in ms, while `ask` runs every 2 s for `seconds`.
double LongestStall(int seconds, const std::function<void()>& ask) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last) longest = std::max(longest, now - last - 10'000'000);
    last = now;
  });
  tick.start(10);
  QTimer asking;
  QObject::connect(&asking, &QTimer::timeout, ask);
  asking.start(2000);
  QTimer end;
  QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::quit(); });
  end.start(seconds * 1000);
  QCoreApplication::exec();
  return longest / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  TempFolder folder;
  const std::string file = (folder.path() / "painel.prom").string();
  PanelState state;

  const auto run = [&](const char* name, std::function<std::optional<TelevisionPower>()> television) {
    PanelHealth health(file, RunningPanel("design", 4), {[] { return TForm::Frame{}; }, television}, state);
    PanelState changing = state;
    const double stall = LongestStall(seconds, [&] {
      changing.shopOpen = !changing.shopOpen;  // a closing or an opening asks the TV
      health.StateChanged(changing);
    });
    std::printf("%-44s longest stall %8.1f ms over %d s\n", name, stall, seconds);
    return stall;
  };
  const double none = run("without CEC (the answer at once)", [] { return std::nullopt; });
  const double asked = run("CEC answering after 1 s, asked as now", [] { return AnswerAfter(1000ms); });
  const double before = LongestStall(seconds, [] { AnswerAfter(1000ms); });
  std::printf("%-44s longest stall %8.1f ms over %d s\n", "CEC answering after 1 s, on the panel's thread", before,
              seconds);
  std::printf("ratio to without CEC: as now %.2f, on the panel's thread %.1f\n", asked / std::max(none, 0.1),
              before / std::max(none, 0.1));
  return 0;
}
