// Any bytes as a settings file: reading must neither crash nor return more than the read limit, and
// a value written must read back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "IniFile.h"

namespace {

// One scratch file for the whole run, removed when the fuzzer exits.
struct ScratchFile {
  std::string path = "/tmp/painel-fuzz-" + std::to_string(::getpid()) + ".ini";
  ~ScratchFile() { ::unlink(path.c_str()); }
};

const std::string& FuzzFile() {
  static const ScratchFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(FuzzFile(), std::ios::binary | std::ios::trunc) << text;
  TIniFile ini(FuzzFile());
  for (const char* name : {"HostName", "DataBase", "User_Name", "PassWord"}) {
    if (ini.ReadString(name, name, "").size() > TIniFile::MaxValueLength) std::abort();
  }
  ini.WriteString("PassWord", "PassWord", "0A1B2C");
  if (ini.ReadString("password", "PASSWORD", "") != "0A1B2C") std::abort();
  return 0;
}
