#include "SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>

namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr int MinRate = 8000, MaxRate = 192000;

// Reads what `file` holds, refusing more than `maxSeconds`: the buffer is never larger than that,
// and a file that holds more or less than it declared (`overruns`) is refused as lying about its size.
std::optional<Sound> ReadOpened(SNDFILE* file, const SF_INFO& info, bool overruns, double maxSeconds,
                                std::string& why) {
  if (!file) {
    why = "not a sound file libsndfile can read";
    return std::nullopt;
  }
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_FLAC && major != SF_FORMAT_OGG) {
    why = "not a WAV, FLAC or Ogg Vorbis file";
    return std::nullopt;
  }
  if (info.channels < 1 || info.channels > 2 || info.samplerate < MinRate || info.samplerate > MaxRate) {
    why = "neither mono nor stereo at 8 to 192 kHz";
    return std::nullopt;
  }
  if (overruns) {
    why = "its header lies about its sizes";
    return std::nullopt;
  }
  const auto mostFrames = static_cast<sf_count_t>(maxSeconds * info.samplerate);
  if (info.frames > mostFrames) {
    why = "longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s";
    return std::nullopt;
  }
  Sound sound;
  sound.rate = static_cast<unsigned>(info.samplerate);
  sound.channels = static_cast<unsigned>(info.channels);
  // One frame more than allowed: reading it shows a file longer than it said.
  const sf_count_t room = std::min(info.frames > 0 ? info.frames : mostFrames, mostFrames) + 1;
  sound.samples.resize(static_cast<std::size_t>(room * info.channels));
  // Float samples are in -1 to 1: scaled to the whole 16-bit range.
  sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  const sf_count_t read = sf_readf_short(file, sound.samples.data(), room);
  if (read > mostFrames || (info.frames > 0 && read > info.frames)) {
    why = "longer than it declares, or longer than " + std::to_string(static_cast<int>(maxSeconds)) + " s";
    return std::nullopt;
  }
  if (read <= 0) {
    why = "no sound in it";
    return std::nullopt;
  }
  sound.samples.resize(static_cast<std::size_t>(read * info.channels));
  sound.samples.shrink_to_fit();
  return sound;
}

// Whether a RIFF WAV file's data chunk declares more bytes than follow it, beyond the pad byte that
// may be missing at the end: a header that lies, or a file cut short. libsndfile plays what there
// is; the sizes are read here, as its log words them for this and for harmless slips alike.
// `read(offset, count)` gives up to `count` bytes of the file's `size`.
bool DataChunkOverruns(const std::function<std::string(std::uint64_t, std::size_t)>& read, std::uint64_t size) {
  const auto le32 = [](const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  const std::string head = read(0, 12);
  if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0) return false;
  std::uint64_t offset = 12;
  for (int chunk = 0; chunk < 64 && offset + 8 <= size; ++chunk) {
    const std::string header = read(offset, 8);
    if (header.size() < 8) return false;
    const std::uint64_t length = le32(header, 4);
    if (header.compare(0, 4, "data") == 0) return length > size - offset - 8 + 1;
    offset += 8 + length + (length & 1);
  }
  return false;
}

// libsndfile's reading from memory.
struct Bytes {
  std::string_view data;
  sf_count_t position = 0;
};

SF_VIRTUAL_IO BytesIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* user) { return static_cast<sf_count_t>(static_cast<Bytes*>(user)->data.size()); };
  io.seek = [](sf_count_t offset, int whence, void* user) {
    auto& bytes = *static_cast<Bytes*>(user);
    const auto size = static_cast<sf_count_t>(bytes.data.size());
    const sf_count_t base = whence == SEEK_CUR ? bytes.position : whence == SEEK_END ? size : 0;
    bytes.position = std::clamp<sf_count_t>(base + offset, 0, size);
    return bytes.position;
  };
  io.read = [](void* to, sf_count_t count, void* user) {
    auto& bytes = *static_cast<Bytes*>(user);
    const auto size = static_cast<sf_count_t>(bytes.data.size());
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - bytes.position);
    std::copy_n(bytes.data.data() + bytes.position, n, static_cast<char*>(to));
    bytes.position += n;
    return n;
  };
  io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
  io.tell = [](void* user) { return static_cast<Bytes*>(user)->position; };
  return io;
}

}  // namespace

std::optional<Sound> ReadSoundFile(const std::string& path, double maxSeconds, std::string& why) {
  SF_INFO info{};
  const SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    why = sf_strerror(nullptr);
    return std::nullopt;
  }
  std::ifstream stream(path, std::ios::binary);
  stream.seekg(0, std::ios::end);
  const auto size = static_cast<std::uint64_t>(std::max<std::streamoff>(stream.tellg(), 0));
  const bool overruns = DataChunkOverruns(
      [&stream](std::uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        stream.clear();
        stream.seekg(static_cast<std::streamoff>(offset));
        stream.read(bytes.data(), static_cast<std::streamsize>(count));
        bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
        return bytes;
      },
      size);
  return ReadOpened(file.get(), info, overruns, maxSeconds, why);
}

std::optional<Sound> ReadSoundBytes(std::string_view bytes, double maxSeconds, std::string& why) {
  SF_VIRTUAL_IO io = BytesIo();
  Bytes source{bytes};
  SF_INFO info{};
  const SndfileHandle file(sf_open_virtual(&io, SFM_READ, &info, &source));
  const bool overruns = DataChunkOverruns(
      [bytes](std::uint64_t offset, std::size_t count) {
        return offset < bytes.size() ? std::string(bytes.substr(offset, count)) : std::string();
      },
      bytes.size());
  return ReadOpened(file.get(), info, overruns, maxSeconds, why);
}

void ScaleVolume(Sound& sound, int percent) {
  if (percent >= 100) return;
  const int kept = std::max(percent, 0);
  for (auto& sample : sound.samples) sample = static_cast<std::int16_t>(sample * kept / 100);
}
