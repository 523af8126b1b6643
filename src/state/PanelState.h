// What the panel is doing, as a monitor reads it: the log keeps it up to date at every change of
// state and at every refresh, and hands it to whoever follows it (the health file).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// Why the refreshes fail while they do: the database cannot be reached (the client library's own
// errors), a lock holds the table past the session's lock wait, the statement runs past its time on
// the server, or the server answers with another error.
enum class RefreshFailure { None, Unreachable, TableLocked, TooSlow, Other };

struct PanelState {
  using Clock = std::chrono::system_clock;

  // The last refresh, or the connection at start, reached the database.
  bool databaseUp = false;
  std::optional<Clock::time_point> lastRefresh;  // the last successful one
  std::uint64_t failedRefreshes = 0;
  RefreshFailure failure = RefreshFailure::None;  // of the last refresh
  int ordersShown = 0;
  // Those flagged beyond the cells, as far as the refresh counts them; known only with [Display] More.
  std::optional<int> ordersWaiting;
  // Those being prepared at the last refresh, as far as it reads them; known only with [Display] Preparing.
  std::optional<int> ordersPreparing;
  bool screenPresent = true;
  bool shopOpen = true;
  // False only while the shop is closed and some way powered the screen down.
  bool screenPowered = true;
  std::optional<Clock::time_point> opensAt;  // while closed, when it opens next
  bool ending = false;

  // Equal but for the time of the last refresh, which moves at every one.
  bool SameBesidesTime(const PanelState& other) const {
    return databaseUp == other.databaseUp && lastRefresh.has_value() == other.lastRefresh.has_value() &&
           failedRefreshes == other.failedRefreshes && failure == other.failure && ordersShown == other.ordersShown &&
           ordersWaiting == other.ordersWaiting && ordersPreparing == other.ordersPreparing &&
           screenPresent == other.screenPresent && shopOpen == other.shopOpen && screenPowered == other.screenPowered &&
           opensAt == other.opensAt && ending == other.ending;
  }
};
