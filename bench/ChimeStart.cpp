// What starting a chime adds to a refresh: the time Chime::Play() takes to return (it starts the
// thread that plays), against ALSA's null device so that no sound card is needed. The sound itself
// plays on that thread while the refresh goes on.
//
//   painel_bench_chime [REPETITIONS]      prints: play_us=<median> max_us=<most>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Chime.h"

int main(int argc, char* argv[]) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 50;
  const auto home = std::filesystem::temp_directory_path() / "painel-bench-chime";
  std::filesystem::create_directories(home);
  std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
  ::setenv("HOME", home.c_str(), 1);

  Chime chime("on");
  std::vector<double> micros;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    chime.Play();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the null device plays at once
  }
  std::sort(micros.begin(), micros.end());
  std::printf("play_us=%.0f max_us=%.0f\n", micros[micros.size() / 2], micros.back());
  std::filesystem::remove_all(home);
  return 0;
}
