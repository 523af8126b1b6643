// Settings in INI form: sections and keys matched without regard to letter case, values read back
// with at most 2047 characters, and every write reaching the file at once.
#pragma once

#include <string>

class TIniFile {
 public:
  explicit TIniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  // A missing file, section or key gives `defaultValue`; reading never fails.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;

  // Creates the file, the section or the key as needed; throws EIniFileException when the file
  // cannot be written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  static constexpr std::size_t MaxValueLength = 2047;

 private:
  std::string path_;
};
