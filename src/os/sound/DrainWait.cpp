#include "DrainWait.h"

#include <thread>

void WaitForDrain(const DrainingDevice& device, const std::atomic<bool>& stop,
                  std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds step) {
  while (!stop && std::chrono::steady_clock::now() < deadline) {
    // The delay first: it brings every plugin's state up to date. An error means the stream has
    // left the draining state (played out, or failed); either way nothing more will be heard.
    snd_pcm_sframes_t frames = 0;
    if (device.delay(&frames) < 0 || frames <= 0) return;
    if (device.state() != SND_PCM_STATE_DRAINING) return;
    std::this_thread::sleep_for(step);
  }
}
