#include "SiteSettings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "FileDescriptor.h"
#include "IniFile.h"
#include "IniSyntax.h"
#include "SystemErrorText.h"

namespace fs = std::filesystem;

namespace {

std::string UserName(uid_t uid) {
  const passwd* user = ::getpwuid(uid);
  return user ? user->pw_name : "user " + std::to_string(uid);
}

std::string Octal(mode_t mode) {
  std::string text = "0000";
  for (int i = 3; i >= 0; --i, mode >>= 3) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + (mode & 7));
  return text;
}

// Why a drop-in folder or file opened as `fd` is not root's alone, or empty when it is.
std::string NotTrusted(int fd, uid_t trusted) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return "cannot be read (" + SystemErrorText(errno) + ")";
  if (info.st_uid != 0 && info.st_uid != trusted) return "is owned by " + UserName(info.st_uid) + ", not root";
  if (info.st_mode & (S_IWGRP | S_IWOTH))
    return "may be written by others than " + UserName(info.st_uid) + " (mode " + Octal(info.st_mode & 07777) + ")";
  return {};
}

// The whole file at `fd`, or why not.
std::string ReadAll(int fd, std::string& text) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return {};
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "cannot be read (" + SystemErrorText(errno) + ")";
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string SiteSettings::Folded(std::string_view section, std::string_view key) {
  std::string folded;
  for (const char c : section) folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  folded += '\n';  // no name holds a line break
  for (const char c : key) folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  return folded;
}

std::string DropInFolder(const std::string& settingsPath) {
  std::error_code error;
  // Symbolic links are resolved, so the folder is sought beside the real file; if that fails, the
  // path is used as given.
  const fs::path file = fs::weakly_canonical(settingsPath, error);
  return ((error ? fs::path(settingsPath) : file).parent_path() / "painel.d").string();
}

SiteSettings::SiteSettings(const std::string& settingsPath) : fileName_(settingsPath) {
  Take(settingsPath, ini::ReadLines(settingsPath));

  const std::string folder = DropInFolder(settingsPath);
  const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() < 0) return;  // no drop-ins: the settings file alone
  struct stat settingsFolder {};
  const uid_t trusted =
      ::stat(fs::path(folder).parent_path().c_str(), &settingsFolder) == 0 ? settingsFolder.st_uid : 0;
  if (std::string why = NotTrusted(directory.Get(), trusted); !why.empty()) {
    passedOver_.push_back({folder, std::move(why), true});
    return;
  }

  std::vector<std::string> names;
  // The listing takes a descriptor of its own; the folder's stays for opening its files.
  FileDescriptor listed(::dup(directory.Get()));
  struct Closer {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, Closer> entries(listed.Valid() ? ::fdopendir(listed.Get()) : nullptr);
  if (entries) listed.Release();
  while (const dirent* entry = entries ? ::readdir(entries.get()) : nullptr) {
    const std::string name = entry->d_name;
    // As run-parts and systemd do: editors' and package managers' leftovers are not drop-ins.
    if (!name.starts_with('.') && name.ends_with(".ini")) names.push_back(name);
  }
  // Byte order, whatever the locale: "10-chain.ini" before "20-shop.ini".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    // Read from what was checked: a link is followed to a file that must be root's too.
    const FileDescriptor file(::openat(directory.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::string why =
        file.Get() < 0 ? "cannot be read (" + SystemErrorText(errno) + ")" : NotTrusted(file.Get(), trusted);
    struct stat info {};
    if (why.empty() && ::fstat(file.Get(), &info) == 0 && S_ISDIR(info.st_mode)) continue;  // a folder is no drop-in
    if (why.empty() && !S_ISREG(info.st_mode)) why = "is not a file";
    std::string content;
    if (why.empty()) why = ReadAll(file.Get(), content);
    if (!why.empty()) {
      passedOver_.push_back({path, std::move(why)});
      continue;
    }
    dropIns_.push_back(path);
    Take(path, ini::SplitLines(content));
  }
}

void SiteSettings::Take(const std::string& path, const std::vector<std::string>& lines) {
  // Within one file the first of a key counts, as TIniFile reads it; a later file's wins.
  std::unordered_set<std::string> seen;
  std::string section;
  bool inSection = false;
  for (const std::string& line : lines) {
    if (const auto name = ini::SectionName(line)) {
      section = *name;
      inSection = true;
      continue;
    }
    const auto entry = inSection ? ini::EntryOf(line) : std::nullopt;
    if (!entry) continue;
    std::string folded = Folded(section, entry->key);
    if (!seen.insert(folded).second) continue;
    std::string value(ini::Unquoted(entry->value).substr(0, TIniFile::MaxValueLength));
    if (const auto at = index_.find(folded); at != index_.end()) {
      settings_[at->second].value = std::move(value);
      settings_[at->second].origin = path;
      continue;
    }
    index_.emplace(std::move(folded), settings_.size());
    settings_.push_back({section, std::string(entry->key), std::move(value), path});
  }
}

std::string SiteSettings::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
  std::string folded = Folded(section, key);
  const auto at = index_.find(folded);
  asked_.insert(std::move(folded));
  return at != index_.end() ? settings_[at->second].value : defaultValue.substr(0, TIniFile::MaxValueLength);
}

std::string SiteSettings::Origin(const std::string& section, const std::string& key) const {
  const auto at = index_.find(Folded(section, key));
  return at != index_.end() ? settings_[at->second].origin : "";
}
