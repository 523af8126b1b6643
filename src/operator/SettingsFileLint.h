// What painel's settings reader passes over without a word: a missing section or key, a line inside
// a section that is not "key=value", a section header without its "]", a password value that is not
// scrambled text. Each finding is one sentence for a person.
#pragma once

#include <string>
#include <vector>

// One of the four sections of the connection settings, which the settings file alone holds.
bool IsConnectionSection(const std::string& section);

std::vector<std::string> SettingsFileFindings(const std::string& path);

// The connection settings that the file does not hold: a file cut short, or never whole.
std::vector<std::string> MissingConnectionSettings(const std::string& path);

// The same for a drop-in of optional settings: also the entries outside any section, and the
// connection settings' sections, which are read from the settings file alone.
std::vector<std::string> DropInFindings(const std::string& path);

// Why `value` cannot be a password scrambled by painel-senha; empty when it can (or is empty).
std::string ScrambledTextProblem(const std::string& value);
