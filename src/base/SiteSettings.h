// The settings as the optional keys read them: the settings file, then the drop-in files of the
// folder painel.d beside it (*.ini, in name order), a later file's value winning over an earlier
// one's, so that a drop-in wins over the settings file. A chain ships its common drop-in early in
// the order (10-chain.ini) and a shop's own choices come later (90-shop.ini). The connection
// settings are read from the settings file alone (TIniFile), never from here.
//
// Drop-ins are root's: the folder and each file must belong to root (or to whoever owns the
// settings file's folder, for a panel run by hand from a folder of one's own) and be writable by
// their owner alone. Anything else is passed over and named, so that the panel's own user cannot
// put a drop-in in place that overrides root's settings. Every file is read once, here.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SiteSettings {
 public:
  explicit SiteSettings(const std::string& settingsPath);

  // The value from the last file that has the key; `defaultValue` when none has it.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  // The file the value comes from; empty when no file has the key.
  std::string Origin(const std::string& section, const std::string& key) const;
  // Whether ReadString was asked for the key: after every reader has read its keys, one that none
  // asked for is one that nothing reads.
  bool Asked(const std::string& section, const std::string& key) const { return asked_.contains(Folded(section, key)); }

  const std::string& FileName() const { return fileName_; }
  // The drop-ins read, in the order they apply, and those passed over, each with why.
  const std::vector<std::string>& DropIns() const { return dropIns_; }
  struct PassedOver {
    std::string path;
    std::string why;      // "cannot be read (No such file or directory)", "is owned by painel, not root", ...
    bool folder = false;  // the folder itself, and so every file in it
  };
  const std::vector<PassedOver>& PassedOverDropIns() const { return passedOver_; }

  // Every key of every file, as it applies: the winning value of each, with the file it comes from,
  // in the order the keys first appear.
  struct Setting {
    std::string section;
    std::string key;
    std::string value;
    std::string origin;
  };
  const std::vector<Setting>& Settings() const { return settings_; }

 private:
  void Take(const std::string& path, const std::vector<std::string>& lines);

  std::string fileName_;
  std::vector<std::string> dropIns_;
  std::vector<PassedOver> passedOver_;
  std::vector<Setting> settings_;
  std::unordered_map<std::string, std::size_t> index_;  // a setting's place in settings_ by its folded names
  mutable std::unordered_set<std::string> asked_;

  // The names as SameText compares them, one text.
  static std::string Folded(std::string_view section, std::string_view key);
};

// The folder of drop-ins that belongs to the settings file at `settingsPath`: painel.d beside the
// file the path leads to, so that the link beside the program finds /etc/painel/painel.d.
std::string DropInFolder(const std::string& settingsPath);
