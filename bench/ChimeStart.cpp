// What starting a chime and starting a call add to a refresh: the time Chime::Play() and
// Voice::Refreshed() take to return (they start the threads that play and speak), against ALSA's
// null device so that no sound card is needed. The sound itself plays on those threads while the
// refresh goes on.
//
//   painel_bench_chime [REPETITIONS]      prints: play_us=<median> max_us=<most> call_us=<median> call_max_us=<most>
//                                                 thread_us=<median start of a thread that does nothing: the reference>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Chime.h"
#include "Voice.h"

namespace {

// The median and the largest of `repetitions` timings of `start`, each after the last has ended.
std::pair<double, double> Time(int repetitions, const std::function<void(int)>& start,
                               const std::function<bool()>& busy) {
  std::vector<double> micros;
  for (int i = 0; i < repetitions; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    start(i);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
    while (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::sort(micros.begin(), micros.end());
  return {micros[micros.size() / 2], micros.back()};
}

}  // namespace

int main(int argc, char* argv[]) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 50;
  const auto home = std::filesystem::temp_directory_path() / "painel-bench-chime";
  std::filesystem::create_directories(home);
  std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
  ::setenv("HOME", home.c_str(), 1);

  Chime chime("on");
  const auto [play, playMost] = Time(
      repetitions, [&](int) { chime.Play(); }, [&] { return chime.Playing(); });
  Voice voice;
  const auto [call, callMost] = Time(
      repetitions,
      [&](int i) {
        const std::string number = std::to_string(100 + i);
        voice.Refreshed({number}, {number});
      },
      [&] { return voice.Speaking(); });
  // The reference, in the same run: starting a thread that does nothing, the least either can cost.
  std::thread bare;
  const double thread = Time(
                            repetitions,
                            [&](int) {
                              if (bare.joinable()) bare.join();
                              bare = std::thread([] {});
                            },
                            [] { return false; })
                            .first;
  if (bare.joinable()) bare.join();
  std::printf("play_us=%.0f max_us=%.0f call_us=%.0f call_max_us=%.0f thread_us=%.0f\n", play, playMost, call, callMost,
              thread);
  std::filesystem::remove_all(home);
  return 0;
}
