/*
 * Answers from owner, group and mode bits alone whether a user may use a file. RunningUser or
 * SystemUser gathers the ids, Permits weighs them against a stat result, and OwnerAndMode words
 * that result for a message.
 */
#include "FileAccess.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Exceptions.h"

namespace {

std::string UserName(uid_t uid) {
  if (const passwd* entry = ::getpwuid(uid)) return entry->pw_name;
  return std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  if (const group* entry = ::getgrgid(gid)) return entry->gr_name;
  return std::to_string(gid);
}

}  // namespace

FileUser RunningUser() {
  FileUser user{UserName(::geteuid()), ::geteuid(), {::getegid()}};
  const int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> more(static_cast<std::size_t>(count));
    // If the list cannot be read as counted, the effective group alone remains. A group listed
    // twice does no harm to the search in Permits.
    if (::getgroups(count, more.data()) == count) user.groups.insert(user.groups.end(), more.begin(), more.end());
  }
  return user;
}

FileUser SystemUser(const std::string& name) {
  const passwd* entry = ::getpwnam(name.c_str());
  if (!entry) throw Exception("there is no user " + name);
  FileUser user{name, entry->pw_uid, {}};
  int count = 32;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  // When 32 places are too few, the call fails and leaves the needed number in count for the
  // second try.
  if (::getgrouplist(name.c_str(), entry->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    ::getgrouplist(name.c_str(), entry->pw_gid, groups.data(), &count);
  }
  groups.resize(static_cast<std::size_t>(std::max(count, 0)));
  user.groups = std::move(groups);
  return user;
}

bool Permits(const struct stat& info, const FileUser& user, mode_t ownerBit) {
  if (user.uid == 0) return true;
  // The first class that fits decides: with mode 0040 the owner is refused even as a member of the
  // group.
  if (info.st_uid == user.uid) return info.st_mode & ownerBit;
  const bool inGroup = std::find(user.groups.begin(), user.groups.end(), info.st_gid) != user.groups.end();
  // S_IRUSR is 0400, so the shift by 3 gives the group's 0040 and the one by 6 the others' 0004.
  if (inGroup) return info.st_mode & (ownerBit >> 3);
  return info.st_mode & (ownerBit >> 6);
}

std::string OwnerAndMode(const struct stat& info) {
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return "owner " + UserName(info.st_uid) + ", group " + GroupName(info.st_gid) + ", mode " + mode;
}
