// ALSA's "default" device made a file for the whole test program: the samples that would have
// reached the speaker are kept there as raw 16-bit frames. ALSA reads its configuration once per
// process, so every test that plays sound shares this one, set up before the first sound.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Files.h"

namespace alsacapture {

// The folder of the configuration (the tests' HOME) and the file the device writes.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "painel-alsa-XXXXXX").string();
    const std::filesystem::path made = ::mkdtemp(pattern.data());
    WriteWholeFile(made / ".asoundrc", "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" +
                                           (made / "captured.raw").string() + "\"\n  format \"raw\"\n}\n");
    ::setenv("HOME", made.c_str(), 1);
    return made;
  }();
  return folder;
}

inline std::filesystem::path File() {
  return Folder() / "captured.raw";
}

// What reached the device since the file was last removed, and the file removed.
inline std::vector<std::int16_t> Take() {
  const std::string bytes = ReadWholeFile(File());
  std::filesystem::remove(File());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

}  // namespace alsacapture
