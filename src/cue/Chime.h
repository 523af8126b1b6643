// A short sound when a refresh shows one or more new numbers: a two-tone chime made by the program,
// or a WAV file of the site's (16-bit PCM, mono or stereo), played so that a refresh never waits
// for it. A missing or unreadable file, and a device that is absent or busy, are named in the log
// once; the file falls back to the built-in chime.
#pragma once

#include <string>

#include "SoundPlayer.h"

// The built-in chime: two tones, 880 Hz then 660 Hz, softly faded in and out.
Sound BuiltInChime();

class Chime {
 public:
  // `setting` is "on" for the built-in chime, or the path of a WAV file.
  explicit Chime(const std::string& setting);

  // Starts the sound and returns at once; while one still plays, another is not started.
  void Play() { player_.Play(sound_); }

 private:
  Sound sound_;
  SoundPlayer player_;  // last: its thread ends before the sound goes
};
