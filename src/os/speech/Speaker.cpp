#include "Speaker.h"

#include <espeak-ng/espeak_ng.h>

#include <clocale>
#include <string>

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

// espeak-ng takes a control character in a text as the start of an embedded command (loudness,
// speed) that stays for every later text; a text from outside carries none: each is a space.
// In UTF-8 those are the bytes below 0x20, 0x7F, and U+0080 to U+009F as 0xC2 0x80-0x9F.
std::string PlainText(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      plain += ' ';
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80) {
      plain += ' ';
      ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// espeak-ng 1.51 copies a voice's variant (the part after "+") into a buffer of 40 bytes without a
// bound; no voice of its own has a name near this long.
constexpr std::size_t kLongestVoiceName = 32;

bool CanBeVoiceName(const std::string& voice) {
  if (voice.empty() || voice.size() > kLongestVoiceName) return false;
  for (const char c : voice)
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

}  // namespace

Speaker::Speaker(const std::string& voice) {
  if (const std::string& failure = Started(); !failure.empty()) throw Exception(failure);
  if (!CanBeVoiceName(voice))
    throw Exception("\"" + voice + "\" is not the name of a voice (at most " + std::to_string(kLongestVoiceName) +
                    " letters, digits and signs)");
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
  const std::string plain = PlainText(text);
  espeak_Synth(plain.c_str(), plain.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &collector);
  return sound;
}
