// What a new order number gets beyond being shown, each when its setting is on: its cell
// highlighted for a while, one chime for a refresh that shows any, and its number called out after
// the chime. The panel makes one only when one of them is on, so that with all off none of it
// exists.
#pragma once

#include <QColor>
#include <chrono>
#include <memory>
#include <string>

#include "CellHighlight.h"
#include "Chime.h"
#include "CueSettings.h"
#include "NewOrderNumbers.h"
#include "Voice.h"

class TLabel;

class NewOrderCue {
 public:
  using Settings = CueSettings;

  NewOrderCue(std::vector<TLabel*> cells, const std::string& noOrder, QColor formColor, const Settings& settings);

  // After a successful refresh has written the cells.
  void Refreshed();

 private:
  std::vector<TLabel*> cells_;
  std::string noOrder_;
  NewOrderNumbers numbers_;
  std::unique_ptr<CellHighlight> highlight_;
  std::unique_ptr<Chime> chime_;
  std::unique_ptr<Voice> voice_;  // after the chime: it waits for it
};
