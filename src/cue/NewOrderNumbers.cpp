#include "NewOrderNumbers.h"

std::vector<int> NewOrderNumbers::Refreshed(const Cells& cells) {
  std::set<std::string> now;
  for (const auto& text : cells)
    if (!text.empty() && text != noOrder_) now.insert(text);
  std::vector<int> fresh;
  if (shown_) {
    for (int i = 0; i < 4; ++i) {
      const auto& text = cells[static_cast<std::size_t>(i)];
      if (now.count(text) && !shown_->count(text)) fresh.push_back(i);
    }
  }
  shown_ = std::move(now);
  return fresh;
}
