#include "SettingsFileAccess.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string ProblemFor(const std::string& path, const FileUser& user) {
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
