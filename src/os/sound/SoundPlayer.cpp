#include "SoundPlayer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "DrainWait.h"

namespace {

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

// The longest single wait on the device: what the end of the program may have to wait for.
constexpr int WaitMs = 20;

}  // namespace

SoundPlayer::~SoundPlayer() {
  Stop();
}

void SoundPlayer::Play(const Sound& sound) {
  if (playing_) return;
  if (player_.joinable()) player_.join();  // the last one has ended
  stop_ = false;
  playing_ = true;
  player_ = std::thread([this, &sound] {
    PlayOnDevice(sound);
    playing_ = false;
  });
}

void SoundPlayer::Stop() {
  stop_ = true;
  if (player_.joinable()) player_.join();
}

void SoundPlayer::PlayOnDevice(const Sound& sound) {
  snd_pcm_t* opened = nullptr;
  // Non-blocking throughout: a busy device says so at once, and every wait below is bounded.
  int error = snd_pcm_open(&opened, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  const PcmHandle pcm(opened);
  if (error == 0)
    error = snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, sound.channels,
                               sound.rate, 1, 100000);
  const auto frames = static_cast<snd_pcm_uframes_t>(sound.samples.size() / sound.channels);
  // A little at a time: some plugins (a file, a network sink) write what they are given at once.
  const snd_pcm_uframes_t chunk = std::max(1u, sound.rate * WaitMs / 1000);
  for (snd_pcm_uframes_t done = 0; error == 0 && done < frames && !stop_;) {
    const snd_pcm_sframes_t n =
        snd_pcm_writei(pcm.get(), sound.samples.data() + done * sound.channels, std::min(chunk, frames - done));
    if (n == -EAGAIN) {
      snd_pcm_wait(pcm.get(), WaitMs);
    } else if (n < 0) {
      error = snd_pcm_recover(pcm.get(), static_cast<int>(n), 1);
    } else {
      done += static_cast<snd_pcm_uframes_t>(n);
    }
  }
  if (error == 0 && !stop_) {
    // Let what is queued play out, watching for the end of the program meanwhile; a device that
    // never gets there is given the sound's length and a second.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(1000 + 1000 * frames / sound.rate);
    snd_pcm_drain(pcm.get());
    WaitForDrain({[&pcm](snd_pcm_sframes_t* delay) { return snd_pcm_delay(pcm.get(), delay); },
                  [&pcm] { return snd_pcm_state(pcm.get()); }},
                 stop_, deadline, std::chrono::milliseconds(WaitMs));
  }
  if (pcm) snd_pcm_drop(pcm.get());
  if (error != 0 && !deviceFailed_.exchange(true) && onDeviceFailure_) onDeviceFailure_(snd_strerror(error));
}
