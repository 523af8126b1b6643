/*
 * Turns what a settings file or a drop-in holds but would have passed over, or read as empty, into
 * sentences for a person. Both finding functions walk the file through one line visitor and carry
 * the current section along in captured locals, so a line is judged by the last complete header
 * above it. For the settings file, findings about absent sections, absent keys and the password
 * value come after the walk, since they need the whole file.
 */
#include "SettingsFileLint.h"

#include <algorithm>
#include <cctype>

#include "IniSyntax.h"
#include "SameText.h"

namespace {

// Each name is both a section and the key inside it. The loops below count on four entries, and
// index 3 is taken to be the password.
constexpr const char* Keys[] = {"HostName", "DataBase", "User_Name", "PassWord"};

// Each line of the file that says something (neither empty nor a comment), trimmed, with where it
// stands as a finding names it: "line 7".
template <typename Visit>
void EachLineThatSays(const std::string& path, Visit visit) {
  int number = 0;
  for (const std::string& raw : ini::ReadLines(path)) {
    ++number;
    const std::string line(ini::Trim(raw));
    if (line.empty() || line.front() == ';') continue;
    visit("line " + std::to_string(number), line);
  }
}

}  // namespace

bool IsConnectionSection(const std::string& section) {
  return std::any_of(std::begin(Keys), std::end(Keys), [&](const char* key) { return SameText(section, key); });
}

std::string ScrambledTextProblem(const std::string& value) {
  if (value.empty()) return {};
  // "A1B" fails as odd and "A1" as too short, while "A1B2" goes on to the digit check.
  if (value.size() % 2 != 0 || value.size() < 4)
    return "the PassWord value has " + std::to_string(value.size()) +
           " characters; scrambled text has an even number, at least 4";
  // The unsigned char parameter matters: isxdigit is undefined for the negative values a plain
  // char may hold.
  if (!std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return "the PassWord value is not hexadecimal digits, so it is not scrambled text";
  return {};
}

std::vector<std::string> MissingConnectionSettings(const std::string& path) {
  bool seen[4] = {};
  std::string section;
  for (const std::string& line : ini::ReadLines(path)) {
    if (const auto name = ini::SectionName(line)) {
      section = *name;
    } else if (const auto entry = ini::EntryOf(line)) {
      // A key counts only under its own section, so PassWord= below [HostName] marks neither as
      // seen. The value is not looked at.
      for (int i = 0; i < 4; ++i) seen[i] = seen[i] || (SameText(section, Keys[i]) && SameText(entry->key, Keys[i]));
    }
  }
  std::vector<std::string> missing;
  for (int i = 0; i < 4; ++i)
    if (!seen[i]) missing.emplace_back(Keys[i]);
  return missing;
}

std::vector<std::string> SettingsFileFindings(const std::string& path) {
  std::vector<std::string> findings;
  std::string section;
  // For each expected section: whether it was seen, and whether its key was.
  bool sectionSeen[4] = {}, keySeen[4] = {};
  std::string password;
  EachLineThatSays(path, [&](const std::string& where, const std::string& line) {
    if (const auto name = ini::SectionName(line)) {
      section = *name;
      for (int i = 0; i < 4; ++i) sectionSeen[i] = sectionSeen[i] || SameText(section, Keys[i]);
      return;
    }
    // The section stays as it was, so the lines below a broken header are still judged as part of
    // the section before it.
    if (line.front() == '[') {
      findings.push_back(where + ": the section header \"" + line + "\" has no \"]\", so it is read as no header");
      return;
    }
    const auto entry = ini::EntryOf(line);
    if (!entry) {
      // A line in [PassWord] may be the password itself: named by its place alone.
      if (SameText(section, "PassWord"))
        findings.push_back(where + " in section [" + section + "] is not key=value, so it is passed over");
      else if (!section.empty())
        findings.push_back(where + ": \"" + line + "\" in section [" + section +
                           "] is not key=value, so it is passed over");
      return;
    }
    for (int i = 0; i < 4; ++i) {
      // The first entry wins: a second PassWord= line does not replace the value checked after the
      // walk.
      if (SameText(section, Keys[i]) && SameText(entry->key, Keys[i]) && !keySeen[i]) {
        keySeen[i] = true;
        if (i == 3) password = ini::Unquoted(entry->value);
      }
    }
  });
  for (int i = 0; i < 4; ++i) {
    const std::string name = Keys[i];
    // A missing section gives one finding, not another for its key.
    if (!sectionSeen[i]) {
      findings.push_back("the section [" + name + "] is missing, so " + name + " is read as empty");
    } else if (!keySeen[i]) {
      findings.push_back("the section [" + name + "] has no " + name + "= line, so " + name + " is read as empty");
    }
  }
  // An absent or empty password adds nothing here, because ScrambledTextProblem accepts an empty
  // value.
  if (const std::string problem = ScrambledTextProblem(password); !problem.empty())
    findings.push_back(problem + "; the panel would log on with a wrong password (make it with painel-senha)");
  return findings;
}

std::vector<std::string> DropInFindings(const std::string& path) {
  std::vector<std::string> findings;
  std::string section;
  bool sectionIgnored = false;
  EachLineThatSays(path, [&](const std::string& where, const std::string& line) {
    if (const auto name = ini::SectionName(line)) {
      section = *name;
      // Decided afresh at each header, so an ordinary section after a connection one is checked
      // again.
      sectionIgnored = IsConnectionSection(section);
      if (sectionIgnored)
        findings.push_back(where + ": the section [" + section +
                           "] is a connection setting, read from the settings file alone, so it is passed over here");
      return;
    }
    if (line.front() == '[') {
      findings.push_back(where + ": the section header \"" + line + "\" has no \"]\", so it is read as no header");
    } else if (sectionIgnored) {
      return;  // said once, at its header; a password line is never quoted
    } else if (!ini::EntryOf(line)) {
      findings.push_back(where + ": \"" + line + "\" is not key=value, so it is passed over");
    } else if (section.empty()) {
      // Only a well-formed entry gets this far; a malformed line before the first header has the
      // finding above instead, never both.
      findings.push_back(where + ": \"" + line + "\" stands before any section, so it is passed over");
    }
  });
  return findings;
}
