// What makes a new number noticed, its keys: [Display] Highlight, and [Sound] Chime, Voice and how
// the call is worded and heard (Phrase, Repeat, Volume, Device, Language). A missing key keeps the
// cue off or at its default; a value it cannot understand is named in the log and does the same.
// A library of its own, without the toolkit or sound, so that painel-check reads them as the panel does.
#pragma once

#include <chrono>
#include <string>

class SiteSettings;

// How the site wants the numbers called ([Sound] Phrase, Repeat, Volume, Device, Language); the
// defaults are the call as it was before these were settings.
struct CallSettings {
  static constexpr const char* DefaultPhrase = "Pedido {n}";
  static constexpr const char* DefaultLanguage = "pt-br";
  static constexpr const char* DefaultDevice = "default";  // ALSA's
  std::string phrase = DefaultPhrase;                      // Windows-1252 or UTF-8; {n} stands for the number
  int repeat = 1;                                          // the call said this many times
  int volume = 100;                                        // percent of the synthesised loudness
  std::string device = DefaultDevice;
  std::string language = DefaultLanguage;  // an espeak-ng voice
};

struct CueSettings {
  std::chrono::seconds highlight{0};  // how long a new number's cell is highlighted; 0: never
  std::string chime;                  // "": none; "on": the built-in one; else a sound file's path
  bool voice = false;                 // each new number called out
  CallSettings sound;                 // the call's wording and voice; its volume and device the chime's too
  bool On() const { return highlight.count() > 0 || !chime.empty() || voice; }

  static constexpr int MostHighlightSeconds = 60;
};

CueSettings ReadCueSettings(const SiteSettings& ini);
