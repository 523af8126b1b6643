#include "NewOrderCue.h"

#include "Label.h"

NewOrderCue::NewOrderCue(std::array<TLabel*, 4> cells, const std::string& noOrder, QColor formColor,
                         std::chrono::seconds highlight, const std::string& chime)
    : cells_(cells), numbers_(noOrder) {
  if (highlight.count() > 0) highlight_ = std::make_unique<CellHighlight>(cells, formColor, highlight);
  if (!chime.empty()) chime_ = std::make_unique<Chime>(chime);
}

void NewOrderCue::Refreshed() {
  NewOrderNumbers::Cells texts;
  for (std::size_t i = 0; i < cells_.size(); ++i) texts[i] = cells_[i]->Caption();
  const std::vector<int> fresh = numbers_.Refreshed(texts);
  if (highlight_) highlight_->Refreshed(fresh);
  if (chime_ && !fresh.empty()) chime_->Play();
}
