#include "ConnectionSettings.h"

#include <sys/stat.h>

#include "BuildSettings.h"
#include "IniFile.h"
#include "ProgramFile.h"
#include "ScrambleText.h"

std::string SettingsPath() {
  return ChangeFileExt(ProgramFilePath(), ".ini");
}

void CreateDefaultSettings(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return;
  TIniFile ini(path);
  ini.WriteString("HostName", "HostName", "localhost");
  ini.WriteString("DataBase", "DataBase", "BANCO");
  ini.WriteString("User_Name", "User_Name", "root");
  ini.WriteString("PassWord", "PassWord", ScrambleText("C", std::string(DefaultPassword)));
}

ConnectionSettings ReadConnectionSettings(const std::string& path) {
  const TIniFile ini(path);
  ConnectionSettings settings;
  settings.HostName = ini.ReadString("HostName", "HostName", "");
  settings.DataBase = ini.ReadString("DataBase", "DataBase", "");
  settings.User_Name = ini.ReadString("User_Name", "User_Name", "");
  settings.PassWord = ScrambleText("D", ini.ReadString("PassWord", "PassWord", ""));
  return settings;
}
