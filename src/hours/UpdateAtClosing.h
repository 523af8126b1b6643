// A new version of the panel, installed while the shop is open, takes over at the closing (or at
// the next boot): never in front of the customers. While the shop is open the panel keeps a mark
// in its runtime folder, which tells the package's scripts not to restart it; at the closing, a
// panel whose program file was replaced since it started ends, and its service starts the new one.
// Only under the package's units, which name the mark (PAINEL_UPDATE_MARK): started by hand, the
// panel is nobody's to start again.
//
// The wait has a bound: hours that never close, or a clock that is never believed, would keep a
// security update out for ever. A version that has waited a day without a closing takes over at
// the first quiet moment after that (no order on the screen), and two hours later whatever shows.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct UpdateWaitBounds {
  std::chrono::milliseconds look{std::chrono::minutes(10)};    // how often the program file is looked at
  std::chrono::milliseconds longest{std::chrono::hours(24)};   // the longest wait for a closing
  std::chrono::milliseconds quietWait{std::chrono::hours(2)};  // then the longest wait for a quiet moment
};

class UpdateAtClosing : public QObject {
 public:
  struct Panel {
    std::function<bool()> quiet;  // whether no order is on the screen now
    std::function<void()> end;    // ends the panel, for its service to start the new version
  };
  using Bounds = UpdateWaitBounds;

  // The panel starts open: the mark is made at once. `programPath` is the program's installed file.
  UpdateAtClosing(std::string markPath, std::string programPath, Panel panel, Bounds bounds = {});
  ~UpdateAtClosing() override;
  UpdateAtClosing(const UpdateAtClosing&) = delete;
  UpdateAtClosing& operator=(const UpdateAtClosing&) = delete;

  void Opened();
  // The mark removed; true when the program file was replaced since the start, which the log says.
  bool Closed();

 private:
  bool Replaced() const;
  void Look();

  std::string mark_;
  std::string program_;
  Panel panel_;
  Bounds bounds_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::optional<std::chrono::steady_clock::time_point> replacedSeen_;  // while open
  QTimer look_;
};

// The unit's mark for this program, or none outside the package's units.
std::unique_ptr<UpdateAtClosing> UpdateAtClosingUnderTheService(UpdateAtClosing::Panel panel);
