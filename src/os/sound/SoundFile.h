// Sound files read through libsndfile: WAV of every PCM and float kind, FLAC and Ogg Vorbis, as
// 16-bit samples for the sound device. A file is read whole, once, and never costs more memory
// than the longest sound it may hold, whatever its header declares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Sound {
  unsigned rate = 44100;
  unsigned channels = 1;
  std::vector<std::int16_t> samples;  // interleaved
};

// The sound of the file at `path`, mono or stereo, of at most `maxSeconds`; empty when it is not
// such a file, and then `why` says why in a few words.
std::optional<Sound> ReadSoundFile(const std::string& path, double maxSeconds, std::string& why);
// The same for a file's bytes in memory.
std::optional<Sound> ReadSoundBytes(std::string_view bytes, double maxSeconds, std::string& why);

// `sound` at `percent` of its loudness (0 to 100; 100 leaves it as it is).
void ScaleVolume(Sound& sound, int percent);
