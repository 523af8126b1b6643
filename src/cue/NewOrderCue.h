// What a new order number gets beyond being shown, each when its setting is on: its cell
// highlighted for a while, and one chime for a refresh that shows any. The panel makes one only
// when one of them is on, so that with both off none of it exists.
#pragma once

#include <QColor>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "CellHighlight.h"
#include "Chime.h"
#include "NewOrderNumbers.h"

class TLabel;

class NewOrderCue {
 public:
  // `highlight`: how long a new number's cell is highlighted, 0 for never; `chime`: "" for none,
  // "on" for the built-in one, or the path of a sound file.
  NewOrderCue(std::array<TLabel*, 4> cells, const std::string& noOrder, QColor formColor,
              std::chrono::seconds highlight, const std::string& chime);

  // After a successful refresh has written the cells.
  void Refreshed();

 private:
  std::array<TLabel*, 4> cells_;
  NewOrderNumbers numbers_;
  std::unique_ptr<CellHighlight> highlight_;
  std::unique_ptr<Chime> chime_;
};
