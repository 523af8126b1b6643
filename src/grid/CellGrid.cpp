#include "CellGrid.h"

#include "Form.h"
#include "GridPlaces.h"
#include "Image.h"
#include "Label.h"
#include "Shape.h"

CellGrid::CellGrid(TForm& form, Panel panel, int count, const Look& look)
    : form_(form), panel_(panel), count_(count) {
  const GridPlaces places = PlaceCells(count, QSize(1024, 768));
  headings_.assign(panel.headings.begin(), panel.headings.end());
  numbers_.assign(panel.numbers.begin(), panel.numbers.end());
  bars_.assign(panel.bars.begin(), panel.bars.end());
  // Made in their places for a landscape screen; LayOut places them for the real one.
  for (std::size_t i = panel.headings.size(); i < places.cells.size(); ++i) {
    const CellPlaces& cell = places.cells[i];
    headings_.push_back(
        ownLabels_
            .emplace_back(std::make_unique<TLabel>(form, cell.heading, akLeft | akTop, look.headingFont,
                                                   look.color, look.heading))
            .get());
    TLabel* number = ownLabels_
                         .emplace_back(std::make_unique<TLabel>(form, cell.number, akLeft | akTop,
                                                                look.numberFont, look.color, look.noOrder))
                         .get();
    number->SetShrinkToFit(true);
    numbers_.push_back(number);
  }
  // Bars enough for the arrangement with the most: two columns (a screen may turn).
  const std::size_t mostBars = static_cast<std::size_t>(count / 2);
  for (std::size_t i = bars_.size(); i < mostBars; ++i)
    bars_.push_back(ownBars_.emplace_back(std::make_unique<TShape>(form, QRect(), 0, look.color)).get());
  for (TLabel* number : panel.numbers) number->SetShrinkToFit(true);
}

CellGrid::~CellGrid() = default;

QSize CellGrid::LayOut(QSize screen) {
  const GridPlaces places = PlaceCells(count_, screen);
  form_.FitComposition(places.composition);
  panel_.picture->Resize(places.composition);
  panel_.picture->SetBounds(QRect(QPoint(0, 0), places.composition));
  for (std::size_t i = 0; i < places.cells.size(); ++i) {
    headings_[i]->SetBounds(places.cells[i].heading);
    numbers_[i]->SetBounds(places.cells[i].number);
  }
  for (std::size_t i = 0; i < bars_.size(); ++i)
    bars_[i]->SetBounds(i < places.bars.size() ? places.bars[i] : QRect());
  if (panel_.more) panel_.more->SetBounds(places.more);
  // Placed anew whenever the screen changes: the anchor rules start from here.
  form_.TakeAnchorRules();
  return places.composition;
}
