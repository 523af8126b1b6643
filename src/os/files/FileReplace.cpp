#include "FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "FileDescriptor.h"
#include "SystemErrorText.h"

std::string ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
  // A temporary name of its own, made by this call and no one else (O_EXCL): in a folder that
  // others may write, such as /tmp, a file, link or pipe they placed there first is never reused.
  std::string temporary = path + ".XXXXXX";
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.Valid()) return SystemErrorText(errno);
  int error = ::fchmod(file.Get(), mode) == 0 ? 0 : errno;
  for (std::size_t done = 0; !error && done < text.size();) {
    const ssize_t n = ::write(file.Get(), text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (!file.Close() && !error) error = errno;
  // The rename replaces whatever name stood at `path`, a link included, and follows none.
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) ::unlink(temporary.c_str());
  return error ? SystemErrorText(error) : "";
}
