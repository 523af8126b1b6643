/*
 * Says in one sentence why an account could not read the settings file, or create it if it is
 * missing; an empty answer means no obstacle was found. Both public functions share ProblemFor and
 * differ only in whose identity they gather, the running process or a named user. The answer is
 * worked out from owner, group and mode bits without opening the file, which is what allows asking
 * on behalf of another user.
 */
#include "SettingsFileAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Exceptions.h"

namespace {

struct Identity {
  std::string name;
  uid_t uid;
  std::vector<gid_t> groups;
};

std::string UserName(uid_t uid) {
  // An id without an entry in the user database is shown as its number.
  if (const passwd* entry = ::getpwuid(uid)) return entry->pw_name;
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  if (const group* entry = ::getgrgid(gid)) return entry->gr_name;
  return std::to_string(gid);
}

Identity RunningProgram() {
  // The effective ids are the ones file access is judged by. The effective group goes in first
  // because getgroups need not include it; a duplicate does no harm in a list that is only
  // searched.
  Identity identity{UserName(::geteuid()), ::geteuid(), {::getegid()}};
  const int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> more(static_cast<std::size_t>(count));
    if (::getgroups(count, more.data()) == count) identity.groups.insert(identity.groups.end(), more.begin(), more.end());
  }
  return identity;
}

Identity SystemUser(const std::string& name) {
  const passwd* entry = ::getpwnam(name.c_str());
  // Without an entry there is no uid or group to judge by, so this throws rather than returning a
  // problem text.
  if (!entry) throw Exception("there is no user " + name);
  Identity identity{name, entry->pw_uid, {}};
  int count = 32;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // A negative result means more than 32 groups; count then holds the number needed, and the
  // second call fills the enlarged list.
  if (::getgrouplist(name.c_str(), entry->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    ::getgrouplist(name.c_str(), entry->pw_gid, groups.data(), &count);
  }
  // Cuts the list to the groups really found, since the unused places hold 0, which is a real
  // group id.
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  identity.groups = std::move(groups);
  return identity;
}

// The permission check of the kernel for `identity`, from the owner, group and mode bits.
bool Permits(const struct stat& info, const Identity& identity, mode_t ownerBit) {
  if (identity.uid == 0) return true;
  // Exactly one class of bits decides, the first that matches. With mode 0604 a group member is
  // refused, although others may read.
  if (info.st_uid == identity.uid) return info.st_mode & ownerBit;
  const bool inGroup =
      std::find(identity.groups.begin(), identity.groups.end(), info.st_gid) != identity.groups.end();
  // The owner's bit shifted by 3 is the group's and by 6 the others': 0400 becomes 0040 and 0004.
  if (inGroup) return info.st_mode & (ownerBit >> 3);
  return info.st_mode & (ownerBit >> 6);
}

std::string OwnerAndMode(const struct stat& info) {
  char mode[8];
  // The mask drops the file type, so 0100640 is shown as 0640.
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return "owner " + UserName(info.st_uid) + ", group " + GroupName(info.st_gid) + ", mode " + mode;
}

std::string Folder(const std::string& path) {
  // "panel.ini" gives ".", "/panel.ini" gives "/" and "/etc/panel.ini" gives "/etc".
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ProblemFor(const std::string& path, const Identity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "the settings file " + path + " is a folder";
    if (!Permits(info, identity, S_IRUSR))
      return "the settings file " + path + " cannot be read by " + identity.name + " (" + OwnerAndMode(info) + ")";
    return {};
  }
  const std::string folder = Folder(path);
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return "the folder " + folder + " of the settings file does not exist";
  // Creating a file needs both write and search permission on its folder.
  if (!Permits(folderInfo, identity, S_IWUSR) || !Permits(folderInfo, identity, S_IXUSR))
    return "the settings file " + path + " does not exist and " + identity.name + " cannot create it: the folder " +
           folder + " is not writable (" + OwnerAndMode(folderInfo) + ")";
  return {};
}

}  // namespace

std::string SettingsFileProblem(const std::string& path) {
  return ProblemFor(path, RunningProgram());
}

// Throws Exception when the user does not exist.
std::string SettingsFileProblemFor(const std::string& path, const std::string& user) {
  return ProblemFor(path, SystemUser(user));
}
