/*
 * Reads a settings file line by line and gathers sentences about what a reader would miss: broken
 * headers, lines that are not key=value, absent sections or keys, and a password of the wrong
 * form. The loop carries the current section from line to line; what is absent can be told only
 * after the last line.
 */
#include "SettingsFileLint.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "SameText.h"

namespace {

// Each name is both a section and the key expected in it. The order matters: index 3 is taken as
// the password below.
constexpr const char* Keys[] = {"HostName", "DataBase", "User_Name", "PassWord"};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The reader takes the quotes off a value that stands between a pair of them.
std::string Unquoted(const std::string& value) {
  // The size check keeps a lone quote character from counting as its own pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::string ScrambledTextProblem(const std::string& value) {
  if (value.empty()) return {};
  if (value.size() % 2 != 0 || value.size() < 4)
    return "the PassWord value has " + std::to_string(value.size()) +
           " characters; scrambled text has an even number, at least 4";
  // The parameter is unsigned because isxdigit is undefined for the negative values a plain char
  // can have.
  if (!std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return "the PassWord value is not hexadecimal digits, so it is not scrambled text";
  return {};
}

std::vector<std::string> SettingsFileFindings(const std::string& path) {
  std::vector<std::string> findings;
  std::ifstream in(path, std::ios::binary);
  std::string section;
  // For each expected section: whether it was seen, and whether its key was.
  bool sectionSeen[4] = {}, keySeen[4] = {};
  std::string password;
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    // Left in place, the UTF-8 byte order mark would hide a "[" at the start of the first line.
    if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
    const std::string line = Trim(raw);
    const std::string where = "line " + std::to_string(number);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      if (close == std::string::npos) {
        findings.push_back(where + ": the section header \"" + line + "\" has no \"]\", so it is read as no header");
        // The section before stays current, so the lines that follow still count towards it.
        continue;
      }
      section = Trim(line.substr(1, close - 1));
      for (int i = 0; i < 4; ++i) sectionSeen[i] = sectionSeen[i] || SameText(section, Keys[i]);
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos || Trim(line.substr(0, equals)).empty()) {
      if (!section.empty())
        findings.push_back(where + ": \"" + line + "\" in section [" + section + "] is not key=value, so it is passed over");
      continue;
    }
    const std::string key = Trim(line.substr(0, equals));
    for (int i = 0; i < 4; ++i) {
      // The first matching key wins; a repeated one changes neither the flag nor the password.
      if (SameText(section, Keys[i]) && SameText(key, Keys[i]) && !keySeen[i]) {
        keySeen[i] = true;
        if (i == 3) password = Unquoted(Trim(line.substr(equals + 1)));
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    const std::string name = Keys[i];
    // A missing section is reported alone, without a second finding for its key.
    if (!sectionSeen[i]) {
      findings.push_back("the section [" + name + "] is missing, so " + name + " is read as empty");
    } else if (!keySeen[i]) {
      findings.push_back("the section [" + name + "] has no " + name + "= line, so " + name + " is read as empty");
    }
  }
  if (const std::string problem = ScrambledTextProblem(password); !problem.empty())
    findings.push_back(problem + "; the panel would log on with a wrong password (make it with painel-senha)");
  return findings;
}
