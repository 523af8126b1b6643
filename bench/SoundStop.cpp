// How long ending a sound in the middle takes: Chime::Stop() during an 8 s sound, and the end of the
// voice during four calls. There is no sound card here: the device is ALSA's file plugin writing
// into a pipe that a reader empties PACE times as fast as a speaker plays 44.1 kHz 16-bit mono, so
// that the sound is still playing when the stop comes. When a sound is dropped, the file plugin
// still writes out what its buffer holds (the player's 100 ms), which a card would discard: at
// PACE 1 that alone takes 100 ms; a larger PACE shows the player's own share.
//
//   painel_bench_soundstop [REPETITIONS [PACE]]
//   prints: pace=<PACE> chime_stop_ms=<median> chime_stop_max_ms=<most> voice_stop_ms=.. voice_stop_max_ms=..
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

#include "Chime.h"
#include "Voice.h"

namespace {

using Clock = std::chrono::steady_clock;

// Empties the pipe `pace` times as fast as a speaker plays, sound after sound, until destroyed.
class PacedReader {
 public:
  PacedReader(std::filesystem::path pipe, int pace) : pipe_(std::move(pipe)) {
    ::mkfifo(pipe_.c_str(), 0600);
    thread_ = std::thread([this, pace] {
      while (!done_) {
        const int fd = ::open(pipe_.c_str(), O_RDONLY);
        if (fd < 0) return;
        char buffer[1764];
        while (::read(fd, buffer, sizeof buffer) > 0) std::this_thread::sleep_for(std::chrono::microseconds(20000 / pace));
        ::close(fd);
      }
    });
  }
  ~PacedReader() {
    done_ = true;
    const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);  // wakes a reader that waits to open
    if (fd >= 0) ::close(fd);
    thread_.join();
  }

 private:
  std::filesystem::path pipe_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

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
  const auto home = std::filesystem::temp_directory_path() / "painel-bench-soundstop";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  std::ofstream(home / ".asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \""
                                     << (home / "device").string() << "\"\n  format \"raw\"\n}\n";
  ::setenv("HOME", home.c_str(), 1);
  WriteTone(home / "tone.wav");
  std::vector<double> chime, voice;
  {
    const PacedReader reader(home / "device", pace);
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
