// The line syntax of the settings file, as the reader understands it: shared with the check that
// names what the reader passes over, so that both always agree on what a header or an entry is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

std::string_view Trim(std::string_view text);
// The name of a "[name]" header line; nothing for any other line (one without its "]" too).
std::optional<std::string_view> SectionName(std::string_view line);

struct Entry {
  std::string_view key;
  std::string_view value;
};
// A "key=value" line; nothing for a line without "=", with an empty key or a ";" comment.
std::optional<Entry> EntryOf(std::string_view line);
// A value without the pair of quotes it may stand between.
std::string_view Unquoted(std::string_view value);

// The file's lines without their line breaks and without a leading UTF-8 byte-order mark; none for
// a file that cannot be read.
std::vector<std::string> ReadLines(const std::string& path);
// The same for a file's whole text.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace ini
