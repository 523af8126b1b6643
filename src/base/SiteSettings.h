// The settings as the optional keys read them: the settings file, then the drop-in files of the
// folder painel.d beside it (*.ini, in name order), a later file's value winning over an earlier
// one's. A chain ships one common drop-in and each shop keeps its own file; the connection
// settings are read from the settings file alone (TIniFile), never from here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "IniFile.h"

class SiteSettings {
 public:
  explicit SiteSettings(const std::string& settingsPath);

  // The value from the last file that has the key; `defaultValue` when none has it.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  // The file the value comes from; empty when no file has the key.
  std::string Origin(const std::string& section, const std::string& key) const;

  const std::string& FileName() const { return files_.front().FileName(); }
  // The drop-ins read, in the order they apply, and those that could not be read, each with why.
  const std::vector<std::string>& DropIns() const { return dropIns_; }
  struct Unreadable {
    std::string path;
    std::string why;
  };
  const std::vector<Unreadable>& UnreadableDropIns() const { return unreadable_; }

  // Every key of every file, as it applies: the winning value of each, with the file it comes from.
  struct Setting {
    std::string section;
    std::string key;
    std::string value;
    std::string origin;
  };
  std::vector<Setting> Settings() const;

 private:
  struct Found {
    std::string value;
    std::string file;
  };
  // The key's value in the last file that has it, and that file.
  std::optional<Found> Find(const std::string& section, const std::string& key) const;

  std::vector<TIniFile> files_;  // the settings file first, then the readable drop-ins
  std::vector<std::string> dropIns_;
  std::vector<Unreadable> unreadable_;
};

// The folder of drop-ins that belongs to the settings file at `settingsPath`: painel.d beside the
// file the path leads to, so that the link beside the program finds /etc/painel/painel.d.
std::string DropInFolder(const std::string& settingsPath);
