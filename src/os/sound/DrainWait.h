// The end of a sound that the device is playing out (a drain begun without blocking). Polling the
// device's state alone is not enough: ALSA's dmix, the default device of most cards without a
// sound server, updates it only when asked for the delay, so a sound would seem to play on until
// the wait's deadline.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <functional>

// What the wait asks of the device: snd_pcm_delay() and snd_pcm_state(), or stand-ins.
struct DrainingDevice {
  std::function<int(snd_pcm_sframes_t* frames)> delay;
  std::function<snd_pcm_state_t()> state;
};

// Returns when the device has played what was queued, `stop` is set, or `deadline` has passed;
// it looks every `step`.
void WaitForDrain(const DrainingDevice& device, const std::atomic<bool>& stop,
                  std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds step);
