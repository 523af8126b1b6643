// The connection settings of the data module: the settings file beside the program, written with
// defaults at the first start, and the four values read from it with the password unscrambled.
#pragma once

#include <string>

struct ConnectionSettings {
  std::string HostName;
  std::string DataBase;
  std::string User_Name;
  std::string PassWord;  // in the clear
};

// The running program's path with the extension ".ini".
std::string SettingsPath();
// Writes the first-start settings when no file exists at `path`.
void CreateDefaultSettings(const std::string& path);
ConnectionSettings ReadConnectionSettings(const std::string& path);
