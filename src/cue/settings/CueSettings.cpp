/*
 * Builds a CueSettings from its defaults, replacing a member only when its key holds a usable
 * value. Numbers, the switch and the phrase are checked here and logged when refused; the chime,
 * device and language are taken as written.
 */
#include "CueSettings.h"

#include "Log.h"
#include "OptionalKeys.h"
#include "SameText.h"
#include "SiteSettings.h"

CueSettings ReadCueSettings(const SiteSettings& ini) {
  CueSettings settings;

  const std::string highlight = ini.ReadString("Display", "Highlight", "");
  if (const auto seconds = WholeNumber(highlight, 0, CueSettings::MostHighlightSeconds)) {
    settings.highlight = std::chrono::seconds(*seconds);
  } else if (!highlight.empty()) {
    WriteLog("[Display] Highlight=" + highlight + " is not a number of seconds from 0 to 60: no highlight");
  }

  const std::string voice = ini.ReadString("Sound", "Voice", "");
  // The condition asks whether the text was understood, not whether it says on: "off" enters this
  // branch and stores false without a log line.
  if (const auto on = Switch(voice)) {
    settings.voice = *on;
  } else if (!voice.empty()) {
    WriteLog("[Sound] Voice=" + voice + " is neither on nor off: no voice");
  }

  const std::string chime = ini.ReadString("Sound", "Chime", "");
  if (!chime.empty() && !SameText(chime, "off")) settings.chime = chime;

  CallSettings& call = settings.sound;
  const std::string phrase = ini.ReadString("Sound", "Phrase", "");
  if (phrase.find("{n}") != std::string::npos) {
    call.phrase = phrase;
  } else if (!phrase.empty()) {
    // call.phrase still holds the default here, so the message names the wording that will be
    // used.
    WriteLog("[Sound] Phrase=" + phrase + " has no {n} for the number: using " + call.phrase);
  }
  // `into` keeps its default when the key is empty or refused. `otherwise` only words the log, so
  // it must agree with the CallSettings defaults: "said once" with repeat 1, "at full volume" with
  // volume 100.
  const auto whole = [&ini](const char* key, int least, int most, int& into, const std::string& otherwise) {
    const std::string text = ini.ReadString("Sound", key, "");
    if (text.empty()) return;
    if (const auto value = WholeNumber(text, least, most)) {
      into = *value;
      return;
    }
    WriteLog(std::string("[Sound] ") + key + "=" + text + " is not a whole number from " + std::to_string(least) +
             " to " + std::to_string(most) + ": " + otherwise);
  };
  whole("Repeat", 1, 3, call.repeat, "said once");
  whole("Volume", 0, 100, call.volume, "at full volume");
  if (const std::string device = ini.ReadString("Sound", "Device", ""); !device.empty()) call.device = device;
  if (const std::string language = ini.ReadString("Sound", "Language", ""); !language.empty()) call.language = language;
  return settings;
}
