// What painel's settings reader passes over without a word: a missing section or key, a line inside
// a section that is not "key=value", a section header without its "]", a password value that is not
// scrambled text. Each finding is one sentence for a person.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> SettingsFileFindings(const std::string& path);

// Why `value` cannot be a password scrambled by painel-senha; empty when it can (or is empty).
std::string ScrambledTextProblem(const std::string& value);
