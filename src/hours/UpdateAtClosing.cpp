/*
 * Notices that the program's file was replaced, by comparing its device and inode with those taken
 * at construction, and picks the moment to end for it. Opened makes the mark and starts the timer.
 * Closed stops the timer, removes the mark and leaves the ending to its caller, while Look, run by
 * the timer, ends the panel itself once the bounds have passed.
 */
#include "UpdateAtClosing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "FileDescriptor.h"
#include "Log.h"
#include "ProgramFile.h"
#include "SystemErrorText.h"

UpdateAtClosing::UpdateAtClosing(std::string markPath, std::string programPath, Panel panel, Bounds bounds)
    : mark_(std::move(markPath)), program_(std::move(programPath)), panel_(std::move(panel)), bounds_(bounds) {
  struct stat info {};
  // If this fails, inode_ stays 0 and Replaced answers false from then on.
  if (::stat(program_.c_str(), &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  look_.setTimerType(Qt::VeryCoarseTimer);
  connect(&look_, &QTimer::timeout, this, [this] { Look(); });
  Opened();
}

UpdateAtClosing::~UpdateAtClosing() {
  ::unlink(mark_.c_str());
}

void UpdateAtClosing::Opened() {
  look_.start(bounds_.look);
  // Nothing is written, and the descriptor closes on return. Without O_EXCL, a mark left by an
  // earlier run is simply taken over.
  const FileDescriptor mark(::open(mark_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!mark.Valid())
    WriteLog("cannot make the mark " + mark_ + " (" + SystemErrorText(errno) +
             "): a new version installed while the shop is open takes over at once");
}

bool UpdateAtClosing::Closed() {
  look_.stop();
  replacedSeen_.reset();
  ::unlink(mark_.c_str());
  const bool replaced = Replaced();
  if (replaced)
    WriteLog("a new version of " + program_ +
             " was installed while the shop was open: ending at the closing, so that the service starts it");
  return replaced;
}

bool UpdateAtClosing::Replaced() const {
  struct stat info {};
  // A path that can no longer be looked up counts as replaced too.
  return inode_ != 0 && (::stat(program_.c_str(), &info) != 0 || info.st_dev != device_ || info.st_ino != inode_);
}

void UpdateAtClosing::Look() {
  const auto now = std::chrono::steady_clock::now();
  if (!replacedSeen_) {
    if (Replaced()) replacedSeen_ = now;
    return;
  }
  const auto waited = now - *replacedSeen_;
  if (waited < bounds_.longest) return;
  const bool quiet = panel_.quiet && panel_.quiet();
  // With the default bounds, a quiet moment is enough from 24 h on, and from 26 h no quiet is
  // needed. The time counts from the look that first saw the new file, not from its installation.
  if (!quiet && waited < bounds_.longest + bounds_.quietWait) return;
  look_.stop();
  ::unlink(mark_.c_str());
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(bounds_.longest).count();
  WriteLog("a new version of " + program_ + " has waited " + std::to_string(hours) +
           " h for a closing that did not come: ending " +
           (quiet ? "now, with no order on the screen" : "now, though orders are on the screen") +
           ", so that the service starts it");
  if (panel_.end) panel_.end();
}

std::unique_ptr<UpdateAtClosing> UpdateAtClosingUnderTheService(UpdateAtClosing::Panel panel) {
  const char* mark = std::getenv("PAINEL_UPDATE_MARK");
  if (!mark || !*mark) return nullptr;
  return std::make_unique<UpdateAtClosing>(mark, ProgramFilePath(), std::move(panel));
}
