/*
 * Reads and changes single values in an INI file, going back to the disk on each call and keeping
 * no parsed copy. Reading and writing both split the file with ReadLines and classify its lines
 * with SectionName and EntryOf, so they agree on what is a section and what is an entry. A write
 * changes or adds one entry in the list of lines, then puts the whole file back with CRLF line
 * ends.
 */
#include "IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

#include "Exceptions.h"
#include "SameText.h"

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The name ends at the first ']' and the rest of the line is ignored: "[ Main ] x" gives "Main".
// The result is a view into `line`, which must outlive it.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// Splits at the first '=', so "a=b=c" has the key "a" and the value "b=c". A line without a key,
// or whose key starts with ';', is no entry.
std::optional<Entry> EntryOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const auto key = Trim(line.substr(0, equals));
  if (key.empty() || key.front() == ';') return std::nullopt;
  return Entry{key, Trim(line.substr(equals + 1))};
}

// A file that cannot be opened gives no lines: a read then returns its default, and a write starts
// from an empty file.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Editors on other systems start the file with a UTF-8 byte-order mark; it belongs to no line.
    if (lines.empty() && line.starts_with(Utf8ByteOrderMark)) line.erase(0, Utf8ByteOrderMark.size());
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  bool inSection = false;
  for (const auto& line : ReadLines(path_)) {
    if (const auto name = SectionName(line)) {
      // Set again at each header, so a section that appears twice is searched in both places.
      inSection = SameText(*name, section);
    } else if (const auto entry = inSection ? EntryOf(line) : std::nullopt;
               entry && SameText(entry->key, key)) {
      auto value = entry->value;
      // Takes off one matching pair of quotes; the size check keeps a value that is a single quote
      // character from counting as a pair.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return std::string(value.substr(0, MaxValueLength));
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
    // A new entry goes after the section's last one, or right under the header when there is none,
    // so blank lines and comments that end the section stay below it.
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
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0;
  // One write may take only part of the text, so the loop goes on from what was taken.
  for (std::size_t done = 0; written && done < text.size();) {
    const auto n = ::write(fd, text.data() + done, text.size() - done);
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  // Closing can report an error the writes did not, so it counts as a failed write too.
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) throw EIniFileException("Unable to write to " + path_);
}
