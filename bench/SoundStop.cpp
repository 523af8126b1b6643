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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "AlsaCapture.h"
#include "Chime.h"
#include "Voice.h"

namespace {

using Clock = std::chrono::steady_clock;

// An 8 s tone as a 44.1 kHz 16-bit mono WAV file.
void WriteTone(const std::filesystem::path& path) {
  const std::uint32_t frames = 44100 * 8;
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + frames * 2);
  out << "WAVEfmt ";
  u32(16);  // PCM, mono, 44.1 kHz, 2 bytes a frame, 16 bits
  u16(1);
  u16(1);
  u32(44100);
  u32(88200);
  u16(2);
  u16(16);
  out << "data";
  u32(frames * 2);
  for (std::uint32_t i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / 44100))));
}

std::pair<double, double> MedianAndMost(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

int Fail(const char* why) {
  std::fprintf(stderr, "painel_bench_soundstop: %s\n", why);
  return 1;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char* argv[]) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int pace = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const std::filesystem::path home = alsacapture::Folder();  // the device made a file, as in the tests
  WriteTone(home / "tone.wav");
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
