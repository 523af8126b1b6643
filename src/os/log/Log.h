// The program's log: one line on standard error for each change of state, which a service manager
// such as systemd keeps in its journal.
#pragma once

#include <string>

// Writes `text` (Windows-1252, like every text of the program) as one UTF-8 line.
void WriteLog(const std::string& text);
