#include "FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "SystemErrorText.h"

std::string ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
  // A temporary name of its own, made by this call and no one else (O_EXCL): in a folder that
  // others may write, such as /tmp, a file, link or pipe they placed there first is never reused.
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return SystemErrorText(errno);
  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  for (std::size_t done = 0; !error && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && !error) error = errno;
  // The rename replaces whatever name stood at `path`, a link included, and follows none.
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(temporary.c_str());
  return error ? SystemErrorText(error) : "";
}
