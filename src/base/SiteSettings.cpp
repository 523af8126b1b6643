#include "SiteSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "IniSyntax.h"
#include "SameText.h"
#include "SystemErrorText.h"

namespace fs = std::filesystem;

namespace {

// Why the file cannot be read, or empty when it can.
std::string ReadProblem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemErrorText(errno);
  char byte;
  const bool read = ::read(fd, &byte, 1) >= 0;
  const std::string why = read ? "" : SystemErrorText(errno);
  ::close(fd);
  return why;
}

}  // namespace

std::string DropInFolder(const std::string& settingsPath) {
  std::error_code error;
  const fs::path file = fs::weakly_canonical(settingsPath, error);
  return ((error ? fs::path(settingsPath) : file).parent_path() / "painel.d").string();
}

SiteSettings::SiteSettings(const std::string& settingsPath) {
  files_.emplace_back(settingsPath);
  std::vector<std::string> candidates;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(DropInFolder(settingsPath), error)) {
    const std::string name = entry.path().filename().string();
    // As run-parts and systemd do: editors' and package managers' leftovers are not drop-ins.
    if (name.starts_with('.') || !name.ends_with(".ini") || entry.is_directory(error)) continue;
    candidates.push_back(entry.path().string());
  }
  // Byte order, whatever the locale: "10-chain.ini" before "20-shop.ini".
  std::sort(candidates.begin(), candidates.end());
  for (const std::string& path : candidates) {
    if (std::string why = ReadProblem(path); !why.empty()) {
      unreadable_.push_back({path, std::move(why)});
      continue;
    }
    dropIns_.push_back(path);
    files_.emplace_back(path);
  }
}

std::optional<SiteSettings::Found> SiteSettings::Find(const std::string& section, const std::string& key) const {
  // A value no file can hold tells a missing key from one set to the default's text.
  static const std::string Missing(1, '\n');
  for (auto file = files_.rbegin(); file != files_.rend(); ++file)
    if (std::string value = file->ReadString(section, key, Missing); value != Missing)
      return Found{std::move(value), file->FileName()};
  return std::nullopt;
}

std::string SiteSettings::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
  const auto found = Find(section, key);
  return found ? found->value : defaultValue.substr(0, TIniFile::MaxValueLength);
}

std::string SiteSettings::Origin(const std::string& section, const std::string& key) const {
  const auto found = Find(section, key);
  return found ? found->file : "";
}

std::vector<SiteSettings::Setting> SiteSettings::Settings() const {
  std::vector<Setting> settings;
  for (const TIniFile& file : files_) {
    std::string section;
    for (const std::string& line : ini::ReadLines(file.FileName())) {
      if (const auto name = ini::SectionName(line)) {
        section = *name;
        continue;
      }
      const auto entry = ini::EntryOf(line);
      if (!entry || section.empty()) continue;
      const auto same = [&](const Setting& s) { return SameText(s.section, section) && SameText(s.key, entry->key); };
      if (std::any_of(settings.begin(), settings.end(), same)) continue;
      auto found = Find(section, std::string(entry->key));
      settings.push_back({section, std::string(entry->key), std::move(found->value), std::move(found->file)});
    }
  }
  return settings;
}
