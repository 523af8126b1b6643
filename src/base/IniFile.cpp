#include "IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "Exceptions.h"
#include "FileDescriptor.h"
#include "IniSyntax.h"
#include "SameText.h"

using ini::EntryOf;
using ini::ReadLines;
using ini::SectionName;

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  bool inSection = false;
  for (const auto& line : ReadLines(path_)) {
    if (const auto name = SectionName(line)) {
      // Set anew at each header, so a section that appears twice is searched in both places; the
      // first matching key wins.
      inSection = SameText(*name, section);
    } else if (const auto entry = inSection ? EntryOf(line) : std::nullopt; entry && SameText(entry->key, key)) {
      // The quotes come off before the cut, so they don't count towards the limit.
      return std::string(ini::Unquoted(entry->value).substr(0, MaxValueLength));
    }
  }
  return defaultValue.substr(0, MaxValueLength);
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  auto lines = ReadLines(path_);
  const std::string entry = key + "=" + value;

  auto sectionStart = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    const auto name = SectionName(line);
    return name && SameText(*name, section);
  });
  if (sectionStart == lines.end()) {
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  } else {
    auto it = std::next(sectionStart);
    auto lastEntry = sectionStart;
    bool replaced = false;
    for (; it != lines.end() && !SectionName(*it); ++it) {
      const auto existing = EntryOf(*it);
      if (!existing) continue;
      if (SameText(existing->key, key)) {
        *it = entry;
        replaced = true;
        break;
      }
      lastEntry = it;
    }
    if (!replaced) lines.insert(std::next(lastEntry), entry);
  }

  std::string text;
  for (const auto& line : lines) text += line + "\r\n";

  // Owner-only: the file holds the database password.
  FileDescriptor file(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  bool written = file.Valid();
  for (std::size_t done = 0; written && done < text.size();) {
    const auto n = ::write(file.Get(), text.data() + done, text.size() - done);
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  if (file.Valid() && !file.Close()) written = false;
  if (!written) throw EIniFileException("Unable to write to " + path_);
}
