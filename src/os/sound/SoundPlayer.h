// Plays sounds through an ALSA device, by default "default", so that they are heard on a machine
// without a desktop sound server and through PipeWire or PulseAudio where they run. A sound plays on a
// thread of its own that lives only while it plays: the caller never waits for it. No wait on the
// device is longer than a few tens of milliseconds, so that a stalled device never holds the end
// of the program.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "SoundFile.h"

class SoundPlayer {
 public:
  static constexpr const char* DefaultDevice = "default";

  // `device`: an ALSA device name, such as "default" or "hdmi:CARD=vc4hdmi0".
  explicit SoundPlayer(std::string device = DefaultDevice) : device_(std::move(device)) {}
  // Stops what plays, within a wait on the device.
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Starts `sound` and returns at once; while one still plays, another is not started. `sound`
  // must outlive the playing.
  void Play(const Sound& sound);
  bool Playing() const { return playing_; }
  const std::string& Device() const { return device_; }
  // Stops what plays and returns when it has stopped.
  void Stop();

  // Called once, on the player's thread, the first time the device cannot play: the ALSA error.
  // Set before the first Play.
  void SetOnDeviceFailure(std::function<void(const std::string& error)> handler) {
    onDeviceFailure_ = std::move(handler);
  }

 private:
  void PlayOnDevice(const Sound& sound);

  std::function<void(const std::string& error)> onDeviceFailure_;
  std::string device_;
  std::thread player_;
  std::atomic<bool> playing_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> deviceFailed_{false};
};
