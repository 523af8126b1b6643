/*
 * Reads 16-bit PCM WAV files and plays sounds on an ALSA device from a background thread, one at a
 * time. Play starts the thread, PlayOnDevice opens the device, feeds it and closes it again, and
 * `playing_` tells later calls whether the thread is still busy. The destructor waits for a sound
 * in progress to end.
 */
#include "SoundPlayer.h"

#include <alsa/asoundlib.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

std::uint32_t Little32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  // Unsigned bytes keep values from 0x80 up from turning negative, and the top byte is widened
  // first because shifting it as an int could overflow.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t Little16(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

}  // namespace

std::optional<Sound> ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[12];
  if (!in.read(header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
    return std::nullopt;
  std::optional<Sound> sound;
  bool pcm16 = false;
  char chunk[8];
  // Walks the chunks, each an id and a size. The samples are taken only once a "fmt " chunk has
  // been accepted; a "data" chunk before it is skipped like an unknown one.
  while (in.read(chunk, sizeof chunk)) {
    const std::uint32_t size = Little32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      std::string format(size, '\0');
      if (!in.read(format.data(), size)) return std::nullopt;
      Sound found;
      found.channels = Little16(format.data() + 2);
      found.rate = Little32(format.data() + 4);
      pcm16 = Little16(format.data()) == 1 && Little16(format.data() + 14) == 16 &&
              (found.channels == 1 || found.channels == 2) && found.rate >= 8000 && found.rate <= 192000;
      if (!pcm16) return std::nullopt;
      sound = found;
    } else if (std::memcmp(chunk, "data", 4) == 0 && sound && size / 2 <= 192000u * 2 * 60) {
      sound->samples.resize(size / 2);
      if (!in.read(reinterpret_cast<char*>(sound->samples.data()), static_cast<std::streamsize>(size / 2 * 2)))
        return std::nullopt;
      if (sound->samples.empty()) return std::nullopt;
      return sound;  // WAV samples are little-endian, as on every machine the panel runs on
    } else {
      // Chunks are padded to an even length: one of 5 bytes is skipped as 6.
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return std::nullopt;
}

SoundPlayer::~SoundPlayer() {
  if (player_.joinable()) player_.join();
}

void SoundPlayer::Play(const Sound& sound) {
  // A sound asked for while another plays is dropped, not queued.
  if (playing_) return;
  // Assigning to a thread object that is still joinable would end the program.
  if (player_.joinable()) player_.join();  // the last one has ended
  // Set before the thread starts, so that a call right after this one already sees it.
  playing_ = true;
  // The sound is captured by reference, not copied: it must stay alive and unchanged until playing
  // ends.
  player_ = std::thread([this, &sound] {
    PlayOnDevice(sound);
    playing_ = false;
  });
}

void SoundPlayer::PlayOnDevice(const Sound& sound) {
  snd_pcm_t* opened = nullptr;
  // Non-blocking open: a busy device says so at once instead of holding the thread.
  int error = snd_pcm_open(&opened, Device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  const PcmHandle pcm(opened);
  // Back to blocking once open, so that each write waits for room in the device's buffer.
  if (error == 0) error = snd_pcm_nonblock(pcm.get(), 0);
  if (error == 0)
    error = snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, sound.channels,
                               sound.rate, 1, 200000);
  const auto frames = static_cast<snd_pcm_uframes_t>(sound.samples.size() / sound.channels);
  for (snd_pcm_uframes_t done = 0; error == 0 && done < frames;) {
    // ALSA counts frames, the vector samples: in stereo, frame 100 starts at sample 200.
    const snd_pcm_sframes_t n = snd_pcm_writei(pcm.get(), sound.samples.data() + done * sound.channels, frames - done);
    if (n < 0) {
      // An underrun or a suspend that can be recovered gives 0, and the loop tries the same frames
      // again; another error ends it.
      error = snd_pcm_recover(pcm.get(), static_cast<int>(n), 1);
    } else {
      done += static_cast<snd_pcm_uframes_t>(n);
    }
  }
  // Waits for what is still buffered; closing at once would cut off the end.
  if (error == 0) snd_pcm_drain(pcm.get());
  // The exchange lets only the first failure through to the handler, which runs on the playing
  // thread.
  if (error != 0 && !deviceFailed_.exchange(true) && on_device_failure) on_device_failure(snd_strerror(error));
}
