/*
 * Compares the numbers now in the cells with the set kept from the previous call, then replaces
 * that set; a new number in two cells yields both positions.
 */
#include "NewOrderNumbers.h"

std::vector<int> NewOrderNumbers::Refreshed(const Cells& cells) {
  std::set<std::string> now;
  for (const auto& text : cells)
    if (!text.empty() && text != noOrder_) now.insert(text);
  std::vector<int> fresh;
  if (shown_) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto& text = cells[i];
      if (now.count(text) && !shown_->count(text)) fresh.push_back(static_cast<int>(i));
    }
  }
  shown_ = std::move(now);
  return fresh;
}
