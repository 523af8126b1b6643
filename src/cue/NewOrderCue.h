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
#include "NewOrderNumbers.h"
#include "Voice.h"

class TLabel;

class NewOrderCue {
 public:
  struct Settings {
    std::chrono::seconds highlight{0};  // how long a new number's cell is highlighted; 0: never
    std::string chime;                  // "": none; "on": the built-in one; else a sound file's path
    bool voice = false;                 // each new number called out
    CallSettings sound;                 // the call's wording and voice; its volume and device the chime's too
    bool On() const { return highlight.count() > 0 || !chime.empty() || voice; }

    static constexpr int MostHighlightSeconds = 60;
  };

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
