// The program's log: one line on standard error for each change of state, which a service manager
// such as systemd keeps in its journal.
#pragma once

#include <string>
#include <vector>

// Writes `text` (Windows-1252, like every text of the program) as one UTF-8 line.
void WriteLog(const std::string& text);

// While one lives, the lines this thread logs are kept here instead: how painel-check hears what
// the panel's own readers of the settings would say of them.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines logged so far, taken.
  std::vector<std::string> Take();

 private:
  friend void WriteLog(const std::string& text);
  std::vector<std::string> lines_;
  LogCapture* outer_;
};
