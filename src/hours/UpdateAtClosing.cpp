#include "UpdateAtClosing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Log.h"
#include "ProgramFile.h"
#include "SystemErrorText.h"

UpdateAtClosing::UpdateAtClosing(std::string markPath, std::string programPath)
    : mark_(std::move(markPath)), program_(std::move(programPath)) {
  struct stat info {};
  if (::stat(program_.c_str(), &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  Opened();
}

UpdateAtClosing::~UpdateAtClosing() {
  ::unlink(mark_.c_str());
}

void UpdateAtClosing::Opened() {
  const int fd = ::open(mark_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    WriteLog("cannot make the mark " + mark_ + " (" + SystemErrorText(errno) +
             "): a new version installed while the shop is open takes over at once");
    return;
  }
  ::close(fd);
}

bool UpdateAtClosing::Closed() {
  ::unlink(mark_.c_str());
  struct stat info {};
  const bool replaced =
      inode_ != 0 && (::stat(program_.c_str(), &info) != 0 || info.st_dev != device_ || info.st_ino != inode_);
  if (replaced)
    WriteLog("a new version of " + program_ +
             " was installed while the shop was open: ending at the closing, so that the service starts it");
  return replaced;
}

std::unique_ptr<UpdateAtClosing> UpdateAtClosingUnderTheService() {
  const char* mark = std::getenv("PAINEL_UPDATE_MARK");
  if (!mark || !*mark) return nullptr;
  return std::make_unique<UpdateAtClosing>(mark, ProgramFilePath());
}
