/*
 * Only the exact value "1" counts; unset, empty or "true" means attended.
 */
#include "UnattendedStart.h"

#include <cstdlib>
#include <cstring>

bool UnattendedStart() {
  const char* value = std::getenv("PAINEL_UNATTENDED");
  return value && std::strcmp(value, "1") == 0;
}
