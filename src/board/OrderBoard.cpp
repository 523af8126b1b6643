/*
 * Creates the board's labels and divider on the form, places them where PlaceBoard says and fills
 * in their captions. LayOut may run again for another screen, so the preparing numbers are kept
 * and shown anew; the called ones come from calledNumbers_, which ReadyCells and Forget change
 * before ShowCalled sets the captions.
 */
#include "OrderBoard.h"

#include "BoardPlaces.h"
#include "CellGrid.h"
#include "Form.h"
#include "Label.h"
#include "Shape.h"

namespace {

QFont Sized(QFont font, int height) {
  font.setPixelSize(height);
  return font;
}

}  // namespace

OrderBoard::OrderBoard(TForm& form, CellGrid& grid, const BoardSettings& settings, const Look& look)
    : form_(form), grid_(grid), settings_(settings), look_(look), calledNumbers_(std::size_t(settings.Called)) {
  divider_ = std::make_unique<TShape>(form, QRect(), 0, look.color);
  readyHeading_ = Label(look.headingFont, settings.ReadyHeading);
  if (!settings.Preparing.empty()) preparingHeading_ = Label(look.headingFont, settings.PreparingHeading);
  if (settings.Called > 0) {
    calledHeading_ = Label(look.headingFont, settings.CalledHeading);
    for (int i = 0; i < settings.Called; ++i) called_.push_back(Label(Sized(look.numberFont, CalledNumberHeight), ""));
  }
}

// Defined here, where TLabel and TShape are complete types, as the unique_ptr members need to
// delete them.
OrderBoard::~OrderBoard() = default;

TLabel* OrderBoard::Label(const QFont& font, const std::string& text) {
  // labels_ owns the label; the returned pointer stays good as the vector grows, since only the
  // unique_ptr moves.
  TLabel* label =
      labels_.emplace_back(std::make_unique<TLabel>(form_, QRect(), akLeft | akTop, font, look_.color, text)).get();
  label->SetShrinkToFit(true);
  return label;
}

QSize OrderBoard::LayOut(QSize screen) {
  const BoardPlaces places =
      PlaceBoard(static_cast<int>(grid_.Numbers().size()), screen, preparingHeading_ != nullptr, settings_.Called);
  const QSize composition = grid_.LayOut(places.ready);
  pictureArea_ = places.picture;
  divider_->SetBounds(places.divider);
  readyHeading_->SetBounds(places.readyHeading);
  if (preparingHeading_) {
    preparingHeading_->SetBounds(places.preparingHeading);
    // A screen of another shape holds another number of them: made as needed, kept when fewer fit.
    const QFont font = Sized(look_.numberFont, PreparingNumberHeight);
    while (preparing_.size() < places.preparing.size()) preparing_.push_back(Label(font, ""));
    // Labels left over from a screen with more slots get an empty rectangle.
    for (std::size_t i = 0; i < preparing_.size(); ++i)
      preparing_[i]->SetBounds(i < places.preparing.size() ? places.preparing[i] : QRect());
    // Set before ShowPreparing, which shares the kept numbers out over this many slots.
    preparingShown_ = places.preparing.size();
    ShowPreparing(preparingNumbers_, morePreparing_);
  }
  if (calledHeading_) {
    calledHeading_->SetBounds(places.calledHeading);
    // PlaceBoard returns exactly settings_.Called slots, one for each label the constructor made,
    // so the index stays in range.
    for (std::size_t i = 0; i < called_.size(); ++i) called_[i]->SetBounds(places.called[i]);
  }
  // The grid took the rules before the board's controls were placed.
  form_.TakeAnchorRules();
  return composition;
}

void OrderBoard::ShowPreparing(const std::vector<std::string>& numbers, bool more) {
  // Kept even before the first LayOut, when there are no labels yet to show them.
  preparingNumbers_ = numbers;
  morePreparing_ = more;
  const std::size_t spots = preparingShown_;
  // All of them when they fit; else the last slot counts those it has no room for.
  const bool overflow = numbers.size() > spots;
  // Ten numbers in eight slots: seven are shown and the eighth slot reads "+3".
  const std::size_t shown = overflow && spots > 0 ? spots - 1 : std::min(numbers.size(), spots);
  for (std::size_t i = 0; i < preparing_.size(); ++i) {
    std::string text;
    if (i < shown) {
      text = numbers[i];
    } else if (i == shown && overflow) {
      text = "+" + std::to_string(numbers.size() - shown) + (more ? " ou mais" : "");
    }
    preparing_[i]->SetCaption(text);
  }
}

void OrderBoard::ReadyCells(const std::vector<std::string>& cells, const std::string& none) {
  // With settings_.Called at 0 there are no labels, so nothing is tracked.
  if (called_.empty()) return;
  calledNumbers_.ReadyCells(cells, none);
  ShowCalled();
}

void OrderBoard::Forget() {
  calledNumbers_.Forget();
  ShowCalled();
}

void OrderBoard::ShowCalled() {
  const std::vector<std::string>& newest = calledNumbers_.Newest();
  for (std::size_t i = 0; i < called_.size(); ++i) called_[i]->SetCaption(i < newest.size() ? newest[i] : "");
}
