// [Display] settings in the settings file beside the tests, for as long as the object lives.
#pragma once

#include <filesystem>
#include <string>

#include "ConnectionSettings.h"
#include "Files.h"

class DisplaySetting {
 public:
  explicit DisplaySetting(const std::string& lines) { WriteWholeFile(SettingsPath(), "[Display]\r\n" + lines); }
  ~DisplaySetting() { std::filesystem::remove(SettingsPath()); }
  DisplaySetting(const DisplaySetting&) = delete;
  DisplaySetting& operator=(const DisplaySetting&) = delete;
};
