/*
 * Tries ReadSoundFile and ReadSoundBytes on sounds made on the spot. WriteTone has libsndfile
 * write real files into a temporary folder, while HandMadeWav and U32 put WAV bytes together by
 * hand, for slips and sizes chosen freely. Each test passes a bound of 10 s and a string that
 * receives the reason of a refusal. Accepted sounds are compared with what went in, refused ones
 * by a piece of that reason.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Files.h"
#include "SoundFile.h"
#include "TempFolder.h"

namespace {

// A sound file of the given kind, written by libsndfile itself: a 440 Hz tone.
void WriteTone(const std::filesystem::path& path, int format, int rate, int channels, double seconds) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // A fatal assertion returns from this function only, so after a failure here the calling test
  // still goes on.
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  const auto frames = static_cast<sf_count_t>(rate * seconds);
  // Samples are interleaved, one for each channel in turn: 0.5 s of stereo at 48,000 Hz is 24,000
  // frames but 48,000 values.
  std::vector<double> samples;
  for (sf_count_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) samples.push_back(0.4 * std::sin(2 * std::numbers::pi * 440 * i / rate));
  sf_writef_double(file, samples.data(), frames);
  // Closing brings the header up to date with what was written, so it has to come before the file
  // is read.
  sf_close(file);
}

std::string U32(std::uint32_t v) {
  // The length is given because a zero byte would end a plain C string: 16 becomes 10 00 00 00 on
  // a little-endian machine, the order WAV uses.
  return std::string(reinterpret_cast<const char*>(&v), 4);
}

// A mono PCM WAV file as simple writers make it (Python's wave module): `frames` samples of a
// tone of `bits` bits, no pad byte after an odd-sized data chunk, the RIFF size `riffSlip` bytes off.
std::string HandMadeWav(int bits, int frames, int riffSlip) {
  const int bytesPerSample = bits / 8, rate = 8000;
  std::string data;
  for (int i = 0; i < frames; ++i) {
    const double tone = 0.4 * std::sin(2 * std::numbers::pi * 440 * i / rate);
    const auto sample = static_cast<std::int32_t>(tone * (bits == 8 ? 127 : 8388607));
    // Eight-bit WAV samples are unsigned with silence at 128, so a peak of 50 gives bytes from 78
    // to 178. Wider ones are signed, and the first three bytes of a little-endian integer are its
    // low 24 bits.
    if (bits == 8)
      data += static_cast<char>(128 + sample);
    else
      data += std::string(reinterpret_cast<const char*>(&sample), 3);
  }
  // The 16 bytes of a PCM format chunk. At 24 bits they declare 24,000 bytes a second and 3 bytes
  // a frame.
  const std::string format = std::string("\x01\x00\x01\x00", 4) + U32(rate) + U32(rate * bytesPerSample) +
                             static_cast<char>(bytesPerSample) + '\0' + static_cast<char>(bits) + '\0';
  const std::string body = "WAVEfmt " + U32(16) + format + "data" + U32(static_cast<std::uint32_t>(data.size())) + data;
  // The RIFF size counts what follows it, 36 bytes and the data: 4,000 frames of 8 bits give
  // 4,036, and a slip of 2 declares 4,038.
  return "RIFF" + U32(static_cast<std::uint32_t>(body.size() + riffSlip)) + body;
}

}  // namespace

TEST(SoundFile, TakesWavFilesWithTheSlipsOfSimpleWriters) {
  // 4,001 frames make an odd data chunk at both widths: 4,001 bytes at 8 bits, 12,003 at 24.
  const struct {
    const char* name;
    int bits;
    int frames;
    int riffSlip;
    // clang-format off
  } cases[] = {
      {"8-bit, odd number of frames, no pad byte", 8, 4001, 0},
      {"24-bit, odd number of frames", 24, 4001, 0},
      {"RIFF size 2 bytes off", 8, 4000, 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const auto sound = ReadSoundBytes(HandMadeWav(c.bits, c.frames, c.riffSlip), 10, why);
    ASSERT_TRUE(sound) << why;
    EXPECT_EQ(sound->samples.size(), static_cast<std::size_t>(c.frames));
  }
}

TEST(SoundFile, ReadsWavOfEveryKindFlacAndOggVorbisUpToTenSeconds) {
  TempFolder folder;
  // The last case holds exactly 80,000 frames at 8,000 Hz, so a sound as long as the bound must
  // still pass.
  const struct {
    const char* name;
    int format;
    int rate;
    int channels;
    double seconds;
    // clang-format off
  } cases[] = {
      {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.5},
      {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 0.5},
      {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 0.5},
      {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 2, 0.5},
      {"chime.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 1.0},
      {"chime.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, 1.0},
      {"ten.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 10.0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = folder.path() / c.name;
    WriteTone(path, c.format, c.rate, c.channels, c.seconds);
    std::string why;
    const auto sound = ReadSoundFile(path.string(), 10, why);
    ASSERT_TRUE(sound) << why;
    EXPECT_EQ(sound->rate, static_cast<unsigned>(c.rate));
    EXPECT_EQ(sound->channels, static_cast<unsigned>(c.channels));
    EXPECT_NEAR(static_cast<double>(sound->samples.size()) / c.channels / c.rate, c.seconds, 0.01);
    // On a 16-bit scale the tone peaks near 13,107, which leaves room for what Vorbis changes.
    EXPECT_GT(*std::max_element(sound->samples.begin(), sound->samples.end()), 10000) << "not silent";
  }
}

TEST(SoundFile, RefusesWhatItCannotPlayAndSaysWhy) {
  TempFolder folder;
  WriteTone(folder.path() / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 10.5);
  // Counted in frames, not in samples of all channels: a stereo file's bound is the same 10 s.
  WriteTone(folder.path() / "long-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, 10.5);
  // Short enough to pass the bound, so only the six channels can be the reason.
  WriteTone(folder.path() / "surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 6, 0.1);
  // libsndfile can read AIFF itself, so this refusal has to be the reader's own choice.
  WriteTone(folder.path() / "sound.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1, 0.1);
  WriteWholeFile(folder.path() / "text.wav", "[HostName]\nHostName=db\n");
  // A header that declares 4 GiB of samples in a file of a few bytes.
  WriteWholeFile(folder.path() / "lying.wav", "RIFF" + U32(0xFFFFFFF0u) + "WAVEfmt " + U32(16) +
                                                  std::string("\x01\x00\x01\x00", 4) + U32(8000) + U32(16000) +
                                                  std::string("\x02\x00\x10\x00", 4) + "data" + U32(0xFFFFFFE0u) +
                                                  std::string(64, '\x10'));
  const struct {
    const char* name;
    const char* why;
    // clang-format off
  } cases[] = {
      {"missing.wav", "No such file"},
      {"text.wav", ""},
      {"long.wav", "longer than 10 s"},
      {"long-stereo.wav", "longer than 10 s"},
      {"surround.wav", "neither mono nor stereo"},
      {"sound.aiff", "not a WAV, FLAC or Ogg Vorbis file"},
      {"lying.wav", "its header lies about its sizes"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(ReadSoundFile((folder.path() / c.name).string(), 10, why));
    EXPECT_NE(why, "");
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

TEST(SoundFile, ReadsFromMemoryAsFromAFile) {
  TempFolder folder;
  WriteTone(folder.path() / "tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, 0.25);
  std::string why;
  const auto fromFile = ReadSoundFile((folder.path() / "tone.flac").string(), 10, why);
  const auto fromBytes = ReadSoundBytes(ReadWholeFile(folder.path() / "tone.flac"), 10, why);
  ASSERT_TRUE(fromFile && fromBytes) << why;
  // Exact equality holds for a decoded file because both ways decode the same bytes.
  EXPECT_EQ(fromFile->samples, fromBytes->samples);
}
