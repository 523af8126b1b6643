// Each new order number called out, by default in Brazilian Portuguese as "Pedido" and the number
// (the site may word the call, repeat it, soften it, and choose the voice and the device), through the
// sound device, on a thread of its own that lives only while it speaks: a refresh only hands the
// numbers over. At most the numbers of the latest refreshes wait their turn, and a number that has
// left the panel before its turn is not said. Ending the voice ends what it says at once.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CueSettings.h"
#include "SoundPlayer.h"

class Speaker;

class Voice {
 public:
  static constexpr std::size_t MostWaiting = 8;  // two full panels of four cells
  static constexpr const char* Language = CallSettings::DefaultLanguage;

  // `waitWhile`: while it holds, the voice waits before it speaks (the chime still playing).
  // `mostWaiting`: numbers beyond it, the oldest first, are dropped unsaid (two full panels).
  explicit Voice(std::function<bool()> waitWhile = {}, CallSettings settings = {},
                 std::size_t mostWaiting = MostWaiting);
  ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  // After a refresh: `fresh` the new numbers in cell order, `shown` every number the panel shows.
  void Refreshed(const std::vector<std::string>& fresh, const std::vector<std::string>& shown);
  bool Speaking() const { return speaking_; }

  // What is said for `number` (Windows-1252) with `phrase`, as UTF-8 text.
  static std::string Call(const std::string& number, const std::string& phrase = CallSettings::DefaultPhrase);

 private:
  void Speak();
  // The next number to say, or "" when none is waiting; waiting numbers no longer shown are dropped.
  std::string Next();

  // The call for `number` as the device will hear it: repeated, at the volume.
  Sound Calling(const std::string& number) const;

  std::function<bool()> waitWhile_;
  CallSettings settings_;
  std::size_t mostWaiting_;
  // Made with the voice; only the voice's threads, one after the other, use it.
  std::unique_ptr<Speaker> speaker_;
  std::mutex mutex_;  // guards waiting_, shown_ and the start and end of the thread
  std::deque<std::string> waiting_;
  std::set<std::string> shown_;
  std::thread thread_;
  std::atomic<bool> speaking_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> failureLogged_{false};
  SoundPlayer player_;
};
