// Which order numbers a refresh shows for the first time: a number is new when a cell shows it now
// and no cell showed it after the previous successful refresh. A number that only moves to another
// cell is not new; the first refresh announces nothing (nobody saw those numbers being called);
// empty cells and the "no order" text are never new. Only successful refreshes are given to it, so
// a failed one announces nothing and forgets nothing.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

class NewOrderNumbers {
 public:
  using Cells = std::vector<std::string>;

  explicit NewOrderNumbers(std::string noOrder) : noOrder_(std::move(noOrder)) {}

  // The cells after a successful refresh; returns the positions of the cells whose number is new.
  std::vector<int> Refreshed(const Cells& cells);

 private:
  std::string noOrder_;
  std::optional<std::set<std::string>> shown_;
};
