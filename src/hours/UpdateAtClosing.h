// A new version of the panel, installed while the shop is open, takes over at the closing (or at
// the next boot): never in front of the customers. While the shop is open the panel keeps a mark
// in its runtime folder, which tells the package's scripts not to restart it; at the closing, a
// panel whose program file was replaced since it started ends, and its service starts the new one.
// Only under the package's units, which name the mark (PAINEL_UPDATE_MARK): started by hand, the
// panel is nobody's to start again.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

class UpdateAtClosing {
 public:
  // The panel starts open: the mark is made at once. `programPath` is the program's installed file.
  UpdateAtClosing(std::string markPath, std::string programPath);
  ~UpdateAtClosing();
  UpdateAtClosing(const UpdateAtClosing&) = delete;
  UpdateAtClosing& operator=(const UpdateAtClosing&) = delete;

  void Opened();
  // The mark removed; true when the program file was replaced since the start, which the log says.
  bool Closed();

 private:
  std::string mark_;
  std::string program_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// The unit's mark for this program, or none outside the package's units.
std::unique_ptr<UpdateAtClosing> UpdateAtClosingUnderTheService();
