/*
 * Builds the two-tone sound sample by sample, or reads the site's file, and scales the result once
 * so that playing needs no further work. The failure handler is set first, and each failed file
 * read ends in the built-in sound, so there is something to play after construction.
 */
#include "Chime.h"

#include <cmath>
#include <numbers>

#include "Log.h"
#include "SameText.h"

namespace {

void AppendTone(Sound& sound, double frequency, double seconds) {
  const auto count = static_cast<std::size_t>(sound.rate * seconds);
  const double fade = 0.02 * sound.rate;
  for (std::size_t i = 0; i < count; ++i) {
    // A short fade in and a longer fade out keep the tone from clicking.
    const double in = std::min(1.0, i / fade);
    // Falls from 1 to about 0.05 (e to the power -3) at the last sample, whatever the tone's
    // length.
    const double out = std::exp(-3.0 * static_cast<double>(i) / static_cast<double>(count));
    // The factor 0.45 bounds the sample at about 14745, well inside the 16-bit range.
    const double value = 0.45 * in * out * std::sin(2 * std::numbers::pi * frequency * i / sound.rate);
    sound.samples.push_back(static_cast<std::int16_t>(value * 32767));
  }
}

}  // namespace

Sound BuiltInChime() {
  Sound sound;
  AppendTone(sound, 880, 0.35);
  AppendTone(sound, 660, 0.55);
  return sound;
}

Chime::Chime(const std::string& setting, int volume, const std::string& device) : player_(device) {
  player_.SetOnDeviceFailure([this](const std::string& error) {
    WriteLog("the sound device \"" + player_.Device() + "\" cannot play the chime: " + error);
  });
  std::string why;
  if (SameText(setting, "on")) {
    sound_ = BuiltInChime();
  } else if (auto sound = ReadSoundFile(setting, MostSeconds, why)) {
    sound_ = std::move(*sound);
  } else {
    WriteLog("[Sound] Chime=" + setting + " cannot be played (" + why + "): using the built-in chime");
    sound_ = BuiltInChime();
  }
  ScaleVolume(sound_, volume);
}
