// How long ending a sound in the middle takes: Chime::Stop() during an 8 s sound, and the end of the
// voice during four calls. There is no sound card here: the device is ALSA's file plugin writing
// into a pipe that a reader empties PACE times as fast as a speaker plays 44.1 kHz 16-bit mono, so
// that the sound is still playing when the stop comes. When a sound is dropped, the file plugin
// still writes out what its buffer holds (the player's 100 ms), which a card would discard: at
// PACE 1 that alone takes 100 ms; a larger PACE shows the player's own share.
//
//   painel_bench_soundstop [REPETITIONS [PACE]]
//   prints: pace=<PACE> chime_stop_ms=<median> chime_stop_max_ms=<most> voice_stop_ms=.. voice_stop_max_ms=..
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "AlsaCapture.h"
#include "Chime.h"
#include "Files.h"
#include "ToneWav.h"
#include "Voice.h"

namespace {

using Clock = std::chrono::steady_clock;

std::pair<double, double> MedianAndMost(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

int Fail(const char* why) {
  std::fprintf(stderr, "painel_bench_soundstop: %s\n", why);
  return 1;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int pace = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const std::filesystem::path home = alsacapture::Folder();  // the device made a file, as in the tests
  WriteWholeFile(home / "tone.wav", ToneWav(44100, 1, 440, 8.0));
  std::vector<double> chime, voice;
  {
    const alsacapture::PacedPipe device(static_cast<std::size_t>(1764 * pace));
    Chime tone((home / "tone.wav").string());
    for (int i = 0; i < repetitions; ++i) {
      tone.Play();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!tone.Playing()) return Fail("the tone has ended before the stop");
      const auto start = Clock::now();
      tone.Stop();
      chime.push_back(Ms(Clock::now() - start));
    }
    for (int i = 0; i < repetitions; ++i) {
      std::optional<Voice> calls;
      calls.emplace();
      calls->Refreshed({"1017", "2022", "3033", "4044"}, {"1017", "2022", "3033", "4044"});
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!calls->Speaking()) return Fail("the calls have ended before the stop");
      const auto start = Clock::now();
      calls.reset();
      voice.push_back(Ms(Clock::now() - start));
    }
  }
  const auto [chimeMedian, chimeMost] = MedianAndMost(chime);
  const auto [voiceMedian, voiceMost] = MedianAndMost(voice);
  std::printf("pace=%d chime_stop_ms=%.1f chime_stop_max_ms=%.1f voice_stop_ms=%.1f voice_stop_max_ms=%.1f\n", pace,
              chimeMedian, chimeMost, voiceMedian, voiceMost);
  std::filesystem::remove_all(home);
  return 0;
}
