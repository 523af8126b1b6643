// A new number is noticed across a room: for a few seconds its cell shows the number in the form's
// colour on a white block, alternating with the normal look every 500 ms. A number that leaves
// stops being highlighted at once; one that moves to another cell keeps its highlight. A timer runs
// only while a highlight lasts, and when the last one ends every cell looks as it did without.
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QObject>
#include <chrono>
#include <map>
#include <string>
#include <vector>

class TLabel;

class CellHighlight : public QObject {
 public:
  CellHighlight(std::vector<TLabel*> cells, QColor formColor, std::chrono::seconds length);

  // After a successful refresh: the positions of the cells whose number is new.
  void Refreshed(const std::vector<int>& fresh);
  bool Active() const { return !until_.empty(); }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  using Clock = std::chrono::steady_clock;
  void Forget(Clock::time_point now);
  void Show();

  std::vector<TLabel*> cells_;
  QColor formColor_;
  Clock::duration length_;
  std::map<std::string, Clock::time_point> until_;  // highlighted numbers and when they end
  QBasicTimer blink_;
  bool inverted_ = false;
};
