/*
 * Keeps one health file in step with the panel. A state change, a heartbeat or a new answer from
 * the TV leads to a fresh sample, which is turned into text and replaces the file. The TV is asked
 * on a worker thread and its answer is delivered back on this object's thread, so the members need
 * no lock. Once the state is marked as ending, a write no longer starts the heartbeat again.
 */
#include "PanelHealth.h"

#include <QtConcurrent/QtConcurrentRun>

#include "FileReplace.h"
#include "Log.h"
#include "ProgramVersion.h"

PanelInfo RunningPanel(std::string layout, int cells) {
  return {ProgramVersion, PackageRelease, std::move(layout), cells, PanelState::Clock::now()};
}

PanelHealth::PanelHealth(std::string file, PanelInfo info, Panel panel, const PanelState& state)
    : file_(std::move(file)), info_(std::move(info)), panel_(std::move(panel)), state_(state) {
  // Single shot, because each write starts it anew: the minute counts from the last write,
  // whatever caused it.
  heartbeat_.setSingleShot(true);
  heartbeat_.setTimerType(Qt::VeryCoarseTimer);
  connect(&heartbeat_, &QTimer::timeout, this, [this] {
    Write(Sample());
    AskTelevision();
  });
  // Connected before the first question below, so that its answer cannot be missed.
  connect(&asking_, &QFutureWatcherBase::finished, this, [this] { Answered(asking_.result()); });
  Write(Sample());
  AskTelevision();
}

PanelHealth::~PanelHealth() {
  heartbeat_.stop();
  LastWord();
}

void PanelHealth::LastWord() {
  state_.ending = true;
  Write(Sample());
}

void PanelHealth::StateChanged(const PanelState& state) {
  // Both comparisons need the old state, so they come before the assignment.
  const bool powerChanged = state.shopOpen != state_.shopOpen || state.screenPowered != state_.screenPowered;
  const bool changed = !state.SameBesidesTime(state_);
  state_ = state;
  if (powerChanged) AskTelevision();
  // What the monitor reads first: also a frame that stopped (or started) reaching the screen, or a
  // refresh recent again after a slow one, even where the rest is as it was.
  const HealthSample sample = Sample();
  if (changed || Showing(sample) != showing_) Write(sample);
}

void PanelHealth::AskTelevision() {
  // A slow answer is not queued behind: a question that comes while one is running is dropped, and
  // a later heartbeat asks again.
  if (!panel_.television || asking_.isRunning()) return;
  asking_.setFuture(QtConcurrent::run(panel_.television));
}

void PanelHealth::Answered(std::optional<TelevisionPower> television) {
  // An answer that arrives after the last word must not write the file again.
  if (television == television_ || state_.ending) return;
  television_ = television;
  Write(Sample());
}

HealthSample PanelHealth::Sample() const {
  HealthSample sample{state_, std::nullopt, false, television_, panel_.now()};
  if (panel_.frame) {
    const TForm::Frame frame = panel_.frame();
    sample.frameDrawn = frame.lastPainted;
    // A change waiting 4 seconds still counts as painted; at 10 seconds it no longer does.
    const bool paintedSinceChange =
        !frame.changeWaitingSince || std::chrono::steady_clock::now() - *frame.changeWaitingSince < PaintWait;
    sample.frameCurrent = frame.exposed && frame.lastPainted && paintedSinceChange;
  }
  return sample;
}

void PanelHealth::Write(const HealthSample& sample) {
  // Readable by the node exporter's user; the service's umask keeps everything else private.
  const std::string failure = ReplaceFile(file_, MetricsText(info_, sample), 0644);
  // Only a different outcome is logged, so a full disk gives one line, not one a minute, and one
  // more when writing works again.
  if (failure != failure_) {
    WriteLog(failure.empty() ? "the health file " + file_ + " is written again"
                             : "cannot write the health file " + file_ + ": " + failure);
    failure_ = failure;
  }
  showing_ = Showing(sample);
  if (!state_.ending) heartbeat_.start(Heartbeat);
}
