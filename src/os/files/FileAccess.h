// What the kernel's owner, group and mode bits let a user do with a file: for telling a person what
// keeps a program from a file before the program quietly fails on it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct FileUser {
  std::string name;
  uid_t uid;
  std::vector<gid_t> groups;
};

// The running program's effective user with its groups.
FileUser RunningUser();
// The system user `name` with the groups it is given at log-in; throws Exception when there is none.
FileUser SystemUser(const std::string& name);

// The kernel's check of `ownerBit` (S_IRUSR, S_IWUSR or S_IXUSR) for `user` on a file of `info`:
// the owner's bits for its owner, else the group's for a member, else the others'; root may all.
bool Permits(const struct stat& info, const FileUser& user, mode_t ownerBit);
// "owner root, group painel, mode 0640".
std::string OwnerAndMode(const struct stat& info);
