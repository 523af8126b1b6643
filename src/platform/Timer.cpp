#include "Timer.h"

#include <QMetaObject>
#include <QTimerEvent>

#include "Application.h"
#include "Exceptions.h"

TTimer::~TTimer() {
  if (timerId_ != 0) killTimer(timerId_);
}

void TTimer::SetInterval(int interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
  // A report of a failed tick goes when a later tick works; with no more ticks nothing else would
  // take it off the screen (a closed shop's panel all night).
  if (enabled) return;
  ++switchedOff_;
  if (Application) Application->WithdrawReport(this);
}

void TTimer::SetOnTimer(std::function<void(TTimer*)> handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (timerId_ != 0) killTimer(timerId_);
  timerId_ = 0;
  if (interval_ <= 0 || !enabled_ || !onTimer_) return;
  // Coarse timers may move a tick by up to 5 % of the interval.
  timerId_ = startTimer(interval_, Qt::PreciseTimer);
  // "Não há timers suficientes"
  if (timerId_ == 0) throw EOutOfResources("N\xE3o h\xE1 timers suficientes");
}

void TTimer::TickNow() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (timerId_ != 0) Tick();
      },
      Qt::QueuedConnection);
}

void TTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timerId_) Tick();
}

void TTimer::Tick() {
  if (inHandler_ || (Application && Application->Terminating())) return;
  inHandler_ = true;
  const unsigned switchedOff = switchedOff_;
  try {
    onTimer_(this);
    // The handler works again: a report of an earlier failed tick is out of date.
    if (Application) Application->WithdrawReport(this);
  } catch (...) {
    // What happened while the tick waited comes first: an Esc or a stop request then ends the
    // program instead of waiting behind a report that nobody will read.
    if (Application) Application->ProcessMessages();
    // Reported once this tick has returned: the system does not fire a timer again while its
    // own event is being handled, and ticks must go on under the report.
    QMetaObject::invokeMethod(
        this,
        [this, error = std::current_exception(), switchedOff] {
          if (switchedOff == switchedOff_) Application->HandleException(this, error);
        },
        Qt::QueuedConnection);
  }
  inHandler_ = false;
  if (Application) Application->TimerTicked();
}
