// Plays sounds through ALSA's "default" device, so that they are heard on a machine without a
// desktop sound server and through PipeWire or PulseAudio where they run. A sound plays on a
// thread of its own that lives only while it plays: the caller never waits for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct Sound {
  unsigned rate = 44100;
  unsigned channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
};

// The sound of a 16-bit PCM WAV file, mono or stereo; empty when the file is not such a file.
std::optional<Sound> ReadWav(const std::string& path);

class SoundPlayer {
 public:
  static constexpr const char* Device = "default";

  SoundPlayer() = default;
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Starts `sound` and returns at once; while one still plays, another is not started. `sound`
  // must outlive the playing.
  void Play(const Sound& sound);

  // Called once, on the player's thread, the first time the device cannot play: the ALSA error.
  std::function<void(const std::string& error)> on_device_failure;

 private:
  void PlayOnDevice(const Sound& sound);

  std::thread player_;
  std::atomic<bool> playing_{false};
  std::atomic<bool> deviceFailed_{false};
};
