/*
 * Compares each refresh's ready cells with the previous ones kept in ready_: numbers that vanished
 * go to the front of called_, which holds no number twice and is cut to most_ at the end.
 */
#include "CalledNumbers.h"

#include <algorithm>

void CalledNumbers::ReadyCells(const std::vector<std::string>& cells, const std::string& none) {
  std::vector<std::string> ready;
  for (const std::string& number : cells)
    if (number != none && !number.empty()) ready.push_back(number);
  const auto among = [](const std::vector<std::string>& list, const std::string& number) {
    return std::find(list.begin(), list.end(), number) != list.end();
  };
  // In the cells' order: of two that leave at once, the older order counts as called first.
  for (const std::string& number : ready_) {
    if (among(ready, number)) continue;
    Remove(number);
    // With 12 and 15 gone at once, 12 goes in first and 15 before it: 15, 12.
    called_.insert(called_.begin(), number);
  }
  for (const std::string& number : ready) Remove(number);
  if (called_.size() > most_) called_.resize(most_);
  ready_ = std::move(ready);
}

void CalledNumbers::Forget() {
  called_.clear();
  ready_.clear();
}

void CalledNumbers::Remove(const std::string& number) {
  called_.erase(std::remove(called_.begin(), called_.end(), number), called_.end());
}
