// Speech from text through libespeak-ng, as 16-bit mono samples. Text only: no markup (SSML), no
// phoneme code and no control character in it is interpreted, so a text from outside is said as
// the letters and digits it holds. espeak-ng keeps its state for the whole process: one Speaker at a time, used from one
// thread at a time. The first one starts espeak-ng, which touches the process's locale: make it on
// the UI thread (it is put back before the constructor returns).
#pragma once

#include <atomic>
#include <string>

#include "SoundFile.h"

class Speaker {
 public:
  // `voice`: an espeak-ng voice, such as "pt-br". Throws Exception when the library cannot start
  // or has no such voice (or a name that cannot be one).
  explicit Speaker(const std::string& voice);
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // The sound of `text` (UTF-8). `stop`, set from another thread, ends the synthesis early.
  Sound Say(const std::string& text, const std::atomic<bool>& stop) const;

 private:
  unsigned rate_ = 22050;
};
