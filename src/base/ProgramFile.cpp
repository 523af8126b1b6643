/*
 * Finds the running program and derives neighbouring file names by text alone.
 */
#include "ProgramFile.h"

#include <unistd.h>

#include <array>

#include "Exceptions.h"

std::string ProgramFilePath() {
  std::array<char, 4096> buffer{};
  // readlink adds no terminating null, so the string is built from the returned length.
  const auto length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) throw Exception("Cannot find the program file");
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string ChangeFileExt(const std::string& path, const std::string& extension) {
  const auto nameStart = path.find_last_of("/\\:");
  const auto dot = path.rfind('.');
  // In "/opt/app.d/painel" the dot belongs to the folder, so the extension is appended.
  const bool hasExtension = dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
  return (hasExtension ? path.substr(0, dot) : path) + extension;
}
