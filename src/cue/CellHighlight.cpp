/*
 * Keeps a deadline for each highlighted caption rather than for each cell. A refresh sets or
 * renews deadlines, and both it and the timer drop finished entries before repainting the cells
 * from what is left. The timer alone flips the phase, which all highlighted cells share.
 */
#include "CellHighlight.h"

#include <QTimerEvent>
#include <algorithm>

#include "Label.h"

namespace {
constexpr int BlinkMs = 500;
}

CellHighlight::CellHighlight(std::vector<TLabel*> cells, QColor formColor, std::chrono::seconds length)
    : cells_(std::move(cells)), formColor_(formColor), length_(length) {}

void CellHighlight::Refreshed(const std::vector<int>& fresh) {
  const auto now = Clock::now();
  for (const int i : fresh) until_[cells_[static_cast<std::size_t>(i)]->Caption()] = now + length_;
  Forget(now);
  if (!fresh.empty()) {
    // A new number shows inverted at once, and blinks from there.
    inverted_ = true;
    // Starting a running timer restarts it, so the inverted look lasts a whole interval even when
    // a refresh falls just before a tick.
    blink_.start(BlinkMs, Qt::PreciseTimer, this);
  }
  Show();
}

void CellHighlight::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) return QObject::timerEvent(event);
  inverted_ = !inverted_;
  Forget(Clock::now());
  Show();
}

// Numbers whose time is up, or that no cell shows any more.
void CellHighlight::Forget(Clock::time_point now) {
  std::erase_if(until_, [&](const auto& entry) {
    const bool shown =
        std::any_of(cells_.begin(), cells_.end(), [&](TLabel* cell) { return cell->Caption() == entry.first; });
    return !shown || entry.second <= now;
  });
  // Show still has to follow: with no entries left it clears every cell, whatever phase the
  // blinking stopped in.
  if (until_.empty()) blink_.stop();
}

void CellHighlight::Show() {
  for (TLabel* cell : cells_) {
    const bool highlighted = inverted_ && until_.count(cell->Caption());
    cell->SetHighlight(highlighted ? std::optional<QColor>(formColor_) : std::nullopt);
  }
}
