/*
 * Writes the whole text to a temporary file and renames it into place only if every step before
 * succeeded; the first error is kept and returned as text.
 */
#include "FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
  // One writer per file, so a fixed temporary name serves; a leftover of a crash is overwritten.
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return std::strerror(errno);
  // The umask can narrow the mode given to open, and a leftover file keeps its old one.
  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  for (std::size_t done = 0; !error && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(temporary.c_str());
  return error ? std::strerror(error) : "";
}
