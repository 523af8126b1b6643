/*
 * Decodes a sound file, from disk or from memory, into interleaved 16-bit samples. Both entry
 * points open a libsndfile handle and pass it to ReadOpened, which checks format, channels, rate
 * and length before it allocates the sample buffer. A refusal returns nothing and leaves the
 * reason in `why`; on success `why` is not touched.
 */
#include "SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr int MinRate = 8000, MaxRate = 192000;

// Reads what `file` holds, refusing more than `maxSeconds`: the buffer is never larger than that,
// and a file that holds more than it declared is refused as lying about its size.
std::optional<Sound> ReadOpened(SNDFILE* file, const SF_INFO& info, double maxSeconds, std::string& why) {
  // ReadSoundBytes passes its handle on unchecked, so a failed open ends here.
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
  // libsndfile reads what the file holds and notes where its header says otherwise.
  char log[4096] = "";
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  if (std::strstr(log, "should be")) {
    why = "its header lies about its sizes";
    return std::nullopt;
  }
  // The limit in frames, which does not depend on the channels: 10 s at 44100 Hz is 441000 frames.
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
  // A stereo file declaring 1000 frames gets room for 1001, which is 2002 samples. One declaring
  // none gets room for the longest sound allowed, plus one frame.
  sound.samples.resize(static_cast<std::size_t>(room * info.channels));
  // Float samples are in -1 to 1: scaled to the whole 16-bit range.
  sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  const sf_count_t read = sf_readf_short(file, sound.samples.data(), room);
  // Getting the extra frame means there is more sound than declared or allowed. Fewer frames than
  // declared are accepted, and the buffer is cut to them below.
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

// libsndfile's reading from memory.
struct Bytes {
  std::string_view data;
  sf_count_t position = 0;
};

// Each callback gets the Bytes given to sf_open_virtual as its `user` pointer, so the position
// lives there and not in the table.
SF_VIRTUAL_IO BytesIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* user) { return static_cast<sf_count_t>(static_cast<Bytes*>(user)->data.size()); };
  io.seek = [](sf_count_t offset, int whence, void* user) {
    auto& bytes = *static_cast<Bytes*>(user);
    const auto size = static_cast<sf_count_t>(bytes.data.size());
    const sf_count_t base = whence == SEEK_CUR ? bytes.position : whence == SEEK_END ? size : 0;
    // Keeping the position between 0 and the size is what makes the subtraction in the read
    // callback never negative.
    bytes.position = std::clamp<sf_count_t>(base + offset, 0, size);
    return bytes.position;
  };
  io.read = [](void* to, sf_count_t count, void* user) {
    auto& bytes = *static_cast<Bytes*>(user);
    const auto size = static_cast<sf_count_t>(bytes.data.size());
    // Near the end only the remaining bytes are given: with 100 bytes and the position at 90, a
    // request for 64 copies 10. At the end it returns 0.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, size - bytes.position);
    std::copy_n(bytes.data.data() + bytes.position, n, static_cast<char*>(to));
    bytes.position += n;
    return n;
  };
  // The source is opened for reading only, so nothing is taken.
  io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
  io.tell = [](void* user) { return static_cast<Bytes*>(user)->position; };
  return io;
}

}  // namespace

std::optional<Sound> ReadSoundFile(const std::string& path, double maxSeconds, std::string& why) {
  SF_INFO info{};
  const SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    // With no handle to ask, the null argument gets the reason for the failed open.
    why = sf_strerror(nullptr);
    return std::nullopt;
  }
  return ReadOpened(file.get(), info, maxSeconds, why);
}

std::optional<Sound> ReadSoundBytes(std::string_view bytes, double maxSeconds, std::string& why) {
  SF_VIRTUAL_IO io = BytesIo();
  // Declared before the handle, so it is destroyed after it and the callbacks still have their
  // data while the file is being closed.
  Bytes source{bytes};
  SF_INFO info{};
  const SndfileHandle file(sf_open_virtual(&io, SFM_READ, &info, &source));
  return ReadOpened(file.get(), info, maxSeconds, why);
}
