#include "SettingsFileAccess.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FileAccess.h"

namespace {

std::string Folder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where the file is created: a link beside the program names the file elsewhere.
std::string CreatedAt(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char target[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
  if (length <= 0) return path;
  const std::string named(target, static_cast<std::size_t>(length));
  return named.front() == '/' ? named : Folder(path) + "/" + named;
}

// The first folder on the way to `path` that `user` may not pass through, with its owner and mode;
// empty when the way is open (or ends at a folder that does not exist, which is said elsewhere).
std::string ClosedFolderOnTheWay(const std::string& path, const FileUser& user) {
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  const std::string last = Folder(absolute);
  for (std::size_t end = 0; end != std::string::npos;) {
    end = absolute.find('/', end + 1);
    const std::string folder = end == std::string::npos || end > last.size() ? last : absolute.substr(0, end);
    struct stat info {};
    if (::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0) return {};
    if (!Permits(info, user, S_IXUSR)) return "the folder " + folder + " is closed to it (" + OwnerAndMode(info) + ")";
    if (folder == last) break;
  }
  return {};
}

std::string ProblemFor(const std::string& path, const FileUser& user) {
  // The kernel checks every folder on the way, to the link beside the program and to the file.
  for (const std::string& way : {path, CreatedAt(path)})
    if (const std::string closed = ClosedFolderOnTheWay(way, user); !closed.empty())
      return "the settings file " + path + " cannot be reached by " + user.name + ": " + closed;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "the settings file " + path + " is a folder";
    if (!Permits(info, user, S_IRUSR))
      return "the settings file " + path + " cannot be read by " + user.name + " (" + OwnerAndMode(info) + ")";
    return {};
  }
  const std::string folder = Folder(CreatedAt(path));
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return "the folder " + folder + " of the settings file does not exist";
  if (!Permits(folderInfo, user, S_IWUSR) || !Permits(folderInfo, user, S_IXUSR))
    return "the settings file " + path + " does not exist and " + user.name + " cannot create it: the folder " +
           folder + " is not writable (" + OwnerAndMode(folderInfo) + ")";
  return {};
}

}  // namespace

std::string SettingsFileProblem(const std::string& path) {
  return ProblemFor(path, RunningUser());
}

std::string SettingsFileProblemFor(const std::string& path, const std::string& user) {
  return ProblemFor(path, SystemUser(user));
}
