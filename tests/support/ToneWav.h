// A sine tone as the bytes of a 16-bit PCM WAV file, made by hand so that what the file holds is
// known to the byte.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

inline std::string ToneWav(unsigned rate, unsigned channels, double frequency, double seconds) {
  std::string data;
  const auto frames = static_cast<unsigned>(rate * seconds);
  for (unsigned i = 0; i < frames; ++i) {
    const auto value = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * frequency * i / rate));
    for (unsigned c = 0; c < channels; ++c) data.append(reinterpret_cast<const char*>(&value), 2);
  }
  const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  return "RIFF" + u32(36 + static_cast<std::uint32_t>(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) +
         u16(static_cast<std::uint16_t>(channels)) + u32(rate) + u32(rate * channels * 2) +
         u16(static_cast<std::uint16_t>(channels * 2)) + u16(16) + "data" +
         u32(static_cast<std::uint32_t>(data.size())) + data;
}
