#include "Speaker.h"

#include <espeak-ng/espeak_ng.h>

#include <clocale>

#include "Exceptions.h"

namespace {

// Where a synthesis puts its samples, handed to espeak-ng as the synthesis' user data.
struct Collector {
  Sound* sound;
  const std::atomic<bool>* stop;
};

int Collect(short* samples, int count, espeak_EVENT* events) {
  auto* into = events ? static_cast<Collector*>(events->user_data) : nullptr;
  if (!into) return 0;
  if (samples && count > 0) into->sound->samples.insert(into->sound->samples.end(), samples, samples + count);
  return *into->stop ? 1 : 0;  // 1 ends the synthesis
}

// espeak-ng keeps its state for the whole process, and its own end (espeak_ng_Terminate, 1.51)
// waits for ever on its internal thread in the synchronous mode: it is started once in a process
// and left to the process's end. What kept it from starting, or "".
const std::string& Started() {
  static const std::string failure = [] {
    // Its start sets the process's LC_CTYPE to C.UTF-8; the program's own is put back (its text
    // is read by espeak-ng's own UTF-8 decoder).
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string locale = current ? current : "C";
    struct Restore {
      const std::string& locale;
      ~Restore() { std::setlocale(LC_CTYPE, locale.c_str()); }
    } restore{locale};
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    if (espeak_ng_Initialize(&context) != ENS_OK) {
      espeak_ng_ClearErrorContext(&context);
      return std::string("the speech library espeak-ng cannot start (is espeak-ng-data installed?)");
    }
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK)
      return std::string("the speech library espeak-ng cannot start");
    espeak_SetSynthCallback(Collect);
    return std::string();
  }();
  return failure;
}

}  // namespace

Speaker::Speaker(const std::string& voice) {
  if (const std::string& failure = Started(); !failure.empty()) throw Exception(failure);
  if (espeak_ng_SetVoiceByName(voice.c_str()) != ENS_OK)
    throw Exception("the speech library espeak-ng has no voice " + voice);
  rate_ = static_cast<unsigned>(espeak_ng_GetSampleRate());
}

Sound Speaker::Say(const std::string& text, const std::atomic<bool>& stop) const {
  Sound sound;
  sound.rate = rate_;
  sound.channels = 1;
  Collector collector{&sound, &stop};
  // Synchronous: returns when the text has been said into the collector. Plain UTF-8 text: no SSML
  // flag and no phoneme flag.
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &collector);
  return sound;
}
