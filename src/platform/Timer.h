// A repeating timer. Changing its interval, enabled state or handler re-arms it; it runs only with
// an interval above 0, enabled and with a handler. A tick never starts inside the handling of the
// previous one, and none starts once the program has been asked to end. A report of a failed tick
// is taken back when the timer is switched off, and not shown when it was switched off meanwhile.
#pragma once

#include <QObject>
#include <functional>

class TTimer : public QObject {
 public:
  TTimer() = default;
  ~TTimer() override;

  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  // Each throws EOutOfResources when the system cannot start the timer.
  void SetInterval(int interval);
  void SetEnabled(bool enabled);
  void SetOnTimer(std::function<void(TTimer*)> handler);
  // A tick as soon as the program is idle, as if the interval had passed, when the timer runs.
  void TickNow();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void UpdateTimer();
  void Tick();

  int interval_ = 1000;
  bool enabled_ = true;
  std::function<void(TTimer*)> onTimer_;
  int timerId_ = 0;
  bool inHandler_ = false;
  unsigned switchedOff_ = 0;  // how often it was switched off, which makes earlier reports out of date
};
