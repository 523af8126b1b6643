#include "UnattendedStart.h"

#include <cstdlib>
#include <cstring>

#include "Exceptions.h"

bool UnattendedStart() {
  const char* value = std::getenv("PAINEL_UNATTENDED");
  return value && std::strcmp(value, "1") == 0;
}

std::string SettingsNotRead(const std::string& path, const std::exception* error) {
  // Not the conversion error's own text: it holds two characters of the PassWord value.
  if (dynamic_cast<const EConvertError*>(error))
    return "The PassWord value in " + path + " is not scrambled text: set it with painel-senha, then restart the panel";
  return "The settings in " + path + " could not be read: mend the file, then restart the panel";
}
