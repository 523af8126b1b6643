// A short sound when a refresh shows one or more new numbers: a two-tone chime made by the program,
// or a WAV file of the site's (16-bit PCM, mono or stereo). It plays through ALSA's "default"
// device, so it works on a kiosk without a desktop sound server and through PipeWire or
// PulseAudio where they run. Playing happens on a thread of its own that lives only while it
// plays: a refresh never waits for the sound. A missing or unreadable file, and a device that is
// absent or busy, are named in the log once; the file falls back to the built-in chime.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct Sound {
  unsigned rate = 44100;
  unsigned channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
};

// The built-in chime: two tones, 880 Hz then 660 Hz, softly faded in and out.
Sound BuiltInChime();
// The sound of a 16-bit PCM WAV file, mono or stereo; empty when the file is not such a file.
std::optional<Sound> ReadWav(const std::string& path);

class Chime {
 public:
  // `setting` is "on" for the built-in chime, or the path of a WAV file.
  explicit Chime(const std::string& setting);
  ~Chime();
  Chime(const Chime&) = delete;
  Chime& operator=(const Chime&) = delete;

  // Starts the sound and returns at once; while one still plays, another is not started.
  void Play();

 private:
  void PlayOnDevice();

  Sound sound_;
  std::thread player_;
  std::atomic<bool> playing_{false};
  std::atomic<bool> deviceFailureLogged_{false};
};
