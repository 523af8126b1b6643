#include "Voice.h"

#include <QStringDecoder>
#include <chrono>
#include <memory>
#include <string_view>

#include "AnsiText.h"
#include "Exceptions.h"
#include "Log.h"
#include "Speaker.h"

// The call's device and the chime's are ALSA's own default where the site names none.
static_assert(std::string_view(CallSettings::DefaultDevice) == SoundPlayer::DefaultDevice);

namespace {

constexpr auto Step = std::chrono::milliseconds(20);
// Between the calls of a repeated call.
constexpr double PauseSeconds = 0.6;

}  // namespace

Voice::Voice(std::function<bool()> waitWhile, CallSettings settings, std::size_t mostWaiting)
    : waitWhile_(std::move(waitWhile)),
      settings_(std::move(settings)),
      mostWaiting_(mostWaiting),
      player_(settings_.device) {
  player_.SetOnDeviceFailure([this](const std::string& error) {
    if (!failureLogged_.exchange(true))
      WriteLog("the sound device \"" + player_.Device() + "\" cannot play the voice: " + error);
  });
  // Here, on the UI thread: espeak-ng's start touches the whole process's locale.
  try {
    try {
      speaker_ = std::make_unique<Speaker>(settings_.language);
    } catch (const Exception& error) {
      if (settings_.language == CallSettings::DefaultLanguage) throw;
      WriteLog("[Sound] Language=" + settings_.language + " cannot be used (" + error.Message() + "): using " +
               CallSettings::DefaultLanguage);
      speaker_ = std::make_unique<Speaker>(CallSettings::DefaultLanguage);
    }
  } catch (const Exception& error) {
    failureLogged_ = true;
    WriteLog("[Sound] Voice=on cannot speak: " + error.Message());
  }
}

Voice::~Voice() {
  stop_ = true;  // the voice's thread stops its sound and ends within a step
  if (thread_.joinable()) thread_.join();
}

std::string Voice::Call(const std::string& number, const std::string& phrase) {
  // The settings file is Windows-1252, but a phrase typed on Linux is likely UTF-8: taken as such
  // when it is valid UTF-8.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(QByteArrayView(phrase.data(), static_cast<qsizetype>(phrase.size())));
  if (utf8.hasError()) text = FromAnsi(phrase);
  text.replace(QStringLiteral("{n}"), FromAnsi(number));
  return text.toUtf8().toStdString();
}

Sound Voice::Calling(const std::string& number) const {
  const Sound once = speaker_->Say(Call(number, settings_.phrase), stop_);
  Sound call = once;
  for (int time = 1; time < settings_.repeat; ++time) {
    call.samples.insert(call.samples.end(), static_cast<std::size_t>(once.rate * PauseSeconds), 0);
    call.samples.insert(call.samples.end(), once.samples.begin(), once.samples.end());
  }
  ScaleVolume(call, settings_.volume);
  return call;
}

void Voice::Refreshed(const std::vector<std::string>& fresh, const std::vector<std::string>& shown) {
  const std::lock_guard lock(mutex_);
  shown_ = std::set<std::string>(shown.begin(), shown.end());
  waiting_.insert(waiting_.end(), fresh.begin(), fresh.end());
  while (waiting_.size() > mostWaiting_) waiting_.pop_front();
  if (waiting_.empty() || speaking_) return;
  if (thread_.joinable()) thread_.join();  // the last one has ended
  speaking_ = true;
  thread_ = std::thread([this] { Speak(); });
}

std::string Voice::Next() {
  const std::lock_guard lock(mutex_);
  while (!waiting_.empty() && !shown_.count(waiting_.front())) waiting_.pop_front();
  if (waiting_.empty()) {
    speaking_ = false;  // under the lock: a refresh now starts a new thread
    return {};
  }
  std::string number = waiting_.front();
  waiting_.pop_front();
  return number;
}

void Voice::Speak() {
  while (!stop_) {
    // A number's turn comes after the chime: whether it is still shown is judged then.
    while (waitWhile_ && waitWhile_() && !stop_) std::this_thread::sleep_for(Step);
    const std::string number = Next();
    if (number.empty()) return;
    if (!speaker_) continue;  // nothing can be said: the numbers are let go
    const Sound call = Calling(number);
    if (stop_) break;
    player_.Play(call);
    while (player_.Playing() && !stop_) std::this_thread::sleep_for(Step);
    player_.Stop();  // before the call's samples go: at once when ending, else the ended sound's thread
  }
  const std::lock_guard lock(mutex_);
  speaking_ = false;
}
