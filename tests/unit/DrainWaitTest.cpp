/*
 * Checks when WaitForDrain returns, using devices made of two callbacks, one for the delay and one
 * for the state. The first test wants the wait to last as long as the sound, the second wants it
 * cut short.
 */
#include <gtest/gtest.h>

#include "DrainWait.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A device as ALSA's dmix is: it plays for `length` after the drain begins, but its state says that
// it has finished only once the delay has been asked for.
class LaggingDevice {
 public:
  explicit LaggingDevice(milliseconds length) : end_(Clock::now() + length) {}
  DrainingDevice Device() {
    // Both callbacks hold this object's address, so it must outlive the DrainingDevice. With 100
    // ms left the delay is 100 * 22050 / 1000 = 2205 frames.
    return {[this](snd_pcm_sframes_t* frames) {
              const auto left = std::chrono::duration_cast<milliseconds>(end_ - Clock::now()).count();
              if (left <= 0) state_ = SND_PCM_STATE_SETUP;
              *frames = left > 0 ? left * 22050 / 1000 : 0;
              return 0;
            },
            [this] { return state_; }};
  }

 private:
  Clock::time_point end_;
  snd_pcm_state_t state_ = SND_PCM_STATE_DRAINING;
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST(DrainWait, EndsWithTheSoundOnADeviceWhoseStateLagsAsDmixsDoes) {
  LaggingDevice device(milliseconds(300));
  const std::atomic<bool> stop{false};
  const auto start = Clock::now();
  WaitForDrain(device.Device(), stop, start + milliseconds(2300), milliseconds(20));
  // The sound's time starts just before start is taken and is cut to whole milliseconds, so the
  // bound sits a little under 0.3 s.
  EXPECT_GE(SecondsSince(start), 0.28) << "not before the sound's end";
  EXPECT_LT(SecondsSince(start), 1.0) << "at the sound's end, not at the deadline";
}

TEST(DrainWait, EndsAtOnceWhenStoppedOrWhenTheDeviceHasLeftTheDrain) {
  LaggingDevice playing(milliseconds(5000));
  const std::atomic<bool> stopped{true};
  const DrainingDevice failed{[](snd_pcm_sframes_t*) { return -EBADFD; }, [] { return SND_PCM_STATE_SETUP; }};
  const std::atomic<bool> going{false};
  const struct {
    const char* name;
    DrainingDevice device;
    const std::atomic<bool>& stop;
  } cases[] = {{"stopped", playing.Device(), stopped}, {"no longer draining", failed, going}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = Clock::now();
    // The sound lasts 5 s and the deadline is 6 s away, so a return within 0.5 s comes from
    // neither.
    WaitForDrain(c.device, c.stop, start + milliseconds(6000), milliseconds(20));
    EXPECT_LT(SecondsSince(start), 0.5);
  }
}
