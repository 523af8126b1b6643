// What Debian's promtool says of a health file's text: empty when it passes its check and lint.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Files.h"
#include "TempFolder.h"

inline bool HavePromtool() {
  return std::system("command -v promtool >/dev/null 2>&1") == 0;
}

inline std::string PromtoolSays(const std::string& text) {
  TempFolder folder;
  const auto file = folder.path() / "painel.prom";
  WriteWholeFile(file, text);
  const std::string command = "promtool check metrics < '" + file.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string said;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) said += buffer;
  const int status = pipe ? ::pclose(pipe) : -1;
  return status == 0 ? said : "exit status " + std::to_string(status) + ": " + said;
}
