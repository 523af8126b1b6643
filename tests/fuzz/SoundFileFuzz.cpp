// Any bytes as a sound file: reading either gives at most ten seconds of sound or a reason, and
// never allocates more than that (the run's -malloc_limit_mb fails any larger allocation).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const auto sound = ReadSoundBytes(std::string_view(reinterpret_cast<const char*>(data), size), 10, why);
  if (sound && (sound->channels < 1 || sound->channels > 2 ||
                sound->samples.size() > static_cast<std::size_t>(10) * sound->rate * sound->channels))
    std::abort();
  if (!sound && why.empty()) std::abort();
  return 0;
}
