/*
 * After a refresh, takes the captions the cells now show, lets numbers_ pick out the new ones and
 * hands these to the highlight and the chime. Either is null when its setting is off.
 */
#include "NewOrderCue.h"

#include "Label.h"

NewOrderCue::NewOrderCue(std::array<TLabel*, 4> cells, const std::string& noOrder, QColor formColor,
                         const OptionalSettings& settings)
    : cells_(cells), numbers_(noOrder) {
  if (settings.HighlightSeconds > 0)
    highlight_ = std::make_unique<CellHighlight>(cells, formColor, std::chrono::seconds(settings.HighlightSeconds));
  if (!settings.Chime.empty()) chime_ = std::make_unique<Chime>(settings.Chime);
}

void NewOrderCue::Refreshed() {
  NewOrderNumbers::Cells texts;
  for (std::size_t i = 0; i < cells_.size(); ++i) texts[i] = cells_[i]->Caption();
  const std::vector<int> fresh = numbers_.Refreshed(texts);
  // Told even when nothing is new, unlike the chime.
  if (highlight_) highlight_->Refreshed(fresh);
  if (chime_ && !fresh.empty()) chime_->Play();
}
