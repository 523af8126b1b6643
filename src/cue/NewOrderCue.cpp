/*
 * Reads the cells' captions after a refresh, lets numbers_ pick the new ones and hands that one
 * result to whichever cues exist. A cue that is off is a null pointer, so each use is guarded.
 */
#include "NewOrderCue.h"

#include "Label.h"

NewOrderCue::NewOrderCue(std::vector<TLabel*> cells, const std::string& noOrder, QColor formColor,
                         const Settings& settings)
    : cells_(std::move(cells)), noOrder_(noOrder), numbers_(noOrder) {
  if (settings.highlight.count() > 0)
    highlight_ = std::make_unique<CellHighlight>(cells_, formColor, settings.highlight);
  if (!settings.chime.empty())
    chime_ = std::make_unique<Chime>(settings.chime, settings.sound.volume, settings.sound.device);
  // Room for two panels' numbers: four cells give 8.
  if (settings.voice)
    voice_ = std::make_unique<Voice>([this] { return chime_ && chime_->Playing(); }, settings.sound, 2 * cells_.size());
}

void NewOrderCue::Refreshed() {
  NewOrderNumbers::Cells texts;
  for (const TLabel* cell : cells_) texts.push_back(cell->Caption());
  const std::vector<int> fresh = numbers_.Refreshed(texts);
  if (highlight_) highlight_->Refreshed(fresh);
  // Before the voice is told, so that its thread finds the chime already playing and waits.
  if (chime_ && !fresh.empty()) chime_->Play();
  if (voice_) {
    std::vector<std::string> called, shown;
    for (const int cell : fresh) called.push_back(texts[static_cast<std::size_t>(cell)]);
    for (const auto& text : texts)
      if (!text.empty() && text != noOrder_) shown.push_back(text);
    // Called even when nothing is new, because the voice drops waiting numbers that are missing
    // from `shown`.
    voice_->Refreshed(called, shown);
  }
}
