#include "CellGrid.h"

#include "Form.h"
#include "GridPlaces.h"
#include "Image.h"
#include "Label.h"
#include "Shape.h"

CellGrid::CellGrid(TForm& form, Panel panel, int count, const Look& look) : form_(form), panel_(panel) {
  headings_.assign(panel.headings.begin(), panel.headings.end());
  numbers_.assign(panel.numbers.begin(), panel.numbers.end());
  bars_.assign(panel.bars.begin(), panel.bars.end());
  // Made without a place: LayOut places them for the screen.
  const auto label = [&](const QFont& font, const std::string& text) {
    return ownLabels_.emplace_back(std::make_unique<TLabel>(form, QRect(), akLeft | akTop, font, look.color, text))
        .get();
  };
  while (numbers_.size() < static_cast<std::size_t>(count)) {
    headings_.push_back(label(look.headingFont, look.heading));
    TLabel* number = label(look.numberFont, look.noOrder);
    // As the form's own numbers in the fit layout, which the grid needs.
    number->SetShrinkToFit(true);
    numbers_.push_back(number);
  }
  // Bars enough for the arrangement with the most: two columns (a screen may turn).
  while (bars_.size() < static_cast<std::size_t>(count / 2))
    bars_.push_back(ownBars_.emplace_back(std::make_unique<TShape>(form, QRect(), 0, look.color)).get());
}

CellGrid::~CellGrid() = default;

QSize CellGrid::LayOut(QSize screen) {
  return LayOut(PlaceCells(static_cast<int>(numbers_.size()), screen));
}

QSize CellGrid::LayOut(const GridPlaces& places) {
  form_.FitComposition(places.composition);
  panel_.picture->Resize(places.composition);
  panel_.picture->SetBounds(QRect(QPoint(0, 0), places.composition));
  for (std::size_t i = 0; i < places.cells.size(); ++i) {
    headings_[i]->SetBounds(places.cells[i].heading);
    numbers_[i]->SetBounds(places.cells[i].number);
  }
  for (std::size_t i = 0; i < bars_.size(); ++i) bars_[i]->SetBounds(i < places.bars.size() ? places.bars[i] : QRect());
  if (panel_.more) panel_.more->SetBounds(places.more);
  // Placed anew whenever the screen changes: the anchor rules start from here.
  form_.TakeAnchorRules();
  return places.composition;
}
