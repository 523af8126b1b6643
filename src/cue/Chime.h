// A short sound when a refresh shows one or more new numbers: a two-tone chime made by the program,
// or a sound file of the site's (WAV, FLAC or Ogg Vorbis, at most 10 s), read once at start and
// played so that a refresh never waits for it. A file that cannot be played, and a device that is
// absent or busy, are named in the log once; the file falls back to the built-in chime.
#pragma once

#include <string>

#include "SoundPlayer.h"

// The built-in chime: two tones, 880 Hz then 660 Hz, softly faded in and out.
Sound BuiltInChime();

class Chime {
 public:
  static constexpr double MostSeconds = 10;

  // `setting` is "on" for the built-in chime, or the path of a sound file; played at `volume`
  // percent of its loudness on the ALSA device `device`.
  explicit Chime(const std::string& setting, int volume = 100, const std::string& device = SoundPlayer::DefaultDevice);

  // Starts the sound and returns at once; while one still plays, another is not started.
  void Play() { player_.Play(sound_); }
  bool Playing() const { return player_.Playing(); }
  // Stops the sound at once (also what the end of the program does).
  void Stop() { player_.Stop(); }

 private:
  Sound sound_;
  SoundPlayer player_;  // last: its thread ends before the sound goes
};
