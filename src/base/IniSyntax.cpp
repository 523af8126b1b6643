/*
 * Breaks settings text into lines and lines into names and values: ReadLines loads a file for
 * SplitLines, whose lines SectionName and EntryOf then take apart. The parsers return views into
 * their argument, so that text must outlive the result.
 */
#include "IniSyntax.h"

#include <fcntl.h>

#include <cerrno>

#include "FileDescriptor.h"

namespace ini {

namespace {
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the first "]" is ignored: "[ Shop ] x" gives "Shop".
  return Trim(line.substr(1, close - 1));
}

std::optional<Entry> EntryOf(std::string_view line) {
  // The first "=" divides, so "a=b=c" has the key "a" and the value "b=c".
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const auto key = Trim(line.substr(0, equals));
  if (key.empty() || key.front() == ';') return std::nullopt;
  return Entry{key, Trim(line.substr(equals + 1))};
}

std::string_view Unquoted(std::string_view value) {
  // The size test keeps a lone quote from serving as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::vector<std::string> ReadLines(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  char buffer[8192];
  for (ssize_t n; file.Valid() && (n = ::read(file.Get(), buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    // A failed read drops what was read before it, so half a file is not returned.
    if (n < 0) return {};
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return SplitLines(text);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  // Editors on other systems start the file with a UTF-8 byte-order mark; it belongs to no line.
  if (text.starts_with(Utf8ByteOrderMark)) text.remove_prefix(Utf8ByteOrderMark.size());
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string line(text.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // The closing break adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace ini
